#pragma once
// The word processor's errors: a number and a French description, raised as
// run-time errors of the platform (rt::RuntimeError).
#include <QString>

namespace word {

enum ErrNum : int {
    ErrTooLarge = 7,              // the platform's "out of memory": a file beyond the engine's limits
    ErrServerGone = 462,          // the application has quit
    ErrCommandFailed = 4198,
    ErrNoDocument = 4248,
    ErrNotAvailable = 4605,
    ErrOutOfRange = 4608,
    ErrFileNotFound = 5174,
    ErrCannotSave = 5096,
    ErrReadOnly = 5155,
    ErrNeverSaved = 5156,
    ErrBadFormat = 5792,
    ErrBadBookmarkName = 5828,
    ErrNoSuchMember = 5941,
    ErrBadFileName = 5152,
};

// The description of a number; `detail`, when given, replaces it.
[[noreturn]] void raise(int number, const QString& detail = QString());
QString errorText(int number);

} // namespace word
