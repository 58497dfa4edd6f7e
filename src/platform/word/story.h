#pragma once
// The text of a story (the main text, a page header or footer, the notes, a
// text box) seen as the word processor counts it: a sequence of positions,
// one per character, tab, break or object, one per paragraph mark (a cell's
// last paragraph mark is its end-of-cell mark) and one per end of table row.
// The map ties each position to the XML that holds it, and places the
// bookmark markers and the tables. It is built afresh after every change.
#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace word {

enum class SegKind {
    Text,     // characters of a w:t element
    Object,   // one position: tab, break, symbol, drawing, field mark, note reference
    ParaMark, // the end of a paragraph (node: the w:p)
    RowEnd,   // the end of a table row (node: the w:tr)
};

struct Segment {
    SegKind kind;
    pugi::xml_node node; // w:t, the run's child, w:p or w:tr
    int start = 0;
    int length = 1; // in UTF-16 units, as positions count
    QString text() const { return QString::fromUtf8(node.text().get()); } // Text: the characters
    int paragraph = -1;   // index in StoryMap::paragraphs (not for RowEnd)
    bool cellEnd = false; // ParaMark: the last paragraph of a table cell
};

struct Paragraph {
    pugi::xml_node node;
    int start = 0;   // first position
    int mark = 0;    // position of its mark
    int cell = -1;   // index in StoryMap::cells of the innermost cell, -1 outside tables
};

struct Cell {
    pugi::xml_node node;
    int table = -1; // index in StoryMap::tables
    int row = 0;    // in its table, from 0
    int index = 0;  // in its row, from 0
    int gridColumn = 0; // first grid column it covers, from 0
    int span = 1;
    int start = 0;  // first position
    int mark = 0;   // position of its end-of-cell mark
};

struct Row {
    pugi::xml_node node;
    std::vector<int> cells; // indexes in StoryMap::cells
    int start = 0;
    int end = 0; // position of the end-of-row mark
};

struct Table {
    pugi::xml_node node;
    std::vector<Row> rows;
    int start = 0;
    int end = 0; // one past the last end-of-row mark
    int parentCell = -1;
    int gridColumns = 0;
};

struct Marker {
    pugi::xml_node node; // w:bookmarkStart or w:bookmarkEnd
    int pos = 0;         // the position of the next character
    int rowOf = -1;      // a marker that stands in a table row outside its cells: the row's first cell (index in cells)
};

class StoryMap {
public:
    explicit StoryMap(pugi::xml_node root);

    pugi::xml_node root;
    std::vector<Segment> segs;
    std::vector<Paragraph> paragraphs;
    std::vector<Cell> cells;
    std::vector<Table> tables;
    std::vector<Marker> markers;

    // The number of positions; the last one is the final paragraph mark.
    int length() const { return total; }
    // The segment that holds position `pos` (the last one for pos >= length).
    int segmentAt(int pos) const;
    // The text of [start, end): tabs "\t", line breaks "\v", paragraph marks
    // "\r", end-of-cell and end-of-row marks "\r\a", objects "/".
    QString text(int start, int end) const;
    // The innermost cell that holds `pos` (-1 outside tables). A position on
    // an end-of-row mark belongs to the row's last cell.
    int cellAt(int pos) const;
    int paragraphAt(int pos) const;

    // After a change inside one paragraph only (no paragraph made or
    // joined, no table touched): its positions are counted again and those
    // after it moved, without walking the whole story. False when the
    // paragraph is not in the map.
    bool refreshParagraph(pugi::xml_node p);

private:
    int total = 0;
    void walkBlock(pugi::xml_node node, int cell);
    void walkParagraph(pugi::xml_node p, int cell);
    void walkInline(pugi::xml_node node, int paragraph);
    void walkRun(pugi::xml_node r, int paragraph);
    void walkTable(pugi::xml_node tbl, int cell);
    void addMarker(pugi::xml_node node, int rowFirstCell = -1);
};

// Elements of the text: helpers shared by the map and the editor.
bool isName(pugi::xml_node n, const char* name);
bool isMarker(pugi::xml_node n);
// Whether a run child takes one position (tab, break, drawing...).
bool isObject(pugi::xml_node n);

} // namespace word
