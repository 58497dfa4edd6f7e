#pragma once
// Helpers of the report engine's tests: a small garage database (vehicles,
// clients, periodic works, types of works), report files written from a
// text, and readers of the laid-out pages.
#include "platform/dao/dao_test_util.h"
#include "platform/report/report.h"
#include "platform/report/report_layout.h"
#include "platform/runtime/dates.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace reporttest {

using testsupport::errorOf;

// A report file around `body` (tables, formulas, sections), on A4 paper
// with 10 mm margins.
inline QString reportText(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" title=\"Essai\">\n"
                          "<page paper=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>\n")
        + body + QStringLiteral("\n</report>\n");
}

// The tables of the garage database, linked as a vehicle sheet links them.
inline const char* garageTables =
    "<tables>"
    "<table name=\"V\" location=\"garage.mdb\"/>"
    "<table name=\"C\" link=\"V.CODCLI\" to=\"CODE\"/>"
    "<table name=\"W\" link=\"V.IMMAT\" to=\"IMMAT\" order=\"CODE\"/>"
    "<table name=\"T\" link=\"W.CODE\" to=\"CODE\"/>"
    "</tables>";

class ReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    report::Application app;

    void TearDown() override { rt::setClock(nullptr); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // garage.mdb: vehicles V (IMMAT key), clients C (CODE key), periodic
    // works W and types of works T.
    dao::DatabasePtr createGarage(const QString& name = QStringLiteral("garage.mdb"))
    {
        dao::DatabasePtr db = dao::DBEngine().Workspaces(0).CreateDatabase(path(name));
        for (const char* sql : {
                 "CREATE TABLE V (IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, MARQUE TEXT(30), CODCLI TEXT(10), NOTE TEXT(50))",
                 "CREATE TABLE C (CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, NOM TEXT(50), VILLE TEXT(40))",
                 "CREATE TABLE W (IMMAT TEXT(20), CODE TEXT(3), PERIOD SMALLINT, DATVIS DATETIME)",
                 "CREATE TABLE T (CODE TEXT(3) CONSTRAINT PrimaryKey PRIMARY KEY, LIB TEXT(50))",
                 "INSERT INTO C VALUES ('DUP01', 'Garage Dupont', 'Lyon')",
                 "INSERT INTO C VALUES ('MAR02', 'Transports Martin', '')",
                 "INSERT INTO T VALUES ('VID', 'Vidange')",
                 "INSERT INTO T VALUES ('CT', 'Contrôle technique')",
                 "INSERT INTO V VALUES ('AB-123-CD', 'RENAULT', 'DUP01', 'Pneus hiver')",
                 "INSERT INTO V VALUES ('L''ÉCLAIR 1', 'PEUGEOT', 'MAR02', NULL)",
                 "INSERT INTO V VALUES ('L''ECLAIR 1', 'CITROEN', 'DUP01', NULL)",
                 "INSERT INTO V VALUES ('GH-404-JK', 'RENAULT', 'ANCIEN01', NULL)",
                 "INSERT INTO W VALUES ('AB-123-CD', 'VID', 12, #01/31/2024#)",
                 "INSERT INTO W VALUES ('AB-123-CD', 'CT', 24, #08/31/2023#)",
             })
            db->Execute(QString::fromUtf8(sql));
        return db;
    }

    // Writes a report file and opens it.
    report::ReportPtr open(const QString& body, const QString& name = QStringLiteral("essai.rpt"))
    {
        write(name, reportText(body));
        return app.OpenReport(path(name));
    }

    void write(const QString& name, const QString& text) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
};

// The texts of a page, in the order they are drawn (page numbers and
// counts as drawn on page `number` of `count`).
inline QStringList texts(const report::detail::Page& page, int number = 1, int count = 1)
{
    QStringList out;
    for (const auto& it : page.items) {
        if (it.type != report::detail::Item::Text)
            continue;
        out << report::detail::itemText(it, number, count);
    }
    return out;
}

// The first text item showing `text` (nullptr when none).
inline const report::detail::Item* itemOf(const report::detail::Page& page, const QString& text)
{
    for (const auto& it : page.items) {
        if (it.type == report::detail::Item::Text && it.text == text)
            return &it;
    }
    return nullptr;
}

} // namespace reporttest
