// Files an older version wrote (WAL, JETTEXT in the schema) are converted
// once, at an opening with exclusive use of the file; a file in use is left
// for a later opening, and works meanwhile.
#include "dao_test_util.h"
#include "old_file.h"
#include "outside_reader.h"

#include <sqlite3.h>

using namespace dao;
using rt::Variant;

namespace {

class OldFilesTest : public daotest::DaoTest {
protected:
    QString file() const { return path(QStringLiteral("ancien.mdb")); }

    // The registrations in the program's order, and the one Seek finds.
    QStringList ordered()
    {
        return daotest::column(open(QStringLiteral("ancien.mdb")), QStringLiteral("SELECT TVEH_IMMAT FROM TVEH ORDER BY TVEH_IMMAT"));
    }
};

const QStringList ProgramOrder = {"abc", "ABD", "b", "éa", "Émile", "emile-2", "zoé", "Zz"};

} // namespace

TEST_F(OldFilesTest, AnOldFileIsConvertedAtItsFirstOpeningAndPassesAnotherProgramsChecks)
{
    daotest::makeOldFile(file());
    ASSERT_TRUE(daotest::walFile(file()));
    EXPECT_EQ(ordered(), ProgramOrder);
    EXPECT_FALSE(daotest::walFile(file()));
    EXPECT_EQ(daotest::outsideCheck({file()}), QStringList{daotest::soundFile(file())});
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-shm")));

    // The keys now follow the declared rule, for the program as for others.
    auto db = open(QStringLiteral("ancien.mdb"));
    auto rs = db->OpenRecordset(QStringLiteral("TVEH"), dbOpenTable);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), Variant(QStringLiteral("EMILE-2")));
    EXPECT_FALSE(rs->NoMatch());
    // Written to after the conversion, it stays sound.
    db->Execute(QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE) VALUES ('Ève', 'Renault')"));
    db->Close();
    EXPECT_EQ(daotest::outsideCheck({file()}), QStringList{daotest::soundFile(file())});
}

TEST_F(OldFilesTest, AFileInUseIsLeftAsItIsAndConvertedAtALaterOpening)
{
    daotest::makeOldFile(file());
    // Another program (an older version) has it open.
    sqlite3* older = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &older, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    registerJetFunctions(older);
    ASSERT_EQ(sqlite3_exec(older, "SELECT count(*) FROM TVEH", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(ordered(), ProgramOrder);
    EXPECT_TRUE(daotest::walFile(file()));

    sqlite3_close(older);
    EXPECT_EQ(ordered(), ProgramOrder);
    EXPECT_FALSE(daotest::walFile(file()));
    EXPECT_EQ(daotest::outsideCheck({file()}), QStringList{daotest::soundFile(file())});
}

TEST_F(OldFilesTest, AReadOnlyOpeningConvertsNothing)
{
    daotest::makeOldFile(file(), false);
    auto db = open(QStringLiteral("ancien.mdb"), true);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH ORDER BY TVEH_IMMAT"));
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("abc")));
    db->Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE JETTEXT%'", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int(s, 0), 0); // the table still declares JETTEXT
    sqlite3_finalize(s);
    sqlite3_close(raw);
}
