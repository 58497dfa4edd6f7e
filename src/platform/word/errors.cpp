/*
 * Turns the word processor's error numbers into French messages and throws them as platform
 * run-time errors. errorText picks a fixed message by number, and raise throws rt::RuntimeError
 * carrying the number with either the caller's text or that message.
 */
#include "platform/word/errors.h"

#include "platform/runtime/errors.h"

namespace word {

QString errorText(int number)
{
    switch (number) {
    case ErrTooLarge: return QStringLiteral("Le document est trop volumineux pour être ouvert.");
    case ErrServerGone: return QStringLiteral("Le serveur distant n'existe pas ou n'est pas disponible.");
    case ErrCommandFailed: return QStringLiteral("La commande a échoué.");
    case ErrNoDocument: return QStringLiteral("Cette commande n'est pas disponible parce qu'aucun document n'est ouvert.");
    case ErrNotAvailable: return QStringLiteral("Cette commande n'est pas disponible.");
    case ErrOutOfRange: return QStringLiteral("La valeur est hors de la plage autorisée.");
    case ErrFileNotFound: return QStringLiteral("Ce fichier est introuvable.");
    case ErrCannotSave: return QStringLiteral("Le document n'a pas pu être enregistré.");
    case ErrReadOnly: return QStringLiteral("Ce document est ouvert en lecture seule : il ne peut pas être enregistré sous son nom.");
    case ErrNeverSaved: return QStringLiteral("Ce document n'a encore jamais été enregistré : donnez-lui d'abord un nom.");
    case ErrBadFormat: return QStringLiteral("Le fichier n'est pas un document Open XML.");
    case ErrBadBookmarkName: return QStringLiteral("Le nom du signet n'est pas valide.");
    case ErrNoSuchMember: return QStringLiteral("Le membre requis de la collection n'existe pas.");
    case ErrBadFileName: return QStringLiteral("Ce nom de fichier n'est pas valide.");
    // Any number not listed, including a platform number passed through, still gets a general
    // word-processing message, so errorText never returns an empty text.
    default: return QStringLiteral("Erreur du traitement de texte.");
    }
}

void raise(int number, const QString& detail)
{
    // An empty detail counts as none: raise(ErrCannotSave) throws 5096 with the standard "could
    // not be saved" message.
    throw rt::RuntimeError(number, detail.isEmpty() ? errorText(number) : detail);
}

} // namespace word
