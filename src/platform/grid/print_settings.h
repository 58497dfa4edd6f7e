#pragma once
// How the grid prints (and exports) its sheet, and what its last printing
// gave.
#include <QString>

namespace grid {

struct PrintSettings {
    bool border = true;      // a frame around the rows of each page
    bool colHeaders = true;  // the column headers on every page (and in the export)
    bool rowHeaders = true;
    int orientation = 0;     // PrintOrientationEnum
    bool gridLines = true;
    bool color = false;      // the cells' colours
    bool shadows = true;     // grey headers
    int type = 0;            // 0: every row
    QString header;          // with the header codes (print_header.h)
    QString footer;
    QString jobName;
    QString fileName;        // a PDF file instead of the printer

    // The last printing.
    QString destination;     // the printer's name or the PDF file
    int pages = 0;
};

} // namespace grid
