/*
 * Implements the scripted test session: a double of the services that takes message-box answers
 * from a queue and records each request, a Session that installs it and later restores the
 * previous services and failure handler, and user actions that send Qt events straight to a
 * control's widget. Modal forms and real message boxes take their steps from two global queues,
 * filled by whenModalShows and whenMessageBoxShows. Each showing takes the front entry and runs it
 * from a zero-delay timer, so the steps execute inside that dialog's own event loop. Every failure
 * goes through detail::fail to a replaceable handler that, by default, prints the message and
 * aborts. A Session calls resetAll when it is built and when it is destroyed, so steps and answers
 * must be queued after the Session exists.
 */
#include "support/testing.h"

#include "platform/forms/form.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace forms::testing {

namespace {

// The session whose constructor ran last; only that session's destructor clears it, so destroying
// an inner session leaves none in use even while an outer one lives.
Session* g_session = nullptr;
// These queues live outside any session, so steps queued before a Session is constructed are
// dropped by its resetAll.
std::deque<std::function<void(QMessageBox&)>> g_boxHooks;
std::deque<std::function<void(Form&)>> g_modalHooks;

// With no handler installed, the first failure ends the whole process.
void defaultFailure(const QString& message)
{
    std::fprintf(stderr, "forms::testing: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

FailureHandler& failureHandler()
{
    // A function-local static, so the handler exists on first use whatever the order of static
    // initialisation.
    static FailureHandler h = defaultFailure;
    return h;
}

} // namespace

// ---------------------------------------------------------------------------

int TestServices::msgBox(const QString& prompt, int style, const QString& title)
{
    MessageBoxRecord r;
    r.prompt = prompt;
    r.title = title;
    r.style = style;
    r.buttons = msgBoxButtons(style);
    r.icon = msgBoxIcon(style);
    r.defaultButton = msgBoxDefaultButton(style);
    const QList<int> offered = msgBoxAnswers(style);
    if (answers.empty()) {
        // With no scripted answer, Cancel is chosen when offered, otherwise the default button's
        // index clamped to the last offered answer. For example, offered {Yes, No} with
        // defaultButton 2 gives qMin(2, 1) = 1, so No. The record is stored before the failure, so
        // a handler that lets the test go on still sees it.
        r.answer = offered.contains(vbCancel) ? vbCancel : offered.value(qMin(r.defaultButton, int(offered.size()) - 1));
        boxes.push_back(r);
        detail::fail(QStringLiteral("Boîte de message sans réponse prévue : « %1 » (titre « %2 »)").arg(prompt, title));
        return r.answer;
    }
    // Answers are consumed first in, first out; the record is stored before the functor runs and
    // its answer is filled in afterwards.
    MessageBoxAnswer a = std::move(answers.front());
    answers.pop_front();
    boxes.push_back(r);
    const int answer = a(r);
    boxes.back().answer = answer;
    // An answer the box does not offer is reported, yet still returned to the caller.
    if (!offered.contains(answer))
        detail::fail(QStringLiteral("Réponse %1 impossible pour la boîte « %2 »").arg(answer).arg(prompt));
    return answer;
}

void TestServices::setMousePointer(int pointer)
{
    // The pointer is applied as well as recorded, so the real cursor changes as it would outside
    // the tests.
    pointers.push_back(pointer);
    forms::detail::applyMousePointer(pointer);
}

void TestServices::sendKeys(const QString& k)
{
    keys.push_back(k);
    // Forwarding to the Qt services makes the keystrokes really reach the widgets, so focus moves
    // as the program expects.
    qtServices().sendKeys(k);
}

bool TestServices::startProcess(const QString& program, const QStringList& arguments)
{
    processes.push_back({program, arguments});
    // No process is started; the test chooses the result through processStartSucceeds.
    return processStartSucceeds;
}

namespace {
// The first steps waiting, taken off the queue; none when it is empty.
template <class Steps>
Steps takeFirst(std::deque<Steps>& queue)
{
    // An empty std::function, which the callers test as false.
    if (queue.empty())
        return {};
    Steps first = std::move(queue.front());
    queue.pop_front();
    return first;
}
} // namespace

void TestServices::modalFormShowing(Form& form)
{
    QWidget* outer = form.outerWindow();
    // The QPointer becomes null if the window is deleted while the steps run (an unload, for
    // instance), so the check after the steps never touches a dead window.
    QPointer<QWidget> guard(outer);
    Form* f = &form;
    if (auto steps = takeFirst(g_modalHooks)) {
        // A zero-delay timer fires only once the form's modal loop processes events, so the steps
        // run inside that loop. With `outer` as context, the timer is dropped if the window is
        // destroyed before it fires.
        QTimer::singleShot(0, outer, [f, guard, steps] {
            try {
                steps(*f);
            } catch (const EndProgram&) {
            } catch (const std::exception& e) {
                // An EndProgram thrown by the steps simply stops them; any other exception is
                // reported with the form's name.
                detail::fail(QStringLiteral("Erreur dans les étapes de test de « %1 » : %2").arg(f->Name(), QString::fromUtf8(e.what())));
            } catch (...) {
                detail::fail(QStringLiteral("Erreur dans les étapes de test de « %1 »").arg(f->Name()));
            }
            // A form still loaded, modal and visible after its steps, with no End requested, would
            // keep its loop running forever. It is reported and hidden so that the call returns.
            if (guard && f->isModal() && f->isLoaded() && guard->isVisible() && !endRequested()) {
                detail::fail(QStringLiteral("La feuille modale « %1 » est restée ouverte après les étapes du test.").arg(f->Name()));
                f->Hide();
            }
        });
    } else {
        // With no steps waiting, the form is reported and hidden at the first turn of its loop, so
        // the test does not hang.
        QTimer::singleShot(0, outer, [f, guard] {
            detail::fail(QStringLiteral("Feuille modale « %1 » affichée sans étapes de test prévues.").arg(f->Name()));
            if (guard && f->isLoaded())
                f->Hide();
        });
    }
}

bool TestServices::messageBoxShowing(QMessageBox& box)
{
    auto steps = takeFirst(g_boxHooks);
    // No steps: the failure is reported, nothing is scheduled, and false goes back to the caller.
    if (!steps) {
        detail::fail(QStringLiteral("Boîte de message sans réponse prévue : « %1 »").arg(box.text()));
        return false;
    }
    QPointer<QMessageBox> guard(&box);
    // The timer is parented to the box, so it runs inside the box's exec loop, and it is dropped
    // if the box goes first.
    QTimer::singleShot(0, &box, [guard, steps] {
        if (guard)
            steps(*guard);
        // A step that left the box open would leave the test waiting: close
        // it and say so.
        if (guard && guard->isVisible()) {
            detail::fail(QStringLiteral("La boîte de message « %1 » est restée ouverte après les étapes du test.").arg(guard->text()));
            // done(Cancel) ends the box's loop, which a box left open would otherwise keep
            // running.
            guard->done(QMessageBox::Cancel);
        }
    });
    return true;
}

// ---------------------------------------------------------------------------

Session::Session(std::function<void(const QString&)> onFailure)
{
    // The failure handler is replaced only when one is given; the old one is kept so the
    // destructor can restore it.
    if (onFailure) {
        previousFailure_ = setFailureHandler(std::move(onFailure));
        replacedFailure_ = true;
    }
    // The reset comes first, so forms, hooks and screen size left by an earlier test do not leak
    // into this one.
    resetAll();
    previous_ = &forms::services();
    setServices(&services_);
    g_session = this;
}

Session::~Session()
{
    // Forms are unloaded while the double is still installed, and only then are unused answers
    // reported.
    resetAll();
    if (!services_.answers.empty())
        detail::fail(QStringLiteral("%1 réponse(s) de boîte de message prévue(s) et pas utilisée(s)").arg(services_.answers.size()));
    // A pointer to this session's own services is never put back, since they die with it; nullptr
    // is installed instead.
    setServices(previous_ == &services_ ? nullptr : previous_);
    if (g_session == this)
        g_session = nullptr;
    // The handler is restored last, so failures reported by this destructor still go to the
    // session's handler.
    if (replacedFailure_)
        setFailureHandler(previousFailure_);
}

const MessageBoxRecord& Session::lastBox() const
{
    // A static empty record is returned when no box was shown, so the reference never dangles.
    static const MessageBoxRecord none;
    return services_.boxes.empty() ? none : services_.boxes.back();
}

Session& session()
{
    // Having no session is reported straight to stderr, and the process aborts even when another
    // handler is installed.
    if (!g_session)
        defaultFailure(QStringLiteral("aucune session de test"));
    return *g_session;
}

void answerNext(int answer)
{
    // A fixed answer is wrapped in a functor that ignores the box's record.
    session().services().answers.push_back([answer](const MessageBoxRecord&) { return answer; });
}

void answerNext(MessageBoxAnswer f)
{
    session().services().answers.push_back(std::move(f));
}

// Step lists are consumed in the order the forms are shown, one list for each showing.
void whenModalShows(std::function<void(Form&)> steps) { g_modalHooks.push_back(std::move(steps)); }
void whenMessageBoxShows(std::function<void(QMessageBox&)> steps) { g_boxHooks.push_back(std::move(steps)); }
// Only modal-form steps are counted; steps still waiting for message boxes are not.
int pendingModalSteps() { return int(g_modalHooks.size()); }

void forgetPendingSteps()
{
    g_boxHooks.clear();
    g_modalHooks.clear();
}

FailureHandler setFailureHandler(FailureHandler h)
{
    FailureHandler old = failureHandler();
    // An empty handler becomes the default one, so detail::fail always has something to call.
    failureHandler() = h ? std::move(h) : FailureHandler(defaultFailure);
    return old;
}

void processEvents()
{
    // Several passes, so that events posted while one pass runs (keystrokes sent by handlers,
    // zero-delay timers) are handled too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace detail {

void fail(const QString& message) { failureHandler()(message); }

} // namespace detail

} // namespace forms::testing

// ---------------------------------------------------------------------------
// User actions
// ---------------------------------------------------------------------------

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/internal.h"
#include "platform/forms/screen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QPointer>
#include <QWidget>
#include <QtCore/qtestsupport_core.h>

namespace forms::testing {

namespace {

// A user acts on a window he sees: before acting, wait until the control's
// window is active, as the X server tells it (at once on the offscreen
// platform). A window that does not become active within a few seconds is
// acted on anyway, so that the test goes on and tells what it finds.
void waitForActiveWindow(Control* c)
{
    // A control with no widget has no window to wait for.
    QWidget* w = c->widget();
    if (!w)
        return;
    QPointer<QWidget> top = w->window();
    // A hidden window never becomes active, so there is no wait. The lambda also stops if the
    // window is deleted meanwhile, and the result is ignored so that the test goes on.
    if (!top->isVisible() || top->isActiveWindow())
        return;
    static_cast<void>(QTest::qWaitFor([&] { return !top || top->isActiveWindow(); }, 5000));
}

bool usable(Control* c, const char* action)
{
    if (!c) {
        detail::fail(QStringLiteral("%1 : contrôle absent").arg(QLatin1String(action)));
        return false;
    }
    QWidget* w = c->widget();
    // Both the widget's Qt state and the control's own Enabled property must allow the action;
    // otherwise it fails and the action is skipped.
    if (!w || !w->isVisible() || !w->isEnabled() || !c->Enabled()) {
        detail::fail(QStringLiteral("%1 : « %2 » n'est pas visible ou pas disponible").arg(QLatin1String(action), c->Name()));
        return false;
    }
    waitForActiveWindow(c);
    return true;
}

QWidget* keyTarget(Control* c)
{
    // Keys go where the focus is, as the user's keys do.
    QWidget* focused = QApplication::focusWidget();
    // When the focus widget belongs to this control (an inner editor, for instance), keys go
    // there. Otherwise they go to the control's focus widget, and for a ComboBox to the QComboBox
    // itself.
    if (focused && forms::detail::controlOfWidget(focused) == c)
        return focused;
    QWidget* w = c->focusWidget();
    if (auto* combo = dynamic_cast<ComboBox*>(c))
        w = combo->comboBox();
    return w;
}

void sendKey(QWidget* w, int qtKey, Qt::KeyboardModifiers mods, const QString& text)
{
    // A key handler may delete the widget, so the release is sent only if it still exists.
    QPointer<QWidget> guard(w);
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(w, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(guard, &release);
    }
}

void sendClick(QWidget* w, bool twice)
{
    QPointer<QWidget> guard(w);
    // The centre of the widget: an 80×24 widget is clicked at (40, 12).
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(local.toPoint());
    auto send = [&](QEvent::Type t) {
        if (!guard)
            return;
        // Press and double-click carry the left button as held; the release carries no button.
        QMouseEvent e(t, local, global, Qt::LeftButton, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(guard, &e);
    };
    // The same order of events Qt gives for a real double click: press, release, double click,
    // release.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
}

} // namespace

void focus(Control* c)
{
    if (!usable(c, "focus"))
        return;
    try {
        c->SetFocus();
    } catch (const std::exception& e) {
        detail::fail(QStringLiteral("focus : « %1 » refuse le focus (%2)").arg(c->Name(), QString::fromUtf8(e.what())));
    }
    processEvents();
}
void focus(Control& c) { focus(&c); }

void type(Control* c, const QString& text)
{
    if (!usable(c, "type"))
        return;
    if (!c->hasFocus())
        focus(c);
    // Typing can delete the target, for example by closing the form; the loop stops when the
    // QPointer goes null.
    QPointer<QWidget> w = keyTarget(c);
    for (QChar ch : text) {
        if (!w)
            break;
        int key = Qt::Key_unknown;
        const ushort u = ch.unicode();
        // Both letter cases map to Key_A..Key_Z, and capitals add Shift. Other ASCII uses its code
        // as the key, and non-ASCII stays Key_unknown, carried only by the event's text. For
        // example, 'B' gives Key_B with Shift and the text "B".
        if (u >= 'a' && u <= 'z')
            key = Qt::Key_A + (u - 'a');
        else if (u >= 'A' && u <= 'Z')
            key = Qt::Key_A + (u - 'A');
        else if (u >= '0' && u <= '9')
            key = Qt::Key_0 + (u - '0');
        else if (u == ' ')
            key = Qt::Key_Space;
        else if (u < 128)
            key = u;
        sendKey(w, key, (u >= 'A' && u <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
    }
    processEvents();
}
void type(Control& c, const QString& text) { type(&c, text); }

void pressKey(Control* c, int keyCode, int shift)
{
    if (!usable(c, "pressKey"))
        return;
    if (!c->hasFocus())
        focus(c);
    int key = Qt::Key_unknown;
    QString text;
    // The key code itself is taken as the character, and 32 is added for the lower-case one when
    // Shift is not held.
    if (keyCode >= vbKeyA && keyCode <= vbKeyA + 25) {
        key = Qt::Key_A + (keyCode - vbKeyA);
        text = QString(QChar((shift & vbShiftMask) ? keyCode : keyCode + 32));
    } else if (keyCode >= vbKey0 && keyCode <= vbKey0 + 9) {
        key = Qt::Key_0 + (keyCode - vbKey0);
        text = QString(QChar(keyCode));
    } else if (keyCode >= vbKeyF1 && keyCode <= vbKeyF1 + 23) {
        // Function keys F1 to F24 carry no text.
        key = Qt::Key_F1 + (keyCode - vbKeyF1);
    } else {
        switch (keyCode) {
        case vbKeyReturn: key = Qt::Key_Return; text = QStringLiteral("\r"); break;
        case vbKeyEscape: key = Qt::Key_Escape; text = QString(QChar(27)); break;
        case vbKeyTab: key = (shift & vbShiftMask) ? Qt::Key_Backtab : Qt::Key_Tab; text = QStringLiteral("\t"); break;
        case vbKeyBack: key = Qt::Key_Backspace; text = QString(QChar(8)); break;
        case vbKeySpace: key = Qt::Key_Space; text = QStringLiteral(" "); break;
        case vbKeyDelete: key = Qt::Key_Delete; break;
        case vbKeyInsert: key = Qt::Key_Insert; break;
        case vbKeyHome: key = Qt::Key_Home; break;
        case vbKeyEnd: key = Qt::Key_End; break;
        case vbKeyLeft: key = Qt::Key_Left; break;
        case vbKeyRight: key = Qt::Key_Right; break;
        case vbKeyUp: key = Qt::Key_Up; break;
        case vbKeyDown: key = Qt::Key_Down; break;
        case vbKeyPageUp: key = Qt::Key_PageUp; break;
        case vbKeyPageDown: key = Qt::Key_PageDown; break;
        // Any other code is passed on as the Qt key unchanged.
        default: key = keyCode; break;
        }
    }
    Qt::KeyboardModifiers mods;
    if (shift & vbShiftMask)
        mods |= Qt::ShiftModifier;
    if (shift & vbCtrlMask)
        mods |= Qt::ControlModifier, text.clear();
    if (shift & vbAltMask)
        mods |= Qt::AltModifier, text.clear();
    sendKey(keyTarget(c), key, mods, text);
    processEvents();
}
void pressKey(Control& c, int keyCode, int shift) { pressKey(&c, keyCode, shift); }

void click(Control* c)
{
    // Menus are triggered directly, not clicked; visibility and Enabled are checked on the menu
    // itself, since usable() is not applied to them.
    if (auto* m = dynamic_cast<Menu*>(c)) {
        if (!m->Visible() || !m->Enabled()) {
            detail::fail(QStringLiteral("click : le menu « %1 » n'est pas disponible").arg(m->Name()));
            return;
        }
        m->trigger();
        processEvents();
        return;
    }
    if (!usable(c, "click"))
        return;
    // As with a real click, only a focusable tab stop takes the focus first.
    if (c->canFocus() && c->TabStop() && !c->hasFocus())
        focus(c);
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget()))
        b->click(); // buttons, check boxes and options, wherever their text stands
    else if (c->widget() && c->widget()->isVisible())
        sendClick(c->widget(), false);
    processEvents();
}
void click(Control& c) { click(&c); }

void doubleClick(Control* c)
{
    if (!usable(c, "doubleClick"))
        return;
    if (c->canFocus() && !c->hasFocus())
        focus(c);
    sendClick(c->widget(), true);
    processEvents();
}

void clickTab(TabControl* t, int tab)
{
    if (!usable(t, "clickTab"))
        return;
    if (!t->TabVisible(tab) || !t->TabEnabled(tab)) {
        detail::fail(QStringLiteral("clickTab : l'onglet %1 de « %2 » n'est pas disponible").arg(tab).arg(t->Name()));
        return;
    }
    // The tab is chosen by setting the tab bar's index, not by a mouse event.
    t->tabBar()->setCurrentIndex(tab);
    processEvents();
}

void clickPanel(StatusBar* s, int panel)
{
    if (!usable(s, "clickPanel"))
        return;
    // Panels are numbered from 1; a panel that is not displayed has no label to click.
    Panel& p = s->Panels()(panel);
    if (!p.Visible() || !p.label()) {
        detail::fail(QStringLiteral("clickPanel : le panneau %1 n'est pas affiché").arg(panel));
        return;
    }
    sendClick(p.label(), false);
    processEvents();
}

void resetAll()
{
    forgetPendingSteps();
    forms::detail::resetForms();
    forms::detail::setEndRequested(false);
    forms::detail::applyMousePointer(vbDefault);
    // A size of 0 by 0 brings Screen back to the real screen.
    forms::detail::setScreenSize(0, 0);
    setCommandLine(QString());
    setAppPath(QString());
}

void setScreenSize(int widthTwips, int heightTwips) { forms::detail::setScreenSize(widthTwips, heightTwips); }

} // namespace forms::testing
