#pragma once
// The date-picker service. `Appel_Calendrier` opens, as a modal dialog, the
// picker that the settings file chose (Type_Calendrier: 0 the calendar
// picker F_CALENDAR, any other value the month-view picker F_CALENDAR2).
// The picker takes as its target the active control of the application's
// active form, stands beside it, and writes the chosen date into it.
//
// The caller makes sure that the form holding the target is the active form
// (for the main window, its active child) and that the target is that form's
// active control. Nothing passes in or out: the target holds the new date or
// its old content when the call returns.

#include <QDate>
#include <vector>

class QCalendarWidget;
class QWidget;

namespace forms {
class Control;
class Form;
}
namespace rt {
class Variant;
}

// Shows the chosen picker and returns once it has closed. Errors are ignored
// statement by statement and nothing is shown about them; when the calendar
// picker cannot be shown, the month-view picker is shown in its place.
void Appel_Calendrier();

// Shared by the two pickers while they load.
namespace calendrier {

// The target: the active control of the application's active form. Raises 91
// when there is no active form or it has no active control.
forms::Control& Cible_Active(forms::Form*& AF);

// Places `Selecteur` beside `Cible`, a control of `AF`: its top level with the
// target's top and its left at the target's right edge, both carried through
// the target's containers up to the form and the form's own position; raised
// so that its bottom is level with the target's bottom when it would pass the
// bottom of the screen; moved to the left of the target when it would pass
// the right edge of the screen. In twips.
void Placer_Pres_De(forms::Form& Selecteur, const forms::Control& Cible, const forms::Form& AF);

// The date a calendar control is given: a date, or a text that reads as one
// (the time of day dropped). Raises 380 for anything else.
QDate Date_Du_Calendrier(const rt::Variant& v);

// What the two calendar controls share: French month and day names, weeks
// from Monday, the range of dates, the widgets whose keys and focus count as
// the control's.
void Preparer_Calendrier(QCalendarWidget& cal);
std::vector<QWidget*> Widgets_Du_Calendrier(QCalendarWidget& cal);

} // namespace calendrier
