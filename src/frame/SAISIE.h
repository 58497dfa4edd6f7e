#pragma once
// Entry-field conventions shared by the forms:
// - Enter in an entry field moves to the next control: the key handler
//   (KeyPress with KeyAscii, or KeyDown with KeyCode) calls Entree_Suivant;
// - a text box that gets the focus selects its whole text: its GotFocus
//   handler calls Selection_Texte (APPLI.h);
// - leaving a field checks it where the form says so.

// When `Touche` is Enter (13): discards it (sets it to 0), sends a Tab
// keystroke and returns true. Any other key is left alone (false).
bool Entree_Suivant(int& Touche);
