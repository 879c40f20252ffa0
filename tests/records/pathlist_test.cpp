#include "http_test_server.h"
#include "lookup.h"

#include "core/textcipher.h"
#include "net/http/asynchttp.h"
#include "records/pathlist.h"
#include "records/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

QByteArray enc(const char* plain) {
    return EncipherText(plain, keywords::Settings);
}

// The key is matched case-sensitively, at its first occurrence anywhere in the page. The one
// character after it is skipped ("=", ":" and a tab all work here), and the value runs to the next
// "#" or the end. A key at the end, or followed only by that character, gives an empty value; a
// missing key gives nothing.
TEST(PathListValue, Table) {
    const struct {
        const char* page;
        const char* key;
        std::optional<QString> value;
    } cases[] = {
        {"StatPath=abc#", "StatPath", "abc"},
        {"StatPath:abc", "StatPath", "abc"},          // no "#": up to the end
        {"StatPath=#AccPath=x#", "StatPath", ""},     // empty value
        {"StatPath", "StatPath", ""},                 // key at the very end
        {"StatPath=", "StatPath", ""},                // separator at the very end
        {"xStatPath=1#StatPath=2#", "StatPath", "1"}, // first occurrence, anywhere
        {"statpath=abc#", "StatPath", std::nullopt},  // case-sensitive
        {"", "StatPath", std::nullopt},
        {"AccPath\t\xd0\xaf#", "AccPath", QString::fromUtf8("\xd0\xaf")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathListValue(QString::fromUtf8(c.page), QLatin1String(c.key)), c.value)
            << c.page;
}

// One parameter of the look-up test: the page served, or a dead server, and the settings expected
// afterwards.
struct PageCase {
    const char* name;
    std::optional<QByteArray> page; // nothing: the server does not answer
    bool topTenOpen;
    bool chatOpen;
    QByteArray topTenPath;
    QByteArray statPath;    // empty: the built-in fallback
    QByteArray accountPath; // empty: the built-in fallback
};

// The top ten address already in the settings file, which must survive whenever the page gives no
// new value for it.
const QByteArray kFileTopTen = enc("http://old.example/top/");
const QByteArray kNewTopTen = enc("http://new.example/top/");
const QByteArray kNewStat = enc("http://new.example/stat.php");
const QByteArray kNewAccount = EncipherText("http://new.example/a.php", keywords::AccountPath);

// clang-format off
const PageCase kPageCases[] = {
    {"AllEntries", "WTGamesPatt=" + kNewTopTen + "#StatPath=" + kNewStat + "#AccPath=" + kNewAccount + "#",
     true, true, kNewTopTen, kNewStat, kNewAccount},
    {"TopTenPausedDespiteEntry", "WTGamesPause#WTGamesPatt=" + kNewTopTen + "#",
     false, true, kFileTopTen, {}, {}},
    {"ChatPaused", "CTGamesPause\nWTGamesPatt=" + kNewTopTen + "#", true, false, kNewTopTen, {}, {}},
    {"BothPaused", "CTGamesPause WTGamesPause", false, false, kFileTopTen, {}, {}},
    {"NoTopTenEntryKeepsOld", "StatPath=" + kNewStat + "#", true, true, kFileTopTen, kNewStat, {}},
    {"EmptyStatValueKeepsFallback", "StatPath=#AccPath=#", true, true, kFileTopTen, {}, {}},
    {"EmptyTopTenValue", "WTGamesPatt=#", true, true, "", {}, {}},
    {"ServerDown", std::nullopt, true, true, kFileTopTen, {}, {}},
};
// clang-format on

class PathListLookups : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

// Writes settings holding the old top ten address, then reads them back with a look-up, as the
// start-up does. A pause word closes its flag; for the top ten it also keeps the old address, even
// when the page has a new entry. An empty top ten value clears the address, while an empty stat or
// account value keeps the club's built-in fallback.
TEST_P(PathListLookups, SetTheSettings) {
    const PageCase& c = GetParam();
    HttpTestServer server;
    ClubConfig club = clubConfigFor(QUrl(server.baseUrl()));
    club.timeoutMs = 3000;
    if (c.page)
        server.setPage("/paths.txt", *c.page);
    else
        club = clubConfigFor(QUrl("http://127.0.0.1:1/")); // nothing listens there

    TSettings s;
    s.TopTenPath = kFileTopTen;
    s.GuestCountry = "1-001";
    ASSERT_TRUE(WriteSettings(s, dir.path()));
    TSettings r;
    // The read must still be complete when the server is down.
    ASSERT_EQ(readAndLookUp(r, dir.path(), club), SettingsRead::Complete);

    // One fetch of the page serves every key.
    EXPECT_EQ(server.requests(), c.page ? 1 : 0);
    if (c.page) {
        EXPECT_EQ(server.paths(), QList<QByteArray>{"/paths.txt"});
    }
    EXPECT_EQ(r.TopTenOpen, c.topTenOpen);
    EXPECT_EQ(r.ChatOpen, c.chatOpen);
    EXPECT_EQ(r.TopTenPath, c.topTenPath);
    EXPECT_EQ(r.TopTenUrl, QString::fromUtf8(DecipherText(c.topTenPath, keywords::Settings)));
    // With no page value, the stat address falls back to the club's StatPath and StatUrl stays
    // empty.
    EXPECT_EQ(r.StatPath, c.statPath.isEmpty() ? club.StatPath : c.statPath);
    EXPECT_EQ(r.StatUrl, c.statPath.isEmpty()
                             ? QString()
                             : QString::fromUtf8(DecipherText(c.statPath, keywords::Settings)));
    EXPECT_EQ(r.AccountPath, c.accountPath.isEmpty() ? club.AccountPath : c.accountPath);
}

INSTANTIATE_TEST_SUITE_P(Pages, PathListLookups, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 404, an error status, and a body longer than kMaxPathListBytes all give no page. With no page,
// the top ten answer is Old, chat is reported open, and the stat answer is an empty Value.
TEST(PathListFetch, FailuresCountAsNoAnswer) {
    HttpTestServer server;
    ClubConfig club = clubConfigFor(QUrl(server.baseUrl()));
    club.timeoutMs = 3000;
    bool chat = false;
    // no page at that address: 404
    std::optional<QString> page = fetchPathListAndWait(club);
    EXPECT_FALSE(page);
    EXPECT_EQ(answerFromPage(page, "WTGamesPatt", chat).kind, PathAnswer::Old);
    EXPECT_TRUE(chat);
    EXPECT_EQ(answerFromPage(page, "StatPath", chat), (PathAnswer{PathAnswer::Value, {}}));
    // an error status with a body that looks like a path list
    server.setPage("/paths.txt", "StatPath=abc#CTGamesPause", 500);
    EXPECT_FALSE(fetchPathListAndWait(club));
    // longer than a path list may be
    server.setPage("/paths.txt", "StatPath=abc#" + QByteArray(kMaxPathListBytes, 'x'));
    EXPECT_FALSE(fetchPathListAndWait(club));
    server.setPage("/paths.txt", "StatPath=abc#");
    page = fetchPathListAndWait(club);
    // A normal answer from the same server and config afterwards is read as usual.
    EXPECT_EQ(answerFromPage(page, "StatPath", chat).value, "abc");
}

// The server takes the request but never answers. After a timeoutMs of 300 the fetch must give no
// page, well within the wait's 15 s limit.
TEST(PathListFetch, SilentServerTimesOut) {
    HttpTestServer server;
    server.setSilent(true);
    server.setPage("/paths.txt", "StatPath=abc#");
    ClubConfig club = clubConfigFor(QUrl(server.baseUrl()));
    club.timeoutMs = 300;
    EXPECT_FALSE(fetchPathListAndWait(club));
    EXPECT_EQ(server.requests(), 1);
}

// The link keys are read like path list values. After "=Y#", the news entry holds a message, a
// second line, a link and one more field. "N" hides the news, and with only two fields after "Y"
// there is no news.
TEST(NewsAndLinks, FromPage) {
    const TNewsAndLinks n = newsAndLinksFromPage(QString::fromUtf8(
        "DownLoad_Link_Talvern=http://x/t.apk#Google_Play_Link_Talvern=http://store/t#"
        "NewsTalvern3.8=Y#Новая версия!#Скачайте её#http://x/news#7#"));
    EXPECT_TRUE(n.fetched);
    EXPECT_EQ(n.ApkLink, "http://x/t.apk");
    EXPECT_EQ(n.StoreLink, "http://store/t");
    EXPECT_TRUE(n.showNews);
    EXPECT_EQ(n.newsMessage, "Новая версия!");
    EXPECT_EQ(n.newsSecondLine, "Скачайте её");
    EXPECT_EQ(n.newsLink, "http://x/news");

    const TNewsAndLinks off = newsAndLinksFromPage("NewsTalvern3.8=N#a#b#c#1#");
    EXPECT_FALSE(off.showNews);
    EXPECT_TRUE(off.ApkLink.isEmpty());
    EXPECT_TRUE(off.StoreLink.isEmpty());
    EXPECT_FALSE(newsAndLinksFromPage("NewsTalvern3.8=Y#only two#").showNews);
}

TEST(NewsAndLinks, OverHttpAndWhenUnreachable) {
    HttpTestServer server;
    server.setPage("/paths.txt", "Google_Play_Link_Talvern=http://store/t#");
    ClubConfig club = clubConfigFor(QUrl(server.baseUrl()));
    const std::optional<QString> page = fetchPathListAndWait(club);
    ASSERT_TRUE(page);
    // The store link arrives through the real HTTP fetch; a club at port 1 gives no page.
    EXPECT_EQ(newsAndLinksFromPage(*page).StoreLink, "http://store/t");
    EXPECT_FALSE(fetchPathListAndWait(clubConfigFor(QUrl("http://127.0.0.1:1/"))));
}

} // namespace
