#include "frame/FSELECT.h"

#include "frame/APPLI.h"
#include "frame/Outils_Liste.h"
#include "frame/SAISIE.h"
#include "frame/TRAD.h"

#include "platform/bound/data.h"
#include "platform/grid/grid.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

using namespace forms;

namespace {

// Operator items, by position in the list.
enum Position_Operateur : int {
    Commencant_Par = 0,
    Egal_A = 1,
    Different_De = 2,
    Superieur_A = 3,
    Inferieur_A = 4,
    Contient = 5,
};

const FormDef Design = {
    "FSELECT",
    "Sélectionner",
    0, 0, 0, 0,
    {{"BorderStyle", vbFixedToolWindow}, {"ClientWidth", 4770}, {"ClientHeight", 1860},
     {"MinButton", false}, {"MaxButton", false}},
    {
        // kind          name                idx container   caption          left  top  width height tab settings
        {"ComboBox",     "DBC3_SELECTION",   -1, "",         "",              120,  390, 1935, 315,   2,
         {{"Style", vbComboDropdownList},
          {"AddItem", "Commençant par "},
          {"AddItem", "Egal à"},
          {"AddItem", "Différent de"},
          {"AddItem", "Supérieur à"},
          {"AddItem", "Inférieur à"},
          {"AddItem", "Contient"}}},
        {"TextBox",      "CTX3_SELECTION",   -1, "",         "",              2160, 390, 2490, 315,   0},
        {"PictureBox",   "Picture2",         -1, "",         "",              0,    1125, 4770, 735,  3,
         {{"Align", vbAlignBottom}, {"BorderStyle", 0}, {"BackColor", 0xE0C8B0}}},
        {"ImageButton",  "Cmd_GoSelection",  -1, "Picture2", "&Sélectionner", 840,  120, 1455, 495,   1,
         {{"ToolTipText", "Lancer la sélection"}}},
        {"ImageButton",  "Cmd_FinSelection", -1, "Picture2", "&Fermer",       2475, 120, 1455, 495,   4},
    }};

// The operator text of an item: "Commençant par " is a prefix test on an
// edit column, equality elsewhere; "Contient" a containment test.
QString Operateur(int Position, int Type)
{
    switch (Position) {
    case Commencant_Par: return Type == 1 ? QString() : QStringLiteral("=");
    case Egal_A: return QStringLiteral("=");
    case Different_De: return QStringLiteral("<>");
    case Superieur_A: return QStringLiteral(">");
    case Inferieur_A: return QStringLiteral("<");
    default: return QString();
    }
}

} // namespace

bool Mot_Date_Vide(const QString& v)
{
    const QString u = rt::UCase(rt::Trim(v));
    return u == u"NULL" || u == u"VIDE";
}

Condition_Selection Construit_Condition(const QString& F, int Type_Cellule, int Position, const QString& v)
{
    Condition_Selection c;
    const QString op = Operateur(Position, Type_Cellule);
    const QString L = rt::SqlText(v);

    if (Type_Cellule == 1 && Position == Commencant_Par) {
        // The first n characters of the field equal the value.
        c.issue = Condition_Selection::Ajout;
        c.Texte = QStringLiteral("Left(%1, %2) = %3").arg(F).arg(rt::Len(v)).arg(L);
        return c;
    }

    switch (Type_Cellule) {
    case 0: { // date
        if (Position == Contient) {
            c.issue = Condition_Selection::Mode_Impossible;
            return c;
        }
        if (Mot_Date_Vide(v)) {
            // "NULL" or "VIDE": the rows whose date is empty, or with
            // "Différent de" those that have one. Greater or less than
            // nothing has no meaning: a date is asked for.
            if (op == u"=") {
                c.issue = Condition_Selection::Ajout;
                c.Texte = QStringLiteral(" %1 Is Null ").arg(F);
                return c;
            }
            if (op == u"<>") {
                c.issue = Condition_Selection::Ajout;
                c.Texte = QStringLiteral(" %1 Is Not Null ").arg(F);
                return c;
            }
        }
        if (!rt::IsDate(rt::Variant(v))) {
            c.issue = Condition_Selection::Valeur_Refusee;
            return c;
        }
        const rt::Variant d = rt::CDate(rt::Variant(v));
        c.issue = Condition_Selection::Ajout;
        // Month first, with the year in four digits: a two-digit year would
        // be read back in 1930-2029 and select the wrong century.
        c.Texte = QStringLiteral(" %1%2 #%3# ").arg(F, op, rt::Format(d, QStringLiteral("mm/dd/yyyy")));
        return c;
    }
    case 10: { // check box
        if (Position == Contient) {
            c.issue = Condition_Selection::Mode_Impossible;
            return c;
        }
        const QString u = rt::UCase(v);
        if (u == u"TRUE" || u == u"VRAI" || u == u"OUI") {
            c.issue = Condition_Selection::Ajout;
            c.Texte = QStringLiteral(" ") + F;
        } else if (u == u"FALSE" || u == u"FAUX" || u == u"NON") {
            c.issue = Condition_Selection::Ajout;
            c.Texte = QStringLiteral(" not ") + F;
        }
        return c;
    }
    case 2:
    case 3:
    case 13: { // numbers
        if (Position == Contient) {
            c.issue = Condition_Selection::Mode_Impossible;
            return c;
        }
        // Typed with the regional separator, written with the statement's
        // decimal point.
        if (!rt::Trim(v).isEmpty() && !rt::IsNumeric(rt::Variant(v))) {
            c.issue = Condition_Selection::Valeur_Refusee;
            return c;
        }
        const double n = Conv_Numerique(v);
        c.issue = Condition_Selection::Ajout;
        c.Texte = QStringLiteral(" %1%2%3 ").arg(F, op, rt::numberText(n, true));
        return c;
    }
    default: // text
        c.issue = Condition_Selection::Ajout;
        if (Position == Contient)
            c.Texte = QStringLiteral("InStr(1, %1, %2) <> 0").arg(F, L);
        else
            c.Texte = QStringLiteral("%1%2 %3 ").arg(F, op, L);
        return c;
    }
}

FSELECT::FSELECT() : Form(Design)
{
    Cmd_GoSelection.on(&CommandButton::Click, [this] { Cmd_GoSelection_Click(); });
    Cmd_GoSelection.on(&CommandButton::GotFocus, [this] { Cmd_GoSelection_GotFocus(); });
    Cmd_GoSelection.on(&CommandButton::LostFocus, [this] { Cmd_GoSelection_LostFocus(); });
    Cmd_FinSelection.on(&CommandButton::Click, [this] { Cmd_FinSelection_Click(); });
    CTX3_SELECTION.on(&TextBox::KeyPress, [this](int& KeyAscii) { CTX3_SELECTION_KeyPress(KeyAscii); });
    DBC3_SELECTION.on(&ComboBox::KeyDown, [this](int& KeyCode, int Shift) { DBC3_SELECTION_KeyDown(KeyCode, Shift); });
}

void FSELECT::Form_Load()
{
    Centre_Dialogue(*this);
    if (DBC3_SELECTION->ListIndex() == -1)
        DBC3_SELECTION->setListIndex(Commencant_Par);
    CTX3_SELECTION->setText(QString());
    setCaption(TRAD("Sélection sur [") + Titre_Colonne + QStringLiteral("]"));
    Traduit_Feuille(*this);
}

void FSELECT::CTX3_SELECTION_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        Cmd_GoSelection->SetFocus();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        Cmd_FinSelection_Click();
    }
}

void FSELECT::DBC3_SELECTION_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    Entree_Suivant(KeyCode);
}

// The selection button shows its caption in bold while it has the focus.
void FSELECT::Cmd_GoSelection_GotFocus()
{
    Cmd_GoSelection->setFontBold(true);
}

void FSELECT::Cmd_GoSelection_LostFocus()
{
    Cmd_GoSelection->setFontBold(false);
}

void FSELECT::Cmd_FinSelection_Click()
{
    ResumeNext([&] { Unload(); });
}

void FSELECT::Cmd_GoSelection_Click()
{
    // A failing step is told and the selection goes on with the next one;
    // the dialog closes at the end. Only a value that is no date or no
    // number keeps the dialog open, for a corrected value.
    ErrorHandler Etape(QStringLiteral("SELECTION (ERREUR {number}): {text}"));
    Etape.resetsPointer();

    Screen.setMousePointer(vbHourglass);

    int Position = Commencant_Par;
    QString Valeur;
    Etape([&] { Position = DBC3_SELECTION->ListIndex(); });
    Etape([&] { Valeur = CTX3_SELECTION->Text(); });

    bool Fermer = false;
    if (Valeur.isEmpty()) {
        // The list's initial WHERE part comes back.
        Etape([&] {
            const QString Tag_Liste = Where_Initial_Liste(Grille_Liste);
            Sql_Where = Tag_Liste == u"***" ? QString() : Tag_Liste;
        });
    } else {
        Condition_Selection c;
        Etape([&] { c = Construit_Condition(Champ_Liste, Type_Colonne, Position, Valeur); });
        if (c.issue == Condition_Selection::Valeur_Refusee) {
            // The dialog stays open with the value.
            Screen.setMousePointer(vbDefault);
            const bool Date = Type_Colonne == 0;
            MsgBox(QStringLiteral("SELECTION ERR. ") + QString::number(rt::ErrTypeMismatch) +
                       TRAD(Date ? QStringLiteral(" Saisie d'une date attendue ")
                                 : QStringLiteral(" Saisie d'une valeur numérique attendue ")),
                   vbOKOnly);
            return;
        }
        if (c.issue == Condition_Selection::Mode_Impossible) {
            Etape([&] { MsgBox(TRAD("Ce mode de sélection est impossible sur ce type colonne..."), vbOKOnly); });
            Fermer = true;
        } else if (c.issue == Condition_Selection::Ajout) {
            Etape([&] {
                if (!Sql_Where.isEmpty())
                    Sql_Where = rt::Trim(Sql_Where) + QStringLiteral(" and ");
                Sql_Where = rt::Trim(Sql_Where) + QStringLiteral(" ") + c.Texte;
            });
        }
    }

    if (!Fermer) {
        // The statement, with the list's sort order.
        QString Sql = Sql_Base_Where();
        if (!Sql_OrderBy.isEmpty())
            Sql += QStringLiteral(" Order by ") + rt::Trim(Sql_OrderBy);
        Sql += QStringLiteral(";");

        // The list, drawn once.
        Etape([&] { Grille_Liste->setRedraw(false); });
        Etape([&] { Data_Liste->setRecordSource(Sql); });
        Etape([&] {
            if (Grille_Liste->VirtualMode())
                Grille_Liste->setVirtualMaxRows(-1);
            else
                Grille_Liste->setMaxRows(0);
        });
        Etape([&] { Data_Liste->Refresh(); });
        Etape([&] {
            if (bound::recordsetOf(Data_Liste)->RecordCount() != 0) {
                Grille_Liste->setRow(1);
                Grille_Liste->setCol(Col_Liste);
                Grille_Liste->setAction(grid::ActionActiveCell);
            } else {
                MsgBox(TRAD("Sélection vide."), vbOKOnly);
            }
        });
        Etape([&] { Grille_Liste->setRedraw(true); });
    }

    Etape([&] { Unload(); });
    Screen.setMousePointer(vbDefault);
}
