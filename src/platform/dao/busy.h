#pragma once
// Waiting for a lock held by another connection: every connection of the
// layer retries for the time LockWait() gives, telling the wait indicator
// at once, then gives up (the statement then raises 3218).
struct sqlite3;

namespace dao::detail {

// Installs the layer's busy handler on a connection.
void installBusyHandler(sqlite3* db);
// After a call that may have waited: the indicator is told the wait is over.
void endWait();

// A statement that may meet a lock: the indicator is told when it is done.
struct WaitScope {
    WaitScope() = default;
    ~WaitScope() { endWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

} // namespace dao::detail
