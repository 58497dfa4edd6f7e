/*
 * Converts doubles to whole numbers after half-even or toward-zero rounding, and does 64-bit
 * integer arithmetic. A result outside the type's range raises the overflow error, and a zero
 * divisor raises the division-by-zero error.
 */
#include "platform/runtime/checked.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {

template <class Int>
std::optional<Int> fit(double v, Rounding r)
{
    const double x = r == Rounding::HalfEven ? roundHalfEven(v) : std::trunc(v);
    // The smallest value of a two's complement type and its opposite are
    // both exact doubles; the largest value is not (for 64 bits).
    constexpr double lowest = double(std::numeric_limits<Int>::min());
    // Accepts only [min, -min): for int16, 32767.4 rounds to 32767 and fits, while 32767.5 rounds
    // to 32768 and fails. NaN fails both comparisons, and so do the infinities.
    if (!(x >= lowest && x < -lowest))
        return std::nullopt;
    return Int(x);
}

template <class Int>
Int whole(double v, Rounding r)
{
    const std::optional<Int> x = fit<Int>(v, r);
    if (!x)
        Raise(ErrOverflow);
    return *x;
}

void checkDivisor(int64_t a, int64_t b)
{
    if (b == 0)
        Raise(ErrDivisionByZero);
    // This is the one quotient that does not fit, since min / -1 would be 2^63; zero is checked
    // first.
    if (a == std::numeric_limits<int64_t>::min() && b == -1)
        Raise(ErrOverflow);
}

// The result of an overflow-checking builtin, or 6 when it overflowed.
template <class Builtin>
int64_t checkedResult(Builtin overflows)
{
    int64_t r;
    // The builtin stores the wrapped result in r and returns true when it overflowed.
    if (overflows(&r))
        Raise(ErrOverflow);
    return r;
}

} // namespace

int64_t toInt64(double v, Rounding r) { return whole<int64_t>(v, r); }
int32_t toInt32(double v, Rounding r) { return whole<int32_t>(v, r); }
int16_t toInt16(double v, Rounding r) { return whole<int16_t>(v, r); }
std::optional<int64_t> fitInt64(double v, Rounding r) { return fit<int64_t>(v, r); }

int64_t addInt64(int64_t a, int64_t b)
{
    return checkedResult([&](int64_t* r) { return __builtin_add_overflow(a, b, r); });
}

int64_t subInt64(int64_t a, int64_t b)
{
    return checkedResult([&](int64_t* r) { return __builtin_sub_overflow(a, b, r); });
}

int64_t mulInt64(int64_t a, int64_t b)
{
    return checkedResult([&](int64_t* r) { return __builtin_mul_overflow(a, b, r); });
}

int64_t divInt64(int64_t a, int64_t b)
{
    checkDivisor(a, b);
    return a / b;
}

int64_t modInt64(int64_t a, int64_t b)
{
    checkDivisor(a, b);
    return a % b;
}

} // namespace rt
