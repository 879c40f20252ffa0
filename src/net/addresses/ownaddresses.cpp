/*
 * Gathers the texts of the own-address fields. These are the non-loopback IPv4 interface
 * addresses, an external address fetched through the shared HTTP client, and the loopback address,
 * which ownAddressFields combines into at most six fields.
 */
#include "ownaddresses.h"

#include "net/http/asynchttp.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace talvern {

QStringList listInterfaceAddresses() {
    QStringList out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (i.flags() & QNetworkInterface::IsLoopBack)
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            out.append(e.ip().toString());
            // Collection stops at six addresses, even in the middle of one interface's entries.
            if (out.size() == kOwnAddressFields)
                return out;
        }
    }
    return out;
}

void fetchExternalAddress(const QUrl& page, QObject* receiver,
                          std::function<void(const QString&)> done, int timeoutMs) {
    HttpOptions options;
    options.timeoutMs = timeoutMs;
    // A reply over 1024 bytes fails as TooLarge and so gives the empty text.
    options.maxBytes = 1024;
    AsyncHttp::instance().get(
        page, options, receiver, [done = std::move(done)](const HttpResult& r) {
            const QString text = r.ok() ? QString::fromUtf8(r.body) : QString();
            // A failure gives the empty text; on success only the first line, trimmed, is kept.
            done(text.section(QLatin1Char('\n'), 0, 0).trimmed());
        });
}

QStringList ownAddressFields(const QStringList& interfaces, const QString& external) {
    QStringList fields = interfaces.mid(0, kOwnAddressFields);
    const auto put = [&fields](const QString& text) {
        if (fields.size() < kOwnAddressFields)
            fields.append(text);
        else
            fields.last() = text;
    };
    put(external);
    put(QStringLiteral("127.0.0.1"));
    return fields;
}

} // namespace talvern
