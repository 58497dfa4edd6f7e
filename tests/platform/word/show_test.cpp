#include "platform/word/word_test_util.h"

#include <QDir>
#include <QFileInfo>

using namespace wordtest;

namespace {

struct Showing : Engine {
    struct Start {
        QString program;
        QStringList arguments;
    };
    std::vector<Start> starts;
    QStringList messages;
    QString writer = QStringLiteral("/usr/bin/soffice");
    QString handler;
    bool startSucceeds = true;

    void SetUp() override
    {
        word::Desktop d;
        d.startDetached = [this](const QString& p, const QStringList& a) {
            starts.push_back({p, a});
            return startSucceeds;
        };
        d.writer = [this] { return writer; };
        d.handlerOf = [this](const QString& type) {
            EXPECT_EQ(type, QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"));
            return handler;
        };
        d.message = [this](const QString& m) { messages << m; };
        word::setDesktop(d);
    }
    void TearDown() override { word::setDesktop({}); }

    // Two applications, each with a saved letter; the second shown.
    QStringList twoLetters()
    {
        writeTemplate(path(QStringLiteral("RELVEH.dotx")), letterShapes());
        QStringList files;
        for (const char* name : {"C1.RVE", "C2.RVE"}) {
            auto a = std::make_unique<word::Application>();
            a->setVisible(true);
            a->Documents().Add(path(QStringLiteral("RELVEH.dotx"))).SaveAs(path(QString::fromLatin1(name)));
            files << a->filesToShow();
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
    EXPECT_TRUE(word::showFiles(files));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, writer);
    EXPECT_EQ(starts[0].arguments, QStringList{QStringLiteral("--infilter=MS Word 2007 XML")} + files);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Showing, AProgramThatDoesNotStartIsToldWithTheFolder)
{
    const QStringList files = twoLetters();
    startSucceeds = false;
    EXPECT_FALSE(word::showFiles(files));
    EXPECT_EQ(starts.size(), 1u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Le traitement de texte n'a pas pu être lancé (")));
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(tmp.path()))) << messages[0].toStdString();
}

TEST_F(Showing, WithoutTheWriterTheHandlerOfTheDocumentTypeIsUsed)
{
    writer.clear();
    handler = QStringLiteral("traitement --nouvelle-fenetre %U");
    const QStringList files = twoLetters();
    EXPECT_TRUE(word::showFiles(files));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, QStringLiteral("traitement"));
    EXPECT_EQ(starts[0].arguments, QStringList{QStringLiteral("--nouvelle-fenetre")} + files);

    // With neither, the user is told where the letters are.
    handler.clear();
    starts.clear();
    EXPECT_FALSE(word::showFiles(files));
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(tmp.path()))) << messages[0].toStdString();
}

TEST_F(Showing, OnlyVisibleApplicationsShowAndUnsavedDocumentsFromACopy)
{
    word::Application hidden;
    hidden.Documents().Add();
    EXPECT_TRUE(hidden.filesToShow().isEmpty());

    app->setVisible(true);
    addFrom(letterShapes());
    select(QStringLiteral("CODCLI"));
    sel().TypeText(QStringLiteral("C0042"));
    const QStringList files = app->filesToShow();
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files[0].startsWith(tmp.path()));
    EXPECT_TRUE(QFileInfo::exists(files[0]));
    EXPECT_SOUND(files[0]);
    EXPECT_FALSE(app->ActiveDocument().Saved()); // the copy is no save
    QFile::remove(files[0]);
}

} // namespace
