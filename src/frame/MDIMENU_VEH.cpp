/*
 * Runs the program's main MDI window. The Design table lays out its five menus and the status bar,
 * and the constructor binds the menu and panel clicks to their handlers. Raccorde must be called
 * before the window loads: the load calls Cree_Outil_Word and the menus call Fiches and Relances,
 * and each raises error 91 while its part is empty. The load and resize handlers keep Zone_Top and
 * Zone_Hauteur, which the list dialogs centre on. They also keep the status bar panels: panel 1
 * shows the size, and panels 2 and 3 stand for the vehicle and reminders windows.
 */
#include "frame/MDIMENU_VEH.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/F_EVOLUTION.h"
#include "frame/G_SERV.h"
#include "frame/M_ECRAN.h"
#include "frame/M_PATCH_VEH.h"
#include "frame/TRAD.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <cstdint>

using namespace forms;

namespace {

// Colour of the work area: the system's application-workspace colour.
constexpr int32_t vbApplicationWorkspace = int32_t(0x8000000C);

const FormDef Design = {
    QStringLiteral("MDIMENU_VEH"),
    QStringLiteral("Gestion des véhicules"),
    0, 0, 11880, 8190,
    {{QStringLiteral("BackColor"), rt::Variant(vbApplicationWorkspace)}},
    {
        // kind        name          idx container caption                 left top width height tab settings
        {QStringLiteral("Menu"), QStringLiteral("M_VEHIC"), -1, QString(), QStringLiteral("&Fiches véhicules"), 0, 0, 0, 0, -1, {}},
        {QStringLiteral("Menu"), QStringLiteral("M_RELANC"), -1, QString(), QStringLiteral("&Relances"), 0, 0, 0, 0, -1, {}},
        {QStringLiteral("Menu"), QStringLiteral("M_INFOS"), -1, QString(), QStringLiteral("I&nformations"), 0, 0, 0, 0, -1, {}},
        {QStringLiteral("Menu"), QStringLiteral("M_PARAM"), -1, QString(), QStringLiteral("&Paramètres"),
         0, 0, 0, 0, -1, {{QStringLiteral("Enabled"), rt::Variant(false)}}},
        {QStringLiteral("Menu"), QStringLiteral("M_QUIT"), -1, QString(), QStringLiteral("&Quitter"), 0, 0, 0, 0, -1, {}},
        {QStringLiteral("StatusBar"), QStringLiteral("PIC_STATUS"), -1, QString(), QString(),
         0, 7440, 11760, 375, -1,
         {{QStringLiteral("FontName"), rt::Variant("Arial")},
          {QStringLiteral("FontSize"), rt::Variant(8.25)},
          {QStringLiteral("FontBold"), rt::Variant(true)}}},
    }};

// Number of panels of the status bar, each 1440 twips wide at least.
constexpr int Nombre_Panneaux = 4;

} // namespace

QString Legende_Principale(const QString& caption, int major, int minor, int revision, const QString& dossier)
{
    // For caption "X", version 2, 1, 5 and a folder, the result is "X   V2.1.05", then 26 blanks,
    // then the folder. Revision 12 gives "12", and 123 keeps only "23".
    return caption + QStringLiteral("   V") + QString::number(major) + QLatin1Char('.') + QString::number(minor)
        + QLatin1Char('.') + rt::Right(QStringLiteral("0") + QString::number(revision), 2) + rt::Space(26) + dossier;
}

int Hauteur_Fille(int hauteur, int barre)
{
    // For a frame of 8190 twips with a 375-twip bar, 8190 - 375 - 1500 = 6315. A frame under 1875
    // twips gives 0.
    const int h = hauteur - barre - 1500;
    return h < 0 ? 0 : h;
}

MDIMENU_VEH::MDIMENU_VEH()
    : MDIForm(Design)
{
    M_VEHIC.on(&Menu::Click, [this] { M_VEHIC_Click(); });
    M_RELANC.on(&Menu::Click, [this] { M_RELANC_Click(); });
    M_INFOS.on(&Menu::Click, [this] { M_INFOS_Click(); });
    M_QUIT.on(&Menu::Click, [this] { M_QUIT_Click(); });
    PIC_STATUS.on(&StatusBar::PanelClick, [this](Panel& p) { PIC_STATUS_PanelClick(p); });
}

void MDIMENU_VEH::Raccorde(Raccordement r)
{
    Raccord = std::move(r);
}

namespace {

// A part of the wiring that the program did not give: the platform's
// "object not set" error (91).
template <class F>
const F& Raccord_Donne(const F& f)
{
    // Raccord's parts are std::function values and stay empty until Raccorde fills them. Calling
    // an empty one gives error 91 here rather than std::bad_function_call.
    if (!f)
        rt::Raise(rt::ErrObjectNotSet);
    return f;
}

} // namespace

forms::Form& MDIMENU_VEH::Fiches()
{
    return Raccord_Donne(Raccord.Fiches)();
}

forms::Form& MDIMENU_VEH::Relances()
{
    return Raccord_Donne(Raccord.Relances)();
}

void MDIMENU_VEH::MDIForm_Load()
{
    // Each statement on its own: an error is shown with the step and the
    // start-up goes on with the next statement.
    ErrorHandler Load(QStringLiteral("Load: ({step}) {text}"));

    // Status bar panels as designed: four panels of 1440 twips.
    Load([&] {
        auto Liste = PIC_STATUS->Panels();
        // Panels are added until there are four. Any panels beyond four are kept and are also set
        // to 1440 twips.
        while (Liste.Count() < Nombre_Panneaux)
            Liste.Add();
        for (int i = 1; i <= Liste.Count(); ++i) {
            Liste(i).setMinWidth(1440);
            Liste(i).setWidth(1440);
        }
    });

    Load([&] { Init_Params_Locaux(); });

    // Etape is the step shown in the message of a failing statement, from here until its next
    // change.
    Load.Etape = 0;
    Load([&] { Ecran_Largeur = Screen.Width(); });
    Load([&] { Ecran_Hauteur = Screen.Height(); });
    // On a screen exactly 12000 twips wide the window takes the full width; on any other screen it
    // is 2445 twips narrower.
    Load([&] { setWidth(Ecran_Largeur == 12000 ? Ecran_Largeur : Ecran_Largeur - 2445); });
    // The list dialogs centre themselves vertically in this area: the main
    // window as the next statements place it (top 0, 500 twips less than
    // the screen). The resize handler keeps it up to date.
    Load([&] {
        Zone_Top = 0;
        Zone_Hauteur = Ecran_Hauteur - 500;
    });
    Load([&] { setHeight(Ecran_Hauteur - 500); });
    Load([&] { setTop(0); });
    Load([&] { setLeft(0); });

    Load.Etape = 1;
    Load([&] { Control_Appli(); });

    Load.Etape = 2;
    Load([&] { Trad_Police = QString(); });
    Load([&] { Traduit_Feuille(*this); });

    Load.Etape = 3;
    // Needs Raccorde to have given Cree_Outil_Word. Without it, error 91 is shown under step 3 and
    // the start-up goes on.
    Load([&] { Raccord_Donne(Raccord.Cree_Outil_Word)(); });

    Load([&] {
        setCaption(Legende_Principale(Caption(), App.Major(), App.Minor(), App.Revision(), Chemin_Donnees));
    });

    Load.Etape = 4;
    Load([&] {
        // When fields were added, or failed to be added, Patch_Structure has already told the
        // user, so the program ends here.
        if (Patch_Structure())
            End();
    });

    Load([&] {
        auto Liste = PIC_STATUS->Panels();
        // Only the size panel stays visible at start; panels 2 and 3 appear when their menu is
        // used.
        for (int i = 2; i <= Liste.Count(); ++i)
            Liste(i).setVisible(false);
        Liste(1).setVisible(true);
    });
    Load([&] { Affiche_Taille(); });
}

void MDIMENU_VEH::Affiche_Taille()
{
    PIC_STATUS->Panels()(1).setText(QString::number(Height()) + QStringLiteral(" x ") + QString::number(Width()));
}

void MDIMENU_VEH::MDIForm_Resize()
{
    ErrorHandler::named(QStringLiteral("MDIForm_Resize"))([&] {
        Affiche_Taille();
        // A minimized frame keeps the last Zone values, so dialogs still centre on the window as
        // it last was.
        if (WindowState() == vbMinimized)
            return;
        Zone_Top = Top();
        Zone_Hauteur = Height();
        const int Nombre = Forms.Count();
        if (Nombre <= 1)
            return;
        const int Hauteur = Hauteur_Fille(Height(), PIC_STATUS->Height());
        // The work area's width: the children fill it without overflowing.
        const int Largeur = ScaleWidth();
        // Entry 0 of Forms is skipped, and with no other entry nothing is resized. Children that
        // are maximized or minimized keep their size.
        for (int i = 1; i < Nombre; ++i) {
            Form* f = Forms(i);
            if (f->WindowState() == vbNormal) {
                f->setHeight(Hauteur);
                f->setWidth(Largeur);
            }
        }
    });
}

void MDIMENU_VEH::M_VEHIC_Click()
{
    ErrorHandler::named(QStringLiteral("M_VEHIC_Click"))([&] {
        Form& Fiche = Fiches();
        Fiche.Show();
        Fiche.ZOrder(0);
        // Show and ZOrder(0) bring the vehicle window forward even when it is already open.
        // Setting the normal state restores it when it is minimized or maximized.
        Fiche.setWindowState(vbNormal);
        Panel& Panneau = PIC_STATUS->Panels()(2);
        Panneau.setVisible(true);
        Panneau.setText(QStringLiteral("Suivi Véhicules"));
    });
}

void MDIMENU_VEH::M_RELANC_Click()
{
    ErrorHandler::named(QStringLiteral("M_RELANC_Click"))([&] {
        Form& Fenetre = Relances();
        Fenetre.Show();
        Fenetre.ZOrder(0);
        Panel& Panneau = PIC_STATUS->Panels()(3);
        Panneau.setVisible(true);
        Panneau.setText(QStringLiteral("Relances"));
    });
}

void MDIMENU_VEH::M_INFOS_Click()
{
    ErrorHandler::named(QStringLiteral("M_INFOS_Click"))([&] {
        // F_EVOLUTION uses NumAppli when its command line is empty, so 10 is set before the window
        // is shown.
        NumAppli = 10;
        instance<F_EVOLUTION>().Show(vbModal);
    });
}

void MDIMENU_VEH::M_QUIT_Click()
{
    End();
}

void MDIMENU_VEH::PIC_STATUS_PanelClick(Panel& Panel)
{
    ErrorHandler::named(QStringLiteral("PIC_STATUS_PanelClick"))([&] {
        // Panels 2 and 3 bring their window forward again; panel 1, the size, does nothing.
        switch (Panel.Index()) {
        case 2:
            Fiches().ZOrder(0);
            break;
        case 3:
            Relances().ZOrder(0);
            break;
        default:
            break;
        }
    });
}
