#include "atomicfile.h"

#include <QSaveFile>

namespace talvern {

bool writeFileAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    // Unbuffered, so a short write (full disk) shows in write()'s count; a
    // buffered QSaveFile can commit a cut file without reporting it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace talvern
