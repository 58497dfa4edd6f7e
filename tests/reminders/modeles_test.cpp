// The letter model: found in the data folder or chosen in the dialog
// FCHXMODL, and models of other shapes than the demo one in the letter run.
#include "lettres_fixture.h"

#include "reminders/Chemin_Modele.h"
#include "reminders/FCHXMODL.h"

#include "platform/grid/grid_p.h"
#include "support/real_input.h"

#include <QPixmap>

using namespace reltest;

namespace {

// Helpers that copy the demo model under other names and build small WordprocessingML pieces for
// models of other shapes.
class Modeles : public FenetreLettres {
protected:
    // The folder of the models, with "/".
    QString dossier() const { return dataFolder(); }
    // QFile::copy does not overwrite, so the copy fails if the name is already taken.
    void copie(const QString& nom) { ASSERT_TRUE(QFile::copy(dossier() + demo::LetterModelName, dossier() + nom)) << nom.toStdString(); }
    // Reads column 1 of rows 1 to MaxRows; row 0 holds the header text.
    static QStringList rangees(FCHXMODL& d)
    {
        QStringList out;
        for (int r = 1; r <= d.DBG_Liste->MaxRows(); ++r)
            out << d.DBG_Liste->GetText(1, r);
        return out;
    }
    // An empty bookmark.
    static QByteArray signet(int id, const char* nom)
    {
        // Start and end share the id with nothing between them, so the bookmark covers no text.
        return "<w:bookmarkStart w:id=\"" + QByteArray::number(id) + "\" w:name=\"" + nom + "\"/><w:bookmarkEnd w:id=\""
            + QByteArray::number(id) + "\"/>";
    }
    static QByteArray para(const QByteArray& inner) { return "<w:p>" + inner + "</w:p>"; }
    static QByteArray cellule(const QByteArray& inner)
    {
        return "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>" + para(inner) + "</w:tc>";
    }
    // A table whose grid lists three columns, a header row "A", "B", "C", then the given row, so a
    // bookmark in any of its three cells stands inside the grid.
    static QByteArray table(const QByteArray& rangee)
    {
        return "<w:tbl><w:tblPr><w:tblW w:w=\"9000\" w:type=\"dxa\"/></w:tblPr>"
               "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
               "<w:tr>" + cellule(wordtest::run("A")) + cellule(wordtest::run("B")) + cellule(wordtest::run("C")) + "</w:tr>"
               "<w:tr>" + rangee + "</w:tr></w:tbl>";
    }
};

TEST_F(Modeles, TheModelOfThePrefixIsFoundOrReportedMissing)
{
    ouvre();
    struct Cas {
        QStringList fichiers;
        bool message;
    };
    const QString dossierModeles = root() + QStringLiteral("MODELES/");
    QDir().mkpath(dossierModeles);
    // One file matching the prefix, with either extension, needs no dialog; RELVEX.dotx and
    // RELVEH.txt match nothing, so the third case gets the message.
    for (const Cas& c : {Cas{{QStringLiteral("RELVEH.dotx")}, false}, Cas{{QStringLiteral("RELVEH_A.dot")}, false},
                         Cas{{QStringLiteral("RELVEX.dotx"), QStringLiteral("RELVEH.txt")}, true}}) {
        SCOPED_TRACE(c.fichiers.join(QLatin1Char(' ')).toStdString());
        // The folder is emptied between cases so that each sees only its own files.
        for (const QString& f : QDir(dossierModeles).entryList(QDir::Files))
            QFile::remove(dossierModeles + f);
        for (const QString& f : c.fichiers)
            QFile::copy(dossier() + demo::LetterModelName, dossierModeles + f);
        const size_t avant = boxes().size();
        if (c.message)
            ft::answerNext(forms::vbOK);
        // One model or none: no dialog, the folder and the prefix.
        EXPECT_EQ(Chemin_Modele(dossierModeles, QStringLiteral("RELVEH")), dossierModeles + QStringLiteral("RELVEH"));
        ASSERT_EQ(boxes().size(), avant + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(boxes().back().prompt, QStringLiteral("Le modèle WORD <") + dossierModeles + QStringLiteral("RELVEH> est introuvable."));
        }
    }
}

TEST_F(Modeles, TheDialogListsTheModelsAndTakesTheChoice)
{
    // With the demo model, three files match the prefix, so the dialog opens.
    copie(QStringLiteral("RELVEH2.dotx"));
    copie(QStringLiteral("RELVEH_B.dotx"));
    ouvre();

    struct Cas {
        const char* nom;
        std::function<void(FCHXMODL&)> geste;
        QString reponse;
    };
    const auto entree = [](FCHXMODL& d) { ft::pressKey(d.DBG_Liste, forms::vbKeyReturn); };
    const std::vector<Cas> cas = {
        {"Enter on the first row", entree, dossier() + QStringLiteral("RELVEH")},
        {"Enter on the second row",
         [&](FCHXMODL& d) {
             d.DBG_Liste->moveActiveCell(1, 2);
             EXPECT_EQ(d.CTX_NOMDOT->Text(), dossier() + QStringLiteral("RELVEH2"));
             d.DBG_Liste->moveActiveCell(1, 1);
             // Row 1 shows the prefix with "*Standard*" in the box, yet Enter on that row answers
             // the folder and the bare prefix, as in the first case.
             EXPECT_EQ(d.CTX_NOMDOT->Text(), dossier() + QStringLiteral("RELVEH*Standard*"));
             d.DBG_Liste->moveActiveCell(1, 2);
             entree(d);
         },
         dossier() + QStringLiteral("RELVEH2")},
        {"double-click on the third row", [](FCHXMODL& d) { d.DBG_Liste->doubleClickCell(1, 3); }, dossier() + QStringLiteral("RELVEH_B")},
        {"double-click on the column header",
         [](FCHXMODL& d) {
             d.DBG_Liste->moveActiveCell(1, 2);
             // Row 0 is the header: double-clicking it takes the current row, here row 2.
             d.DBG_Liste->doubleClickCell(1, 0);
         },
         dossier() + QStringLiteral("RELVEH2")},
        {"&Appliquer",
         [](FCHXMODL& d) {
             d.DBG_Liste->moveActiveCell(1, 3);
             ft::click(d.Cmd_Ok);
         },
         dossier() + QStringLiteral("RELVEH_B")},
        // Real keys and clicks on the X server: the dialog hidden by them
        // keeps the answer when the focus goes back through it.
        {"real keys Down and Enter", [](FCHXMODL&) { realinput::key(QStringLiteral("Down Return")); }, dossier() + QStringLiteral("RELVEH2")},
        {"a real double-click on the third row",
         [](FCHXMODL& d) {
             QTableView* v = d.DBG_Liste->view();
             // Model row 2 counts from 0, so it is the grid's third row.
             realinput::doubleClick(v->viewport(), v->visualRect(v->model()->index(2, 0)).center());
         },
         dossier() + QStringLiteral("RELVEH_B")},
        {"Escape", [](FCHXMODL& d) { ft::pressKey(d.DBG_Liste, forms::vbKeyEscape); }, QString()},
        {"Aba&ndon",
         [](FCHXMODL& d) {
             d.DBG_Liste->moveActiveCell(1, 2);
             ft::click(d.Cmd_Annule);
         },
         QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        bool vu = false;
        ft::whenModalShows([&](forms::Form& f) {
            FCHXMODL& d = dynamic_cast<FCHXMODL&>(f);
            vu = true;
            // The list of the models, sorted, the standard one first; the
            // folder in the answer's box until a row is moved onto.
            EXPECT_EQ(rangees(d), (QStringList{QStringLiteral("*Standard*"), QStringLiteral("2"), QStringLiteral("_B")}));
            EXPECT_EQ(d.CTX_NOMDOT->Text(), dossier());
            EXPECT_EQ(forms::Screen.ActiveControl(), static_cast<forms::Control*>(d.DBG_Liste));
            c.geste(d);
        });
        EXPECT_EQ(Chemin_Modele(dossier(), QStringLiteral("RELVEH")), c.reponse);
        EXPECT_TRUE(vu);
        // Unloaded after the answer was read: nothing of it remains.
        EXPECT_FALSE(forms::instance<FCHXMODL>().isLoaded());
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Modeles, TheDialogAsDesigned)
{
    copie(QStringLiteral("RELVEH2.dotx"));
    ouvre();
    ft::whenModalShows([&](forms::Form& f) {
        FCHXMODL& d = dynamic_cast<FCHXMODL&>(f);
        EXPECT_EQ(d.Caption(), QStringLiteral("Choix du modèle de document WORD (.dot)"));
        EXPECT_EQ(d.Width(), 6750);
        EXPECT_EQ(d.Height(), 7230);
        EXPECT_FALSE(d.ControlBox());
        // The colour packs red + green × 256 + blue × 65536, here red 125, green 173 and blue 253.
        EXPECT_EQ(d.BackColor(), 125 + 173 * 256 + 253 * 65536);
        // Centred on the main window, both ways.
        EXPECT_EQ(d.Left(), (principale().Width() - 6750) / 2);
        EXPECT_EQ(d.Top(), (principale().Height() - 7230) / 2);
        EXPECT_EQ(d.DBG_Liste->GetText(1, 0), QStringLiteral("Nom du modèle "));
        EXPECT_EQ(d.Cmd_Ok->Caption(), QStringLiteral("&Appliquer"));
        EXPECT_EQ(d.Cmd_Annule->Caption(), QStringLiteral("Aba&ndon"));
        // The caller's inputs are neither seen nor reached with the tab key.
        for (forms::TextBox* t : {d.CTX_PATH.get(), d.CTX_PREFDOT.get()}) {
            EXPECT_FALSE(t->Visible());
            EXPECT_FALSE(t->TabStop());
        }
        d.DBG_Liste->moveActiveCell(1, 2);
        ft::processEvents();
        const QString image = QStringLiteral(REMINDERS_SHOT_DIR "/choix_modele.png");
        // A picture of the dialog, for a look by eye.
        EXPECT_TRUE(d.window()->window()->grab().save(image));
        ft::click(d.Cmd_Annule);
    });
    // Cancelling answers an empty string.
    EXPECT_EQ(Chemin_Modele(dossier(), QStringLiteral("RELVEH")), QString());
}

TEST_F(Modeles, TheRunWritesFromTheChosenModelOrEndsWhenCancelled)
{
    quatreClients();
    // The demo models, the second one included, make the dialog open at each run.
    demo::writeLetterModels(dataFolder());
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    struct Cas {
        const char* nom;
        std::function<void(FCHXMODL&)> geste;
        const char* objet; // nullptr: no letter
    };
    const std::vector<Cas> cas = {
        {"the second model", [](FCHXMODL& d) { d.DBG_Liste->doubleClickCell(1, 2); }, "Objet : deuxième relance – visites périodiques en retard"},
        {"the standard model", [](FCHXMODL& d) { ft::pressKey(d.DBG_Liste, forms::vbKeyReturn); }, "Objet : visites périodiques de vos véhicules"},
        {"Escape", [](FCHXMODL& d) { ft::pressKey(d.DBG_Liste, forms::vbKeyEscape); }, nullptr},
        {"Aba&ndon", [](FCHXMODL& d) { ft::click(d.Cmd_Annule); }, nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts with no letter file and no document shown.
        for (const QString& l : lettres())
            QFile::remove(dataFolder() + l);
        bureau().starts.clear();
        const size_t avant = boxes().size();
        ft::whenModalShows([&](forms::Form& d) { c.geste(dynamic_cast<FCHXMODL&>(d)); });
        if (c.objet)
            ft::answerNext(forms::vbOK); // ZED03 is not in TCLI
        edite(f);
        if (c.objet) {
            ASSERT_EQ(lettres().size(), 4);
            EXPECT_EQ(lit(lettre(QStringLiteral("MARTIN02"))).corps.value(0), QString::fromUtf8(c.objet));
            EXPECT_EQ(boxes().size(), avant + 1);
        } else {
            EXPECT_TRUE(lettres().isEmpty());
            // A cancelled choice stops the run before any document is started or any message
            // shown.
            EXPECT_TRUE(bureau().starts.empty());
            EXPECT_EQ(boxes().size(), avant);
        }
    }
}

TEST_F(Modeles, AModelWithThreeAddressLinesAndADetailColumnWithoutBookmark)
{
    // Three address lines and the country code, so each header bookmark has a value to take.
    client({QStringLiteral("TROIS"), QStringLiteral("Trois Lignes"), QStringLiteral("Bâtiment A"), QStringLiteral("12 rue X"),
            QStringLiteral("BP 7"), QStringLiteral("75001"), QStringLiteral("PARIS"), QStringLiteral("FR"), {}, {}, {}});
    vehicule(QStringLiteral("AB-1"), QStringLiteral("Renault"), QStringLiteral("TROIS"));
    travail(QStringLiteral("AB-1"), QStringLiteral("CT"), 12, QDate(2024, 1, 1));
    travail(QStringLiteral("AB-1"), QStringLiteral("VID"), 6, QDate(2024, 6, 1));
    // ADR1 to ADR3 only; the first column of the detail table without
    // bookmark; a detail bookmark outside the table.
    wordtest::TemplateSpec m;
    // The header holds only CODCLI and ADR1 to ADR3.
    m.header = para(signet(0, "CODCLI")) + para(signet(1, "ADR1")) + para(signet(2, "ADR2")) + para(signet(3, "ADR3"));
    m.body = para(wordtest::run("Hors tableau : ") + signet(4, "DATEPREV"))
        + table(cellule(QByteArray()) + cellule(signet(5, "IMMAT")) + cellule(signet(6, "PERIOD"))) + para(wordtest::run("Fin"));
    wordtest::writeTemplate(dossier() + demo::LetterModelName, m);

    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    edite(f);
    EXPECT_TRUE(boxes().empty());
    const Lu lu = lit(lettre(QStringLiteral("TROIS")));
    // Neither the postal line nor the country has a bookmark left.
    EXPECT_EQ(lu.entete, (QStringList{QStringLiteral("TROIS"), QStringLiteral("Bâtiment A"), QStringLiteral("12 rue X"), QStringLiteral("BP 7")}));
    // DATEPREV outside the table gets no value.
    EXPECT_EQ(lu.corps.value(0), QStringLiteral("Hors tableau : "));
    // One row per work of AB-1, CT before VID, the first cell left empty.
    EXPECT_EQ(details(lu), (std::vector<QStringList>{{QString(), QStringLiteral("AB-1"), QStringLiteral("12")},
                                                     {QString(), QStringLiteral("AB-1"), QStringLiteral("6")}}));
}

TEST_F(Modeles, AModelWithoutDetailBookmarksLeavesTheDocumentUnsaved)
{
    quatreClients();
    wordtest::TemplateSpec m;
    m.header = para(signet(0, "CODCLI"));
    // IMMATRICULATION is not IMMAT, so the model has no detail bookmark.
    m.body = para(wordtest::run("Une lettre sans tableau.")) + para(wordtest::run("Immatriculation : ") + signet(1, "IMMATRICULATION"));
    wordtest::writeTemplate(dossier() + demo::LetterModelName, m);

    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ft::answerNext(forms::vbOK);
    edite(f);
    EXPECT_TRUE(unMessage(QStringLiteral("Votre modèle de relance est incomplet.\rIl ne décrit pas les lignes détail")));
    EXPECT_TRUE(lettres().isEmpty());
    // The run stopped at the first client; its document is shown unsaved,
    // from a copy outside the data folder.
    const QStringList shown = montres();
    // The run stopped at DUPONT01, the first client.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].startsWith(dataFolder()));
    EXPECT_EQ(lit(shown[0]).entete, QStringList{QStringLiteral("DUPONT01")});
    EXPECT_EQ(session().services().pointers.back(), forms::vbDefault);
}

} // namespace
