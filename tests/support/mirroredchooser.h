#pragma once
// Plays the local side (side 2) in tests: the computer's own search on the
// board seen from the other side (turned by 180 degrees, sides exchanged).

#include "core/ai/search.h"
#include "game/gameflow.h"

#include <random>

namespace talvern::testsupport {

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
        ChainVisited v = turnedGrid(visited_, false);
        const ai::SearchResult r =
            ai::chooseStep(turnedGrid(flow.board(), true), turnedGrid(flow.mask(), false), v,
                           flow.chainInProgress(), 2, flow.setup().diagonal, rng_);
        if (!r.hasMove)
            return {};
        if (r.origin.row == 0)
            return {true, true, {}, {}};
        visited_ = turnedGrid(v, false);
        return {true, false, turnedCell(r.origin), turnedCell(r.target)};
    }

private:
    std::mt19937 rng_;
    ChainVisited visited_ = freshChainVisited();
};

// The local side of a game: the computer's own search, played through the
// flow's pick, drop and right button, as a person would.
class MirroredLocal {
public:
    MirroredLocal(GameFlow& flow, unsigned initial) : flow_(flow), chooser_(initial) {}

    bool myTurn() const {
        return flow_.running() && flow_.turn() == 2 && !flow_.awaitingDrawAnswer();
    }
    bool step() {
        const LocalStep s = chooser_.next(flow_);
        if (!s.hasMove)
            return false;
        if (s.endsChain)
            return flow_.endChainByRightButton();
        if (!flow_.pick(s.from))
            return false;
        const DropOutcome o = flow_.drop(s.to);
        return o == DropOutcome::Step || o == DropOutcome::Jump;
    }
    // Plays on until the local turn is over (a step, or a chain and its end).
    bool completeTurn() {
        while (myTurn()) {
            if (!step())
                return false;
        }
        return true;
    }

private:
    GameFlow& flow_;
    MirroredChooser chooser_;
};

} // namespace talvern::testsupport
