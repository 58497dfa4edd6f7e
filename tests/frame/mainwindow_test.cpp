// The main window: start-up sequence, caption, status bar, menus, resize.
#include "frame/MDIMENU_VEH.h"
#include "frame/M_ECRAN.h"
#include "frame_fixture.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "platform/forms/forms.h"
#include "platform/runtime/strings.h"

#include <QFile>


namespace {

using forms::Form;
using forms::instance;
using forms::testing::answerNext;
using frametest::DatabaseSuiteTest;

// Tests choose with makeSuite, makePaths or writeFile what lies in the suite folder before start()
// runs the window's start-up on it; a test that calls none of them starts with no paths database
// at all.
class MainWindow : public DatabaseSuiteTest {
protected:
    void SetUp() override
    {
        DatabaseSuiteTest::SetUp();
        // The screen size is set after the base set-up, so every test starts on a 19200 by 14400
        // screen; a test that wants another size sets it again before start(), as the 12000-wide
        // test does.
        forms::testing::setScreenSize(19200, 14400);
    }
    // Loads the main window (its start-up runs); true when the program went on.
    bool start()
    {
        MDIMENU_VEH& m = instance<MDIMENU_VEH>();
        // Raccorde gets the vehicle window's and the reminders window's instance functions and
        // Cree_Outil_Word before Load, because Load runs the start-up; after a good start-up
        // Outil_Word is set.
        m.Raccorde({&instance<FFICVEH>, &instance<FRELANCES>, &Cree_Outil_Word});
        // A start-up failure that stops the program leaves Load through forms::EndProgram, and the
        // session must then be marked ended.
        try {
            m.Load();
        } catch (const forms::EndProgram&) {
            EXPECT_TRUE(session().ended());
        }
        // Checked after the try block, so that whichever way the session ended, the window is not
        // shown and the failing tests see main().Visible() false.
        if (session().ended())
            return false;
        m.Show();
        // Pending events are run so the tests read sizes and panels only after the shown window
        // has handled its events.
        forms::testing::processEvents();
        return true;
    }
    MDIMENU_VEH& main() { return instance<MDIMENU_VEH>(); }
    // Panels are numbered from 1 to 4.
    forms::Panel& panel(int i) { return main().PIC_STATUS->Panels()(i); }
    QString expectedCaption(const QString& folder) const
    {
        // The caption is the name, three spaces, the version and 26 spaces before the data folder,
        // as MainCaption checks.
        return QStringLiteral("Gestion des véhicules   V9.5.05") + rt::Space(26) + folder;
    }
};

TEST(MainCaption, VersionAndDataFolder)
{
    struct Case {
        int revision;
        const char* text;
    };
    // The revision always takes two digits: 5 gives 05, 0 gives 00 and 123 gives 23.
    const Case cases[] = {{5, "V9.5.05"}, {12, "V9.5.12"}, {123, "V9.5.23"}, {0, "V9.5.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(Legende_Principale(QStringLiteral("Gestion des véhicules"), 9, 5, c.revision, QStringLiteral("D:\\DONNEES\\")),
                  QStringLiteral("Gestion des véhicules   ") + QLatin1String(c.text) + rt::Space(26) + QStringLiteral("D:\\DONNEES\\"))
            << c.revision;
    // With an empty folder the caption ends with the 26 spaces.
    EXPECT_EQ(Legende_Principale(QStringLiteral("G"), 10, 0, 5, QString()), QStringLiteral("G   V10.0.05") + rt::Space(26));
}

TEST(MainChildHeight, NeverBelowZero)
{
    // The result is the first argument less the second and 1500: 10000 - 375 - 1500 = 8125; 1875
    // gives exactly 0, and 1000 would give -875, which comes back as 0.
    EXPECT_EQ(Hauteur_Fille(10000, 375), 8125);
    EXPECT_EQ(Hauteur_Fille(1875, 375), 0);
    EXPECT_EQ(Hauteur_Fille(1000, 375), 0);
}

TEST_F(MainWindow, StartUpOnAGoodSuite)
{
    makeSuite();
    demo::writeSettingsFile(root() + demo::SettingsFileName, 1);
    // The start-up clears the translation font, whatever it held.
    Trad_Police = QStringLiteral("Arial");
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Type_Calendrier, 1);
    EXPECT_EQ(Ecran_Largeur, 19200);
    EXPECT_EQ(Ecran_Hauteur, 14400);
    // On this screen the window is 2445 narrower and 500 lower than the screen, so 16755 wide and
    // 13900 high, the figures panel 1 shows with the height first.
    EXPECT_EQ(main().Width(), 19200 - 2445);
    EXPECT_EQ(main().Height(), 14400 - 500);
    EXPECT_EQ(main().Left(), 0);
    EXPECT_EQ(main().Top(), 0);
    EXPECT_EQ(main().Caption(), expectedCaption(dataFolder()));
    EXPECT_TRUE(Base_Principale);
    EXPECT_TRUE(Outil_Word);
    EXPECT_EQ(NumAppli, 0);
    EXPECT_EQ(Trad_Police, QString());
    // The list dialogs centre themselves on the main window.
    EXPECT_EQ(Zone_Top, main().Top());
    EXPECT_EQ(Zone_Hauteur, main().Height());

    ASSERT_EQ(main().PIC_STATUS->Panels().Count(), 4);
    EXPECT_EQ(main().PIC_STATUS->Height(), 375);
    EXPECT_EQ(main().PIC_STATUS->FontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(main().PIC_STATUS->FontBold());
    EXPECT_TRUE(panel(1).Visible());
    EXPECT_EQ(panel(1).Text(), QStringLiteral("13900 x 16755"));
    // Panels 2 and 3 show only while the vehicle and reminders windows are open, and neither is
    // open yet; panel 4 is hidden as well.
    for (int i = 2; i <= 4; ++i)
        EXPECT_FALSE(panel(i).Visible()) << i;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(panel(i).MinWidth(), 1440) << i;

    EXPECT_EQ(main().M_VEHIC->Caption(), QStringLiteral("&Fiches véhicules"));
    EXPECT_EQ(main().M_RELANC->Caption(), QStringLiteral("&Relances"));
    EXPECT_EQ(main().M_INFOS->Caption(), QStringLiteral("I&nformations"));
    EXPECT_EQ(main().M_PARAM->Caption(), QStringLiteral("&Paramètres"));
    EXPECT_FALSE(main().M_PARAM->Enabled());
    EXPECT_EQ(main().M_QUIT->Caption(), QStringLiteral("&Quitter"));
    // No child window at start-up.
    EXPECT_EQ(forms::Forms.Count(), 1);
    EXPECT_EQ(forms::Forms(0), &main());
}

TEST_F(MainWindow, ScreenExactly12000WideGivesAWindowAsWide)
{
    makeSuite();
    // The size is set again after the fixture's, so the start-up reads 12000 by 9000; the window
    // then takes the screen's full width and 500 less than its height, 8500.
    forms::testing::setScreenSize(12000, 9000);
    ASSERT_TRUE(start());
    EXPECT_EQ(main().Width(), 12000);
    EXPECT_EQ(main().Height(), 8500);
    EXPECT_EQ(panel(1).Text(), QStringLiteral("8500 x 12000"));
}

TEST_F(MainWindow, MissingMainDatabaseIsReportedAndTheWindowOpens)
{
    // Only the paths are made, not the main database: the start-up reports it in one box and goes
    // on with Base_Principale false and no folder in the caption.
    makePaths();
    // Each box the code shows takes the next scripted answer, so one answer is queued for each box
    // the test expects.
    answerNext(forms::vbOK);
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("control appli: (2) : ")));
    EXPECT_FALSE(Base_Principale);
    EXPECT_TRUE(Outil_Word);
    EXPECT_EQ(main().Caption(), expectedCaption(QString()));
    EXPECT_EQ(panel(1).Text(), QStringLiteral("13900 x 16755"));
}

TEST_F(MainWindow, PathsFileThatIsNoDatabaseIsReportedAndTheWindowOpens)
{
    // A 4096-byte file of 'x' stands where the paths database goes; it exists but is no database,
    // and the report carries (1) where a missing main database gives (2).
    writeFile(demo::PathsFileName, QByteArray(4096, 'x'));
    answerNext(forms::vbOK);
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("control appli: (1) : ")));
    EXPECT_EQ(main().Caption(), expectedCaption(QString()));
}

TEST_F(MainWindow, BadCalendarSettingIsReportedAndTheStartUpGoesOn)
{
    makeSuite();
    // "un" cannot be read as the calendar number, so the start-up reports a type mismatch, leaves
    // Type_Calendrier at 0 and goes on.
    writeFile(demo::SettingsFileName, "MIRE=ON\r\nCALENDRIER=un\r\n");
    answerNext(forms::vbOK);
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Procedure Init_Params_Locaux : Type incompatible"));
    EXPECT_EQ(Type_Calendrier, 0);
    EXPECT_TRUE(Base_Principale);
    EXPECT_EQ(main().Caption(), expectedCaption(dataFolder()));
}

TEST_F(MainWindow, StartUpEndsOnTheStartUpFailuresThatStopIt)
{
    // No paths database.
    answerNext(forms::vbOK);
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("La base de données DBPATH.MDB est introuvable !"));
    EXPECT_FALSE(main().Visible());
}

TEST_F(MainWindow, MissingNoteFieldEndsAfterTheStructureUpdate)
{
    demo::MainOptions options;
    // The main database is built without the note2 field; the start-up updates the structure, says
    // so in one box and ends the program, so start() returns false.
    options.note2 = false;
    makeSuite(options);
    answerNext(forms::vbOK);
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("Une mise à jour de structure des données a été effectuée.")));
    EXPECT_FALSE(main().Visible());
}

TEST_F(MainWindow, MenusShowTheChildWindowsAndTheirPanels)
{
    makeSuite();
    ASSERT_TRUE(start());

    // trigger runs the menu item's handler as a click would.
    main().M_VEHIC->trigger();
    FFICVEH& veh = instance<FFICVEH>();
    ASSERT_TRUE(veh.isLoaded());
    EXPECT_TRUE(veh.isMDIChild());
    EXPECT_EQ(veh.Caption(), QStringLiteral("Fiches Véhicules") + rt::Space(20) + dataFolder());
    EXPECT_TRUE(panel(2).Visible());
    EXPECT_EQ(panel(2).Text(), QStringLiteral("Suivi Véhicules"));
    EXPECT_FALSE(panel(3).Visible());

    main().M_RELANC->trigger();
    FRELANCES& rel = instance<FRELANCES>();
    ASSERT_TRUE(rel.isLoaded());
    EXPECT_EQ(rel.Caption(), QStringLiteral("Relances") + rt::Space(20) + dataFolder());
    EXPECT_TRUE(panel(3).Visible());
    EXPECT_EQ(panel(3).Text(), QStringLiteral("Relances"));
    // Three forms: the main window and its two children.
    EXPECT_EQ(forms::Forms.Count(), 3);

    // The same windows again: no second window.
    main().M_VEHIC->trigger();
    main().M_RELANC->trigger();
    EXPECT_EQ(forms::Forms.Count(), 3);

    // A click on a panel brings its window to the front; panel 1 does nothing.
    forms::testing::processEvents();
    // The status bar's handler is called directly with the panel; events are run after each call
    // so that ActiveForm reflects the activation.
    main().PIC_STATUS_PanelClick(panel(2));
    forms::testing::processEvents();
    EXPECT_EQ(main().ActiveForm(), &veh);
    main().PIC_STATUS_PanelClick(panel(1));
    forms::testing::processEvents();
    EXPECT_EQ(main().ActiveForm(), &veh);
    main().PIC_STATUS_PanelClick(panel(3));
    forms::testing::processEvents();
    EXPECT_EQ(main().ActiveForm(), &rel);

    // The reminders window hides its panel through its Quit button.
    forms::testing::click(rel.Cmd_Quitter);
    EXPECT_FALSE(rel.isLoaded());
    EXPECT_FALSE(panel(3).Visible());
    EXPECT_TRUE(panel(2).Visible());

    // The vehicle window hides its panel whenever it unloads.
    EXPECT_TRUE(veh.Unload());
    EXPECT_FALSE(panel(2).Visible());
    EXPECT_TRUE(panel(1).Visible());

    // Opened again: loaded afresh, caption not doubled.
    main().M_VEHIC->trigger();
    EXPECT_EQ(veh.Caption(), QStringLiteral("Fiches Véhicules") + rt::Space(20) + dataFolder());
    EXPECT_TRUE(panel(2).Visible());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MainWindow, VehicleMenuRestoresAMinimisedWindow)
{
    makeSuite();
    ASSERT_TRUE(start());
    main().M_VEHIC->trigger();
    FFICVEH& veh = instance<FFICVEH>();
    // Minimised first, so the second menu click has to restore the window as well as activate it.
    veh.setWindowState(forms::vbMinimized);
    forms::testing::processEvents();
    main().M_VEHIC->trigger();
    forms::testing::processEvents();
    EXPECT_EQ(veh.WindowState(), forms::vbNormal);
    EXPECT_EQ(main().ActiveForm(), &veh);
}

TEST_F(MainWindow, InformationsSetsTheModuleNumber)
{
    makeSuite();
    ASSERT_TRUE(start());
    EXPECT_EQ(NumAppli, 0);
    // The release notes database is made first so that the Informations window has one to open;
    // NumAppli is checked both while the modal window shows and after it is unloaded.
    demo::createReleaseNotesDatabase(root() + demo::ReleaseNotesFileName)->Close();
    QString shown;
    forms::testing::whenModalShows([&](Form& f) {
        shown = f.Name();
        EXPECT_EQ(NumAppli, 10);
        f.Unload();
    });
    main().M_INFOS->trigger();
    EXPECT_EQ(NumAppli, 10);
    EXPECT_EQ(shown, QStringLiteral("F_EVOLUTION"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MainWindow, QuitEndsAtOnceWithoutUnloadingTheChildren)
{
    makeSuite();
    ASSERT_TRUE(start());
    main().M_VEHIC->trigger();
    main().M_QUIT->trigger();
    EXPECT_TRUE(session().ended());
    // The vehicle window's unload handler did not run.
    EXPECT_TRUE(panel(2).Visible());
}

TEST_F(MainWindow, ResizeFitsTheChildWindowsInNormalState)
{
    makeSuite();
    ASSERT_TRUE(start());
    main().M_VEHIC->trigger();
    main().M_RELANC->trigger();
    FFICVEH& veh = instance<FFICVEH>();
    FRELANCES& rel = instance<FRELANCES>();
    forms::testing::processEvents();

    main().setWidth(15000);
    main().setHeight(12000);
    forms::testing::processEvents();
    EXPECT_EQ(panel(1).Text(), QStringLiteral("12000 x 15000"));
    // With 12000 high and a 375 status bar, childHeight is 12000 - 375 - 1500 = 10125, and the
    // width is 15000 - 120 = 14880.
    const int childHeight = 12000 - main().PIC_STATUS->Height() - 1500;
    // The width of the work area: the frame's less its borders.
    const int childWidth = main().ScaleWidth();
    EXPECT_EQ(childWidth, 15000 - 2 * 60);
    EXPECT_EQ(veh.Height(), childHeight);
    EXPECT_EQ(veh.Width(), childWidth);
    EXPECT_EQ(rel.Height(), childHeight);
    EXPECT_EQ(rel.Width(), childWidth);

    // A maximised child keeps the work area; a minimised one its size.
    rel.Unload();
    veh.setWindowState(forms::vbMaximized);
    forms::testing::processEvents();
    main().setWidth(14000);
    main().setHeight(11000);
    forms::testing::processEvents();
    EXPECT_EQ(panel(1).Text(), QStringLiteral("11000 x 14000"));
    EXPECT_EQ(veh.WindowState(), forms::vbMaximized);
    // The maximised child is not given the normal-state height, which here would be 11000 - 375 -
    // 1500 = 9125.
    EXPECT_NE(veh.Height(), 11000 - main().PIC_STATUS->Height() - 1500);

    veh.setWindowState(forms::vbNormal);
    forms::testing::processEvents();
    // Restored to normal first, then minimised; the size it has while minimised must survive the
    // next resize of the frame.
    veh.setWindowState(forms::vbMinimized);
    forms::testing::processEvents();
    const int minW = veh.Width(), minH = veh.Height();
    main().setWidth(15000);
    main().setHeight(12000);
    forms::testing::processEvents();
    EXPECT_EQ(veh.WindowState(), forms::vbMinimized);
    EXPECT_EQ(veh.Width(), minW);
    EXPECT_EQ(veh.Height(), minH);

    // A very small frame: the children get no negative height.
    veh.setWindowState(forms::vbNormal);
    forms::testing::processEvents();
    // A 1500-high frame would give 1500 - 375 - 1500, below zero; the child's height must still be
    // 0 or more, as in MainChildHeight.
    main().setHeight(1500);
    forms::testing::processEvents();
    EXPECT_GE(veh.Height(), 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MainWindow, MinimisedFrameOnlyRenewsPanel1)
{
    makeSuite();
    ASSERT_TRUE(start());
    main().M_VEHIC->trigger();
    FFICVEH& veh = instance<FFICVEH>();
    forms::testing::processEvents();
    // The child gets a size of its own, so any refit while the frame is minimised would show.
    veh.setWidth(5000);
    veh.setHeight(4000);
    forms::testing::processEvents();
    main().setWindowState(forms::vbMinimized);
    forms::testing::processEvents();
    EXPECT_EQ(veh.Width(), 5000);
    EXPECT_EQ(veh.Height(), 4000);
    // Panel 1 always shows the height, then the width, here the minimised frame's own size.
    EXPECT_EQ(panel(1).Text(), QString::number(main().Height()) + QStringLiteral(" x ") + QString::number(main().Width()));
    // Restored: the child in normal state is fitted again.
    main().setWindowState(forms::vbNormal);
    forms::testing::processEvents();
    // On restore the normal child is fitted again to the work area: ScaleWidth wide, and the
    // frame's height less the status bar and 1500 high.
    EXPECT_EQ(veh.Width(), main().ScaleWidth());
    EXPECT_EQ(veh.Height(), main().Height() - main().PIC_STATUS->Height() - 1500);
}

} // namespace
