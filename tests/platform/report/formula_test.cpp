// The formula language, evaluated by the engine on the records of a small
// garage database: what each formula shows, and the errors that name it.
#include "report_test_util.h"

#include "platform/report/formula.h"

using namespace reporttest;
using report::detail::layOut;

namespace {

// Each test starts from a freshly made garage database that is closed at once, so every report
// opens it again through its own table locations.
class Formula : public ReportTest {
protected:
    void SetUp() override { createGarage()->Close(); }

    // A report showing the formula TEST for one vehicle (its first work by
    // code, CT, is the W row the formula sees).
    report::ReportPtr sheet(const QString& formula, const QString& immat)
    {
        // TEST is declared with no text and is the formula the single details field shows; AUTRE
        // joins the make with '!', and its & is written &amp; because the formula text sits inside
        // XML.
        auto rpt = open(QString::fromUtf8(garageTables)
                        + QStringLiteral("<formulas><formula name=\"TEST\"/><formula name=\"AUTRE\">{V.MARQUE} &amp; '!'</formula></formulas>"
                                         "<section kind=\"details\" height=\"6\"><field x=\"0\" y=\"0\" w=\"150\" h=\"5\" value=\"{@TEST}\"/></section>"));
        // Members count from one, so Item(1) is TEST, the first formula declared; its text is set
        // after opening so each case reuses the same report.
        rpt->FormulaFields().Item(1).setText(formula);
        // textLiteral doubles any quote in the registration, so L'ÉCLAIR 1 stays one literal
        // instead of ending it after the L.
        rpt->setRecordSelectionFormula(QStringLiteral("{V.IMMAT} = ") + report::formula::textLiteral(immat));
        return rpt;
    }

    QString shown(const QString& formula, const QString& immat = QStringLiteral("AB-123-CD"))
    {
        auto rpt = sheet(formula, immat);
        const auto pages = layOut(*rpt);
        const QStringList t = texts(pages.at(0));
        // Only the first text of the first page counts. "<rien>" marks a page with no text at all,
        // which differs from a field that is present but shows "".
        return t.isEmpty() ? QStringLiteral("<rien>") : t.first();
    }
};

struct Case {
    const char* formula;
    const char* immat;
    const char* expected;
};

TEST_F(Formula, ValuesAsTheSheetShowsThem)
{
    // The expected dates agree with a visit date of 31/08/2023: adding 6 months lands on 31
    // February and is cut back to 29/02/2024, 18 months gives 28/02/2025, and 24 months keeps the
    // 31st (31/08/2025).
    const Case cases[] = {
        {"'l''atelier'", "AB-123-CD", "l'atelier"},
        {"{V.MARQUE} & ' ' & {C.NOM}", "AB-123-CD", "RENAULT Garage Dupont"},
        {"{V.NOTE} & '|'", "L'ÉCLAIR 1", "|"},                      // an empty field joins as ""
        {"{@AUTRE} & {@AUTRE}", "AB-123-CD", "RENAULT!RENAULT!"},  // formulas name formulas
        {"'a' & 'b' = 'ab'", "AB-123-CD", "Vrai"},                 // & before =
        {"{V.MARQUE} = 'renault'", "AB-123-CD", "Vrai"},           // without letter case
        {"'É' = 'E'", "AB-123-CD", "Faux"},                         // accents count
        {"{V.MARQUE} <> 'PEUGEOT'", "AB-123-CD", "Vrai"},
        {"'a' = 'b' and 'c' = 'c' or 'd' = 'd'", "AB-123-CD", "Vrai"}, // and before or
        {"'a' = 'b' and ('c' = 'c' or 'd' = 'd')", "AB-123-CD", "Faux"},
        {"{V.NOTE} = ''", "L'ÉCLAIR 1", ""},                        // an empty field compares to nothing
        {"{W.PERIOD}", "AB-123-CD", "24"},
        {"DateAdd('m', {W.PERIOD}, {W.DATVIS})", "AB-123-CD", "31/08/2025"},
        {"DateAdd('m', 6, {W.DATVIS})", "AB-123-CD", "29/02/2024"},  // the month's last day
        {"DateAdd('M', 18, {W.DATVIS})", "AB-123-CD", "28/02/2025"},
        {"dateadd('m', -6, {W.DATVIS})", "AB-123-CD", "28/02/2023"},
        {"DateAdd('m', {W.PERIOD}, {W.DATVIS})", "GH-404-JK", ""},  // no work: no date
        {"{C.NOM}", "GH-404-JK", ""},                               // client code missing from C
    };
    // Each case builds and lays out its own report, and the streamed formula names the failing
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(shown(QString::fromUtf8(c.formula), QString::fromUtf8(c.immat)), QString::fromUtf8(c.expected)) << c.formula;
}

TEST_F(Formula, ErrorsNameTheFormula)
{
    struct ErrorCase {
        const char* formula;
        int number;
        const char* fragment;
    };
    // The numbers follow the cases. 3075 is text the parser cannot read, a formula naming itself
    // included. 3070 is a field or formula that does not exist, 3078 a table letter the report
    // lacks, 13 operands of the wrong type, and 5 an interval DateAdd does not know.
    const ErrorCase cases[] = {
        {"'abc", 3075, "guillemet"},
        {"'a' &", 3075, "incomplète"},
        {"DateAdd('m', 1 {W.DATVIS})", 3075, "{W.DATVIS}"},
        {"Upper('x')", 3075, "Upper"},
        {"'a' 'b'", 3075, "'b'"},
        {"{V.COULEUR}", 3070, "{V.COULEUR}"},
        {"{X.IMMAT}", 3078, "X"},
        {"{VIMMAT}", 3075, "{VIMMAT}"},
        {"{@ABSENTE}", 3070, "{@ABSENTE}"},
        {"{@TEST} & 'x'", 3075, "elle-même"},
        {"'a' and 'b'", 13, "and"},
        {"{V.MARQUE} = 1", 13, "types"},
        {"DateAdd('m', 'x', {W.DATVIS})", 13, "DateAdd"},
        {"DateAdd('m', 1, {V.MARQUE})", 13, "DateAdd"},
        {"DateAdd('siècle', 1, {W.DATVIS})", 5, "DateAdd"},
    };
    for (const ErrorCase& c : cases) {
        auto rpt = sheet(QString::fromUtf8(c.formula), QStringLiteral("AB-123-CD"));
        QString text;
        EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), c.number) << c.formula;
        // Whatever the error, its message opens with the formula's name in braces and @, followed
        // by the piece it points to.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Formule {@TEST} : "))) << c.formula << " : " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.fragment))) << c.formula << " : " << text.toStdString();
    }
}

TEST_F(Formula, AFormulaNoObjectShowsIsStillChecked)
{
    auto rpt = sheet(QStringLiteral("'ok'"), QStringLiteral("AB-123-CD"));
    // Item(2) is AUTRE, which no object shows. Its broken text still stops the layout, and the
    // message names AUTRE rather than TEST.
    rpt->FormulaFields().Item(2).setText(QStringLiteral("{V.MARQUE} &"));
    QString text;
    EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), 3075);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Formule {@AUTRE} : "))) << text.toStdString();
}

TEST_F(Formula, AFormulaIsWorkedOutAgainForEachRecordAndEachListRow)
{
    // LIGNE names the list's table: outside the list its fields are empty.
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<formulas><formula name=\"VEH\">{V.IMMAT} &amp; ' :'</formula>"
                                     "<formula name=\"LIGNE\">{@VEH} &amp; ' ' &amp; {W.CODE} &amp; '/' &amp; {T.LIB}</formula></formulas>"
                                     "<selection>{V.MARQUE} = 'RENAULT'</selection>"
                                     "<section kind=\"details\" height=\"30\">"
                                     "<field x=\"0\" y=\"0\" w=\"150\" h=\"5\" value=\"{@LIGNE}\"/>"
                                     "<list x=\"0\" y=\"6\" table=\"W\"><column header=\"Travail\" value=\"{@LIGNE}\" width=\"100\"/></list>"
                                     "</section>"));
    // The selection keeps both RENAULT vehicles. The field outside the list shows empty W and T
    // values, giving "AB-123-CD : /". Inside the list each work row gets its own value of LIGNE.
    // GH-404-JK has no works, so only its list header appears.
    EXPECT_EQ(texts(layOut(*rpt).at(0)),
              (QStringList{QStringLiteral("AB-123-CD : /"), QStringLiteral("Travail"), QStringLiteral("AB-123-CD : CT/Contrôle technique"),
                           QStringLiteral("AB-123-CD : VID/Vidange"), QStringLiteral("GH-404-JK : /"), QStringLiteral("Travail")}));
}

TEST_F(Formula, TextLiteralDoublesQuotes)
{
    EXPECT_EQ(report::formula::textLiteral(QStringLiteral("L'ÉCLAIR 1")), QStringLiteral("'L''ÉCLAIR 1'"));
    // Going through textLiteral and back through the formula engine returns the text unchanged,
    // with its single and its doubled quote.
    EXPECT_EQ(shown(report::formula::textLiteral(QStringLiteral("l'a''b"))), QStringLiteral("l'a''b"));
}

} // namespace
