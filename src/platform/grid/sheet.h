#pragma once
// The sheet of the list grid: its size, the texts of its cells, their
// formats, the widths of its columns, the heights of its rows and which rows
// and columns are hidden. It knows nothing of the view nor of the data
// control; the grid shows it and the bound rows fill it.
//
// Rows and columns are 1-based; row 0 holds the column headers, column 0
// the row headers. A format is set on a cell, a row (column -1), a column
// (row -1) or the whole sheet (both -1); a cell takes each attribute from the
// narrowest level that sets it, and the last setting wins: a wider setting
// clears the narrower ones it covers.
#include "platform/grid/cells.h"

#include <QString>
#include <optional>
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
};

// The cells of one row, with the marks the grid keeps on it.
struct RowData {
    std::vector<QString> cells;  // by column, from 0 (the row header)
    std::vector<char> changed;   // by column: marked as changed
    bool loaded = false;         // a bound row read from the recordset
    bool pinned = false;         // holds what a new read would not give back
    // Columns without a field that the program wrote before the row was
    // read: the read leaves them as written.
    std::vector<char> writtenBeforeRead;

    const QString& text(int col) const;
    void setText(int col, const QString& t);
    bool isChanged(int col) const { return col < int(changed.size()) && changed[col]; }
    void setChanged(int col, bool on);
    bool anyChanged() const;
    bool hasData(int maxCols) const;
};

class Sheet {
public:
    // --- size ------------------------------------------------------------------
    int maxRows() const { return maxRows_; }
    int maxCols() const { return maxCols_; }
    // Rows or columns cut off take their contents and formats with them.
    void setMaxRows(int rows);
    void setMaxCols(int cols);
    // Inserts an empty row before `row` (delta +1) or deletes `row` (delta
    // -1): the rows after it move with their contents, formats, heights and
    // hidden marks.
    void insertRow(int row);
    void deleteRow(int row);
    // Empties every row from 1 on (contents, formats, heights, hidden
    // marks); the column headers stay.
    void clearRows();

    // --- contents ----------------------------------------------------------------
    const QString& text(int col, int row) const;
    // Writes a cell's text as it is; a text in row 0 is the column's header.
    void setText(int col, int row, const QString& text);
    // Whether the header of a column was given (else it shows its letters).
    bool headerGiven(int col) const { return headers_.count(col) > 0; }
    RowData* findRow(int row);
    const RowData* findRow(int row) const;
    RowData& rowData(int row) { return rows_[row]; }
    void eraseRow(int row) { rows_.erase(row); }
    const std::unordered_map<int, RowData>& rows() const { return rows_; }
    std::unordered_map<int, RowData>& rows() { return rows_; }
    // The last row and column that hold a non-empty cell (0 when none).
    int lastDataRow() const;
    int lastDataCol() const;
    // No cell is marked as changed any more.
    void clearChanges();

    // --- formats -------------------------------------------------------------------
    template <class T>
    std::optional<T> lookup(std::optional<T> Style::*m, int col, int row) const;
    template <class T>
    void assign(std::optional<T> Style::*m, int col, int row, const T& v);
    void clearCellFormat(int col, int row) { cellStyles_.erase(key(col, row)); }
    int cellType(int col, int row) const { return lookup(&Style::cellType, col, row).value_or(CellTypeEdit); }
    CellFormat format(int col, int row) const;
    // Left, right (numbers) or centre.
    int hAlign(int col, int row) const;
    // Locked cells refuse the user's typing while the sheet is protected.
    bool protect = true;
    bool editable(int col, int row) const;
    // Some cell, row or column was given a font of its own.
    bool fontStyled() const { return fontStyled_; }

    // --- columns and rows ------------------------------------------------------------
    // Widths in the grid's unit (about one character; 121.75 twips); column
    // -1 sets every column.
    double colWidth(int col) const;
    void setColWidth(int col, double width);
    double colWidthTwips(int col) const { return colWidth(col) * kTwipsPerUnit; }
    bool colHidden(int col) const { return hiddenCols_.count(col) > 0; }
    void setColHidden(int col, bool hidden);
    // Shown: not hidden and at least a pixel wide.
    bool colShown(int col) const { return !colHidden(col) && colWidthTwips(col) >= 15; }
    bool rowHidden(int row) const { return hiddenRows_.count(row) > 0; }
    // False when the row already was so (or is not on the sheet).
    bool setRowHidden(int row, bool hidden);
    const std::unordered_set<int>& hiddenRows() const { return hiddenRows_; }
    // Heights in points, of the rows given one.
    std::optional<double> rowHeight(int row) const;
    void setRowHeight(int row, double points) { rowHeights_[row] = points; }
    void clearRowHeights() { rowHeights_.clear(); }
    const std::unordered_map<int, double>& rowHeights() const { return rowHeights_; }

    static constexpr double kDefaultColWidth = 9.0;  // about nine characters
    static constexpr double kTwipsPerUnit = 121.75;

private:
    static qint64 key(int col, int row) { return (qint64(row) << 32) | quint32(col); }
    static int rowOf(qint64 k) { return int(k >> 32); }
    static int colOf(qint64 k) { return int(k & 0xffffffff); }
    void shiftRows(int from, int delta);

    int maxRows_ = 500;
    int maxCols_ = 500;
    std::unordered_map<int, RowData> rows_;
    std::unordered_set<int> headers_;  // columns whose header text was given
    Style sheetStyle_;
    std::unordered_map<int, Style> colStyles_;
    std::unordered_map<int, Style> rowStyles_;
    std::unordered_map<qint64, Style> cellStyles_;
    bool fontStyled_ = false;
    std::unordered_map<int, double> colWidths_;
    std::unordered_set<int> hiddenCols_;
    std::unordered_set<int> hiddenRows_;
    std::unordered_map<int, double> rowHeights_;
};

template <class T>
std::optional<T> Sheet::lookup(std::optional<T> Style::*m, int col, int row) const
{
    if (row >= 0 && col >= 0) {
        auto it = cellStyles_.find(key(col, row));
        if (it != cellStyles_.end() && (it->second.*m))
            return it->second.*m;
    }
    if (row == 0 || col == 0)
        return std::nullopt; // headers keep their own look
    if (row > 0) {
        auto it = rowStyles_.find(row);
        if (it != rowStyles_.end() && (it->second.*m))
            return it->second.*m;
    }
    if (col > 0) {
        auto it = colStyles_.find(col);
        if (it != colStyles_.end() && (it->second.*m))
            return it->second.*m;
    }
    return sheetStyle_.*m;
}

template <class T>
void Sheet::assign(std::optional<T> Style::*m, int col, int row, const T& v)
{
    if constexpr (std::is_same_v<T, bool>)
        fontStyled_ = fontStyled_ || m == &Style::bold || m == &Style::italic;
    else if constexpr (std::is_same_v<T, double>)
        fontStyled_ = fontStyled_ || m == &Style::size;
    else if constexpr (std::is_same_v<T, QString>)
        fontStyled_ = fontStyled_ || m == &Style::fontName;
    if (row == -1 && col == -1) {
        sheetStyle_.*m = v;
        for (auto& [k, s] : colStyles_)
            s.*m = std::nullopt;
        for (auto& [k, s] : rowStyles_)
            s.*m = std::nullopt;
        for (auto& [k, s] : cellStyles_)
            if (rowOf(k) > 0 && colOf(k) > 0)
                s.*m = std::nullopt;
    } else if (row == -1) {
        colStyles_[col].*m = v;
        for (auto& [k, s] : cellStyles_)
            if (colOf(k) == col && rowOf(k) > 0)
                s.*m = std::nullopt;
    } else if (col == -1) {
        rowStyles_[row].*m = v;
        for (auto& [k, s] : cellStyles_)
            if (rowOf(k) == row && colOf(k) > 0)
                s.*m = std::nullopt;
    } else {
        cellStyles_[key(col, row)].*m = v;
    }
}

} // namespace grid
