#pragma once
// The program folder: where the game keeps its own files. By default the
// per-user data folder $XDG_DATA_HOME/Fyn/Talvern; "one folder up" is shared
// by every program of the family.

#include <QString>

namespace talvern {

struct ProgramFolder {
    QString path;         // absolute, without a trailing separator
    bool created = false; // this run made it (a first run)
    QString error;        // non-empty when the folder cannot be made

    QString file(const QString& name) const { return path + QLatin1Char('/') + name; }
    QString parentFile(const QString& name) const;
};

// The default folder for this user.
QString defaultProgramFolder();

// Makes sure the folder exists; the owner alone may read it when it is new.
ProgramFolder prepareProgramFolder(const QString& requested);

} // namespace talvern
