#pragma once
// External resource containers (Qt binary resource files): looked up in the
// folder of the executable, then one folder up, then the installed data folder.

#include <QString>
#include <QStringList>

namespace talvern {

// Another folder to search first (a test's build tree, for example).
void addContainerFolder(const QString& folder);

// Where containers are looked for, in order: the added folders, the folder of
// the executable, one folder up, share/talvern beside the executable's folder,
// and the data folder fixed when the program was built.
QStringList containerFolders();

// The path of the container file, or an empty string when it is nowhere.
QString findContainer(const QString& fileName);

// Registers the container's resources under ":/"; true when they are available.
// A container is registered once per process; later calls only report.
bool openContainer(const QString& fileName);

// Opens each container as the game does and prints one line per container on
// standard output: "<name>: <path>" or "<name>: not found". True when every
// one was found and opened.
bool reportContainers(const QStringList& fileNames);

} // namespace talvern
