/*
 * Gives every form control its shared machinery: a registry of kinds created by name, font
 * substitution, conversion between OLE colour values and the palette, geometry kept in twips,
 * property access by name, and the translation of Qt events into control events. Each Control owns
 * a ControlFilter, installed on its widget and on its watched children. The filter forwards events
 * to filterEvent until the control detaches or is destroyed. filterEvent hands keys and focus to
 * the Form and raises the mouse and key-up handlers. A static set of live controls lets other code
 * test whether a pointer still names a control.
 */
#include "platform/forms/control.h"

#include "platform/forms/errors.h"
#include "platform/forms/form.h"
#include "platform/forms/internal.h"
#include "platform/forms/properties.h"
#include "platform/runtime/errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSet>
#include <QWidget>

namespace forms {

// raise reads this to choose between calling the handler directly (raiseCode) and dispatching it
// as a user event (raiseUser).
bool Control::s_fromCode = false;

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

QColor colorFromOle(int32_t ole)
{
    const uint32_t u = uint32_t(ole);
    // A value with the high bit set names a system colour by its low byte, read from the
    // application palette at the time of the call. An index not listed falls back to the Window
    // colour.
    if (u & 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (u & 0xFF) {
        case 0x05: return p.color(QPalette::Base);            // window background
        case 0x08: return p.color(QPalette::Text);            // window text
        case 0x0C: return QColor(0xAB, 0xAB, 0xAB);            // application workspace
        case 0x0D: return p.color(QPalette::Highlight);
        case 0x0E: return p.color(QPalette::HighlightedText);
        case 0x0F: return p.color(QPalette::Button);          // button face
        case 0x12: return p.color(QPalette::ButtonText);
        case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
        case 0x18: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Window);
        }
    }
    // Any other value holds red in the low byte, then green, then blue. For example, 0x00FF0000
    // gives red 0, green 0, blue 255.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

int32_t oleFromColor(const QColor& c)
{
    // Packs red, green and blue back into the low three bytes. A system colour read back therefore
    // comes out as its current RGB value, never with the high bit set.
    return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

void setWidgetColor(QWidget* w, QPalette::ColorRole role, int32_t ole)
{
    QPalette p = w->palette();
    p.setColor(role, colorFromOle(ole));
    w->setPalette(p);
}

// ---------------------------------------------------------------------------
// Event filter
// ---------------------------------------------------------------------------

class ControlFilter : public QObject {
public:
    explicit ControlFilter(Control* c) : c_(c) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The event passes on untouched once the control has cleared c_, and while
        // detail::s_resendingKey is set. Otherwise the control decides in filterEvent.
        if (!c_ || detail::s_resendingKey)
            return false;
        return c_->filterEvent(watched, e);
    }
    // Cleared by detach and by the destructor, so an event arriving after that never reaches the
    // control.
    Control* c_;
};

namespace detail {
bool s_resendingKey = false;

namespace {
// The key press whose events ran last: the event's address and what it
// carries, so that another event at the same address is not taken for it.
struct KeyRecord {
    const QKeyEvent* event = nullptr;
    int key = 0;
    quint64 timestamp = 0;
    quint32 scanCode = 0;
    Qt::KeyboardModifiers modifiers;
};
KeyRecord s_keyRan;
} // namespace

void keyEventsRan(const QKeyEvent* e)
{
    s_keyRan = {e, e->key(), e->timestamp(), e->nativeScanCode(), e->modifiers()};
}

bool keyEventsHaveRun(const QKeyEvent* e)
{
    // Every field must match, not only the address, so a later event allocated at the same address
    // is not taken for the recorded press. The same press seen by several watched widgets of one
    // control is counted once.
    return s_keyRan.event == e && s_keyRan.key == e->key() && s_keyRan.timestamp == e->timestamp()
        && s_keyRan.scanCode == e->nativeScanCode() && s_keyRan.modifiers == e->modifiers();
}

// Cleared on each key release, so the next press with equal fields is taken as new.
void keyReleased() { s_keyRan = {}; }

void raiseNotSupported()
{
    rt::Raise(438, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
}

void raiseInvalidValue()
{
    rt::Raise(380, QStringLiteral("Valeur de propriété non valide"));
}

int vbKeyCode(const QKeyEvent* e)
{
    // Letters, digits and F1 to F24 map by offset. For example, Key_C gives 65 + 2 = 67, Key_7
    // gives 48 + 7 = 55 and F3 gives 112 + 2 = 114.
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    default: break;
    }
    // A key with no mapping above falls back to its text, upper-cased, when that text starts with
    // a printable ASCII character. Otherwise the result is 0.
    const QString t = e->text();
    if (!t.isEmpty() && t[0].unicode() < 128 && t[0].isPrint())
        return t[0].toUpper().unicode();
    return 0;
}

int vbShift(Qt::KeyboardModifiers m)
{
    // The masks combine: Shift with Ctrl gives vbShiftMask | vbCtrlMask. Any other modifier is
    // dropped.
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= vbShiftMask;
    if (m & Qt::ControlModifier)
        s |= vbCtrlMask;
    if (m & Qt::AltModifier)
        s |= vbAltMask;
    return s;
}

int qtKeyForAscii(int ascii)
{
    // Letters of either case map to the same Qt key, and 13, 27, 8 and 9 map to their named keys.
    // Other values below 128 pass through unchanged, as printable ASCII codes equal their Qt key
    // codes. Values of 128 and above give Key_unknown.
    if (ascii >= 'a' && ascii <= 'z')
        return Qt::Key_A + (ascii - 'a');
    if (ascii >= 'A' && ascii <= 'Z')
        return Qt::Key_A + (ascii - 'A');
    if (ascii == 13)
        return Qt::Key_Return;
    if (ascii == 27)
        return Qt::Key_Escape;
    if (ascii == 8)
        return Qt::Key_Backspace;
    if (ascii == 9)
        return Qt::Key_Tab;
    if (ascii < 128)
        return ascii;
    return Qt::Key_unknown;
}

} // namespace detail

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------

namespace {

QHash<QString, ControlFactory>& factories()
{
    // A function-local static is built on first use, so a registration made during static
    // initialisation still finds the map.
    static QHash<QString, ControlFactory> f;
    return f;
}

// The installed font that stands for a font name of the designs: the name
// itself when installed; otherwise a DejaVu face, condensed for the sans
// fonts so that texts fit the places the designs give them.
struct FontChoice {
    QString family;
    bool condensed = false;
};

FontChoice fontChoiceFor(const QString& name)
{
    // Each name's choice is cached, so the font database is searched once per name. An installed
    // name is kept whatever its case. For example, "Sans Serif Condensed", when not installed,
    // goes to the condensed sans face, because "sans" blocks the serif rule. An empty name also
    // goes to the condensed sans face.
    static QHash<QString, FontChoice> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    FontChoice c {name, false};
    if (name.isEmpty() || !QFontDatabase::families().contains(name, Qt::CaseInsensitive)) {
        const QString low = name.toLower();
        if (low.contains(QLatin1String("courier")) || low.contains(QLatin1String("mono")))
            c = {QStringLiteral("DejaVu Sans Mono"), false};
        else if (low.contains(QLatin1String("times")) || (low.contains(QLatin1String("serif")) && !low.contains(QLatin1String("sans"))))
            c = {QStringLiteral("DejaVu Serif"), true};
        else
            c = {QStringLiteral("DejaVu Sans"), true};
    }
    cache.insert(name, c);
    return c;
}

} // namespace

void registerControlKind(const QString& kind, ControlFactory factory)
{
    // Kinds are stored lower-cased, so lookups ignore case. Registering the same kind again
    // replaces the earlier factory.
    factories().insert(kind.toLower(), std::move(factory));
}

std::unique_ptr<Control> createControl(const QString& kind)
{
    // registerStandardKinds is called on every creation, before the lookup. An unknown kind raises
    // rt::ErrInvalidCall with the kind's name in the message.
    detail::registerStandardKinds();
    auto it = factories().find(kind.toLower());
    if (it == factories().end())
        rt::Raise(rt::ErrInvalidCall, QStringLiteral("Type de contrôle inconnu : %1").arg(kind));
    return (*it)();
}

QFont fontFor(const QString& name, double points, bool bold, bool italic, bool underline)
{
    const FontChoice c = fontChoiceFor(name);
    QFont f(c.family);
    // A condensed stretch narrows the substituted face, so the text fits the width the design gave
    // it.
    if (c.condensed)
        f.setStretch(QFont::Condensed);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

namespace {
QSet<const Control*>& liveControls()
{
    static QSet<const Control*> s;
    return s;
}
} // namespace

bool detail::isLiveControl(const Control* c) { return liveControls().contains(c); }

// The filter is created here and owned by the control, so watch can install it from the start. The
// control stays in the live set for as long as it exists.
Control::Control(const QString& kind) : kind_(kind), filter_(new ControlFilter(this))
{
    liveControls().insert(this);
}

Control::~Control()
{
    liveControls().remove(this);
    // The filter's pointer is cleared before the filter is deleted, so nothing reaches the control
    // during teardown.
    if (filter_) {
        filter_->c_ = nullptr;
        delete filter_;
    }
}

void Control::attach(Form* form, const QString& name, int index)
{
    form_ = form;
    name_ = name;
    index_ = index;
    // An array element gets the object name "name(index)": Text1 with index 2 becomes "Text1(2)".
    // A negative index means the control is not an element.
    if (widget_)
        widget_->setObjectName(index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name);
}

void Control::detach()
{
    // The filter no longer reaches the control and the widget's signals are blocked, so neither
    // events nor signal connections call back into a control leaving its form. The widget itself
    // is kept.
    if (filter_)
        filter_->c_ = nullptr;
    if (widget_)
        widget_->blockSignals(true);
}

void Control::setWidget(QWidget* w)
{
    widget_ = w;
    if (w) {
        // Watching the widget routes its events to filterEvent. The object name is set only when
        // attach has already given the control one.
        watch(w);
        if (!name_.isEmpty())
            w->setObjectName(name_);
    }
}

void Control::watch(QWidget* w)
{
    if (w && filter_) {
        w->installEventFilter(filter_);
        // The widget also records the control's address in its "forms_control" property.
        w->setProperty("forms_control", QVariant::fromValue<void*>(this));
    }
}

bool Control::raisingFromCode() { return s_fromCode; }

QString Control::handlerName(const char* event) const
{
    return name_ + QLatin1Char('_') + QLatin1String(event);
}

void Control::raiseUser(Handler& h, const char* event)
{
    if (!h)
        return;
    // Runs a copy of the handler, so a handler that replaces or clears h during its own run does
    // not destroy the callable that is executing. The handler's name goes to detail::dispatch
    // along with it.
    auto copy = h;
    detail::dispatch(handlerName(event), copy);
}

void Control::raiseCode(Handler& h, const char* /*event*/)
{
    if (!h)
        return;
    // The same copy is taken here, but the handler is called directly, without going through
    // dispatch.
    auto copy = h;
    copy();
}

void Control::raise(Handler& h, const char* event)
{
    if (s_fromCode)
        raiseCode(h, event);
    else
        raiseUser(h, event);
}

void Control::setContainer(Control* container, int tab)
{
    container_ = container;
    containerTab_ = tab;
    if (!widget_)
        return;
    QWidget* parent = nullptr;
    // The widget goes into the container's client widget when there is one, otherwise into the
    // form's client area.
    if (container && container->clientWidget())
        parent = container->clientWidget();
    else if (form_)
        parent = form_->formClientWidget();
    // It is moved only on a real change of parent, and the stored twips are then applied again in
    // the new parent.
    if (parent && widget_->parentWidget() != parent) {
        widget_->setParent(parent);
        applyGeometry();
    }
    // QWidget::setParent hides a widget, so visibility is worked out again afterwards.
    updateShown();
}

void Control::updateShown()
{
    if (!widget_)
        return;
    bool shown = visible_;
    // The widget is shown only when its own Visible is set and, if it has a container, the
    // container's childShown agrees.
    if (shown && container_)
        shown = container_->childShown(this);
    widget_->setVisible(shown);
}

void Control::setVisible(bool on)
{
    visible_ = on;
    updateShown();
    // The form is told of each change, since the control's visibility can matter to the form's
    // layout of its controls.
    if (form_)
        form_->controlVisibilityChanged(this);
}

void Control::alignChanged()
{
    if (form_)
        form_->controlVisibilityChanged(this);
}

void Control::setEnabled(bool on)
{
    enabled_ = on;
    if (widget_)
        widget_->setEnabled(on);
}

// Geometry ------------------------------------------------------------------

namespace {
QRect pixelRect(int l, int t, int w, int h)
{
    // Each side is converted from twips to pixels. A negative width or height becomes 0.
    return QRect(twipsToPixels(l), twipsToPixels(t), qMax(0, twipsToPixels(w)), qMax(0, twipsToPixels(h)));
}
} // namespace

void Control::applyGeometry()
{
    if (!widget_)
        return;
    widget_->setGeometry(pixelRect(left_, top_, width_, height_));
}

// The stored twips while the widget still stands where they put it; the
// widget's own geometry when something else (a layout, the user) moved it.
#define FORMS_GEOMETRY_READ(member, getter)                                    \
    if (widget_) {                                                             \
        const QRect expected = pixelRect(left_, top_, width_, height_);        \
        const QRect actual = widget_->geometry();                              \
        if (actual.getter() != expected.getter())                              \
            return pixelsToTwips(actual.getter());                             \
    }                                                                          \
    return member;

// For example, a control stored at Left 1440 whose widget still stands at twipsToPixels(1440)
// reports the exact 1440. If a layout has moved the widget, it reports pixelsToTwips of the
// widget's new x instead.
int Control::Left() const { FORMS_GEOMETRY_READ(left_, x) }
int Control::Top() const { FORMS_GEOMETRY_READ(top_, y) }
int Control::Width() const { FORMS_GEOMETRY_READ(width_, width) }
int Control::Height() const { FORMS_GEOMETRY_READ(height_, height) }
#undef FORMS_GEOMETRY_READ

// The caller reads the sides it keeps as they stand now (the widget's own
// geometry when something else moved it).
void Control::placeTwips(int left, int top, int width, int height)
{
    // All four sides are stored before the geometry is applied once.
    left_ = left, top_ = top, width_ = width, height_ = height;
    applyGeometry();
}

// Each setter rereads the other three sides through the getters. A side that something else moved
// stays where it is now, rather than jumping back to its stored twips.
void Control::setLeft(int twips) { placeTwips(twips, Top(), Width(), Height()); }
void Control::setTop(int twips) { placeTwips(Left(), twips, Width(), Height()); }

void Control::setWidth(int twips)
{
    // A negative size raises 380 before anything is stored.
    if (twips < 0)
        detail::raiseInvalidValue();
    placeTwips(Left(), Top(), twips, Height());
}

void Control::setHeight(int twips)
{
    if (twips < 0)
        detail::raiseInvalidValue();
    placeTwips(Left(), Top(), Width(), twips);
}

void Control::Move(int left, int top, int width, int height)
{
    // Left and top are always set. A negative width or height leaves that side as it is.
    setLeft(left);
    setTop(top);
    if (width >= 0)
        setWidth(width);
    if (height >= 0)
        setHeight(height);
}

// Font ------------------------------------------------------------------------

QString Control::FontName() const { return fontName_.isEmpty() ? QStringLiteral("MS Sans Serif") : fontName_; }
double Control::FontSize() const { return fontSize_; }
bool Control::FontBold() const { return fontBold_; }
bool Control::FontItalic() const { return fontItalic_; }
bool Control::FontUnderline() const { return fontUnderline_; }

void Control::setFontName(const QString& name)
{
    fontName_ = name;
    applyFont();
}

void Control::setFontSize(double points)
{
    // A size must lie in (0, 2048]. Zero, a negative size or a larger one raises 380, and the
    // stored size is kept.
    if (points <= 0 || points > 2048)
        detail::raiseInvalidValue();
    fontSize_ = points;
    applyFont();
}

void Control::setFontBold(bool on)
{
    fontBold_ = on;
    applyFont();
}

void Control::setFontItalic(bool on)
{
    fontItalic_ = on;
    applyFont();
}

void Control::setFontUnderline(bool on)
{
    fontUnderline_ = on;
    applyFont();
}

void Control::applyFont()
{
    if (!widget_)
        return;
    // Passes the stored fontName_, which may be empty; fontFor then picks the condensed sans face.
    widget_->setFont(fontFor(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_));
}

// Colours ---------------------------------------------------------------------

int32_t Control::BackColor() const
{
    // Reads back the RGB value the palette holds for the background role, so a system colour set
    // earlier comes back as its current RGB. Without a widget the result is 0.
    return widget_ ? oleFromColor(widget_->palette().color(widget_->backgroundRole())) : 0;
}

void Control::setBackColor(int32_t ole)
{
    if (!widget_)
        return;
    setWidgetColor(widget_, widget_->backgroundRole(), ole);
    // Many widgets do not paint their palette background unless autoFillBackground is on.
    widget_->setAutoFillBackground(true);
}

int32_t Control::ForeColor() const
{
    return widget_ ? oleFromColor(widget_->palette().color(widget_->foregroundRole())) : 0;
}

void Control::setForeColor(int32_t ole)
{
    if (!widget_)
        return;
    setWidgetColor(widget_, widget_->foregroundRole(), ole);
}

// Tab order and focus ---------------------------------------------------------

void Control::setTabIndex(int i)
{
    if (i < 0)
        detail::raiseInvalidValue();
    // On a form, the form moves the control within its tab order. Without a form, only the number
    // is kept.
    if (form_)
        form_->moveInTabOrder(this, i);
    else
        tabIndex_ = i;
}

void Control::setTabStop(bool on)
{
    tabStop_ = on;
    // Only kinds that can take the focus change their focus policy. Without a tab stop they still
    // take the focus on a click.
    if (widget_ && canFocus())
        widget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// By default a control cannot take the focus. Kinds that can override this, and CalendarControl
// does.
bool Control::canFocus() const { return false; }

void Control::setToolTipText(const QString& text)
{
    toolTip_ = text;
    if (widget_)
        widget_->setToolTip(text);
}

void Control::ZOrder(int position)
{
    if (!widget_)
        return;
    // A position of 0 brings the widget to the front; any other value sends it to the back.
    if (position == 0)
        widget_->raise();
    else
        widget_->lower();
}

bool Control::hasFocus() const
{
    // Focus is judged by the form's ActiveControl, not by Qt's focus widget.
    return form_ && form_->ActiveControl() == this;
}

void Control::SetFocus()
{
    // Raises rt::ErrInvalidCall when the control has no widget, cannot take the focus or is not on
    // a form.
    if (!widget_ || !canFocus() || !form_)
        rt::Raise(rt::ErrInvalidCall);
    form_->focusControl(this);
}

// Properties by name ------------------------------------------------------------

namespace {

// A position in twips, rounded half away from zero; a size, rounded up
// from the half.
int roundedPosition(const rt::Variant& v) { return int(v.toDouble() + (v.toDouble() >= 0 ? 0.5 : -0.5)); }
// For example, roundedSize gives 11 for 10.5 and 10 for 10.4, while roundedPosition gives -11 for
// -10.5.
int roundedSize(const rt::Variant& v) { return int(v.toDouble() + 0.5); }

// Every control answers these names. Index raises 343 for a control that is not an array element,
// and Font has no reader, only a writer of the font name.
const PropertyTable<Control> CommonProperties = {
    {"Name", &Control::Name},
    {"Index",
     [](const Control& c) -> rt::Variant {
         if (!c.isArrayElement())
             rt::Raise(343, QStringLiteral("L'objet n'est pas un groupe"));
         return c.Index();
     }},
    {"Visible", &Control::Visible, &Control::setVisible},
    {"Enabled", &Control::Enabled, &Control::setEnabled},
    {"Left", &Control::Left, [](Control& c, const rt::Variant& v) { c.setLeft(roundedPosition(v)); }},
    {"Top", &Control::Top, [](Control& c, const rt::Variant& v) { c.setTop(roundedPosition(v)); }},
    {"Width", &Control::Width, [](Control& c, const rt::Variant& v) { c.setWidth(roundedSize(v)); }},
    {"Height", &Control::Height, [](Control& c, const rt::Variant& v) { c.setHeight(roundedSize(v)); }},
    {"FontName", &Control::FontName, [](Control& c, const rt::Variant& v) { c.setFontName(v.toString()); }},
    {"Font", {}, [](Control& c, const rt::Variant& v) { c.setFontName(v.toString()); }},
    {"FontSize", &Control::FontSize, &Control::setFontSize},
    {"FontBold", &Control::FontBold, &Control::setFontBold},
    {"FontItalic", &Control::FontItalic, &Control::setFontItalic},
    {"FontUnderline", &Control::FontUnderline, &Control::setFontUnderline},
    {"BackColor", &Control::BackColor, [](Control& c, const rt::Variant& v) { c.setBackColor(int32_t(v.toDouble())); }},
    {"ForeColor", &Control::ForeColor, [](Control& c, const rt::Variant& v) { c.setForeColor(int32_t(v.toDouble())); }},
    {"Tag", &Control::Tag, &Control::setTag},
    {"ToolTipText", &Control::ToolTipText, &Control::setToolTipText},
};

// Of the kinds that take the focus.
const PropertyTable<Control> FocusProperties = {
    {"TabIndex", &Control::TabIndex, &Control::setTabIndex},
    {"TabStop", &Control::TabStop, &Control::setTabStop},
};

// Of the kinds that can be bound.
const PropertyTable<Control> DataProperties = {
    {"DataField", &Control::DataField, &Control::setDataField},
    {"DataSource", &Control::DataSource, &Control::setDataSource},
    {"DataChanged", &Control::DataChanged, &Control::setDataChanged},
};

} // namespace

rt::Variant Control::property(const QString& n) const
{
    // The kind's table is tried first, so a kind can redefine a common name. Focus names are
    // offered only to kinds that can take the focus, and data names only to bindable kinds. A name
    // none of them holds raises 438.
    if (const PropertyLookup* kind = kindProperties())
        if (auto v = kind->readOf(*this, n))
            return *v;
    if (auto v = CommonProperties.read(*this, n))
        return *v;
    if (canFocus())
        if (auto v = FocusProperties.read(*this, n))
            return *v;
    if (isBindable())
        if (auto v = DataProperties.read(*this, n))
            return *v;
    detail::raiseNotSupported();
}

void Control::setProperty(const QString& n, const rt::Variant& v)
{
    const PropertyLookup* kind = kindProperties();
    // Tries the tables in the same order as property and stops at the first one that takes the
    // name.
    if ((kind && kind->writeOf(*this, n, v)) || CommonProperties.write(*this, n, v) || (canFocus() && FocusProperties.write(*this, n, v))
        || (isBindable() && DataProperties.write(*this, n, v)))
        return;
    detail::raiseNotSupported();
}

rt::Variant Control::defaultValue() const
{
    // The base class has no default property and raises 438. Kinds that have one, such as
    // CalendarControl, override this.
    detail::raiseNotSupported();
}

void Control::setDefaultValue(const rt::Variant&)
{
    detail::raiseNotSupported();
}

// Events from the widgets ---------------------------------------------------------

bool Control::filterEvent(QObject* watched, QEvent* e)
{
    // A control that is not on a form passes every event on untouched.
    if (!form_)
        return false;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        // A key that a watched child (which has the focus) left unused goes
        // up to its parents: its events have run already.
        QWidget* focus = QApplication::focusWidget();
        // For example, when the focused widget is a child of this control, a key reaching one of
        // its watched parents is passed on, since its events have already run at the child.
        if (focus && watched && watched != focus && watched->isWidgetType() && static_cast<QWidget*>(watched)->isAncestorOf(focus)
            && detail::controlOfWidget(focus) == this)
            return false;
    }
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // The form's own access keys come before the shortcuts of other
        // windows (the main window's menus): the key then arrives as a key.
        if (!form_->accessKeyButtons(static_cast<QKeyEvent*>(e)).empty()) {
            e->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // A press reaching several watched widgets of the same control runs the form's key
        // handling only once. Whether it is consumed is decided by controlKeyPress's result.
        if (detail::keyEventsHaveRun(k))
            return false;
        detail::keyEventsRan(k);
        return form_->controlKeyPress(this, watched, k);
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        detail::keyReleased();
        int code = detail::vbKeyCode(k);
        const int original = code;
        const int shift = detail::vbShift(k->modifiers());
        // Tab without Ctrl or Alt is left to focus navigation and raises no KeyUp.
        if (code == vbKeyTab && !(shift & (vbCtrlMask | vbAltMask)))
            return false;
        if (form_->KeyPreview()) {
            form_->runEvent("Form_KeyUp", [&] { form_->Form_KeyUp(code, shift); });
            // With KeyPreview on, Form_KeyUp runs first with code. A key that had a code and was
            // set to 0 there is consumed, and the control's KeyUp is skipped.
            if (original != 0 && code == 0)
                return true;
        }
        raiseUser(KeyUp, "KeyUp", code, shift);
        // The same test is made after the control's KeyUp, so a code set to 0 there also consumes
        // the release.
        return original != 0 && code == 0;
    }
    case QEvent::FocusIn: {
        auto* f = static_cast<QFocusEvent*>(e);
        // The form is told of the focus change and its reason. The event still passes on, so the
        // widget takes the focus.
        form_->controlFocusIn(this, f->reason());
        return false;
    }
    case QEvent::FocusOut: {
        auto* f = static_cast<QFocusEvent*>(e);
        form_->controlFocusOut(this, f->reason());
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        int button = 0;
        // Press and release report the one button that changed; a move reports every button held.
        const Qt::MouseButtons b = e->type() == QEvent::MouseMove ? m->buttons() : Qt::MouseButtons(m->button());
        if (b & Qt::LeftButton)
            button |= vbLeftButton;
        if (b & Qt::RightButton)
            button |= vbRightButton;
        if (b & Qt::MiddleButton)
            button |= vbMiddleButton;
        const int shift = detail::vbShift(m->modifiers());
        QPointF p = m->position();
        // A position in a watched child is mapped into the control's widget, so X and Y are
        // relative to the control. Each pixel coordinate is then multiplied by TwipsPerPixel.
        if (watched != widget_ && widget_ && watched->isWidgetType())
            p = static_cast<QWidget*>(watched)->mapTo(widget_, p.toPoint());
        const float x = float(p.x() * TwipsPerPixel), y = float(p.y() * TwipsPerPixel);
        if (e->type() == QEvent::MouseButtonPress)
            raiseUser(MouseDown, "MouseDown", button, shift, x, y);
        else if (e->type() == QEvent::MouseButtonRelease)
            raiseUser(MouseUp, "MouseUp", button, shift, x, y);
        else
            raiseUser(MouseMove, "MouseMove", button, shift, x, y);
        // Mouse events always pass on after the handlers run, so the widget still handles them.
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // DblClick carries no arguments, and the event still goes on to the widget.
        raiseUser(DblClick, "DblClick");
        return false;
    default:
        return false;
    }
}

} // namespace forms
