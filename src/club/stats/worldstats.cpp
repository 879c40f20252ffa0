/*
 * Sends the statistics page's club requests and reads their replies. Each request goes through the
 * shared ClubClient instance, bound to a receiver. The callbacks turn the raw reply into either a
 * bool or a TFynStat. The launch report chains a start report with updating InstallCounted and
 * writing the settings file.
 */
#include "worldstats.h"

#include "club/client/clubclient.h"
#include "core/wire.h"
#include "records/settings.h"

namespace talvern::worldstats {

using clubrequests::Request;

namespace {

// Every request carries the game kind number, as text, as its first value.
QString gameId() {
    return QString::number(kGameId);
}

// A request whose reply says "ok" after its last dollar sign.
void sendDollarOk(const QUrl& page, Request request, const QStringList& values, QObject* receiver,
                  std::function<void(bool)> done) {
    // A reply counts as success only when the transport reported ok and the text passes the
    // after-last-dollar check. A null done is skipped, so callers may pass none.
    ClubClient::instance().send(page, request, values, receiver, [done](const ClubReply& r) {
        if (done)
            done(r.ok && wire::okAfterLastDollar(r.text));
    });
}

} // namespace

// Fields are read by index: the counts start at 1, the last like is 4, the counters are 5 to 16,
// StatY is 17 and StatZ is 18. f.value gives an empty string past the end, so a short reply fails
// at its first missing number field, while the missing text fields 4 and 18 just stay empty.
std::optional<TFynStat> readStatReply(const QString& reply) {
    const std::optional<QString> payload = wire::dollarPayload(reply, u'*');
    if (!payload)
        return std::nullopt;
    const QStringList f = wire::splitFields(*payload);
    const auto integer = [&f](int i) { return wire::readInteger(f.value(i)); };
    TFynStat s;
    // GID comes from the constant and is never read from the reply.
    s.GID = kGameId;
    qint64* numbers[] = {&s.Stat1, &s.Stat2, &s.Stat3};
    for (int i = 0; i < 3; ++i) {
        const auto v = integer(i + 1);
        if (!v)
            return std::nullopt;
        *numbers[i] = *v;
    }
    s.Stat4 = f.value(4);
    for (int i = 0; i < 12; ++i) {
        const auto v = integer(5 + i);
        if (!v)
            return std::nullopt;
        s.StatX[static_cast<size_t>(i)] = *v;
    }
    const auto y = integer(17);
    if (!y)
        return std::nullopt;
    s.StatY = *y;
    s.StatZ = f.value(18);
    return s;
}

// Example: a won game against the computer gives {1,1,0,0,1,0,0,0,0,0,0,0} and a drawn one gives
// {1,0,0,1,0,...}. A network game on the program that was not its server gives all zeros.
GameCounters gameCounters(GameKind kind, bool host, TournamentResult result) {
    GameCounters c{};
    if (isComputerGame(kind)) {
        c[0] = 1;
        c[1] = c[4] = result == TournamentResult::Won ? 1 : 0;
        c[2] = c[5] = result == TournamentResult::Lost ? 1 : 0;
        c[3] = result == TournamentResult::Drawn ? 1 : 0;
    } else if (isNetworkGame(kind) && host) {
        c[6] = 1;
    }
    return c;
}

void readStats(const QUrl& page, QObject* receiver,
               std::function<void(bool ok, const TFynStat& stat)> done) {
    ClubClient& client = ClubClient::instance();
    client.setListReadTimeout();
    client.send(page, Request::ReadWorld, {gameId()}, receiver, [done](const ClubReply& r) {
        // A transport failure and an unreadable reply both end as ok false with a
        // default-constructed TFynStat.
        const std::optional<TFynStat> stat = r.ok ? readStatReply(r.text) : std::nullopt;
        done(stat.has_value(), stat.value_or(TFynStat{}));
    });
}

void reportStart(const QUrl& page, bool unique, QObject* receiver, std::function<void(bool)> done) {
    sendDollarOk(page, Request::ReportStart,
                 {gameId(), unique ? QStringLiteral("1") : QStringLiteral("0")}, receiver,
                 std::move(done));
}

void reportLike(const QUrl& page, const QString& nick, QObject* receiver,
                std::function<void(bool)> done) {
    sendDollarOk(page, Request::ReportLike, {gameId(), nick}, receiver, std::move(done));
}

void reportGame(const QUrl& page, const GameCounters& counters, QObject* receiver,
                std::function<void(bool)> done) {
    QStringList values{gameId()};
    // The values are the game id followed by the twelve counters in order, thirteen values in all.
    for (int c : counters)
        values << QString::number(c);
    sendDollarOk(page, Request::ReportGame, values, receiver, std::move(done));
}

void sendLaunchReport(TSettings& settings, const QString& programFolder, QObject* receiver,
                      std::function<void(bool)> done) {
    // unique is fixed before the request goes out, so the reply is judged against the state at
    // sending time.
    const bool unique = !settings.InstallCounted;
    reportStart(QUrl(settings.StatUrl), unique, receiver,
                [&settings, programFolder, unique, done](bool ok) {
                    // Only a unique report changes InstallCounted. The settings file is written
                    // after every reply, whether or not it succeeded.
                    if (unique)
                        settings.InstallCounted = ok;
                    WriteSettings(settings, programFolder);
                    if (done)
                        done(ok);
                });
}

} // namespace talvern::worldstats
