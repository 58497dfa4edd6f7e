#pragma once
// What the files of the vehicle window share besides the window's class.
#include "platform/dao/dao.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace fficveh {

// The periodic works of one registration (written as a quoted literal).
QString Sql_Travaux(const QString& Immat);

// A table of the main database opened for keyed reads: table-type,
// read-only, index "PrimaryKey", the engine's read locks freed.
dao::RecordsetPtr Ouvre_Table(const QString& Table);

// The next visit of a work: the last visit plus the period in calendar
// months (the last day of the target month when it is shorter); Empty when
// the period or the last visit is empty.
rt::Variant Prochaine_Visite(const QString& Periode, const QString& Derniere_Visite);

} // namespace fficveh
