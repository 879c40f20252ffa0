// A network game through the real main window: its setup window listens on
// a loopback port, a peer connection made by the test plays the other
// program, frames and chat lines go both ways, and the end of the game is
// told and recorded as a player would see it.

#include "app/app_test_support.h"
#include "app/gamescreen.h"
#include "app/mainwindow.h"
#include "club/formpw.h"
#include "club/formtable.h"
#include "core/words.h"
#include "net/peer/peerlink.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/widgets.h"

using namespace talvern;
using testsupport::whenModal;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

struct NetworkWindow {
    QTemporaryDir dir;
    ProgramFolder folder = prepareProgramFolder(dir.path() + QStringLiteral("/Talvern"));
    MainWindow window{folder};
    PeerLink peer;
    QList<int> asked;
    QStringList told;
    QList<peer::Frame> frames;
    QStringList chat;

    NetworkWindow() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.canvas()->repaint();
        QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, {450, 300});
        window.setAnswerForTests([this](int kind) {
            asked.append(kind);
            return 1;
        });
        window.setNoticeSinkForTests([this](const QString& t) { told.append(t); });
        peer.setOwnName(QStringLiteral("Peer"));
        QObject::connect(&peer, &PeerLink::frameReceived,
                         [this](const peer::Frame& f) { frames.append(f); });
        QObject::connect(&peer, &PeerLink::chatReceived,
                         [this](const QString& t) { chat.append(t); });
    }

    // The window hosts: its setup window listens, the test's peer connects.
    void host(const char* command) {
        const quint16 port = freePort();
        TFormPw* setup = window.membersTable()->welcomeWindow();
        whenModal(setup, [this, setup, port] {
            auto* name = setup->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            name->setText(QStringLiteral("Host"));
            auto* portField = setup->findChild<QLineEdit*>(QStringLiteral("Edit3"));
            portField->clear();
            QTest::keyClicks(portField, QString::number(port));
            testsupport::armAndClick(setup->findChild<StyledButton*>(QStringLiteral("CButton1")));
            peer.connectTo(QStringLiteral("127.0.0.1"), port);
        });
        window.action(QLatin1String(command))->trigger();
    }
    QPoint at(Cell c) {
        const QRect b = window.gameScreen()->boardRect();
        return b.topLeft() + QPoint(12 + (c.col - 3) * 40 + 20, 12 + (c.row - 3) * 40 + 20);
    }
    void drag(Cell from, Cell to) {
        QWidget* cv = window.canvas();
        QTest::mousePress(cv, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(cv, at(to));
        QTest::mouseRelease(cv, Qt::LeftButton, {}, at(to));
    }
};

} // namespace

TEST(NetworkWindow, HostedGameWithFramesChatAndALostPeer) {
    NetworkWindow w;
    w.host("MGameNet1");
    ASSERT_TRUE(w.window.gameShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.peer.handshakeDone(); }, 5000));
    w.peer.startDelivery();
    GameFlow& flow = w.window.flow();
    EXPECT_EQ(flow.setup().kind, GameKind::SingleNetwork);
    EXPECT_TRUE(flow.setup().host);
    EXPECT_EQ(flow.setup().opponentName, QStringLiteral("Peer"));
    EXPECT_EQ(w.peer.peerName(), QStringLiteral("Host"));
    // The server moves first; the chat is shown; a draw may be offered.
    ASSERT_EQ(flow.turn(), 2);
    EXPECT_TRUE(w.window.gameScreen()->chatList()->isVisible());
    EXPECT_TRUE(w.window.action(QStringLiteral("MNih"))->isEnabled());

    // The local step reaches the peer turned onto its board; the server's
    // first turn is not timed, so no clock frame follows it.
    w.drag({8, 8}, {7, 7});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.frames.isEmpty(); }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(w.frames.size(), 1);
    EXPECT_EQ(w.frames[0].kind, peer::Frame::Move);
    EXPECT_EQ(w.frames[0].from, (Cell{5, 5}));
    EXPECT_EQ(w.frames[0].to, (Cell{6, 6}));

    // The peer's step, its clock and a chat line.
    w.peer.sendMove({8, 8}, {7, 7});
    w.peer.sendClock(65000);
    w.peer.sendChat(QStringLiteral("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.turn() == 2; }, 5000));
    EXPECT_EQ(flow.board().at(6, 6), Side1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.window.gameScreen()->chatList()->count() == 1; }, 5000));
    EXPECT_EQ(w.window.gameScreen()->chatList()->item(0)->text(), QStringLiteral("hello"));
    EXPECT_EQ(flow.opponentClock().elapsedMs(), 65000);

    // A chat line typed on the game screen reaches the peer.
    QLineEdit* line = w.window.gameScreen()->chatLine();
    QTest::keyClicks(line, QStringLiteral("hi there"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.chat.isEmpty(); }, 5000));
    EXPECT_EQ(w.chat.first(), QStringLiteral("hi there"));
    EXPECT_EQ(w.window.gameScreen()->chatList()->count(), 2);
    EXPECT_TRUE(line->text().isEmpty());

    // The peer goes away during the game: the host is told and wins.
    w.peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flow.running(); }, 5000));
    EXPECT_EQ(flow.result(), GameResult::Won);
    EXPECT_EQ(w.told, (QStringList{wordText(w::ClientInterruptedGame, English)}));
    EXPECT_EQ(w.asked.last(), 1); // "You have won!"
}

TEST(NetworkWindow, ATournamentGameLeftUndecidedCountsAsLost) {
    NetworkWindow w;
    w.host("MGameNetT");
    ASSERT_TRUE(w.window.gameShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.peer.handshakeDone(); }, 5000));
    w.peer.startDelivery();
    EXPECT_EQ(w.window.flow().setup().kind, GameKind::NetworkTournament);
    QSignalSpy lost(&w.peer, &PeerLink::peerLost);
    w.window.action(QStringLiteral("MExitM"))->trigger();
    EXPECT_EQ(w.asked.last(),
              9); // "To leave in the menu?" with "The party will be considered lost!"
    EXPECT_TRUE(w.window.menuShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() == 1; }, 5000)); // the peer saw the close
    const TNetEntry& entry = w.window.records().net().entries[0];
    EXPECT_EQ(entry.Name1.trimmed(), QStringLiteral("Host"));
    EXPECT_EQ(entry.Name2.trimmed(), QStringLiteral("Peer"));
    EXPECT_EQ(entry.Score1, 0);
    EXPECT_EQ(entry.Score2, 1);
}

// A talkative peer: chat lines and clock frames in quick succession, as
// the client of a hosted game, all shown in order; the list keeps the
// newest thousand lines.
TEST(NetworkWindow, ManyChatLinesAndClockFrames) {
    NetworkWindow w;
    w.host("MGameNet1");
    ASSERT_TRUE(w.window.gameShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.peer.handshakeDone(); }, 5000));
    w.peer.startDelivery();
    constexpr int kLines = 1100;
    for (int i = 0; i < kLines; ++i) {
        w.peer.sendChat(QStringLiteral("line %1").arg(i));
        w.peer.sendClock(1000 * i);
        if (i % 10 == 0)
            QTest::qWait(1);
    }
    QListWidget* list = w.window.gameScreen()->chatList();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return list->count() > 0 && list->item(list->count() - 1)->text() ==
                                            QStringLiteral("line %1").arg(kLines - 1);
        },
        20000));
    EXPECT_EQ(list->count(), 1000);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("line %1").arg(kLines - 1000));
    EXPECT_EQ(w.window.flow().opponentClock().elapsedMs(), 1000 * (kLines - 1));
    EXPECT_TRUE(w.window.flow().running());
}
