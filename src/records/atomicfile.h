#pragma once
// Writing a whole file of ours: into a new file that replaces the old one
// only once every byte is on disk, so a crash, a kill or a full disk leaves
// either the old file or the new one, never a cut one.

#include <QByteArray>
#include <QString>

namespace talvern {

// False (the old file untouched) when the file could not be written whole.
bool writeFileAtomically(const QString& path, const QByteArray& content);

// The same for a file that holds a secret: the new file is readable and
// writable by its owner only before a byte of it is written.
bool writePrivateFileAtomically(const QString& path, const QByteArray& content);

} // namespace talvern
