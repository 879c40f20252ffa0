#include "computerplayer.h"

#include "core/ai/search.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QtConcurrent>

#include <chrono>

namespace talvern {

struct ComputerPlayer::Job {
    StepRequest request;
    int depth = 2;
    std::mt19937 rng;
    std::atomic<bool> cancelled{false};
    ai::SearchResult result;
    qint64 ms = 0;
};

ComputerPlayer::ComputerPlayer(int depth, QObject* parent)
    : Player(parent), depth_(depth),
      rng_(static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {}

ComputerPlayer::~ComputerPlayer() {
    cancel();
    QThreadPool::globalInstance()->waitForDone();
}

void ComputerPlayer::requestStep(const StepRequest& request) {
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->depth = depth_;
    current_ = job;
    busy_ = true;
    // Each job draws from its own copy of the generator, moved on by one
    // draw per job, so an abandoned job cannot race with a new one.
    job->rng = rng_;
    rng_.discard(1);
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        finished(job);
    });
    watcher->setFuture(QtConcurrent::run([job] {
        QElapsedTimer t;
        t.start();
        ai::SearchControl control;
        control.cancel = &job->cancelled;
        const StepRequest& r = job->request;
        ChainVisited visited = r.visited;
        job->result = ai::chooseStep(r.board, r.mask, visited, r.chain, job->depth, r.diagonal,
                                     job->rng, control);
        job->ms = t.elapsed();
    }));
}

void ComputerPlayer::cancel() {
    if (current_)
        current_->cancelled = true;
    current_.reset();
    busy_ = false;
}

void ComputerPlayer::finished(const std::shared_ptr<Job>& job) {
    if (job != current_ || job->cancelled)
        return;
    current_.reset();
    busy_ = false;
    lastSearchMs_ = job->ms;
    if (!job->result.hasMove) {
        Q_EMIT noMove();
        return;
    }
    Q_EMIT stepReady(OpponentStep{job->result.origin, job->result.target});
}

} // namespace talvern
