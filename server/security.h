#pragma once
// Password hashes (Argon2id), tournament key digests and the log-in guard.

#include "repository.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <vector>

namespace talvern::club {

enum class HashStrength { Interactive, Minimum };

// Thrown when every hash slot is busy and enough callers already wait: the
// request is answered 503 at once instead of holding a worker thread.
struct HashersBusy : std::runtime_error {
    HashersBusy() : std::runtime_error("password hashing is busy") {}
};

// Argon2id through libsodium, at most `parallel` hashes at once (each takes
// tens of milliseconds and 64 MiB at the interactive strength) and at most
// `waiting` callers queued for a slot; one more throws HashersBusy.
class PasswordHasher {
public:
    PasswordHasher(HashStrength strength, int parallel, int waiting);
    QString hash(const QString& password);
    bool verify(const QString& storedHash, const QString& password);

private:
    void acquire();

    unsigned long long ops_;
    size_t mem_;
    std::counting_semaphore<64> slots_;
    std::atomic<int> waiting_{0};
    int maxWaiting_;
};

// The tournament key is 30 random letters and digits: a keyed-free BLAKE2b
// digest is enough to keep it out of the database in the clear.
QString keyDigest(const QString& key);
bool keyMatches(const QString& storedDigest, const QString& key);

// The counting rule of a failure table, on stored counts (milliseconds since
// the epoch): the first `free` failures cost nothing, then each one locks the
// key for `firstDelay`, twice that, four times that ... up to `longest`. A key
// with no failure for `longest` and no lock left is forgotten. With
// `leakEvery` the count also drops by one per such period, so a steady rate
// of one per `leakEvery` is never locked and bursts of `free` pass (a rate
// limit).
struct FailureRule {
    int free = 1;
    qint64 firstDelayMs = 0, longestMs = 0, leakEveryMs = 0;

    bool stale(const FailureCount& c, qint64 now) const;
    static bool locked(const FailureCount& c, qint64 now) { return now < c.lockedUntil; }
    // The count after one more failure at `now` (absent or stale: a new count).
    FailureCount failed(std::optional<FailureCount> c, qint64 now) const;
};

// A table of failure counts by key: this process's own (FailureTable) or the
// one every server process shares in the database (StoredFailureTable).
class CountTable {
public:
    using Clock = std::chrono::system_clock;
    virtual ~CountTable() = default;
    virtual bool locked(const QString& key, Clock::time_point now) = 0;
    virtual void fail(const QString& key, Clock::time_point now) = 0;
    virtual void forget(const QString& key) = 0;
    // A rate limit's step: false while the key is locked, else one more is
    // counted and true.
    virtual bool take(const QString& key, Clock::time_point now) = 0;
    static qint64 millis(Clock::time_point t);
};

// Failures per key in this process (see FailureRule), for a club on SQLite,
// which one process serves. Each call is atomic. The table holds at most
// `capacity` keys: when full it evicts a key whose lock has ended (the least
// recently failed first), so a flood of new keys cannot lift the locks that
// hold.
class FailureTable final : public CountTable {
public:
    FailureTable(int free, Clock::duration firstDelay, Clock::duration longest, int capacity,
                 Clock::duration leakEvery = Clock::duration::zero());

    bool locked(const QString& key, Clock::time_point now) override;
    void fail(const QString& key, Clock::time_point now) override;
    void forget(const QString& key) override;
    bool take(const QString& key, Clock::time_point now) override;
    int size() const;

private:
    struct Entry {
        FailureCount count;
        std::list<QString>::iterator order;
    };
    void evictOne(qint64 now);
    void erase(QHash<QString, Entry>::iterator it);

    bool lockedNow(const QString& key, qint64 now);
    void failNow(const QString& key, qint64 now);

    mutable std::mutex mutex_;
    FailureRule rule_;
    int capacity_;
    QHash<QString, Entry> entries_;
    std::list<QString> order_; // least recently failed first
};

// The same counts kept in the database (PostgreSQL), so that every server
// process sharing it counts together; keys past their time are dropped by the
// repository.
class StoredFailureTable final : public CountTable {
public:
    StoredFailureTable(Repository& repo, QString name, const FailureRule& rule);
    bool locked(const QString& key, Clock::time_point now) override;
    void fail(const QString& key, Clock::time_point now) override;
    void forget(const QString& key) override;
    // In one exchange with the database; the steps of this process on one
    // key that wait at the same moment go together, each counted in turn.
    bool take(const QString& key, Clock::time_point now) override;

private:
    struct Round {
        int steps = 0;
        std::vector<bool> open;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<bool> takeSteps(const QString& key, int steps, qint64 now);

    Repository& repo_;
    QString name_;
    FailureRule rule_;
    std::mutex mutex_;
    std::condition_variable roundDone_;
    QHash<QString, std::shared_ptr<Round>> gathering_; // by key: steps not yet sent
    QSet<QString> sending_;                            // keys with a round in the database
};

// The addresses an account logged in from lately, a few per account.
class KnownAddresses {
public:
    static constexpr int PerAccount = 8;
    virtual ~KnownAddresses() = default;
    virtual bool known(const QString& account, const QString& address) = 0;
    virtual void remember(const QString& account, const QString& address) = 0;
};

// Failed password checks, counted so that a stranger cannot lock the owner
// out: per account and address (the owner at home is not the stranger), per
// address over all accounts (one address trying many), and per account from
// addresses that never logged in to it (many addresses trying one account;
// the addresses the owner used are spared). The counts live in this process
// or, given a repository, in the database shared by every server process.
class LoginGuard {
public:
    using Clock = CountTable::Clock;
    struct Limits {
        int perAccountAndAddress = 5;
        int perAddress = 50;
        int perAccount = 200;
        std::chrono::seconds firstDelay{2};
        std::chrono::seconds longest{900};
        int tableSize = 100000;
    };
    explicit LoginGuard(const Limits& limits,
                        std::function<Clock::time_point()> clock = &Clock::now);
    LoginGuard(const Limits& limits, Repository& shared);
    ~LoginGuard();
    bool allowed(const QString& account, const QString& address);
    void failed(const QString& account, const QString& address);
    void succeeded(const QString& account, const QString& address);

private:
    std::unique_lock<std::mutex> lockLocal();

    std::function<Clock::time_point()> clock_;
    std::mutex mutex_; // for the tables of this process
    std::unique_ptr<CountTable> pairs_, addresses_, accounts_;
    std::unique_ptr<KnownAddresses> known_;
    bool shared_ = false;
};

} // namespace talvern::club
