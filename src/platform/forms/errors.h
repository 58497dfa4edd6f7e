#pragma once
// How the program handles run-time errors: each discipline once.
//
// A run-time error is an exception: rt::RuntimeError (number and text), or
// any other std::exception, which counts as error 440 with its own text.
// The end of the program (End(), EndProgram) is no error: every discipline
// lets it pass.
//
// 1. The procedure's own message. An ErrorHandler knows how its procedure
//    words the message (a pattern in which {number}, {text} and {step} stand
//    for the error's number, the error's text and the step counter), the
//    icon and the title of the box (the application's title when none is
//    given), and keeps the procedure's step counter `Etape`. Calling it with
//    a body runs the body; an error stops the body, the message is shown and
//    the call returns false.
//
//    Message, then leave: the whole procedure is the body.
//
//        ErrorHandler Err(QStringLiteral("CLASSER (ERR. {number}): {text}"));
//        Err([&] { ... });
//
//    The usual wording "label Err. n : text" has its shorthand:
//
//        ErrorHandler::named(QStringLiteral("Cmd_Update"), vbCritical, Caption())([&] { ... });
//
//    Message, then go on with the next statement: each statement is a body;
//    the step counter tells which step failed.
//
//        ErrorHandler Load(QStringLiteral("Load: ({step}) {text}"));
//        Load.Etape = 1;
//        Load([&] { Control_Appli(); });
//        Load([&] { ... });
//
//    Dialogs that show the hourglass while they work ask for the pointer
//    back before their message: Err.resetsPointer().
//
// 2. Errors ignored statement by statement: ResumeNext(statement) runs one
//    statement and swallows its error; false when it failed.
//
// 3. Silent: Silently(body) leaves the body at its first error without a
//    word; false when it did (a method that then reports False returns it).
//
// 4. Passes on: no handler at all; the error reaches the caller's.
//
// An error that reaches no handler is shown by the event dispatch of the
// layer (reportUnhandledError: "Erreur d'exécution 'n' :" and the text) and
// the program goes on.
#include "platform/forms/services.h"
#include "platform/runtime/errors.h"

#include <QString>
#include <exception>

namespace forms {

class ErrorHandler {
public:
    // `pattern`: the message, with {number}, {text} and {step} replaced;
    // `icon`: 0, vbCritical, vbExclamation...; `title`: "" for the
    // application's title.
    explicit ErrorHandler(QString pattern, int icon = 0, QString title = QString());

    // The usual wording: the procedure's label, " Err. ", the number, " : "
    // and the text ("Cmd_Update Err. 3022 : ...").
    static ErrorHandler named(const QString& label, int icon = 0, const QString& title = QString());

    // The mouse pointer goes back to the default before the message.
    ErrorHandler& resetsPointer();

    // The procedure's step counter, shown by {step}.
    int Etape = 0;

    // Runs `body`; returns true when it ran to its end, false after an
    // error, which has been shown.
    template <class Body>
    bool operator()(Body&& body)
    {
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            report(e);
        }
        return false;
    }

    // The message for an error, as the box shows it.
    QString message(int number, const QString& description) const;

    // Shows the message box for `e` (the body's error).
    void report(const std::exception& e) const;

private:
    QString pattern_;
    int icon_ = 0;
    QString title_;
    bool resetPointer_ = false;
};

// Runs one statement; its error is swallowed and the caller goes on with the
// next statement. Returns false when the statement failed.
using rt::ResumeNext;

// Runs a procedure's body; an error leaves it without a message. Returns
// false when the body failed.
template <class Body>
bool Silently(Body&& body)
{
    return rt::ResumeNext(std::forward<Body>(body));
}

// The message of an error that no handler caught, as the platform words it:
// "Erreur d'exécution '13' :" and the description on the next line.
QString unhandledErrorText(int number, const QString& description);

// Shows that message (critical icon, OK button, the application's title).
void reportUnhandledError(int number, const QString& description);
// The same for a caught error (a run-time error's number and text).
void reportUnhandledError(const std::exception& e);

} // namespace forms
