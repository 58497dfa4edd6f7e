#pragma once
// An Open XML package: the zip of parts of a document. Parts are read from
// the file's bytes when first asked for; XML parts are parsed once and kept.
// Saving copies the parts nobody changed still compressed, from the bytes the
// package was read from, and stores the others as they are.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <vector>

namespace word {

namespace ct {
inline constexpr const char* Document = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* DocumentMacro = "application/vnd.ms-word.document.macroEnabled.main+xml";
inline constexpr const char* Template = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char* TemplateMacro = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
inline constexpr const char* Header = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr const char* Footer = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr const char* Relationships = "application/vnd.openxmlformats-package.relationships+xml";
} // namespace ct

namespace rel {
inline constexpr const char* OfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* Header = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr const char* Footer = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr const char* Footnotes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
inline constexpr const char* Endnotes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";
inline constexpr const char* Settings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char* VbaProject = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
} // namespace rel

// What a package may hold: far above the documents word processors write,
// so that a file anyone can put in the shared folder neither exhausts the
// memory nor the stack. Beyond them, a package is refused before its parts
// are inflated or walked.
namespace limits {
inline constexpr qint64 Package = 256 * 1024 * 1024; // the file, and its parts inflated together
inline constexpr qint64 Part = 64 * 1024 * 1024;     // one part inflated
inline constexpr qint64 Xml = 64 * 1024 * 1024;      // the XML parts parsed, together (their nodes take some 20 times that)
inline constexpr int Parts = 65535;                   // parts of a zip without its large-archive extension
inline constexpr int Nesting = 1000;                  // levels of XML nodes in a part
} // namespace limits

struct Relationship {
    QString id;
    QString type;
    QString target;   // as written
    bool external = false;
    QString part;     // the part it points to ("" when external)
};

class Package {
public:
    Package();
    ~Package();
    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;

    // Reads a package from a file or from bytes. A file that is no zip, or
    // whose part names are not plain relative paths, raises ErrBadFormat; a
    // file beyond the limits above, ErrTooLarge; both name `shownName`.
    static Package fromFile(const QString& path);
    static Package fromBytes(const QByteArray& bytes, const QString& shownName);

    bool has(const QString& part) const;
    QStringList partNames() const;

    // The XML of a part, parsed on first use; raises ErrBadFormat when the
    // part is missing, not well-formed XML or nested deeper than the limit
    // (checked before anything walks it), ErrTooLarge when it inflates
    // beyond its limit or takes the XML parsed beyond theirs.
    pugi::xml_document& xml(const QString& part);
    // The bytes of a part, as stored (uncompressed).
    QByteArray bytes(const QString& part) const;

    // A part's XML has been changed: it is written anew at the next save.
    void touch(const QString& part);
    // Adds (or replaces) a part with the given XML text or bytes.
    void setXml(const QString& part, const QByteArray& xmlText);
    void setBytes(const QString& part, const QByteArray& data);
    void remove(const QString& part);
    bool changed() const { return changed_; }

    // Content types.
    QString contentType(const QString& part);
    void setContentType(const QString& part, const QString& type); // an Override
    // Relationships of a part ("" for the package's own).
    std::vector<Relationship> relationships(const QString& sourcePart);
    QString addRelationship(const QString& sourcePart, const QString& type, const QString& targetPart);
    void removeRelationship(const QString& sourcePart, const QString& id);
    static QString relsPart(const QString& sourcePart);
    // The part that the officeDocument relationship names ("" when none).
    QString mainPart();

    // The whole package as zip bytes, and written to a file: a temporary
    // file beside the target, renamed over it. Raises ErrCannotSave.
    const QByteArray& zipBytes();
    void saveTo(const QString& path);

    // A part as stored: its compressed bytes, CRC, size and method.
    struct RawEntry {
        QByteArray data;
        quint32 crc = 0;
        quint32 size = 0;
        quint32 method = 0;
        bool loaded = false;
    };

private:
    void rawEntry(int index, RawEntry& out);
    struct Impl;
    std::unique_ptr<Impl> d;
    bool changed_ = false;
};

// Serialises an XML document as a part: no indentation, the declaration kept.
QByteArray serialize(const pugi::xml_document& doc);

} // namespace word
