// Scores only from games, a chat no address takes over, password checks
// shared fairly and locks that hold: the real club server on loopback, on
// SQLite and PostgreSQL where the storage plays a part. Games for the global
// rating are written as the game writes them (the core's own steps); the
// time a game takes is moved back in the database instead of waited for.

#include "clubprocess.h"

#include "core/clubmember.h"
#include "core/clubrequests.h"
#include "core/ratedplay.h"
#include "core/records.h"
#include "core/wire.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace talvern;
using namespace talvern::wire;
using clubrequests::Request;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::HttpReply;

namespace {

const QString Key = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123");
const QString Config = QStringLiteral("[security]\nhash_strength=minimum\n"
                                      "[server]\ntrust_forwarded_for=true\n");

class Scores : public ::testing::TestWithParam<Db> {
protected:
    std::unique_ptr<ClubProcess> club;

    void start(const QString& extra = QStringLiteral("[limits]\ngame_seconds=600\n")) {
        if (GetParam() == Db::Postgres) {
            QString why;
            if (ClubProcess::postgresAdminUrl(&why).isEmpty())
                GTEST_SKIP() << why.toStdString();
        }
        club = std::make_unique<ClubProcess>(GetParam(), Config + extra);
        ASSERT_TRUE(club->start()) << club->log().toStdString();
    }
    void TearDown() override {
        if (HasFailure() && club)
            std::cerr << club->log().right(3000).toStdString();
    }
    void createMember(const QString& nick) {
        const HttpReply r =
            club->send(Request::CreateMember, {nick, "secret1", "Oslo", "Norway", "1-030", "M",
                                               nick + "@b.no", "1", "x", "x", "x", "0", "0", "0"});
        ASSERT_TRUE(hasMarker(r.text, "ok")) << r.text.toStdString();
    }
    TFynGame stats(const QString& nick) {
        return member::readStatisticsReply(club->send(Request::ReadStats, {nick, "secret1"}).text)
            .value_or(TFynGame{});
    }
    HttpReply write(const QString& nick, const TFynGame& g) {
        QStringList v{nick, "secret1", writeDecimal(g.Rating)};
        for (qint64 x : {g.Best, g.Kon, g.Win, g.Won, g.Nih, g.Sco, g.KonL, g.WinL, g.WonL, g.NihL,
                         g.ScoL, g.R1})
            v << QString::number(x);
        v << g.R2;
        return club->send(Request::WriteStats, v);
    }
    // The game under way began `seconds` earlier than it did.
    void age(int seconds) {
        club->query(QStringLiteral("UPDATE rated_games SET began_ms = began_ms - ?"),
                    {qint64(seconds) * 1000});
        club->query(QStringLiteral("UPDATE tour_accounts SET began_ms = began_ms - ?"),
                    {qint64(seconds) * 1000});
    }
    // One whole game as the game writes it: the loss first, then the result.
    void play(const QString& nick, TournamentResult result) {
        const TFynGame before = stats(nick);
        ASSERT_EQ(write(nick, rated::preRecordedLoss(before)).text, "ok");
        TPlayerRecord slot = rated::clubSlotRecord(before, nick);
        applyTournamentResult(slot, result);
        age(600);
        ASSERT_EQ(write(nick, rated::statisticsAfterGame(before, slot)).text, "ok");
    }
    qint64 entry(const QString& nick, int score) {
        return numberAfterLastDollar(
            club->send(Request::WriteMemberEntry, {"325", nick, "secret1", "Oslo", "1-030",
                                                   QString::number(score), "M", "4.0", "#", "#"})
                .text);
    }
};

TFynGame withResult(const TFynGame& before, TournamentResult r) {
    TPlayerRecord slot = rated::clubSlotRecord(before, QStringLiteral("x"));
    applyTournamentResult(slot, r);
    return rated::statisticsAfterGame(before, slot);
}

TFynGame counters(qint64 kon, qint64 win, qint64 won, qint64 sco) {
    TFynGame g;
    g.Kon = g.KonL = kon;
    g.Win = g.WinL = win;
    g.Won = g.WonL = won;
    g.Sco = g.ScoL = sco;
    return g;
}

} // namespace

// Each write is judged against what is stored: a game's loss when it begins,
// then that loss replaced by its result once, no sooner than a game can be
// played; anything else, a billion games among them, changes nothing.
TEST_P(Scores, StatisticsMoveOneGameAtATime) {
    start();
    createMember("Ann");
    const TFynGame zero;
    const TFynGame begun = rated::preRecordedLoss(zero);
    const TFynGame won = withResult(zero, TournamentResult::Won);
    TFynGame billion = counters(1000000000, 1000000000, 0, 1000000000);
    billion.Rating = 1000001;
    struct Step {
        const char* what;
        TFynGame written;
        const char* reply; // "ok", "no" or "429"
        int agedSeconds;   // the game under way made older first
        qint64 kon, sco;   // stored afterwards
    };
    const TFynGame lost = withResult(won, TournamentResult::Lost);
    const Step steps[] = {
        {"a billion games", billion, "no", 0, 0, 0},
        {"a win without a game begun", won, "no", 0, 0, 0},
        {"two games at once", rated::preRecordedLoss(begun), "no", 0, 0, 0},
        {"the game begins", begun, "ok", 0, 1, -1},
        {"a win at once", won, "429", 0, 1, -1},
        {"a win by more than one", counters(1, 1, 0, 2), "no", 600, 1, -1},
        {"a win after a game's time", won, "ok", 0, 1, 1},
        {"the same win again", won, "no", 0, 1, 1},
        {"a billion games later", billion, "no", 0, 1, 1},
        {"the next game", rated::preRecordedLoss(won), "ok", 0, 2, 0},
        {"lost at once", lost, "ok", 0, 2, 0},
        {"the next game at once", rated::preRecordedLoss(lost), "429", 0, 2, 0},
        {"the next game in time", rated::preRecordedLoss(lost), "ok", 600, 3, -1},
        {"a draw", withResult(lost, TournamentResult::Drawn), "ok", 600, 3, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.agedSeconds)
            age(s.agedSeconds);
        const HttpReply r = write("Ann", s.written);
        EXPECT_EQ(r.status == 429 ? QStringLiteral("429") : r.text, QLatin1String(s.reply));
        const TFynGame now = stats("Ann");
        EXPECT_EQ(now.Kon, s.kon);
        EXPECT_EQ(now.Sco, s.sco);
    }
    // The top ten ranks what was played.
    const QString top = club->send(Request::TopMembers, {}).text;
    EXPECT_TRUE(top.contains(QStringLiteral(" Ann "))) << top.toStdString();
    EXPECT_FALSE(top.contains(QStringLiteral("1000001"))) << top.toStdString();
}

// A cycle of ten games gives one entry on board 325, with the cycle's score
// only; statistics written in any other way give none.
TEST_P(Scores, ABoardEntryFollowsFromACycleOfGames) {
    start();
    createMember("Ann");
    createMember("Bob");
    EXPECT_EQ(write("Bob", counters(10, 10, 0, 10)).text, "no");
    EXPECT_EQ(entry("Bob", 10), -1);
    for (int i = 0; i < 10; ++i)
        play("Ann", i < 7 ? TournamentResult::Won : TournamentResult::Lost);
    const TFynGame s = stats("Ann");
    EXPECT_EQ(s.Kon, 10);
    EXPECT_EQ(s.KonL, 0);
    EXPECT_EQ(s.Best, 4);
    EXPECT_EQ(entry("Ann", 10), -1); // not the cycle's score
    EXPECT_EQ(entry("Ann", 4), 1);
    EXPECT_EQ(entry("Ann", 4), -1); // one entry per cycle
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::ReadBalance, {"Ann"}).text), 25);
}

// The tournament rating moves with one more game: its loss charged, then its
// result once. The same update a hundred times counts once.
TEST_P(Scores, TournamentRatingMovesOncePerGame) {
    start();
    ASSERT_TRUE(okAfterLastDollar(
        club->send(Request::RegisterAccount, {"25", "Tina", "1-001", "Riga", "W", "t@t.lv", Key,
                                              "1.1.2026", "1000", "0", "0", "0", "0", "#"})
            .text));
    const auto update = [&](const char* rating, const char* sessions) {
        return okAfterLastDollar(
            club->send(Request::UpdateRating, {"25", "Tina", Key, rating, sessions, "2.1.2026"})
                .text);
    };
    const auto stored = [&] {
        const QStringList f = splitFields(
            *dollarPayload(club->send(Request::ReadAccount, {"25", "Tina", Key}).text, u'*'));
        return f.mid(2, 2).join(u' ');
    };
    ASSERT_TRUE(update("985", "1"));
    std::atomic<int> accepted{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 25; ++i)
                accepted += okAfterLastDollar(
                    club->send(Request::UpdateRating, {"25", "Tina", Key, "1015", "1", "2.1.2026"})
                        .text);
        });
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(stored(), "1015 1");

    const struct {
        const char* rating;
        const char* sessions;
        int agedSeconds;
        bool kept;
    } cases[] = {
        {"1000", "2", 0, false},   // the next game sooner than a game
        {"1020", "2", 600, false}, // a gain charged in advance
        {"1001", "2", 0, true},    // the next game's loss
        {"1050", "2", 0, false},   // more than K above the rating before it
        {"990", "2", 0, false},    // below its loss
        {"1045", "2", 0, true},    // its win: 1015 + 30
        {"1045", "2", 0, false},   // once
        {"1045", "4", 600, false}, // two games at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        if (c.agedSeconds)
            age(c.agedSeconds);
        EXPECT_EQ(update(c.rating, c.sessions), c.kept);
    }
    EXPECT_EQ(stored(), "1045 2");
}

// A lock earned with wrong passwords is still there after a restart.
TEST_P(Scores, LocksSurviveARestart) {
    start("[limits]\nlogin_failures_per_address=3\nlogin_first_delay_seconds=600\n");
    createMember("Owner");
    for (int i = 0; i < 3; ++i)
        club->sendFrom("10.0.0.66", Request::ReadMember,
                       {QStringLiteral("Nobody%1").arg(i), "x1x1"});
    EXPECT_EQ(club->sendFrom("10.0.0.66", Request::ReadMember, {"Owner", "secret1"}).status, 429);
    ASSERT_EQ(club->terminate(), 0);
    ASSERT_TRUE(club->start()) << club->log().toStdString();
    EXPECT_EQ(club->sendFrom("10.0.0.66", Request::ReadMember, {"Owner", "secret1"}).status, 429);
    EXPECT_EQ(club->sendFrom("10.0.0.1", Request::ReadMember, {"Owner", "secret1"}).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Db, Scores, ::testing::Values(Db::Sqlite, Db::Postgres));

// ---- The chat and the reports ------------------------------------------------------------

namespace {

class Flood : public Scores {
protected:
    qint64 say(const QString& from, const QString& nick, int number) {
        const HttpReply r =
            club->sendFrom(from, Request::WriteEntry,
                           {"100", nick, "Oslo", "1-030", QString::number(number), "M", "4.0",
                            "12:00_1/1_T", QStringLiteral("line_%1").arg(number)});
        return r.status == 429 ? -429 : numberAfterLastDollar(r.text);
    }
};

} // namespace

// One address flooding the chat gets a small burst through, then waits; the
// others' lines stay among the ten the chat shows.
TEST_P(Flood, OneAddressCannotTakeOverTheChat) {
    start();
    int through = 0, refused = 0;
    for (int i = 0; i < 30; ++i) {
        const qint64 r = say("10.0.0.9", "Flooder", i + 1);
        through += r > 0;
        refused += r == -429;
    }
    EXPECT_EQ(through, 2);
    EXPECT_EQ(refused, 28);
    for (int a = 1; a <= 8; ++a)
        EXPECT_GT(say(QStringLiteral("10.0.1.%1").arg(a), QStringLiteral("Guest%1").arg(a), 100),
                  0);
    const QStringList shown = dollarRecords(club->send(Request::ReadBoard, {"100"}).text);
    ASSERT_EQ(shown.size(), 10);
    int flooder = 0;
    for (const QString& line : shown)
        flooder += line.contains(QStringLiteral(" Flooder "));
    EXPECT_LE(flooder, 3);
}

// Game reports and launch reports are limited per address; other addresses
// still count.
TEST_P(Flood, ReportsAreLimitedPerAddress) {
    start();
    const QStringList game{"25", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    struct Case {
        Request request;
        QStringList values;
        int burst;
    } cases[] = {{Request::ReportGame, game, 5}, {Request::ReportStart, {"25", "1"}, 3}};
    for (const Case& c : cases) {
        int through = 0;
        for (int i = 0; i < 50; ++i)
            through += okAfterLastDollar(club->sendFrom("10.0.0.9", c.request, c.values).text);
        EXPECT_EQ(through, c.burst);
        EXPECT_TRUE(okAfterLastDollar(club->sendFrom("10.0.0.8", c.request, c.values).text));
    }
    const QStringList world =
        splitFields(*dollarPayload(club->send(Request::ReadWorld, {"25"}).text, u'*'));
    EXPECT_EQ(world.value(1), "4"); // launches
    EXPECT_EQ(world.value(5), "6"); // the first world counter
}

INSTANTIATE_TEST_SUITE_P(Db, Flood, ::testing::Values(Db::Sqlite, Db::Postgres));

// ---- Password checks -------------------------------------------------------------------

// Eight clients logging in correctly in a loop from one address, each check
// hashed (no proofs kept): a member at another address still logs in every
// time. With proofs, the loop costs no hashing and stops at its own limit.
TEST(FairChecks, ACorrectLogInLoopLeavesRoomForOthers) {
    struct Case {
        const char* what;
        QString config;
    } cases[] = {
        {"every check hashed", "[security]\nhash_strength=interactive\nproof_seconds=0\n"
                               "[limits]\nlogin_checks_burst=100000\n"},
        {"proofs kept", "[security]\nhash_strength=interactive\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClubProcess club(Db::Sqlite,
                         QStringLiteral("[server]\ntrust_forwarded_for=true\n") + c.config);
        ASSERT_TRUE(club.start()) << club.log().toStdString();
        for (const char* nick : {"Looper", "Bystander"})
            ASSERT_TRUE(hasMarker(
                club.send(Request::CreateMember, {nick, "secret1", "Oslo", "Sweden", "1-030", "M",
                                                  "a@b.se", "1", "x", "x", "x", "0", "0", "0"})
                    .text,
                "ok"));
        std::atomic<bool> stop{false};
        std::atomic<int> loops{0};
        std::vector<std::thread> loopers;
        for (int t = 0; t < 8; ++t)
            loopers.emplace_back([&] {
                while (!stop) {
                    club.sendFrom("10.0.0.5", Request::ReadMember, {"Looper", "secret1"});
                    ++loops;
                }
            });
        int bystander = 0;
        for (int i = 0; i < 12; ++i) {
            const HttpReply r =
                club.sendFrom("10.0.0.6", Request::ReadMember, {"Bystander", "secret1"});
            bystander += r.status == 200 && !hasMarker(r.text, "no");
        }
        stop = true;
        for (std::thread& t : loopers)
            t.join();
        EXPECT_EQ(bystander, 12) << loops << " loop requests";
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
