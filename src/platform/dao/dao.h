#pragma once
// The database layer: the engine, workspaces, databases, recordsets, fields
// and table definitions that the program uses, under the names it uses, on
// SQLite files. Statements are written in the Jet dialect and translated.
//
// Storage conventions (shared by every file this layer writes, so that any
// SQLite reader can query the files without registering anything):
// - text columns are declared "TEXT(n) COLLATE NOCASE" (memo: "LONGTEXT
//   COLLATE NOCASE", a declaration with text affinity): keys, indexes, Seek
//   and joins between columns follow that rule. Statements compare texts
//   with the program's own comparison JETTEXT (without letter case,
//   accents significant, accented letters sorted beside their base letter),
//   named in the translated statement, never in a schema;
// - dates are stored as text "YYYY-MM-DD HH:MM:SS" ("DATETIME") and compare
//   as dates;
// - yes/no columns are declared "BIT" and hold -1 (true) or 0;
// - numbers: "TINYINT" (byte), "SMALLINT", "INTEGER" (long), "REAL"
//   (single), "DOUBLE", "CURRENCY".
// Execute translates Jet DDL (CREATE TABLE with TEXT(n), MEMO, LONG, SHORT,
// BIT, DATETIME, COUNTER...) to these declarations.
//
// Sharing: files keep SQLite's default rollback journal (opening changes
// nothing in a file, apart from the one conversion of a file written by an
// older version: see OpenDatabase). No connection keeps a statement pending
// or a transaction open between two calls of the program: recordsets read
// their rows in one short read and read again, by key, the rows that other
// connections changed. Every write takes the write lock first (BEGIN
// IMMEDIATE); a connection that meets a lock retries for LockWait()
// milliseconds, showing the wait through the wait indicator, then raises
// 3218.
#include "platform/runtime/errors.h"
#include "platform/runtime/variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dao {

using rt::Variant;

enum RecordsetTypeEnum { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8 };
enum RecordsetOptionEnum { dbReadOnly = 4, dbSeeChanges = 512, dbFailOnError = 128 };
enum EditModeEnum { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };
enum DataTypeEnum {
    dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6,
    dbDouble = 7, dbDate = 8, dbText = 10, dbMemo = 12
};
enum IdleEnum { dbFreeLocks = 1 };

class Database;
class Recordset;
class TableDef;
using DatabasePtr = std::shared_ptr<Database>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using TableDefPtr = std::shared_ptr<TableDef>;

// A field: of a recordset (Value readable and, while editing, writable) or of
// a table definition (Name, Type, Size, AllowZeroLength, DefaultValue).
class Field {
public:
    virtual ~Field() = default;
    virtual QString Name() const = 0;
    virtual int Type() const = 0;          // DataTypeEnum
    virtual int Size() const = 0;          // characters for text fields, else bytes
    virtual Variant Value() const = 0;     // Null kept apart from ""
    virtual void setValue(const Variant& v) = 0;
    // Definition properties, for fields made by TableDef::CreateField.
    virtual void setType(int type) = 0;
    virtual void setSize(int size) = 0;
    virtual bool AllowZeroLength() const = 0;
    virtual void setAllowZeroLength(bool allow) = 0;
    virtual QString DefaultValue() const = 0;
    virtual void setDefaultValue(const QString& expr) = 0;
};
using FieldPtr = std::shared_ptr<Field>;

// Ordered collection of fields; lookup by name ignores letter case and
// raises 3265 for an unknown name.
class Fields {
public:
    virtual ~Fields() = default;
    virtual int Count() const = 0;
    virtual Field& operator[](int index) = 0;
    virtual Field& operator[](const QString& name) = 0;
    virtual bool Contains(const QString& name) const = 0;
    // Table definitions only: adds the column to the table (3191 when it exists).
    virtual void Append(const FieldPtr& field) = 0;
};

class TableDef {
public:
    virtual ~TableDef() = default;
    virtual QString Name() const = 0;  // as the table definition spells it
    virtual dao::Fields& FieldsCollection() = 0;
    virtual FieldPtr CreateField(const QString& name, int type = dbText, int size = 0) = 0;
};

class TableDefs {
public:
    virtual ~TableDefs() = default;
    virtual int Count() = 0;
    virtual TableDefPtr operator[](int index) = 0;
    virtual TableDefPtr operator[](const QString& name) = 0; // 3265 when unknown
    virtual bool Contains(const QString& name) = 0;
    virtual void Refresh() = 0;
};

class Recordset {
public:
    virtual ~Recordset() = default;

    virtual int Type() const = 0; // RecordsetTypeEnum
    virtual QString Name() const = 0; // the table name or the statement
    virtual dao::Fields& FieldsCollection() = 0;
    Field& Fields(const QString& name) { return FieldsCollection()[name]; }
    Field& Fields(int index) { return FieldsCollection()[index]; }

    // Navigation. Moving past the ends sets EOF/BOF; moving with no current
    // record where one is needed raises 3021.
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0; // the engine's EOF and BOF (EOF is a C macro)
    // Records reached so far (all of them after MoveLast), as the engine counts.
    virtual long RecordCount() = 0;
    // 0-based position among the records; setting it moves there (lazy fetch).
    virtual long AbsolutePosition() = 0;
    virtual void setAbsolutePosition(long pos) = 0;

    // Bookmarks are short ASCII digit strings (they survive being held as
    // text); an unknown one raises 3159.
    virtual QByteArray Bookmark() = 0;                 // 3021 without current record
    virtual void setBookmark(const QByteArray& bookmark) = 0;
    virtual QByteArray LastModified() = 0;             // bookmark of the last added/changed record

    // Find with a criterion in Jet syntax ("TVEH_IMMAT = 'AB''1'", dates #mm/dd/yyyy#).
    // Without a match, NoMatch is true and the current record stays where it
    // was. A field the recordset lacks raises 3070. Equalities on a field use
    // an index built once per recordset and field (until the rows change).
    virtual void FindFirst(const QString& criteria) = 0;
    virtual void FindNext(const QString& criteria) = 0;
    virtual void FindPrevious(const QString& criteria) = 0;
    virtual void FindLast(const QString& criteria) = 0;
    virtual bool NoMatch() const = 0;

    // Table-type recordsets: the index ("PrimaryKey") and Seek "=" with 1..3 values
    // (also ">=", ">", "<=", "<"). Without a match there is no current record.
    virtual QString Index() const = 0;
    virtual void setIndex(const QString& name) = 0;
    virtual void Seek(const QString& op, const Variant& k1, const Variant& k2 = Variant(), const Variant& k3 = Variant()) = 0;

    // AddNew/Edit, then field values, then Update (or CancelUpdate). Moving
    // drops a pending edit. After Update of a new record the current record
    // is the one before AddNew (LastModified gives the new one). After
    // Delete there is no current record (3167) until the next move.
    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void Update() = 0;
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;
    virtual int EditMode() const = 0; // EditModeEnum
    virtual bool Updatable() const = 0;

    virtual void Requery() = 0;
    virtual void Close() = 0;
};

class Database {
public:
    virtual ~Database() = default;
    virtual QString Name() const = 0; // the file name it was opened with
    virtual RecordsetPtr OpenRecordset(const QString& source, int type = 0, int options = 0) = 0;
    virtual void Execute(const QString& sql, int options = 0) = 0;
    virtual long RecordsAffected() const = 0;
    virtual TableDefs& TableDefsCollection() = 0;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;
    virtual void Close() = 0;
};

class Workspace {
public:
    virtual ~Workspace() = default;
    // Shared, read-write unless told otherwise; read-only when the file or
    // its folder may not be written (writes then raise 3027). 3024 when the
    // file is missing, 3049 when it is not a database this layer can open,
    // 3051 when it cannot be read (a write-ahead log or an interrupted
    // write that only a user allowed to write in its folder can settle).
    // A read-write open first converts a file an older version wrote (its
    // write-ahead log back to the rollback journal, its text columns from
    // the collation JETTEXT to NOCASE), once and only with exclusive use of
    // the file: when another connection has it open, at a later opening.
    virtual DatabasePtr OpenDatabase(const QString& name, bool exclusive = false, bool readOnly = false, const QString& connect = QString()) = 0;
    virtual DatabasePtr CreateDatabase(const QString& name) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual Workspace& Workspaces(int index) = 0;
    virtual void Idle(int action = dbFreeLocks) = 0;
};

// The one engine of the program.
Engine& DBEngine();

// Whether a record source is a statement (a query, an action or a
// definition; a query between parentheses) rather than the name of a table.
// The layer opens and counts sources by this one answer.
bool isStatement(const QString& source);

// How long a statement that meets a lock held by another connection keeps
// trying before it raises 3218, in milliseconds: 5000, or the number of
// seconds the environment variable TOLVARK_ATTENTE_VERROU gives.
int LockWait();
void setLockWait(int ms);

// Told true when a statement starts waiting for a lock, false once it is
// done or has given up. It runs inside the waiting call: it may change the
// mouse pointer, never run an event loop.
using WaitIndicator = std::function<void(bool waiting)>;
void setWaitIndicator(WaitIndicator indicator);

// Translation of a Jet statement or criterion to SQLite, for tests and tools.
QString TranslateJetSql(const QString& jetSql);

} // namespace dao
