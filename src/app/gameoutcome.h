#pragma once
// A decided game as the records count it.

#include "core/records.h"
#include "game/player.h"

namespace talvern {

inline TournamentResult tournamentResult(GameResult result) {
    return result == GameResult::Won    ? TournamentResult::Won
           : result == GameResult::Lost ? TournamentResult::Lost
                                        : TournamentResult::Drawn;
}

} // namespace talvern
