// A club as a newcomer starts it and a club the player chooses: talvern-club
// started bare (no configuration file, a port of its own) serves the account
// window of a game pointed at it, and a club address chosen in the game is
// the one the real program talks to after a restart. Real processes, real
// windows on the offscreen platform.

#include "app/clubstartup.h"
#include "app/mainwindow.h"
#include "club/account/accountwindow.h"
#include "club/account/tabs.h"
#include "club/client/clubaccount.h"
#include "core/clubwords.h"
#include "core/textcipher.h"
#include "records/clubaddress.h"
#include "records/settings.h"
#include "server/clubprocess.h"
#include "support/widgets.h"
#include "ui/attentionwindow.h"
#include "ui/options/clubaddressdialog.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace talvern;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::freePort;
using talvern::testsupport::armAndClick;
using talvern::testsupport::child;

namespace {

// talvern-club as the README starts it: "--init", then "--listen HOST:PORT",
// no configuration file, its data in a folder of its own.
class BareClub {
public:
    BareClub() : port_(freePort()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~BareClub() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    bool start() {
        QProcess init;
        init.setProcessEnvironment(process_.processEnvironment());
        init.start(QStringLiteral(TALVERN_CLUB_EXE), {QStringLiteral("--init")});
        if (!init.waitForFinished(30000) || init.exitCode() != 0)
            return false;
        process_.start(QStringLiteral(TALVERN_CLUB_EXE),
                       {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port_)});
        return QTest::qWaitFor([this] { return log().contains("listening on"); }, 15000);
    }
    QString log() {
        log_ += QString::fromUtf8(process_.readAll());
        return log_;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

private:
    QTemporaryDir home_;
    QProcess process_;
    QString log_;
    int port_;
};

QString typed(QWidget& tab, const char* name, const QString& text) {
    auto* edit = child<QLineEdit>(tab, name);
    QTest::keyClicks(edit, text);
    return edit->text();
}

TEST(ClubChoice, ABareClubServesTheAccountWindowOfAGamePointedAtIt) {
    BareClub club;
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    QString error;
    ASSERT_TRUE(selectClub(club.base(), &error)) << qPrintable(error); // as --club does
    QTemporaryDir dir;
    MainWindow window(prepareProgramFolder(dir.path() + QStringLiteral("/Fyn/Talvern")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.canvas()->repaint();
    QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, {450, 300});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.clubStartUp()->answered(); }, 15000));
    EXPECT_EQ(DecipherText(window.settings().StatPath, keywords::Settings),
              club.base() + QStringLiteral("club/stat"));

    QStringList notices;
    setAttentionSinkForTests([&](const QStringList& l) { notices << l.value(0); });
    bool seen = false, topTen = false;
    qint64 members = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = qobject_cast<account::TFAcc1*>(QApplication::activeModalWidget());
        if (!w || !w->openingDone() || seen)
            return;
        seen = true;
        topTen = w->context().topTenRead;
        members = w->context().memberCount;
        QWidget& tab = *w->page(0);
        typed(tab, "Edit1", QStringLiteral("Newcomer"));
        typed(tab, "Edit2", QStringLiteral("newpass1"));
        typed(tab, "Edit4", QStringLiteral("Oslo"));
        typed(tab, "Edit5", QStringLiteral("new@example.org"));
        armAndClick(child<StyledButton>(tab, "Button1"));
        QTimer::singleShot(0, w, [w, &notices] {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !notices.isEmpty() && !w->context().busy(); }, 20000));
            armAndClick(w->findChild<StyledButton*>(QStringLiteral("ButtonOk")));
        });
    });
    poll.start(5);
    auto* button = window.findChild<QWidget*>(QStringLiteral("ImAc"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    poll.stop();
    setAttentionSinkForTests({});
    ASSERT_TRUE(seen);
    EXPECT_TRUE(topTen);
    EXPECT_EQ(members, 0);
    EXPECT_EQ(notices.value(0), wordText(w::AccountCreated, 0));
    EXPECT_EQ(window.clubStartUp()->account().state(), ClubState::LoggedIn);
    EXPECT_EQ(accountPageUrl(window.settings()).toString(),
              club.base() + QStringLiteral("club/account"));
}

// The address typed in the game's club setting is kept beside the settings
// file, and the real program started again without --club talks to that
// club: its path list, then the statistics page the path list named.
TEST(ClubChoice, AClubChosenInTheGameIsUsedAfterARestart) {
    ClubProcess club(Db::Sqlite); // no public address: it hands out the one the game used
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Talvern");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        ClubAddressDialog dialog(folder, 0, 0);
        dialog.show();
        auto* edit = child<QLineEdit>(dialog, "EditClubAddress");
        QTest::keyClicks(edit, QStringLiteral("http://127.0.0.1:%1/").arg(club.port()));
        child<QPushButton>(dialog, "ButtonClubAddressOk")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TALVERN_CLUB_URL"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(TALVERN_GAME_EXE), {QStringLiteral("--data-dir"), folder});
    const bool reached = QTest::qWaitFor(
        [&] {
            return club.log().contains(QStringLiteral("path-list")) &&
                   club.log().contains(QStringLiteral("report-start"));
        },
        30000);
    game.kill();
    game.waitForFinished(5000);
    EXPECT_TRUE(reached) << qPrintable(club.log()) << qPrintable(game.readAllStandardError());
    EXPECT_EQ(readChosenClub(folder), QStringLiteral("http://127.0.0.1:%1/").arg(club.port()));
}

} // namespace
