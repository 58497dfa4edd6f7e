#pragma once
// Letter models that anyone could put in the shared data folder, each a
// sound template but for one fault the engine must refuse with its own
// message: elements nested beyond any word processor's, parts that inflate
// beyond the limits (or beyond what the zip states of them), part names
// that are not plain relative paths. Zips are written entry by entry, so
// that an entry can state what it is not.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace wordtest {

// An entry of a zip written by hand, with what it states of itself.
struct ZipEntry {
    QString name;
    QByteArray stored;      // as stored: raw deflate data when `deflated`
    bool deflated = false;
    quint32 crc = 0;        // the checksum it states
    quint32 size = 0;       // the inflated size it states
};

// A part deflated: `head` then `blanks` spaces, deflated piece by piece (the
// part is never held whole); its size and checksum true.
ZipEntry deflatedEntry(const QString& name, const QByteArray& head, qint64 blanks = 0);

// Writes a zip of these entries.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries);

// `depth` elements `open` ... `close` one inside another around `inner`.
QByteArray nested(const QByteArray& open, const QByteArray& close, int depth, const QByteArray& inner = QByteArray());

// A hostile model: how it is written, the error the engine gives when it
// opens it, and a piece of that error's text.
struct HostileModel {
    const char* what;
    std::function<void(const QString& path)> write;
    int error;
    const char* fragment;
};
const std::vector<HostileModel>& hostileModels();

} // namespace wordtest
