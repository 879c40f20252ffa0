#include "clubaddress.h"

#include "core/clubpaths.h"
#include "core/textcipher.h"
#include "records/clubbuiltin.h"

#include <QCommandLineParser>

namespace talvern {

namespace {

ClubConfig& current() {
    static ClubConfig config = builtInClubConfig();
    return config;
}

QString rootOf(const QString& base) {
    QString root = base;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QByteArray pageAddress(const QUrl& base, const char* page) {
    return (rootOf(base.toString(QUrl::RemoveQuery | QUrl::RemoveFragment)) +
            QString::fromLatin1(page))
        .toUtf8();
}

// The plain addresses of a club whose root is root ("http://host:port").
void setPlainAddresses(ClubConfig& c, const QString& root) {
    c.helpUrl = root + QLatin1String(clubbuiltin::kHelpPage);
    c.externalAddressUrl = root + QLatin1String(clubpaths::ExternalAddress);
    const QString first = QLatin1String(clubbuiltin::kSiteUrl1);
    const QString second = QLatin1String(clubbuiltin::kSiteUrl2);
    c.siteUrls = {first.isEmpty() ? root + QLatin1Char('/') : first,
                  second.isEmpty() ? c.helpUrl : second};
}

} // namespace

ClubConfig builtInClubConfig() {
    ClubConfig c;
    c.PathListUrl = clubbuiltin::kBuiltInPathListUrl;
    c.StatPath = clubbuiltin::kBuiltInStatPath;
    c.AccountPath = clubbuiltin::kBuiltInAccountPath;
    c.TopTenPath = clubbuiltin::kBuiltInTopTenPath;
    // The club's root: the path list address without its page.
    QString root = pathListUrl(c).toString();
    root.chop(qsizetype(qstrlen(clubbuiltin::kPathListPage)));
    setPlainAddresses(c, rootOf(root));
    return c;
}

ClubConfig clubConfigFor(const QUrl& base) {
    ClubConfig c;
    c.PathListUrl = EncipherText(pageAddress(base, clubbuiltin::kPathListPage), keywords::Settings);
    c.StatPath = EncipherText(pageAddress(base, clubbuiltin::kStatPage), keywords::Settings);
    c.AccountPath =
        EncipherText(pageAddress(base, clubbuiltin::kAccountPage), keywords::AccountPath);
    c.TopTenPath = EncipherText(pageAddress(base, clubbuiltin::kTopTenPage), keywords::Settings);
    setPlainAddresses(c, rootOf(base.toString(QUrl::RemoveQuery | QUrl::RemoveFragment)));
    return c;
}

QUrl parseClubUrl(const QString& text, QString* error) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("not a club address (http://host[:port]/): ") + text;
        return {};
    }
    return url;
}

QUrl pathListUrl(const ClubConfig& config) {
    return QUrl(QString::fromUtf8(DecipherText(config.PathListUrl, keywords::Settings)));
}

const ClubConfig& clubConfig() {
    return current();
}

void setClubConfig(const ClubConfig& config) {
    current() = config;
}

QCommandLineOption clubCommandLineOption() {
    return QCommandLineOption(
        QStringLiteral("club"),
        QStringLiteral("Use the club server at <url> (also TALVERN_CLUB_URL)."),
        QStringLiteral("url"));
}

bool selectClub(const QString& optionValue, QString* error) {
    QString text = optionValue;
    if (text.isEmpty())
        text = qEnvironmentVariable("TALVERN_CLUB_URL");
    if (text.isEmpty()) {
        setClubConfig(builtInClubConfig());
        return true;
    }
    const QUrl base = parseClubUrl(text, error);
    if (base.isEmpty())
        return false;
    ClubConfig config = clubConfigFor(base);
    config.timeoutMs = clubConfig().timeoutMs;
    setClubConfig(config);
    return true;
}

bool selectClub(const QCommandLineParser& parser, QString* error) {
    return selectClub(parser.value(clubCommandLineOption().names().constFirst()), error);
}

} // namespace talvern
