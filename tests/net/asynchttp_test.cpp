// The program's HTTP client against a small local server (time-outs, sizes,
// silence) and the real club server (form and multipart bodies).

#include "records/http_test_server.h"
#include "server/clubprocess.h"

#include "core/wire.h"
#include "net/http/asynchttp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace talvern;

namespace {

// Waits in the test (never in the program) until done() or 15 s.
template <class Done> bool waitFor(Done done, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        // Blocks at most 20 ms per round, so the deadline is checked again even when no event
        // arrives at all.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // Outside a running event loop deleteLater waits for this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checks once more after the loop, so a condition that turned true in the last round still
    // counts as success.
    return done();
}

// The callback captures this, so an Exchange must outlive its call. calls counts the answers,
// which shows whether one request ever answers twice.
struct Exchange {
    QObject receiver;
    std::optional<HttpResult> result;
    int calls = 0;
    HttpCallback callback() {
        return [this](const HttpResult& r) {
            result = r;
            ++calls;
        };
    }
    bool wait() {
        return waitFor([this] { return result.has_value(); });
    }
};

// The 1024-byte default is smaller than the 4096-byte /big page, so that case ends as TooLarge. It
// is also larger than every other page the test serves.
HttpOptions options(int timeoutMs, qint64 maxBytes = 1024) {
    HttpOptions o;
    o.timeoutMs = timeoutMs;
    o.maxBytes = maxBytes;
    return o;
}

TEST(AsyncHttp, GetAnswersOnceWithTheBodyOrTheKindOfFailure) {
    HttpTestServer server;
    server.setPage("/ok", "hello");
    server.setPage("/big", QByteArray(4096, 'x'));
    server.setPage("/error", "StatPath=abc#", 500);
    const QString base = server.baseUrl();
    // Port 1 on loopback has no listener, so that case gets no HTTP status (0). The file, ftp and
    // "no address" cases are refused before any connection, also with status 0.
    const struct {
        QString url;
        HttpResult::Failure failure;
        int status;
    } cases[] = {
        {base + "ok", HttpResult::None, 200},
        {base + "missing", HttpResult::BadStatus, 404},
        {base + "error", HttpResult::BadStatus, 500},
        {base + "big", HttpResult::TooLarge, 200},
        {"http://127.0.0.1:1/", HttpResult::NoAnswer, 0},
        {"file:///etc/passwd", HttpResult::NotWebAddress, 0},
        {"ftp://127.0.0.1/x", HttpResult::NotWebAddress, 0},
        {"no address", HttpResult::NotWebAddress, 0},
    };
    for (const auto& c : cases) {
        Exchange x;
        AsyncHttp::instance().get(QUrl(c.url), options(5000), &x.receiver, x.callback());
        // Even an address refused at once must answer through the event loop, never from inside
        // get().
        EXPECT_FALSE(x.result) << "never answers before the event loop runs: " << qPrintable(c.url);
        ASSERT_TRUE(x.wait()) << qPrintable(c.url);
        // One more event round after the first answer gives any second callback a chance to arrive
        // before calls is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(x.calls, 1) << qPrintable(c.url);
        EXPECT_EQ(x.result->failure, c.failure) << qPrintable(c.url);
        EXPECT_EQ(x.result->status, c.status) << qPrintable(c.url);
        // Only success carries a body. The 500 page has content but must still come back empty.
        EXPECT_EQ(x.result->body, c.failure == HttpResult::None ? "hello" : "")
            << qPrintable(c.url);
        EXPECT_EQ(x.result->ok(), x.result->error.isEmpty()) << qPrintable(c.url);
    }
}

TEST(AsyncHttp, SilentServerFailsAtTheTimeLimit) {
    HttpTestServer server;
    server.setSilent(true);
    Exchange x;
    AsyncHttp::instance().get(QUrl(server.baseUrl() + "ok"), options(300), &x.receiver,
                              x.callback());
    ASSERT_TRUE(x.wait());
    EXPECT_EQ(x.result->failure, HttpResult::TimedOut);
    // Exactly one request: reaching the time limit ends the call without sending again.
    EXPECT_EQ(server.requests(), 1);
}

TEST(AsyncHttp, ClosedReceiverNeverHearsBackAndItsRequestStops) {
    HttpTestServer server;
    server.setSilent(true);
    bool heard = false;
    auto receiver = std::make_unique<QObject>();
    // The QPointer turns null once the call object is deleted, which the test uses to see that the
    // request stopped.
    const QPointer<HttpCall> call =
        AsyncHttp::instance().get(QUrl(server.baseUrl() + "ok"), options(400), receiver.get(),
                                  [&heard](const HttpResult&) { heard = true; });
    ASSERT_TRUE(call);
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));
    receiver.reset();
    EXPECT_TRUE(waitFor([&] { return call.isNull(); }));
    // Waits the full 600 ms, past the 400 ms limit, so a late time-out callback would have had
    // time to set heard.
    waitFor([] { return false; }, 600); // past the time limit
    EXPECT_FALSE(heard);
    EXPECT_EQ(AsyncHttp::instance().callsUnderWay(), 0);
}

TEST(AsyncHttp, CancelEndsTheCallAsCancelled) {
    HttpTestServer server;
    server.setSilent(true);
    Exchange x;
    const QPointer<HttpCall> call = AsyncHttp::instance().get(
        QUrl(server.baseUrl() + "ok"), options(5000), &x.receiver, x.callback());
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));
    // Cancel comes only after the server has the request. Unlike a deleted receiver, the callback
    // still runs, with Cancelled.
    call->cancel();
    ASSERT_TRUE(x.wait());
    EXPECT_EQ(x.result->failure, HttpResult::Cancelled);
}

TEST(AsyncHttp, SinkTakesTheBodyAsItComes) {
    HttpTestServer server;
    const QByteArray page(3000, 'y');
    server.setPage("/file", page);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // 4096 is above the 3000-byte page, so the size limit does not cut the transfer.
    HttpOptions o = options(5000, 4096);
    o.sink = &sink;
    Exchange x;
    AsyncHttp::instance().get(QUrl(server.baseUrl() + "file"), o, &x.receiver, x.callback());
    ASSERT_TRUE(x.wait());
    EXPECT_TRUE(x.result->ok());
    // With a sink the bytes go to the device, not to body. bytes still counts them: 3000 here.
    EXPECT_TRUE(x.result->body.isEmpty());
    EXPECT_EQ(x.result->bytes, page.size());
    EXPECT_EQ(sink.data(), page);
}

class AsyncHttpClub : public ::testing::Test {
protected:
    // A club that fails to start fails the test and prints its log.
    void SetUp() override { ASSERT_TRUE(club.start()) << qPrintable(club.log()); }
    QString url(const char* page) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(club.port()).arg(QLatin1String(page));
    }
    talvern::testing::ClubProcess club{talvern::testing::Db::Sqlite};
};

TEST_F(AsyncHttpClub, PostFormReachesTheClub) {
    Exchange x;
    AsyncHttp::instance().postForm(QUrl(url("/club/account")),
                                   wire::buildPlainBody({{"label1", "0"}}), options(10000),
                                   &x.receiver, x.callback());
    ASSERT_TRUE(x.wait());
    EXPECT_TRUE(x.result->ok()) << qPrintable(x.result->error);
    // The reply body is compared byte for byte with what the club answers for this form.
    EXPECT_EQ(x.result->body, "$0$");
}

TEST_F(AsyncHttpClub, MultipartCarriesEveryPart) {
    // All three parts: the club reads them and refuses the file as no JPEG
    // (415); without the password part it cannot read the request (400).
    const QList<FormPart> full = {{"file", "not a picture", "ghost.jpg", "image/jpeg"},
                                  {"nick", "ghost", {}, {}},
                                  {"pw", "secret", {}, {}}};
    // full.mid(0, 2) keeps file and nick and drops pw, which the club answers with 400. The full
    // list reaches the file check and gets 415.
    for (const auto& [parts, status] : {std::pair{full, 415}, std::pair{full.mid(0, 2), 400}}) {
        Exchange x;
        AsyncHttp::instance().postMultipart(QUrl(url("/club/ava/upload")), parts, options(10000),
                                            &x.receiver, x.callback());
        ASSERT_TRUE(x.wait());
        EXPECT_EQ(x.result->failure, HttpResult::BadStatus);
        EXPECT_EQ(x.result->status, status);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
