/*
 * Opens the databases behind a report's tables, checks the table, link and field names, and
 * compiles the formulas, the selection, the field sources and the list columns, with itself as the
 * resolver of names. At run time, records() reads the first table's rows and keeps those the
 * selection accepts. setRecord and setListRow make rows current, and each time they do, the first
 * linked row of each dependent table is also made current. Linked rows are read once per link
 * value and cached. fieldValue and formulaValue read the current rows, and a formula's value is
 * kept until the current rows change. The calls go in this order: records, then setRecord for each
 * record, then listRows and setListRow for each list.
 */
#include "platform/report/report_data.h"

#include "platform/dao/jet_functions.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFileInfo>

namespace report::detail {

using rt::Variant;

namespace {

QString tableLabel(const QString& name) { return QStringLiteral("Table « %1 »").arg(name); }

// Puts the table's label before the detail, so that every table error names its table. rt::Raise
// does not return.
[[noreturn]] void failTable(int number, const QString& table, const QString& detail)
{
    rt::Raise(number, tableLabel(table) + QStringLiteral(" : ") + detail);
}

// These groups check that a literal in the selection matches the type of the field it is compared
// with, before the comparison is sent to the database.
bool isTextType(int t) { return t == dao::dbText || t == dao::dbMemo; }
bool isNumberType(int t)
{
    return t == dao::dbByte || t == dao::dbInteger || t == dao::dbLong || t == dao::dbCurrency || t == dao::dbSingle
        || t == dao::dbDouble;
}

// A value as a literal of the statement dialect.
QString sqlLiteral(const Variant& v)
{
    if (v.isString())
        return rt::SqlText(v.toString());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Dates go between # marks, with the month first and the time always included.
    if (v.isDate())
        return QLatin1Char('#') + rt::Format(v, QStringLiteral("mm/dd/yyyy hh:nn:ss")) + QLatin1Char('#');
    // Any other value is written as a number with 17 significant digits, so that the double reads
    // back unchanged. For example, 0.1 becomes 0.10000000000000001.
    return QString::number(v.toDouble(), 'g', 17);
}

// The key under which rows linked by a value are kept: texts meet as the
// database layer compares them.
QString cacheKey(const Variant& v)
{
    // The t and v prefixes keep a text apart from a number that is spelled the same: the text "5"
    // and the number 5 give different keys.
    if (v.isString())
        return QStringLiteral("t") + dao::jetTextKey(v.toString());
    return QStringLiteral("v") + sqlLiteral(v);
}

QString bracketed(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

} // namespace

Prepared::Prepared(Report& r) : report(r)
{
    try {
        openTables();
        compile();
    } catch (...) {
        for (auto& entry : databases_)
            rt::ResumeNext([&] { entry.second->Close(); });
        throw;
    }
}

Prepared::~Prepared()
{
    for (auto& entry : databases_)
        rt::ResumeNext([&] { entry.second->Close(); });
}

void Prepared::openTables()
{
    const auto& defs = report.database_.tables_;
    // Table locations are resolved against the folder of the report file.
    const QString reportFolder = QFileInfo(report.fileName_).absolutePath();
    for (int i = 1; i <= defs.Count(); ++i) {
        const DatabaseTable& def = defs.Item(i);
        TableData t;
        t.name = def.name_;
        if (t.name.contains(QLatin1Char(']')) || t.name.contains(QLatin1Char('[')))
            failTable(rt::ErrTableNotFound, t.name, QStringLiteral("nom de table non valide."));
        QString location = def.location_.trimmed();
        // A table without a location uses the first table's location. Only the first table needs
        // one.
        if (location.isEmpty() && i > 1)
            location = defs.Item(1).location_.trimmed();
        if (location.isEmpty())
            failTable(rt::ErrFileNotFound, t.name, QStringLiteral("aucune base de données n'est indiquée comme emplacement."));
        // Backslashes become slashes and the path is cleaned. Different spellings of one file
        // therefore give one key: "data\x.mdb" and "./data/x.mdb" both give <folder>/data/x.mdb.
        location.replace(QLatin1Char('\\'), QLatin1Char('/'));
        t.file = QDir::cleanPath(QDir(reportFolder).absoluteFilePath(location));
        // Each resolved file is opened once, and all tables in it share that database.
        auto it = databases_.find(t.file);
        if (it == databases_.end()) {
            try {
                it = databases_.emplace(t.file, dao::DBEngine().Workspaces(0).OpenDatabase(t.file, false, true)).first;
            } catch (const rt::RuntimeError& e) {
                // An open error is raised again with its number kept, adding the table name and
                // the native path.
                failTable(e.Number(), t.name, QStringLiteral("%1 (%2)").arg(e.Description(), QDir::toNativeSeparators(t.file)));
            }
        }
        t.db = it->second;
        dao::TableDefs& tds = t.db->TableDefsCollection();
        if (!tds.Contains(t.name))
            failTable(rt::ErrTableNotFound, t.name, QStringLiteral("la table n'existe pas dans la base « %1 ».").arg(QDir::toNativeSeparators(t.file)));
        dao::Fields& fs = tds[t.name]->FieldsCollection();
        for (int f = 0; f < fs.Count(); ++f) {
            t.fields << fs[f].Name();
            t.types.push_back(fs[f].Type());
            // Field lookups ignore letter case, because the keys are upper-cased here and the
            // names are upper-cased at lookup.
            t.fieldIndex.insert(fs[f].Name().toUpper(), f);
        }
        // Gives the field's index, or raises an error that names the missing field and its table.
        auto fieldOf = [&](const TableData& table, const QString& name, const char* what) {
            const int f = table.fieldIndex.value(name.toUpper(), -1);
            if (f < 0)
                failTable(3070, t.name, QStringLiteral("le champ %1 « %2.%3 » n'existe pas.").arg(QString::fromUtf8(what), table.name, name));
            return f;
        };
        // At this point tableIndex_ holds only the earlier tables, so a link to a later table or
        // to the table itself fails. For "Clients.Id", dot is 7 and the parent is found as
        // "clients". A missing dot (-1) or a leading dot (0) is rejected.
        if (i > 1) {
            const int dot = def.linkFrom_.indexOf(QLatin1Char('.'));
            t.parent = tableIndex_.value(def.linkFrom_.left(dot).toCaseFolded(), -1);
            if (dot <= 0 || t.parent < 0)
                failTable(rt::ErrTableNotFound, t.name,
                          QStringLiteral("le lien « %1 » doit nommer un champ d'une table précédente (TABLE.CHAMP).").arg(def.linkFrom_));
            t.parentField = fieldOf(tables[size_t(t.parent)], def.linkFrom_.mid(dot + 1), "lié");
            t.linkField = fieldOf(t, def.linkTo_, "lié");
        }
        if (!def.order_.isEmpty())
            t.orderField = fieldOf(t, def.order_, "de tri");
        // When a name occurs twice, the first table keeps the name.
        if (!tableIndex_.contains(t.name.toCaseFolded()))
            tableIndex_.insert(t.name.toCaseFolded(), int(tables.size()));
        tables.push_back(std::move(t));
    }
    // One current row slot for each table, all empty until setRecord.
    current_.assign(tables.size(), nullptr);
}

// Used while formulas compile. tableFound lets the compiler tell an unknown table from an unknown
// field of a known table.
std::optional<formula::FieldRef> Prepared::field(const QString& table, const QString& field, bool* tableFound) const
{
    const int t = tableIndex_.value(table.toCaseFolded(), -1);
    *tableFound = t >= 0;
    if (t < 0)
        return std::nullopt;
    const int f = tables[size_t(t)].fieldIndex.value(field.toUpper(), -1);
    if (f < 0)
        return std::nullopt;
    return formula::FieldRef {t, f};
}

int Prepared::formula(const QString& name) const { return formulaIndex_.value(name.toCaseFolded(), -1); }

void Prepared::compile()
{
    const auto& fs = report.formulas_;
    for (int i = 0; i < fs.Count(); ++i) {
        // Items are numbered from 1, while formulaIndex_ counts from 0 to match the formulas
        // vector.
        const QString key = fs.Item(i + 1).name_.toCaseFolded();
        if (!formulaIndex_.contains(key))
            formulaIndex_.insert(key, i);
    }
    // Formulas compile in definition order, so that formulas[i] is the formula that formulaIndex_
    // maps to i.
    for (const FormulaFieldDefinition& f : fs)
        formulas.push_back(formula::Expression::compile(f.text_, *this, QStringLiteral("Formule ") + f.Name()));
    // A memo starts at generation 0, and generation_ starts at 1, so the first read of each
    // formula evaluates it.
    values_.assign(formulas.size(), Memo());
    // Runs before any evaluation, because formulaValue on a formula that depends on itself would
    // evaluate it again without end.
    checkFormulaCycles();
    selection = formula::Expression::compile(report.selection_, *this, QStringLiteral("Formule de sélection"));
    if (!selection.isEmpty() && tables.empty())
        rt::Raise(rt::ErrTableNotFound, QStringLiteral("Formule de sélection : l'état n'a pas de table."));

    for (const Section& s : report.sections_) {
        for (const ReportObject& o : s.objects_) {
            if (o.Kind() == KindField) {
                const auto& f = static_cast<const FieldObject&>(o);
                // Special fields, such as the print date or page numbers, have no source to
                // compile.
                if (f.special_ == NoSpecial)
                    fieldSources.insert(&f, formula::Expression::compile(f.source_, *this, QStringLiteral("Champ ") + f.source_));
            } else if (o.Kind() == KindList) {
                const auto& l = static_cast<const ListObject&>(o);
                const QString label = QStringLiteral("Liste « %1 »").arg(l.name_.isEmpty() ? l.table_ : l.name_);
                const int table = tableIndex_.value(l.table_.toCaseFolded(), -1);
                // A list needs a linked table. The first table (index 0) and an unknown name both
                // fail here.
                if (table < 1)
                    rt::Raise(rt::ErrTableNotFound,
                              label + QStringLiteral(" : « %1 » n'est pas une table liée de l'état.").arg(l.table_));
                // The list is refused when its table's parent is already marked as another list's
                // table.
                const int parentList = tables[size_t(tables[size_t(table)].parent)].list;
                if (parentList >= 0 && parentList != table)
                    rt::Raise(rt::ErrInvalidOperation,
                              label + QStringLiteral(" : sa table doit être liée à une table lue une fois par enregistrement."));
                listTables.insert(&l, table);
                // A list table is marked as following its own rows.
                tables[size_t(table)].list = table;
                std::vector<formula::Expression> cols;
                for (const auto& c : l.columns_)
                    cols.push_back(formula::Expression::compile(c.source, *this, label + QStringLiteral(", colonne « %1 »").arg(c.header)));
                columnSources.insert(&l, std::move(cols));
            }
        }
    }
    // Tables linked to a list's table follow its rows.
    for (size_t t = 1; t < tables.size(); ++t) {
        if (tables[t].list != int(t))
            tables[t].list = tables[size_t(tables[t].parent)].list;
    }
}

void Prepared::checkFormulaCycles() const
{
    // A walk in depth of the formulas each one names, on a stack of its own
    // (a chain of formulas may be long): 0 not visited, 1 on the path, 2 done.
    std::vector<int> state(formulas.size(), 0);
    struct Step {
        int formula;
        size_t next; // the next of the formulas it names
    };
    std::vector<Step> path;
    for (size_t first = 0; first < formulas.size(); ++first) {
        if (state[first] != 0)
            continue;
        state[first] = 1;
        path.push_back({int(first), 0});
        while (!path.empty()) {
            const int i = path.back().formula;
            const std::vector<int>& used = formulas[size_t(i)].formulasUsed();
            // When all the formulas it names are done, the formula is done too and the walk goes
            // back to the one before it.
            if (path.back().next == used.size()) {
                state[size_t(i)] = 2;
                path.pop_back();
                continue;
            }
            // next is advanced before the push, so the walk resumes after j when it comes back to
            // i.
            const int j = used[path.back().next++];
            // A formula still on the path has been met again, which is a cycle. If A names B and B
            // names A, the path is A then B, and B's step finds A in state 1.
            if (state[size_t(j)] == 1)
                rt::Raise(rt::ErrSyntax, formulas[size_t(i)].label()
                                             + QStringLiteral(" : la formule dépend d'elle-même (par {@%1}).").arg(report.formulas_.Item(j + 1).name_));
            // A formula in state 2 was already checked from an earlier start, so it is not walked
            // again.
            if (state[size_t(j)] == 0) {
                state[size_t(j)] = 1;
                path.push_back({j, 0});
            }
        }
    }
}

// Reads the table through a read-only snapshot, filtered by where when it is given and sorted by
// the table's order field when there is one.
std::vector<Row> Prepared::readRows(int table, const QString& where)
{
    TableData& t = tables[size_t(table)];
    QString sql = QStringLiteral("SELECT * FROM ") + bracketed(t.name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (t.orderField >= 0)
        sql += QStringLiteral(" ORDER BY ") + bracketed(t.fields[t.orderField]);
    std::vector<Row> rows;
    try {
        dao::RecordsetPtr rs = t.db->OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
        dao::Fields& fs = rs->FieldsCollection();
        // Recordset columns are matched to the table's fields by name, so their order does not
        // matter. Columns the table does not define are dropped.
        std::vector<int> column(size_t(fs.Count()), -1);
        for (int i = 0; i < fs.Count(); ++i)
            column[size_t(i)] = t.fieldIndex.value(fs[i].Name().toUpper(), -1);
        while (!rs->Eof()) {
            // Each row has one slot per table field. A field that the recordset did not return
            // keeps a default Variant.
            Row r(t.fields.size());
            for (int i = 0; i < fs.Count(); ++i) {
                if (column[size_t(i)] >= 0)
                    r[size_t(column[size_t(i)])] = fs[i].Value();
            }
            rows.push_back(std::move(r));
            rs->MoveNext();
        }
        rs->Close();
    } catch (const rt::RuntimeError& e) {
        failTable(e.Number(), t.name, e.Description());
    }
    return rows;
}

std::vector<Row> Prepared::records()
{
    if (tables.empty())
        return {};
    // This fast path applies only when the selection is a single comparison of a first-table field
    // with a literal.
    if (const auto eq = selection.fieldEquality(); eq && eq->field.table == 0) {
        // One field against a literal: the database reads the matching
        // records by key instead of the report testing every record.
        const TableData& t = tables[0];
        const int type = t.types[size_t(eq->field.field)];
        const Variant& lit = eq->literal;
        // A text against a non-text field, or a number against a non-number field, is refused
        // here. Other literals are not checked.
        if ((lit.isString() && !isTextType(type)) || (lit.isNumber() && !isNumberType(type)))
            rt::Raise(rt::ErrTypeMismatch, selection.label() + QStringLiteral(" : comparaison de valeurs de types différents."));
        return readRows(0, bracketed(t.fields[eq->field.field]) + QStringLiteral(" = ") + sqlLiteral(lit));
    }
    std::vector<Row> all = readRows(0, QString());
    if (selection.isEmpty())
        return all;
    std::vector<Row> kept;
    for (Row& r : all) {
        // Each row is made current, together with its linked rows, so that the selection can name
        // fields of linked tables.
        setRecord(&r);
        const Variant v = selection.evaluate(*this);
        // Null and Empty drop the record. Any other value that is not a boolean is an error.
        if (!v.isNull() && !v.isEmpty() && !v.isBool())
            rt::Raise(rt::ErrTypeMismatch, selection.label() + QStringLiteral(" : la formule doit être une condition."));
        if (v.isBool() && v.toBool())
            kept.push_back(std::move(r));
    }
    // The current rows point into all, whose rows are moved out or destroyed, so no pointer to
    // them may remain.
    setRecord(nullptr);
    return kept;
}

// Gives the rows linked to the parent's current row. An empty static vector is returned when there
// is no parent row or its link value is Null or Empty.
const std::vector<Row>& Prepared::linkedRows(int table)
{
    static const std::vector<Row> none;
    TableData& t = tables[size_t(table)];
    const Row* parent = current_[size_t(t.parent)];
    if (!parent)
        return none;
    const Variant& v = (*parent)[size_t(t.parentField)];
    if (v.isNull() || v.isEmpty())
        return none;
    // Rows are cached per table and link value for the life of Prepared, so a value that repeats
    // across records costs one query.
    const QString key = cacheKey(v);
    auto it = t.cache.find(key);
    if (it == t.cache.end())
        it = t.cache.insert(key, readRows(table, bracketed(t.fields[t.linkField]) + QStringLiteral(" = ") + sqlLiteral(v)));
    return it.value();
}

// Visits the tables in index order, so each parent's row is current before its children are looked
// up. A listOwner of -1 selects the tables read once per record.
void Prepared::loadLinked(int listOwner)
{
    for (size_t t = 1; t < tables.size(); ++t) {
        if (tables[t].list != listOwner || int(t) == listOwner)
            continue;
        const std::vector<Row>& rows = linkedRows(int(t));
        // A linked table shows its first matching row, or nothing when there is none.
        current_[t] = rows.empty() ? nullptr : &rows.front();
    }
}

// Moving the generation on makes every remembered formula value stale. All slots are cleared, so
// the rows of a previous list do not stay visible.
void Prepared::setRecord(const Row* record)
{
    ++generation_;
    std::fill(current_.begin(), current_.end(), nullptr);
    if (tables.empty())
        return;
    current_[0] = record;
    loadLinked(-1);
}

// Returns a copy of the cached rows for the list's table.
std::vector<Row> Prepared::listRows(int table) { return linkedRows(table); }

// Rows of other tables stay as they were. Only the list table and the tables that follow it
// change.
void Prepared::setListRow(int table, const Row* row)
{
    ++generation_;
    current_[size_t(table)] = row;
    loadLinked(table);
}

// A table with no current row gives Null.
Variant Prepared::fieldValue(const formula::FieldRef& ref) const
{
    const Row* r = current_[size_t(ref.table)];
    return r ? (*r)[size_t(ref.field)] : Variant::Null();
}

// values_ is mutable, so this const method can remember values. A formula is evaluated again only
// after setRecord or setListRow has moved the generation on.
Variant Prepared::formulaValue(int index) const
{
    Memo& m = values_[size_t(index)];
    if (m.generation != generation_) {
        m.value = formulas[size_t(index)].evaluate(*this);
        m.generation = generation_;
    }
    return m.value;
}

} // namespace report::detail
