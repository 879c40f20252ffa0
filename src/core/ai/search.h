#pragma once
// The computer player: chooses one step of side 1 (a single step, one jump of a
// chain, or the end of a chain) by a depth-limited search.
//
// Two searches return the same root candidates, values and set of equal best
// candidates: the plain one (whole-board copies, no pruning; the reference) and
// the fast one (bit sets, make/unmake, alpha-beta, transposition table). Both
// can run on a worker thread: they touch nothing but their arguments, report
// progress through a callback and stop when a cancellation flag is raised.
//
// The board is the game's: field cells hold 0, 1 or 2. With a chain in
// progress the end of the chain is always a candidate.
//
// A node without any candidate: an inner node (side 1 without a legal move, or
// side 2 without a step) takes the static evaluation of its board; the root
// without a candidate returns "no move" (hasMove false), and the game flow
// passes side 1's turn.

#include "core/board.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace talvern::ai {

enum class SearchKind { Fast, Plain };

// Search depth limit: nodes are numbered from 1 at the root, and a node whose
// number is not below the depth is scored statically, so the search looks
// depth - 1 plies ahead. Depths below kMinDepth are searched as kMinDepth.
constexpr int kMinDepth = 2;

struct SearchControl {
    // Called on the searching thread after each root cell with a movable piece
    // has been searched: (cells visited so far, cells marked at the root).
    std::function<void(int visited, int marked)> progress;
    // Raised by another thread to abandon the search; the result then has
    // cancelled set and no move.
    const std::atomic<bool>* cancel = nullptr;
};

struct SearchOptions {
    int depth = kMinDepth;
    bool diagonal = true;
    SearchKind kind = SearchKind::Fast;
    // Fast search only: false searches with windows that keep the best value and
    // every candidate equal to it exact, and other candidates carry an upper
    // bound (exact false); true makes every root candidate's value exact.
    bool exactValues = false;
};

struct RootCandidate {
    Cell origin; // (0, 0) for the end of the chain
    Cell target; // (0, 0) for the end of the chain
    double value = 0.0;
    bool exact = true; // false: value is an upper bound, below the best
    bool isStop() const { return origin.row == 0; }
};

struct SearchResult {
    bool hasMove = false;
    bool cancelled = false;
    // The chosen candidate; origin (0, 0) ends the chain.
    Cell origin;
    Cell target;
    double value = 0.0;
    // Every root candidate in the search's order, the indices of those equal to
    // the best value (ascending) and the index drawn among them.
    std::vector<RootCandidate> candidates;
    std::vector<int> ties;
    int chosen = -1;
    double best = 0.0;
    std::uint64_t nodes = 0;
};

// The root candidates, their values and the tie set, without a draw and
// without changing anything. A root with no candidate gives hasMove false.
SearchResult analysePosition(const GameBoard& board, const MovableMask& mask,
                             const ChainVisited& visited, bool chainFlag,
                             const SearchOptions& options, const SearchControl& control = {});

// One step of side 1 for the game: analyses the position, draws uniformly among
// the equal best candidates with rng and, for a real move (not the end of the
// chain), sets its origin to 0 in visited.
SearchResult chooseStep(const GameBoard& board, const MovableMask& mask, ChainVisited& visited,
                        bool chainFlag, int depth, bool diagonal, std::mt19937& rng,
                        const SearchControl& control = {}, SearchKind kind = SearchKind::Fast);

} // namespace talvern::ai
