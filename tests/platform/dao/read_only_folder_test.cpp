// A database in a folder the user may only read, opened by a user who owns
// nothing there (as root: the helper runs as nobody): it opens for reading
// and lists; writing gives the engine's error in French; an interrupted
// write (hot journal) or a file still in WAL mode gives a French message
// naming the file and saying how to settle it.
#include "dao_test_util.h"
#include "old_file.h"
#include "outside_reader.h"
#include "session.h"

#include <QDir>
#include <QFile>

using namespace dao;

namespace {

class ReadOnlyFolderTest : public daotest::DaoTest {
protected:
    QString folder;
    QString file;

    void SetUp() override
    {
        // Everyone may go through the temporary folder and read the file.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        folder = dir.filePath(QStringLiteral("lecture"));
        QDir().mkpath(folder);
        file = folder + QStringLiteral("/KESTRAMO.MDB");
    }
    void TearDown() override { writable(true); }

    void makeVehicles()
    {
        auto db = DBEngine().Workspaces(0).CreateDatabase(file);
        db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, TVEH_MARQUE TEXT(30))"));
        db->Execute(QStringLiteral("INSERT INTO TVEH VALUES ('AB-100-CD', 'Peugeot')"));
        db->Execute(QStringLiteral("INSERT INTO TVEH VALUES ('EF-200-GH', 'Renault')"));
        db->Close();
    }
    void writable(bool on)
    {
        QFile::setPermissions(folder, on ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x5555));
        if (QFile::exists(file))
            QFile::setPermissions(file, QFileDevice::Permissions(0x6644));
    }
};

} // namespace

TEST_F(ReadOnlyFolderTest, OpensAndListsWritingGivesTheEnginesErrorInFrench)
{
    makeVehicles();
    writable(false);
    daotest::Session reader(file, true);
    ASSERT_EQ(reader.opened, QStringLiteral("ok"));
    EXPECT_EQ(reader.send(QStringLiteral("value\tSELECT Count(*) FROM TVEH")), QStringLiteral("ok 2"));
    EXPECT_EQ(reader.send(QStringLiteral("value\tSELECT TVEH_MARQUE FROM TVEH WHERE TVEH_IMMAT = 'ef-200-gh'")), QStringLiteral("ok Renault"));
    const QString refused = reader.send(QStringLiteral("exec\tUPDATE TVEH SET TVEH_MARQUE = 'Iveco'"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("err 3027 Impossible de mettre à jour"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("KESTRAMO.MDB"))) << refused.toStdString();
    const QString edit = reader.send(QStringLiteral("edit\tSELECT * FROM TVEH"));
    EXPECT_TRUE(edit.startsWith(QStringLiteral("err 3027 "))) << edit.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("KESTRAMO.MDB")});
}

TEST_F(ReadOnlyFolderTest, AnInterruptedWriteGivesItsMessageHereAndIsUndoneWhereWritingIsAllowed)
{
    makeVehicles();
    int code = 0;
    daotest::outsideProgram({QStringLiteral("crash"), file, QStringLiteral("UPDATE TVEH SET TVEH_MARQUE = 'perdu'"),
                             QStringLiteral("INSERT INTO TVEH VALUES ('XX-1', zeroblob(20000))")},
                            &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-journal")));

    writable(false);
    {
        daotest::Session reader(file, true);
        EXPECT_TRUE(reader.opened.startsWith(QStringLiteral("err 3051 La base de données"))) << reader.opened.toStdString();
        EXPECT_TRUE(reader.opened.contains(file + QStringLiteral("-journal"))) << reader.opened.toStdString();
    }

    // Where writing is allowed, the opening rolls the interrupted write back.
    writable(true);
    auto db = DBEngine().Workspaces(0).OpenDatabase(file);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT TVEH_MARQUE FROM TVEH ORDER BY TVEH_IMMAT"));
    EXPECT_EQ(rs->Fields(0).Value(), rt::Variant(QStringLiteral("Peugeot")));
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 2);
    db->Close();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    EXPECT_EQ(daotest::outsideCheck({file}), QStringList{daotest::soundFile(file)});
}

TEST_F(ReadOnlyFolderTest, AFileStillInWalModeCannotBeReadHereAndSaysHowToFixIt)
{
    daotest::makeOldFile(file);
    writable(false);
    daotest::Session reader(file, true);
    EXPECT_TRUE(reader.opened.startsWith(QStringLiteral("err 3051 La base de données"))) << reader.opened.toStdString();
    EXPECT_TRUE(reader.opened.contains(QStringLiteral("WAL"))) << reader.opened.toStdString();
    EXPECT_TRUE(reader.opened.contains(QStringLiteral("KESTRAMO.MDB"))) << reader.opened.toStdString();
}
