#pragma once
// Internals shared by the files of the form run time.
#include <QString>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace forms {
class Control;
class Form;
}

namespace forms::detail {

extern bool s_resendingKey; // a key re-sent after KeyPress changed it
// A key press whose events (the form's and the control's) have run: a key
// that its widget leaves unused goes up to the widget's parents, which must
// not run them again, even when a handler showed a window meanwhile and
// the focus is elsewhere. The record ends with the next key release.
void keyEventsRan(const QKeyEvent* e);
bool keyEventsHaveRun(const QKeyEvent* e);
void keyReleased();
int vbKeyCode(const QKeyEvent* e);
int vbShift(Qt::KeyboardModifiers m);
int qtKeyForAscii(int ascii);

void registerStandardKinds();

// The control a widget belongs to (the widget or one of its parents),
// nullptr when none.
Control* controlOfWidget(QWidget* w);

// The active form as the run time tracks it.
Form* activeForm();
void setActiveForm(Form* f);
void formUnloaded(Form* f);
// True while the program itself shows or brings a form to the front (the
// activation it causes is handled by the program's call, not as an event).
bool showingFromCode();
void quitModalLoops();

// The MDI frame object (loaded or not), nullptr when the program has none.
class MDIForm* theMDIForm();
// True while run() runs the program's main loop.
extern bool s_mainLoopRunning;

// Whether a control object still exists.
bool isLiveControl(const Control* c);

// Removes every loaded form (no handler runs) and forgets the instances.
void resetForms();
// Removes every loaded form, no handler running; the instances stay.
void closeAllForms();

// Caption text without its accelerator marks ("&Fermer" -> "Fermer").
QString withoutAccelerators(const QString& caption);

// The errors of properties: 438, the object has no such property or method;
// 380, the property refuses the value.
[[noreturn]] void raiseNotSupported();
[[noreturn]] void raiseInvalidValue();

} // namespace forms::detail

#include "platform/forms/form.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace forms {

struct Form::Loaded {
    QPointer<QWidget> window; // the form's surface, parent of its controls
    QPointer<QWidget> outer;  // what shows: the window, its QMdiSubWindow, or the QMainWindow
    QPointer<QMdiArea> area;  // the MDI frame's work area
    std::vector<std::unique_ptr<Control>> owned;
    std::vector<Control*> order; // the Controls collection
    Control* focused = nullptr;  // the control that has the focus, as the events told
    Control* lastFocused = nullptr;
    QObject* filter = nullptr;
};

} // namespace forms
