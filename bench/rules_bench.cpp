/*
 * Times two board routines on the start position with Google Benchmark: computeMovableMask for
 * side 2 with its flag set, and advantage.
 */
#include "core/board.h"

#include <benchmark/benchmark.h>

using namespace talvern;

static void BM_MovableMask(benchmark::State& state) {
    GameBoard b;
    setupBoard(b);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeMovableMask(Side2, b, true));
}
BENCHMARK(BM_MovableMask);

static void BM_Progress(benchmark::State& state) {
    GameBoard b;
    setupBoard(b);
    for (auto _ : state)
        benchmark::DoNotOptimize(advantage(b));
}
BENCHMARK(BM_Progress);
