/*
 * Implements Variant's constructors, conversions and equality, and the conversion between
 * QDateTime and the serial day count. Dates are stored as serials checked by checkedDateSerial.
 * They are turned back into QDateTime by fromSerial whenever a date part or text is needed, so
 * toString, toDateTime and Format all pass through its rounding and range checks.
 */
#include "platform/runtime/variant.h"

#include "platform/runtime/checked.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <cmath>
#include <limits>

namespace rt {

// Serial 0 is this day, and serial 1 is 31/12/1899.
static const QDate kEpoch(1899, 12, 30);

double toSerial(const QDate& d)
{
    return double(kEpoch.daysTo(d));
}

double toSerial(const QDateTime& dt)
{
    double days = toSerial(dt.date());
    // Example: 29/12/1899 06:00 gives days -1 and a fraction of 0.25, which is subtracted to give
    // -1.25.
    double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward within the day.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromSerial(double serial)
{
    checkedDateSerial(serial);
    double whole = std::trunc(serial);
    // The fraction is taken as a magnitude, so -1.25 gives day -1 at 06:00, the inverse of
    // toSerial.
    double frac = std::fabs(serial - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    // Rounding the fraction to milliseconds can reach a full day, which then moves the date one
    // day away from zero.
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += serial >= 0 ? 1 : -1;
    }
    // Round to the second, as the platform keeps dates.
    ms = (ms + 500) / 1000 * 1000;
    if (ms >= 86400000) {
        ms = 0;
        whole += serial >= 0 ? 1 : -1;
    }
    const QDate day = kEpoch.addDays(qint64(whole));
    // A serial that passed the check can still land outside the years 100 to 9999 after the carry,
    // hence this second check.
    if (day.year() < 100 || day.year() > 9999) // rounded over the last second
        Raise(ErrOverflow);
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

Variant::Variant(int16_t v) : type_(VarType::Integer) { v_.i = v; }
Variant::Variant(int v) : type_(VarType::Long) { v_.i = v; }
// Values outside 32 bits become Double rather than wrapping.
Variant::Variant(int64_t v)
{
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        type_ = VarType::Long;
        v_.i = int32_t(v);
    } else {
        type_ = VarType::Double;
        v_.d = double(v);
    }
}
Variant::Variant(double v) : type_(VarType::Double) { v_.d = v; }
Variant::Variant(bool v) : type_(VarType::Boolean) { v_.b = v; }
Variant::Variant(const QString& v) : type_(VarType::String), s_(v) {}
Variant::Variant(const char* v) : type_(VarType::String), s_(QString::fromUtf8(v)) {}

Variant Variant::Null()
{
    Variant n;
    n.type_ = VarType::Null;
    return n;
}

Variant Variant::fromDateSerial(double serial)
{
    Variant d;
    d.type_ = VarType::Date;
    // The serial is stored unrounded; only its range is checked here.
    d.v_.d = checkedDateSerial(serial);
    return d;
}

Variant Variant::fromDate(const QDate& d) { return fromDateSerial(toSerial(d)); }
Variant Variant::fromDateTime(const QDateTime& dt) { return fromDateSerial(toSerial(dt)); }

bool Variant::isNumber() const
{
    return type_ == VarType::Integer || type_ == VarType::Long || type_ == VarType::Double;
}

QString Variant::toString() const
{
    switch (type_) {
    case VarType::Empty:
        return QString();
    case VarType::Null:
        // Raise does not return, so no case falls through.
        Raise(ErrInvalidNull);
    case VarType::Integer:
    case VarType::Long:
        return QString::number(v_.i);
    case VarType::Double:
        return numberText(v_.d);
    case VarType::Boolean:
        return v_.b ? regional().trueText : regional().falseText;
    case VarType::String:
        return s_;
    case VarType::Date: {
        double whole = std::trunc(v_.d);
        // A date with whole part 0 and a time shows only the time. A date at midnight shows only
        // the short date, so serial 0 gives "30/12/1899" under the default settings.
        bool hasTime = fromSerial(v_.d).time() != QTime(0, 0);
        if (whole == 0 && hasTime)
            return Format(*this, QStringLiteral("hh:nn:ss"));
        if (!hasTime)
            return Format(*this, regional().shortDate);
        return Format(*this, regional().shortDate + QStringLiteral(" hh:nn:ss"));
    }
    }
    return QString();
}

double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
        Raise(ErrInvalidNull);
    case VarType::Integer:
    case VarType::Long:
        return v_.i;
    case VarType::Double:
    case VarType::Date:
        return v_.d;
    case VarType::Boolean:
        // True converts to -1, as the platform's booleans do.
        return v_.b ? -1 : 0;
    case VarType::String: {
        if (auto n = parseNumber(s_))
            return *n;
        // A text holding a date converts to its serial (CDbl itself takes
        // numbers only and refuses such a text).
        if (auto d = parseDate(s_))
            return *d;
        Raise(ErrTypeMismatch);
    }
    }
    return 0;
}

int32_t Variant::toLong() const
{
    if (type_ == VarType::Integer || type_ == VarType::Long)
        return v_.i;
    return toInt32(toDouble());
}

int16_t Variant::toInt() const
{
    return toInt16(type_ == VarType::Integer || type_ == VarType::Long ? v_.i : toDouble());
}

bool Variant::toBool() const
{
    switch (type_) {
    case VarType::Boolean:
        return v_.b;
    case VarType::String: {
        // The text is trimmed of spaces, then read as "True" or "False" in English or the regional
        // words, then as a number; any non-zero number gives true.
        QString t = Trim(s_);
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || t.compare(regional().trueText, Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
            || t.compare(regional().falseText, Qt::CaseInsensitive) == 0)
            return false;
        if (auto n = parseNumber(t))
            return *n != 0;
        Raise(ErrTypeMismatch);
    }
    default:
        return toDouble() != 0;
    }
}

double Variant::toDateSerial() const
{
    switch (type_) {
    case VarType::Date:
        return v_.d;
    case VarType::Null:
        Raise(ErrInvalidNull);
    case VarType::String: {
        if (auto d = parseDate(s_))
            return *d;
        Raise(ErrTypeMismatch);
    }
    default:
        // Numbers and booleans are taken as serials as they are.
        return toDouble();
    }
}

QDateTime Variant::toDateTime() const { return fromSerial(toDateSerial()); }
QDate Variant::toDate() const { return toDateTime().date(); }

bool Variant::operator==(const Variant& o) const
{
    // The types must match, so Integer 1 and Long 1, or Double 2 and a date of serial 2, compare
    // unequal.
    if (type_ != o.type_)
        return false;
    switch (type_) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::Integer:
    case VarType::Long:
        return v_.i == o.v_.i;
    case VarType::Double:
    case VarType::Date:
        return v_.d == o.v_.d;
    case VarType::Boolean:
        return v_.b == o.v_.b;
    case VarType::String:
        return s_ == o.s_;
    }
    return false;
}

} // namespace rt
