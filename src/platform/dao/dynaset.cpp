// Recordsets on a statement: reading into the row store, moving, writing
// back, and reading again by key the rows that other connections changed.
#include "platform/dao/recordset_impl.h"

#include "platform/runtime/errors.h"

#include <QAbstractEventDispatcher>
#include <QPointer>

#include <algorithm>
#include <atomic>

namespace dao::detail {

using jet::quoteName;

namespace {

// Rows read again by key in one short read, at most.
constexpr long kChunk = 256;
// A program that walks rows without giving the user a hand looks at the
// data version at each chunk of rows and at least this often (ms).
constexpr qint64 kLookEvery = 20;

// The times the program's event loop waited for events. The user acts
// between two waits (a message box or a dialog waits as well): a row
// reached after one may have been changed by another program meanwhile.
std::atomic<quint64> g_loopWaits{0};

void watchEventLoop()
{
    static thread_local QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (d && watched != d) {
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { ++g_loopWaits; });
        watched = d;
    }
}

} // namespace

DynasetRecordset::DynasetRecordset(std::shared_ptr<DbCore> core, const QString& source, int type, int options)
    : RecordsetBase(std::move(core), false), source_(source), type_(type)
{
    QString src = source.trimmed();
    if (!isStatement(src)) {
        const QString table = unbracketed(src);
        auto stored = core_->tableName(table);
        if (!stored)
            rt::Raise(rt::ErrTableNotFound, tableNotFoundText(table));
        src = QStringLiteral("SELECT * FROM [%1]").arg(*stored);
    }
    jet::Translation tr = jet::translate(src);
    if (tr.kind != jet::Translation::Select)
        rt::Raise(3219, QStringLiteral("Opération non valide : une requête action ne peut pas ouvrir de Recordset."));
    sql_ = tr.statements.value(0);
    // The rows of a dynaset on one select of tables have an identity: the
    // row identity of each of its tables, in hidden columns after the others.
    keyed_ = type == dbOpenDynaset && tr.updatable && tr.selectListEnd >= 0 && tr.fromEnd >= 0;
    if (keyed_) {
        QHash<QString, int> counts;
        for (const jet::FromTable& t : tr.tables)
            counts[t.name.toLower()]++;
        QString hidden, firstAlias;
        for (const jet::FromTable& t : tr.tables) {
            if (counts.value(t.name.toLower()) != 1)
                continue; // the same table twice: its rows cannot be told apart
            auto stored = core_->tableName(t.name);
            if (!stored)
                continue;
            if (bases_.empty())
                firstAlias = t.alias;
            hidden += QStringLiteral(", %1.rowid AS %2").arg(quoteName(t.alias), quoteName(QStringLiteral("jet_rowid_%1").arg(bases_.size())));
            bases_.push_back({*stored, -1});
        }
        keyed_ = !bases_.empty();
        if (keyed_) {
            sql_.insert(tr.selectListEnd, hidden);
            // Reading again: the same columns of the same tables, the rows
            // chosen by the identity of the first table only (a row that no
            // longer meets the condition stays until Requery).
            QStringList marks;
            for (long i = 1; i <= kChunk; ++i)
                marks << QStringLiteral("?%1").arg(i);
            rereadSql_ = sql_.left(tr.fromEnd + int(hidden.size()))
                + QStringLiteral(" WHERE %1.rowid IN (%2)").arg(quoteName(firstAlias), marks.join(QLatin1Char(',')));
        }
    }
    writable_ = keyed_ && !(options & dbReadOnly) && !core_->readOnly;
    watchEventLoop();
    start();
}

void DynasetRecordset::describe(sqlite3_stmt* s)
{
    const int n = sqlite3_column_count(s);
    visible_ = n - int(bases_.size());
    for (size_t b = 0; b < bases_.size(); ++b)
        bases_[b].ridColumn = visible_ + int(b);
    bool any = false;
    QStringList origins;
    // Each base table's definition, read once for all its fields.
    std::vector<std::optional<TableSchema>> schemas(bases_.size());
    for (int i = 0; i < visible_; ++i) {
        ColInfo c;
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        origins << QString::fromUtf8(sqlite3_column_table_name(s, i));
        const jet::DeclaredType dt = jet::declaredType(sqlite3_column_decltype(s, i));
        c.daoType = dt.daoType;
        c.size = dt.size;
        const char* table = sqlite3_column_table_name(s, i);
        const char* origin = sqlite3_column_origin_name(s, i);
        if (table && origin && qstricmp(origin, "rowid") != 0) {
            const QString t = QString::fromUtf8(table);
            for (size_t b = 0; b < bases_.size(); ++b) {
                if (bases_[b].table.compare(t, Qt::CaseInsensitive) == 0) {
                    c.base = int(b);
                    c.baseColumn = QString::fromUtf8(origin);
                    if (!schemas[b])
                        schemas[b] = core_->schema(bases_[b].table);
                    const TableSchema& ts = *schemas[b];
                    const int k = ts.column(c.baseColumn);
                    if (k >= 0) {
                        c.notNull = ts.columns[size_t(k)].notNull;
                        c.defaultSql = ts.columns[size_t(k)].defaultSql;
                        if (c.daoType == 0) {
                            c.daoType = ts.columns[size_t(k)].type.daoType;
                            c.size = ts.columns[size_t(k)].type.size;
                        }
                    }
                    any = true;
                    break;
                }
            }
        }
        cols_.push_back(c);
    }
    // Two fields of one name (a join): each is named after its table,
    // "TABLE.FIELD", as the engine names them.
    QHash<QString, int> seen;
    for (const ColInfo& c : cols_)
        seen[c.name.toCaseFolded()]++;
    for (int i = 0; i < visible_; ++i) {
        ColInfo& c = cols_[size_t(i)];
        if (seen.value(c.name.toCaseFolded()) > 1 && !origins[i].isEmpty())
            c.name = origins[i] + QLatin1Char('.') + c.name;
    }
    updatable_ = any && writable_;
    fields_.reset(visible_);
    buildFieldIndex();
}

void DynasetRecordset::start()
{
    core_->checkOpen();
    // The data version first: a commit made during the read is seen at the
    // next look, and its rows read again.
    const quint64 local = core_->localWrites;
    const quint64 process = processWrites().load();
    const qint64 version = keyed_ ? core_->dataVersion() : 0;
    Stmt stmt(core_->db, sql_, core_->name);
    sqlite3_stmt* s = stmt.get();
    if (cols_.empty())
        describe(s);
    store_.reset(visible_ + int(bases_.size()));
    ++generation_;
    while (stmt.step())
        store_.append(s, nextSerial_++, generation_);
    stmt.finalize();
    seenVersion_ = version;
    seenLocal_ = local;
    seenProcess_ = process;
    seenWaits_ = g_loopWaits.load();
    checkedBlock_ = 0;
    sinceCheck_.start();
    reached_ = 0;
    deleted_ = false;
    if (store_.empty()) {
        cur_ = -1;
        bof_ = eof_ = true;
        return;
    }
    position(0);
}

std::optional<qint64> DynasetRecordset::rowidAt(long row, int base) const
{
    if (row < 0 || row >= store_.size() || base >= int(bases_.size()))
        return std::nullopt;
    const Cell c = store_.cell(row, visible_ + base);
    if (c.type != SQLITE_INTEGER)
        return std::nullopt;
    return c.i;
}

// ------------------------------------------------------- reading again

void DynasetRecordset::lookForChanges(long pos)
{
    const quint64 local = core_->localWrites;
    seenProcess_ = processWrites().load();
    const qint64 version = core_->dataVersion();
    if (version != seenVersion_ || local != seenLocal_) {
        ++generation_;
        seenVersion_ = version;
        seenLocal_ = local;
        invalidateFinds();
    }
    seenWaits_ = g_loopWaits.load();
    checkedBlock_ = pos / kChunk;
    sinceCheck_.start();
}

void DynasetRecordset::refresh(long pos, bool moving)
{
    if (!keyed_ || pos < 0 || pos >= store_.size())
        return;
    const bool look = seenWaits_ != g_loopWaits.load() || seenProcess_ != processWrites().load()
        || (moving && (pos / kChunk != checkedBlock_ || sinceCheck_.hasExpired(kLookEvery)));
    if (look)
        lookForChanges(pos);
    if (store_.row(pos).generation != generation_)
        rereadFrom(pos);
}

void DynasetRecordset::beforeRead()
{
    if (hasCurrent())
        refresh(cur_, false);
}

void DynasetRecordset::rereadFrom(long pos)
{
    std::vector<long> rows;
    for (long r = pos; r < store_.size() && r < pos + 2 * kChunk && long(rows.size()) < kChunk; ++r)
        if (store_.row(r).generation != generation_)
            rows.push_back(r);
    reread(rows);
}

void DynasetRecordset::rereadAllStale()
{
    for (long r = 0; r < store_.size(); ++r)
        if (store_.row(r).generation != generation_)
            rereadFrom(r);
}

void DynasetRecordset::reread(const std::vector<long>& rows)
{
    if (!reread_)
        reread_ = std::make_unique<Stmt>(core_->db, rereadSql_, core_->name);
    sqlite3_stmt* s = reread_->get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // The rows asked for, by the identity of their first table.
    QHash<qint64, std::vector<long>> byKey;
    int bound = 0;
    for (long r : rows) {
        store_.row(r).generation = generation_;
        const std::optional<qint64> id = rowidAt(r, 0);
        if (!id)
            continue; // nothing to find it by: it stays as it is
        std::vector<long>& same = byKey[*id];
        if (same.empty())
            sqlite3_bind_int64(s, ++bound, *id);
        same.push_back(r);
    }
    if (bound == 0)
        return;
    QSet<qint64> found;
    try {
        while (reread_->step()) {
            const qint64 id = sqlite3_column_int64(s, visible_);
            found.insert(id);
            auto it = byKey.constFind(id);
            if (it == byKey.constEnd())
                continue;
            // The row with the same identity in every table; else, when
            // only one row has this first row, that one (its other tables'
            // rows changed).
            long target = -1;
            for (long r : *it) {
                bool same = true;
                for (int b = 1; b < int(bases_.size()) && same; ++b)
                    same = sameCell(store_.cell(r, visible_ + b), cellOf(s, visible_ + b));
                if (same) {
                    target = r;
                    break;
                }
            }
            if (target < 0 && it->size() == 1)
                target = it->front();
            if (target >= 0)
                store_.replace(target, s, generation_);
        }
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    sqlite3_reset(s);
    for (auto it = byKey.constBegin(); it != byKey.constEnd(); ++it)
        if (!found.contains(it.key()))
            for (long r : it.value())
                store_.row(r).deleted = true;
}

void DynasetRecordset::reloadCurrent()
{
    if (keyed_)
        reread({cur_});
    if (store_.row(cur_).deleted)
        rt::Raise(3167);
}

// --------------------------------------------------------------- moving

void DynasetRecordset::closeQuietly()
{
    reread_.reset();
    finalizeWriteCache();
    plans_.clear();
    store_.reset(0);
    findIndex_.clear();
    closed_ = true;
}

void DynasetRecordset::Close()
{
    checkOpen();
    closeQuietly();
}

void DynasetRecordset::position(long index)
{
    cur_ = index;
    bof_ = eof_ = false;
    deleted_ = false;
    reach(index);
    refresh(index, true);
}

std::optional<qint64> DynasetRecordset::currentRowid(int base) const { return rowidAt(cur_, base); }

void DynasetRecordset::requireCurrent() const
{
    checkOpen();
    if (deleted_)
        rt::Raise(3167);
    if (!hasCurrent())
        rt::Raise(3021);
    if (store_.row(cur_).deleted)
        rt::Raise(3167);
}

void DynasetRecordset::moveToEnd(bool last)
{
    checkOpen();
    dropEdit();
    if (store_.empty()) {
        bof_ = eof_ = true;
        cur_ = -1;
        rt::Raise(3021);
    }
    if (last)
        reachAll();
    position(last ? store_.size() - 1 : 0);
}

void DynasetRecordset::MoveFirst() { moveToEnd(false); }
void DynasetRecordset::MoveLast() { moveToEnd(true); }

void DynasetRecordset::MoveNext()
{
    checkOpen();
    dropEdit();
    if (eof_)
        rt::Raise(3021);
    const long target = bof_ ? 0 : deleted_ ? cur_ : cur_ + 1;
    if (target >= store_.size()) {
        reachAll();
        cur_ = store_.size();
        eof_ = true;
        bof_ = store_.empty();
        deleted_ = false;
        return;
    }
    position(target);
}

void DynasetRecordset::MovePrevious()
{
    checkOpen();
    dropEdit();
    if (bof_)
        rt::Raise(3021);
    long target = cur_ - 1;
    if (eof_) {
        reachAll();
        target = store_.size() - 1;
    }
    if (target < 0) {
        cur_ = -1;
        bof_ = true;
        eof_ = store_.empty();
        deleted_ = false;
        return;
    }
    position(target);
}

long DynasetRecordset::RecordCount()
{
    checkOpen();
    return reached_;
}

long DynasetRecordset::AbsolutePosition()
{
    checkOpen();
    return hasCurrent() ? cur_ : -1;
}

void DynasetRecordset::setAbsolutePosition(long pos)
{
    checkOpen();
    dropEdit();
    if (pos >= store_.size())
        reachAll();
    if (pos < 0 || pos >= store_.size())
        rt::Raise(3001);
    position(pos);
}

QByteArray DynasetRecordset::Bookmark()
{
    checkOpen();
    if (deleted_)
        rt::Raise(3167);
    if (!hasCurrent())
        rt::Raise(3021);
    return QByteArray::number(store_.row(cur_).serial);
}

void DynasetRecordset::setBookmark(const QByteArray& bookmark)
{
    checkOpen();
    dropEdit();
    bool ok = false;
    const quint64 serial = bookmark.trimmed().toULongLong(&ok);
    const long idx = ok ? indexOfSerial(serial) : -1;
    if (idx < 0)
        rt::Raise(3159);
    position(idx);
}

void DynasetRecordset::setIndex(const QString&) { rt::Raise(3251); }

void DynasetRecordset::Seek(const QString&, const Variant&, const Variant&, const Variant&) { rt::Raise(3251); }

long DynasetRecordset::indexOfSerial(quint64 serial) const
{
    long lo = 0, hi = store_.size();
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        if (store_.row(mid).serial < serial)
            lo = mid + 1;
        else
            hi = mid;
    }
    return (lo < store_.size() && store_.row(lo).serial == serial) ? lo : -1;
}

// -------------------------------------------------------------- writing

void DynasetRecordset::Delete()
{
    checkUpdatable();
    requireCurrent();
    dropEdit();
    // The row of the statement's first table is the record.
    const std::optional<qint64> rid = rowidAt(cur_, 0);
    if (!rid)
        rt::Raise(3027);
    deleteRow(bases_[0].table, *rid);
    noteOwnWrite();
    store_.erase(cur_);
    reached_ = std::max(0L, reached_ - 1);
    invalidateFinds();
    deleted_ = true;
}

void DynasetRecordset::noteOwnWrite()
{
    // The one write since the last look is this one: nothing else to see.
    if (seenLocal_ + 1 == core_->localWrites && seenProcess_ + 1 == processWrites().load()) {
        seenLocal_ = core_->localWrites;
        seenProcess_ = processWrites().load();
    }
}

void DynasetRecordset::Requery()
{
    checkOpen();
    dropEdit();
    invalidateFinds();
    start();
}

void DynasetRecordset::rowWritten(bool added, const std::vector<std::optional<qint64>>& rowids, const std::vector<Variant>& values)
{
    invalidateFinds();
    noteOwnWrite();
    if (added) {
        // The new row as written, then as its tables give it (computed
        // columns, joined tables) when it can be found by key.
        std::vector<Variant> row(values.begin(), values.begin() + visible_);
        for (const std::optional<qint64>& id : rowids)
            row.push_back(id ? Variant(int64_t(*id)) : Variant::Null());
        const long at = store_.append(row, nextSerial_++, generation_);
        if (keyed_)
            reread({at});
        reachAll();
        if (eof_)
            cur_ = store_.size();
        if (bof_ && eof_) // the recordset was empty: it now has a record after its end
            bof_ = false;
        lastModified_ = QByteArray::number(store_.row(at).serial);
        return;
    }
    reread({cur_});
    lastModified_ = QByteArray::number(store_.row(cur_).serial);
}

} // namespace dao::detail
