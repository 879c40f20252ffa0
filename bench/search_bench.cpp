// chooseStep per depth on the fixed positions (start, early, middle, a chain in
// progress, near the end): the fast search (as the game calls it), the fast
// search with every root value exact (as talvern-analyse calls it) and the
// plain reference search up to the depth it finishes in reasonable time.
//
//   bench_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/ai/search.h"
#include "positions.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace talvern;
using namespace talvern::testing;

namespace {

constexpr int kFastMaxDepth = 7;
constexpr int kPlainMaxDepth = 5;
// Positions with few candidates, where the plain search finishes one depth more.
bool plainGoesDeeper(const SearchPosition& p) {
    return p.name == "start" || p.name == "chain";
}

struct Variant {
    const char* name;
    ai::SearchKind kind;
    bool exactValues;
    int maxDepth;
};

const Variant kVariants[] = {
    {"fast", ai::SearchKind::Fast, false, kFastMaxDepth},
    {"fast-exact", ai::SearchKind::Fast, true, kFastMaxDepth},
    {"plain", ai::SearchKind::Plain, false, kPlainMaxDepth},
};

void runSearch(benchmark::State& state, const SearchPosition& p, const Variant& v, int depth) {
    std::mt19937 rng;
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        if (v.exactValues) {
            ai::SearchOptions o;
            o.depth = depth;
            o.diagonal = p.diagonal;
            o.exactValues = true;
            const ai::SearchResult r = ai::analysePosition(p.board, p.mask, p.visited, p.chain, o);
            nodes = r.nodes;
            benchmark::DoNotOptimize(r.best);
        } else {
            ChainVisited visited = p.visited;
            const ai::SearchResult r = ai::chooseStep(p.board, p.mask, visited, p.chain, depth,
                                                      p.diagonal, rng, {}, v.kind);
            nodes = r.nodes;
            benchmark::DoNotOptimize(r.value);
        }
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

void registerAll() {
    static const std::vector<SearchPosition> positions = fixedPositions();
    for (const Variant& v : kVariants) {
        for (const SearchPosition& p : positions) {
            const bool deeper = v.kind == ai::SearchKind::Plain && plainGoesDeeper(p);
            for (int depth = 2; depth <= v.maxDepth + (deeper ? 1 : 0); ++depth) {
                std::string name = std::string("chooseStep/") + v.name + "/" + p.name + "/" +
                                   std::to_string(depth);
                auto* b = benchmark::RegisterBenchmark(
                    name.c_str(),
                    [&p, &v, depth](benchmark::State& s) { runSearch(s, p, v, depth); });
                b->Unit(benchmark::kMillisecond);
                if (v.kind == ai::SearchKind::Plain && depth >= 5)
                    b->Iterations(1);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
