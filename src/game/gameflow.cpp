#include "gameflow.h"

#include <QTime>

#include <cstdlib>

namespace talvern {

namespace {

constexpr int kDayMs = 24 * 3600 * 1000;
constexpr int kMidnightMs = 23 * 3600 * 1000;

int timeOfDayMs() {
    return QTime::currentTime().msecsSinceStartOfDay();
}

bool anyMarked(const MovableMask& m) {
    for (auto v : m.bytes)
        if (v)
            return true;
    return false;
}

bool isJumpShape(Cell from, Cell to) {
    return std::abs(to.row - from.row) == 2 || std::abs(to.col - from.col) == 2;
}

} // namespace

void GameClock::tick(int nowMs) {
    // A negative difference is a time of day past midnight; as a time of day it
    // reads 23 hours or more, like a difference that large.
    const int diff = nowMs - intervalStart_;
    if (diff >= 0 && diff < kMidnightMs)
        elapsedMs_ = (elapsedMs_ + diff) % kDayMs;
    intervalStart_ = nowMs;
}

QString GameClock::format(int ms) {
    return QTime::fromMSecsSinceStartOfDay(ms % kDayMs).toString(QStringLiteral("H:mm:ss"));
}

GameFlow::GameFlow(std::function<int()> now, QObject* parent)
    : QObject(parent), now_(now ? std::move(now) : std::function<int()>(timeOfDayMs)) {
    timer1_.setInterval(1000);
    timerPl1_.setInterval(1000);
    timerPl2_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &GameFlow::opponentTick);
    connect(&timerPl1_, &QTimer::timeout, this, &GameFlow::Tick1);
    connect(&timerPl2_, &QTimer::timeout, this, &GameFlow::Tick2);
}

GameFlow::~GameFlow() = default;

void GameFlow::setOpponent(Opponent* opponent) {
    if (opponent_)
        disconnect(opponent_, nullptr, this, nullptr);
    opponent_ = opponent;
    if (opponent_)
        connect(opponent_, &Opponent::stepReady, this, &GameFlow::applyOpponentStep);
}

void GameFlow::startGame(const GameSetup& setup) {
    if (opponent_)
        opponent_->cancel();
    setup_ = setup;
    result_ = GameResult::Running;
    newGame();
    Q_EMIT gameStarted();
    if (!setup_.network)
        timer1_.start();
    if (turn_ == 2)
        startLocalTurn();
}

void GameFlow::newGame() {
    setupBoard(board_);
    phase_ = 1;
    turn_ = setup_.firstMover;
    mask_ = computeMovableMask(turn_, board_, setup_.diagonal);
    visited_ = freshChainVisited();
    chain_ = false;
    picked_ = {0, 0};
    turnOrigin_ = lastDestination_ = {0, 0};
    localHasMoved_ = opponentHasMoved_ = false;
    passesInARow_ = 0;
    localClock_.reset();
    opponentClock_.reset();
    stopClocks();
    Q_EMIT boardChanged();
    Q_EMIT statusChanged();
    Q_EMIT turnChanged(turn_);
    Q_EMIT clocksChanged();
    Q_EMIT commandsChanged();
}

bool GameFlow::canPick(Cell cell) const {
    return running() && turn_ == 2 && !thinking() && isFieldCell(cell) &&
           board_.at(cell) == Side2 && mask_.at(cell) == 1;
}

bool GameFlow::pick(Cell cell) {
    if (!canPick(cell))
        return false;
    picked_ = cell;
    if (!chain_) {
        turnOrigin_ = cell;
        Q_EMIT announce(cell, false);
    }
    return true;
}

DropOutcome GameFlow::drop(Cell target) {
    if (!running() || turn_ != 2 || picked_.row == 0 || !isFieldCell(target))
        return DropOutcome::Ignored;
    const Cell from = picked_;
    picked_ = {0, 0};
    const bool step = !chain_ && isLegalStep(board_, from, target, setup_.diagonal);
    const bool jump = !step && isLegalJump(board_, from, target, setup_.diagonal);
    if (!step && !jump)
        return DropOutcome::Refused;
    movePiece(board_, from, target);
    lastDestination_ = target;
    Q_EMIT cellsChanged(from, target);
    Q_EMIT effect(step ? QStringLiteral("WHod") : QStringLiteral("WRub"));
    if (step) {
        completeLocalTurn(false);
        return DropOutcome::Step;
    }
    chain_ = true;
    mask_ = chainMask(target);
    return DropOutcome::Jump;
}

bool GameFlow::endChainByRightButton() {
    if (!running() || turn_ != 2 || !chain_)
        return false;
    completeLocalTurn(true);
    return true;
}

void GameFlow::completeLocalTurn(bool byRightButton) {
    Q_UNUSED(byRightButton); // the end-of-chain frame of a network game goes with moveCompleted
    mask_ = computeMovableMask(Side1, board_, setup_.diagonal);
    visited_ = freshChainVisited();
    Q_EMIT moveCompleted(Side2, turnOrigin_, lastDestination_);
    turn_ = 1;
    Q_EMIT announce(lastDestination_, true);
    chain_ = false;
    picked_ = {0, 0};
    passesInARow_ = 0;
    const bool firstOfGame = setup_.firstMover == 2 && !localHasMoved_ && setup_.mode != 9;
    localHasMoved_ = true;
    if (!firstOfGame) {
        timerPl2_.stop();
        localClock_.tick(now());
    }
    opponentClock_.start(now());
    timerPl1_.start();
    settleTurn();
    if (running())
        Q_EMIT turnChanged(1);
    Q_EMIT clocksChanged();
    Q_EMIT commandsChanged();
}

void GameFlow::opponentTick() {
    if (!running() || turn_ != 1 || !opponent_ || opponent_->busy())
        return;
    if (!chain_ && !anyMarked(mask_)) {
        applyOpponentStep(std::nullopt);
        return;
    }
    StepRequest request{board_, mask_, visited_, chain_, setup_.diagonal, setup_.depth};
    opponent_->requestStep(request);
}

void GameFlow::applyOpponentStep(std::optional<OpponentStep> step) {
    if (!running() || turn_ != 1)
        return;
    if (!step && chain_)
        step = OpponentStep{{0, 0}, {0, 0}}; // a chain can always be ended
    if (!step) {
        Q_EMIT passed(Side1);
        ++passesInARow_;
        finishOpponentTurn();
        return;
    }
    if (!chain_) {
        turnOrigin_ = step->origin;
        Q_EMIT announce(step->origin, false);
    }
    if (step->endsChain()) {
        chain_ = false;
        Q_EMIT announce(lastDestination_, true);
        Q_EMIT moveCompleted(Side1, turnOrigin_, lastDestination_);
        passesInARow_ = 0;
        finishOpponentTurn();
        return;
    }
    lastDestination_ = step->target;
    const bool jump = isJumpShape(step->origin, step->target);
    movePiece(board_, step->origin, step->target);
    Q_EMIT cellsChanged(step->origin, step->target);
    Q_EMIT effect(jump ? QStringLiteral("WRub") : QStringLiteral("WHod"));
    if (jump) {
        visited_.at(step->origin) = 0;
        chain_ = true;
        mask_ = chainMask(step->target);
        return; // the next tick continues the chain
    }
    Q_EMIT announce(step->target, true);
    Q_EMIT moveCompleted(Side1, turnOrigin_, lastDestination_);
    passesInARow_ = 0;
    finishOpponentTurn();
}

void GameFlow::finishOpponentTurn() {
    chain_ = false;
    visited_ = freshChainVisited();
    const bool firstOfGame = setup_.firstMover == 1 && !opponentHasMoved_;
    opponentHasMoved_ = true;
    if (!setup_.network && !firstOfGame) {
        timerPl1_.stop();
        opponentClock_.tick(now());
    }
    turn_ = 2;
    settleTurn();
    Q_EMIT clocksChanged();
    if (running())
        startLocalTurn();
    Q_EMIT commandsChanged();
}

void GameFlow::startLocalTurn() {
    mask_ = computeMovableMask(Side2, board_, setup_.diagonal);
    if (anyMarked(mask_)) {
        localClock_.start(now());
        if (localHasMoved_ || setup_.firstMover == 1 || setup_.mode == 9)
            timerPl2_.start();
        Q_EMIT turnChanged(2);
        return;
    }
    // The local side cannot move: it passes; when the opponent could not move
    // either, the game is drawn.
    Q_EMIT passed(Side2);
    if (++passesInARow_ >= 2) {
        result_ = GameResult::Drawn;
        endGame();
        return;
    }
    turn_ = 1;
    mask_ = computeMovableMask(Side1, board_, setup_.diagonal);
    Q_EMIT turnChanged(1);
}

void GameFlow::settleTurn() {
    const int state = targetState(board_);
    if (phase_ == 1)
        phase_ = 2;
    if (state != 0) {
        result_ = state == 1 ? GameResult::Lost : state == 2 ? GameResult::Won : GameResult::Drawn;
        ++phase_;
    }
    Q_EMIT statusChanged();
    if (state != 0)
        endGame();
}

void GameFlow::endGame() {
    if (phase_ != 3 && phase_ != 5)
        phase_ = phase_ >= 4 ? 5 : 3;
    stopClocks();
    timer1_.stop();
    if (opponent_)
        opponent_->cancel();
    if (result_ == GameResult::Lost)
        Q_EMIT effect(QStringLiteral("WBad"));
    else if (result_ == GameResult::Won)
        Q_EMIT effect(QStringLiteral("WWin"));
    Q_EMIT turnChanged(0);
    Q_EMIT commandsChanged();
    Q_EMIT gameOver(result_);
}

void GameFlow::resign() {
    if (!running() || turn_ != 2)
        return;
    result_ = GameResult::Lost;
    endGame();
}

void GameFlow::leaveToMenu() {
    if (!inGame())
        return;
    if (opponent_)
        opponent_->cancel();
    stopClocks();
    timer1_.stop();
    if (result_ == GameResult::Running)
        result_ = GameResult::Left;
    setup_.mode = 0;
    turn_ = 0;
    picked_ = {0, 0};
    Q_EMIT leftToMenu();
}

void GameFlow::loadPosition(const GameBoard& board, int firstMover, int depth) {
    if (!inGame())
        return;
    if (opponent_)
        opponent_->cancel();
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            board_.at(r, c) = board.at(r, c);
    setup_.firstMover = firstMover;
    setup_.depth = depth;
    phase_ = 4;
    result_ = GameResult::Running;
    chain_ = false;
    picked_ = {0, 0};
    visited_ = freshChainVisited();
    passesInARow_ = 0;
    turn_ = 2;
    if (!setup_.network)
        timer1_.start();
    Q_EMIT boardChanged();
    Q_EMIT statusChanged();
    startLocalTurn();
    Q_EMIT commandsChanged();
}

void GameFlow::stopClocks() {
    timerPl1_.stop();
    timerPl2_.stop();
}

void GameFlow::Tick1() {
    opponentClock_.tick(now());
    Q_EMIT clocksChanged();
}

void GameFlow::Tick2() {
    localClock_.tick(now());
    Q_EMIT clocksChanged();
}

} // namespace talvern
