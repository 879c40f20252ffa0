#pragma once
// The strong search: our own opponent beside the described one. It searches
// both sides' whole moves (a step, or a chain of jumps to any cell the chain
// can end on) by iterative deepening within limits of depth, nodes and time, alpha-beta with
// principal variation search, move ordering (the table's move, killers,
// history, progress) and a transposition table shared by its threads (lazy
// SMP: the helpers search the same tree and fill the table for the main
// thread). It stops at its limits (StrongLimits) or when the caller's
// cancellation flag is raised.
//
// The game receives one jump at a time: StrongEngine remembers the rest of a
// chosen chain and hands it out jump by jump, searching again only when the
// board is not the one it expects.

#include "raceeval.h"
#include "search.h"
#include "sharedtable.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

namespace talvern::ai {

// How far a search goes. Iterative deepening ends at maxDepth, or after a
// complete iteration once a soft limit is reached (no new iteration begins),
// or at a hard limit, which abandons the iteration in progress: the move of
// the last complete iteration is played. The soft limits count only once
// minDepth is complete; the hard ones always. A limit of 0 is no limit.
struct StrongLimits {
    int maxDepth = 64;           // plies of whole moves
    int minDepth = 1;            // the soft limits count once this depth is complete
    int softMs = 0;              // no iteration begins after this many milliseconds
    int hardMs = 0;              // the search ends after this many milliseconds
    std::uint64_t softNodes = 0; // no iteration begins after this many nodes (all threads)
    std::uint64_t hardNodes = 0; // the search ends after this many nodes (all threads)
    int threads = 2;             // the calling thread and threads - 1 helpers
};

struct StrongSettings {
    StrongLimits limits;
    RaceWeights weights;
    bool diagonal = true;
};

// The default size of the transposition table, in megabytes (a build setting).
#ifndef TALVERN_SEARCH_TABLE_MB
#define TALVERN_SEARCH_TABLE_MB 32
#endif
constexpr std::size_t kDefaultTableMegabytes = TALVERN_SEARCH_TABLE_MB;

// A whole move of side 1: from origin to where the turn ends. With a chain in
// progress, endsChain means: stop where the piece stands.
struct StrongOutcome {
    bool hasMove = false;
    bool cancelled = false;
    bool endsChain = false;
    Cell origin;
    Cell target;
    std::vector<Cell> jumps; // the landing cells of a chain, in order; empty for a step
    int score = 0;           // for side 1, in hundredths of a step
    int depth = 0;           // the deepest completed iteration
    std::uint64_t nodes = 0;
};

// Side 1 to move on board. chainPiece: the piece of a chain in progress, whose
// further landings must be marked 1 in visited.
StrongOutcome strongSearch(const GameBoard& board, std::optional<Cell> chainPiece,
                           const ChainVisited& visited, const StrongSettings& settings,
                           SharedTable& table, std::mt19937& rng,
                           const std::atomic<bool>* cancel = nullptr);

class StrongEngine {
public:
    explicit StrongEngine(std::size_t tableMegabytes = kDefaultTableMegabytes);

    // One step of side 1, as chooseStep of the described search gives it: a
    // step, one jump of a chain, or the end of a chain (origin (0, 0)); for a
    // jump the origin is set to 0 in visited. Safe to call from any thread, one
    // call at a time (later calls wait).
    SearchResult chooseStep(const GameBoard& board, const MovableMask& mask, ChainVisited& visited,
                            bool chainFlag, const StrongSettings& settings, std::mt19937& rng,
                            const SearchControl& control = {});

    // The whole move the search would make now (the hint), without a plan.
    StrongOutcome wholeMove(const GameBoard& board, std::optional<Cell> chainPiece,
                            const ChainVisited& visited, const StrongSettings& settings,
                            std::mt19937& rng, const std::atomic<bool>* cancel = nullptr);

    std::size_t tableBytes() const { return table_.bytes(); }

private:
    struct Plan {
        GameBoard expected; // the board the next request must show
        std::vector<Cell> jumps;
        std::size_t next = 0;
    };
    SearchResult stepFromPlan(ChainVisited& visited);
    SearchResult startPlan(const StrongOutcome& move, const GameBoard& board,
                           ChainVisited& visited);

    std::mutex mutex_;
    SharedTable table_;
    std::optional<Plan> plan_;
};

} // namespace talvern::ai
