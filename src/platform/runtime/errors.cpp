/*
 * Maps run-time error numbers to their French texts and builds the exception that carries them.
 * RuntimeError fills a missing description from errorText, and Raise throws it. errInfo reads the
 * number and text back from any caught std::exception, which is how ResumeNext fills the caller's
 * error record.
 */
#include "platform/runtime/errors.h"

#include <QHash>

namespace rt {

QString errorText(int number)
{
    // The table is built once, on the first call. A number not listed gives an empty QString
    // through value(), which the constructor below takes as having no standard text.
    static const QHash<int, QString> texts = {
        {5, QStringLiteral("Argument ou appel de procédure incorrect")},
        {6, QStringLiteral("Dépassement de capacité")},
        {9, QStringLiteral("L'indice n'appartient pas à la sélection")},
        {11, QStringLiteral("Division par zéro")},
        {13, QStringLiteral("Type incompatible")},
        {53, QStringLiteral("Fichier introuvable")},
        {91, QStringLiteral("Variable objet ou variable de bloc With non définie")},
        {94, QStringLiteral("Utilisation incorrecte de Null")},
        {3001, QStringLiteral("Argument non valide.")},
        {3010, QStringLiteral("La table existe déjà.")},
        {3019, QStringLiteral("Opération non valide sans index en cours.")},
        {3020, QStringLiteral("Mise à jour ou Annuler la mise à jour sans AddNew ni Edit.")},
        {3021, QStringLiteral("Aucun enregistrement en cours.")},
        {3022, QStringLiteral("Les modifications apportées à la table n'ont pas été effectuées car elles auraient créé des doublons dans l'index, la clé primaire ou la relation.")},
        {3024, QStringLiteral("Fichier introuvable.")},
        {3026, QStringLiteral("Espace disque insuffisant.")},
        {3027, QStringLiteral("Impossible de mettre à jour. La base de données ou l'objet est en lecture seule.")},
        {3034, QStringLiteral("Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.")},
        {3049, QStringLiteral("Impossible d'ouvrir la base de données. Ce n'est peut-être pas une base de données reconnue par l'application, ou le fichier est peut-être endommagé.")},
        {3050, QStringLiteral("Impossible de verrouiller le fichier.")},
        {3061, QStringLiteral("Trop peu de paramètres.")},
        {3065, QStringLiteral("Impossible d'exécuter une requête Sélection.")},
        {3073, QStringLiteral("L'opération doit utiliser une requête qui peut être mise à jour.")},
        {3075, QStringLiteral("Erreur de syntaxe dans l'expression.")},
        {3078, QStringLiteral("Le moteur de base de données ne peut pas trouver la table ou la requête d'entrée.")},
        {3113, QStringLiteral("Impossible de mettre à jour ce champ ; il n'est pas modifiable.")},
        {3131, QStringLiteral("Erreur de syntaxe dans la clause FROM.")},
        {3159, QStringLiteral("Signet non valide.")},
        {3163, QStringLiteral("Le champ est trop petit pour accepter le volume de données que vous avez tenté d'ajouter.")},
        {3167, QStringLiteral("L'enregistrement est supprimé.")},
        {3191, QStringLiteral("Impossible de définir le champ plusieurs fois.")},
        {3204, QStringLiteral("La base de données existe déjà.")},
        {3218, QStringLiteral("Mise à jour impossible ; verrouillage en cours.")},
        {3219, QStringLiteral("Opération non valide.")},
        {3251, QStringLiteral("Opération non prise en charge pour ce type d'objet.")},
        {3265, QStringLiteral("Élément non trouvé dans cette collection.")},
        {3314, QStringLiteral("Un champ obligatoire ne peut pas contenir de valeur Null.")},
        {3349, QStringLiteral("Dépassement de capacité du champ numérique.")},
        {3367, QStringLiteral("Impossible d'ajouter. Un objet portant ce nom existe déjà dans la collection.")},
        {3420, QStringLiteral("Objet non valide ou n'est plus défini.")},
        {3800, QStringLiteral("Index introuvable.")},
    };
    return texts.value(number);
}

// Members are set in their declaration order, so utf8_ is made from description_ after it has
// received the given or standard text.
RuntimeError::RuntimeError(int number, const QString& description, const QString& source)
    : number_(number)
    , description_(description.isEmpty() ? errorText(number) : description)
    , source_(source)
    , utf8_(description_.toStdString())
{
    // A number that is neither described by the caller nor listed gets the generic
    // application-defined text, for example 1234 raised without a description.
    if (description_.isEmpty())
        description_ = QStringLiteral("Erreur définie par l'application ou par l'objet");
    // utf8_ was made from the empty description above, so it is refreshed to match. After
    // construction, what() gives the final description.
    if (utf8_.empty())
        utf8_ = description_.toStdString();
}

void Raise(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

ErrInfo errInfo(const std::exception& e)
{
    // Errors raised by this runtime keep their number and text. Any other std::exception is
    // reported as number 440, with its what() text read as UTF-8.
    if (auto* r = dynamic_cast<const RuntimeError*>(&e))
        return {r->Number(), r->Description()};
    return {440, QString::fromUtf8(e.what())};
}

} // namespace rt
