#pragma once
// The workstation's regional settings: short date form, date order, decimal
// separator. French by default; tests may change them.
#include <QChar>
#include <QString>
#include <QStringList>

namespace rt {

enum class DateOrder { DMY, MDY, YMD };

struct RegionalSettings {
    QString shortDate = QStringLiteral("dd/mm/yyyy"); // a Format picture
    DateOrder dateOrder = DateOrder::DMY;
    QChar dateSeparator = QLatin1Char('/');
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QChar(0x00A0);
    QString trueText = QStringLiteral("Vrai");
    QString falseText = QStringLiteral("Faux");
};

RegionalSettings& regional();

// Month names (January first) and day names (Monday first) of the language.
const QStringList& monthNames();
const QStringList& dayNames();
void resetRegional(); // back to the French defaults

} // namespace rt
