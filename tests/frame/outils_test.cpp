// The list toolbar service: Excel export, printing, the place of the
// dialogs, the right-click entry and the mark of the active column.
#include "lists_fixture.h"

#include "support/external_readers.h"
#include "platform/runtime/strings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinterInfo>

using namespace liststest;
using namespace forms;

namespace {

using ListeOutils = ListsTest;

} // namespace

// Outils_Liste's first argument picks the action: as these tests use it, 4 exports to Excel, 3
// prints, 0 opens the selection dialog, 1 the search dialog, and 2 opens a dialog too.
TEST_F(ListeOutils, DeclinedExportWritesNothingAndKeepsTheRecord)
{
    bound::Data* d = liste().DBD_TRAVAUX;
    // The data control is moved off its first record so the test can see that the export leaves
    // the position alone.
    ASSERT_TRUE(d->moveTo(3));
    ft::answerNext(vbNo);
    // Declining the confirmation returns false before anything is written.
    EXPECT_FALSE(Outils_Liste(4, travaux(), d));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Confirmez-vous la création du fichier Excel ?"));
    EXPECT_EQ(boxes()[0].buttons, vbYesNo);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Travaux.XLS")));
    EXPECT_EQ(d->currentPosition(), 3);
    EXPECT_EQ(liste().Tag(), QString()); // the export fixes no initial WHERE part
}

TEST_F(ListeOutils, AcceptedExportWritesTheSheetInTheCurrentDirectory)
{
    bound::Data* d = liste().DBD_TRAVAUX;
    ASSERT_TRUE(d->moveTo(4));
    // The grid is protected before the export, so the test can see that the export leaves Protect
    // as it found it.
    travaux()->setProtect(true);
    ft::answerNext(vbYes);
    // Two answers: Yes to the confirmation and OK to the box that names the file.
    ft::answerNext(vbOK);
    EXPECT_TRUE(Outils_Liste(4, travaux(), d));
    ASSERT_EQ(boxes().size(), 2u);
    // The file name is the grid's tooltip text plus ".XLS" (Travaux gives Travaux.XLS), written in
    // the current directory, which the fixture set to its temporary work folder.
    EXPECT_EQ(boxes()[1].prompt, QStringLiteral("Votre fichier Excel a été créé dans ") + QDir::toNativeSeparators(dossier()) +
                                     QStringLiteral("   sous le nom :  Travaux.XLS"));
    EXPECT_TRUE(QFile::exists(dossier() + QStringLiteral("/Travaux.XLS")));
    EXPECT_EQ(d->currentPosition(), 4);
    EXPECT_TRUE(travaux()->Protect());
    // The mouse pointers set during the export are recorded; the last two must be the hourglass
    // and then the default, so the pointer is put back after the work.
    const auto& pointeurs = session().services().pointers;
    ASSERT_GE(pointeurs.size(), 2u);
    EXPECT_EQ(pointeurs[pointeurs.size() - 2], vbHourglass);
    EXPECT_EQ(pointeurs.back(), vbDefault);

    bool relu = false;
    // readWorkbook sets relu false when openpyxl cannot read the file back; each cell comes as a
    // pair of its type and its value.
    const QJsonDocument document = testsupport::readWorkbook(dossier() + QStringLiteral("/Travaux.XLS"), &relu);
    if (!relu)
        GTEST_SKIP() << "openpyxl n'est pas installé (paquet python3-openpyxl) : classeur non relu";
    ASSERT_TRUE(document.isObject());
    const QJsonObject classeur = document.object();
    EXPECT_EQ(classeur["sheets"].toArray(), QJsonArray({"Feuille1"}));
    const QJsonArray lignes = classeur["rows"].toArray();
    // One header row plus one row for each grid row.
    ASSERT_EQ(lignes.size(), travaux()->MaxRows() + 1);
    const QJsonArray entetes = lignes[0].toArray();
    ASSERT_EQ(entetes.size(), 5);
    const char* attendus[] = {"Immatriculation", "Marque", "Travaux", "Dernière visite", "Période"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(entetes[c].toArray()[1].toString(), QString::fromUtf8(attendus[c]));
    // The first row as the list shows it: its date as a date, its period as
    // a number.
    auto rs = dao::DBEngine().Workspaces(0).OpenDatabase(suite().mainFile)->OpenRecordset(SqlTravaux, dao::dbOpenDynaset);
    int dates = 0;
    for (int i = 1; i < lignes.size(); ++i, rs->MoveNext()) {
        const QJsonArray l = lignes[i].toArray();
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(l[0].toArray()[1].toString(), rs->Fields("TVEH_DETAIL_Immat").Value().text());
        const rt::Variant date = rs->Fields("TVEH_DETAIL_DatVis").Value();
        // A null date gives an empty cell; any other gives a date cell holding the same day.
        if (date.isNull()) {
            EXPECT_EQ(l[3].toArray()[0].toString(), QStringLiteral("empty"));
        } else {
            ++dates;
            EXPECT_EQ(l[3].toArray()[0].toString(), QStringLiteral("date"));
            EXPECT_EQ(l[3].toArray()[1].toString(), date.toDate().toString(Qt::ISODate));
        }
        EXPECT_EQ(l[4].toArray()[0].toString(), QStringLiteral("number"));
        EXPECT_EQ(l[4].toArray()[1].toDouble(), rs->Fields("TVEH_DETAIL_Period").Value().toDouble());
    }
    // At least one row must hold a date, or the date branch would go untested.
    EXPECT_GT(dates, 0);
}

TEST_F(ListeOutils, ExportOfAnEmptyListAndAFileThatCannotBeWritten)
{
    bound::Data* d = liste().DBD_TVEH;
    // A filter that matches no vehicle, so the grid has no rows; the export still writes the file
    // and reports it.
    d->setRecordSource(QStringLiteral("select * from TVEH where TVEH_IMMAT = 'AUCUNE'"));
    d->Refresh();
    ASSERT_EQ(vehicules()->MaxRows(), 0);
    ft::answerNext(vbYes);
    ft::answerNext(vbOK);
    EXPECT_TRUE(Outils_Liste(4, vehicules(), d));
    EXPECT_TRUE(QFile::exists(QStringLiteral("Véhicules.XLS")));
    EXPECT_TRUE(boxes().back().prompt.startsWith(QStringLiteral("Votre fichier Excel a été créé dans ")));

    // A file that cannot be written is told as such.
    vehicules()->setToolTipText(QStringLiteral("dossier-absent/Véhicules"));
    ft::answerNext(vbYes);
    ft::answerNext(vbOK);
    // The return value is not checked here, only the message.
    Outils_Liste(4, vehicules(), d);
    EXPECT_EQ(boxes().back().prompt, QStringLiteral("Le fichier Excel n'a pas pu être créé dans ") +
                                         QDir::toNativeSeparators(dossier()) +
                                         QStringLiteral("   sous le nom :  dossier-absent/Véhicules.XLS"));
}

TEST_F(ListeOutils, PrintingGoesToAPdfFileWhenNoPrinterIsInstalled)
{
    // With a default printer the print would go to paper, so the test runs only where none is
    // installed.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "une imprimante est installée : l'impression irait sur papier";
    ft::answerNext(vbOK);
    // Printing sets the grid's print options (landscape, column headers, grid and border, no row
    // headers, no colour) and sends the output to Travaux.pdf in the current directory.
    EXPECT_TRUE(Outils_Liste(3, travaux(), liste().DBD_TRAVAUX));
    EXPECT_EQ(travaux()->PrintOrientation(), grid::PrintOrientationLandscape);
    EXPECT_TRUE(travaux()->PrintColHeaders());
    EXPECT_FALSE(travaux()->PrintRowHeaders());
    EXPECT_TRUE(travaux()->PrintGrid());
    EXPECT_TRUE(travaux()->PrintBorder());
    EXPECT_FALSE(travaux()->PrintColor());
    const QString pdf = dossier() + QStringLiteral("/Travaux.pdf");
    EXPECT_EQ(travaux()->PrintDestination(), pdf);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.contains(QDir::toNativeSeparators(pdf))) << boxes()[0].prompt.toStdString();

    // The first action on the works list fixes the window's Tag; a later
    // selection does not change it.
    EXPECT_EQ(liste().Tag(), QStringLiteral("TVEH_DETAIL.TVEH_DETAIL_PERIOD <> 0"));
    // Column 3 is made active so the selection dialog works on it; the scripted step types VID and
    // runs the selection.
    colonneActive(travaux(), 3);
    ft::whenModalShows([](Form& f) {
        auto& s = static_cast<FSELECT&>(f);
        ft::type(s.CTX3_SELECTION, QStringLiteral("VID"));
        ft::click(s.Cmd_GoSelection);
    });
    Outils_Liste(0, travaux(), liste().DBD_TRAVAUX);
    EXPECT_EQ(liste().Tag(), QStringLiteral("TVEH_DETAIL.TVEH_DETAIL_PERIOD <> 0"));

    // pdfText returns a null string when pdftotext is missing, and the text checks are then
    // skipped.
    const QString texte = testsupport::pdfText(pdf);
    if (texte.isNull())
        GTEST_SKIP() << "pdftotext n'est pas installé (paquet poppler-utils) : texte du PDF non vérifié";
    for (const char* entete : {"Immatriculation", "Marque", "Travaux", "Dernière visite", "Période"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(entete))) << entete;
    // The first field of the first row of SqlTravaux must appear in the printed text.
    EXPECT_TRUE(texte.contains(valeur(SqlTravaux).text()));
}

TEST_F(ListeOutils, DialogsCentreOnTheMainWindow)
{
    // Zone_Top and Zone_Hauteur give the area the dialogs centre on vertically; a dialog 3000 high
    // gets Top = (8000 - 3000) / 2 + 600 = 3100.
    Zone_Top = 600;
    Zone_Hauteur = 8000;
    // Horizontally the dialogs centre on the width of the first form.
    const int largeur = Forms[0]->Width();
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        colonneActive(vehicules(), 2);
        ft::whenModalShows([&](Form& f) {
            EXPECT_EQ(f.Left(), (largeur - f.Width()) / 2);
            EXPECT_EQ(f.Top(), (8000 - f.Height()) / 2 + 600);
            EXPECT_EQ(f.BorderStyle(), vbFixedToolWindow);
            f.Unload();
        });
        Outils_Liste(index, vehicules(), liste().DBD_TVEH);
    }
}

TEST_F(ListeOutils, RightClickOpensSelectionOnAHeaderAndSearchAtTheClickOnACell)
{
    // A column header: the selection dialog on that column, at its usual place.
    ft::whenModalShows([&](Form& f) {
        EXPECT_EQ(f.Name(), QStringLiteral("FSELECT"));
        EXPECT_EQ(f.Caption(), QStringLiteral("Sélection sur [Marque]"));
        EXPECT_EQ(f.Top(), (Zone_Hauteur - f.Height()) / 2 + Zone_Top);
        f.Unload();
    });
    // Row 0 holds the column headers: a right click on column 2's header opens the selection on
    // Marque, and pendingModalSteps at 0 shows the dialog did open and take the step.
    vehicules()->rightClickCell(2, 0);
    EXPECT_EQ(ft::pendingModalSteps(), 0);
    vehicules()->setCol(2);
    vehicules()->setRow(0);
    // Moving the current cell to the header cell lets the test read its font: the right-clicked
    // column's header is italic.
    EXPECT_TRUE(vehicules()->FontItalic());

    // A data cell: that cell becomes the active one and the search dialog
    // opens at the click.
    int x = 0, y = 0;
    ft::whenModalShows([&](Form& f) {
        EXPECT_EQ(f.Name(), QStringLiteral("FCHERCHE"));
        EXPECT_EQ(f.Caption(), QStringLiteral("Recherche sur [Immatriculation]"));
        x = Pos_Rech_X;
        y = Pos_Rech_Y;
        // The search dialog goes to Pos_Rech_X and Pos_Rech_Y but stays inside the screen: each
        // coordinate is at most the screen's size less the dialog's.
        EXPECT_EQ(f.Left(), std::min(x, Screen.Width() - f.Width()));
        EXPECT_EQ(f.Top(), std::min(y, Screen.Height() - f.Height()));
        f.Unload();
    });
    vehicules()->rightClickCell(1, 3);
    EXPECT_EQ(ft::pendingModalSteps(), 0);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    // The right-clicked cell becomes the active one, so the mark moves off column 2's header.
    EXPECT_EQ(vehicules()->ActiveCol(), 1);
    EXPECT_EQ(vehicules()->ActiveRow(), 3);
    vehicules()->setCol(2);
    vehicules()->setRow(0);
    EXPECT_FALSE(vehicules()->FontItalic());
    // Pos_Rech_X and Pos_Rech_Y are back at 0 once the dialog has closed, which lets the toolbar
    // search take its usual place later.
    EXPECT_EQ(Pos_Rech_X, 0);
    EXPECT_EQ(Pos_Rech_Y, 0);

    // A row header: nothing opens.
    vehicules()->rightClickCell(0, 3);
    EXPECT_EQ(Pos_Rech_X, 0);
    EXPECT_EQ(Pos_Rech_Y, 0);

    // From the toolbar the search dialog takes its usual place again.
    colonneActive(vehicules(), 1);
    ft::whenModalShows([&](Form& f) {
        EXPECT_EQ(f.Top(), (Zone_Hauteur - f.Height()) / 2 + Zone_Top);
        f.Unload();
    });
    Outils_Liste(1, vehicules(), liste().DBD_TVEH);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeOutils, MarkOfTheActiveColumn)
{
    // The mark sits on a column's header cell (row 0); the lambda moves the grid's current cell
    // there to read its font.
    auto italique = [&](int col) {
        vehicules()->setCol(col);
        vehicules()->setRow(0);
        return vehicules()->FontItalic();
    };
    // A click on a data cell marks its column's header and clears the mark on the column that had
    // it before.
    vehicules()->clickCell(2, 1);
    EXPECT_TRUE(italique(2));
    vehicules()->clickCell(4, 2);
    EXPECT_TRUE(italique(4));
    EXPECT_FALSE(italique(2));
    for (int col : {1, 3, 5})
        EXPECT_FALSE(italique(col));
}
