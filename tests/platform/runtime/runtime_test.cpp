#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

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

int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

TEST_F(FixedClock, DateAddMonthKeepsDayOrTakesMonthEnd)
{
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
    EXPECT_EQ(CInt(Variant(2.5)), 2);
    EXPECT_EQ(CInt(Variant(3.5)), 4);
    EXPECT_EQ(errorOf([] { CInt(Variant(40000)); }), ErrOverflow);
    EXPECT_EQ(Variant(1.5).toString(), "1,5");
    EXPECT_EQ(Variant(true).toString(), "Vrai");
    EXPECT_TRUE(IsNumeric(Variant("3,14")));
    EXPECT_FALSE(IsNumeric(Variant("3,14,1")));
    EXPECT_DOUBLE_EQ(Val("12.5abc"), 12.5);
}

TEST_F(FixedClock, FormatPicturesAndDateText)
{
    Variant d = Variant::fromDate({2024, 3, 1});
    EXPECT_EQ(Format(d, "dd/mm/yyyy"), "01/03/2024");
    EXPECT_EQ(Format(d, "mm/dd/yyyy"), "03/01/2024");
    EXPECT_EQ(Format(d, "mm/dd/yy"), "03/01/24");
    EXPECT_EQ(Format(d, "yymmdd"), "240301");
    EXPECT_EQ(Format(Variant("5/7/2021"), "yymmdd"), "210705");
    EXPECT_EQ(d.toString(), "01/03/2024");
    EXPECT_EQ(Variant::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 0))).toString(), "01/03/2024 08:05:00");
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
    EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(InStr("abc", "C"), 0);
    EXPECT_EQ(SqlText("L'Hôte"), "'L''Hôte'");
    EXPECT_EQ(errorOf([] { Mid("a", 0); }), ErrInvalidCall);
}

TEST_F(FixedClock, ResumeNextSkipsOnlyTheFailingStatement)
{
    int done = 0;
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
    EXPECT_EQ(Variant::Null().text(), "");
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_DOUBLE_EQ(Variant().toDouble(), 0);
    EXPECT_NE(Variant::Null(), Variant(""));
    EXPECT_EQ(Variant(int64_t(5)).type(), VarType::Long);
    EXPECT_EQ(Variant(int64_t(1) << 40).type(), VarType::Double);
}
