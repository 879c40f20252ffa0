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
//
// The slots are shared fairly: a caller names who asks (the address and the
// account); each address and each account has at most one caller waiting
// (another one is answered busy at once), and a freed slot goes to the
// waiting caller whose address and then account hold the fewest slots, the
// earliest first among equals. So one address or one member in a loop holds
// back nobody else for longer than one hash.
class PasswordHasher {
public:
    PasswordHasher(HashStrength strength, int parallel, int waiting);
    QString hash(const QString& password, const QString& address = {}, const QString& account = {});
    bool verify(const QString& storedHash, const QString& password, const QString& address = {},
                const QString& account = {});
    // As long as a verify against a real hash, always false: for a nickname
    // that does not exist, so that the answer's time does not tell members
    // from strangers.
    void verifyNothing(const QString& password, const QString& address);

private:
    struct Waiter {
        QString address, account;
        quint64 order = 0;
        bool granted = false;
    };
    class Slot; // held for one hash
    void acquire(const QString& address, const QString& account);
    void release(const QString& address, const QString& account);
    void grantNext(); // with mutex_ held

    unsigned long long ops_;
    size_t mem_;
    int parallel_;
    int maxWaiting_;
    QString dummyHash_;
    std::mutex mutex_;
    std::condition_variable granted_;
    int running_ = 0;
    quint64 nextOrder_ = 0;
    std::list<Waiter*> waiting_;
    QHash<QString, int> runningBy_; // "a:" address, "m:" account
    QSet<QString> waitingBy_;
};

// Proofs of passwords verified lately, in memory only: a keyed digest of the
// stored hash and the password, per account, for `lifetime`. A proof matches
// only the same password against the same stored hash, so a changed password
// (a new hash) drops it. At most `capacity` accounts, the oldest proof going
// first.
class PasswordProofs {
public:
    using Clock = std::chrono::steady_clock;
    PasswordProofs(Clock::duration lifetime, int capacity);
    bool proven(const QString& account, const QString& storedHash, const QString& password,
                Clock::time_point now = Clock::now());
    void remember(const QString& account, const QString& storedHash, const QString& password,
                  Clock::time_point now = Clock::now());

private:
    QByteArray digest(const QString& storedHash, const QString& password) const;
    struct Proof {
        QByteArray digest;
        Clock::time_point until;
    };
    Clock::duration lifetime_;
    int capacity_;
    unsigned char key_[32];
    std::mutex mutex_;
    QHash<QString, Proof> proofs_;
    std::list<QString> order_; // oldest first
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
//
// With `windowMs` the rule is a window instead: at most `free` (1 to 3) in
// any `windowMs`; the count keeps the times of the newest ones (last,
// leakFrom) and the lock lasts until the oldest of them leaves the window.
struct FailureRule {
    int free = 1;
    qint64 firstDelayMs = 0, longestMs = 0, leakEveryMs = 0, windowMs = 0;

    bool stale(const FailureCount& c, qint64 now) const;
    static bool locked(const FailureCount& c, qint64 now) { return now < c.lockedUntil; }
    // The count after one more failure at `now` (absent or stale: a new count).
    FailureCount failed(std::optional<FailureCount> c, qint64 now) const;

private:
    FailureCount inWindow(std::optional<FailureCount> c, qint64 now) const;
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
// recently failed first); when every key it looks at still holds its lock it
// evicts none and refuses the new key instead (locked() is true for it, take()
// false), so a flood of new keys never lifts a lock that holds.
//
// Given a repository, the locks are kept there as well (under `name`) and
// read back at start, so that a restart lifts none of them.
class FailureTable final : public CountTable {
public:
    FailureTable(int free, Clock::duration firstDelay, Clock::duration longest, int capacity,
                 Clock::duration leakEvery = Clock::duration::zero());
    FailureTable(const FailureRule& rule, int capacity, Repository* keep = nullptr,
                 QString name = {});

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
    // A key whose lock has ended among the least recently failed; those
    // looked at that still hold go to the back. end() when none.
    QHash<QString, Entry>::iterator evictable(qint64 now);
    void erase(QHash<QString, Entry>::iterator it);

    bool lockedNow(const QString& key, qint64 now);
    // The count after this failure; none when the table refused the key.
    std::optional<FailureCount> failNow(const QString& key, qint64 now);
    void keep(const QString& key, const std::optional<FailureCount>& count, qint64 now);

    mutable std::mutex mutex_;
    FailureRule rule_;
    int capacity_;
    Repository* keep_ = nullptr;
    QString name_;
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
    // `keep`: a repository that keeps the locks across restarts.
    explicit LoginGuard(const Limits& limits,
                        std::function<Clock::time_point()> clock = &Clock::now,
                        Repository* keep = nullptr);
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
