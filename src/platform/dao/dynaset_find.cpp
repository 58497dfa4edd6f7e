// Finds on a dynaset: a criterion compiled once per recordset, and for an
// equality on a field an index of the field's values built once (until the
// rows change).
#include "platform/dao/recordset_impl.h"

#include "platform/dao/jet_functions.h"
#include "platform/runtime/errors.h"

#include <algorithm>

namespace dao::detail {

// Builds the key under which a value is looked up or indexed. The first letter gives the kind, "T"
// for text and "N" for number, so a text and a number never share a key. Empty and Null give an
// empty key, and callers treat that as matching nothing. For example, Long 42 gives "N42" on a
// numeric field and "T42" on a text field.
QString findKey(const Variant& v, bool textField)
{
    switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Null:
        return QString();
    case rt::VarType::String:
        if (textField)
            return QStringLiteral("T") + jetTextKey(v.toString());
        else {
            bool ok = false;
            // On a numeric field the text is trimmed and read as a number, so "  3.5 " gives
            // "N3.5". A text that does not parse gives no key, so it can never be found in a
            // numeric field.
            const double d = v.toString().trimmed().toDouble(&ok);
            return ok ? QStringLiteral("N") + QString::number(d, 'g', 17) : QString();
        }
    case rt::VarType::Date:
        // A date has a key only on a text field, written as the canonical stored text. A date
        // sought in a numeric field therefore matches nothing.
        return textField ? QStringLiteral("T") + QString::fromLatin1(canonicalDate(v.toDateSerial())) : QString();
    case rt::VarType::Boolean:
        // A Boolean keys as -1 for True and 0 for False, so it meets the same integers in either
        // kind of field.
        return (textField ? QStringLiteral("T") : QStringLiteral("N")) + (v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
    case rt::VarType::Integer:
    case rt::VarType::Long:
        return (textField ? QStringLiteral("T") : QStringLiteral("N")) + QString::number(v.toLong());
    case rt::VarType::Double:
        // On a text field a double keeps 15 significant digits. On a numeric field it keeps 17,
        // enough to tell apart any two distinct doubles.
        if (textField)
            return QStringLiteral("T") + QString::number(v.toDouble(), 'g', 15);
        return QStringLiteral("N") + QString::number(v.toDouble(), 'g', 17);
    }
    // Reached for any variant type that the switch does not list; it gives no key.
    return QString();
}

namespace {

// The DAO field types whose values are held as numbers. Any other non-zero declared type counts as
// text.
bool numericDao(int t)
{
    return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong || t == dbSingle || t == dbDouble || t == dbCurrency;
}

// Only keys starting with "N" whose number parses are rewritten. Text keys, and numbers that do
// not parse, pass through unchanged.
QString normalisedNumberKey(const QString& key)
{
    // Integers and doubles of the same value meet under one key.
    if (key.startsWith(QLatin1Char('N'))) {
        bool ok = false;
        const double d = key.mid(1).toDouble(&ok);
        if (ok)
            return QStringLiteral("N") + QString::number(d, 'g', 17);
    }
    return key;
}

// Anything that is neither a number nor a Boolean counts as text, dates included.
bool valueIsText(const Variant& v) { return !(v.isNumber() || v.isBool()); }

} // namespace

bool DynasetRecordset::isTextField(int field) const
{
    // A daoType of 0 marks a column without a declared type; the cells then decide.
    const int t = cols_[size_t(field)].daoType;
    if (t != 0)
        return !numericDao(t);
    // An expression: the kind of its first value that is not Null.
    for (long r = 0; r < store_.size(); ++r) {
        const Cell c = store_.cell(r, field);
        if (c.type != SQLITE_NULL)
            return c.type == SQLITE_TEXT || c.type == SQLITE_BLOB;
    }
    // With no rows, or only Null cells, the column is taken as text.
    return true;
}

// Plans are cached per criteria string, so a repeated find does not translate again. The two
// lambdas let the translator resolve "qualifier.name" field references and ask each field's kind.
std::shared_ptr<DynasetRecordset::Plan> DynasetRecordset::plan(const QString& criteria)
{
    auto it = plans_.find(criteria);
    if (it != plans_.end())
        return *it;
    auto p = std::make_shared<Plan>();
    p->criterion = jet::translateCriterion(
        criteria,
        [this](const QString& qualifier, const QString& name) {
            return fieldIndex(qualifier.isEmpty() ? name : qualifier + QLatin1Char('.') + name);
        },
        [this](int field) { return isTextField(field); });
    // An empty term list means the plan always goes through the SQL evaluation. A term whose field
    // is negative does the same.
    p->onlyEquality = !p->criterion.terms.empty();
    for (const jet::CriterionTerm& t : p->criterion.terms)
        if (t.field < 0)
            p->onlyEquality = false;
    // The whole cache is dropped once it passes 512 entries, which keeps it bounded. A caller
    // still holding a plan keeps it alive through the shared pointer.
    if (plans_.size() > 512)
        plans_.clear();
    plans_.insert(criteria, p);
    return p;
}

// Checks one row against a plan. An equality-only plan compares keys in C++. Any other plan runs
// "SELECT <sql>" once per row, binding the row's values in the order of criterion.params. The
// statement is prepared on the first call and kept in the plan.
bool DynasetRecordset::matches(Plan& p, long row)
{
    if (p.onlyEquality) {
        for (const jet::CriterionTerm& t : p.criterion.terms) {
            const Variant v = valueAt(row, t.field);
            // For an undeclared column each row's own value picks the key form, because such a
            // column can hold texts on some rows and numbers on others.
            const bool text = cols_[size_t(t.field)].daoType != 0 ? isTextField(t.field) : valueIsText(v);
            const QString key = normalisedNumberKey(findKey(v, text));
            // An empty key on the row (a Null cell) fails the term even when the sought value is
            // Null too.
            if (key.isEmpty() || key != normalisedNumberKey(findKey(t.value, text)))
                return false;
        }
        return true;
    }
    if (!p.eval)
        p.eval = std::make_shared<Stmt>(core_->db, QStringLiteral("SELECT ") + p.criterion.sql, core_->name);
    sqlite3_stmt* s = p.eval->get();
    // The statement is reset before binding and again after the step, so it is never left active
    // between rows.
    sqlite3_reset(s);
    for (size_t k = 0; k < p.criterion.params.size(); ++k)
        bindValue(s, int(k) + 1, valueAt(row, p.criterion.params[k]));
    const bool got = p.eval->step();
    // Only a non-Null, non-zero first column counts as a match; True arrives as -1 and passes.
    const bool result = got && sqlite3_column_type(s, 0) != SQLITE_NULL && sqlite3_column_double(s, 0) != 0;
    sqlite3_reset(s);
    return result;
}

// Maps each key of one field to the row numbers that hold it. The map is built once per field over
// every fetched row and kept in findIndex_. Rows are visited in order, so each list is ascending,
// which the binary searches in find rely on.
const QHash<QString, std::vector<long>>& DynasetRecordset::indexFor(int field)
{
    auto it = findIndex_.find(field);
    if (it != findIndex_.end())
        return it->second;
    // Every row as it is now.
    reachAll();
    if (keyed_)
        rereadAllStale();
    QHash<QString, std::vector<long>> idx;
    const bool declared = cols_[size_t(field)].daoType != 0;
    const bool text = declared ? isTextField(field) : true;
    for (long i = 0; i < store_.size(); ++i) {
        // Deleted rows are left out of the index, and rows whose key is empty are never added.
        if (store_.row(i).deleted)
            continue;
        const Variant v = valueAt(i, field);
        const QString key = normalisedNumberKey(findKey(v, declared ? text : valueIsText(v)));
        if (!key.isEmpty())
            idx[key].push_back(i);
    }
    // The reference returned points into findIndex_ and stays valid while that entry is kept.
    return findIndex_.emplace(field, std::move(idx)).first->second;
}

// Moves to the next row matching criteria, in the direction given by from. It sets noMatch_ when
// no row matches and does not call position.
void DynasetRecordset::find(const QString& criteria, FindFrom from)
{
    checkOpen();
    dropEdit();
    std::shared_ptr<Plan> p = plan(criteria);
    // A find looks at the rows as they are now.
    if (keyed_)
        lookForChanges(std::max(cur_, 0L));
    long start = 0;
    const int step = (from == FindFrom::First || from == FindFrom::Next) ? 1 : -1;
    switch (from) {
    case FindFrom::First:
        start = 0;
        break;
    case FindFrom::Next:
        if (hasCurrent())
            start = cur_ + 1;
        else if (deleted_)
            start = cur_;
        else if (bof_ && !eof_)
            start = 0;
        else {
            noMatch_ = true;
            return;
        }
        break;
    case FindFrom::Previous:
        if (hasCurrent())
            start = cur_ - 1;
        else if (deleted_)
            start = cur_ - 1;
        else if (eof_ && !bof_) {
            reachAll();
            // Previous from EOF must fetch every row before the last row number is known.
            start = store_.size() - 1;
        } else {
            noMatch_ = true;
            return;
        }
        break;
    case FindFrom::Last:
        reachAll();
        start = store_.size() - 1;
        break;
    }
    // The row at i matches: it becomes the current record.
    auto foundAt = [&](long i) {
        if (store_.row(i).deleted || !matches(*p, i))
            return false;
        position(i);
        noMatch_ = false;
        return true;
    };
    // An equality on a field: the candidates come from the memoised index.
    int eqField = -1;
    Variant eqValue;
    for (const jet::CriterionTerm& t : p->criterion.terms)
        if (t.field >= 0) {
            eqField = t.field;
            eqValue = t.value;
            break;
        }
    if (eqField >= 0) {
        const auto& idx = indexFor(eqField);
        std::vector<long> candidates;
        auto add = [&](const QString& key) {
            if (key.isEmpty())
                return;
            auto it = idx.find(normalisedNumberKey(key));
            if (it != idx.end())
                candidates.insert(candidates.end(), it->begin(), it->end());
        };
        if (cols_[size_t(eqField)].daoType != 0) {
            add(findKey(eqValue, isTextField(eqField)));
        } else {
            add(findKey(eqValue, true));
            add(findKey(eqValue, false));
            // Two ascending lists joined one after the other are no longer ascending, and the
            // bound searches below need them sorted.
            std::sort(candidates.begin(), candidates.end());
        }
        if (step > 0) {
            // lower_bound gives the first candidate at or after start. For candidates {2, 7, 9}
            // and start 7, the forward loop tests 7, then 9.
            for (auto it = std::lower_bound(candidates.begin(), candidates.end(), start); it != candidates.end(); ++it)
                if (foundAt(*it))
                    return;
        } else {
            // upper_bound gives the position just after the last candidate at or before start.
            // With {2, 7, 9} and start 7, the reverse walk tests 7, then 2.
            auto end = std::upper_bound(candidates.begin(), candidates.end(), start);
            for (auto it = std::make_reverse_iterator(end); it != candidates.rend(); ++it)
                if (foundAt(*it))
                    return;
        }
        noMatch_ = true;
        return;
    }
    // Without an equality term every row is tested in turn. Going forward, store_.size() is read
    // on every step because reach(i) fetches rows on demand and can grow it.
    for (long i = start;; i += step) {
        if (step > 0) {
            if (i >= store_.size()) {
                reachAll();
                break;
            }
            reach(i);
        } else if (i < 0) {
            break;
        }
        refresh(i, false);
        if (foundAt(i))
            return;
    }
    noMatch_ = true;
}

} // namespace dao::detail
