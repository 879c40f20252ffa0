#include "security.h"

#include <sodium.h>

#include <stdexcept>

namespace talvern::club {

PasswordHasher::PasswordHasher(HashStrength strength, int parallel)
    : slots_(std::clamp(parallel, 1, 64)) {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    const bool strong = strength == HashStrength::Interactive;
    ops_ = strong ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    mem_ = strong ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
}

QString PasswordHasher::hash(const QString& password) {
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    slots_.acquire();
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
    slots_.acquire();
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

LoginGuard::LoginGuard(int perAccount, int perAddress, std::chrono::seconds window)
    : perAccount_(perAccount), perAddress_(perAddress), window_(window) {}

int LoginGuard::count(QHash<QString, Window>& map, const QString& key) {
    auto it = map.find(key);
    if (it == map.end())
        return 0;
    if (std::chrono::steady_clock::now() - it->start >= window_) {
        map.erase(it);
        return 0;
    }
    return it->failures;
}

bool LoginGuard::allowed(const QString& account, const QString& address) {
    std::lock_guard lock(mutex_);
    return count(accounts_, account) < perAccount_ && count(addresses_, address) < perAddress_;
}

void LoginGuard::failed(const QString& account, const QString& address) {
    std::lock_guard lock(mutex_);
    for (auto [map, key] : {std::pair{&accounts_, account}, std::pair{&addresses_, address}}) {
        if (count(*map, key) == 0)
            (*map)[key] = Window{std::chrono::steady_clock::now(), 0};
        ++(*map)[key].failures;
    }
    if (accounts_.size() > 100000 || addresses_.size() > 100000) { // bounded memory
        accounts_.clear();
        addresses_.clear();
    }
}

void LoginGuard::succeeded(const QString& account) {
    std::lock_guard lock(mutex_);
    accounts_.remove(account);
}

} // namespace talvern::club
