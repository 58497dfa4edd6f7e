#pragma once
// The scripted session of the tests: a double of the form run time's services that scripts
// the answers of message boxes and records everything the program asked for
// (boxes, beeps, keystrokes, pointer, end, process starts), steps that run
// inside a modal form's or a real message box's loop, helpers that type,
// press keys and click like a user, and a fixed screen size.
//
//   forms::testing::Session session;          // installs the double
//   forms::testing::answerNext(forms::vbYes);  // the next box answers Yes
//   forms::testing::whenModalShows([](forms::Form& f) {
//       forms::testing::type(f.control("CTX_VALEUR"), "12");
//       forms::testing::click(f.control("Cmd_Ok"));
//   });
//   ... run the code under test ...
//   EXPECT_EQ(session.boxes().size(), 1u);
//
// Failures (a box without a scripted answer, a modal form left open by its
// steps) go to a failure handler: by default a message on stderr and
// std::abort(); "support/gtest_session.h" turns them into test failures.
#include "platform/forms/services.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QMessageBox;
class QWidget;

namespace forms {
class Form;
class Control;
class TabControl;
class StatusBar;
}

namespace forms::testing {

struct MessageBoxRecord {
    QString prompt;
    QString title;
    int style = 0;         // the whole buttons argument
    int buttons = 0;       // vbOKOnly ... vbRetryCancel
    int icon = 0;          // 0, vbCritical, vbQuestion, vbExclamation, vbInformation
    int defaultButton = 0; // 0 = first button
    int answer = 0;        // what the script answered
};

struct ProcessRecord {
    QString program;
    QStringList arguments;
};

using MessageBoxAnswer = std::function<int(const MessageBoxRecord&)>;

// The double of the services. Message boxes take their answers from the
// queue; keystrokes and the mouse pointer are recorded and also applied
// (so that focus moves as it would); beeps, the end and process starts are
// only recorded.
class TestServices : public Services {
public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    void beep() override { ++beeps; }
    void setMousePointer(int pointer) override;
    void sendKeys(const QString& keys) override;
    void end() override { ++ends; }
    bool startProcess(const QString& program, const QStringList& arguments) override;
    bool calendarAvailable() override { return calendarPresent; }
    // Runs the steps waiting for the form or the box (whenModalShows,
    // whenMessageBoxShows) inside its loop; one shown without steps is a
    // failure and does not wait.
    void modalFormShowing(Form& form) override;
    bool messageBoxShowing(QMessageBox& box) override;

    std::deque<MessageBoxAnswer> answers;
    std::vector<MessageBoxRecord> boxes;
    std::vector<QString> keys;
    std::vector<int> pointers; // every value given to the mouse pointer
    std::vector<ProcessRecord> processes;
    bool processStartSucceeds = true;
    bool calendarPresent = true;
    int beeps = 0;
    int ends = 0;
};

// Installs a TestServices for its lifetime. On destruction: unloads every
// form without running its handlers, forgets the default instances, resets
// End, the screen size, the command line, the program's folder, the pointer
// and the pending steps, and puts the previous services back. A scripted
// answer left unused is reported as a failure.
class Session {
public:
    // `onFailure`: where failures go while the session lasts (by default
    // the handler in place).
    explicit Session(std::function<void(const QString&)> onFailure = {});
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TestServices& services() { return services_; }
    const std::vector<MessageBoxRecord>& boxes() const { return services_.boxes; }
    const MessageBoxRecord& lastBox() const;
    bool ended() const { return services_.ends > 0; }

private:
    TestServices services_;
    Services* previous_ = nullptr;
    std::function<void(const QString&)> previousFailure_;
    bool replacedFailure_ = false;
};

// The session in use (fails when there is none).
Session& session();

// The next message box answers `answer`; or runs `f` and answers what it
// returns.
void answerNext(int answer);
void answerNext(MessageBoxAnswer f);

// Steps that run inside the loop of the next modal form shown (after its
// Load and Activate), one step list per modal showing, in order. The form
// must be closed (hidden or unloaded) by the steps: a form still shown
// modally after them is reported and hidden, so that a test never hangs. A
// modal form shown with no step waiting is reported and hidden as well.
void whenModalShows(std::function<void(Form&)> steps);

// Steps that run inside a real QMessageBox's loop (the Qt services, not the
// double, show it): read its texts and click one of its buttons.
void whenMessageBoxShows(std::function<void(QMessageBox&)> steps);

// Steps still waiting (for checks at the end of a test), and their end.
int pendingModalSteps();
void forgetPendingSteps();

// The screen size in twips that Screen reports (0, 0: the real screen).
void setScreenSize(int widthTwips, int heightTwips);

// Where failures go. Returns the previous handler.
using FailureHandler = std::function<void(const QString&)>;
FailureHandler setFailureHandler(FailureHandler h);

// User actions. Each one processes the pending events afterwards, so that
// the keystrokes sent by handlers (SendKeys) have arrived.
void type(Control* c, const QString& text);         // focus, then each character as a key
void type(Control& c, const QString& text);
void pressKey(Control* c, int keyCode, int shift = 0); // a key by its key code (vbKeyReturn...)
void pressKey(Control& c, int keyCode, int shift = 0);
void click(Control* c);                             // a mouse click (buttons, boxes, options)
void click(Control& c);
void doubleClick(Control* c);
void focus(Control* c);                             // gives the focus as the user would
void focus(Control& c);
void clickTab(TabControl* t, int tab);              // a click on a tab
void clickPanel(StatusBar* s, int panel);           // a click on a status-bar panel (from 1)
void processEvents();                               // runs what is queued

// Unloads every loaded form (no handler runs) and forgets every default
// instance; resets End, the pointer, the screen size, the command line, the
// program's folder and the hooks.
void resetAll();

namespace detail {
void fail(const QString& message);
} // namespace detail

} // namespace forms::testing
