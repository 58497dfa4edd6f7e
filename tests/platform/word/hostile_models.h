#pragma once
// Letter models that anyone could put in the shared data folder, each a
// sound template but for one fault the engine must refuse with its own
// message: elements nested beyond any word processor's, parts that inflate
// beyond the limits (or beyond what the zip states of them), part names
// that are not plain relative paths.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace wordtest {

// A part of a model: its content followed by `blanks` spaces (a large part
// costs little once deflated). `stated`, when not negative, is the inflated
// size the zip states of it instead of its own, with the checksum of that
// many first bytes.
struct ModelPart {
    QString name;
    QByteArray content;
    qint64 blanks = 0;
    qint64 stated = -1;
};

// Writes a zip of these parts, deflated.
void writeModel(const QString& path, const std::vector<ModelPart>& parts);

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
