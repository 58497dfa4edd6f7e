/*
 * Runs a program in its own process group and waits a limited time for it. On timeout, the whole
 * group is killed, and the result records what happened.
 */
#include "support/processes.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace testsupport {

Ran runWithin(const QString& program, const QStringList& arguments, int seconds)
{
    Ran r;
    QProcess p;
    // setpgid runs in the child before exec, making it lead its own group, so the group id equals
    // its pid.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(program, arguments);
    if (!p.waitForStarted(30000)) {
        r.failure = QStringLiteral("%1 does not start: %2").arg(program, p.errorString());
        return r;
    }
    r.started = true;
    if (!p.waitForFinished(seconds * 1000)) {
        const qint64 group = p.processId();
        ::kill(-pid_t(group), SIGKILL);
        // Waits for the killed process to be reaped.
        p.waitForFinished(-1);
        r.failure = QStringLiteral("%1 did not end within %2 s: killed with its processes (group %3)")
                        .arg(program)
                        .arg(seconds)
                        .arg(group);
        return r;
    }
    r.inTime = true;
    // A crashed process gives -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace testsupport
