// What the grid writes: printed pages (into PDF files here) and Excel
// workbooks, read back by real readers.
#include "grid_test_util.h"

#include "platform/grid/print_header.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPrinterInfo>
#include <QRegularExpression>

using namespace grid;
namespace ft = forms::testing;

namespace {

// A list as the program's lists look: headers, a date, a number, a check
// box, a hidden column.
void fillList(Grid& g, int rows)
{
    // Column 5 is hidden further down, so the printed pages and the workbook are expected to show
    // only the first four columns.
    g.setMaxCols(5);
    g.setMaxRows(rows);
    const char* heads[] = {"Immatriculation", "Dernière visite", "Périodicité (mois)", "Editer ?", "Site"};
    for (int c = 1; c <= 5; ++c)
        g.SetText(c, 0, QString::fromUtf8(heads[c - 1]));
    // Row -1 addresses a whole column, so the cell types and the hidden flag set below apply to
    // every row of that column.
    g.setRow(-1);
    g.setCol(2);
    g.setCellType(CellTypeDate);
    g.setCol(3);
    g.setCellType(CellTypeInteger);
    g.setCol(4);
    g.setCellType(CellTypeCheckBox);
    g.setCol(5);
    g.setColHidden(true);
    g.setCol(1);
    g.setColWidth(14);
    for (int r = 1; r <= rows; ++r) {
        // The number is zero-padded to four digits, so row 1 reads AB-0001 and row 120 reads
        // AB-0120, the exact texts the print and workbook tests look for.
        g.SetText(1, r, QStringLiteral("AB-%1").arg(r, 4, 10, QLatin1Char('0')));
        // Row 1 gets 31 January plus one day, that is 1 February 2024, which the print test finds
        // as 01/02/2024 and the workbook test as 2024-02-01.
        g.SetText(2, r, rt::Variant::fromDate(QDate(2024, 1, 31).addDays(r)));
        // The value is r modulo 24, so row 1 holds 1 and row 24 holds 0.
        g.SetText(3, r, rt::Variant(r % 24));
        // Odd rows are ticked and even rows are not: row 1 reads back true and row 2 false in the
        // workbook test.
        g.SetText(4, r, rt::Variant(r % 2));
        // A marker text that appears only in the hidden column, so any page containing it shows
        // that the column leaked into the output.
        g.SetText(5, r, QStringLiteral("secret"));
    }
}

} // namespace

TEST(GridPrint, HeaderCodes)
{
    HeaderFont base;
    base.family = QStringLiteral("DejaVu Sans");
    base.size = 9;
    // /c puts the text in the centre part, /fb1 turns bold on, /fz"14" sets a 14-point size, and
    // each /n ends a line, which gives three lines here.
    const auto lines = parsePrintHeader(QStringLiteral("/c/fb1/fz\"14\"Immatriculation : AB-1          Marque : Iveco /n/n"), base);
    ASSERT_EQ(lines.size(), 3u); // the text line and two empty lines
    ASSERT_EQ(lines[0].parts[1].size(), 1u);
    EXPECT_TRUE(lines[0].parts[0].empty());
    const HeaderRun& run = lines[0].parts[1][0];
    EXPECT_EQ(run.text, QStringLiteral("Immatriculation : AB-1          Marque : Iveco "));
    EXPECT_TRUE(run.font.bold);
    EXPECT_EQ(run.font.size, 14);
    EXPECT_EQ(lines[2].font.size, 14); // empty lines take the current size

    // A font code carries on to later runs, so the bold set after Gauche makes the right part
    // bold. /p becomes a page-number run, and //x yields the literal text /x.
    const auto mixed = parsePrintHeader(QStringLiteral("/lGauche/fb1/rPage /p//x"), base);
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].parts[0][0].text, QStringLiteral("Gauche"));
    EXPECT_FALSE(mixed[0].parts[0][0].font.bold);
    ASSERT_EQ(mixed[0].parts[2].size(), 3u);
    EXPECT_TRUE(mixed[0].parts[2][0].font.bold);
    EXPECT_TRUE(mixed[0].parts[2][1].page);
    EXPECT_EQ(mixed[0].parts[2][2].text, QStringLiteral("/x"));
}

TEST(GridPrint, EveryRowLandscapeWithHeadersOnEachPage)
{
    ft::GTestSession session;
    QTemporaryDir dir;
    Grid g;
    fillList(g, 120);
    g.setPrintBorder(true);
    g.setPrintColHeaders(true);
    g.setPrintRowHeaders(false);
    g.setPrintOrientation(PrintOrientationLandscape);
    g.setPrintGrid(true);
    g.setPrintColor(false);
    g.setPrintShadows(false);
    g.setPrintType(0);
    g.setPrintHeader(QStringLiteral("/c/fb1/fz\"14\"Immatriculation : AB-0001          Marque : Iveco /n/n"));
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    // Giving a file name makes PrintSheet write a PDF there instead of going to a printer. Because
    // of that, no message box is expected below.
    g.setPrintFileName(pdf);

    ASSERT_TRUE(g.PrintSheet(1));
    EXPECT_EQ(g.PrintDestination(), QFileInfo(pdf).absoluteFilePath());
    // 120 rows do not fit on one landscape page, so at least two pages are needed.
    EXPECT_GE(g.PrintPageCount(), 2);
    EXPECT_TRUE(session.boxes().empty()); // a file asked for: nothing to tell
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/MediaBox")); // (orientation checked below through the text layout)

    const QString text = testsupport::pdfText(pdf);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext n'est pas installé (paquet poppler-utils) : texte du PDF non vérifié";
    // pdftotext separates pages with form feeds, so the split gives one string per printed page,
    // and their count must match the grid's page count.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), g.PrintPageCount());
    for (const QString& page : pages) {
        // The print header and the column headers must both appear on every page, not only on the
        // first.
        EXPECT_TRUE(page.contains(QStringLiteral("Immatriculation : AB-0001"))) << page.left(300).toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Dernière visite")));
        EXPECT_TRUE(page.contains(QStringLiteral("Périodicité (mois)")));
        EXPECT_FALSE(page.contains(QStringLiteral("secret"))); // the hidden column
    }
    EXPECT_TRUE(text.contains(QStringLiteral("AB-0001")));
    EXPECT_TRUE(text.contains(QStringLiteral("01/02/2024"))); // row 1's date
    EXPECT_TRUE(text.contains(QStringLiteral("AB-0120")));   // the last row
    // Each row printed once.
    EXPECT_EQ(text.count(QStringLiteral("AB-0077")), 1);
    // Landscape: the page is wider than high.
    const QString info = testsupport::run(QStringLiteral("pdfinfo"), {pdf});
    // An empty pdfinfo output is taken to mean the tool is missing, and the orientation check is
    // then skipped without failing.
    if (!info.isEmpty()) {
        // pdfinfo reports the page size as width x height, so a landscape page has a first number
        // larger than the second.
        const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
        const auto m = size.match(info);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
}

TEST(GridPrint, WithoutPrinterThePagesGoToAFileAndTheUserIsTold)
{
    // With a default printer present, PrintSheet would print on paper, so this test only runs
    // where there is none.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "une imprimante est installée : l'impression irait sur papier";
    ft::GTestSession session;
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The fallback PDF is written into the current directory. The directory is switched to the
    // temporary one and restored before any assertion can return early.
    QDir::setCurrent(dir.path());
    Grid g;
    fillList(g, 3);
    // The tool tip text becomes the PDF's name, Histo visites.pdf, as checked below.
    g.setToolTipText(QStringLiteral("Histo visites"));
    // Queues an OK answer for the information box that PrintSheet shows with the path of the file
    // it wrote.
    ft::answerNext(forms::vbOK);
    const bool ok = g.PrintSheet(1);
    QDir::setCurrent(previous);
    ASSERT_TRUE(ok);
    const QString expected = QDir(dir.path()).absoluteFilePath(QStringLiteral("Histo visites.pdf"));
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_EQ(g.PrintDestination(), expected);
    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_TRUE(session.lastBox().prompt.contains(expected)) << session.lastBox().prompt.toStdString();
    EXPECT_EQ(session.lastBox().icon, forms::vbInformation);
}

TEST(GridExcel, WorkbookReadBackByARealReader)
{
    ft::GTestSession session;
    QTemporaryDir dir;
    Grid g;
    fillList(g, 4);
    // Row 3 is hidden so the export can be checked to leave it out.
    g.setRow(3);
    g.setRowHidden(true);
    g.setPrintColHeaders(true);
    // The upper-case .XLS name is kept as given, even though the content written is an Open XML
    // zip.
    const QString file = dir.filePath(QStringLiteral("Relances.XLS"));
    const QString log = dir.filePath(QStringLiteral("export.log"));
    ASSERT_TRUE(g.ExportToExcel(file, QStringLiteral("Feuille1"), log));
    EXPECT_TRUE(QFile::exists(file)); // the name given, extension included
    EXPECT_TRUE(QFile::exists(log));
    QFile zip(file);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    // Open XML workbooks are zip archives, and a zip file starts with the bytes PK.
    EXPECT_TRUE(zip.read(2) == "PK"); // an Open XML workbook

    bool available = false;
    const QJsonDocument doc = testsupport::readWorkbook(file, &available);
    if (!available)
        GTEST_SKIP() << "openpyxl n'est pas installé (paquet python3-openpyxl) : classeur non relu";
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc[QStringLiteral("sheets")].toArray().at(0).toString(), QStringLiteral("Feuille1"));
    // Each row read back is an array of cells, and each cell is an array of kind, value and number
    // format, e.g. ["date", "2024-02-01", "dd/mm/yyyy"].
    const QJsonArray rows = doc[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 4); // headers and the three rows shown
    const QJsonArray head = rows[0].toArray();
    ASSERT_EQ(head.size(), 4); // the hidden column left out
    EXPECT_EQ(head[0].toArray()[1].toString(), QStringLiteral("Immatriculation"));
    EXPECT_EQ(head[1].toArray()[1].toString(), QStringLiteral("Dernière visite"));
    EXPECT_EQ(head[3].toArray()[1].toString(), QStringLiteral("Editer ?"));

    const QJsonArray first = rows[1].toArray();
    EXPECT_EQ(first[0].toArray()[0].toString(), QStringLiteral("text"));
    EXPECT_EQ(first[0].toArray()[1].toString(), QStringLiteral("AB-0001"));
    EXPECT_EQ(first[1].toArray()[0].toString(), QStringLiteral("date"));
    // The date is written as a real date cell, so the reader returns it in ISO form, with a
    // day-first display format beside it.
    EXPECT_EQ(first[1].toArray()[1].toString(), QStringLiteral("2024-02-01"));
    EXPECT_EQ(first[1].toArray()[2].toString(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(first[2].toArray()[0].toString(), QStringLiteral("number"));
    EXPECT_EQ(first[2].toArray()[1].toDouble(), 1.0);
    EXPECT_EQ(first[3].toArray()[0].toString(), QStringLiteral("bool"));
    EXPECT_TRUE(first[3].toArray()[1].toBool());
    // Row 3 is hidden: the third line read is the grid's fourth row.
    EXPECT_EQ(rows[3].toArray()[0].toArray()[1].toString(), QStringLiteral("AB-0004"));
    // The second data line is grid row 2, an even row, so its box is unticked.
    EXPECT_FALSE(rows[2].toArray()[3].toArray()[1].toBool());

    // Without PrintColHeaders, the rows start on the first line.
    g.setPrintColHeaders(false);
    // The same file is written over, here with an empty log path.
    ASSERT_TRUE(g.ExportToExcel(file, QStringLiteral("Feuille1"), QString()));
    const QJsonArray again = testsupport::readWorkbook(file, &available)[QStringLiteral("rows")].toArray();
    EXPECT_EQ(again[0].toArray()[0].toArray()[1].toString(), QStringLiteral("AB-0001"));
}

TEST(GridExcel, AFileThatCannotBeWrittenIsReported)
{
    ft::GTestSession session;
    QTemporaryDir dir;
    Grid g;
    fillList(g, 2);
    const QString log = dir.filePath(QStringLiteral("export.log"));
    // The first call fails because the folder does not exist. The second fails because Excel
    // forbids square brackets in sheet names.
    EXPECT_FALSE(g.ExportToExcel(dir.filePath(QStringLiteral("absent/Relances.XLS")), QStringLiteral("Feuille1"), log));
    EXPECT_FALSE(g.ExportToExcel(dir.filePath(QStringLiteral("x.XLS")), QStringLiteral("a[b]"), log));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failures must leave an error line, containing Erreur, in the log file.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Erreur")));
}
