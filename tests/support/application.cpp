#include "support/application.h"

#include "support/desktop_double.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/G_SERV.h"
#include "frame/M_ECRAN.h"
#include "frame/M_PATCH_VEH.h"
#include "frame/Outils_Liste.h"
#include "reminders/gword.h"

#include "platform/dao/dao.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/regional.h"
#include "platform/word/application.h"

namespace testsupport {

void resetApplication()
{
    // What the program gives the form run time at start-up.
    Identifie_Application();

    // DECLARE
    Base_Principale.reset();
    Chemin_Donnees.clear();
    Chemin_Stock.clear();
    Nom_Base_Stock.clear();
    Base_Stock.reset();
    Sites_Actifs = false;
    Zone_Top = 0;
    Zone_Hauteur = 0;
    NumAppli = 0;
    Trad_Police.clear();
    Params_Locaux_Defaut();
    Site_Defaut.clear();
    Rpt_Fichier.clear();
    Rpt_Base.fill(QString());
    Rpt_Selection.clear();
    Rpt_FormuleNom.fill(QString());
    Rpt_FormuleTexte.fill(QString());
    Rpt_ModeImpression = 0;

    // M_ECRAN
    Ecran_Largeur = 0;
    Ecran_Hauteur = 0;

    // M_PATCH_VEH
    Journal_Patch.clear();
    Patch_Erreur = false;

    // The list context
    Grille_Liste = nullptr;
    Data_Liste = nullptr;
    Col_Liste = 0;
    Champ_Liste.clear();
    Titre_Colonne.clear();
    Type_Colonne = 0;
    Sql_Base.clear();
    Sql_Where.clear();
    Sql_OrderBy.clear();
    Pos_Rech_X = 0;
    Pos_Rech_Y = 0;

    // G_WORD, and the desktop that shows the letters: nothing is started.
    // The copies of documents shown by test programs that have ended are
    // removed, as the program's start does.
    Outil_Word.reset();
    installDesktopDouble();
    word::removeEndedCopies();

    // The run time
    rt::resetRegional();
    rt::setClock(nullptr);
}

} // namespace testsupport
