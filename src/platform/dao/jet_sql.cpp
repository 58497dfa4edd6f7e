/*
 * Translates statements, expressions and record criteria of the dialect into SQLite SQL, and maps
 * the dialect's column types to SQLite declarations and back. tokenize reads the whole source
 * first, with date literals already turned into serials. A recursive-descent Parser then walks the
 * tokens: each expression level returns an Expr carrying its SQL text along with what enclosing
 * levels need (kind, literal value, aggregate flag). Text comparisons, grouping and ordering are
 * written with the JETTEXT collation, and operators and functions as jet_* calls, so a connection
 * needs registerJetFunctions before it runs the result. For the outermost select the parser also
 * fills the Translation with offsets, tables and whether rows can be updated.
 */
#include "platform/dao/jet_sql.h"

#include "platform/dao/dao.h"
#include "platform/dao/jet_functions.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QDate>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace dao::jet {

namespace {

// ------------------------------------------------------------------ tokens

enum class T { End, Name, Bracket, String, Date, Number, Op };

// One token of the source. Strings, brackets and dates keep only their inside in text, without
// delimiters and with doubled quotes already undone. pos is where the token starts and lets errors
// quote the source from there. The End token that closes every token list has pos equal to the
// source length.
struct Token {
    T kind = T::End;
    QString text;  // the name, the text of a literal, the operator, the digits
    QString upper; // names: upper case, for keywords
    int pos = 0;   // offset in the source
    double serial = 0; // dates
};

// Raises the given number with a message quoting the source from pos on, cut to 60 characters plus
// "...". The text depends only on number: 3075, and any number without its own case, gets the
// generic message. When nothing is left at pos, that message quotes the last 60 characters of the
// whole trimmed source instead.
[[noreturn]] void syntaxError(const QString& src, int pos, int number = 3075)
{
    QString near = src.mid(pos).trimmed();
    if (near.size() > 60)
        near = near.left(60) + QStringLiteral("...");
    QString text;
    switch (number) {
    case 3131:
        text = QStringLiteral("Erreur de syntaxe dans la clause FROM.");
        break;
    case 3142:
        text = QStringLiteral("Caractères trouvés après la fin de l'instruction SQL.");
        break;
    case 3129:
        text = QStringLiteral("Instruction SQL non valide ; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' attendu.");
        break;
    default:
        text = near.isEmpty() ? QStringLiteral("Erreur de syntaxe dans l'instruction (fin inattendue) : « %1 ».").arg(src.trimmed().right(60))
                              : QStringLiteral("Erreur de syntaxe (opérateur absent) dans l'expression « %1 ».").arg(near);
    }
    rt::Raise(number, text);
}

// Years of one or two digits pivot at 30: 29 gives 2029, 30 gives 1930, 5 gives 2005. Years
// written with three or four digits are taken as they stand, so "099" stays 99 and is then refused
// by the 100 to 9999 check.
int expandYear(int y, int digits)
{
    if (digits <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// A part of a date literal: digits only, blanks around allowed.
std::optional<int> literalNumber(const QString& part)
{
    const QString p = part.trimmed();
    // Nine digits at most, so toInt can never overflow an int. An empty part (as in "1//2024"), a
    // sign, a letter or an inner blank makes the whole literal invalid.
    if (p.isEmpty() || p.size() > 9)
        return std::nullopt;
    for (QChar c : p)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return p.toInt();
}

// The inside of a date literal #...#: month/day/year (as the dialect always
// reads it; day and month swapped when that alone gives a date), year first
// with four digits, an optional time "hh:mm[:ss] [AM|PM]", or a time alone.
// Years run from 100 to 9999; nothing else is a date (an empty literal, a
// sign, a year of five digits).
std::optional<double> parseDateLiteral(const QString& inside)
{
    QString s = inside.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    QString datePart, timePart;
    // A colon marks a time, and the date part ends at the last blank before the first colon.
    // "1/2/2024 10:30 PM" splits into "1/2/2024" and "10:30 PM", while "10:30 PM" has no blank
    // before its colon and is a time alone.
    const int colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        int sp = s.lastIndexOf(QLatin1Char(' '), colon);
        // Without a blank, a 'T' before the colon separates date and time, but only when a '/' or
        // '-' shows that a date is present: "2024-01-05T10:00" splits at the T. The search is
        // case-sensitive, so only a capital T counts.
        if (sp < 0 && (s.indexOf(QLatin1Char('/')) >= 0 || s.indexOf(QLatin1Char('-')) >= 0))
            sp = s.lastIndexOf(QLatin1Char('T'), colon);
        if (sp >= 0) {
            datePart = s.left(sp).trimmed();
            timePart = s.mid(sp + 1).trimmed();
        } else {
            timePart = s;
        }
    } else {
        datePart = s;
    }
    // A time alone keeps this day, so its serial is only the fraction of a day.
    QDate date(1899, 12, 30);
    if (!datePart.isEmpty()) {
        // Parts may be separated by '/', '-' or '.', in any mix. Only two or three parts make a
        // date.
        QStringList parts = datePart.split(QRegularExpression(QStringLiteral("[/\\-.]")));
        if (parts.size() < 2 || parts.size() > 3)
            return std::nullopt;
        QList<int> n;
        QList<int> width;
        for (const QString& p : parts) {
            const std::optional<int> v = literalNumber(p);
            if (!v)
                return std::nullopt;
            n << *v;
            // The width counts the written characters, leading zeros included. It tells whether a
            // four-digit year comes first and how expandYear treats a last part.
            width << int(p.trimmed().size());
        }
        int y, m, d;
        // The year comes first only with three parts and exactly four characters in the first:
        // "2024-03-15" is 15 March 2024. "24-03-15" instead reads as month 24, day 3, year 2015,
        // and ends as 24 March 2015 after the swap below.
        if (parts.size() == 3 && width[0] == 4) {
            y = n[0];
            m = n[1];
            d = n[2];
        } else {
            m = n[0];
            d = n[1];
            // Two parts are month and day of the current year, taken from the run time's clock
            // when the statement is translated.
            y = parts.size() == 3 ? expandYear(n[2], width[2]) : rt::Year(rt::Date());
        }
        if (y < 100 || y > 9999)
            return std::nullopt;
        // Month/day is tried first, and the two are swapped only when that is no date and
        // day/month is one. "12/25/1999" is 25 December as read; "25/12/1999" fails as month 25
        // and also becomes 25 December; "13/13/2000" is refused.
        if (!QDate::isValid(y, m, d)) {
            if (QDate::isValid(y, d, m))
                std::swap(m, d);
            else
                return std::nullopt;
        }
        date = QDate(y, m, d);
    }
    int hh = 0, mm = 0, ss = 0;
    if (!timePart.isEmpty()) {
        QString t = timePart.toUpper();
        bool pm = false, am = false;
        // The suffix is tested on the upper-cased text, so "10:30 pm" counts too. The blank before
        // it goes with the trim that follows.
        if (t.endsWith(QLatin1String("PM"))) {
            pm = true;
            t.chop(2);
        } else if (t.endsWith(QLatin1String("AM"))) {
            am = true;
            t.chop(2);
        }
        QStringList tp = t.trimmed().split(QLatin1Char(':'));
        if (tp.size() < 2 || tp.size() > 3)
            return std::nullopt;
        const std::optional<int> h = literalNumber(tp[0]), n = literalNumber(tp[1]);
        const std::optional<int> sec = tp.size() == 3 ? literalNumber(tp[2]) : std::optional<int>(0);
        if (!h || !n || !sec)
            return std::nullopt;
        hh = *h;
        mm = *n;
        ss = *sec;
        // Twelve-hour conversion: 3 PM gives 15, 12 PM stays 12, 12 AM gives 0. An hour already
        // above 12 with PM, as in "15:00 PM", stays 15.
        if (pm && hh < 12)
            hh += 12;
        if (am && hh == 12)
            hh = 0;
        // Checked after the conversion, so "24:00" and "10:60" are refused. literalNumber has
        // already excluded negative parts.
        if (hh > 23 || mm > 59 || ss > 59)
            return std::nullopt;
    }
    return rt::toSerial(QDateTime(date, QTime(hh, mm, ss)));
}

// A name starts with a letter or '_' and may go on with letters, digits, '_' and '$', so "Mid$" is
// one name. isLetter accepts accented letters as well.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Splits the whole source into tokens in one pass, skipping blanks, and always ends the list with
// an End token so the parser never reads past it. Unterminated strings, brackets and dates,
// invalid date literals and unknown characters raise 3075 here, before any parsing starts.
std::vector<Token> tokenize(const QString& src)
{
    std::vector<Token> out;
    const int n = int(src.size());
    int i = 0;
    while (i < n) {
        const QChar c = src[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        // Both quote characters delimit text. Inside, the delimiter doubled stands for one:
        // 'it''s' gives it's, while a double quote inside single quotes is plain text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.kind = T::String;
            ++i;
            bool closed = false;
            while (i < n) {
                if (src[i] == c) {
                    if (i + 1 < n && src[i + 1] == c) {
                        t.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += src[i++];
            }
            if (!closed)
                rt::Raise(3075, QStringLiteral("Chaîne non terminée dans l'expression « %1 ».").arg(src.mid(t.pos, 60)));
        } else if (c == QLatin1Char('[')) {
            // A bracketed name runs to the first ']' with no escape, so it may hold blanks or
            // reserved words: [Order Date].
            t.kind = T::Bracket;
            int close = src.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                rt::Raise(3075, QStringLiteral("Crochet non fermé dans l'expression « %1 ».").arg(src.mid(t.pos, 60)));
            t.text = src.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == QLatin1Char('#')) {
            // The date is parsed here, so every later stage sees a serial. An invalid inside, such
            // as #31/31/2024#, stops the tokenizer.
            t.kind = T::Date;
            int close = src.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                rt::Raise(3075, QStringLiteral("Date non terminée dans l'expression « %1 ».").arg(src.mid(t.pos, 60)));
            t.text = src.mid(i + 1, close - i - 1);
            auto serial = parseDateLiteral(t.text);
            if (!serial)
                rt::Raise(3075, QStringLiteral("Erreur de syntaxe dans la date de l'expression « #%1# ».").arg(t.text));
            t.serial = *serial;
            i = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && src[i + 1].isDigit())) {
            t.kind = T::Number;
            int j = i;
            while (j < n && src[j].isDigit())
                ++j;
            if (j < n && src[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && src[j].isDigit())
                    ++j;
            }
            // An exponent is taken only when digits follow the optional sign. "1e5" is one number,
            // but in "1e" or "2E+x" the letter is left to start a name.
            if (j < n && (src[j] == QLatin1Char('e') || src[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (src[k] == QLatin1Char('+') || src[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && src[k].isDigit()) {
                    j = k;
                    while (j < n && src[j].isDigit())
                        ++j;
                }
            }
            t.text = src.mid(i, j - i);
            i = j;
        } else if (isNameStart(c)) {
            t.kind = T::Name;
            int j = i;
            while (j < n && isNameChar(src[j]))
                ++j;
            t.text = src.mid(i, j - i);
            t.upper = t.text.toUpper();
            i = j;
        } else {
            t.kind = T::Op;
            // Two-character operators are tried first. "=<" and "=>" are stored as "<=" and ">=",
            // so the parser only ever sees the usual spellings.
            static const char* twoChar[] = {"<=", ">=", "<>", "=<", "=>"};
            bool matched = false;
            if (i + 1 < n) {
                const QString two = src.mid(i, 2);
                for (const char* op : twoChar) {
                    if (two == QLatin1String(op)) {
                        t.text = two;
                        if (two == QLatin1String("=<"))
                            t.text = QStringLiteral("<=");
                        if (two == QLatin1String("=>"))
                            t.text = QStringLiteral(">=");
                        i += 2;
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched) {
                // Any other character must be one of these. '!' qualifies names (T!C), '\' is
                // integer division and ';' may end a statement; a lone '#' never gets here,
                // because it opens a date.
                static const QString singles = QStringLiteral("=<>+-*/\\^&(),.;!");
                if (!singles.contains(c))
                    rt::Raise(3075, QStringLiteral("Caractère non valide « %1 » dans l'expression « %2 ».").arg(c).arg(src.mid(i, 60)));
                t.text = QString(c);
                ++i;
            }
        }
        out.push_back(t);
    }
    // The End token sits at the source length. An error raised there with the generic number
    // therefore quotes the end of the source, since nothing follows pos.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Words that end an expression or a name list: never names unless bracketed.
const QSet<QString>& reserved()
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("BY"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("XOR"), QStringLiteral("LIKE"),
        QStringLiteral("IS"), QStringLiteral("BETWEEN"), QStringLiteral("IN"), QStringLiteral("AS"),
        QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("OUTER"), QStringLiteral("FULL"), QStringLiteral("UNION"),
        QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"), QStringLiteral("TOP"), QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("SET"),
        QStringLiteral("MOD"), QStringLiteral("EXISTS"), QStringLiteral("NULL"), QStringLiteral("TRUE"),
        QStringLiteral("FALSE"), QStringLiteral("ALL"), QStringLiteral("PERCENT"), QStringLiteral("EQV"),
        QStringLiteral("IMP"),
    };
    return words;
}

// Names that may be followed by "(" without being functions.
const QSet<QString>& operatorWords()
{
    // Every name not listed here is read as a call when '(' follows it, reserved words included.
    // Left(s, 2) and Right(s, 2) become jet_left and jet_right because LEFT and RIGHT are absent,
    // while "IN (1, 2)" and "NOT (a)" stay operators.
    static const QSet<QString> words = {
        QStringLiteral("IN"), QStringLiteral("EXISTS"), QStringLiteral("NOT"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("XOR"), QStringLiteral("LIKE"), QStringLiteral("IS"),
        QStringLiteral("BETWEEN"), QStringLiteral("ON"), QStringLiteral("AS"), QStringLiteral("SELECT"),
        QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("VALUES"), QStringLiteral("JOIN"),
        QStringLiteral("SET"), QStringLiteral("HAVING"), QStringLiteral("BY"), QStringLiteral("MOD"),
        QStringLiteral("UNION"), QStringLiteral("ALL"), QStringLiteral("DISTINCT"),
    };
    return words;
}

// ------------------------------------------------------------- expressions

struct Expr {
    // The kinds later steps must recognise. Column and Literal feed nocaseRange and the criterion
    // terms, Compare and And are walked by translateCriterion, and Star is accepted only as the
    // argument of COUNT. Every other expression is Other.
    enum Kind { Other, Column, Literal, Compare, And, Star } kind = Other;
    QString sql;
    bool sqlColumn = false;  // a column reference in the SQL (its collation applies)
    // Set when sql can be an operand or take a suffix without more parentheses: names, literals,
    // calls and parenthesized text.
    bool simple = false;     // a single token in the SQL: needs no parentheses
    QString qualifier, name; // Column
    // Set only in criterion mode, where the name has been resolved to a field of the recordset.
    int field = -1;          // Column of a criterion
    rt::Variant value;       // Literal
    QString op;              // Compare
    std::vector<Expr> kids;  // Compare: left, right; And: terms
    // True when an aggregate call appears anywhere inside. A select holding one is not updatable,
    // and its DISTINCT cannot be written as a grouping.
    bool aggregate = false;
};

// Parenthesizes unless simple. A column "Name" stays as it is, while the "(a = b)" that compare
// builds is not simple and gets a second pair.
QString wrapped(const Expr& e) { return e.simple ? e.sql : QStringLiteral("(") + e.sql + QStringLiteral(")"); }

// The expression compared by the program's own text comparison.
QString withJetText(const Expr& e) { return wrapped(e) + QStringLiteral(" COLLATE JETTEXT"); }

// A literal that is no text (a number, a date, yes/no, Null): comparing
// with it needs no text comparison, and an index on a column stays usable.
bool plainValue(const Expr& e)
{
    return e.kind == Expr::Literal && !e.value.isString();
}

// A text that SQLite reads as a number in a numeric column.
bool numericText(const QString& s)
{
    // Accepts an optional sign, digits with an optional point or a leading point, and an optional
    // exponent, with blanks around. " -1.5e3 " and ".5" match; "1,5" and "0x10" do not.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    return number.match(s).hasMatch();
}

// The operator with its operands swapped ("a < b" is "b > a").
QString mirrored(const QString& op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

// The condition, usable by an index on the column (declared NOCASE), that
// every row meeting "column op literal" under the program's comparison
// meets: a range on the literal's leading ASCII part. Empty when there is
// none. Texts equal under the program's comparison share that part without
// ASCII letter case; non-ASCII characters sort above every ASCII one under
// NOCASE, so a lower bound holds for ">" and ">=" as well. "<" and "<>"
// get nothing (accented letters sort beside their base letter).
QString nocaseRange(const QString& column, const QString& op, const QString& literal)
{
    // Worked example for column C, op "=" and literal "Abc". The prefix is "abc", the lower bound
    // is C >= abc, and the next text "abd" gives C < abd, so an index on C scans only texts that
    // start with abc in any ASCII case.
    const bool equal = op == QLatin1String("=");
    if (!equal && op != QLatin1String(">") && op != QLatin1String(">="))
        return QString();
    QByteArray prefix;
    // The prefix stops at the first non-ASCII character. For "Éric" it is empty and no range is
    // written; for "Zoë" it is "zo".
    for (QChar c : literal) {
        if (c.unicode() >= 0x80)
            break;
        prefix += char(c.toLower().unicode());
    }
    if (prefix.isEmpty())
        return QString();
    const QString low = QStringLiteral("%1 >= %2").arg(column, rt::SqlText(QString::fromLatin1(prefix)));
    // A negative number (or exponent) in a numeric column: the next text up
    // is no bound for it.
    if (!equal || (numericText(literal) && literal.contains(QLatin1Char('-'))))
        return low;
    // The first text after every text that begins with the prefix (NOCASE
    // sees no capital letter: after '@' comes '[').
    QByteArray next = prefix;
    // Prefix characters are all below 0x80, so only a trailing DEL (0x7f) is dropped here: it has
    // no ASCII successor to increment to.
    while (!next.isEmpty() && uchar(next.back()) >= 0x7f)
        next.chop(1);
    if (next.isEmpty())
        return low;
    // Incrementing the last character gives the first text past the prefix: "abc" gives "abd" and
    // "az" gives "a{". "a@" would give "aA", which the next line writes as "a[".
    next.back() = char(next.back() + 1);
    if (next.back() >= 'A' && next.back() <= 'Z')
        next.back() = '[';
    return low + QStringLiteral(" AND %1 < %2").arg(column, rt::SqlText(QString::fromLatin1(next)));
}

// Names between double quotes, separated by commas.
QString quotedNames(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << quoteName(n);
    return q.join(QStringLiteral(", "));
}

// How deep parentheses, calls, signs, NOT and subqueries may nest. Deeper,
// the statement is refused with the syntax error rather than exhausting the
// stack.
constexpr int kMaxNesting = 100;

class Parser {
public:
    // Tokenizes the whole source at construction, so tokenizer errors are raised before any
    // statement is read.
    explicit Parser(const QString& src) : src_(src), toks_(tokenize(src)) {}

    // Criterion mode: names are fields of a recordset, written as parameters.
    const FieldResolver* resolve = nullptr;
    // Criterion mode only: tells which fields hold text, so that their parameters can be cast to
    // TEXT.
    const FieldIsText* isText = nullptr;
    // Field numbers in order of first use. Parameter ?n in the SQL stands for params[n - 1].
    std::vector<int> params;

    Translation statement();
    Expr expression() { return parseOr(); }
    // Any number of ';' may close the input. Any other token left over raises 3142 at its
    // position.
    void expectEnd()
    {
        while (isOp(QStringLiteral(";")))
            ++p_;
        if (peek().kind != T::End)
            syntaxError(src_, peek().pos, 3142);
    }

private:
    QString src_;
    std::vector<Token> toks_;
    size_t p_ = 0;
    // Numbers the generated aliases Expr1000, Expr1001 and so on for unnamed select items. There
    // is one counter per parser, so the numbers keep rising across subqueries and UNION parts.
    int exprCounter_ = 1000;
    // 0 outside any select and 1 inside the outermost one. Tables and offsets are recorded into
    // top_ only at 1.
    int depth_ = 0; // nesting of SELECT
    int nesting_ = 0; // see kMaxNesting

    // Held while reading what an opening token (a parenthesis, a sign...)
    // nests: one level more.
    struct Nest {
        // Refuses the 101st open level with the generic syntax error at the current token. Leaving
        // the guarded scope gives the level back through the destructor.
        explicit Nest(Parser& parser)
            : p(parser)
        {
            if (p.nesting_ >= kMaxNesting)
                syntaxError(p.src_, p.peek().pos);
            ++p.nesting_;
        }
        ~Nest() { --p.nesting_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
        Parser& p;
    };
    // Top-level select facts.
    Translation* top_ = nullptr;

    // Looking beyond the last token returns the End token, and next keeps counting past it.
    // Reading on at the end therefore keeps seeing End and never leaves the vector.
    const Token& peek(int k = 0) const { return toks_[std::min(p_ + k, toks_.size() - 1)]; }
    const Token& next() { return toks_[std::min(p_++, toks_.size() - 1)]; }
    bool isKw(const char* kw, int k = 0) const
    {
        const Token& t = peek(k);
        return t.kind == T::Name && t.upper == QLatin1String(kw);
    }
    bool acceptKw(const char* kw)
    {
        if (isKw(kw)) {
            ++p_;
            return true;
        }
        return false;
    }
    void expectKw(const char* kw)
    {
        if (!acceptKw(kw))
            syntaxError(src_, peek().pos);
    }
    bool isOp(const QString& op, int k = 0) const
    {
        const Token& t = peek(k);
        return t.kind == T::Op && t.text == op;
    }
    bool acceptOp(const char* op)
    {
        if (isOp(QLatin1String(op))) {
            ++p_;
            return true;
        }
        return false;
    }
    void expectOp(const char* op)
    {
        if (!acceptOp(op))
            syntaxError(src_, peek().pos);
    }
    // A bracketed name is always a name, even [Select]. A bare word is one only when it is not in
    // reserved(), which is how FROM or WHERE ends a select list, an alias or a name list.
    bool isNameToken(int k = 0) const
    {
        const Token& t = peek(k);
        return t.kind == T::Bracket || (t.kind == T::Name && !reserved().contains(t.upper));
    }
    QString name()
    {
        if (!isNameToken())
            syntaxError(src_, peek().pos);
        return next().text;
    }
    // A column, qualified or not ("T.C", "T!C"): its own name.
    QString columnName()
    {
        // "T.C" and "T!C" both give "C": each qualifier that is read is replaced by the name after
        // it.
        QString c = name();
        while (acceptOp(".") || acceptOp("!"))
            c = name();
        return c;
    }
    // After the table of an UPDATE or a DELETE: another table joined.
    bool atJoin() const
    {
        // A comma counts as well, so "UPDATE A, B" and "DELETE FROM A, B" are refused like an
        // explicit join.
        return isKw("INNER") || isKw("LEFT") || isKw("RIGHT") || isKw("JOIN") || isOp(QStringLiteral(","));
    }
    // "(a [ASC|DESC], b ...)": the columns of a key, in order.
    QStringList keyColumns()
    {
        expectOp("(");
        QStringList cols;
        do {
            cols << name();
            acceptKw("ASC");
            acceptKw("DESC");
        } while (acceptOp(","));
        expectOp(")");
        return cols;
    }
    // "(a, b ...)", read and left: the columns of a relationship.
    void skipNameList()
    {
        expectOp("(");
        do {
            name();
        } while (acceptOp(","));
        expectOp(")");
    }
    // After REFERENCES in a column definition: the table and its column.
    void skipReferencedColumn()
    {
        name();
        if (acceptOp("(")) {
            name();
            expectOp(")");
        }
    }
    // A term of GROUP BY or ORDER BY: texts sort and group by the
    // program's comparison, columns included (their stored NOCASE rule
    // ignores the letter case of ASCII letters only).
    static QString sortKey(const Expr& e) { return withJetText(e); }

    Expr parseOr();
    Expr parseXor();
    Expr parseAnd();
    Expr parseNot();
    Expr parseCompare();
    Expr parseConcat();
    Expr parseAdd();
    Expr parseMod();
    Expr parseIntDiv();
    Expr parseMul();
    Expr parseUnary();
    Expr parsePow();
    Expr parsePrimary();
    Expr parseFunction(const Token& nameTok);
    // One level of left-associative binary operators: operands read by
    // `left` (the right one by `right` when given).
    struct BinaryOp {
        const char* token;
        const char* function; // the SQL function, or nullptr for "*"
        bool keyword = false; // a word (MOD), not a symbol
    };
    using Operand = Expr (Parser::*)();
    Expr binaryLevel(Operand left, std::initializer_list<BinaryOp> ops, Operand right = nullptr);
    Expr compare(Expr l, const QString& op, Expr r);

    QString selectStatement();
    QString selectCore(bool& updatable);
    // Writes the DISTINCT of a select whose items cannot be grouped on.
    void keepDistinct(QString& sql, bool isTop);
    QString fromClause();
    QString joinExpr();
    QString tablePrimary();
    QString orderTerm();

    Translation insertStatement();
    Translation updateStatement();
    Translation deleteStatement();
    Translation createStatement();
    Translation dropStatement();
    Translation alterStatement();
    QString columnDef(QStringList* triggers, const QString& table, bool inAlter);
};

// Builds a composite expression of kind Other that is an aggregate when either operand is. The
// caller sets simple when its SQL needs no parentheses.
Expr binary(const QString& sql, const Expr& a, const Expr& b)
{
    Expr e;
    e.sql = sql;
    e.aggregate = a.aggregate || b.aggregate;
    return e;
}

// Each OR is parenthesized at once, so "a OR b OR c" becomes ((a OR b) OR c), and the result never
// binds loosely inside an enclosing expression.
Expr Parser::parseOr()
{
    Expr l = parseXor();
    while (acceptKw("OR")) {
        Expr r = parseXor();
        l = binary(l.sql + QStringLiteral(" OR ") + r.sql, l, r);
        l.sql = QStringLiteral("(") + l.sql + QStringLiteral(")");
    }
    return l;
}

// XOR is written as a comparison of two truth tests: each side is true when non-zero, and the
// result is true when they differ. 1 XOR 2 is therefore false, since both sides count as true.
Expr Parser::parseXor()
{
    Expr l = parseAnd();
    while (acceptKw("XOR")) {
        Expr r = parseAnd();
        l = binary(QStringLiteral("((%1 <> 0) <> (%2 <> 0))").arg(wrapped(l), wrapped(r)), l, r);
    }
    return l;
}

// A lone term is returned unchanged, so a Compare stays a Compare. Two or more terms become one
// And whose kids are the terms, with nested Ands flattened: "(a = 1 AND b = 2) AND c = 3" gives
// three kids, which translateCriterion turns into three terms.
Expr Parser::parseAnd()
{
    Expr l = parseNot();
    if (!isKw("AND"))
        return l;
    Expr e;
    e.kind = Expr::And;
    auto add = [&](Expr&& t) {
        e.aggregate = e.aggregate || t.aggregate;
        if (t.kind == Expr::And)
            for (auto& k : t.kids)
                e.kids.push_back(std::move(k));
        else
            e.kids.push_back(std::move(t));
    };
    QStringList parts{l.sql};
    add(std::move(l));
    while (acceptKw("AND")) {
        Expr r = parseNot();
        parts << r.sql;
        add(std::move(r));
    }
    e.sql = QStringLiteral("(") + parts.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    return e;
}

// NOT applies to the whole comparison that follows. Repeated NOTs recurse, each one counted by
// Nest.
Expr Parser::parseNot()
{
    if (acceptKw("NOT")) {
        Nest nest(*this);
        Expr inner = parseNot();
        Expr e;
        e.sql = QStringLiteral("(NOT ") + inner.sql + QStringLiteral(")");
        e.aggregate = inner.aggregate;
        return e;
    }
    return parseCompare();
}

// Texts compare by the program's comparison, named explicitly: only two
// columns compare by the rule the schema declares for them (NOCASE, as
// every other program does), and a value that is no text needs no text
// comparison. A column compared with a text literal also gets the NOCASE
// range of the literal, so that an index on the column serves it.
Expr Parser::compare(Expr l, const QString& op, Expr r)
{
    Expr e;
    e.kind = Expr::Compare;
    e.op = op;
    e.aggregate = l.aggregate || r.aggregate;
    // A plain comparison is written for column against column, or when either side is a non-text
    // literal: "Qty > 5" stays ("Qty" > 5) and keeps its index. Otherwise the left operand gets
    // COLLATE JETTEXT, and in SQLite an explicit collation on an operand decides the comparison
    // even when the column is on the right.
    if ((l.sqlColumn && r.sqlColumn) || plainValue(l) || plainValue(r)) {
        e.sql = QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql);
    } else {
        e.sql = QStringLiteral("(%1 %2 %3)").arg(withJetText(l), op, r.sql);
        QString range;
        // Only a column compared with a literal gets a range. With the literal on the left the
        // operator is mirrored, so 'abc' < C is bounded as C > 'abc', which yields a lower bound
        // only.
        if (l.sqlColumn && r.kind == Expr::Literal)
            range = nocaseRange(l.sql, op, r.value.toString());
        else if (r.sqlColumn && l.kind == Expr::Literal)
            range = nocaseRange(r.sql, mirrored(op), l.value.toString());
        // The range comes first and is joined with AND. SQLite can use it for the index, while the
        // JETTEXT comparison still decides each row.
        if (!range.isEmpty())
            e.sql = QStringLiteral("(%1 AND %2)").arg(range, e.sql);
    }
    e.kids.push_back(std::move(l));
    e.kids.push_back(std::move(r));
    return e;
}

// Reads a chain of comparisons from left to right. After each comparison, IS [NOT] NULL, LIKE,
// BETWEEN or IN, the loop looks for another one, so "a = b = c" compares the result of a = b with
// c. It returns at the first token that starts none of them.
Expr Parser::parseCompare()
{
    Expr l = parseConcat();
    for (;;) {
        const Token& t = peek();
        if (t.kind == T::Op
            && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<")
                || t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
            const QString op = next().text;
            Expr r = parseConcat();
            l = compare(std::move(l), op, std::move(r));
            continue;
        }
        if (acceptKw("IS")) {
            bool negate = acceptKw("NOT");
            expectKw("NULL");
            Expr e;
            e.sql = QStringLiteral("(%1 IS %2NULL)").arg(wrapped(l), negate ? QStringLiteral("NOT ") : QString());
            e.aggregate = l.aggregate;
            l = std::move(e);
            continue;
        }
        bool negate = false;
        // NOT is taken here only when LIKE, BETWEEN or IN follows it; any other NOT is left to the
        // caller.
        if (isKw("NOT") && (isKw("LIKE", 1) || isKw("BETWEEN", 1) || isKw("IN", 1))) {
            ++p_;
            negate = true;
        }
        const QString notWord = negate ? QStringLiteral("NOT ") : QString();
        // Text compares by the program's comparison; a column against a
        // subquery's column keeps the columns' own rule, as a join does.
        const bool inSelect = isKw("IN") && isOp(QStringLiteral("("), 1) && isKw("SELECT", 2) && l.sqlColumn;
        // left is the tested value with or without JETTEXT. inSelect looks ahead for "IN (SELECT"
        // before IN itself is read, and only then is the column left without a collation.
        const QString left = inSelect ? l.sql : withJetText(l);
        if (acceptKw("LIKE")) {
            Expr r = parseConcat();
            // Written as a call of jet_like with the value first and the pattern second. No
            // collation is named on either side.
            Expr e = binary(QStringLiteral("(%1jet_like(%2, %3))").arg(notWord, l.sql, r.sql), l, r);
            l = std::move(e);
            continue;
        }
        if (acceptKw("BETWEEN")) {
            Expr a = parseConcat();
            expectKw("AND");
            Expr b = parseConcat();
            // BETWEEN compares plainly only when both bounds are non-text literals, as in BETWEEN
            // 1 AND 10. Otherwise the tested value gets JETTEXT.
            const QString between = plainValue(a) && plainValue(b) ? l.sql : left;
            Expr e = binary(QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(between, notWord, a.sql, b.sql), l, a);
            l = std::move(e);
            continue;
        }
        if (acceptKw("IN")) {
            expectOp("(");
            Nest nest(*this);
            QString list;
            // The list is either a subquery or one or more full expressions. The parentheses count
            // as one nesting level.
            if (isKw("SELECT")) {
                list = selectStatement();
            } else {
                QStringList items;
                do {
                    items << parseOr().sql;
                } while (acceptOp(","));
                list = items.join(QStringLiteral(", "));
            }
            expectOp(")");
            Expr e;
            e.sql = QStringLiteral("(%1 %2IN (%3))").arg(left, notWord, list);
            e.aggregate = l.aggregate;
            l = std::move(e);
            continue;
        }
        if (negate)
            syntaxError(src_, peek().pos);
        return l;
    }
}

// The arithmetic levels, from the loosest: each operator is written as a
// call of its run-time function ("*" as SQLite's own).
Expr Parser::parseConcat() { return binaryLevel(&Parser::parseAdd, {{"&", "jet_cat"}}); }
// The levels from loosest to tightest run &, then + and -, MOD, \, * and /. "a & b + c * d"
// becomes jet_cat(a, jet_add(b, (c * d))).
Expr Parser::parseAdd() { return binaryLevel(&Parser::parseMod, {{"+", "jet_add"}, {"-", "jet_sub"}}); }
// MOD is a word, so it is matched with acceptKw rather than as an operator symbol.
Expr Parser::parseMod() { return binaryLevel(&Parser::parseIntDiv, {{"MOD", "jet_mod", true}}); }
Expr Parser::parseIntDiv() { return binaryLevel(&Parser::parseMul, {{"\\", "jet_idiv"}}); }
Expr Parser::parseMul() { return binaryLevel(&Parser::parseUnary, {{"*", nullptr}, {"/", "jet_div"}}); }

// A sign binds looser than the ^ on its right: "-2^2" reads 2^2 first and is written (-jet_pow(2,
// 2)).
Expr Parser::parseUnary()
{
    if (acceptOp("-")) {
        Nest nest(*this);
        Expr e = parseUnary();
        // A sign on a number literal folds into the literal, which stays a Literal with its value
        // negated, integer or double as it was. compare and translateCriterion then still see a
        // plain value in "X = -5".
        if (e.kind == Expr::Literal && e.value.isNumber()) {
            e.value = e.value.type() == rt::VarType::Double ? rt::Variant(-e.value.toDouble())
                                                            : rt::Variant(int64_t(-int64_t(e.value.toLong())));
            // "- -1" is 1: two signs side by side would open an SQL comment.
            e.sql = e.sql.startsWith(QLatin1Char('-')) ? e.sql.mid(1) : QStringLiteral("-") + e.sql;
            return e;
        }
        Expr r;
        // Any other operand is negated in SQL, and the whole is parenthesized so that it counts as
        // simple.
        r.sql = QStringLiteral("(-%1)").arg(wrapped(e));
        r.simple = true;
        r.aggregate = e.aggregate;
        return r;
    }
    if (acceptOp("+")) {
        // A unary plus is dropped; only the nesting level it adds is counted.
        Nest nest(*this);
        return parseUnary();
    }
    return parsePow();
}

// "^" binds tighter than a sign on its left, looser than one on its right.
Expr Parser::parsePow() { return binaryLevel(&Parser::parsePrimary, {{"^", "jet_pow"}}, &Parser::parseUnary); }

// Reads one operand, then, while one of ops follows, another operand, folding to the left: "a - b
// - c" gives jet_sub(jet_sub(a, b), c). An operator with a function becomes a call of it; "*"
// stays SQLite's own multiplication, with its operands parenthesized unless simple.
Expr Parser::binaryLevel(Operand left, std::initializer_list<BinaryOp> ops, Operand right)
{
    Expr l = (this->*left)();
    for (;;) {
        const BinaryOp* op = nullptr;
        for (const BinaryOp& o : ops)
            if (o.keyword ? acceptKw(o.token) : acceptOp(o.token)) {
                op = &o;
                break;
            }
        if (!op)
            return l;
        // An operand read by another level (the right of "^") nests.
        std::optional<Nest> nest;
        // right is given only for ^, and its right operand goes through parseUnary, which comes
        // back into parsePow. "2^3^2" is therefore written jet_pow(2, jet_pow(3, 2)), and "2^-1"
        // is accepted. Each such step takes one Nest level.
        if (right)
            nest.emplace(*this);
        Expr r = (this->*(right ? right : left))();
        l = binary(op->function ? QStringLiteral("%1(%2, %3)").arg(QLatin1String(op->function), l.sql, r.sql)
                                : QStringLiteral("(%1 * %2)").arg(wrapped(l), wrapped(r)),
                   l, r);
        // Both results, a call or a parenthesized product, need no further parentheses.
        l.simple = true;
    }
}

// A literal keeps its run-time value beside its SQL text; plainValue, nocaseRange and the
// criterion terms read that value.
Expr literal(const QString& sql, const rt::Variant& v)
{
    Expr e;
    e.kind = Expr::Literal;
    e.sql = sql;
    e.value = v;
    e.simple = true;
    return e;
}

// Reads one operand: a literal, a parenthesized expression or subquery, '*', EXISTS, a function
// call or a possibly qualified name. Any other token, including End, raises the syntax error at
// its position.
Expr Parser::parsePrimary()
{
    const Token& t = peek();
    switch (t.kind) {
    case T::Number: {
        next();
        // Digits alone make an integer literal. One too large for toLongLong falls through and
        // becomes a double.
        bool isInt = !t.text.contains(QLatin1Char('.')) && !t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        if (isInt) {
            bool ok = false;
            qlonglong v = t.text.toLongLong(&ok);
            if (ok)
                return literal(QString::number(v), rt::Variant(int64_t(v)));
        }
        double d = t.text.toDouble();
        // ".5" is written "0.5" in the SQL; other numbers keep their digits as written, such as
        // "1.50" or "2E3".
        return literal(t.text.startsWith(QLatin1Char('.')) ? QStringLiteral("0") + t.text : t.text, rt::Variant(d));
    }
    case T::String:
        next();
        return literal(rt::SqlText(t.text), rt::Variant(t.text));
    case T::Date:
        next();
        // A date literal is written as the text canonicalDate gives for its serial, the form dates
        // are stored in, while its value stays a date serial.
        return literal(rt::SqlText(QString::fromLatin1(canonicalDate(t.serial))), rt::Variant::fromDateSerial(t.serial));
    case T::Op:
        // A parenthesized expression keeps its kind, so "(Qty = 5)" is still a Compare and "(5)"
        // still a Literal; only its SQL gains the parentheses.
        if (t.text == QLatin1String("(")) {
            next();
            Nest nest(*this);
            if (isKw("SELECT")) {
                Expr e;
                e.sql = QStringLiteral("(") + selectStatement() + QStringLiteral(")");
                e.simple = true;
                expectOp(")");
                return e;
            }
            Expr e = parseOr();
            expectOp(")");
            e.sql = QStringLiteral("(") + e.sql + QStringLiteral(")");
            e.simple = true;
            return e;
        }
        if (t.text == QLatin1String("*")) {
            next();
            Expr e;
            e.kind = Expr::Star;
            e.sql = QStringLiteral("*");
            e.simple = true;
            return e;
        }
        // Any other operator where an operand is expected, such as ')' or ',', is a syntax error.
        syntaxError(src_, t.pos);
    case T::End:
        syntaxError(src_, t.pos);
    case T::Name:
    case T::Bracket:
        break;
    }
    if (t.kind == T::Name) {
        // TRUE and FALSE are written as the numbers -1 and 0, but keep yes/no values for
        // plainValue and the criterion terms.
        if (t.upper == QLatin1String("TRUE")) {
            next();
            return literal(QStringLiteral("-1"), rt::Variant(true));
        }
        if (t.upper == QLatin1String("FALSE")) {
            next();
            return literal(QStringLiteral("0"), rt::Variant(false));
        }
        if (t.upper == QLatin1String("NULL")) {
            next();
            return literal(QStringLiteral("NULL"), rt::Variant::Null());
        }
        if (t.upper == QLatin1String("EXISTS")) {
            next();
            expectOp("(");
            Nest nest(*this);
            Expr e;
            e.sql = QStringLiteral("(EXISTS (") + selectStatement() + QStringLiteral("))");
            e.simple = true;
            expectOp(")");
            return e;
        }
        // A name followed by '(' is a call unless operatorWords lists it. This test comes before
        // the reserved-word check, so reserved words can be called.
        if (isOp(QStringLiteral("("), 1) && !operatorWords().contains(t.upper)) {
            const Token nameTok = next();
            Nest nest(*this);
            return parseFunction(nameTok);
        }
        // A reserved word where an operand is expected is refused. A bracketed word never gets
        // here, so [Date] is always a name.
        if (reserved().contains(t.upper))
            syntaxError(src_, t.pos);
    }
    // A name, qualified or not: table.field, [table].[field], table!field.
    QStringList parts{next().text};
    // Qualifiers are joined only while a '.' or '!' is followed by a name, so "T.C" and "T!C" both
    // read as two parts.
    while ((isOp(QStringLiteral(".")) || isOp(QStringLiteral("!"))) && (peek(1).kind == T::Name || peek(1).kind == T::Bracket)) {
        ++p_;
        parts << next().text;
    }
    Expr e;
    e.kind = Expr::Column;
    e.name = parts.last();
    e.qualifier = parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
    e.simple = true;
    // In criterion mode a name is a field of the recordset. The resolver gives its index, or a
    // negative number when there is no such field, which raises 3070.
    if (resolve) {
        const int field = (*resolve)(e.qualifier, e.name);
        if (field < 0)
            rt::Raise(3070, QStringLiteral("Le moteur de base de données ne reconnaît pas « %1 » comme un nom de champ ou une expression valide.")
                                .arg(parts.join(QLatin1Char('.'))));
        e.field = field;
        int number = -1;
        // A field that is already used gets its earlier parameter number back, so "Qty > 1 AND Qty
        // < 9" binds a single value as ?1 in both places.
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i] == field)
                number = int(i) + 1;
        if (number < 0) {
            params.push_back(field);
            number = int(params.size());
        }
        // Text fields are bound through CAST(?n AS TEXT), so their values compare as text.
        e.sql = (isText && (*isText)(field)) ? QStringLiteral("CAST(?%1 AS TEXT)").arg(number) : QStringLiteral("?%1").arg(number);
    } else {
        QStringList quoted;
        for (const QString& p : parts)
            quoted << quoteName(p);
        e.sql = quoted.join(QLatin1Char('.'));
        // Outside criterion mode the parts are quoted one by one and joined with '.', so T!C is
        // written "T"."C". sqlColumn marks the result as a real column for compare and
        // parseCompare.
        e.sqlColumn = true;
    }
    return e;
}

// Functions written as a call of one SQL function with the arguments as
// they are: the dialect's name, the SQL name, the fewest and the most
// arguments, a literal argument put first, and whether it is an aggregate.
struct FunctionCall {
    const char* name;
    const char* sql;
    int lo, hi;
    // When set, SQL text written before the caller's arguments: YEAR(d) becomes
    // jet_datepart('yyyy', d).
    const char* leading = nullptr;
    bool aggregate = false;
};

const FunctionCall* functionCall(const QString& fn)
{
    // Entries are matched exactly against the upper-cased call name. Several dialect names share
    // one SQL function: CBYTE shares jet_cint, and CSNG and CCUR share jet_cdbl.
    static const FunctionCall calls[] = {
        {"DATEADD", "jet_dateadd", 3, 3},
        {"YEAR", "jet_datepart", 1, 1, "'yyyy'"},
        {"MONTH", "jet_datepart", 1, 1, "'m'"},
        {"DAY", "jet_datepart", 1, 1, "'d'"},
        {"HOUR", "jet_datepart", 1, 1, "'h'"},
        {"MINUTE", "jet_datepart", 1, 1, "'n'"},
        {"SECOND", "jet_datepart", 1, 1, "'s'"},
        {"DATESERIAL", "jet_dateserial", 3, 3},
        {"DATE", "jet_date", 0, 0},
        {"NOW", "jet_now", 0, 0},
        {"TIME", "jet_time", 0, 0},
        {"DATEVALUE", "jet_cdate", 1, 1},
        {"CDATE", "jet_cdate", 1, 1},
        {"CVDATE", "jet_cdate", 1, 1},
        {"TRIM", "trim", 1, 1},
        {"LTRIM", "ltrim", 1, 1},
        {"RTRIM", "rtrim", 1, 1},
        {"LEFT", "jet_left", 2, 2},
        {"RIGHT", "jet_right", 2, 2},
        {"MID", "jet_mid", 2, 3},
        {"UCASE", "jet_ucase", 1, 1},
        {"LCASE", "jet_lcase", 1, 1},
        {"LEN", "length", 1, 1},
        {"SPACE", "jet_space", 1, 1},
        {"STR", "jet_cstr", 1, 1},
        {"CSTR", "jet_cstr", 1, 1},
        {"VAL", "jet_val", 1, 1},
        {"CLNG", "jet_clng", 1, 1},
        {"CINT", "jet_cint", 1, 1},
        {"CBYTE", "jet_cint", 1, 1},
        {"CDBL", "jet_cdbl", 1, 1},
        {"CSNG", "jet_cdbl", 1, 1},
        {"CCUR", "jet_cdbl", 1, 1},
        {"CBOOL", "jet_cbool", 1, 1},
        {"INT", "jet_int", 1, 1},
        {"FIX", "jet_fix", 1, 1},
        {"ROUND", "jet_round", 1, 2},
        {"ABS", "abs", 1, 1},
        {"SGN", "sign", 1, 1},
        {"SQR", "sqrt", 1, 1},
        {"ASC", "unicode", 1, 1},
        {"CHR", "char", 1, 1},
        {"FIRST", "jet_first", 1, 1, nullptr, true},
        {"LAST", "jet_last", 1, 1, nullptr, true},
    };
    for (const FunctionCall& c : calls)
        if (fn == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Called with the name token already consumed. Reads the parenthesized argument list, which may be
// empty, then writes the call. Special forms are tried first, then the functionCall table, and any
// other name raises 3085.
Expr Parser::parseFunction(const Token& nameTok)
{
    expectOp("(");
    std::vector<Expr> args;
    if (!isOp(QStringLiteral(")"))) {
        do {
            args.push_back(parseOr());
        } while (acceptOp(","));
    }
    expectOp(")");
    QString fn = nameTok.upper;
    // A trailing '$' is dropped, so Mid$ and Mid, or Left$ and Left, translate alike.
    if (fn.endsWith(QLatin1Char('$')))
        fn.chop(1);
    const int n = int(args.size());
    // The count is checked after all arguments have been read. The message quotes the source from
    // the function's name.
    auto arity = [&](int lo, int hi) {
        if (n < lo || n > hi)
            rt::Raise(3075, QStringLiteral("Nombre d'arguments incorrect pour la fonction %1 dans l'expression « %2 ».")
                                .arg(nameTok.text, src_.mid(nameTok.pos, 60)));
    };
    auto a = [&](int i) { return args[size_t(i)].sql; };
    Expr e;
    e.simple = true;
    for (const Expr& x : args)
        e.aggregate = e.aggregate || x.aggregate;
    // IIf(c, a, b) becomes CASE WHEN c THEN a ELSE b END, where a non-zero condition chooses a.
    if (fn == QLatin1String("IIF")) {
        arity(3, 3);
        e.sql = QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(a(0), a(1), a(2));
    } else if (fn == QLatin1String("NZ")) {
        arity(1, 2);
        // Without a second argument, a Null becomes the empty text ''.
        e.sql = QStringLiteral("IFNULL(%1, %2)").arg(a(0), n > 1 ? a(1) : QStringLiteral("''"));
    } else if (fn == QLatin1String("DATEDIFF")) {
        // Up to five arguments are accepted; only the interval and the two dates are written.
        arity(3, 5);
        e.sql = QStringLiteral("jet_datediff(%1, %2, %3)").arg(a(0), a(1), a(2));
    } else if (fn == QLatin1String("DATEPART")) {
        arity(2, 4);
        // Up to four arguments are accepted; only the interval and the date are written.
        e.sql = QStringLiteral("jet_datepart(%1, %2)").arg(a(0), a(1));
    } else if (fn == QLatin1String("WEEKDAY")) {
        arity(1, 2);
        // Weekday(d) is jet_datepart with the interval 'w'. A second argument is accepted and not
        // written.
        e.sql = QStringLiteral("jet_datepart('w', %1)").arg(a(0));
    } else if (fn == QLatin1String("INSTR")) {
        arity(2, 4);
        // InStr's optional start comes first. Without it, 1 is written, so InStr(s, t) searches
        // from the first character. A fourth argument is accepted and not written.
        if (n == 2)
            e.sql = QStringLiteral("jet_instr(1, %1, %2)").arg(a(0), a(1));
        else
            e.sql = QStringLiteral("jet_instr(%1, %2, %3)").arg(a(0), a(1), a(2));
    } else if (fn == QLatin1String("FORMAT")) {
        arity(1, 4);
        // Up to four arguments are accepted; at most the value and its format are written.
        e.sql = n == 1 ? QStringLiteral("jet_format(%1)").arg(a(0)) : QStringLiteral("jet_format(%1, %2)").arg(a(0), a(1));
    } else if (fn == QLatin1String("REPLACE")) {
        arity(3, 6);
        // Up to six arguments are accepted; the three written go to SQLite's replace.
        e.sql = QStringLiteral("replace(%1, %2, %3)").arg(a(0), a(1), a(2));
    } else if (fn == QLatin1String("ISNULL")) {
        arity(1, 1);
        // Yields -1 or 0, the same numbers TRUE and FALSE are written as.
        e.sql = QStringLiteral("(-(%1 IS NULL))").arg(wrapped(args[0]));
    } else if (fn == QLatin1String("COUNT") || fn == QLatin1String("SUM") || fn == QLatin1String("AVG")
               || fn == QLatin1String("MIN") || fn == QLatin1String("MAX")) {
        arity(1, 1);
        // '*' is an argument only of Count: Count(*) is written count(*), while Sum(*) is refused.
        if (args[0].kind == Expr::Star && fn != QLatin1String("COUNT"))
            syntaxError(src_, nameTok.pos);
        e.sql = QStringLiteral("%1(%2)").arg(fn.toLower(), a(0));
        e.aggregate = true;
    } else if (const FunctionCall* c = functionCall(fn)) {
        arity(c->lo, c->hi);
        QStringList s;
        if (c->leading)
            s << QLatin1String(c->leading);
        for (const Expr& x : args)
            s << x.sql;
        e.sql = QStringLiteral("%1(%2)").arg(QLatin1String(c->sql), s.join(QStringLiteral(", ")));
        if (c->aggregate)
            e.aggregate = true;
    } else {
        rt::Raise(3085, QStringLiteral("Fonction « %1 » non définie dans l'expression.").arg(nameTok.text));
    }
    // The same rule covers every other function: a '*' argument is a syntax error at the
    // function's name.
    for (const Expr& x : args)
        if (x.kind == Expr::Star && fn != QLatin1String("COUNT"))
            syntaxError(src_, nameTok.pos);
    return e;
}

// -------------------------------------------------------------- statements

QString Parser::selectStatement()
{
    // Reads a select with its UNION parts, then one ORDER BY and the TOP count for the whole, and
    // returns the SQL. isTop is decided before depth_ rises, so only the outermost select writes
    // updatable into top_ and clears its offsets.
    bool updatable = true;
    const bool isTop = depth_ == 0;
    ++depth_;
    QString limit;
    QString sql;
    bool compound = false;
    for (;;) {
        expectKw("SELECT");
        bool coreUpdatable = true;
        // expectKw checks that SELECT is there, and stepping back lets the look-ahead below start
        // from the same place.
        --p_; // selectCore reads SELECT itself
        QString core;
        // TOP belongs to the first select of the statement.
        {
            // The look-ahead skips DISTINCT, DISTINCTROW or ALL to find TOP n, then returns to
            // save. TOP must be followed by a number token, and PERCENT after it is refused.
            const size_t save = p_;
            ++p_;
            while (isKw("DISTINCT") || isKw("DISTINCTROW") || isKw("ALL"))
                ++p_;
            if (isKw("TOP")) {
                ++p_;
                const Token& n = peek();
                if (n.kind != T::Number)
                    syntaxError(src_, n.pos);
                // "TOP 10" keeps "10", written later as " LIMIT 10" at the very end, after ORDER
                // BY.
                limit = QString::number(n.text.toLongLong());
                ++p_;
                if (isKw("PERCENT"))
                    rt::Raise(3075, QStringLiteral("TOP ... PERCENT n'est pas pris en charge : « %1 ».").arg(src_.mid(n.pos, 60)));
                // Remove TOP n from the stream by noting its place.
                toks_.erase(toks_.begin() + long(p_) - 2, toks_.begin() + long(p_));
            }
            // TOP and its number have been erased from the token vector, so selectCore reads the
            // select as if they had never been written. The remaining tokens keep their source
            // positions.
            p_ = save;
        }
        core = selectCore(coreUpdatable);
        updatable = updatable && coreUpdatable;
        sql += core;
        // Each UNION [ALL] adds another core, and the select then counts as compound.
        if (isKw("UNION")) {
            ++p_;
            compound = true;
            sql += QStringLiteral(" UNION ");
            if (acceptKw("ALL"))
                sql += QStringLiteral("ALL ");
            continue;
        }
        break;
    }
    // ORDER BY is read once, after the last core, and applies to the whole compound.
    if (acceptKw("ORDER")) {
        expectKw("BY");
        QStringList terms;
        do {
            terms << orderTerm();
        } while (acceptOp(","));
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    if (!limit.isEmpty())
        sql += QStringLiteral(" LIMIT ") + limit;
    --depth_;
    // A compound select is never updatable and has no single select list or FROM, so both offsets
    // are set to -1.
    if (isTop && top_) {
        top_->updatable = updatable && !compound;
        if (compound)
            top_->selectListEnd = top_->fromEnd = -1;
    }
    return sql;
}

QString Parser::orderTerm()
{
    Expr e = parseOr();
    // A number literal names a select item by its position (ORDER BY 2) and is written as it
    // stands. Every other term sorts by JETTEXT.
    const bool isOrdinal = e.kind == Expr::Literal && e.value.isNumber();
    QString term = isOrdinal ? e.sql : sortKey(e);
    if (acceptKw("DESC"))
        term += QStringLiteral(" DESC");
    else
        acceptKw("ASC");
    return term;
}

// Inserts "DISTINCT " right after "SELECT " and, for the top select, shifts the recorded offsets
// by its nine characters, so selectListEnd and fromEnd still point at the same places.
void Parser::keepDistinct(QString& sql, bool isTop)
{
    const QString word = QStringLiteral("DISTINCT ");
    sql.insert(int(qstrlen("SELECT ")), word);
    if (isTop && top_) {
        top_->selectListEnd += int(word.size());
        if (top_->fromEnd >= 0)
            top_->fromEnd += int(word.size());
    }
}

QString Parser::selectCore(bool& updatable)
{
    // selectStatement has already raised depth_, so 1 means the outermost select.
    const bool isTop = depth_ == 1;
    expectKw("SELECT");
    QString sql = QStringLiteral("SELECT ");
    // DISTINCT makes the rows not updatable. DISTINCTROW and ALL are accepted and write nothing.
    const bool distinct = acceptKw("DISTINCT");
    if (distinct)
        updatable = false;
    else if (acceptKw("DISTINCTROW") || acceptKw("ALL")) {
    }
    QStringList items;
    QStringList distinctKeys; // the items as grouping terms; empty when one is "*"
    bool aggregate = false;
    bool star = false;
    do {
        if (isOp(QStringLiteral("*"))) {
            ++p_;
            items << QStringLiteral("*");
            star = true;
            continue;
        }
        // "T.*" is written as the quoted table name followed by .*. Like a bare '*', it keeps
        // DISTINCT from becoming a grouping.
        if ((peek().kind == T::Name || peek().kind == T::Bracket) && isOp(QStringLiteral("."), 1) && isOp(QStringLiteral("*"), 2)) {
            items << quoteName(next().text) + QStringLiteral(".*");
            p_ += 2;
            star = true;
            continue;
        }
        Expr e = parseOr();
        aggregate = aggregate || e.aggregate;
        // Each item's grouping key is kept in case DISTINCT has to be written as GROUP BY.
        distinctKeys << sortKey(e);
        QString item = e.sql;
        if (acceptKw("AS")) {
            item += QStringLiteral(" AS ") + quoteName(name());
        } else if (e.kind != Expr::Column) {
            // An item that is not a plain column and has no AS gets a generated name (Expr1000,
            // Expr1001...), so every result column has a name. A column keeps its own.
            item += QStringLiteral(" AS ") + quoteName(QStringLiteral("Expr%1").arg(exprCounter_++));
        }
        items << item;
    } while (acceptOp(","));
    sql += items.join(QStringLiteral(", "));
    // selectListEnd is the length of "SELECT items", the place in the SQL where the select list
    // ends.
    if (isTop && top_)
        top_->selectListEnd = int(sql.size());
    if (isKw("INTO"))
        rt::Raise(3075, QStringLiteral("SELECT ... INTO n'est pas pris en charge."));
    if (acceptKw("FROM")) {
        sql += QStringLiteral(" FROM ") + fromClause();
        // fromEnd marks where the FROM clause ends, before WHERE and anything after it.
        if (isTop && top_)
            top_->fromEnd = int(sql.size());
    }
    if (acceptKw("WHERE")) {
        Expr w = parseOr();
        sql += QStringLiteral(" WHERE ") + w.sql;
    }
    QStringList groupTerms;
    if (acceptKw("GROUP")) {
        expectKw("BY");
        do {
            groupTerms << sortKey(parseOr());
        } while (acceptOp(","));
        // GROUP BY terms group by JETTEXT, as ORDER BY terms sort by it. Grouped rows are not
        // updatable.
        updatable = false;
    }
    // DISTINCT tells rows apart by the program's comparison: written as a
    // grouping on every item (SQLite's DISTINCT would use each column's own
    // collation, and a collation named in the select list would hide the
    // columns' declared types).
    if (distinct) {
        // Example: "SELECT DISTINCT Name FROM T" becomes SELECT "Name" FROM "T" GROUP BY "Name"
        // COLLATE JETTEXT. With an explicit GROUP BY, an aggregate or a '*', the DISTINCT keyword
        // is written instead.
        if (groupTerms.isEmpty() && !aggregate && !star)
            groupTerms = distinctKeys;
        else
            keepDistinct(sql, isTop);
    }
    if (!groupTerms.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupTerms.join(QStringLiteral(", "));
    if (acceptKw("HAVING")) {
        Expr h = parseOr();
        sql += QStringLiteral(" HAVING ") + h.sql;
        updatable = false;
    }
    if (aggregate)
        updatable = false;
    return sql;
}

// Comma-separated sources are kept as a comma join, and each of them may carry its own JOINs.
QString Parser::fromClause()
{
    QStringList items;
    do {
        items << joinExpr();
    } while (acceptOp(","));
    return items.join(QStringLiteral(", "));
}

// Reads a source followed by any number of joins, each of which needs an ON. INNER JOIN and a bare
// JOIN are written INNER JOIN; LEFT or RIGHT, with an optional OUTER, become LEFT JOIN or RIGHT
// JOIN. A join without ON raises 3131.
QString Parser::joinExpr()
{
    QString sql = tablePrimary();
    for (;;) {
        QString kind;
        if (isKw("INNER") && isKw("JOIN", 1)) {
            kind = QStringLiteral("INNER JOIN");
            p_ += 2;
        } else if ((isKw("LEFT") || isKw("RIGHT")) && (isKw("JOIN", 1) || (isKw("OUTER", 1) && isKw("JOIN", 2)))) {
            kind = isKw("LEFT") ? QStringLiteral("LEFT JOIN") : QStringLiteral("RIGHT JOIN");
            p_ += isKw("OUTER", 1) ? 3 : 2;
        } else if (isKw("JOIN")) {
            kind = QStringLiteral("INNER JOIN");
            ++p_;
        } else {
            return sql;
        }
        QString right = tablePrimary();
        if (!acceptKw("ON"))
            syntaxError(src_, peek().pos, 3131);
        Expr on = parseOr();
        sql += QStringLiteral(" %1 %2 ON %3").arg(kind, right, on.sql);
    }
}

QString Parser::tablePrimary()
{
    // A '(' opens either a subquery or a parenthesized join. A join that is not closed by ')'
    // raises 3131.
    if (acceptOp("(")) {
        Nest nest(*this);
        QString inner;
        if (isKw("SELECT")) {
            inner = QStringLiteral("(") + selectStatement() + QStringLiteral(")");
            expectOp(")");
            acceptKw("AS");
            // The alias of a subquery is optional. A reserved word that follows, such as WHERE, is
            // left alone.
            if (isNameToken())
                inner += QStringLiteral(" AS ") + quoteName(next().text);
            return inner;
        }
        inner = QStringLiteral("(") + joinExpr() + QStringLiteral(")");
        if (!acceptOp(")"))
            syntaxError(src_, peek().pos, 3131);
        return inner;
    }
    if (!isNameToken())
        syntaxError(src_, peek().pos, 3131);
    const QString table = next().text;
    QString sql = quoteName(table);
    QString alias;
    if (acceptKw("AS")) {
        alias = name();
    } else if (isNameToken()) {
        alias = next().text;
    }
    if (!alias.isEmpty())
        sql += QStringLiteral(" AS ") + quoteName(alias);
    // Tables of the outermost select are recorded with their alias, or with their own name when
    // they have none. Sources inside subqueries are not recorded.
    if (depth_ == 1 && top_)
        top_->tables.push_back({table, alias.isEmpty() ? table : alias});
    return sql;
}

// Writes a single INSERT: an optional column list, then one VALUES row or a select. Anything else
// raises 3134.
Translation Parser::insertStatement()
{
    Translation tr;
    tr.kind = Translation::Insert;
    expectKw("INSERT");
    expectKw("INTO");
    QString sql = QStringLiteral("INSERT INTO ") + quoteName(name());
    // A '(' starts a column list only when SELECT does not follow it. Qualified columns keep only
    // their own name.
    if (isOp(QStringLiteral("(")) && !isKw("SELECT", 1)) {
        ++p_;
        QStringList cols;
        do {
            cols << quoteName(columnName());
        } while (acceptOp(","));
        expectOp(")");
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    if (acceptKw("VALUES")) {
        expectOp("(");
        QStringList vals;
        do {
            vals << parseOr().sql;
        } while (acceptOp(","));
        expectOp(")");
        sql += QStringLiteral(" VALUES (") + vals.join(QStringLiteral(", ")) + QStringLiteral(")");
    } else if (isKw("SELECT")) {
        ++depth_; // the inner select is not the statement's own
        sql += QLatin1Char(' ') + selectStatement();
        --depth_;
    } else {
        syntaxError(src_, peek().pos, 3134);
    }
    tr.statements << sql;
    return tr;
}

// Writes UPDATE table [AS alias] SET ... [WHERE ...]. A join or a comma after the table raises
// 3073 before SET is read.
Translation Parser::updateStatement()
{
    Translation tr;
    tr.kind = Translation::Update;
    expectKw("UPDATE");
    QString sql = QStringLiteral("UPDATE ") + quoteName(name());
    if (isNameToken() && !isKw("SET"))
        sql += QStringLiteral(" AS ") + quoteName(next().text);
    if (atJoin())
        rt::Raise(3073, QStringLiteral("L'opération doit utiliser une requête qui peut être mise à jour (mise à jour à travers une jointure non prise en charge)."));
    expectKw("SET");
    QStringList sets;
    do {
        // A qualified target such as T.C keeps only its own name.
        const QString c = columnName();
        expectOp("=");
        Expr v = parseOr();
        sets << quoteName(c) + QStringLiteral(" = ") + v.sql;
    } while (acceptOp(","));
    sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (acceptKw("WHERE"))
        sql += QStringLiteral(" WHERE ") + parseOr().sql;
    tr.statements << sql;
    return tr;
}

// Accepts "DELETE FROM T", "DELETE * FROM T", "DELETE T.* FROM T" and "DELETE T FROM T". Whatever
// stands between DELETE and FROM is read and dropped; the table after FROM is the one deleted
// from, and a join after it raises 3086.
Translation Parser::deleteStatement()
{
    Translation tr;
    tr.kind = Translation::Delete;
    expectKw("DELETE");
    if (acceptOp("*")) {
    } else if (isNameToken() && isOp(QStringLiteral("."), 1) && isOp(QStringLiteral("*"), 2)) {
        p_ += 3;
    } else if (isNameToken() && isKw("FROM", 1)) {
        ++p_;
    }
    expectKw("FROM");
    QString sql = QStringLiteral("DELETE FROM ") + quoteName(name());
    if (atJoin())
        rt::Raise(3086, QStringLiteral("Impossible de supprimer dans les tables spécifiées (suppression à travers une jointure non prise en charge)."));
    if (acceptKw("WHERE"))
        sql += QStringLiteral(" WHERE ") + parseOr().sql;
    tr.statements << sql;
    return tr;
}

// Reads one column definition, that is a name, a type, an optional size and constraints, and
// returns its SQL. A COUNTER may become an auto-increment key, or may add a trigger to triggers.
QString Parser::columnDef(QStringList* triggers, const QString& table, bool inAlter)
{
    const QString col = name();
    // The type must be a bare word; a bracketed type name is a syntax error.
    if (peek().kind != T::Name)
        syntaxError(src_, peek().pos);
    const QString typeName = next().text;
    int size = 0;
    // "TEXT(50)" gives size 50. A second number, as in "DECIMAL(10, 2)", is read and ignored.
    if (acceptOp("(")) {
        if (peek().kind != T::Number)
            syntaxError(src_, peek().pos);
        size = next().text.toInt();
        if (acceptOp(",")) {
            if (peek().kind != T::Number)
                syntaxError(src_, peek().pos);
            next();
        }
        expectOp(")");
    }
    // columnType raises for an unknown type name, before any constraint is read.
    const ColumnType ct = columnType(typeName, size);
    QString constraints;
    bool primary = false;
    for (;;) {
        if (acceptKw("NOT")) {
            expectKw("NULL");
            constraints += QStringLiteral(" NOT NULL");
        } else if (acceptKw("NULL")) {
        } else if (isKw("PRIMARY")) {
            ++p_;
            expectKw("KEY");
            constraints += QStringLiteral(" PRIMARY KEY");
            primary = true;
        } else if (acceptKw("UNIQUE")) {
            constraints += QStringLiteral(" UNIQUE");
        } else if (acceptKw("CONSTRAINT")) {
            const QString cname = name();
            if (isKw("PRIMARY")) {
                ++p_;
                expectKw("KEY");
                constraints += QStringLiteral(" CONSTRAINT %1 PRIMARY KEY").arg(quoteName(cname));
                primary = true;
            } else if (acceptKw("UNIQUE")) {
                constraints += QStringLiteral(" CONSTRAINT %1 UNIQUE").arg(quoteName(cname));
            } else if (acceptKw("NOT")) {
                expectKw("NULL");
                constraints += QStringLiteral(" CONSTRAINT %1 NOT NULL").arg(quoteName(cname));
            } else if (acceptKw("REFERENCES")) {
                skipReferencedColumn();
            } else {
                syntaxError(src_, peek().pos);
            }
        } else if (acceptKw("REFERENCES")) {
            skipReferencedColumn();
        } else if (isKw("DEFAULT")) {
            ++p_;
            // The default is one operand with an optional sign, so "DEFAULT -1", "DEFAULT 'x'" and
            // "DEFAULT Now()" all fit. A literal is written as it stands; anything else is written
            // in parentheses.
            Expr d = parseUnary();
            constraints += QStringLiteral(" DEFAULT ") + (d.kind == Expr::Literal ? d.sql : QStringLiteral("(") + d.sql + QStringLiteral(")"));
        } else if (isKw("WITH") && (isKw("COMP", 1) || isKw("COMPRESSION", 1))) {
            p_ += 2;
        } else {
            break;
        }
    }
    // A yes/no field that is not set holds No, as in the original engine;
    // a key field is required.
    if (ct.daoType == dbBoolean && !constraints.contains(QLatin1String(" DEFAULT ")))
        constraints += QStringLiteral(" DEFAULT 0");
    // A key column without its own NOT NULL gets one, unless it is a counter.
    if (primary && !ct.counter && !constraints.contains(QLatin1String("NOT NULL")))
        constraints += QStringLiteral(" NOT NULL");
    if (ct.counter) {
        // A counter that is its column's primary key becomes SQLite's auto-increment key: "
        // PRIMARY KEY" gains AUTOINCREMENT, also inside "CONSTRAINT k PRIMARY KEY".
        if (primary) {
            QString c = constraints;
            c.replace(QStringLiteral(" PRIMARY KEY"), QStringLiteral(" PRIMARY KEY AUTOINCREMENT"));
            return quoteName(col) + QStringLiteral(" INTEGER") + c;
        }
        // Any other counter in a CREATE TABLE gets a trigger. After an insert that leaves the
        // counter Null, the trigger sets it to one more than the largest value: 1 on an empty
        // table, 6 after 1, 2 and 5. ALTER TABLE adds no trigger.
        if (triggers && !inAlter)
            triggers->append(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                                             "UPDATE %2 SET %3 = (SELECT IFNULL(MAX(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
                                 .arg(quoteName(QStringLiteral("jet_counter_%1_%2").arg(table, col)), quoteName(table), quoteName(col)));
    }
    return quoteName(col) + QLatin1Char(' ') + ct.decl + constraints;
}

// Handles CREATE TABLE and CREATE [UNIQUE] INDEX. Table constraints and column definitions may
// come in any order. The table statement goes first in statements and the triggers after it, since
// they name the table.
Translation Parser::createStatement()
{
    Translation tr;
    tr.kind = Translation::Ddl;
    expectKw("CREATE");
    if (acceptKw("TABLE")) {
        const QString table = name();
        expectOp("(");
        QStringList defs, triggers;
        // Columns first; a single COUNTER column named by the table's
        // primary key becomes SQLite's own auto-increment key.
        QStringList pkCols;
        QString pkName;
        QStringList colDefs;
        QStringList colNames;
        QStringList colTypes;
        do {
            // PRIMARY KEY is kept until all columns are read, UNIQUE is written at once, and
            // FOREIGN KEY is read and dropped.
            if (isKw("CONSTRAINT") || isKw("PRIMARY") || isKw("UNIQUE") || isKw("FOREIGN")) {
                QString cname;
                if (acceptKw("CONSTRAINT"))
                    cname = name();
                if (acceptKw("PRIMARY")) {
                    expectKw("KEY");
                    pkCols << keyColumns();
                    // An unnamed key is called PrimaryKey.
                    pkName = cname.isEmpty() ? QStringLiteral("PrimaryKey") : cname;
                } else if (acceptKw("UNIQUE")) {
                    defs << (cname.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(quoteName(cname)))
                                + QStringLiteral("UNIQUE (") + quotedNames(keyColumns()) + QStringLiteral(")");
                } else if (acceptKw("FOREIGN")) {
                    // Relationships are the suite's business: not enforced here.
                    expectKw("KEY");
                    skipNameList();
                    expectKw("REFERENCES");
                    name();
                    if (isOp(QStringLiteral("(")))
                        skipNameList();
                } else {
                    syntaxError(src_, peek().pos);
                }
            } else {
                // The name and type words are taken before columnDef reads them, so that the key
                // column and its type can be found afterwards.
                const QString colName = peek().text;
                const QString typeName = peek(1).text;
                colDefs << columnDef(&triggers, table, false);
                colNames << colName;
                colTypes << typeName;
            }
        } while (acceptOp(","));
        expectOp(")");
        // Only a single-column key can become the auto-increment key. Column names are matched
        // without letter case.
        if (pkCols.size() == 1) {
            for (int i = 0; i < colNames.size(); ++i) {
                if (colNames[i].compare(pkCols[0], Qt::CaseInsensitive) == 0) {
                    const ColumnType ct = columnType(colTypes[i], 0);
                    if (ct.counter) {
                        // Re-emit the column as the auto-increment key.
                        QString& d = colDefs[i];
                        d = quoteName(colNames[i]) + QStringLiteral(" INTEGER CONSTRAINT %1 PRIMARY KEY AUTOINCREMENT").arg(quoteName(pkName));
                        // The trigger that columnDef added for this counter is removed, since the
                        // auto-increment key now fills the column.
                        triggers.removeIf([&](const QString& t) {
                            return t.contains(quoteName(QStringLiteral("jet_counter_%1_%2").arg(table, colNames[i])));
                        });
                        // With pkCols empty, no separate PRIMARY KEY constraint is written.
                        pkCols.clear();
                    }
                    break; // the key column is found: stop looking
                }
            }
        }
        // Every other key column is made NOT NULL. The key is then written as a table constraint
        // after the columns and before the UNIQUE ones.
        for (const QString& pk : std::as_const(pkCols))
            for (int i = 0; i < colNames.size(); ++i)
                if (colNames[i].compare(pk, Qt::CaseInsensitive) == 0 && !colDefs[i].contains(QLatin1String("NOT NULL")))
                    colDefs[i] += QStringLiteral(" NOT NULL");
        QStringList all = colDefs;
        if (!pkCols.isEmpty())
            all << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quoteName(pkName), quotedNames(pkCols));
        all << defs;
        tr.statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table), all.join(QStringLiteral(", ")));
        tr.statements << triggers;
        return tr;
    }
    // An index may be UNIQUE, and each of its columns may carry DESC; ASC is read and dropped.
    bool unique = acceptKw("UNIQUE");
    expectKw("INDEX");
    const QString index = name();
    expectKw("ON");
    const QString table = name();
    expectOp("(");
    QStringList cols;
    do {
        QString c = quoteName(name());
        if (acceptKw("DESC"))
            c += QStringLiteral(" DESC");
        else
            acceptKw("ASC");
        cols << c;
    } while (acceptOp(","));
    expectOp(")");
    // After WITH, PRIMARY makes the index unique, while DISALLOW NULL and IGNORE NULL are read
    // with no effect. Options follow one another until ';' or the end.
    if (acceptKw("WITH")) {
        do {
            if (acceptKw("PRIMARY")) {
                unique = true;
            } else if (acceptKw("DISALLOW") || acceptKw("IGNORE")) {
                expectKw("NULL");
            } else {
                syntaxError(src_, peek().pos);
            }
        } while (!isOp(QStringLiteral(";")) && peek().kind != T::End);
    }
    tr.statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(index), quoteName(table), cols.join(QStringLiteral(", ")));
    return tr;
}

// DROP TABLE t, or DROP INDEX i [ON t]. The table of an index is read and not written, since
// SQLite's DROP INDEX takes the index name alone.
Translation Parser::dropStatement()
{
    Translation tr;
    tr.kind = Translation::Ddl;
    expectKw("DROP");
    if (acceptKw("TABLE")) {
        tr.statements << QStringLiteral("DROP TABLE ") + quoteName(name());
        return tr;
    }
    expectKw("INDEX");
    const QString index = name();
    if (acceptKw("ON"))
        name();
    tr.statements << QStringLiteral("DROP INDEX ") + quoteName(index);
    return tr;
}

// Only ADD [COLUMN] and DROP [COLUMN] are written. Constraints and any other form raise 3075.
Translation Parser::alterStatement()
{
    Translation tr;
    tr.kind = Translation::Ddl;
    expectKw("ALTER");
    expectKw("TABLE");
    const QString table = name();
    if (acceptKw("ADD")) {
        if (isKw("CONSTRAINT") || isKw("PRIMARY"))
            rt::Raise(3075, QStringLiteral("ALTER TABLE ... ADD CONSTRAINT n'est pas pris en charge."));
        acceptKw("COLUMN");
        // columnDef gets no trigger list here, so a COUNTER added this way has no trigger.
        tr.statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table), columnDef(nullptr, table, true));
        return tr;
    }
    if (acceptKw("DROP")) {
        if (isKw("CONSTRAINT"))
            rt::Raise(3075, QStringLiteral("ALTER TABLE ... DROP CONSTRAINT n'est pas pris en charge."));
        acceptKw("COLUMN");
        tr.statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteName(table), quoteName(name()));
        return tr;
    }
    rt::Raise(3075, QStringLiteral("Cette forme de ALTER TABLE n'est pas prise en charge."));
}

// Chooses the statement by its first word and requires that nothing but ';' follows it. A select
// is the only kind whose facts top_ collects; any other first word raises 3129.
Translation Parser::statement()
{
    Translation tr;
    // A select wrapped whole in parentheses is read as that select, with its Translation built
    // directly.
    while (isOp(QStringLiteral("(")) && isKw("SELECT", 1)) {
        // "(SELECT ...)" alone: read the inner statement.
        ++p_;
        Translation inner;
        top_ = &inner;
        inner.kind = Translation::Select;
        inner.statements << selectStatement();
        expectOp(")");
        expectEnd();
        return inner;
    }
    if (isKw("SELECT")) {
        tr.kind = Translation::Select;
        top_ = &tr;
        tr.statements << selectStatement();
    } else if (isKw("INSERT")) {
        tr = insertStatement();
    } else if (isKw("UPDATE")) {
        tr = updateStatement();
    } else if (isKw("DELETE")) {
        tr = deleteStatement();
    } else if (isKw("CREATE")) {
        tr = createStatement();
    } else if (isKw("DROP")) {
        tr = dropStatement();
    } else if (isKw("ALTER")) {
        tr = alterStatement();
    } else {
        syntaxError(src_, peek().pos, 3129);
    }
    expectEnd();
    return tr;
}

} // namespace

// ------------------------------------------------------------------ public

QString quoteName(const QString& name)
{
    // Double quotes inside the name are doubled, so a"b becomes "a""b". The name is otherwise kept
    // as it is, so blanks and reserved words stay usable.
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Each call builds its own Parser, so generated aliases start again at Expr1000.
Translation translate(const QString& jetSql)
{
    Parser p(jetSql);
    return p.statement();
}

// Outside criterion mode, names are columns of the SQL. The expression must use up the whole text.
QString translateExpression(const QString& jetExpr)
{
    Parser p(jetExpr);
    QString sql = p.expression().sql;
    p.expectEnd();
    return sql;
}

// Names become parameters numbered in order of first use, and params lists each one's field.
// Example: "Qty = 5 AND Name > 'b'" gives SQL with ?1 and ?2, params holding Qty's field then
// Name's field, and two terms: the first with Qty's field and 5, the second left as constructed.
Criterion translateCriterion(const QString& jetExpr, const FieldResolver& resolve, const FieldIsText& isText)
{
    Parser p(jetExpr);
    p.resolve = &resolve;
    p.isText = &isText;
    Expr e = p.expression();
    p.expectEnd();
    Criterion c;
    c.sql = e.sql;
    c.params = p.params;
    // A term records a field and a value only for a column compared with = to a literal, on either
    // side. Any other conjunct leaves the term as constructed.
    auto termOf = [](const Expr& t) {
        CriterionTerm term;
        if (t.kind == Expr::Compare && t.op == QLatin1String("=")) {
            const Expr& l = t.kids[0];
            const Expr& r = t.kids[1];
            if (l.kind == Expr::Column && r.kind == Expr::Literal) {
                term.field = l.field;
                term.value = r.value;
            } else if (r.kind == Expr::Column && l.kind == Expr::Literal) {
                term.field = r.field;
                term.value = l.value;
            }
        }
        return term;
    };
    // Each top-level conjunct gives one term, in order. An expression without an AND at the top,
    // such as an OR, gives a single term.
    if (e.kind == Expr::And)
        for (const Expr& t : e.kids)
            c.terms.push_back(termOf(t));
    else
        c.terms.push_back(termOf(e));
    return c;
}

// Maps a type name of the dialect, in any letter case, and its size to the SQLite declaration, the
// field type code and the stored size. Unknown names raise 3075. Every text type is declared
// COLLATE NOCASE.
ColumnType columnType(const QString& jetTypeName, int size)
{
    const QString t = jetTypeName.toUpper();
    // For text sizes, 0 or less means 255, and above 255 the column becomes a memo: TEXT gives
    // TEXT(255), TEXT(300) gives LONGTEXT.
    auto text = [&](int n) {
        if (n <= 0)
            n = 255;
        if (n > 255)
            return ColumnType{QStringLiteral("LONGTEXT COLLATE NOCASE"), dbMemo, 0};
        return ColumnType{QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(n), dbText, n};
    };
    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR") || t == QLatin1String("CHARACTER")
        || t == QLatin1String("STRING") || t == QLatin1String("ALPHANUMERIC") || t == QLatin1String("NVARCHAR")
        || t == QLatin1String("NCHAR") || t == QLatin1String("VARCHAR2"))
        return text(size);
    if (t == QLatin1String("MEMO") || t == QLatin1String("LONGTEXT") || t == QLatin1String("LONGCHAR") || t == QLatin1String("NOTE")
        || t == QLatin1String("NTEXT"))
        return {QStringLiteral("LONGTEXT COLLATE NOCASE"), dbMemo, 0};
    if (t == QLatin1String("BIT") || t == QLatin1String("YESNO") || t == QLatin1String("LOGICAL") || t == QLatin1String("LOGICAL1")
        || t == QLatin1String("BOOLEAN"))
        return {QStringLiteral("BIT"), dbBoolean, 1};
    if (t == QLatin1String("BYTE") || t == QLatin1String("TINYINT") || t == QLatin1String("INTEGER1"))
        return {QStringLiteral("TINYINT"), dbByte, 1};
    if (t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT") || t == QLatin1String("INTEGER2"))
        return {QStringLiteral("SMALLINT"), dbInteger, 2};
    if (t == QLatin1String("LONG") || t == QLatin1String("INT") || t == QLatin1String("INTEGER") || t == QLatin1String("INTEGER4"))
        return {QStringLiteral("INTEGER"), dbLong, 4};
    // Counters are declared INTEGER like a long and marked as counters. columnDef and
    // createStatement turn that mark into an auto-increment key or a trigger.
    if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT") || t == QLatin1String("IDENTITY")) {
        ColumnType c{QStringLiteral("INTEGER"), dbLong, 4};
        c.counter = true;
        return c;
    }
    if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT4") || t == QLatin1String("IEEESINGLE"))
        return {QStringLiteral("REAL"), dbSingle, 4};
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") || t == QLatin1String("FLOAT8") || t == QLatin1String("IEEEDOUBLE")
        || t == QLatin1String("NUMBER") || t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL") || t == QLatin1String("DEC"))
        return {QStringLiteral("DOUBLE"), dbDouble, 8};
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return {QStringLiteral("CURRENCY"), dbCurrency, 8};
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIME") || t == QLatin1String("TIMESTAMP"))
        return {QStringLiteral("DATETIME"), dbDate, 8};
    // Identifiers are stored as text of 38 characters.
    if (t == QLatin1String("GUID") || t == QLatin1String("UNIQUEIDENTIFIER"))
        return text(38);
    if (t == QLatin1String("BINARY") || t == QLatin1String("VARBINARY") || t == QLatin1String("LONGBINARY") || t == QLatin1String("GENERAL")
        || t == QLatin1String("OLEOBJECT") || t == QLatin1String("IMAGE"))
        return {QStringLiteral("BLOB"), 11, 0};
    rt::Raise(3075, QStringLiteral("Type de données « %1 » inconnu dans la définition de table.").arg(jetTypeName));
}

// Gives the declaration for a field type code by way of the matching type name; only text uses
// size. Any other code raises 3259.
ColumnType columnTypeFor(int daoType, int size)
{
    switch (daoType) {
    case dbBoolean: return columnType(QStringLiteral("BIT"), 0);
    case dbByte: return columnType(QStringLiteral("BYTE"), 0);
    case dbInteger: return columnType(QStringLiteral("SHORT"), 0);
    case dbLong: return columnType(QStringLiteral("LONG"), 0);
    case dbCurrency: return columnType(QStringLiteral("CURRENCY"), 0);
    case dbSingle: return columnType(QStringLiteral("SINGLE"), 0);
    case dbDouble: return columnType(QStringLiteral("DOUBLE"), 0);
    case dbDate: return columnType(QStringLiteral("DATETIME"), 0);
    case dbText: return columnType(QStringLiteral("TEXT"), size);
    case dbMemo: return columnType(QStringLiteral("MEMO"), 0);
    default:
        rt::Raise(3259, QStringLiteral("Type de données de champ non valide (%1).").arg(daoType));
    }
}

// Reads a column's declared SQLite type back into a field type code and a size; null or empty text
// returns the DeclaredType as constructed. Every declaration columnType writes reads back to its
// own code: "TEXT(50) COLLATE NOCASE" gives text of 50, "LONGTEXT COLLATE NOCASE" a memo, "BIT" a
// yes/no.
DeclaredType declaredType(const char* decl)
{
    DeclaredType d;
    if (!decl || !*decl)
        return d;
    const QString s = QString::fromUtf8(decl).trimmed().toUpper();
    int i = 0;
    // The first word, made of letters, digits and '_', decides the type: "TEXT(50) COLLATE NOCASE"
    // gives TEXT.
    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
        ++i;
    const QString word = s.left(i);
    int size = 0;
    // The size is the first number inside the first parentheses, so "DECIMAL(10,2)" gives 10. It
    // is kept only for text.
    const int open = s.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const int close = s.indexOf(QLatin1Char(')'), open);
        size = s.mid(open + 1, close - open - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
    }
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (word == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"TEXT", "VARCHAR", "CHAR", "CHARACTER", "NVARCHAR", "NCHAR", "STRING", "VARCHAR2", "ALPHANUMERIC"})) {
        d.daoType = dbText;
        d.size = size > 0 ? size : 255;
    } else if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "CLOB"})) {
        d.daoType = dbMemo;
    } else if (is({"BIT", "YESNO", "BOOLEAN", "BOOL", "LOGICAL", "LOGICAL1"})) {
        d.daoType = dbBoolean;
        d.size = 1;
    } else if (is({"TINYINT", "BYTE", "INTEGER1"})) {
        d.daoType = dbByte;
        d.size = 1;
    } else if (is({"SMALLINT", "SHORT", "INTEGER2"})) {
        d.daoType = dbInteger;
        d.size = 2;
    } else if (is({"INTEGER", "INT", "LONG", "COUNTER", "BIGINT", "INTEGER4", "AUTOINCREMENT", "MEDIUMINT"})) {
        d.daoType = dbLong;
        d.size = 4;
    } else if (is({"REAL", "SINGLE", "FLOAT4", "IEEESINGLE"})) {
        d.daoType = dbSingle;
        d.size = 4;
    } else if (is({"DOUBLE", "FLOAT", "FLOAT8", "NUMERIC", "DECIMAL", "NUMBER", "IEEEDOUBLE"})) {
        d.daoType = dbDouble;
        d.size = 8;
    } else if (is({"CURRENCY", "MONEY"})) {
        d.daoType = dbCurrency;
        d.size = 8;
    } else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        d.daoType = dbDate;
        d.size = 8;
    } else if (s.contains(QLatin1String("INT"))) {
        d.daoType = dbLong;
        d.size = 4;
    } else if (s.contains(QLatin1String("CHAR")) || s.contains(QLatin1String("TEXT")) || s.contains(QLatin1String("CLOB"))) {
        d.daoType = dbText;
        d.size = size > 0 ? size : 255;
    } else if (s.contains(QLatin1String("REAL")) || s.contains(QLatin1String("FLOA")) || s.contains(QLatin1String("DOUB"))) {
        d.daoType = dbDouble;
        d.size = 8;
    } else if (s.contains(QLatin1String("BLOB"))) {
        d.daoType = 11;
    } else {
        // Anything else, such as an unknown word or a declaration like "(5)" with no type word, is
        // read as a double.
        d.daoType = dbDouble;
        d.size = 8;
    }
    return d;
}

} // namespace dao::jet
