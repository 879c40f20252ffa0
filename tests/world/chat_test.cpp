// The club chat against the real club server: numbering by the club, a
// message with spaces and a colon, the information field the club accepts,
// three messages in the three lowest slots, the line after sending and at
// the tick, the lamps of the guest identity, a stopped club, and the chat
// picture of the menu.

#include "world_test_support.h"

#include "app/app_test_support.h"
#include "club/chat/formchat.h"
#include "club/world/passport.h"
#include "core/clubpaths.h"
#include "core/words.h"
#include "records/settings.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>

using namespace talvern;
using namespace talvern::testing;
using clubrequests::Request;

namespace {

TSettings guest(int port, const char* nick = "Ann", const char* city = "Oslo") {
    TSettings s;
    s.GuestNick = QString::fromUtf8(nick);
    s.GuestCity = QString::fromUtf8(city);
    s.GuestCountry = QStringLiteral("1-001");
    s.GuestSex = QStringLiteral("W");
    s.TopTenUrl = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(clubpaths::TopTen);
    return s;
}

// Every line here comes from one address, faster than the club lets one
// address chat (its pace per address is in tests/server/scores_test.cpp).
const QString ManyLinesFromOneAddress =
    QStringLiteral("[limits]\nchat_seconds=0\nchat_lines_per_minute=0\n");

// The chat board as the club keeps it: each record's fields.
QList<QStringList> chatBoard(ClubProcess& club) {
    QList<QStringList> out;
    for (const QString& rec : wire::dollarRecords(club.send(Request::ReadBoard, {"100"}).text))
        out << wire::splitFields(rec);
    return out;
}

// Slot s (1 to 10, from the top) of a chat picture.
QImage slotOf(const QImage& picture, int s) {
    return picture.copy(0, chat::kSlotHeight * (s - 1), chat::kPictureSize.width(),
                        chat::kSlotHeight);
}

struct ChatWindow {
    explicit ChatWindow(TSettings& s) : window(s) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([this] { return window.readings() >= 1; }, 10000));
    }
    // Types the text and presses Enter; true when the message was written.
    bool send(const QString& text) {
        QSignalSpy ended(&window, &TFormChat::sendEnded);
        window.line()->clear();
        QTest::keyClicks(window.line(), text);
        QTest::keyClick(window.line(), Qt::Key_Return);
        EXPECT_TRUE(ended.wait(10000));
        const int before = window.readings();
        const bool ok = !ended.isEmpty() && ended.first().first().toBool();
        if (ok) { // the chat is drawn again
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.readings() > before; }, 10000));
        }
        return ok;
    }
    TFormChat window;
};

} // namespace

TEST(ChatText, InformationFieldKeepsColonsAndTheClubTakesIt) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    const QDateTime at(QDate(2026, 12, 15), QTime(9, 5, 7));
    // The zone's abbreviation as the long time format writes it here.
    const QString zone = recordboard::entryWord(
        QLocale::c().toString(QTime(9, 5, 7), QLocale::LongFormat).section(u' ', 1));
    const struct {
        const char* locale;
        const char* expected; // %1: the zone
    } cases[] = {
        {"C", "09:05:07_%1_15_Dec_2026_Talvern"},
        {"en_US", "9:05:07_AM_%1_12/15/26_Talvern"},
        {"de_DE", "09:05:07_%1_15.12.26_Talvern"},
        {"ru_RU", "09:05:07_%1_15.12.2026_Talvern"},
        {"fr_FR", "09:05:07_%1_15/12/2026_Talvern"},
        {"ja_JP", "9_05_07__%1_2026/12/15_Talvern"}, // no colons in this time format
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString info = chat::informationField(at, QLocale(QLatin1String(c.locale)));
        EXPECT_EQ(info, QString::fromLatin1(c.expected).arg(zone).left(chat::kInfoMax));
        // The club keeps it on the chat board as it was sent.
        const QStringList values{"100", "Ann", "Oslo", "1-001", "1", "W", "4.0", info, "hi"};
        EXPECT_GT(wire::numberAfterLastDollar(club.send(Request::WriteEntry, values).text), 0);
        EXPECT_EQ(chatBoard(club).value(0).value(9), info);
    }
    // Elsewhere, and for the message itself, the colon stays refused.
    const QString info = chat::informationField(at, QLocale::c());
    EXPECT_EQ(
        wire::numberAfterLastDollar(club.send(Request::WriteEntry, {"25", "Ann", "Oslo", "1-001",
                                                                    "5", "W", "4.0", info, "#"})
                                        .text),
        -1);
    EXPECT_EQ(
        wire::numberAfterLastDollar(club.send(Request::WriteEntry, {"100", "Ann", "Oslo", "1-001",
                                                                    "1", "W", "4.0", info, "a:b"})
                                        .text),
        -1);
}

// The first message on an empty board gets number 1; the text's spaces and
// colon travel as "_" and come back as spaces; the line is cleared and stays
// disabled until the tick.
TEST(Chat, FirstMessageSpacesAndColonAndTheLineUntilTheTick) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    TSettings s = guest(port);
    ChatWindow w(s);
    EXPECT_TRUE(w.window.line()->isEnabled());
    const QImage empty = chat::drawChat({}, true);
    EXPECT_EQ(w.window.picture(), empty);

    ASSERT_TRUE(w.send(QStringLiteral("Good game: see you")));
    const QList<QStringList> board = chatBoard(club);
    ASSERT_EQ(board.size(), 1);
    EXPECT_EQ(board[0][3], QStringLiteral("1"));
    EXPECT_EQ(board[0][4], QStringLiteral("Ann"));
    EXPECT_EQ(board[0][7], QStringLiteral("W"));
    EXPECT_EQ(board[0][8], QStringLiteral("4.0"));
    EXPECT_EQ(board[0][10], QStringLiteral("Good_game__see_you"));
    EXPECT_TRUE(board[0][9].endsWith(QStringLiteral("_Talvern")));
    EXPECT_TRUE(board[0][9].contains(u':'));

    // Shown with spaces again, in the lowest slot; the others stay empty bands.
    ASSERT_EQ(w.window.shownEntries().value(0).R10, QStringLiteral("Good_game__see_you"));
    EXPECT_EQ(recordboard::shownText(w.window.shownEntries()[0].R10),
              QStringLiteral("Good game  see you"));
    EXPECT_NE(slotOf(w.window.picture(), 10), slotOf(empty, 10));
    for (int slot = 1; slot <= 9; ++slot)
        EXPECT_EQ(slotOf(w.window.picture(), slot), slotOf(empty, slot)) << slot;

    EXPECT_TRUE(w.window.line()->text().isEmpty());
    EXPECT_FALSE(w.window.line()->isEnabled());
    auto* image3 = w.window.findChild<QLabel*>(QStringLiteral("Image3"));
    EXPECT_FALSE(image3->isVisible());
    // Typing into a disabled line sends nothing.
    QTest::keyClick(w.window.line(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(chatBoard(club).size(), 1);

    w.window.Timer1Timer();
    EXPECT_TRUE(w.window.line()->isEnabled());
    EXPECT_TRUE(image3->isVisible());
    QTest::mouseClick(image3, Qt::LeftButton);
    EXPECT_FALSE(image3->isVisible());
    // A tick reads the messages again without touching a line being typed.
    QTest::keyClicks(w.window.line(), QStringLiteral("half a"));
    const int readings = w.window.readings();
    w.window.Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window.readings() > readings; }, 10000));
    EXPECT_EQ(w.window.line()->text(), QStringLiteral("half a"));
    EXPECT_TRUE(w.window.line()->isEnabled());
    w.window.line()->clear();
    // An empty line sends nothing.
    QSignalSpy ended(&w.window, &TFormChat::sendEnded);
    QTest::keyClick(w.window.line(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(ended.isEmpty());
}

// The club numbers messages itself: after the newest message number 41 the
// next one gets 42. Three messages fill the three lowest slots.
TEST(Chat, ClubNumberingAndThreeMessagesInTheLowestSlots) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    // Messages 1 to 40 were sent long ago and have left the board.
    club.query(QStringLiteral("INSERT INTO board_numbers (board, last) VALUES (100, 40)"));
    const QStringList bob{
        "100", "Bob", "Rome", "1-002", "7", "M", "4.0", "10:00:00_1/2/26_Talvern", "first"};
    ASSERT_EQ(wire::numberAfterLastDollar(club.send(Request::WriteEntry, bob).text), 1);
    ASSERT_EQ(chatBoard(club).value(0).value(3), QStringLiteral("41"));

    TSettings s = guest(port);
    ChatWindow w(s);
    ASSERT_TRUE(w.send(QStringLiteral("second")));
    w.window.Timer1Timer();
    ASSERT_TRUE(w.send(QStringLiteral("third")));
    const QList<QStringList> board = chatBoard(club);
    ASSERT_EQ(board.size(), 3);
    EXPECT_EQ(board[0][3], QStringLiteral("43"));
    EXPECT_EQ(board[1][3], QStringLiteral("42"));
    EXPECT_EQ(board[1][10], QStringLiteral("second"));

    const QList<TFynRecord>& shown = w.window.shownEntries();
    EXPECT_EQ(shown[0].R10, QStringLiteral("third"));
    EXPECT_EQ(shown[2].R10, QStringLiteral("first"));
    EXPECT_TRUE(shown[3].isEmpty());
    const QImage empty = chat::drawChat({}, true);
    for (int slot = 1; slot <= 10; ++slot) {
        if (slot <= 7)
            EXPECT_EQ(slotOf(w.window.picture(), slot), slotOf(empty, slot)) << slot;
        else
            EXPECT_NE(slotOf(w.window.picture(), slot), slotOf(empty, slot)) << slot;
    }
    // The same picture comes from the entries alone.
    EXPECT_EQ(w.window.picture(), chat::drawChat(shown, true));
}

// A one-letter nickname or a city with a space keeps the line disabled, at
// opening and at the tick.
TEST(Chat, GuestIdentityTheLampsRefuseKeepsTheLineDisabled) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    struct Case {
        const char* nick;
        const char* city;
        bool enabled;
    } cases[] = {{"A", "Oslo", false},
                 {"Ann", "New York", false},
                 {"Ann", "", false},
                 {"Анна", "Oslo", true},
                 {"Ann", "Oslo", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick + std::string(" / ") + c.city);
        TSettings s = guest(port, c.nick, c.city);
        ChatWindow w(s);
        EXPECT_EQ(w.window.line()->isEnabled(), c.enabled);
        w.window.Timer1Timer();
        EXPECT_EQ(w.window.line()->isEnabled(), c.enabled);
    }
}

// The club stopped, or silent: "No Connect" on the picture and nothing else;
// sending says it could not, the line keeps its text, and no wait outlasts
// the client's time limit.
TEST(Chat, StoppedOrSilentClub) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QImage empty = chat::drawChat({}, true);
    const QImage noConnect = chat::drawChat({}, false);
    EXPECT_NE(slotOf(noConnect, 1), slotOf(empty, 1));
    for (int slot = 2; slot <= 10; ++slot)
        EXPECT_EQ(slotOf(noConnect, slot), slotOf(empty, slot)) << slot;
    const int limit = ClubClient::instance().timeLimitMs();
    for (const int port : {freePort(), int(silent.serverPort())}) {
        SCOPED_TRACE(port);
        TSettings s = guest(port);
        TFormChat window(s);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.readings() >= 1; }, limit + 2000));
        EXPECT_EQ(window.picture(), noConnect);
        notices().clear();
        QSignalSpy ended(&window, &TFormChat::sendEnded);
        QTest::keyClicks(window.line(), QStringLiteral("anyone?"));
        QTest::keyClick(window.line(), Qt::Key_Return);
        ASSERT_TRUE(ended.wait(limit + 2000));
        EXPECT_FALSE(ended.first().first().toBool());
        EXPECT_EQ(notices(), QStringList{QStringLiteral("Unable to send a message!")});
        EXPECT_EQ(window.line()->text(), QStringLiteral("anyone?"));
        EXPECT_TRUE(window.line()->isEnabled());
    }
}

// The menu's chat picture: the notice while the chat is closed, the chat
// window (with the messages of the club) once the path list opened it.
TEST(Chat, OpensFromTheMenuOnlyWhenTheChatIsOpen) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    useClub(port);
    QTemporaryDir dir;
    GameWindow w(dir.path() + QStringLiteral("/Talvern"));
    ASSERT_TRUE(w.settle());
    w.toMenu();
    ASSERT_TRUE(w.window->settings().ChatOpen);
    EXPECT_EQ(w.window->settings().TopTenUrl,
              QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(clubpaths::TopTen));

    w.window->settings().ChatOpen = false;
    notices().clear();
    w.clickClubButton("ImChat");
    EXPECT_EQ(notices(), QStringList{wordText(w::ChatUnavailable, English)});

    w.window->settings().ChatOpen = true;
    int readings = -1;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* chatWindow = qobject_cast<TFormChat*>(QApplication::activeModalWidget());
        if (!chatWindow || chatWindow->readings() == 0)
            return;
        look.stop();
        readings = chatWindow->readings();
        testsupport::armAndClick(chatWindow->findChild<StyledButton*>(QStringLiteral("Button1")));
    });
    look.start();
    w.clickClubButton("ImChat");
    EXPECT_EQ(readings, 1);
}

// A picture of the chat with messages from several guests.
TEST(Chat, Screenshot) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    const QList<QStringList> earlier{
        {"100", "Bob", "Rome", "1-025", "1", "M", "4.0", "18:41:07_UTC_12/14/26_Talvern",
         "Anyone_up_for_a_game?"},
        {"100", QString::fromUtf8("Борис"), QString::fromUtf8("Казань"), "1-001", "1", "M", "4.0",
         "18:52:30_UTC_14.12.2026_Talvern", QString::fromUtf8("Привет_всем!")},
        {"100", "Chloe", "Lyon", "1-016", "1", "W", "4.0", "08:15:02_UTC_15/12/2026_Talvern",
         "Good_morning!_The_diagonal_rule_makes_it_much_faster."},
    };
    for (const QStringList& m : earlier)
        ASSERT_GT(wire::numberAfterLastDollar(club.send(Request::WriteEntry, m).text), 0);
    TSettings s = guest(port);
    ChatWindow w(s);
    ASSERT_TRUE(w.send(QStringLiteral("Hello from Oslo: who plays tonight?")));
    w.window.Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window.readings() >= 3; }, 10000));
    QTest::keyClicks(w.window.line(), QStringLiteral("I do"));
    EXPECT_TRUE(w.window.grab().save(screenshotPath("chat")));
}

// "Passport" opens the guest identity; a nickname the lamp accepts there
// enables the line when the passport closes.
TEST(Chat, PassportFromTheChatEnablesTheLine) {
    const int port = freePort();
    ClubProcess club(Db::Sqlite, clubConfigOn(port) + ManyLinesFromOneAddress);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    TSettings s = guest(port, "A");
    ChatWindow w(s);
    ASSERT_FALSE(w.window.line()->isEnabled());
    bool seen = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* passport = qobject_cast<TFormServerInfo*>(QApplication::activeModalWidget());
        if (!passport)
            return;
        answer.stop();
        seen = true;
        auto* nick = passport->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        nick->clear();
        QTest::keyClicks(nick, QStringLiteral("Annika"));
        testsupport::armAndClick(passport->findChild<StyledButton*>(QStringLiteral("Button1")));
    });
    answer.start();
    testsupport::armAndClick(w.window.findChild<StyledButton*>(QStringLiteral("Button2")));
    EXPECT_TRUE(seen);
    EXPECT_EQ(s.GuestNick, QStringLiteral("Annika"));
    EXPECT_TRUE(w.window.line()->isEnabled());
}
