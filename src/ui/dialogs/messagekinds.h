#pragma once
// The kinds of the message window: result notices, questions and notices.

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
    KindThreeIdenticalCourses = 11,
    KindSurrender = 12,
    KindOfferDraw = 13,
    KindAgreeToDraw = 14,
    KindOpponentSurrendered = 15,
    KindOpponentAgreedDraw = 16,
    KindOpponentDisagreedDraw = 17,
    KindDrawn = 18,
    KindYourTimeIsUp = 19,
    KindOpponentTimeExpired = 20,
};

} // namespace talvern
