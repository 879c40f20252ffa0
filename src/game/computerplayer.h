#pragma once
// The computer as side 1: each request runs the search on a worker thread and
// the chosen step comes back on the thread the player lives in. A request
// that is cancelled (the game was left) is abandoned and its result dropped.
// The search depth belongs to the player and may change between requests.

#include "player.h"

#include <QFutureWatcher>

#include <atomic>
#include <memory>
#include <random>

namespace talvern {

class ComputerPlayer : public Player {
    Q_OBJECT
public:
    explicit ComputerPlayer(int depth = 2, QObject* parent = nullptr);
    ~ComputerPlayer() override;

    void requestStep(const StepRequest& request) override;
    void cancel() override;
    void gameEnded(GameResult) override { cancel(); }
    bool busy() const override { return busy_; }

    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }
    // Milliseconds the last search took.
    qint64 lastSearchMs() const { return lastSearchMs_; }

private:
    struct Job;
    void finished(const std::shared_ptr<Job>& job);

    int depth_;
    std::shared_ptr<Job> current_;
    std::mt19937 rng_;
    bool busy_ = false;
    qint64 lastSearchMs_ = 0;
};

} // namespace talvern
