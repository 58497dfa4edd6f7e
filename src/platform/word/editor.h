#pragma once
// Changes to the text of a story, on its XML: typing, deleting, table rows,
// character formatting and bookmark markers. Each keeps the document sound:
// runs split where needed, elements in schema order, every bookmark start
// with its end, every table cell ending with a paragraph.
#include "platform/word/story.h"

#include <QString>

#include <functional>

namespace word {

class Document;

namespace edit {

// A place in the XML: before `before` in `parent` (at its end when null).
struct Point {
    pugi::xml_node parent;
    pugi::xml_node before;
};

// The place just before the content of position `pos`, after any bookmark
// marker that stands there; runs are split as needed.
Point pointAt(const StoryMap& map, int pos);

// The run properties that text typed over [start, end) takes: those of the
// first selected character, or for an empty selection those of the
// character before it in its paragraph (else after it); in an empty
// paragraph, those of its mark. Copied into `holder`, which the result
// belongs to (null when there are none).
pugi::xml_node formatFor(const StoryMap& map, int start, int end, pugi::xml_document& holder);

// Inserts `text` at `pos`: tab, carriage return (or CR LF) and line feed
// (or vertical tab) give a tab, a new paragraph and a line break; other
// control characters, which a document cannot hold, are left out. Returns
// the position after the inserted text.
int insertText(Document& doc, int story, int pos, const QString& text, pugi::xml_node rPr);

// Replaces [start, end) with `text` typed in the formatting `rPr`: the new
// text is put in first, then the old removed, so that a bookmark that
// covered exactly the old text covers the new. Returns the end of the new
// text.
int replace(Document& doc, int story, int start, int end, const QString& text, pugi::xml_node rPr);

// Removes [start, end): text and objects go, paragraphs join; end-of-cell
// and end-of-row marks stay, so cells and rows are never broken. Bookmark
// markers are kept.
void deleteRange(Document& doc, int story, int start, int end);

// A new row after `tr`, made like it: the row's and each cell's properties
// and the paragraph and run formatting, without text, bookmarks, fields,
// paragraph ids or the header-row mark. Returns the new w:tr.
pugi::xml_node newRowAfter(pugi::xml_node tr);
pugi::xml_node newRowBefore(pugi::xml_node tr);

// Removes an element; the bookmark markers in it whose partner stands
// outside it are kept, moved just before it.
void removeKeepingMarkers(pugi::xml_node node);

// Every table cell of `root` ends with a paragraph.
bool repairCells(pugi::xml_node root);

// Applies `set` to the run properties of the runs of [start, end) (split at
// both ends) and of the paragraph marks inside it.
void formatRange(Document& doc, int story, int start, int end, const std::function<void(pugi::xml_node rPr)>& set);

// Inserts a bookmark start and end around [start, end).
void insertBookmark(Document& doc, int story, int start, int end, int id, const QString& name);

// A new, empty paragraph made like `like` (its properties, without ids).
pugi::xml_node emptyParagraphLike(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node like);

} // namespace edit
} // namespace word
