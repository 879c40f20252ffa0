// The fast search must return exactly what the plain reference search returns:
// the same root candidates in the same order, the same values, the same best
// value and the same set of equal best candidates.

#include "core/ai/search.h"
#include "positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>

using namespace talvern;
using namespace talvern::ai;
using namespace talvern::testing;

namespace {

// Builds the options for one search kind on the position's own diagonal rule.
SearchResult analyse(const SearchPosition& p, int depth, SearchKind kind, bool exactValues) {
    SearchOptions o;
    o.depth = depth;
    o.diagonal = p.diagonal;
    o.kind = kind;
    o.exactValues = exactValues;
    return analysePosition(p.board, p.mask, p.visited, p.chain, o);
}

// Compares moves in order, hasMove and the ties. best is compared only when there is a move.
void expectSameMoves(const SearchResult& a, const SearchResult& b) {
    ASSERT_EQ(a.candidates.size(), b.candidates.size());
    for (std::size_t i = 0; i < a.candidates.size(); ++i) {
        EXPECT_EQ(a.candidates[i].origin, b.candidates[i].origin) << "candidate " << i;
        EXPECT_EQ(a.candidates[i].target, b.candidates[i].target) << "candidate " << i;
    }
    EXPECT_EQ(a.hasMove, b.hasMove);
    EXPECT_EQ(a.ties, b.ties);
    if (a.hasMove) {
        EXPECT_EQ(a.best, b.best);
    }
}

// Counts how many sampled positions reached each case, so a sample that misses a case can be
// detected.
struct Coverage {
    int chains = 0;
    int severalTies = 0;
    int noMove = 0;
    int withoutDiagonal = 0;
};

// Runs the plain reference search, the fast search with exact values and the fast search without
// them. The exact run must match every value and mark every candidate exact.
void compareOn(const SearchPosition& p, int depth, Coverage& coverage) {
    SCOPED_TRACE(p.name + " depth " + std::to_string(depth));
    const SearchResult plain = analyse(p, depth, SearchKind::Plain, false);
    const SearchResult exact = analyse(p, depth, SearchKind::Fast, true);
    const SearchResult window = analyse(p, depth, SearchKind::Fast, false);

    expectSameMoves(plain, exact);
    expectSameMoves(plain, window);
    for (std::size_t i = 0; i < plain.candidates.size() && i < exact.candidates.size(); ++i) {
        EXPECT_EQ(plain.candidates[i].value, exact.candidates[i].value) << "candidate " << i;
        EXPECT_TRUE(exact.candidates[i].exact);
    }
    for (std::size_t i = 0; i < plain.candidates.size() && i < window.candidates.size(); ++i) {
        const RootCandidate& w = window.candidates[i];
        // Without exact values a candidate may come back inexact. Its value must then bound the
        // plain value from above and stay below the best value, so it can never pass as a best
        // candidate.
        if (w.exact) {
            EXPECT_EQ(plain.candidates[i].value, w.value) << "candidate " << i;
        } else {
            // An upper bound of a candidate below the best.
            EXPECT_GE(w.value, plain.candidates[i].value) << "candidate " << i;
            EXPECT_LT(w.value, plain.best) << "candidate " << i;
        }
    }
    coverage.chains += p.chain ? 1 : 0;
    coverage.severalTies += plain.ties.size() > 1 ? 1 : 0;
    coverage.noMove += plain.hasMove ? 0 : 1;
    coverage.withoutDiagonal += p.diagonal ? 0 : 1;
}

struct ComparisonCase {
    int depth;
    int positions;
    int piecesPerSide = 9; // fewer: thinned out, so that the plain search finishes
};

void PrintTo(const ComparisonCase& c, std::ostream* os) {
    *os << "depth " << c.depth << ", " << c.positions << " positions, " << c.piecesPerSide
        << " pieces a side at most";
}

class FastVersusPlain : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(FastVersusPlain, SameCandidatesValuesAndTies) {
    const ComparisonCase c = GetParam();
    // Seeding with the depth makes every instantiation replay the same positions.
    std::mt19937 rng(static_cast<unsigned>(c.depth));
    Coverage coverage;
    for (int i = 0; i < c.positions; ++i) {
        // The deepest comparisons use shorter games, where the plain search is quicker.
        const int turns = static_cast<int>(rng() % (c.depth == 5 ? 12 : 60));
        const bool diagonal = rng() % 2 == 0;
        // About one position in three starts inside a chain.
        const bool inChain = rng() % 3 == 0;
        SearchPosition p = randomPosition(rng, turns, diagonal, inChain);
        // 9 is the default and leaves the board untouched; smaller values thin it out.
        if (c.piecesPerSide < 9)
            thinOut(p, c.piecesPerSide, rng);
        compareOn(p, c.depth, coverage);
        // The loop stops at the first failing position, so one fault does not report hundreds of
        // times.
        if (::testing::Test::HasFailure())
            return;
    }
    // Only the large samples, at depths 2 to 4, have to reach these cases; noMove is counted but
    // not required.
    if (c.positions >= 100) {
        // The sample reaches the cases that matter.
        EXPECT_GT(coverage.chains, 0);
        EXPECT_GT(coverage.severalTies, 0);
        EXPECT_GT(coverage.withoutDiagonal, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FastVersusPlain,
                         ::testing::Values(ComparisonCase{2, 200}, ComparisonCase{3, 200},
                                           ComparisonCase{4, 150}, ComparisonCase{5, 8},
                                           // Side-1 nodes inside the search begin at depth 6.
                                           ComparisonCase{6, 20, 3}, ComparisonCase{7, 6, 2}),
                         [](const auto& info) {
                             // The generated names look like "Depth4" and "Depth6Thinned".
                             return "Depth" + std::to_string(info.param.depth) +
                                    (info.param.piecesPerSide < 9 ? "Thinned" : "");
                         });

// The fixed positions are compared at depths 2 to 4 without coverage requirements.
TEST(FastVersusPlain, FixedPositions) {
    Coverage coverage;
    for (const SearchPosition& p : fixedPositions())
        for (int depth = 2; depth <= 4; ++depth)
            compareOn(p, depth, coverage);
}

} // namespace
