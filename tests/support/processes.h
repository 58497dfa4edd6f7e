#pragma once
// The programs the tests run and wait for (readers of the files written,
// the office suite, xdotool): each runs in a process group of its own and,
// when it has not ended within its time, is killed with the processes it
// started, so that no test waits for ever nor leaves a process behind.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct Ran {
    bool started = false; // the program could be started
    bool inTime = false;  // it ended within its time (otherwise it was killed)
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // What went wrong, for a test's message ("" when it ended within its
    // time): the start, or the kill.
    QString failure;
};

Ran runWithin(const QString& program, const QStringList& arguments, int seconds);

} // namespace testsupport
