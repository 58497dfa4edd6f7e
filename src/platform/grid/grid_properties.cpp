// The grid's properties by name (design tables, the program's settings by
// name); the names it does not hold are the control's.
#include "platform/grid/grid.h"

#include "platform/forms/properties.h"

namespace grid {

namespace {

// Each entry maps a name to a getter and, where writable, a setter. DataRowCnt, DataColCnt,
// ActiveRow and ActiveCol have only a getter. The cell, column and row entries act on the address
// chosen through Row and Col, so Row and Col must be set before Text, CellType, ColWidth or the
// like. EditMode reads isEditing and writes setEditMode. DataSource reads the base control's
// value, and its setter passes the variant's text to setDataSource as the data control's name.
const forms::PropertyTable<Grid> GridProperties = {
    // size and addressing
    {"MaxRows", &Grid::MaxRows, &Grid::setMaxRows},
    {"MaxCols", &Grid::MaxCols, &Grid::setMaxCols},
    {"DataRowCnt", &Grid::DataRowCnt},
    {"DataColCnt", &Grid::DataColCnt},
    {"Row", &Grid::Row, &Grid::setRow},
    {"Col", &Grid::Col, &Grid::setCol},
    {"Row2", &Grid::Row2, &Grid::setRow2},
    {"Col2", &Grid::Col2, &Grid::setCol2},
    {"ActiveRow", &Grid::ActiveRow},
    {"ActiveCol", &Grid::ActiveCol},
    {"Action", &Grid::Action, &Grid::setAction},
    // the current cell
    {"Text", &Grid::Text, &Grid::setText},
    {"Value", &Grid::Value, &Grid::setValue},
    {"CellChanged", &Grid::CellChanged, &Grid::setCellChanged},
    {"CellType", &Grid::CellType, &Grid::setCellType},
    {"Lock", &Grid::Lock, &Grid::setLock},
    {"BackColor", &Grid::BackColor, &Grid::setBackColor},
    {"ForeColor", &Grid::ForeColor, &Grid::setForeColor},
    {"FontBold", &Grid::FontBold, &Grid::setFontBold},
    {"FontItalic", &Grid::FontItalic, &Grid::setFontItalic},
    {"FontSize", &Grid::FontSize, &Grid::setFontSize},
    {"FontName", &Grid::FontName, &Grid::setFontName},
    {"TypeHAlign", &Grid::TypeHAlign, &Grid::setTypeHAlign},
    {"TypeMaxEditLen", &Grid::TypeMaxEditLen, &Grid::setTypeMaxEditLen},
    {"TypeFloatDecimalPlaces", &Grid::TypeFloatDecimalPlaces, &Grid::setTypeFloatDecimalPlaces},
    {"TypeFloatMin", &Grid::TypeFloatMin, &Grid::setTypeFloatMin},
    {"TypeFloatMax", &Grid::TypeFloatMax, &Grid::setTypeFloatMax},
    {"TypeIntegerMin", &Grid::TypeIntegerMin, &Grid::setTypeIntegerMin},
    {"TypeIntegerMax", &Grid::TypeIntegerMax, &Grid::setTypeIntegerMax},
    {"TypeDateMin", &Grid::TypeDateMin, &Grid::setTypeDateMin},
    {"TypeDateMax", &Grid::TypeDateMax, &Grid::setTypeDateMax},
    {"TypeComboBoxList", &Grid::TypeComboBoxList, &Grid::setTypeComboBoxList},
    {"TypeComboBoxEditable", &Grid::TypeComboBoxEditable, &Grid::setTypeComboBoxEditable},
    // columns and rows
    {"ColWidth", &Grid::ColWidth, &Grid::setColWidth},
    {"ColHidden", &Grid::ColHidden, &Grid::setColHidden},
    {"RowHidden", &Grid::RowHidden, &Grid::setRowHidden},
    {"RowHeight", &Grid::RowHeight, &Grid::setRowHeight},
    {"DataField", &Grid::DataField, &Grid::setDataField},
    // the sheet
    {"Protect", &Grid::Protect, &Grid::setProtect},
    {"Redraw", &Grid::Redraw, &Grid::setRedraw},
    {"VirtualMode", &Grid::VirtualMode, &Grid::setVirtualMode},
    {"VirtualMaxRows", &Grid::VirtualMaxRows, &Grid::setVirtualMaxRows},
    {"VirtualRows", &Grid::VirtualRows, &Grid::setVirtualRows},
    {"ChangeMade", &Grid::ChangeMade, &Grid::setChangeMade},
    {"EditMode", &Grid::isEditing, &Grid::setEditMode},
    {"EditModePermanent", &Grid::EditModePermanent, &Grid::setEditModePermanent},
    {"EditEnterAction", &Grid::EditEnterAction, &Grid::setEditEnterAction},
    {"OperationMode", &Grid::OperationMode, &Grid::setOperationMode},
    {"DisplayColHeaders", &Grid::DisplayColHeaders, &Grid::setDisplayColHeaders},
    {"DisplayRowHeaders", &Grid::DisplayRowHeaders, &Grid::setDisplayRowHeaders},
    {"GridShowHoriz", &Grid::GridShowHoriz, &Grid::setGridShowHoriz},
    {"GridShowVert", &Grid::GridShowVert, &Grid::setGridShowVert},
    {"DAutoSave", &Grid::DAutoSave, &Grid::setDAutoSave},
    {"DataAutoHeadings", &Grid::DataAutoHeadings, &Grid::setDataAutoHeadings},
    // bound mode: the data control by its name
    {"DataSource", &forms::Control::DataSource,
     [](Grid& g, const rt::Variant& v) { g.setDataSource(v.text()); }},
    // printing
    {"PrintBorder", &Grid::PrintBorder, &Grid::setPrintBorder},
    {"PrintColHeaders", &Grid::PrintColHeaders, &Grid::setPrintColHeaders},
    {"PrintRowHeaders", &Grid::PrintRowHeaders, &Grid::setPrintRowHeaders},
    {"PrintOrientation", &Grid::PrintOrientation, &Grid::setPrintOrientation},
    {"PrintGrid", &Grid::PrintGrid, &Grid::setPrintGrid},
    {"PrintColor", &Grid::PrintColor, &Grid::setPrintColor},
    {"PrintShadows", &Grid::PrintShadows, &Grid::setPrintShadows},
    {"PrintType", &Grid::PrintType, &Grid::setPrintType},
    {"PrintHeader", &Grid::PrintHeader, &Grid::setPrintHeader},
    {"PrintFooter", &Grid::PrintFooter, &Grid::setPrintFooter},
    {"PrintJobName", &Grid::PrintJobName, &Grid::setPrintJobName},
    {"PrintFileName", &Grid::PrintFileName, &Grid::setPrintFileName},
};

} // namespace

// Every grid returns the same static table. Names not in it are then looked up among the control's
// properties.
const forms::PropertyLookup* Grid::kindProperties() const
{
    return &GridProperties;
}

} // namespace grid
