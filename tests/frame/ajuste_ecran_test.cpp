// The screen fit of a child window: the window itself by the screen's and
// the main window's heights, and the scaling of each kind of control with
// a factor of 2.
#include "liste_form.h"

#include "frame/Ajuste_Ecran.h"
#include "frame/M_ECRAN.h"

#include "support/application.h"

#include <QMap>
#include <cmath>

using namespace liststest;
using namespace forms;
namespace ft = forms::testing;

namespace {

const FormDef AjusteDesign = {
    "FAJUSTE", "Fiche", 60, 450, 6000, 4500, {},
    {
    //  kind            name                 idx container            caption    left    top   width height tab settings
        {"Label",       "CTL_NOM",           -1, "",                  "Nom",     100,    200,  1000, 300,   -1, {{"FontSize", 8}}},
        {"Label",       "ZLBL",              -1, "",                  "Z",       100,    600,  1000, 300,   -1, {{"FontSize", 8}}},
        {"Label",       "zlbl",              -1, "",                  "z",       1200,   600,  1000, 300,   -1, {{"FontSize", 8}}},
        {"TextBox",     "CTX_S",             -1, "",                  "",        100,    1000, 1500, 315,   0,  {{"FontSize", 8}}},
        {"TextBox",     "CTX_M",             -1, "",                  "",        1700,   1000, 1500, 900,   1,
            {{"MultiLine", true}, {"ScrollBars", 2}, {"FontSize", 8}}},
        {"CheckBox",    "CHK_A",             -1, "",                  "Actif",   100,    1400, 1200, 255,   2,  {{"FontSize", 8}}},
        {"CheckBox",    "ZCHK",              -1, "",                  "Z",       100,    1700, 1200, 255,   3,  {{"FontSize", 8}}},
        {"ComboBox",    "BXC_A",             -1, "",                  "",        3300,   1000, 1500, 315,   4,  {{"FontSize", 8}}},
        {"CommandButton","Cmd_Ok",           -1, "",                  "&Ok",     100,    2000, 1000, 400,   5,  {{"FontSize", 8}}},
        {"Frame",       "FRM_A",             -1, "",                  "Cadre",   3300,   1400, 2000, 500,   -1, {{"FontSize", 8}}},
        {"Label",       "CTL_CACHE",         -1, "",                  "caché",   -74940, 100,  500,  255,   -1},
        {"TabControl",  "SST_A",             -1, "",                  "",        3300,   2000, 2500, 1200,  6,  {{"Tabs", 2}, {"TabHeight", 300}}},
        {"Grid",        "DBG_PLEIN",         -1, "",                  "",        100,    2500, 2700, 600,   7},
        {"Grid",        "DBG_LARGE",         -1, "",                  "",        3000,   3200, 6000, 300,   8},
        {"Grid",        "DBG_ETROIT",        -1, "",                  "",        100,    3200, 1000, 300,   9},
        {"PictureBox",  "Frm_Boutons_Barre", -1, "",                  "",        0,      3500, 6000, 600,   -1},
        {"PictureBox",  "Pic_Boutons_1",     -1, "Frm_Boutons_Barre", "",        100,    60,   3000, 480,   -1},
        {"ImageButton", "Cmd_ADD",           -1, "Pic_Boutons_1",     "&Créer",  100,    30,   900,  420,   10, {{"FontSize", 8}}},
        {"Menu",        "M_FICHIER",         -1, "",                  "&Fichier"},
    }};

class FAJUSTE : public Form {
public:
    FAJUSTE() : Form(AjusteDesign) {}
    static inline int16_t Flag = -1;
    static inline bool Reduite = false;
    int16_t Resultat = 99;

protected:
    void Form_Load() override
    {
        // Columns of the grids, in the grid's unit: 4 + 8 + 8 visible, a
        // hidden one of 5 (2435 twips shown).
        for (const char* nom : {"DBG_PLEIN", "DBG_LARGE", "DBG_ETROIT"}) {
            auto* g = dynamic_cast<grid::Grid*>(control(QString::fromLatin1(nom)));
            g->setMaxCols(3);
            const double largeurs[] = {4, 8, 8, 5};
            for (int c = 0; c <= 3; ++c) {
                g->setCol(c);
                g->setColWidth(largeurs[c]);
            }
            g->setCol(3);
            g->setColHidden(true);
        }
        if (Reduite)
            setWindowState(vbMinimized);
        Resultat = Ajuste_Ecran(*this, Flag);
    }
};

struct Mesure {
    int left, top, width, height;
    double font;
    bool operator==(const Mesure& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height && font == o.font;
    }
};

QMap<QString, Mesure> mesure(Form& f)
{
    QMap<QString, Mesure> m;
    for (Control* c : f.Controls()) {
        if (c->isKind(QStringLiteral("Menu")))
            continue;
        auto* g = dynamic_cast<grid::Grid*>(c);
        m[c->Name()] = {c->Left(), c->Top(), c->Width(), c->Height(), g ? 0 : c->FontSize()};
    }
    return m;
}

class AjusteEcran : public testsupport::ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        FAJUSTE::Flag = -1;
        FAJUSTE::Reduite = false;
        instance<FPRINCIPALE>().Show(); // the first loaded form, 12000 x 9000
        // The design as it is, for comparisons.
        FAJUSTE::Flag = 0;
        design_ = mesure(instance<FAJUSTE>());
        EXPECT_EQ(instance<FAJUSTE>().Resultat, 0);
        instance<FAJUSTE>().Unload();
        FAJUSTE::Flag = -1;
    }
    // Loads the window on a screen of the height given.
    FAJUSTE& charge(int hauteurEcran)
    {
        ft::setScreenSize(18000, hauteurEcran);
        Ecran_Hauteur = hauteurEcran;
        FAJUSTE& f = instance<FAJUSTE>();
        f.Load();
        return f;
    }
    QMap<QString, Mesure> design_;
};

grid::Grid* grille(Form& f, const char* nom)
{
    return dynamic_cast<grid::Grid*>(f.control(QString::fromLatin1(nom)));
}

double largeurColonne(grid::Grid* g, int c)
{
    g->setCol(c);
    return g->ColWidth();
}

// The window's left, top, width and height.
std::vector<int> place(const Form& f)
{
    return {f.Left(), f.Top(), f.Width(), f.Height()};
}

QString coin(grid::Grid* g)
{
    g->setCol(0);
    g->setRow(0);
    return g->Text();
}

} // namespace

TEST_F(AjusteEcran, WindowByTheScreenAndTheMainWindow)
{
    // A screen 9000 twips high keeps the design.
    FAJUSTE& f = charge(9000);
    EXPECT_EQ(f.Resultat, 0);
    EXPECT_EQ(place(f), (std::vector<int> {60, 450, 6000, 4500}));
    f.Unload();

    // Below 11521 twips: the corner and the width of the main window's
    // work area (its width less its borders) only.
    FAJUSTE& g = charge(11520);
    EXPECT_EQ(g.Resultat, vbNormal);
    const int interieur = Forms[0]->ScaleWidth();
    EXPECT_EQ(interieur, Forms[0]->Width() - 2 * 60);
    EXPECT_EQ(place(g), (std::vector<int> {0, 0, interieur, 4500}));
    EXPECT_TRUE(mesure(g) == design_);
    g.Unload();

    // A minimised window is left alone.
    FAJUSTE::Reduite = true;
    FAJUSTE& h = charge(14400);
    EXPECT_EQ(h.Resultat, -2);
    EXPECT_TRUE(mesure(h) == design_);
    h.Unload();
    FAJUSTE::Reduite = false;

    // A main window less high than the window on a tall screen: nothing.
    Forms[0]->setHeight(4400);
    FAJUSTE& k = charge(11521);
    EXPECT_EQ(k.Resultat, -1);
    EXPECT_EQ(k.Left(), 60);
    EXPECT_EQ(k.Width(), 6000);
    EXPECT_TRUE(mesure(k) == design_);
    k.Unload();

    // Exactly as high: moved and widened, the controls untouched.
    Forms[0]->setHeight(4500);
    FAJUSTE& m = charge(11521);
    EXPECT_EQ(m.Resultat, vbNormal);
    EXPECT_EQ(place(m), (std::vector<int> {0, 0, interieur, 4500}));
    EXPECT_TRUE(mesure(m) == design_);
}

TEST_F(AjusteEcran, FactorTwoScalesTheControlsByKind)
{
    FAJUSTE& f = charge(14400); // main window 9000 high, the window 4500: r = 2
    ASSERT_EQ(f.Resultat, vbNormal);
    EXPECT_EQ(f.Height(), 9000);
    EXPECT_EQ(f.Width(), Forms[0]->ScaleWidth());
    const QMap<QString, Mesure> m = mesure(f);
    const QMap<QString, Mesure>& d = design_;
    auto double_ = [&](const char* nom, bool police) {
        SCOPED_TRACE(nom);
        const Mesure a = d[QString::fromLatin1(nom)];
        const Mesure b = m[QString::fromLatin1(nom)];
        EXPECT_EQ(b.left, 2 * a.left);
        EXPECT_EQ(b.top, 2 * a.top);
        EXPECT_EQ(b.width, 2 * a.width);
        EXPECT_EQ(b.height, 2 * a.height);
        EXPECT_EQ(b.font, police ? 2 * a.font : a.font);
    };
    double_("CTL_NOM", true);
    double_("ZLBL", false); // a capital Z keeps its font
    double_("zlbl", true);
    double_("CHK_A", true);
    double_("ZCHK", false);
    double_("Cmd_Ok", true);
    double_("FRM_A", true);
    double_("CTX_M", true); // multi-line: its height scales, no correction
    double_("SST_A", false);
    EXPECT_EQ(f.control("SST_A")->property("TabHeight").toLong(), 600);

    // A single-line text box: its font grows, its bottom edge stays where
    // the scaled top and its height before the font change put it.
    const Mesure s = m["CTX_S"];
    EXPECT_EQ(s.left, 200);
    EXPECT_EQ(s.width, 3000);
    EXPECT_EQ(s.font, 16);
    EXPECT_EQ(s.top + s.height, 2 * 1000 + 315);

    // A combo box keeps its height.
    EXPECT_EQ(m["BXC_A"].left, 6600);
    EXPECT_EQ(m["BXC_A"].top, 2000);
    EXPECT_EQ(m["BXC_A"].width, 3000);
    EXPECT_EQ(m["BXC_A"].height, d["BXC_A"].height);
    EXPECT_EQ(m["BXC_A"].font, 16);

    // On a hidden tab, 75000 twips left of its place: the place scales.
    EXPECT_EQ(m["CTL_CACHE"].left, -74880);

    // The bar keeps its height in the middle of its doubled band; its group
    // keeps its top and height; the button keeps its size, centred on its
    // doubled place.
    EXPECT_EQ(m["Frm_Boutons_Barre"].top, 7000 + 300);
    EXPECT_EQ(m["Frm_Boutons_Barre"].height, 600);
    EXPECT_EQ(m["Frm_Boutons_Barre"].width, 12000);
    EXPECT_EQ(m["Pic_Boutons_1"].top, 60);
    EXPECT_EQ(m["Pic_Boutons_1"].height, 480);
    EXPECT_EQ(m["Pic_Boutons_1"].left, 200);
    EXPECT_EQ(m["Pic_Boutons_1"].width, 6000);
    EXPECT_EQ(m["Cmd_ADD"].left, 200 + 450);
    EXPECT_EQ(m["Cmd_ADD"].top, 30);
    EXPECT_EQ(m["Cmd_ADD"].width, 900);
    EXPECT_EQ(m["Cmd_ADD"].height, 420);
    EXPECT_EQ(m["Cmd_ADD"].font, 8);
}

TEST_F(AjusteEcran, GridColumnsFillTheNewWidthOrGrowByTheFactor)
{
    FAJUSTE& f = charge(14400);
    const double montre = 20 * 121.75;

    // Columns that filled the grid less 250 twips fill the new width so.
    grid::Grid* plein = grille(f, "DBG_PLEIN");
    EXPECT_EQ(plein->Width(), 5400);
    const double r2 = (5400 - 250) / montre;
    EXPECT_DOUBLE_EQ(largeurColonne(plein, 0), 4 * r2);
    EXPECT_DOUBLE_EQ(largeurColonne(plein, 1), 8 * r2);
    EXPECT_DOUBLE_EQ(largeurColonne(plein, 2), 8 * r2);
    EXPECT_DOUBLE_EQ(largeurColonne(plein, 3), 5); // hidden: left alone
    EXPECT_EQ(coin(plein), QString::number(long(std::floor(r2 * 10000))));
    plein->setCol(0);
    plein->setRow(0);
    EXPECT_EQ(plein->FontSize(), 36);

    // Columns narrower than the grid grow by the factor.
    grid::Grid* large = grille(f, "DBG_LARGE");
    EXPECT_DOUBLE_EQ(largeurColonne(large, 1), 16);
    EXPECT_DOUBLE_EQ(largeurColonne(large, 0), 8);
    EXPECT_EQ(coin(large), QStringLiteral("20000"));

    // A factor of 1 or less changes neither the columns nor the corner.
    grid::Grid* etroit = grille(f, "DBG_ETROIT");
    EXPECT_DOUBLE_EQ(largeurColonne(etroit, 1), 8);
    EXPECT_EQ(coin(etroit), QString());
}
