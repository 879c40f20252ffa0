// How the computer's levels play against each other: whole games of the
// computer against itself, one side searching at depth A and the other at
// depth B, each side moving first in half the games. Prints, per pairing, the
// score of A, the games won, lost and drawn, the average game length in
// turns and the average time per step of each side.
//
//   level_match [GAMES_PER_PAIRING] [A:B ...]     (default: 10 games, 2:7 2:3 3:4 ... 6:7)

#include "core/ai/search.h"
#include "core/board.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace talvern;

namespace {

constexpr int kTurnLimit = 600; // a game that long counts as drawn

struct SideStats {
    double seconds = 0;
    long steps = 0;
};

// One whole turn of `side` at `depth` on the board; false when it has no move.
bool playTurn(GameBoard& board, int side, int depth, std::mt19937& rng, SideStats& stats) {
    // Each side searches as side 1 on its own view of the board.
    const bool view = side == Side2;
    GameBoard own = view ? turnedGrid(board, true) : board;
    MovableMask mask = computeMovableMask(Side1, own, true);
    ChainVisited visited = freshChainVisited();
    bool chain = false, moved = false;
    for (;;) {
        const auto t0 = std::chrono::steady_clock::now();
        const ai::SearchResult r = ai::chooseStep(own, mask, visited, chain, depth, true, rng);
        stats.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++stats.steps;
        if (!r.hasMove || r.origin.row == 0)
            break;
        movePiece(own, r.origin, r.target);
        moved = true;
        const bool jump = std::abs(r.target.row - r.origin.row) == 2 ||
                          std::abs(r.target.col - r.origin.col) == 2;
        if (!jump)
            break;
        chain = true;
        mask = chainMask(r.target);
    }
    board = view ? turnedGrid(own, true) : own;
    return moved;
}

struct Outcome {
    int result; // 1 side 1 won, 2 side 2 won, 3 drawn
    int turns;
};

Outcome playGame(int depth1, int depth2, int firstMover, std::mt19937& rng, SideStats& s1,
                 SideStats& s2) {
    GameBoard board;
    setupBoard(board);
    int side = firstMover, passes = 0;
    for (int turn = 1; turn <= kTurnLimit; ++turn) {
        const bool moved = side == Side1 ? playTurn(board, Side1, depth1, rng, s1)
                                         : playTurn(board, Side2, depth2, rng, s2);
        passes = moved ? 0 : passes + 1;
        if (passes >= 2)
            return {3, turn};
        if (const int state = targetState(board))
            return {state, turn};
        side = side == Side1 ? Side2 : Side1;
    }
    return {3, kTurnLimit};
}

void match(int a, int b, int games) {
    std::mt19937 rng(20261215u + a * 31 + b);
    SideStats sa, sb;
    int won = 0, lost = 0, drawn = 0;
    long turns = 0;
    for (int g = 0; g < games; ++g) {
        // Depth A plays side 1; the first mover alternates.
        const Outcome o = playGame(a, b, g % 2 == 0 ? Side1 : Side2, rng, sa, sb);
        turns += o.turns;
        (o.result == 1 ? won : o.result == 2 ? lost : drawn)++;
    }
    std::printf("| %d : %d | %4.1f / %d | %d | %d | %d | %.0f | %.2f | %.2f |\n", a, b,
                won + 0.5 * drawn, games, won, lost, drawn, double(turns) / games,
                1000 * sa.seconds / sa.steps, 1000 * sb.seconds / sb.steps);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 10;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 2; i < argc; ++i) {
        int a = 0, b = 0;
        if (std::sscanf(argv[i], "%d:%d", &a, &b) == 2)
            pairs.emplace_back(a, b);
    }
    if (pairs.empty()) {
        pairs.emplace_back(2, 7);
        for (int d = 2; d < 7; ++d)
            pairs.emplace_back(d, d + 1);
    }
    std::printf("| A : B | score of A | A won | B won | drawn | turns per game | ms per step A "
                "| ms per step B |\n|---|---|---|---|---|---|---|---|\n");
    for (auto [a, b] : pairs)
        match(a, b, games);
}
