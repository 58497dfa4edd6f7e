#pragma once
// Run-time errors: a number and a French description, as the platform raised
// them, and the "errors ignored statement by statement" helper.
#include <QString>
#include <exception>
#include <string>

namespace rt {

// Numbers used across the program. Database numbers follow the engine's.
enum ErrNum : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFoundIO = 53,
    ErrObjectNotSet = 91,
    ErrInvalidNull = 94,
    ErrNoCurrentRecord = 3021,
    ErrDuplicateKey = 3022,
    ErrFileNotFound = 3024,
    ErrNotDatabase = 3049,
    ErrFileLocked = 3050,
    ErrTooFewParams = 3061,
    ErrUpdateWithoutEdit = 3020,
    ErrSyntax = 3075,
    ErrTableNotFound = 3078,
    ErrFieldExists = 3191,
    ErrSqlSyntax = 3131,
    ErrItemNotFound = 3265,
    ErrNotUpdatable = 3027,
    ErrReadOnlyField = 3113,
    ErrTooLong = 3163,
    ErrInvalidOperation = 3219,
    ErrIndexNotFound = 3800,
};

// The French description the platform gives for a number ("" when unknown).
QString errorText(int number);

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, const QString& description = QString(), const QString& source = QString());
    int Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    int number_;
    QString description_;
    QString source_;
    std::string utf8_;
};

// Raises run-time error `number`; without a description, the standard one.
[[noreturn]] void Raise(int number, const QString& description = QString());

// The error currently "in flight" as the platform's Err object sees it:
// number and description of a caught exception of any kind.
struct ErrInfo {
    int Number = 0;
    QString Description;
};
ErrInfo errInfo(const std::exception& e);

// Runs one statement; a run-time error in it is swallowed and the caller goes
// on with the next statement. Returns false when the statement failed; `err`,
// when given, keeps the swallowed error's number and text (number 0 when the
// statement went through), as the platform's Err object keeps them for the
// statements that follow. Only errors are swallowed: the end of the program
// (which is no error) passes through.
template <class F>
bool ResumeNext(F&& statement, ErrInfo* err = nullptr)
{
    if (err)
        *err = {};
    try {
        statement();
        return true;
    } catch (const std::exception& e) {
        if (err)
            *err = errInfo(e);
        return false;
    }
}

} // namespace rt
