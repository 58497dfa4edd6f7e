#pragma once
// The demo suite: the databases of an installation (created through the
// database layer with the Jet DDL of each table), the settings file, and a
// builder that puts a complete installation with French sample data in a
// folder. The sample data are generated from a fixed seed: the same folder
// built twice on the same day holds the same rows.
#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace demo {

// File and folder names of an installation.
inline const QString PathsFileName = QStringLiteral("dbpath.mdb");
inline const QString SettingsFileName = QStringLiteral("kestramo.ini");
inline const QString ReleaseNotesFileName = QStringLiteral("EvolutionV95.MDB");
inline const QString BookmarkFileName = QStringLiteral("SIGNETS.MDB");
inline const QString MainFileName = QStringLiteral("KESTRAMO.MDB");
inline const QString StockFileName = QStringLiteral("WIMBRELO.MDB");
inline const QString ModuleFolderName = QStringLiteral("TOLVARK");
inline const QString DataFolderName = QStringLiteral("DONNEES");
inline const QString StockFolderName = QStringLiteral("STOCK");

// The date that marks an abandoned reminder.
inline const QDate AbandonDate = QDate(2100, 1, 1);

// ---------------------------------------------------------------- schema

// Paths database: table TPATH (TPATH_NUM key "PrimaryKey", TPATH_PATH,
// TPATH_NOMMDB). Entry 1 names the stock folder, entry 2 the main database.
struct PathsOptions {
    bool entry1 = true;
    bool entry2 = true;
};
dao::DatabasePtr createPathsDatabase(const QString& file, const QString& stockFolder,
                                     const QString& dataFolder, const QString& mainFileName,
                                     const PathsOptions& options = {});

// One user-defined vehicle field as the parameters describe it.
struct UserFieldDef {
    QString label;   // TPAR_AFFUSERi_LIB; empty: the field is not in use
    QString kind;    // _TYP
    int length = 0;  // _LNG
    int decimals = 0;// _DEC
    QString table;   // _TAB
};

// Main database: TVEH, TVEH_DETAIL, TPAR, TCLI, TPAYS, TTYP, TAFF, TAFF_DETAIL,
// all empty but for the one row of TPAR.
struct MainOptions {
    bool note1 = true;          // TVEH_Note1 exists
    bool note2 = true;          // TVEH_Note2 exists
    bool parRow = true;         // TPAR holds its row
    rt::Variant version = rt::Variant("9.5"); // TPAR_Ver (Null allowed)
    QList<UserFieldDef> userFields; // fields 1..15 of TPAR, in order; missing ones empty
    bool detailKey = true;      // TVEH_DETAIL keyed on (registration, type of works)
};
dao::DatabasePtr createMainDatabase(const QString& file, const MainOptions& options = {});

// Stock database: TSITE (TSITE_CODE key, TSITE_LIBELLE, TSITE_Inactif), empty.
dao::DatabasePtr createStockDatabase(const QString& file);

// Release-notes database: TEVOLUTION (NUMAPPLI, REVISION, DATE, DETAIL) and
// TNUMAPPLI (NUMAPPLI key, MODULE), empty.
dao::DatabasePtr createReleaseNotesDatabase(const QString& file);

// Bookmark register: TSIGNETS keyed "PrimaryKey" on (SIGNETS_Appli,
// SIGNETS_nomdot, SIGNETS_nomsignet), empty.
dao::DatabasePtr createBookmarkRegister(const QString& file);

// The settings file with its twelve keys, lines ending with CR LF.
void writeSettingsFile(const QString& file, int calendrier = 0);

// ---------------------------------------------------------------- suite

struct SuiteOptions {
    int factor = 1;                 // multiplies clients, vehicles, works and jobs
    QDate reference;                // "today" of the sample dates; null: today
    std::function<void(const QString&)> progress; // told of each stage (may be empty)
};

struct SuiteInfo {
    QString folder;           // the installation folder (absolute)
    QString moduleFolder;     // folder/TOLVARK, the program's current directory
    QString pathsFile;        // folder/dbpath.mdb
    QString settingsFile;     // folder/kestramo.ini
    QString releaseNotesFile; // folder/EvolutionV95.MDB
    QString bookmarkFile;     // folder/SIGNETS.MDB
    QString dataFolder;       // folder/DONNEES/ (ends with "/")
    QString mainFile;         // dataFolder + KESTRAMO.MDB
    QString stockFolder;      // folder/STOCK/ (ends with "/")
    QString stockFile;        // stockFolder + WIMBRELO.MDB
    QString letterModel;      // dataFolder + RELVEH.dotx (RELVEH2.dotx beside it)
    QDate reference;          // the date the sample dates were spread from
    long clients = 0;
    long vehicles = 0;
    long workTypes = 0;
    long works = 0;
    long jobs = 0;
    long jobLines = 0;
    long dueWorks = 0;        // periodic works due before the reference date
};

// Builds a complete installation in `folder` (created when missing). Raises
// a RuntimeError with a French description when the folder already holds an
// installation or a file cannot be written.
SuiteInfo buildSuite(const QString& folder, int factor = 1);
SuiteInfo buildSuite(const QString& folder, const SuiteOptions& options);

// True when `folder` already holds one of the files of an installation.
bool holdsSuite(const QString& folder);

// Sample-data facts that tests and tools rely on.
namespace sample {
inline const QString QuoteImmat = QStringLiteral("L'ÉCLAIR 1");   // registration with a quote
inline const QString BlankImmat = QStringLiteral("AB 12 CD");     // registration with blanks
inline const QString UnknownClientImmat = QStringLiteral("GH-404-JK"); // its client is not in TCLI
inline const QString UnknownClientCode = QStringLiteral("ANCIEN01");
inline const QString OrphanImmat = QStringLiteral("EF-999-ZZ");   // works of a deleted vehicle
inline const QString AbandonedImmat = QStringLiteral("CD-321-EF"); // its "VID" work is abandoned
inline const QString InactiveSite = QStringLiteral("BOR");
inline const QString DefaultSite = QStringLiteral("PAR");
constexpr int ModuleNumber = 10;
}

} // namespace demo
