/*
 * Checks how the nineteen-line settings file is read, written and completed by one fetch of the
 * path list from a local HTTP test server. Each fixture test lays a file down in a temporary
 * folder and reads it through readAndLookUp. That call reads the file and fetches the list only
 * when pathLookUpDue allows it. The test then compares TSettings fields and the server's request
 * count. Parameterized cases start from validLines and replace single lines, so every line but the
 * changed one stays valid. Writing is checked byte for byte, by a round trip, and under a file
 * size limit that makes the write fail.
 */
#include "http_test_server.h"
#include "lookup.h"

#include "core/cp1251.h"
#include "core/textcipher.h"
#include "records/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>

using namespace talvern;

namespace {

QByteArray enc(const char* plain) {
    return EncipherText(plain, keywords::Settings);
}

// The file holds the old addresses and the served page holds the new ones. A test can then tell
// from a path whether it came from the file or from the fetch.
const QByteArray kFileTopTen = enc("http://old.example/top/");
const QByteArray kFileStat = enc("http://old.example/stat.php");
const QByteArray kPageTopTen = enc("http://new.example/top/");
const QByteArray kPageStat = enc("http://new.example/stat.php");
// The account path has its own keyword, AccountPath. It has no file line and can only come from
// the path list.
const QByteArray kPageAccount =
    EncipherText("http://new.example/account.php", keywords::AccountPath);

// A complete file as the program writes it; cases change single lines.
std::map<int, QString> validLines() {
    return {
        {1, "<First Course, Level of complexity, Diagonal, Theme, X1, X2>"},
        {2, "209и1RL"},
        {3, "<Sound, Voice, Time, Rain>"},
        {4, "илиии"},
        {5, "<Board, Checkers, Language>"},
        {6, "1222"},
        {7, "<IP-address>"},
        {8, "192.168.0.5"},
        {9, "<Port>"},
        {10, "5000"},
        {11, "<Player>"},
        {12, "Anna"},
        {13, "<World Top Ten>"},
        {14, QString::fromLatin1(kFileTopTen)},
        {15, "Falke"},
        {16, "3-012"},
        {17, "Leipzig"},
        {18, "W"},
        {19, QString::fromLatin1(kFileStat)},
    };
}

// Joins the lines in key order, each one in code page 1251 followed by CRLF. A line erased from
// the map is left out entirely, which moves every later line up by one.
QByteArray fileBytes(const std::map<int, QString>& lines) {
    QByteArray out;
    for (const auto& [number, text] : lines)
        out += toCp1251(text) + "\r\n";
    return out;
}

// Builds three key=value entries, each closed by "#" and a line feed. This is the form the read's
// single fetch parses.
QByteArray standardPage() {
    return "WTGamesPatt=" + kPageTopTen + "#\nStatPath=" + kPageStat +
           "#\nAccPath=" + kPageAccount + "#\n";
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listening());
        // The club config built from the server's base URL points the lookup at this page. The
        // 3000 ms timeout stops a fetch that never answers from stalling a test.
        server.setPage("/paths.txt", standardPage());
        club = clubConfigFor(QUrl(server.baseUrl()));
        club.timeoutMs = 3000;
    }
    // Only tests that need hand-made bytes call this; the others produce the file through
    // WriteSettings.
    void writeFile(const QByteArray& bytes) {
        QFile f(settingsFilePath(dir.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() {
        QFile f(settingsFilePath(dir.path()));
        // An empty array stands for a file that is missing or cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the file and, when due, applies one path list fetch, as the start-up does.
    TSettings read() {
        TSettings s;
        readAndLookUp(s, dir.path(), club);
        return s;
    }

    QTemporaryDir dir;
    HttpTestServer server;
    ClubConfig club;
};

TEST_F(SettingsFile, NoFileKeepsStartValuesAndWritesACompleteFirstFile) {
    TSettings s;
    s.Rain = false;
    // Calls ReadSettings without the lookup, so the request count shows that reading by itself
    // makes no request.
    const SettingsRead read = ReadSettings(s, dir.path(), club);
    EXPECT_EQ(read, SettingsRead::NoFile);
    // NoFile still makes a lookup due, unlike Stopped.
    EXPECT_TRUE(pathLookUpDue(read));
    EXPECT_EQ(s.Level, 2); // a new installation starts at the depth of a new game
    EXPECT_TRUE(s.Diagonal);
    EXPECT_TRUE(s.Sound);
    // Rain was turned off before the read and stays off, so a missing file leaves each field at
    // the value it already had.
    EXPECT_FALSE(s.Rain);
    EXPECT_EQ(s.Language, 0);
    EXPECT_EQ(s.PieceSet, 1);
    EXPECT_FALSE(s.TopTenOpen);
    EXPECT_FALSE(s.ChatOpen);
    EXPECT_TRUE(s.StatUrl.isEmpty());
    EXPECT_TRUE(s.AccountPath.isEmpty());
    // With no file, the top-ten address comes from the club config, deciphered with the Settings
    // keyword.
    EXPECT_EQ(s.TopTenUrl, QString::fromUtf8(DecipherText(club.TopTenPath, keywords::Settings)));
    EXPECT_EQ(server.requests(), 0); // reading never asks the network

    ASSERT_TRUE(WriteSettings(s, dir.path()));
    const QByteArray expected = "<First Course, Level of complexity, Diagonal, Theme, X1, X2>\r\n"
                                "202\xE8"
                                "0##\r\n" // not counted, no like yet
                                "<Sound, Voice, Time, Rain>\r\n"
                                "\xE8\xE8\xE8\xE8\xEB\r\n"
                                "<Board, Checkers, Language>\r\n"
                                "0010\r\n"
                                "<IP-address>\r\n\r\n"
                                "<Port>\r\n\r\n"
                                "<Player>\r\n\r\n"
                                "<World Top Ten>\r\n" +
                                club.TopTenPath +
                                "\r\n"
                                "Incognito\r\n"
                                "1-001\r\n"
                                "Moscow\r\n"
                                "M\r\n" +
                                club.StatPath + "\r\n";
    EXPECT_EQ(readFile(), expected);
}

TEST_F(SettingsFile, FileWrittenAfterAStartWithoutFileIsReadCompletelyAndLooksUp) {
    TSettings first;
    ReadSettings(first, dir.path(), club);
    // A start without a file, followed by a write, leaves a file that the next start reads in
    // full.
    ASSERT_TRUE(WriteSettings(first, dir.path()));
    TSettings s;
    // Complete makes the lookup due, so exactly one request is made and TopTenOpen turns on.
    EXPECT_EQ(readAndLookUp(s, dir.path(), club), SettingsRead::Complete);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(s.GuestNick, "Incognito");
    EXPECT_EQ(s.GuestCountry, "1-001");
    EXPECT_EQ(s.GuestCity, "Moscow");
    EXPECT_EQ(s.GuestSex, "M");
    EXPECT_TRUE(s.TopTenOpen);
    // All three paths now come from the served page, not from what was written to the file.
    EXPECT_EQ(s.TopTenPath, kPageTopTen);
    EXPECT_EQ(s.StatPath, kPageStat);
    EXPECT_EQ(s.AccountPath, kPageAccount);
}

TEST_F(SettingsFile, FileWithEmptyGuestLinesStillStopsWithoutLookUp) {
    std::map<int, QString> lines = validLines();
    for (int i = 14; i <= 19; ++i)
        lines[i] = QString();
    writeFile(fileBytes(lines));
    TSettings s;
    const SettingsRead read = readAndLookUp(s, dir.path(), club);
    // Empty guest lines end the read as Stopped, and no lookup is due for Stopped, so the account
    // path is never filled.
    EXPECT_EQ(read, SettingsRead::Stopped);
    EXPECT_FALSE(pathLookUpDue(read));
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(s.AccountPath.isEmpty());
}

struct LineCase {
    const char* name;
    // Keyed by file line number. Each entry overrides that line of validLines.
    std::map<int, QString> lines; // replaced lines of the valid file
    int lookups;                  // path list requests expected (one fetch serves every key)
    // Runs the case's own expectations on the settings as read, after the request count has been
    // checked.
    std::function<void(const TSettings&)> check;
};

class SettingsLines : public SettingsFile, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SettingsLines, Read) {
    std::map<int, QString> lines = validLines();
    // Replacements only overwrite existing numbers, so the file always keeps its nineteen lines.
    for (const auto& [number, text] : GetParam().lines)
        lines[number] = text;
    writeFile(fileBytes(lines));
    const TSettings s = read();
    EXPECT_EQ(server.requests(), GetParam().lookups);
    GetParam().check(s);
}

// clang-format off
const LineCase kLineCases[] = {
    {"ValidFile", {}, 1, [](const TSettings& s) {
        EXPECT_EQ(s.FirstCourse, 2); EXPECT_EQ(s.Level, 9); EXPECT_TRUE(s.Diagonal);
        EXPECT_EQ(s.Theme, 1); EXPECT_TRUE(s.InstallCounted); EXPECT_TRUE(s.LikeSent);
        EXPECT_TRUE(s.Sound); EXPECT_FALSE(s.Voice); EXPECT_TRUE(s.ShowTime);
        EXPECT_TRUE(s.ShowTime2); EXPECT_TRUE(s.Rain);
        EXPECT_EQ(s.Board, 12); EXPECT_EQ(s.PieceSet, 2); EXPECT_EQ(s.Language, 2);
        EXPECT_EQ(s.PeerAddress, "192.168.0.5"); EXPECT_EQ(s.PeerPort, "5000");
        EXPECT_EQ(s.PlayerName, "Anna"); EXPECT_EQ(s.GuestNick, "Falke");
        EXPECT_EQ(s.GuestCountry, "3-012"); EXPECT_EQ(s.GuestCity, "Leipzig");
        EXPECT_EQ(s.GuestSex, "W");
        EXPECT_TRUE(s.TopTenOpen); EXPECT_TRUE(s.ChatOpen);
        EXPECT_EQ(s.TopTenPath, kPageTopTen); EXPECT_EQ(s.TopTenUrl, "http://new.example/top/");
        EXPECT_EQ(s.StatPath, kPageStat); EXPECT_EQ(s.StatUrl, "http://new.example/stat.php");
        EXPECT_EQ(s.AccountPath, kPageAccount);
    }},
    {"GameLine100l1", {{2, "100л1##"}}, 1, [](const TSettings& s) {
        // "100л1##" gives FirstCourse 1. The level digits "00" fall back to 7, "л" turns Diagonal
        // off, Theme is 1, and "##" marks the install as neither counted nor liked.
        EXPECT_EQ(s.FirstCourse, 1); EXPECT_EQ(s.Level, 7); EXPECT_FALSE(s.Diagonal);
        EXPECT_EQ(s.Theme, 1); EXPECT_FALSE(s.InstallCounted); EXPECT_FALSE(s.LikeSent);
    }},
    {"GameLineShortAndGarbled", {{2, "2x"}}, 1, [](const TSettings& s) {
        // A two-character line keeps its first digit as FirstCourse. The rest gives Level 7,
        // Diagonal off and Theme 0.
        EXPECT_EQ(s.FirstCourse, 2); EXPECT_EQ(s.Level, 7); EXPECT_FALSE(s.Diagonal);
        EXPECT_EQ(s.Theme, 0); EXPECT_FALSE(s.InstallCounted); EXPECT_FALSE(s.LikeSent);
    }},
    {"ThemeOutOfRange", {{2, "207и7RL"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.Theme, 0); }},
    {"FlagLettersLost", {{4, "?????"}}, 1, [](const TSettings& s) {
        // A letter other than "и", here "?", reads as off for all five flags.
        EXPECT_FALSE(s.Sound); EXPECT_FALSE(s.Voice); EXPECT_FALSE(s.ShowTime);
        EXPECT_FALSE(s.ShowTime2); EXPECT_FALSE(s.Rain);
    }},
    {"PictureLineOutOfRange", {{6, "9979"}}, 1, [](const TSettings& s) {
        // "9979" puts board 99, piece set 7 and language 9 out of range, so they fall back to 0, 1
        // and 0.
        EXPECT_EQ(s.Board, 0); EXPECT_EQ(s.PieceSet, 1); EXPECT_EQ(s.Language, 0);
    }},
    {"PictureLineLastValues", {{6, "2433"}}, 1, [](const TSettings& s) {
        // "2433" holds the largest values that are kept: board 24, piece set 3, language 3.
        EXPECT_EQ(s.Board, 24); EXPECT_EQ(s.PieceSet, 3); EXPECT_EQ(s.Language, 3);
    }},
    {"LongTextsAreCut", {{12, "Maximilianusz"}, {15, "VeryLongNickname"}, {17, "Saint-Petersburg"}}, 1,
     [](const TSettings& s) {
        // Long texts are cut, not refused: the player name to 10 characters, the nickname to 12
        // and the city to 10.
        EXPECT_EQ(s.PlayerName, "Maximilian"); EXPECT_EQ(s.GuestNick, "VeryLongNick");
        EXPECT_EQ(s.GuestCity, "Saint-Pete");
    }},
    {"CyrillicTexts", {{12, "Наташа"}, {17, "Казань"}}, 1, [](const TSettings& s) {
        // Cyrillic names pass through the code page 1251 file unchanged.
        EXPECT_EQ(s.PlayerName, "Наташа"); EXPECT_EQ(s.GuestCity, "Казань");
    }},
    {"Country2_052Refused", {{16, "2-052"}}, 1, [](const TSettings& s) {
        // A code out of range falls back to 1-001, but reading goes on, so the city and sex still
        // come from the file.
        EXPECT_EQ(s.GuestCountry, "1-001"); EXPECT_EQ(s.GuestCity, "Leipzig"); EXPECT_EQ(s.GuestSex, "W");
    }},
    {"Country6_054Accepted", {{16, "6-054"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestCountry, "6-054"); }},
    {"Country1_000Accepted", {{16, "1-000"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestCountry, "1-000"); }},
    {"Country7Refused", {{16, "7-001"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestCountry, "1-001"); }},
    {"CountryNoHyphenRefused", {{16, "4x010"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestCountry, "1-001"); }},
    {"CountrySignRefused", {{16, "4-+10"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestCountry, "1-001"); }},
    {"Country1_01StopsReading", {{16, "1-01"}}, 0, [](const TSettings& s) {
        EXPECT_EQ(s.GuestCountry, "1-001"); EXPECT_EQ(s.GuestCity, "Moscow"); EXPECT_EQ(s.GuestSex, "M");
        EXPECT_TRUE(s.AccountPath.isEmpty()); EXPECT_FALSE(s.TopTenOpen); EXPECT_FALSE(s.ChatOpen);
        EXPECT_EQ(s.TopTenPath, kFileTopTen); EXPECT_EQ(s.TopTenUrl, "http://old.example/top/");
        EXPECT_EQ(s.GuestNick, "Falke");
    }},
    {"SexXReadsAsM", {{18, "X"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestSex, "M"); }},
    {"SexEmptyReadsAsM", {{18, ""}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestSex, "M"); }},
    {"SexWStays", {{18, "Woman"}}, 1, [](const TSettings& s) { EXPECT_EQ(s.GuestSex, "W"); }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, TruncatedFileStopsAtTheMissingCountryLine) {
    std::map<int, QString> lines = validLines();
    for (int i = 7; i <= 19; ++i)
        lines.erase(i);
    writeFile(fileBytes(lines));
    const TSettings s = read();
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(s.Board, 12);
    EXPECT_TRUE(s.PlayerName.isEmpty());
    EXPECT_TRUE(s.TopTenPath.isEmpty());
}

TEST_F(SettingsFile, LineFeedOnlyFileReadsTheSame) {
    QByteArray bytes = fileBytes(validLines());
    // A file with plain LF line endings must give the same values and the same single lookup.
    bytes.replace("\r\n", "\n");
    writeFile(bytes);
    const TSettings s = read();
    EXPECT_EQ(s.GuestSex, "W");
    EXPECT_EQ(s.Level, 9);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(SettingsFile, WriteThenReadKeepsEveryStoredValue) {
    TSettings s;
    s.FirstCourse = 1;
    s.Level = 12;
    s.Diagonal = false;
    s.Theme = 1;
    s.InstallCounted = false;
    s.LikeSent = true;
    s.Sound = false;
    s.Voice = true;
    s.ShowTime = false;
    s.ShowTime2 = true;
    s.Rain = true;
    s.Board = 9;
    s.PieceSet = 0;
    s.Language = 1;
    s.PeerAddress = "10.0.0.7";
    s.PeerPort = "7001";
    s.PlayerName = "Пётр";
    s.TopTenPath = kFileTopTen;
    s.GuestNick = "Ёжик";
    s.GuestCountry = "6-054";
    s.GuestCity = "Омск";
    s.GuestSex = "W";
    s.StatPath = kFileStat;
    ASSERT_TRUE(WriteSettings(s, dir.path()));
    // A page with no known key leaves every path as read from the file, so the round trip is
    // checked against the file alone.
    server.setPage("/paths.txt", "nothing here");
    const TSettings r = read();
    EXPECT_EQ(r.FirstCourse, 1);
    EXPECT_EQ(r.Level, 12);
    EXPECT_FALSE(r.Diagonal);
    EXPECT_EQ(r.Theme, 1);
    EXPECT_FALSE(r.InstallCounted);
    EXPECT_TRUE(r.LikeSent);
    EXPECT_FALSE(r.Sound);
    EXPECT_TRUE(r.Voice);
    EXPECT_FALSE(r.ShowTime);
    EXPECT_TRUE(r.ShowTime2);
    EXPECT_TRUE(r.Rain);
    EXPECT_EQ(r.Board, 9);
    EXPECT_EQ(r.PieceSet, 0);
    EXPECT_EQ(r.Language, 1);
    EXPECT_EQ(r.PeerAddress, s.PeerAddress);
    EXPECT_EQ(r.PeerPort, s.PeerPort);
    EXPECT_EQ(r.PlayerName, s.PlayerName);
    EXPECT_EQ(r.TopTenPath, s.TopTenPath);
    EXPECT_EQ(r.GuestNick, s.GuestNick);
    EXPECT_EQ(r.GuestCountry, s.GuestCountry);
    EXPECT_EQ(r.GuestCity, s.GuestCity);
    EXPECT_EQ(r.GuestSex, s.GuestSex);
    // line 19 is written but never read back: the built-in fallback stands
    EXPECT_EQ(r.StatPath, club.StatPath);
    // The statistics path is still written as the file's last line, even though it is not read
    // back.
    EXPECT_TRUE(readFile().endsWith(kFileStat + "\r\n"));
}

TEST_F(SettingsFile, LineBreaksInTextsCannotShiftTheLines) {
    TSettings s;
    // Line breaks inside texts are removed on write. The two counts show exactly nineteen CRLF
    // pairs and no bare LF.
    s.PeerAddress = "1.2.3.4\r\n<Port>";
    s.PlayerName = "Ann\na";
    s.GuestCountry = "2-010";
    ASSERT_TRUE(WriteSettings(s, dir.path()));
    EXPECT_EQ(readFile().count("\r\n"), 19);
    EXPECT_EQ(readFile().count('\n'), 19);
    const TSettings r = read();
    // The CRLF inside the address disappears and the text after it joins on, so "<Port>" does not
    // become a line of its own.
    EXPECT_EQ(r.PeerAddress, "1.2.3.4<Port>");
    EXPECT_EQ(r.PlayerName, "Anna");
    EXPECT_EQ(r.GuestCountry, "2-010");
}

TEST_F(SettingsFile, WriteFailsCleanlyWithoutFolder) {
    TSettings s;
    // Writing into a folder that does not exist fails and creates neither that folder nor a file.
    EXPECT_FALSE(WriteSettings(s, dir.filePath("missing")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

// A full disk while writing: the old file stays whole and no temporary file is left.
TEST_F(SettingsFile, FailedWriteLeavesTheOldFileWhole) {
    TSettings s;
    s.GuestCountry = "1-002";
    ASSERT_TRUE(WriteSettings(s, dir.path()));
    const QByteArray before = readFile();

    // Lowers the soft file size limit to 64 bytes, well below one full file, so the write fails
    // partway. SIGXFSZ is ignored because its default action ends the process; the write then sees
    // an error instead.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    s.PlayerName = "Changed";
    const bool written = WriteSettings(s, dir.path());
    // The limit and the handler are restored before any expectation, so a failing check cannot
    // leave them changed for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(), before);
    // Only Talvern.cfg remains, so the failed write left no other file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Talvern.cfg"});
}

TEST(CountryCode, Limits) {
    // Each first digit from 1 to 6 has its own highest number after the hyphen, such as 048 for 1
    // and 054 for 6. A first digit of 0, a number one past the highest, two or four trailing
    // digits, or a space in place of the first digit are all refused.
    const struct {
        const char* code;
        bool valid;
    } cases[] = {{"1-048", true},  {"1-049", false}, {"2-051", true},   {"2-052", false},
                 {"3-035", true},  {"3-036", false}, {"4-014", true},   {"4-015", false},
                 {"5-023", true},  {"5-024", false}, {"6-054", true},   {"6-055", false},
                 {"0-001", false}, {"1-00", false},  {"1-0010", false}, {" -001", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isValidCountryCode(c.code), c.valid) << c.code;
}

} // namespace
