#pragma once
// The month-view picker: a borderless modal window, black around a month
// view, that opens beside the control that had the focus, starts from the
// date that control holds (today when it holds none), and writes the date
// the user clicks (or the current date on Enter) into that control; Escape
// closes it without writing.
#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

#include <QPointer>
#include <functional>

class QCalendarWidget;
class QFrame;
class QLabel;

// The month-view control (kind "MonthView"): one month under a coloured
// title bar with arrows to the previous and next months, and today's date
// below. Value is the chosen date; DateClick runs with the date the user
// clicks. Keys go through KeyDown first; the arrows and page keys move the
// date.
class MonthView : public forms::Control {
public:
    MonthView();

    rt::Variant Value() const;
    // A date (a text that reads as a date is taken); raises 380 otherwise.
    void setValue(const rt::Variant& v);

    std::function<void(rt::Variant DateClicked)> DateClick;

    bool canFocus() const override { return true; }
    QWidget* focusWidget() const override;
    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;
    rt::Variant defaultValue() const override { return Value(); }
    void setDefaultValue(const rt::Variant& v) override { setValue(v); }

    QCalendarWidget* calendarWidget() const { return cal_; }

    // Makes the kind known to the form tables (once).
    static void registerKind();

private:
    QFrame* frame_ = nullptr;
    QCalendarWidget* cal_ = nullptr;
    QLabel* today_ = nullptr;
};

class F_CALENDAR2 : public forms::Form {
public:
    F_CALENDAR2();

    forms::Ctl<MonthView> CAL {this, "CAL"};

    // The control that receives the date: the active control of the active
    // form when the picker loaded (nullptr once the picker has closed).
    forms::Control* Ctl_Cible = nullptr;
    // The date the target held when the picker loaded; Null when it held no
    // text or a text that is not a date.
    rt::Variant Date_Initiale = rt::Variant::Null();

    void CAL_DateClick(rt::Variant DateClicked);
    void CAL_KeyDown(int& KeyCode, int Shift);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Unload(int& Cancel) override;

private:
    QPointer<QWidget> Widget_Cible;
};
