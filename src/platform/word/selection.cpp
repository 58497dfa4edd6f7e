/*
 * Implements the selection over the character map that doc_->map(story_) returns, in which
 * positions are offsets into one story and segments, paragraphs, cells, rows and tables carry
 * start and end offsets. Each move first works out a target and then calls moveTo, which keeps
 * start_ <= end_ and tracks through startActive_ which end moves when extending. Table edits go
 * through edit:: helpers, then doc_->changed(story_), and only after that is the map fetched
 * again. Cell operations act on selectedCells. The Font getters merge the run properties of the
 * selection through common, and the setters go through edit::formatRange.
 */
#include "platform/word/selection.h"

#include "platform/word/application.h"
#include "platform/word/editor.h"
#include "platform/word/errors.h"
#include "platform/word/schema.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace word {

namespace {

// A w:br or w:cr object counts as a line end unless its w:type is "page". A w:cr has no type, so
// its empty value never equals "page".
bool isLineBreak(const Segment& s)
{
    return s.kind == SegKind::Object && (isName(s.node, "w:br") || isName(s.node, "w:cr"))
        && std::strcmp(s.node.attribute("w:type").value(), "page") != 0;
}

// Word classes for moves by word: 1 letters and digits, 0 blanks, 2 other
// signs, 3 marks and objects (each a word of its own).
int classAt(const StoryMap& m, int pos)
{
    // Positions outside the story read as class 3, so word moves stop at either end.
    if (pos < 0 || pos >= m.length())
        return 3;
    const Segment& s = m.segs[size_t(m.segmentAt(pos))];
    if (s.kind != SegKind::Text)
        return 3;
    // The character is found by its offset inside the segment that holds pos.
    const QChar c = s.text().at(pos - s.start);
    // Underscores and both straight and typographic apostrophes join letters, so "don't" stays one
    // word.
    if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QChar(0x2019) || c == QLatin1Char('\''))
        return 1;
    if (c.isSpace())
        return 0;
    return 2;
}

} // namespace

Selection::Selection(Document* doc)
    : doc_(doc)
{
}

// The insertion point may not pass the last character: a story of length 10 gives 9, and an empty
// story gives 0.
int Selection::lastPos() const { return std::max(0, doc_->map(story_).length() - 1); }

// The start is clamped to [0, length-1] and the end to [start, length], so only the end can reach
// length. For example, length 5 with set(0, 7, 2) gives start 4 and end 4.
void Selection::set(int story, int start, int end)
{
    story_ = story;
    const int length = doc_->map(story_).length();
    start_ = std::clamp(start, 0, std::max(0, length - 1));
    end_ = std::clamp(end, start_, std::max(start_, length));
    startActive_ = false;
}

void Selection::collapse(bool toEnd)
{
    if (toEnd)
        start_ = end_;
    else
        end_ = start_;
    startActive_ = false;
}

// The main-text range is saved only when leaving story 0. Going from a header to a footer keeps
// the range saved earlier.
void Selection::enterStory(int story)
{
    if (story_ == 0 && story != 0) {
        mainStart_ = start_;
        mainEnd_ = end_;
    }
    story_ = story;
    start_ = end_ = 0;
    startActive_ = false;
}

void Selection::backToMain()
{
    // Goes through set() so the saved range is clamped again to the current main story length.
    if (story_ != 0)
        set(0, mainStart_, mainEnd_);
}

// Returns the distance the active end travelled. For example, start 5, end 8, start active, extend
// to 10: start_ becomes 10 and passes end_, so the two swap to 8..10, the end becomes active, and
// 5 is returned.
int Selection::moveTo(int target, int extend)
{
    target = std::clamp(target, 0, lastPos());
    const int from = startActive_ ? start_ : end_;
    if (extend) {
        if (startActive_)
            start_ = target;
        else
            end_ = target;
        if (start_ > end_) {
            std::swap(start_, end_);
            startActive_ = !startActive_;
        }
    } else {
        start_ = end_ = target;
        startActive_ = false;
    }
    return std::abs(target - from);
}

// Scans back from pos-1 to the paragraph start and returns the place just after the nearest line
// break. A pos outside any paragraph (p < 0) is returned unchanged.
int Selection::lineStart(int pos) const
{
    const StoryMap& m = doc_->map(story_);
    const int p = m.paragraphAt(pos);
    if (p < 0)
        return pos;
    for (int i = pos - 1; i >= m.paragraphs[size_t(p)].start; --i)
        if (isLineBreak(m.segs[size_t(m.segmentAt(i))]))
            return i + 1;
    return m.paragraphs[size_t(p)].start;
}

// Returns the position of the first line break at or after pos, or else the paragraph mark, so the
// break itself ends the line.
int Selection::lineEnd(int pos) const
{
    const StoryMap& m = doc_->map(story_);
    const int p = m.paragraphAt(pos);
    if (p < 0)
        return pos;
    for (int i = pos; i < m.paragraphs[size_t(p)].mark; ++i)
        if (isLineBreak(m.segs[size_t(m.segmentAt(i))]))
            return i;
    return m.paragraphs[size_t(p)].mark;
}

int Selection::cellIndex() const { return doc_->map(story_).cellAt(start_); }

int Selection::tableIndex() const
{
    const int c = cellIndex();
    return c < 0 ? -1 : doc_->map(story_).cells[size_t(c)].table;
}

// Spans the cell from its start up to, but not including, its mark. Returns 1 as the count of
// cells moved.
int Selection::selectCell(int cell)
{
    const Cell& c = doc_->map(story_).cells[size_t(cell)];
    start_ = c.start;
    end_ = c.mark;
    startActive_ = false;
    return 1;
}

// Only the start of the selection is used to choose the line and the cell.
int Selection::HomeKey(int unit, int extend)
{
    const StoryMap& m = doc_->map(story_);
    const int c = cellIndex();
    int target;
    switch (unit) {
    case wdStory: target = 0; break;
    case wdLine: target = lineStart(start_); break;
    case wdRow:
        if (c < 0)
            return 0;
        // The target is the start of the row that holds the start cell.
        target = m.tables[size_t(m.cells[size_t(c)].table)].rows[size_t(m.cells[size_t(c)].row)].start;
        break;
    case wdColumn: {
        if (c < 0)
            return 0;
        const Cell& cell = m.cells[size_t(c)];
        target = cell.start;
        // Takes the first row, from the top, that has a cell in the same grid column. The cell's
        // own row always has one, so cell.start is only a default.
        for (const Row& r : m.tables[size_t(cell.table)].rows) {
            bool found = false;
            for (int ci : r.cells)
                if (m.cells[size_t(ci)].gridColumn == cell.gridColumn) {
                    target = m.cells[size_t(ci)].start;
                    found = true;
                }
            if (found)
                break;
        }
        break;
    }
    default: raise(ErrOutOfRange);
    }
    // When extending, the start always becomes the active end, so moveTo moves start_ and leaves
    // end_ where it is.
    if (extend && !startActive_ && start_ != end_) {
        startActive_ = true;
    }
    if (extend)
        startActive_ = true;
    return moveTo(target, extend);
}

int Selection::EndKey(int unit, int extend)
{
    const StoryMap& m = doc_->map(story_);
    // Takes the cell of the last selected character (end_-1 when the selection is not empty), so a
    // selection that ends where a cell ends counts that cell.
    const int c = m.cellAt(std::max(start_, end_ > start_ ? end_ - 1 : end_));
    int target;
    switch (unit) {
    case wdStory: target = lastPos(); break;
    case wdLine: target = lineEnd(end_); break;
    case wdRow:
        if (c < 0)
            return 0;
        // The row ends at the mark of its last cell.
        target = m.cells[size_t(m.tables[size_t(m.cells[size_t(c)].table)].rows[size_t(m.cells[size_t(c)].row)].cells.back())].mark;
        break;
    case wdColumn: {
        if (c < 0)
            return 0;
        const Cell& cell = m.cells[size_t(c)];
        target = cell.mark;
        // The loop overwrites target, so the last row with a cell in this grid column wins.
        for (const Row& r : m.tables[size_t(cell.table)].rows)
            for (int ci : r.cells)
                if (m.cells[size_t(ci)].gridColumn == cell.gridColumn)
                    target = m.cells[size_t(ci)].mark;
        break;
    }
    default: raise(ErrOutOfRange);
    }
    // When extending, the end becomes the active end.
    if (extend)
        startActive_ = false;
    return moveTo(target, extend);
}

// Only characters and words are handled here; other units raise ErrOutOfRange.
int Selection::moveBy(int unit, int count, int extend, bool right)
{
    if (unit != wdCharacter && unit != wdWord)
        raise(ErrOutOfRange);
    int moved = 0;
    // Example: with 3..7 selected, MoveRight(wdCharacter, 2) collapses to 7, which counts as one
    // move, and then steps once to 8, returning 2.
    if (!extend && start_ != end_) {
        // A first move only brings the selection down to one of its ends.
        collapse(right);
        --count;
        moved = 1;
    }
    // Extending from an insertion point makes the end on the side of the move the active one.
    if (extend && start_ == end_)
        startActive_ = !right;
    int pos = startActive_ ? start_ : end_;
    const StoryMap& m = doc_->map(story_);
    // Each pass counts one unit, however many characters a word spans. The loop stops early at 0
    // or at lastPos, so the result can be smaller than count.
    for (int i = 0; i < count && (right ? pos < lastPos() : pos > 0); ++i, ++moved) {
        if (unit == wdCharacter) {
            pos += right ? 1 : -1;
        } else if (right) {
            // Moving right skips the rest of the run of the current class, or one place for class
            // 3, and then any blanks after it.
            const int c = classAt(m, pos);
            if (c == 3)
                ++pos;
            else if (c != 0)
                while (pos < m.length() && classAt(m, pos) == c)
                    ++pos;
            while (pos < m.length() && classAt(m, pos) == 0)
                ++pos;
        } else {
            // Moving left steps back one place, skips blanks, and then goes to the first place of
            // that run. Class 3 stays a single place.
            --pos;
            while (pos > 0 && classAt(m, pos) == 0)
                --pos;
            const int c = classAt(m, pos);
            if (c != 3)
                while (pos > 0 && classAt(m, pos - 1) == c)
                    --pos;
        }
    }
    moveTo(pos, extend);
    return moved;
}

int Selection::MoveRight(int unit, int count, int extend)
{
    // A negative count moves the other way.
    if (count < 0)
        return MoveLeft(unit, -count, extend);
    // Cells are always selected whole; extend plays no part here.
    if (unit == wdCell) {
        int moved = 0;
        for (int i = 0; i < count; ++i) {
            const int ci = cellIndex();
            if (ci < 0)
                break;
            const StoryMap& m = doc_->map(story_);
            const Cell cell = m.cells[size_t(ci)];
            const Table& t = m.tables[size_t(cell.table)];
            const Row& row = t.rows[size_t(cell.row)];
            if (cell.index + 1 < int(row.cells.size())) {
                selectCell(row.cells[size_t(cell.index + 1)]);
            } else if (cell.row + 1 < int(t.rows.size())) {
                selectCell(t.rows[size_t(cell.row + 1)].cells.front());
            } else {
                // On from the last cell: a new row like the last one.
                const pugi::xml_node tr = edit::newRowAfter(row.node);
                doc_->changed(story_);
                // The map is fetched again after changed(), and the first cell whose w:tc sits
                // under the new w:tr is selected.
                const StoryMap& m2 = doc_->map(story_);
                for (size_t k = 0; k < m2.cells.size(); ++k)
                    if (m2.cells[k].node.parent() == tr) {
                        selectCell(int(k));
                        break;
                    }
            }
            ++moved;
        }
        return moved;
    }
    return moveBy(unit, count, extend, true);
}

int Selection::MoveLeft(int unit, int count, int extend)
{
    if (count < 0)
        return MoveRight(unit, -count, extend);
    if (unit == wdCell) {
        int moved = 0;
        for (int i = 0; i < count; ++i) {
            const int ci = cellIndex();
            if (ci < 0)
                break;
            const StoryMap& m = doc_->map(story_);
            const Cell& cell = m.cells[size_t(ci)];
            const Table& t = m.tables[size_t(cell.table)];
            // Goes to the previous cell in the row, then to the last cell of the row above, and
            // stops at the table's first cell without adding anything.
            if (cell.index > 0)
                selectCell(t.rows[size_t(cell.row)].cells[size_t(cell.index - 1)]);
            else if (cell.row > 0)
                selectCell(t.rows[size_t(cell.row - 1)].cells.back());
            else
                break;
            ++moved;
        }
        return moved;
    }
    return moveBy(unit, count, extend, false);
}

int Selection::MoveDown(int unit, int count, int extend)
{
    const StoryMap& m = doc_->map(story_);
    // Starts from the active end when extending, and from end_ otherwise.
    int pos = extend && startActive_ ? start_ : end_;
    // Extending from an insertion point makes the end active.
    if (extend && start_ == end_)
        startActive_ = false;
    int moved = 0;
    for (int i = 0; i < count; ++i) {
        if (unit == wdParagraph) {
            const int p = m.paragraphAt(pos);
            int next = -1;
            // The next paragraph is the first one that starts after pos and has a higher index
            // than the current one. Without one, the loop stops.
            for (size_t k = 0; k < m.paragraphs.size(); ++k)
                if (m.paragraphs[k].start > pos && (p < 0 || int(k) > p)) {
                    next = m.paragraphs[k].start;
                    break;
                }
            if (next < 0)
                break;
            pos = next;
        } else if (unit == wdLine) {
            // The column inside the line is kept. For example, offset 4 onto a next line of 3
            // characters lands at that line's end.
            const int offset = pos - lineStart(pos);
            int next = lineEnd(pos) + 1;
            while (next <= lastPos() && m.paragraphAt(next) < 0)
                ++next; // over the end-of-row marks
            // No line below: the remaining moves are dropped and moved holds only those made.
            if (next > lastPos())
                break;
            pos = std::min(next + offset, lineEnd(next));
        } else {
            raise(ErrOutOfRange);
        }
        ++moved;
    }
    moveTo(pos, extend);
    return moved;
}

// Moves only the start of the selection and returns how far it went. An extended start never
// passes end_, and without extend the selection collapses at the target.
int Selection::StartOf(int unit, int extend)
{
    const StoryMap& m = doc_->map(story_);
    const int c = cellIndex();
    int target = start_;
    switch (unit) {
    case wdStory: target = 0; break;
    case wdParagraph: {
        const int p = m.paragraphAt(start_);
        target = p < 0 ? start_ : m.paragraphs[size_t(p)].start;
        break;
    }
    case wdLine: target = lineStart(start_); break;
    case wdWord: {
        // At a class 3 place the start stays put; otherwise it runs back to the first place of the
        // same run.
        const int cls = classAt(m, start_);
        target = start_;
        if (cls != 3)
            while (target > 0 && classAt(m, target - 1) == cls)
                --target;
        break;
    }
    case wdCell:
        // Outside a table, wdCell leaves the target at start_.
        if (c >= 0)
            target = m.cells[size_t(c)].start;
        break;
    case wdRow:
    case wdColumn:
        if (c < 0)
            return 0;
        if (unit == wdRow)
            target = m.tables[size_t(m.cells[size_t(c)].table)].rows[size_t(m.cells[size_t(c)].row)].start;
        else {
            const Cell& cell = m.cells[size_t(c)];
            // Takes the top row's cell in the same grid column. If the top row has none, the
            // target stays start_.
            const Row& top = m.tables[size_t(cell.table)].rows.front();
            for (int ci : top.cells)
                if (m.cells[size_t(ci)].gridColumn == cell.gridColumn)
                    target = m.cells[size_t(ci)].start;
        }
        break;
    default: raise(ErrOutOfRange);
    }
    const int moved = std::abs(start_ - target);
    if (extend)
        start_ = std::min(target, end_);
    else
        start_ = end_ = target;
    startActive_ = false;
    return moved;
}

void Selection::GoTo(int what, int which, std::optional<int> count, const QString& name)
{
    // Bookmarks are found by name and select themselves. A footnote works only with wdGoToNext;
    // any other footnote direction reaches the table check and raises.
    if (what == wdGoToBookmark) {
        doc_->Bookmarks().Item(name).Select();
        return;
    }
    if (what == wdGoToFootnote && which == wdGoToNext) {
        GoToNext(what);
        return;
    }
    if (what != wdGoToTable)
        raise(ErrOutOfRange);
    const StoryMap& m = doc_->map(story_);
    std::vector<int> starts;
    // Only tables whose parentCell is negative are counted, so nested tables are skipped.
    for (const Table& t : m.tables)
        if (t.parentCell < 0)
            starts.push_back(t.start);
    if (starts.empty())
        return;
    int current = -1;
    // current is the start of the top-level table that holds start_, or -1 outside tables.
    for (size_t i = 0; i < m.tables.size(); ++i)
        if (m.tables[i].parentCell < 0 && start_ >= m.tables[i].start && start_ < m.tables[i].end)
            current = m.tables[i].start;
    int target = -1;
    const int n = count.value_or(1);
    switch (which) {
    // wdGoToFirst with a count picks the count-th table, clamped to the range. For example, count
    // 5 with 3 tables picks the third.
    case wdGoToFirst: target = starts[size_t(std::clamp(n, 1, int(starts.size())) - 1)]; break;
    case wdGoToLast: target = starts.back(); break;
    case wdGoToNext:
        // The first listed start after start_ that is not the current table.
        for (int s : starts)
            if (s > start_ && s != current && target < 0)
                target = s;
        break;
    case wdGoToPrevious:
        // The last start before the current table, or before start_ when outside tables.
        for (int s : starts)
            if (s < (current >= 0 ? current : start_))
                target = s;
        break;
    default: raise(ErrOutOfRange);
    }
    // When nothing matches, the position stays, but the start is no longer active.
    if (target >= 0)
        start_ = end_ = target;
    startActive_ = false;
}

void Selection::GoToNext(int what)
{
    if (what == wdGoToTable) {
        GoTo(wdGoToTable, wdGoToNext);
        return;
    }
    if (what != wdGoToFootnote)
        raise(ErrOutOfRange);
    const StoryMap& m = doc_->map(story_);
    // The first footnote reference in segment order that starts after start_. Without one, the
    // selection is left as it is.
    for (const Segment& s : m.segs)
        if (s.start > start_ && s.kind == SegKind::Object && isName(s.node, "w:footnoteReference")) {
            start_ = end_ = s.start;
            startActive_ = false;
            return;
        }
}

void Selection::TypeText(const QString& text)
{
    // The formatting comes from the selected text. holder stays in scope through replace, which
    // reads rPr.
    pugi::xml_document holder;
    const pugi::xml_node rPr = edit::formatFor(doc_->map(story_), start_, end_, holder);
    const int after = edit::replace(*doc_, story_, start_, end_, text, rPr);
    // The selection collapses at the position replace returns.
    start_ = end_ = after;
    startActive_ = false;
}

word::Range Selection::Range() { return word::Range(doc_, story_, start_, end_); }

SelTable Selection::Tables(int index)
{
    const int t = tableIndex();
    // Only index 1 is valid, since one table is reported: the one that holds the start cell.
    if (t < 0 || index != 1)
        raise(ErrNoSuchMember);
    return SelTable(this, t);
}

Column Selection::Columns(int index)
{
    const int c = cellIndex();
    if (c < 0 || index != 1)
        raise(ErrNoSuchMember);
    // The column index is the grid column plus one, not the cell's place in its row.
    return Column(doc_->map(story_).cells[size_t(c)].gridColumn + 1);
}

void Selection::InsertRows(int count)
{
    const int c = cellIndex();
    // Only inside a table; the rows come before the start cell's row.
    if (c < 0)
        raise(ErrNotAvailable);
    const StoryMap& m = doc_->map(story_);
    const Cell cell = m.cells[size_t(c)];
    // The row node is taken before the edits, so each copy is inserted before the same original
    // row.
    const pugi::xml_node tr = m.tables[size_t(cell.table)].rows[size_t(cell.row)].node;
    // A count below 1 still inserts one row.
    count = std::max(1, count);
    for (int i = 0; i < count; ++i)
        edit::newRowBefore(tr);
    doc_->changed(story_);
    const StoryMap& m2 = doc_->map(story_);
    const Table& t = m2.tables[size_t(cell.table)];
    // The new rows take the indexes cell.row to cell.row+count-1. For example, count 2 at row
    // index 2 selects from the start of row 2 to one past the end of row 3.
    start_ = t.rows[size_t(cell.row)].start;
    end_ = t.rows[size_t(cell.row + count - 1)].end + 1;
    startActive_ = false;
}

void Selection::SelectRow()
{
    const int c = cellIndex();
    if (c < 0)
        raise(ErrNotAvailable);
    const StoryMap& m = doc_->map(story_);
    const Row& r = m.tables[size_t(m.cells[size_t(c)].table)].rows[size_t(m.cells[size_t(c)].row)];
    start_ = r.start;
    // The end is one past r.end, so the row's own end position is inside the selection.
    end_ = r.end + 1;
    startActive_ = false;
}

void SelTable::Select()
{
    const Table& t = s_->document()->map(s_->story()).tables[size_t(table_)];
    // set() clamps t.end when it runs past the story.
    s_->set(s_->story(), t.start, t.end);
}

int Columns::Count() const
{
    const StoryMap& m = s_->document()->map(s_->story());
    const Table& t = m.tables[size_t(table_)];
    // The width recorded for the grid wins. Otherwise the widest row, with spans summed, is used:
    // rows {1,2} and {1,1,1} give 3.
    if (t.gridColumns > 0)
        return t.gridColumns;
    int widest = 0;
    for (const Row& r : t.rows) {
        int n = 0;
        for (int ci : r.cells)
            n += m.cells[size_t(ci)].span;
        widest = std::max(widest, n);
    }
    return widest;
}

rt::Variant Selection::Information(int type)
{
    const StoryMap& m = doc_->map(story_);
    const int c = cellIndex();
    // The end cell comes from the last selected character, as in EndKey.
    const int cEnd = m.cellAt(std::max(start_, end_ - 1));
    switch (type) {
    case wdWithInTable: return rt::Variant(c >= 0);
    case wdStartOfRangeRowNumber: return rt::Variant(c < 0 ? -1 : m.cells[size_t(c)].row + 1);
    case wdEndOfRangeRowNumber: return rt::Variant(cEnd < 0 ? -1 : m.cells[size_t(cEnd)].row + 1);
    // Column numbers here count a cell's place in its row, without spans, unlike Columns().
    case wdStartOfRangeColumnNumber: return rt::Variant(c < 0 ? -1 : m.cells[size_t(c)].index + 1);
    case wdEndOfRangeColumnNumber: return rt::Variant(cEnd < 0 ? -1 : m.cells[size_t(cEnd)].index + 1);
    case wdMaximumNumberOfRows:
        return rt::Variant(c < 0 ? -1 : int(m.tables[size_t(m.cells[size_t(c)].table)].rows.size()));
    case wdMaximumNumberOfColumns: {
        if (c < 0)
            return rt::Variant(-1);
        // Counts cells per row, ignoring spans.
        size_t widest = 0;
        for (const Row& r : m.tables[size_t(m.cells[size_t(c)].table)].rows)
            widest = std::max(widest, r.cells.size());
        return rt::Variant(int(widest));
    }
    case wdActiveEndPageNumber:
    case wdNumberOfPagesInDocument:
        return rt::Variant(1); // the engine lays out no pages
    case wdHeaderFooterType: {
        // Maps the story's seek view to the header and footer type number. Stories without a
        // header or footer view read -1.
        switch (doc_->seekViewOf(story_)) {
        case wdSeekPrimaryHeader: return rt::Variant(1);
        case wdSeekFirstPageHeader: return rt::Variant(4);
        case wdSeekEvenPagesHeader: return rt::Variant(0);
        case wdSeekPrimaryFooter: return rt::Variant(3);
        case wdSeekFirstPageFooter: return rt::Variant(5);
        case wdSeekEvenPagesFooter: return rt::Variant(2);
        default: return rt::Variant(-1);
        }
    }
    default: raise(ErrOutOfRange);
    }
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

namespace {

// The cells of the selection, in the table of its start.
std::vector<int> selectedCells(Selection* s)
{
    const StoryMap& m = s->document()->map(s->story());
    // Empty outside tables. Cells of a nested table have another table index and so are left out.
    const int first = m.cellAt(s->start());
    if (first < 0)
        return {};
    const int table = m.cells[size_t(first)].table;
    const int last = std::max(s->start(), s->end() - 1);
    std::vector<int> out;
    for (size_t i = 0; i < m.cells.size(); ++i) {
        const Cell& c = m.cells[i];
        // A cell counts when its range [start, mark] meets [selection start, last character].
        if (c.table == table && c.mark >= s->start() && c.start <= last)
            out.push_back(int(i));
    }
    return out;
}

bool holdsTextBox(pugi::xml_node n)
{
    // Searches the whole subtree of n, so a text box anywhere in a removed cell or row is found.
    return bool(n.find_node([](pugi::xml_node x) { return isName(x, "w:txbxContent"); }));
}

} // namespace

// Selected cells, whole rows or whole grid columns are removed. Then rows left empty go, and the
// table goes when it is left with no rows, after which the cells are repaired and the map is
// rebuilt. The selection collapses at its old start, clamped by set().
void Cells::Delete(int shiftCells)
{
    Document* doc = s_->document();
    const int story = s_->story();
    const std::vector<int> cells = selectedCells(s_);
    if (cells.empty())
        raise(ErrNotAvailable);
    const StoryMap& m = doc->map(story);
    const Table& t = m.tables[size_t(m.cells[size_t(cells.front())].table)];
    const pugi::xml_node tbl = t.node;
    const pugi::xml_node container = tbl.parent();
    std::vector<pugi::xml_node> doomed;
    std::set<pugi::xml_node_struct*> rows;
    switch (shiftCells) {
    case 0:
    case 1:
        for (int ci : cells)
            doomed.push_back(m.cells[size_t(ci)].node);
        break;
    case 2:
        for (int ci : cells)
            if (rows.insert(t.rows[size_t(m.cells[size_t(ci)].row)].node.internal_object()).second)
                doomed.push_back(t.rows[size_t(m.cells[size_t(ci)].row)].node);
        break;
    case 3: {
        // lo..hi covers the grid columns of the selected cells with their spans: a cell at grid
        // column 1 with span 2 gives 1..2.
        int lo = 1 << 30, hi = -1;
        for (int ci : cells) {
            lo = std::min(lo, m.cells[size_t(ci)].gridColumn);
            hi = std::max(hi, m.cells[size_t(ci)].gridColumn + m.cells[size_t(ci)].span - 1);
        }
        for (const Row& r : t.rows)
            for (int ci : r.cells)
                if (m.cells[size_t(ci)].gridColumn >= lo && m.cells[size_t(ci)].gridColumn <= hi)
                    doomed.push_back(m.cells[size_t(ci)].node);
        int k = 0;
        // The next sibling is taken before g is removed, and k counts every w:gridCol in its order
        // before any removal.
        for (pugi::xml_node g = tbl.child("w:tblGrid").child("w:gridCol"); g; ++k) {
            pugi::xml_node next = g.next_sibling("w:gridCol");
            if (k >= lo && k <= hi)
                g.parent().remove_child(g);
            g = next;
        }
        break;
    }
    default: raise(ErrOutOfRange);
    }
    bool boxes = false;
    for (pugi::xml_node n : doomed) {
        // Deleting a text box removes a story, so the story list is refreshed after the edit.
        boxes = boxes || holdsTextBox(n);
        edit::removeKeepingMarkers(n);
    }
    // Rows without cells go, and a table without rows.
    std::vector<pugi::xml_node> empty;
    // The empty rows are collected first and removed afterwards, so removal does not disturb the
    // walk over children.
    for (pugi::xml_node tr : tbl.children("w:tr"))
        if (!tr.child("w:tc"))
            empty.push_back(tr);
    for (pugi::xml_node tr : empty)
        edit::removeKeepingMarkers(tr);
    if (!tbl.child("w:tr")) {
        pugi::xml_node after = tbl.next_sibling();
        edit::removeKeepingMarkers(tbl);
        // The text goes on after the table: a paragraph stands there.
        bool paragraphAfter = false;
        // Any later w:p sibling counts, not only the one right after the table. Without one, an
        // empty paragraph is added to the container.
        for (pugi::xml_node n = after; n; n = n.next_sibling())
            if (isName(n, "w:p"))
                paragraphAfter = true;
        if (!paragraphAfter)
            edit::emptyParagraphLike(container, container.child("w:sectPr"), {});
    }
    // Runs after every removal and before changed(), so the map is rebuilt from the repaired tree.
    edit::repairCells(doc->story(story).root);
    if (boxes)
        doc->refreshStories();
    doc->changed(story);
    s_->set(story, s_->start(), s_->start());
}

// Each row is changed once. Rule 0 removes w:trHeight, while 1 and 2 make sure it exists with a
// w:val (0 when missing) and set w:hRule to atLeast or exact.
void Cells::setHeightRule(int rule)
{
    const std::vector<int> cells = selectedCells(s_);
    if (cells.empty())
        raise(ErrNotAvailable);
    const StoryMap& m = s_->document()->map(s_->story());
    std::set<pugi::xml_node_struct*> done;
    for (int ci : cells) {
        pugi::xml_node tr = m.cells[size_t(ci)].node.parent();
        if (!done.insert(tr.internal_object()).second)
            continue;
        if (rule == 0) {
            if (pugi::xml_node h = tr.child("w:trPr").child("w:trHeight"))
                h.parent().remove_child(h);
        } else if (rule == 1 || rule == 2) {
            pugi::xml_node h = schema::child(schema::properties(tr), "w:trHeight");
            if (!h.attribute("w:val"))
                h.append_attribute("w:val") = 0;
            if (!h.attribute("w:hRule"))
                h.append_attribute("w:hRule");
            h.attribute("w:hRule") = rule == 1 ? "atLeast" : "exact";
        } else {
            // The rule is the same for every row, so an unknown rule raises on the first row
            // before anything is changed.
            raise(ErrOutOfRange);
        }
    }
    s_->document()->changed(s_->story());
}

void Cells::AutoFit()
{
    const std::vector<int> cells = selectedCells(s_);
    if (cells.empty())
        raise(ErrNotAvailable);
    const StoryMap& m = s_->document()->map(s_->story());
    for (int ci : cells) {
        // The attributes are removed before being appended, so each appears once. The result is
        // w:w 0 with type auto.
        pugi::xml_node w = schema::child(schema::properties(m.cells[size_t(ci)].node), "w:tcW");
        w.remove_attribute("w:w");
        w.remove_attribute("w:type");
        w.append_attribute("w:w") = 0;
        w.append_attribute("w:type") = "auto";
    }
    pugi::xml_node tbl = m.tables[size_t(m.cells[size_t(cells.front())].table)].node;
    // The layout element of the table is removed along with the widths.
    if (pugi::xml_node layout = tbl.child("w:tblPr").child("w:tblLayout"))
        layout.parent().remove_child(layout);
    s_->document()->changed(s_->story());
}

int Cells::Count() const { return int(selectedCells(s_).size()); }

// ---------------------------------------------------------------------------
// Font
// ---------------------------------------------------------------------------

namespace {

// The run properties of the selection's characters (or, for an empty
// selection, those text typed there would take).
std::vector<pugi::xml_node> runProperties(Selection* s, pugi::xml_document& holder)
{
    // An empty selection yields one entry: the properties that text typed there would take.
    const StoryMap& m = s->document()->map(s->story());
    std::vector<pugi::xml_node> out;
    if (s->start() == s->end()) {
        out.push_back(edit::formatFor(m, s->start(), s->end(), holder));
        return out;
    }
    for (const Segment& seg : m.segs) {
        // Skips segments that do not overlap [start, end).
        if (seg.start + seg.length <= s->start() || seg.start >= s->end())
            continue;
        if (seg.kind == SegKind::Text || seg.kind == SegKind::Object)
            out.push_back(seg.node.parent().child("w:rPr"));
    }
    return out;
}

// When every run gives the same value, that value is returned; one difference returns mixed. For
// example, two bold runs and one plain run give wdUndefined. With no runs, the value of a null
// node is returned.
template <class F>
auto common(Selection* s, F value, decltype(value(pugi::xml_node())) mixed)
{
    pugi::xml_document holder;
    const std::vector<pugi::xml_node> props = runProperties(s, holder);
    if (props.empty())
        return value(pugi::xml_node());
    auto first = value(props.front());
    for (pugi::xml_node p : props)
        if (value(p) != first)
            return mixed;
    return first;
}

// An absent element reads 0 (false). A present one reads -1 (true) unless w:val is "0", "false" or
// "off", and a missing w:val reads true.
int flag(pugi::xml_node rPr, const char* name)
{
    pugi::xml_node n = rPr.child(name);
    if (!n)
        return 0;
    const char* v = n.attribute("w:val").value();
    return std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "off") == 0 ? 0 : -1;
}

// "On" leaves the element with no w:val. "Off" writes an explicit "0" rather than removing the
// element.
void setFlag(pugi::xml_node rPr, const char* name, bool on)
{
    pugi::xml_node n = schema::child(rPr, name);
    n.remove_attribute("w:val");
    if (!on)
        n.append_attribute("w:val") = "0";
}

} // namespace

// Hidden and Bold both use the same flag reader over w:vanish and w:b.
int Font::Hidden() const { return common(s_, [](pugi::xml_node r) { return flag(r, "w:vanish"); }, wdUndefined); }
void Font::setHidden(bool on)
{
    edit::formatRange(*s_->document(), s_->story(), s_->start(), s_->end(), [&](pugi::xml_node r) { setFlag(r, "w:vanish", on); });
}

int Font::Bold() const { return common(s_, [](pugi::xml_node r) { return flag(r, "w:b"); }, wdUndefined); }
void Font::setBold(bool on)
{
    edit::formatRange(*s_->document(), s_->story(), s_->start(), s_->end(), [&](pugi::xml_node r) { setFlag(r, "w:b", on); });
}

int Font::Underline() const
{
    return common(s_, [](pugi::xml_node r) {
        const char* v = r.child("w:u").attribute("w:val").value();
        // Any underline kind other than "none" reads as 1.
        return r.child("w:u") && std::strcmp(v, "none") != 0 ? 1 : 0;
    }, wdUndefined);
}
void Font::setUnderline(int kind)
{
    edit::formatRange(*s_->document(), s_->story(), s_->start(), s_->end(), [&](pugi::xml_node r) {
        pugi::xml_node u = schema::child(r, "w:u");
        u.remove_attribute("w:val");
        // Any non-zero kind is written as "single".
        u.append_attribute("w:val") = kind ? "single" : "none";
    });
}

double Font::Size() const
{
    return common(s_, [](pugi::xml_node r) {
        // w:sz is in half-points, so 24 reads 12.0, and a missing size reads 0.0.
        const int half = r.child("w:sz").attribute("w:val").as_int(0);
        return half > 0 ? half / 2.0 : 0.0;
    }, double(wdUndefined));
}
void Font::setSize(double points)
{
    if (points < 1 || points > 1638)
        raise(ErrOutOfRange);
    // Rounds to the nearest half-point: 10.3 pt gives 21, that is 10.5 pt. w:sz and w:szCs are
    // both written.
    const int half = int(points * 2 + 0.5);
    edit::formatRange(*s_->document(), s_->story(), s_->start(), s_->end(), [&](pugi::xml_node r) {
        for (const char* name : {"w:sz", "w:szCs"}) {
            pugi::xml_node n = schema::child(r, name);
            n.remove_attribute("w:val");
            n.append_attribute("w:val") = half;
        }
    });
}

QString Font::Name() const
{
    // Reads only w:ascii, so a run that names its font only through a theme attribute reads an
    // empty name.
    return common(s_, [](pugi::xml_node r) { return QString::fromUtf8(r.child("w:rFonts").attribute("w:ascii").value()); }, QString());
}
void Font::setName(const QString& name)
{
    const QByteArray n = name.toUtf8();
    edit::formatRange(*s_->document(), s_->story(), s_->start(), s_->end(), [&](pugi::xml_node r) {
        pugi::xml_node f = schema::child(r, "w:rFonts");
        // Theme and explicit font attributes are removed before the new ones are appended, so only
        // the given name remains, once, on ascii, hAnsi and cs.
        for (const char* a : {"w:asciiTheme", "w:hAnsiTheme", "w:cstheme", "w:eastAsiaTheme", "w:ascii", "w:hAnsi", "w:cs"})
            f.remove_attribute(a);
        f.append_attribute("w:ascii") = n.constData();
        f.append_attribute("w:hAnsi") = n.constData();
        f.append_attribute("w:cs") = n.constData();
    });
}

} // namespace word
