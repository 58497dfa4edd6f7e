#pragma once
// The rows of a grid bound to a data control: which record each row shows
// and which field each column shows; the rows read so far into the sheet
// (the oldest unchanged ones let go past the cache's limit) and the rows
// waiting to be read; the reading of blocks of rows and the writing back of
// changed cells, through the record source.
//
// Rows 1..count() show the records 0..count()-1 in order. Once rows are
// inserted or deleted, or records added out of that order, each row has its
// record in a map (-1: a row that shows no record).
#include "platform/bound/data.h"
#include "platform/grid/record_source.h"
#include "platform/grid/sheet.h"

#include <QPointer>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

namespace grid {

class BoundRows {
public:
    explicit BoundRows(Sheet& sheet)
        : sheet_(sheet)
    {
    }

    QPointer<bound::Data> data;

    // Raised for each bound cell moved: fGetData 1 as it is read from the
    // record (before its value is put in the cell), 0 as it is written back.
    // Cancel skips the cell.
    std::function<void(int col, int row, int dataType, int fGetData, bool& cancel)> dataFill;

    // --- records of the rows ------------------------------------------------------
    long recordOf(int row) const;
    int rowOfRecord(long position) const;
    bool isBound(int row) const { return recordOf(row) >= 0; }
    // Rows 1..count() show records 0..count()-1, with no map.
    bool inOrder() const { return rowMap_.empty(); }
    // The last row that shows a record (0 when none).
    int lastRow() const;
    // The recordset was read again: rows 1..count show its records, none
    // read yet.
    void reset(int count);
    // Row `row` shows the record at `position` from now on.
    void showNewRecord(int row, long position);
    // The sheet's rows change: cut to `rows`, a row inserted before `row`,
    // row `row` deleted.
    void setMaxRows(int rows);
    void insertRow(int row);
    void deleteRow(int row);

    // --- fields of the columns -----------------------------------------------------
    // The field each column names (as given: "FIELD", "TABLE.FIELD", "[FIELD]").
    std::unordered_map<int, QString> dataFields;
    // Whether a column of 1..cols names a field.
    bool columnsNamed(int cols) const;
    // Finds the field of each column of 1..cols among `fields`.
    void bindColumns(const std::vector<RecordSource::Field>& fields, int cols);
    bool hasField(int col) const { return col >= 0 && col < int(fieldIndex_.size()) && fieldIndex_[col] >= 0; }
    int fieldType(int col) const { return hasField(col) ? fieldType_[col] : 0; }
    // The last column showing a field while rows show records (0 when none).
    int lastFieldColumn(int cols) const;
    void dropColumnsAfter(int cols);

    // --- reading -----------------------------------------------------------------
    // A bound row not read yet (nor being read).
    bool needsRead(int row) const;
    // The record of `row` is being read: what the program writes into that
    // row comes with the read.
    int loadingRow() const { return loadingRow_; }
    // Reads `row` and the unread rows after it whose records follow (a
    // block), DataFill raised for each bound cell. When the recordset ended
    // before the rows did, returns how many records it still has.
    std::optional<long> read(int row);
    // Lets go of the oldest rows read beyond the cache's limit, except those
    // holding changes and `keep`.
    void evict(int keep);
    int cacheLimit = 3000;

    // Rows to read once the view has painted.
    void queue(int row) { queued_.insert(row); }
    std::set<int> takeQueue() { return std::exchange(queued_, {}); }

    // --- writing ---------------------------------------------------------------
    // Writes the changed cells of the rows (only `onlyRow` when not -1) into
    // their records, or into new records for rows without one. Errors pass
    // on; the rows written before stay written.
    void save(int onlyRow = -1);

private:
    void materialize();
    // DataFill for a bound cell; false when the handler cancelled it.
    bool filled(int col, int row, int fGetData);

    Sheet& sheet_;
    int count_ = 0;
    std::vector<long> rowMap_;   // when not empty: the record of each row
    std::vector<int> fieldIndex_; // by column: the recordset's field, -1 none
    std::vector<int> fieldType_;
    std::deque<int> lru_;          // rows in the order they were read
    std::set<int> queued_;
    bool loading_ = false;
    int loadingRow_ = -1;
};

} // namespace grid
