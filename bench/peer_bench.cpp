// The game connection on loopback: the time from connectTo to the completed
// handshake, and a receiving link that takes N chat lines (one read each)
// and N frames (forty a write). Run under /usr/bin/time -v for the peak
// memory of the process; N = 0 gives the baseline of the program itself.
//
//   peer_bench [N]   (default 10000)

#include "net/peer/peerlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace talvern;

namespace {

// Runs the event loop until done() holds.
template <typename F> void spinUntil(F done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

struct Pair {
    PeerLink server, client;
    bool start() {
        if (!server.listen(0))
            return false;
        client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
        spinUntil([this] { return server.handshakeDone() && client.handshakeDone(); });
        server.startDelivery();
        client.startDelivery();
        return true;
    }
};

void handshakeTimes(int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        PeerLink server, client;
        server.setOwnName(QStringLiteral("Host"));
        client.setOwnName(QStringLiteral("Guest"));
        if (!server.listen(0))
            return;
        QElapsedTimer t;
        t.start();
        client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
        spinUntil([&] { return client.handshakeDone(); });
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (client.peerName() != QStringLiteral("Host"))
            return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "handshake (connectTo to handshakeCompleted), %d rounds: median %.3f ms, max %.3f ms\n",
        rounds, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    handshakeTimes(100);

    Pair pair;
    if (!pair.start())
        return 1;
    long chats = 0, frames = 0;
    QObject::connect(&pair.server, &PeerLink::chatReceived, [&](const QString&) { ++chats; });
    QObject::connect(&pair.server, &PeerLink::frameReceived, [&](const peer::Frame&) { ++frames; });

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        pair.client.sendChat(QStringLiteral("line %1 of the chat").arg(i));
        spinUntil([&] { return chats == i + 1; });
    }
    const double chatMs = t.nsecsElapsed() / 1e6;
    t.restart();
    for (int i = 0; i < n; i += 40) {
        const int batch = std::min(40, n - i);
        for (int k = 0; k < batch; ++k)
            pair.client.sendMove({3 + k % 8, 3 + (i / 40) % 8}, {4 + k % 7, 4 + k % 7});
        spinUntil([&] { return frames == i + batch; });
    }
    const double frameMs = t.nsecsElapsed() / 1e6;
    std::printf("received %ld chat lines in %.1f ms, %ld frames in %.1f ms; peak input held %d "
                "bytes (bound %d); connection open: %s\n",
                chats, chatMs, frames, frameMs, pair.server.peakBufferedBytes(),
                PeerLink::kMaxInput, pair.server.connected() ? "yes" : "no");
    return chats == n && frames == n && pair.server.connected() ? 0 : 1;
}
