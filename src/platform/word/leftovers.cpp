#include "platform/word/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>

namespace word {

namespace {

// The host name, with the characters a file name cannot hold replaced.
QString hostName()
{
    QString host = QSysInfo::machineHostName();
    for (QChar& c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

} // namespace

QString ownerTag()
{
    return hostName() + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
}

qsizetype ownerTagRoom()
{
    return QFile::encodeName(hostName()).size() + 1 + 10;
}

qint64 ownerOf(const QString& name, const QString& prefix)
{
    const QString start = prefix + hostName() + QLatin1Char('.');
    if (!name.startsWith(start))
        return 0;
    const qsizetype end = name.indexOf(QLatin1Char('.'), start.size());
    if (end <= start.size())
        return 0;
    bool ok = false;
    const qint64 pid = QStringView(name).mid(start.size(), end - start.size()).toLongLong(&ok);
    return ok && pid > 0 && pid <= INT_MAX ? pid : 0;
}

bool processEnded(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeEnded(const QString& folder, const QString& prefix)
{
    // The names as the system lists them, nothing else read: a shared
    // folder may hold thousands of letters, and only the entries named after
    // `prefix` are looked at (no name filter either: the prefix may hold
    // characters that a filter reads as wildcards).
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return;
    const QByteArray start = QFile::encodeName(prefix);
    QStringList ended;
    while (const dirent* e = ::readdir(listing)) {
        if (std::strncmp(e->d_name, start.constData(), size_t(start.size())) != 0)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        if (processEnded(ownerOf(name, prefix)))
            ended << name;
    }
    ::closedir(listing);
    const QDir dir(folder);
    for (const QString& name : ended) {
        const QFileInfo entry(dir.filePath(name));
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace word
