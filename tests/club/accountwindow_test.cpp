// The account window and the profile editor against the real talvern-club
// on 127.0.0.1 with a fresh database: real widgets on the offscreen
// platform, real requests.

#include "club_test_support.h"
#include "support/clubproxy.h"
#include "support/widgets.h"

#include "club/account/accountwindow.h"
#include "club/account/avatars.h"
#include "club/account/profileeditor.h"
#include "club/account/tabs.h"
#include "club/client/clubaccount.h"
#include "club/client/clubclient.h"
#include "club/client/userfile.h"
#include "core/clubwords.h"
#include "net/http/asynchttp.h"
#include "ui/attentionwindow.h"
#include "ui/styledbutton.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QTcpServer>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace talvern;
using namespace talvern::account;
using namespace talvern::testing;
using talvern::testsupport::armAndClick;
using talvern::testsupport::child;

namespace {

// Answers every question of one kind (the box's object name) while it
// lives, counting them; the transfer's question with Yes unless told.
class QuestionAnswerer : public QObject {
public:
    // Drives the real account window (TFAcc1) and profile editor (TFAcc2) against a club process
    // started for each test on loopback with a fresh SQLite database, typing into and clicking
    // child widgets found by object name. The fixture starts the club, routes attention notices
    // into notices_ so each test can compare them with wordText, and gives each test a ClubAccount
    // over a user file in a temporary folder. Its helpers create members, read balances by SQL,
    // open the window and wait for its opening reads, log in, and fill the transfer tab.
    // QuestionAnswerer answers modal questions by polling, and a ClubProxy between window and club
    // holds or refuses answers, so lost replies and failing reads can be staged.
    explicit QuestionAnswerer(const char* question = "TransferQuestion",
                              QMessageBox::StandardButton answer = QMessageBox::Yes) {
        // A modal box runs its own event loop and blocks the code that opened it, but this timer
        // still fires inside that loop, so the box can be answered from here.
        connect(&timer_, &QTimer::timeout, this, [this, question, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Boxes with another object name are left alone, so one answerer handles a single
            // question.
            if (!box || box->objectName() != QLatin1String(question))
                return;
            // asked and lastText let a test check how often the question came and with what text.
            ++asked;
            lastText = box->text();
            box->button(answer)->click();
        });
        timer_.start(2);
    }
    int asked = 0;
    QString lastText;

private:
    QTimer timer_;
};

// A plain blue picture; format lets PNG bytes be written under a .jpg name to test the JPEG check.
QByteArray jpeg(int w, int h, const char* format = "JPEG") {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 80);
    return bytes;
}

// Types text key by key (QTest's key clicks know only ASCII).
void typeText(QWidget* target, const QString& text) {
    for (QChar c : text) {
        // The event's text carries the character itself, which is what the line edit inserts and
        // its filter sees; the key code is the upper-case code point, as Qt's letter keys are.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// The club client's limit for writes, shortened while it lives.
struct ShortWriteLimit {
    // The destructor puts back ClubClient::WriteTimeLimitMs even when an ASSERT leaves the scope
    // early, so later tests get the normal limit.
    explicit ShortWriteLimit(int ms) { ClubClient::instance().setWriteTimeLimitMs(ms); }
    ~ShortWriteLimit() { ClubClient::instance().setWriteTimeLimitMs(ClubClient::WriteTimeLimitMs); }
};

// The same account page at the proxy's port, so every request of that window passes through the
// proxy.
QUrl pageThrough(const ClubProxy& proxy) {
    return accountPage(proxy.port());
}

class AccountWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture is built anew for each test, so each test gets its own club and database.
        ASSERT_TRUE(club_.start()) << qPrintable(club_.log());
        page_ = accountPage(club_.port());
        // Only the first string of each attention list is kept; TearDown removes the sink so
        // nothing writes into a destroyed fixture.
        setAttentionSinkForTests([this](const QStringList& l) { notices_ << l.value(0); });
        // Kept behind a pointer so a test can swap in a new account over a rewritten user file.
        account_ = std::make_unique<ClubAccount>(dir_.filePath(QStringLiteral("FynUser.fyn")));
    }
    void TearDown() override { setAttentionSinkForTests({}); }

    void member(const QString& nick, const QString& pw, qint64 fyns = 0) {
        // create must return 0; the balance is set by SQL only for a nonzero amount.
        ASSERT_EQ(create(page_, newMember(nick, pw)), 0);
        if (fyns)
            club_.query(QStringLiteral("UPDATE members SET balance = ? WHERE nick = ?"),
                        {fyns, nick});
    }
    qint64 balance(const QString& nick) {
        return club_.query(QStringLiteral("SELECT balance FROM members WHERE nick = ?"), {nick})
            .toLongLong();
    }
    // EXPECT rather than ASSERT here, because googletest's ASSERT may only be used in functions
    // returning void.
    std::unique_ptr<TFAcc1> open(const QUrl& page) {
        auto w = std::make_unique<TFAcc1>(*account_, page, dir_.path(), 0, 0);
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->openingDone(); }, 20000));
        return w;
    }
    // Logs in through "My account" as a person does.
    void logIn(TFAcc1& w, const QString& nick, const QString& pw) {
        // Page 0 is "My account": Edit1 takes the nickname, Edit2 the password, and Button2 logs
        // in (and, once signed in, signs out).
        auto* tab = w.page(0);
        QTest::keyClicks(child<QLineEdit>(*tab, "Edit1"), nick);
        QTest::keyClicks(child<QLineEdit>(*tab, "Edit2"), pw);
        armAndClick(child<StyledButton>(*tab, "Button2"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return account_->loggedIn() && !w.context().busy(); }, 20000));
    }
    // Page 3 is the Fyns tab; the recipient is cleared first so a second transfer does not append
    // to the last nickname.
    void transfer(TFAcc1& w, int amount, const QString& to) {
        w.tabs()->setCurrentIndex(3);
        auto* tab = w.page(3);
        child<QSpinBox>(*tab, "SpinFynsAddUs")->setValue(amount);
        auto* edit = child<QLineEdit>(*tab, "EditFynsAddUs");
        edit->clear();
        QTest::keyClicks(edit, to);
        armAndClick(child<StyledButton>(*tab, "ButtonFynsAddUs"));
    }

    ClubProcess club_{Db::Sqlite};
    QUrl page_;
    QTemporaryDir dir_;
    std::unique_ptr<ClubAccount> account_;
    QStringList notices_;
};

TEST_F(AccountWindowTest, FieldLampsFollowWhatIsTyped) {
    auto w = open(page_);
    // Cast to AccountTab to read the lamps it shows.
    auto* tab = static_cast<AccountTab*>(w->page(0));
    struct Case {
        const char* edit;
        Field field;
        const char16_t* typed;
        const char16_t* kept; // what the typing filter lets through
        Lamp lamp;
    } cases[] = {
        {"Edit1", Field::Nick, u"Ab", u"Ab", Lamp::Green},
        {"Edit1", Field::Nick, u"A", u"A", Lamp::Red},
        {"Edit1", Field::Nick, u"Иван", u"Иван", Lamp::Red},
        {"Edit1", Field::Nick, u"Ann Lee", u"AnnLee", Lamp::Green},
        {"Edit4", Field::City, u"Москва", u"Москва", Lamp::Yellow},
        {"Edit5", Field::EMail, u"@mail.org", u"@mail.org", Lamp::Red},
        {"Edit5", Field::EMail, u"me@", u"me@", Lamp::Red},
        {"Edit5", Field::EMail, u"me@яmail.org", u"me@mail.org", Lamp::Green},
        {"Edit2", Field::Password, u"abc", u"abc", Lamp::Red},
        {"Edit2", Field::Password, u"abcdefghijklm", u"abcdefghijkl", Lamp::Green},
    };
    for (const Case& c : cases) {
        auto* edit = child<QLineEdit>(*tab, c.edit);
        edit->clear();
        typeText(edit, QString::fromUtf16(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf16(c.kept)) << c.edit;
        EXPECT_EQ(tab->lamp(c.field), c.lamp) << qPrintable(QString::fromUtf16(c.typed));
    }
    // Cyrillic city, green nickname, password and e-mail: an account may be created.
    child<QLineEdit>(*tab, "Edit1")->clear();
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit1"), QStringLiteral("Ann"));
    EXPECT_TRUE(child<StyledButton>(*tab, "Button1")->isEnabled());
    child<QLineEdit>(*tab, "Edit2")->clear();
    // A three-letter password turns both create and log-in off.
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit2"), QStringLiteral("abc"));
    EXPECT_FALSE(child<StyledButton>(*tab, "Button1")->isEnabled());
    EXPECT_FALSE(child<StyledButton>(*tab, "Button2")->isEnabled());
}

TEST_F(AccountWindowTest, CreatesLogsInAndShowsResultsAndTopTen) {
    member(QStringLiteral("Bob"), QStringLiteral("bobpass"));
    auto w = open(page_);
    auto* tab = w->page(0);
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit1"), QStringLiteral("Ann"));
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit2"), QStringLiteral("annpass"));
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit4"), QStringLiteral("Moscow"));
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit5"), QStringLiteral("ann@example.org"));
    // Button1 creates; the wait needs the notice and an idle context, since creating also logs in
    // and reads.
    armAndClick(child<StyledButton>(*tab, "Button1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !notices_.isEmpty() && !w->context().busy(); }, 20000));
    EXPECT_EQ(notices_.value(0), wordText(w::AccountCreated, 0));
    EXPECT_EQ(account_->state(), ClubState::LoggedIn);
    // Bob and the new Ann make two.
    EXPECT_EQ(w->context().memberCount, 2);
    const QStringList results = static_cast<ResultsTab*>(w->page(1))->values();
    // Sixteen values, with the nickname at index 1 and the rating at index 2, written as for a
    // member with no games.
    ASSERT_EQ(results.size(), 16);
    EXPECT_EQ(results[1], QLatin1String("Ann"));
    EXPECT_EQ(results[2], QLatin1String("0,000"));

    // Sign out, then in again with a wrong password: kept logged out.
    armAndClick(child<StyledButton>(*tab, "Button2"));
    EXPECT_EQ(account_->state(), ClubState::LoggedOut);
    EXPECT_TRUE(static_cast<ResultsTab*>(w->page(1))->values().isEmpty());
    auto* pw = child<QLineEdit>(*tab, "Edit2");
    pw->clear();
    QTest::keyClicks(pw, QStringLiteral("wrongpw"));
    notices_.clear();
    armAndClick(child<StyledButton>(*tab, "Button2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices_.isEmpty(); }, 20000));
    EXPECT_EQ(notices_.value(0), wordText(w::LoginFailed, 0));
    EXPECT_EQ(account_->state(), ClubState::LoggedOut);
}

// A user file naming an account the club no longer knows: "Create" asks
// whether to register again; "No" sends nothing, "Yes" registers the account
// and rewrites the file. A file whose account the club knows is never
// questioned and stays as it is.
TEST_F(AccountWindowTest, AUserFileTheClubDoesNotKnowMayBeRegisteredAgain) {
    // Each case first writes the user file with the scrambled "oldpass" and builds a new account
    // over it.
    member(QStringLiteral("Bob"), QStringLiteral("bobpass"));
    const QString file = account_->userFile();
    struct Case {
        const char* name;
        const char* fileNick;
        const char* typedNick; // nullptr: the file's nickname stays in the field
        QMessageBox::StandardButton answer;
        int asked;
        const Word* notice; // nullptr: none
        const char* savedNick;
        const char* savedPw;
    };
    // Rows: a file naming Bob, which the club knows, is never questioned while the typed Ann is
    // created; Ghost answered No creates nothing and leaves the file; Ghost answered Yes is
    // registered and the file gets newpass1.
    const Case cases[] = {
        {"known account", "Bob", "Ann", QMessageBox::Yes, 0, &w::AccountCreated, "Bob", "oldpass"},
        {"forgotten, no", "Ghost", nullptr, QMessageBox::No, 1, nullptr, "Ghost", "oldpass"},
        {"forgotten, yes", "Ghost", nullptr, QMessageBox::Yes, 1, &w::AccountCreated, "Ghost",
         "newpass1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saveUserFile(file, QLatin1String(c.fileNick),
                                 scramblePassword(QStringLiteral("oldpass"))));
        account_ = std::make_unique<ClubAccount>(file);
        // The spy exists before logInFromUserFile starts, so the signal cannot be missed; the
        // automatic log-in fails in every case, as "oldpass" is not Bob's password and Ghost is
        // unknown.
        QSignalSpy autoLogIn(account_.get(), &ClubAccount::autoLogInFinished);
        account_->logInFromUserFile(page_);
        ASSERT_TRUE(autoLogIn.wait(10000));
        EXPECT_FALSE(autoLogIn.first().first().toBool());
        auto w = open(page_);
        auto* tab = w->page(0);
        // The window fills the nickname from the user file.
        EXPECT_EQ(child<QLineEdit>(*tab, "Edit1")->text(), QLatin1String(c.fileNick));
        if (c.typedNick) {
            child<QLineEdit>(*tab, "Edit1")->clear();
            QTest::keyClicks(child<QLineEdit>(*tab, "Edit1"), QLatin1String(c.typedNick));
        }
        for (const auto& [edit, typed] :
             {std::pair{"Edit2", "newpass1"}, std::pair{"Edit4", "Moscow"},
              std::pair{"Edit5", "me@example.org"}}) {
            child<QLineEdit>(*tab, edit)->clear();
            QTest::keyClicks(child<QLineEdit>(*tab, edit), QLatin1String(typed));
        }
        const QuestionAnswerer answerer("RegisterUserFileQuestion", c.answer);
        notices_.clear();
        armAndClick(child<StyledButton>(*tab, "Button1"));
        // What to wait for depends on the row: a notice when the account is created, otherwise
        // just the question.
        const bool created = c.notice != nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (created ? !notices_.isEmpty() : answerer.asked > 0) && !w->context().busy();
            },
            20000));
        // A short pause so a second question or a late notice would still be counted.
        QTest::qWait(100);
        EXPECT_EQ(answerer.asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(answerer.lastText, wordText(w::RegisterUserFileAgain, 0));
        }
        EXPECT_EQ(notices_, created ? QStringList{wordText(*c.notice, 0)} : QStringList{});
        EXPECT_EQ(account_->loggedIn(), created);
        const QString nick = QLatin1String(c.typedNick ? c.typedNick : c.fileNick);
        EXPECT_EQ(club_.query(QStringLiteral("SELECT COUNT(*) FROM members WHERE nick = ?"), {nick})
                      .toInt(),
                  created ? 1 : 0);
        const std::optional<UserFileEntry> saved = loadUserFile(file);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->nick, QLatin1String(c.savedNick));
        EXPECT_EQ(unscramblePassword(saved->scrambled), QLatin1String(c.savedPw));
        EXPECT_TRUE(account_->userFileExists());
        // The file exists after every case, so Button3 stays disabled and Button4 enabled.
        EXPECT_EQ(child<StyledButton>(*tab, "Button3")->isEnabled(), false);
        EXPECT_EQ(child<StyledButton>(*tab, "Button4")->isEnabled(), true);
    }
    // The account registered again logs in from its file at the next start.
    account_ = std::make_unique<ClubAccount>(file);
    QSignalSpy again(account_.get(), &ClubAccount::autoLogInFinished);
    account_->logInFromUserFile(page_);
    ASSERT_TRUE(again.wait(10000));
    EXPECT_TRUE(again.first().first().toBool());
    EXPECT_EQ(account_->member().Nick, "Ghost");
}

// Catches the addresses the window hands to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // setUrlHandler calls open by name, which is why it is a slot and the class needs Q_OBJECT.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(AccountWindowTest, TopTenAndTheChairmansRowsAct) {
    const struct {
        const char* nick;
        qint64 kon, sco;
    } rated[] = {{"Bob", 10, 9}, {"Chen", 10, 3}, {"Dan", 0, 0}};
    // Kon goes in the second value and sco in the sixth; Dan has no games.
    for (const auto& r : rated) {
        member(QLatin1String(r.nick), QStringLiteral("secret"));
        club_.seedStatistics(QLatin1String(r.nick), {0, r.kon, 0, 0, 0, r.sco, 0, 0, 0, 0, 0, 0});
    }
    TInfo14 info;
    info.Name1 = QStringLiteral("Bobby");
    info.Telegram = QStringLiteral("@bobby");
    info.WebSite = QStringLiteral("https://example.org/bob");
    // A file address in VK, to show it is never handed to the browser.
    info.VK = QStringLiteral("file:///etc/passwd");
    ASSERT_TRUE(await<club::Result<bool>>([&](QObject* o, auto done) {
                    club::writeProfile(page_, QStringLiteral("Bob"), QStringLiteral("secret"), info,
                                       o, done);
                }).ok);
    auto w = open(page_);
    EXPECT_EQ(static_cast<TopTenTab*>(w->page(2))->rowsShown(), 2); // Dan has not played
    ASSERT_FALSE(w->context().topTen.isEmpty());
    EXPECT_EQ(w->context().topTen[0].Nick, QLatin1String("Bob"));
    EXPECT_EQ(w->context().chairman.Name1, QLatin1String("Bobby"));

    UrlCatcher browser;
    // Handlers for all three schemes, so any address the window tries to open is caught here and
    // none reaches the desktop.
    for (const char* scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "open");
    auto* chairman = static_cast<ChairmanTab*>(w->page(5));
    // Twelve rows between y 40 and 412: (412 - 40) / 12 = 31 in integer division, so profile row 4
    // is clicked at y 40 + 2 × 31 + 15 = 117.
    const int rowHeight = (412 - 40) / 12;
    const auto rowOf = [&](const char* icon) {
        for (int i = 2; i < 14; ++i)
            if (QLatin1String(profileRows()[i].icon) == QLatin1String(icon))
                return QPoint(400, 40 + (i - 2) * rowHeight + rowHeight / 2);
        // An icon not among rows 2 to 13 gives an empty point.
        return QPoint();
    };
    // The Telegram row copies its value and posts one notice.
    chairman->clickAt(rowOf("GAcTelegram"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String("@bobby"));
    EXPECT_EQ(notices_, QStringList{wordText(w::CopiedToClipboard, 0)});
    chairman->clickAt(rowOf("GAcWebSite"));
    chairman->clickAt(rowOf("GAcVK")); // not a web address: not opened
    for (const char* scheme : {"https", "http", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    // Only the website row reached the browser; the VK row's file address was refused.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/bob"))});
}

TEST_F(AccountWindowTest, RatedPlayIsAllowedOnlyWhenAskedForAndLockedDuringAGame) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"));
    auto w = open(page_);
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    auto* rated = child<QCheckBox>(*w->page(0), "CheckBox2");
    // The checkbox stays disabled until the window is told rated play is allowed.
    EXPECT_FALSE(rated->isEnabled());
    w->setRatedPlayAllowed(true);
    EXPECT_TRUE(rated->isEnabled());
    int requested = 0;
    QObject::connect(w.get(), &TFAcc1::ratedPlayRequested, [&] { ++requested; });
    // The state changes on the click itself, but ratedPlayRequested is counted only after accept.
    rated->click();
    EXPECT_EQ(account_->state(), ClubState::RatedPlay);
    w->setRatedGameLocked(true);
    // While a rated game is locked, every direct child of page 0 except "Star" is disabled.
    for (QWidget* c : w->page(0)->findChildren<QWidget*>()) {
        if (c->parentWidget() == w->page(0) && c->objectName() != QLatin1String("Star")) {
            EXPECT_FALSE(c->isEnabled()) << qPrintable(c->objectName());
        }
    }
    w->setRatedGameLocked(false);
    w->accept();
    EXPECT_EQ(requested, 1);
}

TEST_F(AccountWindowTest, TransferMovesFynsOnceEvenWhenConfirmedTwiceQuickly) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"), 50);
    member(QStringLiteral("Bob"), QStringLiteral("bobpass"));
    auto w = open(page_);
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    // R04 holds the member's balance as read at log-in.
    EXPECT_EQ(account_->member().R04, 50);
    QuestionAnswerer yes;
    transfer(*w, 20, QStringLiteral("Bob"));
    // A second press at once (the space bar), while the first transfer is under way.
    QTest::keyClick(child<StyledButton>(*w->page(3), "ButtonFynsAddUs"), Qt::Key_Space);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !notices_.isEmpty() && !w->context().busy(); }, 20000));
    // Leaves room for a second transfer to show up in the balances if one had started.
    QTest::qWait(200); // room for a second transfer, if one had started
    EXPECT_EQ(yes.asked, 1);
    EXPECT_EQ(notices_, QStringList{wordText(w::TransferSuccessful, 0)});
    // 50 - 20 = 30 for Ann and 0 + 20 = 20 for Bob.
    EXPECT_EQ(balance(QStringLiteral("Ann")), 30);
    EXPECT_EQ(balance(QStringLiteral("Bob")), 20);
    EXPECT_EQ(account_->member().R04, 30);

    // An unknown nickname: nothing moves.
    notices_.clear();
    // An unknown recipient brings its own notice and moves nothing.
    transfer(*w, 5, QStringLiteral("Nobody"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices_.isEmpty(); }, 20000));
    EXPECT_EQ(notices_.value(0), wordText(w::NoMemberWithNick, 0));
    EXPECT_EQ(balance(QStringLiteral("Ann")), 30);
    EXPECT_EQ(account_->member().R04, 30);
}

// What the club refuses gets its own message: an amount over the club's
// greatest transfer, a recipient that cannot be one, and a sender the club
// holds back after too many failed attempts. Nothing moves. (A transfer to
// oneself never leaves the window: its button stays disabled.)
TEST_F(AccountWindowTest, TransferRefusalsSayWhatHappened) {
    // A second club with its own limits: at most 10 Fyns per transfer and 3 failed log-ins per
    // account.
    ClubProcess limited{Db::Sqlite, QStringLiteral("[limits]\nmax_transfer=10\n"
                                                   "login_failures_per_account=3\n")};
    ASSERT_TRUE(limited.start()) << qPrintable(limited.log());
    const QUrl page = accountPage(limited.port());
    ASSERT_EQ(create(page, newMember(QStringLiteral("Ann"), QStringLiteral("annpass"))), 0);
    ASSERT_EQ(create(page, newMember(QStringLiteral("Bob"), QStringLiteral("bobpass"))), 0);
    limited.query(QStringLiteral("UPDATE members SET balance = 50 WHERE nick = 'Ann'"));
    auto w = open(page);
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    QuestionAnswerer yes;

    const auto refusal = [&](int amount, const QString& to) {
        notices_.clear();
        transfer(*w, amount, to);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !notices_.isEmpty() && !w->context().busy(); }, 20000));
        return notices_.value(0);
    };
    // 20 is over the club's 10.
    EXPECT_EQ(refusal(20, QStringLiteral("Bob")), wordText(w::AmountOverClubMaximum, 0));
    // Someone tries Ann's password until the club holds her back.
    int status = 0;
    // Wrong-password transfers are sent straight to the club until it answers 429, at most 20
    // times.
    for (int i = 0; i < 20 && status != 429; ++i)
        status =
            limited.send(clubrequests::Request::Transfer, {"Ann", "wrongpw", "Bob", "1"}).status;
    ASSERT_EQ(status, 429);
    // Ann's right password is now held back too; her balance stays 50.
    EXPECT_EQ(refusal(5, QStringLiteral("Bob")), wordText(w::TooManyAttempts, 0));
    EXPECT_EQ(limited.query(QStringLiteral("SELECT balance FROM members WHERE nick = 'Ann'"))
                  .toLongLong(),
              50);
    // In all four languages both refusals differ from the no-connection notice, so a refusal is
    // never read as a lost connection.
    for (const Word* word : {&w::AmountOverClubMaximum, &w::TooManyAttempts})
        for (int lang = 0; lang < 4; ++lang)
            EXPECT_NE(wordText(*word, lang), wordText(w::NoConnectNotice, lang));
}

TEST_F(AccountWindowTest, ProfileWithSeparatorsIsWrittenAndReadBack) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"));
    auto w = open(page_);
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    {
        // Scoped so this editor is gone before the next ones are opened over the same context.
        TFAcc2 editor(w->context());
        auto* about = child<QLineEdit>(editor, "EditAbout");
        // The $ and ~ come back as spaces, so the stored text reads "a b c".
        QTest::keyClicks(about, QStringLiteral("a$b~c"));
        QTest::keyClicks(child<QLineEdit>(editor, "EditWebSite"), QStringLiteral("https://x.org"));
        auto* update = child<StyledButton>(editor, "ButtonOkI");
        ASSERT_TRUE(update->isEnabled());
        armAndClick(update);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return account_->member().Info.About == QLatin1String("a b c"); }, 20000));
        // Once the update is stored the button is disabled again.
        EXPECT_FALSE(update->isEnabled());
    }
    // The Cancel button reads "Закрыть" in every one of the four languages.
    for (int lang = 0; lang < 4; ++lang) {
        w->context().language = lang;
        TFAcc2 e(w->context());
        EXPECT_EQ(child<StyledButton>(e, "ButtonCancel")->text(), QStringLiteral("Закрыть"));
    }
    TFAcc2 again(w->context());
    EXPECT_EQ(child<QLineEdit>(again, "EditAbout")->text(), QLatin1String("a b c"));
    EXPECT_EQ(child<QLineEdit>(again, "EditWebSite")->text(), QLatin1String("https://x.org"));
    // Read straight from the club, so the stored profile is checked and not only the local copy.
    const auto read = await<club::Result<TInfo14>>(
        [&](QObject* r, auto done) { club::readProfile(page_, QStringLiteral("Ann"), r, done); });
    EXPECT_EQ(read.value.About, QLatin1String("a b c"));
}

TEST_F(AccountWindowTest, PhotoOfTheRightSizeIsUploadedAndFetchedBack) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"));
    auto w = open(page_);
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    const QString path = dir_.filePath(QStringLiteral("me.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg(200, 250));
    f.close();
    TFAcc2 editor(w->context());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The photo area opens the picture dialog; the file is chosen there.
    bool chosen = false;
    QTimer poll;
    // Clicking the photo area opens a modal file dialog that blocks the click, so the dialog is
    // found and accepted by polling.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
            chosen = true;
        }
    });
    poll.start(5);
    // Returns only after the dialog is closed; the poll is stopped right after.
    QTest::mouseClick(child<QLabel>(editor, "Image1"), Qt::LeftButton, {}, {100, 100});
    poll.stop();
    ASSERT_TRUE(chosen);
    auto* upload = child<StyledButton>(editor, "ButtonOKF");
    ASSERT_TRUE(upload->isEnabled());
    armAndClick(upload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->context().ownAvatar.isNull(); }, 20000));
    // After the upload the window holds the 200x250 avatar and a copy under Ava/<nickname>.jpg.
    EXPECT_EQ(w->context().ownAvatar.size(), QSize(200, 250));
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("Ava/Ann.jpg"))));
    EXPECT_TRUE(notices_.isEmpty()) << qPrintable(notices_.join(u'\n'));
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    editor.grab().save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/profile-editor.png"));
}

// A valid JPEG grown past the club's limit by comment segments after the
// start marker: still one whole picture of the right size.
QByteArray padded(QByteArray jpegBytes, int total) {
    // Comment segments (FF FE) are put after the first two bytes, the start marker; each length
    // field is 16-bit big-endian, counts its own two bytes (hence length - 2 filler bytes) and is
    // capped here at 65533. The result has at least total bytes.
    QByteArray comments;
    while (jpegBytes.size() + comments.size() < total) {
        const int length = std::min(65533, total - int(jpegBytes.size() + comments.size()) + 2);
        comments += QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) +
                    QByteArray(length - 2, 'c');
    }
    return jpegBytes.left(2) + comments + jpegBytes.mid(2);
}

// Each photo the club would refuse is refused in the editor with the rule it
// breaks named, before any request; the club refuses the same bytes.
TEST_F(AccountWindowTest, PhotosBreakingAClubRuleAreRefusedWithTheRuleNamed) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"));
    auto w = open(page_);
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    TFAcc2 editor(w->context());
    // 150 KB is over the 100 KB named in the message, yet the picture still decodes at 200x250.
    const QByteArray big = padded(jpeg(200, 250), 150 * 1024);
    ASSERT_EQ(QImage::fromData(big, "JPEG").size(), QSize(200, 250));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString rule; // in English; each language has its own
    } cases[] = {
        {"big.jpg", big, QStringLiteral("The photo must not be larger than 100 KB!")},
        {"trailing.jpg", jpeg(200, 250) + "trailing bytes", wordText(w::PhotoNotWhole, 0)},
        {"png.jpg", jpeg(200, 250, "PNG"), wordText(w::PhotoNotJpeg, 0)},
        {"tall.jpg", jpeg(200, 251),
         QStringLiteral("The photo must be exactly 200x250 pixels; this one is 200x251!")},
        {"empty.jpg", {}, wordText(w::PhotoNotJpeg, 0)},
    };
    for (const Case& c : cases) {
        const QString path = dir_.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        notices_.clear();
        // Each file is refused by choosePhoto with its rule as the only notice, the upload button
        // stays off and no HTTP call is under way.
        EXPECT_FALSE(editor.choosePhoto(path)) << c.name;
        EXPECT_EQ(notices_, QStringList{c.rule}) << c.name;
        EXPECT_FALSE(child<StyledButton>(editor, "ButtonOKF")->isEnabled()) << c.name;
        EXPECT_EQ(AsyncHttp::instance().callsUnderWay(), 0) << c.name;
        // The club, sent the same bytes directly, answers without "Ok"; the empty file is not
        // sent.
        if (!c.bytes.isEmpty())
            EXPECT_FALSE(club_.upload(c.bytes, "Ann", "annpass").text.contains("Ok")) << c.name;
    }
    // The rule is named in the member's language.
    const PhotoFile tall = readPhotoFile(dir_.filePath(QStringLiteral("tall.jpg")));
    // The size fault names 200x251 in every language, and languages 0 and 1 give different texts.
    for (int lang = 0; lang < 4; ++lang)
        EXPECT_TRUE(photoFaultText(tall, lang).contains(QStringLiteral("200x251"))) << lang;
    EXPECT_NE(photoFaultText(tall, 1), photoFaultText(tall, 0));
    // Nothing was stored, neither locally nor at the club.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("Ava/Ann.jpg"))));
    EXPECT_EQ(club_.get(QStringLiteral("/club/ava/Ann.jpg")).status, 404);
}

// The club did the transfer but its answer came after the client's limit:
// "No Connect!", and pressing "Transfer Fyns" again for the same transfer
// carries the same request identity, so the club answers the first result
// and moves nothing again. A later transfer is a new one.
TEST_F(AccountWindowTest, TransferRetriedAfterALostAnswerMovesTheFynsOnce) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"), 50);
    member(QStringLiteral("Bob"), QStringLiteral("bobpass"));
    ClubProxy proxy(club_.port());
    auto w = open(pageThrough(proxy));
    logIn(*w, QStringLiteral("Ann"), QStringLiteral("annpass"));
    QuestionAnswerer yes;
    {
        // With a 300 ms write limit and answers held for 1500 ms the client gives up first: "No
        // Connect!" and R04 still 50, while the club has already moved the 20.
        const ShortWriteLimit limit(300);
        proxy.holdAnswersMs = 1500;
        transfer(*w, 20, QStringLiteral("Bob"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !notices_.isEmpty() && !w->context().busy(); }, 20000));
        EXPECT_EQ(notices_, QStringList{wordText(w::NoConnectNotice, 0)});
        EXPECT_EQ(account_->member().R04, 50);
        // The club did it all the same (its answer is on its way).
        EXPECT_TRUE(QTest::qWaitFor([&] { return balance(QStringLiteral("Bob")) == 20; }, 20000));
    }
    proxy.holdAnswersMs = 0;
    // Past the 1500 ms hold, so the late answer has been released before the retries.
    QTest::qWait(1600); // the held answer goes nowhere
    const auto again = [&](int amount) {
        notices_.clear();
        transfer(*w, amount, QStringLiteral("Bob"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !notices_.isEmpty() && !w->context().busy(); }, 20000));
    };
    // The same transfer again carries the same request identity: the club answers its first
    // result, success is shown, the balances stay 30 and 20, and R04 becomes 30.
    again(20);
    EXPECT_EQ(notices_, QStringList{wordText(w::TransferSuccessful, 0)});
    EXPECT_EQ(balance(QStringLiteral("Ann")), 30);
    EXPECT_EQ(balance(QStringLiteral("Bob")), 20);
    EXPECT_EQ(account_->member().R04, 30);
    // After the success an identical transfer is a new one: Ann 10, Bob 40.
    again(20);
    EXPECT_EQ(notices_, QStringList{wordText(w::TransferSuccessful, 0)});
    EXPECT_EQ(balance(QStringLiteral("Ann")), 10);
    EXPECT_EQ(balance(QStringLiteral("Bob")), 40);
}

// The club created the account but its answer was lost: the retry is
// answered "exists", and since the nickname and password log in, the
// account counts as created and the member is logged in.
TEST_F(AccountWindowTest, CreationRetriedAfterALostAnswerEndsLoggedIn) {
    ClubProxy proxy(club_.port());
    auto w = open(pageThrough(proxy));
    auto* tab = w->page(0);
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit1"), QStringLiteral("Ann"));
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit2"), QStringLiteral("annpass"));
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit4"), QStringLiteral("Moscow"));
    QTest::keyClicks(child<QLineEdit>(*tab, "Edit5"), QStringLiteral("ann@example.org"));
    const auto create = [&] {
        notices_.clear();
        armAndClick(child<StyledButton>(*tab, "Button1"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !notices_.isEmpty() && !w->context().busy(); }, 20000));
    };
    {
        const ShortWriteLimit limit(300);
        proxy.holdAnswersMs = 1500;
        // The answer comes too late: "could not create" and still logged out, though the club
        // stores the account.
        create();
        EXPECT_EQ(notices_, QStringList{wordText(w::CouldNotCreateAccount, 0)});
        EXPECT_EQ(account_->state(), ClubState::LoggedOut);
    }
    proxy.holdAnswersMs = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return club_.query(QStringLiteral("SELECT COUNT(*) FROM members")).toInt() == 1; },
        20000));
    QTest::qWait(1600); // the held answer goes nowhere
    // The retry is answered "exists", but the nickname and password log in, so it counts as
    // created with today's date in dd.MM.yyyy.
    create();
    EXPECT_EQ(notices_, QStringList{wordText(w::AccountCreated, 0)});
    EXPECT_EQ(account_->state(), ClubState::LoggedIn);
    EXPECT_EQ(account_->member().DateR,
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(w->context().memberCount, 1);

    // Someone else's nickname is still taken.
    armAndClick(child<StyledButton>(*tab, "Button2")); // sign out
    auto* pw = child<QLineEdit>(*tab, "Edit2");
    pw->clear();
    QTest::keyClicks(pw, QStringLiteral("otherpw"));
    // After signing out, the same nickname with another password is refused as taken.
    create();
    EXPECT_EQ(notices_, QStringList{wordText(w::NickTaken, 0)});
    EXPECT_EQ(account_->state(), ClubState::LoggedOut);
}

// Each read of the opening stands on its own: the one the club never
// answers shows "No Connect" in its own place and the others are read.
TEST_F(AccountWindowTest, OneFailingReadShowsNoConnectInItsOwnPlaceOnly) {
    member(QStringLiteral("Ann"), QStringLiteral("annpass"));
    // The account is marked logged in without a request, so the window's opening also reads this
    // member's data.
    account_->member().Nick = QStringLiteral("Ann");
    account_->member().Pw = QStringLiteral("annpass");
    account_->setState(ClubState::LoggedIn);
    // Each row names text the proxy refuses and the reads expected to succeed: refusing "label1=0"
    // fails only the member count, giving -1 and memberCountFailed.
    struct Case {
        const char* refused;
        bool topTen, statistics, place, count;
    } cases[] = {
        {"lotavkon=0", false, true, true, true},
        {"lotavbest=0", true, false, false, true},
        {"lotavrating=", true, true, false, true},
        {"label1=0", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        ClubProxy proxy(club_.port());
        proxy.refuse = c.refused;
        auto w = open(pageThrough(proxy));
        const AccountContext& ctx = w->context();
        EXPECT_EQ(ctx.topTenRead, c.topTen);
        const QStringList results = static_cast<ResultsTab*>(w->page(1))->values();
        EXPECT_EQ(results.isEmpty(), !c.statistics);
        if (c.statistics) {
            EXPECT_EQ(results.value(1), QLatin1String("Ann"));
            // A null value at index 3 is the place row showing "No Connect".
            EXPECT_EQ(results.value(3).isNull(), !c.place); // the place row says "No Connect"
        }
        EXPECT_EQ(ctx.memberCount, c.count ? 1 : -1);
        EXPECT_EQ(ctx.memberCountFailed, !c.count);
    }
}

TEST_F(AccountWindowTest, StoppedOrSilentClubShowsNoConnect) {
    // Listens and never answers, so each read runs to the time limit.
    QTcpServer silent; // takes connections and never answers
    silent.listen(QHostAddress::LocalHost, 0);
    // Listens on a free port and closes at once, leaving a port with nothing listening for the
    // stopped case.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int stopped = probe.serverPort();
    probe.close();
    account_->member().Nick = QStringLiteral("Ann");
    account_->member().Pw = QStringLiteral("annpass");
    account_->setState(ClubState::LoggedIn);
    // Every read is asked for on its own; a short limit keeps the silent
    // club's turn short.
    ClubClient::instance().setTimeLimitMs(1000);
    const auto restore =
        qScopeGuard([] { ClubClient::instance().setTimeLimitMs(ClubClient::DefaultTimeLimitMs); });
    for (int port : {stopped, int(silent.serverPort())}) {
        const QUrl page(QStringLiteral("http://127.0.0.1:%1/club/account").arg(port));
        QElapsedTimer t;
        t.start();
        auto w = open(page);
        ASSERT_TRUE(w->openingDone()) << port;
        // Prints how long each opening took, for information only.
        std::printf("[ opening, club %s: %lld ms ]\n", port == stopped ? "stopped" : "silent",
                    t.elapsed());
        EXPECT_TRUE(static_cast<ResultsTab*>(w->page(1))->values().isEmpty());
        EXPECT_FALSE(w->context().topTenRead);
        EXPECT_EQ(static_cast<TopTenTab*>(w->page(2))->rowsShown(), 0);
        EXPECT_EQ(w->context().memberCount, -1);
        EXPECT_TRUE(w->context().ownAvatar.isNull());
        // A failed read leaves the member logged in.
        EXPECT_EQ(account_->state(), ClubState::LoggedIn); // a read failure logs nobody out
    }
}

} // namespace

#include "accountwindow_test.moc"
