// The grid bound to a data control: rows read from the recordset in blocks
// as they are needed, the active row kept on the current record, and the
// changed cells written back.
#include "platform/grid/grid_p.h"

#include "platform/forms/form.h"
#include "platform/runtime/errors.h"

#include <QHeaderView>
#include <QTimer>
#include <algorithm>

namespace grid {

namespace {

// Rows read from the recordset in one go.
constexpr int kBlock = 64;

// The position of a recordset, to be put back after reading other records.
struct SavedPosition {
    explicit SavedPosition(dao::Recordset* rs)
        : rs(rs)
    {
        eof = rs->Eof();
        bof = rs->Bof();
        if (!eof && !bof)
            rt::ResumeNext([&] { bookmark = rs->Bookmark(); });
    }
    void restore()
    {
        rt::ResumeNext([&] {
            if (!bookmark.isEmpty())
                rs->setBookmark(bookmark);
            else if (eof && !bof) {
                rs->MoveLast();
                rs->MoveNext();
            } else if (bof && !eof) {
                rs->MoveFirst();
                rs->MovePrevious();
            }
        });
    }
    dao::Recordset* rs;
    QByteArray bookmark;
    bool eof = false, bof = false;
};

int fieldIndexOf(dao::Fields& fs, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return -1;
    const int count = fs.Count();
    for (int i = 0; i < count; ++i)
        if (fs[i].Name().compare(n, Qt::CaseInsensitive) == 0)
            return i;
    // "TABLE.FIELD" or "[FIELD]" as written in a statement.
    QString bare = n.mid(n.lastIndexOf(QLatin1Char('.')) + 1);
    bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    for (int i = 0; i < count; ++i)
        if (fs[i].Name().compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The number of records of a recordset's statement or table, counted by
// the database; -1 when it cannot be counted that way.
long countRecords(const dao::DatabasePtr& db, dao::Recordset* rs)
{
    if (!db || rs->Type() == dao::dbOpenTable)
        return -1;
    QString source = rs->Name().trimmed();
    while (source.endsWith(QLatin1Char(';')))
        source.chop(1);
    if (source.isEmpty())
        return -1;
    const bool statement = source.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
    if (!statement && source.contains(QLatin1Char(' ')) && !source.startsWith(QLatin1Char('[')))
        return -1;
    const QString sql = statement ? QStringLiteral("SELECT Count(*) AS N FROM (%1)").arg(source)
                                  : QStringLiteral("SELECT Count(*) AS N FROM %1").arg(source.startsWith(QLatin1Char('[')) ? source : QLatin1Char('[') + source + QLatin1Char(']'));
    long n = -1;
    rt::ResumeNext([&] {
        dao::RecordsetPtr c = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        if (!c->Eof())
            n = c->Fields(0).Value().toLong();
        c->Close();
    });
    return n;
}

} // namespace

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
    return d->data;
}

void Grid::setDataSource(bound::Data* data)
{
    if (d->data == data)
        return;
    if (d->data)
        d->data->removeClient(this);
    d->data = data;
    d->rowMap.clear();
    d->boundRows = 0;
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
    if (d->data && d->data->Name().compare(dataControlName, Qt::CaseInsensitive) != 0)
        setDataSource(static_cast<bound::Data*>(nullptr));
    d->dataSource();
}

bound::Data* GridPrivate::dataSource()
{
    // A data control named on the form, found once it exists.
    if (!data && q->Parent() && !q->forms::Control::DataSource().isEmpty()) {
        if (auto* c = dynamic_cast<bound::Data*>(q->Parent()->findControlNoLoad(q->forms::Control::DataSource())))
            q->setDataSource(c);
    }
    return data;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void GridPrivate::reloadBound()
{
    if (view)
        view->closeOpenEditor(false);
    dao::Recordset* rs = data ? data->rawRecordset() : nullptr;
    clearRowsContents();
    boundRows = 0;
    fieldIndex.clear();
    fieldType.clear();
    if (!rs) {
        resizeRows(0);
        refreshView();
        return;
    }
    dao::Fields& fs = rs->FieldsCollection();
    const bool named = std::any_of(dataFields.begin(), dataFields.end(), [&](auto& p) {
        return p.first >= 1 && p.first <= maxCols && !p.second.trimmed().isEmpty();
    });
    if (!named) {
        // No column names a field: one column per field.
        maxCols = fs.Count();
        for (int i = 0; i < fs.Count(); ++i) {
            dataFields[i + 1] = fs[i].Name();
            if (dataAutoHeadings) {
                RowData& h = rows[0];
                if (int(h.cells.size()) < maxCols + 1)
                    h.cells.resize(size_t(maxCols) + 1);
                h.cells[i + 1] = fs[i].Name();
                headerSet.insert(i + 1);
            }
        }
    }
    fieldIndex.assign(size_t(maxCols) + 1, -1);
    fieldType.assign(size_t(maxCols) + 1, 0);
    for (int c = 1; c <= maxCols; ++c) {
        auto it = dataFields.find(c);
        if (it == dataFields.end())
            continue;
        const int i = fieldIndexOf(fs, it->second);
        fieldIndex[c] = i;
        if (i >= 0)
            fieldType[c] = fs[i].Type();
    }

    // The number of records, counted by the database on the same statement
    // so that the rows need not all be read now; else by reaching the end
    // of the recordset.
    long count = 0;
    if (!(rs->Eof() && rs->Bof())) {
        count = countRecords(data->Database(), rs);
        if (count < 0 && rs->EditMode() == dao::dbEditNone) {
            SavedPosition keep(rs);
            rs->MoveLast();
            count = rs->RecordCount();
            keep.restore();
        }
        count = std::max(count, 0L);
    }
    if (virtualMode && virtualMaxRows >= 0)
        count = std::min(count, virtualMaxRows);
    // Rows of the previous contents are gone: the model starts afresh.
    maxRows = int(count);
    boundRows = int(count);
    const long pos = data->currentPosition();
    activeRow = pos >= 0 && pos < count ? int(pos) + 1 : 1;
    activeCol = std::clamp(activeCol, 1, std::max(1, maxCols));
    refreshView();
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

void GridPrivate::loadBlock(int first)
{
    dao::Recordset* rs = data ? data->rawRecordset() : nullptr;
    if (!rs || rs->EditMode() != dao::dbEditNone)
        return; // moving now would drop the record being edited; read later
    if (!rs->Eof() && !rs->Bof() && !rt::ResumeNext([&] { (void)rs->Bookmark(); }))
        return; // the current record was just deleted: its place would be lost; read later
    // The rows of the block: unread bound rows whose records follow each other.
    std::vector<int> block;
    const long pos0 = recordOf(first);
    for (int r = first; r <= maxRows && int(block.size()) < kBlock; ++r) {
        if (recordOf(r) != pos0 + long(block.size()))
            break;
        auto it = rows.find(r);
        if (it != rows.end() && it->second.loaded)
            break;
        block.push_back(r);
    }
    if (block.empty())
        return;

    std::vector<std::vector<rt::Variant>> values(block.size());
    long shortBy = 0;
    loading = true;
    {
        SavedPosition keep(rs);
        try {
            rs->setAbsolutePosition(pos0);
            dao::Fields& fs = rs->FieldsCollection();
            for (size_t k = 0; k < block.size(); ++k) {
                if (rs->Eof()) {
                    shortBy = long(block.size() - k);
                    break;
                }
                auto& vals = values[k];
                vals.resize(size_t(maxCols) + 1);
                for (int c = 1; c <= maxCols && c < int(fieldIndex.size()); ++c)
                    if (fieldIndex[c] >= 0)
                        vals[c] = fs[fieldIndex[c]].Value();
                if (k + 1 < block.size())
                    rs->MoveNext();
            }
        } catch (const std::exception&) {
            // A record that can no longer be read shows empty.
        }
        keep.restore();
    }
    loading = false;

    for (int r : block) {
        RowData& rd = rows[r];
        rd.loaded = true;
        lru.push_back(r);
    }
    const int savedLoadingRow = loadingRow;
    for (size_t k = 0; k < block.size(); ++k) {
        const int r = block[k];
        loadingRow = r;
        for (int c = 1; c <= maxCols && c < int(fieldIndex.size()); ++c) {
            if (fieldIndex[c] < 0)
                continue;
            bool cancel = false;
            fireDataFill(c, r, 1, cancel);
            if (cancel)
                continue;
            const rt::Variant v = c < int(values[k].size()) ? values[k][c] : rt::Variant::Null();
            rows[r].setText(c, cells::textFor(format(c, r), v));
        }
    }
    loadingRow = savedLoadingRow;
    evict();
    if (shortBy > 0 && rowMap.empty() && block.back() == boundRows && container) {
        // The recordset ended before the count: it lost records since. The
        // rows that show nothing go, once the current work is done.
        const long real = recordOf(block.back()) + 1 - shortBy;
        QPointer<bound::Data> from = data;
        QTimer::singleShot(0, container, [this, real, from] {
            if (data == from && rowMap.empty() && real >= 0 && real < boundRows && boundRows == maxRows) {
                resizeRows(int(real));
                boundRows = int(real);
            }
        });
    }
}

// ---------------------------------------------------------------------------
// Following the current record
// ---------------------------------------------------------------------------

void GridPrivate::followRecord()
{
    if (!data || inEvent)
        return;
    dao::Recordset* rs = data->rawRecordset();
    if (!rs || rs->EditMode() == dao::dbEditAdd)
        return;
    if (view)
        view->viewport()->update(); // rows left unread may be read now
    const long pos = data->currentPosition();
    const int r = rowOfRecord(pos);
    if (r < 1 || r > maxRows)
        return;
    // Values of the record may have changed (a cancelled edit, an update).
    auto it = rows.find(r);
    if (it != rows.end() && it->second.loaded && !it->second.pinned)
        forgetRow(it);
    if (r == activeRow)
        return;
    activeRow = r;
    if (maxCols >= 1)
        showActiveCell(std::clamp(activeCol, 1, maxCols), r);
}

void GridPrivate::forgetRow(std::unordered_map<int, RowData>::iterator it)
{
    const int r = it->first;
    rows.erase(it);
    if (model)
        model->rowChanged(r);
}

void GridPrivate::afterRecordWritten(bool added)
{
    dao::Recordset* rs = data ? data->rawRecordset() : nullptr;
    if (!rs)
        return;
    if (!added) {
        const long pos = data->currentPosition();
        const int r = rowOfRecord(pos);
        auto it = rows.find(r);
        if (r >= 1 && it != rows.end() && it->second.loaded && !it->second.anyChanged())
            forgetRow(it);
        return;
    }
    // A record added through the data control: a row at the end shows it.
    long pos = -1;
    {
        SavedPosition keep(rs);
        rt::ResumeNext([&] {
            rs->setBookmark(rs->LastModified());
            pos = rs->AbsolutePosition();
        });
        keep.restore();
    }
    if (pos < 0 || rowOfRecord(pos) >= 1)
        return;
    resizeRows(maxRows + 1);
    showNewRecord(maxRows, pos);
}

void GridPrivate::showNewRecord(int r, long pos)
{
    if (rowMap.empty() && r == boundRows + 1 && pos == boundRows) {
        ++boundRows;
    } else {
        materializeRowMap();
        rowMap[r] = pos;
    }
}

// ---------------------------------------------------------------------------
// Writing back
// ---------------------------------------------------------------------------

void GridPrivate::saveBound(int onlyRow)
{
    dao::Recordset* rs = data ? data->rawRecordset() : nullptr;
    if (!rs)
        return;
    if (view)
        view->commitOpenEditor();
    std::vector<int> toSave;
    for (auto& [r, rd] : rows)
        if (r >= 1 && r <= maxRows && rd.anyChanged() && (onlyRow < 0 || r == onlyRow))
            toSave.push_back(r);
    if (toSave.empty())
        return;
    std::sort(toSave.begin(), toSave.end());

    SavedPosition keep(rs);
    try {
        for (int r : toSave) {
            std::vector<std::pair<int, rt::Variant>> vals;
            for (int c = 1; c <= maxCols && c < int(fieldIndex.size()); ++c) {
                if (fieldIndex[c] < 0 || !rows[r].isChanged(c))
                    continue;
                bool cancel = false;
                fireDataFill(c, r, 0, cancel);
                if (cancel)
                    continue;
                vals.emplace_back(c, cells::fieldValue(format(c, r), rows[r].text(c), fieldType[c]));
            }
            if (!vals.empty()) {
                const long pos = recordOf(r);
                if (pos >= 0) {
                    rs->setAbsolutePosition(pos);
                    rs->Edit();
                } else {
                    rs->AddNew();
                }
                dao::Fields& fs = rs->FieldsCollection();
                for (auto& [c, v] : vals)
                    fs[fieldIndex[c]].setValue(v);
                rs->Update();
                if (pos < 0) {
                    rs->setBookmark(rs->LastModified());
                    showNewRecord(r, rs->AbsolutePosition());
                }
            }
            std::fill(rows[r].changed.begin(), rows[r].changed.end(), 0);
        }
    } catch (...) {
        if (rs->EditMode() != dao::dbEditNone)
            rt::ResumeNext([&] { rs->CancelUpdate(); });
        keep.restore();
        throw;
    }
    keep.restore();
}

} // namespace grid
