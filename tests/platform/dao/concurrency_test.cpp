// Several processes on the same file: a locked database waits, nothing
// committed is lost. The other process is a helper program that writes rows.
#include "dao_test_util.h"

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

TEST_F(ConcurrencyTest, TwoProcessesWritingAtOnceLoseNothing)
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
