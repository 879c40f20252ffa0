// The real club server over real HTTP on loopback, with a fresh database per
// test, on SQLite and on PostgreSQL. Replies are read with the shared readers
// exactly as the game reads them.

#include "clubprocess.h"

#include "core/clubpaths.h"
#include "core/recordboard.h"
#include "core/textcipher.h"
#include "core/wire.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace talvern;
using namespace talvern::wire;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::HttpReply;

namespace {

using clubrequests::Request;
// Page paths used by the raw posts in BadInputIsAnsweredWithoutChange.
const char* Account = clubpaths::Account;
const char* Stat = clubpaths::Stat;
const char* TopTen = clubpaths::TopTen;

// The test suite hashes at libsodium's minimum Argon2id strength to stay fast;
// DefaultStrengthIsInteractive checks the real default.
// Tests create many members and write many entries from one address.
const QString FastHashes =
    QStringLiteral("[security]\nhash_strength=minimum\n[members]\nper_address=1000\n"
                   "[boards]\nwrites_per_address=1000000\n");

struct Member {
    // Members share the same password and city unless a test sets them, so the helpers can log in
    // with m.pw.
    QString nick, pw = "secret1", city = "Paris";
};

class Club : public ::testing::TestWithParam<Db> {
protected:
    // Created by start(), so each test gets its own server and database. It stays null when SetUp
    // skips the test before start runs.
    std::unique_ptr<ClubProcess> club;

    // Skipped here, not in start(): a skip in a helper would not stop the test.
    void SetUp() override {
        QString why;
        if (GetParam() == Db::Postgres && ClubProcess::postgresAdminUrl(&why).isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    void start(const QString& extra = {}) {
        // FastHashes comes first and extra is appended after it, so a test's own sections add to
        // the shared ones.
        club = std::make_unique<ClubProcess>(GetParam(), FastHashes + extra);
        // The server log goes into the failure message, because a server that does not start
        // leaves no other trace.
        ASSERT_TRUE(club->start()) << club->log().toStdString();
    }
    void TearDown() override {
        // Prints only the last 3000 characters of the log, and only for a failed test that got as
        // far as creating a server.
        if (HasFailure() && club)
            std::cerr << club->log().right(3000).toStdString();
    }

    // createMember as the game reads it: 0 created, 1 taken, 2 failed.
    int createMember(const Member& m, const QString& r04 = "0") {
        // The fourteen values are the sign-up form. r04, at index 11, is the balance the new
        // member asks for.
        const HttpReply r =
            club->send(Request::CreateMember,
                       {m.nick, m.pw, m.city, "France", "1-010", "W", m.nick + "@mail.fr",
                        "15.12.2025", "xxx", "xxx", "xxx", r04, "0", "0"});
        // Any status other than 200 counts as failed before the reply text is looked at.
        if (r.status != 200)
            return 2;
        int result = 2;
        if (hasMarker(r.text, "ok"))
            result = 0;
        // "is" is checked after "ok", so a reply holding both markers reads as taken.
        if (hasMarker(r.text, "is"))
            result = 1;
        return result;
    }
    QStringList readMember(const Member& m, bool* ok) {
        const HttpReply r = club->send(Request::ReadMember, {m.nick, m.pw});
        *ok = r.status == 200 && !hasMarker(r.text, "no");
        // Without a payload an empty string is split, so callers check ok before using the fields.
        return splitFields(dollarPayload(r.text).value_or(QString()));
    }
    // Best, Kon, Win, Won, Nih, Sco, KonL, WinL, WonL, NihL, ScoL, R1 after the rating.
    // Statistics with `cycles` complete cycles of ten games, the last one
    // scoring `score`: that many club entries on board 325.
    bool completeCycles(const Member& m, int cycles, int score = 10) {
        // Writes Kon as ten games per cycle and Win and Won as five each per cycle, directly
        // beside the server, which refuses statistics that no game explains. score is the last
        // cycle's score, and a member may make one entry on board 325 per cycle.
        club->seedStatistics(
            m.nick, {0, 10 * cycles, 5 * cycles, 5 * cycles, 0, 0, 0, 0, 0, 0, 0, 0}, score);
        // Always returns true, so callers can wrap the call in ASSERT_TRUE.
        return true;
    }
    bool writeStats(const Member& m, const std::array<qint64, 12>& v, double rating) {
        // Sends the rating in decimal form after the nick and password, then the twelve counters
        // and a closing "#".
        QStringList values{m.nick, m.pw, writeDecimal(rating)};
        for (qint64 x : v)
            values << QString::number(x);
        values << "#";
        return hasMarker(club->send(Request::WriteStats, values).text, "ok");
    }
    HttpReply readStatsReply(const Member& m) {
        return club->send(Request::ReadStats, {m.nick, m.pw});
    }
    qint64 balance(const QString& nick) {
        const HttpReply r = club->send(Request::ReadBalance, {nick});
        // -1 covers both a refused read and a payload that is not an integer; the "x" fallback
        // never parses as one.
        if (hasMarker(r.text, "no"))
            return -1;
        return readInteger(dollarPayload(r.text).value_or("x")).value_or(-1);
    }
    HttpReply transfer(const Member& from, const QString& to, const QString& amount) {
        return club->send(Request::Transfer, {from.nick, from.pw, to, amount});
    }
    qint64 writeEntry(int board, const QString& nick, const QString& city, qint64 score,
                      const QString& pw = {}, const QString& r10 = "#") {
        QStringList values{QString::number(board), nick};
        // A null password selects the anonymous WriteEntry. A non-null one, even an empty one, is
        // placed after the nick and selects WriteMemberEntry.
        if (!pw.isNull())
            values << pw;
        // r10 is the last field, and the chat tests put their message there.
        values += {city, "1-001", QString::number(score), "M", "4.0", "#", r10};
        const Request request = pw.isNull() ? Request::WriteEntry : Request::WriteMemberEntry;
        // Returns the place of the new entry; every refused write in these tests reads as -1.
        return numberAfterLastDollar(club->send(request, values).text);
    }
    QList<QStringList> board(int gid) {
        QList<QStringList> out;
        const HttpReply r = club->send(Request::ReadBoard, {QString::number(gid)});
        for (const QString& rec : dollarRecords(r.text))
            out << splitFields(rec);
        return out;
    }
    qint64 members() { return numberAfterLastDollar(club->send(Request::CountMembers, {}).text); }
};

QByteArray jpeg(int w, int h) {
    // Fills the image with one colour so the encoded file stays small. If Qt cannot write JPEG the
    // result is empty, which the avatar test checks before using it.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Two account keys of equal length. Key2 serves both as the key of a second account and as the
// wrong key for accounts registered with Key1.
const QString Key1 = QStringLiteral("Ab3dEf6hIj9kLm2nOp5qRs8tUv1wXy");
const QString Key2 = QStringLiteral("Zz3dEf6hIj9kLm2nOp5qRs8tUv1wX0");

} // namespace

// ---- Members ---------------------------------------------------------------------------

TEST_P(Club, MemberIsCreatedOncePerNicknameAndLogsIn) {
    start();
    const Member alice{"Alice"};
    // Asks for a balance of 500. The balance check below shows that none was granted.
    EXPECT_EQ(createMember(alice, "500"), 0);
    EXPECT_EQ(createMember(alice), 1);
    EXPECT_EQ(members(), 1);

    bool ok = false;
    const QStringList f = readMember(alice, &ok);
    ASSERT_TRUE(ok);
    ASSERT_GE(f.size(), 13);
    // Fields 1 to 12 echo the form, except that the asked balance reads as "0".
    EXPECT_EQ(f.mid(1, 12), QStringList({"Paris", "France", "1-010", "W", "Alice@mail.fr",
                                         "15.12.2025", "xxx", "xxx", "xxx", "0", "0", "0"}));
    // The balance a new member asks for is not granted.
    EXPECT_EQ(balance("Alice"), 0);

    // A wrong password and an unknown nick both fail the same check.
    readMember({"Alice", "wrong1"}, &ok);
    EXPECT_FALSE(ok);
    readMember({"Nobody"}, &ok);
    EXPECT_FALSE(ok);

    // The stored value is an Argon2id encoded hash and does not contain the password.
    const QString hash =
        club->query("SELECT pw_hash FROM members WHERE nick = ?", {"Alice"}).toString();
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_FALSE(hash.contains("secret1"));
}

TEST_P(Club, StatisticsPerGameAndRanking) {
    start();
    const Member a{"Anna"}, b{"Boris"}, c{"Carl"};
    for (const Member& m : {a, b, c})
        ASSERT_EQ(createMember(m), 0);

    // A new member reads all zeros (also as the second form of the read).
    HttpReply r = readStatsReply(a);
    ASSERT_EQ(r.status, 200);
    QStringList f = splitFields(*dollarPayload(r.text));
    // After field 0 come the rating and eleven counters, all zero, then R1 as zero and the closing
    // "#".
    EXPECT_EQ(f.mid(1, 14),
              QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "#"}));

    // Statistics no game explains are refused (the games themselves are in
    // scores_test); played ones are laid down beside the server. Kon 5,
    // Sco 10: the stored rating is Sco/Kon + Kon/1000.
    EXPECT_FALSE(writeStats(a, {7, 5, 3, 1, 1, 10, 5, 3, 1, 1, 10, 4}, 1506));
    club->seedStatistics("Anna", {7, 5, 3, 1, 1, 10, 5, 3, 1, 1, 10, 4});
    // Boris has Kon 4 and Sco -2, giving -0.5 + 0.004 = -0.496. Carl has Kon 2 and Sco 2, giving 1
    // + 0.002 = 1.002. The order is therefore Anna, Carl, Boris.
    club->seedStatistics("Boris", {0, 4, 1, 3, 0, -2, 4, 1, 3, 0, -2, 0});
    club->seedStatistics("Carl", {0, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 0});
    f = splitFields(*dollarPayload(readStatsReply(a).text));
    // Anna's rating is 10 / 5 + 5 / 1000 = 2.005.
    EXPECT_DOUBLE_EQ(*readLooseDecimal(f[1]), 2.005);
    EXPECT_EQ(f.mid(2, 13),
              QStringList({"7", "5", "3", "1", "1", "10", "5", "3", "1", "1", "10", "4", "#"}));

    // Statistics of another game identifier are kept apart.
    EXPECT_EQ(splitFields(*dollarPayload(
                  club->send(Request::ReadStats, {"Anna", "secret1"}, "xgame").text))[3],
              "0");

    const auto place = [&](const QString& rating) {
        return numberAfterLastDollar(club->send(Request::PlaceOfRating, {rating}).text);
    };
    // The place is one more than the number of members rated above the given value. 2.005 has none
    // above it, 1.5 has Anna, 0 has Anna and Carl, and -5 has all three.
    EXPECT_EQ(place("2.005"), 1);
    EXPECT_EQ(place("1.5"), 2);
    EXPECT_EQ(place("0"), 3);
    EXPECT_EQ(place("-5"), 4);

    const QStringList top = dollarRecords(club->send(Request::TopMembers, {}).text);
    ASSERT_EQ(top.size(), 3);
    const QStringList first = splitFields(top[0]);
    // Fields 2 to 6 of a top record are nick, city, country, code and sex; field 7 is the rating.
    EXPECT_EQ(first.mid(2, 5), QStringList({"Anna", "Paris", "France", "1-010", "W"}));
    EXPECT_DOUBLE_EQ(*readLooseDecimal(first[7]), 2.005);
    EXPECT_EQ(splitFields(top[1])[2], "Carl");
    EXPECT_EQ(splitFields(top[2])[2], "Boris");

    // A wrong password neither writes nor reads.
    EXPECT_FALSE(writeStats({"Anna", "wrong1"}, {}, 0));
    EXPECT_EQ(readStatsReply({"Anna", "wrong1"}).status, 403);
    // The refused write changed nothing: the row under game 'lotav' still holds Kon 5.
    EXPECT_EQ(club->query("SELECT kon FROM member_stats WHERE game = 'lotav' AND member_id ="
                          " (SELECT id FROM members WHERE nick = 'Anna')")
                  .toInt(),
              5);
}

TEST_P(Club, ProfileNeedsThePasswordAndKeepsItsTexts) {
    start();
    ASSERT_EQ(createMember({"Pavel"}), 0);
    // Cyrillic, an apostrophe, semicolons and SQL text must all come back unchanged.
    const QString about = QString::fromUtf8("Привет, I'm; DROP TABLE members; --");
    QStringList values;
    for (int i = 0; i < 14; ++i)
        values << (i == 2 ? about : QStringLiteral("v%1").arg(i));
    // Nick, pw, then the fourteen texts; index 2 is the first text.
    const QStringList write = QStringList{"Pavel", "secret1"} + values;
    const auto writeProfile = [&](const QStringList& v) {
        return club->send(Request::WriteProfile, v);
    };
    ASSERT_TRUE(hasMarker(writeProfile(write).text, "ok"));

    const HttpReply read = club->send(Request::ReadProfile, {"Pavel"});
    // Profile fields are split on "~" rather than the default separator.
    const QStringList f = splitFields(*dollarPayload(read.text), u'~');
    EXPECT_EQ(f.mid(1, 14), values);
    EXPECT_EQ(members(), 1);

    QStringList wrong = write;
    wrong[1] = "wrong1";
    wrong[2] = "changed";
    EXPECT_FALSE(hasMarker(writeProfile(wrong).text, "ok"));
    QStringList dollar = write;
    dollar[2] = "a$b~c";
    // "$" and "~" separate the reply's fields, so a text holding either is refused with 400 rather
    // than stored.
    EXPECT_EQ(writeProfile(dollar).status, 400);
    QStringList tooLong = write;
    // A text of 21 characters is refused with 400.
    tooLong[2] = QString(21, u'x');
    EXPECT_EQ(writeProfile(tooLong).status, 400);
    // After the refused writes, the first text still reads v0.
    EXPECT_EQ(
        splitFields(*dollarPayload(club->send(Request::ReadProfile, {"Pavel"}).text), u'~')[1],
        "v0");
    EXPECT_TRUE(hasMarker(club->send(Request::ReadProfile, {"Ghost"}).text, "no"));
}

// ---- Currency -------------------------------------------------------------------------------

TEST_P(Club, BareAdditionIsRefusedAndAwardsComeWithClubEntries) {
    start();
    const Member m{"Rich"}, o{"Other"};
    ASSERT_EQ(createMember(m), 0);
    ASSERT_EQ(createMember(o), 0);
    // A bare addition is refused, so a balance grows only through awards.
    EXPECT_TRUE(hasMarker(club->send(Request::AddToBalance, {"Rich", "1000"}).text, "no"));
    EXPECT_EQ(balance("Rich"), 0);

    // Board 325: place 1 earns 25, places 2 to 10 earn 10, later places
    // nothing; one entry per completed cycle, with that cycle's score.
    ASSERT_TRUE(completeCycles(m, 3, 9));
    ASSERT_TRUE(completeCycles(o, 8, 10));
    // Other's first entry takes place 1 and earns 25.
    EXPECT_EQ(writeEntry(325, "Other", "Paris", 10, "secret1"), 1);
    EXPECT_EQ(balance("Other"), 25);
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 10, "secret1"), -1); // not the cycle's score
    // Rich's 9 ranks below Other's 10, so it takes place 2 and earns 10.
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 9, "secret1"), 2);
    EXPECT_EQ(balance("Rich"), 10);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(writeEntry(325, "Other", "Paris", 10, "secret1"), 2 + i);
    EXPECT_EQ(balance("Other"), 95);
    // Rich's next entries land at places 10 and 11. The first earns 10 and the second nothing, so
    // Rich holds 10 + 10 = 20.
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 9, "secret1"), 10);
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 9, "secret1"), 11);
    EXPECT_EQ(balance("Rich"), 20);
    // Without or with a wrong password, past the cycles played or past what a
    // cycle can score, nothing is written or granted.
    ASSERT_TRUE(completeCycles(m, 5, 5));
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 5), -1);
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 5, "wrong1"), -1);
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 11, "secret1"), -1);
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", -11, "secret1"), -1);
    EXPECT_EQ(writeEntry(325, "Other", "Paris", 10, "secret1"), -1); // 8 cycles, 8 entries
    EXPECT_EQ(balance("Rich"), 20);
    // Eight entries from Other and three from Rich; none of the refused writes was counted.
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"325"}).text), 11);
    // The cycles left are still there.
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 5, "secret1"), 12);
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 5, "secret1"), 13);
    // A sixth entry would be past Rich's five cycles.
    EXPECT_EQ(writeEntry(325, "Rich", "Paris", 5, "secret1"), -1);
}

TEST_P(Club, TransferIsOneCheckedStep) {
    start();
    const Member a{"Giver"}, b{"Taker"};
    ASSERT_EQ(createMember(a), 0);
    ASSERT_EQ(createMember(b), 0);
    ASSERT_TRUE(completeCycles(a, 1));
    // The entry at place 1 gives Giver 25.
    ASSERT_EQ(writeEntry(325, "Giver", "Paris", 10, "secret1"), 1); // 25 Fyns

    HttpReply r = transfer(a, "Taker", "20");
    EXPECT_TRUE(hasMarker(r.text, "ok"));
    // The number after the last "$" is the giver's remaining balance: 25 - 20 = 5.
    EXPECT_EQ(numberAfterLastDollar(r.text), 5);
    EXPECT_EQ(balance("Taker"), 20);

    // Refusal codes as these cases show them: 1 for a wrong password, 2 for an unknown recipient,
    // and 3 for more than the balance (6 > 5). Code 4 covers an amount that is zero, negative, too
    // large or not whole, a transfer to oneself, and a recipient holding a space.
    struct Case {
        Member from;
        QString to, amount;
        qint64 code;
    } refused[] = {
        {a, "Taker", "6", 3},
        {a, "Taker", "0", 4},
        {a, "Taker", "-5", 4},
        {a, "Taker", "99999999999", 4},
        {a, "Giver", "1", 4},
        {a, "Nobody", "1", 2},
        {{"Giver", "wrong1"}, "Taker", "1", 1},
        {a, "Taker", "1.5", 4},
        {a, "Ta ker", "1", 4},
    };
    for (const Case& c : refused) {
        r = transfer(c.from, c.to, c.amount);
        EXPECT_TRUE(hasMarker(r.text, "no")) << c.amount.toStdString();
        EXPECT_EQ(numberAfterLastDollar(r.text), c.code) << c.to.toStdString();
    }
    EXPECT_EQ(balance("Giver"), 5);
    EXPECT_EQ(balance("Taker"), 20);
    // The sum of balances stays 25, so no refusal created or lost currency.
    EXPECT_EQ(club->query("SELECT SUM(balance) FROM members").toLongLong(), 25);
}

// A transfer with a request identity: sent again (its answer was lost), it
// answers the first result and moves nothing; the identity names one
// transfer only; a game that sends none still transfers.
TEST_P(Club, TransferWithARequestIdentityMovesOnce) {
    start();
    const Member a{"Giver"}, b{"Taker"};
    ASSERT_EQ(createMember(a), 0);
    ASSERT_EQ(createMember(b), 0);
    ASSERT_TRUE(completeCycles(a, 1));
    ASSERT_EQ(writeEntry(325, "Giver", "Paris", 10, "secret1"), 1); // 25 Fyns
    // Identities are 32 hex characters.
    const QString id1 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString id2 = QStringLiteral("fedcba9876543210fedcba9876543210");
    struct Case {
        QString to, amount, id, answer;
        qint64 giver;
    } cases[] = {
        {"Taker", "10", id1, "ok$15$", 15},
        {"Taker", "10", id1, "ok$15$", 15}, // the same request again
        {"Taker", "11", id1, "no$4$", 15},  // the identity of another transfer
        {"Giver", "10", id1, "no$4$", 15},
        {"Taker", "10", "short", "no$4$", 15},
        {"Taker", "10", "0123456789abcdef0123456789abcde$", "no$4$", 15},
        {"Taker", "20", id2, "no$3$", 15},
        {"Taker", "20", id2, "no$3$", 15},
        {"Taker", "10", id2 + "0", "ok$5$", 5},
    };
    // With 25 to start, the first case moves 10 and leaves 15. The same identity and amount sent
    // again answers ok$15$ and moves nothing. The same identity with another amount or recipient,
    // a short identity, or one holding "$" each answers code 4. id2 for 20 is more than 15 and
    // answers code 3, twice. id2 + "0" then moves 10 and leaves 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " " + c.amount.toStdString());
        const HttpReply r = club->send(Request::TransferOnce, {a.nick, a.pw, c.to, c.amount, c.id});
        EXPECT_EQ(r.text, c.answer);
        EXPECT_EQ(balance("Giver"), c.giver);
    }
    // Taker holds 20 from the two accepted moves.
    EXPECT_EQ(balance("Taker"), 20);
    // A transfer with no identity still moves, taking Giver from 5 to 0.
    EXPECT_EQ(transfer(a, "Taker", "5").text, "ok$0$");
    EXPECT_EQ(club->query("SELECT SUM(balance) FROM members").toLongLong(), 25);
}

// The answer to a club entry names the award the club granted in front of
// the place, which stays the number after the last "$".
TEST_P(Club, ClubEntryAnswerNamesTheAwardGranted) {
    start();
    const Member m{"Rich"};
    ASSERT_EQ(createMember(m), 0);
    // Twelve cycles of score 10, one more than the eleven entries below.
    ASSERT_TRUE(completeCycles(m, 12));
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        // Each entry carries its cycle's score (10); an equal score goes below.
        const HttpReply r =
            club->send(Request::WriteMemberEntry,
                       {"325", "Rich", "secret1", "Paris", "1-001", "10", "M", "4.0", "#", "#"});
        // Equal scores go below earlier ones, so the i-th entry takes place i.
        EXPECT_EQ(numberAfterLastDollar(r.text), i);
        // The award read from the answer is 25 at place 1, 10 at places 2 to 10, and 0 at place
        // 11.
        EXPECT_EQ(recordboard::awardOfEntry(r.text), i == 1 ? 25 : i <= 10 ? 10 : 0);
    }
    // 25 + 9 × 10 = 115.
    EXPECT_EQ(balance("Rich"), 25 + 9 * 10);
}

TEST_P(Club, ConcurrentTransfersNeverOverdraw) {
    start();
    const Member a{"Payer"};
    ASSERT_EQ(createMember(a), 0);
    ASSERT_TRUE(completeCycles(a, 1));
    ASSERT_EQ(writeEntry(325, "Payer", "Paris", 10, "secret1"), 1); // 25 Fyns
    const int n = 8;
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(createMember({QStringLiteral("Payee%1").arg(i)}), 0);

    // Eight transfers of 20 at once: only one fits into 25.
    std::vector<std::thread> threads;
    std::atomic<int> done{0}, refused{0};
    for (int i = 0; i < n; ++i) {
        // Each thread sends its own request. The counters are atomic because the threads update
        // them at the same time.
        threads.emplace_back([&, i] {
            const HttpReply r = transfer(a, QStringLiteral("Payee%1").arg(i), "20");
            // A reply that is neither ok nor code 3 lands in no counter, so the two exact counts
            // below also rule out other answers.
            if (hasMarker(r.text, "ok"))
                ++done;
            else if (numberAfterLastDollar(r.text) == 3)
                ++refused;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, n - 1);
    EXPECT_EQ(balance("Payer"), 5);
    EXPECT_EQ(club->query("SELECT SUM(balance) FROM members").toLongLong(), 25);
}

// ---- Tournament: accounts and tables -----------------------------------------------------------

TEST_P(Club, TournamentAccountRatingPlaceAndTopTen) {
    start();
    // Registers on game kind "25". r, at index 8, is the rating the form asks for.
    const auto registerAccount = [&](const QString& nick, const QString& key, const QString& r) {
        return okAfterLastDollar(
            club->send(Request::RegisterAccount,
                       {"25", nick, "1-001", QString::fromUtf8("Москва"), "M", "t@t.ru", key,
                        "15.12.2025", r, "0", "00.00.0000", "0", "0", "#"})
                .text);
    };
    EXPECT_TRUE(registerAccount(QString::fromUtf8("Иван"), Key1, "1000"));
    // A taken nickname is refused even with another key.
    EXPECT_FALSE(registerAccount(QString::fromUtf8("Иван"), Key2, "1000"));
    EXPECT_TRUE(registerAccount("Olga", Key2, "1000"));

    const auto readAccount = [&](const QString& nick, const QString& key) {
        return club->send(Request::ReadAccount, {"25", nick, key}).text;
    };
    QString reply = readAccount(QString::fromUtf8("Иван"), Key1);
    // A read with the right key holds "$" and "*". Fields 1 to 7 echo the form, including the
    // asked rating of 1000.
    ASSERT_TRUE(reply.contains(u'$') && reply.contains(u'*'));
    EXPECT_EQ(splitFields(*dollarPayload(reply, u'*')).mid(1, 7),
              QStringList({"15.12.2025", "1000", "0", "00.00.0000", "0", "0", "#"}));
    reply = readAccount(QString::fromUtf8("Иван"), Key2);
    // With the wrong key the reply has no such payload.
    EXPECT_FALSE(reply.contains(u'$') && reply.contains(u'*'));

    // A game: its loss charged in advance, then its result.
    const auto update = [&](const QString& nick, const QString& key, const QString& rating) {
        return okAfterLastDollar(
            club->send(Request::UpdateRating, {"25", nick, key, rating, "1", "16.12.2025"}).text);
    };
    // The same game is posted twice for game count 1: first its charged loss, 985, then its
    // result, 1015.
    EXPECT_TRUE(update("Olga", Key2, "985"));
    EXPECT_TRUE(update("Olga", Key2, "1015"));
    // Olga's rating cannot be changed with Ivan's key.
    EXPECT_FALSE(update("Olga", Key1, "3000"));
    EXPECT_TRUE(update(QString::fromUtf8("Иван"), Key1, "985"));

    const auto place = [&](const QString& nick, const QString& key) {
        return numberAfterLastDollar(club->send(Request::ReadPlace, {"25", nick, key}).text);
    };
    // Olga at 1015 leads Ivan at 985, and a wrong key gives -1.
    EXPECT_EQ(place("Olga", Key2), 1);
    EXPECT_EQ(place(QString::fromUtf8("Иван"), Key1), 2);
    EXPECT_EQ(place("Olga", Key1), -1);

    const QStringList top = dollarRecords(club->send(Request::TopAccounts, {"25"}).text);
    ASSERT_EQ(top.size(), 2);
    // A top record holds place 1, nick, code, city, sex, rating 1015 and one game.
    EXPECT_EQ(splitFields(top[0]).mid(1, 7),
              QStringList({"1", "Olga", "1-001", QString::fromUtf8("Москва"), "M", "1015", "1"}));
    EXPECT_EQ(splitFields(top[1])[2], QString::fromUtf8("Иван"));
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountAccounts, {"25"}).text), 2);
}

// The server keeps only what one game explains: one more game, charged as a
// loss of at most K (one more for rounding halves to even); the result of a
// game comes once after it (scores_test). A new account starts at 1000 with
// no games whatever its form says; the stored ratings of the table stand for
// games played and settled before.
TEST_P(Club, RatingUpdateMovesByOneGameAtMost) {
    start();
    const auto registerAsking = [&](const QString& nick, const QString& rating,
                                    const QString& sessions) {
        return okAfterLastDollar(
            club->send(Request::RegisterAccount, {"25", nick, "1-001", "Riga", "M", "h@h.lv", Key1,
                                                  "1.1.2025", rating, sessions, "0", "0", "0", "#"})
                .text);
    };
    const auto stored = [&](const QString& nick) {
        const QStringList f = splitFields(
            *dollarPayload(club->send(Request::ReadAccount, {"25", nick, Key1}).text, u'*'));
        return f.mid(2, 2).join(u' '); // rating, games
    };
    // The asked rating of 3000 and 500 games are ignored: the account is stored as 1000 and 0.
    ASSERT_TRUE(registerAsking("Climber", "3000", "500"));
    EXPECT_EQ(stored("Climber"), "1000 0");

    struct Case {
        const char* start;    // stored rating (4 games stored)
        const char* rating;   // posted
        const char* sessions; // posted
        bool kept;
    };
    // Each account has four games stored, so a post must carry five; 4, 6 and 3 are refused. At
    // 1000 a drop to 969 is kept, while 968 and a rise to 1031 are refused. At 1600 the lowest
    // kept rating is 1584, and at 2400 it is 2389.
    const Case cases[] = {
        {"1000", "985", "5", true},   {"1000", "1000", "5", true},  {"1000", "969", "5", true},
        {"1000", "968", "5", false},  {"1000", "1031", "5", false}, {"1000", "1015", "4", false},
        {"1000", "985", "4", false},  {"1000", "1015", "6", false}, {"1000", "1015", "3", false},
        {"1000", "3000", "5", false}, {"1600", "1584", "5", true},  {"1600", "1583", "5", false},
        {"2400", "2389", "5", true},  {"2400", "2388", "5", false},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString nick = QStringLiteral("Player%1").arg(i++);
        ASSERT_TRUE(registerAsking(nick, "1000", "0"));
        // Sets the stored rating and four games directly in the database, since requests to the
        // server could not produce them.
        club->query("UPDATE tour_accounts SET rating = ?, sessions = 4 WHERE nick = ?",
                    {QString::fromLatin1(c.start).toDouble(), nick});
        ASSERT_EQ(stored(nick), QString::fromLatin1(c.start) + " 4");
        const bool ok = okAfterLastDollar(
            club->send(Request::UpdateRating, {"25", nick, Key1, c.rating, c.sessions, "2.1.2025"})
                .text);
        EXPECT_EQ(ok, c.kept) << c.start << " -> " << c.rating << " in " << c.sessions;
        // A refused post leaves the stored rating as it was.
        EXPECT_EQ(stored(nick).section(u' ', 0, 0),
                  QString::fromLatin1(c.kept ? c.rating : c.start))
            << c.rating;
    }
}

TEST_P(Club, TablesAreListedUntilRemovedOrTooOld) {
    // A two-second lifetime lets the expiry be seen within the test.
    start("[limits]\ntable_ttl_seconds=2\n");
    ASSERT_TRUE(okAfterLastDollar(
        club->send(Request::RegisterAccount, {"25", "Host", "1-001", "Riga", "M", "h@h.lv", Key1,
                                              "1.1.2025", "1000", "0", "0", "0", "0", "#"})
            .text));
    const auto publishReply = [&](const QString& key, const QString& ip, const QString& port) {
        return club->send(Request::PublishTable,
                          {"25", "Host", "1000", ip, port, key, "0", "0", "#"});
    };
    const auto publish = [&](const QString& key, const QString& ip, const QString& port) {
        return okAfterLastDollar(publishReply(key, ip, port).text);
    };
    const auto list = [&] { return dollarRecords(club->send(Request::ListTables, {"25"}).text); };
    // Key2 is not Host's key, so the publish is refused and the list stays empty.
    EXPECT_FALSE(publish(Key2, "10.0.0.5", "7001"));
    EXPECT_TRUE(list().isEmpty());
    // An empty list is still answered with 200.
    EXPECT_EQ(club->send(Request::ListTables, {"25"}).status, 200);
    // An address with an octet of 500 is refused with 400.
    EXPECT_EQ(publishReply(Key1, "10.0.0.500", "7001").status, 400);
    ASSERT_TRUE(publish(Key1, "10.0.0.5", "7001"));
    QStringList tables = list();
    ASSERT_EQ(tables.size(), 1);
    const QStringList f = splitFields(tables[0]);
    // Fields 2 to 5 are nick, rating, address and port.
    EXPECT_EQ(f.mid(2, 4), QStringList({"Host", "1000", "10.0.0.5", "7001"}));

    const auto remove = [&](const QString& key) {
        return okAfterLastDollar(club->send(Request::RemoveTable, {"25", "Host", key}).text);
    };
    // Removing needs the key the account was registered with.
    EXPECT_FALSE(remove(Key2));
    EXPECT_EQ(list().size(), 1);
    EXPECT_TRUE(remove(Key1));
    EXPECT_TRUE(list().isEmpty());

    // A table whose program never removes it goes after the time limit.
    ASSERT_TRUE(publish(Key1, "10.0.0.5", "7002"));
    EXPECT_EQ(list().size(), 1);
    // Sleeps 3100 ms, past the two-second limit with room to spare.
    QThread::msleep(3100);
    EXPECT_TRUE(list().isEmpty());
}

// ---- Record board, chat and world statistics ----------------------------------------------------

TEST_P(Club, RecordBoardPlacesOwnEntriesAndCounts) {
    start();
    // Ann's 30 takes place 1. Ben's 50 then goes above it, and Ann's 40 lands between them at
    // place 2.
    EXPECT_EQ(writeEntry(25, "Ann", "Oslo", 30), 1);
    EXPECT_EQ(writeEntry(25, "Ben", "Rome", 50), 1);
    EXPECT_EQ(writeEntry(25, "Ann", "Oslo", 40), 2);
    EXPECT_EQ(writeEntry(25, "Cid", "Lima", 40), 3); // equal scores: the earlier entry first
    // Board 125 is counted and ranked apart from board 25.
    EXPECT_EQ(writeEntry(125, "Ann", "Oslo", 1), 1);

    const QList<QStringList> top = board(25);
    ASSERT_EQ(top.size(), 4);
    // Fields 1, 3, 4 and 6 of each record are place, score, nick and city.
    const QString expected[][4] = {{"1", "50", "Ben", "Rome"},
                                   {"2", "40", "Ann", "Oslo"},
                                   {"3", "40", "Cid", "Lima"},
                                   {"4", "30", "Ann", "Oslo"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(top[i][1], expected[i][0]);
        EXPECT_EQ(top[i][3], expected[i][1]);
        EXPECT_EQ(top[i][4], expected[i][2]);
        EXPECT_EQ(top[i][6], expected[i][3]);
        EXPECT_EQ(top[i].mid(7, 4), QStringList({"M", "4.0", "#", "#"}));
    }
    const QStringList own =
        dollarRecords(club->send(Request::ReadOwnEntries, {"25", "Ann", "Oslo"}).text);
    ASSERT_EQ(own.size(), 2);
    // Ann in Oslo holds places 2 and 4.
    EXPECT_EQ(splitFields(own[0])[1], "2");
    EXPECT_EQ(splitFields(own[1])[1], "4");
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"25"}).text), 4);
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"125"}).text), 1);
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"7"}).text), 0);

    for (int i = 0; i < 12; ++i)
        writeEntry(26, "Many", "Oslo", i);
    // Twelve entries are written, but the read returns only ten.
    EXPECT_EQ(board(26).size(), 10);
}

TEST_P(Club, ChatNumbersComeFromTheServerNewestFirst) {
    // Keeps ten chat lines, and sets the other two chat limits to 0.
    start("[limits]\nchat_keep=10\nchat_seconds=0\nchat_lines_per_minute=0\n");
    EXPECT_TRUE(board(100).isEmpty());
    EXPECT_EQ(writeEntry(100, "Ann", "Oslo", 77, {}, "Hello_all!"), 1);
    EXPECT_EQ(writeEntry(100, QString::fromUtf8("Борис"), "Rome", 77, {}, "Hi_(again)"), 1);
    QList<QStringList> chat = board(100);
    ASSERT_EQ(chat.size(), 2);
    // On board 100, field 3 holds a number given by the server instead of the score 77 that was
    // sent, and the newest message comes first.
    EXPECT_EQ(chat[0][3], "2");
    EXPECT_EQ(chat[0][4], QString::fromUtf8("Борис"));
    EXPECT_EQ(chat[0][10], "Hi_(again)");
    EXPECT_EQ(chat[1][3], "1");
    for (int i = 0; i < 12; ++i)
        writeEntry(100, "Ann", "Oslo", 0, {}, QStringLiteral("m%1").arg(i));
    chat = board(100);
    // After 2 + 12 messages the newest is number 14, while only ten are kept.
    EXPECT_EQ(chat[0][3], "14");
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"100"}).text), 10);
    // A message holding a space or a colon is refused whole.
    EXPECT_EQ(writeEntry(100, "Ann", "Oslo", 0, {}, "a b"), -1);
    EXPECT_EQ(writeEntry(100, "Ann", "Oslo", 0, {}, "a:b"), -1);
}

TEST_P(Club, WorldStatisticsPerGameKind) {
    start();
    // Kind 25 gets two starts, one like and three identical games. Kind 26 gets a start that must
    // not show up in kind 25.
    EXPECT_TRUE(okAfterLastDollar(club->send(Request::ReportStart, {"25", "1"}).text));
    EXPECT_TRUE(okAfterLastDollar(club->send(Request::ReportStart, {"25", "0"}).text));
    EXPECT_TRUE(okAfterLastDollar(club->send(Request::ReportLike, {"25", "Incognito"}).text));
    const QStringList game{"25", "1", "1", "0", "0", "1", "0", "1", "0", "0", "0", "0", "0"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(okAfterLastDollar(club->send(Request::ReportGame, game).text));
    EXPECT_TRUE(okAfterLastDollar(club->send(Request::ReportStart, {"26", "1"}).text));

    const QString reply = club->send(Request::ReadWorld, {"25"}).text;
    const QStringList f = splitFields(*dollarPayload(reply, u'*'));
    ASSERT_GE(f.size(), 19);
    // The name sent with the like appears in field 4. Fields 12 to 16 stay zero, and field 17 must
    // hold a number.
    EXPECT_EQ(f.mid(1, 11),
              QStringList({"2", "1", "1", "Incognito", "3", "3", "0", "0", "3", "0", "3"}));
    EXPECT_EQ(f.mid(12, 5), QStringList({"0", "0", "0", "0", "0"}));
    EXPECT_TRUE(readInteger(f[17]).has_value());
    const QStringList empty =
        splitFields(*dollarPayload(club->send(Request::ReadWorld, {"27"}).text, u'*'));
    // A kind with no reports reads zeros and "#".
    EXPECT_EQ(empty.mid(1, 4), QStringList({"0", "0", "0", "#"}));
}

// ---- Bad input
// ------------------------------------------------------------------------------------

TEST_P(Club, BadInputIsAnsweredWithoutChange) {
    start();
    ASSERT_EQ(createMember({"Keeper"}), 0);
    // Each body is posted raw to its page, past the request builder, so malformed bodies reach the
    // server exactly as written.
    struct Case {
        const char* page;
        QByteArray body;
        int status;
    } cases[] = {
        {Account, QByteArray(20000, 'a'), 413},
        {Account, "label1=0&extra=1", 400},                        // unknown field
        {Account, "nick=Keeper&labelinforead=0&nick=Keeper", 400}, // repeated field
        {Account, "nick=Keeper&pw=secret1", 400},                  // no identifying field
        {Account, "nick=Keeper&pw=%ZZ&label0=0", 400},             // broken escape
        {Account, "nick=Keeper&pw=secret1&label0=0&=x", 400},      // empty name
        {Account, "nick=Keep%E9r&pw=secret1&label0=0", 400},       // not UTF-8 (encoded)
        {TopTen, "gid=25&nick=A%98b&city=Oslo&country=1-001&score=1&R7=M&R8=4.0&R9=%23&R10=%23*",
         400}, // a byte code page 1251 does not use
        {Account,
         "nick=x%27%3B+DROP+TABLE+members%3B--&pw=secret1&city=Oslo&country1=N&country2=1-001"
         "&sex=M&email=a%40b.c&dater=1&R01=x&R02=x&R03=x&R04=0&R05=0&R06=0",
         400}, // SQL in a nickname
        {TopTen, "gid=25&nick=Ann&city=Oslo&country=1-001&score=1e9&R7=M&R8=4.0&R9=%23&R10=%23*",
         400},
        {TopTen, "gid=25&nick=Ann&city=Oslo&country=9-001&score=1&R7=M&R8=4.0&R9=%23&R10=%23*",
         400},
        {Stat, "gid=25&R1=1000&R2=0&R3=0&R4=0&R5=0&R6=0&R7=0&R8=0&R9=0&R10=0&R11=0&R12=0", 400},
        {Stat, "gid=-25", 400},
        {Stat, "gid=25&stat1=1&stat2=7", 400},
        {Account, "lotavrating=abc", 400},
        {Account, "lotavrating=1&xgamebest=0", 400}, // two game identifiers
    };
    for (const Case& c : cases) {
        const HttpReply r = club->postRaw(c.page, c.body);
        // The 20000-byte body is answered 413 and every other case 400.
        EXPECT_EQ(r.status, c.status) << c.body.left(80).toStdString();
        // A refused request carries neither "ok" nor any "$", so a reader in the game finds no
        // payload.
        EXPECT_FALSE(hasMarker(r.text, "ok")) << c.body.left(80).toStdString();
        EXPECT_FALSE(r.text.contains(u'$')) << c.body.left(80).toStdString();
    }
    // After all cases nothing has changed: Keeper is the only member, there are no entries and no
    // world statistics, and the server is still healthy.
    EXPECT_EQ(members(), 1);
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountEntries, {"25"}).text), 0);
    EXPECT_EQ(club->query("SELECT COUNT(*) FROM world_stats").toInt(), 0);
    EXPECT_EQ(club->get("/health").status, 200);
}

TEST_P(Club, LogInAttemptsAreLimited) {
    // Three failures per account and a 600-second delay. The per-address limit of 1000 keeps the
    // shared loopback address from being blocked.
    start("[limits]\nlogin_failures_per_account=3\nlogin_failures_per_address=1000\n"
          "login_first_delay_seconds=600\n");
    ASSERT_EQ(createMember({"Target"}), 0);
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        readMember({"Target", "guess" + QString::number(i)}, &ok);
        EXPECT_FALSE(ok);
    }
    // Now even the right password waits for the window to pass.
    const HttpReply r = club->send(Request::ReadMember, {"Target", "secret1"});
    // With the account blocked, even the right password gets 429.
    EXPECT_EQ(r.status, 429);
    // Other accounts are not affected.
    ASSERT_EQ(createMember({"Bystander"}), 0);
    readMember({"Bystander"}, &ok);
    // Bystander logs in from the same address and is not blocked.
    EXPECT_TRUE(ok);
}

// ---- Avatars, path list, addresses, health and stop
// ------------------------------------------------

TEST_P(Club, AvatarsAreExactlyJpeg200x250UnderDerivedNames) {
    // Twenty thousand bytes is the largest avatar accepted, so the 30000-byte case is too large.
    start("[avatars]\nmax_bytes=20000\n");
    ASSERT_EQ(createMember({"Face"}), 0);
    const QByteArray good = jpeg(200, 250);
    ASSERT_FALSE(good.isEmpty());

    struct Case {
        QByteArray file;
        QString pw;
    } refused[] = {
        {jpeg(200, 251), "secret1"},
        {jpeg(250, 200), "secret1"},
        {QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x'), "secret1"},
        {good.left(good.size() - 10), "secret1"},
        {good, "wrong1"},
        {QByteArray(30000, '\xFF'), "secret1"},
        // Well-formed headers of a 200x250 frame and no picture data.
        {QByteArray::fromHex("FF4D4B5E4924128ADB45C1BDC1F819CF4E"), "secret1"},
        // A real picture with a page hidden behind its end marker.
        {good + "<html><script>alert(1)</script></html>" + QByteArray::fromHex("FFD9"), "secret1"},
    };
    // A refused upload never answers "Ok", and the avatar stays absent afterwards.
    for (const Case& c : refused) {
        const HttpReply r = club->upload(c.file, "Face", c.pw);
        EXPECT_FALSE(r.text.contains("Ok")) << r.status;
    }
    EXPECT_EQ(club->get("/club/ava/Face.jpg").status, 404);

    const HttpReply up = club->upload(good, "Face", "secret1");
    EXPECT_TRUE(up.text.contains("Ok"));
    const HttpReply down = club->get("/club/ava/Face.jpg");
    EXPECT_EQ(down.status, 200);
    // The stored file is served back byte for byte as uploaded.
    EXPECT_EQ(down.bytes, good);
    EXPECT_EQ(club->get("/club/ava/Nobody.jpg").status, 404);
    // Encoded and plain dot-dot paths both give 404.
    EXPECT_EQ(club->get("/club/ava/..%2F..%2Fclub.ini%00.jpg").status, 404);
    EXPECT_EQ(club->get("/club/ava/../club.ini").status, 404);
}

TEST_P(Club, PathListAddressAndHealth) {
    start("[server]\npublic_url=http://club.example:8470/\n[pathlist]\nchat_pause=true\n"
          "apk_link=http://dl/a.apk\n");
    const HttpReply list = club->get(clubpaths::PathList);
    ASSERT_EQ(list.status, 200);
    const QString page = QString::fromUtf8(list.bytes);
    // Finds the first occurrence of the key, skips the key and the "=" after it, and reads up to
    // the next "#". A missing key gives an empty string, and a missing "#" gives the rest of the
    // page.
    const auto value = [&](const QString& key) {
        const int at = page.indexOf(key);
        if (at < 0)
            return QString();
        const int from = at + key.size() + 1;
        const int hash = page.indexOf(u'#', from);
        return page.mid(from, hash < 0 ? -1 : hash - from);
    };
    // The addresses are built from the configured public URL, each under its own keyword.
    EXPECT_EQ(DecipherText(value("WTGamesPatt").toLatin1(), keywords::Settings),
              "http://club.example:8470/club/topten");
    EXPECT_EQ(DecipherText(value("StatPath").toLatin1(), keywords::Settings),
              "http://club.example:8470/club/stat");
    EXPECT_EQ(DecipherText(value("AccPath").toLatin1(), keywords::AccountPath),
              "http://club.example:8470/club/account");
    // chat_pause=true produces the CTGamesPause key and no WTGamesPause key.
    EXPECT_TRUE(page.contains("CTGamesPause"));
    EXPECT_FALSE(page.contains("WTGamesPause"));
    EXPECT_EQ(value("DownLoad_Link_Talvern"), "http://dl/a.apk");
    EXPECT_TRUE(page.contains("NewsTalvern3.8=N#"));

    // The first line of the answer is the caller's address, here loopback.
    EXPECT_EQ(club->get(clubpaths::ExternalAddress).text.split(u'\n').first(), "127.0.0.1");
    EXPECT_EQ(club->get(clubpaths::Health).text, "ok\n");
    // Termination exits with code 0 and logs "stopped".
    EXPECT_EQ(club->terminate(), 0);
    EXPECT_TRUE(club->log().contains("stopped"));
}

// With no public address set, the path list's addresses lead back to the
// address the game used (its Host), else to the listen address.
TEST_P(Club, PathListWithoutPublicAddressLeadsBackToTheAddressUsed) {
    start();
    const auto accountPath = [](const QByteArray& page) {
        // 8 is the length of "AccPath=".
        const int at = int(page.indexOf("AccPath=")) + 8;
        return DecipherText(page.mid(at, page.indexOf('#', at) - at), keywords::AccountPath);
    };
    const QString local = QStringLiteral("http://127.0.0.1:%1/club/account").arg(club->port());
    EXPECT_EQ(accountPath(club->get(clubpaths::PathList).bytes), local);
    const auto listFor = [&](const QByteArray& hostLine) {
        // Sends raw HTTP/1.0 so that the Host line can be left out or shaped freely. The body
        // starts after the first blank line.
        const QByteArray reply = club->exchange("GET /paths.txt HTTP/1.0\r\n" + hostLine + "\r\n");
        return accountPath(reply.mid(reply.indexOf("\r\n\r\n") + 4));
    };
    EXPECT_EQ(listFor("Host: club.example.org:9000\r\n"),
              "http://club.example.org:9000/club/account");
    // An IPv6 host keeps its brackets and port.
    EXPECT_EQ(listFor("Host: [::1]:9000\r\n"), "http://[::1]:9000/club/account");
    // No Host, or one that would change the address: the listen address.
    for (const QByteArray& host :
         {QByteArray(), QByteArray("Host: evil.org/x?\r\n"), QByteArray("Host: a@b\r\n")})
        EXPECT_EQ(listFor(host).startsWith("http://127.0.0.1:"), true) << host.constData();
}

TEST_P(Club, LogHasOneLinePerRequestAndNoSecrets) {
    start();
    ASSERT_EQ(createMember({"Quiet", "Hush1234"}), 0);
    bool ok = false;
    readMember({"Quiet", "Hush1234"}, &ok);
    EXPECT_TRUE(ok);
    // The line is written once the reply has gone out: give it a moment.
    QString log;
    // Waits up to 100 × 10 ms for the line of the read request to appear.
    for (int i = 0; i < 100 && !log.contains("read-member 200"); ++i) {
        QThread::msleep(10);
        log = club->log();
    }
    EXPECT_TRUE(log.contains("create-member 200"));
    EXPECT_TRUE(log.contains("read-member 200"));
    // Exactly two POST lines, one per request.
    EXPECT_EQ(log.count(" POST /club/account "), 2);
    // The password appears nowhere in the log.
    EXPECT_FALSE(log.contains("Hush1234"));
    // Each line starts with the time in UTC, to the millisecond.
    const QRegularExpression line("^(\\S+) 127\\.0\\.0\\.1 POST /club/account create-member 200 ",
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(log);
    ASSERT_TRUE(match.hasMatch()) << log.toStdString();
    const QDateTime at = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
    EXPECT_EQ(at.timeSpec(), Qt::UTC) << match.captured(1).toStdString();
    // 24 characters is the form yyyy-MM-ddTHH:mm:ss.zzzZ.
    EXPECT_EQ(match.captured(1).size(), 24) << match.captured(1).toStdString();
    // The time must be within a minute of now.
    EXPECT_LT(std::abs(at.msecsTo(QDateTime::currentDateTimeUtc())), 60'000);
}

// PostgreSQL drops every connection of the club (as a restart does): a
// request that meets a dead connection goes again on a new one, so no read
// or write fails and every acknowledged write is there.
TEST_P(Club, LostDatabaseConnectionsAreReopenedWithoutFailingRequests) {
    if (GetParam() != Db::Postgres)
        GTEST_SKIP() << "PostgreSQL only";
    start();
    // Forty requests first open the club's database connections, so the termination below has live
    // connections to drop.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(club->send(Request::CountEntries, {"25"}).status, 200);
    // Ends every other backend on the test database, which covers the club's connections but not
    // this query's own.
    club->query("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                " WHERE datname = current_database() AND pid <> pg_backend_pid()");
    int acknowledged = 0;
    for (int i = 0; i < 60; ++i) {
        const HttpReply read = club->send(Request::CountEntries, {"25"});
        EXPECT_EQ(read.status, 200) << read.text.toStdString();
        // Each read counts exactly the writes acknowledged before it.
        EXPECT_EQ(numberAfterLastDollar(read.text), acknowledged);
        if (writeEntry(25, "Ann", "Oslo", i) >= 1)
            ++acknowledged;
    }
    // All 60 writes were acknowledged and are stored.
    EXPECT_EQ(acknowledged, 60);
    EXPECT_EQ(club->query("SELECT COUNT(*) FROM entries WHERE board = 25").toInt(), 60);
    EXPECT_EQ(club->get(clubpaths::Health).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, Club, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) {
                             return info.param == Db::Sqlite ? "Sqlite" : "Postgres";
                         });

// The real default strength, once.
TEST(ClubSecurity, DefaultStrengthIsInteractive) {
    // No FastHashes here, so the server's default strength applies.
    ClubProcess club(Db::Sqlite);
    ASSERT_TRUE(club.start());
    const HttpReply r =
        club.send(Request::CreateMember, {"Strong", "secret1", "Oslo", "N", "1-001", "M", "s@s.no",
                                          "1", "x", "x", "x", "0", "0", "0"});
    ASSERT_TRUE(hasMarker(r.text, "ok"));
    // m=65536, t=2, p=1 are libsodium's interactive Argon2id limits.
    EXPECT_TRUE(club.query("SELECT pw_hash FROM members")
                    .toString()
                    .startsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
}

int main(int argc, char** argv) {
    // Qt gets its application object before any test runs, and it lives for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
