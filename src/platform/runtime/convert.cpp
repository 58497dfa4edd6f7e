/*
 * Parses text into numbers and date serials by the regional separators and date order, and writes
 * numbers back as text. parseNumber rewrites the text into a plain point-decimal form before
 * matching it. parseDate splits off a trailing time, then reads two or three date tokens, trying
 * the regional order before the others. IsNumeric, IsDate and CDbl build on these parsers, while
 * Val reads a leading number without regional rules.
 */
#include "platform/runtime/convert.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace rt {

double roundHalfEven(double v)
{
    // nearbyint follows the current floating-point rounding mode; in the default mode 2.5 gives 2
    // and 3.5 gives 4.
    double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    return r;
}

QString numberText(double v, bool invariant)
{
    // Negative zero also gives "0".
    if (v == 0)
        return QStringLiteral("0");
    QString t = QString::number(v, 'g', 15);
    if (t.contains(QLatin1Char('e'))) {
        // 1e+20 -> 1E+20, as the platform writes it
        t.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    // The point becomes the regional separator last, so 1.5 gives "1,5" with a comma separator.
    if (!invariant)
        t.replace(QLatin1Char('.'), regional().decimalSeparator);
    return t;
}

std::optional<double> parseNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Hexadecimal and octal forms of the platform.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        bool ok = false;
        // "&HFF" gives 255, and text after "&H" that is not hexadecimal gives nullopt.
        qlonglong v = t.mid(2).toLongLong(&ok, 16);
        if (ok)
            return double(v);
        return std::nullopt;
    }
    QString norm;
    norm.reserve(t.size());
    const QChar dec = regional().decimalSeparator;
    const QChar thou = regional().thousandsSeparator;
    bool seenDecimal = false;
    for (int i = 0; i < t.size(); ++i) {
        QChar c = t[i];
        // The regional separator and the point both mark the decimals, and a comma that is not the
        // regional separator is dropped as grouping. With a point separator, "1,234.5" becomes
        // "1234.5". With a comma separator, both "1.5" and "1,5" become "1.5". A second decimal
        // mark gives nullopt.
        if (c == dec || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (c != dec && c == QLatin1Char(',') ) // a comma that is not the decimal separator: thousands
                continue;
            if (seenDecimal)
                return std::nullopt;
            seenDecimal = true;
            norm += QLatin1Char('.');
        } else if (c == thou || c == QChar(0x202F) || (c == QLatin1Char(' ') && thou.isSpace())) {
            continue;
        } else {
            norm += c;
        }
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    if (!re.match(norm).hasMatch())
        return std::nullopt;
    norm.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    double v = norm.toDouble(&ok);
    // Results that are not finite doubles are refused.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

static int monthFromName(const QString& word)
{
    const QStringList& fr = monthNames();
    static const QStringList en = {"january", "february", "march", "april", "may", "june", "july",
        "august", "september", "october", "november", "december"};
    QString w = word.toLower();
    w.remove(QLatin1Char('.'));
    // Dots are removed first, so "janv." matches; fewer than three letters never match.
    if (w.size() < 3)
        return 0;
    // Prefixes are tried month by month and the first hit wins, so "mar" is month 3, not 5.
    for (int i = 0; i < 12; ++i) {
        if (fr[i].startsWith(w) || en[i].startsWith(w))
            return i + 1;
        // accents omitted: fevrier, aout, decembre
        QString plain = fr[i];
        plain.replace(QChar(0xE9), QLatin1Char('e')).replace(QChar(0xFB), QLatin1Char('u'));
        if (plain.startsWith(w))
            return i + 1;
    }
    return 0;
}

static int expandYear(int y, int digits)
{
    if (digits <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

std::optional<double> parseDate(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;

    // Time part: the last token holding ':' (with an optional AM/PM).
    QTime time(0, 0);
    bool hasTime = false;
    static const QRegularExpression timeRe(
        QStringLiteral("(^|\\s)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    auto tm = timeRe.match(t);
    if (tm.hasMatch()) {
        int h = tm.captured(2).toInt(), m = tm.captured(3).toInt(), s = tm.captured(4).toInt();
        QString ap = tm.captured(5).toUpper();
        // 12 PM stays 12 and 12 AM becomes 0; the range check comes after this shift.
        if (ap == QLatin1String("PM") && h < 12)
            h += 12;
        if (ap == QLatin1String("AM") && h == 12)
            h = 0;
        if (h > 23 || m > 59 || s > 59)
            return std::nullopt;
        time = QTime(h, m, s);
        hasTime = true;
        // The time is cut off, and what remains is read as the date.
        t = t.left(tm.capturedStart(0)).trimmed();
    }
    if (t.isEmpty())
        return hasTime ? std::optional<double>(toSerial(QDateTime(QDate(1899, 12, 30), time))) : std::nullopt;

    // Date tokens: numbers and month names separated by / - . , or blanks.
    static const QRegularExpression sep(QStringLiteral("[/\\-.,\\s]+"));
    QStringList parts = t.split(sep, Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    struct Tok { int value; int digits; bool month; };
    QList<Tok> toks;
    for (const QString& p : parts) {
        bool ok = false;
        int v = p.toInt(&ok);
        // A token of up to four characters that reads as an integer is a number; anything else
        // must be a month name.
        if (ok && p.size() <= 4)
            toks.push_back({v, int(p.size()), false});
        else if (int m = monthFromName(p))
            toks.push_back({m, 0, true});
        else
            return std::nullopt;
    }

    auto valid = [](int y, int m, int d) { return QDate::isValid(y, m, d); };
    int y = 0, m = 0, d = 0;
    bool found = false;
    int curYear = Date().toDate().year();

    int monthNames = 0;
    for (auto& k : toks)
        monthNames += k.month;
    if (monthNames > 1)
        return std::nullopt;

    if (monthNames == 1) {
        // "1 mars 2020", "mars 2020", "1 mars"
        int mi = 0;
        while (!toks[mi].month)
            ++mi;
        m = toks[mi].value;
        QList<Tok> nums;
        for (int i = 0; i < toks.size(); ++i)
            if (i != mi)
                nums.push_back(toks[i]);
        if (nums.size() == 2) {
            // A four-digit first number is the year, so "2020 mars 1" reads 1 March 2020.
            if (nums[0].digits == 4) { y = nums[0].value; d = nums[1].value; }
            else { d = nums[0].value; y = expandYear(nums[1].value, nums[1].digits); }
        } else if (nums[0].digits == 4 || nums[0].value > 31) {
            // A lone number is a year when it has four digits or exceeds 31 ("mars 45" is 1 March
            // 1945); otherwise it is a day of this year.
            y = expandYear(nums[0].value, nums[0].digits);
            d = 1;
        } else {
            d = nums[0].value;
            y = curYear;
        }
        found = valid(y, m, d);
    } else if (toks.size() == 3) {
        const Tok &a = toks[0], &b = toks[1], &c = toks[2];
        // A first number of three or four digits means year, month, day.
        if (a.digits >= 3) {
            y = a.value; m = b.value; d = c.value;
            found = valid(y, m, d);
        } else {
            int yy = expandYear(c.value, c.digits);
            DateOrder order = regional().dateOrder;
            // Tries the regional order, then the other of day-first and month-first, then
            // year-first with a two-digit year. With day-first settings, "02/13/21" fails as day 2
            // of month 13 and then reads as 13 February 2021.
            DateOrder tries[3] = {order, order == DateOrder::MDY ? DateOrder::DMY : DateOrder::MDY, DateOrder::YMD};
            for (DateOrder o : tries) {
                if (o == DateOrder::DMY) { d = a.value; m = b.value; y = yy; }
                else if (o == DateOrder::MDY) { m = a.value; d = b.value; y = yy; }
                else { y = expandYear(a.value, a.digits); m = b.value; d = c.value; }
                if (valid(y, m, d)) { found = true; break; }
            }
        }
    } else {
        // Two numbers: day and month of this year, or month and year.
        const Tok &a = toks[0], &b = toks[1];
        DateOrder order = regional().dateOrder;
        int first = order == DateOrder::MDY ? b.value : a.value;
        int second = order == DateOrder::MDY ? a.value : b.value;
        // A four-digit or over-31 second number is a year, so "3/2021" is 1 March 2021.
        if (b.digits == 4 || (b.value > 31)) {
            y = expandYear(b.value, b.digits); m = a.value; d = 1;
            found = valid(y, m, d);
        } else if (valid(curYear, second, first)) {
            y = curYear; m = second; d = first; found = true;
        } else if (valid(curYear, first, second)) {
            y = curYear; m = first; d = second; found = true;
        } else if (b.value >= 0) {
            y = expandYear(b.value, b.digits); m = a.value; d = 1;
            found = valid(y, m, d);
        }
    }
    // Dates outside the years 100 to 9999 are refused.
    if (!found || y < 100 || y > 9999)
        return std::nullopt;
    return toSerial(QDateTime(QDate(y, m, d), time));
}

bool IsDate(const Variant& v)
{
    if (v.isDate())
        return true;
    if (v.isString())
        return parseDate(v.toString()).has_value();
    return false;
}

bool IsNumeric(const Variant& v)
{
    // Empty counts as numeric; other kinds that are not strings do not.
    if (v.isNumber() || v.isBool() || v.isEmpty())
        return true;
    if (v.isString())
        return parseNumber(v.toString()).has_value();
    return false;
}

Variant CDate(const Variant& v)
{
    return Variant::fromDateSerial(v.toDateSerial());
}

double CDbl(const Variant& v)
{
    // Strings go through parseNumber so regional forms are accepted; text that is not a number
    // raises type mismatch.
    if (v.isString()) {
        if (auto n = parseNumber(v.toString()))
            return *n;
        Raise(ErrTypeMismatch);
    }
    return v.toDouble();
}

// Going through CDbl gives strings the same regional parsing before the whole-number conversion.
int32_t CLng(const Variant& v) { return Variant(CDbl(v)).toLong(); }
int16_t CInt(const Variant& v) { return Variant(CDbl(v)).toInt(); }
bool CBool(const Variant& v) { return v.toBool(); }
QString CStr(const Variant& v) { return v.toString(); }

double Val(const QString& text)
{
    QString t;
    // All whitespace is removed wherever it is, so "1 2 3" reads 123.
    for (QChar c : text)
        if (!c.isSpace())
            t += c;
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    auto m = re.match(t);
    // Only the leading match counts: "12abc" reads 12 and "abc" reads 0, with no regional
    // separator and no D exponent.
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

} // namespace rt
