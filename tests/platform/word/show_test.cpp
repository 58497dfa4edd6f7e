// The showing of finished documents: the office suite's Writer when it can
// open a window, else the desktop's handler of the type, else the folder
// named; the copies of unsaved documents; the word processor's processes.
#include "platform/word/word_test_util.h"
#include "support/desktop_double.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

using namespace wordtest;

namespace {

// desk is the desktop double that records program starts and messages instead of running them. Its
// fields set what the test desktop has installed.
struct Showing : Engine {
    testsupport::DesktopDouble& desk = testsupport::installDesktopDouble();

    // The double is installed once more after each test, which has changed its settings.
    void TearDown() override { testsupport::installDesktopDouble(); }

    // Two applications, each with a saved letter; the second shown.
    QStringList twoLetters()
    {
        // One template serves both applications, each of which saves its own letter from it.
        writeTemplate(path(QStringLiteral("RELVEH.dotx")), letterShapes());
        QStringList files;
        for (const char* name : {"C1.RVE", "C2.RVE"}) {
            auto a = std::make_unique<word::Application>();
            // Only visible applications offer files to show, so each is made visible before
            // saving.
            a->setVisible(true);
            a->Documents().Add(path(QStringLiteral("RELVEH.dotx"))).SaveAs(path(QString::fromLatin1(name)));
            files << a->filesToShow();
            // The applications are kept in the fixture so that they outlive this call while the
            // test shows their files.
            apps.push_back(std::move(a));
        }
        return files;
    }
    std::vector<std::unique_ptr<word::Application>> apps;
};

TEST_F(Showing, AllLettersGoToTheWriterInOneStart)
{
    const QStringList files = twoLetters();
    EXPECT_EQ(files, (QStringList{path(QStringLiteral("C1.RVE")), path(QStringLiteral("C2.RVE"))}));
    // true means a program was started. Both files go in a single start, not one start per file.
    EXPECT_TRUE(word::showFiles(files));
    ASSERT_EQ(desk.starts.size(), 1u);
    EXPECT_EQ(desk.starts[0].program, desk.writer());
    // The Writer gets the import filter first, then every file in order.
    EXPECT_EQ(desk.starts[0].arguments, QStringList{QStringLiteral("--infilter=MS Word 2007 XML")} + files);
    EXPECT_TRUE(desk.messages.isEmpty());
}

TEST_F(Showing, AProgramThatDoesNotStartIsToldWithTheFolder)
{
    const QStringList files = twoLetters();
    // The start is still tried once; when it fails, showFiles returns false and the user is told
    // the folder, in native separators.
    desk.startSucceeds = false;
    EXPECT_FALSE(word::showFiles(files));
    EXPECT_EQ(desk.starts.size(), 1u);
    ASSERT_EQ(desk.messages.size(), 1);
    EXPECT_TRUE(desk.messages[0].startsWith(QStringLiteral("Le traitement de texte n'a pas pu être lancé (")));
    EXPECT_TRUE(desk.messages[0].contains(QDir::toNativeSeparators(tmp.path()))) << desk.messages[0].toStdString();
}

TEST_F(Showing, TheWriterWhenItOpensAWindowElseTheHandlerOfTheTypeElseTheFolder)
{
    const QStringList files = twoLetters();
    struct Case {
        const char* what;
        bool writer; // the office suite's Writer is installed
        bool window; // with a window-system plugin
        const char* handler; // the command line of the type's handler ("writer" for the suite's launcher)
        const char* program; // what starts ("" for the message naming the folder)
        QStringList arguments; // "FILES" for the files
    };
    // F stands in a case's arguments for the whole list of files, expanded in place in the loop
    // below.
    const QString F = QStringLiteral("FILES");
    const std::vector<Case> cases = {
        {"a Writer that opens a window",
         true,
         true,
         "traitement %U",
         "writer",
         {QStringLiteral("--infilter=MS Word 2007 XML"), F}},
        {"a Writer without window",
         true,
         false,
         "traitement --nouvelle-fenetre %U",
         "traitement",
         {QStringLiteral("--nouvelle-fenetre"), F}},
        {"no Writer", false, false, "traitement %f --seul %i", "traitement", {F, QStringLiteral("--seul")}},
        {"a handler without field code", false, false, "traitement", "traitement", {F}},
        {"the windowless suite as the handler", true, false, "writer --writer %F", "", {}},
        {"neither", false, false, "", "", {}},
    };
    // Each case sets the double, clears what the previous case recorded, then shows the same two
    // files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desk.writerInstalled = c.writer;
        desk.windowPlugin = c.window;
        // "writer" in a handler is replaced by the double's Writer path, so the engine sees the
        // suite's launcher there. For "the windowless suite as the handler" no start is expected,
        // only the message.
        desk.handler = QString::fromLatin1(c.handler).replace(QStringLiteral("writer"), desk.writer());
        desk.starts.clear();
        desk.messages.clear();
        const QString program = QString::fromLatin1(c.program).replace(QStringLiteral("writer"), desk.writer());
        // A start is expected exactly when the case names a program; otherwise showFiles returns
        // false.
        EXPECT_EQ(word::showFiles(files), !program.isEmpty());
        if (program.isEmpty()) {
            EXPECT_TRUE(desk.starts.empty());
            ASSERT_EQ(desk.messages.size(), 1);
            EXPECT_TRUE(desk.messages[0].startsWith(QStringLiteral("Aucun traitement de texte n'est installé")));
            EXPECT_TRUE(desk.messages[0].contains(QDir::toNativeSeparators(tmp.path())))
                << desk.messages[0].toStdString();
            continue;
        }
        ASSERT_EQ(desk.starts.size(), 1u);
        EXPECT_EQ(desk.starts[0].program, program);
        QStringList arguments;
        for (const QString& a : c.arguments)
            arguments << (a == F ? files : QStringList{a});
        EXPECT_EQ(desk.starts[0].arguments, arguments);
        EXPECT_TRUE(desk.messages.isEmpty());
    }
}

TEST_F(Showing, TheWordProcessorsOfThisUserAreFoundByTheirProcesses)
{
    // Two programs that wait: one under the name of the office suite's
    // process, one under another name.
    std::vector<std::unique_ptr<QProcess>> running;
    // Copies of /bin/sleep are started under two names, so only the executable's name tells them
    // apart. Only the process named soffice.bin must be found.
    for (const char* name : {"soffice.bin", "autre.bin"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path(QString::fromLatin1(name))));
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(path(QString::fromLatin1(name)), {QStringLiteral("60")});
        ASSERT_TRUE(running.back()->waitForStarted());
    }
    const QList<qint64> found = word::wordProcessorProcesses();
    EXPECT_TRUE(found.contains(running[0]->processId()));
    EXPECT_FALSE(found.contains(running[1]->processId()));
    // Both processes are killed and waited for, so none outlives the test.
    for (auto& p : running) {
        p->kill();
        p->waitForFinished();
    }
}

TEST_F(Showing, OnlyVisibleApplicationsShowAndUnsavedDocumentsFromACopy)
{
    // An application that is not visible offers nothing to show, even with a document open.
    word::Application hidden;
    hidden.Documents().Add();
    EXPECT_TRUE(hidden.filesToShow().isEmpty());

    app->setVisible(true);
    addFrom(letterShapes());
    select(QStringLiteral("CODCLI"));
    sel().TypeText(QStringLiteral("C0042"));
    // The letter is changed and unsaved, so what is shown is a copy outside the test folder.
    const QStringList files = app->filesToShow();
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files[0].startsWith(tmp.path()));
    // The copy's folder tells this host and process.
    EXPECT_TRUE(QFileInfo(QFileInfo(files[0]).path())
                    .fileName()
                    .startsWith(QStringLiteral("tolvark-documents-%1.%2.")
                                    .arg(QSysInfo::machineHostName())
                                    .arg(QCoreApplication::applicationPid())))
        << files[0].toStdString();
    // The copy is a complete, sound document, yet writing it does not mark the original as saved.
    EXPECT_TRUE(QFileInfo::exists(files[0]));
    EXPECT_SOUND(files[0]);
    EXPECT_FALSE(app->ActiveDocument().Saved()); // the copy is no save
    // The test removes the copy's folder itself, since it lies outside tmp.
    QDir(QFileInfo(files[0]).path()).removeRecursively();
}

} // namespace
