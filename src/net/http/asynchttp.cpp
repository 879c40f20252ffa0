/*
 * Runs HTTP requests through one network manager owned by a lazily created AsyncHttp. start checks
 * the address, sends the request, wraps the reply in an HttpCall child and connects its single
 * result to the receiver's callback. HttpCall enforces the overall time limit, the optional read
 * time limit and the byte limit. Every stop aborts the reply, so every outcome passes through
 * onFinished, which classifies it, and then finish, which emits it once and deletes the call
 * later. The done_ and stopped_ fields keep a second stop or finish from acting.
 */
#include "asynchttp.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace talvern {

namespace {

QString failureText(HttpResult::Failure failure, const HttpOptions& options) {
    switch (failure) {
    case HttpResult::TimedOut:
        // Traced: with the default options this gives "no answer within 5000 ms".
        return QStringLiteral("no answer within %1 ms").arg(options.timeoutMs);
    case HttpResult::TooLarge:
        return QStringLiteral("reply longer than %1 bytes").arg(options.maxBytes);
    case HttpResult::Cancelled:
        return QStringLiteral("cancelled");
    case HttpResult::WriteFailed:
        return QStringLiteral("the reply could not be written");
    // The remaining failures get their texts where they are detected.
    default:
        return {};
    }
}

bool redirection(int status) {
    return status >= 300 && status <= 399;
}

} // namespace

bool isWebAddress(const QUrl& url) {
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty();
}

HttpCall::HttpCall(QNetworkReply* reply, const HttpOptions& options, QObject* parent)
    : QObject(parent), reply_(reply), options_(options), timer_(new QTimer(this)) {
    // The reply now lives and dies with the call.
    reply_->setParent(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this,
            [this] { stop(HttpResult::TimedOut, failureText(HttpResult::TimedOut, options_)); });
    connect(reply_, &QNetworkReply::readyRead, this, &HttpCall::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &HttpCall::onFinished);
    connect(reply_, &QNetworkReply::downloadProgress, this, &HttpCall::progress);
    // The overall timer runs from construction, so connecting counts against the limit.
    timer_->start(options_.timeoutMs);
    if (options_.readTimeoutMs > 0) {
        readTimer_ = new QTimer(this);
        readTimer_->setSingleShot(true);
        connect(readTimer_, &QTimer::timeout, this, [this] {
            stop(HttpResult::TimedOut,
                 QStringLiteral("nothing read for %1 ms").arg(options_.readTimeoutMs));
        });
        // Started now, so silence before the first byte also counts.
        readTimer_->start(options_.readTimeoutMs);
    }
}

void HttpCall::cancel() {
    stop(HttpResult::Cancelled, failureText(HttpResult::Cancelled, options_));
}

void HttpCall::stop(HttpResult::Failure why, const QString& error) {
    // Only the first stop counts, and none counts after finish; a later reason never overwrites
    // the first.
    if (done_ || stopped_ != HttpResult::None)
        return;
    stopped_ = why;
    stopError_ = error;
    // stopped_ is set before the abort because onFinished, which reads it, may run during the
    // abort.
    reply_->abort(); // finishes the reply: onFinished hands the result on
}

void HttpCall::onReadyRead() {
    // After a stop, no further data is read or counted.
    if (stopped_ != HttpResult::None)
        return;
    const QByteArray chunk = reply_->readAll();
    // Only a non-empty chunk restarts the read timer.
    if (readTimer_ && !chunk.isEmpty())
        readTimer_->start(options_.readTimeoutMs);
    received_ += chunk.size();
    // The running total includes this chunk. With maxBytes 1024, 1000 bytes then a 100-byte chunk
    // give 1100 and fail; exactly 1024 passes.
    if (received_ > options_.maxBytes) {
        stop(HttpResult::TooLarge, failureText(HttpResult::TooLarge, options_));
        return;
    }
    if (!options_.sink) {
        body_ += chunk;
        return;
    }
    // A short write counts as a failure, and the device's own error text is appended.
    if (options_.sink->write(chunk) != chunk.size())
        stop(HttpResult::WriteFailed, failureText(HttpResult::WriteFailed, options_) +
                                          QStringLiteral(": ") + options_.sink->errorString());
}

void HttpCall::onFinished() {
    // Nothing is done if the result was already handed on.
    if (done_)
        return;
    // Drains data still buffered in the reply before classifying; this may itself stop the call
    // for size.
    onReadyRead();
    HttpResult r;
    r.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.bytes = received_;
    if (stopped_ != HttpResult::None) {
        r.failure = stopped_;
        r.error = stopError_;
    } else if (reply_->error() != QNetworkReply::NoError && r.status == 0) {
        r.failure = HttpResult::NoAnswer;
        r.error = reply_->errorString();
    } else if ((r.status < 200 || r.status > 299) &&
               !(redirection(r.status) && !options_.followRedirects)) {
        r.failure = HttpResult::BadStatus;
        r.error = QStringLiteral("HTTP status %1").arg(r.status);
    } else if (reply_->error() != QNetworkReply::NoError) {
        r.failure = HttpResult::NoAnswer; // the answer broke off
        r.error = reply_->errorString();
    } else {
        // With a sink body_ stayed empty, so the result carries no body.
        r.body = std::move(body_);
    }
    finish(std::move(r));
}

void HttpCall::finish(HttpResult result) {
    // Set first so any stop or repeated finished from here on is ignored.
    done_ = true;
    timer_->stop();
    if (readTimer_)
        readTimer_->stop();
    Q_EMIT resultReady(result);
    // Deleted from the event loop, so the call outlives the handlers of resultReady.
    deleteLater();
}

AsyncHttp& AsyncHttp::instance() {
    static auto* client = new AsyncHttp; // lives for the run
    return *client;
}

AsyncHttp::AsyncHttp() : manager_(new QNetworkAccessManager(this)) {
    // Redirects are followed only to the same scheme or a safer one.
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

int AsyncHttp::callsUnderWay() const {
    int n = 0;
    // Finished calls still waiting for deletion are not counted.
    for (const HttpCall* call : findChildren<HttpCall*>(Qt::FindDirectChildrenOnly))
        n += call->finished() ? 0 : 1;
    return n;
}

QPointer<HttpCall> AsyncHttp::start(const QUrl& url, const std::function<QNetworkReply*()>& send,
                                    const HttpOptions& options, QObject* receiver,
                                    HttpCallback callback) {
    // A non-web address fails without any request being sent.
    if (!isWebAddress(url)) {
        HttpResult r;
        r.failure = HttpResult::NotWebAddress;
        r.error = QStringLiteral("not an http address: ") + url.toString();
        // Handed on from the event loop like every other result.
        QTimer::singleShot(0, receiver, [callback, r] { callback(r); });
        // No call is returned, so this request cannot be cancelled or watched.
        return {};
    }
    // send runs here, so the request goes out at once; the call is a child of the client.
    auto* call = new HttpCall(send(), options, this);
    const QMetaObject::Connection handOn = connect(
        call, &HttpCall::resultReady, receiver, [callback](const HttpResult& r) { callback(r); });
    // A receiver that goes away first hears nothing more; its request stops.
    connect(receiver, &QObject::destroyed, call, [call, handOn] {
        // Disconnected first so the cancelled result, which may arrive during cancel, never
        // reaches the receiver being destroyed.
        QObject::disconnect(handOn);
        call->cancel();
    });
    return call;
}

namespace {
QNetworkRequest requestFor(const QUrl& url, const HttpOptions& options) {
    QNetworkRequest request(url);
    // HTTP/2 is turned off for every request.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!options.followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    return request;
}
} // namespace

QPointer<HttpCall> AsyncHttp::get(const QUrl& url, const HttpOptions& options, QObject* receiver,
                                  HttpCallback callback) {
    return start(
        url, [this, url, options] { return manager_->get(requestFor(url, options)); }, options,
        receiver, std::move(callback));
}

QPointer<HttpCall> AsyncHttp::postForm(const QUrl& url, const QByteArray& body,
                                       const HttpOptions& options, QObject* receiver,
                                       HttpCallback callback) {
    return start(
        url,
        [this, url, body, options] {
            QNetworkRequest request = requestFor(url, options);
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            return manager_->post(request, body);
        },
        options, receiver, std::move(callback));
}

QPointer<HttpCall> AsyncHttp::postMultipart(const QUrl& url, const QList<FormPart>& parts,
                                            const HttpOptions& options, QObject* receiver,
                                            HttpCallback callback) {
    return start(
        url,
        [this, url, parts, options] {
            auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const FormPart& p : parts) {
                QHttpPart part;
                QByteArray disposition = "form-data; name=\"" + p.name + '"';
                // The filename parameter is added only when a file name is given, encoded as
                // UTF-8.
                if (!p.fileName.isEmpty())
                    disposition += "; filename=\"" + p.fileName.toUtf8() + '"';
                part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
                if (!p.contentType.isEmpty())
                    part.setHeader(QNetworkRequest::ContentTypeHeader, p.contentType);
                part.setBody(p.value);
                multi->append(part);
            }
            QNetworkReply* reply = manager_->post(requestFor(url, options), multi);
            // The multipart body must outlive the upload, so it is tied to the reply's lifetime.
            multi->setParent(reply);
            return reply;
        },
        options, receiver, std::move(callback));
}

} // namespace talvern
