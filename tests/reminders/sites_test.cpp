// The reminders window's sites: the stock database, the site column, the
// site filter, and the job-site pairs read once per run.
#include "reminders_fixture.h"

using namespace reltest;

namespace {

constexpr int32_t Rouge = 255;
constexpr int32_t Blanc = 16777215;

class Sites : public FenetreRelances {
protected:
    // Four vehicles due on 14/03/2025 and their jobs.
    void flotte()
    {
        stockUsuel();
        const QDate visite(2024, 1, 10);
        for (const char* immat : {"AA-100-AA", "BB-200-BB", "CC-300-CC", "DD-400-DD", "EE-500-EE"}) {
            vehicule(QString::fromLatin1(immat), QStringLiteral("Renault"), QStringLiteral("CLI") + QLatin1Char(immat[0]));
            travail(QString::fromLatin1(immat), QStringLiteral("CT"), 12, visite);
        }
        // Several sites, given out of order, one twice, one with blanks.
        affaire(QStringLiteral("AA-100-AA"), QStringLiteral("PARS"));
        affaire(QStringLiteral("AA-100-AA"), QStringLiteral("PAR"));
        affaire(QStringLiteral("AA-100-AA"), QStringLiteral(" LYO "));
        affaire(QStringLiteral("AA-100-AA"), QStringLiteral("PAR"));
        // No site: jobs without site or with blanks only.
        affaire(QStringLiteral("BB-200-BB"), QString());
        affaire(QStringLiteral("BB-200-BB"), QStringLiteral("  "));
        // One site, the registration written with blanks.
        affaire(QStringLiteral(" CC-300-CC "), QStringLiteral("PARS"));
        affaire(QStringLiteral("DD-400-DD"), QStringLiteral("LYO"));
        // A site written in another letter case.
        affaire(QStringLiteral("EE-500-EE"), QStringLiteral("Par"));
        // A job without vehicle.
        affaire(QString(), QStringLiteral("PAR"));
    }
    int l(FRELANCES& f, const char* immat) { return ligne(f, QString::fromLatin1(immat), QStringLiteral("CT")); }
    // The sites are on (or off) in every place that shows them.
    static void sitesAllumes(FRELANCES& f, bool on)
    {
        EXPECT_EQ(Sites_Actifs, on);
        EXPECT_EQ(f.FRM_Site->Visible(), on);
        f.DBG_RELANCES->setCol(C_Site);
        EXPECT_EQ(f.DBG_RELANCES->ColHidden(), !on);
    }
    QStringList montrees(FRELANCES& f)
    {
        QStringList out;
        for (int r = 1; r <= f.DBG_RELANCES->MaxRows(); ++r)
            if (!cache(f, r))
                out << f.DBG_RELANCES->GetText(C_Immat, r);
        return out;
    }
};

TEST_F(Sites, TheSiteCellShowsEveryJobSiteInOrderWhiteOrRedWhenNone)
{
    flotte();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    EXPECT_TRUE(boxes().empty());
    sitesAllumes(f, true);

    struct Cas {
        const char* immat;
        const char* sites;
        int32_t couleur;
    };
    for (const Cas& c : {Cas {"AA-100-AA", "LYO - PAR - PARS", Blanc}, Cas {"BB-200-BB", "", Rouge},
                         Cas {"CC-300-CC", "PARS", Blanc}, Cas {"DD-400-DD", "LYO", Blanc}, Cas {"EE-500-EE", "Par", Blanc}}) {
        SCOPED_TRACE(c.immat);
        const int r = l(f, c.immat);
        ASSERT_GT(r, 0);
        EXPECT_EQ(f.DBG_RELANCES->GetText(C_Site, r), QString::fromLatin1(c.sites));
        EXPECT_EQ(couleur(f, C_Site, r), c.couleur);
    }
}

TEST_F(Sites, AWorkOfAMissingVehicleLeavesItsSiteCellAlone)
{
    flotte();
    travail(QStringLiteral("ZZ-999-ZZ"), QStringLiteral("CT"), 12, QDate(2023, 1, 1));
    affaire(QStringLiteral("ZZ-999-ZZ"), QStringLiteral("PAR"));
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(f.DBG_RELANCES->GetText(C_Immat, 1), QString());
    EXPECT_EQ(f.DBG_RELANCES->GetText(C_Site, 1), QString());
    EXPECT_EQ(couleur(f, C_Site, 1), couleur(f, C_Travaux, 1));
    EXPECT_NE(couleur(f, C_Site, 1), Rouge);
}

TEST_F(Sites, TheComboListsTheActiveSitesInCodeOrderWithTwoColumns)
{
    flotte();
    FRELANCES& f = ouvre();
    bound::ListCombo* c = f.DBC_SITE;
    EXPECT_EQ(c->Text(), QString());
    ASSERT_EQ(c->ListCount(), 3);
    EXPECT_EQ(c->ColText(0, 0), QStringLiteral("LYO"));
    EXPECT_EQ(c->ColText(1, 0), QStringLiteral("PAR"));
    EXPECT_EQ(c->ColText(2, 0), QStringLiteral("PARS"));
    EXPECT_EQ(c->ColText(2, 1), QStringLiteral("Paris Sud"));
    c->setCol(0);
    EXPECT_EQ(c->ColHeaderText(), QStringLiteral("Code"));
    c->setCol(1);
    EXPECT_EQ(c->ColHeaderText(), QStringLiteral("Libellé"));
    EXPECT_EQ(c->ToolTipText(), QStringLiteral("Site"));
}

TEST_F(Sites, TheFilterShowsTheLinesWhoseSitesHoldTheCodeLetterCaseCounting)
{
    flotte();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));

    // "PAR" is held in "PARS": Paris Sud's lines show too; "Par" does not count.
    choisitSite(f, QStringLiteral("PAR"));
    ft::click(f.CMD_Site(0));
    EXPECT_EQ(montrees(f), QStringList({QStringLiteral("AA-100-AA"), QStringLiteral("CC-300-CC")}));
    EXPECT_TRUE(f.DBG_RELANCES->hasFocus());

    choisitSite(f, QStringLiteral("LYO"));
    ft::click(f.CMD_Site(0));
    EXPECT_EQ(montrees(f), QStringList({QStringLiteral("AA-100-AA"), QStringLiteral("DD-400-DD")}));

    // "Tous" empties the combo and shows every line.
    ft::click(f.CMD_Site(1));
    EXPECT_EQ(f.DBC_SITE->Text(), QString());
    EXPECT_EQ(montrees(f).size(), 5);

    // "Filtrer" with an empty combo shows every line too, the combo as it is.
    choisitSite(f, QStringLiteral("PARS"));
    ft::click(f.CMD_Site(0));
    EXPECT_EQ(montrees(f).size(), 2);
    f.DBC_SITE->setText(QString());
    ft::click(f.CMD_Site(0));
    EXPECT_EQ(montrees(f).size(), 5);
    EXPECT_EQ(f.DBC_SITE->Text(), QString());
    EXPECT_TRUE(boxes().empty());
}

// No stock folder, no stock database, no active site, a stock file that is
// no database: the site column, the frame and the fill stay off.
enum SansSites { SansDossier, SansBase, SansSiteActif, BaseIlisible };

class SitesAbsents : public Sites, public ::testing::WithParamInterface<SansSites> {};

TEST_P(SitesAbsents, LeaveTheSitesOffAndTheListWorking)
{
    vehicule(QStringLiteral("AA-100-AA"), QStringLiteral("Renault"), QStringLiteral("CLI01"));
    travail(QStringLiteral("AA-100-AA"), QStringLiteral("CT"), 12, QDate(2024, 1, 10));
    affaire(QStringLiteral("AA-100-AA"), QStringLiteral("PAR"));
    switch (GetParam()) {
    case SansDossier:
        stockUsuel();
        ASSERT_TRUE(QFile::remove(root() + demo::PathsFileName));
        makePaths({false, true});
        break;
    case SansBase:
        break;
    case SansSiteActif:
        stock({{QStringLiteral("BOR"), QStringLiteral("Bordeaux"), true}});
        break;
    case BaseIlisible: {
        QFile f(stockFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pas une base de données");
        break;
    }
    }
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    EXPECT_TRUE(boxes().empty());
    sitesAllumes(f, false);
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), 1);
    EXPECT_EQ(f.DBG_RELANCES->GetText(C_Immat, 1), QStringLiteral("AA-100-AA"));
    EXPECT_EQ(f.DBG_RELANCES->GetText(C_Site, 1), QString());
    EXPECT_FALSE(f.RS_Sites);
}

INSTANTIATE_TEST_SUITE_P(Cas, SitesAbsents, ::testing::Values(SansDossier, SansBase, SansSiteActif, BaseIlisible));

TEST_F(Sites, ReopeningGivesAnEmptyListAndTheCurrentSitesButThePairsOfTheFirstReading)
{
    flotte();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    EXPECT_EQ(f.DBG_RELANCES->GetText(C_Site, l(f, "DD-400-DD")), QStringLiteral("LYO"));
    ft::click(f.Cmd_Quitter);
    ASSERT_FALSE(f.isLoaded());

    // Meanwhile a site opens and a job is recorded at it.
    executeSur(stockFile(), QStringLiteral("INSERT INTO TSITE (TSITE_CODE, TSITE_LIBELLE, TSITE_Inactif) VALUES ('MRS', 'Marseille', False)"));
    affaire(QStringLiteral("DD-400-DD"), QStringLiteral("MRS"));

    FRELANCES& g = ouvre();
    EXPECT_EQ(g.DBG_RELANCES->MaxRows(), 0);
    EXPECT_EQ(g.DBC_SITE->ListCount(), 4);
    EXPECT_EQ(g.DBC_SITE->ColText(1, 0), QStringLiteral("MRS"));
    entree(g, QStringLiteral("14/03/2025"));
    EXPECT_EQ(g.DBG_RELANCES->GetText(C_Site, l(g, "DD-400-DD")), QStringLiteral("LYO"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Sites, PairsThatCannotBeReadAreToldOncePerEnter)
{
    flotte();
    execute(QStringLiteral("DROP TABLE TAFF"));
    ft::answerNext(forms::vbOK);
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes().front().prompt.startsWith(QStringLiteral("Procédure CTX_DATREL_CLICK  Erreur ")));
    // The list is there, its site cells left alone.
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), 5);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(f.DBG_RELANCES->GetText(C_Site, r), QString());
    ft::answerNext(forms::vbOK);
    entree(f, QStringLiteral("14/03/2025"));
    EXPECT_EQ(boxes().size(), 2u);
}

} // namespace
