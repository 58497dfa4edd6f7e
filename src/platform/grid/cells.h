#pragma once
// Cell types of the list grid and the conversions between a cell's text and
// the values it stands for (display text, typed value, field value).
#include "platform/runtime/variant.h"

#include <QDate>
#include <QString>
#include <optional>

namespace grid {

// The cell types, numbered as the program's lists expect them.
enum CellTypeEnum : int {
    CellTypeDate = 0,
    CellTypeEdit = 1,
    CellTypeFloat = 2,
    CellTypeInteger = 3,
    CellTypeStaticText = 5,
    CellTypeComboBox = 8,
    CellTypeCheckBox = 10,
    CellTypeNumber = 13,
};

// Horizontal alignment of a cell's text.
enum TypeHAlignEnum : int { TypeHAlignLeft = 0, TypeHAlignRight = 1, TypeHAlignCenter = 2 };

// What a cell accepts and how it shows its value.
struct CellFormat {
    int cellType = CellTypeEdit;
    int decimals = 2;                 // float cells
    std::optional<double> minimum;    // float, integer and number cells
    std::optional<double> maximum;
    std::optional<QDate> dateMin;     // date cells
    std::optional<QDate> dateMax;
};

// A cell holds text; these give the text for a value and the value of a text.
namespace cells {

bool isNumeric(int cellType); // float, integer, number

// The text a cell of this format shows for `v` (Null and Empty give "").
// Dates in the regional short date form, numbers with the regional decimal
// separator, check boxes "1" or "0".
QString textFor(const CellFormat& f, const rt::Variant& v);

// The value of a cell's text: a date, a number, 0/1 for a check box, the
// text itself for the other types; "" stays a String "".
rt::Variant valueOf(const CellFormat& f, const QString& text);

// Checks typed text for a cell: returns the text to keep (normalised: a
// date rewritten in the short date form, a number with the regional
// separator), or nullopt when it is not acceptable (no date, no number, out
// of range). Empty text is always accepted.
std::optional<QString> acceptTyped(const CellFormat& f, const QString& typed);

// The value to write into a database field of type `fieldType` (dao
// DataTypeEnum) for a cell's text. Empty text gives Null. Raises 13 when the
// text does not convert.
rt::Variant fieldValue(const CellFormat& f, const QString& text, int fieldType);

// The check state of a check box's text ("1", "True", "Vrai"... are ticked).
bool isTicked(const QString& text);

} // namespace cells
} // namespace grid
