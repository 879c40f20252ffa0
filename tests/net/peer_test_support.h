#pragma once
// Helpers of the game connection tests: a raw socket as the peer, a game
// session whose side 1 is a remote player, waiting without timed checks.

#include "game/gamesession.h"
#include "net/peer/peerlink.h"
#include "net/peer/remoteplayer.h"
#include "support/mirroredchooser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace talvern::testsupport {

// Generous upper limits: a wait ends as soon as its condition holds.
inline constexpr int kWaitMs = 10000;

// Runs the event loop until the condition holds; false after kWaitMs. It
// sleeps only while no event is pending (a timer wakes it now and then).
template <typename F> bool waitFor(F&& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.start(20);
    while (!condition()) {
        if (elapsed.elapsed() > kWaitMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A raw TCP peer: writes exactly what a test gives it and keeps all it reads.
class RawPeer {
public:
    bool connectTo(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return false;
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); // every write goes at once
        return true;
    }
    void write(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    QByteArray& received() {
        got += socket.readAll();
        return got;
    }
    bool waitForReceived(const QByteArray& bytes) {
        return waitFor([&] { return received().contains(bytes); });
    }
    bool waitForClosed() {
        return waitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }

    QTcpSocket socket;
    QByteArray got;
};

inline GameSetup networkSetup(GameKind kind, bool host, bool diagonal = true) {
    GameSetup s;
    s.kind = kind;
    s.host = host;
    s.firstMover = host ? 2 : 1; // the server moves first
    s.diagonal = diagonal;
    s.localName = host ? QStringLiteral("Server") : QStringLiteral("Client");
    s.opponentName = host ? QStringLiteral("Client") : QStringLiteral("Server");
    return s;
}

} // namespace talvern::testsupport
