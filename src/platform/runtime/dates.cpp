#include "platform/runtime/dates.h"

#include "platform/runtime/checked.h"
#include "platform/runtime/errors.h"

#include <cmath>

namespace rt {

namespace {

constexpr double kFirstDay = -657434; // 01/01/100
constexpr double kLastDay = 2958465;  // 31/12/9999

// The widest range of months and of seconds a date can move within.
constexpr double kMonthSpan = (9999 - 100 + 1) * 12.0;
constexpr double kSecondSpan = (kLastDay - kFirstDay + 1) * 86400.0;

} // namespace

bool isDateSerial(double serial)
{
    // Before 30/12/1899 the time counts away from zero: -1.25 is 29/12/1899
    // 06:00. Either way the seconds, rounded, stay within the range.
    const double seconds = std::round(serial * 86400.0);
    return seconds >= kFirstDay * 86400.0 - 86399.0 && seconds <= kLastDay * 86400.0 + 86399.0;
}

double checkedDateSerial(double serial)
{
    if (!isDateSerial(serial))
        Raise(ErrOverflow);
    return serial;
}

static std::function<QDateTime()> g_clock;

void setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

static QDateTime nowDateTime()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

Variant Date() { return Variant::fromDate(nowDateTime().date()); }

Variant Now()
{
    QDateTime n = nowDateTime();
    n.setTime(QTime(n.time().hour(), n.time().minute(), n.time().second()));
    return Variant::fromDateTime(n);
}

Variant DateAdd(const QString& interval, double number, const Variant& date)
{
    if (date.isNull())
        return Variant::Null();
    QDateTime dt = date.toDateTime();
    const int64_t n = toInt64(number, Rounding::TowardZero); // the platform drops the fraction
    const QString iv = interval.toLower();
    // A move wider than the whole range of dates cannot end on a date.
    auto months = [&](int perUnit) {
        if (std::fabs(double(n) * perUnit) > kMonthSpan)
            Raise(ErrInvalidCall);
        return int(n * perUnit);
    };
    auto seconds = [&](int perUnit) {
        if (std::fabs(double(n) * perUnit) > kSecondSpan)
            Raise(ErrInvalidCall);
        return n * perUnit;
    };
    QDateTime r;
    // QDate::addMonths keeps the day, or takes the month's last day.
    if (iv == QLatin1String("yyyy"))
        r = QDateTime(dt.date().addMonths(months(12)), dt.time());
    else if (iv == QLatin1String("q"))
        r = QDateTime(dt.date().addMonths(months(3)), dt.time());
    else if (iv == QLatin1String("m"))
        r = QDateTime(dt.date().addMonths(months(1)), dt.time());
    else if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
        r = dt.addDays(seconds(86400) / 86400);
    else if (iv == QLatin1String("ww"))
        r = dt.addDays(seconds(7 * 86400) / 86400);
    else if (iv == QLatin1String("h"))
        r = dt.addSecs(seconds(3600));
    else if (iv == QLatin1String("n"))
        r = dt.addSecs(seconds(60));
    else if (iv == QLatin1String("s"))
        r = dt.addSecs(seconds(1));
    else
        Raise(ErrInvalidCall);
    if (!r.isValid() || r.date().year() < 100 || r.date().year() > 9999)
        Raise(ErrInvalidCall);
    return Variant::fromDateTime(r);
}

Variant DateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 100)
        year += year < 30 ? 2000 : 1900;
    // Months and days out of range roll over, as the platform does; a year
    // that leaves the range of dates is refused.
    const int64_t months = int64_t(year) * 12 + (int64_t(month) - 1);
    const int64_t y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    if (y < 100 - 1000 || y > 9999 + 1000)
        Raise(ErrInvalidCall);
    const QDate d = QDate(int(y), int(months - y * 12) + 1, 1).addDays(int64_t(day) - 1);
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        Raise(ErrInvalidCall);
    return Variant::fromDate(d);
}

int Year(const Variant& d) { return d.toDate().year(); }
int Month(const Variant& d) { return d.toDate().month(); }
int Day(const Variant& d) { return d.toDate().day(); }

} // namespace rt
