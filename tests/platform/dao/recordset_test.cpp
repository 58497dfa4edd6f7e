// Table-type and dynaset recordsets: keyed reads, navigation, finds,
// editing, bookmarks and the typing of values.
#include "dao_test_util.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"

using namespace dao;
using daotest::date;
using daotest::errorOf;
using daotest::executeAll;
using rt::Variant;

namespace {

// Each test gets a fresh database with three tables keyed by PrimaryKey: four vehicles, four works
// (one of them, ZZ-999-ZZ, with no vehicle) and an empty TSIGNETS.
class RecordsetTest : public daotest::DaoTest {
protected:
    DatabasePtr db;

    void SetUp() override
    {
        db = create();
        db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, "
                                   "TVEH_MARQUE TEXT(30), TVEH_CODCLI TEXT(10), TVEH_EDIT BIT)"));
        db->Execute(QStringLiteral("CREATE TABLE TVEH_DETAIL (TVEH_DETAIL_Immat TEXT(20), TVEH_DETAIL_TypTrav TEXT(3), "
                                   "TVEH_DETAIL_Period SMALLINT, TVEH_DETAIL_DatVis DATETIME, "
                                   "CONSTRAINT PrimaryKey PRIMARY KEY (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav))"));
        db->Execute(QStringLiteral("CREATE TABLE TSIGNETS (SIGNETS_Appli SMALLINT, SIGNETS_nomdot TEXT(50), SIGNETS_nomsignet TEXT(50), "
                                   "CONSTRAINT PrimaryKey PRIMARY KEY (SIGNETS_Appli, SIGNETS_nomdot, SIGNETS_nomsignet))"));
        // The doubled quote stores L'ÉCLAIR 1, and GH-300-IJ holds a NULL make beside an empty
        // client code, so tests can tell NULL from empty text.
        executeAll(db, {
            "INSERT INTO TVEH VALUES ('AB-100-CD', 'Peugeot', 'C001', True)",
            "INSERT INTO TVEH VALUES ('L''ÉCLAIR 1', 'Citroën', 'C002', False)",
            "INSERT INTO TVEH VALUES ('EF-200-GH', 'Renault', 'C001', False)",
            "INSERT INTO TVEH VALUES ('GH-300-IJ', NULL, '', False)",
        });
        // Dates are month/day/year; #03/01/20# is read as 1 March 2020, which the due-visit test
        // relies on (plus 6 months gives 1 September 2020).
        executeAll(db, {
            "INSERT INTO TVEH_DETAIL VALUES ('AB-100-CD', 'VID', 12, #01/31/2024#)",
            "INSERT INTO TVEH_DETAIL VALUES ('AB-100-CD', 'PNE', 0, #06/15/2023#)",
            "INSERT INTO TVEH_DETAIL VALUES ('L''ÉCLAIR 1', 'VID', 6, #03/01/20#)",
            "INSERT INTO TVEH_DETAIL VALUES ('ZZ-999-ZZ', 'FRE', 24, #12/31/2021#)",
        });
    }

    // Opens a table-type recordset on the PrimaryKey index and calls Idle(dbFreeLocks) straight
    // away, so every keyed test runs with that call between opening and use.
    RecordsetPtr table(const QString& name)
    {
        auto rs = db->OpenRecordset(name, dbOpenTable);
        rs->setIndex(QStringLiteral("PrimaryKey"));
        DBEngine().Idle(dbFreeLocks);
        return rs;
    }
};

} // namespace

TEST_F(RecordsetTest, SeekFindsByKeyWithoutLetterCaseAndTellsNoMatch)
{
    auto rs = table(QStringLiteral("TVEH"));
    // Differs from the stored key only in the case of ASCII letters, which the key's NOCASE
    // ignores, so the row is found.
    rs->Seek(QStringLiteral("="), Variant(QStringLiteral("l'Éclair 1")));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Citroën")));
    // The key follows the rule the file declares (NOCASE), as for every
    // other program: the letter case of accented letters counts.
    rs->Seek(QStringLiteral("="), Variant(QStringLiteral("l'éclair 1")));
    EXPECT_TRUE(rs->NoMatch());
    rs->Seek(QStringLiteral("="), Variant(QStringLiteral("XX-000-XX")));
    EXPECT_TRUE(rs->NoMatch());
    // After a failed Seek there is no current record, so reading a field gives 3021.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_MARQUE")).Value(); }), 3021);
    // A later Seek that finds clears NoMatch.
    rs->Seek(QStringLiteral("="), Variant(QStringLiteral("AB-100-CD")));
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_CODCLI")).Value(), Variant(QStringLiteral("C001")));
}

TEST_F(RecordsetTest, SeekOnCompositeKeysWithOneToThreeValues)
{
    auto works = table(QStringLiteral("TVEH_DETAIL"));
    // 'pne' matches the stored PNE because the text columns of the key ignore letter case.
    works->Seek(QStringLiteral("="), Variant(QStringLiteral("AB-100-CD")), Variant(QStringLiteral("pne")));
    ASSERT_FALSE(works->NoMatch());
    EXPECT_EQ(works->Fields(QStringLiteral("TVEH_DETAIL_Period")).Value(), Variant(int16_t(0)));
    // One value of two: the first record of that registration in key order.
    works->Seek(QStringLiteral("="), Variant(QStringLiteral("AB-100-CD")));
    ASSERT_FALSE(works->NoMatch());
    EXPECT_EQ(works->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value(), Variant(QStringLiteral("PNE")));
    // The keys in order are AB-100-CD, L'ÉCLAIR 1 and ZZ-999-ZZ; L sorts before M, so the first
    // key at or after M is ZZ-999-ZZ.
    works->Seek(QStringLiteral(">="), Variant(QStringLiteral("M")));
    ASSERT_FALSE(works->NoMatch());
    EXPECT_EQ(works->Fields(QStringLiteral("TVEH_DETAIL_Immat")).Value(), Variant(QStringLiteral("ZZ-999-ZZ")));

    // Three values, then the register's own pattern: seek, add when absent.
    auto sig = table(QStringLiteral("TSIGNETS"));
    // The first pass finds nothing and adds the record; the second finds it, so the count stays 1
    // and the pattern adds no duplicate.
    for (int pass = 0; pass < 2; ++pass) {
        sig->Seek(QStringLiteral("="), Variant(int16_t(10)), Variant(QStringLiteral("FRELANCES")), Variant(QStringLiteral("IMMAT")));
        if (sig->NoMatch()) {
            sig->AddNew();
            sig->Fields(QStringLiteral("SIGNETS_Appli")).setValue(Variant(int16_t(10)));
            sig->Fields(QStringLiteral("SIGNETS_nomdot")).setValue(QStringLiteral("FRELANCES"));
            sig->Fields(QStringLiteral("SIGNETS_nomsignet")).setValue(QStringLiteral("IMMAT"));
            sig->Update();
        }
    }
    EXPECT_EQ(sig->RecordCount(), 1);
    // Two values against a one-column key give 3001.
    EXPECT_EQ(errorOf([&] { table(QStringLiteral("TVEH"))->Seek(QStringLiteral("="), Variant(1), Variant(2)); }), 3001);
    auto noIndex = db->OpenRecordset(QStringLiteral("TVEH"), dbOpenTable);
    // Seek needs an index set beforehand, and naming an index the table lacks gives 3800.
    EXPECT_EQ(errorOf([&] { noIndex->Seek(QStringLiteral("="), Variant(QStringLiteral("AB-100-CD"))); }), 3019);
    EXPECT_EQ(errorOf([&] { noIndex->setIndex(QStringLiteral("Absent")); }), 3800);
}

TEST_F(RecordsetTest, TableNavigationFollowsTheIndexAndSeesOtherWrites)
{
    auto rs = table(QStringLiteral("TVEH"));
    QStringList order;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        order << rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().toString();
    // L'ÉCLAIR 1 comes last because L sorts after G in the index.
    EXPECT_EQ(order, (QStringList{"AB-100-CD", "EF-200-GH", "GH-300-IJ", "L'ÉCLAIR 1"}));
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    // MovePrevious from past the end goes back to the last record.
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_IMMAT")).Value(), Variant(QStringLiteral("L'ÉCLAIR 1")));
    EXPECT_EQ(rs->RecordCount(), 4);
    // A row added by a statement is seen at once by the table recordset.
    db->Execute(QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT) VALUES ('CC-000-CC')"));
    rs->Seek(QStringLiteral("="), Variant(QStringLiteral("cc-000-cc")));
    EXPECT_FALSE(rs->NoMatch());
    // CC-000-CC sorts after AB-100-CD, so its zero-based position is 1 and the recordset sees the
    // insert without being reopened.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 5);
    // The positions are now AB-100-CD, CC-000-CC, EF-200-GH, so position 2 is EF-200-GH.
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
    // Finds on a table follow its index too.
    rs->FindFirst(QStringLiteral("TVEH_CODCLI = 'c001'"));
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("AB-100-CD")));
    rs->FindNext(QStringLiteral("TVEH_CODCLI = 'c001'"));
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
    // A third FindNext finds nothing and, as the next check shows, leaves EF-200-GH current.
    rs->FindNext(QStringLiteral("TVEH_CODCLI = 'c001'"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
}

TEST_F(RecordsetTest, ValuesAreTypedByTheirColumnAndNullStaysApartFromEmptyText)
{
    // In this order the first row is AB-100-CD/PNE (PNE sorts before VID), dated 15 June 2023 with
    // a period of 0.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL ORDER BY TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav"));
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).Value(), date(2023, 6, 15));
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).Type(), dbDate);
    EXPECT_EQ(rs->Fields(QStringLiteral("tveh_detail_period")).Value(), Variant(int16_t(0)));
    // Size reports the declared length of TEXT(3).
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Size(), 3);
    auto veh = db->OpenRecordset(QStringLiteral("select * from TVEH order by TVEH_IMMAT"));
    EXPECT_EQ(veh->Fields(QStringLiteral("TVEH_EDIT")).Value(), Variant(true));
    EXPECT_EQ(veh->Fields(QStringLiteral("TVEH_EDIT")).Type(), dbBoolean);
    veh->FindFirst(QStringLiteral("TVEH_IMMAT = 'GH-300-IJ'"));
    EXPECT_TRUE(veh->Fields(QStringLiteral("TVEH_MARQUE")).Value().isNull());
    // The empty client code reads as empty text, apart from the NULL make checked just above.
    EXPECT_EQ(veh->Fields(QStringLiteral("TVEH_CODCLI")).Value(), Variant(QString()));
    // Fields raises 3265 for an unknown name, whereas Contains only answers false.
    EXPECT_EQ(errorOf([&] { veh->Fields(QStringLiteral("TVEH_ABSENT")); }), 3265);
    EXPECT_FALSE(veh->FieldsCollection().Contains(QStringLiteral("TVEH_ABSENT")));
    // A name qualified by its table finds the field, and Name gives it back unqualified.
    EXPECT_EQ(veh->Fields(QStringLiteral("TVEH.TVEH_MARQUE")).Name(), QStringLiteral("TVEH_MARQUE"));
}

TEST_F(RecordsetTest, FieldsOfOneNameInAJoinAreNamedAfterTheirTable)
{
    db->Execute(QStringLiteral("CREATE TABLE TCLI (TCLI_CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, TVEH_MARQUE TEXT(30))"));
    db->Execute(QStringLiteral("INSERT INTO TCLI VALUES ('C001', 'Marque du client')"));
    // Only AB-100-CD has client C001, which is the one TCLI row, so the join yields a single row
    // with two TVEH_MARQUE columns.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT TVEH.TVEH_MARQUE, TCLI.TVEH_MARQUE FROM TVEH INNER JOIN TCLI ON TVEH.TVEH_CODCLI = TCLI.TCLI_CODE "
                                               "WHERE TVEH_IMMAT = 'AB-100-CD'"));
    // With two fields of one name, each is named after its table, and the qualified lookup ignores
    // letter case.
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("TVEH.TVEH_MARQUE"));
    EXPECT_EQ(rs->Fields(QStringLiteral("tcli.tveh_marque")).Value(), Variant(QStringLiteral("Marque du client")));
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH.TVEH_MARQUE")).Value(), Variant(QStringLiteral("Peugeot")));
}

TEST_F(RecordsetTest, ExpressionColumnsOfDatesComeBackAsDates)
{
    auto rs = db->OpenRecordset(QStringLiteral(
        "SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, "
        "IIf([TVEH_DETAIL_Period] > 6, [TVEH_DETAIL_DatVis], #01/01/1999#) AS Quand, "
        "TVEH_DETAIL_Period * 2 AS Double, TVEH_DETAIL_Immat & '' AS Texte "
        "FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = 'AB-100-CD' AND TVEH_DETAIL_TypTrav = 'VID'"));
    // The VID row has a period of 12 and 31 January 2024, so DateAdd('m') gives 31 January 2025
    // and the column is typed as a date.
    EXPECT_EQ(rs->Fields(QStringLiteral("DatePrev")).Value(), date(2025, 1, 31));
    EXPECT_EQ(rs->Fields(QStringLiteral("DatePrev")).Type(), dbDate);
    // The period 12 is over 6, so IIf yields the visit date and keeps its date type.
    EXPECT_EQ(rs->Fields(QStringLiteral("Quand")).Value(), date(2024, 1, 31));
    EXPECT_EQ(rs->Fields(QStringLiteral("Double")).Value().toLong(), 24);
    // Joining with an empty string keeps the value as text.
    EXPECT_EQ(rs->Fields(QStringLiteral("Texte")).Value(), Variant(QStringLiteral("AB-100-CD")));
    EXPECT_FALSE(rs->Updatable()); // computed columns only: nothing to write back
}

TEST_F(RecordsetTest, DynasetCountsTheRecordsReachedAndMovesAnywhere)
{
    // One transaction around the 3000 AddNew/Update pairs; CommitTrans writes them all at once.
    db->BeginTrans();
    auto add = db->OpenRecordset(QStringLiteral("TVEH_DETAIL"), dbOpenTable);
    for (int i = 0; i < 3000; ++i) {
        add->AddNew();
        // Zero-padding to five digits (N-00000 to N-02999) makes text order match number order, so
        // position n holds N-0n.
        add->Fields(QStringLiteral("TVEH_DETAIL_Immat")).setValue(QStringLiteral("N-%1").arg(i, 5, 10, QLatin1Char('0')));
        add->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).setValue(QStringLiteral("X"));
        add->Update();
    }
    db->CommitTrans();
    // LIKE uses * as its wildcard here; none of the fixture's rows begins with N-.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat LIKE 'N-*' ORDER BY TVEH_DETAIL_Immat"));
    // Just after opening only the first record has been reached, so RecordCount is 1.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    // Zero-based: position 1500 is N-01500, and reaching it raises the count to 1501.
    rs->setAbsolutePosition(1500);
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("N-01500")));
    EXPECT_EQ(rs->RecordCount(), 1501);
    rs->MovePrevious();
    EXPECT_EQ(rs->AbsolutePosition(), 1499);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3000);
    // Valid positions run from 0 to 2999, so 3000 gives 3001.
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(3000); }), 3001);
    rs->MoveFirst();
    // MovePrevious from the first record goes before it: Bof is true, Eof false and the position
    // -1; one more MovePrevious gives 3021.
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), 3021);

    // With no rows both Bof and Eof hold at once, and every move or read gives 3021.
    auto empty = db->OpenRecordset(QStringLiteral("Select * from TVEH where false;"));
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->Fields(0).Value(); }), 3021);
}

TEST_F(RecordsetTest, FindWithTextNumberDateAndBooleanCriteria)
{
    // Positions in this order: 0 AB-100-CD/PNE, 1 AB-100-CD/VID, 2 L'ÉCLAIR 1/VID, 3
    // ZZ-999-ZZ/FRE.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL ORDER BY TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav"));
    struct Case {
        const char* criterion;
        int position; // -1: no match
    };
    // Unlike Seek in the first test, the find on position 2 matches é with É; comparing with Null
    // never matches; only the VID row dated 31 January 2024 lies after 1 January 2024.
    const Case cases[] = {
        {"TVEH_DETAIL_Immat = 'l''éclair 1'", 2},          // quote, letter case, accent
        {"[TVEH_DETAIL_IMMAT] = 'L''ÉCLAIR 1'", 2},
        {"TVEH_DETAIL_Period =24", 3},
        {"TVEH_DETAIL_Period = 0", 0},
        {"TVEH_DETAIL_DatVis =#01/31/2024# ", 1},
        {"TVEH_DETAIL_DatVis > #01/01/2024#", 1},
        {"TVEH_DETAIL.TVEH_DETAIL_TypTrav = 'vid' AND TVEH_DETAIL_Period = 6", 2},
        {"Left(TVEH_DETAIL_Immat, 2) = 'zz'", 3},
        {"InStr(1, TVEH_DETAIL_Immat, 'clair') <> 0", 2},
        {"TVEH_DETAIL_Immat = 'ABSENT'", -1},
        {"TVEH_DETAIL_Immat = Null", -1},
    };
    for (const Case& c : cases) {
        // Each case starts from the first record, so one case's position does not carry into the
        // next.
        rs->MoveFirst();
        rs->FindFirst(QString::fromUtf8(c.criterion));
        EXPECT_EQ(rs->NoMatch(), c.position < 0) << c.criterion;
        if (c.position >= 0) {
            EXPECT_EQ(rs->AbsolutePosition(), c.position) << c.criterion;
        }
    }
    auto veh = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH ORDER BY TVEH_IMMAT"));
    // Only AB-100-CD has TVEH_EDIT True; the False rows in order are EF-200-GH, then GH-300-IJ.
    veh->FindFirst(QStringLiteral("TVEH_EDIT =True"));
    EXPECT_EQ(veh->Fields(0).Value(), Variant(QStringLiteral("AB-100-CD")));
    veh->FindFirst(QStringLiteral("TVEH_EDIT =False"));
    EXPECT_EQ(veh->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
    veh->FindNext(QStringLiteral("TVEH_EDIT =False"));
    EXPECT_EQ(veh->Fields(0).Value(), Variant(QStringLiteral("GH-300-IJ")));
    veh->FindFirst(QStringLiteral("not TVEH_EDIT and TVEH_CODCLI = 'C002'"));
    EXPECT_EQ(veh->Fields(0).Value(), Variant(QStringLiteral("L'ÉCLAIR 1")));
    // An unknown field in a criterion gives 3070, and a comparison without its right side gives
    // 3075.
    EXPECT_EQ(errorOf([&] { veh->FindFirst(QStringLiteral("TVEH_ABSENT = 1")); }), 3070);
    EXPECT_EQ(errorOf([&] { veh->FindFirst(QStringLiteral("TVEH_IMMAT = ")); }), 3075);
}

TEST_F(RecordsetTest, FindNextPreviousLastWalkTheMatchesAndKeepThePlaceOnNoMatch)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL ORDER BY TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav"));
    const QString crit = QStringLiteral("TVEH_DETAIL_TypTrav = 'VID'");
    // The VID rows sit at positions 1 and 2, so the walk goes 1, 2, then no match.
    rs->FindFirst(crit);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->FindNext(crit);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->FindNext(crit);
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->AbsolutePosition(), 2); // the current record stays
    rs->FindPrevious(crit);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // AB-100-CD occupies positions 0 and 1; FindLast takes 1, and FindPrevious from there goes
    // back to 0.
    rs->FindLast(QStringLiteral("TVEH_DETAIL_Immat = 'AB-100-CD'"));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->FindPrevious(QStringLiteral("TVEH_DETAIL_Period < 100"));
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    // The search dialog's pattern: each hit, then no match, then first again.
    int hits = 0;
    rs->FindFirst(QStringLiteral("TVEH_DETAIL_Period <> 0"));
    while (!rs->NoMatch()) {
        ++hits;
        rs->FindNext(QStringLiteral("TVEH_DETAIL_Period <> 0"));
    }
    // Periods 12, 6 and 24 differ from 0, and the PNE row's 0 does not, so three hits.
    EXPECT_EQ(hits, 3);
}

TEST_F(RecordsetTest, FindOnTheSitePairsUsesOneIndexForManyRegistrations)
{
    db->Execute(QStringLiteral("CREATE TABLE TAFF (TAFF_Numaff INTEGER CONSTRAINT PrimaryKey PRIMARY KEY, TAFF_Immatr TEXT(20), TAFF_Site TEXT(10))"));
    // NULL and blank values, spaces and letter case vary here: &'' turns NULL into text so Trim
    // works, and HAVING then drops row 5 (no vehicle) and rows 6 and 7 (no site), leaving
    // EF-200-GH with no pair.
    executeAll(db, {
        "INSERT INTO TAFF VALUES (1, 'AB-100-CD', 'PAR')", "INSERT INTO TAFF VALUES (2, ' ab-100-cd ', 'LYO')",
        "INSERT INTO TAFF VALUES (3, 'AB-100-CD', 'PAR ')", "INSERT INTO TAFF VALUES (4, 'L''ÉCLAIR 1', 'NAN')",
        "INSERT INTO TAFF VALUES (5, NULL, 'PAR')", "INSERT INTO TAFF VALUES (6, 'EF-200-GH', NULL)",
        "INSERT INTO TAFF VALUES (7, 'EF-200-GH', '  ')",
    });
    auto pairs = db->OpenRecordset(QStringLiteral(
        "SELECT Trim([TAFF_Immatr] & '') AS IMMAT, Trim([TAFF_Site] & '') AS SITE From TAFF "
        "GROUP BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '') "
        "Having (((Trim([TAFF_Immatr] & '')) <> '') And ((Trim([TAFF_Site] & '')) <> '')) "
        "ORDER BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '');"));
    EXPECT_FALSE(pairs->Updatable());
    // FindFirst matches without letter case, but the loop after it keeps rows whose IMMAT text
    // equals immat exactly; it relies on the ORDER BY putting every pair of a registration
    // together.
    auto sitesOf = [&](const QString& immat) {
        pairs->FindFirst(QStringLiteral("IMMAT = ") + rt::SqlText(immat));
        QStringList sites;
        if (pairs->NoMatch())
            return sites;
        sites << pairs->Fields(QStringLiteral("SITE")).Value().toString();
        for (pairs->MoveNext(); !pairs->Eof() && pairs->Fields(QStringLiteral("IMMAT")).Value().toString() == immat; pairs->MoveNext())
            sites << pairs->Fields(QStringLiteral("SITE")).Value().toString();
        return sites;
    };
    // Grouping compares as the engine does: one pair for "AB-100-CD" and
    // " ab-100-cd " at "PAR"; the letter case of the first row met is kept.
    EXPECT_EQ(sitesOf(QStringLiteral("AB-100-CD")), (QStringList{"LYO", "PAR"}));
    EXPECT_EQ(sitesOf(QStringLiteral("L'ÉCLAIR 1")), QStringList{"NAN"});
    EXPECT_TRUE(sitesOf(QStringLiteral("EF-200-GH")).isEmpty());
    // No pair has an empty IMMAT, since HAVING drops those, so the empty registration finds
    // nothing.
    EXPECT_TRUE(sitesOf(QString()).isEmpty());
    // Two thousand finds on the same recordset must all keep matching.
    for (int i = 0; i < 2000; ++i) {
        pairs->FindFirst(QStringLiteral("IMMAT = 'l''éclair 1'"));
        ASSERT_FALSE(pairs->NoMatch());
    }
}

TEST_F(RecordsetTest, AddNewEditUpdateCancelUpdateAndEditMode)
{
    auto rs = db->OpenRecordset(QStringLiteral("select * from TVEH order by TVEH_IMMAT"));
    ASSERT_TRUE(rs->Updatable());
    EXPECT_EQ(rs->EditMode(), dbEditNone);
    // Without Edit or AddNew, both setting a field and Update give 3020.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_MARQUE")).setValue(QStringLiteral("x")); }), 3020);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);

    rs->Edit();
    EXPECT_EQ(rs->EditMode(), dbEditInProgress);
    rs->Fields(QStringLiteral("TVEH_MARQUE")).setValue(QStringLiteral("Peugeot 208"));
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Peugeot 208")));
    // CancelUpdate drops the buffered value, and the field reads Peugeot again.
    rs->CancelUpdate();
    EXPECT_EQ(rs->EditMode(), dbEditNone);
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Peugeot")));

    rs->Edit();
    rs->Fields(QStringLiteral("tveh_marque")).setValue(QStringLiteral("Peugeot 208"));
    rs->Fields(QStringLiteral("TVEH_EDIT")).setValue(Variant(false));
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Peugeot 208")));
    // After Update of an edited record, LastModified is the bookmark of that same record.
    EXPECT_EQ(rs->Bookmark(), rs->LastModified());
    auto check = db->OpenRecordset(QStringLiteral("SELECT TVEH_MARQUE, TVEH_EDIT FROM TVEH WHERE TVEH_IMMAT = 'AB-100-CD'"));
    EXPECT_EQ(check->Fields(0).Value(), Variant(QStringLiteral("Peugeot 208")));
    EXPECT_EQ(check->Fields(1).Value(), Variant(false));

    // A new record: added at the end, not made current; LastModified finds it.
    const QByteArray before = rs->Bookmark();
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    EXPECT_TRUE(rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().isNull());
    rs->Fields(QStringLiteral("TVEH_IMMAT")).setValue(QStringLiteral("AA-000-AA"));
    rs->Fields(QStringLiteral("TVEH_MARQUE")).setValue(QStringLiteral("Dacia"));
    rs->Update();
    // AddNew and Update leave the earlier record current.
    EXPECT_EQ(rs->Bookmark(), before);
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Dacia")));
    // AA-000-AA would sort first, yet the new record sits at position 4, after the four rows that
    // were there, and the count becomes 5.
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(rs->RecordCount(), 5);

    // AddNew then CancelUpdate writes nothing.
    rs->AddNew();
    rs->Fields(QStringLiteral("TVEH_IMMAT")).setValue(QStringLiteral("BB-000-BB"));
    rs->CancelUpdate();
    auto count = db->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM TVEH"));
    // Five rows are the four of the fixture plus AA-000-AA; BB-000-BB was never written.
    EXPECT_EQ(count->Fields(0).Value().toLong(), 5);
    // Moving while editing drops the edit, as the engine does.
    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("TVEH_CODCLI")).setValue(QStringLiteral("ZZZ"));
    // Moving while an edit is open drops it unsaved, so the client code is still C001.
    rs->MoveNext();
    EXPECT_EQ(rs->EditMode(), dbEditNone);
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_CODCLI")).Value(), Variant(QStringLiteral("C001")));
}

TEST_F(RecordsetTest, WritesCheckTypeSizeAndKeys)
{
    auto rs = db->OpenRecordset(QStringLiteral("TVEH_DETAIL"), dbOpenTable);
    rs->AddNew();
    // ABCD is longer than TEXT(3): 3163. Text that does not convert to the column's type gives 13.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).setValue(QStringLiteral("ABCD")); }), 3163);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_DETAIL_Period")).setValue(QStringLiteral("douze")); }), 13);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).setValue(QStringLiteral("pas une date")); }), 13);
    // 100000 is beyond the SMALLINT range of -32768 to 32767, so it gives 3349 rather than 13.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_DETAIL_Period")).setValue(100000); }), 3349);
    // Text that does convert is accepted: "6" becomes int16_t 6, and "01/01/2100" is read month
    // first as 1 January 2100.
    rs->Fields(QStringLiteral("TVEH_DETAIL_Period")).setValue(QStringLiteral("6"));
    rs->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).setValue(QStringLiteral("01/01/2100"));
    rs->Fields(QStringLiteral("TVEH_DETAIL_Immat")).setValue(QStringLiteral("ab-100-cd"));
    rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).setValue(QStringLiteral("vid"));
    // The key exists in another letter case: duplicate, and the edit stays.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3022);
    // The failed Update keeps the record in dbEditAdd with its values, so changing the key and
    // calling Update again writes it.
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).setValue(QStringLiteral("NEW"));
    rs->Update();
    auto check = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_TypTrav = 'NEW'"));
    EXPECT_EQ(check->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).Value(), date(2100, 1, 1));
    EXPECT_EQ(check->Fields(QStringLiteral("TVEH_DETAIL_Period")).Value(), Variant(int16_t(6)));

    auto ro = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH"), dbOpenDynaset, dbReadOnly);
    EXPECT_FALSE(ro->Updatable());
    // A dynaset opened with dbReadOnly refuses Edit, AddNew and Delete alike with 3027.
    EXPECT_EQ(errorOf([&] { ro->Edit(); }), 3027);
    EXPECT_EQ(errorOf([&] { ro->AddNew(); }), 3027);
    EXPECT_EQ(errorOf([&] { ro->Delete(); }), 3027);
}

TEST_F(RecordsetTest, DeleteLeavesNoCurrentRecordUntilTheNextMove)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH ORDER BY TVEH_IMMAT"));
    rs->MoveNext(); // EF-200-GH
    // Order is AB-100-CD, EF-200-GH, GH-300-IJ, L'ÉCLAIR 1; this bookmark is EF-200-GH's.
    const QByteArray mark = rs->Bookmark();
    rs->MoveFirst();
    rs->Delete();
    // The deleted record stays current but cannot be read (3167) until the next move.
    EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), 3167);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
    rs->setBookmark(mark); // bookmarks of other records stay valid
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
    // A bookmark that matches no record gives 3159.
    EXPECT_EQ(errorOf([&] { rs->setBookmark("99999"); }), 3159);
    auto table = db->OpenRecordset(QStringLiteral("TVEH"), dbOpenTable);
    table->setIndex(QStringLiteral("PrimaryKey"));
    // The table recordset is opened after AB-100-CD was deleted, so it starts at EF-200-GH;
    // deleting that as well leaves GH-300-IJ and L'ÉCLAIR 1.
    EXPECT_EQ(table->Fields(0).Value(), Variant(QStringLiteral("EF-200-GH")));
    table->Delete();
    table->MoveNext();
    EXPECT_EQ(table->Fields(0).Value(), Variant(QStringLiteral("GH-300-IJ")));
    EXPECT_EQ(table->RecordCount(), 2);
    // Requery rereads the table, so rs now starts at GH-300-IJ.
    rs->Requery();
    EXPECT_EQ(rs->Fields(0).Value(), Variant(QStringLiteral("GH-300-IJ")));
}

TEST_F(RecordsetTest, AbandonThroughTheLeftJoinOfTheDueVisitStatement)
{
    const QString due = QStringLiteral(
        "SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, TVEH_DETAIL.TVEH_DETAIL_PERIOD, TVEH_DETAIL.TVEH_DETAIL_DATVIS, "
        "TVEH.TVEH_MARQUE,TVEH.TVEH_IMMAT, TVEH.TVEH_EDIT, TVEH.TVEH_CODCLI, TVEH_DETAIL.TVEH_DETAIL_TypTrav "
        "FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT "
        "WHERE (((DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]))<#%1#)) AND [TVEH_DETAIL_PERIOD]<> 0 "
        "ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TypTrav;");
    // The cut-off is month first, 1 June 2025. The ORDER BY puts the orphan's NULL client first,
    // then C001, then C002.
    auto rs = db->OpenRecordset(due.arg(QStringLiteral("06/01/2025")));
    // Due before 01/06/2025: the orphan work (no vehicle: empty client, first),
    // the work of L'ÉCLAIR 1 (due 01/09/2020), the VID of AB-100-CD (31/01/2025);
    // the PNE has a period of 0.
    rs->MoveLast();
    ASSERT_EQ(rs->RecordCount(), 3);
    rs->MoveFirst();
    EXPECT_TRUE(rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().isNull());
    // The orphan is dated 31 December 2021 with a period of 24, so its due date is 31 December
    // 2023.
    EXPECT_EQ(rs->Fields(QStringLiteral("DatePrev")).Value(), date(2023, 12, 31));
    ASSERT_TRUE(rs->Updatable());

    rs->FindFirst(QStringLiteral("TVEH_Immat = 'L''ÉCLAIR 1' AND TVEH_DETAIL_TYPTRAV = 'VID'"));
    ASSERT_FALSE(rs->NoMatch());
    rs->Edit();
    // The edit goes through the join into TVEH_DETAIL, as the fresh query below confirms.
    rs->Fields(QStringLiteral("TVEH_DETAIL_datvis")).setValue(rt::CDate(Variant(QStringLiteral("01/01/2100"))));
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).Value(), date(2100, 1, 1));
    auto stored = db->OpenRecordset(QStringLiteral("SELECT TVEH_DETAIL_DatVis FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = 'L''ÉCLAIR 1'"));
    EXPECT_EQ(stored->Fields(0).Value(), date(2100, 1, 1));
    // The vehicle side writes to TVEH; the orphan line has no vehicle row.
    rs->FindFirst(QStringLiteral("TVEH_IMMAT = 'AB-100-CD'"));
    rs->Edit();
    rs->Fields(QStringLiteral("TVEH_MARQUE")).setValue(QStringLiteral("PEUGEOT"));
    rs->Update();
    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("TVEH_MARQUE")).setValue(QStringLiteral("?"));
    // The orphan row has no TVEH row, so writing its vehicle side gives 3027; CancelUpdate clears
    // the edit before the next attempt.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3027);
    rs->CancelUpdate();
    // DatePrev is computed, so setting it gives 3113.
    EXPECT_EQ(errorOf([&] { rs->Edit(); rs->Fields(QStringLiteral("DatePrev")).setValue(date(2000, 1, 1)); }), 3113);
    rs->CancelUpdate();

    auto again = db->OpenRecordset(due.arg(QStringLiteral("06/01/2025")));
    again->MoveLast();
    // L'ÉCLAIR 1 is now due on 1 July 2100 (1 January 2100 plus 6 months), past 1 June 2025, so
    // two rows remain; with a cut-off of 2 July 2100 all three are due.
    EXPECT_EQ(again->RecordCount(), 2);
    auto after2100 = db->OpenRecordset(due.arg(QStringLiteral("07/02/2100")));
    after2100->MoveLast();
    EXPECT_EQ(after2100->RecordCount(), 3);
}

TEST_F(RecordsetTest, TransactionsCommitAndRollBack)
{
    db->BeginTrans();
    db->Execute(QStringLiteral("DELETE FROM TVEH WHERE TVEH_CODCLI = 'C001'"));
    // C001 covers AB-100-CD and EF-200-GH, and the recordset opened inside the transaction already
    // sees only the other two.
    EXPECT_EQ(db->RecordsAffected(), 2);
    auto inside = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH"));
    inside->MoveLast();
    EXPECT_EQ(inside->RecordCount(), 2);
    db->Rollback();
    auto after = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH"));
    after->MoveLast();
    EXPECT_EQ(after->RecordCount(), 4);
    // After Rollback no transaction is open, so CommitTrans gives 3034.
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), 3034);
    db->BeginTrans();
    db->Execute(QStringLiteral("UPDATE TVEH SET TVEH_MARQUE = 'X' WHERE TVEH_IMMAT = 'GH-300-IJ'"));
    db->CommitTrans();
    auto check = db->OpenRecordset(QStringLiteral("SELECT TVEH_MARQUE FROM TVEH WHERE TVEH_IMMAT = 'GH-300-IJ'"));
    EXPECT_EQ(check->Fields(0).Value(), Variant(QStringLiteral("X")));
}
