#pragma once
// Inside of the list grid: the sheet, the bound rows and the print
// settings, with the Qt model and view over them.
#include "platform/grid/bound_rows.h"
#include "platform/grid/grid.h"
#include "platform/grid/print_settings.h"
#include "platform/grid/sheet.h"

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>
#include <optional>
#include <vector>

namespace grid {

// Where a cell's text comes from when it is written.
enum class Origin { Load, Program, User };

class GridModel;
class GridDelegate;
class GridSelectionModel;

// The grid's inside: the sheet, the bound rows and the print settings, with
// the model and the view over them, the current cell and the state of the
// events.
struct GridPrivate {
    explicit GridPrivate(Grid* q);

    Grid* q;
    Sheet sheet;
    BoundRows bound {sheet};
    PrintSettings print;

    QPointer<QWidget> container;            // the control's widget
    QPointer<GridView> view;
    std::unique_ptr<GridModel> model;
    std::unique_ptr<GridSelectionModel> selection;
    QPointer<GridDelegate> delegate;
    bool designFinished = false;            // the form's design table was applied
    // The form's design table is being applied (fonts and colours are then
    // the whole grid's).
    bool inDesign() const { return q->Parent() && !designFinished; }
    bool detached = false;
    int userDepth = 0;                      // inside a user's action (mouse, key, painting)

    // Raises an event of the grid: as the user's (errors shown and
    // swallowed) inside a user's action, else as the program's.
    template <class... A, class... B>
    void fire(std::function<void(A...)>& h, const char* name, B&&... args)
    {
        if (!h)
            return;
        if (userDepth > 0 && !forms::Control::raisingFromCode())
            q->raiseUser(h, name, std::forward<B>(args)...);
        else
            q->raiseCode(h, name, std::forward<B>(args)...);
    }
    // Passes a key to the form and the grid's KeyDown / KeyPress; true when
    // a handler discarded it.
    bool keyEvent(QKeyEvent* e);

    // Addressing.
    int row = 1, col = 1, row2 = 1, col2 = 1;
    int activeRow = 1, activeCol = 1;
    int lastAction = 0;

    // Behaviour and look of the sheet.
    bool redraw = true;
    bool virtualMode = false;
    long virtualMaxRows = -1;
    long virtualRows = 0;
    bool changeMade = false;
    bool editModePermanent = false;
    int editEnterAction = EditEnterActionNone;
    int operationMode = OperationModeNormal;
    bool displayColHeaders = true;
    bool displayRowHeaders = true;
    bool gridShowHoriz = true;
    bool gridShowVert = true;
    bool dAutoSave = false;
    bool dataAutoHeadings = true;

    bool programmatic = false;    // the program moves the active cell
    int inEvent = 0;
    bool loadQueued = false;      // a read of the queued rows is coming

    // --- cells ---
    // A bound row not read yet is read first.
    void ensureLoaded(int row);
    const QString& cellText(int col, int row);
    // The text the view shows: a bound row not read yet is read once the
    // paint is over (no handler runs while the view paints) and shows
    // empty until then.
    const QString& viewText(int col, int row);
    void queueLoad(int row);
    void runQueuedLoads();
    void setCellText(int col, int row, const QString& text, Origin origin);

    // --- formats ---
    // Sets a format attribute at the current address (Row, Col).
    template <class T>
    void assign(std::optional<T> Style::*m, const T& v);
    bool isEditable(int col, int row) const;
    QFont cellFont(int col, int row) const;

    // --- structure ---
    void resizeRows(int newMax);
    void insertRow(int row);
    void deleteRow(int row);
    // The view shown as the sheet has it: column widths and hidden columns;
    // hidden rows and row heights (of `rows` only); the headers and grid
    // lines; all of them.
    void applyColumnLayout();
    void applyRowLayout();
    void applyRowsHidden(const std::vector<int>& rows);
    // Rows hidden or shown by the program reach the view together once the
    // program's work is done (a filter sets them one by one), or before
    // anything uses the view's rows.
    void queueRowsHidden(const std::vector<int>& rows);
    void syncRows();
    std::vector<int> rowsPending;
    bool rowsQueued = false;
    void applyLook();
    void applyViewLayout();
    void refreshView();

    // --- events ---
    bool tryUserMove(int newCol, int newRow); // LeaveCell, LeaveRow, record move
    void activate(int col, int row);          // the program makes a cell active
    // The view's current cell moves to the active cell and into sight,
    // without the events of a user's move.
    void showActiveCell(int col, int row);
    void toggleCheck(int col, int row);
    bool commitTyped(int col, int row, const QString& text);
    void fireDataFill(int col, int row, int dataType, int fGetData, bool& cancel);

    // --- bound ---
    bound::Data* dataSource();
    void reloadBound();
    void followRecord();
    void saveBound(int onlyRow = -1);
    void afterRecordWritten(bool added);
    // Lets go of a bound row read before, so that its record is read again
    // when the row is shown or read.
    void forgetRow(int row);
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(GridPrivate* owner)
        : d(owner)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void resetAll()
    {
        beginResetModel();
        endResetModel();
    }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void cellChanged(int col, int row);
    void rowChanged(int row);
    void headersChanged();

private:
    GridPrivate* d;
};

class GridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    GridSelectionModel(QAbstractItemModel* m, GridPrivate* owner)
        : QItemSelectionModel(m)
        , d(owner)
    {
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    GridPrivate* d;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridPrivate* owner, QObject* parent)
        : QStyledItemDelegate(parent)
        , d(owner)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // The text the editor holds and whether the cell accepts it.
    static QString editorText(QWidget* editor);
    bool editorAcceptable(QWidget* editor, const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    GridPrivate* d;
};

// The view: a table view that passes the user's clicks and keys to the
// grid's events before acting on them.
class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(GridPrivate* d, QWidget* parent);
    QWidget* openEditor() const;
    QModelIndex editorIndex() const { return editorIndex_; }
    // Commits the open editor; false (and a beep) when the cell refuses its text.
    bool commitOpenEditor();
    void closeOpenEditor(bool commit);
    void startEdit(const QModelIndex& index);
    void setEditorIndex(const QModelIndex& i) { editorIndex_ = i; }
    void setEditor(QWidget* w) { editor_ = w; }
    void editorKeyAfterCommit(int vbKey);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void enterMove();
    GridPrivate* d;
    QPersistentModelIndex editorIndex_;
    QPointer<QWidget> editor_;
};

// The horizontal alignment of a cell (TypeHAlignEnum) on the screen and on paper.
inline Qt::Alignment qtAlignment(int hAlign)
{
    return hAlign == TypeHAlignRight ? Qt::AlignRight : hAlign == TypeHAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Key codes and shift state as the program's handlers expect them.
int vbKeyCode(int qtKey);
int vbShiftState(Qt::KeyboardModifiers m);

// Marks a user's action for the events it raises.
struct UserScope {
    explicit UserScope(GridPrivate* owner)
        : d(owner)
    {
        ++d->userDepth;
    }
    ~UserScope() { --d->userDepth; }
    GridPrivate* d;
};

// Keeps the current cell address across a handler that the grid raises on
// its own (DataFill while rows are read as needed).
struct KeepAddress {
    explicit KeepAddress(GridPrivate* owner)
        : d(owner)
        , row(d->row)
        , col(d->col)
        , row2(d->row2)
        , col2(d->col2)
    {
    }
    ~KeepAddress()
    {
        d->row = row;
        d->col = col;
        d->row2 = row2;
        d->col2 = col2;
    }
    GridPrivate* d;
    int row, col, row2, col2;
};

template <class T>
void GridPrivate::assign(std::optional<T> Style::*m, const T& v)
{
    sheet.assign(m, col, row, v);
    if (!model)
        return;
    if (row == 0 || col == 0)
        model->headersChanged();
    if (view && redraw)
        view->viewport()->update();
}

} // namespace grid
