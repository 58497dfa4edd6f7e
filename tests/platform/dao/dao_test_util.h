#pragma once
// Helpers of the database layer's tests: a temporary folder with databases.
#include "platform/dao/dao.h"
#include "platform/runtime/errors.h"
#include "support/error_capture.h"
#include "support/printers.h"
#include "support/rows.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>

namespace daotest {

// A date value, as the layer reads a date field.
inline rt::Variant date(int y, int m, int d) { return rt::Variant::fromDate(QDate(y, m, d)); }

// Runs statements written in UTF-8, in order.
inline void executeAll(const dao::DatabasePtr& db, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements)
        db->Execute(QString::fromUtf8(sql));
}

using testsupport::column;
using testsupport::errorOf;

class DaoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    dao::DatabasePtr create(const QString& name = QStringLiteral("test.mdb"))
    {
        return dao::DBEngine().Workspaces(0).CreateDatabase(path(name));
    }
    dao::DatabasePtr open(const QString& name = QStringLiteral("test.mdb"), bool readOnly = false)
    {
        return dao::DBEngine().Workspaces(0).OpenDatabase(path(name), false, readOnly);
    }
};

} // namespace daotest
