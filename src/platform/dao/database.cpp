// The engine, its workspace, databases and table definitions.
#include "platform/dao/dao.h"

#include "platform/dao/dao_internal.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/names.h"

#include <algorithm>

namespace dao {

namespace detail {

namespace {

// Trims before unbracketed, so a name with spaces around its brackets and the plain name lead to
// the same table in lookups and OpenRecordset.
QString unbracket(const QString& s) { return unbracketed(s.trimmed()); }

// ---------------------------------------------------------- table definitions

class TableDefImpl;

// A field of a table definition holds only its description, never a value. Once attached (loaded
// from the schema or appended), its type, size and default are frozen, while AllowZeroLength can
// still be set.
class TdField final : public Field {
public:
    TdField(const QString& name, int type, int size) : name_(name), type_(type), size_(size) {}
    QString Name() const override { return name_; }
    int Type() const override { return type_; }
    int Size() const override { return size_; }
    // Definition fields carry no data, so reading or writing a value always raises 3219.
    Variant Value() const override { rt::Raise(3219); }
    void setValue(const Variant&) override { rt::Raise(3219); }
    // Only a field not yet appended may change its type; an attached one raises 3219. setSize and
    // setDefaultValue keep the same rule.
    void setType(int type) override
    {
        if (attached_)
            rt::Raise(3219);
        type_ = type;
    }
    void setSize(int size) override
    {
        if (attached_)
            rt::Raise(3219);
        size_ = size;
    }
    bool AllowZeroLength() const override { return allowZeroLength_; }
    // Has no attached check, and Append does not use this flag when it builds the column.
    void setAllowZeroLength(bool allow) override { allowZeroLength_ = allow; }
    QString DefaultValue() const override { return default_; }
    void setDefaultValue(const QString& expr) override
    {
        if (attached_)
            rt::Raise(3219);
        default_ = expr;
    }

    QString name_;
    int type_;
    int size_;
    bool allowZeroLength_ = false;
    QString default_;
    // Set for fields loaded from the schema and for a field after a successful Append; it blocks
    // changing the definition and appending the same field twice.
    bool attached_ = false;
};

class TdFields final : public Fields {
public:
    explicit TdFields(TableDefImpl* td) : td_(td) {}
    int Count() const override { return int(fields_.size()); }
    Field& operator[](int index) override
    {
        // Out of range, for example index 3 of three fields, goes to itemNotFound with the number
        // as text.
        if (index < 0 || index >= int(fields_.size()))
            itemNotFound(QString::number(index));
        return *fields_[size_t(index)];
    }
    Field& operator[](const QString& name) override
    {
        // Names compare case-insensitively, so "Price" finds a column stored as "PRICE".
        for (auto& f : fields_)
            if (f->name_.compare(name, Qt::CaseInsensitive) == 0)
                return *f;
        itemNotFound(name);
    }
    bool Contains(const QString& name) const override
    {
        for (auto& f : fields_)
            if (f->name_.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    void Append(const FieldPtr& field) override;
    // Rebuilds the list from the schema, so each reload makes new field objects in place of the
    // earlier ones.
    void load(const TableSchema& ts)
    {
        fields_.clear();
        for (const ColumnDef& c : ts.columns) {
            auto f = std::make_shared<TdField>(c.name, c.type.daoType, c.type.size);
            // Text and memo columns load as allowing zero-length strings; every other type loads
            // as not allowing them.
            f->allowZeroLength_ = c.type.daoType == dbText || c.type.daoType == dbMemo;
            f->default_ = jetDefault(c.defaultSql);
            // Loaded fields already exist in the table, so they are attached at once.
            f->attached_ = true;
            fields_.push_back(f);
        }
    }

private:
    TableDefImpl* td_;
    std::vector<std::shared_ptr<TdField>> fields_;
};

// Reaches the database only through a weak pointer, so a definition the program keeps does not
// keep the core alive.
class TableDefImpl final : public TableDef {
public:
    TableDefImpl(std::shared_ptr<DbCore> core, const TableSchema& ts) : core_(std::move(core)), name_(ts.name) { fields_.load(ts); }
    QString Name() const override { return name_; }
    dao::Fields& FieldsCollection() override { return fields_; }
    FieldPtr CreateField(const QString& name, int type, int size) override
    {
        // The new field is detached and touches no table until it is passed to Fields.Append.
        return std::make_shared<TdField>(name, type, size);
    }
    // Raises 3420 when the core is gone and checkOpen's error when it is closed; Append and reload
    // both go through here first.
    std::shared_ptr<DbCore> core() const
    {
        auto c = core_.lock();
        if (!c)
            rt::Raise(3420);
        c->checkOpen();
        return c;
    }
    // Reads this table's definition again by name and replaces every field.
    void reload() { fields_.load(core()->schema(name_)); }

private:
    std::weak_ptr<DbCore> core_;
    QString name_;
    TdFields fields_{this};
};

void TdFields::Append(const FieldPtr& field)
{
    // Only fields made by CreateField can be appended; any other Field raises 3219.
    auto f = std::dynamic_pointer_cast<TdField>(field);
    if (!f)
        rt::Raise(3219);
    if (f->attached_)
        rt::Raise(3367);
    // Fetched before the name checks, so a closed or gone database raises its own error before any
    // name error.
    auto core = td_->core();
    if (f->name_.trimmed().isEmpty())
        rt::Raise(3264, QStringLiteral("Aucun nom de champ défini."));
    // Checked case-insensitively against the current fields, so appending "id" to a table with
    // "ID" raises 3191.
    if (Contains(f->name_))
        rt::Raise(3191, QStringLiteral("Impossible de définir le champ « %1 » plus d'une fois.").arg(f->name_));
    const jet::ColumnType ct = jet::columnTypeFor(f->type_, f->size_);
    // For table Orders and field Note this gives ALTER TABLE with both quoted names, followed by
    // the declaration that columnTypeFor chose.
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(jet::quoteName(td_->Name()), jet::quoteName(f->name_), ct.decl);
    if (!f->default_.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + jet::translateExpression(f->default_);
    else if (ct.daoType == dbBoolean)
        sql += QStringLiteral(" DEFAULT 0"); // existing and new rows hold No
    // Writability is checked only now, just before the single ALTER runs in core->write; false
    // goes where Execute passes whether more than one statement runs.
    core->checkWritable();
    core->write("jet_append", false, [&] { core->exec(sql); });
    // Set only after the write returns, so if the ALTER fails the field stays detached and can be
    // appended again.
    f->attached_ = true;
    // A text field takes the size columnTypeFor settled on, which may differ from the size asked
    // for.
    if (ct.daoType == dbText)
        f->size_ = ct.size;
    // The reloaded list holds new objects, so the appended object f itself is not among them.
    td_->reload();
}

// The table list is read lazily from sqlite_master, then read again after DDL (invalidate) or when
// a name is not found.
class TableDefsImpl final : public TableDefs {
public:
    explicit TableDefsImpl(std::shared_ptr<DbCore> core) : core_(std::move(core)) {}
    int Count() override
    {
        ensure();
        return int(defs_.size());
    }
    TableDefPtr operator[](int index) override
    {
        ensure();
        if (index < 0 || index >= int(defs_.size()))
            itemNotFound(QString::number(index));
        return defs_[size_t(index)];
    }
    TableDefPtr operator[](const QString& name) override
    {
        if (auto d = lookup(name))
            return d;
        itemNotFound(name);
    }
    bool Contains(const QString& name) override { return lookup(name) != nullptr; }
    void Refresh() override
    {
        core_->checkOpen();
        defs_.clear();
        // Lists user tables sorted case-insensitively; the '^' escape makes the underscore
        // literal, so only names starting with "sqlite_" are skipped.
        Stmt s(core_->db,
               QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite^_%' ESCAPE '^' ORDER BY name COLLATE NOCASE"),
               core_->name);
        QStringList names;
        while (s.step())
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        // All names are read and the statement finalized before schema() is called for each one,
        // so no query stays open while schemas are read.
        s.finalize();
        // Each Refresh makes new TableDefImpl objects; the ones handed out earlier keep their own
        // fields.
        for (const QString& n : names)
            defs_.push_back(std::make_shared<TableDefImpl>(core_, core_->schema(n)));
        loaded_ = true;
    }
    // The next access through ensure reads the list again.
    void invalidate() { loaded_ = false; }

private:
    std::shared_ptr<DbCore> core_;
    std::vector<std::shared_ptr<TableDefImpl>> defs_;
    bool loaded_ = false;

    void ensure()
    {
        core_->checkOpen();
        if (!loaded_)
            Refresh();
    }
    std::shared_ptr<TableDefImpl> lookup(const QString& name)
    {
        ensure();
        const QString n = unbracket(name);
        // The first pass searches the current list. On a miss the list is refreshed and searched
        // once more, so an unknown name costs one full Refresh on every call and then returns
        // null.
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& d : defs_)
                if (d->Name().compare(n, Qt::CaseInsensitive) == 0)
                    return d;
            if (pass == 0)
                Refresh(); // a table made since the collection was read
        }
        return nullptr;
    }
};

// ----------------------------------------------------------------- database

class DatabaseImpl final : public Database {
public:
    // tableDefs_ is built from core_, so core_ must stay declared before tableDefs_.
    explicit DatabaseImpl(std::shared_ptr<DbCore> core) : core_(std::move(core)), tableDefs_(core_) {}

    QString Name() const override { return core_->name; }

    RecordsetPtr OpenRecordset(const QString& source, int type, int options) override
    {
        core_->checkOpen();
        const bool statement = isStatement(source);
        // Type 0 chooses by source: "SELECT * FROM t" opens a dynaset, a bare "Orders" opens a
        // table recordset.
        if (type == 0)
            type = statement ? dbOpenDynaset : dbOpenTable;
        std::shared_ptr<RecordsetBase> rs;
        if (type == dbOpenTable) {
            if (statement)
                rt::Raise(3219, QStringLiteral("Opération non valide : un Recordset de type table s'ouvre sur une table, pas sur une instruction."));
            const TableSchema ts = core_->schema(unbracket(source));
            // Writable only when the options do not ask for dbReadOnly and the database was not
            // opened read-only.
            rs = std::make_shared<TableRecordset>(core_, ts, !(options & dbReadOnly) && !core_->readOnly);
        } else {
            // Any other type goes to DynasetRecordset, which receives the type and options.
            rs = std::make_shared<DynasetRecordset>(core_, source, type, options);
        }
        // Each recordset is registered with the core before it is returned.
        core_->track(rs);
        return rs;
    }

    void Execute(const QString& sql, int) override
    {
        core_->checkOpen();
        const jet::Translation tr = jet::translate(sql);
        if (tr.kind == jet::Translation::Select)
            rt::Raise(3065);
        core_->checkWritable();
        affected_ = 0;
        // All translated statements run in one write call, which is told whether there is more
        // than one.
        core_->write("jet_execute", tr.statements.size() > 1, [&] {
            for (const QString& s : tr.statements)
                affected_ += core_->exec(s);
        });
        // DDL reports 0 rows affected and makes the table list be read again at the next access.
        if (tr.kind == jet::Translation::Ddl) {
            affected_ = 0;
            tableDefs_.invalidate();
        }
    }

    long RecordsAffected() const override { return affected_; }
    TableDefs& TableDefsCollection() override
    {
        core_->checkOpen();
        return tableDefs_;
    }

    // The program's transaction takes the write lock at once (a read-only
    // database only reads). Nested ones are savepoints.
    void BeginTrans() override
    {
        core_->checkOpen();
        // Depth 0 starts the real transaction; deeper levels use savepoints named by depth, so the
        // second BeginTrans makes jet_trans_1.
        if (core_->transDepth == 0)
            core_->exec(core_->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        else
            core_->exec(QStringLiteral("SAVEPOINT jet_trans_%1").arg(core_->transDepth));
        ++core_->transDepth;
        // A new transaction drops any pending abandoned commit, so a later Rollback with no
        // transaction raises 3034 again.
        abandoned_ = false;
    }

    // A commit that cannot have the lock in time rolls the transaction back
    // and raises 3218: the program's own Rollback that follows is harmless.
    void CommitTrans() override
    {
        core_->checkOpen();
        if (core_->transDepth == 0)
            rt::Raise(3034);
        if (core_->transDepth == 1) {
            // Zeroed before the commit, so even a failing commit leaves no transaction counted
            // open.
            core_->transDepth = 0;
            try {
                core_->commit();
            } catch (...) {
                // The failed commit rolled data back, so localWrites moves and dynasets on this
                // core read their rows again.
                ++core_->localWrites;
                abandoned_ = true;
                throw;
            }
            // A successful top-level commit counts one process write, which dynasets compare at
            // their next move or read.
            ++detail::processWrites();
        } else {
            // Releases the savepoint made at this level: at depth 3 it releases jet_trans_2.
            core_->exec(QStringLiteral("RELEASE jet_trans_%1").arg(core_->transDepth - 1));
            --core_->transDepth;
        }
    }

    void Rollback() override
    {
        core_->checkOpen();
        if (core_->transDepth == 0) {
            // After a failed commit, the program's first Rollback returns quietly; a second one
            // raises 3034.
            if (abandoned_) {
                abandoned_ = false;
                return;
            }
            rt::Raise(3034);
        }
        // Counted as a local write so dynasets on this core read changed rows again.
        ++core_->localWrites;
        if (core_->transDepth == 1) {
            core_->exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO keeps the savepoint open, so RELEASE follows to drop it.
            core_->exec(QStringLiteral("ROLLBACK TO jet_trans_%1").arg(core_->transDepth - 1));
            core_->exec(QStringLiteral("RELEASE jet_trans_%1").arg(core_->transDepth - 1));
        }
        --core_->transDepth;
    }

    void Close() override
    {
        core_->checkOpen();
        core_->closeAll();
    }

private:
    std::shared_ptr<DbCore> core_;
    long affected_ = 0;
    bool abandoned_ = false; // the last commit failed and rolled back
    TableDefsImpl tableDefs_;
};

class WorkspaceImpl final : public Workspace {
public:
    DatabasePtr OpenDatabase(const QString& name, bool exclusive, bool readOnly, const QString&) override
    {
        // The last argument is ignored; OpenDatabase differs from CreateDatabase only in passing
        // false where it passes true as the last flag.
        return std::make_shared<DatabaseImpl>(DbCore::open(name, exclusive, readOnly, false));
    }
    DatabasePtr CreateDatabase(const QString& name) override
    {
        return std::make_shared<DatabaseImpl>(DbCore::open(name, false, false, true));
    }
};

class EngineImpl final : public Engine {
public:
    Workspace& Workspaces(int index) override
    {
        // Only workspace 0 exists; any other index goes to itemNotFound.
        if (index != 0)
            itemNotFound(QString::number(index));
        return workspace_;
    }
    // No read lock outlives a call of the program here: there is nothing
    // to free.
    void Idle(int) override {}

private:
    WorkspaceImpl workspace_;
};

} // namespace

} // namespace detail

bool isStatement(const QString& source)
{
    // Leading spaces are skipped and an opening parenthesis counts as a statement. Otherwise only
    // the first run of letters is compared, so "select * from t" is a statement and
    // "SelectedItems" is not.
    qsizetype i = 0;
    while (i < source.size() && source[i].isSpace())
        ++i;
    if (i < source.size() && source[i] == QLatin1Char('('))
        return true;
    qsizetype end = i;
    while (end < source.size() && source[end].isLetter())
        ++end;
    const QStringView word = QStringView(source).mid(i, end - i);
    static const char* const keywords[] = {"SELECT", "TRANSFORM", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER"};
    return std::any_of(std::begin(keywords), std::end(keywords), [&](const char* k) { return rt::sameName(word, k); });
}

Engine& DBEngine()
{
    // One engine per process, built on the first call.
    static detail::EngineImpl engine;
    return engine;
}

QString TranslateJetSql(const QString& jetSql)
{
    // A statement may translate into several statements, which are joined with ";\n"; any other
    // text is translated as an expression.
    if (isStatement(jetSql))
        return jet::translate(jetSql).statements.join(QStringLiteral(";\n"));
    return jet::translateExpression(jetSql);
}

} // namespace dao
