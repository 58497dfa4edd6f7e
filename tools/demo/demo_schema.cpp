// The tables of the suite's databases, as Jet DDL run through the database
// layer. Each database is described here once.
#include "demo/demo_suite.h"

#include "platform/runtime/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace demo {

namespace {

// A new database file (its folder made when missing) with the tables the
// statements create.
dao::DatabasePtr createDatabase(const QString& file, const QStringList& statements)
{
    // An existing file raises 3204 instead of being overwritten, so each call makes a fresh
    // database.
    QFileInfo info(file);
    if (info.exists())
        rt::Raise(3204, QStringLiteral("Le fichier %1 existe déjà.").arg(QDir::toNativeSeparators(file)));
    // QDir::mkpath also returns true when the folder already exists; only a folder that cannot be
    // made raises 76.
    if (!QDir().mkpath(info.absolutePath()))
        rt::Raise(76, QStringLiteral("Impossible de créer le dossier %1.").arg(QDir::toNativeSeparators(info.absolutePath())));
    // The database is created in the first workspace at the absolute path, so a relative file name
    // resolves against the current directory.
    auto db = dao::DBEngine().Workspaces(0).CreateDatabase(info.absoluteFilePath());
    for (const QString& sql : statements)
        db->Execute(sql, dao::dbFailOnError);
    return db;
}

} // namespace

// ------------------------------------------------------------ paths database

dao::DatabasePtr createPathsDatabase(const QString& file, const QString& stockFolder,
                                     const QString& dataFolder, const QString& mainFileName,
                                     const PathsOptions& options)
{
    // TPATH holds one row per entry number, with its folder, file name and label.
    auto db = createDatabase(file, {
        "CREATE TABLE TPATH ("
        " TPATH_NUM INTEGER CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TPATH_PATH TEXT(255),"
        " TPATH_NOMMDB TEXT(64),"
        " TPATH_LIBELLE TEXT(50))",
    });
    auto rs = db->OpenRecordset("TPATH", dao::dbOpenTable);
    auto add = [&](int entry, const QString& path, const QString& name, const QString& label) {
        rs->AddNew();
        rs->Fields("TPATH_NUM").setValue(entry);
        rs->Fields("TPATH_PATH").setValue(path);
        // An empty name is stored as Null rather than as an empty string.
        rs->Fields("TPATH_NOMMDB").setValue(name.isEmpty() ? rt::Variant::Null() : rt::Variant(name));
        rs->Fields("TPATH_LIBELLE").setValue(label);
        rs->Update();
    };
    // The options choose which entries exist: entry 1 points to the stock database and entry 2 to
    // the main one. With both options off, the table stays empty.
    if (options.entry1)
        add(1, stockFolder, StockFileName, QStringLiteral("Gestion de stock"));
    if (options.entry2)
        add(2, dataFolder, mainFileName, QStringLiteral("Base principale"));
    rs->Close();
    return db;
}

// ------------------------------------------------------------- main database

dao::DatabasePtr createMainDatabase(const QString& file, const MainOptions& options)
{
    // Vehicles: 22 user-defined fields whose labels are parameters of TPAR.
    QString tveh =
        "CREATE TABLE TVEH ("
        " TVEH_IMMAT TEXT(20) CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TVEH_MARQUE TEXT(30),"
        " TVEH_ComplIdent TEXT(50),"
        " TVEH_CODCLI TEXT(10),";
    // Every column piece ends with a comma because more columns always follow; the note columns
    // come before the user fields.
    if (options.note1)
        tveh += " TVEH_Note1 TEXT(100),";
    if (options.note2)
        tveh += " TVEH_Note2 TEXT(100),";
    // Adds the 22 columns TVEH_USER1 to TVEH_USER22, each TEXT(30). TVEH_EDIT then closes the list
    // without a trailing comma.
    for (int i = 1; i <= 22; ++i)
        tveh += QStringLiteral(" TVEH_USER%1 TEXT(30),").arg(i);
    tveh += " TVEH_EDIT BIT)";

    // Periodic works of the vehicles.
    QString detail =
        "CREATE TABLE TVEH_DETAIL ("
        " TVEH_DETAIL_Immat TEXT(20),"
        " TVEH_DETAIL_TypTrav TEXT(3),"
        " TVEH_DETAIL_Period SMALLINT,"
        " TVEH_DETAIL_DatVis DATETIME";
    // With detailKey, the plate and the work type together form the key, so a vehicle has at most
    // one row per work type. Without it, the same pair may repeat.
    if (options.detailKey)
        detail += ", CONSTRAINT PrimaryKey PRIMARY KEY (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav)";
    detail += ")";

    // Parameters of the suite: one row.
    QString tpar =
        "CREATE TABLE TPAR ("
        " TPAR_Ver TEXT(10),"
        " TPAR_RaisonSociale TEXT(50)";
    // Each of the 15 groups begins with a comma because TPAR_RaisonSociale has none. This gives 2
    // + 15 × 5 = 77 columns.
    for (int i = 1; i <= 15; ++i)
        tpar += QStringLiteral(", TPAR_AFFUSER%1_LIB TEXT(30), TPAR_AFFUSER%1_TYP TEXT(1),"
                               " TPAR_AFFUSER%1_LNG SMALLINT, TPAR_AFFUSER%1_DEC SMALLINT,"
                               " TPAR_AFFUSER%1_TAB TEXT(20)").arg(i);
    tpar += ")";

    auto db = createDatabase(file, {
        tveh,
        detail,
        tpar,
        // Clients.
        "CREATE TABLE TCLI ("
        " TCLI_CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TCLI_RS TEXT(50),"
        " TCLI_ADRFACT1 TEXT(50),"
        " TCLI_ADRFACT2 TEXT(50),"
        " TCLI_ADRFACT3 TEXT(50),"
        " TCLI_CODPFACT TEXT(10),"
        " TCLI_VILLEFACT TEXT(40),"
        " TCLI_PAYSFACT TEXT(3),"
        " TCLI_CONTACT1 TEXT(40),"
        " TCLI_TEL1 TEXT(20),"
        " TCLI_FAX1 TEXT(20))",
        // Countries.
        "CREATE TABLE TPAYS ("
        " TPAYS_CODE TEXT(3) CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TPAYS_LIBELLE TEXT(40))",
        // Types of works.
        "CREATE TABLE TTYP ("
        " TTYP_CODE TEXT(3) CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TTYP_LIBELLE TEXT(50))",
        // Jobs and their lines.
        "CREATE TABLE TAFF ("
        " TAFF_Numaff INTEGER CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TAFF_CodCli TEXT(10),"
        " TAFF_CM TEXT(10),"
        " TAFF_LibOpe TEXT(60),"
        " TAFF_DetailOpe MEMO,"
        " TAFF_Immatr TEXT(20),"
        " TAFF_Site TEXT(10),"
        " TAFF_DatLivrPrev DATETIME,"
        " TAFF_DatSortieEff DATETIME)",
        "CREATE TABLE TAFF_DETAIL ("
        " TAFF_DETAIL_Numaff INTEGER,"
        " TAFF_DETAIL_Ligne SMALLINT,"
        " TAFF_DETAIL_Libelle TEXT(60),"
        " TAFF_DETAIL_Ident TEXT(30),"
        " TAFF_DETAIL_DatSortieEff DATETIME,"
        " CONSTRAINT PrimaryKey PRIMARY KEY (TAFF_DETAIL_Numaff, TAFF_DETAIL_Ligne))",
    });

    // Without parRow, TPAR is left with no rows.
    if (options.parRow) {
        auto rs = db->OpenRecordset("TPAR", dao::dbOpenTable);
        rs->AddNew();
        rs->Fields("TPAR_Ver").setValue(options.version);
        rs->Fields("TPAR_RaisonSociale").setValue(QStringLiteral("Garage Central de l'Ouest"));
        for (int i = 1; i <= 15; ++i) {
            // Fields past the end of options.userFields get a default UserFieldDef; with eight
            // definitions, fields 9 to 15 take it.
            const UserFieldDef def = i <= options.userFields.size() ? options.userFields[i - 1] : UserFieldDef {};
            const QString stem = QStringLiteral("TPAR_AFFUSER%1").arg(i);
            rs->Fields(stem + "_LIB").setValue(def.label);
            rs->Fields(stem + "_TYP").setValue(def.kind);
            // The values are cast to int16_t to match the SMALLINT columns.
            rs->Fields(stem + "_LNG").setValue(int16_t(def.length));
            rs->Fields(stem + "_DEC").setValue(int16_t(def.decimals));
            rs->Fields(stem + "_TAB").setValue(def.table);
        }
        // A single Update writes the whole row after all 15 groups are set.
        rs->Update();
        rs->Close();
    }
    return db;
}

// ------------------------------------------------------------ stock database

dao::DatabasePtr createStockDatabase(const QString& file)
{
    return createDatabase(file, {
        "CREATE TABLE TSITE ("
        " TSITE_CODE TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY,"
        " TSITE_LIBELLE TEXT(50),"
        " TSITE_Inactif BIT)",
    });
}

// ---------------------------------------------------- release-notes database

dao::DatabasePtr createReleaseNotesDatabase(const QString& file)
{
    // DATE is bracketed because it is a reserved word in Jet SQL. With no key on TEVOLUTION,
    // identical lines can be stored more than once.
    return createDatabase(file, {
        // One row per note line of a revision; no key.
        "CREATE TABLE TEVOLUTION ("
        " NUMAPPLI SMALLINT,"
        " REVISION SMALLINT,"
        " [DATE] DATETIME,"
        " DETAIL MEMO)",
        "CREATE TABLE TNUMAPPLI ("
        " NUMAPPLI SMALLINT CONSTRAINT PrimaryKey PRIMARY KEY,"
        " MODULE TEXT(50))",
    });
}

// --------------------------------------------------------- bookmark register

dao::DatabasePtr createBookmarkRegister(const QString& file)
{
    // The three-column key allows each bookmark name once per module and template name.
    return createDatabase(file, {
        "CREATE TABLE TSIGNETS ("
        " SIGNETS_Appli SMALLINT,"
        " SIGNETS_nomdot TEXT(50),"
        " SIGNETS_nomsignet TEXT(50),"
        " CONSTRAINT PrimaryKey PRIMARY KEY (SIGNETS_Appli, SIGNETS_nomdot, SIGNETS_nomsignet))",
    });
}

// -------------------------------------------------------------- settings file

void writeSettingsFile(const QString& file, int calendrier)
{
    // No empty line: the reader stops at the first one.
    const QStringList lines {
        "; KESTRAMO - parametres du poste",
        "MIRE=ON",
        "MIREAPRO=\"C:\\KESTRAMO\\IMAGES\\APPRO.JPG\"",
        "MIRECOM=\"C:\\KESTRAMO\\IMAGES\\COMMERCIAL.JPG\"",
        "MIRESTOC=\"C:\\KESTRAMO\\IMAGES\\STOCK.JPG\"",
        "MIREPLAN=\"C:\\KESTRAMO\\IMAGES\\PLANNING.JPG\"",
        "MIREPRIX=\"C:\\KESTRAMO\\IMAGES\\TARIFS.JPG\"",
        "MIRETMPS=\"C:\\KESTRAMO\\IMAGES\\TEMPS.JPG\"",
        "MIREVEH=\"C:\\KESTRAMO\\IMAGES\\VEHICULES.JPG\"",
        "MIRECAR=\"C:\\KESTRAMO\\IMAGES\\CARBURANT.JPG\"",
        "DEVCAL=EUR",
        "SITE=" + sample::DefaultSite,
        QStringLiteral("CALENDRIER=%1").arg(calendrier),
    };
    // Each line is Latin-1 encoded and ends with CRLF, the last line included. Characters outside
    // Latin-1 become '?'.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    QFile f(file);
    // Truncate replaces any existing file. A failed open, or a write shorter than the byte count,
    // raises 75.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        rt::Raise(75, QStringLiteral("Impossible d'écrire le fichier %1.").arg(QDir::toNativeSeparators(file)));
}

} // namespace demo
