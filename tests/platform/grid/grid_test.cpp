// The grid on its own: addressing, cell types, formats, moves with their
// events, check boxes, hidden rows and columns, keys.
#include "grid_test_util.h"

#include "platform/grid/grid_p.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace grid;
namespace ft = forms::testing;

namespace {

// A shown grid of rows x cols with "r,c" texts.
struct ShownGrid {
    Grid g;
    ShownGrid(int rows, int cols)
    {
        g.setMaxRows(rows);
        g.setMaxCols(cols);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                g.SetText(c, r, QStringLiteral("%1,%2").arg(r).arg(c));
        g.widget()->resize(600, 400);
        g.widget()->show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(Grid, CurrentCellAddressesCellsColumnsAndHeaders)
{
    ft::GTestSession session;
    ShownGrid s(5, 3);
    Grid& g = s.g;

    // Column 2 is a date column; one cell of it is a check box.
    g.setCol(2);
    g.setRow(-1);
    g.setCellType(CellTypeDate);
    g.setRow(4);
    g.setCellType(CellTypeCheckBox);
    g.setRow(-1);
    EXPECT_EQ(g.CellType(), CellTypeDate); // the column's type, read with Row = -1
    g.setRow(4);
    EXPECT_EQ(g.CellType(), CellTypeCheckBox);
    g.setRow(3);
    EXPECT_EQ(g.CellType(), CellTypeDate);
    g.setCol(1);
    EXPECT_EQ(g.CellType(), CellTypeEdit); // the default

    // A later column setting wins over the cells of the column.
    g.setCol(2);
    g.setRow(-1);
    g.setCellType(CellTypeInteger);
    g.setRow(4);
    EXPECT_EQ(g.CellType(), CellTypeInteger);

    // Header row 0: texts and italics, apart from the data cells.
    g.setRow(0);
    g.setCol(3);
    g.setText(QStringLiteral("Marque"));
    g.setFontItalic(true);
    EXPECT_TRUE(g.FontItalic());
    EXPECT_EQ(g.Text(), QStringLiteral("Marque"));
    EXPECT_EQ(g.view()->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Marque"));
    EXPECT_TRUE(g.view()->model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());
    g.setCol(2);
    EXPECT_FALSE(g.FontItalic());
    g.setRow(1);
    g.setCol(3);
    EXPECT_FALSE(g.FontItalic()); // the data cells keep their look
    EXPECT_EQ(g.view()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("A"));

    // Text and Value of the current cell, GetText by coordinates.
    g.setRow(2);
    g.setCol(1);
    EXPECT_EQ(g.Text(), QStringLiteral("2,1"));
    g.setText(QStringLiteral("neuf"));
    EXPECT_EQ(g.GetText(1, 2), QStringLiteral("neuf"));
    EXPECT_EQ(g.GetText(9, 2), QString()); // out of the sheet
}

TEST(Grid, CellTypesShowAndTakeTheirValues)
{
    ft::GTestSession session;
    ShownGrid s(3, 5);
    Grid& g = s.g;
    const int types[] = {CellTypeDate, CellTypeFloat, CellTypeInteger, CellTypeCheckBox, CellTypeStaticText};
    for (int c = 1; c <= 5; ++c) {
        g.setCol(c);
        g.setRow(-1);
        g.setCellType(types[c - 1]);
    }
    struct Case {
        int col;
        rt::Variant value;
        QString text;
    };
    const Case cases[] = {
        {1, rt::Variant::fromDate(QDate(2024, 2, 9)), "09/02/2024"},
        {1, rt::Variant("3/4/24"), "03/04/2024"},
        {1, rt::Variant::Null(), ""},
        {2, rt::Variant(2.5), "2,50"},
        {2, rt::Variant("1234,567"), "1234,57"},
        {3, rt::Variant(7.0), "7"},
        {4, rt::Variant(true), "1"},
        {4, rt::Variant(0), "0"},
        {5, rt::Variant("fixe"), "fixe"},
    };
    for (const Case& k : cases) {
        g.setRow(1);
        g.setCol(k.col);
        g.setValue(k.value);
        EXPECT_EQ(g.Text(), k.text) << "column " << k.col;
    }
    g.setRow(1);
    g.setCol(1);
    g.setText(QStringLiteral("31/01/2024"));
    EXPECT_EQ(g.Value(), rt::Variant::fromDate(QDate(2024, 1, 31)));
    g.setCol(4);
    g.setText(QStringLiteral("1"));
    EXPECT_EQ(g.Value().toLong(), 1);

    // Typing: a date is rewritten in the short form; text that is no date
    // or no number is refused with a beep and the cell keeps its value.
    EXPECT_TRUE(g.typeInCell(1, 2, QStringLiteral("5/6/2023")));
    EXPECT_EQ(g.GetText(1, 2), QStringLiteral("05/06/2023"));
    EXPECT_TRUE(g.ChangeMade());
    const int beeps = session.services().beeps;
    EXPECT_FALSE(g.typeInCell(1, 2, QStringLiteral("32/13/2023")));
    EXPECT_EQ(g.GetText(1, 2), QStringLiteral("05/06/2023"));
    EXPECT_EQ(session.services().beeps, beeps + 1);
    EXPECT_FALSE(g.typeInCell(3, 2, QStringLiteral("1,5"))); // an integer cell
    EXPECT_TRUE(g.typeInCell(2, 2, QStringLiteral("3,1")));
    EXPECT_EQ(g.GetText(2, 2), QStringLiteral("3,10"));
    EXPECT_FALSE(g.typeInCell(5, 2, QStringLiteral("x"))); // static text takes no typing

    // Date limits.
    g.setCol(1);
    g.setRow(-1);
    g.setTypeDateMin(QStringLiteral("01/01/1990"));
    g.setTypeDateMax(QStringLiteral("31/12/2100"));
    EXPECT_FALSE(g.typeInCell(1, 3, QStringLiteral("31/12/1989")));
    EXPECT_TRUE(g.typeInCell(1, 3, QStringLiteral("01/01/2100")));
}

TEST(Grid, LockedCellsRefuseTypingWhileProtected)
{
    ft::GTestSession session;
    ShownGrid s(2, 2);
    Grid& g = s.g;
    g.setRow(-1);
    g.setCol(-1);
    g.setLock(true);
    EXPECT_FALSE(g.typeInCell(1, 1, QStringLiteral("x")));
    g.setProtect(false);
    EXPECT_TRUE(g.typeInCell(1, 1, QStringLiteral("x")));
    EXPECT_EQ(g.GetText(1, 1), QStringLiteral("x"));

    // The longest text an edit cell takes.
    g.setRow(-1);
    g.setCol(2);
    g.setTypeMaxEditLen(3);
    g.moveActiveCell(2, 2);
    g.setEditMode(true);
    auto* editor = qobject_cast<QLineEdit*>(g.view()->openEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ABCDE"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.GetText(2, 2), QStringLiteral("ABC"));
}

TEST(Grid, LeaveCellAndLeaveRowCanKeepTheActiveCell)
{
    ft::GTestSession session;
    ShownGrid s(4, 3);
    Grid& g = s.g;
    QStringList seen;
    bool refuse = false;
    g.LeaveCell = [&](int Col, int Row, int NewCol, int NewRow, bool& Cancel) {
        seen << QStringLiteral("LeaveCell %1,%2>%3,%4").arg(Col).arg(Row).arg(NewCol).arg(NewRow);
        Cancel = refuse;
    };
    g.LeaveRow = [&](int Row, bool, bool RowChanged, bool, int NewRow, int, bool&) {
        seen << QStringLiteral("LeaveRow %1>%2 %3").arg(Row).arg(NewRow).arg(RowChanged);
    };
    ASSERT_EQ(g.ActiveRow(), 1);
    ASSERT_EQ(g.ActiveCol(), 1);

    g.clickCell(2, 1); // same row: no LeaveRow
    EXPECT_EQ(seen, QStringList {"LeaveCell 1,1>2,1"});
    seen.clear();
    g.clickCell(2, 3);
    EXPECT_EQ(seen, (QStringList {"LeaveCell 2,1>2,3", "LeaveRow 1>3 0"}));
    EXPECT_EQ(g.ActiveRow(), 3);

    // Cancel keeps the active cell where it is.
    seen.clear();
    refuse = true;
    g.clickCell(3, 4);
    EXPECT_EQ(seen, QStringList {"LeaveCell 2,3>3,4"});
    EXPECT_EQ(g.ActiveRow(), 3);
    EXPECT_EQ(g.ActiveCol(), 2);
    EXPECT_EQ(g.view()->currentIndex(), g.view()->model()->index(2, 1));
    QTest::keyClick(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.ActiveRow(), 3);

    // A handler that puts the cursor back on its cell by itself (Row, Col,
    // Action 0) also keeps it there.
    refuse = false;
    g.LeaveCell = [&](int Col, int Row, int, int, bool& Cancel) {
        g.setCol(Col);
        g.setRow(Row);
        g.setAction(ActionActiveCell);
        Cancel = true;
    };
    EXPECT_FALSE(g.moveActiveCell(1, 1));
    EXPECT_EQ(g.ActiveRow(), 3);
    EXPECT_EQ(g.ActiveCol(), 2);

    // The program moves the active cell without the events.
    g.LeaveCell = [&](int, int, int, int, bool&) { ADD_FAILURE() << "LeaveCell from the program"; };
    g.setRow(4);
    g.setCol(3);
    g.setAction(ActionActiveCell);
    EXPECT_EQ(g.ActiveRow(), 4);
    EXPECT_EQ(g.ActiveCol(), 3);
    // Row 0 keeps the row and takes the column (a header's column).
    g.setRow(0);
    g.setCol(1);
    g.setAction(ActionActiveCell);
    EXPECT_EQ(g.ActiveRow(), 4);
    EXPECT_EQ(g.ActiveCol(), 1);
}

TEST(Grid, LeavingACellCommitsWhatWasTypedFirst)
{
    ft::GTestSession session;
    ShownGrid s(3, 2);
    Grid& g = s.g;
    QString seenInLeave;
    g.LeaveCell = [&](int Col, int Row, int, int, bool&) { seenInLeave = g.GetText(Col, Row); };
    g.moveActiveCell(1, 2);
    g.setEditMode(true);
    auto* editor = qobject_cast<QLineEdit*>(g.view()->openEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("XYZ"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(seenInLeave, QStringLiteral("XYZ"));
    EXPECT_EQ(g.ActiveCol(), 2);
    EXPECT_EQ(g.GetText(1, 2), QStringLiteral("XYZ"));
    g.setRow(2);
    g.setCol(1);
    EXPECT_TRUE(g.CellChanged());

    // A date that does not read as one keeps the editor open: the move is
    // refused with a beep and nothing typed is lost.
    g.setRow(-1);
    g.setCol(2);
    g.setCellType(CellTypeDate);
    g.setEditMode(true);
    editor = qobject_cast<QLineEdit*>(g.view()->openEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("31/02"));
    const int beeps = session.services().beeps;
    EXPECT_FALSE(g.moveActiveCell(1, 3));
    EXPECT_EQ(g.ActiveRow(), 2);
    EXPECT_EQ(g.view()->openEditor(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("31/02"));
    EXPECT_EQ(session.services().beeps, beeps + 1);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.view()->openEditor(), editor); // Enter refuses it too
    editor->setText(QStringLiteral("28/02"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.view()->openEditor(), nullptr);
    EXPECT_EQ(g.GetText(2, 2), QStringLiteral("28/02/") + QString::number(QDate::currentDate().year()));
}

TEST(Grid, PermanentEditModeKeepsTrackOfTheEditorItReopens)
{
    // A commit while the editor has the focus gives the focus back to the
    // grid, which reopens an editor on the active cell at once: that one
    // is the grid's open editor, and the next cell can be typed in.
    ft::GTestSession session;
    ShownGrid s(3, 3);
    Grid& g = s.g;
    g.setEditModePermanent(true);
    g.widget()->activateWindow();
    g.view()->setFocus();
    QApplication::processEvents();
    g.moveActiveCell(1, 1);
    g.setEditMode(true);
    ASSERT_NE(g.view()->openEditor(), nullptr);
    g.view()->openEditor()->setFocus();
    EXPECT_TRUE(g.typeInCell(1, 1, QStringLiteral("A")));
    QApplication::processEvents();
    EXPECT_TRUE(g.typeInCell(2, 1, QStringLiteral("B")));
    EXPECT_TRUE(g.typeInCell(3, 1, QStringLiteral("C")));
    EXPECT_EQ(g.GetText(1, 1) + g.GetText(2, 1) + g.GetText(3, 1), QStringLiteral("ABC"));
    QApplication::processEvents();
    int shown = 0;
    for (QLineEdit* e : g.view()->findChildren<QLineEdit*>())
        shown += e->isVisible() ? 1 : 0;
    EXPECT_LE(shown, 1); // no editor left behind
}

TEST(Grid, CheckBoxesToggleByClickAndSpaceAndTellButtonClicked)
{
    ft::GTestSession session;
    ShownGrid s(3, 2);
    Grid& g = s.g;
    g.setCol(2);
    g.setRow(-1);
    g.setCellType(CellTypeCheckBox);
    g.setText(QStringLiteral("0"));
    QList<QList<int>> clicks;
    g.ButtonClicked = [&](int Col, int Row, int ButtonDown) { clicks << QList<int> {Col, Row, ButtonDown}; };

    g.clickCell(2, 2);
    EXPECT_EQ(g.GetText(2, 2), QStringLiteral("1"));
    g.clickCell(2, 2);
    EXPECT_EQ(g.GetText(2, 2), QStringLiteral("0"));
    g.view()->setFocus();
    QTest::keyClick(g.view(), Qt::Key_Space);
    EXPECT_EQ(g.GetText(2, 2), QStringLiteral("1"));
    EXPECT_EQ(clicks, (QList<QList<int>> {{2, 2, 1}, {2, 2, 0}, {2, 2, 1}}));
    EXPECT_TRUE(g.ChangeMade());
    EXPECT_TRUE(g.view()->model()->data(g.view()->model()->index(1, 1), Qt::CheckStateRole).toInt() == Qt::Checked);

    // The handler unticks the box again (an answer No).
    g.ButtonClicked = [&](int Col, int Row, int ButtonDown) {
        if (ButtonDown == 1) {
            g.setCol(Col);
            g.setRow(Row);
            g.setValue(0);
        }
    };
    g.clickCell(2, 3);
    EXPECT_EQ(g.GetText(2, 3), QStringLiteral("0"));

    // A locked box does not move.
    g.setCol(2);
    g.setRow(1);
    g.setLock(true);
    g.clickCell(2, 1);
    EXPECT_EQ(g.GetText(2, 1), QStringLiteral("0"));
}

TEST(Grid, HiddenRowsAndColumns)
{
    ft::GTestSession session;
    ShownGrid s(4, 3);
    Grid& g = s.g;
    g.setRow(2);
    g.setRowHidden(true);
    g.setCol(3);
    g.setColHidden(true);
    EXPECT_TRUE(g.RowHidden());
    EXPECT_TRUE(g.ColHidden());
    EXPECT_TRUE(g.view()->isRowHidden(1));
    EXPECT_TRUE(g.view()->isColumnHidden(2));
    // Hidden cells keep their contents.
    EXPECT_EQ(g.GetText(3, 2), QStringLiteral("2,3"));
    // The keyboard passes over the hidden row.
    g.moveActiveCell(1, 1);
    QTest::keyClick(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.ActiveRow(), 3);
    g.setRowHidden(false);
    EXPECT_FALSE(g.view()->isRowHidden(1));
    // A width of 0 hides a column too.
    g.setCol(1);
    g.setColWidth(0);
    EXPECT_TRUE(g.view()->isColumnHidden(0));
    g.setColWidth(10);
    EXPECT_FALSE(g.view()->isColumnHidden(0));
    EXPECT_EQ(g.view()->horizontalHeader()->sectionSize(0), 81); // 10 x 121.75 twips
}

TEST(Grid, ClicksKeysAndRightClicksReachTheHandlers)
{
    ft::GTestSession session;
    ShownGrid s(3, 3);
    Grid& g = s.g;
    QStringList seen;
    g.Click = [&](int Col, int Row) { seen << QStringLiteral("Click %1,%2 active %3").arg(Col).arg(Row).arg(g.ActiveCol()); };
    g.DblClick = [&](int Col, int Row) { seen << QStringLiteral("DblClick %1,%2").arg(Col).arg(Row); };
    g.RightClick = [&](int, int Col, int Row, int X, int Y) {
        seen << QStringLiteral("RightClick %1,%2").arg(Col).arg(Row);
        EXPECT_GT(X, 0);
        EXPECT_GT(Y, 0);
    };
    g.KeyDown = [&](int& KeyCode, int Shift) {
        seen << QStringLiteral("KeyDown %1 %2").arg(KeyCode).arg(Shift);
        if (KeyCode == forms::vbKeyDown)
            KeyCode = 0; // discarded: the cursor stays
    };
    g.clickCell(2, 0); // a column header: the active column follows
    g.rightClickCell(3, 2);
    g.rightClickCell(1, 0);
    g.doubleClickCell(1, 3);
    g.view()->setFocus();
    QTest::keyClick(g.view(), Qt::Key_Down);
    QTest::keyClick(g.view(), Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(seen, (QStringList {"Click 2,0 active 2", "RightClick 3,2", "RightClick 1,0", "Click 1,3 active 1",
                                  "DblClick 1,3", "KeyDown 40 0", "KeyDown 16 1", "KeyDown 115 1"}));
    EXPECT_EQ(g.ActiveRow(), 3);
}

TEST(Grid, InsertingDeletingAndShrinkingRowsMoveTheirContents)
{
    ft::GTestSession session;
    ShownGrid s(4, 2);
    Grid& g = s.g;
    g.setRow(3);
    g.setCol(1);
    g.setBackColor(255);
    g.setRow(4);
    g.setRowHidden(true);

    g.setRow(2);
    g.setAction(ActionInsertRow);
    EXPECT_EQ(g.MaxRows(), 5);
    EXPECT_EQ(g.GetText(1, 2), QString());
    EXPECT_EQ(g.GetText(1, 3), QStringLiteral("2,1"));
    g.setRow(4);
    EXPECT_EQ(g.BackColor(), 255); // the colour moved with its row
    g.setRow(5);
    EXPECT_TRUE(g.RowHidden());

    g.setRow(2);
    g.setAction(ActionDeleteRow);
    EXPECT_EQ(g.MaxRows(), 4);
    EXPECT_EQ(g.GetText(1, 2), QStringLiteral("2,1"));
    g.setRow(3);
    EXPECT_EQ(g.BackColor(), 255);

    g.setMaxRows(2);
    g.setMaxRows(4);
    EXPECT_EQ(g.GetText(1, 3), QString());
    g.setRow(3);
    EXPECT_EQ(g.BackColor(), 0xFFFFFF);
    g.setRow(4);
    EXPECT_FALSE(g.RowHidden());
    EXPECT_EQ(g.DataRowCnt(), 2);
    EXPECT_EQ(g.DataColCnt(), 2);
}

TEST(Grid, PropertiesByNameInAnyLetterCase)
{
    ft::GTestSession session;
    Grid g;
    struct Case {
        const char* name;
        rt::Variant value;
    } cases[] = {
        {"maxrows", 12},
        {"MAXCOLS", 5},
        {"Row", 3},
        {"col", 2},
        {"CellType", int(CellTypeFloat)},
        {"typeFloatDecimalPlaces", 3},
        {"Value", 2.5},
        {"RowHidden", true},
        {"ColWidth", 12.5},
        {"TypeDateMin", "01/01/1990"},
        {"VirtualMaxRows", 40},
        {"EditEnterAction", int(EditEnterActionNext)},
        {"PrintHeader", "/c/fb1Liste"},
        {"PrintFooter", "/rPage /p"},
        {"DataSource", "DBD_TVEH"},
        {"Tag", "liste"},
    };
    for (const Case& c : cases) {
        g.setProperty(QString::fromLatin1(c.name), c.value);
        EXPECT_EQ(g.property(QString::fromLatin1(c.name).toUpper()).text(), c.value.text()) << c.name;
    }
    // The settings reached the grid's own members.
    EXPECT_EQ(g.MaxRows(), 12);
    EXPECT_EQ(g.Text(), QStringLiteral("2,500"));
    EXPECT_TRUE(g.RowHidden());
    EXPECT_EQ(g.PrintFooter(), QStringLiteral("/rPage /p"));
    EXPECT_EQ(g.forms::Control::DataSource(), QStringLiteral("DBD_TVEH"));

    // Read-only and unknown names are refused as the platform does.
    for (const char* name : {"ActiveRow", "DataRowCnt", "Caption"}) {
        EXPECT_EQ(testsupport::errorOf([&] { g.setProperty(QString::fromLatin1(name), 1); }), 438) << name;
    }
}

TEST(Grid, RowsHiddenOneByOneReachTheViewWithTheirRows)
{
    ft::GTestSession session;
    ShownGrid s(6, 2);
    Grid& g = s.g;
    // A filter: rows 2 to 5 hidden one by one; then row 3 shown again and a
    // row inserted at the top before the view took that.
    for (int r = 2; r <= 5; ++r) {
        g.setRow(r);
        g.setRowHidden(true);
    }
    QApplication::processEvents();
    g.setRow(3);
    g.setRowHidden(false);
    g.setRow(1);
    g.setAction(ActionInsertRow);
    QApplication::processEvents();
    QList<int> hidden;
    for (int r = 1; r <= g.MaxRows(); ++r) {
        g.setRow(r);
        EXPECT_EQ(g.view()->isRowHidden(r - 1), g.RowHidden()) << r;
        if (g.RowHidden())
            hidden << r;
    }
    EXPECT_EQ(hidden, (QList<int> {3, 5, 6}));
    // The keyboard passes over them.
    g.moveActiveCell(1, 2);
    g.view()->setFocus();
    QTest::keyClick(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.ActiveRow(), 4);
    QTest::keyClick(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.ActiveRow(), 7);
}
