// The layers hold in the tree and in the build: checked on the real sources
// and link graph, and on a small tree and graph that break each rule.
#include "layers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// Creates the missing folders, then writes the file. A failed ASSERT returns from this helper
// only, so the calling test carries on with that failure recorded.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
}

// One line a finding, readable in a failure's message.
std::string joined(const QStringList& list) { return list.join(QLatin1Char('\n')).toStdString(); }

// LAYERS_SOURCE_DIR must be defined when this file is compiled. An empty joined string means no
// findings, and a failure prints each finding on its own line.
TEST(Layers, TheSourcesKeepTheirLayers)
{
    EXPECT_EQ(joined(layers::includeViolations(QStringLiteral(LAYERS_SOURCE_DIR))), "");
}

TEST(Layers, TheBuildLinksNoPlatformLibraryToTheApplication)
{
    // readLinkGraph gives an empty graph for a file it cannot open, and an empty graph has no
    // violations.
    const layers::LinkGraph graph = layers::readLinkGraph(QStringLiteral(LAYERS_LINK_GRAPH));
    // The graph names the layers of both sides, so that the rule has
    // something to hold on.
    for (const char* target : {"tolvark_runtime", "tolvark_forms", "tolvark_frame", "tolvark_vehicles", "tolvark_reminders"})
        EXPECT_TRUE(graph.count(QString::fromLatin1(target))) << target;
    EXPECT_EQ(joined(layers::linkViolations(graph)), "");
}

// Builds a small tree in a temporary folder, with headers and sources from each group.
TEST(Layers, EveryIncludeFormThatBreaksARuleIsFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.path() + QStringLiteral("/src");
    // The headers the includes below point to, so that resolve finds them in the tree.
    for (const char* header : {"frame/MAIN.h", "vehicles/FICHE.h", "reminders/RELANCE.h", "platform/forms/forms.h",
                               "platform/word/doc.h"})
        write(src + QLatin1Char('/') + QLatin1String(header), "#pragma once\n");
    // The first two includes reach the platform's own header, the second found beside the file.
    // The third is a library and the last sits in a comment. The four in between break the rule,
    // one of them with blanks around '#' and a relative path.
    write(src + QStringLiteral("/platform/forms/bad.cpp"),
          "#include \"platform/forms/forms.h\"\n"
          "#include \"forms.h\"\n"
          "#include <QString>\n"
          "#include \"frame/MAIN.h\"\n"
          "#include <vehicles/FICHE.h>\n"
          "  #  include \"../../reminders/RELANCE.h\"\n"
          "#include \"app_version.h\"\n"
          "// #include \"frame/MAIN.h\" in a comment\n");
    // No blank after "include", which the pattern allows. The relative path resolves from
    // platform/word up to the frame.
    write(src + QStringLiteral("/platform/word/doc.cpp"), "#include\"../../frame/MAIN.h\"\n");
    // The frame may include itself and the platform, but neither vehicles nor reminders, whether
    // quoted with a relative path or angled.
    write(src + QStringLiteral("/frame/MAIN.cpp"),
          "#include \"frame/MAIN.h\"\n"
          "#include \"platform/forms/forms.h\"\n"
          "#include \"../vehicles/FICHE.h\"\n"
          "#include <reminders/RELANCE.h>\n");
    // The application's other folders may use the frame and each other.
    write(src + QStringLiteral("/vehicles/FICHE.cpp"), "#include \"frame/MAIN.h\"\n#include \"reminders/RELANCE.h\"\n");
    // A file at the root has its own name as its group, which allowed() leaves unrestricted.
    write(src + QStringLiteral("/main.cpp"), "#include \"frame/MAIN.h\"\n#include \"vehicles/FICHE.h\"\n");

    // In sorted order, each finding with its line within its own file and the name as it was
    // written.
    EXPECT_EQ(joined(layers::includeViolations(src)), joined({
                                                  QStringLiteral("frame/MAIN.cpp:3: ../vehicles/FICHE.h"),
                                                  QStringLiteral("frame/MAIN.cpp:4: reminders/RELANCE.h"),
                                                  QStringLiteral("platform/forms/bad.cpp:4: frame/MAIN.h"),
                                                  QStringLiteral("platform/forms/bad.cpp:5: vehicles/FICHE.h"),
                                                  QStringLiteral("platform/forms/bad.cpp:6: ../../reminders/RELANCE.h"),
                                                  QStringLiteral("platform/forms/bad.cpp:7: app_version.h"),
                                                  QStringLiteral("platform/word/doc.cpp:1: ../../frame/MAIN.h"),
                                              }));
}

// p_forms is platform and helper is demo, so the direct link between them is allowed. The breach
// appears one step further, at app_vehicles, and again at app_frame behind it. The Qt6 names are
// not targets and end a path.
TEST(Layers, ALinkToTheApplicationIsFoundThroughOtherTargets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + QStringLiteral("/links.txt");
    // app_frame2 is frame and reaches reminders, then vehicles: both are forbidden to the frame.
    // app_reminders, starting from reminders, may link anything and gives no finding. p_runtime
    // links only Qt6::Core and gives nothing either.
    write(file, "platform\tp_report\tp_forms;Qt6::Widgets\n"
                "platform\tp_forms\tp_runtime;helper\n"
                "platform\tp_runtime\tQt6::Core\n"
                "demo\thelper\tapp_vehicles\n"
                "vehicles\tapp_vehicles\tapp_frame\n"
                "reminders\tapp_reminders\tapp_frame;app_vehicles\n"
                "frame\tapp_frame\tp_runtime\n"
                "frame\tapp_frame2\tapp_reminders\n");
    const layers::LinkGraph graph = layers::readLinkGraph(file);
    // Eight lines, each naming a different target.
    ASSERT_EQ(graph.size(), 8u);
    // p_report reaches app_vehicles only through p_forms and helper. Since the group tested is
    // p_report's, those paths are reported alongside the ones starting at p_forms.
    EXPECT_EQ(joined(layers::linkViolations(graph)), joined({
                                                 QStringLiteral("app_frame2 -> app_reminders"),
                                                 QStringLiteral("app_frame2 -> app_reminders -> app_vehicles"),
                                                 QStringLiteral("p_forms -> helper -> app_vehicles"),
                                                 QStringLiteral("p_forms -> helper -> app_vehicles -> app_frame"),
                                                 QStringLiteral("p_report -> p_forms -> helper -> app_vehicles"),
                                                 QStringLiteral("p_report -> p_forms -> helper -> app_vehicles -> app_frame"),
                                             }));
}

} // namespace
