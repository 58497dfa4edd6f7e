/*
 * Lays a report out as pages of positioned text, line and box items, in millimetres. For each
 * record, Pager::place takes the blocks that sectionsOf builds for the detail sections. Each
 * SectionLayout runs fill, closeUp, grow and cut in that order, reading values through the shared
 * Prepared, whose current record and list row it sets. Pager stacks blocks down the page body and
 * opens a new page when one does not fit, repeating a list's header there. It draws the report
 * header on the first page and the page header on every page, and finish closes the last page with
 * its footer.
 */
#include "platform/report/report_layout.h"

#include "platform/report/report_data.h"
#include "platform/runtime/dates.h"

#include <algorithm>
#include <optional>

namespace report::detail {

namespace {

// Tolerance for comparing positions in mm, so that intervals that touch merge and a block that
// exactly fills the body still fits.
constexpr double Eps = 1e-6;
constexpr double CellPadding = 1.0; // mm, inside each list cell

// A part of a section that is never cut across pages.
struct Block {
    double height = 0;
    std::vector<Item> items; // y from the block's top
    int header = -1;         // a list row: its list's header block, repeated on a new page
    // Set on a list header that has rows, so that the header is placed only where its first row
    // also fits.
    bool keepWithNext = false;
};

// A span of the vertical axis from a down to b, in mm.
struct Interval {
    double a = 0;
    double b = 0;
};

// Sorted, merged intervals of a vertical axis.
std::vector<Interval> merged(std::vector<Interval> v)
{
    // Sorts by start, drops intervals with no length, and joins those that overlap or touch. For
    // example, {5,8},{0,3},{3,4} gives {0,4},{5,8}.
    std::sort(v.begin(), v.end(), [](const Interval& x, const Interval& y) { return x.a < y.a; });
    std::vector<Interval> out;
    for (const Interval& i : v) {
        if (i.b <= i.a + Eps)
            continue;
        if (!out.empty() && i.a <= out.back().b + Eps)
            out.back().b = std::max(out.back().b, i.b);
        else
            out.push_back(i);
    }
    return out;
}

// `a` less what `b` covers (both merged): one pass over both, in order.
std::vector<Interval> minus(const std::vector<Interval>& a, const std::vector<Interval>& b)
{
    std::vector<Interval> out;
    size_t first = 0; // the first of `b` that does not end above the current interval of `a`
    for (Interval i : a) {
        // Because `a` is sorted and merged, intervals of `b` that end at or above i.a cannot cut
        // any later interval either, so `first` only moves forward. For example, a={0,10} and
        // b={2,3},{5,6} give {0,2},{3,5},{6,10}.
        while (first < b.size() && b[first].b <= i.a)
            ++first;
        for (size_t k = first; k < b.size() && b[k].a < i.b; ++k) {
            const Interval& c = b[k];
            if (c.a > i.a)
                out.push_back({i.a, c.a});
            // Starts the rest of the interval below the cut piece. Nothing remains once the start
            // passes the end.
            i.a = std::max(i.a, c.b);
            if (i.a >= i.b)
                break;
        }
        if (i.a < i.b)
            out.push_back(i);
    }
    return out;
}

// An object of a section with its values read.
struct Filled {
    const ReportObject* object = nullptr;
    // Set for objects marked suppressIfEmpty whose value is blank, or for a list that has no rows.
    bool removed = false;
    QString text;
    std::vector<std::vector<QString>> rows; // lists
    double top = 0;                         // after the section is closed up and grown
    double bottom = 0;
};

// Text, field and list objects keep their height when moved. Lines and boxes instead have both
// edges moved, so they stretch or shrink with the space around them.
bool takesSpace(const ReportObject& o) { return o.Kind() == KindText || o.Kind() == KindField || o.Kind() == KindList; }

// Stores the address of `font`, so the item is usable only while that font object lives.
Item textItem(const QRectF& rect, const QString& text, const Font& font, Align align, bool wrap, SpecialField special = NoSpecial)
{
    Item it;
    it.type = Item::Text;
    it.rect = rect;
    it.text = text;
    it.font = &font;
    it.align = align;
    it.wrap = wrap;
    it.special = special;
    return it;
}

class SectionLayout {
public:
    // Keeps references to the section, the Prepared and the print date, which must outlive the
    // layout.
    SectionLayout(const Section& s, Prepared& p, const QString& printDate) : s_(s), p_(p), printDate_(printDate) {}

    // The order matters: closeUp works from the design positions, grow from the closed-up ones,
    // and cut from the grown ones.
    std::vector<Block> run()
    {
        fill();
        closeUp();
        grow();
        return cut();
    }

private:
    const Section& s_;
    Prepared& p_;
    const QString& printDate_;
    std::vector<Filled> objs_;
    double height_ = 0;

    void fill()
    {
        for (const ReportObject& o : s_.objects_) {
            Filled f;
            f.object = &o;
            if (o.Kind() == KindText) {
                f.text = static_cast<const TextObject&>(o).text_;
                f.removed = o.suppressIfEmpty_ && f.text.trimmed().isEmpty();
            } else if (o.Kind() == KindField) {
                const auto& fo = static_cast<const FieldObject&>(o);
                // Print-date fields are never suppressed. Page number and page count fields leave
                // their text empty here, because itemsOf fills it in with their format.
                if (fo.special_ == PrintDate)
                    f.text = QString(fo.format_).replace(QLatin1String("%1"), printDate_);
                else if (fo.special_ == NoSpecial) {
                    f.text = formula::displayText(p_.fieldSources.value(&fo).evaluate(p_));
                    f.removed = o.suppressIfEmpty_ && f.text.trimmed().isEmpty();
                }
            } else if (o.Kind() == KindList) {
                const auto& l = static_cast<const ListObject&>(o);
                const int table = p_.listTables.value(&l);
                const std::vector<formula::Expression>& cols = p_.columnSources[&l];
                const std::vector<Row> rows = p_.listRows(table);
                for (const Row& r : rows) {
                    // Makes each row the current one for the list's table, so the column
                    // expressions read that row. Clearing it afterwards keeps later expressions
                    // from seeing the last row.
                    p_.setListRow(table, &r);
                    std::vector<QString> cells;
                    for (const formula::Expression& c : cols)
                        cells.push_back(formula::displayText(c.evaluate(p_)));
                    f.rows.push_back(std::move(cells));
                }
                p_.setListRow(table, nullptr);
                f.removed = o.suppressIfEmpty_ && f.rows.empty();
            }
            objs_.push_back(std::move(f));
        }
    }

    // The tops of the objects that take space, in order (closeUp reads them
    // once), and those above and below `top`: found by halving, so that a
    // section of many objects is laid out in n log n.
    std::vector<double> tops_;

    double nextTop(double top) const
    {
        // Gives the first object top lying more than Eps below `top`, capped at the section
        // height. With tops {0,5,10} and height 20, nextTop(5) is 10 and nextTop(10) is 20.
        const auto it = std::upper_bound(tops_.begin(), tops_.end(), top + Eps);
        const double next = it == tops_.end() ? s_.height_ : std::min(s_.height_, *it);
        return std::max(next, top);
    }
    std::optional<double> previousTop(double top) const
    {
        // Gives the last top lying more than Eps above `top`, or nothing for the first line. With
        // tops {0,5,10}, previousTop(10) is 5.
        const auto it = std::lower_bound(tops_.begin(), tops_.end(), top - Eps);
        if (it == tops_.begin())
            return std::nullopt;
        return *std::prev(it);
    }

    // Removes the space that only suppressed objects held; everything below
    // moves up. A suppressed object gives up its line: from its top, as far
    // as the line above it reaches down (the pitch of the lines), but not
    // past the next object. An object that stays keeps its line down to
    // the next object or its own bottom.
    void closeUp()
    {
        tops_.clear();
        for (const Filled& f : objs_)
            if (takesSpace(*f.object))
                tops_.push_back(f.object->rect_.top());
        std::sort(tops_.begin(), tops_.end());
        std::vector<Interval> gone, kept;
        for (const Filled& f : objs_) {
            if (!takesSpace(*f.object))
                continue;
            const QRectF& r = f.object->rect_;
            const double next = nextTop(r.top());
            if (f.removed) {
                const std::optional<double> previous = previousTop(r.top());
                // The suppressed object gives up space as far down as one line pitch. Without a
                // line above it, it gives up space down to the next top.
                gone.push_back({r.top(), previous ? std::min(next, r.top() + (r.top() - *previous)) : next});
            } else {
                // Space held by a kept object, for example one standing on the same line, is taken
                // back out of what is closed by the `minus` below.
                kept.push_back({r.top(), std::max(next, r.bottom())});
            }
        }
        // The closed intervals are in order and apart: the space closed
        // above y is the sum of those that end above it (kept as running
        // sums) and the part of the one it falls in.
        const std::vector<Interval> closed = minus(merged(gone), merged(kept));
        std::vector<double> closedBefore {0};
        for (const Interval& i : closed)
            closedBefore.push_back(closedBefore.back() + (i.b - i.a));
        auto map = [&](double y) {
            // Finds the first closed interval that ends below y; all the intervals before it are
            // counted whole. For example, with closed={5,10}, map(12)=7, map(7)=5 and map(20)=15.
            const auto it = std::upper_bound(closed.begin(), closed.end(), y, [](double v, const Interval& i) { return v < i.b; });
            const size_t k = size_t(it - closed.begin());
            double d = closedBefore[k];
            if (it != closed.end() && it->a < y)
                d += y - it->a;
            return y - d;
        };
        for (Filled& f : objs_) {
            const QRectF& r = f.object->rect_;
            f.top = map(r.top());
            // Text, fields and lists keep their height. A box spanning a closed gap has its bottom
            // mapped, so it shrinks.
            f.bottom = takesSpace(*f.object) ? f.top + r.height() : map(r.bottom());
        }
        height_ = map(s_.height_);
    }

    static double listHeight(const Filled& f)
    {
        const auto& l = static_cast<const ListObject&>(*f.object);
        // For example, a header of 6 and 3 rows of 5 give 21.
        return l.headerHeight_ + double(f.rows.size()) * l.rowHeight_;
    }

    // Lists take the height of their rows; what lies below them moves.
    void grow()
    {
        struct Growth {
            double from;
            double delta;
        };
        std::vector<Growth> growths;
        for (const Filled& f : objs_) {
            if (f.object->Kind() == KindList && !f.removed)
                growths.push_back({f.top + f.object->rect_.height(), listHeight(f) - f.object->rect_.height()});
        }
        if (growths.empty())
            return;
        // In order of where they start, with running sums: what moves y is
        // the growths that start above it.
        std::stable_sort(growths.begin(), growths.end(), [](const Growth& a, const Growth& b) { return a.from < b.from; });
        std::vector<double> grownBefore {0};
        for (const Growth& g : growths)
            grownBefore.push_back(grownBefore.back() + g.delta);
        auto shift = [&](double y) {
            // Counts the growths whose start lies at or above y+Eps, so an object starting exactly
            // at a list's bottom moves too. For example, with a growth from 30 of 1, shift(30) is
            // 31 and shift(29.9) is 29.9.
            const auto it = std::upper_bound(growths.begin(), growths.end(), y + Eps, [](double v, const Growth& g) { return v < g.from; });
            return y + grownBefore[size_t(it - growths.begin())];
        };
        for (Filled& f : objs_) {
            const double h = f.bottom - f.top;
            f.top = shift(f.top);
            // A list moves only by the lists above it and takes its own full height. Lines and
            // boxes shift both edges, so a box around a list grows with it.
            if (f.object->Kind() == KindList)
                f.bottom = f.top + listHeight(f);
            else
                f.bottom = takesSpace(*f.object) ? f.top + h : shift(f.bottom);
        }
        height_ = shift(height_);
    }

    std::vector<Item> itemsOf(const Filled& f) const
    {
        const ReportObject& o = *f.object;
        // Uses the design left and width, and the closed-up and grown top and bottom.
        const QRectF r(o.rect_.left(), f.top, o.rect_.width(), f.bottom - f.top);
        switch (o.Kind()) {
        case KindText: {
            const auto& t = static_cast<const TextObject&>(o);
            return {textItem(r, f.text, t.font_, t.align_, t.wrap_)};
        }
        case KindField: {
            const auto& fo = static_cast<const FieldObject&>(o);
            Item it = textItem(r, f.text, fo.font_, fo.align_, fo.wrap_, fo.special_);
            if (fo.special_ == PageNumber || fo.special_ == PageCount)
                it.text = fo.format_;
            return {it};
        }
        case KindLine:
        case KindBox: {
            const auto& l = static_cast<const LineObject&>(o);
            Item it;
            it.type = o.Kind() == KindLine ? Item::Line : Item::Box;
            it.rect = r;
            it.penWidth = l.width_;
            it.colour = l.colour_;
            it.fill = l.fill_;
            return {it};
        }
        default:
            // Lists give no item here; listBlocks draws them.
            return {};
        }
    }

    // The list's header row and its rows, each a block.
    void listBlocks(const Filled& f, std::vector<Block>& out) const
    {
        const auto& l = static_cast<const ListObject&>(*f.object);
        Block header;
        header.height = l.headerHeight_;
        header.keepWithNext = !f.rows.empty();
        if (l.headerFill_.isValid()) {
            Item fillBox;
            fillBox.type = Item::Box;
            // Coordinates are from the block's top. x stays in section coordinates, and Pager adds
            // the left margin.
            fillBox.rect = QRectF(l.rect_.left(), 0, l.rect_.width(), l.headerHeight_);
            fillBox.fill = l.headerFill_;
            header.items.push_back(fillBox);
        }
        double x = l.rect_.left();
        for (const auto& c : l.columns_) {
            // Each cell is inset by CellPadding on both sides: a column 30 wide gives a text box
            // 28 wide, starting 1 mm in.
            header.items.push_back(textItem(QRectF(x + CellPadding, 0, c.width - 2 * CellPadding, l.headerHeight_), c.header,
                                            l.headerFont_, c.align, false));
            x += c.width;
        }
        Item rule;
        rule.type = Item::Line;
        // A rule of zero height along the header's bottom edge.
        rule.rect = QRectF(l.rect_.left(), l.headerHeight_, l.rect_.width(), 0);
        rule.penWidth = 0.2;
        rule.colour = Qt::black;
        header.items.push_back(rule);
        // The header's index in `out`, which may already hold blocks from earlier lists, so rows
        // can point to it.
        const int headerIndex = int(out.size());
        out.push_back(std::move(header));
        for (const auto& cells : f.rows) {
            Block row;
            row.height = l.rowHeight_;
            row.header = headerIndex;
            double cx = l.rect_.left();
            for (size_t c = 0; c < l.columns_.size(); ++c) {
                const auto& col = l.columns_[c];
                row.items.push_back(textItem(QRectF(cx + CellPadding, 0, col.width - 2 * CellPadding, l.rowHeight_), cells[c], l.font_,
                                             col.align, false));
                cx += col.width;
            }
            out.push_back(std::move(row));
        }
    }

    // Cuts the section into blocks: the parts between lists, and each
    // list's header and rows.
    std::vector<Block> cut() const
    {
        std::vector<const Filled*> lists;
        for (const Filled& f : objs_) {
            if (f.object->Kind() == KindList && !f.removed)
                lists.push_back(&f);
        }
        std::sort(lists.begin(), lists.end(), [](const Filled* a, const Filled* b) { return a->top < b->top; });

        std::vector<Block> blocks;
        std::vector<double> starts; // top of each block in the section
        double cursor = 0;
        for (const Filled* l : lists) {
            // A list that starts above the end of the previous one is pushed below it.
            const double top = std::max(l->top, cursor);
            // A filler block from the cursor down to the list. Objects that are not lists are
            // added to these filler blocks later.
            blocks.push_back(Block {top - cursor, {}, -1, false});
            starts.push_back(cursor);
            const size_t first = blocks.size();
            listBlocks(*l, blocks);
            double y = top;
            for (size_t b = first; b < blocks.size(); ++b) {
                starts.push_back(y);
                y += blocks[b].height;
            }
            cursor = y;
        }
        // The rest of the section below the last list, or the whole section when it has no lists.
        blocks.push_back(Block {std::max(0.0, height_ - cursor), {}, -1, false});
        starts.push_back(cursor);

        for (const Filled& f : objs_) {
            if (f.removed || f.object->Kind() == KindList)
                continue;
            size_t b = 0;
            // The object goes into the last block starting at or above its top. With starts
            // {0,10,16,21}, an object at 18 goes into the block at 16 and is moved 2 below its
            // top.
            for (size_t i = 0; i < starts.size(); ++i) {
                if (starts[i] <= f.top + Eps)
                    b = i;
            }
            for (Item it : itemsOf(f)) {
                it.rect.translate(0, -starts[b]);
                blocks[b].items.push_back(std::move(it));
            }
        }
        // Empty parts between lists take no place of their own.
        std::vector<Block> out;
        std::vector<int> newIndex(blocks.size(), -1);
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Only filler blocks can be dropped here, because headers always hold their rule and
            // rows have a header. Header indices are then remapped to the new positions.
            if (blocks[i].height <= Eps && blocks[i].items.empty() && blocks[i].header < 0 && !blocks[i].keepWithNext)
                continue;
            newIndex[i] = int(out.size());
            out.push_back(std::move(blocks[i]));
        }
        for (Block& b : out) {
            if (b.header >= 0)
                b.header = newIndex[size_t(b.header)];
        }
        return out;
    }
};

class Pager {
public:
    Pager(Prepared& p, const QString& printDate) : p_(p), printDate_(printDate)
    {
        const PageSetup& ps = p.report.page_;
        paper_ = paperSize(ps);
        left_ = ps.marginLeft;
        double footer = 0;
        for (const Section& s : p.report.sections_) {
            if (s.kind_ == PageFooter)
                footer += s.height_;
        }
        // The body ends above the page footer sections, with their design heights stacked.
        bodyBottom_ = paper_.height() - ps.marginBottom - footer;
    }

    void place(const std::vector<Block>& blocks)
    {
        if (pages_.empty())
            newPage();
        for (size_t i = 0; i < blocks.size(); ++i) {
            const Block& b = blocks[i];
            double need = b.height;
            // A header is measured together with its first row, so that it is not left alone at
            // the foot of a page.
            if (b.keepWithNext && i + 1 < blocks.size())
                need += blocks[i + 1].height;
            // Breaks only below the body's top, so a block taller than the whole body is placed on
            // a fresh page rather than breaking again and again.
            if (y_ + need > bodyBottom_ + Eps && y_ > bodyTop_ + Eps) {
                endPage();
                newPage();
                if (b.header >= 0)
                    put(blocks[size_t(b.header)]);
            }
            put(b);
        }
    }

    std::vector<Page> finish()
    {
        // Always gives at least one page, closed with its footer.
        if (pages_.empty())
            newPage();
        endPage();
        return std::move(pages_);
    }

    std::vector<Block> sectionsOf(int kind) const
    {
        std::vector<Block> out;
        for (const Section& s : p_.report.sections_) {
            if (s.kind_ != kind)
                continue;
            // Sections are laid out anew on each call, against the record that is current at that
            // moment. Each section's header indices are offset by `base` so they index the
            // combined vector.
            std::vector<Block> b = SectionLayout(s, p_, printDate_).run();
            const int base = int(out.size());
            for (Block& x : b) {
                if (x.header >= 0)
                    x.header += base;
                out.push_back(std::move(x));
            }
        }
        return out;
    }

private:
    Prepared& p_;
    const QString& printDate_;
    QSizeF paper_;
    double left_ = 0;
    double bodyBottom_ = 0;
    double bodyTop_ = 0;
    double y_ = 0;
    std::vector<Page> pages_;

    void put(const Block& b)
    {
        for (Item it : b.items) {
            // Moves the block's items to the left margin and the current y, then moves y past the
            // block.
            it.rect.translate(left_, y_);
            pages_.back().items.push_back(std::move(it));
        }
        y_ += b.height;
    }

    void newPage()
    {
        pages_.emplace_back();
        y_ = p_.report.page_.marginTop;
        // The report header appears only on the first page, above the page header. bodyTop_ is
        // where the body starts below them.
        if (pages_.size() == 1) {
            for (const Block& b : sectionsOf(ReportHeader))
                put(b);
        }
        for (const Block& b : sectionsOf(PageHeader))
            put(b);
        bodyTop_ = y_;
    }

    void endPage()
    {
        const std::vector<Block> footer = sectionsOf(PageFooter);
        double h = 0;
        for (const Block& b : footer)
            h += b.height;
        // Stacks the footers so that the last one ends at the bottom margin.
        y_ = paper_.height() - p_.report.page_.marginBottom - h;
        for (const Block& b : footer)
            put(b);
    }
};

} // namespace

QString itemText(const Item& item, int number, int count)
{
    if (item.special != PageNumber && item.special != PageCount)
        return item.text;
    // "%1" becomes the page number for a PageNumber field and the page count for a PageCount
    // field, and "%2" becomes the count in both. For example, "Page %1 of %2" on page 3 of 7 gives
    // "Page 3 of 7".
    return QString(item.text)
        .replace(QLatin1String("%1"), QString::number(item.special == PageNumber ? number : count))
        .replace(QLatin1String("%2"), QString::number(count));
}

QSizeF paperSize(const PageSetup& page)
{
    // Sizes are in mm: A4 unless the paper is named A5 or Letter. Landscape swaps width and
    // height.
    QSizeF s(210, 297);
    if (page.paper == QLatin1String("A5"))
        s = QSizeF(148, 210);
    else if (page.paper == QLatin1String("Letter"))
        s = QSizeF(215.9, 279.4);
    return page.landscape ? s.transposed() : s;
}

std::vector<Page> layOut(Prepared& p)
{
    // The date is read once, so every section and page shows the same print date.
    const QString printDate = formula::displayText(rt::Date());
    std::vector<Row> records = p.records();
    Pager pager(p, printDate);
    // Without records, the current record is cleared and no detail section is placed. finish still
    // gives one page with the headers and footer.
    if (records.empty())
        p.setRecord(nullptr);
    for (const Row& r : records) {
        p.setRecord(&r);
        pager.place(pager.sectionsOf(Details));
    }
    return pager.finish();
}

std::vector<Page> layOut(Report& report)
{
    Prepared p(report);
    return layOut(p);
}

} // namespace report::detail
