/*
 * Checks how a club server address becomes the enciphered page addresses of a ClubConfig. The
 * built-in config, and one made by clubConfigFor from any base URL, must decipher to that base
 * without trailing slashes, followed by the build's page paths. The helpers below decipher with
 * the keyword each field uses. parseClubUrl screens the address, and selectClub prefers the
 * command line option, then TALVERN_CLUB_URL, then the built-in. The last test changes the
 * environment and the current club config, and resets both at its end.
 */
#include "core/textcipher.h"
#include "records/clubaddress.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvern;

namespace {

QString settingsPlain(const QByteArray& enciphered) {
    return QString::fromUtf8(DecipherText(enciphered, keywords::Settings));
}
QString accountPlain(const QByteArray& enciphered) {
    return QString::fromUtf8(DecipherText(enciphered, keywords::AccountPath));
}

TEST(ClubAddress, BuiltInValuesAreEncipheredBuildSettings) {
    const ClubConfig c = builtInClubConfig();
    const QString root = QStringLiteral(TALVERN_TEST_CLUB_ROOT);
    EXPECT_FALSE(c.PathListUrl.contains("127.0.0.1"));
    EXPECT_EQ(settingsPlain(c.PathListUrl), root + QStringLiteral(TALVERN_TEST_PATH_LIST_PAGE));
    EXPECT_EQ(settingsPlain(c.StatPath), root + QStringLiteral(TALVERN_TEST_STAT_PAGE));
    EXPECT_EQ(accountPlain(c.AccountPath), root + QStringLiteral(TALVERN_TEST_ACCOUNT_PAGE));
}

TEST(ClubAddress, OtherServerKeepsThePages) {
    for (const char* base :
         {"http://10.1.2.3:9000", "http://10.1.2.3:9000/", "https://club.example//"}) {
        const ClubConfig c = clubConfigFor(QUrl(base));
        QString root = QString::fromLatin1(base);
        while (root.endsWith('/'))
            root.chop(1);
        EXPECT_EQ(settingsPlain(c.PathListUrl), root + TALVERN_TEST_PATH_LIST_PAGE);
        EXPECT_EQ(settingsPlain(c.StatPath), root + TALVERN_TEST_STAT_PAGE);
        EXPECT_EQ(accountPlain(c.AccountPath), root + TALVERN_TEST_ACCOUNT_PAGE);
    }
}

// Each of these gives an empty URL and an error text: no scheme, an ftp or file scheme, no host,
// or a space in the host.
TEST(ClubAddress, ParseRefusesWhatIsNotAClubAddress) {
    for (const char* bad :
         {"", "127.0.0.1:8470", "ftp://host/", "http://", "file:///tmp/x", "http://a b/"}) {
        QString error;
        EXPECT_TRUE(parseClubUrl(bad, &error).isEmpty()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    QString error;
    // Surrounding spaces are trimmed before the address is read.
    EXPECT_EQ(parseClubUrl(" http://127.0.0.1:9/ ", &error), QUrl("http://127.0.0.1:9/"));
}

TEST(ClubAddress, OptionWinsOverEnvironmentWhichWinsOverBuiltIn) {
    QString error;
    qunsetenv("TALVERN_CLUB_URL");
    ASSERT_TRUE(selectClub(QString(), &error));
    EXPECT_EQ(clubConfig().PathListUrl, builtInClubConfig().PathListUrl);

    qputenv("TALVERN_CLUB_URL", "http://10.9.9.9:1234/");
    ASSERT_TRUE(selectClub(QString(), &error));
    EXPECT_EQ(settingsPlain(clubConfig().PathListUrl),
              QString("http://10.9.9.9:1234") + TALVERN_TEST_PATH_LIST_PAGE);

    QCommandLineParser parser;
    parser.addOption(clubCommandLineOption());
    ASSERT_TRUE(parser.parse({"talvern", "--club", "http://10.8.8.8:77"}));
    ASSERT_TRUE(selectClub(parser, &error));
    EXPECT_EQ(settingsPlain(clubConfig().StatPath),
              QString("http://10.8.8.8:77") + TALVERN_TEST_STAT_PAGE);

    // a bad address is refused and changes nothing
    const QByteArray before = clubConfig().PathListUrl;
    // An address that does not parse returns false with an error and leaves the current config as
    // it was.
    EXPECT_FALSE(selectClub("not a url", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(clubConfig().PathListUrl, before);

    // Resets the environment and the config so that later tests start from the built-in club.
    qunsetenv("TALVERN_CLUB_URL");
    setClubConfig(builtInClubConfig());
}

} // namespace
