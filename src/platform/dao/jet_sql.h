#pragma once
// The translation of the Jet dialect to SQLite: a tokenizer, a parser of
// expressions and statements, and an emitter. Nothing is done by text
// substitution: every literal, name and operator is read as a token and
// written again in SQLite's form.
#include "platform/runtime/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dao::jet {

// A table named in the FROM clause of the top-level SELECT.
struct FromTable {
    QString name;  // as written
    QString alias; // as written, or the name when there is none
};

struct Translation {
    enum Kind { Select, Insert, Update, Delete, Ddl } kind = Select;
    QStringList statements; // the SQLite statements, in order (DDL may need several)
    // SELECT only: whether the rows can be written back (one select, no
    // DISTINCT, GROUP BY, HAVING, aggregate or UNION), the tables of its
    // FROM clause, where the select list ends in statements[0] (hidden
    // columns are inserted there) and where its FROM clause ends (what
    // follows is the condition, the grouping and the order).
    bool updatable = false;
    std::vector<FromTable> tables;
    int selectListEnd = -1;
    int fromEnd = -1;
};

// What a criterion's parser tells about its shape, so that finds can use a
// memoised index for equalities.
struct CriterionTerm {
    int field = -1;          // the field compared for equality, or -1
    rt::Variant value;       // the literal it is compared with
};
struct Criterion {
    QString sql;                       // the whole criterion, fields as parameters
    std::vector<int> params;           // field index of each parameter ?1, ?2, ...
    std::vector<CriterionTerm> terms;  // one per term of the top-level AND chain
};

// Resolves a field named in a criterion (qualifier may be empty) to its
// index in the recordset, or -1 when the recordset has no such field.
using FieldResolver = std::function<int(const QString& qualifier, const QString& name)>;
// Whether the field at an index holds text (its parameter then takes the
// affinity of a text column).
using FieldIsText = std::function<bool(int field)>;

// Translates one statement. Raises rt::RuntimeError (3075 and neighbours)
// with a French description when the statement cannot be read.
Translation translate(const QString& jetSql);

// Translates an expression alone (a find criterion or a default value);
// names are written as column names.
QString translateExpression(const QString& jetExpr);

// Translates a find criterion against the fields of a recordset.
Criterion translateCriterion(const QString& jetExpr, const FieldResolver& resolve, const FieldIsText& isText);

// Column types of the DDL.
struct ColumnType {
    QString decl;   // the SQLite declaration, collation included
    int daoType;    // DataTypeEnum
    int size;       // characters for text, bytes otherwise
    bool counter = false;
};
// The type of a Jet DDL type name with its size (0 when none was given).
// Raises 3075 for an unknown type name.
ColumnType columnType(const QString& jetTypeName, int size);
// The declaration for a DAO field type and size (CreateField).
ColumnType columnTypeFor(int daoType, int size);
// The DAO type and size of a stored column from its declared type.
struct DeclaredType {
    int daoType = 0; // 0: no declared type (an expression)
    int size = 0;
};
DeclaredType declaredType(const char* decltype_);

// An SQL name between double quotes, inner quotes doubled.
QString quoteName(const QString& name);

} // namespace dao::jet
