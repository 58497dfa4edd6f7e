#include "platform/forms/errors.h"

#include "platform/forms/control.h"
#include "platform/forms/internal.h"

namespace forms {

QString unhandledErrorText(int number, const QString& description)
{
    return QStringLiteral("Erreur d'exécution '%1' :\n\n%2").arg(number).arg(description);
}

void reportUnhandledError(int number, const QString& description)
{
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
        quitModalLoops();
    } catch (const std::exception& e) {
        reportUnhandledError(e);
    } catch (...) {
        reportUnhandledError(51, QStringLiteral("Erreur interne (%1)").arg(handlerName));
    }
}

} // namespace detail

} // namespace forms
