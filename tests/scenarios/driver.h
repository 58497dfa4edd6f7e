#pragma once
// The driver of the scenario tests. A scenario starts the real program on a
// fresh demo suite, on the X server of its own test run
// (tests/support/on_display.sh), drives it only by real input (keys, typing,
// mouse moves and clicks through the server's test extension, with xdotool)
// and reads what came of it only from outside: the suite's database files,
// the files written, the titles of the top-level windows (the main window,
// the modal dialogs and the message boxes; a window that names no title is
// called "TOLVARK") and, where nothing else shows it, the screen's pixels.
//
// Every wait is bounded and fails the test, naming what it waited for and
// the windows shown at that moment. When the scenario ends, the program is
// killed by its PID, and so is every process it started and left behind
// (the test program adopts them as their subreaper).
//
// The places of the controls on the screen are at the end of this header.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QProcess;

namespace scenario {

// How long a step may take before the scenario fails: wide room for a loaded
// machine and the sanitizer build.
constexpr int Patience = 30000; // ms

// A fresh demo suite, built by tolvark-demo in a temporary folder and
// removed at the end.
class Suite {
public:
    Suite();
    bool built() const { return built_; }
    QString folder() const; // the installation
    QString module() const; // its TOLVARK folder: the program's current directory
    QString data() const; // its data folder, ending with "/"
    QString database() const; // the main database
    // Reads of the main database (SQLite, read-only), with `params` bound in
    // order: the first column of every row; the first row's (null: none).
    QStringList column(const QString& sql, const QStringList& params = {}) const;
    QString value(const QString& sql, const QStringList& params = {}) const;
    // Every column of every row, each row's values joined with "|".
    QStringList rows(const QString& sql, const QStringList& params = {}) const;

private:
    QTemporaryDir dir_;
    bool built_ = false;
};

// A top-level window of the X server.
struct Window {
    QString id;
    QString title;
    QRect geometry;
};

// The real program, started in a suite.
class Program {
public:
    explicit Program(const Suite& suite);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts the program; true once its main window shows.
    bool start();
    // Kills the program by its PID and every process it left behind; a
    // sanitizer report in its output fails the test.
    void end();

    // Real input, at screen coordinates or to the window that has the focus.
    void click(QPoint at);
    void rightClick(QPoint at);
    void doubleClick(QPoint at);
    void key(const QString& keys); // X key names, separated by blanks: "Return", "F8", "shift+Tab"
    void type(const QString& text); // plain ASCII

    // The visible top-level windows that bear a title, from the bottom of
    // the stack to its top.
    QList<Window> windows() const;
    // Waits for a visible window whose whole title matches `title` (a
    // regular expression).
    bool waitWindow(const QString& title, Window* found = nullptr);
    bool waitClosed(const Window& w);

    // Waits for a message box not answered yet (a window titled "TOLVARK"
    // of a message box's size) to have the focus, presses `keys` in it and
    // waits for it to close. `seen` counts the boxes answered so far.
    bool answerBox(const QString& keys = QStringLiteral("Return"));
    bool boxShown() const; // a box not answered yet is open
    int boxesAnswered() const { return answered_.size(); }

    // Waits for a condition (polled); on timeout, a failure naming `what`.
    bool waitFor(const std::function<bool()>& condition, const QString& what, int ms = Patience);
    // The screen as the X server shows it, and one of its pixels.
    QImage screen() const;
    QColor pixel(QPoint at) const;
    // Waits until the pixel at `at` is no longer `before`: the program has
    // drawn something there (a window opened, a button shown).
    bool waitDrawn(QPoint at, QColor before, const QString& what);
    // Waits until the middle of a window just shown differs from the screen
    // `before` it showed: the window has been drawn.
    bool waitPainted(const Window& w, const QImage& before);
    // A picture of the screen in the build folder, for a look by eye.
    QString screenshot(const QString& name) const;

    // The files the program gave the word processor to show (a stand-in
    // on its PATH records them).
    QStringList shown() const;
    // What the program wrote on its standard error.
    QString output() const;

private:
    QString describe() const; // the windows shown, for failure messages
    const Suite& suite_;
    QTemporaryDir tools_;
    std::unique_ptr<QProcess> process_;
    QStringList answered_;
};

// ----------------------------------------------------------------------------
// Places on the screen (1280 x 1024 pixels at 96 dpi, 15 twips a pixel).
// The main window fills the screen's top left corner; its child windows are
// drawn inside it, not X windows: their controls are found from their designed
// geometry in twips (the control tables of the forms), as the program lays
// them out, plus the offsets of the frame measured on the screen (driver.cpp).
// ----------------------------------------------------------------------------

namespace place {

// The main window's menu commands.
QPoint menuFiches();
QPoint menuRelances();

// The vehicle window ("Fiches Véhicules"), fitted to the main window.
namespace fiche {
QPoint tabList();
QPoint tabDetail();
QPoint listHeader(int col);
QPoint listCell(int row, int col); // rows from 1 as shown (the list at its top)
// A text box of the detail tab by its name: CTX_IMMAT, CTX_MARQUE,
// CTX_ComplIdent, CTX_CODCLI, CTX_Note1, CTX_Note2, CTX_USER3 ... CTX_USER15;
// the point 1/3 of its width from its left edge, or at its left edge.
QPoint box(const QString& name);
QPoint boxStart(const QString& name);
// A button of the bottom bar by its caption without "&": Créer, Suppr.,
// Actu., Enreg., Annul, Aperçu, Impr, Impr/chx, Visites, Quit.
QPoint button(const QString& caption);
QPoint work(int row, int col); // a cell of the periodic works
QPoint picker(int row); // a row of the types-of-works picker
QRect workArea(); // the main window's area for child windows
// The visit history over the detail tab.
QPoint histo(int row, int col);
QPoint histoTool(int index); // 0 selection ... 4 Excel export
QPoint dateOperator(); // the date selection's operator and date
QPoint dateBox();
QPoint dateSelect(); // its "Sélectionner" button
} // namespace fiche

// The reminders window ("Relances"), centred on the main window.
namespace relances {
QPoint date();
QPoint cell(int row, int col); // rows from 1 as shown
QPoint gridEmpty(); // a point of the list below its lines
QPoint selectAll();
QPoint editer();
QPoint quit();
} // namespace relances

// A row of the model choice's list (a window of its own, at `dialog`).
QPoint modelRow(const QRect& dialog, int row);

} // namespace place

} // namespace scenario
