#include "frame/Liens_Documents.h"

#include "frame/APPLI.h"
#include "frame/CHEMINS.h"
#include "frame/DECLARE.h"
#include "frame/TRAD.h"

#include "platform/forms/services.h"

#include <QFileInfo>

void Liens_Documents(const QString& Module, const QString& Cle)
{
    // The tool in the folder that holds the program's folder; its database
    // in the stock data folder (the current directory when there is none).
    const QString Outil = Extraire_Chemin(forms::App.Path()) + QStringLiteral("Lumverax.exe");
    const QString Base = Chemin_Stock + QStringLiteral("LUMVERA.MDB");

    // The suite's files may be named in another letter case; a hidden file
    // does not count.
    const auto Fichier_Ordinaire = [](const QString& Chemin) {
        const QString Trouve = Trouver_Fichier(Chemin);
        return Trouve.isEmpty() || QFileInfo(Trouve).isHidden() ? QString() : Trouve;
    };
    const QString Outil_Trouve = Fichier_Ordinaire(Outil);
    const QString Base_Trouvee = Fichier_Ordinaire(Base);
    if (Outil_Trouve.isEmpty() || Base_Trouvee.isEmpty()) {
        forms::MsgBox(TRAD(QStringLiteral("Cette fonction nécessite le module de gestion des liens documentaire (contacter QUIRBATEL)")),
                      forms::vbOKOnly);
        return;
    }

    // One argument, passed as it is: no shell reads it.
    const QString Argument = Chemin_Stock + QLatin1Char(',') + Module + QLatin1Char(',') + Cle;
    if (!forms::Shell(Outil_Trouve, Argument))
        forms::MsgBox(TRAD(QStringLiteral("Le module de gestion des liens documentaires n'a pas pu être lancé :"))
                          + QLatin1Char('\n') + Outil_Trouve,
                      forms::vbOKOnly + forms::vbExclamation);
}
