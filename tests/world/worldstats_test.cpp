// World statistics: the reply reader and the counters of a game (tables), the
// launch report of real main windows against the real club server (a unique
// start once per installation, also across restarts, retried after a
// failure, none under the "kaq" label), game reports raising the totals the
// statistics window shows, the like, and a stopped club.

#include "world_test_support.h"

#include "app/app_test_support.h"
#include "club/formpw.h"
#include "club/formtable.h"
#include "club/stats/formstat.h"
#include "net/peer/peerlink.h"
#include "records/localrecords.h"
#include "records/settings.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>

using namespace talvern;
using namespace talvern::testing;
using testsupport::armAndClick;
using testsupport::whenModal;

namespace {

// Characters 6 and 7 of the settings file's second line: "R" when the
// installation is counted, "L" when a like has been sent.
QByteArray countedAndLiked(const QString& folder) {
    QFile f(settingsFilePath(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().split('\n').value(1).mid(5, 2);
}

std::array<qint64, 7> firstSeven(const TFynStat& s) {
    std::array<qint64, 7> out{};
    std::copy_n(s.StatX.begin(), 7, out.begin());
    return out;
}

} // namespace

TEST(WorldStatsReply, ReadsTheTotalsAndFailsOnAnUnreadableNumber) {
    const QString counters = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12");
    struct Case {
        const char* what;
        QString reply;
        bool ok;
    } cases[] = {
        {"the club's reply", QStringLiteral("$40 7 2 Bob ") + counters + QStringLiteral(" 0 #*"),
         true},
        {"no like yet", QStringLiteral("$40 7 0 # ") + counters + QStringLiteral(" 0 #*"), true},
        {"text before the payload", QStringLiteral("x$40 7 2 Bob ") + counters + " 0 #*", true},
        {"a counter is a word", QStringLiteral("$40 7 2 Bob 1 2 x 4 5 6 7 8 9 10 11 12 0 #*"),
         false},
        {"the counters end early", QStringLiteral("$40 7 2 Bob 1 2 3*"), false},
        {"likes unreadable", QStringLiteral("$40 7 two Bob ") + counters + " 0 #*", false},
        {"no payload", QStringLiteral("no"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        const auto s = worldstats::readStatReply(c.reply);
        EXPECT_EQ(s.has_value(), c.ok) << c.what;
        if (!s || !c.ok)
            continue;
        EXPECT_EQ(s->Stat1, 40) << c.what;
        EXPECT_EQ(s->Stat2, 7) << c.what;
        EXPECT_EQ(s->StatX[0], 1) << c.what;
        EXPECT_EQ(s->StatX[11], 12) << c.what;
        EXPECT_EQ(s->StatY, 0) << c.what;
        EXPECT_EQ(s->StatZ, QStringLiteral("#")) << c.what;
    }
    EXPECT_EQ(worldstats::readStatReply(cases[0].reply)->Stat4, QStringLiteral("Bob"));
}

TEST(WorldStatsReply, CountersOfOneGame) {
    using R = TournamentResult;
    using K = GameKind;
    struct Case {
        K kind;
        bool host;
        R result;
        worldstats::GameCounters counters;
    } cases[] = {
        {K::SingleVsComputer, false, R::Won, {1, 1, 0, 0, 1, 0, 0}},
        {K::SingleVsComputer, false, R::Lost, {1, 0, 1, 0, 0, 1, 0}},
        {K::LocalTournament, false, R::Drawn, {1, 0, 0, 1, 0, 0, 0}},
        {K::ClubRated, false, R::Won, {1, 1, 0, 0, 1, 0, 0}},
        {K::SingleNetwork, true, R::Won, {0, 0, 0, 0, 0, 0, 1}},
        {K::NetworkTournament, true, R::Lost, {0, 0, 0, 0, 0, 0, 1}},
        {K::WorldTournament, true, R::Drawn, {0, 0, 0, 0, 0, 0, 1}},
        // The client of a network game reports nothing: the server counts it.
        {K::SingleNetwork, false, R::Won, {}},
        {K::WorldTournament, false, R::Lost, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(worldstats::gameCounters(c.kind, c.host, c.result), c.counters)
            << int(c.kind) << " host " << c.host << " result " << int(c.result);
}

// The first launch of an installation reports a unique start; once that has
// gone through, later launches (a restart reads the settings file) report
// plain starts only.
TEST(LaunchReport, UniqueStartOnceAcrossRestarts) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    useClub(port);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Talvern");
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        GameWindow w(folder);
        ASSERT_TRUE(w.settle());
        EXPECT_TRUE(w.window->settings().InstallCounted);
        EXPECT_EQ(countedAndLiked(folder), QByteArray("R#"));
        const TFynStat totals = worldTotals(club);
        EXPECT_EQ(totals.Stat1, launch);
        EXPECT_EQ(totals.Stat2, 1);
    }
}

// A unique start that fails leaves the installation uncounted; the next
// launch reports it again. Under the "kaq" label nothing is reported.
TEST(LaunchReport, FailedUniqueStartIsRetriedAndKaqSkipsIt) {
    const int port = freePort();
    useClub(port, 1000);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Talvern");
    {
        GameWindow w(folder); // nobody listens on the port yet
        ASSERT_TRUE(w.settle());
        EXPECT_FALSE(w.window->settings().InstallCounted);
        EXPECT_FALSE(w.window->refusedRecords());
    }
    EXPECT_EQ(countedAndLiked(folder), QByteArray("##"));

    ClubProcess club(Db::Sqlite, clubConfigOn(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    {
        GameWindow w(folder);
        ASSERT_TRUE(w.settle());
        EXPECT_TRUE(w.window->settings().InstallCounted);
    }
    EXPECT_EQ(countedAndLiked(folder), QByteArray("R#"));
    TFynStat totals = worldTotals(club);
    EXPECT_EQ(totals.Stat1, 1);
    EXPECT_EQ(totals.Stat2, 1);

    // Records labelled "kaq": no report, and the settings file stays as it was.
    ClubRecords records = firstClubRecords();
    records.checksumLine = QStringLiteral("Talvernkaq");
    QFile clb(folder + QStringLiteral("/Talvern.clb"));
    ASSERT_TRUE(clb.open(QIODevice::WriteOnly | QIODevice::Truncate));
    clb.write(formatClubRecords(records));
    clb.close();
    {
        GameWindow w(folder);
        ASSERT_TRUE(w.settle());
        ASSERT_EQ(w.window->records().label(), QStringLiteral("kaq"));
    }
    totals = worldTotals(club);
    EXPECT_EQ(totals.Stat1, 1);
}

// Games end: a lost single game against the computer and a hosted network
// game each send their counters, and the statistics window opened from the
// menu shows the new totals.
TEST(GameReport, FinishedGamesRaiseTheTotalsInTheWindow) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    useClub(port);
    QTemporaryDir dir;
    GameWindow w(dir.path() + QStringLiteral("/Talvern"));
    ASSERT_TRUE(w.settle());
    w.toMenu();
    for (int game = 0; game < 2; ++game) {
        w.window->action(QStringLiteral("MGamePC1"))->trigger();
        ASSERT_TRUE(w.window->gameShown());
        w.window->resignGame(); // answered "yes": the person loses
        ASSERT_FALSE(w.window->flow().running());
        w.window->leaveGameForMenu();
        ASSERT_TRUE(w.window->menuShown());
    }
    // A network game this window hosts: the peer goes away and the host
    // wins; only R7 counts it.
    PeerLink peer;
    peer.setOwnName(QStringLiteral("Peer"));
    const quint16 peerPort = quint16(freePort());
    TFormPw* setup = w.window->membersTable()->welcomeWindow();
    whenModal(setup, [&] {
        setup->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Host"));
        auto* portField = setup->findChild<QLineEdit*>(QStringLiteral("Edit3"));
        portField->clear();
        QTest::keyClicks(portField, QString::number(peerPort));
        armAndClick(setup->findChild<StyledButton*>(QStringLiteral("CButton1")));
        peer.connectTo(QStringLiteral("127.0.0.1"), peerPort);
    });
    w.window->action(QStringLiteral("MGameNet1"))->trigger();
    ASSERT_TRUE(w.window->gameShown());
    ASSERT_TRUE(w.window->flow().setup().host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.handshakeDone(); }, 5000));
    peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window->flow().running(); }, 5000));
    EXPECT_EQ(w.window->flow().result(), GameResult::Won);
    w.window->leaveGameForMenu();
    ASSERT_TRUE(clubClientQuiet());
    EXPECT_EQ(firstSeven(worldTotals(club)), (std::array<qint64, 7>{2, 0, 2, 0, 0, 2, 1}));

    // The window opens modally from the menu; a timer reads it once filled.
    QStringList values;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<TFStat*>(QApplication::activeModalWidget());
        if (!shown || !shown->statsAnswered())
            return;
        look.stop();
        for (int r = 0; r < StatGrid::kRows; ++r)
            values << shown->grid()->cell(r, 1);
        shown->accept();
    });
    look.start();
    w.clickClubButton("ImStat");
    ASSERT_EQ(values.size(), StatGrid::kRows);
    EXPECT_EQ(values.mid(4), (QStringList{"2", "0", "2", "0", "0", "2", "1"}));
    EXPECT_EQ(values[0], QStringLiteral("1")); // this run's start
    EXPECT_EQ(values[3], QStringLiteral("#")); // no like yet
}

// "Incognito" asks for a nickname; closing the box keeps "Incognito", which
// passes the check, and the like goes out under it. The button is disabled
// then, and in the next run, which reads the settings file.
TEST(Like, UnderIncognitoAndDisabledInTheNextRun) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    useClub(port);
    QTemporaryDir dir;
    TSettings s;
    ReadSettings(s, dir.path(), clubConfig());
    s.GuestNick = QStringLiteral("Incognito");
    s.LikeSent = false;
    s.StatUrl = clubBase(port) + QStringLiteral("club/stat");
    {
        TFStat window(s, dir.path());
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.statsAnswered(); }, 10000));
        EXPECT_EQ(window.grid()->cell(2, 1), QStringLiteral("0"));
        auto* like = window.findChild<StyledButton*>(QStringLiteral("Button2"));
        ASSERT_TRUE(like->isEnabled());
        QSignalSpy answered(&window, &TFStat::likeAnswered);
        int asked = 0;
        QTimer closer; // closes the nickname box without a change
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            closer.stop();
            ++asked;
            EXPECT_EQ(box->textValue(), QStringLiteral("Incognito"));
            EXPECT_EQ(box->labelText(), QStringLiteral("Nick"));
            box->reject();
        });
        closer.start();
        armAndClick(like, like->rect().center());
        ASSERT_TRUE(answered.wait(10000));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(answered.first().first().toBool());
        EXPECT_FALSE(like->isEnabled());
        EXPECT_EQ(window.grid()->cell(2, 1), QStringLiteral("1"));
        EXPECT_EQ(window.grid()->cell(3, 1), QStringLiteral("Incognito"));
    }
    const TFynStat totals = worldTotals(club);
    EXPECT_EQ(totals.Stat3, 1);
    EXPECT_EQ(totals.Stat4, QStringLiteral("Incognito"));

    TSettings next;
    ReadSettings(next, dir.path(), clubConfig());
    EXPECT_TRUE(next.LikeSent);
    next.StatUrl = s.StatUrl;
    TFStat window(next, dir.path());
    window.show();
    EXPECT_FALSE(window.findChild<StyledButton*>(QStringLiteral("Button2"))->isEnabled());
}

// The club stopped: "No Connect" in the first value cell and nothing else, a
// like fails and changes nothing; a silent club ends at the time limit.
TEST(StatsWindow, StoppedOrSilentClub) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const int stopped = freePort();
    for (const int port : {stopped, int(silent.serverPort())}) {
        SCOPED_TRACE(port);
        QTemporaryDir dir;
        TSettings s;
        s.GuestNick = QStringLiteral("Tester");
        s.LikeSent = false;
        s.StatUrl = clubBase(port) + QStringLiteral("club/stat");
        TFStat window(s, dir.path());
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.statsAnswered(); },
                                    ClubClient::instance().timeLimitMs() + 2000));
        EXPECT_EQ(window.grid()->cell(0, 1), QStringLiteral("No Connect"));
        for (int r = 1; r < StatGrid::kRows; ++r)
            EXPECT_TRUE(window.grid()->cell(r, 1).isEmpty()) << r;
        EXPECT_EQ(window.grid()->cell(0, 0), QStringLiteral("Number of starts:"));
        EXPECT_EQ(window.grid()->cell(10, 0), QStringLiteral("Played games Net:"));
        auto* like = window.findChild<StyledButton*>(QStringLiteral("Button2"));
        QSignalSpy answered(&window, &TFStat::likeAnswered);
        armAndClick(like, like->rect().center());
        ASSERT_TRUE(answered.wait(ClubClient::instance().timeLimitMs() + 2000));
        EXPECT_FALSE(answered.first().first().toBool());
        EXPECT_TRUE(like->isEnabled());
        EXPECT_FALSE(s.LikeSent);
        EXPECT_FALSE(QFile::exists(settingsFilePath(dir.path())));
        EXPECT_TRUE(window.grid()->cell(3, 1).isEmpty());
    }
}

// A picture of the statistics window with the club's totals.
TEST(StatsWindow, Screenshot) {
    const int port = freePort();
    // The totals are laid down from one address, more reports than the club
    // takes from one address (its limit is in tests/server/scores_test.cpp).
    ClubProcess club(Db::Sqlite,
                     clubConfigOn(port) + QStringLiteral("[limits]\nlaunch_report_seconds=0\n"
                                                         "game_report_seconds=0\n"));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    for (int i = 0; i < 5; ++i)
        club.send(clubrequests::Request::ReportStart, {"25", i < 3 ? "1" : "0"});
    club.send(clubrequests::Request::ReportLike, {"25", "Chloe"});
    const QList<QStringList> games{
        {"25", "1", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0"},
        {"25", "1", "0", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0"},
        {"25", "1", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0"},
        {"25", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0", "0"}};
    for (const QStringList& g : games)
        club.send(clubrequests::Request::ReportGame, g);
    QTemporaryDir dir;
    TSettings s;
    s.GuestNick = QStringLiteral("Ann");
    s.LikeSent = false;
    s.StatUrl = clubBase(port) + QStringLiteral("club/stat");
    TFStat window(s, dir.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.statsAnswered(); }, 10000));
    EXPECT_EQ(window.grid()->cell(0, 1), QStringLiteral("5"));
    EXPECT_EQ(window.grid()->cell(3, 1), QStringLiteral("Chloe"));
    EXPECT_TRUE(window.grab().save(screenshotPath("world-stats")));
}

// A window closed while its request waits on a silent club: the request ends
// at once and its answer never reaches the window, whose own members are
// gone by the time a widget announces its end.
TEST(StatsWindow, ClosedWhileItsReadingWaits) {
    struct Window : QWidget {
        bool* gone = nullptr;
        ~Window() override { *gone = true; }
    };
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QUrl page(clubBase(silent.serverPort()) + QStringLiteral("club/stat"));
    bool gone = false;
    int calls = 0;
    auto* window = new Window;
    window->gone = &gone;
    ClubClient::instance().send(page, clubrequests::Request::ReadWorld, {"25"}, window,
                                [&](const ClubReply&) { ++calls; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
    delete window;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ClubClient::instance().pending(), 0);
    // The client goes on with the next request (to a port nobody serves).
    bool answered = false;
    QObject receiver;
    const QUrl refused(clubBase(freePort()) + QStringLiteral("club/stat"));
    worldstats::reportStart(refused, false, &receiver, [&](bool) { answered = true; });
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return answered; }, ClubClient::instance().timeLimitMs() + 2000));
    EXPECT_EQ(calls, 0);
}
