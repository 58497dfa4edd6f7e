#pragma once
// The calendar picker: a small modal window holding a calendar control with
// a margin of 30 twips. It opens beside the control that had the focus,
// shows today's date, and writes the date the user clicks (or the current
// date on Enter) into that control; Escape closes it without writing.
#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

#include <QPointer>

class QCalendarWidget;

// The calendar control (kind "Calendar"): one month as a grid of days under
// a title with the month and the year, which the user can change. Value is
// the chosen date; Click runs when the user clicks a day. Keys go through
// KeyDown first; the arrows and page keys move the date.
class Calendar : public forms::Control {
public:
    Calendar();

    rt::Variant Value() const;
    // A date (a text that reads as a date is taken); raises 380 otherwise.
    void setValue(const rt::Variant& v);

    bool canFocus() const override { return true; }
    QWidget* focusWidget() const override;
    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;
    rt::Variant defaultValue() const override { return Value(); }
    void setDefaultValue(const rt::Variant& v) override { setValue(v); }

    QCalendarWidget* calendarWidget() const { return cal_; }

    // Makes the kind known to the form tables (once).
    static void registerKind();
    // Whether the control can be created on this workstation. When it
    // cannot, creating it raises error 339, as a missing component does:
    // tests turn it off to see the month-view picker take over.
    static void setAvailable(bool on);
    static bool available();

private:
    QCalendarWidget* cal_ = nullptr;
};

class F_CALENDAR : public forms::Form {
public:
    F_CALENDAR();

    forms::Ctl<Calendar> CAL {this, "CAL"};

    // The control that receives the date: the active control of the active
    // form when the picker loaded (nullptr once the picker has closed).
    forms::Control* Ctl_Cible = nullptr;

    void CAL_Click();
    void CAL_KeyDown(int& KeyCode, int Shift);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Unload(int& Cancel) override;

private:
    // The target's widget, to tell whether the target still exists when
    // the date is written.
    QPointer<QWidget> Widget_Cible;
};
