// Path, statement-splitting and number services of the application module,
// and the suite's folders.
#include "frame/APPLI.h"
#include "frame/CHEMINS.h"
#include "support/error_capture.h"
#include "support/application.h"
#include "support/suite_folder.h"

#include "platform/runtime/errors.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* path;
    const char* folder;
};

// Extraire_Chemin keeps everything up to and including the last separator, a slash and a backslash
// counting alike, so "D:/mixte\dossier/TOLVARK" gives "D:/mixte\dossier/"; a drive colon also ends
// the folder ("C:fichier" gives "C:"), and a bare name gives an empty folder.
TEST(ExtraireChemin, FolderPartOfPaths)
{
    const PathCase cases[] = {
        {"", ""},
        {"fichier.txt", ""},
        {"C:\\SUITE\\MODULE", "C:\\SUITE\\"},
        {"C:\\SUITE\\", "C:\\SUITE\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:"},
        {"C:fichier", "C:"},
        {"\\\\serveur\\partage\\x", "\\\\serveur\\partage\\"},
        {"/home/suite/TOLVARK", "/home/suite/"},
        {"/home/suite/", "/home/suite/"},
        {"/", "/"},
        {"D:/mixte\\dossier/TOLVARK", "D:/mixte\\dossier/"},
        {"D:\\mixte/dossier\\TOLVARK", "D:\\mixte/dossier\\"},
    };
    // The path is streamed with each check so that a failure names the case it came from.
    for (const auto& c : cases)
        EXPECT_EQ(Extraire_Chemin(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
}

struct SqlCase {
    const char* sql;
    const char* base;
    const char* cond;
    const char* ordre;
};

// Decoupe_SQL upper-cases the whole statement, accented letters included, drops one trailing
// semicolon and splits at the first WHERE and ORDER BY written with single blanks, trimming each
// part; it does not parse SQL, so a keyword inside a literal or a subquery still splits.
TEST(DecoupeSql, SplitsBaseConditionAndOrder)
{
    const SqlCase cases[] = {
        {"select * from TVEH", "SELECT * FROM TVEH", "", ""},
        {"select * from TVEH;", "SELECT * FROM TVEH", "", ""},
        {"select * from TVEH;;", "SELECT * FROM TVEH;", "", ""},
        {"select * from TVEH where TVEH_MARQUE = 'Peugeot' order by TVEH_IMMAT;",
         "SELECT * FROM TVEH", "TVEH_MARQUE = 'PEUGEOT'", "TVEH_IMMAT"},
        {"Select * From TVEH Order By TVEH_IMMAT, TVEH_MARQUE DESC", "SELECT * FROM TVEH", "",
         "TVEH_IMMAT, TVEH_MARQUE DESC"},
        {"SELECT * FROM TVEH WHERE   TVEH_CODCLI='é1'  ", "SELECT * FROM TVEH", "TVEH_CODCLI='É1'", ""},
        // ORDER BY with two blanks is not the keyword; the first WHERE counts,
        // even inside a text literal.
        {"select a from t where x = 'nowhere' order  by a", "SELECT A FROM T", "X = 'NOWHERE' ORDER  BY A", ""},
        {"select a from t where b in (select c from u where d=1) order by a", "SELECT A FROM T",
         "B IN (SELECT C FROM U WHERE D=1)", "A"},
        {"select * from TVEH where a = 'x order by y'", "SELECT * FROM TVEH", "A = 'X", "Y'"},
        // Nothing after the keyword.
        {"select * from t order by", "SELECT * FROM T", "", ""},
        {"select * from t where", "SELECT * FROM T", "", ""},
        // GROUP BY and HAVING stay in the part that holds them.
        {"select a from t where x>1 group by a having count(*)>1 order by a", "SELECT A FROM T",
         "X>1 GROUP BY A HAVING COUNT(*)>1", "A"},
    };
    for (const auto& c : cases) {
        // The outputs start as "?" so that a part left unassigned fails the check; every non-empty
        // statement in the table sets all three, empty parts included.
        QString base = QStringLiteral("?"), cond = QStringLiteral("?"), ordre = QStringLiteral("?");
        Decoupe_SQL(QString::fromUtf8(c.sql), base, cond, ordre);
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.sql;
        EXPECT_EQ(cond, QString::fromUtf8(c.cond)) << c.sql;
        EXPECT_EQ(ordre, QString::fromUtf8(c.ordre)) << c.sql;
    }
}

// Unlike any non-empty statement, an empty one returns before any output is written, so the
// caller's previous values survive.
TEST(DecoupeSql, EmptyStatementLeavesTheOutArguments)
{
    QString base = QStringLiteral("B"), cond = QStringLiteral("C"), ordre = QStringLiteral("O");
    Decoupe_SQL(QString(), base, cond, ordre);
    EXPECT_EQ(base, QStringLiteral("B"));
    EXPECT_EQ(cond, QStringLiteral("C"));
    EXPECT_EQ(ordre, QStringLiteral("O"));
}

// Blank text counts as zero and a comma is the decimal mark, so " 3,5 " reads as 3.5; trailing
// letters raise error 13, which errorOf captures.
TEST(ConvNumerique, BlanksNumbersAndMismatch)
{
    EXPECT_EQ(Conv_Numerique(QString()), 0.0);
    EXPECT_EQ(Conv_Numerique(QStringLiteral("   ")), 0.0);
    EXPECT_EQ(Conv_Numerique(QStringLiteral("12")), 12.0);
    EXPECT_DOUBLE_EQ(Conv_Numerique(QStringLiteral(" 3,5 ")), 3.5);
    EXPECT_EQ(testsupport::errorOf([] { Conv_Numerique(QStringLiteral("12abc")); }), 13);
}

// The current directory and KESTRAMO_HOME of a suite for one test.
class SuiteFolders : public ::testing::Test {
protected:
    // Resetting the application before and after each test keeps one test's folders from reaching
    // the next; the test stops when the suite folder cannot be entered.
    void SetUp() override
    {
        testsupport::resetApplication();
        ASSERT_TRUE(folder.entered());
    }
    void TearDown() override { testsupport::resetApplication(); }
    QString suite() const { return folder.root(); }
    testsupport::SuiteFolder folder;
};

// The current directory lies one level below the suite root, and Dossier_Parent_Courant names that
// root with a trailing slash. Chemin_Kestramo swaps a fixed "c:\kestramo\" prefix, in any letter
// case and with either separator, for that folder; any other path comes back unchanged.
TEST_F(SuiteFolders, FixedPathsGoToTheParentOfTheCurrentDirectory)
{
    EXPECT_EQ(QDir(Dossier_Parent_Courant()).canonicalPath() + QLatin1Char('/'), suite());
    EXPECT_TRUE(Dossier_Parent_Courant().endsWith(QLatin1Char('/')));
    EXPECT_EQ(Chemin_Kestramo(QStringLiteral("c:\\kestramo\\SIGNETS.MDB")), Dossier_Parent_Courant() + QStringLiteral("SIGNETS.MDB"));
    EXPECT_EQ(Chemin_Kestramo(QStringLiteral("C:/KESTRAMO/EvolutionV95.MDB")), Dossier_Parent_Courant() + QStringLiteral("EvolutionV95.MDB"));
    EXPECT_EQ(Chemin_Kestramo(QStringLiteral("d:\\autre\\x.mdb")), QStringLiteral("d:\\autre\\x.mdb"));
}

// KESTRAMO_HOME overrides the folder, and the trailing slash is added only when it is missing, so
// "/opt/suite" and "/opt/suite/" both give "/opt/suite/".
TEST_F(SuiteFolders, KestramoHomeNamesTheSuiteFolder)
{
    qputenv("KESTRAMO_HOME", "/opt/suite");
    EXPECT_EQ(Dossier_Kestramo(), QStringLiteral("/opt/suite/"));
    EXPECT_EQ(Chemin_Kestramo(QStringLiteral("c:\\kestramo\\SIGNETS.MDB")), QStringLiteral("/opt/suite/SIGNETS.MDB"));
    qputenv("KESTRAMO_HOME", "/opt/suite/");
    EXPECT_EQ(Dossier_Kestramo(), QStringLiteral("/opt/suite/"));
}

// Trouver_Fichier returns the name as it is spelt on disk whatever case it is given; a missing
// file gives an empty string.
TEST_F(SuiteFolders, FilesAreFoundWithoutRegardToLetterCase)
{
    QFile f(suite() + QStringLiteral("DBPATH.MDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(Trouver_Fichier(suite() + QStringLiteral("dbpath.mdb")), suite() + QStringLiteral("DBPATH.MDB"));
    EXPECT_EQ(Trouver_Fichier(suite() + QStringLiteral("DBPATH.MDB")), suite() + QStringLiteral("DBPATH.MDB"));
    EXPECT_EQ(Trouver_Fichier(suite() + QStringLiteral("kestramo.ini")), QString());
    // A folder of that name is no file.
    QDir(suite()).mkdir(QStringLiteral("kestramo.ini"));
    // A directory bearing the name is not returned, because only files match.
    EXPECT_EQ(Trouver_Fichier(suite() + QStringLiteral("kestramo.ini")), QString());
}

} // namespace
