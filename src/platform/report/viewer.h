#pragma once
// The report viewer: the pages of a report in a print preview, with a
// toolbar for the zoom, the page shown, printing and closing.
//
//   viewer->setReportSource(rpt);
//   viewer->Zoom(1);          // 1: page width, 2: whole page, else a percentage
//   viewer->ViewReport();     // reads and lays out the report; errors raise
//
// The close button and Escape emit closeRequested; the window that holds
// the viewer decides what closing means.
#include "platform/report/report.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QSpinBox;
class QStackedLayout;
class QToolBar;
class QAction;

namespace report {

namespace detail {
struct Page;
}

class Viewer : public QWidget {
    Q_OBJECT
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    ReportPtr ReportSource() const { return report_; }
    void setReportSource(ReportPtr report);
    void Zoom(int zoom);
    void ViewReport();

    int pageCount() const;
    int currentPage() const; // from 1; 0 when nothing is shown
    void showPage(int page);
    QPrintPreviewWidget* preview() const { return preview_; }

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReportPtr report_;
    std::vector<detail::Page> pages_;
    QToolBar* toolBar_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QWidget* blank_ = nullptr;
    QPrintPreviewWidget* preview_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QAction* first_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    QAction* print_ = nullptr;
    int zoom_ = 1;

    void buildToolBar();
    QAction* textButton(const QString& text, const QString& toolTip);
    void applyZoom();
    void updateControls();
    void printReport();
};

} // namespace report
