/*
 * Holds the club addresses for the whole process in one function-local static, which starts out
 * with the built-in ones. Other configurations are built from a base address: each page is
 * appended to it and the result is enciphered, the account page under its own key word. selectClub
 * sets the choice from the option or the environment and records whether either one gave it.
 * useChosenClub reads the file that writeChosenClub writes and yields to that outside choice, so
 * it must run after selectClub.
 */
#include "clubaddress.h"

#include "core/clubpaths.h"
#include "core/textcipher.h"
#include "records/clubbuiltin.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSaveFile>

namespace talvern {

namespace {

ClubConfig& current() {
    static ClubConfig config = builtInClubConfig();
    return config;
}

bool& chosenOutside() {
    static bool outside = false;
    return outside;
}

// An address line is short; a longer file is not a club address.
constexpr qint64 MaxAddressBytes = 2048;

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
    // An empty built-in site address falls back to the club root with a slash for the first, or to
    // the help page for the second.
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
    // Relies on the deciphered path list address ending with kPathListPage; cutting that many
    // characters leaves the club root.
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
    // Trimming comes before parsing; a valid URL with another scheme such as ftp, or with no host,
    // is refused.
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

namespace {
// clubConfigFor leaves timeoutMs at its default, so the current bound is carried over; a bad
// address returns before anything changes.
bool useClubAt(const QString& text, QString* error) {
    const QUrl base = parseClubUrl(text, error);
    if (base.isEmpty())
        return false;
    ClubConfig config = clubConfigFor(base);
    config.timeoutMs = clubConfig().timeoutMs;
    setClubConfig(config);
    return true;
}
} // namespace

bool selectClub(const QString& optionValue, QString* error) {
    QString text = optionValue;
    if (text.isEmpty())
        text = qEnvironmentVariable("TALVERN_CLUB_URL");
    // Recorded before either branch, so falling back to the built-in club clears the mark left by
    // an earlier call.
    chosenOutside() = !text.isEmpty();
    if (text.isEmpty()) {
        setClubConfig(builtInClubConfig());
        return true;
    }
    return useClubAt(text, error);
}

bool clubChosenOutside() {
    return chosenOutside();
}

QString chosenClubFile(const QString& programFolder) {
    return programFolder + QStringLiteral("/Talvern.club");
}

QString readChosenClub(const QString& programFolder) {
    QFile file(chosenClubFile(programFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first line of at most MaxAddressBytes bytes counts, trimmed; a missing or
    // unreadable file gives empty.
    return QString::fromUtf8(file.read(MaxAddressBytes)).section(u'\n', 0, 0).trimmed();
}

bool writeChosenClub(const QString& programFolder, const QString& text, QString* error) {
    const QString address = text.trimmed();
    if (address.isEmpty()) {
        QFile::remove(chosenClubFile(programFolder));
        // Success is judged by the file being gone, so removing a choice that was never made also
        // returns true.
        return !QFile::exists(chosenClubFile(programFolder));
    }
    // At most 512 UTF-16 units, whose UTF-8 form with its line break fits in the 2048 bytes
    // readChosenClub reads.
    if (address.size() > MaxAddressBytes / 4 || parseClubUrl(address, error).isEmpty())
        return false;
    QSaveFile file(chosenClubFile(programFolder));
    const QByteArray line = address.toUtf8() + '\n';
    if (file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool useChosenClub(const QString& programFolder, QString* error) {
    if (chosenOutside())
        return true;
    const QString text = readChosenClub(programFolder);
    // No file or an empty line leaves the current choice and counts as success.
    return text.isEmpty() || useClubAt(text, error);
}

bool selectClub(const QCommandLineParser& parser, QString* error) {
    return selectClub(parser.value(clubCommandLineOption().names().constFirst()), error);
}

} // namespace talvern
