#pragma once
// The calendar picker: a small modal window holding a calendar control with
// a margin of 30 twips. It opens beside the control that had the focus,
// shows today's date, and writes the date the user clicks (or the current
// date on Enter) into that control; Escape closes it without writing.
#include "frame/Appel_Calendrier.h"

#include "platform/forms/forms.h"

// The calendar control (kind "Calendar"): one month as a grid of days under
// a title with the month and the year, which the user can change. Click runs
// when the user clicks a day; the Day, Month and Year of the date can also be
// set by name.
class Calendar : public calendrier::Controle_Calendrier {
public:
    Calendar();

    void setProperty(const QString& name, const rt::Variant& value) override;

    // Makes the kind known to the form tables (once).
    static void registerKind();
    // Whether the control can be created on this workstation. When it
    // cannot, creating it raises error 339, as a missing component does:
    // tests turn it off to see the month-view picker take over.
    static void setAvailable(bool on);

protected:
    void Jour_Clique(const QDate& Jour) override;
};

class F_CALENDAR : public forms::Form {
public:
    F_CALENDAR();

    forms::Ctl<Calendar> CAL {this, "CAL"};

    // The control that receives the date.
    calendrier::Cible Ctl_Cible;

    void CAL_Click();
    void CAL_KeyDown(int& KeyCode, int Shift);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Unload(int& Cancel) override;
};
