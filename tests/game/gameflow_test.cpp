// The course of a game through the game flow alone (no pixels). Whole games
// run against the real computer; the rules of turns, chains, clocks, passes,
// draw offers, resignation and the check of every incoming step run against
// a scripted side 1, so they need no search.

#include "game/computerplayer.h"
#include "game/gameflow.h"
#include "game/gamesession.h"
#include "support/mirroredchooser.h"
#include "support/scriptedplayer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::testsupport;

namespace {

GameSetup setupOf(int firstMover, bool diagonal = true,
                  GameKind kind = GameKind::SingleVsComputer) {
    GameSetup s;
    s.kind = kind;
    s.firstMover = firstMover;
    s.diagonal = diagonal;
    s.depth = 2;
    s.localName = QStringLiteral("You");
    s.opponentName = QStringLiteral("Computer");
    return s;
}

// A game against the real computer.
struct Fixture {
    int clockMs = 0;
    GameFlow flow{[this] { return clockMs; }};
    ComputerPlayer computer{2};

    Fixture() {
        flow.setPlayer(&computer);
        flow.timer1().setInterval(0);
    }
    GameSetup setup(int firstMover, bool diagonal = true) { return setupOf(firstMover, diagonal); }
    // Waits until the opponent has finished its turn (or the game ended).
    bool waitForLocalTurn() {
        return QTest::qWaitFor([this] { return !flow.running() || flow.turn() == 2; }, 20000);
    }
};

// A game against a script.
struct Scripted {
    int clockMs = 0;
    GameFlow flow{[this] { return clockMs; }};
    ScriptedPlayer player;

    explicit Scripted(std::deque<ScriptEntry> script = {}, bool person = false)
        : player(std::move(script), person) {
        flow.setPlayer(&player);
        flow.timer1().setInterval(0);
    }
    bool waitForLocalTurn() {
        return QTest::qWaitFor([this] { return !flow.running() || flow.turn() == 2; }, 5000);
    }
    bool waitUntilScriptDone() {
        return QTest::qWaitFor([this] { return !flow.running() || player.scriptDone(); }, 5000);
    }
    void localStep(Cell from, Cell to) {
        ASSERT_TRUE(flow.pick(from));
        ASSERT_NE(flow.drop(to), DropOutcome::Refused);
    }
};

GameBoard emptyField() {
    GameBoard b;
    setupBoard(b);
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            b.at(r, c) = Empty;
    return b;
}

} // namespace

TEST(GameFlow, AWholeGameEndsWithAResult) {
    for (int firstMover : {1, 2}) {
        Fixture f;
        QSignalSpy over(&f.flow, &GameFlow::gameOver);
        QSignalSpy moves(&f.flow, &GameFlow::moveCompleted);
        f.flow.startGame(f.setup(firstMover));
        MirroredLocal local(f.flow, 7);
        int steps = 0;
        while (f.flow.running() && steps < 2000) {
            ASSERT_TRUE(f.waitForLocalTurn());
            if (!f.flow.running())
                break;
            ASSERT_TRUE(local.step()) << "step " << steps;
            ++steps;
            EXPECT_EQ(countPieces(f.flow.board(), Side1), 9);
            EXPECT_EQ(countPieces(f.flow.board(), Side2), 9);
        }
        ASSERT_FALSE(f.flow.running()) << "no result after " << steps << " local steps";
        ASSERT_EQ(over.count(), 1);
        const auto result = over.first().first().value<GameResult>();
        EXPECT_EQ(static_cast<int>(result),
                  targetState(f.flow.board()) == 3 ? 3 : targetState(f.flow.board()));
        EXPECT_EQ(f.flow.phase(), GamePhase::Over);
        EXPECT_GT(moves.count(), 10);
        // The first mover moved first.
        EXPECT_EQ(moves[0][0].toInt(), firstMover);
    }
}

TEST(GameFlow, LocalTurnRules) {
    Scripted f;
    f.flow.startGame(setupOf(2, false));
    ASSERT_EQ(f.flow.turn(), 2);
    // An opponent's piece, an empty cell and a piece that cannot move are not picked.
    EXPECT_FALSE(f.flow.pick({3, 3}));
    EXPECT_FALSE(f.flow.pick({6, 6}));
    EXPECT_FALSE(f.flow.pick({10, 10}));
    // A refused drop changes nothing.
    ASSERT_TRUE(f.flow.pick({8, 8}));
    EXPECT_EQ(f.flow.drop({8, 8}), DropOutcome::Refused);
    EXPECT_EQ(f.flow.board().at(8, 8), Side2);
    EXPECT_EQ(f.flow.turn(), 2);
    // A jump starts a chain: only the jumping piece, only jumps, right button ends it.
    ASSERT_TRUE(f.flow.pick({9, 8}));
    ASSERT_EQ(f.flow.drop({7, 8}), DropOutcome::Jump);
    EXPECT_TRUE(f.flow.chainInProgress());
    EXPECT_FALSE(f.flow.pick({8, 9}));
    ASSERT_TRUE(f.flow.pick({7, 8}));
    EXPECT_EQ(f.flow.drop({6, 8}), DropOutcome::Refused); // a step during a chain
    ASSERT_TRUE(f.flow.pick({7, 8}));
    EXPECT_EQ(f.flow.drop({9, 8}), DropOutcome::Jump); // a person may jump back
    EXPECT_EQ(f.flow.turn(), 2);
    QSignalSpy moves(&f.flow, &GameFlow::moveCompleted);
    EXPECT_TRUE(f.flow.endChainByRightButton());
    EXPECT_EQ(f.flow.turn(), 1);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][1].value<Cell>(), (Cell{9, 8}));
    EXPECT_EQ(moves[0][2].value<Cell>(), (Cell{9, 8}));
    // While side 1 is to move the local player can do nothing.
    EXPECT_FALSE(f.flow.pick({8, 8}));
    EXPECT_FALSE(f.flow.endChainByRightButton());
    EXPECT_FALSE(f.flow.canResign());
    // Side 1 heard every local step and the end of the chain, in order; the
    // first move of the game is not timed, so no clock went with it.
    EXPECT_EQ(f.player.heard, (QStringList{"start 2", "step 98-78", "step 78-98", "chain end"}));
}

TEST(GameFlow, ScriptedChainsAndClocks) {
    // Side 1 jumps twice in one chain (over its own piece, then over the
    // local player's), ends it, then steps.
    Scripted f({step(4, 4, 6, 6), step(6, 6, 8, 8), endChain(), step(5, 5, 5, 6)});
    QSignalSpy moves(&f.flow, &GameFlow::moveCompleted);
    f.flow.startGame(setupOf(2));
    f.clockMs = 5000;
    f.localStep({8, 8}, {7, 7});
    EXPECT_EQ(f.flow.localClock().elapsedMs(), 0); // the first move is not timed
    f.clockMs = 8000;                              // side 1's turn takes three seconds of its clock
    ASSERT_TRUE(f.waitForLocalTurn());
    EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 3000);
    EXPECT_EQ(f.flow.board().at(8, 8), Side1);
    EXPECT_EQ(f.flow.board().at(4, 4), Empty);
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves[1][0].toInt(), 1);
    EXPECT_EQ(moves[1][1].value<Cell>(), (Cell{4, 4}));
    EXPECT_EQ(moves[1][2].value<Cell>(), (Cell{8, 8}));
    f.clockMs = 10000;
    f.localStep({8, 9}, {7, 9});
    EXPECT_EQ(f.flow.localClock().elapsedMs(), 2000);
    EXPECT_EQ(f.player.heard.last(), QStringLiteral("turn 2000"));
    ASSERT_TRUE(f.waitForLocalTurn());
    EXPECT_EQ(f.flow.board().at(5, 6), Side1);
    EXPECT_TRUE(f.flow.running());
    EXPECT_EQ(f.flow.phase(), GamePhase::Playing);
}

TEST(GameClock, MidnightOnlyMovesTheIntervalStart) {
    GameClock c;
    const int day = 24 * 3600 * 1000;
    c.start(day - 2000);
    c.tick(day - 1000);
    EXPECT_EQ(c.elapsedMs(), 1000);
    c.tick(500); // past midnight: the difference reads 23 hours or more
    EXPECT_EQ(c.elapsedMs(), 1000);
    c.tick(1500);
    EXPECT_EQ(c.elapsedMs(), 2000);
    c.tick(1500 + 23 * 3600 * 1000); // an interval of 23 hours is not counted either
    EXPECT_EQ(c.elapsedMs(), 2000);
    EXPECT_EQ(GameClock::format(3723000), QStringLiteral("1:02:03"));
}

TEST(GameFlow, ResignAndLeave) {
    Scripted f;
    QSignalSpy over(&f.flow, &GameFlow::gameOver);
    QSignalSpy effects(&f.flow, &GameFlow::effect);
    f.flow.startGame(setupOf(2));
    f.flow.resign();
    EXPECT_EQ(f.flow.result(), GameResult::Lost);
    EXPECT_EQ(f.flow.endReason(), GameEnd::LocalResigned);
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(effects.last().first().toString(), QStringLiteral("WBad"));
    EXPECT_FALSE(f.flow.pick({8, 8}));
    EXPECT_EQ(f.player.heard.mid(1), (QStringList{"resigned", "end 1"}));

    f.flow.startGame(setupOf(2));
    f.flow.leaveToMenu();
    EXPECT_EQ(f.flow.result(), GameResult::Left);
    EXPECT_FALSE(f.flow.inGame());
    EXPECT_EQ(over.count(), 1); // leaving is not the end of a game
}

// Events side 1 reports by itself end a running game in the local player's
// favour; after the end they change nothing.
TEST(GameFlow, SideOneResignsTimesOutOrIsLost) {
    struct Case {
        void (Player::*event)();
        GameEnd reason;
    } cases[] = {
        {&Player::resigned, GameEnd::OpponentResigned},
        {&Player::timedOut, GameEnd::OpponentTimeUp},
        {&Player::connectionLost, GameEnd::OpponentLost},
    };
    for (const Case& c : cases) {
        Scripted f;
        QSignalSpy over(&f.flow, &GameFlow::gameOver);
        f.flow.startGame(setupOf(1, true, GameKind::SingleNetwork));
        Q_EMIT(f.player.*c.event)();
        EXPECT_EQ(f.flow.result(), GameResult::Won);
        EXPECT_EQ(f.flow.endReason(), c.reason);
        Q_EMIT(f.player.*c.event)(); // after the end: nothing more
        EXPECT_EQ(over.count(), 1);
    }
}

TEST(GameFlow, ThePeersClockAndALocalTimeLimit) {
    Scripted f({step(5, 5, 6, 6)}, true);
    GameSetup s = setupOf(1, true, GameKind::WorldTournament);
    s.localTimeLimitMs = 5 * 60 * 1000;
    f.flow.startGame(s);
    ASSERT_TRUE(f.waitForLocalTurn());
    // The peer's own count replaces the local estimate of its clock.
    Q_EMIT f.player.clockReported(65000);
    EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 65000);
    // The local clock runs from the start of the local turn; at five minutes
    // the local player has lost and side 1 is told.
    f.clockMs = 5 * 60 * 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.flow.running(); }, 3000));
    EXPECT_EQ(f.flow.result(), GameResult::Lost);
    EXPECT_EQ(f.flow.endReason(), GameEnd::LocalTimeUp);
    EXPECT_TRUE(f.player.heard.contains(QStringLiteral("timed out")));
}

// The world tournament's clocks: the first mover's clock runs from the
// start on both programs, and the five-minute limit holds whenever the own
// clock runs, also while the local player answers the peer's draw offer.
TEST(GameFlow, WorldTournamentClocks) {
    const int limit = 5 * 60 * 1000;
    {
        SCOPED_TRACE("the client: the peer's clock runs from the start");
        Scripted f({}, true);
        GameSetup s = setupOf(1, true, GameKind::WorldTournament);
        s.localTimeLimitMs = limit;
        f.flow.startGame(s);
        f.clockMs = 7000;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return f.flow.opponentClock().elapsedMs() == 7000; }, 3000));
        EXPECT_EQ(f.flow.localClock().elapsedMs(), 0);
    }
    for (GameKind kind : {GameKind::SingleNetwork, GameKind::NetworkTournament}) {
        SCOPED_TRACE("a network game: the first turn is not timed");
        Scripted f({}, true);
        f.flow.startGame(setupOf(1, true, kind));
        f.clockMs = 7000;
        QTest::qWait(1200);
        EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 0);
    }
    {
        SCOPED_TRACE("time runs out while the peer's draw offer is answered");
        Scripted f({}, true);
        GameSetup s = setupOf(1, true, GameKind::WorldTournament);
        s.localTimeLimitMs = limit;
        f.flow.startGame(s);
        ASSERT_EQ(f.flow.turn(), 1);
        f.clockMs = 20000;
        Q_EMIT f.player.drawOffered(); // in the peer's turn
        f.clockMs = 20000 + limit;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.flow.running(); }, 3000));
        EXPECT_EQ(f.flow.result(), GameResult::Lost);
        EXPECT_EQ(f.flow.endReason(), GameEnd::LocalTimeUp);
        EXPECT_TRUE(f.player.heard.contains(QStringLiteral("timed out")));
        EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 20000);
    }
}

TEST(GameFlow, DrawOffersBothWays) {
    Scripted f({}, true);
    QSignalSpy refused(&f.flow, &GameFlow::drawRefused);
    QSignalSpy offered(&f.flow, &GameFlow::drawOfferReceived);
    // Draws are offered only in network games, on the local player's turn.
    f.flow.startGame(setupOf(2));
    EXPECT_FALSE(f.flow.canOfferDraw());
    f.flow.startGame(setupOf(2, true, GameKind::SingleNetwork));
    ASSERT_TRUE(f.flow.canOfferDraw());
    f.clockMs = 10000;
    f.flow.offerDraw();
    f.clockMs = 14000; // side 1 decides for four seconds of its own time
    // Waiting for the answer: no moves, no resignation, no second offer.
    EXPECT_TRUE(f.flow.awaitingDrawAnswer());
    EXPECT_FALSE(f.flow.pick({8, 8}));
    EXPECT_FALSE(f.flow.canResign());
    EXPECT_EQ(f.player.heard.last(), QStringLiteral("draw offer"));
    Q_EMIT f.player.drawAnswered(false);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 4000);
    EXPECT_TRUE(f.flow.running());
    EXPECT_TRUE(f.flow.pick({8, 8})); // the local player moves again
    // An answer nobody asked for changes nothing.
    Q_EMIT f.player.drawAnswered(true);
    EXPECT_TRUE(f.flow.running());
    // Side 1 offers; a refusal goes back to it and the game goes on, then an
    // acceptance ends the game drawn.
    Q_EMIT f.player.drawOffered();
    EXPECT_EQ(offered.count(), 1);
    f.clockMs = 17000; // the local player decides for three seconds of his own time
    f.flow.answerDraw(false);
    EXPECT_EQ(f.flow.localClock().elapsedMs(), 3000);
    EXPECT_TRUE(f.flow.running());
    Q_EMIT f.player.drawOffered();
    f.flow.answerDraw(true);
    EXPECT_EQ(f.flow.result(), GameResult::Drawn);
    EXPECT_EQ(f.flow.endReason(), GameEnd::DrawAgreed);
    EXPECT_TRUE(f.player.heard.contains(QStringLiteral("draw answer no")));
    EXPECT_TRUE(f.player.heard.contains(QStringLiteral("draw answer yes")));

    // The local offer accepted.
    f.flow.startGame(setupOf(2, true, GameKind::SingleNetwork));
    f.flow.offerDraw();
    Q_EMIT f.player.drawAnswered(true);
    EXPECT_EQ(f.flow.result(), GameResult::Drawn);
    EXPECT_EQ(f.flow.endReason(), GameEnd::OpponentAcceptedDraw);
}

// Every step of side 1 is checked before it touches the board; a step that
// fails leaves the board as it was and ends the game with its fault.
TEST(GameFlow, IllegalIncomingStepsChangeNothing) {
    struct Case {
        const char* what;
        std::deque<ScriptEntry> before; // legal steps first
        ScriptEntry bad;
        StepFault fault;
    } cases[] = {
        {"an empty cell", {}, step(6, 6, 7, 7), StepFault::NotOwnPiece},
        {"a side-2 piece", {}, step(8, 8, 7, 7), StepFault::NotOwnPiece},
        {"a border cell", {}, step(2, 2, 3, 3), StepFault::NotOwnPiece},
        {"a cell off the board", {}, step(-40, 99, 5, 5), StepFault::NotOwnPiece},
        {"a target off the board", {}, step(3, 3, 1000, 2), StepFault::IllegalMove},
        {"a target on the border", {}, step(3, 3, 2, 3), StepFault::IllegalMove},
        {"a non-adjacent step", {}, step(5, 5, 5, 8), StepFault::IllegalMove},
        {"a jump over nothing", {}, step(5, 5, 7, 5), StepFault::IllegalMove},
        {"a step onto a piece", {}, step(4, 4, 5, 5), StepFault::IllegalMove},
        {"a chain step by another piece",
         {step(4, 5, 6, 5)},
         step(4, 4, 6, 6),
         StepFault::NotChainPiece},
        {"a step during a chain", {step(4, 5, 6, 5)}, step(6, 5, 7, 5), StepFault::NotChainPiece},
        {"a chain step back onto a left cell",
         {step(4, 5, 6, 5)},
         step(6, 5, 4, 5),
         StepFault::LeftCell},
        {"an end of chain outside a chain", {}, endChain(), StepFault::NoChainToEnd},
        {"no move while a step exists", {}, noMove(), StepFault::FalsePass},
    };
    for (const Case& c : cases) {
        Scripted f(c.before);
        QSignalSpy refused(&f.flow, &GameFlow::stepRefused);
        f.flow.startGame(setupOf(1));
        ASSERT_TRUE(f.waitUntilScriptDone()) << c.what;
        ASSERT_TRUE(f.flow.running()) << c.what;
        const GameBoard before = f.flow.board();
        f.player.push(c.bad);
        EXPECT_EQ(f.flow.board(), before) << c.what;
        EXPECT_FALSE(f.flow.running()) << c.what;
        EXPECT_EQ(f.flow.result(), GameResult::Won) << c.what;
        EXPECT_EQ(f.flow.endReason(), GameEnd::OpponentFault) << c.what;
        ASSERT_EQ(refused.count(), 1) << c.what;
        EXPECT_EQ(refused[0][0].value<StepFault>(), c.fault) << c.what;
    }
}

TEST(GameFlow, AStepOutOfTurnIsRefused) {
    Scripted f;
    f.flow.startGame(setupOf(2));
    const GameBoard before = f.flow.board();
    f.player.push(step(5, 5, 6, 6)); // legal on the board, but the local player is to move
    EXPECT_EQ(f.flow.board(), before);
    EXPECT_EQ(f.flow.endReason(), GameEnd::OpponentFault);
}

// A person at another program may jump back onto a cell the chain has left,
// as the local player may.
TEST(GameFlow, APersonMayJumpBackInAChain) {
    Scripted f({step(4, 5, 6, 5), step(6, 5, 4, 5), endChain()}, true);
    f.flow.startGame(setupOf(1, true, GameKind::SingleNetwork));
    ASSERT_TRUE(f.waitForLocalTurn());
    EXPECT_TRUE(f.flow.running());
    GameBoard start;
    setupBoard(start);
    EXPECT_EQ(f.flow.board(), start);
    EXPECT_EQ(f.flow.turn(), 2);
}

TEST(GameFlow, ASideThatCannotMovePasses) {
    // Side 2's only piece sits in the corner, boxed in by side 1 with Diagonal off.
    GameBoard b = emptyField();
    b.at(10, 10) = Side2;
    for (Cell c : {Cell{9, 10}, Cell{10, 9}, Cell{8, 10}, Cell{10, 8}, Cell{3, 3}})
        b.at(c) = Side1;
    Scripted f({step(3, 3, 3, 4)});
    f.flow.startGame(setupOf(2, false));
    QSignalSpy passed(&f.flow, &GameFlow::passed);
    f.clockMs = 50'000'000; // the afternoon: side 1's clock counts from the pass, not from midnight
    f.flow.loadPosition(b, 2);
    f.clockMs += 3000;
    ASSERT_EQ(passed.count(), 1);
    EXPECT_EQ(passed[0][0].toInt(), 2);
    EXPECT_EQ(f.flow.turn(), 1);
    EXPECT_TRUE(f.flow.running());
    // Side 1 moves; side 2 still cannot move and passes again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed.count() == 2; }, 5000));
    EXPECT_EQ(f.flow.board().at(3, 4), Side1);
    EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 3000);
    EXPECT_EQ(f.flow.turn(), 1);

    // A full board: neither side can move, two passes in a row draw the game.
    GameBoard full = b;
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c)
            full.at(r, c) = (r + c) % 2 ? Side1 : Side2;
    QSignalSpy over(&f.flow, &GameFlow::gameOver);
    f.flow.loadPosition(full, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return over.count() > 0; }, 5000));
    EXPECT_EQ(f.flow.result(), GameResult::Drawn);
    EXPECT_EQ(f.flow.endReason(), GameEnd::NoMoves);
    EXPECT_EQ(f.flow.phase(), GamePhase::LoadedOver);
}

TEST(GameFlow, LoadPositionGivesTheLocalPlayerTheMove) {
    Scripted f;
    f.flow.startGame(setupOf(1));
    GameBoard b;
    setupBoard(b);
    f.flow.loadPosition(b, 1);
    EXPECT_EQ(f.flow.turn(), 2);
    EXPECT_EQ(f.flow.phase(), GamePhase::Loaded);
    EXPECT_EQ(f.flow.setup().firstMover, 1);
    EXPECT_EQ(f.flow.board(), b);
    EXPECT_TRUE(f.flow.pick({8, 8}));
}

TEST(GameSession, AFreshPlayerForEachGameFromTheFactory) {
    int built = 0;
    QList<QPointer<Player>> players;
    GameSession session([&](const GameSetup& s) -> std::unique_ptr<Player> {
        if (s.kind == GameKind::SingleNetwork)
            return nullptr; // no such player without a connection
        ++built;
        auto p = std::make_unique<ScriptedPlayer>();
        players.append(p.get());
        return p;
    });
    EXPECT_TRUE(session.start(setupOf(2)));
    EXPECT_TRUE(session.start(setupOf(1)));
    EXPECT_EQ(built, 2);
    EXPECT_EQ(session.player(), players[1].data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(players[0].isNull()); // the first game's player is gone
    // A kind the factory cannot play leaves the running game alone.
    EXPECT_FALSE(session.start(setupOf(2, true, GameKind::SingleNetwork)));
    EXPECT_EQ(session.kind(), GameKind::SingleVsComputer);
    EXPECT_EQ(session.player(), players[1].data());
    session.leave();
    EXPECT_EQ(session.player(), nullptr);
    EXPECT_EQ(session.kind(), GameKind::None);
}

TEST(GameSession, TheStandardFactoryAndTheSetups) {
    // The computer plays every game against the computer, at the setup's depth.
    for (GameKind kind :
         {GameKind::SingleVsComputer, GameKind::LocalTournament, GameKind::ClubRated}) {
        GameSetup s = setupOf(2, true, kind);
        s.depth = 5;
        const std::unique_ptr<Player> p = buildStandardPlayer(s);
        auto* computer = qobject_cast<ComputerPlayer*>(p.get());
        ASSERT_NE(computer, nullptr);
        EXPECT_EQ(computer->depth(), 5);
    }
    for (GameKind kind :
         {GameKind::SingleNetwork, GameKind::NetworkTournament, GameKind::WorldTournament})
        EXPECT_EQ(buildStandardPlayer(setupOf(2, true, kind)), nullptr);

    // First movers and slots.
    struct Case {
        int slot, games, firstMover;
        GameKind kind;
        int mode;
    } cases[] = {
        {6, 0, 1, GameKind::LocalTournament, 6}, // a new player lets the computer begin
        {6, 3, 1, GameKind::LocalTournament, 6},
        {2, 4, 1, GameKind::LocalTournament, 2}, // an even count lets the computer begin
        {2, 7, 2, GameKind::LocalTournament, 2},
        {10, 0, 1, GameKind::ClubRated, 10},
        {10, 1, 2, GameKind::ClubRated, 10},
    };
    for (const Case& c : cases) {
        const GameSetup s = tournamentGameSetup(c.slot, c.games, true, "P", "C");
        EXPECT_EQ(s.firstMover, c.firstMover) << c.slot << " " << c.games;
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.mode(), c.mode);
        EXPECT_EQ(s.depth, 2);
    }
    const GameSetup single = singleGameSetup(1, 6, false, "You", "Computer");
    EXPECT_EQ(single.firstMover, 1);
    EXPECT_EQ(single.level, 6); // a single game plays at the chosen level
    EXPECT_EQ(single.mode(), 7);
    EXPECT_FALSE(single.network());

    // The window changes the computer's depth in a running game.
    GameSession session;
    ASSERT_TRUE(session.start(singleGameSetup(2, 3, true, "You", "Computer")));
    session.setComputerDepth(7);
    EXPECT_EQ(qobject_cast<ComputerPlayer*>(session.player())->depth(), 7);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qRegisterMetaType<talvern::Cell>();
    qRegisterMetaType<talvern::GameResult>();
    qRegisterMetaType<talvern::StepFault>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
