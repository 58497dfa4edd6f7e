#include "platform/dao/busy.h"

#include "platform/dao/dao.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <sqlite3.h>

#include <atomic>

namespace dao {

namespace {

int defaultLockWait()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("TOLVARK_ATTENTE_VERROU").trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && seconds >= 0 ? int(seconds * 1000) : 5000;
}

std::atomic<int> g_lockWait{defaultLockWait()};
WaitIndicator g_indicator;

// The wait under way in this thread: the busy handler runs inside the
// SQLite call that meets the lock, in the thread that made it.
thread_local bool t_waiting = false;
thread_local QElapsedTimer t_since;

int busyHandler(void*, int count)
{
    if (count == 0) {
        t_since.start();
        if (!t_waiting) {
            t_waiting = true;
            if (g_indicator)
                g_indicator(true);
        }
    }
    if (t_since.elapsed() >= g_lockWait.load())
        return 0;
    // Short sleeps: locks are held for a few milliseconds, and a writer
    // that looks again seldom would let the others pass before it.
    sqlite3_sleep(count < 100 ? 1 : 2);
    return 1;
}

} // namespace

int LockWait() { return g_lockWait.load(); }
void setLockWait(int ms) { g_lockWait.store(ms < 0 ? 0 : ms); }
void setWaitIndicator(WaitIndicator indicator) { g_indicator = std::move(indicator); }

namespace detail {

void installBusyHandler(sqlite3* db) { sqlite3_busy_handler(db, busyHandler, nullptr); }

void endWait()
{
    if (!t_waiting)
        return;
    t_waiting = false;
    if (g_indicator)
        g_indicator(false);
}

} // namespace detail

} // namespace dao
