/*
 * Builds the Open XML packages that the word tests open. templateParts assembles every part of a
 * minimal document or template from a TemplateSpec, and writePackage stores such a list of parts
 * through word::Package. The byte helpers run, textBox, letterShapes and mergedTable compose the
 * body and header markup that tests place in a TemplateSpec; letterShapes holds the bookmarks, the
 * header text box and the detail table that tests select by name. fillLetter drives an open
 * document built from those shapes: it types header fields, then appends table rows and saves
 * after each row.
 */
#include "platform/word/word_fixtures.h"

#include "platform/word/application.h"
#include "platform/word/package.h"

namespace wordtest {

void writePackage(const QString& path, const Parts& parts)
{
    // Each name and content pair goes to setBytes in list order, and a single saveTo then writes
    // the archive.
    word::Package p;
    for (const auto& [name, content] : parts)
        p.setBytes(name, content);
    p.saveTo(path);
}

// Every root element gets every prefix the fixtures use, including the drawing, shape and VML
// prefixes that textBox needs; mc:Ignorable marks w14 and wps as ignorable to readers that do not
// know them.
QByteArray namespaces()
{
    return "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
           "mc:Ignorable=\"w14 wps\"";
}

// With an empty rPr the w:rPr element is left out, so run("Bon") gives a run holding only w:t. The
// text and rPr go in unescaped, so they must already be valid XML. xml:space="preserve" keeps edge
// blanks such as the one that starts " le monde".
QByteArray run(const QByteArray& text, const QByteArray& rPr)
{
    QByteArray r = "<w:r>";
    if (!rPr.isEmpty())
        r += "<w:rPr>" + rPr + "</w:rPr>";
    return r + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

void writeTemplate(const QString& path, const TemplateSpec& spec) { writePackage(path, templateParts(spec)); }

Parts templateParts(const TemplateSpec& spec)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    // The main part's type decides the package kind: a document when isTemplate is false,
    // otherwise a macro-enabled template when macros is set, otherwise a plain template. With
    // isTemplate false, macros still adds the macro parts, just not the macro content type.
    const QByteArray mainType = !spec.isTemplate ? "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
        : spec.macros ? "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"
                      : "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
    QByteArray types = decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // These declarations give content types to the macro parts added further down.
    if (spec.macros)
        types += "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
                 "<Override PartName=\"/word/vbaData.xml\" ContentType=\"application/vnd.ms-word.vbaData+xml\"/>";
    types += "<Override PartName=\"/word/document.xml\" ContentType=\"" + mainType + "\"/>"
             "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
             "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";
    QByteArray rels = decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>";
    QByteArray refs;
    Parts parts;
    // Adds one header or footer part, with its content type override, its relationship and a
    // sectPr reference, or nothing when content is empty. For example, kind "header" with n 1
    // gives word/header1.xml, id rIdH1header and w:hdr, while the footer with n 3 gives
    // word/footer3.xml, id rIdH3footer and w:ftr.
    auto addHeaderFooter = [&](const QByteArray& content, const char* kind, const char* type, int n) {
        if (content.isEmpty())
            return;
        // isHeader is a flag held as bytes: it is non-empty only for "header", and it picks w:hdr
        // or w:ftr below.
        const QByteArray isHeader = QByteArray(kind) == "header" ? "1" : "";
        const QByteArray name = QByteArray(kind) + QByteArray::number(n) + ".xml";
        const QByteArray id = "rIdH" + QByteArray::number(n) + kind;
        const QByteArray element = isHeader.isEmpty() ? "w:ftr" : "w:hdr";
        parts.push_back({QStringLiteral("word/") + QString::fromLatin1(name), decl + "<" + element + " " + namespaces() + ">" + content + "</" + element + ">"});
        types += "<Override PartName=\"/word/" + name + "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." + kind + "+xml\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind + "\" Target=\"" + name + "\"/>";
        refs += "<w:" + QByteArray(kind) + "Reference w:type=\"" + type + "\" r:id=\"" + id + "\"/>";
    };
    // The fixed numbers 1, 2 and 3 keep part names and ids distinct whichever parts are present;
    // an empty field leaves a gap in the numbering.
    addHeaderFooter(spec.header, "header", "default", 1);
    addHeaderFooter(spec.firstHeader, "header", "first", 2);
    addHeaderFooter(spec.footer, "footer", "default", 3);
    // The macro parts are a vbaProject.bin made of a fixed eight-byte prefix and 512 zero bytes,
    // its relationship to vbaData.xml, and vbaData.xml itself.
    if (spec.macros) {
        rels += "<Relationship Id=\"rIdVba\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" Target=\"vbaProject.bin\"/>";
        parts.push_back({QStringLiteral("word/vbaProject.bin"), QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(512, '\0')});
        parts.push_back({QStringLiteral("word/_rels/vbaProject.bin.rels"),
                         decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/office/2006/relationships/wordVbaData\" Target=\"vbaData.xml\"/>"
                                "</Relationships>"});
        parts.push_back({QStringLiteral("word/vbaData.xml"), decl + "<wne:vbaSuppData xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\"/>"});
    }
    // The closing tags come only now, because both addHeaderFooter and the macro block append to
    // types and rels.
    types += "</Types>";
    rels += "</Relationships>";
    // sectPr carries the references gathered in refs, and titlePg is added only when there is a
    // first-page header, so that header is only switched on when it exists.
    const QByteArray sect = "<w:sectPr>" + refs + "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                            "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                            + (spec.firstHeader.isEmpty() ? QByteArray() : QByteArray("<w:titlePg/>")) + "</w:sectPr>";
    // The fixed parts are inserted at the front, so the package lists content types, package
    // relationships, document relationships, document, styles and settings before the header,
    // footer and macro parts pushed earlier.
    parts.insert(parts.begin(), {
        {QStringLiteral("[Content_Types].xml"), types},
        {QStringLiteral("_rels/.rels"), decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                                              "</Relationships>"},
        {QStringLiteral("word/_rels/document.xml.rels"), rels},
        {QStringLiteral("word/document.xml"), decl + "<w:document " + namespaces() + "><w:body>" + spec.body + sect + "</w:body></w:document>"},
        {QStringLiteral("word/styles.xml"), decl + "<w:styles " + namespaces() + "><w:docDefaults><w:rPrDefault><w:rPr>"
                                                   "<w:rFonts w:ascii=\"DejaVu Sans\" w:hAnsi=\"DejaVu Sans\"/><w:sz w:val=\"20\"/><w:lang w:val=\"fr-FR\"/>"
                                                   "</w:rPr></w:rPrDefault></w:docDefaults>"
                                                   "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                                                   "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/></w:style>"
                                                   "</w:styles>"},
        {QStringLiteral("word/settings.xml"), decl + "<w:settings " + namespaces() + "><w:defaultTabStop w:val=\"708\"/></w:settings>"},
    });
    return parts;
}

// Types each header pair into the bookmark of that name, then goes to IMMAT and adds one table row
// per line. Each line starts with EndKey on the row and then MoveRight by cell, and moving on from
// the last cell adds a row. The document must be active and hold the named bookmarks, and with an
// empty lines list the letter is never saved.
void fillLetter(word::Application& app, const QString& letter, const QList<std::pair<QString, QString>>& header,
                const QList<QStringList>& lines)
{
    word::Document& doc = app.ActiveDocument();
    for (const auto& [name, text] : header) {
        doc.Bookmarks().Item(name).Select();
        app.Selection().TypeText(text);
    }
    doc.Bookmarks().Item(QStringLiteral("IMMAT")).Select();
    bool first = true;
    for (const QStringList& line : lines) {
        // After a line is typed, the selection sits in the newest row, so EndKey puts it at that
        // row's end before the first MoveRight adds the next row.
        app.Selection().EndKey(word::wdRow);
        for (const QString& v : line) {
            app.Selection().MoveRight(word::wdCell);
            app.Selection().TypeText(v);
        }
        // The first line saves with SaveAs so that later lines can use Save, and saving after
        // every line puts each row on disk as soon as it is typed.
        if (first)
            doc.SaveAs(letter);
        else
            doc.Save();
        first = false;
    }
}

// Wraps content in one run that holds both a drawing shape and a VML fallback, each with its own
// txbxContent copy, so a bookmark inside content appears twice in the part.
QByteArray textBox(const QByteArray& content)
{
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
           "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>3240000</wp:posOffset></wp:positionH>"
           "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"2160000\" cy=\"720000\"/>"
           "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"1\" name=\"Zone de texte 1\"/><wp:cNvGraphicFramePr/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/>"
           "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2160000\" cy=\"720000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>"
           "<wps:txbx><w:txbxContent>" + content + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
           "</w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape style=\"position:absolute;margin-left:255pt;width:170pt;height:57pt\">"
           "<v:textbox><w:txbxContent>" + content + "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

TemplateSpec letterShapes()
{
    TemplateSpec t;
    // The header: a bookmark over text split across runs, an empty one, a
    // text box whose bookmark stands in both copies of its content.
    t.header = "<w:p><w:r><w:t>Garage des Tilleuls</w:t></w:r></w:p>"
               "<w:p><w:r><w:t xml:space=\"preserve\">Client : </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"CODCLI\"/>"
               "<w:r><w:t>COD</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>CLI</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
               "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"RS\"/><w:bookmarkEnd w:id=\"1\"/></w:p>"
               "<w:p>" + textBox("<w:p><w:bookmarkStart w:id=\"2\" w:name=\"ADR1\"/><w:r><w:t>adresse</w:t></w:r><w:bookmarkEnd w:id=\"2\"/></w:p>") + "</w:p>";
    // Every cell has a width of 3000 dxa, matching each tblGrid column, and can take extra tcPr
    // such as the shading of the IMMAT cell.
    auto cell = [](const QByteArray& inner, const QByteArray& tcPr = QByteArray()) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/>" + tcPr + "</w:tcPr>" + inner + "</w:tc>";
    };
    // The detail table has one header row and one data row, so one added line makes row 3 and a
    // second makes row 4. The data row is the model that new rows copy: its trHeight, the first
    // cell's shading and centred paragraph, and the italic size-18 run carry over, while
    // tblHeader, the paraIds, the bookmarks and the field do not.
    t.body = "<w:p><w:r><w:t xml:space=\"preserve\">Madame, </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>Monsieur,</w:t></w:r></w:p>"
             // a bookmark across two paragraphs
             "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"INTRO\"/><w:r><w:t>Premier paragraphe.</w:t></w:r></w:p>"
             "<w:p><w:r><w:t>Second paragraphe.</w:t></w:r><w:bookmarkEnd w:id=\"3\"/></w:p>"
             // the detail table: a header row, then a row of bookmarks (one
             // written twice with one end, one inside a field's result)
             "<w:tbl><w:tblPr><w:tblW w:w=\"9000\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
             "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/></w:tblBorders>"
             "<w:tblLayout w:type=\"fixed\"/></w:tblPr>"
             "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
             "<w:tr w14:paraId=\"0A0B0C01\"><w:trPr><w:tblHeader/></w:trPr>"
             + cell("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Immatriculation</w:t></w:r></w:p>")
             + cell("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Marque</w:t></w:r></w:p>")
             + cell("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Date prévue</w:t></w:r></w:p>") + "</w:tr>"
             "<w:tr w14:paraId=\"0A0B0C02\"><w:trPr><w:trHeight w:val=\"400\"/></w:trPr>"
             + cell("<w:p w14:paraId=\"1A2B3C4D\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:bookmarkStart w:id=\"4\" w:name=\"IMMAT\"/>"
                    "<w:r><w:rPr><w:i/><w:sz w:val=\"18\"/></w:rPr><w:t>immat</w:t></w:r><w:bookmarkEnd w:id=\"4\"/></w:p>",
                    "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"EEEEEE\"/>")
             + cell("<w:p><w:bookmarkStart w:id=\"5\" w:name=\"MARQUE\"/><w:bookmarkStart w:id=\"5\" w:name=\"MARQUE\"/>"
                    "<w:r><w:t>marque</w:t></w:r><w:bookmarkEnd w:id=\"5\"/></w:p>")
             + cell("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> QUOTE </w:instrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:bookmarkStart w:id=\"6\" w:name=\"DATEPREV\"/><w:r><w:t>date</w:t></w:r>"
                    "<w:bookmarkEnd w:id=\"6\"/><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>")
             + "</w:tr></w:tbl>"
             "<w:p><w:r><w:t>Cordialement.</w:t></w:r></w:p>";
    return t;
}

// Four grid columns of 2000 each: the first row spans two of them with gridSpan and so has three
// cells, while the second row has four. COLC has colFirst and colLast both at the zero-based
// column 2, starts before c1 and ends after c2, so it covers that column in both rows.
QByteArray mergedTable()
{
    // before and after put markup such as bookmark starts and ends inside the cell's paragraph,
    // around its single run.
    auto cell = [](const QByteArray& text, const QByteArray& tcPr = QByteArray(), const QByteArray& before = QByteArray(), const QByteArray& after = QByteArray()) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>" + tcPr + "</w:tcPr><w:p>" + before + run(text) + after + "</w:p></w:tc>";
    };
    return "<w:tbl><w:tblPr><w:tblW w:w=\"8000\" w:type=\"dxa\"/></w:tblPr>"
           "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
           "<w:tr>" + cell("AB", "<w:gridSpan w:val=\"2\"/>")
           + cell("c1", QByteArray(), "<w:bookmarkStart w:id=\"20\" w:name=\"COLC\" w:colFirst=\"2\" w:colLast=\"2\"/>")
           + cell("d1") + "</w:tr>"
           "<w:tr>" + cell("a2") + cell("b2") + cell("c2", QByteArray(), QByteArray(), "<w:bookmarkEnd w:id=\"20\"/>") + cell("d2") + "</w:tr>"
           "</w:tbl><w:p/>";
}

} // namespace wordtest
