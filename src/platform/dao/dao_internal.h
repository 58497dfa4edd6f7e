#pragma once
// Internals of the database layer shared by its source files.
#include "platform/dao/busy.h"
#include "platform/dao/dao.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/row_store.h"

#include <QHash>
#include <sqlite3.h>

#include <atomic>

#include <memory>
#include <optional>
#include <vector>

namespace dao::detail {

// Raises the error of a failed SQLite call with the engine's number and a
// French text. `file` names the database in the texts that need it.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const QString& file = QString());
// Raises 3265 for an item a collection does not hold (a name or an index).
[[noreturn]] void itemNotFound(const QString& item);
// The description of 3078 for a table the database does not hold.
QString tableNotFoundText(const QString& table);

// Steps a statement once: true on a row, false when done; on an error the
// statement is reset and the error raised.
inline bool stepStatement(sqlite3* db, sqlite3_stmt* s, const QString& file)
{
    const int rc = sqlite3_step(s);
    endWait();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(s);
    raiseSqlite(db, rc, file);
}

// A prepared statement, finalized on destruction.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql, const QString& file = QString());
    Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_), file_(o.file_) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept;
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    // Steps once: true on a row, false when done; raises on error.
    bool step() { return stepStatement(db_, s_, file_); }
    void finalize();

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
    QString file_;
};

// Binds a run-time value in its stored form (dates as text, yes/no as -1/0).
void bindValue(sqlite3_stmt* s, int index, const rt::Variant& v);

// A column of a stored table.
struct ColumnDef {
    QString name;
    QString decl;
    jet::DeclaredType type;
    bool notNull = false;
    QString defaultSql; // as stored by SQLite ("" when none)
    int pk = 0;         // position in the primary key from 1, 0 when not part of it
};

struct TableSchema {
    QString name; // as the table definition spells it
    std::vector<ColumnDef> columns;
    std::vector<int> primaryKey; // column indexes in key order
    int column(const QString& name) const;
};

class RecordsetBase;

// Counts the writes this process made through any of its connections: a
// recordset that sees it change looks at once at its own connection's data
// version (the write may have been committed by another connection of the
// program, which changes it).
inline std::atomic<quint64>& processWrites()
{
    static std::atomic<quint64> writes{0};
    return writes;
}

// One open database: its connection, the program's transaction depth and
// the open recordsets.
class DbCore : public std::enable_shared_from_this<DbCore> {
public:
    static std::shared_ptr<DbCore> open(const QString& name, bool exclusive, bool readOnly, bool create);
    ~DbCore();

    QString name;     // as given
    QString path;     // the file opened
    bool readOnly = false;
    bool exclusive = false;
    sqlite3* db = nullptr;
    int transDepth = 0;
    bool closed = false;
    // Counts the writes made through this connection: its own commits leave
    // the data version alone, so its recordsets look at this as well.
    quint64 localWrites = 0;

    void checkOpen() const;
    // 3027, naming the file, when the database was opened read-only.
    void checkWritable() const;
    // Runs a statement to its end; returns the rows changed.
    long exec(const QString& sql);
    // Runs `body` as one write. Inside the program's transaction: as it is,
    // or in the savepoint `savepointName` when `guard` is set. Otherwise in
    // a transaction of its own that takes the write lock first (BEGIN
    // IMMEDIATE) and commits. An error takes the changes back and passes on.
    template <class F>
    void write(const char* savepointName, bool guard, F&& body);
    // COMMIT; when it fails the transaction is rolled back and the error
    // raised.
    void commit();
    // SQLite's data version of the file: it changes when another connection
    // commits. One short read.
    qint64 dataVersion();

    // The stored name of a table (any letter case), or nullopt.
    std::optional<QString> tableName(const QString& name);
    TableSchema schema(const QString& table); // 3078 when the table does not exist
    int schemaVersion();

    void track(const std::shared_ptr<RecordsetBase>& rs);
    void closeAll();

private:
    QHash<QString, TableSchema> schemas_;
    int schemaVersion_ = -1;
    std::vector<std::weak_ptr<RecordsetBase>> recordsets_;
    Stmt dataVersion_;
};

template <class F>
void DbCore::write(const char* savepointName, bool guard, F&& body)
{
    checkOpen();
    struct Count {
        quint64& n;
        ~Count()
        {
            ++n;
            ++processWrites();
        }
    } count{localWrites};
    if (transDepth > 0) {
        if (!guard)
            return body();
        const QString savepoint = QString::fromLatin1(savepointName);
        exec(QStringLiteral("SAVEPOINT ") + savepoint);
        try {
            body();
            exec(QStringLiteral("RELEASE ") + savepoint);
        } catch (...) {
            sqlite3_exec(db, ("ROLLBACK TO " + QByteArray(savepointName)).constData(), nullptr, nullptr, nullptr);
            sqlite3_exec(db, ("RELEASE " + QByteArray(savepointName)).constData(), nullptr, nullptr, nullptr);
            throw;
        }
        return;
    }
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        body();
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    commit();
}

// Converts a file an older version wrote, on its connection just opened
// read-write, before any other of the program's: its write-ahead log back
// to the rollback journal (`wal`: the header says it keeps one), then its
// text columns from the collation JETTEXT to NOCASE, every index rebuilt.
// Each step needs exclusive use of the file; a file in use by another
// connection is left as it is and converted at a later opening.
void upgradeOldFile(sqlite3* db, bool wal);

// A name without the brackets around it ("[T]" -> "T").
QString unbracketed(const QString& name);
// A stored default ('text' in single quotes) as the dialect writes it
// ("text" in double quotes); other defaults as they are stored.
QString jetDefault(const QString& sqlDefault);

// Converts a run-time value for a column of the given DAO type and size:
// 13 for a value of the wrong kind, 3163 for a text too long, 6 overflow.
rt::Variant convertForColumn(const rt::Variant& v, int daoType, int size, const QString& fieldName);

// A stored value as a run-time value typed by its column's DAO type (0: by
// the stored value).
rt::Variant readValue(const Cell& c, int daoType);
// Column i of the current row of a statement, the same way.
inline rt::Variant readValue(sqlite3_stmt* s, int i, int daoType) { return readValue(cellOf(s, i), daoType); }

} // namespace dao::detail
