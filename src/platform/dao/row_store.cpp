/*
 * Packs rows of SQLite values into large byte blocks and gives single cells back on demand. Each
 * row records where its bytes start as a 64-bit place: the block's index in the high 32 bits and
 * the offset inside it in the low 32. Replacing or erasing a row leaves its old bytes behind as
 * garbage, counted until compact copies the live rows into fresh blocks. Full-size blocks come
 * from a process-wide pool and go back to it when released. Reading a cell reuses the cell offsets
 * of the last row read.
 */
#include "platform/dao/row_store.h"

#include "platform/dao/jet_functions.h"

#include <cstring>
#include <mutex>

namespace dao::detail {

// Each cell is a tag byte (its SQLite type), then 8 bytes for a number, or
// a 4-byte length and the bytes for a text or a blob; nothing for Null.

Cell cellOf(sqlite3_stmt* s, int i)
{
    Cell c;
    // Text and blob pointers point into the statement's own memory and stay valid only until it
    // steps again or is reset; write copies them into the store before that.
    c.type = sqlite3_column_type(s, i);
    switch (c.type) {
    case SQLITE_INTEGER:
        c.i = sqlite3_column_int64(s, i);
        break;
    case SQLITE_FLOAT:
        c.d = sqlite3_column_double(s, i);
        break;
    case SQLITE_TEXT:
        c.p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        c.n = sqlite3_column_bytes(s, i);
        break;
    case SQLITE_BLOB:
        c.p = static_cast<const char*>(sqlite3_column_blob(s, i));
        c.n = sqlite3_column_bytes(s, i);
        break;
    default:
        break;
    }
    return c;
}

bool sameCell(const Cell& a, const Cell& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case SQLITE_INTEGER: return a.i == b.i;
    // a.d != a.d holds only for NaN, so two NaN cells count as the same even though NaN == NaN is
    // false.
    case SQLITE_FLOAT: return a.d == b.d || (a.d != a.d && b.d != b.d);
    case SQLITE_TEXT:
    // The length check comes first, so memcmp never runs on an empty value, whose pointer may be
    // null.
    case SQLITE_BLOB: return a.n == b.n && (a.n == 0 || std::memcmp(a.p, b.p, size_t(a.n)) == 0);
    // Two Null cells are the same.
    default: return true;
    }
}

namespace {

// Blocks of 256 KB: large enough for thousands of rows.
constexpr std::size_t kBlockSize = 256 * 1024;

// Blocks of stores closed lately, for the next ones: a list opened again
// (a refresh, a new selection) writes into memory the system has already
// given, instead of having each page of it faulted in again. At most 64 MB
// are kept.
class BlockPool {
public:
    std::unique_ptr<char[]> take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty())
            return std::unique_ptr<char[]>(new char[kBlockSize]);
        std::unique_ptr<char[]> b = std::move(free_.back());
        free_.pop_back();
        return b;
    }
    void give(std::unique_ptr<char[]> b)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Keeps at most 256 blocks of 256 KB, the 64 MB above; a block beyond that is freed when b
        // goes out of scope.
        if (free_.size() < 256)
            free_.push_back(std::move(b));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> free_;
};

BlockPool& pool()
{
    static BlockPool p;
    return p;
}

template <class T>
T get(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

std::size_t cellBytes(const Cell& c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 9;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        // Tag, 4-byte length, then the bytes: the text "abc" takes 1 + 4 + 3 = 8.
        return 5 + std::size_t(c.n);
    default:
        return 1;
    }
}

char* putCell(char* out, const Cell& c)
{
    *out++ = char(c.type);
    switch (c.type) {
    case SQLITE_INTEGER:
        std::memcpy(out, &c.i, 8);
        return out + 8;
    case SQLITE_FLOAT:
        std::memcpy(out, &c.d, 8);
        return out + 8;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const std::uint32_t n = std::uint32_t(c.n);
        std::memcpy(out, &n, 4);
        if (n)
            std::memcpy(out + 4, c.p, n);
        return out + 4 + n;
    }
    default:
        return out;
    }
}

// The size of the cell that starts at p, tag included.
std::size_t cellSize(const char* p)
{
    switch (int(*p)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 9;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return 5 + get<std::uint32_t>(p + 1);
    default:
        return 1;
    }
}

} // namespace

RowStore::~RowStore() { release(blocks_); }

void RowStore::release(std::vector<Block>& blocks)
{
    // Only blocks of exactly kBlockSize return to the pool; a larger block made for an oversized
    // row is freed.
    for (Block& b : blocks)
        if (b.capacity == kBlockSize)
            pool().give(std::move(b.bytes));
    blocks.clear();
}

void RowStore::reset(int columns)
{
    columns_ = columns;
    release(blocks_);
    rows_.clear();
    used_ = garbage_ = 0;
    forget();
}

char* RowStore::room(std::size_t n, std::uint64_t& place)
{
    // A row is never split across blocks; when it does not fit, the rest of the last block stays
    // unused.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < n) {
        Block b;
        // A row larger than 256 KB gets a block of its own size.
        b.capacity = std::max(n, kBlockSize);
        b.bytes = b.capacity == kBlockSize ? pool().take() : std::unique_ptr<char[]>(new char[b.capacity]);
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    // Example: the third block at offset 1000 gives (2 << 32) | 1000.
    place = (std::uint64_t(blocks_.size() - 1) << 32) | b.size;
    char* out = b.bytes.get() + b.size;
    b.size += n;
    used_ += n;
    return out;
}

std::uint64_t RowStore::write()
{
    std::size_t n = 0;
    // Sizes are summed first so the whole row is reserved in one block before any cell is written.
    for (const Cell& c : pending_)
        n += cellBytes(c);
    std::uint64_t place = 0;
    char* out = room(n, place);
    for (const Cell& c : pending_)
        out = putCell(out, c);
    return place;
}

std::uint64_t RowStore::write(sqlite3_stmt* s)
{
    // Reads columns 0 to columns_ - 1 of the statement's current row.
    pending_.resize(size_t(columns_));
    for (int i = 0; i < columns_; ++i)
        pending_[size_t(i)] = cellOf(s, i);
    return write();
}

long RowStore::append(sqlite3_stmt* s, quint64 serial, std::uint32_t generation)
{
    Row r;
    r.place = write(s);
    r.serial = serial;
    r.generation = generation;
    rows_.push_back(r);
    return long(rows_.size()) - 1;
}

long RowStore::append(const std::vector<rt::Variant>& values, quint64 serial, std::uint32_t generation)
{
    // Columns without a value, and values of any type not handled below, stay Null.
    pending_.assign(size_t(columns_), Cell());
    // Holds the UTF-8 bytes until write copies them, since the text cells only point at them.
    std::vector<QByteArray> texts{size_t(columns_)};
    for (int i = 0; i < columns_ && i < int(values.size()); ++i) {
        const rt::Variant& v = values[size_t(i)];
        Cell& c = pending_[size_t(i)];
        switch (v.type()) {
        case rt::VarType::Integer:
        case rt::VarType::Long:
            c.type = SQLITE_INTEGER;
            c.i = v.toLong();
            break;
        case rt::VarType::Boolean:
            c.type = SQLITE_INTEGER;
            // True is stored as -1, false as 0.
            c.i = v.toBool() ? -1 : 0;
            break;
        case rt::VarType::Double:
            c.type = SQLITE_FLOAT;
            c.d = v.toDouble();
            break;
        case rt::VarType::Date:
        case rt::VarType::String:
            texts[size_t(i)] = v.isDate() ? canonicalDate(v.toDateSerial()) : v.toString().toUtf8();
            c.type = SQLITE_TEXT;
            c.p = texts[size_t(i)].constData();
            c.n = int(texts[size_t(i)].size());
            break;
        default:
            break;
        }
    }
    Row r;
    r.place = write();
    r.serial = serial;
    r.generation = generation;
    rows_.push_back(r);
    return long(rows_.size()) - 1;
}

std::size_t RowStore::rowBytes(std::uint64_t place) const
{
    const char* p = at(place);
    std::size_t n = 0;
    for (int i = 0; i < columns_; ++i)
        n += cellSize(p + n);
    return n;
}

void RowStore::replace(long r, sqlite3_stmt* s, std::uint32_t generation)
{
    Row& row = rows_[size_t(r)];
    // The new bytes are appended elsewhere, so the old ones become garbage until compaction.
    garbage_ += rowBytes(row.place);
    row.place = write(s);
    row.generation = generation;
    row.deleted = false;
    if (cachedRow_ == r)
        forget();
    // Compacts once garbage exceeds both half the bytes used and 1 MB; with 3 MB used and 1.6 MB
    // garbage it compacts, with 1.4 MB it does not.
    if (garbage_ > used_ / 2 && garbage_ > 4 * kBlockSize)
        compact();
}

void RowStore::erase(long r)
{
    garbage_ += rowBytes(rows_[size_t(r)].place);
    // Every row after r moves down one index, so row numbers held elsewhere shift too.
    rows_.erase(rows_.begin() + r);
    forget();
}

void RowStore::compact()
{
    std::vector<Block> old;
    old.swap(blocks_);
    used_ = garbage_ = 0;
    // Live rows are copied in order into fresh blocks, updating each row's place; used_ then
    // counts only their bytes.
    for (Row& row : rows_) {
        const char* p = old[size_t(row.place >> 32)].bytes.get() + (row.place & 0xffffffffu);
        std::size_t n = 0;
        for (int i = 0; i < columns_; ++i)
            n += cellSize(p + n);
        std::memcpy(room(n, row.place), p, n);
    }
    // The old blocks are released only after copying, since p points into them.
    release(old);
    forget();
}

Cell RowStore::cell(long r, int column) const
{
    const char* row = at(rows_[size_t(r)].place);
    // The offsets of every cell in a row are worked out once; further columns of the same row
    // reuse them until another row is read.
    if (cachedRow_ != r) {
        cachedCells_.resize(size_t(columns_));
        std::uint32_t off = 0;
        for (int i = 0; i < columns_; ++i) {
            cachedCells_[size_t(i)] = off;
            off += std::uint32_t(cellSize(row + off));
        }
        cachedRow_ = r;
    }
    const char* p = row + cachedCells_[size_t(column)];
    Cell c;
    c.type = int(*p);
    switch (c.type) {
    case SQLITE_INTEGER:
        c.i = get<qint64>(p + 1);
        break;
    case SQLITE_FLOAT:
        c.d = get<double>(p + 1);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        c.n = int(get<std::uint32_t>(p + 1));
        // The text or blob points into the store's block, so it stays usable only until the store
        // is reset, compacted or destroyed.
        c.p = p + 5;
        break;
    default:
        break;
    }
    return c;
}

} // namespace dao::detail
