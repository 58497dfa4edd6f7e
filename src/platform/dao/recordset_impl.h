#pragma once
// Recordsets: the table type (keyed navigation on a table and its index,
// always reading the stored rows) and the dynaset type (any statement, read
// whole at opening into a row store, rows read again by key when other
// connections change them, and written back).
//
// No recordset keeps a statement pending between two calls of the program:
// every read is short, so that other connections can write at any time.
#include "platform/dao/dao_internal.h"

#include <QElapsedTimer>
#include <unordered_map>

namespace dao::detail {

class RecordsetBase;

class RsField final : public Field {
public:
    RsField(RecordsetBase* rs, int index) : rs_(rs), i_(index) {}
    QString Name() const override;
    int Type() const override;
    int Size() const override;
    Variant Value() const override;
    void setValue(const Variant& v) override;
    void setType(int) override;
    void setSize(int) override;
    bool AllowZeroLength() const override;
    void setAllowZeroLength(bool) override;
    QString DefaultValue() const override;
    void setDefaultValue(const QString&) override;

private:
    RecordsetBase* rs_;
    int i_;
};

class RsFields final : public Fields {
public:
    explicit RsFields(RecordsetBase* rs) : rs_(rs) {}
    void reset(int count);
    int Count() const override { return int(fields_.size()); }
    Field& operator[](int index) override;
    Field& operator[](const QString& name) override;
    bool Contains(const QString& name) const override;
    void Append(const FieldPtr&) override;

private:
    RecordsetBase* rs_;
    std::vector<std::unique_ptr<RsField>> fields_;
};

// A column of a recordset.
struct ColInfo {
    QString name;
    int daoType = 0;   // 0: an expression, typed by its values
    int size = 0;
    int base = -1;     // the base table it writes to, -1 when not updatable
    QString baseColumn;
    bool notNull = false;
    QString defaultSql;
};

// A table whose rows the recordset writes, and where its row identity is.
struct BaseTable {
    QString table;  // stored name
    int ridColumn = -1; // dynaset: column of the hidden row identity
};

class RecordsetBase : public Recordset {
public:
    RecordsetBase(std::shared_ptr<DbCore> core, bool updatable);
    ~RecordsetBase() override;

    dao::Fields& FieldsCollection() override { return fields_; }
    bool Eof() const override { return eof_; }
    bool Bof() const override { return bof_; }
    QByteArray LastModified() override;
    void FindFirst(const QString& criteria) override { find(criteria, FindFrom::First); }
    void FindNext(const QString& criteria) override { find(criteria, FindFrom::Next); }
    void FindPrevious(const QString& criteria) override { find(criteria, FindFrom::Previous); }
    void FindLast(const QString& criteria) override { find(criteria, FindFrom::Last); }
    bool NoMatch() const override { return noMatch_; }
    void AddNew() override;
    void Edit() override;
    void Update() override;
    void CancelUpdate() override;
    int EditMode() const override { return editMode_; }
    bool Updatable() const override { return updatable_ && !closed_; }

    // Field access, for RsField.
    const ColInfo& col(int i) const { return cols_[size_t(i)]; }
    int colCount() const { return int(cols_.size()); }
    int fieldIndex(const QString& name) const; // -1 when unknown
    Variant value(int i);
    void assign(int i, const Variant& v);
    int typeOf(int i) const;

    // For the database: close without error.
    virtual void closeQuietly() = 0;

protected:
    std::shared_ptr<DbCore> core_;
    std::vector<ColInfo> cols_;
    std::vector<BaseTable> bases_;
    RsFields fields_{this};
    bool updatable_ = false;
    bool closed_ = false;
    bool noMatch_ = false;
    bool bof_ = true, eof_ = true;
    bool deleted_ = false; // the current record was deleted
    int editMode_ = dbEditNone;
    std::vector<Variant> buf_;
    std::vector<char> dirty_;
    std::vector<Variant> editOriginal_; // the record as Edit found it
    QByteArray lastModified_;
    QHash<QString, sqlite3_stmt*> writeCache_;

    void checkOpen() const;
    void checkUpdatable() const; // 3027 on a read-only recordset
    void buildFieldIndex();
    // Where a find starts and which way it goes.
    enum class FindFrom { First, Next, Previous, Last };
    virtual void find(const QString& criteria, FindFrom from) = 0;
    // The current row, for reading and writing.
    virtual bool hasCurrent() const = 0;
    virtual Variant currentValue(int i) const = 0;
    virtual std::optional<qint64> currentRowid(int base) const = 0;
    virtual void requireCurrent() const; // 3021 (or 3167 on a deleted record)
    // Before the current record's values are read: brought up to date when
    // another connection may have changed it.
    virtual void beforeRead() {}
    // Reads the current record again as it is stored now; 3167 when it is
    // gone.
    virtual void reloadCurrent() = 0;
    // 3197 when a field about to be written was changed by another
    // connection since Edit (its stored value is not the one Edit found).
    void checkUnchanged(const std::vector<std::vector<int>>& perBase, const std::vector<std::optional<qint64>>& rowids);
    // After a write: the new values of the base columns of a row.
    virtual void rowWritten(bool added, const std::vector<std::optional<qint64>>& rowids,
                            const std::vector<Variant>& values) = 0;
    // Leaving a record drops a pending edit, as the engine does.
    void dropEdit() { editMode_ = dbEditNone; }
    sqlite3_stmt* writeStatement(const QString& sql);
    // Steps a cached statement that returns no row and resets it.
    void runWrite(sqlite3_stmt* s);
    // Deletes a row of a base table; 3167 when it is gone already.
    void deleteRow(const QString& table, qint64 rowid);
    std::vector<Variant> readBase(int base, qint64 rowid, std::vector<Variant> values);
    std::vector<Variant> defaults();
    void finalizeWriteCache();

    QHash<QString, int> nameIndex_;
    std::vector<Variant> defaults_;
    bool defaultsRead_ = false;

    friend class RsFields;
};

// Recordset on a table, navigating by the current index.
class TableRecordset final : public RecordsetBase {
public:
    TableRecordset(std::shared_ptr<DbCore> core, const TableSchema& schema, bool updatable);

    int Type() const override { return dbOpenTable; }
    QString Name() const override { return schema_.name; }
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    long RecordCount() override;
    long AbsolutePosition() override;
    void setAbsolutePosition(long pos) override;
    QByteArray Bookmark() override;
    void setBookmark(const QByteArray& bookmark) override;
    QString Index() const override { return index_; }
    void setIndex(const QString& name) override;
    void Seek(const QString& op, const Variant& k1, const Variant& k2, const Variant& k3) override;
    void Delete() override;
    void Requery() override;
    void Close() override;
    void closeQuietly() override { closed_ = true; finalizeWriteCache(); }

protected:
    bool hasCurrent() const override { return has_ && !deleted_; }
    Variant currentValue(int i) const override { return vals_[size_t(i)]; }
    std::optional<qint64> currentRowid(int) const override { return has_ ? std::optional<qint64>(rid_) : std::nullopt; }
    void requireCurrent() const override;
    void reloadCurrent() override;
    void rowWritten(bool added, const std::vector<std::optional<qint64>>& rowids, const std::vector<Variant>& values) override;

private:
    TableSchema schema_;
    QString index_;
    std::vector<int> order_; // columns of the current index
    bool has_ = false;
    qint64 rid_ = 0;
    std::vector<Variant> vals_;

    QString selectList() const;
    QString orderBy(bool descending) const;
    QString keyTuple() const;
    // Loads the first row of "WHERE where ORDER BY ..." (binding the current
    // key when bindKey), true when there is one.
    bool load(const QString& where, bool descending, bool bindKey, const std::vector<Variant>& extra = {});
    bool loadRow(qint64 rowid);
    // No current record; bof and eof as given.
    void noCurrent(bool bof, bool eof);
    // The condition "after the current record" (before it when backwards),
    // its key bound as ?1, ?2...
    QString beyondCurrent(bool backwards) const;
    void moveToEnd(bool last);
    void moveBy(bool backwards);
    void bindCurrentKey(sqlite3_stmt* s, int first) const;
    void find(const QString& criteria, FindFrom from) override;
};

// Recordset on a statement. At opening, one short read puts every row in
// the row store (its values as stored, and the row identity of each base
// table in hidden columns after them); values are converted when read.
// When the statement's rows have an identity (one select on tables, no
// grouping), a row reached after another connection committed (PRAGMA
// data_version, or this connection's own writes) is read again by key,
// with the rows after it, in chunks: a changed row shows its new values, a
// deleted one raises 3167, a row that no longer meets the condition stays,
// and rows added elsewhere come with Requery. Other statements are read
// whole once.
class DynasetRecordset final : public RecordsetBase {
public:
    DynasetRecordset(std::shared_ptr<DbCore> core, const QString& source, int type, int options);

    int Type() const override { return type_; }
    QString Name() const override { return source_; }
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    long RecordCount() override;
    long AbsolutePosition() override;
    void setAbsolutePosition(long pos) override;
    QByteArray Bookmark() override;
    void setBookmark(const QByteArray& bookmark) override;
    QString Index() const override { return QString(); }
    void setIndex(const QString&) override;
    void Seek(const QString&, const Variant&, const Variant&, const Variant&) override;
    void Delete() override;
    void Requery() override;
    void Close() override;
    void closeQuietly() override;

protected:
    bool hasCurrent() const override { return !bof_ && !eof_ && !deleted_ && cur_ >= 0 && cur_ < store_.size(); }
    Variant currentValue(int i) const override { return valueAt(cur_, i); }
    std::optional<qint64> currentRowid(int base) const override;
    void requireCurrent() const override;
    void beforeRead() override;
    void reloadCurrent() override;
    void rowWritten(bool added, const std::vector<std::optional<qint64>>& rowids, const std::vector<Variant>& values) override;

private:
    struct Plan {
        jet::Criterion criterion;
        bool onlyEquality = false;
        std::shared_ptr<Stmt> eval; // prepared on demand
    };

    QString source_;
    QString sql_;
    int type_ = dbOpenDynaset;
    int visible_ = 0;
    RowStore store_;
    long cur_ = -1;
    long reached_ = 0; // the records reached so far, as RecordCount counts them
    quint64 nextSerial_ = 1;
    QHash<QString, std::shared_ptr<Plan>> plans_;
    // Find's memoised indexes: field -> key -> positions (ascending).
    std::unordered_map<int, QHash<QString, std::vector<long>>> findIndex_;

    // Reading again by key.
    bool keyed_ = false;
    bool writable_ = false; // keyed, and neither the recordset nor the database read-only
    QString rereadSql_;  // the select list and FROM clause, then the rows of the given identities
    std::unique_ptr<Stmt> reread_;
    std::uint32_t generation_ = 1; // rows read since the last change seen carry it
    qint64 seenVersion_ = 0;
    quint64 seenLocal_ = 0;
    quint64 seenProcess_ = 0;
    quint64 seenWaits_ = 0;
    long checkedBlock_ = -1;
    QElapsedTimer sinceCheck_;

    void start();
    void describe(sqlite3_stmt* s);
    Variant valueAt(long row, int i) const { return readValue(store_.cell(row, i), cols_[size_t(i)].daoType); }
    std::optional<qint64> rowidAt(long row, int base) const;
    void position(long index);
    void reach(long index) { reached_ = std::min(store_.size(), std::max(reached_, index + 1)); }
    void reachAll() { reached_ = store_.size(); }
    void moveToEnd(bool last);
    void invalidateFinds() { findIndex_.clear(); }
    long indexOfSerial(quint64 serial) const; // rows keep ascending serials
    // Looks at the data version (and the connection's own writes): a change
    // makes every row stale.
    void lookForChanges(long pos);
    // The row at pos brought up to date (`moving`: the program moved there).
    void refresh(long pos, bool moving);
    // Reads again the stale rows from pos on (about 256), by key.
    void rereadFrom(long pos);
    // Reads the given rows again, by the identity of their first table: a
    // row found is replaced, a row whose first table's row is gone is marked
    // deleted; all are fresh afterwards.
    void reread(const std::vector<long>& rows);
    void rereadAllStale();
    // After a write through this recordset.
    void noteOwnWrite();
    std::shared_ptr<Plan> plan(const QString& criteria);
    bool matches(Plan& p, long row);
    const QHash<QString, std::vector<long>>& indexFor(int field);
    bool isTextField(int field) const;
    void find(const QString& criteria, FindFrom from) override;
};

// The key under which find's index files a value of a field (empty when
// the value never compares equal, as Null).
QString findKey(const Variant& v, bool textField);

} // namespace dao::detail
