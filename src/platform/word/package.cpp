#include "platform/word/package.h"

#include "platform/word/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

namespace word {

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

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

QByteArray serialize(const pugi::xml_document& doc)
{
    QByteArray out;
    out.reserve(16 * 1024);
    PugiWriter w;
    w.out = &out;
    const bool hasDeclaration = doc.first_child().type() == pugi::node_declaration;
    if (!hasDeclaration)
        out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    doc.save(w, "", pugi::format_raw | (hasDeclaration ? 0u : unsigned(pugi::format_no_declaration)), pugi::encoding_utf8);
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
    };
    QByteArray origin;
    zip_source_t* originSource = nullptr;
    zip_t* originZip = nullptr;
    std::vector<Entry> entries;

    ~Impl()
    {
        if (originZip)
            zip_discard(originZip);
    }

    Entry* find(const QString& part)
    {
        for (Entry& e : entries)
            if (!e.removed && e.name == part)
                return &e;
        for (Entry& e : entries)
            if (!e.removed && e.name.compare(part, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    QByteArray read(const Entry& e) const
    {
        if (e.hasData)
            return e.data;
        if (e.index < 0 || !originZip)
            return {};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(originZip, zip_uint64_t(e.index), 0, &st) != 0)
            return {};
        zip_file_t* f = zip_fopen_index(originZip, zip_uint64_t(e.index), 0);
        if (!f)
            return {};
        QByteArray buf;
        buf.resize(qsizetype(st.size));
        const zip_int64_t n = zip_fread(f, buf.data(), st.size);
        zip_fclose(f);
        if (n < 0)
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
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        raise(ErrFileNotFound, QStringLiteral("Ce fichier est introuvable : %1").arg(shown(path)));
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
    const zip_int64_t n = zip_get_num_entries(p.d->originZip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(p.d->originZip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        const QString part = QString::fromUtf8(name);
        if (part.endsWith(QLatin1Char('/')))
            continue; // a folder entry
        Impl::Entry e;
        e.name = part;
        e.index = i;
        p.d->entries.push_back(std::move(e));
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
        auto doc = std::make_unique<pugi::xml_document>();
        const auto result = doc->load_buffer(data.constData(), size_t(data.size()),
                                             pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single,
                                             pugi::encoding_auto);
        if (!result)
            raise(ErrBadFormat, QStringLiteral("Le document est endommagé : la partie %1 n'est pas lisible.").arg(part));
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
    }
    e->doc.reset();
    e->dirty = false;
    e->hasData = true;
    e->data = data;
    changed_ = true;
}

void Package::remove(const QString& part)
{
    if (Impl::Entry* e = d->find(part)) {
        e->removed = true;
        e->doc.reset();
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

QByteArray Package::zipBytes()
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = out ? zip_open_from_source(out, ZIP_TRUNCATE, &err) : nullptr;
    if (!za) {
        if (out)
            zip_source_free(out);
        zip_error_fini(&err);
        raise(ErrCannotSave);
    }
    zip_source_keep(out);
    std::vector<QByteArray> keep; // buffers must live until the archive is closed
    keep.reserve(d->entries.size());
    bool ok = true;
    for (Impl::Entry& e : d->entries) {
        if (e.removed)
            continue;
        zip_source_t* s = nullptr;
        const bool fresh = e.dirty || e.hasData || e.index < 0;
        if (!fresh) {
            s = zip_source_zip(za, d->originZip, zip_uint64_t(e.index), 0, 0, -1);
        } else {
            keep.push_back(e.dirty && e.doc ? serialize(*e.doc) : e.data);
            s = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        }
        const zip_int64_t idx = s ? zip_file_add(za, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (s)
                zip_source_free(s);
            ok = false;
            break;
        }
        if (fresh)
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    }
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(out);
        zip_error_fini(&err);
        raise(ErrCannotSave);
    }
    QByteArray bytes;
    if (zip_source_open(out) == 0) {
        zip_source_seek(out, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        bytes.resize(qsizetype(size));
        const zip_int64_t n = zip_source_read(out, bytes.data(), zip_uint64_t(size));
        zip_source_close(out);
        if (n != size)
            bytes.clear();
    }
    zip_source_free(out);
    zip_error_fini(&err);
    if (bytes.isEmpty())
        raise(ErrCannotSave);
    return bytes;
}

void Package::saveTo(const QString& path)
{
    const QByteArray bytes = zipBytes();
    QSaveFile f(path);
    const QString cannot = QStringLiteral("Le document n'a pas pu être enregistré sous %1").arg(shown(path));
    if (!f.open(QIODevice::WriteOnly))
        raise(ErrCannotSave, cannot + QStringLiteral(" : ") + f.errorString());
    if (f.write(bytes) != bytes.size() || !f.commit())
        raise(ErrCannotSave, cannot + QStringLiteral(" : ") + f.errorString());
}

} // namespace word
