/*
 * Checks a word-processing package's structure and returns its faults as readable lines. readZip
 * loads every part into memory. The XML and relationship parts are then parsed, and content types
 * are matched against the part names. The relationship files are followed to find the main part,
 * and its headers, footers, notes and comments are walked element by element. Bookmark ids and
 * names are shared across all those parts, while open bookmark starts and paragraph ids are
 * tracked per part.
 */
#include "support/docx_check.h"

#include "platform/word/schema.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QFile>
#include <QHash>
#include <QSet>

#include <cstring>
#include <functional>
#include <map>

namespace docxcheck {

namespace {

struct Zip {
    std::map<QString, QByteArray> parts;
    QStringList faults;
};

Zip readZip(const QString& file)
{
    Zip z;
    int err = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a damaged central
    // directory is reported here and ends the check.
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        z.faults << QStringLiteral("not a zip archive (libzip error %1)").arg(err);
        return z;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray data;
        data.resize(qsizetype(st.size));
        if (!f || zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
            z.faults << QStringLiteral("part %1 cannot be read").arg(name);
        if (f)
            zip_fclose(f);
        // A repeated name is reported, and the later entry's data replaces the earlier one in
        // parts.
        if (z.parts.count(name))
            z.faults << QStringLiteral("part %1 stored twice").arg(name);
        // Folder entries still count toward the duplicate check but hold no data.
        if (!name.endsWith(QLatin1Char('/')))
            z.parts[name] = data;
    }
    zip_close(za);
    return z;
}

// Resolves a relationship target against the folder of its source part, and a leading "/" makes it
// start from the package root. For example, source "word/document.xml" with target
// "../customXml/item1.xml" gives "customXml/item1.xml". A ".." above the root is dropped.
QString resolve(const QString& source, const QString& target)
{
    QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : source.left(source.lastIndexOf(QLatin1Char('/')) + 1) + target;
    QStringList out;
    for (const QString& p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (p != QLatin1String("."))
            out << p;
    }
    return out.join(QLatin1Char('/'));
}

QString sourceOf(const QString& relsPart)
{
    // word/_rels/document.xml.rels -> word/document.xml; _rels/.rels -> ""
    const QString folder = relsPart.left(relsPart.indexOf(QLatin1String("_rels/")));
    QString name = relsPart.mid(relsPart.lastIndexOf(QLatin1Char('/')) + 1);
    // Removes ".rels", leaving the name of the part the relationships belong to.
    name.chop(5);
    return folder + name;
}

bool isText(const pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

} // namespace

QStringList faults(const QString& file, MainType expected)
{
    Zip z = readZip(file);
    QStringList out = z.faults;
    // Archive faults end the check, and no XML is examined.
    if (!out.isEmpty())
        return out;
    std::map<QString, pugi::xml_document> xml;
    for (auto& [name, data] : z.parts) {
        if (!(name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))))
            continue;
        // parse_ws_pcdata_single keeps whitespace-only text that is an element's only child, so a
        // w:t holding only blanks still reaches the xml:space check.
        if (!xml[name].load_buffer(data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata_single))
            out << QStringLiteral("part %1 is not well-formed XML").arg(name);
    }
    // The remaining checks all need the content types, so a package without them stops here.
    if (!xml.count(QStringLiteral("[Content_Types].xml")))
        return out << QStringLiteral("[Content_Types].xml missing");

    // Content types.
    pugi::xml_node types = xml[QStringLiteral("[Content_Types].xml")].child("Types");
    QHash<QString, QString> overrides, defaults;
    for (pugi::xml_node o : types.children("Override")) {
        const QString part = QString::fromUtf8(o.attribute("PartName").value());
        // Override names are stored without their leading "/" and lower-cased, so they match the
        // zip's part names whatever their case.
        overrides[part.mid(1).toLower()] = QString::fromUtf8(o.attribute("ContentType").value());
        bool found = false;
        for (const auto& [name, data] : z.parts)
            found = found || name.compare(part.mid(1), Qt::CaseInsensitive) == 0;
        if (!found)
            out << QStringLiteral("content type given for a missing part %1").arg(part);
    }
    for (pugi::xml_node d : types.children("Default"))
        defaults[QString::fromUtf8(d.attribute("Extension").value()).toLower()] = QString::fromUtf8(d.attribute("ContentType").value());
    // An override wins; otherwise the default for the extension applies, so
    // "word/media/image1.PNG" looks up "png".
    auto typeOf = [&](const QString& part) {
        if (overrides.contains(part.toLower()))
            return overrides[part.toLower()];
        return defaults.value(part.mid(part.lastIndexOf(QLatin1Char('.')) + 1).toLower());
    };
    for (const auto& [name, data] : z.parts)
        if (name != QLatin1String("[Content_Types].xml") && typeOf(name).isEmpty())
            out << QStringLiteral("part %1 has no content type").arg(name);

    // Relationships.
    QString mainPart;
    // Ids must be unique within each relationship file. External targets are not looked up in the
    // package.
    for (auto& [name, doc] : xml) {
        if (!name.endsWith(QLatin1String(".rels")))
            continue;
        const QString source = sourceOf(name);
        QSet<QString> ids;
        for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
            const QString id = QString::fromUtf8(r.attribute("Id").value());
            if (ids.contains(id))
                out << QStringLiteral("%1: relationship id %2 used twice").arg(name, id);
            ids.insert(id);
            if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
                continue;
            const QString target = resolve(source, QString::fromUtf8(r.attribute("Target").value()));
            if (!z.parts.count(target))
                out << QStringLiteral("%1: relationship %2 points to a missing part %3").arg(name, id, target);
            // The main part is the target of the package-level relationship whose type ends in
            // "/officeDocument".
            if (name == QLatin1String("_rels/.rels") && QString::fromUtf8(r.attribute("Type").value()).endsWith(QLatin1String("/officeDocument")))
                mainPart = target;
        }
    }
    if (mainPart.isEmpty())
        return out << QStringLiteral("no main document part");
    const QString mainType = typeOf(mainPart);
    const bool isTemplate = mainType.contains(QLatin1String("template"), Qt::CaseInsensitive);
    // A template is recognised by "template" anywhere in the main part's content type, whatever
    // its case.
    if (isTemplate != (expected == MainType::Template))
        out << QStringLiteral("main part has the content type %1").arg(mainType);

    // The text parts: the main document and its headers, footers and notes.
    QStringList textParts{mainPart};
    // "word/document.xml" gives "word/_rels/document.xml.rels". When that file is absent, the
    // lookup yields an empty document, and only the main part is walked.
    const QString mainRels = mainPart.left(mainPart.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("_rels/") + mainPart.mid(mainPart.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".rels");
    for (pugi::xml_node r : xml[mainRels].child("Relationships").children("Relationship")) {
        const QString type = QString::fromUtf8(r.attribute("Type").value());
        if (type.endsWith(QLatin1String("/header")) || type.endsWith(QLatin1String("/footer")) || type.endsWith(QLatin1String("/footnotes"))
            || type.endsWith(QLatin1String("/endnotes")) || type.endsWith(QLatin1String("/comments")))
            textParts << resolve(mainPart, QString::fromUtf8(r.attribute("Target").value()));
    }
    // Bookmark ids and case-folded names are gathered across all text parts, so a name repeated in
    // a header and the body is a fault.
    QHash<QString, QString> bookmarkIds;   // id -> part
    QSet<QString> bookmarkNames;
    for (const QString& part : textParts) {
        if (!xml.count(part))
            continue;
        // Counts starts per id. An accepted end sets the count to -1, so a second end, or an end
        // after two starts, is reported.
        QHash<QString, int> open; // id -> starts still open
        QSet<QString> paraIds;
        std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element)
                    continue;
                // The whole subtree under mc:Fallback is skipped, not only the element itself.
                if (isText(c, "mc:Fallback"))
                    continue;
                std::string_view bad;
                if (!word::schema::inOrder(c, &bad))
                    out << QStringLiteral("%1: %2 out of place in %3").arg(part, QString::fromUtf8(bad.data(), qsizetype(bad.size())), QString::fromUtf8(c.name()));
                if (isText(c, "w:bookmarkStart")) {
                    const QString id = QString::fromUtf8(c.attribute("w:id").value());
                    const QString name = QString::fromUtf8(c.attribute("w:name").value());
                    if (bookmarkIds.contains(id))
                        out << QStringLiteral("%1: bookmark id %2 used twice").arg(part, id);
                    if (bookmarkNames.contains(name.toCaseFolded()))
                        out << QStringLiteral("%1: bookmark %2 written twice").arg(part, name);
                    bookmarkIds[id] = part;
                    bookmarkNames.insert(name.toCaseFolded());
                    open[id] += 1;
                } else if (isText(c, "w:bookmarkEnd")) {
                    const QString id = QString::fromUtf8(c.attribute("w:id").value());
                    if (open.value(id) != 1)
                        out << QStringLiteral("%1: bookmark end %2 without its start").arg(part, id);
                    // Example: a start then an end gives 1 and then -1, with no fault. A second
                    // end then sees -1, which is reported and left as it is.
                    open[id] = open.value(id) == 1 ? -1 : open.value(id);
                } else if (isText(c, "w:tc")) {
                    pugi::xml_node last;
                    // The last element child, ignoring cell properties and bookmarks, must be a
                    // w:p.
                    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling())
                        if (k.type() == pugi::node_element && !isText(k, "w:tcPr") && !isText(k, "w:bookmarkStart") && !isText(k, "w:bookmarkEnd"))
                            last = k;
                    if (!last || !isText(last, "w:p"))
                        out << QStringLiteral("%1: a table cell does not end with a paragraph").arg(part);
                } else if (isText(c, "w:t") || isText(c, "w:instrText") || isText(c, "w:delText")) {
                    const QString t = QString::fromUtf8(c.text().get());
                    // Only text beginning or ending in whitespace needs xml:space="preserve";
                    // other text passes without it.
                    if (!t.isEmpty() && (t.front().isSpace() || t.back().isSpace())
                        && std::strcmp(c.attribute("xml:space").value(), "preserve") != 0)
                        out << QStringLiteral("%1: text \"%2\" loses its blanks (no xml:space)").arg(part, t);
                } else if (isText(c, "w:p")) {
                    const QString pid = QString::fromUtf8(c.attribute("w14:paraId").value());
                    // Paragraphs without a w14:paraId are never compared.
                    if (!pid.isEmpty() && paraIds.contains(pid))
                        out << QStringLiteral("%1: paragraph id %2 used twice").arg(part, pid);
                    paraIds.insert(pid);
                }
                walk(c);
            }
        };
        walk(xml[part].document_element());
        // A count still above 0 is a start that no end closed.
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it.value() > 0)
                out << QStringLiteral("%1: bookmark %2 has no end").arg(part, it.key());
    }
    return out;
}

} // namespace docxcheck
