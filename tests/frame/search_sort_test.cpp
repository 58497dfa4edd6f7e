// The search dialog (first and next match, the value box's checks, the
// criterion by cell type) and the sort dialog (ascending, descending,
// "Affiner le classement", no refresh when the order is unchanged).
#include "lists_fixture.h"

#include "platform/runtime/strings.h"
#include "support/rows.h"

#include <QStringList>

using namespace liststest;
using namespace forms;

namespace {

// These are indexes into the FND3_OPTRECH option array of the search dialog, named as the tests
// use them.
enum { ChampEntier = 0, DebutDeChamp = 1, NimporteOu = 2 };

class ListeRecherche : public ListsTest {
protected:
    // The registrations of a statement, in order.
    static QStringList immats(const QString& sql)
    {
        // Opens the demo suite's main file through the DAO engine and returns the first column of
        // every row the statement gives. The tests use it to get the expected registrations in
        // TVEH_IMMAT order, the order the search walks in.
        return testsupport::column(dao::DBEngine().Workspaces(0).OpenDatabase(suite().mainFile), sql);
    }
    // Opens the search dialog on column `col` of the list and runs `steps`
    // in it; the steps close it.
    void cherche(grid::Grid* g, bound::Data* d, int col, std::function<void(FCHERCHE&)> steps)
    {
        // The steps are registered before Outils_Liste(1, ...) because the dialog is modal and the
        // call returns only once it closes. The checks that follow need every queued step to be
        // used up and the dialog unloaded. So `steps` must end by closing the dialog, or these
        // expectations fail.
        colonneActive(g, col);
        ft::whenModalShows([steps](Form& f) { steps(static_cast<FCHERCHE&>(f)); });
        EXPECT_TRUE(Outils_Liste(1, g, d));
        EXPECT_EQ(ft::pendingModalSteps(), 0);
        EXPECT_FALSE(instance<FCHERCHE>().isLoaded());
    }
    // Reads the TVEH_IMMAT field of the vehicle list's current record, which is where a successful
    // search has moved the list.
    QString immatCourante() { return courant(liste().DBD_TVEH, QStringLiteral("TVEH_IMMAT")).text(); }
};

using ListeTri = ListsTest;

} // namespace

TEST_F(ListeRecherche, NextWalksThroughEveryMatchThenTellsTheEnd)
{
    // The matches are listed in TVEH_IMMAT order, because the list itself is ordered by TVEH_IMMAT
    // and the search moves forward through it.
    const QStringList attendus = immats("select TVEH_IMMAT from TVEH where TVEH_MARQUE = 'Renault' order by TVEH_IMMAT");
    // At least three matches make sure the loop really goes from one match to the next with
    // "Suivant".
    ASSERT_GE(attendus.size(), 3);
    cherche(vehicules(), liste().DBD_TVEH, 2, [&](FCHERCHE& s) {
        capture(s, QStringLiteral("fcherche"));
        EXPECT_EQ(s.Caption(), QStringLiteral("Recherche sur [Marque]"));
        // The dialog opens on the "anywhere in the field" option. The test then switches to the
        // whole-field option. Typing the lower-case "renault" still finds the "Renault" records.
        EXPECT_TRUE(s.FND3_OPTRECH[NimporteOu]->Value()); // the stored option
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("&Rechercher"));
        ft::click(s.FND3_OPTRECH[ChampEntier]);
        ft::type(s.CTX3_CHERCHE, QStringLiteral("renault"));
        for (const QString& immat : attendus) {
            ft::click(s.Cmd_GoCherche);
            EXPECT_EQ(immatCourante(), immat);
            // ActiveRow counts from 1 while currentPosition counts from 0. For example, a record
            // at position 0 shows as row 1, so the grid row follows the found record.
            EXPECT_EQ(vehicules()->ActiveRow(), liste().DBD_TVEH->currentPosition() + 1);
            EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
        }
        // The answer is queued before the click that raises the "not found" box, so that box is
        // answered at once.
        ft::answerNext(vbOK);
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Elément non trouvé. Fin de la recherche."));
        // After the end of the search the caption is "Rechercher" without the "&" it had when the
        // dialog opened.
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Rechercher"));
        EXPECT_EQ(s.ActiveControl(), s.Cmd_FinCherche.get());
        // The next click starts from the first record.
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), attendus.first());
        EXPECT_EQ(Screen.MousePointer(), vbDefault);
        ft::click(s.Cmd_FinCherche);
    });
    // The list stays on the record last found.
    EXPECT_EQ(immatCourante(), attendus.first());
    // Exactly one box is expected: the end-of-search message.
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ListeRecherche, TypingStartsOverAndChangingTheOptionGoesOn)
{
    const QStringList renault = immats("select TVEH_IMMAT from TVEH where TVEH_MARQUE = 'Renault' order by TVEH_IMMAT");
    const QStringList peugeot = immats("select TVEH_IMMAT from TVEH where TVEH_MARQUE = 'Peugeot' order by TVEH_IMMAT");
    ASSERT_GE(renault.size(), 2);
    ASSERT_GE(peugeot.size(), 1);
    cherche(vehicules(), liste().DBD_TVEH, 2, [&](FCHERCHE& s) {
        // The dialog's opening option searches anywhere in the field, so "nault" matches the
        // Renault records.
        ft::type(s.CTX3_CHERCHE, QStringLiteral("nault")); // anywhere in the field
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), renault[0]);
        // Clicking another option alone keeps the search going: the caption stays "Suivant".
        // Moving the caret at 192 does not change this either.
        ft::click(s.FND3_OPTRECH[DebutDeChamp]);
        s.CTX3_CHERCHE->setSelStart(0);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
        // setText counts as typing, so it starts a new search and the caption goes back to
        // "Rechercher".
        s.CTX3_CHERCHE->setText(QStringLiteral("Ren")); // typing: a new search
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Rechercher"));
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), renault[0]);
        // The option is changed at 198, and then the text is changed at 199. The text change
        // starts over, so the first Renault is found again. The later option change at 202 alone
        // goes on to renault[1].
        ft::click(s.FND3_OPTRECH[ChampEntier]); // the option alone: goes on
        s.CTX3_CHERCHE->setText(QStringLiteral("Renault"));
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), renault[0]); // typing started over
        ft::click(s.FND3_OPTRECH[NimporteOu]);
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), renault[1]);
        ft::click(s.Cmd_FinCherche);
    });
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeRecherche, QuoteAndEmptyBox)
{
    cherche(vehicules(), liste().DBD_TVEH, 1, [&](FCHERCHE& s) {
        // With an empty box no search runs. The focus returns to the value box and the caption
        // keeps its opening "&Rechercher".
        ft::click(s.Cmd_GoCherche); // empty: the focus goes back to the box
        EXPECT_EQ(s.ActiveControl(), s.CTX3_CHERCHE.get());
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("&Rechercher"));
        // The value carries a quote and an accented letter. The quote is kept as a literal in the
        // search, and demo::sample::QuoteImmat is found, first by part of the field and then by
        // the whole field.
        s.CTX3_CHERCHE->setText(QStringLiteral("'ÉCL"));
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), demo::sample::QuoteImmat);
        ft::click(s.FND3_OPTRECH[ChampEntier]);
        s.CTX3_CHERCHE->setText(demo::sample::QuoteImmat);
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), demo::sample::QuoteImmat);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
        ft::click(s.Cmd_FinCherche);
    });
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeRecherche, DatesAreCheckedAndRewrittenOnLeavingTheBox)
{
    // The date comes from a row that passes the works list's own condition (Period <> 0). Being
    // before 2029, its two-digit year form at 243 reads back in the same century.
    const QDate date = valeur("select TVEH_DETAIL_DatVis from TVEH_DETAIL where TVEH_DETAIL_Period <> 0 "
                              "and TVEH_DETAIL_DatVis < #01/01/2029# order by TVEH_DETAIL_Immat desc")
                           .toDate();
    ASSERT_TRUE(date.isValid());
    cherche(travaux(), liste().DBD_TRAVAUX, 4, [&](FCHERCHE& s) {
        // The answer is queued for the "date expected" box, which appears when the focus leaves
        // the value box.
        ft::answerNext(vbOK);
        ft::type(s.CTX3_CHERCHE, QStringLiteral("hier"));
        ft::focus(s.Cmd_FinCherche);
        EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Saisie d'une date attendue."));
        EXPECT_EQ(s.ActiveControl(), s.CTX3_CHERCHE.get());
        // The refused text stays as typed, and the focus is sent back to the value box.
        EXPECT_EQ(s.CTX3_CHERCHE->Text(), QStringLiteral("hier"));

        // The short d/M/yy form is accepted and rewritten as dd/MM/yyyy when the box is left. For
        // example, 2/7/24 becomes 02/07/2024.
        s.CTX3_CHERCHE->setText(date.toString(QStringLiteral("d/M/yy")));
        ft::focus(s.Cmd_FinCherche);
        EXPECT_EQ(s.CTX3_CHERCHE->Text(), date.toString(QStringLiteral("dd/MM/yyyy")));
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(courant(liste().DBD_TRAVAUX, QStringLiteral("TVEH_DETAIL_DatVis")).toDate(), date);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
        ft::click(s.Cmd_FinCherche);
    });
}

TEST_F(ListeRecherche, NumberColumnsSearchTheNumber)
{
    const long periode = valeur("select TVEH_DETAIL_Period from TVEH_DETAIL where TVEH_DETAIL_Period <> 0 "
                                "order by TVEH_DETAIL_Immat desc")
                             .toLong();
    // The same number search is run on column 5 with each of the three numeric cell types. The
    // column and row are set first so that setCellType acts on that column.
    for (int type : {grid::CellTypeInteger, grid::CellTypeFloat, grid::CellTypeNumber}) {
        SCOPED_TRACE(type);
        travaux()->setCol(5);
        travaux()->setRow(-1);
        travaux()->setCellType(type);
        // Puts the works list back on its first record for each pass, so that every pass finds the
        // same first match.
        liste().DBD_TRAVAUX->moveTo(0);
        cherche(travaux(), liste().DBD_TRAVAUX, 5, [&](FCHERCHE& s) {
            // An empty box reads 0 once left.
            ft::focus(s.CTX3_CHERCHE);
            ft::focus(s.Cmd_FinCherche);
            EXPECT_EQ(s.CTX3_CHERCHE->Text(), QStringLiteral("0"));
            ft::answerNext(vbOK);
            s.CTX3_CHERCHE->setText(QStringLiteral("douze"));
            ft::focus(s.CTX3_CHERCHE);
            ft::focus(s.Cmd_FinCherche);
            EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Saisie d'une valeur numérique attendue."));
            EXPECT_EQ(s.ActiveControl(), s.CTX3_CHERCHE.get());
            // The value is given with a decimal comma. For example, a period of 12 is typed as
            // "12,0", and the record found has period 12.
            s.CTX3_CHERCHE->setText(QString::number(periode) + QStringLiteral(",0"));
            ft::click(s.Cmd_GoCherche);
            EXPECT_EQ(courant(liste().DBD_TRAVAUX, QStringLiteral("TVEH_DETAIL_Period")).toLong(), periode);
            EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
            ft::click(s.Cmd_FinCherche);
        });
    }
}

TEST_F(ListeRecherche, CheckBoxColumnsSearchTheWordInUpperCase)
{
    // Column 4 shows TVEH_EDIT as a check box. "coches" are the checked rows and "vides" the
    // unchecked ones, both in list order.
    const QStringList coches = immats("select TVEH_IMMAT from TVEH where TVEH_EDIT order by TVEH_IMMAT");
    const QStringList vides = immats("select TVEH_IMMAT from TVEH where not TVEH_EDIT order by TVEH_IMMAT");
    ASSERT_GE(coches.size(), 2);
    ASSERT_GE(vides.size(), 1);
    cherche(vehicules(), liste().DBD_TVEH, 4, [&](FCHERCHE& s) {
        // The box's text is turned to upper case, and the search goes on
        // from the record found.
        ft::type(s.CTX3_CHERCHE, QStringLiteral("oui"));
        ft::click(s.Cmd_GoCherche);
        // The search turns "oui" into "OUI" and looks for checked rows. A second click goes on to
        // the next checked row.
        EXPECT_EQ(s.CTX3_CHERCHE->Text(), QStringLiteral("OUI"));
        EXPECT_EQ(immatCourante(), coches[0]);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), coches[1]);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));

        // "Faux" is also accepted, as "FAUX", and finds the first unchecked row.
        s.CTX3_CHERCHE->setText(QStringLiteral("Faux"));
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(s.CTX3_CHERCHE->Text(), QStringLiteral("FAUX"));
        EXPECT_EQ(immatCourante(), vides[0]);

        // Any other word gives no criterion: nothing moves, nothing is told.
        s.CTX3_CHERCHE->setText(QStringLiteral("peut-être"));
        // This click gives no criterion. No box is shown, the record stays put, the caption goes
        // back to "Rechercher" and the mouse pointer is reset.
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(immatCourante(), vides[0]);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Rechercher"));
        EXPECT_EQ(Screen.MousePointer(), vbDefault);
        ft::click(s.Cmd_FinCherche);
    });
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeRecherche, RefusedCriterionIsToldAndTheDialogStays)
{
    cherche(vehicules(), liste().DBD_TVEH, 2, [&](FCHERCHE& s) {
        ft::type(s.CTX3_CHERCHE, QStringLiteral("Renault"));
        ft::click(s.Cmd_GoCherche);
        // Champ_Liste is changed while the dialog is open. The next search is then built on a
        // field the table lacks, and the database refuses it. The error is shown, the dialog stays
        // loaded and the caption keeps "Suivant".
        Champ_Liste = QStringLiteral("CHAMP_INCONNU");
        ft::answerNext(vbOK);
        ft::click(s.Cmd_GoCherche);
        EXPECT_TRUE(session().lastBox().prompt.startsWith(QStringLiteral("Recherche (ERR. "))) << session().lastBox().prompt.toStdString();
        EXPECT_TRUE(s.isLoaded());
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Suivant"));
        EXPECT_EQ(Screen.MousePointer(), vbDefault);
        ft::click(s.Cmd_FinCherche);
    });
}

TEST_F(ListeRecherche, ListWhoseDatabaseNeverOpenedIsToldAndTheDialogStays)
{
    // This data control points at a database file that does not exist, so its recordset is never
    // opened. The search then fails with the ERR. 91 message shown below, and the dialog stays
    // loaded.
    bound::Data injoignable;
    injoignable.setDatabaseName(dossier() + QStringLiteral("/absente/TOLVARK.MDB"));
    injoignable.setRecordSource(SqlVehicules);
    cherche(vehicules(), &injoignable, 2, [&](FCHERCHE& s) {
        ft::type(s.CTX3_CHERCHE, QStringLiteral("Renault"));
        ft::answerNext(vbOK);
        ft::click(s.Cmd_GoCherche);
        EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Recherche (ERR. 91): Variable objet ou variable de bloc With non définie"));
        EXPECT_TRUE(s.isLoaded());
        EXPECT_EQ(Screen.MousePointer(), vbDefault);
        ft::click(s.Cmd_FinCherche);
    });
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ListeRecherche, EnterInTheValueOrAnOptionMovesOnWithoutSearching)
{
    const QString avant = immatCourante();
    cherche(vehicules(), liste().DBD_TVEH, 2, [&](FCHERCHE& s) {
        // `touches` is a reference to the recorded keys, so it also shows the keys sent later.
        const auto& touches = session().services().keys;
        ft::type(s.CTX3_CHERCHE, QStringLiteral("renault"));
        // Enter in the value box sends a {TAB} instead of searching, which moves the focus to the
        // search button.
        ft::pressKey(s.CTX3_CHERCHE, vbKeyReturn);
        ft::processEvents();
        EXPECT_EQ(touches, std::vector<QString>({QStringLiteral("{TAB}")}));
        EXPECT_TRUE(s.Cmd_GoCherche->hasFocus());
        // Enter on an option also sends {TAB}. The list does not move and the caption shows that
        // no search ran.
        ft::pressKey(s.FND3_OPTRECH[DebutDeChamp], vbKeyReturn);
        ft::processEvents();
        EXPECT_EQ(touches, std::vector<QString>({QStringLiteral("{TAB}"), QStringLiteral("{TAB}")}));
        EXPECT_EQ(immatCourante(), avant);
        EXPECT_EQ(s.Cmd_GoCherche->Caption(), QStringLiteral("Rechercher")); // no search ran
        ft::click(s.Cmd_FinCherche);
    });
    EXPECT_TRUE(boxes().empty());
}

// ---------------------------------------------------------------------------

namespace {

// Opens the sort dialog on column `col` and sorts, descending or not,
// refining the present order or not.
void classe(grid::Grid* g, bound::Data* d, int col, bool decroissant, bool affiner)
{
    // As with the search dialog, the steps are queued before Outils_Liste(2, ...) opens the modal
    // sort dialog. The dialog must open on option 0 with the refine box unchecked. The click on
    // Cmd_GoClasser has to close it for the checks after the call to pass.
    colonneActive(g, col);
    ft::whenModalShows([=](Form& f) {
        auto& s = static_cast<FCLASSE&>(f);
        EXPECT_TRUE(s.FND3_OPTClasser[0]->Value());
        EXPECT_EQ(s.CHK_TYPTRI->Value(), vbUnchecked);
        // Option 1 is the descending order, and the refine box adds the column's key after the
        // present order.
        if (decroissant)
            ft::click(s.FND3_OPTClasser[1]);
        if (affiner)
            ft::click(s.CHK_TYPTRI);
        ft::click(s.Cmd_GoClasser);
    });
    EXPECT_TRUE(Outils_Liste(2, g, d));
    EXPECT_EQ(ft::pendingModalSteps(), 0);
    EXPECT_FALSE(instance<FCLASSE>().isLoaded());
}

} // namespace

TEST_F(ListeTri, AscendingDescendingAndRefined)
{
    bound::Data* d = liste().DBD_TVEH;
    classe(vehicules(), d, 2, false, false);
    // A plain ascending sort replaces the list's order by TVEH_IMMAT with the column's field. The
    // grid's first row then shows the smallest make.
    EXPECT_EQ(d->RecordSource(), QStringLiteral("SELECT * FROM TVEH Order by TVEH_MARQUE;"));
    EXPECT_EQ(vehicules()->GetText(2, 1), valeur("select TVEH_MARQUE from TVEH order by TVEH_MARQUE").text());

    classe(vehicules(), d, 2, true, false);
    EXPECT_EQ(d->RecordSource(), QStringLiteral("SELECT * FROM TVEH Order by TVEH_MARQUE DESC;"));
    const QString derniere = valeur("select TVEH_MARQUE from TVEH order by TVEH_MARQUE desc").text();
    EXPECT_EQ(vehicules()->GetText(2, 1), derniere);

    // Refining puts column 1's key after the present order. Sql_OrderBy then holds only that new
    // key, TVEH_IMMAT.
    classe(vehicules(), d, 1, false, true);
    EXPECT_EQ(d->RecordSource(), QStringLiteral("SELECT * FROM TVEH Order by TVEH_MARQUE DESC, TVEH_IMMAT;"));
    EXPECT_EQ(vehicules()->GetText(1, 1),
              valeur(QStringLiteral("select TVEH_IMMAT from TVEH where TVEH_MARQUE = '%1' order by TVEH_IMMAT").arg(derniere)).text());
    EXPECT_EQ(Sql_OrderBy, QStringLiteral("TVEH_IMMAT"));

    // Refining twice with the same key lists it twice.
    classe(vehicules(), d, 2, false, true);
    classe(vehicules(), d, 2, false, true);
    EXPECT_EQ(d->RecordSource(), QStringLiteral("SELECT * FROM TVEH Order by TVEH_MARQUE DESC, TVEH_IMMAT, TVEH_MARQUE, TVEH_MARQUE;"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Screen.MousePointer(), vbDefault);
}

TEST_F(ListeTri, EnterOnAnOptionMovesOnWithoutSorting)
{
    bound::Data* d = liste().DBD_TVEH;
    const QString avant = d->RecordSource();
    colonneActive(vehicules(), 2);
    ft::whenModalShows([&](Form& f) {
        auto& s = static_cast<FCLASSE&>(f);
        // Enter on the descending option sends one {TAB} and sorts nothing. The dialog stays
        // loaded and is closed with Cmd_FinClasser, so the statement is unchanged.
        ft::pressKey(s.FND3_OPTClasser[1], vbKeyReturn);
        ft::processEvents();
        EXPECT_EQ(session().services().keys, std::vector<QString>({QStringLiteral("{TAB}")}));
        EXPECT_TRUE(s.isLoaded());
        ft::click(s.Cmd_FinClasser);
    });
    EXPECT_TRUE(Outils_Liste(2, vehicules(), d));
    EXPECT_EQ(ft::pendingModalSteps(), 0);
    EXPECT_EQ(d->RecordSource(), avant);
}

TEST_F(ListeTri, WherePartStaysAndRefiningAListWithoutOrderGivesTheKeyAlone)
{
    // The works list keeps its WHERE part, and only the order is replaced. The two spaces before
    // "Order" come from how the statement is rebuilt. The row count still equals the count under
    // that condition.
    classe(travaux(), liste().DBD_TRAVAUX, 4, true, false);
    EXPECT_TRUE(liste().DBD_TRAVAUX->RecordSource().endsWith(
        QStringLiteral(" Where TVEH_DETAIL.TVEH_DETAIL_PERIOD <> 0  Order by TVEH_DETAIL_DatVis DESC;")));
    EXPECT_EQ(travaux()->MaxRows(), compte("select * from TVEH_DETAIL where TVEH_DETAIL_Period <> 0"));

    // With a statement that has no ORDER BY, a refine has no present order to follow, so the
    // statement ends with the new key alone.
    liste().DBD_TVEH->setRecordSource(QStringLiteral("select * from TVEH"));
    liste().DBD_TVEH->Refresh();
    classe(vehicules(), liste().DBD_TVEH, 2, false, true);
    EXPECT_EQ(liste().DBD_TVEH->RecordSource(), QStringLiteral("SELECT * FROM TVEH Order by TVEH_MARQUE;"));
}

TEST_F(ListeTri, SameOrderIsNotRefreshedUnlessTheLetterCaseDiffers)
{
    // The list is ordered by TVEH_IMMAT: sorting it so again changes nothing.
    bound::Data* d = liste().DBD_TVEH;
    // Sorting by the list's present order, TVEH_IMMAT, leaves the statement as it is and does not
    // refresh. The record at position 5 therefore stays current.
    ASSERT_TRUE(d->moveTo(5));
    classe(vehicules(), d, 1, false, false);
    EXPECT_EQ(d->RecordSource(), SqlVehicules);
    EXPECT_EQ(d->currentPosition(), 5);

    // A field whose name differs from the present order by letter case only
    // is refreshed all the same.
    bound::Data* t = liste().DBD_TRAVAUX;
    // Here the sort rewrites the statement and refreshes the list. That moves the current record
    // back to position 0, unlike the case above.
    t->setRecordSource(QStringLiteral("select * from TVEH_DETAIL order by TVEH_DETAIL_TypTrav"));
    t->Refresh();
    ASSERT_TRUE(t->moveTo(5));
    classe(travaux(), t, 3, false, false);
    EXPECT_EQ(t->RecordSource(), QStringLiteral("SELECT * FROM TVEH_DETAIL Order by TVEH_DETAIL_TypTrav;"));
    EXPECT_EQ(t->currentPosition(), 0);
}

TEST_F(ListeTri, RefusedStatementIsToldAndTheDialogCloses)
{
    colonneActive(vehicules(), 2);
    // The answer is queued before the dialog opens, because the error box appears during the
    // steps. The dialog then closes, and the rows from before are left in the grid.
    ft::answerNext(vbOK);
    ft::whenModalShows([](Form& f) {
        auto& s = static_cast<FCLASSE&>(f);
        capture(s, QStringLiteral("fclasse"));
        EXPECT_EQ(s.Caption(), QStringLiteral("Classer sur [Marque]"));
        // Champ_Liste is set to a field the table lacks, so the ORDER BY the dialog builds is
        // refused when it runs.
        Champ_Liste = QStringLiteral("CHAMP_INCONNU");
        ft::click(s.Cmd_GoClasser);
    });
    Outils_Liste(2, vehicules(), liste().DBD_TVEH);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("CLASSER (ERR. "))) << boxes()[0].prompt.toStdString();
    EXPECT_FALSE(instance<FCLASSE>().isLoaded());
    EXPECT_EQ(Screen.MousePointer(), vbDefault);
    // The rows of the list are still there.
    EXPECT_EQ(vehicules()->MaxRows(), compte("select * from TVEH"));
}
