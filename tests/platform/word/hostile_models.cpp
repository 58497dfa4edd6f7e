#include "platform/word/hostile_models.h"

#include "platform/word/errors.h"
#include "platform/word/package.h"
#include "platform/word/word_fixtures.h"

#include <QFile>

#include <zlib.h>

namespace wordtest {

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

quint32 crcOf(const QByteArray& bytes, quint32 crc = 0)
{
    return quint32(crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// The letter model of the engine's tests, its parts deflated.
std::vector<ZipEntry> letterEntries(const TemplateSpec& spec = letterShapes())
{
    std::vector<ZipEntry> out;
    for (const auto& [name, content] : templateParts(spec))
        out.push_back(deflatedEntry(name, content));
    return out;
}

// The letter model with `entry` in place of the part of that name, or
// added to it.
void writeLetterWith(const QString& path, const ZipEntry& entry)
{
    std::vector<ZipEntry> entries = letterEntries();
    bool replaced = false;
    for (ZipEntry& e : entries)
        if (e.name == entry.name) {
            e = entry;
            replaced = true;
        }
    if (!replaced)
        entries.push_back(entry);
    writeZip(path, entries);
}

void writeLetterWithBody(const QString& path, const QByteArray& body)
{
    TemplateSpec spec = letterShapes();
    spec.body = body;
    writeZip(path, letterEntries(spec));
}

QByteArray mainPart()
{
    for (const auto& [name, content] : templateParts(letterShapes()))
        if (name == QLatin1String("word/document.xml"))
            return content;
    return {};
}

} // namespace

ZipEntry deflatedEntry(const QString& name, const QByteArray& head, qint64 blanks)
{
    ZipEntry e;
    e.name = name;
    e.deflated = true;
    z_stream z {};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const QByteArray piece(1 << 20, ' ');
    char out[1 << 16];
    auto feed = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            e.stored.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
        e.crc = crcOf(in, e.crc);
        e.size += quint32(in.size());
    };
    feed(head, Z_NO_FLUSH);
    for (; blanks > 0; blanks -= piece.size())
        feed(blanks >= piece.size() ? piece : piece.left(blanks), Z_NO_FLUSH);
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    return e;
}

void writeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    QByteArray out, central;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const quint32 offset = quint32(out.size());
        auto header = [&](QByteArray& to, bool centralEntry) {
            put32(to, centralEntry ? 0x02014b50 : 0x04034b50);
            if (centralEntry)
                put16(to, 20);
            put16(to, 20);     // version needed
            put16(to, 0x0800); // names in UTF-8
            put16(to, e.deflated ? 8 : 0);
            put16(to, 0);      // time
            put16(to, 0x21);   // date: 1 January 1980
            put32(to, e.crc);
            put32(to, quint32(e.stored.size()));
            put32(to, e.size);
            put16(to, quint32(name.size()));
            put16(to, 0);
            if (centralEntry) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to.append(name);
        };
        header(out, false);
        out.append(e.stored);
        header(central, true);
    }
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(out);
}

QByteArray nested(const QByteArray& open, const QByteArray& close, int depth, const QByteArray& inner)
{
    QByteArray out;
    out.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        out += open;
    out += inner;
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

const std::vector<HostileModel>& hostileModels()
{
    using word::limits::Part;
    static const std::vector<HostileModel> models = {
        {"100,000 nested elements in the body",
         [](const QString& p) { writeLetterWithBody(p, nested("<w:customXml>", "</w:customXml>", 100000, "<w:p/>")); },
         word::ErrBadFormat, "niveaux"},
        {"100,000 nested insertions in a paragraph",
         [](const QString& p) { writeLetterWithBody(p, "<w:p>" + nested("<w:ins>", "</w:ins>", 100000, "<w:r><w:t>x</w:t></w:r>") + "</w:p>"); },
         word::ErrBadFormat, "niveaux"},
        {"10,000 nested tables",
         [](const QString& p) { writeLetterWithBody(p, nested("<w:tbl><w:tr><w:tc>", "</w:tc></w:tr></w:tbl>", 10000, "<w:p/>") + "<w:p/>"); },
         word::ErrBadFormat, "niveaux"},
        {"a part that states 1 GiB",
         [](const QString& p) {
             ZipEntry film = deflatedEntry(QStringLiteral("word/media/film.bin"), "x");
             film.size = 1u << 30;
             writeLetterWith(p, film);
         },
         word::ErrTooLarge, "256 Mo"},
        {"a main part that inflates beyond 64 MB",
         [](const QString& p) { writeLetterWith(p, deflatedEntry(QStringLiteral("word/document.xml"), mainPart(), Part)); },
         word::ErrTooLarge, "64 Mo"},
        {"a main part longer than the zip states",
         [](const QString& p) {
             const QByteArray xml = mainPart();
             ZipEntry e = deflatedEntry(QStringLiteral("word/document.xml"), xml, 1 << 20);
             e.size = quint32(xml.size());
             e.crc = crcOf(xml);
             writeLetterWith(p, e);
         },
         word::ErrBadFormat, "endommagé"},
        {"a part named with ../", [](const QString& p) { writeLetterWith(p, deflatedEntry(QStringLiteral("../../evil.xml"), "<x/>")); },
         word::ErrBadFormat, "« ../../evil.xml »"},
        {"a part with an absolute path", [](const QString& p) { writeLetterWith(p, deflatedEntry(QStringLiteral("/etc/evil.xml"), "<x/>")); },
         word::ErrBadFormat, "« /etc/evil.xml »"},
        {"a part named with backslashes",
         [](const QString& p) { writeLetterWith(p, deflatedEntry(QStringLiteral("word\\..\\evil.xml"), "<x/>")); },
         word::ErrBadFormat, "chemin relatif"},
        {"a part named with a drive", [](const QString& p) { writeLetterWith(p, deflatedEntry(QStringLiteral("C:/evil.xml"), "<x/>")); },
         word::ErrBadFormat, "« C:/evil.xml »"},
        {"a part in a folder ./", [](const QString& p) { writeLetterWith(p, deflatedEntry(QStringLiteral("word/./evil.xml"), "<x/>")); },
         word::ErrBadFormat, "chemin relatif"},
    };
    return models;
}

} // namespace wordtest
