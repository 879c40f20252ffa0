#pragma once
// Scores only from games: which statistics writes a game for the global
// rating explains. A game begins with its loss written in advance (one more
// game, lost, from the stored counters); it ends with that loss replaced by
// its result (won, drawn or lost, from the counters before the game). Every
// other write is refused, so counters cannot be set to what nobody played.

#include "repository.h"

#include <optional>

namespace talvern::club::scores {

enum class StatsStep { Refused, GameBegins, GameEnds };

struct StatsJudgement {
    StatsStep step = StatsStep::Refused;
    bool won = false;     // GameEnds: a win or a draw (a loss may come at any time)
    RatedGame rated;      // what the database keeps of the game from now on
    bool tooSoon = false; // refused because a game cannot be played that fast
};

// `written` seen from what is stored, at `now` (milliseconds); a game lasts
// at least `minGameMs`: a game begins no sooner than that after the last one
// began, and a won or drawn game ends no sooner than that after it began.
StatsJudgement judgeStats(const StatsState& state, const GameStats& written, qint64 now,
                          qint64 minGameMs);

// The counters alone (the rating follows from them, the reserved fields are
// free).
bool sameCounters(const GameStats& a, const GameStats& b);

} // namespace talvern::club::scores
