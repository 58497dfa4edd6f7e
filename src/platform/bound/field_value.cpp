/*
 * Turns text typed in a bound control into the value for a field of the given dao type. Booleans
 * go through CBool, and dates become date serials. Numbers are parsed, and byte, integer and long
 * fields get 64-bit integers; any other type keeps the text.
 */
#include "platform/bound/field_value.h"

#include "platform/dao/dao.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"

namespace bound {

rt::Variant fieldValueFromText(const QString& text, int fieldType)
{
    using namespace dao;
    // Blank text counts as empty, so "  " gives Null for every type, text fields included.
    if (text.trimmed().isEmpty())
        return rt::Variant::Null();
    switch (fieldType) {
    case dbBoolean:
        return rt::Variant(rt::CBool(rt::Variant(text)));
    case dbDate: {
        auto d = rt::parseDate(text);
        if (!d)
            rt::Raise(rt::ErrTypeMismatch);
        return rt::Variant::fromDateSerial(*d);
    }
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble: {
        auto n = rt::parseNumber(text);
        if (!n)
            rt::Raise(rt::ErrTypeMismatch);
        if (fieldType == dbByte || fieldType == dbInteger || fieldType == dbLong)
            return rt::Variant(rt::toInt64(*n));
        return rt::Variant(*n);
    }
    default:
        return rt::Variant(text);
    }
}

} // namespace bound
