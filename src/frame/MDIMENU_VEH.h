#pragma once
// The main window: the MDI frame of the program. Its load handler carries
// the start-up (settings file, screen geometry, database start-up,
// translation hook, Word wrapper, caption, structure update); its menus open
// the vehicle window, the reminders window and the release notes, or end the
// program; its status bar shows the window size and one panel per child
// window opened.
#include "platform/forms/forms.h"

#include <QString>
#include <functional>

// What the main window opens or creates but does not know: the program
// gives it before the start-up (the frame depends on no window of the
// vehicles or the reminders).
struct Raccordement {
    // The vehicle window (menu "Fiches véhicules", status-bar panel 2).
    std::function<forms::Form&()> Fiches;
    // The reminders window (menu "Relances", status-bar panel 3).
    std::function<forms::Form&()> Relances;
    // Creates the shared Word wrapper object (start-up, step 3).
    std::function<void()> Cree_Outil_Word;
};

class MDIMENU_VEH : public forms::MDIForm {
public:
    MDIMENU_VEH();

    // Gives the main window its child windows and the Word wrapper's
    // creation. A part left empty raises an error where it is used.
    void Raccorde(Raccordement r);

    forms::Ctl<forms::Menu> M_VEHIC {this, "M_VEHIC"};
    forms::Ctl<forms::Menu> M_RELANC {this, "M_RELANC"};
    forms::Ctl<forms::Menu> M_INFOS {this, "M_INFOS"};
    forms::Ctl<forms::Menu> M_PARAM {this, "M_PARAM"};
    forms::Ctl<forms::Menu> M_QUIT {this, "M_QUIT"};
    forms::Ctl<forms::StatusBar> PIC_STATUS {this, "PIC_STATUS"};

    void M_VEHIC_Click();
    void M_RELANC_Click();
    void M_INFOS_Click();
    void M_QUIT_Click();
    void PIC_STATUS_PanelClick(forms::Panel& Panel);

protected:
    void MDIForm_Load() override;
    void MDIForm_Resize() override;

private:
    // Panel 1: the window's height, " x ", its width, in twips.
    void Affiche_Taille();
    forms::Form& Fiches();
    forms::Form& Relances();

    Raccordement Raccord;
};

// The caption of the main window: `caption`, "   V", major, ".", minor, ".",
// the last two digits of "0" and the revision, 26 blanks, the data folder.
QString Legende_Principale(const QString& caption, int major, int minor, int revision, const QString& dossier);

// Height that the child windows in normal state get for a frame of
// `hauteur` twips whose status bar is `barre` twips high: the frame's height
// less the status bar and 1500 twips, never below 0.
int Hauteur_Fille(int hauteur, int barre);
