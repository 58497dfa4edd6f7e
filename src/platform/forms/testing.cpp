/*
 * Scripted doubles for the form services. TestServices records every message box, mouse pointer,
 * keystroke string and process start, and answers boxes from a queue of scripted answers. A
 * Session installs its TestServices as the current services, keeps the previous ones and puts them
 * back when destroyed; while it exists, session() returns it. Steps for modal forms and real
 * message boxes wait in two global queues that the run time takes in first-in, first-out order.
 * Failures go through a replaceable handler, which by default prints the message and aborts.
 */
#include "platform/forms/testing.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace forms::testing {

namespace {

Session* g_session = nullptr;
std::deque<std::function<void(QMessageBox&)>> g_boxHooks;
std::deque<std::function<void(Form&)>> g_modalHooks;

// The message is flushed to standard error before abort() so that it is not lost.
void defaultFailure(const QString& message)
{
    std::fprintf(stderr, "forms::testing: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

FailureHandler& failureHandler()
{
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
    // With no scripted answer, the box still gets one, so the program can go on if the failure
    // handler returns. It is Cancel when offered, otherwise the default button clamped to the last
    // one: vbDefaultButton4 (index 3) on a two-button box gives index 1.
    if (answers.empty()) {
        r.answer = offered.contains(vbCancel) ? vbCancel : offered.value(qMin(r.defaultButton, int(offered.size()) - 1));
        boxes.push_back(r);
        detail::fail(QStringLiteral("Boîte de message sans réponse prévue : « %1 » (titre « %2 »)").arg(prompt, title));
        return r.answer;
    }
    MessageBoxAnswer a = std::move(answers.front());
    answers.pop_front();
    // The record is stored before the scripted answer runs, and its answer is filled in
    // afterwards. An answer the box does not offer is reported but still returned.
    boxes.push_back(r);
    const int answer = a(r);
    boxes.back().answer = answer;
    if (!offered.contains(answer))
        detail::fail(QStringLiteral("Réponse %1 impossible pour la boîte « %2 »").arg(answer).arg(prompt));
    return answer;
}

void TestServices::setMousePointer(int pointer)
{
    pointers.push_back(pointer);
    forms::detail::applyMousePointer(pointer);
}

void TestServices::sendKeys(const QString& k)
{
    keys.push_back(k);
    // The keys are recorded, then passed to the Qt services so they still reach the focused
    // widget.
    qtServices().sendKeys(k);
}

bool TestServices::startProcess(const QString& program, const QString& argument)
{
    processes.push_back({program, argument});
    return processStartSucceeds;
}

// ---------------------------------------------------------------------------

Session::Session()
{
    // Starts clean: no leftover hooks, no pending End, the default pointer and an empty command
    // line.
    resetAll();
    previous_ = &forms::services();
    setServices(&services_);
    g_session = this;
}

Session::~Session()
{
    // Clearing the hooks here drops unused modal and message-box steps without a failure; only
    // unused scripted answers are reported.
    resetAll();
    if (!services_.answers.empty())
        detail::fail(QStringLiteral("%1 réponse(s) de boîte de message prévue(s) et pas utilisée(s)").arg(services_.answers.size()));
    setServices(previous_ == &services_ ? nullptr : previous_);
    if (g_session == this)
        g_session = nullptr;
}

const MessageBoxRecord& Session::lastBox() const
{
    static const MessageBoxRecord none;
    return services_.boxes.empty() ? none : services_.boxes.back();
}

Session& session()
{
    if (!g_session)
        defaultFailure(QStringLiteral("aucune session de test"));
    return *g_session;
}

void answerNext(int answer)
{
    session().services().answers.push_back([answer](const MessageBoxRecord&) { return answer; });
}

void answerNext(MessageBoxAnswer f)
{
    session().services().answers.push_back(std::move(f));
}

void whenModalShows(std::function<void(Form&)> steps) { g_modalHooks.push_back(std::move(steps)); }
void whenMessageBoxShows(std::function<void(QMessageBox&)> steps) { g_boxHooks.push_back(std::move(steps)); }
int pendingModalSteps() { return int(g_modalHooks.size()); }

FailureHandler setFailureHandler(FailureHandler h)
{
    FailureHandler old = failureHandler();
    // An empty handler puts the default back. The old handler is returned so that a test can
    // restore it.
    failureHandler() = h ? std::move(h) : FailureHandler(defaultFailure);
    return old;
}

void processEvents()
{
    // Three passes, so events posted during an earlier pass, such as queued keystrokes, are
    // handled as well.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace detail {

std::function<void(QMessageBox&)> takeMessageBoxHook()
{
    if (g_boxHooks.empty())
        return {};
    auto h = std::move(g_boxHooks.front());
    g_boxHooks.pop_front();
    return h;
}

std::function<void(Form&)> takeModalHook()
{
    if (g_modalHooks.empty())
        return {};
    auto h = std::move(g_modalHooks.front());
    g_modalHooks.pop_front();
    return h;
}

bool scriptedRun() { return g_session != nullptr; }

void fail(const QString& message) { failureHandler()(message); }

void clearHooks()
{
    g_boxHooks.clear();
    g_modalHooks.clear();
}

} // namespace detail

} // namespace forms::testing

namespace forms::testing {

void resetAll()
{
    detail::clearHooks();
    forms::detail::setEndRequested(false);
    forms::detail::applyMousePointer(vbDefault);
    setCommandLine(QString());
}

} // namespace forms::testing
