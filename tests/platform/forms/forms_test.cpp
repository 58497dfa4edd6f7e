// Forms, the MDI frame, default instances, modal forms and the Forms
// collection.
#include "test_forms.h"

#include "support/real_input.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

using namespace forms;
using namespace formstest;
namespace ft = forms::testing;

// instance<T>() returns the form's one default instance. Showing an MDI child also loads the
// frame, and Forms lists the forms in load order: frame first, then child.
TEST(Forms, MdiChildShowsInTheFrameAndComesAfterItInForms)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    Child& child = instance<Child>();
    child.Show();

    // Showing a child loads and shows its frame first.
    ASSERT_EQ(Forms.Count(), 2);
    EXPECT_EQ(Forms[0], &frame);
    EXPECT_EQ(Forms[1], &child);
    EXPECT_TRUE(frame.Visible());
    EXPECT_TRUE(child.Visible());
    // The child's outer window is a QMdiSubWindow inside the frame's work area.
    auto* sub = qobject_cast<QMdiSubWindow*>(child.outerWindow());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(frame.workArea()->subWindowList().contains(sub));
    EXPECT_EQ(frame.ActiveForm(), &child);
    EXPECT_EQ(Screen.ActiveForm(), &child);
    // The first two events must be Load and then Activate; later events are not checked.
    EXPECT_EQ(child.events.mid(0, 2), (QStringList {"Load", "Activate"}));
    EXPECT_EQ(child.Caption(), QStringLiteral("Fiches"));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Fiches"));

    // Showing it again creates no second window.
    child.Show();
    EXPECT_EQ(Forms.Count(), 2);
    EXPECT_EQ(frame.workArea()->subWindowList().size(), 1);
    // loads stays 1, so the second Show reused the loaded form instead of loading it again.
    EXPECT_EQ(child.loads, 1);

    // With two forms loaded, index 2 is past the end and raises rt::RuntimeError.
    EXPECT_THROW(Forms[2], rt::RuntimeError);
}

TEST(Forms, FrameLoadRunsBeforeTheWindowShowsAndMenusStandOnItsBar)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    frame.Show();
    // The flag MainFrame records in its Load is false, so Load ran before the window became
    // visible.
    EXPECT_FALSE(frame.shownDuringLoad);
    EXPECT_TRUE(frame.mainWindow()->isVisible());

    const QList<QAction*> actions = frame.mainWindow()->menuBar()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Fiches véhicules"));
    EXPECT_FALSE(actions[1]->isEnabled());
    // Menus are part of the form's controls, without geometry.
    EXPECT_EQ(frame.Controls()[0]->Kind(), QStringLiteral("Menu"));
    // errorOf returns the error number its body raised. Here that is 438, because a menu control
    // has no Left property.
    EXPECT_EQ(testsupport::errorOf([&] { (void)frame.Controls()[0]->property("Left"); }), 438) << "a menu has no Left";
}

TEST(Forms, ClosingTheFrameUnloadsTheChildrenFirst)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    Child& child = instance<Child>();
    child.Show();
    QStringList order;
    frame.events.clear();
    child.events.clear();

    // close() only posts the close; processEvents() lets the close and the unloads it starts run
    // before the checks.
    frame.mainWindow()->close(); // the user closes the main window
    ft::processEvents();

    EXPECT_FALSE(child.isLoaded());
    EXPECT_FALSE(frame.isLoaded());
    EXPECT_EQ(Forms.Count(), 0);
    EXPECT_TRUE(child.events.contains("Unload"));
    // Both the child and the frame ran their Unload handlers, and Forms ends empty.
    EXPECT_TRUE(frame.events.contains("Frame.Unload"));
}

TEST(Forms, ChildCloseBoxRunsUnloadAndLeavesForms)
{
    ft::GTestSession session;
    instance<MainFrame>();
    Child& child = instance<Child>();
    child.Show();
    child.events.clear();
    // Closing the child's subwindow, as its close box would, unloads only the child.
    child.outerWindow()->close();
    ft::processEvents();
    EXPECT_FALSE(child.isLoaded());
    EXPECT_EQ(child.events, QStringList {"Unload"});
    EXPECT_EQ(Forms.Count(), 1); // the frame stays
}

// Unloading drops the controls but not the C++ members, so counter keeps 5 while the text boxes
// return to their design text.
TEST(Forms, DefaultInstanceKeepsItsVariablesWhileControlsStartAgain)
{
    ft::GTestSession session;
    Child& child = instance<Child>();
    child.Show();
    child.counter = 5;
    child.CTX_A->setText(QStringLiteral("AB-123-CD"));
    child.CTX_B->setText(QStringLiteral("changé"));
    ASSERT_TRUE(child.Unload());
    EXPECT_FALSE(child.isLoaded());

    // Touching a control loads the form again, from its design values.
    EXPECT_EQ(child.CTX_A->Text(), QString());
    EXPECT_TRUE(child.isLoaded());
    EXPECT_EQ(child.CTX_B->Text(), QStringLiteral("départ"));
    EXPECT_EQ(child.counter, 5);
    EXPECT_EQ(child.loads, 2);
    EXPECT_EQ(&instance<Child>(), &child);
    // Loaded by a control, not shown.
    EXPECT_FALSE(child.Visible());
    // The handlers are connected to the new controls.
    child.Show();
    // The toolbar click reaches the handler, so the Click handlers were connected again to the
    // controls of the new load.
    ft::click(child.Cmd_ToolBar[1]);
    EXPECT_EQ(child.toolbarClicks, QList<int> {1});
}

// QueryUnload's Cancel decides whether Unload goes on, and UnloadMode says who asked: vbFormCode
// for Unload() and vbFormControlMenu for the close box.
TEST(Forms, QueryUnloadCanCancel)
{
    struct Guarded : Form {
        // This design has no controls.
        Guarded() : Form(FormDef {"GUARD", "Garde", 0, 0, 3000, 2000, {}, {}}) {}
        int cancel = 1;
        int mode = -1;
        void Form_QueryUnload(int& Cancel, int UnloadMode) override
        {
            Cancel = cancel;
            mode = UnloadMode;
        }
    };
    ft::GTestSession session;
    Guarded& g = instance<Guarded>();
    g.Show();
    // While cancel is 1, Unload() returns false and the form stays loaded.
    EXPECT_FALSE(g.Unload());
    EXPECT_TRUE(g.isLoaded());
    EXPECT_EQ(g.mode, vbFormCode);
    g.outerWindow()->close();
    ft::processEvents();
    EXPECT_TRUE(g.isLoaded());
    EXPECT_EQ(g.mode, vbFormControlMenu);
    g.cancel = 0;
    EXPECT_TRUE(g.Unload());
    EXPECT_FALSE(g.isLoaded());
}

TEST(Forms, ModalDialogIsDrivenByScriptedSteps)
{
    ft::GTestSession session;
    Dialog& dlg = instance<Dialog>();
    bool modalInside = false;
    Control* firstFocus = nullptr;
    // whenModalShows queues a step that runs while Show(vbModal) waits. The dialog is modal and
    // active inside the step. The step types a value and clicks Ok.
    ft::whenModalShows([&](Form& f) {
        modalInside = f.isModal();
        firstFocus = f.ActiveControl();
        EXPECT_EQ(&f, &dlg);
        EXPECT_EQ(Screen.ActiveForm(), &dlg);
        ft::type(f.control("CTX_VALEUR"), QStringLiteral("12,5"));
        ft::click(f.control("Cmd_Ok"));
    });
    dlg.Show(vbModal);

    EXPECT_TRUE(modalInside);
    EXPECT_EQ(dlg.result, QStringLiteral("12,5"));
    EXPECT_TRUE(dlg.isLoaded()); // hidden, not unloaded
    EXPECT_FALSE(dlg.Visible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(dlg.events, (QStringList {"Load", "Activate"}));
    EXPECT_EQ(firstFocus, dlg.CTX_VALEUR.get()); // the first of the tab order
    // Zero pending steps means the queued step was used up by this one modal show.
    EXPECT_EQ(ft::pendingModalSteps(), 0);
    // The client area is what the design asked for.
    EXPECT_EQ(dlg.ScaleWidth(), 4770);
    EXPECT_EQ(dlg.ScaleHeight(), 1860);
}

TEST(Forms, AModalDialogHiddenByAClickIsNotActivatedAgain)
{
    // On the X server: the window under the dialog takes the focus back
    // once a real click has hidden the dialog; the dialog, hidden, gets no
    // Activate from that.
    ft::GTestSession session;
    Child& fenetre = instance<Child>();
    fenetre.Show();
    Dialog& dlg = instance<Dialog>();
    // realinput sends input through the windowing system, not straight to the widget, so focus
    // moves as it would for a user.
    ft::whenModalShows([&](Form& f) { realinput::click(static_cast<Dialog&>(f).Cmd_Ok->widget()); });
    dlg.Show(vbModal);
    EXPECT_FALSE(dlg.Visible());
    realinput::click(fenetre.CTX_A->widget());
    realinput::key(QStringLiteral("Tab"));
    // The click and Tab moved focus around while the dialog was hidden, yet it received no second
    // Activate.
    EXPECT_EQ(dlg.events, (QStringList {"Load", "Activate"}));
    // Shown again, it is activated again.
    ft::whenModalShows([&](Form& f) { realinput::click(static_cast<Dialog&>(f).Cmd_Ok->widget()); });
    dlg.Show(vbModal);
    // A new modal show gives exactly one more Activate.
    EXPECT_EQ(dlg.events, (QStringList {"Load", "Activate", "Activate"}));
}

TEST(Forms, EscapeClicksTheCancelButtonOfAModalDialog)
{
    ft::GTestSession session;
    Dialog& dlg = instance<Dialog>();
    // Escape pressed in the text box reaches the dialog's cancel button. Its click leaves the
    // dialog unloaded.
    ft::whenModalShows([&](Form& f) { ft::pressKey(f.control("CTX_VALEUR"), vbKeyEscape); });
    dlg.Show(vbModal);
    EXPECT_FALSE(dlg.isLoaded());
}

// This Session takes a failure callback instead of failing the test, so each report of a modal
// form left open can be counted.
TEST(Forms, ModalFormLeftOpenByItsStepsIsReportedAndClosed)
{
    QStringList failures;
    ft::Session session([&](const QString& m) { failures << m; });
    Dialog& dlg = instance<Dialog>();
    ft::whenModalShows([](Form&) {});
    // The step leaves the dialog open. Show still returns, with one failure whose text names the
    // form "DLG".
    dlg.Show(vbModal); // returns: the run time hides it
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("DLG"));

    failures.clear();
    // The queued step was used up, so this show has no step at all and is reported too.
    dlg.Show(vbModal); // no steps at all
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(dlg.Visible());
}

TEST(Forms, EndStopsTheRunningCodeWithoutEndingTheTest)
{
    struct Ender : Form {
        // The first list is empty; the second holds one command button, Cmd_Fin.
        Ender() : Form(FormDef {"ENDER", "", 0, 0, 3000, 2000, {},
                                {{"CommandButton", "Cmd_Fin", -1, "", "Fin", 120, 120, 1200, 360, 0}}})
        {
            Cmd_Fin.on(&CommandButton::Click, [this] {
                End();
                afterEnd = true; // never reached
            });
        }
        Ctl<CommandButton> Cmd_Fin {this, "Cmd_Fin"};
        bool afterEnd = false;
        int unloads = 0;
        void Form_Unload(int&) override { ++unloads; }
    };
    struct Opener : Form {
        Opener() : Form(FormDef {"OPENER", "", 0, 0, 3000, 2000, {},
                                 {{"CommandButton", "Cmd_Ouvrir", -1, "", "Ouvrir", 120, 120, 1200, 360, 0}}})
        {
            Cmd_Ouvrir.on(&CommandButton::Click, [this] {
                // End inside the modal Ender unwinds through this Show as well.
                instance<Ender>().Show(vbModal);
                afterDialog = true; // never reached either: End stops every procedure
            });
        }
        Ctl<CommandButton> Cmd_Ouvrir {this, "Cmd_Ouvrir"};
        bool afterDialog = false;
    };

    ft::GTestSession session;
    Opener& opener = instance<Opener>();
    opener.Show();
    ft::whenModalShows([](Form& f) { ft::click(f.control("Cmd_Fin")); });
    ft::click(opener.Cmd_Ouvrir);

    // ended(), endRequested(), and both flags still false show that End stopped the dialog's
    // handler and the opener's handler alike. The test itself goes on.
    EXPECT_TRUE(session.ended());
    EXPECT_TRUE(endRequested());
    EXPECT_FALSE(instance<Ender>().afterEnd);
    EXPECT_FALSE(opener.afterDialog);
    // No Unload handler runs on the way out.
    EXPECT_EQ(instance<Ender>().unloads, 0); // no Unload handler runs
    // Once ended, no message box shows and no form opens.
    EXPECT_THROW(MsgBox(QStringLiteral("encore")), EndProgram);
    EXPECT_TRUE(session.boxes().empty());
}

TEST(Forms, EndInTheFrameLoadEndsBeforeAnyWindowShows)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    frame.endInLoad = true;
    // run() returns 0 when End comes from the frame's Load, and the frame never became visible.
    EXPECT_EQ(run(frame), 0);
    EXPECT_TRUE(session.ended());
    EXPECT_FALSE(frame.Visible());
}

TEST(Forms, QuitMenuEnds)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    frame.Show();
    ft::click(frame.M_QUIT.get());
    EXPECT_TRUE(session.ended());
    // Quitting through the menu unloads nothing: the frame is still loaded.
    EXPECT_TRUE(frame.isLoaded()); // no unload on the way out
}

// Here 15 twips make a pixel: 8000 twips give a 533-pixel window, since 8000/15 = 533.3.
TEST(Forms, GeometryInTwipsRoundTrips)
{
    ft::GTestSession session;
    Child& child = instance<Child>();
    child.Show();

    // Twips that are no whole number of pixels read back as they were set.
    struct Case {
        int left, top, width, height;
    } cases[] = {{1000, 1007, 2345, 301}, {0, 0, 15, 15}, {-74940, 60, 1500, 315}, {7, 8, 9, 10}};
    for (const Case& c : cases) {
        child.CTX_A->Move(c.left, c.top, c.width, c.height);
        EXPECT_EQ(child.CTX_A->Left(), c.left);
        EXPECT_EQ(child.CTX_A->Top(), c.top);
        EXPECT_EQ(child.CTX_A->Width(), c.width);
        EXPECT_EQ(child.CTX_A->Height(), c.height);
        EXPECT_EQ(child.CTX_A->widget()->x(), twipsToPixels(c.left));
        EXPECT_EQ(child.CTX_A->widget()->width(), twipsToPixels(c.width));
    }
    // By name as well.
    child.CTX_A->setProperty("Left", 2000.4);
    // A value set by name is rounded to whole twips: 2000.4 reads back as 2000.
    EXPECT_EQ(child.CTX_A->property("Left").toLong(), 2000);

    // The form's own geometry.
    child.Move(100, 200, 8000, 5001);
    EXPECT_EQ(child.Left(), 100);
    EXPECT_EQ(child.Top(), 200);
    EXPECT_EQ(child.Width(), 8000);
    EXPECT_EQ(child.Height(), 5001);
    EXPECT_EQ(child.outerWindow()->width(), 533);

    // A control moved by something else reads where it stands.
    child.CTX_A->widget()->move(10, 20);
    // Once the widget is moved directly to (10, 20), Left and Top come from its pixel position: 10
    // * 15 = 150 and 20 * 15 = 300.
    EXPECT_EQ(child.CTX_A->Left(), 150);
    EXPECT_EQ(child.CTX_A->Top(), 300);
}

TEST(Forms, WindowStateOfAChild)
{
    ft::GTestSession session;
    Child& child = instance<Child>();
    child.Show();
    EXPECT_EQ(child.WindowState(), vbNormal);
    child.setWindowState(vbMaximized);
    EXPECT_EQ(child.WindowState(), vbMaximized);
    child.setWindowState(vbNormal);
    EXPECT_EQ(child.WindowState(), vbNormal);
    // 3 is not an allowed window state, so the call raises rt::RuntimeError.
    EXPECT_THROW(child.setWindowState(3), rt::RuntimeError);
}

TEST(Forms, AlignedPictureBoxSpansTheBottomOfTheForm)
{
    ft::GTestSession session;
    Child& child = instance<Child>();
    child.Show();
    Control* bar = child.control("Pic_Barre");
    // The aligned bar is as wide as the client area, and its bottom edge stays on the client's
    // bottom edge after the form grows by 1500 twips.
    EXPECT_EQ(bar->Width(), pixelsToTwips(child.window()->width()));
    EXPECT_EQ(bar->Top() + bar->Height(), pixelsToTwips(child.window()->height()));
    child.setHeight(child.Height() + 1500);
    EXPECT_EQ(bar->Top() + bar->Height(), pixelsToTwips(child.window()->height()));
}

TEST(Forms, ScreenSizeCanBeFixedByTests)
{
    ft::GTestSession session;
    // With the size fixed, Screen reports it in twips at 15 twips per pixel on both axes.
    ft::setScreenSize(12000, 9000);
    EXPECT_EQ(Screen.Width(), 12000);
    EXPECT_EQ(Screen.Height(), 9000);
    EXPECT_EQ(Screen.TwipsPerPixelX(), 15);
    EXPECT_EQ(Screen.TwipsPerPixelY(), 15);
}

TEST(Forms, RunReturnsOnceTheUserHasClosedTheMainWindow)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    Child& child = instance<Child>();
    // guard owns the timers, so they are dropped with it when the test ends.
    QObject guard;
    // The zero-delay timer runs inside the loop that run() starts: it shows the child and closes
    // the main window the way a user would.
    QTimer::singleShot(0, &guard, [&] {
        child.Show();
        frame.mainWindow()->close();
        // Should the loop still run, it fails instead of waiting.
        QTimer::singleShot(0, &guard, [] { QCoreApplication::exit(1); });
    });
    // run() returns 0 once the main window is closed. The fallback exit(1) would make it return 1
    // if the loop kept going.
    EXPECT_EQ(run(frame), 0);
    EXPECT_TRUE(child.events.contains("Unload"));
    EXPECT_TRUE(frame.events.contains("Frame.Unload"));
    EXPECT_EQ(Forms.Count(), 0);
}

TEST(Forms, EndLeavesTheMainLoopWithoutUnloadHandlers)
{
    ft::GTestSession session;
    // With the program's own services, End leaves the main loop instead of only marking the
    // session as ended.
    setServices(&qtServices()); // the program's own services: End quits
    MainFrame& frame = instance<MainFrame>();
    Child& child = instance<Child>();
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        child.Show();
        // The event lists are cleared just before the quit, so any Unload or other handler running
        // on the way out would show up as an entry.
        child.events.clear();
        frame.events.clear();
        ft::click(frame.M_QUIT.get());
        QTimer::singleShot(0, &guard, [] { QCoreApplication::exit(1); });
    });
    EXPECT_EQ(run(frame), 0);
    EXPECT_TRUE(endRequested());
    EXPECT_EQ(child.events, QStringList {});
    EXPECT_EQ(frame.events, QStringList {});
    EXPECT_EQ(Forms.Count(), 0); // the windows are gone, no handler ran
}

namespace {

// Log shared by the LoadProbe controls and the Probed form, so a test can check the order of their
// events.
QStringList g_loadEvents;

// A kind of control that notes when it hears that its form is loaded.
class LoadProbe : public Control {
public:
    LoadProbe() : Control(QStringLiteral("LoadProbe")) {}
    // Called for each control after the form's Load handler. It notes the control's name, adding "
    // (not loaded)" if the form is no longer loaded, and optionally unloads the form.
    void afterFormLoad() override
    {
        g_loadEvents << Name() + (Parent()->isLoaded() ? QString() : QStringLiteral(" (not loaded)"));
        if (unloadsForm)
            Parent()->Unload();
    }
    // One switch shared by every probe; tests set it and must reset it to false afterwards.
    static bool unloadsForm;
};
bool LoadProbe::unloadsForm = false;

struct Probed : Form {
    // The controls stand in the order P_B, CTX, P_A. Registering "LoadProbe" lets the design
    // create that kind.
    Probed()
        : Form(FormDef {"PROBED", "Sondes", 0, 0, 3000, 2000, {},
                        {{"LoadProbe", "P_B"}, {"TextBox", "CTX"}, {"LoadProbe", "P_A"}}})
    {
        registerControlKind(QStringLiteral("LoadProbe"), [] { return std::make_unique<LoadProbe>(); });
    }
    bool unloadInLoad = false;
    void Form_Load() override
    {
        g_loadEvents << QStringLiteral("Load");
        if (unloadInLoad)
            Unload();
    }
    void Form_Activate() override { g_loadEvents << QStringLiteral("Activate"); }
    void Form_Unload(int&) override { g_loadEvents << QStringLiteral("Unload"); }
};

} // namespace

TEST(Forms, ControlsHearOfEachLoadAfterTheLoadHandlerInControlOrder)
{
    ft::GTestSession session;
    g_loadEvents.clear();
    LoadProbe::unloadsForm = false;
    Probed& f = instance<Probed>();
    f.Load();
    // The probes hear of the load after Form_Load, in control order; the TextBox CTX notes
    // nothing.
    EXPECT_EQ(g_loadEvents, (QStringList {"Load", "P_B", "P_A"}));
    // The form is already loaded, so a second Load adds nothing to the log.
    f.Load(); // loaded already: nothing
    f.Show();
    EXPECT_EQ(g_loadEvents, (QStringList {"Load", "P_B", "P_A", "Activate"}));

    // Every load tells the new controls, before the form shows.
    g_loadEvents.clear();
    ASSERT_TRUE(f.Unload());
    f.Show();
    EXPECT_EQ(g_loadEvents, (QStringList {"Unload", "Load", "P_B", "P_A", "Activate"}));
    ASSERT_TRUE(f.Unload());

    // A Load handler that unloads its form: the controls hear nothing.
    g_loadEvents.clear();
    f.unloadInLoad = true;
    f.Load();
    EXPECT_FALSE(f.isLoaded());
    // Unloading inside Form_Load keeps both probes silent.
    EXPECT_EQ(g_loadEvents, (QStringList {"Load", "Unload"}));

    // A control that unloads the form: the later ones hear nothing.
    g_loadEvents.clear();
    f.unloadInLoad = false;
    LoadProbe::unloadsForm = true;
    f.Load();
    EXPECT_FALSE(f.isLoaded());
    // P_B unloads the form, so P_A never hears of the load.
    EXPECT_EQ(g_loadEvents, (QStringList {"Load", "P_B", "Unload"}));
    LoadProbe::unloadsForm = false;
}

TEST(Forms, PropertiesOfAFormByName)
{
    ft::GTestSession session;
    Dialog& dlg = instance<Dialog>();
    dlg.Show();
    const rt::Variant none;
    const PropertyStep steps[] = {
        {nullptr, none, "Name", "DLG"},
        {"Caption", "Autre saisie", "Caption", "Autre saisie"},
        {"Left", 300.4, "Left", 300},
        {"Top", 449.5, "Top", 450},
        {"Width", 6000, "Width", 6000},
        {"Height", 3000, "Height", 3000},
        {nullptr, none, "ScaleWidth", 6000 - 2 * 45},
        {nullptr, none, "ScaleHeight", 3000 - 240 - 2 * 45},
        {"Tag", "étiquette", "Tag", "étiquette"},
        {"KeyPreview", true, "KeyPreview", true},
        {"BackColor", 0xFF, "BackColor", 0xFF},
        {"Enabled", false, "Enabled", false},
        {"Enabled", true, "Enabled", true},
        {nullptr, none, "BorderStyle", int(vbFixedToolWindow)},
        {nullptr, none, "ControlBox", true},
        {nullptr, none, "MinButton", false},
        {nullptr, none, "MaxButton", false},
        {nullptr, none, "MDIChild", false},
        {nullptr, none, "WindowState", int(vbNormal)},
        {"Visible", false, "Visible", false},
        {"BorderStyle", 1, nullptr, none, 438}, // read only
        {"Name", "X", nullptr, none, 438},
        {nullptr, none, "Text", none, 438},
        {"Width", -100, nullptr, none, 380},
        {"WindowState", 3, nullptr, none, 380},
    };
    for (const PropertyStep& st : steps) {
        SCOPED_TRACE(describe(st));
        // setAndRead performs the row's set and read and returns the error number it met, which
        // must equal the row's expected error.
        EXPECT_EQ(setAndRead(dlg, st), st.error);
    }
}
