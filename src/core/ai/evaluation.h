#pragma once
// The computer player's static evaluation of a board for side 1.
//
// The value is minus the sum, over side 1's pieces, of the straight-line
// distance to the cell (10, 10), and 0 once side 1's target corner is full.
// Each distance is the square root of an integer, so the sum is kept exactly
// as integer multiples of square roots of square-free numbers (these roots are
// linearly independent) and turned into a double in one fixed order. Two
// positions whose values are mathematically equal therefore get bit-identical
// doubles, whatever the order of their pieces: equal values compare equal and
// ties between candidates are found reliably.

#include "bitboard.h"
#include "core/board.h"

namespace talvern::ai {

double evaluate(const GameBoard& board);
// The same value from side 1's pieces as a 64-bit field set.
double evaluateSide1(Bits side1);
// Straight-line distance of a field cell (bit index) to (10, 10), for move ordering.
double distanceToCorner(int index);

} // namespace talvern::ai
