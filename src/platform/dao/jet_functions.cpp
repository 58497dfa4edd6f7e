/*
 * Gives SQLite the Jet-style behaviour it lacks: date text and serial conversion, a case- and
 * accent-insensitive text order, a Like matcher, and the jet_ scalar and aggregate SQL functions.
 * Dates pass through SQLite as "yyyy-mm-dd hh:mm:ss" text and are turned into day serials counted
 * from 30/12/1899 with civil-calendar arithmetic; argument readers recognise that exact text as a
 * date. Each scalar function body runs inside guarded, so a runtime error comes back to SQLite as
 * the message "JET:number:text". Most functions give Null when an argument is Null. None of this
 * is reachable from SQL until registerJetFunctions has installed it on a connection.
 */
#include "platform/dao/jet_functions.h"

#include "platform/runtime/checked.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dao {

// ------------------------------------------------------------------ dates

namespace {

constexpr long long kEpochDays = -25569; // 30/12/1899 counted from 01/01/1970

// Days from 01/01/1970 for a proleptic Gregorian date. The year is taken to start in March so that
// a leap day falls at its end, and eras are 400-year cycles of 146097 days. For example,
// 1970-03-01 gives era 4, yoe 370, doy 0 and doe 135139, and 584388 + 135139 - 719468 = 59, which
// is 31 + 28 days.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The day of a March-based year, from 0 on 1 March to 365 on the last day of February.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// The inverse of daysFromCivil. It splits days from 1970 into a year, a month from 1 to 12 and a
// day.
void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// Applies the Gregorian leap rule; m must be from 1 to 12.
int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return days[m - 1];
}

// Splits a serial into whole days (from 1970) and seconds of the day; a
// serial that is no date raises the overflow error.
void splitSerial(double serial, long long& days, int& seconds)
{
    rt::checkedDateSerial(serial);
    double whole = std::trunc(serial);
    // The time part is taken as a positive fraction even for negative serials. For example, -1.25
    // gives whole -1 and 21600 seconds, which is 29/12/1899 06:00.
    double frac = std::fabs(serial - whole);
    long long secs = std::llround(frac * 86400.0);
    // Rounding to whole seconds can reach a full day (for instance a fraction of 0.9999999). That
    // day is carried into the whole part, away from zero.
    if (secs >= 86400) {
        secs -= 86400;
        whole += serial >= 0 ? 1 : -1;
    }
    days = (long long)whole + kEpochDays;
    seconds = int(secs);
}

// The inverse of splitSerial. On a negative day count the fraction is subtracted, so -25570 days
// and 21600 seconds give -1.25 again.
double joinSerial(long long daysFrom1970, int seconds)
{
    double days = double(daysFrom1970 - kEpochDays);
    double frac = seconds / 86400.0;
    return days >= 0 ? days + frac : days - frac;
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Does not check its input; callers test the characters with isDigit first.
int digits(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

} // namespace

// Writes a serial as the stored date text. For example, 2.5 gives "1900-01-01 12:00:00".
QByteArray canonicalDate(double serial)
{
    long long days;
    int secs;
    splitSerial(serial, days, secs);
    int y, m, d;
    civilFromDays(days, y, m, d);
    if (y < 100 || y > 9999) // rounded over the last second
        rt::Raise(rt::ErrOverflow);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, secs / 3600, (secs / 60) % 60, secs % 60);
    return QByteArray(buf);
}

// Accepts "yyyy-mm-dd", which may be followed by a space or 'T' and then "hh:mm" or "hh:mm:ss".
// Any other length is refused: 11 to 15, 17, 18, or more than 19 characters. Impossible days such
// as 2023-02-29 and years below 100 give no value.
std::optional<double> parseCanonicalDate(const char* s, int n)
{
    if (n < 10)
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(s[i]))
            return std::nullopt;
    if (s[4] != '-' || s[7] != '-')
        return std::nullopt;
    const int y = digits(s, 4), m = digits(s + 5, 2), d = digits(s + 8, 2);
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        return std::nullopt;
    int hh = 0, mm = 0, ss = 0;
    if (n > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || n < 16)
            return std::nullopt;
        if (!isDigit(s[11]) || !isDigit(s[12]) || s[13] != ':' || !isDigit(s[14]) || !isDigit(s[15]))
            return std::nullopt;
        hh = digits(s + 11, 2);
        mm = digits(s + 14, 2);
        if (n > 16) {
            if (n != 19 || s[16] != ':' || !isDigit(s[17]) || !isDigit(s[18]))
                return std::nullopt;
            ss = digits(s + 17, 2);
        }
        if (hh > 23 || mm > 59 || ss > 59)
            return std::nullopt;
    }
    return joinSerial(daysFromCivil(y, unsigned(m), unsigned(d)), hh * 3600 + mm * 60 + ss);
}

// Stricter than parseCanonicalDate: only the full 19-character, space-separated form that
// canonicalDate writes. A bare "2020-01-01" therefore stays a string when it is read as an
// argument.
bool isStoredDateText(const char* s, int n)
{
    return n == 19 && s[4] == '-' && s[10] == ' ' && parseCanonicalDate(s, n).has_value();
}

// -------------------------------------------------------------- collation

namespace {

// The form in which letter case, accents and the ligatures listed below do not count. It
// case-folds, decomposes, drops non-spacing marks and expands three letters, so "Æble" becomes
// "aeble" and "é" becomes "e".
QString primaryForm(const QString& s)
{
    const QString folded = s.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(folded.size());
    for (QChar c : folded) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        switch (c.unicode()) {
        case 0x0153: out += QLatin1String("oe"); break; // œ
        case 0x00E6: out += QLatin1String("ae"); break; // æ
        case 0x00DF: out += QLatin1String("ss"); break; // ß
        default: out += c;
        }
    }
    return out;
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The primary forms decide first; only on a tie does the case-folded text decide. So "e" sorts
// before "é" and is not equal to it, while "A" and "a" are equal.
int compareSlow(const QString& a, const QString& b)
{
    int c = QString::compare(primaryForm(a), primaryForm(b), Qt::CaseSensitive);
    if (c != 0)
        return sign(c);
    return sign(QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive));
}

inline unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The JETTEXT collation over UTF-8 bytes. ASCII bytes are compared directly, with letter case
// ignored. For example, "abc" against "ABD" gives -1 at the third byte. When one string is a
// prefix of the other and no non-ASCII byte follows, the shorter sorts first.
int jetCollation(void*, int n1, const void* p1, int n2, const void* p2)
{
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    const int m = std::min(n1, n2);
    int i = 0;
    for (; i < m; ++i) {
        unsigned char ca = a[i], cb = b[i];
        // A high bit in either byte marks a non-ASCII character, which the byte loop cannot fold.
        if ((ca | cb) & 0x80)
            break;
        if (ca != cb) {
            ca = lowerAscii(ca);
            cb = lowerAscii(cb);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
    }
    if (i == m && !((i < n1 && (a[i] & 0x80)) || (i < n2 && (b[i] & 0x80))))
        return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
    // A non-ASCII character: the prefix compared equal and ends on a
    // character boundary, so the rest decides.
    return compareSlow(QString::fromUtf8(reinterpret_cast<const char*>(a + i), n1 - i),
                       QString::fromUtf8(reinterpret_cast<const char*>(b + i), n2 - i));
}

} // namespace

// Compares two QStrings in exactly the order JETTEXT gives inside SQLite.
int compareJetText(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return jetCollation(nullptr, int(ua.size()), ua.constData(), int(ub.size()), ub.constData());
}

// ------------------------------------------------------------------ like

namespace {

// One element of a pattern. Every element but `*` stands for exactly one
// character, which lets the matcher go back to the last `*` only.
struct LikeElement {
    enum Kind { Star, Any, Digit, Char, Set } kind;
    QChar c;       // Char
    QString set;   // Set: the inside of the brackets, "!" left out
    bool negate = false;
};

// Turns a pattern into elements. Runs of '*' collapse into one Star, so "a**b" has three elements.
// '[' opens a set only when a ']' follows it somewhere. "[a-c]" keeps "a-c" as its set, and "[!x]"
// keeps "x" with negate set.
std::vector<LikeElement> likeElements(const QString& p)
{
    std::vector<LikeElement> out;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('*')) {
            if (out.empty() || out.back().kind != LikeElement::Star)
                out.push_back({LikeElement::Star, {}, {}});
        } else if (c == QLatin1Char('?')) {
            out.push_back({LikeElement::Any, {}, {}});
        } else if (c == QLatin1Char('#')) {
            out.push_back({LikeElement::Digit, {}, {}});
        } else if (c == QLatin1Char('[') && p.indexOf(QLatin1Char(']'), i + 1) > 0) {
            const int close = int(p.indexOf(QLatin1Char(']'), i + 1));
            QString inside = p.mid(i + 1, close - i - 1);
            i = close;
            if (inside.isEmpty()) // "[]" stands for nothing
                continue;
            LikeElement e {LikeElement::Set, {}, {}};
            if (inside.startsWith(QLatin1Char('!'))) {
                e.negate = true;
                inside.remove(0, 1);
            }
            e.set = inside;
            out.push_back(std::move(e));
        } else { // an unclosed bracket stands for itself
            out.push_back({LikeElement::Char, c, {}});
        }
    }
    return out;
}

// A character is matched by a range "x-y" only when a character follows the dash; a dash at either
// end stands for itself. So "a-c" matches 'b', and "-a" matches '-'.
bool inSet(const QString& set, QChar vc)
{
    if (set.isEmpty()) // "[!]": matches nothing
        return true;
    const int n = int(set.size());
    for (int k = 0; k < n; ++k) {
        if (k + 2 < n && set[k + 1] == QLatin1Char('-')) {
            if (vc >= set[k] && vc <= set[k + 2])
                return true;
            k += 2;
        } else if (vc == set[k]) {
            return true;
        }
    }
    return false;
}

bool matchesOne(const LikeElement& e, QChar vc)
{
    // Star is never passed here, because likeMatch deals with it before calling; it falls through
    // to false.
    switch (e.kind) {
    case LikeElement::Any: return true;
    case LikeElement::Digit: return vc.isDigit();
    case LikeElement::Char: return vc == e.c;
    case LikeElement::Set: return inSet(e.set, vc) != e.negate;
    case LikeElement::Star: break;
    }
    return false;
}

// Matches from left to right; on a mismatch after a `*`, that `*` takes one
// more character and the rest is tried again. At most one position to go
// back to: value length times pattern length steps at worst.
bool likeMatch(const QString& v, const std::vector<LikeElement>& p)
{
    const size_t n = size_t(v.size()), m = p.size();
    size_t vi = 0, pi = 0;
    size_t starP = m, starV = 0; // the last `*` met, and where it stopped
    while (vi < n) {
        // On a Star the position just after it is remembered, and the Star first takes no
        // characters. For example, "a*c" against "abxc": the Star fails on 'b' and 'x' and takes
        // one more character each time, until 'c' matches.
        if (pi < m && p[pi].kind == LikeElement::Star) {
            starP = pi++;
            starV = vi;
        } else if (pi < m && matchesOne(p[pi], v[qsizetype(vi)])) {
            ++vi;
            ++pi;
        } else if (starP < m) {
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern match the empty rest of the value.
    while (pi < m && p[pi].kind == LikeElement::Star)
        ++pi;
    return pi == m;
}

} // namespace

bool jetLike(const QString& value, const QString& pattern)
{
    // Both sides are case-folded, so Like ignores letter case but not accents, unlike the JETTEXT
    // order.
    return likeMatch(value.toCaseFolded(), likeElements(pattern.toCaseFolded()));
}

// --------------------------------------------------------------- functions

namespace {

// Reads an SQLite value as a runtime Variant. Stored date text becomes a Date; other text and
// blobs become strings.
rt::Variant argVariant(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return rt::Variant::Null();
    case SQLITE_INTEGER:
        return rt::Variant(int64_t(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return rt::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        int n = sqlite3_value_bytes(v);
        if (isStoredDateText(t, n))
            return rt::Variant::fromDateSerial(*parseCanonicalDate(t, n));
        return rt::Variant(QString::fromUtf8(t, n));
    }
    default: {
        const char* t = static_cast<const char*>(sqlite3_value_blob(v));
        return rt::Variant(QString::fromUtf8(t, sqlite3_value_bytes(v)));
    }
    }
}

QString argText(sqlite3_value* v)
{
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(t, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is freed when the
    // function returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* ctx, double serial)
{
    const QByteArray u = canonicalDate(serial);
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultVariant(sqlite3_context* ctx, const rt::Variant& v)
{
    switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Null:
        sqlite3_result_null(ctx);
        break;
    case rt::VarType::Integer:
    case rt::VarType::Long:
        sqlite3_result_int64(ctx, v.toLong());
        break;
    case rt::VarType::Double:
        sqlite3_result_double(ctx, v.toDouble());
        break;
    case rt::VarType::Boolean:
        // True is returned as -1, and Jet's own functions use the same -1.
        sqlite3_result_int(ctx, v.toBool() ? -1 : 0);
        break;
    case rt::VarType::Date:
        resultDate(ctx, v.toDateSerial());
        break;
    case rt::VarType::String:
        resultText(ctx, v.toString());
        break;
    }
}

// Errors leave the function as "JET:<number>:<text>" so that the layer can
// raise them with their number.
void resultError(sqlite3_context* ctx, int number, const QString& text)
{
    const QByteArray u = QStringLiteral("JET:%1:%2").arg(number).arg(text.isEmpty() ? rt::errorText(number) : text).toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

// Turns any exception into an SQLite error result, so no exception passes back through SQLite's C
// frames. Exceptions that are not runtime errors are reported as error 5.
template <class F>
void guarded(sqlite3_context* ctx, F&& body)
{
    try {
        body();
    } catch (const rt::RuntimeError& e) {
        resultError(ctx, e.Number(), e.Description());
    } catch (const std::exception& e) {
        resultError(ctx, 5, QString::fromUtf8(e.what()));
    }
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Runs the body of a function whose result is Null when one of the `count`
// arguments from `args` is Null; otherwise the body gives the result.
template <class F>
void nullGivesNull(sqlite3_context* ctx, int count, sqlite3_value** args, F&& body)
{
    guarded(ctx, [&] {
        if (anyNull(count, args))
            return sqlite3_result_null(ctx);
        body();
    });
}

// Runs the body of a conversion: a Null argument raises 94.
template <class F>
void conversion(sqlite3_context* ctx, sqlite3_value* arg, F&& body)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(arg) == SQLITE_NULL)
            rt::Raise(rt::ErrInvalidNull);
        body();
    });
}

// A date argument: stored text, other date text (regional), or a serial.
std::optional<double> argDate(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Numbers go through checkedDateSerial, which raises for a serial that is no date.
        return rt::checkedDateSerial(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        int n = sqlite3_value_bytes(v);
        if (auto d = parseCanonicalDate(t, n))
            return d;
        if (auto d = rt::parseDate(QString::fromUtf8(t, n)))
            return d;
        if (auto x = rt::parseNumber(QString::fromUtf8(t, n)))
            return rt::checkedDateSerial(*x);
        rt::Raise(rt::ErrTypeMismatch);
    }
    default:
        rt::Raise(rt::ErrTypeMismatch);
    }
}

double argNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        return argVariant(v).toDouble();
    }
}

// A whole number argument, rounded as CLng rounds; 6 beyond 64 bits.
int64_t argWhole(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    return rt::toInt64(argNumber(v));
}

// Interval names are trimmed and lowercased, so " YYYY" matches "yyyy".
QString intervalOf(sqlite3_value* v) { return argText(v).trimmed().toLower(); }

void fnDateAdd(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    // Only the number and the date are checked for Null; the interval is not.
    nullGivesNull(ctx, 2, argv + 1, [&] { // Null number or date
        const QString interval = intervalOf(argv[0]);
        const double n = argNumber(argv[1]);
        const long long whole = rt::toInt64(n, rt::Rounding::TowardZero); // 6 beyond 64 bits
        const double date = *argDate(argv[2]);
        // Whole months, quarters and years are added on the calendar, and the day is clamped to
        // the end of the target month. For example, 31/01/2021 plus 1 "m": total = 2021×12 + 0 + 1
        // = 24253, which gives 2021 and month 2, and day min(31, 28) = 28.
        if ((interval == QLatin1String("m") || interval == QLatin1String("yyyy") || interval == QLatin1String("q"))
            && n == std::trunc(n)) {
            long long days;
            int secs;
            splitSerial(date, days, secs);
            int y, m, d;
            civilFromDays(days, y, m, d);
            const long long months = rt::mulInt64(whole, interval == QLatin1String("m") ? 1 : interval == QLatin1String("q") ? 3 : 12);
            const long long total = rt::addInt64((long long)y * 12 + (m - 1), months);
            // Floor division, so negative totals fall into the earlier year. For a total of -1, y2
            // = -1 and m2 = -1 + 12 + 1 = 12.
            long long y2 = total >= 0 ? total / 12 : -((-total + 11) / 12);
            int m2 = int(total - y2 * 12) + 1;
            if (y2 < 100 || y2 > 9999)
                rt::Raise(5);
            int d2 = std::min(d, daysInMonth(int(y2), m2));
            resultDate(ctx, joinSerial(daysFromCivil(y2, unsigned(m2), unsigned(d2)), secs));
            return;
        }
        // Whole days are added straight to a non-negative serial, which keeps the time. A negative
        // serial could cross zero, where the time part changes sign, so it goes through
        // rt::DateAdd.
        if (interval == QLatin1String("d") && n == std::trunc(n) && date >= 0) {
            if (!rt::isDateSerial(date + double(whole)))
                rt::Raise(5);
            resultDate(ctx, date + double(whole));
            return;
        }
        rt::Variant r = rt::DateAdd(interval, n, rt::Variant::fromDateSerial(date));
        resultVariant(ctx, r);
    });
}

// Counts calendar boundaries rather than elapsed time. "m" ignores the days, so 31/01 to 01/02
// gives 1. "yyyy" from 31/12/2020 to 01/01/2021 gives 1. "y" counts days like "d". "w" and "ww"
// are whole days divided by 7, truncated. Any other interval raises 5.
void fnDateDiff(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    nullGivesNull(ctx, 2, argv + 1, [&] { // either date Null
        const QString interval = intervalOf(argv[0]);
        long long d1, d2;
        int s1, s2;
        splitSerial(*argDate(argv[1]), d1, s1);
        splitSerial(*argDate(argv[2]), d2, s2);
        int y1, m1, dd1, y2, m2, dd2;
        civilFromDays(d1, y1, m1, dd1);
        civilFromDays(d2, y2, m2, dd2);
        long long r = 0;
        if (interval == QLatin1String("d") || interval == QLatin1String("y"))
            r = d2 - d1;
        else if (interval == QLatin1String("m"))
            r = (long long)(y2 - y1) * 12 + (m2 - m1);
        else if (interval == QLatin1String("yyyy"))
            r = y2 - y1;
        else if (interval == QLatin1String("q"))
            r = (long long)(y2 - y1) * 4 + ((m2 - 1) / 3 - (m1 - 1) / 3);
        else if (interval == QLatin1String("w") || interval == QLatin1String("ww"))
            r = (d2 - d1) / 7;
        else if (interval == QLatin1String("h"))
            r = ((d2 * 86400 + s2) / 3600) - ((d1 * 86400 + s1) / 3600);
        else if (interval == QLatin1String("n"))
            r = ((d2 * 86400 + s2) / 60) - ((d1 * 86400 + s1) / 60);
        else if (interval == QLatin1String("s"))
            r = (d2 * 86400 + s2) - (d1 * 86400 + s1);
        else
            rt::Raise(5);
        sqlite3_result_int64(ctx, r);
    });
}

// jet_datepart(part, d): 'yyyy', 'm', 'd', 'h', 'n', 's', 'w' (Sunday = 1).
void fnDatePart(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    nullGivesNull(ctx, 1, argv + 1, [&] { // the date Null
        const QString part = intervalOf(argv[0]);
        long long days;
        int secs;
        splitSerial(*argDate(argv[1]), days, secs);
        int y, m, d;
        civilFromDays(days, y, m, d);
        long long r;
        if (part == QLatin1String("yyyy"))
            r = y;
        else if (part == QLatin1String("m"))
            r = m;
        else if (part == QLatin1String("d"))
            r = d;
        else if (part == QLatin1String("q"))
            r = (m - 1) / 3 + 1;
        else if (part == QLatin1String("h"))
            r = secs / 3600;
        else if (part == QLatin1String("n"))
            r = (secs / 60) % 60;
        else if (part == QLatin1String("s"))
            r = secs % 60;
        else if (part == QLatin1String("w"))
            r = ((days % 7) + 7 + 4) % 7 + 1; // 01/01/1970 was a Thursday (5)
        else
            rt::Raise(5);
        sqlite3_result_int64(ctx, r);
    });
}

void fnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        // Each part is truncated toward zero, so 2.9 becomes 2.
        auto part = [&](int i) { return rt::toInt32(argNumber(argv[i]), rt::Rounding::TowardZero); };
        resultVariant(ctx, rt::DateSerial(part(0), part(1), part(2)));
    });
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    guarded(ctx, [&] { resultVariant(ctx, rt::Date()); });
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    guarded(ctx, [&] { resultVariant(ctx, rt::Now()); });
}

void fnTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    guarded(ctx, [&] {
        double now = rt::Now().toDateSerial();
        // Keeps only the time of day, a serial from 0 up to 1, so its text carries the date
        // 1899-12-30.
        resultDate(ctx, std::fabs(now - std::trunc(now)));
    });
}

void fnCDate(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    nullGivesNull(ctx, 1, argv, [&] {
        resultDate(ctx, *argDate(argv[0]));
    });
}

// Left and Right: the first or the last n characters.
template <QString (*Take)(const QString&, int)>
void fnSide(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        // n is rounded by toInt32; a negative count raises 5. A Null string or count gives Null.
        const int n = rt::toInt32(argNumber(argv[1]));
        if (n < 0)
            rt::Raise(5);
        resultText(ctx, Take(argVariant(argv[0]).toString(), n));
    });
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Only the string and the start are checked for Null. A missing or Null length leaves len at
    // -1, which is passed to rt::Mid.
    nullGivesNull(ctx, 2, argv, [&] {
        const int start = rt::toInt32(argNumber(argv[1]));
        if (start < 1)
            rt::Raise(5);
        int len = -1;
        if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
            len = rt::toInt32(argNumber(argv[2]));
            if (len < 0)
                rt::Raise(5);
        }
        resultText(ctx, rt::Mid(argVariant(argv[0]).toString(), start, len));
    });
}

// jet_instr(start, s, t): position from 1 of t in s from start, 0 when
// absent; letter case ignored as the collation ignores it.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        const int start = rt::toInt32(argNumber(argv[0]));
        if (start < 1)
            rt::Raise(5);
        const QString s = argVariant(argv[1]).toString().toCaseFolded();
        const QString t = argVariant(argv[2]).toString().toCaseFolded();
        if (start > s.size()) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        if (t.isEmpty()) {
            sqlite3_result_int(ctx, start);
            return;
        }
        sqlite3_result_int64(ctx, s.indexOf(t, start - 1) + 1);
    });
}

void fnUCase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        resultText(ctx, argVariant(argv[0]).toString().toUpper());
    });
}

void fnLCase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        resultText(ctx, argVariant(argv[0]).toString().toLower());
    });
}

// The text of a value as the "&" operator and the conversions give it.
QString valueText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return rt::numberText(sqlite3_value_double(v));
    default:
        return argText(v);
    }
}

// a & b: Null counts as "", and the result is Null only when both are.
void fnCat(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const bool n0 = sqlite3_value_type(argv[0]) == SQLITE_NULL;
        const bool n1 = sqlite3_value_type(argv[1]) == SQLITE_NULL;
        if (n0 && n1)
            return sqlite3_result_null(ctx);
        // Two texts are joined as raw UTF-8 bytes, with no decoding.
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
            const int a = sqlite3_value_bytes(argv[0]), b = sqlite3_value_bytes(argv[1]);
            QByteArray out;
            out.reserve(a + b);
            out.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), a);
            out.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), b);
            sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
            return;
        }
        // A Null beside a text returns that text unchanged. Other mixes are converted, so 1 & Null
        // gives "1".
        if (n1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT)
            return sqlite3_result_value(ctx, argv[0]);
        if (n0 && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
            return sqlite3_result_value(ctx, argv[1]);
        resultText(ctx, valueText(argv[0]) + valueText(argv[1]));
    });
}

bool isDateValue(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_TEXT
        && isStoredDateText(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// A whole value below 9e15 is returned as an integer, which stays exact below 2^53, so 2.0 comes
// back as 2. Any other value is returned as a double.
void resultNumber(sqlite3_context* ctx, double r)
{
    if (r == std::trunc(r) && std::fabs(r) < 9.0e15)
        sqlite3_result_int64(ctx, (long long)r);
    else
        sqlite3_result_double(ctx, r);
}

// a + b: numbers add, two texts join, a date and a number give a date.
void fnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        const bool d0 = isDateValue(argv[0]), d1 = isDateValue(argv[1]);
        // Two texts that are not stored dates are joined, so "1" + "2" gives "12". Two integers
        // are added as 64-bit integers through rt::addInt64.
        if (!d0 && !d1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
            return resultText(ctx, argText(argv[0]) + argText(argv[1]));
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
            return sqlite3_result_int64(ctx, rt::addInt64(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1])));
        const double a = d0 ? *argDate(argv[0]) : argNumber(argv[0]);
        const double b = d1 ? *argDate(argv[1]) : argNumber(argv[1]);
        // If either side is a date, the sum is returned as date text.
        if (d0 || d1)
            return resultDate(ctx, a + b);
        resultNumber(ctx, a + b);
    });
}

// a - b: a date less a number is a date; two dates give days.
void fnSub(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        const bool d0 = isDateValue(argv[0]), d1 = isDateValue(argv[1]);
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
            return sqlite3_result_int64(ctx, rt::subInt64(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1])));
        const double a = d0 ? *argDate(argv[0]) : argNumber(argv[0]);
        const double b = d1 ? *argDate(argv[1]) : argNumber(argv[1]);
        // A date less a number is a date. A date less a date is the difference of their serials,
        // returned as a number of days.
        if (d0 && !d1)
            return resultDate(ctx, a - b);
        resultNumber(ctx, a - b);
    });
}

void fnDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        const double b = argNumber(argv[1]);
        // A zero divisor raises division by zero before any division is made.
        if (b == 0)
            rt::Raise(rt::ErrDivisionByZero);
        resultNumber(ctx, argNumber(argv[0]) / b);
    });
}

void fnIntDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        // Both operands are rounded to whole numbers first, then rt::divInt64 divides them.
        sqlite3_result_int64(ctx, rt::divInt64(argWhole(argv[0]), argWhole(argv[1])));
    });
}

void fnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        sqlite3_result_int64(ctx, rt::modInt64(argWhole(argv[0]), argWhole(argv[1])));
    });
}

void fnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        resultNumber(ctx, std::pow(argNumber(argv[0]), argNumber(argv[1])));
    });
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        // Both sides are read as text, so 123 Like "1*" is True. The result is -1 for True and 0
        // for False.
        sqlite3_result_int(ctx, jetLike(valueText(argv[0]), valueText(argv[1])) ? -1 : 0);
    });
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Only the value is checked for Null; a Null format reads as empty format text.
    nullGivesNull(ctx, 1, argv, [&] {
        resultText(ctx, rt::Format(argVariant(argv[0]), argc > 1 ? valueText(argv[1]) : QString()));
    });
}

void fnCStr(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    conversion(ctx, argv[0], [&] {
        resultText(ctx, argVariant(argv[0]).toString());
    });
}

void fnVal(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    conversion(ctx, argv[0], [&] {
        resultNumber(ctx, rt::Val(valueText(argv[0])));
    });
}

void fnCLng(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    conversion(ctx, argv[0], [&] {
        sqlite3_result_int64(ctx, rt::CLng(argVariant(argv[0])));
    });
}

void fnCInt(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    conversion(ctx, argv[0], [&] {
        sqlite3_result_int64(ctx, rt::CInt(argVariant(argv[0])));
    });
}

void fnCDbl(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    conversion(ctx, argv[0], [&] {
        sqlite3_result_double(ctx, rt::CDbl(argVariant(argv[0])));
    });
}

void fnCBool(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    conversion(ctx, argv[0], [&] {
        sqlite3_result_int(ctx, rt::CBool(argVariant(argv[0])) ? -1 : 0);
    });
}

void fnInt(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        // floor rounds down, so -2.5 gives -3, while jet_fix's trunc gives -2.
        resultNumber(ctx, std::floor(argNumber(argv[0])));
    });
}

void fnFix(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        resultNumber(ctx, std::trunc(argNumber(argv[0])));
    });
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, 1, argv, [&] {
        const double v = argNumber(argv[0]);
        // places is truncated toward zero. Negative places round to tens, hundreds and so on. The
        // scale != 0 test covers very negative places, where pow underflows to 0.
        const int places = argc > 1 ? rt::toInt32(argNumber(argv[1]), rt::Rounding::TowardZero) : 0;
        const double scale = std::pow(10.0, places);
        // Beyond the digits a double holds, the number stays as it is.
        resultNumber(ctx, std::isfinite(v * scale) && scale != 0 ? rt::roundHalfEven(v * scale) / scale : v);
    });
}

void fnSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    nullGivesNull(ctx, argc, argv, [&] {
        resultText(ctx, rt::Space(rt::toInt32(argNumber(argv[0]), rt::Rounding::TowardZero)));
    });
}

// First and Last: the value of the group's first and last row.
struct FirstLast {
    bool set = false;
    sqlite3_value* value = nullptr;
};

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // s is null only when SQLite could not allocate the context, and then the row is ignored.
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (s && !s->set) {
        // Only the first row's value is copied; later rows leave it unchanged.
        s->value = sqlite3_value_dup(argv[0]);
        s->set = true;
    }
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (s) {
        // The previous copy is freed before the newest row's value replaces it, so one copy is
        // held at a time.
        sqlite3_value_free(s->value);
        s->value = sqlite3_value_dup(argv[0]);
        s->set = true;
    }
}

void firstLastFinal(sqlite3_context* ctx)
{
    // Size 0 allocates nothing, so a group with no rows finds no state and returns Null.
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->value) {
        // The result is set from the copy before the copy is freed.
        sqlite3_result_value(ctx, s->value);
        sqlite3_value_free(s->value);
        s->value = nullptr;
    } else {
        sqlite3_result_null(ctx);
    }
}

} // namespace

void registerJetFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, jetCollation, nullptr);
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // Date, Now and Time read the clock and are not flagged deterministic, so SQLite reuses
    // results only for the other functions. jet_mid, jet_format and jet_round appear twice so that
    // their last argument can be left out.
    static const Fn fns[] = {
        {"jet_dateadd", 3, fnDateAdd, true},
        {"jet_datediff", 3, fnDateDiff, true},
        {"jet_datepart", 2, fnDatePart, true},
        {"jet_dateserial", 3, fnDateSerial, true},
        {"jet_date", 0, fnDate, false},
        {"jet_now", 0, fnNow, false},
        {"jet_time", 0, fnTime, false},
        {"jet_cdate", 1, fnCDate, true},
        {"jet_left", 2, fnSide<rt::Left>, true},
        {"jet_right", 2, fnSide<rt::Right>, true},
        {"jet_mid", 2, fnMid, true},
        {"jet_mid", 3, fnMid, true},
        {"jet_instr", 3, fnInStr, true},
        {"jet_ucase", 1, fnUCase, true},
        {"jet_lcase", 1, fnLCase, true},
        {"jet_cat", 2, fnCat, true},
        {"jet_add", 2, fnAdd, true},
        {"jet_sub", 2, fnSub, true},
        {"jet_div", 2, fnDiv, true},
        {"jet_idiv", 2, fnIntDiv, true},
        {"jet_mod", 2, fnMod, true},
        {"jet_pow", 2, fnPow, true},
        {"jet_like", 2, fnLike, true},
        {"jet_format", 1, fnFormat, true},
        {"jet_format", 2, fnFormat, true},
        {"jet_cstr", 1, fnCStr, true},
        {"jet_val", 1, fnVal, true},
        {"jet_clng", 1, fnCLng, true},
        {"jet_cint", 1, fnCInt, true},
        {"jet_cdbl", 1, fnCDbl, true},
        {"jet_cbool", 1, fnCBool, true},
        {"jet_int", 1, fnInt, true},
        {"jet_fix", 1, fnFix, true},
        {"jet_round", 1, fnRound, true},
        {"jet_round", 2, fnRound, true},
        {"jet_space", 1, fnSpace, true},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
    // The aggregates pass no scalar function, only a step and a final callback. jet_first and
    // jet_last share the final callback.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, firstStep, firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, lastStep, firstLastFinal, nullptr);
}

} // namespace dao
