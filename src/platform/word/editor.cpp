/*
 * Edits the XML of one word-processing story at character positions taken from a StoryMap. pointAt
 * turns a position into a Point (a parent node and the child to insert before), splitting text
 * elements and runs so that the point falls between elements. insertText, deleteRange, replace,
 * formatRange and insertBookmark build on pointAt and then report the change to the Document
 * through changed or changedIn, which rebuild the map. A map read before an edit no longer matches
 * the XML afterwards, so each edit starts from doc.map or a fresh StoryMap. The remaining
 * functions copy and empty table rows, make cells end in a paragraph, and remove nodes while
 * keeping unpaired bookmark markers.
 */
#include "platform/word/editor.h"

#include "platform/word/document.h"
#include "platform/word/schema.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace word::edit {

namespace {

// Places the new element before pt.before, or as the last child of pt.parent when pt.before is
// null, which marks the end of the parent.
pugi::xml_node insertAt(Point pt, const char* name)
{
    return pt.before ? pt.parent.insert_child_before(name, pt.before) : pt.parent.append_child(name);
}

// xml:space="preserve" is added so that leading and trailing spaces of the text survive when the
// part is read again; an attribute already present is left alone.
void setText(pugi::xml_node t, const QString& text)
{
    t.text().set(text.toUtf8().constData());
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

// Only element children count, and w:rPr does not, so a run holding nothing but its formatting is
// empty; deleteRange uses this to drop emptied runs.
bool hasContent(pugi::xml_node run)
{
    for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !isName(c, "w:rPr"))
            return true;
    return false;
}

// Loops while a child of the name remains, so every child of each name goes, not only the first.
void removeChildren(pugi::xml_node n, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        while (pugi::xml_node c = n.child(name))
            n.remove_child(c);
}

// The place before `child` of a run: the run is split there unless the
// child is its first content.
Point splitRunBefore(pugi::xml_node child)
{
    pugi::xml_node r = child.parent();
    bool contentBefore = false;
    for (pugi::xml_node c = r.first_child(); c && c != child; c = c.next_sibling())
        if (c.type() == pugi::node_element && !isName(c, "w:rPr"))
            contentBefore = true;
    // With only w:rPr or non-element nodes before `child`, the point lies before the whole run,
    // and no empty run is created.
    if (!contentBefore)
        return {r.parent(), r};
    // The new run gets r's attributes and a copy of its w:rPr, then `child` and all that follows
    // it; for example, r(rPr, t1, tab, t2) split before t2 becomes r(rPr, t1, tab) and r2(rPr,
    // t2).
    pugi::xml_node r2 = r.parent().insert_child_after("w:r", r);
    for (pugi::xml_attribute a : r.attributes())
        r2.append_attribute(a.name()) = a.value();
    if (pugi::xml_node rPr = r.child("w:rPr"))
        r2.append_copy(rPr);
    // `next` is read before the move, because append_move detaches n from r.
    for (pugi::xml_node n = child; n;) {
        pugi::xml_node next = n.next_sibling();
        r2.append_move(n);
        n = next;
    }
    return {r.parent(), r2};
}

// A paragraph's pPr copied into `to`, without what belongs to one paragraph.
void copyParagraphProperties(pugi::xml_node from, pugi::xml_node to)
{
    if (pugi::xml_node pPr = from.child("w:pPr")) {
        // Prepended so that pPr stays the paragraph's first child; the section break and the
        // tracked formatting change belong to the source paragraph only.
        pugi::xml_node copy = to.prepend_copy(pPr);
        removeChildren(copy, {"w:sectPr", "w:pPrChange"});
    }
}

// Splits paragraph `p` at `pt`; what follows goes to a new paragraph after
// it, which is returned. The section break, if any, goes with the second.
pugi::xml_node splitParagraph(pugi::xml_node p, Point pt)
{
    // Climbs until the point lies directly in p. A point at a container's end becomes the point
    // after it. A content control's content is never split: the point moves to one side of the
    // control. Any other container with content before the point is split in two, its attributes
    // copied, and the point goes before the second half.
    while (pt.parent != p) {
        pugi::xml_node container = pt.parent;
        if (!pt.before) {
            pt = {container.parent(), container.next_sibling()};
            continue;
        }
        bool first = true;
        for (pugi::xml_node c = container.first_child(); c && c != pt.before; c = c.next_sibling())
            if (c.type() == pugi::node_element && !isName(c, "w:sdtPr") && !isName(c, "w:sdtEndPr"))
                first = false;
        if (first || isName(container, "w:sdtContent")) {
            pt = first ? Point{container.parent(), isName(container, "w:sdtContent") ? container.parent() : container}
                       : Point{container.parent().parent(), container.parent().next_sibling()};
            continue;
        }
        pugi::xml_node c2 = container.parent().insert_child_after(container.name(), container);
        for (pugi::xml_attribute a : container.attributes())
            c2.append_attribute(a.name()) = a.value();
        for (pugi::xml_node n = pt.before; n;) {
            pugi::xml_node next = n.next_sibling();
            c2.append_move(n);
            n = next;
        }
        pt = {container.parent(), c2};
    }
    // w14:paraId and w14:textId are not copied, so the two paragraphs don't share those
    // identifiers.
    pugi::xml_node p2 = p.parent().insert_child_after("w:p", p);
    for (pugi::xml_attribute a : p.attributes())
        if (std::strcmp(a.name(), "w14:paraId") != 0 && std::strcmp(a.name(), "w14:textId") != 0)
            p2.append_attribute(a.name()) = a.value();
    // The copy for p2 keeps w:sectPr but drops w:pPrChange, while p keeps its tracked change and
    // loses the section break.
    if (pugi::xml_node pPr = p.child("w:pPr")) {
        pugi::xml_node copy = p2.append_copy(pPr);
        removeChildren(copy, {"w:pPrChange"});
        removeChildren(pPr, {"w:sectPr"});
    }
    // Everything from the point on moves to p2; a point at p's end leaves p2 with properties only.
    for (pugi::xml_node n = pt.before; n;) {
        pugi::xml_node next = n.next_sibling();
        p2.append_move(n);
        n = next;
    }
    return p2;
}

// Joins paragraph `p` with the paragraph that follows it (markers between
// them included). The joined paragraph keeps the formatting of the second
// one's mark, which is the mark that remains.
void joinWithNext(pugi::xml_node p)
{
    // Non-element nodes and markers between the two paragraphs are passed over, and the markers
    // are collected; if the next element is not a paragraph (a table, for instance), nothing is
    // changed.
    pugi::xml_node n = p.next_sibling();
    std::vector<pugi::xml_node> between;
    while (n && (n.type() != pugi::node_element || isMarker(n))) {
        if (n.type() == pugi::node_element)
            between.push_back(n);
        n = n.next_sibling();
    }
    if (!n || !isName(n, "w:p"))
        return;
    for (pugi::xml_node m : between)
        p.append_move(m);
    // All of n's children except its pPr move to the end of p; then p's own pPr is replaced by
    // n's, so when n has no pPr the joined paragraph has none either.
    pugi::xml_node pPr2 = n.child("w:pPr");
    for (pugi::xml_node c = n.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c != pPr2)
            p.append_move(c);
        c = next;
    }
    if (pugi::xml_node pPr1 = p.child("w:pPr"))
        p.remove_child(pPr1);
    if (pPr2)
        p.prepend_move(pPr2);
    n.parent().remove_child(n);
}

// A run's formatting as the formatting of a paragraph mark, and back: the
// same element, less the tracked changes.
void cleanRunProperties(pugi::xml_node rPr)
{
    // Used both on a run's formatting copied for new text and on a paragraph mark's formatting
    // copied from a run.
    removeChildren(rPr, {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"});
}

// Turns a copied row into an empty row with the same cells: row ids, header repetition and tracked
// row changes go, and every child other than cells, w:trPr and w:tblPrEx is removed. Each cell
// loses vertical merging and tracked cell changes and keeps only its w:tcPr and one new empty
// paragraph.
void cleanRow(pugi::xml_node tr)
{
    tr.remove_attribute("w14:paraId");
    tr.remove_attribute("w14:textId");
    if (pugi::xml_node trPr = tr.child("w:trPr"))
        removeChildren(trPr, {"w:tblHeader", "w:ins", "w:del", "w:trPrChange"});
    for (pugi::xml_node c = tr.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() != pugi::node_element || !(isName(c, "w:tc") || isName(c, "w:trPr") || isName(c, "w:tblPrEx")))
            tr.remove_child(c);
        c = next;
    }
    for (pugi::xml_node tc : tr.children("w:tc")) {
        if (pugi::xml_node tcPr = tc.child("w:tcPr"))
            removeChildren(tcPr, {"w:vMerge", "w:cellIns", "w:cellDel", "w:cellMerge", "w:tcPrChange"});
        // The first paragraph directly in the cell, or else the first found deeper, depth first.
        pugi::xml_node first = tc.child("w:p");
        if (!first)
            first = tc.find_node([](pugi::xml_node n) { return isName(n, "w:p"); });
        pugi::xml_node runProps;
        if (first)
            runProps = first.find_node([](pugi::xml_node n) { return isName(n, "w:rPr") && isName(n.parent(), "w:r"); });
        pugi::xml_node tcPr = tc.child("w:tcPr");
        // The new paragraph goes right after w:tcPr; the loop below then removes every other
        // child, so the old content goes.
        pugi::xml_node p = tcPr ? tc.insert_child_after("w:p", tcPr) : tc.prepend_child("w:p");
        if (first)
            copyParagraphProperties(first, p);
        if (runProps) {
            // Any mark formatting copied with the paragraph properties is removed first, so the
            // mark carries the first run's formatting instead.
            pugi::xml_node pPr = schema::properties(p);
            removeChildren(pPr, {"w:rPr"});
            pugi::xml_node mark = schema::child(pPr, "w:rPr");
            for (pugi::xml_node c : runProps.children())
                mark.append_copy(c);
            cleanRunProperties(mark);
        }
        for (pugi::xml_node c = tc.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (c != tcPr && c != p)
                tc.remove_child(c);
            c = next;
        }
    }
}

} // namespace

Point pointAt(const StoryMap& map, int pos)
{
    // An empty map gives the end of the root. Otherwise pos is clamped to the last position: with
    // length 10, pos 15 becomes 9.
    if (map.segs.empty())
        return {map.root, {}};
    pos = std::clamp(pos, 0, map.length() - 1);
    const Segment& seg = map.segs[size_t(map.segmentAt(pos))];
    switch (seg.kind) {
    case SegKind::Text: {
        const int offset = pos - seg.start;
        // At offset 0 the split is before the w:t itself; otherwise the w:t is cut, e.g. "Hello"
        // at offset 2 becomes "He" and a new "llo" after it, and the run is split before "llo".
        if (offset == 0)
            return splitRunBefore(seg.node);
        pugi::xml_node t2 = seg.node.parent().insert_child_after("w:t", seg.node);
        const QString text = seg.text();
        setText(t2, text.mid(offset));
        setText(seg.node, text.left(offset));
        return splitRunBefore(t2);
    }
    case SegKind::Object:
        return splitRunBefore(seg.node);
    case SegKind::ParaMark:
        // A paragraph mark gives the end of the mark's node, so new content follows the
        // paragraph's last content.
        return {seg.node, {}};
    case SegKind::RowEnd: {
        // A row end gives the end of the last paragraph of the row's last cell, or of that cell
        // when it has no paragraph.
        pugi::xml_node tc;
        for (pugi::xml_node c : seg.node.children("w:tc"))
            tc = c;
        pugi::xml_node p;
        for (pugi::xml_node c : tc.children("w:p"))
            p = c;
        return {p ? p : tc, {}};
    }
    }
    return {map.root, {}};
}

pugi::xml_node formatFor(const StoryMap& map, int start, int end, pugi::xml_document& holder)
{
    // The result lives in `holder`, which is reset here, so a node returned by an earlier call is
    // gone after the next one.
    holder.reset();
    if (map.segs.empty())
        return {};
    auto runOf = [](const Segment& s) { return s.node.parent().child("w:rPr"); };
    auto markOf = [](const Segment& s) { return s.node.child("w:pPr").child("w:rPr"); };
    auto isChar = [](const Segment& s) { return s.kind == SegKind::Text || s.kind == SegKind::Object; };
    pugi::xml_node source;
    start = std::clamp(start, 0, map.length() - 1);
    const Segment& at = map.segs[size_t(map.segmentAt(start))];
    // A nonempty range takes the formatting of its first character's run or of the mark at start.
    // An empty one prefers the character just before it in the same paragraph: after "Hello",
    // position 5 uses the run of "o". The result is null when no formatting is found.
    if (end > start) {
        source = isChar(at) ? runOf(at) : at.kind == SegKind::ParaMark ? markOf(at) : pugi::xml_node();
    } else {
        const Segment* before = start > 0 ? &map.segs[size_t(map.segmentAt(start - 1))] : nullptr;
        if (before && isChar(*before) && before->paragraph == at.paragraph)
            source = runOf(*before);
        else if (isChar(at))
            source = runOf(at);
        else if (at.kind == SegKind::ParaMark)
            source = markOf(at);
    }
    if (!source)
        return {};
    pugi::xml_node copy = holder.append_copy(source);
    copy.set_name("w:rPr");
    cleanRunProperties(copy);
    return copy;
}

// Returns the position after the inserted text. "ab\r\ncd" adds 5 positions, so pos 3 gives 8.
int insertText(Document& doc, int story, int pos, const QString& text, pugi::xml_node rPr)
{
    const StoryMap& map = doc.map(story);
    Point pt = pointAt(map, pos);
    int count = 0;
    bool splitDone = false;
    // The starting paragraph, which alone is remapped when no split happens.
    pugi::xml_node paragraph = pt.parent;
    while (paragraph && !isName(paragraph, "w:p"))
        paragraph = paragraph.parent();
    pugi::xml_node run;
    QString buffer;
    // The run is created on first need at pt, with a copy of rPr when it has children; text, tabs
    // and breaks then share it until a paragraph split.
    auto ensureRun = [&] {
        if (run)
            return;
        run = insertAt(pt, "w:r");
        if (rPr && rPr.first_child())
            run.append_copy(rPr);
    };
    auto flush = [&] {
        if (buffer.isEmpty())
            return;
        ensureRun();
        setText(run.append_child("w:t"), buffer);
        buffer.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        // A carriage return splits the paragraph after the current run, or at pt when no run
        // exists yet; a following line feed is consumed with it.
        if (u == u'\r') {
            flush();
            const Point split = run ? Point{run.parent(), run.next_sibling()} : pt;
            pugi::xml_node p = split.parent;
            while (p && !isName(p, "w:p"))
                p = p.parent();
            // With no enclosing paragraph the carriage return is skipped and not counted.
            if (!p)
                continue;
            pugi::xml_node p2 = splitParagraph(p, split);
            // Insertion continues at the start of the new paragraph's content, after its pPr.
            pugi::xml_node after = p2.child("w:pPr") ? p2.child("w:pPr").next_sibling() : p2.first_child();
            pt = {p2, after};
            run = {};
            splitDone = true;
            ++count;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (u == u'\t' || u == u'\n' || u == 0x0B || u == 0x0C) {
            flush();
            ensureRun();
            if (u == u'\t')
                run.append_child("w:tab");
            else {
                pugi::xml_node br = run.append_child("w:br");
                if (u == 0x0C)
                    br.append_attribute("w:type") = "page";
            }
            ++count;
        } else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) {
            continue; // not allowed in a document
        } else {
            buffer += ch;
            ++count;
        }
    }
    flush();
    // A split changes the paragraph list, so the whole story is remapped; otherwise only the
    // starting paragraph.
    if (splitDone)
        doc.changed(story);
    else
        doc.changedIn(story, paragraph);
    return pos + count;
}

void deleteRange(Document& doc, int story, int start, int end)
{
    const StoryMap& map = doc.map(story);
    // The range is [start, end). Segments are walked backward from the one holding end-1 and the
    // walk stops at the first that ends at or before start, so changes at later segments leave the
    // earlier segments' nodes where the map put them.
    end = std::min(end, map.length() - 1); // the story's last mark stays
    if (map.segs.empty() || end <= start)
        return;
    std::set<pugi::xml_node_struct*> touched;
    bool any = false;
    bool joined = false;
    int paragraph = -2; // the one paragraph changed, -1 when several
    for (int i = map.segmentAt(end - 1); i >= 0; --i) {
        const Segment& s = map.segs[size_t(i)];
        if (s.start + s.length <= start)
            break;
        // Offsets inside the segment: text "Hello" at 10 with [12, 20) gives a=2, b=5, leaving
        // "He".
        const int a = std::max(start, s.start) - s.start;
        const int b = std::min(end, s.start + s.length) - s.start;
        if (a >= b)
            continue;
        // -2 means no paragraph seen yet; row ends and cell-end marks are left out, as they are
        // never deleted.
        if (s.kind != SegKind::RowEnd && !(s.kind == SegKind::ParaMark && s.cellEnd))
            paragraph = paragraph == -2 || paragraph == s.paragraph ? s.paragraph : -1;
        switch (s.kind) {
        case SegKind::Text: {
            const QString text = s.text();
            const QString rest = text.left(a) + text.mid(b);
            if (rest.isEmpty()) {
                // Runs that lost text or objects are kept here and checked after the loop, when no
                // segment still needs them.
                touched.insert(s.node.parent().internal_object());
                s.node.parent().remove_child(s.node);
            } else {
                setText(s.node, rest);
            }
            any = true;
            break;
        }
        case SegKind::Object:
            if (isName(s.node, "w:fldChar") || s.node.find_node([](pugi::xml_node n) { return isName(n, "w:txbxContent"); }))
                break; // a field's marks stay, so that fields stay whole; so do text boxes
            touched.insert(s.node.parent().internal_object());
            s.node.parent().remove_child(s.node);
            any = true;
            break;
        case SegKind::ParaMark:
            // Deleting a paragraph mark joins the paragraph with the next; cell-end marks and
            // marks whose node is not a w:p are kept.
            if (!s.cellEnd && isName(s.node, "w:p")) {
                joinWithNext(s.node);
                any = true;
                joined = true;
            }
            break;
        case SegKind::RowEnd:
            break;
        }
    }
    for (pugi::xml_node_struct* r : touched) {
        pugi::xml_node run(r);
        if (!hasContent(run))
            run.parent().remove_child(run);
    }
    if (!any)
        return;
    // A join changes the paragraph list, and several paragraphs need a full walk; one paragraph is
    // remapped alone.
    if (joined || paragraph < 0)
        doc.changed(story);
    else
        doc.changedIn(story, map.paragraphs[size_t(paragraph)].node);
}

int replace(Document& doc, int story, int start, int end, const QString& text, pugi::xml_node rPr)
{
    // The new text goes in at start, pushing the old text right by its length: replacing [4, 7)
    // with "xy" inserts at 4, gets 6, and deletes [6, 9).
    const int after = insertText(doc, story, start, text, rPr);
    if (end > start)
        deleteRange(doc, story, after, end + (after - start));
    return after;
}

pugi::xml_node newRowAfter(pugi::xml_node tr)
{
    // The copy is inserted next to tr and then emptied by cleanRow.
    pugi::xml_node copy = tr.parent().insert_copy_after(tr, tr);
    cleanRow(copy);
    return copy;
}

pugi::xml_node newRowBefore(pugi::xml_node tr)
{
    pugi::xml_node copy = tr.parent().insert_copy_before(tr, tr);
    cleanRow(copy);
    return copy;
}

void removeKeepingMarkers(pugi::xml_node node)
{
    std::vector<pugi::xml_node> markers;
    // The callback returns false so that find_node visits every descendant and collects all
    // markers inside node.
    node.find_node([&](pugi::xml_node n) {
        if (isMarker(n))
            markers.push_back(n);
        return false;
    });
    auto idOf = [](pugi::xml_node m) { return QString::fromUtf8(m.attribute("w:id").value()); };
    // A marker whose partner with the same w:id is also inside goes away with the node; one whose
    // partner lies outside is moved before node, so the pair stays whole.
    for (pugi::xml_node m : markers) {
        const QString id = idOf(m);
        const char* partner = isName(m, "w:bookmarkStart") ? "w:bookmarkEnd" : "w:bookmarkStart";
        bool inside = false;
        for (pugi::xml_node o : markers)
            inside = inside || (isName(o, partner) && idOf(o) == id);
        if (!inside)
            node.parent().insert_move_before(m, node);
    }
    node.parent().remove_child(node);
}

bool repairCells(pugi::xml_node root)
{
    bool changed = false;
    std::vector<pugi::xml_node> cells;
    // Cells are collected first, nested ones included, so appending paragraphs does not disturb
    // the traversal.
    root.find_node([&](pugi::xml_node n) {
        if (isName(n, "w:tc"))
            cells.push_back(n);
        return false;
    });
    for (pugi::xml_node tc : cells) {
        pugi::xml_node last;
        for (pugi::xml_node c = tc.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && !isName(c, "w:tcPr") && !isMarker(c))
                last = c;
        // Leaving out w:tcPr and markers, a cell whose last element is not a paragraph (e.g. a
        // nested table) or that has none gets an empty one. Returns true when any was added.
        if (!last || !isName(last, "w:p")) {
            tc.append_child("w:p");
            changed = true;
        }
    }
    return changed;
}

void formatRange(Document& doc, int story, int start, int end, const std::function<void(pugi::xml_node rPr)>& set)
{
    if (end <= start)
        return;
    // Splits at end and then at start, each time with a new map, because pointAt changes the XML.
    // No split is needed when end is the story's length. Afterwards every run lies wholly inside
    // or outside the range: formatting [2, 7) of a run "Hello world" changes only "llo w".
    pugi::xml_node root = doc.story(story).root;
    {
        const StoryMap m(root);
        if (end < m.length())
            pointAt(m, end);
    }
    {
        const StoryMap m(root);
        pointAt(m, start);
    }
    const StoryMap m(root);
    std::set<pugi::xml_node_struct*> done;
    for (const Segment& s : m.segs) {
        if (s.start + s.length <= start || s.start >= end)
            continue;
        if (s.kind == SegKind::Text || s.kind == SegKind::Object) {
            pugi::xml_node run = s.node.parent();
            // A run holding several segments, such as text and a tab, gets `set` once.
            if (done.insert(run.internal_object()).second)
                set(schema::properties(run));
        } else if (s.kind == SegKind::ParaMark && isName(s.node, "w:p")) {
            set(schema::child(schema::properties(s.node), "w:rPr"));
        }
    }
    doc.changed(story);
}

void insertBookmark(Document& doc, int story, int start, int end, int id, const QString& name)
{
    pugi::xml_node root = doc.story(story).root;
    const QByteArray idText = QByteArray::number(id);
    pugi::xml_node bs;
    // The end marker goes in first, then the start, each point found on a new map, since the first
    // insertion and split change the XML. An empty range puts the end marker right after the start
    // marker.
    if (end > start) {
        pugi::xml_node be = insertAt(pointAt(StoryMap(root), end), "w:bookmarkEnd");
        be.append_attribute("w:id") = idText.constData();
        bs = insertAt(pointAt(StoryMap(root), start), "w:bookmarkStart");
    } else {
        bs = insertAt(pointAt(StoryMap(root), start), "w:bookmarkStart");
        pugi::xml_node be = bs.parent().insert_child_after("w:bookmarkEnd", bs);
        be.append_attribute("w:id") = idText.constData();
    }
    bs.append_attribute("w:id") = idText.constData();
    bs.append_attribute("w:name") = name.toUtf8().constData();
    doc.changed(story);
}

pugi::xml_node emptyParagraphLike(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node like)
{
    // The new paragraph takes `like`'s properties without its section break or tracked change; a
    // null `like` leaves it bare.
    pugi::xml_node p = before ? parent.insert_child_before("w:p", before) : parent.append_child("w:p");
    if (like)
        copyParagraphProperties(like, p);
    return p;
}

} // namespace word::edit
