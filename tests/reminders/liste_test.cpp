// The reminders window: opening, the reference date, the due list.
#include "reminders_fixture.h"

#include "platform/forms/calendars.h"
#include "platform/runtime/convert.h"
#include "support/error_capture.h"
#include "support/real_input.h"

#include <QCalendarWidget>
#include <QTest>

using namespace reltest;
using forms::vbKeyReturn;

namespace {

// Adds to the reminders window's fixture a data set whose works fall on each side of the reference
// date 14/03/2025, so that each test can check which of them the list keeps.
class Liste : public FenetreRelances {
protected:
    // Works of every kind around the reference date 14/03/2025.
    void travauxVaries()
    {
        vehicule(QStringLiteral("AA-100-AA"), QStringLiteral("Renault"), QStringLiteral("CLI01"));
        // Last visit 13/03/2024 plus 12 months gives 13/03/2025, one day before the reference
        // date, so this work is listed; the VID work below falls due on 14/03/2025 itself and is
        // left out, because only due dates strictly before the date count.
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("CT"), 12, QDate(2024, 3, 13));  // due the day before
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("VID"), 12, QDate(2024, 3, 14)); // due on the day
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("REV"), 0, QDate(2020, 1, 1));   // no period
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("FRE"), 6, QDate());             // no last visit
        // The test on abandoned works shows this one absent at 01/07/2100 and listed from
        // 02/07/2100 on.
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("LAV"), 6, demo::AbandonDate);   // abandoned
        vehicule(QStringLiteral("BB-200-BB"), QStringLiteral("Peugeot"), QStringLiteral("CLI00"));
        // Due 01/01/2022 plus 24 months, that is 01/01/2024; client CLI00 sorts before CLI01, so
        // this vehicle's row comes before AA-100-AA's.
        travail(QStringLiteral("BB-200-BB"), QStringLiteral("CT"), 24, QDate(2022, 1, 1));
        // Works of a vehicle no longer in the file.
        travail(QStringLiteral("ZZ-999-ZZ"), QStringLiteral("CT"), 12, QDate(2023, 1, 1));
    }
};

TEST_F(Liste, OpensEmptyCentredWithItsCaptionAndPanel)
{
    travauxVaries();
    FRELANCES& f = ouvre();
    EXPECT_TRUE(f.isLoaded());
    // The caption is "Relances", twenty spaces, then the data folder.
    EXPECT_EQ(f.Caption(), QStringLiteral("Relances") + rt::Space(20) + dataFolder());
    EXPECT_EQ(f.Width(), 12705);
    EXPECT_EQ(f.Height(), 8715);
    // Integer halves of the free space, so the window stands centred in the main window.
    EXPECT_EQ(f.Top(), (principale().Height() - 8715) / 2);
    EXPECT_EQ(f.Left(), (principale().Width() - 12705) / 2);
    EXPECT_FALSE(f.ControlBox());
    // The design's statement lists every work; the first activation empties it.
    EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 0);
    // The flag is down once the first activation has run.
    EXPECT_FALSE(f.Premiere_Activation);
    // Panel 3 of the main window's status bar shows the window's name while it is open.
    EXPECT_TRUE(principale().PIC_STATUS->Panels()(3).Visible());
    EXPECT_EQ(principale().PIC_STATUS->Panels()(3).Text(), QStringLiteral("Relances"));
    // The Edit button stands there.
    EXPECT_EQ(f.Cmd_Editer->Caption(), QStringLiteral("E&diter"));
    EXPECT_EQ(f.Cmd_Editer->ToolTipText(), QStringLiteral("Editer les relances"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Liste, TheDateBoxTakesTodayAndSelectsItsText)
{
    FRELANCES& f = ouvre();
    // Entering the empty box fills it with the session's date.
    ft::focus(f.CTX_DATEREL);
    EXPECT_EQ(f.CTX_DATEREL->Text(), QStringLiteral("14/03/2025"));
    // All ten characters of "dd/mm/yyyy" are selected, so whatever is typed next replaces the
    // date.
    EXPECT_EQ(f.CTX_DATEREL->SelLength(), 10);
    // A date already there stays.
    ft::focus(f.DBG_RELANCES);
    f.CTX_DATEREL->setText(QStringLiteral("01/01/2024"));
    ft::focus(f.CTX_DATEREL);
    EXPECT_EQ(f.CTX_DATEREL->Text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(f.CTX_DATEREL->SelLength(), 10);
}

TEST_F(Liste, ADateTypedAsTheWindowOpensReplacesToday)
{
    // Real keys on the X server: the menu's access key, then the date typed
    // at once and Enter.
    travauxVaries();
    MDIMENU_VEH& m = principale();
    m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    m.Load();
    m.Show();
    // The menu's access key opens the window with the focus already in the date box.
    realinput::key(QStringLiteral("alt+r"));
    ASSERT_TRUE(fenetre().isLoaded());
    EXPECT_EQ(forms::Screen.ActiveControl(), static_cast<forms::Control*>(fenetre().CTX_DATEREL));
    // The typed text replaces the selected date of the day rather than adding to it.
    realinput::type(QStringLiteral("13/03/2025"));
    realinput::key(QStringLiteral("Return"));
    FRELANCES& f = fenetre();
    EXPECT_EQ(f.CTX_DATEREL->Text(), QStringLiteral("13/03/2025"));
    // Due on the 13th: not before the date typed, before today.
    EXPECT_TRUE(lignes(f).contains(QStringLiteral("BB-200-BB/CT")));
    EXPECT_FALSE(lignes(f).contains(QStringLiteral("AA-100-AA/CT")));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Liste, ListsTheWorksDueStrictlyBeforeTheDateByClientRegistrationAndType)
{
    travauxVaries();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    EXPECT_TRUE(boxes().empty());
    // The vehicle that is missing comes first (no client), then by client.
    EXPECT_EQ(lignes(f), QStringList({QStringLiteral("/CT"), QStringLiteral("BB-200-BB/CT"), QStringLiteral("AA-100-AA/CT")}));
    EXPECT_EQ(colonne(f, C_DatePrev), QStringList({QStringLiteral("01/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("13/03/2025")}));
    EXPECT_EQ(colonne(f, C_Marque), QStringList({QString(), QStringLiteral("Peugeot"), QStringLiteral("Renault")}));
    EXPECT_EQ(colonne(f, C_Client), QStringList({QString(), QStringLiteral("CLI00"), QStringLiteral("CLI01")}));
    EXPECT_EQ(colonne(f, C_DatVis), QStringList({QStringLiteral("01/01/2023"), QStringLiteral("01/01/2022"), QStringLiteral("13/03/2024")}));
    EXPECT_EQ(colonne(f, C_Period), QStringList({QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("12")}));
    // Grid rows count from 1; no line starts ticked for editing or deletion.
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(coche(f, C_Editer, r) || coche(f, C_Suppr, r)) << r;
    // Lets the queued focus change land before the grid's focus is checked.
    ft::processEvents();
    EXPECT_TRUE(f.DBG_RELANCES->hasFocus());
}

TEST_F(Liste, AnAbandonedWorkComesBackOnlyAfter2100AndItsPeriod)
{
    travauxVaries();
    FRELANCES& f = liste(QStringLiteral("01/07/2100"));
    // A row number of 0 means the work is not in the list.
    EXPECT_EQ(ligne(f, QStringLiteral("AA-100-AA"), QStringLiteral("LAV")), 0);
    entree(f, QStringLiteral("02/07/2100"));
    EXPECT_GT(ligne(f, QStringLiteral("AA-100-AA"), QStringLiteral("LAV")), 0);
    // Works without period or last visit never come.
    EXPECT_EQ(ligne(f, QStringLiteral("AA-100-AA"), QStringLiteral("REV")), 0);
    EXPECT_EQ(ligne(f, QStringLiteral("AA-100-AA"), QStringLiteral("FRE")), 0);
    // Five rows: AA-100-AA's CT, VID and LAV, BB-200-BB's CT and ZZ-999-ZZ's CT; REV and FRE never
    // count.
    EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 5);
}

TEST_F(Liste, TheDateComesBackWithFourDigitsAndTheStatementGetsTheCheckedDate)
{
    travauxVaries();
    // A short date "14/3/25" is written back with a four-digit year.
    FRELANCES& f = liste(QStringLiteral("14/3/25"));
    EXPECT_EQ(f.CTX_DATEREL->Text(), QStringLiteral("14/03/2025"));
    EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 3);
    EXPECT_EQ(f.DBD_TVEH->RecordSource(), Sql_Relances(QDate(2025, 3, 14)));
    // The statement's date literal is month first: 14 March 2025 becomes #03/14/2025#.
    EXPECT_TRUE(f.DBD_TVEH->RecordSource().contains(QStringLiteral("<#03/14/2025#))")));
}

TEST_F(Liste, AWrongOrEmptyDateIsTold)
{
    travauxVaries();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), 3);

    // Not a date: the list stays as it was.
    ft::answerNext(forms::vbOK);
    // 31/02/2025 is no date: the message shows, the previous list stays and the text stays as
    // typed.
    entree(f, QStringLiteral("31/02/2025"));
    EXPECT_TRUE(unMessage(QStringLiteral("Date erronnée")));
    EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 3);
    EXPECT_EQ(f.CTX_DATEREL->Text(), QStringLiteral("31/02/2025"));

    // Empty: the conversion's error, under the procedure's own message.
    QString description;
    // The runtime's own error for converting an empty string gives the expected number and
    // description, so the message is built rather than written out.
    const int numero = testsupport::errorOf([] { rt::CDate(rt::Variant(QString())); }, &description);
    ASSERT_NE(numero, 0);
    const QString texte = QStringLiteral("Procédure CTX_DATREL_CLICK  Erreur %1 : %2").arg(numero).arg(description);
    ft::answerNext(forms::vbOK);
    entree(f, QString());
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes().back().prompt, texte);
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Procédure CTX_DATREL_CLICK  Erreur 13 : ")));
}

TEST_F(Liste, NoDueWorkIsToldAndTheFocusStaysInTheDateBox)
{
    travauxVaries();
    FRELANCES& f = ouvre();
    ft::focus(f.CTX_DATEREL);
    ft::answerNext(forms::vbOK);
    // No work here falls due before 2020, so nothing is listed.
    entree(f, QStringLiteral("01/01/2020"));
    EXPECT_TRUE(unMessage(QStringLiteral("Aucune relance à effectuer")));
    EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 0);
    EXPECT_TRUE(f.CTX_DATEREL->hasFocus());
}

TEST_F(Liste, F4AndTheCalendarButtonOpenThePickerWhichWritesTheDate)
{
    travauxVaries();
    FRELANCES& f = ouvre();
    // The same check runs once through the calendar button and once through F4.
    for (const bool bouton : {true, false}) {
        SCOPED_TRACE(bouton ? "calendar button" : "F4");
        f.CTX_DATEREL->setText(QStringLiteral("01/01/2024"));
        QString ouvert;
        // Runs when the modal picker shows: it sets 30/06/2025 and confirms with Enter, which
        // closes the picker.
        ft::whenModalShows([&](forms::Form& picker) {
            ouvert = picker.Name();
            auto* cal = dynamic_cast<forms::CalendarControl*>(picker.control(QStringLiteral("CAL")));
            ASSERT_TRUE(cal);
            cal->setValue(rt::Variant::fromDate(QDate(2025, 6, 30)));
            ft::pressKey(cal, vbKeyReturn);
        });
        if (bouton) {
            ft::click(f.Cmd_Cal_DateRef);

        } else {
            ft::focus(f.CTX_DATEREL);
            ft::pressKey(f.CTX_DATEREL, forms::vbKeyF4);
        }
        ft::processEvents();
        EXPECT_EQ(ouvert, QStringLiteral("F_CALENDAR"));
        EXPECT_EQ(f.CTX_DATEREL->Text(), QStringLiteral("30/06/2025"));
        // No query ran: the user presses Enter afterwards.
        EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 0);
    }
    // Every modal step registered above has been used.
    EXPECT_EQ(ft::pendingModalSteps(), 0);
}

TEST_F(Liste, QuitHidesThePanelAndUnloadsTheWindow)
{
    FRELANCES& f = ouvre();
    ft::click(f.Cmd_Quitter);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(principale().PIC_STATUS->Panels()(3).Visible());
    // Closing the window must not end the session.
    EXPECT_FALSE(session().ended());
}

TEST_F(Liste, AltQClosesTheWindowWhileItIsActiveAndEndsNothing)
{
    FRELANCES& f = ouvre();
    ft::focus(f.CTX_DATEREL);
    QTest::keyClick(f.CTX_DATEREL->widget(), Qt::Key_Q, Qt::AltModifier);
    ft::processEvents();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(session().ended());
}

TEST_F(Liste, TheToolbarExportsRelancesAndRefusesTheColumnsWithoutField)
{
    travauxVaries();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    // Two answers queued: Yes to the export question, then OK to the message that names the file.
    ft::answerNext(forms::vbYes);
    ft::answerNext(forms::vbOK);
    ft::click(f.Cmd_ToolBar(4));
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(QStringLiteral("Relances.XLS"))));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes().back().prompt.endsWith(QStringLiteral("Relances.XLS")));

    // The tick column shows no field: no dialog.
    f.DBG_RELANCES->clickCell(C_Editer, 1);
    ft::answerNext(forms::vbOK);
    ft::click(f.Cmd_ToolBar(0));
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes().back().prompt, QStringLiteral("Opération impossible sur cette colonne."));
}

} // namespace
