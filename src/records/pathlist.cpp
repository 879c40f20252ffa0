/*
 * Fetches the path list page without blocking and turns it into answers. pathListValue cuts a
 * value out of the page text. answerFromPage decides for one key between pause, keeping the old
 * value and a new value. newsAndLinksFromPage reads the news fields and download links from the
 * same text.
 */
#include "pathlist.h"

#include "core/textcipher.h"
#include "net/http/asynchttp.h"

#include <QStringList>

namespace talvern {

void fetchPathList(const ClubConfig& config, QObject* receiver,
                   std::function<void(const std::optional<QString>& page)> done) {
    HttpOptions options;
    options.timeoutMs = config.timeoutMs;
    options.maxBytes = kMaxPathListBytes;
    AsyncHttp::instance().get(pathListUrl(config), options, receiver,
                              [done = std::move(done)](const HttpResult& r) {
                                  if (r.ok())
                                      done(QString::fromUtf8(r.body));
                                  else
                                      done(std::nullopt);
                              });
}

std::optional<QString> pathListValue(const QString& page, const QString& key) {
    // The first occurrence anywhere in the page counts, not only one at an entry's start.
    const qsizetype at = page.indexOf(key);
    if (at < 0)
        return std::nullopt;
    // Skips the key and the separator: in "AccPath=xyz#" the value starts at "x" and ends before
    // "#", giving "xyz".
    const qsizetype from = at + key.size() + 1;
    // A key at the very end yields an empty value, not nothing.
    if (from >= page.size())
        return QString();
    const qsizetype end = page.indexOf(QLatin1Char('#'), from);
    return page.mid(from, end < 0 ? -1 : end - from);
}

PathAnswer answerFromPage(const std::optional<QString>& page, const QString& key, bool& chatOpen) {
    const bool topTen = key == QLatin1String(pathkeys::TopTen);
    if (!page) {
        if (topTen)
            chatOpen = true;
        // A failed fetch keeps the old Top Ten value and opens the chat; for any other key it
        // gives an empty value.
        return {topTen ? PathAnswer::Old : PathAnswer::Value, {}};
    }
    if (topTen) {
        chatOpen = !page->contains(QLatin1String(pathkeys::ChatPause));
        if (page->contains(QLatin1String(pathkeys::TopTenPause)))
            return {PathAnswer::Pause, {}};
    }
    const std::optional<QString> value = pathListValue(*page, key);
    // A missing key keeps the old Top Ten value, but gives any other key an empty value.
    if (!value)
        return {topTen ? PathAnswer::Old : PathAnswer::Value, {}};
    return {PathAnswer::Value, value->toUtf8()};
}

TNewsAndLinks newsAndLinksFromPage(const QString& page) {
    TNewsAndLinks n;
    n.fetched = true;
    n.ApkLink = pathListValue(page, QLatin1String(pathkeys::ApkLink)).value_or(QString());
    n.StoreLink = pathListValue(page, QLatin1String(pathkeys::StoreLink)).value_or(QString());
    const QString key = QLatin1String(pathkeys::News);
    const qsizetype at = page.indexOf(key);
    if (at < 0)
        return n;
    // Five fields, each ended by "#": show flag, message, second line, link, a number.
    const QStringList fields = page.mid(at + key.size() + 1).split(QLatin1Char('#'));
    if (fields.size() < 5)
        return n;
    n.showNews = fields[0] == QLatin1String("Y");
    n.newsMessage = fields[1];
    n.newsSecondLine = fields[2];
    n.newsLink = fields[3];
    return n;
}

} // namespace talvern
