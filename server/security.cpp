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

// ---- Failure tables --------------------------------------------------------------

FailureTable::FailureTable(int free, Clock::duration firstDelay, Clock::duration longest,
                           int capacity, Clock::duration leakEvery)
    : free_(std::max(free, 1)), firstDelay_(firstDelay), longest_(longest), leakEvery_(leakEvery),
      capacity_(std::max(capacity, 1)) {}

void FailureTable::leak(Entry& e, Clock::time_point now) const {
    if (leakEvery_ <= Clock::duration::zero())
        return;
    const auto periods = (now - e.leakFrom) / leakEvery_;
    e.failures = int(std::max<qint64>(0, e.failures - periods));
    e.leakFrom += periods * leakEvery_;
}

bool FailureTable::stale(const Entry& e, Clock::time_point now) const {
    return now >= e.lockedUntil && now - e.last > longest_;
}

void FailureTable::erase(QHash<QString, Entry>::iterator it) {
    order_.erase(it->order);
    entries_.erase(it);
}

bool FailureTable::locked(const QString& key, Clock::time_point now) {
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return false;
    if (stale(*it, now)) {
        erase(it);
        return false;
    }
    return now < it->lockedUntil;
}

void FailureTable::fail(const QString& key, Clock::time_point now) {
    auto it = entries_.find(key);
    if (it != entries_.end() && stale(*it, now)) {
        erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        if (entries_.size() >= capacity_)
            evictOne(now);
        order_.push_back(key);
        it = entries_.insert(key, Entry{0, now, now, now, std::prev(order_.end())});
    } else {
        order_.splice(order_.end(), order_, it->order);
    }
    Entry& e = *it;
    leak(e, now);
    ++e.failures;
    e.last = now;
    if (e.failures >= free_) {
        const int doublings = std::min(e.failures - free_, 30);
        const auto delay =
            std::min<Clock::duration>(firstDelay_ * (qint64(1) << doublings), longest_);
        e.lockedUntil = now + delay;
    }
}

void FailureTable::forget(const QString& key) {
    const auto it = entries_.find(key);
    if (it != entries_.end())
        erase(it);
}

// The least recently failed key among the oldest few whose lock has ended;
// when all of those still hold, the one whose lock ends first.
void FailureTable::evictOne(Clock::time_point now) {
    constexpr int Scan = 64;
    auto victim = entries_.end();
    int scanned = 0;
    for (auto k = order_.begin(); k != order_.end() && scanned < Scan; ++k, ++scanned) {
        const auto it = entries_.find(*k);
        if (now >= it->lockedUntil) {
            victim = it;
            break;
        }
        if (victim == entries_.end() || it->lockedUntil < victim->lockedUntil)
            victim = it;
    }
    if (victim != entries_.end())
        erase(victim);
}

// ---- Log-in guard ------------------------------------------------------------------

namespace {
constexpr int KnownAddressesPerAccount = 8;

QString pairKey(const QString& account, const QString& address) {
    return account + u'\n' + address;
}
} // namespace

LoginGuard::LoginGuard(const Limits& l, std::function<Clock::time_point()> clock)
    : clock_(std::move(clock)), tableSize_(l.tableSize),
      pairs_(l.perAccountAndAddress, l.firstDelay, l.longest, l.tableSize),
      addresses_(l.perAddress, l.firstDelay, l.longest, l.tableSize),
      accounts_(l.perAccount, l.firstDelay, l.longest, l.tableSize) {}

bool LoginGuard::known(const QString& account, const QString& address) const {
    const auto it = knownAddresses_.find(account);
    return it != knownAddresses_.end() && it->contains(address);
}

bool LoginGuard::allowed(const QString& account, const QString& address) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    if (pairs_.locked(pairKey(account, address), now) || addresses_.locked(address, now))
        return false;
    return known(account, address) || !accounts_.locked(account, now);
}

void LoginGuard::failed(const QString& account, const QString& address) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    pairs_.fail(pairKey(account, address), now);
    addresses_.fail(address, now);
    accounts_.fail(account, now);
}

void LoginGuard::succeeded(const QString& account, const QString& address) {
    std::lock_guard lock(mutex_);
    pairs_.forget(pairKey(account, address));
    QStringList& list = knownAddresses_[account];
    list.removeAll(address);
    list.prepend(address);
    if (list.size() > KnownAddressesPerAccount)
        list.removeLast();
    // Bounded like the tables: an account forgotten here only loses the
    // exemption of its addresses.
    if (knownAddresses_.size() > tableSize_)
        knownAddresses_.erase(knownAddresses_.begin());
}

} // namespace talvern::club
