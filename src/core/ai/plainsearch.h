#pragma once
// The reference search: plain recursion over whole-board copies with a fresh
// mask per node and no pruning, exactly as the computer player is described.
// Slow; kept for the tests and the benchmark, which compare the fast search
// with it.

#include "search.h"

namespace talvern::ai {

// Fills candidates (in the described order), nodes, cancelled and hasMove.
SearchResult plainSearch(const GameBoard& board, const MovableMask& mask,
                         const ChainVisited& visited, bool chainFlag, int depth, bool diagonal,
                         const SearchControl& control);

} // namespace talvern::ai
