#pragma once
// Font families the windows ask for by their classic names, mapped to the
// free look-alikes that the install script brings, so every window looks
// the same on every machine.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace talvern::ui {

// (family asked for, families used in its place, best first)
const std::vector<std::pair<QString, QStringList>>& fontSubstitutions();

// Registers every substitution with QFont. Call once after the
// QGuiApplication exists and before the first window is built.
void installFontSubstitutions();

} // namespace talvern::ui
