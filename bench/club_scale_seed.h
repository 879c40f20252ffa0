#pragma once
// A club database of a given size, filled by bulk statements (not requests):
// members with statistics, profiles and balances, tournament accounts, full
// score boards, a full chat, world statistics and open tables. The rows are
// made by the database itself from a number series, with values that follow
// from the row number alone (the same club on SQLite and on PostgreSQL); the
// server's own migration then builds what it keeps beside the rows.
//
// Used by bench/club_scale (10,000 to 1,000,000 members) and by the plan
// check (a few thousand).

#include "core/clubrequests.h"
#include "sqlrepository.h"

#include <functional>

#include <QString>

namespace talvern::clubscale {

// Every seeded member's password and every seeded tournament account's key.
inline const QString SeedPassword = QStringLiteral("seed1234");
inline const QString SeedKey = QStringLiteral("Seed0Key1Seed2Key3Seed4Key5See");
// The score boards filled, the chat, and the game kind of the tables.
inline constexpr int ScoreBoards[] = {25, 125, 325};
inline constexpr int ChatBoard = 100;
inline constexpr int TableKind = 25;

// Seeded names: member i is "M<i>", tournament account i is "T<i>", 1 <= i <= N.
QString memberNick(qint64 i);
QString accountNick(qint64 i);

struct SeedTimes {
    double rows = 0;    // seconds: the bulk statements
    double migrate = 0; // seconds: opening with the server's migration
    double settle = 0;  // seconds: the database's own upkeep after the bulk build
};

// Creates a new club at `address` (SQLite: the file must not exist;
// PostgreSQL: the database must be empty) holding `members` members and as
// many tournament accounts, each board full (`keep` entries) and the chat
// full. Then lets the database settle as a club that grew over time would
// have: PostgreSQL vacuums, analyses and checkpoints the bulk-built tables,
// SQLite checkpoints its log into the file, so that the requests timed next
// do not share the disk and the processors with the database catching up on
// the bulk build. Throws club::StorageError.
SeedTimes seedClub(const club::DatabaseAddress& address, qint64 members, int keep = 1000);

// A request of each kind against a seeded club of `members` members: the
// values of its free fields for the j-th request of that kind (j from 0;
// each j takes other members, so that no answer comes from a warm row only).
// Writes keep the club's rules: statistics writes come in pairs, a game's
// loss written when it begins and then its result (the club must allow games
// of any length: `game_seconds=0`), and so do tournament rating updates (one
// more session with a loss, then that session's win); `ask` sends a request
// beforehand (not timed) and returns its reply's text.
using Ask = std::function<QString(clubrequests::Request, const QStringList&)>;
QStringList sampleValues(clubrequests::Request kind, qint64 members, int j, const Ask& ask);

} // namespace talvern::clubscale
