#pragma once
// A database as an older version of the program wrote it: text columns
// declared with the program's own collation JETTEXT, indexes in that order,
// and the write-ahead log (WAL) switched on.
#include "platform/dao/jet_functions.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace daotest {

// Keys whose order under JETTEXT (accents beside their base letter) is not
// their order under NOCASE (accented letters after every ASCII letter).
inline const char* const OldKeys[] = {"zoé", "Émile", "emile-2", "abc", "ABD", "éa", "Zz", "b"};

inline void makeOldFile(const QString& file, bool wal = true)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    dao::registerJetFunctions(db);
    if (wal)
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) COLLATE JETTEXT NOT NULL, TVEH_MARQUE TEXT(30) COLLATE JETTEXT, "
                 "TVEH_NOTE LONGTEXT COLLATE JETTEXT, CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"TVEH_IMMAT\"));"
                 "CREATE INDEX IMARQUE ON TVEH (TVEH_MARQUE);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO TVEH VALUES (?1, ?1, 'note')", -1, &s, nullptr);
    for (const char* key : OldKeys) {
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// The header says the file keeps a write-ahead log.
inline bool walFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    return head.size() == 20 && head[18] == 2 && head[19] == 2;
}

} // namespace daotest
