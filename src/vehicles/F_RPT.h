#pragma once
// The report window: at each activation it opens the report named in the
// report parameter block (DECLARE) in the program's folder, points the
// report's tables at the given databases, gives its text objects to the
// translation hook, puts the given formula texts and record selection into
// it, then shows it in its viewer (the window stays open until the user
// closes it) or prints it (and closes). Its unload empties the block.
//
// The window has no error handling of its own: an error while it prepares
// or prints the report closes it (the block emptied) and reaches the code
// that showed it.
#include "platform/forms/forms.h"
#include "platform/report/report.h"
#include "platform/report/viewer_control.h"

#include <memory>

class F_RPT : public forms::Form {
public:
    F_RPT();

    forms::Ctl<report::ViewerControl> Visu_Etat {this, "Visu_Etat"};

    // The report engine, created at the first activation and kept.
    std::unique_ptr<report::Application> Moteur_Etat;
    // The report opened by the last activation, released by the unload.
    report::ReportPtr Etat_Courant;

protected:
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& Cancel) override;

private:
    void Visu_Etat_CloseButtonClicked();
    // The viewer over the window's whole inner area.
    void Ajuste_Visu();
    // Steps 4 to 9 of the activation: the report opened and prepared.
    void Prepare_Etat();
    // Mode 1: the default printer; without one, a PDF file in the current
    // folder, and the user is told where.
    void Imprime_Defaut();
    static bool Imprimante_Installee();
    // The PDF file of a workstation without a printer, in the current folder.
    QString Fichier_Pdf() const;
};
