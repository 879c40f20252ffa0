/*
 * Hashes and checks passwords with Argon2id and counts failed log-ins. PasswordHasher puts each
 * hash behind a slot: acquire either takes one at once or queues the caller, and release hands the
 * freed slot to the waiter chosen by grantNext. PasswordProofs keeps a keyed digest per account
 * for a while so a repeated check can skip the hash. FailureRule turns a stored count plus one
 * failure into a new count. FailureTable keeps these counts in memory, and StoredFailureTable
 * keeps them in the repository. LoginGuard runs three such tables (pair, address, account)
 * together with a list of known addresses.
 */
#include "security.h"

#include <sodium.h>

#include <stdexcept>

namespace talvern::club {

// parallel is kept within 1 to 64 and waiting is at least 0. sodium_init must succeed before any
// other libsodium call.
PasswordHasher::PasswordHasher(HashStrength strength, int parallel, int waiting)
    : parallel_(std::clamp(parallel, 1, 64)), maxWaiting_(std::max(waiting, 0)) {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    const bool strong = strength == HashStrength::Interactive;
    ops_ = strong ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    mem_ = strong ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    // Hashing a random secret at the chosen strength gives dummyHash_ the same parameters as a
    // real hash. A verify against it therefore costs the same time, and no password can match it.
    char out[crypto_pwhash_STRBYTES];
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    if (crypto_pwhash_str_alg(out, reinterpret_cast<const char*>(random), sizeof random, ops_, mem_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    dummyHash_ = QString::fromLatin1(out);
}

namespace {
QString byAddress(const QString& a) {
    return QStringLiteral("a:") + a;
}
QString byAccount(const QString& a) {
    return QStringLiteral("m:") + a;
}
} // namespace

// One hash's slot, released however the hash ends.
class PasswordHasher::Slot {
public:
    // The references stay valid because every Slot lives inside hash or verify, whose parameters
    // outlive it.
    Slot(PasswordHasher& h, const QString& address, const QString& account)
        : h_(h), address_(address), account_(account) {
        h_.acquire(address_, account_);
    }
    ~Slot() { h_.release(address_, account_); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    PasswordHasher& h_;
    const QString& address_;
    const QString& account_;
};

// The fast path is taken only while nobody waits, so a newcomer cannot pass the queue even when a
// slot is free.
void PasswordHasher::acquire(const QString& address, const QString& account) {
    std::unique_lock lock(mutex_);
    const auto take = [&] {
        ++running_;
        ++runningBy_[byAddress(address)];
        ++runningBy_[byAccount(account)];
    };
    if (running_ < parallel_ && waiting_.empty()) {
        take();
        return;
    }
    const QString a = byAddress(address), m = byAccount(account);
    // A full queue, or an address or non-empty account that already has a caller waiting, is
    // refused at once. Empty accounts are not tracked here, so callers without an account are
    // limited only by their address.
    if (int(waiting_.size()) >= maxWaiting_ || waitingBy_.contains(a) ||
        (!account.isEmpty() && waitingBy_.contains(m)))
        throw HashersBusy();
    // The Waiter lives on this stack and the queue holds only its address. The wait ends once
    // grantNext has removed it from the queue and set its flag.
    Waiter me{address, account, nextOrder_++, false};
    waiting_.push_back(&me);
    waitingBy_.insert(a);
    if (!account.isEmpty())
        waitingBy_.insert(m);
    granted_.wait(lock, [&] { return me.granted; });
    // grantNext counted the slot already.
}

void PasswordHasher::release(const QString& address, const QString& account) {
    std::lock_guard lock(mutex_);
    // Keys whose count falls to zero are removed, so runningBy_ holds only addresses and accounts
    // that are hashing now.
    --running_;
    for (const QString& k : {byAddress(address), byAccount(account)}) {
        if (--runningBy_[k] <= 0)
            runningBy_.remove(k);
    }
    grantNext();
}

// The waiter whose address, then account, holds the fewest slots; the
// earliest among equals.
void PasswordHasher::grantNext() {
    // Does nothing while every slot is busy. This function needs mutex_ held.
    if (running_ >= parallel_ || waiting_.empty())
        return;
    auto best = waiting_.begin();
    // The pair (address slots, account slots) is compared address first. Example: X holds (1, 0)
    // and Y holds (0, 2), so Y wins because 0 < 1. The strict < keeps the earlier waiter among
    // equals, since the list is in arrival order.
    const auto load = [&](const Waiter* w) {
        return std::pair(runningBy_.value(byAddress(w->address)),
                         runningBy_.value(byAccount(w->account)));
    };
    for (auto it = std::next(waiting_.begin()); it != waiting_.end(); ++it) {
        if (load(*it) < load(*best))
            best = it;
    }
    Waiter* w = *best;
    waiting_.erase(best);
    waitingBy_.remove(byAddress(w->address));
    if (!w->account.isEmpty())
        waitingBy_.remove(byAccount(w->account));
    ++running_;
    ++runningBy_[byAddress(w->address)];
    ++runningBy_[byAccount(w->account)];
    w->granted = true;
    // Every waiter shares the one condition variable and checks its own flag, so all are woken.
    granted_.notify_all();
}

QString PasswordHasher::hash(const QString& password, const QString& address,
                             const QString& account) {
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    int rc = 0;
    {
        // The inner scope frees the slot as soon as Argon2 returns, before the result is checked
        // or converted.
        Slot slot(*this, address, account);
        rc = crypto_pwhash_str_alg(out, pw.constData(), pw.size(), ops_, mem_,
                                   crypto_pwhash_ALG_ARGON2ID13);
    }
    if (rc != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(out);
}

bool PasswordHasher::verify(const QString& storedHash, const QString& password,
                            const QString& address, const QString& account) {
    const QByteArray stored = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    // A stored string at least crypto_pwhash_STRBYTES long is rejected before taking a slot.
    // crypto_pwhash_str_verify expects a NUL-terminated string shorter than that size.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    Slot slot(*this, address, account);
    return crypto_pwhash_str_verify(stored.constData(), pw.constData(), pw.size()) == 0;
}

// The empty account means only the address counts toward fairness and waiting.
void PasswordHasher::verifyNothing(const QString& password, const QString& address) {
    verify(dummyHash_, password, address, {});
}

// ---- Proofs of passwords verified lately ----------------------------------------------

PasswordProofs::PasswordProofs(Clock::duration lifetime, int capacity)
    : lifetime_(lifetime), capacity_(std::max(capacity, 1)) {
    // The key is drawn anew in each process, so proofs never outlive a restart.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    randombytes_buf(key_, sizeof key_);
}

QByteArray PasswordProofs::digest(const QString& storedHash, const QString& password) const {
    // The NUL byte separates the two parts so that different splits of the same bytes give
    // different digests. The result is a 32-byte BLAKE2b keyed with key_.
    const QByteArray text = storedHash.toUtf8() + '\0' + password.toUtf8();
    QByteArray out(32, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(text.constData()),
                       size_t(text.size()), key_, sizeof key_);
    return out;
}

bool PasswordProofs::proven(const QString& account, const QString& storedHash,
                            const QString& password, Clock::time_point now) {
    // A lifetime of zero or less turns proofs off: nothing is proven, and remember stores nothing.
    if (lifetime_ <= Clock::duration::zero())
        return false;
    // The digest is computed before locking, so the mutex guards only the table.
    const QByteArray d = digest(storedHash, password);
    std::lock_guard lock(mutex_);
    const auto it = proofs_.constFind(account);
    // An expired proof does not match, but it stays in the table until eviction or replacement.
    // sodium_memcmp compares in constant time.
    return it != proofs_.cend() && now < it->until && it->digest.size() == d.size() &&
           sodium_memcmp(it->digest.constData(), d.constData(), size_t(d.size())) == 0;
}

void PasswordProofs::remember(const QString& account, const QString& storedHash,
                              const QString& password, Clock::time_point now) {
    if (lifetime_ <= Clock::duration::zero())
        return;
    const QByteArray d = digest(storedHash, password);
    std::lock_guard lock(mutex_);
    // Eviction runs only for a new account. An account that is already present gets a fresh proof
    // and expiry but keeps its place in order_.
    if (!proofs_.contains(account)) {
        while (int(proofs_.size()) >= capacity_ && !order_.empty()) {
            proofs_.remove(order_.front());
            order_.pop_front();
        }
        order_.push_back(account);
    }
    proofs_.insert(account, Proof{d, now + lifetime_});
}

// Unkeyed BLAKE2b-256, returned as 64 lowercase hex characters. The same key always gives the same
// digest, so it can be looked up.
QString keyDigest(const QString& key) {
    const QByteArray k = key.toUtf8();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(k.constData()),
                       k.size(), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 32).toHex());
}

// Both sides are compared as hex text: first by length, then with sodium_memcmp.
bool keyMatches(const QString& storedDigest, const QString& key) {
    const QByteArray a = storedDigest.toLatin1();
    const QByteArray b = keyDigest(key).toLatin1();
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

// ---- Failure counts ----------------------------------------------------------------

bool FailureRule::stale(const FailureCount& c, qint64 now) const {
    // A count is stale once no lock remains and the last failure is older than the longer of
    // longestMs and windowMs.
    return now >= c.lockedUntil && now - c.last > std::max(longestMs, windowMs);
}

FailureCount FailureRule::inWindow(std::optional<FailureCount> c, qint64 now) const {
    // Candidates are now, last (if at least one failure) and leakFrom (if at least two). Times at
    // or before now minus windowMs are dropped, and at most free of them are kept, newest first.
    std::vector<qint64> times{now};
    if (c && c->failures >= 1)
        times.push_back(c->last);
    if (c && c->failures >= 2)
        times.push_back(c->leakFrom);
    std::erase_if(times, [&](qint64 t) { return t <= now - windowMs; });
    const int lines = std::min(int(times.size()), std::clamp(free, 1, 3));
    times.resize(size_t(lines));
    // Example: free 3, windowMs 1000, stored failures 2 with last 500 and leakFrom 200, now 1100.
    // All three times stay, so e has failures 3, last 1100 and leakFrom 500. The lock lasts until
    // 200 + 1000 = 1200, and forgetAt is max(1200, 2101) = 2101.
    FailureCount e{lines, times[0], 0, lines > 1 ? times[1] : 0, 0};
    if (lines >= free)
        e.lockedUntil = times[size_t(lines) - 1] + windowMs;
    e.forgetAt = std::max(e.lockedUntil, e.last + windowMs + 1);
    return e;
}

FailureCount FailureRule::failed(std::optional<FailureCount> c, qint64 now) const {
    // A positive window replaces the doubling rule completely.
    if (windowMs > 0)
        return inWindow(c, now);
    if (!c || stale(*c, now))
        c = FailureCount{0, now, 0, now, 0}; // no lock yet
    FailureCount e = *c;
    // Whole leak periods since leakFrom each remove one failure, and leakFrom advances by those
    // periods only. Example: leakEveryMs 1000, failures 2, leakFrom 0, now 2500: two periods pass,
    // so failures becomes 0, then this failure makes 1, and leakFrom becomes 2000.
    if (leakEveryMs > 0) {
        const qint64 periods = (now - e.leakFrom) / leakEveryMs;
        e.failures = int(std::max<qint64>(0, e.failures - periods));
        e.leakFrom += periods * leakEveryMs;
    }
    ++e.failures;
    e.last = now;
    // Example: free 3, firstDelayMs 2000. The third failure locks for 2000 ms, the fourth for 4000
    // ms, and so on up to longestMs. The doublings are capped at 30 to keep the shift in range.
    if (e.failures >= free) {
        const int doublings = std::min(e.failures - free, 30);
        e.lockedUntil = now + std::min(firstDelayMs * (qint64(1) << doublings), longestMs);
    }
    e.forgetAt = std::max(e.lockedUntil, e.last + longestMs + 1);
    return e;
}

qint64 CountTable::millis(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

namespace {
qint64 ms(CountTable::Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}
FailureRule ruleOf(int free, CountTable::Clock::duration firstDelay,
                   CountTable::Clock::duration longest, CountTable::Clock::duration leakEvery) {
    // free is at least 1, and windowMs stays 0, so these rules use doubling and never a window.
    return {std::max(free, 1), ms(firstDelay), ms(longest), ms(leakEvery)};
}
} // namespace

FailureTable::FailureTable(int free, Clock::duration firstDelay, Clock::duration longest,
                           int capacity, Clock::duration leakEvery)
    : FailureTable(ruleOf(free, firstDelay, longest, leakEvery), capacity) {}

FailureTable::FailureTable(const FailureRule& rule, int capacity, Repository* keep, QString name)
    : rule_(rule), capacity_(std::max(capacity, 1)), keep_(keep), name_(std::move(name)) {
    // free is raised to 1 here as well, since a FailureRule may arrive directly with 0.
    rule_.free = std::max(rule_.free, 1);
    if (!keep_)
        return;
    // Only locks still holding at start are read, at most capacity_ of them, and they enter order_
    // in the order the repository returns them.
    for (const auto& [key, count] : keep_->lockedCounts(name_, millis(Clock::now()), capacity_)) {
        order_.push_back(key);
        entries_.insert(key, Entry{count, std::prev(order_.end())});
    }
}

// Each Entry holds its own position in order_, so removing it from both containers needs no
// search.
void FailureTable::erase(QHash<QString, Entry>::iterator it) {
    order_.erase(it->order);
    entries_.erase(it);
}

int FailureTable::size() const {
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

bool FailureTable::locked(const QString& key, Clock::time_point time) {
    std::lock_guard lock(mutex_);
    return lockedNow(key, millis(time));
}

void FailureTable::fail(const QString& key, Clock::time_point time) {
    const qint64 now = millis(time);
    std::optional<FailureCount> after;
    {
        std::lock_guard lock(mutex_);
        // The new count is computed under the mutex. The repository write in keep happens after
        // the mutex is released.
        after = failNow(key, now);
    }
    keep(key, after, now);
}

bool FailureTable::take(const QString& key, Clock::time_point time) {
    const qint64 now = millis(time);
    std::optional<FailureCount> after;
    {
        std::lock_guard lock(mutex_);
        // The lock check and the count happen in one critical section, so two callers cannot both
        // pass a single remaining free step.
        if (lockedNow(key, now))
            return false;
        after = failNow(key, now);
        // No count means the table was full of locked keys and refused this one, so the step is
        // refused too.
        if (!after)
            return false;
    }
    keep(key, after, now);
    return true;
}

// Only a lock needs to outlive the process; counts below it start afresh.
void FailureTable::keep(const QString& key, const std::optional<FailureCount>& count, qint64 now) {
    // Only a count that leaves the key locked is written, and it replaces whatever the repository
    // held for the key.
    if (keep_ && count && FailureRule::locked(*count, now))
        keep_->changeCount(name_, key, now,
                           [&](const std::optional<FailureCount>&) { return *count; });
}

void FailureTable::forget(const QString& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it != entries_.end())
        erase(it);
}

bool FailureTable::lockedNow(const QString& key, qint64 now) {
    const auto it = entries_.find(key);
    // As a side effect, evictable moves the locked keys it scans to the back of order_.
    if (it == entries_.end()) // a new key while every key holds a lock: refused
        return entries_.size() >= capacity_ && evictable(now) == entries_.end();
    // Stale entries are dropped when read, so a key that has been quiet for long enough starts
    // again from nothing.
    if (rule_.stale(it->count, now)) {
        erase(it);
        return false;
    }
    return FailureRule::locked(it->count, now);
}

std::optional<FailureCount> FailureTable::failNow(const QString& key, qint64 now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (entries_.size() >= capacity_) {
            const auto victim = evictable(now);
            if (victim == entries_.end())
                return std::nullopt;
            erase(victim);
        }
        order_.push_back(key);
        // The entry is inserted first and then given the count for one failure. Its position at
        // the back marks it as the most recently failed.
        it = entries_.insert(key, Entry{FailureCount{}, std::prev(order_.end())});
        it->count = rule_.failed(std::nullopt, now);
        return it->count;
    }
    // Moving the key to the back keeps order_ sorted from least recently failed to most recently
    // failed.
    order_.splice(order_.end(), order_, it->order);
    it->count = rule_.failed(it->count, now);
    return it->count;
}

QHash<QString, FailureTable::Entry>::iterator FailureTable::evictable(qint64 now) {
    // At most 64 keys are examined per call. Each locked key found is moved to the back, so the
    // next call looks at other keys. This relies on every key in order_ also being in entries_.
    constexpr int Scan = 64;
    for (int scanned = 0; scanned < Scan && !order_.empty(); ++scanned) {
        const auto it = entries_.find(order_.front());
        if (!FailureRule::locked(it->count, now))
            return it;
        order_.splice(order_.end(), order_, it->order);
    }
    return entries_.end();
}

StoredFailureTable::StoredFailureTable(Repository& repo, QString name, const FailureRule& rule)
    : repo_(repo), name_(std::move(name)), rule_(rule) {}

bool StoredFailureTable::locked(const QString& key, Clock::time_point time) {
    // A key with no stored count is not locked.
    const auto count = repo_.readCount(name_, key);
    return count && FailureRule::locked(*count, millis(time));
}

void StoredFailureTable::fail(const QString& key, Clock::time_point time) {
    const qint64 now = millis(time);
    // The repository passes the stored count, or none, and stores what rule_.failed returns.
    repo_.changeCount(name_, key, now,
                      [&](const std::optional<FailureCount>& c) { return rule_.failed(c, now); });
}

bool StoredFailureTable::take(const QString& key, Clock::time_point time) {
    std::unique_lock lock(mutex_);
    // Callers arriving for the same key while no round is gathering start one. Each later caller
    // joins it and takes the next index.
    std::shared_ptr<Round>& gathering = gathering_[key];
    if (!gathering)
        gathering = std::make_shared<Round>();
    // The shared_ptr keeps the Round alive after gathering_ drops it, until every caller of that
    // round has read its result.
    const std::shared_ptr<Round> round = gathering;
    const int mine = round->steps++;
    if (mine > 0) { // another caller sends this round
        roundDone_.wait(lock, [&] { return round->done; });
        if (round->error)
            std::rethrow_exception(round->error);
        // An error from the database call reaches every caller of the round. Otherwise each caller
        // reads its own answer at its own index.
        return round->open[size_t(mine)];
    }
    // One round per key is in flight at a time. While this caller waits here, others can still
    // join its round.
    roundDone_.wait(lock, [&] { return !sending_.contains(key); });
    gathering_.remove(key); // later callers gather the next round
    sending_.insert(key);
    // The step count is read only after waiting, so it includes every caller that joined in the
    // meantime. The mutex is released for the database call.
    const int steps = round->steps;
    lock.unlock();
    std::vector<bool> open;
    std::exception_ptr error;
    try {
        open = takeSteps(key, steps, millis(time));
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    sending_.remove(key);
    round->open = std::move(open);
    round->error = error;
    round->done = true;
    roundDone_.notify_all();
    if (error)
        std::rethrow_exception(error);
    return round->open[0];
}

// Example: callers A, B and C share a round and the stored key is open. If the second counted step
// sets a lock, open is {true, true, false}, and only C is refused.
std::vector<bool> StoredFailureTable::takeSteps(const QString& key, int steps, qint64 now) {
    std::vector<bool> open;
    repo_.changeCount(name_, key, now, [&](const std::optional<FailureCount>& stored) {
        // open is reset on every run of the function, then each step is judged against the count
        // as updated by the steps before it.
        open.assign(size_t(steps), false);
        std::optional<FailureCount> c = stored;
        for (int i = 0; i < steps; ++i) {
            open[size_t(i)] = !c || !FailureRule::locked(*c, now);
            if (open[size_t(i)])
                c = rule_.failed(c, now);
        }
        return *c;
    });
    return open;
}

void StoredFailureTable::forget(const QString& key) {
    repo_.forgetCount(name_, key);
}

// ---- Log-in guard ------------------------------------------------------------------

namespace {

// The newline separates account from address inside the pair key.
QString pairKey(const QString& account, const QString& address) {
    return account + u'\n' + address;
}

// This process's own list, bounded like the tables: an account forgotten here
// only loses the exemption of its addresses.
class LocalKnownAddresses final : public KnownAddresses {
public:
    // Holds at most PerAccount addresses per account, the newest first. Once the account count
    // exceeds capacity_, whichever account the hash iterates first is erased.
    explicit LocalKnownAddresses(int capacity) : capacity_(capacity) {}
    bool known(const QString& account, const QString& address) override {
        const auto it = addresses_.find(account);
        return it != addresses_.end() && it->contains(address);
    }
    void remember(const QString& account, const QString& address) override {
        QStringList& list = addresses_[account];
        list.removeAll(address);
        list.prepend(address);
        if (list.size() > PerAccount)
            list.removeLast();
        if (addresses_.size() > capacity_)
            addresses_.erase(addresses_.begin());
    }

private:
    int capacity_;
    QHash<QString, QStringList> addresses_;
};

class StoredKnownAddresses final : public KnownAddresses {
public:
    explicit StoredKnownAddresses(Repository& repo) : repo_(repo) {}
    bool known(const QString& account, const QString& address) override {
        return repo_.knownAddress(account, address);
    }
    void remember(const QString& account, const QString& address) override {
        // The address is written only when it is not already known. The repository receives the
        // current time and the per-account limit.
        if (!repo_.knownAddress(account, address))
            repo_.rememberAddress(account, address, CountTable::millis(CountTable::Clock::now()),
                                  PerAccount);
    }

private:
    Repository& repo_;
};

// Log-in rules never leak: a count falls only when it goes stale or is forgotten.
FailureRule loginRule(int free, const LoginGuard::Limits& l) {
    return ruleOf(free, l.firstDelay, l.longest, CountTable::Clock::duration::zero());
}

} // namespace

// The three tables use distinct names, so the counts they keep in a repository do not mix.
LoginGuard::LoginGuard(const Limits& l, std::function<Clock::time_point()> clock, Repository* keep)
    : clock_(std::move(clock)),
      pairs_(std::make_unique<FailureTable>(loginRule(l.perAccountAndAddress, l), l.tableSize, keep,
                                            QStringLiteral("login-pair"))),
      addresses_(std::make_unique<FailureTable>(loginRule(l.perAddress, l), l.tableSize, keep,
                                                QStringLiteral("login-address"))),
      accounts_(std::make_unique<FailureTable>(loginRule(l.perAccount, l), l.tableSize, keep,
                                               QStringLiteral("login-account"))),
      known_(std::make_unique<LocalKnownAddresses>(l.tableSize)) {}

// In shared mode every count and known address lives in the repository, and the clock is always
// the system clock.
LoginGuard::LoginGuard(const Limits& l, Repository& shared)
    : clock_(&Clock::now),
      pairs_(std::make_unique<StoredFailureTable>(shared, QStringLiteral("login-pair"),
                                                  loginRule(l.perAccountAndAddress, l))),
      addresses_(std::make_unique<StoredFailureTable>(shared, QStringLiteral("login-address"),
                                                      loginRule(l.perAddress, l))),
      accounts_(std::make_unique<StoredFailureTable>(shared, QStringLiteral("login-account"),
                                                     loginRule(l.perAccount, l))),
      known_(std::make_unique<StoredKnownAddresses>(shared)), shared_(true) {}

LoginGuard::~LoginGuard() = default;

// In shared mode no mutex is taken, and calls rely on each table's own synchronisation. Locally,
// one mutex serialises the three tables and the known list.
std::unique_lock<std::mutex> LoginGuard::lockLocal() {
    return shared_ ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(mutex_);
}

bool LoginGuard::allowed(const QString& account, const QString& address) {
    const auto lock = lockLocal();
    const auto now = clock_();
    // A locked pair or address always refuses. The account's lock is ignored for an address that
    // has logged in to this account before.
    if (pairs_->locked(pairKey(account, address), now) || addresses_->locked(address, now))
        return false;
    return known_->known(account, address) || !accounts_->locked(account, now);
}

void LoginGuard::failed(const QString& account, const QString& address) {
    const auto lock = lockLocal();
    const auto now = clock_();
    // Every failure counts against all three keys, including those for addresses known to the
    // account.
    pairs_->fail(pairKey(account, address), now);
    addresses_->fail(address, now);
    accounts_->fail(account, now);
}

void LoginGuard::succeeded(const QString& account, const QString& address) {
    const auto lock = lockLocal();
    // Only the pair count is cleared. The address and account counts stay until they go stale.
    pairs_->forget(pairKey(account, address));
    known_->remember(account, address);
}

} // namespace talvern::club
