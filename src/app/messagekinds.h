#pragma once
// The kinds of the message window the main window asks or tells with.

namespace talvern {

enum MessageKind {
    KindWon = 1,
    KindLost = 2,
    KindInTop10 = 3,
    KindNotInTop10 = 4,
    KindLeaveGame = 5,
    KindLeaveGameLost = 6,
    KindLeaveGameScore = 7,
    KindLeaveMenu = 8,
    KindLeaveMenuLost = 9,
    KindLeaveMenuScore = 10,
    KindSurrender = 12,
    KindDrawn = 18,
};

} // namespace talvern
