// Controls: keys and focus, tab order, the tab control, the status bar,
// data flags, combo boxes, check boxes, properties by name, error dispatch.
#include "test_forms.h"

#include "support/real_input.h"

#include <QApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <map>

using namespace forms;
using namespace formstest;
namespace ft = forms::testing;

// Enter in a text box is not typed: it is turned into one "{TAB}" sent through the session's key
// service, so the focus walks the design tab order from CTX_B (index 0) to CTX_C (1) and then to
// CTX_A (2), raising the old control's LostFocus before the new one's GotFocus.
TEST_F(ShownChild, EnterSendsTabAndTheFocusFollowsTheTabOrder)
{
    ft::focus(child.CTX_B); // tab index 0
    // The events are cleared after the first focus so that only those caused by the Enter are
    // compared.
    child.events.clear();

    ft::pressKey(child.CTX_B, vbKeyReturn);
    EXPECT_EQ(child.ActiveControl(), child.CTX_C.get()); // tab index 1
    EXPECT_EQ(Screen.ActiveControl(), child.CTX_C.get());
    EXPECT_EQ(session.services().keys, std::vector<QString> {"{TAB}"});
    EXPECT_EQ(child.events, (QStringList {"CTX_B.Lost", "CTX_C.Got"}));
    // Enter was discarded: no character reached the box.
    EXPECT_EQ(child.CTX_B->Text(), QStringLiteral("départ"));

    // From CTX_C, at tab index 1, the next stop in the design order is CTX_A at index 2.
    ft::pressKey(child.CTX_C, vbKeyReturn);
    EXPECT_EQ(child.ActiveControl(), child.CTX_A.get()); // tab index 2
}

TEST_F(ShownChild, AClickThatGivesTheFocusKeepsWhatGotFocusSelected)
{
    // Real clicks on the X server: the click that brings the focus leaves
    // the selection its GotFocus made; a click in the box that has the
    // focus places the caret.
    child.CTX_A->setText(QStringLiteral("bonjour"));
    // The GotFocus handler selects the whole text; the checks after the first click show that the
    // click did not collapse this selection.
    child.CTX_A.on(&TextBox::GotFocus, [this] {
        child.CTX_A->setSelStart(0);
        child.CTX_A->setSelLength(int(child.CTX_A->Text().size()));
    });
    ft::focus(child.CTX_B);
    QLineEdit* a = child.CTX_A->lineEdit();
    // Three pixels in from the left edge at mid-height, so a click there falls before the first
    // character and the second click leaves the caret at 0.
    const QPoint pres(3, a->height() / 2);
    realinput::click(a, pres);
    EXPECT_EQ(Screen.ActiveControl(), child.CTX_A.get());
    EXPECT_EQ(child.CTX_A->SelText(), QStringLiteral("bonjour"));
    // The typed "x" replaces the whole selected "bonjour", so the text becomes just "x".
    realinput::type(QStringLiteral("x"));
    EXPECT_EQ(child.CTX_A->Text(), QStringLiteral("x"));
    // CTX_A already has the focus, so GotFocus does not run again: the click places the caret and
    // the selection length drops to 0.
    realinput::click(a, pres);
    EXPECT_EQ(child.CTX_A->SelLength(), 0);
    EXPECT_EQ(child.CTX_A->SelStart(), 0);
}

TEST_F(ShownChild, SendKeysTypesIntoTheFocusedBox)
{
    child.CTX_A->setText(QString());
    ft::focus(child.CTX_A);
    // "{BS}" erases the B just sent and "+d" is Shift with d, so A, B, backspace, c, D gives
    // "AcD".
    SendKeys(QStringLiteral("AB{BS}c+d"));
    // Events are processed before the check so that the sent keys have reached the box.
    ft::processEvents();
    EXPECT_EQ(child.CTX_A->Text(), QStringLiteral("AcD"));
}

TEST_F(ShownChild, KeyPreviewSeesKeysFirstAndCanDiscardThem)
{
    // Tab 1 is set first so that the form's F8 handling has a change to make; tabClicks is cleared
    // to see only that change.
    child.SST_ONGLET->setTab(1);
    child.tabClicks.clear();
    ft::focus(child.CTX_A);
    child.CTX_A->setText(QString());
    // The form sees F8 before the box: its handler sets the tab to 0, whose Click receives the
    // previous tab 1. F8 adds nothing to the box, as the later "x" check shows.
    ft::pressKey(child.CTX_A, vbKeyF8);
    EXPECT_EQ(child.SST_ONGLET->Tab(), 0);
    EXPECT_EQ(child.tabClicks, QList<int> {1});
    ft::type(child.CTX_A, QStringLiteral("x"));
    EXPECT_EQ(child.CTX_A->Text(), QStringLiteral("x"));
    // A key the box leaves unused (Enter) reaches the form's handler once.
    ft::pressKey(child.CTX_A, vbKeyReturn);
    // Letter key codes follow one another from vbKeyA, so vbKeyA + ('X' - 'A') is the code of X;
    // the typed lower-case x is expected with that code. Enter is listed once.
    EXPECT_EQ(child.formKeys, (QList<int> {vbKeyF8, vbKeyA + ('X' - 'A'), vbKeyReturn}));
}

TEST_F(ShownChild, AccentedLettersAndQuotesAreTyped)
{
    child.CTX_A->setText(QString());
    // A leading quote, capital and small accented letters, a space and ç all reach the box
    // unchanged.
    ft::type(child.CTX_A, QStringLiteral("'ÉCLé ç"));
    EXPECT_EQ(child.CTX_A->Text(), QStringLiteral("'ÉCLé ç"));
}

TEST_F(ShownChild, KeyPressCanChangeTheCharacter)
{
    // KeyAscii comes by reference, so the handler changes the character that is inserted: 'a' (97)
    // minus 32 gives 'A' (65); the digit 1 is outside a–z and passes as it is.
    child.CTX_A->KeyPress = [](int& KeyAscii) {
        if (KeyAscii >= 'a' && KeyAscii <= 'z')
            KeyAscii -= 32;
    };
    child.CTX_A->setText(QString());
    ft::type(child.CTX_A, QStringLiteral("ab1"));
    EXPECT_EQ(child.CTX_A->Text(), QStringLiteral("AB1"));
}

TEST_F(ShownChild, DataChangedFollowsTheUserAndTheProgram)
{
    TextBox* a = child.CTX_A;
    EXPECT_EQ(a->DataField(), QStringLiteral("TVEH_IMMAT"));
    // The flag starts false after the form is built from its design.
    EXPECT_FALSE(a->DataChanged()); // fresh from the design

    int changes = 0;
    a->Change = [&] { ++changes; };
    // One typed character sets DataChanged and raises Change once.
    ft::type(a, QStringLiteral("X"));
    EXPECT_TRUE(a->DataChanged());
    EXPECT_EQ(changes, 1);

    // Clearing the flag stands for a reload from data; a program change to a new text sets it
    // again and raises Change a second time.
    a->setDataChanged(false); // loaded from data again
    a->setText(QStringLiteral("Y"));
    EXPECT_TRUE(a->DataChanged());
    EXPECT_EQ(changes, 2);
    a->setDataChanged(false);
    // Setting the text it already holds raises no Change and leaves the flag false: only a
    // differing text counts.
    a->setText(QStringLiteral("Y")); // same text: nothing changes
    EXPECT_FALSE(a->DataChanged());
    EXPECT_EQ(changes, 2);

    CheckBox* chk = child.CHK_ACTIF;
    EXPECT_FALSE(chk->DataChanged());
    // One click on the unchecked box checks it and marks its data as changed.
    ft::click(chk);
    EXPECT_EQ(chk->Value(), vbChecked);
    EXPECT_TRUE(chk->DataChanged());

    // A walk over the controls sees kinds and bindings, whatever the kind.
    QStringList bound;
    // Only controls that are bindable and have a DataField are listed, in the order Controls()
    // gives them; on this form that is exactly the text box and the check box.
    for (Control* c : child.Controls())
        if (c->isBindable() && !c->DataField().isEmpty())
            bound << c->Kind() + QLatin1Char(':') + c->DataField();
    EXPECT_EQ(bound, (QStringList {"TextBox:TVEH_IMMAT", "CheckBox:TVEH_ACTIF"}));
}

TEST_F(ShownChild, MaxLengthLimitsTypingButKeepsTextFromTheProgram)
{
    TextBox* c = child.CTX_C; // MaxLength 5
    // MaxLength 5 keeps only the first five typed characters, 12345.
    ft::type(c, QStringLiteral("1234567"));
    EXPECT_EQ(c->Text(), QStringLiteral("12345"));
    // Text set by the program is not cut to MaxLength: all eight characters stay.
    c->setText(QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(c->Text(), QStringLiteral("ABCDEFGH"));
}

TEST_F(ShownChild, SelectionOfATextBox)
{
    TextBox* b = child.CTX_B;
    b->setSelStart(0);
    b->setSelLength(int(b->Text().size()));
    EXPECT_EQ(b->SelText(), QStringLiteral("départ"));
    // Moving SelStart resets SelLength to 0, so the next selection starts fresh from position 2.
    b->setSelStart(2);
    EXPECT_EQ(b->SelLength(), 0);
    b->setSelLength(3);
    // In "départ", three characters from position 2 are "par".
    EXPECT_EQ(b->SelText(), QStringLiteral("par"));
    b->setSelText(QStringLiteral("PAR"));
    // The expected text is built as "dePARt" with index 1 replaced by "é", that is "déPARt".
    EXPECT_EQ(b->Text(), QStringLiteral("dePARt").replace(1, 1, QStringLiteral("é")));
}

TEST_F(ShownChild, SettingTheTabFromTheProgramRunsClick)
{
    TabControl* tab = child.SST_ONGLET;
    Control* liste = child.control("CTL_LISTE");
    Control* detail = child.control("CTL_DETAIL");
    // The design tab is 1: its page (CTL_DETAIL) is shown, CTL_LISTE on page 0 is hidden, and the
    // design value raises no Click.
    EXPECT_EQ(tab->Tab(), 1); // as designed
    EXPECT_TRUE(detail->widget()->isVisible());
    EXPECT_FALSE(liste->widget()->isVisible());
    EXPECT_TRUE(child.tabClicks.isEmpty()); // the design value raises nothing

    // Click receives the tab that was current before the change, 1 here.
    tab->setTab(0);
    EXPECT_EQ(child.tabClicks, QList<int> {1});
    EXPECT_TRUE(liste->widget()->isVisible());
    EXPECT_FALSE(detail->widget()->isVisible());
    // Changing the page hides the detail's widget without touching the control's own Visible
    // setting.
    EXPECT_TRUE(detail->Visible()); // its own setting is unchanged

    // Setting the current tab again raises no Click.
    tab->setTab(0); // no change, no Click
    EXPECT_EQ(child.tabClicks, QList<int> {1});

    // The user's click on tab 1 calls the same handler, with the previous tab 0.
    ft::clickTab(tab, 1); // the user's click runs the same handler
    EXPECT_EQ(child.tabClicks, (QList<int> {1, 0}));

    // A handler that sets the tab back runs once more, nested.
    child.refuseList = true;
    child.tabClicks.clear();
    tab->setTab(0);
    EXPECT_EQ(tab->Tab(), 1);
    EXPECT_EQ(child.tabClicks, (QList<int> {1, 0}));
    EXPECT_TRUE(detail->widget()->isVisible());

    // A key the tab row leaves unused goes up to the control's box: one
    // KeyDown all the same.
    int downs = 0;
    // A key the tab row does not use still raises KeyDown exactly once, not once for the row and
    // once more for the box.
    tab->KeyDown = [&](int&, int) { ++downs; };
    ft::pressKey(tab, vbKeyF5);
    EXPECT_EQ(downs, 1);

    // Index 2 is beyond the tabs of this control and raises a runtime error. The caption of tab 1
    // keeps its leading space.
    EXPECT_THROW(tab->setTab(2), rt::RuntimeError);
    EXPECT_EQ(tab->TabCaption(1), QStringLiteral(" Détail"));
    tab->setTabVisible(0, false);
    EXPECT_FALSE(tab->TabVisible(0));
}

TEST_F(ShownChild, TabRowLeavesItsEmptyPartToOtherControls)
{
    // A toolbar placed in the tab row beside the tabs must not be covered:
    // the row is as wide as its tabs, and follows their captions.
    TabControl* tab = child.SST_ONGLET;
    QTabBar* row = tab->tabBar();
    // The row is at least as wide as its tabs need and narrower than the whole control, so a point
    // 20 pixels past its right end belongs to something else.
    const int before = row->width();
    EXPECT_GE(before, row->sizeHint().width());
    EXPECT_LT(before, tab->widget()->width());
    const QPoint beside(before + 20, row->height() / 2);
    EXPECT_NE(tab->widget()->childAt(beside), row);
    // A longer caption widens the row, still to at least its size hint.
    tab->setTabCaption(0, QStringLiteral(" Liste des véhicules et des travaux périodiques"));
    EXPECT_GT(row->width(), before);
    EXPECT_GE(row->width(), row->sizeHint().width());
}

TEST_F(ShownChild, TabsAreAsHighAsTheTabHeight)
{
    // A taller tab row (a screen fit scales it, not the font) gives taller
    // tabs, not an empty band between the tabs and the page.
    TabControl* tab = child.SST_ONGLET;
    QTabBar* row = tab->tabBar();
    // The tab height is tried at its design value and at twice that; processEvents lets the new
    // layout take effect before the heights are read.
    for (int twips : {tab->TabHeight(), tab->TabHeight() * 2}) {
        tab->setTabHeight(twips);
        ft::processEvents();
        // Twips are converted with the same twipsToPixels the control uses, so the row and every
        // tab must be exactly that many pixels high.
        const int th = forms::twipsToPixels(twips);
        EXPECT_EQ(row->height(), th);
        for (int t = 0; t < row->count(); ++t)
            EXPECT_EQ(row->tabRect(t).height(), th) << twips;
    }
}

TEST(Controls, StatusBarPanels)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    frame.Show();
    StatusBar* bar = frame.PIC_STATUS;
    // Panels are numbered from 1: with four panels, both 0 and 5 raise a runtime error. Widths and
    // heights are in twips, 1440 for panel 1.
    ASSERT_EQ(bar->Panels().Count(), 4);
    EXPECT_EQ(bar->Panels()(1).Text(), QStringLiteral("Taille"));
    EXPECT_EQ(bar->Panels()(1).Width(), 1440);
    EXPECT_EQ(bar->Panels()(1).MinWidth(), 1440);
    EXPECT_EQ(bar->Height(), 375);
    EXPECT_EQ(bar->FontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(bar->FontBold());
    EXPECT_THROW(bar->Panels()(5), rt::RuntimeError);
    EXPECT_THROW(bar->Panels()(0), rt::RuntimeError);

    // Panels 2 to 4 are hidden, then only 3 is shown again and given a new text.
    for (int i = 2; i <= 4; ++i)
        bar->Panels()(i).setVisible(false);
    bar->Panels()(3).setVisible(true);
    bar->Panels()(3).setText(QStringLiteral("Relances"));
    EXPECT_FALSE(bar->Panels()(2).label()->isVisible());
    EXPECT_TRUE(bar->Panels()(3).label()->isVisible());
    EXPECT_EQ(bar->Panels()(3).label()->text(), QStringLiteral("Relances"));
    // Panel 3 stands right after panel 1 when panel 2 is hidden.
    EXPECT_EQ(bar->Panels()(3).label()->x(), twipsToPixels(1440));

    // Panel clicks are recorded in the frame's handler in the order the user makes them.
    ft::clickPanel(bar, 3);
    ft::clickPanel(bar, 1);
    EXPECT_EQ(frame.clickedPanels, (QList<int> {3, 1}));

    // The status bar sits at the bottom of the frame, the work area above it.
    const QMdiArea* area = frame.workArea();
    // A QRect's bottom is its last row, so bottom + 1 is the first row below the work area, where
    // the status bar must start.
    EXPECT_EQ(area->geometry().bottom() + 1, bar->widget()->y());
    EXPECT_EQ(frame.ScaleHeight(), frame.workAreaHeight() + bar->Height());
}

TEST_F(ShownChild, ControlArraysByIndex)
{
    // The array holds indexes 0 to 2; asking for element 7 raises 340.
    EXPECT_EQ(child.Cmd_ToolBar.Count(), 3);
    EXPECT_EQ(child.Cmd_ToolBar.LBound(), 0);
    EXPECT_EQ(child.Cmd_ToolBar.UBound(), 2);
    EXPECT_EQ(child.Cmd_ToolBar[2]->ToolTipText(), QStringLiteral("Tri"));
    EXPECT_EQ(child.Cmd_ToolBar[2]->Kind(), QStringLiteral("ImageButton"));
    EXPECT_EQ(child.Cmd_ToolBar[2]->Container(), child.control("Pic_Barre"));
    ft::click(child.Cmd_ToolBar[2]);
    ft::click(child.Cmd_ToolBar[0]);
    EXPECT_EQ(child.toolbarClicks, (QList<int> {2, 0}));
    EXPECT_EQ(testsupport::errorOf([&] { child.Cmd_ToolBar[7]; }), 340) << "no element 7";
    // Lookup through Controls() by name and index ignores case, so "cmd_toolbar" finds
    // Cmd_ToolBar.
    EXPECT_EQ(child.Controls()("cmd_toolbar", 1), child.Cmd_ToolBar[1]); // names ignore case
}

TEST_F(ShownChild, ComboBoxList)
{
    auto* combo = static_cast<ComboBox*>(child.addControl("ComboBox", "DBC3_SELECTION"));
    int clicks = 0;
    combo->Click = [&] { ++clicks; };
    // In the drop-down-list style only list items are valid text, so a text that is not an item
    // raises a runtime error.
    combo->setStyle(vbComboDropdownList);
    for (const char* item : {"Commençant par ", "Egal à", "Différent de"})
        combo->AddItem(QString::fromUtf8(item));
    EXPECT_EQ(combo->ListCount(), 3);
    // Adding items selects none of them: ListIndex stays -1 and the text is empty.
    EXPECT_EQ(combo->ListIndex(), -1); // adding chooses nothing
    EXPECT_EQ(combo->Text(), QString());
    // Choosing an item from the program raises Click once and shows that item's text.
    combo->setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Egal à"));
    combo->setText(QStringLiteral("Différent de"));
    EXPECT_EQ(combo->ListIndex(), 2);
    EXPECT_THROW(combo->setText(QStringLiteral("Contient")), rt::RuntimeError); // not an item of a list
    combo->setItemData(0, 42);
    EXPECT_EQ(combo->ItemData(0), 42);
    // Removing the selected item (index 2) leaves nothing selected; removing index 5 of a two-item
    // list raises an error, but reading List(7) only returns an empty string.
    combo->RemoveItem(2);
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_THROW(combo->RemoveItem(5), rt::RuntimeError);
    EXPECT_EQ(combo->List(7), QString());
    combo->Clear();
    EXPECT_EQ(combo->ListCount(), 0);

    // The default style lets any text in: a matching text selects its item, any other leaves
    // ListIndex at -1 and keeps the text.
    auto* edit = static_cast<ComboBox*>(child.addControl("ComboBox", "BXC_ChoixDate"));
    edit->AddItem(QStringLiteral("Supérieure à"));
    edit->AddItem(QStringLiteral("Inférieure à"));
    edit->setText(QStringLiteral("Inférieure à"));
    EXPECT_EQ(edit->ListIndex(), 1);
    edit->setText(QStringLiteral("autre"));
    EXPECT_EQ(edit->ListIndex(), -1);
    EXPECT_EQ(edit->Text(), QStringLiteral("autre"));
}

TEST_F(ShownChild, OptionButtonsOfAContainerFormAGroup)
{
    Control* frame = child.addControl("Frame", "FRM_Options");
    frame->Move(3000, 120, 2000, 1200);
    // Two option buttons with one name, indexes 0 and 1, in the same frame form one group.
    auto* o1 = static_cast<OptionButton*>(child.addControl("OptionButton", "FND3_OPT", 0, frame));
    auto* o2 = static_cast<OptionButton*>(child.addControl("OptionButton", "FND3_OPT", 1, frame));
    o1->Move(100, 200, 1500, 255);
    o2->Move(100, 500, 1500, 255);
    QList<int> clicks;
    o1->Click = [&] { clicks << 0; };
    o2->Click = [&] { clicks << 1; };
    // Setting o1 from the program raises its Click; clicking o2 then clears o1 and raises o2's
    // Click, giving 0 then 1.
    o1->setValue(true);
    ft::click(o2);
    EXPECT_FALSE(o1->Value());
    EXPECT_TRUE(o2->Value());
    EXPECT_EQ(clicks, (QList<int> {0, 1}));
}

TEST_F(ShownChild, PropertiesByName)
{
    Control* a = child.CTX_A;
    // Property names ignore case: "fontsize" reaches FontSize, and the size is applied to the
    // widget's font as well.
    a->setProperty("fontsize", 12);
    EXPECT_DOUBLE_EQ(a->FontSize(), 12.0);
    EXPECT_DOUBLE_EQ(a->widget()->font().pointSizeF(), 12.0);
    // For a text box, reading Text by name gives the same text as the control's default value.
    EXPECT_EQ(a->property("Text").text(), a->defaultValue().text());
    EXPECT_EQ(a->property("ScrollBars").toLong(), 0);
    a->setProperty("Text", QStringLiteral("par nom"));
    EXPECT_EQ(child.CTX_A->Text(), QStringLiteral("par nom"));
    // The default size of the form's font is 8.25 points.
    EXPECT_DOUBLE_EQ(child.CTX_B->FontSize(), 8.25);

    struct Case {
        const char* kind;
        const char* property;
    } unknown[] = {{"Label", "Text"}, {"CommandButton", "DataField"}, {"PictureBox", "Caption"}, {"Frame", "ScrollBars"}};
    for (const Case& c : unknown) {
        Control* ctl = child.addControl(c.kind, QStringLiteral("Z_%1").arg(c.kind));
        EXPECT_EQ(testsupport::errorOf([&] { (void)ctl->property(c.property); }), 438) << c.kind << "." << c.property;
    }
}

TEST_F(ShownChild, EveryPropertyOfTheStandardKindsByName)
{
    // One control of each kind, and steps on it.
    struct Step {
        const char* kind;
        // Each step names a property to set with its value, a property to read back with the
        // expected value, and the error number the step must raise where it must fail; a null name
        // skips that half.
        PropertyStep step;
    };
    const rt::Variant none;
    // Sizes are rounded to whole twips: 150.4 gives 150, -29.6 gives -30, 1499.5 gives 1500, and
    // TabHeight 359.6 gives 360. In the sorted combo, "Cheval" goes before "Zèbre", so both
    // additions report NewIndex 0 and ListIndex 1 is "Zèbre".
    const Step steps[] = {
        // Common to the kinds.
        {"TextBox", {"Visible", false, "Visible", false}},
        {"TextBox", {"Visible", true, "Visible", true}},
        {"TextBox", {"Enabled", false, "Enabled", false}},
        {"TextBox", {"Left", 150.4, "Left", 150}},
        {"TextBox", {"Top", -29.6, "Top", -30}},
        {"TextBox", {"Width", 1499.5, "Width", 1500}},
        {"TextBox", {"Height", 300, "Height", 300}},
        {"TextBox", {"FontName", "Arial", "FontName", "Arial"}},
        {"TextBox", {"Font", "Courier New", "FontName", "Courier New"}},
        {"TextBox", {"FontSize", 12, "FontSize", 12.0}},
        {"TextBox", {"FontBold", true, "FontBold", true}},
        {"TextBox", {"FontItalic", true, "FontItalic", true}},
        {"TextBox", {"FontUnderline", true, "FontUnderline", true}},
        {"TextBox", {"ForeColor", 255, "ForeColor", 255}},
        {"TextBox", {"Tag", "étiquette", "Tag", "étiquette"}},
        {"TextBox", {"ToolTipText", "aide", "ToolTipText", "aide"}},
        {"TextBox", {"TabIndex", 0, "TabIndex", 0}},
        {"TextBox", {"TabStop", false, "TabStop", false}},
        {"TextBox", {"DataField", "TVEH_IMMAT", "DataField", "TVEH_IMMAT"}},
        {"TextBox", {"DataSource", "Data1", "DataSource", "Data1"}},
        {"TextBox", {"DataChanged", true, "DataChanged", true}},
        {"TextBox", {nullptr, none, "Name", "Z_TextBox"}},
        {"TextBox", {nullptr, none, "Index", none, 343}}, // not in an array
        {"TextBox", {"Name", "Autre", nullptr, none, 438}}, // read only
        {"TextBox", {"Width", -100, nullptr, none, 380}},
        // Text box.
        {"TextBox", {"Text", "abc", "Text", "abc"}},
        {"TextBox", {"SelStart", 1, "SelStart", 1}},
        {"TextBox", {"SelLength", 1, "SelLength", 1}},
        {"TextBox", {nullptr, none, "SelText", "b"}},
        {"TextBox", {"SelText", "X", "Text", "aXc"}},
        {"TextBox", {"MaxLength", 5, "MaxLength", 5}},
        {"TextBox", {"Locked", true, "Locked", true}},
        {"TextBox", {"Alignment", 2, "Alignment", 2}},
        {"TextBox", {"PasswordChar", "*", "PasswordChar", "*"}},
        {"TextBox", {"BackColor", 0xFF00, "BackColor", 0xFF00}},
        {"TextBox", {"MultiLine", true, "MultiLine", true}},
        {"TextBox", {"ScrollBars", 2, "ScrollBars", 2}},
        {"TextBox", {"Caption", "x", nullptr, none, 438}},
        // Label.
        {"Label", {"Caption", "&Nom", "Caption", "&Nom"}},
        {"Label", {"Alignment", 1, "Alignment", 1}},
        {"Label", {"BackStyle", 0, "BackStyle", 0}},
        {"Label", {"BorderStyle", 1, "BorderStyle", 1}},
        {"Label", {"WordWrap", true, "WordWrap", true}},
        {"Label", {"AutoSize", true, "AutoSize", true}},
        {"Label", {"BackColor", 0xFF, "BackColor", 0xFF}},
        {"Label", {"TabIndex", 0, nullptr, none, 438}}, // takes no focus
        {"Label", {"DataField", "X", nullptr, none, 438}}, // not bindable
        // Buttons.
        {"CommandButton", {"Caption", "&Ok", "Caption", "&Ok"}},
        {"CommandButton", {"Default", true, "Default", true}},
        {"CommandButton", {"Cancel", true, "Cancel", true}},
        {"CommandButton", {"Value", true, "Value", false}},
        {"CommandButton", {"Picture", "", nullptr, none}},
        {"CommandButton", {nullptr, none, "Picture", none, 438}},
        {"CommandButton", {"TabIndex", 0, "TabIndex", 0}},
        {"CheckBox", {"Caption", "Actif", "Caption", "Actif"}},
        {"CheckBox", {"Value", true, "Value", 1}},
        {"CheckBox", {"Value", 2, "Value", 2}},
        {"CheckBox", {"Value", false, "Value", 0}},
        {"CheckBox", {"Alignment", 1, "Alignment", 1}},
        {"CheckBox", {"Value", 3, nullptr, none, 380}},
        {"OptionButton", {"Caption", "Oui", "Caption", "Oui"}},
        {"OptionButton", {"Value", true, "Value", true}},
        // Combo box.
        {"ComboBox", {"Sorted", true, "Sorted", true}},
        {"ComboBox", {"AddItem", "Zèbre", "NewIndex", 0}},
        {"ComboBox", {"AddItem", "Cheval", "NewIndex", 0}},
        {"ComboBox", {nullptr, none, "ListCount", 2}},
        {"ComboBox", {"ListIndex", 1, "Text", "Zèbre"}},
        {"ComboBox", {"List(1)", "Zébu", "List(1)", "Zébu"}},
        {"ComboBox", {"ItemData(0)", 7, "ItemData(0)", 7}},
        {"ComboBox", {"Text", "autre", "ListIndex", -1}},
        {"ComboBox", {"SelStart", 1, "SelStart", 1}},
        {"ComboBox", {"SelLength", 2, "SelLength", 2}},
        {"ComboBox", {"Locked", true, "Locked", true}},
        {"ComboBox", {"Style", 2, "Style", 2}},
        {"ComboBox", {"NewIndex", 1, nullptr, none, 438}}, // read only
        {"ComboBox", {nullptr, none, "ItemData(9)", none, 381}},
        // Containers.
        {"Frame", {"Caption", "Cadre", "Caption", "Cadre"}},
        {"Frame", {"BorderStyle", 0, "BorderStyle", 0}},
        {"Frame", {"BackColor", 0xFF, "Enabled", true}},
        {"PictureBox", {"BorderStyle", 0, "BorderStyle", 0}},
        {"PictureBox", {"Width", 1500, "ScaleWidth", 1500}},
        {"PictureBox", {"Height", 600, "ScaleHeight", 600}},
        {"PictureBox", {"Picture", "", nullptr, none}},
        {"PictureBox", {"ScaleWidth", 10, nullptr, none, 438}},
        {"PictureBox", {"Align", 1, "Align", 1}},
        {"TabControl", {"Tabs", 3, "Tabs", 3}},
        {"TabControl", {"Tab", 2, "Tab", 2}},
        {"TabControl", {"TabHeight", 359.6, "TabHeight", 360}},
        {"TabControl", {"TabsPerRow", 4, "TabsPerRow", 4}},
        {"TabControl", {"Caption", "Troisième", "TabCaption(2)", "Troisième"}},
        {"TabControl", {"TabCaption(0)", "Premier", "Caption", "Troisième"}},
        {"TabControl", {"TabVisible(1)", false, "TabVisible(1)", false}},
        {"TabControl", {"TabEnabled(0)", false, "TabEnabled(0)", false}},
        {"TabControl", {nullptr, none, "TabCaption(5)", none, 380}},
        // Status bar.
        {"StatusBar", {"Panels", 2, "Panels", 2}},
        {"StatusBar", {"Panel(2).Text", "Relances", "Panels(2).Text", "Relances"}},
        {"StatusBar", {"Panels(2).Visible", false, "Panels(2).Visible", false}},
        {"StatusBar", {"Panels(1).MinWidth", 2000, "Panels(1).Width", 2000}},
        {"StatusBar", {"Panels(1).Width", 3000, "Panels(1).Width", 3000}},
        {"StatusBar", {"Panels(1).Alignment", 2, "Panels(1).Alignment", 2}},
        {"StatusBar", {"Panels(1).Key", "taille", "Panels(1).Key", "taille"}},
        {"StatusBar", {"Align", 1, "Align", 1}},
        {"StatusBar", {"SimpleText", "prêt", "SimpleText", "prêt"}},
        {"StatusBar", {nullptr, none, "Panels(3).Text", none, 35600}},
        // Menu.
        {"Menu", {"Caption", "&Fichier", "Caption", "&Fichier"}},
        {"Menu", {"Checked", true, "Checked", true}},
        {"Menu", {"Enabled", false, "Enabled", false}},
        {"Menu", {"Visible", false, "Visible", false}},
        {"Menu", {"Tag", "m", "Tag", "m"}},
        {"Menu", {nullptr, none, "Name", "Z_Menu"}},
        {"Menu", {"Left", 0, nullptr, none, 438}},
        {"Menu", {nullptr, none, "Width", none, 438}},
        {"Menu", {"FontBold", true, nullptr, none, 438}},
        {"Menu", {"Name", "Autre", nullptr, none, 438}},
    };
    // One control per kind, made at the first step of that kind and kept, so later steps build on
    // earlier ones: SelText "b" needs the text "abc" with SelStart 1 and SelLength 1 set just
    // before.
    std::map<std::string, Control*> controls;
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.kind) + " " + describe(st.step));
        Control*& c = controls[st.kind];
        if (!c)
            c = child.addControl(QString::fromUtf8(st.kind), QStringLiteral("Z_%1").arg(QString::fromUtf8(st.kind)));
        // setAndRead returns the error number raised, which must match the step's own.
        EXPECT_EQ(setAndRead(*c, st.step), st.step.error);
    }
}

TEST_F(ShownChild, SetFocusOnAHiddenControlRaises5)
{
    // A hidden control cannot take the focus: SetFocus raises 5. A label takes none at all and
    // raises as well.
    child.CTX_A->setVisible(false);
    EXPECT_EQ(testsupport::errorOf([&] { child.CTX_A->SetFocus(); }), 5) << "hidden control took the focus";
    EXPECT_THROW(child.control("CTL_LISTE")->SetFocus(), rt::RuntimeError); // a label takes no focus
}

TEST_F(ShownChild, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    int runs = 0;
    child.Cmd_ToolBar[0]->Click = [&] {
        ++runs;
        rt::Raise(rt::ErrFileNotFound);
    };
    // The application title set here is the one the error box must show as its title.
    setAppIdentity({QStringLiteral("Essai"), 1, 0, 0, QString()});
    // The answer is queued before the click so the error box is answered without a user.
    ft::answerNext(vbOK);
    ft::click(child.Cmd_ToolBar[0]);
    // An error raised in a handler run by a user's click does not end the program: it is shown as
    // a critical OK box with its number and text, and the next click runs the handler again.
    EXPECT_TRUE(testsupport::oneBox(session.boxes(), QStringLiteral("Erreur d'exécution '3024' :\n\nFichier introuvable."), vbCritical, forms::vbOKOnly, QStringLiteral("Essai")));

    ft::answerNext(vbOK);
    ft::click(child.Cmd_ToolBar[0]);
    EXPECT_EQ(runs, 2);
}

TEST_F(ShownChild, AnErrorInAnEventRaisedByTheProgramReachesTheCaller)
{
    // When the program itself raises the event by setting the tab, the handler's error goes back
    // to that caller as error 13, and no box is shown.
    child.SST_ONGLET->Click = [](int) { rt::Raise(rt::ErrTypeMismatch); };
    EXPECT_EQ(testsupport::errorOf([&] { child.SST_ONGLET->setTab(0); }), 13) << "the error did not reach the caller";
    EXPECT_TRUE(session.boxes().empty());
}

TEST(Controls, LabelShowsItsCaptionWithoutAcceleratorMarks)
{
    ft::GTestSession session;
    Child& child = instance<Child>();
    auto* l = static_cast<Label*>(child.addControl("Label", "CTL_X"));
    // The caption keeps its marks; in the widget text the single & before C is removed and "&&"
    // shows as one &.
    l->setCaption(QStringLiteral("&Client && fournisseur"));
    EXPECT_EQ(l->Caption(), QStringLiteral("&Client && fournisseur"));
    EXPECT_EQ(static_cast<QLabel*>(l->widget())->text(), QStringLiteral("Client & fournisseur"));
}

TEST(Controls, MultiLineBoxKeepsTheLineEndsItWasGiven)
{
    ft::GTestSession session;
    Child& child = instance<Child>();
    auto* box = static_cast<TextBox*>(child.addControl("TextBox", "CTX_EVOLUTION"));
    box->setMultiLine(true);
    box->setScrollBars(2);
    // CR LF line ends and a tab are kept as given, both on reading back and after adding a line.
    const QString text = QStringLiteral("Révision 5\t(01/02/2024)\r\n\r\nCorrection\r\n");
    box->setText(text);
    EXPECT_EQ(box->Text(), text);
    box->setText(box->Text() + QStringLiteral("Suite\r\n"));
    EXPECT_EQ(box->Text(), text + QStringLiteral("Suite\r\n"));
    // Four line ends give five blocks: the fourth end leaves an empty last block.
    EXPECT_EQ(box->textEdit()->blockCount(), 5); // four lines and the empty one after the last line end

    box->setText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(box->Text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(box->property("Text").text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(box->textEdit()->blockCount(), 2);

    // Lines the user types end with CR LF too.
    child.Show();
    box->setText(QString());
    ft::type(box, QStringLiteral("a"));
    // Enter in a multi-line box starts a new line, and the text reports it as CR LF, like text set
    // by the program.
    ft::pressKey(box, vbKeyReturn);
    ft::type(box, QStringLiteral("b"));
    EXPECT_EQ(box->Text(), QStringLiteral("a\r\nb"));

    // A design text with CR LF in a box that the design makes multi-line.
    struct Notes : Form {
        // A form built from a design in which CTX_NOTES is multi-line and holds "a\r\nb"; its
        // default value must keep the CR LF.
        Notes()
            : Form(FormDef {"NOTES", "", 0, 0, 3000, 2000, {},
                            {{"TextBox", "CTX_NOTES", -1, "", "a\r\nb", 0, 0, 2000, 1000, 0, {{"MultiLine", true}}}}})
        {
        }
    };
    EXPECT_EQ(instance<Notes>().control("CTX_NOTES")->defaultValue().text(), QStringLiteral("a\r\nb"));
}

TEST_F(ShownChild, SetFocusInLostFocusTakesTheFocusBackWithoutASecondLostFocus)
{
    // An entry field that refuses its value: a message, and the focus back.
    TextBox* a = child.CTX_A;
    // LostFocus shows a message and then calls SetFocus on the same box, taking the focus back
    // while it is being left.
    a->LostFocus = [&] {
        child.events << QStringLiteral("CTX_A.Lost");
        MsgBox(QStringLiteral("Valeur incorrecte"), vbExclamation);
        a->SetFocus();
    };
    struct Case {
        const char* how;
        std::function<void()> leave;
    } cases[] = {
        {"focus", [&] { ft::focus(child.CTX_B); }},
        {"click", [&] { ft::click(child.CHK_ACTIF); }},
        {"Tab", [&] { ft::pressKey(a, vbKeyTab); }},
        {"SetFocus", [&] { child.CTX_C->SetFocus(); }},
    };
    for (const Case& c : cases) {
        ft::focus(a);
        child.events.clear();
        // The box count before leaving, so exactly one new box is checked for each way.
        const size_t before = session.boxes().size();
        // The answer is queued before leaving, since the message box opens inside LostFocus.
        ft::answerNext(vbOK);
        c.leave();
        // Events are processed so that any focus change still queued takes place before the
        // checks.
        ft::processEvents();
        EXPECT_EQ(session.boxes().size(), before + 1) << c.how;
        // Taking the focus back must not raise a second LostFocus; on failure the recorded events
        // are printed.
        EXPECT_EQ(child.events.count(QStringLiteral("CTX_A.Lost")), 1) << c.how << ": " << child.events.join(' ').toStdString();
        EXPECT_EQ(child.ActiveControl(), a) << c.how;
        EXPECT_EQ(Screen.ActiveControl(), a) << c.how;
        // The focus must be back in the form's records, in Screen and on the widget itself.
        EXPECT_TRUE(a->focusWidget()->hasFocus()) << c.how;
    }
}

TEST_F(ShownChild, SingleLineTextBoxGrowsWithItsFont)
{
    TextBox* c = child.CTX_C;
    ASSERT_EQ(c->Height(), 315);
    // The designed 8.25-point font fits the designed 315 twips, so the height does not change.
    c->setFontSize(8.25); // the designed font fits the designed height
    EXPECT_EQ(c->Height(), 315);
    c->setFontSize(18);
    EXPECT_GT(c->Height(), 315);
    // At 18 points the widget is at least the font's line height plus 4 pixels.
    EXPECT_GE(c->widget()->height(), QFontMetrics(c->widget()->font()).height() + 4);
    const int grown = c->Height();
    // A smaller font does not shrink the box again: it keeps the grown height.
    c->setFontSize(9); // a smaller font keeps the height
    EXPECT_EQ(c->Height(), grown);
}

// Alt and a letter: the active child's own button with that access key
// comes before the main window's menu with the same key.
TEST(Controls, AccessKeysOfTheActiveFormComeFirst)
{
    ft::GTestSession session;
    MainFrame& frame = instance<MainFrame>();
    frame.Show();
    Child& child = instance<Child>();
    child.Show();
    ft::processEvents();
    ft::focus(child.CTX_B);
    // Alt+Q is sent to whatever widget holds the focus, as a user's key would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    ft::processEvents();
    EXPECT_FALSE(session.ended());
    // The child's button with access key Q unloads the child; the session goes on and no Q is
    // typed in the box.
    EXPECT_FALSE(child.isLoaded()); // its "&Quit" unloaded it
    EXPECT_EQ(child.CTX_B->Text(), QStringLiteral("départ")); // and nothing was typed

    // Without a button of that key, the menu has it.
    child.Show();
    ft::processEvents();
    ft::focus(child.CTX_B);
    // With the button hidden its access key no longer counts, so Alt+Q reaches the main window's
    // menu, which ends the session.
    child.Cmd_Quitter->setVisible(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    ft::processEvents();
    EXPECT_TRUE(session.ended());
}
