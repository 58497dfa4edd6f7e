// The statements and find criteria of the vehicle and reminders windows, run
// word for word through the database layer on a demo installation, each
// checked against what the raw tables say the rows must be.
#include "dao_test_util.h"
#include "due_statement.h"

#include "demo/demo_suite.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/strings.h"
#include "support/rows.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace dao;
using rt::Variant;

namespace {

// Turns a value into an SQL string literal by doubling each single quote and wrapping the result
// in quotes, so L'ÉCLAIR 1 becomes 'L''ÉCLAIR 1'. The statements and the FindFirst criteria below
// use it, which lets registrations with a quote be matched rather than end the literal early.
QString quoted(const QString& s)
{
    QString d = s;
    d.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + d + QLatin1Char('\'');
}

// Maps a Null field to an empty QString, so expectations built from raw rows treat Null and empty
// text alike.
QString text(const Variant& v) { return v.isNull() ? QString() : v.text(); }

// The fixture builds one demo installation for the whole suite and opens its main database again
// for each test. Tests that add or change rows remove or rewrite them before they end, because
// later tests read the same files.
class LaterStatements : public ::testing::Test {
protected:
    // Owns the temporary folder that holds the demo files. TearDownTestSuite resets it, which
    // removes the folder once every test of the suite has run.
    static inline std::unique_ptr<QTemporaryDir> dir;
    // Holds what buildSuite reports: the database paths, the reference date and the demo counts
    // that tests compare against.
    static inline demo::SuiteInfo info;

    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Builds the demo under a "suite" subfolder. Every test then opens info.mainFile,
        // info.stockFile or info.releaseNotesFile from there.
        info = demo::buildSuite(dir->filePath(QStringLiteral("suite")));
    }
    static void TearDownTestSuite() { dir.reset(); }

    DatabasePtr main;
    // Each test gets its own handle on the main database, so a recordset left open by one test
    // does not carry over to the next.
    void SetUp() override { main = DBEngine().Workspaces(0).OpenDatabase(info.mainFile); }
    void TearDown() override
    {
        // Skips the close when the open produced no database.
        if (main)
            main->Close();
    }

    // Uses the shared builder, so these tests run the same due statement that the other test files
    // check.
    QString dueStatement(const QDate& reference) const { return daotest::dueStatement(reference); }

    // Concatenating '' before Trim turns a Null into an empty string. The Having clause can then
    // drop Null and blank values with one <> '' test, and grouping on the trimmed values merges
    // padded and unpadded copies of the same pair.
    static QString sitesStatement()
    {
        return QStringLiteral("SELECT Trim([TAFF_Immatr] & '') AS IMMAT, Trim([TAFF_Site] & '') AS SITE ")
            + QStringLiteral("From TAFF ")
            + QStringLiteral("GROUP BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '') ")
            + QStringLiteral("Having (((Trim([TAFF_Immatr] & '')) <> '') And ((Trim([TAFF_Site] & '')) <> '')) ")
            + QStringLiteral("ORDER BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '');");
    }

    // The history's date expressions and its statement for a registration.
    static inline const QString ShownDate =
        QStringLiteral("IIf([TAFF_DETAIL_DatSortieEff] Is Not Null,[TAFF_DETAIL_DatSortieEff],[TAFF_DatLivrPrev])");
    // Differs from ShownDate only in its fallback: a line without an exit date is shown on the
    // job's planned date but sorted on the job's exit date. For example, planned 01/06 and exit
    // 09/06 give DateVisite 01/06 and a sort position of 09/06.
    static inline const QString SortDate =
        QStringLiteral("IIf([TAFF_DETAIL_DatSortieEff] Is Not Null,[TAFF_DETAIL_DatSortieEff],[TAFF_DatSortieEff])");
    // Matches a row when either the line's ident or the job's registration equals the value. A job
    // of this vehicle therefore brings in all of its lines, and a line naming this vehicle brings
    // in another vehicle's job.
    static QString historyCondition(const QString& immat)
    {
        return QStringLiteral("((TAFF_DETAIL.TAFF_DETAIL_Ident=") + quoted(immat) + QStringLiteral(") OR (TAFF.TAFF_Immatr=")
            + quoted(immat) + QStringLiteral("))");
    }
    // The LEFT JOIN keeps a job that has no lines as one row with Null line fields, so both date
    // expressions fall back to the job's own dates for it.
    static QString historyBase()
    {
        return QStringLiteral("SELECT ") + ShownDate
            + QStringLiteral(" AS DateVisite, TAFF.TAFF_Numaff, TAFF.TAFF_CodCli, TAFF.TAFF_CM, TAFF.TAFF_LibOpe, TAFF.TAFF_DetailOpe ")
            + QStringLiteral("FROM TAFF LEFT JOIN TAFF_DETAIL ON TAFF.TAFF_Numaff = TAFF_DETAIL.TAFF_DETAIL_Numaff");
    }
    // Sorts newest first on SortDate, which the statement does not return as a column.
    static QString historyStatement(const QString& immat)
    {
        return historyBase() + QStringLiteral(" WHERE ") + historyCondition(immat) + QStringLiteral(" ORDER BY ") + SortDate
            + QStringLiteral(" DESC;");
    }

    // shown is what the statement returns as DateVisite. sort is the date the rows are ordered on,
    // used only to check that order.
    struct HistoryRow {
        long numaff;
        QDate shown, sort;
    };
    // What the history must hold, worked out from the raw tables.
    std::vector<HistoryRow> expectedHistory(const QString& immat)
    {
        // Keyed by job number; Null dates are stored as invalid QDates.
        std::map<long, std::tuple<QString, QDate, QDate>> jobs; // immatr, planned, exit
        for (auto rs = main->OpenRecordset(QStringLiteral("SELECT * FROM TAFF")); !rs->Eof(); rs->MoveNext())
            jobs[rs->Fields(QStringLiteral("TAFF_Numaff")).Value().toLong()] = {
                text(rs->Fields(QStringLiteral("TAFF_Immatr")).Value()),
                rs->Fields(QStringLiteral("TAFF_DatLivrPrev")).Value().isNull() ? QDate() : rs->Fields(QStringLiteral("TAFF_DatLivrPrev")).Value().toDate(),
                rs->Fields(QStringLiteral("TAFF_DatSortieEff")).Value().isNull() ? QDate() : rs->Fields(QStringLiteral("TAFF_DatSortieEff")).Value().toDate()};
        // Lines are grouped under their job number, and each line yields one history row when it
        // matches.
        std::map<long, std::vector<std::pair<QString, QDate>>> lines;
        for (auto rs = main->OpenRecordset(QStringLiteral("SELECT * FROM TAFF_DETAIL")); !rs->Eof(); rs->MoveNext()) {
            const Variant d = rs->Fields(QStringLiteral("TAFF_DETAIL_DatSortieEff")).Value();
            lines[rs->Fields(QStringLiteral("TAFF_DETAIL_Numaff")).Value().toLong()].push_back(
                {text(rs->Fields(QStringLiteral("TAFF_DETAIL_Ident")).Value()), d.isNull() ? QDate() : d.toDate()});
        }
        std::vector<HistoryRow> out;
        for (const auto& [num, job] : jobs) {
            const auto& [immatr, planned, exit] = job;
            auto it = lines.find(num);
            // A job without lines mirrors the LEFT JOIN's single Null row: only the job's
            // registration can match it. The comparison ignores case, as the statement's equality
            // is expected to.
            if (it == lines.end()) {
                if (immatr.compare(immat, Qt::CaseInsensitive) == 0)
                    out.push_back({num, planned, exit});
                continue;
            }
            // Each line is kept when its ident or its job's registration matches. Its dates come
            // from the line's exit date when set; otherwise they fall back to the job's planned
            // date (shown) and exit date (sort), as ShownDate and SortDate do.
            for (const auto& [ident, lineExit] : it->second)
                if (ident.compare(immat, Qt::CaseInsensitive) == 0 || immatr.compare(immat, Qt::CaseInsensitive) == 0)
                    out.push_back({num, lineExit.isValid() ? lineExit : planned, lineExit.isValid() ? lineExit : exit});
        }
        return out;
    }
};

// Works out the due set from the raw TVEH_DETAIL and TVEH rows, then runs the due statement for
// two reference dates. It checks that the contents, the vehicle fields and the grouping order all
// agree.
TEST_F(LaterStatements, DueVisitsAreTheWorksWhoseNextVisitFallsBeforeTheReferenceDate)
{
    // The raw works and vehicles.
    struct Work {
        QString immat, typtrav;
        int period;
        QDate datvis;
    };
    // Null visit dates are stored as invalid QDates, so the due rule below can skip them.
    std::vector<Work> works;
    for (auto rs = main->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL")); !rs->Eof(); rs->MoveNext()) {
        const Variant d = rs->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).Value();
        works.push_back({text(rs->Fields(QStringLiteral("TVEH_DETAIL_Immat")).Value()), text(rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value()),
                         rs->Fields(QStringLiteral("TVEH_DETAIL_PERIOD")).Value().toLong(), d.isNull() ? QDate() : d.toDate()});
    }
    // Upper-cased keys let the statement's rows be joined to their vehicle without regard to case.
    std::map<QString, std::pair<QString, QString>> vehicles; // upper-cased registration: make, client
    for (auto rs = main->OpenRecordset(QStringLiteral("SELECT * FROM TVEH")); !rs->Eof(); rs->MoveNext())
        vehicles[text(rs->Fields(QStringLiteral("TVEH_IMMAT")).Value()).toUpper()] = {
            text(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value()), text(rs->Fields(QStringLiteral("TVEH_CODCLI")).Value())};

    // Runs at the reference date and again a year earlier, so the rule is checked against two
    // different cut-offs.
    for (const QDate& reference : {info.reference, info.reference.addDays(-365)}) {
        SCOPED_TRACE(reference.toString(Qt::ISODate).toStdString());
        QSet<QString> expected;
        // A work is due when its period is nonzero, its visit is known and the visit plus the
        // period falls strictly before the reference. For example, visit 31/01/2024 with period 1
        // gives 29/02/2024, which is due for a reference of 01/03/2024 but not for 29/02/2024.
        for (const Work& w : works)
            if (w.period != 0 && w.datvis.isValid() && w.datvis.addMonths(w.period) < reference)
                expected << w.immat.toUpper() + QLatin1Char('|') + w.typtrav.toUpper();
        // An empty expectation would let an empty result pass, so at least one due work is
        // required.
        ASSERT_FALSE(expected.isEmpty());

        auto rs = main->OpenRecordset(dueStatement(reference));
        QSet<QString> got;
        QStringList order;
        bool orphanSeen = false;
        for (; !rs->Eof(); rs->MoveNext()) {
            const Variant prev = rs->Fields(QStringLiteral("DatePrev")).Value();
            const Variant datvis = rs->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).Value();
            const int period = rs->Fields(QStringLiteral("TVEH_DETAIL_PERIOD")).Value().toLong();
            const Variant immat = rs->Fields(QStringLiteral("TVEH_IMMAT")).Value();
            const QString typtrav = text(rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value());
            // The due date is a date: the last visit plus the period in months.
            ASSERT_TRUE(prev.isDate()) << text(immat).toStdString();
            // The months the statement adds must land on the same day as QDate::addMonths,
            // including when the month is shorter.
            EXPECT_EQ(prev.toDate(), datvis.toDate().addMonths(period));
            EXPECT_LT(prev.toDate(), reference);
            EXPECT_NE(period, 0);
            // A work whose vehicle is gone comes with an empty vehicle.
            QString key;
            // A Null TVEH_IMMAT means no vehicle row joined the work. The key then uses the demo's
            // orphan registration, since the row itself carries no registration.
            if (immat.isNull()) {
                orphanSeen = true;
                EXPECT_TRUE(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value().isNull());
                EXPECT_TRUE(rs->Fields(QStringLiteral("TVEH_CODCLI")).Value().isNull());
                key = demo::sample::OrphanImmat.toUpper();
            } else {
                key = immat.text().toUpper();
                ASSERT_TRUE(vehicles.count(key));
                EXPECT_EQ(text(rs->Fields(QStringLiteral("TVEH_MARQUE")).Value()), vehicles[key].first);
                EXPECT_EQ(text(rs->Fields(QStringLiteral("TVEH_CODCLI")).Value()), vehicles[key].second);
            }
            // Each work must come out once; a duplicate row from the join fails here.
            EXPECT_FALSE(got.contains(key + QLatin1Char('|') + typtrav.toUpper()));
            got << key + QLatin1Char('|') + typtrav.toUpper();
            // The client, registration and type are joined with QChar(1) so that the order check
            // can split them back apart.
            order << text(rs->Fields(QStringLiteral("TVEH_CODCLI")).Value()) + QChar(1) + text(immat) + QChar(1) + typtrav;
        }
        EXPECT_EQ(got, expected);
        if (reference == info.reference) {
            EXPECT_EQ(got.size(), info.dueWorks);
            EXPECT_TRUE(orphanSeen);
            // The abandoned work is not due.
            EXPECT_FALSE(got.contains(demo::sample::AbandonedImmat.toUpper() + QStringLiteral("|VID")));
        }
        // Sorted by client (no client first), registration and type of works.
        if (reference == info.reference) {
            // Rows without a client must come first. text() maps the Null client to an empty
            // string.
            EXPECT_EQ(order.first().section(QChar(1), 0, 0), QString());
        }
        // groups collects the client and registration pairs already passed. If a pair shows up
        // again after a different pair, its rows were not kept together.
        QSet<QString> groups;
        for (qsizetype i = 1; i < order.size(); ++i) {
            const QStringList a = order[i - 1].split(QChar(1)), b = order[i].split(QChar(1));
            const int byClient = a[0].compare(b[0], Qt::CaseInsensitive);
            EXPECT_LE(byClient, 0) << a.join(',').toStdString() << " before " << b.join(',').toStdString();
            // Within one client and registration, the type of work must not go backwards. A change
            // of pair must not return to a pair already left.
            if (byClient == 0 && a[1].compare(b[1], Qt::CaseInsensitive) == 0)
                EXPECT_LE(a[2].compare(b[2], Qt::CaseInsensitive), 0) << a.join(',').toStdString();
            else
                EXPECT_FALSE(groups.contains((b[0] + QChar(1) + b[1]).toUpper())) << b.join(',').toStdString();
            groups << (a[0] + QChar(1) + a[1]).toUpper();
        }
    }
}

// Checks that a statement matching nothing still opens, reports Eof at once and exposes the
// table's fields.
TEST_F(LaterStatements, EmptyListStatementGivesNoRow)
{
    auto rs = main->OpenRecordset(QStringLiteral("Select * from TVEH where false;"));
    EXPECT_TRUE(rs->Eof());
    // The field can be looked up on an empty recordset. Its name is compared upper-cased.
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_IMMAT")).Name().toUpper(), QStringLiteral("TVEH_IMMAT"));
}

// Adds jobs with padded, Null and blank values, then checks the job-and-site statement against
// pairs computed in C++ from the raw table. The same open recordset is then used for the
// reminders' finds.
TEST_F(LaterStatements, JobSitePairsAreDistinctTrimmedAndNotEmpty)
{
    // Jobs that the pairs must trim, merge or leave out.
    long next = 0;
    // Starts numbering past the current maximum, so the added jobs do not collide with demo jobs.
    for (auto rs = main->OpenRecordset(QStringLiteral("SELECT Max(TAFF_Numaff) AS M FROM TAFF")); !rs->Eof(); rs->MoveNext())
        next = rs->Fields(0).Value().toLong() + 1;
    struct Extra {
        const char* immatr; // nullptr: Null
        const char* site;
    };
    // The first two entries must merge into one pair LYO. Entries with a Null or blank side must
    // be left out. ZZ-001-PAD gains a second site, MAR, and the quoted registration checks that
    // trimming keeps the quote.
    const std::vector<Extra> extras = {
        {"  ZZ-001-PAD ", " LYO  "}, {"ZZ-001-PAD", "LYO"}, {"ZZ-001-PAD", nullptr}, {"ZZ-001-PAD", "   "},
        {nullptr, "PAR"},           {"   ", "PAR"},        {"ZZ-001-PAD", "MAR"},  {"L'ÉCLAIR 1", " QUI "},
    };
    // Each job is added through a table recordset with AddNew and Update; only the number,
    // registration and site are set.
    for (const Extra& e : extras) {
        auto rs = main->OpenRecordset(QStringLiteral("TAFF"), dbOpenTable);
        rs->AddNew();
        rs->Fields(QStringLiteral("TAFF_Numaff")).setValue(Variant(int32_t(next++)));
        rs->Fields(QStringLiteral("TAFF_Immatr")).setValue(e.immatr ? Variant(QString::fromUtf8(e.immatr)) : Variant::Null());
        rs->Fields(QStringLiteral("TAFF_Site")).setValue(e.site ? Variant(QString::fromUtf8(e.site)) : Variant::Null());
        rs->Update();
    }

    QSet<QString> expected;
    // The expectation reads TAFF after the additions, trims with rt::Trim and compares
    // upper-cased, so that case alone never separates two pairs.
    for (auto rs = main->OpenRecordset(QStringLiteral("SELECT * FROM TAFF")); !rs->Eof(); rs->MoveNext()) {
        const QString immat = rt::Trim(text(rs->Fields(QStringLiteral("TAFF_Immatr")).Value()));
        const QString site = rt::Trim(text(rs->Fields(QStringLiteral("TAFF_Site")).Value()));
        if (!immat.isEmpty() && !site.isEmpty())
            expected << immat.toUpper() + QLatin1Char('|') + site.toUpper();
    }

    auto rs = main->OpenRecordset(sitesStatement());
    QSet<QString> got;
    QStringList immats;
    std::map<QString, QStringList> sitesOf;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString immat = rs->Fields(QStringLiteral("IMMAT")).Value().text();
        const QString site = rs->Fields(QStringLiteral("SITE")).Value().text();
        // The statement's Trim must give the same text as rt::Trim.
        EXPECT_EQ(immat, rt::Trim(immat));
        EXPECT_EQ(site, rt::Trim(site));
        EXPECT_FALSE(got.contains(immat.toUpper() + QLatin1Char('|') + site.toUpper())) << immat.toStdString();
        got << immat.toUpper() + QLatin1Char('|') + site.toUpper();
        // A registration is recorded each time a new run of rows starts. If it reappeared later it
        // would be recorded twice, and the set-size check below would catch it.
        if (immats.isEmpty() || immats.last() != immat)
            immats << immat;
        sitesOf[immat] << site;
    }
    EXPECT_EQ(got, expected);
    // Each registration's pairs together, its sites in order.
    EXPECT_EQ(QSet<QString>(immats.begin(), immats.end()).size(), immats.size());
    // After merging and dropping, ZZ-001-PAD keeps exactly LYO and MAR, in site order.
    EXPECT_EQ(sitesOf[QStringLiteral("ZZ-001-PAD")], (QStringList {QStringLiteral("LYO"), QStringLiteral("MAR")}));

    // The reminders' find of a registration's site, the quote doubled.
    struct Find {
        QString immat;
        bool found;
    };
    // The quoted sample and ZZ-001-PAD must be found. An unknown registration and the bare "L'"
    // must not, because the criterion is equality and not a prefix match.
    for (const Find& f : {Find {demo::sample::QuoteImmat, true}, Find {QStringLiteral("ZZ-001-PAD"), true},
                          Find {QStringLiteral("ZZ-404-NON"), false}, Find {QStringLiteral("L'"), false}}) {
        SCOPED_TRACE(f.immat.toStdString());
        // FindFirst stops on the first match in the recordset's order, so the SITE it shows is the
        // registration's first site.
        rs->FindFirst(QStringLiteral("IMMAT = ") + quoted(f.immat));
        ASSERT_EQ(!rs->NoMatch(), f.found);
        if (f.found) {
            EXPECT_EQ(rs->Fields(QStringLiteral("IMMAT")).Value().text(), f.immat);
            EXPECT_EQ(rs->Fields(QStringLiteral("SITE")).Value().text(), sitesOf[f.immat].first());
        }
    }
}

// Compares the active-sites statement on the stock database with a C++ filter of the raw TSITE
// rows sorted by std::sort.
TEST_F(LaterStatements, StockSitesAreTheActiveOnesInCodeOrder)
{
    auto stock = DBEngine().Workspaces(0).OpenDatabase(info.stockFile);
    QStringList all, active;
    for (auto rs = stock->OpenRecordset(QStringLiteral("SELECT * FROM TSITE")); !rs->Eof(); rs->MoveNext()) {
        all << rs->Fields(QStringLiteral("TSITE_CODE")).Value().text();
        if (!rs->Fields(QStringLiteral("TSITE_Inactif")).Value().toBool())
            active << rs->Fields(QStringLiteral("TSITE_CODE")).Value().text();
    }
    // std::sort orders QStrings by code point, and the statement's ORDER BY must give the same
    // order for the demo codes.
    std::sort(active.begin(), active.end());
    QStringList got;
    for (auto rs = stock->OpenRecordset(QStringLiteral("select * from TSITE where TSITE_Inactif = false order by TSITE_CODE"));
         !rs->Eof(); rs->MoveNext())
        got << rs->Fields(QStringLiteral("TSITE_CODE")).Value().text();
    // The inactive sample must exist in the table, so its absence from the result shows that the
    // filter worked.
    EXPECT_TRUE(all.contains(demo::sample::InactiveSite));
    EXPECT_FALSE(got.contains(demo::sample::InactiveSite));
    EXPECT_EQ(got, active);
    // The fixture only closes main, so this second database is closed here.
    stock->Close();
}

// Counts rows of the vehicle and works statements and checks them against counts taken by walking
// the tables.
TEST_F(LaterStatements, VehicleWorksAndListStatementsTakeAQuotedRegistration)
{
    struct Case {
        QString sql;
        long expected;
    };
    long works = 0, quoteWorks = 0, vehicles = 0;
    // A dbOpenTable recordset walks every row of the table, giving a count that does not depend on
    // SQL.
    for (auto rs = main->OpenRecordset(QStringLiteral("TVEH_DETAIL"), dbOpenTable); !rs->Eof(); rs->MoveNext()) {
        ++works;
        if (text(rs->Fields(QStringLiteral("TVEH_DETAIL_Immat")).Value()) == demo::sample::QuoteImmat)
            ++quoteWorks;
    }
    for (auto rs = main->OpenRecordset(QStringLiteral("TVEH"), dbOpenTable); !rs->Eof(); rs->MoveNext())
        ++vehicles;
    // The demo gives the quoted vehicle three works, so the quoted WHERE clause is checked against
    // more than one row.
    ASSERT_EQ(quoteWorks, 3);
    // The last case passes a bare table name, which countRows opens like a statement.
    const std::vector<Case> cases = {
        {QStringLiteral("select * from TVEH"), vehicles},
        {QStringLiteral("SELECT * FROM TVEH_DETAIL"), works},
        {QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ") + quoted(demo::sample::QuoteImmat), quoteWorks},
        {QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ") + quoted(demo::sample::BlankImmat), 1},
        {QStringLiteral("TTYP"), info.workTypes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(testsupport::countRows(main, c.sql), c.expected);
    }
}

// For three sample registrations, compares the history rows by job and shown date, then checks
// that they come in descending order of a sort date the statement does not return.
TEST_F(LaterStatements, HistoryListsOneRowPerJobLineWithItsShownAndSortDates)
{
    for (const QString& immat : {demo::sample::QuoteImmat, demo::sample::BlankImmat, demo::sample::OrphanImmat}) {
        SCOPED_TRACE(immat.toStdString());
        std::vector<HistoryRow> expected = expectedHistory(immat);
        ASSERT_FALSE(expected.empty());
        auto rs = main->OpenRecordset(historyStatement(immat));
        std::vector<HistoryRow> got;
        for (; !rs->Eof(); rs->MoveNext()) {
            const Variant shown = rs->Fields(QStringLiteral("DateVisite")).Value();
            // The sort date is left invalid here; it is taken from the expected rows below.
            got.push_back({rs->Fields(QStringLiteral("TAFF_Numaff")).Value().toLong(), shown.isNull() ? QDate() : shown.toDate(), QDate()});
            if (!shown.isNull()) {
                EXPECT_TRUE(shown.isDate());
            }
            // Reading the remaining columns checks that the statement returns each of them.
            for (const char* f : {"TAFF_CodCli", "TAFF_CM", "TAFF_LibOpe", "TAFF_DetailOpe"})
                (void)rs->Fields(QString::fromLatin1(f)).Value();
        }
        ASSERT_EQ(got.size(), expected.size());
        // Same rows (job and shown date), in descending order of the sort date.
        auto key = [](const HistoryRow& r) { return std::make_pair(r.numaff, r.shown); };
        std::vector<std::pair<long, QDate>> a, b;
        for (const auto& r : got) a.push_back(key(r));
        for (const auto& r : expected) b.push_back(key(r));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        // Each key collects the sort dates of every expected row with that job and shown date.
        std::map<std::pair<long, QDate>, std::vector<QDate>> sortDates;
        for (const auto& r : expected)
            sortDates[key(r)].push_back(r.sort);
        // An invalid previous after the first row means the previous row had no sort date.
        QDate previous;
        bool first = true;
        for (const auto& r : got) {
            auto& pool = sortDates[key(r)];
            ASSERT_FALSE(pool.empty());
            // Among equal rows any sort date fits; take the greatest not above the previous one.
            std::sort(pool.begin(), pool.end());
            // Walking from the greatest date down picks the latest date that does not exceed the
            // previous one. This leaves the most room for the rows that follow. An undated sort
            // date fits anywhere after a dated row, since the undated rows are expected at the
            // end.
            auto it = std::find_if(pool.rbegin(), pool.rend(), [&](const QDate& d) { return first || !previous.isValid() ? true : (!d.isValid() || d <= previous); });
            ASSERT_NE(it, pool.rend()) << "order broken at job " << r.numaff;
            const QDate d = *it;
            // std::next(it).base() is the forward iterator to the element it points at, so the
            // chosen date is removed and used only once.
            pool.erase(std::next(it).base());
            // Once an undated row has been taken, every later row must be undated too.
            if (!first && !previous.isValid()) {
                EXPECT_FALSE(d.isValid()) << "a dated row after an undated one, job " << r.numaff;
            }
            previous = d;
            first = false;
        }
    }
}

// Adds three jobs and their lines for a registration containing a quote, checks the exact row
// order and a date selection, then deletes everything it added.
TEST_F(LaterStatements, HistoryOfKnownJobsGivesTheirRowsInOrder)
{
    // Jobs of a registration with a quote: one without lines, one with a
    // line of its own and a line of another vehicle, one of another vehicle
    // with a line that names it.
    const QString immat = QStringLiteral("ZZ'HIST");
    long next = 0;
    for (auto rs = main->OpenRecordset(QStringLiteral("SELECT Max(TAFF_Numaff) AS M FROM TAFF")); !rs->Eof(); rs->MoveNext())
        next = rs->Fields(0).Value().toLong() + 1;
    // The jobs take consecutive numbers past the current maximum, which the clean-up below relies
    // on.
    const long j1 = next, j2 = next + 1, j3 = next + 2;
    auto d = [](int y, int m, int day) { return Variant::fromDate(QDate(y, m, day)); };
    struct Job {
        long num;
        Variant immatr, planned, exit;
    };
    // j1 has no lines, j2 will get two lines, and j3 belongs to another vehicle.
    for (const Job& j : {Job {j1, Variant(immat), d(2024, 3, 1), d(2024, 3, 5)},
                         Job {j2, Variant(immat), d(2024, 6, 1), d(2024, 6, 9)},
                         Job {j3, Variant(QStringLiteral("ZZ-AUTRE")), d(2024, 9, 1), d(2024, 9, 2)}}) {
        auto rs = main->OpenRecordset(QStringLiteral("TAFF"), dbOpenTable);
        rs->AddNew();
        rs->Fields(QStringLiteral("TAFF_Numaff")).setValue(Variant(int32_t(j.num)));
        rs->Fields(QStringLiteral("TAFF_Immatr")).setValue(j.immatr);
        rs->Fields(QStringLiteral("TAFF_DatLivrPrev")).setValue(j.planned);
        rs->Fields(QStringLiteral("TAFF_DatSortieEff")).setValue(j.exit);
        rs->Update();
    }
    struct Line {
        long num;
        int line;
        QString ident;
        Variant exit;
    };
    // The undated j2 line names the vehicle. The second j2 line names another vehicle but still
    // matches through j2's registration. The j3 line names the vehicle in lower case and matches
    // only through its ident.
    for (const Line& l : {Line {j2, 1, immat, Variant::Null()}, Line {j2, 2, QStringLiteral("ZZ-AUTRE"), d(2024, 6, 20)},
                          Line {j3, 1, QStringLiteral("zz'hist"), d(2024, 8, 30)}}) {
        auto rs = main->OpenRecordset(QStringLiteral("TAFF_DETAIL"), dbOpenTable);
        rs->AddNew();
        rs->Fields(QStringLiteral("TAFF_DETAIL_Numaff")).setValue(Variant(int32_t(l.num)));
        rs->Fields(QStringLiteral("TAFF_DETAIL_Ligne")).setValue(Variant(int16_t(l.line)));
        rs->Fields(QStringLiteral("TAFF_DETAIL_Ident")).setValue(Variant(l.ident));
        rs->Fields(QStringLiteral("TAFF_DETAIL_DatSortieEff")).setValue(l.exit);
        rs->Update();
    }
    // Shown date / sort date of each row: j3 line (30/08 / 30/08), j2 line 2
    // (20/06 / 20/06), j2 line 1 (planned 01/06 / exit 09/06), j1 without
    // lines (planned 01/03 / exit 05/03).
    struct Row {
        long num;
        QDate shown;
    };
    // In descending order of sort dates (30/08, 20/06, 09/06, 05/03), j2's undated line shows its
    // planned 01/06 but sorts on the exit date 09/06.
    const std::vector<Row> expected = {{j3, QDate(2024, 8, 30)}, {j2, QDate(2024, 6, 20)}, {j2, QDate(2024, 6, 1)}, {j1, QDate(2024, 3, 1)}};
    auto rs = main->OpenRecordset(historyStatement(immat));
    std::vector<Row> got;
    for (; !rs->Eof(); rs->MoveNext())
        got.push_back({rs->Fields(QStringLiteral("TAFF_Numaff")).Value().toLong(), rs->Fields(QStringLiteral("DateVisite")).Value().toDate()});
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].num, expected[i].num) << i;
        EXPECT_EQ(got[i].shown, expected[i].shown) << i;
    }

    // The date selection on the sort date: after 09/06/2024 keeps the rows
    // sorted on 30/08 and 20/06 (whatever date they show).
    const QString sql = historyBase().toUpper() + QStringLiteral(" Where ") + historyCondition(immat).toUpper() + QStringLiteral(" and ")
        + SortDate + QStringLiteral("> #06/09/24#  Order by ") + (SortDate + QStringLiteral(" DESC")).toUpper() + QLatin1Char(';');
    // The sort dates are 30/08, 20/06, 09/06 and 05/03. j2's undated line sorts exactly on 09/06,
    // so the strict > leaves it out and two rows remain.
    EXPECT_EQ(testsupport::countRows(main, sql), 2);

    // Lines go before jobs. The >= bound covers j1, j2 and j3, the only rows numbered past the old
    // maximum.
    main->Execute(QStringLiteral("DELETE FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff >= ") + QString::number(j1));
    main->Execute(QStringLiteral("DELETE FROM TAFF WHERE TAFF_Numaff >= ") + QString::number(j1));
}

// Adds two works for a registration that has no TVEH row: one visited on a month end with period
// 1, one with period 0. The works are removed at the end.
TEST_F(LaterStatements, DueDateOfAMonthEndStaysInItsMonth)
{
    main->Execute(QStringLiteral("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, TVEH_DETAIL_Period, TVEH_DETAIL_DatVis) "
                                 "VALUES ('ZZ''FIN', 'CT', 1, #01/31/2024#)"));
    main->Execute(QStringLiteral("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, TVEH_DETAIL_Period, TVEH_DETAIL_DatVis) "
                                 "VALUES ('ZZ''FIN', 'VID', 0, #01/31/2000#)"));
    struct Case {
        QDate reference;
        bool due;
    };
    // The due date 29/02/2024 equals the first reference, which does not count as before it, so
    // the work is only due from 01/03/2024.
    for (const Case& c : {Case {QDate(2024, 2, 29), false}, Case {QDate(2024, 3, 1), true}}) {
        SCOPED_TRACE(c.reference.toString(Qt::ISODate).toStdString());
        auto rs = main->OpenRecordset(dueStatement(c.reference));
        // With a visit in 2000, this work would be long overdue if a period of 0 were counted.
        rs->FindFirst(QStringLiteral("TVEH_DETAIL_TypTrav = 'VID' AND TVEH_DETAIL_DatVis = #01/31/2000#"));
        EXPECT_TRUE(rs->NoMatch()); // period 0: never due
        rs->FindFirst(QStringLiteral("TVEH_DETAIL_DatVis = #01/31/2024# AND TVEH_DETAIL_Period = 1"));
        ASSERT_EQ(!rs->NoMatch(), c.due);
        if (c.due) {
            // 31/01 plus one month stays in February and lands on its last day, the 29th in 2024,
            // instead of running into March.
            EXPECT_EQ(rs->Fields(QStringLiteral("DatePrev")).Value().toDate(), QDate(2024, 2, 29));
            // No vehicle row exists for this registration, so the vehicle side of the join is
            // Null.
            EXPECT_TRUE(rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().isNull());
        }
    }
    main->Execute(QStringLiteral("DELETE FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = 'ZZ''FIN'"));
}

// Rebuilds the history statement as the date selection writes it and checks >, < and = against a
// pivot sort date. The expected counts come from expectedHistory.
TEST_F(LaterStatements, HistoryDateSelectionNarrowsOnTheSortDate)
{
    const QString immat = demo::sample::QuoteImmat;
    const std::vector<HistoryRow> all = expectedHistory(immat);
    std::vector<QDate> dates;
    for (const auto& r : all)
        if (r.sort.isValid())
            dates.push_back(r.sort);
    ASSERT_GE(dates.size(), 2u);
    std::sort(dates.begin(), dates.end());
    // The pivot is the middle valid sort date; for three dates it is the second.
    const QDate pivot = dates[dates.size() / 2];

    // The statement as the date selection rebuilds it: the split parts come
    // out upper-cased, the date written "mm/dd/yy".
    const QString base = historyBase().toUpper();
    const QString order = (SortDate + QStringLiteral(" DESC")).toUpper();
    const QString cond = historyCondition(immat).toUpper();
    struct Case {
        QString op;
        std::function<bool(const QDate&)> keep;
    };
    // Undated rows never count, because a comparison with a Null sort date does not select the
    // row.
    const std::vector<Case> cases = {
        {QStringLiteral(">"), [&](const QDate& d) { return d.isValid() && d > pivot; }},
        {QStringLiteral("<"), [&](const QDate& d) { return d.isValid() && d < pivot; }},
        {QStringLiteral("="), [&](const QDate& d) { return d.isValid() && d == pivot; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.toStdString());
        // The leading and doubled spaces are left in, as the date selection builds them, and Trim
        // removes them. The date is written mm/dd/yy between # signs.
        const QString where = cond + QStringLiteral(" and ") + QLatin1Char(' ') + SortDate + c.op + QStringLiteral(" #")
            + rt::Format(Variant::fromDate(pivot), QStringLiteral("mm/dd/yy")) + QStringLiteral("# ");
        const QString sql = base + QStringLiteral(" Where ") + rt::Trim(where) + QLatin1Char(' ') + QStringLiteral(" Order by ") + order + QLatin1Char(';');
        long expected = 0;
        for (const auto& r : all)
            if (c.keep(r.sort))
                ++expected;
        EXPECT_EQ(testsupport::countRows(main, sql), expected) << sql.toStdString();
    }
}

// Finds a due work of the quoted vehicle in the due list and abandons it by setting its last visit
// to 2100. It checks that only that work changed and that it drops out of the list, then puts a
// date back.
TEST_F(LaterStatements, AbandonMovesTheLastVisitThroughTheDueListTo2100)
{
    const QString immat = demo::sample::QuoteImmat;
    // The last visit of each work of the vehicle, by type of work.
    const auto visitsOfQuoteVehicle = [&] {
        std::map<QString, QDate> visits;
        for (auto rs = main->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ") + quoted(immat));
             !rs->Eof(); rs->MoveNext())
            visits[rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value().text()] = rs->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).Value().toDate();
        return visits;
    };
    const std::map<QString, QDate> visitsBefore = visitsOfQuoteVehicle();
    ASSERT_EQ(visitsBefore.count(QStringLiteral("LAV")), 1u);
    ASSERT_EQ(visitsBefore.count(QStringLiteral("CT")), 1u);
    // A dynaset is opened so that the row found in the joined statement can be edited with Edit
    // and Update.
    auto due = main->OpenRecordset(dueStatement(info.reference), dbOpenDynaset);
    // Not found: nothing to edit.
    due->FindFirst(QStringLiteral("TVEH_Immat = ") + quoted(immat) + QStringLiteral(" AND TVEH_DETAIL_TYPTRAV = ") + quoted(QStringLiteral("XX'")));
    EXPECT_TRUE(due->NoMatch());
    // A work whose vehicle is gone shows an empty registration, which no
    // registration field equals: its abandon finds nothing.
    due->FindFirst(QStringLiteral("TVEH_Immat = '' AND TVEH_DETAIL_TYPTRAV = 'VID'"));
    EXPECT_TRUE(due->NoMatch());

    due->FindFirst(QStringLiteral("TVEH_Immat = ") + quoted(immat) + QStringLiteral(" AND TVEH_DETAIL_TYPTRAV = ") + quoted(QStringLiteral("VID")));
    ASSERT_FALSE(due->NoMatch());
    EXPECT_EQ(due->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value().text(), QStringLiteral("VID"));
    due->Edit();
    // rt::CDate parses the text date, and the result must equal demo::AbandonDate.
    due->Fields(QStringLiteral("TVEH_DETAIL_datvis")).setValue(rt::CDate(Variant(QStringLiteral("01/01/2100"))));
    due->Update();

    // The work itself carries the new date; the other works of the vehicle keep theirs.
    const std::map<QString, QDate> visits = visitsOfQuoteVehicle();
    ASSERT_EQ(visits.size(), visitsBefore.size());
    EXPECT_EQ(visits.at(QStringLiteral("VID")), demo::AbandonDate);
    EXPECT_EQ(visits.at(QStringLiteral("LAV")), visitsBefore.at(QStringLiteral("LAV")));
    EXPECT_EQ(visits.at(QStringLiteral("CT")), visitsBefore.at(QStringLiteral("CT")));
    EXPECT_NE(visits.at(QStringLiteral("LAV")), demo::AbandonDate);
    EXPECT_NE(visits.at(QStringLiteral("CT")), demo::AbandonDate);

    // The next query leaves it out.
    auto again = main->OpenRecordset(dueStatement(info.reference));
    again->FindFirst(QStringLiteral("TVEH_Immat = ") + quoted(immat) + QStringLiteral(" AND TVEH_DETAIL_TYPTRAV = 'VID'"));
    EXPECT_TRUE(again->NoMatch());
    again->FindFirst(QStringLiteral("TVEH_Immat = ") + quoted(immat));
    EXPECT_FALSE(again->NoMatch());

    // Put it back for the other tests.
    auto back = main->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ") + quoted(immat)
                                    + QStringLiteral(" AND TVEH_DETAIL_TypTrav = 'VID'"), dbOpenDynaset);
    back->Edit();
    back->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).setValue(Variant::fromDate(info.reference.addDays(-400)));
    back->Update();
}

// Checks the letter run's lookups: FindFirst on every country code in a dynaset, and Seek on the
// primary key of TTYP and TCLI.
TEST_F(LaterStatements, LetterRunFindsTheCountryAndReadsByKey)
{
    auto pays = main->OpenRecordset(QStringLiteral("TPAYS"), dbOpenDynaset);
    std::map<QString, QString> countries;
    // The labels are collected first so each FindFirst can be checked against them afterwards.
    for (; !pays->Eof(); pays->MoveNext())
        countries[pays->Fields(QStringLiteral("TPAYS_CODE")).Value().text()] = text(pays->Fields(QStringLiteral("TPAYS_LIBELLE")).Value());
    ASSERT_FALSE(countries.empty());
    for (const auto& [code, label] : countries) {
        pays->FindFirst(QStringLiteral("TPAYS_CODE = ") + quoted(code));
        ASSERT_FALSE(pays->NoMatch()) << code.toStdString();
        EXPECT_EQ(text(pays->Fields(QStringLiteral("TPAYS_LIBELLE")).Value()), label);
    }
    // A code with a quote, doubled by quoted, must find nothing.
    pays->FindFirst(QStringLiteral("TPAYS_CODE = ") + quoted(QStringLiteral("Z'")));
    EXPECT_TRUE(pays->NoMatch());

    auto ttyp = main->OpenRecordset(QStringLiteral("TTYP"), dbOpenTable);
    // Seek works through the recordset's current index, so PrimaryKey is set before seeking.
    ttyp->setIndex(QStringLiteral("PrimaryKey"));
    DBEngine().Idle(dbFreeLocks);
    ttyp->Seek(QStringLiteral("="), Variant(QStringLiteral("VID")));
    EXPECT_FALSE(ttyp->NoMatch());
    ttyp->Seek(QStringLiteral("="), Variant(QStringLiteral("ZZ'")));
    EXPECT_TRUE(ttyp->NoMatch());

    auto tcli = main->OpenRecordset(QStringLiteral("TCLI"), dbOpenTable);
    tcli->setIndex(QStringLiteral("PrimaryKey"));
    DBEngine().Idle(dbFreeLocks);
    // The demo's unknown client code must give no match on the client table.
    tcli->Seek(QStringLiteral("="), Variant(demo::sample::UnknownClientCode));
    EXPECT_TRUE(tcli->NoMatch());
}

// Runs the release-notes statement for the demo module and checks the revision order, the row
// count and the module lookup.
TEST_F(LaterStatements, ReleaseNotesStatementsGiveTheModulesNotesNewestFirst)
{
    auto notes = DBEngine().Workspaces(0).OpenDatabase(info.releaseNotesFile);
    const QString sql = QStringLiteral("SELECT TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION, TEVOLUTION.DATE, TEVOLUTION.DETAIL From TEVOLUTION ")
        + QStringLiteral("WHERE TEVOLUTION.NUMAPPLI = ") + QString::number(demo::sample::ModuleNumber) + QLatin1Char(' ')
        + QStringLiteral("ORDER BY TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION DESC;");
    long all = 0;
    // Counts module 10's rows straight from the table; the ordered statement must return the same
    // number.
    for (auto rs = notes->OpenRecordset(QStringLiteral("SELECT * FROM TEVOLUTION WHERE NUMAPPLI = 10")); !rs->Eof(); rs->MoveNext())
        ++all;
    // previous starts at 1 << 30, so any first revision up to that value passes the descending
    // check.
    long n = 0, previous = 1 << 30;
    for (auto rs = notes->OpenRecordset(sql); !rs->Eof(); rs->MoveNext(), ++n) {
        // The column is read as Revision although the statement selects REVISION, so field lookup
        // must ignore case.
        const long rev = rs->Fields(QStringLiteral("Revision")).Value().toLong();
        EXPECT_LE(rev, previous);
        previous = rev;
        (void)rs->Fields(QStringLiteral("Date")).Value();
        (void)rs->Fields(QStringLiteral("Detail")).Value();
    }
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, all);
    // The modules list is opened in number order, and FindFirst must reach the demo module with a
    // non-empty MODULE name.
    auto modules = notes->OpenRecordset(QStringLiteral("SELECT * ") + QStringLiteral("From TNUMAPPLI ") + QStringLiteral("ORDER BY NUMAPPLI;"));
    modules->FindFirst(QStringLiteral("NUMAPPLI = ") + QString::number(demo::sample::ModuleNumber));
    ASSERT_FALSE(modules->NoMatch());
    EXPECT_FALSE(modules->Fields(QStringLiteral("MODULE")).Value().text().isEmpty());
    notes->Close();
}

} // namespace
