// Pictures of the reminders window on a demo suite, written to the build
// folder for a look by eye: the due list with its sites and ticks, the
// same list filtered on a site, and the site combo dropped down.
#include "reminders_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPixmap>

using namespace reltest;

namespace {

class Images : public FenetreRelances {
protected:
    void SetUp() override
    {
        FenetreRelances::SetUp();
        demo::SuiteOptions options;
        options.reference = Aujourdhui;
        suite_ = demo::buildSuite(root() + QStringLiteral("demo"), options);
        ASSERT_TRUE(QDir::setCurrent(suite_.moduleFolder));
    }
    static void photo(QWidget* w, const char* name)
    {
        const QString file = QStringLiteral(REMINDERS_SHOT_DIR "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }
    demo::SuiteInfo suite_;
};

TEST_F(Images, TheWindowWithItsSitesAndTicks)
{
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(Sites_Actifs);
    ASSERT_GT(f.DBG_RELANCES->MaxRows(), 20);
    // The size the window was designed with.
    EXPECT_EQ(f.outerWindow()->width(), 12705 / 15);
    EXPECT_EQ(f.outerWindow()->height(), 8715 / 15);
    // A few lines ticked for the letters, one abandoned.
    for (int r : {1, 2, 4, 7})
        f.DBG_RELANCES->clickCell(C_Editer, r);
    ft::answerNext(forms::vbYes);
    f.DBG_RELANCES->clickCell(C_Suppr, 3);
    ft::processEvents();
    photo(f.outerWindow(), "relances");

    // Further down, a vehicle serviced at no site: its cell red.
    int rouge = 0;
    for (int r = 1; r <= f.DBG_RELANCES->MaxRows() && !rouge; ++r)
        if (couleur(f, C_Site, r) == 255)
            rouge = r;
    ASSERT_GT(rouge, 0);
    f.DBG_RELANCES->setRow(std::max(1, rouge - 3));
    f.DBG_RELANCES->setCol(1);
    f.DBG_RELANCES->setAction(grid::ActionGotoCell);
    ft::processEvents();
    photo(f.outerWindow(), "relances_sans_site");

    choisitSite(f, QStringLiteral("PAR"));
    ft::click(f.CMD_Site(0));
    ft::processEvents();
    photo(f.outerWindow(), "relances_filtre_PAR");

    // The site list dropped down, as a window of its own.
    QComboBox* combo = f.DBC_SITE->comboBox();
    combo->showPopup();
    ft::processEvents();
    QWidget* liste = combo->view()->window();
    ASSERT_TRUE(liste->isVisible());
    photo(liste, "relances_sites");
    combo->hidePopup();
}

} // namespace
