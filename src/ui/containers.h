#pragma once
// External resource containers (Qt binary resource files): looked up in the
// folder of the executable, then one folder up, then the installed data folder.

#include <QString>

namespace talvern {

// Another folder to search first (a test's build tree, for example).
void addContainerFolder(const QString& folder);

// The path of the container file, or an empty string when it is nowhere.
QString findContainer(const QString& fileName);

// Registers the container's resources under ":/"; true when they are available.
// A container is registered once per process; later calls only report.
bool openContainer(const QString& fileName);

} // namespace talvern
