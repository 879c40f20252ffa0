#pragma once
// The club member's statistics around a game for the global rating, and the
// cycle's entry on the club board: what is written before the game (a loss
// held on the server in case the game is abandoned), what the finished game
// writes, and the player record the game plays with.

#include "core/clubmember.h"
#include "core/recordboard.h"
#include "core/records.h"

#include <QString>
#include <QStringList>

namespace talvern::rated {

inline constexpr int kCycleGames = 10;

// The statistics as written before the game: one more game, lost, in the
// total and in the cycle; the rating Sco x 1000 / Kon + Kon rounded half to
// even; a cycle that has reached ten games starts again.
TFynGame preRecordedLoss(const TFynGame& current);

// The player record of the club slot, from the statistics and the
// nickname (its first 10 characters); no password.
TPlayerRecord clubSlotRecord(const TFynGame& statistics, const QString& nick);

// The statistics after the game: before is what the club held before the
// pre-recorded loss, slot the club slot's record updated with the result.
// The rating becomes Sco / Kon + Kon / 1000; a slot whose cycle has reached
// ten games sets Best to the better of Best and the cycle score and empties
// the cycle counters.
TFynGame statisticsAfterGame(const TFynGame& before, const TPlayerRecord& slot);

// The cycle's entry on the club board: the member's nickname, city,
// country code and sex, the cycle score, empty free fields.
TFynRecord cycleEntry(const TFynUser& member, int cycleScore);

} // namespace talvern::rated
