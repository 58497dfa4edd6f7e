#pragma once
// The codes of a printed page header or footer: "/l", "/c", "/r" place the
// text that follows at the left, centre or right of its line; "/fb1" and
// "/fb0" bold on and off ("/fi" italic, "/fu" underline); "/fz" followed by
// a quoted size ("/fz"14"") the font size in points; "/fn" followed by a
// quoted name the font; "/n" a new line; "/p" the page number; "//" a slash.
#include <QString>
#include <array>
#include <vector>

namespace grid {

struct HeaderFont {
    QString family;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct HeaderRun {
    QString text;
    HeaderFont font;
    bool page = false; // the page number
};

struct HeaderLine {
    std::array<std::vector<HeaderRun>, 3> parts; // left, centre, right
    HeaderFont font;                             // the font at the end of the line (its height when empty)
};

std::vector<HeaderLine> parsePrintHeader(const QString& text, const HeaderFont& base);

} // namespace grid
