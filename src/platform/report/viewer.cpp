/*
 * Shows a report's laid-out pages in a print preview under a toolbar, and reports Escape and the
 * close button through closeRequested. setReportSource stores the report and discards any previous
 * preview. ViewReport lays the pages out into pages_, builds the preview on the report's printer
 * when none exists, and redraws it through paintRequested. After each change, updateControls reads
 * the page, zoom and print state back from pages_ and the preview. Until ViewReport has run, a
 * dark blank widget fills the stack and the counters read 0.
 */
#include "platform/report/viewer.h"

#include "platform/forms/services.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_paint.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QKeyEvent>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Zoom choices: the zoom value each item sets.
struct ZoomChoice {
    const char* text;
    int zoom;
};
// Values 1 and 2 select the fit-to-width and whole-page modes, and every other value is a
// percentage; applyZoom matches these values to pick the combo item.
const ZoomChoice zoomChoices[] = {
    {"Largeur de page", 1}, {"Page entière", 2}, {"50 %", 50}, {"75 %", 75}, {"100 %", 100}, {"150 %", 150}, {"200 %", 200},
};

} // namespace

Viewer::Viewer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar must exist before updateControls runs below, because that call touches its
    // buttons and boxes.
    buildToolBar();
    layout->addWidget(toolBar_);
    stack_ = new QStackedLayout;
    blank_ = new QWidget(this);
    blank_->setAutoFillBackground(true);
    blank_->setBackgroundRole(QPalette::Dark);
    stack_->addWidget(blank_);
    // Stretch 1 gives the stack all the height the toolbar leaves.
    layout->addLayout(stack_, 1);

    // Strong focus lets the viewer itself receive Escape in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    updateControls();
}

void Viewer::keyPressEvent(QKeyEvent* event)
{
    // Escape anywhere in the viewer (its children leave it to us).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

Viewer::~Viewer() = default;

void Viewer::buildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setMovable(false);
    // Icon-only suits the navigation actions; textButton overrides this for each text button.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    print_ = textButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer l'état"));
    connect(print_, &QAction::triggered, this, &Viewer::printReport);
    toolBar_->addSeparator();

    first_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Première page"));
    previous_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Page précédente"));
    pageBox_ = new QSpinBox(toolBar_);
    pageBox_->setToolTip(QStringLiteral("Page affichée"));
    pageBox_->setMinimum(1);
    // Without keyboard tracking the page changes only when typing ends, so typing "12" does not
    // jump to page 1 first.
    pageBox_->setKeyboardTracking(false);
    toolBar_->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(toolBar_);
    pageCountLabel_->setContentsMargins(4, 0, 4, 0);
    toolBar_->addWidget(pageCountLabel_);
    next_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Page suivante"));
    last_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Dernière page"));
    connect(first_, &QAction::triggered, this, [this] { showPage(1); });
    connect(previous_, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(next_, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] { showPage(pageCount()); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        // Skips a needless showPage when the box already holds the current page.
        if (page != currentPage())
            showPage(page);
    });
    toolBar_->addSeparator();

    zoomBox_ = new QComboBox(toolBar_);
    zoomBox_->setToolTip(QStringLiteral("Zoom"));
    // fromUtf8 is needed because the item texts hold accented characters.
    for (const ZoomChoice& z : zoomChoices)
        zoomBox_->addItem(QString::fromUtf8(z.text), z.zoom);
    toolBar_->addWidget(zoomBox_);
    // activated fires only on a user choice, so applyZoom's setCurrentIndex does not loop back
    // here.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) { Zoom(zoomBox_->itemData(index).toInt()); });
    toolBar_->addSeparator();

    QAction* close = textButton(QStringLiteral("Fermer"), QStringLiteral("Fermer la fenêtre"));
    connect(close, &QAction::triggered, this, &Viewer::closeRequested);
}

QAction* Viewer::textButton(const QString& text, const QString& toolTip)
{
    // The action belongs to the viewer; its own button shows the text because the toolbar is
    // icon-only.
    auto* action = new QAction(text, this);
    action->setToolTip(toolTip);
    auto* button = new QToolButton(toolBar_);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addWidget(button);
    return action;
}

void Viewer::setReportSource(ReportPtr report)
{
    // The same report keeps its laid-out pages and its preview.
    if (report == report_)
        return;
    report_ = std::move(report);
    pages_.clear();
    // The preview was built on the previous report's printer, so it is destroyed and the next
    // ViewReport makes a new one.
    if (preview_) {
        stack_->removeWidget(preview_);
        delete preview_;
        preview_ = nullptr;
    }
    stack_->setCurrentWidget(blank_);
    updateControls();
}

void Viewer::Zoom(int zoom)
{
    // Stored so that a zoom set before ViewReport is applied once the preview exists.
    zoom_ = zoom;
    applyZoom();
}

void Viewer::applyZoom()
{
    // A value with no matching item leaves the selection as it was.
    for (int i = 0; i < zoomBox_->count(); ++i) {
        if (zoomBox_->itemData(i).toInt() == zoom_)
            zoomBox_->setCurrentIndex(i);
    }
    if (!preview_)
        return;
    // Values of 0 or below change nothing on the preview.
    if (zoom_ == 1)
        preview_->fitToWidth();
    else if (zoom_ == 2)
        preview_->fitInView();
    else if (zoom_ > 2) {
        // Above 2 the value is a percentage: 150 gives a factor of 1.5.
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(zoom_ / 100.0);
    }
}

void Viewer::ViewReport()
{
    if (!report_)
        rt::Raise(rt::ErrObjectNotSet, QStringLiteral("Le visualiseur n'a pas d'état à afficher."));
    // If layOut raises, pages_ and the preview stay as they were.
    pages_ = detail::layOut(*report_);
    if (!preview_) {
        // Created once and reused on later calls.
        preview_ = new QPrintPreviewWidget(&report_->printer(), this);
        preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
        connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
            // The pages were read and laid out by ViewReport: drawing them
            // on the preview cannot fail for want of data.
            rt::ResumeNext([&] { detail::paintPages(*printer, pages_, 0, int(pages_.size()) - 1, QString()); });
        });
        connect(preview_, &QPrintPreviewWidget::previewChanged, this, &Viewer::updateControls);
        stack_->addWidget(preview_);
    }
    stack_->setCurrentWidget(preview_);
    // updatePreview makes the preview emit paintRequested, which paints every page of pages_.
    preview_->updatePreview();
    // The zoom is applied after the regeneration so that it fits the new pages.
    applyZoom();
    preview_->setCurrentPage(1);
    updateControls();
}

int Viewer::pageCount() const { return preview_ ? int(pages_.size()) : 0; }

int Viewer::currentPage() const { return preview_ && !pages_.empty() ? preview_->currentPage() : 0; }

void Viewer::showPage(int page)
{
    if (!preview_ || pages_.empty())
        return;
    // pageCount is at least 1 here, so the clamp bounds are in order: asking for page 9 of 5 shows
    // page 5, and Previous on page 1 stays there.
    preview_->setCurrentPage(std::clamp(page, 1, pageCount()));
    updateControls();
}

void Viewer::updateControls()
{
    const int count = pageCount();
    const int page = currentPage();
    // Blocks valueChanged while the box is reset, so setting its value does not call showPage.
    const QSignalBlocker block(pageBox_);
    // The box's minimum is 1, so with no pages it shows 1 beside "/ 0" and is disabled.
    pageBox_->setMaximum(std::max(count, 1));
    pageBox_->setValue(std::max(page, 1));
    pageBox_->setEnabled(count > 1);
    pageCountLabel_->setText(QStringLiteral("/ %1").arg(count));
    first_->setEnabled(page > 1);
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < count);
    last_->setEnabled(page < count);
    print_->setEnabled(report_ != nullptr);
}

void Viewer::printReport()
{
    if (!report_)
        return;
    try {
        // A failure is shown as "Erreur number : description" in a message box instead of leaving
        // the slot.
        report_->PrintOut(true, this);
    } catch (const std::exception& e) {
        const rt::ErrInfo i = rt::errInfo(e);
        forms::MsgBox(QStringLiteral("Erreur %1 : %2").arg(i.Number).arg(i.Description), forms::vbOKOnly | forms::vbExclamation);
    }
}

} // namespace report
