/*
 * Compiles report formula text into a tree of shared, immutable nodes and evaluates that tree
 * against a Context. The Parser keeps one token of lookahead and builds nodes by recursive
 * descent: or-chains of and-chains of comparisons of concatenations of primaries. Field and
 * formula names are resolved through the Resolver at compile time, so evaluation only passes
 * indexes to the Context. eval walks the tree under a thread-local depth guard that also counts
 * evaluations reached through formula fields. Every failure is thrown as rt::RuntimeError whose
 * description starts with the expression's label.
 */
#include "platform/report/formula.h"

#include "platform/dao/jet_functions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"

#include <vector>

namespace report::formula {

enum class Op { Literal, Field, Formula, Concat, Equal, NotEqual, And, Or, DateAdd };

// Concat, And and Or hold every operand of a chain ("a & b & c"), so that
// a long chain is one node, not a deep tree.
struct Node {
    Op op = Op::Literal;
    Variant value;     // Literal
    FieldRef field;    // Field
    // Holds the index the Resolver returned; primary throws when that index is negative, so a
    // finished Formula node always has one of at least 0.
    int formula = -1;  // Formula
    // Equal and NotEqual have exactly two operands, DateAdd exactly three (interval, number,
    // date), and a chain node two or more.
    std::vector<std::shared_ptr<const Node>> args;
};

using NodePtr = std::shared_ptr<const Node>;

namespace {

// Builds the description as "label : detail", e.g. "Formule {@X} : la formule est incomplète.".
[[noreturn]] void fail(int number, const QString& label, const QString& detail)
{
    throw rt::RuntimeError(number, label + QStringLiteral(" : ") + detail);
}

constexpr int ErrStringSpace = 14; // the platform's "out of string space"

enum class Tok { End, Text, Number, Field, FormulaRef, Word, Amp, Eq, Ne, LParen, RParen, Comma, Minus };

struct Token {
    Tok kind = Tok::End;
    QString text;   // Text: the value; Field: "TABLE.FIELD"; FormulaRef: the name; Word: the word
    double number = 0;
    // Set after spaces are skipped; an End token's pos is the text's length, so syntax() there
    // reports an incomplete formula.
    int pos = 0;    // from 0
};

class Parser {
public:
    // Reading the first token here keeps tok_ as the lookahead for every parse method; the text,
    // resolver and label are held by reference and must outlive the parser.
    Parser(const QString& text, const Resolver& resolver, const QString& label)
        : s_(text), resolver_(resolver), label_(label)
    {
        next();
    }

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        // Anything left over is an error near it: in "'a' 'b'" the second text is reported.
        if (tok_.kind != Tok::End)
            syntax(tok_.pos);
        return n;
    }

    // Indexes of the formula references in order of appearance, duplicates kept.
    std::vector<int> formulas;

private:
    const QString& s_;
    const Resolver& resolver_;
    const QString& label_;
    int i_ = 0;
    Token tok_;
    int nesting_ = 0;

    [[noreturn]] void syntax(int pos)
    {
        // Quotes at most 30 characters of the text from pos on; an empty rest means the formula
        // ended too early.
        const QString rest = s_.mid(pos).trimmed();
        fail(rt::ErrSyntax, label_,
             rest.isEmpty() ? QStringLiteral("la formule est incomplète.")
                            : QStringLiteral("erreur de syntaxe près de « %1 ».").arg(rest.left(30)));
    }

    void next()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        tok_ = Token();
        tok_.pos = i_;
        if (i_ >= s_.size())
            return;
        const QChar c = s_[i_];
        // A doubled quote inside a text is one quote: 'l''atelier' gives l'atelier, and i_ moves
        // past the closing quote.
        if (c == QLatin1Char('\'')) {
            QString v;
            int j = i_ + 1;
            for (;;) {
                if (j >= s_.size())
                    fail(rt::ErrSyntax, label_, QStringLiteral("texte sans guillemet de fin : « %1 ».").arg(s_.mid(i_).left(30)));
                if (s_[j] == QLatin1Char('\'')) {
                    if (j + 1 < s_.size() && s_[j + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s_[j++];
            }
            tok_.kind = Tok::Text;
            tok_.text = v;
            i_ = j + 1;
        } else if (c == QLatin1Char('{')) {
            // The braces hold everything up to the first "}"; a leading "@" makes a formula
            // reference whose name is trimmed, so "{ @ X }" names X.
            const int end = s_.indexOf(QLatin1Char('}'), i_ + 1);
            if (end < 0)
                fail(rt::ErrSyntax, label_, QStringLiteral("accolade sans fin : « %1 ».").arg(s_.mid(i_).left(30)));
            const QString inner = s_.mid(i_ + 1, end - i_ - 1).trimmed();
            if (inner.startsWith(QLatin1Char('@'))) {
                tok_.kind = Tok::FormulaRef;
                tok_.text = inner.mid(1).trimmed();
            } else {
                tok_.kind = Tok::Field;
                tok_.text = inner;
            }
            i_ = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
            int j = i_;
            while (j < s_.size() && (s_[j].isDigit() || s_[j] == QLatin1Char('.')))
                ++j;
            bool ok = false;
            tok_.number = s_.mid(i_, j - i_).toDouble(&ok);
            if (!ok)
                syntax(i_);
            tok_.kind = Tok::Number;
            i_ = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i_;
            while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == QLatin1Char('_')))
                ++j;
            tok_.kind = Tok::Word;
            tok_.text = s_.mid(i_, j - i_);
            i_ = j;
        } else if (c == QLatin1Char('<') && i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('>')) {
            tok_.kind = Tok::Ne;
            i_ += 2;
        } else {
            switch (c.unicode()) {
            case '&': tok_.kind = Tok::Amp; break;
            case '=': tok_.kind = Tok::Eq; break;
            case '(': tok_.kind = Tok::LParen; break;
            case ')': tok_.kind = Tok::RParen; break;
            case ',': tok_.kind = Tok::Comma; break;
            case '-': tok_.kind = Tok::Minus; break;
            default: syntax(i_);
            }
            ++i_;
        }
    }

    bool isWord(const char* w) const
    {
        return tok_.kind == Tok::Word && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    void expect(Tok kind)
    {
        if (tok_.kind != kind)
            syntax(tok_.pos);
        next();
    }

    static NodePtr binary(Op op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<Node>();
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // A parenthesis or a function's arguments: one level deeper.
    NodePtr nested()
    {
        // Counts parentheses and function arguments open at once; each DateAdd argument enters and
        // leaves one level.
        if (++nesting_ > limits::Nesting)
            fail(rt::ErrSyntax, label_, QStringLiteral("la formule est trop imbriquée (plus de %1 niveaux de parenthèses ou de fonctions).").arg(limits::Nesting));
        NodePtr n = orExpr();
        --nesting_;
        return n;
    }

    NodePtr orExpr() { return chain(Op::Or, &Parser::andExpr); }
    NodePtr andExpr() { return chain(Op::And, &Parser::comparison); }
    NodePtr concatenation() { return chain(Op::Concat, &Parser::primary); }

    // Concat is joined by "&", And and Or by their words, read without letter case.
    bool at(Op op) const { return op == Op::Concat ? tok_.kind == Tok::Amp : isWord(op == Op::And ? "and" : "or"); }

    // Operands joined by "&", "and" or "or": one node holding them all.
    NodePtr chain(Op op, NodePtr (Parser::*operand)())
    {
        // A single operand is returned as it is, so no chain node has one operand; "a & b & c"
        // gives one Concat node with three operands.
        NodePtr first = (this->*operand)();
        if (!at(op))
            return first;
        auto n = std::make_shared<Node>();
        n->op = op;
        n->args.push_back(std::move(first));
        while (at(op)) {
            next();
            n->args.push_back((this->*operand)());
        }
        return n;
    }

    NodePtr comparison()
    {
        NodePtr n = concatenation();
        // At most one comparison per operand: in "a = b = c" the second "=" is left over and
        // parseAll or expect reports it.
        if (tok_.kind == Tok::Eq || tok_.kind == Tok::Ne) {
            const Op op = tok_.kind == Tok::Eq ? Op::Equal : Op::NotEqual;
            next();
            n = binary(op, n, concatenation());
        }
        return n;
    }

    NodePtr primary()
    {
        auto n = std::make_shared<Node>();
        // Copied because next() overwrites tok_ before the node is finished.
        const Token t = tok_;
        switch (t.kind) {
        case Tok::Text:
            n->value = Variant(t.text);
            next();
            return n;
        case Tok::Number:
            n->value = Variant(t.number);
            next();
            return n;
        case Tok::Field:
            n->op = Op::Field;
            n->field = resolveField(t.text);
            next();
            return n;
        case Tok::FormulaRef: {
            n->op = Op::Formula;
            n->formula = resolver_.formula(t.text);
            if (n->formula < 0)
                fail(3070, label_, QStringLiteral("la formule {@%1} n'existe pas dans l'état.").arg(t.text));
            // Recorded so that Expression::formulasUsed lists the formula fields named directly.
            formulas.push_back(n->formula);
            next();
            return n;
        }
        case Tok::LParen: {
            next();
            // The parentheses themselves make no node, so "(a)" compiles to the same tree as "a".
            NodePtr inner = nested();
            expect(Tok::RParen);
            return inner;
        }
        // A minus is allowed only before a number literal: "-3" becomes the literal -3, while
        // "-{T.F}" is reported at the minus.
        case Tok::Minus:
            next();
            if (tok_.kind != Tok::Number)
                syntax(t.pos);
            n->value = Variant(-tok_.number);
            next();
            return n;
        case Tok::Word:
            // DateAdd is the only function, and it takes exactly three comma-separated arguments.
            if (t.text.compare(QLatin1String("DateAdd"), Qt::CaseInsensitive) != 0)
                fail(rt::ErrSyntax, label_, QStringLiteral("« %1 » n'est pas une fonction connue.").arg(t.text));
            next();
            expect(Tok::LParen);
            n->op = Op::DateAdd;
            for (int arg = 0; arg < 3; ++arg) {
                if (arg > 0)
                    expect(Tok::Comma);
                n->args.push_back(nested());
            }
            expect(Tok::RParen);
            return n;
        default:
            syntax(t.pos);
        }
    }

    FieldRef resolveField(const QString& inner)
    {
        const int dot = inner.indexOf(QLatin1Char('.'));
        // The dot must have text on both sides: "{T.}", "{.F}" and "{TF}" fail; only the first dot
        // splits, so "{A.B.C}" is table A, field "B.C".
        if (dot <= 0 || dot == inner.size() - 1)
            fail(rt::ErrSyntax, label_, QStringLiteral("« {%1} » n'est pas un champ de la forme {TABLE.CHAMP}.").arg(inner));
        const QString table = inner.left(dot).trimmed();
        const QString field = inner.mid(dot + 1).trimmed();
        bool tableFound = false;
        const auto ref = resolver_.field(table, field, &tableFound);
        // The table is checked first, so an unknown table gives its own error rather than an
        // unknown-field error.
        if (!tableFound)
            fail(rt::ErrTableNotFound, label_, QStringLiteral("la table « %1 » n'est pas une table de l'état.").arg(table));
        if (!ref)
            fail(3070, label_, QStringLiteral("le champ {%1.%2} n'existe pas.").arg(table, field));
        return *ref;
    }
};

bool isText(const Variant& v) { return v.isString(); }

// Empty or Null operands give Null; any other value that is not a boolean is a type mismatch.
Variant toBool(const Variant& v, const QString& label)
{
    if (v.isNull() || v.isEmpty())
        return Variant::Null();
    if (!v.isBool())
        fail(rt::ErrTypeMismatch, label, QStringLiteral("« and » et « or » s'appliquent à des comparaisons."));
    return v;
}

Variant compare(const Variant& a, const Variant& b, bool equal, const QString& label)
{
    // Null or empty on either side gives Null, which neither "and" nor "or" counts as true.
    if (a.isNull() || b.isNull() || a.isEmpty() || b.isEmpty())
        return Variant::Null();
    bool same = false;
    // Texts are equal when dao::compareJetText returns 0; operands of two different kinds, such as
    // 'abc' = 12, are a type mismatch.
    if (isText(a) && isText(b))
        same = dao::compareJetText(a.toString(), b.toString()) == 0;
    else if (a.isNumber() && b.isNumber())
        same = a.toDouble() == b.toDouble();
    else if (a.isDate() && b.isDate())
        same = a.toDateSerial() == b.toDateSerial();
    else if (a.isBool() && b.isBool())
        same = a.toBool() == b.toBool();
    else
        fail(rt::ErrTypeMismatch, label, QStringLiteral("comparaison de valeurs de types différents."));
    return Variant(equal ? same : !same);
}

// The depth of the evaluations under way on this thread, through the
// formulas that formulas name, and what the outermost one evaluates:
// bounded, so that a long chain of formulas is an error, not a stack
// overflow.
thread_local int evaluationDepth = 0;
// Points to the label of the outermost evaluation on this thread; it is read only for the error
// message while the depth is above zero.
thread_local const QString* evaluationStart = nullptr;

class DepthGuard {
public:
    // The guard is taken once per node evaluated, so Depth bounds the recursion of nodes through
    // every formula field, not the count of formulas.
    explicit DepthGuard(const QString& label)
    {
        if (evaluationDepth == 0)
            evaluationStart = &label;
        if (++evaluationDepth > limits::Depth) {
            // Undone here because a destructor does not run when the constructor throws.
            --evaluationDepth;
            fail(rt::ErrSyntax, label, QStringLiteral("la formule est trop imbriquée (plus de %1 niveaux depuis « %2 », avec les formules utilisées).")
                                           .arg(QString::number(limits::Depth), *evaluationStart));
        }
    }
    ~DepthGuard() { --evaluationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

Variant eval(const Node& n, const Context& c, const QString& label)
{
    const DepthGuard depth(label);
    switch (n.op) {
    case Op::Literal:
        return n.value;
    case Op::Field:
        return c.fieldValue(n.field);
    case Op::Formula:
        return c.formulaValue(n.formula);
    case Op::Concat: {
        QString text;
        for (const NodePtr& a : n.args) {
            // The length is checked after each operand, so two 600000-character operands fail on
            // the second.
            text += displayText(eval(*a, c, label));
            if (text.size() > limits::TextLength)
                fail(ErrStringSpace, label, QStringLiteral("le texte obtenu dépasse %1 caractères.").arg(limits::TextLength));
        }
        return Variant(text);
    }
    case Op::Equal:
    case Op::NotEqual:
        // Both sides are evaluated, left first, before compare decides.
        return compare(eval(*n.args[0], c, label), eval(*n.args[1], c, label), n.op == Op::Equal, label);
    case Op::And:
    case Op::Or: {
        // From the left: the first operand that decides ends the chain (false
        // for "and", true for "or"); otherwise an empty operand makes the
        // result empty.
        const bool decisive = n.op == Op::Or;
        // With "or", operands (Null, false, true) give true and (Null, false) give Null; with
        // "and", (Null, false) gives false.
        bool empty = false;
        for (const NodePtr& a : n.args) {
            const Variant v = toBool(eval(*a, c, label), label);
            if (v.isNull())
                empty = true;
            else if (v.toBool() == decisive)
                return Variant(decisive);
        }
        return empty ? Variant::Null() : Variant(!decisive);
    }
    case Op::DateAdd: {
        const Variant interval = eval(*n.args[0], c, label);
        const Variant number = eval(*n.args[1], c, label);
        const Variant date = eval(*n.args[2], c, label);
        // The interval must be a text even when the other arguments are empty; only then does an
        // empty number or date give Null.
        if (!interval.isString())
            fail(rt::ErrTypeMismatch, label, QStringLiteral("DateAdd attend un intervalle entre guillemets ('m')."));
        if (number.isNull() || date.isNull() || number.isEmpty() || date.isEmpty())
            return Variant::Null();
        if (!number.isNumber())
            fail(rt::ErrTypeMismatch, label, QStringLiteral("DateAdd attend un nombre en deuxième argument."));
        if (!date.isDate())
            fail(rt::ErrTypeMismatch, label, QStringLiteral("DateAdd attend une date en troisième argument."));
        try {
            return rt::DateAdd(interval.toString(), number.toDouble(), date);
        } catch (const rt::RuntimeError& e) {
            // Errors from rt::DateAdd keep their number but get the label and the call's interval
            // and number in the description.
            fail(e.Number(), label, QStringLiteral("DateAdd('%1', %2, ...) : %3").arg(interval.toString()).arg(number.toDouble()).arg(e.Description()));
        }
    }
    }
    return Variant::Null();
}

} // namespace

// A blank text gives an expression with no root whose evaluate returns Null; the label is kept
// either way.
Expression Expression::compile(const QString& text, const Resolver& resolver, const QString& label)
{
    Expression e;
    e.label_ = label;
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text, resolver, label);
    e.root_ = p.parseAll();
    e.formulas_ = std::move(p.formulas);
    return e;
}

Variant Expression::evaluate(const Context& context) const
{
    if (!root_)
        return Variant::Null();
    return eval(*root_, context, label_);
}

// Only an Equal at the top qualifies, so "{T.F} <> 1" gives nullopt; "({T.F} = -3)" qualifies
// because parentheses and a minus before a number make no node of their own.
std::optional<Expression::Equality> Expression::fieldEquality() const
{
    if (!root_ || root_->op != Op::Equal)
        return std::nullopt;
    const Node& a = *root_->args[0];
    const Node& b = *root_->args[1];
    if (a.op == Op::Field && b.op == Op::Literal)
        return Equality {a.field, b.value};
    if (b.op == Op::Field && a.op == Op::Literal)
        return Equality {b.field, a.value};
    return std::nullopt;
}

// AnyField reports every table as found at field {0, 0} and knows no formula, so a selection
// naming {@NAME} fails to compile and, like a syntax error, gives nullopt.
std::optional<Variant> selectedValue(const QString& selection)
{
    // Any field will do: only the shape of the formula counts.
    struct AnyField final : Resolver {
        std::optional<FieldRef> field(const QString&, const QString&, bool* tableFound) const override
        {
            *tableFound = true;
            return FieldRef {0, 0};
        }
        int formula(const QString&) const override { return -1; }
    };
    try {
        const auto eq = Expression::compile(selection, AnyField(), QString()).fieldEquality();
        if (eq)
            return eq->literal;
    } catch (const rt::RuntimeError&) {
    }
    return std::nullopt;
}

QString displayText(const Variant& v)
{
    return v.text();
}

// For example l'atelier becomes 'l''atelier', which the tokenizer reads back as the original text.
QString textLiteral(const QString& s)
{
    QString d = s;
    d.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + d + QLatin1Char('\'');
}

} // namespace report::formula
