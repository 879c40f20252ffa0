// The statistics around a game for the global rating and the cycle's entry
// on the club board, as tables of cases.

#include "core/ratedplay.h"

#include <gtest/gtest.h>

using namespace talvern;

namespace {

// Win, Won, WinL, WonL and NihL are fixed so that the cases differ only in game counts, scores and
// Best.
TFynGame stats(qint64 kon, qint64 sco, qint64 konl, qint64 scol, qint64 best = 0) {
    TFynGame g;
    g.Kon = kon;
    g.Sco = sco;
    g.KonL = konl;
    g.ScoL = scol;
    g.Best = best;
    g.Win = 3;
    g.Won = 1;
    g.WinL = 2;
    g.WonL = 1;
    g.NihL = 1;
    return g;
}

TPlayerRecord slot(const TFynGame& g) {
    return rated::clubSlotRecord(g, QStringLiteral("Ann"));
}

} // namespace

// Each expected rating is 1000 times the score over the games, both taken after the loss is added,
// plus the game count. For example stats(5,10) becomes 6 games with score 9, giving 9000 / 6 + 6 =
// 1506. The cycle counters move the same way (KonL +1, ScoL -1, WonL +1) unless KonL would reach
// 10, when all three restart at 0.
TEST(RatedPlay, TheLossWrittenBeforeTheGame) {
    struct Case {
        const char* what;
        TFynGame before;
        double rating;
        qint64 konl, scol, wonl;
    } cases[] = {
        // 9000 / 6 + 6
        {"five games, score 10", stats(5, 10, 5, 10), 1506, 6, 9, 2},
        // -1000 / 1 + 1
        {"first game", stats(0, 0, 0, 0), -999, 1, -1, 2},
        // 7000 / 8 + 8 = 883; the tenth game of a cycle starts a new one
        {"tenth game of a cycle", stats(7, 8, 9, 4), 883, 0, 0, 0},
        // 3000 / 4 + 4
        {"four games", stats(3, 4, 3, 4), 754, 4, 3, 2},
        // 2000 / 3 + 3 = 669.67 -> 670
        {"rounded to the nearest", stats(2, 3, 2, 3), 670, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFynGame g = rated::preRecordedLoss(c.before);
        EXPECT_EQ(g.Kon, c.before.Kon + 1);
        EXPECT_EQ(g.Won, c.before.Won + 1);
        EXPECT_EQ(g.Sco, c.before.Sco - 1);
        EXPECT_EQ(g.Win, c.before.Win);
        EXPECT_DOUBLE_EQ(g.Rating, c.rating);
        EXPECT_EQ(g.KonL, c.konl);
        EXPECT_EQ(g.ScoL, c.scol);
        EXPECT_EQ(g.WonL, c.wonl);
    }
}

TEST(RatedPlay, HalvesOfTheAdvanceRatingRoundToEven) {
    // Sco 1, Kon 2000 after the increments: 0.5 + 2000 -> 2000; Sco 3 -> 1.5 + 2000 -> 2002.
    EXPECT_DOUBLE_EQ(rated::preRecordedLoss(stats(1999, 2, 0, 0)).Rating, 2000);
    EXPECT_DOUBLE_EQ(rated::preRecordedLoss(stats(1999, 4, 0, 0)).Rating, 2002);
}

// Expected ratings equal the slot's Sco / Kon + Kon / 1000, for example 10 / 5 + 5 / 1000 = 2.005.
// A slot with KonL 10 ends the cycle: Best becomes the larger of the old Best and the slot's ScoL,
// here 6 over 3 but 8 over 2, and the cycle counters return to 0.
TEST(RatedPlay, TheStatisticsAfterTheGameComeFromTheSlot) {
    struct Case {
        const char* what;
        TFynGame before;
        TPlayerRecord slot;
        double rating;
        qint64 best, konl, scol;
    } cases[] = {
        {"within a cycle", stats(4, 9, 4, 9, 3), slot(stats(5, 10, 5, 10)), 2.005, 3, 5, 10},
        {"the tenth game sets Best", stats(9, 5, 9, 5, 3), slot(stats(10, 6, 10, 6)), 0.61, 6, 0,
         0},
        {"a better Best stays", stats(19, 1, 9, 1, 8), slot(stats(20, 2, 10, 2)), 0.12, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFynGame g = rated::statisticsAfterGame(c.before, c.slot);
        EXPECT_NEAR(g.Rating, c.rating, 1e-12);
        EXPECT_EQ(g.Kon, c.slot.Kon);
        EXPECT_EQ(g.Sco, c.slot.Sco);
        EXPECT_EQ(g.Win, c.slot.Win);
        EXPECT_EQ(g.Best, c.best);
        EXPECT_EQ(g.KonL, c.konl);
        EXPECT_EQ(g.ScoL, c.scol);
        // WinL follows the slot only while the cycle goes on.
        EXPECT_EQ(g.WinL, c.konl == 0 ? 0 : c.slot.WinL);
        EXPECT_EQ(g.R2, c.before.R2); // the reserved fields go back as read
    }
}

// The nick is cut to ten characters, the password stays empty, and the counters are copied from
// the statistics, with Win 3 and WinL 2 coming from the stats helper.
TEST(RatedPlay, TheClubSlotRecord) {
    TFynGame s = stats(12, -3, 2, 1);
    s.Nih = 4;
    const TPlayerRecord r = rated::clubSlotRecord(s, QStringLiteral("LongNickname"));
    EXPECT_EQ(r.Name, QStringLiteral("LongNickna"));
    EXPECT_TRUE(r.Pw.isEmpty());
    EXPECT_FALSE(r.isFree());
    EXPECT_EQ(std::tuple(r.Kon, r.Win, r.Won, r.Nih, r.Sco, r.KonL, r.WinL, r.WonL, r.NihL, r.ScoL),
              std::tuple(12, 3, 1, 4, -3, 2, 2, 1, 1, 1));
}

// GID 325 and the fields R07 to R10 ("W" from Sex, "4.0", "#", "#") match what the
// WriteMemberEntry body carries in the wire-byte table, and Country is taken from Country2.
TEST(RatedPlay, TheCycleEntryOfTheClubBoard) {
    TFynUser m;
    m.Nick = QStringLiteral("Ann");
    m.Pw = QStringLiteral("pass1");
    m.City = QStringLiteral("Moscow");
    m.Country1 = QStringLiteral("Russia");
    m.Country2 = QStringLiteral("1-001");
    m.Sex = u'W';
    const TFynRecord e = rated::cycleEntry(m, -4);
    EXPECT_EQ(e.GID, 325);
    EXPECT_EQ(e.Score, -4);
    EXPECT_EQ(std::tuple(e.Nick, e.City, e.Country, e.R07, e.R08, e.R09, e.R10),
              std::tuple(QStringLiteral("Ann"), QStringLiteral("Moscow"), QStringLiteral("1-001"),
                         QStringLiteral("W"), QStringLiteral("4.0"), QStringLiteral("#"),
                         QStringLiteral("#")));
}
