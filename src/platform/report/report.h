#pragma once
// The report engine: a report file (our own XML format, described in this
// folder's README) opened into a report object whose sections, objects,
// formula fields, tables and record selection the program may change before
// it prints the report or shows it in a viewer (viewer.h).
//
//   report::Application app;
//   auto rpt = app.OpenReport(folder + "/IMPVEH.RPT");
//   rpt->Database().Tables().Item(1).setLocation(mainDatabaseFile);
//   rpt->setRecordSelectionFormula("{TVEH.TVEH_IMMAT} = 'AB-123-CD'");
//   rpt->PrintOut(false);
//
// Collections count from 1, as the program's code does. Every failure is a
// run-time error (rt::RuntimeError) with a French description that names
// the file, table, formula or object at fault; a report that cannot be read
// or prepared is never printed in part.
#include "platform/runtime/errors.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPrinter;
class QPagedPaintDevice;
class QWidget;

namespace report {

// Kinds of report objects.
enum ObjectKind { KindField = 1, KindText = 2, KindLine = 3, KindBox = 4, KindList = 5 };
// Kinds of section.
enum SectionKind { ReportHeader = 1, PageHeader = 2, Details = 3, PageFooter = 4 };
// Kind of the members of FormulaFields.
enum FieldKind { FormulaField = 2 };
// What a field object shows.
enum SpecialField { NoSpecial = 0, PrintDate = 1, PageNumber = 2, PageCount = 3 };

// A read-only ordered collection, counted from 1. Item() out of range
// raises 9.
template <class T>
class Collection {
public:
    int Count() const { return int(items_.size()); }
    T& Item(int index) const
    {
        if (index < 1 || index > Count())
            rt::Raise(rt::ErrSubscript);
        return *items_[size_t(index - 1)];
    }
    auto begin() const { return Iter {items_.begin()}; }
    auto end() const { return Iter {items_.end()}; }

    std::vector<std::unique_ptr<T>> items_;

private:
    struct Iter {
        typename std::vector<std::unique_ptr<T>>::const_iterator it;
        T& operator*() const { return **it; }
        Iter& operator++()
        {
            ++it;
            return *this;
        }
        bool operator!=(const Iter& o) const { return it != o.it; }
    };
};

// The font of a text-bearing object. Size and weight are the report's;
// an empty name keeps the family the report gives; the character set is
// kept and has no effect on drawing.
class Font {
public:
    QString Name() const { return family_; }
    void setName(const QString& name)
    {
        if (!name.isEmpty())
            family_ = name;
    }
    int Charset() const { return charset_; }
    void setCharset(int charset) { charset_ = charset; }
    double Size() const { return size_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    QFont qfont() const;

    QString family_;
    double size_ = 9;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    int charset_ = 0;
};

// Horizontal placement of text in its box.
enum class Align { Left, Center, Right };

// One object of a section. Geometry is in millimetres from the section's
// top left corner (the left margin of the page).
class ReportObject {
public:
    explicit ReportObject(int kind) : kind_(kind) {}
    virtual ~ReportObject() = default;
    int Kind() const { return kind_; }
    QString Name() const { return name_; }
    const QRectF& rect() const { return rect_; }
    bool suppressIfEmpty() const { return suppressIfEmpty_; }

    QString name_;
    QRectF rect_;
    bool suppressIfEmpty_ = false;

private:
    int kind_;
};

// Fixed text.
class TextObject : public ReportObject {
public:
    TextObject() : ReportObject(KindText) {}
    report::Font& Font() { return font_; }
    QString Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }

    report::Font font_;
    QString text_;
    Align align_ = Align::Left;
    bool wrap_ = false;
};

// A database field {TABLE.FIELD}, a formula field {@NAME} or a special
// field (print date, page number, page count) shown through its format, a
// text in which "%1" stands for the field's value and "%2" for the page
// count ("Page %1 / %2").
class FieldObject : public ReportObject {
public:
    FieldObject() : ReportObject(KindField) {}
    report::Font& Font() { return font_; }
    QString Source() const { return source_; }

    report::Font font_;
    QString source_;          // "{TVEH.TVEH_IMMAT}", "{@LIBUSER3}"; empty for a special field
    SpecialField special_ = NoSpecial;
    QString format_ = QStringLiteral("%1");
    Align align_ = Align::Left;
    bool wrap_ = false;
};

// A line from the top left to the bottom right corner of its rect (a
// horizontal or vertical line has a zero height or width), or a box.
class LineObject : public ReportObject {
public:
    explicit LineObject(int kind) : ReportObject(kind) {}
    double width_ = 0.3;      // pen width, mm
    QColor colour_ = Qt::black;
    QColor fill_;             // boxes: invalid for none
};

// The rows of a linked table as a list with column headers; rows that do
// not fit continue on the next page under the page header.
class ListObject : public ReportObject {
public:
    ListObject() : ReportObject(KindList) {}
    struct Column {
        QString header;
        QString source;       // {TABLE.FIELD} or {@NAME}
        double width = 0;     // mm
        Align align = Align::Left;
    };
    QString table_;
    std::vector<Column> columns_;
    report::Font font_;
    report::Font headerFont_;
    double headerHeight_ = 6; // mm
    double rowHeight_ = 5;    // mm
    QColor headerFill_;
};

class Section {
public:
    int Kind() const { return kind_; }
    QString Name() const { return name_; }
    Collection<ReportObject>& ReportObjects() { return objects_; }
    double height() const { return height_; }

    int kind_ = Details;
    QString name_;
    double height_ = 0;       // mm
    Collection<ReportObject> objects_;
};

class FormulaFieldDefinition {
public:
    int Kind() const { return FormulaField; }
    // With braces and at sign: "{@LIBUSER3}".
    QString Name() const { return QStringLiteral("{@") + name_ + QLatin1Char('}'); }
    QString FormulaFieldName() const { return name_; }
    QString Text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

    QString name_;
    QString text_;
};

// A table of the report: the first is read by the record selection; each
// later one through its link to an earlier table (left outer: a row
// without a match leaves the linked fields empty).
class DatabaseTable {
public:
    QString Name() const { return name_; }
    // The database file; empty: the first table's. A relative name is
    // taken from the report file's folder.
    QString Location() const { return location_; }
    void setLocation(const QString& location) { location_ = location; }

    QString name_;
    QString location_;
    QString linkFrom_;        // "TABLE.FIELD" of an earlier table (empty for the first)
    QString linkTo_;          // field of this table
    QString order_;           // field of this table the rows are read in order of
};

class ReportDatabase {
public:
    Collection<DatabaseTable>& Tables() { return tables_; }
    Collection<DatabaseTable> tables_;
};

// Paper and margins, in millimetres.
struct PageSetup {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double marginLeft = 15, marginTop = 15, marginRight = 15, marginBottom = 15;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString FileName() const { return fileName_; }
    QString Title() const { return title_; }
    Collection<Section>& Sections() { return sections_; }
    Collection<FormulaFieldDefinition>& FormulaFields() { return formulas_; }
    ReportDatabase& Database() { return database_; }
    QString RecordSelectionFormula() const { return selection_; }
    void setRecordSelectionFormula(const QString& formula) { selection_ = formula; }
    const PageSetup& pageSetup() const { return page_; }

    // The printer the report prints on: the default printer with the
    // report's paper, orientation and margins, or what PrinterSetup chose.
    QPrinter& printer();
    // The page setup dialog for the printer; false when cancelled.
    bool PrinterSetup(QWidget* parent);
    // Prints every page on printer(); with promptUser, the print dialog
    // first (false when the user cancels it). Raises a run-time error when
    // the report cannot be prepared or the printer refuses the job.
    bool PrintOut(bool promptUser, QWidget* parent = nullptr);
    // Writes every page into a PDF file.
    void ExportToPdf(const QString& fileName);

    // Reads the records and lays the pages out, then draws them on a
    // printer (or a PDF writer) whose page layout it sets; returns the number
    // of pages. Used by PrintOut, ExportToPdf and the viewer.
    int render(QPagedPaintDevice& device, QPrinter* printer);

    // Members filled by the file reader.
    QString fileName_;
    QString title_;
    PageSetup page_;
    Collection<Section> sections_;
    Collection<FormulaFieldDefinition> formulas_;
    ReportDatabase database_;
    QString selection_;

private:
    std::unique_ptr<QPrinter> printer_;
};

using ReportPtr = std::shared_ptr<Report>;

// The engine's application object.
class Application {
public:
    // Opens a report file. 53 when the file is missing, 321 when it is not a
    // report this engine can read (not UTF-8, not the format of the README,
    // a number that is not finite, a file larger than any report); the
    // description names the file.
    ReportPtr OpenReport(const QString& fileName) const;
};

// Reads a report from the content of its file, as OpenReport does once the
// file is read: `fileName` names the file in errors and gives the folder of
// relative table locations. 321 when the content is not a report.
ReportPtr readReport(const QString& fileName, const QByteArray& content);

} // namespace report
