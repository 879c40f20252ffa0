/*
 * Move generation for the fast search on bit sets. jumpReach floods outward one jump at a time
 * from a set of start cells. side1Destinations joins a piece's empty neighbours with that flood,
 * and side2Steps lists each side-2 piece's single steps into a MoveList.
 */
#include "movegen.h"

namespace talvern::ai {

Bits jumpReach(Bits start, Bits over, Bits landOk, int directions) {
    Bits found = 0;
    Bits frontier = start;
    while (frontier != 0) {
        Bits next = 0;
        for (int d = 0; d < directions; ++d)
            next |= shiftBits(shiftBits(frontier, d) & over, d);
        // Masking out found stops any cell from being landed on twice, so the flood ends when a
        // round adds nothing new; each round adds a cell, so there are at most 64 rounds.
        next &= landOk & ~found;
        found |= next;
        frontier = next;
    }
    return found;
}

Bits side1Destinations(int from, const SideBits& pos, bool diagonal) {
    const Bits self = bitOf(from);
    const Bits over = pos.occupied() & ~self;
    const Bits empty = ~pos.occupied();
    const Bits steps = moveTables().neighbours[from][diagonal ? 1 : 0] & empty;
    return steps | jumpReach(self, over, empty, directionCount(diagonal));
}

void side2Steps(const SideBits& pos, bool diagonal, MoveList& list) {
    const Bits empty = ~pos.occupied();
    const auto& tables = moveTables();
    for (Bits pieces = pos.side2; pieces != 0;) {
        const int from = popLowest(pieces);
        for (Bits targets = tables.neighbours[from][diagonal ? 1 : 0] & empty; targets != 0;)
            list.add(from, popLowest(targets));
    }
}

} // namespace talvern::ai
