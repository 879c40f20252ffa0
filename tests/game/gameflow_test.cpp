// The course of a game through the game flow alone (no pixels): a whole game
// of the real computer opponent against a mirrored computer playing the local
// side, turns, chains, clocks, passes, resignation and leaving.

#include "game/computeropponent.h"
#include "game/gameflow.h"
#include "support/mirroredchooser.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

// Plays the local side through the flow's own pick and drop.
class MirroredPlayer {
public:
    explicit MirroredPlayer(GameFlow& flow) : flow_(flow), chooser_(7) {}

    // One step of the local side; false when it could not act.
    bool step() {
        const testsupport::LocalStep s = chooser_.next(flow_);
        if (!s.hasMove)
            return false;
        if (s.endsChain)
            return flow_.endChainByRightButton();
        if (!flow_.pick(s.from))
            return false;
        const DropOutcome o = flow_.drop(s.to);
        return o == DropOutcome::Step || o == DropOutcome::Jump;
    }

private:
    GameFlow& flow_;
    testsupport::MirroredChooser chooser_;
};

struct Fixture {
    int clockMs = 0;
    GameFlow flow{[this] { return clockMs; }};
    ComputerOpponent computer;

    Fixture() {
        flow.setOpponent(&computer);
        flow.timer1().setInterval(0);
    }
    GameSetup setup(int firstMover, bool diagonal = true) {
        GameSetup s;
        s.mode = 7;
        s.firstMover = firstMover;
        s.diagonal = diagonal;
        s.depth = 2;
        s.localName = QStringLiteral("You");
        s.opponentName = QStringLiteral("Computer");
        return s;
    }
    // Waits until the opponent has finished its turn (or the game ended).
    bool waitForLocalTurn() {
        return QTest::qWaitFor([this] { return !flow.running() || flow.turn() == 2; }, 20000);
    }
};

} // namespace

TEST(GameFlow, AWholeGameEndsWithAResult) {
    for (int firstMover : {1, 2}) {
        Fixture f;
        QSignalSpy over(&f.flow, &GameFlow::gameOver);
        QSignalSpy moves(&f.flow, &GameFlow::moveCompleted);
        f.flow.startGame(f.setup(firstMover));
        MirroredPlayer local(f.flow);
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
        EXPECT_EQ(f.flow.phase(), 3);
        EXPECT_GT(moves.count(), 10);
        // The first mover moved first.
        EXPECT_EQ(moves[0][0].toInt(), firstMover);
    }
}

TEST(GameFlow, LocalTurnRules) {
    Fixture f;
    f.flow.startGame(f.setup(2, false));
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
    EXPECT_EQ(f.flow.drop({9, 8}), DropOutcome::Jump); // back over the same piece
    EXPECT_EQ(f.flow.turn(), 2);
    QSignalSpy moves(&f.flow, &GameFlow::moveCompleted);
    EXPECT_TRUE(f.flow.endChainByRightButton());
    EXPECT_EQ(f.flow.turn(), 1);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][1].value<Cell>(), (Cell{9, 8}));
    EXPECT_EQ(moves[0][2].value<Cell>(), (Cell{9, 8}));
    // While the computer is to move the local player can do nothing.
    EXPECT_FALSE(f.flow.pick({8, 8}));
    EXPECT_FALSE(f.flow.endChainByRightButton());
}

TEST(GameFlow, ClocksStartAfterTheFirstMove) {
    Fixture f;
    f.flow.startGame(f.setup(2));
    f.clockMs = 5000;
    ASSERT_TRUE(f.flow.pick({8, 8}));
    ASSERT_EQ(f.flow.drop({7, 7}), DropOutcome::Step);
    EXPECT_EQ(f.flow.localClock().elapsedMs(), 0); // the first move is not timed
    f.clockMs = 8000; // the computer's turn takes three seconds of this clock
    ASSERT_TRUE(f.waitForLocalTurn());
    EXPECT_EQ(f.flow.opponentClock().elapsedMs(), 3000);
    f.clockMs = 10000;
    ASSERT_TRUE(f.flow.pick({8, 9}));
    ASSERT_EQ(f.flow.drop({7, 9}), DropOutcome::Step);
    EXPECT_EQ(f.flow.localClock().elapsedMs(), 2000);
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
    Fixture f;
    QSignalSpy over(&f.flow, &GameFlow::gameOver);
    QSignalSpy effects(&f.flow, &GameFlow::effect);
    f.flow.startGame(f.setup(2));
    f.flow.resign();
    EXPECT_EQ(f.flow.result(), GameResult::Lost);
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(effects.last().first().toString(), QStringLiteral("WBad"));
    EXPECT_FALSE(f.flow.pick({8, 8}));

    f.flow.startGame(f.setup(2));
    f.flow.leaveToMenu();
    EXPECT_EQ(f.flow.result(), GameResult::Left);
    EXPECT_FALSE(f.flow.inGame());
    EXPECT_EQ(over.count(), 1); // leaving is not the end of a game
}

TEST(GameFlow, ASideThatCannotMovePasses) {
    Fixture f;
    f.flow.startGame(f.setup(2, false));
    // Side 2's only piece sits in the corner, boxed in by side 1 with Diagonal off.
    GameBoard b;
    setupBoard(b);
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c)
            b.at(r, c) = Empty;
    b.at(10, 10) = Side2;
    for (Cell c : {Cell{9, 10}, Cell{10, 9}, Cell{8, 10}, Cell{10, 8}, Cell{3, 3}})
        b.at(c) = Side1;
    QSignalSpy passed(&f.flow, &GameFlow::passed);
    f.flow.loadPosition(b, 2, 2);
    ASSERT_EQ(passed.count(), 1);
    EXPECT_EQ(passed[0][0].toInt(), 2);
    EXPECT_EQ(f.flow.turn(), 1);
    EXPECT_TRUE(f.flow.running());
    ASSERT_TRUE(f.waitForLocalTurn() || f.flow.turn() == 1);

    // A full board: neither side can move, the game is drawn.
    GameBoard full = b;
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c)
            full.at(r, c) = (r + c) % 2 ? Side1 : Side2;
    QSignalSpy over(&f.flow, &GameFlow::gameOver);
    f.flow.loadPosition(full, 2, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return over.count() > 0; }, 5000));
    EXPECT_EQ(f.flow.result(), GameResult::Drawn);
}

TEST(GameFlow, LoadPositionGivesTheLocalPlayerTheMove) {
    Fixture f;
    f.flow.timer1().stop();
    f.flow.startGame(f.setup(1));
    f.flow.timer1().stop();
    GameBoard b;
    setupBoard(b);
    f.flow.loadPosition(b, 1, 5);
    EXPECT_EQ(f.flow.turn(), 2);
    EXPECT_EQ(f.flow.phase(), 4);
    EXPECT_EQ(f.flow.setup().depth, 5);
    EXPECT_EQ(f.flow.setup().firstMover, 1);
    EXPECT_EQ(f.flow.board(), b);
    EXPECT_TRUE(f.flow.pick({8, 8}));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qRegisterMetaType<talvern::Cell>();
    qRegisterMetaType<talvern::GameResult>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
