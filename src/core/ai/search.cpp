/*
 * Runs the plain or the fast search named in the options, then marks the root candidates that
 * share the best value. chooseStep draws one of them at random and records a real move's origin as
 * left in visited.
 */
#include "search.h"

#include "fastsearch.h"
#include "plainsearch.h"

#include <algorithm>

namespace talvern::ai {

namespace {

// best is the largest candidate value, and ties lists in ascending order every index whose value
// equals it exactly; with values 3, 5, 5, best is 5 and ties is 1, 2.
void collectTies(SearchResult& result) {
    if (!result.hasMove)
        return;
    result.best = result.candidates.front().value;
    for (const RootCandidate& c : result.candidates)
        result.best = std::max(result.best, c.value);
    for (int i = 0; i < static_cast<int>(result.candidates.size()); ++i)
        if (result.candidates[i].value == result.best)
            result.ties.push_back(i);
}

} // namespace

SearchResult analysePosition(const GameBoard& board, const MovableMask& mask,
                             const ChainVisited& visited, bool chainFlag,
                             const SearchOptions& options, const SearchControl& control) {
    SearchResult result =
        options.kind == SearchKind::Plain
            ? plainSearch(board, mask, visited, chainFlag, options.depth, options.diagonal, control)
            : fastSearch(board, mask, visited, chainFlag, options.depth, options.diagonal,
                         options.exactValues, control);
    collectTies(result);
    return result;
}

SearchResult chooseStep(const GameBoard& board, const MovableMask& mask, ChainVisited& visited,
                        bool chainFlag, int depth, bool diagonal, std::mt19937& rng,
                        const SearchControl& control, SearchKind kind) {
    SearchOptions options;
    options.depth = depth;
    options.diagonal = diagonal;
    options.kind = kind;
    SearchResult result = analysePosition(board, mask, visited, chainFlag, options, control);
    if (!result.hasMove)
        return result;
    // ties is never empty here: hasMove means there is at least one candidate, and the maximum
    // equals at least one of them.
    std::uniform_int_distribution<std::size_t> draw(0, result.ties.size() - 1);
    result.chosen = result.ties[draw(rng)];
    const RootCandidate& chosen = result.candidates[result.chosen];
    result.origin = chosen.origin;
    result.target = chosen.target;
    result.value = chosen.value;
    // The end of a chain has origin (0, 0) and leaves no cell.
    if (!chosen.isStop())
        visited.at(chosen.origin) = 0;
    return result;
}

} // namespace talvern::ai
