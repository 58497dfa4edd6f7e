// The choice of a document model: its control table, the list of the
// models, the preview of the row moved onto, taking and cancelling.
#include "reminders/FCHXMODL.h"

#include "frame/TRAD.h"

#include "platform/runtime/dir.h"

using namespace forms;

namespace {

// The text of the model named by the prefix alone.
const QString Standard = QStringLiteral("*Standard*");

// Background of the window (red 125, green 173, blue 253) and of the
// button strip.
constexpr int32_t Fond = 125 + 173 * 256 + 253 * 65536;
constexpr int32_t Fond_Barre = 0xE0C8B0;

// Shared by the two hidden input boxes: not visible and out of the tab order.
const Setting Cache {QStringLiteral("Visible"), rt::Variant(false)};
const Setting Hors_Tabulation {QStringLiteral("TabStop"), rt::Variant(false)};
const Setting Sans_Serif {QStringLiteral("FontName"), rt::Variant(QStringLiteral("MS Sans Serif"))};

// A fixed-size window without a control box; only the list, the answer box and the two buttons
// take tab stops, 0 to 3, while CTX_PATH and CTX_PREFDOT stay hidden.
const FormDef Design = {
    QStringLiteral("FCHXMODL"),
    QStringLiteral("Choix du modèle de document WORD (.dot)"),
    0, 0, 6750, 7230,
    {{QStringLiteral("BorderStyle"), rt::Variant(int(vbFixedSingle))},
     {QStringLiteral("ControlBox"), rt::Variant(false)},
     {QStringLiteral("MinButton"), rt::Variant(false)},
     {QStringLiteral("MaxButton"), rt::Variant(false)},
     {QStringLiteral("BackColor"), rt::Variant(Fond)},
     {QStringLiteral("FontName"), rt::Variant(QStringLiteral("Arial"))},
     {QStringLiteral("FontSize"), rt::Variant(8.25)}},
    {
    //  kind           name           idx container   caption        left  top   width height tab settings
        {"Grid",       "DBG_Liste",   -1, "",         "",            0,    0,    6735, 6075,  0,
            {{"MaxCols", 1}, {"MaxRows", 0}, {"OperationMode", 1}, {"DisplayRowHeaders", false}, {"Protect", true}}},
        {"TextBox",    "CTX_NOMDOT",  -1, "",         "",            0,    6060, 6735, 315,   1, {Sans_Serif}},
        // The inputs of the caller: inside the list's area, not shown.
        {"TextBox",    "CTX_PATH",    -1, "",         "",            180,  1980, 1335, 285,   -1, {Sans_Serif, Cache, Hors_Tabulation}},
        {"TextBox",    "CTX_PREFDOT", -1, "",         "",            1560, 1980, 1335, 285,   -1, {Sans_Serif, Cache, Hors_Tabulation}},
        {"PictureBox", "Picture2",    -1, "",         "",            0,    0,    6735, 465,   -1,
            {{"Align", vbAlignBottom}, {"BorderStyle", 0}, {"BackColor", Fond_Barre}}},
        {"ImageButton","Cmd_Ok",      -1, "Picture2", "&Appliquer",  300,  30,   1170, 360,   2},
        {"ImageButton","Cmd_Annule",  -1, "Picture2", "Aba&ndon",    5400, 30,   1125, 420,   3},
    }};

} // namespace

// Ties the list's key, double-click and row-change events and the two buttons to their handlers;
// the list itself is filled on activation.
FCHXMODL::FCHXMODL()
    : Form(Design)
{
    DBG_Liste.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { DBG_Liste_KeyDown(KeyCode, Shift); });
    DBG_Liste.on(&grid::Grid::DblClick, [this](int Col, int Row) { DBG_Liste_DblClick(Col, Row); });
    DBG_Liste.on(&grid::Grid::LeaveRow, [this](int, bool, bool, bool, int NewRow, int, bool&) { DBG_Liste_LeaveRow(NewRow); });
    Cmd_Ok.on(&Control::Click, [this] { Cmd_Ok_Click(); });
    Cmd_Annule.on(&Control::Click, [this] { Cmd_Annule_Click(); });
}

QString FCHXMODL::Texte_Modele(const QString& Nom_Fichier, const QString& Prefixe)
{
    // Drops as many leading characters as the prefix has, then cuts at the last dot; e.g. with
    // prefix "REL", "RELClient.dotx" becomes "Client" and "REL.dot" becomes an empty text.
    QString Texte = Nom_Fichier.mid(Prefixe.size());
    const qsizetype Point = Texte.lastIndexOf(QLatin1Char('.'));
    if (Point >= 0)
        Texte.truncate(Point);
    const QString Net = Texte.trimmed();
    // A blank or lone-dot result is listed as Standard, which Choisit maps back to no suffix; any
    // other text keeps its spaces.
    return Net.isEmpty() || Net == QLatin1String(".") ? Standard : Texte;
}

void FCHXMODL::Form_Load()
{
    // Centred on the main window, across and down.
    setLeft((Forms(0)->Width() - Width()) / 2);
    setTop((Forms(0)->Height() - Height()) / 2);
    grid::Grid* g = DBG_Liste;
    // Row 0 is the header of the single column.
    g->setRow(0);
    g->setCol(1);
    g->setText(QStringLiteral("Nom du modèle "));
    g->setColWidth(53);
    Traduit_Feuille(*this);
}

void FCHXMODL::Form_Activate()
{
    grid::Grid* g = DBG_Liste;
    // The list is emptied and refilled on every activation, one row per file matching folder,
    // prefix and "*.dot*", so list rows run from 1.
    g->setMaxRows(0);
    const QString Motif = CTX_PATH->Text() + CTX_PREFDOT->Text() + QStringLiteral("*.dot*");
    CTX_NOMDOT->setText(QString(CTX_PATH->Text()).remove(QStringLiteral(".dot"), Qt::CaseSensitive));
    // Each match adds one row and writes its listed text into that new last row.
    for (QString Nom = rt::Dir(Motif); !Nom.isEmpty(); Nom = rt::Dir()) {
        g->setMaxRows(g->MaxRows() + 1);
        g->setRow(g->MaxRows());
        g->setCol(1);
        g->setText(Texte_Modele(Nom, CTX_PREFDOT->Text()));
    }
    Traduit_Feuille(*this);
}

void FCHXMODL::DBG_Liste_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Return takes the current row and Escape cancels; both clear KeyCode before acting.
    if (KeyCode == vbKeyReturn) {
        KeyCode = 0;
        Choisit();
    } else if (KeyCode == vbKeyEscape) {
        KeyCode = 0;
        Cmd_Annule_Click();
    }
}

void FCHXMODL::DBG_Liste_DblClick(int Col, int Row)
{
    Q_UNUSED(Col);
    Q_UNUSED(Row);
    // A double-click goes through the Return path of the key handler.
    int KeyCode = vbKeyReturn;
    DBG_Liste_KeyDown(KeyCode, 0);
}

void FCHXMODL::DBG_Liste_LeaveRow(int NewRow)
{
    // Only list rows, 1 and above, update the preview; the header row 0 does not.
    if (NewRow < 1)
        return;
    grid::Grid* g = DBG_Liste;
    g->setRow(NewRow);
    g->setCol(1);
    // The preview joins the folder, the prefix and the row's listed text.
    CTX_NOMDOT->setText(CTX_PATH->Text() + CTX_PREFDOT->Text() + g->Text());
}

void FCHXMODL::Cmd_Ok_Click()
{
    Choisit();
}

void FCHXMODL::Cmd_Annule_Click()
{
    // This empty answer is what Chemin_Modele returns on cancel.
    CTX_NOMDOT->setText(QString());
    Hide();
}

void FCHXMODL::Choisit()
{
    grid::Grid* g = DBG_Liste;
    // The answer comes from the active row, column 1.
    g->setRow(g->ActiveRow());
    g->setCol(1);
    const QString Texte = g->Text();
    // The Standard entry adds no suffix, which gives folder plus prefix, the same path
    // Chemin_Modele returns when there is a single model.
    CTX_NOMDOT->setText(CTX_PATH->Text() + CTX_PREFDOT->Text() + (Texte == Standard ? QString() : Texte));
    Hide();
}
