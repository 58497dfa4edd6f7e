// Recordsets open while another connection works on the same file: no
// recordset keeps a lock between two calls, and a dynaset shows what the
// other connection saved on the rows it reaches next.
#include "dao_test_util.h"

#include "platform/runtime/strings.h"

#include <functional>

using namespace dao;
using daotest::errorOf;
using rt::Variant;

namespace {

// Two connections to one file share each test: mine holds the recordsets under test and other
// plays the second user. T has 600 rows with K = N = 0..599, and U has one row for the join.
class SharingTest : public daotest::DaoTest {
protected:
    DatabasePtr mine, other;

    void SetUp() override
    {
        auto db = create();
        db->Execute(QStringLiteral("CREATE TABLE T (K LONG CONSTRAINT PrimaryKey PRIMARY KEY, N LONG, L TEXT(20))"));
        db->Execute(QStringLiteral("CREATE TABLE U (K LONG, M TEXT(20))"));
        // The 600 inserts and U's row are committed together before either connection opens, so
        // both start from the same saved data.
        db->BeginTrans();
        for (int k = 0; k < 600; ++k)
            db->Execute(QStringLiteral("INSERT INTO T VALUES (%1, %1, 'ligne %1')").arg(k));
        db->Execute(QStringLiteral("INSERT INTO U VALUES (1, 'un')"));
        db->CommitTrans();
        mine = open();
        other = open();
    }
    // writeAtOnce puts the wait back to 5000 only if its statements succeed. When a write throws,
    // this restores the wait so the next test does not run with a zero wait.
    void TearDown() override { setLockWait(5000); }

    // Moves past the first record and reads a field there, so the recordset has really fetched
    // rows before the other connection writes. It returns the same pointer for chaining.
    static RecordsetPtr secondRecord(RecordsetPtr rs)
    {
        rs->MoveNext();
        rs->Fields(0).Value();
        return rs;
    }

    // A write by the other connection that must not wait for anything.
    void writeAtOnce(const QString& sql)
    {
        // With a zero wait, a lock still held by mine makes the write fail at once, so errorOf
        // reports a nonzero number instead of the test stalling.
        setLockWait(0);
        other->BeginTrans();
        other->Execute(sql);
        other->CommitTrans();
        setLockWait(5000);
    }
};

} // namespace

TEST_F(SharingTest, NoRecordsetKeepsALockBetweenTwoCalls)
{
    struct Kind {
        const char* name;
        std::function<RecordsetPtr()> open;
    };
    const Kind kinds[] = {
        {"table, after a Seek",
         [&] {
             // A table recordset left positioned by Seek on the primary key at K = 300.
             auto rs = mine->OpenRecordset(QStringLiteral("T"), dbOpenTable);
             rs->setIndex(QStringLiteral("PrimaryKey"));
             rs->Seek(QStringLiteral("="), Variant(300));
             return rs;
         }},
        {"dynaset, at its first records", [&] { return secondRecord(mine->OpenRecordset(QStringLiteral("SELECT * FROM T ORDER BY N"))); }},
        {"dynaset on a join",
         [&] { return secondRecord(mine->OpenRecordset(QStringLiteral("SELECT T.K, U.M FROM T LEFT JOIN U ON T.K = U.K"))); }},
        {"snapshot", [&] { return secondRecord(mine->OpenRecordset(QStringLiteral("SELECT * FROM T"), dbOpenSnapshot)); }},
        {"forward-only", [&] { return secondRecord(mine->OpenRecordset(QStringLiteral("SELECT * FROM T"), dbOpenForwardOnly)); }},
        {"grouped", [&] { return secondRecord(mine->OpenRecordset(QStringLiteral("SELECT L, Count(*) AS C FROM T GROUP BY L"))); }},
        {"dynaset being edited",
         [&] {
             // Edit with a field changed but no Update, so the record is pending while other
             // writes a different row.
             auto rs = mine->OpenRecordset(QStringLiteral("SELECT * FROM T WHERE K = 5"));
             rs->Edit();
             rs->Fields(QStringLiteral("L")).setValue(QStringLiteral("en cours"));
             return rs;
         }},
    };
    // Each kind writes a distinct N to the last row, K = 599: 1001 for the first kind through 1007
    // for the seventh.
    int n = 1000;
    for (const Kind& kind : kinds) {
        RecordsetPtr rs = kind.open();
        ++n;
        EXPECT_EQ(errorOf([&] { writeAtOnce(QStringLiteral("UPDATE T SET N = %1 WHERE K = 599").arg(n)); }), 0) << kind.name;
        // The recordset must still read after the other's write, proving it was not left broken by
        // the write.
        EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), 0) << kind.name;
    }
}

TEST_F(SharingTest, ADynasetShowsWhatAnotherConnectionSavedOnTheRowsItReaches)
{
    // K = 0 is read before any write, so the dynaset already holds its rows in key order.
    auto rs = mine->OpenRecordset(QStringLiteral("SELECT K, N, L FROM T WHERE N < 1000 ORDER BY K"));
    ASSERT_EQ(rs->Fields(QStringLiteral("K")).Value(), Variant(int64_t(0)));
    // After these writes, K = 1 and 400 have a new L, K = 2 is gone, K = 3 has N = 5000 (outside N
    // < 1000), and K = 1000 is new with N = -1 (inside it).
    writeAtOnce(QStringLiteral("UPDATE T SET L = 'changée' WHERE K IN (1, 400)"));
    writeAtOnce(QStringLiteral("DELETE FROM T WHERE K = 2"));
    writeAtOnce(QStringLiteral("UPDATE T SET N = 5000 WHERE K = 3"));
    writeAtOnce(QStringLiteral("INSERT INTO T VALUES (1000, -1, 'nouvelle')"));

    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("L")).Value(), Variant(QStringLiteral("changée")));
    // Deleted by the other: it keeps its place, its fields give 3167.
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("L")).Value(); }), 3167);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3167);
    // No longer meets the condition: it stays until Requery, as it is now.
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value(), Variant(5000));
    // A row of another chunk.
    rs->setAbsolutePosition(400);
    EXPECT_EQ(rs->Fields(QStringLiteral("K")).Value(), Variant(400));
    EXPECT_EQ(rs->Fields(QStringLiteral("L")).Value(), Variant(QStringLiteral("changée")));
    // The row added elsewhere comes with Requery, which also drops the
    // deleted row and the one that no longer meets the condition.
    rs->MoveLast();
    // 600 still counts K = 2 and K = 3 and not the new row. After Requery the count is 600 - 2 + 1
    // = 599.
    EXPECT_EQ(rs->RecordCount(), 600);
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 599);
    rs->FindFirst(QStringLiteral("K = 1000"));
    EXPECT_FALSE(rs->NoMatch());
    rs->FindFirst(QStringLiteral("K = 3"));
    EXPECT_TRUE(rs->NoMatch());
}

// key starts at 10 and is incremented before each open, so the table kind uses K = 11 and the
// dynaset kind uses K = 12.
TEST_F(SharingTest, EditTakesTheRecordAsStoredNowAndWritesOnlyTheFieldsChanged)
{
    struct Kind {
        const char* name;
        std::function<RecordsetPtr(int key)> open;
    };
    const Kind kinds[] = {
        {"table",
         [&](int key) {
             auto rs = mine->OpenRecordset(QStringLiteral("T"), dbOpenTable);
             rs->setIndex(QStringLiteral("PrimaryKey"));
             rs->Seek(QStringLiteral("="), Variant(key));
             return rs;
         }},
        {"dynaset", [&](int key) { return mine->OpenRecordset(QStringLiteral("SELECT * FROM T WHERE K = %1").arg(key)); }},
    };
    int key = 10;
    for (const Kind& kind : kinds) {
        RecordsetPtr rs = kind.open(++key);
        // L is read before other changes it, so the recordset holds the old text when Edit is
        // called.
        ASSERT_EQ(rs->Fields(QStringLiteral("L")).Value(), Variant(QStringLiteral("ligne %1").arg(key))) << kind.name;
        writeAtOnce(QStringLiteral("UPDATE T SET L = 'autre' WHERE K = %1").arg(key));
        rs->Edit();
        EXPECT_EQ(rs->Fields(QStringLiteral("L")).Value(), Variant(QStringLiteral("autre"))) << kind.name;
        // Only N is changed in the edit buffer. Other then rewrites L before Update is called.
        rs->Fields(QStringLiteral("N")).setValue(78);
        writeAtOnce(QStringLiteral("UPDATE T SET L = 'encore' WHERE K = %1").arg(key));
        rs->Update();
        // The check goes through other: N = 78 from this Update, and L = 'encore' kept from
        // other's later write.
        auto stored = other->OpenRecordset(QStringLiteral("SELECT N, L FROM T WHERE K = %1").arg(key));
        EXPECT_EQ(stored->Fields(QStringLiteral("N")).Value(), Variant(78)) << kind.name;
        EXPECT_EQ(stored->Fields(QStringLiteral("L")).Value(), Variant(QStringLiteral("encore"))) << kind.name;
        writeAtOnce(QStringLiteral("DELETE FROM T WHERE K = %1").arg(key));
        EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3167) << kind.name;
    }
}
