#pragma once
// Which main-menu items (and side-panel buttons) are available on each screen.

#include <QHash>
#include <QString>

namespace talvern {

enum class Screen { StartUp, Menu, Game };

// What kind of game the game screen shows; only the game screen looks at it.
struct GameKindInfo {
    int gameMode = 0;     // 1..6 local tournament (6 also network tournament), 7 single, 9, 10
    bool network = false; // a direct network game
};

// Availability by item name (menu items M..., side-panel buttons CButton...).
QHash<QString, bool> menuAvailability(Screen screen, GameKindInfo kind = {});

} // namespace talvern
