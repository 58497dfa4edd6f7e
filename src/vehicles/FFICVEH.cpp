// The vehicle window: its control table, loading and first activation,
// layout, the tab switch, the list tab and closing.
#include "vehicles/FFICVEH.h"
#include "vehicles/FFICVEH_p.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"
#include "frame/Outils_Liste.h"
#include "frame/TRAD.h"
#include "frame/Ajuste_Ecran.h"

#include "platform/runtime/strings.h"

#include <algorithm>

using namespace forms;
using namespace fficveh;

namespace {

// A button's tooltip with the help text that its balloon showed, on a second
// line (one line when both say the same).
QString Bulle(const QString& tooltip, const QString& balloon = QString())
{
    // A balloon text that is empty or the same as the tooltip adds nothing, so the tooltip stands
    // alone: Bulle("Saisir une nouvelle fiche", "Saisir une nouvelle fiche") gives one line, while
    // Bulle("Images", "Images liées au véhicule") gives "Images", a line break, then the balloon
    // text.
    if (balloon.isEmpty() || balloon == tooltip)
        return tooltip;
    return tooltip + QLatin1Char('\n') + balloon;
}

// Builds the DataField setting that binds a box to a column of the record source; the field name
// is read as Latin-1, so it must be plain ASCII.
Setting Lie_A(const char* field)
{
    return {QStringLiteral("DataField"), rt::Variant(QString::fromLatin1(field))};
}

// Shared settings reused by many rows of the table: every bound box of the vehicle pairs
// Source_TVEH with its own DataField, and Cache hides a control until code shows it.
const Setting Source_TVEH {QStringLiteral("DataSource"), rt::Variant("DBD_TVEH")};
const Setting Cache {QStringLiteral("Visible"), rt::Variant(false)};

// Builds the whole control table in order, from literal rows and computed loops. In the rows
// listed here, a container row comes before the rows placed in it (Picture1 before user fields 3
// to 22, Frm_TypTrav before DBG_TypTrav, Pic_Boutons_ToolBar before Cmd_ToolBar).
std::vector<ControlDef> Controles()
{
    // Tab 1 (detail) as stored: the first activation shows the list.
    // Geometry in twips; positions in the tab control include its tab row.
    std::vector<ControlDef> c = {
    //  kind           name                   idx container         caption                     left   top    width  height tab settings
        {"TabControl", "SST_ONGLET",          -1, "",               "",                          60,    60,   11980, 7645,  -1,
            {{"Tabs", 2}, {"TabHeight", 375}, {"TabCaption(0)", " Liste des véhicules(F8)"},
             {"TabCaption(1)", " Détail véhicule"}, {"Tab", 1}}},

        // Tab 0: the list and its toolbar, in the tab row beside the tabs.
        {"Grid",       "DBG_Liste",           -1, "SST_ONGLET:0",   "",                          100,   475,  11780, 6970,  0,
            {{"DataSource", "DBD_TVEH"}, {"ToolTipText", "Véhicules"}}},
        {"PictureBox", "Pic_Boutons_ToolBar", -1, "SST_ONGLET:0",   "",                          4560,  8,    1860,  360,   -1,
            {{"BorderStyle", 0}}},

        // Tab 1: identity of the vehicle.
        {"Label",      "CTL_IMMAT",           -1, "SST_ONGLET:1",   "Immat. ",                   120,   585,  1500,  255,   -1},
        {"TextBox",    "CTX_IMMAT",           -1, "SST_ONGLET:1",   "",                          1680,  540,  2400,  315,   1, {Source_TVEH, Lie_A("TVEH_IMMAT")}},
        {"Label",      "CTL_MARQUE",          -1, "SST_ONGLET:1",   "Marque ",                   120,   945,  1500,  255,   -1},
        {"TextBox",    "CTX_MARQUE",          -1, "SST_ONGLET:1",   "",                          1680,  900,  2400,  315,   2, {Source_TVEH, Lie_A("TVEH_MARQUE")}},
        {"Label",      "CTL_ComplIdent",      -1, "SST_ONGLET:1",   "Compl. Ident.",             120,   1305, 1500,  255,   -1},
        {"TextBox",    "CTX_ComplIdent",      -1, "SST_ONGLET:1",   "",                          1680,  1260, 4080,  315,   3, {Source_TVEH, Lie_A("TVEH_ComplIdent")}},
        {"Label",      "CTL_CLIENT",          -1, "SST_ONGLET:1",   "Client (utilisateur)",      120,   1665, 1500,  255,   -1},
        {"TextBox",    "CTX_CODCLI",          -1, "SST_ONGLET:1",   "",                          1680,  1620, 1560,  315,   4, {Source_TVEH, Lie_A("TVEH_CODCLI")}},
        {"TextBox",    "CTX_RSCLI",           -1, "SST_ONGLET:1",   "",                          1680,  1980, 4080,  315,   -1,
            {{"Locked", true}, {"TabStop", false}, {"BackColor", int32_t(0x8000000F)}}},
    };

    // User fields 1 and 2 below the client name, labels right-aligned.
    for (int i = 1; i <= 2; ++i) {
        // Fields 1 and 2 continue the identity column under the client name at 360-twip steps:
        // field 1 at 2340, field 2 at 2700. Each label sits 45 twips below its box's top, as the
        // identity labels do (585 against 540), and the boxes take tab indexes 26 and 27.
        const int top = 2340 + (i - 1) * 360;
        c.push_back({"Label", "CTL_USER", i, "SST_ONGLET:1", "", 120, top + 45, 1500, 255, -1, {{"Alignment", vbRightJustify}, Cache}});
        c.push_back({"TextBox", "CTX_USER", i, "SST_ONGLET:1", "", 1680, top, 2400, 315, 25 + i,
                     {Source_TVEH, {"DataField", QStringLiteral("TVEH_USER%1").arg(i)}, Cache}});
    }

    // The rows between the two user-field loops, appended so that Picture1 exists before fields 3
    // to 22 are placed in it.
    const std::vector<ControlDef> suite = {
        // The periodic works and, over them, the types-of-works picker.
        {"Grid",       "DBG_DETAIL",          -1, "SST_ONGLET:1",   "",                          120,   3120, 5640,  2280,  5,
            {{"DataSource", "DBD_DETAIL"}}},
        {"Frame",      "Frm_TypTrav",         -1, "SST_ONGLET:1",   "Types de travaux",          600,   2760, 4560,  3060,  -1, {Cache}},
        {"Grid",       "DBG_TypTrav",         -1, "Frm_TypTrav",    "",                          60,    240,  4440,  2160,  -1,
            {{"DataSource", "DBD_TTYP"}}},
        {"PictureBox", "Frm_boutons_TypTrav", -1, "Frm_TypTrav",    "",                          60,    2460, 4440,  540,   -1,
            {{"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Fermer_TypTrav",  -1, "Frm_boutons_TypTrav", "&Fermer",              1680,  60,   1080,  420,   -1,
            {{"ToolTipText", "Fermer la fenêtre"}}},

        // Notes.
        {"Label",      "Label1",              -1, "SST_ONGLET:1",   "Notes",                     120,   5535, 660,   255,   -1},
        {"TextBox",    "CTX_Note1",           -1, "SST_ONGLET:1",   "",                          840,   5490, 4920,  315,   29,
            {Source_TVEH, Lie_A("TVEH_Note1"), {"MaxLength", 100}}},
        {"TextBox",    "CTX_Note2",           -1, "SST_ONGLET:1",   "",                          840,   5850, 4920,  315,   30,
            {Source_TVEH, Lie_A("TVEH_Note2"), {"MaxLength", 100}}},

        // Documents, and the panel of the user fields 3 to 22.
        {"CommandButton","Cmd_Images",        -1, "SST_ONGLET:1",   "&Images",                   9400,  540,  1080,  420,   25,
            {{"ToolTipText", Bulle("Images", "Images liées au véhicule")}}},
        {"PictureBox", "Picture1",            -1, "SST_ONGLET:1",   "",                          5880,  1260, 4680,  4740,  -1,
            {{"BorderStyle", 0}}},
    };
    // Appending keeps the order of the table: identity, fields 1 and 2, then works, notes and
    // documents.
    c.insert(c.end(), suite.begin(), suite.end());

    // User fields 3 to 22: one per line, 360 twips apart, label then box.
    for (int i = 3; i <= 22; ++i) {
        // Field 3 starts at top 60 inside Picture1 and each next field is 360 twips lower, so
        // field 22 starts at 60 + 19 × 360 = 6900. The tab index 3 + i gives field 3 the index 6,
        // right after the works grid's 5.
        const int top = 60 + (i - 3) * 360;
        c.push_back({"Label", "CTL_USER", i, "Picture1", "", 60, top + 45, 1860, 255, -1, {Cache}});
        c.push_back({"TextBox", "CTX_USER", i, "Picture1", "", 1980, top, 2640, 315, 3 + i,
                     {Source_TVEH, {"DataField", QStringLiteral("TVEH_USER%1").arg(i)}, Cache}});
    }

    // The history frames, the button bar and the data controls, followed by the history's own
    // rows, which go into these frames.
    const std::vector<ControlDef> fin = {
        // Visit history (its frames are filled by the history's handlers).
        {"Frame",      "FRM_HISTO",           -1, "SST_ONGLET:1",   "Historique des visites",    100,   420,  10440, 5760,  -1, {Cache}},
        {"Frame",      "FRM_SelDate",         -1, "FRM_HISTO",      "Sélection sur [Date]",      2400,  1200, 4800,  1500,  -1, {Cache}},
        {"Frame",      "FRM_DETAIL",          -1, "SST_ONGLET:1",   "",                          100,   2400, 10440, 3000,  -1, {Cache}},

        // The button bar.
        {"PictureBox", "Frm_Boutons_Barre",   -1, "",               "",                          0,     0,    12180, 795,   -1,
            {{"Align", vbAlignBottom}, {"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"PictureBox", "Pic_Boutons_1",       -1, "Frm_Boutons_Barre", "",                       60,    60,   3120,  675,   -1,
            {{"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_ADD",             -1, "Pic_Boutons_1",  "&Créer",                    60,    60,   960,   555,   -1,
            {{"ToolTipText", Bulle("Saisir une nouvelle fiche", "Saisir une nouvelle fiche")}}},
        {"ImageButton","Cmd_Delete",          -1, "Pic_Boutons_1",  "&Suppr.",                   1080,  60,   960,   555,   -1,
            {{"ToolTipText", Bulle("Supprimer l'affaire", "Supprimer la fiche")}}},
        {"ImageButton","CMD_REFRESH",         -1, "Pic_Boutons_1",  "Ac&tu.",                    2100,  60,   960,   555,   -1,
            {{"ToolTipText", Bulle("Actualiser", "Actualiser l'affichage")}}},
        {"PictureBox", "Pic_boutons_2",       -1, "Frm_Boutons_Barre", "",                       3240,  60,   2100,  675,   -1,
            {{"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Update",          -1, "Pic_boutons_2",  "&Enreg.",                   60,    60,   960,   555,   -1,
            {{"ToolTipText", Bulle("Enregistrer", "Enregistrer la saisie (F10)")}}},
        {"ImageButton","Cmd_Annul",           -1, "Pic_boutons_2",  "A&nnul",                    1080,  60,   960,   555,   -1,
            {{"ToolTipText", Bulle("Annuler", "Annuler les modifications")}}},
        {"PictureBox", "Pic_Boutons_3",       -1, "Frm_Boutons_Barre", "",                       5400,  60,   4080,  675,   -1,
            {{"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Imprimer",        0,  "Pic_Boutons_3",  "&Aperçu",                   60,    60,   960,   555,   -1,
            {{"ToolTipText", "Aperçu"}}},
        {"ImageButton","Cmd_Imprimer",        1,  "Pic_Boutons_3",  "&Impr",                     1060,  60,   960,   555,   -1,
            {{"ToolTipText", "Impression par défaut"}}},
        {"ImageButton","Cmd_Imprimer",        2,  "Pic_Boutons_3",  "I&mpr/chx",                 2060,  60,   960,   555,   -1,
            {{"ToolTipText", "Impression avec choix"}}},
        {"ImageButton","CMD_HistoVis",        -1, "Pic_Boutons_3",  "&Visites",                  3060,  60,   960,   555,   -1,
            {{"ToolTipText", "Historique des visites"}}},
        {"PictureBox", "Pic_boutons_Quitter", -1, "Frm_Boutons_Barre", "",                       9540,  60,   1080,  675,   -1,
            {{"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Quitter",         -1, "Pic_boutons_Quitter", "&Quit",                60,    60,   960,   555,   -1},

        // Data controls.
        {"Data",       "DBD_TVEH",            -1, "",               "",                          0,     0,    1200,  300,   -1,
            {{"RecordSource", "select * from TVEH"}, Cache}},
        // The detail tab selects the works of the vehicle it shows; until
        // then, none (not every work of the file, read at each opening for
        // nothing).
        {"Data",       "DBD_DETAIL",          -1, "",               "",                          0,     0,    1200,  300,   -1,
            {{"RecordSource", Sql_Travaux(QString())}, Cache}},
        // The types of works in the order of their codes, so that the
        // picker shows the codes nearest to one that does not exist.
        {"Data",       "DBD_TTYP",            -1, "",               "",                          0,     0,    1200,  300,   -1,
            {{"RecordSource", "select * from TTYP order by TTYP_CODE"}, Cache}},
        {"Data",       "DBD_HISTO",           -1, "",               "",                          0,     0,    1200,  300,   -1, {Cache}},
    };
    c.insert(c.end(), fin.begin(), fin.end());
    // The history's controls come from its own builder and are appended after FRM_HISTO and
    // FRM_SelDate, which they may use as containers.
    const std::vector<ControlDef> historique = Controles_Historique();
    c.insert(c.end(), historique.begin(), historique.end());

    // The list toolbar: five picture buttons, no texts.
    for (int i = 0; i <= 4; ++i)
        c.push_back({"ImageButton", "Cmd_ToolBar", i, "Pic_Boutons_ToolBar", "", 15 + i * 369, 15, 330, 330, -1,
                     {{"Picture", Image_Outil_Liste(i)}, {"TabStop", false}}});
    // Cmd_ToolBar buttons sit 369 twips apart from left 15: button 4 starts at 15 + 4 × 369 = 1491
    // and ends at 1821, inside the 1860-twip toolbar.
    return c;
}

// Built once, when the namespace's statics are initialized, so Controles() and the helpers it
// calls run before any window is created; each FFICVEH is built from this same definition.
const FormDef Design = {
    QStringLiteral("FFICVEH"),
    QStringLiteral("Fiches Véhicules"),
    60, 450, 12180, 9015,
    {{QStringLiteral("MDIChild"), rt::Variant(true)}, {QStringLiteral("KeyPreview"), rt::Variant(true)}},
    Controles(),
};

} // namespace

namespace fficveh {

// The columns of a grid as designed, with row headers as wide as they show.
void Colonnes(grid::Grid* g, const std::vector<Colonne_Liste>& colonnes)
{
    // Column 0 is the row-header column; its width is set before Colonnes_Liste lays out the data
    // columns from column 1 on.
    g->setCol(0);
    g->setColWidth(2.5);
    Colonnes_Liste(g, colonnes);
}

QString Sql_Travaux(const QString& Immat)
{
    // The registration passes through rt::SqlText before it is appended, so the condition compares
    // TVEH_DETAIL_Immat with the text of Immat.
    return QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ") + rt::SqlText(Immat);
}

QString Sql_Aucun_Travail()
{
    // A condition that never holds returns no line but keeps the table's columns, so the works
    // grid stays bound to the same fields while it shows nothing.
    return QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE False");
}

dao::RecordsetPtr Ouvre_Table(const QString& Table)
{
    // Read-only, table-type recordset. The PrimaryKey index is what lets Nom_Client use Seek with
    // "=" on the client code.
    dao::RecordsetPtr rs = Base_Principale->OpenRecordset(Table, dao::dbOpenTable, dao::dbReadOnly);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    // DAO's Idle with dbFreeLocks releases the read locks held after the open, so other users of
    // the base are not blocked.
    dao::DBEngine().Idle(dao::dbFreeLocks);
    return rs;
}

} // namespace fficveh

FFICVEH::FFICVEH()
    : Form(Design)
{
    // Only the list's and the tab control's handlers are connected here; the Connecte_ calls below
    // connect those of the other themes.
    SST_ONGLET.on(&TabControl::Click, [this](int PreviousTab) { SST_ONGLET_Click(PreviousTab); });
    DBG_Liste.on(&grid::Grid::Click, [this](int Col, int Row) { DBG_Liste_Click(Col, Row); });
    DBG_Liste.on(&grid::Grid::DblClick, [this](int Col, int Row) { DBG_Liste_DblClick(Col, Row); });
    DBG_Liste.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { DBG_Liste_KeyDown(KeyCode, Shift); });
    DBG_Liste.on(&grid::Grid::RightClick, [this](int ClickType, int Col, int Row, int MouseX, int MouseY) {
        DBG_Liste_RightClick(ClickType, Col, Row, MouseX, MouseY);
    });
    Cmd_ToolBar.on(&CommandButton::Click, [this](int Index) { Cmd_ToolBar_Click(Index); });
    Connecte_Saisie();
    Connecte_Travaux();
    Connecte_Historique();
    Connecte_Impression();
}

// ---------------------------------------------------------------------------
// Loading, activation, layout
// ---------------------------------------------------------------------------

void FFICVEH::Colonnes_Grilles()
{
    // The list: every cell locked.
    std::vector<Colonne_Liste> Liste = {
        {QStringLiteral("Immatriculation"), QStringLiteral("TVEH_IMMAT"), grid::CellTypeEdit, 12},
        {QStringLiteral("Marque"), QStringLiteral("TVEH_MARQUE"), grid::CellTypeEdit, 12},
        {QStringLiteral("Client"), QStringLiteral("TVEH_CODCLI"), grid::CellTypeEdit, 10},
        {QStringLiteral("Compl. Ident."), QStringLiteral("TVEH_ComplIdent"), grid::CellTypeEdit, 20},
    };
    // The 15 list columns of the user fields follow the four fixed ones, so field i is list column
    // 4 + i (5 to 19). Their captions stay empty here; field 1 is a date, field 2 a number and the
    // others text.
    for (int i = 1; i <= 15; ++i) {
        const int Type = i == 1 ? grid::CellTypeDate : i == 2 ? grid::CellTypeNumber : grid::CellTypeEdit;
        Liste.push_back({QString(), QStringLiteral("TVEH_USER%1").arg(i), Type, 15});
    }
    Colonnes(DBG_Liste, Liste);
    // With row and column both at -1, the lock and read mode that follow apply to every cell of
    // the list.
    DBG_Liste->setRow(-1);
    DBG_Liste->setCol(-1);
    DBG_Liste->setLock(true);
    DBG_Liste->setOperationMode(grid::OperationModeRead);

    // The works: stored with one empty line.
    grid::Grid* g = DBG_DETAIL;
    Colonnes(g, {
        {QStringLiteral("Type de travaux"), QStringLiteral("TVEH_DETAIL_TypTrav"), grid::CellTypeEdit, 11},
        {QStringLiteral("Périodicité"), QStringLiteral("TVEH_DETAIL_Period"), grid::CellTypeInteger, 9},
        {QStringLiteral("Dernière visite"), QStringLiteral("TVEH_DETAIL_DatVis"), grid::CellTypeDate, 11},
        {QStringLiteral("Immat"), QStringLiteral("TVEH_DETAIL_Immat"), grid::CellTypeEdit, 0},
        {QStringLiteral("Prochaine visite"), QString(), grid::CellTypeDate, 11},
    });
    // Row -1 makes each setting below apply to the whole column chosen with setCol.
    g->setRow(-1);
    g->setCol(1);
    // Column 1, the type of works, takes at most 3 characters.
    g->setTypeMaxEditLen(3);
    g->setCol(2);
    // Column 2, the periodicity, accepts integers from 0 to 200.
    g->setTypeIntegerMin(0);
    g->setTypeIntegerMax(200);
    // Columns 3 and 5, the last and the next visit, accept dates from 1990 to 2100.
    for (int c : {3, 5}) {
        g->setCol(c);
        g->setTypeDateMin(QStringLiteral("01/01/1990"));
        g->setTypeDateMax(QStringLiteral("31/12/2100"));
    }
    // Column 4 holds the registration; it is given width 0 in the column list and takes at most 15
    // characters.
    g->setCol(4);
    g->setTypeMaxEditLen(15);
    // Column 5 has no data field and is locked, so the user cannot type a next-visit date; Enter
    // then moves on to the next cell.
    g->setCol(5);
    g->setLock(true);
    g->setEditEnterAction(grid::EditEnterActionNext);
    // One empty line, as the grid is designed; Charge_Travaux sets the row count to 0 before each
    // read.
    g->setMaxRows(1);

    // The types of works.
    Colonnes(DBG_TypTrav, {
        {QStringLiteral("Code"), QStringLiteral("TTYP_CODE"), grid::CellTypeEdit, 6},
        {QStringLiteral("Libellé"), QStringLiteral("TTYP_LIBELLE"), grid::CellTypeEdit, 26},
    });
    DBG_TypTrav->setRow(-1);
    DBG_TypTrav->setCol(-1);
    DBG_TypTrav->setLock(true);
    // The picker is locked like the list, but in row mode so that a whole line is chosen.
    DBG_TypTrav->setOperationMode(grid::OperationModeRow);

    Colonnes_Historique();
}

void FFICVEH::Form_Load()
{
    // While the flag is set, Form_Resize does nothing; the layout is done here by the direct call
    // to Redimensionne_Fiche.
    Premiere_Activation = true;
    // The columns are set at their designed widths before Ajuste_Ecran fits the window to the
    // screen.
    Colonnes_Grilles();
    Ajuste_Ecran(*this, -1);
    MDIMENU_VEH& Principale = instance<MDIMENU_VEH>();
    // The window's height is derived from the main window's height and its status bar's height.
    setHeight(Hauteur_Fille(Principale.Height(), Principale.PIC_STATUS->Height()));
    Redimensionne_Fiche();
    Init_Base_Form(*this, Base_Principale->Name());
    // Both tables stay open for the window's life: TCLI for client names and TVEH for field sizes
    // at the first activation.
    Rs_TCLI = Ouvre_Table(QStringLiteral("TCLI"));
    Rs_TVEH = Ouvre_Table(QStringLiteral("TVEH"));
    Init_Champs_User();
    // The data path follows the caption after 20 spaces.
    setCaption(Caption() + rt::Space(20) + Chemin_Donnees);
}

void FFICVEH::Form_Activate()
{
    // Runs only once; later activations keep the tab and the focus the user left.
    if (!Premiere_Activation)
        return;
    // The stored tab is 1, so this switch fires SST_ONGLET_Click with tab 0, which hides the
    // detail buttons and the history.
    SST_ONGLET->setTab(0);
    DBG_Liste->SetFocus();
    FRM_HISTO->setLeft(100);
    FRM_DETAIL->setLeft(100);
    DBG_Liste->setWidth(SST_ONGLET->Width() - 200);

    // Each bound box takes at most the size of its field.
    auto Taille = [&](TextBox* Boite, const QString& Champ) {
        // MaxLength comes from the field's size in TVEH, so for the notes it replaces the 100
        // given in the control table.
        Boite->setMaxLength(Rs_TVEH->Fields(Champ).Size());
    };
    Taille(CTX_IMMAT, QStringLiteral("TVEH_IMMAT"));
    Taille(CTX_MARQUE, QStringLiteral("TVEH_MARQUE"));
    Taille(CTX_ComplIdent, QStringLiteral("TVEH_COMPLIDENT"));
    Taille(CTX_CODCLI, QStringLiteral("TVEH_CODCLI"));
    Taille(CTX_Note1, QStringLiteral("TVEH_NOTE1"));
    Taille(CTX_Note2, QStringLiteral("TVEH_NOTE2"));
    // The 22 user boxes are sized from TVEH_USER1 to TVEH_USER22.
    for (int i = 1; i <= 22; ++i)
        Taille(CTX_USER(i), QStringLiteral("TVEH_USER%1").arg(i));
    Premiere_Activation = false;
}

void FFICVEH::Form_Resize()
{
    // Before the first activation the layout comes from Form_Load; resizing a minimized window is
    // skipped too.
    if (Premiere_Activation)
        return;
    if (WindowState() == vbNormal || WindowState() == vbMaximized)
        Redimensionne_Fiche();
}

void FFICVEH::Redimensionne_Fiche()
{
    // A minimized window's sizes are not used for the layout.
    if (WindowState() == vbMinimized)
        return;
    // A window made smaller than its bar and tabs gets empty places, not
    // sizes the controls refuse.
    auto Taille = [](int twips) { return std::max(0, twips); };
    // With the designed window of 12180 × 9015, the tab control gets 12180 − 200 = 11980 wide and
    // 9015 − 795 − 375 − 200 = 7645 high, the sizes of the control table; the list then gets 7645
    // − 375 − 200 = 7070 high and 11780 wide.
    SST_ONGLET->setWidth(Taille(Width() - 200));
    SST_ONGLET->setHeight(Taille(Height() - Frm_Boutons_Barre->Height() - SST_ONGLET->TabHeight() - 200));
    DBG_Liste->setHeight(Taille(SST_ONGLET->Height() - SST_ONGLET->TabHeight() - 200));
    DBG_Liste->setWidth(Taille(SST_ONGLET->Width() - 200));
}

// ---------------------------------------------------------------------------
// Tab switch
// ---------------------------------------------------------------------------

void FFICVEH::SST_ONGLET_Click(int PreviousTab)
{
    // Tab() already holds the new tab when the click arrives; PreviousTab is the tab left.
    if (SST_ONGLET->Tab() == 0) {
        // A switch to the list is refused while an entry is pending.
        if (Saisie_En_Cours(*this)) {
            // Back to the detail tab, whose entry stays as it is.
            Retour_Refuse = true;
            // The guard clears Retour_Refuse on every way out of this block, after the nested
            // click fired by setTab(PreviousTab) has seen it set and skipped Charge_Detail, so the
            // boxes keep what the user typed.
            struct Fin {
                bool& b;
                ~Fin() { b = false; }
            } fin {Retour_Refuse};
            SST_ONGLET->setTab(PreviousTab);
            MsgBox(TRAD("Enregistrez ou annulez d'abord votre saisie"), vbOKOnly);
            return;
        }
        // On the list, the save and print bars and the history are hidden; only the first button
        // bar stays.
        DBG_Liste->SetFocus();
        Pic_boutons_2->setVisible(false);
        Pic_Boutons_3->setVisible(false);
        FRM_HISTO->setVisible(false);
        return;
    }
    // A switch back to the detail made by a refusal reloads nothing.
    if (Retour_Refuse)
        return;
    Charge_Detail();
}

void FFICVEH::Charge_Detail()
{
    // A client code that TCLI does not hold shows an empty name.
    CTX_RSCLI->setText(Nom_Client(CTX_CODCLI->Text()).value_or(QString()));
    Charge_Travaux();
    Pic_boutons_2->setVisible(true);
    Pic_Boutons_3->setVisible(true);
    CTX_IMMAT->SetFocus();
}

void FFICVEH::Charge_Travaux()
{
    // Both history frames are hidden so that no frame belonging to the vehicle shown before stays
    // over the new one.
    FRM_HISTO->setVisible(false);
    FRM_DETAIL->setVisible(false);
    dao::RecordsetPtr rs = DBD_TVEH->Recordset();
    // A record being added has no registration of its own yet in the base, so it reads no works at
    // all.
    const bool Nouveau = rs && rs->EditMode() == dao::dbEditAdd;
    Immat_Travaux = Nouveau ? QString() : CTX_IMMAT->Text();
    // The registration and the bookmark together record which vehicle the grid's lines belong to.
    Signet_Travaux = Signet_Courant();
    // The old lines are dropped before the new record source is read.
    DBG_DETAIL->setMaxRows(0);
    DBD_DETAIL->setRecordSource(Nouveau ? Sql_Aucun_Travail() : Sql_Travaux(Immat_Travaux));
    DBD_DETAIL->Refresh();
    // Lines just read do not count as a change made by the user.
    DBG_DETAIL->setChangeMade(false);
}

QByteArray FFICVEH::Signet_Courant() const
{
    dao::RecordsetPtr rs = DBD_TVEH->Recordset();
    // No bookmark for a record being added, for no record source, or when Eof or Bof shows there
    // is no current record.
    if (!rs || rs->EditMode() == dao::dbEditAdd || rs->Eof() || rs->Bof())
        return QByteArray();
    return rs->Bookmark();
}

std::optional<QString> FFICVEH::Nom_Client(const QString& Code)
{
    // Seek uses the PrimaryKey index set by Ouvre_Table; NoMatch then tells whether the code
    // exists.
    Rs_TCLI->Seek(QStringLiteral("="), rt::Variant(Code));
    dao::DBEngine().Idle(dao::dbFreeLocks);
    if (Rs_TCLI->NoMatch())
        return std::nullopt;
    // A code found gives its name as text, even when that is empty.
    return Rs_TCLI->Fields(QStringLiteral("TCLI_RS")).Value().text();
}

void FFICVEH::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // F8 goes to the list through the tab switch, so a pending entry can still refuse it.
    if (KeyCode == vbKeyF8 && SST_ONGLET->Tab() != 0)
        SST_ONGLET->setTab(0);
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

void FFICVEH::DBG_Liste_Click(int Col, int Row)
{
    Q_UNUSED(Col);
    Q_UNUSED(Row);
    // Marque_Colonne receives the list grid itself; the clicked cell is not passed.
    Marque_Colonne(DBG_Liste);
}

void FFICVEH::DBG_Liste_DblClick(int Col, int Row)
{
    Q_UNUSED(Col);
    Q_UNUSED(Row);
    // The tab switch loads the detail through SST_ONGLET_Click, like a click on the tab.
    SST_ONGLET->setTab(1);
}

void FFICVEH::DBG_Liste_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Enter on the list opens the detail of the current vehicle, as a double click does.
    if (KeyCode == vbKeyReturn)
        SST_ONGLET->setTab(1);
}

void FFICVEH::DBG_Liste_RightClick(int ClickType, int Col, int Row, int MouseX, int MouseY)
{
    // The list's grid and data control are passed to the shared right-click handler.
    Clic_Droit_Grille(*this, DBG_Liste, DBD_TVEH, ClickType, Col, Row, MouseX, MouseY);
}

void FFICVEH::Cmd_ToolBar_Click(int Index)
{
    dao::RecordsetPtr rs = DBD_TVEH->Recordset();
    // Tool 3 needs records: an empty list only gets the focus back.
    if (Index == 3) {
        if (!rs || (rs->Eof() && rs->Bof())) {
            DBG_Liste->SetFocus();
            return;
        }
        // In DAO, moving to the last record makes the recordset's count complete before the tool
        // runs; moving back to the first keeps the start position.
        rs->MoveLast();
        rs->MoveFirst();
    }
    Outils_Liste(Index, DBG_Liste, DBD_TVEH);
    if (Index == 3) {
        // After tool 3 the list is put back on its first record.
        rs->MoveFirst();
        DBG_Liste->SetFocus();
    }
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

void FFICVEH::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    // Closed by the user or with the main window: nothing pending is lost in
    // silence.
    if (UnloadMode == vbFormCode)
        return;
    // Cancel stays as it came unless the user keeps a pending entry.
    if (!Saisie_Reglee())
        Cancel = 1;
}

void FFICVEH::Form_Unload(int& Cancel)
{
    Q_UNUSED(Cancel);
    // Hides panel 2 of the main window's status bar.
    instance<MDIMENU_VEH>().PIC_STATUS->Panels()(2).setVisible(false);
}
