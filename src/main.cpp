// The program: the application object, the program's look (Fusion style),
// Qt's French texts and the command line, then the main window, whose
// start-up runs before it shows. The program runs with the suite's module
// folder as current directory.
#include "frame/MDIMENU_VEH.h"

#include "platform/forms/forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TOLVARK"));
    forms::prepareApplication();
    return forms::run(forms::instance<MDIMENU_VEH>());
}
