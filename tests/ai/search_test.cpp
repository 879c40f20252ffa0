// The computer player's search: evaluation, candidate order, chains, ties,
// the no-move rule, progress and cancellation. Every behaviour is checked on
// both searches.

#include "core/ai/evaluation.h"
#include "core/ai/search.h"
#include "positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>

using namespace talvern;
using namespace talvern::ai;
using namespace talvern::testing;

namespace {

// Every test below runs once per entry, so each behaviour is checked on the plain and on the fast
// search alike.
const SearchKind kBothKinds[] = {SearchKind::Plain, SearchKind::Fast};

// Label for trace and failure messages; any kind other than Plain prints as fast.
const char* kindName(SearchKind k) {
    return k == SearchKind::Plain ? "plain" : "fast";
}

// Takes the diagonal rule, chain flag and visited cells from the position itself, so a test picks
// only depth and kind; exactValues is set because the tests compare returned values with exact
// equality.
SearchResult analyse(const SearchPosition& p, int depth, SearchKind kind) {
    SearchOptions o;
    o.depth = depth;
    o.diagonal = p.diagonal;
    o.kind = kind;
    o.exactValues = true;
    return analysePosition(p.board, p.mask, p.visited, p.chain, o);
}

// Reference value: the distance of each side-1 piece on the field from (10, 10), summed and
// negated. A piece on (6, 6) adds hypot(4, 4) = 4*sqrt(2), about 5.657; one on (10, 10) adds 0.
double naiveValue(const GameBoard& b) {
    double sum = 0.0;
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            if (b.at(r, c) == Side1)
                sum += std::hypot(10 - r, 10 - c);
    // Negated so that pieces nearer (10, 10) give a higher value.
    return -sum;
}

TEST(Evaluation, Values) {
    GameBoard start;
    setupBoard(start);
    // The tolerance lets evaluate add the same distances in another order than this loop.
    EXPECT_NEAR(evaluate(start), naiveValue(start), 1e-12);
    EXPECT_LT(evaluate(start), 0.0);

    // Side 2's pieces do not count.
    GameBoard noSide2 = start;
    // Clearing the 3x3 block at rows and columns 8 to 10 must leave the value where it was.
    for (int r = 8; r <= 10; ++r)
        for (int c = 8; c <= 10; ++c)
            noSide2.at(r, c) = Empty;
    EXPECT_EQ(evaluate(noSide2), evaluate(start));

    // A full target is worth 0, above every other value.
    const GameBoard full = boardFromRows({"222.....", "222.....", "222.....", "........",
                                          "........", ".....111", ".....111", ".....111"});
    // The distance sum here is not zero, since (8, 8) alone adds 2*sqrt(2), so a complete target
    // is valued 0.0 as a case of its own; signbit then rules out -0.0, which EXPECT_EQ would
    // accept as equal.
    EXPECT_EQ(evaluate(full), 0.0);
    EXPECT_FALSE(std::signbit(evaluate(full)));
    // One piece waits on (7, 9) next to the target's hole (8, 9); an incomplete target gets the
    // plain distance sum.
    const GameBoard almost = boardFromRows({"222.....", "222.....", "222.....", "........",
                                            "......1.", ".....1.1", ".....111", ".....111"});
    EXPECT_NEAR(evaluate(almost), naiveValue(almost), 1e-12);
}

// EXPECT_EQ, not EXPECT_NEAR: boards whose distances add up to the same sum must give the very
// same double, though different terms are added.
TEST(Evaluation, EqualValuesAreIdentical) {
    // 4*sqrt(2) two ways: (6, 6) with (10, 10), and (7, 7) with (9, 9).
    const GameBoard a = boardFromRows({"111.....", "111.....", "1.......", "...1....", "........",
                                       "........", "........", ".......1"});
    const GameBoard b = boardFromRows({"111.....", "111.....", "1.......", "........", "....1...",
                                       "........", "......1.", "........"});
    EXPECT_EQ(evaluate(a), evaluate(b));
    // 5 two ways: (5, 10) with (10, 10), and (7, 6) with (10, 10)... plus order.
    const GameBoard c = boardFromRows({"11......", "........", ".......1", "........", "........",
                                       "........", "........", ".......1"});
    // (5, 10) on board c adds hypot(5, 0) = 5 and (7, 6) on board d adds hypot(3, 4) = 5; the
    // other pieces are alike.
    const GameBoard d = boardFromRows({"11......", "........", "........", "........", "...1....",
                                       "........", "........", ".......1"});
    EXPECT_EQ(evaluate(c), evaluate(d));
}

// Deeper, side 1 can complete on a later move too and other steps tie with it.
TEST(Search, CompletingTheTargetIsChosenWhenItIsTheOnlyWay) {
    const GameBoard b = boardFromRows({"222.....", "222.....", "222.....", "........", "......1.",
                                       ".....1.1", ".....111", ".....111"});
    for (SearchKind kind : kBothKinds) {
        for (int depth = 2; depth <= 3; ++depth) {
            SCOPED_TRACE(std::string(kindName(kind)) + " depth " + std::to_string(depth));
            const SearchResult r = analyse(turnStart("almost", b, true), depth, kind);
            // ties holds indices into candidates; exactly one is allowed, (7, 9) to (8, 9) into
            // the last hole, and best is then the full-target value 0.0.
            ASSERT_EQ(r.ties.size(), 1u);
            const RootCandidate& best = r.candidates[r.ties[0]];
            EXPECT_EQ(best.origin, (Cell{7, 9}));
            EXPECT_EQ(best.target, (Cell{8, 9}));
            EXPECT_EQ(r.best, 0.0);
        }
    }
}

// The game flow's side of a chain: apply the step, go on with the landing cell.
struct ChainDriver {
    GameBoard board;
    MovableMask mask;
    // Passed to chooseStep by reference; chooseStep itself marks the chosen origin as left (0).
    ChainVisited visited = freshChainVisited();
    // False for the turn's first step, true once a step has been played.
    bool chain = false;
    bool diagonal;

    // The first mask comes from computeMovableMask for side 1; each later one from chainMask.
    ChainDriver(const GameBoard& b, bool diag)
        : board(b), mask(computeMovableMask(Side1, b, diag)), diagonal(diag) {}

    // The empty control {} gives no progress callback and no cancel flag. A chosen stop candidate
    // leaves board and mask as they are; any other chosen step is played and the mask narrows to
    // its landing cell, so the next call can only go on from there.
    SearchResult step(int depth, std::mt19937& rng, SearchKind kind) {
        SearchResult r = chooseStep(board, mask, visited, chain, depth, diagonal, rng, {}, kind);
        if (r.hasMove && !r.candidates[r.chosen].isStop()) {
            movePiece(board, r.origin, r.target);
            chain = true;
            mask = chainMask(r.target);
        }
        return r;
    }
};

TEST(Search, ChainToTheLastFreeCellIsPlayedJumpByJumpThenEnded) {
    // (4, 8) over (5, 8) to (6, 8), over (7, 8) to (8, 8): no other move fills the target.
    const GameBoard b = boardFromRows({"222.....", "222..1..", "2....2..", "........", ".....2..",
                                       "......11", ".....111", ".....111"});
    for (SearchKind kind : kBothKinds) {
        SCOPED_TRACE(kindName(kind));
        ChainDriver game(b, false);
        std::mt19937 rng;
        SearchResult r = game.step(2, rng, kind);
        EXPECT_EQ(r.origin, (Cell{4, 8}));
        EXPECT_EQ(r.target, (Cell{6, 8}));
        // At depth 2 the first jump is already valued 0.0: the second jump, which completes the
        // target, lies inside the search.
        EXPECT_EQ(r.value, 0.0);
        // The cell just left is 0, so no later jump of this chain may land on it.
        EXPECT_EQ(game.visited.at(4, 8), 0);
        r = game.step(2, rng, kind);
        EXPECT_EQ(r.origin, (Cell{6, 8}));
        EXPECT_EQ(r.target, (Cell{8, 8}));
        // With the target full the driver asks once more; the answer is still a move, the stop
        // candidate, reported with origin (0, 0).
        r = game.step(2, rng, kind);
        EXPECT_TRUE(r.hasMove);
        EXPECT_TRUE(r.candidates[r.chosen].isStop());
        EXPECT_EQ(r.origin, (Cell{0, 0}));
        EXPECT_EQ(sideComplete(game.board, Side1), true);
    }
}

TEST(Search, ChainNeverLandsOnACellLeft) {
    // (5, 4) has jumped over (6, 5) to (7, 6); jumping back would land on (5, 4).
    const SearchPosition p = fixedPositions()[3];
    // The test relies on the position already marking (5, 4) as left.
    ASSERT_EQ(p.visited.at(5, 4), 0);
    for (SearchKind kind : kBothKinds) {
        const SearchResult r = analyse(p, 3, kind);
        // The stop candidate comes last; each other candidate must start on (7, 6), the chain's
        // landing cell.
        ASSERT_GT(r.candidates.size(), 1u);
        EXPECT_TRUE(r.candidates.back().isStop()) << kindName(kind);
        for (const RootCandidate& c : r.candidates) {
            EXPECT_NE(c.target, (Cell{5, 4})) << kindName(kind);
            if (!c.isStop()) {
                EXPECT_EQ(c.origin, (Cell{7, 6})) << kindName(kind);
            }
        }
    }
    // Without the left cell marked, the jump back is a candidate.
    SearchPosition unmarked = p;
    // A fresh visited marks no cell as left, so the same board must now offer the jump back onto
    // (5, 4).
    unmarked.visited = freshChainVisited();
    bool jumpBack = false;
    for (const RootCandidate& c : analyse(unmarked, 2, SearchKind::Plain).candidates)
        jumpBack = jumpBack || c.target == Cell{5, 4};
    EXPECT_TRUE(jumpBack);
}

TEST(Search, CandidateOrderStepsThenJumpsPerCell) {
    // One piece: steps left, right, up, down, up-left, down-left, up-right,
    // down-right, then jumps in the same order.
    const GameBoard b = boardFromRows({"........", "........", "...2....", "..212...", "...2....",
                                       "........", "........", "........"});
    GameBoard board = b;
    board.at(6, 6) = Side1;
    board.at(6, 5) = Side2;
    // Side 2 holds all four orthogonal neighbours of (6, 6), so the list opens with the four
    // diagonal steps in their order, then the jumps over those four neighbours; the diagonal
    // neighbours are empty, so no diagonal jump exists.
    const SearchResult r = analyse(turnStart("cross", board, true), 2, SearchKind::Plain);
    std::vector<std::pair<Cell, Cell>> got;
    for (const RootCandidate& c : r.candidates)
        got.emplace_back(c.origin, c.target);
    const std::vector<std::pair<Cell, Cell>> expected{
        {{6, 6}, {5, 5}}, {{6, 6}, {7, 5}}, {{6, 6}, {5, 7}}, {{6, 6}, {7, 7}},
        {{6, 6}, {6, 4}}, {{6, 6}, {6, 8}}, {{6, 6}, {4, 6}}, {{6, 6}, {8, 6}},
    };
    EXPECT_EQ(got, expected);
    // The fast search is held only to the same number of candidates, not to this order.
    EXPECT_EQ(analyse(turnStart("cross", board, true), 2, SearchKind::Fast).candidates.size(),
              expected.size());
}

TEST(Search, EqualBestCandidatesAreDrawnUniformly) {
    // A lone piece in the corner: right and down are equally good.
    GameBoard b = boardFromRows(std::vector<std::string>(8, "........"));
    b.at(3, 3) = Side1;
    b.at(10, 10) = Side2;
    for (SearchKind kind : kBothKinds) {
        // Default-seeded, so the counts come out the same on every run.
        std::mt19937 rng;
        int right = 0, down = 0;
        constexpr int kDraws = 4000;
        for (int i = 0; i < kDraws; ++i) {
            // Fresh for each draw because chooseStep marks the chosen origin as left.
            ChainVisited visited = freshChainVisited();
            const SearchResult r = chooseStep(b, computeMovableMask(Side1, b, false), visited,
                                              false, 3, false, rng, {}, kind);
            // Under the orthogonal rule both moves tie at depth 3; only the draw among the ties
            // varies.
            ASSERT_EQ(r.ties.size(), 2u);
            right += r.target == Cell{3, 4} ? 1 : 0;
            down += r.target == Cell{4, 3} ? 1 : 0;
        }
        EXPECT_EQ(right + down, kDraws);
        // Binomial spread is about 32 draws; 200 is over six times that.
        EXPECT_NEAR(right, kDraws / 2, 200) << kindName(kind);
    }
}

TEST(Search, RootWithoutCandidateReturnsNoMove) {
    // Side 1's only piece on (3, 3) has its three neighbours taken by side 2, and the cells beyond
    // them, (3, 5), (5, 3) and (5, 5), are taken too, so even with diagonals it has no step and no
    // jump.
    const GameBoard b = boardFromRows({"122.....", "22......", "2.2.....", "........", "........",
                                       "........", "........", "........"});
    for (SearchKind kind : kBothKinds) {
        ChainVisited visited = freshChainVisited();
        std::mt19937 rng;
        const SearchResult r = chooseStep(b, computeMovableMask(Side1, b, true), visited, false, 4,
                                          true, rng, {}, kind);
        EXPECT_FALSE(r.hasMove) << kindName(kind);
        EXPECT_TRUE(r.candidates.empty());
        EXPECT_TRUE(r.ties.empty());
        // chosen is -1 with nothing to index, and visited stays fresh because no origin was left.
        EXPECT_EQ(r.chosen, -1);
        EXPECT_EQ(visited, freshChainVisited());
    }
}

TEST(Search, SideTwoWithoutStepTakesTheStaticValue) {
    // Side 2's only piece is shut in by side 1; moves of the free piece on
    // (3, 10) leave it shut in, so their side-2 node has no step and is worth
    // the board after the move, not side 1's best reply.
    const GameBoard b = boardFromRows({".......1", "........", "........", "........", "........",
                                       "........", "11......", "21......"});
    for (SearchKind kind : kBothKinds) {
        const SearchResult r = analyse(turnStart("shut in", b, true), 4, kind);
        int checked = 0;
        for (const RootCandidate& c : r.candidates) {
            if (c.origin != Cell{3, 10})
                continue;
            GameBoard after = b;
            movePiece(after, c.origin, c.target);
            // Exact equality with the static value of the board after that one move.
            EXPECT_EQ(c.value, evaluate(after)) << kindName(kind);
            ++checked;
        }
        // From the corner (3, 10) only the steps to (3, 9), (4, 9) and (4, 10) exist; no neighbour
        // holds a piece to jump.
        EXPECT_EQ(checked, 3) << kindName(kind);
    }
}

// Side 2's steps never change the evaluation, so the side-2 ply that an odd
// depth adds changes no value: depths 2k and 2k + 1 choose alike.
TEST(Search, OddDepthGivesTheValuesOfTheEvenDepthBelow) {
    const struct {
        SearchKind kind;
        int evenDepth;
    } cases[] = {{SearchKind::Plain, 2},
                 {SearchKind::Plain, 4},
                 {SearchKind::Fast, 4},
                 {SearchKind::Fast, 6}};
    const std::vector<SearchPosition> positions = fixedPositions();
    for (const auto& c : cases) {
        for (const SearchPosition& p : positions) {
            if (c.kind == SearchKind::Plain && c.evenDepth == 4 && p.name != "chain")
                continue; // keep the plain search quick
            SCOPED_TRACE(p.name + " " + kindName(c.kind) + " " + std::to_string(c.evenDepth));
            const SearchResult even = analyse(p, c.evenDepth, c.kind);
            const SearchResult odd = analyse(p, c.evenDepth + 1, c.kind);
            // Same candidates in the same order, so values are compared index by index.
            ASSERT_EQ(even.candidates.size(), odd.candidates.size());
            for (std::size_t i = 0; i < even.candidates.size(); ++i)
                EXPECT_EQ(even.candidates[i].value, odd.candidates[i].value);
            EXPECT_EQ(even.ties, odd.ties);
        }
    }
}

// Depths 1, 0 and -3 must match depth 2 even in node count: the same tree is searched, not just
// the same answer found.
TEST(Search, DepthBelowTwoSearchesAsTwo) {
    const SearchPosition p = fixedPositions()[2];
    for (SearchKind kind : kBothKinds) {
        const SearchResult two = analyse(p, 2, kind);
        for (int depth : {1, 0, -3}) {
            const SearchResult low = analyse(p, depth, kind);
            EXPECT_EQ(low.ties, two.ties);
            EXPECT_EQ(low.best, two.best);
            EXPECT_EQ(low.nodes, two.nodes);
        }
    }
}

TEST(Search, ChosenOriginIsMarkedLeft) {
    const SearchPosition p = fixedPositions()[2];
    for (SearchKind kind : kBothKinds) {
        // A copy, since chooseStep writes the left origin into it.
        ChainVisited visited = p.visited;
        std::mt19937 rng;
        const SearchResult r = chooseStep(p.board, p.mask, visited, false, 3, true, rng, {}, kind);
        ASSERT_TRUE(r.hasMove);
        ChainVisited expected = p.visited;
        // Exactly one cell may change: the chosen origin becomes 0.
        expected.at(r.origin) = 0;
        EXPECT_EQ(visited, expected);
        // The chosen candidate carries the best value.
        EXPECT_EQ(r.value, r.best);
        EXPECT_EQ(r.candidates[r.chosen].origin, r.origin);
    }
}

TEST(Search, ProgressCountsTheRootCells) {
    const SearchPosition p = fixedPositions()[1];
    // One progress call is expected per root cell, a side-1 piece whose mask bit is 1.
    int marked = 0;
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            marked += p.mask.at(r, c) == 1 && p.board.at(r, c) == Side1 ? 1 : 0;
    for (SearchKind kind : kBothKinds) {
        std::vector<std::pair<int, int>> calls;
        SearchControl control;
        control.progress = [&](int visited, int total) { calls.emplace_back(visited, total); };
        SearchOptions o;
        o.depth = 3;
        o.kind = kind;
        analysePosition(p.board, p.mask, p.visited, false, o, control);
        ASSERT_EQ(static_cast<int>(calls.size()), marked) << kindName(kind);
        for (int i = 0; i < marked; ++i)
            EXPECT_EQ(calls[i], std::make_pair(i + 1, marked)) << kindName(kind);
    }
}

TEST(Search, RaisedCancelFlagStopsTheSearch) {
    // Depth 8 would take the plain search hours.
    const SearchPosition p = fixedPositions()[2];
    for (SearchKind kind : kBothKinds) {
        // Raised before the call, so even a depth-8 search must return at once.
        std::atomic<bool> cancel{true};
        SearchControl control;
        control.cancel = &cancel;
        ChainVisited visited = p.visited;
        std::mt19937 rng;
        const SearchResult r =
            chooseStep(p.board, p.mask, visited, false, 8, true, rng, control, kind);
        EXPECT_TRUE(r.cancelled) << kindName(kind);
        EXPECT_FALSE(r.hasMove);
        EXPECT_TRUE(r.candidates.empty());
        // A cancelled search marks no origin as left.
        EXPECT_EQ(visited, p.visited);
    }
}

TEST(Search, RunsOnAWorkerThreadAndCanBeAbandoned) {
    // The game abandons a search that would run for hours from its own thread.
    const SearchPosition p = fixedPositions()[2];
    for (SearchKind kind : kBothKinds) {
        std::atomic<bool> cancel{false};
        SearchControl control;
        control.cancel = &cancel;
        // cancel and control are captured by reference; worker.get() below waits for the thread,
        // so both outlive it.
        auto worker = std::async(std::launch::async, [&] {
            SearchOptions o;
            o.depth = 12;
            o.kind = kind;
            return analysePosition(p.board, p.mask, p.visited, false, o, control);
        });
        // Gives the worker time to be inside the search when the flag goes up; at depth 12 the
        // test expects it still to be running.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
        const SearchResult r = worker.get();
        EXPECT_TRUE(r.cancelled) << kindName(kind);
        EXPECT_FALSE(r.hasMove);
    }
}

} // namespace
