// Database start-up and structure update.
#include "frame/APPLI.h"
#include "frame/M_PATCH_VEH.h"
#include "frame_fixture.h"
#include "support/error_capture.h"

#include "platform/dao/dao.h"
#include "platform/runtime/errors.h"

namespace {

using forms::testing::answerNext;
using frametest::DatabaseSuiteTest;

// Fixture for Control_Appli. The start-up either returns or ends the program by throwing
// forms::EndProgram.
class ControlAppli : public DatabaseSuiteTest {
protected:
    // Runs the start-up; true when it ended the program.
    bool run()
    {
        // When the program ends, the session must also be marked ended; when it returns, it must
        // not be.
        try {
            Control_Appli();
        } catch (const forms::EndProgram&) {
            EXPECT_TRUE(session().ended());
            return true;
        }
        EXPECT_FALSE(session().ended());
        return false;
    }
};

// A full suite opens the main database with no message. Paths are compared in canonical form so
// that two spellings of the same file still match.
TEST_F(ControlAppli, OpensTheMainDatabaseAndRemembersTheFolders)
{
    makeSuite();
    EXPECT_FALSE(run());
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(Base_Principale);
    EXPECT_EQ(QFileInfo(Base_Principale->Name()).canonicalFilePath(), QFileInfo(mainFile()).canonicalFilePath());
    EXPECT_EQ(Chemin_Donnees, dataFolder());
    EXPECT_EQ(Chemin_Stock, stockFolder());
}

// Without any suite files the paths database is missing. A critical box is shown, the program ends
// and no main database is opened.
TEST_F(ControlAppli, NoPathsDatabaseEndsTheProgram)
{
    answerNext(forms::vbOK);
    EXPECT_TRUE(run());
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("La base de données DBPATH.MDB est introuvable !"), forms::vbCritical, forms::vbOKOnly, QStringLiteral("TOLVARK")));
    EXPECT_FALSE(Base_Principale);
}

TEST_F(ControlAppli, PathsDatabaseInTheModuleFolderIsNotLookedAt)
{
    // Only the parent of the current directory counts.
    auto db = demo::createPathsDatabase(root() + QStringLiteral("TOLVARK/dbpath.mdb"), stockFolder(), dataFolder(),
                                        demo::MainFileName);
    // The paths database is written with valid folders and the main database exists too, yet the
    // start-up still reports DBPATH.MDB as missing.
    db->Close();
    makeMain();
    answerNext(forms::vbOK);
    EXPECT_TRUE(run());
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("La base de données DBPATH.MDB est introuvable !"), forms::vbCritical));
}

// Entry 2 is required whatever entry 1 holds. Without it the program ends before the main database
// is opened.
TEST_F(ControlAppli, NoEntry2EndsTheProgramEvenWithEntry1)
{
    demo::PathsOptions paths;
    paths.entry2 = false;
    makePaths(paths);
    answerNext(forms::vbOK);
    EXPECT_TRUE(run());
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Cette application ne peut pas fonctionner sans BARNIKS"), 0, forms::vbOKOnly));
    EXPECT_FALSE(Base_Principale);
}

// Without entry 1 the start-up goes on with no message and leaves the stock folder empty.
TEST_F(ControlAppli, NoEntry1StartsWithoutStockFolder)
{
    demo::PathsOptions paths;
    paths.entry1 = false;
    makeSuite({}, paths);
    EXPECT_FALSE(run());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(Base_Principale);
    EXPECT_EQ(Chemin_Stock, QString());
    EXPECT_EQ(Chemin_Donnees, dataFolder());
}

// Version stored in the main database, and whether the start-up must end on it.
struct VersionCase {
    rt::Variant version;
    bool ends;
};

// Prints the version for gtest messages; a Null version prints as the word Null.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    // Streamed piece by piece: gcc 12 in Release reports a false -Wrestrict
    // inside the standard library for "text" + std::string&& (GCC bug 105329).
    if (c.version.isNull())
        *os << "Null";
    else
        *os << '"' << c.version.text().toStdString() << '"';
}

// Names are picked by the position of the case in the Values list below. Both lists must keep the
// same six entries in the same order.
std::string versionName(const ::testing::TestParamInfo<VersionCase>& i)
{
    static const char* const names[] = {"v9_5", "Null", "v9_4", "v9_50", "blank9_5", "empty"};
    return names[i.index];
}

class ControlAppliVersion : public ControlAppli, public ::testing::WithParamInterface<VersionCase> {};

// Only "9.5" or Null passes. For example, "9.4" ends the program with a box saying the database is
// in version 9.4; "9.50", " 9.5" and "" are rejected the same way.
TEST_P(ControlAppliVersion, OnlyTheExactVersionOrNullPasses)
{
    const VersionCase& c = GetParam();
    demo::MainOptions main;
    main.version = c.version;
    makeSuite(main);
    // An answer is queued only when a box is expected.
    if (c.ends)
        answerNext(forms::vbOK);
    EXPECT_EQ(run(), c.ends);
    if (c.ends) {
        EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Ce programme est en version 9.5 et la base de données en version ") + c.version.text(), 0, forms::vbOKOnly));
    } else {
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(Base_Principale);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ControlAppliVersion,
                         ::testing::Values(VersionCase {rt::Variant("9.5"), false}, VersionCase {rt::Variant::Null(), false},
                                           VersionCase {rt::Variant("9.4"), true}, VersionCase {rt::Variant("9.50"), true},
                                           VersionCase {rt::Variant(" 9.5"), true}, VersionCase {rt::Variant(""), true}),
                         versionName);

// A missing main database is reported under step 2 with the engine's text. The start-up then
// returns without ending, and both folders stay empty.
TEST_F(ControlAppli, MissingMainDatabaseIsReportedAndTheStartUpGoesOn)
{
    makePaths();
    answerNext(forms::vbOK);
    EXPECT_FALSE(run());
    ASSERT_EQ(boxes().size(), 1u);
    // The engine's own text, as it words it for that file.
    QString engineText;
    // The expected text comes from opening the same file directly, so the test does not depend on
    // how the engine words it; the error must be ErrFileNotFound.
    EXPECT_EQ(testsupport::errorOf([&] { dao::DBEngine().Workspaces(0).OpenDatabase(mainFile()); }, &engineText),
              rt::ErrFileNotFound);
    EXPECT_FALSE(engineText.isEmpty());
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("control appli: (2) : ") + engineText);
    EXPECT_EQ(boxes()[0].buttons, forms::vbOKOnly);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("TOLVARK"));
    EXPECT_FALSE(Base_Principale);
    EXPECT_EQ(Chemin_Donnees, QString());
    EXPECT_EQ(Chemin_Stock, QString());
}

// A paths file that is not a database is reported under step 1, and the start-up returns without
// ending.
TEST_F(ControlAppli, PathsFileThatIsNoDatabaseIsReportedAtStep1)
{
    writeFile(demo::PathsFileName, QByteArray("ceci n'est pas une base de données\n").repeated(50));
    answerNext(forms::vbOK);
    EXPECT_FALSE(run());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("control appli: (1) : "))) << boxes()[0].prompt.toStdString();
    EXPECT_FALSE(Base_Principale);
}

// With no row in the parameters table, step 3 reports ErrNoCurrentRecord. The main database is
// already open by then, and the data folder is already set.
TEST_F(ControlAppli, EmptyParametersTableIsReportedAtStep3)
{
    demo::MainOptions main;
    main.parRow = false;
    makeSuite(main);
    answerNext(forms::vbOK);
    EXPECT_FALSE(run());
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("control appli: (3) : ") + rt::errorText(rt::ErrNoCurrentRecord)));
    EXPECT_TRUE(Base_Principale); // open, its version unchecked
    EXPECT_EQ(Chemin_Donnees, dataFolder());
}

// ---------------------------------------------------------------- structure

class PatchStructure : public DatabaseSuiteTest {
protected:
    // Builds the main database with the given options and opens it as Base_Principale, read-only
    // on request.
    void open(const demo::MainOptions& main, bool readOnly = false)
    {
        makeMain(main);
        Base_Principale = dao::DBEngine().Workspaces(0).OpenDatabase(mainFile(), false, readOnly);
    }
    // The fields of TVEH as a fresh connection sees them.
    bool hasField(const QString& name)
    {
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(mainFile());
        auto td = db->TableDefsCollection()[QStringLiteral("TVEH")];
        const bool has = td->FieldsCollection().Contains(name);
        if (has) {
            dao::Field& f = td->FieldsCollection()[name];
            EXPECT_EQ(f.Type(), dao::dbText);
            EXPECT_EQ(f.Size(), 100);
            EXPECT_TRUE(f.AllowZeroLength());
        }
        db->Close();
        return has;
    }
};

// With both note fields present, nothing is done: no box and an empty journal.
TEST_F(PatchStructure, BothFieldsPresent)
{
    open({});
    EXPECT_FALSE(Patch_Structure());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Journal_Patch, QString());
}

// note1 and note2 tell whether each field exists before the update.
struct PatchCase {
    const char* name;
    bool note1, note2;
    const char* journal; // between the first line of the message and the last
};

void PrintTo(const PatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatchStructureAdds : public PatchStructure, public ::testing::WithParamInterface<PatchCase> {};

// Missing fields are added and reported in one box, with no error flag. A second run after
// reopening finds nothing to do.
TEST_P(PatchStructureAdds, MissingFieldsAreAddedAndReported)
{
    const PatchCase& c = GetParam();
    demo::MainOptions main;
    main.note1 = c.note1;
    main.note2 = c.note2;
    open(main);
    answerNext(forms::vbOK);
    EXPECT_TRUE(Patch_Structure());
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Une mise à jour de structure des données a été effectuée.\r\n")
                                     + QString::fromUtf8(c.journal) + QStringLiteral("L'application doit être redémarrée..."), 0, forms::vbOKOnly, QStringLiteral("TOLVARK")));
    EXPECT_FALSE(Patch_Erreur);
    // The main connection is released before the fields are checked through a new one.
    Base_Principale.reset();
    EXPECT_TRUE(hasField(QStringLiteral("TVEH_Note1")));
    EXPECT_TRUE(hasField(QStringLiteral("TVEH_Note2")));

    // After the update and a restart: nothing to do.
    Journal_Patch.clear();
    session().services().boxes.clear();
    Base_Principale = dao::DBEngine().Workspaces(0).OpenDatabase(mainFile());
    EXPECT_FALSE(Patch_Structure());
    EXPECT_TRUE(boxes().empty());
}

// When only TVEH_Note1 is missing, an empty line stands where TVEH_Note2's line would be. When
// only TVEH_Note2 is missing, the TVEH_Note1 line is simply absent.
INSTANTIATE_TEST_SUITE_P(
    Fields, PatchStructureAdds,
    ::testing::Values(
        PatchCase {"both", false, false,
                   "- Ajout champ TVEH_Note1 - Table : TVEH\r\n- Ajout champ TVEH_Note2 - Table : TVEH\r\n\r\n"},
        PatchCase {"onlyNote1", false, true, "- Ajout champ TVEH_Note1 - Table : TVEH\r\n\r\n\r\n"},
        PatchCase {"onlyNote2", true, false, "- Ajout champ TVEH_Note2 - Table : TVEH\r\n\r\n"}),
    [](const ::testing::TestParamInfo<PatchCase>& i) { return std::string(i.param.name); });

// On a read-only database the update is still announced and the fields listed, but Patch_Erreur is
// set and neither field is added.
TEST_F(PatchStructure, AddingRefusedStillReportsTheFieldsAndEnds)
{
    demo::MainOptions main;
    main.note1 = false;
    main.note2 = false;
    open(main, /*readOnly*/ true);
    answerNext(forms::vbOK);
    EXPECT_TRUE(Patch_Structure());
    EXPECT_TRUE(Patch_Erreur);
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Une mise à jour de structure doit être effectuée.\r\n"
                                                 "- Ajout champ TVEH_Note1 - Table : TVEH\r\n"
                                                 "- Ajout champ TVEH_Note2 - Table : TVEH\r\n"
                                                 "Cela impose que tous les utilisateurs quittent KESTRAMO...")));
    Base_Principale.reset();
    EXPECT_FALSE(hasField(QStringLiteral("TVEH_Note1")));
    EXPECT_FALSE(hasField(QStringLiteral("TVEH_Note2")));
}

// The field names are compared letter case included: a note field that
// exists under another case counts as missing, and the engine, which does
// not tell the two names apart, refuses to add it.
TEST_F(PatchStructure, FieldUnderAnotherLetterCaseCountsAsMissing)
{
    demo::MainOptions main;
    main.note1 = false;
    open(main);
    {
        // The lower-case field is appended through the main connection before the update runs.
        auto td = Base_Principale->TableDefsCollection()[QStringLiteral("TVEH")];
        auto fld = td->CreateField(QStringLiteral("tveh_note1"), dao::dbText, 100);
        td->FieldsCollection().Append(fld);
    }
    answerNext(forms::vbOK);
    EXPECT_TRUE(Patch_Structure());
    EXPECT_TRUE(Patch_Erreur);
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Une mise à jour de structure doit être effectuée.\r\n"
                                                 "- Ajout champ TVEH_Note1 - Table : TVEH\r\n"
                                                 "\r\n"
                                                 "Cela impose que tous les utilisateurs quittent KESTRAMO...")));
}

// Without a main database, or with one that has no TVEH table, Patch_Structure returns false,
// shows nothing and leaves the journal empty.
TEST_F(PatchStructure, NoMainDatabaseOrNoVehicleTable)
{
    EXPECT_FALSE(Patch_Structure());
    Base_Principale = dao::DBEngine().Workspaces(0).CreateDatabase(dataFolder() + QStringLiteral("VIDE.MDB"));
    EXPECT_FALSE(Patch_Structure());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Journal_Patch, QString());
}

} // namespace
