/*
 * Loads a word-processing package into stories: the main body first, then each header, footer,
 * footnotes and endnotes part, then each text box found in them, with a StoryMap per story built
 * on demand and refreshed or dropped by changedIn after edits. load checks the main part, drops
 * the macro project of documents made from templates, and repairs bookmarks and table cells before
 * the window is made. Sections are read from sectPr elements, and headerFooter finds a header or
 * footer story through section references, making a part when asked. Range, Bookmark, Bookmarks
 * and Tables are light handles over a Document pointer; ranges share one process-wide clipboard.
 */
#include "platform/word/document.h"

#include "platform/word/application.h"
#include "platform/word/editor.h"
#include "platform/word/errors.h"
#include "platform/word/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <set>
#include <unordered_map>

namespace word {

namespace {

const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QString attr(pugi::xml_node n, const char* name) { return QString::fromUtf8(n.attribute(name).value()); }

// A missing element is off; a present one is on unless its w:val is 0, false or off, so
// <w:titlePg/> with no value is on.
bool onOff(pugi::xml_node n)
{
    if (!n)
        return false;
    const char* v = n.attribute("w:val").value();
    return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "off") == 0);
}

// The bookmark markers of a story in document order, without those of the
// text boxes it holds (stories of their own) and of the second copies.
void collectMarkers(pugi::xml_node node, std::vector<pugi::xml_node>& out, bool top = true)
{
    // Recursion stops at markers and does not enter text boxes or fallback branches; text-box
    // markers are collected with the boxes' own stories.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (isMarker(c))
            out.push_back(c);
        else if (!isName(c, "w:txbxContent") && !isName(c, "mc:Fallback"))
            collectMarkers(c, out, false);
    }
    (void)top;
}

// The text clipboard of the engine, shared by every application.
struct Clipboard {
    QString text;
    pugi::xml_document format;
};
Clipboard& clipboard()
{
    // One static instance for the whole process: what a Range copies in one document pastes into
    // any other.
    static Clipboard c;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------
// A new, blank document
// ---------------------------------------------------------------------------

Package blankPackage()
{
    // The minimum a loadable package needs here: content types, the root and main relationships, a
    // styles part with a default Normal paragraph style, and a body with one empty paragraph and a
    // closing section.
    Package p;
    p.setBytes(QStringLiteral("[Content_Types].xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
               "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
               "</Types>");
    p.setBytes(QStringLiteral("_rels/.rels"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
               "</Relationships>");
    p.setBytes(QStringLiteral("word/_rels/document.xml.rels"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
               "</Relationships>");
    p.setBytes(QStringLiteral("word/styles.xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
               "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\" w:cs=\"Liberation Serif\"/>"
               "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"fr-FR\"/></w:rPr></w:rPrDefault>"
               "<w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
               "</w:styles>");
    p.setBytes(QStringLiteral("word/document.xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
               "</w:sectPr></w:body></w:document>");
    return p;
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

Document::Document(Application* app, Package pkg, const QString& name)
    : app_(app)
    , pkg_(std::move(pkg))
    , name_(name)
{
}

Document::~Document() = default;

std::unique_ptr<Document> Document::fromTemplate(Application* app, const QString& templatePath, const QString& name)
{
    // An empty path gives the blank package; only a real template goes through the template steps
    // in load.
    Package pkg = templatePath.isEmpty() ? blankPackage() : Package::fromFile(templatePath);
    std::unique_ptr<Document> d(new Document(app, std::move(pkg), name));
    d->load(!templatePath.isEmpty());
    // Clean but with no path, so Save raises ErrNeverSaved and fileForShowing writes a copy.
    d->saved_ = true;
    return d;
}

std::unique_ptr<Document> Document::open(Application* app, const QString& path, bool readOnly)
{
    const QString file = QDir::fromNativeSeparators(path);
    Package pkg = Package::fromFile(file);
    const QFileInfo info(file);
    std::unique_ptr<Document> d(new Document(app, std::move(pkg), info.fileName()));
    d->load(false);
    d->path_ = info.absoluteFilePath();
    d->readOnly_ = readOnly;
    d->saved_ = true;
    return d;
}

void Document::load(bool fromTemplate)
{
    mainPart_ = pkg_.mainPart();
    const QString notDocument = QStringLiteral("Le fichier n'est pas un document de traitement de texte.");
    // The main part named by the package must exist; then its type must be one of the four
    // document and template types and its XML must hold w:document/w:body.
    if (mainPart_.isEmpty() || !pkg_.has(mainPart_))
        raise(ErrBadFormat, notDocument);
    const QString type = pkg_.contentType(mainPart_);
    const bool known = type == QLatin1String(ct::Document) || type == QLatin1String(ct::DocumentMacro)
        || type == QLatin1String(ct::Template) || type == QLatin1String(ct::TemplateMacro);
    if (!known || !pkg_.xml(mainPart_).child("w:document").child("w:body"))
        raise(ErrBadFormat, notDocument);
    // A document made from a template gets the plain document type and loses its macros before its
    // stories are found.
    if (fromTemplate) {
        if (type != QLatin1String(ct::Document))
            pkg_.setContentType(mainPart_, QString::fromLatin1(ct::Document));
        dropMacros();
    }
    findStories();
    repairBookmarks();
    // Cell repairs mark their part touched but leave saved_ alone; fromTemplate and open set it
    // afterwards.
    for (size_t i = 0; i < stories_.size(); ++i)
        if (edit::repairCells(stories_[i].root))
            pkg_.touch(stories_[i].part);
    window_ = std::make_unique<Window>(this);
}

void Document::dropMacros()
{
    // Each internal VBA relationship of the main part is undone in full: the parts it points to,
    // its own relationships part, the project part with its content-type override, and the
    // relationship itself.
    for (const Relationship& r : pkg_.relationships(mainPart_)) {
        if (r.type != QLatin1String(rel::VbaProject) || r.external)
            continue;
        for (const Relationship& inner : pkg_.relationships(r.part)) {
            if (inner.external)
                continue;
            pkg_.remove(inner.part);
            pkg_.setContentType(inner.part, QString());
        }
        pkg_.remove(Package::relsPart(r.part));
        pkg_.remove(r.part);
        pkg_.setContentType(r.part, QString());
        pkg_.removeRelationship(mainPart_, r.id);
    }
}

void Document::findStories()
{
    stories_.clear();
    pugi::xml_node body = pkg_.xml(mainPart_).child("w:document").child("w:body");
    // Story 0 is the main body, with no container (-1).
    stories_.push_back({Story::Main, mainPart_, body, {}, {}, -1});
    // The type of each header and footer: that of its first reference.
    std::map<QString, QString> typeOfId;
    // When several sections point at one part, the first reference in section order gives its
    // type.
    for (pugi::xml_node s : sections())
        for (pugi::xml_node ref : s.children())
            if (isName(ref, "w:headerReference") || isName(ref, "w:footerReference")) {
                const QString id = attr(ref, "r:id");
                if (!typeOfId.count(id))
                    typeOfId[id] = attr(ref, "w:type");
            }
    // Headers, footers and notes follow in the main part's relationship order; other relationship
    // types, external targets, missing parts and parts without the expected root element add no
    // story.
    for (const Relationship& r : pkg_.relationships(mainPart_)) {
        if (r.external || !pkg_.has(r.part))
            continue;
        Story s;
        s.part = r.part;
        if (r.type == QLatin1String(rel::Header)) {
            s.kind = Story::Header;
            s.root = pkg_.xml(r.part).child("w:hdr");
        } else if (r.type == QLatin1String(rel::Footer)) {
            s.kind = Story::Footer;
            s.root = pkg_.xml(r.part).child("w:ftr");
        } else if (r.type == QLatin1String(rel::Footnotes)) {
            s.kind = Story::Footnotes;
            s.root = pkg_.xml(r.part).child("w:footnotes");
        } else if (r.type == QLatin1String(rel::Endnotes)) {
            s.kind = Story::Endnotes;
            s.root = pkg_.xml(r.part).child("w:endnotes");
        } else {
            continue;
        }
        if (!s.root)
            continue;
        // A part no section refers to, or a reference without w:type, counts as default.
        s.type = typeOfId.count(r.id) ? typeOfId[r.id] : QStringLiteral("default");
        if (s.type.isEmpty())
            s.type = QStringLiteral("default");
        stories_.push_back(s);
    }
    // Text boxes are searched only in the stories found so far and appended after them; a box
    // nested in another box is found from the same container.
    const int containers = int(stories_.size());
    for (int i = 0; i < containers; ++i)
        findTextBoxes(i);
    // Maps start empty, one slot per story, and are built on first use by map().
    maps_.clear();
    maps_.resize(stories_.size());
}

void Document::findTextBoxes(int container)
{
    std::vector<pugi::xml_node> boxes;
    // Returning false makes find_node visit every descendant, collecting all boxes in document
    // order.
    stories_[size_t(container)].root.find_node([&](pugi::xml_node n) {
        if (isName(n, "w:txbxContent"))
            boxes.push_back(n);
        return false;
    });
    // The nearest mc:Choice or mc:Fallback above a box, or a null node outside alternate content.
    auto branchOf = [](pugi::xml_node n) {
        for (pugi::xml_node a = n.parent(); a; a = a.parent())
            if (isName(a, "mc:Fallback") || isName(a, "mc:Choice"))
                return a;
        return pugi::xml_node();
    };
    // The boxes of each branch in order, and the rank of each, found once:
    // a branch may hold many.
    struct Boxes {
        std::vector<pugi::xml_node> list;
        std::unordered_map<pugi::xml_node_struct*, size_t> rank;
    };
    std::unordered_map<pugi::xml_node_struct*, Boxes> boxesOfBranch;
    auto boxesIn = [&](pugi::xml_node branch) -> const Boxes& {
        if (const auto found = boxesOfBranch.find(branch.internal_object()); found != boxesOfBranch.end())
            return found->second;
        Boxes& b = boxesOfBranch[branch.internal_object()];
        branch.find_node([&](pugi::xml_node n) {
            if (isName(n, "w:txbxContent")) {
                b.rank[n.internal_object()] = b.list.size();
                b.list.push_back(n);
            }
            return false;
        });
        return b;
    };
    for (pugi::xml_node box : boxes) {
        pugi::xml_node branch = branchOf(box);
        // Boxes in a fallback branch get no story; they are kept as twins of the choice branch's
        // boxes.
        if (branch && isName(branch, "mc:Fallback"))
            continue;
        Story s;
        s.kind = Story::TextBox;
        s.part = stories_[size_t(container)].part;
        s.root = box;
        s.container = container;
        if (branch) {
            // The same box in the second branch, by its rank.
            const size_t k = boxesIn(branch).rank.at(box.internal_object());
            // Boxes are paired by rank: the second box of a Choice pairs with the second box of
            // its sibling Fallback; a missing Fallback, or one with fewer boxes, leaves no twin.
            const std::vector<pugi::xml_node>& theirs = boxesIn(branch.parent().child("mc:Fallback")).list;
            if (k < theirs.size())
                s.twin = theirs[k];
        }
        stories_.push_back(s);
    }
}

void Document::repairBookmarks()
{
    // The largest id in any story is found first, so ids given to repaired starts do not collide
    // with ones later in the document.
    int maxId = -1;
    std::vector<std::vector<pugi::xml_node>> all(stories_.size());
    for (size_t i = 0; i < stories_.size(); ++i) {
        collectMarkers(stories_[i].root, all[i]);
        for (pugi::xml_node m : all[i])
            maxId = std::max(maxId, m.attribute("w:id").as_int(-1));
    }
    // Ids and case-folded names are tracked across all stories: a name is kept only by its first
    // start in story order.
    std::set<int> usedIds;
    std::set<QString> usedNames;
    for (size_t i = 0; i < stories_.size(); ++i) {
        struct Open {
            int id;
            pugi::xml_node start;
        };
        // Open starts are keyed by the id as written, so an end that still carries the old id is
        // matched and given the new one.
        std::map<QString, Open> open;
        bool changed = false;
        for (pugi::xml_node m : all[i]) {
            const QString id = attr(m, "w:id");
            if (isName(m, "w:bookmarkStart")) {
                const QString key = attr(m, "w:name").toCaseFolded();
                // With two starts of id 5, the second goes; the first end of id 5 closes the first
                // start, and a second end of id 5, finding nothing open, goes too. A start with no
                // name, or a name used before in any case, is also dropped.
                if (open.count(id) || usedNames.count(key) || key.isEmpty()) {
                    m.parent().remove_child(m); // written twice: the first start holds
                    changed = true;
                    continue;
                }
                bool ok = false;
                int n = id.toInt(&ok);
                // An id that is not a non-negative integer, or one already used, becomes one past
                // the largest id seen.
                if (!ok || n < 0 || usedIds.count(n)) {
                    n = ++maxId;
                    m.attribute("w:id").set_value(n);
                    // set_value does nothing when the attribute is missing, so it is appended
                    // then.
                    if (!m.attribute("w:id"))
                        m.append_attribute("w:id") = n;
                    changed = true;
                }
                usedIds.insert(n);
                usedNames.insert(key);
                open[id] = {n, m};
            } else {
                auto it = open.find(id);
                if (it == open.end()) {
                    m.parent().remove_child(m); // an end without its start
                    changed = true;
                    continue;
                }
                if (it->second.id != m.attribute("w:id").as_int(-1)) {
                    m.attribute("w:id").set_value(it->second.id);
                    changed = true;
                }
                open.erase(it);
            }
        }
        for (auto& [id, o] : open) {
            // A start without its end: the bookmark is made empty.
            pugi::xml_node e = o.start.parent().insert_child_after("w:bookmarkEnd", o.start);
            e.append_attribute("w:id") = o.id;
            changed = true;
        }
        if (changed)
            pkg_.touch(stories_[i].part);
    }
}

// ---------------------------------------------------------------------------
// Maps and changes
// ---------------------------------------------------------------------------

StoryMap& Document::map(int story)
{
    // Built on first request and kept until changedIn drops it.
    auto& m = maps_[size_t(story)];
    if (!m)
        m = std::make_unique<StoryMap>(stories_[size_t(story)].root);
    return *m;
}

void Document::changedIn(int story, pugi::xml_node p)
{
    auto& m = maps_[size_t(story)];
    // The map is refreshed for the one paragraph when it exists and refreshParagraph succeeds;
    // otherwise it is dropped and rebuilt on next use.
    if (!(m && p && m->refreshParagraph(p)))
        m.reset();
    saved_ = false;
    const Story& s = stories_[size_t(story)];
    pkg_.touch(s.part);
    if (pugi::xml_node twin = s.twin) {
        // The second copy of a text box follows the first, without the
        // bookmarks and paragraph ids, which a document holds once.
        while (pugi::xml_node c = twin.first_child())
            twin.remove_child(c);
        for (pugi::xml_node c : s.root.children())
            twin.append_copy(c);
        std::vector<pugi::xml_node> drop;
        // Markers are gathered during the walk and removed after it, so no node is removed while
        // find_node walks; the paragraph and text ids are removed on the way.
        twin.find_node([&](pugi::xml_node n) {
            if (isMarker(n))
                drop.push_back(n);
            n.remove_attribute("w14:paraId");
            n.remove_attribute("w14:textId");
            return false;
        });
        for (pugi::xml_node n : drop)
            n.parent().remove_child(n);
    }
}

int Document::storyOfKind(Story::Kind kind) const
{
    for (size_t i = 0; i < stories_.size(); ++i)
        if (stories_[i].kind == kind)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Bookmarks
// ---------------------------------------------------------------------------

std::optional<Document::Found> Document::findBookmark(const QString& name)
{
    // Names match case-insensitively and the first start in story order wins; its end is looked
    // for in the same story by the same id string, the last match being kept, and stays null when
    // none is found.
    for (size_t i = 0; i < stories_.size(); ++i) {
        const StoryMap& m = map(int(i));
        for (const Marker& start : m.markers) {
            if (!isName(start.node, "w:bookmarkStart") || attr(start.node, "w:name").compare(name, Qt::CaseInsensitive) != 0)
                continue;
            Found f;
            f.story = int(i);
            f.start = start.node;
            const char* id = start.node.attribute("w:id").value();
            for (const Marker& end : m.markers)
                if (isName(end.node, "w:bookmarkEnd") && std::strcmp(end.node.attribute("w:id").value(), id) == 0)
                    f.end = end.node;
            return f;
        }
    }
    return std::nullopt;
}

Extent Document::extent(const Found& f)
{
    const StoryMap& m = map(f.story);
    Extent e;
    e.story = f.story;
    for (const Marker& mk : m.markers) {
        if (mk.node == f.start)
            e.start = mk.pos;
        if (mk.node == f.end)
            e.end = mk.pos;
    }
    // A missing end, or an end before the start, collapses the extent onto the start.
    if (!f.end || e.end < e.start)
        e.end = e.start;
    // Only a bookmark with colFirst or colLast covers table columns; a plain one ends here.
    if (!f.start.attribute("w:colFirst") && !f.start.attribute("w:colLast"))
        return e;
    const int c0 = m.cellAt(e.start);
    // A column bookmark whose start is not in a cell keeps the plain extent.
    if (c0 < 0)
        return e;
    const Cell& first = m.cells[size_t(c0)];
    const Table& t = m.tables[size_t(first.table)];
    // The last cell is looked up at end - 1, the last position inside the extent; when that is
    // outside the first cell's table, the rows stop at the first row.
    const int c1 = m.cellAt(std::max(e.start, e.end - 1));
    const int r1 = c1 >= 0 && m.cells[size_t(c1)].table == first.table ? m.cells[size_t(c1)].row : first.row;
    // Missing attributes default to the first cell's grid column, and colLast is raised to
    // colFirst when below it.
    e.colFirst = f.start.attribute("w:colFirst").as_int(first.gridColumn);
    e.colLast = std::max(e.colFirst, f.start.attribute("w:colLast").as_int(e.colFirst));
    // With cells at grid columns 0 (span 2) and 2 (span 1), column 1 gives the first cell; a
    // column no cell covers gives the row's last cell for the end and its first for the start.
    auto cellFor = [&](int row, int column, bool last) {
        const Row& r = t.rows[size_t(row)];
        for (int ci : r.cells) {
            const Cell& c = m.cells[size_t(ci)];
            if (column >= c.gridColumn && column < c.gridColumn + c.span)
                return ci;
        }
        return last ? r.cells.back() : r.cells.front();
    };
    e.start = m.cells[size_t(cellFor(first.row, e.colFirst, false))].start;
    // The extent runs from the start of the first row's covered cell to the mark of the last row's
    // covered cell.
    e.end = m.cells[size_t(cellFor(std::max(first.row, r1), e.colLast, true))].mark;
    return e;
}

// Scans every marker, ends included, in every story, building all maps; with no markers the result
// is 0.
int Document::nextBookmarkId()
{
    int maxId = -1;
    for (size_t i = 0; i < stories_.size(); ++i)
        for (const Marker& mk : map(int(i)).markers)
            maxId = std::max(maxId, mk.node.attribute("w:id").as_int(-1));
    return maxId + 1;
}

void Document::removeBookmark(const Found& f)
{
    if (f.end)
        f.end.parent().remove_child(f.end);
    f.start.parent().remove_child(f.start);
    changed(f.story);
}

// ---------------------------------------------------------------------------
// Sections, headers and footers
// ---------------------------------------------------------------------------

std::vector<pugi::xml_node> Document::sections()
{
    std::vector<pugi::xml_node> out;
    pugi::xml_node body = pkg_.xml(mainPart_).child("w:document").child("w:body");
    // Only paragraphs directly under the body are looked at, and the body's own sectPr comes last,
    // so section i is the i-th break in document order.
    for (pugi::xml_node p : body.children("w:p"))
        if (pugi::xml_node s = p.child("w:pPr").child("w:sectPr"))
            out.push_back(s);
    if (pugi::xml_node s = body.child("w:sectPr"))
        out.push_back(s);
    return out;
}

int Document::sectionAt(int mainPos)
{
    const std::vector<pugi::xml_node> secs = sections();
    const StoryMap& m = map(0);
    // Each section but the last ends at the mark of the paragraph holding its break: with a break
    // in the paragraph whose mark is at 20, position 20 is in section 0 and 21 in section 1.
    for (size_t i = 0; i + 1 < secs.size(); ++i) {
        const pugi::xml_node p = secs[i].parent().parent();
        for (const Paragraph& para : m.paragraphs)
            if (para.node == p && mainPos <= para.mark)
                return int(i);
    }
    // Positions after every break belong to the last section; with no sections the result is 0.
    return std::max(0, int(secs.size()) - 1);
}

bool Document::differentFirstPage(int section)
{
    const std::vector<pugi::xml_node> secs = sections();
    return section >= 0 && section < int(secs.size()) && onOff(secs[size_t(section)].child("w:titlePg"));
}

bool Document::evenAndOddHeaders()
{
    // The first settings relationship with an existing part decides; with none the setting is off.
    for (const Relationship& r : pkg_.relationships(mainPart_))
        if (r.type == QLatin1String(rel::Settings) && pkg_.has(r.part))
            return onOff(pkg_.xml(r.part).child("w:settings").child("w:evenAndOddHeaders"));
    return false;
}

int Document::headerFooter(int section, bool footer, const QString& type, bool create)
{
    std::vector<pugi::xml_node> secs = sections();
    const char* refName = footer ? "w:footerReference" : "w:headerReference";
    // The search starts at the asked section, clamped to the last, and goes back: a section
    // without its own reference of that type uses the nearest earlier one.
    for (int s = std::min(section, int(secs.size()) - 1); s >= 0; --s) {
        for (pugi::xml_node ref : secs[size_t(s)].children(refName)) {
            QString t = attr(ref, "w:type");
            if (t.isEmpty())
                t = QStringLiteral("default");
            if (t != type)
                continue;
            const QString id = attr(ref, "r:id");
            // A reference whose id has no relationship, or whose part has no story, is passed over
            // and the search goes on.
            for (const Relationship& r : pkg_.relationships(mainPart_))
                if (r.id == id)
                    for (size_t i = 0; i < stories_.size(); ++i)
                        if (stories_[i].part == r.part && stories_[i].kind != Story::TextBox)
                            return int(i);
        }
    }
    if (!create)
        return -1;
    pugi::xml_node root = pkg_.xml(mainPart_).child("w:document");
    // A document with no section break at all first gets a body-level sectPr from schema::child,
    // to hold the new reference.
    if (secs.empty()) {
        schema::child(root.child("w:body"), "w:sectPr");
        secs = sections();
    }
    const QString stem = footer ? QStringLiteral("word/footer") : QStringLiteral("word/header");
    QString part;
    // The first unused number names the part: with header1.xml taken, a new header is header2.xml.
    for (int n = 1;; ++n) {
        part = stem + QString::number(n) + QStringLiteral(".xml");
        if (!pkg_.has(part))
            break;
    }
    const char* element = footer ? "w:ftr" : "w:hdr";
    pkg_.setXml(part, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<") + element
                          + " xmlns:w=\"" + kW + "\" xmlns:r=\"" + kR + "\"><w:p/></" + element + ">");
    pkg_.setContentType(part, QString::fromLatin1(footer ? ct::Footer : ct::Header));
    const QString id = pkg_.addRelationship(mainPart_, QString::fromLatin1(footer ? rel::Footer : rel::Header), part);
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = kR;
    pugi::xml_node sect = secs[size_t(std::clamp(section, 0, int(secs.size()) - 1))];
    pugi::xml_node ref = sect.prepend_child(refName);
    ref.append_attribute("w:type") = type.toUtf8().constData();
    ref.append_attribute("r:id") = id.toUtf8().constData();
    pkg_.touch(mainPart_);
    saved_ = false;
    // The new story and its empty map slot are appended together, keeping maps_ as long as
    // stories_.
    Story s;
    s.kind = footer ? Story::Footer : Story::Header;
    s.part = part;
    s.root = pkg_.xml(part).child(element);
    s.type = type;
    stories_.push_back(s);
    maps_.emplace_back();
    return int(stories_.size()) - 1;
}

int Document::seekViewOf(int story) const
{
    const Story& s = stories_[size_t(story)];
    // Header and footer types other than first and even read as primary; a text box takes the view
    // of the story holding it.
    switch (s.kind) {
    case Story::Main: return wdSeekMainDocument;
    case Story::Header: return s.type == QLatin1String("first") ? wdSeekFirstPageHeader : s.type == QLatin1String("even") ? wdSeekEvenPagesHeader : wdSeekPrimaryHeader;
    case Story::Footer: return s.type == QLatin1String("first") ? wdSeekFirstPageFooter : s.type == QLatin1String("even") ? wdSeekEvenPagesFooter : wdSeekPrimaryFooter;
    case Story::Footnotes: return wdSeekFootnotes;
    case Story::Endnotes: return wdSeekEndnotes;
    case Story::TextBox: return seekViewOf(s.container);
    }
    return wdSeekMainDocument;
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

void Document::Save()
{
    // Read-only documents and documents without a file both raise; Save writes only to the stored
    // path.
    if (readOnly_)
        raise(ErrReadOnly);
    if (path_.isEmpty())
        raise(ErrNeverSaved);
    pkg_.saveTo(path_);
    saved_ = true;
}

void Document::SaveAs(const QString& fileName)
{
    const QString file = QDir::fromNativeSeparators(fileName).trimmed();
    // The name is trimmed after separators are made forward; an empty name or one ending in a
    // separator raises ErrBadFileName.
    if (file.isEmpty() || file.endsWith(QLatin1Char('/')))
        raise(ErrBadFileName);
    const QString target = QFileInfo(file).absoluteFilePath();
    // A read-only document may be saved under another path, and is no longer read-only afterwards.
    if (readOnly_ && target == path_)
        raise(ErrReadOnly);
    pkg_.saveTo(target);
    path_ = target;
    name_ = QFileInfo(target).fileName();
    readOnly_ = false;
    saved_ = true;
}

QString Document::fileForShowing(const QString& folder)
{
    // A saved document with a file is shown as that file; any other is written into folder under
    // its name, with .docx added when the name has no dot, so Document3 becomes Document3.docx.
    // path_ and saved_ are left as they were.
    if (!path_.isEmpty() && saved_)
        return path_;
    QString name = name_;
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".docx");
    const QString file = QDir(folder).filePath(name);
    pkg_.saveTo(file);
    return file;
}

word::Range Document::Range(int start, int end)
{
    const int length = map(0).length();
    // Both ends are clamped to the main story: with a length of 10, Range(-2, 40) gives 0 to 10
    // and Range(5, 3) gives 5 to 5.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    return word::Range(this, 0, start, end);
}

// ---------------------------------------------------------------------------
// Range, bookmarks and tables
// ---------------------------------------------------------------------------

Range::Range(Document* doc, int story, int start, int end)
    : doc_(doc)
    , story_(story)
    , start_(start)
    , end_(end)
{
}

QString Range::Text() const { return doc_->map(story_).text(start_, end_); }

void Range::Copy() const
{
    Clipboard& c = clipboard();
    // Both the plain text and the formatting go to the shared clipboard, replacing what was there.
    c.text = Text();
    edit::formatFor(doc_->map(story_), start_, end_, c.format);
}

void Range::Cut()
{
    Copy();
    edit::deleteRange(*doc_, story_, start_, end_);
    end_ = start_;
}

void Range::Paste()
{
    Clipboard& c = clipboard();
    QString text = c.text;
    text.remove(QChar(7)); // the end-of-cell marks of copied cells
    // The range ends collapsed after the pasted text, at the position replace returns.
    end_ = edit::replace(*doc_, story_, start_, end_, text, c.format.first_child());
    start_ = end_;
}

Bookmark::Bookmark(Document* doc, const QString& name)
    : doc_(doc)
    , name_(name)
{
}

void Bookmark::Select()
{
    const auto f = doc_->findBookmark(name_);
    if (!f)
        raise(ErrNoSuchMember);
    const Extent e = doc_->extent(*f);
    Selection& sel = doc_->ActiveWindow().Selection();
    sel.enterStory(e.story);
    // Makes the bookmark's story the selection's story, then selects the extent; a column bookmark
    // selects from its first to its last covered cell.
    sel.set(e.story, e.start, e.end);
}

word::Range Bookmark::Range() const
{
    const auto f = doc_->findBookmark(name_);
    if (!f)
        raise(ErrNoSuchMember);
    const Extent e = doc_->extent(*f);
    return word::Range(doc_, e.story, e.start, e.end);
}

Bookmarks::Bookmarks(Document* doc)
    : doc_(doc)
{
}

bool Bookmarks::Exists(const QString& name) const { return doc_->findBookmark(name).has_value(); }

int Bookmarks::Count() const
{
    int n = 0;
    // Counts starts in every story, building each story's map on the way.
    for (size_t i = 0; i < doc_->stories().size(); ++i)
        for (const Marker& m : doc_->map(int(i)).markers)
            n += isName(m.node, "w:bookmarkStart") ? 1 : 0;
    return n;
}

Bookmark Bookmarks::Item(const QString& name) const
{
    const auto f = doc_->findBookmark(name);
    if (!f)
        raise(ErrNoSuchMember);
    // The bookmark keeps the name as written in the document, not the case asked for.
    return Bookmark(doc_, attr(f->start, "w:name"));
}

Bookmark Bookmarks::Add(const QString& name)
{
    // A name starts with a letter and has at most 40 letters, digits and underscores in all.
    static const QRegularExpression valid(QStringLiteral("^[\\p{L}][\\p{L}\\p{N}_]{0,39}$"));
    if (!valid.match(name).hasMatch())
        raise(ErrBadBookmarkName);
    // An existing bookmark of that name, in any case, is removed first, so Add moves it to the
    // selection.
    if (const auto f = doc_->findBookmark(name))
        doc_->removeBookmark(*f);
    const Selection& sel = doc_->ActiveWindow().Selection();
    // Placed over the active window's selection, with an id one past the largest in the document.
    edit::insertBookmark(*doc_, sel.story(), sel.start(), sel.end(), doc_->nextBookmarkId(), name);
    return Bookmark(doc_, name);
}

Tables::Tables(Document* doc)
    : doc_(doc)
{
}

int Tables::Count() const
{
    int n = 0;
    // Only tables of the main story that are not inside a cell are counted.
    for (const Table& t : doc_->map(0).tables)
        n += t.parentCell < 0 ? 1 : 0;
    return n;
}

} // namespace word
