#include "scorerules.h"

#include "core/ratedplay.h"
#include "core/records.h"

namespace talvern::club::scores {

namespace {

TFynGame fynGame(const GameStats& s) {
    TFynGame g;
    g.Best = s.best;
    g.Kon = s.kon;
    g.Win = s.win;
    g.Won = s.won;
    g.Nih = s.nih;
    g.Sco = s.sco;
    g.KonL = s.konL;
    g.WinL = s.winL;
    g.WonL = s.wonL;
    g.NihL = s.nihL;
    g.ScoL = s.scoL;
    return g;
}

GameStats gameStats(const TFynGame& g) {
    GameStats s;
    s.best = g.Best;
    s.kon = g.Kon;
    s.win = g.Win;
    s.won = g.Won;
    s.nih = g.Nih;
    s.sco = g.Sco;
    s.konL = g.KonL;
    s.winL = g.WinL;
    s.wonL = g.WonL;
    s.nihL = g.NihL;
    s.scoL = g.ScoL;
    return s;
}

// The statistics the game's end writes for each result, from those before it.
struct Ending {
    GameStats after;
    TournamentResult result;
    std::optional<qint64> cycleScore; // the game completed a cycle
};

std::optional<Ending> endingOf(const GameStats& before, const GameStats& written) {
    for (TournamentResult r :
         {TournamentResult::Lost, TournamentResult::Won, TournamentResult::Drawn}) {
        TPlayerRecord slot = rated::clubSlotRecord(fynGame(before), QString());
        applyTournamentResult(slot, r);
        const GameStats after = gameStats(rated::statisticsAfterGame(fynGame(before), slot));
        if (sameCounters(after, written))
            return Ending{after, r,
                          slot.KonL >= rated::kCycleGames ? std::optional<qint64>(slot.ScoL)
                                                          : std::nullopt};
    }
    return std::nullopt;
}

} // namespace

bool sameCounters(const GameStats& a, const GameStats& b) {
    return a.best == b.best && a.kon == b.kon && a.win == b.win && a.won == b.won &&
           a.nih == b.nih && a.sco == b.sco && a.konL == b.konL && a.winL == b.winL &&
           a.wonL == b.wonL && a.nihL == b.nihL && a.scoL == b.scoL;
}

StatsJudgement judgeStats(const StatsState& state, const GameStats& written, qint64 now,
                          qint64 minGameMs) {
    StatsJudgement j;
    const RatedGame last = state.rated.value_or(RatedGame{});
    j.rated = last;
    const bool played = state.rated && state.rated->beganMs > 0;
    if (sameCounters(gameStats(rated::preRecordedLoss(fynGame(state.stored))), written)) {
        // A new game; one left unfinished stays the loss written for it.
        if (played && now - last.beganMs < minGameMs) {
            j.tooSoon = true;
            return j;
        }
        j.step = StatsStep::GameBegins;
        j.rated.beganMs = now;
        j.rated.open = true;
        j.rated.before = state.stored;
        return j;
    }
    if (!last.open)
        return j;
    const auto ending = endingOf(last.before, written);
    if (!ending)
        return j;
    j.won = ending->result != TournamentResult::Lost;
    if (j.won && now - last.beganMs < minGameMs) {
        j.tooSoon = true;
        return j;
    }
    j.step = StatsStep::GameEnds;
    j.rated.open = false;
    if (ending->cycleScore) {
        ++j.rated.cycles;
        j.rated.cycleScore = *ending->cycleScore;
    }
    return j;
}

} // namespace talvern::club::scores
