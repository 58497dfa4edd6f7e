/*
 * Runs fuzz input bytes through seven readers of outside text: Jet statements translated and run
 * on SQLite in memory, find criteria on dynaset recordsets, lenient conversions, Format pictures,
 * settings files, word packages and report files. FirstError wraps each risky call so that only
 * rt::RuntimeError is taken as a refusal and its number returned. The in-memory database, the
 * recordsets, the temporary folder and the report database are function-local statics, built on
 * first use and shared by every later input in the process. The SQL entry undoes each input's
 * changes through a savepoint, so every statement sees the same starting tables.
 */
#include "entries.h"

#include "frame/G_SERV.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_internal.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/jet_sql.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"
#include "platform/report/report.h"
#include "platform/report/report_layout.h"
#include "platform/word/application.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

// Bytes that are not valid UTF-8 become replacement characters rather than failing, so every input
// reaches the reader as some text.
QString textOf(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs steps and keeps the number of the first run-time error among them;
// each step runs whatever the ones before it did.
class FirstError {
public:
    template <class F>
    void step(F&& f)
    {
        // Only rt::RuntimeError is caught here; any other exception leaves the step and the entry
        // point.
        try {
            f();
        } catch (const rt::RuntimeError& e) {
            // Later errors never overwrite the first, but an error numbered 0 leaves the slot
            // looking empty, so a later one can still take it.
            if (!number_)
                number_ = e.Number();
        }
    }
    int number() const { return number_; }

private:
    int number_ = 0;
};

// The tables the statements and criteria run on: numbers, text, dates and
// yes/no values, with Nulls and values at the edges of their ranges.
const char* const kSchema[] = {
    "CREATE TABLE T (N LONG, X DOUBLE, S TEXT(50), D DATETIME, B BIT)",
    "CREATE TABLE U (K TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, N SHORT, D DATETIME)",
    "INSERT INTO T VALUES (1, 2.5, 'Peugeot', #01/31/2024#, True)",
    "INSERT INTO T VALUES (2147483647, 1E300, 'été Œuvre', #12/31/9999 23:59:59#, False)",
    "INSERT INTO T VALUES (-2147483648, -0.5, '', #01/01/100#, False)",
    "INSERT INTO T VALUES (Null, Null, Null, Null, Null)",
    "INSERT INTO U VALUES ('AB-123', 7, #02/29/2000 12:30#)",
    "INSERT INTO U VALUES ('ab-124', -32768, Null)",
};

// A connection of SQLite in memory with the layer's functions: the
// statements run as the layer runs them, without its files.
class Memory {
public:
    Memory()
    {
        sqlite3_open(":memory:", &db_);
        // Registered before the schema runs, so translated statements that call Jet functions
        // resolve.
        dao::registerJetFunctions(db_);
        // A cross join of the tables with themselves may be long: stopped.
        sqlite3_progress_handler(
            db_, 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 2000 ? 1 : 0; }, &steps_);
        // The schema goes through run, so the tables are built by the same translator the fuzzed
        // statements take.
        for (const char* sql : kSchema)
            run(QString::fromUtf8(sql));
    }
    ~Memory() { sqlite3_close(db_); }

    // Translates and runs a statement, reading every value of every row.
    void run(const QString& jet)
    {
        // Resets the progress budget for each call to run, not for each translated statement: all
        // of one input's statements share about 2000 × 1000 = 2,000,000 SQLite virtual-machine
        // steps before the handler stops them.
        steps_ = 0;
        // One Jet statement may translate to several SQLite statements; they are prepared and
        // stepped in order.
        const dao::jet::Translation tr = dao::jet::translate(jet);
        for (const QString& sql : tr.statements) {
            dao::detail::Stmt s(db_, sql);
            // Fetching every column as text forces each value to be computed and converted,
            // including results of the registered functions.
            while (s.step())
                for (int i = 0; i < sqlite3_column_count(s.get()); ++i)
                    sqlite3_column_text(s.get(), i);
        }
    }
    // Errors are ignored; it only drives the savepoint around each input.
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    int steps_ = 0;
};

// A database file of the layer with the same tables, and a recordset on
// them to search in.
struct Recordsets {
    // Declared before db, so the folder exists when the database is created and is destroyed only
    // after db is released.
    QTemporaryDir dir;
    dao::DatabasePtr db;
    dao::RecordsetPtr t, u;
    Recordsets()
    {
        db = dao::DBEngine().Workspaces(0).CreateDatabase(dir.filePath(QStringLiteral("fuzz.mdb")));
        for (const char* sql : kSchema)
            db->Execute(QString::fromUtf8(sql));
        t = db->OpenRecordset(QStringLiteral("SELECT * FROM T"), dao::dbOpenDynaset);
        // U.N holds 7 and -32768 and T.N none of these, so the left join gives both U rows a Null
        // T.S and criteria meet Nulls from a joined column.
        u = db->OpenRecordset(QStringLiteral("SELECT U.*, T.S FROM U LEFT JOIN T ON U.N = T.N"), dao::dbOpenDynaset);
    }
};

// A folder of the harness's own, for the files the readers take.
const QTemporaryDir& folder()
{
    // Made on first call and kept for the process; each entry reuses the same file names in it.
    static const QTemporaryDir dir;
    return dir;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString file = folder().filePath(name);
    QFile f(file);
    // Truncate keeps a shorter input from leaving the tail of a longer earlier one; a failed open
    // still returns the path.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return file;
}

// The parts of a package ("name" NUL "content" NUL ...) zipped by the
// engine's own writer.
QByteArray zippedParts(const QByteArray& bytes)
{
    word::Package p;
    const QList<QByteArray> pieces = bytes.split('\0');
    // Pieces are taken in name/content pairs; a last unpaired piece is dropped and an empty name
    // skipped, e.g. "a\0x\0b" gives only part "a" with content "x".
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
        if (!pieces[i].isEmpty())
            p.setBytes(QString::fromUtf8(pieces[i]), pieces[i + 1]);
    return p.zipBytes();
}

// What the letters do in a document: each bookmark (the first ten) typed
// over, rows added from the first one's row, a cell typed into.
void fillLikeALetter(word::Application& app, word::Document& doc, FirstError& errors)
{
    QStringList names;
    for (size_t i = 0; i < doc.stories().size(); ++i) {
        const word::StoryMap& m = doc.map(int(i));
        // Reading each story's whole text walks its map before the bookmarks are touched.
        m.text(0, m.length());
        // At most ten names are kept across all stories, in story order; a name found twice is
        // kept twice.
        for (const word::Marker& marker : m.markers)
            if (word::isName(marker.node, "w:bookmarkStart") && names.size() < 10)
                names << QString::fromUtf8(marker.node.attribute("w:name").value());
    }
    for (const QString& name : names) {
        // Reading and typing are separate steps, so a refused read does not stop the typing, and
        // one bookmark's refusal does not stop the next.
        errors.step([&] { doc.Bookmarks().Item(name).Range().Text(); });
        errors.step([&] {
            doc.Bookmarks().Item(name).Select();
            // The tab and the paragraph mark in the text make the typing split runs and paragraphs
            // inside the bookmark.
            app.Selection().TypeText(QStringLiteral("Valeur\tà côté\rsuite"));
        });
    }
    // Without a bookmark there is no place to start from in a table.
    if (names.isEmpty())
        return;
    // The moves used to add rows: end of the first bookmark's row, right into the next cell, a
    // value typed, then one cell further.
    errors.step([&] {
        doc.Bookmarks().Item(names.front()).Select();
        app.Selection().EndKey(word::wdRow);
        app.Selection().MoveRight(word::wdCell);
        app.Selection().TypeText(QStringLiteral("AB-123-CD"));
        app.Selection().MoveRight(word::wdCell);
    });
}

// The small fixed database of the reports: the vehicle sheet's tables and
// those of the engine's tests, a few records each.
const char* const kReportSchema[] = {
    "CREATE TABLE TVEH (TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, TVEH_MARQUE TEXT(30), TVEH_CODCLI TEXT(10), "
    "TVEH_ComplIdent TEXT(50), TVEH_Note1 MEMO, TVEH_Note2 MEMO)",
    "CREATE TABLE TCLI (TCLI_CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, TCLI_RS TEXT(50), TCLI_ADRFACT1 TEXT(50), "
    "TCLI_ADRFACT2 TEXT(50), TCLI_ADRFACT3 TEXT(50), TCLI_CODPFACT TEXT(10), TCLI_VILLEFACT TEXT(40), TCLI_TEL1 TEXT(20))",
    "CREATE TABLE TVEH_DETAIL (TVEH_DETAIL_Immat TEXT(20), TVEH_DETAIL_TypTrav TEXT(3), TVEH_DETAIL_Period SHORT, TVEH_DETAIL_DatVis DATETIME)",
    "CREATE TABLE TTYP (TTYP_CODE TEXT(3) CONSTRAINT PrimaryKey PRIMARY KEY, TTYP_LIBELLE TEXT(50))",
    "INSERT INTO TVEH VALUES ('AB-123-CD', 'RENAULT', 'DUP01', 'Clio', 'Pneus hiver', Null)",
    "INSERT INTO TVEH VALUES ('L''ÉCLAIR', 'PEUGEOT', 'ABSENT', Null, Null, 'Révision')",
    "INSERT INTO TCLI VALUES ('DUP01', 'Garage Dupont', '12 rue des Lilas', '', Null, '69003', 'LYON', '04 78 00 00 01')",
    "INSERT INTO TVEH_DETAIL VALUES ('AB-123-CD', 'VID', 12, #01/31/2024#)",
    "INSERT INTO TVEH_DETAIL VALUES ('AB-123-CD', 'CT', 24, #08/31/2023#)",
    "INSERT INTO TVEH_DETAIL VALUES ('AB-123-CD', 'XXX', Null, Null)",
    "INSERT INTO TTYP VALUES ('VID', 'Vidange')",
    "INSERT INTO TTYP VALUES ('CT', 'Contrôle technique')",
    "CREATE TABLE V (IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY, MARQUE TEXT(30), CODCLI TEXT(10), NOTE TEXT(50))",
    "CREATE TABLE C (CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, NOM TEXT(50), VILLE TEXT(40))",
    "CREATE TABLE W (IMMAT TEXT(20), CODE TEXT(3), PERIOD SHORT, DATVIS DATETIME)",
    "CREATE TABLE T (CODE TEXT(3) CONSTRAINT PrimaryKey PRIMARY KEY, LIB TEXT(50))",
    "INSERT INTO V VALUES ('AB-123-CD', 'RENAULT', 'DUP01', 'Pneus hiver')",
    "INSERT INTO C VALUES ('DUP01', 'Garage Dupont', 'Lyon')",
    "INSERT INTO W VALUES ('AB-123-CD', 'VID', 12, #01/31/2024#)",
    "INSERT INTO T VALUES ('VID', 'Vidange')",
};

QString reportDatabase()
{
    // Built once on first call; later reports reuse the file, so a report that changes it changes
    // it for the rest of the run.
    static const QString file = [] {
        const QString f = folder().filePath(QStringLiteral("fiche.mdb"));
        dao::DatabasePtr db = dao::DBEngine().Workspaces(0).CreateDatabase(f);
        for (const char* sql : kReportSchema)
            db->Execute(QString::fromUtf8(sql));
        // Closed so that the report, pointed at the file by path, opens it itself.
        db->Close();
        return f;
    }();
    return file;
}

} // namespace

int sqlStatement(const uint8_t* data, size_t size)
{
    static Memory memory;
    FirstError errors;
    // Everything the input does, table drops included, is rolled back to this point, so the next
    // input starts on the kSchema tables.
    memory.exec("SAVEPOINT fuzz");
    errors.step([&] { memory.run(textOf(data, size)); });
    memory.exec("ROLLBACK TO fuzz");
    // ROLLBACK TO keeps the savepoint open; releasing it stops savepoints from piling up across
    // inputs.
    memory.exec("RELEASE fuzz");
    return errors.number();
}

int findCriterion(const uint8_t* data, size_t size)
{
    // Shared across inputs: the current record left by one input is where the next one starts.
    static Recordsets recordsets;
    const QString criterion = textOf(data, size);
    FirstError errors;
    for (const dao::RecordsetPtr& rs : {recordsets.t, recordsets.u}) {
        errors.step([&] {
            rs->FindFirst(criterion);
            // The second search in each direction runs only after a match, from the record the
            // first one found.
            if (!rs->NoMatch())
                rs->FindNext(criterion);
        });
        errors.step([&] {
            rs->FindLast(criterion);
            if (!rs->NoMatch())
                rs->FindPrevious(criterion);
        });
    }
    return errors.number();
}

int conversions(const uint8_t* data, size_t size)
{
    const QString text = textOf(data, size);
    const rt::Variant v(text);
    FirstError errors;
    // These three run outside any step, so a run-time error from them is not caught here.
    rt::IsDate(v);
    rt::IsNumeric(v);
    rt::Val(text);
    // A date that parses is written in canonical form and parsed back.
    if (const auto d = rt::parseDate(text))
        errors.step([&] { dao::parseCanonicalDate(dao::canonicalDate(*d)); });
    const QByteArray utf8 = text.toUtf8();
    // The raw text itself is tried as a canonical date, as UTF-8 bytes.
    dao::parseCanonicalDate(utf8.constData(), int(utf8.size()));
    errors.step([&] { rt::CDate(v).toString(); });
    errors.step([&] { rt::CDbl(v); });
    errors.step([&] { rt::CLng(v); });
    errors.step([&] { rt::CInt(v); });
    errors.step([&] { rt::CBool(v); });
    errors.step([&] { v.toDouble(); });
    errors.step([&] { v.toDateTime(); });
    // A number that parses is also rounded to a 64-bit integer, by the default rounding and toward
    // zero.
    if (const auto n = rt::parseNumber(text)) {
        const rt::Variant number(*n);
        errors.step([&] { number.toString(); });
        errors.step([&] { rt::CDate(number).toString(); });
        errors.step([&] { rt::toInt64(*n); });
        errors.step([&] { rt::toInt64(*n, rt::Rounding::TowardZero); });
    }
    return errors.number();
}

int formatPicture(const uint8_t* data, size_t size)
{
    const QString all = textOf(data, size);
    const qsizetype eol = all.indexOf(QLatin1Char('\n'));
    // The text is split at its first newline, e.g. "0.00\n3.5" gives picture "0.00" and value
    // "3.5"; with no newline the value is empty.
    const QString picture = eol < 0 ? all : all.left(eol);
    const QString value = eol < 0 ? QString() : all.mid(eol + 1);
    FirstError errors;
    // One value is formatted as a number, as a date and as text, each only when it parses, each in
    // its own step.
    if (const auto n = rt::parseNumber(value))
        errors.step([&] { rt::Format(rt::Variant(*n), picture); });
    if (const auto d = rt::parseDate(value))
        errors.step([&] { rt::Format(rt::Variant::fromDateSerial(*d), picture); });
    errors.step([&] { rt::Format(rt::Variant(value), picture); });
    return errors.number();
}

int settingsFile(const uint8_t* data, size_t size)
{
    FirstError errors;
    errors.step([&] { Lire_Params_Locaux(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))); });
    return errors.number();
}

int wordPackage(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A zip file begins with "PK", so other bytes are read as name/content parts and zipped here.
    if (!bytes.startsWith("PK"))
        bytes = zippedParts(bytes);
    const QString model = writeFile(QStringLiteral("RELVEH.dotx"), bytes);
    FirstError errors;
    errors.step([&] {
        word::Application app;
        word::Document& doc = app.Documents().Add(model);
        // The same FirstError is passed in, so a refusal inside the filling counts as the first
        // error while the outer step goes on.
        fillLikeALetter(app, doc, errors);
        const QString letter = writeFile(QStringLiteral("lettre.docx"), doc.package().zipBytes());
        // What the engine writes, it reads again.
        try {
            // A RuntimeError on reopening is not a refusal but a fault: abort makes the fuzzer
            // report it instead of the step swallowing it.
            app.Documents().Open(letter);
        } catch (const rt::RuntimeError& e) {
            std::fprintf(stderr, "the letter written cannot be read again: %d %s\n", e.Number(), e.what());
            std::abort();
        }
    });
    return errors.number();
}

int reportFile(const uint8_t* data, size_t size)
{
    FirstError errors;
    errors.step([&] {
        const report::ReportPtr rpt = report::readReport(folder().filePath(QStringLiteral("FICHE.RPT")),
                                                         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        // Every table the report names is read from the fixed database, whatever location the
        // input gave.
        for (report::DatabaseTable& t : rpt->Database().Tables())
            t.setLocation(reportDatabase());
        report::detail::layOut(*rpt);
    });
    return errors.number();
}

const std::vector<Entry>& entries()
{
    // The names must match the corpus folders under fuzz/corpus.
    static const std::vector<Entry> all = {
        {"sql", sqlStatement},
        {"criteria", findCriterion},
        {"conversions", conversions},
        {"format", formatPicture},
        {"settings", settingsFile},
        {"word", wordPackage},
        {"report", reportFile},
    };
    return all;
}

} // namespace fuzz
