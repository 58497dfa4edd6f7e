// Opening and creating databases, and what a file that is no database gives.
#include "dao_test_util.h"

#include <QDir>
#include <QFile>

using namespace dao;
using daotest::errorOf;

// Adds nothing to DaoTest, so open() and create() called without a name work on test.mdb in the
// fixture's folder, as the listing in the last test shows.
class OpenTest : public daotest::DaoTest {};

TEST_F(OpenTest, MissingFileGives3024NamingTheFile)
{
    QString text;
    // errorOf runs the lambda and gives the error number it raised, with the message through its
    // second argument; it gives 0 when nothing is raised, which the later tests rely on.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("absent.mdb")); }, &text), 3024);
    EXPECT_TRUE(text.contains(QStringLiteral("absent.mdb"))) << text.toStdString();
}

TEST_F(OpenTest, FilesThatAreNoDatabaseGive3049)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // A garbage file, an empty file and the head of a file of the original
    // engine: each is refused with a clear message, never a crash.
    QByteArray jetHead("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    // The filler makes the file long after its head, so it cannot be refused merely for being cut
    // short.
    jetHead += QByteArray(2048, '\x5a');
    // Each case is written under its own name, so the message can be checked for that name; the
    // empty case leaves a file of zero bytes.
    const Case cases[] = {
        {"garbage.mdb", QByteArray(4096, '\x7f')},
        {"empty.mdb", QByteArray()},
        {"jet.mdb", jetHead},
        {"text.mdb", QByteArray("SQLite format 2 but not really a database at all, just text")},
    };
    for (const Case& c : cases) {
        QFile f(path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QString text;
        // Streaming c.name labels a failure with the case that produced it, since the loop runs
        // all four.
        EXPECT_EQ(errorOf([&] { open(QString::fromLatin1(c.name)); }, &text), 3049) << c.name;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.name))) << text.toStdString();
    }
}

TEST_F(OpenTest, CreateThenReopenKeepsTablesAndRows)
{
    {
        // The block ends here and destroys this handle, so the file is released before open()
        // below reads it back.
        auto db = create();
        db->Execute(QStringLiteral("CREATE TABLE TPAR (TPAR_Ver TEXT(10), TPAR_Nb SMALLINT)"));
        db->Execute(QStringLiteral("INSERT INTO TPAR (TPAR_Ver, TPAR_Nb) VALUES ('9.5', 3)"));
        EXPECT_EQ(db->RecordsAffected(), 1);
    }
    auto db = open();
    auto rs = db->OpenRecordset(QStringLiteral("TPAR"), dbOpenTable);
    // Field names are looked up without regard to letter case, and a SMALLINT column comes back as
    // int16_t rather than a wider integer.
    EXPECT_EQ(rs->Fields(QStringLiteral("tpar_ver")).Value(), rt::Variant(QStringLiteral("9.5")));
    EXPECT_EQ(rs->Fields(QStringLiteral("TPAR_NB")).Value(), rt::Variant(int16_t(3)));
    // Creating over a file that already exists is refused; test.mdb exists since the first block.
    EXPECT_EQ(errorOf([&] { create(); }), 3204);
}

TEST_F(OpenTest, WorkspaceOtherThanTheFirstIsUnknownAndIdleIsHarmless)
{
    EXPECT_EQ(errorOf([&] { DBEngine().Workspaces(1); }), 3265);
    auto db = create();
    DBEngine().Idle(dbFreeLocks);
    DBEngine().Idle();
    db->Execute(QStringLiteral("CREATE TABLE T (A TEXT(5))"));
    DBEngine().Idle(dbFreeLocks);
    // Idle(dbFreeLocks) after a schema change must leave the handle usable: errorOf gives 0
    // because the insert raises nothing.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T VALUES ('x')")); }), 0);
}

TEST_F(OpenTest, ClosedDatabaseRefusesWork)
{
    auto db = create();
    db->Execute(QStringLiteral("CREATE TABLE T (A TEXT(5))"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM T"));
    db->Close();
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T VALUES ('x')")); }), 3420);
    // A recordset opened before Close is refused in the same way as the database, not only new
    // work.
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3420);
}

TEST_F(OpenTest, ARecordSourceIsAStatementOrATableName)
{
    struct Case {
        const char* source;
        bool statement;
    } cases[] = {
        {"TVEH", false},
        {"[TVEH DETAIL]", false},
        {"Updates", false},
        {"", false},
        {"  select * from TVEH", true},
        {"SELECT*FROM TVEH", true},
        {"\n\tSelect TVEH_IMMAT From TVEH;", true},
        {"(SELECT * FROM TVEH)", true},
        {"TRANSFORM Count(*) SELECT A FROM T GROUP BY A PIVOT B", true},
        {"UPDATE TVEH SET TVEH_EDIT = 0", true},
        {"delete from TVEH", true},
    };
    // "Updates" begins like UPDATE yet counts as a name, the empty source is no statement, and
    // leading white space, a missing space after SELECT or an opening parenthesis still count as
    // statements.
    for (const Case& c : cases)
        EXPECT_EQ(isStatement(QString::fromUtf8(c.source)), c.statement) << c.source;

    // Sources open by that answer: a table by its name in any letter case,
    // a query; an action statement or a statement as a table opens nothing.
    auto db = create();
    daotest::executeAll(db, {"CREATE TABLE T (A LONG)", "INSERT INTO T (A) VALUES (1)", "INSERT INTO T (A) VALUES (2)"});
    // "t" opens table T because table names are matched without letter case; MoveLast is needed so
    // RecordCount counts both rows.
    for (const char* source : {"t", "[T]", "SELECT*FROM T", "(SELECT A FROM T)"}) {
        auto rs = db->OpenRecordset(QString::fromUtf8(source), dbOpenDynaset);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), 2) << source;
    }
    // Both a DELETE and a SELECT asked for as a table give 3219, while an unknown table name gives
    // 3078.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("DELETE FROM T"), dbOpenDynaset); }), 3219);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM T"), dbOpenTable); }), 3219);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("T2"), dbOpenDynaset); }), 3078);
}

TEST_F(OpenTest, ANewDatabaseWithoutTablesIsADatabaseAndLeavesNoJournal)
{
    create()->Close();
    EXPECT_EQ(errorOf([&] { open()->TableDefsCollection().Count(); }), 0);
    // The file list must hold only test.mdb, so no -journal, -wal or -shm file may outlive create
    // and open.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.mdb")});
}
