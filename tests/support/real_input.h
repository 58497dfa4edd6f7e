#pragma once
// Real input for the window tests on a real X server: key presses, typing
// and mouse clicks sent through the server's test extension (with xdotool),
// so that they reach the program the way a user's do, through the X server
// and Qt's platform: window activation, focus given by a click, context
// menus, keys routed to the widget that has the focus, an editor open in a
// grid cell. (The user actions of support/testing.h send Qt events straight
// to a widget and go round all of that.)
//
// Each call returns once the X server has handled the input and the program
// has processed the events it gave; a modal window opened by the input runs
// its loop, and the steps waiting for it (whenModalShows), inside the call.
// On a platform other than xcb the call fails the test.
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace realinput {

enum Button { Left = 1, Middle = 2, Right = 3 };

// A click at `at` (widget coordinates; the centre when not given).
void click(QWidget* w, Button button = Left);
void click(QWidget* w, QPoint at, Button button = Left);
void doubleClick(QWidget* w, QPoint at);
// Keys by their X names, one or several separated by blanks ("F8",
// "Return", "Escape", "Tab", "alt+r", "shift+Tab").
void key(const QString& keys);
// Text typed character by character into the window that has the focus.
void type(const QString& text);
// Lets the program handle what has arrived from the X server.
void settle();

// Runs xdotool and lets the program handle what the input gave; false (and
// a test failure naming the command) when it cannot run or fails.
bool xdotool(const QStringList& arguments);

// Runs xdotool on the display named by DISPLAY, for any program there (the
// scenario tests drive another process): its standard output into `output`
// when given; false (and a test failure naming the command) when it cannot
// run, fails or takes more than 30 s (it is then killed).
bool run(const QStringList& arguments, QString* output = nullptr);
// The same without a test failure: why it failed goes into `error` (a query
// about a window that closes meanwhile fails, and may be asked again).
bool tryRun(const QStringList& arguments, QString* output, QString* error);

} // namespace realinput
