/*
 * Checks the layer rules two ways: by scanning the include lines of the source files under a root,
 * and by walking a target link graph read from a tab-separated file. Both checks reduce a file or
 * a target to a group and ask allowed() whether one group may use another. groupOf turns a
 * root-relative path into its group, and resolve turns an included name into such a path the way
 * the compiler would find it. Findings are collected as text and sorted before they are returned,
 * so their order never depends on the order in which folders are read.
 */
#include "layers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>
#include <set>

namespace layers {

namespace {

// The groups the platform may not reach; the frame's own limits are checked by name in allowed().
const QStringList Application = {QStringLiteral("frame"), QStringLiteral("vehicles"), QStringLiteral("reminders")};
// Matched on the file name alone, so this header is its own group in whatever folder it sits.
const QString VersionHeader = QStringLiteral("app_version.h");

// The group of a path relative to the source root: its first folder, or the
// version header.
QString groupOf(const QString& relative)
{
    // Checked before the folder, so "frame/app_version.h" counts as the header's group, not as
    // "frame".
    if (QFileInfo(relative).fileName() == VersionHeader)
        return VersionHeader;
    // Everything before the first '/': "platform/forms/bad.cpp" gives "platform". A file at the
    // root such as "main.cpp" gives its whole name, and so does a library name such as "QString",
    // so neither matches a restricted group.
    return relative.section(QLatin1Char('/'), 0, 0);
}

// Whether a file of `from` may include or link a file of `to`.
bool allowed(const QString& from, const QString& to)
{
    // The platform may use any group outside the application except the version header; an
    // unresolved library name passes, since its group is the name itself.
    if (from == QLatin1String("platform"))
        return !Application.contains(to) && to != VersionHeader;
    // The frame may use the platform and the version header, but not the two application folders
    // beside it.
    if (from == QLatin1String("frame"))
        return to != QLatin1String("vehicles") && to != QLatin1String("reminders");
    // Every other group, including vehicles, reminders and the files at the root, may use
    // anything.
    return true;
}

// The included file as a path relative to the source root; a name outside
// the tree (a library's header) gives its own name.
QString resolve(const QDir& root, const QString& includingFile, const QString& name)
{
    // Tried first, as the compiler does for a quoted include: "forms.h" included from
    // platform/forms/bad.cpp becomes platform/forms/forms.h.
    const QString beside = QDir::cleanPath(QFileInfo(includingFile).absolutePath() + QLatin1Char('/') + name);
    // Then from the root, which is how "frame/MAIN.h" is found from any folder; angled names take
    // the same route, because the bracket kind is not used here.
    const QString fromRoot = QDir::cleanPath(root.absolutePath() + QLatin1Char('/') + name);
    // The first candidate that exists wins, so a file beside the includer shadows a file of the
    // same name under the root.
    for (const QString& candidate : {beside, fromRoot})
        if (QFileInfo::exists(candidate))
            return root.relativeFilePath(candidate);
    // Not in the tree: a relative name still tells where it points.
    if (name.startsWith(QLatin1Char('.')))
        return root.relativeFilePath(beside);
    // A bare name that is not in the tree comes back as written, and groupOf still takes its first
    // folder: "reminders/RELANCE.h" counts as reminders even when no such file exists.
    return name;
}

} // namespace

// Reads each matching file line by line and checks every include against the group of the
// including file. A file that cannot be opened is reported, not skipped. A finding keeps the name
// as it was typed, for example "../../frame/MAIN.h".
QStringList includeViolations(const QString& srcRoot)
{
    // Anchored at the start of the line with optional blanks around '#', so an include inside a
    // "//" comment does not match. Capture 2 is the name between the brackets.
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    const QDir root(srcRoot);
    QStringList found;
    // Header, source and .in files in every subfolder; all other files are ignored.
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.hpp"), QStringLiteral("*.cpp"),
                              QStringLiteral("*.cc"), QStringLiteral("*.in")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // Computed once per file, from its path relative to the root.
        const QString from = groupOf(relative);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found << relative + QStringLiteral(": cannot be read");
            continue;
        }
        QTextStream in(&f);
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            // Counted from 1, so the number in a finding matches the line in the editor.
            ++line;
            const QRegularExpressionMatch m = include.match(text);
            if (!m.hasMatch())
                continue;
            // Trimmed so that blanks inside the brackets do not break the lookup; the absolute
            // path of the including file is what the search beside it uses.
            const QString target = resolve(root, path, m.captured(2).trimmed());
            if (!allowed(from, groupOf(target)))
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(m.captured(2));
        }
    }
    // QDirIterator's order is not fixed, so the list is sorted before the tests compare it.
    found.sort();
    return found;
}

// An unreadable file gives an empty graph, so a missing graph yields no violations on its own.
// Lines with fewer than two tab-separated fields are skipped. A repeated target name overwrites
// the group, and overwrites the links only when the later line has a third field.
LinkGraph readLinkGraph(const QString& file)
{
    LinkGraph graph;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return graph;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        if (parts.size() < 2)
            continue;
        Target& t = graph[parts[1]];
        t.group = parts[0];
        if (parts.size() > 2)
            t.links = parts[2].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return graph;
}

// For each target, visits every target it reaches through its links and reports each one whose
// group the starting target's group may not use, together with the whole path. The group checked
// is always the starting target's, so a forbidden target reached through a permitted one is still
// reported.
QStringList linkViolations(const LinkGraph& graph)
{
    QStringList found;
    for (const auto& entry : graph) {
        const QString& name = entry.first;
        const QString& group = entry.second.group;
        // Fresh for each starting target. Within one walk each target is visited once, so cycles
        // end, and a target reached by two routes is reported only on the first route found.
        std::set<QString> seen;
        // Depth first through the targets of the graph; other libraries
        // (Qt, SQLite...) end a path.
        std::function<void(const QString&, const QString&)> walk = [&](const QString& current, const QString& path) {
            const auto it = graph.find(current);
            if (it == graph.end())
                return;
            for (const QString& link : it->second.links) {
                const auto next = graph.find(link);
                // Links to names outside the graph, and targets already seen in this walk, are not
                // followed.
                if (next == graph.end() || !seen.insert(link).second)
                    continue;
                const QString longer = path + QStringLiteral(" -> ") + link;
                // The walk goes on past a violation, so forbidden targets further along are
                // reported too, each with its longer path.
                if (!allowed(group, next->second.group))
                    found << longer;
                walk(link, longer);
            }
        };
        // The path starts with the target's own name.
        walk(name, name);
    }
    found.sort();
    return found;
}

} // namespace layers
