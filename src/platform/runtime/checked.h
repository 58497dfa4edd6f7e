#pragma once
// Whole numbers taken from doubles, and the integer operators, checked as
// the platform checks them: a value that does not fit raises the overflow
// error (6) instead of wrapping or becoming undefined.
#include <cstdint>
#include <optional>

namespace rt {

enum class Rounding {
    HalfEven,   // as CLng and CInt round (banker's rounding)
    TowardZero, // the fraction dropped, as Fix does
};

// `v` made whole and checked against the range of the result; NaN and the
// infinities overflow too.
int64_t toInt64(double v, Rounding r = Rounding::HalfEven);
int32_t toInt32(double v, Rounding r = Rounding::HalfEven);
int16_t toInt16(double v, Rounding r = Rounding::HalfEven);
// The same without the error, for values that are only shown or kept.
std::optional<int64_t> fitInt64(double v, Rounding r = Rounding::HalfEven);

// a + b, a - b, a * b; 6 when the result does not fit.
int64_t addInt64(int64_t a, int64_t b);
int64_t subInt64(int64_t a, int64_t b);
int64_t mulInt64(int64_t a, int64_t b);
// a \ b (truncated) and a Mod b (sign of a); 11 when b is 0, 6 for the
// smallest number divided by -1.
int64_t divInt64(int64_t a, int64_t b);
int64_t modInt64(int64_t a, int64_t b);

} // namespace rt
