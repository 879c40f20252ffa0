#pragma once
// The other side of a game (side 1), whoever plays it: the computer, a person
// at another program, or a script in a test. The contract runs both ways.
//
// The session tells the player about the game: its start and end, each step
// and jump of the local player, the end of a local chain, each completed local
// turn with the local clock, a resignation, a draw offer and its answer, and a
// chat line. When it is side 1's turn the session asks for the next step.
//
// The player reports back with signals: its steps (one step, one jump of a
// chain, or the end of a chain), that it has no move, its resignation, its
// draw offer and answer, its time-out, its chat lines and the loss of its
// connection. Nothing a player reports is trusted: the game flow checks every
// step against the rules and the turn before it touches the board.

#include "core/board.h"
#include "core/gamekind.h"

#include <QObject>
#include <QString>

#include <optional>

namespace talvern {

struct OpponentStep {
    Cell origin;
    Cell target;
    bool endsChain() const { return origin.row == 0; }
};

// Everything a player needs to choose side 1's next step.
struct StepRequest {
    GameBoard board;
    MovableMask mask;     // side 1's movable pieces (during a chain only the landing cell)
    ChainVisited visited; // cells the chain has left hold 0
    bool chain = false;   // the step asked for continues a chain
    bool diagonal = true;
};

// What a player hears when a game starts.
struct GameStart {
    GameKind kind = GameKind::None;
    int firstMover = 2; // 1 this player, 2 the local player
    bool diagonal = true;
    bool host = false; // a network game: the local program is the server
    QString localName;
    QString opponentName;
};

enum class GameResult { Running = 0, Lost = 1, Won = 2, Drawn = 3, Left = 5 };

class Player : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // ---- What the session tells the player ----
    virtual void gameStarted(const GameStart& start) { Q_UNUSED(start); }
    // Side 1 is to move; the answer comes by stepReady or noMove, now or later.
    virtual void requestStep(const StepRequest& request) = 0;
    // Forget an unanswered request (the game was left or ended).
    virtual void cancel() {}
    // True while a request is being worked on.
    virtual bool busy() const { return false; }
    virtual void localStep(Cell from, Cell to) {
        Q_UNUSED(from);
        Q_UNUSED(to);
    }
    virtual void localChainEnded() {}
    // A completed local turn that was timed (the first turn of the first
    // mover is not, except in the world tournament), with the local clock.
    virtual void localTurnCompleted(int localClockMs) { Q_UNUSED(localClockMs); }
    virtual void localResigned() {}
    virtual void localTimedOut() {}
    virtual void localDrawOffered() {}
    virtual void localDrawAnswered(bool accepted) { Q_UNUSED(accepted); }
    virtual void localChat(const QString& text) { Q_UNUSED(text); }
    virtual void gameEnded(GameResult result) { Q_UNUSED(result); }
    // One of this player's steps failed the check; the game is over.
    virtual void stepRefused() {}

    // The chain rule this player moves by: a person may jump back onto a cell
    // the chain has left; the computer may not.
    virtual bool mayRevisitChainCells() const { return false; }

Q_SIGNALS:
    void stepReady(talvern::OpponentStep step);
    void noMove(); // side 1 has no legal step (outside a chain)
    void resigned();
    void drawOffered();
    void drawAnswered(bool accepted);
    void timedOut();
    void clockReported(int ms); // this player's own count of its clock after its turn
    void chatReceived(const QString& text);
    void connectionLost();
};

} // namespace talvern
