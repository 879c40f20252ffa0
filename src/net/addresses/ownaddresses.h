#pragma once
// The machine's own addresses, for a player who hosts a game and must tell
// the other player where to connect: the interface addresses, the address
// the club server sees, and the loopback address.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace talvern {

inline constexpr int kOwnAddressFields = 6;

// Up to six IPv4 addresses of the machine's interfaces, in the order the
// system lists them; the loopback address is not among them (it comes last
// in the fields anyway).
QStringList listInterfaceAddresses();

// The club server's external address page: a fresh GET, the first line of
// the UTF-8 reply; an empty text on any failure or after timeoutMs. The
// answer goes to done on the receiver's thread, never if the receiver is gone.
void fetchExternalAddress(const QUrl& page, QObject* receiver,
                          std::function<void(const QString&)> done, int timeoutMs = 4000);

// The texts of the six address fields, field 1 first, as many as are shown:
// the interface addresses, then the external address (also when empty), then
// "127.0.0.1"; an entry past field 6 takes field 6 over.
QStringList ownAddressFields(const QStringList& interfaces, const QString& external);

} // namespace talvern
