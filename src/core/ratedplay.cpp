/*
 * Builds the club member's statistics around a rated game. preRecordedLoss gives the figures
 * written before play. clubSlotRecord turns the statistics into the player record the game uses.
 * statisticsAfterGame copies the updated record back. cycleEntry builds the club-board entry for a
 * cycle.
 */
#include "ratedplay.h"

#include <algorithm>
#include <cmath>

namespace talvern::rated {

TFynGame preRecordedLoss(const TFynGame& current) {
    TFynGame g = current;
    // A loss increments Won and WonL; Win and Nih stay as they were.
    ++g.Kon;
    ++g.Won;
    ++g.KonL;
    ++g.WonL;
    --g.Sco;
    --g.ScoL;
    // The default rounding mode rounds halves to even.
    g.Rating = std::nearbyint(double(g.Sco) * 1000.0 / double(g.Kon) + double(g.Kon));
    if (g.KonL >= kCycleGames)
        g.KonL = g.WinL = g.WonL = g.NihL = g.ScoL = 0;
    return g;
}

TPlayerRecord clubSlotRecord(const TFynGame& s, const QString& nick) {
    TPlayerRecord r;
    r.Name = nick.left(10);
    r.Kon = int(s.Kon);
    r.Win = int(s.Win);
    r.Won = int(s.Won);
    r.Nih = int(s.Nih);
    r.Sco = int(s.Sco);
    r.KonL = int(s.KonL);
    r.WinL = int(s.WinL);
    r.WonL = int(s.WonL);
    r.NihL = int(s.NihL);
    r.ScoL = int(s.ScoL);
    return r;
}

TFynGame statisticsAfterGame(const TFynGame& before, const TPlayerRecord& slot) {
    TFynGame g = before;
    // This scale differs from preRecordedLoss: Sco 3 over Kon 10 gives 0.3 + 0.01 = 0.31. A slot
    // with no games rates 0, which avoids dividing by zero.
    g.Rating = slot.Kon > 0 ? double(slot.Sco) / double(slot.Kon) + double(slot.Kon) / 1000.0 : 0;
    g.Kon = slot.Kon;
    g.Win = slot.Win;
    g.Won = slot.Won;
    g.Nih = slot.Nih;
    g.Sco = slot.Sco;
    if (slot.KonL >= kCycleGames) {
        g.Best = std::max<qint64>(g.Best, slot.ScoL);
        g.KonL = g.WinL = g.WonL = g.NihL = g.ScoL = 0;
    } else {
        g.KonL = slot.KonL;
        g.WinL = slot.WinL;
        g.WonL = slot.WonL;
        g.NihL = slot.NihL;
        g.ScoL = slot.ScoL;
    }
    return g;
}

// R09 keeps its default "#"; R10 is set to "#" in place of the record's default "#*".
TFynRecord cycleEntry(const TFynUser& m, int cycleScore) {
    TFynRecord e;
    e.GID = recordboard::ClubResults;
    e.Nick = m.Nick;
    e.City = m.City;
    e.Country = m.Country2;
    e.Score = cycleScore;
    e.R07 = QString(m.Sex);
    e.R08 = QLatin1String(recordboard::FamilyVersion);
    e.R10 = QStringLiteral("#");
    return e;
}

} // namespace talvern::rated
