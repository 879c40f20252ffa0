#pragma once
// The reference search: plain recursion over whole-board copies with a fresh
// mask per node and no pruning: the computer player's search as it was first
// designed.
// Slow; kept for the tests and the benchmark, which compare the fast search
// with it.

#include "search.h"

namespace talvern::ai {

// Fills candidates (cells row by row; per cell steps, then jumps, each in the
// direction order of bitboard.h; the end of a chain last), nodes, cancelled
// and hasMove.
SearchResult plainSearch(const GameBoard& board, const MovableMask& mask,
                         const ChainVisited& visited, bool chainFlag, int depth, bool diagonal,
                         const SearchControl& control);

} // namespace talvern::ai
