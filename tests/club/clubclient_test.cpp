// The club client and the member requests against the real talvern-club on
// 127.0.0.1 with a fresh database; a scripted HTTP peer for cookies,
// redirections and broken connections, which the club never sends.

#include "club_test_support.h"
#include "support/clubproxy.h"

#include "club/client/boardrequests.h"
#include "club/client/clubclient.h"
#include "core/clubrequests.h"
#include "core/cp1251.h"
#include "core/ratedplay.h"
#include "core/replycheck.h"
#include "core/touraccount.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <random>

using namespace talvern;
using namespace talvern::testing;
using club::Result;

namespace {

class MemberRequests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(club_.start()) << qPrintable(club_.log());
        page_ = accountPage(club_.port());
    }
    // Gives a member Fyns beside the server (the game has no request that adds any).
    void setBalance(const QString& nick, qint64 fyns) {
        club_.query(QStringLiteral("UPDATE members SET balance = ? WHERE nick = ?"), {fyns, nick});
    }
    qint64 balance(const QString& nick) {
        return await<Result<qint64>>(
                   [&](QObject* r, auto done) { club::readBalance(page_, nick, r, done); })
            .value;
    }
    Result<TFynUser> logIn(const QString& nick, const QString& pw) {
        return await<Result<TFynUser>>(
            [&](QObject* r, auto done) { club::readMember(page_, nick, pw, r, done); });
    }
    Result<TFynGame> readStats(const QString& nick, const QString& pw,
                               club::StatisticsRead form = club::StatisticsRead::Regular) {
        return await<Result<TFynGame>>(
            [&](QObject* r, auto done) { club::readStatistics(page_, nick, pw, form, r, done); });
    }
    bool writeStats(const QString& nick, const QString& pw, const TFynGame& g) {
        return await<Result<bool>>([&](QObject* r, auto done) {
                   club::writeStatistics(page_, nick, pw, g, r, done);
               })
            .ok;
    }

    ClubProcess club_{Db::Sqlite};
    QUrl page_;
};

TFynGame played(qint64 kon, qint64 sco, qint64 best) {
    TFynGame g;
    g.Kon = kon;
    g.Sco = sco;
    g.Rating = double(sco) / double(kon) + double(kon) / 1000;
    g.Best = best;
    g.Win = kon - 1;
    g.Won = 1;
    g.KonL = kon % 10;
    g.WinL = g.KonL;
    g.ScoL = g.KonL;
    g.R1 = 7;
    g.R2 = QStringLiteral("x1");
    return g;
}

} // namespace

TEST_F(MemberRequests, CreateThenTheSameNicknameAgainThenLogIn) {
    const TFynUser ann = newMember(QStringLiteral("Ann_1"), QStringLiteral("pass1"));
    EXPECT_EQ(create(page_, ann), 0);
    EXPECT_EQ(create(page_, ann), 1);
    const Result<TFynUser> in = logIn(QStringLiteral("Ann_1"), QStringLiteral("pass1"));
    ASSERT_TRUE(in.ok);
    const TFynUser& u = in.value;
    EXPECT_EQ(u.Nick, "Ann_1");
    EXPECT_EQ(u.Pw, "pass1");
    EXPECT_EQ(u.City, "Moscow");
    EXPECT_EQ(u.Country1, "Russia");
    EXPECT_EQ(u.Country2, "1-001");
    EXPECT_EQ(u.Sex, u'M');
    EXPECT_EQ(u.EMail, "me@example.org");
    EXPECT_EQ(u.DateR, "15.12.2026");
    EXPECT_EQ(u.R01, "xxx");
    EXPECT_EQ(u.R04, 0);
}

// A refusal keeps the account as sent; "no" inside the e-mail or the city is
// part of the payload, not a refusal.
TEST_F(MemberRequests, LogInRefusedOnlyByTheServersNo) {
    ASSERT_EQ(create(page_, newMember(QStringLiteral("Nora"), QStringLiteral("pass1"),
                                      QStringLiteral("nobody@nowhere.no"), QStringLiteral("Reno"))),
              0);
    struct Case {
        const char* nick;
        const char* pw;
        bool ok;
    };
    for (const Case& c : {Case{"Nora", "pass1", true}, Case{"Nora", "pass2", false},
                          Case{"Nobody", "pass1", false}}) {
        SCOPED_TRACE(c.pw);
        const Result<TFynUser> in = logIn(QLatin1String(c.nick), QLatin1String(c.pw));
        EXPECT_EQ(in.ok, c.ok);
        EXPECT_EQ(in.value.Nick, QLatin1String(c.nick));
        EXPECT_EQ(in.value.EMail, c.ok ? "nobody@nowhere.no" : "#");
        EXPECT_EQ(in.value.City, c.ok ? "Reno" : "#");
        EXPECT_EQ(in.value.DateR, c.ok ? "15.12.2026" : "00.00.0000");
    }
    // The profile of a member with "no" in his e-mail reads too.
    TInfo14 info;
    info.Name1 = QStringLiteral("Nora");
    info.About = QStringLiteral("none");
    ASSERT_TRUE(await<Result<bool>>([&](QObject* r, auto done) {
                    club::writeProfile(page_, "Nora", "pass1", info, r, done);
                }).ok);
    const auto read = await<Result<TInfo14>>(
        [&](QObject* r, auto done) { club::readProfile(page_, "Nora", r, done); });
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.value, info);
}

TEST_F(MemberRequests, StatisticsWrittenAndReadInBothForms) {
    ASSERT_EQ(create(page_, newMember(QStringLiteral("Ann"), QStringLiteral("pass1"))), 0);
    // A new member: every form reads the server's zero record.
    for (const auto form : {club::StatisticsRead::AfterCreation, club::StatisticsRead::Regular}) {
        const Result<TFynGame> fresh = readStats("Ann", "pass1", form);
        ASSERT_TRUE(fresh.ok);
        EXPECT_EQ(fresh.value.Kon, 0);
        EXPECT_EQ(fresh.value.Rating, 0);
        EXPECT_EQ(fresh.value.PlayNow, u'N');
    }
    // Statistics no game explains are refused; from those of games played,
    // the loss written as the next game begins is taken.
    EXPECT_FALSE(writeStats("Ann", "pass1", played(5, 10, 4)));
    const TFynGame before = played(5, 10, 4);
    club_.seedStatistics("Ann", {before.Best, before.Kon, before.Win, before.Won, before.Nih,
                                 before.Sco, before.KonL, before.WinL, before.WonL, before.NihL,
                                 before.ScoL, before.R1});
    TFynGame g = rated::preRecordedLoss(before);
    ASSERT_TRUE(writeStats("Ann", "pass1", g));
    g.Rating = double(g.Sco) / double(g.Kon) + double(g.Kon) / 1000.0; // the club's own
    for (const auto form : {club::StatisticsRead::AfterCreation, club::StatisticsRead::Regular}) {
        const Result<TFynGame> back = readStats("Ann", "pass1", form);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.value, g);
        EXPECT_DOUBLE_EQ(back.value.Rating, 9.0 / 6 + 0.006);
    }
    // Without the right password nothing is read or written.
    EXPECT_FALSE(readStats("Ann", "wrong").ok);
    EXPECT_FALSE(writeStats("Ann", "wrong", played(9, 90, 9)));
    EXPECT_EQ(readStats("Ann", "pass1").value, g);
}

TEST_F(MemberRequests, CountPlaceAndTopTen) {
    struct M {
        const char* nick;
        const char* country;
        QChar sex;
        qint64 kon, sco;
    };
    const M members[] = {
        {"Ann", "6-054", u'W', 5, 10}, {"Bob", "5-023", u'M', 4, 20}, {"Cid", "1-001", u'M', 0, 0}};
    for (const M& m : members) {
        TFynUser u = newMember(QLatin1String(m.nick), QStringLiteral("pass1"));
        u.Country2 = QLatin1String(m.country);
        u.Sex = m.sex;
        ASSERT_EQ(create(page_, u), 0);
        if (m.kon) {
            club_.seedStatistics(u.Nick, {0, m.kon, 0, 0, 0, m.sco, 0, 0, 0, 0, 0, 0});
        }
    }
    const auto count =
        await<Result<qint64>>([&](QObject* r, auto done) { club::countMembers(page_, r, done); });
    EXPECT_TRUE(count.ok);
    EXPECT_EQ(count.value, 3);
    // Bob 5.004, Ann 2.005; a member without games is not ranked.
    for (const auto& [rating, place] :
         {std::pair{9.0, 1}, std::pair{3.0, 2}, std::pair{2.005, 2}, std::pair{1.0, 3}}) {
        SCOPED_TRACE(rating);
        const auto p = await<Result<qint64>>(
            [&](QObject* r, auto done) { club::placeOfRating(page_, rating, r, done); });
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.value, place);
    }
    const auto top = await<Result<QList<TFynTop10>>>(
        [&](QObject* r, auto done) { club::readTopTen(page_, r, done); });
    ASSERT_TRUE(top.ok);
    ASSERT_EQ(top.value.size(), 2);
    EXPECT_EQ(top.value[0].Nick, "Bob");
    EXPECT_EQ(top.value[0].Country, "5-023");
    EXPECT_EQ(top.value[0].Sex, u'M');
    EXPECT_DOUBLE_EQ(top.value[0].Rating, 5.004);
    EXPECT_EQ(top.value[1].Nick, "Ann");
    EXPECT_EQ(top.value[1].City, "Moscow");
    EXPECT_EQ(top.value[1].Sex, u'W');
    EXPECT_DOUBLE_EQ(top.value[1].Rating, 2.005);
}

// "$" and "~" would cut the reply's fields: they travel as spaces. Web site
// and Skype travel in each other's place and come back to their own.
TEST_F(MemberRequests, ProfileWrittenAndReadBack) {
    ASSERT_EQ(create(page_, newMember(QStringLiteral("Ann"), QStringLiteral("pass1"))), 0);
    TInfo14 info;
    QStringList texts;
    for (int i = 0; i < 14; ++i)
        texts << QStringLiteral("text %1").arg(i);
    texts[2] = QStringLiteral("I pay $5~ a game, Привет");
    info = TInfo14::fromWireTexts(texts);
    info.Skype = QStringLiteral("ann.skype");
    info.WebSite = QStringLiteral("http://ann.example.org/");
    ASSERT_TRUE(await<Result<bool>>([&](QObject* r, auto done) {
                    club::writeProfile(page_, "Ann", "pass1", info, r, done);
                }).ok);
    const auto read = await<Result<TInfo14>>(
        [&](QObject* r, auto done) { club::readProfile(page_, "Ann", r, done); });
    ASSERT_TRUE(read.ok);
    TInfo14 expected = info;
    expected.About = QStringLiteral("I pay  5  a game, Привет");
    EXPECT_EQ(read.value, expected);
    EXPECT_EQ(read.value.Skype, "ann.skype");
    // A wrong password changes nothing; an unknown member has no profile.
    TInfo14 other;
    other.Name1 = QStringLiteral("Mallory");
    EXPECT_FALSE(await<Result<bool>>([&](QObject* r, auto done) {
                     club::writeProfile(page_, "Ann", "wrong", other, r, done);
                 }).ok);
    EXPECT_EQ(await<Result<TInfo14>>([&](QObject* r, auto done) {
                  club::readProfile(page_, "Ann", r, done);
              }).value,
              expected);
    const auto unknown = await<Result<TInfo14>>(
        [&](QObject* r, auto done) { club::readProfile(page_, "Nobody", r, done); });
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.value, TInfo14{});
}

TEST_F(MemberRequests, TransfersMoveFynsOnceOrNotAtAll) {
    for (const char* nick : {"Ann", "Bob"})
        ASSERT_EQ(create(page_, newMember(QLatin1String(nick), QStringLiteral("pass1"))), 0);
    setBalance(QStringLiteral("Ann"), 100);
    using A = member::TransferAnswer;
    struct Case {
        const char* name;
        const char* pw;
        const char* to;
        qint64 amount;
        A::Code code;
        qint64 ann, bob; // balances after
    };
    const Case cases[] = {
        {"done", "pass1", "Bob", 30, A::Done, 70, 30},
        {"unknown recipient", "pass1", "Nobody", 10, A::UnknownRecipient, 70, 30},
        {"not enough", "pass1", "Bob", 71, A::NotEnough, 70, 30},
        {"wrong password", "wrong", "Bob", 10, A::LogIn, 70, 30},
        {"nothing", "pass1", "Bob", 0, A::BadAmount, 70, 30},
        {"to oneself", "pass1", "Ann", 5, A::BadAmount, 70, 30},
        {"all of it", "pass1", "Bob", 70, A::Done, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = await<Result<A>>([&](QObject* r, auto done) {
            // A new identity each time: each case is a transfer of its own.
            club::transferFyns(page_, "Ann", QLatin1String(c.pw), QLatin1String(c.to), c.amount,
                               QUuid::createUuid().toString(QUuid::Id128), r, done);
        });
        EXPECT_EQ(t.ok, c.code == A::Done);
        EXPECT_EQ(t.value.code, c.code);
        if (c.code == A::Done) {
            EXPECT_EQ(t.value.balance, c.ann);
        }
        EXPECT_EQ(balance("Ann"), c.ann);
        EXPECT_EQ(balance("Bob"), c.bob);
    }
    EXPECT_FALSE(await<Result<qint64>>([&](QObject* r, auto done) {
                     club::readBalance(page_, "Nobody", r, done);
                 }).ok);
}

// Requests asked of one page in a row are answered in that order, each
// seeing the one before it.
TEST_F(MemberRequests, RequestsInARowKeepTheirOrder) {
    QObject receiver;
    QStringList order;
    qint64 before = -1, after = -1;
    club::countMembers(page_, &receiver, [&](const Result<qint64>& r) {
        order << "count";
        before = r.value;
    });
    club::createMember(page_, newMember("Ann", "pass1"), &receiver,
                       [&](int result) { order << QStringLiteral("create %1").arg(result); });
    club::countMembers(page_, &receiver, [&](const Result<qint64>& r) {
        order << "count";
        after = r.value;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 15000));
    EXPECT_EQ(order, (QStringList{"count", "create 0", "count"}));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

// A window that closes drops what it asked for, the request under way
// included; the client goes on serving others.
TEST_F(MemberRequests, AClosedReceiverHearsNothing) {
    auto* window = new QObject;
    int heard = 0;
    for (int i = 0; i < 3; ++i)
        club::countMembers(page_, window, [&](const Result<qint64>&) { ++heard; });
    EXPECT_EQ(ClubClient::instance().pending(), 3);
    delete window;
    ASSERT_TRUE(QTest::qWaitFor([] { return ClubClient::instance().pending() == 0; }, 15000));
    QTest::qWait(50);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(await<Result<qint64>>([&](QObject* r, auto done) {
                    club::countMembers(page_, r, done);
                }).ok);
}

// The statistics page takes the request and never answers: the log-in on
// the account page and the board count on the record board page are answered
// while the statistics read still waits for its time limit.
TEST_F(MemberRequests, ASilentPageHoldsUpNoOtherPage) {
    ASSERT_EQ(create(page_, newMember(QStringLiteral("Ann"), QStringLiteral("pass1"))), 0);
    ClubProxy proxy(club_.port());
    proxy.silence = clubpaths::Stat;
    const auto through = [&](const char* path) {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(proxy.port()).arg(path));
    };
    QObject receiver;
    QStringList heard;
    std::optional<ClubReply> stat;
    QElapsedTimer clock;
    clock.start();
    ClubClient::instance().send(through(clubpaths::Stat), clubrequests::Request::ReadWorld, {"25"},
                                &receiver, [&](const ClubReply& r) {
                                    heard << "statistics";
                                    stat = r;
                                });
    club::readMember(
        through(clubpaths::Account), "Ann", "pass1", &receiver, [&](const Result<TFynUser>& r) {
            heard << (r.ok ? "logged in" : "log-in failed");
            std::printf("  log-in answered after %lld ms\n", (long long)clock.elapsed());
        });
    club::countEntries(through(clubpaths::TopTen), 25, &receiver, [&](const Result<qint64>& r) {
        heard << (r.ok ? "board counted" : "board failed");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 15000));
    EXPECT_EQ(QSet<QString>(heard.begin(), heard.end()),
              (QSet<QString>{"logged in", "board counted"}));
    EXPECT_FALSE(stat.has_value()) << "the silent page still waits";
    EXPECT_EQ(ClubClient::instance().pending(), 1);
    // The silent page fails by its own limit, and only it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stat.has_value(); },
                                ClubClient::instance().timeLimitMs() + 5000));
    EXPECT_FALSE(stat->ok);
    std::printf("  statistics failed after %lld ms\n", (long long)clock.elapsed());
    EXPECT_EQ(heard.last(), "statistics");
    EXPECT_EQ(ClubClient::instance().pending(), 0);
}

TEST(AvatarAddress, NicknameIsPercentEncoded) {
    const QUrl folder(QStringLiteral("http://127.0.0.1:8470/club/ava/"));
    struct Case {
        const char* nick;
        const char* url;
    };
    for (const Case& c : {Case{"Ann", "http://127.0.0.1:8470/club/ava/Ann.jpg"},
                          Case{"a?b", "http://127.0.0.1:8470/club/ava/a%3Fb.jpg"},
                          Case{"me@x", "http://127.0.0.1:8470/club/ava/me%40x.jpg"},
                          Case{"(x),!", "http://127.0.0.1:8470/club/ava/%28x%29%2C%21.jpg"},
                          Case{"a.b-c_d", "http://127.0.0.1:8470/club/ava/a.b-c_d.jpg"}}) {
        SCOPED_TRACE(c.nick);
        const QUrl url = club::avatarUrl(folder, QLatin1String(c.nick));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QLatin1String(c.url));
        EXPECT_EQ(url.path(), QStringLiteral("/club/ava/%1.jpg").arg(QLatin1String(c.nick)));
    }
    EXPECT_EQ(club::avatarUrl(QUrl("http://h/ava"), "Ann").toString(), "http://h/ava/Ann.jpg");
}

// ---- What the club server never does: a scripted peer ----------------------------

TEST(ClubClientWire, HeadersBodyCookiesAndCodePage) {
    ScriptedHttp peer;
    peer.answers = {{"HTTP/1.1 200 OK\r\nSet-Cookie: club=abc123; Path=/", "$5$"},
                    {"HTTP/1.1 200 OK", QByteArray("$") + toCp1251("Привет") + "$"}};
    const auto first = await<ClubReply>([&](QObject* r, auto done) {
        ClubClient::instance().send(peer.url(), clubrequests::Request::ReadProfile, {"Ann & Bob"},
                                    r, done);
    });
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.text, "$5$");
    const auto second = await<ClubReply>([&](QObject* r, auto done) {
        ClubClient::instance().send(peer.url(), clubrequests::Request::CountMembers, {}, r, done);
    });
    EXPECT_EQ(second.text, "$Привет$");
    ASSERT_EQ(peer.requests.size(), 2);
    const QByteArray& req = peer.requests[0];
    EXPECT_TRUE(req.startsWith("POST /club/account HTTP/1.1\r\n"));
    EXPECT_TRUE(req.contains("\r\nUser-Agent: " + ClubClient::clientIdentification() + "\r\n"));
    EXPECT_TRUE(req.contains("\r\nAccept: text/html, */*\r\n"));
    EXPECT_TRUE(req.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_TRUE(req.endsWith("\r\n\r\nnick=Ann+%26+Bob&labelinforead=0")) << req.data();
    EXPECT_FALSE(req.contains("Cookie:"));
    EXPECT_TRUE(peer.requests[1].contains("\r\nCookie: club=abc123\r\n")) << "cookies are kept";
}

// Each request goes out in the form its catalog entry names: plain bodies
// escape code page 1251 bytes, encoded bodies UTF-8 bytes.
TEST(ClubClientWire, BodyFormFollowsTheCatalog) {
    struct Case {
        clubrequests::Request request;
        QStringList values;
        QByteArray body;
    };
    const QString word = QStringLiteral("Привет");
    QStringList profile{"Ann", "pass1"};
    for (int i = 0; i < 14; ++i)
        profile << (i == 0 ? word : QString());
    const Case cases[] = {
        {clubrequests::Request::ReadProfile,
         {word},
         "nick=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82&labelinforead=0"},
        {clubrequests::Request::WriteProfile, profile,
         "nick=Ann&pw=pass1&labelinfosave=0&namei=%CF%F0%E8%E2%E5%F2&name2=&about="},
        {clubrequests::Request::PlaceOfRating, {"2.005"}, "lotavrating=2.005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        ScriptedHttp peer;
        const auto r = await<ClubReply>([&](QObject* o, auto done) {
            ClubClient::instance().send(peer.url(), c.request, c.values, o, done);
        });
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(peer.requests.size(), 1);
        const QByteArray body = peer.requests[0].mid(peer.requests[0].indexOf("\r\n\r\n") + 4);
        EXPECT_TRUE(body.startsWith(c.body)) << body.constData();
    }
}

// A redirection is read as the reply it is; error statuses and broken
// connections fail, so no reader ever sees their text.
TEST(ClubClientWire, RedirectionsErrorsAndBrokenConnections) {
    struct Case {
        const char* name;
        ScriptedHttp::Answer answer;
        bool ok;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"redirect", {"HTTP/1.1 302 Found\r\nLocation: /elsewhere", "moved"}, true, 302, "moved"},
        {"not found", {"HTTP/1.1 404 Not Found", "ok"}, false, 404, ""},
        {"too many", {"HTTP/1.1 429 Too Many Requests", "no"}, false, 429, ""},
        {"error", {"HTTP/1.1 500 Internal Server Error", "ok"}, false, 500, ""},
        {"broken", {{}, {}, true}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttp peer;
        // The network layer sends a request once more after a connection
        // that broke before any answer; both times it breaks.
        peer.answers = {c.answer, c.answer};
        const auto r = await<ClubReply>([&](QObject* o, auto done) {
            ClubClient::instance().send(peer.url(), clubrequests::Request::CountMembers, {}, o,
                                        done);
        });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.text, QLatin1String(c.text));
        QTest::qWait(20);
        if (c.status == 302) {
            EXPECT_EQ(peer.requests.size(), 1) << "never followed";
        }
        // The requests' own view: a failed exchange is a failed request.
        const auto written = await<Result<bool>>([&](QObject* o, auto done) {
            peer.answers = {c.answer, c.answer};
            club::writeStatistics(peer.url(), "Ann", "pass1", TFynGame{}, o, done);
        });
        EXPECT_FALSE(written.ok);
    }
}

// ---- Order: pages side by side, each page in turn ---------------------------------

// A server that answers only when told shows what is under way at each
// moment: one request per page, every page at once; behind a page's request
// the next of that page (a change, then the read after it) waits its turn.
TEST(ClubClientOrder, ReadsSideBySideChangesInTurnPerPage) {
    ScriptedHttp peer;
    peer.hold = true;
    QObject receiver;
    QStringList heard;
    const auto send = [&](const char* path, clubrequests::Request request,
                          const QStringList& values, const QString& name) {
        ClubClient::instance().send(peer.url(path), request, values, &receiver,
                                    [&heard, name](const ClubReply&) { heard << name; });
    };
    using R = clubrequests::Request;
    send(clubpaths::Stat, R::ReadWorld, {"25"}, "statistics");
    send(clubpaths::Account, R::ReadMember, {"Ann", "pass1"}, "log-in");
    send(clubpaths::Account, R::TransferOnce, {"Ann", "pass1", "Bob", "5", "ab12"}, "transfer");
    send(clubpaths::Account, R::ReadBalance, {"Ann"}, "balance");
    send(clubpaths::TopTen, R::WriteEntry,
         {"25", "Ann", "Moscow", "1-001", "40", "M", "4.0", "#", "#"}, "entry");
    send(clubpaths::TopTen, R::ReadBoard, {"25"}, "board");
    const auto waitFor = [&](int n) {
        return QTest::qWaitFor([&] { return peer.waiting().size() == n; }, 5000);
    };
    // Whether the server has seen a request holding text (once).
    const auto asked = [&](const QByteArray& text) {
        return std::count_if(peer.requests.begin(), peer.requests.end(),
                             [&](const QByteArray& r) { return r.contains(text); }) == 1;
    };
    // One of each page at once: the statistics read, the log-in, the entry.
    ASSERT_TRUE(waitFor(3));
    QTest::qWait(50);
    ASSERT_EQ(peer.requests.size(), 3);
    EXPECT_EQ(ClubClient::instance().underWay(), 3);
    EXPECT_EQ(ClubClient::instance().pending(), 6);
    const QList<QByteArray> first = peer.waiting();
    EXPECT_EQ(QSet<QByteArray>(first.begin(), first.end()),
              (QSet<QByteArray>{"POST /club/stat HTTP/1.1", "POST /club/account HTTP/1.1",
                                "POST /club/topten HTTP/1.1"}));
    EXPECT_TRUE(asked("label0=0"));
    EXPECT_TRUE(asked("score=40"));
    // Answers the oldest request of a page and waits until it is heard.
    const auto answer = [&](const QByteArray& page) {
        const qsizetype before = heard.size();
        return peer.release("POST " + page + " ") &&
               QTest::qWaitFor([&] { return heard.size() == before + 1; }, 5000);
    };
    // The transfer goes out only once the log-in is answered, the balance
    // read only once the transfer is, the board read only after the entry.
    ASSERT_TRUE(answer(clubpaths::Account));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked("labelfyntransfer"); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(peer.waiting().size(), 3);
    EXPECT_FALSE(asked("labelfynread"));
    ASSERT_TRUE(answer(clubpaths::TopTen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.requests.size() == 5; }, 5000));
    ASSERT_TRUE(answer(clubpaths::Account));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked("labelfynread"); }, 5000));
    ASSERT_TRUE(answer(clubpaths::TopTen));
    ASSERT_TRUE(answer(clubpaths::Account));
    ASSERT_TRUE(answer(clubpaths::Stat));
    EXPECT_EQ(heard,
              (QStringList{"log-in", "entry", "transfer", "board", "balance", "statistics"}));
    EXPECT_EQ(ClubClient::instance().pending(), 0);
}

// ---- A club that is stopped or silent ----------------------------------------------

TEST(ClubClientDown, StoppedOrSilentClubFailsWithinTheTimeLimit) {
    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 closedPort = probe.serverPort();
    probe.close(); // nothing listens there any more
    // A write has a limit of its own; kept short here so the silent club
    // costs the test seconds, not the default's twenty.
    ClubClient& client = ClubClient::instance();
    client.setWriteTimeLimitMs(client.timeLimitMs());
    const auto restore =
        qScopeGuard([&] { client.setWriteTimeLimitMs(ClubClient::WriteTimeLimitMs); });
    for (const quint16 port : {closedPort, silent.serverPort()}) {
        SCOPED_TRACE(port);
        const QUrl page = accountPage(port);
        QElapsedTimer clock;
        clock.start();
        const auto in = await<Result<TFynUser>>(
            [&](QObject* r, auto done) { club::readMember(page, "Ann", "pass1", r, done); },
            ClubClient::instance().timeLimitMs() + 3000);
        EXPECT_FALSE(in.ok);
        EXPECT_EQ(await<int>(
                      [&](QObject* r, auto done) {
                          club::createMember(page, newMember("Ann", "pass1"), r, done);
                      },
                      client.writeTimeLimitMs() + 3000),
                  2);
        std::printf("  port %d: failed after %lld ms\n", port, (long long)clock.elapsed());
        EXPECT_EQ(ClubClient::instance().pending(), 0);
    }
}

// Once a list request has set the read time-out, a club that stops talking
// fails a request by that time-out even under a longer overall limit.
TEST(ClubClientDown, ReadTimeOutOnceSetHoldsForTheRun) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ClubClient& client = ClubClient::instance();
    EXPECT_EQ(client.readTimeoutMs(), 0);
    client.setListReadTimeout();
    EXPECT_EQ(client.readTimeoutMs(), 3000);
    client.setTimeLimitMs(60000);
    const auto r = await<Result<qint64>>(
        [&](QObject* o, auto done) {
            club::countMembers(accountPage(silent.serverPort()), o, done);
        },
        10000);
    EXPECT_FALSE(r.ok);
    client.setTimeLimitMs(ClubClient::DefaultTimeLimitMs);
}

// ---- Hostile replies --------------------------------------------------------------

namespace {

QByteArray hostileBytes(int size, unsigned start) {
    std::mt19937 rng(start);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xFF);
    return out;
}

// A record of every list the club sends, with each field in its place; the
// hostile bodies below are made of such records with fields that break the
// rules, or of no records at all.
QByteArray records(const QByteArray& record, int count) {
    QByteArray out;
    out.reserve(record.size() * count + 2);
    for (int i = 0; i < count; ++i)
        out += "$ " + record + '*';
    return out;
}

} // namespace

// Whatever a club answers, the client's answer is a failure ("No Connect")
// or records that keep the field rules: no nickname, country, address or
// port that breaks them ever comes out of a reply, so none becomes a
// request, an address or a file name.
TEST(HostileReplies, EveryReplyKindIsNoConnectOrRecordsThatKeepTheRules) {
    const QByteArray longNick(1000, 'A');
    const struct {
        const char* name;
        QByteArray body;
    } bodies[] = {
        {"random bytes", hostileBytes(64 * 1024, 3)},
        {"100,000 records", records("1 Ann Oslo Norway 1-005 W 1000 127.0.0.1 7000", 100000)},
        {"a 1,000-character nickname", records("1 " + longNick + " Oslo No 1-005 W 1000", 10)},
        {"a 100 KB field", records("1 Ann " + QByteArray(100 * 1024, 'x') + " 1-005 W 9", 1)},
        {"nicknames the club never allows", records("1 <b>x</b> Oslo No 1-005 W 1000", 3) +
                                                records("1 a/b Oslo No 1-005 W 9", 3) +
                                                records("1 \x01\x02 Oslo No 1-005 W 9", 3)},
        {"countries that are none", records("1 Ann Oslo No 99999 W 1000", 5)},
        {"tables to addresses that are none", records("25 Ann 1000 file:///etc/passwd 7000", 3) +
                                                  records("25 Bob 1000 127.0.0.1 99999", 3) +
                                                  records("25 Cid x 10.0.0.300 80", 3)},
    };
    for (const auto& b : bodies) {
        SCOPED_TRACE(b.name);
        ScriptedHttp club;
        const auto answer = [&] {
            club.answers = QList<ScriptedHttp::Answer>(4, {"HTTP/1.1 200 OK", b.body});
        };

        answer();
        const auto top = await<Result<QList<TFynTop10>>>(
            [&](QObject* o, auto done) { club::readTopTen(club.url(), o, done); });
        for (const TFynTop10& t : top.value) {
            EXPECT_TRUE(replycheck::nickname(t.Nick)) << t.Nick.left(40).toStdString();
            EXPECT_TRUE(replycheck::countryCode(t.Country));
        }

        for (int board : {25, 325}) {
            answer();
            const auto entries = await<Result<club::BoardEntries>>([&](QObject* o, auto done) {
                club::readBoard(club.url("/club/topten"), board, o, done);
            });
            for (const TFynRecord& e : entries.value)
                EXPECT_TRUE(e.isEmpty() || replycheck::nickname(e.Nick))
                    << e.Nick.left(40).toStdString();
        }

        // The tournament's tables and top ten, read from the same bodies.
        const tour::TableList tables = tour::readTableList(true, fromCp1251(b.body));
        for (const tour::TFynTable& t : tables.tables) {
            if (!t.occupied())
                continue;
            EXPECT_TRUE(replycheck::nickname(t.Nick));
            EXPECT_TRUE(replycheck::ipv4(t.Ip)) << t.Ip.left(40).toStdString();
            EXPECT_TRUE(replycheck::port(t.Port));
        }
        for (const tour::TFynTour& a : tour::readTopAccounts(fromCp1251(b.body)))
            EXPECT_TRUE(a.Nick == QLatin1String("#") || replycheck::nickname(a.Nick));

        answer();
        const auto count = await<Result<qint64>>(
            [&](QObject* o, auto done) { club::countMembers(club.url(), o, done); });
        EXPECT_TRUE(!count.ok || count.value >= 0);
    }
}
