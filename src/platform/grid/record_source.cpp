#include "platform/grid/record_source.h"

#include "platform/bound/data.h"
#include "platform/forms/errors.h"
#include "platform/runtime/errors.h"

#include <algorithm>

namespace grid {

namespace {

// The position of a recordset, to be put back after reading other records.
struct SavedPosition {
    explicit SavedPosition(dao::Recordset* recordset)
        : rs(recordset)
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

// The number of records of a recordset's statement or table, counted by
// the database; -1 when it cannot be counted that way.
long countBySource(const dao::DatabasePtr& db, dao::Recordset* rs)
{
    if (!db || rs->Type() == dao::dbOpenTable)
        return -1;
    QString source = rs->Name().trimmed();
    while (source.endsWith(QLatin1Char(';')))
        source.chop(1);
    if (source.isEmpty())
        return -1;
    QString from;
    if (dao::isStatement(source))
        from = QLatin1Char('(') + source + QLatin1Char(')');
    else
        from = source.startsWith(QLatin1Char('[')) ? source : QLatin1Char('[') + source + QLatin1Char(']');
    long n = -1;
    rt::ResumeNext([&] {
        dao::RecordsetPtr c = db->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM ") + from, dao::dbOpenSnapshot);
        if (!c->Eof())
            n = c->Fields(0).Value().toLong();
        c->Close();
    });
    return n;
}

// Up to this many records (about as many as a list shows first, which are
// read anyway), a recordset is counted by reaching its end.
constexpr long RecordsCountedByWalking = 100;

// The number of records of a recordset that ends within `limit` records,
// counted by moving through them (its statement has run already: a sorted
// statement has done all its work, and counting it again would do that work
// twice); -1 for a longer recordset. Only for a recordset that can be
// moved now (RecordSource::readable).
long countWithin(dao::Recordset* rs, long limit)
{
    if (rs->Type() == dao::dbOpenTable)
        return -1;
    SavedPosition keep(rs);
    long n = 0;
    const bool walked = rt::ResumeNext([&] {
        rs->MoveFirst();
        while (!rs->Eof() && n <= limit) {
            ++n;
            rs->MoveNext();
        }
    });
    keep.restore();
    return walked && n <= limit ? n : -1;
}

} // namespace

RecordSource::RecordSource(bound::Data* data)
    : data_(data)
{
}

bool RecordSource::isOpen() const
{
    return data_ && data_->rawRecordset();
}

std::vector<RecordSource::Field> RecordSource::fields() const
{
    std::vector<Field> out;
    if (!isOpen())
        return out;
    dao::Fields& fs = data_->rawRecordset()->FieldsCollection();
    const int count = fs.Count();
    for (int i = 0; i < count; ++i)
        out.push_back({fs[i].Name(), fs[i].Type()});
    return out;
}

long RecordSource::count() const
{
    if (!isOpen())
        return 0;
    dao::Recordset* rs = data_->rawRecordset();
    if (rs->Eof() && rs->Bof())
        return 0;
    long n = readable() ? countWithin(rs, RecordsCountedByWalking) : -1;
    if (n < 0)
        n = countBySource(data_->Database(), rs);
    if (n < 0 && rs->EditMode() == dao::dbEditNone) {
        SavedPosition keep(rs);
        rs->MoveLast();
        n = rs->RecordCount();
        keep.restore();
    }
    return std::max(n, 0L);
}

bool RecordSource::adding() const
{
    return isOpen() && data_->rawRecordset()->EditMode() == dao::dbEditAdd;
}

bool RecordSource::readable() const
{
    if (!isOpen())
        return false;
    dao::Recordset* rs = data_->rawRecordset();
    if (rs->EditMode() != dao::dbEditNone)
        return false;
    return rs->Eof() || rs->Bof() || rt::ResumeNext([&] { (void)rs->Bookmark(); });
}

RecordSource::Block RecordSource::read(long first, int n, const std::vector<int>& fields) const
{
    Block block;
    block.records.resize(size_t(std::max(0, n)));
    if (!isOpen())
        return block;
    dao::Recordset* rs = data_->rawRecordset();
    SavedPosition keep(rs);
    // A record that can no longer be read shows empty.
    forms::Silently([&] {
        rs->setAbsolutePosition(first);
        dao::Fields& fs = rs->FieldsCollection();
        for (int k = 0; k < n; ++k) {
            if (rs->Eof()) {
                block.missing = n - k;
                break;
            }
            auto& values = block.records[size_t(k)];
            values.resize(fields.size(), rt::Variant::Null());
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i] >= 0)
                    values[i] = fs[fields[i]].Value();
            if (k + 1 < n)
                rs->MoveNext();
        }
    });
    keep.restore();
    return block;
}

long RecordSource::write(long position, const std::vector<std::pair<int, rt::Variant>>& values)
{
    if (!isOpen())
        return -1;
    dao::Recordset* rs = data_->rawRecordset();
    SavedPosition keep(rs);
    long written = position;
    try {
        if (position >= 0) {
            rs->setAbsolutePosition(position);
            rs->Edit();
        } else {
            rs->AddNew();
        }
        dao::Fields& fs = rs->FieldsCollection();
        for (const auto& [field, value] : values)
            fs[field].setValue(value);
        rs->Update();
        if (position < 0) {
            rs->setBookmark(rs->LastModified());
            written = rs->AbsolutePosition();
        }
    } catch (...) {
        if (rs->EditMode() != dao::dbEditNone)
            rt::ResumeNext([&] { rs->CancelUpdate(); });
        keep.restore();
        throw;
    }
    keep.restore();
    return written;
}

long RecordSource::lastModifiedPosition() const
{
    if (!isOpen())
        return -1;
    dao::Recordset* rs = data_->rawRecordset();
    long pos = -1;
    SavedPosition keep(rs);
    rt::ResumeNext([&] {
        rs->setBookmark(rs->LastModified());
        pos = rs->AbsolutePosition();
    });
    keep.restore();
    return pos;
}

} // namespace grid
