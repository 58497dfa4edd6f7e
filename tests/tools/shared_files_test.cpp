// The demo suite's databases as other programs find them: every table read
// by a program that registers nothing of ours, a sound file after both
// programs wrote to it, no file left beside it, and rows written outside
// found by the program whatever their letter case.
#include "demo/demo_suite.h"
#include "platform/dao/outside_reader.h"

#include "platform/runtime/variant.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using rt::Variant;

QStringList databasesOf(const demo::SuiteInfo& info)
{
    return {info.pathsFile, info.releaseNotesFile, info.bookmarkFile, info.mainFile, info.stockFile};
}

QStringList soundFiles(const QStringList& files)
{
    QStringList lines;
    for (const QString& f : files)
        lines << daotest::soundFile(f);
    return lines;
}

// The files SQLite keeps beside a database while it writes (or in WAL mode).
QStringList besideFiles(const QStringList& files)
{
    QStringList found;
    for (const QString& f : files)
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(f + QLatin1String(suffix)))
                found << f + QLatin1String(suffix);
    return found;
}

} // namespace

TEST(SharedFiles, AnotherProgramReadsEveryTableOfADemoSuiteWithoutRegisteringAnything)
{
    QTemporaryDir dir;
    const demo::SuiteInfo info = demo::buildSuite(dir.filePath(QStringLiteral("suite")));
    const QStringList files = databasesOf(info);
    EXPECT_EQ(daotest::outsideCheck(files), soundFiles(files));
    EXPECT_EQ(besideFiles(files), QStringList());
}

TEST(SharedFiles, BothProgramsWriteTheMainDatabaseAndEachFindsTheOthersRows)
{
    QTemporaryDir dir;
    const demo::SuiteInfo info = demo::buildSuite(dir.filePath(QStringLiteral("suite")));
    int code = 0;
    daotest::outsideProgram({QStringLiteral("write"), info.mainFile,
                             QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE, TVEH_CODCLI) VALUES ('zz-123-ab', 'Iveco', 'C0001')"),
                             QStringLiteral("INSERT INTO TVEH_DETAIL VALUES ('ZZ-123-AB', 'VID', 12, '2020-03-01 00:00:00')")},
                            &code);
    ASSERT_EQ(code, 0);

    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(info.mainFile);
    // By key, by a condition and through a join, in another letter case.
    auto vehicles = db->OpenRecordset(QStringLiteral("TVEH"), dao::dbOpenTable);
    vehicles->setIndex(QStringLiteral("PrimaryKey"));
    vehicles->Seek(QStringLiteral("="), Variant(QStringLiteral("ZZ-123-AB")));
    ASSERT_FALSE(vehicles->NoMatch());
    EXPECT_EQ(vehicles->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Iveco")));
    auto found = db->OpenRecordset(QStringLiteral("SELECT TVEH_MARQUE FROM TVEH WHERE TVEH_IMMAT = 'Zz-123-aB'"));
    ASSERT_FALSE(found->Eof());
    EXPECT_EQ(found->Fields(0).Value(), Variant(QStringLiteral("Iveco")));
    auto joined = db->OpenRecordset(QStringLiteral("SELECT TVEH.TVEH_MARQUE FROM TVEH_DETAIL LEFT JOIN TVEH "
                                                   "ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT "
                                                   "WHERE TVEH_DETAIL.TVEH_DETAIL_Immat = 'zz-123-ab'"));
    ASSERT_FALSE(joined->Eof());
    EXPECT_EQ(joined->Fields(0).Value(), Variant(QStringLiteral("Iveco")));

    // The program writes in its turn, accented keys included.
    vehicles->AddNew();
    vehicles->Fields(QStringLiteral("TVEH_IMMAT")).setValue(QStringLiteral("ÉLAN-01"));
    vehicles->Fields(QStringLiteral("TVEH_MARQUE")).setValue(QStringLiteral("Citroën"));
    vehicles->Update();
    db->Execute(QStringLiteral("UPDATE TVEH SET TVEH_MARQUE = 'Scania' WHERE TVEH_IMMAT = 'ZZ-123-AB'"));
    auto work = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = 'zz-123-AB'"));
    ASSERT_FALSE(work->Eof());
    work->Edit();
    work->Fields(QStringLiteral("TVEH_DETAIL_Period")).setValue(6);
    work->Update();
    db->Close();

    EXPECT_EQ(daotest::outsideCheck({info.mainFile}), soundFiles({info.mainFile}));
    EXPECT_EQ(besideFiles({info.mainFile}), QStringList());
}
