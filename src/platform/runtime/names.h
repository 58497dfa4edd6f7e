#pragma once
// Names of the program's objects (properties, controls, forms, fields,
// tables) are the same whatever their letter case: "maxrows" names
// `MaxRows`. Every comparison of such names goes through sameName.
#include <QAnyStringView>

namespace rt {

inline bool sameName(QAnyStringView a, QAnyStringView b)
{
    return QAnyStringView::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace rt
