/*
 * Builds the two reminder-letter templates as Open XML packages, with the XML of each part put
 * together as bytes. writeLetterModels calls writeModel once per model with that model's Letter
 * texts. writeModel stores the content types, the package and document relationships, the core
 * properties and settings, and the parts made by document(), styles(), header() and footer() into
 * a word::Package, then saves it. The helpers xmlText, run, mark and para produce escaped text,
 * runs, empty bookmarks and paragraphs. The header's client bookmarks take ids 0 to 10 and the
 * table's line bookmarks take 20 to 25, so no id repeats within a model.
 */
#include "demo/demo_letters.h"

#include "platform/word/package.h"

#include <QDir>

namespace demo {

namespace {

// Each of the nine parts written in writeModel begins with this same declaration, including its
// standalone flag and the CRLF after it.
const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// The w and r namespace declarations go on each root element. Only the section properties in
// document() use r:id, but one shared string serves every root.
const QByteArray ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Escapes element text after UTF-8 encoding. '&' is replaced first so that the '&' of the entities
// added next is not escaped again; for example "A & <B>" becomes "A &amp; &lt;B&gt;". Quotes are
// left as they are, which fits its only uses here: run text and the dc:title element, never an
// attribute value.
QByteArray xmlText(const QString& s)
{
    return s.toUtf8().replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

// A run of text; `props` are its run properties.
QByteArray run(const QString& text, const QByteArray& props = QByteArray())
{
    // xml:space="preserve" keeps leading and trailing spaces, such as the three spaces before "Fax
    // :" in the header. When props is empty, no w:rPr element is written at all.
    return "<w:r>" + (props.isEmpty() ? QByteArray() : "<w:rPr>" + props + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + xmlText(text) + "</w:t></w:r>";
}

// An empty bookmark, filled by typing at it.
QByteArray mark(int id, const char* name)
{
    // The start and end share the id and sit side by side, so the bookmark covers no text. The
    // name is copied without escaping, and the fixed upper-case names passed here need none.
    return "<w:bookmarkStart w:id=\"" + QByteArray::number(id) + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" + QByteArray::number(id) + "\"/>";
}

QByteArray para(const QByteArray& content, const QByteArray& pPr = QByteArray())
{
    // w:pPr must come before the content of a w:p, and this order keeps it there. An empty pPr
    // writes no w:pPr element.
    return "<w:p>" + (pPr.isEmpty() ? QByteArray() : "<w:pPr>" + pPr + "</w:pPr>") + content + "</w:p>";
}

// Applies the "Client" style, which styles() defines with a left indent of 5103 twips. This places
// the recipient lines in the right part of the page.
const QByteArray clientBlock = "<w:pStyle w:val=\"Client\"/>";

// Holds only the texts that differ between the two models; the rest of each letter is shared.
struct Letter {
    QString title;   // the subject line
    QString opening; // the paragraph before the table
    QString closing; // the paragraph after it
};

// Builds header1.xml: three sender lines, a blank line, then the recipient block. Its bookmarks
// take ids from the counter in call order: CODCLI 0, RS 1, ADR1 to ADR5 take 2 to 6, CONTACT 7,
// TEL 8, FAX 9 and DATIMPR 10.
QByteArray header()
{
    int id = 0;
    QByteArray h = "<w:hdr " + ns + ">";
    h += para(run(QStringLiteral("GARAGE DU CENTRE"), "<w:b/><w:color w:val=\"1F3864\"/><w:sz w:val=\"32\"/>"));
    h += para(run(QStringLiteral("Entretien et contrôle des véhicules de flotte")), "<w:pStyle w:val=\"Entete\"/>");
    h += para(run(QStringLiteral("12, avenue de la Gare – 69003 Lyon – Tél. 04 78 60 12 12")), "<w:pStyle w:val=\"Entete\"/>");
    h += para(QByteArray(), "<w:pStyle w:val=\"Entete\"/>");
    h += para(run(QStringLiteral("Réf. client : ")) + mark(id++, "CODCLI"), clientBlock);
    h += para(mark(id++, "RS"), clientBlock + "<w:rPr><w:b/></w:rPr>");
    for (const char* adr : {"ADR1", "ADR2", "ADR3", "ADR4", "ADR5"})
        h += para(mark(id++, adr), clientBlock);
    h += para(run(QStringLiteral("À l'attention de ")) + mark(id++, "CONTACT"), clientBlock);
    // TEL and FAX are built in two separate statements before their paragraph, so they get 8 and 9
    // in that order. Inside one expression made of overloaded + calls, two id++ would not be
    // sequenced against each other.
    const QByteArray tel = mark(id++, "TEL");
    const QByteArray fax = mark(id++, "FAX");
    h += para(run(QStringLiteral("Tél. : ")) + tel + run(QStringLiteral("   Fax : ")) + fax, clientBlock);
    h += para(QByteArray(), clientBlock);
    // The print date sits right-aligned under the recipient block, after the fixed town text.
    h += para(run(QStringLiteral("Lyon, le ")) + mark(id++, "DATIMPR"), "<w:jc w:val=\"right\"/>");
    return decl + h + "</w:hdr>";
}

// Builds the footer part: one centred grey line at size 14 half-points, which is 7 pt.
QByteArray footer()
{
    return decl + "<w:ftr " + ns + ">"
        + para(run(QStringLiteral("Garage du Centre – SARL au capital de 50 000 € – RCS Lyon 412 345 678 – www.garage-du-centre.fr"),
                   "<w:color w:val=\"595959\"/><w:sz w:val=\"14\"/>"),
               "<w:jc w:val=\"center\"/>")
        + "</w:ftr>";
}

// Builds document.xml: subject, salutation, opening paragraph, detail table, closing paragraph,
// courtesy formula and signature line, then the section properties.
QByteArray document(const Letter& l)
{
    // Column widths of the detail table, in twentieths of a point: the text
    // width of an A4 page with 2 cm margins.
    const int widths[] = {1900, 1450, 2088, 1450, 1250, 1500};
    // titles and marks run parallel to widths, six entries each, matching the loop bound of 6. The
    // widths total 9638, which is 11906 − 2 × 1134 (the page width less its left and right
    // margins), and tblW repeats that figure.
    const char* const titles[] = {"Immatriculation", "Marque", "Travaux", "Dernière visite", "Périodicité (mois)", "Date prévue"};
    const char* const marks[] = {"IMMAT", "MARQUE", "TYPTRAV", "DERNVIS", "PERIOD", "DATEPREV"};
    QByteArray grid, head, model;
    // Table bookmark ids start at 20, above the 0 to 10 the header uses, so IMMAT gets 20 and
    // DATEPREV gets 25.
    int id = 20;
    for (int i = 0; i < 6; ++i) {
        // Each column adds its gridCol, a shaded header cell with a bold title, and a model cell
        // holding one bookmark. Grid and cell widths come from the same value, so the fixed layout
        // keeps them aligned.
        const QByteArray w = QByteArray::number(widths[i]);
        grid += "<w:gridCol w:w=\"" + w + "\"/>";
        const QByteArray tcPr = "<w:tcPr><w:tcW w:w=\"" + w + "\" w:type=\"dxa\"/>";
        head += "<w:tc>" + tcPr + "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9E2F3\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
            + para(run(QString::fromUtf8(titles[i]), "<w:b/>"), "<w:pStyle w:val=\"Tableau\"/>") + "</w:tc>";
        model += "<w:tc>" + tcPr + "<w:vAlign w:val=\"center\"/></w:tcPr>" + para(mark(id++, marks[i]), "<w:pStyle w:val=\"Tableau\"/>") + "</w:tc>";
    }
    // These border attributes are shared by the outer and inside borders. Border sz is in eighths
    // of a point, so 4 gives a half-point line.
    const QByteArray border = "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"8EAADB\"";
    // The fixed layout keeps the given column widths. The first row is marked tblHeader, so it
    // repeats at the top of each page the table spans. The second row carries the bookmarks and
    // has a minimum height of 320 twips.
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"9638\" w:type=\"dxa\"/><w:tblBorders>"
                             "<w:top " + border + "/><w:left " + border + "/><w:bottom " + border + "/><w:right " + border + "/>"
                             "<w:insideH " + border + "/><w:insideV " + border + "/></w:tblBorders>"
                             "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"70\" w:type=\"dxa\"/><w:right w:w=\"70\" w:type=\"dxa\"/></w:tblCellMar>"
                             "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr>"
                             "<w:tblGrid>" + grid + "</w:tblGrid>"
                             "<w:tr><w:trPr><w:tblHeader/></w:trPr>" + head + "</w:tr>"
                             "<w:tr><w:trPr><w:trHeight w:val=\"320\"/></w:trPr>" + model + "</w:tr></w:tbl>";
    QByteArray body;
    // The subject gets its "Objet : " prefix only here; core.xml stores l.title without it.
    body += para(run(QStringLiteral("Objet : ") + l.title, "<w:b/>"), "<w:spacing w:before=\"240\" w:after=\"240\"/>");
    body += para(run(QStringLiteral("Madame, Monsieur,")));
    body += para(run(l.opening), "<w:jc w:val=\"both\"/>");
    body += table;
    body += para(run(l.closing), "<w:spacing w:before=\"240\"/><w:jc w:val=\"both\"/>");
    body += para(run(QStringLiteral("Nous vous prions d'agréer, Madame, Monsieur, l'expression de nos salutations distinguées.")), "<w:jc w:val=\"both\"/>");
    // The signature line starts 5670 twips from the left margin and sits 480 twips below the
    // courtesy formula.
    body += para(run(QStringLiteral("Le responsable de l'atelier")), "<w:spacing w:before=\"480\"/><w:ind w:left=\"5670\"/>");
    // rId3 and rId4 must match the header and footer relationships that writeModel writes. The
    // page is 11906 by 16838 twips (A4). The 5100-twip top margin, about 9 cm, keeps the body
    // below the header, which holds the sender lines and the whole recipient block.
    const QByteArray sect = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/><w:footerReference w:type=\"default\" r:id=\"rId4\"/>"
                            "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                            "<w:pgMar w:top=\"5100\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"567\" w:footer=\"454\" w:gutter=\"0\"/>"
                            "</w:sectPr>";
    return decl + "<w:document " + ns + "><w:body>" + body + sect + "</w:body></w:document>";
}

// Builds the styles part. Default runs are size 19 half-points (9.5 pt) in French, with 120 twips
// (6 pt) after each paragraph. The style ids Entete, Client and Tableau are the names the pStyle
// elements above refer to, so renaming one here needs the same change there.
QByteArray styles()
{
    return decl + "<w:styles " + ns + ">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"DejaVu Sans\" w:hAnsi=\"DejaVu Sans\" w:cs=\"DejaVu Sans\"/>"
        "<w:sz w:val=\"19\"/><w:szCs w:val=\"19\"/><w:lang w:val=\"fr-FR\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"264\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Entete\"><w:name w:val=\"En-tête de lettre\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:rPr><w:color w:val=\"404040\"/><w:sz w:val=\"16\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Client\"><w:name w:val=\"Destinataire\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:spacing w:after=\"0\"/><w:ind w:left=\"5103\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Tableau\"><w:name w:val=\"Texte de tableau\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:spacing w:before=\"40\" w:after=\"40\"/></w:pPr><w:rPr><w:sz w:val=\"17\"/></w:rPr></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
        "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
        "</w:styles>";
}

// Stores each part under its path and saves the package to file. The main part is declared with
// content type word::ct::Template, matching the .dotx names given to the models.
void writeModel(const QString& file, const Letter& l)
{
    word::Package p;
    p.setBytes(QStringLiteral("[Content_Types].xml"),
               decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"" + QByteArray(word::ct::Template) + "\"/>"
                      "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                      "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                      "<Override PartName=\"/word/header1.xml\" ContentType=\"" + QByteArray(word::ct::Header) + "\"/>"
                      "<Override PartName=\"/word/footer1.xml\" ContentType=\"" + QByteArray(word::ct::Footer) + "\"/>"
                      "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                      "</Types>");
    // Package relationships: rId1 points at the main document and rId2 at the core properties.
    p.setBytes(QStringLiteral("_rels/.rels"),
               decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + QByteArray(word::rel::OfficeDocument) + "\" Target=\"word/document.xml\"/>"
                      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                      "</Relationships>");
    p.setBytes(QStringLiteral("docProps/core.xml"),
               decl + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" + xmlText(l.title) + "</dc:title>"
                      "<dc:creator>Garage du Centre</dc:creator><dc:language>fr-FR</dc:language></cp:coreProperties>");
    // Document relationships: rId1 is styles, rId2 settings, rId3 header and rId4 footer, with
    // targets relative to the word folder. The last two ids are the ones sectPr refers to.
    p.setBytes(QStringLiteral("word/_rels/document.xml.rels"),
               decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                      "<Relationship Id=\"rId2\" Type=\"" + QByteArray(word::rel::Settings) + "\" Target=\"settings.xml\"/>"
                      "<Relationship Id=\"rId3\" Type=\"" + QByteArray(word::rel::Header) + "\" Target=\"header1.xml\"/>"
                      "<Relationship Id=\"rId4\" Type=\"" + QByteArray(word::rel::Footer) + "\" Target=\"footer1.xml\"/>"
                      "</Relationships>");
    p.setBytes(QStringLiteral("word/document.xml"), document(l));
    p.setBytes(QStringLiteral("word/styles.xml"), styles());
    // The default tab stop of 708 twips is about 1.25 cm.
    p.setBytes(QStringLiteral("word/settings.xml"), decl + "<w:settings " + ns + "><w:defaultTabStop w:val=\"708\"/>"
                                                             "<w:characterSpacingControl w:val=\"doNotCompress\"/></w:settings>");
    p.setBytes(QStringLiteral("word/header1.xml"), header());
    p.setBytes(QStringLiteral("word/footer1.xml"), footer());
    p.saveTo(file);
}

} // namespace

// Writes the first and the second reminder model into dataFolder under LetterModelName and
// SecondLetterModelName. Each Letter is brace-initialised in member order: title, opening,
// closing.
void writeLetterModels(const QString& dataFolder)
{
    const QDir dir(dataFolder);
    writeModel(dir.filePath(LetterModelName),
               {QStringLiteral("visites périodiques de vos véhicules"),
                QStringLiteral("Sauf erreur de notre part, les véhicules ci-dessous arrivent à l'échéance de leur visite périodique. "
                               "Afin qu'ils restent conformes et en bon état de marche, nous vous invitons à prendre rendez-vous "
                               "avec notre atelier dans les meilleurs délais."),
                QStringLiteral("Notre atelier se tient à votre disposition pour convenir d'une date d'intervention, par téléphone ou "
                               "directement à l'accueil. Si ces visites ont déjà été faites, merci de ne pas tenir compte de ce courrier.")});
    // The second model reuses the same header, table and bookmarks; only its three texts differ.
    writeModel(dir.filePath(SecondLetterModelName),
               {QStringLiteral("deuxième relance – visites périodiques en retard"),
                QStringLiteral("Malgré notre précédent courrier, nous n'avons pas enregistré de rendez-vous pour les véhicules "
                               "ci-dessous, dont la visite périodique est aujourd'hui dépassée."),
                QStringLiteral("Nous vous remercions de bien vouloir contacter notre atelier sans tarder afin de régulariser "
                               "la situation de ces véhicules.")});
}

} // namespace demo
