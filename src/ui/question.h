#pragma once
// A yes/no question in a message box, its buttons named in the player's
// language. The box carries an object name so that tests driving a window
// can find it and answer it.

#include <QString>

class QWidget;

namespace talvern {

// True when the player answers Yes.
bool AskYesNo(QWidget* parent, const QString& objectName, const QString& title,
              const QString& question, int language);

} // namespace talvern
