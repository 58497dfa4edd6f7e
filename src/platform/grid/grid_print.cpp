// Printing of the grid: a header with codes, the column headers repeated on
// every page, every row that is shown, grid lines and a border, on the
// default printer or into a PDF file.
#include "platform/grid/grid_p.h"
#include "platform/grid/print_header.h"

#include "platform/forms/services.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace grid {

// ---------------------------------------------------------------------------
// Header codes
// ---------------------------------------------------------------------------

std::vector<HeaderLine> parsePrintHeader(const QString& text, const HeaderFont& base)
{
    std::vector<HeaderLine> lines(1);
    HeaderFont font = base;
    // Only "/l", "/c" and "/r" change align, and "/n" keeps it, so a new line goes on in the
    // alignment of the line before. Its value is the index into the current line's parts array.
    int align = 0; // 0 left, 1 centre, 2 right
    // pending collects plain characters. Every code that changes the font or the alignment calls
    // flush first, so the text typed so far keeps the font and alignment that were in force when
    // it was typed.
    QString pending;
    // flush adds nothing when pending is empty, so codes that follow one another make no empty
    // runs.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        lines.back().parts[align].push_back({pending, font});
        pending.clear();
    };
    // A quoted argument right after a code: "/fz"14"".
    auto quoted = [&](int& i) -> QString {
        // An argument is read only when a double quote stands at i and a closing quote follows.
        // Otherwise i is left unchanged and an empty string comes back, which each caller treats
        // as "no change". Example: for text /fz"14" and i at 3, end is 6, the result is "14" and i
        // becomes 7.
        if (i < text.size() && text[i] == QLatin1Char('"')) {
            const int end = text.indexOf(QLatin1Char('"'), i + 1);
            if (end > i) {
                const QString arg = text.mid(i + 1, end - i - 1);
                i = end + 1;
                return arg;
            }
        }
        return QString();
    };
    // Each branch moves i itself, by one for a plain character or past the whole code.
    for (int i = 0; i < text.size();) {
        const QChar ch = text[i];
        // A slash that is the last character is kept as text.
        if (ch != QLatin1Char('/') || i + 1 >= text.size()) {
            pending += ch;
            ++i;
            continue;
        }
        // Code letters are read in lower case, so "/C" works the same as "/c".
        const QChar code = text[i + 1].toLower();
        // "//" gives one slash as text.
        if (code == QLatin1Char('/')) {
            pending += QLatin1Char('/');
            i += 2;
        } else if (code == QLatin1Char('l') || code == QLatin1Char('c') || code == QLatin1Char('r')) {
            flush();
            align = code == QLatin1Char('l') ? 0 : code == QLatin1Char('c') ? 1 : 2;
            i += 2;
        } else if (code == QLatin1Char('n')) {
            flush();
            // The line being closed keeps the font in force at this point. linesHeight and
            // drawLines use it as the line's least height, so an empty line between two "/n" codes
            // still takes space.
            lines.back().font = font;
            lines.emplace_back();
            i += 2;
        } else if (code == QLatin1Char('p')) {
            flush();
            // A "/p" run has no text of its own. drawLines replaces it with the number of the page
            // being printed, in the font in force here.
            lines.back().parts[align].push_back({QString(), font, true});
            i += 2;
        } else if (code == QLatin1Char('f') && i + 2 < text.size()) {
            const QChar what = text[i + 2].toLower();
            int j = i + 3;
            if (what == QLatin1Char('b') || what == QLatin1Char('i') || what == QLatin1Char('u')) {
                // A "1" turns the style on. A "0" or any other character turns it off, but only
                // "0" and "1" are consumed: "/fb2" turns bold off and leaves "2" as text.
                const bool on = j < text.size() && text[j] == QLatin1Char('1');
                if (j < text.size() && (text[j] == QLatin1Char('0') || text[j] == QLatin1Char('1')))
                    ++j;
                flush();
                if (what == QLatin1Char('b'))
                    font.bold = on;
                else if (what == QLatin1Char('i'))
                    font.italic = on;
                else
                    font.underline = on;
                i = j;
            } else if (what == QLatin1Char('z')) {
                flush();
                bool ok = false;
                // A comma is accepted as the decimal separator: "10,5" gives 10.5. An empty,
                // unreadable, zero or negative size leaves the font size as it was.
                const double size = quoted(j).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (ok && size > 0)
                    font.size = size;
                i = j;
            } else if (what == QLatin1Char('n')) {
                flush();
                const QString name = quoted(j);
                // An empty or unterminated name leaves the family as it was.
                if (!name.isEmpty())
                    font.family = name;
                i = j;
            } else {
                // For an unknown letter after "/f", only the slash is taken here. The letters
                // after it are read again as plain text on the next turns.
                pending += ch;
                ++i;
            }
        } else {
            pending += ch;
            ++i;
        }
    }
    flush();
    // The last line gets its font here, because no "/n" closed it.
    lines.back().font = font;
    // Lines made only of the final "/n" codes still take their height.
    return lines;
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

class GridPrinter {
public:
    // The printer keeps a pointer to the grid's private data and does not own it. cols_ and
    // widths_ start empty; print fills them before any drawing helper reads them.
    explicit GridPrinter(GridPrivate* owner)
        : d(owner)
    {
    }
    int print(QPrinter& printer);

private:
    // The painter works in twips, which are 20 to a point and 1440 to an inch. A size in points
    // times 20 is therefore its pixel size in that space: 9 points gives 180. The result is at
    // least 1.
    QFont fontTwips(const HeaderFont& f) const
    {
        QFont q(f.family);
        q.setPixelSize(std::max(1, int(std::lround(f.size * 20.0))));
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        return q;
    }
    QFont cellFont(int c, int r) const
    {
        // The cell's screen font is converted to twips. A font with no point size (pointSizeF of
        // zero or less) prints at 9 points.
        const QFont src = d->cellFont(c, r);
        HeaderFont f;
        f.family = src.family();
        f.size = src.pointSizeF() > 0 ? src.pointSizeF() : 9;
        f.bold = src.bold();
        f.italic = src.italic();
        f.underline = src.underline();
        return fontTwips(f);
    }
    double linesHeight(const std::vector<HeaderLine>& lines) const;
    void drawLines(QPainter& p, const std::vector<HeaderLine>& lines, double top, double width, int page) const;
    double rowHeight(int r) const;
    void drawHeaderRow(QPainter& p, double y, double h) const;
    void drawRow(QPainter& p, int r, double y, double h) const;

    GridPrivate* d;
    std::vector<int> cols_;     // the columns printed (0: row headers)
    std::vector<double> widths_; // their widths in twips
};

double GridPrinter::linesHeight(const std::vector<HeaderLine>& lines) const
{
    // The height of each line is the tallest of its own font and its runs' fonts. This is the same
    // rule drawLines uses to step down, so the space kept for a header or footer matches what is
    // drawn.
    double h = 0;
    for (const HeaderLine& l : lines) {
        double lh = QFontMetricsF(fontTwips(l.font)).height();
        for (const auto& part : l.parts)
            for (const HeaderRun& run : part)
                lh = std::max(lh, QFontMetricsF(fontTwips(run.font)).height());
        h += lh;
    }
    return h;
}

void GridPrinter::drawLines(QPainter& p, const std::vector<HeaderLine>& lines, double top, double width, int page) const
{
    double y = top;
    for (const HeaderLine& l : lines) {
        double lh = QFontMetricsF(fontTwips(l.font)).height();
        double ascent = QFontMetricsF(fontTwips(l.font)).ascent();
        for (const auto& part : l.parts)
            for (const HeaderRun& run : part) {
                QFontMetricsF fm(fontTwips(run.font));
                lh = std::max(lh, fm.height());
                ascent = std::max(ascent, fm.ascent());
            }
        // Each alignment group is measured first, then placed: left at 0, centre at (width - w) /
        // 2, right at width - w. Example: with width 10000, a centred group 2000 wide starts at
        // 4000. The groups are not clipped.
        for (int a = 0; a < 3; ++a) {
            const auto& part = l.parts[a];
            double w = 0;
            for (const HeaderRun& run : part)
                w += QFontMetricsF(fontTwips(run.font)).horizontalAdvance(run.page ? QString::number(page) : run.text);
            double x = a == 0 ? 0 : a == 1 ? (width - w) / 2 : width - w;
            for (const HeaderRun& run : part) {
                const QFont f = fontTwips(run.font);
                const QString t = run.page ? QString::number(page) : run.text;
                p.setFont(f);
                // All runs of a line share one baseline, set by the largest ascent on the line, so
                // mixed font sizes line up.
                p.drawText(QPointF(x, y + ascent), t);
                x += QFontMetricsF(f).horizontalAdvance(t);
            }
        }
        y += lh;
    }
}

double GridPrinter::rowHeight(int r) const
{
    double h = 0;
    // Row 0 stands for the column header row. The row's height is the tallest font height among
    // the printed columns.
    for (int c : cols_)
        h = std::max(h, QFontMetricsF(cellFont(c, r)).height());
    return h + 60; // three points of air
}

void GridPrinter::drawHeaderRow(QPainter& p, double y, double h) const
{
    double x = 0;
    for (size_t i = 0; i < cols_.size(); ++i) {
        const int c = cols_[i];
        const QRectF cell(x, y, widths_[i], h);
        if (d->print.shadows)
            p.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
        // Column 0 is the row header column and has no title. Sheet columns start at 1 and model
        // columns at 0, hence c - 1.
        const QString t = c == 0 ? QString() : d->model->headerData(c - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        const QFont f = cellFont(c, 0);
        p.setFont(f);
        p.setPen(Qt::black);
        // A title wider than its column shows its beginning.
        const QRectF inner = cell.adjusted(40, 0, -40, 0);
        const bool fits = QFontMetricsF(f).horizontalAdvance(t) <= inner.width();
        p.save();
        p.setClipRect(cell);
        p.drawText(inner, (fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, t);
        p.restore();
        if (d->print.gridLines)
            p.drawRect(cell);
        x += widths_[i];
    }
}

void GridPrinter::drawRow(QPainter& p, int r, double y, double h) const
{
    double x = 0;
    for (size_t i = 0; i < cols_.size(); ++i) {
        const int c = cols_[i];
        const QRectF cell(x, y, widths_[i], h);
        p.setPen(Qt::black);
        if (c == 0) {
            if (d->print.shadows)
                p.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
            // The row header shows the model's vertical header for row r - 1, because the model's
            // rows start at 0.
            p.setFont(cellFont(0, r));
            p.drawText(cell.adjusted(40, 0, -40, 0), Qt::AlignCenter | Qt::TextSingleLine,
                       d->model->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString());
        } else {
            // Background and text colours from the cell styles are printed only when PrintColor is
            // on. The pen goes back to black after the cell, so grid lines and later cells stay
            // black.
            if (d->print.color) {
                if (auto b = d->sheet.lookup(&Style::back, c, r))
                    p.fillRect(cell, forms::colorFromOle(int32_t(*b)));
                if (auto f = d->sheet.lookup(&Style::fore, c, r))
                    p.setPen(forms::colorFromOle(int32_t(*f)));
            }
            const QString& text = d->cellText(c, r);
            const int type = d->sheet.cellType(c, r);
            if (type == CellTypeCheckBox) {
                // The box side is the row height less the 60 twips of air, but at most 180 twips.
                // The box is centred in the cell, and a ticked value draws a cross inset by 30
                // twips.
                const double s = std::min(h - 60, 180.0);
                const QRectF box(cell.center().x() - s / 2, cell.center().y() - s / 2, s, s);
                p.drawRect(box);
                if (cells::isTicked(text)) {
                    p.drawLine(box.topLeft() + QPointF(30, 30), box.bottomRight() - QPointF(30, 30));
                    p.drawLine(box.topRight() + QPointF(-30, 30), box.bottomLeft() + QPointF(30, -30));
                }
            } else if (!text.isEmpty()) {
                p.setFont(cellFont(c, r));
                p.save();
                p.setClipRect(cell);
                p.drawText(cell.adjusted(40, 0, -40, 0), qtAlignment(d->sheet.hAlign(c, r)) | Qt::AlignVCenter | Qt::TextSingleLine, text);
                p.restore();
            }
            p.setPen(Qt::black);
        }
        if (d->print.gridLines)
            p.drawRect(cell);
        x += widths_[i];
    }
}

int GridPrinter::print(QPrinter& printer)
{
    // Columns shown on the screen, and the row headers when asked.
    if (d->print.rowHeaders)
        cols_.push_back(0);
    // Columns keep their sheet order. Column 0, when asked for, is 600 twips wide.
    for (int c = 1; c <= d->sheet.maxCols(); ++c)
        if (d->sheet.colShown(c))
            cols_.push_back(c);
    for (int c : cols_)
        widths_.push_back(c == 0 ? 600 : d->sheet.colWidthTwips(c));
    double total = 0;
    for (double w : widths_)
        total += w;

    QPainter p;
    if (!p.begin(&printer))
        return 0;
    // paintRectPixels gives the printable area inside the margins, in device pixels.
    // twipsPerDevice converts from those pixels: at 1200 dpi it is 1.2 twips per pixel.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double twipsPerDevice = 1440.0 / printer.resolution();
    const double pageW = page.width() * twipsPerDevice;
    const double pageH = page.height() * twipsPerDevice;
    // The whole width of the sheet on the page: narrower when it is wider.
    const double fit = total > pageW ? pageW / total : 1.0;
    const double scale = fit / twipsPerDevice;
    const double usableH = pageH / fit;
    const double usableW = pageW / fit;

    HeaderFont base;
    {
        // Header and footer text starts from the view's font, or the default font when there is no
        // view. A font with no point size again falls back to 9 points.
        const QFont f = d->view ? d->view->font() : QFont();
        base.family = f.family();
        base.size = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    }
    const std::vector<HeaderLine> header = d->print.header.isEmpty() ? std::vector<HeaderLine>() : parsePrintHeader(d->print.header, base);
    const std::vector<HeaderLine> footer = d->print.footer.isEmpty() ? std::vector<HeaderLine>() : parsePrintHeader(d->print.footer, base);
    // The header and footer each get 120 twips (6 points) of space beyond their lines.
    const double headerH = header.empty() ? 0 : linesHeight(header) + 120;
    const double footerH = footer.empty() ? 0 : linesHeight(footer) + 120;
    const double colHeadH = d->print.colHeaders ? rowHeight(0) : 0;

    std::vector<int> rows;
    rows.reserve(size_t(d->sheet.maxRows()));
    // Hidden rows are left out. The sheet row numbers are kept so drawRow can look up styles and
    // headers.
    for (int r = 1; r <= d->sheet.maxRows(); ++r)
        if (!d->sheet.rowHidden(r))
            rows.push_back(r);

    int pageNo = 0;
    size_t next = 0;
    // At least one page always prints, even with no rows, so the header, column headers and footer
    // still come out.
    do {
        if (pageNo > 0)
            printer.newPage();
        ++pageNo;
        // The transform is reset and the scale applied again on each page.
        p.resetTransform();
        p.scale(scale, scale);
        QPen pen(Qt::black);
        // The usual pen is 10 twips (half a point) wide and draws the grid lines.
        pen.setWidthF(10);
        p.setPen(pen);
        if (!header.empty())
            drawLines(p, header, 0, usableW, pageNo);
        double y = headerH;
        // top is the start of the border, so the border also encloses the column header row.
        const double top = y;
        if (d->print.colHeaders) {
            drawHeaderRow(p, y, colHeadH);
            y += colHeadH;
        }
        const double bottom = usableH - footerH;
        bool any = false;
        while (next < rows.size()) {
            const int r = rows[next];
            const double h = rowHeight(r);
            // any makes each page take at least one row, even a row taller than the space left.
            // Without it, such a row would never be printed and the loop would not end.
            if (any && y + h > bottom)
                break;
            drawRow(p, r, y, h);
            y += h;
            ++next;
            any = true;
        }
        if (d->print.border) {
            QPen thick(Qt::black);
            thick.setWidthF(25);
            p.setPen(thick);
            p.setBrush(Qt::NoBrush);
            // The border is at most the usable width wide. It covers the column headers and the
            // rows printed on this page.
            p.drawRect(QRectF(0, top, std::min(total, usableW), y - top));
            p.setPen(pen);
        }
        if (!footer.empty())
            drawLines(p, footer, usableH - footerH + 120, usableW, pageNo);
    } while (next < rows.size());
    p.end();
    // The result is the number of pages printed. It is 0 only when the painter could not begin on
    // the printer.
    return pageNo;
}

// ---------------------------------------------------------------------------
// PrintSheet
// ---------------------------------------------------------------------------

bool Grid::PrintSheet(int flags)
{
    Q_UNUSED(flags);
    // An open cell editor is committed first, so text still being typed is part of the printout.
    if (d->view)
        d->view->commitOpenEditor();
    // A non-empty PrintFileName sends the output to that PDF file, and the default printer is not
    // looked up.
    QString pdf = d->print.fileName;
    bool told = false;
    QPrinter printer(QPrinter::HighResolution);
    if (pdf.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() || info.printerName().isEmpty()) {
            // No printer on this workstation: the pages go into a PDF file.
            const QString stem = rt::FileNameText(ToolTipText());
            pdf = QDir::current().absoluteFilePath((stem.isEmpty() ? QStringLiteral("Liste") : stem) + QStringLiteral(".pdf"));
            told = true;
        } else {
            printer.setPrinterName(info.printerName());
        }
    }
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    printer.setPageOrientation(d->print.orientation == PrintOrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The margins are fixed at 12 mm on every side.
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setDocName(d->print.jobName.isEmpty() ? ToolTipText() : d->print.jobName);
    // print.color both sets the printer's colour mode and, in drawRow, decides whether cell
    // colours are used.
    printer.setColorMode(d->print.color ? QPrinter::Color : QPrinter::GrayScale);

    GridPrinter gp(d.get());
    const int pages = gp.print(printer);
    // The page count and the destination are stored before the failure check, so PrintPageCount
    // gives 0 after a failed attempt.
    d->print.pages = pages;
    d->print.destination = pdf.isEmpty() ? printer.printerName() : QFileInfo(pdf).absoluteFilePath();
    if (pages == 0) {
        forms::MsgBox(QStringLiteral("Impression impossible : ") + (pdf.isEmpty() ? printer.printerName() : pdf), forms::vbExclamation);
        return false;
    }
    if (told)
        forms::MsgBox(QStringLiteral("Aucune imprimante n'est installée : la liste a été enregistrée dans le fichier ")
                          + QDir::toNativeSeparators(d->print.destination),
                      forms::vbInformation);
    return true;
}

} // namespace grid
