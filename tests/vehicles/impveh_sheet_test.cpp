// The vehicle sheet IMPVEH.RPT as the build installs it beside the program,
// printed to PDF for vehicles of a demo suite as the report window prepares
// it (main database, selection on the registration, user-field formulas),
// then read back with pdftotext; the sheet of the first vehicle is kept in
// the build folder (impveh_sheet.pdf) and its first page turned into
// impveh_sheet.png with pdftoppm, for a look by eye.
#include "demo/demo_suite.h"
#include "support/external_readers.h"
#include "platform/report/formula.h"
#include "platform/report/report.h"
#include "platform/runtime/dates.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using report::formula::textLiteral;
using rt::Variant;

class VehicleSheet : public ::testing::Test {
protected:
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline demo::SuiteInfo suite;

    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        suite = demo::buildSuite(dir->filePath(QStringLiteral("suite")));
    }
    static void TearDownTestSuite() { dir.reset(); }

    // The sheet of a vehicle, prepared as the report window does it.
    report::ReportPtr sheet(const QString& immat, const QList<std::pair<int, std::pair<QString, QString>>>& userFields = {})
    {
        auto rpt = report::Application().OpenReport(QStringLiteral(IMPVEH_RPT));
        rpt->Database().Tables().Item(1).setLocation(suite.mainFile);
        rpt->setRecordSelectionFormula(QStringLiteral("{TVEH.TVEH_IMMAT} = ") + textLiteral(immat));
        for (const auto& [i, labelValue] : userFields) {
            for (report::FormulaFieldDefinition& f : rpt->FormulaFields()) {
                if (f.Name() == QStringLiteral("{@LIBUSER%1}").arg(i))
                    f.setText(textLiteral(labelValue.first));
                if (f.Name() == QStringLiteral("{@VALUSER%1}").arg(i))
                    f.setText(textLiteral(labelValue.second));
            }
        }
        return rpt;
    }

    // The text of a PDF, its ligatures ("ﬁ") read as their letters.
    static QString pdfText(const QString& pdf)
    {
        QString text = testsupport::pdfText(pdf);
        EXPECT_FALSE(text.isNull()) << "pdftotext is missing";
        return text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    }

    QString printed(report::Report& rpt, const QString& name)
    {
        const QString pdf = dir->filePath(name);
        rpt.ExportToPdf(pdf);
        return pdfText(pdf);
    }

    static dao::DatabasePtr mainDatabase() { return dao::DBEngine().Workspaces(0).OpenDatabase(suite.mainFile, false, true); }
};

TEST_F(VehicleSheet, HoldsTheVehicleItsClientUserFieldsAndWorksOnOnePage)
{
    const QString immat = demo::sample::QuoteImmat; // a registration with a quote
    auto rpt = sheet(immat, {{3, {QStringLiteral("3 - Couleur"), QStringLiteral("Blanc")}},
                             {5, {QStringLiteral("5 - Carburant"), QStringLiteral("Diesel")}},
                             {8, {QStringLiteral("8 - Puissance fiscale"), QStringLiteral("10")}}});
    const QString stem = QStringLiteral(SHEET_SHOT_DIR "/impveh_sheet");
    const QString pdf = stem + QStringLiteral(".pdf");
    rpt->ExportToPdf(pdf);
    const QString text = pdfText(pdf);

    // What the database holds for it.
    dao::DatabasePtr db = mainDatabase();
    dao::RecordsetPtr v = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH WHERE TVEH_IMMAT = ") + textLiteral(immat), dao::dbOpenSnapshot);
    ASSERT_FALSE(v->Eof());
    const QString client = v->Fields(QStringLiteral("TVEH_CODCLI")).Value().text();
    dao::RecordsetPtr c = db->OpenRecordset(QStringLiteral("SELECT TCLI_RS FROM TCLI WHERE TCLI_CODE = ") + textLiteral(client), dao::dbOpenSnapshot);
    ASSERT_FALSE(c->Eof());
    QStringList expected {QStringLiteral("Fiche véhicule"), immat, v->Fields(QStringLiteral("TVEH_MARQUE")).Value().text(),
                          v->Fields(QStringLiteral("TVEH_ComplIdent")).Value().text(), v->Fields(QStringLiteral("TVEH_Note1")).Value().text(),
                          client, c->Fields(0).Value().text(), QStringLiteral("3 - Couleur"), QStringLiteral("Blanc"),
                          QStringLiteral("5 - Carburant"), QStringLiteral("Diesel"), QStringLiteral("8 - Puissance fiscale"),
                          QStringLiteral("Imprimée le ") + rt::Date().text(), QStringLiteral("Page 1 / 1")};
    dao::RecordsetPtr w = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ") + textLiteral(immat), dao::dbOpenSnapshot);
    int works = 0;
    for (; !w->Eof(); w->MoveNext(), ++works) {
        const Variant last = w->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).Value();
        const Variant next = rt::DateAdd(QStringLiteral("m"), w->Fields(QStringLiteral("TVEH_DETAIL_Period")).Value().toDouble(), last);
        // Code, period, last and next visit on one line.
        expected << QStringLiteral("%1 mois").arg(w->Fields(QStringLiteral("TVEH_DETAIL_Period")).Value().text());
        const QString line = text.split(QLatin1Char('\n')).filter(last.text()).join(QString());
        EXPECT_TRUE(line.contains(next.text())) << line.toStdString();
        EXPECT_TRUE(line.contains(w->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value().text())) << line.toStdString();
    }
    db->Close();
    EXPECT_GE(works, 2);
    for (const QString& s : expected)
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "one page";

    // The first page as a picture.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftoppm is missing";
    QFile::remove(stem + QStringLiteral(".png"));
    int code = -1;
    testsupport::run(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"), QStringLiteral("1"),
                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem},
                  &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(QFileInfo::exists(stem + QStringLiteral(".png")));
}

TEST_F(VehicleSheet, UnpassedUserFieldsAndAnUnknownClientLeaveTheRestWhole)
{
    // The client code is missing from TCLI: the vehicle still prints, with
    // an empty name; no user field is passed: the report's own empty
    // formulas print nothing.
    auto rpt = sheet(demo::sample::UnknownClientImmat);
    const QString text = printed(*rpt, QStringLiteral("inconnu.pdf"));
    EXPECT_TRUE(text.contains(demo::sample::UnknownClientImmat));
    EXPECT_TRUE(text.contains(demo::sample::UnknownClientCode));
    EXPECT_TRUE(text.contains(QStringLiteral("Travaux périodiques")));
    EXPECT_FALSE(text.contains(QStringLiteral(" - ")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
}

} // namespace
