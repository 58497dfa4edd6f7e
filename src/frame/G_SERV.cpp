/*
 * Fills the shared settings variables from kestramo.ini. Init_Params_Locaux sets the defaults,
 * then finds and reads the file and hands its bytes to Lire_Params_Locaux. Lire_Params_Locaux
 * decodes them with Texte_Fichier, splits them with Lignes and gives each line to Lire_Ligne until
 * the first blank one. Lire_Ligne tests every key on its own against each line, in a fixed order.
 */
#include "frame/G_SERV.h"

#include "frame/CHEMINS.h"
#include "frame/DECLARE.h"

#include "platform/forms/errors.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QFile>
#include <QStringDecoder>

using namespace rt;

namespace {

// The line begins with the key followed by "=" or by one blank and "=".
bool Debut_Cle(const QString& ligne, const QString& cle)
{
    // Letter case is ignored, and the key must be followed at once by "=" or " =". So "MIRE"
    // matches "Mire = OFF" but not "MIRECOM=...".
    return ligne.startsWith(cle + QLatin1Char('='), Qt::CaseInsensitive)
        || ligne.startsWith(cle + QStringLiteral(" ="), Qt::CaseInsensitive);
}

// Value between the first double quote and the closing double quote that ends
// the line; the variable is left alone otherwise.
void Valeur_Guillemets(const QString& ligne, QString& variable)
{
    const int dernier = Len(ligne);
    const int premier = InStr(ligne, QStringLiteral("\""));
    // Positions count from 1. For MIRECOM="abc" (13 characters) the first quote is at 9 and the
    // last at 13, so Mid takes 3 characters from 10, giving abc. A line that does not end in a
    // quote, or whose only quote is its last character, changes nothing.
    if (Right(ligne, 1) != QStringLiteral("\"") || premier == dernier)
        return;
    variable = Mid(ligne, premier + 1, dernier - premier - 1);
}

// Text of the file: UTF-8 when it is valid UTF-8, else the Windows Western
// character set the suite's files were written in.
QString Texte_Fichier(const QByteArray& octets)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texte = utf8.decode(octets);
    if (!utf8.hasError())
        return texte;
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid())
        return ansi.decode(octets);
    return QString::fromLatin1(octets);
}

// Splits at CR, CR LF or LF; the last line needs no line end.
QStringList Lignes(const QString& texte)
{
    QStringList lignes;
    QString courante;
    bool ouverte = false;
    for (int i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lignes << courante;
            courante.clear();
            ouverte = false;
            if (c == QLatin1Char('\r') && i + 1 < texte.size() && texte.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            courante += c;
            ouverte = true;
        }
    }
    // ouverte tells whether characters came after the last line end. "a\nb" gives two lines and
    // "a\n" gives one. "a\n\n" gives "a" and an empty line, and that empty line stops the reading.
    if (ouverte)
        lignes << courante;
    return lignes;
}

void Lire_Ligne(const QString& lue)
{
    static const struct {
        const char* cle;
        QString* variable;
    } mires[] = {
        {"MIREAPRO", &Mire_Apro}, {"MIRECOM", &Mire_Com},   {"MIRESTOC", &Mire_Stoc},
        {"MIREPLAN", &Mire_Plan}, {"MIREPRIX", &Mire_Prix}, {"MIRETMPS", &Mire_Tmps},
        {"MIREVEH", &Mire_Veh},   {"MIRECAR", &Mire_Car},
    };

    QString ligne = Trim(lue);

    if (Debut_Cle(ligne, QStringLiteral("MIRE"))) {
        // No line turns the mire back on; only Params_Locaux_Defaut does.
        if (UCase(Right(ligne, 3)) == QStringLiteral("OFF"))
            Mire_Active = false;
    }
    for (const auto& m : mires) {
        if (Debut_Cle(ligne, QLatin1String(m.cle)))
            Valeur_Guillemets(ligne, *m.variable);
    }
    if (Debut_Cle(ligne, QStringLiteral("DEVCAL"))) {
        const int egal = InStr(ligne, QStringLiteral("="));
        if (egal != Len(ligne))
            Dev_Cal = Trim(Mid(ligne, egal + 1));
    }

    // Blanks are removed only at this point. The quoted MIRE values and DEVCAL keep their blanks,
    // while SITE and CALENDRIER values lose every blank: "Calendrier = 2" becomes "Calendrier=2",
    // with '=' at 11 and value 2.
    ligne.remove(QLatin1Char(' '));

    if (ligne.startsWith(QStringLiteral("SITE="), Qt::CaseInsensitive)) {
        const int egal = InStr(ligne, QStringLiteral("="));
        // An "=" that ends the line gives no value and leaves the variable as it was.
        if (egal != Len(ligne))
            Site_Defaut = Mid(ligne, egal + 1);
    }
    if (UCase(Left(ligne, 10)) == QStringLiteral("CALENDRIER")) {
        const int egal = InStr(ligne, QStringLiteral("="));
        if (egal > 0 && egal != Len(ligne))
            Type_Calendrier = CInt(Variant(Mid(ligne, egal + 1)));
    }
}

} // namespace

void Lire_Params_Locaux(const QByteArray& octets)
{
    for (const QString& lue : Lignes(Texte_Fichier(octets))) {
        if (Trim(lue).isEmpty())
            break;
        Lire_Ligne(lue);
    }
}

void Params_Locaux_Defaut()
{
    Mire_Active = true;
    Mire_Apro.clear();
    Mire_Com.clear();
    Mire_Stoc.clear();
    Mire_Plan.clear();
    Mire_Prix.clear();
    Mire_Tmps.clear();
    Mire_Veh.clear();
    Mire_Car.clear();
    Dev_Cal.clear();
    Type_Calendrier = 0;
}

void Init_Params_Locaux()
{
    // Defaults come first, so a missing file or a reading that stops early still leaves known
    // values. Site_Defaut keeps any earlier value.
    Params_Locaux_Defaut();

    const QString chemin = Trouver_Fichier(Dossier_Parent_Courant() + QStringLiteral("kestramo.ini"));
    if (chemin.isEmpty())
        return;

    forms::ErrorHandler(QStringLiteral("Procedure Init_Params_Locaux : {text}"))([&] {
        QFile fichier(chemin);
        if (!fichier.open(QIODevice::ReadOnly))
            Raise(75, QStringLiteral("Erreur d'accès au chemin/fichier"));
        const QByteArray octets = fichier.readAll();
        if (fichier.error() != QFileDevice::NoError)
            Raise(57, QStringLiteral("Erreur d'entrée/sortie de périphérique"));
        fichier.close();
        Lire_Params_Locaux(octets);
    });
}
