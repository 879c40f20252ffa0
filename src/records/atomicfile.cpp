#include "atomicfile.h"

#include <QSaveFile>

namespace talvern {

namespace {

bool writeWhole(const QString& path, const QByteArray& content, bool ownerOnly) {
    QSaveFile file(path);
    // Unbuffered, so a short write (full disk) shows in write()'s count; a
    // buffered QSaveFile can commit a cut file without reporting it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const bool privateEnough =
        !ownerOnly || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!privateEnough || file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& content) {
    return writeWhole(path, content, false);
}

bool writePrivateFileAtomically(const QString& path, const QByteArray& content) {
    return writeWhole(path, content, true);
}

} // namespace talvern
