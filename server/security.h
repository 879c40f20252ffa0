#pragma once
// Password hashes (Argon2id), tournament key digests and the log-in guard.

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>
#include <semaphore>

namespace talvern::club {

enum class HashStrength { Interactive, Minimum };

// Argon2id through libsodium, at most `parallel` hashes at once (each takes
// tens of milliseconds and 64 MiB at the interactive strength).
class PasswordHasher {
public:
    explicit PasswordHasher(HashStrength strength, int parallel = 2);
    QString hash(const QString& password);
    bool verify(const QString& storedHash, const QString& password);

private:
    unsigned long long ops_;
    size_t mem_;
    std::counting_semaphore<64> slots_;
};

// The tournament key is 30 random letters and digits: a keyed-free BLAKE2b
// digest is enough to keep it out of the database in the clear.
QString keyDigest(const QString& key);
bool keyMatches(const QString& storedDigest, const QString& key);

// Counts failed password checks per account and per address over a sliding
// window; while either count is at its limit, checks are refused (429).
class LoginGuard {
public:
    LoginGuard(int perAccount, int perAddress, std::chrono::seconds window);
    bool allowed(const QString& account, const QString& address);
    void failed(const QString& account, const QString& address);
    void succeeded(const QString& account);

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        int failures = 0;
    };
    int count(QHash<QString, Window>& map, const QString& key);

    int perAccount_, perAddress_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    QHash<QString, Window> accounts_, addresses_;
};

} // namespace talvern::club
