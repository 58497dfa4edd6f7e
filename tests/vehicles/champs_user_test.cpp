// The vehicle window: the user-defined fields, listed and shown under the
// labels that the suite's parameters give them.
#include "vehicles_fixture.h"

#include "frame/Outils_Liste.h"

#include "platform/runtime/strings.h"

using namespace vehtest;
using namespace forms;

namespace {

class ChampsUser : public FenetreVehicules {
protected:
    // The labels of TPAR: "" is Null; fields not given are Null.
    void libelles(const std::map<int, QString>& labels)
    {
        QStringList sets;
        for (int i = 1; i <= 15; ++i) {
            auto it = labels.find(i);
            sets << QStringLiteral("TPAR_AFFUSER%1_LIB = %2")
                        .arg(i)
                        .arg(it == labels.end() || it->second.isEmpty() ? QStringLiteral("Null") : rt::SqlText(it->second));
        }
        base()->Execute(QStringLiteral("UPDATE TPAR SET ") + sets.join(QStringLiteral(", ")));
    }
    // This leaves the grid's current column moved to col.
    static bool colonneVisible(grid::Grid* g, int col)
    {
        g->setCol(col);
        return !g->ColHidden();
    }
    static QString entete(grid::Grid* g, int col)
    {
        // Row 0 is the header row.
        g->setCol(col);
        g->setRow(0);
        return g->Text();
    }
};

TEST_F(ChampsUser, ALabelForField3Only)
{
    libelles({{3, QStringLiteral("Couleur")}});
    FFICVEH& f = ouvre();
    grid::Grid* g = f.DBG_Liste;
    // User field n is listed in column n + 4: field 1 in column 5, field 3 in column 7, and field
    // 15 in column 19.
    for (int col = 5; col <= 19; ++col)
        EXPECT_EQ(colonneVisible(g, col), col == 7) << col;
    EXPECT_EQ(entete(g, 7), QStringLiteral("Couleur"));
    EXPECT_EQ(f.Lib_User[3], QStringLiteral("Couleur"));

    // Tab 1 holds the user boxes. Processing events lets their visibility take effect before it is
    // read.
    f.SST_ONGLET->setTab(1);
    ft::processEvents();
    for (int i = 1; i <= 22; ++i) {
        EXPECT_EQ(f.CTL_USER(i)->widget()->isVisible(), i == 3) << i;
        EXPECT_EQ(f.CTX_USER(i)->widget()->isVisible(), i == 3) << i;
    }
    EXPECT_EQ(f.CTL_USER(3)->Caption(), QStringLiteral("3 - Couleur"));
    EXPECT_EQ(f.CTX_USER(3)->Container(), static_cast<Control*>(f.Picture1));
    EXPECT_LT(f.CTX_USER(3)->Top(), 360); // the first line of the panel
    // The box shows TVEH_USER3 of the vehicle in CTX_IMMAT, read straight from the database.
    EXPECT_EQ(f.CTX_USER(3)->Text(),
              valeur(QStringLiteral("select TVEH_USER3 from TVEH where TVEH_IMMAT = %1").arg(rt::SqlText(f.CTX_IMMAT->Text()))).text());
    // A hidden field's caption still carries its number.
    EXPECT_EQ(f.CTL_USER(1)->Caption(), QStringLiteral("1 - "));
}

TEST_F(ChampsUser, BlankLabelsAreInUseAndFields16To22NeverShow)
{
    // Field 4 has a label made of three blanks. It is not Null, so its column shows and its header
    // keeps the blanks. Field 3 is given no label, so it is Null and stays hidden.
    libelles({{1, QStringLiteral("Date MEC")}, {2, QStringLiteral("Kilométrage")}, {4, QStringLiteral("   ")},
              {15, QStringLiteral("Quinzième")}});
    FFICVEH& f = ouvre();
    grid::Grid* g = f.DBG_Liste;
    EXPECT_TRUE(colonneVisible(g, 8));
    EXPECT_EQ(entete(g, 8), QStringLiteral("   "));
    EXPECT_TRUE(colonneVisible(g, 19));
    EXPECT_EQ(entete(g, 19), QStringLiteral("Quinzième"));
    EXPECT_FALSE(colonneVisible(g, 7));
    // Field 1 is listed as a date, field 2 as a number; the list tools
    // treat them so.
    g->setRow(-1);
    g->setCol(5);
    EXPECT_EQ(g->CellType(), grid::CellTypeDate);
    g->setCol(6);
    EXPECT_EQ(g->CellType(), grid::CellTypeNumber);
    g->setCol(8);
    EXPECT_EQ(g->CellType(), grid::CellTypeEdit);
    // For each column, the active cell moves to row 1 and toolbar button 1 is clicked. The hook
    // reads Type_Colonne when the modal form shows, then unloads that form.
    for (auto [col, type] : {std::pair {5, grid::CellTypeDate}, std::pair {6, grid::CellTypeNumber}, std::pair {8, grid::CellTypeEdit}}) {
        ASSERT_TRUE(g->moveActiveCell(col, 1));
        // vu starts at -1, so a form that never shows fails the check.
        int vu = -1;
        ft::whenModalShows([&](Form& d) {
            vu = Type_Colonne;
            d.Unload();
        });
        ft::click(f.Cmd_ToolBar(1));
        EXPECT_EQ(vu, type) << col;
    }

    f.SST_ONGLET->setTab(1);
    ft::processEvents();
    EXPECT_TRUE(f.CTX_USER(1)->widget()->isVisible());
    EXPECT_EQ(f.CTL_USER(1)->Alignment(), vbRightJustify);
    EXPECT_EQ(f.CTL_USER(4)->Caption(), QStringLiteral("4 -    "));
    EXPECT_TRUE(f.CTX_USER(4)->widget()->isVisible());
    EXPECT_TRUE(f.CTX_USER(15)->widget()->isVisible());
    // Fields 16 to 22 have no label in TPAR, so they stay hidden and without a caption whatever
    // the labels say.
    for (int i = 16; i <= 22; ++i) {
        EXPECT_FALSE(f.CTX_USER(i)->Visible()) << i;
        EXPECT_EQ(f.CTL_USER(i)->Caption(), QString()) << i;
    }
    // Every shown box and label stands inside the detail tab, none over
    // another.
    std::vector<QRect> places;
    for (Control* c : f.Controls()) {
        if (!c->widget() || !c->widget()->isVisible() || c->Container() != static_cast<Control*>(f.Picture1))
            continue;
        const QRect r = c->widget()->geometry();
        // Each new rectangle is checked against all those kept before it, so every pair of shown
        // controls is compared once.
        for (const QRect& o : places)
            EXPECT_FALSE(r.intersects(o)) << c->Name().toStdString();
        places.push_back(r);
        EXPECT_TRUE(f.Picture1->widget()->rect().contains(r)) << c->Name().toStdString();
    }
}

TEST_F(ChampsUser, LabelsAreReadAtEachOpening)
{
    libelles({{2, QStringLiteral("Kilométrage")}});
    FFICVEH& f = ouvre();
    // The labels change while the window is open. The open window must keep the labels it read.
    libelles({{2, QStringLiteral("Km")}, {5, QStringLiteral("Carburant")}});
    EXPECT_EQ(entete(f.DBG_Liste, 6), QStringLiteral("Kilométrage"));
    EXPECT_FALSE(colonneVisible(f.DBG_Liste, 9));
    ASSERT_TRUE(f.Unload());
    // The test keeps using f, so reopening through the menu shows the same form object with the
    // new labels.
    principale().M_VEHIC->trigger();
    ft::processEvents();
    EXPECT_EQ(entete(f.DBG_Liste, 6), QStringLiteral("Km"));
    EXPECT_TRUE(colonneVisible(f.DBG_Liste, 9));
    EXPECT_EQ(f.CTL_USER(2)->Caption(), QStringLiteral("2 - Km"));
}

} // namespace
