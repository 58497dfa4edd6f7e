// The letters' word-processing benchmark: the demo letter model filled
// LETTERS times (default 1,000): the header bookmarks typed, five rows added
// to the detail table from its last cell, the letter saved after each row.
// The same work done by python-docx with lxml (word_peer.py) is the measure
// of comparison; both are timed inside their own process, and both results
// pass the same read-back checks (python-docx).
//
//   word_bench [LETTERS] [ROWS] [FOLDER]
//
// The letters are written in FOLDER, by default a memory file system
// (/dev/shm) when there is one: on a disk, writing and replacing a file
// costs both sides the same milliseconds and the figures measure the disk.
#include "word_peer.h"

#include "demo/demo_letters.h"
#include "platform/word/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QStringList kHeader = {QStringLiteral("CODCLI"), QStringLiteral("RS"), QStringLiteral("ADR1"), QStringLiteral("ADR2"), QStringLiteral("ADR3"),
                             QStringLiteral("CONTACT"), QStringLiteral("TEL"), QStringLiteral("FAX"), QStringLiteral("DATIMPR")};

QString code(int n) { return QStringLiteral("C%1").arg(n, 5, 10, QLatin1Char('0')); }


// The checks both sides pass: python-docx reads the last letter, with the
// client code in the header and the model's rows plus the added ones.
bool check(const QString& side, const QString& letter, int n, int rows)
{
    const QJsonObject back = bench::wordPeer({QStringLiteral("read"), letter});
    const QJsonArray table = back.value(QStringLiteral("rows")).toArray();
    const bool ok = back.value(QStringLiteral("header")).toString().contains(code(n)) && table.size() == 2 + rows
        && table.last().toArray().first().toString() == QStringLiteral("%1-%2-0").arg(code(n)).arg(rows - 1);
    std::printf("%-10s read back by python-docx: %s\n", qPrintable(side), ok ? "ok" : "WRONG");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int letters = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString base = argc > 3 ? QString::fromLocal8Bit(argv[3])
        : QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir tmp(base + QStringLiteral("/word_bench-XXXXXX"));
    const QString ours = tmp.path() + QStringLiteral("/ours");
    const QString theirs = tmp.path() + QStringLiteral("/peer");
    QDir().mkpath(ours);
    QDir().mkpath(theirs);
    demo::writeLetterModels(tmp.path());
    const QString model = tmp.path() + QLatin1Char('/') + demo::LetterModelName;

    QElapsedTimer t;
    t.start();
    int saves = 0;
    for (int n = 0; n < letters; ++n) {
        word::Application app;
        word::Document& doc = app.Documents().Add(model);
        for (const QString& name : kHeader) {
            doc.Bookmarks().Item(name).Select();
            app.Selection().TypeText(name == QLatin1String("CODCLI") ? code(n) : QStringLiteral("valeur ") + name);
        }
        doc.Bookmarks().Item(QStringLiteral("IMMAT")).Select();
        const QString letter = QStringLiteral("%1/%2.RVE").arg(ours, code(n));
        for (int r = 0; r < rows; ++r) {
            app.Selection().EndKey(word::wdRow);
            for (int i = 0; i < 6; ++i) {
                app.Selection().MoveRight(word::wdCell);
                app.Selection().TypeText(QStringLiteral("%1-%2-%3").arg(code(n)).arg(r).arg(i));
            }
            if (r == 0)
                doc.SaveAs(letter);
            else
                doc.Save();
            ++saves;
        }
    }
    const double ourMs = t.nsecsElapsed() / 1e6;

    const QJsonObject p = bench::wordPeer({QStringLiteral("fill"), model, theirs, QString::number(letters), QString::number(rows)});
    const double peerMs = p.value(QStringLiteral("ms")).toDouble();
    const int peerSaves = p.value(QStringLiteral("saves")).toInt();

    std::printf("letters %d, rows %d per letter, saved after each row, in %s\n", letters, rows, qPrintable(base));
    std::printf("engine     %10.1f ms  %7.3f ms per save (%d saves)\n", ourMs, ourMs / saves, saves);
    std::printf("python-docx%10.1f ms  %7.3f ms per save (%d saves)\n", peerMs, peerMs / peerSaves, peerSaves);
    std::printf("ratio      %10.1f x\n", peerMs / ourMs);
    const bool oursOk = check(QStringLiteral("engine"), QStringLiteral("%1/%2.RVE").arg(ours, code(letters - 1)), letters - 1, rows);
    const bool theirsOk = check(QStringLiteral("peer"), QStringLiteral("%1/%2.RVE").arg(theirs, code(letters - 1)), letters - 1, rows);
    return oursOk && theirsOk ? 0 : 1;
}
