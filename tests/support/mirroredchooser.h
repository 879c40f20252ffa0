#pragma once
// Plays the local side (side 2) in tests: the computer's own search on the
// board seen from the other side (turned by 180 degrees, sides exchanged).

#include "core/ai/search.h"
#include "game/gameflow.h"

#include <random>

namespace talvern::testsupport {

inline Cell mirrorCell(Cell c) {
    return c.row == 0 ? c : Cell{13 - c.row, 13 - c.col};
}

inline ByteGrid mirrorGrid(const ByteGrid& g, bool swapSides) {
    ByteGrid m;
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 12; ++c) {
            const std::uint8_t v = g.at(13 - r, 13 - c);
            m.at(r, c) = !swapSides ? v : v == Side1 ? Side2 : v == Side2 ? Side1 : v;
        }
    return m;
}

struct LocalStep {
    bool hasMove = false;
    bool endsChain = false;
    Cell from, to; // on the game's own board
};

class MirroredChooser {
public:
    explicit MirroredChooser(unsigned initial) : rng_(initial) {}

    // The local side's next step in the running game (depth 2).
    LocalStep next(const GameFlow& flow) {
        if (!flow.chainInProgress())
            visited_ = freshChainVisited();
        ChainVisited v = mirrorGrid(visited_, false);
        const ai::SearchResult r =
            ai::chooseStep(mirrorGrid(flow.board(), true), mirrorGrid(flow.mask(), false), v,
                           flow.chainInProgress(), 2, flow.setup().diagonal, rng_);
        if (!r.hasMove)
            return {};
        if (r.origin.row == 0)
            return {true, true, {}, {}};
        visited_ = mirrorGrid(v, false);
        return {true, false, mirrorCell(r.origin), mirrorCell(r.target)};
    }

private:
    std::mt19937 rng_;
    ChainVisited visited_ = freshChainVisited();
};

} // namespace talvern::testsupport
