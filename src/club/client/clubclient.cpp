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

int ClubClient::pending() const {
    return int(queue_.size()) + (busy_ ? 1 : 0);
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
    queue_.append(Pending{page, *body, receiver, std::move(callback), isMemberWrite(request)});
    pump();
}

void ClubClient::pump() {
    while (!busy_ && !queue_.isEmpty()) {
        Pending next = queue_.takeFirst();
        if (!next.receiver)
            continue; // its window has closed
        busy_ = true;
        receiverGone_ = false;
        HttpOptions options;
        options.timeoutMs = next.write ? writeTimeLimitMs_ : timeLimitMs_;
        options.readTimeoutMs = next.write ? 0 : readTimeoutMs_;
        options.maxBytes = MaxReplyBytes;
        options.followRedirects = false;
        options.headers = {{"User-Agent", clientIdentification()}, {"Accept", "text/html, */*"}};
        underWay_ = AsyncHttp::instance().postForm(
            next.page, next.body, options, this, [this, next](const HttpResult& r) {
                ClubReply reply;
                reply.ok = r.ok();
                reply.status = r.status;
                reply.text = r.ok() ? fromCp1251(r.body) : QString();
                reply.error = r.error;
                finish(next, reply);
            });
        // A receiver that goes away stops its request at once and never hears
        // of it: a widget announces its end while its QPointers still hold.
        if (underWay_)
            connect(next.receiver, &QObject::destroyed, underWay_, [this, call = underWay_] {
                if (underWay_ != call)
                    return; // already answered
                receiverGone_ = true;
                call->cancel();
            });
    }
}

void ClubClient::finish(const Pending& request, const ClubReply& reply) {
    busy_ = false;
    underWay_.clear();
    const bool gone = std::exchange(receiverGone_, false);
    if (request.receiver && !gone)
        request.callback(reply);
    pump();
}

} // namespace talvern
