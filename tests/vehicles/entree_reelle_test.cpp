// The vehicle window driven by real input on the X server: clicks, right
// clicks and keys that go through the server and Qt's platform, as a user's
// do (focus given by a click, context menus, keys reaching an open cell
// editor, the form's key preview).
#include "vehicles_fixture.h"

#include "frame/APPLI.h"
#include "frame/MDIMENU_VEH.h"

#include "platform/grid/grid_p.h"
#include "support/message_boxes.h"
#include "support/real_input.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QScrollBar>

using namespace vehtest;
using namespace forms;

namespace {

class EntreeReelle : public FenetreVehicules {
protected:
    // The centre of a cell of a grid, in its viewport.
    static QPoint cellule(grid::Grid* g, int col, int row)
    {
        // The grid counts columns and rows from 1 and the model from 0, hence the -1. The view
        // scrolls to the cell first, so that the rectangle taken is on screen.
        QTableView* v = g->view();
        const QModelIndex i = v->model()->index(row - 1, col - 1);
        v->scrollTo(i);
        return v->visualRect(i).center();
    }
    static void clicCellule(grid::Grid* g, int col, int row, realinput::Button b = realinput::Left)
    {
        // The click is sent to the viewport, in its own coordinates, as the cell position is.
        realinput::click(g->view()->viewport(), cellule(g, col, row), b);
    }
    static QLineEdit* ligne(TextBox* t) { return t->lineEdit(); }
};

const QString AFinir = QStringLiteral("Enregistrez ou annulez d'abord votre saisie");

TEST_F(EntreeReelle, ARightClickOnADataCellSearchesItsColumnAndOnAHeaderSelects)
{
    FFICVEH& f = ouvre();
    QStringList ouvertes;
    // The hook hides the modal form without unloading it. Each hook serves one modal form; the
    // check at the end shows that none is left waiting.
    ft::whenModalShows([&](Form& d) {
        ouvertes << d.Name();
        d.Hide();
    });
    clicCellule(f.DBG_Liste, 2, 5, realinput::Right);
    EXPECT_EQ(ouvertes, QStringList {QStringLiteral("FCHERCHE")});
    EXPECT_EQ(f.DBG_Liste->ActiveCol(), 2);
    EXPECT_EQ(f.DBG_Liste->ActiveRow(), 5);
    // The active column's header shows in italics.
    EXPECT_TRUE(f.DBG_Liste->view()->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());

    ft::whenModalShows([&](Form& d) {
        ouvertes << d.Name();
        d.Hide();
    });
    QHeaderView* h = f.DBG_Liste->view()->horizontalHeader();
    // Ten pixels into header section 2 lands on the header of grid column 3.
    realinput::click(h, QPoint(h->sectionViewportPosition(2) + 10, h->height() / 2), realinput::Right);
    EXPECT_EQ(ouvertes, (QStringList {QStringLiteral("FCHERCHE"), QStringLiteral("FSELECT")}));
    EXPECT_EQ(ft::pendingModalSteps(), 0);
}

TEST_F(EntreeReelle, AClickIntoABoxSelectsItsTextAndTypingReplacesIt)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    ASSERT_FALSE(f.CTX_MARQUE->Text().isEmpty());
    realinput::click(ligne(f.CTX_MARQUE), QPoint(3, ligne(f.CTX_MARQUE)->height() / 2));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_MARQUE));
    EXPECT_EQ(f.CTX_MARQUE->SelText(), f.CTX_MARQUE->Text());
    realinput::type(QStringLiteral("Iveco"));
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Iveco"));

    // A click into the box that has the focus places the caret.
    realinput::click(ligne(f.CTX_MARQUE), QPoint(3, ligne(f.CTX_MARQUE)->height() / 2));
    EXPECT_EQ(f.CTX_MARQUE->SelLength(), 0);
    EXPECT_EQ(f.CTX_MARQUE->SelStart(), 0);

    // The other boxes that select on focus, the notes too.
    for (TextBox* t : {f.CTX_IMMAT.get(), f.CTX_ComplIdent.get(), f.CTX_CODCLI.get(), f.CTX_USER(3), f.CTX_Note1.get()}) {
        realinput::click(ligne(t));
        EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(t)) << t->Name().toStdString();
        EXPECT_EQ(t->SelText(), t->Text()) << t->Name().toStdString();
    }
    // Tab selects too.
    realinput::key(QStringLiteral("Tab"));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_Note2));
    EXPECT_EQ(f.CTX_Note2->SelText(), f.CTX_Note2->Text());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EntreeReelle, F8WithAPendingEntryShowsItsMessageOnce)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    realinput::click(ligne(f.CTX_MARQUE));
    realinput::type(QStringLiteral("Iveco"));
    ASSERT_TRUE(Saisie_En_Cours(f));
    // The message shows in a real box, closed by Enter.
    auto boiteReelle = [] {
        ft::answerNext([](const ft::MessageBoxRecord& r) { return qtServices().msgBox(r.prompt, r.style, r.title); });
        ft::whenMessageBoxShows([](QMessageBox&) { realinput::key(QStringLiteral("Return")); });
    };
    // The first pass starts with the focus in a box. Each pass ends by clicking a cell of
    // DBG_DETAIL, so the second pass starts from a cell.
    for (const char* depuis : {"une boîte", "une cellule des travaux"}) {
        SCOPED_TRACE(depuis);
        ft::session().services().boxes.clear();
        boiteReelle();
        // If a second message showed, it would use this queued pair and be recorded, and oneBox
        // would then fail.
        boiteReelle(); // a second message would find its answer and be counted
        realinput::key(QStringLiteral("F8"));
        EXPECT_TRUE(testsupport::oneBox(boxes(), AFinir, 0, vbOKOnly));
        EXPECT_EQ(f.SST_ONGLET->Tab(), 1);
        // The unused answer and step are cleared so that they cannot serve the next pass.
        ft::session().services().answers.clear();
        ft::forgetPendingSteps();
        clicCellule(f.DBG_DETAIL, 2, 1);
    }
}

TEST_F(EntreeReelle, F4InTheTypeColumnOpensThePickerEditedOrNot)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    ASSERT_GE(f.DBG_DETAIL->MaxRows(), 2);
    auto picker = [&] { return f.Frm_TypTrav->Visible(); };
    auto ferme = [&] {
        realinput::key(QStringLiteral("Escape"));
        EXPECT_FALSE(picker());
    };

    // On line 2 of the vehicle, without editing.
    clicCellule(f.DBG_DETAIL, 1, 2);
    realinput::key(QStringLiteral("F4"));
    EXPECT_TRUE(picker());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_TypTrav));
    ferme();

    // After Escape in the cell.
    clicCellule(f.DBG_DETAIL, 1, 2);
    // Typing opens the cell editor and Escape cancels it. F4 must still open the picker
    // afterwards.
    realinput::type(QStringLiteral("V"));
    realinput::key(QStringLiteral("Escape"));
    realinput::key(QStringLiteral("F4"));
    EXPECT_TRUE(picker());
    ferme();

    // On a new line, while its code is being typed; the choice fills it.
    const int n = f.DBG_DETAIL->MaxRows();
    // Return on column 3 of the last line adds line n + 1 and puts the cursor in its first column.
    clicCellule(f.DBG_DETAIL, 3, n);
    realinput::key(QStringLiteral("Return"));
    ASSERT_EQ(f.DBG_DETAIL->MaxRows(), n + 1);
    EXPECT_EQ(f.DBG_DETAIL->ActiveCol(), 1);
    realinput::type(QStringLiteral("V"));
    realinput::key(QStringLiteral("F4"));
    ASSERT_TRUE(picker());
    realinput::key(QStringLiteral("Return"));
    EXPECT_FALSE(picker());
    // The new line takes the code from the picker's active row.
    EXPECT_EQ(f.DBG_DETAIL->GetText(1, n + 1), f.DBG_TypTrav->GetText(1, f.DBG_TypTrav->ActiveRow()));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EntreeReelle, F4OnLine2ReachedByTheKeyboardAfterACancelledCreate)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    realinput::click(f.Cmd_ADD->widget());
    realinput::key(QStringLiteral("Return Return Return Return"));
    realinput::click(f.Cmd_Annul->widget());
    ASSERT_EQ(f.CTX_IMMAT->Text(), demo::sample::QuoteImmat);
    realinput::click(ligne(f.CTX_CODCLI));
    realinput::key(QStringLiteral("Tab Down"));
    EXPECT_EQ(f.DBG_DETAIL->ActiveRow(), 2);
    EXPECT_EQ(f.DBG_DETAIL->ActiveCol(), 1);
    realinput::key(QStringLiteral("F4"));
    ASSERT_TRUE(f.Frm_TypTrav->Visible());
    // ctrl+Home goes to the first row and two Downs reach row 3, so Return picks the row read back
    // below.
    realinput::key(QStringLiteral("ctrl+Home Down Down Return"));
    EXPECT_FALSE(f.Frm_TypTrav->Visible());
    const QString choisi = f.DBG_TypTrav->GetText(1, 3);
    EXPECT_EQ(f.DBG_DETAIL->GetText(1, 2), choisi);
    realinput::click(f.Cmd_Update->widget());
    // The choice must be saved as exactly one work of that type for the vehicle.
    EXPECT_EQ(valeur(QStringLiteral("select count(*) from TVEH_DETAIL where TVEH_DETAIL_Immat = 'L''ÉCLAIR 1' and TVEH_DETAIL_TypTrav = ") + rt::SqlText(choisi)).toLong(), 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EntreeReelle, TheWindowFitsItsWorkAreaAndTheHistoryCoversImages)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    QMdiArea* zone = principale().workArea();
    ASSERT_NE(zone, nullptr);
    // With neither scroll bar shown, the window fits inside the MDI work area.
    EXPECT_FALSE(zone->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(zone->verticalScrollBar()->isVisible());

    realinput::click(f.CMD_HistoVis->widget());
    ASSERT_TRUE(f.FRM_HISTO->Visible());
    // Nothing of "&Images" shows beside the history frame.
    QWidget* images = f.Cmd_Images->widget();
    QWidget* histo = f.FRM_HISTO->widget();
    // Both rectangles are mapped into the window's coordinates so they can be compared. The check
    // passes when they are apart or when the history frame covers the button entirely.
    const QRect r(images->mapTo(f.window(), QPoint(0, 0)), images->size());
    const QRect h(histo->mapTo(f.window(), QPoint(0, 0)), histo->size());
    EXPECT_TRUE(!r.intersects(h) || h.contains(r)) << "Images " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                                                   << ", historique " << h.x() << "," << h.y() << " " << h.width() << "x" << h.height();
}

} // namespace
