// The grid bound to a data control: rows of the statement read as needed
// with DataFill per cell, the active row and the current record kept
// together, changed cells written back.
#include "grid_test_util.h"

#include "platform/bound/data.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid_p.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "support/error_capture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

using namespace forms;
using namespace grid;
namespace ft = forms::testing;

namespace {

QString g_dbPath;

const FormDef ListDesign = {
    "FLISTE", "Véhicules", 0, 0, 9000, 6000, {},
    {
    //  kind       name          idx container caption left top   width height tab settings
        {"Grid",    "DBG_Liste",  -1, "",       "",     120, 900,  8500, 4500,  1,
            {{"DataSource", "DBD_TVEH"}, {"MaxCols", 4},
             {"Col", 1}, {"DataField", "TVEH_IMMAT"}, {"Col", 2}, {"DataField", "TVEH_MARQUE"},
             {"Col", 3}, {"DataField", "TVEH_CODCLI"}, {"Row", 0}, {"Col", 4}, {"Text", "Site"},
             {"Row", -1}, {"Col", -1}, {"Lock", true}, {"ToolTipText", "Véhicules"}}},
        {"TextBox", "CTX_IMMAT",  -1, "",       "",     120, 120,  1500, 315,   0, {{"DataSource", "DBD_TVEH"}, {"DataField", "TVEH_IMMAT"}}},
        {"TextBox", "CTX_MARQUE", -1, "",       "",     1800,120,  1500, 315,   2, {{"DataSource", "DBD_TVEH"}, {"DataField", "TVEH_MARQUE"}}},
        {"Data",    "DBD_TVEH",   -1, "",       "",     0,   0,    1200, 300,   -1, {{"RecordSource", "select * from TVEH order by TVEH_IMMAT"}}},
        {"Grid",    "DBG_DETAIL", -1, "",       "",     120, 5500, 6000, 1500,  3,
            {{"DataSource", "DBD_DETAIL"}, {"MaxCols", 5},
             {"Col", 1}, {"DataField", "TVEH_DETAIL_TypTrav"}, {"Col", 2}, {"DataField", "TVEH_DETAIL_Period"},
             {"Col", 3}, {"DataField", "TVEH_DETAIL_DatVis"}, {"Col", 4}, {"DataField", "TVEH_DETAIL_Immat"},
             {"Row", -1}, {"Col", 2}, {"CellType", CellTypeInteger}, {"Col", 3}, {"CellType", CellTypeDate},
             {"Col", 5}, {"CellType", CellTypeDate}, {"Lock", true}}},
        {"Data",    "DBD_DETAIL", -1, "",       "",     0,   0,    1200, 300,   -1,
            {{"RecordSource", "SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = 'AB-00001' ORDER BY TVEH_DETAIL_TypTrav"}}},
    }};

class FListe : public Form {
public:
    FListe() : Form(ListDesign)
    {
        DBG_Liste.on(&Grid::DataFill, [this](int Col, int Row, int DataType, int fGetData, bool& Cancel) {
            fills << QStringLiteral("%1,%2,%3").arg(Col).arg(Row).arg(fGetData);
            if (fGetData && Col == 3) {
                // The cells on the left are already there, not this one yet:
                // a column of no field is filled from them.
                seenInFill = DBG_Liste->GetText(3, Row);
                DBG_Liste->setRow(Row);
                DBG_Liste->setCol(4);
                DBG_Liste->setText(QStringLiteral("site de ") + DBG_Liste->GetText(1, Row) + QStringLiteral(" ") + DBG_Liste->GetText(2, Row));
                DBG_Liste->setBackColor(255);
            }
        });
        DBG_DETAIL.on(&Grid::DataFill, [this](int Col, int Row, int, int fGetData, bool&) {
            // The next visit: last visit plus the period, once the line is read.
            if (!fGetData || Col != 4)
                return;
            const QString period = DBG_DETAIL->GetText(2, Row), last = DBG_DETAIL->GetText(3, Row);
            DBG_DETAIL->setRow(Row);
            DBG_DETAIL->setCol(5);
            if (!period.isEmpty() && !last.isEmpty())
                DBG_DETAIL->setValue(rt::DateAdd(QStringLiteral("m"), period.toInt(), rt::CDate(rt::Variant(last))));
            else
                DBG_DETAIL->setText(QString());
        });
    }
    Ctl<Grid> DBG_Liste {this, "DBG_Liste"};
    Ctl<Grid> DBG_DETAIL {this, "DBG_DETAIL"};
    Ctl<TextBox> CTX_IMMAT {this, "CTX_IMMAT"};
    Ctl<TextBox> CTX_MARQUE {this, "CTX_MARQUE"};
    Ctl<bound::Data> DBD_TVEH {this, "DBD_TVEH"};
    Ctl<bound::Data> DBD_DETAIL {this, "DBD_DETAIL"};
    QStringList fills;
    QString seenInFill = QStringLiteral("?");

protected:
    void Form_Load() override
    {
        DBD_TVEH->setDatabaseName(g_dbPath);
        DBD_DETAIL->setDatabaseName(g_dbPath);
    }
};

class BoundGrid : public ::testing::Test {
protected:
    QTemporaryDir dir;
    dao::DatabasePtr db;
    ft::GTestSession session;

    void make(int vehicles)
    {
        g_dbPath = dir.filePath(QStringLiteral("base.mdb"));
        db = gridtest::makeVehicles(g_dbPath, vehicles);
    }
    FListe& openForm()
    {
        FListe& f = instance<FListe>();
        f.Show();
        ft::processEvents();
        return f;
    }
    long count(const QString& sql)
    {
        auto rs = db->OpenRecordset(sql);
        rs->MoveLast();
        return rs->RecordCount();
    }
};

} // namespace

TEST_F(BoundGrid, ShowsTheStatementsRowsWithDataFillPerCell)
{
    make(12);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    ASSERT_TRUE(f.DBD_TVEH->Recordset());
    EXPECT_EQ(g.MaxRows(), 12);
    EXPECT_EQ(g.MaxCols(), 4);
    EXPECT_EQ(g.GetText(1, 1), QStringLiteral("AB-00001"));
    EXPECT_EQ(g.GetText(2, 3), QString::fromUtf8("Citroën"));
    EXPECT_EQ(g.GetText(3, 12), QStringLiteral("C5"));
    // DataFill for each bound cell of a row, in column order, reading.
    EXPECT_TRUE(f.fills.contains(QStringLiteral("1,12,1")));
    EXPECT_TRUE(f.fills.contains(QStringLiteral("2,12,1")));
    EXPECT_TRUE(f.fills.contains(QStringLiteral("3,12,1")));
    EXPECT_FALSE(f.fills.contains(QStringLiteral("4,12,1"))); // no field
    EXPECT_EQ(f.fills.indexOf(QStringLiteral("1,2,1")) + 1, f.fills.indexOf(QStringLiteral("2,2,1")));
    // What the handler wrote in the column of no field, with its colour.
    EXPECT_EQ(g.GetText(4, 7), QString::fromUtf8("site de AB-00007 Citroën"));
    EXPECT_EQ(f.seenInFill, QString());
    g.setRow(7);
    g.setCol(4);
    EXPECT_EQ(g.BackColor(), 255);
    // The header given at design; the locked list takes no typing.
    g.setRow(0);
    EXPECT_EQ(g.Text(), QStringLiteral("Site"));
    EXPECT_FALSE(g.typeInCell(2, 2, QStringLiteral("x")));

    // A new statement: the rows and what the handlers wrote are replaced.
    g.setMaxRows(0);
    f.DBD_TVEH->setRecordSource(QStringLiteral("select * from TVEH where TVEH_MARQUE = 'Iveco' order by TVEH_IMMAT desc;"));
    f.DBD_TVEH->Refresh();
    EXPECT_EQ(g.MaxRows(), 3);
    EXPECT_EQ(g.GetText(1, 1), QStringLiteral("AB-00012"));
    EXPECT_EQ(g.GetText(4, 1), QStringLiteral("site de AB-00012 Iveco"));
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00012"));
    // An empty selection gives an empty grid.
    f.DBD_TVEH->setRecordSource(QStringLiteral("Select * from TVEH where false;"));
    f.DBD_TVEH->Refresh();
    EXPECT_EQ(g.MaxRows(), 0);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QString());
}

TEST_F(BoundGrid, TheGridRowAndTheCurrentRecordMoveTogether)
{
    make(20);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    auto rs = f.DBD_TVEH->Recordset();

    // A find on the data control: the grid follows once events are handled.
    rs->FindFirst(QStringLiteral("TVEH_IMMAT = 'AB-00017'"));
    QApplication::processEvents();
    EXPECT_EQ(g.ActiveRow(), 17);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00017"));
    rs->FindNext(QStringLiteral("TVEH_MARQUE = 'Iveco'"));
    QApplication::processEvents();
    EXPECT_EQ(g.ActiveRow(), 20);
    rs->FindNext(QStringLiteral("TVEH_MARQUE = 'Iveco'"));
    QApplication::processEvents();
    ASSERT_TRUE(rs->NoMatch());
    EXPECT_EQ(g.ActiveRow(), 20);
    rs->MoveFirst();
    EXPECT_EQ(g.ActiveRow(), 1);

    // A click on a row moves the record, and the boxes show it.
    g.clickCell(2, 5);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00005"));
    // Changes of the boxes are saved when the grid leaves the record.
    f.CTX_MARQUE->setText(QStringLiteral("Scania"));
    g.clickCell(1, 9);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00009"));
    auto check = db->OpenRecordset(QStringLiteral("select TVEH_MARQUE from TVEH where TVEH_IMMAT = 'AB-00005'"));
    EXPECT_EQ(check->Fields(0).Value().text(), QStringLiteral("Scania"));
    EXPECT_EQ(g.GetText(2, 5), QStringLiteral("Scania")); // read again

    // The program puts the grid on a cell: the record follows.
    g.setRow(3);
    g.setCol(1);
    g.setAction(ActionActiveCell);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00003"));
}

TEST_F(BoundGrid, RowsAreReadAsTheyAreNeededAndTheCurrentRecordStays)
{
    make(5000);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    auto rs = f.DBD_TVEH->Recordset();
    EXPECT_EQ(g.MaxRows(), 5000);
    // Only the rows shown were read, from the recordset as from the grid.
    EXPECT_LT(g.cachedRowCount(), 200);
    EXPECT_LT(rs->RecordCount(), 200);

    rs->FindFirst(QStringLiteral("TVEH_IMMAT = 'AB-00003'"));
    const QByteArray bookmark = rs->Bookmark();
    f.fills.clear();
    EXPECT_EQ(g.GetText(1, 4321), QStringLiteral("AB-04321"));
    EXPECT_EQ(g.GetText(4, 4330), QStringLiteral("site de AB-04330 Renault"));
    EXPECT_TRUE(f.fills.contains(QStringLiteral("3,4330,1")));
    // Reading other rows left the data control where it was.
    EXPECT_EQ(rs->Bookmark(), bookmark);
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00003"));
    // The current cell address of the program is not disturbed by the reads.
    g.setRow(2);
    g.setCol(2);
    g.GetText(1, 4800);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);

    // Scrolling to the end reads the last rows; older rows are let go.
    g.view()->verticalScrollBar()->setValue(g.view()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    g.widget()->repaint();
    EXPECT_EQ(g.GetText(1, 5000), QStringLiteral("AB-05000"));
    for (int r = 1; r <= 5000; r += 7)
        g.GetText(1, r);
    EXPECT_LT(g.cachedRowCount(), 4000);
    // A cell written by the program is kept.
    g.SetText(4, 10, QStringLiteral("gardé"));
    for (int r = 1; r <= 5000; r += 3)
        g.GetText(1, r);
    EXPECT_EQ(g.GetText(4, 10), QStringLiteral("gardé"));

    // Export and print read every row and leave the record in place.
    g.setPrintColHeaders(true);
    ASSERT_TRUE(g.ExportToExcel(dir.filePath(QStringLiteral("Véhicules.XLS")), QStringLiteral("Feuille1")));
    EXPECT_EQ(rs->Bookmark(), bookmark);
}

TEST_F(BoundGrid, ACellWithoutAFieldWrittenBeforeItsRowIsReadKeepsItsValue)
{
    make(5000);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    const int cached = g.cachedRowCount();
    // Writing column 4 (no field) of rows far down reads none of them.
    for (int r = 4000; r <= 4010; ++r)
        g.SetText(4, r, QStringLiteral("coché %1").arg(r));
    EXPECT_EQ(g.cachedRowCount(), cached);
    EXPECT_LT(f.DBD_TVEH->Recordset()->RecordCount(), 4000);
    // Their read, later, fills the cells of fields and DataFill runs, yet
    // what the program wrote stays, as if the write had come after the read.
    f.fills.clear();
    EXPECT_EQ(g.GetText(1, 4005), QStringLiteral("AB-04005"));
    EXPECT_TRUE(f.fills.contains(QStringLiteral("3,4005,1")));
    EXPECT_EQ(g.GetText(4, 4005), QStringLiteral("coché 4005"));
    EXPECT_TRUE(g.GetText(4, 4011).startsWith(QStringLiteral("site de AB-04011 ")));
    // Read again after being let go, the row still holds it; a later write
    // from DataFill of a row read afresh is not blocked.
    for (int r = 1; r <= 5000; r += 3)
        g.GetText(1, r);
    EXPECT_EQ(g.GetText(4, 4010), QStringLiteral("coché 4010"));
    g.SetText(4, 4010, QStringLiteral("autre"));
    EXPECT_EQ(g.GetText(4, 4010), QStringLiteral("autre"));
}

TEST_F(BoundGrid, ChangedCellsAreWrittenBackByTheSaveAction)
{
    make(3);
    FListe& f = openForm();
    Grid& g = *f.DBG_DETAIL;
    ASSERT_EQ(g.MaxRows(), 2);
    EXPECT_EQ(g.GetText(1, 1), QStringLiteral("PNE"));
    EXPECT_EQ(g.GetText(3, 1), QStringLiteral("15/03/2023"));
    EXPECT_EQ(g.GetText(5, 1), QStringLiteral("15/03/2024")); // computed in DataFill
    EXPECT_EQ(g.GetText(5, 2), QStringLiteral("31/07/2024"));
    EXPECT_FALSE(g.ChangeMade());

    // The user types a period; a new line is added and filled.
    ASSERT_TRUE(g.typeInCell(2, 1, QStringLiteral("18")));
    EXPECT_TRUE(g.ChangeMade());
    g.setMaxRows(3);
    g.SetText(1, 3, QStringLiteral("REV"));
    g.SetText(2, 3, rt::Variant(24));
    g.SetText(3, 3, QStringLiteral("2/3/2024"));
    g.SetText(4, 3, QStringLiteral("AB-00001"));
    g.setRow(3);
    g.setCol(-1);
    g.setCellChanged(true); // every cell of the line
    g.setAction(ActionSaveBound);
    g.setChangeMade(false);

    auto periodOf = [&](const QString& type) {
        auto rs = db->OpenRecordset(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = 'AB-00001' and TVEH_DETAIL_TypTrav = '%1'").arg(type));
        return rs->Eof() ? QStringLiteral("<absent>") : rs->Fields("TVEH_DETAIL_Period").Value().text();
    };
    EXPECT_EQ(periodOf(QStringLiteral("PNE")), QStringLiteral("18"));
    EXPECT_EQ(periodOf(QStringLiteral("REV")), QStringLiteral("24"));
    auto rev = db->OpenRecordset(QStringLiteral("select TVEH_DETAIL_DatVis from TVEH_DETAIL where TVEH_DETAIL_TypTrav = 'REV'"));
    EXPECT_EQ(rev->Fields(0).Value(), rt::Variant::fromDate(QDate(2024, 3, 2)));

    // Saving the new line again changes it, it is not added twice.
    ASSERT_TRUE(g.typeInCell(2, 3, QStringLiteral("36")));
    g.setAction(ActionSaveBound);
    EXPECT_EQ(periodOf(QStringLiteral("REV")), QStringLiteral("36"));
    EXPECT_EQ(count(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = 'AB-00001'")), 3);
    // Nothing changed: nothing written.
    g.setAction(ActionSaveBound);
    EXPECT_EQ(count(QStringLiteral("select * from TVEH_DETAIL")), 4);

    // A line whose key exists already: the error reaches the program, the
    // line keeps its changes.
    g.setMaxRows(4);
    g.SetText(1, 4, QStringLiteral("VID"));
    g.SetText(4, 4, QStringLiteral("AB-00001"));
    g.setRow(4);
    g.setCol(-1);
    g.setCellChanged(true);
    EXPECT_EQ(testsupport::errorOf([&] { g.setAction(ActionSaveBound); }), rt::ErrDuplicateKey);
    EXPECT_TRUE(g.CellChanged());
    EXPECT_EQ(f.DBD_DETAIL->Recordset()->EditMode(), dao::dbEditNone);
}

TEST_F(BoundGrid, RecordsAddedAndDeletedThroughTheDataControl)
{
    make(4);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    auto rs = f.DBD_TVEH->Recordset();
    rs->AddNew();
    f.CTX_IMMAT->setText(QStringLiteral("ZZ-1"));
    f.CTX_MARQUE->setText(QStringLiteral("Man"));
    f.DBD_TVEH->UpdateRecord();
    EXPECT_EQ(g.MaxRows(), 5);
    EXPECT_EQ(g.GetText(1, 5), QStringLiteral("ZZ-1"));
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(g.ActiveRow(), 5);

    rs->MoveFirst();
    rs->Delete();
    EXPECT_EQ(g.MaxRows(), 4);
    // The grid does not read while the current record is the deleted one:
    // the next move still goes to the record after it.
    g.widget()->repaint();
    QApplication::processEvents();
    rs->MoveNext();
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00002"));
    EXPECT_EQ(g.GetText(1, 1), QStringLiteral("AB-00002"));
    EXPECT_EQ(g.ActiveRow(), 1);
}

TEST_F(BoundGrid, ASelectionRunAsTheListDialogsRunIt)
{
    make(40);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    g.setVirtualMode(true);
    g.clickCell(3, 5);

    // Redraw off, new statement, rows emptied, Refresh, first row of the
    // column, redraw on.
    g.setRedraw(false);
    f.DBD_TVEH->setRecordSource(QStringLiteral("SELECT * FROM TVEH WHERE TVEH_MARQUE = 'RENAULT' ORDER BY TVEH_IMMAT DESC;"));
    g.setVirtualMaxRows(-1);
    EXPECT_EQ(g.MaxRows(), 0);
    f.DBD_TVEH->Refresh();
    ASSERT_NE(f.DBD_TVEH->Recordset()->RecordCount(), 0);
    g.setRow(1);
    g.setCol(3);
    g.setAction(ActionActiveCell);
    g.setRedraw(true);
    EXPECT_TRUE(g.view()->updatesEnabled());
    EXPECT_EQ(g.MaxRows(), 10);
    EXPECT_EQ(g.ActiveRow(), 1);
    EXPECT_EQ(g.ActiveCol(), 3);
    EXPECT_EQ(g.GetText(1, 1), QStringLiteral("AB-00038"));
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00038"));

    // A list on a table name.
    f.DBD_TVEH->setRecordSource(QStringLiteral("TVEH"));
    f.DBD_TVEH->Refresh();
    EXPECT_EQ(g.MaxRows(), 40);
}

TEST_F(BoundGrid, EveryRecordIsCountedShortAndLongStatementsAlike)
{
    // A short result is counted as it is walked, a long one by the database:
    // the counts on either side of the point where one gives way to the
    // other, the data control left on the first record.
    make(300);
    FListe& f = openForm();
    Grid& g = *f.DBG_Liste;
    for (const int n : {1, 99, 100, 101, 102, 300}) {
        const QString last = QStringLiteral("AB-%1").arg(n, 5, 10, QLatin1Char('0'));
        f.DBD_TVEH->setRecordSource(QStringLiteral("SELECT * FROM TVEH WHERE TVEH_IMMAT <= '%1' ORDER BY TVEH_IMMAT DESC;").arg(last));
        f.DBD_TVEH->Refresh();
        EXPECT_EQ(g.MaxRows(), n) << n;
        EXPECT_EQ(f.CTX_IMMAT->Text(), last) << n;
        EXPECT_EQ(f.DBD_TVEH->Recordset()->AbsolutePosition(), 0) << n;
        EXPECT_EQ(g.GetText(1, n), QStringLiteral("AB-00001")) << n;
    }
}

// A key that ends an edit in a grid of a form reaches the form's and the
// grid's key handlers once, as any other key.
TEST_F(BoundGrid, EnterThatEndsAnEditReachesTheGridsKeyDown)
{
    make(3);
    FListe& f = openForm();
    Grid* g = f.DBG_DETAIL;
    if (g->MaxRows() < 1)
        g->setMaxRows(1);
    QList<int> keys;
    g->KeyDown = [&](int& KeyCode, int) { keys << KeyCode; };
    ft::focus(g);
    g->moveActiveCell(1, 1);
    g->setEditMode(true);
    QWidget* editor = g->view()->openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(keys, QList<int> {13});
}
