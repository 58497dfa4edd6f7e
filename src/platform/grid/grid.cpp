#include "platform/grid/grid_p.h"

#include "platform/forms/services.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

const QString& emptyText()
{
    static const QString e;
    return e;
}

// Default width of a column in grid units (about nine characters).
constexpr double kDefaultColWidth = 9.0;
// Twips per grid width unit.
constexpr double kTwipsPerUnit = 121.75;

// A date limit given as a date or as "yyyymmdd"; 5 when it is neither.
QDate limitDate(const QString& s)
{
    const QString t = s.trimmed();
    QDate date;
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        date = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    else if (auto d = rt::parseDate(t))
        date = rt::fromSerial(*d).date();
    if (!date.isValid())
        rt::Raise(rt::ErrInvalidCall);
    return date;
}

QString limitDateText(const std::optional<QDate>& date)
{
    return date ? rt::Format(rt::Variant::fromDate(*date), rt::regional().shortDate) : QString();
}

// A colour set while the form's design is applied is the whole grid's.
void assignColor(GridPrivate& d, std::optional<long> Style::*m, int32_t c)
{
    std::optional<KeepAddress> wholeGrid;
    if (d.inDesign()) {
        wholeGrid.emplace(&d);
        d.row = d.col = -1;
    }
    d.assign(m, long(c));
}

} // namespace

// ---------------------------------------------------------------------------
// Style and row data
// ---------------------------------------------------------------------------

bool Style::empty() const
{
    return !cellType && !lock && !back && !fore && !bold && !italic && !size && !fontName && !hAlign && !maxLen
        && !decimals && !minimum && !maximum && !dateMin && !dateMax && !comboList && !comboEditable;
}

const QString& RowData::text(int col) const
{
    return col >= 0 && col < int(cells.size()) ? cells[col] : emptyText();
}

void RowData::setText(int col, const QString& t)
{
    if (col >= int(cells.size())) {
        if (t.isEmpty())
            return;
        cells.resize(col + 1);
    }
    cells[col] = t;
}

void RowData::setChanged(int col, bool on)
{
    if (col >= int(changed.size())) {
        if (!on)
            return;
        changed.resize(col + 1, 0);
    }
    changed[col] = on ? 1 : 0;
}

bool RowData::anyChanged() const
{
    return std::any_of(changed.begin(), changed.end(), [](char c) { return c != 0; });
}

bool RowData::hasData(int maxCols) const
{
    for (int c = 1; c < int(cells.size()) && c <= maxCols; ++c)
        if (!cells[c].isEmpty())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// GridPrivate
// ---------------------------------------------------------------------------

GridPrivate::GridPrivate(Grid* q)
    : q(q)
{
}

long GridPrivate::recordOf(int r) const
{
    if (!data || r < 1)
        return -1;
    if (!rowMap.empty())
        return r < int(rowMap.size()) ? rowMap[r] : -1;
    return r <= boundRows ? r - 1 : -1;
}

int GridPrivate::rowOfRecord(long pos) const
{
    if (pos < 0)
        return -1;
    if (rowMap.empty())
        return pos < boundRows ? int(pos) + 1 : -1;
    for (int r = 1; r < int(rowMap.size()); ++r)
        if (rowMap[r] == pos)
            return r;
    return -1;
}

void GridPrivate::materializeRowMap()
{
    if (!rowMap.empty())
        return;
    rowMap.assign(size_t(maxRows) + 1, -1);
    for (int r = 1; r <= std::min(boundRows, maxRows); ++r)
        rowMap[r] = r - 1;
}

RowData& GridPrivate::rowData(int r)
{
    return rows[r];
}

void GridPrivate::ensureLoaded(int r)
{
    if (!data || loading || r < 1 || r > maxRows)
        return;
    auto it = rows.find(r);
    if (it != rows.end() && it->second.loaded)
        return;
    if (recordOf(r) < 0)
        return;
    loadBlock(r);
}

const QString& GridPrivate::cellText(int c, int r)
{
    if (r >= 1)
        ensureLoaded(r);
    auto it = rows.find(r);
    if (it == rows.end())
        return emptyText();
    return it->second.text(c);
}

const QString& GridPrivate::viewText(int c, int r)
{
    auto it = rows.find(r);
    if (data && r >= 1 && (it == rows.end() || !it->second.loaded) && recordOf(r) >= 0) {
        queueLoad(r);
        return emptyText();
    }
    return it == rows.end() ? emptyText() : it->second.text(c);
}

void GridPrivate::queueLoad(int r)
{
    pendingLoads.insert(r);
    if (loadQueued || !container)
        return;
    loadQueued = true;
    QMetaObject::invokeMethod(container, [this] { runQueuedLoads(); }, Qt::QueuedConnection);
}

void GridPrivate::runQueuedLoads()
{
    loadQueued = false;
    if (pendingLoads.empty() || detached)
        return;
    const std::set<int> rowsToRead = std::move(pendingLoads);
    pendingLoads.clear();
    UserScope user(this);
    for (int r : rowsToRead)
        if (r <= maxRows)
            ensureLoaded(r);
    const int first = *rowsToRead.begin(), last = std::min(*rowsToRead.rbegin(), maxRows);
    if (model && first <= last && maxCols >= 1)
        emit model->dataChanged(model->index(first - 1, 0), model->index(last - 1, maxCols - 1));
}

void GridPrivate::setCellText(int c, int r, const QString& text, Origin origin)
{
    if (r < 0 || c < 0)
        return;
    if (origin == Origin::Program && r == loadingRow)
        origin = Origin::Load; // what DataFill writes is written again at each read
    if (origin != Origin::Load && r >= 1)
        ensureLoaded(r);
    RowData& rd = rows[r];
    if (r == 0) {
        if (int(rd.cells.size()) <= c)
            rd.cells.resize(size_t(c) + 1);
        headerSet.insert(c);
    }
    if (rd.text(c) == text && origin != Origin::User)
        return;
    rd.setText(c, text);
    if (origin != Origin::Load)
        rd.pinned = true;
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

void GridPrivate::evict()
{
    while (int(lru.size()) > cacheLimit) {
        const int r = lru.front();
        lru.pop_front();
        auto it = rows.find(r);
        if (it == rows.end() || !it->second.loaded || it->second.pinned)
            continue;
        if (r == activeRow)
            continue;
        rows.erase(it);
    }
}

// ---------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------

template <class T>
std::optional<T> GridPrivate::lookup(std::optional<T> Style::*m, int c, int r) const
{
    if (r >= 0 && c >= 0) {
        auto it = cellStyles.find(key(c, r));
        if (it != cellStyles.end() && (it->second.*m))
            return it->second.*m;
    }
    if (r == 0 || c == 0)
        return std::nullopt; // headers keep their own look
    if (r > 0) {
        auto it = rowStyles.find(r);
        if (it != rowStyles.end() && (it->second.*m))
            return it->second.*m;
    }
    if (c > 0) {
        auto it = colStyles.find(c);
        if (it != colStyles.end() && (it->second.*m))
            return it->second.*m;
    }
    return sheetStyle.*m;
}

template <class T>
void GridPrivate::assign(std::optional<T> Style::*m, const T& v)
{
    // The last setting wins: a wider setting clears the narrower ones it covers.
    if (row == -1 && col == -1) {
        sheetStyle.*m = v;
        for (auto& [k, s] : colStyles)
            s.*m = std::nullopt;
        for (auto& [k, s] : rowStyles)
            s.*m = std::nullopt;
        for (auto& [k, s] : cellStyles)
            if (int(k >> 32) > 0 && int(k & 0xffffffff) > 0)
                s.*m = std::nullopt;
    } else if (row == -1) {
        colStyles[col].*m = v;
        for (auto& [k, s] : cellStyles)
            if (int(k & 0xffffffff) == col && int(k >> 32) > 0)
                s.*m = std::nullopt;
    } else if (col == -1) {
        rowStyles[row].*m = v;
        for (auto& [k, s] : cellStyles)
            if (int(k >> 32) == row && int(k & 0xffffffff) > 0)
                s.*m = std::nullopt;
    } else {
        cellStyles[key(col, row)].*m = v;
    }
    if (model) {
        if (row == 0 || col == 0)
            model->headersChanged();
        if (view && redraw)
            view->viewport()->update();
    }
}

int GridPrivate::cellType(int c, int r) const
{
    return lookup(&Style::cellType, c, r).value_or(CellTypeEdit);
}

CellFormat GridPrivate::format(int c, int r) const
{
    CellFormat f;
    f.cellType = cellType(c, r);
    f.decimals = lookup(&Style::decimals, c, r).value_or(2);
    f.minimum = lookup(&Style::minimum, c, r);
    f.maximum = lookup(&Style::maximum, c, r);
    f.dateMin = lookup(&Style::dateMin, c, r);
    f.dateMax = lookup(&Style::dateMax, c, r);
    return f;
}

bool GridPrivate::isEditable(int c, int r) const
{
    if (r < 1 || c < 1 || r > maxRows || c > maxCols)
        return false;
    if (operationMode == OperationModeRead)
        return false;
    const int t = cellType(c, r);
    if (t == CellTypeStaticText)
        return false;
    if (protect && lookup(&Style::lock, c, r).value_or(false))
        return false;
    return true;
}

QFont GridPrivate::cellFont(int c, int r) const
{
    QFont f = view ? view->font() : QFont();
    if (auto n = lookup(&Style::fontName, c, r))
        f.setFamily(*n);
    if (auto s = lookup(&Style::size, c, r))
        f.setPointSizeF(*s);
    if (auto b = lookup(&Style::bold, c, r))
        f.setBold(*b);
    if (auto i = lookup(&Style::italic, c, r))
        f.setItalic(*i);
    return f;
}

// ---------------------------------------------------------------------------
// Structure
// ---------------------------------------------------------------------------

void GridPrivate::resizeRows(int newMax)
{
    newMax = std::max(0, newMax);
    if (newMax == maxRows)
        return;
    if (view)
        view->closeOpenEditor(false);
    if (newMax < maxRows) {
        if (model)
            model->beginRemove(newMax, maxRows - 1);
        for (auto it = rows.begin(); it != rows.end();)
            it = it->first > newMax ? rows.erase(it) : std::next(it);
        for (auto it = rowStyles.begin(); it != rowStyles.end();)
            it = it->first > newMax ? rowStyles.erase(it) : std::next(it);
        for (auto it = cellStyles.begin(); it != cellStyles.end();)
            it = int(it->first >> 32) > newMax ? cellStyles.erase(it) : std::next(it);
        for (auto it = hiddenRows.begin(); it != hiddenRows.end();)
            it = *it > newMax ? hiddenRows.erase(it) : std::next(it);
        for (auto it = rowHeights.begin(); it != rowHeights.end();)
            it = it->first > newMax ? rowHeights.erase(it) : std::next(it);
        std::erase_if(lru, [&](int r) { return r > newMax; });
        boundRows = std::min(boundRows, newMax);
        if (!rowMap.empty())
            rowMap.resize(size_t(newMax) + 1);
        maxRows = newMax;
        if (model)
            model->endRemove();
    } else {
        if (model)
            model->beginInsert(maxRows, newMax - 1);
        if (!rowMap.empty())
            rowMap.resize(size_t(newMax) + 1, -1);
        maxRows = newMax;
        if (model)
            model->endInsert();
    }
    if (activeRow > std::max(1, maxRows))
        activeRow = std::max(1, maxRows);
}

void GridPrivate::shiftRows(int from, int delta)
{
    // Moves every row-keyed thing at or after `from` by delta (+1 or -1).
    auto shiftKey = [&](int r) { return r >= from ? r + delta : r; };
    {
        std::unordered_map<int, RowData> moved;
        for (auto& [r, rd] : rows) {
            if (delta < 0 && r == from)
                continue;
            moved.emplace(shiftKey(r), std::move(rd));
        }
        rows.swap(moved);
    }
    auto shiftMap = [&](auto& m) {
        std::remove_reference_t<decltype(m)> out;
        for (auto& [r, v] : m) {
            if (delta < 0 && r == from)
                continue;
            out.emplace(shiftKey(r), std::move(v));
        }
        m.swap(out);
    };
    shiftMap(rowStyles);
    shiftMap(rowHeights);
    {
        std::unordered_map<qint64, Style> out;
        for (auto& [k, s] : cellStyles) {
            const int r = int(k >> 32), c = int(k & 0xffffffff);
            if (delta < 0 && r == from)
                continue;
            out.emplace(key(c, r >= 1 ? shiftKey(r) : r), std::move(s));
        }
        cellStyles.swap(out);
    }
    {
        std::unordered_set<int> out;
        for (int r : hiddenRows) {
            if (delta < 0 && r == from)
                continue;
            out.insert(shiftKey(r));
        }
        hiddenRows.swap(out);
    }
    for (int& r : lru)
        r = shiftKey(r);
    if (data) {
        materializeRowMap();
        if (delta > 0)
            rowMap.insert(rowMap.begin() + from, -1);
        else if (from < int(rowMap.size()))
            rowMap.erase(rowMap.begin() + from);
    }
}

void GridPrivate::clearRowsContents()
{
    // The header row stays: it belongs to the columns.
    for (auto it = rows.begin(); it != rows.end();)
        it = it->first >= 1 ? rows.erase(it) : std::next(it);
    lru.clear();
    rowStyles.clear();
    for (auto it = cellStyles.begin(); it != cellStyles.end();)
        it = int(it->first >> 32) >= 1 ? cellStyles.erase(it) : std::next(it);
    hiddenRows.clear();
    rowHeights.clear();
    rowMap.clear();
}

double Grid::ColWidthTwips(int c) const
{
    auto it = d->colWidths.find(c);
    return (it == d->colWidths.end() ? kDefaultColWidth : it->second) * kTwipsPerUnit;
}

void GridPrivate::applyViewLayout()
{
    if (!view)
        return;
    QHeaderView* hh = view->horizontalHeader();
    for (int c = 1; c <= maxCols; ++c) {
        const double w = q->ColWidthTwips(c) / 15.0;
        const bool hide = hiddenCols.count(c) || w < 1;
        if (view->isColumnHidden(c - 1) != hide)
            view->setColumnHidden(c - 1, hide);
        if (!hide && hh->sectionSize(c - 1) != int(std::lround(w)))
            hh->resizeSection(c - 1, int(std::lround(w)));
    }
    for (int r : hiddenRows)
        if (r >= 1 && r <= maxRows)
            view->setRowHidden(r - 1, true);
    for (auto& [r, h] : rowHeights)
        if (r >= 1 && r <= maxRows)
            view->setRowHeight(r - 1, int(std::lround(h * 96.0 / 72.0)));
    view->horizontalHeader()->setVisible(displayColHeaders);
    view->verticalHeader()->setVisible(displayRowHeaders);
    view->setShowGrid(gridShowHoriz || gridShowVert);
}

void GridPrivate::refreshView()
{
    if (!model)
        return;
    programmatic = true;
    model->resetAll();
    applyViewLayout();
    if (maxRows >= 1 && maxCols >= 1 && view) {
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
    if (newCol == activeCol && newRow == activeRow)
        return true;
    if (inEvent)
        return false;
    if (view && !view->commitOpenEditor())
        return false;
    const int oldRow = activeRow, oldCol = activeCol;
    {
        ++inEvent;
        struct Dec {
            int& n;
            ~Dec() { --n; }
        } dec {inEvent};
        bool cancel = false;
        fire(q->LeaveCell, "LeaveCell", oldCol, oldRow, newCol, newRow, cancel);
        if (cancel || activeRow != oldRow || activeCol != oldCol)
            return false;
        if (newRow != oldRow) {
            if (q->LeaveRow) {
                auto it = rows.find(oldRow);
                const bool changed = it != rows.end() && it->second.anyChanged();
                bool all = true;
                for (int c = 1; c <= maxCols && all; ++c)
                    all = !(it == rows.end() ? QString() : it->second.text(c)).isEmpty();
                fire(q->LeaveRow, "LeaveRow", oldRow, oldRow == maxRows, changed, all, newRow, newRow == maxRows ? 1 : 0, cancel);
            }
            if (cancel || activeRow != oldRow || activeCol != oldCol)
                return false;
            if (dAutoSave && data)
                saveBound(oldRow);
            const long pos = recordOf(newRow);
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
    if (c < 1)
        c = activeCol;
    if (r < 1)
        r = activeRow;
    c = std::clamp(c, 1, std::max(1, maxCols));
    r = std::clamp(r, 1, std::max(1, maxRows));
    if (view && view->openEditor() && view->editorIndex() != model->index(r - 1, c - 1))
        view->closeOpenEditor(true);
    const bool rowChanged = r != activeRow;
    activeRow = r;
    activeCol = c;
    if (rowChanged && data) {
        const long pos = recordOf(r);
        if (pos >= 0 && data->currentPosition() != pos && !inEvent)
            data->moveTo(pos);
    }
    if (maxRows >= 1 && maxCols >= 1)
        showActiveCell(c, r);
}

void GridPrivate::showActiveCell(int c, int r)
{
    if (!view)
        return;
    programmatic = true;
    const QModelIndex idx = model->index(r - 1, c - 1);
    selection->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    view->scrollTo(idx);
    programmatic = false;
    view->viewport()->update();
}

void GridPrivate::toggleCheck(int c, int r)
{
    if (!isEditable(c, r) || cellType(c, r) != CellTypeCheckBox)
        return;
    const bool now = !cells::isTicked(cellText(c, r));
    setCellText(c, r, now ? QStringLiteral("1") : QStringLiteral("0"), Origin::User);
    fire(q->ButtonClicked, "ButtonClicked", c, r, now ? 1 : 0);
}

bool GridPrivate::commitTyped(int c, int r, const QString& text)
{
    auto accepted = cells::acceptTyped(format(c, r), text);
    if (!accepted)
        return false;
    if (*accepted == cellText(c, r))
        return true;
    setCellText(c, r, *accepted, Origin::User);
    fire(q->Change, "Change", c, r);
    return true;
}

void GridPrivate::fireDataFill(int c, int r, int fGetData, bool& cancel)
{
    if (!q->DataFill)
        return;
    KeepAddress keep(this);
    const int type = c < int(fieldType.size()) ? fieldType[c] : 0;
    fire(q->DataFill, "DataFill", c, r, type, fGetData, cancel);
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
    delete old;
    d->delegate = new GridDelegate(d.get(), d->view);
    d->view->setItemDelegate(d->delegate);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(d->view);
    box->setFocusProxy(d->view);
    box->resize(480, 320);
    setWidget(box);
    watch(d->view);
    d->refreshView();
    // Without a form, the grid tells its own focus events.
    QObject::connect(qApp, &QApplication::focusChanged, box, [this](QWidget* oldW, QWidget* newW) {
        if (form_ || d->detached || !d->container)
            return;
        QWidget* box = d->container;
        const bool wasIn = oldW && (oldW == box || box->isAncestorOf(oldW));
        const bool isIn = newW && (newW == box || box->isAncestorOf(newW));
        if (!wasIn && isIn)
            raiseUser(GotFocus, "GotFocus");
        else if (wasIn && !isIn)
            raiseUser(LostFocus, "LostFocus");
    });
}

Grid::~Grid()
{
    if (d->data)
        d->data->removeClient(this);
    // The widgets go with the grid (on a form they are usually gone already).
    d->detached = true;
    if (d->view)
        d->view->setModel(nullptr);
    delete d->container.data();
}

void Grid::detach()
{
    // The form is going: its window (and the grid's widgets) go with it.
    if (d->data)
        d->data->removeClient(this);
    d->data = nullptr;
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
    d->dataSource();
}

QWidget* Grid::focusWidget() const
{
    return d->view;
}

GridView* Grid::view() const
{
    return d->view;
}

bool GridPrivate::keyEvent(QKeyEvent* e)
{
    return q->filterEvent(nullptr, e);
}

bool Grid::filterEvent(QObject* watched, QEvent* e)
{
    const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    // Keys reach the view first; those it leaves go up to the box and must
    // not be told twice.
    if (key && watched && watched == d->container.data())
        return false;
    if (e->type() == QEvent::KeyPress && !form_) {
        auto* k = static_cast<QKeyEvent*>(e);
        UserScope user(d.get());
        int code = vbKeyCode(k->key());
        if (code != 0 && KeyDown) {
            raiseUser(KeyDown, "KeyDown", code, vbShiftState(k->modifiers()));
            if (code == 0)
                return true;
        }
        const QString t = k->text();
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

int Grid::MaxRows() const { return d->maxRows; }

void Grid::setMaxRows(int rows)
{
    d->resizeRows(rows);
}

int Grid::MaxCols() const { return d->maxCols; }

void Grid::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == d->maxCols)
        return;
    if (d->view)
        d->view->closeOpenEditor(false);
    if (cols < d->maxCols) {
        for (auto& [r, rd] : d->rows) {
            if (int(rd.cells.size()) > cols + 1)
                rd.cells.resize(size_t(cols) + 1);
            if (int(rd.changed.size()) > cols + 1)
                rd.changed.resize(size_t(cols) + 1);
        }
        for (auto it = d->colStyles.begin(); it != d->colStyles.end();)
            it = it->first > cols ? d->colStyles.erase(it) : std::next(it);
        for (auto it = d->cellStyles.begin(); it != d->cellStyles.end();)
            it = int(it->first & 0xffffffff) > cols ? d->cellStyles.erase(it) : std::next(it);
        for (auto it = d->dataFields.begin(); it != d->dataFields.end();)
            it = it->first > cols ? d->dataFields.erase(it) : std::next(it);
        for (auto it = d->headerSet.begin(); it != d->headerSet.end();)
            it = *it > cols ? d->headerSet.erase(it) : std::next(it);
    }
    d->maxCols = cols;
    d->activeCol = std::clamp(d->activeCol, 1, std::max(1, cols));
    d->refreshView();
}

int Grid::DataRowCnt() const
{
    int last = d->boundRows;
    for (auto& [r, rd] : d->rows)
        if (r > last && r <= d->maxRows && rd.hasData(d->maxCols))
            last = r;
    return last;
}

int Grid::DataColCnt() const
{
    int last = 0;
    for (auto& [r, rd] : d->rows) {
        if (r < 1)
            continue;
        for (int c = std::min(int(rd.cells.size()) - 1, d->maxCols); c > last; --c)
            if (!rd.cells[c].isEmpty()) {
                last = c;
                break;
            }
    }
    if (d->boundRows > 0)
        for (auto& [c, f] : d->dataFields)
            if (!f.isEmpty() && c <= d->maxCols)
                last = std::max(last, c);
    return last;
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

void Grid::setAction(int action)
{
    d->lastAction = action;
    auto block = [&](auto&& f) {
        const int r1 = d->row == -1 ? 1 : d->row;
        const int r2 = d->row == -1 ? d->maxRows : std::max(d->row, d->row2);
        const int c1 = d->col == -1 ? 1 : d->col;
        const int c2 = d->col == -1 ? d->maxCols : std::max(d->col, d->col2);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                f(c, r);
    };
    switch (action) {
    case ActionActiveCell:
        d->activate(d->col, d->row);
        break;
    case ActionGotoCell:
        if (d->view && d->row >= 1 && d->row <= d->maxRows && d->col >= 1 && d->col <= d->maxCols)
            d->view->scrollTo(d->model->index(d->row - 1, d->col - 1), QAbstractItemView::PositionAtTop);
        break;
    case ActionClear:
        block([&](int c, int r) {
            d->setCellText(c, r, QString(), Origin::Program);
            d->cellStyles.erase(GridPrivate::key(c, r));
        });
        break;
    case ActionClearText:
        block([&](int c, int r) { d->setCellText(c, r, QString(), Origin::Program); });
        break;
    case ActionDeleteRow:
        if (d->row >= 1 && d->row <= d->maxRows) {
            if (d->view)
                d->view->closeOpenEditor(false);
            d->model->beginRemove(d->row - 1, d->row - 1);
            d->shiftRows(d->row, -1);
            if (d->rowMap.empty() && d->row <= d->boundRows)
                --d->boundRows;
            --d->maxRows;
            d->model->endRemove();
            d->activeRow = std::clamp(d->activeRow, 1, std::max(1, d->maxRows));
            d->applyViewLayout();
        }
        break;
    case ActionInsertRow:
        if (d->row >= 1 && d->row <= d->maxRows + 1) {
            if (d->view)
                d->view->closeOpenEditor(false);
            d->model->beginInsert(d->row - 1, d->row - 1);
            d->shiftRows(d->row, +1);
            ++d->maxRows;
            if (!d->rowMap.empty())
                d->rowMap.resize(size_t(d->maxRows) + 1, -1);
            d->model->endInsert();
            d->applyViewLayout();
        }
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
    if (d->row == 0 && d->col >= 1 && d->col <= d->maxCols)
        return d->model->headerData(d->col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
    if (d->col == 0 && d->row >= 1 && d->row <= d->maxRows)
        return d->model->headerData(d->row - 1, Qt::Vertical, Qt::DisplayRole).toString();
    return d->cellText(d->col, d->row);
}

void Grid::setText(const QString& text)
{
    if (d->row == -1 || d->col == -1) {
        const int r1 = d->row == -1 ? 1 : d->row, r2 = d->row == -1 ? d->maxRows : d->row;
        const int c1 = d->col == -1 ? 1 : d->col, c2 = d->col == -1 ? d->maxCols : d->col;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                d->setCellText(c, r, text, Origin::Program);
        return;
    }
    if (d->row > d->maxRows || d->col > d->maxCols)
        return;
    const bool header = d->row == 0 || d->col == 0;
    d->setCellText(d->col, d->row, header ? text : cells::textFor(d->format(d->col, d->row), rt::Variant(text)), Origin::Program);
}

rt::Variant Grid::Value() const
{
    if (d->row < 0 || d->col < 0)
        return rt::Variant(QString());
    return cells::valueOf(d->format(d->col, d->row), d->cellText(d->col, d->row));
}

void Grid::setValue(const rt::Variant& value)
{
    if (d->row < 0 || d->col < 0 || d->row > d->maxRows || d->col > d->maxCols)
        return;
    d->setCellText(d->col, d->row, cells::textFor(d->format(d->col, d->row), value), Origin::Program);
}

QString Grid::GetText(int col, int row) const
{
    if (row < 0 || col < 0 || row > d->maxRows || col > d->maxCols)
        return QString();
    return d->cellText(col, row);
}

bool Grid::GetText(int col, int row, rt::Variant& var) const
{
    if (row < 0 || col < 0 || row > d->maxRows || col > d->maxCols)
        return false;
    var = rt::Variant(d->cellText(col, row));
    return true;
}

void Grid::SetText(int col, int row, const rt::Variant& value)
{
    if (row < 0 || col < 0 || row > d->maxRows || col > d->maxCols)
        return;
    const bool header = row == 0 || col == 0;
    d->setCellText(col, row, header ? value.text() : cells::textFor(d->format(col, row), value), Origin::Program);
}

bool Grid::CellChanged() const
{
    auto it = d->rows.find(d->row);
    if (it == d->rows.end())
        return false;
    if (d->col == -1)
        return it->second.anyChanged();
    return it->second.isChanged(d->col);
}

void Grid::setCellChanged(bool changed)
{
    if (d->row < 1 || d->row > d->maxRows)
        return;
    d->ensureLoaded(d->row);
    RowData& rd = d->rows[d->row];
    const int c1 = d->col == -1 ? 1 : d->col, c2 = d->col == -1 ? d->maxCols : d->col;
    for (int c = c1; c <= c2; ++c)
        rd.setChanged(c, changed);
    if (changed) {
        rd.pinned = true;
        d->changeMade = true;
    }
}

// --- formats ------------------------------------------------------------------

int Grid::CellType() const { return d->cellType(d->col, d->row); }
void Grid::setCellType(int type)
{
    d->assign(&Style::cellType, type);
    if (d->view && d->redraw)
        d->view->viewport()->update();
}
bool Grid::Lock() const { return d->lookup(&Style::lock, d->col, d->row).value_or(false); }
void Grid::setLock(bool lock) { d->assign(&Style::lock, lock); }
int32_t Grid::BackColor() const
{
    if (d->inDesign())
        return forms::Control::BackColor();
    return int32_t(d->lookup(&Style::back, d->col, d->row).value_or(0xFFFFFF));
}
void Grid::setBackColor(int32_t c) { assignColor(*d, &Style::back, c); }
int32_t Grid::ForeColor() const
{
    if (d->inDesign())
        return forms::Control::ForeColor();
    return int32_t(d->lookup(&Style::fore, d->col, d->row).value_or(0));
}
void Grid::setForeColor(int32_t c) { assignColor(*d, &Style::fore, c); }
bool Grid::FontBold() const
{
    return d->lookup(&Style::bold, d->col, d->row).value_or(forms::Control::FontBold());
}
void Grid::setFontBold(bool on)
{
    if (d->inDesign())
        return forms::Control::setFontBold(on);
    d->fontStyled = true;
    d->assign(&Style::bold, on);
}
bool Grid::FontItalic() const
{
    return d->lookup(&Style::italic, d->col, d->row).value_or(forms::Control::FontItalic());
}
void Grid::setFontItalic(bool on)
{
    if (d->inDesign())
        return forms::Control::setFontItalic(on);
    d->fontStyled = true;
    d->assign(&Style::italic, on);
}
double Grid::FontSize() const
{
    return d->lookup(&Style::size, d->col, d->row).value_or(forms::Control::FontSize());
}
void Grid::setFontSize(double points)
{
    if (d->inDesign())
        return forms::Control::setFontSize(points);
    d->fontStyled = true;
    d->assign(&Style::size, points);
}
QString Grid::FontName() const
{
    return d->lookup(&Style::fontName, d->col, d->row).value_or(d->view ? d->view->font().family() : QString());
}
void Grid::setFontName(const QString& name)
{
    if (d->inDesign())
        return forms::Control::setFontName(name);
    d->fontStyled = true;
    d->assign(&Style::fontName, name);
}
int Grid::TypeHAlign() const
{
    if (auto a = d->lookup(&Style::hAlign, d->col, d->row))
        return *a;
    return cells::isNumeric(CellType()) ? TypeHAlignRight : TypeHAlignLeft;
}
void Grid::setTypeHAlign(int align) { d->assign(&Style::hAlign, align); }
int Grid::TypeMaxEditLen() const { return d->lookup(&Style::maxLen, d->col, d->row).value_or(60); }
void Grid::setTypeMaxEditLen(int length) { d->assign(&Style::maxLen, length); }
int Grid::TypeFloatDecimalPlaces() const { return d->lookup(&Style::decimals, d->col, d->row).value_or(2); }
void Grid::setTypeFloatDecimalPlaces(int places) { d->assign(&Style::decimals, places); }
double Grid::TypeFloatMin() const { return d->lookup(&Style::minimum, d->col, d->row).value_or(-99999999999.99); }
void Grid::setTypeFloatMin(double v) { d->assign(&Style::minimum, v); }
double Grid::TypeFloatMax() const { return d->lookup(&Style::maximum, d->col, d->row).value_or(99999999999.99); }
void Grid::setTypeFloatMax(double v) { d->assign(&Style::maximum, v); }
long Grid::TypeIntegerMin() const { return long(d->lookup(&Style::minimum, d->col, d->row).value_or(-2147483647.0)); }
void Grid::setTypeIntegerMin(long v) { d->assign(&Style::minimum, double(v)); }
long Grid::TypeIntegerMax() const { return long(d->lookup(&Style::maximum, d->col, d->row).value_or(2147483647.0)); }
void Grid::setTypeIntegerMax(long v) { d->assign(&Style::maximum, double(v)); }
QString Grid::TypeDateMin() const { return limitDateText(d->lookup(&Style::dateMin, d->col, d->row)); }
void Grid::setTypeDateMin(const QString& date) { d->assign(&Style::dateMin, limitDate(date)); }
QString Grid::TypeDateMax() const { return limitDateText(d->lookup(&Style::dateMax, d->col, d->row)); }
void Grid::setTypeDateMax(const QString& date) { d->assign(&Style::dateMax, limitDate(date)); }
QString Grid::TypeComboBoxList() const { return d->lookup(&Style::comboList, d->col, d->row).value_or(QString()); }
void Grid::setTypeComboBoxList(const QString& items) { d->assign(&Style::comboList, items); }
bool Grid::TypeComboBoxEditable() const { return d->lookup(&Style::comboEditable, d->col, d->row).value_or(false); }
void Grid::setTypeComboBoxEditable(bool on) { d->assign(&Style::comboEditable, on); }

// --- columns and rows ----------------------------------------------------------

double Grid::ColWidth() const
{
    auto it = d->colWidths.find(d->col);
    return it == d->colWidths.end() ? kDefaultColWidth : it->second;
}

void Grid::setColWidth(double width)
{
    width = std::max(0.0, width);
    if (d->col == -1) {
        for (int c = 1; c <= d->maxCols; ++c)
            d->colWidths[c] = width;
    } else {
        d->colWidths[d->col] = width;
    }
    d->applyViewLayout();
}

bool Grid::ColHidden() const { return d->hiddenCols.count(d->col) > 0; }

void Grid::setColHidden(bool hidden)
{
    const int c1 = d->col == -1 ? 1 : d->col, c2 = d->col == -1 ? d->maxCols : d->col;
    for (int c = c1; c <= c2; ++c) {
        if (hidden)
            d->hiddenCols.insert(c);
        else
            d->hiddenCols.erase(c);
    }
    d->applyViewLayout();
}

bool Grid::RowHidden() const { return d->hiddenRows.count(d->row) > 0; }

void Grid::setRowHidden(bool hidden)
{
    const int r1 = d->row == -1 ? 1 : d->row, r2 = d->row == -1 ? d->maxRows : d->row;
    for (int r = r1; r <= r2; ++r) {
        if (r < 1 || r > d->maxRows)
            continue;
        const bool was = d->hiddenRows.count(r) > 0;
        if (was == hidden)
            continue;
        if (hidden)
            d->hiddenRows.insert(r);
        else
            d->hiddenRows.erase(r);
        if (d->view)
            d->view->setRowHidden(r - 1, hidden);
    }
}

double Grid::RowHeight() const
{
    auto it = d->rowHeights.find(d->row);
    if (it != d->rowHeights.end())
        return it->second;
    return (d->view ? d->view->verticalHeader()->defaultSectionSize() : 19) * 72.0 / 96.0;
}

void Grid::setRowHeight(double points)
{
    if (d->row == -1) {
        if (d->view)
            d->view->verticalHeader()->setDefaultSectionSize(int(std::lround(points * 96.0 / 72.0)));
        d->rowHeights.clear();
        return;
    }
    d->rowHeights[d->row] = points;
    d->applyViewLayout();
}

QString Grid::DataField() const
{
    auto it = d->dataFields.find(d->col);
    return it == d->dataFields.end() ? QString() : it->second;
}

void Grid::setDataField(const QString& field)
{
    if (d->col < 1)
        return;
    d->dataFields[d->col] = field;
}

// --- sheet settings ------------------------------------------------------------

bool Grid::Protect() const { return d->protect; }
void Grid::setProtect(bool on) { d->protect = on; }
bool Grid::Redraw() const { return d->redraw; }
void Grid::setRedraw(bool on)
{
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
    else if (d->virtualMode && rows < d->maxRows)
        setMaxRows(int(rows));
}
long Grid::VirtualRows() const { return d->virtualRows; }
void Grid::setVirtualRows(long rows)
{
    d->virtualRows = rows;
    d->cacheLimit = std::max<int>(3000, int(rows) * 4);
}
bool Grid::ChangeMade() const { return d->changeMade; }
void Grid::setChangeMade(bool changed)
{
    d->changeMade = changed;
    if (!changed)
        for (auto& [r, rd] : d->rows)
            std::fill(rd.changed.begin(), rd.changed.end(), 0);
}
bool Grid::isEditing() const { return d->view && d->view->openEditor() != nullptr; }
void Grid::setEditMode(bool on)
{
    if (!d->view)
        return;
    if (on) {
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
    d->applyViewLayout();
}
bool Grid::DisplayRowHeaders() const { return d->displayRowHeaders; }
void Grid::setDisplayRowHeaders(bool on)
{
    d->displayRowHeaders = on;
    d->applyViewLayout();
}
bool Grid::GridShowHoriz() const { return d->gridShowHoriz; }
void Grid::setGridShowHoriz(bool on)
{
    d->gridShowHoriz = on;
    d->applyViewLayout();
}
bool Grid::GridShowVert() const { return d->gridShowVert; }
void Grid::setGridShowVert(bool on)
{
    d->gridShowVert = on;
    d->applyViewLayout();
}
bool Grid::DAutoSave() const { return d->dAutoSave; }
void Grid::setDAutoSave(bool on) { d->dAutoSave = on; }
bool Grid::DataAutoHeadings() const { return d->dataAutoHeadings; }
void Grid::setDataAutoHeadings(bool on) { d->dataAutoHeadings = on; }

// --- printing settings -------------------------------------------------------------

bool Grid::PrintBorder() const { return d->printBorder; }
void Grid::setPrintBorder(bool on) { d->printBorder = on; }
bool Grid::PrintColHeaders() const { return d->printColHeaders; }
void Grid::setPrintColHeaders(bool on) { d->printColHeaders = on; }
bool Grid::PrintRowHeaders() const { return d->printRowHeaders; }
void Grid::setPrintRowHeaders(bool on) { d->printRowHeaders = on; }
int Grid::PrintOrientation() const { return d->printOrientation; }
void Grid::setPrintOrientation(int o) { d->printOrientation = o; }
bool Grid::PrintGrid() const { return d->printGrid; }
void Grid::setPrintGrid(bool on) { d->printGrid = on; }
bool Grid::PrintColor() const { return d->printColor; }
void Grid::setPrintColor(bool on) { d->printColor = on; }
bool Grid::PrintShadows() const { return d->printShadows; }
void Grid::setPrintShadows(bool on) { d->printShadows = on; }
int Grid::PrintType() const { return d->printType; }
void Grid::setPrintType(int type) { d->printType = type; }
QString Grid::PrintHeader() const { return d->printHeader; }
void Grid::setPrintHeader(const QString& h) { d->printHeader = h; }
QString Grid::PrintFooter() const { return d->printFooter; }
void Grid::setPrintFooter(const QString& f) { d->printFooter = f; }
QString Grid::PrintJobName() const { return d->printJobName; }
void Grid::setPrintJobName(const QString& n) { d->printJobName = n; }
QString Grid::PrintFileName() const { return d->printFileName; }
void Grid::setPrintFileName(const QString& p) { d->printFileName = p; }
QString Grid::PrintDestination() const { return d->printDestination; }
int Grid::PrintPageCount() const { return d->printPages; }

// --- test and tool helpers -------------------------------------------------------------

int Grid::cachedRowCount() const
{
    int n = 0;
    for (auto& [r, rd] : d->rows)
        if (r >= 1 && (rd.loaded || !d->isBoundRow(r)))
            ++n;
    return n;
}

bool Grid::moveActiveCell(int col, int row)
{
    if (row < 1 || col < 1 || row > d->maxRows || col > d->maxCols)
        return false;
    const QModelIndex idx = d->model->index(row - 1, col - 1);
    d->selection->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    return d->activeRow == row && d->activeCol == col;
}

// --- properties by name ----------------------------------------------------------

namespace {

bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

rt::Variant Grid::property(const QString& n) const
{
    if (is(n, "MaxRows")) return MaxRows();
    if (is(n, "MaxCols")) return MaxCols();
    if (is(n, "Row")) return Row();
    if (is(n, "Col")) return Col();
    if (is(n, "Row2")) return Row2();
    if (is(n, "Col2")) return Col2();
    if (is(n, "ActiveRow")) return ActiveRow();
    if (is(n, "ActiveCol")) return ActiveCol();
    if (is(n, "Action")) return Action();
    if (is(n, "Text")) return Text();
    if (is(n, "Value")) return Value();
    if (is(n, "CellType")) return CellType();
    if (is(n, "Lock")) return Lock();
    if (is(n, "Protect")) return Protect();
    if (is(n, "ColWidth")) return ColWidth();
    if (is(n, "ColHidden")) return ColHidden();
    if (is(n, "RowHidden")) return RowHidden();
    if (is(n, "RowHeight")) return RowHeight();
    if (is(n, "DataField")) return DataField();
    if (is(n, "DataSource")) return forms::Control::DataSource();
    if (is(n, "FontBold")) return FontBold();
    if (is(n, "FontItalic")) return FontItalic();
    if (is(n, "FontSize")) return FontSize();
    if (is(n, "FontName")) return FontName();
    if (is(n, "BackColor")) return int(BackColor());
    if (is(n, "ForeColor")) return int(ForeColor());
    if (is(n, "TypeHAlign")) return TypeHAlign();
    if (is(n, "TypeMaxEditLen")) return TypeMaxEditLen();
    if (is(n, "Redraw")) return Redraw();
    if (is(n, "VirtualMode")) return VirtualMode();
    if (is(n, "VirtualMaxRows")) return int(VirtualMaxRows());
    if (is(n, "ChangeMade")) return ChangeMade();
    if (is(n, "EditMode")) return isEditing();
    if (is(n, "EditModePermanent")) return EditModePermanent();
    if (is(n, "EditEnterAction")) return EditEnterAction();
    if (is(n, "OperationMode")) return OperationMode();
    if (is(n, "DisplayColHeaders")) return DisplayColHeaders();
    if (is(n, "DisplayRowHeaders")) return DisplayRowHeaders();
    if (is(n, "DAutoSave")) return DAutoSave();
    if (is(n, "DataRowCnt")) return DataRowCnt();
    if (is(n, "DataColCnt")) return DataColCnt();
    if (is(n, "PrintHeader")) return PrintHeader();
    if (is(n, "PrintColHeaders")) return PrintColHeaders();
    if (is(n, "PrintRowHeaders")) return PrintRowHeaders();
    if (is(n, "PrintOrientation")) return PrintOrientation();
    return forms::Control::property(n);
}

void Grid::setProperty(const QString& n, const rt::Variant& v)
{
    if (is(n, "MaxRows")) return setMaxRows(v.toLong());
    if (is(n, "MaxCols")) return setMaxCols(v.toLong());
    if (is(n, "Row")) return setRow(v.toLong());
    if (is(n, "Col")) return setCol(v.toLong());
    if (is(n, "Row2")) return setRow2(v.toLong());
    if (is(n, "Col2")) return setCol2(v.toLong());
    if (is(n, "Action")) return setAction(v.toLong());
    if (is(n, "Text")) return setText(v.text());
    if (is(n, "Value")) return setValue(v);
    if (is(n, "CellType")) return setCellType(v.toLong());
    if (is(n, "Lock")) return setLock(v.toBool());
    if (is(n, "Protect")) return setProtect(v.toBool());
    if (is(n, "ColWidth")) return setColWidth(v.toDouble());
    if (is(n, "ColHidden")) return setColHidden(v.toBool());
    if (is(n, "RowHidden")) return setRowHidden(v.toBool());
    if (is(n, "RowHeight")) return setRowHeight(v.toDouble());
    if (is(n, "DataField")) return setDataField(v.text());
    if (is(n, "DataSource")) return setDataSource(v.text());
    if (is(n, "FontBold")) return setFontBold(v.toBool());
    if (is(n, "FontItalic")) return setFontItalic(v.toBool());
    if (is(n, "FontSize")) return setFontSize(v.toDouble());
    if (is(n, "FontName")) return setFontName(v.text());
    if (is(n, "BackColor")) return setBackColor(v.toLong());
    if (is(n, "ForeColor")) return setForeColor(v.toLong());
    if (is(n, "TypeHAlign")) return setTypeHAlign(v.toLong());
    if (is(n, "TypeMaxEditLen")) return setTypeMaxEditLen(v.toLong());
    if (is(n, "TypeFloatDecimalPlaces")) return setTypeFloatDecimalPlaces(v.toLong());
    if (is(n, "TypeDateMin")) return setTypeDateMin(v.text());
    if (is(n, "TypeDateMax")) return setTypeDateMax(v.text());
    if (is(n, "TypeComboBoxList")) return setTypeComboBoxList(v.text());
    if (is(n, "Redraw")) return setRedraw(v.toBool());
    if (is(n, "VirtualMode")) return setVirtualMode(v.toBool());
    if (is(n, "VirtualMaxRows")) return setVirtualMaxRows(v.toLong());
    if (is(n, "VirtualRows")) return setVirtualRows(v.toLong());
    if (is(n, "ChangeMade")) return setChangeMade(v.toBool());
    if (is(n, "EditMode")) return setEditMode(v.toBool());
    if (is(n, "EditModePermanent")) return setEditModePermanent(v.toBool());
    if (is(n, "EditEnterAction")) return setEditEnterAction(v.toLong());
    if (is(n, "OperationMode")) return setOperationMode(v.toLong());
    if (is(n, "DisplayColHeaders")) return setDisplayColHeaders(v.toBool());
    if (is(n, "DisplayRowHeaders")) return setDisplayRowHeaders(v.toBool());
    if (is(n, "GridShowHoriz")) return setGridShowHoriz(v.toBool());
    if (is(n, "GridShowVert")) return setGridShowVert(v.toBool());
    if (is(n, "DAutoSave")) return setDAutoSave(v.toBool());
    if (is(n, "DataAutoHeadings")) return setDataAutoHeadings(v.toBool());
    if (is(n, "PrintHeader")) return setPrintHeader(v.text());
    if (is(n, "PrintFooter")) return setPrintFooter(v.text());
    if (is(n, "PrintColHeaders")) return setPrintColHeaders(v.toBool());
    if (is(n, "PrintRowHeaders")) return setPrintRowHeaders(v.toBool());
    if (is(n, "PrintOrientation")) return setPrintOrientation(v.toLong());
    if (is(n, "PrintBorder")) return setPrintBorder(v.toBool());
    if (is(n, "PrintGrid")) return setPrintGrid(v.toBool());
    if (is(n, "PrintColor")) return setPrintColor(v.toBool());
    if (is(n, "PrintShadows")) return setPrintShadows(v.toBool());
    if (is(n, "PrintType")) return setPrintType(v.toLong());
    forms::Control::setProperty(n, v);
}

void registerGridKind()
{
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
