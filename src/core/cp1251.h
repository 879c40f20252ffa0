#pragma once
// Windows code page 1251 (Cyrillic) <-> Unicode: the 8-bit encoding of the
// program's local files and of plain club requests.

#include <QByteArray>
#include <QString>

namespace talvern {

// Characters without a place in the code page become '?'.
QByteArray toCp1251(const QString& text);
// Every byte has a meaning except 0x98, which becomes U+FFFD.
QString fromCp1251(const QByteArray& bytes);

} // namespace talvern
