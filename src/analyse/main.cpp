// talvern-analyse: the computer player's analysis of a saved position.

#include "analyseoptions.h"
#include "core/ai/levels.h"
#include "core/ai/search.h"
#include "positionfile.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace talvern;
using namespace talvern::analyse;

namespace {

// Matches the exit status the usage text gives for a bad file or option.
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

// The step a level of the ladder makes now, as the game would receive it.
int playLevel(int level, const GameBoard& board, const MovableMask& mask, ChainVisited visited,
              bool chain, bool diagonal) {
    // Seeded anew on every run, so repeated --play runs need not repeat their random draws.
    std::mt19937 rng(std::random_device{}());
    const ai::LevelEntry& entry = ai::levelEntry(level);
    ai::SearchResult r;
    // Classic levels search to the level's fixed depth; any other level goes through a
    // StrongEngine with that level's settings.
    if (entry.kind == ai::LevelKind::Classic) {
        r = ai::chooseStep(board, mask, visited, chain, entry.classicDepth, diagonal, rng);
    } else {
        ai::StrongEngine engine;
        r = engine.chooseStep(board, mask, visited, chain, ai::strongSettings(level, diagonal),
                              rng);
    }
    // Having no step to make is still a normal run, with exit status 0.
    if (!r.hasMove) {
        std::printf("none\n");
        return 0;
    }
    std::printf("%d %d %d %d\n", r.origin.row, r.origin.col, r.target.row, r.target.col);
    return 0;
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
    // The chain's piece must be a piece of side 1 on the loaded board.
    if (options->chain && board->at(*options->chain) != Side1)
        return fail("--chain: the cell holds no piece of side 1");

    // The parser accepts any whole number, so the level range is checked only here.
    if (options->play && (*options->play < 1 || *options->play > ai::kLevelCount))
        return fail("--play: no level " + std::to_string(*options->play) + " (1 to " +
                    std::to_string(ai::kLevelCount) + ")");
    ChainVisited visited = freshChainVisited();
    // Each cell given with --left is marked 0 in the fresh chain record before the search sees it.
    for (const Cell& c : options->left)
        visited.at(c) = 0;
    // During a chain only the chain's piece may move; otherwise the mask holds every movable piece
    // of side 1.
    const MovableMask mask = options->chain ? chainMask(*options->chain)
                                            : computeMovableMask(Side1, *board, options->diagonal);
    // --play uses the level's own search, so --depth and --plain play no part in it.
    if (options->play)
        return playLevel(*options->play, *board, mask, visited, options->chain.has_value(),
                         options->diagonal);
    ai::SearchOptions search;
    search.depth = options->depth;
    search.diagonal = options->diagonal;
    search.kind = options->plain ? ai::SearchKind::Plain : ai::SearchKind::Fast;
    // exactValues is set so the values printed for the candidates are exact.
    search.exactValues = true;
    printResult(ai::analysePosition(*board, mask, visited, options->chain.has_value(), search));
    return 0;
}
