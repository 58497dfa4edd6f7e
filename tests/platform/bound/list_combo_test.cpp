// The list combo: rows read from its data control, columns with headers,
// the chosen row made the data control's current record.
#include "bound_test_util.h"

#include "platform/bound/list_combo.h"
#include "platform/forms/forms.h"
#include "support/gtest_session.h"

#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace forms;
namespace ft = forms::testing;

namespace {

// Read by Form_Load, so SetUp sets it before the form is made.
QString g_path;

// The data control returns only the first three vehicles. Each "Col" setting chooses the column
// that the Col... settings after it apply to. Column 0 gets the name, the field, "Immat." and
// 1200; column 1 gets the field, "Marque" and 1800. The lower-case field name still finds
// TVEH_MARQUE.
const FormDef ComboDesign = {
    "FCOMBO", "Marques", 0, 0, 6000, 3000, {},
    {
    //  kind         name        idx container caption left top  width height tab settings
        {"Data",      "DBD_TVEH", -1, "",       "",     0,   0,   1200, 300,   -1,
            {{"RecordSource", "select * from TVEH where TVEH_IMMAT <= 'AB-00003' order by TVEH_IMMAT"}}},
        {"ListCombo", "DBC_VEH",  -1, "",       "",     120, 120, 1500, 315,   0,
            {{"DataSource", "DBD_TVEH"}, {"Columns", 2},
             {"Col", 0}, {"ColName", "Col_Immat"}, {"ColDataField", "TVEH_IMMAT"}, {"ColHeaderText", "Immat."}, {"ColWidth", 1200},
             {"Col", 1}, {"ColDataField", "tveh_marque"}, {"ColHeaderText", "Marque"}, {"ColWidth", 1800}}},
    }};

class FCombo : public Form {
public:
    FCombo() : Form(ComboDesign)
    {
        // Each Click appends the combo's text at that moment; the choice test counts these.
        DBC_VEH.on(&Control::Click, [this] { clics << DBC_VEH->Text(); });
    }
    Ctl<bound::Data> DBD_TVEH {this, "DBD_TVEH"};
    Ctl<bound::ListCombo> DBC_VEH {this, "DBC_VEH"};
    QStringList clics;

protected:
    void Form_Load() override { DBD_TVEH->setDatabaseName(g_path); }
};

class ListCombo : public ::testing::Test {
protected:
    QTemporaryDir dir;
    dao::DatabasePtr db;
    ft::GTestSession session;

    void SetUp() override
    {
        g_path = dir.filePath(QStringLiteral("base.mdb"));
        db = gridtest::makeVehicles(g_path, 6);
    }
    FCombo& open()
    {
        FCombo& f = instance<FCombo>();
        f.Show();
        ft::processEvents();
        return f;
    }
    // The registration of the data control's current record.
    static QString current(FCombo& f) { return f.DBD_TVEH->Recordset()->Fields(QStringLiteral("TVEH_IMMAT")).Value().text(); }
};

} // namespace

// Three rows for three records. ColText(row, column) is empty past the last row, and nothing is
// chosen at first.
TEST_F(ListCombo, ItsRowsAreTheRecordsAndItsColumnsTheirFields)
{
    FCombo& f = open();
    bound::ListCombo* c = f.DBC_VEH;
    ASSERT_EQ(c->ListCount(), 3);
    EXPECT_EQ(c->ColText(0, 0), QStringLiteral("AB-00001"));
    // Row 2 is AB-00003, whose make in the fixture's rotation is Citroën.
    EXPECT_EQ(c->ColText(2, 1), QStringLiteral("Citroën"));
    EXPECT_EQ(c->ColText(3, 0), QString());
    EXPECT_EQ(c->Text(), QString());
    EXPECT_EQ(c->ListIndex(), -1);
    // Reading the list left the data control on its record.
    EXPECT_EQ(current(f), QStringLiteral("AB-00001"));
    // The list shows both columns with their headers.
    auto* view = qobject_cast<QTableView*>(c->comboBox()->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(c->comboBox()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Marque"));
    // The design width of 1800 shows as 120 in the view, a factor of 15.
    EXPECT_EQ(view->columnWidth(1), 120);

    // Properties by name, the column's through Col.
    c->setProperty(QStringLiteral("col"), rt::Variant(0));
    EXPECT_EQ(c->property(QStringLiteral("ColName")).text(), QStringLiteral("Col_Immat"));
    EXPECT_EQ(c->property(QStringLiteral("Columns")).toLong(), 2);
    EXPECT_EQ(c->property(QStringLiteral("ListCount")).toLong(), 3);
    // Only columns 0 and 1 exist, so 2 raises.
    EXPECT_THROW(c->setCol(2), rt::RuntimeError);
}

// The user's choice is imitated by setting the index and emitting activated, which runs the
// combo's handler without a real click.
TEST_F(ListCombo, ChoosingARowMovesTheDataControlAndEmptyTextChoosesNone)
{
    FCombo& f = open();
    bound::ListCombo* c = f.DBC_VEH;
    // The user's choice.
    c->comboBox()->setCurrentIndex(2);
    emit c->comboBox()->activated(2);
    EXPECT_EQ(c->Text(), QStringLiteral("AB-00003"));
    EXPECT_EQ(current(f), QStringLiteral("AB-00003"));
    EXPECT_EQ(f.clics, QStringList({QStringLiteral("AB-00003")}));
    // The program's.
    c->setListIndex(1);
    EXPECT_EQ(current(f), QStringLiteral("AB-00002"));
    // Matched without regard to case; Text then gives the row's own spelling.
    c->setText(QStringLiteral("ab-00001"));
    EXPECT_EQ(c->Text(), QStringLiteral("AB-00001"));
    EXPECT_EQ(current(f), QStringLiteral("AB-00001"));
    // A text that matches no row raises.
    EXPECT_THROW(c->setText(QStringLiteral("XX")), rt::RuntimeError);

    // "" leaves no row chosen; the data control stays where it was.
    c->setProperty(QStringLiteral("Text"), rt::Variant(QString()));
    EXPECT_EQ(c->Text(), QString());
    EXPECT_EQ(c->ListIndex(), -1);
    EXPECT_EQ(current(f), QStringLiteral("AB-00001"));
    c->setText(QString());
    // Six changes were tried above but only four Click events were raised, so not every change
    // raises one.
    EXPECT_EQ(f.clics.size(), 4);
}

// Refresh with a new source reads the rows again from the new recordset, so the change made
// straight in the file shows. The earlier choice is dropped.
TEST_F(ListCombo, ARefreshReadsTheRowsAgainAndDropsTheChoice)
{
    FCombo& f = open();
    bound::ListCombo* c = f.DBC_VEH;
    c->setListIndex(0);
    db->Execute(QStringLiteral("UPDATE TVEH SET TVEH_MARQUE = 'Volvo' WHERE TVEH_IMMAT = 'AB-00002'"));
    f.DBD_TVEH->setRecordSource(QStringLiteral("select * from TVEH where TVEH_IMMAT >= 'AB-00002' order by TVEH_IMMAT"));
    f.DBD_TVEH->Refresh();
    // AB-00002 to AB-00006: five rows.
    EXPECT_EQ(c->ListCount(), 5);
    // Row 0 is now AB-00002, whose make was just changed to Volvo.
    EXPECT_EQ(c->ColText(0, 1), QStringLiteral("Volvo"));
    EXPECT_EQ(c->ListIndex(), -1);
    EXPECT_EQ(c->Text(), QString());

    // An empty recordset: an empty list.
    f.DBD_TVEH->setRecordSource(QStringLiteral("select * from TVEH where false"));
    f.DBD_TVEH->Refresh();
    EXPECT_EQ(c->ListCount(), 0);
}
