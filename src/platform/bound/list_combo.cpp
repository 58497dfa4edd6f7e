/*
 * Implements the list combo. Columns are kept in `columns_`, and every column setter goes through
 * the current column `col_`. `applyColumns` pushes headers and widths into the table view that
 * drops down. `setListSource` registers the combo as a client of a data control. `ReadList` then
 * fills the model with one row per record, so a row's index is the record's order. Choosing a row
 * moves the data control there, and unknown property names fall through to the combo base.
 */
#include "platform/bound/list_combo.h"

#include "platform/forms/form.h"
#include "platform/forms/properties.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/names.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace bound {

namespace {

// Rows of the list as they drop down.
constexpr int kVisibleRows = 12;

void raiseInvalidValue()
{
    // Every setter here rejects bad values with error 380 and this message.
    rt::Raise(380, QStringLiteral("Valeur de propriété non valide"));
}

} // namespace

ListCombo::ListCombo()
    : forms::ComboBox(QStringLiteral("ListCombo"))
{
    QComboBox* combo = comboBox();
    // The model is parented to the combo, which deletes it; the view gets its owner only at
    // `setView` below.
    model_ = new QStandardItemModel(0, 1, combo);
    view_ = new QTableView;
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setMinimumSectionSize(1);
    // Rows are one font height plus 4 pixels. The minimum section size of 1 keeps Qt from forcing
    // a taller row.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->horizontalHeader()->setHighlightSections(false);
    combo->setModel(model_);
    combo->setView(view_); // the combo owns the view from now on
    combo->setModelColumn(0);
    combo->setMaxVisibleItems(kVisibleRows);
    setStyle(forms::vbComboDropdownList);
    // Gives the default single column (1440 twips, no header) its width from the start.
    applyColumns();
}

ListCombo::~ListCombo()
{
    // Unregisters so that the data control no longer notifies a destroyed combo.
    if (data_)
        data_->removeClient(this);
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

void ListCombo::setColumns(int n)
{
    if (n < 1)
        raiseInvalidValue();
    columns_.resize(size_t(n));
    // Keeps `col_` valid when columns shrink: with `col_` 3, `setColumns(2)` leaves it at 1. The
    // column accessors index `columns_` by `col_` without a check and rely on this.
    col_ = std::min(col_, n - 1);
    model_->setColumnCount(n);
    applyColumns();
}

void ListCombo::setCol(int col)
{
    if (col < 0 || col >= Columns())
        raiseInvalidValue();
    col_ = col;
}

QString ListCombo::ColName() const { return columns_[size_t(col_)].name; }
void ListCombo::setColName(const QString& name) { columns_[size_t(col_)].name = name; }
QString ListCombo::ColDataField() const { return columns_[size_t(col_)].field; }
void ListCombo::setColDataField(const QString& field) { columns_[size_t(col_)].field = field; }
QString ListCombo::ColHeaderText() const { return columns_[size_t(col_)].header; }

void ListCombo::setColHeaderText(const QString& text)
{
    columns_[size_t(col_)].header = text;
    applyColumns();
}

int ListCombo::ColWidth() const { return columns_[size_t(col_)].width; }

void ListCombo::setColWidth(int twips)
{
    if (twips < 0)
        raiseInvalidValue();
    columns_[size_t(col_)].width = twips;
    applyColumns();
}

void ListCombo::setListWidth(int twips)
{
    if (twips < 0)
        raiseInvalidValue();
    listWidth_ = twips;
    applyColumns();
}

void ListCombo::applyColumns()
{
    int total = 0;
    for (int j = 0; j < Columns(); ++j) {
        const Column& c = columns_[size_t(j)];
        model_->setHeaderData(j, Qt::Horizontal, c.header);
        const int px = forms::twipsToPixels(c.width);
        view_->setColumnWidth(j, px);
        total += px;
    }
    // The header row shows only when at least one column has header text.
    view_->horizontalHeader()->setVisible(std::any_of(columns_.begin(), columns_.end(),
                                                      [](const Column& c) { return !c.header.isEmpty(); }));
    // The list is as wide as asked, else as its columns (and its scroll bar).
    const int wanted = listWidth_ > 0 ? forms::twipsToPixels(listWidth_)
                                      : total + view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // Without a `ListWidth`, the width is the sum of the column pixel widths plus a scroll bar
    // width and 4 pixels.
    view_->setMinimumWidth(wanted);
}

QString ListCombo::ColText(int row, int col) const
{
    if (row < 0 || row >= model_->rowCount() || col < 0 || col >= model_->columnCount())
        return QString();
    return model_->index(row, col).data().toString();
}

// ---------------------------------------------------------------------------
// Data
// ---------------------------------------------------------------------------

void ListCombo::setListSource(Data* data)
{
    // Setting the same source again does not reread the list.
    if (data_ == data)
        return;
    if (data_)
        data_->removeClient(this);
    data_ = data;
    if (data_) {
        // Keeps the `DataSource` property naming the new data control.
        forms::Control::setDataSource(data_->Name());
        data_->addClient(this);
    }
    ReadList();
}

void ListCombo::dataAttach(Data& d)
{
    setListSource(&d);
}

void ListCombo::dataReloaded(Data&)
{
    ReadList();
}

void ListCombo::ReadList()
{
    // Clears the choice before the rows go, so no chosen row refers to a removed record.
    comboBox()->setCurrentIndex(-1);
    model_->removeRows(0, model_->rowCount());
    dao::Recordset* rs = data_ ? data_->rawRecordset() : nullptr;
    if (!rs || (rs->Eof() && rs->Bof()))
        return;
    // The fields of the columns, then every record; the data control's
    // current record is put back.
    dao::Fields& fields = rs->FieldsCollection();
    std::vector<int> index;
    for (const Column& c : columns_) {
        int found = -1;
        // A blank `ColDataField` skips the search, giving -1 and an empty cell in each row. With
        // several matching names the last one wins, since the loop does not stop.
        for (int i = 0; i < fields.Count() && !c.field.trimmed().isEmpty(); ++i)
            if (rt::sameName(fields[i].Name(), c.field.trimmed()))
                found = i;
        index.push_back(found);
    }
    // The walk below ends at EOF, so the current position is noted and restored afterwards. With
    // no current record, the recordset is left on its first record instead.
    const long back = rs->Eof() || rs->Bof() ? -1 : rs->AbsolutePosition();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QList<QStandardItem*> row;
        for (int i : index)
            row.append(new QStandardItem(i >= 0 ? fields[i].Value().text() : QString()));
        model_->appendRow(row);
    }
    if (back >= 0)
        rs->setAbsolutePosition(back);
    else
        rs->MoveFirst();
    // Cleared again because Qt's combo box picks the first row when rows arrive in an empty model;
    // the header says a reload keeps no choice.
    comboBox()->setCurrentIndex(-1);
}

void ListCombo::setText(const QString& text)
{
    // Empty text only clears an existing choice; any other text is handled by the base combo.
    if (text.isEmpty()) {
        if (ListIndex() >= 0)
            setListIndex(-1);
        return;
    }
    forms::ComboBox::setText(text);
}

void ListCombo::itemChosen(int index)
{
    // The row index equals the record's 0-based order as `ReadList` read it. Row -1 (no choice)
    // moves nothing.
    if (data_ && index >= 0)
        data_->moveTo(index);
}

void ListCombo::detach()
{
    if (data_)
        data_->removeClient(this);
    data_ = nullptr;
    // Drops the data control before the base class detaches, so no notice reaches a detached
    // combo.
    forms::ComboBox::detach();
}

// ---------------------------------------------------------------------------
// Properties by name
// ---------------------------------------------------------------------------

namespace {
// Consulted before the base combo's properties; names not listed here fall through to
// `forms::ComboBox`.
const forms::PropertyTable<ListCombo> ListComboProperties = {
    {"Text", &ListCombo::Text, &ListCombo::setText},
    // The data control whose records fill the list, by name.
    {"DataSource", &forms::Control::DataSource, &forms::Control::setDataSource},
    {"Columns", &ListCombo::Columns, &ListCombo::setColumns},
    {"Col", &ListCombo::Col, &ListCombo::setCol},
    {"ColName", &ListCombo::ColName, &ListCombo::setColName},
    {"ColDataField", &ListCombo::ColDataField, &ListCombo::setColDataField},
    {"ColHeaderText", &ListCombo::ColHeaderText, &ListCombo::setColHeaderText},
    {"ColWidth", &ListCombo::ColWidth,
     [](ListCombo& c, const rt::Variant& v) { c.setColWidth(int(v.toDouble() + 0.5)); }},
    {"ListWidth", &ListCombo::ListWidth,
     [](ListCombo& c, const rt::Variant& v) { c.setListWidth(int(v.toDouble() + 0.5)); }},
};
} // namespace

rt::Variant ListCombo::property(const QString& name) const
{
    if (auto v = ListComboProperties.read(*this, name))
        return *v;
    return forms::ComboBox::property(name);
}

void ListCombo::setProperty(const QString& name, const rt::Variant& value)
{
    if (ListComboProperties.write(*this, name, value))
        return;
    forms::ComboBox::setProperty(name, value);
}

void registerListComboKind()
{
    // The static local runs its initializer once, so repeated calls register the kind only once.
    static const bool done = [] {
        forms::registerControlKind(QStringLiteral("ListCombo"), [] { return std::make_unique<ListCombo>(); });
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Calls the registration during static initialization, so linking this file is enough to make
// "ListCombo" known.
const bool listComboKindRegistered = (registerListComboKind(), true);
} // namespace

} // namespace bound
