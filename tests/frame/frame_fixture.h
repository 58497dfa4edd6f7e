#pragma once
// A small installation of the suite in a temporary folder, with the module
// folder as current directory, the message boxes scripted and the shared
// variables of the program back at their start values.
#include "demo/demo_suite.h"
#include "frame/DECLARE.h"
#include "support/application.h"
#include "support/suite_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace frametest {

class SuiteTest : public testsupport::ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        ASSERT_TRUE(folder_.entered());
        QDir(root()).mkpath(QStringLiteral("DONNEES"));
        QDir(root()).mkpath(QStringLiteral("STOCK"));
    }

    // The installation folder (parent of the current directory), with "/".
    QString root() const { return folder_.root(); }
    QString dataFolder() const { return root() + QStringLiteral("DONNEES/"); }
    QString stockFolder() const { return root() + QStringLiteral("STOCK/"); }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(root() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private:
    testsupport::SuiteFolder folder_;
};

// A suite with its paths database and its main database, as the options say.
class DatabaseSuiteTest : public SuiteTest {
protected:
    QString mainFile() const { return dataFolder() + demo::MainFileName; }

    void makePaths(const demo::PathsOptions& options = {}, const QString& mainName = demo::MainFileName)
    {
        auto db = demo::createPathsDatabase(root() + demo::PathsFileName, stockFolder(), dataFolder(), mainName, options);
        db->Close();
    }
    void makeMain(const demo::MainOptions& options = {})
    {
        auto db = demo::createMainDatabase(mainFile(), options);
        db->Close();
    }
    void makeSuite(const demo::MainOptions& main = {}, const demo::PathsOptions& paths = {})
    {
        makePaths(paths);
        makeMain(main);
    }
};

} // namespace frametest
