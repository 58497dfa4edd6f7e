// The saving of the letters: the save replaces a letter of an earlier run
// only once the new one is written; a save that fails says why and stops
// the run, the letters already written kept and shown; the lock files of the
// word processor (a live one stops the run, one left by a word processor
// that has ended is removed); the files that killed saves and earlier
// showings left, removed when they are this host's and their process has
// ended, and no others.
#include "lettres_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

using namespace reltest;

namespace {

class Enregistrement : public FenetreLettres {
protected:
    // The message of a letter the word processor holds open.
    static QString ouverte(const QString& lettre)
    {
        return QStringLiteral("La lettre <") + lettre
            + QStringLiteral("> ne peut pas être enregistrée : elle est peut-être ouverte dans le traitement de texte. "
                             "Fermez-la puis relancez l'édition.");
    }
    // The message of a letter whose save failed, with the engine's reason.
    static QString nonEnregistree(const QString& lettre, const QString& raison)
    {
        return QStringLiteral("La lettre <") + lettre
            + QStringLiteral("> n'a pas été enregistrée.\rLe document n'a pas pu être enregistré sous ")
            + QDir::toNativeSeparators(lettre) + QStringLiteral(" : ") + raison;
    }
    static QString login()
    {
        const passwd* pw = getpwuid(getuid());
        return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }
    // A lock file as the office suite writes it beside a letter it holds
    // open: the user's name, the login, the machine, the time, the profile.
    void verrouille(const QString& lettre, const QByteArray& contenu)
    {
        QFile f(QFileInfo(lettre).dir().filePath(QStringLiteral(".~lock.") + QFileInfo(lettre).fileName()
                                                 + QLatin1Char('#')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    static QByteArray verrou(const QString& login, const QString& poste)
    {
        return (QStringLiteral(",%1,%2,20.03.2025 09:00,file:///home/%1/.config/libreoffice/4;").arg(login, poste))
            .toUtf8();
    }
    // The id of a process of this host that has ended.
    static qint64 processusFini()
    {
        QProcess p;
        p.start(QStringLiteral("/bin/true"), {});
        if (!p.waitForStarted())
            return 0;
        const qint64 pid = p.processId();
        p.waitForFinished();
        return pid;
    }
};

TEST_F(Enregistrement, ASaveThatFailsKeepsTheEarlierLetterAndTellsWhy)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ft::answerNext(forms::vbOK);
    edite(f);
    const QByteArray dupont = octets(lettre(QStringLiteral("DUPONT01")));
    const QByteArray martin = octets(lettre(QStringLiteral("MARTIN02")));
    ASSERT_FALSE(dupont.isEmpty());

    // Again, while no file may grow beyond 4 KB: the new letter cannot be
    // written.
    bureau().starts.clear();
    ft::click(f.Cmd_DeSelectAll);
    ft::answerNext(forms::vbOK);
    {
        LimiteFichiers limite(4096);
        edite(f, {1, 5});
    }
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(
        boxes()[1].prompt,
        nonEnregistree(lettre(QStringLiteral("DUPONT01")), QStringLiteral("le fichier dépasse la taille permise.")));
    // The earlier letter is as it was, nothing is left beside it, and the
    // run stopped before MARTIN02.
    EXPECT_EQ(octets(lettre(QStringLiteral("DUPONT01"))), dupont);
    EXPECT_EQ(octets(lettre(QStringLiteral("MARTIN02"))), martin);
    EXPECT_TRUE(caches().isEmpty()) << caches().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(session().services().pointers.back(), forms::vbDefault);
    EXPECT_EQ(details(lit(lettre(QStringLiteral("DUPONT01")))).size(), 3u);
}

TEST_F(Enregistrement, ANameTooLongStopsTheRunAtItsClientAndTheLettersWrittenAreShown)
{
    quatreClients();
    // Listed between DUPONT01 and LUX04.
    const QString longue(300, QLatin1Char('L'));
    vehicule(QStringLiteral("LL-1"), QStringLiteral("Renault"), longue);
    travail(QStringLiteral("LL-1"), QStringLiteral("CT"), 12, QDate(2024, 1, 1));
    client({longue, QStringLiteral("Longue"), {}, {}, {}, {}, {}, {}, {}, {}, {}});
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(colonne(f, C_Client).value(3), longue);

    ft::answerNext(forms::vbOK);
    edite(f);
    EXPECT_TRUE(unMessage(nonEnregistree(dataFolder() + longue + QStringLiteral("250314.RVE"),
                                         QStringLiteral("le nom est trop long pour le système de fichiers."))));
    EXPECT_EQ(lettres(), QStringList{QStringLiteral("DUPONT01250314.RVE")});
    EXPECT_TRUE(caches().isEmpty()) << caches().join(QLatin1Char(' ')).toStdString();
    // Shown: DUPONT01's letter, and the unsaved one from a copy.
    const QStringList vues = montres();
    ASSERT_EQ(vues.size(), 2);
    EXPECT_EQ(vues[0], lettre(QStringLiteral("DUPONT01")));
    EXPECT_TRUE(vues[1].startsWith(QDir::tempPath())) << vues[1].toStdString();
    EXPECT_EQ(details(lit(vues[1])).size(), 1u);
    EXPECT_EQ(details(lit(vues[0])).size(), 3u);
}

TEST_F(Enregistrement, ALaterSaveThatFailsStopsTheRunWithTheLinesSavedBefore)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    // The sizes of DUPONT01's letter with one line and with two.
    edite(f, {1});
    const qint64 une = QFileInfo(lettre(QStringLiteral("DUPONT01"))).size();
    edite(f, {2});
    const qint64 deux = QFileInfo(lettre(QStringLiteral("DUPONT01"))).size();
    ASSERT_GT(deux, une + 20);
    QFile::remove(lettre(QStringLiteral("DUPONT01")));

    // The first save goes through, the second cannot be written.
    ft::click(f.Cmd_DeSelectAll);
    ft::answerNext(forms::vbOK);
    {
        LimiteFichiers limite(rlim_t((une + deux) / 2));
        edite(f, {1, 2, 3, 5});
    }
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Erreur Word (FichierEnregistrer)"));
    EXPECT_EQ(boxes()[0].prompt,
              QStringLiteral("Le document n'a pas pu être enregistré sous ")
                  + QDir::toNativeSeparators(lettre(QStringLiteral("DUPONT01")))
                  + QStringLiteral(" : le fichier dépasse la taille permise."));
    EXPECT_EQ(lettres(), QStringList{QStringLiteral("DUPONT01250314.RVE")});
    const auto rangs = details(lit(lettre(QStringLiteral("DUPONT01"))));
    ASSERT_EQ(rangs.size(), 1u);
    EXPECT_EQ(rangs[0].first(), QStringLiteral("AA-100-AA"));
    EXPECT_TRUE(caches().isEmpty()) << caches().join(QLatin1Char(' ')).toStdString();
}

TEST_F(Enregistrement, ALetterOpenInTheWordProcessorStopsTheRunWithItsName)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ft::answerNext(forms::vbOK);
    edite(f);
    ASSERT_EQ(lettres().size(), 4);
    const QByteArray martin = octets(lettre(QStringLiteral("MARTIN02")));
    // The office suite of another workstation holds MARTIN02's letter open.
    verrouille(lettre(QStringLiteral("MARTIN02")), verrou(QStringLiteral("paul"), QStringLiteral("poste-compta")));

    bureau().starts.clear();
    const size_t avant = boxes().size();
    ft::click(f.Cmd_DeSelectAll);
    ft::answerNext(forms::vbOK);
    edite(f, {1, 5, 6});
    ASSERT_EQ(boxes().size(), avant + 1);
    EXPECT_EQ(boxes().back().prompt, ouverte(lettre(QStringLiteral("MARTIN02"))));
    // DUPONT01's letter was written again; MARTIN02's is as it was; the run
    // stopped before ZED03.
    EXPECT_EQ(details(lit(lettre(QStringLiteral("DUPONT01")))).size(), 1u);
    EXPECT_EQ(octets(lettre(QStringLiteral("MARTIN02"))), martin);
    const QStringList shown = montres();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], lettre(QStringLiteral("DUPONT01")));
    EXPECT_EQ(session().services().pointers.back(), forms::vbDefault);
}

TEST_F(Enregistrement, ALockFileLeftByAWordProcessorThatEndedIsRemovedAndTheLetterWritten)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const QString martin = lettre(QStringLiteral("MARTIN02"));
    const QString moi = login();
    const QString poste = QSysInfo::machineHostName();
    ASSERT_FALSE(moi.isEmpty());
    struct Cas {
        const char* quoi;
        QByteArray verrou;
        bool traitementEnCours; // a word-processor process of this user runs
        bool refusee;
    };
    const std::vector<Cas> cas = {
        {"another workstation", verrou(moi, QStringLiteral("poste-compta")), false, true},
        {"another user of this machine", verrou(QStringLiteral("paul"), poste), false, true},
        {"this user here, the word processor running", verrou(moi, poste), true, true},
        {"a lock file that cannot be read", QByteArray(), false, true},
        {"this user here, no word processor", verrou(moi, poste), false, false},
        {"this machine under its domain name, no word processor", verrou(moi, poste + QStringLiteral(".garage.fr")),
         false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // An earlier letter, and its lock file.
        QFile ancienne(martin);
        ASSERT_TRUE(ancienne.open(QIODevice::WriteOnly));
        ancienne.write("ancienne lettre");
        ancienne.close();
        verrouille(martin, c.verrou);
        bureau().wordProcessorRunning = c.traitementEnCours;
        bureau().starts.clear();
        const size_t avant = boxes().size();
        ft::click(f.Cmd_DeSelectAll);
        if (c.refusee)
            ft::answerNext(forms::vbOK);
        edite(f, {5});
        if (c.refusee) {
            ASSERT_EQ(boxes().size(), avant + 1);
            EXPECT_EQ(boxes().back().prompt, ouverte(martin));
            EXPECT_EQ(octets(martin), QByteArray("ancienne lettre"));
            EXPECT_EQ(caches(), QStringList{QStringLiteral(".~lock.MARTIN02250314.RVE#")});
        } else {
            EXPECT_EQ(boxes().size(), avant);
            EXPECT_TRUE(caches().isEmpty()) << caches().join(QLatin1Char(' ')).toStdString();
            const auto rangs = details(lit(martin));
            ASSERT_EQ(rangs.size(), 1u);
            EXPECT_EQ(rangs[0].first(), QStringLiteral("BB-300-BB"));
            EXPECT_EQ(montres(), QStringList{martin});
        }
    }
}

TEST_F(Enregistrement, LeftoversOfEndedProgramsOfThisHostAreRemovedAndNoOthers)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const QString poste = QSysInfo::machineHostName();
    const qint64 fini = processusFini();
    ASSERT_GT(fini, 0);
    const QString vivant = QString::number(QCoreApplication::applicationPid());
    const QString mort = QString::number(fini);

    // Beside DUPONT01's letter: the temporary files of saves killed on this
    // host (their process ended) and of saves under way (this program, and
    // another workstation), and one named as earlier versions named them.
    const QString base = QStringLiteral(".~DUPONT01250314.RVE.");
    const QStringList restent = {base + poste + QLatin1Char('.') + vivant + QStringLiteral(".0000beef"),
                                 base + QStringLiteral("poste-compta.") + mort + QStringLiteral(".0000beef"),
                                 base + QStringLiteral("5eb1f00d")};
    for (const QString& nom :
         restent + QStringList{base + poste + QLatin1Char('.') + mort + QStringLiteral(".0000dead")}) {
        QFile partiel(dataFolder() + nom);
        ASSERT_TRUE(partiel.open(QIODevice::WriteOnly));
        partiel.write("PK partiel");
    }
    edite(f, {1, 2});
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(details(lit(lettre(QStringLiteral("DUPONT01")))).size(), 2u);
    QStringList attendus = restent;
    attendus.sort();
    EXPECT_EQ(caches(), attendus);

    // A run that stops with an unsaved document shows it from a copy in a
    // folder of the temporary folder that names this host and process.
    QFile::remove(dataFolder() + demo::LetterModelName);
    wordtest::TemplateSpec sansDetail;
    sansDetail.body = "<w:p><w:r><w:t>Madame, Monsieur,</w:t></w:r></w:p>";
    wordtest::writeTemplate(dataFolder() + demo::LetterModelName, sansDetail);
    bureau().starts.clear();
    ft::click(f.Cmd_DeSelectAll);
    ft::answerNext(forms::vbOK);
    edite(f, {5});
    const QStringList vues = montres();
    ASSERT_EQ(vues.size(), 1);
    const QString copies = QFileInfo(vues[0]).path();
    EXPECT_TRUE(QFileInfo(copies).fileName().startsWith(QStringLiteral("tolvark-documents-") + poste + QLatin1Char('.')
                                                        + vivant + QLatin1Char('.')))
        << copies.toStdString();

    // At its next start the program removes the copies of the programs of
    // this host that have ended, and no others.
    const QDir temp(QDir::tempPath());
    const QString morte
        = QStringLiteral("tolvark-documents-") + poste + QLatin1Char('.') + mort + QStringLiteral(".AbC123");
    const QStringList gardees = {QStringLiteral("tolvark-documents-poste-compta.") + mort + QStringLiteral(".AbC123"),
                                 QStringLiteral("tolvark-documents-AbC123")};
    for (const QString& d : gardees + QStringList{morte}) {
        ASSERT_TRUE(temp.mkpath(d));
        QFile doc(temp.filePath(d + QStringLiteral("/Document1.docx")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    }
    word::removeEndedCopies();
    EXPECT_FALSE(temp.exists(morte));
    for (const QString& d : gardees) {
        EXPECT_TRUE(temp.exists(d + QStringLiteral("/Document1.docx"))) << d.toStdString();
        QDir(temp.filePath(d)).removeRecursively();
    }
    EXPECT_TRUE(QFileInfo::exists(vues[0]));
    QDir(copies).removeRecursively();
}

} // namespace
