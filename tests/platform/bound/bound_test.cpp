// The data control: its recordset, the boxes bound to it, the writing back
// of their changes and its events, and a save that meets another program's
// lock.
#include "bound_test_util.h"

#include "platform/bound/data.h"
#include "platform/bound/wait_pointer.h"
#include "platform/forms/forms.h"
#include "support/error_capture.h"
#include "support/gtest_session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace forms;
using testsupport::errorOf;
namespace ft = forms::testing;

namespace {

// Set in SetUp before any form is made and read in Form_Load, so both data controls open the
// temporary database and never the file named in the design.
QString g_dbPath;

// The three bound boxes name DBD_TVEH and a field. CTX_LIBRE has no data settings. DBD_AUTRE has a
// bare table name as its source. The design's DatabaseName is replaced in Form_Load.
const FormDef VehDesign = {
    "FBOUND", "Véhicules", 0, 0, 9000, 5000, {},
    {
    //  kind        name          idx container caption left top  width height tab settings
        {"Data",     "DBD_TVEH",   -1, "",       "",     0,   0,   1200, 300,   -1,
            {{"RecordSource", "select * from TVEH order by TVEH_IMMAT"}, {"DatabaseName", "nulle/part.mdb"}}},
        {"TextBox",  "CTX_IMMAT",  -1, "",       "",     120, 120, 1500, 315,   0, {{"DataSource", "DBD_TVEH"}, {"DataField", "TVEH_IMMAT"}}},
        {"TextBox",  "CTX_MARQUE", -1, "",       "",     120, 480, 1500, 315,   1, {{"DataSource", "DBD_TVEH"}, {"DataField", "TVEH_MARQUE"}}},
        {"CheckBox", "CHK_ACTIF",  -1, "",       "Actif",120, 840, 1500, 255,   2, {{"DataSource", "DBD_TVEH"}, {"DataField", "TVEH_ACTIF"}}},
        {"TextBox",  "CTX_LIBRE",  -1, "",       "",     120, 1200,1500, 315,   3},
        {"Data",     "DBD_AUTRE",  -1, "",       "",     0,   0,   1200, 300,   -1, {{"RecordSource", "TVEH"}}},
    }};

// Records what DBD_TVEH raises: a count of Reposition events, and Action and Save for each
// Validate. It can refuse moves.
class FBound : public Form {
public:
    FBound() : Form(VehDesign)
    {
        DBD_TVEH.on(&bound::Data::Reposition, [this] { ++repositions; });
        // Action and Save come by reference, so setting Action to cancel refuses the move that
        // raised this Validate.
        DBD_TVEH.on(&bound::Data::Validate, [this](int& Action, int& Save) {
            validates << QList<int> {Action, Save};
            if (cancelMoves)
                Action = bound::vbDataActionCancel;
        });
    }
    Ctl<bound::Data> DBD_TVEH {this, "DBD_TVEH"};
    Ctl<bound::Data> DBD_AUTRE {this, "DBD_AUTRE"};
    Ctl<TextBox> CTX_IMMAT {this, "CTX_IMMAT"};
    Ctl<TextBox> CTX_MARQUE {this, "CTX_MARQUE"};
    Ctl<CheckBox> CHK_ACTIF {this, "CHK_ACTIF"};
    Ctl<TextBox> CTX_LIBRE {this, "CTX_LIBRE"};
    // One for each change of the current record, starting with the first record shown on open.
    int repositions = 0;
    QList<QList<int>> validates;
    // When true, every Validate cancels its move. Nothing sets it back during a test.
    bool cancelMoves = false;

protected:
    void Form_Load() override
    {
        // As the program's forms do: every data control on the main database.
        DBD_TVEH->setDatabaseName(g_dbPath);
        // The second control gets the same path too, which lets the first test show that each
        // control still opens its own Database.
        DBD_AUTRE->setDatabaseName(g_dbPath);
    }
};

// Each test gets a new temporary folder holding a six-vehicle database, kept open in db for the
// test's own reads, and a test session.
class Bound : public ::testing::Test {
protected:
    QTemporaryDir dir;
    dao::DatabasePtr db;
    ft::GTestSession session;

    void SetUp() override
    {
        // Set before the form is made, because Form_Load reads it.
        g_dbPath = dir.filePath(QStringLiteral("base.mdb"));
        // Six rows, AB-00001 to AB-00006, with makes in turn Peugeot, Renault, Citroën, Iveco,
        // Peugeot, Renault; odd numbers are active, so AB-00001 is checked and AB-00002 unchecked.
        db = gridtest::makeVehicles(g_dbPath, 6);
    }
    FBound& openForm()
    {
        FBound& f = instance<FBound>();
        f.Show();
        ft::processEvents(); // the data controls open after the load
        return f;
    }
    // Reads through the fixture's own connection rather than the form's data controls; returns
    // "<absent>" when no row has that registration.
    QString stored(const QString& immat, const QString& field)
    {
        auto rs = db->OpenRecordset(QStringLiteral("select * from TVEH where TVEH_IMMAT = '%1'").arg(immat));
        return rs->Eof() ? QStringLiteral("<absent>") : rs->Fields(field).Value().text();
    }
};

} // namespace

// On open the first record in registration order is shown: AB-00001, a Peugeot, active, with one
// reposition. MoveNext and FindFirst add one each, for 3 in all.
TEST_F(Bound, TheFormsDataControlOpensItselfAndItsBoxesFollowTheRecord)
{
    FBound& f = openForm();
    auto rs = f.DBD_TVEH->Recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00001"));
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Peugeot"));
    EXPECT_EQ(f.CHK_ACTIF->Value(), vbChecked);
    EXPECT_FALSE(f.CTX_IMMAT->DataChanged());
    EXPECT_EQ(f.repositions, 1);

    rs->MoveNext();
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00002"));
    EXPECT_EQ(f.CHK_ACTIF->Value(), vbUnchecked);
    EXPECT_FALSE(f.CTX_MARQUE->DataChanged()); // loaded, not changed
    // The first Iveco in registration order is AB-00004, the fourth in the rotation.
    rs->FindFirst(QStringLiteral("TVEH_MARQUE = 'Iveco'"));
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00004"));
    EXPECT_EQ(f.repositions, 3);
    // An unbound box is left alone.
    EXPECT_EQ(f.CTX_LIBRE->Text(), QString());

    // Past the end: the boxes show nothing.
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(f.CTX_IMMAT->Text(), QString());
    // Each data control has its own recordset on the same file.
    ASSERT_TRUE(f.DBD_AUTRE->Recordset());
    EXPECT_EQ(f.DBD_AUTRE->Recordset()->Fields("TVEH_IMMAT").Value().text(), QStringLiteral("AB-00001"));
    // Two different Database objects, although both controls were given the same path in
    // Form_Load.
    EXPECT_NE(f.DBD_AUTRE->Database().get(), f.DBD_TVEH->Database().get());
}

// A typed change marks both the box and the control as pending. UpdateRecord writes it, clears
// DataChanged and leaves the recordset out of edit mode.
TEST_F(Bound, ChangedBoxesAreWrittenByUpdateRecordAndWhenTheRecordIsLeft)
{
    FBound& f = openForm();
    auto rs = f.DBD_TVEH->Recordset();
    ft::type(f.CTX_MARQUE, QStringLiteral("X"));
    ASSERT_TRUE(f.CTX_MARQUE->DataChanged());
    EXPECT_TRUE(f.DBD_TVEH->hasPendingChanges());
    f.DBD_TVEH->UpdateRecord();
    EXPECT_EQ(stored("AB-00001", "TVEH_MARQUE"), f.CTX_MARQUE->Text());
    EXPECT_FALSE(f.CTX_MARQUE->DataChanged());
    EXPECT_EQ(rs->EditMode(), dao::dbEditNone);

    // Leaving the record saves its changes, after Validate (MoveNext, Save).
    f.CTX_MARQUE->setText(QStringLiteral("Scania"));
    f.CHK_ACTIF->setValue(vbUnchecked);
    f.validates.clear();
    rs->MoveNext();
    // One Validate, with the MoveNext action and a Save of 1, since the boxes held changes.
    EXPECT_EQ(f.validates, (QList<QList<int>> {{bound::vbDataActionMoveNext, 1}}));
    EXPECT_EQ(stored("AB-00001", "TVEH_MARQUE"), QStringLiteral("Scania"));
    // Compared with Variant(false)'s text, so the check does not depend on how a false bit is
    // spelled.
    EXPECT_EQ(stored("AB-00001", "TVEH_ACTIF"), rt::Variant(false).text());
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00002"));

    // Validate may refuse the move: the record and the change stay.
    f.CTX_MARQUE->setText(QStringLiteral("Volvo"));
    f.cancelMoves = true;
    // Refused: the recordset stays on AB-00002 and the file keeps Renault, the make the fixture
    // gave AB-00002.
    rs->MoveNext();
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00002"));
    EXPECT_EQ(rs->Fields("TVEH_IMMAT").Value().text(), QStringLiteral("AB-00002"));
    EXPECT_TRUE(f.CTX_MARQUE->DataChanged());
    EXPECT_EQ(stored("AB-00002", "TVEH_MARQUE"), QStringLiteral("Renault"));
}

// A program saves through the recordset itself. Update writes the boxes' pending changes, and
// CancelUpdate reloads the boxes from the record.
TEST_F(Bound, TheProgramsEditAndUpdateWriteTheBoxesAndCancelUpdateDropsThem)
{
    FBound& f = openForm();
    auto rs = f.DBD_TVEH->Recordset();
    rs->MoveNext();
    // Saving as the vehicle form does: Edit, then Update.
    f.CTX_MARQUE->setText(QStringLiteral("Man"));
    rs->Edit();
    rs->Update();
    EXPECT_EQ(stored("AB-00002", "TVEH_MARQUE"), QStringLiteral("Man"));
    EXPECT_FALSE(f.CTX_MARQUE->DataChanged());

    // Cancelling: Edit when not editing, then CancelUpdate.
    f.CTX_MARQUE->setText(QStringLiteral("Faux"));
    // Edit only when not already editing, before CancelUpdate.
    if (rs->EditMode() == dao::dbEditNone)
        rs->Edit();
    rs->CancelUpdate();
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Man"));
    EXPECT_FALSE(f.CTX_MARQUE->DataChanged());
    EXPECT_EQ(stored("AB-00002", "TVEH_MARQUE"), QStringLiteral("Man"));
}

// AddNew empties the boxes and enters add mode. UpdateRecord inserts the row, then shows again the
// record that was current before, AB-00002.
TEST_F(Bound, ANewRecordFromTheBoxes)
{
    FBound& f = openForm();
    auto rs = f.DBD_TVEH->Recordset();
    rs->MoveNext();
    rs->AddNew();
    EXPECT_EQ(f.CTX_IMMAT->Text(), QString()); // an empty record
    EXPECT_EQ(rs->EditMode(), dao::dbEditAdd);
    f.CTX_IMMAT->setText(QStringLiteral("ZZ-999"));
    f.CTX_MARQUE->setText(QStringLiteral("Renault"));
    f.DBD_TVEH->UpdateRecord();
    EXPECT_EQ(stored("ZZ-999", "TVEH_MARQUE"), QStringLiteral("Renault"));
    EXPECT_EQ(rs->EditMode(), dao::dbEditNone);
    // The record that was current before is shown again; the new one is
    // reached through the last modified bookmark.
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00002"));
    // LastModified gives the bookmark of the row just inserted; setting it moves the boxes there.
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("ZZ-999"));

    // A new record abandoned: the previous one comes back.
    rs->AddNew();
    f.CTX_IMMAT->setText(QStringLiteral("YY-1"));
    // Drops the unsaved row; ZZ-999, current before AddNew, is shown again.
    rs->CancelUpdate();
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("ZZ-999"));
    EXPECT_EQ(stored("YY-1", "TVEH_IMMAT"), QStringLiteral("<absent>"));
}

// A source naming a missing table makes Refresh raise, yet the control keeps its old recordset and
// the boxes keep their record.
TEST_F(Bound, AFailingRefreshKeepsTheRecordsetAndAFailingSaveKeepsTheChange)
{
    FBound& f = openForm();
    auto before = f.DBD_TVEH->Recordset();
    f.DBD_TVEH->setRecordSource(QStringLiteral("select * from TABLE_ABSENTE"));
    EXPECT_NE(errorOf([&] { f.DBD_TVEH->Refresh(); }), 0);
    EXPECT_EQ(f.DBD_TVEH->Recordset(), before);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QStringLiteral("AB-00001"));

    // A registration that exists: the key refuses the save, the box keeps it.
    f.CTX_IMMAT->setText(QStringLiteral("AB-00002"));
    // AB-00002 already exists and TVEH_IMMAT is the primary key, so the save is refused. The box
    // keeps its text, and the recordset is not left in edit mode.
    EXPECT_EQ(errorOf([&] { f.DBD_TVEH->UpdateRecord(); }), rt::ErrDuplicateKey);
    EXPECT_TRUE(f.CTX_IMMAT->DataChanged());
    EXPECT_EQ(before->EditMode(), dao::dbEditNone);
    EXPECT_EQ(stored("AB-00001", "TVEH_IMMAT"), QStringLiteral("AB-00001"));
}

// A data control outside any form. With no database name Refresh raises; with the name of a
// missing file it raises the file-not-found error and still has no recordset.
TEST_F(Bound, RefreshWithoutADatabaseFileRaises)
{
    bound::Data d;
    d.setRecordSource(QStringLiteral("TVEH"));
    EXPECT_THROW(d.Refresh(), rt::RuntimeError);
    d.setDatabaseName(dir.filePath(QStringLiteral("absent.mdb")));
    EXPECT_EQ(errorOf([&] { d.Refresh(); }), rt::ErrFileNotFound);
    EXPECT_FALSE(d.Recordset());
}

// Each property is set under a name in one letter case and read back in lower case. Texts are
// compared, so the Variant types need not match.
TEST(BoundProperties, TheDataControlsPropertiesByNameInAnyLetterCase)
{
    ft::GTestSession session;
    bound::Data data;
    struct Case {
        const char* name;
        rt::Variant value;
    } cases[] = {
        {"databasename", "c:\\kestramo\\dbpath.mdb"},
        {"RECORDSOURCE", "select * from TVEH"},
        {"ReadOnly", true},
        {"Exclusive", true},
        {"Connect", "Access 2000;"},
        {"RecordsetType", int(bound::vbRSTypeSnapShot)},
        {"Options", 4},
        {"Caption", "Sites"},
        {"EofAction", 2},
        {"BOFAction", 1},
        {"Tag", "données"},
    };
    for (const Case& c : cases) {
        data.setProperty(QString::fromLatin1(c.name), c.value);
        // The setter's spelling and the getter's lower-cased spelling must reach the same
        // property.
        EXPECT_EQ(data.property(QString::fromLatin1(c.name).toLower()).text(), c.value.text()) << c.name;
    }
    EXPECT_EQ(data.RecordSource(), QStringLiteral("select * from TVEH"));
    EXPECT_EQ(data.RecordsetType(), bound::vbRSTypeSnapShot);
    // Set under the name "EofAction" and read through EOFAction().
    EXPECT_EQ(data.EOFAction(), 2);
    // Recordset cannot be set by name; errorOf must give 438.
    EXPECT_EQ(errorOf([&] { data.setProperty(QStringLiteral("Recordset"), 1); }), 438);
}

// The form's save waits on the other connection's open transaction with the hourglass shown. After
// the short lock wait it fails with 3218, and the change stays pending until a later save.
TEST_F(Bound, ASaveThatMeetsAnotherProgramsLockShowsTheHourglassLosesNothingAndSucceedsLater)
{
    bound::showLockWaitsWithHourglass();
    // A short wait so that the save gives up quickly; the usual 5000 is restored at the end.
    dao::setLockWait(200);
    FBound& f = openForm();
    f.CTX_MARQUE->setText(QStringLiteral("Scania"));
    // Another program is writing.
    auto other = dao::DBEngine().Workspaces(0).OpenDatabase(g_dbPath);
    other->BeginTrans();
    // The uncommitted update touches another row, AB-00006, yet the form's save still waits for
    // it.
    other->Execute(QStringLiteral("UPDATE TVEH SET TVEH_CODCLI = 'X' WHERE TVEH_IMMAT = 'AB-00006'"));
    // Cleared so that only the pointers set during this save are recorded.
    session.services().pointers.clear();
    QString text;
    EXPECT_EQ(errorOf([&] { f.DBD_TVEH->UpdateRecord(); }, &text), 3218);
    EXPECT_TRUE(text.contains(QStringLiteral("base.mdb"))) << text.toStdString();
    // The hourglass when the wait begins, then the default pointer when the save gives up.
    EXPECT_EQ(session.services().pointers, (std::vector<int>{vbHourglass, vbDefault}));
    // The change is still in its box, and saved once the other has done.
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Scania"));
    EXPECT_TRUE(f.CTX_MARQUE->DataChanged());
    EXPECT_EQ(stored("AB-00001", "TVEH_MARQUE"), QStringLiteral("Peugeot"));
    // Committing releases the lock. The same UpdateRecord then succeeds, and the other
    // connection's change is kept as well.
    other->CommitTrans();
    f.DBD_TVEH->UpdateRecord();
    EXPECT_EQ(stored("AB-00001", "TVEH_MARQUE"), QStringLiteral("Scania"));
    EXPECT_EQ(stored("AB-00006", "TVEH_CODCLI"), QStringLiteral("X"));
    // Free functions with no object behind them: they are put back so that later tests start from
    // the usual settings.
    dao::setWaitIndicator({});
    dao::setLockWait(5000);
}
