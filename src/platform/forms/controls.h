#pragma once
// The standard controls: text box, label, command button (and the image
// button of the button bars), check box, option button, combo box, frame,
// picture box, tab control, status bar and menu command.
#include "platform/forms/control.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QGroupBox;
class QFrame;
class QTabBar;

namespace forms {

// ---------------------------------------------------------------------------

class TextBox : public Control {
public:
    TextBox();
    QString Text() const;
    // Sets the text; Change runs when it differs, and DataChanged is set.
    void setText(const QString& t);
    int SelStart() const;
    void setSelStart(int pos);
    int SelLength() const;
    void setSelLength(int len);
    QString SelText() const;
    void setSelText(const QString& t);
    int MaxLength() const { return maxLength_; } // 0: no limit
    void setMaxLength(int n);
    bool Locked() const { return locked_; }
    void setLocked(bool on);
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool on); // design time
    int ScrollBars() const { return scrollBars_; } // 0 none, 1 horizontal, 2 vertical, 3 both
    void setScrollBars(int s);
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    QString PasswordChar() const { return passwordChar_; }
    void setPasswordChar(const QString& c);

    bool isBindable() const override { return true; }
    bool canFocus() const override { return true; }
    // A single-line box is at least as high as its font needs: a larger font
    // makes it higher.
    void setFontSize(double points) override;
    void setBackColor(int32_t ole) override;
    void setForeColor(int32_t ole) override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant property(const QString& name) const override;
    rt::Variant defaultValue() const override { return Text(); }
    void setDefaultValue(const rt::Variant& v) override { setText(v.text()); }

    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return multi_; }

protected:
    bool filterEvent(QObject* watched, QEvent* e) override;

private:
    void makeWidget();
    void userEdited();
    void syncMaxLength();
    bool settingText_ = false;
    bool clickGivesFocus_ = false;  // the focus came with a click not yet pressed through
    bool keepingSelection_ = false; // that click's press to release leave the selection
    QString codeText_; // multi-line: the text as the program last set it
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    int maxLength_ = 0;
    bool locked_ = false;
    bool multiLine_ = false;
    int scrollBars_ = 0;
    int alignment_ = vbLeftJustify;
    QString passwordChar_;
    QString lastText_;
    int32_t backColor_ = -1, foreColor_ = -1;
};

// ---------------------------------------------------------------------------

class Label : public Control {
public:
    Label();
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    int BackStyle() const { return backStyle_; } // 0 transparent, 1 opaque
    void setBackStyle(int s);
    int BorderStyle() const { return borderStyle_; } // 0 none, 1 fixed single
    void setBorderStyle(int s);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    bool canFocus() const override { return false; }
    void setBackColor(int32_t ole) override;
    void setForeColor(int32_t ole) override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return Caption(); }
    void setDefaultValue(const rt::Variant& v) override { setCaption(v.text()); }

protected:
    bool filterEvent(QObject* watched, QEvent* e) override;

private:
    void applyLook();
    QLabel* label_ = nullptr;
    QString caption_;
    int alignment_ = vbLeftJustify;
    int backStyle_ = 1;
    int borderStyle_ = 0;
    bool wordWrap_ = false;
    bool autoSize_ = false;
    int32_t backColor_ = -1, foreColor_ = -1;
};

// ---------------------------------------------------------------------------

// A push button. The buttons of the button bars, with a picture and often
// without caption, are the same control under the kind "ImageButton".
class CommandButton : public Control {
public:
    explicit CommandButton(const QString& kind = QStringLiteral("CommandButton"));
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    // Enter anywhere in the form (but on another button or a multi-line
    // box) clicks the Default button; Escape clicks the Cancel button.
    bool Default() const { return default_; }
    void setDefault(bool on);
    bool Cancel() const { return cancel_; }
    void setCancel(bool on) { cancel_ = on; }
    // Setting Value to true clicks the button (from the program).
    void setValue(bool on);
    // A picture file shown on the button (PNG, SVG...), optional.
    void setPicture(const QString& path);

    bool canFocus() const override { return true; }
    void setBackColor(int32_t ole) override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return false; }
    void setDefaultValue(const rt::Variant& v) override { setValue(v.toBool()); }
    void setDesignCaption(const QString& c) override { setCaption(c); }

    QPushButton* button() const { return button_; }

private:
    QPushButton* button_ = nullptr;
    QString caption_;
    bool default_ = false;
    bool cancel_ = false;
};

// ---------------------------------------------------------------------------

class CheckBox : public Control {
public:
    CheckBox();
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    int Value() const; // vbUnchecked, vbChecked, vbGrayed
    // Sets the value; Click runs when it changes, and DataChanged is set.
    void setValue(int v);
    int Alignment() const { return alignment_; }
    void setAlignment(int a);

    bool isBindable() const override { return true; }
    bool canFocus() const override { return true; }
    const PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return Value(); }
    void setDefaultValue(const rt::Variant& v) override;
    void setDesignCaption(const QString& c) override { setCaption(c); }

    QCheckBox* checkBox() const { return box_; }

private:
    QCheckBox* box_ = nullptr;
    QString caption_;
    int alignment_ = vbLeftJustify;
    bool settingFromCode_ = false;
};

// ---------------------------------------------------------------------------

// Option buttons of one container form a group: choosing one clears the
// others.
class OptionButton : public Control {
public:
    OptionButton();
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    bool Value() const;
    // Setting true chooses the option (Click runs when it was not chosen).
    void setValue(bool on);

    bool canFocus() const override { return true; }
    const PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return Value(); }
    void setDefaultValue(const rt::Variant& v) override { setValue(v.toBool()); }
    void setDesignCaption(const QString& c) override { setCaption(c); }

    QRadioButton* radio() const { return radio_; }

private:
    QRadioButton* radio_ = nullptr;
    QString caption_;
    bool settingFromCode_ = false;
};

// ---------------------------------------------------------------------------

enum ComboStyleConstants : int { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public Control {
public:
    // `kind`: "ComboBox", or the kind of a combo that builds on this one.
    explicit ComboBox(const QString& kind = QStringLiteral("ComboBox"));
    int Style() const { return style_; }
    void setStyle(int s); // design time
    QString Text() const;
    // Sets the text. In a drop-down list the text must be an item (else
    // 383), which becomes the chosen one.
    void setText(const QString& t);
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index); // raises 5 out of range
    void Clear();
    QString List(int index) const; // "" out of range
    void setList(int index, const QString& text);
    int ListCount() const;
    int ListIndex() const; // -1 when none
    // Chooses an item (-1: none); Click runs when it changes.
    void setListIndex(int index);
    int32_t ItemData(int index) const;
    void setItemData(int index, int32_t value);
    int NewIndex() const { return newIndex_; }
    bool Sorted() const { return sorted_; }
    void setSorted(bool on) { sorted_ = on; }
    bool Locked() const { return locked_; }
    void setLocked(bool on);
    int SelStart() const;
    void setSelStart(int pos);
    int SelLength() const;
    void setSelLength(int len);

    Handler DropDown;

    bool isBindable() const override { return true; }
    bool canFocus() const override { return true; }
    const PropertyLookup* kindProperties() const override;
    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;
    rt::Variant defaultValue() const override { return Text(); }
    void setDefaultValue(const rt::Variant& v) override { setText(v.text()); }

    QComboBox* comboBox() const { return combo_; }

protected:
    bool filterEvent(QObject* watched, QEvent* e) override;
    // An item was chosen (by the user or the program; -1: none), before
    // Click runs.
    virtual void itemChosen(int /*index*/) {}

private:
    void connectEditor();
    QComboBox* combo_ = nullptr;
    int style_ = vbComboDropdown;
    bool sorted_ = false;
    bool locked_ = false;
    int newIndex_ = -1;
    bool settingFromCode_ = false;
};

// ---------------------------------------------------------------------------

class Frame : public Control {
public:
    Frame();
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);

    bool canFocus() const override { return false; }
    QWidget* clientWidget() const override;
    void setBackColor(int32_t ole) override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return Caption(); }
    void setDefaultValue(const rt::Variant& v) override { setCaption(v.text()); }

private:
    QGroupBox* group_ = nullptr;
    QString caption_;
    int borderStyle_ = 1;
};

// ---------------------------------------------------------------------------

// A picture box, used as a container (button bars, groups of buttons).
// With Align top or bottom it spans the form's width at that edge.
class PictureBox : public Control {
public:
    PictureBox();
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    int Align() const { return align_; }
    void setAlign(int a);
    void setPicture(const QString& path); // drawn as the background, stretched
    int ScaleWidth() const;
    int ScaleHeight() const;

    bool canFocus() const override { return false; }
    QWidget* clientWidget() const override;
    int alignEdge() const override { return align_ == vbAlignTop || align_ == vbAlignBottom ? align_ : vbAlignNone; }
    void setBackColor(int32_t ole) override;
    const PropertyLookup* kindProperties() const override;

private:
    void applyLook();
    QFrame* frame_ = nullptr;
    int borderStyle_ = 1;
    int align_ = vbAlignNone;
    int32_t backColor_ = -1;
    QString picture_;
};

// ---------------------------------------------------------------------------

// The tabbed dialog: a row of tabs above a panel. Its children are placed
// in the coordinates of the whole control (the tabs included) and belong
// to one tab each; only those of the current tab show.
class TabControl : public Control {
public:
    TabControl();
    int Tab() const { return tab_; }
    // Makes `t` the current tab. When it changes, Click runs with the tab
    // shown before, also when the program sets it. Raises 380 out of range.
    void setTab(int t);
    int Tabs() const;
    void setTabs(int n);
    QString TabCaption(int t) const;
    void setTabCaption(int t, const QString& c);
    bool TabVisible(int t) const;
    void setTabVisible(int t, bool on);
    bool TabEnabled(int t) const;
    void setTabEnabled(int t, bool on);
    int TabHeight() const { return tabHeight_; }
    void setTabHeight(int twips);
    int TabsPerRow() const { return tabsPerRow_; }
    void setTabsPerRow(int n) { tabsPerRow_ = n; }

    // Click(PreviousTab): the user chose a tab, or the program set Tab.
    std::function<void(int PreviousTab)> Click;

    bool canFocus() const override { return true; }
    QWidget* clientWidget() const override;
    bool childShown(const Control* child) const override;
    void setWidth(int twips) override;
    void setHeight(int twips) override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;
    rt::Variant defaultValue() const override { return Tab(); }
    void setDefaultValue(const rt::Variant& v) override { setTab(v.toLong()); }

    QTabBar* tabBar() const { return bar_; }
    QWidget* focusWidget() const override;

private:
    void changeTo(int t, bool byUser);
    void layoutParts();
    void refreshChildren();
    QWidget* box_ = nullptr;
    QTabBar* bar_ = nullptr;
    QFrame* panel_ = nullptr;
    int tab_ = 0;
    int tabHeight_ = 300;
    int tabsPerRow_ = 0;
    bool syncing_ = false;
};

// ---------------------------------------------------------------------------

class StatusBar;

// A panel of a status bar.
class Panel {
public:
    int Index() const { return index_; } // from 1
    QString Text() const { return text_; }
    void setText(const QString& t);
    bool Visible() const { return visible_; }
    void setVisible(bool on);
    int Width() const { return width_; } // twips
    void setWidth(int twips);
    int MinWidth() const { return minWidth_; }
    void setMinWidth(int twips);
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    QString Key() const { return key_; }
    void setKey(const QString& k) { key_ = k; }
    QString ToolTipText() const { return toolTip_; }
    void setToolTipText(const QString& t);
    QLabel* label() const { return label_; }

private:
    friend class StatusBar;
    friend class Panels;
    StatusBar* bar_ = nullptr;
    QLabel* label_ = nullptr;
    int index_ = 0;
    QString text_;
    bool visible_ = true;
    int width_ = 1440;
    int minWidth_ = 1440;
    int alignment_ = 0;
    QString key_;
    QString toolTip_;
};

// The panels of a status bar, from 1.
class Panels {
public:
    explicit Panels(StatusBar* b) : bar_(b) {}
    int Count() const;
    Panel& operator()(int index) const; // raises 35600 out of range
    Panel& operator[](int index) const { return (*this)(index); }
    Panel& Add(); // a new last panel
    void Clear();

private:
    StatusBar* bar_;
};

// The status bar: panels side by side, docked at the bottom of its form.
class StatusBar : public Control {
public:
    StatusBar();
    forms::Panels Panels() const { return forms::Panels(const_cast<StatusBar*>(this)); }
    int Align() const { return align_; }
    void setAlign(int a);
    QString SimpleText() const { return simpleText_; }
    void setSimpleText(const QString& t);

    // PanelClick(Panel): a click on a panel.
    std::function<void(Panel& panel)> PanelClick;

    bool canFocus() const override { return false; }
    int alignEdge() const override { return align_ == vbAlignTop || align_ == vbAlignBottom ? align_ : vbAlignNone; }
    void setHeight(int twips) override;
    const PropertyLookup* kindProperties() const override;
    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;

private:
    friend class Panel;
    friend class forms::Panels;
    bool filterEvent(QObject* watched, QEvent* e) override;
    void relayout();
    QFrame* frame_ = nullptr;
    std::vector<std::unique_ptr<Panel>> panels_;
    int align_ = vbAlignBottom;
    QString simpleText_;
};

// ---------------------------------------------------------------------------

// A menu command. Top-level commands stand on the menu bar of their form;
// a command whose container is another menu is an item of that menu.
class Menu : public Control {
public:
    Menu();
    ~Menu() override;
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    bool Checked() const { return checked_; }
    void setChecked(bool on);
    void setVisible(bool on) override;
    void setEnabled(bool on) override;
    bool canFocus() const override { return false; }

    // Geometry and fonts do not apply to menus: they raise 438.
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void setLeft(int) override;
    void setTop(int) override;
    void setWidth(int) override;
    void setHeight(int) override;

    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;
    rt::Variant defaultValue() const override { return Caption(); }
    void setDefaultValue(const rt::Variant& v) override { setCaption(v.text()); }

    QAction* action() const { return action_.data(); }
    // Chooses the command as the user would (Click runs).
    void trigger();

    void designDone() override;
    void detach() override;

    // The menu that holds the items of this one (created on demand).
    QMenu* submenu();

private:
    QPointer<QAction> action_;
    QPointer<QMenu> submenu_;
    QString caption_;
    bool checked_ = false;
};

} // namespace forms
