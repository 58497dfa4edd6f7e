/*
 * Sorts the list of the list context on one column. Form_Load sets the direction options and the
 * caption. The sort button builds the ORDER BY key from Champ_Liste and writes it into
 * Sql_OrderBy. When that key differs from the order in force, it reloads Data_Liste with the
 * list's WHERE part and the new order. With "Affiner le classement" checked, the order in force
 * comes first and the new key breaks its ties. The dialog closes after each sort, and the close
 * button closes it with nothing changed.
 */
#include "frame/FCLASSE.h"

#include "frame/Outils_Liste.h"
#include "frame/SAISIE.h"
#include "frame/TRAD.h"

#include "platform/bound/data.h"
#include "platform/runtime/errors.h"

using namespace forms;

namespace {

const FormDef Design = {
    "FCLASSE",
    "Classer",
    0, 0, 0, 0,
    {{"BorderStyle", vbFixedToolWindow}, {"ClientWidth", 3135}, {"ClientHeight", 2325},
     {"MinButton", false}, {"MaxButton", false}},
    {
        // kind          name                idx container   caption                  left  top   width height tab settings
        {"Label",        "FND_LabelClasser", -1, "",         "Ordre de classement:",  120,  120,  2895, 255,   1},
        {"PictureBox",   "Picture1",         -1, "",         "",                      120,  420,  2895, 1110,  4,
         {{"BorderStyle", 0}}},
        {"OptionButton", "FND3_OPTClasser",   0, "Picture1", "croissant",             120,  60,   2655, 285,   6,
         {{"Value", true}}},
        {"OptionButton", "FND3_OPTClasser",   1, "Picture1", "décroissant",           120,  390,  2655, 285,   5},
        {"CheckBox",     "CHK_TYPTRI",       -1, "Picture1", "Affiner le classement", 120,  750,  2655, 285,   7},
        {"PictureBox",   "Picture2",         -1, "",         "",                      0,    1590, 3135, 735,   2,
         {{"Align", vbAlignBottom}, {"BorderStyle", 0}, {"BackColor", 0xE0C8B0}}},
        {"ImageButton",  "Cmd_GoClasser",    -1, "Picture2", "&Classer",              120,  120,  1380, 495,   0},
        {"ImageButton",  "Cmd_FinClasser",   -1, "Picture2", "&Fermer",               1635, 120,  1380, 495,   3},
    }};

} // namespace

FCLASSE::FCLASSE() : Form(Design)
{
    Cmd_GoClasser.on(&CommandButton::Click, [this] { Cmd_GoClasser_Click(); });
    Cmd_GoClasser.on(&CommandButton::GotFocus, [this] { Cmd_GoClasser_GotFocus(); });
    Cmd_GoClasser.on(&CommandButton::LostFocus, [this] { Cmd_GoClasser_LostFocus(); });
    Cmd_FinClasser.on(&CommandButton::Click, [this] { Cmd_FinClasser_Click(); });
    FND3_OPTClasser.on(&OptionButton::KeyDown,
                       [this](int Index, int& KeyCode, int Shift) { FND3_OPTClasser_KeyDown(Index, KeyCode, Shift); });
}

void FCLASSE::Form_Load()
{
    Centre_Dialogue(*this);
    // Keeps one direction chosen: with neither option set, ascending is taken.
    if (!FND3_OPTClasser[0]->Value() && !FND3_OPTClasser[1]->Value())
        FND3_OPTClasser[0]->setValue(true);
    setCaption(TRAD("Classer sur [") + Titre_Colonne + QStringLiteral("]"));
    Traduit_Feuille(*this);
}

void FCLASSE::FND3_OPTClasser_KeyDown(int Index, int& KeyCode, int Shift)
{
    Q_UNUSED(Index);
    Q_UNUSED(Shift);
    Entree_Suivant(KeyCode);
}

// The sort button shows its caption in bold while it has the focus.
void FCLASSE::Cmd_GoClasser_GotFocus()
{
    Cmd_GoClasser->setFontBold(true);
}

void FCLASSE::Cmd_GoClasser_LostFocus()
{
    Cmd_GoClasser->setFontBold(false);
}

void FCLASSE::Cmd_FinClasser_Click()
{
    Unload();
}

void FCLASSE::Cmd_GoClasser_Click()
{
    Action_Dialogue(QStringLiteral("CLASSER"), [&] {
        // Kept before Sql_OrderBy is overwritten, because it is both the leading key of a refined
        // sort and what the new key is compared with.
        const QString Ordre_Present = Sql_OrderBy;
        QString Cle = Champ_Liste;
        if (FND3_OPTClasser[1]->Value())
            Cle += QStringLiteral(" DESC");
        // Sql_OrderBy keeps the new key alone, without the refined prefix. Example: present order
        // NOM, column VILLE, descending, refine checked. Sql_OrderBy becomes "VILLE DESC" and the
        // statement ends " Order by NOM, VILLE DESC;".
        Sql_OrderBy = Cle;

        QString Sql = Sql_Base_Where() + QStringLiteral(" Order by ");
        if (CHK_TYPTRI->Value() == vbChecked && !Ordre_Present.isEmpty())
            Sql += Ordre_Present + QStringLiteral(", ");
        Sql += Cle + QStringLiteral(";");

        // Refreshed only when the order changed, letter case included.
        if (Cle != Ordre_Present) {
            // Without a data control this step raises rt::ErrObjectNotSet inside the
            // Action_Dialogue call.
            if (!Data_Liste)
                rt::Raise(rt::ErrObjectNotSet);
            Data_Liste->setRecordSource(Sql);
            Data_Liste->Refresh();
        }
    });
    // Runs whether or not the list was reloaded.
    Unload();
}
