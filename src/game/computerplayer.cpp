/*
 * Runs side 1's step search and the local player's hint on Qt's global thread pool. Each request
 * copies its inputs into a job object that both the worker lambda and the completion lambda hold.
 * requestStep and requestHint first cancel any earlier job of their kind. The worker writes only
 * into its job, and a QFutureWatcher's finished signal hands the job back on the player's thread.
 * A result is used only while its job is still current and not cancelled, so late answers are
 * dropped. The strong engine is made once and shared by step jobs and hint jobs.
 */
#include "computerplayer.h"

#include "core/ai/levels.h"
#include "core/ai/search.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QtConcurrent>

#include <chrono>

namespace talvern {

// Holds everything one step search needs, copied at request time. The search gets a pointer to
// cancelled through SearchControl; result and ms are filled in by the worker.
struct ComputerPlayer::Job {
    StepRequest request;
    int depth = 2;
    int level = 0;
    std::shared_ptr<ai::StrongEngine> engine; // for a level of the strong search
    std::mt19937 rng;
    std::atomic<bool> cancelled{false};
    ai::SearchResult result;
    qint64 ms = 0;
};

// The hint's inputs. outcome comes back in the same turned coordinates and is turned back with
// turnedCell before hintReady.
struct ComputerPlayer::HintJob {
    GameBoard board; // turned: the local player as side 1
    std::optional<Cell> chainPiece;
    bool diagonal = true;
    std::shared_ptr<ai::StrongEngine> engine;
    std::mt19937 rng;
    std::atomic<bool> cancelled{false};
    ai::StrongOutcome outcome;
};

namespace {

// Level 0 or a Classic level runs ai::chooseStep at a fixed depth: the player's own depth for
// level 0, the level's classicDepth otherwise. Any other level calls into engine, which
// requestStep supplies only for Strong levels.
ai::SearchResult searchStep(const StepRequest& r, int depth, int level, ai::StrongEngine* engine,
                            std::mt19937& rng, const ai::SearchControl& control) {
    ChainVisited visited = r.visited;
    if (level == 0 || ai::levelEntry(level).kind == ai::LevelKind::Classic) {
        const int d = level == 0 ? depth : ai::levelEntry(level).classicDepth;
        return ai::chooseStep(r.board, r.mask, visited, r.chain, d, r.diagonal, rng, control);
    }
    return engine->chooseStep(r.board, r.mask, visited, r.chain,
                              ai::strongSettings(level, r.diagonal), rng, control);
}

} // namespace

// Seeding from the steady clock makes the seed vary from run to run.
ComputerPlayer::ComputerPlayer(int depth, int level, QObject* parent)
    : Player(parent), depth_(depth), level_(level),
      rng_(static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {}

// Flags both jobs, then waits until the global pool has no running tasks (this player's and any
// other), so no worker still writes into a job while the player is torn down.
ComputerPlayer::~ComputerPlayer() {
    cancel();
    cancelHint();
    QThreadPool::globalInstance()->waitForDone();
}

// Creates the engine on first use and returns the same instance afterwards. Jobs hold their own
// shared_ptr, so an abandoned job keeps it alive.
std::shared_ptr<ai::StrongEngine> ComputerPlayer::engine() {
    if (!engine_)
        engine_ = std::make_shared<ai::StrongEngine>();
    return engine_;
}

void ComputerPlayer::requestStep(const StepRequest& request) {
    // Drops any earlier request, so at most one step job is current.
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->depth = depth_;
    job->level = level_;
    if (level_ != 0 && ai::levelEntry(level_).kind == ai::LevelKind::Strong)
        job->engine = engine();
    current_ = job;
    busy_ = true;
    // Each job draws from its own copy of the generator, moved on by one
    // draw per job, so an abandoned job cannot race with a new one.
    job->rng = rng_;
    rng_.discard(1);
    // Parented to the player and deleted after its signal: one watcher per request.
    auto* watcher = new QFutureWatcher<void>(this);
    // The job is captured by value, so it outlives both the reset of current_ and the end of the
    // worker.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        finished(job);
    });
    watcher->setFuture(QtConcurrent::run([job] {
        QElapsedTimer t;
        t.start();
        ai::SearchControl control;
        control.cancel = &job->cancelled;
        job->result =
            searchStep(job->request, job->depth, job->level, job->engine.get(), job->rng, control);
        job->ms = t.elapsed();
    }));
}

// Sets the flag the running search can read and forgets the job. The worker may still finish, but
// finished then sees the job is no longer current.
void ComputerPlayer::cancel() {
    if (current_)
        current_->cancelled = true;
    current_.reset();
    busy_ = false;
}

void ComputerPlayer::finished(const std::shared_ptr<Job>& job) {
    // A job that was replaced or cancelled while it ran is ignored.
    if (job != current_ || job->cancelled)
        return;
    current_.reset();
    busy_ = false;
    lastSearchMs_ = job->ms;
    // A search without a move reports noMove. GameFlow takes that as a pass, or as the end of a
    // chain in progress.
    if (!job->result.hasMove) {
        Q_EMIT noMove();
        return;
    }
    Q_EMIT stepReady(OpponentStep{job->result.origin, job->result.target});
}

void ComputerPlayer::requestHint(const GameBoard& board, std::optional<Cell> chainPiece,
                                 bool diagonal) {
    cancelHint();
    auto job = std::make_shared<HintJob>();
    // The engine sees the local player as side 1, so the board and chain piece are turned here and
    // the answer is turned back.
    job->board = turnedGrid(board, true);
    if (chainPiece)
        job->chainPiece = turnedCell(*chainPiece);
    job->diagonal = diagonal;
    // The hint always uses the strong engine at kStrongestLevel, whatever level the player is set
    // to.
    job->engine = engine();
    job->rng = rng_;
    rng_.discard(1);
    hint_ = job;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        // The same check as finished: a replaced or cancelled hint is dropped.
        if (job != hint_ || job->cancelled)
            return;
        hint_.reset();
        if (job->outcome.hasMove)
            Q_EMIT hintReady(turnedCell(job->outcome.origin), turnedCell(job->outcome.target));
    });
    watcher->setFuture(QtConcurrent::run([job] {
        job->outcome = job->engine->wholeMove(
            job->board, job->chainPiece, freshChainVisited(),
            ai::strongSettings(ai::kStrongestLevel, job->diagonal), job->rng, &job->cancelled);
    }));
}

// Flags the running hint search and forgets it. hintBusy is false from here on.
void ComputerPlayer::cancelHint() {
    if (hint_)
        hint_->cancelled = true;
    hint_.reset();
}

} // namespace talvern
