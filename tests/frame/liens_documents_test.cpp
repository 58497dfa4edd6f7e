// Document links: the tool and its database looked up, the message when one
// is missing, the one argument given to the tool, and a real process that
// receives it whole.
#include "frame/DECLARE.h"
#include "frame/Liens_Documents.h"
#include "pickers_fixture.h"

#include "platform/forms/forms.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using pickerstest::PickersTest;
namespace ft = forms::testing;

namespace {

// The same message is expected whether the tool, the database or both are missing.
const QString Missing = QStringLiteral("Cette fonction nécessite le module de gestion des liens documentaire (contacter QUIRBATEL)");

class DocumentLinks : public PickersTest {
protected:
    void SetUp() override
    {
        PickersTest::SetUp();
        // The stock folder must exist so that the database file can be written into it.
        QDir(root()).mkpath(QStringLiteral("STOCK"));
        // The program's folder is the suite's module folder: the tool is
        // looked for in its parent, the suite's folder. (The session puts
        // the program's own folder back.)
        forms::setAppPath(root() + QStringLiteral("TOLVARK"));
        // The stock path keeps its trailing slash and is passed to the tool as it stands.
        Chemin_Stock = root() + QStringLiteral("STOCK/");
    }

    // Only the file's existence matters; the default content just keeps it non-empty.
    static void write(const QString& file, const QByteArray& bytes = "x")
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(bytes);
    }
    QString tool() const { return root() + QStringLiteral("Lumverax.exe"); }
    QString database() const { return root() + QStringLiteral("STOCK/LUMVERA.MDB"); }
    // The test services record each start request instead of running it.
    const std::vector<ft::ProcessRecord>& started() { return session().services().processes; }
};

TEST_F(DocumentLinks, MessageAndNothingStartedWhenAFileIsMissing)
{
    struct Case {
        const char* what;
        bool tool, database;
    };
    const Case cases[] = {{"no tool", false, true}, {"no database", true, false}, {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed first, so each case sees only the files it writes itself.
        QFile::remove(tool());
        QFile::remove(database());
        if (c.tool)
            write(tool());
        if (c.database)
            write(database());
        ft::answerNext(forms::vbOK);
        Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("AB-123-CD"));
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back().prompt, Missing);
        EXPECT_EQ(boxes().back().title, QStringLiteral("TOLVARK"));
        // The message offers only an OK button.
        EXPECT_EQ(boxes().back().buttons, forms::vbOKOnly);
        EXPECT_TRUE(started().empty());
    }
    // A folder of the tool's name is no tool.
    QFile::remove(tool());
    // A folder carrying the tool's name must not count as the tool.
    QDir(root()).mkpath(QStringLiteral("Lumverax.exe"));
    ft::answerNext(forms::vbOK);
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("AB-123-CD"));
    EXPECT_EQ(boxes().back().prompt, Missing);
    EXPECT_TRUE(started().empty());
}

TEST_F(DocumentLinks, HiddenDatabaseDoesNotCount)
{
    // A stock folder written with a trailing "." names the hidden file
    // ".LUMVERA.MDB": a hidden file is no installed database.
    write(tool());
    Chemin_Stock = root() + QStringLiteral("STOCK/.");
    write(root() + QStringLiteral("STOCK/.LUMVERA.MDB"));
    ft::answerNext(forms::vbOK);
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("AB-123-CD"));
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().prompt, Missing);
    EXPECT_TRUE(started().empty());
}

TEST_F(DocumentLinks, ToolStartedWithOneArgumentAsItIs)
{
    write(tool());
    write(database());
    const QString stock = Chemin_Stock;
    struct Case {
        QString key;
        QString argument;
    };
    // The argument is the stock path, the name and the key joined by commas, with no quoting. A
    // key holding quotes, spaces and a comma still arrives as a single list entry, and an empty
    // key leaves a trailing comma.
    const Case cases[] = {
        {QStringLiteral("AB-123-CD"), stock + QStringLiteral(",ZORB-VEHICULES,AB-123-CD")},
        {QStringLiteral("AB 12 \"CD\", 7"), stock + QStringLiteral(",ZORB-VEHICULES,AB 12 \"CD\", 7")},
        {QString(), stock + QStringLiteral(",ZORB-VEHICULES,")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Clearing the record lets each case count exactly one start.
        session().services().processes.clear();
        Liens_Documents(QStringLiteral("ZORB-VEHICULES"), c.key);
        ASSERT_EQ(started().size(), 1u);
        EXPECT_EQ(started()[0].program, tool());
        EXPECT_EQ(started()[0].arguments, QStringList {c.argument});
    }
    // Two requests start two instances.
    session().services().processes.clear();
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("X"));
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("X"));
    // Nothing checks for a running instance: every call starts the tool again.
    EXPECT_EQ(started().size(), 2u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentLinks, NoStockFolderLooksInTheCurrentDirectory)
{
    write(tool());
    // With no stock folder the database name is resolved against the current directory. The first
    // call fails because the module folder has no LUMVERA.MDB yet.
    Chemin_Stock.clear();
    ft::answerNext(forms::vbOK);
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("K1"));
    EXPECT_EQ(boxes().back().prompt, Missing);

    // The module folder is the current directory.
    write(root() + QStringLiteral("TOLVARK/LUMVERA.MDB"));
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("K1"));
    ASSERT_EQ(started().size(), 1u);
    // The empty stock path leaves the argument starting with a comma.
    EXPECT_EQ(started()[0].arguments, QStringList {QStringLiteral(",ZORB-VEHICULES,K1")});
}

TEST_F(DocumentLinks, FilesNamedInAnotherLetterCaseAreFound)
{
    write(root() + QStringLiteral("LUMVERAX.EXE"));
    write(root() + QStringLiteral("STOCK/lumvera.mdb"));
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("K1"));
    ASSERT_EQ(started().size(), 1u);
    // The program is started under the name it has on disk, not the name that was looked for.
    EXPECT_EQ(started()[0].program, root() + QStringLiteral("LUMVERAX.EXE"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentLinks, ToolThatCannotBeStartedIsReported)
{
    write(tool());
    write(database());
    // Making the test services report a failed start yields one exclamation box that names the
    // tool's path.
    session().services().processStartSucceeds = false;
    ft::answerNext(forms::vbOK);
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("K1"));
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Le module de gestion des liens documentaires n'a pas pu être lancé :\n") + tool(), forms::vbExclamation));
}

// The services of the session, but processes really start.
class RealProcesses : public forms::Services {
public:
    // Every service goes to the session's test services, so boxes and start records stay visible
    // to the test. startProcess also launches a real process.
    explicit RealProcesses(ft::TestServices& s) : s_(s) {}
    int msgBox(const QString& p, int b, const QString& t) override { return s_.msgBox(p, b, t); }
    void beep() override { s_.beep(); }
    void setMousePointer(int p) override { s_.setMousePointer(p); }
    void sendKeys(const QString& k) override { s_.sendKeys(k); }
    void end() override { s_.end(); }
    bool startProcess(const QString& program, const QStringList& arguments) override
    {
        s_.startProcess(program, arguments);
        // The value returned is the real start's result, so a failed launch reaches
        // Liens_Documents.
        return forms::qtServices().startProcess(program, arguments);
    }

private:
    ft::TestServices& s_;
};

TEST_F(DocumentLinks, RealToolReceivesTheWholeRegistrationAsOneArgument)
{
    // A stand-in for the tool: writes how many arguments it got and the
    // first one, then renames the file so that it appears whole.
    write(tool(), "#!/bin/sh\n"
                  "d=$(dirname \"$0\")\n"
                  "printf '%s\\n%s' \"$#\" \"$1\" > \"$d/recu.tmp\"\n"
                  "mv \"$d/recu.tmp\" \"$d/recu.txt\"\n");
    // Owner execute permission lets the script run through its shebang line.
    QFile::setPermissions(tool(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    write(database());

    RealProcesses real(session().services());
    forms::setServices(&real);
    // The key is full of characters a shell would treat specially. It must come back unchanged and
    // as a single argument.
    const QString key = QStringLiteral("AB 12 \"CD\", 'L'ÉCLAIR' $HOME `id` ; *");
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), key);
    // The session's services are put back right after the call, before any assertion can return
    // early.
    forms::setServices(&session().services());
    EXPECT_TRUE(boxes().empty());

    const QString out = root() + QStringLiteral("recu.txt");
    // The tool runs on its own, so the test polls every 20 ms for up to 60 seconds. The script's
    // final rename means the file appears only once it is complete.
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(out) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the tool did not run";
    const QString received = QString::fromUtf8(f.readAll());
    // The first line is the argument count, which must be 1; the rest is the argument itself.
    EXPECT_EQ(received, QStringLiteral("1\n") + Chemin_Stock + QStringLiteral(",ZORB-VEHICULES,") + key);
}

TEST_F(DocumentLinks, RealToolThatIsNotAProgramIsReported)
{
    write(tool(), "not a program");
    // Without execute permission the file cannot start, so the real launch fails.
    QFile::setPermissions(tool(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    write(database());
    RealProcesses real(session().services());
    forms::setServices(&real);
    ft::answerNext(forms::vbOK);
    Liens_Documents(QStringLiteral("ZORB-VEHICULES"), QStringLiteral("K1"));
    forms::setServices(&session().services());
    ASSERT_EQ(boxes().size(), 1u);
    // Only the start of the prompt is compared.
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("Le module de gestion des liens documentaires n'a pas pu être lancé")));
}

} // namespace
