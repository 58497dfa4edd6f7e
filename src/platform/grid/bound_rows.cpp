/*
 * Binds grid rows to record positions in a recordset, reads field values into cell text in blocks
 * and writes changed cells back. While rows follow the records in order, row r stands for record
 * r-1 up to count_. Once rows are inserted or deleted, or a new record lands out of order,
 * materialize() switches to an explicit rowMap_ indexed by row, where -1 means no record. Rows
 * that have been read queue in lru_ so that evict() can drop the oldest. Reading and saving only
 * see columns bound by bindColumns().
 */
#include "platform/grid/bound_rows.h"

#include "platform/runtime/names.h"

#include <algorithm>

namespace grid {

namespace {

// Rows read from the recordset in one go.
constexpr int kBlock = 64;

// The name is tried as given, then without a table prefix and brackets, so "CLIENTS.[NOM]" becomes
// "NOM". Without a dot, lastIndexOf gives -1 and mid keeps the whole name.
int fieldIndexOf(const std::vector<RecordSource::Field>& fields, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return -1;
    auto find = [&](const QString& wanted) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (rt::sameName(fields[i].name, wanted))
                return int(i);
        return -1;
    };
    if (int i = find(n); i >= 0)
        return i;
    // "TABLE.FIELD" or "[FIELD]" as written in a statement.
    QString bare = n.mid(n.lastIndexOf(QLatin1Char('.')) + 1);
    bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return find(bare);
}

} // namespace

// ---------------------------------------------------------------------------
// Records of the rows
// ---------------------------------------------------------------------------

long BoundRows::recordOf(int row) const
{
    // Index 0 of rowMap_ is unused. In the implicit mapping, row 3 gives record 2 when count_ is
    // at least 3.
    if (!data || row < 1)
        return -1;
    if (!rowMap_.empty())
        return row < int(rowMap_.size()) ? rowMap_[row] : -1;
    return row <= count_ ? row - 1 : -1;
}

int BoundRows::rowOfRecord(long position) const
{
    if (position < 0)
        return -1;
    if (rowMap_.empty())
        return position < count_ ? int(position) + 1 : -1;
    // The explicit map has no reverse index, so it is searched row by row.
    for (int r = 1; r < int(rowMap_.size()); ++r)
        if (rowMap_[r] == position)
            return r;
    return -1;
}

int BoundRows::lastRow() const
{
    if (rowMap_.empty())
        return count_;
    for (int r = int(rowMap_.size()) - 1; r >= 1; --r)
        if (rowMap_[r] >= 0)
            return r;
    return 0;
}

void BoundRows::reset(int count)
{
    count_ = count;
    rowMap_.clear();
    lru_.clear();
}

void BoundRows::materialize()
{
    if (!rowMap_.empty())
        return;
    const int rows = sheet_.maxRows();
    // The map has one entry for each sheet row plus the unused index 0. Any count_ beyond maxRows
    // is not mapped.
    rowMap_.assign(size_t(rows) + 1, -1);
    for (int r = 1; r <= std::min(count_, rows); ++r)
        rowMap_[r] = r - 1;
}

void BoundRows::showNewRecord(int row, long position)
{
    // Appending the record just after the last implicit row keeps the implicit mapping: with
    // count_ 10, row 11 and position 10 only raise count_ to 11.
    if (rowMap_.empty() && row == count_ + 1 && position == count_) {
        ++count_;
        return;
    }
    materialize();
    if (row >= int(rowMap_.size()))
        rowMap_.resize(size_t(row) + 1, -1);
    rowMap_[row] = position;
}

void BoundRows::setMaxRows(int rows)
{
    // Rows that are cut off leave the cache and the mapping. A grown explicit map gets unbound
    // rows.
    std::erase_if(lru_, [&](int r) { return r > rows; });
    count_ = std::min(count_, rows);
    if (!rowMap_.empty())
        rowMap_.resize(size_t(rows) + 1, -1);
}

void BoundRows::insertRow(int row)
{
    for (int& r : lru_)
        if (r >= row)
            ++r;
    if (!data)
        return;
    materialize();
    // The new row has no record. Past the end of the map, it is appended.
    rowMap_.insert(rowMap_.begin() + std::min<size_t>(size_t(row), rowMap_.size()), -1);
}

void BoundRows::deleteRow(int row)
{
    std::erase(lru_, row);
    for (int& r : lru_)
        if (r > row)
            --r;
    if (!data)
        return;
    materialize();
    if (row < int(rowMap_.size()))
        rowMap_.erase(rowMap_.begin() + row);
}

// ---------------------------------------------------------------------------
// Fields of the columns
// ---------------------------------------------------------------------------

bool BoundRows::columnsNamed(int cols) const
{
    return std::any_of(dataFields.begin(), dataFields.end(),
                       [&](auto& p) { return p.first >= 1 && p.first <= cols && !p.second.trimmed().isEmpty(); });
}

void BoundRows::bindColumns(const std::vector<RecordSource::Field>& fields, int cols)
{
    fieldIndex_.assign(size_t(cols) + 1, -1);
    fieldType_.assign(size_t(cols) + 1, 0);
    for (int c = 1; c <= cols; ++c) {
        auto it = dataFields.find(c);
        if (it == dataFields.end())
            continue;
        // A column with an unknown field keeps index -1 and type 0, and is neither read nor saved.
        const int i = fieldIndexOf(fields, it->second);
        fieldIndex_[c] = i;
        if (i >= 0)
            fieldType_[c] = fields[size_t(i)].type;
    }
}

int BoundRows::lastFieldColumn(int cols) const
{
    if (lastRow() == 0)
        return 0;
    int last = 0;
    for (auto& [c, f] : dataFields)
        if (!f.isEmpty() && c <= cols)
            last = std::max(last, c);
    return last;
}

void BoundRows::dropColumnsAfter(int cols)
{
    std::erase_if(dataFields, [&](auto& p) { return p.first > cols; });
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

bool BoundRows::filled(int col, int row, int fGetData)
{
    bool cancel = false;
    // The handler can cancel through its last argument. Callers here pass fGetData 1 when reading
    // and 0 when saving. Without a handler, every cell goes through.
    if (dataFill)
        dataFill(col, row, fieldType_[col], fGetData, cancel);
    return !cancel;
}

bool BoundRows::needsRead(int row) const
{
    // loading_ makes this answer false while a block is being read, so a nested request cannot
    // start another read.
    if (!data || loading_ || row < 1 || row > sheet_.maxRows())
        return false;
    const RowData* rd = sheet_.findRow(row);
    return !(rd && rd->loaded) && recordOf(row) >= 0;
}

std::optional<long> BoundRows::read(int first)
{
    RecordSource source(data);
    if (!source.readable())
        return std::nullopt; // read later
    // The rows of the block: unread bound rows whose records follow each other.
    std::vector<int> block;
    const long pos0 = recordOf(first);
    // A block ends at its 64th row, at a row already loaded, or at a row whose record does not
    // follow the previous one.
    for (int r = first; r <= sheet_.maxRows() && int(block.size()) < kBlock; ++r) {
        if (recordOf(r) != pos0 + long(block.size()))
            break;
        const RowData* rd = sheet_.findRow(r);
        if (rd && rd->loaded)
            break;
        block.push_back(r);
    }
    if (block.empty())
        return std::nullopt;

    const int cols = std::min(sheet_.maxCols(), int(fieldIndex_.size()) - 1);
    std::vector<int> fields(size_t(std::max(cols, 0)) + 1, -1);
    for (int c = 1; c <= cols; ++c)
        fields[size_t(c)] = fieldIndex_[c];
    loading_ = true;
    const RecordSource::Block values = source.read(pos0, int(block.size()), fields);
    loading_ = false;

    // Every row of the block counts as loaded and enters the cache, even when the fill handler
    // cancels its cells.
    for (int r : block) {
        sheet_.rowData(r).loaded = true;
        lru_.push_back(r);
    }
    const int savedLoadingRow = loadingRow_;
    for (size_t k = 0; k < block.size(); ++k) {
        const int r = block[k];
        loadingRow_ = r;
        const auto& record = values.records[k];
        for (int c = 1; c <= cols; ++c) {
            if (fieldIndex_[c] < 0 || !filled(c, r, 1))
                continue;
            const rt::Variant v = size_t(c) < record.size() ? record[size_t(c)] : rt::Variant::Null();
            sheet_.rowData(r).setText(c, cells::textFor(sheet_.format(c, r), v));
        }
    }
    loadingRow_ = savedLoadingRow;
    for (int r : block)
        sheet_.rowData(r).writtenBeforeRead.clear();
    // The recordset held fewer records than the implicit rows claim. With count_ 100, a block
    // ending at row 100 and 10 missing records, recordOf(100) is 99, so the new count is 90.
    if (values.missing > 0 && rowMap_.empty() && block.back() == count_)
        return recordOf(block.back()) + 1 - values.missing;
    return std::nullopt;
}

void BoundRows::evict(int keep)
{
    // Rows skipped here (unloaded, pinned or the row to keep) still leave the queue, so they are
    // not tried again until they are read anew.
    while (int(lru_.size()) > cacheLimit) {
        const int r = lru_.front();
        lru_.pop_front();
        const RowData* rd = sheet_.findRow(r);
        if (!rd || !rd->loaded || rd->pinned || r == keep)
            continue;
        sheet_.eraseRow(r);
    }
}

// ---------------------------------------------------------------------------
// Writing back
// ---------------------------------------------------------------------------

void BoundRows::save(int onlyRow)
{
    RecordSource source(data);
    if (!source.isOpen())
        return;
    std::vector<int> toSave;
    // An onlyRow below 0 saves every changed row. Rows are saved in ascending order.
    for (auto& [r, rd] : sheet_.rows())
        if (r >= 1 && r <= sheet_.maxRows() && rd.anyChanged() && (onlyRow < 0 || r == onlyRow))
            toSave.push_back(r);
    std::sort(toSave.begin(), toSave.end());

    const int cols = std::min(sheet_.maxCols(), int(fieldIndex_.size()) - 1);
    for (int r : toSave) {
        std::vector<std::pair<int, rt::Variant>> values;
        for (int c = 1; c <= cols; ++c) {
            if (fieldIndex_[c] < 0 || !sheet_.rowData(r).isChanged(c) || !filled(c, r, 0))
                continue;
            values.emplace_back(fieldIndex_[c], cells::fieldValue(sheet_.format(c, r), sheet_.text(c, r), fieldType_[c]));
        }
        // For a row without a record (position -1), the position the write returns binds the row
        // to its new record.
        if (!values.empty()) {
            const long position = recordOf(r);
            const long written = source.write(position, values);
            if (position < 0)
                showNewRecord(r, written);
        }
        RowData& rd = sheet_.rowData(r);
        // The changed flags are cleared even when nothing was written, for instance when every
        // changed column is unbound or cancelled.
        std::fill(rd.changed.begin(), rd.changed.end(), 0);
    }
}

} // namespace grid
