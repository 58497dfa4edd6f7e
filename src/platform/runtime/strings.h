#pragma once
// The string functions of the platform, 1-based as the platform counts.
#include "platform/runtime/variant.h"

namespace rt {

QString Trim(const QString& s);   // blanks (spaces) only
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int start, int length = -1);
// Position (from 1) of `what` in `s` from `start`, 0 when absent; binary compare.
int InStr(int start, const QString& s, const QString& what);
inline int InStr(const QString& s, const QString& what) { return InStr(1, s, what); }
QString UCase(const QString& s);
QString LCase(const QString& s);
inline int Len(const QString& s) { return int(s.size()); }
QString Space(int n);
QString Replace(const QString& s, const QString& what, const QString& with);

// Format(value, picture). Date pictures made of d, dd, m, mm, yy, yyyy, hh,
// nn, ss and literal characters ("dd/mm/yyyy", "mm/dd/yy", "yymmdd"); the
// named pictures "Short Date" and "General Date"; with an empty picture, the
// value's text. Numbers: "0", "0.00", "#,##0.00" style pictures.
QString Format(const Variant& v, const QString& picture = QString());

// A text as an SQL literal: between single quotes, each inner quote doubled.
QString SqlText(const QString& s);

// A text made fit for a file name: letters, digits, blanks, "-" and "_"
// kept, any other character (a separator, a quote...) becomes "_"; the
// blanks at either end are dropped.
QString FileNameText(const QString& s);

} // namespace rt
