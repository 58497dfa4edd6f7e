/*
 * Implements the standard control kinds on Qt widgets (text box, label, command and image button,
 * check box, option button, combo box, frame, picture box, tab control, status bar with its
 * panels, and menu) and registers them by name, with the calendar kinds, in registerStandardKinds.
 * Most kinds build a widget in their constructor and pass it to setWidget so the shared event
 * filter sees it, while a menu stands on a QAction. Widget signals raise events as the user's;
 * property setters raise them through raiseCode or raise, and set a settingFromCode_, settingText_
 * or syncing_ flag so that the widget's own signal stays silent during the change. Each kind
 * returns its PropertyTable from kindProperties for lookup by name. Indexed names such as List(3)
 * or Panels(2).Text are split by indexedName before the common lookup is tried.
 */
#include "platform/forms/controls.h"

#include "platform/forms/calendars.h"
#include "platform/forms/form.h"
#include "platform/forms/internal.h"
#include "platform/forms/mdiform.h"
#include "platform/forms/properties.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/names.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>

namespace forms {

namespace {

// Maps an Alignment value to Qt's horizontal flag. Any value other than vbRightJustify or vbCenter
// gives left, including values out of range. Callers add the vertical flag themselves.
Qt::Alignment qtAlignment(int a)
{
    switch (a) {
    case vbRightJustify: return Qt::AlignRight;
    case vbCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// "Name(3)" -> name "Name", index 3; "Name(3).Text" -> also rest "Text".
bool indexedName(const QString& full, QString& name, int& index, QString& rest)
{
    // Accepts an identifier, a signed integer in parentheses and an optional dotted identifier,
    // with blanks allowed between the parts. "Panels(2).Text" gives name Panels, index 2 and rest
    // Text. A bare "List" does not match, so callers fall back to their other lookups.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\(\\s*(-?\\d+)\\s*\\)\\s*(?:\\.\\s*([A-Za-z_][A-Za-z0-9_]*))?\\s*$"));
    const auto m = re.match(full);
    if (!m.hasMatch())
        return false;
    name = m.captured(1);
    // A number too large for int converts to 0, since QString::toInt fails on it.
    index = m.captured(2).toInt();
    // rest is empty when no dotted part follows; the combo box and tab control accept only that
    // form.
    rest = m.captured(3);
    return true;
}

} // namespace

namespace detail {

// Drops each single & (the accelerator mark) and turns && into one literal &. For example "Save &&
// &Quit" becomes "Save & Quit". A lone & at the very end is dropped as well.
QString withoutAccelerators(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

} // namespace detail

// ===========================================================================
// TextBox
// ===========================================================================

TextBox::TextBox() : Control(QStringLiteral("TextBox"))
{
    // Builds the editor for the current MultiLine setting; setMultiLine calls makeWidget again to
    // replace it.
    makeWidget();
}

namespace {
// A multi-line box shows line ends as paragraphs; the program's texts
// carry CR LF (or a lone CR or LF).
QString shownLines(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

void TextBox::makeWidget()
{
    // Read from the widget that is about to be replaced, so switching MultiLine keeps the text.
    const QString text = Text();
    // The new editor goes under the old one's parent. On the first call there is no old widget,
    // and the new one starts without a parent.
    QWidget* parent = widget_ ? widget_->parentWidget() : nullptr;
    QWidget* old = widget_;
    // Cleared before building, so that Text() and the setters called below see only the new
    // editor.
    line_ = nullptr;
    multi_ = nullptr;
    if (multiLine_) {
        auto* m = new QPlainTextEdit(parent);
        // Tab moves the focus instead of inserting a tab character, as in the single-line box.
        m->setTabChangesFocus(true);
        m->setPlainText(shownLines(text));
        // codeText_ keeps the text with its original line ends, so Text() can return it unchanged
        // while the box still shows it.
        codeText_ = text;
        m->setReadOnly(locked_);
        // textChanged also fires for setPlainText, so raisingFromCode() and settingText_ filter
        // out changes the program makes. Only user edits reach userEdited.
        QObject::connect(m, &QPlainTextEdit::textChanged, m, [this] {
            if (!raisingFromCode() && !settingText_)
                userEdited();
        });
        multi_ = m;
        setWidget(m);
        // A QPlainTextEdit receives its mouse events on the viewport, so the viewport is watched
        // too, for clicks and mouse events.
        watch(m->viewport());
    } else {
        auto* l = new QLineEdit(parent);
        l->setText(text);
        l->setReadOnly(locked_);
        // textEdited fires only for typing, not for setText, so no flag check is needed here.
        QObject::connect(l, &QLineEdit::textEdited, l, [this](const QString&) { userEdited(); });
        line_ = l;
        setWidget(l);
    }
    // lastText_ is the baseline that userEdited compares against to skip edits that change
    // nothing.
    lastText_ = text;
    // When a widget is replaced, the old one's focus policy, visibility, enabled state and tooltip
    // carry over before it is deleted. The name, geometry and font are then applied to the new
    // editor.
    if (old) {
        widget_->setFocusPolicy(old->focusPolicy());
        widget_->setVisible(!old->isHidden());
        widget_->setEnabled(old->isEnabled());
        widget_->setToolTip(old->toolTip());
        // widget_ already points at the new editor (set by setWidget), so deleting the old one
        // leaves it untouched.
        delete old;
        if (!name_.isEmpty())
            widget_->setObjectName(name_);
        applyGeometry();
        applyFont();
    }
    // Each stored setting is applied again, because each one reaches only one kind of editor.
    // Alignment affects only a line edit, and ScrollBars only a plain-text edit.
    setScrollBars(scrollBars_);
    setAlignment(alignment_);
    syncMaxLength();
    // -1 marks a colour never set, which leaves the palette's default.
    if (backColor_ != -1)
        setBackColor(backColor_);
    if (foreColor_ != -1)
        setForeColor(foreColor_);
}

QString TextBox::Text() const
{
    if (line_)
        return line_->text();
    if (!multi_)
        return QString();
    // The text as the program gave it while the box still shows it; else
    // the lines the user edited, ended by CR LF as the platform's boxes do.
    QString shown = multi_->toPlainText();
    // Example: the program sets "a\r\nb" and the box shows "a\nb", which equals
    // shownLines(codeText_), so "a\r\nb" is returned as given. After the user types "c" at the
    // end, the shown "a\nbc" no longer matches and comes back as "a\r\nbc".
    if (shown == shownLines(codeText_))
        return codeText_;
    return shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void TextBox::setFontSize(double points)
{
    Control::setFontSize(points);
    if (!line_)
        return;
    // The text and the frame around it (two pixels above and below, one of
    // margin).
    const int needed = pixelsToTwips(QFontMetrics(line_->font()).height() + 6);
    if (needed > Height())
        placeTwips(Left(), Top(), Width(), needed);
}

void TextBox::syncMaxLength()
{
    // A text longer than MaxLength that the program put there stays whole:
    // the limit only stops the user from typing more.
    if (!line_)
        return;
    const int len = int(line_->text().size());
    // A MaxLength of 0 or less uses 32767 as the cap. Otherwise the cap is the larger of MaxLength
    // and the current length. With MaxLength 5 and a 7-character text from the program, the cap is
    // 7: the text stays whole, but the user cannot add to it.
    line_->setMaxLength(maxLength_ <= 0 ? 32767 : std::max(maxLength_, len));
}

void TextBox::setText(const QString& t)
{
    // The same text again does nothing: no Change is raised and DataChanged is left as it was.
    if (t == Text())
        return;
    // settingText_ stops the multi-line textChanged handler from treating this change as a user
    // edit.
    settingText_ = true;
    if (line_) {
        // The cap is lifted first so QLineEdit does not cut a text longer than MaxLength.
        // syncMaxLength then sets the cap again from the new length.
        line_->setMaxLength(32767);
        line_->setText(t);
        syncMaxLength();
    } else if (multi_) {
        codeText_ = t;
        multi_->setPlainText(shownLines(t));
    }
    settingText_ = false;
    lastText_ = t;
    // A text set by the program counts as a data change, just like a user edit.
    dataChanged_ = true;
    // Raised as the program's event, so an error in the Change handler reaches the code that set
    // Text.
    raiseCode(Change, "Change");
}

void TextBox::userEdited()
{
    const QString now = Text();
    // Skips signals that report no real change, such as an edit that restores the same text.
    if (now == lastText_)
        return;
    lastText_ = now;
    dataChanged_ = true;
    // Example: MaxLength 5 and a 7-character text from the program. Deleting one character leaves
    // 6 and the cap follows down to 6, so the user can never grow the text back past what is
    // there.
    syncMaxLength();
    raiseUser(Change, "Change");
}

int TextBox::SelStart() const
{
    // With a selection this is its start; without one it is the caret position.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    if (multi_) {
        const QTextCursor c = multi_->textCursor();
        // selectionStart equals the cursor position when nothing is selected.
        return c.selectionStart();
    }
    return 0;
}

void TextBox::setSelStart(int pos)
{
    // A negative position raises. A position past the end is clamped to the text length, so 1000
    // on a 10-character text puts the caret at the end.
    if (pos < 0)
        detail::raiseInvalidValue();
    const int len = int(Text().size());
    pos = std::min(pos, len);
    if (line_) {
        // Any selection is dropped and only the caret moves, so SelLength becomes 0.
        line_->deselect();
        line_->setCursorPosition(pos);
    } else if (multi_) {
        QTextCursor c = multi_->textCursor();
        c.setPosition(pos);
        multi_->setTextCursor(c);
    }
}

int TextBox::SelLength() const
{
    if (line_)
        return int(line_->selectedText().size());
    if (multi_) {
        const QTextCursor c = multi_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

void TextBox::setSelLength(int n)
{
    if (n < 0)
        detail::raiseInvalidValue();
    const int start = SelStart();
    const int len = int(Text().size());
    // The length is clamped to what lies after SelStart. Example: with the caret at 3 in a
    // 10-character text, SelLength 20 selects 7 characters.
    n = std::min(n, len - start);
    if (line_) {
        // Zero clears the selection and leaves the caret at start.
        if (n == 0) {
            line_->deselect();
            line_->setCursorPosition(start);
        } else {
            line_->setSelection(start, n);
        }
    } else if (multi_) {
        QTextCursor c = multi_->textCursor();
        // The anchor is set at start, then the cursor moves with KeepAnchor, which extends the
        // selection to start + n.
        c.setPosition(start);
        c.setPosition(start + n, QTextCursor::KeepAnchor);
        multi_->setTextCursor(c);
    }
}

QString TextBox::SelText() const
{
    if (line_)
        return line_->selectedText();
    if (multi_)
        return multi_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return QString();
}

void TextBox::setSelText(const QString& t)
{
    // Builds the new text by replacing the selection in Text() and sets it through setText, so
    // Change is raised once; the caret then goes after the inserted text. Example: "abcdef" with
    // "cd" selected (start 2, length 2) and "XYZ" inserted gives "abXYZef", with the caret at 5.
    const int start = SelStart();
    const int n = SelLength();
    QString s = Text();
    s.replace(start, n, t);
    setText(s);
    setSelStart(start + int(t.size()));
}

void TextBox::setMaxLength(int n)
{
    // Negative values raise. 0 means no limit, as syncMaxLength applies it.
    if (n < 0)
        detail::raiseInvalidValue();
    maxLength_ = n;
    syncMaxLength();
}

void TextBox::setLocked(bool on)
{
    // Stored so that makeWidget can make a rebuilt editor read-only too.
    locked_ = on;
    if (line_)
        line_->setReadOnly(on);
    if (multi_)
        multi_->setReadOnly(on);
}

void TextBox::setMultiLine(bool on)
{
    // Only a real change rebuilds, since rebuilding deletes the old editor along with its
    // selection.
    if (on == multiLine_)
        return;
    multiLine_ = on;
    makeWidget();
}

void TextBox::setScrollBars(int s)
{
    // Bit 1 turns on the horizontal bar and bit 2 the vertical one, so 3 shows both. A horizontal
    // bar also turns line wrapping off. The value is stored even for a single-line box and takes
    // effect when MultiLine is switched on.
    if (s < 0 || s > 3)
        detail::raiseInvalidValue();
    scrollBars_ = s;
    if (multi_) {
        multi_->setHorizontalScrollBarPolicy((s & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        multi_->setVerticalScrollBarPolicy((s & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        multi_->setLineWrapMode((s & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
}

void TextBox::setAlignment(int a)
{
    if (a < 0 || a > 2)
        detail::raiseInvalidValue();
    alignment_ = a;
    // Only the line edit is aligned; a multi-line box keeps its default alignment.
    if (line_)
        line_->setAlignment(qtAlignment(a) | Qt::AlignVCenter);
}

void TextBox::setPasswordChar(const QString& c)
{
    // Only the first character is stored. Any non-empty value turns on password echo, and an empty
    // one turns it off.
    passwordChar_ = c.left(1);
    if (line_)
        line_->setEchoMode(passwordChar_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TextBox::setBackColor(int32_t ole)
{
    // Stored even without a widget, so makeWidget can apply it to the next editor. QPalette::Base
    // colours the edit area.
    backColor_ = ole;
    if (!widget_)
        return;
    setWidgetColor(widget_, QPalette::Base, ole);
}

void TextBox::setForeColor(int32_t ole)
{
    foreColor_ = ole;
    if (!widget_)
        return;
    // QPalette::Text colours the typed text.
    setWidgetColor(widget_, QPalette::Text, ole);
}

namespace {
// Looked up by name before the common properties. The setters bring the same range checks as
// direct calls.
const PropertyTable<TextBox> TextBoxProperties = {
    {"Text", &TextBox::Text, &TextBox::setText},
    {"SelStart", &TextBox::SelStart, &TextBox::setSelStart},
    {"SelLength", &TextBox::SelLength, &TextBox::setSelLength},
    {"SelText", &TextBox::SelText, &TextBox::setSelText},
    {"MaxLength", &TextBox::MaxLength, &TextBox::setMaxLength},
    {"Locked", &TextBox::Locked, &TextBox::setLocked},
    {"MultiLine", &TextBox::MultiLine, &TextBox::setMultiLine},
    {"ScrollBars", &TextBox::ScrollBars, &TextBox::setScrollBars},
    {"Alignment", &TextBox::Alignment, &TextBox::setAlignment},
    {"PasswordChar", &TextBox::PasswordChar, &TextBox::setPasswordChar},
};
} // namespace

const PropertyLookup* TextBox::kindProperties() const { return &TextBoxProperties; }

rt::Variant TextBox::property(const QString& n) const
{
    // Returns the stored value, or, when none was set, the widget's Base palette colour (white
    // without a widget) as a platform colour value.
    if (rt::sameName(n, "BackColor"))
        return int(backColor_ != -1 ? backColor_ : oleFromColor(widget_ ? widget_->palette().color(QPalette::Base) : Qt::white));
    return Control::property(n);
}

bool TextBox::filterEvent(QObject* watched, QEvent* e)
{
    // A click that gives the box the focus leaves the text that its GotFocus
    // selected as it is (the whole text, as on a desktop where a box selects
    // on focus); a later click, the box having the focus, places the caret.
    switch (e->type()) {
    case QEvent::FocusIn:
        // Remembers whether a mouse click brought the focus, so the press that follows can keep
        // the selection that GotFocus made.
        clickGivesFocus_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
        keepingSelection_ = false;
        break;
    case QEvent::FocusOut:
        clickGivesFocus_ = keepingSelection_ = false;
        break;
    case QEvent::MouseButtonPress:
        // Only the first press after a mouse focus-in is held back, and only when something is
        // selected. The flag is then cleared, so later presses place the caret.
        keepingSelection_ = clickGivesFocus_ && SelLength() > 0;
        clickGivesFocus_ = false;
        break;
    default:
        break;
    }
    // The common handling runs on every event. Its result is returned unless the mouse events are
    // swallowed below.
    const bool r = Control::filterEvent(watched, e);
    // Click is raised on a left-button release, including the release that ends a swallowed click.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        raiseUser(Click, "Click");
    // The press, the moves and the release of that click are all swallowed, so a drag cannot
    // change the selection either. The release ends the hold.
    if (keepingSelection_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease)) {
        if (e->type() == QEvent::MouseButtonRelease)
            keepingSelection_ = false;
        return true; // the editor does not move the caret
    }
    return r;
}

// ===========================================================================
// Label
// ===========================================================================

Label::Label() : Control(QStringLiteral("Label"))
{
    // Plain text format, so a caption is never read as rich text.
    label_ = new QLabel;
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    setWidget(label_);
}

void Label::setCaption(const QString& c)
{
    // The raw caption keeps its & marks for reading back; the label shows it with the accelerators
    // removed.
    caption_ = c;
    label_->setText(detail::withoutAccelerators(c));
    // With AutoSize on, the label resizes to fit the new text.
    if (autoSize_)
        label_->adjustSize();
}

void Label::setAlignment(int a)
{
    if (a < 0 || a > 2)
        detail::raiseInvalidValue();
    alignment_ = a;
    label_->setAlignment(qtAlignment(a) | Qt::AlignTop);
}

void Label::setBackStyle(int s)
{
    if (s < 0 || s > 1)
        detail::raiseInvalidValue();
    backStyle_ = s;
    applyLook();
}

void Label::setBorderStyle(int s)
{
    if (s < 0 || s > 1)
        detail::raiseInvalidValue();
    borderStyle_ = s;
    applyLook();
}

void Label::setWordWrap(bool on)
{
    wordWrap_ = on;
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    if (on) {
        // Turning AutoSize on fits the label to its text and writes that size back into the stored
        // twips, so Width and Height read the fitted size. For example, 80 pixels are stored as
        // 1200 twips. Turning it off leaves the size as it is.
        label_->adjustSize();
        width_ = pixelsToTwips(label_->width());
        height_ = pixelsToTwips(label_->height());
        applyGeometry();
    }
}

void Label::applyLook()
{
    // BorderStyle 1 gives a sunken panel. The background is filled only when BackStyle is 1 and a
    // BackColor was set; otherwise what lies behind the label shows through.
    label_->setFrameStyle(borderStyle_ == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    label_->setAutoFillBackground(backStyle_ == 1 && backColor_ != -1);
    if (backColor_ != -1)
        setWidgetColor(label_, QPalette::Window, backColor_);
}

void Label::setBackColor(int32_t ole)
{
    backColor_ = ole;
    applyLook();
}

void Label::setForeColor(int32_t ole)
{
    foreColor_ = ole;
    // The label's text is coloured through the WindowText role.
    setWidgetColor(label_, QPalette::WindowText, ole);
}

namespace {
const PropertyTable<Label> LabelProperties = {
    {"Caption", &Label::Caption, &Label::setCaption},
    {"Alignment", &Label::Alignment, &Label::setAlignment},
    {"BackStyle", &Label::BackStyle, &Label::setBackStyle},
    {"BorderStyle", &Label::BorderStyle, &Label::setBorderStyle},
    {"WordWrap", &Label::WordWrap, &Label::setWordWrap},
    {"AutoSize", &Label::AutoSize, &Label::setAutoSize},
};
} // namespace

const PropertyLookup* Label::kindProperties() const { return &LabelProperties; }

bool Label::filterEvent(QObject* watched, QEvent* e)
{
    // A QLabel has no clicked signal, so Click comes from the left-button release that the filter
    // sees.
    const bool r = Control::filterEvent(watched, e);
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        raiseUser(Click, "Click");
    return r;
}

// ===========================================================================
// CommandButton
// ===========================================================================

CommandButton::CommandButton(const QString& kind) : Control(kind)
{
    button_ = new QPushButton;
    // With autoDefault off, a button does not become the default just by taking the focus; only
    // setDefault makes one.
    button_->setAutoDefault(false);
    // raise() picks the user's or the program's dispatch from raisingFromCode(), so this one
    // signal serves both a user click and setValue(true).
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { raise(Click, "Click"); });
    setWidget(button_);
}

void CommandButton::setCaption(const QString& c)
{
    caption_ = c;
    button_->setText(c);
}

void CommandButton::setDefault(bool on)
{
    // Clears Default on every other command button of the form first (image buttons included), so
    // at most one button is the default. Without a form, only this button changes.
    if (on && form_) {
        // One Default button per form.
        for (Control* c : form_->Controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this)
                b->default_ = false, b->button_->setDefault(false);
    }
    default_ = on;
    button_->setDefault(on);
}

void CommandButton::setValue(bool on)
{
    // False does nothing. True clicks the button inside fromCode, so Click runs as the program's
    // event and its errors reach the caller.
    if (!on)
        return;
    fromCode([&] { button_->click(); });
}

void CommandButton::setPicture(const QString& path)
{
    // The path is not stored, so the table gives Picture no getter. A path that fails to load
    // gives an empty icon.
    button_->setIcon(QIcon(path));
}

void CommandButton::setBackColor(int32_t ole)
{
    // Colours the Button role of the palette.
    setWidgetColor(button_, QPalette::Button, ole);
}

namespace {
const PropertyTable<CommandButton> CommandButtonProperties = {
    {"Caption", &CommandButton::Caption, &CommandButton::setCaption},
    {"Default", &CommandButton::Default, &CommandButton::setDefault},
    {"Cancel", &CommandButton::Cancel, &CommandButton::setCancel},
    // Reads false; true clicks the button.
    {"Value", [](const CommandButton&) { return rt::Variant(false); },
     [](CommandButton& c, const rt::Variant& v) { c.setValue(v.toBool()); }},
    {"Picture", nullptr, &CommandButton::setPicture},
};
} // namespace

const PropertyLookup* CommandButton::kindProperties() const { return &CommandButtonProperties; }

// ===========================================================================
// CheckBox
// ===========================================================================

namespace {
// A check box whose click goes between checked and unchecked only, also
// from the grey state, which only the program sets.
class TwoStateCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override
    {
        // QCheckBox calls this on a user click. Tristate is switched off here, so a grey box goes
        // to checked and a checked box to unchecked.
        const bool wasChecked = checkState() == Qt::Checked;
        setTristate(false);
        setCheckState(wasChecked ? Qt::Unchecked : Qt::Checked);
    }
};
} // namespace

CheckBox::CheckBox() : Control(QStringLiteral("CheckBox"))
{
    box_ = new TwoStateCheckBox;
    // A user click marks the data changed and raises Click as the user's event.
    QObject::connect(box_, &QCheckBox::clicked, box_, [this] {
        if (settingFromCode_)
            return;
        dataChanged_ = true;
        raiseUser(Click, "Click");
    });
    setWidget(box_);
}

void CheckBox::setCaption(const QString& c)
{
    caption_ = c;
    box_->setText(c);
}

int CheckBox::Value() const
{
    switch (box_->checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::setValue(int v)
{
    // Only 0, 1 and 2 are accepted. Setting the current value again raises no Click.
    if (v < 0 || v > 2)
        detail::raiseInvalidValue();
    if (v == Value())
        return;
    settingFromCode_ = true;
    // Tristate is turned on for the grey state and off again for 0 or 1, so the next user click
    // only toggles between checked and unchecked.
    if (v == vbGrayed)
        box_->setTristate(true);
    box_->setCheckState(v == vbChecked ? Qt::Checked : v == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    if (v != vbGrayed)
        box_->setTristate(false);
    settingFromCode_ = false;
    dataChanged_ = true;
    // Setting Value from code raises Click as the program's event.
    raiseCode(Click, "Click");
}

void CheckBox::setDefaultValue(const rt::Variant& v)
{
    // A Boolean maps True to checked and False to unchecked. Any other value is read as a number
    // and range-checked by setValue, so the number 2 gives grey.
    setValue(v.isBool() ? (v.toBool() ? vbChecked : vbUnchecked) : v.toLong());
}

void CheckBox::setAlignment(int a)
{
    // Only left (0) and right (1) are accepted. Right reverses the layout direction, which puts
    // the box on the right of its caption.
    if (a < 0 || a > 1)
        detail::raiseInvalidValue();
    alignment_ = a;
    box_->setLayoutDirection(a == vbRightJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

namespace {
const PropertyTable<CheckBox> CheckBoxProperties = {
    {"Caption", &CheckBox::Caption, &CheckBox::setCaption},
    {"Value", &CheckBox::Value, [](CheckBox& c, const rt::Variant& v) { c.setDefaultValue(v); }},
    {"Alignment", &CheckBox::Alignment, &CheckBox::setAlignment},
};
} // namespace

const PropertyLookup* CheckBox::kindProperties() const { return &CheckBoxProperties; }

// ===========================================================================
// OptionButton
// ===========================================================================

OptionButton::OptionButton() : Control(QStringLiteral("OptionButton"))
{
    radio_ = new QRadioButton;
    // With autoExclusive, Qt unchecks the other option buttons under the same parent widget, so
    // the options in one container form a group.
    radio_->setAutoExclusive(true);
    QObject::connect(radio_, &QRadioButton::toggled, radio_, [this](bool on) {
        // toggled fires both for the button being checked and for the one being unchecked. Only
        // the newly checked button raises Click, and changes made by setValue are left to its own
        // raiseCode.
        if (!on || settingFromCode_)
            return;
        raiseUser(Click, "Click");
    });
    setWidget(radio_);
}

void OptionButton::setCaption(const QString& c)
{
    caption_ = c;
    radio_->setText(c);
}

bool OptionButton::Value() const { return radio_->isChecked(); }

void OptionButton::setValue(bool on)
{
    if (on == Value())
        return;
    settingFromCode_ = true;
    if (on) {
        radio_->setChecked(true);
    } else {
        // An auto-exclusive button refuses to be unchecked directly, so exclusivity is dropped
        // around the change. This leaves no option of the group checked.
        radio_->setAutoExclusive(false);
        radio_->setChecked(false);
        radio_->setAutoExclusive(true);
    }
    settingFromCode_ = false;
    // Only checking raises Click; unchecking from code raises nothing.
    if (on)
        raiseCode(Click, "Click");
}

namespace {
const PropertyTable<OptionButton> OptionButtonProperties = {
    {"Caption", &OptionButton::Caption, &OptionButton::setCaption},
    {"Value", &OptionButton::Value, &OptionButton::setValue},
};
} // namespace

const PropertyLookup* OptionButton::kindProperties() const { return &OptionButtonProperties; }

// ===========================================================================
// ComboBox
// ===========================================================================

namespace {
// A combo box that runs a callback just before its list opens.
class PlatformCombo : public QComboBox {
public:
    explicit PlatformCombo(std::function<void()> onDropDown) : onDropDown_(std::move(onDropDown)) {}
    void showPopup() override
    {
        if (onDropDown_)
            onDropDown_();
        QComboBox::showPopup();
    }
    std::function<void()> onDropDown_;
};
} // namespace

ComboBox::ComboBox(const QString& kind) : Control(kind)
{
    // DropDown is raised as the user's event each time the list is about to show.
    combo_ = new PlatformCombo([this] { raiseUser(DropDown, "DropDown"); });
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxVisibleItems(12);
    // Starts editable; setStyle switches it to a drop-down list.
    combo_->setEditable(true);
    // activated fires only when the user chooses from the list. itemChosen and the Click handler
    // run inside one dispatch, so an error from either is reported under the Click handler's name.
    QObject::connect(combo_, qOverload<int>(&QComboBox::activated), combo_, [this](int index) {
        if (settingFromCode_)
            return;
        dataChanged_ = true;
        detail::dispatch(handlerName("Click"), [&] {
            itemChosen(index);
            if (Click) {
                auto copy = Click;
                copy();
            }
        });
    });
    setWidget(combo_);
    connectEditor();
}

void ComboBox::connectEditor()
{
    // Hooks the combo's current line edit. It is called again after setEditable(true), which gives
    // the combo a new line edit. The forms_control property tags the editor with this control.
    if (QLineEdit* le = combo_->lineEdit()) {
        le->setProperty("forms_control", QVariant::fromValue<void*>(this));
        QObject::connect(le, &QLineEdit::textEdited, le, [this](const QString&) {
            if (settingFromCode_)
                return;
            // Typing in the editor marks the data changed and raises Change as the user's event.
            dataChanged_ = true;
            raiseUser(Change, "Change");
        });
    }
}

void ComboBox::setStyle(int s)
{
    if (s < 0 || s > 2)
        detail::raiseInvalidValue();
    style_ = s;
    // Read before the switch and put back into the new editor, so the shown text survives a change
    // to an editable style.
    const QString text = Text();
    settingFromCode_ = true;
    // Only the drop-down-list style is non-editable; the other styles keep a line edit.
    combo_->setEditable(s != vbComboDropdownList);
    if (s != vbComboDropdownList) {
        connectEditor();
        combo_->setEditText(text);
    }
    settingFromCode_ = false;
}

QString ComboBox::Text() const
{
    // Editable: whatever the editor shows, typed or chosen. List style: the chosen item's text, or
    // empty when nothing is chosen.
    if (combo_->isEditable())
        return combo_->currentText();
    return combo_->currentIndex() >= 0 ? combo_->itemText(combo_->currentIndex()) : QString();
}

void ComboBox::setText(const QString& t)
{
    // In list style the text must name an item, matched ignoring letter case, and choosing it goes
    // through setListIndex, which raises Click rather than Change. Empty text with nothing chosen
    // is accepted as no change; any other text that is not in the list raises 383.
    if (style_ == vbComboDropdownList) {
        if (t.isEmpty() && ListIndex() < 0)
            return;
        const int i = combo_->findText(t, Qt::MatchFixedString);
        if (i < 0)
            rt::Raise(383, QStringLiteral("La propriété 'Text' est en lecture seule"));
        setListIndex(i);
        return;
    }
    if (t == Text())
        return;
    settingFromCode_ = true;
    // In the editable styles, an item whose text matches exactly becomes current; otherwise the
    // choice is cleared. The editor then gets the exact text. With items "Paris" and "Rome",
    // "Rome" chooses index 1 and "Rom" leaves ListIndex at -1 with "Rom" shown.
    const int i = combo_->findText(t, Qt::MatchExactly);
    if (i >= 0) {
        combo_->setCurrentIndex(i);
    } else {
        combo_->setCurrentIndex(-1);
    }
    combo_->setEditText(t);
    settingFromCode_ = false;
    dataChanged_ = true;
    // Raised as the program's event, after the flag is cleared.
    raiseCode(Change, "Change");
}

void ComboBox::AddItem(const QString& item, int index)
{
    const int count = combo_->count();
    // -1 appends, or inserts at the sorted place. An index equal to the count also appends. Values
    // past the count or below -1 raise ErrInvalidCall.
    if (index > count || index < -1)
        rt::Raise(rt::ErrInvalidCall);
    if (index < 0) {
        index = count;
        // With Sorted, the item goes after every item that compares less or equal ignoring case,
        // so among equal items the newest is last. With "apple" and "Cherry", "banana" stops at
        // "Cherry" and gets index 1. An explicit index bypasses the sorting.
        if (sorted_) {
            index = 0;
            while (index < count && QString::compare(combo_->itemText(index), item, Qt::CaseInsensitive) <= 0)
                ++index;
        }
    }
    // Adding an item chooses nothing and keeps the text, as the platform does.
    const int current = ListIndex();
    const QString text = Text();
    settingFromCode_ = true;
    // Signals are blocked, so when Qt chooses the new item on inserting into an empty list,
    // nothing is raised; that choice is then undone.
    const QSignalBlocker block(combo_);
    combo_->insertItem(index, item);
    // When nothing was chosen, the empty choice and the typed text are restored. An existing
    // choice is left as Qt keeps it.
    if (current < 0) {
        combo_->setCurrentIndex(-1);
        if (combo_->isEditable())
            combo_->setEditText(text);
    }
    settingFromCode_ = false;
    // NewIndex reports the place of the last added item, and -1 after Clear.
    newIndex_ = index;
}

void ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= combo_->count())
        rt::Raise(rt::ErrInvalidCall);
    const QString text = Text();
    // Removing the chosen item leaves nothing chosen and the editor empty. Removing another item
    // keeps the text that was shown.
    const bool wasCurrent = ListIndex() == index;
    settingFromCode_ = true;
    const QSignalBlocker block(combo_);
    combo_->removeItem(index);
    if (wasCurrent || ListIndex() < 0) {
        combo_->setCurrentIndex(-1);
        if (combo_->isEditable())
            combo_->setEditText(wasCurrent ? QString() : text);
    }
    settingFromCode_ = false;
}

void ComboBox::Clear()
{
    // Empties the list and the editor with signals blocked, so neither Click nor Change is raised.
    settingFromCode_ = true;
    const QSignalBlocker block(combo_);
    combo_->clear();
    if (combo_->isEditable())
        combo_->setEditText(QString());
    settingFromCode_ = false;
    newIndex_ = -1;
}

QString ComboBox::List(int index) const
{
    // List(-1) is the current text. An index past the end gives an empty string instead of an
    // error. Values below -1 raise 381.
    if (index < -1)
        rt::Raise(381, QStringLiteral("Index de tableau de propriétés incorrect"));
    if (index == -1)
        return Text();
    return index < combo_->count() ? combo_->itemText(index) : QString();
}

void ComboBox::setList(int index, const QString& text)
{
    // Only existing items can be renamed; -1 is not accepted here.
    if (index < 0 || index >= combo_->count())
        rt::Raise(381, QStringLiteral("Index de tableau de propriétés incorrect"));
    combo_->setItemText(index, text);
}

int ComboBox::ListCount() const { return combo_->count(); }

int ComboBox::ListIndex() const
{
    const int i = combo_->currentIndex();
    // In an editable combo, the current index counts only while the editor still shows that item's
    // text. Otherwise the index is that of an item matching the typed text exactly, or -1. For
    // example, after the user edits the chosen item's text, ListIndex becomes -1 unless the result
    // equals another item.
    if (!combo_->isEditable())
        return i;
    const QString t = combo_->currentText();
    if (i >= 0 && combo_->itemText(i) == t)
        return i;
    return combo_->findText(t, Qt::MatchExactly);
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= combo_->count())
        detail::raiseInvalidValue();
    // Setting the current index again does nothing. The exception is -1 with text present, which
    // clears the typed text.
    if (index == ListIndex() && (index >= 0 || Text().isEmpty()))
        return;
    settingFromCode_ = true;
    combo_->setCurrentIndex(index);
    if (index < 0 && combo_->isEditable())
        combo_->setEditText(QString());
    settingFromCode_ = false;
    dataChanged_ = true;
    // itemChosen runs before Click, in the same order as for a user's choice in the activated
    // handler.
    itemChosen(index);
    raiseCode(Click, "Click");
}

int32_t ComboBox::ItemData(int index) const
{
    if (index < 0 || index >= combo_->count())
        rt::Raise(381, QStringLiteral("Index de tableau de propriétés incorrect"));
    // An item without data reads 0, since toInt of an empty QVariant gives 0.
    return combo_->itemData(index, Qt::UserRole).toInt();
}

void ComboBox::setItemData(int index, int32_t value)
{
    if (index < 0 || index >= combo_->count())
        rt::Raise(381, QStringLiteral("Index de tableau de propriétés incorrect"));
    combo_->setItemData(index, value, Qt::UserRole);
}

void ComboBox::setLocked(bool on)
{
    locked_ = on;
    if (QLineEdit* le = combo_->lineEdit())
        le->setReadOnly(on);
}

int ComboBox::SelStart() const
{
    // A list-style combo has no editor, so its selection reads 0 and setting it does nothing.
    QLineEdit* le = combo_->lineEdit();
    if (!le)
        return 0;
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void ComboBox::setSelStart(int pos)
{
    if (QLineEdit* le = combo_->lineEdit()) {
        le->deselect();
        // A negative position is taken as 0.
        le->setCursorPosition(std::max(0, pos));
    }
}

int ComboBox::SelLength() const
{
    QLineEdit* le = combo_->lineEdit();
    return le ? int(le->selectedText().size()) : 0;
}

void ComboBox::setSelLength(int len)
{
    if (QLineEdit* le = combo_->lineEdit()) {
        const int start = SelStart();
        // The length is clamped between 0 and what lies after SelStart.
        le->setSelection(start, std::max(0, std::min(len, int(le->text().size()) - start)));
    }
}

namespace {
// Writing AddItem as a property adds the value's text at the end, or at its sorted place.
const PropertyTable<ComboBox> ComboBoxProperties = {
    {"Text", &ComboBox::Text, &ComboBox::setText},
    {"Style", &ComboBox::Style, &ComboBox::setStyle},
    {"ListCount", &ComboBox::ListCount},
    {"ListIndex", &ComboBox::ListIndex, &ComboBox::setListIndex},
    {"NewIndex", &ComboBox::NewIndex},
    {"Sorted", &ComboBox::Sorted, &ComboBox::setSorted},
    {"Locked", &ComboBox::Locked, &ComboBox::setLocked},
    {"SelStart", &ComboBox::SelStart, &ComboBox::setSelStart},
    {"SelLength", &ComboBox::SelLength, &ComboBox::setSelLength},
    {"AddItem", {}, [](ComboBox& c, const rt::Variant& v) { c.AddItem(v.text()); }},
};
} // namespace

const PropertyLookup* ComboBox::kindProperties() const { return &ComboBoxProperties; }

rt::Variant ComboBox::property(const QString& n) const
{
    QString name, rest;
    int index;
    // Names of the form List(i) and ItemData(i) are answered here. Anything else goes on to the
    // common lookup, including such a name with a dotted rest.
    if (indexedName(n, name, index, rest) && rest.isEmpty()) {
        if (rt::sameName(name, "List"))
            return List(index);
        if (rt::sameName(name, "ItemData"))
            return int(ItemData(index));
    }
    return Control::property(n);
}

void ComboBox::setProperty(const QString& n, const rt::Variant& v)
{
    QString name, rest;
    int index;
    if (indexedName(n, name, index, rest) && rest.isEmpty()) {
        if (rt::sameName(name, "List"))
            return setList(index, v.text());
        if (rt::sameName(name, "ItemData"))
            return setItemData(index, v.toLong());
    }
    Control::setProperty(n, v);
}

bool ComboBox::filterEvent(QObject* watched, QEvent* e)
{
    // A locked combo swallows clicks, wheel turns and the keys that open the list or step through
    // it, so its choice cannot change. Typing is left to the read-only editor.
    if (locked_) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_F4 || k == Qt::Key_PageUp || k == Qt::Key_PageDown)
                return true;
            break;
        }
        default: break;
        }
    }
    return Control::filterEvent(watched, e);
}

// ===========================================================================
// Frame
// ===========================================================================

Frame::Frame() : Control(QStringLiteral("Frame"))
{
    group_ = new QGroupBox;
    // A frame hides what lies behind it, as on the platform.
    group_->setAutoFillBackground(true);
    setWidget(group_);
}

void Frame::setCaption(const QString& c)
{
    caption_ = c;
    // With BorderStyle 0 the title is hidden but the caption is kept, so turning the border back
    // on shows it again.
    group_->setTitle(borderStyle_ == 0 ? QString() : c);
}

void Frame::setBorderStyle(int s)
{
    if (s < 0 || s > 1)
        detail::raiseInvalidValue();
    borderStyle_ = s;
    // BorderStyle 0 flattens the group box and removes its border with a style sheet. setCaption
    // then hides or shows the title to match.
    group_->setFlat(s == 0);
    group_->setStyleSheet(s == 0 ? QStringLiteral("QGroupBox { border: 0px; }") : QString());
    setCaption(caption_);
}

// Children of the frame are placed directly in the group box.
QWidget* Frame::clientWidget() const { return group_; }

void Frame::setBackColor(int32_t ole)
{
    // Colours the Window role and fills the background with it.
    setWidgetColor(group_, QPalette::Window, ole);
    group_->setAutoFillBackground(true);
}

namespace {
const PropertyTable<Frame> FrameProperties = {
    {"Caption", &Frame::Caption, &Frame::setCaption},
    {"BorderStyle", &Frame::BorderStyle, &Frame::setBorderStyle},
};
} // namespace

const PropertyLookup* Frame::kindProperties() const { return &FrameProperties; }

// ===========================================================================
// PictureBox
// ===========================================================================

namespace {
// A frame that paints its picture under the border, which the base class then draws over it.
class PictureFrame : public QFrame {
public:
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!picture.isNull()) {
            QPainter p(this);
            // The pixmap is stretched to fill the whole widget, not drawn at its own size.
            p.drawPixmap(rect(), picture);
        }
        QFrame::paintEvent(e);
    }
};
} // namespace

PictureBox::PictureBox() : Control(QStringLiteral("PictureBox"))
{
    frame_ = new PictureFrame;
    setWidget(frame_);
    applyLook();
}

void PictureBox::applyLook()
{
    // BorderStyle 1 gives a sunken styled panel. The background is filled only once a BackColor
    // has been set.
    frame_->setFrameStyle(borderStyle_ == 1 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    if (backColor_ != -1) {
        setWidgetColor(frame_, QPalette::Window, backColor_);
        frame_->setAutoFillBackground(true);
    }
}

void PictureBox::setBorderStyle(int s)
{
    if (s < 0 || s > 1)
        detail::raiseInvalidValue();
    borderStyle_ = s;
    applyLook();
}

void PictureBox::setAlign(int a)
{
    // Values 0 to 4 are accepted. alignChanged makes the form lay out its aligned controls again.
    if (a < 0 || a > 4)
        detail::raiseInvalidValue();
    align_ = a;
    alignChanged();
}

void PictureBox::setPicture(const QString& path)
{
    picture_ = path;
    // The path is stored and loaded at once. A file that cannot be loaded leaves a null pixmap,
    // which draws nothing.
    static_cast<PictureFrame*>(frame_)->picture = QPixmap(path);
    frame_->update();
}

// The inside of the frame, without its border, in twips. If the border takes one pixel on each
// side, a box 100 pixels wide has 98 inside, giving 1470 twips.
int PictureBox::ScaleWidth() const { return pixelsToTwips(frame_->contentsRect().width()); }
int PictureBox::ScaleHeight() const { return pixelsToTwips(frame_->contentsRect().height()); }

QWidget* PictureBox::clientWidget() const { return frame_; }

void PictureBox::setBackColor(int32_t ole)
{
    backColor_ = ole;
    applyLook();
}

namespace {
const PropertyTable<PictureBox> PictureBoxProperties = {
    {"BorderStyle", &PictureBox::BorderStyle, &PictureBox::setBorderStyle},
    {"Align", &PictureBox::Align, &PictureBox::setAlign},
    {"ScaleWidth", &PictureBox::ScaleWidth},
    {"ScaleHeight", &PictureBox::ScaleHeight},
    {"Picture", nullptr, &PictureBox::setPicture},
};
} // namespace

const PropertyLookup* PictureBox::kindProperties() const { return &PictureBoxProperties; }

// ===========================================================================
// TabControl
// ===========================================================================

namespace {
// The row of tabs: each tab as high as the row (the tab height), whatever
// its font needs.
class TabRow : public QTabBar {
public:
    using QTabBar::QTabBar;
    // 0 leaves Qt's own tab height; layoutParts sets it from TabHeight.
    int rowHeight = 0;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        if (rowHeight > 0)
            s.setHeight(rowHeight);
        return s;
    }
    QSize minimumTabSizeHint(int index) const override
    {
        QSize s = QTabBar::minimumTabSizeHint(index);
        if (rowHeight > 0)
            s.setHeight(rowHeight);
        return s;
    }
};

// A plain widget that calls onResize after each resize, so the tab row and the panel follow the
// control's size.
class TabBox : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (onResize)
            onResize();
    }
};
} // namespace

TabControl::TabControl() : Control(QStringLiteral("TabControl"))
{
    auto* box = new TabBox;
    box_ = box;
    // The panel is the raised frame under the tabs and the bar is the row of tabs. Both are
    // children of box_, which is also the client widget that holds the tab control's children.
    panel_ = new QFrame(box_);
    panel_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel_->setAutoFillBackground(true);
    bar_ = new TabRow(box_);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    // The tab row takes the focus for the control, and the box forwards its focus to it.
    bar_->setFocusPolicy(Qt::StrongFocus);
    setWidget(box_);
    // The row is watched, so its keys, focus and mouse events count as the control's.
    watch(bar_);
    box_->setFocusProxy(bar_);
    box->onResize = [this] { layoutParts(); };
    // A new tab control starts with three tabs.
    setTabs(3);
    QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int i) {
        // Tab changes made by this class run under syncing_ and are ignored here; only user
        // changes reach changeTo. -1 (no current tab) is ignored too.
        if (syncing_ || i < 0)
            return;
        changeTo(i, true);
    });
}

QWidget* TabControl::clientWidget() const { return box_; }
QWidget* TabControl::focusWidget() const { return bar_; }

void TabControl::layoutParts()
{
    const int w = box_->width(), h = box_->height();
    // TabHeight is in twips and gives at least one pixel. For example, 300 twips give a 20-pixel
    // row.
    const int th = std::max(1, twipsToPixels(tabHeight_));
    auto* row = static_cast<TabRow*>(bar_);
    // Only a change of height makes the tabs be measured again.
    if (row->rowHeight != th) {
        row->rowHeight = th;
        // The tabs' sizes are measured again when a tab changes.
        row->setTabText(0, row->tabText(0));
    }
    // The row of tabs is only as wide as its tabs, so that a child placed
    // in the tab row beside them (a toolbar) shows.
    bar_->setGeometry(0, 0, std::min(w, bar_->sizeHint().width()), th);
    // The panel starts one pixel above the bottom of the row, so the tabs overlap its top edge,
    // and it takes the rest of the height (never less than 0). A 200-pixel box with a 20-pixel row
    // gives a panel at y 19 that is 181 pixels high.
    panel_->setGeometry(0, th - 1, w, std::max(0, h - th + 1));
    // The panel is sent to the bottom and the row to the top of the stacking order, so the panel
    // is drawn under the tab control's children and the row over them.
    panel_->lower();
    bar_->raise();
}

void TabControl::setWidth(int twips)
{
    Control::setWidth(twips);
    // The parts are laid out again after the size is stored. The box's resize handler also lays
    // them out when the widget itself is resized.
    layoutParts();
}

void TabControl::setHeight(int twips)
{
    Control::setHeight(twips);
    layoutParts();
}

int TabControl::Tabs() const { return bar_->count(); }

void TabControl::setTabs(int n)
{
    if (n < 1)
        detail::raiseInvalidValue();
    // syncing_ keeps the adding and removing of tabs from raising Click.
    syncing_ = true;
    // New tabs are captioned from their index: "Tab 0", "Tab 1" and so on.
    while (bar_->count() < n)
        bar_->addTab(QStringLiteral("Tab %1").arg(bar_->count()));
    while (bar_->count() > n)
        bar_->removeTab(bar_->count() - 1);
    // If the current tab is removed, the last remaining tab becomes current without a Click. For
    // example, tab 4 with Tabs set to 3 becomes tab 2. The children are then shown or hidden for
    // it.
    if (tab_ >= n)
        tab_ = n - 1;
    bar_->setCurrentIndex(tab_);
    syncing_ = false;
    layoutParts();
    refreshChildren();
}

QString TabControl::TabCaption(int t) const
{
    // Each indexed tab accessor raises for t outside 0 to Tabs - 1.
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    return bar_->tabText(t);
}

void TabControl::setTabCaption(int t, const QString& c)
{
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    bar_->setTabText(t, c);
    layoutParts();
}

bool TabControl::TabVisible(int t) const
{
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    return bar_->isTabVisible(t);
}

void TabControl::setTabVisible(int t, bool on)
{
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    syncing_ = true;
    // Showing or hiding a tab can make QTabBar move its current tab. Setting it back to tab_ under
    // syncing_ keeps the control's tab and raises no Click.
    bar_->setTabVisible(t, on);
    bar_->setCurrentIndex(tab_);
    syncing_ = false;
    layoutParts();
}

bool TabControl::TabEnabled(int t) const
{
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    return bar_->isTabEnabled(t);
}

void TabControl::setTabEnabled(int t, bool on)
{
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    syncing_ = true;
    bar_->setTabEnabled(t, on);
    bar_->setCurrentIndex(tab_);
    syncing_ = false;
}

void TabControl::setTabHeight(int twips)
{
    // Negative values raise. 0 gives the one-pixel minimum row.
    if (twips < 0)
        detail::raiseInvalidValue();
    tabHeight_ = twips;
    layoutParts();
}

void TabControl::setTab(int t)
{
    if (t < 0 || t >= Tabs())
        detail::raiseInvalidValue();
    // A change made by the program, so Click is raised as the program's event.
    changeTo(t, false);
}

void TabControl::changeTo(int t, bool byUser)
{
    const int previous = tab_;
    // Choosing the current tab raises no Click. It only puts the bar back in step when the bar
    // differs.
    if (t == previous) {
        if (bar_->currentIndex() != t) {
            syncing_ = true;
            bar_->setCurrentIndex(t);
            syncing_ = false;
        }
        return;
    }
    tab_ = t;
    syncing_ = true;
    bar_->setCurrentIndex(t);
    syncing_ = false;
    // Children are shown or hidden before Click runs, so the handler already sees the new tab's
    // controls.
    refreshChildren();
    // Click receives the previously current tab as its argument.
    if (byUser)
        raiseUser(Click, "Click", previous);
    else
        raiseCode(Click, "Click", previous);
}

bool TabControl::childShown(const Control* child) const
{
    // A child with no tab (-1) shows on every tab; any other child shows only on its own tab.
    return child->ContainerTab() < 0 || child->ContainerTab() == tab_;
}

void TabControl::refreshChildren()
{
    // Does nothing until the form is loaded. After that, each control whose container is this one
    // works out again whether it shows.
    if (!form_ || !form_->isLoaded())
        return;
    for (Control* c : form_->Controls())
        if (c->Container() == this)
            c->updateShown();
}

namespace {
// TabHeight accepts a fractional number of twips and rounds it: 299.5 gives 300.
const PropertyTable<TabControl> TabControlProperties = {
    {"Tab", &TabControl::Tab, &TabControl::setTab},
    {"Tabs", &TabControl::Tabs, &TabControl::setTabs},
    {"TabHeight", &TabControl::TabHeight, [](TabControl& c, const rt::Variant& v) { c.setTabHeight(int(v.toDouble() + 0.5)); }},
    {"TabsPerRow", &TabControl::TabsPerRow, &TabControl::setTabsPerRow},
    // The caption of the current tab.
    {"Caption", [](const TabControl& c) { return rt::Variant(c.TabCaption(c.Tab())); },
     [](TabControl& c, const rt::Variant& v) { c.setTabCaption(c.Tab(), v.text()); }},
};
} // namespace

const PropertyLookup* TabControl::kindProperties() const { return &TabControlProperties; }

rt::Variant TabControl::property(const QString& n) const
{
    QString name, rest;
    int index;
    // TabCaption(i), TabVisible(i) and TabEnabled(i) count tabs from 0.
    if (indexedName(n, name, index, rest) && rest.isEmpty()) {
        if (rt::sameName(name, "TabCaption"))
            return TabCaption(index);
        if (rt::sameName(name, "TabVisible"))
            return TabVisible(index);
        if (rt::sameName(name, "TabEnabled"))
            return TabEnabled(index);
    }
    return Control::property(n);
}

void TabControl::setProperty(const QString& n, const rt::Variant& v)
{
    QString name, rest;
    int index;
    if (indexedName(n, name, index, rest) && rest.isEmpty()) {
        if (rt::sameName(name, "TabCaption"))
            return setTabCaption(index, v.text());
        if (rt::sameName(name, "TabVisible"))
            return setTabVisible(index, v.toBool());
        if (rt::sameName(name, "TabEnabled"))
            return setTabEnabled(index, v.toBool());
    }
    Control::setProperty(n, v);
}

// ===========================================================================
// StatusBar and its panels
// ===========================================================================

void Panel::setText(const QString& t)
{
    // The text is kept even while the panel has no label yet.
    text_ = t;
    if (label_)
        label_->setText(t);
}

void Panel::setVisible(bool on)
{
    visible_ = on;
    // The bar lays out again, so the panels after a hidden one move left into the space it leaves.
    if (bar_)
        bar_->relayout();
}

void Panel::setWidth(int twips)
{
    if (twips < 0)
        detail::raiseInvalidValue();
    // The width never goes below MinWidth. With MinWidth 1000, setting Width 600 stores 1000.
    width_ = std::max(twips, minWidth_);
    if (bar_)
        bar_->relayout();
}

void Panel::setMinWidth(int twips)
{
    if (twips < 0)
        detail::raiseInvalidValue();
    minWidth_ = twips;
    // Raising MinWidth widens a narrower panel; lowering it does not shrink any panel.
    if (width_ < minWidth_)
        width_ = minWidth_;
    if (bar_)
        bar_->relayout();
}

void Panel::setAlignment(int a)
{
    if (a < 0 || a > 2)
        detail::raiseInvalidValue();
    alignment_ = a;
    if (label_)
        label_->setAlignment(qtAlignment(a) | Qt::AlignVCenter);
}

void Panel::setToolTipText(const QString& t)
{
    toolTip_ = t;
    if (label_)
        label_->setToolTip(t);
}

int Panels::Count() const { return int(bar_->panels_.size()); }

Panel& Panels::operator()(int index) const
{
    // Panels are numbered from 1. 0 or a number past the count raises 35600.
    if (index < 1 || index > Count())
        rt::Raise(35600, QStringLiteral("Index hors limites"));
    return *bar_->panels_[size_t(index - 1)];
}

Panel& Panels::Add()
{
    auto p = std::make_unique<Panel>();
    p->bar_ = bar_;
    // The new panel's Index is its place, counted from 1.
    p->index_ = Count() + 1;
    // The label is a child of the bar's frame, so it is drawn inside the bar and deleted along
    // with the frame.
    p->label_ = new QLabel(bar_->frame_);
    p->label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    p->label_->setIndent(3);
    // The label is watched, so a click on it reaches filterEvent, which raises PanelClick.
    bar_->watch(p->label_);
    // The vector holds unique pointers, so the reference stays valid after the move and after
    // later additions.
    Panel& ref = *p;
    bar_->panels_.push_back(std::move(p));
    bar_->relayout();
    return ref;
}

void Panels::Clear()
{
    // Deletes each panel's label from the frame, then the panels, and lays out the now empty bar.
    for (auto& p : bar_->panels_)
        delete p->label_;
    bar_->panels_.clear();
    bar_->relayout();
}

StatusBar::StatusBar() : Control(QStringLiteral("StatusBar"))
{
    frame_ = new QFrame;
    frame_->setFrameStyle(QFrame::NoFrame);
    setWidget(frame_);
    // The starting height in twips until a design setting or the program changes it.
    height_ = 375;
}

void StatusBar::setAlign(int a)
{
    if (a < 0 || a > 4)
        detail::raiseInvalidValue();
    align_ = a;
    alignChanged();
}

void StatusBar::setSimpleText(const QString& t) { simpleText_ = t; }

void StatusBar::setHeight(int twips)
{
    // A height change moves the aligned controls through alignChanged and fits the panels to the
    // new height.
    Control::setHeight(twips);
    alignChanged();
    relayout();
}

void StatusBar::relayout()
{
    int x = 0;
    // Panels go left to right in pixels. Each is as wide as its width (at least its MinWidth) and
    // inset by one pixel on every side, and hidden panels take no room. Widths of 1500 and 3000
    // twips give labels at x 0 and x 100, 98 and 198 pixels wide.
    const int h = frame_->height();
    for (auto& p : panels_) {
        if (!p->visible_) {
            p->label_->hide();
            continue;
        }
        const int w = twipsToPixels(std::max(p->width_, p->minWidth_));
        p->label_->setGeometry(x, 1, std::max(0, w - 2), std::max(0, h - 2));
        p->label_->show();
        x += w;
    }
}

bool StatusBar::filterEvent(QObject* watched, QEvent* e)
{
    // Resizing the frame fits the panels to the new height.
    if (e->type() == QEvent::Resize && watched == frame_)
        relayout();
    // A left-button release on a panel's label raises PanelClick with that panel, through the
    // user's dispatch. The common events still go through Control::filterEvent below.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        for (auto& p : panels_) {
            if (p->label_ == watched) {
                Panel* panel = p.get();
                if (PanelClick) {
                    auto h = PanelClick;
                    detail::dispatch(handlerName("PanelClick"), [&] { h(*panel); });
                }
                break;
            }
        }
    }
    return Control::filterEvent(watched, e);
}

namespace {

// Reading Panels gives the number of panels.
const PropertyTable<StatusBar> StatusBarProperties = {
    {"Panels", [](const StatusBar& c) { return rt::Variant(c.Panels().Count()); }},
    {"Align", &StatusBar::Align, &StatusBar::setAlign},
    {"SimpleText", &StatusBar::SimpleText, &StatusBar::setSimpleText},
};

// Of a panel, written "Panels(2).Text" (or "Panel(2).Text").
const PropertyTable<Panel> PanelProperties = {
    {"Text", &Panel::Text, &Panel::setText},
    {"Visible", &Panel::Visible, &Panel::setVisible},
    {"Width", &Panel::Width, &Panel::setWidth},
    {"MinWidth", &Panel::MinWidth, &Panel::setMinWidth},
    {"Alignment", &Panel::Alignment, &Panel::setAlignment},
    {"Key", &Panel::Key, &Panel::setKey},
};

// The panel that "Panels(2).Text" names, and the property after its index;
// nullptr when the name names no panel.
Panel* namedPanel(const StatusBar& bar, const QString& n, QString& property)
{
    QString name;
    int index;
    // The name must be Panels(i) or Panel(i), counted from 1.
    if (!indexedName(n, name, index, property) || !(rt::sameName(name, "Panels") || rt::sameName(name, "Panel")))
        return nullptr;
    // An index out of range raises 35600 from Panels() instead of returning nullptr.
    return &bar.Panels()(index);
}

} // namespace

const PropertyLookup* StatusBar::kindProperties() const { return &StatusBarProperties; }

rt::Variant StatusBar::property(const QString& n) const
{
    QString rest;
    // A panel name whose property the panel table does not know falls through to the common
    // lookup.
    if (Panel* p = namedPanel(*this, n, rest))
        if (auto v = PanelProperties.read(*p, rest))
            return *v;
    return Control::property(n);
}

void StatusBar::setProperty(const QString& n, const rt::Variant& v)
{
    if (rt::sameName(n, "Panels")) {
        // The number of panels (each 1440 twips wide, 1440 at least).
        const int count = v.toLong();
        if (count < 0)
            detail::raiseInvalidValue();
        while (Panels().Count() > count) {
            // The label is deleted before its panel is dropped.
            delete panels_.back()->label_;
            panels_.pop_back();
        }
        while (Panels().Count() < count)
            Panels().Add();
        relayout();
        return;
    }
    QString rest;
    if (Panel* p = namedPanel(*this, n, rest))
        if (PanelProperties.write(*p, rest, v))
            return;
    Control::setProperty(n, v);
}

// ===========================================================================
// Menu
// ===========================================================================

Menu::Menu() : Control(QStringLiteral("Menu"))
{
    // A menu has no widget. A QAction without a parent stands for it until designDone attaches it.
    action_ = new QAction;
    // raise() chooses the user's or the program's dispatch from raisingFromCode().
    QObject::connect(action_, &QAction::triggered, action_, [this] { raise(Click, "Click"); });
}

Menu::~Menu()
{
    // The action is deleted only while it has no parent; once attached, the menu bar or the parent
    // submenu owns it. The QPointer reads null if that owner has already deleted it.
    if (action_ && !action_->parent())
        delete action_.data();
}

void Menu::designDone()
{
    if (!form_ || !action_)
        return;
    // A menu inside another menu is added to the parent's submenu, which the parent creates on
    // first use. The submenu then owns the action.
    if (auto* parentMenu = dynamic_cast<Menu*>(container_)) {
        parentMenu->submenu()->addAction(action_);
        action_->setParent(parentMenu->submenu());
        return;
    }
    // A top-level menu goes onto the main window's menu bar, and only when the form is an MDI
    // form.
    if (auto* mdi = dynamic_cast<MDIForm*>(form_)) {
        QMenuBar* bar = mdi->mainWindow()->menuBar();
        bar->addAction(action_);
        action_->setParent(bar);
    }
}

void Menu::detach()
{
    // After detaching, signals are blocked, so the action raises no Click once the form is
    // unloaded.
    Control::detach();
    if (action_)
        action_->blockSignals(true);
}

QMenu* Menu::submenu()
{
    // Created on first use with the caption as its title. The action then opens it. It is parented
    // to the action's parent widget and keeps its own window flags, so it stays a popup.
    if (!submenu_) {
        submenu_ = new QMenu;
        submenu_->setTitle(caption_);
        if (action_) {
            action_->setMenu(submenu_);
            submenu_->setParent(qobject_cast<QWidget*>(action_->parent()), submenu_->windowFlags());
        }
    }
    return submenu_;
}

void Menu::setCaption(const QString& c)
{
    caption_ = c;
    if (action_) {
        action_->setText(c);
        // A caption of "-" makes the item a separator line.
        action_->setSeparator(c == QLatin1String("-"));
    }
    if (submenu_)
        submenu_->setTitle(c);
}

void Menu::setChecked(bool on)
{
    checked_ = on;
    if (action_) {
        // Checking makes the action checkable. Unchecking leaves it checkable if it already was.
        action_->setCheckable(on || action_->isCheckable());
        action_->setChecked(on);
    }
}

void Menu::setVisible(bool on)
{
    visible_ = on;
    if (action_)
        action_->setVisible(on);
}

void Menu::setEnabled(bool on)
{
    enabled_ = on;
    if (action_)
        action_->setEnabled(on);
}

void Menu::trigger()
{
    // Only an enabled, visible item fires; otherwise nothing happens and no error is raised.
    if (action_ && action_->isEnabled() && action_->isVisible())
        action_->trigger();
}

// Menus have no geometry, so reading or setting a position or size raises.
int Menu::Left() const { detail::raiseNotSupported(); }
int Menu::Top() const { detail::raiseNotSupported(); }
int Menu::Width() const { detail::raiseNotSupported(); }
int Menu::Height() const { detail::raiseNotSupported(); }
void Menu::setLeft(int) { detail::raiseNotSupported(); }
void Menu::setTop(int) { detail::raiseNotSupported(); }
void Menu::setWidth(int) { detail::raiseNotSupported(); }
void Menu::setHeight(int) { detail::raiseNotSupported(); }

namespace {
const PropertyTable<Menu> MenuProperties = {
    {"Caption", &Menu::Caption, &Menu::setCaption},
    {"Checked", &Menu::Checked, &Menu::setChecked},
};
} // namespace

rt::Variant Menu::property(const QString& n) const
{
    // The menu's own properties come first. Of the common ones, only Name, Index, Visible, Enabled
    // and Tag can be read; any other name raises.
    if (auto v = MenuProperties.read(*this, n))
        return *v;
    if (rt::sameName(n, "Name") || rt::sameName(n, "Index") || rt::sameName(n, "Visible") || rt::sameName(n, "Enabled") || rt::sameName(n, "Tag"))
        return Control::property(n);
    detail::raiseNotSupported();
}

void Menu::setProperty(const QString& n, const rt::Variant& v)
{
    // Besides the menu's own properties, only Visible, Enabled and Tag can be written. Name, Index
    // and every other name raise.
    if (MenuProperties.write(*this, n, v))
        return;
    if (rt::sameName(n, "Visible") || rt::sameName(n, "Enabled") || rt::sameName(n, "Tag"))
        return Control::setProperty(n, v);
    detail::raiseNotSupported();
}

// ===========================================================================
// The standard kinds
// ===========================================================================

namespace detail {

void registerStandardKinds()
{
    // Registers the kinds once; later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerControlKind(QStringLiteral("TextBox"), [] { return std::make_unique<TextBox>(); });
    registerControlKind(QStringLiteral("Label"), [] { return std::make_unique<Label>(); });
    registerControlKind(QStringLiteral("CommandButton"), [] { return std::make_unique<CommandButton>(); });
    // "ImageButton" makes a CommandButton whose Kind reads ImageButton, and "SSTab" below makes
    // the same TabControl as "TabControl".
    registerControlKind(QStringLiteral("ImageButton"), [] { return std::make_unique<CommandButton>(QStringLiteral("ImageButton")); });
    registerControlKind(QStringLiteral("CheckBox"), [] { return std::make_unique<CheckBox>(); });
    registerControlKind(QStringLiteral("OptionButton"), [] { return std::make_unique<OptionButton>(); });
    registerControlKind(QStringLiteral("ComboBox"), [] { return std::make_unique<ComboBox>(); });
    registerControlKind(QStringLiteral("Frame"), [] { return std::make_unique<Frame>(); });
    registerControlKind(QStringLiteral("PictureBox"), [] { return std::make_unique<PictureBox>(); });
    registerControlKind(QStringLiteral("TabControl"), [] { return std::make_unique<TabControl>(); });
    registerControlKind(QStringLiteral("SSTab"), [] { return std::make_unique<TabControl>(); });
    registerControlKind(QStringLiteral("StatusBar"), [] { return std::make_unique<StatusBar>(); });
    registerControlKind(QStringLiteral("Menu"), [] { return std::make_unique<Menu>(); });
    registerControlKind(QStringLiteral("Calendar"), createCalendar);
    registerControlKind(QStringLiteral("MonthView"), [] { return std::make_unique<MonthView>(); });
}

} // namespace detail

} // namespace forms
