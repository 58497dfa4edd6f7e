#pragma once
// Shared variables of the program: the main database and its folders, the
// work area in which dialogs centre themselves, the module number, the
// translation settings and the values read from the settings file.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace dao {
class Database;
using DatabasePtr = std::shared_ptr<Database>;
}

// The main database, opened at start-up and kept open until the program ends.
extern dao::DatabasePtr Base_Principale;
// Folder of the main database (ends with the separator); "" until set.
extern QString Chemin_Donnees;
// Data folder of the stock product; "" when there is none.
extern QString Chemin_Stock;

// The stock product's database ("WIMBRELO.MDB" in Chemin_Stock), opened by
// each load of the reminders window and left open, and whether its site
// table has at least one active site (the reminders window then shows its
// site column and its site filter).
extern QString Nom_Base_Stock;
extern dao::DatabasePtr Base_Stock;
extern bool Sites_Actifs;

// Work area in which the list dialogs and the model dialog centre themselves
// vertically: top = (Zone_Hauteur - dialog height) / 2 + Zone_Top.
extern int32_t Zone_Top;
extern int32_t Zone_Hauteur;

// The suite's module number of this program: 10 once "Informations" has been
// used, 0 before.
extern int16_t NumAppli;

// Translation font (translation is off for the whole run).
extern QString Trad_Police;

// Values of the settings file (kestramo.ini).
extern bool Mire_Active;
extern QString Mire_Apro;
extern QString Mire_Com;
extern QString Mire_Stoc;
extern QString Mire_Plan;
extern QString Mire_Prix;
extern QString Mire_Tmps;
extern QString Mire_Veh;
extern QString Mire_Car;
extern QString Dev_Cal;
extern QString Site_Defaut;
// 0: calendar date picker; any other value: month-view date picker.
extern int16_t Type_Calendrier;

// The report parameter block: filled by the print buttons of the vehicle
// window, read by the report window F_RPT when it activates, emptied by its
// unload (all but the formula names and the print mode). Arrays count from
// 1; element 0 is not used.
// The report file, in the program's folder; empty: F_RPT closes at once.
extern QString Rpt_Fichier;
// The database location given to report table i (1 to 6); empty: the
// table keeps its own.
extern std::array<QString, 7> Rpt_Base;
// The record selection formula; empty: the report's own.
extern QString Rpt_Selection;
// Formula i (1 to 60): the name of the formula field ("{@LIBUSER3}") and
// the text it receives (empty: the formula is left alone).
extern std::array<QString, 61> Rpt_FormuleNom;
extern std::array<QString, 61> Rpt_FormuleTexte;
// 0 preview, 1 print on the default printer, 2 printer choice then print.
extern int16_t Rpt_ModeImpression;
