/*
 * Exercises the runtime library's conversions, date arithmetic, formatting, string functions and
 * error handling under the default regional settings, which these tests show as day-month-year
 * dates, a decimal comma and French words. Every test runs with the clock fixed at 17 December
 * 2026 09:30:15, so anything that reads the current date gives the same result each run. Failures
 * are observed through errorOf, which returns the runtime error number a call raises, and the
 * overflow edges are checked for both whole numbers and date serials.
 */
#include "platform/runtime/checked.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"
#include "support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rt;
using testsupport::errorOf;

namespace {

// Regional settings are reset before and after each test because a test may change them, as one
// does with the date order. The clock is cleared at the end so later tests see real time.
struct FixedClock : ::testing::Test {
    void SetUp() override
    {
        resetRegional();
        setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15)); });
    }
    void TearDown() override
    {
        setClock(nullptr);
        resetRegional();
    }
};

} // namespace

TEST_F(FixedClock, DateAddMonthKeepsDayOrTakesMonthEnd)
{
    // Adding months keeps the day when the target month has it and otherwise takes that month's
    // last day: 31 January plus one month is 29 February in the leap year 2024 but 28 February in
    // 2023.
    struct Case { QDate from; int months; QDate expected; } cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},
        {{2023, 1, 31}, 1, {2023, 2, 28}},
        {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2024, 5, 15}, 12, {2025, 5, 15}},
        {{2024, 8, 31}, 1, {2024, 9, 30}},
        {{2100, 1, 1}, 6, {2100, 7, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateAdd("m", c.months, Variant::fromDate(c.from)).toDate(), c.expected) << c.from.toString().toStdString();
    EXPECT_TRUE(DateAdd("m", 1, Variant::Null()).isNull());
    EXPECT_EQ(DateAdd("d", 1, Variant::fromDate({2024, 2, 28})).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(errorOf([] { DateAdd("zz", 1, Date()); }), ErrInvalidCall);
}

TEST_F(FixedClock, TextToDateFollowsRegionalOrderAndIsLenient)
{
    // Text dates are read in the regional day-month order but also accept -, . and ISO forms. When
    // the second number cannot be a month, as in 12/25/2020, the two are swapped. A missing year
    // takes the clock's 2026. Year 29 gives 2029 while 30 gives 1930, and since 1930 is not a leap
    // year, 29/02/30 fails.
    struct Case { const char* text; QDate expected; } cases[] = {
        {"01/03/2020", {2020, 3, 1}},
        {"1/3/20", {2020, 3, 1}},
        {"01-03-2020", {2020, 3, 1}},
        {"01.03.1999", {1999, 3, 1}},
        {"13/25/2020", {}},
        {"12/25/2020", {2020, 12, 25}}, // no 25th month: day and month swapped
        {"2020-03-01", {2020, 3, 1}},
        {"1/3", {2026, 3, 1}},
        {"1 mars 2020", {2020, 3, 1}},
        {"31/02/2020", {}},
        {"29/02/30", {}},
        {"01/01/29", {2029, 1, 1}},
        {"01/01/30", {1930, 1, 1}},
        {"abc", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto d = parseDate(QString::fromUtf8(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(d.has_value()) << c.text;
            EXPECT_EQ(fromSerial(*d).date(), c.expected) << c.text;
        } else {
            EXPECT_FALSE(d.has_value()) << c.text;
        }
    }
    EXPECT_EQ(CDate(Variant("01/03/2020 14:05")).toDateTime(), QDateTime(QDate(2020, 3, 1), QTime(14, 5)));
    EXPECT_EQ(errorOf([] { CDate(Variant("pas une date")); }), ErrTypeMismatch);
    EXPECT_EQ(errorOf([] { CDate(Variant::Null()); }), ErrInvalidNull);

    // Changing the order through regional() affects parseDate directly; TearDown resets it for
    // later tests.
    regional().dateOrder = DateOrder::MDY;
    EXPECT_EQ(fromSerial(*parseDate("03/01/2020")).date(), QDate(2020, 3, 1));
}

TEST_F(FixedClock, TextToNumberUsesDecimalComma)
{
    EXPECT_DOUBLE_EQ(CDbl(Variant("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant("  -12,25 ")), -12.25);
    EXPECT_DOUBLE_EQ(CDbl(Variant("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant("1e3")), 1000);
    EXPECT_EQ(errorOf([] { CDbl(Variant("12a")); }), ErrTypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(Variant("")); }), ErrTypeMismatch);
    // CInt rounds halves to the even whole number, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(CInt(Variant(2.5)), 2);
    EXPECT_EQ(CInt(Variant(3.5)), 4);
    EXPECT_EQ(errorOf([] { CInt(Variant(40000)); }), ErrOverflow);
    EXPECT_EQ(Variant(1.5).toString(), "1,5");
    EXPECT_EQ(Variant(true).toString(), "Vrai");
    EXPECT_TRUE(IsNumeric(Variant("3,14")));
    EXPECT_FALSE(IsNumeric(Variant("3,14,1")));
    // Val reads the leading number with a decimal point and stops at the first character that is
    // not part of it.
    EXPECT_DOUBLE_EQ(Val("12.5abc"), 12.5);
}

TEST_F(FixedClock, FormatPicturesAndDateText)
{
    Variant d = Variant::fromDate({2024, 3, 1});
    EXPECT_EQ(Format(d, "dd/mm/yyyy"), "01/03/2024");
    EXPECT_EQ(Format(d, "mm/dd/yyyy"), "03/01/2024");
    EXPECT_EQ(Format(d, "mm/dd/yy"), "03/01/24");
    EXPECT_EQ(Format(d, "yymmdd"), "240301");
    // The text is read day first, so 5/7/2021 is 5 July.
    EXPECT_EQ(Format(Variant("5/7/2021"), "yymmdd"), "210705");
    EXPECT_EQ(d.toString(), "01/03/2024");
    EXPECT_EQ(Variant::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 0))).toString(), "01/03/2024 08:05:00");
    // The thousands separator is a non-breaking space, U+00A0.
    EXPECT_EQ(Format(Variant(1234.5), "#,##0.00"), QString("1") + QChar(0xA0) + "234,50");
    EXPECT_EQ(Format(Variant::Null(), "dd/mm/yyyy"), "");
    EXPECT_EQ(Date().toString(), "17/12/2026");
}

TEST_F(FixedClock, StringFunctions)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    // Positions are 1-based: starting at 4 finds the second c at 6. A miss, including one caused
    // by a letter-case difference, gives 0.
    EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(InStr("abc", "C"), 0);
    EXPECT_EQ(SqlText("L'Hôte"), "'L''Hôte'");
    EXPECT_EQ(errorOf([] { Mid("a", 0); }), ErrInvalidCall);
}

TEST_F(FixedClock, ResumeNextSkipsOnlyTheFailingStatement)
{
    int done = 0;
    // ResumeNext runs the statement and returns false if it raised; the error does not carry over
    // into the next call.
    EXPECT_FALSE(ResumeNext([&] { Raise(ErrTypeMismatch); }));
    EXPECT_TRUE(ResumeNext([&] { ++done; }));
    EXPECT_EQ(done, 1);
    RuntimeError e(ErrNoCurrentRecord);
    EXPECT_EQ(e.Description(), "Aucun enregistrement en cours.");
    EXPECT_EQ(errInfo(e).Number, 3021);
}

TEST_F(FixedClock, NullAndEmptyConversions)
{
    EXPECT_EQ(errorOf([] { Variant::Null().toString(); }), ErrInvalidNull);
    // Null raises on toString, but text() gives an empty string; an empty Variant converts to an
    // empty string and to 0.
    EXPECT_EQ(Variant::Null().text(), "");
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_DOUBLE_EQ(Variant().toDouble(), 0);
    EXPECT_NE(Variant::Null(), Variant(""));
    // 5 is stored as Long, while 2 to the 40th becomes Double.
    EXPECT_EQ(Variant(int64_t(5)).type(), VarType::Long);
    EXPECT_EQ(Variant(int64_t(1) << 40).type(), VarType::Double);
}

TEST_F(FixedClock, WholeNumbersThatDoNotFitOverflow)
{
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void()> f;
        int error;
    };
    // 9.2233720368547758e18 rounds to 2^63 as a double, one past the int64 maximum, so it
    // overflows; 9223372036854774784, the largest double below 2^63, converts exactly.
    const Case cases[] = {
        {"toInt64(9.2233720368547758e18)", [] { toInt64(9.2233720368547758e18); }, ErrOverflow},
        {"toInt64(-9.3e18)", [] { toInt64(-9.3e18); }, ErrOverflow},
        {"toInt64(NaN)", [&] { toInt64(nan); }, ErrOverflow},
        {"toInt64(inf)", [&] { toInt64(-inf, Rounding::TowardZero); }, ErrOverflow},
        {"toInt32(2147483647.5)", [] { toInt32(2147483647.5); }, ErrOverflow},
        {"toInt16(-32768.5)", [] { toInt16(-32769.5); }, ErrOverflow},
        {"CLng(1E10)", [] { CLng(Variant(1e10)); }, ErrOverflow},
        {"CLng(NaN)", [&] { CLng(Variant(nan)); }, ErrOverflow},
        {"CInt(NaN)", [&] { CInt(Variant(nan)); }, ErrOverflow},
        {"max + 1", [] { addInt64(highest, 1); }, ErrOverflow},
        {"min - 1", [] { subInt64(lowest, 1); }, ErrOverflow},
        {"min * -1", [] { mulInt64(lowest, -1); }, ErrOverflow},
        {"min \\ -1", [] { divInt64(lowest, -1); }, ErrOverflow},
        {"min Mod -1", [] { modInt64(lowest, -1); }, ErrOverflow},
        {"7 Mod 0", [] { modInt64(7, 0); }, ErrDivisionByZero},
        {"7 \\ 0", [] { divInt64(7, 0); }, ErrDivisionByZero},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.f), c.error) << c.what;

    // The edges themselves fit.
    EXPECT_EQ(toInt64(-9223372036854775808.0), lowest);
    EXPECT_EQ(toInt64(9223372036854774784.0), int64_t(9223372036854774784));
    EXPECT_EQ(toInt32(2147483647.4), 2147483647);
    EXPECT_EQ(toInt32(-2.5), -2);
    // Default rounding sends -2.5 to the even -2, while TowardZero truncates -2.7 to -2.
    EXPECT_EQ(toInt32(-2.7, Rounding::TowardZero), -2);
    EXPECT_EQ(toInt16(-32768.4), -32768);
    EXPECT_EQ(addInt64(highest - 1, 1), highest);
    EXPECT_EQ(modInt64(-7, 3), -1);
    EXPECT_EQ(divInt64(-7, 2), -3);
    EXPECT_EQ(errInfo(RuntimeError(ErrOverflow)).Description, "Dépassement de capacité");
}

TEST_F(FixedClock, DatesRunFromYear100ToYear9999)
{
    // The edges of the range, and a day or a second beyond them.
    EXPECT_EQ(Format(CDate(Variant(2958465.0)), "dddd dd mmmm yyyy"), "vendredi 31 décembre 9999");
    // The fraction is the time of day: 0.99998 of 86400 seconds is about 86398, shown as 23:59:58.
    // For a negative serial, the size of the fraction still counts forward from midnight, as
    // -657434.99998 shows.
    EXPECT_EQ(CDate(Variant(2958465.99998)).toString(), "31/12/9999 23:59:58");
    EXPECT_EQ(Format(CDate(Variant(-657434.0)), "dddd dd/mm/yyyy"), "vendredi 01/01/0100");
    EXPECT_EQ(CDate(Variant(-657434.99998)).toString(), "01/01/0100 23:59:58");
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::function<void()> f;
        int error;
    };
    // Leaving the range raises overflow for conversions from serials and dates, but invalid call
    // for DateSerial and for a DateAdd whose count fits a whole number. A count such as 9.3e18,
    // which does not fit an int64, overflows before any date is computed.
    const Case cases[] = {
        {"CDate(2958466)", [] { CDate(Variant(2958466.0)); }, ErrOverflow},
        {"CDate(2958465.999999)", [] { CDate(Variant(2958465.999999)); }, ErrOverflow},
        {"CDate(-657435)", [] { CDate(Variant(-657435.0)); }, ErrOverflow},
        {"CDate(1E15)", [] { CDate(Variant(1e15)); }, ErrOverflow},
        {"CDate(NaN)", [&] { CDate(Variant(nan)); }, ErrOverflow},
        {"Format(1E15, dddd)", [] { Format(Variant(1e15), "dddd"); }, ErrOverflow},
        {"Format(-1E15, mmmm)", [] { Format(Variant(-1e15), "mmmm"); }, ErrOverflow},
        {"Format(1E300, Short Date)", [] { Format(Variant(1e300), "Short Date"); }, ErrOverflow},
        {"fromDate(10000)", [] { Variant::fromDate(QDate(10000, 1, 1)); }, ErrOverflow},
        {"fromDate(99)", [] { Variant::fromDate(QDate(99, 12, 31)); }, ErrOverflow},
        {"DateSerial(10000, 1, 1)", [] { DateSerial(10000, 1, 1); }, ErrInvalidCall},
        {"DateSerial(9999, 12, 32)", [] { DateSerial(9999, 12, 32); }, ErrInvalidCall},
        {"DateSerial(100, 1, 0)", [] { DateSerial(100, 1, 0); }, ErrInvalidCall},
        {"DateSerial(2024, INT_MIN, INT_MIN)", [] { DateSerial(2024, INT32_MIN, INT32_MIN); }, ErrInvalidCall},
        {"DateSerial(INT_MAX, INT_MAX, INT_MAX)", [] { DateSerial(INT32_MAX, INT32_MAX, INT32_MAX); }, ErrInvalidCall},
        {"DateAdd(d, 1E300)", [] { DateAdd("d", 1e300, Date()); }, ErrOverflow},
        {"DateAdd(m, 9.3E18)", [] { DateAdd("m", 9.3e18, Date()); }, ErrOverflow},
        {"DateAdd(m, 1E18)", [] { DateAdd("m", 1e18, Date()); }, ErrInvalidCall},
        {"DateAdd(s, -1E18)", [] { DateAdd("s", -1e18, Date()); }, ErrInvalidCall},
        {"DateAdd(ww, 1E15)", [] { DateAdd("ww", 1e15, Date()); }, ErrInvalidCall},
        {"DateAdd(yyyy, 1, 31/12/9999)", [] { DateAdd("yyyy", 1, DateSerial(9999, 12, 31)); }, ErrInvalidCall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.f), c.error) << c.what;

    // Rolling months and days over still works inside the range.
    EXPECT_EQ(DateSerial(2024, 14, 1).toDate(), QDate(2025, 2, 1));
    // DateSerial rolls extra months and days over: month 14 of 2024 is February 2025, and day -1
    // of January is two days before 1 January, that is 30 December 2023.
    EXPECT_EQ(DateSerial(2024, 1, -1).toDate(), QDate(2023, 12, 30));
    EXPECT_EQ(DateSerial(2024, -1, 1).toDate(), QDate(2023, 11, 1));
    // Going back 25 hours from midnight at the start of 31 December 9999 lands at 23:00 on 29
    // December.
    EXPECT_EQ(DateAdd("h", -25, DateSerial(9999, 12, 31)).toDateTime(), QDateTime(QDate(9999, 12, 29), QTime(23, 0)));
}
