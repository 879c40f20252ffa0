/*
 * Builds the setups of single and tournament games and runs one game at a time. start takes side 1
 * from the factory or from the caller, parents it to the session, hands it to the flow and starts
 * the game. The next start, leave and the destructor detach the player from the flow before it
 * goes. A dropped player is cancelled and deleted from the event loop, while the destructor
 * deletes it at once.
 */
#include "gamesession.h"

#include "computerplayer.h"

namespace talvern {

std::unique_ptr<Player> buildStandardPlayer(const GameSetup& setup) {
    // Only computer kinds get a player here; every other kind yields nullptr, so start(setup)
    // returns false for it.
    if (isComputerGame(setup.kind))
        return std::make_unique<ComputerPlayer>(setup.depth, setup.level);
    return nullptr;
}

GameSetup singleGameSetup(int firstCourse, int level, bool diagonal, const QString& localName,
                          const QString& opponentName) {
    GameSetup s;
    s.kind = GameKind::SingleVsComputer;
    // Any value other than 1 counts as 2, so a firstCourse of 0 gives the person the first move.
    s.firstMover = firstCourse == 1 ? 1 : 2;
    s.diagonal = diagonal;
    s.level = level;
    s.localName = localName;
    s.opponentName = opponentName;
    return s;
}

GameSetup tournamentGameSetup(int slot, int gamesPlayed, bool diagonal, const QString& localName,
                              const QString& opponentName) {
    GameSetup s;
    s.kind = slot == kClubSlot ? GameKind::ClubRated : GameKind::LocalTournament;
    // The club slot maps to ClubRated with slot 0; any other slot keeps its number and plays as
    // LocalTournament.
    s.slot = slot == kClubSlot ? 0 : slot;
    // Traced: kNewPlayerSlot always gives 1; for other slots, 4 games played gives 1 and 3 games
    // gives 2.
    s.firstMover = slot == kNewPlayerSlot || gamesPlayed % 2 == 0 ? 1 : 2;
    s.diagonal = diagonal;
    // The search depth is fixed at 2 for tournaments, and the level is left at the GameSetup
    // default.
    s.depth = 2;
    s.localName = localName;
    s.opponentName = opponentName;
    return s;
}

GameSession::GameSession(PlayerFactory factory, std::function<int()> now, QObject* parent)
    : QObject(parent), factory_(std::move(factory)), flow_(std::move(now)) {}

GameSession::~GameSession() {
    // Detached first so the flow holds no pointer to the player while it is deleted.
    flow_.setPlayer(nullptr);
    delete player_.data();
}

bool GameSession::start(const GameSetup& setup) {
    // An empty factory is treated like one that has no player for this kind.
    std::unique_ptr<Player> player = factory_ ? factory_(setup) : nullptr;
    if (!player)
        return false;
    start(setup, std::move(player));
    return true;
}

void GameSession::start(const GameSetup& setup, std::unique_ptr<Player> player) {
    // The previous game's player goes before the new one is stored. The new player must not be
    // null, since it is dereferenced below.
    dropPlayer();
    player_ = player.release();
    // Parented to the session so it dies with it; the QPointer turns null if the player is deleted
    // elsewhere.
    player_->setParent(this);
    flow_.setPlayer(player_);
    flow_.startGame(setup);
}

void GameSession::leave() {
    // The flow leaves while the player is still attached, and only then is the player dropped.
    flow_.leaveToMenu();
    dropPlayer();
}

void GameSession::setComputerDepth(int depth) {
    // qobject_cast yields null when there is no player or it is not the computer, so the call then
    // does nothing.
    if (auto* computer = qobject_cast<ComputerPlayer*>(player_.data()))
        computer->setDepth(depth);
}

void GameSession::setComputerLevel(int level) {
    if (auto* computer = qobject_cast<ComputerPlayer*>(player_.data()))
        computer->setLevel(level);
}

// The player may be the sender of the signal that led here (a lost
// connection ending the game), so it goes once control is back in the loop.
void GameSession::dropPlayer() {
    // Detached from the flow first, so nothing reaches the player while it is being dropped.
    flow_.setPlayer(nullptr);
    if (player_) {
        player_->cancel();
        player_->deleteLater();
    }
    // Cleared at once, so player() reports null even though the object lives until the event loop
    // deletes it.
    player_ = nullptr;
}

} // namespace talvern
