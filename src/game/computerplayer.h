#pragma once
// The computer as side 1: each request runs the search on a worker thread and
// the chosen step comes back on the thread the player lives in. A request
// that is cancelled (the game was left) is abandoned and its result dropped.
// The player searches with the described search at its depth (level 0) or at
// a level of the ladder; both may change between requests. It also finds the
// hint for the local player: the whole move the strongest level would make in
// the local player's place.

#include "player.h"

#include <QFutureWatcher>

#include "core/ai/strongsearch.h"

#include <atomic>
#include <memory>
#include <optional>
#include <random>

namespace talvern {

class ComputerPlayer : public Player {
    Q_OBJECT
public:
    explicit ComputerPlayer(int depth = 2, int level = 0, QObject* parent = nullptr);
    ~ComputerPlayer() override;

    void requestStep(const StepRequest& request) override;
    void cancel() override;
    void gameEnded(GameResult) override { cancel(); }
    bool busy() const override { return busy_; }

    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }
    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }

    // The hint: side 2 to move on board (chainPiece: its chain in progress).
    // The answer comes by hintReady; a new request or cancelHint drops it.
    void requestHint(const GameBoard& board, std::optional<Cell> chainPiece, bool diagonal);
    void cancelHint();
    bool hintBusy() const { return hint_ != nullptr; }
    // Milliseconds the last search took.
    qint64 lastSearchMs() const { return lastSearchMs_; }

Q_SIGNALS:
    // The local player's best whole move: from a cell to where the turn ends.
    void hintReady(talvern::Cell from, talvern::Cell to);

private:
    struct Job;
    struct HintJob;
    std::shared_ptr<ai::StrongEngine> engine();
    void finished(const std::shared_ptr<Job>& job);

    int depth_;
    int level_;
    std::shared_ptr<ai::StrongEngine> engine_; // made at the first strong search
    std::shared_ptr<Job> current_;
    std::shared_ptr<HintJob> hint_;
    std::mt19937 rng_;
    bool busy_ = false;
    qint64 lastSearchMs_ = 0;
};

} // namespace talvern
