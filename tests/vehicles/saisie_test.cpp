// The vehicle window: creating, saving, cancelling, deleting and reloading
// vehicles, the checks on leaving the registration and the client code, and
// the documents of the vehicle.
#include "vehicles_fixture.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"

#include "platform/runtime/strings.h"
#include "support/message_boxes.h"

#include <QFile>
#include <functional>
#include <vector>

using namespace vehtest;
using namespace forms;

namespace {

class Saisie : public FenetreVehicules {
protected:
    // The column name goes into the statement as it is; the registration goes through SqlText, so
    // apostrophes are doubled.
    rt::Variant champ(const QString& immat, const char* field)
    {
        return valeur(QStringLiteral("select %1 from TVEH where TVEH_IMMAT = %2").arg(QLatin1String(field), rt::SqlText(immat)));
    }
    // The works of a registration in the database: "type|period|dd/mm/yyyy".
    QStringList travaux(const QString& immat)
    {
        QStringList out;
        // Sorted by work type so that lists taken before and after an action line up; for L'ÉCLAIR
        // 1 the order is CT, LAV, VID.
        auto rs = base()->OpenRecordset(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = %1 order by TVEH_DETAIL_TypTrav")
                                            .arg(rt::SqlText(immat)),
                                        dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value().text() + QLatin1Char('|')
                    + rs->Fields(QStringLiteral("TVEH_DETAIL_Period")).Value().text() + QLatin1Char('|')
                    + rt::Format(rs->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).Value(), QStringLiteral("dd/mm/yyyy"));
        return out;
    }
    // One works line typed in the grid.
    static void ligne(grid::Grid* g, int row, const QString& type, const QString& periode, const QString& visite)
    {
        // The grid can hold fewer rows than the line being typed, so it grows first.
        if (g->MaxRows() < row)
            g->setMaxRows(row);
        // An empty argument leaves that cell untouched, which is how a line without a type or date
        // is made. A failed ASSERT here ends only this helper, not the test.
        if (!type.isEmpty()) {
            ASSERT_TRUE(g->typeInCell(1, row, type));
        }
        if (!periode.isEmpty()) {
            ASSERT_TRUE(g->typeInCell(2, row, periode));
        }
        if (!visite.isEmpty()) {
            ASSERT_TRUE(g->typeInCell(3, row, visite));
        }
    }
};

// Refresh and Delete add " !" to this message; Quit and the print buttons show it as it is.
const QString AFinir = QStringLiteral("Enregistrez ou annulez d'abord votre saisie");

TEST_F(Saisie, CreatingARegistrationThatExistsIsRefusedAtOnce)
{
    FFICVEH& f = ouvre();
    ft::click(f.Cmd_ADD);
    // Create switches to the detail tab on an empty record in add mode, with an empty works grid.
    EXPECT_EQ(f.SST_ONGLET->Tab(), 1);
    EXPECT_EQ(f.DBD_TVEH->Recordset()->EditMode(), dao::dbEditAdd);
    EXPECT_EQ(f.CTX_IMMAT->Text(), QString());
    EXPECT_EQ(f.CTX_RSCLI->Text(), QString());
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), 0);
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_IMMAT));

    // Enter moves on: the registration is looked up on leaving the box.
    ft::answerNext(vbOK);
    // The duplicate is still found when typed in lower case, so the lookup does not depend on
    // case.
    ft::type(f.CTX_IMMAT, demo::sample::BlankImmat.toLower());
    ft::pressKey(f.CTX_IMMAT, vbKeyReturn);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Ce véhicule existe déjà !!! "));
    EXPECT_EQ(boxes()[0].style, vbOKOnly);
    EXPECT_EQ(session().services().beeps, 1);
    // The refused registration is erased and the box keeps the focus, so the user cannot move on
    // with it.
    EXPECT_EQ(f.CTX_IMMAT->Text(), QString());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_IMMAT));

    // A new registration goes on to the make; an existing vehicle's
    // registration is not looked up.
    ft::type(f.CTX_IMMAT, QStringLiteral("NEUF-1"));
    ft::pressKey(f.CTX_IMMAT, vbKeyReturn);
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_MARQUE));
    ft::click(f.Cmd_Annul);
    // After Cancel the existing vehicle is shown again; typing its own registration back asks
    // nothing, so the box count stays at 1.
    ft::type(f.CTX_IMMAT, demo::sample::BlankImmat);
    ft::pressKey(f.CTX_IMMAT, vbKeyReturn);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Saisie, CreateThenCancelShowsThePreviousVehicleAgain)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    ASSERT_EQ(f.DBG_DETAIL->MaxRows(), 3);
    ft::click(f.Cmd_ADD);
    ft::type(f.CTX_IMMAT, QStringLiteral("NEUF-2"));
    ft::type(f.CTX_CODCLI, QStringLiteral("BLANC01"));
    ft::click(f.Cmd_Annul);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(f.DBD_TVEH->Recordset()->EditMode(), dao::dbEditNone);
    EXPECT_EQ(f.CTX_IMMAT->Text(), demo::sample::QuoteImmat);
    EXPECT_EQ(f.CTX_RSCLI->Text(), QStringLiteral("Ambulances de l'Éclair"));
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), 3);
    // Column 4 holds each works line's registration; the tests use it to tell which vehicle the
    // grid's works belong to.
    EXPECT_EQ(f.DBG_DETAIL->GetText(4, 1), demo::sample::QuoteImmat);
    EXPECT_FALSE(Saisie_En_Cours(f));
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH where TVEH_IMMAT = 'NEUF-2'")), 0);
}

TEST_F(Saisie, WorksNeverMoveToAnotherVehicle)
{
    // Ways that once showed a vehicle in the boxes with the works of
    // another one in the grid, which a save then moved under it.
    struct Cas {
        const char* nom;
        std::function<void(FFICVEH&)> parcours;
        QString montre; // the vehicle the boxes show at the end
    };
    const QString Neuf = QStringLiteral("NEUF-3");
    // Each case ends on the vehicle in montre; the save that follows must leave the works of all
    // three registrations exactly as they were.
    const std::vector<Cas> cas = {
        {"un véhicule créé et enregistré, puis une création annulée",
         [&](FFICVEH& f) {
             ft::click(f.Cmd_ADD);
             ft::type(f.CTX_IMMAT, Neuf);
             ft::type(f.CTX_MARQUE, QStringLiteral("Iveco"));
             ft::click(f.Cmd_Update);
             ft::click(f.Cmd_ADD);
             ft::click(f.Cmd_Annul);
         },
         Neuf},
        {"une immatriculation en double refusée, puis la création annulée",
         [&](FFICVEH& f) {
             ft::click(f.Cmd_ADD);
             ft::answerNext(vbOK);
             ft::type(f.CTX_IMMAT, demo::sample::BlankImmat);
             ft::pressKey(f.CTX_IMMAT, vbKeyReturn);
             ft::click(f.Cmd_Annul);
         },
         demo::sample::QuoteImmat},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FFICVEH& f = detail(demo::sample::QuoteImmat);
        const QStringList eclair = travaux(demo::sample::QuoteImmat);
        const QStringList blanc = travaux(demo::sample::BlankImmat);
        ASSERT_EQ(eclair.size(), 3);
        c.parcours(f);
        EXPECT_EQ(f.CTX_IMMAT->Text(), c.montre);
        // The grid holds the works of the vehicle shown.
        EXPECT_EQ(f.DBG_DETAIL->MaxRows(), travaux(c.montre).size());
        for (int r = 1; r <= f.DBG_DETAIL->MaxRows(); ++r)
            EXPECT_EQ(f.DBG_DETAIL->GetText(4, r), c.montre);
        ft::click(f.Cmd_Update);
        EXPECT_EQ(travaux(demo::sample::QuoteImmat), eclair);
        EXPECT_EQ(travaux(demo::sample::BlankImmat), blanc);
        EXPECT_EQ(travaux(Neuf), QStringList());
        f.Unload();
        // Each case starts over from a closed window, without NEUF-3 and with no boxes, so the
        // next case's checks are not mixed with this one's.
        base()->Execute(QStringLiteral("DELETE FROM TVEH WHERE TVEH_IMMAT = ") + rt::SqlText(Neuf));
        session().services().boxes.clear();
    }
}

TEST_F(Saisie, ASaveOfAnotherRecordThanTheWorksWereReadForWritesNoneOfThem)
{
    // The list's data control moved by another way than the window's own
    // (the program, not the user): the save writes the vehicle shown and none
    // of the works the grid holds, which were read for the vehicle before.
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    const QStringList eclair = travaux(demo::sample::QuoteImmat);
    ASSERT_EQ(f.DBG_DETAIL->MaxRows(), 3);
    // Moving the recordset itself changes the boxes but not the works grid, which still holds
    // L'ÉCLAIR 1's lines.
    f.DBD_TVEH->Recordset()->MoveNext();
    const QString autre = f.CTX_IMMAT->Text();
    ASSERT_NE(autre, demo::sample::QuoteImmat);
    const QStringList siens = travaux(autre);
    // This change sits on a line read for L'ÉCLAIR 1; the save must not write it under either
    // vehicle.
    ASSERT_TRUE(f.DBG_DETAIL->typeInCell(2, 1, QStringLiteral("48")));
    ft::click(f.Cmd_Update);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(travaux(demo::sample::QuoteImmat), eclair);
    EXPECT_EQ(travaux(autre), siens);
    // The grid now holds the works of the vehicle shown.
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), siens.size());
    for (int r = 1; r <= f.DBG_DETAIL->MaxRows(); ++r)
        EXPECT_EQ(f.DBG_DETAIL->GetText(4, r), autre);
}

TEST_F(Saisie, DeleteDuringACreateIsRefusedAsAPendingEntry)
{
    // Nothing typed yet: the vehicle current before the Create, out of
    // sight, is not deleted.
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    const long avant = compte(QStringLiteral("select * from TVEH"));
    ft::click(f.Cmd_ADD);
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Delete);
    // Nothing is typed yet, but add mode already counts as a pending entry, so Delete is refused
    // instead of deleting the record that was current before Create.
    EXPECT_TRUE(testsupport::oneBox(boxes(), AFinir + QStringLiteral(" !"), 0, vbOKOnly));
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH")), avant);
    // The refusal leaves the Create under way.
    EXPECT_EQ(f.DBD_TVEH->Recordset()->EditMode(), dao::dbEditAdd);
}

TEST_F(Saisie, SavingANewVehicleWithItsWorks)
{
    FFICVEH& f = ouvre();
    ft::click(f.Cmd_ADD);
    const QString immat = QStringLiteral("L'ÉTÉ 2");
    ft::type(f.CTX_IMMAT, immat);
    ft::type(f.CTX_MARQUE, QStringLiteral("Citroën"));
    ft::type(f.CTX_CODCLI, QStringLiteral("BLANC01"));
    // Enter on the client code looks up the client's name and moves to the works grid, which
    // offers one empty line.
    ft::pressKey(f.CTX_CODCLI, vbKeyReturn); // on to the works: their first line
    grid::Grid* g = f.DBG_DETAIL;
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(g));
    EXPECT_EQ(f.CTX_RSCLI->Text(), valeur(QStringLiteral("select TCLI_RS from TCLI where TCLI_CODE = 'BLANC01'")).text());
    ASSERT_EQ(g->MaxRows(), 1);

    // Three lines: a one-digit day and month, a line without type in the
    // middle, and a last line without type.
    ligne(g, 1, QStringLiteral("vid"), QStringLiteral("12"), QStringLiteral("1/2/2024"));
    ligne(g, 2, QString(), QStringLiteral("6"), QString());
    ligne(g, 3, QStringLiteral("CT"), QStringLiteral("24"), QStringLiteral("15/6/2023"));
    // Row 4 is left fully empty and is dropped by the save; row 2 has a period but no type, so it
    // is not written but stays in the grid.
    ligne(g, 4, QString(), QString(), QString());
    ft::click(f.Cmd_Update);
    EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].prompt.toStdString());

    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Citroën"));
    EXPECT_EQ(champ(immat, "TVEH_CODCLI").text(), QStringLiteral("BLANC01"));
    // 1/2/2024 is stored as 01/02/2024.
    EXPECT_EQ(travaux(immat), (QStringList {QStringLiteral("CT|24|15/06/2023"), QStringLiteral("vid|12|01/02/2024")}));
    // The last line went; the middle one stays, unwritten.
    EXPECT_EQ(g->MaxRows(), 3);
    EXPECT_EQ(g->GetText(3, 1), QStringLiteral("01/02/2024"));
    EXPECT_EQ(g->GetText(4, 1), immat);
    // Row 2 shows no registration, because it was never written.
    EXPECT_EQ(g->GetText(4, 2), QString());
    EXPECT_FALSE(g->ChangeMade());
    EXPECT_FALSE(Saisie_En_Cours(f));
    // The new vehicle is the current one, and the list has a row for it.
    EXPECT_EQ(f.DBD_TVEH->Recordset()->Fields(QStringLiteral("TVEH_IMMAT")).Value().text(), immat);
    EXPECT_EQ(f.DBG_Liste->MaxRows(), compte(QStringLiteral("select * from TVEH")));

    // Shown again from the database.
    ft::pressKey(f.CTX_MARQUE, vbKeyF8);
    f.SST_ONGLET->setTab(1);
    EXPECT_EQ(f.CTX_IMMAT->Text(), immat);
    EXPECT_EQ(g->MaxRows(), 2);
}

TEST_F(Saisie, SavingWritesOnlyWhatChanged)
{
    const QString immat = demo::sample::QuoteImmat;
    FFICVEH& f = detail(immat);
    const QStringList avant = travaux(immat);
    ASSERT_EQ(avant.size(), 3);

    // Another instance changes another field and another work meanwhile.
    base()->Execute(QStringLiteral("UPDATE TVEH SET TVEH_ComplIdent = 'Master VSL' WHERE TVEH_IMMAT = 'L''ÉCLAIR 1'"));
    base()->Execute(QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_Period = 3 "
                                   "WHERE TVEH_DETAIL_Immat = 'L''ÉCLAIR 1' AND TVEH_DETAIL_TypTrav = 'LAV'"));

    ft::type(f.CTX_MARQUE, QStringLiteral("Renault Trucks"));
    grid::Grid* g = f.DBG_DETAIL;
    int vid = 0;
    // The row is found by its type instead of assuming the grid's order.
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->GetText(1, r) == u"VID")
            vid = r;
    ASSERT_GT(vid, 0);
    ASSERT_TRUE(g->typeInCell(2, vid, QStringLiteral("18")));
    ft::click(f.Cmd_Update);
    EXPECT_TRUE(boxes().empty());

    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Renault Trucks"));
    EXPECT_EQ(champ(immat, "TVEH_ComplIdent").text(), QStringLiteral("Master VSL"));
    const QStringList apres = travaux(immat);
    EXPECT_TRUE(apres[1].startsWith(QStringLiteral("LAV|3|"))) << apres[1].toStdString();
    EXPECT_TRUE(apres[2].startsWith(QStringLiteral("VID|18|"))) << apres[2].toStdString();
    // Worked through: LAV keeps 3 from the outside edit, VID takes the typed 18, and CT is
    // unchanged.
    EXPECT_EQ(apres[0], avant[0]);
}

TEST_F(Saisie, ADuplicateMadeByEditingEndsInTheSaveMessage)
{
    const QString immat = demo::sample::BlankImmat;
    FFICVEH& f = detail(immat);
    const QStringList avant = travaux(immat);
    // The vehicle takes the registration of another vehicle already stored, so the save hits a
    // duplicate, as the test name says.
    f.CTX_IMMAT->setText(demo::sample::UnknownClientImmat);
    f.CTX_MARQUE->setText(QStringLiteral("Autre"));
    ASSERT_TRUE(f.DBG_DETAIL->typeInCell(2, 1, QStringLiteral("36")));
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Update);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("Cmd_Update Err. 3022 : "))) << boxes()[0].prompt.toStdString();
    EXPECT_EQ(boxes()[0].icon, vbCritical);
    EXPECT_EQ(boxes()[0].title, f.Caption());
    // Nothing half-written; the entry is still there to be mended.
    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Peugeot"));
    EXPECT_EQ(champ(demo::sample::UnknownClientImmat, "TVEH_MARQUE").text(), QStringLiteral("Citroën"));
    EXPECT_EQ(travaux(immat), avant);
    EXPECT_TRUE(Saisie_En_Cours(f));

    // Mended, it saves.
    f.CTX_IMMAT->setText(immat);
    ft::click(f.Cmd_Update);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Autre"));
    EXPECT_TRUE(travaux(immat)[0].startsWith(QStringLiteral("CT|36|")));
}

// Another program writing while the vehicle is saved: the save waits, then
// ends in the save's message with the lock error; nothing is lost and the
// same save succeeds once the other program has done.
TEST_F(Saisie, ASaveThatMeetsALockLosesNothingAndSucceedsLater)
{
    const QString immat = demo::sample::QuoteImmat;
    FFICVEH& f = detail(immat);
    const QStringList avant = travaux(immat);
    // A short lock wait makes the save fail quickly; the guard puts back 5000 when the test ends,
    // including when an ASSERT ends it early.
    dao::setLockWait(200);
    struct Retour {
        ~Retour() { dao::setLockWait(5000); }
    } retour;

    ft::type(f.CTX_MARQUE, QStringLiteral("Renault Trucks"));
    ASSERT_TRUE(f.DBG_DETAIL->typeInCell(2, 1, QStringLiteral("18")));
    auto autre = base();
    // The open transaction holds a write on 'AB 12 CD' (BlankImmat, as the last check shows),
    // which the save then runs into.
    autre->BeginTrans();
    autre->Execute(QStringLiteral("UPDATE TVEH SET TVEH_Note2 = 'vu' WHERE TVEH_IMMAT = 'AB 12 CD'"));

    ft::answerNext(vbOK);
    ft::click(f.Cmd_Update);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("Cmd_Update Err. 3218 : "))) << boxes()[0].prompt.toStdString();
    EXPECT_EQ(boxes()[0].icon, vbCritical);
    EXPECT_EQ(boxes()[0].title, f.Caption());
    // The database keeps the old make and works, while the window keeps what was typed, so the
    // entry can be saved again.
    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Renault"));
    EXPECT_EQ(travaux(immat), avant);
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Renault Trucks"));
    EXPECT_EQ(f.DBG_DETAIL->GetText(2, 1), QStringLiteral("18"));
    EXPECT_TRUE(Saisie_En_Cours(f));

    // Once the other transaction commits, the same save succeeds and the other program's write is
    // kept.
    autre->CommitTrans();
    ft::click(f.Cmd_Update);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Renault Trucks"));
    EXPECT_TRUE(travaux(immat)[0].startsWith(QStringLiteral("CT|18|"))) << travaux(immat)[0].toStdString();
    EXPECT_EQ(champ(demo::sample::BlankImmat, "TVEH_Note2").text(), QStringLiteral("vu"));
    EXPECT_FALSE(Saisie_En_Cours(f));
}

TEST_F(Saisie, ADateThatIsNoDateStopsTheSaveAfterTheVehicle)
{
    const QString immat = demo::sample::AbandonedImmat;
    FFICVEH& f = detail(immat);
    const QStringList avant = travaux(immat);
    ft::type(f.CTX_MARQUE, QStringLiteral("DS"));
    // SetText puts a date that does not exist into the grid without going through typing; the
    // valid change on row 2 is not written either.
    f.DBG_DETAIL->SetText(3, 1, rt::Variant(QStringLiteral("32/13/2024")));
    ASSERT_TRUE(f.DBG_DETAIL->typeInCell(2, 2, QStringLiteral("6")));
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Update);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("Cmd_Update Err. 13 : "))) << boxes()[0].prompt.toStdString();
    // The vehicle row is already written when the works fail, so the new make is kept while every
    // works line stays as before.
    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("DS"));
    EXPECT_EQ(travaux(immat), avant);
}

TEST_F(Saisie, PendingEntryRefusesRefreshQuitAndDelete)
{
    FFICVEH& f = detail(demo::sample::BlankImmat);
    ft::type(f.CTX_ComplIdent, QStringLiteral(" 2"));
    const long vehicules = compte(QStringLiteral("select * from TVEH"));

    ft::answerNext(vbOK);
    // Three refusals in a row: Refresh and Quit use the exclamation icon, Delete uses none, and
    // all three offer OK only.
    ft::click(f.CMD_REFRESH);
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Quitter);
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Delete);
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0].prompt, AFinir + QStringLiteral(" !"));
    EXPECT_EQ(boxes()[0].icon, vbExclamation);
    EXPECT_EQ(boxes()[1].prompt, AFinir);
    EXPECT_EQ(boxes()[1].icon, vbExclamation);
    EXPECT_EQ(boxes()[2].prompt, AFinir + QStringLiteral(" !"));
    EXPECT_EQ(boxes()[2].icon, 0);
    for (const auto& b : boxes())
        EXPECT_EQ(b.buttons, vbOKOnly);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH")), vehicules);
    EXPECT_TRUE(f.CTX_ComplIdent->Text().endsWith(QStringLiteral(" 2")));

    // Saved, Quit closes.
    ft::click(f.Cmd_Update);
    ft::click(f.Cmd_Quitter);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(principale().PIC_STATUS->Panels()(2).Visible());
}

TEST_F(Saisie, DeleteAsksAndRepositionsAndLeavesTheWorks)
{
    FFICVEH& f = ouvre();
    const QString immat = demo::sample::AbandonedImmat; // "CD-321-EF"
    auto rs = f.DBD_TVEH->Recordset();
    rs->FindFirst(QStringLiteral("TVEH_IMMAT = 'CD-321-EF'"));
    const long travauxAvant = compte(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = 'CD-321-EF'"));
    ASSERT_GT(travauxAvant, 0);

    // No: nothing deleted.
    f.SST_ONGLET->setTab(1);
    ft::answerNext(vbNo);
    ft::click(f.Cmd_Delete);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Confirmez-vous la suppression de cette fiche ?"));
    EXPECT_EQ(boxes()[0].style, vbYesNo);
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH where TVEH_IMMAT = 'CD-321-EF'")), 1);

    // Yes: the vehicle goes, its works stay; the list stands on the first
    // vehicle, in list order, whose registration is not below it.
    ft::answerNext(vbYes);
    ft::click(f.Cmd_Delete);
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH where TVEH_IMMAT = 'CD-321-EF'")), 0);
    // Works lines are keyed only by registration, so deleting the vehicle leaves its works in
    // TVEH_DETAIL.
    EXPECT_EQ(compte(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = 'CD-321-EF'")), travauxAvant);
    QString attendue;
    for (auto l = base()->OpenRecordset(QStringLiteral("select * from TVEH"), dao::dbOpenDynaset); !l->Eof(); l->MoveNext()) {
        const QString i = l->Fields(QStringLiteral("TVEH_IMMAT")).Value().text();
        // Expected position: the first vehicle in list order whose upper-case registration is not
        // below "CD-321-EF"; if none is, the string stays empty.
        if (rt::UCase(i) >= immat) {
            attendue = i;
            break;
        }
    }
    EXPECT_EQ(f.CTX_IMMAT->Text(), attendue);
    EXPECT_EQ(f.DBG_Liste->MaxRows(), compte(QStringLiteral("select * from TVEH")));
    // On the detail tab: the works of the vehicle now shown.
    const long siens = compte(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = %1").arg(rt::SqlText(attendue)));
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), siens);
    if (siens > 0) {
        EXPECT_EQ(f.DBG_DETAIL->GetText(4, 1), attendue);
    }

    // A vehicle created later under that registration finds its works again.
    ft::click(f.Cmd_ADD);
    ft::type(f.CTX_IMMAT, immat);
    // Creating the registration again picks up the old works, because they were never deleted; the
    // two boxes are the No and Yes questions.
    ft::click(f.Cmd_Update);
    ft::pressKey(f.CTX_MARQUE, vbKeyF8);
    f.SST_ONGLET->setTab(1);
    EXPECT_EQ(f.CTX_IMMAT->Text(), immat);
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), travauxAvant);
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(Saisie, DeleteOfTheLastRegistrationStandsOnTheFirstVehicle)
{
    FFICVEH& f = ouvre();
    auto rs = f.DBD_TVEH->Recordset();
    // The greatest registration of all.
    const QString derniere = valeur(QStringLiteral("select Max(TVEH_IMMAT) from TVEH")).text();
    rs->FindFirst(QStringLiteral("TVEH_IMMAT = ") + rt::SqlText(derniere));
    ASSERT_FALSE(rs->NoMatch());
    ft::answerNext(vbYes);
    ft::click(f.Cmd_Delete);
    EXPECT_EQ(f.DBD_TVEH->currentPosition(), 0);

    // With no vehicle at all, nothing is asked.
    base()->Execute(QStringLiteral("DELETE FROM TVEH"));
    ft::click(f.CMD_REFRESH);
    EXPECT_EQ(f.DBG_Liste->MaxRows(), 0);
    ft::click(f.Cmd_Delete);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Saisie, RefreshOnTheDetailTabNeverMovesWorksToAnotherVehicle)
{
    const QString immat = demo::sample::QuoteImmat;
    FFICVEH& f = detail(demo::sample::BlankImmat);
    const QStringList siens = travaux(demo::sample::BlankImmat);
    // The outside change of make must be kept: the save below must not write the window's earlier
    // value over it.
    base()->Execute(QStringLiteral("UPDATE TVEH SET TVEH_MARQUE = 'Renault Trucks' WHERE TVEH_IMMAT = 'L''ÉCLAIR 1'"));
    // Refreshed, the list stands on its first record, shown with its own
    // works; a save then writes nothing to another vehicle.
    ft::click(f.CMD_REFRESH);
    // The tab switch loads L'ÉCLAIR 1's works; the second refresh moves to record 0, and the grid
    // must reload that record's works.
    f.DBD_TVEH->Recordset()->FindFirst(QStringLiteral("TVEH_IMMAT = 'L''ÉCLAIR 1'"));
    f.SST_ONGLET->setTab(0);
    f.SST_ONGLET->setTab(1);
    ft::click(f.CMD_REFRESH);
    EXPECT_EQ(f.DBD_TVEH->currentPosition(), 0);
    const QString premiere = f.CTX_IMMAT->Text();
    EXPECT_EQ(f.DBG_DETAIL->MaxRows(), compte(QStringLiteral("select * from TVEH_DETAIL where TVEH_DETAIL_Immat = %1").arg(rt::SqlText(premiere))));
    ft::click(f.Cmd_Update);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(travaux(demo::sample::BlankImmat), siens);
    EXPECT_EQ(travaux(immat).size(), 3);
    EXPECT_EQ(champ(immat, "TVEH_MARQUE").text(), QStringLiteral("Renault Trucks"));
}

TEST_F(Saisie, ClientCodeIsLookedUpOnlyWhenChanged)
{
    // The stored code is not in TCLI: leaving the box unchanged says nothing.
    FFICVEH& f = detail(demo::sample::UnknownClientImmat);
    ft::focus(f.CTX_CODCLI);
    // The stored code is not in TCLI, but it has not changed, so Enter moves straight to the works
    // grid with no lookup.
    ft::pressKey(f.CTX_CODCLI, vbKeyReturn);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.DBG_DETAIL));

    // A known code shows its name.
    f.CTX_CODCLI->setText(QStringLiteral("BLANC01"));
    ft::focus(f.CTX_CODCLI);
    ft::pressKey(f.CTX_CODCLI, vbKeyTab);
    const QString nom = valeur(QStringLiteral("select TCLI_RS from TCLI where TCLI_CODE = 'BLANC01'")).text();
    EXPECT_EQ(f.CTX_RSCLI->Text(), nom);

    // An unknown code is told, kept, and saved.
    ft::focus(f.CTX_CODCLI);
    ft::answerNext(vbOK);
    // The apostrophe checks that the lookup quotes the code; the unknown code is kept as typed and
    // saved.
    ft::type(f.CTX_CODCLI, QStringLiteral("INCONNU'9"));
    ft::pressKey(f.CTX_CODCLI, vbKeyTab);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Ce code client est inconnu dans la table des Clients !"));
    EXPECT_EQ(boxes()[0].icon, vbExclamation);
    // An unknown code leaves the name shown before, and the focus still moves on.
    EXPECT_EQ(f.CTX_RSCLI->Text(), nom);
    EXPECT_NE(Screen.ActiveControl(), static_cast<Control*>(f.CTX_CODCLI));
    ft::click(f.Cmd_Update);
    EXPECT_EQ(champ(demo::sample::UnknownClientImmat, "TVEH_CODCLI").text(), QStringLiteral("INCONNU'9"));

    // Cancel on such a code: the focus goes to the code, the name is emptied.
    ft::type(f.CTX_MARQUE, QStringLiteral("x"));
    // The cancelled entry brings back a code that is not in TCLI, so the name is emptied and the
    // focus goes to the code.
    ft::click(f.Cmd_Annul);
    EXPECT_EQ(f.CTX_RSCLI->Text(), QString());
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_CODCLI));
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Saisie, BoxesSelectTheirTextAndMoveOnWithEnter)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    ft::focus(f.CTX_ComplIdent);
    // Entering a box selects all its text, so typing replaces it.
    EXPECT_EQ(f.CTX_ComplIdent->SelLength(), f.CTX_ComplIdent->Text().size());
    ft::focus(f.CTX_USER(3));
    EXPECT_EQ(f.CTX_USER(3)->SelText(), f.CTX_USER(3)->Text());
    ft::focus(f.CTX_Note1);
    EXPECT_EQ(f.CTX_Note1->SelText(), f.CTX_Note1->Text());
    ft::pressKey(f.CTX_Note1, vbKeyReturn);
    EXPECT_EQ(Screen.ActiveControl(), static_cast<Control*>(f.CTX_Note2));
    EXPECT_EQ(f.CTX_Note1->Text(), valeur(QStringLiteral("select TVEH_Note1 from TVEH where TVEH_IMMAT = 'L''ÉCLAIR 1'")).text());
    // The identity boxes, then the works.
    ft::focus(f.CTX_IMMAT);
    // Enter walks the identity boxes in this order, then goes to the works grid.
    for (Control* suivante : {static_cast<Control*>(f.CTX_MARQUE), static_cast<Control*>(f.CTX_ComplIdent),
                              static_cast<Control*>(f.CTX_CODCLI), static_cast<Control*>(f.DBG_DETAIL)}) {
        ft::pressKey(Screen.ActiveControl(), vbKeyReturn);
        EXPECT_EQ(Screen.ActiveControl(), suivante) << suivante->Name().toStdString();
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(Saisie_En_Cours(f));
}

TEST_F(Saisie, ImagesOpensTheDocumentLinksOfTheVehicle)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    // The tool in the parent of the program's folder, its database in the
    // stock folder.
    QDir(root()).mkpath(QStringLiteral("PROG/BIN"));
    setAppPath(root() + QStringLiteral("PROG/BIN"));
    // The tool is looked for in the parent of the program's folder (PROG beside BIN), and its
    // database in the stock folder; empty files are enough for both.
    QFile outil(root() + QStringLiteral("PROG/Lumverax.exe"));
    ASSERT_TRUE(outil.open(QIODevice::WriteOnly));
    outil.close();
    QFile base(Chemin_Stock + QStringLiteral("LUMVERA.MDB"));
    ASSERT_TRUE(base.open(QIODevice::WriteOnly));
    base.close();

    ft::click(f.Cmd_Images);
    const auto& lances = session().services().processes;
    ASSERT_EQ(lances.size(), 1u);
    EXPECT_TRUE(lances[0].program.endsWith(QStringLiteral("Lumverax.exe")));
    // The tool gets a single argument: the stock folder, ZORB-VEHICULES and the registration,
    // joined by commas.
    EXPECT_EQ(lances[0].arguments, QStringList {Chemin_Stock + QStringLiteral(",ZORB-VEHICULES,") + demo::sample::QuoteImmat});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Saisie, CreateWithAPendingEntryAsksFirst)
{
    FFICVEH& f = detail(demo::sample::BlankImmat);
    ft::type(f.CTX_MARQUE, QStringLiteral("Iveco"));
    // Cancel to the save question keeps the typed make and does not start a Create.
    ft::answerNext(vbCancel);
    ft::click(f.Cmd_ADD);
    EXPECT_EQ(f.DBD_TVEH->Recordset()->EditMode(), dao::dbEditNone);
    EXPECT_EQ(f.CTX_MARQUE->Text(), QStringLiteral("Iveco"));
    ft::answerNext(vbYes);
    // Yes saves the pending entry first, then starts the Create; both questions are the same box.
    ft::click(f.Cmd_ADD);
    EXPECT_EQ(f.DBD_TVEH->Recordset()->EditMode(), dao::dbEditAdd);
    EXPECT_EQ(champ(demo::sample::BlankImmat, "TVEH_MARQUE").text(), QStringLiteral("Iveco"));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].prompt, QStringLiteral("Enregistrer les modifications en cours ?"));
}

} // namespace
