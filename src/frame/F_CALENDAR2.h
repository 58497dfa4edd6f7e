#pragma once
// The month-view picker: a borderless modal window, black around a month
// view, that opens beside the control that had the focus, starts from the
// date that control holds (today when it holds none), and writes the date
// the user clicks (or the current date on Enter) into that control; Escape
// closes it without writing.
#include "frame/Appel_Calendrier.h"

#include "platform/forms/forms.h"

#include <functional>

class QFrame;
class QLabel;

// The month-view control (kind "MonthView"): one month under a coloured
// title bar with arrows to the previous and next months, and today's date
// below. DateClick runs with the date the user clicks.
class MonthView : public calendrier::Controle_Calendrier {
public:
    MonthView();

    std::function<void(rt::Variant DateClicked)> DateClick;

    // Makes the kind known to the form tables (once).
    static void registerKind();

protected:
    void Jour_Clique(const QDate& Jour) override;

private:
    QFrame* frame_ = nullptr;
    QLabel* today_ = nullptr;
};

class F_CALENDAR2 : public forms::Form {
public:
    F_CALENDAR2();

    forms::Ctl<MonthView> CAL {this, "CAL"};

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
