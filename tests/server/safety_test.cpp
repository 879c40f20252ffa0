// How the real club server behaves when it is run carelessly or talked to
// oddly: a missing database, a port in use, a database file removed under
// it, a broken schema, ambiguous request lengths and bodies that are not
// forms. Each case ends with the server still answering normal requests.

#include "clubprocess.h"

#include "core/clubpaths.h"
#include "core/clubrequests.h"
#include "core/wire.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <thread>

using namespace talvern;
using namespace talvern::wire;
using clubrequests::Request;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::HttpReply;

namespace {

const QString FastHashes = QStringLiteral("[security]\nhash_strength=minimum\n");

bool skipWithoutPostgres(Db db) {
    QString why;
    return db == Db::Postgres && ClubProcess::postgresAdminUrl(&why).isEmpty();
}

qint64 writeEntry(ClubProcess& club, int score) {
    return numberAfterLastDollar(
        club.send(Request::WriteEntry,
                  {"25", "Ann", "Oslo", "1-001", QString::number(score), "M", "4.0", "#", "#"})
            .text);
}

// A raw connection that the test holds open.
int openConnection(int port, const QByteArray& send = {}) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    if (!send.isEmpty())
        ::send(fd, send.constData(), size_t(send.size()), MSG_NOSIGNAL);
    return fd;
}

// Nothing came back on it yet: no reply, not closed.
bool silent(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

QByteArray request(const QByteArray& body, const QByteArray& extraHeaders = {}) {
    return "POST /club/topten HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QString sqlitePath(const ClubProcess& club) {
    return club.database().mid(QStringLiteral("sqlite:").size());
}

} // namespace

class Safety : public ::testing::TestWithParam<Db> {};

// Without --init a missing database is an error, not a new empty club; the
// SQLite file is not created behind the operator's back.
TEST_P(Safety, AMissingDatabaseIsCreatedOnlyByInit) {
    if (skipWithoutPostgres(GetParam()))
        GTEST_SKIP() << "no PostgreSQL test server";
    ClubProcess club(GetParam(), FastHashes);
    EXPECT_EQ(club.runToEnd({}), 1);
    EXPECT_TRUE(club.log().contains("--init")) << club.log().toStdString();
    if (GetParam() == Db::Sqlite) {
        EXPECT_FALSE(QFile::exists(sqlitePath(club)));
    }

    ASSERT_TRUE(club.start()) << club.log().toStdString(); // --init, then serve
    EXPECT_EQ(writeEntry(club, 10), 1);
    EXPECT_EQ(club.terminate(), 0);
    // A second --init leaves the club as it is.
    EXPECT_EQ(club.runToEnd({"--init"}), 0);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    EXPECT_EQ(numberAfterLastDollar(club.send(Request::CountEntries, {"25"}).text), 1);
}

// /health reads the schema and writes: a club whose schema is gone is
// reported, not "ok".
TEST_P(Safety, HealthNeedsTheSchemaAndAWrite) {
    if (skipWithoutPostgres(GetParam()))
        GTEST_SKIP() << "no PostgreSQL test server";
    ClubProcess club(GetParam(), FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    EXPECT_EQ(club.get(clubpaths::Health).status, 200);
    club.query("DROP TABLE schema_version");
    ASSERT_FALSE(club.query("SELECT COUNT(*) FROM schema_version").isValid());
    EXPECT_EQ(club.get(clubpaths::Health).status, 503);
    EXPECT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, Safety, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) {
                             return info.param == Db::Sqlite ? "Sqlite" : "Postgres";
                         });

// The SQLite file removed while the server runs: no write is acknowledged
// into the removed file, no new empty file appears, and /health says so.
TEST(SafetySqlite, ARemovedDatabaseFileIsNoticed) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    ASSERT_EQ(writeEntry(club, 10), 1);
    const QString path = sqlitePath(club);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);

    EXPECT_EQ(writeEntry(club, 20), -1);
    EXPECT_EQ(
        club.send(Request::WriteEntry, {"26", "Ann", "Oslo", "1-001", "5", "M", "4.0", "#", "#"})
            .status,
        500);
    EXPECT_EQ(club.get(clubpaths::Health).status, 503);
    EXPECT_FALSE(QFile::exists(path));
    // After a restart the server refuses the missing file too.
    EXPECT_EQ(club.terminate(), 0);
    EXPECT_FALSE(club.start());
    EXPECT_FALSE(QFile::exists(path));
}

// A second server on a port in use does not start (no shared port), and the
// first goes on serving its own database.
TEST(SafetySqlite, APortInUseIsRefused) {
    ClubProcess first(Db::Sqlite, FastHashes);
    ASSERT_TRUE(first.start()) << first.log().toStdString();
    ASSERT_EQ(writeEntry(first, 10), 1);
    ClubProcess second(Db::Sqlite, FastHashes);
    EXPECT_FALSE(second.start({"--listen", QStringLiteral("127.0.0.1:%1").arg(first.port())}));
    EXPECT_TRUE(second.log().contains("cannot listen")) << second.log().toStdString();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(numberAfterLastDollar(first.send(Request::CountEntries, {"25"}).text), 1);
}

TEST(SafetySqlite, RepliesArePlainTextThatBrowsersDoNotSniff) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const HttpReply page = club.send(Request::CountEntries, {"25"});
    EXPECT_EQ(page.headers.value("content-type"), "text/plain; charset=windows-1251");
    const HttpReply replies[] = {page,
                                 club.get(clubpaths::Health),
                                 club.get(clubpaths::PathList),
                                 club.get(clubpaths::ExternalAddress),
                                 club.get("/club/ava/Nobody.jpg"),
                                 club.get("/no/such/page"),
                                 club.postRaw(clubpaths::TopTen, "rgid=25&rgid=26")};
    for (const HttpReply& r : replies) {
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.headers.value("x-content-type-options"), "nosniff") << r.status;
        EXPECT_FALSE(r.headers.value("content-type").contains("html")) << r.status;
    }
}

// Two lengths (or a length beside a transfer coding) could be read one way
// by a proxy and another way here: refused whole, the connection closed, and
// nothing of the body done. A body that is not a form is refused too.
TEST(SafetySqlite, AmbiguousLengthsAndBodiesThatAreNotFormsAreRefused) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const QByteArray entry =
        clubrequests::buildRequestBody(clubrequests::entry(Request::WriteEntry),
                                       {"25", "Ann", "Oslo", "1-001", "7", "M", "4.0", "#", "#"})
            .value();
    const QByteArray head = "POST /club/topten HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n";
    const QByteArray size = QByteArray::number(entry.size());
    const QByteArray requests[] = {
        head + "Content-Length: " + size + "\r\nContent-Length: 5\r\n\r\n" + entry,
        head + "Content-Length: 5\r\nContent-Length: " + size + "\r\n\r\n" + entry,
        head + "Content-Length: " + size + "\r\nTransfer-Encoding: chunked\r\n\r\n" + entry,
    };
    for (const QByteArray& request : requests) {
        const QByteArray reply = club.exchange(request, 500);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 400")) << reply.left(60).toStdString();
        EXPECT_TRUE(reply.contains("Connection: close")) << reply.toStdString();
    }
    const QByteArray plainText = "POST /club/topten HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: text/plain\r\nConnection: close\r\n"
                                 "Content-Length: " +
                                 size + "\r\n\r\n" + entry;
    EXPECT_TRUE(club.exchange(plainText, 500).startsWith("HTTP/1.1 415"));
    EXPECT_EQ(numberAfterLastDollar(club.send(Request::CountEntries, {"25"}).text), 0);
    EXPECT_EQ(writeEntry(club, 7), 1);
}

// ---- Connections apart from workers ----------------------------------------------------

// Idle and slow connections, many more than workers, wait without a worker:
// a normal request is answered while every one of them is still open and
// unanswered.
TEST(SafetySqlite, IdleAndSlowClientsDoNotHoldWorkers) {
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nthreads=2\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    std::vector<int> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(openConnection(club.port()));
        held.push_back(openConnection(club.port(), "POST /club/topten HTTP/1.1\r\nHost: x\r\n"));
    }
    for (int fd : held)
        ASSERT_GE(fd, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
    EXPECT_EQ(club.get(clubpaths::Health).status, 200);
    int stillHeld = 0;
    for (int fd : held) {
        stillHeld += silent(fd);
        ::close(fd);
    }
    EXPECT_EQ(stillHeld, 40);
}

// Headers are bounded in total and in lines, not only per line; the server
// goes on answering.
TEST(SafetySqlite, OversizedHeadersAreRefused) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const QByteArray body = "rgid=25";
    QByteArray bigLines, manyLines;
    for (int i = 0; i < 100; ++i) {
        bigLines += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'a') + "\r\n";
        manyLines += "X-F" + QByteArray::number(i) + ": a\r\n";
    }
    for (const QByteArray& headers : {bigLines, manyLines}) {
        const QByteArray reply = club.exchange(request(body, headers), 1000);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 431")) << reply.left(40).toStdString();
    }
    EXPECT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
}

// Requests sent back to back on one connection are each answered, in order.
TEST(SafetySqlite, PipelinedRequestsAreAllAnswered) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    ASSERT_EQ(writeEntry(club, 10), 1);
    const QByteArray count =
        clubrequests::buildRequestBody(clubrequests::entry(Request::CountEntries), {"25"}).value();
    const QByteArray reply = club.exchange(
        request(count) + request(count) + request(count, "Connection: close\r\n"), 2000);
    EXPECT_EQ(reply.count("HTTP/1.1 200"), 3) << reply.toStdString();
    EXPECT_EQ(reply.count("$1$"), 3);
}

// A client that asks before sending its body hears "100 Continue" once.
TEST(SafetySqlite, ExpectContinueIsAnsweredOnce) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const QByteArray whole = request("rgid=25", "Expect: 100-continue\r\nConnection: close\r\n");
    const qsizetype headEnd = whole.indexOf("\r\n\r\n") + 4;
    const int fd = openConnection(club.port(), whole.left(headEnd));
    ASSERT_GE(fd, 0);
    const auto receive = [fd] {
        QByteArray got;
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 2000) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
            if (got.contains("\r\n\r\n") && !got.startsWith("HTTP/1.1 100"))
                break;
            if (got == "HTTP/1.1 100 Continue\r\n\r\n")
                break;
        }
        return got;
    };
    EXPECT_EQ(receive(), "HTTP/1.1 100 Continue\r\n\r\n");
    ::send(fd, whole.constData() + headEnd, size_t(whole.size() - headEnd), MSG_NOSIGNAL);
    const QByteArray reply = receive();
    ::close(fd);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.toStdString();
    EXPECT_FALSE(reply.contains("100 Continue"));
}

// Connections beyond the cap are refused at once; a request that does not
// arrive in whole before its deadline is answered 408.
TEST(SafetySqlite, ConnectionCapAndRequestDeadline) {
    ClubProcess club(Db::Sqlite,
                     FastHashes + "[server]\nmax_connections=4\nread_timeout_seconds=1\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    std::vector<int> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(openConnection(club.port()));
    // The held connections reach the gate a moment after they connect: ask
    // until the fifth is refused (or give up).
    QByteArray refused;
    for (int i = 0; i < 50 && !refused.startsWith("HTTP/1.1 503"); ++i) {
        if (i > 0)
            QThread::msleep(100);
        refused = club.exchange(request("rgid=25"), 1000);
    }
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 503")) << refused.toStdString();
    for (int fd : held)
        ::close(fd);
    QByteArray late;
    for (int i = 0; i < 50 && !late.startsWith("HTTP/1.1 408"); ++i) {
        if (i > 0)
            QThread::msleep(100);
        late = club.exchange("POST /club/topten HTTP/1.1\r\nHost: x\r\n", 5000);
    }
    EXPECT_TRUE(late.startsWith("HTTP/1.1 408")) << late.toStdString();
    EXPECT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
}

// ---- Two processes on one PostgreSQL ----------------------------------------------

// Two servers on one database driven at once, as behind a proxy: chat
// numbers stay unique and gapless, and a balance is never overdrawn.
TEST(SafetyPostgres, TwoProcessesServeOneClub) {
    if (skipWithoutPostgres(Db::Postgres))
        GTEST_SKIP() << "no PostgreSQL test server";
    const QString config = FastHashes + "[members]\nper_address=1000\n"
                                        "[boards]\nwrites_per_address=1000000\n"
                                        "[limits]\nchat_seconds=0\nchat_lines_per_minute=0\n";
    ClubProcess a(Db::Postgres, config), b(Db::Postgres, config);
    ASSERT_TRUE(a.start()) << a.log().toStdString();
    b.useDatabaseOf(a);
    ASSERT_TRUE(b.start()) << b.log().toStdString();
    ClubProcess* both[] = {&a, &b};

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                both[(t + i) % 2]->send(Request::WriteEntry,
                                        {"100", "Ann", "Oslo", "1-001", "0", "M", "4.0", "#",
                                         QStringLiteral("m%1_%2").arg(t).arg(i)});
        });
    }
    for (auto& t : threads)
        t.join();
    threads.clear();
    EXPECT_EQ(a.query("SELECT COUNT(DISTINCT score) FROM entries WHERE board = 100").toInt(), 100);
    EXPECT_EQ(a.query("SELECT MIN(score) FROM entries WHERE board = 100").toInt(), 1);
    EXPECT_EQ(a.query("SELECT MAX(score) FROM entries WHERE board = 100").toInt(), 100);

    const auto create = [&](ClubProcess& club, const QString& nick) {
        return hasMarker(
            club.send(Request::CreateMember, {nick, "secret1", "Oslo", "N", "1-001", "M", "a@b.no",
                                              "1", "x", "x", "x", "0", "0", "0"})
                .text,
            "ok");
    };
    ASSERT_TRUE(create(a, "Payer"));
    a.seedStatistics("Payer", {0, 10, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 10);
    ASSERT_EQ(numberAfterLastDollar(
                  a.send(Request::WriteMemberEntry,
                         {"325", "Payer", "secret1", "Oslo", "1-001", "10", "M", "4.0", "#", "#"})
                      .text),
              1); // 25 Fyns
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(create(*both[i % 2], QStringLiteral("Payee%1").arg(i)));
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            const HttpReply r = both[i % 2]->send(
                Request::Transfer, {"Payer", "secret1", QStringLiteral("Payee%1").arg(i), "20"});
            done += hasMarker(r.text, "ok");
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a.query("SELECT SUM(balance) FROM members").toLongLong(), 25);
}

// What one process counted used to stay in that process: a stranger could
// spread wrong passwords, club entries or board writes over the servers
// behind a proxy. Driven at once through both, each limit counts them
// together.
TEST(SafetyPostgres, TwoProcessesCountLimitsTogether) {
    if (skipWithoutPostgres(Db::Postgres))
        GTEST_SKIP() << "no PostgreSQL test server";
    const QString config = FastHashes +
                           "[server]\ntrust_forwarded_for=true\n"
                           "[limits]\nlogin_failures_per_account=4\nlogin_first_delay_seconds=600\n"
                           "[members]\nper_address=3\n"
                           "[boards]\nwrites_per_address=6\nwrites_window_seconds=600\n";
    ClubProcess a(Db::Postgres, config), b(Db::Postgres, config);
    ASSERT_TRUE(a.start()) << a.log().toStdString();
    b.useDatabaseOf(a);
    ASSERT_TRUE(b.start()) << b.log().toStdString();
    ClubProcess* both[] = {&a, &b};
    const auto create = [&](ClubProcess& club, const QString& from, const QString& nick) {
        return club.sendFrom(from, Request::CreateMember,
                             {nick, "secret1", "Oslo", "N", "1-001", "M", "a@b.no", "1", "x", "x",
                              "x", "0", "0", "0"});
    };
    const auto atOnce = [&](int count, const std::function<void(int)>& call) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back(call, i);
        for (auto& t : threads)
            t.join();
    };

    // New members from one address: three in all, whichever server is asked.
    std::atomic<int> created{0}, refused{0}, other{0};
    atOnce(8, [&](int i) {
        const int status = create(*both[i % 2], "10.0.0.5", QStringLiteral("New%1").arg(i)).status;
        (status == 200 ? created : status == 429 ? refused : other)++;
    });
    EXPECT_EQ(created, 3);
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(other, 0);

    // Wrong passwords from a stranger, spread over both: four in all lock
    // him out of the account on both; the owner elsewhere logs in.
    ASSERT_EQ(create(a, "10.0.0.1", "Owner").status, 200);
    atOnce(4, [&](int i) {
        both[i % 2]->sendFrom("10.0.0.66", Request::ReadMember, {"Owner", "wrong1"});
    });
    for (ClubProcess* club : both) {
        EXPECT_EQ(club->sendFrom("10.0.0.66", Request::ReadMember, {"Owner", "secret1"}).status,
                  429);
        EXPECT_EQ(club->sendFrom("10.0.0.2", Request::ReadMember, {"Owner", "secret1"}).status,
                  200);
    }

    // The owner's own slips: a log-in through the other server clears them,
    // also for the server that counted them last and remembers that count.
    const auto slipThriceOn = [&](ClubProcess& club) {
        for (int i = 0; i < 3; ++i)
            club.sendFrom("10.0.0.3", Request::ReadMember, {"Owner", "wrong1"});
    };
    slipThriceOn(a);
    EXPECT_EQ(b.sendFrom("10.0.0.3", Request::ReadMember, {"Owner", "secret1"}).status, 200);
    slipThriceOn(a);
    EXPECT_EQ(a.sendFrom("10.0.0.3", Request::ReadMember, {"Owner", "secret1"}).status, 200);

    // One completed cycle gives one club entry and one award, however many
    // entries race through both servers.
    a.seedStatistics("Owner", {0, 10, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 10);
    std::atomic<int> placed{0};
    atOnce(6, [&](int i) {
        const HttpReply r = both[i % 2]->sendFrom(
            QStringLiteral("10.0.1.%1").arg(i), Request::WriteMemberEntry,
            {"325", "Owner", "secret1", "Oslo", "1-001", "10", "M", "4.0", "#", "#"});
        placed += numberAfterLastDollar(r.text) > 0;
    });
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(a.query("SELECT COUNT(*) FROM entries WHERE board = 325").toInt(), 1);
    EXPECT_EQ(a.query("SELECT balance FROM members WHERE nick = 'Owner'").toLongLong(), 25);

    // Board writes from one address: six in all, then 429 on both.
    std::atomic<int> written{0};
    atOnce(10, [&](int i) {
        const HttpReply r = both[i % 2]->sendFrom(
            "10.0.0.7", Request::WriteEntry,
            {"25", "Ann", "Oslo", "1-001", "0", "M", "4.0", "#", QStringLiteral("w%1").arg(i)});
        written += r.status == 200;
    });
    EXPECT_EQ(written, 6);
    EXPECT_EQ(a.query("SELECT COUNT(*) FROM entries WHERE board = 25").toInt(), 6);
}

// ---- Metrics --------------------------------------------------------------------------

TEST(SafetySqlite, MetricsCountRequestsByNameAndStatus) {
    ClubProcess off(Db::Sqlite, FastHashes);
    ASSERT_TRUE(off.start()) << off.log().toStdString();
    EXPECT_EQ(off.get("/metrics").status, 404);

    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nmetrics=true\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
    ASSERT_EQ(club.postRaw(clubpaths::TopTen, "rgid=1&nope=2").status, 400);
    // A request is counted once its reply has gone out: give the last one a
    // moment.
    const QString counted = "talvern_requests_total{kind=\"-\",status=\"400\"} 1\n";
    const QString countedToo = "talvern_requests_total{kind=\"count-entries\",status=\"200\"} 3\n";
    QString text;
    for (int i = 0; i < 100 && !(text.contains(counted) && text.contains(countedToo)); ++i) {
        if (i > 0)
            QThread::msleep(10);
        text = QString::fromUtf8(club.get("/metrics").bytes);
    }
    EXPECT_TRUE(text.contains("talvern_requests_total{kind=\"count-entries\",status=\"200\"} 3\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("talvern_requests_total{kind=\"-\",status=\"400\"} 1\n"));
    EXPECT_TRUE(
        text.contains("talvern_request_duration_seconds_count{kind=\"count-entries\"} 3\n"));
    EXPECT_TRUE(text.contains(
        "talvern_request_duration_seconds_bucket{kind=\"count-entries\",le=\"+Inf\"} 3\n"));
}

// On an address of its own, /metrics is not on the club's port, and it shows
// the time each kind of request spent on the database.
TEST(SafetySqlite, MetricsOnTheirOwnAddressWithDatabaseTime) {
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nmetrics_listen=127.0.0.1:0\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    EXPECT_EQ(club.get("/metrics").status, 404);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
    const QRegularExpression address("metrics on 127\\.0\\.0\\.1:(\\d+)");
    const auto match = address.match(club.log());
    ASSERT_TRUE(match.hasMatch()) << club.log().toStdString();
    httplib::Client scraper("127.0.0.1", match.captured(1).toInt());
    const QString counted = "talvern_database_duration_seconds_count{kind=\"count-entries\"} 2\n";
    QString text;
    for (int i = 0; i < 100 && !text.contains(counted); ++i) {
        if (i > 0)
            QThread::msleep(10);
        const auto r = scraper.Get("/metrics");
        text = r ? QString::fromStdString(r->body) : QString();
    }
    EXPECT_TRUE(text.contains(counted)) << text.toStdString();
    const QRegularExpression sum(
        "talvern_database_duration_seconds_sum\\{kind=\"count-entries\"\\} ([0-9.]+)\n");
    const auto seconds = sum.match(text);
    ASSERT_TRUE(seconds.hasMatch());
    EXPECT_GT(seconds.captured(1).toDouble(), 0);
    EXPECT_TRUE(text.contains("talvern_requests_total{kind=\"count-entries\",status=\"200\"} 2\n"));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
