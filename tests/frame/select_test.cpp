// The selection dialog on the lists of a window: conditions by cell type,
// joining, the initial WHERE part of each list, refused values and the
// messages.
#include "lists_fixture.h"

#include "platform/runtime/strings.h"

using namespace liststest;
using namespace forms;

namespace {

// These are indexes into the operator list DBC3_SELECTION, in its order. Index 0 is "Commençant
// par ", and the list holds six items.
enum { CommencantPar = 0, EgalA = 1, DifferentDe = 2, SuperieurA = 3, InferieurA = 4, Contient = 5 };

class ListeSelection : public ListsTest {
protected:
    // Types a value as the user does; letters the keyboard helper does not
    // know (accents) are put in the box.
    static void tape(forms::TextBox* t, const QString& valeur)
    {
        // Any character at or above 128, such as the "É" in "'ÉCL", makes the whole value go in by
        // setText after focusing the box.
        bool ascii = true;
        for (QChar c : valeur)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            ft::type(t, valeur);
        } else {
            ft::focus(t);
            t->setText(valeur);
        }
    }

    // Opens the selection dialog on column `col` of the list and selects
    // `valeur` with the operator `op`.
    void selectionne(grid::Grid* g, bound::Data* d, int col, int op, const QString& valeur)
    {
        // The steps pick the operator, type the value and click the run button. They must leave
        // the dialog closed, because the checks after Outils_Liste(0, ...) need no pending step
        // and FSELECT unloaded. Tests whose value is refused use their own steps instead.
        colonneActive(g, col);
        ft::whenModalShows([=](Form& f) {
            auto& s = static_cast<FSELECT&>(f);
            s.DBC3_SELECTION->setListIndex(op);
            tape(s.CTX3_SELECTION, valeur);
            ft::click(s.Cmd_GoSelection);
        });
        EXPECT_TRUE(Outils_Liste(0, g, d));
        EXPECT_EQ(ft::pendingModalSteps(), 0);
        EXPECT_FALSE(instance<FSELECT>().isLoaded());
    }
    void selectionneVehicules(int col, int op, const QString& valeur)
    {
        selectionne(vehicules(), liste().DBD_TVEH, col, op, valeur);
    }
    void selectionneTravaux(int col, int op, const QString& valeur)
    {
        selectionne(travaux(), liste().DBD_TRAVAUX, col, op, valeur);
    }
    QString sourceVehicules() { return liste().DBD_TVEH->RecordSource(); }
    QString sourceTravaux() { return liste().DBD_TRAVAUX->RecordSource(); }
};

// The works list's statement as the selection rewrites it, with upper-case names, up to its WHERE.
// The next two constants are its initial condition and its ORDER BY.
const QString BaseTravaux = QStringLiteral(
    "SELECT TVEH_DETAIL.TVEH_DETAIL_IMMAT, TVEH.TVEH_MARQUE, TVEH_DETAIL.TVEH_DETAIL_TYPTRAV, "
    "TVEH_DETAIL.TVEH_DETAIL_DATVIS, TVEH_DETAIL.TVEH_DETAIL_PERIOD "
    "FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_IMMAT = TVEH.TVEH_IMMAT");
const QString WhereTravaux = QStringLiteral("TVEH_DETAIL.TVEH_DETAIL_PERIOD <> 0");
const QString OrdreTravaux = QStringLiteral("TVEH_DETAIL.TVEH_DETAIL_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TYPTRAV");
// The FROM and WHERE of the works list, used for the count checks. Each check appends " and " plus
// one condition.
const QString DepuisTravaux = QStringLiteral(
    " FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT WHERE TVEH_DETAIL_Period <> 0");

} // namespace

TEST_F(ListeSelection, SecondSelectionJoinsWithAndAndTheOrderStays)
{
    const long renault = compte("select * from TVEH where TVEH_MARQUE = 'Renault'");
    ASSERT_GT(renault, 2);
    // Column 2 shows static text, so "Commençant par " becomes an equality. The first action on a
    // list with no WHERE part sets the window's Tag to "***".
    selectionneVehicules(2, CommencantPar, QStringLiteral("Renault")); // static text: equality
    EXPECT_EQ(sourceVehicules(), QStringLiteral("SELECT * FROM TVEH Where TVEH_MARQUE= 'Renault'  Order by TVEH_IMMAT;"));
    EXPECT_EQ(vehicules()->MaxRows(), renault);
    EXPECT_EQ(vehicules()->ActiveRow(), 1);
    EXPECT_EQ(vehicules()->ActiveCol(), 2);
    EXPECT_TRUE(vehicules()->Redraw());
    EXPECT_EQ(liste().Tag(), QStringLiteral("***"));

    const QString premiere = valeur("select TVEH_IMMAT from TVEH where TVEH_MARQUE = 'Renault' order by TVEH_IMMAT").text();
    // Column 1 is an edit column, where "Commençant par " becomes a Left() test on the first
    // characters. This second condition is joined to the first with "and", and the kept condition
    // now shows its value in upper case.
    const QString prefixe = rt::Left(premiere, 2);
    selectionneVehicules(1, CommencantPar, prefixe); // edit: the first characters
    EXPECT_EQ(sourceVehicules(), QStringLiteral("SELECT * FROM TVEH Where TVEH_MARQUE= 'RENAULT' and Left(TVEH_IMMAT, 2) = '%1'  "
                                                "Order by TVEH_IMMAT;")
                                     .arg(prefixe));
    EXPECT_EQ(vehicules()->MaxRows(),
              compte(QStringLiteral("select * from TVEH where TVEH_MARQUE = 'Renault' and Left(TVEH_IMMAT, 2) = '%1'").arg(prefixe)));
    EXPECT_EQ(vehicules()->GetText(1, 1), premiere); // in the list's order
    EXPECT_EQ(vehicules()->ActiveCol(), 1);
    EXPECT_EQ(liste().Tag(), QStringLiteral("***")); // fixed at the first action
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeSelection, EmptyValueGivesEachListItsOwnInitialWherePart)
{
    const long tous = compte("select * from TVEH");
    const long travauxTous = compte("select * from TVEH_DETAIL where TVEH_DETAIL_Period <> 0");

    // The vehicle list has no WHERE part: the form's Tag is "***".
    selectionneVehicules(2, EgalA, QStringLiteral("Peugeot"));
    ASSERT_LT(vehicules()->MaxRows(), tous);
    // An empty value drops the list's condition and goes back to its initial WHERE part. The
    // vehicle list has none, so only the order is left.
    selectionneVehicules(2, EgalA, QString());
    EXPECT_EQ(sourceVehicules(), QStringLiteral("SELECT * FROM TVEH Order by TVEH_IMMAT;"));
    EXPECT_EQ(vehicules()->MaxRows(), tous);

    // The works list of the same window comes back to its own condition.
    selectionneTravaux(3, EgalA, QStringLiteral("VID"));
    // The works list joins its new condition to WhereTravaux. An empty value then takes it back to
    // WhereTravaux alone, which is what Where_Initial_Liste also reports.
    EXPECT_EQ(sourceTravaux(), BaseTravaux + QStringLiteral(" Where %1 and TVEH_DETAIL_TypTrav= 'VID'  Order by %2;")
                                                 .arg(WhereTravaux, OrdreTravaux));
    selectionneTravaux(3, EgalA, QString());
    EXPECT_EQ(sourceTravaux(), BaseTravaux + QStringLiteral(" Where %1  Order by %2;").arg(WhereTravaux, OrdreTravaux));
    EXPECT_EQ(travaux()->MaxRows(), travauxTous);
    EXPECT_EQ(liste().Tag(), QStringLiteral("***"));
    EXPECT_EQ(Where_Initial_Liste(travaux()), WhereTravaux);

    // A list that its window rebuilds is given its condition anew.
    liste().DBD_TRAVAUX->setRecordSource(SqlTravaux);
    Fixe_Where_Initial_Liste(travaux(), QStringLiteral("TVEH_DETAIL_TypTrav = 'CT'"));
    selectionneTravaux(2, EgalA, QStringLiteral("Renault"));
    selectionneTravaux(2, EgalA, QString());
    EXPECT_EQ(sourceTravaux(), BaseTravaux + QStringLiteral(" Where TVEH_DETAIL_TypTrav = 'CT'  Order by %1;").arg(OrdreTravaux));
    EXPECT_EQ(travaux()->MaxRows(), compte("select * from TVEH_DETAIL where TVEH_DETAIL_TypTrav = 'CT'"));
    EXPECT_EQ(liste().Tag(), QStringLiteral("***"));
}

TEST_F(ListeSelection, WindowWithOneListKeepsItsConditionInItsTag)
{
    // The works list acts first: its condition is the window's Tag.
    selectionneTravaux(3, EgalA, QStringLiteral("VID"));
    // When the works list acts first, the window's Tag takes its WHERE part. Changing the Tag
    // changes what an empty value restores.
    EXPECT_EQ(liste().Tag(), WhereTravaux);
    liste().setTag(QStringLiteral("TVEH_DETAIL_TYPTRAV = 'LAV'"));
    selectionneTravaux(3, EgalA, QString());
    EXPECT_EQ(sourceTravaux(), BaseTravaux + QStringLiteral(" Where TVEH_DETAIL_TYPTRAV = 'LAV'  Order by %1;").arg(OrdreTravaux));

    // The window loaded again starts with an empty Tag.
    liste().Unload();
    forms::instance<FLISTE>().Show();
    liste().DBD_TVEH->Refresh();
    EXPECT_EQ(liste().Tag(), QString());
    selectionneVehicules(2, EgalA, QString());
    EXPECT_EQ(liste().Tag(), QStringLiteral("***"));
}

TEST_F(ListeSelection, StartingWithIsAPrefixTestOnEditColumnsOnly)
{
    const QString code = valeur("select TVEH_CODCLI from TVEH where TVEH_CODCLI is not null order by TVEH_IMMAT").text();
    const QString immat = valeur("select TVEH_IMMAT from TVEH order by TVEH_IMMAT").text();
    struct Cas {
        int col;
        QString valeur;
        QString condition;
        QString verification;
    } cas[] = {
        {1, rt::Left(immat, 3), QStringLiteral("Left(TVEH_IMMAT, 3) = '%1'").arg(rt::Left(immat, 3)),
         QStringLiteral("Left(TVEH_IMMAT, 3) = '%1'").arg(rt::Left(immat, 3))},
        {2, QStringLiteral("Ren"), QStringLiteral("TVEH_MARQUE= 'Ren'"), QStringLiteral("TVEH_MARQUE = 'Ren'")},
        {3, code, QStringLiteral("TVEH_CODCLI= '%1'").arg(code), QStringLiteral("TVEH_CODCLI = '%1'").arg(code)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.col);
        liste().DBD_TVEH->setRecordSource(SqlVehicules);
        liste().DBD_TVEH->Refresh();
        const long attendu = compte(QStringLiteral("select * from TVEH where ") + c.verification);
        // When no row matches, the answer for the "Sélection vide." box is queued before the
        // dialog runs.
        if (attendu == 0)
            ft::answerNext(vbOK); // "Sélection vide."
        selectionneVehicules(c.col, CommencantPar, c.valeur);
        EXPECT_EQ(rt::Trim(Sql_Where), c.condition);
        EXPECT_EQ(vehicules()->MaxRows(), attendu);
    }
    EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Sélection vide.")); // "Ren" is no make
}

TEST_F(ListeSelection, DatesAreWrittenMonthFirstWithFourDigitYears)
{
    const QDate date = valeur("select TVEH_DETAIL_DatVis from TVEH_DETAIL where TVEH_DETAIL_DatVis is not null "
                              "and TVEH_DETAIL_Period <> 0 and TVEH_DETAIL_DatVis < #01/01/2029# order by TVEH_DETAIL_DatVis desc")
                           .toDate();
    ASSERT_TRUE(date.isValid());
    // The date is typed day first and written into the statement month first with four-digit
    // years. For example, 15/03/2021 becomes #03/15/2021#. The two spaces after "and" are part of
    // the built text.
    selectionneTravaux(4, SuperieurA, date.addDays(-40).toString(QStringLiteral("dd/MM/yyyy")));
    const QString litteral = date.addDays(-40).toString(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(rt::Trim(Sql_Where), QStringLiteral("%1 and  TVEH_DETAIL_DatVis> #%2#").arg(WhereTravaux, litteral));
    EXPECT_EQ(travaux()->MaxRows(), compte(QStringLiteral("select *") + DepuisTravaux +
                                           QStringLiteral(" and TVEH_DETAIL_DatVis > #%1#")
                                               .arg(date.addDays(-40).toString(QStringLiteral("MM/dd/yyyy")))));
    EXPECT_GT(travaux()->MaxRows(), 0);

    // "Commençant par " on a date column is an equality.
    selectionneTravaux(4, CommencantPar, date.toString(QStringLiteral("d/M/yy")));
    EXPECT_TRUE(rt::Trim(Sql_Where).endsWith(QStringLiteral("TVEH_DETAIL_DatVis= #%1#").arg(date.toString(QStringLiteral("MM/dd/yyyy")))))
        << Sql_Where.toStdString();

    // Dates outside 1930-2029 keep their century (the abandoned-reminder mark).
    EXPECT_EQ(Construit_Condition(QStringLiteral("F"), 0, SuperieurA, QStringLiteral("31/12/2099")).Texte,
              QStringLiteral(" F> #12/31/2099# "));
    EXPECT_EQ(rt::Left(travaux()->GetText(4, 1), 10), date.toString(QStringLiteral("dd/MM/yyyy")));
}

TEST_F(ListeSelection, RefusedValueKeepsTheDialogOpenForACorrectedOne)
{
    // The statement from before is restored at the start of each pass, so every case starts from
    // the same list.
    const QString avant = sourceTravaux();
    const QString dateAttendue = QStringLiteral("SELECTION ERR. 13 Saisie d'une date attendue ");
    const QString nombreAttendu = QStringLiteral("SELECTION ERR. 13 Saisie d'une valeur numérique attendue ");
    struct Cas {
        int col;
        int type;
        QString refuse;
        QString message;
        QString corrige;
        QString condition;    // as written into the statement
        QString verification; // the same rows, for the check
    } cas[] = {
        {4, grid::CellTypeDate, "hier", dateAttendue, "01/03/2021", "TVEH_DETAIL_DatVis> #03/01/2021#",
         "TVEH_DETAIL_DatVis > #03/01/2021#"},
        {4, grid::CellTypeDate, "31/02/2021", dateAttendue, "28/02/2021", "TVEH_DETAIL_DatVis> #02/28/2021#",
         "TVEH_DETAIL_DatVis > #02/28/2021#"},
        {5, grid::CellTypeInteger, "six", nombreAttendu, "6", "TVEH_DETAIL_Period>6", "TVEH_DETAIL_Period > 6"},
        {5, grid::CellTypeFloat, "6,5x", nombreAttendu, "6,5", "TVEH_DETAIL_Period>6.5", "TVEH_DETAIL_Period > 6.5"},
        {5, grid::CellTypeNumber, "12 mois", nombreAttendu, "1200,25", "TVEH_DETAIL_Period>1200.25",
         "TVEH_DETAIL_Period > 1200.25"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.refuse.toStdString());
        liste().DBD_TRAVAUX->setRecordSource(avant);
        liste().DBD_TRAVAUX->Refresh();
        travaux()->setCol(c.col);
        travaux()->setRow(-1);
        travaux()->setCellType(c.type);
        colonneActive(travaux(), c.col);
        // `vus` counts the boxes before this pass, so boxes()[vus] is the refusal message of this
        // pass.
        const size_t vus = boxes().size();
        const long attendu = compte(QStringLiteral("select *") + DepuisTravaux + QStringLiteral(" and ") + c.verification);
        ft::answerNext(vbOK);
        bool ouverte = false;
        QString sourcePendant;
        ft::whenModalShows([&](Form& f) {
            auto& s = static_cast<FSELECT&>(f);
            s.DBC3_SELECTION->setListIndex(SuperieurA);
            ft::type(s.CTX3_SELECTION, c.refuse);
            ft::click(s.Cmd_GoSelection);
            // This is read just after the refused click. The dialog is still loaded and visible,
            // and the list's statement has not changed.
            ouverte = s.isLoaded() && s.Visible();
            sourcePendant = liste().DBD_TRAVAUX->RecordSource();
            EXPECT_EQ(s.CTX3_SELECTION->Text(), c.refuse);
            EXPECT_EQ(Screen.MousePointer(), vbDefault);
            s.CTX3_SELECTION->setText(c.corrige);
            if (attendu == 0)
                ft::answerNext(vbOK); // "Sélection vide."
            ft::click(s.Cmd_GoSelection);
        });
        Outils_Liste(0, travaux(), liste().DBD_TRAVAUX);
        EXPECT_TRUE(ouverte);
        EXPECT_EQ(sourcePendant, avant);
        ASSERT_GT(boxes().size(), vus);
        EXPECT_EQ(boxes()[vus].prompt, c.message);
        // After the correction, the condition is appended to WhereTravaux with " and  ".
        EXPECT_EQ(rt::Trim(Sql_Where), WhereTravaux + QStringLiteral(" and  ") + c.condition);
        EXPECT_EQ(travaux()->MaxRows(), attendu);
        EXPECT_FALSE(instance<FSELECT>().isLoaded());
    }
}

TEST_F(ListeSelection, EmptyDatesWithTheWordsNullAndVide)
{
    const long sansDate = compte(QStringLiteral("select *") + DepuisTravaux + " and TVEH_DETAIL_DatVis Is Null");
    const long avecDate = compte(QStringLiteral("select *") + DepuisTravaux + " and TVEH_DETAIL_DatVis Is Not Null");
    ASSERT_GT(sansDate, 0);
    // The word "vide" with "égal à" becomes "Is Null". After an empty value resets the list,
    // "NULL" with "différent de" selects the dated rows, as the count check shows.
    selectionneTravaux(4, EgalA, QStringLiteral("vide"));
    EXPECT_EQ(rt::Trim(Sql_Where), WhereTravaux + QStringLiteral(" and  TVEH_DETAIL_DatVis Is Null"));
    EXPECT_EQ(travaux()->MaxRows(), sansDate);

    selectionneTravaux(4, EgalA, QString());
    selectionneTravaux(4, DifferentDe, QStringLiteral("NULL"));
    EXPECT_EQ(travaux()->MaxRows(), avecDate);

    // Greater than nothing: a date is asked for.
    ft::answerNext(vbOK);
    ft::whenModalShows([&](Form& f) {
        auto& s = static_cast<FSELECT&>(f);
        s.DBC3_SELECTION->setListIndex(SuperieurA);
        ft::type(s.CTX3_SELECTION, QStringLiteral("Vide"));
        ft::click(s.Cmd_GoSelection);
        EXPECT_TRUE(s.isLoaded());
        ft::click(s.Cmd_FinSelection);
    });
    Outils_Liste(0, travaux(), liste().DBD_TRAVAUX);
    EXPECT_EQ(session().lastBox().prompt, QStringLiteral("SELECTION ERR. 13 Saisie d'une date attendue "));
    EXPECT_EQ(travaux()->MaxRows(), avecDate);
}

TEST_F(ListeSelection, NumbersAreWrittenWithADecimalPoint)
{
    // A float column: the regional comma, the statement's point.
    travaux()->setCol(5);
    travaux()->setRow(-1);
    travaux()->setCellType(grid::CellTypeFloat);
    selectionneTravaux(5, InferieurA, QStringLiteral("6,5"));
    EXPECT_EQ(rt::Trim(Sql_Where), WhereTravaux + QStringLiteral(" and  TVEH_DETAIL_Period<6.5"));
    EXPECT_EQ(travaux()->MaxRows(), compte(QStringLiteral("select *") + DepuisTravaux + " and TVEH_DETAIL_Period < 6.5"));
    EXPECT_GT(travaux()->MaxRows(), 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeSelection, CheckBoxWords)
{
    const long coches = compte("select * from TVEH where TVEH_EDIT");
    const long tous = compte("select * from TVEH");
    ASSERT_GT(coches, 0);
    // On a check box column, "oui" becomes the bare field and "Faux" becomes "not" plus the field,
    // whatever operator was chosen.
    selectionneVehicules(4, EgalA, QStringLiteral("oui"));
    EXPECT_EQ(sourceVehicules(), QStringLiteral("SELECT * FROM TVEH Where TVEH_EDIT  Order by TVEH_IMMAT;"));
    EXPECT_EQ(vehicules()->MaxRows(), coches);

    selectionneVehicules(4, EgalA, QString());
    selectionneVehicules(4, DifferentDe, QStringLiteral("Faux")); // the operator plays no part
    EXPECT_EQ(rt::Trim(Sql_Where), QStringLiteral("not TVEH_EDIT"));
    EXPECT_EQ(vehicules()->MaxRows(), tous - coches);

    // Any other word re-runs the list as it is.
    vehicules()->setMaxRows(0);
    selectionneVehicules(4, EgalA, QStringLiteral("peut-être"));
    EXPECT_EQ(sourceVehicules(), QStringLiteral("SELECT * FROM TVEH Where NOT TVEH_EDIT  Order by TVEH_IMMAT;"));
    EXPECT_EQ(vehicules()->MaxRows(), tous - coches);
}

TEST_F(ListeSelection, ContainsIsRefusedOnDateNumberAndCheckBoxColumns)
{
    struct Cas {
        grid::Grid* g;
        bound::Data* d;
        int col;
    } cas[] = {{travaux(), liste().DBD_TRAVAUX, 4}, {travaux(), liste().DBD_TRAVAUX, 5}, {vehicules(), liste().DBD_TVEH, 4}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.col);
        const QString avant = c.d->RecordSource();
        ft::answerNext(vbOK);
        selectionne(c.g, c.d, c.col, Contient, QStringLiteral("1"));
        EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Ce mode de sélection est impossible sur ce type colonne..."));
        EXPECT_EQ(c.d->RecordSource(), avant);
        EXPECT_EQ(Screen.MousePointer(), vbDefault);
    }
}

TEST_F(ListeSelection, ValueWithAQuoteStaysALiteral)
{
    // "Contient" builds an InStr test. The quote in the value is doubled inside the literal, so
    // "'ÉCL" becomes '''ÉCL' and matches one row.
    selectionneVehicules(1, Contient, QStringLiteral("'ÉCL"));
    EXPECT_EQ(rt::Trim(Sql_Where), QStringLiteral("InStr(1, TVEH_IMMAT, '''ÉCL') <> 0"));
    ASSERT_EQ(vehicules()->MaxRows(), 1);
    EXPECT_EQ(vehicules()->GetText(1, 1), demo::sample::QuoteImmat);

    selectionneVehicules(1, EgalA, QString());
    // An empty value first resets the list. Equality with the quoted registration then finds the
    // same single row.
    selectionneVehicules(1, EgalA, demo::sample::QuoteImmat);
    ASSERT_EQ(vehicules()->MaxRows(), 1);
    EXPECT_EQ(vehicules()->GetText(1, 1), demo::sample::QuoteImmat);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListeSelection, EmptySelectionIsToldAndAnEmptyValueBringsTheRowsBack)
{
    ft::answerNext(vbOK);
    // No row matches, so the box is told and the grid is left with 0 rows. The condition stays in
    // the statement, and an empty value later brings all rows back.
    selectionneVehicules(2, EgalA, QStringLiteral("Bugatti"));
    EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Sélection vide."));
    EXPECT_EQ(vehicules()->MaxRows(), 0);
    EXPECT_TRUE(vehicules()->Redraw());
    EXPECT_EQ(sourceVehicules(), QStringLiteral("SELECT * FROM TVEH Where TVEH_MARQUE= 'Bugatti'  Order by TVEH_IMMAT;"));
    EXPECT_EQ(Screen.MousePointer(), vbDefault);

    selectionneVehicules(2, EgalA, QString());
    EXPECT_EQ(vehicules()->MaxRows(), compte("select * from TVEH"));
}

TEST_F(ListeSelection, EnterGoesToTheButtonAndEscapeCloses)
{
    const QString avant = sourceVehicules();
    colonneActive(vehicules(), 2);
    ft::whenModalShows([&](Form& f) {
        auto& s = static_cast<FSELECT&>(f);
        capture(s, QStringLiteral("fselect"));
        EXPECT_EQ(s.Caption(), QStringLiteral("Sélection sur [Marque]"));
        // The dialog opens on "Commençant par " with six operators, and the focus in the value
        // box.
        EXPECT_EQ(s.DBC3_SELECTION->ListIndex(), CommencantPar);
        EXPECT_EQ(s.DBC3_SELECTION->Text(), QStringLiteral("Commençant par "));
        EXPECT_EQ(s.DBC3_SELECTION->ListCount(), 6);
        ft::processEvents();
        EXPECT_TRUE(s.CTX3_SELECTION->hasFocus()) << (s.ActiveControl() ? s.ActiveControl()->Name().toStdString() : "aucun");
        // Enter in the operator list moves on (a Tab), the item stays.
        ft::pressKey(s.DBC3_SELECTION, vbKeyReturn);
        ft::processEvents();
        EXPECT_EQ(session().services().keys, std::vector<QString>({QStringLiteral("{TAB}")}));
        EXPECT_FALSE(s.DBC3_SELECTION->hasFocus());
        EXPECT_EQ(s.DBC3_SELECTION->ListIndex(), CommencantPar);
        ft::type(s.CTX3_SELECTION, QStringLiteral("Renault"));
        ft::pressKey(s.CTX3_SELECTION, vbKeyReturn);
        EXPECT_TRUE(s.Cmd_GoSelection->hasFocus());
        EXPECT_EQ(liste().DBD_TVEH->RecordSource(), avant); // not run yet
        // Escape closes the dialog without running. Grille_Liste and Data_Liste are back to null
        // after Outils_Liste returns.
        ft::pressKey(s.CTX3_SELECTION, vbKeyEscape);
    });
    Outils_Liste(0, vehicules(), liste().DBD_TVEH);
    EXPECT_FALSE(instance<FSELECT>().isLoaded());
    EXPECT_EQ(sourceVehicules(), avant);
    EXPECT_EQ(Grille_Liste, nullptr);
    EXPECT_EQ(Data_Liste, nullptr);
}

TEST_F(ListeSelection, RefusedStatementIsToldAndTheDialogCloses)
{
    colonneActive(vehicules(), 2);
    ft::answerNext(vbOK);
    ft::whenModalShows([&](Form& f) {
        auto& s = static_cast<FSELECT&>(f);
        // Changing Champ_Liste inside the dialog makes the database refuse the statement. The box
        // is told, the dialog closes, and the grid's Redraw is back on.
        Champ_Liste = QStringLiteral("CHAMP_INCONNU");
        ft::type(s.CTX3_SELECTION, QStringLiteral("x"));
        ft::click(s.Cmd_GoSelection);
    });
    Outils_Liste(0, vehicules(), liste().DBD_TVEH);
    ASSERT_FALSE(boxes().empty());
    EXPECT_TRUE(boxes().front().prompt.startsWith(QStringLiteral("SELECTION (ERREUR "))) << boxes().front().prompt.toStdString();
    EXPECT_FALSE(instance<FSELECT>().isLoaded());
    EXPECT_TRUE(vehicules()->Redraw());
    EXPECT_EQ(Screen.MousePointer(), vbDefault);
}

TEST_F(ListeSelection, ColumnWithoutFieldIsRefusedWithABeep)
{
    // Column 5 of the vehicle list has no field. The call still returns true, with one beep and
    // one box. Col_Liste keeps 5, Champ_Liste stays empty, and the Tag and Sql_OrderBy are set as
    // for any first action.
    colonneActive(vehicules(), 5);
    ft::answerNext(vbOK);
    EXPECT_TRUE(Outils_Liste(0, vehicules(), liste().DBD_TVEH));
    EXPECT_EQ(session().services().beeps, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Opération impossible sur cette colonne."));
    EXPECT_EQ(Col_Liste, 5);
    EXPECT_EQ(Champ_Liste, QString());
    EXPECT_EQ(liste().Tag(), QStringLiteral("***"));
    EXPECT_EQ(Sql_OrderBy, QStringLiteral("TVEH_IMMAT"));
}

TEST_F(ListeSelection, ListWhoseDatabaseNeverOpenedTellsEachFailingStepAndCloses)
{
    // The database of the list cannot be reached: its data control never
    // had a recordset.
    bound::Data injoignable;
    injoignable.setDatabaseName(dossier() + QStringLiteral("/absente/TOLVARK.MDB"));
    injoignable.setRecordSource(SqlVehicules);
    // Two answers are queued because two steps fail one after the other: the first box tells
    // ERREUR 3024 and the second ERREUR 91.
    ft::answerNext(vbOK);
    ft::answerNext(vbOK);
    selectionne(vehicules(), &injoignable, 2, EgalA, QStringLiteral("Renault"));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("SELECTION (ERREUR 3024): "))) << boxes()[0].prompt.toStdString();
    EXPECT_EQ(boxes()[1].prompt, QStringLiteral("SELECTION (ERREUR 91): Variable objet ou variable de bloc With non définie"));
    EXPECT_TRUE(vehicules()->Redraw());
    EXPECT_EQ(Screen.MousePointer(), vbDefault);
}
