#pragma once
// Documents for the engine's tests, written in the shapes that word
// processors produce.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace word {
class Application;
}

namespace wordtest {

using Parts = std::vector<std::pair<QString, QByteArray>>;

// Writes a package made of `parts` (name, content).
void writePackage(const QString& path, const Parts& parts);

struct TemplateSpec {
    QByteArray body;        // the content of w:body, before its w:sectPr
    QByteArray header;      // the primary page header's content ("" for none)
    QByteArray firstHeader; // a first-page header: the section gets a different first page
    QByteArray footer;
    bool macros = false;    // a macro-enabled template with its macro project
    bool isTemplate = true; // false: a plain document
};

// The namespaces declared on the root of every fixture part.
QByteArray namespaces();

// Writes a template (or document) of that content.
void writeTemplate(const QString& path, const TemplateSpec& spec);
// Its parts.
Parts templateParts(const TemplateSpec& spec);

// A run of text in a paragraph, with optional run properties.
QByteArray run(const QByteArray& text, const QByteArray& rPr = QByteArray());

// A text box anchored in a paragraph, written as word processors write
// it: a drawing, with a second copy in the older form for other readers.
QByteArray textBox(const QByteArray& content);

// A letter in the shapes word processors write: bookmarks over text split
// across runs, an empty one, one in a header text box, one across two
// paragraphs; a detail table with a header row and a row of bookmarks (one
// written twice with one end, one inside a field's result).
TemplateSpec letterShapes();

// A table of four grid columns whose first cell spans two, with a column
// bookmark COLC over the third column of both rows.
QByteArray mergedTable();

// Fills the active document as the reminder letters do: each header
// bookmark (name, text) typed over, then from the bookmark IMMAT one row per
// line, cell after cell; saved as `letter` after the first line and again
// after each other line.
void fillLetter(word::Application& app, const QString& letter, const QList<std::pair<QString, QString>>& header,
                const QList<QStringList>& lines);

} // namespace wordtest
