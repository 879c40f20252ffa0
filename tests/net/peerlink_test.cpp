// The game connection against a raw socket as the peer, over real loopback
// TCP: the handshake, frames split across reads and many in one read, chat
// lines next to frames, one peer only, and input no well-behaved peer sends.

#include "net/peer_test_support.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <random>

using namespace talvern;
using namespace talvern::testsupport;

namespace {

// What the link delivered, in order, as text.
struct Log {
    // Holds the text of every frame and chat line in the order the link emitted them; tests clear
    // it between phases so each comparison covers one phase only.
    QStringList lines;
    // Connects both delivery signals to this log; calling it twice on one link would record every
    // message twice, since each Qt connection is called separately.
    void attach(PeerLink& link) {
        QObject::connect(&link, &PeerLink::frameReceived,
                         [this](const peer::Frame& f) { lines << describe(f); });
        QObject::connect(&link, &PeerLink::chatReceived,
                         [this](const QString& t) { lines << QStringLiteral("chat ") + t; });
    }
    // Turns a frame into comparable text: a Move from (10,9) to (8,7) reads "move 10,9-8,7", and
    // any kind other than Move, EndChain or Clock reads "command N" with the enum's integer, so a
    // draw offer is checked as "command 5" below.
    static QString describe(const peer::Frame& f) {
        switch (f.kind) {
        case peer::Frame::Move:
            return QStringLiteral("move %1,%2-%3,%4")
                .arg(f.from.row)
                .arg(f.from.col)
                .arg(f.to.row)
                .arg(f.to.col);
        case peer::Frame::EndChain:
            return QStringLiteral("end chain");
        case peer::Frame::Clock:
            return QStringLiteral("clock %1").arg(f.clockMs);
        default:
            return QStringLiteral("command %1").arg(int(f.kind));
        }
    }
};

// A server link and a raw client.
struct Server {
    // The link under test, in the server role once the constructor's listen succeeds.
    PeerLink link;
    RawPeer peer;
    Log log;
    // Records the peer name at each handshakeCompleted, so a list with one entry shows the game
    // would have been started only once.
    QStringList namesAtHandshake;

    // listen(0) takes any free port, read back later through serverPort(); the log is attached
    // before any peer connects so nothing delivered is missed.
    explicit Server(bool world = false) {
        link.setOwnName(QStringLiteral("Host"));
        link.setDiagonal(true);
        link.setWorldTournament(world);
        EXPECT_TRUE(link.listen(0));
        log.attach(link);
        QObject::connect(&link, &PeerLink::handshakeCompleted,
                         [this] { namesAtHandshake << link.peerName(); });
    }
    // Returns false as soon as a step fails, so callers can ASSERT on it; success needs both the
    // server's welcome at the raw peer and handshakeDone() on the link, since the two are seen on
    // different sockets.
    bool handshake(const QByteArray& hello = peer::helloMessage(QStringLiteral("Guest"))) {
        if (!peer.connectTo(link.serverPort()))
            return false;
        peer.write(hello);
        return peer.waitForReceived("connect2Hostd") &&
               waitFor([this] { return link.handshakeDone(); });
    }
};

// A raw server and a client link.
struct Client {
    // Plays the host the client link connects to, on a free localhost port.
    QTcpServer server;
    // Stays null until accept() returns true; waitForHello and write dereference it, so they may
    // only follow a successful accept.
    QTcpSocket* accepted = nullptr;
    // Everything read from the client so far; waitForHello compares it whole, so any byte beyond
    // the expected hello makes the wait time out.
    QByteArray got;
    PeerLink link;
    Log log;
    // These spies are built after link because members are initialised in declaration order and
    // link is declared first.
    QSignalSpy failed{&link, &PeerLink::connectFailed};
    QSignalSpy lost{&link, &PeerLink::peerLost};

    Client() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        link.setOwnName(QStringLiteral("Guest"));
        log.attach(link);
    }
    // Starts the client's connect and waits for the raw server to see it; false if the connection
    // never shows up.
    bool accept() {
        link.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
        if (!waitFor([this] { return server.hasPendingConnections(); }))
            return false;
        accepted = server.nextPendingConnection();
        return true;
    }
    // Keeps appending reads until the bytes equal the hello exactly, which also proves the client
    // sends nothing before it.
    bool waitForHello(const QByteArray& hello) {
        return waitFor([&] {
            got += accepted->readAll();
            return got == hello;
        });
    }
    // flush pushes the bytes to the socket now instead of waiting for the next event loop turn.
    void write(const QByteArray& bytes) {
        accepted->write(bytes);
        accepted->flush();
    }
};

// The same bytes for the same start value on every run.
QByteArray randomBytes(int size, unsigned start) {
    // std::mt19937 is fully specified by the standard, so a given start value yields the same
    // bytes on every platform; only the low byte of each output is kept.
    std::mt19937 rng(start);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xFF);
    return out;
}

// A frame as the raw peer writes it for a step of side 1 on the server's board.
QByteArray rawMove(Cell from, Cell to) {
    // turnedCell is applied so that, after the link turns the peer's cells back, the game sees the
    // step from and to as given, as the later test checks with board.at(to).
    return peer::moveFrame(turnedCell(from), turnedCell(to));
}

// A legal step of side 1 on the board (not a jump).
std::pair<Cell, Cell> legalSide1Step(const GameBoard& board) {
    // Scans the field row by row and tries all neighbours, returning the first legal step found;
    // the same board therefore always gives the same step.
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            if (board.at(r, c) != Side1)
                continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (isLegalStep(board, {r, c}, {r + dr, c + dc}, true))
                        return {{r, c}, {r + dr, c + dc}};
        }
    // Default-constructed cells when side 1 has no step; the callers here do not check for this.
    return {};
}

} // namespace

// startDelivery is required before anything is emitted; the client test shows frames wait until it
// is called.
TEST(PeerLinkServer, FramesSplitAcrossReadsAndManyInOneRead) {
    Server s;
    ASSERT_TRUE(s.handshake());
    EXPECT_EQ(s.link.peerName(), "Guest");
    s.link.startDelivery();

    // One byte a read: the frame is finished by the last one.
    const QByteArray frame = peer::moveFrame({3, 4}, {5, 6});
    // After each byte the buffered count must grow by one, until the last byte completes the frame
    // and it is delivered instead, which is why the log is also accepted.
    for (int i = 0; i < frame.size(); ++i) {
        s.peer.write(frame.mid(i, 1));
        ASSERT_TRUE(waitFor([&] {
            return s.link.bufferedBytes() == i + 1 || !s.log.lines.empty();
        })) << "byte "
            << i;
    }
    ASSERT_TRUE(waitFor([&] { return s.log.lines.size() == 1; }));
    // The peer's cells arrive turned: each coordinate becomes 13 minus itself, so (3,4)-(5,6)
    // reads 10,9-8,7.
    EXPECT_EQ(s.log.lines, QStringList{"move 10,9-8,7"});

    // Forty frames in one write, all handled, in order.
    QByteArray forty;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        // a and b run through 3 to 10; for i = 12, a = 7 and b = 4, so the move (7,4)-(4,7) is
        // expected as "move 6,9-9,6".
        const int a = i % 8 + 3, b = (i / 8) % 8 + 3;
        switch (i % 4) {
        case 0:
            forty += peer::moveFrame({a, b}, {b, a});
            expected << QStringLiteral("move %1,%2-%3,%4")
                            .arg(13 - a)
                            .arg(13 - b)
                            .arg(13 - b)
                            .arg(13 - a);
            break;
        case 1:
            // Only odd-by-one indices reach here, so the clocks are 1000, 5000, 9000 and so on.
            forty += peer::clockFrame(i * 1000);
            expected << QStringLiteral("clock %1").arg(i * 1000);
            break;
        case 2:
            forty += peer::endChainFrame();
            expected << QStringLiteral("end chain");
            break;
        default:
            forty += peer::drawOfferFrame();
            expected << QStringLiteral("command %1").arg(int(peer::Frame::DrawOffer));
            break;
        }
    }
    s.log.lines.clear();
    s.peer.write(forty);
    // Waiting for at least forty rather than exactly forty lets any extra delivery show up as a
    // mismatch in the comparison below instead of a timeout.
    ASSERT_TRUE(waitFor([&] { return s.log.lines.size() >= 40; }));
    EXPECT_EQ(s.log.lines, expected);

    // Mixed reads: a move and a clock; a chat line after a frame and before
    // one; "abort" before a frame (the server ignores it).
    const struct {
        QByteArray read;
        QStringList delivered;
    } reads[] = {
        {peer::moveFrame({8, 8}, {7, 7}) + peer::clockFrame(65000),
         {"move 5,5-6,6", "clock 65000"}},
        {peer::endChainFrame() + "sHi there", {"end chain", "chat Hi there"}},
        {"sHey" + peer::resignFrame(), {"chat Hey", "command 3"}},
        {"abort" + peer::timeOutFrame(), {"command 4"}},
        {"s" + QByteArray("\x01\x02\x03") + peer::drawAcceptFrame(), {"command 6"}},
        {"s12345678901234567890" + peer::clockFrame(1000).left(7), {"chat 12345678901234567890"}},
        {peer::clockFrame(1000).mid(7) + "sAnd more", {"clock 1000", "chat And more"}},
    };
    // The log is cleared per read so a stray line from an earlier read fails that read's
    // comparison.
    for (const auto& r : reads) {
        s.log.lines.clear();
        s.peer.write(r.read);
        // The failing read is printed to tell which case hung; constData stops at the first NUL
        // byte.
        ASSERT_TRUE(waitFor([&] { return s.log.lines.size() >= r.delivered.size(); }))
            << r.read.constData();
        EXPECT_EQ(s.log.lines, r.delivered);
    }
    // None of these reads closes the link, including the ignored "abort".
    EXPECT_TRUE(s.link.connected());

    // A second valid hello gets a second welcome; the game is not started again.
    s.peer.write(peer::helloMessage(QStringLiteral("Renamed")));
    // A second welcome reaching the peer shows the repeated hello was answered.
    ASSERT_TRUE(waitFor([&] { return s.peer.received().count("connect2Hostd") == 2; }));
    // handshakeCompleted fired only once even though the peer name changed.
    EXPECT_EQ(s.namesAtHandshake, QStringList{"Guest"});
    EXPECT_EQ(s.link.peerName(), "Renamed");
    // The buffer never held more than the link's bound during any of the reads above.
    EXPECT_LE(s.link.peakBufferedBytes(), PeerLink::kMaxInput);
}

TEST(PeerLinkServer, FramesCutAtRandomPlacesArriveWhole) {
    Server s;
    ASSERT_TRUE(s.handshake());
    s.link.startDelivery();
    // A fixed seed makes both the moves and the cut points the same on every run.
    std::mt19937 rng(17);
    QByteArray stream;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        // Coordinates stay within 3 to 10, as in the forty-frame case.
        const Cell from{3 + int(rng() % 8), 3 + int(rng() % 8)};
        const Cell to{3 + int(rng() % 8), 3 + int(rng() % 8)};
        stream += peer::moveFrame(from, to);
        expected << QStringLiteral("move %1,%2-%3,%4")
                        .arg(13 - from.row)
                        .arg(13 - from.col)
                        .arg(13 - to.row)
                        .arg(13 - to.col);
    }
    for (qsizetype at = 0; at < stream.size();) {
        // Pieces of 1 to 57 bytes, shortened at the end of the stream so none runs past it.
        const qsizetype n = std::min<qsizetype>(1 + rng() % 57, stream.size() - at);
        s.peer.write(stream.mid(at, n));
        at += n;
        // Every whole frame written so far arrives before the next piece.
        ASSERT_TRUE(waitFor([&] { return s.log.lines.size() == at / peer::kFrameLength; }));
    }
    ASSERT_TRUE(waitFor([&] { return s.log.lines.size() >= expected.size(); }));
    EXPECT_EQ(s.log.lines, expected);
    EXPECT_TRUE(s.link.connected());
}

// A receiver that opens a modal question (a nested event loop) on a frame
// still gets what follows, under the question.
TEST(PeerLinkServer, DeliveryGoesOnUnderANestedEventLoop) {
    Server s;
    ASSERT_TRUE(s.handshake());
    s.link.startDelivery();
    bool chatUnderQuestion = false;
    bool inQuestion = false;
    QObject::connect(&s.link, &PeerLink::chatReceived,
                     [&](const QString&) { chatUnderQuestion = inQuestion; });
    // On the draw offer, the handler writes a chat line and blocks in its own loop, which quits on
    // that chat or after kWaitMs.
    QObject::connect(&s.link, &PeerLink::frameReceived, [&](const peer::Frame& f) {
        if (f.kind != peer::Frame::DrawOffer)
            return;
        QEventLoop question;
        // Qt calls slots in connection order, so the log and the flag lambda connected earlier run
        // before this quit, and the flag is read while inQuestion is still true.
        QObject::connect(&s.link, &PeerLink::chatReceived, &question, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &question, &QEventLoop::quit);
        inQuestion = true;
        s.peer.write("sWell?");
        question.exec();
        inQuestion = false;
    });
    s.peer.write(peer::drawOfferFrame());
    // The log sees the frame first because it was attached before the frame handler that waits for
    // the chat.
    ASSERT_TRUE(waitFor([&] { return s.log.lines.size() == 2; }));
    EXPECT_EQ(s.log.lines, (QStringList{"command 5", "chat Well?"}));
    // Proves the chat was emitted while the frame handler was still inside its nested exec().
    EXPECT_TRUE(chatUnderQuestion);
}

TEST(PeerLinkServer, RandomMixesOfMessagePiecesNeverCrash) {
    // Pieces of real messages and garbage, in random order and cut at random
    // places: the link either goes on or closes; it never holds more than
    // its bound.
    const QByteArray pieces[] = {peer::moveFrame({3, 3}, {4, 4}),
                                 peer::endChainFrame(),
                                 peer::clockFrame(61000),
                                 peer::resignFrame(),
                                 "sHello",
                                 "s",
                                 "abort",
                                 "ab",
                                 "hh",
                                 "ht99",
                                 "fyn2515connect1X",
                                 "connect2Yd",
                                 QByteArray("\0\0\0", 3),
                                 "\xff\xfe",
                                 "h",
                                 QByteArray(300, 'h'),
                                 QByteArray(50, 's')};
    // A fixed seed keeps every round's pieces and cut points reproducible.
    std::mt19937 rng(23);
    for (int round = 0; round < 40; ++round) {
        Server s;
        ASSERT_TRUE(s.handshake());
        s.link.startDelivery();
        // Writing stops as soon as the link has closed the connection.
        for (int i = 0; i < 60 && s.link.connected(); ++i) {
            const QByteArray& p = pieces[rng() % std::size(pieces)];
            // Sends a prefix of 1 to size bytes; no piece is empty, so the modulo never divides by
            // zero.
            s.peer.write(p.left(1 + rng() % p.size()));
            // Letting the link read between writes makes pieces more likely to land in separate
            // reads.
            QCoreApplication::processEvents();
        }
        // Gives the last bytes time to be read before the bound is checked.
        QTest::qWait(5);
        EXPECT_LE(s.link.peakBufferedBytes(), PeerLink::kMaxInput);
    }
}

TEST(PeerLinkServer, AHelloOfAnotherVersion) {
    for (bool world : {false, true}) {
        SCOPED_TRACE(world ? "world tournament" : "network game");
        Server s(world);
        ASSERT_TRUE(s.peer.connectTo(s.link.serverPort()));
        // A hello that differs from helloMessage's; in world tournament mode its name and the
        // rating 1700 are still taken.
        const QByteArray other = "fyn2514connect1Early$1700";
        s.peer.write(other);
        if (world) {
            // Any version: the game starts, with the rating.
            ASSERT_TRUE(waitFor([&] { return s.link.handshakeDone(); }));
            EXPECT_EQ(s.namesAtHandshake, QStringList{"Early"});
            EXPECT_EQ(s.link.peerRating(), 1700.0);
            continue;
        }
        // Read and ignored: nothing waits, nothing was answered.
        ASSERT_TRUE(waitFor([&] {
            // A peak of at least the hello's size shows the bytes were read, and zero buffered
            // bytes shows they were dropped rather than kept.
            return s.link.peakBufferedBytes() >= other.size() && s.link.bufferedBytes() == 0;
        }));
        s.peer.write(peer::helloMessage(QStringLiteral("Late")));
        ASSERT_TRUE(waitFor([&] { return s.link.handshakeDone(); }));
        EXPECT_EQ(s.namesAtHandshake, QStringList{"Late"});
        ASSERT_TRUE(s.peer.waitForReceived("connect2Hostd"));
        // Exactly one welcome reached the peer, so the ignored hello was never answered.
        EXPECT_EQ(s.peer.received(), "connect2Hostd");
    }
}

TEST(PeerLinkServer, RandomBytesBeforeTheHelloDropThatConnectionOnly) {
    Server s;
    ASSERT_TRUE(s.peer.connectTo(s.link.serverPort()));
    s.peer.write(randomBytes(1 << 20, 11));
    // The server closes the connection that sent a megabyte with no hello.
    ASSERT_TRUE(s.peer.waitForClosed());
    EXPECT_FALSE(s.link.handshakeDone());
    EXPECT_LE(s.link.peakBufferedBytes(), PeerLink::kMaxInput);
    // The server listens on for its one peer.
    RawPeer next;
    // A new raw peer can still connect on the same port afterwards.
    ASSERT_TRUE(next.connectTo(s.link.serverPort()));
    next.write(peer::helloMessage(QStringLiteral("Second")));
    ASSERT_TRUE(next.waitForReceived("connect2Hostd"));
    // Only the second peer completed a handshake.
    EXPECT_EQ(s.namesAtHandshake, QStringList{"Second"});
}

TEST(PeerLinkServer, ASecondConnectionIsRefusedAndTheGameGoesOn) {
    // Held in a unique_ptr because RemotePlayer takes ownership; the port is read at 360 before
    // the move, since link is null afterwards.
    auto link = std::make_unique<PeerLink>();
    link->setOwnName(QStringLiteral("Host"));
    ASSERT_TRUE(link->listen(0));
    RawPeer peer;
    ASSERT_TRUE(peer.connectTo(link->serverPort()));
    peer.write(peer::helloMessage(QStringLiteral("Guest")));
    ASSERT_TRUE(waitFor([&] { return link->handshakeDone(); }));
    const quint16 port = link->serverPort();

    GameSession session;
    session.start(networkSetup(GameKind::SingleNetwork, true),
                  std::make_unique<RemotePlayer>(std::move(link)));
    GameFlow& flow = session.flow();
    // The local player's turn is played so that turn 1 begins and side 1, played by the peer, is
    // to move.
    MirroredLocal local(flow, 3);
    ASSERT_TRUE(local.completeTurn());
    ASSERT_EQ(flow.turn(), 1);
    const GameBoard before = flow.board();

    // The intruder is closed at once; its legal-looking step never arrives.
    RawPeer intruder;
    ASSERT_TRUE(intruder.connectTo(port));
    // The step is legal on the current board, so its rejection can only come from the connection
    // it arrived on.
    const auto [from, to] = legalSide1Step(flow.board());
    intruder.write(rawMove(from, to));
    ASSERT_TRUE(intruder.waitForClosed());
    // Gives any stray delivery from the intruder time to reach the game before the board is
    // compared.
    QTest::qWait(50);
    EXPECT_EQ(flow.board(), before);
    EXPECT_TRUE(flow.running());

    // The peer plays on.
    peer.write(rawMove(from, to));
    ASSERT_TRUE(waitFor([&] { return flow.turn() == 2; }));
    EXPECT_EQ(flow.board().at(to), Side1);
    EXPECT_TRUE(flow.running());
    // Only the first peer was ever welcomed.
    EXPECT_EQ(peer.received().count("connect2"), 1);
}

TEST(PeerLinkServer, InputTheGameRefusesEndsTheConnectionAndLeavesTheBoard) {
    // Each case is sent either while the local player is still to move or after its turn, when
    // side 1 should move.
    enum When { BeforeLocalMove, AfterLocalMove };
    const struct {
        const char* name;
        When when;
        std::function<QByteArray(const GameBoard&)> bytes;
        // OpponentFault for readable messages the game refuses, OpponentLost for bytes that form
        // no valid message.
        GameEnd reason;
    } cases[] = {
        {"an illegal move", AfterLocalMove,
         [](const GameBoard&) {
             return rawMove({5, 5}, {8, 5});
         },
         GameEnd::OpponentFault},
        {"a step of the other side's piece", AfterLocalMove,
         [](const GameBoard&) {
             return rawMove({10, 10}, {9, 9});
         },
         GameEnd::OpponentFault},
        {"a step out of turn", BeforeLocalMove,
         [](const GameBoard& b) {
             // A step legal for side 1, sent while the local player is still to move.
             const auto [f, t] = legalSide1Step(b);
             return rawMove(f, t);
         },
         GameEnd::OpponentFault},
        {"the end of a chain outside a chain", AfterLocalMove,
         [](const GameBoard&) { return peer::endChainFrame(); }, GameEnd::OpponentFault},
        {"a frame of garbage", AfterLocalMove,
         [](const GameBoard&) { return QByteArray("hh12a4#### #### ####"); },
         GameEnd::OpponentLost},
        {"an unknown frame", AfterLocalMove,
         [](const GameBoard&) { return QByteArray("hq1234#### #### ####"); },
         GameEnd::OpponentLost},
        {"a read that is no message", AfterLocalMove,
         [](const GameBoard&) { return QByteArray("GET / HTTP/1.0\r\n\r\n"); },
         GameEnd::OpponentLost},
        {"a megabyte of random bytes", AfterLocalMove,
         [](const GameBoard&) { return randomBytes(1 << 20, 5); }, GameEnd::OpponentLost},
        {"a megabyte of frame-like bytes", AfterLocalMove,
         [](const GameBoard&) { return "h" + randomBytes(1 << 20, 6); }, GameEnd::OpponentLost},
        {"a megabyte after a chat head", AfterLocalMove,
         [](const GameBoard&) { return "s" + randomBytes(1 << 20, 7); }, GameEnd::OpponentLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // owned is moved into the RemotePlayer; the raw pointer keeps access to the link for the
        // checks after the move.
        auto owned = std::make_unique<PeerLink>();
        PeerLink* link = owned.get();
        ASSERT_TRUE(link->listen(0));
        RawPeer peer;
        ASSERT_TRUE(peer.connectTo(link->serverPort()));
        peer.write(peer::helloMessage(QStringLiteral("Guest")));
        ASSERT_TRUE(waitFor([&] { return link->handshakeDone(); }));
        // Created after the handshake so only errors caused by the case's bytes are counted.
        QSignalSpy errors(link, &PeerLink::protocolError);

        GameSession session;
        // The spy is set up before start so the single gameOver is not missed.
        QSignalSpy over(&session.flow(), &GameFlow::gameOver);
        session.start(networkSetup(GameKind::SingleNetwork, true),
                      std::make_unique<RemotePlayer>(std::move(owned)));
        GameFlow& flow = session.flow();
        if (c.when == AfterLocalMove) {
            MirroredLocal local(flow, 5);
            ASSERT_TRUE(local.completeTurn());
        }
        const GameBoard before = flow.board();
        peer.write(c.bytes(before));

        // Every case ends with the server closing the peer's connection.
        ASSERT_TRUE(peer.waitForClosed());
        ASSERT_TRUE(waitFor([&] { return !flow.running(); }));
        // The local side wins whichever way the peer's input was refused.
        EXPECT_EQ(flow.result(), GameResult::Won);
        EXPECT_EQ(flow.endReason(), c.reason);
        // The board is unchanged, so nothing of the refused input was applied.
        EXPECT_EQ(flow.board(), before);
        EXPECT_LE(link->peakBufferedBytes(), PeerLink::kMaxInput);
        // Exactly one protocolError, however many bytes followed the first bad one.
        ASSERT_TRUE(waitFor([&] { return !link->connected() && errors.count() == 1; }));
        EXPECT_EQ(over.count(), 1);
    }
}

TEST(PeerLinkClient, AWelcomeAndTheFirstFramesInOneRead) {
    Client c;
    QSignalSpy done(&c.link, &PeerLink::handshakeCompleted);
    ASSERT_TRUE(c.accept());
    ASSERT_TRUE(c.waitForHello("fyn2515connect1Guest"));
    // The welcome, a move frame and a chat line arrive in a single write.
    c.write("connect2Host   n" + peer::moveFrame({8, 8}, {7, 7}) + "sYour move");
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }));
    EXPECT_EQ(c.link.peerName(), "Host");
    EXPECT_FALSE(c.link.peerDiagonal());
    // What came with the welcome waits for the game, then arrives in order.
    QTest::qWait(20);
    EXPECT_TRUE(c.log.lines.isEmpty());
    c.link.startDelivery();
    ASSERT_TRUE(waitFor([&] { return c.log.lines.size() == 2; }));
    // The client turns the peer's cells too: (8,8)-(7,7) reads 5,5-6,6.
    EXPECT_EQ(c.log.lines, (QStringList{"move 5,5-6,6", "chat Your move"}));

    // "abort" from the server ends the connection.
    c.write("abort");
    // After a completed handshake an abort counts as a lost peer, not as a failed connect.
    ASSERT_TRUE(waitFor([&] { return c.lost.count() == 1; }));
    EXPECT_FALSE(c.link.connected());
    EXPECT_EQ(c.failed.count(), 0);
}

TEST(PeerLinkClient, NoGameToJoin) {
    // A closed port, an address that is no IPv4 address, a server that
    // accepts and never answers, a server that aborts before its welcome.
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        PeerLink link;
        QSignalSpy failed(&link, &PeerLink::connectFailed);
        // The port was just freed, so the connect is refused and must end in one connectFailed.
        link.connectTo(QStringLiteral("127.0.0.1"), closedPort);
        ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
        EXPECT_FALSE(link.connected());
    }
    for (const char* address : {"999.999.999.999", "::1", "localhost"}) {
        PeerLink link;
        QSignalSpy failed(&link, &PeerLink::connectFailed);
        link.connectTo(QString::fromLatin1(address), 1);
        // Each of these addresses must end in exactly one connectFailed.
        ASSERT_TRUE(waitFor([&] { return failed.count() == 1; })) << address;
    }
    {
        Client c;
        // A short welcome timeout lets the failure happen well within waitFor's limit.
        c.link.setWelcomeTimeoutMs(300);
        ASSERT_TRUE(c.accept());
        ASSERT_TRUE(c.waitForHello("fyn2515connect1Guest"));
        ASSERT_TRUE(waitFor([&] { return c.failed.count() == 1; }));
        EXPECT_FALSE(c.link.handshakeDone());
        // A connection that never finished its handshake is reported as failed, never as lost.
        EXPECT_EQ(c.lost.count(), 0);
        // The client let the connection go.
        ASSERT_TRUE(
            waitFor([&] { return c.accepted->state() == QAbstractSocket::UnconnectedState; }));
    }
    {
        Client c;
        ASSERT_TRUE(c.accept());
        ASSERT_TRUE(c.waitForHello("fyn2515connect1Guest"));
        // An abort before any welcome is reported as a failed connect.
        c.write("abort");
        ASSERT_TRUE(waitFor([&] { return c.failed.count() == 1; }));
        EXPECT_EQ(c.lost.count(), 0);
    }
}

TEST(PeerLinkClient, TheWorldTournamentHelloCarriesTheRating) {
    Client c;
    // The rating given here is appended to the client's hello.
    c.link.setWorldTournament(true, 1532);
    ASSERT_TRUE(c.accept());
    ASSERT_TRUE(c.waitForHello("fyn2515connect1Guest$1532"));
}

TEST(PeerLinkServer, APortInUseIsReportedAndNothingIsPending) {
    PeerLink first;
    ASSERT_TRUE(first.listen(0));
    PeerLink second;
    QString error;
    // The second listen on a port already in use fails and fills in the error text.
    EXPECT_FALSE(second.listen(first.serverPort(), &error));
    EXPECT_FALSE(error.isEmpty());
    // After the failure the link holds no role and no port.
    EXPECT_EQ(second.role(), PeerLink::Role::None);
    EXPECT_EQ(second.serverPort(), 0);
    // Another port works at once.
    EXPECT_TRUE(second.listen(0));
    EXPECT_EQ(second.role(), PeerLink::Role::Server);
}

TEST(RemotePlayer, TheLocalTurnGoesOutAndThePeersFramesComeInAsPlayerEvents) {
    auto owned = std::make_unique<PeerLink>();
    owned->setOwnName(QStringLiteral("Host"));
    ASSERT_TRUE(owned->listen(0));
    RawPeer peer;
    ASSERT_TRUE(peer.connectTo(owned->serverPort()));
    peer.write(peer::helloMessage(QStringLiteral("Guest")));
    // The welcome is awaited first so the sent bytes compared below start with it.
    ASSERT_TRUE(peer.waitForReceived("connect2Hostd"));
    ASSERT_TRUE(waitFor([&] { return owned->handshakeDone(); }));
    // The player takes ownership of the link, which is already past its handshake.
    RemotePlayer player(std::move(owned));
    EXPECT_TRUE(player.isServer());
    EXPECT_TRUE(player.mayRevisitChainCells());

    // What the local player does, as the peer reads it.
    player.localStep({8, 8}, {7, 7});
    player.localStep({9, 9}, {7, 9});
    player.localChainEnded();
    player.localTurnCompleted(65000);
    player.localDrawOffered();
    player.localDrawAnswered(true);
    player.localDrawAnswered(false);
    // An empty chat sends nothing; the expected bytes hold only the later "sHi".
    player.localChat(QString());
    player.localChat(QStringLiteral("Hi"));
    player.localTimedOut();
    player.localResigned();
    // All local actions in call order, after the welcome; each action except the empty chat adds
    // exactly one message.
    const QByteArray sent = "connect2Hostd"
                            "hh6655#### #### ####"
                            "hh7757#### #### ####"
                            "hh0000#### #### ####"
                            "ht00010500 #### ####"
                            "hxni1 #### #### ####"
                            "hxni2 #### #### ####"
                            "hxni3 #### #### ####"
                            "sHi"
                            "hxtim #### #### ####"
                            "hxwon #### #### ####";
    // Waiting for at least the full length lets any extra byte fail the comparison instead of
    // hanging.
    ASSERT_TRUE(waitFor([&] { return peer.received().size() >= sent.size(); }));
    EXPECT_EQ(peer.received(), sent);

    // What the peer sends, as the game hears it.
    QStringList heard;
    QObject::connect(&player, &Player::stepReady, [&](OpponentStep s) {
        heard << QStringLiteral("step %1,%2-%3,%4")
                     .arg(s.origin.row)
                     .arg(s.origin.col)
                     .arg(s.target.row)
                     .arg(s.target.col);
    });
    QObject::connect(&player, &Player::clockReported,
                     [&](int ms) { heard << QStringLiteral("clock %1").arg(ms); });
    QObject::connect(&player, &Player::resigned, [&] { heard << "resigned"; });
    QObject::connect(&player, &Player::timedOut, [&] { heard << "timed out"; });
    QObject::connect(&player, &Player::drawOffered, [&] { heard << "draw offered"; });
    QObject::connect(&player, &Player::drawAnswered,
                     [&](bool yes) { heard << (yes ? "draw accepted" : "draw refused"); });
    QObject::connect(&player, &Player::chatReceived,
                     [&](const QString& t) { heard << "chat " + t; });
    QObject::connect(&player, &Player::connectionLost, [&] { heard << "lost"; });
    // Nine messages in one write; each must become exactly one player event.
    peer.write(peer::moveFrame({8, 8}, {7, 7}) + peer::endChainFrame() + peer::clockFrame(7000) +
               peer::drawOfferFrame() + peer::drawAcceptFrame() + peer::drawRefuseFrame() +
               peer::timeOutFrame() + peer::resignFrame() + "sBye");
    ASSERT_TRUE(waitFor([&] { return heard.size() == 9; }));
    // Closing the raw socket must be reported as a lost connection, the tenth event.
    peer.socket.disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return heard.size() == 10; }));
    // The end of a chain reaches the game as a step with all coordinates 0.
    EXPECT_EQ(heard, (QStringList{"step 5,5-6,6", "step 0,0-0,0", "clock 7000", "draw offered",
                                  "draw accepted", "draw refused", "timed out", "resigned",
                                  "chat Bye", "lost"}));
}
