#pragma once
// The translation hook: the user messages and the windows' texts pass through
// it. Translation is off in this program: the texts come back unchanged.
#include "platform/runtime/variant.h"

#include <QString>

namespace forms {
class Form;
}

// The text to show for `Texte` (unchanged, blanks included); `Brut` has no
// effect.
QString TRAD(const QString& Texte, const rt::Variant& Brut = rt::Variant());

// Adapts the texts of a window while it loads; changes nothing while the
// translation is off. The result is empty.
rt::Variant Traduit_Feuille(forms::Form& Frm);
