#pragma once
// The 8x8 field as 64-bit sets: bit (r-3)*8 + (c-3) is the field cell at row r,
// column c, so ascending bit order is the row-by-row order of the board scan.

#include "core/board.h"

#include <array>
#include <bit>
#include <cstdint>

namespace talvern::ai {

using Bits = std::uint64_t;

constexpr int kNoCell = -1;
constexpr int kDirectionCount = 8;

inline constexpr Bits bitOf(int index) {
    return Bits{1} << index;
}
inline constexpr int indexOf(int row, int col) {
    return (row - kFieldFirst) * 8 + (col - kFieldFirst);
}
inline constexpr int indexOf(Cell c) {
    return indexOf(c.row, c.col);
}
inline constexpr Cell cellOf(int index) {
    return {index / 8 + kFieldFirst, index % 8 + kFieldFirst};
}
inline int popLowest(Bits& bits) {
    const int i = std::countr_zero(bits);
    bits &= bits - 1;
    return i;
}

// The search's direction order: left, right, up, down, then the diagonals
// up-left, down-left, up-right, down-right (used only with Diagonal on).
struct Direction {
    int dr;
    int dc;
};
inline constexpr std::array<Direction, kDirectionCount> kSearchDirections{{
    {0, -1},
    {0, 1},
    {-1, 0},
    {1, 0},
    {-1, -1},
    {1, -1},
    {-1, 1},
    {1, 1},
}};
inline constexpr int directionCount(bool diagonal) {
    return diagonal ? 8 : 4;
}

// Per field cell and direction: the neighbour (step target) and, for a jump,
// the cell jumped over and the landing cell; kNoCell when off the field.
struct MoveTables {
    std::array<std::array<std::int8_t, kDirectionCount>, 64> step{};
    std::array<std::array<std::int8_t, kDirectionCount>, 64> land{};
    // All neighbours of a cell, for four and for eight directions.
    std::array<std::array<Bits, 2>, 64> neighbours{};
};
const MoveTables& moveTables();

// One step of every bit of a set in a direction; bits leaving the field vanish.
Bits shiftBits(Bits bits, int direction);

// Side 1's target corner (rows 8-10, columns 8-10).
inline constexpr Bits kSide1Target = [] {
    Bits b = 0;
    for (int r = 8; r <= 10; ++r)
        for (int c = 8; c <= 10; ++c)
            b |= bitOf(indexOf(r, c));
    return b;
}();

struct SideBits {
    Bits side1 = 0;
    Bits side2 = 0;
    Bits occupied() const { return side1 | side2; }
    friend bool operator==(const SideBits&, const SideBits&) = default;
};
SideBits sideBitsOf(const GameBoard& board);
// Field cells marked 1 in a 12x12 grid (a mask or the visited array).
Bits markedBits(const ByteGrid& grid);

} // namespace talvern::ai
