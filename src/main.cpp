// The program: the application object, the program's title, version and
// folder given to the form run time, the program's look (Fusion style),
// Qt's French texts and the command line, the hourglass while a database
// waits for another program's lock, then the main window, given the child
// windows it opens and the Word wrapper it creates, whose start-up runs
// before it shows. The program runs with the suite's module folder as
// current directory.
#include "frame/APPLI.h"
#include "frame/MDIMENU_VEH.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "platform/bound/wait_pointer.h"
#include "platform/forms/forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Identifie_Application();
    QApplication::setApplicationName(forms::App.Title());
    forms::prepareApplication();
    bound::showLockWaitsWithHourglass();
    MDIMENU_VEH& Principale = forms::instance<MDIMENU_VEH>();
    Principale.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    return forms::run(Principale);
}
