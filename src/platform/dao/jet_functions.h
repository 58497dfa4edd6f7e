#pragma once
// The collation and the SQL functions that translated statements rely on,
// and the canonical form in which dates are stored.
//
// Every connection of the database layer registers them. The files need
// none of them (their text columns are declared COLLATE NOCASE): only a
// translated statement names JETTEXT or a jet_* function, and a program
// that runs one through the SQLite C API (a benchmark) registers them
// first. JETTEXT also keeps files an older version declared with it
// readable until they are converted.
#include <QByteArray>
#include <QString>
#include <optional>

struct sqlite3;

namespace dao {

// Registers the collation JETTEXT and the jet_* functions on a connection.
void registerJetFunctions(sqlite3* db);

// Dates are stored as text "YYYY-MM-DD HH:MM:SS"; serials count days from
// 30/12/1899 with the time as a fraction, as the run time's dates do.
QByteArray canonicalDate(double serial);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a "T" may
// stand for the blank); nullopt for anything else.
std::optional<double> parseCanonicalDate(const char* text, int length);
inline std::optional<double> parseCanonicalDate(const QByteArray& text)
{
    return parseCanonicalDate(text.constData(), int(text.size()));
}
// True when the text is exactly a stored date with its time (19 characters).
bool isStoredDateText(const char* text, int length);

// Text comparison of the collation JETTEXT: without letter case (accented
// letters included), accented letters sorted beside their base letter.
// Two texts are equal exactly when their case-folded forms are equal.
int compareJetText(const QString& a, const QString& b);
// The key under which two texts that the collation finds equal meet.
inline QString jetTextKey(const QString& s) { return s.toCaseFolded(); }

// The Like operator of the dialect: * any run, ? one character, # one digit,
// [abc], [a-z], [!abc]; without letter case.
bool jetLike(const QString& value, const QString& pattern);

} // namespace dao
