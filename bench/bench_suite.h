/*
 * Gives a benchmark the demo suite in a folder. When the folder already holds one, suiteOf fills
 * the suite's paths itself and counts its vehicles and works in the main database; otherwise it
 * builds a new one at the given factor and times the build.
 */
#pragma once
// The demo suites the benchmarks measure: built in a folder, or the one a
// former run left there, with what was built printed.
#include "bench_util.h"

#include "demo/demo_suite.h"
#include "platform/dao/dao.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace bench {

inline demo::SuiteInfo suiteOf(const QString& folder, int factor)
{
    if (demo::holdsSuite(folder)) {
        demo::SuiteInfo info;
        info.folder = folder;
        info.moduleFolder = QDir(folder).filePath(demo::ModuleFolderName);
        // The data folder keeps a trailing slash, so the main file's path is a plain
        // concatenation.
        info.dataFolder = QDir(folder).filePath(demo::DataFolderName) + QLatin1Char('/');
        info.mainFile = info.dataFolder + demo::MainFileName;
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(info.mainFile, false, true);
        auto count = [&](const char* table) {
            // Each count is the single field of a one-row snapshot, read as a long.
            return db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(table), dao::dbOpenSnapshot)->Fields(0).Value().toLong();
        };
        info.vehicles = count("TVEH");
        info.works = count("TVEH_DETAIL");
        db->Close();
        std::printf("Suite de démonstration déjà construite dans %s : %ld véhicules, %ld travaux\n", qPrintable(folder), info.vehicles,
                    info.works);
        return info;
    }
    std::printf("Suite de démonstration (facteur %d) dans %s...\n", factor, qPrintable(folder));
    // Flushed so the line shows before a build that may take long.
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    demo::SuiteInfo info = demo::buildSuite(folder, factor);
    // The timer gives milliseconds, shown in seconds: 12345.6 ms prints as 12.3 s.
    std::printf("  %ld véhicules, %ld travaux, construite en %.1f s\n", info.vehicles, info.works, ms(t) / 1000);
    std::fflush(stdout);
    return info;
}

} // namespace bench
