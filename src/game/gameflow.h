#pragma once
// The course of one game: starting it, whose turn it is, the local player's
// drops, the opponent's steps, the two clocks, resignation, leaving and the
// end of the game. It owns the board and talks to the window only through its
// signals, so a test can drive a whole game without pixels.

#include "opponent.h"

#include "core/board.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace talvern {

enum class GameResult { Running = 0, Lost = 1, Won = 2, Drawn = 3, Left = 5 };

struct GameSetup {
    int mode = 7; // 1..6 local tournament, 7 single, 9 world tournament, 10 club rated
    bool network = false;
    int firstMover = 2; // 1 the opponent, 2 the local player
    bool diagonal = true;
    int depth = 2; // the computer's search depth limit
    QString localName;
    QString opponentName;

    // A tournament game against the computer: a local player's (1 to 6) or
    // the club member's (10).
    bool isLocalTournament() const { return !network && ((mode >= 1 && mode <= 6) || mode == 10); }
};

// The setup while no game runs (mode 0).
inline GameSetup noGame() {
    GameSetup s;
    s.mode = 0;
    return s;
}

enum class DropOutcome { Ignored, Step, Jump, Refused };

// A clock that adds up time of day intervals; an interval that reads 23 hours
// or more (the time of day passed midnight) only moves the interval start.
class GameClock {
public:
    void start(int nowMs) { intervalStart_ = nowMs; }
    void tick(int nowMs);
    int elapsedMs() const { return elapsedMs_; }
    void reset() { elapsedMs_ = 0; }
    static QString format(int ms); // time of day, "h:mm:ss"

private:
    int elapsedMs_ = 0;
    int intervalStart_ = 0;
};

class GameFlow : public QObject {
    Q_OBJECT
public:
    // now() returns milliseconds since midnight; tests pass their own.
    explicit GameFlow(std::function<int()> now = {}, QObject* parent = nullptr);
    ~GameFlow() override;

    void setOpponent(Opponent* opponent); // not owned
    Opponent* opponent() const { return opponent_; }

    void startGame(const GameSetup& setup);
    bool running() const { return setup_.mode != 0 && result_ == GameResult::Running; }
    bool inGame() const { return setup_.mode != 0; }

    // Pointer input of the local player.
    bool canPick(Cell cell) const;
    bool pick(Cell cell);
    DropOutcome drop(Cell target);
    bool endChainByRightButton();
    Cell picked() const { return picked_; }

    // Timer1: the opponent's next step, when it is its turn.
    void opponentTick();

    void resign();
    void leaveToMenu();
    // A saved position becomes the running game: the local player moves next;
    // a chain in progress ends; history, names, clocks and mode stay.
    void loadPosition(const GameBoard& board, int firstMover, int depth);
    // The computer's search depth from its next step on.
    void setDepth(int depth) { setup_.depth = depth; }

    const GameBoard& board() const { return board_; }
    const MovableMask& mask() const { return mask_; }
    const ChainVisited& visited() const { return visited_; }
    const GameSetup& setup() const { return setup_; }
    int turn() const { return turn_; }
    GameResult result() const { return result_; }
    int phase() const { return phase_; }
    bool chainInProgress() const { return chain_; }
    bool thinking() const { return opponent_ && opponent_->busy(); }
    Cell turnOrigin() const { return turnOrigin_; }
    Cell lastDestination() const { return lastDestination_; }
    const GameClock& localClock() const { return localClock_; }
    const GameClock& opponentClock() const { return opponentClock_; }
    QTimer& timer1() { return timer1_; }

Q_SIGNALS:
    void gameStarted();
    void boardChanged();                   // redraw every cell
    void cellsChanged(Cell from, Cell to); // one move on the board
    void turnChanged(int side);            // 0 when the game is over
    void commandsChanged();
    void clocksChanged();
    void statusChanged();
    void effect(const QString& name); // "WHod", "WRub", "WWin", "WBad"
    void announce(Cell cell, bool destination);
    void moveCompleted(int side, Cell from, Cell to);
    void passed(int side); // a side without a legal move passed
    void gameOver(talvern::GameResult result);
    void leftToMenu();

private:
    void newGame();
    void completeLocalTurn(bool byRightButton);
    void applyOpponentStep(std::optional<OpponentStep> step);
    void finishOpponentTurn();
    void startLocalTurn();
    void settleTurn();
    void endGame();
    void stopClocks();
    void Tick1();
    void Tick2();
    int now() const { return now_(); }

    std::function<int()> now_;
    Opponent* opponent_ = nullptr;
    GameSetup setup_ = noGame();
    GameBoard board_{};
    MovableMask mask_{};
    ChainVisited visited_{};
    int turn_ = 0;
    GameResult result_ = GameResult::Running;
    int phase_ = 0;
    bool chain_ = false;
    bool localHasMoved_ = false;
    bool opponentHasMoved_ = false;
    Cell picked_{0, 0};
    Cell turnOrigin_{0, 0};
    Cell lastDestination_{0, 0};
    int passesInARow_ = 0;
    GameClock localClock_, opponentClock_;
    QTimer timer1_, timerPl1_, timerPl2_;
};

} // namespace talvern
