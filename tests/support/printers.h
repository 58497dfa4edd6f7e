#pragma once
// Readable values in GoogleTest's failure messages: Qt texts and lists, and
// the run time's Variant (type and text).
#include "platform/runtime/variant.h"

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace rt {
inline void PrintTo(const Variant& v, std::ostream* os)
{
    *os << "Variant(" << int(v.type()) << ", " << v.text().toStdString() << ')';
}
} // namespace rt
