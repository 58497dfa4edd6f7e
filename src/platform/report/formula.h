#pragma once
// The formula language of reports.
//
//   'text'            a text; a quote inside is doubled ('l''atelier')
//   12, -3, 1.5       numbers
//   {TABLE.FIELD}     a field of one of the report's tables
//   {@NAME}           the value of another formula field
//   a & b             the two values as texts, joined (an empty value gives "")
//   a = b, a <> b     comparison: texts without letter case (as the database
//                     layer compares), numbers, dates; an empty value on
//                     either side gives an empty result, which no test meets
//   a and b, a or b   on the results of comparisons
//   DateAdd('m', n, date)   n months later; a day the month lacks becomes
//                     its last day (other intervals: 'yyyy', 'q', 'd', 'ww')
//   ( ... )           grouping
//
// Precedence, tightest first: &, then = and <>, then and, then or. Keywords
// and function names are read without letter case.
//
// A formula is compiled once against a Resolver (which knows the tables,
// their fields and the formula fields) and evaluated against a Context.
// Every error is a run-time error whose description begins with the label
// the formula was compiled with ("Formule {@PROCHAINE}", "Formule de
// sélection"): syntax 3075, unknown field or formula 3070, unknown table
// 3078, values of the wrong kind 13, a formula that refers to itself 3075,
// a formula beyond the limits below 3075 (nesting) or 14 (text length).
#include "platform/runtime/variant.h"

#include <QString>
#include <memory>
#include <optional>

namespace report::formula {

using rt::Variant;

// What a formula may do, far above what reports hold: a report file anyone
// can put in the shared folder never exhausts the stack or the memory.
namespace limits {
inline constexpr int Nesting = 100;         // parentheses and function calls, one inside another
inline constexpr int Depth = 1000;          // an evaluation, the formulas it names and those they name included
inline constexpr int TextLength = 1000000;  // characters of a text that "&" makes
} // namespace limits

struct FieldRef {
    int table = -1;
    int field = -1;
};

// What names mean.
class Resolver {
public:
    virtual ~Resolver() = default;
    // The table's index and the field's index; nullopt when unknown (the
    // second member tells whether the table itself was found).
    virtual std::optional<FieldRef> field(const QString& table, const QString& field, bool* tableFound) const = 0;
    // The formula field's index (its name without braces and at sign), or -1.
    virtual int formula(const QString& name) const = 0;
};

// Values of the current records.
class Context {
public:
    virtual ~Context() = default;
    virtual Variant fieldValue(const FieldRef& ref) const = 0; // Null when no current record
    virtual Variant formulaValue(int index) const = 0;
};

struct Node;

class Expression {
public:
    Expression() = default;
    // Compiles `text` (an empty or blank text gives an empty expression).
    static Expression compile(const QString& text, const Resolver& resolver, const QString& label);

    bool isEmpty() const { return !root_; }
    const QString& label() const { return label_; }
    // Null for an empty expression.
    Variant evaluate(const Context& context) const;

    // Formula fields this expression names directly.
    const std::vector<int>& formulasUsed() const { return formulas_; }

    // When the expression is exactly `{TABLE.FIELD} = literal` (either
    // way round): the field and the literal.
    struct Equality {
        FieldRef field;
        Variant literal;
    };
    std::optional<Equality> fieldEquality() const;

private:
    std::shared_ptr<const Node> root_;
    QString label_;
    std::vector<int> formulas_;
};

// The text of a value as a report shows it: dates in the short date form,
// an empty value as "".
QString displayText(const Variant& v);

// The literal of a record selection that is exactly {TABLE.FIELD} = literal
// (either way round), whatever the table and field; nullopt for any other
// text.
std::optional<Variant> selectedValue(const QString& selection);

// A text as a formula's text literal: between single quotes, each quote
// inside doubled.
QString textLiteral(const QString& s);

} // namespace report::formula
