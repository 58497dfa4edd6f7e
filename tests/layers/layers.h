#pragma once
// The rules of the layers, read from the sources and from the build's link
// graph: the platform (src/platform) knows nothing of the application
// (src/frame, src/vehicles, src/reminders, the version header), and the
// frame nothing of the vehicles or the reminders.
#include <QString>
#include <QStringList>
#include <map>

namespace layers {

// The includes that break the rules in the tree under `srcRoot`, each as
// "file:line: included name". An include is found in every form the
// compiler takes (quoted, angled, with blanks after "#") and resolved as the
// compiler does: beside the including file first, then from `srcRoot`.
QStringList includeViolations(const QString& srcRoot);

// A target of the build: its folder group ("platform", "frame", "vehicles",
// "reminders" or another) and the targets it links.
struct Target {
    QString group;
    QStringList links;
};
using LinkGraph = std::map<QString, Target>;

// Reads the graph that the build writes: one target a line, as
// "group<TAB>name<TAB>link;link;...".
LinkGraph readLinkGraph(const QString& file);

// The links that break the rules, directly or through other targets, each
// as "target -> ... -> target".
QStringList linkViolations(const LinkGraph& graph);

} // namespace layers
