/*
 * Draws laid-out pages on a Qt paged device, turning millimetres into device pixels through the
 * device's logical resolution. paintPages opens the painter, clamps the requested range, starts a
 * device page between pages, and gives each page its 1-based number out of the full count, which
 * page-number text uses.
 */
#include "platform/report/report_paint.h"

#include "platform/runtime/errors.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace report::detail {

namespace {

constexpr int ErrPrinter = 482; // the platform's printer error

class PagePainter {
public:
    // Gives device pixels per millimetre, since an inch is 25.4 mm: at 600 dpi, 1 mm is about 23.6
    // pixels.
    PagePainter(QPainter& painter, const QPaintDevice& device)
        : painter_(painter), kx_(device.logicalDpiX() / 25.4), ky_(device.logicalDpiY() / 25.4)
    {
    }

    void paint(const Page& page, int number, int count)
    {
        for (const Item& it : page.items) {
            switch (it.type) {
            case Item::Text:
                text(it, number, count);
                break;
            case Item::Line:
                painter_.setPen(pen(it));
                painter_.drawLine(px(it.rect.topLeft()), px(it.rect.bottomRight()));
                break;
            case Item::Box:
                // A box with no pen width draws only its fill. The brush is reset afterwards so
                // that later lines and text are not filled.
                painter_.setPen(it.penWidth > 0 ? pen(it) : QPen(Qt::NoPen));
                painter_.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
                painter_.drawRect(px(it.rect));
                painter_.setBrush(Qt::NoBrush);
                break;
            }
        }
    }

private:
    QPainter& painter_;
    double kx_;
    double ky_;

    QPointF px(const QPointF& mm) const { return QPointF(mm.x() * kx_, mm.y() * ky_); }
    QRectF px(const QRectF& mm) const { return QRectF(px(mm.topLeft()), px(mm.bottomRight())); }

    QPen pen(const Item& it) const
    {
        QPen p(it.colour.isValid() ? it.colour : QColor(Qt::black));
        // The pen is at least one device pixel wide, so that thin rules stay visible. It is scaled
        // by the x factor only.
        p.setWidthF(std::max(it.penWidth * kx_, 1.0));
        p.setCapStyle(Qt::FlatCap);
        return p;
    }

    void text(const Item& it, int number, int count)
    {
        const QString s = itemText(it, number, count);
        if (s.isEmpty())
            return;
        const QFont font = it.font->qfont();
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        int flags = it.align == Align::Center ? Qt::AlignHCenter : it.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
        // Wrapped text starts at the top of its box, while single-line text is centred vertically.
        flags |= it.wrap ? (Qt::TextWordWrap | Qt::AlignTop) : Qt::AlignVCenter;
        const QRectF r = px(it.rect);
        // Text wider or taller than its box is cut at the box.
        const QRectF needed = QFontMetricsF(font, painter_.device()).boundingRect(r, flags, s);
        // Clips only when the measured text overflows by more than half a pixel, saving the
        // painter state only then.
        const bool clip = needed.width() > r.width() + 0.5 || needed.height() > r.height() + 0.5;
        if (clip) {
            painter_.save();
            painter_.setClipRect(r);
        }
        painter_.drawText(r, flags, s);
        if (clip)
            painter_.restore();
    }
};

} // namespace

void paintPages(QPagedPaintDevice& device, const std::vector<Page>& pages, int first, int last, const QString& failure)
{
    QPainter painter;
    if (!painter.begin(&device))
        rt::Raise(ErrPrinter, failure);
    PagePainter pp(painter, device);
    const int count = int(pages.size());
    first = std::max(first, 0);
    // When last is below first, nothing is drawn. Numbers count from the first laid-out page even
    // when only a range is printed.
    last = std::min(last, count - 1);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        pp.paint(pages[size_t(i)], i + 1, count);
    }
    painter.end();
}

} // namespace report::detail
