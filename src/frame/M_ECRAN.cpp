/*
 * Screen width and height in twips, set once at the main window's start-up.
 */
#include "frame/M_ECRAN.h"

int32_t Ecran_Largeur = 0;
int32_t Ecran_Hauteur = 0;
