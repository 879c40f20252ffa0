// The main window opens the World Top Ten windows: the read window from its
// picture while the World Top Ten is open, the write window with the score
// of a completed local cycle. Real windows, the real club on loopback.

#include "app/app_test_support.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "club/world/serverread.h"
#include "club/world/serverwrite.h"
#include "club/world/worldtopten.h"
#include "core/clubpaths.h"
#include "server/clubprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace talvern;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

namespace {

// Runs check on the first window of type T that opens, then clicks its button.
template <class T> void whenOpen(const char* button, std::function<void(T*)> check) {
    QTimer::singleShot(5, [button, check] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            whenOpen<T>(button, check);
            return;
        }
        check(w);
        auto* b = w->template findChild<QAbstractButton*>(QLatin1String(button));
        QTest::mouseMove(b, {5, 5});
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
        QTest::mouseClick(b, Qt::LeftButton, {}, {5, 5});
    });
}

TEST(WorldTopTenFromTheMainWindow, PictureOpensTheReadWindowAndACycleTheWriteWindow) {
    ClubProcess club(Db::Sqlite);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    QTemporaryDir dir;
    MainWindow w(prepareProgramFolder(dir.path() + QStringLiteral("/Talvern")));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.canvas()->repaint();
    QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, {450, 300});
    TSettings& s = w.settings();
    s.TopTenUrl = QStringLiteral("http://127.0.0.1:%1%2").arg(club.port()).arg(clubpaths::TopTen);
    s.GuestNick = QStringLiteral("Ann");
    auto* picture = w.findChild<ClubButton*>(QStringLiteral("ImWT"));
    ASSERT_NE(picture, nullptr);

    s.TopTenOpen = false;
    notices().clear();
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(notices(), QStringList{"World Top Ten Tournament is temporarily unavailable!"});

    s.TopTenOpen = true;
    bool readShown = false;
    whenOpen<TFormServerRead>("Button1", [&](TFormServerRead* r) {
        EXPECT_TRUE(QTest::qWaitFor([r] { return !r->drawing(); }, 15000));
        readShown = r->picture().texts(qRgb(0, 0, 128)) == QStringList{"Number of games: 0"};
    });
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_TRUE(readShown);

    setWorldTopTenWriteSinkForTests({});
    int score = 0;
    whenOpen<TFormServerWrite>("Button3", [&](TFormServerWrite* f) { score = f->score(); });
    Q_EMIT w.localCycleCompleted(23);
    setWorldTopTenWriteSinkForTests([](int) {});
    EXPECT_EQ(score, 23);
}

} // namespace
