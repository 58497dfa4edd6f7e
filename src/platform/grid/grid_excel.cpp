// Export of the grid to a workbook (Office Open XML) through libxlsxwriter.
#include "platform/grid/grid_p.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/regional.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <xlsxwriter.h>

namespace grid {

namespace {

// Writes the export report, one line per entry, replacing any earlier file; a blank `logFile` or a
// file that cannot be opened leaves no report and raises no error.
void writeLog(const QString& logFile, const QStringList& lines)
{
    if (logFile.trimmed().isEmpty())
        return;
    QFile f(logFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&f);
    for (const QString& l : lines)
        out << l << '\n';
}

// How a column's cells go into the workbook.
enum class ExportKind { Text, Number, Date, Boolean };

// The cell type decides first, so a date, number or check box cell keeps its kind whatever its
// field; only other cell types fall back to the bound field's type, e.g. a text cell bound to a
// dbLong field exports as a number.
ExportKind kindOf(int cellType, int fieldType)
{
    switch (cellType) {
    case CellTypeDate:
        return ExportKind::Date;
    case CellTypeFloat:
    case CellTypeInteger:
    case CellTypeNumber:
        return ExportKind::Number;
    case CellTypeCheckBox:
        return ExportKind::Boolean;
    default:
        break;
    }
    // A text cell bound to a field of another type keeps the field's type.
    switch (fieldType) {
    case dao::dbDate:
        return ExportKind::Date;
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbCurrency:
    case dao::dbSingle:
    case dao::dbDouble:
        return ExportKind::Number;
    default:
        return ExportKind::Text;
    }
}

} // namespace

// Builds the workbook in one pass: the shown columns are chosen, then the optional header row,
// then each visible row in order; every failure writes the report and returns false.
bool Grid::ExportToExcel(const QString& fileName, const QString& sheetName, const QString& logFile)
{
    QStringList log;
    log << QStringLiteral("Exportation du %1 vers « %2 », feuille « %3 »")
               .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), fileName, sheetName);
    // Commits the text still being typed so that it is part of the export.
    if (d->view)
        d->view->commitOpenEditor();
    if (fileName.trimmed().isEmpty()) {
        log << QStringLiteral("Erreur : nom de fichier vide.");
        writeLog(logFile, log);
        return false;
    }

    lxw_workbook_options options {};
    // In this libxlsxwriter mode a row cannot be written to again once a later row has begun,
    // which is why `out` only ever grows.
    options.constant_memory = LXW_TRUE; // rows are written in order, one at a time
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    if (!wb) {
        log << QStringLiteral("Erreur : impossible de créer le fichier.");
        writeLog(logFile, log);
        return false;
    }
    // A blank sheet name becomes "Feuille1".
    const QByteArray sheetUtf8 = (sheetName.trimmed().isEmpty() ? QStringLiteral("Feuille1") : sheetName).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetUtf8.constData());
    if (!ws) {
        log << QStringLiteral("Erreur : nom de feuille refusé.");
        workbook_close(wb);
        // The workbook was created on disk, so the partial file is removed after closing it.
        QFile::remove(fileName);
        writeLog(logFile, log);
        return false;
    }

    lxw_format* headFmt = workbook_add_format(wb);
    format_set_bold(headFmt);
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* intFmt = workbook_add_format(wb);
    format_set_num_format(intFmt, "0");

    // Columns shown on the screen.
    std::vector<int> cols;
    // `cols` maps output column i to sheet column cols[i]; `fieldTypes` runs parallel to it, with
    // 0 when the grid is unbound.
    for (int c = 1; c <= d->sheet.maxCols(); ++c)
        if (d->sheet.colShown(c))
            cols.push_back(c);
    std::vector<int> fieldTypes;
    for (int c : cols)
        fieldTypes.push_back(d->bound.data ? d->bound.fieldType(c) : 0);
    // Number formats by decimal places of float cells.
    std::map<int, lxw_format*> floatFmts;
    // Integer cells share `intFmt`; float cells get one format per decimal count (2 when unset,
    // held to 0..15), made once and cached, e.g. 3 places gives "0.000"; other types write without
    // a format.
    auto numberFormat = [&](int c, int r) -> lxw_format* {
        const int type = d->sheet.cellType(c, r);
        if (type == CellTypeInteger)
            return intFmt;
        if (type != CellTypeFloat)
            return nullptr;
        const int places = std::clamp(d->sheet.lookup(&Style::decimals, c, r).value_or(2), 0, 15);
        auto it = floatFmts.find(places);
        if (it != floatFmts.end())
            return it->second;
        const QByteArray pic = places > 0 ? QByteArray("0.") + QByteArray(places, '0') : QByteArray("0");
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, pic.constData());
        floatFmts[places] = f;
        return f;
    };

    // `out` is the workbook row being written, one past the headers when they are exported;
    // `written` counts only data rows for the report.
    lxw_row_t out = 0;
    int written = 0;
    if (d->print.colHeaders) {
        for (size_t i = 0; i < cols.size(); ++i) {
            const QByteArray h = d->model->headerData(cols[i] - 1, Qt::Horizontal, Qt::DisplayRole).toString().toUtf8();
            worksheet_write_string(ws, out, lxw_col_t(i), h.constData(), headFmt);
        }
        ++out;
    }
    for (size_t i = 0; i < cols.size(); ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(4.0, d->sheet.colWidthTwips(cols[i]) / 121.75 * 1.1), nullptr);

    for (int r = 1; r <= d->sheet.maxRows(); ++r) {
        if (d->sheet.rowHidden(r))
            continue;
        for (size_t i = 0; i < cols.size(); ++i) {
            const int c = cols[i];
            const QString text = d->cellText(c, r);
            const lxw_col_t col = lxw_col_t(i);
            const ExportKind kind = kindOf(d->sheet.cellType(c, r), fieldTypes[i]);
            // Check boxes are written before the empty test, so an empty check box cell becomes
            // false rather than blank.
            if (kind == ExportKind::Boolean) {
                worksheet_write_boolean(ws, out, col, cells::isTicked(text) ? 1 : 0, nullptr);
                continue;
            }
            // An empty cell stays blank, but the row still takes its place in the output.
            if (text.isEmpty())
                continue;
            if (kind == ExportKind::Date) {
                // A date or number that does not parse drops through and is written as its text.
                if (auto serial = rt::parseDate(text)) {
                    const QDateTime dt = rt::fromSerial(*serial);
                    lxw_datetime x {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                                    double(dt.time().second())};
                    worksheet_write_datetime(ws, out, col, &x, dateFmt);
                    continue;
                }
            } else if (kind == ExportKind::Number) {
                if (auto n = rt::parseNumber(text)) {
                    worksheet_write_number(ws, out, col, *n, numberFormat(c, r));
                    continue;
                }
            }
            const QByteArray utf8 = text.toUtf8();
            worksheet_write_string(ws, out, col, utf8.constData(), nullptr);
        }
        ++out;
        ++written;
    }

    // Closing is what writes the file, so errors on disk show up here.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        log << QStringLiteral("Erreur : %1").arg(QString::fromUtf8(lxw_strerror(err)));
        writeLog(logFile, log);
        return false;
    }
    // The report gives the data rows written (hidden rows excluded) and the shown columns.
    log << QStringLiteral("%1 lignes et %2 colonnes exportées.").arg(written).arg(cols.size());
    writeLog(logFile, log);
    return true;
}

} // namespace grid
