// The World Top Ten read and write windows against the real talvern-club on
// 127.0.0.1, and with the club stopped or silent.

#include "club/client/boardrequests.h"
#include "club/client/clubclient.h"
#include "club/client/memberrequests.h"
#include "club/world/passport.h"
#include "club/world/serverread.h"
#include "club/world/serverwrite.h"
#include "core/clubpaths.h"
#include "core/wire.h"
#include "server/clubprocess.h"
#include "support/widgets.h"
#include "ui/attentionwindow.h"
#include "ui/fonts/fonts.h"

#include <QDir>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace talvern;
using namespace talvern::testing;
using clubrequests::Request;
using talvern::testsupport::armAndClick;
using talvern::testsupport::whenModal;

namespace {

// The windows' fonts as the game has them (the pictures below go to docs/).
class Fonts : public ::testing::Environment {
    // Runs once before the first test, so every window and picture uses the game's font
    // substitutions. gtest takes ownership of the Environment.
    void SetUp() override { ui::installFontSubstitutions(); }
};
// Kept only so that the registration runs at static initialisation.
const auto* const fonts = ::testing::AddGlobalTestEnvironment(new Fonts);

void shot(QWidget& w, const char* name) {
    // TALVERN_SCREENSHOT_DIR comes from the build. The folder is made on demand, and the name gets
    // ".png" through string literal joining.
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    w.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// The tests pick texts by these colours: Aqua for the best ten and for labels, Yellow for the
// member's own entries and the write card, Navy for the game count.
constexpr QRgb Aqua = qRgb(0, 255, 255);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Navy = qRgb(0, 0, 128);

// start receives a context object and a callback that stores the result. The event loop then runs
// for up to 15 s. On a timeout the expectation fails and R{} is returned, so the caller's own
// check fails too.
template <class R, class Start> R await(Start start) {
    QObject receiver;
    std::optional<R> out;
    start(&receiver, [&out](const R& r) { out = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return out.has_value(); }, 15000));
    return out.value_or(R{});
}

TSettings guest(const QString& nick, const QString& city) {
    TSettings s;
    s.GuestNick = nick;
    s.GuestCity = city;
    s.GuestCountry = QStringLiteral("1-005");
    s.GuestSex = QStringLiteral("W");
    return s;
}

// The items drawn at one line of the table, as "x:text".
QStringList line(const QList<DrawnItem>& items, int y, int pictureDy = 0) {
    QStringList out;
    for (const DrawnItem& i : items)
        if (i.at.y() == y || (i.colour == 0 && i.at.y() == y + pictureDy))
            out << QStringLiteral("%1:%2").arg(i.at.x()).arg(i.text);
    return out;
}

class TopTenWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(club_.start()) << qPrintable(club_.log());
        page_ = url(clubpaths::TopTen);
        // The chosen board is kept between the windows of a run, so each test starts again from
        // board 1.
        TFormServerRead::setChosenBoard(1);
    }
    // Removes the notice sink that a test may have installed.
    void TearDown() override { setAttentionSinkForTests({}); }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(club_.port()).arg(path));
    }
    void entry(int board, const QString& nick, const QString& city, const QString& country,
               const QString& sex, int score) {
        // The WriteEntry field order is board, nick, city, country, score, sex, then "4.0", "#"
        // and "#".
        const HttpReply r =
            club_.send(Request::WriteEntry, {QString::number(board), nick, city, country,
                                             QString::number(score), sex, "4.0", "#", "#"});
        ASSERT_EQ(r.status, 200) << qPrintable(r.text);
    }
    // Opens the read window and waits until its table is drawn.
    std::unique_ptr<TFormServerRead> openRead(TSettings& s, BoardIdentity member = {}) {
        // The member lambda gives the identity whose own entries are marked; by default it is
        // empty. The wait lasts up to 20 s; on a timeout the expectation fails but the window is
        // still returned.
        auto w = std::make_unique<TFormServerRead>(s, page_, [member] { return member; });
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->drawing(); }, 20000));
        return w;
    }

    ClubProcess club_{Db::Sqlite};
    QUrl page_;
};

TEST_F(TopTenWindows, BoardOfThisProgramWithFlagsCitiesAndTheFirstThreeOwnEntries) {
    // P1 to P8 score 102 to 116. Ann's 107 therefore ranks 7th, behind Bergen's 300 and P8 to P4
    // (116 down to 108).
    for (int i = 1; i <= 8; ++i)
        entry(25, QStringLiteral("P%1").arg(i), "Rome", "1-010", "M", 100 + 2 * i);
    entry(25, "Ann", "Oslo", "1-005", "W", 107); // between P4 and P3
    entry(25, "Ann", "Oslo", "1-005", "W", 20);
    entry(25, "Ann", "Oslo", "1-005", "W", 10);
    entry(25, "Ann", "Oslo", "1-005", "W", 5);
    entry(25, "Ann", "Bergen", "1-005", "W", 300); // another city: not her own entry
    TSettings s = guest("Ann", "Oslo");
    const auto w = openRead(s);
    const QList<DrawnItem>& d = w->drawn();

    // Rows lie 20 px apart, starting at y 75. The columns sit at x 110 (place), 135 (flag), 163
    // (sex), 190 (nick), 340 (city) and 520 (score).
    EXPECT_EQ(line(d, 75, 2), QStringList({"110:1.", "135:Flag:1-005", "163:SexW16", "190:Ann",
                                           "340:Bergen", "520:300"}));
    EXPECT_EQ(line(d, 95, 2), QStringList({"110:2.", "135:Flag:1-010", "163:SexM16", "190:P8",
                                           "340:Rome", "520:116"}));
    const QStringList best = w->picture().texts(Aqua);
    // Ten rows of four texts each: place, nick, city and score.
    EXPECT_EQ(best.size(), 10 * 4);
    EXPECT_TRUE(best.contains("10.")) << qPrintable(best.join(u'|'));
    // All 13 entries are counted, including those outside both lists.
    EXPECT_EQ(w->picture().texts(Navy), QStringList{"Number of games: 13"});
    // Own entries: the first three, under the nickname and city of the request.
    EXPECT_EQ(w->picture().texts(Yellow), QStringList({"7.", "Ann", "Oslo", "107", "11.", "Ann",
                                                       "Oslo", "20", "12.", "Ann", "Oslo", "10"}));
    // The own list starts at y 295 with her 107, which is 7th overall.
    EXPECT_EQ(line(d, 295, 2), QStringList({"110:7.", "135:Flag:1-005", "163:SexW16", "190:Ann",
                                            "340:Oslo", "520:107"}));
    // y 355 is the place of a fourth own row (295 + 3 × 20). It stays empty although her 5-point
    // entry exists.
    EXPECT_TRUE(line(d, 355).isEmpty());
    EXPECT_FALSE(w->picture().texts(Aqua).contains("No Connect"));
    shot(*w, "worldtop-25");
}

TEST_F(TopTenWindows, TheOtherPlatformsBoardIsChosenByAClickAndKeptForTheRun) {
    entry(125, "Cid", "Lima", "4-003", "M", 55);
    entry(125, "Ann", "Oslo", "1-005", "W", 33);
    entry(25, "Bob", "Rome", "1-010", "M", 77);
    TSettings s = guest("Ann", "Oslo");
    auto w = openRead(s);
    QSignalSpy drawn(w.get(), &TFormServerRead::tableDrawn);
    QWidget* table = w->findChild<QWidget*>(QStringLiteral("Image2"));
    ASSERT_NE(table, nullptr);
    // A click on the chosen board does not read the table again.
    QTest::mouseClick(table, Qt::LeftButton, {}, {230, 400});
    // Board 1 is already chosen, so the click at x 230 starts no drawing.
    EXPECT_FALSE(w->drawing());
    // The short wait lets a late tableDrawn be counted if one came.
    QTest::qWait(50);
    EXPECT_EQ(drawn.count(), 0);
    // The hand over a board that can be chosen.
    QTest::mouseMove(table, {300, 400});
    // x 300 is over board 2, which can be chosen; x 230 is over the chosen board 1, which shows
    // the plain arrow.
    EXPECT_EQ(table->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(table, {230, 400});
    EXPECT_EQ(table->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(table, Qt::LeftButton, {}, {300, 400});
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.count() == 1; }, 20000));
    // Board 2 shows the board-125 entries only. Bob's board-25 entry is left out, giving two
    // games.
    EXPECT_EQ(TFormServerRead::chosenBoard(), 2);
    // No flag and no city for the best entries.
    EXPECT_EQ(line(w->drawn(), 75, 2), QStringList({"110:1.", "163:SexM16", "190:Cid", "520:55"}));
    // Her own entry on this board still shows her city.
    EXPECT_EQ(line(w->drawn(), 295, 2),
              QStringList({"110:2.", "163:SexW16", "190:Ann", "340:Oslo", "520:33"}));
    EXPECT_EQ(w->picture().texts(Navy), QStringList{"Number of games: 2"});
    shot(*w, "worldtop-125");
    // Destroying the window leaves the static chosen board at 2, and the next window opens on that
    // board.
    w.reset();
    // The next window of the run opens on the same board.
    const auto again = openRead(s);
    EXPECT_EQ(line(again->drawn(), 75, 2),
              QStringList({"110:1.", "163:SexM16", "190:Cid", "520:55"}));
}

TEST_F(TopTenWindows, TheClubBoardShowsTheClubAccountsOwnEntries) {
    const QUrl account = url(clubpaths::Account);
    TFynUser dora;
    dora.Nick = "Dora";
    dora.Pw = "pw123";
    dora.City = "Kazan";
    dora.Country1 = "Russia";
    dora.Country2 = "1-001";
    dora.Sex = u'W';
    dora.EMail = "d@example.org";
    // The member must exist on the club before writeMemberEntry, which sends her password.
    ASSERT_EQ(
        await<int>([&](QObject* r, auto done) { club::createMember(account, dora, r, done); }), 0);
    // Two cycles of rated games, each entered with its own score.
    for (int score : {8, 6}) {
        // Each cycle seeds the member's statistics before her entry with that score is written.
        club_.seedStatistics("Dora", {0, score == 8 ? 10 : 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                             score);
        TFynRecord e;
        // GID 325 is the board that chosen board 3 shows.
        e.GID = 325;
        e.Nick = "Dora";
        e.City = "Kazan";
        e.Country = "1-001";
        e.R07 = "W";
        e.Score = score;
        ASSERT_TRUE(await<club::Result<club::MemberEntryAnswer>>([&](QObject* r, auto done) {
                        club::writeMemberEntry(page_, e, "pw123", r, done);
                    }).ok);
    }
    TFormServerRead::setChosenBoard(3);
    TSettings s = guest("Ann", "Oslo"); // the guest identity plays no part here
    // Own entries are picked by the member identity Dora from Kazan, not by the guest settings.
    const auto w = openRead(s, {"Dora", "Kazan"});
    // On this board the city column shows the city and the country code together.
    EXPECT_EQ(line(w->drawn(), 75, 2),
              QStringList({"110:1.", "163:SexW16", "190:Dora", "340:Kazan, 1-001", "520:8"}));
    EXPECT_EQ(w->picture().texts(Yellow),
              QStringList({"1.", "Dora", "Kazan", "8", "2.", "Dora", "Kazan", "6"}));
    EXPECT_EQ(w->picture().texts(Navy), QStringList{"Number of games: 2"});
    shot(*w, "worldtop-325");
}

TEST_F(TopTenWindows, AStoppedClubShowsNoConnectInEachPlaceAndNoCount) {
    club_.terminate();
    TSettings s = guest("Ann", "Oslo");
    const auto w = openRead(s);
    // Only two items are drawn: "No Connect" in the best list at y 200 and in the own list at y
    // 300, both at x 315. There is no game count.
    EXPECT_EQ(w->drawn().size(), 2);
    EXPECT_EQ(w->picture().texts(Aqua), QStringList{"No Connect"});
    EXPECT_EQ(w->picture().texts(Yellow), QStringList{"No Connect"});
    EXPECT_EQ(line(w->drawn(), 200), QStringList{"315:No Connect"});
    EXPECT_EQ(line(w->drawn(), 300), QStringList{"315:No Connect"});
    // Button2 stays enabled while the club is down.
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("Button2"))->isEnabled());
}

TEST_F(TopTenWindows, TheSmallPictureHidesOnAClickAndComesBackAtTheTimersTick) {
    TSettings s = guest("Ann", "Oslo");
    const auto w = openRead(s);
    auto* image3 = w->findChild<QWidget*>(QStringLiteral("Image3"));
    auto* timer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_TRUE(image3 && timer);
    // Restarting the timer at 20 ms brings its tick forward from the 10000 ms interval.
    EXPECT_EQ(timer->interval(), 10000);
    EXPECT_TRUE(image3->isVisible());
    QTest::mouseClick(image3, Qt::LeftButton, {}, {10, 10});
    EXPECT_FALSE(image3->isVisible());
    timer->start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return image3->isVisible(); }, 2000));
}

// A club that takes the connection and never answers: the window waits no
// longer than the client's time limit per request, then shows its failures.
TEST_F(TopTenWindows, ASilentClubEndsInNoConnect) {
    // Connections are accepted, but no request is ever answered.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    page_ = QUrl(QStringLiteral("http://127.0.0.1:%1/club/topten").arg(silent.serverPort()));
    ClubClient& client = ClubClient::instance();
    const int limit = client.timeLimitMs();
    // The limit lives in the shared ClubClient instance. It is lowered to 300 ms only while the
    // window opens, then restored at once so later tests get the normal limit.
    client.setTimeLimitMs(300);
    TSettings s = guest("Ann", "Oslo");
    const auto w = openRead(s);
    client.setTimeLimitMs(limit);
    // Drawing ended within openRead's 20 s because each request hit the 300 ms limit.
    EXPECT_FALSE(w->drawing());
    EXPECT_EQ(w->picture().texts(Aqua), QStringList{"No Connect"});
    EXPECT_EQ(w->picture().texts(Yellow), QStringList{"No Connect"});
}

TEST_F(TopTenWindows, WriteWindowSendsTheScoreShowsThePlaceAndSendsOnce) {
    entry(25, "Bob", "Rome", "1-010", "M", 50);
    TSettings s = guest("Ann", "Oslo");
    // A score of 37 on board 25, below Bob's 50, lands in place 2 as checked below.
    TFormServerWrite w(s, page_, 37);
    w.show();
    auto* send = w.findChild<QAbstractButton*>(QStringLiteral("Button1"));
    ASSERT_TRUE(send->isEnabled());
    EXPECT_EQ(w.cardPicture().texts(Yellow), QStringList({"Ann", "Oslo", "37"}));
    // The flag and sex pictures are drawn at fixed spots on the card, with colour 0.
    EXPECT_TRUE(w.cardPicture().items().contains(DrawnItem{{150, 180}, "Flag:1-005", 0}));
    EXPECT_TRUE(w.cardPicture().items().contains(DrawnItem{{149, 93}, "SexW16", 0}));
    shot(w, "worldwrite-before");
    QSignalSpy answered(&w, &TFormServerWrite::sendFinished);
    armAndClick(send);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }, 15000));
    EXPECT_TRUE(answered.first().first().toBool());
    shot(w, "worldwrite-after");
    EXPECT_EQ(w.place(), 2);
    EXPECT_TRUE(w.sent());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(w.cardPicture().texts(Yellow), QStringList({"Ann", "Oslo", "37", "2"}));
    EXPECT_TRUE(w.cardPicture().texts(Aqua).contains("Your place:"));
    // The entry is on the board as sent.
    const QString board = club_.send(Request::ReadBoard, {"25"}).text;
    EXPECT_TRUE(board.contains(QStringLiteral("$2 ")) &&
                board.contains(" 37 Ann 1-005 Oslo W 4.0 # #*"))
        << qPrintable(board);
    // "Send" stays disabled after the passport too.
    QTimer::singleShot(0, [&] {
        auto* p = w.findChild<TFormServerInfo*>();
        ASSERT_NE(p, nullptr);
        whenModal(p, [p] { armAndClick(p->findChild<QAbstractButton*>("Button1")); });
    });
    // openPassport returns after the timer above presses the passport's Button1.
    w.openPassport();
    EXPECT_FALSE(send->isEnabled());
    // A click on the disabled button sends nothing. The answer count stays 1, and the club holds
    // two entries: Bob's and Ann's.
    armAndClick(send);
    QTest::qWait(50);
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(wire::numberAfterLastDollar(club_.send(Request::CountEntries, {"25"}).text), 2);
}

// Closes the passport that the window opens, after `edit` has run on it.
void answerPassport(QWidget& owner, std::function<void(TFormServerInfo*)> edit = {}) {
    QTimer::singleShot(5, [&owner, edit] {
        auto* p = owner.findChild<TFormServerInfo*>();
        if (!p) {
            answerPassport(owner, edit); // not open yet: look again
            return;
        }
        // edit runs once the passport is modal, and then Button1 closes the passport.
        whenModal(p, [p, edit] {
            if (edit)
                edit(p);
            armAndClick(p->findChild<QAbstractButton*>("Button1"));
        });
    });
}

// "Send" at opening wants a green nickname; after the passport a yellow one will do.
TEST_F(TopTenWindows, SendIsEnabledByTheLampsOfTheGuestIdentity) {
    // Cyrillic text lights yellow. A yellow nickname is enough after the passport but not for Send
    // at opening. "New York" and "A" are red.
    const struct {
        const char16_t* nick;
        const char16_t* city;
        bool atOpening, afterPassport;
    } cases[] = {
        {u"Ann", u"Oslo", true, true},   {u"Иван", u"Oslo", false, true},
        {u"Ann", u"Москва", true, true}, {u"Ann", u"New York", false, false},
        {u"A", u"Oslo", false, false},
    };
    for (const auto& c : cases) {
        TSettings s = guest(QString::fromUtf16(c.nick), QString::fromUtf16(c.city));
        TFormServerWrite w(s, page_, 5);
        w.show();
        auto* send = w.findChild<QAbstractButton*>(QStringLiteral("Button1"));
        EXPECT_EQ(send->isEnabled(), c.atOpening) << QString::fromUtf16(c.nick).toStdString();
        // In the red cases openPassport would not return, so those cases stop here.
        if (!c.afterPassport)
            continue; // a red lamp keeps the passport open
        // Scheduled before openPassport, because that call blocks until the passport closes.
        answerPassport(w);
        w.openPassport();
        EXPECT_EQ(send->isEnabled(), c.afterPassport) << QString::fromUtf16(c.nick).toStdString();
    }
}

TEST_F(TopTenWindows, IncognitoOpensThePassportAtOnceAndTheCardShowsTheNewIdentity) {
    TSettings s = guest(QStringLiteral("Incognito"), QStringLiteral("Oslo"));
    TFormServerWrite w(s, page_, 12);
    bool opened = false;
    // Scheduled before show, because showing the window with the nick Incognito opens the passport
    // right away.
    answerPassport(w, [&opened](TFormServerInfo* p) {
        opened = true;
        shot(*p, "passport");
        auto* nick = p->findChild<QLineEdit*>("Edit1");
        nick->selectAll();
        QTest::keyClicks(nick, "Zed");
    });
    w.show();
    // Waits until edit has run and the passport is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened && !w.findChild<TFormServerInfo*>(); }, 5000));
    EXPECT_EQ(s.GuestNick, "Zed");
    // The card is redrawn with the new nickname, while the city and score stay as they were.
    EXPECT_EQ(w.cardPicture().texts(Yellow), QStringList({"Zed", "Oslo", "12"}));
    EXPECT_TRUE(w.findChild<QAbstractButton*>(QStringLiteral("Button1"))->isEnabled());
}

TEST_F(TopTenWindows, AFailedSendSaysSoAndMayBeTriedAgain) {
    club_.terminate();
    QStringList notices;
    // The first line of each notice is collected, so the test can count one notice per failed
    // send.
    setAttentionSinkForTests([&notices](const QStringList& lines) { notices << lines.first(); });
    TSettings s = guest("Ann", "Oslo");
    TFormServerWrite w(s, page_, 9);
    w.show();
    QSignalSpy answered(&w, &TFormServerWrite::sendFinished);
    auto* send = w.findChild<QAbstractButton*>(QStringLiteral("Button1"));
    armAndClick(send);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }, 15000));
    EXPECT_FALSE(answered.first().first().toBool());
    EXPECT_EQ(notices, QStringList{"Unable to write the result of the game!"});
    // A place of -1 and sent() false mean that no place was obtained, and Send stays enabled for
    // another try.
    EXPECT_EQ(w.place(), -1);
    EXPECT_FALSE(w.sent());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(w.cardPicture().texts(Aqua).contains("Your place:"));
    // Pressed again, it tries again.
    armAndClick(send);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 2; }, 15000));
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(send->isEnabled());
}

} // namespace
