// Table definitions: lookup, fields, and adding a field as the structure
// update does.
#include "dao_test_util.h"

#include <QFile>

#include <unistd.h>

using namespace dao;
using daotest::errorOf;

namespace {

// Each test reopens the file built here: TVEH has four fields and one row, and TPAR has one field.
// The fixture's connection is closed first.
class TableDefsTest : public daotest::DaoTest {
protected:
    void SetUp() override
    {
        auto db = create();
        db->Execute(QStringLiteral("CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, "
                                   "TVEH_MARQUE TEXT(30), TVEH_ComplIdent TEXT(50), TVEH_EDIT BIT)"));
        db->Execute(QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE) VALUES ('AB-1', 'Peugeot')"));
        db->Execute(QStringLiteral("CREATE TABLE TPAR (TPAR_Ver TEXT(10))"));
        db->Close();
    }

    // The structure update's way of adding a note field.
    static void addNote(TableDef& td, const QString& name)
    {
        // Text of 100 characters, zero length allowed, empty default. Append is the step that
        // writes the field to the file, and the tests below catch its errors.
        FieldPtr f = td.CreateField(name);
        f->setType(dbText);
        f->setSize(100);
        f->setAllowZeroLength(true);
        f->setDefaultValue(QString());
        td.FieldsCollection().Append(f);
    }
};

} // namespace

TEST_F(TableDefsTest, LookUpTablesWithoutLetterCaseAndListTheirFields)
{
    auto db = open();
    TableDefs& tds = db->TableDefsCollection();
    // Two tables, TVEH and TPAR. Lookups by name ignore letter case, but Name gives back the case
    // stored.
    EXPECT_EQ(tds.Count(), 2);
    EXPECT_TRUE(tds.Contains(QStringLiteral("tveh")));
    EXPECT_FALSE(tds.Contains(QStringLiteral("TABSENT")));
    EXPECT_EQ(errorOf([&] { tds[QStringLiteral("TABSENT")]; }), 3265);
    TableDefPtr td = tds[QStringLiteral("tveh")];
    EXPECT_EQ(td->Name(), QStringLiteral("TVEH"));
    Fields& fields = td->FieldsCollection();
    ASSERT_EQ(fields.Count(), 4);
    // Index 2 is the third column declared, so fields keep their declaration order.
    EXPECT_EQ(fields[2].Name(), QStringLiteral("TVEH_ComplIdent"));
    EXPECT_EQ(fields[QStringLiteral("TVEH_COMPLIDENT")].Size(), 50);
    EXPECT_EQ(fields[QStringLiteral("TVEH_COMPLIDENT")].Type(), dbText);
    // The BIT column reads back as dbBoolean.
    EXPECT_EQ(fields[3].Type(), dbBoolean);
    EXPECT_EQ(errorOf([&] { fields[QStringLiteral("TVEH_Note1")]; }), 3265);
    // A table made by a statement is found without an explicit Refresh.
    db->Execute(QStringLiteral("CREATE TABLE TNEW (A LONG)"));
    // The tds reference was taken before the CREATE TABLE, yet it sees TNEW.
    EXPECT_TRUE(tds.Contains(QStringLiteral("TNEW")));
}

TEST_F(TableDefsTest, AppendAddsTheNoteFieldAsTheStructureUpdateDefinesIt)
{
    {
        // The block destroys the first connection, so the later open reads the appended field back
        // from the file.
        auto db = open();
        TableDefPtr td = db->TableDefsCollection()[QStringLiteral("TVEH")];
        addNote(*td, QStringLiteral("TVEH_Note1"));
        EXPECT_TRUE(td->FieldsCollection().Contains(QStringLiteral("TVEH_Note1")));
        // A second time: the field exists, whatever its letter case.
        EXPECT_EQ(errorOf([&] { addNote(*td, QStringLiteral("TVEH_NOTE1")); }), 3191);
    }
    auto db = open();
    Field& note = db->TableDefsCollection()[QStringLiteral("TVEH")]->FieldsCollection()[QStringLiteral("TVEH_Note1")];
    EXPECT_EQ(note.Name(), QStringLiteral("TVEH_Note1"));
    EXPECT_EQ(note.Type(), dbText);
    EXPECT_EQ(note.Size(), 100);
    EXPECT_TRUE(note.AllowZeroLength());
    EXPECT_EQ(note.DefaultValue(), QString());
    // Existing rows hold Null; the field takes "" and 100 characters, not 101.
    auto rs = db->OpenRecordset(QStringLiteral("select * from TVEH"));
    // The row inserted before the field existed reads Null, not the empty default.
    EXPECT_TRUE(rs->Fields(QStringLiteral("TVEH_NOTE1")).Value().isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_NOTE1")).Size(), 100);
    rs->Edit();
    // An empty text is accepted because AllowZeroLength is set. 101 characters raise 3163 and
    // exactly 100 pass.
    rs->Fields(QStringLiteral("TVEH_Note1")).setValue(QString());
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("TVEH_Note1")).setValue(QString(101, QLatin1Char('x'))); }), 3163);
    rs->Fields(QStringLiteral("TVEH_Note1")).setValue(QString(100, QLatin1Char('x')));
    rs->Update();
    auto check = db->OpenRecordset(QStringLiteral("SELECT TVEH_Note1 FROM TVEH"));
    EXPECT_EQ(check->Fields(0).Value().toString().size(), 100);
}

TEST_F(TableDefsTest, DefaultValueAndOtherTypesOfAppendedFields)
{
    auto db = open();
    TableDefPtr td = db->TableDefsCollection()[QStringLiteral("TVEH")];
    // The Integer default "0" also fills the existing row, which reads int16_t 0.
    FieldPtr n = td->CreateField(QStringLiteral("TVEH_Compteur"), dbInteger);
    n->setDefaultValue(QStringLiteral("0"));
    td->FieldsCollection().Append(n);
    FieldPtr t = td->CreateField(QStringLiteral("TVEH_Etat"), dbText, 10);
    // The default is given with its quotes. Stored values read actif without them, while
    // DefaultValue keeps the quoted form.
    t->setDefaultValue(QStringLiteral("\"actif\""));
    td->FieldsCollection().Append(t);
    // Once appended, the field's size can no longer change (3219), and the same field cannot be
    // appended twice (3367).
    EXPECT_EQ(errorOf([&] { t->setSize(20); }), 3219);
    EXPECT_EQ(errorOf([&] { td->FieldsCollection().Append(t); }), 3367);
    auto rs = db->OpenRecordset(QStringLiteral("TVEH"), dbOpenTable);
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_Compteur")).Value(), rt::Variant(int16_t(0)));
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_Etat")).Value(), rt::Variant(QStringLiteral("actif")));
    // AddNew fills the default before Update. The key is set because TVEH_IMMAT is the primary
    // key.
    rs->AddNew();
    EXPECT_EQ(rs->Fields(QStringLiteral("TVEH_Etat")).Value(), rt::Variant(QStringLiteral("actif")));
    rs->Fields(QStringLiteral("TVEH_IMMAT")).setValue(QStringLiteral("ZZ-9"));
    rs->Update();
    EXPECT_EQ(td->FieldsCollection()[QStringLiteral("TVEH_Etat")].DefaultValue(), QStringLiteral("\"actif\""));
}

TEST_F(TableDefsTest, AppendThatTheEngineRefusesRaisesAndAddsNothing)
{
    {
        // Opened with the second argument true: both a field Append and a DELETE raise 3027.
        auto db = open(QStringLiteral("test.mdb"), true);
        TableDefPtr td = db->TableDefsCollection()[QStringLiteral("TVEH")];
        QString text;
        EXPECT_EQ(errorOf([&] { addNote(*td, QStringLiteral("TVEH_Note1")); }, &text), 3027);
        EXPECT_FALSE(text.isEmpty());
        // The refused Append leaves nothing in the collection.
        EXPECT_FALSE(td->FieldsCollection().Contains(QStringLiteral("TVEH_Note1")));
        EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("DELETE FROM TVEH")); }), 3027);
    }
    // The file is write-protected: opened read-only all the same, and
    // refused at the first write (the super-user writes anyway).
    if (geteuid() == 0)
        return;
    // The owner keeps only read permission. Any nonzero error is accepted from the first write.
    QFile::setPermissions(path(QStringLiteral("test.mdb")), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    auto db = open();
    TableDefPtr td = db->TableDefsCollection()[QStringLiteral("TVEH")];
    EXPECT_NE(errorOf([&] { addNote(*td, QStringLiteral("TVEH_Note2")); }), 0);
    EXPECT_FALSE(td->FieldsCollection().Contains(QStringLiteral("TVEH_Note2")));
    // Owner read and write are given back to test.mdb.
    QFile::setPermissions(path(QStringLiteral("test.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
