// Benchmark of the list grid bound to a data control (run on demand, not a
// test).
//
//   list_bench [--rows N] [--png FILE] [--pdf FILE] [--keep FOLDER]
//
// Puts N vehicles (50,000 by default) in a main database made through the
// database layer, then measures, on Qt's offscreen platform:
//   - opening the vehicle list: the data control's Refresh on
//     "select * from TVEH" until the first rows are painted in a 19-column
//     grid, beside the same statement run straight through SQLite (prepare
//     and read every row, every column);
//   - a selection on the make ("... where TVEH_MARQUE = 'Renault'"), run as
//     the selection dialog runs it (redraw off, rows emptied, Refresh,
//     first cell activated, redraw on), beside the raw run;
//   - scrolling to the last row (every record then read once);
//   - a filter hiding every other of 12,000 lines and ticks of the lines
//     shown, line by line as the reminders window runs them;
//   - the resident memory (VmRSS) after each step.
// Targets: within 3x the raw run, under 300 MB; the filter and the ticks
// each within the opening.
#include "bench_util.h"

#include "platform/bound/data.h"
#include "platform/dao/dao.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_p.h"

#include "demo/demo_suite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using bench::bestOf;
using bench::ms;

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The statement run through the C API, every column of every row read:
// the time from the prepare to the finalize.
double rawWalk(const QString& file, const QString& jetSql, long* rowsOut)
{
    const bench::RawWalk walk = bench::rawWalk(file, dao::TranslateJetSql(jetSql));
    *rowsOut = walk.rows;
    return walk.ms;
}

void makeVehicles(const QString& file, int n)
{
    demo::MainOptions options;
    dao::DatabasePtr db = demo::createMainDatabase(file, options);
    static const char* makes[] = {"Renault", "Peugeot", "Citroën", "Iveco", "Mercedes", "Volvo", "Scania", "Man", "DAF", "Fiat", "Ford", "Toyota"};
    auto rs = db->OpenRecordset(QStringLiteral("TVEH"), dao::dbOpenTable);
    db->BeginTrans();
    for (int i = 0; i < n; ++i) {
        rs->AddNew();
        rs->Fields("TVEH_IMMAT").setValue(QStringLiteral("%1-%2-%3")
                                              .arg(QChar('A' + i % 26))
                                              .arg(i, 6, 10, QLatin1Char('0'))
                                              .arg(QChar('A' + (i / 26) % 26)));
        rs->Fields("TVEH_MARQUE").setValue(QString::fromUtf8(makes[(i * 7) % 12]));
        rs->Fields("TVEH_CODCLI").setValue(QStringLiteral("C%1").arg(i % 900, 4, 10, QLatin1Char('0')));
        rs->Fields("TVEH_ComplIdent").setValue(QStringLiteral("Châssis n° %1").arg(100000 + i * 13));
        for (int u = 1; u <= 4; ++u)
            rs->Fields(QStringLiteral("TVEH_USER%1").arg(u)).setValue(QStringLiteral("valeur %1.%2").arg(u).arg(i % 97));
        rs->Update();
    }
    db->CommitTrans();
    rs->Close();
    db->Close();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int n = 50000;
    QString png;
    QString keep;
    QString pdf;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            n = args[++i].toInt();
        else if (args[i] == QLatin1String("--png") && i + 1 < args.size())
            png = args[++i];
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size())
            pdf = args[++i];
    }
    QTemporaryDir tmp;
    const QString folder = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("KESTRAMO.MDB"));
    QFile::remove(file);

    QElapsedTimer t;
    t.start();
    makeVehicles(file, n);
    std::printf("list_bench: %d vehicles written in %.0f ms (%s)\n", n, ms(t), qPrintable(file));
    std::printf("rss at start: %.1f MB\n", rssKb() / 1024.0);

    const QString all = QStringLiteral("select * from TVEH");
    const QString renault = QStringLiteral("select * from TVEH where TVEH_MARQUE = 'Renault'");
    long rawRows = 0, rawSel = 0;
    const double rawAll = bestOf(5, [&] { return rawWalk(file, all, &rawRows); });
    const double rawRenault = bestOf(5, [&] { return rawWalk(file, renault, &rawSel); });

    grid::Grid g;
    g.setMaxCols(19);
    const char* fields[] = {"TVEH_IMMAT", "TVEH_MARQUE", "TVEH_CODCLI", "TVEH_ComplIdent"};
    const char* heads[] = {"Immatriculation", "Marque", "Client", "Compl. Ident."};
    for (int c = 1; c <= 19; ++c) {
        g.setCol(c);
        g.setDataField(c <= 4 ? QString::fromLatin1(fields[c - 1]) : QStringLiteral("TVEH_USER%1").arg(c - 4));
        g.SetText(c, 0, c <= 4 ? QString::fromUtf8(heads[c - 1]) : QStringLiteral("Champ %1").arg(c - 4));
    }
    g.setRow(-1);
    g.setCol(-1);
    g.setLock(true);
    g.widget()->resize(1400, 700);
    g.widget()->show();
    QApplication::processEvents();

    bound::Data data;
    data.setDatabaseName(file);
    g.setDataSource(&data);

    // Opening: Refresh until the first rows are painted.
    double open = 1e300;
    for (int run = 0; run < 5; ++run) {
        data.setRecordSource(all);
        g.setMaxRows(0);
        QElapsedTimer o;
        o.start();
        data.Refresh();
        g.widget()->repaint();
        QApplication::processEvents();
        open = std::min(open, ms(o));
    }
    const long rssOpen = rssKb();
    std::printf("open list:  %8.1f ms  (%d rows, %d cached)  raw walk %8.1f ms (%ld rows)  ratio %.2f\n", open, g.MaxRows(),
                g.cachedRowCount(), rawAll, rawRows, open / rawAll);
    std::printf("rss after open: %.1f MB\n", rssOpen / 1024.0);
    if (!png.isEmpty()) {
        g.widget()->grab().save(png);
        std::printf("grid grabbed to %s\n", qPrintable(png));
    }

    // Selection on the make, as the selection dialog runs it.
    double select = 1e300;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer s;
        s.start();
        g.setRedraw(false);
        data.setRecordSource(renault);
        if (g.VirtualMode())
            g.setVirtualMaxRows(-1);
        else
            g.setMaxRows(0);
        data.Refresh();
        if (data.Recordset()->RecordCount() != 0) {
            g.setRow(1);
            g.setCol(2);
            g.setAction(grid::ActionActiveCell);
        }
        g.setRedraw(true);
        g.widget()->repaint();
        QApplication::processEvents();
        select = std::min(select, ms(s));
    }
    std::printf("selection:  %8.1f ms  (%d rows)  raw walk %8.1f ms (%ld rows)  ratio %.2f\n", select, g.MaxRows(), rawRenault,
                rawSel, select / rawRenault);
    std::printf("rss after selection: %.1f MB\n", rssKb() / 1024.0);
    if (!pdf.isEmpty()) {
        // The selection printed as the list tools print it.
        g.setPrintBorder(true);
        g.setPrintColHeaders(true);
        g.setPrintRowHeaders(false);
        g.setPrintOrientation(grid::PrintOrientationLandscape);
        g.setPrintGrid(true);
        g.setPrintColor(false);
        g.setPrintShadows(false);
        g.setPrintHeader(QStringLiteral("/c/fb1/fz\"14\"Immatriculation : AB-123-CD          Marque : Renault /n/n"));
        g.setPrintFileName(pdf);
        QElapsedTimer p;
        p.start();
        g.PrintSheet(1);
        std::printf("printed %d pages to %s in %.0f ms\n", g.PrintPageCount(), qPrintable(pdf), ms(p));
    }

    // Back to the whole list, then to its last row.
    data.setRecordSource(all);
    g.setMaxRows(0);
    data.Refresh();
    g.widget()->repaint();
    QElapsedTimer e;
    e.start();
    QScrollBar* bar = g.view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    g.widget()->repaint();
    QApplication::processEvents();
    g.widget()->repaint();
    std::printf("scroll to the last row: %.1f ms (last row %s)\n", ms(e), qPrintable(g.GetText(1, g.MaxRows())));
    std::printf("rss after scrolling to the end: %.1f MB\n", rssKb() / 1024.0);

    // A filter and ticks over the first 12,000 lines, as the reminders
    // window's site filter and "select all" run them: line by line through
    // Row, RowHidden and Value, the grid shown and drawing.
    const int lines = std::min(12000, g.MaxRows());
    g.setRow(-1);
    g.setCol(19);
    g.setCellType(grid::CellTypeCheckBox);
    QElapsedTimer rd;
    rd.start();
    for (int r = 1; r <= lines; ++r)
        (void)g.GetText(2, r);
    const double readLines = ms(rd);
    auto filter = [&](bool hideOdd) {
        for (int r = 1; r <= lines; ++r) {
            g.setRow(r);
            g.setRowHidden(hideOdd && r % 2 == 1);
        }
        g.widget()->repaint();
        QApplication::processEvents();
    };
    double hideTime = 1e300;
    for (int run = 0; run < 5; ++run) {
        filter(false);
        QElapsedTimer h;
        h.start();
        filter(true);
        hideTime = std::min(hideTime, ms(h));
    }
    const double tickTime = bench::bestTimeOf(5, [&] {
        g.setCol(19);
        for (int r = 1; r <= lines; ++r) {
            g.setRow(r);
            if (!g.RowHidden())
                g.setValue(rt::Variant(true));
        }
        g.widget()->repaint();
        QApplication::processEvents();
    });
    std::printf("filter over %d lines (every other hidden): %.1f ms; ticks of the shown lines: %.1f ms "
                "(lines read before: %.1f ms)  open list %.1f ms\n",
                lines, hideTime, tickTime, readLines, open);
    const bool ok = open <= 3 * rawAll && select <= 3 * rawRenault && rssKb() < 300 * 1024;
    std::printf("targets (3x raw, < 300 MB): %s\n", ok ? "met" : "NOT met");
    std::printf("filter and ticks within the opening: %s\n", hideTime <= open && tickTime <= open ? "met" : "NOT met");
    return 0;
}
