#pragma once
// The selection dialog: filters a list on the column of the list context.
// The user picks a comparison and types a value; the condition is joined
// with " and " to the list's WHERE part, the statement is rebuilt with the
// list's sort order and the list refreshed. An empty value gives the list
// its initial WHERE part back.
#include "platform/forms/forms.h"

class FSELECT : public forms::Form {
public:
    FSELECT();

    forms::Ctl<forms::ComboBox> DBC3_SELECTION {this, "DBC3_SELECTION"};
    forms::Ctl<forms::TextBox> CTX3_SELECTION {this, "CTX3_SELECTION"};
    forms::Ctl<forms::PictureBox> Picture2 {this, "Picture2"};
    forms::Ctl<forms::CommandButton> Cmd_GoSelection {this, "Cmd_GoSelection"};
    forms::Ctl<forms::CommandButton> Cmd_FinSelection {this, "Cmd_FinSelection"};

    void Cmd_GoSelection_Click();
    void Cmd_FinSelection_Click();
    void CTX3_SELECTION_KeyPress(int& KeyAscii);
    void DBC3_SELECTION_KeyDown(int& KeyCode, int Shift);
    void Cmd_GoSelection_GotFocus();
    void Cmd_GoSelection_LostFocus();

protected:
    void Form_Load() override;
};

// The condition that a selection adds for a value `v` typed for the field
// `F` of a column of cell type `Type_Cellule`, with the operator item
// `Position` of the list (0 "Commençant par ", 1 "Egal à", 2 "Différent de",
// 3 "Supérieur à", 4 "Inférieur à", 5 "Contient"). `v` is not empty.
struct Condition_Selection {
    enum Issue {
        Ajout,           // `Texte` is joined to the WHERE part
        Aucune,          // nothing to add (a check-box word that is no yes or no)
        Mode_Impossible, // "Contient" on a date, check-box or number column
        Valeur_Refusee,  // no date on a date column, no number on a number column
    };
    Issue issue = Aucune;
    QString Texte;
};
Condition_Selection Construit_Condition(const QString& F, int Type_Cellule, int Position, const QString& v);

// The words that stand for an empty date on a date column: "NULL" and
// "VIDE", in any case.
bool Mot_Date_Vide(const QString& v);
