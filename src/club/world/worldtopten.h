#pragma once
// How the main window opens the World Top Ten windows.

#include "records/settings.h"

#include <functional>

class QWidget;

namespace talvern {

class ClubAccount;

// The read window, modally over parent, on the settings' World Top Ten
// address; board 325's own entries under the club account's nickname and
// city.
void openWorldTopTen(TSettings& settings, const ClubAccount& account, QWidget* parent);

// The write window for a completed cycle's score, modally over parent.
void openWorldTopTenWrite(TSettings& settings, int score, QWidget* parent);

// Window tests that play whole cycles take the scores here instead of the
// modal write window; an empty function restores the window.
void setWorldTopTenWriteSinkForTests(std::function<void(int score)> sink);

} // namespace talvern
