#pragma once
// The month-view picker: a borderless modal window, black around a month
// view, that opens beside the control that had the focus, starts from the
// date that control holds (today when it holds none), and writes the date
// the user clicks (or the current date on Enter) into that control; Escape
// closes it without writing.
#include "frame/Appel_Calendrier.h"

#include "platform/forms/forms.h"

#include <functional>

class F_CALENDAR2 : public forms::Form {
public:
    F_CALENDAR2();

    forms::Ctl<forms::MonthView> CAL {this, "CAL"};

    // The control that receives the date.
    calendrier::Cible Ctl_Cible;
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
};
