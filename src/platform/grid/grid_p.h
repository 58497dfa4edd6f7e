#pragma once
// Inside of the list grid: the cell store with its formats, the Qt model and
// view over it, and the link to a data control.
#include "platform/bound/data.h"
#include "platform/grid/grid.h"

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace grid {

// Format attributes that can be set on a cell, a row, a column or the sheet;
// unset ones come from the wider level.
struct Style {
    std::optional<int> cellType;
    std::optional<bool> lock;
    std::optional<long> back;
    std::optional<long> fore;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<double> size;
    std::optional<QString> fontName;
    std::optional<int> hAlign;
    std::optional<int> maxLen;
    std::optional<int> decimals;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<QDate> dateMin;
    std::optional<QDate> dateMax;
    std::optional<QString> comboList;
    std::optional<bool> comboEditable;

    bool empty() const;
};

// Where a cell's text comes from when it is written.
enum class Origin { Load, Program, User };

struct RowData {
    std::vector<QString> cells;  // by column, from 0 (the row header)
    std::vector<char> changed;   // by column: marked as changed
    bool loaded = false;         // a bound row read from the recordset
    bool pinned = false;         // holds what a new read would not give back

    const QString& text(int col) const;
    void setText(int col, const QString& t);
    bool isChanged(int col) const { return col < int(changed.size()) && changed[col]; }
    void setChanged(int col, bool on);
    bool anyChanged() const;
    bool hasData(int maxCols) const;
};

class GridModel;
class GridDelegate;
class GridSelectionModel;

struct GridPrivate {
    explicit GridPrivate(Grid* q);

    Grid* q;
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

    // Size and addressing.
    int maxRows = 500;
    int maxCols = 500;
    int row = 1, col = 1, row2 = 1, col2 = 1;
    int activeRow = 1, activeCol = 1;
    int lastAction = 0;

    // Contents.
    std::unordered_map<int, RowData> rows;
    std::deque<int> lru;          // bound rows in the order they were read
    int cacheLimit = 3000;

    // Formats.
    Style sheetStyle;
    std::unordered_map<int, Style> colStyles;
    std::unordered_map<int, Style> rowStyles;
    std::unordered_map<qint64, Style> cellStyles;
    std::unordered_map<int, double> colWidths;   // grid units
    std::unordered_set<int> hiddenCols;
    std::unordered_set<int> hiddenRows;
    std::unordered_map<int, double> rowHeights;  // points
    bool fontStyled = false;                     // some cell has a font of its own
    std::unordered_map<int, QString> dataFields; // by column
    std::unordered_set<int> headerSet;           // columns whose header text was given

    // Sheet settings.
    bool protect = true;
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

    // Printing.
    bool printBorder = true;
    bool printColHeaders = true;
    bool printRowHeaders = true;
    int printOrientation = PrintOrientationDefault;
    bool printGrid = true;
    bool printColor = false;
    bool printShadows = true;
    int printType = 0;
    QString printHeader;
    QString printFooter;
    QString printJobName;
    QString printFileName;
    QString printDestination;
    int printPages = 0;

    // Bound mode.
    QPointer<bound::Data> data;
    int boundRows = 0;            // rows 1..boundRows show records 0..boundRows-1
    std::vector<long> rowMap;     // when not empty: record position of each row (-1 none)
    std::vector<int> fieldIndex;  // by column: field of the recordset, -1 none
    std::vector<int> fieldType;   // by column: its type
    bool loading = false;
    int loadingRow = -1;          // the row whose DataFill events are firing
    bool programmatic = false;    // the program moves the active cell
    int inEvent = 0;

    // --- cells ---
    static qint64 key(int col, int row) { return (qint64(row) << 32) | quint32(col); }
    bool isBoundRow(int row) const { return recordOf(row) >= 0; }
    long recordOf(int row) const;
    int rowOfRecord(long pos) const;
    void ensureLoaded(int row);
    void loadBlock(int row);
    void evict();
    const QString& cellText(int col, int row);
    // The text the view shows: a bound row not read yet is read once the
    // paint is over (no handler runs while the view paints) and shows
    // empty until then.
    const QString& viewText(int col, int row);
    void queueLoad(int row);
    void runQueuedLoads();
    std::set<int> pendingLoads;
    bool loadQueued = false;
    void setCellText(int col, int row, const QString& text, Origin origin);
    RowData& rowData(int row);

    // --- formats ---
    template <class T>
    std::optional<T> lookup(std::optional<T> Style::*m, int col, int row) const;
    template <class T>
    void assign(std::optional<T> Style::*m, const T& v);
    CellFormat format(int col, int row) const;
    int cellType(int col, int row) const;
    bool isEditable(int col, int row) const;
    QFont cellFont(int col, int row) const;

    // --- structure ---
    void resizeRows(int newMax);
    void shiftRows(int from, int delta); // delta +1 insert before `from`, -1 delete `from`
    void clearRowsContents();
    void materializeRowMap();
    void applyViewLayout();          // widths, hidden rows and columns
    void refreshView();

    // --- events ---
    bool tryUserMove(int newCol, int newRow); // LeaveCell, LeaveRow, record move
    void activate(int col, int row);          // the program makes a cell active
    // The view's current cell moves to the active cell and into sight,
    // without the events of a user's move.
    void showActiveCell(int col, int row);
    void toggleCheck(int col, int row);
    bool commitTyped(int col, int row, const QString& text);
    void fireDataFill(int col, int row, int fGetData, bool& cancel);

    // --- bound ---
    bound::Data* dataSource();
    void reloadBound();
    void followRecord();
    void saveBound(int onlyRow = -1);
    void afterRecordWritten(bool added);
    // Lets go of a bound row read before, so that its record is read again
    // when the row is shown or read.
    void forgetRow(std::unordered_map<int, RowData>::iterator it);
    // Row `r` (a new last row) shows the record at position `pos`.
    void showNewRecord(int r, long pos);
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(GridPrivate* d)
        : d(d)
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
    GridSelectionModel(QAbstractItemModel* m, GridPrivate* d)
        : QItemSelectionModel(m)
        , d(d)
    {
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    GridPrivate* d;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridPrivate* d, QObject* parent)
        : QStyledItemDelegate(parent)
        , d(d)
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

// Key codes and shift state as the program's handlers expect them.
int vbKeyCode(int qtKey);
int vbShiftState(Qt::KeyboardModifiers m);

// Marks a user's action for the events it raises.
struct UserScope {
    explicit UserScope(GridPrivate* d)
        : d(d)
    {
        ++d->userDepth;
    }
    ~UserScope() { --d->userDepth; }
    GridPrivate* d;
};

// Keeps the current cell address across a handler that the grid raises on
// its own (DataFill while rows are read as needed).
struct KeepAddress {
    explicit KeepAddress(GridPrivate* d)
        : d(d)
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

} // namespace grid
