#include "security.h"

#include <sodium.h>

#include <stdexcept>

namespace talvern::club {

PasswordHasher::PasswordHasher(HashStrength strength, int parallel, int waiting)
    : slots_(std::clamp(parallel, 1, 64)), maxWaiting_(std::max(waiting, 0)) {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    const bool strong = strength == HashStrength::Interactive;
    ops_ = strong ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    mem_ = strong ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
}

void PasswordHasher::acquire() {
    if (slots_.try_acquire())
        return;
    if (waiting_.fetch_add(1) >= maxWaiting_) {
        waiting_.fetch_sub(1);
        throw HashersBusy();
    }
    slots_.acquire();
    waiting_.fetch_sub(1);
}

QString PasswordHasher::hash(const QString& password) {
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    acquire();
    const int rc = crypto_pwhash_str_alg(out, pw.constData(), pw.size(), ops_, mem_,
                                         crypto_pwhash_ALG_ARGON2ID13);
    slots_.release();
    if (rc != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(out);
}

bool PasswordHasher::verify(const QString& storedHash, const QString& password) {
    const QByteArray stored = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    acquire();
    const bool ok = crypto_pwhash_str_verify(stored.constData(), pw.constData(), pw.size()) == 0;
    slots_.release();
    return ok;
}

QString keyDigest(const QString& key) {
    const QByteArray k = key.toUtf8();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(k.constData()),
                       k.size(), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 32).toHex());
}

bool keyMatches(const QString& storedDigest, const QString& key) {
    const QByteArray a = storedDigest.toLatin1();
    const QByteArray b = keyDigest(key).toLatin1();
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

// ---- Failure counts ----------------------------------------------------------------

bool FailureRule::stale(const FailureCount& c, qint64 now) const {
    return now >= c.lockedUntil && now - c.last > longestMs;
}

FailureCount FailureRule::failed(std::optional<FailureCount> c, qint64 now) const {
    if (!c || stale(*c, now))
        c = FailureCount{0, now, 0, now, 0}; // no lock yet
    FailureCount e = *c;
    if (leakEveryMs > 0) {
        const qint64 periods = (now - e.leakFrom) / leakEveryMs;
        e.failures = int(std::max<qint64>(0, e.failures - periods));
        e.leakFrom += periods * leakEveryMs;
    }
    ++e.failures;
    e.last = now;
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
    return {std::max(free, 1), ms(firstDelay), ms(longest), ms(leakEvery)};
}
} // namespace

FailureTable::FailureTable(int free, Clock::duration firstDelay, Clock::duration longest,
                           int capacity, Clock::duration leakEvery)
    : rule_(ruleOf(free, firstDelay, longest, leakEvery)), capacity_(std::max(capacity, 1)) {}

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
    std::lock_guard lock(mutex_);
    failNow(key, millis(time));
}

bool FailureTable::take(const QString& key, Clock::time_point time) {
    std::lock_guard lock(mutex_);
    const qint64 now = millis(time);
    if (lockedNow(key, now))
        return false;
    failNow(key, now);
    return true;
}

void FailureTable::forget(const QString& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it != entries_.end())
        erase(it);
}

bool FailureTable::lockedNow(const QString& key, qint64 now) {
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return false;
    if (rule_.stale(it->count, now)) {
        erase(it);
        return false;
    }
    return FailureRule::locked(it->count, now);
}

void FailureTable::failNow(const QString& key, qint64 now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (entries_.size() >= capacity_)
            evictOne(now);
        order_.push_back(key);
        it = entries_.insert(key, Entry{FailureCount{}, std::prev(order_.end())});
        it->count = rule_.failed(std::nullopt, now);
        return;
    }
    order_.splice(order_.end(), order_, it->order);
    it->count = rule_.failed(it->count, now);
}

// The least recently failed key among the oldest few whose lock has ended;
// when all of those still hold, the one whose lock ends first.
void FailureTable::evictOne(qint64 now) {
    constexpr int Scan = 64;
    auto victim = entries_.end();
    int scanned = 0;
    for (auto k = order_.begin(); k != order_.end() && scanned < Scan; ++k, ++scanned) {
        const auto it = entries_.find(*k);
        if (now >= it->count.lockedUntil) {
            victim = it;
            break;
        }
        if (victim == entries_.end() || it->count.lockedUntil < victim->count.lockedUntil)
            victim = it;
    }
    if (victim != entries_.end())
        erase(victim);
}

StoredFailureTable::StoredFailureTable(Repository& repo, QString name, const FailureRule& rule)
    : repo_(repo), name_(std::move(name)), rule_(rule) {}

bool StoredFailureTable::locked(const QString& key, Clock::time_point time) {
    const auto count = repo_.readCount(name_, key);
    return count && FailureRule::locked(*count, millis(time));
}

void StoredFailureTable::fail(const QString& key, Clock::time_point time) {
    const qint64 now = millis(time);
    repo_.changeCount(name_, key, now,
                      [&](const std::optional<FailureCount>& c) { return rule_.failed(c, now); });
}

bool StoredFailureTable::take(const QString& key, Clock::time_point time) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Round>& gathering = gathering_[key];
    if (!gathering)
        gathering = std::make_shared<Round>();
    const std::shared_ptr<Round> round = gathering;
    const int mine = round->steps++;
    if (mine > 0) { // another caller sends this round
        roundDone_.wait(lock, [&] { return round->done; });
        if (round->error)
            std::rethrow_exception(round->error);
        return round->open[size_t(mine)];
    }
    roundDone_.wait(lock, [&] { return !sending_.contains(key); });
    gathering_.remove(key); // later callers gather the next round
    sending_.insert(key);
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

std::vector<bool> StoredFailureTable::takeSteps(const QString& key, int steps, qint64 now) {
    std::vector<bool> open;
    repo_.changeCount(name_, key, now, [&](const std::optional<FailureCount>& stored) {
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

QString pairKey(const QString& account, const QString& address) {
    return account + u'\n' + address;
}

// This process's own list, bounded like the tables: an account forgotten here
// only loses the exemption of its addresses.
class LocalKnownAddresses final : public KnownAddresses {
public:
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
        if (!repo_.knownAddress(account, address))
            repo_.rememberAddress(account, address, CountTable::millis(CountTable::Clock::now()),
                                  PerAccount);
    }

private:
    Repository& repo_;
};

FailureRule loginRule(int free, const LoginGuard::Limits& l) {
    return ruleOf(free, l.firstDelay, l.longest, CountTable::Clock::duration::zero());
}

} // namespace

LoginGuard::LoginGuard(const Limits& l, std::function<Clock::time_point()> clock)
    : clock_(std::move(clock)), pairs_(std::make_unique<FailureTable>(
                                    l.perAccountAndAddress, l.firstDelay, l.longest, l.tableSize)),
      addresses_(
          std::make_unique<FailureTable>(l.perAddress, l.firstDelay, l.longest, l.tableSize)),
      accounts_(std::make_unique<FailureTable>(l.perAccount, l.firstDelay, l.longest, l.tableSize)),
      known_(std::make_unique<LocalKnownAddresses>(l.tableSize)) {}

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

std::unique_lock<std::mutex> LoginGuard::lockLocal() {
    return shared_ ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(mutex_);
}

bool LoginGuard::allowed(const QString& account, const QString& address) {
    const auto lock = lockLocal();
    const auto now = clock_();
    if (pairs_->locked(pairKey(account, address), now) || addresses_->locked(address, now))
        return false;
    return known_->known(account, address) || !accounts_->locked(account, now);
}

void LoginGuard::failed(const QString& account, const QString& address) {
    const auto lock = lockLocal();
    const auto now = clock_();
    pairs_->fail(pairKey(account, address), now);
    addresses_->fail(address, now);
    accounts_->fail(account, now);
}

void LoginGuard::succeeded(const QString& account, const QString& address) {
    const auto lock = lockLocal();
    pairs_->forget(pairKey(account, address));
    known_->remember(account, address);
}

} // namespace talvern::club
