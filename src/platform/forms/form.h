#pragma once
// Forms: a window of the program with its controls. A form is either an MDI
// child shown in the main window's work area or a window of its own, shown
// modeless or modal (with its own nested loop). Its controls are declared in
// one table (FormDef) and created afresh at each load with their design
// values; the form object itself, created on first use through its default
// instance, keeps its own member variables across unload and reload.
//
//   static const forms::FormDef Design = {
//       "FSELECT", "Sélectionner", 0, 0, 0, 0,
//       {{"BorderStyle", 4}, {"ClientWidth", 4770}, {"ClientHeight", 1860}},
//       {
//       //  kind           name              idx container caption  left top  width height tab settings
//          {"ComboBox",    "DBC3_SELECTION", -1, "",       "",      120, 120, 2500, 315,   2, {{"Style", 2}}},
//          {"TextBox",     "CTX3_SELECTION", -1, "",       "",      120, 480, 4500, 315,   0},
//       }};
//
//   class FSELECT : public forms::Form {
//   public:
//       FSELECT() : Form(Design) {
//           CTX3_SELECTION.on(&TextBox::KeyPress, [this](int& k) { CTX3_SELECTION_KeyPress(k); });
//       }
//       forms::Ctl<forms::TextBox> CTX3_SELECTION {this, "CTX3_SELECTION"};
//       ...
//   protected:
//       void Form_Load() override;
//   };
//
//   forms::instance<FSELECT>().Show(forms::vbModal);
#include "platform/forms/control.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/variant.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class QWidget;
class QEventLoop;
class QKeyEvent;

namespace forms {

class Form;
class MDIForm;
class FormWindow;
class OuterFilter;

namespace detail {
void resetForms();
void closeAllForms();
void setActiveForm(Form* f);
void quitModalLoops();
} // namespace detail

// ---------------------------------------------------------------------------
// The design table
// ---------------------------------------------------------------------------

// One design setting: a property name and its value, applied through
// setProperty() (so any property the kind has by name; "AddItem" adds an
// item to a list).
struct Setting {
    QString name;
    rt::Variant value;
};

// One control of the table. `container` names the frame, picture box or
// tab control that holds the control ("" for the form); a tab of a tab
// control is written "SST_ONGLET:1"; an element of a control array
// "Pic(2)". `caption` is the default text (Caption of a label, button,
// frame or menu, Text of a text box or combo box). Geometry in twips. `tab`
// is the TabIndex (-1: after the others, in table order).
struct ControlDef {
    ControlDef(QString k, QString n, int i = -1, QString in = {}, QString text = {}, int l = 0, int t = 0, int w = 0,
               int h = 0, int tabIndex = -1, std::vector<Setting> s = {})
        : kind(std::move(k)), name(std::move(n)), index(i), container(std::move(in)), caption(std::move(text)), left(l),
          top(t), width(w), height(h), tab(tabIndex), settings(std::move(s))
    {
    }
    QString kind;
    QString name;
    int index = -1;
    QString container;
    QString caption;
    int left = 0, top = 0, width = 0, height = 0;
    int tab = -1;
    std::vector<Setting> settings;
};

// The form: name, caption, position and outer size in twips (0: none
// given), settings, controls. Form settings: "MDIChild", "BorderStyle"
// (0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool
// window, 5 sizable tool window), "ControlBox", "MinButton", "MaxButton",
// "ClientWidth" and "ClientHeight" (twips, in place of the outer size),
// "KeyPreview", "WindowState", "BackColor", "Tag", "StartUpPosition"
// (0 manual, 1 centre of owner, 2 centre of screen), "Font" settings
// ("FontName", "FontSize", "FontBold") that the controls take unless they
// set their own.
struct FormDef {
    FormDef(QString n, QString text = {}, int l = 0, int t = 0, int w = 0, int h = 0, std::vector<Setting> s = {},
            std::vector<ControlDef> c = {})
        : name(std::move(n)), caption(std::move(text)), left(l), top(t), width(w), height(h), settings(std::move(s)),
          controls(std::move(c))
    {
    }
    QString name;
    QString caption;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<Setting> settings;
    std::vector<ControlDef> controls;
};

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

enum FormShowConstants : int { vbModeless = 0, vbModal = 1 };
enum WindowStateConstants : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
enum FormBorderStyleConstants : int {
    vbBSNone = 0,
    vbFixedSingle = 1,
    vbSizable = 2,
    vbFixedDialog = 3,
    vbFixedToolWindow = 4,
    vbSizableToolWindow = 5,
};
// UnloadMode of QueryUnload.
enum QueryUnloadConstants : int {
    vbFormControlMenu = 0, // the user closed the window (close box)
    vbFormCode = 1,        // the program called Unload
    vbAppWindows = 2,
    vbAppTaskManager = 3,
    vbFormMDIForm = 4, // the MDI frame is closing
    vbFormOwner = 5,
};

// ---------------------------------------------------------------------------
// The controls of a form
// ---------------------------------------------------------------------------

// The controls of a loaded form, in table order (controls added at run time
// come last). Indexes from 0.
class ControlsCollection {
public:
    explicit ControlsCollection(const Form* f) : form_(f) {}
    int Count() const;
    Control* operator[](int i) const; // raises 9 out of range
    Control* operator()(const QString& name, int index = -1) const; // raises 730 when missing
    std::vector<Control*>::const_iterator begin() const;
    std::vector<Control*>::const_iterator end() const;

private:
    const Form* form_;
};

// ---------------------------------------------------------------------------
// Control handles: name a control of a form in the form's class. Using one
// loads the form when it is not loaded, as the platform does when the
// program touches a control of an unloaded form. Handlers given with on()
// are connected again at every load.
// ---------------------------------------------------------------------------

namespace detail {
template <class M>
struct EventArgs;
template <class... A>
struct EventArgs<std::function<void(A...)>> {
    template <class F>
    static std::function<void(A...)> withIndex(F f, int index)
    {
        return [f, index](A... a) { f(index, std::forward<A>(a)...); };
    }
};
} // namespace detail

class HandleBase {
public:
    HandleBase(Form* form, const char* name);
    virtual ~HandleBase() = default;
    HandleBase(const HandleBase&) = delete;
    HandleBase& operator=(const HandleBase&) = delete;
    const QString& name() const { return name_; }
    Form& form() const { return *form_; }

protected:
    friend class Form;
    // Connects the stored handlers to the controls of the new load.
    void bindAll();
    std::vector<std::function<void()>> binders_;
    Form* form_;
    QString name_;
};

template <class T>
class Ctl : public HandleBase {
public:
    Ctl(Form* form, const char* name) : HandleBase(form, name) {}
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    // Connects an event of the control: on(&TextBox::KeyPress, handler).
    template <class C, class M, class F>
    void on(M C::*event, F f);
};

template <class T>
class CtlArray : public HandleBase {
public:
    CtlArray(Form* form, const char* name) : HandleBase(form, name) {}
    T* get(int index) const; // raises 340 when the element does not exist
    T* operator[](int index) const { return get(index); }
    T* operator()(int index) const { return get(index); }
    std::vector<T*> elements() const; // in index order
    int Count() const { return int(elements().size()); }
    int LBound() const;
    int UBound() const;

    // Connects an event of every element; the handler receives the Index
    // first: on(&CommandButton::Click, [this](int Index) { ... }).
    template <class C, class M, class F>
    void on(M C::*event, F f);
};

// ---------------------------------------------------------------------------
// Form
// ---------------------------------------------------------------------------

class Form {
public:
    explicit Form(FormDef design);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& Name() const { return name_; }
    bool isMDIChild() const { return mdiChild_; }
    virtual bool isMDIForm() const { return false; }

    // Life cycle.
    bool isLoaded() const { return loaded_; }
    // Loads the form without showing it (Load runs). Nothing when loaded.
    void Load();
    // Shows the form: modeless, or modal (returns when the form has been
    // hidden or unloaded). Loads it first when needed.
    void Show(int modal = vbModeless, Form* owner = nullptr);
    void Hide();
    // Unloads the form: QueryUnload then Unload run (either may cancel);
    // the controls go. Returns false when cancelled. Nothing when not
    // loaded.
    bool Unload();
    // Brings the form to the front (0) or sends it to the back (1).
    void ZOrder(int position = 0);
    void SetFocus();
    void Refresh();

    // Properties.
    QString Caption() const;
    void setCaption(const QString& c);
    int WindowState() const;
    void setWindowState(int state);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    int ScaleWidth() const;  // client area, twips
    int ScaleHeight() const;
    bool Visible() const;
    void setVisible(bool on);
    bool Enabled() const;
    void setEnabled(bool on);
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }
    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }
    int BorderStyle() const { return borderStyle_; }
    bool ControlBox() const { return controlBox_; }
    bool MinButton() const { return minButton_; }
    bool MaxButton() const { return maxButton_; }
    int32_t BackColor() const;
    void setBackColor(int32_t ole);
    bool isModal() const { return modalDepth_ > 0; }

    // The control that has (or last had) the focus in this form; nullptr
    // when none.
    Control* ActiveControl() const;

    // The controls, in table order. Loads the form when needed.
    ControlsCollection Controls() const { return ControlsCollection(this); }
    // A control by name (and index for arrays); nullptr when there is none.
    // Loads the form when needed.
    Control* findControl(const QString& name, int index = -1) const;
    // The same, raising 730 when there is none.
    Control* control(const QString& name, int index = -1) const;
    // Adds a control at run time (the platform's Controls.Add, Load of an
    // array element): kind, name, index, container.
    Control* addControl(const QString& kind, const QString& name, int index = -1, Control* container = nullptr, int tab = -1);
    // The elements of a control array, in index order. Loads the form.
    std::vector<Control*> arrayElements(const QString& name) const;
    // The same lookups without loading the form (nothing when not loaded).
    Control* findControlNoLoad(const QString& name, int index = -1) const;
    std::vector<Control*> arrayElementsNoLoad(const QString& name) const;

    // Properties by name (the screen fit and the like): Name, Caption,
    // Left, Top, Width, Height, ScaleWidth, ScaleHeight, WindowState,
    // Visible, Enabled, Tag, KeyPreview, BorderStyle, ControlBox, MinButton,
    // MaxButton, BackColor. Unknown names raise 438.
    virtual rt::Variant property(const QString& name) const;
    virtual void setProperty(const QString& name, const rt::Variant& value);

    // The window (nullptr when not loaded): the QWidget that holds the
    // controls; for an MDI child, its QMdiSubWindow is outerWindow().
    QWidget* window() const;
    QWidget* outerWindow() const;
    const FormDef& design() const { return design_; }

protected:
    // Events. Overridden by the form's class; the platform's names.
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}
    virtual void Form_Unload(int& /*Cancel*/) {}
    virtual void Form_KeyDown(int& /*KeyCode*/, int /*Shift*/) {}
    virtual void Form_KeyUp(int& /*KeyCode*/, int /*Shift*/) {}
    virtual void Form_KeyPress(int& /*KeyAscii*/) {}
    virtual void Form_Click() {}

    // The window of the form. An MDI form makes its main window.
    virtual QWidget* createWindow();
    // Where the form's own controls go (the window itself, or the MDI
    // frame's central area).
    virtual QWidget* formClientWidget() const;
    // Places the form's window in its parent (MDI child) or on the screen.
    virtual void showWindow();

    // Outer size of the window around the client area, in twips (fixed per
    // border style, so that sizes do not depend on the window manager).
    int frameWidthTwips() const;
    int captionHeightTwips() const;

private:
    friend class FormWindow;
    friend class OuterFilter;
    friend void detail::resetForms();
    friend void detail::closeAllForms();
    friend void detail::setActiveForm(Form* f);
    friend void detail::quitModalLoops();
    friend class Control;
    friend class HandleBase;
    friend class ControlsCollection;
    friend class MDIForm;
    friend struct FormsAccess;
    template <class T>
    friend class Ctl;
    template <class T>
    friend class CtlArray;

    void ensureLoaded() const;
    void doLoad();
    void createControls();
    void applyFormSettings();
    void destroyLoadedState();
    void rebuildTabOrder();
    bool queryUnload(int mode);
    void finishUnload();
    // The user closed the window: QueryUnload, Unload, as a user event.
    void closeBoxClicked();
    void runModal(Form* owner);
    // Shows the window as the program's act, makes the form the active one
    // and gives the focus to its first control.
    void showAndFocus();
    // The title-bar buttons the control box and its settings allow.
    Qt::WindowFlags titleButtons() const;
    void activated();
    void deactivated();
    void resized();
    void layoutAlignedControls();
    bool controlKeyPress(Control* c, QObject* watched, QKeyEvent* e);
    // The buttons, check boxes and options of the form, shown and enabled,
    // whose caption makes the key pressed with Alt their access key.
    std::vector<Control*> accessKeyButtons(const QKeyEvent* e) const;
    // Alt and a letter: the form's own access key. One control with it is
    // focused and clicked; several share the focus in turn. True when the
    // form has the key.
    bool accessKey(const QKeyEvent* e);
    void controlFocusIn(Control* c, Qt::FocusReason reason);
    void controlFocusOut(Control* c, Qt::FocusReason reason);
    void controlVisibilityChanged(Control* c);
    void moveInTabOrder(Control* c, int index);
    void focusControl(Control* c);
    void giveFirstFocus();
    void runEvent(const char* event, const std::function<void()>& body);
    int windowStateNow() const;
    void setGeometryTwips(int left, int top, int width, int height);
    QRect geometryTwips() const;
    QRect loadedGeometryTwips() const; // loads the form first
    Control* defaultButton(bool cancel) const;

    FormDef design_;
    QString name_;
    bool mdiChild_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    bool unloading_ = false;
    bool showingWindow_ = false; // the program's Show is showing the window
    int modalDepth_ = 0;
    QString tag_;
    bool keyPreview_ = false;
    int borderStyle_ = vbSizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    int startUpPosition_ = 0;
    int32_t backColor_ = -1;
    int windowState_ = vbNormal;
    int generation_ = 0;
    bool activated_ = false;
    bool positioned_ = false; // Left/Top given by the design or the program
    QRect twips_;             // Left, Top, Width, Height as last set
    QString caption_;

    struct Loaded;
    std::unique_ptr<Loaded> st_;
    std::vector<HandleBase*> handles_;
    QEventLoop* modalLoop_ = nullptr;
};

// ---------------------------------------------------------------------------
// The Forms collection and default instances
// ---------------------------------------------------------------------------

// The loaded forms in load order (the main window first).
struct FormsCollection {
    int Count() const;
    Form* operator[](int i) const; // raises 9 out of range
    Form* operator()(int i) const { return (*this)[i]; }
    Form* byName(const QString& name) const; // nullptr when not loaded
    std::vector<Form*> all() const;
};
extern const FormsCollection Forms;

namespace detail {
Form* findInstance(std::type_index t);
void storeInstance(std::type_index t, std::unique_ptr<Form> f);
void forgetInstances(); // tests: unloads every form (no handler runs) and deletes the instances
} // namespace detail

// The default instance of a form's class, created on first use and kept
// until the program ends.
template <class T>
T& instance()
{
    if (Form* f = detail::findInstance(typeid(T)))
        return static_cast<T&>(*f);
    auto p = std::make_unique<T>();
    T& ref = *p;
    detail::storeInstance(typeid(T), std::move(p));
    return ref;
}

// ---------------------------------------------------------------------------
// Handle templates
// ---------------------------------------------------------------------------

template <class T>
T* Ctl<T>::get() const
{
    Control* c = form_->control(name_);
    T* t = dynamic_cast<T*>(c);
    if (!t)
        rt::Raise(13);
    return t;
}

template <class T>
template <class C, class M, class F>
void Ctl<T>::on(M C::*event, F f)
{
    static_assert(std::is_base_of_v<C, T>, "event of another kind of control");
    binders_.push_back([this, event, f] {
        if (T* t = dynamic_cast<T*>(form_->findControlNoLoad(name_, -1)))
            (static_cast<C*>(t)->*event) = M(f);
    });
    if (form_->isLoaded())
        binders_.back()();
}

template <class T>
T* CtlArray<T>::get(int index) const
{
    Control* c = form_->findControl(name_, index);
    if (!c)
        rt::Raise(340, QStringLiteral("L'élément %1 du groupe de contrôles '%2' n'existe pas").arg(index).arg(name_));
    T* t = dynamic_cast<T*>(c);
    if (!t)
        rt::Raise(13);
    return t;
}

template <class T>
std::vector<T*> CtlArray<T>::elements() const
{
    std::vector<T*> out;
    for (Control* c : form_->arrayElements(name_))
        if (T* t = dynamic_cast<T*>(c))
            out.push_back(t);
    return out;
}

template <class T>
int CtlArray<T>::LBound() const
{
    auto e = elements();
    if (e.empty())
        rt::Raise(340);
    return e.front()->Index();
}

template <class T>
int CtlArray<T>::UBound() const
{
    auto e = elements();
    if (e.empty())
        rt::Raise(340);
    return e.back()->Index();
}

template <class T>
template <class C, class M, class F>
void CtlArray<T>::on(M C::*event, F f)
{
    static_assert(std::is_base_of_v<C, T>, "event of another kind of control");
    binders_.push_back([this, event, f] {
        for (Control* c : form_->arrayElementsNoLoad(name_))
            if (T* t = dynamic_cast<T*>(c))
                (static_cast<C*>(t)->*event) = detail::EventArgs<M>::withIndex(f, t->Index());
    });
    if (form_->isLoaded())
        binders_.back()();
}

} // namespace forms
