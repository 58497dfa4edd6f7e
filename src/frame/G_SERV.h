#pragma once
// Shared services: the settings file reader.
#include <QByteArray>

// Reads the suite's settings file "kestramo.ini" in the parent of the current
// directory into the shared variables (Mire_*, Dev_Cal, Site_Defaut,
// Type_Calendrier). A missing file leaves the defaults; an error while reading
// stops the reading and is shown in a message box.
void Init_Params_Locaux();

// Reads the lines of the settings file's content up to the first empty one;
// an error in a line is raised, and the lines before it are kept.
void Lire_Params_Locaux(const QByteArray& octets);

// The values that the settings file sets back to their defaults (Site_Defaut
// excepted, which a reading only sets).
void Params_Locaux_Defaut();
