#pragma once
// The course of one game: starting it, whose turn it is, the local player's
// drops, side 1's steps (checked against the rules before they touch the
// board), the two clocks, resignation, draw offers, leaving and the end of
// the game. It owns the board and talks to the window only through its
// signals, so a test can drive a whole game without pixels.

#include "player.h"

#include "core/board.h"
#include "core/gamekind.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace talvern {

struct GameSetup {
    GameKind kind = GameKind::None;
    int slot = 0;       // a local tournament game: the player's record slot, 1 to 6
    int firstMover = 2; // 1 the opponent, 2 the local player
    bool diagonal = true;
    int depth = 2; // the described search's depth in a game against the computer
    // A single game: the computer's level (1 the beginner .. the strongest);
    // 0 plays the described search at depth (every game whose result is recorded).
    int level = 0;
    bool host = false; // a network game: this program is the server
    // The local player's time for the whole game; 0 for no limit.
    int localTimeLimitMs = 0;
    QString localName;
    QString opponentName;

    // The game number the records and the club use (1..6, 7, 9, 10; 0 none).
    int mode() const { return gameModeNumber(kind, slot); }
    bool network() const { return isNetworkGame(kind); }
};

enum class GamePhase { None = 0, New = 1, Playing = 2, Over = 3, Loaded = 4, LoadedOver = 5 };

// Why a game ended.
enum class GameEnd {
    None,
    Target,               // a side filled its target corner
    NoMoves,              // neither side could move
    LocalResigned,        // the local player surrendered
    LocalTimeUp,          // the local player ran out of time
    OpponentResigned,     // side 1 surrendered
    DrawAgreed,           // the local player accepted side 1's draw offer
    OpponentAcceptedDraw, // side 1 accepted the local player's draw offer
    OpponentTimeUp,       // side 1 ran out of time
    OpponentFault,        // side 1 sent a step the rules refuse
    OpponentLost,         // side 1's connection was lost
};

// Why a step of side 1 was refused.
enum class StepFault {
    OutOfTurn,     // it is not side 1's turn
    NotOwnPiece,   // the origin holds no piece of side 1
    IllegalMove,   // neither a legal step nor a legal jump
    NotChainPiece, // during a chain, another piece moved, or a step was made
    LeftCell,      // during a chain, a landing on a cell the chain has left
    NoChainToEnd,  // the end of a chain outside a chain
    FalsePass,     // "no move" while side 1 has a legal step
};

enum class DropOutcome { Ignored, Step, Jump, Refused };

// A clock that adds up time of day intervals; an interval that reads 23 hours
// or more (the time of day passed midnight) only moves the interval start.
class GameClock {
public:
    void start(int nowMs) { intervalStart_ = nowMs; }
    void tick(int nowMs);
    int elapsedMs() const { return elapsedMs_; }
    void reset() { elapsedMs_ = 0; }
    void set(int ms) { elapsedMs_ = ms; }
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

    // Side 1 of the next game; not owned. Its signals are the only way its
    // steps and events reach the game.
    void setPlayer(Player* player);
    Player* player() const { return player_; }

    void startGame(const GameSetup& setup);
    bool running() const { return inGame() && result_ == GameResult::Running; }
    bool inGame() const { return setup_.kind != GameKind::None; }

    // Pointer input of the local player.
    bool canPick(Cell cell) const;
    bool pick(Cell cell);
    DropOutcome drop(Cell target);
    bool endChainByRightButton();
    Cell picked() const { return picked_; }

    // Timer1: asks side 1 for its next step when it is its turn.
    void opponentTick();

    // Commands of the local player.
    bool canResign() const { return running() && turn_ == 2 && !awaitingDrawAnswer_; }
    void resign();
    bool canOfferDraw() const { return canResign() && setup_.network() && !chain_; }
    void offerDraw();
    // The answer to side 1's draw offer.
    void answerDraw(bool accepted);
    void sendChat(const QString& text);
    void leaveToMenu();
    // A saved position becomes the running game: the local player moves next;
    // a chain in progress ends; history, names, clocks and kind stay.
    void loadPosition(const GameBoard& board, int firstMover);

    // Take-back and redo in a single game against the computer, between local
    // turns: takeBack returns to the start of the local player's previous turn
    // (undoing the computer's last turn and the local one before it), redo
    // goes forward again until the local player moves anew.
    bool canTakeBack() const;
    bool canRedo() const;
    void takeBack();
    void redo();
    int turnIndex() const { return turnIndex_; }

    const GameBoard& board() const { return board_; }
    const MovableMask& mask() const { return mask_; }
    const ChainVisited& visited() const { return visited_; }
    const GameSetup& setup() const { return setup_; }
    int turn() const { return turn_; }
    GameResult result() const { return result_; }
    GameEnd endReason() const { return endReason_; }
    GamePhase phase() const { return phase_; }
    bool chainInProgress() const { return chain_; }
    bool awaitingDrawAnswer() const { return awaitingDrawAnswer_; }
    bool thinking() const { return player_ && player_->busy(); }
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
    void stepRefused(talvern::StepFault fault);
    void drawOfferReceived();
    void drawRefused();
    void chatReceived(const QString& text);
    void gameOver(talvern::GameResult result);
    // The local player's turn number index has begun (0 the first of the game
    // or of a loaded position); the window keeps its move history per turn.
    void localTurnStarted(int index);
    // The board of the start of local turn index is back (take-back or redo).
    void turnRestored(int index);
    void leftToMenu();

private:
    void connectPlayer();
    void newGame();
    void completeLocalTurn(bool byRightButton);
    void applyOpponentStep(OpponentStep step);
    void applyOpponentPass();
    std::optional<StepFault> checkOpponentStep(const OpponentStep& step) const;
    void refuseOpponentStep(StepFault fault);
    void finishOpponentTurn();
    void startLocalTurn();
    void rememberTurnStart();
    bool canBrowseTurns() const;
    void restoreTurn(int index);
    void settleTurn();
    void endWith(GameResult result, GameEnd reason);
    void endGame();
    void opponentResigned();
    void opponentAnsweredDraw(bool accepted);
    void opponentOfferedDraw();
    void opponentTimedOut();
    void opponentClockReported(int ms);
    void opponentConnectionLost();
    void stopClocks();
    void switchClockTo(int side);
    void Tick1();
    void Tick2();
    int now() const { return now_(); }

    std::function<int()> now_;
    Player* player_ = nullptr;
    GameSetup setup_;
    GameBoard board_{};
    MovableMask mask_{};
    ChainVisited visited_{};
    int turn_ = 0;
    GameResult result_ = GameResult::Running;
    GameEnd endReason_ = GameEnd::None;
    GamePhase phase_ = GamePhase::None;
    bool chain_ = false;
    bool awaitingDrawAnswer_ = false;
    bool drawOfferPending_ = false; // side 1 offered a draw and waits for the answer
    bool localHasMoved_ = false;
    bool opponentHasMoved_ = false;
    Cell picked_{0, 0};
    Cell turnOrigin_{0, 0};
    Cell lastDestination_{0, 0};
    int passesInARow_ = 0;
    std::vector<GameBoard> turnStarts_; // the board at the start of each local turn
    int turnIndex_ = -1;
    GameClock localClock_, opponentClock_;
    QTimer timer1_, timerPl1_, timerPl2_;
};

} // namespace talvern
