// The letter run of the reminders window: one letter per client for the
// ticked lines, from the model of the data folder, read back with
// python-docx, checked for structure, one of them converted by the office
// suite; the letters' file names; the messages of the run.
#include "lettres_fixture.h"

#include "support/external_readers.h"

#include <QJsonArray>

using namespace reltest;

namespace {

class Lettres : public FenetreLettres {};

const QString Attention = QStringLiteral("ATTENTION : Il n'existe pas de fiche client pour ZED03\rVous devrez saisir les coordonnées manuellement");

TEST_F(Lettres, OneLetterPerClientWithItsHeaderBlockAndItsDetailRows)
{
    quatreClients();
    demo::createBookmarkRegister(root() + demo::BookmarkFileName)->Close();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), 6);
    ft::answerNext(forms::vbOK);
    edite(f);

    EXPECT_TRUE(unMessage(Attention));
    const QStringList attendues = {lettre(QStringLiteral("DUPONT01")), lettre(QStringLiteral("LUX04")),
                                   lettre(QStringLiteral("MARTIN02")), lettre(QStringLiteral("ZED03"))};
    EXPECT_EQ(lettres().size(), 4) << lettres().join(QLatin1Char(' ')).toStdString();
    // Shown once, all in one start, at the end of the run.
    EXPECT_EQ(montres(), attendues);
    // The hourglass during the run, the normal pointer after it.
    const auto& pointeurs = session().services().pointers;
    EXPECT_NE(std::find(pointeurs.begin(), pointeurs.end(), forms::vbHourglass), pointeurs.end());
    ASSERT_FALSE(pointeurs.empty());
    EXPECT_EQ(pointeurs.back(), forms::vbDefault);

    // The header block: empty address lines close up, the postal line and
    // the country follow; the country's name, or its code when TPAYS lacks
    // it; nothing but the code for a client missing from TCLI.
    const Lu dupont = lit(attendues[0]);
    EXPECT_EQ(bloc(dupont), (QStringList{QStringLiteral("Réf. client : DUPONT01"), QStringLiteral("Transports Dupont"),
                                         QStringLiteral("12 rue des Lilas"), QStringLiteral("BP 45"), QStringLiteral("69003   LYON"),
                                         QStringLiteral("France"), QString()}));
    EXPECT_TRUE(dupont.entete.contains(QStringLiteral("À l'attention de Marc Dupont")));
    EXPECT_TRUE(dupont.entete.contains(QStringLiteral("Tél. : 04 78 00 00 01   Fax : ")));
    // The print date is today's, the letter's name the reference date's.
    EXPECT_TRUE(dupont.entete.contains(QStringLiteral("Lyon, le 20/03/2025")));
    EXPECT_EQ(bloc(lit(attendues[1])).mid(2), (QStringList{QStringLiteral("5 rue Haute"), QStringLiteral("L-1234   LUXEMBOURG"),
                                                           QStringLiteral("LU"), QString(), QString()}));
    EXPECT_EQ(bloc(lit(attendues[2])).mid(2), (QStringList{QStringLiteral("3 place Carnot"), QStringLiteral("21000   DIJON"),
                                                           QString(), QString(), QString()}));
    const Lu zed = lit(attendues[3]);
    EXPECT_EQ(bloc(zed), (QStringList{QStringLiteral("Réf. client : ZED03"), QString(), QString(), QString(), QString(), QString(), QString()}));
    EXPECT_TRUE(zed.entete.contains(QStringLiteral("Lyon, le 20/03/2025")));

    // The detail rows in the list's order under the model's own row (left
    // empty): the model's columns are registration, make, type, last visit,
    // period and due date ("dd/mm/yyyy"); a type TTYP lacks gives an empty cell.
    ASSERT_GE(dupont.lignes.size(), 2u);
    EXPECT_EQ(dupont.lignes[0].first(), QStringLiteral("Immatriculation"));
    EXPECT_EQ(dupont.lignes[1], QStringList(6, QString()));
    const std::vector<QStringList> rangs = {
        {QStringLiteral("AA-100-AA"), QStringLiteral("Renault"), QStringLiteral("Contrôle technique"), QStringLiteral("10/01/2023"),
         QStringLiteral("24"), QStringLiteral("10/01/2025")},
        {QStringLiteral("AA-100-AA"), QStringLiteral("Renault"), QStringLiteral("Vidange"), QStringLiteral("10/06/2024"),
         QStringLiteral("6"), QStringLiteral("10/12/2024")},
        {QStringLiteral("AB-200-AB"), QStringLiteral("Peugeot"), QString(), QStringLiteral("05/02/2024"), QStringLiteral("12"),
         QStringLiteral("05/02/2025")},
    };
    EXPECT_EQ(details(dupont), rangs);
    EXPECT_EQ(details(zed), (std::vector<QStringList>{{QStringLiteral("CC-400-CC"), QStringLiteral("Fiat"), QStringLiteral("Vidange"),
                                                      QStringLiteral("01/01/2024"), QStringLiteral("12"), QStringLiteral("01/01/2025")}}));

    // The office suite reads the letter as the user will see it.
    const QStringList pdf = testsupport::pdfTexts({attendues[0]}, QStringLiteral(REMINDERS_SHOT_DIR));
    ASSERT_EQ(pdf.size(), 1);
    for (const char* texte : {"Transports Dupont", "BP 45", "AB-200-AB", "10/12/2024", "Contrôle technique", "Madame, Monsieur"})
        EXPECT_TRUE(pdf[0].contains(QString::fromUtf8(texte))) << texte << "\n" << pdf[0].toStdString();
    // A picture of its first page, for a look by eye.
    int code = -1;
    testsupport::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                               QStringLiteral(REMINDERS_SHOT_DIR "/DUPONT01250314.pdf"),
                                               QStringLiteral(REMINDERS_SHOT_DIR "/lettre_relance")},
                  &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(REMINDERS_SHOT_DIR "/lettre_relance.png")));

    // Every bookmark looked up is in the register once, under the window's name.
    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(root() + demo::BookmarkFileName);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT SIGNETS_nomsignet FROM TSIGNETS WHERE SIGNETS_nomdot = 'FRELANCES' "
                                               "ORDER BY SIGNETS_nomsignet"),
                                dao::dbOpenSnapshot);
    QStringList signets;
    for (; !rs->Eof(); rs->MoveNext())
        signets << rs->Fields(0).Value().text();
    for (const char* s : {"CODCLI", "RS", "ADR1", "ADR4", "CONTACT", "TEL", "FAX", "DATIMPR", "IMMAT", "MARQUE", "DATEPREV", "DERNVIS",
                          "PERIOD", "TYPTRAV"})
        EXPECT_EQ(signets.count(QString::fromLatin1(s)), 1) << s;
}

TEST_F(Lettres, WithoutTickedLinesOrWithoutModel)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));

    // Nothing ticked, one model: nothing asked, nothing written.
    ft::click(f.Cmd_Editer);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(lettres().isEmpty());
    EXPECT_TRUE(bureau().starts.empty());

    // No model: the search's message; with a ticked line, the model's file
    // reported missing at the first client.
    QFile::remove(dataFolder() + demo::LetterModelName);
    ft::answerNext(forms::vbOK);
    ft::click(f.Cmd_Editer);
    EXPECT_TRUE(unMessage(QStringLiteral("Le modèle WORD <") + dataFolder() + QStringLiteral("RELVEH> est introuvable.")));

    ft::answerNext(forms::vbOK);
    ft::answerNext(forms::vbOK);
    edite(f, {1});
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[2].prompt, QStringLiteral("Le fichier modèle <") + dataFolder() + QStringLiteral("RELVEH.dot> est introuvable."));
    EXPECT_TRUE(lettres().isEmpty());
    EXPECT_TRUE(montres().isEmpty());
    EXPECT_EQ(session().services().pointers.back(), forms::vbDefault);
}

TEST_F(Lettres, AClientsLinesApartGiveOneLetterPerGroupAndALaterRunReplacesTheFile)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    // MARTIN02's vehicle renamed so that, sorted on the registration, it
    // stands between DUPONT01's two vehicles.
    execute(QStringLiteral("UPDATE TVEH SET TVEH_IMMAT = 'AA-150-AA' WHERE TVEH_IMMAT = 'BB-300-BB'"));
    execute(QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_Immat = 'AA-150-AA' WHERE TVEH_DETAIL_Immat = 'BB-300-BB'"));
    f.DBD_TVEH->setRecordSource(QString(Sql_Relances(Aujourdhui)).replace(
        QStringLiteral("ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT,"), QStringLiteral("ORDER BY TVEH.TVEH_IMMAT,")));
    f.DBD_TVEH->Refresh();
    ASSERT_EQ(colonne(f, C_Client).mid(0, 4),
              (QStringList{QStringLiteral("DUPONT01"), QStringLiteral("DUPONT01"), QStringLiteral("MARTIN02"), QStringLiteral("DUPONT01")}));

    edite(f, {1, 2, 3, 4});
    EXPECT_TRUE(boxes().empty());
    // Three documents; the later DUPONT01 file replaced the earlier one.
    EXPECT_EQ(lettres(), (QStringList{QStringLiteral("DUPONT01250314.RVE"), QStringLiteral("MARTIN02250314.RVE")}));
    EXPECT_EQ(montres(), (QStringList{lettre(QStringLiteral("DUPONT01")), lettre(QStringLiteral("MARTIN02"))}));
    const auto seule = details(lit(lettre(QStringLiteral("DUPONT01"))));
    ASSERT_EQ(seule.size(), 1u);
    EXPECT_EQ(seule[0].first(), QStringLiteral("AB-200-AB"));

    // The same date again, fewer lines: the files are replaced.
    bureau().starts.clear();
    ft::click(f.Cmd_DeSelectAll);
    edite(f, {1, 2});
    EXPECT_TRUE(boxes().empty());
    const auto deux = details(lit(lettre(QStringLiteral("DUPONT01"))));
    ASSERT_EQ(deux.size(), 2u);
    EXPECT_EQ(deux[1].first(), QStringLiteral("AA-100-AA"));
    EXPECT_EQ(montres(), QStringList{lettre(QStringLiteral("DUPONT01"))});
}

TEST_F(Lettres, TheFileNameTakesTheDateBoxAsItIsAtTheRun)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    struct Cas {
        const char* boite;
        const char* date; // "" when no run
    };
    for (const Cas& c : {Cas{"20/03/25", "250320"}, Cas{"1/4/2025", "250401"}, Cas{"31/02/2025", ""}, Cas{"", ""}}) {
        SCOPED_TRACE(c.boite);
        f.CTX_DATEREL->setText(QString::fromLatin1(c.boite));
        const size_t avant = boxes().size();
        if (!*c.date)
            ft::answerNext(forms::vbOK);
        edite(f, {5});
        if (*c.date) {
            EXPECT_TRUE(QFileInfo::exists(lettre(QStringLiteral("MARTIN02"), QString::fromLatin1(c.date))));
            EXPECT_EQ(boxes().size(), avant);
        } else {
            ASSERT_EQ(boxes().size(), avant + 1);
            EXPECT_EQ(boxes().back().prompt, QStringLiteral("Date erronnée"));
        }
    }
    EXPECT_EQ(lettres().size(), 2);
}

TEST_F(Lettres, ATickedLineHiddenByTheSiteFilterIsWritten)
{
    quatreClients();
    stockUsuel();
    affaire(QStringLiteral("AA-100-AA"), QStringLiteral("PAR"));
    affaire(QStringLiteral("BB-300-BB"), QStringLiteral("LYO"));
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ft::click(f.Cmd_SelectAll);
    choisitSite(f, QStringLiteral("PAR"));
    ft::click(f.CMD_Site(0));
    const int martin = ligne(f, QStringLiteral("BB-300-BB"), QStringLiteral("CT"));
    ASSERT_TRUE(cache(f, martin));

    ft::answerNext(forms::vbOK);
    ft::click(f.Cmd_Editer);
    EXPECT_TRUE(unMessage(Attention));
    const auto rangs = details(lit(lettre(QStringLiteral("MARTIN02"))));
    ASSERT_EQ(rangs.size(), 1u);
    EXPECT_EQ(rangs[0].first(), QStringLiteral("BB-300-BB"));
}

TEST_F(Lettres, ClientCodesThatAFileNameCannotHoldKeepNamesApartInTheDataFolder)
{
    // A letter written under the earlier rule ("_" for each such character)
    // stays as it is.
    QFile ancienne(dataFolder() + QStringLiteral("C_D_E250314.RVE"));
    ASSERT_TRUE(ancienne.open(QIODevice::WriteOnly));
    ancienne.write("ancienne lettre");
    ancienne.close();
    struct Cas {
        const char* code;
        const char* fichier;
    };
    const std::vector<Cas> cas = {
        {"A/B", "A%2FB250314.RVE"},       {"A_B", "A_B250314.RVE"},     {"C:D\\E", "C%3AD%5CE250314.RVE"},
        {".CACHE", "%2ECACHE250314.RVE"}, {"X.Y", "X.Y250314.RVE"},     {"50%", "50%25250314.RVE"},
        {"50%25", "50%2525250314.RVE"},   {"É*?", "É%2A%3F250314.RVE"}, {"T<1>|\"", "T%3C1%3E%7C%22250314.RVE"},
    };
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QString::fromUtf8(c.code);
        const QString immat = QStringLiteral("IM-%1").arg(++n);
        client({code,
                QStringLiteral("Client ") + code,
                QStringLiteral("1 rue"),
                {},
                {},
                QStringLiteral("75001"),
                QStringLiteral("PARIS"),
                {},
                {},
                {},
                {}});
        vehicule(immat, QStringLiteral("Renault"), code);
        travail(immat, QStringLiteral("CT"), 12, QDate(2024, 1, 1));
    }
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), int(cas.size()));
    edite(f);
    EXPECT_TRUE(boxes().empty());

    QStringList attendues{QStringLiteral("C_D_E250314.RVE")};
    for (const Cas& c : cas)
        attendues << QString::fromUtf8(c.fichier);
    attendues.sort();
    EXPECT_EQ(lettres(), attendues);
    EXPECT_EQ(octets(dataFolder() + QStringLiteral("C_D_E250314.RVE")), QByteArray("ancienne lettre"));
    // Nothing hidden, nothing outside the data folder.
    EXPECT_TRUE(caches().isEmpty()) << caches().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("A")));
    EXPECT_EQ(montres().size(), int(cas.size()));
    // Each letter shows its client's code unchanged.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        const QStringList b = bloc(lit(dataFolder() + QString::fromUtf8(c.fichier)));
        ASSERT_FALSE(b.isEmpty());
        EXPECT_EQ(b.first(), QStringLiteral("Réf. client : ") + QString::fromUtf8(c.code));
    }
}

TEST_F(Lettres, AModelWhoseDetailBookmarkStandsBeyondItsTableGridIsIncomplete)
{
    // The table's grid lists two columns; its rows have three cells, the
    // only detail bookmark in the third.
    wordtest::TemplateSpec modele;
    modele.header
        = "<w:p><w:r><w:t xml:space=\"preserve\">Client : </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"CODCLI\"/>"
          "<w:bookmarkEnd w:id=\"0\"/></w:p>";
    const auto cellule = [](const QByteArray& contenu) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p>" + contenu + "</w:p></w:tc>";
    };
    modele.body = "<w:tbl><w:tblPr><w:tblW w:w=\"9000\" w:type=\"dxa\"/></w:tblPr>"
                  "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
                  "<w:tr>"
        + cellule("<w:r><w:t>Marque</w:t></w:r>") + cellule("<w:r><w:t>Travaux</w:t></w:r>")
        + cellule("<w:r><w:t>Immatriculation</w:t></w:r>")
        + "</w:tr>"
          "<w:tr>"
        + cellule(QByteArray()) + cellule(QByteArray())
        + cellule("<w:bookmarkStart w:id=\"1\" w:name=\"IMMAT\"/><w:bookmarkEnd w:id=\"1\"/>")
        + "</w:tr></w:tbl><w:p/>";
    wordtest::writeTemplate(dataFolder() + demo::LetterModelName, modele);

    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ft::answerNext(forms::vbOK);
    edite(f, {1, 5});
    EXPECT_TRUE(
        unMessage(QStringLiteral("Votre modèle de relance est incomplet.\rIl ne décrit pas les lignes détail")));
    EXPECT_TRUE(lettres().isEmpty());
    EXPECT_EQ(session().services().pointers.back(), forms::vbDefault);
}

TEST_F(Lettres, LinesWithoutClientGoIntoNoLetterAndAreReportedOnce)
{
    quatreClients();
    // Works whose vehicle is missing: listed first, without client.
    travail(QStringLiteral("ZZ-1"), QStringLiteral("CT"), 12, QDate(2024, 1, 1));
    travail(QStringLiteral("ZZ-2"), QStringLiteral("VID"), 6, QDate(2024, 1, 1));
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(colonne(f, C_Client).mid(0, 3), (QStringList{QString(), QString(), QStringLiteral("DUPONT01")}));
    ft::answerNext(forms::vbOK);
    ft::answerNext(forms::vbOK);
    edite(f, {1, 2, 3, 8});
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].prompt, Attention);
    EXPECT_EQ(boxes()[1].prompt, QStringLiteral("Des lignes cochées n'ont pas de code client : elles ne figurent dans aucune lettre."));
    EXPECT_EQ(details(lit(lettre(QStringLiteral("DUPONT01")))).size(), 1u);
    EXPECT_EQ(details(lit(lettre(QStringLiteral("ZED03")))).size(), 1u);
}

} // namespace
