#pragma once
// The program's HTTP client. Every request runs on the event loop of the
// thread that owns the client (the window's thread) and never waits there:
// the reply or the failure is handed to a callback bound to a receiving
// object, so a window that has closed in the meantime never gets one. Every
// request has a time limit on the whole exchange and a size limit on the
// reply. One network manager serves the whole run.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace talvern {

struct HttpOptions {
    int timeoutMs = 5000;          // whole exchange, connect included
    qint64 maxBytes = 1024 * 1024; // a longer reply is refused
    // When above 0: the request fails once this long passes without a byte
    // of the reply (from the start, then after each piece that arrived).
    int readTimeoutMs = 0;
    // When false a redirection is not followed: its reply (status 3xx) is
    // handed on like a successful one, body included.
    bool followRedirects = true;
    // Sent with the request (for example "User-Agent", "Accept").
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set, the body is written here as it arrives instead of being kept
    // in memory (downloads); the caller owns the device.
    QIODevice* sink = nullptr;
};

struct HttpResult {
    enum Failure {
        None,
        NotWebAddress,
        NoAnswer,
        TimedOut,
        TooLarge,
        BadStatus,
        WriteFailed,
        Cancelled
    };
    Failure failure = None;
    int status = 0;  // HTTP status code, 0 when none arrived
    QByteArray body; // the reply when ok and no sink was given
    qint64 bytes = 0;
    QString error; // why it failed, for diagnostics
    bool ok() const { return failure == None; }
};

// One part of a multipart/form-data body: a plain field, or a file when
// fileName is set.
struct FormPart {
    QByteArray name;
    QByteArray value;
    QString fileName;
    QByteArray contentType;
};

using HttpCallback = std::function<void(const HttpResult&)>;

// One request under way. Owned by the client; it deletes itself once its
// result has been handed on.
class HttpCall : public QObject {
    Q_OBJECT
public:
    // Stops the request; the callback gets the result "cancelled".
    void cancel();
    bool finished() const { return done_; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total); // total -1 when unknown
    void resultReady(const talvern::HttpResult& result);

private:
    friend class AsyncHttp;
    HttpCall(QNetworkReply* reply, const HttpOptions& options, QObject* parent);
    void onReadyRead();
    void onFinished();
    void stop(HttpResult::Failure why, const QString& error);
    void finish(HttpResult result);

    QNetworkReply* reply_;
    HttpOptions options_;
    QTimer* timer_;
    QTimer* readTimer_ = nullptr;
    QByteArray body_;
    qint64 received_ = 0;
    HttpResult::Failure stopped_ = HttpResult::None;
    QString stopError_;
    bool done_ = false;
};

class AsyncHttp : public QObject {
    Q_OBJECT
public:
    // The client of this run, created on first use on the calling thread
    // (the window's thread).
    static AsyncHttp& instance();

    // Each returns the call under way (for progress and cancel); the callback
    // runs on the receiver's thread, exactly once, unless the receiver is gone.
    // A request whose receiver is destroyed is cancelled.
    QPointer<HttpCall> get(const QUrl& url, const HttpOptions& options, QObject* receiver,
                           HttpCallback callback);
    // A form body as built by the caller (application/x-www-form-urlencoded).
    QPointer<HttpCall> postForm(const QUrl& url, const QByteArray& body, const HttpOptions& options,
                                QObject* receiver, HttpCallback callback);
    QPointer<HttpCall> postMultipart(const QUrl& url, const QList<FormPart>& parts,
                                     const HttpOptions& options, QObject* receiver,
                                     HttpCallback callback);

    // Requests started and not yet finished.
    int callsUnderWay() const;

private:
    AsyncHttp();
    QPointer<HttpCall> start(const QUrl& url, const std::function<QNetworkReply*()>& send,
                             const HttpOptions& options, QObject* receiver, HttpCallback callback);

    QNetworkAccessManager* manager_;
};

// True for an absolute http or https address with a host.
bool isWebAddress(const QUrl& url);

} // namespace talvern
