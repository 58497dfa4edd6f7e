// The reminders window's ticks: all or nothing on the lines shown, ticks
// that outlive a scroll, and the abandon of a reminder.
#include "reminders_fixture.h"

#include "platform/dao/session.h"

#include "platform/dao/dao.h"
#include "platform/runtime/convert.h"

using namespace reltest;

namespace {

class Coches : public FenetreRelances {
protected:
    void troisVehicules()
    {
        stockUsuel();
        for (const char* immat : {"AA-100-AA", "BB-200-BB", "CC-300-CC"}) {
            vehicule(QString::fromLatin1(immat), QStringLiteral("Renault"), QStringLiteral("CLI") + QLatin1Char(immat[0]));
            travail(QString::fromLatin1(immat), QStringLiteral("CT"), 12, QDate(2024, 1, 10));
            travail(QString::fromLatin1(immat), QStringLiteral("VID"), 6, QDate(2024, 6, 10));
        }
        affaire(QStringLiteral("AA-100-AA"), QStringLiteral("PAR"));
        affaire(QStringLiteral("BB-200-BB"), QStringLiteral("LYO"));
        affaire(QStringLiteral("CC-300-CC"), QStringLiteral("PARS"));
    }
    QDate visite(const QString& immat, const QString& type)
    {
        return valeur(QStringLiteral("SELECT TVEH_DETAIL_DatVis FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = %1 AND TVEH_DETAIL_TypTrav = %2")
                          .arg(rt::SqlText(immat), rt::SqlText(type)))
            .toDate();
    }
    // A click on a check box of the list, as the user does it.
    static void clique(FRELANCES& f, int col, int row) { f.DBG_RELANCES->clickCell(col, row); }
    // An abandon of line r answered `reponse` that writes nothing: one
    // question, the box unticked, the work's last visit as it was.
    void abandonSansEffet(FRELANCES& f, int r, int reponse, const QString& immat, const QString& type, const QDate& avant)
    {
        ft::answerNext(reponse);
        clique(f, C_Suppr, r);
        EXPECT_TRUE(unMessage(QStringLiteral("Confirmez l'abandon de cette relance"), forms::vbYesNo));
        EXPECT_FALSE(coche(f, C_Suppr, r));
        EXPECT_EQ(visite(immat, type), avant);
    }
};

TEST_F(Coches, TickAllAfterAFilterTicksTheShownLinesAndLeavesTheHiddenOnes)
{
    troisVehicules();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), 6);
    // A line of Lyon ticked by hand, then the lines of Paris (and Paris Sud).
    const int lyon = ligne(f, QStringLiteral("BB-200-BB"), QStringLiteral("CT"));
    clique(f, C_Editer, lyon);
    ASSERT_TRUE(coche(f, C_Editer, lyon));
    choisitSite(f, QStringLiteral("PAR"));
    ft::click(f.CMD_Site(0));

    ft::click(f.Cmd_SelectAll);
    for (int r = 1; r <= 6; ++r) {
        SCOPED_TRACE(r);
        const bool bb = f.DBG_RELANCES->GetText(C_Immat, r) == QLatin1String("BB-200-BB");
        EXPECT_EQ(cache(f, r), bb);
        EXPECT_EQ(coche(f, C_Editer, r), !bb || r == lyon);
    }
    ft::click(f.Cmd_DeSelectAll);
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(coche(f, C_Editer, r), r == lyon) << r;
    // "Tous": the hidden line comes back with its tick.
    ft::click(f.CMD_Site(1));
    EXPECT_FALSE(cache(f, lyon));
    EXPECT_TRUE(coche(f, C_Editer, lyon));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Coches, AnAbandonAnsweredNoUnticksAndYesWrites2100)
{
    troisVehicules();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const int r = ligne(f, QStringLiteral("CC-300-CC"), QStringLiteral("VID"));
    ASSERT_GT(r, 0);

    abandonSansEffet(f, r, forms::vbNo, QStringLiteral("CC-300-CC"), QStringLiteral("VID"), QDate(2024, 6, 10));

    ft::answerNext(forms::vbYes);
    clique(f, C_Suppr, r);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(coche(f, C_Suppr, r));
    EXPECT_EQ(visite(QStringLiteral("CC-300-CC"), QStringLiteral("VID")), demo::AbandonDate);
    // The other works keep their dates; the line keeps its old values.
    EXPECT_EQ(visite(QStringLiteral("CC-300-CC"), QStringLiteral("CT")), QDate(2024, 1, 10));
    EXPECT_EQ(visite(QStringLiteral("BB-200-BB"), QStringLiteral("VID")), QDate(2024, 6, 10));
    EXPECT_EQ(f.DBG_RELANCES->GetText(C_DatVis, r), QStringLiteral("10/06/2024"));

    // Unticking asks nothing.
    clique(f, C_Suppr, r);
    EXPECT_FALSE(coche(f, C_Suppr, r));
    EXPECT_EQ(boxes().size(), 2u);

    // The next query no longer lists it.
    entree(f, QStringLiteral("14/03/2025"));
    EXPECT_EQ(ligne(f, QStringLiteral("CC-300-CC"), QStringLiteral("VID")), 0);
    EXPECT_EQ(f.DBG_RELANCES->MaxRows(), 5);
}

TEST_F(Coches, AnAbandonWhoseLineIsNotFoundWritesNothingAndUnticks)
{
    // The works of a vehicle no longer in the file list without their
    // vehicle's fields: the abandon finds no line to write.
    travail(QStringLiteral("ZZ-999-ZZ"), QStringLiteral("CT"), 12, QDate(2023, 1, 1));
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const int r = ligne(f, QString(), QStringLiteral("CT"));
    ASSERT_GT(r, 0);
    abandonSansEffet(f, r, forms::vbYes, QStringLiteral("ZZ-999-ZZ"), QStringLiteral("CT"), QDate(2023, 1, 1));
}

TEST_F(Coches, TheAbandonOfEitherOfTwoLikeLinesChangesTheFirstOne)
{
    QFile::remove(mainFile());
    demo::MainOptions sansCle;
    sansCle.detailKey = false;
    makeMain(sansCle);
    vehicule(QStringLiteral("GG-700-GG"), QStringLiteral("Iveco"), QStringLiteral("CLI07"));
    travail(QStringLiteral("GG-700-GG"), QStringLiteral("CT"), 12, QDate(2023, 5, 1));
    travail(QStringLiteral("GG-700-GG"), QStringLiteral("CT"), 12, QDate(2023, 6, 1));
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(lignes(f), QStringList({QStringLiteral("GG-700-GG/CT"), QStringLiteral("GG-700-GG/CT")}));
    const QDate premiere = rt::CDate(f.DBG_RELANCES->GetText(C_DatVis, 1)).toDate();
    const QDate seconde = rt::CDate(f.DBG_RELANCES->GetText(C_DatVis, 2)).toDate();

    ft::answerNext(forms::vbYes);
    clique(f, C_Suppr, 2);
    EXPECT_EQ(valeur(QStringLiteral("SELECT Count(*) FROM TVEH_DETAIL WHERE TVEH_DETAIL_DatVis = #01/01/2100#")).toLong(), 1);
    // The record of the first line took the date; the second line's stays.
    EXPECT_EQ(valeur(QStringLiteral("SELECT Count(*) FROM TVEH_DETAIL WHERE TVEH_DETAIL_DatVis = %1").arg(jet(seconde))).toLong(), 1);
    EXPECT_EQ(valeur(QStringLiteral("SELECT Count(*) FROM TVEH_DETAIL WHERE TVEH_DETAIL_DatVis = %1").arg(jet(premiere))).toLong(), 0);
}

// Another program holds the write lock of the main database while the user
// confirms an abandon: the failure is told, the box unticked and nothing is
// written, then the same abandon succeeds once the lock is gone.
TEST_F(Coches, AnAbandonMeetingAnotherProgramsLockIsToldAndUnticked)
{
    troisVehicules();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const int r = ligne(f, QStringLiteral("CC-300-CC"), QStringLiteral("VID"));
    ASSERT_GT(r, 0);

    daotest::Session autre(mainFile());
    ASSERT_EQ(autre.opened, QStringLiteral("ok"));
    ASSERT_EQ(autre.send(QStringLiteral("begin")), QStringLiteral("ok"));
    ASSERT_EQ(autre.send(QStringLiteral("exec\tUPDATE TVEH SET TVEH_MARQUE = 'Dacia' WHERE TVEH_IMMAT = 'AA-100-AA'")),
              QStringLiteral("ok 1"));
    dao::setLockWait(200);
    ft::answerNext(forms::vbYes);
    ft::answerNext(forms::vbOK);
    clique(f, C_Suppr, r);
    dao::setLockWait(5000);
    ASSERT_EQ(boxes().size(), 2u);
    const QString message = boxes().back().prompt;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Procédure DBG_RELANCES_ButtonClicked Erreur 3218 : "))) << message.toStdString();
    EXPECT_FALSE(coche(f, C_Suppr, r));
    EXPECT_EQ(f.DBD_TVEH->Recordset()->EditMode(), dao::dbEditNone);
    ASSERT_EQ(autre.send(QStringLiteral("rollback")), QStringLiteral("ok"));
    EXPECT_EQ(visite(QStringLiteral("CC-300-CC"), QStringLiteral("VID")), QDate(2024, 6, 10));

    ft::answerNext(forms::vbYes);
    clique(f, C_Suppr, r);
    ASSERT_EQ(boxes().size(), 3u); // only the question
    EXPECT_EQ(boxes().back().prompt, QStringLiteral("Confirmez l'abandon de cette relance"));
    EXPECT_TRUE(coche(f, C_Suppr, r));
    EXPECT_EQ(visite(QStringLiteral("CC-300-CC"), QStringLiteral("VID")), demo::AbandonDate);
}

// More lines than the grid keeps read at once: the list tools act on every
// line, also those never painted, and ticks outlive a scroll.
class GrandeListe : public Coches {
protected:
    static constexpr int Lignes = 4000;
    void SetUp() override
    {
        Coches::SetUp();
        stockUsuel();
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(mainFile());
        auto veh = db->OpenRecordset(QStringLiteral("TVEH"), dao::dbOpenTable);
        auto det = db->OpenRecordset(QStringLiteral("TVEH_DETAIL"), dao::dbOpenTable);
        auto aff = db->OpenRecordset(QStringLiteral("TAFF"), dao::dbOpenTable);
        db->BeginTrans();
        for (int i = 0; i < Lignes; ++i) {
            const QString immat = QStringLiteral("AB-%1-CD").arg(i, 4, 10, QLatin1Char('0'));
            veh->AddNew();
            veh->Fields(QStringLiteral("TVEH_IMMAT")).setValue(immat);
            veh->Fields(QStringLiteral("TVEH_CODCLI")).setValue(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')));
            veh->Update();
            det->AddNew();
            det->Fields(QStringLiteral("TVEH_DETAIL_Immat")).setValue(immat);
            det->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).setValue(QStringLiteral("CT"));
            det->Fields(QStringLiteral("TVEH_DETAIL_Period")).setValue(12);
            det->Fields(QStringLiteral("TVEH_DETAIL_DatVis")).setValue(rt::Variant::fromDate(QDate(2024, 1, 10)));
            det->Update();
            aff->AddNew();
            aff->Fields(QStringLiteral("TAFF_Numaff")).setValue(i + 1);
            aff->Fields(QStringLiteral("TAFF_Immatr")).setValue(immat);
            aff->Fields(QStringLiteral("TAFF_Site")).setValue(i % 2 ? QStringLiteral("LYO") : QStringLiteral("PAR"));
            aff->Update();
        }
        db->CommitTrans();
        db->Close();
    }
};

TEST_F(GrandeListe, FilterAndTickAllReachLinesNeverPaintedAndTicksOutliveAScroll)
{
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    ASSERT_EQ(f.DBG_RELANCES->MaxRows(), Lignes);
    // A line of Paris ticked by hand: hidden by the filter on Lyon.
    clique(f, C_Editer, 1);
    ASSERT_TRUE(coche(f, C_Editer, 1));

    choisitSite(f, QStringLiteral("LYO"));
    ft::click(f.CMD_Site(0));
    ft::click(f.Cmd_SelectAll);
    // The last line was never painted: read for the filter and the ticks.
    EXPECT_FALSE(cache(f, Lignes));
    EXPECT_TRUE(coche(f, C_Editer, Lignes));
    EXPECT_TRUE(cache(f, Lignes - 1));
    EXPECT_FALSE(coche(f, C_Editer, Lignes - 1));

    // Every line read again from one end to the other: the ticks stay.
    ft::click(f.CMD_Site(1));
    f.DBG_RELANCES->moveActiveCell(C_Immat, Lignes);
    f.DBG_RELANCES->moveActiveCell(C_Immat, 1);
    int cochees = 0;
    for (int r = 1; r <= Lignes; ++r)
        cochees += coche(f, C_Editer, r) ? 1 : 0;
    EXPECT_EQ(cochees, Lignes / 2 + 1);
    EXPECT_TRUE(coche(f, C_Editer, 1));
    EXPECT_EQ(f.DBG_RELANCES->GetText(C_Site, Lignes), QStringLiteral("LYO"));
    EXPECT_TRUE(boxes().empty());
}

} // namespace
