#pragma once
// Small windows for the tests of the form run time: an MDI frame with menus
// and a status bar, an MDI child with entry fields, a tab control and a
// control array, and a modal dialog.
#include "platform/forms/forms.h"
#include "support/error_capture.h"
#include "support/gtest_session.h"
#include "support/message_boxes.h"

#include <QMainWindow>
#include <QStringList>
#include <string>

namespace formstest {

using namespace forms;

// A value read by name, as its type and its text (comparisons then say both).
inline std::string shownValue(const rt::Variant& v)
{
    return std::to_string(int(v.type())) + ":" + v.text().toStdString();
}

// A step of a test of properties by name: sets the property `set` to
// `value` (unless `set` is null), then reads the property `get` (unless
// null) and expects `expected`. A step with an error number expects that
// error from the set, or from the get when there is no set.
struct PropertyStep {
    const char* set;
    rt::Variant value;
    const char* get;
    rt::Variant expected;
    int error = 0;
};

inline std::string describe(const PropertyStep& st)
{
    return std::string(st.set ? st.set : "-") + " / " + (st.get ? st.get : "-");
}

// Runs a step on a control or a form; returns the number of the error
// raised, 0 when none.
template <class T>
int setAndRead(T& object, const PropertyStep& st)
{
    return testsupport::errorOf([&] {
        if (st.set)
            object.setProperty(QString::fromUtf8(st.set), st.value);
        if (st.get) {
            EXPECT_EQ(shownValue(object.property(QString::fromUtf8(st.get))), shownValue(st.expected));
        }
    });
}

inline const FormDef MainFrameDesign = {
    "MDITEST", "Gestion des véhicules", 0, 0, 12000, 9000, {},
    {
    //  kind          name          idx container caption               left top width height tab settings
        {"Menu",      "M_VEHIC",    -1, "",       "&Fiches véhicules"},
        {"Menu",      "M_PARAM",    -1, "",       "&Paramètres",        0,   0,  0,    0,     -1, {{"Enabled", false}}},
        {"Menu",      "M_QUIT",     -1, "",       "&Quitter"},
        {"StatusBar", "PIC_STATUS", -1, "",       "",                   0,   0,  0,    375,   -1,
            {{"Panels", 4}, {"FontName", "Arial"}, {"FontBold", true}, {"Panel(1).Text", "Taille"}}},
    }};

class MainFrame : public MDIForm {
public:
    MainFrame() : MDIForm(MainFrameDesign)
    {
        PIC_STATUS.on(&StatusBar::PanelClick, [this](Panel& p) { clickedPanels << p.Index(); });
        M_QUIT.on(&Menu::Click, [] { End(); });
    }
    Ctl<StatusBar> PIC_STATUS {this, "PIC_STATUS"};
    Ctl<Menu> M_VEHIC {this, "M_VEHIC"};
    Ctl<Menu> M_QUIT {this, "M_QUIT"};

    QStringList events;
    QList<int> clickedPanels;
    bool shownDuringLoad = true;
    bool endInLoad = false;

protected:
    void MDIForm_Load() override
    {
        events << QStringLiteral("Frame.Load");
        shownDuringLoad = mainWindow()->isVisible();
        if (endInLoad)
            End();
    }
    void MDIForm_Unload(int& Cancel) override { events << QStringLiteral("Frame.Unload"); }
};

inline const FormDef ChildDesign = {
    "CHILD", "Fiches", 60, 450, 9000, 6000, {{"MDIChild", true}, {"KeyPreview", true}},
    {
    //  kind            name           idx container       caption        left  top   width height tab settings
        {"TextBox",     "CTX_A",       -1, "",             "",            120,  120,  1500, 315,   2, {{"DataField", "TVEH_IMMAT"}}},
        {"TextBox",     "CTX_B",       -1, "",             "départ",      120,  480,  1500, 315,   0},
        {"TextBox",     "CTX_C",       -1, "",             "",            120,  840,  1500, 315,   1, {{"MaxLength", 5}}},
        {"CheckBox",    "CHK_ACTIF",   -1, "",             "Actif",       2000, 120,  1500, 255,   3, {{"DataField", "TVEH_ACTIF"}}},
        {"TabControl",  "SST_ONGLET",  -1, "",             "",            120,  1300, 8000, 3000, 4,
            {{"Tabs", 2}, {"TabCaption(0)", " Liste"}, {"TabCaption(1)", " Détail"}, {"Tab", 1}}},
        {"Label",       "CTL_LISTE",   -1, "SST_ONGLET:0", "Liste",       120,  480,  2000, 255},
        {"Label",       "CTL_DETAIL",  -1, "SST_ONGLET:1", "Détail",      120,  480,  2000, 255},
        {"PictureBox",  "Pic_Barre",   -1, "",             "",            0,    0,    0,    795,  -1, {{"Align", vbAlignBottom}}},
        {"ImageButton", "Cmd_ToolBar",  0, "Pic_Barre",    "",            60,   60,   600,  600,  -1, {{"ToolTipText", "Sélection"}}},
        {"ImageButton", "Cmd_ToolBar",  1, "Pic_Barre",    "",            700,  60,   600,  600,  -1, {{"ToolTipText", "Recherche"}}},
        {"ImageButton", "Cmd_ToolBar",  2, "Pic_Barre",    "",            1340, 60,   600,  600,  -1, {{"ToolTipText", "Tri"}}},
        {"CommandButton","Cmd_Quitter", -1, "Pic_Barre",   "&Quit",       7000, 60,   1200, 600,  -1},
    }};

class Child : public Form {
public:
    Child() : Form(ChildDesign)
    {
        CTX_B.on(&TextBox::KeyPress, [this](int& KeyAscii) { CTX_B_KeyPress(KeyAscii); });
        CTX_C.on(&TextBox::KeyPress, [](int& KeyAscii) {
            if (KeyAscii == 13) {
                KeyAscii = 0;
                SendKeys(QStringLiteral("{TAB}"));
            }
        });
        for (auto* h : {&CTX_A, &CTX_B, &CTX_C}) {
            h->on(&TextBox::GotFocus, [this, h] { events << h->name() + QStringLiteral(".Got"); });
            h->on(&TextBox::LostFocus, [this, h] { events << h->name() + QStringLiteral(".Lost"); });
        }
        SST_ONGLET.on(&TabControl::Click, [this](int PreviousTab) { SST_ONGLET_Click(PreviousTab); });
        Cmd_ToolBar.on(&CommandButton::Click, [this](int Index) { toolbarClicks << Index; });
        Cmd_Quitter.on(&CommandButton::Click, [this] { Unload(); });
    }

    Ctl<TextBox> CTX_A {this, "CTX_A"};
    Ctl<TextBox> CTX_B {this, "CTX_B"};
    Ctl<TextBox> CTX_C {this, "CTX_C"};
    Ctl<CheckBox> CHK_ACTIF {this, "CHK_ACTIF"};
    Ctl<TabControl> SST_ONGLET {this, "SST_ONGLET"};
    CtlArray<CommandButton> Cmd_ToolBar {this, "Cmd_ToolBar"};
    Ctl<CommandButton> Cmd_Quitter {this, "Cmd_Quitter"};

    // The window's own variables.
    int counter = 0;
    int loads = 0;
    bool refuseList = false;
    QStringList events;
    QList<int> tabClicks; // PreviousTab of each Click
    QList<int> toolbarClicks;
    QList<int> formKeys;

protected:
    void Form_Load() override
    {
        ++loads;
        events << QStringLiteral("Load");
    }
    void Form_Activate() override { events << QStringLiteral("Activate"); }
    void Form_Unload(int& Cancel) override { events << QStringLiteral("Unload"); }
    void Form_KeyDown(int& KeyCode, int Shift) override
    {
        formKeys << KeyCode;
        if (KeyCode == vbKeyF8) {
            KeyCode = 0;
            SST_ONGLET->setTab(0);
        }
    }

private:
    void CTX_B_KeyPress(int& KeyAscii)
    {
        // Enter moves to the next field.
        if (KeyAscii == 13) {
            KeyAscii = 0;
            SendKeys(QStringLiteral("{TAB}"));
        }
    }
    void SST_ONGLET_Click(int PreviousTab)
    {
        tabClicks << PreviousTab;
        // Leaving the detail is refused while asked to: the tab goes back.
        if (SST_ONGLET->Tab() == 0 && refuseList)
            SST_ONGLET->setTab(PreviousTab);
    }
};

inline const FormDef DialogDesign = {
    "DLG", "Saisie", 0, 0, 0, 0, {{"BorderStyle", vbFixedToolWindow}, {"ClientWidth", 4770}, {"ClientHeight", 1860}},
    {
        {"TextBox",       "CTX_VALEUR", -1, "", "",         120,  120, 4500, 315, 0},
        {"CommandButton", "Cmd_Ok",     -1, "", "&Appliquer", 120,  600, 1200, 360, 1},
        {"CommandButton", "Cmd_Fin",    -1, "", "&Fermer",    3000, 600, 1200, 360, 2, {{"Cancel", true}}},
    }};

class Dialog : public Form {
public:
    Dialog() : Form(DialogDesign)
    {
        Cmd_Ok.on(&CommandButton::Click, [this] {
            result = CTX_VALEUR->Text();
            Hide();
        });
        Cmd_Fin.on(&CommandButton::Click, [this] { Unload(); });
    }
    Ctl<TextBox> CTX_VALEUR {this, "CTX_VALEUR"};
    Ctl<CommandButton> Cmd_Ok {this, "Cmd_Ok"};
    Ctl<CommandButton> Cmd_Fin {this, "Cmd_Fin"};
    QString result;
    QStringList events;

protected:
    void Form_Load() override { events << QStringLiteral("Load"); }
    void Form_Activate() override { events << QStringLiteral("Activate"); }
};

// The test window shown, in a scripted session.
class ShownChild : public ::testing::Test {
protected:
    void SetUp() override { child.Show(); }
    forms::testing::GTestSession session;
    Child& child = instance<Child>();
};

} // namespace formstest
