/*
 * Builds the hostile letter models and the zips that carry them. writeModel deflates a list of
 * parts with libzip, then reopens the finished archive. For any part with a stated size, it
 * rewrites that size and a matching CRC in both the part's central directory entry and its local
 * header. letterParts and the two writeLetterWith helpers derive part lists from the letter
 * template, changing one part or the body. hostileModels keeps a static list of cases; each pairs
 * a writer with the error code and message fragment the engine must give.
 */
#include "platform/word/hostile_models.h"

#include "platform/word/errors.h"
#include "platform/word/package.h"
#include "platform/word/word_fixtures.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

namespace wordtest {

namespace {

// Zip fields are little-endian: bytes 0x34 0x12 read as 0x1234.
quint32 read16(const QByteArray& b, qsizetype at) { return quint8(b[at]) | quint32(quint8(b[at + 1])) << 8; }
quint32 read32(const QByteArray& b, qsizetype at) { return read16(b, at) | read16(b, at + 2) << 16; }
// Writes v little-endian over four bytes already present; the array never grows.
void write32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Makes the zip state `size` and `crc` for its entry `name`, in the
// central directory and in the entry's local header.
void stateSize(QByteArray& zip, const QByteArray& name, quint32 size, quint32 crc)
{
    // This finds the end-of-central-directory record, taken at its last match. Its offset 16 holds
    // where the central directory starts, and offset 10 holds how many entries it has.
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    qsizetype at = read32(zip, end + 16);
    for (quint32 n = read16(zip, end + 10); n > 0; --n) {
        // A central directory entry holds the name length at 28 and the name itself from 46.
        const quint32 nameLength = read16(zip, at + 28);
        if (zip.mid(at + 46, nameLength) == name)
            for (const auto& [header, crcAt] : {std::pair<qsizetype, int>{at, 16}, {read32(zip, at + 42), 14}}) {
                write32(zip, header + crcAt, crc);
                write32(zip, header + crcAt + 8, size); // after the compressed size
            }
        // Moves to the next entry: 46 fixed bytes plus the name, extra field and comment, whose
        // lengths are at 28, 30 and 32.
        at += 46 + nameLength + read16(zip, at + 30) + read16(zip, at + 32);
    }
}

// The letter model of the engine's tests as parts.
std::vector<ModelPart> letterParts(const TemplateSpec& spec = letterShapes())
{
    // Each template part becomes a ModelPart with no blanks and no stated size.
    std::vector<ModelPart> out;
    for (const auto& [name, content] : templateParts(spec))
        out.push_back({name, content});
    return out;
}

// The letter model with `part` in place of the part of that name, or
// added to it.
void writeLetterWith(const QString& path, const ModelPart& part)
{
    std::vector<ModelPart> parts = letterParts();
    // Every part with the same name is replaced; if there is none, the part is appended as a new
    // entry.
    bool replaced = false;
    for (ModelPart& p : parts)
        if (p.name == part.name) {
            p = part;
            replaced = true;
        }
    if (!replaced)
        parts.push_back(part);
    writeModel(path, parts);
}

void writeLetterWithBody(const QString& path, const QByteArray& body)
{
    TemplateSpec spec = letterShapes();
    spec.body = body;
    writeModel(path, letterParts(spec));
}

// Raw XML of the letter's main part, or empty if the template has none.
QByteArray mainPart()
{
    for (const auto& [name, content] : templateParts(letterShapes()))
        if (name == QLatin1String("word/document.xml"))
            return content;
    return {};
}

} // namespace

void writeModel(const QString& path, const std::vector<ModelPart>& parts)
{
    {
        int error = 0;
        // ZIP_TRUNCATE discards any file already at the path, so each case starts from an empty
        // archive.
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // zip_source_buffer does not copy the bytes, and libzip reads them only at zip_close. The
        // reserve keeps the vector from reallocating while the sources point into it.
        std::vector<QByteArray> contents; // held until the zip is written
        contents.reserve(parts.size());
        for (const ModelPart& p : parts) {
            // Runs of spaces deflate to very little, so a part many megabytes long stays small on
            // disk.
            contents.push_back(p.content + QByteArray(qsizetype(p.blanks), ' '));
            zip_source_t* s = zip_source_buffer(z, contents.back().constData(), zip_uint64_t(contents.back().size()), 0);
            const zip_int64_t i = zip_file_add(z, p.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
            // Level 1 deflate is enough for runs of blanks and keeps large parts quick to write.
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        }
        // The inner scope ends once the archive is closed and written, before the same file is
        // reopened below.
        zip_close(z);
    }
    QFile f(path);
    // If the file cannot be reopened, the zip stays as libzip wrote it, with true sizes.
    if (!f.open(QIODevice::ReadWrite))
        return;
    QByteArray zip = f.readAll();
    for (const ModelPart& p : parts)
        if (p.stated >= 0) {
            // The CRC covers only the first `stated` bytes of the content, without blanks. For the
            // 1 GiB case, "x".left(1 << 30) is just "x".
            const QByteArray first = p.content.left(qsizetype(p.stated));
            stateSize(zip, p.name.toUtf8(), quint32(p.stated),
                      quint32(crc32(0, reinterpret_cast<const Bytef*>(first.constData()), uInt(first.size()))));
        }
    // Patching never changes the length, so writing the bytes back over the file is enough.
    f.seek(0);
    f.write(zip);
}

// With depth 2, open "<a>", close "</a>" and inner "x", this gives "<a><a>x</a></a>". The reserve
// is exactly that length.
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
    // Built once on first call. Each write lambda only needs the path the test hands it.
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
        {"a part that states 1 GiB", [](const QString& p) { writeLetterWith(p, {QStringLiteral("word/media/film.bin"), "x", 0, 1 << 30}); },
         word::ErrTooLarge, "256 Mo"},
        {"a main part that inflates beyond 64 MB",
         [](const QString& p) { writeLetterWith(p, {QStringLiteral("word/document.xml"), mainPart(), word::limits::Part}); },
         word::ErrTooLarge, "64 Mo"},
        {"a main part and a header that inflate beyond 64 MB together",
         [](const QString& p) {
             // Each of the two parts gets 40 MiB of blanks, under the limit alone but together 80
             // MiB, above 64 MB.
             std::vector<ModelPart> parts = letterParts();
             for (ModelPart& part : parts)
                 if (part.name == QLatin1String("word/document.xml") || part.name == QLatin1String("word/header1.xml"))
                     part.blanks = 40 << 20;
             writeModel(p, parts);
         },
         word::ErrTooLarge, "parties XML dépassent 64 Mo"},
        {"a main part longer than the zip states",
         [](const QString& p) { writeLetterWith(p, {QStringLiteral("word/document.xml"), mainPart(), 1 << 20, mainPart().size()}); },
         word::ErrBadFormat, "endommagé"},
        {"a part named with ../", [](const QString& p) { writeLetterWith(p, {QStringLiteral("../../evil.xml"), "<x/>"}); },
         word::ErrBadFormat, "« ../../evil.xml »"},
        {"a part with an absolute path", [](const QString& p) { writeLetterWith(p, {QStringLiteral("/etc/evil.xml"), "<x/>"}); },
         word::ErrBadFormat, "« /etc/evil.xml »"},
        {"a part named with backslashes", [](const QString& p) { writeLetterWith(p, {QStringLiteral("word\\..\\evil.xml"), "<x/>"}); },
         word::ErrBadFormat, "chemin relatif"},
        {"a part named with a drive", [](const QString& p) { writeLetterWith(p, {QStringLiteral("C:/evil.xml"), "<x/>"}); },
         word::ErrBadFormat, "« C:/evil.xml »"},
        {"a part in a folder ./", [](const QString& p) { writeLetterWith(p, {QStringLiteral("word/./evil.xml"), "<x/>"}); },
         word::ErrBadFormat, "chemin relatif"},
    };
    return models;
}

} // namespace wordtest
