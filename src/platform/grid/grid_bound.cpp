// The grid bound to a data control: the link with the control, the rows
// read again when the control reads its recordset again, the active row
// kept on the current record, and the changed cells written back.
#include "platform/grid/grid_p.h"

#include "platform/forms/form.h"
#include "platform/runtime/names.h"

#include <QHeaderView>
#include <algorithm>

namespace grid {

// ---------------------------------------------------------------------------
// Link
// ---------------------------------------------------------------------------

void Grid::dataReloaded(bound::Data&)
{
    d->reloadBound();
}

void Grid::dataMoved(bound::Data&)
{
    d->followRecord();
}

void Grid::dataRecordWritten(bound::Data&, bool added)
{
    d->afterRecordWritten(added);
}

void Grid::dataRecordDeleted(bound::Data&)
{
    d->reloadBound();
}

void Grid::dataAttach(bound::Data& data)
{
    setDataSource(&data);
}

bound::Data* Grid::DataSource() const
{
    return d->bound.data;
}

void Grid::setDataSource(bound::Data* data)
{
    if (d->bound.data == data)
        return;
    if (d->bound.data)
        d->bound.data->removeClient(this);
    d->bound.data = data;
    d->bound.reset(0);
    if (data) {
        forms::Control::setDataSource(data->Name());
        data->addClient(this);
        if (data->rawRecordset())
            d->reloadBound();
    }
}

void Grid::setDataSource(const QString& dataControlName)
{
    forms::Control::setDataSource(dataControlName);
    if (d->bound.data && !rt::sameName(d->bound.data->Name(), dataControlName))
        setDataSource(static_cast<bound::Data*>(nullptr));
    d->dataSource();
}

bound::Data* GridPrivate::dataSource()
{
    // A data control named on the form, found once it exists.
    if (!bound.data && q->Parent() && !q->forms::Control::DataSource().isEmpty()) {
        if (auto* c = dynamic_cast<bound::Data*>(q->Parent()->findControlNoLoad(q->forms::Control::DataSource())))
            q->setDataSource(c);
    }
    return bound.data;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void GridPrivate::reloadBound()
{
    if (view)
        view->closeOpenEditor(false);
    const RecordSource source(bound.data);
    sheet.clearRows();
    bound.reset(0);
    if (!source.isOpen()) {
        bound.bindColumns({}, sheet.maxCols());
        resizeRows(0);
        refreshView();
        return;
    }
    const std::vector<RecordSource::Field> fields = source.fields();
    if (!bound.columnsNamed(sheet.maxCols())) {
        // No column names a field: one column per field.
        sheet.setMaxCols(int(fields.size()));
        for (int i = 0; i < int(fields.size()); ++i) {
            bound.dataFields[i + 1] = fields[size_t(i)].name;
            if (dataAutoHeadings)
                sheet.setText(i + 1, 0, fields[size_t(i)].name);
        }
    }
    bound.bindColumns(fields, sheet.maxCols());

    long count = source.count();
    if (virtualMode && virtualMaxRows >= 0)
        count = std::min(count, virtualMaxRows);
    // Rows of the previous contents are gone: the model starts afresh.
    sheet.setMaxRows(int(count));
    bound.reset(int(count));
    const long pos = bound.data->currentPosition();
    activeRow = pos >= 0 && pos < count ? int(pos) + 1 : 1;
    activeCol = std::clamp(activeCol, 1, std::max(1, sheet.maxCols()));
    refreshView();
    const int maxRows = sheet.maxRows();
    if (view && maxRows > 0) {
        view->scrollTo(model->index(activeRow - 1, activeCol - 1));
        // The rows the view shows first are read now, as the refresh reads
        // them, so that the first paint has them.
        const int top = std::max(0, view->rowAt(0)) + 1;
        const int rowH = std::max(1, view->verticalHeader()->defaultSectionSize());
        const int shown = view->viewport()->height() / rowH + 2;
        for (int r = top; r <= std::min(maxRows, top + shown); ++r)
            ensureLoaded(r);
    }
}

// ---------------------------------------------------------------------------
// Following the current record
// ---------------------------------------------------------------------------

void GridPrivate::followRecord()
{
    if (!bound.data || inEvent)
        return;
    const RecordSource source(bound.data);
    if (!source.isOpen() || source.adding())
        return;
    if (view)
        view->viewport()->update(); // rows left unread may be read now
    const int r = bound.rowOfRecord(bound.data->currentPosition());
    if (r < 1 || r > sheet.maxRows())
        return;
    // Values of the record may have changed (a cancelled edit, an update).
    const RowData* rd = sheet.findRow(r);
    if (rd && rd->loaded && !rd->pinned)
        forgetRow(r);
    if (r == activeRow)
        return;
    activeRow = r;
    if (sheet.maxCols() >= 1)
        showActiveCell(std::clamp(activeCol, 1, sheet.maxCols()), r);
}

void GridPrivate::forgetRow(int r)
{
    sheet.eraseRow(r);
    if (model)
        model->rowChanged(r);
}

void GridPrivate::afterRecordWritten(bool added)
{
    RecordSource source(bound.data);
    if (!source.isOpen())
        return;
    if (!added) {
        const int r = bound.rowOfRecord(bound.data->currentPosition());
        const RowData* rd = sheet.findRow(r);
        if (r >= 1 && rd && rd->loaded && !rd->anyChanged())
            forgetRow(r);
        return;
    }
    // A record added through the data control: a row at the end shows it.
    const long pos = source.lastModifiedPosition();
    if (pos < 0 || bound.rowOfRecord(pos) >= 1)
        return;
    resizeRows(sheet.maxRows() + 1);
    bound.showNewRecord(sheet.maxRows(), pos);
}

// ---------------------------------------------------------------------------
// Writing back
// ---------------------------------------------------------------------------

void GridPrivate::saveBound(int onlyRow)
{
    if (!RecordSource(bound.data).isOpen())
        return;
    if (view)
        view->commitOpenEditor();
    bound.save(onlyRow);
}

} // namespace grid
