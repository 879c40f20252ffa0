#pragma once
// Positions for the computer player's tests and benchmark: boards written as
// rows of text, and positions reached by random play.

#include "core/board.h"

#include <random>
#include <string>
#include <vector>

namespace talvern::testing {

struct SearchPosition {
    std::string name;
    GameBoard board;
    MovableMask mask;
    ChainVisited visited;
    bool chain = false;
    bool diagonal = true;
};

// Eight rows of eight characters: '.' empty, '1' and '2' pieces.
GameBoard boardFromRows(const std::vector<std::string>& rows);

// Side 1 to move at the start of its turn.
SearchPosition turnStart(std::string name, const GameBoard& board, bool diagonal);
// Side 1 in the middle of a chain: its piece has jumped along path (first cell
// the turn's origin, last the landing cell); every cell but the last was left.
SearchPosition chainInProgress(std::string name, const GameBoard& board,
                               const std::vector<Cell>& path, bool diagonal);

// Plays `turns` random turns (steps and chains of jumps, both sides, side 2
// first) from the start and returns the position with side 1 to move; with
// inChain, side 1 has then made one to three random jumps of a chain if it can.
SearchPosition randomPosition(std::mt19937& rng, int turns, bool diagonal, bool inChain);

// Removes pieces at random until each side keeps at most keep of them (the
// piece of a chain in progress stays): deep searches of such positions are
// quick enough for the plain search.
void thinOut(SearchPosition& p, int keep, std::mt19937& rng);

// The fixed positions of the search's signature and benchmark: start, early,
// middle, a chain in progress and near the end.
std::vector<SearchPosition> fixedPositions();

} // namespace talvern::testing
