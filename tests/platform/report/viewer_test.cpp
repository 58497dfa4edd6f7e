// The report viewer on a report of several pages: zoom, page navigation,
// closing, errors, and a picture of it written to the build folder.
#include "report_test_util.h"

#include "platform/report/viewer.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QToolBar>

using namespace reporttest;

namespace {

class ViewerTest : public ReportTest {
protected:
    // The garage database is created and closed before the report opens, because the report's
    // first table reads garage.mdb from the same temporary folder. Each vehicle's details section
    // is 100 mm high: A4's 297 mm less 20 mm of margins, the 14 mm page header and the 8 mm footer
    // leaves 255 mm, so two vehicles fit on a page.
    void SetUp() override
    {
        createGarage()->Close();
        rpt = open(QString::fromUtf8(garageTables)
                   + QStringLiteral("<section kind=\"pageHeader\" height=\"14\"><text x=\"0\" y=\"0\" w=\"120\" h=\"10\" size=\"18\" bold=\"true\">Parc de véhicules</text>"
                                    "<line x1=\"0\" y1=\"12\" x2=\"190\" y2=\"12\" width=\"0.5\"/></section>"
                                    "<section kind=\"details\" height=\"100\">"
                                    "<text x=\"0\" y=\"2\" w=\"40\" h=\"6\">Immatriculation</text>"
                                    "<field x=\"42\" y=\"2\" w=\"60\" h=\"6\" value=\"{V.IMMAT}\" bold=\"true\"/>"
                                    "<text x=\"0\" y=\"9\" w=\"40\" h=\"6\">Client</text>"
                                    "<field x=\"42\" y=\"9\" w=\"100\" h=\"6\" value=\"{C.NOM}\"/>"
                                    "<list x=\"0\" y=\"18\" table=\"W\" headerFill=\"#e0e0e0\"><column header=\"Code\" value=\"{W.CODE}\" width=\"20\"/>"
                                    "<column header=\"Travaux\" value=\"{T.LIB}\" width=\"80\"/></list>"
                                    "<box x=\"0\" y=\"0\" w=\"190\" h=\"95\" width=\"0.3\"/></section>"
                                    "<section kind=\"pageFooter\" height=\"8\"><special x=\"170\" y=\"2\" w=\"10\" h=\"5\" value=\"pageNumber\" align=\"right\"/></section>"));
    }

    report::ReportPtr rpt;

    // Looks up a viewer action by its visible text among the viewer's child QActions; when none
    // matches, it records a test failure and returns nullptr.
    QAction* action(report::Viewer& v, const QString& text)
    {
        for (QAction* a : v.findChildren<QAction*>()) {
            if (a->text() == text)
                return a;
        }
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
};

TEST_F(ViewerTest, ShowsThePagesWithZoomNavigationAndClose)
{
    report::Viewer v;
    v.resize(900, 700);
    v.setReportSource(rpt);
    v.Zoom(1);
    v.show();
    v.ViewReport();
    QApplication::processEvents();

    // Four vehicles of 100 mm: two per page.
    EXPECT_EQ(v.pageCount(), 2);
    EXPECT_EQ(v.preview()->pageCount(), 2);
    EXPECT_EQ(v.currentPage(), 1);
    EXPECT_EQ(v.preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);

    action(v, QStringLiteral("Page suivante"))->trigger();
    EXPECT_EQ(v.currentPage(), 2);
    EXPECT_FALSE(action(v, QStringLiteral("Page suivante"))->isEnabled());
    action(v, QStringLiteral("Première page"))->trigger();
    EXPECT_EQ(v.currentPage(), 1);
    action(v, QStringLiteral("Dernière page"))->trigger();
    EXPECT_EQ(v.currentPage(), 2);
    // Asking for a page beyond the count leaves the viewer on the page it already shows.
    v.showPage(9);
    EXPECT_EQ(v.currentPage(), 2);

    v.Zoom(2);
    EXPECT_EQ(v.preview()->zoomMode(), QPrintPreviewWidget::FitInView);
    // Zoom takes 1 and 2 as the two fit modes and any other value as a percentage, so 150 gives a
    // factor of 1.5.
    v.Zoom(150);
    EXPECT_EQ(v.preview()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(v.preview()->zoomFactor(), 1.5);
    v.Zoom(1);
    v.showPage(1);
    QApplication::processEvents();
    // The picture goes to the folder given by REPORT_SHOT_DIR; the zoom and the first page are
    // restored beforehand so it shows the report as it first opened.
    const QString file = QStringLiteral(REPORT_SHOT_DIR "/report_viewer.png");
    EXPECT_TRUE(v.grab().save(file)) << file.toStdString();

    // The close action and the Escape key each emit closeRequested once, which is why two signals
    // are expected.
    QSignalSpy closed(&v, &report::Viewer::closeRequested);
    action(v, QStringLiteral("Fermer"))->trigger();
    // Escape in the page area.
    QWidget* pages = v.preview()->findChild<QGraphicsView*>();
    ASSERT_NE(pages, nullptr);
    QTest::keyClick(pages, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(ViewerTest, AReportThatCannotBePreparedRaisesAndShowsNothing)
{
    report::Viewer v;
    v.setReportSource(rpt);
    // An unfinished selection formula makes preparing the report fail: ViewReport raises error
    // 3075 with a message about the selection formula, and the viewer keeps no pages, so both the
    // page count and the current page stay 0.
    rpt->setRecordSelectionFormula(QStringLiteral("{V.IMMAT} = "));
    QString text;
    EXPECT_EQ(errorOf([&] { v.ViewReport(); }, &text), 3075);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Formule de sélection"))) << text.toStdString();
    EXPECT_EQ(v.pageCount(), 0);
    EXPECT_EQ(v.currentPage(), 0);
}

} // namespace
