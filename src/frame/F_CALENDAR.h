#pragma once
// The calendar picker: a small modal window holding a calendar control with
// a margin of 30 twips. It opens beside the control that had the focus,
// shows today's date, and writes the date the user clicks (or the current
// date on Enter) into that control; Escape closes it without writing.
#include "frame/Appel_Calendrier.h"

#include "platform/forms/forms.h"

class F_CALENDAR : public forms::Form {
public:
    F_CALENDAR();

    forms::Ctl<forms::Calendar> CAL {this, "CAL"};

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
