// Services: message boxes (scripted and real), mouse pointer, process
// start, the application object.
#include "test_forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>

using namespace forms;
using namespace formstest;
namespace ft = forms::testing;

TEST(Services, MessageBoxAnswersFromTheScriptAndIsRecorded)
{
    ft::GTestSession session;
    // The application title set here is what each box below takes when MsgBox is given no title.
    setAppIdentity({QStringLiteral("Essai"), 1, 2, 3, QString()});
    // Each case pairs a combined style with the parts the record must split it into; the default
    // button is an index from zero, so vbDefaultButton2 gives 1 and no default flag gives 0.
    struct Case {
        int style;
        int answer;
        int buttons, icon, defaultButton;
    } cases[] = {
        {vbYesNo | vbQuestion | vbDefaultButton2, vbNo, vbYesNo, vbQuestion, 1},
        {vbOKOnly | vbExclamation, vbOK, vbOKOnly, vbExclamation, 0},
        {vbYesNoCancel | vbCritical, vbCancel, vbYesNoCancel, vbCritical, 0},
        {vbOKCancel | vbInformation | vbDefaultButton2, vbOK, vbOKCancel, vbInformation, 1},
    };
    for (const Case& c : cases) {
        // Queues the answer that the next scripted box returns in place of waiting for a user.
        ft::answerNext(c.answer);
        EXPECT_EQ(MsgBox(QStringLiteral("Supprimer la fiche ?"), c.style), c.answer);
        const ft::MessageBoxRecord& r = session.lastBox();
        EXPECT_EQ(r.prompt, QStringLiteral("Supprimer la fiche ?"));
        EXPECT_EQ(r.title, QStringLiteral("Essai")); // no title named: the application's
        EXPECT_EQ(r.buttons, c.buttons);
        EXPECT_EQ(r.icon, c.icon);
        EXPECT_EQ(r.defaultButton, c.defaultButton);
        EXPECT_EQ(r.answer, c.answer);
    }
    // An answer can also be a function of the box's record; "Ouvrir Word ?" contains "Word", so
    // this box answers vbYes.
    ft::answerNext([](const ft::MessageBoxRecord& r) { return r.prompt.contains("Word") ? vbYes : vbNo; });
    EXPECT_EQ(MsgBox(QStringLiteral("Ouvrir Word ?"), vbYesNo, QStringLiteral("Erreur Word (W_Insertion)")), vbYes);
    EXPECT_EQ(session.lastBox().title, QStringLiteral("Erreur Word (W_Insertion)"));
    // Four boxes from the cases plus this one: the session keeps every box shown, in order.
    EXPECT_EQ(session.boxes().size(), 5u);
}

TEST(Services, AMessageBoxWithoutAnswerFailsInsteadOfWaiting)
{
    QStringList failures;
    {
        // This session hands each failure to the callback instead of failing the test, so the
        // count of faults can be checked.
        ft::Session session([&](const QString& m) { failures << m; });
        // With no answer queued, the box reports a failure and returns vbOK for an OK-only box,
        // and vbCancel for a box that offers Cancel.
        EXPECT_EQ(MsgBox(QStringLiteral("Sélection vide.")), vbOK);
        EXPECT_EQ(MsgBox(QStringLiteral("Continuer ?"), vbYesNoCancel), vbCancel);
        EXPECT_EQ(failures.size(), 2);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("Sélection vide.")));
        // An answer the box does not offer is a fault of the test.
        ft::answerNext(vbYes);
        // An OK-only box cannot answer vbYes, so this adds a third failure.
        MsgBox(QStringLiteral("OK seul"));
        EXPECT_EQ(failures.size(), 3);
        failures.clear();
        // Once the session ends, the answer still queued is reported as one more failure, which is
        // why exactly one is expected after the block.
        ft::answerNext(vbOK); // left unused
    }
    EXPECT_EQ(failures.size(), 1);
}

TEST(Services, RealMessageBoxHasFrenchButtons)
{
    ft::GTestSession session; // its double runs the steps inside the real box
    // Asserted, because the button texts checked below are French only once the translation is in
    // place.
    ASSERT_TRUE(installFrenchTranslation());
    QStringList texts;
    QString title, text;
    // Runs while the real box is open: it takes the title, the text and each button's caption
    // without its '&' accelerator mark, then clicks "Non" to close the box.
    ft::whenMessageBoxShows([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        for (QAbstractButton* b : box.buttons())
            texts << b->text().remove(QLatin1Char('&'));
        for (QAbstractButton* b : box.buttons())
            if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Non"))
                b->click();
    });
    // The Qt services themselves, as the program uses them.
    const int answer = qtServices().msgBox(QStringLiteral("Enregistrer ?"), vbYesNo | vbQuestion, QStringLiteral("TOLVARK"));
    // Clicking "Non" maps back to vbNo.
    EXPECT_EQ(answer, vbNo);
    EXPECT_TRUE(texts.contains(QStringLiteral("Oui"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Non"))) << texts.join(',').toStdString();
    EXPECT_EQ(title, QStringLiteral("TOLVARK"));
    EXPECT_EQ(text, QStringLiteral("Enregistrer ?"));

    // Escape on a box with a Cancel button answers Cancel.
    ft::whenMessageBoxShows([](QMessageBox& box) { box.reject(); });
    // reject() acts as Escape, which maps to vbCancel here because the box has a Cancel button.
    EXPECT_EQ(qtServices().msgBox(QStringLiteral("?"), vbYesNoCancel, QStringLiteral("T")), vbCancel);
}

TEST(Services, MousePointerShowsTheHourglass)
{
    ft::GTestSession session;
    // vbHourglass is shown as an application override cursor with the wait shape.
    Screen.setMousePointer(vbHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen.MousePointer(), vbHourglass);
    Screen.setMousePointer(vbHourglass); // twice, then once back: no pointer left over
    Screen.setMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The session records each pointer set, including the repeated hourglass.
    EXPECT_EQ(session.services().pointers, (std::vector<int> {vbHourglass, vbHourglass, vbDefault}));
}

TEST(Services, ProcessStartIsRecordedWithItsArguments)
{
    ft::GTestSession session;
    // The argument string is passed as a single argument, with its commas, semicolons and spaces
    // left as they are.
    EXPECT_TRUE(Shell(QStringLiteral("/opt/suite/Lumverax.exe"), QStringLiteral("D:\\STOCK\\,Véhicules,AB 123; rm -rf")));
    ASSERT_EQ(session.services().processes.size(), 1u);
    EXPECT_EQ(session.services().processes[0].program, QStringLiteral("/opt/suite/Lumverax.exe"));
    EXPECT_EQ(session.services().processes[0].arguments, QStringList {QStringLiteral("D:\\STOCK\\,Véhicules,AB 123; rm -rf")});
    // The list form: each file its own argument.
    const QStringList files {QStringLiteral("/tmp/C 1.RVE"), QStringLiteral("/tmp/C2.RVE")};
    // The list form passes each file as its own argument, including the one whose name holds a
    // space.
    EXPECT_TRUE(services().startProcess(QStringLiteral("/usr/bin/soffice"), files));
    ASSERT_EQ(session.services().processes.size(), 2u);
    EXPECT_EQ(session.services().processes[1].arguments, files);
    // Makes every later scripted start report failure, which Shell returns as false.
    session.services().processStartSucceeds = false;
    EXPECT_FALSE(Shell(QStringLiteral("absent"), QString()));
}

TEST(Services, RealProcessStartFailsForAMissingProgram)
{
    // Outside a session, the real services try the start, and a program that does not exist gives
    // false.
    EXPECT_FALSE(qtServices().startProcess(QStringLiteral("/nonexistent/tolvark-test-program"), {QStringLiteral("x")}));
}

TEST(Services, ApplicationObjectAsTheApplicationGaveIt)
{
    // Nothing given: no title, version 0.0.0, the executable's folder (other
    // tests of this program give an identity of their own).
    setAppIdentity({});
    EXPECT_EQ(App.Title(), QString());
    EXPECT_EQ(App.Major(), 0);
    EXPECT_EQ(App.Path(), QCoreApplication::applicationDirPath());
    // The executable's folder is given without a trailing slash.
    EXPECT_FALSE(App.Path().endsWith('/'));

    setAppIdentity({QStringLiteral("Essai"), 9, 5, 12, QStringLiteral("/opt/suite/ESSAI/")});
    EXPECT_EQ(App.Title(), QStringLiteral("Essai"));
    EXPECT_EQ(App.Major(), 9);
    EXPECT_EQ(App.Minor(), 5);
    EXPECT_EQ(App.Revision(), 12);
    // The trailing slash given in the identity is dropped.
    EXPECT_EQ(App.Path(), QStringLiteral("/opt/suite/ESSAI"));
    {
        // A test's folder goes before it, and the session gives it back.
        ft::GTestSession session;
        // A path set inside a session takes precedence over the identity's path until the session
        // ends.
        setAppPath(QStringLiteral("/tmp/autre"));
        EXPECT_EQ(App.Path(), QStringLiteral("/tmp/autre"));
    }
    EXPECT_EQ(App.Path(), QStringLiteral("/opt/suite/ESSAI"));
    setAppIdentity({});
}

TEST(Services, ApplicationFolderSetByATest)
{
    {
        ft::GTestSession session;
        setAppPath(QStringLiteral("/opt/suite/TOLVARK/"));
        EXPECT_EQ(App.Path(), QStringLiteral("/opt/suite/TOLVARK"));
        // A path with backslashes is kept exactly as given.
        setAppPath(QStringLiteral("c:\\kestramo\\TOLVARK"));
        EXPECT_EQ(App.Path(), QStringLiteral("c:\\kestramo\\TOLVARK"));
        // An empty path falls back to the executable's folder.
        setAppPath(QString());
        EXPECT_EQ(App.Path(), QCoreApplication::applicationDirPath());
        // Set once more so that the check after the block shows that the session, not this call,
        // gives the folder back.
        setAppPath(QStringLiteral("/opt/suite/TOLVARK"));
    }
    // The session puts the program's folder back.
    EXPECT_EQ(App.Path(), QCoreApplication::applicationDirPath());
}

TEST(Services, CommandLine)
{
    ft::GTestSession session;
    // With no command line set, the command is empty.
    EXPECT_EQ(Command(), QString());
    setCommandLine(QStringLiteral("/5"));
    EXPECT_EQ(Command(), QStringLiteral("/5"));
}

TEST(Services, BeepIsRecorded)
{
    ft::GTestSession session;
    Beep();
    Beep();
    // Each Beep call is counted by the scripted services.
    EXPECT_EQ(session.services().beeps, 2);
}

// The program names its local time zone once; local times stay what they
// were, and a zone given by the user is kept.
TEST(Services, PreparingTheProgramKeepsItsLocalTime)
{
    ft::GTestSession session;
    // The caller's TZ, and whether it was set at all, are kept so that they can be put back at the
    // end.
    const QByteArray before = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    // Offsets at noon in winter and in summer; if the zone's rules changed, at least one of the
    // two would differ.
    const auto offsets = [] {
        return std::pair(QDateTime(QDate(2025, 1, 15), QTime(12, 0)).offsetFromUtc(),
                         QDateTime(QDate(2025, 7, 15), QTime(12, 0)).offsetFromUtc());
    };
    // With TZ unset, prepareApplication names the system zone file and leaves both offsets
    // unchanged.
    qunsetenv("TZ");
    const auto local = offsets();
    prepareApplication();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(offsets(), local);

    // A zone already given in TZ is left as it is.
    qputenv("TZ", "Europe/Paris");
    prepareApplication();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Paris"));

    // Restores TZ to its earlier value, or unsets it if it had not been set before.
    if (wasSet)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
}
