#include "support/desktop_double.h"

#include "platform/word/desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

namespace {

DesktopDouble g_double;

// The stand-in installation of the office suite, made once per test program.
const QTemporaryDir& suiteFolder()
{
    // Made on first use and kept until the program ends; the three files are empty but executable
    // by their owner.
    static QTemporaryDir folder = [] {
        QTemporaryDir d;
        for (const char* name : {"soffice", "soffice.bin", "libswlo.so"}) {
            QFile f(d.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return d;
    }();
    return folder;
}

void install(bool realSuite)
{
    word::Desktop d;
    d.startDetached = [](const QString& program, const QStringList& arguments) {
        g_double.starts.push_back({program, arguments});
        return g_double.startSucceeds;
    };
    // With the real suite, writer and handlerOf stay as a default Desktop has them, while starts
    // and messages are still recorded.
    if (!realSuite) {
        d.writer = [] { return g_double.writerInstalled ? g_double.writer() : QString(); };
        d.handlerOf = [](const QString&) { return g_double.handler; };
    }
    d.wordProcessorRunning = [] { return g_double.wordProcessorRunning; };
    d.message = [](const QString& text) { g_double.messages << text; };
    word::setDesktop(d);
}

} // namespace

QString DesktopDouble::writer() const
{
    // The plugin file is made or removed on each call, so the windowPlugin value at that moment
    // decides.
    QFile f(suiteFolder().filePath(QStringLiteral("libvclplug_gtk3lo.so")));
    if (windowPlugin)
        f.open(QIODevice::WriteOnly);
    else
        f.remove();
    return suiteFolder().filePath(QStringLiteral("soffice"));
}

QStringList DesktopDouble::shown() const
{
    if (starts.empty())
        return {};
    QStringList files = starts.back().arguments;
    // Only leading options are dropped: ["--view", "a", "--x"] gives ["a", "--x"].
    while (!files.isEmpty() && files.front().startsWith(QLatin1String("--")))
        files.removeFirst();
    return files;
}

DesktopDouble& installDesktopDouble()
{
    g_double = DesktopDouble();
    install(false);
    return g_double;
}

DesktopDouble& desktopDouble()
{
    return g_double;
}

void useRealDesktop()
{
    install(true);
}

} // namespace testsupport
