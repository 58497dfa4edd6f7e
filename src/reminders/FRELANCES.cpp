// The reminders window: its control table, loading and first activation,
// the reference date, the due list, the toolbar and closing.
#include "reminders/FRELANCES.h"

#include "frame/APPLI.h"
#include "frame/Appel_Calendrier.h"
#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"
#include "frame/Outils_Liste.h"
#include "frame/TRAD.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"

using namespace forms;

namespace {

// Colour of the button bar.
constexpr int32_t Fond_Barre = 0xE0C8B0;

// Settings reused in the control table: hidden, and no border.
const Setting Cache {QStringLiteral("Visible"), rt::Variant(false)};
const Setting Sans_Bord {QStringLiteral("BorderStyle"), rt::Variant(0)};

// E.g. "calendrier" gives the resource path :/relances/calendrier.png.
Setting Image(const char* nom)
{
    return {QStringLiteral("Picture"), rt::Variant(QStringLiteral(":/relances/%1.png").arg(QLatin1String(nom)))};
}

// The tooltip text is read as UTF-8, so accented texts in the table keep their characters.
Setting Bulle(const char* texte)
{
    return {QStringLiteral("ToolTipText"), rt::Variant(QString::fromUtf8(texte))};
}

// The due-visit selection of the design, without condition: it serves
// until the first activation empties the list.
QString Sql_Design()
{
    // DatePrev, the due date, is the last visit plus the period in months through DateAdd; rows
    // come ordered by client, registration and work type.
    return QStringLiteral(
        "SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, TVEH_DETAIL.TVEH_DETAIL_PERIOD, "
        "TVEH_DETAIL.TVEH_DETAIL_DATVIS, TVEH.TVEH_MARQUE,TVEH.TVEH_IMMAT, TVEH.TVEH_EDIT, TVEH.TVEH_CODCLI, "
        "TVEH_DETAIL.TVEH_DETAIL_TypTrav FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT "
        "ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TypTrav;");
}

// Builds the control table, then appends Cmd_ToolBar as a control array of five buttons, indexes 0
// to 4, 369 twips apart; e.g. index 4 sits at 15 + 4 × 369 = 1491 and ends at 1821, inside the
// 1860-wide toolbar box.
std::vector<ControlDef> Controles()
{
    // Geometry in twips, in the client area (12585 x 8220).
    std::vector<ControlDef> c = {
    //  kind           name                   idx container              caption             left   top   width  height tab settings
        {"Label",      "CTL_DATEREL",         -1, "",                    "Date de relance",   120,   240,  1320,  255,   -1},
        {"TextBox",    "CTX_DATEREL",         -1, "",                    "",                  1500,  195,  1335,  315,   0,
            {{"FontBold", true}, {"MaxLength", 10}}},
        {"PictureBox", "Pic_Cal_DateRef",     -1, "",                    "",                  2880,  180,  375,   345,   -1, {Sans_Bord}},
        {"ImageButton","Cmd_Cal_DateRef",     -1, "Pic_Cal_DateRef",     "",                  0,     0,    375,   345,   -1,
            {Image("calendrier"), Bulle("Appel calendrier"), {"TabStop", false}}},

        // The site filter, shown when the stock product has active sites.
        {"Frame",      "FRM_Site",            -1, "",                    "",                  3480,  0,    5880,  630,   -1, {Cache}},
        {"Label",      "CTL_Site",            -1, "FRM_Site",            "Site",              120,   255,  420,   255,   -1},
        {"ListCombo",  "DBC_SITE",            -1, "FRM_Site",            "",                  600,   210,  1500,  315,   1,
            {{"DataSource", "DBD_SITE"}, Bulle("Site"), {"Columns", 2}, {"ListWidth", 4500},
             {"Col", 0}, {"ColName", "Col_Code"}, {"ColDataField", "TSITE_CODE"}, {"ColHeaderText", "Code"}, {"ColWidth", 1050},
             {"Col", 1}, {"ColName", "Col_Libelle"}, {"ColDataField", "TSITE_LIBELLE"}, {"ColHeaderText", "Libellé"},
             {"ColWidth", 3150}}},
        {"CommandButton","CMD_Site",          0,  "FRM_Site",            "Filtrer",           2280,  180,  1605,  375,   2},
        {"CommandButton","CMD_Site",          1,  "FRM_Site",            "Tous",              4035,  180,  1605,  375,   3},

        // The list toolbar, at the right.
        {"PictureBox", "Pic_Boutons_ToolBar", -1, "",                    "",                  10605, 180,  1860,  360,   -1, {Sans_Bord}},

        // The due list.
        {"Grid",       "DBG_RELANCES",        -1, "",                    "",                  60,    720,  12465, 6645,  4,
            {{"DataSource", "DBD_TVEH"}, Bulle("Relances")}},

        // The button bar.
        {"PictureBox", "Frm_Boutons_Barre",   -1, "",                    "",                  0,     0,    12585, 795,   -1,
            {{"Align", vbAlignBottom}, Sans_Bord, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_SelectAll",       -1, "Frm_Boutons_Barre",   "",                  120,   120,  555,   555,   5,
            {Image("tout_selectionner"), Bulle("Tout sélectionner")}},
        {"ImageButton","Cmd_DeSelectAll",     -1, "Frm_Boutons_Barre",   "",                  735,   120,  555,   555,   6,
            {Image("rien_selectionner"), Bulle("Ne rien sélectionner")}},
        {"PictureBox", "Pic_Boutons_5",       -1, "Frm_Boutons_Barre",   "",                  5752,  60,   1080,  675,   -1,
            {Sans_Bord, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Editer",          -1, "Pic_Boutons_5",       "E&diter",           60,    60,   960,   555,   7,
            {Bulle("Editer les relances")}},
        {"PictureBox", "Pic_boutons_Quitter", -1, "Frm_Boutons_Barre",   "",                  11385, 60,   1080,  675,   -1,
            {Sans_Bord, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Quitter",         -1, "Pic_boutons_Quitter", "&Quit",             60,    60,   960,   555,   8},

        // Data controls.
        {"Data",       "DBD_TVEH",            -1, "",                    "",                  0,     0,    1200,  300,   -1,
            {{"Connect", "Access 2000;"}, {"RecordSource", Sql_Design()}, Cache}},
        {"Data",       "DBD_SITE",            -1, "",                    "Sites",             0,     0,    1200,  300,   -1, {Cache}},
    };

    // The list toolbar: five picture buttons, no texts.
    for (int i = 0; i <= 4; ++i)
        c.push_back({"ImageButton", "Cmd_ToolBar", i, "Pic_Boutons_ToolBar", "", 15 + i * 369, 15, 330, 330, -1,
                     {{"Picture", Image_Outil_Liste(i)}, {"TabStop", false}}});
    return c;
}

// An MDI child of fixed size with no control box and no minimise or maximise button; Controles()
// runs once, when this constant is initialised.
const FormDef Design = {
    QStringLiteral("FRELANCES"),
    QStringLiteral("Relances"),
    0, 0, 12705, 8715,
    {{QStringLiteral("MDIChild"), rt::Variant(true)},
     {QStringLiteral("BorderStyle"), rt::Variant(int(vbFixedSingle))},
     {QStringLiteral("ControlBox"), rt::Variant(false)},
     {QStringLiteral("MinButton"), rt::Variant(false)},
     {QStringLiteral("MaxButton"), rt::Variant(false)}},
    Controles(),
};

// The columns of the due list as designed.
const std::vector<Colonne_Liste> Colonnes = {
    {QStringLiteral("Date prévue"), QStringLiteral("DatePrev"), grid::CellTypeDate, 9},
    {QStringLiteral("Immat."), QStringLiteral("TVEH_IMMAT"), grid::CellTypeEdit, 10.5},
    {QStringLiteral("Marque"), QStringLiteral("TVEH_MARQUE"), grid::CellTypeEdit, 10},
    {QStringLiteral("Client"), QStringLiteral("TVEH_CODCLI"), grid::CellTypeEdit, 9},
    {QStringLiteral("Travaux"), QStringLiteral("TVEH_DETAIL_TypTrav"), grid::CellTypeEdit, 7},
    {QStringLiteral("Dernière visite"), QStringLiteral("TVEH_DETAIL_DATVIS"), grid::CellTypeDate, 11},
    {QStringLiteral("Périodicité (mois)"), QStringLiteral("TVEH_DETAIL_PERIOD"), grid::CellTypeInteger, 12.5},
    {QStringLiteral("Editer ?"), QString(), grid::CellTypeCheckBox, 6.5},
    {QStringLiteral("Suppr"), QString(), grid::CellTypeCheckBox, 5.5},
    {QStringLiteral("Site"), QString(), grid::CellTypeStaticText, 15},
};

} // namespace

// The design's selection narrowed to visits due strictly before the reference date and with a
// non-zero period. The date goes into an Access #...# literal written month first, as mm/dd/yyyy,
// whatever the locale.
QString Sql_Relances(const QDate& Date_Ref)
{
    return QStringLiteral("SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, "
                          "TVEH_DETAIL.TVEH_DETAIL_PERIOD, TVEH_DETAIL.TVEH_DETAIL_DATVIS, ")
        + QStringLiteral("TVEH.TVEH_MARQUE,TVEH.TVEH_IMMAT, TVEH.TVEH_EDIT, TVEH.TVEH_CODCLI, TVEH_DETAIL.TVEH_DETAIL_TypTrav ")
        + QStringLiteral("FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT ")
        + QStringLiteral("WHERE (((DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]))<#")
        + rt::Format(rt::Variant::fromDate(Date_Ref), QStringLiteral("mm/dd/yyyy"))
        + QStringLiteral("#)) AND [TVEH_DETAIL_PERIOD]<> 0 ")
        + QStringLiteral("ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TypTrav;");
}

// Ties each event to its handler; CMD_Site and Cmd_ToolBar are control arrays, so their click
// handlers get the button index.
FRELANCES::FRELANCES()
    : Form(Design)
{
    CTX_DATEREL.on(&Control::GotFocus, [this] { CTX_DATEREL_GotFocus(); });
    CTX_DATEREL.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { CTX_DATEREL_KeyDown(KeyCode, Shift); });
    Cmd_Cal_DateRef.on(&Control::Click, [this] { Cmd_Cal_DateRef_Click(); });
    DBG_RELANCES.on(&grid::Grid::DataFill, [this](int Col, int Row, int DataType, int fGetData, bool& Cancel) {
        DBG_RELANCES_DataFill(Col, Row, DataType, fGetData, Cancel);
    });
    DBG_RELANCES.on(&grid::Grid::ButtonClicked,
                    [this](int Col, int Row, int ButtonDown) { DBG_RELANCES_ButtonClicked(Col, Row, ButtonDown); });
    CMD_Site.on(&Control::Click, [this](int Index) { CMD_Site_Click(Index); });
    Cmd_SelectAll.on(&Control::Click, [this] { Cmd_SelectAll_Click(); });
    Cmd_DeSelectAll.on(&Control::Click, [this] { Cmd_DeSelectAll_Click(); });
    Cmd_ToolBar.on(&Control::Click, [this](int Index) { Cmd_ToolBar_Click(Index); });
    Cmd_Editer.on(&Control::Click, [this] { Cmd_Editer_Click(); });
    Cmd_Quitter.on(&Control::Click, [this] { Cmd_Quitter_Click(); });
}

// ---------------------------------------------------------------------------
// Loading and first activation
// ---------------------------------------------------------------------------

void FRELANCES::Colonnes_Grille()
{
    grid::Grid* g = DBG_RELANCES;
    // Row headers wide enough for five digits.
    g->setCol(0);
    g->setColWidth(4);
    Colonnes_Liste(g, Colonnes);
    // Only the two check boxes take the user's hand.
    for (int c = 1; c <= int(Colonnes.size()); ++c) {
        g->setCol(c);
        g->setRow(-1);
        g->setLock(Colonnes[size_t(c - 1)].type != grid::CellTypeCheckBox);
    }
    g->setProtect(true);
    g->setMaxRows(0);
}

void FRELANCES::Form_Load()
{
    // Makes the first Form_Activate after this load clear the list, once.
    Premiere_Activation = true;
    // Centred on the main window.
    setTop((Forms(0)->Height() - Height()) / 2);
    setLeft((Forms(0)->Width() - Width()) / 2);
    Colonnes_Grille();
    // Init_Base_Form is given the name of the main database.
    Init_Base_Form(*this, Base_Principale->Name());
    // The data path follows the caption after twenty spaces.
    setCaption(Caption() + rt::Space(20) + Chemin_Donnees);

    // The sites stay off unless the stock product has active ones.
    DBG_RELANCES->setCol(10);
    DBG_RELANCES->setColHidden(true);
    FRM_Site->setVisible(false);
    // The flag is cleared before Charge_Sites is called; the Return handler opens the sites only
    // while it is true.
    Sites_Actifs = false;
    Charge_Sites();
}

void FRELANCES::Form_Activate()
{
    // Later activations leave the list and the date box as they are.
    if (!Premiere_Activation)
        return;
    DBG_RELANCES->setMaxRows(0);
    // A condition that is always false gives an empty record set, which replaces the unconditioned
    // design query before any date is entered.
    DBD_TVEH->setRecordSource(QStringLiteral("Select * from TVEH where false;"));
    DBD_TVEH->Refresh();
    DBC_SITE->setText(QString());
    // Cleared last, so this block runs once per load.
    Premiere_Activation = false;
}

// ---------------------------------------------------------------------------
// The reference date and the due list
// ---------------------------------------------------------------------------

void FRELANCES::CTX_DATEREL_GotFocus()
{
    // An empty box gets today's date in short format when it takes focus; Selection_Texte is
    // called either way.
    if (CTX_DATEREL->Text().isEmpty())
        CTX_DATEREL->setText(rt::Format(rt::Date(), QStringLiteral("Short Date")));
    Selection_Texte();
}

void FRELANCES::CTX_DATEREL_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // F4 opens the calendar, and clearing KeyCode consumes the key.
    if (KeyCode == vbKeyF4) {
        KeyCode = 0;
        Appel_Calendrier();
        return;
    }
    // Any key other than F4 and Return passes through untouched.
    if (KeyCode != vbKeyReturn)
        return;

    // Text that is not a date stops here with a message, while an empty box goes on into the block
    // below.
    if (!CTX_DATEREL->Text().isEmpty() && !rt::IsDate(CTX_DATEREL->Text())) {
        MsgBox(TRAD(QStringLiteral("Date erronnée")), vbOKOnly);
        return;
    }
    // The statements run through ErrorHandler, with a message template that names this procedure.
    ErrorHandler(QStringLiteral("Procédure CTX_DATREL_CLICK  Erreur {number} : {text}"))([&] {
        // The statement gets the checked date, never the typed text; an
        // empty box fails here.
        const rt::Variant Date_Ref = rt::CDate(CTX_DATEREL->Text());
        // The box is rewritten in short-date form, the value the query uses.
        CTX_DATEREL->setText(rt::Format(Date_Ref, QStringLiteral("Short Date")));
        // The list is emptied before the record source is swapped and refreshed.
        DBG_RELANCES->setMaxRows(0);
        DBD_TVEH->setRecordSource(Sql_Relances(Date_Ref.toDate()));
        DBD_TVEH->Refresh();
        // If there is no due visit, a message is shown; otherwise focus moves to the list.
        if (DBD_TVEH->Recordset()->RecordCount() == 0)
            MsgBox(TRAD(QStringLiteral("Aucune relance à effectuer")), vbOKOnly);
        else
            DBG_RELANCES->SetFocus();
        // Sites are opened when they are active and RS_Sites is not set yet.
        if (Sites_Actifs && !RS_Sites)
            Ouvre_Sites();
    });
}

// Reuses the F4 path: with focus on the date box, the sent F4 reaches CTX_DATEREL_KeyDown, which
// opens the calendar.
void FRELANCES::Cmd_Cal_DateRef_Click()
{
    CTX_DATEREL->SetFocus();
    SendKeys(QStringLiteral("{F4}"));
}

// ---------------------------------------------------------------------------
// Toolbar and closing
// ---------------------------------------------------------------------------

void FRELANCES::Cmd_ToolBar_Click(int Index)
{
    // Button Index acts on the due list and its data control through Outils_Liste.
    Outils_Liste(Index, DBG_RELANCES, DBD_TVEH);
}

void FRELANCES::Cmd_Quitter_Click()
{
    // Hides panel 3 of the main menu's status bar, then unloads the window.
    instance<MDIMENU_VEH>().PIC_STATUS->Panels()(3).setVisible(false);
    Unload();
}
