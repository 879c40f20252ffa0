/*
 * Command-line check that times the fast search against the plain one. The arguments are depth,
 * count (negative means the five fixed positions), a plain flag, a print-only flag and a per-side
 * piece limit. Each position is analysed fast; unless the plain flag is 0 it is also analysed
 * plainly and compared. Mismatches are printed side by side, and the program gives up after three
 * of them.
 */
#include "core/ai/search.h"
#include "positions.h"
#include <chrono>
#include <cstdio>
using namespace talvern;
using namespace talvern::ai;
using namespace talvern::testing;
static void print(const SearchPosition& p) {
    std::printf("%s chain=%d\n", p.name.c_str(), p.chain);
    for (int r = 3; r <= 10; ++r) {
        for (int c = 3; c <= 10; ++c)
            std::printf("%c", p.board.at(r, c) == 0 ? '.' : '0' + p.board.at(r, c));
        std::printf("\n");
    }
}
int main(int argc, char** argv) {
    // argv[1] is the depth (default 4) and argv[2] the number of positions (default 20).
    int depth = argc > 1 ? atoi(argv[1]) : 4;
    int count = argc > 2 ? atoi(argv[2]) : 20;
    bool fixedMode = count < 0;
    if (fixedMode)
        count = 5;
    // A third argument of 0 runs only the fast search and prints its time, node count and
    // candidate count.
    bool plain = argc > 3 ? atoi(argv[3]) : 1;
    // A default-seeded generator makes every run repeat the same positions.
    std::mt19937 rng;
    int bad = 0;
    double tp = 0, tf = 0;
    auto fixed = fixedPositions();
    for (int i = 0; i < count; ++i) {
        SearchPosition p =
            fixedMode ? fixed[i] : randomPosition(rng, rng() % 60, rng() % 2, rng() % 3 == 0);
        if (argc > 5) { // thin out: keep only a few pieces per side
            int keep1 = atoi(argv[5]), k1 = 0, k2 = 0;
            for (int r = 3; r <= 10; ++r)
                for (int c = 3; c <= 10; ++c) {
                    int v = p.board.at(r, c);
                    if (p.chain && p.mask.at(r, c))
                        continue;
                    // Each piece outside a chain survives with chance keep/9, and only while its
                    // side has kept no more than keep pieces; for example, with keep 3 at most
                    // three survive per side.
                    if (v == 1 && (rng() % 9 >= (unsigned)keep1 || ++k1 > keep1))
                        p.board.at(r, c) = 0;
                    if (v == 2 && (rng() % 9 >= (unsigned)keep1 || ++k2 > keep1))
                        p.board.at(r, c) = 0;
                }
            if (!p.chain)
                p.mask = computeMovableMask(1, p.board, p.diagonal);
        } else if (argc > 4) {
            print(p);
            if (p.chain) {
                for (int r = 3; r <= 10; ++r) {
                    for (int c = 3; c <= 10; ++c)
                        std::printf("%d", p.visited.at(r, c));
                    std::printf("\n");
                }
            }
            continue;
        }
        SearchOptions o;
        o.depth = depth;
        o.diagonal = p.diagonal;
        o.exactValues = true;
        auto t0 = std::chrono::steady_clock::now();
        SearchResult f = analysePosition(p.board, p.mask, p.visited, p.chain, o);
        auto t1 = std::chrono::steady_clock::now();
        tf += std::chrono::duration<double>(t1 - t0).count();
        if (!plain) {
            std::printf("%d fast %.3f s nodes %llu cands %zu\n", i,
                        std::chrono::duration<double>(t1 - t0).count(), (unsigned long long)f.nodes,
                        f.candidates.size());
            continue;
        }
        o.kind = SearchKind::Plain;
        SearchResult pl = analysePosition(p.board, p.mask, p.visited, p.chain, o);
        auto t2 = std::chrono::steady_clock::now();
        tp += std::chrono::duration<double>(t2 - t1).count();
        // Positions agree only when candidate count, ties, every cell and every value are
        // identical.
        bool same = f.candidates.size() == pl.candidates.size() && f.ties == pl.ties;
        for (size_t k = 0; same && k < f.candidates.size(); ++k)
            same = f.candidates[k].origin == pl.candidates[k].origin &&
                   f.candidates[k].target == pl.candidates[k].target &&
                   f.candidates[k].value == pl.candidates[k].value;
        if (!same) {
            ++bad;
            print(p);
            for (size_t k = 0; k < std::max(f.candidates.size(), pl.candidates.size()); ++k) {
                if (k < f.candidates.size())
                    std::printf("F %d %d %d %d %.17g   ", f.candidates[k].origin.row,
                                f.candidates[k].origin.col, f.candidates[k].target.row,
                                f.candidates[k].target.col, f.candidates[k].value);
                if (k < pl.candidates.size())
                    std::printf("P %d %d %d %d %.17g", pl.candidates[k].origin.row,
                                pl.candidates[k].origin.col, pl.candidates[k].target.row,
                                pl.candidates[k].target.col, pl.candidates[k].value);
                std::printf("\n");
            }
            // The third mismatch ends the run with status 1.
            if (bad > 2)
                return 1;
        }
    }
    // Prints the mismatch count and total seconds for the plain and fast searches.
    std::printf("bad %d plain %.3f fast %.3f\n", bad, tp, tf);
}
