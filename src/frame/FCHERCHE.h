#pragma once
// The search dialog: finds, in a list, the first and then each next record
// whose column (of the list context) matches a typed value, by moving the
// current record of the list's data control. The search button reads
// "Rechercher" for a first search and "Suivant" once a record was found.
#include "platform/forms/forms.h"

class FCHERCHE : public forms::Form {
public:
    FCHERCHE();

    forms::Ctl<forms::Label> FND_LabelRech {this, "FND_LabelRech"};
    forms::Ctl<forms::TextBox> CTX3_CHERCHE {this, "CTX3_CHERCHE"};
    forms::Ctl<forms::PictureBox> Picture1 {this, "Picture1"};
    forms::CtlArray<forms::OptionButton> FND3_OPTRECH {this, "FND3_OPTRECH"};
    forms::Ctl<forms::PictureBox> Frm_boutons_Fermer {this, "Frm_boutons_Fermer"};
    forms::Ctl<forms::CommandButton> Cmd_GoCherche {this, "Cmd_GoCherche"};
    forms::Ctl<forms::CommandButton> Cmd_FinCherche {this, "Cmd_FinCherche"};

    void Cmd_GoCherche_Click();
    void Cmd_FinCherche_Click();
    void CTX3_CHERCHE_Change();
    void CTX3_CHERCHE_KeyPress(int& KeyAscii);
    void CTX3_CHERCHE_LostFocus();
    void FND3_OPTRECH_KeyDown(int Index, int& KeyCode, int Shift);
    void Cmd_GoCherche_GotFocus();
    void Cmd_GoCherche_LostFocus();
    void Cmd_FinCherche_GotFocus();
    void Cmd_FinCherche_LostFocus();

protected:
    void Form_Load() override;

private:
    void Focus_Valeur();
};

// The find criterion for a value `v` (not empty) searched in the field `F`
// of a column of cell type `Type_Cellule`, with the option `Option` (0 the
// whole field, 1 the beginning of the field, 2 anywhere in the field, -1
// none). Empty when there is none (a check-box word that is no yes or no, no
// option on a text column). Raises 13 when the value is no date on a date
// column or no number on a number column.
QString Critere_Recherche(const QString& F, int Type_Cellule, int Option, const QString& v);
