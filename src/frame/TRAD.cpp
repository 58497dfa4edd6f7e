#include "frame/TRAD.h"

QString TRAD(const QString& Texte, const rt::Variant& Brut)
{
    Q_UNUSED(Brut);
    return Texte;
}

rt::Variant Traduit_Feuille(forms::Form& Frm)
{
    Q_UNUSED(Frm);
    // A translating version would look up the window's texts in the data
    // folder's translation table when translation is on.
    return rt::Variant();
}
