// Reading a report file (format: README.md of this folder) into a Report.
#include "platform/report/report.h"

#include "platform/runtime/dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <pugixml.hpp>

#include <cmath>

namespace report {

namespace {

constexpr int ErrBadFile = 321; // the platform's "invalid file format"
constexpr qint64 MaxFileSize = 16 * 1024 * 1024; // far above any report

// The offset of the first byte that is not UTF-8 (overlong forms,
// surrogates and code points beyond U+10FFFF included), -1 when none.
qsizetype invalidUtf8(const QByteArray& bytes)
{
    // Decodes by lead byte. "C3 A9" is a 2-byte sequence with its second byte in 80..BF, so it is
    // accepted. C0 and C1 are never lead bytes, which rules out overlong 2-byte forms. ED caps the
    // second byte at 9F, which excludes surrogates. F4 caps it at 8F, which excludes code points
    // above U+10FFFF.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence, and the range of its second byte
        // (narrower after E0, ED, F0 and F4).
        const int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        // The checks run left to right. A sequence cut off at the end of the data fails on i +
        // length > n, before s[i + 1] is read.
        if (length == 0 || i + length > n || s[i + 1] < low || s[i + 1] > high)
            return i;
        // Every byte after the second must be a continuation byte, 80..BF.
        for (int k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return i;
        i += length;
    }
    return -1;
}

// Holds the file's bytes and the parsed document. read() checks the encoding, parses, and walks
// the root's children in document order. default_ changes when a <font> element is met, so only
// objects after that element use the new font.
class Reader {
public:
    Reader(const QString& fileName, const QByteArray& bytes) : file_(fileName), bytes_(bytes) {}

    std::shared_ptr<Report> read()
    {
        // The encoding is checked first, so that the error gives the line of the bad byte. pugixml
        // is then told the data is UTF-8.
        if (const qsizetype bad = invalidUtf8(bytes_); bad >= 0)
            failAt(bad, QStringLiteral("le texte n'est pas en UTF-8"));
        const pugi::xml_parse_result parsed = doc_.load_buffer(bytes_.constData(), size_t(bytes_.size()),
                                                             pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            failAt(parsed.offset, QStringLiteral("XML mal formé (%1)").arg(QString::fromUtf8(parsed.description())));
        const pugi::xml_node root = doc_.document_element();
        if (std::string_view(root.name()) != "report")
            fail(root, QStringLiteral("l'élément racine doit être <report>"));
        auto rpt = std::make_shared<Report>();
        // The absolute path is stored because table locations are later resolved against this
        // file's folder.
        rpt->fileName_ = QFileInfo(file_).absoluteFilePath();
        attributes(root, {"version", "title"});
        // A version attribute that is absent or empty is accepted, and so is "1".
        if (const char* v = root.attribute("version").value(); *v && std::string_view(v) != "1")
            fail(root, QStringLiteral("version %1 inconnue").arg(QString::fromUtf8(v)));
        rpt->title_ = text(root, "title");
        // Comments and text between elements are skipped. Any unknown element is an error.
        for (const pugi::xml_node n : root.children()) {
            if (n.type() != pugi::node_element)
                continue;
            const std::string_view name = n.name();
            if (name == "page")
                page(n, rpt->page_);
            else if (name == "font")
                defaultFont(n);
            else if (name == "tables")
                tables(n, rpt->database_.tables_);
            else if (name == "formulas")
                formulas(n, rpt->formulas_);
            else if (name == "selection") {
                attributes(n, {});
                rpt->selection_ = QString::fromUtf8(n.child_value()).trimmed();
            } else if (name == "section")
                rpt->sections_.items_.push_back(section(n));
            else
                fail(n, QStringLiteral("élément <%1> inconnu").arg(QString::fromUtf8(n.name())));
        }
        return rpt;
    }

private:
    QString file_;
    QByteArray bytes_;
    pugi::xml_document doc_;
    Font default_ {QStringLiteral("DejaVu Sans")};

    [[noreturn]] void failAt(ptrdiff_t offset, const QString& what) const
    {
        const int line = offset >= 0 ? int(bytes_.left(int(offset)).count('\n')) + 1 : 0;
        rt::Raise(ErrBadFile, QStringLiteral("Le fichier d'état « %1 » est illisible : %2 (ligne %3).")
                                  .arg(QFileInfo(file_).fileName(), what, QString::number(line)));
    }
    [[noreturn]] void fail(const pugi::xml_node& n, const QString& what) const { failAt(n.offset_debug(), what); }

    // Each attribute of n must be one of the allowed names. An empty list refuses every attribute.
    void attributes(const pugi::xml_node& n, std::initializer_list<const char*> allowed) const
    {
        for (const pugi::xml_attribute a : n.attributes()) {
            bool ok = false;
            for (const char* name : allowed)
                ok = ok || std::string_view(a.name()) == name;
            if (!ok)
                fail(n, QStringLiteral("attribut « %1 » inconnu sur <%2>").arg(QString::fromUtf8(a.name()), QString::fromUtf8(n.name())));
        }
    }

    static QString text(const pugi::xml_node& n, const char* attr) { return QString::fromUtf8(n.attribute(attr).value()); }

    // A missing attribute gives fallback, or fails when required. A present attribute is trimmed
    // and must be a finite number between -10000 and 10000, so "1e5" fails.
    double number(const pugi::xml_node& n, const char* attr, double fallback, bool required = false) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a) {
            if (required)
                fail(n, QStringLiteral("attribut « %1 » manquant sur <%2>").arg(QString::fromUtf8(attr), QString::fromUtf8(n.name())));
            return fallback;
        }
        bool ok = false;
        const double v = QString::fromUtf8(a.value()).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < -10000 || v > 10000)
            fail(n, QStringLiteral("« %1 » n'est pas un nombre (attribut %2)").arg(QString::fromUtf8(a.value()), QString::fromUtf8(attr)));
        return v;
    }

    // Only true, false, 1 and 0 are accepted, in that exact spelling.
    bool flag(const pugi::xml_node& n, const char* attr, bool fallback) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            return fallback;
        const std::string_view v = a.value();
        if (v == "true" || v == "1")
            return true;
        if (v == "false" || v == "0")
            return false;
        fail(n, QStringLiteral("« %1 » n'est ni true ni false (attribut %2)").arg(QString::fromUtf8(a.value()), QString::fromUtf8(attr)));
    }

    QColor colour(const pugi::xml_node& n, const char* attr, const QColor& fallback) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            return fallback;
        // QColor::fromString accepts forms such as "#ff0000" and named colours such as "red".
        const QColor c = QColor::fromString(QString::fromUtf8(a.value()));
        if (!c.isValid())
            fail(n, QStringLiteral("« %1 » n'est pas une couleur (attribut %2)").arg(QString::fromUtf8(a.value()), QString::fromUtf8(attr)));
        return c;
    }

    Align align(const pugi::xml_node& n, const char* attr = "align") const
    {
        const std::string_view v = n.attribute(attr).value();
        // An absent or empty attribute means left.
        if (v.empty() || v == "left")
            return Align::Left;
        if (v == "center")
            return Align::Center;
        if (v == "right")
            return Align::Right;
        fail(n, QStringLiteral("alignement « %1 » inconnu").arg(QString::fromUtf8(n.attribute(attr).value())));
    }

    // Starts from base and replaces only the attributes that are given. The resulting size must be
    // above 0 and at most 200.
    Font font(const pugi::xml_node& n, const Font& base) const
    {
        Font f = base;
        if (const pugi::xml_attribute a = n.attribute("font"))
            f.family_ = QString::fromUtf8(a.value());
        f.size_ = number(n, "size", base.size_);
        if (f.size_ <= 0 || f.size_ > 200)
            fail(n, QStringLiteral("taille de police %1 hors limites").arg(f.size_));
        f.bold_ = flag(n, "bold", base.bold_);
        f.italic_ = flag(n, "italic", base.italic_);
        f.underline_ = flag(n, "underline", base.underline_);
        return f;
    }

    // Changes the font of the objects read after this element, not those before it.
    void defaultFont(const pugi::xml_node& n)
    {
        attributes(n, {"font", "size", "bold", "italic", "underline"});
        default_ = font(n, default_);
    }

    void page(const pugi::xml_node& n, PageSetup& p) const
    {
        attributes(n, {"paper", "orientation", "left", "top", "right", "bottom"});
        // Each setting changes only when its attribute is present. Paper is limited to A4, A5 and
        // Letter.
        if (n.attribute("paper")) {
            p.paper = text(n, "paper");
            if (p.paper != QLatin1String("A4") && p.paper != QLatin1String("A5") && p.paper != QLatin1String("Letter"))
                fail(n, QStringLiteral("format de papier « %1 » inconnu").arg(p.paper));
        }
        // landscape sets the orientation. An absent attribute, or portrait, leaves p.landscape as
        // it was.
        const std::string_view o = n.attribute("orientation").value();
        if (o == "landscape")
            p.landscape = true;
        else if (!o.empty() && o != "portrait")
            fail(n, QStringLiteral("orientation inconnue"));
        p.marginLeft = number(n, "left", p.marginLeft);
        p.marginTop = number(n, "top", p.marginTop);
        p.marginRight = number(n, "right", p.marginRight);
        p.marginBottom = number(n, "bottom", p.marginBottom);
    }

    // The element children of `parent`, which must all be <name>.
    std::vector<pugi::xml_node> elements(const pugi::xml_node& parent, const char* name) const
    {
        std::vector<pugi::xml_node> out;
        for (const pugi::xml_node n : parent.children()) {
            if (n.type() != pugi::node_element)
                continue;
            if (std::string_view(n.name()) != name)
                fail(n, QStringLiteral("élément <%1> inconnu dans <%2>").arg(QString::fromUtf8(n.name()), QString::fromUtf8(parent.name())));
            out.push_back(n);
        }
        return out;
    }

    // Names of tables and formulas are given once, without letter case.
    void once(QSet<QString>& seen, const QString& name, const pugi::xml_node& n, const QString& what) const
    {
        if (seen.contains(name.toUpper()))
            fail(n, QStringLiteral("%1 %2 est nommée deux fois").arg(what, name));
        seen.insert(name.toUpper());
    }

    // The first table may not link to another table. Every later table needs both link and to. The
    // location is kept untrimmed here and trimmed when the tables are opened.
    void tables(const pugi::xml_node& parent, Collection<DatabaseTable>& out) const
    {
        attributes(parent, {});
        QSet<QString> seen;
        for (const pugi::xml_node& n : elements(parent, "table")) {
            attributes(n, {"name", "location", "link", "to", "order"});
            auto t = std::make_unique<DatabaseTable>();
            t->name_ = text(n, "name").trimmed();
            t->location_ = text(n, "location");
            t->linkFrom_ = text(n, "link").trimmed();
            t->linkTo_ = text(n, "to").trimmed();
            t->order_ = text(n, "order").trimmed();
            if (t->name_.isEmpty())
                fail(n, QStringLiteral("table sans nom"));
            once(seen, t->name_, n, QStringLiteral("la table"));
            const bool first = out.items_.empty();
            if (first && !t->linkFrom_.isEmpty())
                fail(n, QStringLiteral("la première table ne se lie à aucune autre"));
            if (!first && (t->linkFrom_.isEmpty() || t->linkTo_.isEmpty()))
                fail(n, QStringLiteral("la table %1 doit être liée à une table précédente (attributs link et to)").arg(t->name_));
            out.items_.push_back(std::move(t));
        }
    }

    // Formula names may not contain braces, because fields name a formula as {@NAME}. The formula
    // text is the element's trimmed content.
    void formulas(const pugi::xml_node& parent, Collection<FormulaFieldDefinition>& out) const
    {
        attributes(parent, {});
        QSet<QString> seen;
        for (const pugi::xml_node& n : elements(parent, "formula")) {
            attributes(n, {"name"});
            auto f = std::make_unique<FormulaFieldDefinition>();
            f->name_ = text(n, "name").trimmed();
            f->text_ = QString::fromUtf8(n.child_value()).trimmed();
            if (f->name_.isEmpty() || f->name_.contains(QLatin1Char('}')) || f->name_.contains(QLatin1Char('{')))
                fail(n, QStringLiteral("nom de formule « %1 » non valide").arg(f->name_));
            once(seen, f->name_, n, QStringLiteral("la formule"));
            out.items_.push_back(std::move(f));
        }
    }

    // kind must be one of the four section kinds. height is required and may not be negative.
    // Every element child of the section is read as an object.
    std::unique_ptr<Section> section(const pugi::xml_node& n) const
    {
        attributes(n, {"kind", "name", "height"});
        auto s = std::make_unique<Section>();
        const std::string_view kind = n.attribute("kind").value();
        if (kind == "reportHeader")
            s->kind_ = ReportHeader;
        else if (kind == "pageHeader")
            s->kind_ = PageHeader;
        else if (kind == "details")
            s->kind_ = Details;
        else if (kind == "pageFooter")
            s->kind_ = PageFooter;
        else
            fail(n, QStringLiteral("type de section « %1 » inconnu").arg(QString::fromUtf8(n.attribute("kind").value())));
        s->name_ = text(n, "name");
        s->height_ = number(n, "height", 0, true);
        if (s->height_ < 0)
            fail(n, QStringLiteral("hauteur de section négative"));
        for (const pugi::xml_node o : n.children()) {
            if (o.type() != pugi::node_element)
                continue;
            s->objects_.items_.push_back(object(o));
        }
        return s;
    }

    void box(const pugi::xml_node& n, ReportObject& o) const
    {
        // All four of x, y, w and h are required.
        o.rect_ = QRectF(number(n, "x", 0, true), number(n, "y", 0, true), number(n, "w", 0, true), number(n, "h", 0, true));
        if (o.rect_.width() < 0 || o.rect_.height() < 0)
            fail(n, QStringLiteral("largeur ou hauteur négative"));
        o.name_ = text(n, "name");
        o.suppressIfEmpty_ = flag(n, "suppressIfEmpty", false);
    }

    // Chooses the object type from the element's name. Each type checks its own set of allowed
    // attributes.
    std::unique_ptr<ReportObject> object(const pugi::xml_node& n) const
    {
        const std::string_view kind = n.name();
        if (kind == "text") {
            attributes(n, {"name", "x", "y", "w", "h", "font", "size", "bold", "italic", "underline", "align", "wrap", "suppressIfEmpty"});
            auto t = std::make_unique<TextObject>();
            box(n, *t);
            t->font_ = font(n, default_);
            t->text_ = QString::fromUtf8(n.child_value());
            t->align_ = align(n);
            t->wrap_ = flag(n, "wrap", false);
            return t;
        }
        // Fields and special fields share FieldObject but allow different attributes. Only special
        // allows format, so a field with a format attribute already fails in attributes().
        if (kind == "field" || kind == "special") {
            if (kind == "field")
                attributes(n, {"name", "x", "y", "w", "h", "font", "size", "bold", "italic", "underline", "align", "wrap", "suppressIfEmpty", "value"});
            else
                attributes(n, {"name", "x", "y", "w", "h", "font", "size", "bold", "italic", "underline", "align", "value", "format"});
            auto f = std::make_unique<FieldObject>();
            box(n, *f);
            f->font_ = font(n, default_);
            f->align_ = align(n);
            f->wrap_ = flag(n, "wrap", false);
            const QString value = text(n, "value").trimmed();
            if (kind == "field") {
                // Only the braces are checked here. The name inside is checked when the source is
                // compiled against the tables.
                if (!value.startsWith(QLatin1Char('{')) || !value.endsWith(QLatin1Char('}')))
                    fail(n, QStringLiteral("un champ s'écrit {TABLE.CHAMP} ou {@FORMULE}, pas « %1 »").arg(value));
                f->source_ = value;
            } else if (n.attribute("format") && !text(n, "format").contains(QLatin1String("%1"))) {
                fail(n, QStringLiteral("le format d'un champ spécial doit contenir %1"));
            } else if (value == QLatin1String("printDate"))
                f->special_ = PrintDate;
            else if (value == QLatin1String("pageNumber"))
                f->special_ = PageNumber;
            else if (value == QLatin1String("pageCount"))
                f->special_ = PageCount;
            else
                fail(n, QStringLiteral("champ spécial « %1 » inconnu").arg(value));
            if (n.attribute("format"))
                f->format_ = text(n, "format");
            return f;
        }
        if (kind == "line") {
            attributes(n, {"name", "x1", "y1", "x2", "y2", "width", "colour"});
            auto l = std::make_unique<LineObject>(KindLine);
            const double x1 = number(n, "x1", 0, true), y1 = number(n, "y1", 0, true);
            const double x2 = number(n, "x2", 0, true), y2 = number(n, "y2", 0, true);
            // Built from the two end points without box(). A QRectF made from two points is not
            // normalised, so a line drawn from x1 = 100 to x2 = 0 has width -100.
            l->rect_ = QRectF(QPointF(x1, y1), QPointF(x2, y2));
            l->name_ = text(n, "name");
            l->width_ = number(n, "width", l->width_);
            l->colour_ = colour(n, "colour", l->colour_);
            return l;
        }
        if (kind == "box") {
            attributes(n, {"name", "x", "y", "w", "h", "width", "colour", "fill"});
            auto b = std::make_unique<LineObject>(KindBox);
            box(n, *b);
            b->width_ = number(n, "width", b->width_);
            b->colour_ = colour(n, "colour", b->colour_);
            // An absent fill gives an invalid QColor.
            b->fill_ = colour(n, "fill", QColor());
            return b;
        }
        if (kind == "list") {
            // A list has no h attribute. Its height is set to the header height plus one row
            // height.
            attributes(n, {"name", "x", "y", "w", "table", "font", "size", "bold", "italic", "underline", "headerHeight", "rowHeight", "headerFill", "suppressIfEmpty"});
            auto l = std::make_unique<ListObject>();
            l->table_ = text(n, "table").trimmed();
            if (l->table_.isEmpty())
                fail(n, QStringLiteral("liste sans table"));
            l->font_ = font(n, default_);
            // The header uses the list's font in bold.
            l->headerFont_ = l->font_;
            l->headerFont_.bold_ = true;
            l->headerHeight_ = number(n, "headerHeight", l->headerHeight_);
            l->rowHeight_ = number(n, "rowHeight", l->rowHeight_);
            if (l->rowHeight_ <= 0 || l->headerHeight_ < 0)
                fail(n, QStringLiteral("hauteur de ligne non valide"));
            l->headerFill_ = colour(n, "headerFill", QColor());
            l->name_ = text(n, "name");
            l->suppressIfEmpty_ = flag(n, "suppressIfEmpty", false);
            // Without w, the width is the sum of the column widths: columns of 40 and 60 give 100.
            double width = 0;
            for (const pugi::xml_node& c : elements(n, "column")) {
                attributes(c, {"header", "value", "width", "align"});
                ListObject::Column col;
                col.header = text(c, "header");
                col.source = text(c, "value").trimmed();
                col.width = number(c, "width", 0, true);
                col.align = align(c);
                if (col.width <= 0)
                    fail(c, QStringLiteral("largeur de colonne non valide"));
                width += col.width;
                l->columns_.push_back(col);
            }
            if (l->columns_.empty())
                fail(n, QStringLiteral("liste sans colonne"));
            // Built after the columns, so that their total width and the final heights are known.
            l->rect_ = QRectF(number(n, "x", 0, true), number(n, "y", 0, true), number(n, "w", width), l->headerHeight_ + l->rowHeight_);
            return l;
        }
        // Any other element name fails.
        fail(n, QStringLiteral("objet <%1> inconnu").arg(QString::fromUtf8(n.name())));
    }
};

} // namespace

ReportPtr Application::OpenReport(const QString& fileName) const
{
    // "\" or "/" between folders; the name found without letter case.
    const QString found = rt::FindFile(fileName);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        rt::Raise(rt::ErrFileNotFoundIO, QStringLiteral("Le fichier d'état « %1 » est introuvable.")
                                             .arg(QDir::toNativeSeparators(QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath())));
    QFile f(found);
    if (!f.open(QIODevice::ReadOnly))
        rt::Raise(ErrBadFile, QStringLiteral("Le fichier d'état « %1 » ne peut pas être lu : %2.").arg(QDir::toNativeSeparators(QFileInfo(found).absoluteFilePath()), f.errorString()));
    // The size is checked before readAll, so a file over 16 MB is never loaded into memory.
    if (f.size() > MaxFileSize)
        rt::Raise(ErrBadFile, QStringLiteral("Le fichier d'état « %1 » est trop volumineux pour un état (plus de %2 Mo).")
                                  .arg(QDir::toNativeSeparators(QFileInfo(found).absoluteFilePath()), QString::number(MaxFileSize / (1024 * 1024))));
    return readReport(found, f.readAll());
}

// Parses bytes that are already in memory. fileName is used for the messages and to resolve the
// tables' folder.
ReportPtr readReport(const QString& fileName, const QByteArray& content) { return Reader(fileName, content).read(); }

} // namespace report
