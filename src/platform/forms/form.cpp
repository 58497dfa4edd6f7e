/*
 * Loads, shows, focuses and unloads the program's forms on top of Qt widgets, and keeps the list
 * of loaded forms and the one that is active. Loading builds a fresh Loaded state: the client
 * window, the outer window (a QMdiSubWindow for an MDI child in a frame, else the same widget), an
 * event filter, and the controls made from the design definition; only then does Form_Load run.
 * FormWindow and OuterFilter turn Qt's resize, close, activation, key and click events into the
 * form's own events through detail::dispatch. Most public members call ensureLoaded before
 * touching st_, because st_ exists only while the form is loaded. Unloading runs queryUnload, then
 * finishUnload, which hands the window and controls to a deferred delete.
 */
#include "platform/forms/form.h"

#include "platform/forms/controls.h"
#include "platform/forms/errors.h"
#include "platform/forms/internal.h"
#include "platform/forms/mdiform.h"
#include "platform/forms/properties.h"
#include "platform/forms/screen.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <algorithm>
#include <map>

namespace forms {

// Holds no state of its own: every member reads g_loaded.
const FormsCollection Forms {};

namespace {

// Loaded forms in load order: doLoad appends, finishUnload and the destructor erase. An MDI child
// loads its frame first, so the frame always comes before its children here.
std::vector<Form*> g_loaded;
// One form object per type, built on first use; storeInstance replaces the object for a type and
// destroys the one it held before.
std::map<std::type_index, std::unique_ptr<Form>>& instances()
{
    static std::map<std::type_index, std::unique_ptr<Form>> m;
    return m;
}
// Only setActiveForm changes this with Activate and Deactivate events; formUnloaded, closeAllForms
// and the destructor clear it without events.
Form* g_active = nullptr;
// Nesting depth of ShowingFromCode objects; showingFromCode() reports whether it is above zero.
int g_showing = 0;

// While it lives, the program itself shows or brings a form to the front.
struct ShowingFromCode {
    // Copying is deleted so that each increment has exactly one matching decrement.
    ShowingFromCode() { ++g_showing; }
    ~ShowingFromCode() { --g_showing; }
    ShowingFromCode(const ShowingFromCode&) = delete;
    ShowingFromCode& operator=(const ShowingFromCode&) = delete;
};
// Focus events that reached a form, counted so that Form::focusControl can
// tell whether Qt delivered any.
unsigned g_focusEvents = 0;

// Brings a window to the front (the offscreen platform has no stacking).
void raiseWindow(QWidget* w)
{
    // Looked up once, at the first call. On the offscreen platform only top-level windows are left
    // unraised; child widgets and sub-windows are still raised.
    static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (!offscreen || !w->isWindow())
        w->raise();
}

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3, 1.4 gives 1.
int roundTwips(const rt::Variant& v)
{
    const double d = v.toDouble();
    return int(d >= 0 ? d + 0.5 : d - 0.5);
}

// Parses "NAME", "NAME(3)", "NAME:1" or "NAME(3):1".
void parseContainer(const QString& spec, QString& name, int& index, int& tab)
{
    // Traced for "Frame1(3):1": the last colon, at 9, gives tab 1 and leaves "Frame1(3)"; the
    // parenthesis at 6 gives index 3 and the name "Frame1". A colon or parenthesis at position 0
    // is not taken as a separator, and text that is not a number reads as 0.
    name = spec.trimmed();
    index = -1;
    tab = -1;
    const int colon = int(name.lastIndexOf(QLatin1Char(':')));
    if (colon > 0) {
        tab = name.mid(colon + 1).trimmed().toInt();
        name = name.left(colon).trimmed();
    }
    const int open = int(name.indexOf(QLatin1Char('(')));
    if (open > 0 && name.endsWith(QLatin1Char(')'))) {
        index = name.mid(open + 1, name.size() - open - 2).trimmed().toInt();
        name = name.left(open).trimmed();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The form's window and the filter of its outer window
// ---------------------------------------------------------------------------

class FormWindow : public QWidget {
public:
    // The form's client widget: the top-level window of an ordinary form, and the widget inside
    // the QMdiSubWindow of an MDI child.
    FormWindow(Form* f, QWidget* parent = nullptr) : QWidget(parent), form_(f) {}
    Form* form_;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // Handles the event only while this widget is still the form's window, so a window from an
        // earlier load that is waiting for deletion stays silent.
        if (form_ && form_->st_ && form_->st_->window == this) {
            form_->layoutAlignedControls();
            // The MDI child and the MDI frame get their Resize event from OuterFilter, which
            // watches their outer window; aligned controls are laid out here all the same.
            if (!form_->isMDIChild() && !form_->isMDIForm())
                form_->resized();
        }
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (!form_ || !form_->st_ || form_->st_->window != this)
            return;
        // A window state change counts as a resize only for a top-level FormWindow. Activation
        // runs the form's Activate through setActiveForm; the MDI frame is left out.
        if (e->type() == QEvent::WindowStateChange && isWindow())
            form_->resized();
        // A window the program has hidden gets no Activate, though the
        // platform may still hand it the focus as it goes.
        if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && isVisible() && !form_->isMDIForm())
            detail::dispatch(form_->Name() + QStringLiteral("_Activate"), [this] { detail::setActiveForm(form_); });
    }
    void closeEvent(QCloseEvent* e) override
    {
        // Only the outer window's close box counts. While the form is unloading the close passes
        // through, so the hide done by finishUnload is not stopped.
        if (!form_ || !form_->st_ || form_->st_->outer != this || form_->unloading_) {
            QWidget::closeEvent(e);
            return;
        }
        // Qt must not close the window itself: closeBoxClicked runs QueryUnload and Unload, and
        // hides the window only if they let it go.
        e->ignore();
        form_->closeBoxClicked();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // A key that reached the form itself because no control has the
        // focus. (A key a control left unused comes here too: its events
        // have run already.)
        Control* focused = detail::controlOfWidget(QApplication::focusWidget());
        // True when the focus is on one of this form's own controls; the control's own key
        // handling has then dealt with the key.
        const bool fromControl = focused && focused->Parent() == form_;
        // The mark on the event makes KeyDown and KeyPress run once for each key, however many
        // widgets the event passes through. A null control makes controlKeyPress run only the
        // form's events.
        if (!fromControl && !detail::keyEventsHaveRun(e) && form_ && form_->st_) {
            detail::keyEventsRan(e);
            if (form_->controlKeyPress(nullptr, this, e))
                return;
        }
        QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        // A key release clears the layer's key state first, then Qt's own handling follows.
        detail::keyReleased();
        QWidget::keyReleaseEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QWidget::mouseReleaseEvent(e);
        // A left-button release that reaches this widget runs the form's Click through the event
        // dispatch.
        if (form_ && form_->st_ && e->button() == Qt::LeftButton)
            detail::dispatch(form_->Name() + QStringLiteral("_Click"), [this] { form_->Form_Click(); });
    }
};

// Watches the QMdiSubWindow of an MDI child and the QMainWindow of the MDI
// frame: close box, size and state.
class OuterFilter : public QObject {
public:
    // The form pointer is set to null by destroyLoadedState, after which the filter passes every
    // event through.
    explicit OuterFilter(Form* f) : form_(f) {}
    Form* form_;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Ignores events once the form is unloaded, and events of any object other than the form's
        // current outer window.
        if (!form_ || !form_->st_ || watched != form_->st_->outer)
            return false;
        switch (e->type()) {
        case QEvent::Close: {
            // While the form is unloading the close goes through, so finishUnload can hide the
            // window.
            if (form_->unloading_)
                return false;
            // Returning true keeps the QMdiSubWindow or main window from closing by itself;
            // closeBoxClicked decides.
            e->ignore();
            form_->closeBoxClicked();
            return true;
        }
        // Resize and state changes are reported to the form but still delivered (false), so Qt
        // lays out the window as usual.
        case QEvent::Resize:
            form_->resized();
            return false;
        case QEvent::WindowStateChange:
            form_->resized();
            return false;
        default:
            return false;
        }
    }
};

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

HandleBase::HandleBase(Form* form, const char* name) : form_(form), name_(QString::fromUtf8(name))
{
    // The form pointer must be valid here: the handle adds itself to the form's list, which doLoad
    // and addControl walk to bind it.
    form_->handles_.push_back(this);
}

void HandleBase::bindAll()
{
    // Run after every load, since each load creates new control objects, and when a control with
    // the handle's name is added.
    for (auto& b : binders_)
        b();
}

// ---------------------------------------------------------------------------
// Controls collection
// ---------------------------------------------------------------------------

int ControlsCollection::Count() const
{
    // Reading the count loads the form. Controls are counted in creation order, design controls
    // first, then those added at run time.
    form_->ensureLoaded();
    return int(form_->st_->order.size());
}

Control* ControlsCollection::operator[](int i) const
{
    form_->ensureLoaded();
    // Indexes run from 0 to Count() - 1; any other raises a subscript error.
    if (i < 0 || i >= int(form_->st_->order.size()))
        rt::Raise(rt::ErrSubscript);
    return form_->st_->order[size_t(i)];
}

Control* ControlsCollection::operator()(const QString& name, int index) const
{
    return form_->control(name, index);
}

// Both ends load the form. An addControl or an unload while iterating invalidates these iterators,
// since they point into the order vector.
std::vector<Control*>::const_iterator ControlsCollection::begin() const
{
    form_->ensureLoaded();
    return form_->st_->order.cbegin();
}

std::vector<Control*>::const_iterator ControlsCollection::end() const
{
    form_->ensureLoaded();
    return form_->st_->order.cend();
}

// ---------------------------------------------------------------------------
// Form
// ---------------------------------------------------------------------------

Form::Form(FormDef design) : design_(std::move(design)), name_(design_.name)
{
    // MDIChild is read here, before any load, because doLoad must know it before applyFormSettings
    // runs.
    caption_ = design_.caption;
    for (const Setting& s : design_.settings)
        if (rt::sameName(s.name, "MDIChild"))
            mdiChild_ = s.value.toBool();
}

Form::~Form()
{
    // Destroys the form without QueryUnload or Unload events. Controls are detached before the
    // outer window is deleted, and that deletion takes the child widgets and the filter with it.
    if (loaded_) {
        loaded_ = false;
        g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
        if (g_active == this)
            g_active = nullptr;
        if (st_) {
            for (auto& c : st_->owned)
                c->detach();
            delete st_->outer.data();
            st_.reset();
        }
    }
}

void Form::ensureLoaded() const
{
    // Loading on read is part of const getters such as Left() and Count(), hence the const_cast.
    if (!loaded_)
        const_cast<Form*>(this)->doLoad();
}

void Form::Load()
{
    ensureLoaded();
}

QWidget* Form::createWindow()
{
    auto* w = new FormWindow(this);
    w->setObjectName(name_);
    // Closing never destroys the widget: its lifetime follows the form's loaded state.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

QWidget* Form::formClientWidget() const
{
    return st_ ? st_->window.data() : nullptr;
}

QWidget* Form::window() const { return st_ ? st_->window.data() : nullptr; }
QWidget* Form::outerWindow() const { return st_ ? st_->outer.data() : nullptr; }

int Form::frameWidthTwips() const
{
    // Border thickness in twips: 0 without a border or inside an MDI frame (the QMdiSubWindow
    // draws its own), 60 for sizable styles, 45 for the others.
    if (isMDIChild())
        return 0;
    switch (borderStyle_) {
    case vbBSNone: return 0;
    case vbSizable:
    case vbSizableToolWindow: return 60;
    default: return 45;
    }
}

// Title bar height in twips: 240 for tool windows, 300 for any other bordered form, 0 without a
// border or inside an MDI frame.
int Form::captionHeightTwips() const
{
    if (isMDIChild())
        return 0;
    switch (borderStyle_) {
    case vbBSNone: return 0;
    case vbFixedToolWindow:
    case vbSizableToolWindow: return 240;
    default: return 300;
    }
}

void Form::doLoad()
{
    // loading_ makes a property read inside Form_Load, which calls ensureLoaded again, return at
    // once instead of loading twice.
    if (loaded_ || loading_)
        return;
    // After End any load throws EndProgram, so that no form comes back while the program stops.
    if (endRequested())
        throw EndProgram {};
    // Hiding or closing the last window does not stop the event loop; finishUnload of the MDI
    // frame exits it explicitly.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    loading_ = true;
    // Clears loading_ on every way out, including an error thrown by Form_Load.
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset {loading_};

    // An MDI child needs its frame: load it first, as the platform does.
    if (mdiChild_ && !isMDIForm()) {
        // The frame must be loaded first so that its work area exists when the child's sub-window
        // is created below.
        if (MDIForm* frame = detail::theMDIForm())
            frame->ensureLoaded();
    }

    // Form_Initialize runs only before the first load; generation_ counts loads and is still 0
    // then.
    if (generation_ == 0)
        Form_Initialize();
    // Every load gets a new state: the state of an earlier load was handed to a deferred delete.
    st_ = std::make_unique<Loaded>();
    st_->filter = new OuterFilter(this);
    QWidget* w = createWindow();
    // For the MDI frame the window already stored in st_ while createWindow ran is kept; w takes
    // any role still empty.
    st_->window = isMDIForm() ? st_->window.data() : w;
    if (!st_->window)
        st_->window = w;
    if (!st_->outer)
        st_->outer = w;
    // Parenting the filter to the outer window makes it go when that window is deleted.
    st_->filter->setParent(st_->outer);

    if (mdiChild_ && !isMDIForm()) {
        MDIForm* frame = detail::theMDIForm();
        // Without a loaded frame with a work area, the MDI child stays a top-level FormWindow.
        if (frame && frame->workArea()) {
            // The transparent 16x16 icon keeps the sub-window's title bar without an application
            // icon. The sub-window stays hidden until Show, becomes the outer window, and the
            // filter moves to it and watches it.
            auto* sub = new QMdiSubWindow;
            QPixmap noIcon(16, 16);
            noIcon.fill(Qt::transparent);
            sub->setWindowIcon(QIcon(noIcon));
            sub->setWidget(w);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            sub->setObjectName(name_ + QStringLiteral("_MDI"));
            frame->workArea()->addSubWindow(sub);
            sub->hide();
            st_->outer = sub;
            st_->filter->setParent(sub);
            sub->installEventFilter(st_->filter);
        }
    }

    // loaded_ is set before settings and controls are applied, so that code they run sees a loaded
    // form and ensureLoaded does not reload it.
    loaded_ = true;
    ++generation_;
    activated_ = false;
    g_loaded.push_back(this);

    // Order matters: window properties, then the controls, then the handles bound to the new
    // controls, then aligned layout and tab order, all before Form_Load sees the form.
    applyFormSettings();
    createControls();
    for (HandleBase* h : handles_)
        h->bindAll();
    layoutAlignedControls();
    rebuildTabOrder();

    // Form_Load may unload the form, and then nothing after it runs.
    Form_Load();
    if (!loaded_)
        return; // unloaded by its own Load
    const int generation = generation_;
    // A copy, because a handler may add controls and grow the order vector while this loop walks
    // it.
    const std::vector<Control*> controls = st_->order;
    for (Control* c : controls) {
        // A changed generation means the form was unloaded and loaded again by a handler; the new
        // load has already run its own afterFormLoad calls.
        if (!loaded_ || generation_ != generation)
            return; // unloaded by one of the controls
        c->afterFormLoad();
    }
}

Qt::WindowFlags Form::titleButtons() const
{
    // Without a control box the title bar gets no buttons at all, not even the close box.
    if (!controlBox_)
        return {};
    Qt::WindowFlags f = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minButton_)
        f |= Qt::WindowMinimizeButtonHint;
    if (maxButton_)
        f |= Qt::WindowMaximizeButtonHint;
    return f;
}

void Form::applyFormSettings()
{
    // Design values of the form's own properties.
    caption_ = design_.caption;
    // Every load starts from the design values, so values set while the form was loaded before do
    // not carry over. A caption set while the form was unloaded is replaced by the design caption
    // here.
    tag_.clear();
    keyPreview_ = false;
    borderStyle_ = vbSizable;
    controlBox_ = minButton_ = maxButton_ = true;
    startUpPosition_ = 0;
    backColor_ = -1;
    windowState_ = vbNormal;
    // A form whose design position is 0,0 counts as unpositioned, and showWindow centres it at its
    // first show.
    positioned_ = design_.left != 0 || design_.top != 0;
    int clientW = -1, clientH = -1;
    for (const Setting& s : design_.settings) {
        const QString& n = s.name;
        if (rt::sameName(n, "MDIChild"))
            continue;
        if (rt::sameName(n, "BorderStyle"))
            borderStyle_ = s.value.toLong();
        else if (rt::sameName(n, "ControlBox"))
            controlBox_ = s.value.toBool();
        else if (rt::sameName(n, "MinButton"))
            minButton_ = s.value.toBool();
        else if (rt::sameName(n, "MaxButton"))
            maxButton_ = s.value.toBool();
        else if (rt::sameName(n, "ClientWidth"))
            clientW = s.value.toLong();
        else if (rt::sameName(n, "ClientHeight"))
            clientH = s.value.toLong();
        else if (rt::sameName(n, "StartUpPosition"))
            startUpPosition_ = s.value.toLong();
    }
    // Fixed dialogs and tool windows never get minimize or maximize buttons, whatever their
    // settings say.
    if (borderStyle_ == vbFixedDialog || borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow)
        minButton_ = maxButton_ = false;

    // A client size from the design replaces the outer size. For example ClientHeight 3000 on a
    // sizable form gives 3000 + 300 + 2 × 60 = 3420 twips; a size still 0 or below becomes 4800 by
    // 3600 twips.
    int w = design_.width, h = design_.height;
    if (clientW >= 0)
        w = clientW + 2 * frameWidthTwips();
    if (clientH >= 0)
        h = clientH + captionHeightTwips() + 2 * frameWidthTwips();
    if (w <= 0)
        w = 4800;
    if (h <= 0)
        h = 3600;

    // Window flags.
    QWidget* outer = st_->outer;
    // The MDI frame's window flags are left as they are; the MDI child's go to its sub-window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | titleButtons());
    } else if (!isMDIForm()) {
        // The border style picks Qt's window kind: a fixed dialog becomes a Qt dialog, both tool
        // styles a Qt tool window, any other style a plain window.
        Qt::WindowFlags f = Qt::Window;
        if (borderStyle_ == vbFixedDialog)
            f = Qt::Dialog;
        if (borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow)
            f = Qt::Tool;
        if (borderStyle_ == vbBSNone) {
            f |= Qt::FramelessWindowHint;
        } else {
            // A window with neither caption nor control box has no title
            // bar, as on the platform.
            f |= Qt::CustomizeWindowHint;
            // With no control box and an empty design caption the window has no title bar at all.
            if (controlBox_ || !design_.caption.isEmpty())
                f |= Qt::WindowTitleHint | titleButtons();
        }
        outer->setWindowFlags(f);
    }

    twips_ = QRect();
    // twips_ takes the design values before the window is sized, since geometryTwips compares the
    // window against them.
    setGeometryTwips(design_.left, design_.top, w, h);
    setCaption(caption_);

    for (const Setting& s : design_.settings) {
        const QString& n = s.name;
        // Settings applied above, or by the controls (the form's font).
        static const char* const applied[] = {"MDIChild", "BorderStyle", "ControlBox", "MinButton", "MaxButton", "ClientWidth",
                                              "ClientHeight", "StartUpPosition", "FontName", "FontSize", "FontBold", "FontItalic"};
        // Every other design setting goes through the property table; a name it does not know, or
        // a read-only property, raises not supported.
        if (std::any_of(std::begin(applied), std::end(applied), [&](const char* a) { return rt::sameName(n, a); }))
            continue;
        setProperty(n, s.value);
    }
}

void Form::createControls()
{
    // The form's font, which controls take unless they set their own.
    QString fontName;
    // The size 8.25 and an empty font name stand when the design sets no form font.
    double fontSize = 8.25;
    bool fontBold = false, fontItalic = false;
    for (const Setting& s : design_.settings) {
        if (rt::sameName(s.name, "FontName"))
            fontName = s.value.toString();
        else if (rt::sameName(s.name, "FontSize"))
            fontSize = s.value.toDouble();
        else if (rt::sameName(s.name, "FontBold"))
            fontBold = s.value.toBool();
        else if (rt::sameName(s.name, "FontItalic"))
            fontItalic = s.value.toBool();
    }

    // Controls without a design tab index (-1) are numbered after the highest given one, in design
    // order. For example tabs 0, 2 and -1 make nextTab 3, so the -1 control gets 3.
    int nextTab = 0;
    for (const ControlDef& d : design_.controls)
        nextTab = std::max(nextTab, d.tab + 1);

    for (const ControlDef& d : design_.controls) {
        std::unique_ptr<Control> c = createControl(d.kind);
        Control* raw = c.get();
        // The control is attached and entered into the lists before its settings run, so that code
        // run by those settings can find it by name.
        raw->attach(this, d.name, d.index);
        st_->owned.push_back(std::move(c));
        st_->order.push_back(raw);

        Control* container = nullptr;
        int tab = -1;
        // A container must come earlier in the design list: only controls created so far are
        // searched, and a missing one raises error 730 naming both controls.
        if (!d.container.isEmpty()) {
            QString cname;
            int cindex;
            parseContainer(d.container, cname, cindex, tab);
            container = findControlNoLoad(cname, cindex);
            if (!container)
                rt::Raise(730, QStringLiteral("Contrôle « %1 » introuvable (conteneur de « %2 »)").arg(d.container, d.name));
        }
        raw->fontName_ = fontName;
        raw->fontSize_ = fontSize;
        raw->fontBold_ = fontBold;
        raw->fontItalic_ = fontItalic;
        // Parented to the client widget first; setContainer may then move the widget into its
        // container and onto a given tab.
        if (raw->widget())
            raw->widget()->setParent(formClientWidget());
        raw->setContainer(container, tab);
        raw->applyFont();
        raw->left_ = d.left;
        raw->top_ = d.top;
        raw->width_ = d.width;
        raw->height_ = d.height;
        raw->applyGeometry();
        raw->tabIndex_ = d.tab >= 0 ? d.tab : nextTab++;
        // This focus policy is refined by rebuildTabOrder, which turns controls without TabStop
        // into click-only ones.
        if (raw->widget() && raw->canFocus())
            raw->widget()->setFocusPolicy(Qt::StrongFocus);
        else if (raw->widget())
            raw->widget()->setFocusPolicy(Qt::NoFocus);
        if (!d.caption.isEmpty())
            raw->setDesignCaption(d.caption);
        for (const Setting& s : d.settings)
            raw->setProperty(s.name, s.value);
        // The data-changed flag is cleared after the design settings, so that they do not count as
        // a user change.
        raw->designDone();
        raw->setDataChanged(false);
        raw->updateShown();
    }
    // Make the tab indexes unique, keeping their order.
    std::vector<Control*> focusable;
    // Renumbers the focusable controls only, keeping their order: design tabs 5, 5 and 9 become 0,
    // 1 and 2, ties in design order. Controls that cannot take the focus keep their value.
    for (Control* c : st_->order)
        if (c->canFocus())
            focusable.push_back(c);
    std::stable_sort(focusable.begin(), focusable.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
    for (size_t i = 0; i < focusable.size(); ++i)
        focusable[i]->tabIndex_ = int(i);
}

Control* Form::addControl(const QString& kind, const QString& name, int index, Control* container, int tab)
{
    // Adds a control at run time. A control with the same name and index raises error 360.
    ensureLoaded();
    if (findControlNoLoad(name, index))
        rt::Raise(360, QStringLiteral("L'objet est déjà chargé"));
    std::unique_ptr<Control> c = createControl(kind);
    Control* raw = c.get();
    raw->attach(this, name, index);
    st_->owned.push_back(std::move(c));
    st_->order.push_back(raw);
    if (raw->widget())
        raw->widget()->setParent(formClientWidget());
    raw->setContainer(container, tab);
    raw->applyFont();
    raw->applyGeometry();
    // The new control goes to the end of the tab order: one past the highest index of the other
    // focusable controls, or 0 when there is none.
    int maxTab = -1;
    for (Control* o : st_->order)
        if (o != raw && o->canFocus())
            maxTab = std::max(maxTab, o->tabIndex_);
    raw->tabIndex_ = maxTab + 1;
    if (raw->widget())
        raw->widget()->setFocusPolicy(raw->canFocus() ? Qt::StrongFocus : Qt::NoFocus);
    raw->designDone();
    raw->updateShown();
    // Only handles with the new control's name are bound again.
    for (HandleBase* h : handles_)
        if (rt::sameName(h->name(), name))
            h->bindAll();
    rebuildTabOrder();
    return raw;
}

Control* Form::findControlNoLoad(const QString& name, int index) const
{
    if (!st_)
        return nullptr;
    for (Control* c : st_->order)
        if (rt::sameName(c->Name(), name) && (c->Index() == index || (index < 0 && c->Index() < 0)))
            return c;
    return nullptr;
}

Control* Form::findControl(const QString& name, int index) const
{
    ensureLoaded();
    return findControlNoLoad(name, index);
}

Control* Form::control(const QString& name, int index) const
{
    Control* c = findControl(name, index);
    if (!c) {
        // A missing element of an existing control array raises 340; any other missing name raises
        // 730.
        if (index >= 0 && !arrayElementsNoLoad(name).empty())
            rt::Raise(340, QStringLiteral("L'élément %1 du groupe de contrôles '%2' n'existe pas").arg(index).arg(name));
        rt::Raise(730, QStringLiteral("Contrôle « %1 » introuvable dans « %2 »").arg(name, name_));
    }
    return c;
}

std::vector<Control*> Form::arrayElementsNoLoad(const QString& name) const
{
    std::vector<Control*> out;
    if (!st_)
        return out;
    for (Control* c : st_->order)
        if (c->Index() >= 0 && rt::sameName(c->Name(), name))
            out.push_back(c);
    // Sorted by array index, not by creation order: an element added at run time with a low index
    // comes first.
    std::stable_sort(out.begin(), out.end(), [](Control* a, Control* b) { return a->Index() < b->Index(); });
    return out;
}

std::vector<Control*> Form::arrayElements(const QString& name) const
{
    ensureLoaded();
    return arrayElementsNoLoad(name);
}

// Tab order -------------------------------------------------------------------

void Form::rebuildTabOrder()
{
    // Chains the focus widgets by tab index in Qt's tab order. A control without TabStop keeps
    // click focus only, so Tab passes over it but the mouse can still focus it.
    if (!st_)
        return;
    std::vector<Control*> chain;
    for (Control* c : st_->order)
        if (c->canFocus() && c->focusWidget())
            chain.push_back(c);
    std::stable_sort(chain.begin(), chain.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->focusWidget(), chain[i]->focusWidget());
    for (Control* c : chain)
        c->focusWidget()->setFocusPolicy(c->tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form::moveInTabOrder(Control* c, int index)
{
    // An unloaded form has no chain: the index is only stored.
    if (!st_) {
        c->tabIndex_ = index;
        return;
    }
    std::vector<Control*> chain;
    for (Control* o : st_->order)
        if (o->canFocus() && o != c)
            chain.push_back(o);
    std::stable_sort(chain.begin(), chain.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
    // An index past the end puts the control last; a negative index, converted to size_t, becomes
    // huge and also puts it last. With 3 other controls and index 10, the control gets 3.
    const size_t at = std::min<size_t>(size_t(index), chain.size());
    chain.insert(chain.begin() + long(at), c);
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i]->tabIndex_ = int(i);
    rebuildTabOrder();
}

// Showing ---------------------------------------------------------------------

void Form::showWindow()
{
    // Needs a loaded form: st_ is dereferenced at once.
    QWidget* outer = st_->outer;
    if (isMDIChild()) {
        // A child shows in its frame, which shows first.
        MDIForm* frame = detail::theMDIForm();
        if (frame && frame->isLoaded() && !frame->Visible())
            frame->Show();
    }
    // An unpositioned form is centred once, on a visible MDI frame other than itself, or else on
    // the screen. A 4800 × 3600 twip form on a 15360 × 11520 twip screen goes to 5280, 3960.
    if (!positioned_ && !isMDIChild()) {
        // Centred on the main window, or on the screen.
        QRect ref;
        MDIForm* frame = detail::theMDIForm();
        if (frame && frame != this && frame->isLoaded() && frame->Visible())
            ref = QRect(frame->Left(), frame->Top(), frame->Width(), frame->Height());
        else
            ref = QRect(0, 0, Screen.Width(), Screen.Height());
        const QRect g = geometryTwips();
        setGeometryTwips(ref.x() + (ref.width() - g.width()) / 2, ref.y() + (ref.height() - g.height()) / 2, g.width(), g.height());
        positioned_ = true;
    }
    // The state stored by setWindowState or the design is applied only now, as the window shows.
    switch (windowState_) {
    case vbMinimized: outer->showMinimized(); break;
    case vbMaximized: outer->showMaximized(); break;
    default: outer->show(); break;
    }
    // An MDI child becomes the frame's active sub-window; a top-level window is raised and
    // activated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) {
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        raiseWindow(outer);
        outer->activateWindow();
    }
}

void Form::Show(int modal, Form* owner)
{
    // After End, showing throws EndProgram like a load does.
    if (endRequested())
        throw EndProgram {};
    ensureLoaded();
    // Form_Load may have unloaded the form.
    if (!loaded_)
        return; // unloaded by its own Load
    if (modal == vbModal) {
        // MDI forms and a form already visible cannot be shown modally: both raise error 400.
        if (isMDIChild() || isMDIForm())
            rt::Raise(400, QStringLiteral("Impossible d'afficher une feuille MDI de façon modale"));
        if (Visible())
            rt::Raise(400, QStringLiteral("Feuille déjà affichée ; impossible d'afficher de façon modale"));
        runModal(owner);
        return;
    }
    showAndFocus();
}

void Form::showAndFocus()
{
    {
        // The platform may give the focus to a control as the window shows
        // (a child window in an active frame): its events wait until the
        // form is the active one, below.
        const ShowingFromCode showing;
        // Focus events that arrive while the window shows are held back by controlFocusIn;
        // giveFirstFocus then runs them once the form is active.
        showingWindow_ = true;
        showWindow();
        showingWindow_ = false;
    }
    detail::setActiveForm(this);
    giveFirstFocus();
}

// As a form shows, the first control of the tab order that can take the
// focus gets it, unless a handler has given it to another one already.
void Form::giveFirstFocus()
{
    // Does nothing when a handler (Load or Activate) has already given the focus to a control.
    if (!loaded_ || !st_ || !Visible() || st_->focused)
        return;
    std::vector<Control*> chain;
    for (Control* c : st_->order)
        if (c->canFocus() && c->TabStop() && c->focusWidget())
            chain.push_back(c);
    std::stable_sort(chain.begin(), chain.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
    for (Control* c : chain) {
        QWidget* w = c->focusWidget();
        // Controls hidden or disabled, in themselves or through a container, are passed over.
        if (!c->Visible() || !c->Enabled() || !w->isVisibleTo(st_->window) || !w->isEnabled())
            continue;
        focusControl(c);
        return;
    }
}

void Form::runModal(Form* /*owner*/)
{
    QWidget* outer = st_->outer;
    // Blocks input to every other window while the form shows.
    outer->setWindowModality(Qt::ApplicationModal);
    Form* previous = g_active;
    QEventLoop loop;
    // Modal loops may nest: the loop of an earlier call is kept and put back by Restore when this
    // one ends, even on an error.
    QEventLoop* outerLoop = modalLoop_;
    modalLoop_ = &loop;
    ++modalDepth_;
    struct Restore {
        Form* f;
        QEventLoop* l;
        ~Restore()
        {
            f->modalLoop_ = l;
            --f->modalDepth_;
        }
    } restore {this, outerLoop};

    showAndFocus();

    // The loop runs only when the form is still loaded and visible after its Activate and GotFocus
    // handlers. The services hook runs first, and an End inside it skips the loop.
    if (loaded_ && outer->isVisible()) {
        services().modalFormShowing(*this);
        if (!endRequested())
            loop.exec();
    }
    // After an unload st_ has gone to the deferred delete, hence the check.
    if (st_ && st_->outer)
        st_->outer->setWindowModality(Qt::NonModal);
    // An End during the modal loop reaches the caller as EndProgram, after modality is set back.
    if (endRequested())
        throw EndProgram {};
    // The form that was active before gets the focus back.
    if (previous && previous != this && previous->isLoaded() && previous->Visible())
        detail::setActiveForm(previous);
    else if (g_active == this && !Visible())
        detail::setActiveForm(nullptr);
}

void Form::Hide()
{
    // An unloaded form is only loaded; it stays hidden.
    if (!loaded_) {
        // Hide loads the form, as the platform does, and leaves it hidden.
        ensureLoaded();
        return;
    }
    if (st_->outer)
        st_->outer->hide();
    // Hiding a modal form ends its loop, so the Show call that opened it returns.
    if (modalLoop_)
        modalLoop_->quit();
    if (g_active == this)
        detail::setActiveForm(nullptr);
}

bool Form::queryUnload(int mode)
{
    // Returns true when the unload may go on. For the frame, a cancel in any QueryUnload stops
    // before anything is unloaded; a child that cancels in Unload stops the rest, though children
    // unloaded before it stay unloaded.
    if (isMDIForm()) {
        // The frame asks itself, then its children; the children unload
        // before the frame.
        int cancel = 0;
        Form_QueryUnload(cancel, mode);
        // A handler that unloaded the form itself makes this false, so the caller does not finish
        // the unload a second time.
        if (cancel != 0 || !loaded_)
            return false;
        // A copy, since unloading children changes the frame's list of children.
        const std::vector<Form*> children = static_cast<MDIForm*>(this)->children();
        for (Form* child : children) {
            int c = 0;
            if (child->isLoaded())
                child->Form_QueryUnload(c, vbFormMDIForm);
            if (c != 0)
                return false;
        }
        for (Form* child : children) {
            if (!child->isLoaded())
                continue;
            int c = 0;
            child->Form_Unload(c);
            if (c != 0)
                return false;
            child->finishUnload();
        }
        cancel = 0;
        Form_Unload(cancel);
        return cancel == 0 && loaded_;
    }
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel != 0 || !loaded_)
        return false;
    cancel = 0;
    Form_Unload(cancel);
    return cancel == 0 && loaded_;
}

void Form::closeBoxClicked()
{
    // Runs under the name "Name_QueryUnload" through the layer's event dispatch, with the mode
    // that marks the close box.
    detail::dispatch(name_ + QStringLiteral("_QueryUnload"), [this] {
        if (queryUnload(vbFormControlMenu))
            finishUnload();
    });
}

bool Form::Unload()
{
    // Already unloaded, or in the middle of its own unload: nothing to do.
    if (!loaded_ || unloading_)
        return true;
    // After a cancel the result is false, unless a handler unloaded the form itself.
    if (!queryUnload(vbFormCode))
        return !loaded_;
    finishUnload();
    return true;
}

void Form::finishUnload()
{
    if (!loaded_)
        return;
    // Set first so that the close events caused by hiding pass through FormWindow and OuterFilter.
    unloading_ = true;
    if (modalLoop_)
        modalLoop_->quit();
    if (st_->outer)
        st_->outer->hide();
    // From here the form counts as unloaded for every later call, and the active form is cleared
    // if it was this one.
    loaded_ = false;
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    detail::formUnloaded(this);
    // The state is gone once this returns: st_ is null.
    destroyLoadedState();
    // Only an unload of the MDI frame while the main loop runs ends the program; an ordinary form
    // never does.
    unloading_ = false;
    // The program ends with its main window.
    if (isMDIForm() && detail::s_mainLoopRunning)
        QCoreApplication::exit(0);
}

// Destroys the window and the controls once the events being handled are
// done with them (a handler may unload its own form).
void Form::destroyLoadedState()
{
    // A form with no loaded state is left as it is.
    if (!st_)
        return;
    // Controls are detached now, so that the layer treats them as gone while their objects still
    // wait for deletion.
    for (auto& c : st_->owned)
        c->detach();
    // The window goes later and may outlive the form: its filter no longer
    // looks at the form.
    static_cast<OuterFilter*>(st_->filter)->form_ = nullptr;
    // The Holder takes st_ and is deleted when control returns to the event loop; only then are
    // the outer window (with its children and filter) and the controls destroyed. A handler that
    // unloads its own form keeps running on live objects until it returns.
    struct Holder : QObject {
        std::unique_ptr<Loaded> st;
        ~Holder() override
        {
            delete st->outer.data();
            st->owned.clear();
        }
    };
    auto* holder = new Holder;
    holder->st = std::move(st_);
    holder->deleteLater();
    // Reset so that the next load counts as not yet activated.
    activated_ = false;
}

void Form::ZOrder(int position)
{
    ensureLoaded();
    QWidget* outer = st_->outer;
    // Position 0 brings the form to the front, any other value sends it back.
    if (position == 0) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) {
            sub->raise();
            if (sub->isVisible() && sub->mdiArea()) {
                {
                    // The sub-window activated from code counts as shown by the program; the form
                    // then becomes the active one with its events.
                    const ShowingFromCode showing;
                    sub->mdiArea()->setActiveSubWindow(sub);
                }
                detail::setActiveForm(this);
            }
        } else {
            raiseWindow(outer);
            if (outer->isVisible())
                outer->activateWindow();
        }
    } else {
        outer->lower();
    }
}

void Form::SetFocus()
{
    ensureLoaded();
    // A hidden or disabled form raises an invalid call.
    if (!Visible() || !Enabled())
        rt::Raise(rt::ErrInvalidCall);
    ZOrder(0);
}

void Form::Refresh()
{
    if (st_ && st_->outer)
        st_->outer->update();
}

// Properties -------------------------------------------------------------------

QString Form::Caption() const { return caption_; }

void Form::setCaption(const QString& c)
{
    caption_ = c;
    if (st_ && st_->outer)
        st_->outer->setWindowTitle(c);
    // For an MDI child the title goes to both the sub-window and the widget inside it.
    if (st_ && st_->window && st_->window != st_->outer)
        st_->window->setWindowTitle(c);
}

int Form::windowStateNow() const
{
    // While hidden or unloaded, the stored state is reported, not the window's.
    if (!st_ || !st_->outer || !st_->outer->isVisible())
        return windowState_;
    const Qt::WindowStates s = st_->outer->windowState();
    if (s & Qt::WindowMinimized)
        return vbMinimized;
    if (s & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

int Form::WindowState() const
{
    ensureLoaded();
    return windowStateNow();
}

void Form::setWindowState(int state)
{
    // Values outside vbNormal to vbMaximized raise invalid value; on a hidden form the value is
    // only stored and applied at the next show.
    if (state < vbNormal || state > vbMaximized)
        detail::raiseInvalidValue();
    ensureLoaded();
    windowState_ = state;
    QWidget* outer = st_->outer;
    if (!outer->isVisible())
        return;
    switch (state) {
    case vbMinimized: outer->showMinimized(); break;
    case vbMaximized: outer->showMaximized(); break;
    default: outer->showNormal(); break;
    }
}

QRect Form::geometryTwips() const
{
    // Unloaded: the twips last stored.
    if (!st_ || !st_->outer)
        return twips_;
    QWidget* outer = st_->outer;
    const bool topLevel = outer->isWindow();
    const int fw = frameWidthTwips(), ch = captionHeightTwips();
    // Where the window stands and how big it is, in pixels.
    QRect px;
    if (topLevel) {
        const QPoint pos = outer->pos();
        const QSize client = outer->size();
        // Qt's size of a top-level window is its client size, so frame and caption are added back
        // to give the platform's outer size.
        px = QRect(pos.x(), pos.y(), client.width() + twipsToPixels(2 * fw), client.height() + twipsToPixels(ch + 2 * fw));
    } else {
        px = outer->geometry();
    }
    // Each stored twip value is kept while it still maps to the window's pixel value, so rounding
    // does not drift: a width stored as 4810 that matches the window's pixels is returned as 4810,
    // not converted back from pixels.
    const QRect expected(twipsToPixels(twips_.x()), twipsToPixels(twips_.y()), twipsToPixels(twips_.width()), twipsToPixels(twips_.height()));
    QRect r = twips_;
    if (px.x() != expected.x())
        r.moveLeft(pixelsToTwips(px.x()));
    if (px.y() != expected.y())
        r.moveTop(pixelsToTwips(px.y()));
    if (px.width() != expected.width())
        r.setWidth(pixelsToTwips(px.width()));
    if (px.height() != expected.height())
        r.setHeight(pixelsToTwips(px.height()));
    return r;
}

void Form::setGeometryTwips(int left, int top, int width, int height)
{
    // Negative sizes are stored as 0.
    twips_ = QRect(left, top, std::max(0, width), std::max(0, height));
    if (!st_ || !st_->outer)
        return;
    QWidget* outer = st_->outer;
    const int fw = frameWidthTwips(), ch = captionHeightTwips();
    if (outer->isWindow()) {
        // A minimized or maximized window is not touched: only the stored twips change.
        if (outer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            return;
        // The client area is never smaller than 1 by 1 pixel.
        const QSize client(std::max(1, twipsToPixels(width - 2 * fw)), std::max(1, twipsToPixels(height - ch - 2 * fw)));
        outer->move(twipsToPixels(left), twipsToPixels(top));
        // Fixed border styles get a fixed size so the user cannot resize the window; the MDI frame
        // is never fixed.
        const bool fixed = borderStyle_ == vbFixedSingle || borderStyle_ == vbFixedDialog || borderStyle_ == vbFixedToolWindow;
        if (fixed && !isMDIForm())
            outer->setFixedSize(client);
        else
            outer->resize(client);
    } else {
        if (outer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            return;
        // A sub-window's geometry includes its own frame, so the full width and height are used.
        outer->setGeometry(twipsToPixels(left), twipsToPixels(top), std::max(1, twipsToPixels(width)), std::max(1, twipsToPixels(height)));
    }
}

QRect Form::loadedGeometryTwips() const
{
    ensureLoaded();
    return geometryTwips();
}

int Form::Left() const { return loadedGeometryTwips().x(); }
int Form::Top() const { return loadedGeometryTwips().y(); }
int Form::Width() const { return loadedGeometryTwips().width(); }
int Form::Height() const { return loadedGeometryTwips().height(); }

void Form::setLeft(int twips)
{
    const QRect g = loadedGeometryTwips();
    // A form given a position from code is no longer centred by showWindow; setWidth and setHeight
    // leave this flag alone.
    positioned_ = true;
    setGeometryTwips(twips, g.y(), g.width(), g.height());
}

void Form::setTop(int twips)
{
    const QRect g = loadedGeometryTwips();
    positioned_ = true;
    setGeometryTwips(g.x(), twips, g.width(), g.height());
}

void Form::setWidth(int twips)
{
    // Negative sizes raise invalid value.
    if (twips < 0)
        detail::raiseInvalidValue();
    const QRect g = loadedGeometryTwips();
    setGeometryTwips(g.x(), g.y(), twips, g.height());
}

void Form::setHeight(int twips)
{
    if (twips < 0)
        detail::raiseInvalidValue();
    const QRect g = loadedGeometryTwips();
    setGeometryTwips(g.x(), g.y(), g.width(), twips);
}

void Form::Move(int left, int top, int width, int height)
{
    const QRect g = loadedGeometryTwips();
    positioned_ = true;
    // A negative width or height keeps the current one.
    setGeometryTwips(left, top, width >= 0 ? width : g.width(), height >= 0 ? height : g.height());
}

int Form::ScaleWidth() const
{
    ensureLoaded();
    QWidget* w = formClientWidget();
    if (!w)
        return 0;
    // For an ordinary form the client size comes from the twip Width and Height, minus border and
    // caption; MDI forms measure their client widget in pixels.
    if (!isMDIChild() && !isMDIForm())
        return std::max(0, Width() - 2 * frameWidthTwips());
    return pixelsToTwips(w->width());
}

int Form::ScaleHeight() const
{
    ensureLoaded();
    QWidget* w = formClientWidget();
    if (!w)
        return 0;
    if (!isMDIChild() && !isMDIForm())
        return std::max(0, Height() - captionHeightTwips() - 2 * frameWidthTwips());
    return pixelsToTwips(w->height());
}

bool Form::Visible() const
{
    // False for an unloaded form; reading it does not load the form.
    return loaded_ && st_ && st_->outer && st_->outer->isVisible();
}

void Form::setVisible(bool on)
{
    if (on)
        Show();
    else
        Hide();
}

bool Form::Enabled() const
{
    // An unloaded form counts as enabled.
    return !st_ || !st_->outer || st_->outer->isEnabled();
}

void Form::setEnabled(bool on)
{
    ensureLoaded();
    st_->outer->setEnabled(on);
}

int32_t Form::BackColor() const
{
    // -1 means no colour was set: the system window colour is reported.
    if (backColor_ != -1)
        return backColor_;
    return oleFromColor(QApplication::palette().color(QPalette::Window));
}

void Form::setBackColor(int32_t ole)
{
    ensureLoaded();
    backColor_ = ole;
    QWidget* w = st_->window;
    setWidgetColor(w, QPalette::Window, ole);
    // Without autofill the widget would not paint the colour set in its palette.
    w->setAutoFillBackground(true);
}

namespace {
// Entries with a getter only are read-only, and writing them raises not supported. The twip
// setters round values with fractions, and BackColor truncates toward zero.
const PropertyTable<Form> FormProperties = {
    {"Name", &Form::Name},
    {"Caption", &Form::Caption, &Form::setCaption},
    {"Left", &Form::Left, [](Form& f, const rt::Variant& v) { f.setLeft(roundTwips(v)); }},
    {"Top", &Form::Top, [](Form& f, const rt::Variant& v) { f.setTop(roundTwips(v)); }},
    {"Width", &Form::Width, [](Form& f, const rt::Variant& v) { f.setWidth(roundTwips(v)); }},
    {"Height", &Form::Height, [](Form& f, const rt::Variant& v) { f.setHeight(roundTwips(v)); }},
    {"ScaleWidth", &Form::ScaleWidth},
    {"ScaleHeight", &Form::ScaleHeight},
    {"WindowState", &Form::WindowState, &Form::setWindowState},
    {"Visible", &Form::Visible, &Form::setVisible},
    {"Enabled", &Form::Enabled, &Form::setEnabled},
    {"Tag", &Form::Tag, &Form::setTag},
    {"KeyPreview", &Form::KeyPreview, &Form::setKeyPreview},
    {"BorderStyle", &Form::BorderStyle},
    {"ControlBox", &Form::ControlBox},
    {"MinButton", &Form::MinButton},
    {"MaxButton", &Form::MaxButton},
    {"BackColor", &Form::BackColor, [](Form& f, const rt::Variant& v) { f.setBackColor(int32_t(v.toDouble())); }},
    {"MDIChild", &Form::isMDIChild},
};
} // namespace

rt::Variant Form::property(const QString& n) const
{
    // A name the table does not know raises not supported.
    if (auto v = FormProperties.read(*this, n))
        return *v;
    detail::raiseNotSupported();
}

void Form::setProperty(const QString& n, const rt::Variant& v)
{
    if (!FormProperties.write(*this, n, v))
        detail::raiseNotSupported();
}

// Activation, size ---------------------------------------------------------------

void Form::resized()
{
    // The MDI frame's event carries its own name, "Name_MDIForm_Resize".
    if (!loaded_ || !st_)
        return;
    layoutAlignedControls();
    detail::dispatch(name_ + (isMDIForm() ? QStringLiteral("_MDIForm_Resize") : QStringLiteral("_Form_Resize")), [this] { Form_Resize(); });
}

void Form::layoutAlignedControls()
{
    if (!st_)
        return;
    QWidget* client = formClientWidget();
    if (!client)
        return;
    // Controls without a container, visible and aligned, are stacked in creation order: top ones
    // downward from the top, bottom ones upward from the bottom, at the full client width, with
    // their stored twips updated. In a 400 × 300 pixel client, a 30 pixel top bar takes 0 to 30, a
    // 20 pixel bottom bar takes 280 to 300, and the area gets y 30, height 250.
    const int W = client->width();
    int top = 0, bottom = client->height();
    for (Control* c : st_->order) {
        if (c->Container() || !c->widget() || !c->Visible())
            continue;
        const int edge = c->alignEdge();
        if (edge == vbAlignTop) {
            const int h = twipsToPixels(c->height_);
            c->widget()->setGeometry(0, top, W, h);
            c->left_ = 0, c->top_ = pixelsToTwips(top), c->width_ = pixelsToTwips(W);
            top += h;
        } else if (edge == vbAlignBottom) {
            const int h = twipsToPixels(c->height_);
            bottom -= h;
            c->widget()->setGeometry(0, bottom, W, h);
            c->left_ = 0, c->top_ = pixelsToTwips(bottom), c->width_ = pixelsToTwips(W);
        }
    }
    if (st_->area)
        st_->area->setGeometry(0, top, W, std::max(0, bottom - top));
}

void Form::controlVisibilityChanged(Control* c)
{
    // Only aligned controls change the layout when shown or hidden.
    if (c->alignEdge() != vbAlignNone)
        layoutAlignedControls();
}

void Form::runEvent(const char* event, const std::function<void()>& body)
{
    // The event name is the form's name, an underscore, then the event: "Form1_Form_KeyDown".
    detail::dispatch(name_ + QLatin1Char('_') + QLatin1String(event), body);
}

// Keys ---------------------------------------------------------------------------

Control* Form::defaultButton(bool cancel) const
{
    if (!st_)
        return nullptr;
    // The first button in creation order whose Default (or Cancel) property is set and whose
    // widget is visible and enabled.
    for (Control* c : st_->order) {
        auto* b = dynamic_cast<CommandButton*>(c);
        if (!b || !(cancel ? b->Cancel() : b->Default()))
            continue;
        if (b->widget() && b->widget()->isVisible() && b->widget()->isEnabled())
            return b;
    }
    return nullptr;
}

std::vector<Control*> Form::accessKeyButtons(const QKeyEvent* e) const
{
    std::vector<Control*> out;
    // Only Alt keys without Ctrl or Meta count as access keys.
    if (!st_ || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || !(e->modifiers() & Qt::AltModifier))
        return out;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
    for (Control* c : st_->order) {
        auto* b = qobject_cast<QAbstractButton*>(c->widget());
        // Any Qt button widget counts, check boxes and option buttons included, when the mnemonic
        // of its text is the Alt key pressed.
        if (b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed)
            out.push_back(c);
    }
    return out;
}

bool Form::accessKey(const QKeyEvent* e)
{
    const std::vector<Control*> buttons = accessKeyButtons(e);
    if (buttons.empty())
        return false;
    // A single match gets the focus if it takes Tab stops, then is clicked; loaded_ is checked
    // again because the focus events may have unloaded the form.
    if (buttons.size() == 1) {
        Control* b = buttons.front();
        if (b->canFocus() && b->TabStop())
            focusControl(b);
        if (loaded_ && b->widget())
            static_cast<QAbstractButton*>(b->widget())->click();
        return true;
    }
    // Several: the focus goes to the next one.
    Control* now = ActiveControl();
    auto it = std::find(buttons.begin(), buttons.end(), now);
    // Several matches cycle the focus without a click: with A, B and C on the same letter and the
    // focus on B, C gets it; on C or elsewhere, A does.
    Control* next = it == buttons.end() || std::next(it) == buttons.end() ? buttons.front() : *std::next(it);
    focusControl(next);
    return true;
}

bool Form::controlKeyPress(Control* c, QObject* watched, QKeyEvent* e)
{
    if (!loaded_ || !st_)
        return false;
    // Returns true when the key is used up here and must not reach the widget.
    int keyCode = detail::vbKeyCode(e);
    const int shift = detail::vbShift(e->modifiers());
    // Tab moves the focus without any key event, as on the platform.
    if (keyCode == vbKeyTab && !(shift & (vbCtrlMask | vbAltMask)))
        return false;

    // The form's own access keys (which come before the main window's menus).
    if (accessKey(e))
        return true;

    // Enter clicks the Default button and Escape the Cancel button, except on
    // a button (Enter clicks that one) and in a multi-line box.
    const bool onButton = dynamic_cast<CommandButton*>(c) != nullptr;
    const auto* tb = dynamic_cast<TextBox*>(c);
    const bool multiLine = tb && tb->MultiLine();
    // Enter with no modifier, on anything but a command button or a multi-line text box, clicks
    // the first visible, enabled Default button if there is one.
    if (keyCode == vbKeyReturn && shift == 0 && !onButton && !multiLine) {
        if (auto* b = static_cast<CommandButton*>(defaultButton(false))) {
            b->button()->click();
            return true;
        }
    }
    if (keyCode == vbKeyEscape && shift == 0) {
        if (auto* b = static_cast<CommandButton*>(defaultButton(true))) {
            b->button()->click();
            return true;
        }
    }

    // A key without a key code (an accented letter...) still types its
    // character; a key is discarded when a handler sets its code to 0.
    const int originalCode = keyCode;
    // The form's KeyDown comes first, when KeyPreview is on or the key reached the form itself;
    // then the control's. Discarding needs a code that was not 0 and a handler that set it to 0.
    if (keyPreview_ || !c) {
        runEvent("Form_KeyDown", [&] { Form_KeyDown(keyCode, shift); });
        if ((originalCode != 0 && keyCode == 0) || !loaded_)
            return true;
    }
    if (c) {
        c->raiseUser(c->KeyDown, "KeyDown", keyCode, shift);
        if ((originalCode != 0 && keyCode == 0) || !loaded_)
            return true;
    }
    const QString text = e->text();
    // Keys that type no text, and Tab, get no KeyPress and go on to the widget.
    if (text.isEmpty() || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false;
    // The character code is the first UTF-16 unit of the key's text.
    int ascii = text[0].unicode();
    const int original = ascii;
    if (keyPreview_ || !c) {
        runEvent("Form_KeyPress", [&] { Form_KeyPress(ascii); });
        if (ascii == 0 || !loaded_)
            return true;
    }
    if (c) {
        c->raiseUser(c->KeyPress, "KeyPress", ascii);
        if (ascii == 0 || !loaded_)
            return true;
    }
    // A replaced character is sent to the widget as a new key event and the original is used up.
    // The flag set around the send tells the layer's key handling that this event comes from here.
    if (ascii != original && watched) {
        // The handler changed the character: the control gets the new one.
        QKeyEvent repl(QEvent::KeyPress, detail::qtKeyForAscii(ascii), e->modifiers(), QString(QChar(ascii)));
        detail::s_resendingKey = true;
        QApplication::sendEvent(watched, &repl);
        detail::s_resendingKey = false;
        return true;
    }
    return false;
}

// Focus ----------------------------------------------------------------------------

Control* Form::ActiveControl() const
{
    if (!st_ || !st_->window)
        return nullptr;
    // The control with Qt's focus in this window comes first; otherwise the last one the form
    // recorded, as when its window is not the active one.
    QWidget* fw = st_->window->focusWidget();
    if (fw) {
        Control* c = detail::controlOfWidget(fw);
        if (c && c->Parent() == this)
            return c;
    }
    if (st_->focused)
        return st_->focused;
    return nullptr;
}

void Form::controlFocusIn(Control* c, Qt::FocusReason /*reason*/)
{
    // Every focus event counts, even those held back, so that focusControl knows Qt delivered one.
    ++g_focusEvents;
    // While the window shows, focus changes are held back; giveFirstFocus runs the events
    // afterwards.
    if (!st_ || st_->focused == c || showingWindow_)
        return;
    Control* old = st_->focused;
    st_->focused = c;
    st_->lastFocused = c;
    // The old control gets LostFocus only if it is still one of the form's controls.
    if (old && std::find(st_->order.begin(), st_->order.end(), old) != st_->order.end())
        old->raiseUser(old->LostFocus, "LostFocus");
    // Checked again: the LostFocus handler may have moved the focus or unloaded the form, leaving
    // st_ null.
    if (st_ && st_->focused == c)
        c->raiseUser(c->GotFocus, "GotFocus");
}

void Form::controlFocusOut(Control* c, Qt::FocusReason reason)
{
    ++g_focusEvents;
    if (!st_ || st_->focused != c)
        return;
    // Switching windows or opening a popup runs no LostFocus; the control stays recorded, so no
    // GotFocus runs when the window comes back.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    if (!now)
        return;
    // The focus is still inside the same control, in another of its widgets.
    if (detail::controlOfWidget(now) == c)
        return;
    if (!st_->window || !st_->window->isAncestorOf(now))
        return; // the focus went to another window: no event, as for a switch of window
    st_->focused = nullptr;
    c->raiseUser(c->LostFocus, "LostFocus");
}

void Form::focusControl(Control* c)
{
    // A control with no focus widget, or one hidden or disabled on a visible form, raises an
    // invalid call.
    QWidget* w = c->focusWidget();
    if (!w || !Visible() || !w->isVisibleTo(st_->window) || !w->isEnabled() || !c->Enabled())
        rt::Raise(rt::ErrInvalidCall);
    // A form that is not the active one is brought to the front and activated first, with its
    // events.
    if (g_active != this) {
        ZOrder(0);
        detail::setActiveForm(this);
    }
    const unsigned seen = g_focusEvents;
    w->setFocus(Qt::OtherFocusReason);
    // On a window that is not active Qt sends no focus event (they come when
    // it becomes active), nor for a widget that the platform focused as the
    // window showed: the control's own events run now. When Qt sent
    // them, the focus may have moved on already (a LostFocus handler that
    // takes it back): nothing more runs.
    if (g_focusEvents == seen && st_ && st_->focused != c)
        controlFocusIn(c, Qt::OtherFocusReason);
}

void Form::activated()
{
    if (!loaded_)
        return;
    // Marks the form as activated, then runs its Activate handler.
    activated_ = true;
    Form_Activate();
}

void Form::deactivated()
{
    if (!loaded_)
        return;
    Form_Deactivate();
}

// ---------------------------------------------------------------------------
// Forms collection, instances, active form
// ---------------------------------------------------------------------------

int FormsCollection::Count() const { return int(g_loaded.size()); }

// Forms are indexed from 0 in load order; any other index raises a subscript error.
Form* FormsCollection::operator[](int i) const
{
    if (i < 0 || i >= int(g_loaded.size()))
        rt::Raise(rt::ErrSubscript);
    return g_loaded[size_t(i)];
}

Form* FormsCollection::byName(const QString& name) const
{
    // The first loaded form whose name matches by the runtime's name comparison, or null.
    for (Form* f : g_loaded)
        if (rt::sameName(f->Name(), name))
            return f;
    return nullptr;
}

std::vector<Form*> FormsCollection::all() const { return g_loaded; }

namespace detail {

Form* findInstance(std::type_index t)
{
    auto it = instances().find(t);
    return it == instances().end() ? nullptr : it->second.get();
}

void storeInstance(std::type_index t, std::unique_ptr<Form> f)
{
    instances()[t] = std::move(f);
}

Form* activeForm() { return g_active; }

void setActiveForm(Form* f)
{
    // Activating the form that is already active runs no events.
    if (g_active == f)
        return;
    Form* old = g_active;
    g_active = f;
    if (old && old->isLoaded())
        old->deactivated();
    // Rechecked because the old form's Deactivate handler may itself have changed the active form.
    if (f && f->isLoaded() && g_active == f)
        f->activated();
}

void formUnloaded(Form* f)
{
    if (g_active == f)
        g_active = nullptr;
}

bool showingFromCode() { return g_showing > 0; }

void resetForms()
{
    // After all forms are closed and their objects destroyed, the deferred deletions (the Holders
    // of unloaded forms) run at once.
    closeAllForms();
    instances().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeAllForms()
{
    // Closes every form without QueryUnload or Unload events. The first pass marks each form
    // unloaded, ends its modal loop, detaches its controls and hides its window; the second
    // deletes the windows.
    g_active = nullptr;
    std::vector<Form*> loaded = g_loaded;
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        Form* f = *it;
        // A form already marked unloaded in this pass is skipped.
        if (!f->loaded_)
            continue;
        f->loaded_ = false;
        if (f->modalLoop_)
            f->modalLoop_->quit();
        if (f->st_) {
            for (auto& c : f->st_->owned)
                c->detach();
            QWidget* outer = f->st_->outer;
            if (outer)
                outer->hide();
        }
    }
    // Children before their frame.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        // Reversed load order, so that each MDI child goes before its frame.
        Form* f = *it;
        if (f->st_) {
            delete f->st_->outer.data();
            f->st_.reset();
        }
    }
    g_loaded.clear();
}

Control* controlOfWidget(QWidget* w)
{
    // Walks from the widget up to its window, looking for the property that links a widget to its
    // control; the live check passes over a control that has been destroyed. The walk stops at the
    // window, so a widget never resolves to a control in another window.
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property("forms_control");
        if (v.isValid()) {
            auto* c = static_cast<Control*>(v.value<void*>());
            if (c && isLiveControl(c))
                return c;
        }
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace detail

} // namespace forms
