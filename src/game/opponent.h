#pragma once
// The other side of a game. The computer and the remote player each take a
// turn the same way: the game flow asks for the next step of side 1 and gets
// it back by a signal, possibly later. A step is one single step, one jump of
// a chain, or the end of a chain (origin {0, 0}); no step at all means that
// side 1 has no legal move.

#include "core/board.h"

#include <QObject>

#include <optional>

namespace talvern {

struct OpponentStep {
    Cell origin;
    Cell target;
    bool endsChain() const { return origin.row == 0; }
};

struct StepRequest {
    GameBoard board;
    MovableMask mask;     // side 1's movable pieces (during a chain only the landing cell)
    ChainVisited visited; // cells the chain has left hold 0
    bool chain = false;   // the step asked for continues a chain
    bool diagonal = true;
    int depth = 2; // depth limit of the computer's search
};

class Opponent : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Asks for the next step of side 1; the answer comes by stepReady.
    virtual void requestStep(const StepRequest& request) = 0;
    // Forget an unanswered request (the game was left).
    virtual void cancel() {}
    // True while a request is unanswered.
    virtual bool busy() const = 0;

Q_SIGNALS:
    void stepReady(std::optional<talvern::OpponentStep> step);
};

} // namespace talvern
