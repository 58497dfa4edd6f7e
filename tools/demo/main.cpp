// tolvark-demo FOLDER [FACTOR]: builds a demo installation in FOLDER.
#include "demo/demo_suite.h"

#include "platform/runtime/errors.h"

#include <QDir>
#include <QString>
#include <cstdio>
#include <exception>

namespace {

void out(const QString& text)
{
    std::fputs((text + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void err(const QString& text)
{
    std::fputs((text + '\n').toUtf8().constData(), stderr);
}

// Prints the help to stderr and returns 2, so bad arguments exit with 2 while a refused or failed
// build exits with 1.
int usage()
{
    err(QStringLiteral("Usage : tolvark-demo DOSSIER [FACTEUR]\n"
                       "  Construit une installation de démonstration dans DOSSIER.\n"
                       "  FACTEUR (1 par défaut, au plus 1000) multiplie les données :\n"
                       "  1 donne 40 clients, 120 véhicules, 300 travaux périodiques et 600 affaires."));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Only FOLDER or FOLDER FACTOR is accepted; any other argument count ends in usage.
    if (argc < 2 || argc > 3)
        return usage();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int factor = 1;
    if (argc == 3) {
        bool ok = false;
        // Surrounding blanks are trimmed, so " 5 " gives 5, while "5x" or an empty argument leaves
        // ok false.
        factor = QString::fromLocal8Bit(argv[2]).trimmed().toInt(&ok);
        // A factor outside 1 to 1000, such as "0" or "1001", is reported with the argument as
        // typed and then ends in usage (exit 2).
        if (!ok || factor < 1 || factor > 1000) {
            err(QStringLiteral("Le facteur « %1 » n'est pas un nombre entier de 1 à 1000.").arg(QString::fromLocal8Bit(argv[2])));
            return usage();
        }
    }
    // The absolute native path is computed before building, so the messages after a failure can
    // still name the folder.
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    // This check runs before anything is created, so an existing installation is left untouched.
    if (demo::holdsSuite(folder)) {
        err(QStringLiteral("Le dossier %1 contient déjà une installation : rien n'a été modifié.\n"
                           "Supprimez ce dossier ou choisissez-en un autre.").arg(shown));
        return 1;
    }

    try {
        demo::SuiteOptions options;
        options.factor = factor;
        // Each stage that buildSuite reports goes to stdout as soon as it happens, because out
        // flushes after every line.
        options.progress = [](const QString& text) { out(text); };
        const demo::SuiteInfo info = demo::buildSuite(folder, options);
        // An empty line separates the progress lines from the summary.
        out(QString());
        out(QStringLiteral("Installation de démonstration créée dans %1").arg(QDir::toNativeSeparators(info.folder)));
        out(QStringLiteral("  dossier du programme : %1").arg(QDir::toNativeSeparators(info.moduleFolder)));
        out(QStringLiteral("  base principale      : %1").arg(QDir::toNativeSeparators(info.mainFile)));
        out(QStringLiteral("  base du stock        : %1").arg(QDir::toNativeSeparators(info.stockFile)));
        out(QStringLiteral("  %1 clients, %2 véhicules, %3 travaux périodiques, %4 affaires (%5 lignes)")
                .arg(info.clients).arg(info.vehicles).arg(info.works).arg(info.jobs).arg(info.jobLines));
        out(QStringLiteral("  %1 travaux à relancer au %2")
                .arg(info.dueWorks).arg(info.reference.toString(QStringLiteral("dd/MM/yyyy"))));
        out(QStringLiteral("Lancez le programme depuis %1").arg(QDir::toNativeSeparators(info.moduleFolder)));
        return 0;
    } catch (const rt::RuntimeError& e) {
        err(QStringLiteral("Erreur %1 : %2").arg(e.Number()).arg(e.Description()));
    } catch (const std::exception& e) {
        err(QStringLiteral("Erreur : %1").arg(QString::fromUtf8(e.what())));
    }
    // This is reached only after one of the catches, and the folder may then hold some of the
    // files.
    err(QStringLiteral("L'installation de %1 est incomplète.").arg(shown));
    return 1;
}
