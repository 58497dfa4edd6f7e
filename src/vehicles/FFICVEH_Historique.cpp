// The visit history of the vehicle on display: the jobs of the suite that
// name its registration, newest first, in a frame over the detail tab; the
// detail of a job in a second frame; a toolbar with the list tools, a print
// headed by the registration and make, and a date selection of its own in a
// third frame.
//
// The frame rules: the date frame lies inside the history, so closing the
// history hides it too and reopening the history shows it again when it was
// left open; the detail frame lies beside the history, so closing the
// history leaves an open detail open.
#include "vehicles/FFICVEH.h"
#include "vehicles/FFICVEH_p.h"

#include "frame/APPLI.h"
#include "frame/FSELECT.h"
#include "frame/Outils_Liste.h"
#include "frame/TRAD.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/strings.h"

using namespace forms;
using namespace fficveh;

namespace {

// The date a history row shows: the line's actual exit, else the job's
// planned delivery.
const QString Date_Visite =
    QStringLiteral("IIf([TAFF_DETAIL_DatSortieEff] Is Not Null,[TAFF_DETAIL_DatSortieEff],[TAFF_DatLivrPrev])");
// The date rows are sorted and selected by: the line's actual exit, else
// the job's actual exit.
const QString Date_Selection =
    QStringLiteral("IIf([TAFF_DETAIL_DatSortieEff] Is Not Null,[TAFF_DETAIL_DatSortieEff],[TAFF_DatSortieEff])");

// Items of BXC_ChoixDate.
enum Item_Choix_Date : int { Superieure_A = 0, Inferieure_A = 1, Egale_A = 2 };

// The column that opens the detail of a job.
constexpr int Col_Detail = 5;

} // namespace

std::vector<ControlDef> fficveh::Controles_Historique()
{
    // Made here: the window's table is built while the program starts.
    const Setting Sans_Bord {QStringLiteral("BorderStyle"), 0};
    const Setting Fond {QStringLiteral("BackColor"), Fond_Barre};
    std::vector<ControlDef> c = {
    //  kind           name                         idx container                    caption            left   top   width  height tab settings
        // The history: the list, then its strip with the toolbar and the close button.
        {"Grid",       "DBG_HISTO",                 -1, "FRM_HISTO",                 "",                120,   300,  10200, 4560,  -1,
            {{"DataSource", "DBD_HISTO"}, {"ToolTipText", "Histo visites"}}},
        {"PictureBox", "Frm_boutons_Histo",         -1, "FRM_HISTO",                 "",                60,    4920, 10320, 735,   -1, {Sans_Bord, Fond}},
        {"PictureBox", "Pic_Boutons_Toolbar_Histo", -1, "Frm_boutons_Histo",         "",                120,   180,  1860,  360,   -1, {Sans_Bord}},
        {"ImageButton","Cmd_CloseHisto",            -1, "Frm_boutons_Histo",         "&Fermer",         9120,  90,   1080,  555,   -1,
            {{"ToolTipText", "Fermer la fenêtre"}}},

        // The date selection, inside the history.
        {"ComboBox",   "BXC_ChoixDate",             -1, "FRM_SelDate",               "",                120,   360,  1800,  315,   -1,
            {{"Style", 0}, {"AddItem", "Supérieure à"}, {"AddItem", "Inférieure à"}, {"AddItem", "Egale à"}}},
        {"TextBox",    "CTX_ChoixDate",             -1, "FRM_SelDate",               "",                2040,  360,  1320,  315,   -1},
        {"PictureBox", "Frm_boutons_SelDate",       -1, "FRM_SelDate",               "",                60,    780,  4680,  660,   -1, {Sans_Bord, Fond}},
        {"ImageButton","Cmd_SelDate_Select",        -1, "Frm_boutons_SelDate",       "Sélectionner",    1080,  60,   1320,  540,   -1,
            {{"ToolTipText", "Sélection de lignes de la liste"}}},
        {"ImageButton","Cmd_SelDate_Close",         -1, "Frm_boutons_SelDate",       "&Fermer",         2520,  60,   1080,  540,   -1,
            {{"ToolTipText", "Fermer la fenêtre"}}},

        // The detail of a job.
        {"TextBox",    "CTX_DETAILAFF",             -1, "FRM_DETAIL",                "",                120,   180,  10200, 1980,  -1,
            {{"MultiLine", true}, {"ScrollBars", 3}, {"Locked", true}, {"DataSource", "DBD_HISTO"}, {"DataField", "TAFF_DetailOpe"}}},
        {"PictureBox", "Frm_boutons_DetailVis",     -1, "FRM_DETAIL",                "",                60,    2220, 10320, 720,   -1, {Sans_Bord, Fond}},
        {"ImageButton","Cmd_CloseDetail",           -1, "Frm_boutons_DetailVis",     "&Fermer",         9120,  75,   1080,  555,   -1,
            {{"ToolTipText", "Fermer la fenêtre"}}},
    };
    // The history's toolbar: the list tools' five pictures.
    for (int i = 0; i <= 4; ++i)
        c.push_back({"ImageButton", "Cmd_ToolBar_Histo", i, "Pic_Boutons_Toolbar_Histo", "", 15 + i * 369, 15, 330, 330, -1,
                     {{"Picture", Image_Outil_Liste(i)}, {"TabStop", false}}});
    return c;
}

void FFICVEH::Connecte_Historique()
{
    CMD_HistoVis.on(&CommandButton::Click, [this] { CMD_HistoVis_Click(); });
    Cmd_CloseHisto.on(&CommandButton::Click, [this] { Cmd_CloseHisto_Click(); });
    DBG_HISTO.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { DBG_HISTO_KeyDown(KeyCode, Shift); });
    DBG_HISTO.on(&grid::Grid::Click, [this](int Col, int Row) { DBG_HISTO_Click(Col, Row); });
    CTX_DETAILAFF.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { CTX_DETAILAFF_KeyDown(KeyCode, Shift); });
    Cmd_CloseDetail.on(&CommandButton::Click, [this] { Cmd_CloseDetail_Click(); });
    Cmd_ToolBar_Histo.on(&CommandButton::Click, [this](int Index) { Cmd_ToolBar_Histo_Click(Index); });
    Cmd_SelDate_Select.on(&CommandButton::Click, [this] { Cmd_SelDate_Select_Click(); });
    Cmd_SelDate_Close.on(&CommandButton::Click, [this] { Cmd_SelDate_Close_Click(); });
    BXC_ChoixDate.on(&Control::KeyPress, [this](int& KeyAscii) { BXC_ChoixDate_KeyPress(KeyAscii); });
    CTX_ChoixDate.on(&Control::GotFocus, [this] { CTX_ChoixDate_GotFocus(); });
    CTX_ChoixDate.on(&Control::KeyPress, [this](int& KeyAscii) { CTX_ChoixDate_KeyPress(KeyAscii); });
    CTX_ChoixDate.on(&Control::LostFocus, [this] { CTX_ChoixDate_LostFocus(); });
}

void FFICVEH::Colonnes_Historique()
{
    Colonnes(DBG_HISTO, {
        {QStringLiteral("Date"), QStringLiteral("DateVisite"), grid::CellTypeDate, 10},
        {QStringLiteral("Affaire"), QStringLiteral("TAFF_Numaff"), grid::CellTypeInteger, 8},
        {QStringLiteral("Client"), QStringLiteral("TAFF_CodCli"), grid::CellTypeEdit, 10},
        {QStringLiteral(" "), QStringLiteral("TAFF_LibOpe"), grid::CellTypeEdit, 46},
        {QStringLiteral("Détail"), QString(), grid::CellTypeEdit, 7},
    });
    DBG_HISTO->setRow(-1);
    DBG_HISTO->setCol(-1);
    DBG_HISTO->setLock(true);
    DBG_HISTO->setOperationMode(grid::OperationModeRead);
}

// ---------------------------------------------------------------------------
// The history
// ---------------------------------------------------------------------------

void FFICVEH::CMD_HistoVis_Click()
{
    const QString Immat = CTX_IMMAT->Text();
    if (Immat.isEmpty())
        return;
    DBG_HISTO->setMaxRows(0);
    // One group of two alternatives, so that a selection joined to it with
    // AND keeps it whole.
    const QString L = rt::SqlText(Immat);
    Cond_Histo = QStringLiteral("((TAFF_DETAIL.TAFF_DETAIL_Ident=%1) OR (TAFF.TAFF_Immatr=%1))").arg(L);
    DBD_HISTO->setRecordSource(QStringLiteral("SELECT ") + Date_Visite
                               + QStringLiteral(" AS DateVisite, TAFF.TAFF_Numaff, TAFF.TAFF_CodCli, TAFF.TAFF_CM, TAFF.TAFF_LibOpe, TAFF.TAFF_DetailOpe"
                                                " FROM TAFF LEFT JOIN TAFF_DETAIL ON TAFF.TAFF_Numaff = TAFF_DETAIL.TAFF_DETAIL_Numaff WHERE ")
                               + Cond_Histo + QStringLiteral(" ORDER BY ") + Date_Selection + QStringLiteral(" DESC;"));
    Fixe_Where_Initial_Liste(DBG_HISTO, Cond_Histo);
    // The job tables missing or unreadable: the engine's error is told and
    // the history stays empty (no rows of the vehicle shown before).
    ErrorHandler Lecture = ErrorHandler::named(QStringLiteral("CMD_HistoVis"), vbExclamation);
    Lecture.resetsPointer();
    Screen.setMousePointer(vbHourglass);
    if (!Lecture([&] { DBD_HISTO->Refresh(); })) {
        DBD_HISTO->setRecordset(nullptr);
        DBG_HISTO->setMaxRows(0);
    }
    Screen.setMousePointer(vbDefault);
    FRM_HISTO->setVisible(true);
    FRM_HISTO->ZOrder(0);
    DBG_HISTO->SetFocus();
}

void FFICVEH::Cmd_CloseHisto_Click() { FRM_HISTO->setVisible(false); }

void FFICVEH::DBG_HISTO_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == vbKeyEscape)
        FRM_HISTO->setVisible(false);
}

void FFICVEH::DBG_HISTO_Click(int Col, int Row)
{
    Q_UNUSED(Row);
    if (Col != Col_Detail) {
        Marque_Colonne(DBG_HISTO);
        return;
    }
    FRM_DETAIL->ZOrder(0);
    FRM_DETAIL->setVisible(true);
    CTX_DETAILAFF->SetFocus();
}

void FFICVEH::CTX_DETAILAFF_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == vbKeyEscape)
        FRM_DETAIL->setVisible(false);
}

void FFICVEH::Cmd_CloseDetail_Click() { FRM_DETAIL->setVisible(false); }

void FFICVEH::Cmd_ToolBar_Histo_Click(int Index)
{
    if (Index == 3) {
        // Centred, bold, 14 points: the registration and the make, then two
        // line breaks; the grid's own print settings.
        DBG_HISTO->setPrintHeader(QStringLiteral("/c/fb1/fz\"14\"Immatriculation : ") + CTX_IMMAT->Text()
                                  + QStringLiteral("          Marque : ") + CTX_MARQUE->Text() + QStringLiteral(" /n/n"));
        DBG_HISTO->PrintSheet();
        return;
    }
    if (Index == 0 && DBG_HISTO->ActiveCol() == 1) {
        BXC_ChoixDate->setText(QString());
        CTX_ChoixDate->setText(QString());
        FRM_SelDate->setVisible(true);
        FRM_SelDate->ZOrder(0);
        return;
    }
    Outils_Liste(Index, DBG_HISTO, DBD_HISTO);
}

// ---------------------------------------------------------------------------
// The date selection
// ---------------------------------------------------------------------------

void FFICVEH::Cmd_SelDate_Select_Click()
{
    // A failing step is told and the selection goes on with the next one;
    // only a value that is no date stops it, the frame left open.
    ErrorHandler Etape(QStringLiteral("SELECTION (ERREUR {number}): {text}"));
    Etape.resetsPointer();

    // 1. The current statement split into the list context.
    Etape([&] { Decoupe_SQL(DBD_HISTO->RecordSource(), Sql_Base, Sql_Where, Sql_OrderBy); });
    Champ_Liste = Date_Selection;
    Screen.setMousePointer(vbHourglass);

    // 2. The operator: the item chosen, or the item whose text was typed;
    // none gives "=". As the selection dialog numbers its operators.
    int Position = 1;
    Etape([&] {
        int Item = BXC_ChoixDate->ListIndex();
        for (int i = 0; Item < 0 && i < BXC_ChoixDate->ListCount(); ++i) {
            if (BXC_ChoixDate->List(i) == BXC_ChoixDate->Text())
                Item = i;
        }
        Position = Item == Superieure_A ? 3 : Item == Inferieure_A ? 4 : 1;
    });

    // 3. An empty date: back to the history's base condition.
    // 4. Otherwise the condition is narrowed (two selections give a range).
    const QString Valeur = CTX_ChoixDate->Text();
    if (Valeur.isEmpty()) {
        Sql_Where = Cond_Histo;
    } else {
        Condition_Selection c;
        Etape([&] { c = Construit_Condition(Date_Selection, 0, Position, Valeur); });
        if (c.issue == Condition_Selection::Valeur_Refusee) {
            Screen.setMousePointer(vbDefault);
            MsgBox(QStringLiteral("SELECTION ERR. ") + QString::number(rt::ErrTypeMismatch) + TRAD(QStringLiteral(" Saisie d'une date attendue ")),
                   vbOKOnly);
            return;
        }
        Etape([&] {
            const QString Avant = rt::Trim(Sql_Where).isEmpty() ? QString() : rt::Trim(Sql_Where) + QStringLiteral(" and ");
            Sql_Where = rt::Trim(Avant) + QLatin1Char(' ') + rt::Trim(c.Texte) + QLatin1Char(' ');
        });
    }

    // 5. The new statement.
    QString Sql = Sql_Base;
    if (!rt::Trim(Sql_Where).isEmpty())
        Sql += QStringLiteral(" Where ") + rt::Trim(Sql_Where) + QLatin1Char(' ');
    if (!rt::Trim(Sql_OrderBy).isEmpty())
        Sql += QStringLiteral(" Order by ") + rt::Trim(Sql_OrderBy);
    Sql += QLatin1Char(';');

    // 6. The grid drawn once, with the new rows.
    DBG_HISTO->setRedraw(false);
    Etape([&] { DBD_HISTO->setRecordSource(Sql); });
    Etape([&] {
        if (DBG_HISTO->VirtualMode())
            DBG_HISTO->setVirtualMaxRows(-1);
        else
            DBG_HISTO->setMaxRows(0);
    });
    Etape([&] { DBD_HISTO->Refresh(); });
    Etape([&] { DBG_HISTO->SetFocus(); });

    // 7. The first row active, or "Sélection vide.".
    bool Lignes = false;
    Etape([&] {
        const dao::RecordsetPtr rs = DBD_HISTO->Recordset();
        Lignes = rs && !(rs->Eof() && rs->Bof());
    });
    if (Lignes) {
        Etape([&] {
            DBG_HISTO->setRow(1);
            DBG_HISTO->setCol(1);
            DBG_HISTO->setAction(grid::ActionActiveCell);
        });
    } else {
        Screen.setMousePointer(vbDefault);
        MsgBox(TRAD(QStringLiteral("Sélection vide.")), vbOKOnly);
    }
    DBG_HISTO->setRedraw(true);

    // 8.
    FRM_SelDate->setVisible(false);
    Screen.setMousePointer(vbDefault);
}

void FFICVEH::Cmd_SelDate_Close_Click() { FRM_SelDate->setVisible(false); }

void FFICVEH::BXC_ChoixDate_KeyPress(int& KeyAscii)
{
    // Enter moves on; the key itself is not cancelled.
    if (KeyAscii == vbKeyReturn)
        SendKeys(QStringLiteral("{TAB}"));
}

void FFICVEH::CTX_ChoixDate_GotFocus() { Selection_Texte(); }

void FFICVEH::CTX_ChoixDate_KeyPress(int& KeyAscii) { BXC_ChoixDate_KeyPress(KeyAscii); }

void FFICVEH::CTX_ChoixDate_LostFocus()
{
    // A date is written back in the short date form; "NULL" and "VIDE"
    // stand for an empty date.
    const QString Texte = CTX_ChoixDate->Text();
    if (Texte.isEmpty() || Mot_Date_Vide(Texte))
        return;
    const rt::Variant v(Texte);
    if (rt::IsDate(v)) {
        CTX_ChoixDate->setText(rt::Format(rt::CDate(v), QStringLiteral("Short Date")));
        return;
    }
    MsgBox(TRAD(QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).")), vbOKOnly);
    CTX_ChoixDate->SetFocus();
}
