// The club's limits on callers: failed log-ins counted per account and
// address with growing delays, over tables that evict instead of clearing.
// The counting rules on a clock the test moves; the behaviour through the
// real server with callers at several addresses (X-Forwarded-For, trusted as
// behind a proxy).

#include "clubprocess.h"
#include "security.h"

#include "core/clubrequests.h"
#include "core/wire.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace talvern;
using namespace talvern::wire;
using namespace std::chrono_literals;
using clubrequests::Request;
using talvern::club::FailureTable;
using talvern::club::LoginGuard;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::HttpReply;

namespace {

using Clock = FailureTable::Clock;
const Clock::time_point T0 = Clock::time_point() + 1000h;

} // namespace

// ---- The counting rules ----------------------------------------------------------------

TEST(FailureTable, DelaysGrowFromTheFreeFailuresUpToTheLongest) {
    FailureTable t(3, 2s, 60s, 100);
    Clock::time_point now = T0;
    t.fail("k", now);
    t.fail("k", now);
    EXPECT_FALSE(t.locked("k", now));
    // Each failure from the third locks for 2, 4, 8, 16, 32, then 60 s.
    for (auto delay : {2s, 4s, 8s, 16s, 32s, 60s, 60s}) {
        t.fail("k", now);
        EXPECT_TRUE(t.locked("k", now + delay - 1s)) << delay.count();
        EXPECT_FALSE(t.locked("k", now + delay)) << delay.count();
        now += delay;
    }
    // A quiet key is forgotten: its next failures are free again.
    now += 61s;
    t.fail("k", now);
    EXPECT_FALSE(t.locked("k", now));
    t.forget("k");
    EXPECT_EQ(t.size(), 0);
}

TEST(FailureTable, AFloodOfNewKeysEvictsEndedLocksNotHoldingOnes) {
    FailureTable t(2, 10s, 600s, 50);
    t.fail("held", T0);
    t.fail("held", T0); // locked for 10 s
    t.fail("ended", T0);
    t.fail("ended", T0); // locked for 10 s, then ended by the flood's time
    const Clock::time_point later = T0 + 20s;
    t.fail("held", later); // locked again, 20 s
    for (int i = 0; i < 10000; ++i)
        t.fail(QStringLiteral("flood%1").arg(i), later);
    EXPECT_LE(t.size(), 50);
    EXPECT_TRUE(t.locked("held", later + 19s));
    // When every key holds a lock, none goes: the new key is refused (as if
    // locked) until a lock ends, and then it takes that key's place.
    FailureTable full(1, 10s, 600s, 3);
    full.fail("a", T0);
    full.fail("b", T0 + 5s);
    full.fail("c", T0 + 1s);
    EXPECT_TRUE(full.locked("d", T0 + 2s));
    EXPECT_FALSE(full.take("d", T0 + 2s));
    full.fail("d", T0 + 2s);
    for (const char* k : {"a", "b", "c"})
        EXPECT_TRUE(full.locked(k, T0 + 9s)) << k;
    EXPECT_EQ(full.size(), 3);
    EXPECT_FALSE(full.locked("d", T0 + 10s)); // a's lock ended
    EXPECT_TRUE(full.take("d", T0 + 10s));
    EXPECT_TRUE(full.locked("b", T0 + 10s));
    EXPECT_TRUE(full.locked("c", T0 + 10s));
}

// A window: at most three in any minute, each refused one counting nothing.
TEST(FailureTable, AWindowHoldsAtMostItsCountInAnyMinute) {
    FailureTable t(talvern::club::FailureRule{3, 0, 0, 0, 60000}, 100);
    const struct {
        int second;
        bool taken;
    } steps[] = {{0, true},   {1, true},   {2, true},   {3, false},  {59, false},
                 {60, true},  {61, true},  {61, false}, {62, true},  {100, false},
                 {121, true}, {200, true}, {201, true}, {202, true}, {203, false}};
    for (const auto& s : steps)
        EXPECT_EQ(t.take("k", T0 + std::chrono::seconds(s.second)), s.taken) << s.second;
}

// With a leak the table is a rate limit: one per period goes on for ever,
// a burst of the free ones passes, one more is locked.
TEST(FailureTable, ALeakingCountLetsASteadyRateThrough) {
    FailureTable t(3, 10s, 60s, 100, 10s);
    Clock::time_point now = T0;
    for (int i = 0; i < 50; ++i, now += 10s) {
        EXPECT_FALSE(t.locked("k", now)) << i;
        t.fail("k", now);
    }
    t.fail("k", now);
    t.fail("k", now);
    EXPECT_FALSE(t.locked("k", now));
    t.fail("k", now);
    EXPECT_TRUE(t.locked("k", now));
    EXPECT_FALSE(t.locked("k", now + 20s));
}

TEST(LoginGuard, StrangersLockOnlyThemselvesAndKnownAddressesAreSpared) {
    Clock::time_point now = T0;
    LoginGuard guard({3, 10, 20, 60s, 900s, 1000}, [&] { return now; });
    guard.succeeded("owner", "home");
    for (int i = 0; i < 3; ++i)
        guard.failed("owner", "stranger");
    EXPECT_FALSE(guard.allowed("owner", "stranger"));
    EXPECT_TRUE(guard.allowed("owner", "home"));
    EXPECT_TRUE(guard.allowed("owner", "cafe"));
    EXPECT_TRUE(guard.allowed("other", "stranger"));

    // Many addresses, two failures each: the account is locked for addresses
    // it never logged in from, not for the owner's.
    for (int i = 0; i < 10; ++i) {
        guard.failed("owner", QStringLiteral("bot%1").arg(i));
        guard.failed("owner", QStringLiteral("bot%1").arg(i));
    }
    EXPECT_FALSE(guard.allowed("owner", "cafe"));
    EXPECT_TRUE(guard.allowed("owner", "home"));

    // One address over many accounts is stopped by its own count.
    for (int i = 0; i < 10; ++i)
        guard.failed(QStringLiteral("acc%1").arg(i), "sprayer");
    EXPECT_FALSE(guard.allowed("fresh", "sprayer"));
    EXPECT_TRUE(guard.allowed("fresh", "home"));

    // A success clears that address's own count for the account.
    now += 61s;
    guard.succeeded("owner", "stranger");
    guard.failed("owner", "stranger");
    EXPECT_TRUE(guard.allowed("owner", "stranger"));
}

// ---- Through the real server --------------------------------------------------------------

namespace {

const QString Config = QStringLiteral("[security]\nhash_strength=minimum\n"
                                      "[server]\ntrust_forwarded_for=true\n");

class Limits : public ::testing::Test {
protected:
    std::unique_ptr<ClubProcess> club;

    void start(const QString& extra) {
        club = std::make_unique<ClubProcess>(Db::Sqlite, Config + extra);
        ASSERT_TRUE(club->start()) << club->log().toStdString();
    }
    void TearDown() override {
        if (HasFailure() && club)
            std::cerr << club->log().right(3000).toStdString();
    }
    void createMember(const QString& nick, const QString& pw = "secret1") {
        const HttpReply r =
            club->send(Request::CreateMember, {nick, pw, "Oslo", "Norway", "1-030", "M",
                                               nick + "@b.no", "1", "x", "x", "x", "0", "0", "0"});
        ASSERT_TRUE(hasMarker(r.text, "ok")) << r.text.toStdString();
    }
    int logIn(const QString& from, const QString& nick, const QString& pw) {
        return club->sendFrom(from, Request::ReadMember, {nick, pw}).status;
    }
};

} // namespace

// Wrong passwords from one address lock that address out of the account
// only: the owner, elsewhere, logs in, transfers and writes his club entry.
TEST_F(Limits, AStrangerCannotLockTheOwnerOut) {
    start("[limits]\nlogin_failures_per_account=3\nlogin_first_delay_seconds=600\n");
    createMember("Owner");
    createMember("Friend");
    int refused = 0;
    for (int i = 0; i < 10; ++i) {
        const HttpReply r = club->sendFrom("10.0.0.66", Request::ReadMember,
                                           {"Owner", QStringLiteral("guess%1").arg(i)});
        EXPECT_FALSE(r.status == 200 && !hasMarker(r.text, "no"));
        refused += r.status == 429;
    }
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(logIn("10.0.0.66", "Owner", "secret1"), 429);

    EXPECT_EQ(logIn("10.0.0.1", "Owner", "secret1"), 200);
    // Not enough to pay (3) is an answer after the password was accepted.
    const HttpReply t =
        club->sendFrom("10.0.0.1", Request::Transfer, {"Owner", "secret1", "Friend", "1"});
    EXPECT_EQ(numberAfterLastDollar(t.text), 3) << t.text.toStdString();
    // The loss written as a game begins.
    const HttpReply stats = club->sendFrom("10.0.0.1", Request::WriteStats,
                                           {"Owner", "secret1", "1001", "0", "1", "0", "1", "0",
                                            "-1", "1", "0", "1", "0", "-1", "0", "#"});
    EXPECT_TRUE(hasMarker(stats.text, "ok")) << stats.text.toStdString();
    club->seedStatistics("Owner", {0, 10, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 10);
    const HttpReply e =
        club->sendFrom("10.0.0.1", Request::WriteMemberEntry,
                       {"325", "Owner", "secret1", "Oslo", "1-030", "10", "M", "4.0", "#", "#"});
    EXPECT_EQ(numberAfterLastDollar(e.text), 1) << e.text.toStdString();
}

// Many fresh addresses failing once each (more than the tables hold) do not
// lift the lock that one address earned.
TEST_F(Limits, AFloodFromManyAddressesDoesNotLiftLocks) {
    start("[limits]\nlogin_failures_per_account=3\nlogin_first_delay_seconds=600\n"
          "login_table_size=50\nlogin_failures_per_account_anywhere=100000\n");
    createMember("Owner");
    for (int i = 0; i < 4; ++i)
        logIn("10.0.0.66", "Owner", "wrong1");
    ASSERT_EQ(logIn("10.0.0.66", "Owner", "secret1"), 429);
    for (int i = 0; i < 400; ++i) {
        const QString from = QStringLiteral("10.1.%1.%2").arg(i / 200).arg(i % 200);
        logIn(from, QStringLiteral("Nobody%1").arg(i), "wrong1");
        logIn(from, "Owner", "wrong1");
    }
    EXPECT_EQ(logIn("10.0.0.66", "Owner", "secret1"), 429);
    EXPECT_EQ(logIn("10.0.0.1", "Owner", "secret1"), 200);
}

// One address trying many accounts is slowed by its own count.
TEST_F(Limits, OneAddressTryingManyAccountsIsStopped) {
    start("[limits]\nlogin_failures_per_address=5\nlogin_first_delay_seconds=600\n");
    createMember("Target");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(logIn("10.0.0.99", QStringLiteral("Acc%1").arg(i), "wrong1"), 200);
    EXPECT_EQ(logIn("10.0.0.99", "Target", "secret1"), 429);
    EXPECT_EQ(logIn("10.0.0.98", "Target", "secret1"), 200);
}

// Past its free new members an address waits; another address does not.
TEST_F(Limits, NewMembersPerAddressAreLimited) {
    start("[members]\nper_address=3\n");
    const auto create = [&](const QString& from, const QString& nick) {
        return club->sendFrom(from, Request::CreateMember,
                              {nick, "secret1", "Oslo", "Norway", "1-030", "M", "a@b.no", "1", "x",
                               "x", "x", "0", "0", "0"});
    };
    for (const char* nick : {"One", "Two", "Three"})
        EXPECT_TRUE(hasMarker(create("10.0.0.5", nick).text, "ok")) << nick;
    EXPECT_EQ(create("10.0.0.5", "Four").status, 429);
    EXPECT_TRUE(hasMarker(create("10.0.0.6", "Four").text, "ok"));
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountMembers, {}).text), 4);
}

// With one hash slot and one caller allowed to wait, a crowd of log-ins at
// the real strength gets 503 at once for the rest instead of queueing on
// worker threads; the server answers the others and everything after.
TEST_F(Limits, BusyPasswordHashingAnswers503AtOnce) {
    club = std::make_unique<ClubProcess>(
        Db::Sqlite, QStringLiteral("[security]\nhash_parallel=1\nhash_waiting=1\n"));
    ASSERT_TRUE(club->start()) << club->log().toStdString();
    createMember("Busy");
    std::atomic<int> ok{0}, busy{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&] {
            const HttpReply r = club->send(Request::ReadMember, {"Busy", "secret1"});
            (r.status == 200 ? ok : r.status == 503 ? busy : other)++;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_GE(ok, 1);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(club->get("/health").status, 200);
    EXPECT_EQ(club->send(Request::ReadMember, {"Busy", "secret1"}).status, 200);
}

// A score board keeps its best entries (trimmed on every 32nd entry); the
// place of an entry below them is the one after the last kept.
TEST_F(Limits, BoardsKeepTheirBestEntries) {
    start("[boards]\nkeep=10\nwrites_per_address=1000\n");
    const auto write = [&](int score) {
        return numberAfterLastDollar(
            club->send(Request::WriteEntry,
                       {"25", "Ann", "Oslo", "1-001", QString::number(score), "M", "4.0", "#", "#"})
                .text);
    };
    const auto count = [&] {
        return numberAfterLastDollar(club->send(Request::CountEntries, {"25"}).text);
    };
    for (int score = 1; score <= 100; ++score)
        ASSERT_EQ(write(score), 1);
    EXPECT_EQ(count(), 14); // trimmed to 10 at the 96th, then four more
    EXPECT_EQ(write(0), 11);
    const QStringList top = dollarRecords(club->send(Request::ReadBoard, {"25"}).text);
    ASSERT_EQ(top.size(), 10);
    EXPECT_EQ(splitFields(top[0])[3], "100");
    EXPECT_EQ(splitFields(top[9])[3], "91");
    for (int i = 0; i < 27; ++i) // up to the 128th entry
        write(50);
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(club->query("SELECT MIN(score) FROM entries WHERE board = 25").toInt(), 91);
}

// Board writes per address: a burst of the allowance, then 429; another
// address writes on.
TEST_F(Limits, BoardWritesPerAddressAreLimited) {
    start("[boards]\nwrites_per_address=5\nwrites_window_seconds=600\n");
    const auto write = [&](const QString& from) {
        return club->sendFrom(from, Request::WriteEntry,
                              {"25", "Ann", "Oslo", "1-001", "0", "M", "4.0", "#", "hello"});
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(numberAfterLastDollar(write("10.0.0.7").text), 0) << i;
    EXPECT_EQ(write("10.0.0.7").status, 429);
    EXPECT_GT(numberAfterLastDollar(write("10.0.0.8").text), 0);
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"25"}).text), 6);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
