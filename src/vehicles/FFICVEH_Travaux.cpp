// The vehicle window: the periodic works of the vehicle shown (one line per
// work: type of works, period in months, last visit, registration and the
// computed next visit) and the pop-up picker of the types of works.
#include "vehicles/FFICVEH.h"
#include "vehicles/FFICVEH_p.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"

using namespace forms;
using namespace fficveh;

namespace {

// Columns of the works grid.
enum Colonne_Travaux : int {
    // Columns 1 to 4 are read from the works table, the registration last; column 5 is filled from
    // columns 2 and 3 as each line is read.
    Col_Type = 1,
    Col_Periode = 2,
    Col_Visite = 3,
    Col_Immat = 4,
    Col_Prochaine = 5,
};

} // namespace

namespace fficveh {

rt::Variant Prochaine_Visite(const QString& Periode, const QString& Derniere_Visite)
{
    // A missing period or last visit gives an empty next visit, not an error.
    if (Periode.isEmpty() || Derniere_Visite.isEmpty())
        return rt::Variant();
    // The period counts months: a period of "6" and a last visit in January give the same day in
    // July, and "0" gives the last visit itself.
    return rt::DateAdd(QStringLiteral("m"), rt::CDbl(rt::Variant(Periode)), rt::CDate(rt::Variant(Derniere_Visite)));
}

} // namespace fficveh

void FFICVEH::Connecte_Travaux()
{
    DBG_DETAIL.on(&grid::Grid::DataFill, [this](int Col, int Row, int DataType, int fGetData, bool& Cancel) {
        DBG_DETAIL_DataFill(Col, Row, DataType, fGetData, Cancel);
    });
    DBG_DETAIL.on(&Control::GotFocus, [this] { DBG_DETAIL_GotFocus(); });
    DBG_DETAIL.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { DBG_DETAIL_KeyDown(KeyCode, Shift); });
    DBG_DETAIL.on(&grid::Grid::LeaveCell, [this](int Col, int Row, int NewCol, int NewRow, bool& Cancel) {
        DBG_DETAIL_LeaveCell(Col, Row, NewCol, NewRow, Cancel);
    });
    DBG_TypTrav.on(&grid::Grid::DblClick, [this](int Col, int Row) { DBG_TypTrav_DblClick(Col, Row); });
    DBG_TypTrav.on(&Control::KeyDown, [this](int& KeyCode, int Shift) { DBG_TypTrav_KeyDown(KeyCode, Shift); });
    Cmd_Fermer_TypTrav.on(&CommandButton::Click, [this] { Cmd_Fermer_TypTrav_Click(); });
}

// ---------------------------------------------------------------------------
// The works grid
// ---------------------------------------------------------------------------

void FFICVEH::DBG_DETAIL_DataFill(int Col, int Row, int DataType, int fGetData, bool& Cancel)
{
    Q_UNUSED(DataType);
    Q_UNUSED(Cancel);
    // The registration is the last bound column: the line's other cells are
    // filled by now.
    if (Col != Col_Immat || fGetData != 1)
        return;
    grid::Grid* g = DBG_DETAIL;
    // Reached once per line read, when its registration cell is fetched, so the period and the
    // last visit are already in place.
    g->SetText(Col_Prochaine, Row, Prochaine_Visite(g->GetText(Col_Periode, Row), g->GetText(Col_Visite, Row)));
}

void FFICVEH::DBG_DETAIL_GotFocus()
{
    grid::Grid* g = DBG_DETAIL;
    // A grid with lines is left as it is; an empty one gets a first line with the cursor in its
    // type cell, so a vehicle without works can be typed in at once.
    if (g->MaxRows() != 0)
        return;
    g->setMaxRows(1);
    g->setEditModePermanent(true);
    g->setCol(Col_Type);
    g->setRow(1);
    g->setAction(grid::ActionActiveCell);
}

void FFICVEH::DBG_DETAIL_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    grid::Grid* g = DBG_DETAIL;
    // Enter in the last visit of the bottom line adds a line.
    if (KeyCode == vbKeyReturn && g->ActiveCol() == Col_Visite && g->ActiveRow() == g->MaxRows()) {
        const int Ligne = g->ActiveRow();
        // An empty visit gets today's date and is marked changed, so the save writes it like a
        // typed value.
        if (g->GetText(Col_Visite, Ligne).isEmpty()) {
            g->SetText(Col_Visite, Ligne, rt::Date());
            g->setCol(Col_Visite);
            g->setRow(Ligne);
            g->setCellChanged(true);
        }
        // The new line is opened in edit mode on its type cell.
        g->setMaxRows(g->MaxRows() + 1);
        g->setCol(Col_Type);
        g->setRow(g->MaxRows());
        g->setAction(grid::ActionActiveCell);
        g->setEditMode(true);
        KeyCode = 0; // the cursor stands where it must
        return;
    }
    // F4 in the type cell opens the picker; its choice goes to the active line.
    if (KeyCode == vbKeyF4 && g->ActiveCol() == Col_Type) {
        Frm_TypTrav->setVisible(true);
        Frm_TypTrav->ZOrder(0);
        DBG_TypTrav->SetFocus();
    }
}

void FFICVEH::DBG_DETAIL_LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel)
{
    Q_UNUSED(NewCol);
    Q_UNUSED(NewRow);
    grid::Grid* g = DBG_DETAIL;
    // Leaving the visit cell stamps the registration shown, so the line belongs to this vehicle
    // even before the save.
    if (Col == Col_Visite)
        g->SetText(Col_Immat, Row, CTX_IMMAT->Text());

    if (Col == Col_Type) {
        const QString Code = rt::Trim(g->GetText(Col_Type, Row));
        // A blank code is let through unchecked; only a typed code must exist among the types.
        if (!Code.isEmpty()) {
            dao::RecordsetPtr Types = DBD_TTYP->Recordset();
            Types->FindFirst(QStringLiteral("TTYP_CODE = ") + rt::SqlText(Code));
            if (Types->NoMatch()) {
                // The cursor stays in the cell; the picker opens on the
                // nearest following code.
                g->setCol(Col);
                g->setRow(Row);
                g->setAction(grid::ActionActiveCell);
                // Cancelling the move keeps the cursor on the unknown code until a type is picked
                // or the code is changed.
                Cancel = true;
                // The picker's records are moved to the first code at or after the one typed.
                Types->FindFirst(QStringLiteral("TTYP_CODE >= ") + rt::SqlText(Code));
                Frm_TypTrav->setVisible(true);
                Frm_TypTrav->ZOrder(0);
                DBG_TypTrav->SetFocus();
            }
        }
    }

    // Sets a default value and marks the cell changed, so the save writes the default and not just
    // what the cell showed.
    auto Defaut = [&](int Colonne, const rt::Variant& Valeur) {
        g->SetText(Colonne, Row, Valeur);
        g->setCol(Colonne);
        g->setRow(Row);
        g->setCellChanged(true);
    };
    if (Col == Col_Periode) {
        const QString Periode = g->GetText(Col_Periode, Row);
        // An empty or non-numeric period, such as "abc", becomes "0".
        if (Periode.isEmpty() || !rt::IsNumeric(rt::Variant(Periode)))
            Defaut(Col_Periode, rt::Variant(QStringLiteral("0")));
    }
    // A visit left empty becomes today's date.
    if (Col == Col_Visite && g->GetText(Col_Visite, Row).isEmpty())
        Defaut(Col_Visite, rt::Date());
}

// ---------------------------------------------------------------------------
// The types-of-works picker
// ---------------------------------------------------------------------------

void FFICVEH::DBG_TypTrav_DblClick(int Col, int Row)
{
    Q_UNUSED(Col);
    Choix_Type(Row);
}

void FFICVEH::DBG_TypTrav_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == vbKeyReturn)
        Choix_Type(DBG_TypTrav->ActiveRow());
    else if (KeyCode == vbKeyEscape)
        Ferme_TypTrav();
}

void FFICVEH::Choix_Type(int Row)
{
    // No row chosen, or the heading row: nothing changes and the picker stays open.
    if (Row < 1)
        return;
    grid::Grid* g = DBG_DETAIL;
    // The code in the picker's first column goes to the active line of the works grid, the one the
    // picker was opened from.
    g->SetText(Col_Type, g->ActiveRow(), DBG_TypTrav->GetText(1, Row));
    // Marked as changed, so that the entry shows as pending at once.
    g->setCol(Col_Type);
    g->setRow(g->ActiveRow());
    g->setCellChanged(true);
    Ferme_TypTrav();
}

void FFICVEH::Ferme_TypTrav()
{
    Frm_TypTrav->setVisible(false);
    // Focus goes back to the works grid, so the entry goes on where it left off.
    DBG_DETAIL->SetFocus();
}

void FFICVEH::Cmd_Fermer_TypTrav_Click()
{
    // The button closes the picker as Escape does: the focus is put on the picker grid first, so
    // the key reaches its handler and goes through the same closing path.
    DBG_TypTrav->SetFocus();
    SendKeys(QStringLiteral("{ESC}"));
}
