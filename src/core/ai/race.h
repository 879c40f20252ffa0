#pragma once
// The strong search's view of a position: the side to move ("us") and the
// other side ("them") as 64-bit field sets, turned so that the side to move
// always heads for the lower-right corner, as side 1 does. Turning the board by
// 180 degrees is reversing the bit order (bit i becomes bit 63 - i), so one
// move generator and one evaluation serve both sides, and a position and its
// turned twin share their transposition table entries.
//
// A move takes one piece from its cell to where its turn ends: a step, or the
// last landing cell of a chain of jumps. The game receives a chain one jump at
// a time (see jumpPath).

#include "bitboard.h"
#include "movegen.h"

#include <vector>

namespace talvern::ai {

struct RacePos {
    Bits us = 0;
    Bits them = 0;
    friend bool operator==(const RacePos&, const RacePos&) = default;
};

inline Bits reverseBits(Bits b) {
    b = ((b >> 1) & 0x5555555555555555ull) | ((b & 0x5555555555555555ull) << 1);
    b = ((b >> 2) & 0x3333333333333333ull) | ((b & 0x3333333333333333ull) << 2);
    b = ((b >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((b & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(b);
}

// The target corner of the side to move.
inline constexpr Bits kRaceTarget = kSide1Target;
// The start corner of the side to move (the other side's target).
inline constexpr Bits kRaceHome = [] {
    Bits b = 0;
    for (int r = 3; r <= 5; ++r)
        for (int c = 3; c <= 5; ++c)
            b |= bitOf(indexOf(r, c));
    return b;
}();

inline bool targetFull(Bits side) {
    return (side & kRaceTarget) == kRaceTarget;
}

// True when the side to move would have filled its target but for pieces of
// the other side standing in it: the other side keeps it from winning only by
// never leaving home. The strong search counts that as lost for the blocker,
// so it never stalls a game that way.
inline bool targetBlocked(const RacePos& p) {
    return ((p.us | p.them) & kRaceTarget) == kRaceTarget && (p.them & kRaceTarget) != 0;
}

// The position after us moves from -> to, seen by the other side.
inline RacePos afterMove(const RacePos& p, int from, int to) {
    return {reverseBits(p.them), reverseBits(p.us ^ bitOf(from) ^ bitOf(to))};
}
// The position after us passes (no legal move), seen by the other side.
inline RacePos afterPass(const RacePos& p) {
    return {reverseBits(p.them), reverseBits(p.us)};
}

// Side 1 to move on a game board.
RacePos raceFromBoard(const GameBoard& board);

// Every cell the piece on from can end its turn on; chain landings must lie
// in landOk as well (the cells a chain in progress has not left).
Bits raceDestinations(const RacePos& p, int from, bool diagonal, Bits landOk = ~Bits{0});
// Jump landings only (a chain that is already under way).
Bits raceChainDestinations(const RacePos& p, int from, bool diagonal, Bits landOk);

// The jumps from `from` to `to` as landing cells in order (from not included),
// each landing on an empty cell of landOk and never twice on one cell; empty
// when to cannot be reached by jumps.
std::vector<int> jumpPath(const RacePos& p, int from, int to, bool diagonal, Bits landOk);

} // namespace talvern::ai
