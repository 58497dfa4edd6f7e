/*
 * Implements the platform's string functions on QString with 1-based positions, raising error 5
 * for a negative count or a start below 1. Format sends a Variant to formatDate or formatNumber
 * according to its picture. Both read separators from the shared regional settings at each call,
 * so a change to those settings applies to the next call.
 */
#include "platform/runtime/strings.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"

#include <cmath>

namespace rt {

QString LTrim(const QString& s)
{
    // Only the space character is stripped, not tabs or other blanks.
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString Left(const QString& s, int n)
{
    if (n < 0)
        Raise(ErrInvalidCall);
    return s.left(n);
}

QString Right(const QString& s, int n)
{
    if (n < 0)
        Raise(ErrInvalidCall);
    return s.right(n);
}

QString Mid(const QString& s, int start, int length)
{
    // start counts from 1. A negative length (the default) takes the rest of the text:
    // Mid("abcdef", 3) gives "cdef".
    if (start < 1)
        Raise(ErrInvalidCall);
    if (length < 0)
        return s.mid(start - 1);
    return s.mid(start - 1, length);
}

int InStr(int start, const QString& s, const QString& what)
{
    if (start < 1)
        Raise(ErrInvalidCall);
    // A start just past the end is allowed and finds only the empty text. InStr(4, "abc", "")
    // gives 4, and InStr(5, "abc", "") gives 0.
    if (start > s.size() + 1)
        return 0;
    if (what.isEmpty())
        return start;
    qsizetype p = s.indexOf(what, start - 1, Qt::CaseSensitive);
    return p < 0 ? 0 : int(p + 1);
}

QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }
QString Space(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }

QString Replace(const QString& s, const QString& what, const QString& with)
{
    // An empty search text would match everywhere, so the text comes back unchanged.
    if (what.isEmpty())
        return s;
    QString r = s;
    return r.replace(what, with);
}

QString SqlText(const QString& s)
{
    QString r = s;
    // O'Brien becomes 'O''Brien'.
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

static QString formatDate(const QDateTime& dt, const QString& picture)
{
    const QStringList& monthsFr = monthNames();
    const QStringList& daysFr = dayNames();
    QString out;
    const QString p = picture;
    int i = 0;
    // Set by an hour run, so a following "m" or "mm" means minutes. Literal characters in between,
    // such as the ":" in "hh:mm", leave it set, while d, y and s runs clear it.
    bool lastWasHour = false;
    auto count = [&](QChar c) {
        int n = 0;
        // Runs are counted without letter case, so "DD" and "dd" read the same; a literal keeps
        // its own case.
        while (i + n < p.size() && p[i + n].toLower() == c)
            ++n;
        return n;
    };
    // A number for a run of n letters: "d" as it is, "dd" on two digits.
    auto number = [](int v, int n) {
        return n == 1 ? QString::number(v) : QString::number(v).rightJustified(2, QLatin1Char('0'));
    };
    while (i < p.size()) {
        QChar c = p[i].toLower();
        if (c == QLatin1Char('d')) {
            int n = count(c);
            const QDate d = dt.date();
            // Three letters give the first three letters of the French day name, and four or more
            // give the whole name. dayOfWeek counts from 1 for Monday, matching the order of
            // dayNames.
            if (n <= 2) out += number(d.day(), n);
            else if (n == 3) out += daysFr[d.dayOfWeek() - 1].left(3);
            else out += daysFr[d.dayOfWeek() - 1];
            i += n;
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            int n = count(c);
            if (lastWasHour && n <= 2) { // minutes after hours
                out += number(dt.time().minute(), n);
            } else {
                const int m = dt.date().month();
                if (n <= 2) out += number(m, n);
                else if (n == 3) out += monthsFr[m - 1].left(3);
                else out += monthsFr[m - 1];
            }
            i += n;
        } else if (c == QLatin1Char('y')) {
            int n = count(c);
            const int y = dt.date().year();
            // One or two y give the year modulo 100 on two digits (2007 gives "07"). Three or more
            // give the full year on four digits.
            if (n <= 2) out += QString::number(y % 100).rightJustified(2, QLatin1Char('0'));
            else out += QString::number(y).rightJustified(4, QLatin1Char('0'));
            i += n;
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            int n = count(c);
            out += number(dt.time().hour(), n);
            i += n;
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            int n = count(c);
            out += number(dt.time().minute(), n);
            i += n;
        } else if (c == QLatin1Char('s')) {
            int n = count(c);
            out += number(dt.time().second(), n);
            i += n;
            lastWasHour = false;
        } else if (c == QLatin1Char('/')) {
            // A "/" in the picture prints the regional date separator, not necessarily a slash.
            out += regional().dateSeparator;
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            out += p[i + 1];
            i += 2;
        } else {
            out += p[i];
            ++i;
        }
    }
    return out;
}

static QString formatNumber(double v, const QString& picture)
{
    // Pictures of the form [#,##]0[.00...]: thousands grouping and fixed decimals.
    int dot = int(picture.indexOf(QLatin1Char('.')));
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < picture.size() && (picture[i] == QLatin1Char('0') || picture[i] == QLatin1Char('#')); ++i)
            ++decimals;
    // Grouping is asked for by any comma before the dot.
    bool group = picture.left(dot < 0 ? picture.size() : dot).contains(QLatin1Char(','));
    double r = std::round(v * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    QString t = QString::number(std::fabs(r), 'f', decimals);
    QString intPart = t.section(QLatin1Char('.'), 0, 0);
    QString decPart = decimals ? t.section(QLatin1Char('.'), 1, 1) : QString();
    if (group) {
        QString g;
        for (int i = 0; i < intPart.size(); ++i) {
            // A separator goes before each digit that has a multiple of three digits from itself
            // to the end. So "1234567" becomes "1 234 567", with no-break spaces under the default
            // settings.
            if (i && (intPart.size() - i) % 3 == 0)
                g += regional().thousandsSeparator;
            g += intPart[i];
        }
        intPart = g;
    }
    // The sign follows the rounded value, so -0.004 under "0.00" rounds to negative zero and
    // prints "0,00" without a minus.
    QString out = (r < 0 ? QStringLiteral("-") : QString()) + intPart;
    if (decimals)
        out += regional().decimalSeparator + decPart;
    return out;
}

QString Format(const Variant& v, const QString& picture)
{
    // Null and Empty format to "" under any picture instead of raising.
    if (v.isNull() || v.isEmpty())
        return QString();
    if (picture.isEmpty())
        return v.toString();
    if (picture.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
        return formatDate(v.toDateTime(), regional().shortDate);
    if (picture.compare(QLatin1String("General Date"), Qt::CaseInsensitive) == 0)
        return CDate(v).toString();
    // A picture beginning with "0" or "#" is numeric; any other picture is read as a date picture.
    const bool numeric = (picture[0] == QLatin1Char('0') || picture[0] == QLatin1Char('#'));
    if (numeric)
        return formatNumber(v.toDouble(), picture);
    // A text that is not a date keeps its text under a date picture.
    if (v.isString() && !IsDate(v))
        return v.toString();
    return formatDate(v.toDateTime(), picture);
}

QString FileNameText(const QString& s)
{
    QString out;
    for (QChar c : s.trimmed())
        out += (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    return out;
}

} // namespace rt
