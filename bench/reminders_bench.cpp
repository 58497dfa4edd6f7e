// Benchmark of the reminders window (run on demand, not a test).
//
//   reminders_bench [--factor N] [--keep FOLDER] [--date DD/MM/YYYY]
//
// Builds a demo suite at factor N (100 by default: about 12,850 due works and
// 16,900 job-site pairs) or reuses the one in FOLDER, starts the program's
// main window on it (Qt's offscreen platform) and opens the reminders window
// from its menu. Then measures:
//   - Enter on the reference date until the first rows are painted with
//     their site cells, beside the due-visit statement run straight through
//     SQLite (prepare, read every row and column);
//   - scrolling to the last line, every site cell filled on the way, beside
//     one raw walk of the due statement plus one raw indexed lookup of the
//     job-site pairs per line;
//   - "Tout sélectionner" over every line and a site filter over every line,
//     each on a list just opened, beside the opening.
// Targets: the opening within 2x the raw statement, the scroll within 2x its
// raw counterpart, the ticks and the filter each within the opening.
#include "bench_services.h"
#include "bench_util.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_suite.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_p.h"
#include "platform/runtime/dates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

using bench::ms;

namespace {


// The due statement walked raw, then for each line the pairs of its
// registration looked up in an indexed copy of the job-site pairs.
struct Parcours {
    double walkMs = 0;
    double withLookupsMs = 0;
    long rows = 0;
    long pairs = 0;
};

Parcours parcoursBrut(const QString& file, const QDate& date)
{
    Parcours p;
    p.walkMs = bench::bestOf(5, [&] {
        const bench::RawWalk w = bench::rawWalk(file, dao::TranslateJetSql(Sql_Relances(date)));
        p.rows = w.rows;
        return w.ms;
    });

    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    dao::registerJetFunctions(db);
    auto exec = [&](const QString& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", err);
            std::exit(1);
        }
    };
    QString pairs = dao::TranslateJetSql(Sql_Sites());
    if (pairs.endsWith(QLatin1Char(';')))
        pairs.chop(1);
    exec(QStringLiteral("CREATE TEMP TABLE pairs AS ") + pairs);
    exec(QStringLiteral("CREATE INDEX temp.pairs_immat ON pairs (IMMAT)"));
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM pairs", -1, &count, nullptr);
    if (sqlite3_step(count) == SQLITE_ROW)
        p.pairs = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);

    const QByteArray due = dao::TranslateJetSql(Sql_Relances(date)).toUtf8();
    p.withLookupsMs = bench::bestOf(5, [&] {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* s = nullptr;
        sqlite3_stmt* look = nullptr;
        sqlite3_prepare_v2(db, due.constData(), int(due.size()), &s, nullptr);
        sqlite3_prepare_v2(db, "SELECT SITE FROM pairs WHERE IMMAT = ?1 ORDER BY SITE", -1, &look, nullptr);
        const int n = sqlite3_column_count(s);
        int immat = -1;
        for (int i = 0; i < n; ++i)
            if (qstrcmp(sqlite3_column_name(s, i), "TVEH_IMMAT") == 0)
                immat = i;
        volatile size_t sink = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                sink = sink + size_t(sqlite3_column_bytes(s, i));
            if (immat >= 0 && sqlite3_column_type(s, immat) == SQLITE_TEXT) {
                sqlite3_bind_text(look, 1, reinterpret_cast<const char*>(sqlite3_column_text(s, immat)), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(look) == SQLITE_ROW)
                    sink = sink + size_t(sqlite3_column_bytes(look, 0));
                sqlite3_reset(look);
            }
        }
        sqlite3_finalize(look);
        sqlite3_finalize(s);
        return ms(t);
    });
    sqlite3_close(db);
    return p;
}

void paint(FRELANCES& f)
{
    f.DBG_RELANCES->widget()->repaint();
    QApplication::processEvents();
    f.DBG_RELANCES->widget()->repaint();
}

// Enter in the date box, as the user presses it.
void entree(FRELANCES& f, const QString& date)
{
    f.CTX_DATEREL->setText(date);
    int key = forms::vbKeyReturn;
    f.CTX_DATEREL_KeyDown(key, 0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    forms::prepareApplication();
    bench::AnsweringServices services;
    forms::setServices(&services);

    int factor = 100;
    QString keep;
    QDate date(2025, 3, 14);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--factor") && i + 1 < args.size())
            factor = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--date") && i + 1 < args.size())
            date = QDate::fromString(args[++i], QStringLiteral("dd/MM/yyyy"));
    }
    QTemporaryDir tmp;
    const QString folder = QDir(keep.isEmpty() ? tmp.path() + QStringLiteral("/suite") : keep).absolutePath();
    demo::SuiteInfo suite;
    QElapsedTimer t;
    t.start();
    if (demo::holdsSuite(folder)) {
        suite.folder = folder;
        suite.moduleFolder = folder + QLatin1Char('/') + demo::ModuleFolderName;
        suite.mainFile = folder + QLatin1Char('/') + demo::DataFolderName + QLatin1Char('/') + demo::MainFileName;
        std::printf("reminders_bench: the demo suite in %s\n", qPrintable(folder));
    } else {
        demo::SuiteOptions options;
        options.factor = factor;
        options.reference = date;
        suite = demo::buildSuite(folder, options);
        std::printf("reminders_bench: demo suite at factor %d built in %.0f ms (%s)\n", factor, ms(t), qPrintable(folder));
    }
    QDir::setCurrent(suite.moduleFolder);
    rt::setClock([date] { return QDateTime(date, QTime(9, 0)); });

    const QString dateText = date.toString(QStringLiteral("dd/MM/yyyy"));
    const Parcours brut = parcoursBrut(suite.mainFile, date);

    Identifie_Application();
    MDIMENU_VEH& m = forms::instance<MDIMENU_VEH>();
    m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    m.Load();
    m.Show();
    m.M_RELANC->trigger();
    QApplication::processEvents();
    FRELANCES& f = forms::instance<FRELANCES>();
    grid::Grid* g = f.DBG_RELANCES;
    if (!Sites_Actifs) {
        std::printf("the suite has no active site\n");
        return 1;
    }

    // The opening: Enter until the first rows are painted with their sites.
    // The job-site pairs are read once per run of the program: the first
    // Enter reads them, the others find them read.
    QElapsedTimer premier;
    premier.start();
    entree(f, dateText);
    paint(f);
    const double first = ms(premier);
    const double open = bench::bestOf(5, [&] {
        QElapsedTimer o;
        o.start();
        entree(f, dateText);
        paint(f);
        return ms(o);
    });
    const int lines = g->MaxRows();
    std::printf("due lines: %d (raw %ld); job-site pairs: %ld\n", lines, brut.rows, brut.pairs);
    std::printf("first row site: %s\n", qPrintable(g->GetText(10, 1)));
    std::printf("Enter until painted: %8.1f ms (first Enter of the run, pairs read: %.1f ms)  raw statement %8.1f ms  ratio %.2f\n",
                open, first, brut.walkMs, open / brut.walkMs);

    // Scrolling to the last line, every site cell filled on the way.
    const double scroll = bench::bestOf(3, [&] {
        entree(f, dateText);
        paint(f);
        QElapsedTimer s;
        s.start();
        for (int r = 1; r <= lines; ++r)
            (void)g->GetText(10, r);
        QScrollBar* bar = g->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        paint(f);
        return ms(s);
    });
    std::printf("scroll to the last line:  %8.1f ms (last line %s, site \"%s\")  raw walk + lookups %8.1f ms  ratio %.2f\n", scroll,
                qPrintable(g->GetText(2, lines)), qPrintable(g->GetText(10, lines)), brut.withLookupsMs,
                scroll / brut.withLookupsMs);

    // "Tout sélectionner" and a site filter, each on a list just opened.
    const double ticks = bench::bestOf(5, [&] {
        entree(f, dateText);
        paint(f);
        QElapsedTimer c;
        c.start();
        f.Cmd_SelectAll_Click();
        paint(f);
        return ms(c);
    });
    QComboBox* combo = f.DBC_SITE->comboBox();
    int shown = 0;
    const double filter = bench::bestOf(5, [&] {
        entree(f, dateText);
        paint(f);
        QElapsedTimer c;
        c.start();
        f.DBC_SITE->setListIndex(combo->findText(QStringLiteral("PAR")));
        f.CMD_Site_Click(0);
        paint(f);
        return ms(c);
    });
    for (int r = 1; r <= lines; ++r) {
        g->setRow(r);
        shown += g->RowHidden() ? 0 : 1;
    }
    std::printf("tick all over %d lines: %8.1f ms; site filter \"PAR\" over %d lines (%d shown): %8.1f ms;  open %8.1f ms\n",
                lines, ticks, lines, shown, filter, open);

    const bool openOk = open <= 2 * brut.walkMs;
    const bool scrollOk = scroll <= 2 * brut.withLookupsMs;
    const bool toolsOk = ticks <= open && filter <= open;
    std::printf("opening within 2x raw: %s\n", openOk ? "met" : "NOT met");
    std::printf("scroll within 2x raw: %s\n", scrollOk ? "met" : "NOT met");
    std::printf("tick all and filter within the opening: %s\n", toolsOk ? "met" : "NOT met");
    Outil_Word.reset();
    forms::detail::resetForms(); // before the application goes
    forms::setServices(nullptr);
    return 0;
}
