// The vehicle window: the periodic works grid (next visit, new lines,
// checks and defaults on leaving a cell) and the types-of-works picker.
#include "vehicles_fixture.h"
#include "vehicles/FFICVEH_p.h"

#include "frame/APPLI.h"

#include "platform/runtime/strings.h"

using namespace vehtest;
using namespace forms;

namespace {

TEST(ProchaineVisite, CalendarMonthsWithTheMonthEndRule)
{
    struct Cas {
        const char* periode;
        const char* visite;
        const char* attendue; // "" : no next visit
    };
    const Cas cas[] = {
        {"1", "31/01/2024", "29/02/2024"}, // leap year
        {"1", "31/01/2023", "28/02/2023"},
        {"6", "31/08/2024", "28/02/2025"},
        {"12", "29/02/2024", "28/02/2025"},
        {"0", "15/03/2024", "15/03/2024"},
        {"24", "01/01/2100", "01/01/2102"},
        {"12", "", ""},
        {"", "15/03/2024", ""},
    };
    for (const Cas& c : cas) {
        const rt::Variant v = fficveh::Prochaine_Visite(QString::fromLatin1(c.periode), QString::fromLatin1(c.visite));
        EXPECT_EQ(v.isEmpty() ? QString() : rt::Format(v, QStringLiteral("dd/mm/yyyy")), QString::fromLatin1(c.attendue))
            << c.periode << " " << c.visite;
    }
}

class Travaux : public FenetreVehicules {
protected:
    // The line of a type of works in the grid (0 when none).
    static int ligneDe(grid::Grid* g, const QString& type)
    {
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (g->GetText(1, r) == type)
                return r;
        return 0;
    }
    static bool marquee(grid::Grid* g, int col, int row)
    {
        g->setCol(col);
        g->setRow(row);
        return g->CellChanged();
    }
    static QString aujourdhui() { return Aujourdhui.toString(QStringLiteral("dd/MM/yyyy")); }
};

TEST_F(Travaux, NextVisitIsComputedWhenTheWorksAreRead)
{
    base()->Execute(QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_DatVis = #01/31/2024#, TVEH_DETAIL_Period = 1 "
                                   "WHERE TVEH_DETAIL_Immat = 'AB 12 CD'"));
    FFICVEH& f = detail(demo::sample::BlankImmat);
    grid::Grid* g = f.DBG_DETAIL;
    ASSERT_EQ(g->MaxRows(), 1);
    EXPECT_EQ(g->GetText(3, 1), QStringLiteral("31/01/2024"));
    EXPECT_EQ(g->GetText(5, 1), QStringLiteral("29/02/2024"));
    // Typing a new period changes nothing until the works are read again.
    ASSERT_TRUE(g->typeInCell(2, 1, QStringLiteral("2")));
    EXPECT_EQ(g->GetText(5, 1), QStringLiteral("29/02/2024"));
    ft::click(f.Cmd_Update);
    ft::click(f.Cmd_Annul);
    EXPECT_EQ(g->GetText(5, 1), QStringLiteral("31/03/2024"));
    EXPECT_FALSE(g->ChangeMade());
    EXPECT_TRUE(boxes().empty());

    // A period without last visit: no next visit; an abandoned reminder
    // shows 01/01/2100 and can be edited like any other line.
    base()->Execute(QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_DatVis = Null WHERE TVEH_DETAIL_Immat = 'AB 12 CD'"));
    ft::click(f.CMD_REFRESH);
    f.DBD_TVEH->Recordset()->FindFirst(QStringLiteral("TVEH_IMMAT = 'AB 12 CD'"));
    f.SST_ONGLET->setTab(0);
    f.SST_ONGLET->setTab(1);
    EXPECT_EQ(g->GetText(2, 1), QStringLiteral("2"));
    EXPECT_EQ(g->GetText(5, 1), QString());
    ft::pressKey(f.CTX_IMMAT, vbKeyF8);
    f.DBD_TVEH->Recordset()->FindFirst(QStringLiteral("TVEH_IMMAT = 'CD-321-EF'"));
    f.SST_ONGLET->setTab(1);
    const int vid = ligneDe(g, QStringLiteral("VID"));
    ASSERT_GT(vid, 0);
    EXPECT_EQ(g->GetText(3, vid), QStringLiteral("01/01/2100"));
    EXPECT_EQ(g->GetText(5, vid), QStringLiteral("01/01/2101"));
    ASSERT_TRUE(g->typeInCell(3, vid, QStringLiteral("2/3/2025")));
    ft::click(f.Cmd_Update);
    EXPECT_EQ(rt::Format(valeur(QStringLiteral("select TVEH_DETAIL_DatVis from TVEH_DETAIL where TVEH_DETAIL_Immat = 'CD-321-EF' "
                                               "and TVEH_DETAIL_TypTrav = 'VID'")),
                         QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("02/03/2025"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Travaux, AnEmptyGridGetsItsFirstLineAndEnterAtTheEndAddsOne)
{
    FFICVEH& f = ouvre();
    ft::click(f.Cmd_ADD);
    ft::type(f.CTX_IMMAT, QStringLiteral("AA-100-ZZ"));
    grid::Grid* g = f.DBG_DETAIL;
    ASSERT_EQ(g->MaxRows(), 0);
    ft::focus(g);
    EXPECT_EQ(g->MaxRows(), 1);
    EXPECT_EQ(g->ActiveCol(), 1);
    EXPECT_EQ(g->ActiveRow(), 1);
    EXPECT_TRUE(g->isEditing());

    ASSERT_TRUE(g->typeInCell(1, 1, QStringLiteral("VID")));
    ASSERT_TRUE(g->typeInCell(2, 1, QStringLiteral("12")));
    ASSERT_TRUE(g->moveActiveCell(3, 1));
    // Enter in the empty last visit of the last line: today, a new line,
    // the cursor in its first column.
    ft::pressKey(g, vbKeyReturn);
    EXPECT_EQ(g->GetText(3, 1), aujourdhui());
    EXPECT_TRUE(marquee(g, 3, 1));
    EXPECT_EQ(g->MaxRows(), 2);
    EXPECT_EQ(g->ActiveRow(), 2);
    EXPECT_EQ(g->ActiveCol(), 1);

    // Enter in the last visit of another line only moves on.
    ASSERT_TRUE(g->typeInCell(1, 2, QStringLiteral("CT")));
    ASSERT_TRUE(g->moveActiveCell(3, 1));
    ft::pressKey(g, vbKeyReturn);
    EXPECT_EQ(g->MaxRows(), 2);
    EXPECT_EQ(g->ActiveRow(), 1);
    EXPECT_GT(g->ActiveCol(), 3);

    // A grid that has lines keeps them and its active cell on the focus.
    ft::focus(f.CTX_MARQUE);
    g->moveActiveCell(2, 2);
    ft::focus(g);
    EXPECT_EQ(g->MaxRows(), 2);
    EXPECT_EQ(g->ActiveRow(), 2);
    EXPECT_EQ(g->ActiveCol(), 2);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Travaux, LeavingACellFillsItsDefaults)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    grid::Grid* g = f.DBG_DETAIL;
    const int n = g->MaxRows();
    g->setMaxRows(n + 1);
    const int l = n + 1;
    ASSERT_TRUE(g->typeInCell(1, l, QStringLiteral("FIL")));
    // Period left empty: 0; last visit left empty: today, and the hidden
    // column takes the registration.
    ASSERT_TRUE(g->moveActiveCell(2, l));
    ASSERT_TRUE(g->moveActiveCell(3, l));
    EXPECT_EQ(g->GetText(2, l), QStringLiteral("0"));
    EXPECT_TRUE(marquee(g, 2, l));
    ASSERT_TRUE(g->moveActiveCell(1, l));
    EXPECT_EQ(g->GetText(3, l), aujourdhui());
    EXPECT_TRUE(marquee(g, 3, l));
    EXPECT_EQ(g->GetText(4, l), demo::sample::QuoteImmat);
    // The period takes a whole number from 0 to 200 only.
    EXPECT_FALSE(g->typeInCell(2, l, QStringLiteral("201")));
    EXPECT_FALSE(g->typeInCell(2, l, QStringLiteral("abc")));
    EXPECT_TRUE(g->typeInCell(2, l, QStringLiteral("200")));
    // The last visit takes a date from 01/01/1990 to 31/12/2100.
    EXPECT_FALSE(g->typeInCell(3, l, QStringLiteral("31/12/1989")));
    EXPECT_FALSE(g->typeInCell(3, l, QStringLiteral("01/01/2101")));
    EXPECT_TRUE(g->typeInCell(3, l, QStringLiteral("31/12/2100")));

    ft::click(f.Cmd_Update);
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = 'L''ÉCLAIR 1' "
                                    "and TVEH_DETAIL_TypTrav = 'FIL' and TVEH_DETAIL_Period = 200")),
              1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Travaux, AnUnknownCodeOpensThePickerOnTheNearestCode)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    grid::Grid* g = f.DBG_DETAIL;
    const int l = g->MaxRows() + 1;
    g->setMaxRows(l);
    ASSERT_TRUE(g->typeInCell(1, l, QStringLiteral(" em ")));
    EXPECT_FALSE(g->moveActiveCell(2, l));
    EXPECT_EQ(g->ActiveCol(), 1);
    EXPECT_EQ(g->ActiveRow(), l);
    EXPECT_TRUE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_TypTrav));
    // The picker stands on the first code that sorts after it.
    EXPECT_EQ(f.DBD_TTYP->Recordset()->Fields(QStringLiteral("TTYP_CODE")).Value().text(), QStringLiteral("EMB"));
    EXPECT_EQ(f.DBG_TypTrav->GetText(1, f.DBG_TypTrav->ActiveRow()), QStringLiteral("EMB"));
    EXPECT_TRUE(boxes().empty());

    // Escape closes it; the cursor is still in the type cell.
    ft::pressKey(f.DBG_TypTrav, vbKeyEscape);
    EXPECT_FALSE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(g));
    EXPECT_EQ(g->ActiveCol(), 1);
    EXPECT_EQ(g->ActiveRow(), l);

    // A code with a quote is looked up as it is.
    ASSERT_TRUE(g->typeInCell(1, l, QStringLiteral("A'B")));
    EXPECT_FALSE(g->moveActiveCell(2, l));
    EXPECT_TRUE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(f.DBD_TTYP->Recordset()->Fields(QStringLiteral("TTYP_CODE")).Value().text(), QStringLiteral("AMO"));

    // Chosen by Enter: the line's type, marked as changed.
    ft::pressKey(f.DBG_TypTrav, vbKeyReturn);
    EXPECT_FALSE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(g->GetText(1, l), QStringLiteral("AMO"));
    EXPECT_TRUE(marquee(g, 1, l));
    EXPECT_TRUE(Saisie_En_Cours(f));
    EXPECT_TRUE(g->moveActiveCell(2, l));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Travaux, F4OpensThePickerFromTheTypeColumnOnly)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    grid::Grid* g = f.DBG_DETAIL;
    for (int col : {2, 3}) {
        ASSERT_TRUE(g->moveActiveCell(col, 2));
        ft::pressKey(g, vbKeyF4);
        EXPECT_FALSE(f.Frm_TypTrav->Visible()) << col;
    }
    ASSERT_TRUE(g->moveActiveCell(1, 2));
    ft::pressKey(g, vbKeyF4);
    EXPECT_TRUE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_TypTrav));

    // Chosen by double-click: the line that was active takes the code of
    // the line clicked, whatever its column.
    grid::Grid* p = f.DBG_TypTrav;
    int geo = 0;
    for (int r = 1; r <= p->MaxRows(); ++r)
        if (p->GetText(1, r) == u"GEO")
            geo = r;
    ASSERT_GT(geo, 0);
    p->doubleClickCell(2, geo);
    ft::processEvents();
    EXPECT_FALSE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(g->GetText(1, 2), QStringLiteral("GEO"));
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(g));

    // The close button closes it too.
    ft::pressKey(g, vbKeyF4);
    ASSERT_TRUE(f.Frm_TypTrav->Visible());
    ft::click(f.Cmd_Fermer_TypTrav);
    ft::processEvents();
    EXPECT_FALSE(f.Frm_TypTrav->Visible());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(g));
    EXPECT_TRUE(boxes().empty());
}

} // namespace
