// Report files that anyone could put beside the program, made to exhaust
// it: each one ends with the engine's error naming the formula, the
// attribute or the line, in bounded time and memory. The inputs are built
// here, none stored.
#include "report_test_util.h"

#include "platform/report/formula.h"

#include <functional>

using namespace reporttest;
using report::detail::layOut;
using report::formula::limits::Depth;

namespace {

// Formulas F1 to Fn and what {@F1} gives: an error (its number and a
// piece of its text) or the text shown.
struct FormulaCase {
    const char* what;
    int formulas;
    std::function<QString(int i)> text;
    int number;
    QString expected;
};

class Limits : public ReportTest {
protected:
    void SetUp() override { createGarage()->Close(); }

    // A sheet of AB-123-CD showing {@F1}.
    report::ReportPtr sheet(const FormulaCase& c)
    {
        QString formulas;
        for (int i = 1; i <= c.formulas; ++i)
            formulas += QStringLiteral("<formula name=\"F%1\">%2</formula>").arg(i).arg(c.text(i).toHtmlEscaped());
        return open(QString::fromUtf8(garageTables) + QStringLiteral("<formulas>") + formulas
                    + QStringLiteral("</formulas><selection>{V.IMMAT} = 'AB-123-CD'</selection>"
                                     "<section kind=\"details\" height=\"6\"><field x=\"0\" y=\"0\" w=\"150\" h=\"5\" value=\"{@F1}\"/></section>"));
    }
    void check(const FormulaCase& c)
    {
        SCOPED_TRACE(c.what);
        auto rpt = sheet(c);
        QString text;
        QStringList shown;
        EXPECT_EQ(errorOf([&] { shown = texts(layOut(*rpt).at(0)); }, &text), c.number);
        if (c.number) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Formule {@F"))) << text.left(200).toStdString();
            EXPECT_TRUE(text.contains(c.expected)) << text.left(200).toStdString();
        } else {
            EXPECT_EQ(shown, QStringList{c.expected});
        }
    }
    static QString next(int i) { return QStringLiteral("{@F%1}").arg(i + 1); }
};

TEST_F(Limits, FormulasBeyondTheLimitsAreErrorsNamingTheFormula)
{
    const FormulaCase cases[] = {
        {"10,000 parentheses", 1, [](int) { return QString(10000, QLatin1Char('(')) + QStringLiteral("'a'") + QString(10000, QLatin1Char(')')); },
         3075, QStringLiteral("trop imbriquée")},
        {"DateAdd within DateAdd", 1,
         [](int) { return QStringLiteral("DateAdd('m', 1, ").repeated(1000) + QStringLiteral("{W.DATVIS}") + QString(1000, QLatin1Char(')')); },
         3075, QStringLiteral("trop imbriquée")},
        {"a chain of 100,000 formulas", 100000, [](int i) { return i < 100000 ? next(i) : QStringLiteral("'fin'"); }, 3075,
         QStringLiteral("trop imbriquée (plus de 1000 niveaux depuis « Champ {@F1} »")},
        {"40 formulas each joining the next twice", 40, [](int i) { return i < 40 ? next(i) + QStringLiteral(" & ") + next(i) : QStringLiteral("'ab'"); },
         14, QStringLiteral("caractères")},
    };
    for (const FormulaCase& c : cases)
        check(c);
}

TEST_F(Limits, WorkGrowsWithTheNumberOfFormulasNotTheirUses)
{
    const FormulaCase cases[] = {
        // Each formula's value is worked out once per record: 60 levels
        // that each compare the next with itself.
        {"60 formulas each comparing the next with itself", 60,
         [](int i) { return i < 60 ? next(i) + QStringLiteral(" = ") + next(i) : QStringLiteral("'a'"); }, 0, QStringLiteral("Vrai")},
        // Long chains of one operator are read as one chain, not as a tree.
        {"30,000 operands joined by &", 1, [](int) { return QStringLiteral("'a' & ").repeated(29999) + QStringLiteral("'b'"); }, 0,
         QString(29999, QLatin1Char('a')) + QLatin1Char('b')},
        {"30,000 comparisons joined by and", 1,
         [](int) { return QStringLiteral("{V.MARQUE} = 'renault' and ").repeated(29999) + QStringLiteral("{V.CODCLI} = 'DUP01'"); }, 0,
         QStringLiteral("Vrai")},
        // Formulas named as deep as the limit allows.
        {"a chain of formulas within the limit", Depth / 2, [](int i) { return i < Depth / 2 ? next(i) : QStringLiteral("{C.NOM}"); }, 0,
         QStringLiteral("Garage Dupont")},
    };
    for (const FormulaCase& c : cases)
        check(c);
}

TEST_F(Limits, ASectionOfThousandsOfObjectsIsClosedUpLineByLine)
{
    // 6,000 lines 0.1 mm apart, every other one empty and suppressed: each
    // line that stays moves up by the lines closed above it (the layout
    // finds them by halving, not by a pass over every object per object).
    const int n = 6000;
    QString lines;
    for (int i = 0; i < n; ++i)
        lines += QStringLiteral("<text x=\"0\" y=\"%1\" w=\"10\" h=\"0.1\" suppressIfEmpty=\"true\">%2</text>")
                     .arg(i * 0.1)
                     .arg(i % 2 ? QString() : QStringLiteral("L%1").arg(i));
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<selection>{V.IMMAT} = 'AB-123-CD'</selection><section kind=\"details\" height=\"%1\">").arg(n * 0.1)
                    + lines + QStringLiteral("</section>"));
    const auto pages = layOut(*rpt);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages.at(0)).size(), n / 2);
    const double base = itemOf(pages.at(0), QStringLiteral("L0"))->rect.top();
    for (int i = 0; i < n; i += 2) {
        const report::detail::Item* it = itemOf(pages.at(0), QStringLiteral("L%1").arg(i));
        ASSERT_NE(it, nullptr) << i;
        EXPECT_NEAR(it->rect.top() - base, i / 2 * 0.1, 1e-6) << i;
    }
}

TEST_F(Limits, TextThatIsNotUtf8IsRefusedWithItsLine)
{
    struct Case {
        const char* what;
        QByteArray bad; // on the fourth line
    };
    const Case cases[] = {
        {"Latin-1", "V\xe9hicule"},
        {"a sequence cut short", "V\xc3"},
        {"an overlong form", "\xc0\xaf"},
        {"a surrogate", "\xed\xa0\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(path(QStringLiteral("LATIN.RPT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report title=\"Fiche\">\n<section kind=\"details\" height=\"5\">\n<text x=\"0\" y=\"0\" w=\"10\" h=\"5\">"
                + c.bad + "</text>\n</section>\n</report>\n");
        f.close();
        QString text;
        EXPECT_EQ(errorOf([&] { app.OpenReport(path(QStringLiteral("LATIN.RPT"))); }, &text), 321);
        EXPECT_TRUE(text.contains(QStringLiteral("UTF-8"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ligne 4"))) << text.toStdString();
    }
    // Accents in UTF-8, with or without the byte order mark, are read.
    for (const QByteArray& start : {QByteArray(), QByteArray("\xef\xbb\xbf")}) {
        QFile f(path(QStringLiteral("UTF8.RPT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(start + reportText(QStringLiteral("<section kind=\"details\" height=\"5\"><text x=\"0\" y=\"0\" w=\"10\" h=\"5\">Véhicule €</text></section>")).toUtf8());
        f.close();
        auto rpt = app.OpenReport(path(QStringLiteral("UTF8.RPT")));
        EXPECT_EQ(static_cast<report::TextObject&>(rpt->Sections().Item(1).ReportObjects().Item(1)).Text(), QStringLiteral("Véhicule €"));
    }
}

TEST_F(Limits, AFileLargerThanAnyReportIsNotRead)
{
    // Sparse: the size is there, the bytes are not.
    QFile f(path(QStringLiteral("ENORME.RPT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(64) * 1024 * 1024));
    f.close();
    QString text;
    EXPECT_EQ(errorOf([&] { app.OpenReport(path(QStringLiteral("ENORME.RPT"))); }, &text), 321);
    EXPECT_TRUE(text.contains(QStringLiteral("ENORME.RPT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("trop volumineux"))) << text.toStdString();
}

} // namespace
