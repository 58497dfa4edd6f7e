#pragma once
// The calendar controls: the calendar (kind "Calendar") and the month view
// (kind "MonthView"). Both show one month with French month and day names,
// weeks from Monday and dates from 1753 to 9999. Value is the chosen date
// (also by name, with its Day, Month and Year) and the default property; the
// keys and the focus of the calendar's parts are the control's; the arrows
// and the page keys move the date.
//
// A calendar can be missing from a workstation: creating one asks the
// services (Services::calendarAvailable) and raises error 339 when they
// answer no, as a missing component does.
#include "platform/forms/control.h"

#include <QDate>
#include <functional>

class QCalendarWidget;
class QFrame;
class QLabel;

namespace forms {

// The date a calendar control is given: a date, or a text that reads as one
// (the time of day dropped). Raises 380 for anything else.
QDate calendarDate(const rt::Variant& v);

// What the two calendar controls share.
class CalendarControl : public Control {
public:
    rt::Variant Value() const;
    // A date (a text that reads as a date is taken); raises 380 otherwise.
    void setValue(const rt::Variant& v);
    int Day() const;
    int Month() const;
    int Year() const;

    bool canFocus() const override { return true; }
    QWidget* focusWidget() const override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return Value(); }
    void setDefaultValue(const rt::Variant& v) override { setValue(v); }

    QCalendarWidget* calendarWidget() const { return cal_; }

protected:
    // Makes the calendar (without a parent); the kind sets its look and
    // the widget that shows the control.
    explicit CalendarControl(const QString& kind);
    // The user clicked a day.
    virtual void dayClicked(const QDate& day) = 0;

    QCalendarWidget* cal_ = nullptr;
};

// The calendar: one month as a grid of days under a title with the month and
// the year, which the user can change. Click runs when the user clicks a
// day; the Day, Month and Year of the date can also be set (the day stays
// within the month; a day or month out of range raises 380).
class Calendar : public CalendarControl {
public:
    Calendar();

    void setDay(int day);
    void setMonth(int month);
    void setYear(int year);

    const PropertyLookup* kindProperties() const override;

protected:
    void dayClicked(const QDate& day) override;

private:
    // The date of these parts; raises 380 when there is none.
    void setParts(int year, int month, int day);
};

// The month view: one month under a coloured title bar with arrows to the
// previous and next months, and today's date below. DateClick runs with the
// date the user clicks.
class MonthView : public CalendarControl {
public:
    MonthView();

    std::function<void(rt::Variant DateClicked)> DateClick;

protected:
    void dayClicked(const QDate& day) override;

private:
    QFrame* frame_ = nullptr;
    QLabel* today_ = nullptr;
};

// The kind "Calendar" as the form tables create it: raises 339 when the
// services say that no calendar is available.
std::unique_ptr<Control> createCalendar();

} // namespace forms
