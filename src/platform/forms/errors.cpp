/*
 * Turns runtime errors into message boxes. An ErrorHandler keeps a message pattern, an icon and a
 * title; report takes the number and description from the exception, optionally resets the screen
 * pointer, and shows the filled pattern. Errors no handler catches go to a critical box with a
 * fixed text, and dispatch wraps each event handler body so that ending the program closes modal
 * loops and any other throw becomes that box.
 */
#include "platform/forms/errors.h"

#include "platform/forms/control.h"
#include "platform/forms/internal.h"
#include "platform/forms/screen.h"

namespace forms {

ErrorHandler::ErrorHandler(QString pattern, int icon, QString title)
    : pattern_(std::move(pattern))
    , icon_(icon)
    , title_(std::move(title))
{
}

ErrorHandler ErrorHandler::named(const QString& label, int icon, const QString& title)
{
    // With label "Open", the pattern is "Open Err. {number} : {text}", filled in later by message.
    return ErrorHandler(label + QStringLiteral(" Err. {number} : {text}"), icon, title);
}

ErrorHandler& ErrorHandler::resetsPointer()
{
    resetPointer_ = true;
    return *this;
}

QString ErrorHandler::message(int number, const QString& description) const
{
    // One pass over the pattern, so that a description holding "{step}" or
    // the like is shown as it is.
    static const QString Number = QStringLiteral("{number}");
    static const QString Text = QStringLiteral("{text}");
    static const QString Step = QStringLiteral("{step}");
    QString out;
    out.reserve(pattern_.size() + description.size() + 8);
    // Placeholders are tested at each position; anything else is copied one character at a time,
    // so "Open Err. {number}" with 13 gives "Open Err. 13".
    for (qsizetype i = 0; i < pattern_.size();) {
        const QStringView rest = QStringView(pattern_).mid(i);
        if (rest.startsWith(Number)) {
            out += QString::number(number);
            i += Number.size();
        } else if (rest.startsWith(Text)) {
            out += description;
            i += Text.size();
        } else if (rest.startsWith(Step)) {
            out += QString::number(Etape);
            i += Step.size();
        } else {
            out += pattern_.at(i++);
        }
    }
    return out;
}

void ErrorHandler::report(const std::exception& e) const
{
    const rt::ErrInfo i = rt::errInfo(e);
    if (resetPointer_)
        Screen.setMousePointer(vbDefault);
    MsgBox(message(i.Number, i.Description), vbOKOnly | icon_, title_);
}

QString unhandledErrorText(int number, const QString& description)
{
    return QStringLiteral("Erreur d'exécution '%1' :\n\n%2").arg(number).arg(description);
}

void reportUnhandledError(int number, const QString& description)
{
    // MsgBox may itself throw; catching everything keeps the report from throwing out of a
    // handler.
    try {
        MsgBox(unhandledErrorText(number, description), vbOKOnly | vbCritical);
    } catch (...) {
        // The program is ending, or the box itself failed: nothing more to say.
    }
}

void reportUnhandledError(const std::exception& e)
{
    const rt::ErrInfo i = rt::errInfo(e);
    reportUnhandledError(i.Number, i.Description);
}

namespace detail {

void dispatch(const QString& handlerName, const std::function<void()>& body)
{
    if (endRequested())
        return; // the program is ending: no further handler runs
    try {
        body();
    } catch (const EndProgram&) {
        // EndProgram is not an error: it only ends the modal loops so the program can wind down.
        quitModalLoops();
    } catch (const std::exception& e) {
        reportUnhandledError(e);
    } catch (...) {
        // An exception not derived from std::exception has no number or text, so 51 is used with
        // the handler's name.
        reportUnhandledError(51, QStringLiteral("Erreur interne (%1)").arg(handlerName));
    }
}

} // namespace detail

} // namespace forms
