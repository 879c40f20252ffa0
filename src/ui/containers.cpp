/*
 * Finds Qt binary resource files by searching a list of folders and registers them with QResource,
 * so that their contents are reachable under ":/". The search order is built anew on each call
 * from the executable's folder, with any folders given to addContainerFolder placed first.
 * openContainer remembers the outcome for each file name, so registration is tried at most once
 * per name and a failure is not retried.
 */
#include "containers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QResource>

#include <cstdio>

#ifndef TALVERN_DATA_DIR
// Used only when the build defines no data folder of its own.
#define TALVERN_DATA_DIR "/usr/share/talvern"
#endif

namespace talvern {

namespace {
QStringList& extraFolders() {
    static QStringList folders;
    return folders;
}
} // namespace

void addContainerFolder(const QString& folder) {
    extraFolders().append(folder);
}

QStringList containerFolders() {
    const QString exe = QCoreApplication::applicationDirPath();
    // Relative folders are cleaned, so "/.." collapses to the parent path.
    return extraFolders() + QStringList{exe, QDir::cleanPath(exe + QStringLiteral("/..")),
                                        QDir::cleanPath(exe + QStringLiteral("/../share/talvern")),
                                        QStringLiteral(TALVERN_DATA_DIR)};
}

QString findContainer(const QString& fileName) {
    for (const QString& folder : containerFolders()) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    }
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

bool reportContainers(const QStringList& fileNames) {
    bool all = true;
    for (const QString& name : fileNames) {
        const bool ok = openContainer(name);
        // Searches again for the path to print, because openContainer keeps only the outcome.
        const QString where = ok ? findContainer(name) : QStringLiteral("not found");
        std::printf("%s: %s\n", qPrintable(name), qPrintable(where));
        all = all && ok;
    }
    return all;
}

} // namespace talvern
