#pragma once
// Folders of the suite. The program runs with its module folder as current
// directory; the suite's folder (paths database, settings file) is its
// parent. The suite's fixed paths "c:\kestramo\..." name the folder given by
// the environment variable KESTRAMO_HOME, and without it the parent of the
// current directory.
#include <QString>

// The current directory, with "/" separators.
QString Repertoire_Courant();

// The parent folder of the current directory, ending with its separator (the
// root itself when the current directory is a root).
QString Dossier_Parent_Courant();

// The suite's own folder ("c:\kestramo\"), ending with "/".
QString Dossier_Kestramo();

// A fixed path of the suite: "c:\kestramo\SIGNETS.MDB" (any letter case, "\" or
// "/") becomes Dossier_Kestramo() followed by "SIGNETS.MDB". Any other path
// comes back unchanged.
QString Chemin_Kestramo(const QString& chemin);

// The suite's files were named on a system that ignores letter case: the path
// of the ordinary file that matches `chemin` without regard to the case of its
// last part, the exact name first; "" when there is no such file.
QString Trouver_Fichier(const QString& chemin);

// A database of the suite named by `chemin`: the file as found without regard
// to letter case, or the path itself when there is none, so that the engine
// names the missing file.
QString Fichier_Base(const QString& chemin);
