#pragma once
// One game at a time, whoever the other side is. The session builds a fresh
// side-1 player for each game through its factory, hands it to the game flow
// and drops it when the game is left or the next one starts. The window shows
// the session's flow and forwards the player's commands; it never assembles a
// game itself.
//
// A new kind of opponent is one class implementing Player and one line in
// the factory (or, for a player that needs a live connection first, one call
// to start() with the player built by its setup window).

#include "gameflow.h"
#include "player.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace talvern {

// Builds side 1 of a game; nullptr when this kind cannot be played this way.
using PlayerFactory = std::function<std::unique_ptr<Player>(const GameSetup& setup)>;

// The computer for every game against the computer; nothing for the others,
// whose players come with their connection.
std::unique_ptr<Player> buildStandardPlayer(const GameSetup& setup);

// The setup of a single game against the computer: the first mover from the
// FirstCourse setting (1 the computer, 2 the person), the computer's level (a
// place of the ladder, 1 the beginner).
GameSetup singleGameSetup(int firstCourse, int level, bool diagonal, const QString& localName,
                          const QString& opponentName);

// A tournament game against the computer for a local player's slot (1 to 6)
// or the club member (slot 10): a new player (slot 6) lets the computer
// begin; otherwise an even number of games played lets the computer begin.
GameSetup tournamentGameSetup(int slot, int gamesPlayed, bool diagonal, const QString& localName,
                              const QString& opponentName);

class GameSession : public QObject {
    Q_OBJECT
public:
    explicit GameSession(PlayerFactory factory = buildStandardPlayer, std::function<int()> now = {},
                         QObject* parent = nullptr);
    ~GameSession() override;

    // Starts a game with a player from the factory; false (and nothing
    // changes) when the factory has none for this kind.
    bool start(const GameSetup& setup);
    // Starts a game with a player built elsewhere (a connected peer).
    void start(const GameSetup& setup, std::unique_ptr<Player> player);
    // Leaves the game for the menu; the player is dropped.
    void leave();

    GameFlow& flow() { return flow_; }
    const GameFlow& flow() const { return flow_; }
    Player* player() const { return player_; }
    GameKind kind() const { return flow_.setup().kind; }

    // Where the players of the next games come from.
    void setFactory(PlayerFactory factory) { factory_ = std::move(factory); }

    // The computer's depth from its next step on (games against the computer only).
    void setComputerDepth(int depth);
    // The computer's level from its next step on (a single game only).
    void setComputerLevel(int level);

private:
    void dropPlayer();

    PlayerFactory factory_;
    GameFlow flow_;
    QPointer<Player> player_; // owned; deleted once the game is over and left
};

} // namespace talvern
