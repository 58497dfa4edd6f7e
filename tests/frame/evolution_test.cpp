// The release-notes window on a demo suite: the listing of a module newest
// first with its exact layout, the module taken from the command line or
// NumAppli, the caption, a command line that is no whole number, a missing
// database, and the text box following the window's size.
#include "frame/DECLARE.h"
#include "frame/F_EVOLUTION.h"
#include "pickers_fixture.h"

#include "demo/demo_suite.h"
#include "platform/forms/forms.h"

#include <QStringList>

using namespace forms;
using pickerstest::PickersTest;
namespace ft = forms::testing;

namespace {

// The rule drawn above and below each revision heading: 72 dashes, compared character for
// character with the text in the box.
const QString D(72, QLatin1Char('-'));

// Lines joined by CR LF, the last one ended too.
QString crlf(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// The notes of module 10 in the demo suite.
const QString Module10 = crlf({
    D, QStringLiteral("Révision 5\t(05/11/2024)"), D,
    QStringLiteral("Colonne des sites dans les relances et filtre par site."), QString(),
    QStringLiteral("Impression de la fiche véhicule avec les champs utilisateur."), QString(),
    QStringLiteral("Corrections diverses."), QString(),
    D, QStringLiteral("Révision 4\t(19/02/2024)"), D,
    QStringLiteral("Champs utilisateur paramétrables (libellés dans les paramètres)."), QString(),
    QStringLiteral("Notes libres sur la fiche véhicule."), QString(),
    D, QStringLiteral("Révision 3\t(02/06/2023)"), D,
    QStringLiteral("Historique des visites à partir des affaires."), QString(),
    QStringLiteral("Sélection de l'historique sur la date de visite."), QString(),
    QString(), QString(), // a note line without text
    QStringLiteral("Export Excel de toutes les listes."), QString(),
    D, QStringLiteral("Révision 2\t(10/01/2022)"), D,
    QStringLiteral("Relances : liste des visites à prévoir à une date donnée."), QString(),
    QStringLiteral("Édition des lettres de relance par client à partir d'un modèle Word."), QString(),
    QStringLiteral("Abandon d'une relance depuis la liste."), QString(), // blanks around it in the database
    D, QStringLiteral("Révision 1\t(15/03/2021)"), D,
    QStringLiteral("Fiche véhicule : ajout des travaux périodiques."), QString(),
    QStringLiteral("Calcul de la prochaine visite à partir de la périodicité."), QString(),
    D, QStringLiteral("Révision 0\t()"), D, // a revision without date
    QStringLiteral("Version initiale du suivi des véhicules."), QString(),
});

// What one opening of the window showed. It is filled inside the modal hook while the window is
// still loaded and read after Afficher_Evolutions has returned.
struct Seen {
    QString caption;
    QString text;
    QString listing; // the listing rebuilt from the first row, CR LF kept
    // The record source of the notes data control; it stays empty when no statement was built.
    QString statement;
};

class ReleaseNotes : public PickersTest {
protected:
    // Only the tests that need the notes database build the demo suite, so
    // MissingDatabaseIsReported runs without one.
    void buildDemo()
    {
        suite_ = demo::buildSuite(root() + QStringLiteral("demo"));
        // The expected path in MissingDatabaseIsReported shows that the notes file is looked for
        // in the installation folder, which is the parent of this current directory.
        ASSERT_TRUE(QDir::setCurrent(suite_.moduleFolder));
    }

    // Opens the window modally with `commandLine`, notes what it shows, and
    // closes it.
    Seen open(const QString& commandLine, std::function<void(F_EVOLUTION&)> more = {})
    {
        // With an empty command line the module comes from NumAppli. The tests set NumAppli to 10
        // and expect module 10's notes.
        setCommandLine(commandLine);
        Seen s;
        // The hook reads everything and unloads the window itself, so the modal call returns and
        // the window is found unloaded afterwards.
        ft::whenModalShows([&](Form& f) {
            auto& e = static_cast<F_EVOLUTION&>(f);
            s.caption = e.Caption();
            s.text = e.CTX_EVOLUTION->Text();
            s.statement = e.DBD_evolution->RecordSource();
            if (dao::RecordsetPtr rs = e.DBD_evolution->Recordset()) {
                // When Bof and Eof are both true the recordset is empty, so MoveFirst is skipped
                // and the listing stays empty. Otherwise the walk restarts at the first row,
                // because Texte_Evolutions builds the listing from the current row.
                if (!rs->Bof() || !rs->Eof()) {
                    rs->MoveFirst();
                    s.listing = Texte_Evolutions(*rs);
                }
            }
            // The extra checks run before the unload, so they still see the live window.
            if (more)
                more(e);
            e.Unload();
        });
        Afficher_Evolutions();
        // Zero pending steps proves the window really was shown modally and used up the scripted
        // hook.
        EXPECT_EQ(ft::pendingModalSteps(), 0);
        EXPECT_FALSE(instance<F_EVOLUTION>().isLoaded());
        return s;
    }

    demo::SuiteInfo suite_;
};

TEST_F(ReleaseNotes, NotesOfThisModuleNewestFirst)
{
    buildDemo();
    NumAppli = 10;
    const Seen s = open(QString());
    EXPECT_EQ(s.caption, QStringLiteral("Evolutions Suivi des véhicules"));
    // The listing and the text are both equal to Module10, so the box holds exactly what
    // Texte_Evolutions builds from the recordset.
    EXPECT_EQ(s.listing, Module10);
    EXPECT_EQ(s.text, Module10);
    EXPECT_TRUE(boxes().empty());

    // Each opening builds the listing again from an empty box.
    EXPECT_EQ(open(QString()).text, Module10);
}

TEST_F(ReleaseNotes, StatementsAsWrittenAndASecondActivationAddsNothing)
{
    buildDemo();
    NumAppli = 10;
    QString modules, captionAfter, textAfter;
    // The "/5" on the command line chooses module 5 even though NumAppli is 10.
    const Seen s = open(QStringLiteral("/5"), [&](F_EVOLUTION& e) {
        modules = e.DBD_Modules->RecordSource();
        // Activated again: the walk is at its end, the caption is set again.
        e.setCaption(QString());
        forms::detail::setActiveForm(nullptr);
        forms::detail::setActiveForm(&e);
        captionAfter = e.Caption();
        textAfter = e.CTX_EVOLUTION->Text();
    });
    // The module number is written into the WHERE part as a literal. Ordering by REVISION DESC
    // puts the newest revision first.
    EXPECT_EQ(s.statement, QStringLiteral("SELECT TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION, TEVOLUTION.DATE, TEVOLUTION.DETAIL From TEVOLUTION "
                                          "WHERE TEVOLUTION.NUMAPPLI = 5 ORDER BY TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION DESC;"));
    EXPECT_EQ(modules, QStringLiteral("SELECT * From TNUMAPPLI ORDER BY NUMAPPLI;"));
    EXPECT_FALSE(s.text.isEmpty());
    EXPECT_EQ(textAfter, s.text);
    // The caption takes the name of module 5 from TNUMAPPLI.
    EXPECT_EQ(captionAfter, QStringLiteral("Evolutions Planning atelier"));
}

TEST_F(ReleaseNotes, CommandLineChoosesTheModule)
{
    buildDemo();
    NumAppli = 10;
    const QString module5 = crlf({
        D, QStringLiteral("Révision 2\t(12/05/2022)"), D,
        QStringLiteral("Affectation des techniciens par glisser-déposer."), QString(),
        QStringLiteral("Impression du planning de la semaine."), QString(),
        D, QStringLiteral("Révision 1\t(01/09/2020)"), D,
        QStringLiteral("Planning atelier : première version."), QString()});
    struct Case {
        QString commandLine;
        QString caption;
        QString text;
    };
    // " 5/ " shows that spaces and slashes around the number are dropped. Module 2 exists but has
    // no notes. Module 42 is unknown, so the caption says so and the box stays empty.
    const Case cases[] = {
        {QStringLiteral("/5"), QStringLiteral("Evolutions Planning atelier"), module5},
        {QStringLiteral(" 5/ "), QStringLiteral("Evolutions Planning atelier"), module5},
        {QStringLiteral("/2"), QStringLiteral("Evolutions Achats"), QString()}, // no notes
        {QStringLiteral("/42"), QStringLiteral("Evolutions (module 42 inconnu)"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        const Seen s = open(c.commandLine);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.text, c.text);
    }
    // None of these cases raises a message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReleaseNotes, CommandLineThatIsNoWholeNumberBuildsNoStatement)
{
    buildDemo();
    NumAppli = 10;
    // Letters, trailing letters, a sign, a decimal point, 99999, two numbers, a slash alone and
    // SQL text are all rejected. None of them builds a statement.
    const QString bad[] = {
        QStringLiteral("/abc"), QStringLiteral("/5x"), QStringLiteral("/-3"), QStringLiteral("/5.0"),
        QStringLiteral("/99999"), QStringLiteral("/5 /6"), QStringLiteral("/"), QStringLiteral("5 OR 1=1"),
    };
    for (const QString& commandLine : bad) {
        SCOPED_TRACE(commandLine.toStdString());
        // This scripts the OK answer to the one message box that each bad command line raises.
        ft::answerNext(vbOK);
        const Seen s = open(commandLine);
        ASSERT_FALSE(boxes().empty());
        // The prompt quotes the command line as it was given, slash included.
        EXPECT_EQ(boxes().back().prompt,
                  QStringLiteral("Le numéro de module donné sur la ligne de commande (« %1 ») n'est pas un nombre entier : "
                                 "les notes de version ne peuvent pas être affichées.")
                      .arg(commandLine));
        EXPECT_EQ(boxes().back().title, QStringLiteral("TOLVARK"));
        EXPECT_EQ(s.statement, QString());
        EXPECT_EQ(s.text, QString());
        // With no module chosen, the caption is only the bare word.
        EXPECT_EQ(s.caption, QStringLiteral("Evolutions"));
    }
}

TEST_F(ReleaseNotes, MissingDatabaseIsReported)
{
    NumAppli = 10;
    ft::answerNext(vbOK);
    const Seen s = open(QString());
    // oneBox expects exactly one box, with the full path of the missing file and the exclamation
    // icon.
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("La base des notes de version est introuvable :\n") + root() + QStringLiteral("EvolutionV95.MDB"), forms::vbExclamation));
    EXPECT_EQ(s.text, QString());
    EXPECT_EQ(s.caption, QStringLiteral("Evolutions"));
}

TEST_F(ReleaseNotes, TextBoxFollowsTheWindowSize)
{
    buildDemo();
    NumAppli = 10;
    open(QString(), [](F_EVOLUTION& e) {
        // The window is made wider and then narrower, so the box has to follow the size both ways.
        for (int w : {12000, 6000}) {
            e.Move(300, 300, w, 5000);
            EXPECT_EQ(e.CTX_EVOLUTION->Left(), 0);
            EXPECT_EQ(e.CTX_EVOLUTION->Top(), 0);
            // The box is always 100 narrower than the window and as high as the height passed to
            // Move.
            EXPECT_EQ(e.CTX_EVOLUTION->Width(), w - 100);
            EXPECT_EQ(e.CTX_EVOLUTION->Height(), 5000);
        }
        // The box is for reading: the user cannot change the notes.
        EXPECT_TRUE(e.CTX_EVOLUTION->Locked());
        EXPECT_TRUE(e.CTX_EVOLUTION->MultiLine());
    });
}

} // namespace
