// The world tournament through real windows on the offscreen platform and
// the real club server on loopback: the account window, the lobby with its
// tables, joining and withdrawing, and whole rated games between two main
// windows over real loopback TCP.

#include "app/app_test_support.h"
#include "app/clubstartup.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "club/client/clubclient.h"
#include "club/tour/facreate.h"
#include "club/tour/ftour.h"
#include "club/tour/playerpanel.h"
#include "club/tour/tourclient.h"
#include "club/tour/tourtop10.h"
#include "core/clubpaths.h"
#include "core/touraccount.h"
#include "core/wire.h"
#include "core/words.h"
#include "game/gameflow.h"
#include "net/addresses/ownaddresses.h"
#include "net/peer/peerlink.h"
#include "records/clubaddress.h"
#include "records/settings.h"
#include "server/clubprocess.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/mirroredchooser.h"
#include "support/widgets.h"

#include <cstdio>
#include <functional>
#include <memory>

using namespace talvern;
using namespace talvern::tour;
using clubrequests::Request;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::freePort;
using testsupport::armAndClick;
using testsupport::whenModal;

namespace {

constexpr int kWaitMs = 15000;

QString key(char c) {
    return QString(kKeyLength, QLatin1Char(c));
}

bool clubIdle() {
    return QTest::qWaitFor([] { return ClubClient::instance().pending() == 0; }, kWaitMs);
}

// The real club, with accounts and tables made by its own requests.
struct Club {
    int port = freePort();
    ClubProcess process{
        Db::Sqlite,
        QStringLiteral("[server]\nlisten=127.0.0.1:%1\npublic_url=http://127.0.0.1:%1\n")
            .arg(port)};
    Club() {
        EXPECT_TRUE(process.start()) << qPrintable(process.log());
        setClubConfig(clubConfigFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    }
    QUrl stat() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(clubpaths::Stat));
    }
    bool registerAccount(const QString& nick, const QString& k) {
        return wire::okAfterLastDollar(
            process
                .send(Request::RegisterAccount,
                      {"25", nick, "1-001", "Riga", "M", "a@b.lv", k, "01.01.2026", "1000", "0",
                       "00.00.0000", "0", "0", "#"})
                .text);
    }
    bool publish(const QString& nick, const QString& k, int tablePort) {
        return wire::okAfterLastDollar(
            process
                .send(Request::PublishTable, {"25", nick, "1000", "127.0.0.1",
                                              QString::number(tablePort), k, "0", "0", "#"})
                .text);
    }
    void remove(const QString& nick, const QString& k) {
        process.send(Request::RemoveTable, {"25", nick, k});
    }
    // Rating and number of games as the club holds them.
    QStringList ratingOf(const QString& nick, const QString& k) {
        const QString reply = process.send(Request::ReadAccount, {"25", nick, k}).text;
        return wire::splitFields(wire::dollarPayload(reply, u'*').value_or(QString())).mid(2, 2);
    }
};

bool writeAccount(const QString& folder, const QString& nick, const QString& k) {
    TFynTour a;
    a.Nick = nick;
    a.City = QStringLiteral("Riga");
    a.Email = QStringLiteral("a@b.lv");
    a.Key = k;
    QFile f(folder + QLatin1Char('/') + QLatin1String(kAccountFileName));
    return f.open(QIODevice::WriteOnly) && f.write(accountFileBytes(a)) > 0;
}

// A lobby on its own, over a program folder of its own.
struct Lobby {
    QTemporaryDir dir;
    TSettings settings;
    TourClient tour;
    TFTour window;
    explicit Lobby(const QUrl& stat) : tour(dir.path(), stat), window(tour, settings) {
        settings.PeerPort = QString::number(freePort());
        window.setOwnAddressesForTests({QStringLiteral("127.0.0.1")});
    }
    bool open() {
        window.begin();
        return QTest::qWaitFor([this] { return window.state() != TFTour::State::Opening; },
                               kWaitMs) &&
               clubIdle();
    }
    StyledButton* button(const char* name) {
        return window.findChild<StyledButton*>(QLatin1String(name));
    }
    StyledButton* table(int n) {
        return button(
            QStringLiteral("ButtonT%1").arg(n, 2, 10, QChar(u'0')).toLatin1().constData());
    }
};

QString word(const Word& w) {
    return wordText(w, English);
}

} // namespace

// Opening with no account, with an account and three tables, and with a
// club that does not answer.
TEST(Lobby, OpensByTheAccountAndListsTheTables) {
    Club club;
    for (const char* nick : {"Ann", "Bob", "Cid", "Dan"})
        ASSERT_TRUE(club.registerAccount(QLatin1String(nick), key(nick[0])));
    ASSERT_TRUE(club.publish("Bob", key('B'), 7001));
    ASSERT_TRUE(club.publish("Cid", key('C'), 7002));
    ASSERT_TRUE(club.publish("Dan", key('D'), 7003));

    {
        SCOPED_TRACE("no account");
        Lobby lobby(club.stat());
        ASSERT_TRUE(lobby.open());
        EXPECT_EQ(lobby.button("ButtonAc")->text(), word(w::CreateTournamentAccount));
        EXPECT_FALSE(lobby.button("ButtonNew")->isEnabled());
        EXPECT_EQ(lobby.table(1)->text(), "Bob : 1000");
        EXPECT_FALSE(lobby.table(1)->isEnabled());
        EXPECT_TRUE(lobby.window.findChild<TourPlayerPanel*>()->text(0, 1).isEmpty());
        EXPECT_EQ(lobby.window.findChild<TourPlayerPanel*>()->text(0, 0), "Nick:");
        lobby.window.grab().save(
            QStringLiteral(TALVERN_SCREENSHOT_DIR "/tour-lobby-noaccount.png"));
    }
    {
        SCOPED_TRACE("account and three tables");
        Lobby lobby(club.stat());
        ASSERT_TRUE(writeAccount(lobby.dir.path(), "Ann", key('A')));
        ASSERT_TRUE(lobby.open());
        EXPECT_EQ(lobby.button("ButtonAc")->text(), word(w::MyTournamentAccount));
        EXPECT_TRUE(lobby.button("ButtonNew")->isEnabled());
        const char* captions[] = {"Bob : 1000", "Cid : 1000", "Dan : 1000"};
        for (int n = 1; n <= kTableCount; ++n) {
            EXPECT_EQ(lobby.table(n)->text(), n <= 3 ? QLatin1String(captions[n - 1]) : QString())
                << n;
            EXPECT_EQ(lobby.table(n)->isEnabled(), n <= 3) << n;
        }
        const auto* panel = lobby.window.findChild<TourPlayerPanel*>();
        EXPECT_EQ(panel->text(0, 1), "Ann");
        EXPECT_EQ(panel->text(1, 1), "1000");
        EXPECT_EQ(panel->text(2, 1), "1");
        EXPECT_EQ(panel->text(3, 1), "0");
        lobby.window.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/tour-lobby-tables.png"));

        // The club stops: "Refresh" shows "No Connect" on the first table and
        // for the place; the other tables keep what they showed.
        club.process.terminate();
        armAndClick(lobby.button("ButtonUp"));
        ASSERT_TRUE(clubIdle());
        EXPECT_EQ(lobby.table(1)->text(), word(w::NoConnect));
        EXPECT_EQ(lobby.table(2)->text(), "Cid : 1000");
        EXPECT_EQ(panel->text(2, 1), word(w::NoConnect));
    }
    {
        SCOPED_TRACE("club stopped");
        Lobby lobby(club.stat());
        ASSERT_TRUE(writeAccount(lobby.dir.path(), "Ann", key('A')));
        notices().clear();
        ASSERT_TRUE(lobby.open());
        EXPECT_EQ(notices(), QStringList{word(w::ServerDoesNotRespond)});
        EXPECT_FALSE(lobby.window.isVisible());
        EXPECT_EQ(lobby.window.result(), QDialog::Rejected);
    }
}

// The lobby lists the machine's addresses as the setup window of the direct
// game does: the interfaces, the address the club sees (from its address
// page) and the loopback address, with their hints. Without an account,
// "Refresh" enables the occupied tables, and a click on one says that a
// tournament account comes first and sends nothing.
TEST(Lobby, ListsTheAddressesTheClubSeesAndAsksForAnAccountFirst) {
    Club club;
    ASSERT_TRUE(club.registerAccount("Bob", key('B')));
    ASSERT_TRUE(club.publish("Bob", key('B'), 7001));
    Lobby lobby(club.stat());
    lobby.window.setOwnAddressesForTests({});
    ASSERT_TRUE(lobby.open());
    const QStringList expected = ownAddressFields(listInterfaceAddresses(), "127.0.0.1");
    auto field = [&](int i) {
        return lobby.window.findChild<QLineEdit*>(QStringLiteral("EditIP%1").arg(i + 1));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return field(expected.size() - 2)->text() == "127.0.0.1"; },
                                kWaitMs));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(field(i)->text(), expected.value(i)) << i;
    EXPECT_EQ(field(expected.size() - 1)->toolTip(), "Loop");
    EXPECT_EQ(field(expected.size() - 2)->toolTip(), clubConfig().externalAddressUrl);
    // The address the club sees may be chosen for the table.
    QTest::mouseClick(field(expected.size() - 2), Qt::LeftButton);
    EXPECT_EQ(lobby.window.chosenAddress(), expected.size() - 1);
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    lobby.window.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/tour-lobby-addresses.png"));

    EXPECT_FALSE(lobby.table(1)->isEnabled());
    armAndClick(lobby.button("ButtonUp"));
    ASSERT_TRUE(clubIdle());
    EXPECT_TRUE(lobby.table(1)->isEnabled());
    EXPECT_FALSE(lobby.table(2)->isEnabled());
    EXPECT_FALSE(lobby.button("ButtonNew")->isEnabled());
    notices().clear();
    armAndClick(lobby.table(1));
    EXPECT_EQ(notices(), QStringList{word(w::CreateTournamentAccountFirst)});
    EXPECT_EQ(ClubClient::instance().pending(), 0);
    EXPECT_EQ(lobby.window.state(), TFTour::State::Browsing);
    for (int l = 0; l < 4; ++l)
        EXPECT_FALSE(wordText(w::CreateTournamentAccountFirst, l).isEmpty());
}

// The account window: the lamps and "Create" follow the texts, the typing
// filter refuses spaces, "Create" writes the file (owner only) and registers
// the account; a refusal of the club leaves no file, so the player can try
// again; a file that is there already stops "Create".
TEST(AccountWindow, CreatesTheAccountAndARefusalLeavesNoFile) {
    Club club;
    ASSERT_TRUE(club.registerAccount("Taken", key('T')));
    const auto fillIn = [](TFAcCreate& window, const QString& nick) {
        auto* nickField = window.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QTest::keyClicks(nickField, nick + QStringLiteral(" "));
        QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Edit2")), "Riga");
        QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Edit3")), "me@x.lv");
        return nickField->text();
    };
    struct Case {
        const char* nick;
        bool fileThere;
        const Word& notice;
        bool valid;
    };
    const Case cases[] = {{"Taken", false, w::FailedToCreateAccountOnServer, false},
                          {"Ann", true, w::AlreadyExists, false},
                          {"Ann", false, w::TournamentAccountCreated, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick);
        QTemporaryDir dir;
        TourClient tour(dir.path(), club.stat());
        if (c.fileThere)
            QFile(tour.accountFilePath()).open(QIODevice::WriteOnly);
        TFAcCreate window(tour, English, 0);
        auto* create = window.findChild<StyledButton*>(QStringLiteral("Button2"));
        EXPECT_FALSE(create->isEnabled());
        EXPECT_EQ(window.lamp(0), Lamp::Red);
        EXPECT_EQ(fillIn(window, QLatin1String(c.nick)), QLatin1String(c.nick)); // no space
        EXPECT_EQ(window.lamp(0), Lamp::Green);
        EXPECT_EQ(window.lamp(2), Lamp::Green);
        EXPECT_EQ(tour.account().Key.size(), kKeyLength);
        ASSERT_TRUE(create->isEnabled());
        notices().clear();
        whenModal(&window, [&] {
            if (c.valid)
                window.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/tour-account.png"));
            armAndClick(create);
            EXPECT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, kWaitMs));
            window.accept();
        });
        EXPECT_EQ(window.run(), c.valid);
        ASSERT_EQ(notices().size(), 1);
        EXPECT_TRUE(notices().first().endsWith(word(c.notice))) << notices().first().toStdString();
        EXPECT_EQ(QFile::exists(tour.accountFilePath()), c.fileThere || c.valid);
        if (!c.valid)
            continue;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(tour.accountFilePath()) & others, QFile::Permissions());
        EXPECT_EQ(club.ratingOf("Ann", tour.account().Key), QStringList({"1000", "0"}));
        EXPECT_FALSE(create->isEnabled());
    }
}

// An account file whose account the club no longer knows: "Create" offers
// to register afresh, and the new account replaces the file.
TEST(AccountWindow, AStaleAccountFileMayBeRegisteredAgain) {
    Club club;
    QTemporaryDir dir;
    TourClient tour(dir.path(), club.stat());
    ASSERT_TRUE(writeAccount(dir.path(), "Ann", key('A')));
    AccountRead read = AccountRead::Valid;
    QObject receiver;
    tour.readAccount(&receiver, [&](AccountRead r) { read = r; });
    ASSERT_TRUE(clubIdle());
    EXPECT_EQ(read, AccountRead::Unknown);
    EXPECT_TRUE(tour.staleAccountFile());

    TFAcCreate window(tour, English, 0);
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Edit1")), "Ann");
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Edit2")), "Riga");
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Edit3")), "me@x.lv");
    auto* create = window.findChild<StyledButton*>(QStringLiteral("Button2"));
    ASSERT_TRUE(create->isEnabled());
    int asked = 0;
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->objectName() == QLatin1String("RegisterAgainQuestion")) {
            ++asked;
            box->button(QMessageBox::Yes)->click();
        }
    });
    yes.start(20);
    notices().clear();
    whenModal(&window, [&] {
        armAndClick(create);
        EXPECT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, kWaitMs));
        window.accept();
    });
    EXPECT_TRUE(window.run());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(notices(), QStringList{word(w::TournamentAccountCreated)});
    EXPECT_FALSE(tour.staleAccountFile());
    EXPECT_EQ(club.ratingOf("Ann", tour.account().Key), QStringList({"1000", "0"}));
    QFile stored(tour.accountFilePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const auto file = readAccountFile(stored.readAll());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Key, tour.account().Key);
}

// A table withdrawn after the last list is not joined; the own table is
// published, refuses to close while open, and is withdrawn; a port that is
// no port is never published; and none of it moves the rating.
TEST(Lobby, WithdrawnTablesInvalidPortsAndClosingWithoutAGame) {
    Club club;
    ASSERT_TRUE(club.registerAccount("Ann", key('A')));
    ASSERT_TRUE(club.registerAccount("Bob", key('B')));
    ASSERT_TRUE(club.registerAccount("Cid", key('C')));
    // The newest table first, then by nick: Bob's is first either way.
    ASSERT_TRUE(club.publish("Cid", key('C'), 7002));
    ASSERT_TRUE(club.publish("Bob", key('B'), 7001));
    Lobby lobby(club.stat());
    ASSERT_TRUE(writeAccount(lobby.dir.path(), "Ann", key('A')));
    ASSERT_TRUE(lobby.open());
    ASSERT_EQ(lobby.table(1)->text(), "Bob : 1000");
    ASSERT_EQ(lobby.table(2)->text(), "Cid : 1000");

    // Bob's table goes and Cid's moves up into its place: Cid's is not joined
    // instead, the list is shown anew. Then Cid's goes and its place is empty.
    struct Step {
        const char* removed;
        char key;
        const char* firstAfter;
    };
    for (const Step& step : {Step{"Bob", 'B', "Cid : 1000"}, Step{"Cid", 'C', ""}}) {
        SCOPED_TRACE(step.removed);
        club.remove(QLatin1String(step.removed), key(step.key));
        notices().clear();
        armAndClick(lobby.table(1));
        ASSERT_TRUE(clubIdle());
        EXPECT_EQ(notices(), QStringList{word(w::TableGoneOrConnectionLost)});
        EXPECT_EQ(lobby.window.link(), nullptr);
        EXPECT_EQ(lobby.window.state(), TFTour::State::Browsing);
        EXPECT_EQ(lobby.table(1)->text(), QLatin1String(step.firstAfter));
    }
    EXPECT_FALSE(lobby.table(1)->isEnabled());

    auto* port = lobby.window.findChild<QLineEdit*>(QStringLiteral("EditPort"));
    const QString goodPort = port->text();
    for (const char* bad : {"", "0", "65536"}) {
        port->setText(QLatin1String(bad));
        armAndClick(lobby.button("ButtonNew"));
        EXPECT_EQ(lobby.window.findChild<QLabel*>(QStringLiteral("LabelInf"))->text(),
                  word(w::TablePortInvalid))
            << bad;
        EXPECT_EQ(lobby.window.state(), TFTour::State::Browsing) << bad;
    }
    QTest::keyClicks(port, "x");
    EXPECT_EQ(port->text(), lobby.settings.PeerPort); // letters vanish
    port->setText(goodPort);

    armAndClick(lobby.button("ButtonNew"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return lobby.window.state() == TFTour::State::OwnTable; }, kWaitMs));
    ASSERT_TRUE(clubIdle());
    EXPECT_EQ(lobby.button("ButtonNew")->text(), word(w::Cancel));
    EXPECT_FALSE(lobby.button("ButtonOk")->isEnabled());
    lobby.window.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/tour-lobby-owntable.png"));
    EXPECT_EQ(wire::dollarRecords(club.process.send(Request::ListTables, {"25"}).text).size(), 1);
    QTest::keyClick(&lobby.window, Qt::Key_Escape);
    EXPECT_TRUE(lobby.window.isVisible()); // refused while the table is open

    armAndClick(lobby.button("ButtonNew"));
    ASSERT_TRUE(clubIdle());
    EXPECT_EQ(lobby.window.state(), TFTour::State::Browsing);
    EXPECT_TRUE(wire::dollarRecords(club.process.send(Request::ListTables, {"25"}).text).isEmpty());
    QTest::keyClick(&lobby.window, Qt::Key_Escape);
    EXPECT_FALSE(lobby.window.isVisible());
    ASSERT_TRUE(clubIdle());
    EXPECT_EQ(club.ratingOf("Ann", key('A')), QStringList({"1000", "0"}));
}

// A table whose program accepts the connection and never answers: the join
// gives up after our time limit, like a table nobody listens at.
TEST(Lobby, AJoinThatIsNeverAnsweredEnds) {
    Club club;
    ASSERT_TRUE(club.registerAccount("Ann", key('A')));
    ASSERT_TRUE(club.registerAccount("Bob", key('B')));
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(club.publish("Bob", key('B'), silent.serverPort()));
    Lobby lobby(club.stat());
    lobby.window.setJoinTimeLimitMs(300);
    ASSERT_TRUE(writeAccount(lobby.dir.path(), "Ann", key('A')));
    ASSERT_TRUE(lobby.open());
    notices().clear();
    armAndClick(lobby.table(1));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return lobby.window.state() == TFTour::State::Joining; }, kWaitMs));
    EXPECT_FALSE(lobby.button("ButtonNew")->isEnabled());
    QTest::keyClick(&lobby.window, Qt::Key_Escape);
    EXPECT_TRUE(lobby.window.isVisible()); // refused while joining
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices().isEmpty(); }, kWaitMs));
    EXPECT_EQ(notices(), QStringList{word(w::NoAccessibleGames)});
    EXPECT_EQ(lobby.window.state(), TFTour::State::Browsing);
    EXPECT_TRUE(lobby.button("ButtonNew")->isEnabled());
    EXPECT_NE(silent.nextPendingConnection(), nullptr); // it was connected to
}

// The top ten draws one line per record the reply holds, "No Connect" when
// the request failed and the number of players only when it is known.
TEST(TopTenWindow, DrawsTheRecordsOfTheReply) {
    QTemporaryDir dir;
    TourClient tour(dir.path(), QUrl(QStringLiteral("http://127.0.0.1:9/club/stat")));
    TFormTourTop10 window(tour, English, 0);
    const QList<TFynTour> four = readTopAccounts(
        "$1 Ann 1-001 Riga W 1030 2*$2 Bob 2-003 Oslo M 1015 1*$3 Cid 1-010 Kyiv M 1000 0*"
        "$4 Dan 3-001 Lima M 985 1*");
    window.drawList(true, four, 4);
    EXPECT_EQ(window.linesDrawn(), 4);
    const QImage withPlayers = window.picture();
    window.drawList(true, four, -1);
    EXPECT_NE(window.picture(), withPlayers); // "Total Players" is gone
    window.drawList(false, readTopAccounts(QString()), -1);
    EXPECT_EQ(window.linesDrawn(), 0);
}

namespace {

// Runs the action on the first modal window of type T to show up.
template <typename T> void whenModalOfType(std::function<void(T*)> action) {
    QTimer::singleShot(5, [action] {
        if (auto* t = qobject_cast<T*>(QApplication::activeModalWidget()); t && t->isVisible())
            action(t);
        else
            whenModalOfType<T>(action);
    });
}

// One program: its main window on the menu screen, talking to the club.
struct Side {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QStringList told;
    explicit Side(const Club& club) {
        window = std::make_unique<MainWindow>(prepareProgramFolder(dir.path() + "/Talvern"));
        window->setAnswerForTests([](int) { return 1; });
        window->setNoticeSinkForTests([this](const QString& t) { told << t; });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->canvas()->repaint();
        QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {450, 300});
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->clubStartUp()->answered(); }, kWaitMs));
        EXPECT_EQ(QUrl(window->settings().StatUrl).port(), club.port);
    }
    // A click on the menu screen's tournament picture.
    TFTour* openLobby() {
        QTest::mouseClick(window->findChild<ClubButton*>(QStringLiteral("ImTour")), Qt::LeftButton);
        TFTour* lobby = window->tournamentLobby();
        EXPECT_TRUE(lobby);
        EXPECT_TRUE(
            QTest::qWaitFor([lobby] { return lobby->state() != TFTour::State::Opening; }, kWaitMs));
        EXPECT_TRUE(clubIdle());
        return lobby;
    }
    StyledButton* lobbyButton(const QString& name) {
        return window->tournamentLobby()->findChild<StyledButton*>(name);
    }
    // Through the lobby's account button and the account window.
    void createAccount(const QString& nick) {
        whenModalOfType<TFAcCreate>([nick](TFAcCreate* account) {
            QTest::keyClicks(account->findChild<QLineEdit*>(QStringLiteral("Edit1")), nick);
            QTest::keyClicks(account->findChild<QLineEdit*>(QStringLiteral("Edit2")), "Riga");
            QTest::keyClicks(account->findChild<QLineEdit*>(QStringLiteral("Edit3")), "me@x.lv");
            notices().clear();
            armAndClick(account->findChild<StyledButton*>(QStringLiteral("Button2")));
            EXPECT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, kWaitMs));
            account->accept();
        });
        armAndClick(lobbyButton(QStringLiteral("ButtonAc")));
        EXPECT_TRUE(clubIdle());
        EXPECT_EQ(notices(), QStringList{word(w::TournamentAccountCreated)});
    }
    // Chooses the loopback address by a click and opens a table on a free port.
    void createTable() {
        TFTour* lobby = window->tournamentLobby();
        for (int i = 1; i <= 6; ++i) {
            auto* field = lobby->findChild<QLineEdit*>(QStringLiteral("EditIP%1").arg(i));
            if (field->text() == QLatin1String("127.0.0.1"))
                QTest::mouseClick(field, Qt::LeftButton);
        }
        auto* port = lobby->findChild<QLineEdit*>(QStringLiteral("EditPort"));
        port->clear();
        QTest::keyClicks(port, QString::number(freePort()));
        armAndClick(lobbyButton(QStringLiteral("ButtonNew")));
        EXPECT_TRUE(QTest::qWaitFor([lobby] { return lobby->state() == TFTour::State::OwnTable; },
                                    kWaitMs));
    }
    GameFlow& flow() { return window->flow(); }
};

// An account on the club and in the side's own file, as the account window
// leaves them.
bool giveAccount(Club& club, Side& side, const QString& nick, const QString& k) {
    return club.registerAccount(nick, k) &&
           writeAccount(side.window->tourClient()->accountFilePath().section('/', 0, -2), nick, k);
}

// The table's owner and the one who sits down: both lobbies close, both
// boards show, the charge in advance is on the club.
void sitDown(Side& host, Side& guest, const QString& hostCaption) {
    guest.openLobby();
    ASSERT_EQ(guest.lobbyButton(QStringLiteral("ButtonT01"))->text(), hostCaption);
    QElapsedTimer clickToBoards;
    clickToBoards.start();
    armAndClick(guest.lobbyButton(QStringLiteral("ButtonT01")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host.window->gameShown() && guest.window->gameShown(); }, kWaitMs));
    std::printf("click on a table to both boards shown: %lld ms\n",
                static_cast<long long>(clickToBoards.elapsed()));
    EXPECT_EQ(host.window->tournamentLobby(), nullptr);
    EXPECT_EQ(guest.window->tournamentLobby(), nullptr);
    EXPECT_EQ(host.flow().setup().kind, GameKind::WorldTournament);
    EXPECT_EQ(host.flow().setup().firstMover, 2);
    EXPECT_EQ(guest.flow().setup().firstMover, 1);
}

} // namespace

// Two programs create their accounts in the account window, one opens a
// table, the other sits down, and the computer's search plays both sides to
// the end: the club then holds 1015 and 985 (985 each while the game ran)
// and its top ten lists both with one game.
TEST(WorldTournament, AccountsTableRatedGameAndTopTen) {
    Club club;
    Side host(club), guest(club);
    host.openLobby();
    host.createAccount(QStringLiteral("Alpha"));
    EXPECT_TRUE(host.lobbyButton(QStringLiteral("ButtonNew"))->isEnabled());
    host.createTable();
    guest.openLobby();
    guest.createAccount(QStringLiteral("Beta"));
    armAndClick(guest.lobbyButton(QStringLiteral("ButtonOk")));
    ASSERT_EQ(guest.window->tournamentLobby(), nullptr);
    sitDown(host, guest, QStringLiteral("Alpha : 1000"));
    ASSERT_TRUE(clubIdle());
    const QString alphaKey = host.window->tourClient()->account().Key;
    const QString betaKey = guest.window->tourClient()->account().Key;
    EXPECT_EQ(club.ratingOf("Alpha", alphaKey), QStringList({"985", "1"}));
    EXPECT_EQ(club.ratingOf("Beta", betaKey), QStringList({"985", "1"}));
    EXPECT_TRUE(wire::dollarRecords(club.process.send(Request::ListTables, {"25"}).text).isEmpty());

    testsupport::MirroredLocal hostPlays(host.flow(), 7), guestPlays(guest.flow(), 11);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (hostPlays.myTurn())
                hostPlays.completeTurn();
            if (guestPlays.myTurn())
                guestPlays.completeTurn();
            return !host.flow().running() && !guest.flow().running();
        },
        120000));
    ASSERT_TRUE(clubIdle());
    // A drawn game would leave 1000 each; these two searches decide it.
    const GameResult hostResult = host.flow().result();
    const GameResult guestResult = guest.flow().result();
    const auto settled = [](GameResult r) {
        return r == GameResult::Won ? "1015" : r == GameResult::Lost ? "985" : "1000";
    };
    EXPECT_NE(hostResult, GameResult::Drawn);
    EXPECT_EQ(guestResult, hostResult == GameResult::Won    ? GameResult::Lost
                           : hostResult == GameResult::Lost ? GameResult::Won
                                                            : GameResult::Drawn);
    EXPECT_EQ(host.flow().endReason(), GameEnd::Target); // played out, not broken off
    EXPECT_EQ(guest.flow().endReason(), GameEnd::Target);
    EXPECT_TRUE(host.told.isEmpty() && guest.told.isEmpty());
    EXPECT_EQ(club.ratingOf("Alpha", alphaKey), QStringList({settled(hostResult), "1"}));
    EXPECT_EQ(club.ratingOf("Beta", betaKey), QStringList({settled(guestResult), "1"}));

    const QStringList top =
        wire::dollarRecords(club.process.send(Request::TopAccounts, {"25"}).text);
    ASSERT_EQ(top.size(), 2);
    for (const QString& record : top)
        EXPECT_EQ(wire::splitFields(record).value(7), "1") << record.toStdString();
    TFormTourTop10 topTen(*host.window->tourClient(), English, 0);
    topTen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topTen.linesDrawn() == 2; }, kWaitMs));
    topTen.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/tour-top10.png"));
}

// The table's owner never moves: his clock reaches the limit (shortened
// here from five minutes), the time-out frame goes out, the peer wins and
// both ratings are settled.
TEST(WorldTournament, TheTimeLimitLosesTheGameAndSettlesBothRatings) {
    Club club;
    Side host(club), guest(club);
    ASSERT_TRUE(giveAccount(club, host, "Host", key('H')));
    ASSERT_TRUE(giveAccount(club, guest, "Guest", key('G')));
    host.window->setWorldTimeLimitMsForTests(1500);
    host.openLobby();
    host.createTable();
    sitDown(host, guest, QStringLiteral("Host : 1000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.flow().running() && !guest.flow().running(); },
                                kWaitMs));
    EXPECT_EQ(host.flow().endReason(), GameEnd::LocalTimeUp);
    EXPECT_EQ(guest.flow().endReason(), GameEnd::OpponentTimeUp);
    EXPECT_EQ(guest.flow().result(), GameResult::Won);
    ASSERT_TRUE(clubIdle());
    EXPECT_EQ(club.ratingOf("Host", key('H')), QStringList({"985", "1"}));
    EXPECT_EQ(club.ratingOf("Guest", key('G')), QStringList({"1015", "1"}));
}

// The one who sat down leaves the game undecided: his rating stays as
// charged in advance (a loss), and the table's owner, whose peer left, wins.
TEST(WorldTournament, AGameLeftUndecidedStandsAsLostAndTheOtherSideWins) {
    Club club;
    Side host(club), guest(club);
    ASSERT_TRUE(giveAccount(club, host, "Host", key('H')));
    ASSERT_TRUE(giveAccount(club, guest, "Guest", key('G')));
    host.openLobby();
    host.createTable();
    sitDown(host, guest, QStringLiteral("Host : 1000"));
    ASSERT_TRUE(clubIdle());
    guest.window->leaveGameForMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.flow().running(); }, kWaitMs));
    EXPECT_EQ(host.flow().endReason(), GameEnd::OpponentLost);
    EXPECT_EQ(host.flow().result(), GameResult::Won);
    EXPECT_EQ(host.told, QStringList{word(w::ClientInterruptedGame)});
    ASSERT_TRUE(clubIdle());
    EXPECT_EQ(club.ratingOf("Host", key('H')), QStringList({"1015", "1"}));
    EXPECT_EQ(club.ratingOf("Guest", key('G')), QStringList({"985", "1"}));
}
