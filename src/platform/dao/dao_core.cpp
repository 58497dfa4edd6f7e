// Connections, statements, errors and value conversions of the database layer.
#include "platform/dao/dao_internal.h"

#include "platform/dao/jet_functions.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace dao::detail {

// ------------------------------------------------------------------ errors

void itemNotFound(const QString& item)
{
    // The item goes in as the error's third argument, and the text is left empty.
    throw rt::RuntimeError(rt::ErrItemNotFound, QString(), item);
}

QString tableNotFoundText(const QString& table)
{
    // The table name replaces %1 exactly as given. raiseSqlite passes in the last dotted part of
    // the engine's name, so "main.T" shows as "T".
    return QStringLiteral("Le moteur de base de données ne peut pas trouver la table ou la requête source « %1 ». Assurez-vous qu'elle existe et que son nom est correctement orthographié.")
        .arg(table);
}

namespace {

QString afterColon(const QString& msg)
{
    // For "no such column: T.x" this gives "T.x". A message with no colon gives an empty string,
    // not the whole message.
    const int i = msg.indexOf(QLatin1Char(':'));
    return i < 0 ? QString() : msg.mid(i + 1).trimmed();
}

} // namespace

void raiseSqlite(sqlite3* db, int rc, const QString& file)
{
    // The extended code and the message come from the connection when there is one. Without a
    // connection, as after a failed open that yields no handle, rc stands in for the extended code
    // and sqlite3_errstr gives a generic text.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Left empty when no file is given, so the texts that name the database drop the name instead
    // of showing empty quotes.
    const QString shown = file.isEmpty() ? QString() : QDir::toNativeSeparators(file);
    // Errors raised by the layer's own SQL functions carry their number.
    const int jet = msg.indexOf(QLatin1String("JET:"));
    if (jet >= 0) {
        // For a message holding "JET:3075:bad", rest is "3075:bad". The error is raised with
        // number 3075 and text "bad", and the full engine message goes along. When the part before
        // the colon is not a number, the error is classified like any other below.
        const QString rest = msg.mid(jet + 4);
        const int colon = rest.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int number = rest.left(colon).toInt(&ok);
        if (ok)
            throw rt::RuntimeError(number, rest.mid(colon + 1), msg);
    }
    // Kept, with an empty text, for the primary codes that no case names. The default case sets
    // only a text and keeps this number.
    int number = 3219;
    QString text;
    // Masking keeps the primary code. For example, SQLITE_CONSTRAINT_NOTNULL (1299) & 0xff gives
    // SQLITE_CONSTRAINT (19), so extended and primary codes land in the same case.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        // This compares the extended code read from the connection, so a NOT NULL failure is told
        // apart from the other constraint failures.
        if (ext == SQLITE_CONSTRAINT_NOTNULL) {
            number = 3314;
            // "NOT NULL constraint failed: T.Col" gives "T.Col" here, and the section call then
            // keeps "Col".
            QString col = afterColon(msg);
            text = QStringLiteral("Le champ « %1 » ne peut pas contenir de valeur Null car sa propriété Null interdit est définie à Oui. Entrez une valeur dans ce champ.")
                       .arg(col.section(QLatin1Char('.'), -1));
        } else {
            // Unique, primary key, check and other constraint failures all get this number with an
            // empty text.
            number = 3022;
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        number = 3218;
        // With a file, %1 becomes « path » with a leading space. Without one it becomes nothing,
        // so the sentence still reads.
        text = QStringLiteral("Opération impossible pour l'instant : la base de données%1 est verrouillée par un autre utilisateur. "
                              "Rien n'a été perdu : réessayez dans un instant.")
                   .arg(shown.isEmpty() ? QString() : QStringLiteral(" « %1 »").arg(shown));
        break;
    case SQLITE_READONLY:
        number = 3027;
        text = QStringLiteral("Impossible de mettre à jour : la base de données%1 est en lecture seule.")
                   .arg(shown.isEmpty() ? QString() : QStringLiteral(" « %1 »").arg(shown));
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        number = 3049;
        text = QStringLiteral("Impossible d'ouvrir la base de données « %1 ». Ce n'est peut-être pas une base de données reconnue par l'application, ou le fichier est peut-être endommagé.")
                   .arg(shown);
        break;
    case SQLITE_FULL:
        number = 3026;
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        number = 3051;
        text = QStringLiteral("Le moteur de base de données ne peut pas ouvrir le fichier « %1 ». Il est déjà ouvert en mode exclusif par un autre utilisateur, ou vous devez avoir l'autorisation d'afficher ses données.")
                   .arg(shown);
        break;
    case SQLITE_IOERR:
        number = 3043;
        text = QStringLiteral("Erreur de disque ou de réseau sur « %1 ».").arg(shown);
        break;
    case SQLITE_ERROR:
        // The message tests run in this order. The specific prefixes come first, and the broad
        // "syntax error" and near-quote tests come last, so that they only catch what is left.
        if (msg.startsWith(QLatin1String("no such table"))) {
            number = 3078;
            // "no such table: main.T" names the table as "T" in the text.
            text = tableNotFoundText(afterColon(msg).section(QLatin1Char('.'), -1));
        } else if (msg.startsWith(QLatin1String("no such column"))) {
            number = 3061;
            text = QStringLiteral("Trop peu de paramètres. 1 attendu. (Champ inconnu : %1)").arg(afterColon(msg));
        } else if (msg.startsWith(QLatin1String("ambiguous column name"))) {
            number = 3079;
            text = QStringLiteral("Le champ « %1 » spécifié peut faire référence à plusieurs tables de la clause FROM de votre instruction SQL.")
                       .arg(afterColon(msg));
        } else if (msg.startsWith(QLatin1String("no such function"))) {
            number = 3085;
            text = QStringLiteral("Fonction « %1 » non définie dans l'expression.").arg(afterColon(msg));
        } else if (msg.contains(QLatin1String("already exists"))) {
            number = 3010;
            text = QStringLiteral("L'objet existe déjà : %1").arg(msg);
        } else if (msg.startsWith(QLatin1String("duplicate column name"))) {
            number = 3191;
            text = QStringLiteral("Impossible de définir le champ « %1 » plus d'une fois.").arg(afterColon(msg));
        } else if (msg.startsWith(QLatin1String("no such index"))) {
            number = 3800;
            text = QStringLiteral("« %1 » n'est pas un index de cette table.").arg(afterColon(msg));
        } else if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("near \""))) {
            number = 3075;
            text = QStringLiteral("Erreur de syntaxe dans l'instruction (%1).").arg(msg);
        } else {
            number = 3075;
            text = QStringLiteral("Instruction refusée par le moteur de base de données (%1).").arg(msg);
        }
        break;
    case SQLITE_MISMATCH:
        number = 13;
        break;
    case SQLITE_TOOBIG:
        number = 3163;
        break;
    default:
        text = QStringLiteral("Erreur du moteur de base de données (%1).").arg(msg);
    }
    // Every path ends in this throw. The text may be empty, and the engine's message is always
    // passed as the third argument.
    throw rt::RuntimeError(number, text, msg);
}

// ---------------------------------------------------------------- statements

Stmt::Stmt(sqlite3* db, const QString& sql, const QString& file) : db_(db), file_(file)
{
    const QByteArray u = sql.toUtf8();
    // The whole UTF-8 buffer is given with its length, so SQL holding a NUL byte is not cut short.
    // No prepare flags are set.
    const int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), 0, &s_, nullptr);
    // endWait runs after the prepare whether or not it succeeded.
    endWait();
    if (rc != SQLITE_OK) {
        // On failure the object keeps no statement before the error is raised.
        s_ = nullptr;
        raiseSqlite(db, rc, file);
    }
}

Stmt& Stmt::operator=(Stmt&& o) noexcept
{
    // The self-move check matters: without it, finalize would destroy the very statement that is
    // about to be kept.
    if (this != &o) {
        // The statement currently held is finalized first so it is not leaked. The source's
        // pointer is then cleared so that its destructor does not finalize the moved statement.
        finalize();
        db_ = o.db_;
        s_ = o.s_;
        file_ = o.file_;
        o.s_ = nullptr;
    }
    return *this;
}

Stmt::~Stmt() { finalize(); }

void Stmt::finalize()
{
    // Clearing s_ makes a second call, or the destructor after an explicit finalize, do nothing.
    if (s_)
        sqlite3_finalize(s_);
    s_ = nullptr;
}

void bindValue(sqlite3_stmt* s, int index, const rt::Variant& v)
{
    // Any variant type that has no case here binds nothing at this index.
    switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Null:
        sqlite3_bind_null(s, index);
        break;
    case rt::VarType::Integer:
    case rt::VarType::Long:
        // Integer and Long are both bound as 64-bit integers.
        sqlite3_bind_int64(s, index, v.toLong());
        break;
    case rt::VarType::Double:
        sqlite3_bind_double(s, index, v.toDouble());
        break;
    case rt::VarType::Boolean:
        // A true value is stored as -1, not 1. readValue accepts any non-zero integer as true.
        sqlite3_bind_int(s, index, v.toBool() ? -1 : 0);
        break;
    case rt::VarType::Date: {
        const QByteArray d = canonicalDate(v.toDateSerial());
        // SQLITE_TRANSIENT is needed because d is destroyed when this case ends; SQLite copies the
        // bytes before that.
        sqlite3_bind_text(s, index, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        break;
    }
    case rt::VarType::String: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(s, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QString unbracketed(const QString& name)
{
    // "[T]" gives "T". "[T" or "T]" comes back unchanged, and "[]" gives an empty name.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

QString jetDefault(const QString& sqlDefault)
{
    // The length check keeps a lone "'" (which both starts and ends with a quote) from being taken
    // as a quoted text. For example, 'it''s' becomes "it's".
    if (sqlDefault.size() >= 2 && sqlDefault.startsWith(QLatin1Char('\'')) && sqlDefault.endsWith(QLatin1Char('\''))) {
        QString inner = sqlDefault.mid(1, sqlDefault.size() - 2);
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return sqlDefault;
}

int TableSchema::column(const QString& n) const
{
    // A linear, case-insensitive search that returns the first match, or -1 when there is none.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// ------------------------------------------------------------------ values

namespace {

bool numericType(int t)
{
    // Only these types let readValue turn stored text into a number; Boolean, Text, Memo and Date
    // do not.
    return t == dbByte || t == dbInteger || t == dbLong || t == dbSingle || t == dbDouble || t == dbCurrency;
}

double numberOf(const rt::Variant& v)
{
    // Text must parse as a number or error 13 is raised. A date counts as its serial number.
    if (v.isString()) {
        auto n = rt::parseNumber(v.toString());
        if (!n)
            rt::Raise(13);
        return *n;
    }
    if (v.isDate())
        return v.toDateSerial();
    return v.toDouble();
}

} // namespace

rt::Variant convertForColumn(const rt::Variant& v, int daoType, int size, const QString& fieldName)
{
    // Null and Empty become Null for every column type before any type check. NOT NULL is
    // therefore not enforced here.
    if (v.isNull() || v.isEmpty())
        return rt::Variant::Null();
    switch (daoType) {
    case dbText:
    case dbMemo: {
        const QString s = v.toString();
        // The limit applies only to Text with a positive size; Memo has none. Length is counted in
        // QString UTF-16 units.
        if (daoType == dbText && size > 0 && s.size() > size)
            rt::Raise(3163, QStringLiteral("Le champ « %1 » est trop petit pour accepter le volume de données que vous avez tenté d'ajouter (%2 caractères au plus).")
                           .arg(fieldName)
                           .arg(size));
        return rt::Variant(s);
    }
    case dbBoolean:
        // A date given to a yes/no column raises 13; every other kind goes through toBool.
        if (v.isDate())
            rt::Raise(13);
        return rt::Variant(v.toBool());
    case dbByte:
    case dbInteger:
    case dbLong: {
        // Rounding half to even comes before the range test. For example, 2.5 becomes 2, and 255.5
        // becomes 256, which overflows a Byte column.
        const double d = rt::roundHalfEven(numberOf(v));
        const double lo = daoType == dbByte ? 0 : daoType == dbInteger ? -32768 : double(std::numeric_limits<int32_t>::min());
        const double hi = daoType == dbByte ? 255 : daoType == dbInteger ? 32767 : double(std::numeric_limits<int32_t>::max());
        if (d < lo || d > hi)
            rt::Raise(3349, QStringLiteral("Dépassement de capacité du champ numérique « %1 ».").arg(fieldName));
        // Long is returned as int. Byte and Integer are returned as int16_t, which holds 0..255 as
        // well.
        if (daoType == dbLong)
            return rt::Variant(int(d));
        return rt::Variant(int16_t(d));
    }
    case dbSingle:
    case dbDouble:
    case dbCurrency:
        // These types get no rounding and no range check; Currency is kept as a double like the
        // others.
        return rt::Variant(numberOf(v));
    case dbDate:
        // A date is accepted as is; text must parse as a date; a number is taken as a serial.
        // Anything else raises 13.
        if (v.isDate())
            return v;
        if (v.isString()) {
            if (auto d = rt::parseDate(v.toString()))
                return rt::Variant::fromDateSerial(*d);
            rt::Raise(13);
        }
        if (v.isNumber())
            return rt::Variant::fromDateSerial(v.toDouble());
        rt::Raise(13);
    default:
        // Any other column type keeps the value unchanged.
        return v;
    }
}

rt::Variant readValue(const Cell& c, int daoType)
{
    // This is the SQLite storage class of the stored value. A stored NULL reads as Null whatever
    // the column type.
    const int st = c.type;
    if (st == SQLITE_NULL)
        return rt::Variant::Null();
    // The UTF-8 bytes are decoded only on the paths that need a text.
    auto text = [&] { return QString::fromUtf8(c.p, c.n); };
    switch (daoType) {
    case dbText:
    case dbMemo:
        // A number stored in a text column is read back as its formatted text.
        if (st == SQLITE_FLOAT)
            return rt::Variant(rt::numberText(c.d));
        if (st == SQLITE_INTEGER)
            return rt::Variant(QString::number(c.i));
        return rt::Variant(text());
    case dbBoolean:
        if (st == SQLITE_INTEGER)
            return rt::Variant(c.i != 0);
        if (st == SQLITE_FLOAT)
            return rt::Variant(c.d != 0);
        // Stored text goes through the run-time string conversion to yes/no.
        return rt::Variant(rt::Variant(text()).toBool());
    case dbByte:
    case dbInteger:
        if (st == SQLITE_INTEGER)
            return rt::Variant(int16_t(c.i));
        // A non-integer stored value falls through to the second switch, which reads it by its
        // storage class.
        break;
    case dbLong:
        if (st == SQLITE_INTEGER)
            return rt::Variant(int64_t(c.i));
        break;
    case dbSingle:
    case dbDouble:
    case dbCurrency:
        if (st == SQLITE_INTEGER)
            return rt::Variant(double(c.i));
        if (st == SQLITE_FLOAT)
            return rt::Variant(c.d);
        break;
    case dbDate:
        if (st == SQLITE_TEXT) {
            // The canonical stored form is tried first, then the general date parse. Text that is
            // neither comes back as plain text.
            if (auto d = parseCanonicalDate(c.p, c.n))
                return rt::Variant::fromDateSerial(*d);
            const QString q = text();
            if (auto d = rt::parseDate(q))
                return rt::Variant::fromDateSerial(*d);
            return rt::Variant(q);
        }
        // A number written by other means: a date when it is one.
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) {
            const double serial = st == SQLITE_INTEGER ? double(c.i) : c.d;
            // A number becomes a date only when rt::isDateSerial accepts it; otherwise it stays a
            // double.
            if (rt::isDateSerial(serial))
                return rt::Variant::fromDateSerial(serial);
            return rt::Variant(serial);
        }
        break;
    default:
        break;
    }
    // By the stored value: expressions, and values of another kind than
    // their column's (written by other means).
    switch (st) {
    case SQLITE_INTEGER:
        return rt::Variant(int64_t(c.i));
    case SQLITE_FLOAT:
        return rt::Variant(c.d);
    case SQLITE_TEXT:
        // Text in the canonical stored-date form reads as a date even in a column of another type
        // or of none.
        if (isStoredDateText(c.p, c.n))
            return rt::Variant::fromDateSerial(*parseCanonicalDate(c.p, c.n));
        if (numericType(daoType)) {
            // Text in a numeric column becomes a number when it parses as one, and stays text when
            // it does not.
            if (auto x = rt::parseNumber(text()))
                return rt::Variant(*x);
        }
        return rt::Variant(text());
    default:
        // Any other storage class, such as a blob, is read as UTF-8 text from its bytes.
        return rt::Variant(text());
    }
}

// ---------------------------------------------------------------- database

namespace {

void configure(sqlite3* db)
{
    // Extended result codes make raiseSqlite see codes like SQLITE_CONSTRAINT_NOTNULL; masking
    // with 0xff there recovers the primary code.
    sqlite3_extended_result_codes(db, 1);
    installBusyHandler(db);
    // Names between double quotes are names, never texts.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // With both flags off, an unknown double-quoted name fails as "no such column" instead of
    // being read as a string literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerJetFunctions(db);
}

void execSimple(sqlite3* db, const char* sql, const QString& file)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    endWait();
    // SQLite's message is freed unread. raiseSqlite reads the message again from the connection.
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raiseSqlite(db, rc, file);
}

// The first 100 bytes of the file, read through SQLite's own handle.
QByteArray fileHeader(sqlite3* db)
{
    // This reads at offset 0 through SQLite's own file handle, so no second handle is opened on
    // the file. Any failure returns an empty array.
    sqlite3_file* file = nullptr;
    // The first 100 bytes of an SQLite file form its database header.
    QByteArray head(100, '\0');
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xRead(file, head.data(), int(head.size()), 0) != SQLITE_OK)
        return QByteArray();
    return head;
}

// The file's header says it keeps a write-ahead log.
bool walHeader(const QByteArray& head) { return head.size() >= 20 && head[18] == 2 && head[19] == 2; }

[[noreturn]] void raiseUnreadable(const QString& shown, bool wal)
{
    // Only the text differs between the two cases, and both raise 3051. The second names the
    // "-journal" file beside the database.
    if (wal)
        rt::Raise(3051, QStringLiteral("La base de données « %1 » est restée au format à journal d'écriture anticipée (WAL) d'une version "
                                       "précédente, et son dossier est en lecture seule : elle ne peut pas être lue. Ouvrez-la une fois "
                                       "avec ce programme depuis un compte qui a le droit d'écrire dans ce dossier (elle est alors "
                                       "convertie au format partagé), ou donnez ce droit.")
                            .arg(shown));
    rt::Raise(3051, QStringLiteral("La base de données « %1 » a été laissée inachevée par une écriture interrompue (fichier « %2 ») "
                                   "et ne peut pas être remise en état d'ici : son dossier est en lecture seule. Ouvrez-la une fois "
                                   "depuis un compte qui a le droit d'écrire dans ce dossier : l'écriture interrompue sera alors annulée.")
                        .arg(shown, shown + QStringLiteral("-journal")));
}

} // namespace

std::shared_ptr<DbCore> DbCore::open(const QString& name, bool exclusive, bool readOnly, bool create)
{
    auto core = std::make_shared<DbCore>();
    core->name = name;
    core->exclusive = exclusive;
    QString path = name;
    // A path with backslashes that does not exist is retried with forward slashes. For example,
    // "data\base.db" becomes "data/base.db" when that file exists or when creating.
    if (!QFileInfo::exists(path) && path.contains(QLatin1Char('\\'))) {
        QString alt = path;
        alt.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QFileInfo::exists(alt) || create)
            path = alt;
    }
    core->path = path;
    // Texts show the name as given, in native separators, not the path actually opened.
    const QString shown = QDir::toNativeSeparators(name);
    QFileInfo info(path);
    if (create) {
        // Creating refuses an existing file with 3204.
        if (info.exists())
            rt::Raise(3204, QStringLiteral("La base de données « %1 » existe déjà.").arg(shown));
    } else {
        if (!info.exists())
            rt::Raise(3024, QStringLiteral("Fichier « %1 » introuvable.").arg(shown));
        const QString notDb = QStringLiteral("Impossible d'ouvrir la base de données « %1 ». Ce n'est pas une base de données reconnue par l'application, ou le fichier est endommagé%2.");
        // A folder or an empty file is refused here. SQLite would open an empty file as a new,
        // empty database.
        if (info.isDir())
            rt::Raise(3049, notDb.arg(shown, QStringLiteral(" (c'est un dossier)")));
        if (info.size() == 0)
            rt::Raise(3049, notDb.arg(shown, QStringLiteral(" (le fichier est vide)")));
        // The file is never opened here besides SQLite's own handle: closing
        // another handle on it would drop the locks this process holds on it.
        if (!info.isReadable())
            rt::Raise(3051, QStringLiteral("Le moteur de base de données ne peut pas ouvrir le fichier « %1 » : vous devez avoir l'autorisation de lire ses données.").arg(shown));
    }
    // Read-write as asked, so that an interrupted write left by another
    // program is rolled back; read-only where writing is refused (a file or
    // a folder the user may not write in: the journal could not be made).
    const bool writable = create || (info.isWritable() && QFileInfo(info.absolutePath()).isWritable());
    // A created file is never read-only. An existing one is read-only when asked, or when the file
    // or its folder cannot be written.
    core->readOnly = !create && (readOnly || !writable);
    // NOMUTEX means SQLite does not serialize calls on this connection, so it must be used by one
    // thread at a time.
    int flags = (core->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* c = nullptr;
    // QFile::encodeName gives the file name in the system's 8-bit encoding.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c, flags, nullptr);
    if (rc != SQLITE_OK) {
        try {
            // SQLite can return a handle even when the open fails. raiseSqlite reads its message
            // first, and the handle is closed before the error passes on.
            raiseSqlite(c, rc, name);
        } catch (...) {
            sqlite3_close_v2(c);
            throw;
        }
    }
    // The handle is stored before configuring so that the catch below closes it on any later
    // error.
    core->db = c;
    try {
        configure(c);
        const QByteArray head = fileHeader(c);
        // A new file has no header yet, so only existing files are checked for the SQLite magic
        // string. An unreadable header gives an empty array and fails this check.
        if (!create && !head.startsWith(QByteArray("SQLite format 3\0", 16)))
            rt::Raise(3049, QStringLiteral("Impossible d'ouvrir la base de données « %1 ». Ce n'est pas une base de données reconnue par l'application, ou le fichier est endommagé.").arg(shown));
        // Conversion of files from an older version needs write access, so it runs only on
        // existing files opened read-write.
        if (!core->readOnly && !create)
            upgradeOldFile(c, walHeader(head));
        // Reading the schema tells a damaged or unreadable file at once.
        sqlite3_stmt* s = nullptr;
        // Counting sqlite_master makes SQLite read the schema, so a damaged or locked file fails
        // here rather than at first use.
        int step = sqlite3_prepare_v2(c, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
        if (step == SQLITE_OK) {
            step = sqlite3_step(s);
            sqlite3_finalize(s);
            // A row counts as success. If the prepare failed, step still holds the prepare's code.
            if (step == SQLITE_ROW)
                step = SQLITE_OK;
        }
        endWait();
        if (step != SQLITE_OK) {
            // Read-only, a first read that would have to write: the journal
            // of an interrupted write to roll back, or the files of a
            // write-ahead log to make.
            if (core->readOnly && ((step & 0xff) == SQLITE_READONLY || (step & 0xff) == SQLITE_CANTOPEN))
                raiseUnreadable(shown, walHeader(head));
            raiseSqlite(c, step, name);
        }
        // A new file gets its header now: an empty file is no database.
        if (create)
            execSimple(c, "PRAGMA user_version = 0", name);
        if (exclusive)
            execSimple(c, "PRAGMA locking_mode=EXCLUSIVE", name);
    } catch (...) {
        // Clearing db keeps ~DbCore's closeAll from closing the handle a second time when core is
        // destroyed.
        sqlite3_close_v2(core->db);
        core->db = nullptr;
        throw;
    }
    return core;
}

// Closes the live recordsets, the kept data-version statement and the connection.
DbCore::~DbCore() { closeAll(); }

void DbCore::checkOpen() const
{
    // 3420 for a closed core or one without a connection.
    if (closed || !db)
        rt::Raise(3420);
}

void DbCore::checkWritable() const
{
    checkOpen();
    if (readOnly)
        rt::Raise(3027, QStringLiteral("Impossible de mettre à jour : la base de données « %1 » est ouverte en lecture seule "
                                       "(le fichier ou son dossier ne peut pas être modifié depuis ce compte).")
                            .arg(QDir::toNativeSeparators(name)));
}

long DbCore::exec(const QString& sql)
{
    checkOpen();
    Stmt s(db, sql, name);
    // Rows are stepped to the end and discarded.
    while (s.step()) {
    }
    // sqlite3_changes counts only the last INSERT, UPDATE or DELETE. After any other statement it
    // still reports an earlier count.
    return long(sqlite3_changes(db));
}

void DbCore::commit()
{
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    endWait();
    if (rc == SQLITE_OK)
        return;
    try {
        // The error is built while the connection still holds COMMIT's message. ROLLBACK runs only
        // afterwards, and its result is ignored.
        raiseSqlite(db, rc, name);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

qint64 DbCore::dataVersion()
{
    checkOpen();
    // Prepared once and kept. It is reset after each read, so the next call steps it afresh. No
    // row gives 0.
    if (!dataVersion_)
        dataVersion_ = Stmt(db, QStringLiteral("PRAGMA data_version"), name);
    sqlite3_stmt* s = dataVersion_.get();
    const qint64 v = dataVersion_.step() ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return v;
}

std::optional<QString> DbCore::tableName(const QString& n)
{
    checkOpen();
    // NOCASE finds the table in any letter case, and the name is returned as stored.
    Stmt s(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"), name);
    const QByteArray u = n.toUtf8();
    sqlite3_bind_text(s.get(), 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    if (s.step())
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return std::nullopt;
}

int DbCore::schemaVersion()
{
    // Unlike the others, this does not call checkOpen; schema calls it after its own check.
    Stmt s(db, QStringLiteral("PRAGMA schema_version"), name);
    s.step();
    return sqlite3_column_int(s.get(), 0);
}

TableSchema DbCore::schema(const QString& table)
{
    checkOpen();
    const int version = schemaVersion();
    // Any change to the schema version, such as a table created or altered, empties the whole
    // cache.
    if (version != schemaVersion_) {
        schemas_.clear();
        schemaVersion_ = version;
    }
    // The cache key is the lower-cased name, so "T" and "t" share one entry.
    const QString key = table.toLower();
    auto it = schemas_.find(key);
    if (it != schemas_.end())
        return *it;
    auto stored = tableName(table);
    if (!stored)
        rt::Raise(rt::ErrTableNotFound, tableNotFoundText(table));
    TableSchema ts;
    ts.name = *stored;
    // table_info columns are read by position: 1 name, 2 declared type, 3 notnull, 4 default, 5
    // pk.
    Stmt s(db, QStringLiteral("PRAGMA table_info(%1)").arg(jet::quoteName(*stored)), name);
    std::vector<std::pair<int, int>> pk;
    while (s.step()) {
        ColumnDef c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
        const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
        c.decl = QString::fromUtf8(decl ? decl : "");
        c.type = jet::declaredType(decl);
        // A column without a declared type is treated as Text of size 255.
        if (c.type.daoType == 0) { // no declared type: a column of any kind
            c.type.daoType = dbText;
            c.type.size = 255;
        }
        c.notNull = sqlite3_column_int(s.get(), 3) != 0;
        const char* d = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 4));
        c.defaultSql = QString::fromUtf8(d ? d : "");
        c.pk = sqlite3_column_int(s.get(), 5);
        // For example, A with pk 2 and B with pk 1 give pairs {(2,0),(1,1)}. Sorting gives
        // primaryKey [1,0].
        if (c.pk > 0)
            pk.push_back({c.pk, int(ts.columns.size())});
        ts.columns.push_back(c);
    }
    std::sort(pk.begin(), pk.end());
    for (auto& p : pk)
        ts.primaryKey.push_back(p.second);
    // Only a table that was found is cached; a missing one raises before this point every time.
    schemas_.insert(key, ts);
    return ts;
}

void DbCore::track(const std::shared_ptr<RecordsetBase>& rs)
{
    // Expired recordsets are dropped first so the list does not grow with ones already gone.
    recordsets_.erase(std::remove_if(recordsets_.begin(), recordsets_.end(), [](const auto& w) { return w.expired(); }),
                      recordsets_.end());
    recordsets_.push_back(rs);
}

void DbCore::closeAll()
{
    // Live recordsets are closed before the connection, and the data-version statement is
    // finalized, so sqlite3_close_v2 can free the connection at once.
    for (auto& w : recordsets_)
        if (auto rs = w.lock())
            rs->closeQuietly();
    recordsets_.clear();
    dataVersion_.finalize();
    if (db) {
        // A program transaction still open is rolled back before closing, and the result is
        // ignored.
        if (transDepth > 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // Set even when there was no connection, so checkOpen raises from then on.
    closed = true;
}

} // namespace dao::detail
