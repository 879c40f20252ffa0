// The club server's connection front under clients that read slowly or not
// at all, pipeline without reading, come in hundreds from one address or
// download large files slowly. Real server, real sockets on loopback; short
// deadlines in the configuration keep each case to a few seconds, except the
// photo flood, which goes on for 40 s (some 25 rounds of drop and reconnect).

#include "clubprocess.h"

#include "core/clubpaths.h"
#include "core/clubrequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

using namespace talvern;
using namespace std::chrono_literals;
using clubrequests::Request;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

namespace {

using Clock = std::chrono::steady_clock;

const QString FastHashes = QStringLiteral("[security]\nhash_strength=minimum\n");

// ---- Raw connections -----------------------------------------------------------------

// A connection from `source` (any 127.x address) to the club, closed with it.
class Connection {
public:
    Connection(int port, const char* source = "127.0.0.1", int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool send(const QByteArray& bytes) {
        return ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Whatever arrives within `waitMs`, at most `most` bytes; `closed` when
    // the server has closed the connection.
    QByteArray receive(int waitMs, qsizetype most, bool* closed = nullptr) {
        QByteArray got;
        char buffer[65536];
        pollfd p{fd_, POLLIN, 0};
        while (got.size() < most && ::poll(&p, 1, waitMs) > 0) {
            const ssize_t n = ::recv(
                fd_, buffer, size_t(std::min<qsizetype>(sizeof buffer, most - got.size())), 0);
            if (n <= 0) {
                if (closed)
                    *closed = true;
                break;
            }
            got.append(buffer, n);
        }
        return got;
    }
    // One whole reply (head and Content-Length bytes), or what came within `waitMs`.
    QByteArray receiveReply(int waitMs, bool* closed = nullptr) {
        QByteArray got;
        char byte;
        pollfd p{fd_, POLLIN, 0};
        while (!got.endsWith("\r\n\r\n") && ::poll(&p, 1, waitMs) > 0) {
            if (::recv(fd_, &byte, 1, 0) != 1) {
                if (closed)
                    *closed = true;
                return got;
            }
            got.append(byte);
        }
        const qsizetype at = got.toLower().indexOf("content-length:");
        const qsizetype length =
            at < 0 ? 0 : got.mid(at + 15, got.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        return got + receive(waitMs, length, closed);
    }
    // Nothing has come back yet and the server has not closed it.
    bool silent() {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

private:
    int fd_ = -1;
};

QByteArray get(const QByteArray& path, const QByteArray& extra = {}) {
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
}

// The body of one reply on a connection of its own ("Connection: close").
QByteArray fetchAlone(int port, const QByteArray& path, int* status, int waitMs = 10000) {
    Connection c(port);
    c.send(get(path, "Connection: close\r\n"));
    bool closed = false;
    const QByteArray reply = c.receive(waitMs, 1 << 30, &closed);
    *status = reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0;
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A file of `size` bytes whose every byte depends on its offset.
QByteArray patterned(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

void offer(const ClubProcess& club, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(club.folder() + QStringLiteral("/downloads"));
    QFile file(club.folder() + QStringLiteral("/downloads/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A member "Face" with a photo of `size` bytes, as the avatar folder holds
// it after an upload.
void photoOf(ClubProcess& club, qsizetype size) {
    ASSERT_EQ(club.send(Request::CreateMember,
                        {"Face", "secret1", "Oslo", "Norway", "1-030", "M", "f@f.no", "15.12.2025",
                         "xxx", "xxx", "xxx", "0", "0", "0"})
                  .status,
              200);
    const qint64 id = club.query("SELECT id FROM members WHERE nick = ?", {"Face"}).toLongLong();
    QDir().mkpath(club.folder() + QStringLiteral("/avatars"));
    QFile file(club.folder() + QStringLiteral("/avatars/%1.jpg").arg(id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(patterned(size));
}

// Asks /get_ip.php and /health on new connections until `until`, and sorts
// every answer: the own address or "ok", or anything else by its status (0:
// none). Each waits no longer than the game waits for the club (4 s).
struct Bystander {
    int own = 0;
    std::map<int, int> others; // by status
    void run(int port, Clock::time_point until) {
        while (Clock::now() < until) {
            int status = 0;
            const QByteArray address = fetchAlone(port, clubpaths::ExternalAddress, &status, 4000);
            count(status, address == "127.0.0.1\n");
            const QByteArray health = fetchAlone(port, clubpaths::Health, &status, 4000);
            count(status, health == "ok\n");
            QThread::msleep(20);
        }
    }
    void count(int status, bool right) {
        if (status == 200 && right)
            ++own;
        else
            ++others[status];
    }
    std::string othersText() const {
        std::string text;
        for (const auto& [status, n] : others)
            text += std::to_string(n) + " with status " + std::to_string(status) + "; ";
        return text;
    }
};

} // namespace

// ---- Pipelining clients that read nothing ----------------------------------------------

struct PipelineCase {
    const char* name;
    QByteArray path;
    int connections;
    int pipelined; // requests sent back to back, again and again
    std::chrono::seconds lasting;
};

class SlowPipelines : public ::testing::TestWithParam<PipelineCase> {};

// Many connections pipeline GETs and never read; they are dropped when their
// reply does not drain in time and connect again. The server lives, and a
// bystander's every reply is its own and comes within the game's time limit.
// The attackers come from an address of their own: connections they closed
// are counted against it until the server has noticed, so at times new ones
// from there are refused, which a player elsewhere must never see.
TEST_P(SlowPipelines, NeitherCrashNorCrossReplies) {
    const PipelineCase& p = GetParam();
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nthreads=16\nread_timeout_seconds=1\n"
                                              "write_timeout_seconds=1\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    photoOf(club, 88 * 1024);
    const auto end = Clock::now() + p.lasting;
    std::atomic<int> connected{0};
    std::vector<std::thread> attackers;
    QByteArray burst;
    for (int i = 0; i < p.pipelined; ++i)
        burst += get(p.path);
    for (int i = 0; i < p.connections; ++i) {
        attackers.emplace_back([&] {
            while (Clock::now() < end) {
                Connection c(club.port(), "127.0.0.2");
                ++connected;
                const auto again = std::min(end, Clock::now() + 1500ms);
                qsizetype at = 0; // into the burst, sent over and over
                while (Clock::now() < again) {
                    const ssize_t n =
                        ::send(c.fd(), burst.constData() + at, size_t(burst.size() - at),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n < 0 && errno != EAGAIN)
                        break; // dropped by the server: connect again
                    at = n > 0 ? (at + n) % burst.size() : at;
                    QThread::msleep(10);
                }
            }
        });
    }
    Bystander bystander;
    bystander.run(club.port(), end);
    for (auto& t : attackers)
        t.join();
    EXPECT_GT(bystander.own, 10);
    EXPECT_TRUE(bystander.others.empty()) << bystander.othersText();
    EXPECT_GT(connected.load(), p.connections);
    EXPECT_EQ(club.get(clubpaths::Health).status, 200) << club.log().right(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Front, SlowPipelines,
                         ::testing::Values(PipelineCase{"photos", "/club/ava/Face.jpg", 64, 50,
                                                        40s},
                                           PipelineCase{"help", "/help", 40, 1000, 4s}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Replies that take long to drain --------------------------------------------------

struct DrainCase {
    const char* name;
    QByteArray requests;
    qsizetype replyBytes; // at least this much comes back
    QByteArray lastBytes; // the reply ends so
};

class LongDrains : public ::testing::TestWithParam<DrainCase> {};

// A reply read slowly for longer than the read deadline is sent whole, never
// cut by a 408, and a keep-alive client beside it keeps its connection.
TEST_P(LongDrains, AreNotCutAndCloseNothingElse) {
    const DrainCase& d = GetParam();
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nread_timeout_seconds=1\n"
                                              "idle_timeout_seconds=2\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    photoOf(club, 88 * 1024);
    offer(club, "big.bin", patterned(8 << 20));
    Connection slow(club.port(), "127.0.0.1", 16 * 1024);
    Connection keeper(club.port());
    ASSERT_TRUE(slow.ok() && keeper.ok());
    ASSERT_TRUE(slow.send(d.requests));
    QByteArray got;
    int keeperAnswers = 0;
    bool slowClosed = false, keeperClosed = false;
    const auto start = Clock::now();
    while (!slowClosed && !got.endsWith(d.lastBytes) && Clock::now() - start < 20s) {
        got += slow.receive(50, 64 * 1024, &slowClosed);
        QThread::msleep(30); // about 1.7 MB a second: well past the read deadline
        if (keeperAnswers < (Clock::now() - start) / 200ms) {
            keeper.send(get(clubpaths::Health));
            keeperAnswers += keeper.receiveReply(2000, &keeperClosed).startsWith("HTTP/1.1 200");
        }
    }
    EXPECT_GT(Clock::now() - start, 1500ms) << "the drain must outlast the read deadline";
    EXPECT_GE(got.size(), d.replyBytes);
    EXPECT_TRUE(got.endsWith(d.lastBytes));
    EXPECT_FALSE(got.contains("408 Request Timeout"));
    EXPECT_FALSE(keeperClosed);
    EXPECT_GE(keeperAnswers, 5);
}

QByteArray photoRequests(int n) {
    QByteArray all;
    for (int i = 0; i < n; ++i)
        all += get("/club/ava/Face.jpg");
    return all;
}

INSTANTIATE_TEST_SUITE_P(Front, LongDrains,
                         ::testing::Values(DrainCase{"download", get("/download/big.bin"), 8 << 20,
                                                     patterned(8 << 20).right(4096)},
                                           DrainCase{"photos", photoRequests(50), 50 * 88 * 1024,
                                                     patterned(88 * 1024).right(4096)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A client that reads nothing is dropped once its reply's deadline has
// passed, and its download slot is free again.
TEST(FrontSqlite, AReplyNobodyReadsIsDroppedAtItsDeadline) {
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nwrite_timeout_seconds=1\n"
                                              "downloads_at_once=1\n"
                                              "download_min_rate=16777216\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const QByteArray file = patterned(32 << 20);
    offer(club, "big.bin", file);
    Connection idle(club.port(), "127.0.0.1", 16 * 1024);
    ASSERT_TRUE(idle.send(get("/download/big.bin")));
    QThread::msleep(3000); // 1 s, and 2 s for 32 MB at 16 MB/s
    bool closed = false;
    const QByteArray got = idle.receive(2000, file.size() + 1024, &closed);
    EXPECT_TRUE(closed);
    EXPECT_LT(got.size(), file.size());
    int status = 0;
    EXPECT_EQ(fetchAlone(club.port(), "/download/big.bin", &status), file);
    EXPECT_EQ(status, 200);
}

// ---- Many connections from one address ----------------------------------------------

// 600 connections from one address take no more than their share: the rest
// are refused at once, and another address is served meanwhile.
TEST(FrontSqlite, OneAddressCannotTakeEveryConnection) {
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nmax_connections=512\n"
                                              "max_connections_per_address=128\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    std::vector<std::unique_ptr<Connection>> flood;
    for (int i = 0; i < 600; ++i) {
        flood.push_back(std::make_unique<Connection>(club.port(), "127.0.0.2"));
        ASSERT_TRUE(flood.back()->ok()) << i;
        flood.back()->send("POST /club/topten HTTP/1.1\r\nHost: x\r\n");
    }
    // The refusals come at once; the held connections stay silent.
    std::vector<bool> answered(flood.size(), false);
    int refused = 0;
    for (const auto until = Clock::now() + 5s; refused < 600 - 128 && Clock::now() < until;
         QThread::msleep(50)) {
        for (size_t i = 0; i < flood.size(); ++i) {
            if (!answered[i] && !flood[i]->silent()) {
                answered[i] = true;
                refused += flood[i]->receive(100, 64).startsWith("HTTP/1.1 503");
            }
        }
    }
    EXPECT_EQ(refused, 600 - 128);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(club.send(Request::CountEntries, {"25"}).status, 200);
    int held = 0;
    for (auto& c : flood)
        held += c->silent();
    EXPECT_EQ(held, 128);
}

// ---- Downloads ----------------------------------------------------------------------

// Sixteen slow downloads of a 64 MB file stream from the file: the server's
// memory stays far below one copy of it. A seventeenth is refused while they
// run, and the slots are free again once their clients have gone.
TEST(FrontSqlite, SlowDownloadsStreamFromTheFile) {
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\ndownloads_at_once=16\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const QByteArray file = patterned(64 << 20);
    offer(club, "big.bin", file);
    const qint64 before = residentKb(club.pid());
    std::vector<std::unique_ptr<Connection>> downloads;
    for (int i = 0; i < 16; ++i) {
        downloads.push_back(std::make_unique<Connection>(club.port(), "127.0.0.1", 64 * 1024));
        downloads.back()->send(get("/download/big.bin"));
    }
    qint64 most = before;
    int started = 0;
    for (int round = 0; round < 20; ++round) {
        for (auto& d : downloads) {
            const QByteArray piece = d->receive(2000, 64 * 1024);
            started += round == 0 && piece.startsWith("HTTP/1.1 200");
        }
        most = std::max(most, residentKb(club.pid()));
        QThread::msleep(50);
    }
    EXPECT_EQ(started, 16);
    EXPECT_LT(most - before, 32 * 1024) << "kB more than before: " << most - before;
    int status = 0;
    fetchAlone(club.port(), "/download/big.bin", &status);
    EXPECT_EQ(status, 503);
    downloads.clear();
    QThread::msleep(300); // the server notices the closed connections
    EXPECT_EQ(fetchAlone(club.port(), "/download/big.bin", &status), file);
    EXPECT_EQ(status, 200);
}

struct RangeCase {
    const char* name;
    const char* method;
    const char* range; // nullptr: none
    int status;
    qint64 first, length; // the part of the file in the body
};

class DownloadRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DownloadRanges, AnswerThePartAskedFor) {
    const RangeCase& r = GetParam();
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const QByteArray file = patterned(100000);
    offer(club, "part.bin", file);
    httplib::Client client("127.0.0.1", club.port());
    httplib::Headers headers;
    if (r.range)
        headers.emplace("Range", r.range);
    const auto res = std::string(r.method) == "HEAD" ? client.Head("/download/part.bin", headers)
                                                     : client.Get("/download/part.bin", headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, r.status);
    EXPECT_EQ(QByteArray::fromStdString(res->body), file.mid(r.first, r.length));
    if (std::string(r.method) == "HEAD") {
        EXPECT_EQ(res->get_header_value("Content-Length"), "100000");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Front, DownloadRanges,
    ::testing::Values(RangeCase{"whole", "GET", nullptr, 200, 0, 100000},
                      RangeCase{"head", "HEAD", nullptr, 200, 0, 0},
                      RangeCase{"middle", "GET", "bytes=100-199", 206, 100, 100},
                      RangeCase{"from", "GET", "bytes=99000-", 206, 99000, 1000},
                      RangeCase{"last", "GET", "bytes=-500", 206, 99500, 500},
                      RangeCase{"pastTheEnd", "GET", "bytes=200000-", 416, 0, 0},
                      RangeCase{"several", "GET", "bytes=0-1,5-6", 416, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A client that sends its request and then ends its side of the connection
// still gets the answer.
TEST(FrontSqlite, ARequestBeforeTheClientsEndIsAnswered) {
    ClubProcess club(Db::Sqlite, FastHashes);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    Connection c(club.port());
    c.send(get(clubpaths::Health) + get(clubpaths::ExternalAddress));
    ::shutdown(c.fd(), SHUT_WR);
    bool closed = false;
    const QByteArray reply = c.receive(5000, 1 << 20, &closed);
    EXPECT_EQ(reply.count("HTTP/1.1 200"), 2) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith("127.0.0.1\n"));
    EXPECT_TRUE(closed);
}

// Stopping waits for a reply being sent no longer than the write deadline.
TEST(FrontSqlite, StoppingDoesNotWaitForASlowDownload) {
    ClubProcess club(Db::Sqlite, FastHashes + "[server]\nwrite_timeout_seconds=1\n");
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    offer(club, "big.bin", patterned(32 << 20));
    Connection idle(club.port(), "127.0.0.1", 16 * 1024);
    idle.send(get("/download/big.bin"));
    EXPECT_TRUE(idle.receive(2000, 100).startsWith("HTTP/1.1 200"));
    EXPECT_EQ(club.terminate(), 0);
}

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN); // a server that drops a connection fails a check, not the run
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
