#pragma once
// The list tools shared by the list grids of the program: the list context
// handed to the selection, search and sort dialogs, the list toolbar service
// (selection, search, sort, printing, Excel export), the mark of the active
// column and the right-click entry of a list grid.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace forms {
class Form;
}
namespace grid {
class Grid;
}
namespace bound {
class Data;
}

// ---------------------------------------------------------------------------
// The list context (one for the whole program: the dialogs are modal)
// ---------------------------------------------------------------------------

// The list grid and its data control while a dialog is open; nullptr
// otherwise.
extern grid::Grid* Grille_Liste;
extern bound::Data* Data_Liste;
// The grid's active column when the dialog was opened.
extern int32_t Col_Liste;
// The column's DataField (a field or an expression of the statement).
extern QString Champ_Liste;
// The column's header text.
extern QString Titre_Colonne;
// The column's cell type (0 date, 1 edit, 2 float, 3 integer, 5 static
// text, 8 combo box, 10 check box, 13 number).
extern int16_t Type_Colonne;
// The list statement split by Decoupe_SQL: base, WHERE condition and ORDER
// BY list, upper case, without their keywords ("" when absent).
extern QString Sql_Base;
extern QString Sql_Where;
extern QString Sql_OrderBy;

// Screen position (twips) at which the search dialog opens after a
// right-click on a data cell; 0 at all other times.
extern int32_t Pos_Rech_X;
extern int32_t Pos_Rech_Y;

// ---------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------

// Runs the toolbar action `Index` on the list grid `Grille` bound to the data
// control `Data`: 0 selection, 1 search, 2 sort (the dialogs FSELECT,
// FCHERCHE, FCLASSE, opened modally on the grid's active column), 3 print
// the grid, 4 export it to the Excel file named after its tooltip text
// (".XLS", current directory, sheet "Feuille1"). Returns False when the user
// declines the export, True otherwise.
//
// Every action but the export splits the data control's statement into the
// context and fixes the list's initial WHERE part at its first use ("***"
// when it has none), which a selection with an empty value restores. The
// form that holds the grid keeps it in its Tag (written when the Tag is
// empty); a form with several lists keeps one initial WHERE part per list,
// each fixed at that list's first action.
bool Outils_Liste(int Index, grid::Grid* Grille, bound::Data* Data);

// Shows the header of the grid's active column in italics (and the header
// that was in italics before in the normal font).
void Marque_Colonne(grid::Grid* Grille);

// The right-click entry of a list grid: on a column header the selection
// dialog on that column, on a data cell the search dialog on that column,
// opened at the click; on a row header or outside the columns nothing.
// MouseX and MouseY are the click in twips from the grid's top left corner.
// ClickType has no effect.
void Clic_Droit_Grille(forms::Form& Frm, grid::Grid* Grille, bound::Data* Data, int ClickType, int Col, int Row,
                       int MouseX, int MouseY);

// The list's initial WHERE part: "***" when the list had none, "" while it
// is not fixed yet.
QString Where_Initial_Liste(grid::Grid* Grille);

// Fixes the list's initial WHERE part (the condition of a list that its form
// rebuilds, such as a history opened for another record); "" stands for no
// condition. The form's Tag is not changed.
void Fixe_Where_Initial_Liste(grid::Grid* Grille, const QString& Cond);

// The list's base statement followed by its WHERE part (" Where "
// condition, when the context has one).
QString Sql_Base_Where();

// Runs the action of a list dialog under the hourglass pointer; a run-time
// error stops it with the message "<Nom> (ERR. <number>): <description>".
void Action_Dialogue(const QString& Nom, const std::function<void()>& Action);

// Places a list dialog: centred horizontally on the main window (the first
// loaded form), its top at (Zone_Hauteur - its height) / 2 + Zone_Top, the
// work area that the main window keeps up to date.
void Centre_Dialogue(forms::Form& Frm);

// The picture of the list toolbar's button for the action `Index` (0
// selection, 1 search, 2 sort, 3 print, 4 Excel export), as a resource path;
// "" for another index.
QString Image_Outil_Liste(int Index);

// One column of a list grid as designed: its header, the field it shows
// ("" for none), its cell type and its width in the grid's unit (about one
// character).
struct Colonne_Liste {
    QString entete;
    QString champ;
    int type;
    double largeur;
};

// Gives the list grid its columns 1 to n as designed; the row headers
// (column 0) are left to the caller.
void Colonnes_Liste(grid::Grid* Grille, const std::vector<Colonne_Liste>& Colonnes);
