#pragma once
// Helpers of the data control's tests: a small vehicle database made with
// the database layer.
#include "platform/dao/dao.h"

#include <QString>

namespace gridtest {

// A database with the vehicle table TVEH (n rows, makes in turn) and the
// periodic works TVEH_DETAIL of the first vehicles.
inline dao::DatabasePtr makeVehicles(const QString& path, int n)
{
    auto db = dao::DBEngine().Workspaces(0).CreateDatabase(path);
    db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(15) CONSTRAINT PrimaryKey PRIMARY KEY, "
                               "TVEH_MARQUE TEXT(30), TVEH_CODCLI TEXT(10), TVEH_ComplIdent TEXT(30), TVEH_ACTIF BIT)"));
    db->Execute(QStringLiteral("CREATE TABLE TVEH_DETAIL (TVEH_DETAIL_Immat TEXT(15), TVEH_DETAIL_TypTrav TEXT(3), "
                               "TVEH_DETAIL_Period INTEGER, TVEH_DETAIL_DatVis DATETIME, "
                               "CONSTRAINT PrimaryKey PRIMARY KEY (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav))"));
    static const char* makes[] = {"Peugeot", "Renault", "Citroën", "Iveco"};
    db->BeginTrans();
    for (int i = 1; i <= n; ++i) {
        db->Execute(QStringLiteral("INSERT INTO TVEH VALUES ('AB-%1', '%2', 'C%3', 'n°%1', %4)")
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(QString::fromUtf8(makes[(i - 1) % 4]))
                        .arg(i % 7)
                        .arg(i % 2 ? QStringLiteral("True") : QStringLiteral("False")));
    }
    db->CommitTrans();
    db->Execute(QStringLiteral("INSERT INTO TVEH_DETAIL VALUES ('AB-00001', 'VID', 6, #01/31/2024#)"));
    db->Execute(QStringLiteral("INSERT INTO TVEH_DETAIL VALUES ('AB-00001', 'PNE', 12, #03/15/2023#)"));
    db->Execute(QStringLiteral("INSERT INTO TVEH_DETAIL VALUES ('AB-00002', 'VID', 1, NULL)"));
    return db;
}

} // namespace gridtest
