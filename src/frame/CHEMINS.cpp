#include "frame/CHEMINS.h"

#include "frame/APPLI.h"

#include <QDir>
#include <QFileInfo>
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
    return Dossier_Kestramo() + p.mid(prefixe.size());
}

QString Trouver_Fichier(const QString& chemin)
{
    if (chemin.isEmpty())
        return QString();
    QString p = chemin;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo exact(p);
    if (exact.isFile())
        return p;
    const int cut = int(p.lastIndexOf(QLatin1Char('/')));
    const QString dossier = cut < 0 ? QStringLiteral(".") : p.left(cut + 1);
    const QString nom = p.mid(cut + 1);
    if (nom.isEmpty())
        return QString();
    const QDir dir(dossier);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries) {
        if (e.compare(nom, Qt::CaseInsensitive) == 0)
            return (cut < 0 ? QString() : dossier) + e;
    }
    return QString();
}
