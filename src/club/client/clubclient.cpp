#include "clubclient.h"

#include "core/cp1251.h"
#include "net/http/asynchttp.h"

#include <QTimer>

#ifndef TALVERN_CLIENT_IDENTIFICATION
#define TALVERN_CLIENT_IDENTIFICATION "Talvern"
#endif

#include <utility>

namespace talvern {

ClubClient& ClubClient::instance() {
    static auto* client = new ClubClient; // lives for the run
    return *client;
}

ClubClient::ClubClient() = default;

QByteArray ClubClient::clientIdentification() {
    return QByteArrayLiteral(TALVERN_CLIENT_IDENTIFICATION);
}

bool ClubClient::isMemberWrite(clubrequests::Request request) {
    using R = clubrequests::Request;
    switch (request) {
    case R::CreateMember:
    case R::WriteStats:
    case R::WriteProfile:
    case R::Transfer:
    case R::TransferOnce:
    case R::WriteMemberEntry:
    case R::RegisterAccount:
    case R::UpdateRating:
        return true;
    default:
        return false;
    }
}

QString ClubClient::lineOf(const QUrl& page) {
    return page.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

int ClubClient::pending() const {
    int n = 0;
    for (const auto& [key, line] : lines_)
        n += int(line.waiting.size()) + (line.busy ? 1 : 0);
    return n;
}

int ClubClient::underWay() const {
    int n = 0;
    for (const auto& [key, line] : lines_)
        n += line.busy ? 1 : 0;
    return n;
}

void ClubClient::send(const QUrl& page, clubrequests::Request request, const QStringList& values,
                      QObject* receiver, ClubCallback callback) {
    const std::optional<QByteArray> body =
        clubrequests::buildRequestBody(clubrequests::entry(request), values);
    if (!body) {
        ClubReply refused;
        refused.error = QStringLiteral("the request's values do not fit its fields");
        QTimer::singleShot(0, receiver, [callback, refused] { callback(refused); });
        return;
    }
    const QString key = lineOf(page);
    lines_[key].waiting.append(
        Pending{page, *body, receiver, std::move(callback), isMemberWrite(request)});
    pump(key);
}

// Starts the next request of the line when none of it is under way; a line
// with nothing left is removed.
void ClubClient::pump(const QString& key) {
    const auto it = lines_.find(key);
    if (it == lines_.end())
        return;
    Line& line = it->second;
    while (!line.busy && !line.waiting.isEmpty()) {
        const Pending next = line.waiting.takeFirst();
        if (next.receiver) // else its window has closed
            start(key, next);
    }
    if (!line.busy)
        lines_.erase(it);
}

void ClubClient::start(const QString& key, const Pending& request) {
    Line& line = lines_[key];
    line.busy = true;
    line.receiverGone = false;
    HttpOptions options;
    options.timeoutMs = request.write ? writeTimeLimitMs_ : timeLimitMs_;
    options.readTimeoutMs = request.write ? 0 : readTimeoutMs_;
    options.maxBytes = MaxReplyBytes;
    options.followRedirects = false;
    options.headers = {{"User-Agent", clientIdentification()}, {"Accept", "text/html, */*"}};
    const QPointer<HttpCall> call = AsyncHttp::instance().postForm(
        request.page, request.body, options, this, [this, key, request](const HttpResult& r) {
            ClubReply reply;
            reply.ok = r.ok();
            reply.status = r.status;
            reply.text = r.ok() ? fromCp1251(r.body) : QString();
            reply.error = r.error;
            finish(key, request, reply);
        });
    line.call = call;
    // A receiver that goes away stops its request at once and never hears
    // of it: a widget announces its end while its QPointers still hold.
    if (call)
        connect(request.receiver, &QObject::destroyed, call, [this, key, call] {
            const auto it = lines_.find(key);
            if (it == lines_.end() || it->second.call != call)
                return; // already answered
            it->second.receiverGone = true;
            call->cancel();
        });
}

void ClubClient::finish(const QString& key, const Pending& request, const ClubReply& reply) {
    Line& line = lines_[key];
    line.busy = false;
    line.call.clear();
    const bool gone = std::exchange(line.receiverGone, false);
    // The callback may ask for more, on this line too: those wait behind the
    // ones already waiting, and the next starts here or in that request.
    if (request.receiver && !gone)
        request.callback(reply);
    pump(key);
}

} // namespace talvern
