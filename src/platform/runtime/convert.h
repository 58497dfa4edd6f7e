#pragma once
// The platform's lenient conversions of text to numbers and dates, following
// the regional settings, and the conversion functions built on them.
#include "platform/runtime/variant.h"

#include <optional>

namespace rt {

// Text to number: blanks around, sign, the regional decimal separator (the
// point is also taken), thousands separators, exponent. nullopt when not a number.
std::optional<double> parseNumber(const QString& text);

// Text to date serial: day/month/year in the regional order (swapped when the
// order gives no valid date), two-digit years (00-29 -> 20xx, 30-99 -> 19xx),
// day/month alone (current year), year first with four digits, French and
// English month names, an optional time "hh:mm[:ss]". nullopt when not a date.
std::optional<double> parseDate(const QString& text);

bool IsDate(const Variant& v);
bool IsNumeric(const Variant& v);
Variant CDate(const Variant& v);
double CDbl(const Variant& v);
int32_t CLng(const Variant& v);
int16_t CInt(const Variant& v);
bool CBool(const Variant& v);
QString CStr(const Variant& v);
// Val: the leading number of a text, "." as decimal point, 0 when none.
double Val(const QString& text);

// Banker's rounding to a whole number, as CInt and CLng round.
double roundHalfEven(double v);

// Number written as the platform writes it (15 significant digits, regional
// decimal separator unless `invariant`).
QString numberText(double v, bool invariant = false);

} // namespace rt
