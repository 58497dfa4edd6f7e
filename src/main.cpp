// The program: the application object, the program's title, version and
// folder given to the form run time, the program's look (Fusion style),
// Qt's French texts and the command line, the hourglass while a database
// waits for another program's lock, the word processor's documents shown
// through the form run time (its process start, one argument per file, and
// its message box; the copies of documents that earlier runs showed are
// removed), then the main window, given the child windows it opens
// and the Word wrapper it creates, whose start-up runs before it shows. The
// program runs with the suite's module folder as current directory.
#include "frame/APPLI.h"
#include "frame/MDIMENU_VEH.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "platform/bound/wait_pointer.h"
#include "platform/forms/forms.h"
#include "platform/word/application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Identifie_Application();
    QApplication::setApplicationName(forms::App.Title());
    forms::prepareApplication();
    bound::showLockWaitsWithHourglass();
    word::Desktop bureau;
    bureau.startDetached = [](const QString& program, const QStringList& arguments) {
        return forms::services().startProcess(program, arguments);
    };
    bureau.message = [](const QString& text) { forms::MsgBox(text, forms::vbExclamation); };
    word::setDesktop(bureau);
    word::removeEndedCopies();
    MDIMENU_VEH& Principale = forms::instance<MDIMENU_VEH>();
    Principale.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    return forms::run(Principale);
}
