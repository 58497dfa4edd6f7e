// The suite's files after the program used them: a start-up and a visit of
// the release notes leave the paths database and the release-notes
// database byte for byte as they were, and no file beside any database.
#include "frame/F_EVOLUTION.h"
#include "frame/MDIMENU_VEH.h"
#include "frame_fixture.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_suite.h"
#include "platform/forms/forms.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DatabaseFiles : public frametest::SuiteTest {};

} // namespace

TEST_F(DatabaseFiles, AStartUpAndTheReleaseNotesLeaveThePathsAndNotesFilesAsTheyWere)
{
    const demo::SuiteInfo suite = demo::buildSuite(root() + QStringLiteral("demo"));
    ASSERT_TRUE(QDir::setCurrent(suite.moduleFolder));
    const QByteArray paths = bytesOf(suite.pathsFile), notes = bytesOf(suite.releaseNotesFile);
    ASSERT_FALSE(paths.isEmpty());
    ASSERT_FALSE(notes.isEmpty());

    MDIMENU_VEH& main = forms::instance<MDIMENU_VEH>();
    main.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    main.Load();
    main.Show();
    forms::testing::processEvents();
    ASSERT_TRUE(Base_Principale);
    EXPECT_TRUE(boxes().empty());
    QString shown;
    forms::testing::whenModalShows([&](forms::Form& f) {
        shown = static_cast<F_EVOLUTION&>(f).CTX_EVOLUTION->Text();
        f.Unload();
    });
    main.M_INFOS->trigger();
    EXPECT_FALSE(shown.isEmpty());

    EXPECT_TRUE(bytesOf(suite.pathsFile) == paths);
    EXPECT_TRUE(bytesOf(suite.releaseNotesFile) == notes);
    for (const QString& db : {suite.pathsFile, suite.releaseNotesFile, suite.bookmarkFile, suite.mainFile, suite.stockFile})
        for (const char* beside : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(db + QLatin1String(beside))) << db.toStdString() << beside;
    main.Unload();
}
