// Benchmark of the reminder letters (run on demand, not a test).
//
//   letters_bench [--factor N] [--keep FOLDER] [--date DD/MM/YYYY] [--lines L] [--clients C]
//
// Builds a demo suite at factor N (100 by default) or reuses the one in
// FOLDER, starts the program's main window on it (Qt's offscreen platform),
// opens the reminders window, lists the works due before the date and ticks
// L lines (1,000) over C clients (200): the first L / C lines of each of the
// first C clients with at least that many. Then times the whole letter run
// of the Edit button, from the click until the last letter is saved (the
// showing of the letters is observed, not done), against python-docx and
// lxml (word_peer.py) filling the same model with the same texts the same
// way and saving after every line, timed inside its own process. Both sides'
// last letter is read back by python-docx and compared.
#include "bench_services.h"
#include "bench_util.h"
#include "word_peer.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_letters.h"
#include "demo/demo_suite.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "platform/word/application.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using bench::ms;

namespace {


enum Colonne { C_Immat = 2, C_Marque = 3, C_Client = 4, C_Travaux = 5, C_DatVis = 6, C_Period = 7, C_Editer = 8 };


QString texte(const dao::RecordsetPtr& rs, const char* champ) { return rs->Fields(QString::fromLatin1(champ)).Value().text(); }

// The texts of a client's letter for the peer: its header bookmarks with
// their texts, as the letter run types them.
QJsonArray entete(const QString& code, const QString& date)
{
    QJsonArray h;
    const auto add = [&](const QString& name, const QString& text) { h.append(QJsonArray{name, text}); };
    add(QStringLiteral("CODCLI"), code);
    auto cli = Base_Principale->OpenRecordset(QStringLiteral("SELECT * FROM TCLI WHERE TCLI_CODE = ") + rt::SqlText(code), dao::dbOpenSnapshot);
    if (!cli->Eof()) {
        add(QStringLiteral("RS"), texte(cli, "TCLI_RS"));
        int n = 1;
        for (const char* f : {"TCLI_ADRFACT1", "TCLI_ADRFACT2", "TCLI_ADRFACT3"})
            if (!texte(cli, f).trimmed().isEmpty())
                add(QStringLiteral("ADR%1").arg(n++), texte(cli, f));
        if (n <= 5)
            add(QStringLiteral("ADR%1").arg(n++), texte(cli, "TCLI_CODPFACT") + QStringLiteral("   ") + texte(cli, "TCLI_VILLEFACT"));
        const QString pays = texte(cli, "TCLI_PAYSFACT");
        if (n <= 5 && !pays.trimmed().isEmpty()) {
            auto p = Base_Principale->OpenRecordset(QStringLiteral("SELECT TPAYS_LIBELLE FROM TPAYS WHERE TPAYS_CODE = ") + rt::SqlText(pays),
                                                    dao::dbOpenSnapshot);
            add(QStringLiteral("ADR%1").arg(n), p->Eof() ? pays : p->Fields(0).Value().text());
        }
        add(QStringLiteral("CONTACT"), texte(cli, "TCLI_CONTACT1"));
        add(QStringLiteral("TEL"), texte(cli, "TCLI_TEL1"));
        add(QStringLiteral("FAX"), texte(cli, "TCLI_FAX1"));
    }
    add(QStringLiteral("DATIMPR"), date);
    return h;
}

// A line's cells in the model's column order (registration, make, type,
// last visit, period, due date).
QJsonArray cellules(grid::Grid* g, int r)
{
    auto typ = Base_Principale->OpenRecordset(QStringLiteral("SELECT TTYP_LIBELLE FROM TTYP WHERE TTYP_CODE = ")
                                                  + rt::SqlText(g->GetText(C_Travaux, r)),
                                              dao::dbOpenSnapshot);
    const QString due = rt::Format(rt::DateAdd(QStringLiteral("m"), rt::CLng(rt::Variant(rt::Val(g->GetText(C_Period, r)))),
                                               rt::CDate(g->GetText(C_DatVis, r))),
                                   QStringLiteral("dd/mm/yyyy"));
    return QJsonArray{g->GetText(C_Immat, r), g->GetText(C_Marque, r), typ->Eof() ? QString() : typ->Fields(0).Value().text(),
                      g->GetText(C_DatVis, r), g->GetText(C_Period, r), due};
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    forms::prepareApplication();
    Identifie_Application();
    bench::AnsweringServices services;
    forms::setServices(&services);

    int factor = 100, lines = 1000, clients = 200;
    QString keep;
    QDate date(2025, 3, 14);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--factor"))
            factor = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
        else if (args[i] == QLatin1String("--date"))
            date = QDate::fromString(args[++i], QStringLiteral("dd/MM/yyyy"));
        else if (args[i] == QLatin1String("--lines"))
            lines = args[++i].toInt();
        else if (args[i] == QLatin1String("--clients"))
            clients = args[++i].toInt();
    }
    const int perClient = std::max(1, lines / std::max(1, clients));
    QTemporaryDir tmp;
    const QString folder = QDir(keep.isEmpty() ? tmp.path() + QStringLiteral("/suite") : keep).absolutePath();
    QElapsedTimer t;
    t.start();
    if (!demo::holdsSuite(folder)) {
        demo::SuiteOptions options;
        options.factor = factor;
        options.reference = date;
        demo::buildSuite(folder, options);
        std::printf("letters_bench: demo suite at factor %d built in %.0f ms (%s)\n", factor, ms(t), qPrintable(folder));
    } else {
        std::printf("letters_bench: the demo suite in %s\n", qPrintable(folder));
    }
    const QString dataFolder = folder + QLatin1Char('/') + demo::DataFolderName + QLatin1Char('/');
    QDir::setCurrent(folder + QLatin1Char('/') + demo::ModuleFolderName);
    rt::setClock([date] { return QDateTime(date, QTime(9, 0)); });
    // One model, so that no dialog asks for a choice (the second one is
    // put back at the end).
    const QString second = dataFolder + demo::SecondLetterModelName;
    QFile::rename(second, second + QStringLiteral(".bench"));
    for (const QString& l : QDir(dataFolder).entryList({QStringLiteral("*.RVE")}, QDir::Files))
        QFile::remove(dataFolder + l);

    // The showing of the letters is observed, not done.
    QStringList shown;
    word::Desktop desk;
    desk.startDetached = [&](const QString&, const QStringList& a) {
        shown = a;
        return true;
    };
    desk.writer = [] { return QStringLiteral("writer"); };
    desk.handlerOf = [](const QString&) { return QString(); };
    desk.message = [](const QString&) {};

    MDIMENU_VEH& m = forms::instance<MDIMENU_VEH>();
    m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    m.Load();
    m.Show();
    word::setDesktop(desk);
    m.M_RELANC->trigger();
    QApplication::processEvents();
    FRELANCES& f = forms::instance<FRELANCES>();
    f.CTX_DATEREL->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    int key = forms::vbKeyReturn;
    f.CTX_DATEREL_KeyDown(key, 0);
    grid::Grid* g = f.DBG_RELANCES;
    const int rows = g->MaxRows();

    // The lines to tick: runs of consecutive lines of one client.
    std::map<QString, int> count;
    for (int r = 1; r <= rows; ++r)
        ++count[g->GetText(C_Client, r)];
    QJsonArray letters;
    int ticked = 0, taken = 0;
    QString current;
    QJsonArray cells;
    const QString today = rt::Format(rt::Date(), QStringLiteral("Short Date"));
    for (int r = 1; r <= rows && taken <= clients; ++r) {
        const QString code = g->GetText(C_Client, r);
        if (code != current) {
            if (!current.isEmpty() && !cells.isEmpty())
                letters.append(QJsonObject{{QStringLiteral("file"), current + date.toString(QStringLiteral("yyMMdd"))},
                                           {QStringLiteral("header"), entete(current, today)},
                                           {QStringLiteral("rows"), cells}});
            current.clear();
            cells = QJsonArray();
            if (taken == clients || code.isEmpty() || code == demo::sample::UnknownClientCode || count[code] < perClient)
                continue;
            current = code;
            ++taken;
        }
        if (current.isEmpty() || cells.size() >= perClient)
            continue;
        g->clickCell(C_Editer, r);
        cells.append(cellules(g, r));
        ++ticked;
    }
    std::printf("due lines %d; ticked %d lines over %lld clients\n", rows, ticked, static_cast<long long>(letters.size()));

    t.restart();
    f.Cmd_Editer_Click();
    const double oursMs = ms(t);
    const int ourLetters = QDir(dataFolder).entryList({QStringLiteral("*.RVE")}, QDir::Files).size();

    QTemporaryDir theirs;
    QFile listing(theirs.path() + QStringLiteral("/letters.json"));
    listing.open(QIODevice::WriteOnly);
    listing.write(QJsonDocument(letters).toJson(QJsonDocument::Compact));
    listing.close();
    const QJsonObject p = bench::wordPeer({QStringLiteral("letters"), listing.fileName(), dataFolder + demo::LetterModelName, theirs.path()});
    const double peerMs = p.value(QStringLiteral("ms")).toDouble();
    const int peerSaves = p.value(QStringLiteral("saves")).toInt();
    QFile::rename(second + QStringLiteral(".bench"), second);
    Outil_Word.reset();
    forms::detail::resetForms(); // before the application goes
    forms::setServices(nullptr);
    word::setDesktop({});

    std::printf("letters %d (shown %lld), lines saved %d\n", ourLetters, static_cast<long long>(std::max<qsizetype>(0, shown.size() - 1)), ticked);
    std::printf("letter run   %10.1f ms  %7.3f ms per line\n", oursMs, oursMs / std::max(1, ticked));
    std::printf("python-docx  %10.1f ms  %7.3f ms per line (%d saves)\n", peerMs, peerMs / std::max(1, peerSaves), peerSaves);
    std::printf("ratio        %10.1f x\n", peerMs / oursMs);

    // The last letter of both sides, read back by python-docx: the same
    // header and the same table.
    const QString last = letters.last().toObject().value(QStringLiteral("file")).toString() + QStringLiteral(".RVE");
    const QJsonObject a = bench::wordPeer({QStringLiteral("read"), dataFolder + last});
    const QJsonObject b = bench::wordPeer({QStringLiteral("read"), theirs.path() + QLatin1Char('/') + last});
    const bool same = !a.isEmpty() && a == b && a.value(QStringLiteral("rows")).toArray().size() == 2 + perClient;
    std::printf("last letter %s read back by python-docx: %s\n", qPrintable(last), same ? "the same on both sides" : "DIFFERENT");
    if (!same)
        std::printf("ours:  %s\ntheirs: %s\n", QJsonDocument(a).toJson(QJsonDocument::Compact).constData(),
                    QJsonDocument(b).toJson(QJsonDocument::Compact).constData());
    return same && services.messages == 0 && ourLetters == letters.size() ? 0 : 1;
}
