#pragma once
// The screen size in twips, taken once by the main window's start-up.
#include <cstdint>

extern int32_t Ecran_Largeur;
extern int32_t Ecran_Hauteur;
