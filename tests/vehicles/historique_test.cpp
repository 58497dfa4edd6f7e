// The visit history of the vehicle window: the jobs that name a vehicle,
// the shown date against the sort date, the date selection, the detail of a
// job, the toolbar, the frames, the job tables missing; a picture of the
// history in the build folder.
#include "vehicles_fixture.h"

#include "frame/FSELECT.h"
#include "frame/Outils_Liste.h"
#include "support/external_readers.h"

#include <QPrinterInfo>

using namespace vehtest;
using namespace forms;

namespace {

// A vehicle of its own with jobs that name it in every way.
const QString Immat = QStringLiteral("vé-555-là");

class Historique : public FenetreVehicules {
protected:
    void SetUp() override
    {
        FenetreVehicules::SetUp();
        auto db = base();
        for (const char* sql : {
                 "INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE, TVEH_CODCLI) VALUES ('vé-555-là', 'Renault', 'ANCIEN01')",
                 "INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE, TVEH_CODCLI) VALUES ('SANS-VISITE', 'Dacia', 'ANCIEN01')",
                 // A job of the vehicle without lines.
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LibOpe, TAFF_DetailOpe, TAFF_Immatr, TAFF_DatLivrPrev, TAFF_DatSortieEff)"
                 " VALUES (990001, 'CLI1', 'Vidange', 'Vidange moteur, filtre à huile', 'vé-555-là', #01/10/2020#, #01/12/2020#)",
                 // Another vehicle's job whose lines name it twice (once
                 // without an exit date) and a third vehicle once.
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LibOpe, TAFF_Immatr, TAFF_DatLivrPrev, TAFF_DatSortieEff)"
                 " VALUES (990002, 'CLI2', 'Flotte', 'AUTRE-1', #04/20/2020#, #05/25/2020#)",
                 "INSERT INTO TAFF_DETAIL VALUES (990002, 1, 'Pneus', 'VÉ-555-LÀ', #04/15/2020#)",
                 "INSERT INTO TAFF_DETAIL VALUES (990002, 2, 'Freins', 'vé-555-là', NULL)",
                 "INSERT INTO TAFF_DETAIL VALUES (990002, 3, 'Freins', 'AUTRE-2', #04/16/2020#)",
                 // Its own jobs with lines naming others: once per line.
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LibOpe, TAFF_Immatr, TAFF_DatLivrPrev, TAFF_DatSortieEff)"
                 " VALUES (990003, 'CLI1', 'Contrôle technique', 'vé-555-là', #06/30/2020#, #07/02/2020#)",
                 "INSERT INTO TAFF_DETAIL VALUES (990003, 1, 'CT', 'ZZ', #07/01/2020#)",
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LibOpe, TAFF_Immatr, TAFF_DatLivrPrev, TAFF_DatSortieEff)"
                 " VALUES (990004, 'CLI1', 'Révision', 'vé-555-là', #01/30/2021#, #02/04/2021#)",
                 "INSERT INTO TAFF_DETAIL VALUES (990004, 1, 'Huile', 'X1', #02/01/2021#)",
                 "INSERT INTO TAFF_DETAIL VALUES (990004, 2, 'Filtres', 'X2', #02/03/2021#)",
                 // A job not done yet: no exit date at all.
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LibOpe, TAFF_Immatr, TAFF_DatLivrPrev)"
                 " VALUES (990005, 'CLI1', 'Carrosserie', 'vé-555-là', #09/01/2021#)",
             })
            db->Execute(QString::fromUtf8(sql));
        db->Close();
    }

    // The detail tab of another vehicle of the open window.
    static void versVehicule(FFICVEH& f, const QString& immat)
    {
        f.SST_ONGLET->setTab(0);
        surVehicule(f, immat);
        f.SST_ONGLET->setTab(1);
        ft::processEvents();
    }

    FFICVEH& ouvreHistorique()
    {
        FFICVEH& f = detail(Immat);
        EXPECT_EQ(f.CTX_IMMAT->Text(), Immat);
        ft::click(f.CMD_HistoVis);
        return f;
    }

    // The rows of the history: date, job, client, operation.
    static QStringList lignes(FFICVEH& f)
    {
        QStringList out;
        grid::Grid* g = f.DBG_HISTO;
        for (int r = 1; r <= g->MaxRows(); ++r)
            out << QStringList {g->GetText(1, r), g->GetText(2, r), g->GetText(3, r), g->GetText(4, r)}.join(QLatin1Char('|'));
        return out;
    }
    static QStringList affaires(FFICVEH& f)
    {
        QStringList out;
        for (int r = 1; r <= f.DBG_HISTO->MaxRows(); ++r)
            out << f.DBG_HISTO->GetText(2, r);
        return out;
    }

    // A date selection with an operator item (-1: none) and a date.
    void selection(FFICVEH& f, int item, const QString& date)
    {
        if (f.DBG_HISTO->MaxRows() > 0)
            f.DBG_HISTO->clickCell(1, 1);
        ft::click(f.Cmd_ToolBar_Histo(0));
        ASSERT_TRUE(f.FRM_SelDate->Visible());
        if (item >= 0)
            f.BXC_ChoixDate->setListIndex(item);
        f.CTX_ChoixDate->setText(date);
        ft::click(f.Cmd_SelDate_Select);
    }
};

TEST_F(Historique, ListsEveryJobLineThatNamesTheVehicleNewestFirst)
{
    FFICVEH& f = ouvreHistorique();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(f.FRM_HISTO->Visible());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_HISTO));
    EXPECT_EQ(f.DBG_HISTO->ToolTipText(), QStringLiteral("Histo visites"));
    const char* entetes[] = {"Date", "Affaire", "Client", " ", "Détail"};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(f.DBG_HISTO->GetText(c, 0), QString::fromUtf8(entetes[c - 1]));
    // Sorted by the line's exit, else the job's exit; shown with the line's
    // exit, else the job's planned delivery. A job without exit date last.
    EXPECT_EQ(lignes(f), (QStringList {
                             QStringLiteral("03/02/2021|990004|CLI1|Révision"),
                             QStringLiteral("01/02/2021|990004|CLI1|Révision"),
                             QStringLiteral("01/07/2020|990003|CLI1|Contrôle technique"),
                             QStringLiteral("20/04/2020|990002|CLI2|Flotte"),
                             QStringLiteral("15/04/2020|990002|CLI2|Flotte"),
                             QStringLiteral("10/01/2020|990001|CLI1|Vidange"),
                             QStringLiteral("01/09/2021|990005|CLI1|Carrosserie"),
                         }));
    for (int r = 1; r <= 7; ++r)
        EXPECT_TRUE(f.DBG_HISTO->GetText(5, r).isEmpty());

    // A vehicle no job names: the frame opens on an empty list, no message.
    versVehicule(f, QStringLiteral("SANS-VISITE"));
    EXPECT_FALSE(f.FRM_HISTO->Visible());
    ft::click(f.CMD_HistoVis);
    EXPECT_TRUE(f.FRM_HISTO->Visible());
    EXPECT_EQ(f.DBG_HISTO->MaxRows(), 0);
    EXPECT_TRUE(boxes().empty());

    // An empty registration: nothing.
    ft::click(f.Cmd_CloseHisto);
    f.CTX_IMMAT->setText(QString());
    ft::click(f.CMD_HistoVis);
    EXPECT_FALSE(f.FRM_HISTO->Visible());
}

TEST_F(Historique, DateSelectionsAddUpAndAnEmptyDateBringsTheWholeHistoryBack)
{
    FFICVEH& f = ouvreHistorique();
    // The lower-case accented registration still matches once the split has
    // put the condition in upper case.
    selection(f, 0, QStringLiteral("01/03/20"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(f.FRM_SelDate->Visible());
    EXPECT_EQ(affaires(f), (QStringList {"990004", "990004", "990003", "990002", "990002"}));
    EXPECT_TRUE(f.DBD_HISTO->RecordSource().contains(QStringLiteral("#03/01/2020#"))) << f.DBD_HISTO->RecordSource().toStdString();
    EXPECT_EQ(f.DBG_HISTO->ActiveRow(), 1);
    EXPECT_EQ(f.DBG_HISTO->ActiveCol(), 1);

    selection(f, 1, QStringLiteral("01/06/20"));
    EXPECT_EQ(affaires(f), (QStringList {"990002", "990002"}));
    // A date from 2030 on keeps its century in the statement.
    ft::answerNext(vbOK);
    selection(f, 0, QStringLiteral("01/01/2035"));
    EXPECT_TRUE(f.DBD_HISTO->RecordSource().contains(QStringLiteral("#01/01/2035#"))) << f.DBD_HISTO->RecordSource().toStdString();

    // The empty date: back to the base condition, whatever came before.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Sélection vide."));
    EXPECT_EQ(f.DBG_HISTO->MaxRows(), 0);
    selection(f, 1, QString());
    EXPECT_EQ(affaires(f).size(), 7);

    // No operator: equality.
    selection(f, -1, QStringLiteral("15/04/2020"));
    EXPECT_EQ(lignes(f), QStringList {QStringLiteral("15/04/2020|990002|CLI2|Flotte")});
}

TEST_F(Historique, EmptyDateWords)
{
    FFICVEH& f = ouvreHistorique();
    // With "Egale à" (or no operator) the rows whose sort date is empty.
    selection(f, 2, QStringLiteral("vide"));
    EXPECT_EQ(affaires(f), QStringList {QStringLiteral("990005")});
    selection(f, 2, QString());
    selection(f, -1, QStringLiteral("NULL"));
    EXPECT_EQ(affaires(f), QStringList {QStringLiteral("990005")});

    // Greater or less than nothing: a date is asked for, nothing changes.
    selection(f, 2, QString());
    ft::answerNext(vbOK);
    selection(f, 0, QStringLiteral("Null"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("SELECTION ERR. 13 Saisie d'une date attendue "));
    EXPECT_TRUE(f.FRM_SelDate->Visible());
    EXPECT_EQ(affaires(f).size(), 7);
}

TEST_F(Historique, TheDateBoxChecksWhatIsTyped)
{
    FFICVEH& f = ouvreHistorique();
    f.DBG_HISTO->clickCell(1, 1);
    ft::click(f.Cmd_ToolBar_Histo(0));
    ft::type(f.CTX_ChoixDate, QStringLiteral("1/3/20"));
    ft::focus(f.BXC_ChoixDate);
    EXPECT_EQ(f.CTX_ChoixDate->Text(), QStringLiteral("01/03/2020"));
    ft::focus(f.CTX_ChoixDate);
    f.CTX_ChoixDate->setText(QStringLiteral("vide"));
    ft::focus(f.BXC_ChoixDate);
    EXPECT_EQ(f.CTX_ChoixDate->Text(), QStringLiteral("vide"));
    EXPECT_TRUE(boxes().empty());

    ft::focus(f.CTX_ChoixDate);
    f.CTX_ChoixDate->setText(QStringLiteral("demain"));
    ft::answerNext(vbOK);
    ft::focus(f.BXC_ChoixDate);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Saisie d'une date attendue (JJ/MM/AA)."));
    EXPECT_EQ(f.CTX_ChoixDate->Text(), QStringLiteral("demain"));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_ChoixDate));
}

TEST_F(Historique, TheFramesCloseWhenAnotherVehicleIsShown)
{
    // Whatever shows another vehicle in the boxes closes the history and
    // the job's detail, which would show the jobs of the one before.
    FFICVEH& f = ouvreHistorique();
    auto ouvre = [&] {
        if (!f.FRM_HISTO->Visible())
            ft::click(f.CMD_HistoVis);
        f.DBG_HISTO->clickCell(5, 1);
        ASSERT_TRUE(f.FRM_HISTO->Visible());
        ASSERT_TRUE(f.FRM_DETAIL->Visible());
    };
    auto fermees = [&](const char* apres) {
        EXPECT_FALSE(f.FRM_HISTO->Visible()) << apres;
        EXPECT_FALSE(f.FRM_DETAIL->Visible()) << apres;
    };
    ouvre();
    ft::click(f.CMD_REFRESH);
    fermees("Actu.");
    ouvre();
    ft::click(f.Cmd_ADD);
    fermees("Créer");
    ft::click(f.Cmd_Annul);
    fermees("Annul");
    ouvre();
    ft::answerNext(vbYes);
    ft::click(f.Cmd_Delete);
    fermees("Suppr.");
    EXPECT_NE(f.CTX_IMMAT->Text(), Immat);
}

TEST_F(Historique, DetailFramesAndEscape)
{
    FFICVEH& f = ouvreHistorique();
    // Column 5 opens the job's detail (of the current row); another column
    // marks its header.
    f.DBG_HISTO->clickCell(5, 6);
    EXPECT_TRUE(f.FRM_DETAIL->Visible());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_DETAILAFF));
    EXPECT_TRUE(f.CTX_DETAILAFF->Text().startsWith(QStringLiteral("Vidange moteur"))) << f.CTX_DETAILAFF->Text().toStdString();
    EXPECT_TRUE(f.CTX_DETAILAFF->Locked());
    ft::pressKey(f.CTX_DETAILAFF, vbKeyEscape);
    EXPECT_FALSE(f.FRM_DETAIL->Visible());
    f.DBG_HISTO->clickCell(5, 0);
    EXPECT_TRUE(f.FRM_DETAIL->Visible());
    ft::click(f.Cmd_CloseDetail);
    EXPECT_FALSE(f.FRM_DETAIL->Visible());

    // The date frame left open comes back with the history; the detail
    // stays open when the history closes.
    f.DBG_HISTO->clickCell(1, 1);
    ft::click(f.Cmd_ToolBar_Histo(0));
    f.DBG_HISTO->clickCell(5, 1);
    ft::pressKey(f.DBG_HISTO, vbKeyEscape);
    EXPECT_FALSE(f.FRM_HISTO->Visible());
    EXPECT_TRUE(f.FRM_DETAIL->Visible());
    ft::click(f.CMD_HistoVis);
    EXPECT_TRUE(f.FRM_HISTO->Visible());
    EXPECT_TRUE(f.FRM_SelDate->Visible());

    // The selection button on another column opens the selection dialog.
    f.DBG_HISTO->clickCell(3, 1);
    ft::whenModalShows([](Form& d) {
        EXPECT_EQ(d.Name(), QStringLiteral("FSELECT"));
        d.Unload();
    });
    ft::click(f.Cmd_ToolBar_Histo(0));
    EXPECT_EQ(Titre_Colonne, QStringLiteral("Client"));

    // Pictures: the history with its date frame, then with a job's detail.
    f.FRM_DETAIL->setVisible(false);
    f.BXC_ChoixDate->setListIndex(0);
    f.CTX_ChoixDate->setText(QStringLiteral("01/03/2020"));
    ft::processEvents();
    const QString selection = QStringLiteral(VEHICLES_SHOT_DIR "/historique_visites.png");
    EXPECT_TRUE(f.outerWindow()->grab().save(selection)) << selection.toStdString();
    f.FRM_SelDate->setVisible(false);
    f.DBG_HISTO->clickCell(5, 6);
    ft::processEvents();
    const QString detail = QStringLiteral(VEHICLES_SHOT_DIR "/historique_detail.png");
    EXPECT_TRUE(f.outerWindow()->grab().save(detail)) << detail.toStdString();
}

TEST_F(Historique, PrintHeadedByTheRegistrationAndTheMake)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "this test needs a workstation without a printer";
    FFICVEH& f = ouvreHistorique();
    ft::answerNext(vbOK);
    ft::click(f.Cmd_ToolBar_Histo(3));
    EXPECT_EQ(f.DBG_HISTO->PrintHeader(),
              QStringLiteral("/c/fb1/fz\"14\"Immatriculation : vé-555-là          Marque : Renault /n/n"));
    const QString text = testsupport::pdfText(QDir::current().absoluteFilePath(QStringLiteral("Histo visites.pdf")));
    ASSERT_FALSE(text.isNull()) << "pdftotext is missing";
    EXPECT_TRUE(text.contains(QStringLiteral("Immatriculation : vé-555-là"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Marque : Renault")));
    EXPECT_TRUE(text.contains(QStringLiteral("Contrôle technique")));
}

TEST_F(Historique, MissingJobTablesAreToldAndNoOtherVehiclesRowsStay)
{
    FFICVEH& f = ouvreHistorique();
    ASSERT_EQ(f.DBG_HISTO->MaxRows(), 7);
    auto db = base();
    db->Execute(QStringLiteral("DROP TABLE TAFF_DETAIL"));
    db->Close();
    versVehicule(f, QStringLiteral("SANS-VISITE"));
    ft::answerNext(vbOK);
    ft::click(f.CMD_HistoVis);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("CMD_HistoVis Err. 3078 : "))) << boxes()[0].prompt.toStdString();
    EXPECT_TRUE(f.FRM_HISTO->Visible());
    EXPECT_EQ(f.DBG_HISTO->MaxRows(), 0);
}

} // namespace
