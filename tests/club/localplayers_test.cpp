// The members table and the welcome window on the offscreen platform: real
// widgets driven by mouse and key events.

#include "club/formpw.h"
#include "club/formtable.h"
#include "club/hashedit.h"
#include "ui/animatedpicture.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/widgets.h"

#include <functional>

using namespace talvern;
using testsupport::armAndClick;
using testsupport::child;
using testsupport::whenModal;

namespace {

// Text beyond ASCII arrives as one key event carrying it, as an input method
// delivers it.
void typeText(QWidget* widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// Sends an enter event at the local point (5,5) with its matching global point. The members table
// tests follow it with a Leave event to check that a slot button's font grows on hover and shrinks
// back.
void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

// Whatever modal window is still open after a few seconds is closed, so a
// failing test ends instead of waiting for ever.
class ModalWatch {
public:
    // Ticks every 3000 ms for as long as the watch lives. On each tick, an active modal QDialog is
    // recorded as a gtest failure under its object name and rejected, which ends its exec loop.
    // qobject_cast gives null when no modal widget is open or when it is not a QDialog, so nothing
    // happens then.
    ModalWatch() {
        timer_.setInterval(3000);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "modal window left open: " << dialog->objectName().toStdString();
                dialog->reject();
            }
        });
        timer_.start();
    }

private:
    // Owned by the watch, so destroying the watch at the end of the test stops the ticks.
    QTimer timer_;
};

// Builds the record through newPlayerRecord and then overrides only Kon with the given count.
TPlayerRecord member(const QString& name, const QString& password, int games) {
    TPlayerRecord r = newPlayerRecord(name, password);
    r.Kon = games;
    return r;
}

// Slots 1, 2 and 4 in use (Ann has not played yet), 3 and 5 free.
ClubRecords sampleRecords() {
    // Starts from firstClubRecords and fills three slots. Dan's password is empty, which
    // MemberPasswords uses to show that empty or all-space typing is accepted for him.
    ClubRecords records = firstClubRecords();
    records.slots[1] = member(QStringLiteral("Ann"), QStringLiteral("abcde"), 0);
    records.slots[2] = member(QStringLiteral("Bob"), QStringLiteral("ab"), 12);
    records.slots[4] = member(QStringLiteral("Dan"), QString(), 3);
    return records;
}

// The members table shown for the sample records.
struct ShownTable {
    TFormTable table;
    // Each ShownTable holds its own copy of the sample records, so a test that changes a slot
    // (slot 5 in the club tests) affects only its own table.
    ClubRecords records = sampleRecords();
    TSettings settings;

    // From the expected texts, language 0 gives the English texts and language 2 the German ones.
    // Theme 1 is the one whose gradient colours the background test compares.
    explicit ShownTable(int language = 0, int theme = 0) {
        settings.Language = language;
        settings.Theme = theme;
        // prepare runs before show, so the buttons already carry the record names when the window
        // is first exposed.
        table.prepare(records, settings);
        table.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    }
};

struct Welcome {
    TFormPw pw;
    ClubRecords records = sampleRecords();
    TSettings settings;

    // A slot number opens the member form, which asks only the password; kNewPlayerSlot opens the
    // form with name, password and check. ASSERT here returns only from open, so the calling test
    // goes on after a failure.
    void open(int slot) {
        pw.prepareLocal(slot, records, settings);
        pw.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pw));
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(pw, name); }
    QLabel* message() { return child<QLabel>(pw, "Label4"); }
    // Clearing first makes each call replace the field's contents. keyClicks sends real key
    // events, so the field's length limit and its filters apply as they would for a user.
    void type(const char* field, const QString& text) {
        edit(field)->clear();
        QTest::keyClicks(edit(field), text);
    }
    // Admission needs both a hidden window and an Accepted result, because a reject also hides the
    // window but leaves Rejected.
    bool admitted() const { return !pw.isVisible() && pw.result() == QDialog::Accepted; }
};

} // namespace

// With maxLength 5, "a b#xyz" is cut after its fifth character; spaces and '#' are stored like any
// other character. The display shows one '#' per stored character.
TEST(HashEdit, ShowsEveryCharacterAsHash) {
    HashEdit edit;
    edit.setMaxLength(5);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("a b#xyz"));
    EXPECT_EQ(edit.text(), QStringLiteral("a b#x"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("#####"));
}

// Each row pairs a slot button with its question button. Free slots read "Freey" and have both
// buttons disabled.
TEST(MembersTable, FreeAndUsedSlots) {
    ShownTable shown;
    TFormTable& table = shown.table;
    const struct {
        const char* slot;
        const char* info;
        QString caption;
        bool used;
    } rows[] = {
        {"CButton1", "CButtonA", "Ann", true},    {"CButton2", "CButtonB", "Bob", true},
        {"CButton3", "CButtonC", "Freey", false}, {"CButton4", "CButtonD", "Dan", true},
        {"CButton5", "CButtonE", "Freey", false},
    };
    for (const auto& row : rows) {
        auto* slot = child<StyledButton>(table, row.slot);
        auto* info = child<StyledButton>(table, row.info);
        EXPECT_EQ(slot->text(), row.caption) << row.slot;
        EXPECT_EQ(slot->isEnabled(), row.used) << row.slot;
        EXPECT_EQ(info->isEnabled(), row.used) << row.info;
        EXPECT_EQ(info->text(), QStringLiteral("?"));
        // The font rests at 12 points. Hover raises it to 14 only on enabled (used) slots, and
        // Leave restores 12 on every slot.
        EXPECT_EQ(slot->font().pointSize(), 12) << row.slot;
        EXPECT_EQ(slot->size(), QSize(270, 30));
        EXPECT_EQ(info->size(), QSize(30, 30));
        // Layout: the 30x30 question button sits 5 pixels to the right of the 270-pixel-wide slot
        // button.
        EXPECT_EQ(info->x(), slot->x() + slot->width() + 5);
        hover(slot);
        EXPECT_EQ(slot->font().pointSize(), row.used ? 14 : 12) << row.slot;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(slot, &leave);
        EXPECT_EQ(slot->font().pointSize(), 12) << row.slot;
    }
    EXPECT_EQ(table.windowTitle(), QStringLiteral("The members of club"));
    EXPECT_EQ(child<StyledButton>(table, "CButtonX")->text(), QStringLiteral("New player"));
    EXPECT_EQ(child<StyledButton>(table, "CButtonY")->text(), QStringLiteral("Cancel"));
    auto* picture = child<AnimatedPicture>(table, "RxGIFAn1");
    // The 10-frame animation plays while the table is shown and stops when the table is rejected.
    EXPECT_TRUE(picture->isPlaying());
    EXPECT_EQ(picture->frameCount(), 10);
    table.reject();
    EXPECT_FALSE(picture->isPlaying());
}

TEST(MembersTable, TextsInTheCurrentLanguageAndThemeBackground) {
    ShownTable shown(2, 1);
    TFormTable& table = shown.table;
    EXPECT_EQ(table.windowTitle(), QStringLiteral("Die Klubmitglieder"));
    EXPECT_EQ(child<StyledButton>(table, "CButton3")->text(), QStringLiteral("Frei"));
    EXPECT_EQ(child<StyledButton>(table, "CButtonX")->text(), QStringLiteral("Neuer Spieler"));
    EXPECT_EQ(child<StyledButton>(table, "CButtonY")->text(), QStringLiteral("Abbrechen"));
    // The grabbed image is read two pixels in from the right edge, on the top row and on the
    // bottom row. Those pixels must match theme 1's dialog top and bottom colours.
    const QImage image = table.grab().toImage();
    EXPECT_EQ(image.pixel(table.width() - 2, 0), themeColours(1).DialogTopColour);
    EXPECT_EQ(image.pixel(table.width() - 2, table.height() - 1),
              themeColours(1).DialogBottomColour);
}

TEST(MembersTable, UnarmedClickDoesNothing) {
    // If a click wrongly opened the welcome window modally, the watch would close it, so the test
    // cannot hang.
    ModalWatch watch;
    ShownTable shown;
    TFormTable& table = shown.table;
    bool welcomeOpened = false;
    // A zero-delay single shot runs once the event loop turns. If a click had opened the welcome
    // window modally, the single shot would run inside that window's loop, note it and reject it.
    QTimer::singleShot(0, [&] {
        if (table.welcomeWindow()->isVisible()) {
            welcomeOpened = true;
            table.welcomeWindow()->reject();
        }
    });
    QSignalSpy info(&table, &TFormTable::playerInfoRequested);
    // These are plain mouse clicks without arming. None of them may open the welcome window, emit
    // playerInfoRequested, close the table or set a chosen slot.
    for (const char* name : {"CButton1", "CButtonA", "CButtonX", "CButtonY"})
        QTest::mouseClick(child<StyledButton>(table, name), Qt::LeftButton, {}, {5, 5});
    // Gives the queued single shot a chance to run before the checks.
    QTest::qWait(20);
    EXPECT_FALSE(welcomeOpened);
    EXPECT_EQ(info.count(), 0);
    EXPECT_TRUE(table.isVisible());
    EXPECT_EQ(table.chosenSlot(), 0);
}

TEST(MembersTable, KeyPressArmsCancelAndEscapeCloses) {
    ShownTable shown;
    TFormTable& table = shown.table;
    // Space on the focused Cancel button is enough by itself: the table closes rejected without
    // armAndClick.
    QTest::keyClick(child<StyledButton>(table, "CButtonY"), Qt::Key_Space);
    EXPECT_FALSE(table.isVisible());
    EXPECT_EQ(table.result(), QDialog::Rejected);

    // The same table is prepared and shown again for the second half of the test.
    table.prepare(shown.records, shown.settings);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // Escape rejects like Cancel and leaves chosenSlot at 0, which the tests treat as no choice.
    QTest::keyClick(&table, Qt::Key_Escape);
    EXPECT_FALSE(table.isVisible());
    EXPECT_EQ(table.result(), QDialog::Rejected);
    EXPECT_EQ(table.chosenSlot(), 0);
}

TEST(MembersTable, QuestionButtonAsksForThatSlot) {
    ShownTable shown;
    TFormTable& table = shown.table;
    QSignalSpy info(&table, &TFormTable::playerInfoRequested);
    // CButtonC belongs to free slot 3 and is disabled, so only three signals come. Each signal
    // carries its slot number as the first argument.
    for (const char* name : {"CButtonA", "CButtonB", "CButtonC", "CButtonD"})
        armAndClick(child<StyledButton>(table, name));
    ASSERT_EQ(info.count(), 3); // slot 3 is free: its button is disabled
    EXPECT_EQ(info[0][0].toInt(), 1);
    EXPECT_EQ(info[1][0].toInt(), 2);
    EXPECT_EQ(info[2][0].toInt(), 4);
    EXPECT_TRUE(table.isVisible());
}

TEST(WelcomeWindow, MemberWindowAsksOnlyThePassword) {
    Welcome w;
    // Slot 2 is Bob's. The remembered name "Someone" is not offered, because the member's own name
    // fills Edit1.
    w.settings.PlayerName = QStringLiteral("Someone");
    w.open(2);
    EXPECT_EQ(w.pw.windowTitle(), QStringLiteral("Welcome!"));
    EXPECT_EQ(w.edit("Edit1")->text(), QStringLiteral("Bob"));
    // The name field, the check field and their labels are disabled: only the password is asked.
    for (const char* name : {"Edit1", "Edit3", "Label1", "Label3"})
        EXPECT_FALSE(child<QWidget>(w.pw, name)->isEnabled()) << name;
    EXPECT_TRUE(w.edit("Edit2")->isEnabled());
    EXPECT_EQ(w.pw.focusWidget(), w.edit("Edit2"));
    EXPECT_TRUE(w.message()->isHidden());
    EXPECT_EQ(child<QLabel>(w.pw, "Label2")->text(), QStringLiteral("Enter your password:"));
    // Both password fields take at most 5 characters.
    EXPECT_EQ(w.edit("Edit2")->maxLength(), 5);
    EXPECT_EQ(w.edit("Edit3")->maxLength(), 5);
    EXPECT_TRUE(child<AnimatedPicture>(w.pw, "RxGIFAn1")->isPlaying());
}

TEST(WelcomeWindow, MemberPasswords) {
    const struct {
        int slot;
        const char* typed;
        bool accepted;
    } cases[] = {
        {1, "abcde", true}, {1, "abcdf", false}, {1, "", false},     {1, "abcd", false},
        {2, "ab", true},    {2, "ab ", true},    {2, "ab  ", true},  {2, "abc", false},
        {2, " ab", false},  {4, "", true},       {4, "     ", true}, {4, "x", false},
    };
    // Every case gets a fresh window and fresh records. The cases show that trailing spaces are
    // ignored and leading ones are not. For Bob's "ab", "ab " and "ab  " pass while " ab" and
    // "abc" fail. Dan's empty password accepts "" and five spaces, and "abcd" fails for Ann's
    // "abcde".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " for slot " + std::to_string(c.slot));
        Welcome w;
        // The copy lets the test check that slot 6 and the member names are unchanged after the
        // attempt.
        const ClubRecords before = w.records;
        w.open(c.slot);
        w.type("Edit2", QString::fromLatin1(c.typed));
        armAndClick(child<StyledButton>(w.pw, "CButton1"));
        EXPECT_EQ(w.admitted(), c.accepted);
        // Slot 6 keeps its Kon, so a member login never creates a new record.
        EXPECT_EQ(w.records.slots[6].Kon, before.slots[6].Kon); // no new player
        if (c.accepted) {
            const QString name = before.slots[c.slot].Name;
            EXPECT_EQ(w.pw.playerName(), name);
            // With the default settings the opponent is named "Computer", and the member's name
            // becomes the remembered name.
            EXPECT_EQ(w.pw.opponentName(), QStringLiteral("Computer"));
            EXPECT_EQ(w.settings.PlayerName, name);
        } else {
            // A refusal keeps the window open, shows the message, puts focus back on the password
            // field, and leaves both names empty.
            EXPECT_TRUE(w.pw.isVisible());
            EXPECT_FALSE(w.message()->isHidden());
            EXPECT_EQ(w.message()->text(), QStringLiteral("The incorrect password!"));
            EXPECT_EQ(w.pw.focusWidget(), w.edit("Edit2"));
            EXPECT_TRUE(w.pw.playerName().isEmpty());
            EXPECT_TRUE(w.settings.PlayerName.isEmpty());
        }
    }
}

// The name is checked before the passwords. An empty or all-space name fails even when the
// passwords also differ, as in the second case. After each refusal, focus goes to the field named
// in mend.
TEST(WelcomeWindow, NewPlayerChecksInOrder) {
    const struct {
        const char* name;
        const char* password;
        const char* check;
        const char* message;
        const char* mend;
    } cases[] = {
        {"", "ab", "ab", "Incorrect name!", "Edit1"},
        {"", "ab", "cd", "Incorrect name!", "Edit1"},
        {"   ", "ab", "ab", "Incorrect name!", "Edit1"},
        {"Eve", "ab", "abc", "Passwords do not coincide!", "Edit2"},
        {"Eve", "", "x", "Passwords do not coincide!", "Edit2"},
        {"Eve", "ab", "ab ", "Passwords do not coincide!", "Edit2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password + "/" + c.check);
        Welcome w;
        const ClubRecords before = w.records;
        w.open(kNewPlayerSlot);
        w.type("Edit1", QString::fromLatin1(c.name));
        w.type("Edit2", QString::fromLatin1(c.password));
        w.type("Edit3", QString::fromLatin1(c.check));
        armAndClick(child<StyledButton>(w.pw, "CButton1"));
        EXPECT_TRUE(w.pw.isVisible());
        EXPECT_EQ(w.message()->text(), QString::fromUtf8(c.message));
        EXPECT_FALSE(w.message()->isHidden());
        EXPECT_EQ(w.pw.focusWidget(), w.edit(c.mend));
        // A refused new player leaves slot 6 free and the remembered name empty.
        EXPECT_TRUE(w.records.slots[6].isFree());
        EXPECT_TRUE(w.settings.PlayerName.isEmpty());
    }
}

TEST(WelcomeWindow, NewPlayerIsFilledIntoSlotSix) {
    Welcome w;
    // Language 3 gives the French texts checked below ("Bienvenue!", "Ordinateur").
    w.settings.Language = 3;
    w.open(kNewPlayerSlot);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Label1", "Label3"})
        EXPECT_TRUE(child<QWidget>(w.pw, name)->isEnabled()) << name;
    EXPECT_EQ(w.pw.focusWidget(), w.edit("Edit1"));
    EXPECT_EQ(w.pw.windowTitle(), QStringLiteral("Bienvenue!"));
    // 26 letters are typed, and Edit1's length limit keeps 20 of them.
    w.type("Edit1", QStringLiteral("Abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(w.edit("Edit1")->text().size(), 20); // at most 20 typed
    // The stored name keeps only the first 10 of these 15 characters, as the checks after OK show.
    w.type("Edit1", QStringLiteral("Abcdefghijklmno"));
    w.type("Edit2", QStringLiteral("xy"));
    w.type("Edit3", QStringLiteral("xy"));
    EXPECT_EQ(w.edit("Edit2")->displayText(), QStringLiteral("##"));
    armAndClick(child<StyledButton>(w.pw, "CButton1"));
    ASSERT_TRUE(w.admitted());
    const TPlayerRecord& r = w.records.slots[6];
    EXPECT_EQ(r.Name, QStringLiteral("Abcdefghij"));
    // The password is stored padded with spaces to 5 characters. PwCode matches what
    // newPlayerRecord computes for the unpadded name and password.
    EXPECT_EQ(r.Pw, QStringLiteral("xy   "));
    EXPECT_EQ(r.PwCode, newPlayerRecord(QStringLiteral("Abcdefghij"), QStringLiteral("xy")).PwCode);
    // All ten counters start at 0, and each of their text forms trims to "0".
    for (int counter : {r.Kon, r.Win, r.Won, r.Nih, r.Sco, r.KonL, r.WinL, r.WonL, r.NihL, r.ScoL})
        EXPECT_EQ(counter, 0);
    for (const QString& text : r.counterTexts())
        EXPECT_EQ(text.trimmed(), QStringLiteral("0"));
    EXPECT_EQ(w.pw.playerName(), QStringLiteral("Abcdefghij"));
    EXPECT_EQ(w.pw.opponentName(), QStringLiteral("Ordinateur"));
    EXPECT_EQ(w.settings.PlayerName, QStringLiteral("Abcdefghij"));
    // Slots 1 to 5 are left alone.
    EXPECT_EQ(w.records.slots[1].Name, QStringLiteral("Ann"));
    EXPECT_TRUE(w.records.slots[5].isFree());
}

TEST(WelcomeWindow, RememberedNameIsOfferedAndMessageStartsHidden) {
    Welcome w;
    w.settings.PlayerName = QStringLiteral("Zed");
    w.open(kNewPlayerSlot);
    EXPECT_EQ(w.edit("Edit1")->text(), QStringLiteral("Zed"));
    // Clearing the offered name makes OK fail with the name message. The window is then rejected
    // by hand.
    w.type("Edit1", QString());
    armAndClick(child<StyledButton>(w.pw, "CButton1"));
    EXPECT_FALSE(w.message()->isHidden());
    w.pw.reject();

    // The next showing starts afresh: the remembered name, empty passwords,
    // no message.
    w.open(kNewPlayerSlot);
    EXPECT_EQ(w.edit("Edit1")->text(), QStringLiteral("Zed"));
    EXPECT_TRUE(w.edit("Edit2")->text().isEmpty());
    EXPECT_TRUE(w.message()->isHidden());
    w.type("Edit1", QStringLiteral("Quentin"));
    armAndClick(child<StyledButton>(w.pw, "CButton1"));
    ASSERT_TRUE(w.admitted());
    EXPECT_EQ(w.settings.PlayerName, QStringLiteral("Quentin"));

    // Replacing the records with fresh ones still offers "Quentin". The offered name comes from
    // settings.PlayerName, which the last admission updated.
    ClubRecords fresh = firstClubRecords();
    w.records = fresh;
    w.open(kNewPlayerSlot);
    EXPECT_EQ(w.edit("Edit1")->text(), QStringLiteral("Quentin"));
}

TEST(WelcomeWindow, EnterInAnyFieldActsAsOk) {
    // Return in any of the three new-player fields acts as an armed OK and admits Eve into slot 6.
    for (const char* field : {"Edit1", "Edit2", "Edit3"}) {
        SCOPED_TRACE(field);
        Welcome w;
        w.open(kNewPlayerSlot);
        w.type("Edit1", QStringLiteral("Eve"));
        w.type("Edit2", QStringLiteral("pw"));
        w.type("Edit3", QStringLiteral("pw"));
        QTest::keyClick(w.edit(field), Qt::Key_Return);
        EXPECT_TRUE(w.admitted());
        EXPECT_EQ(w.records.slots[6].Name, QStringLiteral("Eve"));
    }
    Welcome member;
    member.open(1);
    member.type("Edit2", QStringLiteral("wrong"));
    // The keypad Enter key acts like Return: a wrong password is refused, and the right one
    // admits.
    QTest::keyClick(member.edit("Edit2"), Qt::Key_Enter);
    EXPECT_TRUE(member.pw.isVisible());
    EXPECT_EQ(member.message()->text(), QStringLiteral("The incorrect password!"));
    member.type("Edit2", QStringLiteral("abcde"));
    QTest::keyClick(member.edit("Edit2"), Qt::Key_Enter);
    EXPECT_TRUE(member.admitted());
}

TEST(WelcomeWindow, EscapeAndCancelCloseWithoutAdmission) {
    // Escape and an armed Cancel both reject without storing anything, and both stop the
    // animation.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        Welcome w;
        w.open(kNewPlayerSlot);
        w.type("Edit1", QStringLiteral("Eve"));
        if (escape)
            QTest::keyClick(w.edit("Edit1"), Qt::Key_Escape);
        else
            armAndClick(child<StyledButton>(w.pw, "CButton2"));
        EXPECT_FALSE(w.pw.isVisible());
        EXPECT_EQ(w.pw.result(), QDialog::Rejected);
        EXPECT_TRUE(w.records.slots[6].isFree());
        EXPECT_TRUE(w.settings.PlayerName.isEmpty());
        EXPECT_FALSE(child<AnimatedPicture>(w.pw, "RxGIFAn1")->isPlaying());
    }
}

TEST(WelcomeWindow, UnarmedOkDoesNothing) {
    Welcome w;
    // Even with Ann's correct password typed, unarmed clicks on OK and on Cancel change nothing.
    w.open(1);
    w.type("Edit2", QStringLiteral("abcde"));
    QTest::mouseClick(child<StyledButton>(w.pw, "CButton1"), Qt::LeftButton, {}, {5, 5});
    QTest::mouseClick(child<StyledButton>(w.pw, "CButton2"), Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(w.pw.isVisible());
    EXPECT_TRUE(w.settings.PlayerName.isEmpty());
}

// The whole choice through the modal windows, as the main window runs it.
TEST(MembersTable, ChooseMemberThroughTheWelcomeWindow) {
    // The callbacks are registered before the windows open. The outer one is for the table shown
    // by choose. The inner one is registered before the click on CButton2 that opens the welcome
    // window.
    ModalWatch watch;
    TFormTable table;
    TFormPw* welcome = table.welcomeWindow();
    ClubRecords records = sampleRecords();
    TSettings settings;
    whenModal(&table, [&] {
        whenModal(welcome, [&] {
            auto* password = child<QLineEdit>(*welcome, "Edit2");
            QTest::keyClicks(password, QStringLiteral("xx"));
            QTest::keyClick(password, Qt::Key_Return); // wrong: the window stays
            ASSERT_TRUE(welcome->isVisible());
            password->clear();
            // "ab " passes for Bob because trailing spaces are ignored.
            QTest::keyClicks(password, QStringLiteral("ab "));
            QTest::keyClick(password, Qt::Key_Return);
        });
        armAndClick(child<StyledButton>(table, "CButton2"));
    });
    // choose returns true once the welcome window admits. The table is hidden by then, with slot 2
    // chosen and Bob remembered.
    ASSERT_TRUE(table.choose(records, settings));
    EXPECT_EQ(table.chosenSlot(), 2);
    EXPECT_EQ(table.playerName(), QStringLiteral("Bob"));
    EXPECT_EQ(table.opponentName(), QStringLiteral("Computer"));
    EXPECT_EQ(settings.PlayerName, QStringLiteral("Bob"));
    EXPECT_FALSE(table.isVisible());
}

TEST(MembersTable, ChooseNewPlayerAndCancelledWelcomeKeepsTheTableOpen) {
    ModalWatch watch;
    TFormTable table;
    TFormPw* welcome = table.welcomeWindow();
    ClubRecords records = sampleRecords();
    TSettings settings;
    // Language 1 gives the Russian opponent name checked below.
    settings.Language = 1;
    whenModal(&table, [&] {
        // A cancelled welcome window leaves the table open.
        whenModal(welcome, [&] { QTest::keyClick(welcome, Qt::Key_Escape); });
        // After the cancelled welcome window the table is still visible. The second callback is
        // then registered for the new-player window opened by CButtonX.
        armAndClick(child<StyledButton>(table, "CButton1"));
        ASSERT_TRUE(table.isVisible());
        whenModal(welcome, [&] {
            // The Cyrillic name goes in as one key event through typeText.
            typeText(child<QLineEdit>(*welcome, "Edit1"), QStringLiteral("Фёдор"));
            QTest::keyClicks(child<QLineEdit>(*welcome, "Edit2"), QStringLiteral("12"));
            QTest::keyClicks(child<QLineEdit>(*welcome, "Edit3"), QStringLiteral("12"));
            armAndClick(child<StyledButton>(*welcome, "CButton1"));
        });
        armAndClick(child<StyledButton>(table, "CButtonX"));
    });
    ASSERT_TRUE(table.choose(records, settings));
    EXPECT_EQ(table.chosenSlot(), kNewPlayerSlot);
    EXPECT_EQ(records.slots[6].Name, QStringLiteral("Фёдор"));
    // The new player's password is stored padded to 5 characters, and the new record's Kon is 0.
    EXPECT_EQ(records.slots[6].Pw, QStringLiteral("12   "));
    EXPECT_EQ(records.slots[6].Kon, 0);
    EXPECT_EQ(table.opponentName(), QStringLiteral("Компьютер"));
    EXPECT_EQ(settings.PlayerName, QStringLiteral("Фёдор"));

    // Cancel on the next showing: no choice.
    whenModal(&table, [&] { armAndClick(child<StyledButton>(table, "CButtonY")); });
    EXPECT_FALSE(table.choose(records, settings));
    EXPECT_EQ(table.chosenSlot(), 0);
}

// While the club member is logged in, slot 5 is the club's: his nickname on
// a fuchsia face, even over a local member of slot 5; its buttons go to the
// club instead of the welcome window. Logged out, slot 5 is local again.
TEST(MembersTable, TheClubSlotWhileTheMemberIsLoggedIn) {
    ModalWatch watch;
    // Runs once with slot 5 free and once with a local member in it.
    for (const bool localInSlot5 : {false, true}) {
        SCOPED_TRACE(localInSlot5);
        ShownTable shown;
        TFormTable& table = shown.table;
        if (localInSlot5) {
            shown.records.slots[5] = member(QStringLiteral("Eve"), QStringLiteral("eeeee"), 2);
            // The table is prepared again, so slot 5 shows Eve before the club member takes it
            // over.
            table.prepare(shown.records, shown.settings);
        }
        table.setClubMember(QStringLiteral("ClubAnn"));
        auto* slot5 = child<StyledButton>(table, "CButton5");
        auto* info5 = child<StyledButton>(table, "CButtonE");
        EXPECT_EQ(slot5->text(), QStringLiteral("ClubAnn"));
        EXPECT_TRUE(slot5->isEnabled());
        EXPECT_TRUE(info5->isEnabled());
        // The pixel is read eight in from the right edge, at mid-height, on the button face.
        const QImage face = slot5->grab().toImage();
        EXPECT_EQ(face.pixel(face.width() - 8, face.height() / 2), 0xFFFF00FFu);

        QSignalSpy chosen(&table, &TFormTable::clubSlotChosen);
        QSignalSpy info(&table, &TFormTable::clubInfoRequested);
        QSignalSpy localInfo(&table, &TFormTable::playerInfoRequested);
        // The club slot's buttons emit clubSlotChosen and clubInfoRequested once each. They never
        // emit playerInfoRequested, and no welcome window opens.
        armAndClick(slot5);
        armAndClick(info5);
        EXPECT_EQ(chosen.size(), 1);
        EXPECT_EQ(info.size(), 1);
        EXPECT_TRUE(localInfo.isEmpty());
        EXPECT_FALSE(table.welcomeWindow()->isVisible());
        EXPECT_TRUE(table.isVisible()); // the table waits for the club

        // An empty name logs the club member out. Slot 5 shows the local record again, or "Freey"
        // and disabled when the slot is free.
        table.setClubMember(QString());
        EXPECT_EQ(slot5->text(), localInSlot5 ? QStringLiteral("Eve") : QStringLiteral("Freey"));
        EXPECT_EQ(slot5->isEnabled(), localInSlot5);
        // The same pixel as before no longer has the club colour.
        EXPECT_NE(slot5->grab().toImage().pixel(face.width() - 8, face.height() / 2), 0xFFFF00FFu);
    }
}

// The rated game has begun: the table closes with slot 10.
TEST(MembersTable, TheClubSlotClosesTheTableWithSlot10) {
    ShownTable shown;
    shown.table.setClubMember(QStringLiteral("ClubAnn"));
    // While waiting, the club slot and the New player button are both disabled.
    shown.table.setWaiting(true);
    EXPECT_FALSE(child<StyledButton>(shown.table, "CButton5")->isEnabled());
    EXPECT_FALSE(child<StyledButton>(shown.table, "CButtonX")->isEnabled());
    // acceptClubSlot closes the table as Accepted, with 10 as the chosen slot.
    shown.table.acceptClubSlot();
    EXPECT_FALSE(shown.table.isVisible());
    EXPECT_EQ(shown.table.result(), QDialog::Accepted);
    EXPECT_EQ(shown.table.chosenSlot(), 10);
}
