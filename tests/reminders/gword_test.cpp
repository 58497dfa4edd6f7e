// The Word wrapper: each member's result and message with the engine
// failing on purpose (an application that has quit answers every call with
// an error), the bookmark register, and the calls of a letter on the demo
// model.
#include "reminders/gword.h"

#include "demo/demo_letters.h"
#include "demo/demo_suite.h"
#include "frame/DECLARE.h"
#include "platform/forms/forms.h"
#include "platform/word/errors.h"
#include "platform/word/word_test_util.h"
#include "support/application.h"
#include "support/error_capture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

using forms::testing::answerNext;
using rt::Variant;

// Builds the form definition once, on the first call, and hands out the same instance each time
// after that. Its first string is the name the bookmark register records as the form: the expected
// rows read "…/FRELANCES/…".
const forms::FormDef& essaiDesign()
{
    static const forms::FormDef d = {QStringLiteral("FRELANCES"), QStringLiteral("Relances"), 0, 0, 6000, 4000, {}, {}};
    return d;
}

// A form made only from essaiDesign. Showing it gives W_Existe_Signet an active form, and that is
// what lets register rows be written.
class FRELANCES_ESSAI : public forms::Form {
public:
    FRELANCES_ESSAI() : Form(essaiDesign()) {}
};

// Each test gets its own temporary folder, one GWORD wrapper and one WordObject. Tests that need a
// live application fill `w` themselves through letter() or W_CreationObjet.
struct Wrapper : testsupport::ApplicationTest {
    QTemporaryDir tmp;
    GWORD g;
    WordObject w;

    void SetUp() override
    {
        ApplicationTest::SetUp();
        // The register test creates SIGNETS.MDB in this folder and expects the wrapper to write
        // its rows there. The letter models are written here as well, so the home variable must
        // point at this folder before any wrapper call.
        qputenv("KESTRAMO_HOME", tmp.path().toUtf8() + "/");
    }
    void TearDown() override
    {
        // Releases the application and the wrapper's register table and database before the
        // variable is cleared and the base teardown runs. This way nothing opened by one test is
        // still held when the next one starts.
        w.reset();
        g.V_TSIGNETS.reset();
        g.V_DBSIGNETS.reset();
        qunsetenv("KESTRAMO_HOME");
        ApplicationTest::TearDown();
    }
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // The rows of the register, as "module/form/bookmark".
    QStringList registered()
    {
        // Reads the register back as "module/form/bookmark". Rows are sorted by module and then by
        // bookmark name, so 0/FRELANCES/ABSENT comes before 0/FRELANCES/CODCLI, and both come
        // before 10/FRELANCES/CODCLI.
        QStringList out;
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(path(QStringLiteral("SIGNETS.MDB")));
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TSIGNETS ORDER BY SIGNETS_Appli, SIGNETS_nomsignet"), dao::dbOpenDynaset);
        for (; !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1/%2/%3").arg(rs->Fields(QStringLiteral("SIGNETS_Appli")).Value().text(),
                                                  rs->Fields(QStringLiteral("SIGNETS_nomdot")).Value().text(),
                                                  rs->Fields(QStringLiteral("SIGNETS_nomsignet")).Value().text());
        // Closes both the recordset and the database, so the wrapper's next write to the file
        // doesn't meet a handle held by the test.
        rs->Close();
        db->Close();
        return out;
    }
    // An application with the demo letter open.
    void letter()
    {
        // Writes the demo models into the home folder, starts an application and opens a new
        // document from the RELVEH stem, which has no extension. An ASSERT failing here only
        // leaves the helper, so the calling test still checks what follows.
        demo::writeLetterModels(tmp.path());
        ASSERT_TRUE(g.W_CreationObjet(w));
        ASSERT_TRUE(g.W_FichierNouveau(w, Variant(path(QStringLiteral("RELVEH")))));
    }
};

// --- A table per error rule, the engine failing on purpose -----------------

struct Case {
    // The member under test, named in every failure message.
    const char* member;
    // Calls the member on the wrapper and an application that has quit, turning its result into a
    // Variant so that every case compares the same way.
    std::function<Variant(GWORD&, WordObject&)> call;
    // The value the member must return when the application has quit.
    Variant result;
    // The expected titles in order. "A|B" means two message boxes, first with title A and then
    // with title B.
    const char* title; // the messages' titles, "|" between them; nullptr: no message
};

// Shorthand that keeps the table of boolean results readable.
Variant B(bool b) { return Variant(b); }

TEST_F(Wrapper, EachMemberReportsAFailureByItsOwnRule)
{
    // The text every failure box must carry as its prompt, whatever its title.
    const QString gone = word::errorText(word::ErrServerGone);
    // Grouped by rule: members that show a message and return the result as it stood, members that
    // stay silent, members that return False, and members with an empty body. W_AffichageEntete is
    // the one case with two titles, because it shows the print layout's own failure before its
    // own.
    const Case cases[] = {
        // a message, then the result as it stood
        {"W_FichierEnregistrer", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FichierEnregistrer(o, QStringLiteral("x"))); }, B(true), "Erreur Word (FichierEnregistrer)"},
        {"W_CarDroite", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_CarDroite(o, 1)); }, B(true), "Erreur Word (CarDroite)"},
        {"W_CarGauche", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_CarGauche(o, 1, Variant(true))); }, B(true), "Erreur Word (CarGauche)"},
        {"W_FichierOuvrir", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FichierOuvrir(o, QStringLiteral("x.docx"))); }, B(false), "Erreur Word (FichierOuvrir)"},
        {"W_FichierOuvrirRO", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FichierOuvrirRO(o, QStringLiteral("x.docx"))); }, B(false), "Erreur Word (FichierOuvrir)"},
        {"W_FinDocument", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FinDocument(o)); }, B(false), "Erreur Word (FinDocument)"},
        {"W_Insertion", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Insertion(o, Variant("texte"))); }, B(true), "Erreur Word (Insertion)"},
        {"W_LigneVersBas", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_LigneVersBas(o)); }, B(false), "Erreur Word (LigneVersBas)"},
        {"W_LitPosDebSel", [](GWORD& wrapper, WordObject& o) { return wrapper.W_LitPosDebSel(o); }, Variant(), "Erreur Word (LitPosDebSel)"},
        {"W_LitPosFinSel", [](GWORD& wrapper, WordObject& o) { return wrapper.W_LitPosFinSel(o); }, Variant(), "Erreur Word (LitPosFinSel)"},
        {"W_LitTexte", [](GWORD& wrapper, WordObject& o) { return Variant(wrapper.W_LitTexte(o)); }, Variant(QString()), "Erreur Word (LitTexte)"},
        {"W_LitTexte_OLD", [](GWORD& wrapper, WordObject& o) { return Variant(wrapper.W_LitTexte_OLD(o, 0, 5)); }, Variant(QString()), "Erreur Word (LitTexte)"},
        {"W_Masque", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Masque(o, Variant(true))); }, B(true), "Erreur Word (Masque)"},
        // the print layout's own message first, then its own
        {"W_AffichageEntete", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_AffichageEntete(o)); }, B(false), "Erreur Word (AffichagePage)|Erreur Word (W_AffichageEntete)"},
        {"W_AffichagePage", [](GWORD& wrapper, WordObject& o) { return wrapper.W_AffichagePage(o); }, Variant(), "Erreur Word (AffichagePage)"},
        {"W_AffichageRegle", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_AffichageRegle(o, Variant(false))); }, B(true), "Erreur Word (AffichageRegle)"},
        {"W_DebutDocument", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_DebutDocument(o)); }, B(false), "Erreur Word (DebutDocument)"},
        {"W_AffichagePiedPage", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_AffichagePiedPage(o)); }, B(false), "Erreur Word (W_AffichagePiedPage)"},
        {"W_DebutColonneTableau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_DebutColonneTableau(o)); }, B(false), "Erreur Word (W_DebutColonneTableau)"},
        {"W_DebutLigneTableau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_DebutLigneTableau(o)); }, B(false), "Erreur Word (W_DebutLigneTableau)"},
        {"W_EditionAtteindreTableau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_EditionAtteindreTableau(o)); }, B(false), "Erreur Word (EditionAtteindreTableau)"},
        {"W_FichierNouveau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FichierNouveau(o)); }, B(false), "Erreur Word (FichierNouveau)"},
        {"W_SignetExistant", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_SignetExistant(o, QStringLiteral("RS"))); }, B(false), "Erreur Word (SignetExistant)"},
        {"W_FormatCaracteres", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FormatCaracteres(o, Variant(12))); }, B(false), "Erreur Word (FormatCaracteres)"},
        {"W_ParaVersBas", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_ParaVersBas(o, 1)); }, B(false), "Erreur Word (ParaVersBas)"},
        // silent, the result as it stood
        {"W_FenAppAfficher", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FenAppAfficher(o)); }, B(true), nullptr},
        {"W_FenAppRestauration", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FenAppRestauration(o)); }, B(false), nullptr},
        {"W_Fermer", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Fermer(o)); }, B(false), nullptr},
        {"W_AffichageNotesBasPg", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_AffichageNotesBasPg(o)); }, B(false), nullptr},
        {"W_FinLigneTableau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FinLigneTableau(o)); }, B(false), nullptr},
        {"W_FenAppDeplacement", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FenAppDeplacement(o, QStringLiteral("Microsoft Word"), 0, 0)); }, B(false), nullptr},
        {"W_MotDroite", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_MotDroite(o)); }, B(false), nullptr},
        {"W_EditionColler", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_EditionColler(o)); }, B(true), nullptr},
        {"W_EditionCopier", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_EditionCopier(o)); }, B(true), nullptr},
        {"W_EditionCouper", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_EditionCouper(o)); }, B(true), nullptr},
        {"W_AffichageEntetePiedPgPrec", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_AffichageEntetePiedPgPrec(o)); }, B(false), nullptr},
        {"W_AffichageEntetePiedPgSuiv", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_AffichageEntetePiedPgSuiv(o)); }, B(false), nullptr},
        {"W_CellulePrec", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_CellulePrec(o)); }, B(true), nullptr},
        {"W_FenAppDimension", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FenAppDimension(o, QStringLiteral("Microsoft Word"), 600, 450)); }, B(false), nullptr},
        {"W_CelluleSuiv", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_CelluleSuiv(o)); }, B(true), nullptr},
        {"W_FenDocAgrandissement", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FenDocAgrandissement(o, 1)); }, B(true), nullptr},
        {"W_TableauSupprimerCellules", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_TableauSupprimerCellules(o)); }, B(false), nullptr},
        {"W_TableauSelectionnerLigne", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_TableauSelectionnerLigne(o)); }, B(false), nullptr},
        {"W_TableauLargeurColonne", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_TableauLargeurColonne(o)); }, B(false), nullptr},
        // skipped statement: True, nothing shown
        {"W_FichierEnregistrerSous", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FichierEnregistrerSous(o, QStringLiteral("x.RVE"))); }, B(true), nullptr},
        // silent, to False
        {"W_FinColonneTableau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_FinColonneTableau(o)); }, B(false), nullptr},
        {"W_EditionAtteindre", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_EditionAtteindre(o, QStringLiteral("RS"))); }, B(false), nullptr},
        {"W_EstDocModifie", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_EstDocModifie(o)); }, B(false), nullptr},
        {"W_Quit", [](GWORD& wrapper, WordObject& o) { return wrapper.W_Quit(o); }, B(false), nullptr},
        {"W_TableauInsererLigne", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_TableauInsererLigne(o)); }, B(false), nullptr},
        {"W_Existe_Signet", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Existe_Signet(o, QStringLiteral("RS"))); }, B(false), "Erreur Word (SignetExistant)"}, // the lookup's own
        {"W_TableauSelectionnerTableau", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_TableauSelectionnerTableau(o)); }, B(false), nullptr},
        // the empty bodies
        {"W_PhraseDroite", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_PhraseDroite(o, 1)); }, B(false), nullptr},
        {"W_TABLEAU_NBCOL", [](GWORD& wrapper, WordObject& o) { return Variant(int(wrapper.W_TABLEAU_NBCOL(o, 1))); }, Variant(0), nullptr},
        {"W_TABLEAU_ADDLIGNE", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_TABLEAU_ADDLIGNE(o, 1)); }, B(false), nullptr},
        {"W_Signet_TrierPar_Pos", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Signet_TrierPar_Pos(o)); }, B(false), nullptr},
        {"W_Signet_TrierPar_Nom", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Signet_TrierPar_Nom(o)); }, B(false), nullptr},
        {"W_Signet_SUPPRIME", [](GWORD& wrapper, WordObject& o) { return B(wrapper.W_Signet_SUPPRIME(o, QStringLiteral("RS"))); }, B(false), nullptr},
    };
    for (const Case& c : cases) {
        // A fresh application that has quit, for each case, so no case's calls leave state behind
        // for the next.
        WordObject gone1 = std::make_shared<word::Application>();
        gone1->Quit();
        // Box count before the call, so only the boxes raised by this case are checked.
        const size_t before = session().boxes().size();
        // Example: "Erreur Word (AffichagePage)|Erreur Word (W_AffichageEntete)" splits into two
        // titles, which means two OK answers are queued and two boxes are expected.
        const QStringList titles = c.title ? QString::fromUtf8(c.title).split(QLatin1Char('|')) : QStringList();
        // One OK answer is queued per expected box, so each message box is answered and the call
        // returns.
        for (qsizetype i = 0; i < titles.size(); ++i)
            answerNext(forms::vbOK);
        EXPECT_EQ(c.call(g, gone1), c.result) << c.member;
        if (c.title) {
            // ASSERT stops the test here: with the wrong count, the loop below would index boxes
            // that don't exist.
            ASSERT_EQ(session().boxes().size(), before + size_t(titles.size())) << c.member;
            for (qsizetype i = 0; i < titles.size(); ++i) {
                const forms::testing::MessageBoxRecord& box = session().boxes()[before + size_t(i)];
                EXPECT_EQ(box.title, titles[i]) << c.member;
                EXPECT_EQ(box.prompt, gone) << c.member;
                // Every failure box offers OK only.
                EXPECT_EQ(box.buttons, forms::vbOKOnly) << c.member;
            }
        } else {
            // Silent members must not show any box.
            EXPECT_EQ(session().boxes().size(), before) << c.member;
        }
    }
    // Closing: its own text under the application's title.
    WordObject gone2 = std::make_shared<word::Application>();
    // Closing a document on an application that has quit follows a rule of its own. It returns
    // False and shows a fixed text under the application's title rather than the engine's error.
    gone2->Quit();
    answerNext(forms::vbOK);
    EXPECT_FALSE(g.W_FichierFermer(gone2, 2));
    // Unlike the table above, the prompt here is not the server-gone text.
    EXPECT_EQ(session().lastBox().prompt, QStringLiteral("Evitez de fermer Word vous même avant de quitter"));
    EXPECT_EQ(session().lastBox().title, forms::App.Title()); // the application's title
    // Passing on: the error reaches the caller.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { g.W_Existe_Tableau(gone2); }, [&] { g.W_AtteindreNoteBasPgSuiv(gone2); }, [&] { g.W_DebutLigne(gone2); },
             [&] { g.W_EditionSignet(gone2, QStringLiteral("X")); }, [&] { g.W_SelInfo(gone2, 12); }})
        EXPECT_EQ(testsupport::errorOf(call), word::ErrServerGone);
    // W_ChDir on a folder that doesn't exist raises 76, even though gone2 has quit.
    EXPECT_EQ(testsupport::errorOf([&] { g.W_ChDir(gone2, path(QStringLiteral("absent"))); }), 76);
    // An object variable that holds no application: error 91.
    WordObject none;
    // An empty WordObject raises the runtime's object-not-set error rather than an engine error.
    EXPECT_EQ(testsupport::errorOf([&] { g.W_Existe_Tableau(none); }), rt::ErrObjectNotSet);
}

// --- The edge cases ----------------------------------------------------------

TEST_F(Wrapper, TheBookmarkRegisterGetsOneRowPerModuleFormAndBookmark)
{
    // A live application with the demo letter, in which the bookmark CODCLI exists.
    letter();
    // Without the register file nothing is written and nothing shown.
    EXPECT_TRUE(g.W_Existe_Signet(w, QStringLiteral("CODCLI")));
    // Without SIGNETS.MDB the lookup still succeeds, and the wrapper never opens a register
    // database.
    EXPECT_FALSE(g.V_DBSIGNETS);

    // The handle is closed at once so that the wrapper opens the file itself on its next lookup.
    demo::createBookmarkRegister(path(QStringLiteral("SIGNETS.MDB")))->Close();
    // Without an active form: no row either.
    EXPECT_TRUE(g.W_Existe_Signet(w, QStringLiteral("CODCLI")));
    // The register file exists, but no form is active, so no row is written.
    EXPECT_TRUE(registered().isEmpty());

    // Once shown, this form is the active form whose name goes into each row.
    FRELANCES_ESSAI form;
    form.Show();
    EXPECT_TRUE(g.W_Existe_Signet(w, QStringLiteral("CODCLI")));
    // The same bookmark looked up twice still gives a single row (see the list checked below).
    EXPECT_TRUE(g.W_Existe_Signet(w, QStringLiteral("CODCLI")));
    // The lookup fails, but the name is recorded anyway, as 0/FRELANCES/ABSENT.
    EXPECT_FALSE(g.W_Existe_Signet(w, QStringLiteral("ABSENT"))); // registered all the same
    // A new module number makes the same bookmark a new row, 10/FRELANCES/CODCLI.
    NumAppli = 10; // after the Informations menu
    EXPECT_TRUE(g.W_Existe_Signet(w, QStringLiteral("CODCLI")));
    EXPECT_EQ(registered(), (QStringList{QStringLiteral("0/FRELANCES/ABSENT"), QStringLiteral("0/FRELANCES/CODCLI"), QStringLiteral("10/FRELANCES/CODCLI")}));
    // Unloads the form so that it is not left as the active form after the test.
    form.Unload();
}

TEST_F(Wrapper, NewDocumentsTakeTheFirstTemplateFoundAndFailWithoutOne)
{
    // Writes a template whose body is one paragraph holding `text`, so the first characters of a
    // new document tell which file was used.
    auto model = [&](const char* file, const char* text) {
        wordtest::TemplateSpec t;
        t.body = "<w:p>" + wordtest::run(text) + "</w:p>";
        wordtest::writeTemplate(path(QString::fromLatin1(file)), t);
    };
    model("A.dot", "dot");
    model("A.dotx", "dotx");
    model("B.dotm", "dotm");
    model("B.dotx", "dotx");
    ASSERT_TRUE(g.W_CreationObjet(w));
    for (const auto& [stem, text] : {std::pair{"A", "dot"}, std::pair{"B", "dotm"}}) {
        EXPECT_TRUE(g.W_FichierNouveau(w, Variant(path(QString::fromLatin1(stem)))));
        // Takes four characters and keeps what comes before the paragraph mark. "dot\r" gives
        // "dot", and "dotm" comes back whole.
        EXPECT_EQ(w->ActiveDocument().Range(0, 4).Text().section(QLatin1Char('\r'), 0, 0), QString::fromLatin1(text));
    }
    // No template and no document: the word processor's message, False.
    WordObject fresh;
    // Its result is not checked: this only gives `fresh` an application with no document open.
    g.W_CreationObjet(fresh);
    answerNext(forms::vbOK);
    // Stem C has no template. With no document open either, the call shows the engine's
    // no-document message and returns False.
    EXPECT_FALSE(g.W_FichierNouveau(fresh, Variant(path(QStringLiteral("C")))));
    EXPECT_EQ(session().lastBox().title, QStringLiteral("Erreur Word (FichierNouveau)"));
    EXPECT_EQ(session().lastBox().prompt, word::errorText(word::ErrNoDocument));
    // A template missing while a document is open: False without a message.
    EXPECT_FALSE(g.W_FichierNouveau(w, Variant(path(QStringLiteral("C")))));
}

TEST_F(Wrapper, TheMembersTheLettersRelyOn)
{
    letter();
    // Saving impossible: True all the same, nothing shown.
    QDir(tmp.path()).mkdir(QStringLiteral("dossier.RVE"));
    // A folder named like the file blocks the save. The member still returns True, shows nothing,
    // and the document keeps no file.
    EXPECT_TRUE(g.W_FichierEnregistrerSous(w, path(QStringLiteral("dossier.RVE"))));
    EXPECT_FALSE(w->ActiveDocument().hasFile());

    // The page header: asked, shown, asked again, left.
    g.W_DebutDocument(w);
    EXPECT_FALSE(g.W_AffichageEntete(w));
    EXPECT_FALSE(g.W_AffichageEntete(w, Variant(true)));
    EXPECT_TRUE(g.W_AffichageEntete(w));
    EXPECT_FALSE(g.W_AffichageEntete(w, Variant(false)));
    EXPECT_FALSE(g.W_AffichageEntete(w));
    // The ruler behaves differently: setting it to False returns True, and only asking again
    // reveals the new state.
    EXPECT_TRUE(g.W_AffichageRegle(w));
    EXPECT_TRUE(g.W_AffichageRegle(w, Variant(false)));
    EXPECT_FALSE(g.W_AffichageRegle(w));

    // A detail row: the table's last cell, the next cells, the new row.
    ASSERT_TRUE(g.W_Existe_Signet(w, QStringLiteral("IMMAT")));
    // The IMMAT bookmark sits in the first column of the six-column detail table.
    EXPECT_EQ(w->Selection().Tables(1).Columns().Count(), 6);
    EXPECT_EQ(w->Selection().Columns(1).Index(), 1);
    // Moves to the row's last cell but still reports False. The first W_CelluleSuiv below then
    // goes past the last cell into a new row.
    EXPECT_FALSE(g.W_FinLigneTableau(w));
    // The six values fill the six columns of that new row in order.
    for (const char* v : {"AB-123-CD", "RENAULT", "Contrôle technique", "02/01/2025", "24", "02/01/2027"}) {
        EXPECT_TRUE(g.W_CelluleSuiv(w));
        EXPECT_TRUE(g.W_Insertion(w, Variant(QString::fromUtf8(v))));
    }
    EXPECT_TRUE(g.W_FichierEnregistrerSous(w, path(QStringLiteral("C0042261217.RVE"))));
    // Saved under a name first, then saved again to the same path; the file's structure is checked
    // after the second save.
    EXPECT_TRUE(g.W_FichierEnregistrer(w, path(QStringLiteral("C0042261217.RVE"))));
    EXPECT_SOUND(path(QStringLiteral("C0042261217.RVE")));
    const QJsonArray rows = testsupport::readBack(path(QStringLiteral("C0042261217.RVE"))).value(QStringLiteral("tables")).toArray().first().toArray();
    // Three rows, the new one at index 2. Its third cell holds the third value inserted.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2).toArray().at(2).toString(), QStringLiteral("Contrôle technique"));

    // Closing: 2 without saving, any other value saving the changes.
    g.W_Insertion(w, Variant(" modifié"));
    // Mode 2 closes without saving and returns False, so the saved row must not contain "
    // modifié".
    EXPECT_FALSE(g.W_FichierFermer(w, 2));
    EXPECT_FALSE(testsupport::readBack(path(QStringLiteral("C0042261217.RVE"))).value(QStringLiteral("tables")).toArray().first().toArray().at(2).toArray().last().toString().contains(QStringLiteral("modifié")));
    // Reopens the saved file, types at its end, and checks that the document counts as modified
    // before closing.
    g.W_FichierOuvrir(w, path(QStringLiteral("C0042261217.RVE")));
    g.W_FinDocument(w);
    g.W_Insertion(w, Variant("Fin."));
    EXPECT_TRUE(g.W_EstDocModifie(w));
    // Mode 0 saves the changes on closing. The last body paragraph of the file then ends with
    // "Fin.".
    EXPECT_FALSE(g.W_FichierFermer(w, 0));
    EXPECT_TRUE(testsupport::readBack(path(QStringLiteral("C0042261217.RVE"))).value(QStringLiteral("body")).toArray().last().toString().endsWith(QStringLiteral("Fin.")));

    // Without a table: the end of the row does nothing and reports False,
    // the end of the column reports True.
    g.W_FichierNouveau(w);
    // A blank document from the default template has no table.
    EXPECT_FALSE(g.W_Existe_Tableau(w));
    EXPECT_FALSE(g.W_FinLigneTableau(w));
    EXPECT_TRUE(g.W_FinColonneTableau(w));
    // On a live application Quit returns True, whereas on one that has quit it returns False.
    EXPECT_EQ(g.W_Quit(w), Variant(true));
}

} // namespace
