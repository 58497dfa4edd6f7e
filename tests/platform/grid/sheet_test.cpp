// The sheet on its own, without a view: formats by level, rows inserted,
// deleted and cut off with what they carry, hidden rows and columns, the
// extent of the data.
#include "grid_test_util.h"

#include "platform/grid/sheet.h"

using namespace grid;

namespace {

// A sheet of rows x cols with "r,c" texts.
Sheet filled(int rows, int cols)
{
    Sheet s;
    s.setMaxRows(rows);
    s.setMaxCols(cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            s.setText(c, r, QStringLiteral("%1,%2").arg(r).arg(c));
    return s;
}

QStringList column(const Sheet& s, int col)
{
    QStringList out;
    for (int r = 1; r <= s.maxRows(); ++r)
        out << s.text(col, r);
    return out;
}

} // namespace

TEST(Sheet, FormatsComeFromTheNarrowestLevelAndTheLastSettingWins)
{
    Sheet s = filled(4, 3);
    // (col, row) of each setting, in order; -1 is the whole column, row or sheet.
    s.assign(&Style::back, -1, -1, 1L); // the sheet
    s.assign(&Style::back, 2, -1, 2L);  // column 2
    s.assign(&Style::back, -1, 3, 3L);  // row 3
    s.assign(&Style::back, 2, 3, 4L);   // one cell
    struct Case {
        int col, row;
        long back;
    };
    const Case before[] = {{1, 1, 1}, {2, 1, 2}, {1, 3, 3}, {2, 3, 4}, {3, 3, 3}, {2, 4, 2}};
    for (const Case& k : before)
        EXPECT_EQ(s.lookup(&Style::back, k.col, k.row).value_or(-1), k.back) << k.col << "," << k.row;

    // A wider setting made later covers the narrower ones made before.
    s.assign(&Style::back, 2, -1, 5L);
    EXPECT_EQ(*s.lookup(&Style::back, 2, 3), 3); // the row's, the cell's own is gone
    EXPECT_EQ(*s.lookup(&Style::back, 2, 1), 5);
    s.assign(&Style::back, -1, -1, 6L);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(*s.lookup(&Style::back, c, r), 6);

    // Headers keep their own look.
    EXPECT_FALSE(s.lookup(&Style::back, 2, 0).has_value());
    EXPECT_FALSE(s.lookup(&Style::back, 0, 2).has_value());
    s.assign(&Style::italic, 2, 0, true);
    EXPECT_TRUE(*s.lookup(&Style::italic, 2, 0));
    EXPECT_FALSE(s.lookup(&Style::italic, 2, 1).has_value());
    s.clearCellFormat(2, 0);
    EXPECT_FALSE(s.lookup(&Style::italic, 2, 0).has_value());
}

TEST(Sheet, TypesAlignmentAndEditing)
{
    Sheet s = filled(2, 4);
    s.assign(&Style::cellType, 2, -1, int(CellTypeFloat));
    s.assign(&Style::cellType, 3, -1, int(CellTypeStaticText));
    s.assign(&Style::decimals, 2, -1, 3);
    EXPECT_EQ(s.cellType(1, 1), CellTypeEdit);
    EXPECT_EQ(s.format(2, 1).decimals, 3);
    EXPECT_EQ(s.hAlign(1, 1), TypeHAlignLeft);
    EXPECT_EQ(s.hAlign(2, 1), TypeHAlignRight); // numbers
    s.assign(&Style::hAlign, 2, 1, int(TypeHAlignCenter));
    EXPECT_EQ(s.hAlign(2, 1), TypeHAlignCenter);

    s.assign(&Style::lock, 4, -1, true);
    EXPECT_TRUE(s.editable(1, 1));
    EXPECT_FALSE(s.editable(3, 1)); // static text
    EXPECT_FALSE(s.editable(4, 1)); // locked while protected
    s.protect = false;
    EXPECT_TRUE(s.editable(4, 1));
    EXPECT_FALSE(s.editable(1, 0));
    EXPECT_FALSE(s.editable(1, 3)); // beyond the rows
    EXPECT_FALSE(s.editable(5, 1));

    // Only a font attribute makes the cells' fonts their own.
    EXPECT_FALSE(s.fontStyled());
    s.assign(&Style::size, 1, 1, 12.0);
    EXPECT_TRUE(s.fontStyled());
}

TEST(Sheet, InsertedAndDeletedRowsCarryWhatTheyHold)
{
    Sheet s = filled(4, 2);
    s.assign(&Style::back, 1, 3, 255L);   // a cell of row 3
    s.assign(&Style::bold, -1, 4, true);  // row 4
    s.setRowHeight(4, 20);
    s.setRowHidden(4, true);
    s.setText(1, 0, QStringLiteral("Immat."));
    s.rowData(3).setChanged(2, true);

    s.insertRow(2);
    EXPECT_EQ(s.maxRows(), 5);
    EXPECT_EQ(column(s, 1), (QStringList {"1,1", "", "2,1", "3,1", "4,1"}));
    EXPECT_EQ(*s.lookup(&Style::back, 1, 4), 255);
    EXPECT_TRUE(*s.lookup(&Style::bold, 2, 5));
    EXPECT_EQ(*s.rowHeight(5), 20);
    EXPECT_TRUE(s.rowHidden(5));
    EXPECT_FALSE(s.rowHidden(4));
    EXPECT_TRUE(s.findRow(4)->isChanged(2));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("Immat.")); // the headers stay

    // Deleting a row drops its own things and moves the others up.
    s.deleteRow(4);
    EXPECT_EQ(s.maxRows(), 4);
    EXPECT_EQ(column(s, 1), (QStringList {"1,1", "", "2,1", "4,1"}));
    EXPECT_FALSE(s.lookup(&Style::back, 1, 4).has_value());
    EXPECT_FALSE(s.lookup(&Style::back, 1, 3).has_value());
    EXPECT_TRUE(*s.lookup(&Style::bold, 1, 4));
    EXPECT_TRUE(s.rowHidden(4));
    EXPECT_EQ(s.hiddenRows().size(), 1u);
    EXPECT_EQ(s.text(1, 0), QStringLiteral("Immat."));
}

TEST(Sheet, RowsAndColumnsCutOffTakeTheirContentsAndFormats)
{
    Sheet s = filled(5, 4);
    s.setText(4, 0, QStringLiteral("Site"));
    s.assign(&Style::cellType, 4, -1, int(CellTypeCheckBox));
    s.assign(&Style::back, 2, 5, 255L);
    s.setRowHidden(5, true);
    s.setRowHeight(5, 30);

    s.setMaxRows(3);
    s.setMaxCols(2);
    s.setMaxRows(5);
    s.setMaxCols(4);
    EXPECT_EQ(s.text(1, 5), QString());
    EXPECT_EQ(s.text(4, 1), QString());
    EXPECT_FALSE(s.headerGiven(4));
    EXPECT_EQ(s.cellType(4, 1), CellTypeEdit);
    EXPECT_FALSE(s.lookup(&Style::back, 2, 5).has_value());
    EXPECT_FALSE(s.rowHidden(5));
    EXPECT_FALSE(s.rowHeight(5).has_value());
    EXPECT_EQ(s.text(2, 3), QStringLiteral("3,2"));

    // Emptying the rows keeps the headers and the columns' formats.
    s.setText(1, 0, QStringLiteral("Immat."));
    s.assign(&Style::cellType, 1, -1, int(CellTypeDate));
    s.setRowHidden(2, true);
    s.clearRows();
    EXPECT_EQ(s.lastDataRow(), 0);
    EXPECT_EQ(s.text(1, 0), QStringLiteral("Immat."));
    EXPECT_EQ(s.cellType(1, 2), CellTypeDate);
    EXPECT_TRUE(s.hiddenRows().empty());
}

TEST(Sheet, HiddenRowsColumnsAndWidths)
{
    Sheet s = filled(3, 3);
    EXPECT_TRUE(s.setRowHidden(2, true));
    EXPECT_FALSE(s.setRowHidden(2, true)); // already so: nothing to show again
    EXPECT_FALSE(s.setRowHidden(0, true));
    EXPECT_FALSE(s.setRowHidden(4, true));
    EXPECT_EQ(s.hiddenRows().size(), 1u);
    EXPECT_TRUE(s.setRowHidden(2, false));

    // A column is shown unless hidden or narrower than a pixel.
    struct Case {
        double width;
        bool hidden;
        bool shown;
    } cases[] = {{9, false, true}, {9, true, false}, {0, false, false}, {0.1, false, false}, {0.2, false, true}};
    for (const Case& k : cases) {
        s.setColWidth(2, k.width);
        s.setColHidden(2, k.hidden);
        EXPECT_EQ(s.colShown(2), k.shown) << k.width << " " << k.hidden;
    }
    s.setColWidth(-1, 12);
    EXPECT_DOUBLE_EQ(s.colWidthTwips(3), 12 * 121.75);
    s.setColHidden(-1, true);
    EXPECT_TRUE(s.colHidden(1) && s.colHidden(3));
}

TEST(Sheet, DataExtentIgnoresHeadersAndEmptyCells)
{
    Sheet s;
    s.setMaxRows(10);
    s.setMaxCols(6);
    s.setText(6, 0, QStringLiteral("Site"));
    s.setText(0, 9, QStringLiteral("*"));
    EXPECT_EQ(s.lastDataRow(), 0);
    EXPECT_EQ(s.lastDataCol(), 0);
    s.setText(2, 4, QStringLiteral("x"));
    s.setText(5, 2, QStringLiteral("y"));
    s.setText(3, 7, QString());
    EXPECT_EQ(s.lastDataRow(), 4);
    EXPECT_EQ(s.lastDataCol(), 5);
    s.setMaxCols(4);
    EXPECT_EQ(s.lastDataCol(), 2);
}
