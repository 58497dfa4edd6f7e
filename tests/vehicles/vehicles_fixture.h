#pragma once
// The vehicle window on a copy of a demo suite: the main window started on
// it (its start-up runs), message boxes scripted and observed, the screen at
// the size that gives the window its designed size.
#include "frame/MDIMENU_VEH.h"
#include "frame/frame_fixture.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_suite.h"
#include "platform/forms/forms.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vehtest {

namespace ft = forms::testing;

// The screen on which the main window leaves the vehicle window its
// designed size (12180 x 9015 twips) and no scaling.
constexpr int EcranLargeur = 14745;
constexpr int EcranHauteur = 11390;

// The demo suite the tests copy, built once for the test program.
inline const demo::SuiteInfo& modele()
{
    static QTemporaryDir dir;
    static const demo::SuiteInfo info = demo::buildSuite(dir.path() + QStringLiteral("/suite"), 1);
    return info;
}

// The day the tests take as today.
inline const QDate Aujourdhui(2025, 3, 14);

class FenetreVehicules : public frametest::SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        forms::applyLook();
        rt::setClock([] { return QDateTime(Aujourdhui, QTime(9, 30)); });
        const demo::SuiteInfo& m = modele();
        ASSERT_TRUE(QFile::copy(m.mainFile, mainFile()));
        ASSERT_TRUE(QFile::copy(m.stockFile, stockFolder() + demo::StockFileName));
        ASSERT_TRUE(QFile::copy(m.settingsFile, root() + demo::SettingsFileName));
        ASSERT_TRUE(QFile::copy(m.releaseNotesFile, root() + demo::ReleaseNotesFileName));
        demo::createPathsDatabase(root() + demo::PathsFileName, stockFolder(), dataFolder(), demo::MainFileName)->Close();
        ft::setScreenSize(EcranLargeur, EcranHauteur);
    }
    QString mainFile() const { return dataFolder() + demo::MainFileName; }

    // Starts the program and opens the vehicle window from its menu.
    FFICVEH& ouvre()
    {
        MDIMENU_VEH& m = forms::instance<MDIMENU_VEH>();
        m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
        m.Load();
        EXPECT_FALSE(session().ended());
        m.Show();
        m.M_VEHIC->trigger();
        ft::processEvents();
        return fiche();
    }
    FFICVEH& fiche() { return forms::instance<FFICVEH>(); }
    // Moves the list to the vehicle of a registration.
    static void surVehicule(FFICVEH& f, const QString& immat)
    {
        auto rs = f.DBD_TVEH->Recordset();
        rs->FindFirst(QStringLiteral("TVEH_IMMAT = ") + rt::SqlText(immat));
        EXPECT_FALSE(rs->NoMatch()) << immat.toStdString();
    }
    // Opens the window on the detail tab of a vehicle.
    FFICVEH& detail(const QString& immat)
    {
        FFICVEH& f = ouvre();
        surVehicule(f, immat);
        f.SST_ONGLET->setTab(1);
        ft::processEvents();
        return f;
    }
    MDIMENU_VEH& principale() { return forms::instance<MDIMENU_VEH>(); }

    // A statement on the main database, through a connection of its own.
    dao::DatabasePtr base() { return dao::DBEngine().Workspaces(0).OpenDatabase(mainFile()); }
    rt::Variant valeur(const QString& sql)
    {
        auto rs = base()->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Eof() ? rt::Variant::Null() : rs->Fields(0).Value();
    }
    long compte(const QString& sql) { return valeur(QStringLiteral("SELECT Count(*) FROM (%1)").arg(sql)).toLong(); }
};

} // namespace vehtest
