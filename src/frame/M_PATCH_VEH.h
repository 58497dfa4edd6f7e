#pragma once
// Structure update of the main database: the vehicle table gets its two note
// fields when it lacks them.
#include <QString>

// Journal of the fields added, one line per field.
extern QString Journal_Patch;
// True when adding a field failed.
extern bool Patch_Erreur;

// Adds TVEH_Note1 and TVEH_Note2 (text, 100 characters, zero length allowed)
// to TVEH when they are missing and tells the user in one message box. True
// when a field was missing, whether or not adding it succeeded; false also
// when there is no main database or no table TVEH.
bool Patch_Structure();
