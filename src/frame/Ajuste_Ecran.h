#pragma once
// Screen fit: fits a child window to the main window while it loads and, on
// tall screens, scales its controls by the ratio of the two heights.
#include <cstdint>

namespace forms {
class Form;
}

// Fits `Frm` to the main window (the first loaded form): puts it at the
// top-left corner with the main window's width; when the screen is 11521
// twips high or more, also gives it the main window's height and scales
// every control of the form (position, size, font, grid columns, tab
// height) by the ratio of the two heights. Bars whose names begin with
// "FRM_BOUTONS", their groups "PIC_BOUTONS*" and their image buttons keep
// their heights; controls whose names begin with a capital "Z" keep their
// font size. Errors are ignored statement by statement.
//
// `Flag` True (-1) asks for the fit to the main window; with 0 nothing is
// done and 0 is returned.
//
// Result: 0 on a screen exactly 9000 twips high, -2 when `Frm` is
// minimised, -1 when the main window is less high than `Frm` on a tall
// screen (nothing changed in these three cases); otherwise `Frm`'s
// WindowState after the fit.
int16_t Ajuste_Ecran(forms::Form& Frm, int16_t Flag);
