// The remembered log-in file and the automatic log-in from it, against the
// real club server.

#include "club_test_support.h"

#include "club/client/clubaccount.h"
#include "club/client/userfile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace talvern;
using namespace talvern::testing;

namespace {

// The open result is not checked. An unreadable file gives an empty array, which then fails the
// comparison it feeds.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncate matters because every case writes over the same path: a shorter content must not keep
// the tail of the one before. A failed ASSERT here ends only this helper, not the calling test.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The tests check that none of these group or other bits is left after a save.
constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto OthersAny = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                           QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

TEST(UserFile, LiesOneFolderAboveTheProgramFolder) {
    EXPECT_EQ(userFilePath("/home/ann/.local/share/Fyn/Talvern"),
              "/home/ann/.local/share/Fyn/FynUser.fyn");
    EXPECT_EQ(userFilePath("/home/ann/.local/share/Fyn/Talvern/"),
              "/home/ann/.local/share/Fyn/FynUser.fyn");
}

TEST(UserFile, RoundTripThreeLinesOwnerOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FynUser.fyn");
    // A file that was world-readable before is private after the write.
    writeRaw(path, "old");
    // The file starts out readable by group and others, so the check below shows that the save
    // takes those bits away.
    QFile::setPermissions(path, OwnerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    const QString scrambled = scramblePassword("pass#1");
    EXPECT_NE(scrambled, "pass#1");
    ASSERT_TRUE(saveUserFile(path, "Ann_1", scrambled));
    // The file holds three lines: the header, the nickname and the scrambled password, each ended
    // by CR LF.
    EXPECT_EQ(readAll(path), "Fyn User File\r\nAnn_1\r\n" + scrambled.toLatin1() + "\r\n");
    EXPECT_EQ(QFile::permissions(path) & OthersAny, QFileDevice::Permissions{});
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    const auto entry = loadUserFile(path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->nick, "Ann_1");
    EXPECT_EQ(entry->scrambled, scrambled);
    EXPECT_EQ(unscramblePassword(entry->scrambled), "pass#1");
    EXPECT_TRUE(deleteUserFile(path));
    EXPECT_FALSE(QFile::exists(path));
    // Deleting a file that is not there still reports success.
    EXPECT_TRUE(deleteUserFile(path)) << "no file is no file";
    EXPECT_FALSE(loadUserFile(path));
    // A new file, where none was, is private from the start.
    ASSERT_TRUE(saveUserFile(path, "Ann_1", scrambled));
    EXPECT_EQ(QFile::permissions(path) & OthersAny, QFileDevice::Permissions{});
}

TEST(UserFile, ForeignOrShortFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FynUser.fyn");
    struct Case {
        const char* name;
        QByteArray content;
        bool read;
        const char* nick;
    };
    // Files with LF-only line ends, and a file with only the header, are read. The header must
    // match exactly in letter case and wording. An empty file fails, and 5000 bytes after the
    // header are refused.
    const Case cases[] = {
        {"line feeds only", "Fyn User File\nAnn\nxyz\n", true, "Ann"},
        {"header only", "Fyn User File\r\n", true, ""},
        {"letter case", "fyn user file\r\nAnn\r\nxyz\r\n", false, ""},
        {"other header", "Fyn User File 2\r\nAnn\r\nxyz\r\n", false, ""},
        {"empty", "", false, ""},
        {"too long", "Fyn User File\r\n" + QByteArray(5000, 'a'), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(path, c.content);
        const auto entry = loadUserFile(path);
        ASSERT_EQ(entry.has_value(), c.read);
        if (entry) {
            EXPECT_EQ(entry->nick, QLatin1String(c.nick));
        }
    }
}

TEST(UserFile, PasswordCleanUp) {
    EXPECT_EQ(cleanPassword("a b#c$d"), "a-b-c-d");
    EXPECT_EQ(cleanPassword("plain_1"), "plain_1");
}

// The automatic log-in: only the file as it was saved logs the member in;
// any changed line leaves him logged out.
TEST(AutomaticLogIn, FromTheUserFile) {
    ClubProcess club(Db::Sqlite);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    const QUrl page = accountPage(club.port());
    // The account is created with the cleaned password. The log-in therefore succeeds only if the
    // remembered "pa s#w" is cleaned to "pa-s-w" before it is sent.
    ASSERT_EQ(create(page, newMember("Ann", "pa-s-w")), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("FynUser.fyn");
    // Space, "#" and "$" in the remembered password are sent as "-".
    const QByteArray good =
        "Fyn User File\r\nAnn\r\n" + scramblePassword("pa s#w").toLatin1() + "\r\n";
    struct Case {
        const char* name;
        QByteArray content;
        ClubState state;
        bool fileExists;
    };
    QByteArray badHeader = good, badNick = good, badPassword = good;
    badHeader.replace("Fyn User", "Fyn user");
    badNick.replace("\r\nAnn\r\n", "\r\nAnna\r\n");
    // Only the scrambled password changes, to the scrambled form of "pa s#x".
    badPassword.replace("\r\nAnn\r\n" + scramblePassword("pa s#w").toLatin1(),
                        "\r\nAnn\r\n" + scramblePassword("pa s#x").toLatin1());
    // Only a changed header leaves userFileExists false. With a wrong nickname or password the
    // file is still there.
    const Case cases[] = {
        {"as saved", good, ClubState::LoggedIn, true},
        {"header changed", badHeader, ClubState::LoggedOut, false},
        {"nickname changed", badNick, ClubState::LoggedOut, true},
        {"password changed", badPassword, ClubState::LoggedOut, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(path, c.content);
        ClubAccount account(path);
        QSignalSpy finished(&account, &ClubAccount::autoLogInFinished);
        account.logInFromUserFile(page);
        // size() is checked first because the signal may already have been sent inside
        // logInFromUserFile. Otherwise the test waits up to 15 s for it.
        ASSERT_TRUE(finished.size() == 1 || finished.wait(15000));
        EXPECT_EQ(finished.at(0).at(0).toBool(), c.state == ClubState::LoggedIn);
        EXPECT_EQ(account.state(), c.state);
        EXPECT_EQ(account.userFileExists(), c.fileExists);
        if (c.state == ClubState::LoggedIn) {
            EXPECT_EQ(account.member().Nick, "Ann");
            // Pw holds the cleaned password and PwC its scrambled form, not the text that was in
            // the file.
            EXPECT_EQ(account.member().Pw, "pa-s-w");
            // City is not in the file, so its value shows that the member record was filled from
            // the club.
            EXPECT_EQ(account.member().City, "Moscow");
            EXPECT_EQ(unscramblePassword(account.member().PwC), "pa-s-w");
        }
    }
}

// Save and delete act on the current member and set the file flag; signing
// out clears the balance and tells the lamp.
TEST(AutomaticLogIn, SaveDeleteAndSignOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FynUser.fyn");
    ClubAccount account(path);
    account.member().Nick = "Bob";
    account.member().PwC = scramblePassword("pass1");
    account.member().R04 = 50;
    ASSERT_TRUE(account.saveUserFile());
    EXPECT_TRUE(account.userFileExists());
    EXPECT_EQ(loadUserFile(path)->nick, "Bob");
    // The spy is made after the save, so it counts only the two setState calls and logOut: three
    // changes, the last one LoggedOut.
    QSignalSpy changed(&account, &ClubAccount::stateChanged);
    account.setState(ClubState::LoggedIn);
    account.setState(ClubState::RatedPlay);
    account.logOut();
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.at(2).at(0).value<ClubState>(), ClubState::LoggedOut);
    // logOut set R04 from 50 back to 0.
    EXPECT_EQ(account.member().R04, 0);
    ASSERT_TRUE(account.deleteUserFile());
    EXPECT_FALSE(account.userFileExists());
    EXPECT_FALSE(QFile::exists(path));
}
