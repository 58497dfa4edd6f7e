#pragma once
// The python-docx peer of the word-processing benchmarks (word_peer.py,
// beside them): run with its arguments, its JSON answer returned. A peer
// that fails ends the benchmark.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline QJsonObject wordPeer(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(TOLVARK_BENCH_DIR "/word_peer.py")} + args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "peer failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace bench
