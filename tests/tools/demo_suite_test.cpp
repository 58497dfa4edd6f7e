// The demo suite: files, tables and keys of each database, the sample data
// the program's statements are run on, and the variants tests build.
#include "demo/demo_suite.h"
#include "support/error_capture.h"
#include "support/rows.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using rt::Variant;
using testsupport::countRows;
using testsupport::errorOf;

// Each call builds a new engine object and opens the file in its workspace 0; the caller owns the
// returned database and must Close it, as every test here does except for main_, which
// TearDownTestSuite closes.
dao::DatabasePtr open(const QString& file)
{
    return dao::DBEngine().Workspaces(0).OpenDatabase(file);
}

// The due-visit statement of the reminders window for a reference date.
QString dueStatement(const QDate& reference)
{
    // The reference date is written as a #mm/dd/yyyy# literal inside the statement. Works with
    // period 0 are left out. The LEFT JOIN keeps works whose vehicle no longer exists, with Null
    // in every TVEH column. For example, a visit on 2023-01-31 with a period of 12 gives a
    // DatePrev of 2024-01-31, so it is listed for a reference of 2024-03-15.
    return "SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, TVEH_DETAIL.TVEH_DETAIL_PERIOD, TVEH_DETAIL.TVEH_DETAIL_DATVIS, "
           "TVEH.TVEH_MARQUE,TVEH.TVEH_IMMAT, TVEH.TVEH_EDIT, TVEH.TVEH_CODCLI, TVEH_DETAIL.TVEH_DETAIL_TypTrav "
           "FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT "
           "WHERE (((DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]))<#"
        + rt::Format(Variant::fromDate(reference), "mm/dd/yyyy")
        + "#)) AND [TVEH_DETAIL_PERIOD]<> 0 "
          "ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TypTrav;";
}

// The suite is built once for all the tests below, and they share info_ and main_. The tests that
// use main_ only read it. The bookmark test writes to the suite's bookmark file, so any test added
// later that reads that file sees its two rows.
class DemoSuite : public ::testing::Test {
protected:
    // The temporary folder must exist before buildSuite writes its "suite" subfolder into it. The
    // main database can only be opened after the build has written it.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // An ASSERT in a static void function only returns from the setup. If it fails, info_
        // keeps its default value and main_ stays null for every test.
        ASSERT_TRUE(dir_->isValid());
        info_ = demo::buildSuite(dir_->filePath("suite"));
        main_ = open(info_.mainFile);
    }
    // The main database is closed before the temporary folder is reset. Resetting the folder
    // removes it together with the files of the suite.
    static void TearDownTestSuite()
    {
        // main_ is null when the setup stopped before opening it.
        if (main_)
            main_->Close();
        main_.reset();
        dir_.reset();
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static demo::SuiteInfo info_;
    static dao::DatabasePtr main_;
};

std::unique_ptr<QTemporaryDir> DemoSuite::dir_;
demo::SuiteInfo DemoSuite::info_;
dao::DatabasePtr DemoSuite::main_;

TEST_F(DemoSuite, LaysOutTheInstallationFolder)
{
    const QDir root(info_.folder);
    EXPECT_TRUE(QFileInfo(root.filePath("TOLVARK")).isDir());
    for (const char* name : {"dbpath.mdb", "kestramo.ini", "EvolutionV95.MDB", "SIGNETS.MDB",
                             "DONNEES/KESTRAMO.MDB", "STOCK/WIMBRELO.MDB"})
        EXPECT_TRUE(QFileInfo(root.filePath(name)).isFile()) << name;
    EXPECT_EQ(info_.moduleFolder, root.filePath("TOLVARK"));
    // holdsSuite is true for a built folder, and the same check makes a second build into that
    // folder fail (see RefusesAFolderThatHoldsAnInstallation).
    EXPECT_TRUE(demo::holdsSuite(info_.folder));
}

TEST_F(DemoSuite, PathsDatabaseNamesTheStockFolderAndTheMainDatabase)
{
    auto db = open(info_.pathsFile);
    auto rs = db->OpenRecordset("TPATH", dao::dbOpenTable);
    // Seek needs an index, so the index is set first. TPATH is keyed on its entry number: entry 2
    // holds the data folder and the main file name, and entry 1 holds the stock folder.
    rs->setIndex("PrimaryKey");

    rs->Seek("=", 2);
    ASSERT_FALSE(rs->NoMatch());
    const QString dataPath = rs->Fields("TPATH_PATH").Value().text();
    // The stored folder ends with '/', so a file name can be appended to it directly, as the next
    // checks do.
    EXPECT_TRUE(dataPath.endsWith('/'));
    EXPECT_EQ(dataPath, info_.dataFolder);
    EXPECT_EQ(rs->Fields("TPATH_NOMMDB").Value().text(), "KESTRAMO.MDB");
    EXPECT_TRUE(QFileInfo(dataPath + rs->Fields("TPATH_NOMMDB").Value().text()).isFile());

    rs->Seek("=", 1);
    ASSERT_FALSE(rs->NoMatch());
    const QString stockPath = rs->Fields("TPATH_PATH").Value().text();
    EXPECT_EQ(stockPath, info_.stockFolder);
    EXPECT_TRUE(QFileInfo(stockPath + "WIMBRELO.MDB").isFile());
    rs->Close();
    db->Close();
}

TEST_F(DemoSuite, SettingsFileHasTheTwelveKeysOnCrLfLines)
{
    QFile f(info_.settingsFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The last line must also end with CR LF. Otherwise the split below would keep an unterminated
    // last line.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Comparing the count of LF with the count of CR LF rules out any bare LF.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
    QList<QByteArray> lines = bytes.split('\n');
    // Splitting on LF leaves an empty element after the final LF, and it is dropped here.
    lines.removeLast();
    QSet<QString> keys;
    for (const QByteArray& line : lines) {
        // chopped(1) removes the CR that the split on LF leaves at the end of each line.
        const QString text = QString::fromLatin1(line).chopped(1).trimmed();
        EXPECT_FALSE(text.isEmpty()) << "an empty line would end the reading";
        // The key is the text before the first '=', upper-cased so that it matches whatever its
        // letter case.
        if (text.contains('='))
            keys.insert(text.section('=', 0, 0).trimmed().toUpper());
    }
    for (const char* key : {"MIRE", "MIREAPRO", "MIRECOM", "MIRESTOC", "MIREPLAN", "MIREPRIX",
                            "MIRETMPS", "MIREVEH", "MIRECAR", "DEVCAL", "SITE", "CALENDRIER"})
        EXPECT_TRUE(keys.contains(key)) << key;
    // This is checked on the raw bytes, so the key, its value and both line ends must appear
    // exactly as written.
    EXPECT_TRUE(bytes.contains("\r\nCALENDRIER=0\r\n"));
}

TEST_F(DemoSuite, ParametersGiveTheVersionAndSomeUserFieldLabels)
{
    auto rs = main_->OpenRecordset("TPAR", dao::dbOpenTable);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("TPAR_Ver").Value().text(), "9.5");
    EXPECT_EQ(rs->Fields("TPAR_AFFUSER1_LIB").Value().text(), "Date MEC");
    EXPECT_EQ(rs->Fields("TPAR_AFFUSER2_LIB").Value().text(), "Kilométrage");
    EXPECT_EQ(rs->Fields("TPAR_AFFUSER4_LIB").Value().text(), "");
    EXPECT_EQ(rs->Fields("TPAR_AFFUSER15_LIB").Value().text(), "");
    // User field 15 has all four of its companion columns, not only the label column checked
    // above.
    for (const char* suffix : {"_TYP", "_LNG", "_DEC", "_TAB"})
        EXPECT_TRUE(rs->FieldsCollection().Contains(QString("TPAR_AFFUSER15") + suffix)) << suffix;
    // After the first row the recordset must be at its end, so TPAR holds a single row; countRows
    // confirms it through another path.
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof()) << "one row of parameters";
    rs->Close();
    EXPECT_EQ(countRows(main_, "TPAR"), 1);
}

TEST_F(DemoSuite, MainTablesHoldTheSampleCounts)
{
    EXPECT_EQ(countRows(main_, "TCLI"), 40);
    EXPECT_EQ(countRows(main_, "TVEH"), 120);
    EXPECT_EQ(countRows(main_, "TTYP"), 20);
    EXPECT_EQ(countRows(main_, "TVEH_DETAIL"), 300);
    EXPECT_EQ(countRows(main_, "TAFF"), 600);
    // The number of job lines is not fixed. buildSuite reports it in jobLines, and it is greater
    // than the 600 jobs.
    EXPECT_EQ(countRows(main_, "TAFF_DETAIL"), info_.jobLines);
    EXPECT_GT(info_.jobLines, 600);
    // TPAYS only needs at least four rows.
    EXPECT_GE(countRows(main_, "TPAYS"), 4);
    EXPECT_EQ(info_.clients, 40);
    EXPECT_EQ(info_.vehicles, 120);
    EXPECT_EQ(info_.works, 300);
    EXPECT_EQ(info_.jobs, 600);
}

TEST_F(DemoSuite, TableFieldsHaveTheirSizes)
{
    auto& defs = main_->TableDefsCollection();
    auto tveh = defs["TVEH"];
    EXPECT_EQ(tveh->FieldsCollection()["TVEH_IMMAT"].Size(), 20);
    EXPECT_EQ(tveh->FieldsCollection()["TVEH_Note1"].Size(), 100);
    EXPECT_EQ(tveh->FieldsCollection()["TVEH_Note2"].Size(), 100);
    EXPECT_TRUE(tveh->FieldsCollection().Contains("TVEH_USER22"));
    EXPECT_TRUE(tveh->FieldsCollection().Contains("TVEH_EDIT"));
    auto detail = defs["TVEH_DETAIL"];
    EXPECT_EQ(detail->FieldsCollection()["TVEH_DETAIL_TypTrav"].Size(), 3);
    EXPECT_EQ(detail->FieldsCollection()["TVEH_DETAIL_DatVis"].Type(), dao::dbDate);
}

TEST_F(DemoSuite, RegistrationsWithAQuoteOrBlanksAreFoundByKeyAndByCriterion)
{
    auto rs = main_->OpenRecordset("TVEH", dao::dbOpenTable);
    rs->setIndex("PrimaryKey");
    // Each awkward registration must be found by an exact Seek on the primary key.
    for (const QString& immat : {demo::sample::QuoteImmat, demo::sample::BlankImmat}) {
        rs->Seek("=", immat);
        ASSERT_FALSE(rs->NoMatch()) << immat.toStdString();
        EXPECT_EQ(rs->Fields("TVEH_IMMAT").Value().text(), immat);
    }
    rs->Close();

    auto works = main_->OpenRecordset("SELECT * FROM TVEH_DETAIL ORDER BY TVEH_DETAIL_TypTrav", dao::dbOpenDynaset);
    // The criterion is built with rt::SqlText. The search only succeeds if that literal equals the
    // stored value, quote included.
    works->FindFirst("TVEH_DETAIL_Immat = " + rt::SqlText(demo::sample::QuoteImmat));
    ASSERT_FALSE(works->NoMatch());
    EXPECT_EQ(works->Fields("TVEH_DETAIL_Immat").Value().text(), demo::sample::QuoteImmat);
    works->Close();
}

TEST_F(DemoSuite, SampleRowsReferToEachOther)
{
    QSet<QString> types, clients, vehicles, sites;
    // The codes are gathered first: work types and clients from the main database, and sites from
    // the stock database. The checks below test membership in these sets.
    for (auto rs = main_->OpenRecordset("TTYP", dao::dbOpenTable); !rs->Eof(); rs->MoveNext())
        types.insert(rs->Fields("TTYP_CODE").Value().text());
    for (auto rs = main_->OpenRecordset("TCLI", dao::dbOpenTable); !rs->Eof(); rs->MoveNext())
        clients.insert(rs->Fields("TCLI_CODE").Value().text());
    auto stock = open(info_.stockFile);
    for (auto rs = stock->OpenRecordset("TSITE", dao::dbOpenTable); !rs->Eof(); rs->MoveNext())
        sites.insert(rs->Fields("TSITE_CODE").Value().text());
    stock->Close();

    int unknownClients = 0;
    for (auto rs = main_->OpenRecordset("TVEH", dao::dbOpenTable); !rs->Eof(); rs->MoveNext()) {
        vehicles.insert(rs->Fields("TVEH_IMMAT").Value().text());
        if (!clients.contains(rs->Fields("TVEH_CODCLI").Value().text())) {
            ++unknownClients;
            // Exactly one vehicle points to a client that does not exist, and it must be
            // UnknownClientImmat.
            EXPECT_EQ(rs->Fields("TVEH_IMMAT").Value().text(), demo::sample::UnknownClientImmat);
        }
    }
    EXPECT_EQ(unknownClients, 1);

    int orphans = 0;
    for (auto rs = main_->OpenRecordset("TVEH_DETAIL", dao::dbOpenTable); !rs->Eof(); rs->MoveNext()) {
        // Every work must use a type that exists in TTYP, even when its vehicle is missing.
        EXPECT_TRUE(types.contains(rs->Fields("TVEH_DETAIL_TypTrav").Value().text()));
        if (!vehicles.contains(rs->Fields("TVEH_DETAIL_Immat").Value().text()))
            ++orphans;
    }
    EXPECT_EQ(orphans, 2) << "the works of one deleted vehicle";

    int blankSites = 0, jobsNamingAVehicle = 0;
    for (auto rs = main_->OpenRecordset("TAFF", dao::dbOpenTable); !rs->Eof(); rs->MoveNext()) {
        const QString site = rs->Fields("TAFF_Site").Value().text();
        // A blank site is allowed. Any other site must exist in the stock database's TSITE,
        // inactive sites included.
        if (site.isEmpty())
            ++blankSites;
        else
            EXPECT_TRUE(sites.contains(site)) << site.toStdString();
        if (!rs->Fields("TAFF_Immatr").Value().text().isEmpty())
            ++jobsNamingAVehicle;
    }
    EXPECT_GT(blankSites, 0);
    // Counting only TAFF_Immatr, more than 300 of the 600 jobs name a vehicle, but not all of them
    // do.
    EXPECT_GT(jobsNamingAVehicle, 300);
    EXPECT_LT(jobsNamingAVehicle, 600) << "some jobs name their vehicles on the lines only";
}

TEST_F(DemoSuite, DueVisitStatementListsTheWorksDueToday)
{
    // Works due before today, counted here from the rows themselves.
    const QDate today = info_.reference;
    long expected = 0, periodZero = 0, withoutVisit = 0, abandoned = 0;
    for (auto rs = main_->OpenRecordset("TVEH_DETAIL", dao::dbOpenTable); !rs->Eof(); rs->MoveNext()) {
        const int period = rs->Fields("TVEH_DETAIL_Period").Value().toInt();
        const Variant datvis = rs->Fields("TVEH_DETAIL_DatVis").Value();
        // The period is tested before the visit date, so a row with period 0 and no visit counts
        // only in periodZero. This split is what the final check relies on.
        if (period == 0) {
            ++periodZero;
            continue;
        }
        // A Null visit date cannot be moved by DateAdd. The statement leaves such rows out as
        // well, because the comparison with Null never holds.
        if (datvis.isNull()) {
            ++withoutVisit;
            continue;
        }
        // The abandoned work is counted here but still goes through the date test below, which it
        // does not pass for today.
        if (datvis.toDate() == demo::AbandonDate)
            ++abandoned;
        if (rt::DateAdd("m", period, datvis).toDate() < today)
            ++expected;
    }
    EXPECT_GT(periodZero, 0);
    EXPECT_EQ(withoutVisit, 2);
    EXPECT_EQ(abandoned, 1);
    // The builder's own count, dueWorks, must agree with this count taken from the rows
    // themselves.
    EXPECT_EQ(expected, info_.dueWorks);
    EXPECT_GT(expected, 100) << "a good number of works are due";
    EXPECT_LT(expected, 290);

    auto rs = main_->OpenRecordset(dueStatement(today), dao::dbOpenDynaset);
    long rows = 0, withoutVehicle = 0;
    bool quoted = false;
    QSet<QString> clients;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++rows;
        // Each listed row must meet the statement's WHERE clause: a non-zero period and a DatePrev
        // before the reference date.
        EXPECT_NE(rs->Fields("TVEH_DETAIL_PERIOD").Value().toInt(), 0);
        EXPECT_LT(rs->Fields("DatePrev").Value().toDate(), today);
        const Variant immat = rs->Fields("TVEH_IMMAT").Value();
        // TVEH_IMMAT is Null when the LEFT JOIN found no vehicle. These are the two works of the
        // deleted vehicle, and they are still listed.
        if (immat.isNull())
            ++withoutVehicle;
        else
            quoted = quoted || immat.text() == demo::sample::QuoteImmat;
        clients.insert(rs->Fields("TVEH_CODCLI").Value().text());
    }
    rs->Close();
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(withoutVehicle, 2);
    EXPECT_TRUE(quoted);
    EXPECT_GT(clients.size(), 20) << "letters for many clients";
    // The vehicle whose client does not exist is still listed, because the statement joins on the
    // vehicle only and never on TCLI.
    EXPECT_TRUE(clients.contains(demo::sample::UnknownClientCode));

    // After 2100 plus its period the abandoned work comes due as well.
    EXPECT_EQ(countRows(main_, dueStatement(QDate(2101, 6, 1))), 300 - periodZero - withoutVisit);
}

TEST_F(DemoSuite, JobSitePairsGiveSeveralSitesToSomeVehicles)
{
    // Trim([x] & '') turns Null into '', so the HAVING clause drops Null and blank values alike.
    // Grouping yields each distinct vehicle and site pair once.
    const QString pairs =
        "SELECT Trim([TAFF_Immatr] & '') AS IMMAT, Trim([TAFF_Site] & '') AS SITE "
        "From TAFF "
        "GROUP BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '') "
        "Having (((Trim([TAFF_Immatr] & '')) <> '') And ((Trim([TAFF_Site] & '')) <> '')) "
        "ORDER BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '');";
    auto rs = main_->OpenRecordset(pairs, dao::dbOpenDynaset);
    QHash<QString, int> sitesPerVehicle;
    for (; !rs->Eof(); rs->MoveNext())
        ++sitesPerVehicle[rs->Fields("IMMAT").Value().text()];
    rs->Close();
    EXPECT_GT(sitesPerVehicle.size(), 60);
    EXPECT_LT(sitesPerVehicle.size(), 120) << "some vehicles have no job site";
    int several = 0;
    for (int n : sitesPerVehicle)
        several += n > 1;
    EXPECT_GT(several, 5);
}

TEST_F(DemoSuite, HistoryStatementFindsTheJobsOfAVehicle)
{
    // The same literal is used for both conditions. The LEFT JOIN lets a job match either through
    // one of its lines or through its own vehicle. A job with several matching lines appears once
    // for each of them.
    const QString immat = rt::SqlText(demo::sample::QuoteImmat);
    const QString history =
        "SELECT IIf([TAFF_DETAIL_DatSortieEff] Is Not Null,[TAFF_DETAIL_DatSortieEff],[TAFF_DatLivrPrev]) AS DateVisite,"
        " TAFF.TAFF_Numaff, TAFF.TAFF_CodCli, TAFF.TAFF_CM, TAFF.TAFF_LibOpe, TAFF.TAFF_DetailOpe"
        " FROM TAFF LEFT JOIN TAFF_DETAIL ON TAFF.TAFF_Numaff = TAFF_DETAIL.TAFF_DETAIL_Numaff"
        " WHERE (TAFF_DETAIL.TAFF_DETAIL_Ident = " + immat + " OR TAFF.TAFF_Immatr = " + immat + ")"
        " ORDER BY IIf([TAFF_DETAIL_DatSortieEff] Is Not Null,[TAFF_DETAIL_DatSortieEff],[TAFF_DatSortieEff]) DESC;";
    auto rs = main_->OpenRecordset(history, dao::dbOpenDynaset);
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++rows;
        EXPECT_FALSE(rs->Fields("TAFF_LibOpe").Value().text().isEmpty());
    }
    rs->Close();
    EXPECT_GE(rows, 3);
}

TEST_F(DemoSuite, StockDatabaseHasOneInactiveSite)
{
    auto db = open(info_.stockFile);
    auto rs = db->OpenRecordset("TSITE", dao::dbOpenTable);
    rs->setIndex("PrimaryKey");
    rs->Seek("=", demo::sample::InactiveSite);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->Fields("TSITE_Inactif").Value().toBool());
    rs->Close();
    EXPECT_EQ(countRows(db, "TSITE"), 6);
    // Six sites in all and five active ones leaves exactly the one inactive site checked above.
    EXPECT_EQ(countRows(db, "select * from TSITE where TSITE_Inactif = false order by TSITE_CODE"), 5);
    db->Close();
}

TEST_F(DemoSuite, ReleaseNotesOfThisModuleNewestFirst)
{
    auto db = open(info_.releaseNotesFile);
    auto rs = db->OpenRecordset(
        "SELECT TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION, TEVOLUTION.DATE, TEVOLUTION.DETAIL From TEVOLUTION "
        "WHERE TEVOLUTION.NUMAPPLI = 10 ORDER BY TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION DESC;",
        dao::dbOpenDynaset);
    ASSERT_FALSE(rs->Eof());
    // With REVISION DESC, the first row is the newest revision of module 10.
    EXPECT_EQ(rs->Fields("Revision").Value().toInt(), 5);
    EXPECT_TRUE(rs->Fields("Date").Value().isDate());
    // last starts at 99, above any revision met here, so the first comparison always passes. After
    // that each revision must not exceed the one before it.
    int rows = 0, last = 99;
    for (; !rs->Eof(); rs->MoveNext(), ++rows) {
        EXPECT_LE(rs->Fields("Revision").Value().toInt(), last);
        last = rs->Fields("Revision").Value().toInt();
    }
    EXPECT_GT(rows, 6);
    rs->Close();

    // The module number used in the filter above must be named in TNUMAPPLI.
    auto modules = db->OpenRecordset("SELECT * From TNUMAPPLI ORDER BY NUMAPPLI;", dao::dbOpenDynaset);
    modules->FindFirst("NUMAPPLI = 10");
    ASSERT_FALSE(modules->NoMatch());
    EXPECT_EQ(modules->Fields("MODULE").Value().text(), "Suivi des véhicules");
    modules->Close();
    db->Close();
}

TEST_F(DemoSuite, BookmarkRegisterIsEmptyAndKeyedOnItsThreeFields)
{
    auto db = open(info_.bookmarkFile);
    // The file is empty as built. This test then writes two rows into the shared suite.
    EXPECT_EQ(countRows(db, "TSIGNETS"), 0);
    auto rs = db->OpenRecordset("TSIGNETS", dao::dbOpenTable);
    auto add = [&](int appli) {
        rs->AddNew();
        rs->Fields("SIGNETS_Appli").setValue(int16_t(appli));
        rs->Fields("SIGNETS_nomdot").setValue("FRELANCES");
        rs->Fields("SIGNETS_nomsignet").setValue("CODCLI");
        rs->Update();
    };
    // These two rows differ only in SIGNETS_Appli, and both are accepted, so that field is part of
    // the key.
    add(0);
    add(10);
    // errorOf catches the error raised by Update. A third row that repeats all three fields must
    // fail with 3022.
    EXPECT_EQ(errorOf([&] { add(10); }), 3022) << "a duplicate row was accepted";
    // This drops the row still pending from the failed AddNew.
    rs->CancelUpdate();
    rs->Close();
    EXPECT_EQ(countRows(db, "TSIGNETS"), 2);
    db->Close();
}

TEST(DemoSuiteBuild, RefusesAFolderThatHoldsAnInstallation)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("suite");
    // A folder that holds only kestramo.ini already counts as an installation.
    QDir().mkpath(folder);
    QFile ini(QDir(folder).filePath("kestramo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("CALENDRIER=1\r\n");
    ini.close();
    EXPECT_TRUE(demo::holdsSuite(folder));
    EXPECT_EQ(errorOf([&] { demo::buildSuite(folder); }), 3204);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("CALENDRIER=1\r\n")) << "nothing is overwritten";
    // The refusal comes before any database is written, so not even the paths file exists
    // afterwards.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("dbpath.mdb")));
}

TEST(DemoSuiteBuild, SameReferenceGivesTheSameData)
{
    QTemporaryDir dir;
    demo::SuiteOptions options;
    // Both builds get the same fixed reference date. A reference taken from the clock could differ
    // between them.
    options.reference = QDate(2024, 3, 15);
    const auto a = demo::buildSuite(dir.filePath("a"), options);
    const auto b = demo::buildSuite(dir.filePath("b"), options);
    EXPECT_EQ(a.dueWorks, b.dueWorks);
    EXPECT_EQ(a.jobLines, b.jobLines);
    // The lists are compared in the order that the table recordset returns the rows, so the two
    // files must match in row order as well as in content.
    auto rows = [](const QString& file) {
        auto db = open(file);
        QStringList out;
        for (auto rs = db->OpenRecordset("TVEH_DETAIL", dao::dbOpenTable); !rs->Eof(); rs->MoveNext())
            out << rs->Fields("TVEH_DETAIL_Immat").Value().text() + '|' + rs->Fields("TVEH_DETAIL_TypTrav").Value().text()
                    + '|' + rs->Fields("TVEH_DETAIL_Period").Value().text() + '|' + rs->Fields("TVEH_DETAIL_DatVis").Value().text();
        db->Close();
        return out;
    };
    EXPECT_EQ(rows(a.mainFile), rows(b.mainFile));
}

TEST(DemoSuiteBuild, FactorMultipliesTheSampleData)
{
    QTemporaryDir dir;
    // This overload multiplies the sample data by the integer factor. Clients, vehicles, works and
    // jobs all double.
    const auto info = demo::buildSuite(dir.filePath("suite"), 2);
    auto db = open(info.mainFile);
    EXPECT_EQ(countRows(db, "TCLI"), 80);
    EXPECT_EQ(countRows(db, "TVEH"), 240);
    EXPECT_EQ(countRows(db, "TVEH_DETAIL"), 600);
    EXPECT_EQ(countRows(db, "TAFF"), 1200);
    EXPECT_EQ(countRows(db, "TTYP"), 20) << "the types of works are not multiplied";
    // The job lines still vary, so they are checked against the jobLines that the build reported.
    EXPECT_EQ(countRows(db, "TAFF_DETAIL"), info.jobLines);
    db->Close();
}

// Variants of the databases that tests of the program build.
class DemoVariants : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, which is removed when the test ends.
    QTemporaryDir dir;
    QString file(const QString& name) { return dir.filePath(name); }
};

TEST_F(DemoVariants, MainDatabaseWithoutNoteFields)
{
    struct Case {
        bool note1, note2;
    };
    int n = 0;
    for (Case c : {Case {false, false}, Case {true, false}, Case {false, true}}) {
        demo::MainOptions options;
        options.note1 = c.note1;
        options.note2 = c.note2;
        // n gives each case its own file: main0.mdb, main1.mdb, main2.mdb.
        auto db = demo::createMainDatabase(file(QString("main%1.mdb").arg(n++)), options);
        auto& fields = db->TableDefsCollection()["TVEH"]->FieldsCollection();
        EXPECT_EQ(fields.Contains("TVEH_Note1"), c.note1);
        EXPECT_EQ(fields.Contains("TVEH_Note2"), c.note2);
        // User fields are created whichever note fields are left out.
        EXPECT_TRUE(fields.Contains("TVEH_USER1"));
        db->Close();
    }
}

TEST_F(DemoVariants, ParametersRowAndVersion)
{
    demo::MainOptions none;
    // With parRow off, TPAR is created without its row.
    none.parRow = false;
    auto a = demo::createMainDatabase(file("a.mdb"), none);
    EXPECT_EQ(countRows(a, "TPAR"), 0);
    a->Close();

    // Null and "9.50" are included to check that the version is stored exactly as given. "9.50"
    // must not become "9.5", and Null must stay Null.
    for (const Variant& version : {Variant::Null(), Variant("9.4"), Variant("9.50")}) {
        demo::MainOptions options;
        options.version = version;
        demo::UserFieldDef colour;
        colour.label = "Couleur";
        // userFields is matched to user fields 1, 2, 3 by position. Only the third entry carries a
        // label, so field 1's label stays empty.
        options.userFields = {demo::UserFieldDef {}, demo::UserFieldDef {}, colour};
        const QString name = file(QString("v%1.mdb").arg(version.isNull() ? "null" : version.text()));
        auto db = demo::createMainDatabase(name, options);
        auto rs = db->OpenRecordset("TPAR", dao::dbOpenTable);
        ASSERT_FALSE(rs->Eof());
        EXPECT_TRUE(rs->Fields("TPAR_Ver").Value() == version);
        EXPECT_EQ(rs->Fields("TPAR_AFFUSER3_LIB").Value().text(), "Couleur");
        EXPECT_EQ(rs->Fields("TPAR_AFFUSER1_LIB").Value().text(), "");
        rs->Close();
        // createMainDatabase writes no sample vehicles.
        EXPECT_EQ(countRows(db, "TVEH"), 0);
        db->Close();
    }
}

TEST_F(DemoVariants, PathsDatabaseWithoutAnEntry)
{
    for (int missing : {1, 2}) {
        demo::PathsOptions options;
        // Each flag is cleared only for the entry under test, so the other entry is still written.
        options.entry1 = missing != 1;
        options.entry2 = missing != 2;
        auto db = demo::createPathsDatabase(file(QString("dbpath%1.mdb").arg(missing)), "/s/STOCK/", "/s/DONNEES/", "KESTRAMO.MDB", options);
        auto rs = db->OpenRecordset("TPATH", dao::dbOpenTable);
        rs->setIndex("PrimaryKey");
        for (int entry : {1, 2}) {
            rs->Seek("=", entry);
            // Only the entry left out is missing; the other must still be found.
            EXPECT_EQ(rs->NoMatch(), entry == missing) << entry;
        }
        rs->Close();
        db->Close();
    }
}

TEST_F(DemoVariants, WorksTableWithoutKeyTakesTwoRowsOfTheSameWork)
{
    demo::MainOptions options;
    // Without the key, two rows that repeat every field are both accepted, whereas the suite's
    // keyed tables refuse duplicates.
    options.detailKey = false;
    auto db = demo::createMainDatabase(file("main.mdb"), options);
    auto rs = db->OpenRecordset("TVEH_DETAIL", dao::dbOpenTable);
    for (int i = 0; i < 2; ++i) {
        rs->AddNew();
        rs->Fields("TVEH_DETAIL_Immat").setValue("AB-123-CD");
        rs->Fields("TVEH_DETAIL_TypTrav").setValue("VID");
        rs->Fields("TVEH_DETAIL_Period").setValue(int16_t(12));
        rs->Fields("TVEH_DETAIL_DatVis").setValue(Variant::fromDate(QDate(2023, 1, 31)));
        rs->Update();
    }
    rs->Close();
    EXPECT_EQ(countRows(db, "TVEH_DETAIL"), 2);
    db->Close();
}

TEST_F(DemoVariants, CreatingOverAnExistingFileIsRefused)
{
    auto db = demo::createStockDatabase(file("WIMBRELO.MDB"));
    db->Close();
    // Creating over an existing file fails with the same number that buildSuite gives for an
    // occupied folder.
    EXPECT_EQ(errorOf([&] { demo::createStockDatabase(file("WIMBRELO.MDB")); }), 3204);
}

} // namespace
