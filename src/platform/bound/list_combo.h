#pragma once
// The list combo: a drop-down list whose rows are the records of a data
// control and whose columns show fields of those records, each with its
// header. The box shows the first column of the chosen row; choosing a row
// (the user or the program) makes its record the data control's current
// record, so that the program reads the other fields of the choice there.
//
// In a control table it is the kind "ListCombo", its DataSource naming the
// data control; the columns are given by settings:
//   {"ListCombo", "DBC_SITE", -1, "FRM_Site", "", 480, 240, 1500, 315, 1,
//    {{"DataSource", "DBD_SITE"}, {"Columns", 2}, {"ListWidth", 4200},
//     {"Col", 0}, {"ColName", "Col_Code"}, {"ColDataField", "TSITE_CODE"}, {"ColHeaderText", "Code"}, {"ColWidth", 900},
//     {"Col", 1}, {"ColName", "Col_Libelle"}, ...}}
// The list is read again at each Refresh of the data control (it keeps no
// choice across a reload); moving the data control does not choose a row.
#include "platform/bound/data.h"
#include "platform/forms/controls.h"

#include <QString>
#include <vector>

class QStandardItemModel;
class QTableView;

namespace bound {

class ListCombo : public forms::ComboBox, public DataClient {
public:
    ListCombo();
    ~ListCombo() override;

    // --- columns (0-based; properties of the column `Col`) ------------------
    int Columns() const { return int(columns_.size()); }
    void setColumns(int n); // at least 1
    int Col() const { return col_; }
    void setCol(int col); // 380 out of range
    QString ColName() const;
    void setColName(const QString& name);
    QString ColDataField() const;
    void setColDataField(const QString& field);
    QString ColHeaderText() const;
    void setColHeaderText(const QString& text);
    // Width in twips of the column in the list.
    int ColWidth() const;
    void setColWidth(int twips);
    // Width in twips of the list that drops down (0: the box's width).
    int ListWidth() const { return listWidth_; }
    void setListWidth(int twips);
    // The text of a row's column, 0-based ("" out of range).
    QString ColText(int row, int col) const;

    // --- data ---------------------------------------------------------------
    // The data control whose records fill the list (nullptr when none).
    Data* ListSource() const { return data_; }
    void setListSource(Data* data);
    // Reads the rows again from the data control's records.
    void ReadList();

    // The text of the box: the first column of the chosen row. "" chooses no
    // row; another text must be that of a row (else 383), which is chosen.
    void setText(const QString& text);

    rt::Variant property(const QString& name) const override;
    void setProperty(const QString& name, const rt::Variant& value) override;
    bool isBindable() const override { return false; }
    void detach() override;

protected:
    void itemChosen(int index) override;

private:
    void dataReloaded(Data&) override;
    void dataAttach(Data& d) override;
    void applyColumns();

    struct Column {
        QString name;
        QString field;
        QString header;
        int width = 1440;
    };
    std::vector<Column> columns_ {Column {}};
    int col_ = 0;
    int listWidth_ = 0;
    Data* data_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* view_ = nullptr;
};

// Registers the kind "ListCombo" with the form run time (done once, also
// when the combo's code is linked in).
void registerListComboKind();

} // namespace bound
