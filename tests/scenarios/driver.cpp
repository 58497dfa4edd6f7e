// The driver of the scenario tests (driver.h): the demo suite and its
// database, the program and what it leaves, real input, the windows, the
// waits, and the places of the controls on the screen.
#include "driver.h"

#include "support/processes.h"
#include "support/real_input.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scenario {

namespace {

// ---------------------------------------------------------------- processes

// The processes whose parent is this test program, read from /proc.
QList<pid_t> children()
{
    QList<pid_t> found;
    const QString self = QString::number(getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QString line = QString::fromLocal8Bit(stat.readAll());
        const QStringList after = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (after.size() > 1 && after[1] == self)
            found << pid;
    }
    return found;
}

// Every process that the program started and left behind has been adopted
// by this test program (its subreaper): killed by its PID and waited for,
// the processes they leave in turn as well.
void endOrphans()
{
    for (int round = 0; round < 20; ++round) {
        const QList<pid_t> left = children();
        if (left.isEmpty())
            return;
        for (pid_t pid : left)
            ::kill(pid, SIGKILL);
        for (pid_t pid : left)
            ::waitpid(pid, nullptr, 0);
    }
    ADD_FAILURE() << "processes started by the program are still running";
}

// The path of a file in the build folder where pictures go.
QString shotFile(const QString& name)
{
    return QStringLiteral(SCENARIO_SHOT_DIR "/%1.png").arg(name);
}

// A message box: titled "TOLVARK" (the program names none) and of a box's
// size (the report window, also untitled, fills most of the screen).
bool isBox(const Window& w)
{
    return w.title == QLatin1String("TOLVARK") && w.geometry.width() <= 700 && w.geometry.height() <= 450;
}

} // namespace

// ---------------------------------------------------------------- suite

Suite::Suite()
{
    if (!dir_.isValid()) {
        ADD_FAILURE() << "no temporary folder for the demo suite";
        return;
    }
    const testsupport::Ran demo = testsupport::runWithin(QStringLiteral(TOLVARK_DEMO), {folder()}, Patience / 1000);
    built_ = demo.inTime && demo.exitCode == 0;
    if (!demo.inTime)
        ADD_FAILURE() << demo.failure.toStdString();
    else if (!built_)
        ADD_FAILURE() << "tolvark-demo failed: " << (demo.out + demo.err).toStdString();
}

QString Suite::folder() const
{
    return dir_.filePath(QStringLiteral("suite"));
}
QString Suite::module() const
{
    return folder() + QStringLiteral("/TOLVARK");
}
QString Suite::data() const
{
    return folder() + QStringLiteral("/DONNEES/");
}
QString Suite::database() const
{
    return data() + QStringLiteral("KESTRAMO.MDB");
}

QStringList Suite::rows(const QString& sql, const QStringList& params) const
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << database().toStdString() << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    // The program may be writing: wait for its lock as another program would.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    QList<QByteArray> texts;
    for (int i = 0; i < params.size(); ++i) {
        texts << params[i].toUtf8();
        sqlite3_bind_text(st, i + 1, texts.last().constData(), int(texts.last().size()), SQLITE_STATIC);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            values << (text ? QString::fromUtf8(text) : QString());
        }
        out << values.join(QLatin1Char('|'));
    }
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QStringList Suite::column(const QString& sql, const QStringList& params) const
{
    QStringList out;
    for (const QString& row : rows(sql, params))
        out << row.section(QLatin1Char('|'), 0, 0);
    return out;
}

QString Suite::value(const QString& sql, const QStringList& params) const
{
    const QStringList c = column(sql, params);
    return c.isEmpty() ? QString() : c.first();
}

// ---------------------------------------------------------------- program

Program::Program(const Suite& suite) : suite_(suite)
{
    // The program's processes that outlive it come to this test program.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    // The word processor that shows the letters: a stand-in that writes down
    // the files it is given (the program finds Writer by the suite's program
    // and library beside its launcher, and starts it to show letters when a
    // window-system plugin stands there too).
    QFile writer(tools_.filePath(QStringLiteral("soffice")));
    if (writer.open(QIODevice::WriteOnly)) {
        writer.write("#!/bin/sh\nfor f in \"$@\"; do printf '%s\\n' \"$f\"; done >> \"$(dirname \"$0\")/shown.txt\"\n");
        writer.close();
        writer.setPermissions(writer.permissions() | QFileDevice::ExeOwner);
    }
    for (const char* part : {"soffice.bin", "libswlo.so", "libvclplug_genlo.so"}) {
        QFile f(tools_.filePath(QString::fromLatin1(part)));
        if (!f.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write the word processor's stand-in: " << part;
    }
}

Program::~Program()
{
    end();
}

bool Program::start()
{
    if (!suite_.built())
        return false;
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), tools_.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(suite_.module());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(tools_.filePath(QStringLiteral("program.log")));
    // Should this test program be killed (a time limit), the program dies
    // with it.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start(QStringLiteral(TOLVARK_PROGRAM), {});
    if (!process_->waitForStarted(Patience)) {
        ADD_FAILURE() << "the program did not start: " << process_->errorString().toStdString();
        return false;
    }
    return waitWindow(QStringLiteral("Gestion des véhicules.*"));
}

void Program::end()
{
    if (process_) {
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(Patience);
        }
        process_.reset();
        const QString log = output();
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
            if (log.contains(QLatin1String(report)))
                ADD_FAILURE() << "the program's output holds a sanitizer report:\n" << log.toStdString();
        }
    }
    endOrphans();
}

QString Program::output() const
{
    QFile f(tools_.filePath(QStringLiteral("program.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QStringList Program::shown() const
{
    QFile f(tools_.filePath(QStringLiteral("shown.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- input

namespace {

QStringList moveTo(QPoint at)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())};
}

} // namespace

void Program::click(QPoint at)
{
    realinput::run(moveTo(at) << QStringLiteral("click") << QStringLiteral("1"));
}

void Program::rightClick(QPoint at)
{
    realinput::run(moveTo(at) << QStringLiteral("click") << QStringLiteral("3"));
}

void Program::doubleClick(QPoint at)
{
    realinput::run(moveTo(at) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                              << QStringLiteral("--delay") << QStringLiteral("60") << QStringLiteral("1"));
}

void Program::key(const QString& keys)
{
    realinput::run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")}
                   + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void Program::type(const QString& text)
{
    // Another character is typed through a key that xdotool maps for the
    // time of the stroke: a busy program may read the key once it is mapped
    // back, and lose the character.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ADD_FAILURE() << "typed texts are plain ASCII: " << text.toStdString();
            return;
        }
    }
    realinput::run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// ---------------------------------------------------------------- windows

QList<Window> Program::windows() const
{
    // The top-level windows are the root's children (no window manager
    // reparents them); the search lists the root itself as well, so that it
    // never comes back empty. A window that closes while it is looked at
    // makes a query fail: the listing is made again.
    QString error;
    for (int attempt = 0; attempt < 20; ++attempt, QThread::msleep(50)) {
        QString listing;
        if (!realinput::tryRun({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--maxdepth"),
                                QStringLiteral("1"), QStringLiteral("--name"), QString()},
                               &listing, &error))
            continue;
        QList<Window> out;
        bool complete = true;
        for (const QString& id : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString about;
            complete = realinput::tryRun({QStringLiteral("getwindowname"), id, QStringLiteral("getwindowgeometry"),
                                          QStringLiteral("--shell"), id},
                                         &about, &error);
            if (!complete)
                break;
            const QStringList lines = about.split(QLatin1Char('\n'));
            if (lines.first().isEmpty())
                continue;
            QHash<QString, int> g;
            for (const QString& l : lines.mid(1))
                g.insert(l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1).toInt());
            out << Window{id, lines.first(),
                          QRect(g.value(QStringLiteral("X")), g.value(QStringLiteral("Y")),
                                g.value(QStringLiteral("WIDTH")), g.value(QStringLiteral("HEIGHT")))};
        }
        if (complete)
            return out;
    }
    ADD_FAILURE() << "the windows cannot be listed: xdotool " << error.toStdString();
    return {};
}

QString Program::describe() const
{
    QStringList titles;
    for (const Window& w : windows())
        titles << QStringLiteral("\"%1\" %2x%3+%4+%5")
                      .arg(w.title)
                      .arg(w.geometry.width())
                      .arg(w.geometry.height())
                      .arg(w.geometry.x())
                      .arg(w.geometry.y());
    return titles.join(QStringLiteral(", "));
}

bool Program::waitWindow(const QString& title, Window* found)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(title));
    return waitFor(
        [&] {
            for (const Window& w : windows()) {
                if (re.match(w.title).hasMatch()) {
                    if (found)
                        *found = w;
                    return true;
                }
            }
            return false;
        },
        QStringLiteral("a window titled \"%1\"").arg(title));
}

bool Program::waitClosed(const Window& w)
{
    return waitFor(
        [&] {
            for (const Window& o : windows())
                if (o.id == w.id)
                    return false;
            return true;
        },
        QStringLiteral("the window \"%1\" to close").arg(w.title));
}

bool Program::boxShown() const
{
    for (const Window& w : windows())
        if (isBox(w) && !answered_.contains(w.id))
            return true;
    return false;
}

bool Program::answerBox(const QString& keys)
{
    Window box;
    const bool open = waitFor(
        [&] {
            // The newest box, on top of the stack.
            const QList<Window> all = windows();
            for (auto w = all.rbegin(); w != all.rend(); ++w) {
                if (isBox(*w) && !answered_.contains(w->id)) {
                    box = *w;
                    return true;
                }
            }
            return false;
        },
        QStringLiteral("a message box (titled \"TOLVARK\")"));
    if (!open)
        return false;
    realinput::run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box.id});
    key(keys);
    answered_ << box.id;
    return waitClosed(box);
}

// ---------------------------------------------------------------- waits

bool Program::waitFor(const std::function<bool()>& condition, const QString& what, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        if (!process_ || process_->state() == QProcess::NotRunning) {
            ADD_FAILURE() << "the program has ended while waiting for " << what.toStdString() << "; its output:\n"
                          << output().toStdString();
            return false;
        }
        if (clock.elapsed() > ms) {
            ADD_FAILURE() << "waited " << ms / 1000 << " s for " << what.toStdString()
                          << "; windows shown: " << describe().toStdString();
            return false;
        }
        QThread::msleep(100);
    }
}

QImage Program::screen() const
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QColor Program::pixel(QPoint at) const
{
    return screen().pixelColor(at);
}

bool Program::waitDrawn(QPoint at, QColor before, const QString& what)
{
    return waitFor([&] { return pixel(at) != before; }, what);
}

bool Program::waitPainted(const Window& w, const QImage& before)
{
    const QPoint middle = w.geometry.center();
    return waitDrawn(middle, before.pixelColor(middle), QStringLiteral("the window \"%1\" drawn").arg(w.title));
}

QString Program::screenshot(const QString& name) const
{
    const QString file = shotFile(name);
    if (!screen().save(file))
        ADD_FAILURE() << "cannot write " << file.toStdString();
    return file;
}

// ---------------------------------------------------------------- places

namespace place {

namespace {

// Measured once on pictures of the screen (the program on Xvfb at 1280 x 1024
// and 96 dpi, Qt's Fusion style), pixel by pixel:
constexpr int MenuBar = 18; // the menu bar's height: the work area begins under it
constexpr int Border = 4; // a child window's frame at its left, right and bottom
constexpr int TitleBar = 24; // its title bar
constexpr int BoxTop = 8; // from a scaled text box's designed top to a point inside it (the box is
    // 27 pixels high and keeps its designed bottom edge, 21 pixels lower)
constexpr int Header = 18; // a grid's top edge and its header row
constexpr int Row = 19; // a grid's row, its line included
constexpr QPoint MenuFiches(45, 9), MenuRelances(113, 9);
constexpr int TabList = 73, TabDetail = 182; // the middles of the vehicle window's two tabs
// The middles of the grids' columns from their left edges (0: not measured).
constexpr int ListCols[] = {0, 71, 168, 257, 378};
constexpr int WorkCols[] = {0, 85, 220, 356, 0, 505};
constexpr int HistoCols[] = {0, 76, 195, 314, 600, 1029};
constexpr int ModelCols[] = {0, 200};
constexpr int RelancesCols[] = {0, 59, 138, 221, 298, 363, 436, 531, 608, 657, 741};
// The main window's area for child windows (the status bar below it).
constexpr QRect WorkArea(0, MenuBar, 1109, 920);

// Designed sizes, in twips (15 a pixel).
constexpr double Twips = 15;
constexpr int ScreenHeight = 1024 * 15;
constexpr int ScreenWidth = 1280 * 15;
constexpr int MainHeight = ScreenHeight - 500; // the main window: 500 twips lower than the screen
constexpr int MainWidth = ScreenWidth - 2445; // and 2445 narrower
constexpr int StatusBar = 375;
constexpr int ButtonBar = 795; // the child windows' bottom bars keep this height

int px(double twips)
{
    return int(std::lround(twips / Twips));
}

QPoint gridCell(QPoint origin, const int* cols, int row, int col)
{
    return origin + QPoint(cols[col], row == 0 ? Header / 2 : Header + (row - 1) * Row + Row / 2);
}

} // namespace

QPoint menuFiches()
{
    return MenuFiches;
}
QPoint menuRelances()
{
    return MenuRelances;
}

namespace fiche {

namespace {

// The vehicle window is fitted to the main window: put at the work area's
// corner and every control scaled by the ratio of the heights (the window
// is designed 9015 twips high).
constexpr double R = double(MainHeight) / 9015;
constexpr int Height = MainHeight - StatusBar - 1500;
const QPoint Client(Border, MenuBar + TitleBar);
const int BarTop = MenuBar + px(Height) - Border - px(ButtonBar);

// A point of the tab control (designed at 60, 60; its children's places
// count its tab row).
QPoint onTab(double x, double y)
{
    return Client + QPoint(px((60 + x) * R), px((60 + y) * R));
}

struct Box {
    double left, top, width;
};

Box boxDesign(const QString& name)
{
    static const QHash<QString, Box> boxes = {
        {QStringLiteral("CTX_IMMAT"), {1680, 540, 2400}},       {QStringLiteral("CTX_MARQUE"), {1680, 900, 2400}},
        {QStringLiteral("CTX_ComplIdent"), {1680, 1260, 4080}}, {QStringLiteral("CTX_CODCLI"), {1680, 1620, 1560}},
        {QStringLiteral("CTX_Note1"), {840, 5490, 4920}},       {QStringLiteral("CTX_Note2"), {840, 5850, 4920}},
    };
    if (boxes.contains(name))
        return boxes.value(name);
    const int i = name.mid(8).toInt(); // CTX_USERi
    if (i == 1 || i == 2)
        return {1680, 2340 + (i - 1) * 360.0, 2400};
    // Fields 3 to 22 in the panel at 5880, 1260, one a line.
    return {5880 + 1980, 1260 + 60 + (i - 3) * 360.0, 2640};
}

// The visit history's frame: its left edge put at 100 twips, not scaled.
QPoint inHisto(double x, double y)
{
    return Client + QPoint(px(60 * R + 100 + x * R), px((60 + 420) * R + y * R));
}

// A strip of buttons named "Frm_boutons..." keeps its height and is centred
// in its scaled band; the groups "Pic_Boutons..." in it keep their top.
double stripTop(double top, double height)
{
    return top * R + height * (R - 1) / 2;
}

} // namespace

QPoint tabList()
{
    return {TabList, onTab(0, 375.0 / 2).y()};
}
QPoint tabDetail()
{
    return {TabDetail, onTab(0, 375.0 / 2).y()};
}
QPoint listHeader(int col)
{
    return gridCell(onTab(100, 475), ListCols, 0, col);
}
QPoint listCell(int row, int col)
{
    return gridCell(onTab(100, 475), ListCols, row, col);
}

QPoint box(const QString& name)
{
    const Box b = boxDesign(name);
    return onTab(b.left + b.width / 3, b.top) + QPoint(0, BoxTop);
}

QPoint boxStart(const QString& name)
{
    const Box b = boxDesign(name);
    return onTab(b.left, b.top) + QPoint(4, BoxTop);
}

QPoint button(const QString& caption)
{
    // Groups of the bar and their buttons' left edges; a button keeps its
    // size (960 x 555) and its top (the group's 60 and its own 60) and is
    // centred in its scaled place.
    static const QHash<QString, std::pair<int, int>> buttons = {
        {QStringLiteral("Créer"), {60, 60}},       {QStringLiteral("Suppr."), {60, 1080}},
        {QStringLiteral("Actu."), {60, 2100}},     {QStringLiteral("Enreg."), {3240, 60}},
        {QStringLiteral("Annul"), {3240, 1080}},   {QStringLiteral("Aperçu"), {5400, 60}},
        {QStringLiteral("Impr"), {5400, 1060}},    {QStringLiteral("Impr/chx"), {5400, 2060}},
        {QStringLiteral("Visites"), {5400, 3060}}, {QStringLiteral("Quit"), {9540, 60}},
    };
    const auto [group, left] = buttons.value(caption);
    return {Client.x() + px((group + left + 480) * R), BarTop + px(60 + 60 + 555 / 2)};
}

QPoint work(int row, int col)
{
    return gridCell(onTab(120, 3120), WorkCols, row, col);
}

QPoint picker(int row)
{
    // The picker's frame at 600, 2760 on the tab, its grid at 60, 240 in it.
    return gridCell(onTab(600 + 60, 2760 + 240), WorkCols, row, 1);
}

QRect workArea()
{
    return WorkArea;
}

QPoint histo(int row, int col)
{
    return gridCell(inHisto(120, 300), HistoCols, row, col);
}

QPoint histoTool(int index)
{
    // The strip at 60, 4920 (735 high), the toolbar's group at 120, 180 in
    // it, the buttons (330 x 330) 369 twips apart.
    return inHisto(0, 0)
        + QPoint(px((60 + 120 + 15 + 369 * index + 165) * R), px(stripTop(4920, 735) + 180 + 15 + 165));
}

QPoint dateOperator()
{
    // The date frame at 2400, 1200 in the history; the operator at 120, 360.
    return inHisto(2400 + 120 + 600, 1200 + 360) + QPoint(0, BoxTop);
}

QPoint dateBox()
{
    return inHisto(2400 + 2040 + 440, 1200 + 360) + QPoint(0, BoxTop);
}

QPoint dateSelect()
{
    // The strip at 60, 780 (660 high) in the frame; the button at 1080, 60
    // (1320 x 540).
    return inHisto(2400, 1200) + QPoint(px((60 + 1080 + 660) * R), px(stripTop(780, 660) + 60 + 270));
}

} // namespace fiche

namespace relances {

namespace {

// The reminders window keeps its designed size (12705 x 8715 twips) and is
// centred on the main window.
const QPoint Client(px((MainWidth - 12705) / 2) + Border, MenuBar + px((MainHeight - 8715) / 2) + TitleBar);
const int BarTop = MenuBar + px((MainHeight - 8715) / 2) + px(8715) - Border - px(ButtonBar);

QPoint at(double x, double y)
{
    return Client + QPoint(px(x), px(y));
}
QPoint inBar(double x, double y)
{
    return {Client.x() + px(x), BarTop + px(y)};
}

} // namespace

QPoint date()
{
    return at(1500 + 1335 / 2, 195 + 315 / 2);
}
QPoint cell(int row, int col)
{
    return gridCell(at(60, 720), RelancesCols, row, col);
}
QPoint gridEmpty()
{
    return at(60 + 12465 / 2, 720 + 6645 - 600);
}
QPoint selectAll()
{
    return inBar(120 + 555 / 2, 120 + 555 / 2);
}
QPoint editer()
{
    return inBar(5752 + 60 + 960 / 2, 60 + 60 + 555 / 2);
}
QPoint quit()
{
    return inBar(11385 + 60 + 960 / 2, 60 + 60 + 555 / 2);
}

} // namespace relances

QPoint modelRow(const QRect& dialog, int row)
{
    return gridCell(dialog.topLeft(), ModelCols, row, 1);
}

} // namespace place

} // namespace scenario
