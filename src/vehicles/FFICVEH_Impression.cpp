// The vehicle sheet: the three print buttons fill the report parameter
// block and open the report window.
#include "vehicles/FFICVEH.h"
#include "vehicles/F_RPT.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/TRAD.h"

#include "platform/report/formula.h"

using namespace forms;

void FFICVEH::Connecte_Impression()
{
    Cmd_Imprimer.on(&CommandButton::Click, [this](int Index) { Cmd_Imprimer_Click(Index); });
}

void FFICVEH::Cmd_Imprimer_Click(int Index)
{
    ErrorHandler(QStringLiteral("CMD_Imprimer, Erreur {number} : {text}"))([&] {
        if (Saisie_En_Cours(*this)) {
            MsgBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")), vbOKOnly);
            return;
        }
        Rpt_Fichier = QStringLiteral("IMPVEH.RPT");
        Rpt_Base[1] = Base_Principale->Name();
        // The registration as typed, a formula text literal.
        Rpt_Selection = QStringLiteral("{TVEH.TVEH_IMMAT} = ") + report::formula::textLiteral(CTX_IMMAT->Text());
        // User fields 3 to 22 with a label and a value: slots 2i-4 and 2i-3;
        // the slots of the others are not touched.
        for (int i = 3; i <= 22; ++i) {
            const QString Libelle = CTL_USER(i)->Caption();
            const QString Valeur = CTX_USER(i)->Text();
            if (Libelle.isEmpty() || Valeur.isEmpty())
                continue;
            Rpt_FormuleNom[size_t(2 * i - 4)] = QStringLiteral("{@LIBUSER%1}").arg(i);
            Rpt_FormuleTexte[size_t(2 * i - 4)] = report::formula::textLiteral(Libelle);
            Rpt_FormuleNom[size_t(2 * i - 3)] = QStringLiteral("{@VALUSER%1}").arg(i);
            Rpt_FormuleTexte[size_t(2 * i - 3)] = report::formula::textLiteral(Valeur);
        }
        Rpt_ModeImpression = int16_t(Index);
        instance<F_RPT>().Show(vbModal);
    });
}
