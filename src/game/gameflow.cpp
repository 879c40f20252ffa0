/*
 * Plays one game between the local player (side 2) and side 1, which is a Player object. It keeps
 * the board, turn, chain and clock state and reports every change through signals. Local input
 * goes pick → drop → completeLocalTurn. timer1_ polls side 1 through opponentTick, and its answers
 * come back through Player signals into applyOpponentStep or applyOpponentPass. These check each
 * step before the board changes and hand the turn back through finishOpponentTurn. Both kinds of
 * turn end pass through settleTurn, which may end the game via endWith and endGame. Two one-second
 * timers tick the GameClocks, and the board at each local turn start is kept for take-back and
 * redo.
 */
#include "gameflow.h"

#include <QTime>

#include <cstdlib>

namespace talvern {

namespace {

// One day is 86,400,000 ms. Clock sums wrap at this value.
constexpr int kDayMs = 24 * 3600 * 1000;
constexpr int kMidnightMs = 23 * 3600 * 1000;

// The default now(): the real time of day.
int timeOfDayMs() {
    return QTime::currentTime().msecsSinceStartOfDay();
}

// True when any cell is set. An empty mask means the side has no legal move at all.
bool anyMarked(const MovableMask& m) {
    for (auto v : m.bytes)
        if (v)
            return true;
    return false;
}

// A move of two rows or two columns counts as a jump. It is applied only to steps
// checkOpponentStep has accepted.
bool isJumpShape(Cell from, Cell to) {
    return std::abs(to.row - from.row) == 2 || std::abs(to.col - from.col) == 2;
}

} // namespace

void GameClock::tick(int nowMs) {
    // A negative difference is a time of day past midnight; as a time of day it
    // reads 23 hours or more, like a difference that large.
    const int diff = nowMs - intervalStart_;
    // Example: start 1,000 and now 3,500 add 2,500. Start 86,000,000 and now 500 give a negative
    // diff, so nothing is added; only the start moves to 500.
    if (diff >= 0 && diff < kMidnightMs)
        elapsedMs_ = (elapsedMs_ + diff) % kDayMs;
    intervalStart_ = nowMs;
}

// Reduced modulo a day because QTime holds only one day's time.
QString GameClock::format(int ms) {
    return QTime::fromMSecsSinceStartOfDay(ms % kDayMs).toString(QStringLiteral("H:mm:ss"));
}

GameFlow::GameFlow(std::function<int()> now, QObject* parent)
    : QObject(parent), now_(now ? std::move(now) : std::function<int()>(timeOfDayMs)) {
    // All three timers fire each second. timer1_ polls side 1, and the other two tick the clocks.
    timer1_.setInterval(1000);
    timerPl1_.setInterval(1000);
    timerPl2_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &GameFlow::opponentTick);
    connect(&timerPl1_, &QTimer::timeout, this, &GameFlow::Tick1);
    connect(&timerPl2_, &QTimer::timeout, this, &GameFlow::Tick2);
}

GameFlow::~GameFlow() = default;

void GameFlow::setPlayer(Player* player) {
    // Cuts every connection from the old player to this object, so a replaced player's late
    // signals cannot reach the game.
    if (player_)
        disconnect(player_, nullptr, this, nullptr);
    player_ = player;
    if (player_)
        connectPlayer();
}

void GameFlow::connectPlayer() {
    connect(player_, &Player::stepReady, this, &GameFlow::applyOpponentStep);
    connect(player_, &Player::noMove, this, &GameFlow::applyOpponentPass);
    connect(player_, &Player::resigned, this, &GameFlow::opponentResigned);
    connect(player_, &Player::drawOffered, this, &GameFlow::opponentOfferedDraw);
    connect(player_, &Player::drawAnswered, this, &GameFlow::opponentAnsweredDraw);
    connect(player_, &Player::timedOut, this, &GameFlow::opponentTimedOut);
    connect(player_, &Player::clockReported, this, &GameFlow::opponentClockReported);
    connect(player_, &Player::chatReceived, this, &GameFlow::chatReceived);
    connect(player_, &Player::connectionLost, this, &GameFlow::opponentConnectionLost);
}

void GameFlow::startGame(const GameSetup& setup) {
    // Cancels the old request before the reset, so a search for the previous game cannot deliver
    // into this one.
    if (player_)
        player_->cancel();
    setup_ = setup;
    result_ = GameResult::Running;
    endReason_ = GameEnd::None;
    newGame();
    if (player_)
        player_->gameStarted({setup_.kind, setup_.firstMover, setup_.diagonal, setup_.host,
                              setup_.localName, setup_.opponentName});
    Q_EMIT gameStarted();
    // timer1_ runs for the whole game. opponentTick returns at once while it is not side 1's turn.
    timer1_.start();
    // When the local player moves first, its turn starts now. Otherwise the first tick asks side
    // 1.
    if (turn_ == 2)
        startLocalTurn();
}

void GameFlow::newGame() {
    setupBoard(board_);
    phase_ = GamePhase::New;
    turn_ = setup_.firstMover;
    mask_ = computeMovableMask(turn_, board_, setup_.diagonal);
    visited_ = freshChainVisited();
    chain_ = false;
    awaitingDrawAnswer_ = drawOfferPending_ = false;
    picked_ = {0, 0};
    turnOrigin_ = lastDestination_ = {0, 0};
    localHasMoved_ = opponentHasMoved_ = false;
    passesInARow_ = 0;
    turnStarts_.clear();
    // -1, so the first rememberTurnStart records index 0.
    turnIndex_ = -1;
    localClock_.reset();
    opponentClock_.reset();
    // Both clocks are zeroed and stopped. No time counts until a turn starts them.
    stopClocks();
    Q_EMIT boardChanged();
    Q_EMIT statusChanged();
    Q_EMIT turnChanged(turn_);
    Q_EMIT clocksChanged();
    Q_EMIT commandsChanged();
}

bool GameFlow::canPick(Cell cell) const {
    // Only a side-2 piece marked in mask_ may be picked. Picking is also refused while side 1
    // searches or a draw answer is awaited.
    return running() && turn_ == 2 && !thinking() && !awaitingDrawAnswer_ && isFieldCell(cell) &&
           board_.at(cell) == Side2 && mask_.at(cell) == 1;
}

bool GameFlow::pick(Cell cell) {
    if (!canPick(cell))
        return false;
    picked_ = cell;
    // Only the first pick of a turn sets turnOrigin_. Picks during a chain keep the origin of the
    // whole move.
    if (!chain_) {
        turnOrigin_ = cell;
        Q_EMIT announce(cell, false);
    }
    return true;
}

DropOutcome GameFlow::drop(Cell target) {
    // picked_.row == 0 means nothing is picked.
    if (!running() || turn_ != 2 || picked_.row == 0 || !isFieldCell(target))
        return DropOutcome::Ignored;
    const Cell from = picked_;
    // The pick is cleared before the check, so a refused drop needs a fresh pick.
    picked_ = {0, 0};
    // A plain step is allowed only as the first move of a turn. Once a chain has begun, only jumps
    // are accepted.
    const bool step = !chain_ && isLegalStep(board_, from, target, setup_.diagonal);
    const bool jump = !step && isLegalJump(board_, from, target, setup_.diagonal);
    if (!step && !jump)
        return DropOutcome::Refused;
    movePiece(board_, from, target);
    lastDestination_ = target;
    Q_EMIT cellsChanged(from, target);
    Q_EMIT effect(step ? QStringLiteral("WHod") : QStringLiteral("WRub"));
    if (player_)
        player_->localStep(from, target);
    // A step ends the turn at once. A jump keeps the turn open until endChainByRightButton.
    if (step) {
        completeLocalTurn(false);
        return DropOutcome::Step;
    }
    chain_ = true;
    mask_ = chainMask(target);
    Q_EMIT commandsChanged();
    return DropOutcome::Jump;
}

bool GameFlow::endChainByRightButton() {
    if (!running() || turn_ != 2 || !chain_)
        return false;
    completeLocalTurn(true);
    return true;
}

void GameFlow::completeLocalTurn(bool byRightButton) {
    // Recomputed for side 1 so that opponentTick can tell whether side 1 has any step.
    mask_ = computeMovableMask(Side1, board_, setup_.diagonal);
    visited_ = freshChainVisited();
    Q_EMIT moveCompleted(Side2, turnOrigin_, lastDestination_);
    turn_ = 1;
    Q_EMIT announce(lastDestination_, true);
    if (byRightButton && player_)
        player_->localChainEnded();
    chain_ = false;
    picked_ = {0, 0};
    passesInARow_ = 0;
    // The local player's opening move of a game it starts is not timed, except in a
    // WorldTournament game. For that kind, startLocalTurn already ran timerPl2_.
    const bool firstOfGame =
        setup_.firstMover == 2 && !localHasMoved_ && setup_.kind != GameKind::WorldTournament;
    localHasMoved_ = true;
    if (!firstOfGame) {
        timerPl2_.stop();
        localClock_.tick(now());
        if (player_)
            player_->localTurnCompleted(localClock_.elapsedMs());
    }
    // Side 1's clock starts even if settleTurn then ends the game. endGame stops both timers
    // again.
    opponentClock_.start(now());
    timerPl1_.start();
    settleTurn();
    if (running())
        Q_EMIT turnChanged(1);
    Q_EMIT clocksChanged();
    Q_EMIT commandsChanged();
}

void GameFlow::opponentTick() {
    // Returns while a search runs, so only one request is in flight. Outside a chain, an empty
    // mask passes without asking side 1.
    if (!running() || turn_ != 1 || !player_ || player_->busy())
        return;
    if (!chain_ && !anyMarked(mask_)) {
        applyOpponentPass();
        return;
    }
    player_->requestStep({board_, mask_, visited_, chain_, setup_.diagonal});
}

// Side 1's steps come from outside the local pointer (a search, a peer, a
// script); each is checked before it touches the board.
std::optional<StepFault> GameFlow::checkOpponentStep(const OpponentStep& s) const {
    if (turn_ != 1)
        return StepFault::OutOfTurn;
    // An end-of-chain step is valid only inside a chain, and then needs no further check.
    if (s.endsChain())
        return chain_ ? std::nullopt : std::optional(StepFault::NoChainToEnd);
    if (!isFieldCell(s.origin) || board_.at(s.origin) != Side1)
        return StepFault::NotOwnPiece;
    if (!isFieldCell(s.target))
        return StepFault::IllegalMove;
    // Outside a chain, the turn may open with either a step or a jump.
    if (!chain_) {
        const bool legal = isLegalStep(board_, s.origin, s.target, setup_.diagonal) ||
                           isLegalJump(board_, s.origin, s.target, setup_.diagonal);
        return legal ? std::nullopt : std::optional(StepFault::IllegalMove);
    }
    // Inside a chain, the same piece must keep jumping from where it last landed.
    if (s.origin != lastDestination_ || !isLegalJump(board_, s.origin, s.target, setup_.diagonal))
        return StepFault::NotChainPiece;
    // Landing on a cell marked 0 in visited_ is refused unless the player allows revisits.
    // applyOpponentStep marks each jump's origin 0.
    if (visited_.at(s.target) == 0 && !player_->mayRevisitChainCells())
        return StepFault::LeftCell;
    return std::nullopt;
}

// Any refused step forfeits the game for side 1, so the local player wins.
void GameFlow::refuseOpponentStep(StepFault fault) {
    Q_EMIT stepRefused(fault);
    if (player_)
        player_->stepRefused();
    endWith(GameResult::Won, GameEnd::OpponentFault);
}

void GameFlow::applyOpponentStep(OpponentStep step) {
    if (!running())
        return;
    if (const std::optional<StepFault> fault = checkOpponentStep(step)) {
        refuseOpponentStep(*fault);
        return;
    }
    if (!chain_) {
        turnOrigin_ = step.origin;
        Q_EMIT announce(step.origin, false);
    }
    // Ending a chain moves nothing. The move is reported from the first origin to the last
    // landing.
    if (step.endsChain()) {
        chain_ = false;
        Q_EMIT announce(lastDestination_, true);
        Q_EMIT moveCompleted(Side1, turnOrigin_, lastDestination_);
        passesInARow_ = 0;
        finishOpponentTurn();
        return;
    }
    lastDestination_ = step.target;
    const bool jump = isJumpShape(step.origin, step.target);
    movePiece(board_, step.origin, step.target);
    Q_EMIT cellsChanged(step.origin, step.target);
    Q_EMIT effect(jump ? QStringLiteral("WRub") : QStringLiteral("WHod"));
    if (jump) {
        // The cell being left is marked so that the chain cannot land on it again.
        visited_.at(step.origin) = 0;
        chain_ = true;
        mask_ = chainMask(step.target);
        return; // the next tick continues the chain
    }
    Q_EMIT announce(step.target, true);
    Q_EMIT moveCompleted(Side1, turnOrigin_, lastDestination_);
    passesInARow_ = 0;
    finishOpponentTurn();
}

// Side 1 has no step: during a chain that ends the chain; otherwise side 1
// passes, which only a side without a legal step may do.
void GameFlow::applyOpponentPass() {
    if (!running())
        return;
    if (chain_) {
        // Inside a chain, a pass is passed on as the end of the chain.
        applyOpponentStep(OpponentStep{{0, 0}, {0, 0}});
        return;
    }
    // Checked against a freshly computed mask, not mask_, so a pass is refused whenever side 1 has
    // any legal step.
    if (turn_ != 1 || anyMarked(computeMovableMask(Side1, board_, setup_.diagonal))) {
        refuseOpponentStep(turn_ != 1 ? StepFault::OutOfTurn : StepFault::FalsePass);
        return;
    }
    Q_EMIT passed(Side1);
    // Counts consecutive passes. startLocalTurn declares a draw when the count reaches 2.
    ++passesInARow_;
    finishOpponentTurn();
}

void GameFlow::finishOpponentTurn() {
    chain_ = false;
    visited_ = freshChainVisited();
    const bool firstOfGame = setup_.firstMover == 1 && !opponentHasMoved_;
    opponentHasMoved_ = true;
    // In a network game, timerPl1_ keeps running and the clock is not ticked here.
    // opponentClockReported later sets side 1's own count.
    if (!setup_.network() && !firstOfGame) {
        timerPl1_.stop();
        opponentClock_.tick(now());
    }
    turn_ = 2;
    settleTurn();
    Q_EMIT clocksChanged();
    // settleTurn may have ended the game, so the local turn starts only while the game is running.
    if (running())
        startLocalTurn();
    Q_EMIT commandsChanged();
}

void GameFlow::startLocalTurn() {
    mask_ = computeMovableMask(Side2, board_, setup_.diagonal);
    if (anyMarked(mask_)) {
        // Only a local turn that can move records its starting board for take-back.
        rememberTurnStart();
        localClock_.start(now());
        // The interval always starts. The ticking timer stays off for the untimed opening move
        // described in completeLocalTurn.
        if (localHasMoved_ || setup_.firstMover == 1 || setup_.kind == GameKind::WorldTournament)
            timerPl2_.start();
        Q_EMIT turnChanged(2);
        return;
    }
    // The local side cannot move: it passes; when the opponent could not move
    // either, the game is drawn.
    Q_EMIT passed(Side2);
    // Example: side 1 passes (count 1), then the local side cannot move (count 2), so the game is
    // drawn. Any move resets the count to 0.
    if (++passesInARow_ >= 2) {
        endWith(GameResult::Drawn, GameEnd::NoMoves);
        return;
    }
    // The turn goes straight back to side 1 without completeLocalTurn. Side 1's clock starts and
    // the next tick asks it.
    turn_ = 1;
    mask_ = computeMovableMask(Side1, board_, setup_.diagonal);
    opponentClock_.start(now());
    timerPl1_.start();
    Q_EMIT turnChanged(1);
}

void GameFlow::settleTurn() {
    // targetState 0 keeps playing. 1 means the local player lost, 2 that it won, and any other
    // value a draw.
    const int state = targetState(board_);
    if (phase_ == GamePhase::New)
        phase_ = GamePhase::Playing;
    Q_EMIT statusChanged();
    if (state != 0)
        endWith(state == 1   ? GameResult::Lost
                : state == 2 ? GameResult::Won
                             : GameResult::Drawn,
                GameEnd::Target);
}

void GameFlow::endWith(GameResult result, GameEnd reason) {
    result_ = result;
    endReason_ = reason;
    endGame();
}

void GameFlow::endGame() {
    // A game that came from loadPosition ends as LoadedOver, any other as Over.
    phase_ = phase_ == GamePhase::Loaded ? GamePhase::LoadedOver : GamePhase::Over;
    stopClocks();
    timer1_.stop();
    awaitingDrawAnswer_ = drawOfferPending_ = false;
    // The player is told before the signals go out. A ComputerPlayer's gameEnded cancels its
    // search.
    if (player_)
        player_->gameEnded(result_);
    // A draw plays no effect.
    if (result_ == GameResult::Lost)
        Q_EMIT effect(QStringLiteral("WBad"));
    else if (result_ == GameResult::Won)
        Q_EMIT effect(QStringLiteral("WWin"));
    Q_EMIT turnChanged(0);
    Q_EMIT commandsChanged();
    Q_EMIT gameOver(result_);
}

void GameFlow::resign() {
    if (!canResign())
        return;
    if (player_)
        player_->localResigned();
    endWith(GameResult::Lost, GameEnd::LocalResigned);
}

// The local player waits for the answer with its clock stopped and side 1's
// clock running.
void GameFlow::offerDraw() {
    if (!canOfferDraw())
        return;
    // While this is set, canResign and canPick are false.
    awaitingDrawAnswer_ = true;
    switchClockTo(1);
    if (player_)
        player_->localDrawOffered();
    Q_EMIT commandsChanged();
}

void GameFlow::opponentAnsweredDraw(bool accepted) {
    if (!running() || !awaitingDrawAnswer_)
        return;
    awaitingDrawAnswer_ = false;
    if (accepted) {
        endWith(GameResult::Drawn, GameEnd::OpponentAcceptedDraw);
        return;
    }
    // A refused offer gives the clock back to the local player.
    switchClockTo(2);
    Q_EMIT drawRefused();
    Q_EMIT commandsChanged();
}

// The time side 1's offer takes to answer is the local player's.
void GameFlow::opponentOfferedDraw() {
    // A second offer while one is pending is ignored.
    if (!running() || drawOfferPending_)
        return;
    drawOfferPending_ = true;
    switchClockTo(2);
    Q_EMIT drawOfferReceived();
}

void GameFlow::answerDraw(bool accepted) {
    if (!running() || !drawOfferPending_)
        return;
    drawOfferPending_ = false;
    if (player_)
        player_->localDrawAnswered(accepted);
    if (accepted) {
        endWith(GameResult::Drawn, GameEnd::DrawAgreed);
        return;
    }
    // Refusing gives the clock back to side 1.
    switchClockTo(1);
}

// Stops the running clock of the other side and starts this side's.
void GameFlow::switchClockTo(int side) {
    QTimer& stopping = side == 1 ? timerPl2_ : timerPl1_;
    GameClock& stopped = side == 1 ? localClock_ : opponentClock_;
    // The stopped side is ticked only if its timer ran, so a clock that was already still gets no
    // extra interval. Example: switchClockTo(1) stops timerPl2_ and localClock_, then starts
    // opponentClock_ and timerPl1_.
    if (stopping.isActive()) {
        stopping.stop();
        stopped.tick(now());
    }
    (side == 1 ? opponentClock_ : localClock_).start(now());
    (side == 1 ? timerPl1_ : timerPl2_).start();
    Q_EMIT clocksChanged();
}

void GameFlow::sendChat(const QString& text) {
    if (inGame() && player_)
        player_->localChat(text);
}

void GameFlow::opponentResigned() {
    if (running())
        endWith(GameResult::Won, GameEnd::OpponentResigned);
}

void GameFlow::opponentTimedOut() {
    if (running())
        endWith(GameResult::Won, GameEnd::OpponentTimeUp);
}

// Side 1's own count of its clock replaces the local estimate.
void GameFlow::opponentClockReported(int ms) {
    if (!running())
        return;
    // Stopped so that local ticks cannot add to the reported value.
    timerPl1_.stop();
    opponentClock_.set(ms);
    Q_EMIT clocksChanged();
}

void GameFlow::opponentConnectionLost() {
    if (running())
        endWith(GameResult::Won, GameEnd::OpponentLost);
}

void GameFlow::leaveToMenu() {
    if (!inGame())
        return;
    if (player_)
        player_->cancel();
    stopClocks();
    timer1_.stop();
    // A running game is recorded as Left, and a finished one keeps its result. Clearing kind makes
    // inGame() and running() false.
    if (result_ == GameResult::Running)
        result_ = GameResult::Left;
    setup_.kind = GameKind::None;
    turn_ = 0;
    picked_ = {0, 0};
    awaitingDrawAnswer_ = drawOfferPending_ = false;
    Q_EMIT leftToMenu();
}

void GameFlow::loadPosition(const GameBoard& board, int firstMover) {
    if (!inGame())
        return;
    if (player_)
        player_->cancel();
    // Only field cells are copied. Cells outside the field keep their values.
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            board_.at(r, c) = board.at(r, c);
    setup_.firstMover = firstMover;
    phase_ = GamePhase::Loaded;
    result_ = GameResult::Running;
    endReason_ = GameEnd::None;
    chain_ = false;
    picked_ = {0, 0};
    visited_ = freshChainVisited();
    passesInARow_ = 0;
    // After a load the local player always moves next. firstMover is still read by the clock rules
    // in startLocalTurn and completeLocalTurn.
    turn_ = 2;
    turnStarts_.clear();
    turnIndex_ = -1;
    timer1_.start();
    Q_EMIT boardChanged();
    Q_EMIT statusChanged();
    startLocalTurn();
    Q_EMIT commandsChanged();
}

// ---- Take-back and redo (single games against the computer) ----

// A new local turn: the turns that were taken back cannot be redone any more.
void GameFlow::rememberTurnStart() {
    // Example: with 5 boards and turnIndex_ 2 after two take-backs, resize(3) drops boards 3 and
    // 4, and the new board becomes index 3.
    turnStarts_.resize(static_cast<std::size_t>(turnIndex_ + 1));
    turnStarts_.push_back(board_);
    ++turnIndex_;
    Q_EMIT localTurnStarted(turnIndex_);
}

bool GameFlow::canBrowseTurns() const {
    // Browsing needs the local player's idle turn: no chain, no pick and no search running.
    return setup_.kind == GameKind::SingleVsComputer && running() && turn_ == 2 && !chain_ &&
           !thinking() && picked_.row == 0;
}

bool GameFlow::canTakeBack() const {
    return canBrowseTurns() && turnIndex_ > 0;
}

bool GameFlow::canRedo() const {
    return canBrowseTurns() && turnIndex_ + 1 < static_cast<int>(turnStarts_.size());
}

void GameFlow::takeBack() {
    if (canTakeBack())
        restoreTurn(turnIndex_ - 1);
}

void GameFlow::redo() {
    if (canRedo())
        restoreTurn(turnIndex_ + 1);
}

// Only the board and move state return. The clocks and phase are unchanged, and turn_ is already 2
// because canBrowseTurns requires it.
void GameFlow::restoreTurn(int index) {
    turnIndex_ = index;
    board_ = turnStarts_[static_cast<std::size_t>(index)];
    mask_ = computeMovableMask(Side2, board_, setup_.diagonal);
    visited_ = freshChainVisited();
    picked_ = {0, 0};
    passesInARow_ = 0;
    Q_EMIT turnRestored(index);
    Q_EMIT boardChanged();
    Q_EMIT statusChanged();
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

// With a time limit the local player loses once the clock reaches it.
void GameFlow::Tick2() {
    localClock_.tick(now());
    Q_EMIT clocksChanged();
    // The limit ends the game only during the local player's own turn.
    if (setup_.localTimeLimitMs > 0 && localClock_.elapsedMs() >= setup_.localTimeLimitMs &&
        running() && turn_ == 2) {
        if (player_)
            player_->localTimedOut();
        endWith(GameResult::Lost, GameEnd::LocalTimeUp);
    }
}

} // namespace talvern
