/*
 * Walks a WordprocessingML element tree once, in document order, giving consecutive positions to
 * text (counted in UTF-16 units), run objects, paragraph marks and end-of-row marks. The block
 * walks (walkBlock, walkTable) hand paragraphs to the inline walks. All of them append to the
 * shared vectors and advance the shared counter total, so segments come out sorted by start and
 * each paragraph, cell, row and table records the span it covers. The lookups read those vectors,
 * and refreshParagraph walks one paragraph again on its own and shifts everything after it by the
 * change in its length.
 */
#include "platform/word/story.h"

#include <algorithm>
#include <cstring>

namespace word {

bool isName(pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

bool isMarker(pugi::xml_node n) { return isName(n, "w:bookmarkStart") || isName(n, "w:bookmarkEnd"); }

bool isObject(pugi::xml_node n)
{
    // Run children that take exactly one position each; in walkRun, every other run child except a
    // non-empty w:t takes none.
    static const char* const objects[] = {"w:tab", "w:br", "w:cr", "w:sym", "w:noBreakHyphen", "w:softHyphen",
                                          "w:ptab", "w:fldChar", "w:footnoteReference", "w:endnoteReference",
                                          "w:drawing", "w:pict", "w:object", "mc:AlternateContent"};
    for (const char* o : objects)
        if (isName(n, o))
            return true;
    return false;
}

namespace {

// Property elements (w:pPr, w:rPr, w:tcPr, w:trPr, w:tblPr, w:sectPr...)
// hold no text: the walks pass them at once.
bool isProperties(pugi::xml_node n)
{
    const char* name = n.name();
    const size_t len = std::strlen(name);
    // Any name of three or more characters ending in "Pr" matches; e.g. "w:pPr" has 'P' and 'r' at
    // indexes 3 and 4, and its whole subtree is skipped with it.
    return len > 2 && name[len - 2] == 'P' && name[len - 1] == 'r';
}

// The length in UTF-16 units of UTF-8 text, without converting it.
int utf16Length(const char* s)
{
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        // Only lead bytes are counted, and continuation bytes (10xxxxxx) are passed over; a lead
        // byte of 0xF0 or more starts a four-byte sequence, which is a surrogate pair in UTF-16,
        // so it counts 2. E.g. "aé😀" is 61 C3 A9 F0 9F 98 80 and gives 1 + 1 + 2 = 4, the same as
        // the QString length that text() slices.
        if ((*p & 0xC0) != 0x80)
            n += *p >= 0xF0 ? 2 : 1;
    }
    return n;
}

} // namespace

StoryMap::StoryMap(pugi::xml_node r)
    : root(r)
{
    segs.reserve(256);
    walkBlock(root, -1);
}

void StoryMap::addMarker(pugi::xml_node node, int rowFirstCell)
{
    // total is the position the next counted item will take; rowOf stays -1 unless walkTable later
    // sets it for a marker between cells.
    markers.push_back({node, total, rowFirstCell});
}

void StoryMap::walkBlock(pugi::xml_node node, int cell)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || isProperties(c))
            continue;
        // Paragraphs and tables are counted, while content controls (their sdtContent only),
        // custom XML, insertions and move-to wrappers are entered with the same cell; any other
        // element, deleted content among them, takes no position.
        if (isName(c, "w:p"))
            walkParagraph(c, cell);
        else if (isName(c, "w:tbl"))
            walkTable(c, cell);
        else if (isMarker(c))
            addMarker(c);
        else if (isName(c, "w:sdt"))
            walkBlock(c.child("w:sdtContent"), cell);
        else if (isName(c, "w:customXml") || isName(c, "w:ins") || isName(c, "w:moveTo"))
            walkBlock(c, cell);
        else if (isName(c, "w:footnote") || isName(c, "w:endnote")) {
            const char* type = c.attribute("w:type").value();
            // A note with no w:type or with type normal is walked; other note types, such as
            // separators, take no positions.
            if (!*type || std::strcmp(type, "normal") == 0)
                walkBlock(c, cell);
        }
    }
}

void StoryMap::walkParagraph(pugi::xml_node p, int cell)
{
    const int index = int(paragraphs.size());
    paragraphs.push_back({p, total, 0, cell});
    walkInline(p, index);
    // The mark is the first position after the inline content; e.g. a paragraph starting at 10
    // with text "abc" has its mark at 13, and the next item starts at 14.
    paragraphs[size_t(index)].mark = total;
    Segment s{SegKind::ParaMark, p, total, 1, index};
    segs.push_back(s);
    ++total;
}

void StoryMap::walkInline(pugi::xml_node node, int paragraph)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || isProperties(c))
            continue;
        // Runs are counted, while hyperlinks, smart tags, custom XML, insertions, move-to, simple
        // fields, direction wrappers and sdtContent are entered with the same paragraph index;
        // anything else, such as deleted runs, takes no position.
        if (isName(c, "w:r"))
            walkRun(c, paragraph);
        else if (isMarker(c))
            addMarker(c);
        else if (isName(c, "w:sdt"))
            walkInline(c.child("w:sdtContent"), paragraph);
        else if (isName(c, "w:hyperlink") || isName(c, "w:smartTag") || isName(c, "w:customXml") || isName(c, "w:ins")
                 || isName(c, "w:moveTo") || isName(c, "w:fldSimple") || isName(c, "w:dir") || isName(c, "w:bdo"))
            walkInline(c, paragraph);
    }
}

void StoryMap::walkRun(pugi::xml_node r, int paragraph)
{
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || isProperties(c))
            continue;
        if (isName(c, "w:t")) {
            // The length is in UTF-16 units so that positions agree with QString indexes; an empty
            // w:t adds no segment, so every Text segment is at least one long.
            const int n = utf16Length(c.text().get());
            if (n == 0)
                continue;
            segs.push_back({SegKind::Text, c, total, n, paragraph});
            total += n;
        } else if (isObject(c)) {
            segs.push_back({SegKind::Object, c, total, 1, paragraph});
            ++total;
        }
    }
}

void StoryMap::walkTable(pugi::xml_node tbl, int parentCell)
{
    // Entries of tables and cells are reached by index throughout, because nested tables and cells
    // pushed during the walk can reallocate the vectors.
    const int ti = int(tables.size());
    tables.push_back({});
    tables[size_t(ti)].node = tbl;
    tables[size_t(ti)].start = total;
    tables[size_t(ti)].parentCell = parentCell;
    int grid = 0;
    for (pugi::xml_node g : tbl.child("w:tblGrid").children("w:gridCol"))
        (void)g, ++grid;
    tables[size_t(ti)].gridColumns = grid;
    int rowIndex = 0;
    for (pugi::xml_node tr = tbl.first_child(); tr; tr = tr.next_sibling()) {
        if (isMarker(tr)) {
            addMarker(tr);
            continue;
        }
        if (!isName(tr, "w:tr"))
            continue;
        Row row;
        row.node = tr;
        row.start = total;
        int gridColumn = tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int(0);
        int cellIndex = 0;
        std::vector<size_t> rowMarkers; // markers between cells, placed once the first cell is known
        for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling()) {
            if (isMarker(tc)) {
                rowMarkers.push_back(markers.size());
                addMarker(tc);
                continue;
            }
            if (!isName(tc, "w:tc"))
                continue;
            // The index is taken before the walk, so cells nested in this one get larger indexes;
            // cellAt relies on that to find the innermost cell.
            const int ci = int(cells.size());
            Cell cell;
            cell.node = tc;
            cell.table = ti;
            cell.row = rowIndex;
            cell.index = cellIndex++;
            cell.gridColumn = gridColumn;
            // A missing or non-positive span becomes 1; e.g. gridBefore 1 followed by spans 2 and
            // 1 puts the cells at grid columns 1 and 3.
            cell.span = std::max(1, tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
            cell.start = total;
            gridColumn += cell.span;
            cells.push_back(cell);
            row.cells.push_back(ci);
            walkBlock(tc, ci);
            // The mark gets paragraph -1 because no Paragraph entry owns it, so paragraphAt
            // returns -1 on it.
            if (total == cells[size_t(ci)].start) {
                // A cell without a paragraph still has its end-of-cell mark.
                segs.push_back({SegKind::ParaMark, tc, total, 1, -1, true});
                ++total;
            } else if (!segs.empty() && segs.back().kind == SegKind::ParaMark) {
                segs.back().cellEnd = true;
            }
            cells[size_t(ci)].mark = total - 1;
        }
        if (!row.cells.empty())
            for (size_t m : rowMarkers)
                markers[m].rowOf = row.cells.front();
        row.end = total;
        segs.push_back({SegKind::RowEnd, tr, total, 1, -1});
        ++total;
        tables[size_t(ti)].rows.push_back(std::move(row));
        ++rowIndex;
    }
    tables[size_t(ti)].end = total;
}

bool StoryMap::refreshParagraph(pugi::xml_node p)
{
    int index = -1;
    for (size_t i = 0; i < paragraphs.size(); ++i)
        if (paragraphs[i].node == p) {
            index = int(i);
            break;
        }
    if (index < 0)
        return false;
    const int oldStart = paragraphs[size_t(index)].start;
    const int oldMark = paragraphs[size_t(index)].mark;
    // The old segments run back from the mark's segment for as long as they belong to this
    // paragraph.
    const int markSeg = segmentAt(oldMark);
    int firstSeg = markSeg;
    while (firstSeg > 0 && segs[size_t(firstSeg - 1)].paragraph == index && segs[size_t(firstSeg - 1)].kind != SegKind::RowEnd)
        --firstSeg;
    const bool cellEnd = segs[size_t(markSeg)].cellEnd;
    auto inside = [&](pugi::xml_node n) {
        for (pugi::xml_node a = n.parent(); a; a = a.parent())
            if (a == p)
                return true;
        return false;
    };
    // The paragraph walked again on its own.
    std::vector<Segment> oldSegs;
    std::vector<Marker> oldMarkers;
    // The live lists are swapped out, so the walk below appends only this paragraph's segments and
    // markers, counting from its old start.
    oldSegs.swap(segs);
    oldMarkers.swap(markers);
    const int oldTotal = total;
    total = oldStart;
    walkInline(p, index);
    // The mark is added here rather than through walkParagraph, which would push a second
    // Paragraph entry.
    segs.push_back({SegKind::ParaMark, p, total, 1, index, cellEnd});
    const int newMark = total;
    // E.g. an old mark at 15 that is now at 18 after three characters were typed gives delta 3,
    // and every position after the old mark moves by 3.
    const int delta = newMark - oldMark;
    std::vector<Segment> fresh;
    std::vector<Marker> freshMarkers;
    fresh.swap(segs);
    freshMarkers.swap(markers);
    // Spliced into the old lists, what follows moved by the difference.
    segs.swap(oldSegs);
    markers.swap(oldMarkers);
    segs.erase(segs.begin() + firstSeg, segs.begin() + markSeg + 1);
    for (size_t i = size_t(firstSeg); i < segs.size(); ++i)
        segs[i].start += delta;
    segs.insert(segs.begin() + firstSeg, fresh.begin(), fresh.end());
    // Markers: those inside the paragraph are the fresh ones, put where the
    // markers after the paragraph begin.
    std::vector<Marker> kept;
    kept.reserve(markers.size() + freshMarkers.size());
    size_t at = size_t(-1);
    // Keeps the marker list in position order: markers inside p are dropped, those after the old
    // mark are shifted, and the fresh ones are inserted before the first shifted one.
    for (Marker m : markers) {
        if (inside(m.node))
            continue;
        if (m.pos > oldMark) {
            if (at == size_t(-1))
                at = kept.size();
            m.pos += delta;
        }
        kept.push_back(m);
    }
    if (at == size_t(-1))
        at = kept.size();
    kept.insert(kept.begin() + qsizetype(at), freshMarkers.begin(), freshMarkers.end());
    markers.swap(kept);
    paragraphs[size_t(index)].mark = newMark;
    for (size_t i = size_t(index) + 1; i < paragraphs.size(); ++i) {
        paragraphs[i].start += delta;
        paragraphs[i].mark += delta;
    }
    for (Cell& c : cells) {
        // Cells starting after the old mark move, and a mark at or after it moves too, which
        // covers cells holding this paragraph as well as later cells.
        if (c.start > oldMark)
            c.start += delta;
        if (c.mark >= oldMark)
            c.mark += delta;
    }
    for (Table& t : tables) {
        // A table end is one past its last position, so an end equal to the old mark belongs to a
        // table that closed before this paragraph, and it stays.
        if (t.start > oldMark)
            t.start += delta;
        if (t.end > oldMark)
            t.end += delta;
        for (Row& r : t.rows) {
            if (r.start > oldMark)
                r.start += delta;
            if (r.end >= oldMark)
                r.end += delta;
        }
    }
    // The partial walk left total at the new mark, so the story length is rebuilt from the saved
    // value.
    total = oldTotal + delta;
    return true;
}

int StoryMap::segmentAt(int pos) const
{
    if (segs.empty())
        return -1;
    // Needs segments sorted by start with no gaps: upper_bound finds the first segment starting
    // after pos, and the one before it holds pos; e.g. starts 0, 3, 4 with pos 3 give 1. A pos
    // below 0 gives 0, and one past the end gives the last segment.
    auto it = std::upper_bound(segs.begin(), segs.end(), pos, [](int p, const Segment& s) { return p < s.start; });
    if (it == segs.begin())
        return 0;
    return int(it - segs.begin()) - 1;
}

QString StoryMap::text(int start, int end) const
{
    QString out;
    start = std::max(0, start);
    end = std::min(end, total);
    if (start >= end)
        return out;
    for (int i = segmentAt(start); i >= 0 && i < int(segs.size()) && segs[size_t(i)].start < end; ++i) {
        const Segment& s = segs[size_t(i)];
        switch (s.kind) {
        case SegKind::Text: {
            // Offsets into the segment; e.g. a segment at 10 of length 5 with range [12, 20) gives
            // a = 2 and b = 5, which are its last three characters.
            const int a = std::max(start, s.start) - s.start;
            const int b = std::min(end, s.start + s.length) - s.start;
            out += s.text().mid(a, b - a);
            break;
        }
        case SegKind::Object:
            // Each object yields one character so that string indexes follow positions: tabs give
            // a tab, breaks give one of two control characters depending on whether w:type is
            // page, note references give one control character, and any other object, symbols and
            // drawings included, gives a slash.
            if (isName(s.node, "w:tab") || isName(s.node, "w:ptab"))
                out += QLatin1Char('\t');
            else if (isName(s.node, "w:br") || isName(s.node, "w:cr")) {
                const char* type = s.node.attribute("w:type").value();
                out += std::strcmp(type, "page") == 0 ? QChar(12) : QChar(11);
            } else if (isName(s.node, "w:noBreakHyphen"))
                out += QChar(30);
            else if (isName(s.node, "w:softHyphen"))
                out += QChar(31);
            else if (isName(s.node, "w:fldChar")) {
                const char* type = s.node.attribute("w:fldCharType").value();
                out += QChar(std::strcmp(type, "begin") == 0 ? 19 : std::strcmp(type, "separate") == 0 ? 20 : 21);
            } else if (isName(s.node, "w:footnoteReference") || isName(s.node, "w:endnoteReference"))
                out += QChar(2);
            else
                out += QLatin1Char('/');
            break;
        case SegKind::ParaMark:
            // An end-of-cell or end-of-row mark is one position but two characters, so inside
            // tables the string can be longer than end - start.
            out += s.cellEnd ? QStringLiteral("\r\a") : QStringLiteral("\r");
            break;
        case SegKind::RowEnd:
            out += QStringLiteral("\r\a");
            break;
        }
    }
    return out;
}

int StoryMap::cellAt(int pos) const
{
    int best = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        if (pos >= c.start && pos <= c.mark)
            best = int(i); // later cells are nested deeper
    }
    if (best >= 0)
        return best;
    const int si = segmentAt(pos);
    // No cell covers a RowEnd, since a row's last cell mark comes just before it. Only a RowEnd
    // exactly at pos is mapped, to its row's last cell; e.g. cells 4 and 5 in a row ending at 30
    // give 5 for pos 30.
    if (si >= 0 && segs[size_t(si)].kind == SegKind::RowEnd && segs[size_t(si)].start == pos) {
        for (const Table& t : tables)
            for (const Row& r : t.rows)
                if (r.end == pos && !r.cells.empty())
                    return r.cells.back();
    }
    return -1;
}

int StoryMap::paragraphAt(int pos) const
{
    for (size_t i = 0; i < paragraphs.size(); ++i)
        if (pos >= paragraphs[i].start && pos <= paragraphs[i].mark) {
            // a nested paragraph (in a cell of a table inside this range) comes later
            int best = int(i);
            for (size_t j = i + 1; j < paragraphs.size() && paragraphs[j].start <= pos; ++j)
                if (pos <= paragraphs[j].mark)
                    best = int(j);
            return best;
        }
    // -1 for a RowEnd, for the bare mark of an empty cell, or for a pos outside [0, length).
    return -1;
}

} // namespace word
