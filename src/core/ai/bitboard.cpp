/*
 * Builds the per-cell step and landing tables once, on first use, and converts the board's cell
 * grid to and from 64-bit sets, so that the searches can find moves with table lookups and
 * whole-set shifts.
 */
#include "bitboard.h"

namespace talvern::ai {

namespace {

bool onField(int row, int col) {
    return row >= kFieldFirst && row <= kFieldLast && col >= kFieldFirst && col <= kFieldLast;
}

std::int8_t fieldIndexOrNone(int row, int col) {
    return onField(row, col) ? static_cast<std::int8_t>(indexOf(row, col))
                             : static_cast<std::int8_t>(kNoCell);
}

// For bit index 0, the field's top-left cell, left and up get kNoCell for both step and landing,
// while right gets step 1 and landing 2.
MoveTables buildTables() {
    MoveTables t;
    for (int i = 0; i < 64; ++i) {
        const Cell c = cellOf(i);
        for (int d = 0; d < kDirectionCount; ++d) {
            const Direction dir = kSearchDirections[d];
            t.step[i][d] = fieldIndexOrNone(c.row + dir.dr, c.col + dir.dc);
            t.land[i][d] = fieldIndexOrNone(c.row + 2 * dir.dr, c.col + 2 * dir.dc);
            if (t.step[i][d] == kNoCell)
                continue;
            // Directions 0 to 3 are the orthogonal ones, so slot 0 collects the four-direction
            // neighbours and slot 1 collects all eight.
            if (d < 4)
                t.neighbours[i][0] |= bitOf(t.step[i][d]);
            t.neighbours[i][1] |= bitOf(t.step[i][d]);
        }
    }
    return t;
}

constexpr Bits kNotFirstCol = ~Bits{0x0101010101010101};
constexpr Bits kNotLastCol = ~Bits{0x8080808080808080};

} // namespace

const MoveTables& moveTables() {
    static const MoveTables tables = buildTables();
    return tables;
}

Bits shiftBits(Bits bits, int direction) {
    const Direction d = kSearchDirections[direction];
    // Bits that the move would push past the left or right edge are cleared first, since the shift
    // would otherwise wrap them into a neighbouring row.
    if (d.dc < 0)
        bits &= kNotFirstCol;
    else if (d.dc > 0)
        bits &= kNotLastCol;
    // Down-right gives delta 9, a left shift by 9; up-left gives -9, a right shift by 9.
    const int delta = d.dr * 8 + d.dc;
    return delta > 0 ? bits << delta : bits >> -delta;
}

SideBits sideBitsOf(const GameBoard& board) {
    SideBits s;
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t v = board.at(cellOf(i));
        if (v == Side1)
            s.side1 |= bitOf(i);
        else if (v == Side2)
            s.side2 |= bitOf(i);
    }
    return s;
}

Bits markedBits(const ByteGrid& grid) {
    Bits b = 0;
    for (int i = 0; i < 64; ++i)
        if (grid.at(cellOf(i)) == 1)
            b |= bitOf(i);
    return b;
}

} // namespace talvern::ai
