/*
 * Precomputes each field cell's distance to (10, 10) twice: as a double, and as an integer
 * multiplier of the square root of a square-free number. Side 1's pieces are then scored by adding
 * multipliers per radical and summing the radicals in ascending order. radicals() builds the table
 * once, on first use, and the other functions only read it.
 */
#include "evaluation.h"

#include <cmath>
#include <vector>

namespace talvern::ai {

namespace {

// Each cell's squared distance k to (10, 10) written as m*m*s with s square-free:
// its distance is m * sqrt(s). Radicals s are numbered in ascending order.
struct RadicalTable {
    std::array<int, 64> multiplier{};
    std::array<int, 64> radical{};
    std::vector<double> root;
    std::array<double, 64> distance{};
};

// Moves every square factor into m: for k = 72, f = 2 leaves s = 18 and m = 2, then f = 3 leaves s
// = 2 and m = 6.
void splitSquare(int k, int& m, int& s) {
    m = 1;
    s = k;
    for (int f = 2; f * f <= s; ++f) {
        while (s % (f * f) == 0) {
            s /= f * f;
            m *= f;
        }
    }
}

RadicalTable buildRadicals() {
    RadicalTable t;
    // The farthest cell is seven rows and seven columns away, with k = 98, so 99 slots cover every
    // s.
    std::array<int, 99> radicalNumber{};
    radicalNumber.fill(-1);
    std::array<bool, 99> used{};
    for (int i = 0; i < 64; ++i) {
        const Cell c = cellOf(i);
        const int k = (10 - c.row) * (10 - c.row) + (10 - c.col) * (10 - c.col);
        t.distance[i] = std::sqrt(static_cast<double>(k));
        int m = 0, s = 1;
        if (k > 0)
            splitSquare(k, m, s);
        t.multiplier[i] = k > 0 ? m : 0;
        t.radical[i] = s;
        used[s] = true;
    }
    for (int s = 1; s < 99; ++s) {
        if (used[s]) {
            radicalNumber[s] = static_cast<int>(t.root.size());
            t.root.push_back(std::sqrt(static_cast<double>(s)));
        }
    }
    // Each radical is replaced by its rank among the used ones, so popLowest in evaluateSide1
    // visits them in ascending s.
    for (int i = 0; i < 64; ++i)
        t.radical[i] = radicalNumber[t.radical[i]];
    return t;
}

const RadicalTable& radicals() {
    static const RadicalTable table = buildRadicals();
    return table;
}

} // namespace

double evaluateSide1(Bits side1) {
    if ((side1 & kSide1Target) == kSide1Target)
        return 0.0;
    const RadicalTable& t = radicals();
    std::array<int, 64> coefficient;
    Bits usedRadicals = 0;
    // A coefficient is zeroed when its radical is first seen. Pieces at (9, 9) and (8, 8) add 1
    // and 2 to the coefficient of root 2, giving 3*sqrt(2).
    for (Bits b = side1; b != 0;) {
        const int i = popLowest(b);
        const Bits r = bitOf(t.radical[i]);
        if ((usedRadicals & r) == 0) {
            usedRadicals |= r;
            coefficient[t.radical[i]] = 0;
        }
        coefficient[t.radical[i]] += t.multiplier[i];
    }
    double sum = 0.0;
    while (usedRadicals != 0) {
        const int s = popLowest(usedRadicals);
        sum += coefficient[s] * t.root[s];
    }
    return 0.0 - sum;
}

double evaluate(const GameBoard& board) {
    return evaluateSide1(sideBitsOf(board).side1);
}

double distanceToCorner(int index) {
    return radicals().distance[index];
}

} // namespace talvern::ai
