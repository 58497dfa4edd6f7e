/*
 * A search dialog over a list's recordset. The calling list leaves its column title, field name,
 * column type, Data control and an optional click position in shared variables, which Form_Load
 * and the search button read. The typed value, the chosen match option (whole field, start,
 * anywhere) and the column type go through Critere_Recherche to give a criterion for FindFirst or
 * FindNext. The search button's caption also holds the state: "Suivant" after a match, so the next
 * click goes on from there; "Rechercher" after any edit or a failed search, so it starts again.
 */
#include "frame/FCHERCHE.h"

#include "frame/APPLI.h"
#include "frame/Outils_Liste.h"
#include "frame/SAISIE.h"
#include "frame/TRAD.h"

#include "platform/bound/data.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

using namespace forms;

namespace {

// Compared with the button's caption in Cmd_GoCherche_Click to choose FindNext over FindFirst.
const QString Suivant = QStringLiteral("Suivant");
const QString Rechercher = QStringLiteral("Rechercher");

// In twips. The three FND3_OPTRECH buttons share one name as a control array: index 0, 1 or 2 is
// the Option given to Critere_Recherche. "Anywhere in the field" is chosen by design.
const FormDef Design = {
    "FCHERCHE",
    "Rechercher",
    0, 0, 0, 0,
    {{"BorderStyle", vbFixedToolWindow}, {"ClientWidth", 4020}, {"ClientHeight", 2970},
     {"MinButton", false}, {"MaxButton", false}},
    {
        // kind          name                  idx container             caption                        left  top   width height tab settings
        {"Label",        "FND_LabelRech",      -1, "",                   "Chaine recherchée:",          120,  150,  3780, 255,   2},
        {"TextBox",      "CTX3_CHERCHE",       -1, "",                   "",                            120,  420,  3780, 315,   0},
        {"PictureBox",   "Picture1",           -1, "",                   "",                            120,  840,  3780, 1275,  4,
         {{"BorderStyle", 0}}},
        {"OptionButton", "FND3_OPTRECH",        0, "Picture1",           "Champ entier",                120,  60,   3540, 315,   5},
        {"OptionButton", "FND3_OPTRECH",        1, "Picture1",           "Début de champ",              120,  450,  3540, 315,   6},
        {"OptionButton", "FND3_OPTRECH",        2, "Picture1",           "N'importe où dans le champ",  120,  840,  3540, 315,   7,
         {{"Value", true}}},
        {"PictureBox",   "Frm_boutons_Fermer", -1, "",                   "",                            0,    2235, 4020, 735,   3,
         {{"Align", vbAlignBottom}, {"BorderStyle", 0}, {"BackColor", 0xE0C8B0}}},
        {"ImageButton",  "Cmd_GoCherche",      -1, "Frm_boutons_Fermer", "&Rechercher",                 465,  120,  1455, 495,   1,
         {{"ToolTipText", "Lancer la recherche"}}},
        {"ImageButton",  "Cmd_FinCherche",     -1, "Frm_boutons_Fermer", "&Fermer",                     2100, 120,  1455, 495,   8},
    }};

// Types 2, 3 and 13 count as numbers both for the criterion and for the check of the typed value.
bool Colonne_Nombre(int Type)
{
    return Type == 2 || Type == 3 || Type == 13;
}

} // namespace

// Returns "" when there is nothing to search (an unknown option, or a check-box word it does not
// know), and the caller then does nothing. Text example: F "NOM", v "Dup", option 1 gives
// "Left(NOM, 3) = " followed by the quoted text from rt::SqlText.
QString Critere_Recherche(const QString& F, int Type_Cellule, int Option, const QString& v)
{
    if (Colonne_Nombre(Type_Cellule)) {
        // The number as typed (regional separator), written with the
        // criterion's decimal point.
        const std::optional<double> n = rt::parseNumber(v);
        // A value that does not read as a number raises a type mismatch to the caller instead of
        // returning a criterion.
        if (!n)
            rt::Raise(rt::ErrTypeMismatch);
        return F + QStringLiteral(" =") + rt::numberText(*n, true) + QStringLiteral(" ");
    }
    switch (Type_Cellule) {
    // Written month first between "#", whatever the regional order of the typed date.
    case 0: // date
        return F + QStringLiteral(" =#") + rt::Format(rt::CDate(rt::Variant(v)), QStringLiteral("mm/dd/yyyy")) +
               QStringLiteral("# ");
    // Only the yes and true words in French or English, in any case, give a criterion.
    case 10: { // check box
        const QString u = rt::UCase(v);
        if (u == u"OUI" || u == u"VRAI" || u == u"TRUE")
            return F + QStringLiteral(" =True");
        if (u == u"NON" || u == u"FAUX" || u == u"FALSE")
            return F + QStringLiteral(" =False");
        return QString();
    }
    default: { // text, by the option
        const QString L = rt::SqlText(v);
        switch (Option) {
        case 0: return F + QStringLiteral(" = ") + L;
        // The length of the typed value sets how many leading characters are compared: "Dup"
        // compares 3.
        case 1: return QStringLiteral("Left(%1, %2) = %3").arg(F).arg(rt::Len(v)).arg(L);
        case 2: return QStringLiteral("InStr(1, %1, %2) <> 0").arg(F, L);
        default: return QString();
        }
    }
    }
}

// Only connects the controls' events to the handlers; the form's work starts in Form_Load.
FCHERCHE::FCHERCHE() : Form(Design)
{
    Cmd_GoCherche.on(&CommandButton::Click, [this] { Cmd_GoCherche_Click(); });
    Cmd_GoCherche.on(&CommandButton::GotFocus, [this] { Cmd_GoCherche_GotFocus(); });
    Cmd_GoCherche.on(&CommandButton::LostFocus, [this] { Cmd_GoCherche_LostFocus(); });
    Cmd_FinCherche.on(&CommandButton::Click, [this] { Cmd_FinCherche_Click(); });
    Cmd_FinCherche.on(&CommandButton::GotFocus, [this] { Cmd_FinCherche_GotFocus(); });
    Cmd_FinCherche.on(&CommandButton::LostFocus, [this] { Cmd_FinCherche_LostFocus(); });
    CTX3_CHERCHE.on(&TextBox::Change, [this] { CTX3_CHERCHE_Change(); });
    CTX3_CHERCHE.on(&TextBox::KeyPress, [this](int& KeyAscii) { CTX3_CHERCHE_KeyPress(KeyAscii); });
    CTX3_CHERCHE.on(&TextBox::LostFocus, [this] { CTX3_CHERCHE_LostFocus(); });
    FND3_OPTRECH.on(&OptionButton::KeyDown,
                    [this](int Index, int& KeyCode, int Shift) { FND3_OPTRECH_KeyDown(Index, KeyCode, Shift); });
}

void FCHERCHE::Form_Load()
{
    // The option loop makes sure one option is chosen, selecting option 0 when none is.
    Centre_Dialogue(*this);
    bool Choisie = false;
    for (OptionButton* o : FND3_OPTRECH.elements())
        Choisie = Choisie || o->Value();
    if (!Choisie)
        FND3_OPTRECH[0]->setValue(true);
    Traduit_Feuille(*this);
    setCaption(TRAD("Recherche sur [") + Titre_Colonne + QStringLiteral("]"));
    // Both coordinates must be non-zero. Clamping example: screen 15360 wide, form 4200 wide,
    // Pos_Rech_X 14000 gives Left = min(14000, 11160) = 11160.
    if (Pos_Rech_X != 0 && Pos_Rech_Y != 0) {
        // Opened by a right-click: at the click, kept on the screen.
        const int Largeur_Ecran = Screen.Width();
        const int Hauteur_Ecran = Screen.Height();
        setLeft(std::max(0, std::min(int(Pos_Rech_X), Largeur_Ecran - Width())));
        setTop(std::max(0, std::min(int(Pos_Rech_Y), Hauteur_Ecran - Height())));
    }
}

void FCHERCHE::CTX3_CHERCHE_KeyPress(int& KeyAscii)
{
    // Enter moves the focus to the next control as Tab would.
    Entree_Suivant(KeyAscii);
}

void FCHERCHE::FND3_OPTRECH_KeyDown(int Index, int& KeyCode, int Shift)
{
    Q_UNUSED(Index);
    Q_UNUSED(Shift);
    Entree_Suivant(KeyCode);
}

void FCHERCHE::CTX3_CHERCHE_Change()
{
    // Any edit means a new search, so the next click starts from the first record.
    if (Cmd_GoCherche->Caption() != Rechercher)
        Cmd_GoCherche->setCaption(Rechercher);
}

// The focus goes back to the value box once the move that made it lose the
// focus is over (a move made inside that move would be undone by it).
void FCHERCHE::Focus_Valeur()
{
    QWidget* w = CTX3_CHERCHE->widget();
    if (!w)
        return;
    // The value box's widget is the timer's context, so the call is dropped if that widget is
    // destroyed before it fires.
    QTimer::singleShot(0, w, [this] {
        ResumeNext([&] {
            // The form may have been unloaded or hidden before the deferred call runs.
            if (isLoaded() && Visible())
                CTX3_CHERCHE->SetFocus();
        });
    });
}

void FCHERCHE::CTX3_CHERCHE_LostFocus()
{
    const QString Texte = CTX3_CHERCHE->Text();
    // Date column: an empty box is allowed, a valid date is rewritten in the short date format,
    // and anything else shows a message and sends the focus back.
    if (Type_Colonne == 0) {
        if (Texte.isEmpty())
            return;
        if (rt::IsDate(rt::Variant(Texte))) {
            CTX3_CHERCHE->setText(rt::Format(rt::CDate(rt::Variant(Texte)), QStringLiteral("Short Date")));
        } else {
            MsgBox(TRAD("Saisie d'une date attendue."), vbOKOnly);
            Focus_Valeur();
        }
    } else if (Colonne_Nombre(Type_Colonne)) {
        // Numeric column: an empty box becomes "0", so a search on it looks for zero.
        if (Texte.isEmpty()) {
            CTX3_CHERCHE->setText(QStringLiteral("0"));
        } else if (!rt::IsNumeric(rt::Variant(Texte))) {
            MsgBox(TRAD("Saisie d'une valeur numérique attendue."), vbOKOnly);
            Focus_Valeur();
        }
    }
}

// The search button shows its caption in bold while it has the focus; the
// close button takes a light cyan background.
void FCHERCHE::Cmd_GoCherche_GotFocus()
{
    Cmd_GoCherche->setFontBold(true);
}

void FCHERCHE::Cmd_GoCherche_LostFocus()
{
    Cmd_GoCherche->setFontBold(false);
}

void FCHERCHE::Cmd_FinCherche_GotFocus()
{
    Cmd_FinCherche->setBackColor(0xFFFFC0);
}

void FCHERCHE::Cmd_FinCherche_LostFocus()
{
    Cmd_FinCherche->setBackColor(0xC0C0C0);
}

void FCHERCHE::Cmd_FinCherche_Click()
{
    // The row sources of the bound lists are cleared before the unload.
    Libere_RowSource(*this);
    Unload();
}

void FCHERCHE::Cmd_GoCherche_Click()
{
    const QString Valeur = CTX3_CHERCHE->Text();
    // Nothing typed: no search, the focus returns to the box.
    if (Valeur.isEmpty()) {
        CTX3_CHERCHE->SetFocus();
        return;
    }
    Action_Dialogue(QStringLiteral("Recherche"), [&] {
        // Stays -1 when no option is chosen; for a text column Critere_Recherche then gives "" and
        // no search runs.
        int Option = -1;
        for (OptionButton* o : FND3_OPTRECH.elements())
            if (o->Value())
                Option = o->Index();
        // On a check-box column the box's text is turned to upper case.
        if (Type_Colonne == 10)
            CTX3_CHERCHE->setText(rt::UCase(CTX3_CHERCHE->Text()));
        const QString Critere = Critere_Recherche(Champ_Liste, Type_Colonne, Option, CTX3_CHERCHE->Text());
        if (Critere.isEmpty())
            return;
        dao::RecordsetPtr Rs = bound::recordsetOf(Data_Liste);
        // FindFirst searches from the first record, FindNext from the record after the current
        // one.
        if (Cmd_GoCherche->Caption() == Suivant)
            Rs->FindNext(Critere);
        else
            Rs->FindFirst(Critere);
        DoEvents();
        // No match: the caption goes back to "Rechercher", so the next click starts afresh, and
        // the focus goes to the close button.
        if (Rs->NoMatch()) {
            MsgBox(TRAD("Elément non trouvé. Fin de la recherche."), vbOKOnly);
            Cmd_GoCherche->setCaption(Rechercher);
            Cmd_FinCherche->SetFocus();
        } else {
            // A match makes the next click continue from the record just found.
            Cmd_GoCherche->setCaption(Suivant);
        }
    });
}
