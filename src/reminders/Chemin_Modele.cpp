/*
 * Counts the matching models with rt::Dir. When there are several, it passes the folder and prefix
 * to FCHXMODL through its hidden boxes, shows the dialog modally and reads CTX_NOMDOT before
 * unloading it.
 */
#include "reminders/Chemin_Modele.h"

#include "reminders/FCHXMODL.h"

#include "frame/TRAD.h"

#include "platform/forms/forms.h"
#include "platform/runtime/dir.h"

QString Chemin_Modele(const QString& Chemin, const QString& Prefixe)
{
    QString Reponse = Chemin + Prefixe;

    // "*.dot" also finds the ".dotx" and ".dotm" models.
    int Nombre = 0;
    // rt::Dir takes the pattern once, then no argument for each next match, until an empty name
    // ends the run.
    for (QString Nom = rt::Dir(Chemin + Prefixe + QStringLiteral("*.dot")); !Nom.isEmpty(); Nom = rt::Dir())
        ++Nombre;

    if (Nombre == 0) {
        forms::MsgBox(TRAD(QStringLiteral("Le modèle WORD <")) + Chemin + Prefixe + TRAD(QStringLiteral("> est introuvable.")),
                      forms::vbOKOnly);
    } else if (Nombre > 1) {
        FCHXMODL& Dialogue = forms::instance<FCHXMODL>();
        Dialogue.CTX_PATH->setText(Chemin);
        Dialogue.CTX_PREFDOT->setText(Prefixe);
        Dialogue.Show(forms::vbModal);
        Reponse = Dialogue.CTX_NOMDOT->Text();
        Dialogue.Unload();
    }
    return Reponse;
}
