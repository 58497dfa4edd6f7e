/*
 * Defines the shared variables declared in DECLARE.h with their start values: paths and names
 * empty, databases unset, Sites_Actifs false, Mire_Active true and the numbers zero.
 */
#include "frame/DECLARE.h"

dao::DatabasePtr Base_Principale;
QString Chemin_Donnees;
QString Chemin_Stock;
QString Nom_Base_Stock;
dao::DatabasePtr Base_Stock;
bool Sites_Actifs = false;

int32_t Zone_Top = 0;
int32_t Zone_Hauteur = 0;

int16_t NumAppli = 0;

QString Trad_Police;

bool Mire_Active = true;
QString Mire_Apro;
QString Mire_Com;
QString Mire_Stoc;
QString Mire_Plan;
QString Mire_Prix;
QString Mire_Tmps;
QString Mire_Veh;
QString Mire_Car;
QString Dev_Cal;
QString Site_Defaut;
int16_t Type_Calendrier = 0;

QString Rpt_Fichier;
// Sizes 7 and 61 let indices 1 to 6 and 1 to 60 be used directly.
std::array<QString, 7> Rpt_Base;
QString Rpt_Selection;
std::array<QString, 61> Rpt_FormuleNom;
std::array<QString, 61> Rpt_FormuleTexte;
int16_t Rpt_ModeImpression = 0;
