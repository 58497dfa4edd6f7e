// The report window on a demo suite, with the report parameter block filled
// as the vehicle window's print buttons fill it: the closing before any
// question, "Confirmation", the preview (its pictures f_rpt_preview.png and
// f_rpt_preview_normal.png in the build folder), printing on a workstation
// without a printer, the printer choice, errors, and the block emptied in
// every case.
#include "vehicles/F_RPT.h"

#include "frame/DECLARE.h"
#include "frame/frame_fixture.h"
#include "platform/dao/dao_test_util.h"
#include "platform/report/formula.h"
#include "platform/report/viewer.h"
#include "support/error_capture.h"
#include "support/external_readers.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>

namespace {

using forms::testing::answerNext;
using report::formula::textLiteral;

// Each test fills the shared report parameter block, queues answers to the window's message boxes,
// shows the window modally and then checks that it has unloaded and that the block has been
// emptied.
class ReportWindow : public frametest::SuiteTest {
protected:
    // Owns the temporary folder that holds the demo suite; resetting it in TearDownTestSuite
    // deletes the suite after the last test.
    static inline std::unique_ptr<QTemporaryDir> demoDir;
    static inline demo::SuiteInfo suite;

    static void SetUpTestSuite()
    {
        demoDir = std::make_unique<QTemporaryDir>();
        // Runs once before any test of the fixture, so every test reads the same suite, and
        // Rpt_Base[1] points at its main file.
        suite = demo::buildSuite(demoDir->filePath(QStringLiteral("suite")));
    }
    static void TearDownTestSuite() { demoDir.reset(); }

    void SetUp() override
    {
        SuiteTest::SetUp();
        // Rpt_Fichier names the report without a folder, so the application path is set to the
        // folder that holds the file named by IMPVEH_RPT.
        forms::setAppPath(QFileInfo(QStringLiteral(IMPVEH_RPT)).absolutePath());
    }

    // The block as the print button fills it for a vehicle, with user field 3.
    static void fillBlock(const QString& immat, int mode)
    {
        Rpt_Fichier = QStringLiteral("IMPVEH.RPT");
        Rpt_Base[1] = suite.mainFile;
        // textLiteral quotes the registration as a formula text literal, so a registration that
        // contains an apostrophe still gives a valid selection.
        Rpt_Selection = QStringLiteral("{TVEH.TVEH_IMMAT} = ") + textLiteral(immat);
        // The formula names and texts share their index: slot 2 is the label of user field 3 and
        // slot 3 is its value.
        Rpt_FormuleNom[2] = QStringLiteral("{@LIBUSER3}");
        Rpt_FormuleTexte[2] = textLiteral(QStringLiteral("3 - Couleur"));
        Rpt_FormuleNom[3] = QStringLiteral("{@VALUSER3}");
        Rpt_FormuleTexte[3] = textLiteral(QStringLiteral("Blanc d'Espagne"));
        // The tests use mode 0 for the preview, mode 1 for default printing and mode 2 for
        // printing with a choice of printer.
        Rpt_ModeImpression = int16_t(mode);
    }

    // Only slots 1 to 6 of the locations and 1 to 60 of the formula texts are checked; slot 0 is
    // not.
    static void expectBlockEmptied()
    {
        EXPECT_TRUE(Rpt_Fichier.isEmpty());
        EXPECT_TRUE(Rpt_Selection.isEmpty());
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(Rpt_Base[size_t(i)].isEmpty()) << i;
        for (int i = 1; i <= 60; ++i)
            EXPECT_TRUE(Rpt_FormuleTexte[size_t(i)].isEmpty()) << i;
        // The names of the formulas and the mode stay.
        EXPECT_EQ(Rpt_FormuleNom[2], QStringLiteral("{@LIBUSER3}"));
    }

    static F_RPT& window() { return forms::instance<F_RPT>(); }
};

TEST_F(ReportWindow, AnEmptyFileNameClosesTheWindowBeforeAnyQuestion)
{
    // Rpt_Fichier is left empty, as every other test leaves it, so the window must close before it
    // asks the Confirmation question.
    Rpt_ModeImpression = 0;
    window().Show(forms::vbModal);
    EXPECT_FALSE(window().isLoaded());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReportWindow, NoToConfirmationPrintsNothingAndEmptiesTheBlock)
{
    fillBlock(demo::sample::QuoteImmat, 1);
    // The queued No answers the Confirmation box, which is the only box this case shows.
    answerNext(forms::vbNo);
    window().Show(forms::vbModal);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Confirmation"));
    EXPECT_EQ(boxes()[0].buttons, forms::vbYesNo);
    EXPECT_FALSE(window().isLoaded());
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("*.pdf")}).isEmpty());
    expectBlockEmptied();
    // Emptying the block leaves the print mode as it was.
    EXPECT_EQ(Rpt_ModeImpression, 1);
}

TEST_F(ReportWindow, WithoutAPrinterTheSheetGoesIntoAPdfFileAndTheUserIsTold)
{
    // With a default printer, mode 1 would print to that printer instead of writing the PDF this
    // test reads.
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "this test needs a workstation without a printer";
    fillBlock(demo::sample::QuoteImmat, 1);
    // A location for a table the report lacks, a formula it does not hold:
    // nothing changes.
    Rpt_Base[5] = QStringLiteral("c:\\absente\\base.mdb");
    // Slot 42 names a formula the report does not hold; the report is still expected to print with
    // nothing changed.
    Rpt_FormuleNom[42] = QStringLiteral("{@ABSENTE}");
    Rpt_FormuleTexte[42] = QStringLiteral("'x'");
    answerNext(forms::vbYes);
    // The second answer closes the box that tells the user where the PDF file was written.
    answerNext(forms::vbOK);
    window().Show(forms::vbModal);

    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("IMPVEH L_ÉCLAIR 1.pdf"));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].prompt, QStringLiteral("Aucune imprimante n'est installée : la fiche a été enregistrée dans le fichier ") + pdf);
    EXPECT_FALSE(window().isLoaded());
    expectBlockEmptied();
    // pdfText returns a null string when pdftotext cannot be run; that case fails the next
    // assertion instead of failing the text checks.
    const QString text = testsupport::pdfText(pdf);
    ASSERT_FALSE(text.isNull()) << "pdftotext is missing";
    for (const QString& s : {demo::sample::QuoteImmat, QStringLiteral("3 - Couleur"), QStringLiteral("Blanc d'Espagne")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
}

TEST_F(ReportWindow, PreviewStaysOpenUntilTheUserClosesIt)
{
    fillBlock(demo::sample::QuoteImmat, 0);
    answerNext(forms::vbYes);
    bool shown = false;
    // The callback runs while the modal preview is open, because Show does not return until the
    // window closes.
    forms::testing::whenModalShows([&](forms::Form& f) {
        auto& w = static_cast<F_RPT&>(f);
        shown = true;
        EXPECT_EQ(w.WindowState(), forms::vbMaximized);
        EXPECT_FALSE(w.outerWindow()->windowFlags() & Qt::WindowTitleHint);
        report::Viewer* v = w.Visu_Etat->viewer();
        EXPECT_EQ(v->pageCount(), 1);
        EXPECT_EQ(v->preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The viewer covers the whole window, maximised and at its designed
        // size (the window may reach its size after its activation).
        const auto fillsWindow = [&](const char* shot) {
            // Pending events are processed so that a state change has resized the viewer before
            // its geometry is compared.
            QApplication::processEvents();
            EXPECT_EQ(v->geometry(), w.window()->rect()) << shot;
            EXPECT_GT(w.window()->height(), 500) << shot;
            const QString file = QStringLiteral(SHEET_SHOT_DIR "/") + QLatin1String(shot);
            EXPECT_TRUE(w.outerWindow()->grab().save(file)) << file.toStdString();
        };
        // The maximised picture is saved twice, so the file keeps the view taken after the window
        // is maximised again.
        fillsWindow("f_rpt_preview.png");
        w.setWindowState(forms::vbNormal);
        fillsWindow("f_rpt_preview_normal.png");
        w.setWindowState(forms::vbMaximized);
        fillsWindow("f_rpt_preview.png");
        // The block stays filled while the preview is open and is emptied only after the preview
        // closes.
        EXPECT_FALSE(Rpt_Fichier.isEmpty());
        // Escape on the preview's graphics view closes the window, which lets the modal Show
        // return.
        QTest::keyClick(v->preview()->findChild<QGraphicsView*>(), Qt::Key_Escape);
    });
    window().Show(forms::vbModal);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window().isLoaded());
    expectBlockEmptied();
}

TEST_F(ReportWindow, PrinterChoiceShowsThePrinterSetupThenThePrintDialog)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "this test needs a workstation without a printer";
    fillBlock(demo::sample::QuoteImmat, 2);
    answerNext(forms::vbYes);
    QStringList dialogs;
    QTimer closer;
    // Every 20 ms the timer accepts whichever page setup or print dialog is the active modal
    // widget and records the order in which they appeared.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (auto* setup = qobject_cast<QPageSetupDialog*>(m)) {
            dialogs << QStringLiteral("mise en page");
            setup->accept();
        } else if (auto* print = qobject_cast<QPrintDialog*>(m)) {
            dialogs << QStringLiteral("impression");
            print->accept();
        }
    });
    closer.start(20);
    window().Show(forms::vbModal);
    // Stopped as soon as Show returns, so the timer does not act on later modal widgets.
    closer.stop();
    EXPECT_EQ(dialogs, (QStringList {QStringLiteral("mise en page"), QStringLiteral("impression")}));
    EXPECT_FALSE(window().isLoaded());
    expectBlockEmptied();
    // No printer: the print dialog offered the PDF file mode 1 would write.
    const QString text = testsupport::pdfText(QDir::current().absoluteFilePath(QStringLiteral("IMPVEH L_ÉCLAIR 1.pdf")));
    ASSERT_FALSE(text.isNull()) << "pdftotext is missing";
    EXPECT_TRUE(text.contains(demo::sample::QuoteImmat));
    // Only the Confirmation box appears; unlike mode 1, no box tells the user about the file.
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ReportWindow, AReportTheEngineCannotOpenIsAnErrorAndTheWindowCloses)
{
    struct Case {
        const char* file;
        const char* formula;
        int number;
        const char* fragment;
    };
    // Case one names a report file that does not exist (error 53); case two gives formula 3 an
    // unclosed quote (error 3075), and the message must name that formula.
    for (const Case& c : {Case {"ABSENT.RPT", nullptr, 53, "ABSENT.RPT"}, Case {"IMPVEH.RPT", "'sans fin", 3075, "{@VALUSER3}"}}) {
        // The block is filled again on each pass because the previous case emptied it.
        fillBlock(demo::sample::QuoteImmat, 0);
        Rpt_Fichier = QString::fromUtf8(c.file);
        if (c.formula)
            Rpt_FormuleTexte[3] = QString::fromUtf8(c.formula);
        answerNext(forms::vbYes);
        QString text;
        // errorOf runs the call, returns the number of the error it raised and stores that error's
        // text in text.
        EXPECT_EQ(testsupport::errorOf([&] { window().Show(forms::vbModal); }, &text), c.number) << c.file;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.fragment))) << text.toStdString();
        EXPECT_FALSE(window().isLoaded());
        expectBlockEmptied();
    }
}

} // namespace
