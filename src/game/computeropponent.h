#pragma once
// The computer as the opponent: each request runs the search on a worker
// thread; the chosen step comes back on the thread the opponent lives in.
// A request that is cancelled (the game was left) is abandoned and its
// result dropped.

#include "opponent.h"

#include <QFutureWatcher>

#include <atomic>
#include <memory>
#include <random>

namespace talvern {

class ComputerOpponent : public Opponent {
    Q_OBJECT
public:
    explicit ComputerOpponent(QObject* parent = nullptr);
    ~ComputerOpponent() override;

    void requestStep(const StepRequest& request) override;
    void cancel() override;
    bool busy() const override { return busy_; }
    // Milliseconds the last search took.
    qint64 lastSearchMs() const { return lastSearchMs_; }

private:
    struct Job;
    void finished(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> current_;
    std::mt19937 rng_;
    bool busy_ = false;
    qint64 lastSearchMs_ = 0;
};

} // namespace talvern
