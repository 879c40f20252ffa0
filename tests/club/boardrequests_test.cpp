// The record board requests against the real talvern-club on 127.0.0.1.

#include "club_test_support.h"

#include "club/client/boardrequests.h"
#include "club/client/clubclient.h"

using namespace talvern;
using namespace talvern::testing;
using club::BoardEntries;
using club::Result;

namespace {

// Builds a guest record in which only the board, nick, city and score vary. Country and R07 are
// fixed, so the tests can check that those two fields come back unchanged.
TFynRecord guestEntry(int board, const QString& nick, const QString& city, qint64 score) {
    TFynRecord e;
    e.GID = board;
    e.Nick = nick;
    e.City = city;
    e.Country = QStringLiteral("1-005");
    e.R07 = QStringLiteral("W");
    e.Score = score;
    return e;
}

// Each test gets a fresh fixture, and so a freshly started SQLite club with empty boards. Every
// helper wraps one club request in await, so a test reads its Result synchronously.
class BoardRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // The ASSERT stops the test before any request when the club fails to start, and prints
        // the club's log.
        ASSERT_TRUE(club_.start()) << qPrintable(club_.log());
        // Every helper sends its request to this top-ten page on the port the club was started on.
        page_ =
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(club_.port()).arg(clubpaths::TopTen));
    }
    // The value is the place the club reports for the entry; a failed write yields -1.
    Result<qint64> write(const TFynRecord& e) {
        return await<Result<qint64>>(
            [&](QObject* r, auto done) { club::writeEntry(page_, e, r, done); });
    }
    Result<BoardEntries> read(int board) {
        return await<Result<BoardEntries>>(
            [&](QObject* r, auto done) { club::readBoard(page_, board, r, done); });
    }
    Result<BoardEntries> own(int board, const QString& nick, const QString& city) {
        return await<Result<BoardEntries>>([&](QObject* r, auto done) {
            club::readOwnEntries(page_, board, nick, city, r, done);
        });
    }
    Result<qint64> count(int board) {
        return await<Result<qint64>>(
            [&](QObject* r, auto done) { club::countEntries(page_, board, r, done); });
    }

    ClubProcess club_{Db::Sqlite};
    QUrl page_;
};

TEST_F(BoardRequests, WrittenEntriesComeBackInPlaceOrderWithTheirOwnersEntries) {
    EXPECT_EQ(write(guestEntry(25, "Ann", "Oslo", 40)).value, 1);
    EXPECT_EQ(write(guestEntry(25, "Bob", "Rome", 70)).value, 1);
    // 55 lands below Bob's 70 but above Ann's earlier 40, so the club reports place 2.
    EXPECT_EQ(write(guestEntry(25, "Ann", "Oslo", 55)).value, 2);
    // The same nick with another city still counts for the board: 90 beats Bob's 70 and takes
    // place 1.
    EXPECT_EQ(write(guestEntry(25, "Ann", "Bergen", 90)).value, 1);
    // Board 125 is ranked separately, so Cid is first there even with only 12.
    EXPECT_EQ(write(guestEntry(125, "Cid", "Lima", 12)).value, 1);

    const Result<BoardEntries> top = read(25);
    ASSERT_TRUE(top.ok);
    // A board read always yields ten slots. Here four are filled and the rest are empty records
    // that still carry the board's GID.
    ASSERT_EQ(top.value.size(), 10);
    const QList<std::pair<const char*, qint64>> expected{
        {"Ann", 90}, {"Bob", 70}, {"Ann", 55}, {"Ann", 40}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(top.value[n].Place, n + 1);
        EXPECT_EQ(top.value[n].Nick, expected[n].first);
        EXPECT_EQ(top.value[n].Score, expected[n].second);
        EXPECT_EQ(top.value[n].R08, "4.0");
        EXPECT_EQ(top.value[n].R07, "W");
        EXPECT_EQ(top.value[n].Country, "1-005");
    }
    EXPECT_TRUE(top.value[4].isEmpty());
    EXPECT_EQ(top.value[4].GID, 25);

    // Own entries match both nick and city, so Ann's Bergen entry (90) is left out. Place is still
    // the board-wide place: 55 is third, after 90 and 70.
    const Result<BoardEntries> mine = own(25, "Ann", "Oslo");
    ASSERT_TRUE(mine.ok);
    EXPECT_EQ(mine.value[0].Score, 55);
    EXPECT_EQ(mine.value[0].Place, 3);
    EXPECT_EQ(mine.value[1].Score, 40);
    EXPECT_TRUE(mine.value[2].isEmpty());

    EXPECT_EQ(count(25).value, 4);
    EXPECT_EQ(count(125).value, 1);
    // A board with no entries is not an error: ok stays true and the count is 0.
    const Result<qint64> none = count(325);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.value, 0);
}

TEST_F(BoardRequests, AFreeTextTravelsWithUnderscoresAndAnEmptyMarkStays) {
    TFynRecord e = guestEntry(25, "Ann", "Oslo", 5);
    e.R10 = QStringLiteral("good game, thanks");
    ASSERT_TRUE(write(e).ok);
    // The second entry scores 3, below the first entry's 5. So in the read-back, top[0] holds the
    // free text and top[1] holds the "#" mark.
    e.R10 = QStringLiteral("#");
    e.Score = 3;
    ASSERT_TRUE(write(e).ok);
    const BoardEntries top = read(25).value;
    // Spaces travel as underscores, and shownText turns them back into spaces for display.
    EXPECT_EQ(top[0].R10, "good_game,_thanks");
    EXPECT_EQ(recordboard::shownText(top[0].R10), "good game, thanks");
    EXPECT_EQ(top[1].R10, "#");
}

// A guest city with a space goes out the way the club takes it ("_" for
// the space), and the own entries are read back under the same city.
TEST_F(BoardRequests, AGuestCityWithASpaceIsTakenAndReadBack) {
    // Each board ranks on its own, so the first entry on each board is place 1.
    for (int board : {25, 125}) {
        SCOPED_TRACE(board);
        const Result<qint64> placed = write(guestEntry(board, "Ann", "New York", 30));
        ASSERT_TRUE(placed.ok);
        EXPECT_EQ(placed.value, 1);
        const Result<BoardEntries> mine = own(board, "Ann", "New York");
        ASSERT_TRUE(mine.ok);
        EXPECT_EQ(mine.value[0].Score, 30);
        EXPECT_EQ(recordboard::shownText(mine.value[0].City), "New York");
    }
}

// With nobody logged in there is no nickname to ask for: no request goes
// out, and the answer is an empty table.
TEST_F(BoardRequests, NoOwnEntriesAreAskedForWithoutANickname) {
    // With the club stopped, ok can only stay true if own() sends nothing for an empty nick.
    club_.terminate(); // a request would now fail
    const Result<BoardEntries> mine = own(325, QString(), QStringLiteral("Oslo"));
    EXPECT_TRUE(mine.ok);
    // The answer is the same empty table that emptyEntries gives for that board.
    EXPECT_EQ(mine.value.size(), recordboard::emptyEntries(325).size());
    for (const TFynRecord& e : mine.value)
        EXPECT_TRUE(e.isEmpty());
}

TEST_F(BoardRequests, TheClubBoardTakesOnlyAMembersEntryWithThePassword) {
    const QUrl account =
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(club_.port()).arg(clubpaths::Account));
    ASSERT_EQ(create(account, newMember("Dora", "pw123")), 0);
    // One completed cycle of rated games: the club takes one entry for it.
    club_.seedStatistics("Dora", {0, 10, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0}, 9);
    // The record keeps the member's nick, so a plain guest write with it is refused.
    TFynRecord e = guestEntry(325, "Dora", "Moscow", 9);
    e.Country = QStringLiteral("1-001");
    e.R07 = QStringLiteral("M");
    EXPECT_FALSE(write(e).ok);
    // The second refused write shows that the failure value is -1.
    EXPECT_EQ(write(e).value, -1);
    using Answer = Result<club::MemberEntryAnswer>;
    // writeMemberEntry also carries the password, and a wrong one is refused.
    const auto wrongPw = await<Answer>(
        [&](QObject* r, auto done) { club::writeMemberEntry(page_, e, "nope1", r, done); });
    EXPECT_FALSE(wrongPw.ok);
    const auto placed = await<Answer>(
        [&](QObject* r, auto done) { club::writeMemberEntry(page_, e, "pw123", r, done); });
    ASSERT_TRUE(placed.ok);
    EXPECT_EQ(placed.value.place, 1);
    EXPECT_EQ(placed.value.award, 25); // granted by the club for place 1
    const BoardEntries mine = own(325, "Dora", "Moscow").value;
    EXPECT_EQ(mine[0].Nick, "Dora");
    EXPECT_EQ(mine[0].Score, 9);
    // The cycle is used up: a second entry is refused.
    EXPECT_FALSE(await<Answer>([&](QObject* r, auto done) {
                     club::writeMemberEntry(page_, e, "pw123", r, done);
                 }).ok);
}

// Failed results still hold defaults: ten empty slots for a read, 0 for a count, -1 for a write.
// pending() at 0 shows the client keeps no unanswered request.
TEST_F(BoardRequests, AStoppedClubFailsEveryRequestAndLeavesNothingPending) {
    club_.terminate();
    const Result<BoardEntries> top = read(25);
    EXPECT_FALSE(top.ok);
    EXPECT_EQ(top.value.size(), 10);
    EXPECT_TRUE(top.value[0].isEmpty());
    EXPECT_FALSE(own(25, "Ann", "Oslo").ok);
    const Result<qint64> n = count(25);
    EXPECT_FALSE(n.ok);
    EXPECT_EQ(n.value, 0);
    const Result<qint64> place = write(guestEntry(25, "Ann", "Oslo", 1));
    EXPECT_FALSE(place.ok);
    EXPECT_EQ(place.value, -1);
    EXPECT_EQ(ClubClient::instance().pending(), 0);
}

} // namespace
