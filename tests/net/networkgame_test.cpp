// Two game sessions, one server and one client, each with a remote player
// over real loopback sockets: whole games, resignation, draw offers, chat,
// clocks and a peer that leaves.

#include "net/peer_test_support.h"

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::testsupport;

namespace {

// Each flow sees itself as side 2 and its remote peer as side 1, so turn() == 2 means the local
// side is to move.
struct NetworkGame {
    // Times in milliseconds. They are read only when the constructor gets manualClocks, and a test
    // advances them directly.
    int serverNow = 0;
    int clientNow = 0;
    GameSession server;
    GameSession client;
    // The spies exist from construction, so they count every gameOver signal, which lets the tests
    // require exactly one.
    QSignalSpy serverOver{&server.flow(), &GameFlow::gameOver};
    QSignalSpy clientOver{&client.flow(), &GameFlow::gameOver};
    std::unique_ptr<MirroredLocal> serverLocal, clientLocal;

    // manualClocks: the two programs' time of day is set by the test.
    explicit NetworkGame(bool manualClocks = false)
        : server(buildStandardPlayer, manualClocks
                                          ? std::function<int()>([this] { return serverNow; })
                                          : std::function<int()>()),
          client(buildStandardPlayer, manualClocks
                                          ? std::function<int()>([this] { return clientNow; })
                                          : std::function<int()>()) {}

    GameFlow& serverFlow() { return server.flow(); }
    GameFlow& clientFlow() { return client.flow(); }

    // Connects the two programs and starts the game on both, as their setup
    // windows do once the handshake has completed.
    bool start(GameKind kind, bool diagonal = true) {
        // listen(0) takes any free port, which the client then reads through serverPort().
        auto serverLink = std::make_unique<PeerLink>();
        serverLink->setOwnName(QStringLiteral("Server"));
        serverLink->setDiagonal(diagonal);
        if (!serverLink->listen(0))
            return false;
        auto clientLink = std::make_unique<PeerLink>();
        clientLink->setOwnName(QStringLiteral("Client"));
        clientLink->connectTo(QStringLiteral("127.0.0.1"), serverLink->serverPort());
        if (!waitFor([&] { return serverLink->handshakeDone() && clientLink->handshakeDone(); }))
            return false;
        EXPECT_EQ(serverLink->peerName(), "Client");
        EXPECT_EQ(clientLink->peerName(), "Server");
        // The client was never told the diagonal setting: it learns it from the handshake, and it
        // must match the server's.
        EXPECT_EQ(clientLink->peerDiagonal(), diagonal);

        // Timer1 also notices a side 1 that has no step and passes.
        serverFlow().timer1().setInterval(5);
        clientFlow().timer1().setInterval(5);
        // Must run before the line that moves clientLink into its RemotePlayer, which leaves the
        // pointer empty.
        const GameSetup clientSetup = networkSetup(kind, false, clientLink->peerDiagonal());
        server.start(networkSetup(kind, true, diagonal),
                     std::make_unique<RemotePlayer>(std::move(serverLink)));
        client.start(clientSetup, std::make_unique<RemotePlayer>(std::move(clientLink)));
        // The local choosers are built on the flows only after both games have started.
        serverLocal = std::make_unique<MirroredLocal>(serverFlow(), 11);
        clientLocal = std::make_unique<MirroredLocal>(clientFlow(), 29);
        return true;
    }

    bool bothOver() { return !serverFlow().running() && !clientFlow().running(); }

    // Whichever side is to move plays one turn; false when nobody could.
    bool playOneTurn() {
        if (!waitFor(
                [this] { return serverLocal->myTurn() || clientLocal->myTurn() || bothOver(); }))
            return false;
        // The server is checked first. Only one side should be to move at a time, so the order
        // should not matter.
        if (serverLocal->myTurn())
            return serverLocal->completeTurn();
        if (clientLocal->myTurn())
            return clientLocal->completeTurn();
        return true;
    }
    bool waitForTurnOf(GameFlow& flow) {
        return waitFor([&] { return flow.running() && flow.turn() == 2; });
    }
};

// Won and Lost swap between the two sides. Drawn, Running and any other result stay the same.
GameResult mirrored(GameResult r) {
    return r == GameResult::Won ? GameResult::Lost : r == GameResult::Lost ? GameResult::Won : r;
}

} // namespace

TEST(NetworkGame, AWholeGameOverLoopbackEndsAlikeOnBothSides) {
    const struct {
        GameKind kind;
        bool diagonal;
    } games[] = {
        {GameKind::SingleNetwork, true},
        {GameKind::NetworkTournament, true},
        {GameKind::SingleNetwork, false},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(static_cast<int>(g.kind));
        SCOPED_TRACE(g.diagonal);
        NetworkGame game;
        QSignalSpy serverMoves(&game.serverFlow(), &GameFlow::moveCompleted);
        ASSERT_TRUE(game.start(g.kind, g.diagonal));
        int turns = 0;
        // The 2000-turn cap keeps a game that never ends from looping forever. The assertion after
        // the loop then reports it.
        while (!game.bothOver() && turns < 2000) {
            ASSERT_TRUE(game.playOneTurn()) << "turn " << turns;
            ++turns;
            // After every turn, each side must still have nine pieces on the server's board.
            ASSERT_EQ(countPieces(game.serverFlow().board(), Side1), 9);
            ASSERT_EQ(countPieces(game.serverFlow().board(), Side2), 9);
        }
        ASSERT_TRUE(game.bothOver()) << "no result after " << turns << " turns";
        EXPECT_GT(turns, 20);

        // One board, seen from each side; one result, seen from each side.
        EXPECT_EQ(game.clientFlow().board(), turnedGrid(game.serverFlow().board(), true));
        EXPECT_EQ(game.clientFlow().result(), mirrored(game.serverFlow().result()));
        EXPECT_NE(game.serverFlow().result(), GameResult::Running);
        EXPECT_EQ(game.serverFlow().endReason(), game.clientFlow().endReason());
        EXPECT_EQ(game.serverOver.count(), 1);
        EXPECT_EQ(game.clientOver.count(), 1);
        // The server moved first.
        ASSERT_FALSE(serverMoves.isEmpty());
        // The first argument of the first moveCompleted is the mover. Side2 is the server's own
        // side, so the server moved first.
        EXPECT_EQ(serverMoves.first().first().toInt(), Side2);
    }
}

TEST(NetworkGame, ResignationAndAPeerThatLeavesAfterTheEnd) {
    NetworkGame game;
    ASSERT_TRUE(game.start(GameKind::NetworkTournament));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(game.playOneTurn());
    // Resigning needs the server to be the one to move, so the test waits for that.
    ASSERT_TRUE(game.waitForTurnOf(game.serverFlow()));
    game.serverFlow().resign();
    ASSERT_TRUE(waitFor([&] { return game.bothOver(); }));
    EXPECT_EQ(game.serverFlow().result(), GameResult::Lost);
    EXPECT_EQ(game.serverFlow().endReason(), GameEnd::LocalResigned);
    EXPECT_EQ(game.clientFlow().result(), GameResult::Won);
    EXPECT_EQ(game.clientFlow().endReason(), GameEnd::OpponentResigned);

    // The server leaves for the menu: the client sees the connection close
    // and nothing changes there.
    QSignalSpy lost(game.client.player(), &Player::connectionLost);
    // The game is already over here. Leaving only closes the connection, so the client's result
    // and reason stay the same and gameOver is not emitted again.
    game.server.leave();
    ASSERT_TRUE(waitFor([&] { return lost.count() == 1; }));
    EXPECT_EQ(game.clientFlow().result(), GameResult::Won);
    EXPECT_EQ(game.clientFlow().endReason(), GameEnd::OpponentResigned);
    EXPECT_EQ(game.clientOver.count(), 1);
}

TEST(NetworkGame, ADrawOfferedAndRefusedThenOfferedAndAccepted) {
    NetworkGame game;
    ASSERT_TRUE(game.start(GameKind::SingleNetwork));
    QStringList clientChat, serverChat;
    QObject::connect(&game.clientFlow(), &GameFlow::chatReceived,
                     [&](const QString& t) { clientChat << t; });
    QObject::connect(&game.serverFlow(), &GameFlow::chatReceived,
                     [&](const QString& t) { serverChat << t; });
    QSignalSpy clientOffers(&game.clientFlow(), &GameFlow::drawOfferReceived);
    QSignalSpy serverRefused(&game.serverFlow(), &GameFlow::drawRefused);

    // The server offers on its first turn; its own moves wait for the answer.
    ASSERT_TRUE(game.waitForTurnOf(game.serverFlow()));
    game.serverFlow().offerDraw();
    EXPECT_TRUE(game.serverFlow().awaitingDrawAnswer());
    // While its draw offer is unanswered, the server's own pick is refused.
    EXPECT_FALSE(game.serverFlow().pick({8, 8}));
    ASSERT_TRUE(waitFor([&] { return clientOffers.count() == 1; }));
    // Chat goes on while the client considers the offer.
    game.serverFlow().sendChat(QString::fromUtf16(u"Ну что, ничья?"));
    ASSERT_TRUE(waitFor([&] { return clientChat.size() == 1; }));
    EXPECT_EQ(clientChat.first(), QString::fromUtf16(u"Ну что, ничья?"));
    game.clientFlow().answerDraw(false);
    ASSERT_TRUE(waitFor([&] { return serverRefused.count() == 1; }));
    EXPECT_FALSE(game.serverFlow().awaitingDrawAnswer());
    EXPECT_TRUE(game.serverFlow().running());
    EXPECT_TRUE(game.clientFlow().running());

    // The game goes on; the client offers on its turn and the server accepts.
    ASSERT_TRUE(game.playOneTurn());
    ASSERT_TRUE(game.waitForTurnOf(game.clientFlow()));
    QSignalSpy serverOffers(&game.serverFlow(), &GameFlow::drawOfferReceived);
    game.clientFlow().sendChat(QStringLiteral("Draw?"));
    game.clientFlow().offerDraw();
    ASSERT_TRUE(waitFor([&] { return serverOffers.count() == 1; }));
    // The chat was sent before the offer, so it has arrived by the time the offer has.
    EXPECT_EQ(serverChat, QStringList{"Draw?"});
    game.serverFlow().answerDraw(true);
    ASSERT_TRUE(waitFor([&] { return game.bothOver(); }));
    // The server agreed to the client's offer; the client's offer was accepted.
    for (GameFlow* flow : {&game.serverFlow(), &game.clientFlow()})
        EXPECT_EQ(flow->result(), GameResult::Drawn);
    EXPECT_EQ(game.serverFlow().endReason(), GameEnd::DrawAgreed);
    // The result is the same on both sides, but the reason differs by who accepted and who
    // offered.
    EXPECT_EQ(game.clientFlow().endReason(), GameEnd::OpponentAcceptedDraw);
    EXPECT_EQ(game.clientFlow().board(), turnedGrid(game.serverFlow().board(), true));
}

TEST(NetworkGame, APeerThatLeavesMidGameLosesIt) {
    for (bool serverLeaves : {true, false}) {
        SCOPED_TRACE(serverLeaves ? "the server leaves" : "the client leaves");
        NetworkGame game;
        ASSERT_TRUE(game.start(GameKind::NetworkTournament));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(game.playOneTurn());
        GameSession& leaver = serverLeaves ? game.server : game.client;
        GameFlow& stayer = serverLeaves ? game.clientFlow() : game.serverFlow();
        QSignalSpy& stayerOver = serverLeaves ? game.clientOver : game.serverOver;
        leaver.leave();
        // The leaver's result is set by leave() itself, before any event round runs.
        EXPECT_EQ(leaver.flow().result(), GameResult::Left);
        ASSERT_TRUE(waitFor([&] { return !stayer.running(); }));
        EXPECT_EQ(stayer.result(), GameResult::Won);
        EXPECT_EQ(stayer.endReason(), GameEnd::OpponentLost);
        EXPECT_EQ(stayerOver.count(), 1);
    }
}

TEST(NetworkGame, ClockFramesSetThePeerClock) {
    NetworkGame game(true);
    ASSERT_TRUE(game.start(GameKind::SingleNetwork));
    // The server's first turn is not timed.
    ASSERT_TRUE(game.waitForTurnOf(game.serverFlow()));
    // The server's clock jumps by 30 s, yet its first turn must still read 0.
    game.serverNow += 30000;
    ASSERT_TRUE(game.serverLocal->completeTurn());
    EXPECT_EQ(game.serverFlow().localClock().elapsedMs(), 0);

    // The client's first turn takes 7 s by its clock.
    ASSERT_TRUE(game.waitForTurnOf(game.clientFlow()));
    game.clientNow += 7000;
    ASSERT_TRUE(game.clientLocal->completeTurn());
    EXPECT_EQ(game.clientFlow().localClock().elapsedMs(), 7000);
    // The server learns the client's 7000 ms only from the clock frame the client sends.
    ASSERT_TRUE(waitFor([&] { return game.serverFlow().opponentClock().elapsedMs() == 7000; }));

    // The server's second turn: 1 min 5 s.
    ASSERT_TRUE(game.waitForTurnOf(game.serverFlow()));
    game.serverNow += 65000;
    ASSERT_TRUE(game.serverLocal->completeTurn());
    // The clock reads exactly the 65000 ms advanced during this turn. The peer must then show the
    // same value.
    EXPECT_EQ(game.serverFlow().localClock().elapsedMs(), 65000);
    ASSERT_TRUE(waitFor([&] { return game.clientFlow().opponentClock().elapsedMs() == 65000; }));
}
