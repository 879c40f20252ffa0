// The strong search: end positions where it must find the win, steps the
// rules accept on random positions, the levels of the ladder and their place
// in the settings, and cancellation.

#include "core/ai/levels.h"
#include "core/ai/strongsearch.h"
#include "positions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace talvern;
using namespace talvern::ai;
using namespace talvern::testing;

namespace {

StrongSettings depthLimited(int depth, bool diagonal) {
    StrongSettings s;
    s.limits.maxDepth = depth;
    s.limits.threads = 2;
    s.diagonal = diagonal;
    return s;
}

bool isJumpStep(Cell from, Cell to) {
    return std::abs(from.row - to.row) == 2 || std::abs(from.col - to.col) == 2;
}

// Plays side 1's whole turn through the engine, one step at a time, checking
// each step as the game flow checks it. Returns the steps.
std::vector<std::pair<Cell, Cell>> playTurn(StrongEngine& engine, GameBoard& board,
                                            const StrongSettings& s, std::mt19937& rng) {
    std::vector<std::pair<Cell, Cell>> steps;
    MovableMask mask = computeMovableMask(Side1, board, s.diagonal);
    ChainVisited visited = freshChainVisited();
    bool chain = false;
    for (int guard = 0; guard < 64; ++guard) {
        const ChainVisited before = visited;
        const SearchResult r = engine.chooseStep(board, mask, visited, chain, s, rng);
        EXPECT_TRUE(r.hasMove);
        if (!r.hasMove || r.origin.row == 0)
            break;
        steps.emplace_back(r.origin, r.target);
        EXPECT_EQ(board.at(r.origin), Side1);
        EXPECT_EQ(mask.at(r.origin), 1);
        const bool jump = isJumpStep(r.origin, r.target);
        if (chain)
            EXPECT_TRUE(jump) << "a step during a chain";
        EXPECT_TRUE(jump ? isLegalJump(board, r.origin, r.target, s.diagonal)
                         : isLegalStep(board, r.origin, r.target, s.diagonal));
        if (jump)
            EXPECT_EQ(before.at(r.target), 1) << "a landing on a cell the chain has left";
        movePiece(board, r.origin, r.target);
        if (!jump)
            break;
        chain = true;
        mask = chainMask(r.target);
    }
    return steps;
}

struct EndCase {
    const char* name;
    std::vector<std::string> rows;
    bool diagonal;
    Cell origin; // the whole move it must make
    Cell target;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class StrongEnd : public ::testing::TestWithParam<EndCase> {};

// Hand-built end positions with one winning move. "block" is a race side 1
// loses by racing: its last two pieces need two moves, and side 2 wins next
// move by jumping over side 1's piece on (6, 6) into its last hole (5, 5);
// side 1 must first take that piece away (over side 2's piece into its own
// target), which leaves side 2 two moves short.
const EndCase kEndCases[] = {
    {"chain_fills_the_corner",
     {"222.....", "222.....", "2....1..", ".....2..", "........", ".....111", "......11",
      ".....111"},
     true,
     {5, 8},
     {9, 8}},
    {"chain_fills_the_corner_orthogonally",
     {"222.....", "222.....", "2....1..", ".....2..", "........", ".....111", "......11",
      ".....111"},
     false,
     {5, 8},
     {9, 8}},
    {"step_fills_the_corner",
     {"222.....", "222.....", "22......", "........", "......1.", "......11", ".....111",
      ".....111"},
     true,
     {7, 9},
     {8, 8}},
    {"block_that_wins_the_race",
     {"222.....", "222.....", "22......", "...1....", "....2..1", "......1.", ".....111",
      ".....111"},
     true,
     {6, 6},
     {8, 8}},
};

TEST_P(StrongEnd, FindsTheWinAndPlaysItJumpByJump) {
    const EndCase& c = GetParam();
    GameBoard board = boardFromRows(c.rows);
    std::mt19937 rng(7);
    StrongEngine engine(4);
    const StrongSettings s = depthLimited(6, c.diagonal);
    const StrongOutcome whole = engine.wholeMove(board, std::nullopt, freshChainVisited(), s, rng);
    ASSERT_TRUE(whole.hasMove);
    EXPECT_EQ(whole.origin, c.origin);
    EXPECT_EQ(whole.target, c.target);
    EXPECT_GT(whole.score, kWinBound);

    const auto steps = playTurn(engine, board, s, rng);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().first, c.origin);
    EXPECT_EQ(steps.back().second, c.target);
    if (std::string(c.name).starts_with("chain"))
        EXPECT_GE(steps.size(), 2u) << "the chain comes one jump at a time";
    if (!std::string(c.name).starts_with("block"))
        EXPECT_EQ(targetState(board), 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, StrongEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Side 1 could fill the last hole of its target, (9, 10), by jumping from
// (7, 10); that would shut side 2's last piece in at home on (10, 10) for
// good and stall the game, so the search plays something else.
TEST(StrongSearch, NeverShutsTheOtherSidesLastPieceIn) {
    const GameBoard board = boardFromRows({"222.....", "222.....", "22......", "...1....",
                                           ".......1", ".....111", ".....11.", ".....112"});
    for (int depth : {1, 2, 4}) {
        std::mt19937 rng(3);
        StrongEngine engine(4);
        const StrongOutcome o = engine.wholeMove(board, std::nullopt, freshChainVisited(),
                                                 depthLimited(depth, true), rng);
        ASSERT_TRUE(o.hasMove);
        EXPECT_FALSE(o.origin == (Cell{7, 10}) && o.target == (Cell{9, 10})) << "depth " << depth;
    }
}

// Random positions, in and out of chains, both rules: every step it hands
// the game is one the rules accept, through the whole turn.
TEST(StrongSearch, NeverReturnsAStepTheRulesRefuse) {
    std::mt19937 rng(2026);
    StrongEngine engine(4);
    for (int i = 0; i < 160; ++i) {
        const bool diagonal = i % 4 != 3;
        const bool inChain = i % 3 == 0;
        SearchPosition p = randomPosition(rng, 4 + static_cast<int>(rng() % 60), diagonal, inChain);
        const StrongSettings s = depthLimited(1 + i % 3, diagonal);
        GameBoard board = p.board;
        MovableMask mask = p.mask;
        ChainVisited visited = p.visited;
        bool chain = p.chain;
        for (int guard = 0; guard < 64; ++guard) {
            const ChainVisited before = visited;
            const SearchResult r = engine.chooseStep(board, mask, visited, chain, s, rng);
            if (!r.hasMove) {
                EXPECT_FALSE(chain) << "position " << i << ": no answer during a chain";
                EXPECT_EQ(markedBits(mask), 0u) << "position " << i << ": a move was left";
                break;
            }
            if (r.origin.row == 0) {
                EXPECT_TRUE(chain) << "position " << i << ": the end of a chain outside one";
                break;
            }
            ASSERT_EQ(board.at(r.origin), Side1) << "position " << i;
            ASSERT_EQ(mask.at(r.origin), 1) << "position " << i;
            const bool jump = isJumpStep(r.origin, r.target);
            ASSERT_TRUE(jump ? isLegalJump(board, r.origin, r.target, diagonal)
                             : isLegalStep(board, r.origin, r.target, diagonal) && !chain)
                << "position " << i;
            if (jump)
                ASSERT_EQ(before.at(r.target), 1) << "position " << i;
            movePiece(board, r.origin, r.target);
            if (!jump)
                break;
            chain = true;
            mask = chainMask(r.target);
        }
    }
}

// A search without limits runs until it is cancelled, and then ends at once
// with no move.
TEST(StrongSearch, StopsWhenCancelled) {
    GameBoard board;
    setupBoard(board);
    SharedTable table(4);
    std::mt19937 rng(1);
    StrongSettings s;
    s.limits.maxDepth = 60;
    std::atomic<bool> cancel{false};
    auto search = std::async(std::launch::async, [&] {
        return strongSearch(board, std::nullopt, freshChainVisited(), s, table, rng, &cancel);
    });
    EXPECT_EQ(search.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "a search sixty plies deep does not end by itself";
    cancel = true;
    ASSERT_EQ(search.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const StrongOutcome o = search.get();
    EXPECT_TRUE(o.cancelled);
    EXPECT_FALSE(o.hasMove);
}

// One thread, a fresh table and the same random numbers: a search is the same search
// every time, so a limited one can be compared with fixed-depth ones.
StrongOutcome searchOnce(const GameBoard& board, const StrongLimits& limits) {
    SharedTable table(4);
    std::mt19937 rng(11);
    StrongSettings s;
    s.limits = limits;
    s.limits.threads = 1;
    return strongSearch(board, std::nullopt, freshChainVisited(), s, table, rng);
}

StrongOutcome fixedDepthOnce(const GameBoard& board, int depth) {
    StrongLimits l;
    l.maxDepth = depth;
    return searchOnce(board, l);
}

// Midgame boards, where the best move changes from one depth to the next.
std::vector<GameBoard> midgameBoards() {
    std::mt19937 rng(31);
    std::vector<GameBoard> boards;
    for (int turns : {6, 14, 22, 30, 38})
        boards.push_back(randomPosition(rng, turns, true, false).board);
    return boards;
}

// The node limits, against fixed-depth searches of the same position: a
// soft limit lets the iteration in progress finish and begins no other (the
// last iteration is the first whose nodes reach the limit); a hard limit
// abandons the iteration in progress and plays the move of the last complete
// one, never a move of a half-searched iteration.
TEST(StrongLimits, NodeLimitsEndOnACompleteIteration) {
    for (const GameBoard& board : midgameBoards()) {
        std::vector<StrongOutcome> fixed{{}}; // fixed[d]: the search d moves deep
        for (int d = 1; d <= 5; ++d)
            fixed.push_back(fixedDepthOnce(board, d));
        for (std::uint64_t limit : {1'500ull, 5'000ull, 20'000ull}) {
            StrongLimits soft;
            soft.softNodes = limit;
            const StrongOutcome s = searchOnce(board, soft);
            ASSERT_GE(s.depth, 1);
            ASSERT_LE(s.depth, 5) << "limit " << limit;
            EXPECT_GE(s.nodes, limit);
            EXPECT_LT(fixed[s.depth - 1].nodes, limit) << "an iteration began after the limit";
            EXPECT_EQ(s.origin, fixed[s.depth].origin);
            EXPECT_EQ(s.target, fixed[s.depth].target);

            StrongLimits hard;
            hard.hardNodes = limit;
            const StrongOutcome h = searchOnce(board, hard);
            ASSERT_GE(h.depth, 1) << "limit " << limit;
            ASSERT_LE(h.depth, 4) << "limit " << limit;
            EXPECT_LT(fixed[h.depth].nodes, limit + 1024);
            EXPECT_GE(fixed[h.depth + 1].nodes, limit) << "a complete iteration was thrown away";
            EXPECT_EQ(h.origin, fixed[h.depth].origin) << "limit " << limit;
            EXPECT_EQ(h.target, fixed[h.depth].target) << "limit " << limit;
        }
    }
}

// The soft limits count only from the floor depth on; the hard limits
// always, and a search with a hard time limit and no other ends by itself.
TEST(StrongLimits, FloorDepthAndHardTimeLimit) {
    const GameBoard board = midgameBoards()[1];
    StrongLimits floor;
    floor.softNodes = 1;
    floor.softMs = 1;
    floor.minDepth = 4;
    EXPECT_EQ(searchOnce(board, floor).depth, 4);

    StrongLimits hardBelowFloor = floor;
    hardBelowFloor.minDepth = 40;
    hardBelowFloor.hardNodes = 5'000;
    const StrongOutcome h = searchOnce(board, hardBelowFloor);
    EXPECT_TRUE(h.hasMove);
    EXPECT_LT(h.depth, 40);

    StrongLimits timed;
    timed.maxDepth = 60;
    timed.hardMs = 100;
    auto search = std::async(std::launch::async, [&] { return searchOnce(board, timed); });
    ASSERT_EQ(search.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "a search sixty plies deep with a hard time limit runs on";
    const StrongOutcome t = search.get();
    EXPECT_TRUE(t.hasMove);
    EXPECT_LT(t.depth, 60);
}

// The ladder runs from the classic search at depth 2 (what a new
// installation plays) up; the settings file keeps the place in its two-digit
// level, the six values of the old depth list keeping their place.
TEST(Levels, LadderAndSettingsValues) {
    EXPECT_EQ(levelEntry(kBeginnerLevel).kind, LevelKind::Classic);
    EXPECT_EQ(levelEntry(kBeginnerLevel).classicDepth, 2);
    EXPECT_EQ(levelFromSetting(2), kBeginnerLevel); // a new installation's "02"
    for (int place = 2; place <= kLevelCount; ++place)
        EXPECT_EQ(levelEntry(place).kind, LevelKind::Strong) << place;
    EXPECT_GT(levelEntry(kStrongestLevel).limits.hardMs, 0);
    EXPECT_LT(levelEntry(kStrongestLevel).limits.hardMs, 1000);
    EXPECT_GE(levelEntry(kStrongestLevel).limits.threads, 2);
    const struct {
        int setting;
        int place;
    } cases[] = {{0, 1}, {2, 1}, {3, 2}, {7, kLevelCount}, {8, kLevelCount}, {99, kLevelCount}};
    for (const auto& c : cases)
        EXPECT_EQ(levelFromSetting(c.setting), c.place) << c.setting;
    for (int place = 1; place <= kLevelCount; ++place)
        EXPECT_EQ(levelFromSetting(settingFromLevel(place)), place);
}

} // namespace
