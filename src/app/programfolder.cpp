/*
 * Resolves the game's folder and makes sure it exists. An empty request falls back to the per-user
 * default, and the path is made clean and absolute; problems are reported through error instead of
 * failing, and created is set only when this call made the folder.
 */
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvern {

QString ProgramFolder::parentFile(const QString& name) const {
    return QFileInfo(path).dir().absoluteFilePath(name);
}

QString defaultProgramFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(base).absoluteFilePath(QStringLiteral("Fyn/Talvern"));
}

ProgramFolder prepareProgramFolder(const QString& requested) {
    ProgramFolder f;
    f.path = QDir::cleanPath(
        QFileInfo(requested.isEmpty() ? defaultProgramFolder() : requested).absoluteFilePath());
    const QFileInfo info(f.path);
    if (info.exists()) {
        if (!info.isDir())
            f.error = QStringLiteral("%1 exists and is not a folder").arg(f.path);
        return f;
    }
    if (!QDir().mkpath(f.path)) {
        f.error = QStringLiteral("cannot create the folder %1").arg(f.path);
        return f;
    }
    // Only a newly made folder is limited to its owner; an existing one keeps its permissions.
    QFile::setPermissions(f.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    f.created = true;
    return f;
}

} // namespace talvern
