// Benchmark of the database layer (run on demand, not a test).
//
//   dao_bench [FOLDER] [FACTOR]
//
// Builds a demo suite with the given factor (100 by default: about 12,000
// vehicles, 30,000 periodic works, 60,000 jobs) in FOLDER (a temporary
// folder by default), then measures, each beside the same translated SQL
// run straight through the SQLite C API:
//   - opening the due-visit statement and walking it to the end, reading
//     every field of every row (target: within 2x the raw run);
//   - opening a list of every job (60,000 rows): time to the first record;
//   - reading the job-site pairs, then 10,000 FindFirst calls on them with
//     an equality criterion, the registrations taken from the due list
//     (target: under 1 s).
#include "bench_util.h"

#include "platform/dao/dao.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"

#include "demo/demo_suite.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using bench::bestTimeOf;
using bench::rawWalk;

namespace {

// Walks a recordset to its end reading every field; returns the rows.
long daoWalk(const dao::DatabasePtr& db, const QString& sql, double* firstRowMs = nullptr)
{
    QElapsedTimer t;
    t.start();
    auto rs = db->OpenRecordset(sql);
    if (firstRowMs)
        *firstRowMs = bench::ms(t);
    const int n = rs->FieldsCollection().Count();
    long rows = 0;
    volatile size_t sink = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++rows;
        for (int i = 0; i < n; ++i)
            sink = sink + size_t(rs->Fields(i).Value().type());
    }
    return rows;
}

void line(const char* what, double daoMs, double rawMs, const char* target = nullptr)
{
    std::printf("  %-52s %9.1f ms   raw %9.1f ms   x%.2f%s%s\n", what, daoMs, rawMs, rawMs > 0 ? daoMs / rawMs : 0.0,
                target ? "   " : "", target ? target : "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("suite"));
    const int factor = argc > 2 ? std::atoi(argv[2]) : 100;
    QDate reference = QDate::currentDate();

    QElapsedTimer build;
    build.start();
    demo::SuiteInfo info = demo::holdsSuite(folder) ? demo::SuiteInfo{} : demo::buildSuite(folder, factor);
    QString file = info.mainFile;
    if (file.isEmpty())
        file = QDir(folder).filePath(demo::DataFolderName + QLatin1Char('/') + demo::MainFileName);
    if (info.reference.isValid())
        reference = info.reference;
    std::printf("Demo suite (factor %d) in %s: %.1f s\n", factor, qPrintable(folder), build.elapsed() / 1000.0);

    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(file);
    const QString due = QStringLiteral(
                            "SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, TVEH_DETAIL.TVEH_DETAIL_PERIOD, TVEH_DETAIL.TVEH_DETAIL_DATVIS, "
                            "TVEH.TVEH_MARQUE,TVEH.TVEH_IMMAT, TVEH.TVEH_EDIT, TVEH.TVEH_CODCLI, TVEH_DETAIL.TVEH_DETAIL_TypTrav "
                            "FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT "
                            "WHERE (((DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]))<#")
        + rt::Format(rt::Variant::fromDate(reference), QStringLiteral("mm/dd/yyyy"))
        + QStringLiteral("#)) AND [TVEH_DETAIL_PERIOD]<> 0 ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TypTrav;");
    const QString pairs = QStringLiteral(
        "SELECT Trim([TAFF_Immatr] & '') AS IMMAT, Trim([TAFF_Site] & '') AS SITE From TAFF "
        "GROUP BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '') "
        "Having (((Trim([TAFF_Immatr] & '')) <> '') And ((Trim([TAFF_Site] & '')) <> '')) "
        "ORDER BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '');");
    const QString jobs = QStringLiteral("select * from TAFF");

    std::printf("Reference date %s\n", qPrintable(reference.toString(QStringLiteral("dd/MM/yyyy"))));
    long dueRows = 0, rawDueRows = 0;
    const double rawDue = bestTimeOf(3, [&] { rawDueRows = rawWalk(file, dao::TranslateJetSql(due)).rows; });
    const double daoDue = bestTimeOf(3, [&] { dueRows = daoWalk(db, due); });
    std::printf("Due-visit statement: %ld rows (raw %ld)\n", dueRows, rawDueRows);
    line("open and walk to the end, every field read", daoDue, rawDue, "(target: within x2)");

    long jobRows = 0;
    double daoFirst = 0, rawFirst = 0;
    const double rawJobs = bestTimeOf(3, [&] {
        const bench::RawWalk walk = rawWalk(file, dao::TranslateJetSql(jobs));
        jobRows = walk.rows;
        rawFirst = walk.firstRowMs;
    });
    const double daoJobs = bestTimeOf(3, [&] { daoWalk(db, jobs, &daoFirst); });
    std::printf("List of every job: %ld rows\n", jobRows);
    line("open (time to the first record)", daoFirst, rawFirst);
    line("open and walk to the end, every field read", daoJobs, rawJobs);

    // The registrations of the due list, as the site fill takes them.
    QStringList immats;
    {
        auto rs = db->OpenRecordset(due);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString immat = rt::Trim(rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().text());
            if (!immat.isEmpty())
                immats << immat;
        }
    }
    if (immats.isEmpty())
        immats << QStringLiteral("AB-123-CD");
    long pairRows = 0;
    const double rawPairs = bestTimeOf(3, [&] { pairRows = rawWalk(file, dao::TranslateJetSql(pairs)).rows; });
    dao::RecordsetPtr sitesRs;
    const double daoPairs = bestTimeOf(3, [&] {
        sitesRs = db->OpenRecordset(pairs);
        sitesRs->MoveLast();
        sitesRs->MoveFirst();
    });
    std::printf("Job-site pairs: %ld pairs; %lld registrations from the due list\n", pairRows, (long long)immats.size());
    line("open the pairs recordset and reach every pair", daoPairs, rawPairs);
    int found = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10000; ++i) {
        sitesRs->FindFirst(QStringLiteral("IMMAT = ") + rt::SqlText(immats[i % immats.size()]));
        if (!sitesRs->NoMatch())
            ++found;
    }
    const double finds = bench::ms(t);
    std::printf("  %-52s %9.1f ms   (%d found; target: under 1000 ms)\n", "10,000 FindFirst IMMAT = '...'", finds, found);
    return 0;
}
