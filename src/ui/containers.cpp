#include "containers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QResource>

#ifndef TALVERN_DATA_DIR
#define TALVERN_DATA_DIR "/usr/share/talvern"
#endif

namespace talvern {

namespace {
QStringList& extraFolders() {
    static QStringList folders;
    return folders;
}
} // namespace

void addContainerFolder(const QString& folder) { extraFolders().append(folder); }

QString findContainer(const QString& fileName) {
    const QDir exe(QCoreApplication::applicationDirPath());
    QStringList places;
    for (const QString& folder : extraFolders())
        places.append(QDir(folder).absoluteFilePath(fileName));
    places << QStringList{exe.absoluteFilePath(fileName),
                             exe.absoluteFilePath(QStringLiteral("../") + fileName),
                             exe.absoluteFilePath(QStringLiteral("../share/talvern/") + fileName),
                             QDir(QStringLiteral(TALVERN_DATA_DIR)).absoluteFilePath(fileName)};
    for (const QString& path : places)
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    return {};
}

bool openContainer(const QString& fileName) {
    static QHash<QString, bool> opened;
    if (auto it = opened.constFind(fileName); it != opened.constEnd())
        return it.value();
    const QString path = findContainer(fileName);
    const bool ok = !path.isEmpty() && QResource::registerResource(path);
    opened.insert(fileName, ok);
    return ok;
}

} // namespace talvern
