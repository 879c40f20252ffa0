#pragma once
// The one client that carries every club request of the run. A request is
// built from the shared catalog (its page form, fields in order, tail), goes
// out on the program's asynchronous HTTP client with the user agent
// ClientIdentification, keeps the cookies the club sets (one network manager
// for the run), follows no redirection, and comes back as code page 1251
// text. Requests are lined up by the page (address without query) they go
// to: the requests of one page go out one at a time in the order they were
// asked for, and pages never wait for one another. So a caller that asks one
// page for several things in a row (a write and the reads after it, a
// log-in and what follows) gets them in that order, while a silent page
// delays nothing on another page; and a silent page holds at most one of
// the connections the network layer opens to a host, so it can never use
// them all up. A receiver that is destroyed drops its requests, the one
// under way included, and never hears of them.

#include "core/clubrequests.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>

namespace talvern {

class HttpCall;

struct ClubReply {
    bool ok = false; // the exchange succeeded (a status below 400, a whole reply)
    QString text;    // the reply read as code page 1251
    int status = 0;  // 0 when no answer came
    QString error;   // why the exchange failed
};

using ClubCallback = std::function<void(const ClubReply&)>;

class ClubClient : public QObject {
    Q_OBJECT
public:
    // Our bound on every request from the first on: connect and whole
    // exchange, so an unreachable or silent club never keeps a window
    // waiting longer than this.
    static constexpr int DefaultTimeLimitMs = 4000;
    // The read time-out that the list requests set for the rest of the run.
    static constexpr int ListReadTimeoutMs = 3000;
    // A write that changes a member's data (a new account, statistics, a
    // profile, a transfer, a club entry, a tournament account or rating):
    // the club answers only once it is done, so a slow but working club
    // stays silent for a while; the write waits up to this long, with no
    // shorter read time-out, and a silent club still frees the window then.
    static constexpr int WriteTimeLimitMs = 20000;
    static bool isMemberWrite(clubrequests::Request request);
    // Club replies are short; a longer one is refused.
    static constexpr qint64 MaxReplyBytes = 256 * 1024;

    // The client of this run, created on first use on the calling thread.
    static ClubClient& instance();

    // The user agent of every club request (a build setting).
    static QByteArray clientIdentification();

    // Posts the request to page with the values of its free fields in the
    // catalog's order; callback runs once on the receiver's thread unless the
    // receiver is gone. A body the catalog refuses (wrong number of values)
    // fails without a request.
    void send(const QUrl& page, clubrequests::Request request, const QStringList& values,
              QObject* receiver, ClubCallback callback);

    // From now on, for the rest of the run, a request that reads nothing for
    // 3000 ms fails (the list requests call this).
    void setListReadTimeout() { readTimeoutMs_ = ListReadTimeoutMs; }
    int readTimeoutMs() const { return readTimeoutMs_; }
    void setTimeLimitMs(int ms) { timeLimitMs_ = ms; }
    int timeLimitMs() const { return timeLimitMs_; }
    void setWriteTimeLimitMs(int ms) { writeTimeLimitMs_ = ms; }
    int writeTimeLimitMs() const { return writeTimeLimitMs_; }

    // Requests asked for and not yet answered (those under way included).
    int pending() const;
    // Requests under way now, one at most per page.
    int underWay() const;

    // The line a request to page waits in: its address without query and
    // fragment.
    static QString lineOf(const QUrl& page);

private:
    struct Pending {
        QUrl page;
        QByteArray body;
        QPointer<QObject> receiver;
        ClubCallback callback;
        bool write = false;
    };
    // The requests of one page: the one under way and those waiting behind it.
    struct Line {
        QList<Pending> waiting;
        QPointer<HttpCall> call;
        bool busy = false;
        bool receiverGone = false; // the request under way lost its receiver
    };

    ClubClient();
    void pump(const QString& line);
    void start(const QString& line, const Pending& request);
    void finish(const QString& line, const Pending& request, const ClubReply& reply);

    std::map<QString, Line> lines_; // stays small: idle lines are removed
    int timeLimitMs_ = DefaultTimeLimitMs;
    int writeTimeLimitMs_ = WriteTimeLimitMs;
    int readTimeoutMs_ = 0;
};

} // namespace talvern
