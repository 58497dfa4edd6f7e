#pragma once
// The reminders window: a child of the main window, without close box, that
// lists the periodic works of the vehicle file falling due before a
// reference date, with the sites where each vehicle was serviced (from the
// stock product's sites and the suite's jobs). The user ticks the lines
// for the reminder letters, filters the lines by site, and abandons single
// reminders (the work's last visit moves to 01/01/2100). The list tools
// (selection, search, sort, printing, Excel export) work on the list.
//
// The handlers are spread over files by theme:
//   FRELANCES.cpp          the window, the reference date and the due list,
//                          the toolbar and closing
//   FRELANCES_Sites.cpp    the sites: the stock database, the site column
//                          and the site filter
//   FRELANCES_Coches.cpp   ticking all or nothing, and the abandon
//   FRELANCES_Lettres.cpp  the reminder letters of the ticked lines
#include "reminders/gword.h"

#include "platform/bound/data.h"
#include "platform/bound/list_combo.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"

#include <QDate>
#include <QString>
#include <optional>
#include <unordered_map>

class FRELANCES : public forms::Form {
public:
    FRELANCES();

    // --- controls (the control table is at the top of FRELANCES.cpp) ------
    forms::Ctl<forms::Label> CTL_DATEREL {this, "CTL_DATEREL"};
    forms::Ctl<forms::TextBox> CTX_DATEREL {this, "CTX_DATEREL"};
    forms::Ctl<forms::PictureBox> Pic_Cal_DateRef {this, "Pic_Cal_DateRef"};
    forms::Ctl<forms::CommandButton> Cmd_Cal_DateRef {this, "Cmd_Cal_DateRef"};
    forms::Ctl<forms::Frame> FRM_Site {this, "FRM_Site"};
    forms::Ctl<forms::Label> CTL_Site {this, "CTL_Site"};
    forms::Ctl<bound::ListCombo> DBC_SITE {this, "DBC_SITE"};
    forms::CtlArray<forms::CommandButton> CMD_Site {this, "CMD_Site"};
    forms::Ctl<forms::PictureBox> Pic_Boutons_ToolBar {this, "Pic_Boutons_ToolBar"};
    forms::CtlArray<forms::CommandButton> Cmd_ToolBar {this, "Cmd_ToolBar"};
    forms::Ctl<grid::Grid> DBG_RELANCES {this, "DBG_RELANCES"};
    forms::Ctl<bound::Data> DBD_TVEH {this, "DBD_TVEH"};
    forms::Ctl<bound::Data> DBD_SITE {this, "DBD_SITE"};
    forms::Ctl<forms::PictureBox> Frm_Boutons_Barre {this, "Frm_Boutons_Barre"};
    forms::Ctl<forms::CommandButton> Cmd_SelectAll {this, "Cmd_SelectAll"};
    forms::Ctl<forms::CommandButton> Cmd_DeSelectAll {this, "Cmd_DeSelectAll"};
    forms::Ctl<forms::PictureBox> Pic_Boutons_5 {this, "Pic_Boutons_5"};
    forms::Ctl<forms::CommandButton> Cmd_Editer {this, "Cmd_Editer"};
    forms::Ctl<forms::PictureBox> Pic_boutons_Quitter {this, "Pic_boutons_Quitter"};
    forms::Ctl<forms::CommandButton> Cmd_Quitter {this, "Cmd_Quitter"};

    // --- the reference date and the due list (FRELANCES.cpp) ---------------
    void CTX_DATEREL_GotFocus();
    void CTX_DATEREL_KeyDown(int& KeyCode, int Shift);
    void Cmd_Cal_DateRef_Click();
    void Cmd_ToolBar_Click(int Index);
    void Cmd_Quitter_Click();

    // --- the sites (FRELANCES_Sites.cpp) -----------------------------------
    void DBG_RELANCES_DataFill(int Col, int Row, int DataType, int fGetData, bool& Cancel);
    void CMD_Site_Click(int Index);

    // --- ticks and abandon (FRELANCES_Coches.cpp) ---------------------------
    void DBG_RELANCES_ButtonClicked(int Col, int Row, int ButtonDown);
    void Cmd_SelectAll_Click();
    void Cmd_DeSelectAll_Click();
    // Ticks (true) or unticks (false) column 8 of every line not hidden.
    void Cocher_Tout(bool& Flag);

    // --- the letters (FRELANCES_Lettres.cpp) ---------------------------------
    // Writes one letter per client for the ticked lines, from the letter
    // model of the data folder, saved there after every line.
    void Cmd_Editer_Click();
    // Starts a new word-processing application into W and a new document on
    // the model (its path without extension). True when the document is
    // ready; False after a message.
    bool C_Appel_Word(WordObject& W, QString& Modele);
    // The application of the letter run's last client.
    WordObject Obj_Word;

    // True from each load until the first activation has emptied the list.
    bool Premiere_Activation = true;
    // The job-site pairs (fields IMMAT and SITE): opened when first needed,
    // then kept until the program ends.
    dao::RecordsetPtr RS_Sites;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    // The columns of the due list, as designed.
    void Colonnes_Grille();
    // Opens the stock database and its active sites; turns the site column
    // and the site frame on when there is at least one.
    void Charge_Sites();
    // Opens RS_Sites.
    void Ouvre_Sites();
    // The sites of a registration joined by " - " (nothing when it has no
    // pair), as the pairs give them; remembered by the exact registration.
    std::optional<QString> Sites_De(const QString& Immat);

    // The sites found for each registration (RS_Sites is never read again,
    // so the answers hold until the program ends).
    std::unordered_map<QString, std::optional<QString>> Sites_Trouves;
};

// The due-visit statement for a reference date: the periodic works whose
// last visit plus their period falls strictly before the date.
QString Sql_Relances(const QDate& Date_Ref);

// The job-site pairs statement.
QString Sql_Sites();
