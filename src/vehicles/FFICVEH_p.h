#pragma once
// What the files of the vehicle window share besides the window's class.
#include "frame/Outils_Liste.h"
#include "platform/dao/dao.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

#include <QString>
#include <vector>

namespace grid {
class Grid;
}

namespace fficveh {

// Colour of the button bars.
constexpr int32_t Fond_Barre = 0xE0C8B0;

// Sets a grid's columns as designed, with row headers as wide as they show.
void Colonnes(grid::Grid* g, const std::vector<Colonne_Liste>& colonnes);

// The controls of the visit history (its grid, toolbar, date selection and
// job detail), inside the frames of the window's table
// (FFICVEH_Historique.cpp).
std::vector<forms::ControlDef> Controles_Historique();

// The periodic works of one registration (written as a quoted literal).
QString Sql_Travaux(const QString& Immat);
// The works of no vehicle (a vehicle being created has none yet).
QString Sql_Aucun_Travail();

// A table of the main database opened for keyed reads: table-type,
// read-only, index "PrimaryKey", the engine's read locks freed.
dao::RecordsetPtr Ouvre_Table(const QString& Table);

// The next visit of a work: the last visit plus the period in calendar
// months (the last day of the target month when it is shorter); Empty when
// the period or the last visit is empty.
rt::Variant Prochaine_Visite(const QString& Periode, const QString& Derniere_Visite);

} // namespace fficveh
