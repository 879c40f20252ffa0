#pragma once
// Shared by the world statistics and chat tests: the real club server on a
// port it also hands out as its public address (so the path list's
// statistics and record board addresses lead back to it), a main window on a
// program folder, and waiting for the club client to fall quiet.

#include "app/clubstartup.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "club/client/clubclient.h"
#include "club/stats/worldstats.h"
#include "records/clubaddress.h"
#include "server/clubprocess.h"
#include "support/widgets.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace talvern::testing {

inline QString clubBase(int port) {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

// The run's club (path list and fallbacks) at this port.
inline void useClub(int port, int timeoutMs = 3000) {
    ClubConfig c = clubConfigFor(QUrl(clubBase(port)));
    c.timeoutMs = timeoutMs;
    setClubConfig(c);
}

// The club's totals for this game, read with the game's own reader.
inline TFynStat worldTotals(ClubProcess& club) {
    const HttpReply r = club.send(clubrequests::Request::ReadWorld, {QStringLiteral("25")});
    const auto stat = worldstats::readStatReply(r.text);
    EXPECT_TRUE(stat.has_value()) << qPrintable(r.text);
    return stat.value_or(TFynStat{});
}

inline QString screenshotPath(const char* name) {
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    return QStringLiteral(TALVERN_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
}

inline bool clubClientQuiet(int ms = 15000) {
    return QTest::qWaitFor([] { return ClubClient::instance().pending() == 0; }, ms);
}

struct GameWindow {
    explicit GameWindow(const QString& folderPath)
        : window(std::make_unique<MainWindow>(prepareProgramFolder(folderPath))) {
        window->setAnswerForTests([](int) { return 1; });
        window->setNoticeSinkForTests([](const QString&) {});
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->canvas()->repaint(); // the first paint runs the start-up
    }
    // The path list has answered and every club request since is done.
    bool settle() {
        return QTest::qWaitFor([this] { return window->clubStartUp()->answered(); }, 15000) &&
               clubClientQuiet();
    }
    void toMenu() { QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {450, 300}); }
    ClubButton* clubButton(const char* name) {
        return window->findChild<ClubButton*>(QLatin1String(name));
    }
    void clickClubButton(const char* name) {
        ClubButton* b = clubButton(name);
        ASSERT_TRUE(b && b->isVisible()) << name;
        QTest::mouseMove(b, {24, 24});
        QTest::mouseClick(b, Qt::LeftButton, {}, {24, 24});
    }
    std::unique_ptr<MainWindow> window;
};

} // namespace talvern::testing
