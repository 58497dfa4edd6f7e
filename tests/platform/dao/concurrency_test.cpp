// Several processes on the same file: a locked database waits (the wait
// indicator told at once), then gives up with 3218, and the same write
// succeeds once the lock is gone; nothing committed is lost; two programs
// editing one record keep each other's changes, or are told with 3197 when
// they changed the same field. The other processes are helper programs.
#include "dao_test_util.h"
#include "session.h"

#include "platform/runtime/strings.h"

#include <QProcess>

using namespace dao;

namespace {

class ConcurrencyTest : public daotest::DaoTest {
protected:
    void SetUp() override
    {
        auto db = create();
        db->Execute(QStringLiteral("CREATE TABLE TLOG (L_ID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, L_WHO TEXT(10), L_N LONG)"));
        db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, "
                                   "TVEH_MARQUE TEXT(30), TVEH_CODCLI TEXT(10))"));
        db->Execute(QStringLiteral("INSERT INTO TVEH VALUES ('AB-100-CD', 'Peugeot', 'C001')"));
        // Writers that take turns for long: this is about losing nothing.
        dao::setLockWait(60000);
    }
    void TearDown() override { dao::setLockWait(5000); }

    static inline const QString EditVehicle = QStringLiteral("edit\tSELECT * FROM TVEH WHERE TVEH_IMMAT = 'AB-100-CD'");
    // Both programs begin an edit of the vehicle; the first changes its
    // make and saves.
    static void editBothThenFirstSaves(daotest::Session& first, daotest::Session& second)
    {
        ASSERT_EQ(first.send(EditVehicle), QStringLiteral("ok"));
        ASSERT_EQ(second.send(EditVehicle), QStringLiteral("ok"));
        EXPECT_EQ(first.send(QStringLiteral("set\tTVEH_MARQUE\tRenault")), QStringLiteral("ok"));
        EXPECT_EQ(first.send(QStringLiteral("update")), QStringLiteral("ok"));
    }
    QString file() const { return path(QStringLiteral("test.mdb")); }
    QString vehicle(const QString& field)
    {
        auto rs = open()->OpenRecordset(QStringLiteral("SELECT %1 FROM TVEH WHERE TVEH_IMMAT = 'AB-100-CD'").arg(field));
        return rs->Fields(0).Value().text();
    }

    long count(const QString& who)
    {
        auto db = open();
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM TLOG WHERE L_WHO = ") + rt::SqlText(who));
        return rs->Fields(0).Value().toLong();
    }

    void startWriter(QProcess& p, const QString& who, int n)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DAO_WRITER_HELPER), {path(QStringLiteral("test.mdb")), who, QString::number(n)});
        ASSERT_TRUE(p.waitForStarted());
    }

    // The same writes as the helper, in this process.
    void writeRows(const QString& who, int n)
    {
        auto db = open();
        auto rs = db->OpenRecordset(QStringLiteral("TLOG"), dbOpenTable);
        for (int i = 0; i < n; ++i) {
            db->BeginTrans();
            rs->AddNew();
            rs->Fields(QStringLiteral("L_WHO")).setValue(who);
            rs->Fields(QStringLiteral("L_N")).setValue(i);
            rs->Update();
            db->CommitTrans();
            db->Execute(QStringLiteral("INSERT INTO TLOG (L_WHO, L_N) VALUES (%1, %2)").arg(rt::SqlText(who + QLatin1Char('2'))).arg(i));
        }
    }
};

} // namespace

TEST_F(ConcurrencyTest, ThreeProcessesWritingAtOnceLoseNothing)
{
    const int n = 400;
    QProcess a, b;
    startWriter(a, QStringLiteral("A"), n);
    startWriter(b, QStringLiteral("B"), n);
    writeRows(QStringLiteral("C"), n);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_EQ(count(QStringLiteral("A")), n);
    EXPECT_EQ(count(QStringLiteral("B")), n);
    EXPECT_EQ(count(QStringLiteral("C")), n);
    EXPECT_EQ(count(QStringLiteral("C2")), n);
}

TEST_F(ConcurrencyTest, AWriterWaitsForTheOtherProcessToCommit)
{
    auto db = open();
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO TLOG (L_WHO, L_N) VALUES ('P', 1)"));
    QProcess writer;
    startWriter(writer, QStringLiteral("W"), 1);
    // The helper waits on the transaction instead of failing.
    EXPECT_FALSE(writer.waitForFinished(500));
    // Reading is not blocked by the pending write, and does not see it.
    EXPECT_EQ(count(QStringLiteral("P")), 0);
    db->CommitTrans();
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(count(QStringLiteral("W")), 1);
    EXPECT_EQ(count(QStringLiteral("P")), 1);
}

TEST_F(ConcurrencyTest, AWriterMeetingALockShowsTheHourglassGivesUpWith3218AndSucceedsLater)
{
    daotest::Session holder(file()), other(file());
    ASSERT_EQ(holder.opened, QStringLiteral("ok"));
    ASSERT_EQ(other.opened, QStringLiteral("ok"));
    EXPECT_EQ(holder.send(QStringLiteral("begin")), QStringLiteral("ok"));
    EXPECT_EQ(holder.send(QStringLiteral("exec\tINSERT INTO TLOG (L_WHO, L_N) VALUES ('H', 1)")), QStringLiteral("ok 1"));

    EXPECT_EQ(other.send(QStringLiteral("wait\t300")), QStringLiteral("ok"));
    other.post(QStringLiteral("exec\tINSERT INTO TLOG (L_WHO, L_N) VALUES ('O', 1)"));
    // The hourglass comes first, while the other still holds its lock.
    EXPECT_EQ(other.line(), QStringLiteral("sablier"));
    const QString refused = other.answer();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("err 3218 "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("test.mdb"))) << refused.toStdString();
    EXPECT_EQ(other.waits, QStringList{QStringLiteral("pointeur")});

    // Once the lock is gone the same write succeeds, without waiting.
    EXPECT_EQ(holder.send(QStringLiteral("commit")), QStringLiteral("ok"));
    other.waits.clear();
    EXPECT_EQ(other.send(QStringLiteral("exec\tINSERT INTO TLOG (L_WHO, L_N) VALUES ('O', 1)")), QStringLiteral("ok 1"));
    EXPECT_TRUE(other.waits.isEmpty());
    EXPECT_EQ(count(QStringLiteral("H")), 1);
    EXPECT_EQ(count(QStringLiteral("O")), 1);
}

TEST_F(ConcurrencyTest, TwoProgramsChangingDifferentFieldsOfOneRecordKeepBothChanges)
{
    daotest::Session first(file()), second(file());
    editBothThenFirstSaves(first, second);
    // The second began its edit before the first saved: only the field it
    // changed is written.
    EXPECT_EQ(second.send(QStringLiteral("set\tTVEH_CODCLI\tC777")), QStringLiteral("ok"));
    EXPECT_EQ(second.send(QStringLiteral("update")), QStringLiteral("ok"));
    EXPECT_EQ(vehicle(QStringLiteral("TVEH_MARQUE")), QStringLiteral("Renault"));
    EXPECT_EQ(vehicle(QStringLiteral("TVEH_CODCLI")), QStringLiteral("C777"));
}

TEST_F(ConcurrencyTest, TheSameFieldChangedBetweenEditAndUpdateGives3197)
{
    daotest::Session first(file()), second(file());
    editBothThenFirstSaves(first, second);
    EXPECT_EQ(second.send(QStringLiteral("set\tTVEH_MARQUE\tIveco")), QStringLiteral("ok"));
    const QString refused = second.send(QStringLiteral("update"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("err 3197 "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("TVEH_MARQUE"))) << refused.toStdString();
    EXPECT_EQ(vehicle(QStringLiteral("TVEH_MARQUE")), QStringLiteral("Renault"));
    // A new edit takes the record as it is now, and saves.
    ASSERT_EQ(second.send(EditVehicle), QStringLiteral("ok"));
    EXPECT_EQ(second.send(QStringLiteral("set\tTVEH_MARQUE\tIveco")), QStringLiteral("ok"));
    EXPECT_EQ(second.send(QStringLiteral("update")), QStringLiteral("ok"));
    EXPECT_EQ(vehicle(QStringLiteral("TVEH_MARQUE")), QStringLiteral("Iveco"));
}
