// Benchmark of the vehicle window (run on demand, not a test).
//
//   vehicle_bench [FOLDER] [SWITCHES]
//
// Builds three demo suites in FOLDER (a temporary folder by default; the
// suites a former run left in FOLDER are used again): about
// 500 vehicles, about 50,000 vehicles with 125,000 works, and the large one
// with its vehicle table emptied. Each suite is measured in a process of its
// own (the program started on it as a user starts it, message boxes
// answered by the test double: any box stops the benchmark), on the real
// window at its designed size on Qt's offscreen platform:
//   - opening: the main window's menu "Fiches véhicules" until the list is
//     painted, then closing (not timed); the best of 15. The opening on the
//     empty vehicle table is the window's fixed part;
//   - beside it, the list's statement run straight through SQLite (prepare
//     and read every row, every column);
//   - SWITCHES (1,000 by default) switches to the detail tab (client name
//     and works read for the vehicle), each on another vehicle spread over
//     the list, back to the list between them (not timed): the mean and the
//     slowest;
//   - the query plans of the statements that a switch runs, as SQLite
//     gives them for the statements the database layer prepared.
// Targets: the opening at 50,000 vehicles, less the fixed part, within 3x
// the raw statement; the mean switch at 50,000 vehicles within 1.5x the mean
// at 500; every read of the switch searching by index.
#include "bench_suite.h"

#include "frame/APPLI.h"
#include "frame/MDIMENU_VEH.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_suite.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "support/testing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace ft = forms::testing;

namespace {

// The screen on which the main window leaves the vehicle window its
// designed size (12180 x 9015 twips).
constexpr int ScreenWidth = 14625;
constexpr int ScreenHeight = 11390;

// Openings measured in each suite (the best one counts): the machine's
// other work makes single runs vary a lot.
constexpr int Openings = 15;

// ------------------------------------------------------------ statements

// Every statement SQLite starts on any connection of this process, while
// recording is on (a trace installed on each connection as it opens).
struct Recorder {
    bool on = false;
    std::set<std::string> statements;
};
Recorder recorder;

int traceStatement(unsigned type, void*, void* p, void*)
{
    if (type == SQLITE_TRACE_STMT && recorder.on) {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p)))
            recorder.statements.insert(sql);
    }
    return 0;
}

int installTrace(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// ------------------------------------------------- one suite, one process

void processEvents()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// The program started on the suite whose module folder is the current
// directory; returns the main window.
MDIMENU_VEH& startProgram()
{
    Identifie_Application();
    ft::setScreenSize(ScreenWidth, ScreenHeight);
    MDIMENU_VEH& m = forms::instance<MDIMENU_VEH>();
    m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    m.Load();
    m.Show();
    processEvents();
    return m;
}

// Opens the vehicle window from the menu until its list is painted: ms.
double openWindow(MDIMENU_VEH& m)
{
    QElapsedTimer t;
    t.start();
    m.M_VEHIC->trigger();
    processEvents();
    forms::instance<FFICVEH>().DBG_Liste->widget()->repaint();
    return bench::ms(t);
}

// Measures one suite and prints its figures as "key value" lines.
int measure(const QString& moduleFolder, int switches)
{
    if (!QDir::setCurrent(moduleFolder)) {
        std::fprintf(stderr, "dossier introuvable : %s\n", qPrintable(moduleFolder));
        return 1;
    }
    qunsetenv("KESTRAMO_HOME");
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installTrace));
    ft::Session session;
    forms::prepareApplication();
    MDIMENU_VEH& m = startProgram();

    const double opening = bench::bestOf(Openings, [&] {
        const double ms = openWindow(m);
        forms::instance<FFICVEH>().Unload();
        processEvents();
        return ms;
    });
    std::printf("ouverture %.3f\n", opening);

    openWindow(m);
    FFICVEH& f = forms::instance<FFICVEH>();
    dao::RecordsetPtr rs = f.DBD_TVEH->Recordset();
    long total = 0;
    if (!rs->Eof()) {
        rs->MoveLast();
        total = rs->RecordCount();
    }
    std::printf("vehicules %ld\n", total);
    if (total == 0 || switches == 0) {
        Outil_Word.reset();
        return 0;
    }

    std::vector<double> times;
    for (int k = 0; k < switches; ++k) {
        rs->setAbsolutePosition(long(double(k) * total / switches));
        processEvents();
        recorder.on = k == 0;
        QElapsedTimer t;
        t.start();
        f.SST_ONGLET->setTab(1);
        processEvents();
        times.push_back(bench::ms(t));
        recorder.on = false;
        f.SST_ONGLET->setTab(0);
        processEvents();
        if (f.SST_ONGLET->Tab() != 0) {
            std::fprintf(stderr, "le retour à la liste est refusé\n");
            return 1;
        }
    }
    double sum = 0;
    for (double ms : times)
        sum += ms;
    std::printf("bascule_moyenne %.4f\n", sum / double(times.size()));
    std::printf("bascule_max %.4f\n", *std::max_element(times.begin(), times.end()));

    const QString mainFile = QDir(moduleFolder).filePath(QStringLiteral("../") + demo::DataFolderName + QLatin1Char('/') + demo::MainFileName);
    for (const std::string& sql : recorder.statements) {
        std::printf("requete %s\n", sql.c_str());
        for (const QString& step : bench::queryPlan(mainFile, QString::fromStdString(sql)))
            std::printf("plan %s\n", qPrintable(step));
    }
    Outil_Word.reset();
    return 0;
}

// ---------------------------------------------------------------- driver

struct Figures {
    double opening = 0;
    long vehicles = 0;
    double meanSwitch = 0;
    double slowestSwitch = 0;
    QStringList plans; // "requete ..." and "plan ..." lines
};

Figures measureInChild(const QString& program, const demo::SuiteInfo& suite, int switches)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("--mesure"), suite.moduleFolder, QString::number(switches)});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "la mesure de %s a échoué\n", qPrintable(suite.folder));
        std::exit(1);
    }
    Figures fig;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        const QString value = line.section(QLatin1Char(' '), 1);
        if (key == QLatin1String("ouverture"))
            fig.opening = value.toDouble();
        else if (key == QLatin1String("vehicules"))
            fig.vehicles = value.toLong();
        else if (key == QLatin1String("bascule_moyenne"))
            fig.meanSwitch = value.toDouble();
        else if (key == QLatin1String("bascule_max"))
            fig.slowestSwitch = value.toDouble();
        else if (key == QLatin1String("requete") || key == QLatin1String("plan"))
            fig.plans << line;
    }
    return fig;
}

// The large suite's main database in the small suite's place, its vehicle
// table emptied: the same window with nothing to list.
void emptyVehicles(const demo::SuiteInfo& large, const demo::SuiteInfo& target)
{
    QFile::remove(target.mainFile);
    if (!QFile::copy(large.mainFile, target.mainFile)) {
        std::fprintf(stderr, "copie impossible vers %s\n", qPrintable(target.mainFile));
        std::exit(1);
    }
    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(target.mainFile);
    db->Execute(QStringLiteral("DELETE FROM TVEH"));
    db->Close();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    if (argc > 3 && qstrcmp(argv[1], "--mesure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));

    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const int switches = argc > 2 ? std::atoi(argv[2]) : 1000;
    QDir().mkpath(folder);

    const demo::SuiteInfo small = bench::suiteOf(QDir(folder).filePath(QStringLiteral("petite")), 4);
    const demo::SuiteInfo large = bench::suiteOf(QDir(folder).filePath(QStringLiteral("grande")), 417);
    const demo::SuiteInfo empty = bench::suiteOf(QDir(folder).filePath(QStringLiteral("vide")), 1);
    emptyVehicles(large, empty);

    const QString self = QCoreApplication::applicationFilePath();
    const Figures fixed = measureInChild(self, empty, 0);
    const Figures atSmall = measureInChild(self, small, switches);
    const Figures atLarge = measureInChild(self, large, switches);
    const QString listSql = dao::TranslateJetSql(QStringLiteral("select * from TVEH"));
    bench::RawWalk raw;
    const double rawBest = bench::bestOf(5, [&] {
        raw = bench::rawWalk(large.mainFile, listSql);
        return raw.ms;
    });

    std::printf("\nOuverture de la fenêtre jusqu'à la liste peinte (meilleure de %d)\n", Openings);
    std::printf("  table TVEH vide (part fixe)        : %8.1f ms\n", fixed.opening);
    std::printf("  %6ld véhicules                    : %8.1f ms\n", atSmall.vehicles, atSmall.opening);
    std::printf("  %6ld véhicules                    : %8.1f ms\n", atLarge.vehicles, atLarge.opening);
    std::printf("  SQLite seul, %ld lignes            : %8.1f ms\n", raw.rows, rawBest);
    std::printf("  (ouverture - part fixe) / SQLite : x%.2f (cible : 3)\n", (atLarge.opening - fixed.opening) / rawBest);

    std::printf("\n%d bascules vers le détail (nom du client et travaux)\n", switches);
    std::printf("  %6ld véhicules : moyenne %7.3f ms   la plus lente %7.3f ms\n", atSmall.vehicles, atSmall.meanSwitch, atSmall.slowestSwitch);
    std::printf("  %6ld véhicules : moyenne %7.3f ms   la plus lente %7.3f ms\n", atLarge.vehicles, atLarge.meanSwitch, atLarge.slowestSwitch);
    std::printf("  %ld / %ld véhicules, moyenne : x%.2f (cible : 1,5)\n", atLarge.vehicles, atSmall.vehicles, atLarge.meanSwitch / atSmall.meanSwitch);

    std::printf("\nPlans des requêtes d'une bascule (%ld véhicules)\n", atLarge.vehicles);
    for (const QString& line : atLarge.plans)
        std::printf("  %s\n", qPrintable(line.startsWith(QLatin1String("plan ")) ? QStringLiteral("    ") + line.mid(5) : line.mid(8)));
    return 0;
}
