#include "platform/word/package.h"

#include "platform/word/errors.h"
#include "platform/word/leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace word {

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// Whether a part name is a plain relative path: no root, drive or
// backslash, no empty, "." or ".." folder. Any other name could reach a
// file outside the package once copied into a document.
bool plainRelative(QStringView name)
{
    if (name.isEmpty() || name.contains(u'\\'))
        return false;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false;
    for (const QStringView folder : name.tokenize(u'/'))
        if (folder.isEmpty() || folder == u"." || folder == u"..")
            return false;
    return true;
}

// Whether the nodes of `doc`, parsed from `size` bytes, nest deeper than
// `limit` levels, without walking deeper than that.
bool nestedDeeperThan(const pugi::xml_document& doc, qsizetype size, int limit)
{
    // Each level takes a start and an end tag, seven bytes at the least
    // ("<a>", "</a>"): a part smaller than that cannot go so deep.
    if (size < 7 * qsizetype(limit))
        return false;
    int depth = 1;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (depth > limit)
            return true;
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            ++depth;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n)
            n = n.next_sibling();
    }
    return false;
}

struct PugiWriter : pugi::xml_writer {
    QByteArray* out;
    void write(const void* data, size_t size) override { out->append(static_cast<const char*>(data), qsizetype(size)); }
};

// Joins a relationship target to the folder of its source part.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    QString t = target;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString joined;
    if (t.startsWith(QLatin1Char('/')))
        joined = t.mid(1);
    else {
        const qsizetype cut = sourcePart.lastIndexOf(QLatin1Char('/'));
        joined = (cut < 0 ? QString() : sourcePart.left(cut + 1)) + t;
    }
    QStringList out;
    for (const QString& piece : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << piece;
    }
    return out.join(QLatin1Char('/'));
}

// The target of `targetPart` written relative to the folder of `sourcePart`.
QString relativeTarget(const QString& sourcePart, const QString& targetPart)
{
    const qsizetype cut = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut < 0 ? QString() : sourcePart.left(cut + 1);
    if (!folder.isEmpty() && targetPart.startsWith(folder))
        return targetPart.mid(folder.size());
    return QLatin1Char('/') + targetPart;
}

} // namespace

namespace {

void serializeInto(const pugi::xml_document& doc, QByteArray& out)
{
    out.resize(0);
    PugiWriter w;
    w.out = &out;
    const bool hasDeclaration = doc.first_child().type() == pugi::node_declaration;
    if (!hasDeclaration)
        out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    doc.save(w, "", pugi::format_raw | (hasDeclaration ? 0u : unsigned(pugi::format_no_declaration)), pugi::encoding_utf8);
}

} // namespace

QByteArray serialize(const pugi::xml_document& doc)
{
    QByteArray out;
    out.reserve(16 * 1024);
    serializeInto(doc, out);
    return out;
}

struct Package::Impl {
    struct Entry {
        QString name;
        zip_int64_t index = -1;                 // in the origin archive, -1 for a new part
        std::unique_ptr<pugi::xml_document> doc;
        bool dirty = false;                     // the XML was changed
        bool hasData = false;                   // `data` replaces the stored bytes
        QByteArray data;
        bool removed = false;
        RawEntry raw;                           // the stored bytes, once read for a save
        RawEntry fresh;                         // the new content compressed, until it changes again
    };
    QString shownName; // the file, as messages name it
    qint64 xmlParsed = 0; // the bytes of the XML parts parsed so far
    QByteArray origin;
    zip_source_t* originSource = nullptr;
    zip_t* originZip = nullptr;
    std::vector<Entry> entries;
    // The first part not removed under each name, and under each name
    // without letter case.
    QHash<QString, size_t> byName;
    QHash<QString, size_t> byFoldedName;
    QByteArray archive; // the last archive written (its room is kept for the next)

    ~Impl()
    {
        if (originZip)
            zip_discard(originZip);
    }

    void index(size_t i)
    {
        if (!byName.contains(entries[i].name))
            byName.insert(entries[i].name, i);
        const QString folded = entries[i].name.toCaseFolded();
        if (!byFoldedName.contains(folded))
            byFoldedName.insert(folded, i);
    }
    void reindex()
    {
        byName.clear();
        byFoldedName.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].removed)
                index(i);
    }

    Entry* find(const QString& part)
    {
        auto it = byName.constFind(part);
        if (it == byName.cend()) {
            it = byFoldedName.constFind(part.toCaseFolded());
            if (it == byFoldedName.cend())
                return nullptr;
        }
        return &entries[*it];
    }

    // The part inflated. Its size as the zip states it is checked before
    // anything is inflated; inflating stops at that size, and a part that
    // holds more than it states, or whose checksum is wrong, gives nothing.
    QByteArray read(const Entry& e) const
    {
        if (e.hasData)
            return e.data;
        if (e.index < 0 || !originZip)
            return {};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(originZip, zip_uint64_t(e.index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {};
        if (st.size > zip_uint64_t(limits::Part))
            raise(ErrTooLarge, QStringLiteral("Le fichier %1 est trop volumineux : sa partie %2 dépasse %3 Mo une fois décompressée.")
                                   .arg(shown(shownName), e.name, megabytes(limits::Part)));
        zip_file_t* f = zip_fopen_index(originZip, zip_uint64_t(e.index), 0);
        if (!f)
            return {};
        QByteArray buf;
        buf.resize(qsizetype(st.size));
        const zip_int64_t n = zip_fread(f, buf.data(), st.size);
        char more = 0;
        const zip_int64_t beyond = n < 0 ? -1 : zip_fread(f, &more, 1); // 0 at the end, once the checksum is verified
        zip_fclose(f);
        if (n < 0 || beyond != 0)
            return {};
        buf.resize(qsizetype(n));
        return buf;
    }
};

Package::Package()
    : d(std::make_unique<Impl>())
{
}
Package::~Package() = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;

Package Package::fromFile(const QString& path)
{
    QFile f(path);
    const QFileInfo info(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        raise(ErrFileNotFound, QStringLiteral("Ce fichier est introuvable : %1").arg(shown(path)));
    if (info.size() > limits::Package)
        raise(ErrTooLarge, QStringLiteral("Le fichier %1 est trop volumineux pour être ouvert (plus de %2 Mo).").arg(shown(path), megabytes(limits::Package)));
    return fromBytes(f.readAll(), path);
}

Package Package::fromBytes(const QByteArray& bytes, const QString& shownName)
{
    if (bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        raise(ErrBadFormat, QStringLiteral("Le fichier %1 est au format binaire des anciennes versions : enregistrez-le au format Open XML (.dotx ou .docx) pour l'utiliser.").arg(shown(shownName)));
    const QString notOpenXml = QStringLiteral("Le fichier %1 n'est pas un document Open XML, ou il est endommagé.").arg(shown(shownName));
    if (!bytes.startsWith("PK"))
        raise(ErrBadFormat, notOpenXml);
    Package p;
    p.d->shownName = shownName;
    p.d->origin = bytes;
    zip_error_t err;
    zip_error_init(&err);
    p.d->originSource = zip_source_buffer_create(p.d->origin.constData(), zip_uint64_t(p.d->origin.size()), 0, &err);
    if (p.d->originSource)
        p.d->originZip = zip_open_from_source(p.d->originSource, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!p.d->originZip) {
        if (p.d->originSource)
            zip_source_free(p.d->originSource);
        p.d->originSource = nullptr;
        zip_error_fini(&err);
        raise(ErrBadFormat, notOpenXml);
    }
    zip_error_fini(&err);
    // The names and sizes the zip states, checked before any part is
    // inflated.
    const zip_int64_t n = zip_get_num_entries(p.d->originZip, 0);
    if (n > limits::Parts)
        raise(ErrTooLarge, QStringLiteral("Le fichier %1 contient trop de parties (plus de %2) pour être ouvert.").arg(shown(shownName), QString::number(limits::Parts)));
    zip_uint64_t inflated = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(p.d->originZip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        const QString part = QString::fromUtf8(name);
        if (!plainRelative(part.endsWith(QLatin1Char('/')) ? QStringView(part).chopped(1) : QStringView(part)))
            raise(ErrBadFormat, QStringLiteral("Le fichier %1 est refusé : le nom de partie « %2 » n'est pas un chemin relatif simple.")
                                    .arg(shown(shownName), part));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(p.d->originZip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            inflated += std::min(st.size, zip_uint64_t(limits::Package) + 1);
        if (inflated > zip_uint64_t(limits::Package))
            raise(ErrTooLarge, QStringLiteral("Le fichier %1 est trop volumineux : ses parties dépassent %2 Mo une fois décompressées.")
                                   .arg(shown(shownName), megabytes(limits::Package)));
        if (part.endsWith(QLatin1Char('/')))
            continue; // a folder entry
        Impl::Entry e;
        e.name = part;
        e.index = i;
        p.d->entries.push_back(std::move(e));
        p.d->index(p.d->entries.size() - 1);
    }
    if (!p.has(kContentTypes))
        raise(ErrBadFormat, notOpenXml);
    return p;
}

bool Package::has(const QString& part) const { return d->find(part) != nullptr; }

QStringList Package::partNames() const
{
    QStringList names;
    for (const auto& e : d->entries)
        if (!e.removed)
            names << e.name;
    return names;
}

pugi::xml_document& Package::xml(const QString& part)
{
    Impl::Entry* e = d->find(part);
    if (!e)
        raise(ErrBadFormat, QStringLiteral("Le document est incomplet : la partie %1 manque.").arg(part));
    if (!e->doc) {
        const QByteArray data = d->read(*e);
        d->xmlParsed += data.size();
        if (d->xmlParsed > limits::Xml)
            raise(ErrTooLarge, QStringLiteral("Le fichier %1 est trop volumineux : ses parties XML dépassent %2 Mo une fois décompressées.")
                                   .arg(shown(d->shownName), megabytes(limits::Xml)));
        auto doc = std::make_unique<pugi::xml_document>();
        const auto result = doc->load_buffer(data.constData(), size_t(data.size()),
                                             pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single,
                                             pugi::encoding_auto);
        if (!result)
            raise(ErrBadFormat, QStringLiteral("Le document %1 est endommagé : sa partie %2 n'est pas lisible.").arg(shown(d->shownName), part));
        // Checked here, before anything walks the part.
        if (nestedDeeperThan(*doc, data.size(), limits::Nesting))
            raise(ErrBadFormat, QStringLiteral("Le fichier %1 est refusé : sa partie %2 imbrique ses éléments sur plus de %3 niveaux.")
                                    .arg(shown(d->shownName), part, QString::number(limits::Nesting)));
        e->doc = std::move(doc);
    }
    return *e->doc;
}

QByteArray Package::bytes(const QString& part) const
{
    Impl::Entry* e = d->find(part);
    if (!e)
        return {};
    if (e->dirty && e->doc)
        return serialize(*e->doc);
    return d->read(*e);
}

void Package::touch(const QString& part)
{
    if (Impl::Entry* e = d->find(part)) {
        e->dirty = true;
        e->fresh.loaded = false;
        changed_ = true;
    }
}

void Package::setXml(const QString& part, const QByteArray& xmlText)
{
    setBytes(part, xmlText);
    xml(part);
}

void Package::setBytes(const QString& part, const QByteArray& data)
{
    Impl::Entry* e = d->find(part);
    if (!e) {
        d->entries.push_back(Impl::Entry{});
        e = &d->entries.back();
        e->name = part;
        d->index(d->entries.size() - 1);
    }
    e->doc.reset();
    e->dirty = false;
    e->fresh.loaded = false;
    e->hasData = true;
    e->data = data;
    changed_ = true;
}

void Package::remove(const QString& part)
{
    if (Impl::Entry* e = d->find(part)) {
        e->removed = true;
        e->doc.reset();
        d->reindex();
        changed_ = true;
    }
}

QString Package::contentType(const QString& part)
{
    pugi::xml_node types = xml(kContentTypes).child("Types");
    const QString name = QLatin1Char('/') + part;
    for (pugi::xml_node o : types.children("Override"))
        if (QString::fromUtf8(o.attribute("PartName").value()).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(o.attribute("ContentType").value());
    const QString ext = part.mid(part.lastIndexOf(QLatin1Char('.')) + 1);
    for (pugi::xml_node o : types.children("Default"))
        if (QString::fromUtf8(o.attribute("Extension").value()).compare(ext, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(o.attribute("ContentType").value());
    return QString();
}

void Package::setContentType(const QString& part, const QString& type)
{
    pugi::xml_node types = xml(kContentTypes).child("Types");
    const QString name = QLatin1Char('/') + part;
    for (pugi::xml_node o = types.child("Override"); o;) {
        pugi::xml_node next = o.next_sibling("Override");
        if (QString::fromUtf8(o.attribute("PartName").value()).compare(name, Qt::CaseInsensitive) == 0)
            types.remove_child(o);
        o = next;
    }
    if (!type.isEmpty()) {
        pugi::xml_node o = types.append_child("Override");
        o.append_attribute("PartName") = name.toUtf8().constData();
        o.append_attribute("ContentType") = type.toUtf8().constData();
    }
    touch(kContentTypes);
}

QString Package::relsPart(const QString& sourcePart)
{
    const qsizetype cut = sourcePart.lastIndexOf(QLatin1Char('/'));
    return sourcePart.left(cut + 1) + QStringLiteral("_rels/") + sourcePart.mid(cut + 1) + QStringLiteral(".rels");
}

std::vector<Relationship> Package::relationships(const QString& sourcePart)
{
    std::vector<Relationship> out;
    const QString relsName = relsPart(sourcePart);
    if (!has(relsName))
        return out;
    for (pugi::xml_node r : xml(relsName).child("Relationships").children("Relationship")) {
        Relationship rel;
        rel.id = QString::fromUtf8(r.attribute("Id").value());
        rel.type = QString::fromUtf8(r.attribute("Type").value());
        rel.target = QString::fromUtf8(r.attribute("Target").value());
        rel.external = QString::fromUtf8(r.attribute("TargetMode").value()) == QLatin1String("External");
        if (!rel.external)
            rel.part = resolveTarget(sourcePart, rel.target);
        out.push_back(rel);
    }
    return out;
}

QString Package::addRelationship(const QString& sourcePart, const QString& type, const QString& targetPart)
{
    const QString relsName = relsPart(sourcePart);
    if (!has(relsName))
        setXml(relsName, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    pugi::xml_node root = xml(relsName).child("Relationships");
    QString id;
    for (int n = 1;; ++n) {
        id = QStringLiteral("rId%1").arg(n);
        bool used = false;
        for (pugi::xml_node r : root.children("Relationship"))
            used = used || QString::fromUtf8(r.attribute("Id").value()) == id;
        if (!used)
            break;
    }
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = id.toUtf8().constData();
    r.append_attribute("Type") = type.toUtf8().constData();
    r.append_attribute("Target") = relativeTarget(sourcePart, targetPart).toUtf8().constData();
    touch(relsName);
    return id;
}

void Package::removeRelationship(const QString& sourcePart, const QString& id)
{
    const QString relsName = relsPart(sourcePart);
    if (!has(relsName))
        return;
    pugi::xml_node root = xml(relsName).child("Relationships");
    for (pugi::xml_node r : root.children("Relationship"))
        if (QString::fromUtf8(r.attribute("Id").value()) == id) {
            root.remove_child(r);
            touch(relsName);
            return;
        }
}

QString Package::mainPart()
{
    for (const Relationship& r : relationships(QString()))
        if (r.type == QLatin1String(rel::OfficeDocument) && !r.external)
            return r.part;
    return QString();
}

namespace {

void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace

void Package::rawEntry(int i, RawEntry& out)
{
    Impl::Entry& e = d->entries[size_t(i)];
    if (!e.raw.loaded) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(d->originZip, zip_uint64_t(e.index), 0, &st) != 0 || (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE))
            raise(ErrCannotSave);
        zip_file_t* f = zip_fopen_index(d->originZip, zip_uint64_t(e.index), ZIP_FL_COMPRESSED);
        if (!f)
            raise(ErrCannotSave);
        e.raw.data.resize(qsizetype(st.comp_size));
        const zip_int64_t n = zip_fread(f, e.raw.data.data(), st.comp_size);
        zip_fclose(f);
        if (n != zip_int64_t(st.comp_size))
            raise(ErrCannotSave);
        e.raw.crc = st.crc;
        e.raw.size = quint32(st.size);
        e.raw.method = st.comp_method;
        e.raw.loaded = true;
    }
    out = e.raw;
}

const QByteArray& Package::zipBytes()
{
    // Written here rather than through the zip library: an archive of a few
    // small parts is written at every save of a letter (after each of its
    // lines). The parts nobody changed are copied as they were stored,
    // compressed; the parts written anew are stored as they are, which
    // every reader takes and which spares compressing the text again at
    // each save of a letter of a few tens of kilobytes.
    // The local time, in the zip's form; worked out again only when the
    // second changes (the time zone is read at each conversion).
    thread_local qint64 second = -1;
    thread_local quint32 dosTime = 0, dosDate = 0;
    if (const qint64 nowSecond = QDateTime::currentSecsSinceEpoch(); nowSecond != second) {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSecond);
        dosTime = quint32(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
        dosDate = quint32((std::max(1980, now.date().year()) - 1980) << 9 | now.date().month() << 5 | now.date().day());
        second = nowSecond;
    }
    QByteArray& out = d->archive;
    out.resize(0);
    QByteArray central;
    int count = 0;
    for (size_t i = 0; i < d->entries.size(); ++i) {
        Impl::Entry& e = d->entries[i];
        if (e.removed)
            continue;
        RawEntry raw;
        if (!(e.dirty || e.hasData || e.index < 0)) {
            rawEntry(int(i), raw);
        } else {
            if (!e.fresh.loaded) {
                thread_local QByteArray scratch; // its room is kept from one save to the next
                if (e.dirty && e.doc)
                    serializeInto(*e.doc, scratch);
                const QByteArray& plain = e.dirty && e.doc ? scratch : e.data;
                e.fresh.data = plain;
                e.fresh.crc = quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size())));
                e.fresh.size = quint32(plain.size());
                e.fresh.method = 0; // stored
                e.fresh.loaded = true;
            }
            raw = e.fresh;
        }
        const QByteArray name = e.name.toUtf8();
        const quint32 offset = quint32(out.size());
        auto header = [&](QByteArray& to, bool centralEntry) {
            put32(to, centralEntry ? 0x02014b50 : 0x04034b50);
            if (centralEntry)
                put16(to, 20);
            put16(to, 20);      // version needed
            put16(to, 0x0800);  // names in UTF-8
            put16(to, raw.method);
            put16(to, dosTime);
            put16(to, dosDate);
            put32(to, raw.crc);
            put32(to, quint32(raw.data.size()));
            put32(to, raw.size);
            put16(to, quint32(name.size()));
            put16(to, 0); // extra field
            if (centralEntry) {
                put16(to, 0); // comment
                put16(to, 0); // disk
                put16(to, 0); // internal attributes
                put32(to, 0); // external attributes
                put32(to, offset);
            }
            to.append(name);
        };
        header(out, false);
        out.append(raw.data);
        header(central, true);
        ++count;
    }
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(count));
    put16(out, quint32(count));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

namespace {

// Why a file could not be written, in the user's words.
QString reasonOf(int error, const QString& path)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein.");
    case EFBIG:
        return QStringLiteral("le fichier dépasse la taille permise.");
    case ENAMETOOLONG:
        return QStringLiteral("le nom est trop long pour le système de fichiers.");
    case EROFS:
        return QStringLiteral("le disque n'accepte que la lecture.");
    case EISDIR:
        return QStringLiteral("c'est le nom d'un dossier.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("le dossier n'existe pas.");
    case EACCES:
    case EPERM:
        return QFileInfo(QFileInfo(path).path()).isWritable()
            ? QStringLiteral("le fichier est protégé.")
            : QStringLiteral("le dossier n'est pas accessible en écriture.");
    case EIO:
        return QStringLiteral("le disque ne répond pas.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
    }
}

// The beginning of the names of a target's temporary files: ".~", the
// target's name and ".". The name is cut so that the whole name (this
// beginning, the owner tag of any process of this host, "." and eight
// digits) stays within the file systems' limit of 255 bytes, the same for
// every process of this host.
QString tempPrefix(const QString& fileName)
{
    const qsizetype room = 255 - 2 - 1 - ownerTagRoom() - 9;
    QString name = fileName;
    while (!name.isEmpty() && QFile::encodeName(name).size() > room)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QStringLiteral(".~") + name + QLatin1Char('.');
}

// Writes all of `bytes` to the open file; false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

void Package::saveTo(const QString& path)
{
    // The archive is written to a temporary file beside the target, which
    // then replaces the target: a failure leaves the target as it was. The
    // temporary file's name tells this host and process; those that saves
    // of ended processes of this host left beside the target (a program
    // killed while it saved) are removed once per target and run.
    const QByteArray& bytes = zipBytes();
    const QFileInfo info(path);
    const QString prefix = tempPrefix(info.fileName());
    static QSet<QString> cleaned;
    if (!cleaned.contains(path)) {
        removeEnded(info.path(), prefix);
        cleaned.insert(path);
    }
    const QByteArray target = QFile::encodeName(path);
    const QByteArray stem = QFile::encodeName(info.dir().filePath(prefix + ownerTag() + QLatin1Char('.')));
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        temp = stem + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break; // not a name already taken: the folder refuses
    }
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (!writeAll(fd, bytes))
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && std::rename(temp.constData(), target.constData()) != 0)
            error = errno;
        if (error == 0)
            return;
        ::unlink(temp.constData());
    }
    raise(
        ErrCannotSave,
        QStringLiteral("Le document n'a pas pu être enregistré sous %1 : %2").arg(shown(path), reasonOf(error, path)));
}

} // namespace word
