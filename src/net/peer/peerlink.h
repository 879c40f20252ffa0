#pragma once
// The one game connection of the program: as the server it listens on a
// port and keeps exactly one peer (a further connection is closed at once
// and none of its data is read); as the client it connects to an IPv4
// address and port. It runs the handshake and then delivers what the peer
// sends as frames and chat lines, on the thread it lives in.
//
// TCP keeps no message boundaries: a frame split across reads is finished
// by the next read and many frames in one read are all delivered, in order.
// The hello, welcome and chat messages have no terminator. What is read from
// such a message on, up to the first whole valid frame or the end of the
// input, is one stretch, cut by peer::cutStretch: the message, then any chat
// lines glued to it, the fewest lines that fit. A stretch is taken when a
// frame follows it or the input ends, with two waits: a hello or welcome
// waits until the input has been quiet for kSettleMs (a name cut by the
// network is not taken half), and a stretch whose end may be the start of a
// frame waits for the rest of that frame up to kFrameHoldMs. Input that
// begins with no message right after a stretch is the rest of its last
// message, cut by the network: more text of that chat line (shown as a line
// of its own), or the rest of a hello or welcome (dropped), within the
// message's greatest length.
//
// Every input is bounded and checked; anything a well-behaved peer never
// sends (garbage, a frame that does not parse, more than a few kilobytes
// unread) closes the connection, and peerLost follows. Before the handshake
// a hello that does not match is ignored (the client keeps waiting); other
// input there drops that connection: the server goes on listening for its
// one peer, the client gets connectFailed.
//
// What arrives is delivered from the event loop, not from inside the
// socket's own read signal, so a receiver may open a modal question and the
// following chat lines and frames are still delivered under it, in order.

#include "core/peerprotocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <optional>

#include <QTcpSocket>

class QTcpServer;
class QTimer;

namespace talvern {

class PeerLink : public QObject {
    Q_OBJECT
public:
    enum class Role { None, Server, Client };

    // At most this much unhandled input (one read, the rest of an unfinished
    // frame and what waits for delivery together); more closes the connection.
    static constexpr int kMaxInput = 4096;
    static constexpr int kSettleMs = 100;
    static constexpr int kFrameHoldMs = 500;
    // How long after a stretch the rest of its last message may still come.
    static constexpr int kRestWindowMs = 3000;

    explicit PeerLink(QObject* parent = nullptr);
    ~PeerLink() override;

    // Before listen() or connectTo().
    void setOwnName(const QString& name); // cut to 10 characters
    void setDiagonal(bool on);            // the server's rule, sent in the welcome
    // The world tournament: any version is accepted and the hello carries the
    // client's rating.
    void setWorldTournament(bool on, int ownRating = 0);
    // How long a client waits for the welcome after its connection was
    // accepted before it gives up (connectFailed). The same limit applies to
    // the connection attempt itself.
    void setWelcomeTimeoutMs(int ms);

    // Server: listens on every local address; false with the socket layer's
    // reason (the port in use, say) and nothing pending.
    bool listen(quint16 port, QString* error = nullptr);
    quint16 serverPort() const;
    // Client: connects; a failure arrives as connectFailed.
    void connectTo(const QString& address, quint16 port);
    // Closes every socket; back to no role. No signal follows.
    void close();
    // What follows the handshake (frames, chat lines, the end of the
    // connection) waits, in order and within the input bound, until this is
    // called, so nothing is lost while the game is being started. The remote
    // player calls it when it takes the connection.
    void startDelivery();
    // Ends the connection for input the game refused (a step that failed the
    // check): protocolError, then peerLost.
    void refuse(const QString& why);

    Role role() const { return role_; }
    bool handshakeDone() const { return handshakeDone_; }
    bool connected() const { return socket_ != nullptr; }
    QString peerName() const { return peerName_; } // "Unknown" until the handshake
    std::optional<double> peerRating() const { return peerRating_; }
    bool peerDiagonal() const { return peerDiagonal_; } // client: the server's rule

    // Input held right now, and the most ever held (bounded by kMaxInput).
    int bufferedBytes() const { return int(pending_.size()) + queuedBytes_; }
    int peakBufferedBytes() const { return peakBuffered_; }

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
    // One thing the peer did, waiting for delivery.
    struct Unit {
        enum Kind { Frame, Chat, Hello, Welcome, Closed, Fail };
        Kind kind = Frame;
        peer::Frame frame;
        QString text; // chat text, peer name, or why the input failed
        std::optional<double> rating;
        bool diagonal = true;
        int bytes = 0;

        static Unit of(Kind kind, QString text = {}, int bytes = 0) {
            Unit unit;
            unit.kind = kind;
            unit.text = std::move(text);
            unit.bytes = bytes;
            return unit;
        }
    };

    void send(const QByteArray& bytes);
    void adopt(QTcpSocket* socket);
    void dropSocket(bool graceful);
    void onNewConnection();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onWelcomeTimeout();
    void parseInput();
    bool parseOne();
    // What a stretch of input begins with.
    enum class Head { Chat, Hello, Welcome, RestOfChat, RestOfHead };
    bool takeFrame();
    bool takeAbort();
    bool takeStretch(Head head);
    bool takeRest();
    qsizetype frameTail(qsizetype from) const;
    void noteRest(Head head, const peer::HeadRule& rule, const peer::StretchCut& cut, bool open);
    void queueStretch(Head head, QByteArrayView stretch, const peer::StretchCut& cut);
    peer::HeadRule headRule(Head head) const;
    void onFlush();
    bool restOpen() const;
    void broken(const QString& why);
    void queue(Unit unit);
    void scheduleDelivery();
    void deliver();
    void dispatch(const Unit& unit);
    void connectionEnded();
    void giveUp();

    Role role_ = Role::None;
    QString ownName_;
    bool diagonal_ = true;
    bool worldTournament_ = false;
    int ownRating_ = 0;
    int welcomeTimeoutMs_ = 15000;
    bool handshakeDone_ = false;
    bool greeted_ = false;   // the hello or welcome of this connection has been read
    bool inputOver_ = false; // nothing more is read from this connection
    bool ended_ = false;     // peerLost or connectFailed has been signalled
    QString peerName_ = QStringLiteral("Unknown");
    std::optional<double> peerRating_;
    bool peerDiagonal_ = true;
    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> socket_;
    QTimer* welcomeTimer_ = nullptr;
    QTimer* flushTimer_ = nullptr; // ends the wait of a held stretch
    bool flushing_ = false;        // a held stretch is taken as it stands
    // After a stretch that the input ended: how much more of its last
    // message may still come, and whether that is chat text.
    qsizetype restRoom_ = 0;
    bool restIsChat_ = false;
    QElapsedTimer restSince_;
    QByteArray pending_; // read but not yet taken: an unfinished frame or message
    std::deque<Unit> units_;
    int queuedBytes_ = 0;
    int peakBuffered_ = 0;
    bool deliveryScheduled_ = false;
    bool delivering_ = false; // what follows the handshake may be delivered
};

} // namespace talvern
