#pragma once
// Move generation of the fast search on bit sets.
//
// A chain of jumps is a path of landing cells that never returns to a cell it
// has left, and every prefix of it may end the chain. Outside the root only the
// best value counts, so a side-1 node needs each resulting position once: the
// piece's step targets and every cell its chains can reach.

#include "bitboard.h"

#include <array>
#include <cstdint>

namespace talvern::ai {

struct Move {
    std::int8_t from;
    std::int8_t to;
};

// p pieces of a side have at most 64 - p empty cells each to go to: at most
// 32 * 32 moves whatever the position (a loaded file may hold any number).
constexpr int kMaxMoves = 32 * 32;
struct MoveList {
    std::array<Move, kMaxMoves> moves;
    int size = 0;
    void add(int from, int to) {
        moves[size++] = {static_cast<std::int8_t>(from), static_cast<std::int8_t>(to)};
    }
};

// Cells reached by one or more jumps from the cells of start: jumps go over a
// cell of over and land on a cell of landOk, never twice on the same cell.
Bits jumpReach(Bits start, Bits over, Bits landOk, int directions);

// Every cell the side-1 piece on from can end its turn on: steps and chains
// (nothing left yet in this chain).
Bits side1Destinations(int from, const SideBits& pos, bool diagonal);

// Side 2's steps (side 2 never jumps in the search).
void side2Steps(const SideBits& pos, bool diagonal, MoveList& list);

} // namespace talvern::ai
