#pragma once
// The vehicle window: a child of the main window holding the file of
// vehicles. Its tab control shows the list of every vehicle (a read-only
// grid with the list tools) or the detail of one vehicle (its identity
// boxes, its user-defined fields, its periodic works with the types-of-works
// picker, and the buttons for its documents, its visits and its printed
// sheet). A bar of buttons at its foot serves both tabs.
//
// The handlers are spread over files by theme:
//   FFICVEH.cpp              the window, its list tab and the tab switch
//   FFICVEH_Saisie.cpp       creating, saving, cancelling, deleting, the boxes
//   FFICVEH_Champs_User.cpp  the user-defined fields
//   FFICVEH_Travaux.cpp      the periodic works and the types-of-works picker
#include "platform/bound/data.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"

#include <QString>
#include <array>
#include <optional>

class FFICVEH : public forms::Form {
public:
    FFICVEH();

    // --- controls (the control table is at the top of FFICVEH.cpp) ---------
    forms::Ctl<forms::TabControl> SST_ONGLET {this, "SST_ONGLET"};
    forms::Ctl<grid::Grid> DBG_Liste {this, "DBG_Liste"};
    forms::Ctl<forms::PictureBox> Pic_Boutons_ToolBar {this, "Pic_Boutons_ToolBar"};
    forms::CtlArray<forms::CommandButton> Cmd_ToolBar {this, "Cmd_ToolBar"};

    forms::Ctl<forms::Label> CTL_IMMAT {this, "CTL_IMMAT"};
    forms::Ctl<forms::TextBox> CTX_IMMAT {this, "CTX_IMMAT"};
    forms::Ctl<forms::Label> CTL_MARQUE {this, "CTL_MARQUE"};
    forms::Ctl<forms::TextBox> CTX_MARQUE {this, "CTX_MARQUE"};
    forms::Ctl<forms::Label> CTL_ComplIdent {this, "CTL_ComplIdent"};
    forms::Ctl<forms::TextBox> CTX_ComplIdent {this, "CTX_ComplIdent"};
    forms::Ctl<forms::Label> CTL_CLIENT {this, "CTL_CLIENT"};
    forms::Ctl<forms::TextBox> CTX_CODCLI {this, "CTX_CODCLI"};
    forms::Ctl<forms::TextBox> CTX_RSCLI {this, "CTX_RSCLI"};
    forms::CtlArray<forms::Label> CTL_USER {this, "CTL_USER"};
    forms::CtlArray<forms::TextBox> CTX_USER {this, "CTX_USER"};
    forms::Ctl<forms::PictureBox> Picture1 {this, "Picture1"};
    forms::Ctl<forms::Label> Label1 {this, "Label1"};
    forms::Ctl<forms::TextBox> CTX_Note1 {this, "CTX_Note1"};
    forms::Ctl<forms::TextBox> CTX_Note2 {this, "CTX_Note2"};

    forms::Ctl<grid::Grid> DBG_DETAIL {this, "DBG_DETAIL"};
    forms::Ctl<forms::Frame> Frm_TypTrav {this, "Frm_TypTrav"};
    forms::Ctl<grid::Grid> DBG_TypTrav {this, "DBG_TypTrav"};
    forms::Ctl<forms::CommandButton> Cmd_Fermer_TypTrav {this, "Cmd_Fermer_TypTrav"};
    forms::Ctl<forms::CommandButton> Cmd_Images {this, "Cmd_Images"};

    forms::Ctl<forms::Frame> FRM_HISTO {this, "FRM_HISTO"};
    forms::Ctl<grid::Grid> DBG_HISTO {this, "DBG_HISTO"};
    forms::Ctl<forms::PictureBox> Frm_boutons_Histo {this, "Frm_boutons_Histo"};
    forms::Ctl<forms::PictureBox> Pic_Boutons_Toolbar_Histo {this, "Pic_Boutons_Toolbar_Histo"};
    forms::CtlArray<forms::CommandButton> Cmd_ToolBar_Histo {this, "Cmd_ToolBar_Histo"};
    forms::Ctl<forms::CommandButton> Cmd_CloseHisto {this, "Cmd_CloseHisto"};
    forms::Ctl<forms::Frame> FRM_SelDate {this, "FRM_SelDate"};
    forms::Ctl<forms::ComboBox> BXC_ChoixDate {this, "BXC_ChoixDate"};
    forms::Ctl<forms::TextBox> CTX_ChoixDate {this, "CTX_ChoixDate"};
    forms::Ctl<forms::PictureBox> Frm_boutons_SelDate {this, "Frm_boutons_SelDate"};
    forms::Ctl<forms::CommandButton> Cmd_SelDate_Select {this, "Cmd_SelDate_Select"};
    forms::Ctl<forms::CommandButton> Cmd_SelDate_Close {this, "Cmd_SelDate_Close"};
    forms::Ctl<forms::Frame> FRM_DETAIL {this, "FRM_DETAIL"};
    forms::Ctl<forms::TextBox> CTX_DETAILAFF {this, "CTX_DETAILAFF"};
    forms::Ctl<forms::PictureBox> Frm_boutons_DetailVis {this, "Frm_boutons_DetailVis"};
    forms::Ctl<forms::CommandButton> Cmd_CloseDetail {this, "Cmd_CloseDetail"};

    forms::Ctl<forms::PictureBox> Frm_Boutons_Barre {this, "Frm_Boutons_Barre"};
    forms::Ctl<forms::PictureBox> Pic_Boutons_1 {this, "Pic_Boutons_1"};
    forms::Ctl<forms::PictureBox> Pic_boutons_2 {this, "Pic_boutons_2"};
    forms::Ctl<forms::PictureBox> Pic_Boutons_3 {this, "Pic_Boutons_3"};
    forms::Ctl<forms::PictureBox> Pic_boutons_Quitter {this, "Pic_boutons_Quitter"};
    forms::Ctl<forms::CommandButton> Cmd_ADD {this, "Cmd_ADD"};
    forms::Ctl<forms::CommandButton> Cmd_Delete {this, "Cmd_Delete"};
    forms::Ctl<forms::CommandButton> CMD_REFRESH {this, "CMD_REFRESH"};
    forms::Ctl<forms::CommandButton> Cmd_Update {this, "Cmd_Update"};
    forms::Ctl<forms::CommandButton> Cmd_Annul {this, "Cmd_Annul"};
    forms::CtlArray<forms::CommandButton> Cmd_Imprimer {this, "Cmd_Imprimer"};
    forms::Ctl<forms::CommandButton> CMD_HistoVis {this, "CMD_HistoVis"};
    forms::Ctl<forms::CommandButton> Cmd_Quitter {this, "Cmd_Quitter"};

    forms::Ctl<bound::Data> DBD_TVEH {this, "DBD_TVEH"};
    forms::Ctl<bound::Data> DBD_DETAIL {this, "DBD_DETAIL"};
    forms::Ctl<bound::Data> DBD_TTYP {this, "DBD_TTYP"};
    forms::Ctl<bound::Data> DBD_HISTO {this, "DBD_HISTO"};

    // --- the window and its list (FFICVEH.cpp) ------------------------------
    void SST_ONGLET_Click(int PreviousTab);
    void DBG_Liste_Click(int Col, int Row);
    void DBG_Liste_DblClick(int Col, int Row);
    void DBG_Liste_KeyDown(int& KeyCode, int Shift);
    void DBG_Liste_RightClick(int ClickType, int Col, int Row, int MouseX, int MouseY);
    void Cmd_ToolBar_Click(int Index);

    // --- record editing (FFICVEH_Saisie.cpp) --------------------------------
    void Cmd_ADD_Click();
    void Cmd_Update_Click();
    void Cmd_Annul_Click();
    void Cmd_Delete_Click();
    void CMD_REFRESH_Click();
    void Cmd_Quitter_Click();
    void Cmd_Images_Click();
    void CTX_IMMAT_LostFocus();
    void CTX_CODCLI_LostFocus();

    // --- periodic works and the types-of-works picker (FFICVEH_Travaux.cpp)
    void DBG_DETAIL_DataFill(int Col, int Row, int DataType, int fGetData, bool& Cancel);
    void DBG_DETAIL_GotFocus();
    void DBG_DETAIL_KeyDown(int& KeyCode, int Shift);
    void DBG_DETAIL_LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel);
    void DBG_TypTrav_DblClick(int Col, int Row);
    void DBG_TypTrav_KeyDown(int& KeyCode, int Shift);
    void Cmd_Fermer_TypTrav_Click();

    // --- the vehicle sheet (FFICVEH_Impression.cpp) --------------------------
    void Cmd_Imprimer_Click(int Index);

    // --- the visit history (FFICVEH_Historique.cpp) -------------------------
    void CMD_HistoVis_Click();
    void Cmd_CloseHisto_Click();
    void DBG_HISTO_KeyDown(int& KeyCode, int Shift);
    void DBG_HISTO_Click(int Col, int Row);
    void CTX_DETAILAFF_KeyDown(int& KeyCode, int Shift);
    void Cmd_CloseDetail_Click();
    void Cmd_ToolBar_Histo_Click(int Index);
    void Cmd_SelDate_Select_Click();
    void Cmd_SelDate_Close_Click();
    void BXC_ChoixDate_KeyPress(int& KeyAscii);
    void CTX_ChoixDate_GotFocus();
    void CTX_ChoixDate_KeyPress(int& KeyAscii);
    void CTX_ChoixDate_LostFocus();

    // The history's base condition: the one the last opening built.
    QString Cond_Histo;

    // The label of each user-defined field (index 1 to 15; "" when the field
    // is not in use, and for 0 and 16 to 22).
    std::array<QString, 23> Lib_User;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

private:
    // The columns of the three grids, as designed (before the screen fit).
    void Colonnes_Grilles();
    // Connects the handlers of the record editing and of the works.
    void Connecte_Saisie();
    void Connecte_Travaux();
    void Connecte_Historique();
    void Connecte_Impression();
    // The columns of the history's grid.
    void Colonnes_Historique();
    // The layout of the tab control and the list in the window.
    void Redimensionne_Fiche();
    // Labels of the user-defined fields, list columns 5 to 19 and the boxes.
    void Init_Champs_User();
    // The detail tab shows the current vehicle: client name and works.
    void Charge_Detail();
    // The works grid reads the works of the vehicle in the boxes (none for
    // a vehicle being created), and the history and the job's detail of the
    // vehicle shown before close: every path that shows another vehicle in
    // the boxes goes through it.
    void Charge_Travaux();
    // The client name of a client code (empty for an empty or Null name);
    // nothing when TCLI does not hold the code.
    std::optional<QString> Nom_Client(const QString& Code);
    // Saves as "&Enreg." does; false when the save stopped on an error.
    bool Enregistre();
    // Cancels as "A&nnul" does; false when the cancel stopped on an error.
    bool Annule();
    // While an entry is pending, asks whether to save it: true when the
    // caller may go on (saved, or dropped), false to keep the entry.
    bool Saisie_Reglee();
    // The code chosen in the picker goes into the works grid.
    void Choix_Type(int Row);
    // Hides the picker and gives the focus back to the works grid.
    void Ferme_TypTrav();

    // The first activation is still to come.
    bool Premiere_Activation = true;
    // Client names by code, and the field sizes of the vehicles' table.
    dao::RecordsetPtr Rs_TCLI;
    dao::RecordsetPtr Rs_TVEH;
    // Set while the tab control is put back after a refused switch to the
    // list: the detail tab keeps its entry as it is.
    bool Retour_Refuse = false;
    // The vehicle whose works the works grid holds: its registration ("" for
    // a vehicle being created) and its record's bookmark in the list's data
    // control. The save writes the grid's lines only when the vehicle saved
    // is that one, under its registration as the boxes give it.
    QString Immat_Travaux;
    QByteArray Signet_Travaux;
    // The bookmark of the current vehicle, empty for one being created.
    QByteArray Signet_Courant() const;
};
