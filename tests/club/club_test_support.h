#pragma once
// Shared by the club client tests: waiting for a callback-bound result, the
// real club server with members made through the game's own requests, and a
// scripted HTTP peer for what the club server never does (cookies,
// redirections, broken connections).

#include "club/client/memberrequests.h"
#include "core/clubpaths.h"
#include "server/clubprocess.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace talvern::testing {

// Starts a request with a receiver of its own and waits for its result.
template <class R, class Start> R await(Start start, int waitMs = 15000) {
    QObject receiver;
    std::optional<R> out;
    start(&receiver, [&out](const R& r) { out = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return out.has_value(); }, waitMs)) << "no result";
    return out.value_or(R{});
}

inline QUrl accountPage(int port) {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(clubpaths::Account));
}

// A member as the account window would create it.
inline TFynUser newMember(const QString& nick, const QString& pw,
                          const QString& email = QStringLiteral("me@example.org"),
                          const QString& city = QStringLiteral("Moscow")) {
    TFynUser u;
    u.Nick = nick;
    u.Pw = pw;
    u.City = city;
    u.Country1 = QStringLiteral("Russia");
    u.Country2 = QStringLiteral("1-001");
    u.Sex = u'M';
    u.EMail = email;
    u.DateR = QStringLiteral("15.12.2026");
    u.R01 = u.R02 = u.R03 = QStringLiteral("xxx");
    return u;
}

inline int create(const QUrl& page, const TFynUser& u) {
    return await<int>([&](QObject* r, auto done) { club::createMember(page, u, r, done); });
}

// One HTTP/1.1 exchange per connection with a scripted answer; keeps what
// each request looked like.
class ScriptedHttp : public QObject {
public:
    struct Answer {
        QByteArray head; // status line and headers, without the blank line
        QByteArray body;
        bool breakOff = false; // close the connection without a word
    };

    ScriptedHttp() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url(const char* path = "/club/account") const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    QList<Answer> answers;
    QList<QByteArray> requests; // head and body of each request
    // When set, each request waits unanswered until release() answers it.
    bool hold = false;

    // The request lines of the requests waiting, oldest first.
    QList<QByteArray> waiting() const {
        QList<QByteArray> lines;
        for (const Held& h : held_)
            lines << h.request.left(h.request.indexOf("\r\n"));
        return lines;
    }
    // Answers the oldest waiting request whose head and body hold text;
    // false when none does.
    bool release(const QByteArray& text, const QByteArray& body = "ok") {
        for (qsizetype i = 0; i < held_.size(); ++i) {
            if (!held_[i].request.contains(text))
                continue;
            const Held h = held_.takeAt(i);
            if (h.socket)
                answer(h.socket, Answer{"HTTP/1.1 200 OK", body});
            return true;
        }
        return false;
    }

private:
    struct Held {
        QByteArray request;
        QPointer<QTcpSocket> socket;
    };
    void answer(QTcpSocket* s, const Answer& a) {
        if (a.breakOff) {
            s->abort();
            return;
        }
        s->write(a.head + "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                 "\r\nConnection: close\r\n\r\n" + a.body);
        s->disconnectFromHost();
    }

    void read(QTcpSocket* s) {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const int end = int(buffer.indexOf("\r\n\r\n"));
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end).toLower();
        const int at = int(head.indexOf("content-length:"));
        const int length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toInt();
        if (buffer.size() < end + 4 + length)
            return;
        requests << buffer;
        buffers_.remove(s);
        if (hold) {
            held_.append(Held{requests.last(), s});
            return;
        }
        answer(s, answers.isEmpty() ? Answer{"HTTP/1.1 200 OK", "ok"} : answers.takeFirst());
    }

    QTcpServer server_;
    QList<Held> held_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

} // namespace talvern::testing
