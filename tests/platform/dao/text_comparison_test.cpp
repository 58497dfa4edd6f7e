// Texts in statements compare, sort and group by the program's comparison
// (letter case ignored, accented letters' too, accents significant), while
// the files declare SQLite's NOCASE: a condition on a text literal still
// reaches the column's index, and the DDL writes NOCASE.
#include "dao_test_util.h"

#include "platform/dao/jet_functions.h"

#include <QFile>
#include <sqlite3.h>

using namespace dao;
using daotest::executeAll;
using rt::Variant;

namespace {

// Eight rows mix letter case and accents, and keys starting with '@' sit next to '[' under NOCASE.
class TextComparisonTest : public daotest::DaoTest {
protected:
    DatabasePtr db;

    void SetUp() override
    {
        db = create();
        db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, TVEH_MARQUE TEXT(30), TVEH_N LONG)"));
        executeAll(db, {
            "INSERT INTO TVEH VALUES ('AA-1', 'Citroën', 1)", "INSERT INTO TVEH VALUES ('AA-2', 'CITROËN', -5)",
            "INSERT INTO TVEH VALUES ('AA-3', 'Citroen', 10)", "INSERT INTO TVEH VALUES ('AA-4', 'Éric', -50)",
            "INSERT INTO TVEH VALUES ('AA-5', 'eric', 0)",     "INSERT INTO TVEH VALUES ('AA-6', 'Zoé', 2)",
            "INSERT INTO TVEH VALUES ('@B', 'arobase', 3)",    "INSERT INTO TVEH VALUES ('@[', 'crochet', 4)",
        });
    }

    // Runs the statement on db and returns one column of its rows as text.
    QStringList column(const QString& sql) { return daotest::column(db, sql); }
    // SQLite's plan for a statement once translated.
    QString plan(const QString& jetSql)
    {
        // Opens the file separately, read-only, with raw SQLite. The jet functions are registered
        // so the translated statement, which may call them, can be prepared.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path(QStringLiteral("test.mdb"))).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        registerJetFunctions(raw);
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + TranslateJetSql(jetSql)).toUtf8();
        sqlite3_prepare_v2(raw, sql.constData(), -1, &s, nullptr);
        QString out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + QLatin1Char('\n');
        sqlite3_finalize(s);
        sqlite3_close(raw);
        return out;
    }
};

} // namespace

TEST_F(TextComparisonTest, ConditionsOnTextLiteralsKeepEveryRowTheProgramsComparisonFinds)
{
    struct Case {
        const char* where;
        QStringList immats;
    };
    // Each expected list is in the order ORDER BY TVEH_IMMAT gives, e.g. '@[' before '@B'.
    const Case cases[] = {
        {"TVEH_MARQUE = 'citroËn'", {"AA-1", "AA-2"}},          // accented capital, ASCII prefix
        {"'CITROËN' = TVEH_MARQUE", {"AA-1", "AA-2"}},          // the literal on the left
        {"TVEH_MARQUE = 'éRIC'", {"AA-4"}},                     // no ASCII prefix
        {"TVEH_MARQUE >= 'E' AND TVEH_MARQUE < 'F'", {"AA-4", "AA-5"}}, // accented beside its base
        {"TVEH_MARQUE < 'D'", {"@[", "@B", "AA-1", "AA-2", "AA-3"}},
        {"TVEH_MARQUE > 'D'", {"AA-4", "AA-5", "AA-6"}},
        {"TVEH_IMMAT = '@b'", {"@B"}},                          // after '@' comes '[' under NOCASE
        {"TVEH_IMMAT = '@['", {"@["}},
        {"TVEH_N = '-5'", {"AA-2"}},                            // a number in a text: no text range
        {"TVEH_N = '10'", {"AA-3"}},
        {"TVEH_N >= '-5' AND TVEH_N < '2'", {"AA-1", "AA-2", "AA-5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH WHERE ") + QString::fromUtf8(c.where) + QStringLiteral(" ORDER BY TVEH_IMMAT")),
                  c.immats)
            << c.where;
}

TEST_F(TextComparisonTest, DistinctAndGroupingTellTextsApartByTheProgramsComparison)
{
    // One row per text as the program compares them (which of equal texts
    // stands for them is the engine's choice), in the program's order.
    QStringList distinct = column(QStringLiteral("SELECT DISTINCT TVEH_MARQUE FROM TVEH WHERE TVEH_IMMAT Like 'AA*' ORDER BY TVEH_MARQUE"));
    // Citroën and CITROËN fold to one entry, while Citroen stays apart because accents count, and
    // so do eric and éric.
    for (QString& m : distinct)
        m = m.toCaseFolded();
    EXPECT_EQ(distinct, (QStringList{"citroen", "citroën", "eric", "éric", "zoé"}));
    // Only the Citroën/CITROËN group has two rows, with N = 1 and -5, so the single maximum is 1.
    EXPECT_EQ(column(QStringLiteral("SELECT Max(TVEH_N) AS N FROM TVEH GROUP BY TVEH_MARQUE HAVING Count(*) > 1")), QStringList{"1"});
}

TEST_F(TextComparisonTest, AConditionOnATextLiteralReachesTheColumnsIndex)
{
    db->Execute(QStringLiteral("CREATE INDEX IMARQUE ON TVEH (TVEH_MARQUE)"));
    // The key lookup only needs some index (the primary key). The range on TVEH_MARQUE must use
    // the new IMARQUE.
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM TVEH WHERE TVEH_IMMAT = 'aa-3'")).contains(QStringLiteral("USING INDEX")));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM TVEH WHERE TVEH_MARQUE >= 'Cit'")).contains(QStringLiteral("USING INDEX IMARQUE")));
    // Using the index does not lose the case-insensitive match: 'aa-3' still finds AA-3.
    EXPECT_EQ(column(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH WHERE TVEH_IMMAT = 'aa-3'")), QStringList{"AA-3"});
}

TEST_F(TextComparisonTest, TheDefinitionsWrittenDeclareNocaseNeverTheProgramsComparison)
{
    TableDefPtr td = db->TableDefsCollection()[QStringLiteral("TVEH")];
    // Fields appended through the collection, not by a statement, must also be written with
    // NOCASE.
    td->FieldsCollection().Append(td->CreateField(QStringLiteral("TVEH_Note1"), dbText, 100));
    td->FieldsCollection().Append(td->CreateField(QStringLiteral("TVEH_Memo"), dbMemo));
    db->Execute(QStringLiteral("CREATE TABLE TCLI (TCLI_CODE TEXT(10), TCLI_RS MEMO, TCLI_NOM VARCHAR)"));
    // Closed so the schema is read from the file by a separate raw connection.
    db->Close();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path(QStringLiteral("test.mdb"))).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT sql FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    QString schema;
    while (sqlite3_step(s) == SQLITE_ROW)
        schema += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + QLatin1Char('\n');
    sqlite3_finalize(s);
    sqlite3_close(raw);
    EXPECT_FALSE(schema.contains(QStringLiteral("JETTEXT"))) << schema.toStdString();
    // 2 for TVEH's created text columns, 2 for the appended text and memo fields, and 3 for TCLI's
    // columns. JETTEXT must appear nowhere.
    EXPECT_EQ(schema.count(QStringLiteral("COLLATE NOCASE")), 2 + 2 + 3) << schema.toStdString();
}
