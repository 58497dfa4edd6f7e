#pragma once
// Laying a report out in pages: each section filled with the current
// record's values, empty objects marked for it suppressed and the space they
// leave closed, lists grown to their rows, and the whole cut into pages
// under the page header and above the page footer.
#include "platform/report/report.h"

#include <QSizeF>
#include <vector>

namespace report::detail {

class Prepared;

// One thing to draw, in millimetres from the paper's top left corner.
struct Item {
    enum Type { Text, Line, Box };
    Type type = Text;
    QRectF rect;
    QString text;
    const Font* font = nullptr;
    Align align = Align::Left;
    bool wrap = false;
    // Page number and count are known when the page is drawn: `text` is
    // then the field's format, "%1" standing for the field's value and
    // "%2" for the page count.
    SpecialField special = NoSpecial;
    double penWidth = 0;
    QColor colour;
    QColor fill;
};

struct Page {
    std::vector<Item> items;
};

// The text of an item on page `number` of `count`.
QString itemText(const Item& item, int number, int count);

// The paper's size in millimetres, in the report's orientation.
QSizeF paperSize(const PageSetup& page);

// Opens the report's tables, reads the records and lays every page out.
// Nothing is drawn yet: an error leaves no page behind.
std::vector<Page> layOut(Report& report);
std::vector<Page> layOut(Prepared& prepared);

} // namespace report::detail
