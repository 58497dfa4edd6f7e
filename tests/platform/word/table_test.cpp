#include "platform/word/errors.h"
#include "platform/word/word_test_util.h"

using namespace wordtest;

namespace {

using Tables = Engine;

// What the letters do for one line: to the end of the model's row, then
// cell after cell, typing each value.
void addLine(word::Selection& s, const QStringList& values)
{
    s.EndKey(word::wdRow, word::wdMove);
    for (const QString& v : values) {
        s.MoveRight(word::wdCell);
        s.TypeText(v);
    }
}

TEST_F(Tables, MovingOnFromTheLastCellAddsARowLikeTheLastOne)
{
    word::Document& doc = addFrom(letterShapes());
    EXPECT_EQ(doc.Tables().Count(), 1);
    select(QStringLiteral("IMMAT"));
    EXPECT_EQ(sel().Tables(1).Columns().Count(), 3);
    addLine(sel(), {QStringLiteral("AB-123-CD"), QStringLiteral("Renault"), QStringLiteral("01/02/2027")});
    addLine(sel(), {QStringLiteral("EF-456-GH"), QStringLiteral(" Peugeot "), QString()});
    EXPECT_EQ(sel().Information(word::wdMaximumNumberOfRows).toLong(), 4);
    EXPECT_EQ(sel().Information(word::wdStartOfRangeRowNumber).toLong(), 4);
    // The model's row keeps its bookmarks and text.
    EXPECT_EQ(doc.Bookmarks().Item(QStringLiteral("IMMAT")).Range().Text(), QStringLiteral("immat"));
    EXPECT_EQ(doc.Bookmarks().Count(), 7);

    const QString file = saveAs(QStringLiteral("lignes.docx"));
    const QJsonArray rows = readBack(file).value(QStringLiteral("tables")).toArray().first().toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(1).toArray().at(1).toString(), QStringLiteral("marque"));
    EXPECT_EQ(rows.at(2).toArray(), (QJsonArray{QStringLiteral("AB-123-CD"), QStringLiteral("Renault"), QStringLiteral("01/02/2027")}));
    EXPECT_EQ(rows.at(3).toArray(), (QJsonArray{QStringLiteral("EF-456-GH"), QStringLiteral(" Peugeot "), QString()}));

    // The new rows: the row's and cells' properties and the formatting,
    // without the header-row mark, bookmarks, fields or paragraph ids.
    const QString xml = partOf(file, QStringLiteral("word/document.xml"));
    const QString lastRows = xml.mid(xml.lastIndexOf(QStringLiteral("<w:tr>"), xml.indexOf(QStringLiteral("AB-123-CD"))));
    EXPECT_EQ(lastRows.count(QStringLiteral("<w:tr>")), 2);
    EXPECT_EQ(lastRows.count(QStringLiteral("<w:trHeight w:val=\"400\"/>")), 2);
    EXPECT_EQ(lastRows.count(QStringLiteral("w:fill=\"EEEEEE\"")), 2);
    EXPECT_EQ(lastRows.count(QStringLiteral("<w:jc w:val=\"center\"/>")), 2);
    for (const char* absent : {"tblHeader", "bookmarkStart", "fldChar", "instrText", "w14:paraId", "immat", "marque"})
        EXPECT_FALSE(lastRows.section(QStringLiteral("</w:tbl>"), 0, 0).contains(QString::fromLatin1(absent))) << absent;
    // The text typed in an empty cell takes the formatting the row's runs had.
    EXPECT_TRUE(lastRows.contains(QStringLiteral("<w:r><w:rPr><w:i/><w:sz w:val=\"18\"/></w:rPr><w:t xml:space=\"preserve\">AB-123-CD</w:t></w:r>")))
        << lastRows.toStdString();
}

TEST_F(Tables, MovingToTheNextCellSelectsItsContent)
{
    addFrom(letterShapes());
    select(QStringLiteral("IMMAT"));
    EXPECT_EQ(sel().Columns(1).Index(), 1);
    sel().MoveRight(word::wdCell);
    EXPECT_EQ(selected(), QStringLiteral("marque"));
    EXPECT_EQ(sel().Columns(1).Index(), 2);
    sel().MoveLeft(word::wdCell, 2);
    EXPECT_EQ(selected(), QStringLiteral("Date prévue")); // the previous row's last cell
    EXPECT_EQ(sel().Information(word::wdStartOfRangeRowNumber).toLong(), 1);
    sel().HomeKey(word::wdRow);
    EXPECT_EQ(selected(), QString());
    EXPECT_EQ(sel().Columns(1).Index(), 1);
    sel().EndKey(word::wdColumn);
    EXPECT_EQ(sel().Information(word::wdStartOfRangeRowNumber).toLong(), 2);
    sel().StartOf(word::wdRow);
    sel().StartOf(word::wdColumn);
    EXPECT_EQ(sel().Information(word::wdStartOfRangeRowNumber).toLong(), 1);
    // Outside tables the table members fail; GoTo finds the table.
    sel().HomeKey(word::wdStory);
    EXPECT_FALSE(sel().Information(word::wdWithInTable).toBool());
    EXPECT_EQ(errorOf([&] { sel().Tables(1); }), word::ErrNoSuchMember);
    EXPECT_EQ(errorOf([&] { sel().Columns(1); }), word::ErrNoSuchMember);
    EXPECT_EQ(sel().EndKey(word::wdRow), 0);
    sel().GoTo(word::wdGoToTable, word::wdGoToNext);
    EXPECT_TRUE(sel().Information(word::wdWithInTable).toBool());
    EXPECT_EQ(sel().Columns(1).Index(), 1);
}

TEST_F(Tables, RowsAndCellsInsertedSelectedAndDeletedLeaveSoundTables)
{
    TemplateSpec t = letterShapes();
    t.body += mergedTable();
    word::Document& doc = addFrom(t);
    select(QStringLiteral("IMMAT"));
    sel().InsertRows(2);
    EXPECT_EQ(sel().Information(word::wdMaximumNumberOfRows).toLong(), 4);
    EXPECT_EQ(sel().Information(word::wdStartOfRangeRowNumber).toLong(), 2);
    sel().TypeText(QStringLiteral("rangée"));
    select(QStringLiteral("IMMAT"));
    sel().SelectRow();
    // The field's marks count, its instruction does not.
    EXPECT_EQ(selected(), QStringLiteral("immat\r\amarque\r\a") + QChar(0x13) + QChar(0x14) + QStringLiteral("date") + QChar(0x15) + QStringLiteral("\r\a\r\a"));
    sel().Cells().setHeightRule(0);
    sel().Cells().AutoFit();
    EXPECT_EQ(sel().Cells().Count(), 3);
    // The merged table: a column removed, then its cells one by one.
    select(QStringLiteral("COLC"));
    sel().collapse(false);
    sel().Cells().Delete(3);
    EXPECT_EQ(doc.Bookmarks().Exists(QStringLiteral("COLC")), true); // kept beside the cells it stood in
    sel().GoTo(word::wdGoToTable, word::wdGoToLast);
    sel().Tables(1).Select();
    sel().Cells().Delete(2);
    EXPECT_EQ(doc.Tables().Count(), 1);
    saveAs(QStringLiteral("cellules.docx"));
}

} // namespace
