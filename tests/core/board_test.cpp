#include "core/board.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace talvern;

namespace {

// Builds a board from eight rows of eight characters: '.' empty, '1' and '2' pieces.
GameBoard boardFrom(const std::vector<std::string>& rows) {
    GameBoard b;
    setupBoard(b);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            b.at(r + 3, c + 3) =
                static_cast<std::uint8_t>(rows[r][c] == '.' ? 0 : rows[r][c] - '0');
    return b;
}

GameBoard lone(Cell piece, int side = Side2) {
    GameBoard b = boardFrom(std::vector<std::string>(8, "........"));
    b.at(piece) = static_cast<std::uint8_t>(side);
    return b;
}

} // namespace

TEST(Board, StartPosition) {
    GameBoard b;
    setupBoard(b);
    EXPECT_EQ(countPieces(b, Side1), 9);
    EXPECT_EQ(countPieces(b, Side2), 9);
    int empty = 0, border = 0;
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 12; ++c) {
            empty += b.at(r, c) == Empty;
            border += b.at(r, c) == Border;
            EXPECT_EQ(b.at(r, c) == Border, !isFieldCell({r, c})) << r << "," << c;
        }
    EXPECT_EQ(empty, 46);
    EXPECT_EQ(border, 144 - 64);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(b.at(3 + i, 3 + j), Side1);
            EXPECT_EQ(b.at(8 + i, 8 + j), Side2);
        }
    EXPECT_EQ(b.bytes[(3 - 1) * 12 + (3 - 1)], Side1); // row-major layout
    EXPECT_EQ(targetState(b), 0);
}

struct MoveCase {
    const char* name;
    Cell from;
    Cell to;
    bool diagonal;
    bool step;
    bool jump;
};

// A piece of side 2 at (6,6) with neighbours of both sides on three sides.
class MoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, StepAndJump) {
    const GameBoard b = boardFrom({
        "........",
        "........",
        "...212..",
        "...121..",
        "........",
        "........",
        "........",
        "........",
    });
    // Row 5 holds 2 1 2 and row 6 holds 1 2 1 in columns 6 to 8.
    const MoveCase& m = GetParam();
    EXPECT_EQ(isLegalStep(b, m.from, m.to, m.diagonal), m.step) << m.name;
    EXPECT_EQ(isLegalJump(b, m.from, m.to, m.diagonal), m.jump) << m.name;
}

INSTANTIATE_TEST_SUITE_P(
    AllDirections, MoveTable,
    ::testing::Values(
        // Piece (6,7) side 2: neighbours (5,7)=1 above, (6,6)=1 left, (6,8)=1 right, (7,7) empty.
        MoveCase{"step down", {6, 7}, {7, 7}, false, true, false},
        MoveCase{"step diag down-left off", {6, 7}, {7, 6}, false, false, false},
        MoveCase{"step diag down-left on", {6, 7}, {7, 6}, true, true, false},
        MoveCase{"step diag down-right on", {6, 7}, {7, 8}, true, true, false},
        MoveCase{"step onto piece", {6, 7}, {6, 6}, true, false, false},
        MoveCase{"jump up over 1", {6, 7}, {4, 7}, false, false, true},
        MoveCase{"jump left over 1", {6, 7}, {6, 5}, false, false, true},
        MoveCase{"jump right over 1", {6, 7}, {6, 9}, false, false, true},
        MoveCase{"jump down over nothing", {6, 7}, {8, 7}, false, false, false},
        MoveCase{"jump up-left off", {6, 7}, {4, 5}, false, false, false},
        MoveCase{"jump up-left over 2 on", {6, 7}, {4, 5}, true, false, true},
        MoveCase{"jump up-right over 2 on", {6, 7}, {4, 9}, true, false, true},
        MoveCase{"jump down-left over nothing", {6, 7}, {8, 5}, true, false, false},
        // Side 1 at (6,6) over its own piece at (5,7) is as legal.
        MoveCase{"own-piece jump diag", {6, 6}, {4, 8}, true, false, true},
        MoveCase{"knight shape", {6, 7}, {4, 8}, true, false, false},
        MoveCase{"three away", {6, 7}, {9, 7}, true, false, false},
        MoveCase{"drop on origin", {6, 7}, {6, 7}, true, false, false}),
    [](const auto& info) {
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(Board, BorderRefusesStepsAndJumps) {
    // Top row, left column: every move out of the field meets the border.
    GameBoard b = lone({3, 3});
    b.at(3, 4) = Side1;
    for (Cell to : {Cell{2, 3}, Cell{1, 3}, Cell{3, 1}, Cell{2, 2}, Cell{1, 1}}) {
        EXPECT_FALSE(isLegalStep(b, {3, 3}, to, true));
        EXPECT_FALSE(isLegalJump(b, {3, 3}, to, true));
    }
    // A piece next to the border cannot jump over the border.
    GameBoard e = lone({4, 3});
    EXPECT_FALSE(isLegalJump(e, {4, 3}, {4, 1}, true));
    // Bottom-right corner piece with a neighbour: jumping right would land on 9.
    GameBoard f = lone({10, 9});
    f.at(10, 10) = Side1;
    EXPECT_FALSE(isLegalJump(f, {10, 9}, {10, 11}, true));
}

TEST(Board, JumpKeepsJumpedPiece) {
    GameBoard b = lone({6, 6});
    b.at(6, 7) = Side2; // own piece
    ASSERT_TRUE(isLegalJump(b, {6, 6}, {6, 8}, false));
    movePiece(b, {6, 6}, {6, 8});
    EXPECT_EQ(b.at(6, 6), Empty);
    EXPECT_EQ(b.at(6, 7), Side2);
    EXPECT_EQ(b.at(6, 8), Side2);
    EXPECT_EQ(countPieces(b, Side2), 2);
}

TEST(Board, MovableMaskAndDiagonal) {
    // The side-2 piece in the corner (10,10) is boxed in orthogonally by the
    // border and by pieces that cannot be jumped: only a diagonal step remains.
    GameBoard b = boardFrom({
        "2.......",
        "........",
        "........",
        "........",
        "........",
        "........",
        "......11",
        "......12",
    });
    b.at(8, 10) = Side1; // blocks the jump upwards
    b.at(10, 8) = Side1; // blocks the jump to the left
    b.at(9, 9) = Empty;  // the diagonal neighbour is free
    MovableMask off = computeMovableMask(Side2, b, false);
    MovableMask on = computeMovableMask(Side2, b, true);
    EXPECT_EQ(off.at(10, 10), 0);
    EXPECT_EQ(on.at(10, 10), 1);
    EXPECT_EQ(off.at(3, 3), 1);
    // The mask marks only the side's own pieces.
    EXPECT_EQ(on.at(9, 10), 0);
    EXPECT_EQ(computeMovableMask(Side1, b, true).at(9, 10), 1);
}

TEST(Board, MovableMaskByJumpOnly) {
    // Diagonal off; a piece surrounded orthogonally by pieces with an empty
    // cell beyond one of them is movable by the jump alone.
    GameBoard b = lone({6, 6});
    b.at(5, 6) = Side1;
    b.at(7, 6) = Side1;
    b.at(6, 5) = Side1;
    b.at(6, 7) = Side1;
    EXPECT_EQ(computeMovableMask(Side2, b, false).at(6, 6), 1);
    b.at(4, 6) = Side1;
    b.at(8, 6) = Side1;
    b.at(6, 4) = Side1;
    b.at(6, 8) = Side1;
    EXPECT_EQ(computeMovableMask(Side2, b, false).at(6, 6), 0);
    EXPECT_EQ(computeMovableMask(Side2, b, true).at(6, 6), 1);
}

TEST(Board, ChainMaskAllowsOnlyTheJumpingPiece) {
    GameBoard b;
    setupBoard(b);
    // Side 2 jumps from (9,8) over (8,8) to (7,8).
    ASSERT_TRUE(isLegalJump(b, {9, 8}, {7, 8}, false));
    movePiece(b, {9, 8}, {7, 8});
    const MovableMask m = chainMask({7, 8});
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 12; ++c)
            EXPECT_EQ(m.at(r, c), (r == 7 && c == 8) ? 1 : 0);
    // The chain may return over the same piece for the local player.
    EXPECT_TRUE(isLegalJump(b, {7, 8}, {9, 8}, false));
    // A step after a jump is refused by the mask of any other piece and by the
    // game flow for this one; the rules still classify it as a step.
    EXPECT_EQ(m.at(8, 9), 0);
}

TEST(Board, ChainVisitedFresh) {
    const ChainVisited v = freshChainVisited();
    for (auto x : v.bytes)
        EXPECT_EQ(x, 1);
}

TEST(Board, TargetStates) {
    GameBoard b;
    setupBoard(b);
    // Swap the corners: both complete -> 3.
    GameBoard both = b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            both.at(3 + i, 3 + j) = Side2;
            both.at(8 + i, 8 + j) = Side1;
        }
    EXPECT_EQ(targetState(both), 3);

    GameBoard two = both;
    two.at(10, 10) = Empty;
    EXPECT_EQ(targetState(two), 2);
    GameBoard one = both;
    one.at(3, 3) = Empty;
    EXPECT_EQ(targetState(one), 1);

    // Eight own pieces and one opponent piece: not complete.
    GameBoard mixed = one;
    mixed.at(3, 3) = Side1;
    EXPECT_EQ(targetState(mixed), 1);
    EXPECT_FALSE(sideComplete(mixed, Side2));
}

TEST(Board, ProgressPercent) {
    GameBoard b;
    setupBoard(b);
    const int p1 = progressPercent(b, Side1);
    const int p2 = progressPercent(b, Side2);
    EXPECT_EQ(p1, p2); // symmetric start
    EXPECT_EQ(advantage(b), 0);
    EXPECT_LE(std::abs(p1), 2);

    GameBoard full = b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            full.at(3 + i, 3 + j) = Side2;
            full.at(8 + i, 8 + j) = Side1;
        }
    EXPECT_EQ(progressPercent(full, Side1), 100);
    EXPECT_EQ(progressPercent(full, Side2), 100);
    // Fewer pieces (a loaded position): a corner holding one, five or eight
    // of them is at most 100.
    for (int pieces : {1, 5, 8}) {
        GameBoard few;
        setupBoard(few);
        for (int r = kFieldFirst; r <= kFieldLast; ++r)
            for (int c = kFieldFirst; c <= kFieldLast; ++c)
                few.at(r, c) = Empty;
        for (int i = 0; i < pieces; ++i)
            few.at(3 + i / 3, 3 + i % 3) = Side2;
        EXPECT_LE(progressPercent(few, Side2), 100) << pieces;
        EXPECT_GT(progressPercent(few, Side2), 0) << pieces;
    }

    // Independent computation for a mid-game position.
    GameBoard mid = b;
    movePiece(mid, {8, 8}, {6, 6});
    double s = 0;
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c)
            if (mid.at(r, c) == Side2)
                s += std::sqrt((r - 4.0) * (r - 4.0) + (c - 4.0) * (c - 4.0));
    const double cc = 54 - std::nearbyint(s - 4 - 4 * std::sqrt(2.0));
    EXPECT_EQ(progressPercent(mid, Side2),
              static_cast<int>(std::nearbyint(cc * 1.8518518518518518518)));
    EXPECT_EQ(advantage(mid), progressPercent(mid, Side2) - progressPercent(mid, Side1));
}

TEST(Board, RoundHalfEven) {
    struct {
        double in;
        long long out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},
                 {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {3.0, 3}};
    for (auto c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    // c = 27 maps to 49.99999...(8 digits) -> 50; c = 1 maps to 1.85 -> 2.
    EXPECT_EQ(roundHalfEven(27 * 1.8518518518518518518), 50);
}
