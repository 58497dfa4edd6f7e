#include "frame/Ajuste_Ecran.h"

#include "frame/M_ECRAN.h"

#include "platform/forms/forms.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <cmath>

namespace {

using forms::Control;
using forms::ResumeNext;

// The kinds of control the fit tells apart.
enum class Sorte {
    Coche,      // check box, option button
    Texte,      // text box
    Libelle,    // label, command button, frame
    Combo,      // combo box
    ComboListe, // list combo with columns (fpCombo)
    Bouton,     // image button of the button bars (fpBtn)
    Grille,     // list grid
    Onglets,    // tab control
    Aucune,     // menu item, line, image list: left alone
    Autre,      // picture box, data control, any other kind
};

Sorte sorteDe(const Control& c)
{
    const QString k = c.Kind().toLower();
    if (k == u"checkbox" || k == u"optionbutton")
        return Sorte::Coche;
    if (k == u"textbox")
        return Sorte::Texte;
    if (k == u"label" || k == u"commandbutton" || k == u"frame")
        return Sorte::Libelle;
    if (k == u"combobox")
        return Sorte::Combo;
    if (k == u"fpcombo" || k == u"listcombo")
        return Sorte::ComboListe;
    if (k == u"imagebutton" || k == u"fpbtn")
        return Sorte::Bouton;
    if (k == u"grid" || k == u"vaspread" || k == u"spread")
        return Sorte::Grille;
    if (k == u"tabcontrol" || k == u"sstab")
        return Sorte::Onglets;
    if (k == u"menu" || k == u"line" || k == u"imagelist")
        return Sorte::Aucune;
    return Sorte::Autre;
}

// Properties read and written by name; a failure raises, and the caller
// skips the statement.
double lit(const Control* c, const char* nom)
{
    return c->property(QString::fromLatin1(nom)).toDouble();
}

void ecrit(Control* c, const char* nom, double v)
{
    c->setProperty(QString::fromLatin1(nom), rt::Variant(v));
}

void ecrit(Control* c, const char* nom, const rt::Variant& v)
{
    c->setProperty(QString::fromLatin1(nom), v);
}

// One statement: the property multiplied by r (skipped when it fails).
void multiplie(Control* c, const char* nom, double r)
{
    ResumeNext([&] { ecrit(c, nom, lit(c, nom) * r); });
}

// Scales one control by r.
void ajusteControle(Control* C, double r)
{
    const Sorte s = sorteDe(*C);
    if (s == Sorte::Aucune)
        return;

    QString nom;
    ResumeNext([&] { nom = C->Name(); });
    const bool testZ = nom.startsWith(QLatin1Char('Z'));
    const QString debut = rt::UCase(rt::Left(nom, 11));
    const bool picBoutons = debut == u"PIC_BOUTONS";
    const bool frmBoutons = debut == u"FRM_BOUTONS";

    // 1. Font of check boxes and option buttons.
    if (s == Sorte::Coche && !testZ)
        multiplie(C, "FontSize", r);

    // 2. Top (image buttons keep theirs).
    if (s != Sorte::Bouton) {
        if (picBoutons) {
            // The groups of buttons keep their place in the bar.
        } else if (frmBoutons) {
            // The bar keeps its height and sits in the middle of its band.
            ResumeNext([&] { ecrit(C, "Top", lit(C, "Top") * r + lit(C, "Height") * (r - 1) / 2); });
        } else {
            multiplie(C, "Top", r);
        }
    }

    // 3. Left. A control at -500 or less sits on a tab that is not shown,
    // 75000 twips left of its place: the place is scaled, the offset kept.
    ResumeNext([&] {
        const double gauche = lit(C, "Left");
        if (gauche > -500) {
            if (s == Sorte::Bouton)
                ecrit(C, "Left", gauche * r + lit(C, "Width") * (r - 1) / 2);
            else
                ecrit(C, "Left", gauche * r);
        } else {
            ecrit(C, "Left", (gauche + 75000) * r - 75000);
        }
    });
    if (s == Sorte::Bouton)
        return; // image buttons keep their size and font

    // 4. Height (bars and groups keep theirs, combo boxes too; a text box
    // only with scroll bars).
    if (!picBoutons && !frmBoutons && s != Sorte::Combo) {
        if (s == Sorte::Texte) {
            ResumeNext([&] {
                if (lit(C, "ScrollBars") != 0)
                    ecrit(C, "Height", lit(C, "Height") * r);
            });
        } else {
            multiplie(C, "Height", r);
        }
    }

    // 5. Width; for a list combo, its columns and its list.
    double largeurAvant = 0;
    ResumeNext([&] { largeurAvant = lit(C, "Width"); });
    multiplie(C, "Width", r);
    if (s == Sorte::ComboListe) {
        double colonnes = 0;
        ResumeNext([&] { colonnes = lit(C, "Columns"); });
        for (int j = 0; j <= int(colonnes) - 1; ++j) {
            ResumeNext([&] { ecrit(C, "Col", rt::Variant(j)); });
            multiplie(C, "ColWidth", r);
        }
        multiplie(C, "ListWidth", r);
    }

    // 6. Font, unless the name begins with a capital Z; 7. a single-line
    // text box keeps its bottom edge where it was.
    if ((s == Sorte::Texte || s == Sorte::Libelle || s == Sorte::Combo || s == Sorte::ComboListe) && !testZ) {
        double H = 0;
        ResumeNext([&] { H = lit(C, "Height"); });
        multiplie(C, "FontSize", r);
        if (s == Sorte::ComboListe) {
            multiplie(C, "TextTipFontSize", r);
            multiplie(C, "RowHeight", r);
        }
        if (s == Sorte::Texte) {
            ResumeNext([&] {
                if (H > 0 && lit(C, "ScrollBars") == 0)
                    ecrit(C, "Top", lit(C, "Top") + (H - lit(C, "Height")));
            });
        }
    }

    // 8. Grid: the visible columns widen so as to fill the new width when
    // they filled the old one, else by r; the corner cell shows the factor
    // in ten-thousandths.
    if (s == Sorte::Grille) {
        double maxCols = 0;
        ResumeNext([&] { maxCols = lit(C, "MaxCols"); });
        auto visible = [&](int col) {
            bool cachee = true;
            ResumeNext([&] { ecrit(C, "Col", rt::Variant(col)); });
            ResumeNext([&] { cachee = C->property(QStringLiteral("ColHidden")).toBool(); });
            return !cachee;
        };
        double S = 0;
        for (int col = 0; col <= int(maxCols); ++col) {
            if (visible(col))
                ResumeNext([&] { S += lit(C, "ColWidth"); });
        }
        S *= 121.75;
        double r2 = 0;
        ResumeNext([&] {
            if (S == 0)
                rt::Raise(11); // division by zero: no factor
            if ((largeurAvant - 250) / S < 1.01)
                r2 = (lit(C, "Width") - 250) / S;
            else
                r2 = r;
        });
        if (r2 > 1) {
            for (int col = 0; col <= int(maxCols); ++col) {
                if (visible(col))
                    multiplie(C, "ColWidth", r2);
            }
            ResumeNext([&] { ecrit(C, "Col", rt::Variant(0)); });
            ResumeNext([&] { ecrit(C, "Row", rt::Variant(0)); });
            ResumeNext([&] { ecrit(C, "FontSize", 36.0); });
            ResumeNext([&] { ecrit(C, "Text", rt::Variant(QString::number(static_cast<long long>(std::floor(r2 * 10000))))); });
        }
    }

    // 9. Tab control: the height of its tabs.
    if (s == Sorte::Onglets)
        multiplie(C, "TabHeight", r);
}

} // namespace

int16_t Ajuste_Ecran(forms::Form& Frm, int16_t Flag)
{
    if (Flag == 0)
        return 0;

    // 1. A screen exactly 9000 twips high keeps the design.
    bool ecran9000 = false;
    ResumeNext([&] { ecran9000 = forms::Screen.Height() == 9000; });
    if (ecran9000)
        return 0;

    // 2. A minimised form is left alone.
    bool reduite = false;
    ResumeNext([&] { reduite = Frm.WindowState() == forms::vbMinimized; });
    if (reduite)
        return -2;

    // 3., 4. The main window's size and the ratio of the heights. The width
    // given to the form is the inside width of the main window (its work
    // area): its outer width, borders included, would overflow the work
    // area and make it scroll sideways.
    double largeurPrincipale = 0, hauteurPrincipale = 0, r = 0;
    ResumeNext([&] { largeurPrincipale = forms::Forms[0]->ScaleWidth(); });
    ResumeNext([&] { hauteurPrincipale = forms::Forms[0]->Height(); });
    ResumeNext([&] {
        const double h = Frm.Height();
        if (h == 0)
            rt::Raise(11); // division by zero
        r = hauteurPrincipale / h;
    });
    // 5. Below 11521 twips the controls keep their design values.
    if (Ecran_Hauteur < 11521)
        r = 1;
    // 6. A main window less high than the form: nothing is done.
    if (r < 1)
        return -1;

    // 7. Top-left corner of the work area, the main window's width, the
    // main window's height on a tall screen.
    ResumeNext([&] { Frm.setTop(0); });
    ResumeNext([&] { Frm.setLeft(0); });
    ResumeNext([&] { Frm.setWidth(int(std::lround(largeurPrincipale))); });
    ResumeNext([&] { Frm.setHeight(int(std::lround(Frm.Height() * r))); });

    // 8., 9. Scale the controls.
    if (r != 1) {
        int nombre = 0;
        ResumeNext([&] { nombre = Frm.Controls().Count(); });
        for (int i = 0; i < nombre; ++i) {
            Control* C = nullptr;
            ResumeNext([&] { C = Frm.Controls()[i]; });
            if (C)
                ajusteControle(C, r);
        }
    }

    // 10.
    int etat = 0;
    ResumeNext([&] { etat = Frm.WindowState(); });
    return int16_t(etat);
}
