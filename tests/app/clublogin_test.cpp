// The main window logs the member in by itself from the remembered log-in
// file once the first frame is on screen, and the account button's lamp and
// hint follow the club state. Real windows on the offscreen platform, the
// real club server on loopback.

#include "app/app_test_support.h"
#include "app/clubstartup.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "club/client/clubaccount.h"
#include "club/client/clubclient.h"
#include "club/client/userfile.h"
#include "core/words.h"
#include "records/clubaddress.h"
#include "server/clubprocess.h"
#include "ui/pictures.h"

#include <QDir>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace talvern;
using talvern::testing::clubConfigOn;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::freePort;

namespace {

struct Window {
    explicit Window(const QString& folderPath)
        : window(std::make_unique<MainWindow>(prepareProgramFolder(folderPath))) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->canvas()->repaint(); // the first paint runs the rest of the start-up
        QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {450, 300}); // to the menu
    }
    ClubAccount& account() { return window->clubStartUp()->account(); }
    ClubButton* accountButton() { return window->findChild<ClubButton*>(QStringLiteral("ImAc")); }
    // The lamp's middle as the button shows it.
    QRgb lampPixel() { return accountButton()->pixmap().toImage().pixel(24 + 12, 12); }
    std::unique_ptr<MainWindow> window;
};

// The pictures side by side, for the docs.
void saveStrip(const QList<QImage>& pictures, const char* name) {
    QImage strip(int(pictures.size()) * 56, 48, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    for (int i = 0; i < pictures.size(); ++i)
        p.drawImage(i * 56, 0, pictures[i]);
    p.end();
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    strip.save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

QRgb lampColour(const char* name) {
    const QRgb c = loadPicture(QLatin1String(name), {24, 24}).pixel(12, 12);
    EXPECT_EQ(qAlpha(c), 255) << name;
    return c;
}

} // namespace

// Saved account, wrong password, club stopped: only the first logs in; the
// start-up never waits for the club.
TEST(ClubLogIn, NewWindowLogsInByItselfFromTheUserFile) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port));
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    ASSERT_EQ(club.send(clubrequests::Request::CreateMember,
                        {"Ann", "pass1", "Moscow", "Russia", "1-001", "W", "ann@example.org",
                         "15.12.2026", "xxx", "xxx", "xxx", "0", "0", "0"})
                  .text,
              "ok");
    struct Case {
        const char* name;
        const char* password;
        bool clubUp;
        ClubState state;
    };
    const Case cases[] = {{"saved account", "pass1", true, ClubState::LoggedIn},
                          {"wrong password", "pass2", true, ClubState::LoggedOut},
                          {"club stopped", "pass1", false, ClubState::LoggedOut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.clubUp)
            club.terminate();
        ClubConfig config = clubConfigFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        config.timeoutMs = 2000;
        setClubConfig(config);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Fyn/Talvern");
        QDir().mkpath(dir.path() + QStringLiteral("/Fyn"));
        ASSERT_TRUE(saveUserFile(dir.path() + QStringLiteral("/Fyn/FynUser.fyn"), "Ann",
                                 scramblePassword(QLatin1String(c.password))));
        Window w(folder);
        ASSERT_TRUE(w.window->menuShown()) << "the start-up did not wait for the club";
        EXPECT_EQ(w.account().state(), ClubState::LoggedOut);
        // The path list first, then the log-in; each bounded by its time limit.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return w.window->clubStartUp()->answered() && !w.account().autoLogInRunning(); },
            config.timeoutMs + ClubClient::instance().timeLimitMs() + 5000));
        EXPECT_EQ(w.account().state(), c.state);
        EXPECT_TRUE(w.account().userFileExists());
        const bool in = c.state == ClubState::LoggedIn;
        EXPECT_EQ(w.accountButton()->toolTip(),
                  wordText(in ? w::LoggedIn : w::NotLoggedIn, w.window->settings().Language));
        EXPECT_EQ(w.lampPixel(), lampColour(in ? "LampY24" : "LampR24"));
        if (!in)
            continue;
        EXPECT_EQ(w.account().member().EMail, "ann@example.org");
        EXPECT_EQ(w.account().member().Sex, u'W');
        // Rated play shows the green lamp; signing out the red one.
        QList<QImage> states{w.accountButton()->grab().toImage()};
        w.account().setState(ClubState::RatedPlay);
        states << w.accountButton()->grab().toImage();
        EXPECT_EQ(w.accountButton()->toolTip(),
                  wordText(w::ThereIsRatingGame, w.window->settings().Language));
        EXPECT_EQ(w.lampPixel(), lampColour("LampG24"));
        w.account().logOut();
        EXPECT_EQ(w.accountButton()->toolTip(),
                  wordText(w::NotLoggedIn, w.window->settings().Language));
        EXPECT_EQ(w.lampPixel(), lampColour("LampR24"));
        states.prepend(w.accountButton()->grab().toImage());
        saveStrip(states, "account-lamps"); // logged out, logged in, rated play
    }
}
