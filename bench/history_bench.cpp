// Benchmark of the visit history (run on demand, not a test).
//
//   history_bench [FOLDER] [FACTOR]
//
// Builds a demo suite (factor 100 by default: about 12,000 vehicles and
// 60,000 jobs) in FOLDER (a temporary folder by default), starts the main
// window on it, opens the vehicle window on the detail of the vehicle that
// the most jobs name, then measures "&Visites": from the click until the
// history's first rows are painted. Beside it, the same statement
// translated and run straight through SQLite (every row, every column),
// and its query plan. Target: within 2x the raw run.
#include "bench_util.h"

#include "frame/APPLI.h"
#include "frame/MDIMENU_VEH.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid_p.h"
#include "platform/runtime/strings.h"

#include "demo/demo_suite.h"
#include "support/testing.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The registration of a vehicle that the most jobs name.
QString busiestVehicle(const QString& mainFile)
{
    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(mainFile, false, true);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT TAFF.TAFF_Immatr, Count(*) AS N FROM TAFF INNER JOIN TVEH ON TAFF.TAFF_Immatr = TVEH.TVEH_IMMAT "
                                               "GROUP BY TAFF.TAFF_Immatr ORDER BY Count(*) DESC"),
                                dao::dbOpenSnapshot);
    const QString immat = rs->Eof() ? QString() : rs->Fields(0).Value().text();
    db->Close();
    return immat;
}

void printPlan(const QString& file, const QString& sql)
{
    for (const QString& step : bench::queryPlan(file, sql))
        std::printf("    %s\n", qPrintable(step));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Identifie_Application();
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("suite"));
    const int factor = argc > 2 ? std::atoi(argv[2]) : 100;

    std::printf("Suite de démonstration (facteur %d) dans %s...\n", factor, qPrintable(folder));
    std::fflush(stdout);
    const demo::SuiteInfo suite = demo::holdsSuite(folder) ? demo::SuiteInfo {} : demo::buildSuite(folder, factor);
    const QString moduleFolder = QDir(folder).filePath(demo::ModuleFolderName);
    const QString mainFile = QDir(folder).filePath(demo::DataFolderName + QLatin1Char('/') + demo::MainFileName);
    if (suite.jobs)
        std::printf("  %ld véhicules, %ld affaires, %ld lignes d'affaires\n", suite.vehicles, suite.jobs, suite.jobLines);
    const QString immat = busiestVehicle(mainFile);
    std::printf("  véhicule : %s\n", qPrintable(immat));

    // The program on the suite, its message boxes answered by a script.
    QDir::setCurrent(moduleFolder);
    qunsetenv("KESTRAMO_HOME");
    forms::testing::Session session;
    forms::testing::setScreenSize(19200, 14400);
    MDIMENU_VEH& m = forms::instance<MDIMENU_VEH>();
    m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    m.Load();
    m.Show();
    m.M_VEHIC->trigger();
    forms::testing::processEvents();
    FFICVEH& f = forms::instance<FFICVEH>();
    auto rs = f.DBD_TVEH->Recordset();
    rs->FindFirst(QStringLiteral("TVEH_IMMAT = ") + rt::SqlText(immat));
    f.SST_ONGLET->setTab(1);
    forms::testing::processEvents();

    QWidget* viewport = f.DBG_HISTO->view()->viewport();
    long rows = 0;
    const double window = bench::bestOf(5, [&] {
        QElapsedTimer t;
        t.start();
        f.CMD_HistoVis_Click();
        viewport->repaint();
        const double elapsed = bench::ms(t);
        rows = f.DBG_HISTO->MaxRows();
        f.Cmd_CloseHisto_Click();
        return elapsed;
    });

    const QString jet = f.DBD_HISTO->RecordSource();
    const QString sql = dao::TranslateJetSql(jet);
    bench::RawWalk walk;
    const double raw = bench::bestOf(5, [&] {
        const bench::RawWalk w = bench::rawWalk(mainFile, sql);
        if (walk.rows == 0 || w.ms < walk.ms)
            walk = w;
        return w.ms;
    });

    std::printf("\nInstruction de l'historique :\n  %s\n", qPrintable(jet));
    std::printf("Plan de la requête (SQLite) :\n");
    printPlan(mainFile, sql);
    std::printf("\n%-52s %9.1f ms   (%ld lignes)\n", "« &Visites » jusqu'aux premières lignes peintes", window, rows);
    std::printf("%-52s %9.1f ms   (%ld lignes, première après %.1f ms)\n", "la même instruction, SQLite seul", raw, walk.rows,
                walk.firstRowMs);
    std::printf("rapport : x%.2f (cible : 2)\n", raw > 0 ? window / raw : 0.0);
    Outil_Word.reset();
    return 0;
}
