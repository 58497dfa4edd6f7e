// The Jet dialect run through the translation: each case checked against
// the result the original engine gives.
#include "dao_test_util.h"

#include "platform/dao/jet_functions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"

using namespace dao;
using daotest::date;
using daotest::errorOf;
using daotest::executeAll;
using rt::Variant;

namespace {

// Each test starts with a fresh database in the temporary folder holding three tables. UN has
// exactly one row, which eval relies on. The makes in TVEH differ on purpose in letter case and
// accents, for the text tests.
class JetSqlTest : public daotest::DaoTest {
protected:
    // The database made in SetUp; every statement of a test goes through it.
    DatabasePtr db;

    void SetUp() override
    {
        db = create();
        db->Execute(QStringLiteral("CREATE TABLE UN (N INTEGER, T TEXT(20), Vide TEXT(20), D DATETIME, B BIT)"));
        // UN's only row leaves Vide Null and sets D to 31 January 2024, so DateAdd('m', 12, [D])
        // gives 31 January 2025.
        db->Execute(QStringLiteral("INSERT INTO UN VALUES (1, 'Peugeot', NULL, #01/31/2024#, True)"));
        db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, TVEH_MARQUE TEXT(30), TVEH_CODCLI TEXT(10))"));
        // AA-1 and AA-2 differ only in case, AA-3 and AA-4 in case and an accent. AA-5 starts with
        // an accented capital, and AA-6 is lower case with no client. This gives each text rule a
        // row that tells it apart.
        executeAll(db, {
            "INSERT INTO TVEH VALUES ('AA-1', 'Peugeot', 'C1')",  "INSERT INTO TVEH VALUES ('AA-2', 'PEUGEOT', 'C2')",
            "INSERT INTO TVEH VALUES ('AA-3', 'Citroën', 'C1')",  "INSERT INTO TVEH VALUES ('AA-4', 'CITROEN', 'C3')",
            "INSERT INTO TVEH VALUES ('AA-5', 'Éric Auto', 'C1')", "INSERT INTO TVEH VALUES ('AA-6', 'renault', NULL)",
        });
        db->Execute(QStringLiteral("CREATE TABLE TSITE (TSITE_CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, TSITE_LIBELLE TEXT(50), TSITE_Inactif BIT)"));
        db->Execute(QStringLiteral("INSERT INTO TSITE VALUES ('PAR', 'Paris', False)"));
        db->Execute(QStringLiteral("INSERT INTO TSITE VALUES ('BOR', 'Bordeaux', True)"));
        // TSITE_Inactif holds False, True and the number 0, so a condition on it must treat 0 as
        // no, just like False.
        db->Execute(QStringLiteral("INSERT INTO TSITE VALUES ('LYO', 'Lyon', 0)"));
    }

    // Wraps the expression in a SELECT over UN. Because UN has one row, the first field of the
    // first record is the expression's value for that row.
    Variant eval(const QString& expr)
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ") + expr + QStringLiteral(" AS X FROM UN"));
        return rs->Fields(0).Value();
    }

    // Forwards to the shared helper with this fixture's database; field chooses which column of
    // each row goes into the list.
    QStringList column(const QString& sql, int field = 0) { return daotest::column(db, sql, field); }
};

} // namespace

TEST_F(JetSqlTest, ExpressionsGiveTheEnginesResults)
{
    // An expression and the value it must give for UN's one row.
    struct Case {
        const char* expr;
        Variant expected;
    };
    const Case cases[] = {
        {"DateAdd('m', 1, #01/31/2024#)", date(2024, 2, 29)},
        {"DateAdd('m', 1, #01/31/2023#)", date(2023, 2, 28)},
        {"DateAdd('m', -1, #03/31/2024#)", date(2024, 2, 29)},
        {"DateAdd('m', 12, [D])", date(2025, 1, 31)},
        {"DateAdd('yyyy', 1, #02/29/2024#)", date(2025, 2, 28)},
        {"DateAdd('d', 1, #12/31/2023#)", date(2024, 1, 1)},
        {"#03/01/20#", date(2020, 3, 1)},
        {"#03/01/30#", date(1930, 3, 1)},
        {"#2024-05-06#", date(2024, 5, 6)},
        {"#13/01/2024#", date(2024, 1, 13)},
        {"'x' & Null", Variant(QStringLiteral("x"))},
        {"Null & 'x'", Variant(QStringLiteral("x"))},
        {"[Vide] & ''", Variant(QString())},
        {"'n' & 5", Variant(QStringLiteral("n5"))},
        {"\"dit \"\"oui\"\"\"", Variant(QStringLiteral("dit \"oui\""))},
        {"'l''éclair'", Variant(QStringLiteral("l'éclair"))},
        {"IIf([N] = 1, 'un', 'autre')", Variant(QStringLiteral("un"))},
        {"IIf([Vide] Is Not Null, #01/01/2000#, [D])", date(2024, 1, 31)},
        {"IIf([Vide] Is Null, 'vide', 'plein')", Variant(QStringLiteral("vide"))},
        {"Trim('  a b  ')", Variant(QStringLiteral("a b"))},
        {"LTrim('  a ') & '|'", Variant(QStringLiteral("a |"))},
        {"RTrim('  a ') & '|'", Variant(QStringLiteral("  a|"))},
        {"Left('Peugeot', 3)", Variant(QStringLiteral("Peu"))},
        {"Right('Peugeot', 3)", Variant(QStringLiteral("eot"))},
        {"Mid('Peugeot', 2, 3)", Variant(QStringLiteral("eug"))},
        {"Mid('Peugeot', 5)", Variant(QStringLiteral("eot"))},
        {"InStr('Peugeot', 'GEO')", Variant(4)},
        {"InStr(5, 'abcabc', 'b')", Variant(5)},
        {"InStr('abc', 'z')", Variant(0)},
        {"UCase('citroën')", Variant(QStringLiteral("CITROËN"))},
        {"LCase('ÉRIC')", Variant(QStringLiteral("éric"))},
        {"Len('été')", Variant(3)},
        {"Len([Vide])", Variant::Null()},
        {"7 / 2", Variant(3.5)},
        {"7 \\ 2", Variant(3)},
        {"7 Mod 3", Variant(1)},
        {"2 ^ 3", Variant(8)},
        {"-[N] + 10", Variant(9)},
        {"DateAdd('d', 30, [D]) - [D]", Variant(30)},
        {"[D] + 1", date(2024, 2, 1)},
        {"True", Variant(-1)},
        {"False", Variant(0)},
        {"Year([D]) * 100 + Month([D])", Variant(202401)},
        {"Format([D], 'dd/mm/yyyy')", Variant(QStringLiteral("31/01/2024"))},
        {"DateSerial(2024, 2, 30)", date(2024, 3, 1)},
        {"DateDiff('m', #01/31/2024#, #03/01/2024#)", Variant(2)},
        {"Nz([Vide], 'rien')", Variant(QStringLiteral("rien"))},
    };
    for (const Case& c : cases) {
        Variant got;
        // errorOf runs the evaluation and gives the error number raised, 0 when nothing was
        // raised. A nonzero number stops the test at once and names the expression.
        const int err = errorOf([&] { got = eval(QString::fromUtf8(c.expr)); });
        ASSERT_EQ(err, 0) << c.expr;
        if (c.expected.isNumber())
            EXPECT_EQ(got.toDouble(), c.expected.toDouble()) << c.expr;
        else
            EXPECT_EQ(got, c.expected) << c.expr << " -> " << got.text().toStdString();
    }
}

// Equality, ordering, InStr and Like on text ignore letter case but not accents. 'CITROËN' finds
// only AA-3 and 'citroen' only AA-4, while 'PEUGEOT' finds both Peugeot rows.
TEST_F(JetSqlTest, ConditionsOnTextIgnoreLetterCaseAccentedLettersIncluded)
{
    struct Case {
        const char* where;
        QStringList immats;
    };
    // More worked rows. > 'PEUGEOT' leaves only renault, because Peugeot compares equal. In ('c2',
    // 'C3') matches C2 and C3 whatever the case. Between 'aa-2' And 'AA-3' includes both ends. A
    // plain false condition returns no row.
    const Case cases[] = {
        {"TVEH_MARQUE = 'PEUGEOT'", {"AA-1", "AA-2"}},
        {"LEFT(TVEH_MARQUE,3) = 'PEU'", {"AA-1", "AA-2"}},
        {"UCASE(TVEH_MARQUE) = 'CITROËN'", {"AA-3"}},
        {"TVEH_MARQUE = 'CITROËN'", {"AA-3"}},
        {"TVEH_MARQUE = 'citroen'", {"AA-4"}},
        {"INSTR(TVEH_MARQUE, 'ËN') <> 0", {"AA-3"}},
        {"INSTR(1,TVEH_MARQUE,'ÉRIC')<>0", {"AA-5"}},
        {"TVEH_MARQUE Like 'p*'", {"AA-1", "AA-2"}},
        {"TVEH_MARQUE Like '?ITRO*'", {"AA-3", "AA-4"}},
        {"TVEH_MARQUE Like '[c-e]*' AND NOT TVEH_MARQUE Like '*EN'", {"AA-3"}},
        {"TVEH_IMMAT Like 'AA-#'", {"AA-1", "AA-2", "AA-3", "AA-4", "AA-5", "AA-6"}},
        {"TVEH_MARQUE > 'PEUGEOT'", {"AA-6"}},
        {"TVEH_CODCLI Is Null", {"AA-6"}},
        {"TVEH_CODCLI In ('c2', 'C3')", {"AA-2", "AA-4"}},
        {"TVEH_IMMAT Between 'aa-2' And 'AA-3'", {"AA-2", "AA-3"}},
        {"(TVEH_CODCLI = 'C1' OR TVEH_CODCLI = 'C3') AND TVEH_MARQUE <> 'Peugeot'", {"AA-3", "AA-4", "AA-5"}},
        {"false", {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        const int err = errorOf([&] {
            // Sorting by plate number lets each expected list be compared in order; the condition
            // is spliced in unchanged.
            got = column(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH WHERE ") + QString::fromUtf8(c.where) + QStringLiteral(" ORDER BY TVEH_IMMAT"));
        });
        ASSERT_EQ(err, 0) << c.where;
        EXPECT_EQ(got, c.immats) << c.where;
    }
}

TEST_F(JetSqlTest, TextSortsWithoutLetterCaseAccentedLettersBesideTheirBase)
{
    // With AA-2 left out, no two makes are equal ignoring case. In descending order Citroën comes
    // before CITROEN, so an accented letter sorts right after its plain base letter.
    EXPECT_EQ(column(QStringLiteral("SELECT TVEH_MARQUE FROM TVEH WHERE TVEH_IMMAT <> 'AA-2' ORDER BY TVEH_MARQUE DESC")),
              (QStringList{"renault", "Peugeot", "Éric Auto", "Citroën", "CITROEN"}));
    // Accents only break ties: Éric sorts after Eric but before Erika, because the base letters
    // decide first.
    EXPECT_LT(compareJetText(QStringLiteral("Eric"), QStringLiteral("Éric")), 0);
    EXPECT_LT(compareJetText(QStringLiteral("Éric"), QStringLiteral("Erika")), 0);
    // Case alone never makes two texts differ, but an accent does.
    EXPECT_EQ(compareJetText(QStringLiteral("CITROËN"), QStringLiteral("Citroën")), 0);
    EXPECT_NE(compareJetText(QStringLiteral("Citroen"), QStringLiteral("Citroën")), 0);
}

TEST_F(JetSqlTest, BooleanFieldsComparedOrAlone)
{
    // Comparing with false keeps LYO, stored as 0, and PAR. The bare field, or the field after
    // NOT, also works as a whole condition.
    EXPECT_EQ(column(QStringLiteral("select * from TSITE where TSITE_Inactif = false order by TSITE_CODE")), (QStringList{"LYO", "PAR"}));
    EXPECT_EQ(column(QStringLiteral("SELECT TSITE_CODE FROM TSITE WHERE TSITE_Inactif")), QStringList{"BOR"});
    EXPECT_EQ(column(QStringLiteral("SELECT TSITE_CODE FROM TSITE WHERE  not TSITE_Inactif ORDER BY TSITE_CODE DESC")), (QStringList{"PAR", "LYO"}));
    EXPECT_EQ(column(QStringLiteral("SELECT TSITE_CODE FROM TSITE WHERE TSITE_Inactif = True")), QStringList{"BOR"});
}

TEST_F(JetSqlTest, UnsetYesNoFieldsHoldNoAndKeysAreRequired)
{
    // This insert leaves TSITE_Inactif out. The next query lists NAN among the False rows, so an
    // unset yes/no field reads as no.
    db->Execute(QStringLiteral("INSERT INTO TSITE (TSITE_CODE, TSITE_LIBELLE) VALUES ('NAN', 'Nantes')"));
    EXPECT_EQ(column(QStringLiteral("SELECT TSITE_CODE FROM TSITE WHERE TSITE_Inactif = False ORDER BY TSITE_CODE")),
              (QStringList{"LYO", "NAN", "PAR"}));
    // Leaving out the primary key fails with 3314, both through a statement and through AddNew
    // then Update below.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO TSITE (TSITE_LIBELLE) VALUES ('Sans code')")); }), 3314);
    auto rs = db->OpenRecordset(QStringLiteral("TSITE"), dbOpenTable);
    rs->AddNew();
    // AddNew has already filled the yes/no field with false before anything is set.
    EXPECT_EQ(rs->Fields(QStringLiteral("TSITE_Inactif")).Value(), Variant(false));
    rs->Fields(QStringLiteral("TSITE_LIBELLE")).setValue(QStringLiteral("Sans code"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3314);
}

TEST_F(JetSqlTest, StatementFormsOfTheDialect)
{
    db->Execute(QStringLiteral("CREATE TABLE TCLI (TCLI_CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, TCLI_RS TEXT(50))"));
    db->Execute(QStringLiteral("insert into TCLI (TCLI_CODE, TCLI_RS) values ('C1', 'Garage du Centre');"));
    // Together with the line above, this checks lower-case keywords, a trailing semicolon,
    // bracketed names and double-quoted text holding a single quote.
    db->Execute(QStringLiteral("INSERT INTO [TCLI] ([TCLI_CODE], [TCLI_RS]) VALUES (\"C2\", \"L'Atelier\")"));
    struct Case {
        const char* sql;
        QStringList expected;
    };
    // Worked rows. C1 owns three vehicles, so it alone passes HAVING Count(*) > 1. AA-4 (client
    // C3) and AA-6 (no client) have no TCLI row, so they survive the Is Null test. ORDER BY 1
    // sorts on the first column, and the doubled semicolon at the end is accepted.
    const Case cases[] = {
        {"SELECT DISTINCT TVEH_CODCLI FROM TVEH WHERE TVEH_CODCLI Is Not Null ORDER BY TVEH_CODCLI", {"C1", "C2", "C3"}},
        {"SELECT TOP 2 TVEH_IMMAT FROM TVEH ORDER BY TVEH_IMMAT DESC", {"AA-6", "AA-5"}},
        {"SELECT TVEH_CODCLI, Count(*) AS N FROM TVEH GROUP BY TVEH_CODCLI HAVING Count(*) > 1", {"C1"}},
        {"SELECT TCLI.TCLI_RS FROM (TVEH INNER JOIN TCLI ON TVEH.TVEH_CODCLI = TCLI.TCLI_CODE) "
         "LEFT JOIN TSITE ON TSITE.TSITE_CODE = TVEH.TVEH_CODCLI WHERE TVEH.TVEH_IMMAT = 'AA-2'", {"L'Atelier"}},
        {"SELECT T.TVEH_IMMAT FROM TVEH AS T LEFT OUTER JOIN TCLI C ON T.TVEH_CODCLI = C.TCLI_CODE WHERE C.TCLI_CODE Is Null ORDER BY 1",
         {"AA-4", "AA-6"}},
        {"select tveh_immat from tveh where tveh_immat in (select TVEH_IMMAT from TVEH where TVEH_MARQUE = 'renault');;", {"AA-6"}},
        {"SELECT [TVEH].[TVEH_IMMAT] FROM [TVEH] WHERE EXISTS (SELECT * FROM TCLI WHERE TCLI_CODE = TVEH_CODCLI AND TCLI_RS Like '*Centre') ORDER BY TVEH_IMMAT",
         {"AA-1", "AA-3", "AA-5"}},
        {"SELECT UCase(TVEH_MARQUE) AS M FROM TVEH WHERE TVEH_CODCLI IN (SELECT Trim(TCLI_CODE) AS K FROM TCLI) "
         "AND TVEH_IMMAT <> 'AA-2' ORDER BY M DESC", {"PEUGEOT", "ÉRIC AUTO", "CITROËN"}},
        {"SELECT TVEH_MARQUE AS M FROM TVEH WHERE TVEH_IMMAT = 'AA-1' UNION SELECT TCLI_RS FROM TCLI ORDER BY M", {"Garage du Centre", "L'Atelier", "Peugeot"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        const int err = errorOf([&] { got = column(QString::fromUtf8(c.sql)); });
        ASSERT_EQ(err, 0) << c.sql;
        EXPECT_EQ(got, c.expected) << c.sql;
    }
    // 'c1' matches C1 whatever the case, so AA-1, AA-3 and AA-5 become upper case plus '!'.
    db->Execute(QStringLiteral("UPDATE TVEH SET TVEH.TVEH_MARQUE = UCase(TVEH_MARQUE) & '!' WHERE TVEH_CODCLI = 'c1'"));
    EXPECT_EQ(db->RecordsAffected(), 3);
    // Exactly those three end with '!'. DELETE * removes them, which leaves three rows for the
    // plain DELETE FROM that follows.
    db->Execute(QStringLiteral("DELETE * FROM TVEH WHERE TVEH_MARQUE Like '*!'"));
    EXPECT_EQ(db->RecordsAffected(), 3);
    db->Execute(QStringLiteral("DELETE FROM TVEH"));
    EXPECT_EQ(db->RecordsAffected(), 3);
}

// Each statement that cannot run must fail with the engine's own error number rather than run or
// return a wrong result.
TEST_F(JetSqlTest, StatementsThatCannotRunGiveTheEnginesErrors)
{
    struct Case {
        const char* sql;
        int error;
    };
    // The cases are an unknown table, an unknown field, an empty WHERE, an unclosed quote, an
    // impossible date, an unknown function and extra words after ORDER BY.
    const Case cases[] = {
        {"SELECT * FROM TABSENT", 3078},
        {"SELECT CHAMP_ABSENT FROM TVEH", 3061},
        {"SELECT * FROM TVEH WHERE", 3075},
        {"SELECT * FROM TVEH WHERE TVEH_IMMAT = 'non fermé", 3075},
        {"SELECT * FROM TVEH WHERE D = #31/31/2024#", 3075},
        {"SELECT Inconnue(TVEH_IMMAT) FROM TVEH", 3085},
        {"SELECT * FROM TVEH ORDER BY TVEH_IMMAT extra", 3142},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { db->OpenRecordset(QString::fromUtf8(c.sql)); }), c.error) << c.sql;
    // Execute refuses a SELECT, which returns rows, and refuses an unknown statement keyword, each
    // with its own number.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("SELECT * FROM TVEH")); }), 3065);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("RENAME TVEH")); }), 3129);
    // A missing table gives 3078 both when opened as a table and when opened with the default
    // type.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("TABSENT"), dbOpenTable); }), 3078);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("TABSENT")); }), 3078);
}

TEST_F(JetSqlTest, TranslationReadsTokensNeverText)
{
    // Keywords, quotes and date signs inside literals and names stay data.
    const QString sql = TranslateJetSql(QStringLiteral("select [Date #1] from [T ' x] where A = 'where ''#01/01/20#'' & \"x\"'"));
    // Bracketed names come out as double-quoted identifiers, and the # and ' inside them stay part
    // of the name.
    EXPECT_TRUE(sql.contains(QStringLiteral("\"Date #1\""))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"T ' x\""))) << sql.toStdString();
    // The single-quoted literal, with its doubled quotes, # signs and double quotes, passes
    // through unchanged rather than being read as words or a date.
    EXPECT_TRUE(sql.contains(QStringLiteral("'where ''#01/01/20#'' & \"x\"'"))) << sql.toStdString();
    // A criterion alone translates as an expression.
    EXPECT_EQ(TranslateJetSql(QStringLiteral("TVEH_EDIT = True")), QStringLiteral("(\"TVEH_EDIT\" = -1)"));
    // A literal cannot end a statement early nor add one.
    db->Execute(QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE) VALUES ('Z''; DROP TABLE TVEH; --', 'x')"));
    // The doubled quote was stored as one quote, and the DROP text is only data: TVEH still exists
    // and returns it.
    EXPECT_EQ(column(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH WHERE TVEH_MARQUE = 'x'")), QStringList{"Z'; DROP TABLE TVEH; --"});
}

TEST_F(JetSqlTest, DdlTypesReadBackAsTheirFieldTypes)
{
    // Each type name maps to a field type and size. COUNTER, LONG and INTEGER are 4-byte longs,
    // and SHORT and SMALLINT are 2-byte integers. BIT and YESNO are booleans. TEXT without a size
    // takes 255, and MEMO has size 0.
    db->Execute(QStringLiteral("CREATE TABLE TTYPES (C COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, T TEXT(12), M MEMO, L LONG, "
                               "I INTEGER, S SHORT, SI SMALLINT, BT BYTE, DB DOUBLE, SG SINGLE, CU CURRENCY, DT DATETIME, "
                               "B BIT, YN YESNO, V VARCHAR(7), TX TEXT)"));
    auto rs = db->OpenRecordset(QStringLiteral("TTYPES"), dbOpenTable);
    struct Case {
        const char* field;
        int type;
        int size;
    };
    const Case cases[] = {
        {"C", dbLong, 4}, {"T", dbText, 12}, {"M", dbMemo, 0}, {"L", dbLong, 4}, {"I", dbLong, 4},
        {"S", dbInteger, 2}, {"SI", dbInteger, 2}, {"BT", dbByte, 1}, {"DB", dbDouble, 8}, {"SG", dbSingle, 4},
        {"CU", dbCurrency, 8}, {"DT", dbDate, 8}, {"B", dbBoolean, 1}, {"YN", dbBoolean, 1}, {"V", dbText, 7},
        {"TX", dbText, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rs->Fields(QString::fromLatin1(c.field)).Type(), c.type) << c.field;
        EXPECT_EQ(rs->Fields(QString::fromLatin1(c.field)).Size(), c.size) << c.field;
    }
    // The counter numbers new rows; a memo keeps long text and digits as text.
    for (int i = 0; i < 2; ++i) {
        rs->AddNew();
        // Each new record sets only the memo, to 304 characters starting with the digits 0123, and
        // leaves C for the counter to fill.
        rs->Fields(QStringLiteral("M")).setValue(QStringLiteral("0123") + QString(300, QLatin1Char('x')));
        rs->Update();
    }
    rs->MoveLast();
    // The last record is the second one added, so it holds 2.
    EXPECT_EQ(rs->Fields(QStringLiteral("C")).Value().toLong(), 2);
    // The leading zero survives, so the memo kept the value as text and did not turn it into a
    // number.
    EXPECT_TRUE(rs->Fields(QStringLiteral("M")).Value().toString().startsWith(QStringLiteral("0123x")));
}

TEST_F(JetSqlTest, CounterKeyDeclaredByATableConstraintBeforeOtherColumns)
{
    // The key is declared after the columns, as a named table constraint on the COUNTER field.
    db->Execute(QStringLiteral("CREATE TABLE TCPT (ID COUNTER, NOM TEXT(30), CONSTRAINT PK PRIMARY KEY (ID))"));
    auto rs = db->OpenRecordset(QStringLiteral("TCPT"), dbOpenTable);
    for (const char* nom : {"un", "deux"}) {
        rs->AddNew();
        rs->Fields(QStringLiteral("NOM")).setValue(QString::fromLatin1(nom));
        rs->Update();
    }
    // The key's index is reached under the name PrimaryKey. Seek '=' 2 lands on the second record
    // added, whose name is deux.
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), 2);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("NOM")).Value().toString(), QStringLiteral("deux"));
}

TEST_F(JetSqlTest, NumbersThatDoNotFitRaiseTheOverflowError)
{
    // Operands of 9.2E18 and more, the smallest 64-bit integer divided by
    // -1, and integer sums beyond 64 bits: error 6, never a wrong value.
    const char* const overflows[] = {
        "(-9223372036854775807 - 1) Mod -1",
        "(-9223372036854775807 - 1) \\ -1",
        "9.3E18 Mod 7",
        "1E19 \\ 2",
        "7 Mod 1E300",
        "9223372036854775807 + [N]",
        "-9223372036854775807 - [N] - [N]",
        "DateAdd('m', 1E19, [D])",
        "DateAdd('d', -1E300, [D])",
        "DateDiff('d', 1E19, [D])",
        "DateSerial(1E19, 1, 1)",
        "DateSerial(2024, 1, -1E10)",
        "Round(1.5, 1E19)",
        "Space(1E19)",
        "Left('Peugeot', 1E19)",
        "Right('Peugeot', 3E9)",
        "Mid('Peugeot', 1E19)",
        "Mid('Peugeot', 1, -1E19)",
        "InStr(1E19, 'Peugeot', 'e')",
        "CLng(1E10)",
        "Format(1E15, 'dddd')",
        "Format(-1E15, 'mmmm yyyy')",
        "CDate(1E15)",
        "[D] + 1E7",
    };
    // Each expression must raise rt::ErrOverflow instead of giving a clipped or wrapped value. For
    // example, 9.3E18 already exceeds the 64-bit maximum of about 9.22E18.
    for (const char* expr : overflows)
        EXPECT_EQ(errorOf([&] { eval(QString::fromUtf8(expr)); }), rt::ErrOverflow) << expr;
    // Mod by zero raises its own error. DateAdd of 8000 years from 2024 leaves the date range and
    // raises ErrInvalidCall, not overflow.
    EXPECT_EQ(errorOf([&] { eval(QStringLiteral("7 Mod 0")); }), rt::ErrDivisionByZero);
    EXPECT_EQ(errorOf([&] { eval(QStringLiteral("DateAdd('yyyy', 8000, [D])")); }), rt::ErrInvalidCall);
    // Up to the edges, the values are exact.
    EXPECT_EQ(eval(QStringLiteral("9223372036854775806 + [N]")).toDouble(), 9223372036854775807.0);
    EXPECT_EQ(eval(QStringLiteral("(9223372036854775806 + [N]) Mod 10")).toDouble(), 7.0);
    // Mod keeps the sign of the left operand: -9 Mod 4 is -1, not 3.
    EXPECT_EQ(eval(QStringLiteral("-9 Mod 4")).toDouble(), -1.0);
    // Round takes a half to the even neighbour, so 2.5 gives 2.
    EXPECT_EQ(eval(QStringLiteral("Round(2.5)")).toDouble(), 2.0);
    // A huge count of decimal places leaves 1.25 unchanged rather than overflowing.
    EXPECT_EQ(eval(QStringLiteral("Round(1.25, 400)")).toDouble(), 1.25);
}

TEST_F(JetSqlTest, DatesOutsideYears100To9999AreRefusedNeverStored)
{
    struct Case {
        const char* sql;
        int error;
    };
    // Out-of-range or malformed date literals give 3075, but year 0 written as two digits means
    // 2000 and succeeds. Adding 1 to the last second of 9999, and the CDate case, give 6.
    // DateSerial and DateAdd past 9999 give 5.
    const Case cases[] = {
        {"UPDATE UN SET D = #12/31/99999#", 3075},
        {"UPDATE UN SET D = #0099-12-31#", 3075},
        {"UPDATE UN SET D = #1/1/0#", 0}, // two digits: 2000
        {"UPDATE UN SET D = #-1:30#", 3075},
        {"UPDATE UN SET D = #  #", 3075},
        {"UPDATE UN SET D = ##", 3075},
        {"UPDATE UN SET D = #+1/2/2024#", 3075},
        {"UPDATE UN SET D = #1/2/2024 10:-5#", 3075},
        {"UPDATE UN SET D = #12/31/9999 23:59:59# + 1", 6},
        {"UPDATE UN SET D = DateSerial(10000, 1, 1)", 5},
        {"UPDATE UN SET D = DateAdd('d', 1, #12/31/9999#)", 5},
        {"UPDATE UN SET D = CDate(2958466)", 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { db->Execute(QString::fromUtf8(c.sql)); }), c.error) << c.sql;
        // The column still reads as a date: nothing else was stored.
        EXPECT_EQ(eval(QStringLiteral("[D]")).type(), rt::VarType::Date) << c.sql;
        // Setting D back to 31 January 2024 gives every case the same starting row, whether or not
        // the previous case failed.
        db->Execute(QStringLiteral("UPDATE UN SET D = #01/31/2024#"));
    }

    // A record's date out of the range is refused before it is written.
    auto rs = db->OpenRecordset(QStringLiteral("UN"), dbOpenTable);
    rs->Edit();
    // An out-of-range value is refused at setValue, before Update runs.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("D")).setValue(Variant(1e15)); }), rt::ErrOverflow);
    // CancelUpdate drops the pending edit, so the row keeps its date.
    rs->CancelUpdate();

    // A number put in a date column by other means reads as that number;
    // shown as a date it overflows.
    db->Execute(QStringLiteral("UPDATE UN SET D = 1E15"));
    // A number written by a statement is stored and read back as that number. Only showing it as a
    // date raises overflow, both in SQL and through rt::Format.
    EXPECT_EQ(eval(QStringLiteral("[D]")), Variant(1e15));
    EXPECT_EQ(errorOf([&] { eval(QStringLiteral("Format([D], 'dddd')")); }), rt::ErrOverflow);
    EXPECT_EQ(errorOf([&] { rt::Format(eval(QStringLiteral("[D]")), QStringLiteral("dd mmmm yyyy")); }), rt::ErrOverflow);
}

TEST_F(JetSqlTest, NestingDeeperThanAHundredLevelsIsASyntaxError)
{
    // Builds depth copies of open, then inner, then depth copies of close: depth 2 with
    // parentheses around 1 gives ((1)).
    auto nested = [](int depth, const QString& open, const QString& inner, const QString& close) {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    // Up to a hundred levels translate (SQLite itself takes fewer: the
    // statements of the program nest far less).
    for (const QString& expr : {nested(99, "(", "1", ")"), nested(99, "Abs(", "-1", ")"), nested(99, "NOT ", "B", ""),
                                nested(99, "-", "N", ""), QStringLiteral("2") + QStringLiteral("^2").repeated(99)})
        EXPECT_EQ(errorOf([&] { TranslateJetSql(QStringLiteral("SELECT * FROM UN WHERE ") + expr); }), 0) << expr.left(20).toStdString();
    // Thirty levels also run through to a result. Thirty spaced minus signs cancel out, so the
    // last of these gives 1.
    EXPECT_EQ(eval(nested(30, "(", "1", ")")).toDouble(), 1.0);
    EXPECT_EQ(eval(nested(30, "Abs(", "-1", ")")).toDouble(), 1.0);
    EXPECT_EQ(eval(nested(30, "- ", "1", "")).toDouble(), 1.0);
    EXPECT_EQ(eval(QStringLiteral("- -1 + 1")).toDouble(), 2.0); // no "--", which SQL reads as a comment
    // A thousand levels of each kind must fail with 3075: parentheses, NOT, minus signs, powers,
    // calls, IN lists, bracketed table names and EXISTS subqueries.
    const QString deep[] = {
        QStringLiteral("SELECT ") + nested(1000, "(", "1", ")") + QStringLiteral(" FROM UN"),
        QStringLiteral("SELECT * FROM UN WHERE ") + nested(1000, "NOT ", "B", ""),
        QStringLiteral("SELECT ") + nested(1000, "-", "1", "") + QStringLiteral(" FROM UN"),
        QStringLiteral("SELECT 2") + QStringLiteral("^2").repeated(1000) + QStringLiteral(" FROM UN"),
        QStringLiteral("SELECT ") + nested(1000, "Trim(", "'a'", ")") + QStringLiteral(" FROM UN"),
        QStringLiteral("SELECT * FROM UN WHERE N") + QStringLiteral(" IN (1").repeated(1000) + QStringLiteral(")").repeated(1000),
        QStringLiteral("SELECT * FROM ") + nested(1000, "(", "UN", ")"),
        QStringLiteral("SELECT * FROM UN WHERE ") + nested(1000, "EXISTS (SELECT * FROM UN WHERE ", "B", ")"),
    };
    for (const QString& sql : deep)
        EXPECT_EQ(errorOf([&] { db->OpenRecordset(sql); }), 3075) << sql.left(60).toStdString();

    // The find criteria have the same limit.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM UN"));
    // Thirty levels in a FindFirst criterion still find UN's one row.
    rs->FindFirst(nested(30, "(", "N + 0 = 1", ")"));
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(errorOf([&] { rs->FindFirst(nested(1000, "(", "N = 1", ")")); }), 3075);
    EXPECT_EQ(errorOf([&] { rs->FindFirst(nested(1000, "NOT ", "B", "")); }), 3075);
}

TEST_F(JetSqlTest, LikeMatchesWithoutRetryingEveryWayOfSplittingTheText)
{
    struct Case {
        const char* value;
        const char* pattern;
        bool match;
    };
    // Worked rows. '*g*o*' matches Peugeot because an o follows the g. 'a*a*a*a' needs four a's,
    // so 'aaa' fails. Empty text matches '*' but not '?', which needs exactly one character.
    const Case cases[] = {
        {"Peugeot", "p*", true},
        {"Peugeot", "*T", true},
        {"Peugeot", "*g*o*", true},
        {"Peugeot", "*g*x*", false},
        {"Peugeot", "P?ugeot", true},
        {"Peugeot", "P?geot", false},
        {"AB-12", "AB-##", true},
        {"AB-1x", "AB-##", false},
        {"Citroën", "[a-c]itro[ëe]n", true},
        {"Citroen", "[!c]*", false},
        {"a[b", "a[b", true},          // an unclosed bracket stands for itself
        {"ab", "a[]b", true},          // "[]" stands for nothing
        {"ab", "ab[]", true},
        {"x", "[!]", false},
        {"", "*", true},
        {"", "?", false},
        {"aaa", "a*a*a*a", false},
        {"abcabcabd", "*abd", true},
        {"mississippi", "*sip*", true},
        {"mississippi", "m*iss*ppi", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match) << c.value << " Like " << c.pattern;

    // Nine stars against a hundred characters that never match: each star
    // is tried once per position, not once per way of splitting the text.
    const QString text = QString(100, QLatin1Char('a'));
    // The text holds no b, so the final b can never match and the result is false.
    EXPECT_FALSE(jetLike(text, QStringLiteral("*a*a*a*a*a*a*a*a*b")));
    // The added c can be taken by ?, but the pattern still ends in b, so it fails.
    EXPECT_FALSE(jetLike(text + QStringLiteral("c"), QStringLiteral("*?*?*?*?*?*?*?*?*b")));
    // With a final b, the same pattern matches.
    EXPECT_TRUE(jetLike(text + QStringLiteral("b"), QStringLiteral("*a*a*a*a*a*a*a*a*b")));
    // Through SQL, the failed Like reads as 0.
    EXPECT_EQ(eval(QStringLiteral("'%1' Like '*a*a*a*a*a*a*a*a*b'").arg(text)).toDouble(), 0.0);
}
