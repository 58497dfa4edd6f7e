#pragma once
// The directory search: the program's one way to list the files of a folder
// by pattern, as the platform's Dir did.
//
// A pattern is a folder (with "\" or "/" separators) followed by a file name
// that may hold the wildcards "*" and "?". Only normal files are returned
// (no folders), by name without the folder. Names are compared without
// letter case, and the results are sorted without letter case, so that a
// list is the same on every machine. A pattern whose extension has exactly
// three characters also matches the longer extensions that begin with them,
// as the platform's search did through short names: "*.dot" finds ".dot",
// ".dotx" and ".dotm".
#include <QString>
#include <QStringList>

namespace rt {

// Every name matching `pattern`, sorted without letter case. A folder that
// cannot be read gives an empty list.
QStringList DirList(const QString& pattern);

// The first name matching `pattern` ("" when none); then Dir() without a
// pattern gives the next name of the same search, and "" after the last.
QString Dir(const QString& pattern);
QString Dir();

// Whether the file name `name` matches the name part of a pattern.
bool DirMatches(const QString& name, const QString& namePattern);

// One file by its exact name, found without letter case in its folder (no
// wildcard, no longer extension): `path` itself when it exists as written,
// else the folder joined with the name as the folder spells it, else "".
QString FindFile(const QString& path);

} // namespace rt
