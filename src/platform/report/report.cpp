/*
 * Gives Report its printing paths: a lazily made QPrinter shared by PrinterSetup and PrintOut, PDF
 * export, and render. The printer is set from the report's page setup only when it is first
 * created, so what the page setup or print dialog chooses on it lasts for later prints.
 * ExportToPdf and render both lay the pages out with detail::layOut and draw a range of them with
 * detail::paintPages, passing the message that describes a failure on that device.
 */
#include "platform/report/report.h"

#include "platform/report/report_layout.h"
#include "platform/report/report_paint.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

QFont Font::qfont() const
{
    QFont f(family_);
    f.setPointSizeF(size_);
    f.setBold(bold_);
    f.setItalic(italic_);
    f.setUnderline(underline_);
    return f;
}

namespace {

// A4, A5 and Letter map to Qt's standard sizes; any other paper is built in millimetres from
// detail::paperSize, turned back to portrait when landscape because QPageLayout takes a portrait
// size plus an orientation. The margins given to Qt are zero.
QPageLayout pageLayout(const PageSetup& page)
{
    const QSizeF paper = detail::paperSize(page);
    const QSizeF portrait = page.landscape ? paper.transposed() : paper;
    QPageSize size;
    if (page.paper == QLatin1String("A4"))
        size = QPageSize(QPageSize::A4);
    else if (page.paper == QLatin1String("A5"))
        size = QPageSize(QPageSize::A5);
    else if (page.paper == QLatin1String("Letter"))
        size = QPageSize(QPageSize::Letter);
    else
        size = QPageSize(portrait, QPageSize::Millimeter);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

Report::Report() = default;
Report::~Report() = default;

QPrinter& Report::printer()
{
    if (!printer_) {
        // Full page with no margins means drawing coordinates start at the paper's edge.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setFullPage(true);
        printer_->setPageLayout(pageLayout(page_));
        printer_->setDocName(title_.isEmpty() ? QFileInfo(fileName_).fileName() : title_);
    }
    return *printer_;
}

bool Report::PrinterSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

bool Report::PrintOut(bool promptUser, QWidget* parent)
{
    QPrinter& p = printer();
    if (promptUser) {
        QPrintDialog dialog(&p, parent);
        // Printing to a file is offered; render then names that file in its failure message.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // Passing the printer as the printer argument keeps render from replacing the page layout the
    // dialog chose.
    render(p, &p);
    return true;
}

void Report::ExportToPdf(const QString& fileName)
{
    const std::vector<detail::Page> pages = detail::layOut(*this);
    QPdfWriter writer(fileName);
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("TOLVARK"));
    writer.setPageLayout(pageLayout(page_));
    detail::paintPages(writer, pages, 0, int(pages.size()) - 1,
                       QStringLiteral("Le fichier « %1 » ne peut pas être écrit.").arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
}

int Report::render(QPagedPaintDevice& device, QPrinter* printer)
{
    const std::vector<detail::Page> pages = detail::layOut(*this);
    int first = 0;
    int last = int(pages.size()) - 1;
    QString failure;
    if (printer) {
        // The dialog's pages count from 1 and toPage 0 means up to the end; pages 2 to 5 of a
        // 3-page report give first 1 and last 2.
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            first = printer->fromPage() - 1;
            last = std::min(last, printer->toPage() > 0 ? printer->toPage() - 1 : last);
        }
        failure = printer->outputFileName().isEmpty()
            ? QStringLiteral("Impression impossible sur l'imprimante « %1 ».").arg(printer->printerName())
            : QStringLiteral("Le fichier « %1 » ne peut pas être écrit.").arg(QDir::toNativeSeparators(printer->outputFileName()));
    } else {
        // A device that is not a printer gets the report's own page layout.
        device.setPageLayout(pageLayout(page_));
        failure = QStringLiteral("Impression impossible.");
    }
    detail::paintPages(device, pages, first, last, failure);
    // The full page count, whatever range was drawn.
    return int(pages.size());
}

} // namespace report
