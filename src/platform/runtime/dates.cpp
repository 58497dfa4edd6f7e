#include "platform/runtime/dates.h"

#include "platform/runtime/errors.h"

#include <cmath>

namespace rt {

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
    qint64 n = qint64(std::trunc(number)); // the platform drops the fraction
    QString iv = interval.toLower();
    QDateTime r;
    // QDate::addMonths keeps the day, or takes the month's last day.
    if (iv == QLatin1String("yyyy"))
        r = QDateTime(dt.date().addMonths(int(n * 12)), dt.time());
    else if (iv == QLatin1String("q"))
        r = QDateTime(dt.date().addMonths(int(n * 3)), dt.time());
    else if (iv == QLatin1String("m"))
        r = QDateTime(dt.date().addMonths(int(n)), dt.time());
    else if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
        r = dt.addDays(n);
    else if (iv == QLatin1String("ww"))
        r = dt.addDays(n * 7);
    else if (iv == QLatin1String("h"))
        r = dt.addSecs(n * 3600);
    else if (iv == QLatin1String("n"))
        r = dt.addSecs(n * 60);
    else if (iv == QLatin1String("s"))
        r = dt.addSecs(n);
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
    // Months and days out of range roll over, as the platform does.
    QDate base(year, 1, 1);
    base = base.addMonths(month - 1);
    base = base.addDays(day - 1);
    if (!base.isValid())
        Raise(ErrInvalidCall);
    return Variant::fromDate(base);
}

int Year(const Variant& d) { return d.toDate().year(); }
int Month(const Variant& d) { return d.toDate().month(); }
int Day(const Variant& d) { return d.toDate().day(); }

} // namespace rt
