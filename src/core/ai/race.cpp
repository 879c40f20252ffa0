/*
 * Builds the strong search's move sets on bit sets. A board becomes a RacePos with side 1 to move,
 * and destinations are steps plus the jumpReach flood. jumpPath recovers one chain of landings to
 * a chosen destination by a breadth-first search.
 */
#include "race.h"

#include <array>

namespace talvern::ai {

RacePos raceFromBoard(const GameBoard& board) {
    const SideBits s = sideBitsOf(board);
    return {s.side1, s.side2};
}

Bits raceChainDestinations(const RacePos& p, int from, bool diagonal, Bits landOk) {
    const Bits self = bitOf(from);
    const Bits occupied = p.us | p.them;
    // The moving piece is no obstacle for its own chain, but its start cell still counts as
    // occupied for landing, so no chain lands back there.
    const Bits over = occupied & ~self;
    return jumpReach(self, over, ~occupied & landOk, directionCount(diagonal));
}

Bits raceDestinations(const RacePos& p, int from, bool diagonal, Bits landOk) {
    const Bits empty = ~(p.us | p.them);
    const Bits steps = moveTables().neighbours[from][diagonal ? 1 : 0] & empty;
    return steps | raceChainDestinations(p, from, diagonal, landOk);
}

std::vector<int> jumpPath(const RacePos& p, int from, int to, bool diagonal, Bits landOk) {
    const Bits occupied = p.us | p.them;
    const Bits over = occupied & ~bitOf(from);
    const Bits land = ~occupied & landOk;
    const auto& tables = moveTables();
    std::array<int, 64> parent;
    parent.fill(kNoCell);
    std::array<int, 64> queue{};
    int head = 0, tail = 0;
    queue[tail++] = from;
    Bits seen = bitOf(from);
    // The search stops as soon as to is reached; parent then links each landing to the cell it was
    // jumped from, which gives a shortest chain.
    while (head < tail && (seen & bitOf(to)) == 0) {
        const int cell = queue[head++];
        for (int d = 0; d < directionCount(diagonal); ++d) {
            const int mid = tables.step[cell][d], landing = tables.land[cell][d];
            if (mid == kNoCell || landing == kNoCell || (over & bitOf(mid)) == 0 ||
                (land & bitOf(landing)) == 0 || (seen & bitOf(landing)) != 0)
                continue;
            seen |= bitOf(landing);
            parent[landing] = cell;
            queue[tail++] = landing;
        }
    }
    std::vector<int> path;
    // A to equal to from, or one no jump reaches, gives an empty path.
    if (to == from || (seen & bitOf(to)) == 0)
        return path;
    // Walks parent back from to, inserting at the front so the path runs from the first landing to
    // to.
    for (int cell = to; cell != from; cell = parent[cell])
        path.insert(path.begin(), cell);
    return path;
}

} // namespace talvern::ai
