/*
 * Plays the search against itself from the start position, printing each board, for up to 120
 * turns or until targetState reports a value other than 0. On even turns the board is mirrored so
 * that side 1's search moves side 2's pieces, then mirrored back. argv[1] sets the depth, 3 if
 * absent.
 */
#include "core/ai/search.h"
#include "positions.h"
#include <cstdio>
using namespace talvern;
using namespace talvern::ai;
// Maps row and column r to 13 - r over 3 to 10, so (3, 3) meets (10, 10), and swaps 1 and 2;
// mirroring twice restores the board.
static GameBoard mirror(const GameBoard& b) {
    GameBoard m = b;
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c) {
            int v = b.at(13 - r, 13 - c);
            m.at(r, c) = v == 1 ? 2 : v == 2 ? 1 : v;
        }
    return m;
}
static void print(const GameBoard& b, int turn) {
    std::printf("turn %d\n", turn);
    for (int r = 3; r <= 10; ++r) {
        std::printf("\"");
        for (int c = 3; c <= 10; ++c)
            std::printf("%c", b.at(r, c) == 0 ? '.' : '0' + b.at(r, c));
        std::printf("\",\n");
    }
}
// Plays one turn of side 1 on b; prints chain steps.
static void turn1(GameBoard& b, std::mt19937& rng, int depth, bool verbose) {
    ChainVisited v = freshChainVisited();
    MovableMask m = computeMovableMask(1, b, true);
    bool chain = false;
    for (;;) {
        SearchResult r = chooseStep(b, m, v, chain, depth, true, rng);
        // Origin row 0 is the stop candidate that ends a chain.
        if (!r.hasMove || r.origin.row == 0)
            return;
        movePiece(b, r.origin, r.target);
        if (verbose)
            std::printf("  step %d %d -> %d %d\n", r.origin.row, r.origin.col, r.target.row,
                        r.target.col);
        // A step moves at most one cell each way and ends the turn; a jump moves two and the chain
        // goes on from its landing cell.
        if (std::abs(r.target.row - r.origin.row) < 2 && std::abs(r.target.col - r.origin.col) < 2)
            return;
        chain = true;
        m = chainMask(r.target);
    }
}
int main(int argc, char** argv) {
    int depth = argc > 1 ? atoi(argv[1]) : 3;
    std::mt19937 rng;
    GameBoard b;
    setupBoard(b);
    for (int t = 0; t < 120 && targetState(b) == 0; ++t) {
        print(b, t);
        if (t % 2 == 0) {
            GameBoard m = mirror(b);
            turn1(m, rng, depth, false);
            b = mirror(m);
        } else
            turn1(b, rng, depth, true);
    }
    print(b, 999);
}
