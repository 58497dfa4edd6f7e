/*
 * Adapts a 1-based cell sheet to Qt's model/view: GridModel reads text, check state, colours,
 * fonts and headers from the sheet, GridSelectionModel lets the grid refuse user moves,
 * GridDelegate builds, validates and commits the cell editors, and GridView routes clicks and keys
 * to the grid's events. All of them reach the shared state through `d`: the sheet, the active
 * cell, the edit settings and the `programmatic` flag, which marks current-index changes made by
 * code so that they neither ask the grid nor update the active cell. A key that ends an edit
 * closes the editor first and is then replayed through `editorKeyAfterCommit`, which raises the
 * key events and performs the move. The Grid functions at the end drive the same paths with
 * synthetic mouse and context-menu events.
 */
#include "platform/grid/grid_p.h"

#include "platform/forms/services.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace grid {

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

int vbKeyCode(int k)
{
    // Function keys map onto one contiguous range: F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        break;
    }
    // Letters and digits keep their Qt value, which for these keys is the upper-case ASCII code.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    // Any other key below 0x100 passes through unchanged, and every remaining key maps to 0.
    if (k > 0 && k < 0x100)
        return k;
    return 0;
}

int vbShiftState(Qt::KeyboardModifiers m)
{
    // Builds a bit mask of Shift = 1, Control = 2 and Alt = 4, so Shift+Control gives 3.
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

namespace {

// Turns a 1-based column number into spreadsheet letters (bijective base 26): 28 gives (27 % 26) =
// 1 → 'B', then c = 27 / 26 = 1 gives 0 → 'A', so the result is "AB"; zero or a negative number
// gives an empty string.
QString columnLetters(int c)
{
    QString s;
    while (c > 0) {
        const int m = (c - 1) % 26;
        s.prepend(QChar('A' + m));
        c = (c - 1) / 26;
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Model
// ---------------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so only the root has rows; the sheet's row 0 and column 0 hold the
    // headers and are not counted.
    return parent.isValid() ? 0 : d->sheet.maxRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->sheet.maxCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Model indexes are 0-based while the sheet is 1-based, so row 0 and column 0 stay reserved
    // for the headers.
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int t = d->sheet.cellType(c, r);
        // A check-box cell shows no text, so the delegate only draws the indicator built from
        // CheckStateRole.
        if (t == CellTypeCheckBox && role == Qt::DisplayRole)
            return {};
        return d->viewText(c, r);
    }
    case Qt::CheckStateRole:
        if (d->sheet.cellType(c, r) == CellTypeCheckBox)
            return cells::isTicked(d->viewText(c, r)) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (auto b = d->sheet.lookup(&Style::back, c, r))
            return QBrush(forms::colorFromOle(int32_t(*b)));
        return {};
    case Qt::ForegroundRole:
        if (auto f = d->sheet.lookup(&Style::fore, c, r))
            return QBrush(forms::colorFromOle(int32_t(*f)));
        return {};
    case Qt::FontRole:
        if (!d->sheet.fontStyled())
            return {}; // the view's own font
        return d->cellFont(c, r);
    case Qt::TextAlignmentRole:
        // The sheet sets only the horizontal alignment; every cell is centred vertically.
        return int(qtAlignment(d->sheet.hAlign(c, r)) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal) {
        const int c = section + 1;
        if (role == Qt::DisplayRole) {
            // A column header uses the sheet's row-0 text only when the sheet says one was given;
            // otherwise it shows letters, as in column 3 → "C".
            if (d->sheet.headerGiven(c))
                return d->sheet.text(c, 0);
            return columnLetters(c);
        }
        if (role == Qt::FontRole)
            return d->cellFont(c, 0);
        return {};
    }
    const int r = section + 1;
    if (role == Qt::DisplayRole) {
        const QString& given = d->sheet.text(0, r);
        // A row header falls back to its 1-based number when the sheet's column-0 text is empty.
        return given.isEmpty() ? QString::number(r) : given;
    }
    if (role == Qt::FontRole)
        return d->cellFont(0, r);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int r = index.row() + 1, c = index.column() + 1;
    // Check-box cells are never editable through an editor; a click or Space toggles them instead.
    if (d->isEditable(c, r) && d->sheet.cellType(c, r) != CellTypeCheckBox)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false; // the delegate writes through the grid
}

void GridModel::cellChanged(int col, int row)
{
    // Takes 1-based coordinates and ignores any cell outside the sheet, header cells included, so
    // no invalid index is emitted.
    if (row < 1 || col < 1 || row > d->sheet.maxRows() || col > d->sheet.maxCols())
        return;
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

void GridModel::rowChanged(int row)
{
    // The maxCols() check keeps the right end of the range from being column -1 when the sheet has
    // no columns.
    if (row < 1 || row > d->sheet.maxRows() || d->sheet.maxCols() < 1)
        return;
    emit dataChanged(index(row - 1, 0), index(row - 1, d->sheet.maxCols() - 1));
}

void GridModel::headersChanged()
{
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, d->sheet.maxCols() - 1));
    // Vertical headers are only signalled when at least one row exists.
    if (d->sheet.maxRows() > 0)
        emit headerDataChanged(Qt::Vertical, 0, d->sheet.maxRows() - 1);
}

// ---------------------------------------------------------------------------
// Selection model: the user's moves pass the grid's events first
// ---------------------------------------------------------------------------

void GridSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // Code-driven moves and invalid indexes go straight through without asking the grid.
    if (d->programmatic || !index.isValid()) {
        QItemSelectionModel::setCurrentIndex(index, command);
        return;
    }
    // tryUserMove receives 1-based column and row and may refuse the move, for example when the
    // grid's own handlers reject it.
    if (!d->tryUserMove(index.column() + 1, index.row() + 1)) {
        // Put the view back on the active cell.
        d->programmatic = true;
        const QModelIndex back = model()->index(d->activeRow - 1, d->activeCol - 1);
        if (back.isValid() && back != currentIndex())
            QItemSelectionModel::setCurrentIndex(back, QItemSelectionModel::NoUpdate);
        d->programmatic = false;
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

// ---------------------------------------------------------------------------
// Delegate
// ---------------------------------------------------------------------------

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int r = index.row() + 1, c = index.column() + 1;
    // The cell type picks the editor: a combo box for combo cells, otherwise a frameless line edit
    // with a validator or length limit that suits the type.
    const int type = d->sheet.cellType(c, r);
    QWidget* editor = nullptr;
    if (type == CellTypeComboBox) {
        auto* cb = new QComboBox(parent);
        const QString list = d->sheet.lookup(&Style::comboList, c, r).value_or(QString());
        // The style's list holds the items separated by tabs; an empty list gives an empty combo.
        if (!list.isEmpty())
            cb->addItems(list.split(QLatin1Char('\t')));
        cb->setEditable(d->sheet.lookup(&Style::comboEditable, c, r).value_or(false));
        editor = cb;
    } else {
        auto* le = new QLineEdit(parent);
        le->setFrame(false);
        switch (type) {
        case CellTypeDate:
            le->setMaxLength(10);
            // Allows only digits and the separators / . - while typing, at most 10 characters;
            // whether the date is valid is checked later by acceptTyped.
            le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\-]*")), le));
            le->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
            break;
        case CellTypeInteger:
            // An optional sign followed by digits; a lone "-" passes here and is judged by
            // editorAcceptable.
            le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*")), le));
            break;
        case CellTypeFloat:
        case CellTypeNumber:
            le->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[-+]?[0-9 \\x{00A0}]*([,.][0-9]*)?([eE][-+]?[0-9]*)?")), le));
            break;
        default:
            // Plain text cells take the style's maximum length, or 255 when none is set.
            le->setMaxLength(d->sheet.lookup(&Style::maxLen, c, r).value_or(255));
            break;
        }
        le->setAlignment(cells::isNumeric(type) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        editor = le;
    }
    editor->setFont(d->cellFont(c, r));
    // The text at opening time is kept on the editor so that destroyEditor can tell whether the
    // edit changed anything.
    editor->setProperty("gridOriginal", d->cellText(c, r));
    d->view->setEditorIndex(index);
    d->view->setEditor(editor);
    // Registers the editor with the view before raising EditMode with 1, so a handler already sees
    // an open editor.
    d->fire(d->q->EditMode, "EditMode", c, r, 1, false);
    return editor;
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    const int r = index.row() + 1, c = index.column() + 1;
    // Compared before the editor is destroyed, since afterwards its text can no longer be read.
    const bool changed = editor->property("gridOriginal").toString() != editorText(editor);
    // The view may have opened the next editor already (the permanent edit
    // mode reopens one when the closing editor gives the focus back): that
    // one stays the open editor.
    if (!d->view->openEditor() || d->view->openEditor() == editor) {
        d->view->setEditorIndex(QModelIndex());
        d->view->setEditor(nullptr);
    }
    QStyledItemDelegate::destroyEditor(editor, index);
    // EditMode with 0 and the change flag fires after destruction, and not once the grid is
    // detached.
    if (index.isValid() && !d->detached)
        d->fire(d->q->EditMode, "EditMode", c, r, 0, changed);
}

QString GridDelegate::editorText(QWidget* editor)
{
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        return le->text();
    if (auto* cb = qobject_cast<QComboBox*>(editor))
        return cb->currentText();
    return QString();
}

bool GridDelegate::editorAcceptable(QWidget* editor, const QModelIndex& index) const
{
    const int r = index.row() + 1, c = index.column() + 1;
    // The editor's text must convert under the cell's format; anything that does not convert
    // counts as unacceptable.
    return cells::acceptTyped(d->sheet.format(c, r), editorText(editor)).has_value();
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString t = d->cellText(index.column() + 1, index.row() + 1);
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        // When gridTyped is set the editor already holds what the user typed, so it is not
        // overwritten with the cell's text.
        if (!le->property("gridTyped").toBool()) {
            le->setText(t);
            le->selectAll();
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        // Text that matches no item is shown only in an editable combo; a fixed combo keeps its
        // current item.
        const int i = cb->findText(t);
        if (i >= 0)
            cb->setCurrentIndex(i);
        else if (cb->isEditable())
            cb->setEditText(t);
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // commitTyped writes through the grid, and a value it refuses only beeps, leaving the cell as
    // it was.
    if (!d->commitTyped(index.column() + 1, index.row() + 1, editorText(editor)))
        forms::Beep();
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // The style's focus rectangle is dropped because the active cell gets its own frame below.
    opt.state &= ~QStyle::State_HasFocus;
    const int r = index.row() + 1, c = index.column() + 1;
    const bool active = r == d->activeRow && c == d->activeCol;
    const bool activeRow = r == d->activeRow;
    if (d->sheet.cellType(c, r) == CellTypeCheckBox) {
        // Check-box cells skip the base painting (which would draw the check state at the left)
        // and draw a centred indicator over the cell background.
        initStyleOption(&opt, index);
        if (opt.backgroundBrush.style() != Qt::NoBrush)
            p->fillRect(opt.rect, opt.backgroundBrush);
        QStyleOptionButton box;
        const QWidget* w = opt.widget;
        QStyle* st = w ? w->style() : QApplication::style();
        // The indicator's size comes from the style for a default check-box option; the box is
        // then centred on the cell.
        const QRect ind = st->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
        box.rect = QRect(opt.rect.center().x() - ind.width() / 2, opt.rect.center().y() - ind.height() / 2, ind.width(), ind.height());
        box.state = QStyle::State_Enabled | (cells::isTicked(d->viewText(c, r)) ? QStyle::State_On : QStyle::State_Off);
        st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, w);
    } else {
        QStyledItemDelegate::paint(p, opt, index);
    }
    // When the operation mode is not normal, the whole active row gets a translucent highlight
    // (alpha 60 of 255) over the painted cell.
    if (activeRow && d->operationMode != OperationModeNormal) {
        QColor tint = opt.palette.highlight().color();
        tint.setAlpha(60);
        p->fillRect(opt.rect, tint);
    }
    if (active) {
        p->save();
        QPen pen(opt.palette.highlight().color().darker(120));
        pen.setWidth(2);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // Inset by one pixel so the 2-pixel pen stays inside the cell and the neighbours do not
        // paint over it.
        p->drawRect(opt.rect.adjusted(1, 1, -1, -1));
        p->restore();
    }
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    // The index comes from the view, since the filter only receives the editor widget.
    const QModelIndex index = d->view->editorIndex();
    // Everything the editor's keys and focus trigger counts as a user action for the grid.
    UserScope user(d);
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int code = vbKeyCode(ke->key());
        // Enter, Tab and the Up/Down arrows end the edit; in a combo box the arrows stay with the
        // combo to change its item.
        const bool leaves = code == 13 || code == 9 || ((code == 38 || code == 40) && !qobject_cast<QComboBox*>(editor));
        if (leaves) {
            // A value that would not convert beeps and the key is swallowed, so the editor stays
            // open on the same cell.
            if (!editorAcceptable(editor, index)) {
                forms::Beep();
                return true;
            }
            const int shift = vbShiftState(ke->modifiers());
            const bool back = ke->key() == Qt::Key_Backtab;
            // The editor is committed and closed before the key is replayed, so the key's handlers
            // and the following move see the new value.
            d->view->closeOpenEditor(true);
            // The key is packed as code | shift << 16 (Ctrl+Enter gives 13 | 2 << 16), and Backtab
            // gets -9 because Shift+Tab arrives as a separate Qt key.
            d->view->editorKeyAfterCommit(back ? -9 : code | (shift << 16));
            return true;
        }
        if (code == 27) {
            // Escape closes without committing, then still goes through the grid's key events.
            d->view->closeOpenEditor(false);
            d->view->editorKeyAfterCommit(27);
            return true;
        }
        // Any other key, typed into the open editor, is the grid's (F4 in a
        // cell being typed): the form's and the grid's KeyDown and KeyPress
        // run here, and a key their handlers discard goes no further.
        return d->keyEvent(ke);
    }
    if (event->type() == QEvent::FocusOut) {
        QWidget* now = QApplication::focusWidget();
        // Tells whether the focus moved to a widget inside the grid's container, such as another
        // cell, or somewhere outside it.
        const bool inside = now && d->container && (now == d->container || d->container->isAncestorOf(now));
        if (!editorAcceptable(editor, index)) {
            if (inside)
                return true; // the move that follows refuses and keeps the editor
            // Leaving the grid with a value that will not convert discards the edit instead of
            // keeping the editor open.
            forms::Beep();
            d->view->closeOpenEditor(false);
            return true;
        }
    }
    // Other events, including a focus loss with an acceptable value, get the base delegate's
    // handling.
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------

GridView::GridView(GridPrivate* owner, QWidget* parent)
    : QTableView(parent)
    , d(owner)
{
    // The grid tracks only a current cell; there is no multi-cell selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab is left to the form for moving the focus to the next control; GridView::keyPressEvent
    // ignores it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionsClickable(true);
    // Header clicks move the active cell through the grid's events, not the
    // view's own column or row selection.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, nullptr);
    // Passing nullptr removes every connection from that header signal to the view, including the
    // slots that select a whole row or column.
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, nullptr);
    disconnect(verticalHeader(), SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(verticalHeader(), SIGNAL(sectionEntered(int)), this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        UserScope user(this->d);
        const int c = section + 1;
        // A column-header press moves to that column in the active row, through the selection
        // model, so the grid may still refuse it; with no rows only Click fires.
        if (this->d->sheet.maxRows() >= 1)
            selectionModel()->setCurrentIndex(model()->index(this->d->activeRow - 1, section), QItemSelectionModel::NoUpdate);
        // Click is raised whether or not the move happened, with 0 as the row for a header.
        this->d->fire(this->d->q->Click, "Click", c, 0);
    });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        UserScope user(this->d);
        this->d->fire(this->d->q->DblClick, "DblClick", section + 1, 0);
    });
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        UserScope user(this->d);
        // A row-header press moves to that row in the active column; Click gets 0 as the column.
        selectionModel()->setCurrentIndex(model()->index(section, this->d->activeCol - 1), QItemSelectionModel::NoUpdate);
        this->d->fire(this->d->q->Click, "Click", 0, section + 1);
    });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        UserScope user(this->d);
        this->d->fire(this->d->q->DblClick, "DblClick", 0, section + 1);
    });
    auto rightClick = [this](QWidget* from, const QPoint& pos) {
        // Without a RightClick handler the position is not even computed.
        if (!this->d->q->RightClick)
            return;
        UserScope user(this->d);
        int col = 0, row = 0;
        // A right click outside any cell or header section raises nothing.
        if (from == viewport()) {
            const QModelIndex i = indexAt(pos);
            if (!i.isValid())
                return;
            col = i.column() + 1;
            row = i.row() + 1;
        } else if (from == horizontalHeader()) {
            col = horizontalHeader()->logicalIndexAt(pos) + 1;
            row = 0;
            if (col < 1)
                return;
        } else {
            row = verticalHeader()->logicalIndexAt(pos) + 1;
            col = 0;
            if (row < 1)
                return;
        }
        // The position passed on is relative to the grid's container when there is one, else
        // relative to the clicked widget.
        const QPoint g = this->d->container ? from->mapTo(this->d->container.data(), pos) : pos;
        this->d->fire(this->d->q->RightClick, "RightClick", 1, col, row, g.x() * 15, g.y() * 15);
    };
    // The headers are widgets of their own. The viewport's context-menu
    // event goes to the view (a scroll area), which gives its position in
    // the viewport.
    for (QWidget* w : {static_cast<QWidget*>(horizontalHeader()), static_cast<QWidget*>(verticalHeader())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [rightClick, w](const QPoint& pos) { rightClick(w, pos); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, rightClick](const QPoint& pos) { rightClick(viewport(), pos); });
}

QWidget* GridView::openEditor() const
{
    // An editor only counts as open while its index is set; destroyEditor clears both together.
    return editorIndex_.isValid() ? editor_.data() : nullptr;
}

bool GridView::commitOpenEditor()
{
    QWidget* editor = openEditor();
    // With no open editor there is nothing to commit, which counts as success.
    if (!editor)
        return true;
    if (!d->delegate->editorAcceptable(editor, editorIndex_)) {
        forms::Beep();
        // A refused value keeps the editor open and gives it the focus back, so the user can
        // correct it.
        editor->setFocus();
        return false;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void GridView::closeOpenEditor(bool commit)
{
    QWidget* editor = openEditor();
    if (!editor)
        return;
    // Read before closing, since the editor is gone afterwards; only then does the view take the
    // focus back, so keys keep reaching the grid.
    const bool hadFocus = editor->hasFocus();
    if (commit && d->delegate->editorAcceptable(editor, editorIndex_))
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        setFocus();
}

void GridView::startEdit(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The move is marked programmatic: the grid is not asked and currentChanged leaves the active
    // cell alone, so callers pass the active cell or one already reached.
    if (currentIndex() != index) {
        d->programmatic = true;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        d->programmatic = false;
    }
    // AllEditTriggers opens the editor whatever triggers the view has set.
    QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return QTableView::edit(index, trigger, event);
}

void GridView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(e);
        return;
    }
    // The sheet's rows are synced first so that indexAt maps the click against the current row
    // count.
    d->syncRows();
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) {
        QTableView::mousePressEvent(e);
        return;
    }
    UserScope user(d);
    const int r = idx.row() + 1, c = idx.column() + 1;
    // The base handler moves the current index through GridSelectionModel, which may refuse the
    // move.
    QTableView::mousePressEvent(e);
    if (d->activeRow != r || d->activeCol != c)
        return; // the move was refused
    if (d->sheet.cellType(c, r) == CellTypeCheckBox)
        d->toggleCheck(c, r);
    d->fire(d->q->Click, "Click", c, r);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The index is taken before the base handler, which may open an editor through the
    // DoubleClicked trigger.
    UserScope user(d);
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
    if (idx.isValid())
        d->fire(d->q->DblClick, "DblClick", idx.column() + 1, idx.row() + 1);
}

void GridView::enterMove()
{
    int r = d->activeRow, c = d->activeCol;
    // Hidden columns come from the view and hidden rows from the sheet; both count as unreachable.
    auto visibleCol = [&](int col) { return col >= 1 && col <= d->sheet.maxCols() && !isColumnHidden(col - 1); };
    auto visibleRow = [&](int row) { return row >= 1 && row <= d->sheet.maxRows() && !d->sheet.rowHidden(row); };
    auto nextRow = [&](int row, int step) {
        // Steps from the row given (excluded) to the next visible row in that direction, giving -1
        // at the sheet's edge.
        for (row += step; row >= 1 && row <= d->sheet.maxRows(); row += step)
            if (visibleRow(row))
                return row;
        return -1;
    };
    auto nextCol = [&](int col, int step) {
        for (col += step; col >= 1 && col <= d->sheet.maxCols(); col += step)
            if (visibleCol(col))
                return col;
        return -1;
    };
    switch (d->editEnterAction) {
    case EditEnterActionUp:
        r = nextRow(r, -1);
        break;
    case EditEnterActionDown:
        r = nextRow(r, 1);
        break;
    case EditEnterActionLeft:
        c = nextCol(c, -1);
        break;
    case EditEnterActionRight:
        c = nextCol(c, 1);
        break;
    case EditEnterActionNext: {
        // Next wraps: with 3 visible columns, active cell (3, 2) finds no further column, so it
        // goes to row 3 and the first visible column.
        const int nc = nextCol(c, 1);
        if (nc > 0) {
            c = nc;
        } else {
            r = nextRow(r, 1);
            c = nextCol(0, 1);
        }
        break;
    }
    case EditEnterActionPrevious: {
        const int pc = nextCol(c, -1);
        if (pc > 0) {
            c = pc;
        } else {
            r = nextRow(r, -1);
            // Starting at maxCols() + 1 makes the search begin at the last column, so Previous
            // wraps to the last visible column of the row above.
            c = nextCol(d->sheet.maxCols() + 1, -1);
        }
        break;
    }
    case EditEnterActionNextRow:
        r = nextRow(r, 1);
        c = nextCol(0, 1);
        break;
    // EditEnterActionNone and any unknown value leave the active cell where it is.
    default:
        return;
    }
    // Reaching past the first or last row gives -1, and then no move is made.
    if (r < 1 || c < 1)
        return;
    // The move goes through the selection model as a user move, so the grid can still refuse it.
    selectionModel()->setCurrentIndex(model()->index(r - 1, c - 1), QItemSelectionModel::NoUpdate);
}

void GridView::editorKeyAfterCommit(int key)
{
    // A key that ended an edit: the form's and the grid's KeyDown, then
    // the grid's own move.
    UserScope user(d);
    d->syncRows();
    const bool backtab = key == -9;
    // Unpacks what the delegate's eventFilter packed: -9 becomes Tab with Shift, otherwise the low
    // 16 bits hold the code and the rest the shift mask.
    int code = backtab ? 9 : (key & 0xffff);
    const int shift = backtab ? 1 : (key >> 16);
    {
        // Rebuilds a Qt key from the code; any code that is not 13, 9, 27 or 38 becomes Down,
        // which is the only other code packed.
        const int qtKey = code == 13 ? Qt::Key_Return : code == 9 ? (backtab ? Qt::Key_Backtab : Qt::Key_Tab)
            : code == 27 ? Qt::Key_Escape : code == 38 ? Qt::Key_Up : Qt::Key_Down;
        Qt::KeyboardModifiers mods;
        if (shift & 1)
            mods |= Qt::ShiftModifier;
        if (shift & 2)
            mods |= Qt::ControlModifier;
        if (shift & 4)
            mods |= Qt::AltModifier;
        // Return and Escape carry their characters as the event's text, so the KeyPress handlers
        // receive them.
        QKeyEvent ev(QEvent::KeyPress, qtKey, mods, code == 13 ? QStringLiteral("\r") : code == 27 ? QString(QChar(27)) : QString());
        // When the form's or the grid's handlers discard the key, the move below is skipped.
        if (d->keyEvent(&ev))
            return;
    }
    switch (code) {
    case 13:
        enterMove();
        break;
    case 9: {
        // Tab and Backtab move to the next or previous cell with the view's own cursor logic,
        // through the selection model.
        QModelIndex next = moveCursor(backtab ? MovePrevious : MoveNext, Qt::NoModifier);
        if (next.isValid())
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        break;
    }
    case 38:
    case 40: {
        QModelIndex next = moveCursor(code == 38 ? MoveUp : MoveDown, Qt::NoModifier);
        if (next.isValid())
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        break;
    }
    default:
        break;
    }
    // In permanent edit mode an editor opens at once on the cell reached, unless it is read-only
    // or a check box.
    if (d->editModePermanent && state() != EditingState && d->isEditable(d->activeCol, d->activeRow)
        && d->sheet.cellType(d->activeCol, d->activeRow) != CellTypeCheckBox)
        startEdit(model()->index(d->activeRow - 1, d->activeCol - 1));
}

void GridView::keyPressEvent(QKeyEvent* e)
{
    // KeyDown and KeyPress were raised by the control's filter on the view.
    UserScope user(d);
    d->syncRows();
    const int r = d->activeRow, c = d->activeCol;
    // Space on a check-box cell toggles it instead of starting an edit.
    if (e->key() == Qt::Key_Space && d->sheet.cellType(c, r) == CellTypeCheckBox) {
        d->toggleCheck(c, r);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter never opens an editor here; it only moves, and only when an Enter action is set.
        if (d->editEnterAction != EditEnterActionNone)
            enterMove();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        e->ignore(); // the focus goes to the next control
        return;
    }
    // Arrows and typed keys go to the view, where any key can open an editor through
    // AnyKeyPressed.
    QTableView::keyPressEvent(e);
}

void GridView::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // Repaints the viewport as the view gains the focus.
    viewport()->update();
    if (d->editModePermanent && state() != EditingState && d->isEditable(d->activeCol, d->activeRow)
        && d->sheet.cellType(d->activeCol, d->activeRow) != CellTypeCheckBox)
        startEdit(model()->index(d->activeRow - 1, d->activeCol - 1));
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only user moves change the active cell; code-driven ones set the view's index without it.
    if (current.isValid() && !d->programmatic) {
        d->activeRow = current.row() + 1;
        d->activeCol = current.column() + 1;
    }
    // The active row is painted apart: repaint the rows left and reached.
    if (previous.isValid())
        viewport()->update(QRect(0, rowViewportPosition(previous.row()), viewport()->width(), rowHeight(previous.row())));
    if (current.isValid())
        viewport()->update(QRect(0, rowViewportPosition(current.row()), viewport()->width(), rowHeight(current.row())));
    if (current.isValid() && !d->programmatic && d->editModePermanent && state() != EditingState
        && d->isEditable(current.column() + 1, current.row() + 1)
        && d->sheet.cellType(current.column() + 1, current.row() + 1) != CellTypeCheckBox)
        QMetaObject::invokeMethod(this, [this, i = QPersistentModelIndex(current)] {
            if (i.isValid() && currentIndex() == i && state() != EditingState)
                startEdit(i);
        }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// User actions for tests and tools
// ---------------------------------------------------------------------------

namespace {

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button)
{
    // A release reports no buttons held; a press or double click reports the button as held.
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// A press (or a double click) of the left button at the centre of a cell,
// then its release.
void pressCell(QTableView* view, const QModelIndex& idx, QEvent::Type press)
{
    const QPoint p = view->visualRect(idx).center();
    // Press and release go to the viewport, where the view's mouse handling receives them.
    sendMouse(view->viewport(), press, p, Qt::LeftButton);
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::LeftButton);
}

} // namespace

int Grid::cachedRowCount() const
{
    int n = 0;
    // Counts sheet rows from 1 up that are loaded or not bound, so the header row never counts.
    for (auto& [r, rd] : d->sheet.rows())
        if (r >= 1 && (rd.loaded || !d->bound.isBound(r)))
            ++n;
    return n;
}

bool Grid::moveActiveCell(int col, int row)
{
    d->syncRows();
    // Coordinates are 1-based; anything outside the sheet, header row or column included, fails
    // without an attempt.
    if (row < 1 || col < 1 || row > d->sheet.maxRows() || col > d->sheet.maxCols())
        return false;
    const QModelIndex idx = d->model->index(row - 1, col - 1);
    // The programmatic flag is not set, so this counts as a user move and the grid may refuse it.
    d->selection->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    // True only when the active cell really ended up on the target.
    return d->activeRow == row && d->activeCol == col;
}

void Grid::clickCell(int col, int row)
{
    d->syncRows();
    // Row 0 stands for a column header and column 0 for a row header; emitting sectionPressed runs
    // the same handlers as a real header press.
    if (row == 0 && col >= 1) {
        QHeaderView* h = d->view->horizontalHeader();
        emit h->sectionPressed(col - 1);
        return;
    }
    if (col == 0 && row >= 1) {
        emit d->view->verticalHeader()->sectionPressed(row - 1);
        return;
    }
    const QModelIndex idx = d->model->index(row - 1, col - 1);
    if (!idx.isValid())
        return;
    // Scrolled into view first so that the centre of the cell's visual rectangle lies inside the
    // viewport.
    d->view->scrollTo(idx);
    pressCell(d->view, idx, QEvent::MouseButtonPress);
}

void Grid::doubleClickCell(int col, int row)
{
    if (row == 0 && col >= 1) {
        emit d->view->horizontalHeader()->sectionDoubleClicked(col - 1);
        return;
    }
    const QModelIndex idx = d->model->index(row - 1, col - 1);
    if (!idx.isValid())
        return;
    // A real double click arrives after a first press and release, so the click runs first, then
    // the double-click press and its release.
    clickCell(col, row);
    pressCell(d->view, idx, QEvent::MouseButtonDblClick);
}

void Grid::rightClickCell(int col, int row)
{
    d->syncRows();
    QWidget* w = nullptr;
    QPoint p;
    if (row == 0 && col >= 1) {
        w = d->view->horizontalHeader()->viewport();
        // The point lies 2 pixels inside the section's top-left corner so that logicalIndexAt
        // finds that section.
        p = QPoint(d->view->horizontalHeader()->sectionViewportPosition(col - 1) + 2, 2);
    } else if (col == 0 && row >= 1) {
        w = d->view->verticalHeader()->viewport();
        p = QPoint(2, d->view->verticalHeader()->sectionViewportPosition(row - 1) + 2);
    } else {
        const QModelIndex idx = d->model->index(row - 1, col - 1);
        if (!idx.isValid())
            return;
        d->view->scrollTo(idx);
        w = d->view->viewport();
        p = d->view->visualRect(idx).center();
    }
    // The event the platform gives for a right click, where it gives it.
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

bool Grid::typeInCell(int col, int row, const QString& text)
{
    // The move can be refused, and then nothing is typed.
    if (!moveActiveCell(col, row))
        return false;
    if (!d->isEditable(col, row) || d->sheet.cellType(col, row) == CellTypeCheckBox)
        return false;
    const QModelIndex idx = d->model->index(row - 1, col - 1);
    d->view->startEdit(idx);
    // Opening an editor can fail, for example when the view refuses to edit, and then nothing is
    // typed.
    QWidget* editor = d->view->openEditor();
    if (!editor)
        return false;
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        // Text set directly skips the line edit's validator and length limit; only the conversion
        // check in commitOpenEditor judges it.
        le->setText(text);
    } else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        const int i = cb->findText(text);
        if (i >= 0)
            cb->setCurrentIndex(i);
        else if (cb->isEditable())
            cb->setEditText(text);
    }
    // A value that will not convert beeps in commitOpenEditor, and the editor is then closed
    // without writing, so no editor stays open.
    if (!d->view->commitOpenEditor()) {
        d->view->closeOpenEditor(false);
        return false;
    }
    return true;
}

} // namespace grid
