/*
 * Lists the plain files of one folder whose names match a wildcard pattern, without letter case.
 * split cuts a pattern into folder and name, namesIn walks the folder and keeps the entries a
 * predicate accepts, and DirList and FindFile sort what it returns with lessNoCase. Dir(pattern)
 * fills one static search that later Dir() calls read from in turn, so a new Dir(pattern) anywhere
 * restarts the sequence for every caller.
 */
#include "platform/runtime/dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace rt {

namespace {

struct SplitPattern {
    QString folder; // with its final "/", or "" for the current folder
    QString name;
};

// Backslashes become "/" first, so both separators work. With no separator, lastIndexOf gives -1,
// so the folder is "" and the whole pattern is the name: "C:\a\*.txt" gives "C:/a/" and "*.txt".
SplitPattern split(const QString& pattern)
{
    QString p = pattern;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype cut = p.lastIndexOf(QLatin1Char('/'));
    return {p.left(cut + 1), p.mid(cut + 1)};
}

bool isWild(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('?'); }

// Wildcard match without letter case: "*" any run of characters, "?" one.
bool wildMatch(QStringView name, QStringView pattern)
{
    // starP and starN remember the last "*" and the name position it was tried at. On a mismatch
    // the star swallows one more character and matching resumes after it: "ab.txt" against "*.txt"
    // backtracks until the star covers "ab".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool lessNoCase(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names equal without case are ordered by the case-sensitive compare, so the sort gives one
    // order whatever order the folder lists them in.
    return c != 0 ? c < 0 : a < b;
}

// The names of the files of a folder that `wanted` accepts. The names are
// matched first: only those looked at further (not the whole folder) cost a
// look at the file itself.
QStringList namesIn(const QString& folder, const std::function<bool(const QString&)>& wanted)
{
    const QString path = folder.isEmpty() ? QStringLiteral(".") : folder;
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // The name test runs first, so the file info is asked for only on matching names; folders
        // and other non-files are dropped here.
        if (wanted(name) && it.fileInfo().isFile())
            found << name;
    }
    return found;
}

struct Search {
    QStringList names;
    qsizetype next = 0;
};
Search& search()
{
    static Search s;
    return s;
}

} // namespace

bool DirMatches(const QString& name, const QString& namePattern)
{
    if (name.isEmpty() || namePattern.isEmpty())
        return false;
    if (wildMatch(name, namePattern))
        return true;
    // A three-character extension also stands for the longer ones that
    // begin with it.
    const qsizetype pDot = namePattern.lastIndexOf(QLatin1Char('.'));
    const qsizetype nDot = name.lastIndexOf(QLatin1Char('.'));
    // Only a pattern extension of exactly three characters and a longer name extension go on.
    // "a.dotx" is then cut to "a.dot" (up to the dot and three characters) and tried against
    // "*.dot" again.
    if (pDot < 0 || nDot < 0 || namePattern.size() - pDot - 1 != 3 || name.size() - nDot - 1 <= 3)
        return false;
    return wildMatch(QStringView(name).left(nDot + 4), namePattern);
}

QStringList DirList(const QString& pattern)
{
    const SplitPattern sp = split(pattern);
    if (sp.name.isEmpty())
        return {};
    QStringList found = namesIn(sp.folder, [&](const QString& e) { return DirMatches(e, sp.name); });
    std::sort(found.begin(), found.end(), lessNoCase);
    return found;
}

QString Dir(const QString& pattern)
{
    Search& s = search();
    s.names = DirList(pattern);
    // The search is restarted, so the call below returns its first name.
    s.next = 0;
    return Dir();
}

QString Dir()
{
    Search& s = search();
    if (s.next >= s.names.size())
        return QString();
    return s.names[s.next++];
}

QString FindFile(const QString& path)
{
    const SplitPattern sp = split(path);
    // An empty name or one holding a wildcard is refused outright.
    if (sp.name.isEmpty() || std::any_of(sp.name.begin(), sp.name.end(), isWild))
        return QString();
    const QDir dir(sp.folder.isEmpty() ? QStringLiteral(".") : sp.folder);
    if (QFileInfo(dir.filePath(sp.name)).isFile())
        return sp.folder + sp.name;
    // When the exact spelling does not exist, the folder is scanned without letter case. If
    // several spellings differ only by case, the first in sorted order wins.
    QStringList found = namesIn(sp.folder, [&](const QString& e) { return e.compare(sp.name, Qt::CaseInsensitive) == 0; });
    if (found.isEmpty())
        return QString();
    std::sort(found.begin(), found.end(), lessNoCase);
    return sp.folder + found.first();
}

} // namespace rt
