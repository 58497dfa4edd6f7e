/*
 * Checks the runtime's file-name matching and folder listing against a temporary folder. It covers
 * pattern matching that ignores letter case and follows the three-letter extension rule, listing
 * of plain files sorted without letter case, the Dir walk that keeps its state between calls, and
 * FindFile's lookup of one exact name. Paths are given both with forward slashes and in backslash
 * form with a final separator.
 */
#include "platform/runtime/dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rt;

namespace {

struct Folder : ::testing::Test {
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // Creating an empty file only needs it to be opened for writing.
    void touch(const QString& name) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The folder as a program writes it: "\" separators and a final one.
    QString windowsFolder() const { return QDir::toNativeSeparators(tmp.path()).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('\\'); }
};

// A pattern whose extension has three letters also matches longer extensions that begin with those
// letters, so RELVEH.dotx matches RELVEH.dot; a four-letter extension is not extended, and ?
// stands for exactly one character.
TEST(DirMatching, WildcardsLetterCaseAndShortExtensions)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"RELVEH.dot", "relveh*.DOT", true},
        {"relveh2.dotx", "RELVEH*.dot", true},     // longer extension through the 3-letter rule
        {"RELVEH_B.dotm", "RELVEH*.dot", true},
        {"RELVEH.dotx", "RELVEH.dot", true},
        {"RELVEH.do", "RELVEH*.dot", false},
        {"RELVEH.dotx", "RELVEH*.dotm", false},   // four letters: no such rule
        {"RELVEH.doc", "RELVEH*.dot", false},
        {"AUTRE.dot", "RELVEH*.dot", false},
        {"RELVEH.dot.bak", "RELVEH*.dot", false},
        {"RELVEH.dotx", "RELVEH*.dot*", true},
        {"a1.txt", "a?.txt", true},
        {"a12.txt", "a?.txt", false},
        {"dbpath.mdb", "DBPATH.MDB", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(Folder, ListsFilesOnlySortedWithoutLetterCase)
{
    for (const char* n : {"relveh2.dotx", "RELVEH.dot", "RELVEH_B.dotm", "Relveh1.dot", "AUTRE.dot", "RELVEH.doc"})
        touch(QString::fromUtf8(n));
    QDir(tmp.path()).mkdir(QStringLiteral("RELVEH3.dot")); // a folder is no model
    // The order ignores letter case: relveh.dot, relveh1.dot, relveh2.dotx, relveh_b.dotm, since
    // '.' sorts before '1' and '2' before '_'. RELVEH.doc and the folder RELVEH3.dot are left out.
    const QStringList expected = {"RELVEH.dot", "Relveh1.dot", "relveh2.dotx", "RELVEH_B.dotm"};
    EXPECT_EQ(DirList(windowsFolder() + QStringLiteral("RELVEH*.dot")), expected);
    EXPECT_EQ(DirList(path(QStringLiteral("nothing*.dot"))), QStringList());
    EXPECT_EQ(DirList(path(QStringLiteral("missing-folder/*.dot"))), QStringList());

    // The platform's way: a first call with the pattern, then calls without
    // one until the empty name.
    QStringList walked;
    // Dir keeps the listing between calls, so Dir() without a pattern continues the last walk;
    // once the listing is used up, further calls keep returning the empty name.
    for (QString n = Dir(path(QStringLiteral("relveh*.dot"))); !n.isEmpty(); n = Dir())
        walked << n;
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(Dir(), QString());
}

TEST_F(Folder, FindFileTakesTheExactNameWithoutLetterCase)
{
    touch(QStringLiteral("DBPATH.MDB"));
    touch(QStringLiteral("MODELE.dotx"));
    EXPECT_EQ(FindFile(path(QStringLiteral("dbpath.mdb"))), path(QStringLiteral("DBPATH.MDB")));
    EXPECT_EQ(FindFile(windowsFolder() + QStringLiteral("DBPATH.MDB")), path(QStringLiteral("DBPATH.MDB")));
    // FindFile does not apply the three-letter extension rule, and a wildcard pattern finds
    // nothing.
    EXPECT_EQ(FindFile(path(QStringLiteral("modele.dot"))), QString()); // no longer extension here
    EXPECT_EQ(FindFile(path(QStringLiteral("*.mdb"))), QString());
    EXPECT_EQ(FindFile(QString()), QString());
}

} // namespace
