/*
 * Performs a blocking HTTP GET. httpGet checks the address, starts the request on a local network
 * manager and runs a local event loop until the reply finishes. A single-shot timer and the
 * download progress signal can abort the request early, and each records why in a Stop value.
 * finish then turns the reply and that Stop value into an HttpReply, reporting the stop reason
 * ahead of the network error that the abort itself causes.
 */
#include "httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace talvern {

namespace {

// Why the wait was cut short; None means the reply ended on its own.
enum class Stop { None, TimedOut, TooLarge };

HttpReply finish(QNetworkReply& reply, Stop stop, const HttpOptions& options) {
    HttpReply r;
    r.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An abort also sets a network error, so the stop reasons are checked before reply.error() to
    // report the real cause.
    if (stop == Stop::TimedOut) {
        r.error = QStringLiteral("no answer within %1 ms").arg(options.timeoutMs);
    } else if (stop == Stop::TooLarge) {
        r.error = QStringLiteral("reply longer than %1 bytes").arg(options.maxBytes);
    } else if (reply.error() != QNetworkReply::NoError) {
        r.error = reply.errorString();
    } else if (r.status < 200 || r.status > 299) {
        r.error = QStringLiteral("HTTP status %1").arg(r.status);
    } else {
        r.body = reply.readAll();
        // The progress check may not have fired before the reply finished, so the complete body is
        // measured again here.
        r.ok = r.body.size() <= options.maxBytes;
        if (!r.ok) {
            r.body.clear();
            r.error = QStringLiteral("reply longer than %1 bytes").arg(options.maxBytes);
        }
    }
    return r;
}

} // namespace

HttpReply httpGet(const QUrl& url, const HttpOptions& options) {
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        HttpReply r;
        r.error = QStringLiteral("not an http address: ") + url.toString();
        return r;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Declared after the manager, so the reply is destroyed first when the function returns.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    Stop stop = Stop::None;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        stop = Stop::TimedOut;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64) {
                         // Only the first stop reason is kept, so progress reported after a
                         // timeout does not relabel it.
                         if (received > options.maxBytes && stop == Stop::None) {
                             stop = Stop::TooLarge;
                             reply->abort();
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(options.timeoutMs);
    // A reply that has already finished emits no further finished signal, so the loop is entered
    // only while it is still running.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    return finish(*reply, stop, options);
}

} // namespace talvern
