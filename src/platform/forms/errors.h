#pragma once
// Error helpers of the form run time.
//
// OnError runs a procedure's body; a run-time error (rt::RuntimeError or
// another std::exception) goes to `handler(Number, Description)`, which
// shows the procedure's own message; End passes through. Returns true when
// the body ran to its end.
//
//   forms::OnError([&] { ... }, [](int Number, const QString& Description) {
//       forms::MsgBox(QStringLiteral("Cmd_Update Err. %1 : %2").arg(Number).arg(Description));
//   });
//
// The event dispatch of the layer never lets an error escape into Qt: an
// error no handler caught is shown in a message box (number and text) and
// the program goes on.
#include "platform/forms/services.h"
#include "platform/runtime/errors.h"

#include <QString>
#include <exception>

namespace forms {

template <class Body, class Handler>
bool OnError(Body&& body, Handler&& handler)
{
    try {
        body();
        return true;
    } catch (const EndProgram&) {
        throw;
    } catch (const std::exception& e) {
        const rt::ErrInfo i = rt::errInfo(e);
        handler(i.Number, i.Description);
    }
    return false;
}

// The message of an error that no handler caught, as the platform words it:
// "Erreur d'exécution '13' :" and the description on the next line.
QString unhandledErrorText(int number, const QString& description);

// Shows that message (critical icon, OK button, the application's title).
void reportUnhandledError(int number, const QString& description);
// The same for a caught error (a run-time error's number and text).
void reportUnhandledError(const std::exception& e);

} // namespace forms
