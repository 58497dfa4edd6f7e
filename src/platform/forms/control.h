#pragma once
// The base of every control of a form: identity (Name, Index in a control
// array, kind, container), geometry in twips, font, tab order, tooltip, tag,
// focus, data binding (DataField, DataChanged), properties by name, and the
// events common to the controls. Other layers derive their own kinds from it
// (grid, data control, calendars) and register them with
// registerControlKind(), so that a form's Controls walks them all.
//
// Events are std::function members; a form connects them through its
// control handles (see form.h):
//   CTX_IMMAT.on(&TextBox::LostFocus, [this] { CTX_IMMAT_LostFocus(); });
// An event raised by the user runs through the layer's dispatch, which
// reports an uncaught error in a message box; an event raised by the
// program (setting a property that raises it) runs inside the program's own
// call, so that an error reaches the caller.
#include "platform/runtime/names.h"
#include "platform/runtime/variant.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QEvent;

namespace forms {

class Form;
class ControlFilter;
class PropertyLookup;

using Handler = std::function<void()>;
using KeyHandler = std::function<void(int& KeyCode, int Shift)>;
using KeyPressHandler = std::function<void(int& KeyAscii)>;
using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;

// Key codes of KeyDown and KeyUp.
enum KeyCodeConstants : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyPause = 19,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKey0 = 48,
    vbKeyA = 65,
    vbKeyF1 = 112,
    vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8, vbKeyF9, vbKeyF10, vbKeyF11, vbKeyF12,
};

enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MouseButtonConstants : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// Alignment of text boxes and labels.
enum AlignmentConstants : int { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };
// Align of picture boxes and status bars.
enum AlignConstants : int { vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2, vbAlignLeft = 3, vbAlignRight = 4 };
// Check box values.
enum CheckBoxConstants : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

// Twips per pixel, fixed, so that results do not depend on the display.
constexpr int TwipsPerPixel = 15;
inline int twipsToPixels(double twips) { return int(twips >= 0 ? twips / TwipsPerPixel + 0.5 : twips / TwipsPerPixel - 0.5); }
inline int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

// The platform's colour values (&HBBGGRR) and Qt colours.
QColor colorFromOle(int32_t ole);
int32_t oleFromColor(const QColor& c);
// Sets one colour of a widget's palette from a platform colour value.
void setWidgetColor(QWidget* w, QPalette::ColorRole role, int32_t ole);

// The font that shows a font of the designs ("MS Sans Serif", "Arial"...)
// at the given size: the font itself when installed, else a DejaVu face
// (condensed for the sans fonts, so that texts fit the designed places).
QFont fontFor(const QString& name, double points, bool bold = false, bool italic = false, bool underline = false);

class Control {
public:
    explicit Control(const QString& kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Identity.
    const QString& Name() const { return name_; }
    int Index() const { return index_; } // -1 when not part of a control array
    bool isArrayElement() const { return index_ >= 0; }
    // The kind: "TextBox", "Label", "CommandButton", "ImageButton",
    // "CheckBox", "OptionButton", "ComboBox", "Frame", "PictureBox",
    // "TabControl", "StatusBar", "Menu", or a kind another layer registered
    // ("Grid", "Data", ...).
    const QString& Kind() const { return kind_; }
    bool isKind(const QString& kind) const { return rt::sameName(kind_, kind); }
    Form* Parent() const { return form_; }
    // The container: a frame, picture box or tab control; nullptr for the
    // form itself.
    Control* Container() const { return container_; }
    // The tab of the tab control that holds the control (-1 when the
    // container is not a tab control).
    int ContainerTab() const { return containerTab_; }
    void setContainer(Control* container, int tab = -1);

    // Visibility and state. Visible is the control's own setting; a control
    // shows when it and its containers are visible (and its tab is current).
    virtual bool Visible() const { return visible_; }
    virtual void setVisible(bool on);
    virtual bool Enabled() const { return enabled_; }
    virtual void setEnabled(bool on);

    // Geometry in twips, in the coordinates of the container.
    virtual int Left() const;
    virtual int Top() const;
    virtual int Width() const;
    virtual int Height() const;
    virtual void setLeft(int twips);
    virtual void setTop(int twips);
    virtual void setWidth(int twips);
    virtual void setHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);

    // Font.
    QString FontName() const;
    double FontSize() const;
    bool FontBold() const;
    bool FontItalic() const;
    bool FontUnderline() const;
    virtual void setFontName(const QString& name);
    virtual void setFontSize(double points);
    virtual void setFontBold(bool on);
    virtual void setFontItalic(bool on);
    virtual void setFontUnderline(bool on);

    // Colours (&HBBGGRR values).
    virtual int32_t BackColor() const;
    virtual void setBackColor(int32_t ole);
    virtual int32_t ForeColor() const;
    virtual void setForeColor(int32_t ole);

    // Tab order.
    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int i);
    bool TabStop() const { return tabStop_; }
    void setTabStop(bool on);
    // Whether the control can take the focus at all (labels, frames and
    // menus cannot).
    virtual bool canFocus() const;

    QString ToolTipText() const { return toolTip_; }
    virtual void setToolTipText(const QString& text);
    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // Puts the control in front of (0) or behind (1) the other controls of
    // its container.
    void ZOrder(int position = 0);

    // Gives the control the focus. Raises 5 when it cannot take it (hidden,
    // disabled or of a kind that takes no focus), as the platform does.
    virtual void SetFocus();
    bool hasFocus() const;

    // Data binding. Kinds that can be bound (text box, check box, combo box,
    // and the kinds of the data layers) answer true to isBindable().
    virtual bool isBindable() const { return false; }
    QString DataField() const { return dataField_; }
    void setDataField(const QString& f) { dataField_ = f; }
    // The data control's name, for the binding layer.
    QString DataSource() const { return dataSource_; }
    void setDataSource(const QString& s) { dataSource_ = s; }
    // True when the value was changed (by the user or the program) since it
    // was last loaded from data (setDataChanged(false)).
    virtual bool DataChanged() const { return dataChanged_; }
    virtual void setDataChanged(bool on) { dataChanged_ = on; }

    // Properties by name (letter case ignored), as the program reads and
    // writes them at run time. An unknown name raises 438; a value of the
    // wrong kind raises 13 or 380. The common properties: Name, Index,
    // Visible, Enabled, Left, Top, Width, Height, FontName, FontSize,
    // FontBold, FontItalic, FontUnderline, BackColor, ForeColor, TabIndex,
    // TabStop, ToolTipText, Tag, DataField, DataSource, DataChanged (the last
    // three on bindable kinds only). Each kind adds its own, in the table
    // kindProperties() gives, looked up first.
    virtual rt::Variant property(const QString& name) const;
    virtual void setProperty(const QString& name, const rt::Variant& value);
    virtual const PropertyLookup* kindProperties() const { return nullptr; }

    // The control's default property (Text of a text box, Caption of a
    // label, Value of a check box...): raises 438 when the kind has none.
    virtual rt::Variant defaultValue() const;
    virtual void setDefaultValue(const rt::Variant& value);
    // The caption given in a control table (the default property, or the
    // caption of kinds whose default property is a value).
    virtual void setDesignCaption(const QString& caption) { setDefaultValue(caption); }

    // The widget that shows the control (nullptr for menus).
    QWidget* widget() const { return widget_; }
    // The widget in which the control's children are placed (containers
    // only; nullptr otherwise).
    virtual QWidget* clientWidget() const { return nullptr; }
    // Containers: whether a visible child shows (a tab control shows only
    // the children of its current tab).
    virtual bool childShown(const Control* /*child*/) const { return true; }
    // The edge of the form the control is aligned to (picture boxes and
    // status bars with Align): vbAlignNone, vbAlignTop, vbAlignBottom.
    virtual int alignEdge() const { return vbAlignNone; }
    // The widget that takes the focus for the control.
    virtual QWidget* focusWidget() const { return widget_; }

    // Events common to the controls.
    Handler Click;
    Handler DblClick;
    Handler GotFocus;
    Handler LostFocus;
    Handler Change;
    KeyHandler KeyDown;
    KeyHandler KeyUp;
    KeyPressHandler KeyPress;
    MouseHandler MouseDown;
    MouseHandler MouseUp;
    MouseHandler MouseMove;

    // --- For the form and the derived kinds --------------------------------

    // Called by the form loader: names the control and places it on the form.
    void attach(Form* form, const QString& name, int index);
    // After the design settings were applied (the control may finish its
    // widget).
    virtual void designDone() {}
    // The form's Load handler has run: called for each control in the
    // order of the Controls collection, at every load (not when the handler
    // unloaded the form). Errors reach the code that loaded the form.
    virtual void afterFormLoad() {}
    // The form is being unloaded: the control lets go of its widget.
    virtual void detach();

    // Whether an event raised now comes from the program (a property set
    // from code) rather than from the user.
    static bool raisingFromCode();

protected:
    // Sets the widget that shows the control; installs the layer's event
    // filter (keys, focus, mouse). Derived kinds call it from their
    // constructor, or again when they replace their widget.
    void setWidget(QWidget* w);
    // Further widgets whose keys, focus and mouse count as the control's
    // (the line edit inside an editable combo box...).
    void watch(QWidget* w);

    // Raise an event. raiseUser: the user caused it (errors are reported
    // and swallowed by the dispatch). raiseCode: the program caused it
    // (errors reach the caller).
    void raiseUser(Handler& h, const char* event);
    void raiseCode(Handler& h, const char* event);
    template <class... A, class... B>
    void raiseUser(std::function<void(A...)>& h, const char* event, B&&... args);
    template <class... A, class... B>
    void raiseCode(std::function<void(A...)>& h, const char* event, B&&... args);
    // The program's or the user's, depending on raisingFromCode().
    void raise(Handler& h, const char* event);

    // The control's alignment or height changed: the form lays out its
    // aligned controls again.
    void alignChanged();
    // Places the widget from the stored twips (after a change of geometry or
    // of container).
    void applyGeometry();
    // Stores a new geometry in twips and places the widget there.
    void placeTwips(int left, int top, int width, int height);
    void applyFont();
    // Keys seen by the event filter; return true to swallow the event.
    virtual bool filterEvent(QObject* watched, QEvent* e);
    friend class ControlFilter;
    friend class Form;

    // Runs `f` with raisingFromCode() true.
    template <class F>
    void fromCode(F&& f)
    {
        const bool old = s_fromCode;
        s_fromCode = true;
        try {
            f();
        } catch (...) {
            s_fromCode = old;
            throw;
        }
        s_fromCode = old;
    }

    // The name of the event handler for messages ("CTX_IMMAT_LostFocus").
    QString handlerName(const char* event) const;

public:
    // Effective visibility from the control, its container and its tab.
    void updateShown();

protected:

    QString kind_;
    QString name_;
    int index_ = -1;
    Form* form_ = nullptr;
    Control* container_ = nullptr;
    int containerTab_ = -1;
    QPointer<QWidget> widget_;
    ControlFilter* filter_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0; // twips, as set
    QString fontName_;
    double fontSize_ = 8.25;
    bool fontBold_ = false, fontItalic_ = false, fontUnderline_ = false;
    int tabIndex_ = 0;
    bool tabStop_ = true;
    QString toolTip_;
    QString tag_;
    QString dataField_;
    QString dataSource_;
    bool dataChanged_ = false;

    static bool s_fromCode;
};

// Registers a kind of control for the form tables: `kind` names it in a
// control table (letter case ignored), `factory` makes a new control.
using ControlFactory = std::function<std::unique_ptr<Control>()>;
void registerControlKind(const QString& kind, ControlFactory factory);
std::unique_ptr<Control> createControl(const QString& kind); // raises 5 for an unknown kind

// ----------------------------------------------------------------------------

namespace detail {
// The dispatch: runs an event handler for an event the user caused. An
// error is shown in a message box (number and text) and the program goes
// on; End is swallowed (the program is ending).
void dispatch(const QString& handlerName, const std::function<void()>& body);
} // namespace detail

template <class... A, class... B>
void Control::raiseUser(std::function<void(A...)>& h, const char* event, B&&... args)
{
    if (!h)
        return;
    auto copy = h; // the handler may replace itself
    detail::dispatch(handlerName(event), [&] { copy(args...); });
}

template <class... A, class... B>
void Control::raiseCode(std::function<void(A...)>& h, const char* /*event*/, B&&... args)
{
    if (!h)
        return;
    auto copy = h;
    copy(args...);
}

} // namespace forms
