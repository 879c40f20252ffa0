#pragma once
// Which main-menu items (and side-panel buttons) are available: one table
// for every screen and every moment of a game.

#include "core/gamekind.h"

#include <QHash>
#include <QString>

namespace talvern {

enum class Screen { StartUp, Menu, Game };

// The game on the game screen, as far as the commands care.
struct GameState {
    GameKind kind = GameKind::None;
    bool over = false;          // the game has ended
    bool opponentsTurn = false; // side 1 is to move
    bool awaitingDraw = false;  // the local player's draw offer is unanswered
    bool chain = false;         // a chain of jumps of the local player is in progress
    bool canTakeBack = false;   // a single game: an earlier local turn can be returned to
    bool canRedo = false;       // a single game: a turn taken back can be made again
};

// Availability by item name (menu items M..., side-panel buttons CButton...).
QHash<QString, bool> menuAvailability(Screen screen, const GameState& game = {});

} // namespace talvern
