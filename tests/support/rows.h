#pragma once
// Counting rows: of a recordset from where it stands, or of a statement run
// on a database or a database file; one field of every row of a statement.
#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// The records of `rs` from its current one to the end (it is left at EOF).
inline long countRows(dao::Recordset& rs)
{
    long n = 0;
    for (; !rs.Eof(); rs.MoveNext())
        ++n;
    return n;
}

// The rows that `sql` gives on `db`.
inline long countRows(const dao::DatabasePtr& db, const QString& sql)
{
    auto rs = db->OpenRecordset(sql, dao::dbOpenDynaset);
    return countRows(*rs);
}

// The rows that `sql` gives on the database file `file` (opened for the
// count and closed).
inline long countRows(const QString& file, const QString& sql)
{
    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(file);
    const long n = countRows(db, sql);
    db->Close();
    return n;
}

// One field of every row that `sql` gives on `db`, as text.
inline QStringList column(const dao::DatabasePtr& db, const QString& sql, int field = 0)
{
    QStringList out;
    for (auto rs = db->OpenRecordset(sql); !rs->Eof(); rs->MoveNext())
        out << rs->Fields(field).Value().text();
    return out;
}

} // namespace testsupport
