#pragma once
// The reminders window, a child window of the main window without close box.
// For now it holds only its caption and its Quit button, which hides the main
// window's panel 3 ("Relances") and unloads the window.
#include "platform/forms/forms.h"

class FRELANCES : public forms::Form {
public:
    FRELANCES();

    forms::Ctl<forms::CommandButton> Cmd_Quitter {this, "Cmd_Quitter"};

    void Cmd_Quitter_Click();

protected:
    void Form_Load() override;
};
