#pragma once
// The hourglass while the database layer waits for a lock that another
// program holds: shown as soon as a statement meets the lock, the previous
// pointer back once it is done or has given up. Only the pointer changes;
// no event is handled meanwhile.

namespace bound {

// Makes the database layer's wait indicator the mouse pointer (once, at
// start-up).
void showLockWaitsWithHourglass();

} // namespace bound
