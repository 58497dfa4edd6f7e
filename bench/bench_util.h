#pragma once
// Helpers of the benchmarks: timing, and a statement run straight through
// the SQLite C API as the measure the database layer is compared with.
#include "platform/dao/jet_functions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The best of `runs` measures, each in milliseconds as `measure` gives it.
inline double bestOf(int runs, const std::function<double()>& measure)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, measure());
    return best;
}

// The best of `runs` timed runs of `f`, in milliseconds.
inline double bestTimeOf(int runs, const std::function<void()>& f)
{
    return bestOf(runs, [&] {
        QElapsedTimer t;
        t.start();
        f();
        return ms(t);
    });
}

struct RawWalk {
    long rows = 0;
    double firstRowMs = 0; // from the prepare to the first row
    double ms = 0;         // from the prepare to the finalize
};

// Runs an SQLite statement on a file of the database layer (its collation
// and functions registered), reading every column of every row as the layer
// does (text, numbers). Exits on a statement SQLite refuses.
inline RawWalk rawWalk(const QString& file, const QString& sqliteSql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    dao::registerJetFunctions(db);
    const QByteArray sql = sqliteSql.toUtf8();
    RawWalk walk;
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int n = sqlite3_column_count(s);
    volatile size_t sink = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (walk.rows == 0)
            walk.firstRowMs = ms(t);
        ++walk.rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: sink = sink + size_t(sqlite3_column_int64(s, i)); break;
            case SQLITE_FLOAT: sink = sink + size_t(sqlite3_column_double(s, i)); break;
            case SQLITE_TEXT: sink = sink + size_t(sqlite3_column_bytes(s, i)) + (sqlite3_column_text(s, i) ? 1 : 0); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(s);
    walk.ms = ms(t);
    sqlite3_close(db);
    return walk;
}

// The plan SQLite gives for a statement on a file of the database layer,
// one line per step.
inline QStringList queryPlan(const QString& file, const QString& sqliteSql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    dao::registerJetFunctions(db);
    const QByteArray q = (QStringLiteral("EXPLAIN QUERY PLAN ") + sqliteSql).toUtf8();
    QStringList out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, q.constData(), -1, &s, nullptr) != SQLITE_OK)
        out << QStringLiteral("(refusé : %1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    else
        while (sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

} // namespace bench
