#pragma once
// A plain HTTP GET that the caller waits for. The wait runs a local event loop
// that excludes user input, so windows repaint but take no clicks while a club
// request is under way. A fresh network manager serves each call.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace talvern {

struct HttpOptions {
    int timeoutMs = 5000;          // whole exchange, connect included
    qint64 maxBytes = 1024 * 1024; // a longer reply is refused
};

struct HttpReply {
    bool ok = false; // a 2xx reply, complete and within the size limit
    int status = 0;  // HTTP status code, 0 when none arrived
    QByteArray body; // empty unless ok
    QString error;   // why it failed, for diagnostics
};

// Needs a running Q(Core)Application on the calling thread.
HttpReply httpGet(const QUrl& url, const HttpOptions& options = {});

} // namespace talvern
