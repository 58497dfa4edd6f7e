#pragma once
// Date functions: Date, Now (through a clock that tests may replace),
// DateAdd with the month-end rule, DateSerial and the date parts.
#include "platform/runtime/variant.h"

#include <functional>

namespace rt {

// The platform's dates run from 01/01/100 to 31/12/9999 23:59:59. Whether a
// serial, rounded to the second as dates are kept, lies in that range (NaN
// does not).
bool isDateSerial(double serial);
// The serial itself, or the overflow error (6) when it is no date.
double checkedDateSerial(double serial);

Variant Date();   // today, no time
Variant Now();    // today and the time
void setClock(std::function<QDateTime()> clock); // nullptr: the system clock

// DateAdd(interval, number, date): "yyyy", "q", "m", "y", "d", "w", "ww",
// "h", "n", "s". Adding months keeps the day, or the month's last day when
// the month is shorter (31/01 + 1 month = 28 or 29/02). Null date gives Null.
Variant DateAdd(const QString& interval, double number, const Variant& date);
Variant DateSerial(int year, int month, int day);

int Year(const Variant& d);
int Month(const Variant& d);
int Day(const Variant& d);

} // namespace rt
