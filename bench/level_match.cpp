// Whole games of the computer against itself: every pair of neighbouring
// levels of the ladder, and the strongest level against each depth 2 to 7 of
// the classic search. Each opening (random first plies of both sides) is
// played twice, each contender moving first once. Prints, per pairing, the
// games, the score of A with its 95 % margin of error, wins, losses and draws,
// the average game length in turns, and the median and longest time of A's
// and B's turns.
//
//   level_match [--games N] [--plies K] [--openings NUMBER] [--weights R,Q,T,L,D] [--untimed]
//               [--cost] [A:B ...]
//
// A contender is L1..L4 (a level of the ladder), d2..d7 (the classic search
// at that depth), sD (the strong search at fixed depth D, one thread), tS[/H]
// or nK[/H] (the strong search, two threads, from depth 4 on beginning no new
// iteration after S milliseconds or K thousand nodes, and ending at H
// milliseconds, 800 unless given). --weights gives A's evaluation weights
// (the tuning script, bench/tune_weights.sh, uses it against the default
// weights). N is rounded up to an even number.
// --untimed drops the time limits of the contenders that have a node budget
// (the Master): they then play the same search whatever the machine's load,
// as they do on a machine quiet enough for the node budget to end each
// search; their turns' times are then not those of the game. --cost adds a table
// of A's nodes and processor time per turn, which the machine's load does not
// change: two threads busy for a whole turn take about half their processor
// time on two free cores.

#include "core/ai/levels.h"
#include "core/ai/search.h"
#include "core/ai/strongsearch.h"
#include "core/board.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

using namespace talvern;

namespace {

constexpr int kTurnLimit = 600; // a game that long counts as drawn

struct Contender {
    std::string name;
    bool classic = false;
    int depth = 2;
    ai::StrongSettings strong;
    std::unique_ptr<ai::StrongEngine> engine;
    std::vector<double> turnMs;
    std::vector<double> turnCpuMs; // the whole process's processor time, all threads
    std::vector<double> turnNodes;
};

bool parseContender(const std::string& text, Contender& c) {
    c.name = text;
    if (text.size() < 2)
        return false;
    const int n = std::atoi(text.c_str() + 1);
    switch (text[0]) {
    case 'L': {
        if (n < 1 || n > ai::kLevelCount)
            return false;
        const ai::LevelEntry& entry = ai::levelEntry(n);
        c.classic = entry.kind == ai::LevelKind::Classic;
        c.depth = entry.classicDepth;
        c.strong = ai::strongSettings(n, true);
        break;
    }
    case 'd':
        c.classic = true;
        c.depth = n;
        return n >= 2 && n <= 12;
    case 's':
        c.strong.limits.maxDepth = n;
        c.strong.limits.threads = 1;
        return n >= 1;
    case 't':
    case 'n': {
        // tS[/H]: no new iteration after S ms; nK[/H]: after K thousand nodes;
        // either way the search ends at H ms (default 800), two threads.
        const char* hard = std::strchr(text.c_str(), '/');
        ai::StrongLimits& l = c.strong.limits;
        l.minDepth = 4;
        l.hardMs = hard ? std::atoi(hard + 1) : 800;
        l.threads = 2;
        if (text[0] == 't')
            l.softMs = n;
        else
            l.softNodes = static_cast<std::uint64_t>(n) * 1000;
        return n >= 1 && l.hardMs >= 1;
    }
    default:
        return false;
    }
    return true;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One step of side 1 on the contender's own view of the board.
ai::SearchResult step(Contender& c, const GameBoard& own, const MovableMask& mask,
                      ChainVisited& visited, bool chain, std::mt19937& rng) {
    if (c.classic)
        return ai::chooseStep(own, mask, visited, chain, c.depth, true, rng);
    if (!c.engine)
        c.engine = std::make_unique<ai::StrongEngine>();
    return c.engine->chooseStep(own, mask, visited, chain, c.strong, rng);
}

bool isJump(Cell a, Cell b) {
    return std::abs(a.row - b.row) == 2 || std::abs(a.col - b.col) == 2;
}

// One whole turn of `side`; false when it has no move.
bool playTurn(GameBoard& board, int side, Contender& c, std::mt19937& rng) {
    // Each side searches as side 1 on its own view of the board.
    const bool turned = side == Side2;
    GameBoard own = turned ? turnedGrid(board, true) : board;
    MovableMask mask = computeMovableMask(Side1, own, true);
    ChainVisited visited = freshChainVisited();
    bool chain = false, moved = false;
    double ms = 0, cpuMs = 0, nodes = 0;
    for (;;) {
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = processCpuMs();
        const ai::SearchResult r = step(c, own, mask, visited, chain, rng);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count();
        cpuMs += processCpuMs() - cpu0;
        nodes += static_cast<double>(r.nodes);
        if (!r.hasMove || r.origin.row == 0)
            break;
        movePiece(own, r.origin, r.target);
        moved = true;
        if (!isJump(r.origin, r.target))
            break;
        chain = true;
        mask = chainMask(r.target);
    }
    c.turnMs.push_back(ms);
    c.turnCpuMs.push_back(cpuMs);
    c.turnNodes.push_back(nodes);
    board = turned ? turnedGrid(own, true) : own;
    return moved;
}

// A random whole move of `side` (a step or a random chain), for openings.
void randomMove(GameBoard& board, int side, std::mt19937& rng) {
    const bool turned = side == Side2;
    GameBoard own = turned ? turnedGrid(board, true) : board;
    const ai::RacePos p = ai::raceFromBoard(own);
    std::vector<std::pair<int, int>> moves;
    for (ai::Bits pieces = p.us; pieces != 0;) {
        const int from = ai::popLowest(pieces);
        for (ai::Bits to = ai::raceDestinations(p, from, true); to != 0;)
            moves.emplace_back(from, ai::popLowest(to));
    }
    if (moves.empty())
        return;
    const auto [from, to] =
        moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)];
    movePiece(own, ai::cellOf(from), ai::cellOf(to));
    board = turned ? turnedGrid(own, true) : own;
}

struct Outcome {
    int winner; // 1 side 1, 2 side 2, 3 drawn
    int turns;
};

// Contender a plays side 1, b side 2; firstMover moves first, after the opening.
Outcome playGame(GameBoard board, Contender& a, Contender& b, int firstMover, std::mt19937& rng) {
    int side = firstMover, passes = 0;
    for (int turn = 1; turn <= kTurnLimit; ++turn) {
        const bool moved = playTurn(board, side, side == Side1 ? a : b, rng);
        passes = moved ? 0 : passes + 1;
        if (passes >= 2)
            return {3, turn};
        if (const int state = targetState(board))
            return {state, turn};
        side = side == Side1 ? Side2 : Side1;
    }
    if (std::getenv("LEVEL_MATCH_SHOW"))
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c)
                std::fputc(".12"[board.at(r, c)], stderr);
            std::fputc('\n', stderr);
        }
    return {3, kTurnLimit};
}

GameBoard opening(int plies, std::mt19937& rng) {
    GameBoard board;
    setupBoard(board);
    for (int i = 0; i < plies; ++i)
        randomMove(board, i % 2 == 0 ? Side1 : Side2, rng);
    return board;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double longest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// With --cost: A's search per turn, apart from the machine's load.
std::vector<std::string> costRows;

void rememberCost(const Contender& a, const Contender& b) {
    char row[256];
    std::snprintf(row, sizeof row, "| %s : %s | %.0f / %.0f | %.1f / %.0f |\n", a.name.c_str(),
                  b.name.c_str(), median(a.turnNodes) / 1000, longest(a.turnNodes) / 1000,
                  median(a.turnCpuMs), longest(a.turnCpuMs));
    costRows.emplace_back(row);
}

void match(Contender& a, Contender& b, int games, int plies, unsigned openings) {
    std::mt19937 rng(openings);
    int won = 0, lost = 0, drawn = 0;
    long turns = 0;
    std::vector<double> scores;
    for (int g = 0; g < games; g += 2) {
        const GameBoard start = opening(plies, rng);
        for (int firstMover : {Side1, Side2}) {
            const Outcome o = playGame(start, a, b, firstMover, rng);
            turns += o.turns;
            const double s = o.winner == 1 ? 1.0 : o.winner == 2 ? 0.0 : 0.5;
            (o.winner == 1 ? won : o.winner == 2 ? lost : drawn)++;
            scores.push_back(s);
        }
    }
    const double n = static_cast<double>(scores.size());
    double mean = 0, var = 0;
    for (double s : scores)
        mean += s / n;
    for (double s : scores)
        var += (s - mean) * (s - mean) / std::max(1.0, n - 1);
    const double margin = 1.96 * std::sqrt(var / n);
    std::printf(
        "| %s : %s | %d | %.1f %% ± %.1f | %d | %d | %d | %.0f | %.1f / %.0f | %.1f / %.0f |\n",
        a.name.c_str(), b.name.c_str(), static_cast<int>(n), 100 * mean, 100 * margin, won, lost,
        drawn, turns / n, median(a.turnMs), longest(a.turnMs), median(b.turnMs), longest(b.turnMs));
    std::fflush(stdout);
    rememberCost(a, b);
}

bool parseWeights(const char* text, ai::RaceWeights& w) {
    return std::sscanf(text, "%d,%d,%d,%d,%d", &w.race, &w.square, &w.tempo, &w.lingering,
                       &w.deepHole) == 5;
}

std::vector<std::pair<std::string, std::string>> defaultPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int l = 2; l <= ai::kLevelCount; ++l)
        pairs.emplace_back("L" + std::to_string(l), "L" + std::to_string(l - 1));
    for (int d = 2; d <= 7; ++d)
        pairs.emplace_back("L" + std::to_string(ai::kLevelCount), "d" + std::to_string(d));
    return pairs;
}

} // namespace

int main(int argc, char** argv) {
    int games = 20, plies = 4;
    unsigned openings = 20261215u; // the same number, the same random openings
    ai::RaceWeights weights;
    bool ownWeights = false, untimed = false, cost = false;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--games" && i + 1 < argc) {
            games = std::max(2, std::atoi(argv[++i]));
        } else if (arg == "--plies" && i + 1 < argc) {
            plies = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--openings" && i + 1 < argc) {
            openings = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--weights" && i + 1 < argc && parseWeights(argv[++i], weights)) {
            ownWeights = true;
        } else if (arg == "--untimed") {
            untimed = true;
        } else if (arg == "--cost") {
            cost = true;
        } else if (const auto colon = arg.find(':'); colon != std::string::npos) {
            pairs.emplace_back(arg.substr(0, colon), arg.substr(colon + 1));
        } else {
            std::fprintf(stderr, "level_match: cannot read '%s'\n", arg.c_str());
            return 2;
        }
    }
    games += games % 2;
    if (pairs.empty())
        pairs = defaultPairs();
    std::printf("Games per pairing: %d (%d openings of %d random plies, each played with both "
                "first movers); margin: 95 %% interval of the score.\n\n",
                games, games / 2, plies);
    std::printf("| A : B | games | score of A | A won | B won | drawn | turns per game | A ms "
                "per turn (median / max) | B ms per turn (median / max) |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [na, nb] : pairs) {
        Contender a, b;
        if (!parseContender(na, a) || !parseContender(nb, b)) {
            std::fprintf(stderr, "level_match: unknown contender in %s:%s\n", na.c_str(),
                         nb.c_str());
            return 2;
        }
        if (ownWeights)
            a.strong.weights = weights;
        for (Contender* c : {&a, &b})
            if (untimed && c->strong.limits.softNodes != 0)
                c->strong.limits.softMs = c->strong.limits.hardMs = 0;
        match(a, b, games, plies, openings);
    }
    if (cost) {
        std::printf("\n| A : B | A's nodes per turn, thousands (median / max) | A's processor ms "
                    "per turn, all threads (median / max) |\n|---|---|---|\n");
        for (const std::string& row : costRows)
            std::fputs(row.c_str(), stdout);
    }
}
