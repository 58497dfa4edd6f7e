// The grid's settings: formats of cells, rows, columns and the sheet; widths,
// heights and hidden rows and columns; the sheet's behaviour; printing.
#include "platform/grid/grid_p.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <QHeaderView>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// A date limit given as a date or as "yyyymmdd"; 5 when it is neither.
QDate limitDate(const QString& s)
{
    // Text of exactly eight digits is split 4-2-2 into year, month and day. Any other text goes
    // through rt::parseDate, and the serial date it gives is turned into a date.
    const QString t = s.trimmed();
    QDate date;
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        date = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    else if (auto d = rt::parseDate(t))
        date = rt::fromSerial(*d).date();
    // Both paths end here. A date that does not exist, such as month 13 in the eight-digit form,
    // raises ErrInvalidCall, and nothing is assigned.
    if (!date.isValid())
        rt::Raise(rt::ErrInvalidCall);
    return date;
}

QString limitDateText(const std::optional<QDate>& date)
{
    // The text is empty when no limit is set; otherwise it is the date in the regional short date
    // format.
    return date ? rt::Format(rt::Variant::fromDate(*date), rt::regional().shortDate) : QString();
}

// A colour set while the form's design is applied is the whole grid's.
void assignColor(GridPrivate& d, std::optional<long> Style::*m, int32_t c)
{
    // While the design is applied, row and col are set to -1 to address the whole sheet. wholeGrid
    // keeps its KeepAddress alive until after the assignment.
    std::optional<KeepAddress> wholeGrid;
    if (d.inDesign()) {
        wholeGrid.emplace(&d);
        d.row = d.col = -1;
    }
    d.assign(m, long(c));
}

// A font set while the form's design is applied is the control's (the whole
// grid's); later, the current cell's.
template <class T, class Whole>
void assignFont(GridPrivate& d, std::optional<T> Style::*m, const T& v, Whole&& whole)
{
    // While the design is applied, whole() changes the control's own font and no cell style is
    // written. Later calls store a style at the current address.
    if (d.inDesign())
        whole();
    else
        d.assign(m, v);
}

} // namespace

// --- formats ------------------------------------------------------------------

int Grid::CellType() const { return d->sheet.cellType(d->col, d->row); }
void Grid::setCellType(int type)
{
    d->assign(&Style::cellType, type);
    // The repaint happens only while Redraw is on.
    if (d->view && d->redraw)
        d->view->viewport()->update();
}
bool Grid::Lock() const { return d->sheet.lookup(&Style::lock, d->col, d->row).value_or(false); }
void Grid::setLock(bool lock) { d->assign(&Style::lock, lock); }
int32_t Grid::BackColor() const
{
    // While the design is applied, the control's own colour is reported. Otherwise it is the
    // current cell's style, or 0xFFFFFF when no style sets one.
    if (d->inDesign())
        return forms::Control::BackColor();
    return int32_t(d->sheet.lookup(&Style::back, d->col, d->row).value_or(0xFFFFFF));
}
void Grid::setBackColor(int32_t c) { assignColor(*d, &Style::back, c); }
int32_t Grid::ForeColor() const
{
    if (d->inDesign())
        return forms::Control::ForeColor();
    return int32_t(d->sheet.lookup(&Style::fore, d->col, d->row).value_or(0));
}
void Grid::setForeColor(int32_t c) { assignColor(*d, &Style::fore, c); }
// With no style at the current address, the font getters report the control's font.
bool Grid::FontBold() const { return d->sheet.lookup(&Style::bold, d->col, d->row).value_or(forms::Control::FontBold()); }
void Grid::setFontBold(bool on) { assignFont(*d, &Style::bold, on, [&] { forms::Control::setFontBold(on); }); }
bool Grid::FontItalic() const { return d->sheet.lookup(&Style::italic, d->col, d->row).value_or(forms::Control::FontItalic()); }
void Grid::setFontItalic(bool on) { assignFont(*d, &Style::italic, on, [&] { forms::Control::setFontItalic(on); }); }
double Grid::FontSize() const { return d->sheet.lookup(&Style::size, d->col, d->row).value_or(forms::Control::FontSize()); }
void Grid::setFontSize(double points) { assignFont(*d, &Style::size, points, [&] { forms::Control::setFontSize(points); }); }
QString Grid::FontName() const
{
    // With no style, FontName reports the view's font family, or an empty string without a view.
    return d->sheet.lookup(&Style::fontName, d->col, d->row).value_or(d->view ? d->view->font().family() : QString());
}
void Grid::setFontName(const QString& name) { assignFont(*d, &Style::fontName, name, [&] { forms::Control::setFontName(name); }); }
int Grid::TypeHAlign() const { return d->sheet.hAlign(d->col, d->row); }
void Grid::setTypeHAlign(int align) { d->assign(&Style::hAlign, align); }
// With no style set, the defaults are 60 characters, 2 decimal places, float limits of plus or
// minus 99999999999.99 and integer limits of plus or minus 2147483647.
int Grid::TypeMaxEditLen() const { return d->sheet.lookup(&Style::maxLen, d->col, d->row).value_or(60); }
void Grid::setTypeMaxEditLen(int length) { d->assign(&Style::maxLen, length); }
int Grid::TypeFloatDecimalPlaces() const { return d->sheet.lookup(&Style::decimals, d->col, d->row).value_or(2); }
void Grid::setTypeFloatDecimalPlaces(int places) { d->assign(&Style::decimals, places); }
double Grid::TypeFloatMin() const { return d->sheet.lookup(&Style::minimum, d->col, d->row).value_or(-99999999999.99); }
void Grid::setTypeFloatMin(double v) { d->assign(&Style::minimum, v); }
double Grid::TypeFloatMax() const { return d->sheet.lookup(&Style::maximum, d->col, d->row).value_or(99999999999.99); }
void Grid::setTypeFloatMax(double v) { d->assign(&Style::maximum, v); }
// Integer and float limits share the minimum and maximum fields. Setting TypeIntegerMin therefore
// also changes TypeFloatMin for the same address.
long Grid::TypeIntegerMin() const { return long(d->sheet.lookup(&Style::minimum, d->col, d->row).value_or(-2147483647.0)); }
void Grid::setTypeIntegerMin(long v) { d->assign(&Style::minimum, double(v)); }
long Grid::TypeIntegerMax() const { return long(d->sheet.lookup(&Style::maximum, d->col, d->row).value_or(2147483647.0)); }
void Grid::setTypeIntegerMax(long v) { d->assign(&Style::maximum, double(v)); }
QString Grid::TypeDateMin() const { return limitDateText(d->sheet.lookup(&Style::dateMin, d->col, d->row)); }
// limitDate runs before assign, so an invalid date raises and leaves the old limit in place.
void Grid::setTypeDateMin(const QString& date) { d->assign(&Style::dateMin, limitDate(date)); }
QString Grid::TypeDateMax() const { return limitDateText(d->sheet.lookup(&Style::dateMax, d->col, d->row)); }
void Grid::setTypeDateMax(const QString& date) { d->assign(&Style::dateMax, limitDate(date)); }
QString Grid::TypeComboBoxList() const { return d->sheet.lookup(&Style::comboList, d->col, d->row).value_or(QString()); }
void Grid::setTypeComboBoxList(const QString& items) { d->assign(&Style::comboList, items); }
bool Grid::TypeComboBoxEditable() const { return d->sheet.lookup(&Style::comboEditable, d->col, d->row).value_or(false); }
void Grid::setTypeComboBoxEditable(bool on) { d->assign(&Style::comboEditable, on); }

// --- columns and rows ----------------------------------------------------------

double Grid::ColWidth() const { return d->sheet.colWidth(d->col); }

void Grid::setColWidth(double width)
{
    // The width is stored first, then applyColumnLayout carries it over to the view.
    d->sheet.setColWidth(d->col, width);
    d->applyColumnLayout();
}

double Grid::ColWidthTwips(int col) const { return d->sheet.colWidthTwips(col); }

bool Grid::ColHidden() const { return d->sheet.colHidden(d->col); }

void Grid::setColHidden(bool hidden)
{
    d->sheet.setColHidden(d->col, hidden);
    d->applyColumnLayout();
}

bool Grid::RowHidden() const { return d->sheet.rowHidden(d->row); }

void Grid::setRowHidden(bool hidden)
{
    // A row of -1 applies the change to rows 1 through maxRows. Only rows whose hidden state
    // really changed, which setRowHidden reports as true, are queued.
    const int r1 = d->row == -1 ? 1 : d->row, r2 = d->row == -1 ? d->sheet.maxRows() : d->row;
    std::vector<int> changed;
    for (int r = r1; r <= r2; ++r)
        if (d->sheet.setRowHidden(r, hidden))
            changed.push_back(r);
    d->queueRowsHidden(changed);
}

double Grid::RowHeight() const
{
    if (auto h = d->sheet.rowHeight(d->row))
        return *h;
    // A row with no height of its own reports the view's default height in pixels converted to
    // points at 96 per inch. Without a view it uses 19 pixels, which gives 14.25 points.
    return (d->view ? d->view->verticalHeader()->defaultSectionSize() : 19) * 72.0 / 96.0;
}

void Grid::setRowHeight(double points)
{
    if (d->row == -1) {
        // A row of -1 sets the default for all rows and drops each row's own height. For example,
        // 15 points becomes 20 pixels.
        if (d->view)
            d->view->verticalHeader()->setDefaultSectionSize(int(std::lround(points * 96.0 / 72.0)));
        d->sheet.clearRowHeights();
        return;
    }
    d->sheet.setRowHeight(d->row, points);
    d->applyRowLayout();
}

QString Grid::DataField() const
{
    auto it = d->bound.dataFields.find(d->col);
    return it == d->bound.dataFields.end() ? QString() : it->second;
}

void Grid::setDataField(const QString& field)
{
    // Column 0 and the whole-sheet address -1 take no data field.
    if (d->col < 1)
        return;
    d->bound.dataFields[d->col] = field;
}

// --- sheet settings ------------------------------------------------------------

bool Grid::Protect() const { return d->sheet.protect; }
void Grid::setProtect(bool on) { d->sheet.protect = on; }
bool Grid::Redraw() const { return d->redraw; }
void Grid::setRedraw(bool on)
{
    // Nothing happens when the value does not change. Turning Redraw back on also repaints the
    // viewport.
    if (d->redraw == on)
        return;
    d->redraw = on;
    if (!d->view)
        return;
    d->view->setUpdatesEnabled(on);
    if (on)
        d->view->viewport()->update();
}
bool Grid::VirtualMode() const { return d->virtualMode; }
void Grid::setVirtualMode(bool on) { d->virtualMode = on; }
long Grid::VirtualMaxRows() const { return d->virtualMaxRows; }
void Grid::setVirtualMaxRows(long rows)
{
    d->virtualMaxRows = rows;
    // -1 empties the grid until its data control reads the rows again.
    if (d->virtualMode && rows < 0)
        setMaxRows(0);
    else if (d->virtualMode && rows < d->sheet.maxRows())
        setMaxRows(int(rows));
}
long Grid::VirtualRows() const { return d->virtualRows; }
void Grid::setVirtualRows(long rows)
{
    d->virtualRows = rows;
    // The cache holds at least 3000 rows, or four times VirtualRows when that is more: 1000 gives
    // 4000.
    d->bound.cacheLimit = std::max<int>(3000, int(rows) * 4);
}
bool Grid::ChangeMade() const { return d->changeMade; }
void Grid::setChangeMade(bool changed)
{
    d->changeMade = changed;
    // Clearing ChangeMade also clears the record of changed cells.
    if (!changed)
        d->sheet.clearChanges();
}
bool Grid::isEditing() const { return d->view && d->view->openEditor() != nullptr; }
void Grid::setEditMode(bool on)
{
    if (!d->view)
        return;
    if (on) {
        // Editing starts only when the active cell is editable. The model index is zero-based,
        // hence the minus ones.
        if (d->isEditable(d->activeCol, d->activeRow))
            d->view->startEdit(d->model->index(d->activeRow - 1, d->activeCol - 1));
    } else {
        d->view->closeOpenEditor(true);
    }
}
bool Grid::EditModePermanent() const { return d->editModePermanent; }
void Grid::setEditModePermanent(bool on) { d->editModePermanent = on; }
int Grid::EditEnterAction() const { return d->editEnterAction; }
void Grid::setEditEnterAction(int action) { d->editEnterAction = action; }
int Grid::OperationMode() const { return d->operationMode; }
void Grid::setOperationMode(int mode)
{
    d->operationMode = mode;
    if (d->view)
        d->view->viewport()->update();
}
bool Grid::DisplayColHeaders() const { return d->displayColHeaders; }
void Grid::setDisplayColHeaders(bool on)
{
    d->displayColHeaders = on;
    // Each display setting is stored first, then applyLook brings it to the view.
    d->applyLook();
}
bool Grid::DisplayRowHeaders() const { return d->displayRowHeaders; }
void Grid::setDisplayRowHeaders(bool on)
{
    d->displayRowHeaders = on;
    d->applyLook();
}
bool Grid::GridShowHoriz() const { return d->gridShowHoriz; }
void Grid::setGridShowHoriz(bool on)
{
    d->gridShowHoriz = on;
    d->applyLook();
}
bool Grid::GridShowVert() const { return d->gridShowVert; }
void Grid::setGridShowVert(bool on)
{
    d->gridShowVert = on;
    d->applyLook();
}
bool Grid::DAutoSave() const { return d->dAutoSave; }
void Grid::setDAutoSave(bool on) { d->dAutoSave = on; }
bool Grid::DataAutoHeadings() const { return d->dataAutoHeadings; }
void Grid::setDataAutoHeadings(bool on) { d->dataAutoHeadings = on; }

// --- printing settings -------------------------------------------------------------

bool Grid::PrintBorder() const { return d->print.border; }
// The printing settings are only stored here. GridPrinter reads them when PrintSheet runs.
void Grid::setPrintBorder(bool on) { d->print.border = on; }
bool Grid::PrintColHeaders() const { return d->print.colHeaders; }
void Grid::setPrintColHeaders(bool on) { d->print.colHeaders = on; }
bool Grid::PrintRowHeaders() const { return d->print.rowHeaders; }
void Grid::setPrintRowHeaders(bool on) { d->print.rowHeaders = on; }
int Grid::PrintOrientation() const { return d->print.orientation; }
void Grid::setPrintOrientation(int o) { d->print.orientation = o; }
bool Grid::PrintGrid() const { return d->print.gridLines; }
void Grid::setPrintGrid(bool on) { d->print.gridLines = on; }
bool Grid::PrintColor() const { return d->print.color; }
void Grid::setPrintColor(bool on) { d->print.color = on; }
bool Grid::PrintShadows() const { return d->print.shadows; }
void Grid::setPrintShadows(bool on) { d->print.shadows = on; }
int Grid::PrintType() const { return d->print.type; }
void Grid::setPrintType(int type) { d->print.type = type; }
QString Grid::PrintHeader() const { return d->print.header; }
void Grid::setPrintHeader(const QString& h) { d->print.header = h; }
QString Grid::PrintFooter() const { return d->print.footer; }
void Grid::setPrintFooter(const QString& f) { d->print.footer = f; }
QString Grid::PrintJobName() const { return d->print.jobName; }
void Grid::setPrintJobName(const QString& n) { d->print.jobName = n; }
QString Grid::PrintFileName() const { return d->print.fileName; }
void Grid::setPrintFileName(const QString& p) { d->print.fileName = p; }
// PrintDestination and PrintPageCount have no setters. PrintSheet fills them after each attempt.
QString Grid::PrintDestination() const { return d->print.destination; }
int Grid::PrintPageCount() const { return d->print.pages; }

} // namespace grid
