#pragma once
// A small installation of the suite in a temporary folder, with the module
// folder as current directory, the message boxes scripted and the shared
// variables of the program back at their start values.
#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/M_ECRAN.h"
#include "frame/M_PATCH_VEH.h"
#include "suite_folder.h"

#include "platform/forms/gtest_session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace frametest {

// Puts the shared variables back as they are when the program starts.
inline void resetSharedVariables()
{
    Base_Principale.reset();
    Chemin_Donnees.clear();
    Chemin_Stock.clear();
    Zone_Top = 0;
    Zone_Hauteur = 0;
    NumAppli = 0;
    Trad_Police.clear();
    Type_Calendrier = 0;
    Mire_Active = true;
    Site_Defaut.clear();
    Journal_Patch.clear();
    Patch_Erreur = false;
    Ecran_Largeur = 0;
    Ecran_Hauteur = 0;
    Rpt_Fichier.clear();
    Rpt_Base.fill(QString());
    Rpt_Selection.clear();
    Rpt_FormuleNom.fill(QString());
    Rpt_FormuleTexte.fill(QString());
    Rpt_ModeImpression = 0;
}

class SuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.entered());
        QDir(root()).mkpath(QStringLiteral("DONNEES"));
        QDir(root()).mkpath(QStringLiteral("STOCK"));
        resetSharedVariables();
        Identifie_Application();
        session_ = std::make_unique<forms::testing::GTestSession>();
    }
    void TearDown() override
    {
        session_.reset();
        resetSharedVariables();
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

    forms::testing::Session& session() { return *session_; }
    const std::vector<forms::testing::MessageBoxRecord>& boxes() const { return session_->boxes(); }

private:
    SuiteFolder folder_;
    std::unique_ptr<forms::testing::Session> session_;
};

} // namespace frametest

#include "demo/demo_suite.h"

namespace frametest {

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
