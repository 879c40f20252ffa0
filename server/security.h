#pragma once
// Password hashes (Argon2id), tournament key digests and the log-in guard.

#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <semaphore>
#include <stdexcept>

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

// Failures per key with growing delays: the first `free` failures cost
// nothing, then each one locks the key for `firstDelay`, twice that, four
// times that ... up to `longest`. A key with no failure for `longest` and no
// lock left is forgotten. The table holds at most `capacity` keys: when full
// it evicts a key whose lock has ended (the least recently failed first), so
// a flood of new keys cannot lift the locks that hold. With `leakEvery` the
// count also drops by one per such period, so a steady rate of one per
// `leakEvery` is never locked and bursts of `free` pass (a rate limit).
class FailureTable {
public:
    using Clock = std::chrono::steady_clock;
    FailureTable(int free, Clock::duration firstDelay, Clock::duration longest, int capacity,
                 Clock::duration leakEvery = Clock::duration::zero());

    bool locked(const QString& key, Clock::time_point now);
    void fail(const QString& key, Clock::time_point now);
    void forget(const QString& key);
    int size() const { return int(entries_.size()); }

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last, lockedUntil, leakFrom;
        std::list<QString>::iterator order;
    };
    bool stale(const Entry& e, Clock::time_point now) const;
    void evictOne(Clock::time_point now);
    void erase(QHash<QString, Entry>::iterator it);

    int free_;
    void leak(Entry& e, Clock::time_point now) const;

    Clock::duration firstDelay_, longest_, leakEvery_;
    int capacity_;
    QHash<QString, Entry> entries_;
    std::list<QString> order_; // least recently failed first
};

// Failed password checks, counted so that a stranger cannot lock the owner
// out: per account and address (the owner at home is not the stranger), per
// address over all accounts (one address trying many), and per account from
// addresses that never logged in to it (many addresses trying one account;
// the addresses the owner used are spared).
class LoginGuard {
public:
    using Clock = FailureTable::Clock;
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
    bool allowed(const QString& account, const QString& address);
    void failed(const QString& account, const QString& address);
    void succeeded(const QString& account, const QString& address);

private:
    bool known(const QString& account, const QString& address) const;

    std::function<Clock::time_point()> clock_;
    int tableSize_;
    std::mutex mutex_;
    FailureTable pairs_, addresses_, accounts_;
    QHash<QString, QStringList> knownAddresses_; // by account, a few each
};

} // namespace talvern::club
