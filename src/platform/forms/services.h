#pragma once
// Services of the form run time that tests replace and observe: message
// boxes, the beep, the mouse pointer, keystrokes sent to the focused control,
// the end of the program, process start and the application object.
//
// The program uses the functions of this header (MsgBox, Beep, SendKeys,
// End, Shell, App, Screen.setMousePointer); they go through the one current
// Services object. The default one works on Qt; tests install a double (the
// scripted session of the tests' support library), which also acts inside
// the loops of modal forms and real message boxes through the hooks below.
#include <QString>
#include <QStringList>

class QMessageBox;

namespace forms {

class Form;

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The parts of a buttons argument.
inline int msgBoxButtons(int style) { return style & 7; }
inline int msgBoxIcon(int style) { return style & 0x70; }
inline int msgBoxDefaultButton(int style) { return (style & 0x300) >> 8; } // 0 = first

// The answers a button set offers, in the order of its buttons.
QList<int> msgBoxAnswers(int style);

// Shows a message box and returns the button chosen (vbOK ... vbNo). Without
// a title, the application's title (App.Title). Closing the box with Escape
// or its close button gives vbCancel when the box has a Cancel button, and
// the only answer for an OK-only box.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// ---------------------------------------------------------------------------
// Other services
// ---------------------------------------------------------------------------

enum MousePointerConstants : int {
    vbDefault = 0,
    vbArrow = 1,
    vbCrosshair = 2,
    vbIbeam = 3,
    vbSizeAll = 5,
    vbHourglass = 11,
};

void Beep();

// Keystrokes for the focused control, in the platform's notation: plain
// characters, "{TAB}", "{ENTER}" (also "~"), "{ESC}", "{F1}".."{F12}",
// "{BS}", "{DEL}", "{HOME}", "{END}", "{LEFT}", "{RIGHT}", "{UP}", "{DOWN}",
// "+" (shift), "^" (ctrl), "%" (alt) before a key, "{+}" and the like for the
// characters themselves. Like the platform, the keys are queued: they reach
// the control that has the focus when the program next handles events.
void SendKeys(const QString& keys);

// Thrown by End() to stop the running code at once. It is not a
// std::exception, so the program's own error handlers (which catch
// rt::RuntimeError or std::exception) let it pass; the event dispatch, the
// form loader and the message loop catch it.
struct EndProgram {};

// Ends the program at once: no form's QueryUnload or Unload handler runs.
// Tells the services (which quit the application, or record the request in
// tests) and throws EndProgram.
[[noreturn]] void End();

// True once End() has been called (until a test resets it).
bool endRequested();

// Starts a program with exactly one argument, without a shell, and does not
// wait for it. Returns false when it could not be started.
bool Shell(const QString& program, const QString& argument);

// The command line of the program: the arguments after the program's name,
// joined by blanks ("" when there are none).
QString Command();
void setCommandLine(const QString& commandLine); // set by main() and by tests

// ---------------------------------------------------------------------------
// The application object
// ---------------------------------------------------------------------------

// What the application tells the run time about itself at start-up.
struct AppIdentity {
    QString title;
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString folder; // "" for the folder of the program's executable
};
void setAppIdentity(const AppIdentity& identity);

struct AppObject {
    // The application's folder (or the one a test gave), without a final
    // separator.
    QString Path() const;
    int Major() const;
    int Minor() const;
    int Revision() const;
    // The application's title ("" until the application gave it).
    QString Title() const;
};
extern const AppObject App;

// Tests: the folder App.Path gives; "" goes back to the application's folder.
void setAppPath(const QString& folder);

// Loads Qt's French translation (qtbase_fr) so that Qt's own dialogs and
// buttons read "Oui", "Non", "Annuler"... Returns false when the file could
// not be loaded. Call once after the QApplication is created.
bool installFrenchTranslation();

// Applies the program's look: Fusion style and the default sans font at
// 8.25 points.
void applyLook();

// What the program does once its QApplication exists: the look, Qt's
// French texts, and the command line (the arguments after the program's
// name) for Command().
void prepareApplication();

// ---------------------------------------------------------------------------
// The replaceable services
// ---------------------------------------------------------------------------

class Services {
public:
    virtual ~Services() = default;
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;
    virtual void beep() = 0;
    virtual void setMousePointer(int pointer) = 0;
    virtual void sendKeys(const QString& keys) = 0;
    // The program has called End(): leave every event loop and quit.
    virtual void end() = 0;
    // Starts a program with its arguments, one item each (a file, an
    // option), without a shell, and does not wait for it. False when it
    // could not be started.
    virtual bool startProcess(const QString& program, const QStringList& arguments) = 0;
    // Whether a calendar control can be created on this workstation
    // (always with Qt; a double can say no).
    virtual bool calendarAvailable() { return true; }

    // The loops that wait for the user. A modal form has just been shown and
    // its loop is about to run; a real message box (the Qt services show it)
    // is about to run its loop. A double of the services acts in them
    // (tests); these defaults do nothing. When messageBoxShowing returns
    // false, the box does not wait for a user and the call answers the box's
    // default button.
    virtual void modalFormShowing(Form& form);
    virtual bool messageBoxShowing(QMessageBox& box);
};

// The services in use (the Qt ones unless another was installed).
Services& services();
// Installs `s` (not owned); nullptr goes back to the Qt services.
void setServices(Services* s);

// The Qt services, usable by a double that passes some calls on.
Services& qtServices();

namespace detail {
// Sends the keystrokes at once to the focused widget (the work behind the
// queued SendKeys).
void deliverKeys(const QString& keys);
void setEndRequested(bool on);
void applyMousePointer(int pointer);
int currentMousePointer();
} // namespace detail

} // namespace forms
