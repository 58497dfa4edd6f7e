// The calendar controls: Value, Day, Month and Year by name, the errors of a
// value that is no date, and the calendar that the workstation may lack.
#include "test_forms.h"

#include <QCalendarWidget>

using namespace forms;
using namespace formstest;
namespace ft = forms::testing;

namespace {

using Calendars = ShownChild;

TEST_F(Calendars, ValueAndItsPartsByName)
{
    const QDate today(2024, 7, 2);
    for (const char* kind : {"Calendar", "MonthView"}) {
        SCOPED_TRACE(kind);
        Control* c = child.addControl(QString::fromLatin1(kind), QStringLiteral("CAL_%1").arg(QLatin1String(kind)));
        c->setProperty(QStringLiteral("value"), QStringLiteral("31/01/2024 10:30"));
        EXPECT_EQ(c->property(QStringLiteral("Value")), rt::Variant::fromDate(QDate(2024, 1, 31)));
        EXPECT_EQ(c->defaultValue(), rt::Variant::fromDate(QDate(2024, 1, 31)));
        EXPECT_EQ(c->property(QStringLiteral("Day")), rt::Variant(31));
        EXPECT_EQ(c->property(QStringLiteral("Month")), rt::Variant(1));
        EXPECT_EQ(c->property(QStringLiteral("Year")), rt::Variant(2024));
        c->setDefaultValue(rt::Variant::fromDate(today));
        EXPECT_EQ(c->property(QStringLiteral("Value")), rt::Variant::fromDate(today));
        for (const rt::Variant& bad : {rt::Variant(QStringLiteral("demain")), rt::Variant(12), rt::Variant::Null()}) {
            EXPECT_EQ(testsupport::errorOf([&] { c->setProperty(QStringLiteral("Value"), bad); }), 380) << bad.text().toStdString();
        }
        EXPECT_EQ(c->property(QStringLiteral("Value")), rt::Variant::fromDate(today));
        EXPECT_TRUE(c->property(QStringLiteral("TabStop")).toBool());
    }

    // The calendar sets the day, the month and the year on their own; the
    // day stays within the new month, and a day the month lacks is refused.
    Control* cal = child.control(QStringLiteral("CAL_Calendar"));
    cal->setProperty(QStringLiteral("Value"), rt::Variant::fromDate(QDate(2024, 1, 31)));
    cal->setProperty(QStringLiteral("Month"), 2);
    EXPECT_EQ(cal->defaultValue(), rt::Variant::fromDate(QDate(2024, 2, 29)));
    cal->setProperty(QStringLiteral("Year"), 2025);
    EXPECT_EQ(cal->defaultValue(), rt::Variant::fromDate(QDate(2025, 2, 28)));
    cal->setProperty(QStringLiteral("Day"), 14);
    EXPECT_EQ(cal->defaultValue(), rt::Variant::fromDate(QDate(2025, 2, 14)));
    const std::pair<const char*, int> outOfRange[] = {{"Day", 31}, {"Month", 13}, {"Month", 0}};
    for (const auto& setting : outOfRange) {
        const char* part = setting.first;
        const int value = setting.second;
        EXPECT_EQ(testsupport::errorOf([&] { cal->setProperty(QString::fromLatin1(part), value); }), 380) << part << " " << value;
    }
    EXPECT_EQ(cal->defaultValue(), rt::Variant::fromDate(QDate(2025, 2, 14)));
    // The month view does not.
    EXPECT_EQ(testsupport::errorOf([&] { child.control(QStringLiteral("CAL_MonthView"))->setProperty(QStringLiteral("Day"), 14); }), 438)
        << "Day set on the month view";
}

TEST_F(Calendars, ACalendarTheWorkstationLacksRaises339)
{
    session.services().calendarPresent = false;
    EXPECT_EQ(testsupport::errorOf([&] { child.addControl(QStringLiteral("Calendar"), QStringLiteral("CAL")); }), 339)
        << "calendar created";
    // The month view does not depend on it.
    EXPECT_NE(child.addControl(QStringLiteral("MonthView"), QStringLiteral("MV")), nullptr);
    session.services().calendarPresent = true;
    EXPECT_NE(child.addControl(QStringLiteral("Calendar"), QStringLiteral("CAL")), nullptr);
}

} // namespace
