#pragma once
// The value a typed text stands for in a database field, shared by the
// controls bound to a data control and the cells of a bound grid.
#include "platform/runtime/variant.h"

#include <QString>

namespace bound {

// The value to write into a field of type `fieldType` (dao DataTypeEnum)
// for a text typed in a bound control: empty text gives Null; dates and
// numbers are read with the regional settings (13 when they do not read).
rt::Variant fieldValueFromText(const QString& text, int fieldType);

} // namespace bound
