#pragma once
// The desktop of the word-processing engine as the tests see it: nothing is
// started. The starts asked for and the messages are recorded; the office
// suite is a stand-in installation in a folder of its own (its launcher,
// Writer's library and, unless the test takes it away, a window-system
// plugin); the desktop has no handler of the document type and no word
// processor runs, unless the test says otherwise. Every test of the
// application has it (resetApplication installs it before and after each
// test); a test that means the real desktop for a member asks for it with
// useRealDesktop.
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct DesktopDouble {
    struct Start {
        QString program;
        QStringList arguments;
    };
    std::vector<Start> starts;
    QStringList messages;
    bool writerInstalled = true;
    bool windowPlugin = true; // the stand-in suite can open a window
    QString handler; // the command line of the document type's handler
    bool startSucceeds = true;
    bool wordProcessorRunning = false;

    // The stand-in suite's launcher (it is never run), with or without its
    // window-system plugin as `windowPlugin` says.
    QString writer() const;
    // The files of the last start, without its options; none when nothing
    // was started.
    QStringList shown() const;
};

// Puts a fresh double in place of the engine's desktop and returns it.
DesktopDouble& installDesktopDouble();
// The double in place.
DesktopDouble& desktopDouble();

// The real desktop for the office suite and the handler of the type, what
// they choose still recorded, not started: how the installed packages show
// documents.
void useRealDesktop();

} // namespace testsupport
