/*
 * Path, statement and number helpers of the application module, each working only on the text it
 * gets.
 */
#include "frame/APPLI.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/strings.h"

using namespace rt;

// Scans from the end, so "C:\data\x.mdb" gives "C:\data\" and "C:x" gives "C:".
QString Extraire_Chemin(const QString& Chemin)
{
    for (int i = int(Chemin.size()) - 1; i >= 0; --i) {
        const QChar c = Chemin.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return Chemin.left(i + 1);
    }
    return QString();
}

void Decoupe_SQL(const QString& Sql, QString& Base, QString& Cond, QString& Ordre)
{
    if (Sql.isEmpty())
        return;
    QString s = Sql;
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    s = UCase(s);

    // InStr is 1-based; for "select a from T where b=1 order by c;" it finds ORDER BY at 27, Mid
    // from 36 gives "C", and Left keeps the text before it.
    const int p = InStr(1, s, QStringLiteral("ORDER BY"));
    if (p > 0) {
        Ordre = Trim(Mid(s, p + 9));
        s = Left(s, p - 1);
    } else {
        Ordre = QString();
    }

    const int q = InStr(1, s, QStringLiteral("WHERE"));
    if (q > 0) {
        // Searched only after ORDER BY is cut off, so Cond here is "B=1" and Base "SELECT A FROM
        // T".
        Cond = Trim(Mid(s, q + 5));
        s = Left(s, q - 1);
    } else {
        Cond = QString();
    }

    Base = Trim(s);
}

double Conv_Numerique(const QString& s)
{
    if (Trim(s).isEmpty())
        return 0;
    return CDbl(Variant(s));
}
