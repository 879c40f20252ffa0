// What a well-behaved peer sends may reach the game batched and split in any
// way: chat lines back to back, a chat line and a frame in one read, a frame
// or a message over several reads. A raw TCP peer writes each case's reads
// one by one into a running game; the game goes on, and hears the chat lines
// and steps in order. Input no well-behaved peer sends still ends the game.

#include "net/peer_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace talvern;
using namespace talvern::testsupport;

namespace {

const QByteArray kTwenty = "12345678901234567890";

// A legal step of side 1 (not a jump), as the peer writes it.
QByteArray legalPeerStep(const GameBoard& board) {
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            for (int dr = -1; dr <= 1 && board.at(r, c) == Side1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (isLegalStep(board, {r, c}, {r + dr, c + dc}, true))
                        return peer::moveFrame(turnedCell({r, c}), turnedCell({r + dr, c + dc}));
    return {};
}

// Writes each read on its own, letting the link take it before the next.
void writeReads(RawPeer& peer, const QList<QByteArray>& reads) {
    for (const QByteArray& read : reads) {
        peer.write(read);
        QTest::qWait(30);
    }
}

struct Heard {
    QStringList chat;
    int opponentSteps = 0;
    void attach(GameFlow& flow) {
        QObject::connect(&flow, &GameFlow::chatReceived, [this](const QString& t) { chat << t; });
        QObject::connect(&flow, &GameFlow::moveCompleted, [this](int side, Cell, Cell) {
            if (side == Side1)
                ++opponentSteps;
        });
    }
};

} // namespace

// The server's game, after its first turn: the peer's reads.
TEST(PeerBursts, WhatAWellBehavedPeerSendsNeverEndsTheGame) {
    using Reads = std::function<QList<QByteArray>(const QByteArray& step)>;
    const struct {
        const char* name;
        Reads reads;
        QStringList chat;
        int steps;
        int peerClockMs = -1;
    } cases[] = {
        {"two chat lines in one read",
         [](const QByteArray&) { return QList<QByteArray>{"sHello" + ("s" + kTwenty)}; },
         {"Hello", kTwenty},
         0},
        {"three chat lines in one read",
         [](const QByteArray&) { return QList<QByteArray>{"sOne" + ("s" + kTwenty) + "sThree"}; },
         {"One", kTwenty, "Three"},
         0},
        {"two full chat lines, a step and a chat line",
         [](const QByteArray& step) {
             return QList<QByteArray>{"s" + kTwenty + "s" + kTwenty + step + "sDone"};
         },
         {kTwenty, kTwenty, "Done"},
         1},
        {"a chat line and a step",
         [](const QByteArray& step) { return QList<QByteArray>{"sYour move" + step}; },
         {"Your move"},
         1},
        {"a step over three reads",
         [](const QByteArray& step) {
             return QList<QByteArray>{step.left(3), step.mid(3, 9), step.mid(12)};
         },
         {},
         1},
        {"a step with its clock frame glued on",
         [](const QByteArray& step) { return QList<QByteArray>{step + peer::clockFrame(61000)}; },
         {},
         1,
         61000},
        {"a clock frame cut inside its digits",
         [](const QByteArray& step) {
             const QByteArray clock = peer::clockFrame(2000);
             return QList<QByteArray>{step + clock.left(6), clock.mid(6)};
         },
         {},
         1,
         2000},
        {"a chat line over two reads",
         [](const QByteArray&) {
             return QList<QByteArray>{"sHello wo", "rld"};
         },
         {"Hello wo", "rld"},
         0},
        {"a chat line, then a step cut after its first characters",
         [](const QByteArray& step) {
             return QList<QByteArray>{"sGo" + step.left(4), step.mid(4)};
         },
         {"Go"},
         1},
        {"a chat line that ends like a frame",
         [](const QByteArray&) { return QList<QByteArray>{"sAhh"}; },
         {"Ahh"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<PeerLink>();
        owned->setOwnName(QStringLiteral("Host"));
        ASSERT_TRUE(owned->listen(0));
        RawPeer peer;
        ASSERT_TRUE(peer.connectTo(owned->serverPort()));
        writeReads(peer, {"fyn2515conn", "ect1Gu", "est"});
        ASSERT_TRUE(peer.waitForReceived("connect2Hostd"));
        EXPECT_EQ(owned->peerName(), "Guest");

        GameSession session;
        GameFlow& flow = session.flow();
        Heard heard;
        heard.attach(flow);
        session.start(networkSetup(GameKind::WorldTournament, true),
                      std::make_unique<RemotePlayer>(std::move(owned)));
        MirroredLocal local(flow, 3);
        ASSERT_TRUE(local.completeTurn());
        writeReads(peer, c.reads(legalPeerStep(flow.board())));

        ASSERT_TRUE(waitFor(
            [&] { return heard.chat.size() >= c.chat.size() && heard.opponentSteps >= c.steps; }));
        QTest::qWait(100); // nothing more comes
        EXPECT_TRUE(flow.running());
        EXPECT_EQ(heard.chat, c.chat);
        EXPECT_EQ(heard.opponentSteps, c.steps);
        if (c.peerClockMs >= 0) {
            EXPECT_EQ(flow.opponentClock().elapsedMs(), c.peerClockMs);
        }
        EXPECT_EQ(peer.socket.state(), QAbstractSocket::ConnectedState);
    }
}

// The client's game: the welcome and the server's first step, batched and
// split, start the game and the step is played.
TEST(PeerBursts, TheWelcomeAndTheFirstStepInAnyReads) {
    const QByteArray welcome = "connect2Hostn";
    const struct {
        const char* name;
        std::function<QList<QByteArray>(const QByteArray& step)> reads;
    } cases[] = {
        {"in one read", [&](const QByteArray& s) { return QList<QByteArray>{welcome + s}; }},
        {"the welcome cut in two",
         [&](const QByteArray& s) {
             return QList<QByteArray>{welcome.left(10), welcome.mid(10), s};
         }},
        {"the step begun in the welcome's read",
         [&](const QByteArray& s) {
             return QList<QByteArray>{welcome + s.left(2), s.mid(2)};
         }},
        {"the welcome with a chat line",
         [&](const QByteArray& s) {
             return QList<QByteArray>{welcome + "sgl hf", s};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        auto owned = std::make_unique<PeerLink>();
        PeerLink* link = owned.get();
        owned->setOwnName(QStringLiteral("Guest"));
        owned->connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
        ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }));
        QTcpSocket* raw = server.nextPendingConnection();
        ASSERT_TRUE(waitFor([&] { return raw->bytesAvailable() >= 20; }));

        // The server's first step on a fresh board, as the server sees it.
        GameBoard fresh;
        setupBoard(fresh);
        const QByteArray step = legalPeerStep(fresh);
        for (const QByteArray& read : c.reads(step)) {
            raw->write(read);
            raw->flush();
            QTest::qWait(30);
        }
        ASSERT_TRUE(waitFor([&] { return link->handshakeDone(); }));
        EXPECT_EQ(link->peerName(), "Host");
        EXPECT_FALSE(link->peerDiagonal());

        GameSession session;
        GameFlow& flow = session.flow();
        Heard heard;
        heard.attach(flow);
        session.start(networkSetup(GameKind::SingleNetwork, false, link->peerDiagonal()),
                      std::make_unique<RemotePlayer>(std::move(owned)));
        ASSERT_TRUE(waitFor([&] { return heard.opponentSteps == 1; }));
        EXPECT_TRUE(flow.running());
        EXPECT_EQ(flow.turn(), 2);
    }
}

// Input that no well-behaved peer sends still ends the game, in the
// player's favour, with the board untouched.
TEST(PeerBursts, InputNoPeerSendsIsStillRefused) {
    const struct {
        const char* name;
        QList<QByteArray> reads;
    } cases[] = {
        {"a chat line longer than twenty characters", {"s" + kTwenty + "12345"}},
        {"more text after a full chat line", {"s" + kTwenty, "xyz"}},
        {"a malformed frame after a chat line", {"sHi", "hh12a4#### #### ####"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<PeerLink>();
        ASSERT_TRUE(owned->listen(0));
        RawPeer peer;
        ASSERT_TRUE(peer.connectTo(owned->serverPort()));
        peer.write(peer::helloMessage(QStringLiteral("Guest")));
        ASSERT_TRUE(waitFor([&] { return owned->handshakeDone(); }));
        GameSession session;
        GameFlow& flow = session.flow();
        session.start(networkSetup(GameKind::SingleNetwork, true),
                      std::make_unique<RemotePlayer>(std::move(owned)));
        MirroredLocal local(flow, 5);
        ASSERT_TRUE(local.completeTurn());
        const GameBoard before = flow.board();
        writeReads(peer, c.reads);
        ASSERT_TRUE(peer.waitForClosed());
        ASSERT_TRUE(waitFor([&] { return !flow.running(); }));
        EXPECT_EQ(flow.result(), GameResult::Won);
        EXPECT_EQ(flow.endReason(), GameEnd::OpponentLost);
        EXPECT_EQ(flow.board(), before);
    }
}
