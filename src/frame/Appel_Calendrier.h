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

#include "platform/forms/control.h"
#include "platform/runtime/variant.h"

#include <QPointer>

class QWidget;

namespace forms {
class Form;
}

// Shows the chosen picker and returns once it has closed. Errors are ignored
// statement by statement and nothing is shown about them; when the calendar
// picker cannot be shown, the month-view picker is shown in its place.
void Appel_Calendrier();

// Shared by the two pickers.
namespace calendrier {

// The target of a picker (its Ctl_Cible): the active control of the
// application's active form when the picker loaded, written through its
// default property (for a text box, its text).
class Cible {
public:
    // Takes the active control of the application's active form as the
    // target (raises 91 when there is no active form or it has no active
    // control) and places `Selecteur` beside it: its top level with the
    // target's top and its left at the target's right edge, both carried
    // through the target's containers up to the form and the form's own
    // position; raised so that its bottom is level with the target's bottom
    // when it would pass the bottom of the screen; moved to the left of the
    // target when it would pass the right edge of the screen. In twips.
    forms::Control& Prendre(forms::Form& Selecteur);
    // Writes `Valeur` into the target, when there is one and it still exists.
    void Ecrire(const rt::Variant& Valeur) const;
    // Forgets the target (the picker has closed).
    void Oublier();
    // The target; nullptr before the picker loaded and once it has closed.
    forms::Control* Controle() const { return ctl_; }

private:
    forms::Control* ctl_ = nullptr;
    QPointer<QWidget> widget_; // to tell whether the target still exists
};

} // namespace calendrier
