/*
 * Reads and writes the settings file, a list of lines in code page 1251 in which a label line
 * comes before each group of values. ReadSettings fills start values first, then either the
 * first-file values when there is no file or what each value line holds. It reports whether the
 * reading stopped at the country line, and only when it did not is the path list looked up.
 * applyPathList then takes the Top Ten, statistics and account paths from the fetched page.
 * settingsFileContent writes every line in the order the reader expects, and WriteSettings
 * replaces the file atomically.
 */
#include "settings.h"

#include "atomicfile.h"

#include "core/cp1251.h"
#include "core/textcipher.h"
#include "records/pathlist.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <optional>

namespace talvern {

namespace {

constexpr char16_t kFlagTrue = u'\u0438';  // "и", byte 0xE8 in code page 1251
constexpr char16_t kFlagFalse = u'\u043B'; // "л", byte 0xEB
constexpr qint64 kMaxFileBytes = 64 * 1024;

// Highest country index per continent 1..6; index 0 is each list's "unknown".
constexpr int kContinentLastIndex[6] = {48, 51, 35, 14, 23, 54};

// The file's lines as raw bytes; a line the file does not have reads as empty.
class Lines {
public:
    explicit Lines(const QByteArray& content) {
        // Carriage returns are stripped, so the CRLF lines that settingsFileContent writes read
        // the same as LF lines.
        m_lines = content.split('\n');
        for (QByteArray& line : m_lines)
            if (line.endsWith('\r'))
                line.chop(1);
    }
    // Line numbers start at 1; QList::value gives an empty line for any number past the end.
    QByteArray raw(int number) const { return m_lines.value(number - 1); }
    QString text(int number) const { return fromCp1251(raw(number)); }

private:
    QList<QByteArray> m_lines;
};

QChar charAt(const QString& line, int position) {
    // Out of range gives a null QChar, which matches neither flag, so flagAt reads false.
    return position >= 1 && position <= line.size() ? line[position - 1] : QChar();
}

bool flagAt(const QString& line, int position) {
    return charAt(line, position) == kFlagTrue;
}

// count characters from position read as a decimal number; nothing unless all are digits.
std::optional<int> numberAt(const QString& line, int position, int count) {
    // The whole field must lie in the line; in the game line "207..." numberAt(line, 2, 2) reads
    // "07" and gives 7.
    if (position < 1 || position - 1 + count > line.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = line[position - 1 + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

int numberInRange(const QString& line, int position, int count, int max, int otherwise) {
    const std::optional<int> v = numberAt(line, position, count);
    // A field that is not all digits or exceeds max gives otherwise.
    return v && *v <= max ? *v : otherwise;
}

void setStartValues(TSettings& s) {
    s.FirstCourse = 2;
    s.Level = 7;
    s.Diagonal = true;
    s.Theme = 0;
    s.InstallCounted = true;
    s.LikeSent = true;
    s.Sound = s.Voice = s.ShowTime = s.ShowTime2 = true;
    s.Board = 0;
    s.PieceSet = 1;
    s.Language = 0;
}

void readGameLine(TSettings& s, const QString& line) {
    s.FirstCourse = charAt(line, 1) == QLatin1Char('1') ? 1 : 2;
    const int level = numberAt(line, 2, 2).value_or(0);
    // Level "00" and non-digits both read as 0 and fall back to 7.
    s.Level = level == 0 ? 7 : level;
    s.Diagonal = flagAt(line, 4);
    s.Theme = numberInRange(line, 5, 1, 1, 0);
    s.InstallCounted = charAt(line, 6) == QLatin1Char('R');
    s.LikeSent = charAt(line, 7) == QLatin1Char('L');
}

void readSoundLine(TSettings& s, const QString& line) {
    s.Sound = flagAt(line, 1);
    s.Voice = flagAt(line, 2);
    s.ShowTime = flagAt(line, 3);
    s.ShowTime2 = flagAt(line, 4);
    s.Rain = flagAt(line, 5);
}

void readPictureLine(TSettings& s, const QString& line) {
    s.Board = numberInRange(line, 1, 2, kMaxBoard, 0);
    s.PieceSet = numberInRange(line, 3, 1, kMaxPieceSet, 1);
    s.Language = numberInRange(line, 4, 1, 3, 0);
}

QString deciphered(const QByteArray& enciphered) {
    return fromCp1251(DecipherText(enciphered, keywords::Settings));
}

// Lines 13 to 19; false when the country line stops the reading.
bool readGuestSection(TSettings& s, const Lines& lines, const ClubConfig& club) {
    s.GuestCountry = QLatin1String(kFallbackCountry);
    s.GuestCity = QLatin1String(kFallbackCity);
    s.GuestSex = QLatin1String(kFallbackSex);
    s.StatPath = club.StatPath;
    s.TopTenPath = lines.raw(14);
    s.TopTenUrl = deciphered(s.TopTenPath);
    s.GuestNick = lines.text(15).left(kGuestNickMax);
    const QString country = lines.text(16);
    // A country line that is not exactly five characters, as in any file shorter than 16 lines,
    // stops the reading here with the fallbacks already set.
    if (country.size() != 5)
        return false;
    // A five-character code that fails the check keeps the fallback country, and the reading goes
    // on.
    if (isValidCountryCode(country))
        s.GuestCountry = country;
    s.GuestCity = lines.text(17).left(kGuestCityMax);
    const QString sex = lines.text(18).left(1);
    // Only "W" is kept; any other value, empty included, becomes "M".
    s.GuestSex = sex == QLatin1String("W") ? sex : QStringLiteral("M");
    return true;
}

// The values a complete first file holds beyond the start values: a new
// installation plays at the depth of a new game, 2; the options offer the rest.
// It has neither been counted by the world statistics nor sent a like yet.
void setFirstFileValues(TSettings& s, const ClubConfig& club) {
    s.Level = kFirstLevel;
    s.InstallCounted = false;
    s.LikeSent = false;
    s.TopTenPath = club.TopTenPath;
    s.TopTenUrl = deciphered(s.TopTenPath);
    s.GuestNick = QLatin1String(kFirstGuestNick);
    s.GuestCountry = QLatin1String(kFallbackCountry);
    s.GuestCity = QLatin1String(kFallbackCity);
    s.GuestSex = QLatin1String(kFallbackSex);
    s.StatPath = club.StatPath;
}

QByteArray flag(bool on) {
    return toCp1251(QString(QChar(on ? kFlagTrue : kFlagFalse)));
}

QByteArray twoDigits(int value) {
    return QByteArray::number(value).rightJustified(2, '0');
}

// A text value as one line: cut to its longest length, without line breaks.
QByteArray textLine(const QString& text, int max = -1) {
    // A negative max keeps the whole text.
    QString t = max < 0 ? text : text.left(max);
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return toCp1251(t);
}

// Enciphered bytes are written as they are, not re-encoded, losing only line breaks.
QByteArray rawLine(QByteArray bytes) {
    bytes.replace('\r', QByteArray());
    bytes.replace('\n', QByteArray());
    return bytes;
}

} // namespace

QString settingsFilePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QLatin1String(kSettingsFileName));
}

bool isValidCountryCode(const QString& code) {
    // For "3-014" the continent is 3 and the index 14, within 35, so it passes; "7-001" and
    // "3-036" fail.
    if (code.size() != 5 || code[1] != QLatin1Char('-'))
        return false;
    const std::optional<int> continent = numberAt(code, 1, 1);
    const std::optional<int> index = numberAt(code, 3, 3);
    if (!continent || !index || *continent < 1 || *continent > 6)
        return false;
    return *index <= kContinentLastIndex[*continent - 1];
}

SettingsRead ReadSettings(TSettings& s, const QString& programFolder, const ClubConfig& club) {
    // Start values come first, so on a missing file the first-file values only have to set what
    // differs from them.
    setStartValues(s);
    QFile file(settingsFilePath(programFolder));
    if (!file.open(QIODevice::ReadOnly)) {
        setFirstFileValues(s, club);
        return SettingsRead::NoFile;
    }
    const Lines lines(file.read(kMaxFileBytes));
    file.close();
    readGameLine(s, lines.text(2));
    readSoundLine(s, lines.text(4));
    readPictureLine(s, lines.text(6));
    s.PeerAddress = lines.text(8);
    s.PeerPort = lines.text(10);
    s.PlayerName = lines.text(12).left(kPlayerNameMax);
    return readGuestSection(s, lines, club) ? SettingsRead::Complete : SettingsRead::Stopped;
}

bool pathLookUpDue(SettingsRead read) {
    // A missing file and a complete one both lead to a lookup; only a stopped reading skips it.
    return read != SettingsRead::Stopped;
}

bool applyPathList(TSettings& s, const std::optional<QString>& page, const ClubConfig& club) {
    const QByteArray keptTopTen = s.TopTenPath;
    const QByteArray keptStat = s.StatPath;
    const PathAnswer topTen = answerFromPage(page, QLatin1String(pathkeys::TopTen), s.ChatOpen);
    // Only a pause closes the Top Ten; a failed fetch or a missing key keeps it open with the old
    // path.
    s.TopTenOpen = topTen.kind != PathAnswer::Pause;
    if (topTen.kind == PathAnswer::Value) {
        s.TopTenPath = topTen.value;
        s.TopTenUrl = deciphered(topTen.value);
    }
    bool unused = false;
    const PathAnswer stat = answerFromPage(page, QLatin1String(pathkeys::Stat), unused);
    // An empty statistics value, from a failed fetch or a missing key, keeps the earlier path and
    // leaves StatUrl untouched.
    if (!stat.value.isEmpty()) {
        s.StatPath = stat.value;
        s.StatUrl = deciphered(stat.value);
    }
    // The account path starts over from the club fallback on every call, so a page without the key
    // gives the fallback.
    s.AccountPath = club.AccountPath;
    const PathAnswer account = answerFromPage(page, QLatin1String(pathkeys::Account), unused);
    if (!account.value.isEmpty())
        s.AccountPath = account.value;
    // Only the two paths the file stores are compared; the account path never enters the file.
    return s.TopTenPath != keptTopTen || s.StatPath != keptStat;
}

QUrl accountPageUrl(const TSettings& s) {
    return QUrl(QString::fromUtf8(DecipherText(s.AccountPath, keywords::AccountPath)));
}

QByteArray settingsFileContent(const TSettings& s) {
    // Positions match readGameLine: course 2, level 7, diagonal on, theme 0, counted and liked
    // give "2", "07", the true flag, "0", "R", "L", seven characters.
    const QByteArray game = QByteArray::number(s.FirstCourse) + twoDigits(s.Level) +
                            flag(s.Diagonal) + QByteArray::number(s.Theme) +
                            (s.InstallCounted ? "R" : "#") + (s.LikeSent ? "L" : "#");
    const QByteArray sound =
        flag(s.Sound) + flag(s.Voice) + flag(s.ShowTime) + flag(s.ShowTime2) + flag(s.Rain);
    const QByteArray pictures =
        twoDigits(s.Board) + QByteArray::number(s.PieceSet) + QByteArray::number(s.Language);
    // Line N of the file is entry N-1 here, the numbering that ReadSettings and readGuestSection
    // use.
    const QList<QByteArray> lines = {
        "<First Course, Level of complexity, Diagonal, Theme, X1, X2>",
        game,
        "<Sound, Voice, Time, Rain>",
        sound,
        "<Board, Checkers, Language>",
        pictures,
        "<IP-address>",
        textLine(s.PeerAddress),
        "<Port>",
        textLine(s.PeerPort),
        "<Player>",
        textLine(s.PlayerName, kPlayerNameMax),
        "<World Top Ten>",
        rawLine(s.TopTenPath),
        textLine(s.GuestNick, kGuestNickMax),
        textLine(s.GuestCountry, kGuestCountryMax),
        textLine(s.GuestCity, kGuestCityMax),
        textLine(s.GuestSex, 1),
        rawLine(s.StatPath),
    };
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

bool WriteSettings(const TSettings& s, const QString& programFolder) {
    return writeFileAtomically(settingsFilePath(programFolder), settingsFileContent(s));
}

} // namespace talvern
