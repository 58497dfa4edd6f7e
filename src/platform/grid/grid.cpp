// The grid's core: cells read through the bound rows, the structure of the
// sheet shown by the view, the moves of the active cell with their events,
// and the contents at the current cell.
#include "platform/grid/grid_p.h"

#include "platform/forms/services.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// Gives viewText one shared empty string to return by reference for rows not read yet.
const QString& emptyText()
{
    static const QString e;
    return e;
}

} // namespace

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

GridPrivate::GridPrivate(Grid* grid)
    : q(grid)
{
    // Bound rows raise DataFill through the grid, which drops the call when no handler is set.
    bound.dataFill = [this](int c, int r, int type, int fGetData, bool& cancel) { fireDataFill(c, r, type, fGetData, cancel); };
}

// Reads only rows still unread; each read takes a whole block of following rows, and the eviction
// after it always keeps the active row.
void GridPrivate::ensureLoaded(int r)
{
    if (!bound.needsRead(r))
        return;
    const std::optional<long> left = bound.read(r);
    bound.evict(activeRow);
    if (!left || !container)
        return;
    // The recordset ended before the count: it lost records since. The rows
    // that show nothing go, once the current work is done.
    QTimer::singleShot(0, container, [this, real = *left, from = bound.data] {
        // The trim runs only while the same data control is bound, the rows are still in order and
        // the last bound row is still the last row, and only when the remaining count is below the
        // row count: 100 rows, 97 records left, gives 97 rows.
        if (bound.data == from && bound.inOrder() && bound.lastRow() == sheet.maxRows() && real >= 0 && real < sheet.maxRows())
            resizeRows(int(real));
    });
}

// Data rows are read on demand before their text is returned; header row 0 never triggers a read.
const QString& GridPrivate::cellText(int c, int r)
{
    if (r >= 1)
        ensureLoaded(r);
    return sheet.text(c, r);
}

const QString& GridPrivate::viewText(int c, int r)
{
    // Painting never reads: an unread row shows empty for now and is queued to be read once the
    // paint is done.
    if (bound.needsRead(r)) {
        queueLoad(r);
        return emptyText();
    }
    return sheet.text(c, r);
}

void GridPrivate::queueLoad(int r)
{
    bound.queue(r);
    // Only one queued call is pending at a time; rows queued meanwhile join the same set.
    if (loadQueued || !container)
        return;
    loadQueued = true;
    QMetaObject::invokeMethod(container, [this] { runQueuedLoads(); }, Qt::QueuedConnection);
}

void GridPrivate::runQueuedLoads()
{
    loadQueued = false;
    // Once the grid is detached, queued reads are dropped.
    if (detached)
        return;
    const std::set<int> rowsToRead = bound.takeQueue();
    if (rowsToRead.empty())
        return;
    UserScope user(this);
    for (int r : rowsToRead)
        ensureLoaded(r);
    const int maxCols = sheet.maxCols();
    // A single range from the first to the last queued row, capped at the row count, is reported
    // in 0-based model rows: rows 3 and 40 give model rows 2..39.
    const int first = *rowsToRead.begin(), last = std::min(*rowsToRead.rbegin(), sheet.maxRows());
    if (model && first <= last && maxCols >= 1)
        emit model->dataChanged(model->index(first - 1, 0), model->index(last - 1, maxCols - 1));
}

void GridPrivate::setCellText(int c, int r, const QString& text, Origin origin)
{
    if (r < 0 || c < 0)
        return;
    // The reassignment also means these writes neither pin the row nor start another read of it.
    if (origin == Origin::Program && r == bound.loadingRow())
        origin = Origin::Load; // what DataFill writes is written again at each read
    bool readLater = false;
    if (r >= 1 && c >= 1 && origin != Origin::User && !bound.hasField(c)) {
        // A cell without a field of a row not read yet is written without
        // reading the row (ticking every line must not read them all); the
        // read that comes later keeps what was written, as if it had come
        // before.
        if (origin == Origin::Load) {
            // A cell written before its row was read keeps that text; the loaded text for it is
            // dropped.
            if (const RowData* rd = sheet.findRow(r); rd && c < int(rd->writtenBeforeRead.size()) && rd->writtenBeforeRead[c])
                return;
        } else if (bound.needsRead(r)) {
            // Flags the cell as written early, growing the row's flags up to column c.
            auto& early = sheet.rowData(r).writtenBeforeRead;
            if (c >= int(early.size()))
                early.resize(size_t(c) + 1, 0);
            early[c] = 1;
            readLater = true;
        }
    }
    // Any other write reads the row first, so a later read cannot overwrite what is written now.
    if (origin != Origin::Load && r >= 1 && !readLater)
        ensureLoaded(r);
    // Header text equal to a header not yet given is still written, so the header becomes given.
    const bool same = sheet.text(c, r) == text && (r != 0 || sheet.headerGiven(c));
    // An unchanged program write does nothing; a user write goes on and marks the cell changed
    // even when the text is equal.
    if (same && origin != Origin::User)
        return;
    sheet.setText(c, r, text);
    RowData& rd = sheet.rowData(r);
    if (origin != Origin::Load)
        rd.pinned = true;
    // Only user edits of data cells, not headers, mark the cell changed and set changeMade.
    if (origin == Origin::User && r >= 1 && c >= 1) {
        rd.setChanged(c, true);
        changeMade = true;
    }
    if (model) {
        if (r == 0 || c == 0)
            model->headersChanged();
        else
            model->cellChanged(c, r);
    }
}

bool GridPrivate::isEditable(int c, int r) const
{
    // Read mode makes every cell read-only, whatever the sheet allows.
    return operationMode != OperationModeRead && sheet.editable(c, r);
}

QFont GridPrivate::cellFont(int c, int r) const
{
    // Starts from the view's font; each style property overrides it only where the sheet has a
    // value for that cell.
    QFont f = view ? view->font() : QFont();
    if (auto n = sheet.lookup(&Style::fontName, c, r))
        f.setFamily(*n);
    if (auto s = sheet.lookup(&Style::size, c, r))
        f.setPointSizeF(*s);
    if (auto b = sheet.lookup(&Style::bold, c, r))
        f.setBold(*b);
    if (auto i = sheet.lookup(&Style::italic, c, r))
        f.setItalic(*i);
    return f;
}

// ---------------------------------------------------------------------------
// Structure
// ---------------------------------------------------------------------------

void GridPrivate::resizeRows(int newMax)
{
    // A negative count is taken as 0.
    newMax = std::max(0, newMax);
    const int old = sheet.maxRows();
    if (newMax == old)
        return;
    // Pending row visibility is applied while the rows still have their old numbers.
    syncRows();
    if (view)
        view->closeOpenEditor(false);
    // The model is told before the sheet and bound rows change: shrinking 10 to 7 removes model
    // rows 7..9, growing 7 to 10 inserts 7..9.
    if (model) {
        if (newMax < old)
            model->beginRemove(newMax, old - 1);
        else
            model->beginInsert(old, newMax - 1);
    }
    sheet.setMaxRows(newMax);
    bound.setMaxRows(newMax);
    if (model) {
        if (newMax < old)
            model->endRemove();
        else
            model->endInsert();
    }
    // The active row stays at least 1 even when no rows remain.
    if (activeRow > std::max(1, newMax))
        activeRow = std::max(1, newMax);
}

void GridPrivate::insertRow(int r)
{
    // r may be one past the last row, to add a row at the end.
    if (r < 1 || r > sheet.maxRows() + 1)
        return;
    syncRows();
    if (view)
        view->closeOpenEditor(false);
    model->beginInsert(r - 1, r - 1);
    bound.insertRow(r);
    sheet.insertRow(r);
    // The bound rows are cut to the sheet's new count after both have shifted.
    bound.setMaxRows(sheet.maxRows());
    model->endInsert();
    // Row hiding and heights are applied again because the rows after r moved.
    applyRowLayout();
}

void GridPrivate::deleteRow(int r)
{
    if (r < 1 || r > sheet.maxRows())
        return;
    syncRows();
    if (view)
        view->closeOpenEditor(false);
    model->beginRemove(r - 1, r - 1);
    bound.deleteRow(r);
    sheet.deleteRow(r);
    model->endRemove();
    // The active row is kept within 1..maxRows, and is 1 when the sheet is empty.
    activeRow = std::clamp(activeRow, 1, std::max(1, sheet.maxRows()));
    applyRowLayout();
}

void GridPrivate::applyColumnLayout()
{
    if (!view)
        return;
    QHeaderView* hh = view->horizontalHeader();
    for (int c = 1; c <= sheet.maxCols(); ++c) {
        const bool hide = !sheet.colShown(c);
        if (view->isColumnHidden(c - 1) != hide)
            view->setColumnHidden(c - 1, hide);
        // Widths are kept in twips at 15 twips a pixel: 1440 twips gives 96 pixels.
        const int w = int(std::lround(sheet.colWidthTwips(c) / 15.0));
        if (!hide && hh->sectionSize(c - 1) != w)
            hh->resizeSection(c - 1, w);
    }
}

void GridPrivate::applyRowLayout()
{
    // Every hidden row and every row with its own height is applied again.
    std::vector<int> rows(sheet.hiddenRows().begin(), sheet.hiddenRows().end());
    for (auto& [r, h] : sheet.rowHeights())
        rows.push_back(r);
    applyRowsHidden(rows);
}

void GridPrivate::applyRowsHidden(const std::vector<int>& rows)
{
    if (!view || rows.empty())
        return;
    // A row hidden, shown or resized while the header paints lays every row
    // out again: the header lays them out once, after the last one.
    QHeaderView* vh = view->verticalHeader();
    const bool painting = vh->updatesEnabled();
    if (painting)
        vh->setUpdatesEnabled(false);
    for (int r : rows) {
        if (r < 1 || r > sheet.maxRows())
            continue;
        // A row's hidden state is set only when it differs, sparing needless layouts.
        if (view->isRowHidden(r - 1) != sheet.rowHidden(r))
            view->setRowHidden(r - 1, sheet.rowHidden(r));
        if (auto h = sheet.rowHeight(r))
            view->setRowHeight(r - 1, int(std::lround(*h * 96.0 / 72.0)));
    }
    if (painting) {
        vh->setUpdatesEnabled(true);
        view->viewport()->update();
    }
}

void GridPrivate::queueRowsHidden(const std::vector<int>& rows)
{
    // Rows gather in rowsPending and are applied together by one queued syncRows.
    rowsPending.insert(rowsPending.end(), rows.begin(), rows.end());
    if (rowsQueued || rowsPending.empty() || !container)
        return;
    rowsQueued = true;
    QMetaObject::invokeMethod(container, [this] { syncRows(); }, Qt::QueuedConnection);
}

void GridPrivate::syncRows()
{
    rowsQueued = false;
    // Nothing to do once the list is empty or the grid is detached.
    if (rowsPending.empty() || detached)
        return;
    applyRowsHidden(std::exchange(rowsPending, {}));
}

void GridPrivate::applyLook()
{
    if (!view)
        return;
    view->horizontalHeader()->setVisible(displayColHeaders);
    view->verticalHeader()->setVisible(displayRowHeaders);
    view->setShowGrid(gridShowHoriz || gridShowVert);
}

void GridPrivate::applyViewLayout()
{
    applyColumnLayout();
    applyRowLayout();
    applyLook();
}

void GridPrivate::refreshView()
{
    if (!model)
        return;
    // The reset makes pending rows stale; applyViewLayout below applies every row.
    rowsPending.clear(); // the view takes every row again
    programmatic = true;
    model->resetAll();
    applyViewLayout();
    const int maxRows = sheet.maxRows(), maxCols = sheet.maxCols();
    if (maxRows >= 1 && maxCols >= 1 && view) {
        // The current index goes to the active cell clamped into the sheet, without selecting it.
        const QModelIndex idx = model->index(std::clamp(activeRow, 1, maxRows) - 1, std::clamp(activeCol, 1, maxCols) - 1);
        selection->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    }
    programmatic = false;
}

// ---------------------------------------------------------------------------
// Moves of the active cell
// ---------------------------------------------------------------------------

bool GridPrivate::tryUserMove(int newCol, int newRow)
{
    // Staying on the same cell succeeds with no events.
    if (newCol == activeCol && newRow == activeRow)
        return true;
    // A move asked while a LeaveCell or LeaveRow handler runs is refused.
    if (inEvent)
        return false;
    // The open editor must commit first; text it refuses keeps the user in the cell.
    if (view && !view->commitOpenEditor())
        return false;
    const int oldRow = activeRow, oldCol = activeCol;
    {
        // inEvent stays raised during the handlers and Dec lowers it on every return path.
        ++inEvent;
        struct Dec {
            int& n;
            ~Dec() { --n; }
        } dec {inEvent};
        bool cancel = false;
        fire(q->LeaveCell, "LeaveCell", oldCol, oldRow, newCol, newRow, cancel);
        // A handler that cancels, or moves the active cell itself, stops this move.
        if (cancel || activeRow != oldRow || activeCol != oldCol)
            return false;
        if (newRow != oldRow) {
            if (q->LeaveRow) {
                // LeaveRow receives the old row, whether it is the last row, whether any cell
                // changed, whether every column has text (false for a row never written), the new
                // row, and 1 when the new row is the last.
                const RowData* rd = sheet.findRow(oldRow);
                const bool changed = rd && rd->anyChanged();
                const int maxRows = sheet.maxRows();
                bool all = true;
                for (int c = 1; c <= sheet.maxCols() && all; ++c)
                    all = rd && !rd->text(c).isEmpty();
                fire(q->LeaveRow, "LeaveRow", oldRow, oldRow == maxRows, changed, all, newRow, newRow == maxRows ? 1 : 0, cancel);
            }
            if (cancel || activeRow != oldRow || activeCol != oldCol)
                return false;
            bound::Data* data = bound.data;
            // With DAutoSave, the row being left is written back before the record moves.
            if (dAutoSave && data)
                saveBound(oldRow);
            const long pos = bound.recordOf(newRow);
            // If the data control cannot reach the new row's record, the move is refused and the
            // active cell stays put.
            if (data && pos >= 0 && data->currentPosition() != pos) {
                if (!data->moveTo(pos))
                    return false;
            }
        }
    }
    activeRow = newRow;
    activeCol = newCol;
    return true;
}

void GridPrivate::activate(int c, int r)
{
    // A column or row below 1 keeps the current one; the result is clamped into the sheet.
    if (c < 1)
        c = activeCol;
    if (r < 1)
        r = activeRow;
    const int maxRows = sheet.maxRows(), maxCols = sheet.maxCols();
    c = std::clamp(c, 1, std::max(1, maxCols));
    r = std::clamp(r, 1, std::max(1, maxRows));
    // An editor left open on another cell is closed first.
    if (view && view->openEditor() && view->editorIndex() != model->index(r - 1, c - 1))
        view->closeOpenEditor(true);
    const bool rowChanged = r != activeRow;
    activeRow = r;
    activeCol = c;
    if (rowChanged && bound.data) {
        const long pos = bound.recordOf(r);
        // No events fire here; the record follows the new row unless an event handler is running,
        // and a failed move is ignored.
        if (pos >= 0 && bound.data->currentPosition() != pos && !inEvent)
            bound.data->moveTo(pos);
    }
    if (maxRows >= 1 && maxCols >= 1)
        showActiveCell(c, r);
}

void GridPrivate::showActiveCell(int c, int r)
{
    if (!view)
        return;
    // Pending rows are applied before scrolling, so scrollTo uses the final layout.
    syncRows();
    programmatic = true;
    const QModelIndex idx = model->index(r - 1, c - 1);
    selection->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    view->scrollTo(idx);
    programmatic = false;
    view->viewport()->update();
}

void GridPrivate::toggleCheck(int c, int r)
{
    if (!isEditable(c, r) || sheet.cellType(c, r) != CellTypeCheckBox)
        return;
    // The new state is the opposite of the current text as isTicked reads it, so "Vrai" becomes
    // "0".
    const bool now = !cells::isTicked(cellText(c, r));
    setCellText(c, r, now ? QStringLiteral("1") : QStringLiteral("0"), Origin::User);
    // ButtonClicked receives the new state, after the text is written.
    fire(q->ButtonClicked, "ButtonClicked", c, r, now ? 1 : 0);
}

bool GridPrivate::commitTyped(int c, int r, const QString& text)
{
    auto accepted = cells::acceptTyped(sheet.format(c, r), text);
    if (!accepted)
        return false;
    // Normalised text equal to the cell's text is accepted without a write or a Change event.
    if (*accepted == cellText(c, r))
        return true;
    setCellText(c, r, *accepted, Origin::User);
    fire(q->Change, "Change", c, r);
    return true;
}

void GridPrivate::fireDataFill(int c, int r, int dataType, int fGetData, bool& cancel)
{
    if (!q->DataFill)
        return;
    KeepAddress keep(this);
    fire(q->DataFill, "DataFill", c, r, dataType, fGetData, cancel);
}

// ---------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------

Grid::Grid()
    : forms::Control(QStringLiteral("Grid"))
    , d(std::make_unique<GridPrivate>(this))
{
    registerGridKind();
    auto* box = new QWidget;
    d->container = box;
    d->model = std::make_unique<GridModel>(d.get());
    d->view = new GridView(d.get(), box);
    d->view->setModel(d->model.get());
    d->selection = std::make_unique<GridSelectionModel>(d->model.get(), d.get());
    QItemSelectionModel* old = d->view->selectionModel();
    d->view->setSelectionModel(d->selection.get());
    // setSelectionModel does not delete the view's previous selection model, so it is deleted
    // here.
    delete old;
    d->delegate = new GridDelegate(d.get(), d->view);
    d->view->setItemDelegate(d->delegate);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(d->view);
    // Focus given to the box passes on to the view.
    box->setFocusProxy(d->view);
    box->resize(480, 320);
    setWidget(box);
    watch(d->view);
    d->refreshView();
    // Without a form, the grid tells its own focus events.
    QObject::connect(qApp, &QApplication::focusChanged, box, [this](QWidget* oldW, QWidget* newW) {
        // On a form, or after detaching, the grid raises no focus events here.
        if (form_ || d->detached || !d->container)
            return;
        QWidget* container = d->container;
        // Moving focus within the box raises nothing; entering it raises GotFocus and leaving it
        // raises LostFocus.
        const bool wasIn = oldW && (oldW == container || container->isAncestorOf(oldW));
        const bool isIn = newW && (newW == container || container->isAncestorOf(newW));
        if (!wasIn && isIn)
            raiseUser(GotFocus, "GotFocus");
        else if (wasIn && !isIn)
            raiseUser(LostFocus, "LostFocus");
    });
}

Grid::~Grid()
{
    if (d->bound.data)
        d->bound.data->removeClient(this);
    // The widgets go with the grid (on a form they are usually gone already).
    d->detached = true;
    if (d->view)
        d->view->setModel(nullptr);
    // The container is null when the form already deleted the widgets, and the delete then does
    // nothing.
    delete d->container.data();
}

void Grid::detach()
{
    // The form is going: its window (and the grid's widgets) go with it.
    if (d->bound.data)
        d->bound.data->removeClient(this);
    // The data control is dropped so that no later read or save reaches it.
    d->bound.data = nullptr;
    if (d->view) {
        d->view->closeOpenEditor(false);
        d->view->setModel(nullptr);
    }
    d->detached = true;
    forms::Control::detach();
}

void Grid::designDone()
{
    d->designFinished = true;
    forms::Control::designDone();
    // Binding to the data source runs only once the design is marked finished.
    d->dataSource();
}

QWidget* Grid::focusWidget() const
{
    return d->view;
}

GridView* Grid::view() const
{
    // Pending row visibility is applied first, so callers see the rows as laid out.
    d->syncRows();
    return d->view;
}

bool GridPrivate::keyEvent(QKeyEvent* e)
{
    // Keys from the view pass through the same filter, with no watched object.
    return q->filterEvent(nullptr, e);
}

bool Grid::filterEvent(QObject* watched, QEvent* e)
{
    const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    // Keys reach the view first; those it leaves go up to the box and must
    // not be told twice.
    if (key && watched && watched == d->container.data())
        return false;
    // Without a form, the grid raises KeyDown and KeyPress itself.
    if (e->type() == QEvent::KeyPress && !form_) {
        auto* k = static_cast<QKeyEvent*>(e);
        UserScope user(d.get());
        int code = vbKeyCode(k->key());
        if (code != 0 && KeyDown) {
            raiseUser(KeyDown, "KeyDown", code, vbShiftState(k->modifiers()));
            // A code of 0 after KeyDown ends the key there, and the view never sees it.
            if (code == 0)
                return true;
        }
        const QString t = k->text();
        // Only printable characters raise KeyPress; an ascii of 0 afterwards consumes the key.
        if (!t.isEmpty() && t[0].isPrint() && KeyPress) {
            int ascii = t[0].unicode();
            raiseUser(KeyPress, "KeyPress", ascii);
            if (ascii == 0)
                return true;
        }
        return false;
    }
    UserScope user(d.get());
    return forms::Control::filterEvent(watched, e);
}

// --- size ---------------------------------------------------------------

int Grid::MaxRows() const { return d->sheet.maxRows(); }

void Grid::setMaxRows(int rows)
{
    d->resizeRows(rows);
}

int Grid::MaxCols() const { return d->sheet.maxCols(); }

void Grid::setMaxCols(int cols)
{
    // A negative count is taken as 0, and an unchanged count does nothing.
    cols = std::max(0, cols);
    if (cols == d->sheet.maxCols())
        return;
    if (d->view)
        d->view->closeOpenEditor(false);
    d->sheet.setMaxCols(cols);
    // Columns past the new count lose their bound fields, and the view is rebuilt.
    d->bound.dropColumnsAfter(cols);
    d->activeCol = std::clamp(d->activeCol, 1, std::max(1, cols));
    d->refreshView();
}

int Grid::DataRowCnt() const
{
    // Counts the larger of the last row showing a record and the last row holding data in the
    // sheet.
    return std::max(d->bound.lastRow(), d->sheet.lastDataRow());
}

int Grid::DataColCnt() const
{
    return std::max(d->sheet.lastDataCol(), d->bound.lastFieldColumn(d->sheet.maxCols()));
}

// --- addressing -----------------------------------------------------------

int Grid::Row() const { return d->row; }
void Grid::setRow(int row) { d->row = row; }
int Grid::Col() const { return d->col; }
void Grid::setCol(int col) { d->col = col; }
int Grid::Row2() const { return d->row2; }
void Grid::setRow2(int row) { d->row2 = row; }
int Grid::Col2() const { return d->col2; }
void Grid::setCol2(int col) { d->col2 = col; }
int Grid::ActiveRow() const { return d->activeRow; }
int Grid::ActiveCol() const { return d->activeCol; }
int Grid::Action() const { return d->lastAction; }

// The block spans row..max(row, row2) and col..max(col, col2), with -1 meaning every row or
// column: row 2, row2 5 and col -1 cover rows 2..5 in every column.
void Grid::setAction(int action)
{
    d->lastAction = action;
    auto block = [&](auto&& f) {
        const int r1 = d->row == -1 ? 1 : d->row;
        const int r2 = d->row == -1 ? d->sheet.maxRows() : std::max(d->row, d->row2);
        const int c1 = d->col == -1 ? 1 : d->col;
        const int c2 = d->col == -1 ? d->sheet.maxCols() : std::max(d->col, d->col2);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                f(c, r);
    };
    switch (action) {
    case ActionActiveCell:
        // A Row or Col below 1 keeps the active one.
        d->activate(d->col, d->row);
        break;
    case ActionGotoCell:
        d->syncRows();
        // GotoCell only scrolls the cell to the top; the active cell does not move.
        if (d->view && d->row >= 1 && d->row <= d->sheet.maxRows() && d->col >= 1 && d->col <= d->sheet.maxCols())
            d->view->scrollTo(d->model->index(d->row - 1, d->col - 1), QAbstractItemView::PositionAtTop);
        break;
    case ActionClear:
        block([&](int c, int r) {
            d->setCellText(c, r, QString(), Origin::Program);
            // Clear also drops the cell's format, while ClearText keeps it.
            d->sheet.clearCellFormat(c, r);
        });
        break;
    case ActionClearText:
        block([&](int c, int r) { d->setCellText(c, r, QString(), Origin::Program); });
        break;
    case ActionDeleteRow:
        d->deleteRow(d->row);
        break;
    case ActionInsertRow:
        d->insertRow(d->row);
        break;
    case ActionSaveBound:
        d->saveBound();
        break;
    case ActionVModeRefresh:
    case ActionRefreshBound:
        d->reloadBound();
        break;
    default:
        break;
    }
}

// --- contents ---------------------------------------------------------------

QString Grid::Text() const
{
    if (d->row < 0 || d->col < 0)
        return QString();
    // Headers read as they show (letters and numbers unless given).
    if (d->row == 0 && d->col >= 1 && d->col <= d->sheet.maxCols())
        return d->model->headerData(d->col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
    if (d->col == 0 && d->row >= 1 && d->row <= d->sheet.maxRows())
        return d->model->headerData(d->row - 1, Qt::Vertical, Qt::DisplayRole).toString();
    return d->cellText(d->col, d->row);
}

void Grid::setText(const QString& text)
{
    if (d->row == -1 || d->col == -1) {
        // With -1 the text goes unconverted into a whole row, column or the sheet: row -1 and col
        // 3 fill column 3 in rows 1..maxRows.
        const int r1 = d->row == -1 ? 1 : d->row, r2 = d->row == -1 ? d->sheet.maxRows() : d->row;
        const int c1 = d->col == -1 ? 1 : d->col, c2 = d->col == -1 ? d->sheet.maxCols() : d->col;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                d->setCellText(c, r, text, Origin::Program);
        return;
    }
    if (d->row > d->sheet.maxRows() || d->col > d->sheet.maxCols())
        return;
    const bool header = d->row == 0 || d->col == 0;
    // A single data cell gets the text through textFor, so a number cell shows it in its number
    // form; header text is kept as given.
    d->setCellText(d->col, d->row, header ? text : cells::textFor(d->sheet.format(d->col, d->row), rt::Variant(text)), Origin::Program);
}

rt::Variant Grid::Value() const
{
    if (d->row < 0 || d->col < 0)
        return rt::Variant(QString());
    // Reads the cell (loading its row if needed) and converts the text by the cell's format.
    return cells::valueOf(d->sheet.format(d->col, d->row), d->cellText(d->col, d->row));
}

void Grid::setValue(const rt::Variant& value)
{
    if (d->row < 0 || d->col < 0 || d->row > d->sheet.maxRows() || d->col > d->sheet.maxCols())
        return;
    // The value becomes text for the cell's format; coordinates outside the sheet are ignored.
    d->setCellText(d->col, d->row, cells::textFor(d->sheet.format(d->col, d->row), value), Origin::Program);
}

QString Grid::GetText(int col, int row) const
{
    if (row < 0 || col < 0 || row > d->sheet.maxRows() || col > d->sheet.maxCols())
        return QString();
    return d->cellText(col, row);
}

bool Grid::GetText(int col, int row, rt::Variant& var) const
{
    // Coordinates outside the sheet return false and leave var untouched.
    if (row < 0 || col < 0 || row > d->sheet.maxRows() || col > d->sheet.maxCols())
        return false;
    var = rt::Variant(d->cellText(col, row));
    return true;
}

void Grid::SetText(int col, int row, const rt::Variant& value)
{
    if (row < 0 || col < 0 || row > d->sheet.maxRows() || col > d->sheet.maxCols())
        return;
    const bool header = row == 0 || col == 0;
    // Headers take the value's text as it is; data cells take it converted for their format.
    d->setCellText(col, row, header ? value.text() : cells::textFor(d->sheet.format(col, row), value), Origin::Program);
}

bool Grid::CellChanged() const
{
    const RowData* rd = d->sheet.findRow(d->row);
    if (!rd)
        return false;
    // With col -1 any changed cell counts; a row never written has none.
    return d->col == -1 ? rd->anyChanged() : rd->isChanged(d->col);
}

void Grid::setCellChanged(bool changed)
{
    if (d->row < 1 || d->row > d->sheet.maxRows())
        return;
    // The row is read first, so a later read cannot undo the marks; only marking changed pins the
    // row and sets changeMade.
    d->ensureLoaded(d->row);
    RowData& rd = d->sheet.rowData(d->row);
    const int c1 = d->col == -1 ? 1 : d->col, c2 = d->col == -1 ? d->sheet.maxCols() : d->col;
    for (int c = c1; c <= c2; ++c)
        rd.setChanged(c, changed);
    if (changed) {
        rd.pinned = true;
        d->changeMade = true;
    }
}

void registerGridKind()
{
    // The static initialiser makes the registration run once, however often this is called.
    static const bool done = [] {
        forms::registerControlKind(QStringLiteral("Grid"), [] { return std::make_unique<Grid>(); });
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// The kind is known as soon as the grid's code is in the program.
const bool gridKindRegistered = (registerGridKind(), true);
} // namespace

} // namespace grid
