#pragma once
// The vehicle window, a child window of the main window. For now it holds
// only its caption and its status-bar panel: the main window's panel 2
// ("Suivi Véhicules") is hidden when the window unloads.
#include "platform/forms/forms.h"

class FFICVEH : public forms::Form {
public:
    FFICVEH();

protected:
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
};
