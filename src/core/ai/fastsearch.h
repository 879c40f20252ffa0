#pragma once
// The fast search: the same root candidates, values and equal best candidates
// as the plain search, found on bit sets with make/unmake, alpha-beta, move
// ordering and a transposition table.
//
// What makes it exact:
// - Side 2's steps never change side 1's pieces, so a side-2 node one short of
//   the depth limit is worth the static evaluation of its board.
// - A side-1 node outside the root is the best of the positions it can reach:
//   each chain is a path of landing cells, so every chain prefix is one
//   reachable cell, searched once instead of once per path.
// - At the root, each candidate's value is the best of the positions it leads
//   to (a step: one; a jump: its landing cell and every cell the chain can go on
//   to). Each of these positions is searched with a window that keeps its value
//   exact whenever it reaches the best so far, so the best value and every
//   candidate equal to it are exact; with exactValues every value is exact.
// - Values are compared exactly as the plain search compares them (see
//   evaluation.h for why equal values are bit-identical).

#include "search.h"

namespace talvern::ai {

SearchResult fastSearch(const GameBoard& board, const MovableMask& mask,
                        const ChainVisited& visited, bool chainFlag, int depth, bool diagonal,
                        bool exactValues, const SearchControl& control);

} // namespace talvern::ai
