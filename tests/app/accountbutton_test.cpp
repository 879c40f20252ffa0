// The account picture of the menu screen opens the account window; what is
// done there (signing out) shows on the picture's lamp once it closes. The
// real main window on the offscreen platform, the real club on loopback.

#include "app/clubstartup.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "club/account/accountwindow.h"
#include "club/account/tabs.h"
#include "club/client/clubaccount.h"
#include "club/client/clubclient.h"
#include "club/client/userfile.h"
#include "core/words.h"
#include "records/clubaddress.h"
#include "server/clubprocess.h"
#include "support/widgets.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace talvern;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

TEST(AccountButton, OpensTheAccountWindowAndTheLampFollowsItsSignOut) {
    // Port 0 lets the system pick a free loopback port; closing the probe frees it so the club can
    // listen there and give out that same address as its public one.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    ClubProcess club(
        Db::Sqlite,
        QStringLiteral("[server]\nlisten=127.0.0.1:%1\npublic_url=http://127.0.0.1:%1\n")
            .arg(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    ASSERT_EQ(club.send(clubrequests::Request::CreateMember,
                        {"Ann", "pass1", "Moscow", "Russia", "1-001", "W", "ann@example.org",
                         "15.12.2026", "xxx", "xxx", "xxx", "0", "0", "0"})
                  .text,
              "ok");
    // The game is pointed at the same port before the main window exists, so its start-up talks to
    // this club.
    setClubConfig(clubConfigFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/Fyn"));
    // The user file sits in the Fyn folder beside the program folder; from it the window logs Ann
    // in by itself once the menu is up.
    ASSERT_TRUE(saveUserFile(dir.path() + QStringLiteral("/Fyn/FynUser.fyn"), "Ann",
                             scramblePassword(QStringLiteral("pass1"))));
    MainWindow window(prepareProgramFolder(dir.path() + QStringLiteral("/Fyn/Talvern")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first paint runs the rest of the start-up, and the click at 450,300 leaves the intro for
    // the menu.
    window.canvas()->repaint();
    QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, {450, 300});
    ClubAccount& account = window.clubStartUp()->account();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account.state() == ClubState::LoggedIn; }, 15000));

    bool seen = false, opened = false;
    // The click on the account picture returns only after the modal account window closes, so this
    // 5 ms timer does the work inside it; seen keeps it to one pass.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = qobject_cast<account::TFAcc1*>(QApplication::activeModalWidget());
        if (!w || !w->openingDone() || seen)
            return;
        seen = true;
        opened = w->context().memberCount == 1 && w->context().statisticsRead;
        auto* tab = w->page(0);
        // Button2 on the first page signs out and ButtonOk closes the window, which ends the modal
        // loop.
        testsupport::armAndClick(tab->findChild<StyledButton*>(QStringLiteral("Button2")));
        testsupport::armAndClick(w->findChild<StyledButton*>(QStringLiteral("ButtonOk")));
    });
    poll.start(5);
    auto* button = window.findChild<ClubButton*>(QStringLiteral("ImAc"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(opened);
    // After the window closes, the sign-out must show on the lamp's hint in the window's language.
    EXPECT_EQ(account.state(), ClubState::LoggedOut);
    EXPECT_EQ(button->toolTip(), wordText(w::NotLoggedIn, window.settings().Language));
}
