#include "platform/word/desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <set>

namespace word {

namespace {

const char* const kDocxType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

// The names under which the office suite's processes run.
const QStringList kOfficeProcesses
    = {QStringLiteral("soffice.bin"), QStringLiteral("soffice"), QStringLiteral("oosplash")};

// The folder of the office suite's programs that `program` starts (through
// the links of the PATH), "" when it starts none of them.
QString officeFolder(const QString& program)
{
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QString();
    const QDir dir = QFileInfo(QFileInfo(path).canonicalFilePath()).dir();
    return dir.exists(QStringLiteral("soffice.bin")) ? dir.path() : QString();
}

QString defaultWriter()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        const QString folder = officeFolder(program);
        // The suite's programs share one launcher: Writer is there when its
        // library stands beside it.
        if (!folder.isEmpty()
            && !QDir(folder)
                    .entryList({QStringLiteral("libswlo.*"), QStringLiteral("swriter*")}, QDir::Files)
                    .isEmpty())
            return program;
    }
    return QString();
}

QString defaultHandlerOf(const QString& mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return QString();
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    const QString desktopFile = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (desktopFile.isEmpty())
        return QString();
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFile);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    bool inEntry = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

Desktop defaultDesktop()
{
    Desktop d;
    d.startDetached
        = [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); };
    d.writer = defaultWriter;
    d.handlerOf = defaultHandlerOf;
    d.wordProcessorRunning = [] { return !wordProcessorProcesses().isEmpty(); };
    d.message = [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); };
    return d;
}

// The folders of the files, for telling the user where they are.
QString foldersOf(const QStringList& files)
{
    std::set<QString> folders;
    for (const QString& f : files)
        folders.insert(QDir::toNativeSeparators(QFileInfo(f).absolutePath()));
    return QStringList(folders.begin(), folders.end()).join(QStringLiteral(", "));
}

// Starts the program; when it cannot start, the user is told where the
// files are.
bool startShowing(Desktop& d, const QString& program, const QStringList& arguments, const QStringList& files)
{
    if (d.startDetached(program, arguments))
        return true;
    d.message(QStringLiteral(
                  "Le traitement de texte n'a pas pu être lancé (%1). Vous trouverez les documents dans le dossier %2.")
                  .arg(QDir::toNativeSeparators(program), foldersOf(files)));
    return false;
}

// The handler's command line with the files in place of its "%F" (or the
// like) and without its other field codes; the files at its end when it
// has no place for them. Empty when there is no command.
QStringList handlerCommand(const QString& command, const QStringList& files)
{
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return {};
    QStringList out{parts.takeFirst()};
    bool placed = false;
    for (const QString& a : parts) {
        if (a == QLatin1String("%F") || a == QLatin1String("%U") || a == QLatin1String("%f")
            || a == QLatin1String("%u")) {
            if (!placed)
                out << files;
            placed = true;
        } else if (!(a.size() == 2 && a.startsWith(QLatin1Char('%')))) {
            out << a;
        }
    }
    if (!placed)
        out << files;
    return out;
}

// This user's login name.
QString userName()
{
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
}

// Whether `host`, as a lock file names it, is this machine: its name, or its
// name completed with the domain.
bool isThisHost(const QString& host)
{
    const QString mine = QSysInfo::machineHostName();
    return !mine.isEmpty()
        && (host.compare(mine, Qt::CaseInsensitive) == 0
            || host.startsWith(mine + QLatin1Char('.'), Qt::CaseInsensitive));
}

// The fields of a lock file's entry ("name,login,host,time,profile;"),
// where "\" escapes the next character.
QStringList lockFields(const QString& text)
{
    QStringList fields{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size())
            fields.last() += text.at(++i);
        else if (c == QLatin1Char(','))
            fields << QString();
        else if (c == QLatin1Char(';'))
            break;
        else
            fields.last() += c;
    }
    return fields;
}

} // namespace

Desktop& desktop()
{
    static Desktop d = defaultDesktop();
    return d;
}

void setDesktop(const Desktop& d)
{
    Desktop& current = desktop();
    const Desktop fallback = defaultDesktop();
    current.startDetached = d.startDetached ? d.startDetached : fallback.startDetached;
    current.writer = d.writer ? d.writer : fallback.writer;
    current.handlerOf = d.handlerOf ? d.handlerOf : fallback.handlerOf;
    current.wordProcessorRunning = d.wordProcessorRunning ? d.wordProcessorRunning : fallback.wordProcessorRunning;
    current.message = d.message ? d.message : fallback.message;
}

bool opensWindows(const QString& program)
{
    const QString folder = officeFolder(program);
    if (folder.isEmpty())
        return true;
    // "svp" draws into memory only.
    for (const QString& plugin : QDir(folder).entryList({QStringLiteral("libvclplug_*")}, QDir::Files))
        if (!plugin.startsWith(QLatin1String("libvclplug_svp")))
            return true;
    return false;
}

bool showFiles(const QStringList& files)
{
    if (files.isEmpty())
        return false;
    Desktop& d = desktop();
    const QString writer = d.writer();
    if (!writer.isEmpty() && opensWindows(writer)) {
        // The filter is named so that a letter's own extension is not looked at.
        return startShowing(d, writer, QStringList{QStringLiteral("--infilter=MS Word 2007 XML")} + files, files);
    }
    QStringList handler = handlerCommand(d.handlerOf(QString::fromLatin1(kDocxType)), files);
    if (!handler.isEmpty() && opensWindows(handler.first())) {
        const QString program = handler.takeFirst();
        return startShowing(d, program, handler, files);
    }
    d.message(QStringLiteral("Aucun traitement de texte n'est installé pour afficher les documents. Vous les trouverez "
                             "dans le dossier %1.")
                  .arg(foldersOf(files)));
    return false;
}

QList<qint64> wordProcessorProcesses()
{
    QList<qint64> pids;
    const uint me = ::getuid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo(proc.filePath(entry)).ownerId() != me)
            continue;
        QFile comm(proc.filePath(entry) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && kOfficeProcesses.contains(QString::fromUtf8(comm.readAll()).trimmed()))
            pids << pid;
    }
    return pids;
}

bool heldOpen(const QString& file)
{
    const QFileInfo f(file);
    QFile lock(f.dir().filePath(QStringLiteral(".~lock.") + f.fileName() + QLatin1Char('#')));
    if (!lock.exists())
        return false;
    if (!lock.open(QIODevice::ReadOnly))
        return true;
    const QStringList fields = lockFields(QString::fromUtf8(lock.read(4096)));
    lock.close();
    const bool mine = fields.size() >= 3 && fields[1] == userName() && isThisHost(fields[2]);
    if (!mine || desktop().wordProcessorRunning())
        return true;
    lock.remove();
    return false;
}

} // namespace word
