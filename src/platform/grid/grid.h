#pragma once
// The list grid: a sheet of cells with typed columns (dates, numbers, check
// boxes, texts), header cells, hidden rows and columns, events, printing and
// export to an Excel workbook; bound to a data control it shows one row per
// record of the control's recordset and fetches the rows as they are needed.
//
// Addressing. Properties of cells are read and written at the "current
// cell" given by `Row` and `Col` (1-based; row 0 holds the column headers,
// column 0 the row headers). `Row` = -1 addresses the whole column `Col`,
// `Col` = -1 the whole row `Row`, both -1 the whole sheet. The active cell
// (`ActiveRow`, `ActiveCol`) is the one the user works in; `Action` =
// ActionActiveCell makes the current cell the active one.
//
// Bound mode (`setDataSource`): the columns whose `DataField` names a field
// of the data control's recordset show that field; `MaxRows` becomes the
// number of records at each refresh of the data control; the rows are read
// from the recordset in blocks as they are shown or read, and `DataFill`
// fires for each bound cell as it is filled. The active row follows the data
// control's current record and moving the active row moves the record.
// Changes in cells are written back only by `Action` = ActionSaveBound
// (or on leaving a row when `DAutoSave` is on).
#include "platform/bound/data.h"
#include "platform/forms/control.h"
#include "platform/grid/cells.h"

#include <QString>
#include <functional>
#include <memory>

namespace grid {

enum ActionEnum : int {
    ActionActiveCell = 0,   // make the current cell the active cell
    ActionGotoCell = 1,     // scroll so that the current cell shows at the top left
    ActionClear = 3,        // clear text and formatting of the block (Col, Row)-(Col2, Row2)
    ActionDeleteRow = 5,    // delete row `Row` (rows below move up)
    ActionInsertRow = 7,    // insert an empty row before `Row`
    ActionClearText = 12,   // clear the text of the block (Col, Row)-(Col2, Row2)
    ActionSaveBound = 15,   // write the changed cells into the data control's recordset
    ActionVModeRefresh = 30,// read the bound rows again
    ActionRefreshBound = 31,// same
};

enum PrintOrientationEnum : int {
    PrintOrientationDefault = 0,
    PrintOrientationPortrait = 1,
    PrintOrientationLandscape = 2,
};

enum EditEnterActionEnum : int {
    EditEnterActionNone = 0,
    EditEnterActionUp = 1,
    EditEnterActionDown = 2,
    EditEnterActionLeft = 3,
    EditEnterActionRight = 4,
    EditEnterActionNext = 5,     // next cell to the right, then the next row
    EditEnterActionPrevious = 6,
    EditEnterActionSame = 7,
    EditEnterActionNextRow = 8,  // first column of the next row
};

enum OperationModeEnum : int {
    OperationModeNormal = 0,
    OperationModeRead = 1, // no editing, the active row is shown
    OperationModeRow = 2,  // the active row is highlighted, cells can be edited
};

class GridView;
class GridModel;
struct GridPrivate;

// The grid is a control of the form run time (kind "Grid"); it can also be
// used on its own: widget() is then a top-level widget the caller shows.
class Grid : public forms::Control, public bound::DataClient {
public:
    Grid();
    ~Grid() override;

    // --- events -------------------------------------------------------------
    // Rows and columns are 1-based; 0 is a header. Arguments passed by
    // reference may be changed by the handler (Cancel = true refuses a move
    // or a transfer). KeyDown, KeyPress, GotFocus and LostFocus are those of
    // the control base (KeyCode = 0 discards the key).
    std::function<void(int Col, int Row)> Click;
    std::function<void(int Col, int Row)> DblClick;
    // ClickType is 1; MouseX, MouseY: the click in twips from the grid's
    // top left corner.
    std::function<void(int ClickType, int Col, int Row, int MouseX, int MouseY)> RightClick;
    std::function<void(int Col, int Row, int NewCol, int NewRow, bool& Cancel)> LeaveCell;
    std::function<void(int Row, bool RowWasLast, bool RowChanged, bool AllCellsHaveData,
                       int NewRow, int NewRowIsLast, bool& Cancel)> LeaveRow;
    // A check box was clicked (or toggled with the space bar): ButtonDown 1
    // when it is now ticked, 0 when not.
    std::function<void(int Col, int Row, int ButtonDown)> ButtonClicked;
    // A bound cell moves between the recordset and the grid: fGetData 1 when
    // the grid reads it from the record (before the value is put in the
    // cell), 0 when it writes it back. DataType: the field's type (dao
    // DataTypeEnum). Cancel skips the cell.
    std::function<void(int Col, int Row, int DataType, int fGetData, bool& Cancel)> DataFill;
    // The user changed the text of a cell.
    std::function<void(int Col, int Row)> Change;
    // Mode 1: an editor opens on the cell; 0: it closes (ChangeMade: its
    // text was changed).
    std::function<void(int Col, int Row, int Mode, bool ChangeMade)> EditMode;

    // --- size -------------------------------------------------------------
    int MaxRows() const;
    void setMaxRows(int rows);
    int MaxCols() const;
    void setMaxCols(int cols);
    // Last row / column holding a non-empty cell.
    int DataRowCnt() const;
    int DataColCnt() const;

    // --- addressing -------------------------------------------------------
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int Row2() const;
    void setRow2(int row);
    int Col2() const;
    void setCol2(int col);
    int ActiveRow() const;
    int ActiveCol() const;
    void setAction(int action);
    int Action() const;

    // --- cell contents at the current cell --------------------------------
    QString Text() const;
    void setText(const QString& text);
    rt::Variant Value() const;
    void setValue(const rt::Variant& value);
    // The text of a cell by its coordinates (no current cell involved).
    QString GetText(int col, int row) const;
    bool GetText(int col, int row, rt::Variant& var) const;
    void SetText(int col, int row, const rt::Variant& value);
    // Marks (or clears) the current cell as changed, so that the bound save
    // writes it; Col = -1 marks the whole row. Marking sets ChangeMade.
    bool CellChanged() const;
    void setCellChanged(bool changed);

    // --- cell format at the current cell ----------------------------------
    // (Before the form's design is applied, the font and colour settings of
    // the design table are the whole grid's.)
    int CellType() const;
    void setCellType(int type);
    bool Lock() const;
    void setLock(bool lock);
    int32_t BackColor() const override;
    void setBackColor(int32_t oleColor) override;
    int32_t ForeColor() const override;
    void setForeColor(int32_t oleColor) override;
    bool FontBold() const;
    void setFontBold(bool on) override;
    bool FontItalic() const;
    void setFontItalic(bool on) override;
    double FontSize() const;
    void setFontSize(double points) override;
    QString FontName() const;
    void setFontName(const QString& name) override;
    int TypeHAlign() const;
    void setTypeHAlign(int align);
    int TypeMaxEditLen() const;
    void setTypeMaxEditLen(int length);
    int TypeFloatDecimalPlaces() const;
    void setTypeFloatDecimalPlaces(int places);
    double TypeFloatMin() const;
    void setTypeFloatMin(double v);
    double TypeFloatMax() const;
    void setTypeFloatMax(double v);
    long TypeIntegerMin() const;
    void setTypeIntegerMin(long v);
    long TypeIntegerMax() const;
    void setTypeIntegerMax(long v);
    // Date limits as dates or texts ("01/01/1990", "19900101").
    QString TypeDateMin() const;
    void setTypeDateMin(const QString& date);
    QString TypeDateMax() const;
    void setTypeDateMax(const QString& date);
    // Items of a combo box cell, separated by tabs.
    QString TypeComboBoxList() const;
    void setTypeComboBoxList(const QString& items);
    bool TypeComboBoxEditable() const;
    void setTypeComboBoxEditable(bool on);

    // --- columns and rows ---------------------------------------------------
    // Width of column `Col` in the grid's unit (about one character; 121.75
    // twips); 0 hides the column from the eye.
    double ColWidth() const;
    void setColWidth(double width);
    bool ColHidden() const;
    void setColHidden(bool hidden);
    bool RowHidden() const;
    void setRowHidden(bool hidden);
    double RowHeight() const; // points
    void setRowHeight(double points);
    QString DataField() const; // of column `Col`
    void setDataField(const QString& field);
    double ColWidthTwips(int col) const;

    // --- sheet -------------------------------------------------------------
    bool Protect() const;
    void setProtect(bool on);
    bool Redraw() const;
    void setRedraw(bool on);
    bool VirtualMode() const;
    void setVirtualMode(bool on);
    long VirtualMaxRows() const;
    void setVirtualMaxRows(long rows);
    long VirtualRows() const;
    void setVirtualRows(long rows);
    bool ChangeMade() const;
    void setChangeMade(bool changed);
    // The EditMode property: an editor is open on the active cell.
    bool isEditing() const;
    void setEditMode(bool on);
    bool EditModePermanent() const;
    void setEditModePermanent(bool on);
    int EditEnterAction() const;
    void setEditEnterAction(int action);
    int OperationMode() const;
    void setOperationMode(int mode);
    bool DisplayColHeaders() const;
    void setDisplayColHeaders(bool on);
    bool DisplayRowHeaders() const;
    void setDisplayRowHeaders(bool on);
    bool GridShowHoriz() const;
    void setGridShowHoriz(bool on);
    bool GridShowVert() const;
    void setGridShowVert(bool on);
    bool DAutoSave() const;
    void setDAutoSave(bool on);
    // In bound mode, columns are made from the recordset's fields when no
    // column names a DataField; their headers are the field names.
    bool DataAutoHeadings() const;
    void setDataAutoHeadings(bool on);

    // --- bound mode ----------------------------------------------------------
    bound::Data* DataSource() const;
    void setDataSource(bound::Data* data);
    // By name: the data control of the same form (found when it is needed).
    void setDataSource(const QString& dataControlName);

    // --- printing ---------------------------------------------------------------
    bool PrintBorder() const;
    void setPrintBorder(bool on);
    bool PrintColHeaders() const;
    void setPrintColHeaders(bool on);
    bool PrintRowHeaders() const;
    void setPrintRowHeaders(bool on);
    int PrintOrientation() const;
    void setPrintOrientation(int orientation);
    bool PrintGrid() const;
    void setPrintGrid(bool on);
    bool PrintColor() const;
    void setPrintColor(bool on);
    bool PrintShadows() const;
    void setPrintShadows(bool on);
    int PrintType() const;
    void setPrintType(int type);
    // Header and footer with codes: "/c" centre, "/l" left, "/r" right,
    // "/fb1" bold ("/fb0" not), "/fi1" italic, "/fz" followed by a quoted
    // size ("14"), "/n" new line, "/p" page number, "//" a slash.
    QString PrintHeader() const;
    void setPrintHeader(const QString& header);
    QString PrintFooter() const;
    void setPrintFooter(const QString& footer);
    QString PrintJobName() const;
    void setPrintJobName(const QString& name);
    // When set, PrintSheet writes this PDF file instead of printing.
    QString PrintFileName() const;
    void setPrintFileName(const QString& path);
    // Prints every row (PrintType 0) on the default printer. When no printer
    // is installed the pages go to a PDF file in the current directory, named
    // after the tooltip text ("Liste" without one), and a message tells the
    // user the file's name. Returns false when nothing could be printed.
    bool PrintSheet(int flags = 0);
    // Where the last PrintSheet went: the printer's name or the PDF file.
    QString PrintDestination() const;
    // Number of pages the last PrintSheet produced.
    int PrintPageCount() const;

    // --- export ---------------------------------------------------------------
    // Writes the sheet into a workbook file (Office Open XML, whatever the
    // extension): the column headers when PrintColHeaders is on, then every
    // row that is not hidden; hidden columns and columns of width 0 are left
    // out. Dates are written as dates, numbers as numbers, check boxes as
    // booleans. `logFile`, when not empty, receives a short report. Returns
    // false when the file could not be written.
    bool ExportToExcel(const QString& fileName, const QString& sheetName, const QString& logFile = QString());

    // --- control ------------------------------------------------------------
    bool canFocus() const override { return true; }
    QWidget* focusWidget() const override;
    const forms::PropertyLookup* kindProperties() const override;
    rt::Variant defaultValue() const override { return Text(); }
    void setDefaultValue(const rt::Variant& v) override { setText(v.text()); }
    void designDone() override;
    void detach() override;

    // --- for tests and tools ------------------------------------------------------
    GridView* view() const;
    // Rows whose contents are held in memory at present (bound rows are read
    // as needed and the oldest unchanged ones are let go).
    int cachedRowCount() const;
    // User actions on a cell, as the mouse and the keyboard do them.
    void clickCell(int col, int row);
    void doubleClickCell(int col, int row);
    void rightClickCell(int col, int row);
    // Types `text` into cell (col, row): moves there, edits, commits.
    // Returns false when the move or the text was refused.
    bool typeInCell(int col, int row, const QString& text);
    // Moves the active cell as the user would (LeaveCell, LeaveRow).
    bool moveActiveCell(int col, int row);

protected:
    bool filterEvent(QObject* watched, QEvent* e) override;

private:
    // The data control's notices.
    void dataReloaded(bound::Data&) override;
    void dataMoved(bound::Data&) override;
    void dataRecordWritten(bound::Data&, bool added) override;
    void dataRecordDeleted(bound::Data&) override;
    void dataAttach(bound::Data& d) override;

    friend class GridView;
    friend class GridModel;
    friend class GridDelegate;
    friend class GridSelectionModel;
    friend struct GridPrivate;
    friend class GridPrinter;
    std::unique_ptr<GridPrivate> d;
};

// Registers the kind "Grid" with the form run time (done once, also by the
// first Grid made).
void registerGridKind();

} // namespace grid
