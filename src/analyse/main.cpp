// talvern-analyse: the computer player's analysis of a saved position.

#include "analyseoptions.h"
#include "core/ai/search.h"
#include "positionfile.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace talvern;
using namespace talvern::analyse;

namespace {

constexpr int kBadInput = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "talvern-analyse: %s\n", message.c_str());
    return kBadInput;
}

void printResult(const ai::SearchResult& result) {
    for (const ai::RootCandidate& c : result.candidates)
        std::printf("%d %d %d %d %.17g\n", c.origin.row, c.origin.col, c.target.row, c.target.col,
                    c.value);
    if (result.hasMove)
        std::printf("best %.17g\n", result.best);
    else
        std::printf("best none\n");
    std::printf("ties");
    for (int i : result.ties)
        std::printf(" %d", i);
    std::printf("\nnodes %llu\n", static_cast<unsigned long long>(result.nodes));
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<AnalyseOptions> options =
        parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
        return fail(error + " (see --help)");
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    const std::optional<GameBoard> board = readPositionFile(options->file, error);
    if (!board)
        return fail(error);
    if (options->chain && board->at(*options->chain) != Side1)
        return fail("--chain: the cell holds no piece of side 1");

    ChainVisited visited = freshChainVisited();
    for (const Cell& c : options->left)
        visited.at(c) = 0;
    const MovableMask mask = options->chain ? chainMask(*options->chain)
                                            : computeMovableMask(Side1, *board, options->diagonal);
    ai::SearchOptions search;
    search.depth = options->depth;
    search.diagonal = options->diagonal;
    search.kind = options->plain ? ai::SearchKind::Plain : ai::SearchKind::Fast;
    search.exactValues = true;
    printResult(ai::analysePosition(*board, mask, visited, options->chain.has_value(), search));
    return 0;
}
