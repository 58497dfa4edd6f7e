#pragma once
// Document links: opens the suite's document-link tool on one record.
#include <QString>

// Checks that the document-link tool "Lumverax.exe" (in the parent folder of
// the program's folder, App.Path) and its database "LUMVERA.MDB" (in the
// stock data folder, Chemin_Stock) are there, then starts the tool with one
// argument, Chemin_Stock + "," + Module + "," + Cle, exactly as it is (no
// shell, the argument never split), and returns without waiting for it. When either
// file is missing, a message says so and nothing is started; when the tool
// cannot be started, a message says so.
void Liens_Documents(const QString& Module, const QString& Cle);
