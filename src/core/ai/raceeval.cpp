#include "raceeval.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace talvern::ai {

namespace {

struct DistanceTables {
    std::array<std::array<int, 64>, 2> distance{};
    std::array<int, 2> filled{};
};

DistanceTables buildTables() {
    DistanceTables t;
    for (int i = 0; i < 64; ++i) {
        const Cell c = cellOf(i);
        const int dr = kFieldLast - c.row, dc = kFieldLast - c.col;
        t.distance[0][i] = dr + dc;
        t.distance[1][i] = std::max(dr, dc);
    }
    for (int diagonal = 0; diagonal < 2; ++diagonal)
        for (Bits b = kRaceTarget; b != 0;)
            t.filled[diagonal] += t.distance[diagonal][popLowest(b)];
    return t;
}

const DistanceTables& tables() {
    static const DistanceTables t = buildTables();
    return t;
}

// The deepest cells of the target: the corner and its three neighbours.
constexpr Bits kDeepTarget =
    bitOf(indexOf(10, 10)) | bitOf(indexOf(9, 10)) | bitOf(indexOf(10, 9)) | bitOf(indexOf(9, 9));

struct SideSums {
    int race = 0;
    int square = 0;
};

SideSums sums(Bits pieces, const std::array<int, 64>& distance) {
    SideSums s;
    while (pieces != 0) {
        const int d = distance[popLowest(pieces)];
        s.race += d;
        s.square += d * d;
    }
    return s;
}

// What the side whose pieces are `own` (heading for kRaceTarget) still lacks,
// in hundredths of a step, with `other` the other side turned the same way.
int sideCost(Bits own, Bits other, bool diagonal, const RaceWeights& w) {
    const auto& t = tables();
    const SideSums s = sums(own, t.distance[diagonal ? 1 : 0]);
    const int raceLeft = std::max(0, s.race - t.filled[diagonal ? 1 : 0]);
    int cost = w.race * raceLeft + w.square * s.square;
    // A piece still at home blocks the other side's target; it must leave
    // in the end, and the nearer the rest of the race is run, the more its
    // staying costs, so that blocking never pays better than racing.
    cost += w.lingering * std::popcount(own & kRaceHome) * std::max(0, 56 - raceLeft);
    const int inTarget = std::popcount(own & kRaceTarget);
    if (inTarget >= 5)
        cost += w.deepHole * std::popcount(kDeepTarget & ~own & ~reverseBits(other));
    return cost;
}

} // namespace

int raceDistance(int index, bool diagonal) {
    return tables().distance[diagonal ? 1 : 0][index];
}

int filledDistance(bool diagonal) {
    return tables().filled[diagonal ? 1 : 0];
}

int evaluateRace(const RacePos& p, bool diagonal, const RaceWeights& w) {
    const Bits themTurned = reverseBits(p.them);
    return sideCost(themTurned, p.us, diagonal, w) - sideCost(p.us, themTurned, diagonal, w) +
           w.tempo;
}

} // namespace talvern::ai
