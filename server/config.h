#pragma once
// The club server's settings: built-in defaults, then the configuration file
// (INI), then the command line.

#include "security.h"

#include "core/photorules.h"

#include <QString>

#include <optional>

namespace talvern::club {

struct ClubConfig {
    // [server]
    QString listenHost = QStringLiteral("127.0.0.1");
    int listenPort = 8470;
    QString database; // sqlite:PATH or postgresql://...
    // The base of the addresses the path list hands out; empty: the address
    // the caller used (its Host header), else the listen address.
    QString publicUrl;
    int threads = 32;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10; // plain HTTP: a whole reply, from ready to its last byte
    // Plain HTTP connections wait in the gate, not on workers (gate.h).
    int idleTimeoutSeconds = 5;
    int maxConnections = 512;
    int maxConnectionsPerAddress = 128; // not applied with trustForwardedFor (the proxy's job)
    int downloadsAtOnce = 16;
    qint64 downloadMinRate = 64 * 1024; // bytes per second a download may take, on average
    int headerMaxBytes = 16 * 1024;
    int headerMaxLines = 64;
    int dbConnections = 0;          // PostgreSQL sessions of this process (0: by the machine)
    bool metrics = false;           // GET /metrics (Prometheus text)
    QString metricsListen;          // host:port: /metrics there instead of on the club's port
    bool trustForwardedFor = false; // behind a proxy: the caller's address from X-Forwarded-For
    QString tlsCertificate, tlsKey; // both set: serve HTTPS

    // [pathlist]
    bool topTenPause = false, chatPause = false;
    bool newsShow = false;
    QString newsText, newsLine2, newsLink;
    QString apkLink, storeLink;

    // [avatars]
    QString avatarFolder;
    qint64 avatarMaxBytes = photo::MaxBytes;

    // [limits]
    qint64 formMaxBytes = 16 * 1024;
    int tableTtlSeconds = 1800;
    int chatKeep = 1000;
    qint64 maxTransfer = 1000000;
    // Failed log-ins: free failures per account and address, per address,
    // and per account from addresses it never logged in from; then delays
    // from the first one, doubling up to the window, which is also how long
    // a count is kept; and how many keys each count table holds.
    int loginFailuresPerAccount = 5;
    int loginFailuresPerAddress = 50;
    int loginFailuresPerAccountAnywhere = 200;
    int loginFirstDelaySeconds = 2;
    int loginWindowSeconds = 900;
    int loginTableSize = 100000;
    // Password checks that pass, per account and address: a burst, then one
    // per this many seconds (a loop of correct log-ins is held like failures).
    int loginChecksBurst = 60;
    int loginChecksSeconds = 1;
    // The shortest game: a game for the global rating or the tournament
    // begins no sooner than this after the last one began, and a game won or
    // drawn is written no sooner than this after it began.
    int gameSeconds = 15;
    // The chat, per address: one line per chat_seconds after a burst of
    // chat_burst, and at most chat_lines_per_minute in any minute (a third of
    // the ten lines the chat shows; 0: no such bound). 0 seconds: no limit.
    int chatSeconds = 15;
    int chatBurst = 2;
    int chatLinesPerMinute = 3;
    // World statistics reports per address: one game report per
    // game_report_seconds after a burst of 5, one launch report per
    // launch_report_seconds after a burst of 3.
    int gameReportSeconds = 10;
    int launchReportSeconds = 60;

    // [boards]
    int chatBoard = 100;
    int clubBoard = 325;
    int awardFirst = 25, awardTopTen = 10;
    int cycleGames = 10;       // a club cycle; its score is within ± this
    int boardKeep = 1000;      // entries a score board keeps (as many as the chat)
    int writesPerAddress = 60; // board writes per address before each further one waits
    int writesWindowSeconds = 60;

    // [security]
    HashStrength hashStrength = HashStrength::Interactive;
    int hashParallel = 2;       // password checks at once
    int createHashParallel = 1; // new members' hashes at once
    int hashWaiting = 4;        // callers queued per hasher before 503
    // A password verified lately is taken without hashing it again for this
    // long (kept in memory only, dropped when the stored hash changes).
    int proofSeconds = 120;

    // [members]: new members per address before each further one waits a
    // window (longer while it keeps trying).
    int membersPerAddress = 5;
    int membersWindowSeconds = 3600;

    // The folder for the default database and avatars in the user's data folder.
    static QString defaultDataFolder();
    // Reads `file` over the defaults; an unreadable file or a bad value fails.
    static std::optional<ClubConfig> load(const QString& file, QString* error);
    void fillDefaults();
};

} // namespace talvern::club
