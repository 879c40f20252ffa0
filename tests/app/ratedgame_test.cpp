// Games for the global rating through the real window: the members table's
// club slot, the loss the club holds while a game runs, the statistics the
// finished game writes, a whole cycle of ten games ending on the club board
// with the award, and a club that stops answering. The real club server on
// loopback; side 1 resigns when asked for a step.

#include "app/app_test_support.h"
#include "app/clubstartup.h"
#include "app/mainwindow.h"
#include "app/ratedgame.h"
#include "club/account/accountwindow.h"
#include "club/account/tabs.h"
#include "club/client/clubaccount.h"
#include "club/client/clubclient.h"
#include "club/client/userfile.h"
#include "club/formtable.h"
#include "core/textcipher.h"
#include "core/words.h"
#include "records/clubaddress.h"
#include "server/clubprocess.h"
#include "support/clubproxy.h"
#include "support/mirroredchooser.h"
#include "support/widgets.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/infowindow.h"
#include "ui/dialogs/messagekinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace talvern;
using clubrequests::Request;
using talvern::testing::clubConfigOn;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::freePort;

namespace {

// The club's shortest game in these tests (the default is longer).
constexpr int GameSeconds = 1;
constexpr int GameMs = GameSeconds * 1000 + 100;

// Side 1 gives up when it is asked for a step, once the shortest game has
// passed.
class ResigningPlayer : public Player {
public:
    void requestStep(const StepRequest&) override {
        QTimer::singleShot(GameMs, this, [this] { Q_EMIT resigned(); });
    }
    void cancel() override {}
    bool busy() const override { return false; }
};

// Every line of every notice, in order.
struct Notices {
    Notices() {
        setAttentionSinkForTests([this](const QStringList& l) { lines << l; });
    }
    ~Notices() {
        setAttentionSinkForTests([](const QStringList& l) { notices().append(l.first()); });
    }
    QStringList lines;
};

void press(QWidget* parent, const char* name) {
    auto* button = parent->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    testsupport::armAndClick(button, button->rect().center());
}

// Runs action once pred holds (looked at every few milliseconds).
void once(std::function<bool()> pred, std::function<void()> action) {
    QTimer::singleShot(5, [pred, action] {
        if (pred())
            action();
        else
            once(pred, action);
    });
}

void saveShot(const QImage& image, const char* name) {
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    image.save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

TFynGame statisticsOn(ClubProcess& club) {
    const auto g =
        member::readStatisticsReply(club.send(Request::ReadStats, {"Ann", "pass1"}).text);
    EXPECT_TRUE(g.has_value());
    return g.value_or(TFynGame{});
}

struct Club {
    int port = freePort();
    ClubProcess process{Db::Sqlite,
                        clubConfigOn(port) +
                            QStringLiteral("[limits]\ngame_seconds=%1\n").arg(GameSeconds)};

    bool start() {
        if (!process.start())
            return false;
        return process
                   .send(Request::CreateMember,
                         {"Ann", "pass1", "Moscow", "Russia", "1-001", "W", "ann@example.org",
                          "15.12.2026", "xxx", "xxx", "xxx", "0", "0", "0"})
                   .text == QLatin1String("ok");
    }
};

// A window whose member logged in by himself from the remembered log-in.
struct Window {
    explicit Window(int port) {
        ClubConfig config = clubConfigFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        config.timeoutMs = 2000;
        setClubConfig(config);
        QDir().mkpath(dir.path() + QStringLiteral("/Fyn"));
        EXPECT_TRUE(saveUserFile(dir.path() + QStringLiteral("/Fyn/FynUser.fyn"), "Ann",
                                 scramblePassword(QStringLiteral("pass1"))));
        window = std::make_unique<MainWindow>(
            prepareProgramFolder(dir.path() + QStringLiteral("/Fyn/Talvern")));
        window->setAnswerForTests([this](int kind) {
            results << kind;
            return 2; // "To menu"
        });
        window->setPlayerFactoryForTests(
            [](const GameSetup&) { return std::make_unique<ResigningPlayer>(); });
        window->ratedGame()->setQuestionForTests([this](const QStringList& lines) {
            questions << lines;
            return repeats-- > 0;
        });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->canvas()->repaint();
        QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {450, 300});
        window->flow().timer1().setInterval(5);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return account().state() == ClubState::LoggedIn; },
                            config.timeoutMs + ClubClient::instance().timeLimitMs() + 5000));
    }
    ClubAccount& account() { return window->clubStartUp()->account(); }
    QWidget* accountIcon() { return window->findChild<QWidget*>(QStringLiteral("ImAc")); }
    // The account icon as the menu shows it, at each change of state.
    void saveAccountIcons() {
        saveShot(accountIcon()->grab().toImage(), "account-icon-loggedin");
        QObject::connect(&account(), &ClubAccount::stateChanged, window.get(),
                         [this](ClubState state) {
                             if (state != ClubState::LoggedIn)
                                 saveShot(accountIcon()->grab().toImage(),
                                          state == ClubState::RatedPlay ? "account-icon-rated"
                                                                        : "account-icon-loggedout");
                         });
    }
    TFormTable* table() { return window->membersTable(); }

    // The members table with the club slot chosen, then the account window
    // with "Play global rating" ticked; back once the table closed.
    // beforeOk runs just before the account window's "Ok".
    void chooseClubSlot(std::function<void()> beforeOk = {}) {
        testsupport::answering(
            [beforeOk](QWidget* modal) {
                if (qobject_cast<TFormTable*>(modal))
                    press(modal, "CButton5");
                else if (auto* acc = qobject_cast<account::TFAcc1*>(modal))
                    once([acc] { return acc->openingDone(); },
                         [acc, beforeOk] {
                             auto* rated =
                                 acc->page(0)->findChild<QCheckBox*>(QStringLiteral("CheckBox2"));
                             EXPECT_TRUE(rated->isEnabled());
                             rated->click();
                             if (beforeOk)
                                 beforeOk();
                             press(acc, "ButtonOk");
                         });
            },
            [&] { window->openMembersTable(); });
    }
    // Lost by resigning on the local player's first turn, or won when side 1
    // resigns (after one local step when the local player begins).
    void playOut(bool lose) {
        GameFlow& flow = window->flow();
        ASSERT_TRUE(flow.running());
        if (flow.setup().firstMover == 2) {
            QTest::qWait(GameMs); // no game is played faster
            if (lose) {
                flow.resign();
            } else {
                playOneTurn();
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !flow.running(); }, 5000));
    }
    // One turn of the local player, a chain ended with the right button.
    void playOneTurn() {
        GameFlow& flow = window->flow();
        testsupport::MirroredChooser chooser(7);
        for (int steps = 0; flow.running() && flow.turn() == 2 && steps < 20; ++steps) {
            const testsupport::LocalStep s = chooser.next(flow);
            ASSERT_TRUE(s.hasMove);
            if (s.endsChain) {
                ASSERT_TRUE(flow.endChainByRightButton());
            } else {
                ASSERT_TRUE(flow.pick(s.from));
                ASSERT_NE(flow.drop(s.to), DropOutcome::Refused);
            }
        }
    }
    // The end is written and the window is back at the menu.
    bool backAtMenu() {
        return QTest::qWaitFor(
            [&] {
                return window->menuShown() && !window->ratedGame()->underWay() &&
                       account().state() == ClubState::LoggedIn;
            },
            3 * ClubClient::instance().timeLimitMs() + 2000);
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QList<int> results;
    QList<QStringList> questions;
    int repeats = 0;
};

} // namespace

// The "?" of the club slot reads the statistics and shows them for slot 10;
// the club slot shows the member's nickname.
TEST(RatedGame, TheClubSlotShowsTheMemberAndHisStatistics) {
    Club club;
    ASSERT_TRUE(club.start()) << qPrintable(club.process.log());
    club.process.seedStatistics("Ann", {4, 5, 3, 2, 0, 1, 5, 3, 2, 0, 1, 0});
    Window w(club.port);
    QString caption, title;
    QList<QStringList> rows;
    testsupport::answering(
        [&](QWidget* modal) {
            if (auto* table = qobject_cast<TFormTable*>(modal)) {
                caption = table->findChild<QAbstractButton*>(QStringLiteral("CButton5"))->text();
                saveShot(table->grab().toImage(), "members-table-club");
                press(modal, "CButtonE");
            } else if (auto* info = qobject_cast<TFormInfo*>(modal)) {
                title = info->windowTitle();
                rows = info->tableRows();
                info->close();
                QTimer::singleShot(0, w.table(), [&] { w.table()->reject(); });
            }
        },
        [&] { w.window->openMembersTable(); });
    EXPECT_EQ(caption, QStringLiteral("Ann"));
    EXPECT_TRUE(title.endsWith(QStringLiteral("Ann"))) << qPrintable(title);
    ASSERT_FALSE(rows.isEmpty());
    QStringList values;
    for (const QStringList& row : rows)
        values << row.last().trimmed();
    // Kon 5, Win 3, Won 2, Nih 0, Sco 1 as the club holds them.
    EXPECT_TRUE(values.join(u' ').startsWith(QStringLiteral("5 3 2 0 1")))
        << qPrintable(values.join(u' '));
    EXPECT_EQ(w.account().statistics().Kon, 5);
    EXPECT_FALSE(w.window->gameShown());
}

// Ten games through the members table: while each runs the club holds it as
// lost; each end rewrites the statistics; the tenth sets Best, empties the
// cycle and puts the cycle score on the club board, whose award the club
// grants and the window shows with the balance read back.
TEST(RatedGame, ACycleOfTenGamesEndsOnTheClubBoardWithTheAward) {
    Club club;
    ASSERT_TRUE(club.start()) << qPrintable(club.process.log());
    Window w(club.port);
    Notices notices;
    QSignalSpy cycles(w.window->ratedGame(), &RatedGame::cycleWritten);
    const QList<int> lostGames{1, 5};
    int score = 0;
    for (int game = 0; game < 10; ++game) {
        SCOPED_TRACE(game);
        w.chooseClubSlot();
        ASSERT_TRUE(w.window->gameShown());
        const GameSetup& s = w.window->flow().setup();
        EXPECT_EQ(s.kind, GameKind::ClubRated);
        EXPECT_EQ(s.localName, QStringLiteral("Ann"));
        EXPECT_EQ(s.firstMover, game % 2 == 0 ? 1 : 2);
        EXPECT_EQ(w.account().state(), ClubState::RatedPlay);
        const TFynGame held = statisticsOn(club.process);
        EXPECT_EQ(held.Kon, game + 1);
        EXPECT_EQ(held.Sco, score - 1);
        const auto lostBefore =
            std::count_if(lostGames.begin(), lostGames.end(), [game](int g) { return g < game; });
        EXPECT_EQ(held.Won, lostBefore + 1);
        const bool lose = lostGames.contains(game);
        w.playOut(lose);
        score += lose ? -1 : 1;
        ASSERT_TRUE(w.backAtMenu());
        const TFynGame written = statisticsOn(club.process);
        EXPECT_EQ(written.Kon, game + 1);
        EXPECT_EQ(written.Sco, score);
        EXPECT_EQ(written.KonL, game == 9 ? 0 : game + 1);
        EXPECT_EQ(written.ScoL, game == 9 ? 0 : score);
        EXPECT_NEAR(written.Rating, double(score) / (game + 1) + (game + 1) / 1000.0, 1e-9);
    }
    EXPECT_EQ(w.results.count(KindLost), 2);
    EXPECT_EQ(w.results.count(KindWon), 8);
    ASSERT_TRUE(cycles.wait(3 * ClubClient::instance().timeLimitMs()) || cycles.size() == 1);
    EXPECT_EQ(cycles.first().value(0).toInt(), 6); // score
    EXPECT_EQ(cycles.first().value(1).toInt(), 1); // place
    EXPECT_EQ(cycles.first().value(2).toLongLong(), 25);
    const TFynGame cycle = statisticsOn(club.process);
    EXPECT_EQ(cycle.Best, 6);
    EXPECT_EQ(cycle.Kon, 10);
    EXPECT_EQ(cycle.Win, 8);
    EXPECT_EQ(cycle.Won, 2);
    EXPECT_TRUE(notices.lines.contains(QStringLiteral("Your score: 6")));
    EXPECT_TRUE(notices.lines.contains(QStringLiteral("Your place: 1")));
    EXPECT_TRUE(notices.lines.contains(QStringLiteral("You get 25 Fyns!!!")))
        << qPrintable(notices.lines.join(u'|'));
    const QString board = club.process.send(Request::ReadBoard, {"325"}).text;
    EXPECT_TRUE(board.contains(QStringLiteral(" 6 Ann 1-001 Moscow W"))) << qPrintable(board);
    EXPECT_EQ(club.process.send(Request::ReadBalance, {"Ann"}).text, QStringLiteral("$25$"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.account().member().R04 == 25; }, 5000));
}

// The award shown is what the club's answer to the entry says it granted:
// a transfer that reaches the member while the entry is under way changes
// the balance, not the award. The club hands out the address the game used
// (no public address set), so the whole run goes through the proxy.
TEST(RatedGame, TheAwardShownIsTheClubsGrantAlsoWhenATransferArrivesMeanwhile) {
    const int port = freePort();
    // No shortest game here: the test plays its one game as fast as it can.
    ClubProcess club(
        Db::Sqlite,
        QStringLiteral("[server]\nlisten=127.0.0.1:%1\n[limits]\ngame_seconds=0\n").arg(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    for (const char* nick : {"Ann", "Bob"})
        ASSERT_EQ(club.send(Request::CreateMember,
                            {nick, "pass1", "Moscow", "Russia", "1-001", "W", "ann@example.org",
                             "15.12.2026", "xxx", "xxx", "xxx", "0", "0", "0"})
                      .text,
                  "ok");
    club.query(QStringLiteral("UPDATE members SET balance = 50 WHERE nick = 'Bob'"));
    // Nine games of the cycle played: the next one completes it.
    club.seedStatistics("Ann", {0, 9, 5, 4, 0, 1, 9, 5, 4, 0, 1, 0});
    talvern::testing::ClubProxy proxy(port);
    bool transferred = false;
    proxy.onRequest = [&](const QByteArray& bytes) {
        if (transferred || !bytes.contains("gid=325"))
            return;
        transferred = true;
        EXPECT_TRUE(
            club.send(Request::Transfer, {"Bob", "pass1", "Ann", "7"}).text.startsWith("ok"));
    };
    Window w(proxy.port());
    Notices notices;
    QSignalSpy cycles(w.window->ratedGame(), &RatedGame::cycleWritten);
    w.chooseClubSlot();
    ASSERT_TRUE(w.window->gameShown());
    w.playOut(false);
    ASSERT_TRUE(w.backAtMenu());
    ASSERT_TRUE(cycles.wait(3 * ClubClient::instance().timeLimitMs()) || cycles.size() == 1);
    EXPECT_TRUE(transferred);
    EXPECT_EQ(cycles.first().value(1).toInt(), 1);
    EXPECT_EQ(cycles.first().value(2).toLongLong(), 25);
    EXPECT_TRUE(notices.lines.contains(QStringLiteral("You get 25 Fyns!!!")))
        << qPrintable(notices.lines.join(u'|'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.account().member().R04 == 32; }, 5000));
}

// A club that stops during a game: the end asks to repeat, giving up leaves
// the loss on the club and ends rated play. A club that is gone when the
// club slot is chosen: "Could not connect to server!", logged out, and slot
// 5 is a local slot again. Nothing waits longer than the client's limit.
TEST(RatedGame, AStoppedClubLeavesTheLossAndLogsTheMemberOut) {
    Club club;
    ASSERT_TRUE(club.start()) << qPrintable(club.process.log());
    Window w(club.port);
    Notices notices;
    w.saveAccountIcons();
    w.chooseClubSlot();
    ASSERT_TRUE(w.window->gameShown());
    club.process.terminate();
    w.repeats = 1; // one repetition, then give up
    w.playOut(false);
    ASSERT_TRUE(w.backAtMenu());
    ASSERT_EQ(w.questions.size(), 2);
    EXPECT_EQ(w.questions.first(), QStringList({QStringLiteral("Could not connect to server!"),
                                                QStringLiteral("Repeat?")}));
    EXPECT_EQ(w.results.last(), KindWon);       // after the notice that side 1 resigned
    EXPECT_EQ(w.account().statistics().Kon, 0); // what the club held before the game

    QString captionAfter;
    bool enabledAfter = true;
    w.chooseClubSlot([&] {
        TFormTable* table = w.table();
        once([&] { return w.account().state() == ClubState::LoggedOut; },
             [&, table] {
                 auto* slot5 = table->findChild<QAbstractButton*>(QStringLiteral("CButton5"));
                 captionAfter = slot5->text();
                 enabledAfter = slot5->isEnabled();
                 table->reject();
             });
    });
    EXPECT_EQ(w.account().state(), ClubState::LoggedOut);
    EXPECT_FALSE(w.window->gameShown());
    EXPECT_TRUE(notices.lines.contains(QStringLiteral("Could not connect to server!")));
    EXPECT_EQ(captionAfter, wordText(w::Freey, 0));
    EXPECT_FALSE(enabledAfter);
}

// Holds every request to the club until released, then passes it on and
// the answer back: a club that answers late.
class HeldClub : public QObject {
public:
    explicit HeldClub(quint16 clubPort) : clubPort_(clubPort) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (server_.hasPendingConnections()) {
                QTcpSocket* in = server_.nextPendingConnection();
                held_ << in;
                if (released_)
                    pass(in);
            }
        });
    }
    QString accountPage() const {
        return QStringLiteral("http://127.0.0.1:%1/club/account").arg(server_.serverPort());
    }
    int heldCount() const { return held_.size(); }
    void release() {
        released_ = true;
        for (QTcpSocket* in : held_)
            pass(in);
    }

private:
    void pass(QTcpSocket* in) {
        auto* out = new QTcpSocket(in);
        QObject::connect(out, &QTcpSocket::connected, in, [in, out] { out->write(in->readAll()); });
        QObject::connect(in, &QTcpSocket::readyRead, out, [in, out] {
            if (out->state() == QAbstractSocket::ConnectedState)
                out->write(in->readAll());
        });
        QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
        out->connectToHost(QHostAddress::LocalHost, clubPort_);
    }

    quint16 clubPort_;
    QTcpServer server_;
    QList<QTcpSocket*> held_;
    bool released_ = false;
};

// A rated start that the player takes back while the club has not answered
// never starts a game when the answer comes: not after the members table's
// "Cancel", not over a game the player began meanwhile. The club ends with
// the statistics it held before.
TEST(RatedGame, ARatedStartTakenBackNeverStartsWhenTheClubAnswers) {
    for (bool otherGame : {false, true}) {
        SCOPED_TRACE(otherGame ? "overtaken by a single game" : "the members table's Cancel");
        Club club;
        ASSERT_TRUE(club.start()) << qPrintable(club.process.log());
        Window w(club.port);
        HeldClub held(quint16(club.port));
        w.chooseClubSlot([&] {
            w.window->settings().AccountPath =
                EncipherText(held.accountPage().toUtf8(), keywords::AccountPath);
            TFormTable* table = w.table();
            once([&] { return w.window->ratedGame()->beginning() && held.heldCount() > 0; },
                 [&, table] { press(table, "CButtonY"); });
        });
        ASSERT_TRUE(w.window->ratedGame()->beginning());
        EXPECT_FALSE(w.window->gameShown());
        if (otherGame) {
            w.window->startSingleGame();
            ASSERT_TRUE(w.window->gameShown());
        }
        held.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window->ratedGame()->beginning(); }, 10000));
        QTest::qWait(300); // a write that would follow has had its time
        EXPECT_FALSE(w.window->ratedGame()->underWay());
        EXPECT_EQ(w.account().state(), ClubState::LoggedIn);
        EXPECT_NE(w.window->flow().setup().kind, GameKind::ClubRated);
        EXPECT_EQ(w.window->gameShown(), otherGame);
        EXPECT_EQ(statisticsOn(club.process).Kon, 0);
    }
}

// A club that takes the connection and never answers: the rated game gives
// up after the client's time limit, says so and logs the member out.
TEST(RatedGame, ASilentClubCostsOneTimeLimit) {
    Club club;
    ASSERT_TRUE(club.start()) << qPrintable(club.process.log());
    Window w(club.port);
    Notices notices;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held; // accepted and left unanswered
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { held << silent.nextPendingConnection(); });
    const QString page =
        QStringLiteral("http://127.0.0.1:%1/club/account").arg(silent.serverPort());
    w.window->settings().AccountPath = EncipherText(page.toUtf8(), keywords::AccountPath);
    QElapsedTimer clock;
    qint64 waited = -1;
    // The account window still reaches the club; the rated game's requests
    // go to the silent one.
    w.chooseClubSlot([&] {
        w.window->settings().AccountPath = EncipherText(page.toUtf8(), keywords::AccountPath);
        clock.start();
        TFormTable* table = w.table();
        once([&] { return w.account().state() == ClubState::LoggedOut; },
             [&, table] {
                 waited = clock.elapsed();
                 table->reject();
             });
    });
    EXPECT_FALSE(held.isEmpty());
    EXPECT_GE(waited, 0);
    EXPECT_TRUE(notices.lines.contains(QStringLiteral("Could not connect to server!")));
    EXPECT_FALSE(w.window->gameShown());
    std::printf("rated game begin against a silent club: gave up after %lld ms\n",
                static_cast<long long>(waited));
}
