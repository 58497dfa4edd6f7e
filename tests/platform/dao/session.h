#pragma once
// The test's side of the session helper: another program on the same files,
// driven command by command. Events are ordered by its answers, never by
// the clock (the long waits below only guard against a helper that hangs).
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace daotest {

class Session {
public:
    // `unprivileged`: the helper runs as a user who owns nothing (nobody),
    // when the test runs as root.
    explicit Session(const QString& file, bool unprivileged = false)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (unprivileged && ::geteuid() == 0)
            process_.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                       QStringLiteral("--clear-groups"), QStringLiteral(DAO_SESSION_HELPER)});
        else
            process_.start(QStringLiteral(DAO_SESSION_HELPER), QStringList());
        process_.waitForStarted();
        opened = send(QStringLiteral("open\t") + file);
    }
    ~Session()
    {
        post(QStringLiteral("quit"));
        if (!process_.waitForFinished(30000))
            process_.kill();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sends a command and returns its answer ("ok ...", "err N text").
    QString send(const QString& command)
    {
        post(command);
        return answer();
    }
    void post(const QString& command)
    {
        process_.write((command + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(30000);
    }
    // The next line the helper writes.
    QString line()
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(60000))
                return QStringLiteral("(pas de réponse)");
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // The answer to the command posted last; the wait indicator's lines met
    // on the way are added to `waits`.
    QString answer()
    {
        for (;;) {
            const QString l = line();
            if (l == QLatin1String("sablier") || l == QLatin1String("pointeur"))
                waits << l;
            else
                return l;
        }
    }
    QProcess& process() { return process_; }

    QString opened; // the answer to the opening
    QStringList waits;

private:
    QProcess process_;
};

} // namespace daotest
