#pragma once
// The application module: the database start-up and the small services that
// the forms call (folder of a path, unsaved-changes test, binding of data
// controls, text selection, text to number, freeing of bound lists, splitting
// of a list statement) and the entry-field conventions.
#include <QString>

namespace forms {
class Form;
}

// Database start-up: finds the paths database in the parent of the current
// directory, opens the main database into Base_Principale, sets Chemin_Donnees
// and Chemin_Stock and checks the database version. Ends the program after a
// message when the paths database or its entry 2 is missing or when the
// versions differ; reports any other error and returns.
void Control_Appli();

// Tells the form run time the program's title ("TOLVARK"), its version and
// its folder (that of the executable). The program calls it first.
void Identifie_Application();

// The folder part of a path: up to and including its last "\", "/" or ":";
// "" when it holds none.
QString Extraire_Chemin(const QString& Chemin);

// Splits a statement into its base, WHERE part and ORDER BY part, upper-cased.
// An empty statement leaves the three out arguments as they were.
void Decoupe_SQL(const QString& Sql, QString& Base, QString& Cond, QString& Ordre);

// Text to number by the regional conversion; blanks only give 0; a text that
// is no number raises the type-mismatch error (13).
double Conv_Numerique(const QString& s);

// True when a bound text box, combo box or check box of the form has a changed
// value, or a grid of the form has changes.
bool Saisie_En_Cours(forms::Form& Frm);

// Points every data control of the form at the database file `Base`, then
// passes the form through the translation hook.
void Init_Base_Form(forms::Form& Frm, const QString& Base);

// Selects the whole text of the active control when it is a text box.
void Selection_Texte();

// Lets every bound list of the form let go of the data control that fills it.
void Libere_RowSource(forms::Form& frm);
