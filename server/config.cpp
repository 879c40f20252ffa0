/*
 * Builds a ClubConfig from an INI file laid over the struct's built-in defaults, and fills in the
 * data paths that depend on the user's data folder. load() first checks that the file can be read
 * and parsed. A Reader then walks every known key: an absent key keeps its default, a present one
 * replaces it, and a malformed or out-of-range one marks the load failed. Checks that span several
 * keys run after all keys are read. Any failure yields no config, and fillDefaults() only touches
 * the two paths still empty.
 */
#include "config.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace talvern::club {

// Qt's writable generic data location with a fixed subfolder appended; both paths in
// fillDefaults() are built under it.
QString ClubConfig::defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Fyn/TalvernClub");
}

void ClubConfig::fillDefaults() {
    // Only empty values are replaced, so a path given by the file survives; the database gets the
    // sqlite: prefix that marks its kind.
    if (database.isEmpty())
        database = QStringLiteral("sqlite:") + defaultDataFolder() + QStringLiteral("/club.sqlite");
    if (avatarFolder.isEmpty())
        avatarFolder = defaultDataFolder() + QStringLiteral("/avatars");
}

namespace {

// Every reader leaves its target untouched when the key is absent. Any bad value clears ok and
// writes through error, which must therefore be non-null; a later bad key overwrites the message,
// so it names the last one found.
struct Reader {
    QSettings& s;
    QString* error;
    bool ok = true;

    void text(const char* key, QString& out) {
        if (s.contains(key))
            out = s.value(key).toString();
    }
    void flag(const char* key, bool& out) {
        if (!s.contains(key))
            return;
        // Lower-cased first, so True and YES count; text outside the six accepted words is an
        // error and leaves the flag as it was.
        const QString v = s.value(key).toString().toLower();
        if (v == u"true" || v == u"yes" || v == u"1")
            out = true;
        else if (v == u"false" || v == u"no" || v == u"0")
            out = false;
        else
            bad(key);
    }
    template <class T> void number(const char* key, T& out, qint64 min, qint64 max) {
        if (!s.contains(key))
            return;
        bool isNumber = false;
        // Parsed as 64-bit and checked against the inclusive bounds before narrowing to T, so the
        // cast only sees allowed values; threads=1 or threads=abc fails and leaves 32.
        const qint64 v = s.value(key).toString().toLongLong(&isNumber);
        if (!isNumber || v < min || v > max)
            return bad(key);
        out = static_cast<T>(v);
    }
    void bad(const char* key) {
        ok = false;
        *error = QStringLiteral("bad value for %1").arg(key);
    }
};

} // namespace

std::optional<ClubConfig> ClubConfig::load(const QString& file, QString* error) {
    ClubConfig c;
    // An unreadable or unparsable file fails before any value is read.
    if (!QFileInfo(file).isReadable()) {
        *error = QStringLiteral("cannot read ") + file;
        return std::nullopt;
    }
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot parse ") + file;
        return std::nullopt;
    }
    Reader r{s, error};
    QString listen;
    r.text("server/listen", listen);
    if (!listen.isEmpty()) {
        const int colon = listen.lastIndexOf(u':');
        bool portOk = false;
        c.listenHost = listen.left(colon);
        c.listenPort = listen.mid(colon + 1).toInt(&portOk);
        if (colon <= 0 || !portOk || c.listenPort < 0 || c.listenPort > 65535)
            r.bad("server/listen");
    }
    r.text("server/db", c.database);
    r.text("server/public_url", c.publicUrl);
    r.number("server/threads", c.threads, 2, 1024);
    r.number("server/read_timeout_seconds", c.readTimeoutSeconds, 1, 300);
    r.number("server/write_timeout_seconds", c.writeTimeoutSeconds, 1, 300);
    r.number("server/idle_timeout_seconds", c.idleTimeoutSeconds, 1, 300);
    r.number("server/max_connections", c.maxConnections, 1, 100000);
    r.number("server/max_connections_per_address", c.maxConnectionsPerAddress, 1, 100000);
    r.number("server/downloads_at_once", c.downloadsAtOnce, 1, 10000);
    r.number("server/download_min_rate", c.downloadMinRate, 1024, qint64(1) << 40);
    r.number("server/header_max_bytes", c.headerMaxBytes, 1024, 1024 * 1024);
    r.number("server/header_max_lines", c.headerMaxLines, 8, 10000);
    r.flag("server/trust_forwarded_for", c.trustForwardedFor);
    r.number("server/db_connections", c.dbConnections, 0, 1000);
    r.flag("server/metrics", c.metrics);
    r.text("server/metrics_listen", c.metricsListen);
    // Only the port part is checked; naming a metrics address turns metrics on even when
    // server/metrics is false or absent.
    if (!c.metricsListen.isEmpty()) {
        const int colon = c.metricsListen.lastIndexOf(u':');
        bool portOk = false;
        const int port = c.metricsListen.mid(colon + 1).toInt(&portOk);
        if (colon <= 0 || !portOk || port < 0 || port > 65535)
            r.bad("server/metrics_listen");
        c.metrics = true;
    }
    r.text("server/tls_certificate", c.tlsCertificate);
    r.text("server/tls_key", c.tlsKey);
    r.flag("pathlist/top_ten_pause", c.topTenPause);
    r.flag("pathlist/chat_pause", c.chatPause);
    r.flag("pathlist/news_show", c.newsShow);
    r.text("pathlist/news_text", c.newsText);
    r.text("pathlist/news_line2", c.newsLine2);
    r.text("pathlist/news_link", c.newsLink);
    r.text("pathlist/apk_link", c.apkLink);
    r.text("pathlist/store_link", c.storeLink);
    r.text("avatars/folder", c.avatarFolder);
    r.number("avatars/max_bytes", c.avatarMaxBytes, 1024, 10 * 1024 * 1024);
    r.number("limits/form_max_bytes", c.formMaxBytes, 512, 1024 * 1024);
    r.number("limits/table_ttl_seconds", c.tableTtlSeconds, 1, 7 * 24 * 3600);
    r.number("limits/chat_keep", c.chatKeep, 10, 1000000);
    r.number("limits/max_transfer", c.maxTransfer, 1, 1000000000);
    r.number("limits/login_failures_per_account", c.loginFailuresPerAccount, 1, 100000);
    r.number("limits/login_failures_per_address", c.loginFailuresPerAddress, 1, 100000);
    r.number("limits/login_failures_per_account_anywhere", c.loginFailuresPerAccountAnywhere, 1,
             1000000);
    r.number("limits/login_first_delay_seconds", c.loginFirstDelaySeconds, 1, 3600);
    r.number("limits/login_window_seconds", c.loginWindowSeconds, 1, 86400);
    r.number("limits/login_table_size", c.loginTableSize, 10, 10000000);
    r.number("limits/login_checks_burst", c.loginChecksBurst, 1, 1000000);
    r.number("limits/login_checks_seconds", c.loginChecksSeconds, 0, 3600);
    r.number("limits/game_seconds", c.gameSeconds, 0, 3600);
    r.number("limits/chat_seconds", c.chatSeconds, 0, 3600);
    r.number("limits/chat_burst", c.chatBurst, 1, 1000);
    r.number("limits/chat_lines_per_minute", c.chatLinesPerMinute, 0, 3);
    r.number("limits/game_report_seconds", c.gameReportSeconds, 0, 3600);
    r.number("limits/launch_report_seconds", c.launchReportSeconds, 0, 86400);
    r.number("boards/chat", c.chatBoard, 1, 100000);
    r.number("boards/club", c.clubBoard, 1, 100000);
    r.number("boards/cycle_games", c.cycleGames, 1, 1000);
    r.number("boards/keep", c.boardKeep, 10, 10000000);
    r.number("boards/writes_per_address", c.writesPerAddress, 1, 100000000);
    r.number("boards/writes_window_seconds", c.writesWindowSeconds, 1, 86400);
    r.number("boards/award_first", c.awardFirst, 0, 1000000);
    r.number("boards/award_top_ten", c.awardTopTen, 0, 1000000);
    r.number("security/hash_parallel", c.hashParallel, 1, 64);
    r.number("security/create_hash_parallel", c.createHashParallel, 1, 64);
    r.number("security/hash_waiting", c.hashWaiting, 0, 1024);
    r.number("security/proof_seconds", c.proofSeconds, 0, 3600);
    r.number("members/per_address", c.membersPerAddress, 1, 1000000);
    r.number("members/window_seconds", c.membersWindowSeconds, 1, 30 * 86400);
    QString strength;
    r.text("security/hash_strength", strength);
    // Compared case-sensitively: only "minimum" changes the default, "interactive" or no value
    // keeps it, and any other text is an error.
    if (strength == u"minimum")
        c.hashStrength = HashStrength::Minimum;
    else if (!strength.isEmpty() && strength != u"interactive")
        r.bad("security/hash_strength");
    // A certificate without a key, or a key without a certificate, is refused: HTTPS needs both or
    // neither.
    if (c.tlsCertificate.isEmpty() != c.tlsKey.isEmpty())
        r.bad("server/tls_certificate and server/tls_key");
    // Reached only after every key has been read, so every value is checked even when an early one
    // was bad.
    if (!r.ok)
        return std::nullopt;
    return c;
}

} // namespace talvern::club
