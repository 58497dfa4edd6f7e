/*
 * Holds the application-wide state behind the program services (end request, mouse pointer,
 * command line, identity, path) and the Qt-backed Services that MsgBox, Beep, SendKeys, End and
 * Shell go through. services() returns the object installed by setServices(), or the Qt one when
 * none is installed, so a replacement can intercept message boxes and key sending. SendKeys text
 * is parsed into strokes and later delivered as synthetic key press and release events to the
 * focus widget. prepareApplication() applies style, font, Qt's French translation and the command
 * line, and needs the application object to exist.
 */
#include "platform/forms/services.h"

#include "platform/forms/control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace forms {

namespace {

// Set by End() and kept set: MsgBox and DoEvents check it to throw EndProgram, and only
// detail::setEndRequested() clears it.
bool g_endRequested = false;
// The value last given to applyMousePointer(), reported as given even when it maps to the arrow.
int g_mousePointer = vbDefault;
QString g_commandLine;
AppIdentity g_identity;
QString g_appPath; // set by tests; "" for the application's folder
// Null until setServices() installs a replacement.
Services* g_services = nullptr;

// ---------------------------------------------------------------------------
// Keystroke notation
// ---------------------------------------------------------------------------

struct Stroke {
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
};

// Maps one character to a key code and the text it types. ASCII letters give Key_A to Key_Z, and
// an uppercase letter adds Shift: 'b' gives Key_B, 'B' gives Key_B with Shift. Other ASCII
// characters use their own code, which is Qt's key code for printable ASCII; non-ASCII gives
// Key_unknown.
Stroke strokeForChar(QChar c, Qt::KeyboardModifiers mods)
{
    Stroke s;
    s.mods = mods;
    if (c.isLetter() && c.unicode() < 128) {
        s.key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        if (c.isUpper())
            s.mods |= Qt::ShiftModifier;
    } else if (c.isDigit()) {
        s.key = Qt::Key_0 + (c.unicode() - '0');
    } else if (c == QLatin1Char(' ')) {
        s.key = Qt::Key_Space;
    } else {
        s.key = c.unicode() < 128 ? int(c.unicode()) : int(Qt::Key_unknown);
    }
    // With Ctrl or Alt held, the stroke carries no text, so it types nothing. With Shift, the text
    // is uppercased.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
        s.text = (mods & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c);
    return s;
}

// Fills s for a brace name, ignoring letter case, and returns false for an unknown name. Enter,
// Escape, Tab and Backspace also carry the control character they type; other names and F1 to F16
// carry none. "f5" gives Key_F5, while "F17" is unknown.
bool namedKey(const QString& name, Stroke& s)
{
    static const QHash<QString, int> keys = {
        {QStringLiteral("TAB"), Qt::Key_Tab},
        {QStringLiteral("ENTER"), Qt::Key_Return},
        {QStringLiteral("~"), Qt::Key_Return},
        {QStringLiteral("ESC"), Qt::Key_Escape},
        {QStringLiteral("ESCAPE"), Qt::Key_Escape},
        {QStringLiteral("BS"), Qt::Key_Backspace},
        {QStringLiteral("BKSP"), Qt::Key_Backspace},
        {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
        {QStringLiteral("DEL"), Qt::Key_Delete},
        {QStringLiteral("DELETE"), Qt::Key_Delete},
        {QStringLiteral("INS"), Qt::Key_Insert},
        {QStringLiteral("INSERT"), Qt::Key_Insert},
        {QStringLiteral("HOME"), Qt::Key_Home},
        {QStringLiteral("END"), Qt::Key_End},
        {QStringLiteral("LEFT"), Qt::Key_Left},
        {QStringLiteral("RIGHT"), Qt::Key_Right},
        {QStringLiteral("UP"), Qt::Key_Up},
        {QStringLiteral("DOWN"), Qt::Key_Down},
        {QStringLiteral("PGUP"), Qt::Key_PageUp},
        {QStringLiteral("PGDN"), Qt::Key_PageDown},
    };
    const QString up = name.toUpper();
    if (keys.contains(up)) {
        s.key = keys.value(up);
        if (s.key == Qt::Key_Return)
            s.text = QStringLiteral("\r");
        else if (s.key == Qt::Key_Escape)
            s.text = QString(QChar(27));
        else if (s.key == Qt::Key_Tab)
            s.text = QStringLiteral("\t");
        else if (s.key == Qt::Key_Backspace)
            s.text = QString(QChar(8));
        return true;
    }
    if (up.size() >= 2 && up[0] == QLatin1Char('F')) {
        bool ok = false;
        const int n = up.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16) {
            s.key = Qt::Key_F1 + n - 1;
            return true;
        }
    }
    return false;
}

// Parses the notation into strokes. Unknown names raise nothing: they are
// skipped, as a key the workstation does not have.
QList<Stroke> parseKeys(const QString& keys)
{
    // The marks +, ^ and % add Shift, Ctrl and Alt for the next key only, since mods resets after
    // each key or brace group. Example: "^c" gives one stroke, Key_C with Control and no text.
    QList<Stroke> out;
    Qt::KeyboardModifiers mods;
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == QLatin1Char('+')) {
            mods |= Qt::ShiftModifier;
            continue;
        }
        if (c == QLatin1Char('^')) {
            mods |= Qt::ControlModifier;
            continue;
        }
        if (c == QLatin1Char('%')) {
            mods |= Qt::AltModifier;
            continue;
        }
        Stroke s;
        if (c == QLatin1Char('{')) {
            // "{}}" and "{{}" name the braces themselves.
            int close = keys.indexOf(QLatin1Char('}'), i + 2);
            if (i + 2 < keys.size() && keys[i + 1] == QLatin1Char('}') && keys[i + 2] == QLatin1Char('}'))
                close = i + 2;
            // An unclosed brace ends parsing; the strokes parsed before it are kept.
            if (close < 0)
                break;
            QString name = keys.mid(i + 1, close - i - 1);
            i = close;
            int repeat = 1;
            // A count after a blank repeats the key: "{LEFT 3}" gives three Left strokes, and a
            // negative or unreadable count gives none. A blank at position 0 is not a separator,
            // so "{ }" types a space.
            const int blank = name.indexOf(QLatin1Char(' '));
            if (blank > 0) {
                repeat = qMax(0, name.mid(blank + 1).toInt());
                name = name.left(blank);
            }
            // A one-character name is first tried as a key name, where only "~" matches, and is
            // otherwise typed as that character, so "{+}" types a plus instead of adding Shift. An
            // unknown longer name is dropped along with its modifiers.
            if (name.size() == 1 && !namedKey(name, s))
                s = strokeForChar(name[0], mods);
            else if (!namedKey(name, s)) {
                mods = {};
                continue;
            }
            s.mods |= mods;
            for (int r = 0; r < repeat; ++r)
                out << s;
        } else if (c == QLatin1Char('~')) {
            // A bare '~' is Enter.
            namedKey(QStringLiteral("ENTER"), s);
            s.mods |= mods;
            out << s;
        } else {
            out << strokeForChar(c, mods);
        }
        mods = {};
    }
    return out;
}

// ---------------------------------------------------------------------------
// The Qt services
// ---------------------------------------------------------------------------

QMessageBox::StandardButton standardFor(int answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

class QtServices : public Services {
public:
    int msgBox(const QString& prompt, int style, const QString& title) override
    {
        // The box is parented to the topmost modal widget, else the active window.
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(prompt);
        switch (msgBoxIcon(style)) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        const QList<int> answers = msgBoxAnswers(style);
        QList<QAbstractButton*> buttons;
        for (int a : answers)
            buttons << box.addButton(standardFor(a));
        // The default index is clamped to the buttons present: an index of 2 on the OK/Cancel box
        // becomes 1, which is Cancel.
        const int def = qBound(0, msgBoxDefaultButton(style), int(buttons.size()) - 1);
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.value(def)));
        // Escape answers Cancel when the box has it, or the only button when there is one.
        // Otherwise Escape has no button, so Yes/No and Abort/Retry/Ignore boxes need a click.
        if (answers.contains(vbCancel))
            box.setEscapeButton(buttons.value(answers.indexOf(vbCancel)));
        else if (answers.size() == 1)
            box.setEscapeButton(buttons.first());
        else
            box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));

        // The hourglass would stand over the box: the box shows the arrow.
        const bool overridden = QApplication::overrideCursor() != nullptr;
        if (overridden)
            QApplication::setOverrideCursor(Qt::ArrowCursor);

        // A replacement Services that returns false here keeps the box from showing. The answer is
        // then Cancel if offered, else the default button, the same fallback used when no button
        // was clicked.
        if (!services().messageBoxShowing(box)) {
            if (overridden)
                QApplication::restoreOverrideCursor();
            return answers.contains(vbCancel) ? vbCancel : answers.value(def);
        }

        box.exec();
        if (overridden)
            QApplication::restoreOverrideCursor();
        // With no button clicked, indexOf gives -1, leading to the fallback answer.
        QAbstractButton* clicked = box.clickedButton();
        const int i = int(buttons.indexOf(clicked));
        if (i >= 0)
            return answers[i];
        return answers.contains(vbCancel) ? vbCancel : answers.value(def);
    }

    void beep() override { QApplication::beep(); }

    void setMousePointer(int pointer) override { detail::applyMousePointer(pointer); }

    void sendKeys(const QString& keys) override
    {
        // Queued: the keys reach the control that has the focus once the
        // running handler has returned.
        QTimer::singleShot(0, qApp, [keys] { detail::deliverKeys(keys); });
    }

    void end() override
    {
        // This only asks the event loop to leave with code 0; End() throws the exception that
        // unwinds the code.
        QCoreApplication::exit(0);
    }

    bool startProcess(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

QtServices& theQtServices()
{
    static QtServices s;
    return s;
}

} // namespace

// Returns the answer codes of the style's button set, in the order the buttons are added; an
// unknown set gives OK alone.
QList<int> msgBoxAnswers(int style)
{
    switch (msgBoxButtons(style)) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

// The base Services shows every message box and does nothing for a modal form.
void Services::modalFormShowing(Form&) {}
bool Services::messageBoxShowing(QMessageBox&) { return true; }

// setServices(nullptr) returns to the Qt services.
Services& services() { return g_services ? *g_services : theQtServices(); }
void setServices(Services* s) { g_services = s; }
Services& qtServices() { return theQtServices(); }

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    // A pending End() stops the box before it shows. An End() reached while it was open throws as
    // soon as it closes.
    if (g_endRequested)
        throw EndProgram {};
    // An empty title is replaced by the application's title.
    const int answer = services().msgBox(prompt, buttons, title.isEmpty() ? App.Title() : title);
    if (g_endRequested)
        throw EndProgram {};
    return answer;
}

void Beep() { services().beep(); }

void SendKeys(const QString& keys) { services().sendKeys(keys); }

void End()
{
    // Only the first End() asks the services to end. Every call throws EndProgram so the running
    // handler unwinds.
    const bool first = !g_endRequested;
    g_endRequested = true;
    if (first)
        services().end();
    throw EndProgram {};
}

bool endRequested() { return g_endRequested; }

bool Shell(const QString& program, const QString& argument)
{
    // The argument is passed as a single argument, not split on blanks.
    return services().startProcess(program, QStringList {argument});
}

QString Command() { return g_commandLine; }
void setCommandLine(const QString& commandLine) { g_commandLine = commandLine; }

// ---------------------------------------------------------------------------

const AppObject App {};

void setAppIdentity(const AppIdentity& identity) { g_identity = identity; }

void setAppPath(const QString& folder) { g_appPath = folder; }

QString AppObject::Path() const
{
    // The folder set by setAppPath() comes first, then the identity's folder, then the
    // executable's folder. Trailing slashes and backslashes are removed, though a lone "/" stays.
    QString p = !g_appPath.isEmpty()     ? g_appPath
        : !g_identity.folder.isEmpty() ? g_identity.folder
                                         : QCoreApplication::applicationDirPath();
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}

int AppObject::Major() const { return g_identity.major; }
int AppObject::Minor() const { return g_identity.minor; }
int AppObject::Revision() const { return g_identity.revision; }
QString AppObject::Title() const { return g_identity.title; }

bool installFrenchTranslation()
{
    // After the first successful load the translator is kept, and later calls load nothing. A
    // failed load installs nothing and returns false, and the next call tries again.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

void applyLook()
{
    // Fusion is applied only when the style factory provides it; the font is set either way.
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setFont(fontFor(QStringLiteral("MS Sans Serif"), 8.25));
}

void prepareApplication()
{
#ifdef Q_OS_UNIX
    // The local time zone named once: without TZ the C library reads the
    // zone file again at each conversion to local time (one per date shown).
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    applyLook();
    installFrenchTranslation();
    // The executable's name is dropped and the rest joined with single blanks, so an argument
    // holding blanks looks like several arguments.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    setCommandLine(args.join(QLatin1Char(' ')));
}

namespace detail {

void deliverKeys(const QString& keys)
{
    // Each stroke goes to the widget that has the focus at that moment, so after a Tab the next
    // stroke reaches the new focus. With neither a focus widget nor an active window, the
    // remaining strokes are dropped.
    for (const Stroke& s : parseKeys(keys)) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        if (!target)
            return;
        // A handler run by the press may delete the target; the guard then skips the release.
        QPointer<QWidget> guard(target);
        QKeyEvent press(QEvent::KeyPress, s.key, s.mods, s.text);
        QApplication::sendEvent(target, &press);
        if (guard) {
            QKeyEvent release(QEvent::KeyRelease, s.key, s.mods, s.text);
            QApplication::sendEvent(guard, &release);
        }
    }
}

void setEndRequested(bool on) { g_endRequested = on; }

void applyMousePointer(int pointer)
{
    g_mousePointer = pointer;
    // Overrides are popped until none remain, so the stack holds at most the one cursor set below.
    // vbDefault leaves none, and each widget shows its own cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    case vbDefault: return;
    case vbArrow: shape = Qt::ArrowCursor; break;
    case vbCrosshair: shape = Qt::CrossCursor; break;
    case vbIbeam: shape = Qt::IBeamCursor; break;
    case vbSizeAll: shape = Qt::SizeAllCursor; break;
    case vbHourglass: shape = Qt::WaitCursor; break;
    // Unlisted values show the arrow, while g_mousePointer keeps the value given.
    default: shape = Qt::ArrowCursor; break;
    }
    QApplication::setOverrideCursor(shape);
}

int currentMousePointer() { return g_mousePointer; }

} // namespace detail

} // namespace forms
