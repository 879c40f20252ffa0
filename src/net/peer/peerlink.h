#pragma once
// The one game connection of the program: as the server it listens on a
// port and keeps exactly one peer (a further connection is closed at once
// and none of its data is read); as the client it connects to an IPv4
// address and port. It runs the handshake and then delivers what the peer
// sends as frames and chat lines, on the thread it lives in.
//
// TCP keeps no message boundaries: a frame split across reads is finished
// by the next read and many frames in one read are all delivered, in order.
// Every input is bounded and checked; anything a well-behaved peer never
// sends (garbage, a frame that does not parse, more than a few kilobytes
// unread) closes the connection, and peerLost follows.

#include "core/peerprotocol.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace talvern {

class PeerLink : public QObject {
    Q_OBJECT
public:
    enum class Role { None, Server, Client };

    explicit PeerLink(QObject* parent = nullptr);
    ~PeerLink() override;

    // Before listen() or connectTo().
    void setOwnName(const QString& name); // cut to 10 characters
    void setDiagonal(bool on);            // the server's rule, sent in the welcome
    // The world tournament: any version is accepted and the hello carries the
    // client's rating.
    void setWorldTournament(bool on, int ownRating = 0);
    // How long a client waits for the welcome after its connection was
    // accepted before it gives up (connectFailed).
    void setWelcomeTimeoutMs(int ms);

    // Server: listens on every local address; false with the socket layer's
    // reason (the port in use, say) and nothing pending.
    bool listen(quint16 port, QString* error = nullptr);
    quint16 serverPort() const;
    // Client: connects; a failure arrives as connectFailed.
    void connectTo(const QString& address, quint16 port);
    // Closes every socket; back to no role.
    void close();

    Role role() const { return role_; }
    bool handshakeDone() const { return handshakeDone_; }
    QString peerName() const { return peerName_; } // "Unknown" until the handshake
    std::optional<double> peerRating() const { return peerRating_; }
    bool peerDiagonal() const { return peerDiagonal_; } // client: the server's rule

    void sendMove(Cell from, Cell to);
    void sendEndChain();
    void sendClock(int ms);
    void sendResign();
    void sendTimeOut();
    void sendDrawOffer();
    void sendDrawAnswer(bool accepted);
    void sendChat(const QString& text);

Q_SIGNALS:
    void handshakeCompleted();
    void frameReceived(const talvern::peer::Frame& frame);
    void chatReceived(const QString& text); // never empty
    void connectFailed();                   // client: no connection, or no welcome in time
    void peerLost();                        // the connection closed after the handshake
    void protocolError(const QString& why); // bad input; the connection is closed

private:
    void send(const QByteArray& bytes);
    void onNewConnection();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void handleServerRead(const QByteArray& read);
    void handleClientRead(const QByteArray& read);
    void handleFrames();
    void fail(const QString& why);

    Role role_ = Role::None;
    QString ownName_;
    bool diagonal_ = true;
    bool worldTournament_ = false;
    int ownRating_ = 0;
    int welcomeTimeoutMs_ = 15000;
    bool handshakeDone_ = false;
    QString peerName_ = QStringLiteral("Unknown");
    std::optional<double> peerRating_;
    bool peerDiagonal_ = true;
    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> socket_;
    QTimer* welcomeTimer_ = nullptr;
    QByteArray pending_; // an unfinished frame
};

} // namespace talvern
