#pragma once
// The choice of a document model: a modal dialog listing the models of a
// prefix found in a folder ("*Standard*" for the model named by the prefix
// alone), with the answer shown below the list. The caller writes the
// folder into CTX_PATH and the prefix into CTX_PREFDOT, shows the dialog
// modally and reads the answer from CTX_NOMDOT once it has closed: the
// folder, the prefix and the chosen suffix, or "" when the user cancelled.
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"

#include <QString>

class FCHXMODL : public forms::Form {
public:
    FCHXMODL();

    // --- controls (the control table is at the top of FCHXMODL.cpp) --------
    forms::Ctl<grid::Grid> DBG_Liste {this, "DBG_Liste"};
    forms::Ctl<forms::TextBox> CTX_NOMDOT {this, "CTX_NOMDOT"};
    forms::Ctl<forms::TextBox> CTX_PATH {this, "CTX_PATH"};
    forms::Ctl<forms::TextBox> CTX_PREFDOT {this, "CTX_PREFDOT"};
    forms::Ctl<forms::PictureBox> Picture2 {this, "Picture2"};
    forms::Ctl<forms::CommandButton> Cmd_Ok {this, "Cmd_Ok"};
    forms::Ctl<forms::CommandButton> Cmd_Annule {this, "Cmd_Annule"};

    void DBG_Liste_KeyDown(int& KeyCode, int Shift);
    void DBG_Liste_DblClick(int Col, int Row);
    void DBG_Liste_LeaveRow(int NewRow);
    void Cmd_Ok_Click();
    void Cmd_Annule_Click();

    // The text a model file is listed under: its name less the prefix and
    // less its extension; "*Standard*" for the model named by the prefix
    // alone.
    static QString Texte_Modele(const QString& Nom_Fichier, const QString& Prefixe);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    // Takes the current row of the list as the answer and closes.
    void Choisit();
};
