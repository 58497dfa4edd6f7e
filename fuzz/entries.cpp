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

#include <QTemporaryDir>
#include <sqlite3.h>

namespace fuzz {

namespace {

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
        try {
            f();
        } catch (const rt::RuntimeError& e) {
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
        dao::registerJetFunctions(db_);
        // A cross join of the tables with themselves may be long: stopped.
        sqlite3_progress_handler(
            db_, 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 2000 ? 1 : 0; }, &steps_);
        for (const char* sql : kSchema)
            run(QString::fromUtf8(sql));
    }
    ~Memory() { sqlite3_close(db_); }

    // Translates and runs a statement, reading every value of every row.
    void run(const QString& jet)
    {
        steps_ = 0;
        const dao::jet::Translation tr = dao::jet::translate(jet);
        for (const QString& sql : tr.statements) {
            dao::detail::Stmt s(db_, sql);
            while (s.step())
                for (int i = 0; i < sqlite3_column_count(s.get()); ++i)
                    sqlite3_column_text(s.get(), i);
        }
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    int steps_ = 0;
};

// A database file of the layer with the same tables, and a recordset on
// them to search in.
struct Recordsets {
    QTemporaryDir dir;
    dao::DatabasePtr db;
    dao::RecordsetPtr t, u;
    Recordsets()
    {
        db = dao::DBEngine().Workspaces(0).CreateDatabase(dir.filePath(QStringLiteral("fuzz.mdb")));
        for (const char* sql : kSchema)
            db->Execute(QString::fromUtf8(sql));
        t = db->OpenRecordset(QStringLiteral("SELECT * FROM T"), dao::dbOpenDynaset);
        u = db->OpenRecordset(QStringLiteral("SELECT U.*, T.S FROM U LEFT JOIN T ON U.N = T.N"), dao::dbOpenDynaset);
    }
};

} // namespace

int sqlStatement(const uint8_t* data, size_t size)
{
    static Memory memory;
    FirstError errors;
    memory.exec("SAVEPOINT fuzz");
    errors.step([&] { memory.run(textOf(data, size)); });
    memory.exec("ROLLBACK TO fuzz");
    memory.exec("RELEASE fuzz");
    return errors.number();
}

int findCriterion(const uint8_t* data, size_t size)
{
    static Recordsets recordsets;
    const QString criterion = textOf(data, size);
    FirstError errors;
    for (const dao::RecordsetPtr& rs : {recordsets.t, recordsets.u}) {
        errors.step([&] {
            rs->FindFirst(criterion);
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
    rt::IsDate(v);
    rt::IsNumeric(v);
    rt::Val(text);
    if (const auto d = rt::parseDate(text))
        errors.step([&] { dao::parseCanonicalDate(dao::canonicalDate(*d)); });
    const QByteArray utf8 = text.toUtf8();
    dao::parseCanonicalDate(utf8.constData(), int(utf8.size()));
    errors.step([&] { rt::CDate(v).toString(); });
    errors.step([&] { rt::CDbl(v); });
    errors.step([&] { rt::CLng(v); });
    errors.step([&] { rt::CInt(v); });
    errors.step([&] { rt::CBool(v); });
    errors.step([&] { v.toDouble(); });
    errors.step([&] { v.toDateTime(); });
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
    const QString picture = eol < 0 ? all : all.left(eol);
    const QString value = eol < 0 ? QString() : all.mid(eol + 1);
    FirstError errors;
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

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> all = {
        {"sql", sqlStatement},
        {"criteria", findCriterion},
        {"conversions", conversions},
        {"format", formatPicture},
        {"settings", settingsFile},
    };
    return all;
}

} // namespace fuzz
