// The showing of the letters at the end of the run: the office suite's
// Writer when it can open a window, else the desktop's handler of the
// document type, else a message naming the folder of the letters; with the
// stand-in suite of the desktop double, and once with the installed
// packages (what they choose recorded, nothing started).
#include "lettres_fixture.h"

#include "support/external_readers.h"

using namespace reltest;

namespace {

class Affichage : public FenetreLettres {
protected:
    // The message naming the folder of the letters.
    QString dossier() const
    {
        return QStringLiteral("Aucun traitement de texte n'est installé pour afficher les documents. Vous les "
                              "trouverez dans le dossier ")
            + QDir::toNativeSeparators(QDir(dataFolder()).absolutePath()) + QLatin1Char('.');
    }
    // Whether a package is installed, by the package database.
    static bool installe(const QString& paquet)
    {
        int code = -1;
        const QString etat = testsupport::run(QStringLiteral("dpkg-query"),
                                              {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), paquet}, &code);
        return code == 0 && etat.contains(QStringLiteral("install ok installed"));
    }
};

TEST_F(Affichage, AWriterWithoutWindowLeavesTheLettersToTheHandlerOfTheTypeOrNamesTheirFolder)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const QStringList lettresDeLaLigne5 = {lettre(QStringLiteral("MARTIN02"))};

    struct Cas {
        const char* quoi;
        bool fenetre; // the stand-in suite has a window-system plugin
        const char* gestionnaire; // the handler of the document type
        const char* programme; // what is started ("" for none)
        QStringList arguments;
    };
    const QString writer = bureau().writer();
    const std::vector<Cas> cas = {
        {"a Writer that opens a window", true, "traitement --nouvelle-fenetre %U", "writer",
         QStringList{QStringLiteral("--infilter=MS Word 2007 XML")} + lettresDeLaLigne5},
        {"a Writer without window, a handler", false, "traitement --nouvelle-fenetre %U", "traitement",
         QStringList{QStringLiteral("--nouvelle-fenetre")} + lettresDeLaLigne5},
        {"a Writer without window, no handler", false, "", "", {}},
        {"a Writer without window, the same suite as the handler", false, "writer --writer %F", "", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        bureau().windowPlugin = c.fenetre;
        bureau().handler = QString::fromLatin1(c.gestionnaire).replace(QStringLiteral("writer"), writer);
        bureau().starts.clear();
        bureau().messages.clear();
        ft::click(f.Cmd_DeSelectAll);
        edite(f, {5});
        EXPECT_TRUE(boxes().empty());
        if (*c.programme) {
            ASSERT_EQ(bureau().starts.size(), 1u);
            EXPECT_EQ(bureau().starts[0].program,
                      QString::fromLatin1(c.programme).replace(QStringLiteral("writer"), writer));
            EXPECT_EQ(bureau().starts[0].arguments, c.arguments);
            EXPECT_TRUE(bureau().messages.isEmpty());
        } else {
            EXPECT_TRUE(bureau().starts.empty());
            EXPECT_EQ(bureau().messages, QStringList{dossier()});
        }
        EXPECT_EQ(details(lit(lettre(QStringLiteral("MARTIN02")))).size(), 1u);
    }
}

TEST_F(Affichage, TheInstalledOfficeSuiteShowsTheLettersOnlyWhenItCanOpenAWindow)
{
    // The build of the office suite with window-system plugins, or the one
    // without (made for conversions), as the package database tells.
    const bool avecFenetres = installe(QStringLiteral("libreoffice-core"));
    ASSERT_TRUE(avecFenetres || installe(QStringLiteral("libreoffice-core-nogui")))
        << "no office suite installed: scripts/setup.sh installs it";
    testsupport::useRealDesktop();
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    edite(f, {5});
    EXPECT_TRUE(boxes().empty());
    const auto suite = [](const QString& programme) {
        const QString chemin
            = programme.contains(QLatin1Char('/')) ? programme : QStandardPaths::findExecutable(programme);
        return QFileInfo(chemin).canonicalFilePath().startsWith(QStringLiteral("/usr/lib/libreoffice/"));
    };
    if (avecFenetres) {
        ASSERT_EQ(bureau().starts.size(), 1u);
        EXPECT_TRUE(suite(bureau().starts[0].program)) << bureau().starts[0].program.toStdString();
        EXPECT_TRUE(bureau().shown().contains(lettre(QStringLiteral("MARTIN02"))));
    } else {
        // Another program of the desktop, or the folder named.
        for (const auto& s : bureau().starts)
            EXPECT_FALSE(suite(s.program)) << s.program.toStdString();
        if (bureau().starts.empty()) {
            EXPECT_EQ(bureau().messages, QStringList{dossier()});
        }
    }
}

} // namespace
