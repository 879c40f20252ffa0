#pragma once
// A TCP proxy in front of the real club server on loopback, for what a slow
// or failing network does to the game: the club's answers can be held back
// (the club has done the work, the game hears of it late or not at all), and
// a connection whose request holds a given text can be cut off before the
// club sees it, or held silent: the club never sees it and the game never
// hears a word on that connection. Everything else passes as it is.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace talvern::testing {

class ClubProxy : public QObject {
public:
    explicit ClubProxy(int clubPort) : clubPort_(clubPort) {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection())
                accept(client);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    int port() const { return server_.serverPort(); }
    // The club's answers reach the game this much later (0: at once).
    int holdAnswersMs = 0;
    // A request holding this text is cut off before the club sees it.
    QByteArray refuse;
    // A connection whose requests hold this text stays silent from then on:
    // taken, never passed on, never answered.
    QByteArray silence;
    // Runs with each piece of a request before the club gets it.
    std::function<void(const QByteArray&)> onRequest;

private:
    void accept(QTcpSocket* client) {
        client->setParent(this);
        auto* club = new QTcpSocket(client);
        club->connectToHost(QHostAddress::LocalHost, quint16(clubPort_));
        auto seen = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::readyRead, client, [this, client, club, seen] {
            const QByteArray bytes = client->readAll();
            *seen += bytes;
            if (!refuse.isEmpty() && seen->contains(refuse)) {
                client->deleteLater();
                club->abort();
                client->abort();
                return;
            }
            if (!silence.isEmpty() && seen->contains(silence))
                return;
            if (onRequest)
                onRequest(bytes);
            club->write(bytes);
        });
        // The club's side is the client's child: its handlers go with the
        // client (context `client`), before the child itself goes.
        connect(club, &QTcpSocket::readyRead, client, [this, client, club] {
            const QByteArray bytes = club->readAll();
            QPointer<QTcpSocket> to = client;
            QTimer::singleShot(holdAnswersMs, this, [to, bytes] {
                if (to && to->state() == QAbstractSocket::ConnectedState)
                    to->write(bytes);
            });
        });
        connect(club, &QTcpSocket::disconnected, client, [this, client] {
            QPointer<QTcpSocket> to = client;
            QTimer::singleShot(holdAnswersMs + 1, this, [to] {
                if (to)
                    to->disconnectFromHost();
            });
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QTcpServer server_;
    int clubPort_;
};

} // namespace talvern::testing
