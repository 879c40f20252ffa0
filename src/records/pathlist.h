#pragma once
// The server path list: a small text page on the club server with entries
// "key, one separator character, value, #". It tells the program where the
// World Top Ten pages, the statistics script and the account script are, and
// whether the World Top Ten and the chat are open.

#include "records/clubaddress.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace talvern {

namespace pathkeys {
inline constexpr char TopTen[] = "WTGamesPatt";
inline constexpr char TopTenPause[] = "WTGamesPause";
inline constexpr char ChatPause[] = "CTGamesPause";
inline constexpr char Stat[] = "StatPath";
inline constexpr char Account[] = "AccPath";
inline constexpr char ApkLink[] = "DownLoad_Link_Talvern";
inline constexpr char StoreLink[] = "Google_Play_Link_Talvern";
inline constexpr char News[] = "NewsTalvern3.8";
} // namespace pathkeys

// The answer of one lookup: the World Top Ten is paused, keep what you have,
// or the value that follows the key (possibly empty).
struct PathAnswer {
    enum Kind { Pause, Old, Value };
    Kind kind = Value;
    QByteArray value;
    bool operator==(const PathAnswer&) const = default;
};

// The longest path list page accepted.
inline constexpr qint64 kMaxPathListBytes = 64 * 1024;

// Fetches the page at the deciphered PathListUrl with a plain GET through the
// program's HTTP client and hands it to done on receiver's thread; nothing on
// any failure (no answer, time-out, not 2xx, too long). Never waits.
void fetchPathList(const ClubConfig& config, QObject* receiver,
                   std::function<void(const std::optional<QString>& page)> done);

// The value of key in page: from the second character after the key up to the
// next "#" (or the end); nothing when the key does not occur.
std::optional<QString> pathListValue(const QString& page, const QString& key);

// The answer for key in an already fetched page (nothing = the fetch failed).
// For the World Top Ten key chatOpen is set as the lookup describes.
PathAnswer answerFromPage(const std::optional<QString>& page, const QString& key, bool& chatOpen);

// News and download links, read from the same page.
struct TNewsAndLinks {
    bool fetched = false; // the path list answered
    QString ApkLink;      // Android package address, empty when absent
    QString StoreLink;    // store page address, empty when absent
    bool showNews = false;
    QString newsMessage;
    QString newsSecondLine;
    QString newsLink;
};

TNewsAndLinks newsAndLinksFromPage(const QString& page);

} // namespace talvern
