#pragma once
// The rows of a dynaset, kept as the bytes SQLite gave them: one buffer for
// every cell of every row, each row's place in it, its serial (bookmark),
// the generation at which it was read and whether it was deleted by
// another connection. Values are converted only when they are read.
#include "platform/runtime/variant.h"

#include <QtGlobal>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace dao::detail {

// One stored value, as SQLite types it. Text and blobs point into the
// store (or into a statement) and stay valid until the next change.
struct Cell {
    int type = SQLITE_NULL; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    qint64 i = 0;
    double d = 0;
    const char* p = nullptr;
    int n = 0;
};

// Column i of the current row of a statement.
Cell cellOf(sqlite3_stmt* s, int i);
// Two cells that hold the same stored value.
bool sameCell(const Cell& a, const Cell& b);

class RowStore {
public:
    struct Row {
        std::uint64_t place = 0; // where its cells are
        quint64 serial = 0;
        std::uint32_t generation = 0;
        bool deleted = false; // gone from its table (deleted by another connection)
    };

    explicit RowStore(int columns = 0) : columns_(columns) {}
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    void reset(int columns);

    int columns() const { return columns_; }
    long size() const { return long(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    const Row& row(long r) const { return rows_[size_t(r)]; }
    Row& row(long r) { return rows_[size_t(r)]; }

    // Adds the statement's current row (its first columns() columns) at the
    // end; returns its index.
    long append(sqlite3_stmt* s, quint64 serial, std::uint32_t generation);
    // Adds a row from values (Null, numbers, text; dates in their stored form).
    long append(const std::vector<rt::Variant>& values, quint64 serial, std::uint32_t generation);
    // Puts the statement's current row in place of row r.
    void replace(long r, sqlite3_stmt* s, std::uint32_t generation);
    void erase(long r);

    Cell cell(long r, int column) const;

private:
    // Rows are written in blocks that never move (a row's place is its
    // block's number in the high 32 bits, its offset in the block below).
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0, capacity = 0;
    };
    int columns_ = 0;
    std::vector<Block> blocks_;
    std::vector<Row> rows_;
    std::size_t used_ = 0, garbage_ = 0; // bytes written, bytes of replaced rows
    std::vector<Cell> pending_;           // the cells of the row being written
    // The offsets of the cells of the row last looked at.
    mutable long cachedRow_ = -1;
    mutable std::vector<std::uint32_t> cachedCells_;

    const char* at(std::uint64_t place) const { return blocks_[size_t(place >> 32)].bytes.get() + (place & 0xffffffffu); }
    // Room for n bytes in the last block (a new block when it is full); its
    // place is set.
    char* room(std::size_t n, std::uint64_t& place);
    // Gives the blocks back for the next store.
    static void release(std::vector<Block>& blocks);
    // Writes the cells of pending_ as one row; returns its place.
    std::uint64_t write();
    std::uint64_t write(sqlite3_stmt* s);
    std::size_t rowBytes(std::uint64_t place) const;
    void compact();
    void forget() const { cachedRow_ = -1; }
};

} // namespace dao::detail
