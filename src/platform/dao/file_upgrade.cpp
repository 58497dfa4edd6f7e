// The one change an opening makes to a file: converting a file that an
// older version wrote (write-ahead log, text columns declared with the
// program's own collation) to the shared format.
#include "platform/dao/dao_internal.h"

namespace dao::detail {

namespace {

// Runs a statement; false when SQLite refused it.
bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row of a statement, as text ("" on error).
QByteArray firstValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    QByteArray out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
}

// Back to the rollback journal: SQLite checkpoints the log and removes it,
// which it refuses while another connection has the file open.
bool leaveWal(sqlite3* db)
{
    return firstValue(db, "PRAGMA journal_mode=DELETE").compare("delete", Qt::CaseInsensitive) == 0;
}

// Text columns declared with JETTEXT are declared NOCASE instead, and every
// index is built again in that order, in one exclusive transaction: a file
// half converted is never seen. Texts that NOCASE finds equal were equal
// under JETTEXT already, so no unique key breaks.
void declareNocase(sqlite3* db)
{
    if (firstValue(db, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE JETTEXT%'").toInt() == 0)
        return;
    if (!run(db, "BEGIN EXCLUSIVE"))
        return;
    const int version = firstValue(db, "PRAGMA schema_version").toInt();
    const QByteArray bump = "PRAGMA schema_version = " + QByteArray::number(version + 1);
    bool ok = run(db, "PRAGMA writable_schema = ON")
        && run(db, "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE JETTEXT', 'COLLATE NOCASE') "
                   "WHERE sql LIKE '%COLLATE JETTEXT%'")
        && run(db, bump.constData());
    ok = run(db, "PRAGMA writable_schema = OFF") && ok;
    ok = ok && run(db, "REINDEX") && firstValue(db, "PRAGMA integrity_check") == "ok";
    if (!ok || !run(db, "COMMIT"))
        run(db, "ROLLBACK");
}

} // namespace

void upgradeOldFile(sqlite3* db, bool wal)
{
    // No waiting for a file in use: it is converted at a later opening.
    sqlite3_busy_handler(db, nullptr, nullptr);
    if (!wal || leaveWal(db))
        declareNocase(db);
    installBusyHandler(db);
}

} // namespace dao::detail
