/*
 * Keeps WordprocessingML child elements in the order the schema asks for. A table built once, on
 * first use, gives for each of a few parent elements the sequence its children must follow, and
 * rank turns a child's name into its place in that sequence. child and properties use these ranks
 * to fetch a child, or to insert a new one before the first sibling that must come after it.
 * inOrder checks an existing element against the same table.
 */
#include "platform/word/schema.h"

#include <cstring>
#include <map>
#include <string>

namespace word::schema {

namespace {

using Order = std::vector<std::string_view>;

const std::map<std::string_view, Order>& orders()
{
    static const std::map<std::string_view, Order> table = {
        {"w:rPr", {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath", "w:rPrChange"}},
        {"w:pPr", {"w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl", "w:numPr", "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap", "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd", "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc", "w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr", "w:sectPr", "w:pPrChange"}},
        {"w:tcPr", {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd", "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark", "w:headers", "w:cellIns", "w:cellDel", "w:cellMerge", "w:tcPrChange"}},
        {"w:tblPr", {"w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize", "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders", "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook", "w:tblCaption", "w:tblDescription", "w:tblPrChange"}},
        {"w:sectPr", {"w:headerReference|w:footerReference", "w:footnotePr", "w:endnotePr", "w:type", "w:pgSz", "w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols", "w:formProt", "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection", "w:bidi", "w:rtlGutter", "w:docGrid", "w:printerSettings", "w:sectPrChange"}},
        {"w:tbl", {"w:tblPr", "w:tblGrid", "*"}},
        {"w:tr", {"w:tblPrEx", "w:trPr", "*"}},
        {"w:tc", {"w:tcPr", "*"}},
        {"w:p", {"w:pPr", "*"}},
        {"w:r", {"w:rPr", "*"}},
        {"w:body", {"*", "w:sectPr"}},
    };
    return table;
}

// The rank of `name` in `order`: "a|b" entries share a rank, "*" stands for
// any name not listed. -1 when the name has no place.
int rank(const Order& order, std::string_view name)
{
    // Remembers where "*" stands, so that a name listed nowhere takes that rank. In w:body,
    // {"*","w:sectPr"}, w:p ranks 0 and w:sectPr ranks 1, which keeps section properties last.
    int star = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string_view entry = order[i];
        if (entry == "*") {
            star = int(i);
            continue;
        }
        size_t from = 0;
        // Splits an entry at each bar. For "w:headerReference|w:footerReference" both pieces are
        // compared and both give rank 0, so header and footer references may come in any mix.
        while (from <= entry.size()) {
            const size_t bar = entry.find('|', from);
            const std::string_view piece = entry.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
            if (piece == name)
                return int(i);
            if (bar == std::string_view::npos)
                break;
            from = bar + 1;
        }
    }
    return star;
}

} // namespace

// A parent missing from the table gets the shared empty order, so its children are appended and
// never checked.
const Order& childOrder(std::string_view element)
{
    static const Order none;
    const auto& t = orders();
    const auto it = t.find(element);
    return it == t.end() ? none : it->second;
}

pugi::xml_node child(pugi::xml_node parent, const char* name)
{
    if (pugi::xml_node c = parent.child(name))
        return c;
    const Order& order = childOrder(parent.name());
    // A name with no rank (-1) skips the walk and is appended.
    const int mine = rank(order, name);
    if (mine >= 0) {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            const int theirs = rank(order, c.name());
            // The new child goes before the first element that must follow it. Asking a w:p that
            // holds only w:r for w:pPr (rank 0) meets w:r, which ranks 1 through "*", so w:pPr is
            // inserted before it. Siblings ranked -1 never stop the walk.
            if (theirs > mine)
                return parent.insert_child_before(name, c);
        }
    }
    return parent.append_child(name);
}

bool inOrder(pugi::xml_node element, std::string_view* badChild)
{
    const Order& order = childOrder(element.name());
    if (order.empty())
        return true;
    // Ranks may repeat but never fall. Several w:tr in a w:tbl all rank 2 and pass, while a
    // w:tblPr after them (rank 0) fails.
    int last = -1;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const int r = rank(order, c.name());
        if (r < 0)
            continue; // an element of another vocabulary (extensions)
        if (r < last) {
            // The reported name is the node's own name, so it can be read only while that node is
            // alive.
            if (badChild)
                *badChild = c.name();
            return false;
        }
        last = r;
    }
    return true;
}

pugi::xml_node properties(pugi::xml_node owner)
{
    const std::string_view n = owner.name();
    // Maps each owner to its property element. w:tr gets w:trPr, which its order places after
    // w:tblPrEx.
    const char* name = n == "w:r" ? "w:rPr" : n == "w:p" ? "w:pPr" : n == "w:tc" ? "w:tcPr" : n == "w:tr" ? "w:trPr" : n == "w:tbl" ? "w:tblPr" : nullptr;
    // Any other owner gives a null node, which callers must test before use.
    if (!name)
        return {};
    if (pugi::xml_node c = owner.child(name))
        return c;
    // A missing property element is created in its schema place rather than appended.
    return child(owner, name);
}

} // namespace word::schema
