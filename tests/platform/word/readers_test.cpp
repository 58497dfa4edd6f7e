// Documents the engine writes, read by outside readers: python-docx and the
// office suite's PDF conversion read back with pdftotext. One template is
// made by the office suite itself.
#include "platform/word/word_test_util.h"

#include <QDir>
#include <QFile>

using namespace wordtest;

namespace {

// A flat office document: a page header with the CODCLI bookmark, an opening line, a two-column
// table with the bookmarks IMMAT and MARQUE in its second row, and a closing line. It is converted
// into a template below.
const char* const kFlatTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin="2cm"/>
   <style:header-style><style:header-footer-properties fo:min-height="1cm"/></style:header-style></style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Garage du Centre</text:p><text:p>Client : <text:bookmark-start text:name="CODCLI"/>code<text:bookmark-end text:name="CODCLI"/></text:p></style:header>
  </style:master-page>
 </office:master-styles>
 <office:body><office:text>
  <text:p>Madame, Monsieur,</text:p>
  <table:table table:name="Detail"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Immatriculation</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>Marque</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell office:value-type="string"><text:p><text:bookmark text:name="IMMAT"/></text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p><text:bookmark-start text:name="MARQUE"/>marque<text:bookmark-end text:name="MARQUE"/></text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Cordialement.</text:p>
 </office:text></office:body>
</office:document>
)";

using Readers = Engine;

TEST_F(Readers, LettersFromOurTemplateAndFromTheOfficeSuitesReadBackEverywhere)
{
    // A template made by the office suite.
    QFile flat(path(QStringLiteral("suite.fodt")));
    // ASSERT stops the test here: with no file written, nothing that follows can be checked.
    ASSERT_TRUE(flat.open(QIODevice::WriteOnly));
    flat.write(kFlatTemplate);
    flat.close();
    // convert runs the office suite's conversion into tmp and returns the file made, or an empty
    // string when none was made.
    const QString made = convert(path(QStringLiteral("suite.fodt")), QStringLiteral("dotx:MS Word 2007 XML Template"), QStringLiteral("dotx"), tmp.path());
    ASSERT_FALSE(made.isEmpty()) << "the office suite made no template (is libreoffice-writer-nogui installed?)";

    // The converted template is opened like any model the engine reads.
    app->Documents().Add(made);
    // fillLetter fills the named bookmarks, adds one table row per vehicle, and saves to the given
    // path. The second letter also fills a date column.
    fillLetter(*app, path(QStringLiteral("C0001261217.RVE")), {{QStringLiteral("CODCLI"), QStringLiteral("C0001")}},
         {{QStringLiteral("AB-123-CD"), QStringLiteral("Renault")}, {QStringLiteral("EF-456-GH"), QStringLiteral("Citroën")}});
    // EXPECT_SOUND checks that the saved file is a sound document before outside readers are asked
    // about it.
    EXPECT_SOUND(path(QStringLiteral("C0001261217.RVE")));

    // The second letter comes from the engine's own letter template, in the same application.
    addFrom(letterShapes());
    fillLetter(*app, path(QStringLiteral("C0042261217.RVE")), {{QStringLiteral("CODCLI"), QStringLiteral("C0042")}},
         {{QStringLiteral("IJ-789-KL"), QStringLiteral("Iveco"), QStringLiteral("15/03/2027")}});
    EXPECT_SOUND(path(QStringLiteral("C0042261217.RVE")));

    const QJsonObject one = readBack(path(QStringLiteral("C0001261217.RVE")));
    // readBack reports a reader failure under "error"; the text is shown so the failure can be
    // seen.
    ASSERT_FALSE(one.contains(QStringLiteral("error"))) << one.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_TRUE(one.value(QStringLiteral("headers")).toArray().first().toString().contains(QStringLiteral("Client : C0001")));
    const QJsonArray rows = one.value(QStringLiteral("tables")).toArray().first().toArray();
    // With two vehicles the first table has four rows, the vehicles being the last two at indexes
    // 2 and 3.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(2).toArray(), (QJsonArray{QStringLiteral("AB-123-CD"), QStringLiteral("Renault")}));
    EXPECT_EQ(rows.at(3).toArray(), (QJsonArray{QStringLiteral("EF-456-GH"), QStringLiteral("Citroën")}));

    // pdfTexts converts both files through the office suite and returns the text of each, in the
    // order given.
    const QStringList texts = pdfTexts({path(QStringLiteral("C0001261217.RVE")), path(QStringLiteral("C0042261217.RVE"))}, tmp.path());
    ASSERT_EQ(texts.size(), 2);
    // texts[0] comes from the suite's template: its header is "Garage du Centre", and Citroën
    // checks that accented text survives.
    for (const char* expected : {"Garage du Centre", "C0001", "AB-123-CD", "Citroën", "Cordialement."})
        EXPECT_TRUE(texts[0].contains(QString::fromUtf8(expected))) << expected << "\n" << texts[0].toStdString();
    // texts[1] comes from the engine's template, including the date that only the second letter
    // filled.
    for (const char* expected : {"Garage des Tilleuls", "C0042", "IJ-789-KL", "Iveco", "15/03/2027", "Cordialement."})
        EXPECT_TRUE(texts[1].contains(QString::fromUtf8(expected))) << expected << "\n" << texts[1].toStdString();
}

} // namespace
