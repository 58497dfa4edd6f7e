#pragma once
// The document model to use for a prefix: counted in the folder with the
// directory search; with one model, or none (after a message), the folder
// followed by the prefix; with several, the user chooses one in the dialog
// FCHXMODL. The answer is a path without extension; "" when the user
// cancelled the choice.
#include <QString>

QString Chemin_Modele(const QString& Chemin, const QString& Prefixe);
