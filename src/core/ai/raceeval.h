#pragma once
// The strong search's static evaluation, for the side to move, in hundredths
// of a step: both sides' distance still to go (the race), a penalty that grows
// with the square of each piece's distance (stragglers cost more than their
// share, since the last piece decides the race), the move in hand, our pieces
// still at home (they block the other side's target and must leave in the
// end: the less race is left, the more they cost, so blocking never pays
// better than racing), and the holes deep in our target once the last pieces
// must squeeze into a crowded corner. Distances are counted in steps: king moves with Diagonal on,
// orthogonal moves without.

#include "race.h"

namespace talvern::ai {

struct RaceWeights {
    int race = 100;     // per step of the race
    int square = 6;     // per squared step of each piece
    int tempo = 60;     // the move in hand
    int lingering = 10; // per piece still at home, per step of race run beyond 56 left
    int deepHole = 40;  // per empty deep cell of our target while our pieces crowd its front
};

constexpr int kWinScore = 30000;
constexpr int kWinBound = kWinScore - 1000; // scores beyond it are won or lost games

// The steps from a cell (bit index) to the far corner of the target.
int raceDistance(int index, bool diagonal);
// The least total distance of nine pieces that fill the target.
int filledDistance(bool diagonal);

int evaluateRace(const RacePos& p, bool diagonal, const RaceWeights& w);

} // namespace talvern::ai
