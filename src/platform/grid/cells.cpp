/*
 * Converts between a cell's text and the values it stands for, according to the cell type. textFor
 * turns a value into display text, valueOf turns text back into a value, acceptTyped checks and
 * normalises what the user types, and fieldValue gives what is written into a database field. The
 * private helpers format dates and numbers in regional form, parse dates and check numeric ranges.
 * isTicked decides a check box's state from its text, and each of the four conversions relies on
 * it for check boxes.
 */
#include "platform/grid/cells.h"

#include "platform/bound/field_value.h"
#include "platform/dao/dao.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <cmath>

namespace grid::cells {

namespace {

QString dateText(double serial)
{
    // The serial is floored first, so any time of day is dropped: 45000.75 shows as the date of
    // serial 45000.
    return rt::Format(rt::Variant::fromDateSerial(std::floor(serial)), rt::regional().shortDate);
}

QString numberText(const CellFormat& f, double v)
{
    switch (f.cellType) {
    case CellTypeInteger:
        // Integer cells show the rounded value with no decimals at all.
        return QString::number(rt::roundHalfEven(v) + 0.0, 'f', 0); // + 0.0: no "-0"
    case CellTypeFloat: {
        // The number of places is clamped to 0..15, so decimals 20 gives 15 places and -1 gives
        // none; QString::number writes '.', which is then swapped for the regional separator.
        QString s = QString::number(v, 'f', qBound(0, f.decimals, 15));
        return s.replace(QLatin1Char('.'), rt::regional().decimalSeparator);
    }
    default:
        return rt::numberText(v);
    }
}

std::optional<double> dateOf(const QString& text)
{
    // The parsed date loses its time of day here as well, so every later comparison and display
    // works on whole days.
    if (auto d = rt::parseDate(text))
        return std::floor(*d);
    return std::nullopt;
}

bool inRange(const CellFormat& f, double v)
{
    // An unset bound does not limit, and both bounds are inclusive: minimum 0 accepts 0 and
    // rejects -0.5.
    if (f.minimum && v < *f.minimum)
        return false;
    if (f.maximum && v > *f.maximum)
        return false;
    return true;
}

} // namespace

bool isNumeric(int cellType)
{
    return cellType == CellTypeFloat || cellType == CellTypeInteger || cellType == CellTypeNumber;
}

bool isTicked(const QString& text)
{
    // Blank text and "0" are unticked; any other number is ticked ("2", "-1", "0.5"); of the
    // remaining texts only True, Vrai and Oui count as ticked, in any case, so "yes" or "x" stay
    // unticked.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return false;
    if (auto n = rt::parseNumber(t))
        return *n != 0;
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("Oui"), Qt::CaseInsensitive) == 0;
}

QString textFor(const CellFormat& f, const rt::Variant& v)
{
    // A check box always shows a state, so Null or Empty gives "0" there and "" for every other
    // type.
    if (v.isNull() || v.isEmpty())
        return f.cellType == CellTypeCheckBox ? QStringLiteral("0") : QString();
    switch (f.cellType) {
    case CellTypeCheckBox:
        if (v.isBool())
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (v.isNumber())
            return v.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
        return isTicked(v.toString()) ? QStringLiteral("1") : QStringLiteral("0");
    case CellTypeDate:
        // A date or number value is taken as a date serial; text is parsed, and text that holds no
        // date is shown unchanged.
        if (v.isDate() || v.isNumber())
            return dateText(v.toDateSerial());
        if (auto d = dateOf(v.toString()))
            return dateText(*d);
        return v.toString();
    case CellTypeFloat:
    case CellTypeInteger:
    case CellTypeNumber:
        if (v.isNumber() || v.isBool())
            return numberText(f, v.toDouble());
        if (auto n = rt::parseNumber(v.toString()))
            return numberText(f, *n);
        return v.toString();
    default:
        return v.toString();
    }
}

rt::Variant valueOf(const CellFormat& f, const QString& text)
{
    switch (f.cellType) {
    case CellTypeCheckBox:
        // A check box's value is always the number 0 or 1, never a Boolean.
        return rt::Variant(isTicked(text) ? 1 : 0);
    case CellTypeDate:
        // Blank text gives the String "", not Null.
        if (text.trimmed().isEmpty())
            return rt::Variant(QString());
        if (auto d = dateOf(text))
            return rt::Variant::fromDateSerial(*d);
        return rt::Variant(text);
    case CellTypeFloat:
    case CellTypeInteger:
    case CellTypeNumber:
        if (text.trimmed().isEmpty())
            return rt::Variant(QString());
        if (auto n = rt::parseNumber(text)) {
            if (f.cellType == CellTypeInteger) {
                // A number that rt::fitInt64 accepts becomes a whole value; any other number is
                // rounded instead.
                if (const auto whole = rt::fitInt64(*n))
                    return rt::Variant(*whole);
                return rt::Variant(rt::roundHalfEven(*n));
            }
            return rt::Variant(*n);
        }
        return rt::Variant(text);
    default:
        return rt::Variant(text);
    }
}

std::optional<QString> acceptTyped(const CellFormat& f, const QString& typed)
{
    // Blank input is accepted before any range check: "0" for a check box, "" for every other
    // type.
    if (typed.trimmed().isEmpty())
        return f.cellType == CellTypeCheckBox ? QStringLiteral("0") : QString();
    switch (f.cellType) {
    case CellTypeDate: {
        auto d = dateOf(typed);
        if (!d)
            return std::nullopt;
        // The bounds are compared on the parsed day and are inclusive.
        const QDate date = rt::fromSerial(*d).date();
        if ((f.dateMin && date < *f.dateMin) || (f.dateMax && date > *f.dateMax))
            return std::nullopt;
        return dateText(*d);
    }
    case CellTypeFloat:
    case CellTypeInteger:
    case CellTypeNumber: {
        auto n = rt::parseNumber(typed);
        if (!n || !inRange(f, *n))
            return std::nullopt;
        // A fraction is refused rather than rounded: "3.5" is rejected, while "3.0" is accepted
        // and shows as "3".
        if (f.cellType == CellTypeInteger && std::floor(*n) != *n)
            return std::nullopt;
        return numberText(f, *n);
    }
    case CellTypeCheckBox:
        return isTicked(typed) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return typed;
    }
}

rt::Variant fieldValue(const CellFormat& f, const QString& text, int fieldType)
{
    // Every type except check box converts the text by the field's type directly.
    if (f.cellType != CellTypeCheckBox)
        return bound::fieldValueFromText(text, fieldType);
    // A check box gives its state: a Boolean (also when empty) to a Yes/No
    // field, "1" or "0" to a field that takes the text as it is.
    if (fieldType == dao::dbBoolean)
        return rt::Variant(isTicked(text));
    // For other field types, a conversion that yields text is replaced by "1" or "0"; a number or
    // any other value passes through unchanged.
    const rt::Variant v = bound::fieldValueFromText(text, fieldType);
    if (v.isString())
        return rt::Variant(isTicked(text) ? QStringLiteral("1") : QStringLiteral("0"));
    return v;
}

} // namespace grid::cells
