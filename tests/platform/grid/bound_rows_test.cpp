// The record of each bound row as rows are inserted, deleted and cut off,
// and records added at the end.
#include "grid_test_util.h"

#include "platform/grid/bound_rows.h"

using namespace grid;

namespace {

std::vector<long> records(const BoundRows& b, int rows)
{
    std::vector<long> out;
    for (int r = 1; r <= rows; ++r)
        out.push_back(b.recordOf(r));
    return out;
}

} // namespace

TEST(BoundRows, RowsKeepTheirRecordsThroughInsertsDeletesAndCuts)
{
    bound::Data data;
    Sheet sheet;
    BoundRows b(sheet);
    b.data = &data;
    sheet.setMaxRows(4);
    b.reset(4);
    EXPECT_TRUE(b.inOrder());
    EXPECT_EQ(records(b, 5), (std::vector<long> {0, 1, 2, 3, -1}));
    EXPECT_EQ(b.lastRow(), 4);

    // A row added at the end for the next record keeps the rows in order.
    sheet.setMaxRows(5);
    b.showNewRecord(5, 4);
    EXPECT_TRUE(b.inOrder());
    EXPECT_EQ(b.rowOfRecord(4), 5);

    // An inserted row shows no record; the rows after it keep theirs.
    b.insertRow(2);
    sheet.insertRow(2);
    EXPECT_FALSE(b.inOrder());
    EXPECT_EQ(records(b, 6), (std::vector<long> {0, -1, 1, 2, 3, 4}));
    EXPECT_EQ(b.rowOfRecord(3), 5);

    b.deleteRow(4);
    sheet.deleteRow(4);
    EXPECT_EQ(records(b, 5), (std::vector<long> {0, -1, 1, 3, 4}));
    EXPECT_EQ(b.lastRow(), 5);

    // The inserted row written as a new record.
    b.showNewRecord(2, 7);
    EXPECT_EQ(b.rowOfRecord(7), 2);

    sheet.setMaxRows(3);
    b.setMaxRows(3);
    EXPECT_EQ(records(b, 4), (std::vector<long> {0, 7, 1, -1}));
    EXPECT_EQ(b.rowOfRecord(4), -1);

    // Without a data control no row shows a record.
    b.data = nullptr;
    EXPECT_EQ(records(b, 3), (std::vector<long> {-1, -1, -1}));
}

TEST(BoundRows, ColumnsFindTheirFieldsAsStatementsNameThem)
{
    Sheet sheet;
    BoundRows b(sheet);
    const std::vector<RecordSource::Field> fields = {{"TVEH_IMMAT", dao::dbText}, {"TVEH_DETAIL_DATVIS", dao::dbDate}};
    b.dataFields = {{1, "tveh_immat"}, {2, "TVEH_DETAIL.TVEH_DETAIL_DatVis"}, {3, "[TVEH_IMMAT]"}, {4, "TVEH_MARQUE"}, {6, " "}};
    EXPECT_TRUE(b.columnsNamed(4));
    b.bindColumns(fields, 6);
    EXPECT_TRUE(b.hasField(1));
    EXPECT_EQ(b.fieldType(2), dao::dbDate);
    EXPECT_EQ(b.fieldType(3), dao::dbText);
    EXPECT_FALSE(b.hasField(4)); // a field the recordset lacks
    EXPECT_FALSE(b.hasField(5));
    EXPECT_FALSE(b.hasField(6));

    BoundRows blank(sheet);
    blank.dataFields = {{2, "  "}, {9, "TVEH_IMMAT"}};
    EXPECT_FALSE(blank.columnsNamed(4)); // blank, or beyond the columns
}
