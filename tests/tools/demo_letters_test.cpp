/*
 * Checks the letter models that demo::writeLetterModels writes. Each must be a valid template
 * whose header fields are selectable in the primary header and whose six detail fields lie in
 * order along the second row of a six-column table. A letter filled from one client's data and two
 * vehicle rows is then read back for its header texts and table, and printed to check the texts
 * that appear.
 */
#include "demo/demo_letters.h"
#include "platform/word/word_test_util.h"


using namespace wordtest;

namespace {

using DemoLetters = Engine;

TEST_F(DemoLetters, TheModelsHoldTheLettersBookmarksWhereTheLettersLookForThem)
{
    demo::writeLetterModels(tmp.path());
    for (const QString& name : {demo::LetterModelName, demo::SecondLetterModelName}) {
        const QString model = path(name);
        // The faults are joined into one string and compared with an empty one, so a failure lists
        // them all.
        EXPECT_EQ(docxcheck::faults(model, docxcheck::MainType::Template).join(QLatin1Char('\n')).toStdString(), std::string()) << name.toStdString();
        // Each model is opened in a new Application, so the previous model's document does not
        // remain.
        app = std::make_unique<word::Application>();
        word::Document& doc = app->Documents().Add(model);
        for (const char* header : {"CODCLI", "RS", "ADR1", "ADR2", "ADR3", "ADR4", "ADR5", "CONTACT", "TEL", "FAX", "DATIMPR"}) {
            select(QString::fromLatin1(header));
            EXPECT_EQ(doc.ActiveWindow().ActivePane().View().SeekView(), word::wdSeekPrimaryHeader) << header;
        }
        int column = 0;
        for (const char* detail : {"IMMAT", "MARQUE", "TYPTRAV", "DERNVIS", "PERIOD", "DATEPREV"}) {
            select(QString::fromLatin1(detail));
            EXPECT_EQ(sel().Tables(1).Columns().Count(), 6) << detail;
            // The counter rises once per field, so the six fields must stand in columns 1 to 6 in
            // this order.
            EXPECT_EQ(sel().Columns(1).Index(), ++column) << detail;
            EXPECT_EQ(sel().Information(word::wdStartOfRangeRowNumber).toLong(), 2) << detail; // under the header row
        }
    }
}

TEST_F(DemoLetters, AFilledLetterReadsBackAndPrints)
{
    demo::writeLetterModels(tmp.path());
    app->Documents().Add(path(demo::LetterModelName));
    const QString letter = path(QStringLiteral("C0042261217.RVE"));
    // ADR4 and ADR5 are not given and FAX is empty, so the letter is filled with some fields left
    // blank.
    fillLetter(*app, letter,
               {{QStringLiteral("CODCLI"), QStringLiteral("C0042")}, {QStringLiteral("RS"), QStringLiteral("Transports Martin & Fils")},
                {QStringLiteral("ADR1"), QStringLiteral("Zone artisanale des Saules")}, {QStringLiteral("ADR2"), QStringLiteral("69800   Saint-Priest")},
                {QStringLiteral("ADR3"), QStringLiteral("France")}, {QStringLiteral("CONTACT"), QStringLiteral("M. Martin")},
                {QStringLiteral("TEL"), QStringLiteral("04 72 00 00 01")}, {QStringLiteral("FAX"), QString()},
                {QStringLiteral("DATIMPR"), QStringLiteral("17/12/2026")}},
               {{QStringLiteral("AB-123-CD"), QStringLiteral("RENAULT"), QStringLiteral("Contrôle technique"), QStringLiteral("02/01/2025"), QStringLiteral("24"), QStringLiteral("02/01/2027")},
                {QStringLiteral("EF-456-GH"), QStringLiteral("IVECO"), QStringLiteral("Chronotachygraphe"), QStringLiteral("15/11/2024"), QStringLiteral("24"), QStringLiteral("15/11/2026")}});
    EXPECT_SOUND(letter);
    const QJsonObject back = readBack(letter);
    const QString header = back.value(QStringLiteral("headers")).toArray().first().toString();
    for (const char* expected : {"Réf. client : C0042", "Transports Martin & Fils", "69800   Saint-Priest", "À l'attention de M. Martin", "Lyon, le 17/12/2026"})
        EXPECT_TRUE(header.contains(QString::fromUtf8(expected))) << expected << "\n" << header.toStdString();
    const QJsonArray rows = back.value(QStringLiteral("tables")).toArray().first().toArray();
    // The table must have exactly four rows; the last one ends with the second vehicle's due date.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).toArray().first().toString(), QStringLiteral("Immatriculation"));
    EXPECT_EQ(rows.at(3).toArray().last().toString(), QStringLiteral("15/11/2026"));

    // value(0) gives an empty string when no text came back, so the checks below fail instead of
    // crashing.
    const QStringList texts = pdfTexts({letter}, tmp.path());
    for (const char* expected : {"GARAGE DU CENTRE", "C0042", "Transports Martin & Fils", "AB-123-CD", "Chronotachygraphe", "salutations distinguées"})
        EXPECT_TRUE(texts.value(0).contains(QString::fromUtf8(expected))) << expected << "\n" << texts.value(0).toStdString();
}

} // namespace
