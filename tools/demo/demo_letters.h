#pragma once
// The reminder letter models of the demo suite: RELVEH.dotx, the standard
// reminder, and RELVEH2.dotx, a second reminder, both Open XML templates with
// the bookmarks that the letters fill.
#include <QString>

namespace demo {

inline const QString LetterModelName = QStringLiteral("RELVEH.dotx");
inline const QString SecondLetterModelName = QStringLiteral("RELVEH2.dotx");

// Writes both models into `dataFolder`. Raises a RuntimeError when a file
// cannot be written.
void writeLetterModels(const QString& dataFolder);

} // namespace demo
