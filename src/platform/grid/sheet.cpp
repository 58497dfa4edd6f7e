/*
 * Keeps the grid's cells sparsely in hash maps keyed by row, with cell formats keyed by a 64-bit
 * number that packs row and column. Resizing, inserting, deleting and clearing rows edit every one
 * of these maps together, so contents, formats, heights and hidden marks stay on the same rows.
 * Formats are read through `lookup`, which goes from the cell to its row, its column and then the
 * sheet.
 */
#include "platform/grid/sheet.h"

#include <algorithm>

namespace grid {

namespace {

// A shared empty string, so that `text` can return a reference for cells never written without
// referring to a temporary.
const QString& emptyText()
{
    static const QString e;
    return e;
}

// The map form tests only the key; the set form passes each element straight to the predicate.
template <class K, class V, class Pred>
void eraseKeys(std::unordered_map<K, V>& m, Pred drop)
{
    std::erase_if(m, [&](const auto& entry) { return drop(entry.first); });
}

template <class K, class Pred>
void eraseKeys(std::unordered_set<K>& s, Pred drop)
{
    std::erase_if(s, drop);
}

} // namespace

// ---------------------------------------------------------------------------
// RowData
// ---------------------------------------------------------------------------

const QString& RowData::text(int col) const
{
    // A negative column, or one past the stored cells, reads as the shared empty string.
    return col >= 0 && col < int(cells.size()) ? cells[col] : emptyText();
}

void RowData::setText(int col, const QString& t)
{
    // An empty text past the stored cells changes nothing, since that cell already reads empty.
    // With 3 cells stored, setText(7, "") returns at once, while setText(7, "x") grows the row to
    // 8 cells.
    if (col >= int(cells.size())) {
        if (t.isEmpty())
            return;
        cells.resize(col + 1);
    }
    cells[col] = t;
}

void RowData::setChanged(int col, bool on)
{
    // Same rule as `setText`: clearing a mark past the stored marks does not grow the vector.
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
    // Starts at column 1, so a row header's text alone is not data; columns past `maxCols` are
    // ignored.
    for (int c = 1; c < int(cells.size()) && c <= maxCols; ++c)
        if (!cells[c].isEmpty())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Size
// ---------------------------------------------------------------------------

void Sheet::setMaxRows(int rows)
{
    // Only a shrink drops anything; row 0 (the headers) always survives because only rows above
    // the new maximum go.
    rows = std::max(0, rows);
    if (rows < maxRows_) {
        auto beyond = [rows](int r) { return r > rows; };
        eraseKeys(rows_, beyond);
        eraseKeys(rowStyles_, beyond);
        eraseKeys(cellStyles_, [rows](qint64 k) { return rowOf(k) > rows; });
        eraseKeys(hiddenRows_, beyond);
        eraseKeys(rowHeights_, beyond);
    }
    maxRows_ = rows;
}

void Sheet::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    if (cols < maxCols_) {
        // `cells` includes column 0, so keeping columns 0..cols takes cols + 1 entries; with cols
        // = 3, four are kept.
        for (auto& [r, rd] : rows_) {
            if (int(rd.cells.size()) > cols + 1)
                rd.cells.resize(size_t(cols) + 1);
            if (int(rd.changed.size()) > cols + 1)
                rd.changed.resize(size_t(cols) + 1);
        }
        auto beyond = [cols](int c) { return c > cols; };
        eraseKeys(colStyles_, beyond);
        eraseKeys(cellStyles_, [cols](qint64 k) { return colOf(k) > cols; });
        eraseKeys(headers_, beyond);
    }
    maxCols_ = cols;
}

void Sheet::shiftRows(int from, int delta)
{
    auto moved = [&](int r) { return r >= from ? r + delta : r; };
    // Builds a new container and swaps it in, because rekeying in place would clash with keys not
    // yet moved (row 5 becoming 6 while 6 is still there). When deleting, the entries of `from`
    // itself are dropped. deleteRow(3) drops row 3 and moves 4 to 3 and 5 to 4; insertRow(3) moves
    // 3 to 4 and leaves row 3 empty.
    auto shiftMap = [&](auto& m, auto rowOfKey, auto withRow) {
        std::remove_reference_t<decltype(m)> out;
        for (auto& entry : m) {
            const int r = rowOfKey(entry);
            if (delta < 0 && r == from)
                continue;
            withRow(out, entry, moved(r));
        }
        m.swap(out);
    };
    auto rowKey = [](const auto& e) { return e.first; };
    auto put = [](auto& out, auto& e, int r) { out.emplace(r, std::move(e.second)); };
    shiftMap(rows_, rowKey, put);
    shiftMap(rowStyles_, rowKey, put);
    shiftMap(rowHeights_, rowKey, put);
    shiftMap(cellStyles_, [](const auto& e) { return rowOf(e.first); },
             [](auto& out, auto& e, int r) { out.emplace(key(colOf(e.first), r), std::move(e.second)); });
    shiftMap(hiddenRows_, [](int r) { return r; }, [](auto& out, int, int r) { out.insert(r); });
}

void Sheet::insertRow(int row)
{
    shiftRows(row, +1);
    ++maxRows_;
}

void Sheet::deleteRow(int row)
{
    shiftRows(row, -1);
    --maxRows_;
}

void Sheet::clearRows()
{
    // Row 0 keeps its texts and its cell formats, so the column headers stay.
    eraseKeys(rows_, [](int r) { return r >= 1; });
    rowStyles_.clear();
    eraseKeys(cellStyles_, [](qint64 k) { return rowOf(k) >= 1; });
    hiddenRows_.clear();
    rowHeights_.clear();
}

// ---------------------------------------------------------------------------
// Contents
// ---------------------------------------------------------------------------

const QString& Sheet::text(int col, int row) const
{
    const RowData* rd = findRow(row);
    return rd ? rd->text(col) : emptyText();
}

void Sheet::setText(int col, int row, const QString& text)
{
    // `operator[]` creates the row even for an empty text.
    RowData& rd = rows_[row];
    // A header cell is stored and its column recorded even when the text is empty, so an empty
    // header counts as given.
    if (row == 0) {
        if (int(rd.cells.size()) <= col)
            rd.cells.resize(size_t(col) + 1);
        headers_.insert(col);
    }
    rd.setText(col, text);
}

RowData* Sheet::findRow(int row)
{
    auto it = rows_.find(row);
    return it == rows_.end() ? nullptr : &it->second;
}

const RowData* Sheet::findRow(int row) const
{
    auto it = rows_.find(row);
    return it == rows_.end() ? nullptr : &it->second;
}

int Sheet::lastDataRow() const
{
    // Rows past `maxRows` are ignored, and so is column 0 (through `hasData`).
    int last = 0;
    for (const auto& [r, rd] : rows_)
        if (r > last && r <= maxRows_ && rd.hasData(maxCols_))
            last = r;
    return last;
}

int Sheet::lastDataCol() const
{
    int last = 0;
    for (const auto& [r, rd] : rows_) {
        if (r < 1)
            continue;
        // Scans each row from its rightmost stored column down to the best column found so far, so
        // every row only checks columns further right. Column 0 is never reached.
        for (int c = std::min(int(rd.cells.size()) - 1, maxCols_); c > last; --c)
            if (!rd.cells[c].isEmpty()) {
                last = c;
                break;
            }
    }
    return last;
}

void Sheet::clearChanges()
{
    for (auto& [r, rd] : rows_)
        std::fill(rd.changed.begin(), rd.changed.end(), 0);
}

// ---------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------

CellFormat Sheet::format(int col, int row) const
{
    CellFormat f;
    f.cellType = cellType(col, row);
    // Two decimals when no level sets them.
    f.decimals = lookup(&Style::decimals, col, row).value_or(2);
    f.minimum = lookup(&Style::minimum, col, row);
    f.maximum = lookup(&Style::maximum, col, row);
    f.dateMin = lookup(&Style::dateMin, col, row);
    f.dateMax = lookup(&Style::dateMax, col, row);
    return f;
}

int Sheet::hAlign(int col, int row) const
{
    if (auto a = lookup(&Style::hAlign, col, row))
        return *a;
    // With no alignment set, numeric cell types go right and all others go left.
    return cells::isNumeric(cellType(col, row)) ? TypeHAlignRight : TypeHAlignLeft;
}

bool Sheet::editable(int col, int row) const
{
    // Headers and cells outside the sheet never take typing. A lock that is not set counts as
    // unlocked.
    if (row < 1 || col < 1 || row > maxRows_ || col > maxCols_)
        return false;
    if (cellType(col, row) == CellTypeStaticText)
        return false;
    return !(protect && lookup(&Style::lock, col, row).value_or(false));
}

// ---------------------------------------------------------------------------
// Columns and rows
// ---------------------------------------------------------------------------

double Sheet::colWidth(int col) const
{
    auto it = colWidths_.find(col);
    return it == colWidths_.end() ? kDefaultColWidth : it->second;
}

void Sheet::setColWidth(int col, double width)
{
    // With column -1, each current column from 1 to `maxCols` gets the width; columns added later
    // keep the default width.
    width = std::max(0.0, width);
    if (col != -1) {
        colWidths_[col] = width;
        return;
    }
    for (int c = 1; c <= maxCols_; ++c)
        colWidths_[c] = width;
}

void Sheet::setColHidden(int col, bool hidden)
{
    // Column -1 stands for columns 1 to `maxCols`.
    const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? maxCols_ : col;
    for (int c = c1; c <= c2; ++c) {
        if (hidden)
            hiddenCols_.insert(c);
        else
            hiddenCols_.erase(c);
    }
}

bool Sheet::setRowHidden(int row, bool hidden)
{
    // Returns false without changing anything when the row is off the sheet or already in that
    // state, so the caller can tell whether anything changed.
    if (row < 1 || row > maxRows_ || rowHidden(row) == hidden)
        return false;
    if (hidden)
        hiddenRows_.insert(row);
    else
        hiddenRows_.erase(row);
    return true;
}

std::optional<double> Sheet::rowHeight(int row) const
{
    auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? std::nullopt : std::optional<double>(it->second);
}

} // namespace grid
