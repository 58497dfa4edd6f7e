/*
 * Resolves the suite's folders and files: the current directory and its parent, the suite folder
 * taken from KESTRAMO_HOME or else that parent, fixed "c:/kestramo/" paths mapped onto that
 * folder, and file lookup that ignores letter case through rt::FindFile, with Fichier_Base falling
 * back to the given path.
 */
#include "frame/CHEMINS.h"

#include "frame/APPLI.h"
#include "platform/runtime/dir.h"

#include <QDir>
#include <QtGlobal>

QString Repertoire_Courant()
{
    return QDir::currentPath();
}

QString Dossier_Parent_Courant()
{
    return Extraire_Chemin(Repertoire_Courant());
}

QString Dossier_Kestramo()
{
    QString base = qEnvironmentVariable("KESTRAMO_HOME");
    if (base.isEmpty())
        return Dossier_Parent_Courant();
    base = QDir::fromNativeSeparators(base);
    // The trailing "/" lets callers append a file name directly, as Chemin_Kestramo does.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString Chemin_Kestramo(const QString& chemin)
{
    static const QString prefixe = QStringLiteral("c:/kestramo/");
    QString p = chemin;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(prefixe, Qt::CaseInsensitive))
        return chemin;
    // The prefix test runs on the "/" form, but the tail keeps its case: with KESTRAMO_HOME
    // "/srv/k", "C:\Kestramo\SIGNETS.MDB" gives "/srv/k/SIGNETS.MDB".
    return Dossier_Kestramo() + p.mid(prefixe.size());
}

QString Trouver_Fichier(const QString& chemin)
{
    return rt::FindFile(chemin);
}

QString Fichier_Base(const QString& chemin)
{
    const QString trouve = Trouver_Fichier(chemin);
    return trouve.isEmpty() ? chemin : trouve;
}
