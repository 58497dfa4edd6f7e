// The vehicle window: opening, layout, the tab switch, the list and its
// toolbar, closing; pictures of both tabs.
#include "vehicles_fixture.h"

#include "frame/FCHERCHE.h"
#include "frame/FSELECT.h"

#include "platform/runtime/strings.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace vehtest;
using namespace forms;

namespace {

using Fenetre = FenetreVehicules;

const QString AFinir = QStringLiteral("Enregistrez ou annulez d'abord votre saisie");

// The works the grid shows: type, period and last visit of each line.
QStringList lignes(grid::Grid* g)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->GetText(1, r) + QLatin1Char('|') + g->GetText(2, r) + QLatin1Char('|') + g->GetText(3, r);
    return out;
}

TEST_F(Fenetre, OpensOnTheListOfEveryVehicle)
{
    FFICVEH& f = ouvre();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(f.Caption(), QStringLiteral("Fiches Véhicules") + rt::Space(20) + dataFolder());
    EXPECT_TRUE(principale().PIC_STATUS->Panels()(2).Visible());
    EXPECT_EQ(f.Width(), 12180);
    EXPECT_EQ(f.Height(), 9015);

    // The list tab, the list focused, the detail strips hidden.
    EXPECT_EQ(f.SST_ONGLET->Tab(), 0);
    EXPECT_EQ(f.SST_ONGLET->TabCaption(0), QStringLiteral(" Liste des véhicules(F8)"));
    EXPECT_EQ(f.SST_ONGLET->TabCaption(1), QStringLiteral(" Détail véhicule"));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_Liste));
    EXPECT_FALSE(f.Pic_boutons_2->Visible());
    EXPECT_FALSE(f.Pic_Boutons_3->Visible());
    EXPECT_TRUE(f.Pic_Boutons_1->Visible());
    EXPECT_TRUE(f.Pic_boutons_Quitter->Visible());
    EXPECT_FALSE(f.FRM_HISTO->Visible());
    EXPECT_EQ(f.FRM_HISTO->Left(), 100);
    EXPECT_EQ(f.FRM_DETAIL->Left(), 100);

    // Every vehicle, read-only, under the designed headers.
    grid::Grid* g = f.DBG_Liste;
    EXPECT_EQ(g->MaxRows(), compte(QStringLiteral("select * from TVEH")));
    EXPECT_EQ(g->MaxCols(), 19);
    EXPECT_EQ(g->ToolTipText(), QStringLiteral("Véhicules"));
    const char* entetes[] = {"Immatriculation", "Marque", "Client", "Compl. Ident."};
    for (int c = 1; c <= 4; ++c) {
        g->setCol(c);
        g->setRow(0);
        EXPECT_EQ(g->Text(), QString::fromUtf8(entetes[c - 1]));
    }
    QStringList montrees, attendues;
    for (int r = 1; r <= g->MaxRows(); ++r)
        montrees << g->GetText(1, r);
    for (auto rs = base()->OpenRecordset(QStringLiteral("TVEH"), dao::dbOpenTable); !rs->Eof(); rs->MoveNext())
        attendues << rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().text();
    montrees.sort();
    attendues.sort();
    EXPECT_EQ(montrees, attendues);
    EXPECT_FALSE(g->typeInCell(2, 1, QStringLiteral("Autre")));

    // The layout: the tab control 200 twips narrower than the window, the
    // list 200 twips narrower than the tab control.
    EXPECT_EQ(f.SST_ONGLET->Width(), f.Width() - 200);
    EXPECT_EQ(g->Width(), f.SST_ONGLET->Width() - 200);
    EXPECT_EQ(f.SST_ONGLET->Height(), f.Height() - 795 - f.SST_ONGLET->TabHeight() - 200);
    EXPECT_EQ(g->Height(), f.SST_ONGLET->Height() - f.SST_ONGLET->TabHeight() - 200);

    // Each box takes at most the size of its field.
    EXPECT_EQ(f.CTX_IMMAT->MaxLength(), 20);
    EXPECT_EQ(f.CTX_MARQUE->MaxLength(), 30);
    EXPECT_EQ(f.CTX_ComplIdent->MaxLength(), 50);
    EXPECT_EQ(f.CTX_CODCLI->MaxLength(), 10);
    EXPECT_EQ(f.CTX_Note1->MaxLength(), 100);
    EXPECT_EQ(f.CTX_USER(22)->MaxLength(), 30);
}

TEST_F(Fenetre, ButtonsShowTheirTextsAndTooltips)
{
    FFICVEH& f = ouvre();
    struct Cas {
        CommandButton* bouton;
        const char* legende;
        const char* bulle;
    };
    const Cas cas[] = {
        {f.Cmd_ADD, "&Créer", "Saisir une nouvelle fiche"},
        {f.Cmd_Delete, "&Suppr.", "Supprimer l'affaire\nSupprimer la fiche"},
        {f.CMD_REFRESH, "Ac&tu.", "Actualiser\nActualiser l'affichage"},
        {f.Cmd_Update, "&Enreg.", "Enregistrer\nEnregistrer la saisie (F10)"},
        {f.Cmd_Annul, "A&nnul", "Annuler\nAnnuler les modifications"},
        {f.Cmd_Imprimer(0), "&Aperçu", "Aperçu"},
        {f.Cmd_Imprimer(1), "&Impr", "Impression par défaut"},
        {f.Cmd_Imprimer(2), "I&mpr/chx", "Impression avec choix"},
        {f.CMD_HistoVis, "&Visites", "Historique des visites"},
        {f.Cmd_Quitter, "&Quit", ""},
        {f.Cmd_Images, "&Images", "Images\nImages liées au véhicule"},
        {f.Cmd_Fermer_TypTrav, "&Fermer", "Fermer la fenêtre"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(c.bouton->Caption(), QString::fromUtf8(c.legende));
        EXPECT_EQ(c.bouton->ToolTipText(), QString::fromUtf8(c.bulle)) << c.legende;
    }
    for (CommandButton* b : f.Cmd_ToolBar.elements()) {
        EXPECT_TRUE(b->Caption().isEmpty());
        EXPECT_FALSE(b->button()->icon().isNull()) << b->Index();
    }
}

TEST_F(Fenetre, DoubleClickShowsTheVehicleWithItsClientAndOnlyItsWorks)
{
    FFICVEH& f = ouvre();
    grid::Grid* g = f.DBG_Liste;
    // The vehicle whose registration holds a quote.
    int ligne = 0;
    for (int r = 1; r <= g->MaxRows() && !ligne; ++r)
        if (g->GetText(1, r) == demo::sample::QuoteImmat)
            ligne = r;
    ASSERT_GT(ligne, 0);
    g->doubleClickCell(2, ligne);
    ft::processEvents();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(f.SST_ONGLET->Tab(), 1);
    EXPECT_EQ(f.CTX_IMMAT->Text(), demo::sample::QuoteImmat);
    EXPECT_EQ(f.CTX_RSCLI->Text(), QStringLiteral("Ambulances de l'Éclair"));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_IMMAT));
    EXPECT_TRUE(f.Pic_boutons_2->Visible());
    EXPECT_TRUE(f.Pic_Boutons_3->Visible());
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), 3);
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(),
              compte(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = 'L''ÉCLAIR 1'")));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(f.DBG_DETAIL->GetText(4, r), demo::sample::QuoteImmat);

    // Back to the list with F8, then Enter on another row.
    ft::pressKey(f.CTX_MARQUE, vbKeyF8);
    EXPECT_EQ(f.SST_ONGLET->Tab(), 0);
    EXPECT_FALSE(f.Pic_boutons_2->Visible());
    surVehicule(f, demo::sample::UnknownClientImmat);
    ft::pressKey(f.DBG_Liste, vbKeyReturn);
    EXPECT_EQ(f.SST_ONGLET->Tab(), 1);
    EXPECT_EQ(f.CTX_IMMAT->Text(), demo::sample::UnknownClientImmat);
    // A client code that TCLI does not hold: an empty name, no message.
    EXPECT_EQ(f.CTX_CODCLI->Text(), demo::sample::UnknownClientCode);
    EXPECT_EQ(f.CTX_RSCLI->Text(), QString());
    EXPECT_EQ(lignes(f.DBG_DETAIL).size(), 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Fenetre, SwitchToTheListIsRefusedWhileAnEntryIsPending)
{
    FFICVEH& f = ouvre();
    surVehicule(f, demo::sample::QuoteImmat);
    f.SST_ONGLET->setTab(1);
    const QStringList avant = lignes(f.DBG_DETAIL);

    // A changed box and a changed works line.
    ft::type(f.CTX_MARQUE, QStringLiteral("X"));
    ASSERT_TRUE(f.DBG_DETAIL->typeInCell(2, 1, QStringLiteral("18")));
    ft::answerNext(vbOK);
    ft::pressKey(f.CTX_MARQUE, vbKeyF8);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, AFinir);
    EXPECT_EQ(boxes()[0].style, vbOKOnly);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("TOLVARK"));
    EXPECT_EQ(f.SST_ONGLET->Tab(), 1);
    // Nothing of the entry is lost: the box and the works line keep it.
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("X"));
    EXPECT_EQ(f.DBG_DETAIL->GetText(2, 1), QStringLiteral("18"));
    EXPECT_EQ(lignes(f.DBG_DETAIL).size(), avant.size());
    EXPECT_TRUE(f.DBG_DETAIL->ChangeMade());

    // The same by a click on the list's tab.
    ft::answerNext(vbOK);
    ft::clickTab(f.SST_ONGLET, 0);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(f.SST_ONGLET->Tab(), 1);
    EXPECT_EQ(f.DBG_DETAIL->GetText(2, 1), QStringLiteral("18"));

    // F8 on the list tab does nothing.
    ft::click(f.Cmd_Annul);
    EXPECT_EQ(boxes().size(), 2u);
    ft::pressKey(f.CTX_MARQUE, vbKeyF8);
    EXPECT_EQ(f.SST_ONGLET->Tab(), 0);
    ft::pressKey(f.DBG_Liste, vbKeyF8);
    EXPECT_EQ(f.SST_ONGLET->Tab(), 0);
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(Fenetre, ResizeLaysOutOnlyWhenNotMinimised)
{
    FFICVEH& f = ouvre();
    f.setWidth(10000);
    f.setHeight(8000);
    ft::processEvents();
    EXPECT_EQ(f.SST_ONGLET->Width(), 9800);
    EXPECT_EQ(f.DBG_Liste->Width(), 9600);
    EXPECT_EQ(f.SST_ONGLET->Height(), 8000 - 795 - f.SST_ONGLET->TabHeight() - 200);

    f.setWindowState(vbMinimized);
    ft::processEvents();
    EXPECT_EQ(f.SST_ONGLET->Width(), 9800);
    f.setWindowState(vbNormal);
    ft::processEvents();
    EXPECT_EQ(f.SST_ONGLET->Width(), f.Width() - 200);
    EXPECT_EQ(f.DBG_Liste->Width(), f.SST_ONGLET->Width() - 200);

    // Smaller than the bar and the tabs: empty places, no error.
    f.setHeight(900);
    ft::processEvents();
    EXPECT_EQ(f.DBG_Liste->Height(), 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Fenetre, ToolbarRunsTheListTools)
{
    FFICVEH& f = ouvre();
    // Search (button 1) opens the search dialog on the active column, as on
    // the other lists.
    QString titre;
    ft::whenModalShows([&](Form& d) {
        titre = d.Name();
        d.Unload();
    });
    ft::click(f.Cmd_ToolBar(1));
    EXPECT_EQ(titre, QStringLiteral("FCHERCHE"));
    EXPECT_EQ(f.Tag(), QStringLiteral("***"));

    // A right-click on a column header opens the selection dialog.
    ft::whenModalShows([&](Form& d) {
        titre = d.Name();
        d.Unload();
    });
    f.DBG_Liste->rightClickCell(2, 0);
    ft::processEvents();
    EXPECT_EQ(titre, QStringLiteral("FSELECT"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Fenetre, PrintOnAnEmptyListOnlyGivesTheFocusBack)
{
    base()->Execute(QStringLiteral("DELETE FROM TVEH"));
    FFICVEH& f = ouvre();
    EXPECT_EQ(f.DBG_Liste->MaxRows(), 0);
    ft::click(f.Cmd_ToolBar(3));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_Liste));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(f.Tag(), QString()); // no list tool ran
    EXPECT_TRUE(QDir(QDir::currentPath()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST_F(Fenetre, SecondOpeningLoadsTheWindowAfresh)
{
    FFICVEH& f = ouvre();
    ASSERT_TRUE(f.Unload());
    EXPECT_FALSE(principale().PIC_STATUS->Panels()(2).Visible());
    principale().M_VEHIC->trigger();
    ft::processEvents();
    EXPECT_EQ(f.Caption(), QStringLiteral("Fiches Véhicules") + rt::Space(20) + dataFolder());
    EXPECT_EQ(f.SST_ONGLET->Tab(), 0);
    EXPECT_FALSE(f.Pic_boutons_2->Visible());
    EXPECT_TRUE(principale().PIC_STATUS->Panels()(2).Visible());
}

// Closing with the close box, or with the main window, while an entry is
// pending asks what to do with it.
TEST_F(Fenetre, CloseBoxAsksAboutAPendingEntry)
{
    const QString immat = demo::sample::BlankImmat;
    FFICVEH& f = ouvre();
    surVehicule(f, immat);
    f.SST_ONGLET->setTab(1);
    const QString question = QStringLiteral("Enregistrer les modifications en cours ?");

    // Annuler: the window and the entry stay.
    ft::type(f.CTX_MARQUE, QStringLiteral("Iveco"));
    ft::answerNext(vbCancel);
    f.outerWindow()->close();
    ft::processEvents();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, question);
    EXPECT_EQ(boxes()[0].buttons, vbYesNoCancel);
    EXPECT_EQ(boxes()[0].icon, vbQuestion);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Iveco"));

    // Non: cancelled, then closed; the panel goes.
    ft::answerNext(vbNo);
    f.outerWindow()->close();
    ft::processEvents();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(principale().PIC_STATUS->Panels()(2).Visible());
    EXPECT_EQ(valeur(QStringLiteral("select TVEH_MARQUE from TVEH where TVEH_IMMAT = 'AB 12 CD'")).text(),
              QStringLiteral("Peugeot"));

    // Oui: saved as the save button does, then closed.
    principale().M_VEHIC->trigger();
    ft::processEvents();
    surVehicule(f, immat);
    f.SST_ONGLET->setTab(1);
    ft::type(f.CTX_MARQUE, QStringLiteral("Iveco"));
    ft::answerNext(vbYes);
    f.outerWindow()->close();
    ft::processEvents();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(valeur(QStringLiteral("select TVEH_MARQUE from TVEH where TVEH_IMMAT = 'AB 12 CD'")).text(),
              QStringLiteral("Iveco"));

    // Nothing pending: closed without a question.
    principale().M_VEHIC->trigger();
    ft::processEvents();
    f.outerWindow()->close();
    ft::processEvents();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(boxes().size(), 3u);
}

TEST_F(Fenetre, ClosingTheMainWindowAsksAndAFailedSaveKeepsEverything)
{
    FFICVEH& f = ouvre();
    surVehicule(f, demo::sample::BlankImmat);
    f.SST_ONGLET->setTab(1);
    // A registration made a duplicate: the save fails.
    f.CTX_IMMAT->setText(demo::sample::QuoteImmat);
    ft::answerNext(vbYes);
    ft::answerNext(vbOK);
    principale().outerWindow()->close();
    ft::processEvents();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Enregistrer les modifications en cours ?"));
    EXPECT_TRUE(boxes()[1].prompt.startsWith(QStringLiteral("Cmd_Update Err. 3022 : "))) << boxes()[1].prompt.toStdString();
    EXPECT_EQ(boxes()[1].icon, vbCritical);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(principale().isLoaded());
    EXPECT_EQ(f.CTX_IMMAT->Text(), demo::sample::QuoteImmat);
    EXPECT_FALSE(session().ended());
}

// The window's "&Quit" and the main menu's "&Quitter" share Alt+Q, "A&nnul"
// and "I&nformations" Alt+N: while the window is active its own buttons
// have them.
TEST_F(Fenetre, AccessKeysOfTheWindowComeBeforeTheMainMenus)
{
    FFICVEH& f = ouvre();
    surVehicule(f, demo::sample::BlankImmat);
    f.SST_ONGLET->setTab(1);
    auto alt = [](Qt::Key key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, Qt::AltModifier);
        ft::processEvents();
    };
    ft::type(f.CTX_MARQUE, QStringLiteral("Iveco"));
    alt(Qt::Key_N);
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Peugeot")); // cancelled
    ft::type(f.CTX_MARQUE, QStringLiteral("Iveco"));
    ft::answerNext(vbOK);
    alt(Qt::Key_Q);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Enregistrez ou annulez d'abord votre saisie"));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_FALSE(session().ended());

    // On the list tab "A&nnul" is hidden: Alt+N is the menu's again.
    alt(Qt::Key_N);
    ft::pressKey(f.CTX_MARQUE, vbKeyF8);
    ASSERT_EQ(f.SST_ONGLET->Tab(), 0);
    QString montree;
    ft::whenModalShows([&](Form& d) {
        montree = d.Name();
        d.Unload();
    });
    alt(Qt::Key_N);
    EXPECT_EQ(montree, QStringLiteral("F_EVOLUTION"));

    // Alt+Q closes the window, and the program goes on. (The main window is
    // active again once the dialog has gone, as the window manager makes it.)
    principale().window()->activateWindow();
    ft::focus(f.DBG_Liste);
    alt(Qt::Key_Q);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(session().ended());
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Fenetre, Pictures)
{
    FFICVEH& f = ouvre();
    ASSERT_TRUE(boxes().empty());
    const QString dossier = QStringLiteral(VEHICLES_SHOT_DIR);
    EXPECT_TRUE(f.outerWindow()->grab().save(dossier + QStringLiteral("/vehicules_liste.png")));
    surVehicule(f, demo::sample::QuoteImmat);
    f.SST_ONGLET->setTab(1);
    ft::processEvents();
    EXPECT_TRUE(f.outerWindow()->grab().save(dossier + QStringLiteral("/vehicules_detail.png")));
    // The picker, opened by F4 in the type of works.
    ft::focus(f.DBG_DETAIL);
    ft::pressKey(f.DBG_DETAIL, vbKeyF4);
    ASSERT_TRUE(f.Frm_TypTrav->Visible());
    EXPECT_TRUE(f.outerWindow()->grab().save(dossier + QStringLiteral("/vehicules_types_travaux.png")));
}

TEST_F(Fenetre, PicturesAfterAScreenFit)
{
    ft::setScreenSize(28800, 16200);
    FFICVEH& f = ouvre();
    ASSERT_TRUE(boxes().empty());
    EXPECT_GT(f.Width(), 12180);
    const QString dossier = QStringLiteral(VEHICLES_SHOT_DIR);
    EXPECT_TRUE(f.outerWindow()->grab().save(dossier + QStringLiteral("/vehicules_liste_ajustee.png")));
    surVehicule(f, demo::sample::QuoteImmat);
    f.SST_ONGLET->setTab(1);
    ft::processEvents();
    EXPECT_TRUE(f.outerWindow()->grab().save(dossier + QStringLiteral("/vehicules_detail_ajuste.png")));
}

} // namespace
