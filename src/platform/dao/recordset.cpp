/*
 * Implements DAO-style recordsets over an SQLite database. Field objects hold only a column index
 * and pass every read and write to their recordset. RecordsetBase keeps the column descriptions, a
 * case-insensitive name index and the edit buffer. It writes back through a cache of prepared
 * statements: AddNew or Edit fills buf_, assign marks columns dirty, and Update writes the dirty
 * columns of each base table, reads them back and hands the result to rowWritten. TableRecordset
 * holds only the current row (rid_, vals_) and fetches every other row with a one-row SELECT,
 * ordered by the current index columns followed by rowid.
 */
#include "platform/dao/recordset_impl.h"

#include "platform/runtime/errors.h"

#include <algorithm>

namespace dao::detail {

using jet::quoteName;

// ------------------------------------------------------------------ fields

QString RsField::Name() const { return rs_->col(i_).name; }
// Comes from typeOf, so for an expression column the type can change with the current row.
int RsField::Type() const { return rs_->typeOf(i_); }
// A column with a declared DAO type reports its stored size; otherwise the size follows the
// inferred type, e.g. an expression holding a Long reports 4 and one holding text reports 255.
int RsField::Size() const
{
    const ColInfo& c = rs_->col(i_);
    if (c.daoType != 0)
        return c.size;
    switch (rs_->typeOf(i_)) {
    case dbText: return 255;
    case dbBoolean: return 1;
    case dbInteger: return 2;
    case dbLong: return 4;
    case dbMemo: return 0;
    default: return 8;
    }
}
Variant RsField::Value() const { return rs_->value(i_); }
void RsField::setValue(const Variant& v) { rs_->assign(i_, v); }
// The structure of an open recordset's fields cannot be changed, so this setter and the other
// property setters below raise 3219.
void RsField::setType(int) { rt::Raise(3219); }
void RsField::setSize(int) { rt::Raise(3219); }
// Decided by type alone: true for every text and memo field, false for all others.
bool RsField::AllowZeroLength() const
{
    const int t = rs_->typeOf(i_);
    return t == dbText || t == dbMemo;
}
void RsField::setAllowZeroLength(bool) { rt::Raise(3219); }
// The stored SQLite default is given back in Jet form.
QString RsField::DefaultValue() const { return jetDefault(rs_->col(i_).defaultSql); }
void RsField::setDefaultValue(const QString&) { rt::Raise(3219); }

// Makes one field object per column index, so it must run after cols_ is filled; clearing destroys
// the old objects, so Field references handed out earlier dangle.
void RsFields::reset(int count)
{
    fields_.clear();
    for (int i = 0; i < count; ++i)
        fields_.push_back(std::make_unique<RsField>(rs_, i));
}

// checkOpen runs first, so a closed recordset raises 3420 even for a bad index; an out-of-range
// index is reported with its number as text.
Field& RsFields::operator[](int index)
{
    rs_->checkOpen();
    if (index < 0 || index >= int(fields_.size()))
        itemNotFound(QString::number(index));
    return *fields_[size_t(index)];
}

// Goes through fieldIndex, so qualified ("table.field") and bracketed names are accepted too.
Field& RsFields::operator[](const QString& name)
{
    rs_->checkOpen();
    const int i = rs_->fieldIndex(name);
    if (i < 0)
        itemNotFound(name);
    return *fields_[size_t(i)];
}

bool RsFields::Contains(const QString& name) const { return rs_->fieldIndex(name) >= 0; }

void RsFields::Append(const FieldPtr&) { rt::Raise(3219); }

// ------------------------------------------------------------ common part

RecordsetBase::RecordsetBase(std::shared_ptr<DbCore> core, bool updatable) : core_(std::move(core)), updatable_(updatable) {}

RecordsetBase::~RecordsetBase() { finalizeWriteCache(); }

// Every cached statement is finalized; this happens on destruction and whenever the cache reaches
// 64 entries.
void RecordsetBase::finalizeWriteCache()
{
    for (sqlite3_stmt* s : std::as_const(writeCache_))
        sqlite3_finalize(s);
    writeCache_.clear();
}

// A recordset is unusable once it or its database core is closed.
void RecordsetBase::checkOpen() const
{
    if (closed_ || core_->closed)
        rt::Raise(3420);
}

void RecordsetBase::checkUpdatable() const
{
    checkOpen();
    if (!updatable_)
        rt::Raise(3027);
}

// Walks from the last column to the first, so when two columns fold to the same name the later
// insert of the lower index replaces the earlier one and the first column wins; e.g. "ID" at 0 and
// "id" at 3 both map "id" to 0.
void RecordsetBase::buildFieldIndex()
{
    nameIndex_.clear();
    for (int i = int(cols_.size()) - 1; i >= 0; --i)
        nameIndex_.insert(cols_[size_t(i)].name.toCaseFolded(), i);
}

// Tries, in order: the whole name; then "table.field" against base table and base column; then the
// bare field part; then the name with enclosing brackets removed. E.g. "[Clients].[Nom]" misses
// the index, splits at the last dot into Clients and Nom, and matches the column whose base table
// is Clients.
int RecordsetBase::fieldIndex(const QString& name) const
{
    auto it = nameIndex_.find(name.toCaseFolded());
    if (it != nameIndex_.end())
        return *it;
    // "table.field": the field of that base table, else any of that name.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is not taken as a qualifier.
    if (dot > 0) {
        const QString table = unbracketed(name.left(dot)), field = unbracketed(name.mid(dot + 1));
        for (size_t i = 0; i < cols_.size(); ++i) {
            const ColInfo& c = cols_[i];
            if (c.base >= 0 && c.baseColumn.compare(field, Qt::CaseInsensitive) == 0
                && bases_[size_t(c.base)].table.compare(table, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        auto it2 = nameIndex_.find(field.toCaseFolded());
        if (it2 != nameIndex_.end())
            return *it2;
    }
    // Each retry removes two characters, so the recursion ends.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return fieldIndex(name.mid(1, name.size() - 2));
    return -1;
}

void RecordsetBase::requireCurrent() const
{
    checkOpen();
    if (!hasCurrent())
        rt::Raise(3021);
}

// During an edit, values come from the buffer, so pending assignments are visible before Update.
Variant RecordsetBase::value(int i)
{
    checkOpen();
    if (editMode_ != dbEditNone)
        return buf_[size_t(i)];
    beforeRead();
    requireCurrent();
    return currentValue(i);
}

// A declared type wins. An expression column (daoType 0) is typed from the kind of its current
// value, taken from the edit buffer during an edit. Kinds not listed, such as strings and nulls,
// report dbText.
int RecordsetBase::typeOf(int i) const
{
    const ColInfo& c = cols_[size_t(i)];
    if (c.daoType != 0)
        return c.daoType;
    // An expression: the kind of its values.
    Variant v;
    if (editMode_ != dbEditNone)
        v = buf_[size_t(i)];
    else if (hasCurrent())
        v = currentValue(i);
    switch (v.type()) {
    case rt::VarType::Date: return dbDate;
    case rt::VarType::Double: return dbDouble;
    case rt::VarType::Long: return dbLong;
    case rt::VarType::Integer: return dbInteger;
    case rt::VarType::Boolean: return dbBoolean;
    default: return dbText;
    }
}

// Only columns mapped to a base table (base >= 0) can be written. The value is converted to the
// column's type and size before buffering, and the dirty flag is what makes Update write it.
void RecordsetBase::assign(int i, const Variant& v)
{
    checkOpen();
    if (editMode_ == dbEditNone)
        rt::Raise(3020);
    const ColInfo& c = cols_[size_t(i)];
    if (c.base < 0)
        rt::Raise(3113, QStringLiteral("Impossible de mettre à jour le champ « %1 » ; il n'est pas modifiable.").arg(c.name));
    buf_[size_t(i)] = convertForColumn(v, c.daoType, c.size, c.name);
    dirty_[size_t(i)] = 1;
}

// Each base column's default is evaluated once by running "SELECT <default>". Results are kept in
// defaults_ and copied into the buffer on every AddNew; a default that fails stays Null in the
// buffer.
std::vector<Variant> RecordsetBase::defaults()
{
    if (!defaultsRead_) {
        defaults_.assign(cols_.size(), Variant::Null());
        for (size_t i = 0; i < cols_.size(); ++i) {
            const ColInfo& c = cols_[i];
            if (c.base < 0 || c.defaultSql.isEmpty())
                continue;
            try {
                Stmt s(core_->db, QStringLiteral("SELECT ") + c.defaultSql, core_->name);
                if (s.step())
                    defaults_[i] = readValue(s.get(), 0, c.daoType);
            } catch (const rt::RuntimeError&) {
                // A default the engine cannot evaluate alone (it applies it on insert).
            }
        }
        // Set even when some defaults failed, so they are never retried.
        defaultsRead_ = true;
    }
    return defaults_;
}

// The buffer starts from the defaults with no column dirty; Update then inserts a row of DEFAULT
// VALUES unless something is assigned.
void RecordsetBase::AddNew()
{
    checkUpdatable();
    buf_ = defaults();
    dirty_.assign(cols_.size(), 0);
    editMode_ = dbEditAdd;
}

// reloadCurrent raises 3167 if the row is gone. The reloaded values go into both buf_ and
// editOriginal_, and editOriginal_ is what checkUnchanged compares against at Update.
void RecordsetBase::Edit()
{
    checkUpdatable();
    requireCurrent();
    // The record as it is stored now, not as it was read.
    reloadCurrent();
    buf_.resize(cols_.size());
    for (size_t i = 0; i < cols_.size(); ++i)
        buf_[i] = currentValue(int(i));
    editOriginal_ = buf_;
    dirty_.assign(cols_.size(), 0);
    editMode_ = dbEditInProgress;
}

// Only leaves edit mode; the stale buffer is not read afterwards because value uses buf_ only
// during an edit.
void RecordsetBase::CancelUpdate()
{
    checkOpen();
    if (editMode_ == dbEditNone)
        rt::Raise(3020);
    editMode_ = dbEditNone;
}

// Empty until a successful Update records a bookmark through rowWritten.
QByteArray RecordsetBase::LastModified()
{
    checkOpen();
    if (lastModified_.isEmpty())
        rt::Raise(3021);
    return lastModified_;
}

// The cache is keyed by SQL text, and a hit is reset with cleared bindings so the caller binds
// afresh. The cache owns the statement, and a later miss can finalize all entries, so a returned
// pointer must not be kept across another writeStatement call.
sqlite3_stmt* RecordsetBase::writeStatement(const QString& sql)
{
    auto it = writeCache_.find(sql);
    if (it != writeCache_.end()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    if (writeCache_.size() >= 64) // finds on a table embed their criterion: keep the cache small
        finalizeWriteCache();
    sqlite3_stmt* s = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(core_->db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    endWait();
    if (rc != SQLITE_OK)
        raiseSqlite(core_->db, rc, core_->name);
    writeCache_.insert(sql, s);
    return s;
}

// Resetting after the single step leaves the cached statement ready for its next use.
void RecordsetBase::runWrite(sqlite3_stmt* s)
{
    stepStatement(core_->db, s, core_->name);
    sqlite3_reset(s);
}

// Runs inside a core write; a delete that changes no row means the row was already gone, which
// raises 3167.
void RecordsetBase::deleteRow(const QString& table, qint64 rowid)
{
    core_->checkWritable();
    core_->write("jet_delete", false, [&] {
        sqlite3_stmt* s = writeStatement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteName(table)));
        sqlite3_bind_int64(s, 1, rowid);
        runWrite(s);
        if (sqlite3_changes(core_->db) == 0)
            rt::Raise(3167);
    });
}

// Checks that another writer has not changed the row. For each base table with dirty columns and a
// known rowid, it reads those columns as stored now and compares them with editOriginal_. Only
// dirty columns are compared, so changes made elsewhere to other columns go unnoticed. A missing
// row raises 3167; the first differing field raises 3197 naming it.
void RecordsetBase::checkUnchanged(const std::vector<std::vector<int>>& perBase, const std::vector<std::optional<qint64>>& rowids)
{
    for (size_t b = 0; b < bases_.size(); ++b) {
        const std::vector<int>& cs = perBase[b];
        if (cs.empty() || !rowids[b])
            continue;
        QStringList names;
        for (int i : cs)
            names << quoteName(cols_[size_t(i)].baseColumn);
        sqlite3_stmt* s = writeStatement(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                             .arg(names.join(QStringLiteral(", ")), quoteName(bases_[b].table)));
        sqlite3_bind_int64(s, 1, *rowids[b]);
        if (!stepStatement(core_->db, s, core_->name)) {
            sqlite3_reset(s);
            rt::Raise(3167);
        }
        QString changed;
        for (size_t k = 0; k < cs.size() && changed.isEmpty(); ++k) {
            const ColInfo& c = cols_[size_t(cs[k])];
            if (readValue(s, int(k), c.daoType) != editOriginal_[size_t(cs[k])])
                changed = c.name;
        }
        sqlite3_reset(s);
        if (!changed.isEmpty())
            rt::Raise(3197, QStringLiteral("Un autre utilisateur a modifié le champ « %1 » de cet enregistrement depuis le début de "
                                           "votre modification : vos changements n'ont pas été enregistrés. Annulez, relisez "
                                           "l'enregistrement, puis recommencez.")
                                .arg(changed));
    }
}

// Rereads every column mapped to one base table from the stored row, so values set by the engine
// on write are picked up. If the row is not found, values are returned unchanged; taking them by
// value lets Update move the vector through each base in turn.
std::vector<Variant> RecordsetBase::readBase(int base, qint64 rowid, std::vector<Variant> values)
{
    QStringList cols;
    std::vector<int> idx;
    for (size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].base == base) {
            cols << quoteName(cols_[i].baseColumn);
            idx.push_back(int(i));
        }
    if (idx.empty())
        return values;
    sqlite3_stmt* s = writeStatement(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                         .arg(cols.join(QStringLiteral(", ")), quoteName(bases_[size_t(base)].table)));
    sqlite3_bind_int64(s, 1, rowid);
    if (stepStatement(core_->db, s, core_->name))
        for (size_t k = 0; k < idx.size(); ++k)
            values[size_t(idx[k])] = readValue(s, int(k), cols_[size_t(idx[k])].daoType);
    sqlite3_reset(s);
    return values;
}

void RecordsetBase::Update()
{
    checkOpen();
    if (editMode_ == dbEditNone)
        rt::Raise(3020);
    const bool adding = editMode_ == dbEditAdd;
    // Groups dirty columns by base table; e.g. dirty columns 1 and 4 of base 0 and 6 of base 1
    // give perBase {{1,4},{6}} and touched {0,1}.
    std::vector<std::vector<int>> perBase(bases_.size());
    for (size_t i = 0; i < cols_.size(); ++i)
        if (dirty_[i] && cols_[i].base >= 0)
            perBase[size_t(cols_[i].base)].push_back(int(i));
    std::vector<int> touched;
    for (size_t b = 0; b < bases_.size(); ++b)
        if (!perBase[b].empty())
            touched.push_back(int(b));
    // An AddNew with nothing assigned still inserts one row into the first base table.
    if (adding && touched.empty() && !bases_.empty())
        touched.push_back(0);
    std::vector<std::optional<qint64>> rowids(bases_.size());
    // A base with no rowid for the current row is skipped by checkUnchanged but raises 3027 if one
    // of its columns was changed.
    if (!adding)
        for (size_t b = 0; b < bases_.size(); ++b)
            rowids[b] = currentRowid(int(b));

    // On an error the edit stays pending, as the engine leaves it.
    core_->checkWritable();
    // The concurrency check and all inserts and updates run inside one write call on the core.
    core_->write("jet_update", touched.size() > 1, [&] {
        if (!adding)
            checkUnchanged(perBase, rowids);
        for (int b : touched) {
            const BaseTable& bt = bases_[size_t(b)];
            const std::vector<int>& cs = perBase[size_t(b)];
            // Two assigned columns give INSERT INTO "T" ("A", "B") VALUES (?1, ?2). The new rowid
            // is kept so the reread and rowWritten see the inserted row.
            if (adding) {
                QString sql;
                if (cs.empty()) {
                    sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(bt.table));
                } else {
                    QStringList names, marks;
                    for (size_t k = 0; k < cs.size(); ++k) {
                        names << quoteName(cols_[size_t(cs[k])].baseColumn);
                        marks << QStringLiteral("?%1").arg(k + 1);
                    }
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoteName(bt.table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
                }
                sqlite3_stmt* s = writeStatement(sql);
                for (size_t k = 0; k < cs.size(); ++k)
                    bindValue(s, int(k) + 1, buf_[size_t(cs[k])]);
                runWrite(s);
                rowids[size_t(b)] = sqlite3_last_insert_rowid(core_->db);
            } else {
                if (!rowids[size_t(b)])
                    rt::Raise(3027, QStringLiteral("Impossible de mettre à jour : l'enregistrement de la table « %1 » n'existe pas pour cette ligne.").arg(bt.table));
                QStringList sets;
                for (size_t k = 0; k < cs.size(); ++k)
                    sets << QStringLiteral("%1 = ?%2").arg(quoteName(cols_[size_t(cs[k])].baseColumn)).arg(k + 1);
                // The rowid is bound after the assigned columns; e.g. two columns give SET "A" =
                // ?1, "B" = ?2 WHERE rowid = ?3. No changed row means it vanished, which raises
                // 3167.
                sqlite3_stmt* s = writeStatement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                                     .arg(quoteName(bt.table), sets.join(QStringLiteral(", ")))
                                                     .arg(cs.size() + 1));
                for (size_t k = 0; k < cs.size(); ++k)
                    bindValue(s, int(k) + 1, buf_[size_t(cs[k])]);
                sqlite3_bind_int64(s, int(cs.size()) + 1, *rowids[size_t(b)]);
                runWrite(s);
                if (sqlite3_changes(core_->db) == 0)
                    rt::Raise(3167);
            }
        }
    });
    // Every base with a rowid is reread, untouched ones included, so the row handed on reflects
    // what is stored.
    std::vector<Variant> values = buf_;
    for (size_t b = 0; b < bases_.size(); ++b)
        if (rowids[b])
            values = readBase(int(b), *rowids[b], std::move(values));
    editMode_ = dbEditNone;
    // Edit mode ends only after every write succeeded.
    rowWritten(adding, rowids, values);
}

// -------------------------------------------------------------- table type

static QString placeholders(int first, int count)
{
    // Numbered parameters from first on; e.g. (1, 3) gives "?1, ?2, ?3".
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QStringLiteral("?%1").arg(first + i);
    return l.join(QStringLiteral(", "));
}

// The whole table is base table 0, and every schema column maps to it under its own name. The
// recordset opens on the first row in rowid order; an empty table leaves it at both BOF and EOF.
TableRecordset::TableRecordset(std::shared_ptr<DbCore> core, const TableSchema& schema, bool updatable)
    : RecordsetBase(std::move(core), updatable), schema_(schema)
{
    bases_.push_back({schema_.name, -1});
    for (const ColumnDef& c : schema_.columns) {
        ColInfo ci;
        ci.name = c.name;
        ci.daoType = c.type.daoType;
        ci.size = c.type.size;
        ci.base = 0;
        ci.baseColumn = c.name;
        ci.notNull = c.notNull;
        ci.defaultSql = c.defaultSql;
        cols_.push_back(ci);
    }
    fields_.reset(int(cols_.size()));
    buildFieldIndex();
    if (!load(QString(), false, false))
        noCurrent(true, true);
}

// rowid comes first, so recordset column i is result column i + 1, which load relies on.
QString TableRecordset::selectList() const
{
    QStringList l{QStringLiteral("rowid")};
    for (const ColumnDef& c : schema_.columns)
        l << quoteName(c.name);
    return l.join(QStringLiteral(", "));
}

// rowid always ends the order, so rows with equal index keys still have a strict order and keyset
// moves never skip or repeat a row.
QString TableRecordset::orderBy(bool descending) const
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList l;
    for (int c : order_)
        l << quoteName(schema_.columns[size_t(c)].name) + dir;
    l << QStringLiteral("rowid") + dir;
    return l.join(QStringLiteral(", "));
}

// A row value of the index columns and rowid, compared by beyondCurrent, AbsolutePosition and
// Seek.
QString TableRecordset::keyTuple() const
{
    QStringList l;
    for (int c : order_)
        l << quoteName(schema_.columns[size_t(c)].name);
    l << QStringLiteral("rowid");
    return QStringLiteral("(") + l.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// With order_ {2}, going forward gives ("C", rowid) > (?1, ?2): the rows strictly after the
// current one in index order.
QString TableRecordset::beyondCurrent(bool backwards) const
{
    return keyTuple() + (backwards ? QStringLiteral(" < (") : QStringLiteral(" > (")) + placeholders(1, int(order_.size()) + 1)
        + QStringLiteral(")");
}

void TableRecordset::noCurrent(bool bof, bool eof)
{
    has_ = deleted_ = false;
    bof_ = bof;
    eof_ = eof;
}

// Uses order_.size() + 1 parameters from first on: the current row's index values, then rid_.
void TableRecordset::bindCurrentKey(sqlite3_stmt* s, int first) const
{
    int k = first;
    for (int c : order_)
        bindValue(s, k++, vals_[size_t(c)]);
    sqlite3_bind_int64(s, k, rid_);
}

// Fetches the first row of the given order that matches where. Key parameters, when asked for,
// come first and the extra values follow. When no row matches, the current row and flags are left
// as they were, so each caller decides what "not found" means.
bool TableRecordset::load(const QString& where, bool descending, bool bindKey, const std::vector<Variant>& extra)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                            .arg(selectList(), quoteName(schema_.name),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, orderBy(descending));
    sqlite3_stmt* s = writeStatement(sql);
    int next = 1;
    if (bindKey) {
        bindCurrentKey(s, 1);
        next = int(order_.size()) + 2;
    }
    for (const Variant& v : extra)
        bindValue(s, next++, v);
    const bool row = stepStatement(core_->db, s, core_->name);
    if (row) {
        rid_ = sqlite3_column_int64(s, 0);
        vals_.resize(cols_.size());
        for (size_t i = 0; i < cols_.size(); ++i)
            vals_[i] = readValue(s, int(i) + 1, cols_[i].daoType);
        has_ = true;
        deleted_ = false;
        bof_ = eof_ = false;
    }
    sqlite3_reset(s);
    return row;
}

// The ORDER BY is still appended, which does no harm since a rowid matches at most one row.
bool TableRecordset::loadRow(qint64 rowid) { return load(QStringLiteral("rowid = ?1"), false, false, {Variant(int64_t(rowid))}); }

// A vanished row is flagged as deleted so requireCurrent keeps raising 3167 for it.
void TableRecordset::reloadCurrent()
{
    if (!loadRow(rid_)) {
        deleted_ = true;
        rt::Raise(3167);
    }
}

// deleted_ is checked before has_, so after a Delete the row reports 3167 rather than 3021.
void TableRecordset::requireCurrent() const
{
    checkOpen();
    if (deleted_)
        rt::Raise(3167);
    if (!has_)
        rt::Raise(3021);
}

// An empty table leaves both BOF and EOF set and raises 3021.
void TableRecordset::moveToEnd(bool last)
{
    checkOpen();
    dropEdit();
    if (!load(QString(), last, false)) {
        noCurrent(true, true);
        rt::Raise(3021);
    }
}

void TableRecordset::MoveFirst() { moveToEnd(false); }
void TableRecordset::MoveLast() { moveToEnd(true); }

// Moving forward at EOF, or back at BOF, raises 3021. With a current row, even a deleted one whose
// key is kept, the next row strictly beyond it is loaded. Without one, the first or last row is
// loaded. Running off the end sets BOF going back or EOF going forward.
void TableRecordset::moveBy(bool backwards)
{
    checkOpen();
    dropEdit();
    if (backwards ? bof_ : eof_)
        rt::Raise(3021);
    const bool found = has_ ? load(beyondCurrent(backwards), backwards, true) : load(QString(), backwards, false);
    if (!found)
        noCurrent(backwards, !backwards);
}

void TableRecordset::MoveNext() { moveBy(false); }
void TableRecordset::MovePrevious() { moveBy(true); }

// Counts the whole table on every call.
long TableRecordset::RecordCount()
{
    checkOpen();
    Stmt s(core_->db, QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(schema_.name)), core_->name);
    s.step();
    return long(sqlite3_column_int64(s.get(), 0));
}

// A zero-based position: the number of rows whose key is below the current one, or -1 without a
// current row.
long TableRecordset::AbsolutePosition()
{
    checkOpen();
    if (!hasCurrent())
        return -1;
    Stmt s(core_->db,
           QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < (%3)")
               .arg(quoteName(schema_.name), keyTuple(), placeholders(1, int(order_.size()) + 1)),
           core_->name);
    bindCurrentKey(s.get(), 1);
    s.step();
    return long(sqlite3_column_int64(s.get(), 0));
}

// Counts pos rows in index order; a negative position or one past the last row raises 3001.
void TableRecordset::setAbsolutePosition(long pos)
{
    checkOpen();
    dropEdit();
    if (pos < 0)
        rt::Raise(3001);
    Stmt s(core_->db,
           QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 LIMIT 1 OFFSET %3").arg(quoteName(schema_.name), orderBy(false)).arg(pos),
           core_->name);
    if (!s.step())
        rt::Raise(3001);
    const qint64 rid = sqlite3_column_int64(s.get(), 0);
    s.finalize();
    if (!loadRow(rid))
        rt::Raise(3001);
}

// The bookmark is the rowid in decimal, e.g. rowid 42 gives "42"; setBookmark parses it back and
// raises 3159 for bad text or a missing row.
QByteArray TableRecordset::Bookmark()
{
    requireCurrent();
    return QByteArray::number(rid_);
}

void TableRecordset::setBookmark(const QByteArray& bookmark)
{
    checkOpen();
    dropEdit();
    bool ok = false;
    const qint64 rid = bookmark.toLongLong(&ok);
    if (!ok || !loadRow(rid))
        rt::Raise(3159);
}

// An empty name orders by rowid alone. "PrimaryKey" uses the schema's key when it has one and is
// otherwise looked up like any index. Other names are matched without regard to case against the
// table's indexes, and the last match wins. The recordset then moves to the first row of the new
// order.
void TableRecordset::setIndex(const QString& name)
{
    checkOpen();
    dropEdit();
    if (name.isEmpty()) {
        index_.clear();
        order_.clear();
    } else if (name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 && !schema_.primaryKey.empty()) {
        index_ = QStringLiteral("PrimaryKey");
        order_ = schema_.primaryKey;
    } else {
        std::vector<int> cols;
        QString found;
        Stmt list(core_->db, QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(schema_.name)), core_->name);
        while (list.step()) {
            const QString idx = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1)));
            if (idx.compare(name, Qt::CaseInsensitive) == 0)
                found = idx;
        }
        if (found.isEmpty())
            rt::Raise(3800, QStringLiteral("« %1 » n'est pas un index de cette table.").arg(name));
        Stmt info(core_->db, QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(found)), core_->name);
        while (info.step()) {
            // Negative column numbers do not name a table column and are skipped.
            const int cid = sqlite3_column_int(info.get(), 1);
            if (cid >= 0)
                cols.push_back(cid);
        }
        index_ = found;
        order_ = cols;
    }
    if (!load(QString(), false, false))
        noCurrent(true, true);
}

// Up to three keys are taken, stopping at the first empty one; their count must be between one and
// the number of index columns. "=" finds the first match in ascending order. A comparison searches
// descending for "<" and "<=" so the nearest row below is found; e.g. index (A, B), Seek "<", 5
// picks the largest A under 5. No match sets NoMatch and EOF with no current row.
void TableRecordset::Seek(const QString& op, const Variant& k1, const Variant& k2, const Variant& k3)
{
    checkOpen();
    dropEdit();
    if (index_.isEmpty())
        rt::Raise(3019);
    std::vector<Variant> keys;
    for (const Variant* k : {&k1, &k2, &k3}) {
        if (k->isEmpty())
            break;
        keys.push_back(*k);
    }
    if (keys.empty() || keys.size() > order_.size())
        rt::Raise(3001);
    const QString o = op.trimmed();
    QStringList cols;
    for (size_t i = 0; i < keys.size(); ++i)
        cols << quoteName(schema_.columns[size_t(order_[i])].name);
    QString where;
    bool descending = false;
    if (o == QLatin1String("=")) {
        QStringList parts;
        for (int i = 0; i < cols.size(); ++i)
            parts << QStringLiteral("%1 = ?%2").arg(cols[i]).arg(i + 1);
        where = parts.join(QStringLiteral(" AND "));
    } else if (o == QLatin1String(">=") || o == QLatin1String(">") || o == QLatin1String("<=") || o == QLatin1String("<")) {
        where = QStringLiteral("(%1) %2 (%3)").arg(cols.join(QStringLiteral(", ")), o, placeholders(1, int(keys.size())));
        descending = o.startsWith(QLatin1Char('<'));
    } else {
        rt::Raise(3001, QStringLiteral("Opérateur de Seek non valide : « %1 ».").arg(op));
    }
    std::vector<Variant> binds;
    for (size_t i = 0; i < keys.size(); ++i) {
        const ColInfo& c = cols_[size_t(order_[i])];
        // A key of the field's own kind; a text for a number field is left
        // to the engine's conversion.
        Variant k = keys[i];
        // A date key is converted so it compares in the date column's stored form, and a boolean
        // key is reduced to its truth value.
        if (c.daoType == dbDate && !k.isDate())
            k = convertForColumn(k, dbDate, 0, c.name);
        else if (c.daoType == dbBoolean && !k.isNull())
            k = Variant(k.toBool());
        binds.push_back(k);
    }
    const bool found = load(where, descending, false, binds);
    noMatch_ = !found;
    if (!found)
        noCurrent(false, true);
}

void TableRecordset::find(const QString& criteria, FindFrom from)
{
    checkOpen();
    dropEdit();
    // The parentheses keep the criterion's own OR terms from mixing with the AND of the keyset
    // condition.
    const QString crit = QStringLiteral("(") + jet::translateExpression(criteria) + QStringLiteral(")");
    bool found = false;
    switch (from) {
    case FindFrom::First:
        found = load(crit, false, false);
        break;
    case FindFrom::Last:
        found = load(crit, true, false);
        break;
    // Without a current row, FindNext only starts over from BOF and FindPrevious only from EOF; in
    // any other case nothing is found.
    case FindFrom::Next:
        if (has_)
            found = load(crit + QStringLiteral(" AND ") + beyondCurrent(false), false, true);
        else if (bof_)
            found = load(crit, false, false);
        break;
    case FindFrom::Previous:
        if (has_)
            found = load(crit + QStringLiteral(" AND ") + beyondCurrent(true), true, true);
        else if (eof_)
            found = load(crit, true, false);
        break;
    }
    // A failed find leaves the current row unchanged and only sets NoMatch.
    noMatch_ = !found;
}

// rid_ and vals_ are kept after the delete, so MoveNext and MovePrevious continue from the deleted
// row's key.
void TableRecordset::Delete()
{
    checkUpdatable();
    requireCurrent();
    dropEdit();
    deleteRow(schema_.name, rid_);
    deleted_ = true;
}

void TableRecordset::Requery()
{
    checkOpen();
    dropEdit();
    if (!load(QString(), false, false))
        noCurrent(true, true);
}

// checkOpen raises 3420 when the recordset is closed a second time.
void TableRecordset::Close()
{
    checkOpen();
    closeQuietly();
}

// After an insert, LastModified is the new rowid of the first base (0 if none) and the current row
// stays where it was. After an edit, the current values are replaced by the ones reread from
// storage.
void TableRecordset::rowWritten(bool added, const std::vector<std::optional<qint64>>& rowids, const std::vector<Variant>& values)
{
    if (added) {
        lastModified_ = QByteArray::number(rowids[0].value_or(0));
        return;
    }
    vals_ = values;
    lastModified_ = QByteArray::number(rid_);
}

} // namespace dao::detail
