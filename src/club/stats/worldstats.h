#pragma once
// The world statistics of this game kind as the club keeps them: starts,
// unique starts (installations), likes and the game counters summed over all
// players. The reader of their reply, the counters of one finished game, and
// the four requests of the statistics page. No widgets.

#include "core/gamekind.h"
#include "core/records.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>

namespace talvern {

struct TSettings;

struct TFynStat {
    int GID = 25;
    qint64 Stat1 = 0;               // starts
    qint64 Stat2 = 0;               // unique starts
    qint64 Stat3 = 0;               // likes
    QString Stat4;                  // nickname of the last like
    std::array<qint64, 12> StatX{}; // totals of the game counters R1 to R12
    qint64 StatY = 0;               // read, not shown
    QString StatZ;                  // read, not shown
};

namespace worldstats {

// The game kind number the statistics are kept under.
inline constexpr int kGameId = 25;

// R1 to R12 of one finished game.
using GameCounters = std::array<int, 12>;

// The payload after the first "$" up to "*", split at spaces: starts, unique
// starts, likes, last like, twelve counters, StatY, StatZ. A number field
// that cannot be read (or is missing) fails the read.
std::optional<TFynStat> readStatReply(const QString& reply);

// The counters of a decided game: R1 to R6 for a game against the computer
// by its result, R7 for a game over a connection only on the program that
// was its server (so each such game counts once); all others 0.
GameCounters gameCounters(GameKind kind, bool host, TournamentResult result);

// ---- Requests to the statistics page (each bound to a receiver) ----------

void readStats(const QUrl& page, QObject* receiver,
               std::function<void(bool ok, const TFynStat& stat)> done);
// "stat2=" 1 for a unique start.
void reportStart(const QUrl& page, bool unique, QObject* receiver, std::function<void(bool)> done);
void reportLike(const QUrl& page, const QString& nick, QObject* receiver,
                std::function<void(bool)> done);
void reportGame(const QUrl& page, const GameCounters& counters, QObject* receiver,
                std::function<void(bool)> done = {});

// The report of one launch: a unique start while this installation has not
// been counted, else a plain one. A unique start that succeeds sets
// InstallCounted, one that fails leaves it unset so the next launch tries
// again. Then the settings file in programFolder is written. `settings`
// belongs to receiver's owner and outlives the request; done (optional)
// hears whether the report went through.
void sendLaunchReport(TSettings& settings, const QString& programFolder, QObject* receiver,
                      std::function<void(bool)> done = {});

} // namespace worldstats
} // namespace talvern
