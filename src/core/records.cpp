/*
 * Reads, checks, writes and updates the two fixed-width records files. The club file has five
 * player lines, ten top-ten lines, a tag line and a checksum line; the net file has ten game
 * lines, a tag line and a checksum line. recordsLines and recordsBytes convert between bytes and
 * lines in code page 1251 with CRLF line ends. checkRecordsLines must pass before the parse
 * functions read fields by position. Formatting rebuilds the lines and reseals the checksum. A
 * club tournament game passes the player through slot 6: taken out, updated, offered to the top
 * ten, then put back in order of Sco.
 */
#include "records.h"

#include "cp1251.h"
#include "textcipher.h"

#include <algorithm>
#include <cmath>

namespace talvern {

namespace {

// Each sum stays below this modulus so it fits the six digits the checksum line gives it.
constexpr int kChecksumModulus = 1000000;
// 10 + 10 + 4 x 6 + 7 + 3 x 2 + 4, plus a blank, plus 4 + 4, makes 70.
constexpr int kPlayerWidth = 70;
constexpr int kTopWidth = 17;
constexpr int kNetWidth = 51;
constexpr int kTagMinWidth = 17;
// Ten head characters and three six-digit sums.
constexpr int kChecksumMinWidth = 28;
constexpr int kClubLines = 17;
constexpr int kNetLines = 12;

// A field of the player line: first character (from 1) and width.
struct Field {
    int first;
    int width;
};
// KonL has no field and character 62 is a blank separator. readPlayer derives KonL from Kon.
constexpr Field kName{1, 10}, kPwCode{11, 10}, kKon{21, 6}, kWin{27, 6}, kWon{33, 6}, kNih{39, 6},
    kSco{45, 7}, kWinL{52, 2}, kWonL{54, 2}, kNihL{56, 2}, kScoL{58, 4}, kRating{63, 4},
    kPcRating{67, 4};
constexpr Field kNetDate{1, 10}, kNetName1{11, 10}, kNetName2{21, 10}, kNetScore1{31, 7},
    kNetScore2{38, 7}, kNetGames{45, 7};
constexpr Field kTopName{1, 10}, kTopScore{11, 7};

QString field(const QString& line, Field f) {
    return line.mid(f.first - 1, f.width);
}

// Blanks, an optional minus sign and at least one digit, nothing after.
std::optional<int> number(const QString& text) {
    const QString t = text.trimmed();
    // Numbers must be right-aligned: "   42" reads 42, while "42  " is refused because of its
    // trailing blanks.
    if (t.isEmpty() || text.endsWith(QLatin1Char(' ')))
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    // After an optional leading minus, only ASCII digits are allowed, so "+4" is refused although
    // toInt would read it.
    const bool plain = std::all_of(t.begin() + (t.startsWith(QLatin1Char('-')) ? 1 : 0), t.end(),
                                   [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !plain)
        return std::nullopt;
    return v;
}

int numberOr0(const QString& text) {
    return number(text).value_or(0);
}

// A number right-aligned to its width; a value too long for it is held to the
// largest (or smallest) that fits, so the fixed positions never shift.
QString rightAligned(int value, int width) {
    // Width 4 allows 9999 down to −999, one place being kept for the sign. Example: 12345 is
    // written "9999" and −5000 is written " -999".
    const int top = static_cast<int>(std::pow(10, width)) - 1;
    const int bottom = -(static_cast<int>(std::pow(10, width - 1)) - 1);
    return QString::number(std::clamp(value, bottom, top)).rightJustified(width, QLatin1Char(' '));
}

QString padded(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

bool inCodePage(QChar c) {
    // A character counts as storable when it is "?" itself or when the conversion gives something
    // other than "?".
    return c == QLatin1Char('?') || toCp1251(QString(c)) != "?";
}

// What the file can hold: a letter without a place in code page 1251 gives
// way to its base letter ("é" to "e", "ß" to "ss"), anything else to "?".
QString storable(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (inCodePage(c)) {
            out += c;
        } else if (c == u'ß') {
            out += QStringLiteral("ss");
        } else {
            // Canonical decomposition splits "é" into "e" and a combining accent, and the first of
            // these is kept.
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            out += !base.isEmpty() && inCodePage(base[0]) ? base[0] : QLatin1Char('?');
        }
    }
    return out;
}

QString trimmedEnd(QString text) {
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString tagLineFor(const char* tag) {
    // checkRecordsLines tests exactly these two code points and then the three letters of the tag
    // at positions 2 to 4.
    return QString(QChar(kGameKindNumber + 100)) + QChar(kVersionNumber + 100) +
           QLatin1String(tag) + QStringLiteral(" Talvern records");
}

// The first ten characters of a new checksum line; characters 8 to 10 are the
// records label, which a first run leaves empty.
const QString kFirstChecksumHead = QStringLiteral("Talvern   ");

bool numbersRead(const QString& line, std::initializer_list<Field> fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [&](Field f) { return number(field(line, f)).has_value(); });
}

// Called only after checkRecordsLines has checked the widths, so indexes 44 and 25 exist.
RecordsCheck checkFields(const QStringList& lines, RecordsFileKind kind) {
    if (kind == RecordsFileKind::Net) {
        for (int i = 0; i < 10; ++i) {
            const QString& l = lines[i];
            // A net line whose character 45 is "#" is a free entry; netLine writes free entries as
            // all "#".
            if (l[44] != QLatin1Char('#') && !numbersRead(l, {kNetScore1, kNetScore2, kNetGames}))
                return RecordsCheck::BadField;
        }
        return RecordsCheck::Valid;
    }
    for (int i = 0; i < 5; ++i) {
        const QString& l = lines[i];
        // Character 26 falls in the Kon field; a free player line is all "#" and is not read.
        if (l[25] != QLatin1Char('#') && !numbersRead(l, {kKon, kWin, kWon, kNih, kSco, kWinL,
                                                          kWonL, kNihL, kScoL, kRating, kPcRating}))
            return RecordsCheck::BadField;
    }
    for (int i = 5; i < 15; ++i) {
        const QString score = field(lines[i], kTopScore);
        // A blank top-ten score is allowed: firstClubRecords writes seven blanks.
        if (!score.trimmed().isEmpty() && !number(score))
            return RecordsCheck::BadField;
    }
    return RecordsCheck::Valid;
}

TPlayerRecord readPlayer(const QString& line) {
    TPlayerRecord r;
    // A free line gives a default record.
    if (line[25] == QLatin1Char('#'))
        return r;
    r.Name = trimmedEnd(field(line, kName));
    r.PwCode = field(line, kPwCode);
    // The password is recovered by deciphering the first seven characters of the stored code.
    r.Pw = padPassword(fromCp1251(DecipherText(toCp1251(r.PwCode.left(7)), keywords::Password)));
    r.Kon = numberOr0(field(line, kKon));
    r.Win = numberOr0(field(line, kWin));
    r.Won = numberOr0(field(line, kWon));
    r.Nih = numberOr0(field(line, kNih));
    r.Sco = numberOr0(field(line, kSco));
    // Example: Kon 23 gives KonL 3.
    r.KonL = r.Kon % 10;
    r.WinL = numberOr0(field(line, kWinL));
    r.WonL = numberOr0(field(line, kWonL));
    r.NihL = numberOr0(field(line, kNihL));
    r.ScoL = numberOr0(field(line, kScoL));
    r.Rating = numberOr0(field(line, kRating));
    r.PcRating = numberOr0(field(line, kPcRating));
    return r;
}

QString playerLine(const TPlayerRecord& r) {
    if (r.isFree())
        return QString(kPlayerWidth, QLatin1Char('#'));
    return padded(r.Name, 10) + padded(r.PwCode, 10) + rightAligned(r.Kon, 6) +
           rightAligned(r.Win, 6) + rightAligned(r.Won, 6) + rightAligned(r.Nih, 6) +
           rightAligned(r.Sco, 7) + rightAligned(r.WinL, 2) + rightAligned(r.WonL, 2) +
           rightAligned(r.NihL, 2) + rightAligned(r.ScoL, 4) + QLatin1Char(' ') +
           rightAligned(r.Rating, 4) + rightAligned(r.PcRating, 4);
}

TNetEntry readNetEntry(const QString& line) {
    TNetEntry e;
    if (line[44] == QLatin1Char('#'))
        return e;
    e.Date = field(line, kNetDate);
    // Net names keep their padding, unlike the player Name, which loses its trailing blanks.
    e.Name1 = field(line, kNetName1);
    e.Name2 = field(line, kNetName2);
    e.Score1 = numberOr0(field(line, kNetScore1));
    e.Score2 = numberOr0(field(line, kNetScore2));
    e.Games = numberOr0(field(line, kNetGames));
    return e;
}

QString netLine(const TNetEntry& e) {
    if (e.isFree())
        return QString(kNetWidth, QLatin1Char('#'));
    return padded(e.Date, 10) + padded(e.Name1, 10) + padded(e.Name2, 10) +
           rightAligned(e.Score1, 7) + rightAligned(e.Score2, 7) + rightAligned(e.Games, 7);
}

// Lines of a file, sealed: the checksum line is recomputed from the lines above.
QByteArray sealed(QStringList lines, QString& checksumLine) {
    // The new checksum line is also stored back through the reference, so the records hold the
    // line that was written.
    checksumLine = sealedChecksumLine(lines, checksumLine);
    lines.append(checksumLine);
    return recordsBytes(lines);
}

double scoreOf(TournamentResult result) {
    // Any result other than Won or Lost scores a half.
    return result == TournamentResult::Won ? 1.0 : result == TournamentResult::Lost ? 0.0 : 0.5;
}

} // namespace

RecordsChecksums computeChecksums(const QStringList& lines) {
    RecordsChecksums s;
    for (const QString& line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const int code = line[i].unicode();
            // Positions count from 1 and restart on each line; line ends are not summed. Example:
            // "AB" adds 131 to all and 66 to even, and nothing to third.
            const qsizetype position = i + 1;
            s.all = (s.all + code) % kChecksumModulus;
            if (position % 2 == 0)
                s.even = (s.even + code) % kChecksumModulus;
            if (position % 3 == 0)
                s.third = (s.third + code) % kChecksumModulus;
        }
    }
    return s;
}

QString sealedChecksumLine(const QStringList& linesAbove, const QString& oldChecksumLine) {
    const RecordsChecksums s = computeChecksums(linesAbove);
    // Keeps the old line's first ten characters, padded if shorter, then adds the three sums
    // zero-filled to six digits: 28 characters in all.
    return padded(oldChecksumLine, 10) + QStringLiteral("%1%2%3")
                                             .arg(s.all, 6, 10, QLatin1Char('0'))
                                             .arg(s.even, 6, 10, QLatin1Char('0'))
                                             .arg(s.third, 6, 10, QLatin1Char('0'));
}

QStringList recordsLines(const QByteArray& content) {
    QStringList lines = fromCp1251(content).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Only one empty last line is dropped, the one left by the final CRLF.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    return lines;
}

QByteArray recordsBytes(const QStringList& lines) {
    // Every line, the last included, ends in CRLF, so recordsLines gives back exactly these lines.
    return toCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The checks come in this order: too short, wrong checksum, foreign tag, bad field. Lines after
// the checksum line are ignored.
RecordsCheck checkRecordsLines(const QStringList& lines, RecordsFileKind kind) {
    const bool club = kind == RecordsFileKind::Club;
    const int count = club ? kClubLines : kNetLines;
    if (lines.size() < count)
        return RecordsCheck::TooShort;
    // Widths are checked for every line above the tag line; the tag and checksum lines have their
    // own minimums below.
    for (int i = 0; i < count - 2; ++i) {
        const int width = !club ? kNetWidth : i < 5 ? kPlayerWidth : kTopWidth;
        if (lines[i].size() < width)
            return RecordsCheck::TooShort;
    }
    const QString& tag = lines[count - 2];
    const QString& sums = lines[count - 1];
    if (tag.size() < kTagMinWidth || sums.size() < kChecksumMinWidth)
        return RecordsCheck::TooShort;
    // The sum covers the tag line too. Only the first 28 characters of the stored line are
    // compared, so anything after them goes unchecked.
    if (sealedChecksumLine(lines.mid(0, count - 1), sums) != sums.left(kChecksumMinWidth))
        return RecordsCheck::WrongChecksum;
    if (tag[0].unicode() != kGameKindNumber + 100 || tag[1].unicode() != kVersionNumber + 100 ||
        tag.mid(2, 3) != QLatin1String(club ? "clb" : "net"))
        return RecordsCheck::ForeignTag;
    return checkFields(lines, kind);
}

std::array<QString, 10> TPlayerRecord::counterTexts() const {
    // Uses the same widths as playerLine, and adds KonL at width 2, which the file does not hold.
    return {rightAligned(Kon, 6),  rightAligned(Win, 6),  rightAligned(Won, 6),
            rightAligned(Nih, 6),  rightAligned(Sco, 7),  rightAligned(KonL, 2),
            rightAligned(WinL, 2), rightAligned(WonL, 2), rightAligned(NihL, 2),
            rightAligned(ScoL, 4)};
}

QString padPassword(const QString& typed) {
    // The password is cut or padded to exactly five characters after being made storable.
    return padded(storable(typed), 5);
}

TPlayerRecord newPlayerRecord(const QString& name, const QString& typedPassword) {
    TPlayerRecord r;
    r.Name = storable(name).left(10);
    r.Pw = padPassword(typedPassword);
    // The code is the cipher of the padded password, read as Latin-1 and padded to 10 characters.
    r.PwCode = padded(QString::fromLatin1(EncipherText(toCp1251(r.Pw), keywords::Password)), 10);
    r.Kon = 0;
    return r;
}

std::optional<ClubRecords> parseClubRecords(const QByteArray& content, RecordsCheck* why) {
    const QStringList lines = recordsLines(content);
    const RecordsCheck check = checkRecordsLines(lines, RecordsFileKind::Club);
    // why is set whatever the outcome, Valid included.
    if (why)
        *why = check;
    if (check != RecordsCheck::Valid)
        return std::nullopt;
    ClubRecords r;
    for (int i = 1; i <= 5; ++i)
        r.slots[i] = readPlayer(lines[i - 1]);
    for (int i = 0; i < 10; ++i) {
        const QString& l = lines[5 + i];
        r.top[i] = {trimmedEnd(field(l, kTopName)), field(l, kTopScore)};
    }
    r.tagLine = lines[15];
    r.checksumLine = lines[16];
    // The label is characters 8 to 10 of the checksum line.
    r.label = r.checksumLine.mid(7, 3);
    return r;
}

QByteArray formatClubRecords(ClubRecords& records) {
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines.append(playerLine(records.slots[i]));
    for (const TTop10Row& row : records.top)
        lines.append(padded(row.Name, 10) + padded(row.Score, 7));
    lines.append(records.tagLine);
    // records is changed: its checksumLine becomes the one just sealed.
    return sealed(lines, records.checksumLine);
}

ClubRecords firstClubRecords() {
    ClubRecords r;
    for (TTop10Row& row : r.top)
        row = {QString(), QString(7, QLatin1Char(' '))};
    r.tagLine = tagLineFor("clb");
    r.checksumLine = kFirstChecksumHead;
    // Called only to seal a checksum line into r; the bytes are discarded.
    formatClubRecords(r);
    return r;
}

// Copies the slot into slot 6 and moves the slots below it up one, then frees slot 5. Example:
// taking out slot 2 moves slots 3 to 5 into slots 2 to 4.
void takeOutPlayer(ClubRecords& records, int slot) {
    if (slot < 1 || slot > 5)
        return;
    records.slots[6] = records.slots[slot];
    for (int i = slot; i <= 4; ++i)
        records.slots[i] = records.slots[i + 1];
    records.slots[5] = TPlayerRecord{};
}

int putBackPlayer(ClubRecords& records) {
    const TPlayerRecord& working = records.slots[6];
    int i = 1;
    // Stops at the first slot that is free or whose Sco is not above the working player's, and at
    // slot 5 at the latest; a tie places the working player above the equal score.
    while (i < 5 && !records.slots[i].isFree() && records.slots[i].Sco > working.Sco)
        ++i;
    // The record in slot 5 is overwritten; after takeOutPlayer that slot is free. Slot 6 keeps its
    // copy.
    for (int j = 5; j > i; --j)
        records.slots[j] = records.slots[j - 1];
    records.slots[i] = working;
    return i;
}

// Returns the place taken, 1 to 10, or 11 when every row scores above the cycle score. The rows
// below move down and the last row is dropped.
int offerTop10(ClubRecords& records) {
    const int s = records.slots[6].ScoL;
    auto earns = [s](const TTop10Row& row) {
        // An unreadable score counts as 0. Example: scores 8, 5, 3 and a cycle score of 5 take
        // place 2.
        return row.isEmpty() || number(row.Score).value_or(0) <= s;
    };
    const auto it = std::find_if(records.top.begin(), records.top.end(), earns);
    if (it == records.top.end())
        return 11;
    std::move_backward(it, records.top.end() - 1, records.top.end());
    *it = {records.slots[6].Name, rightAligned(s, 7)};
    return static_cast<int>(it - records.top.begin()) + 1;
}

// Example: R 1000, O 1000, x 1 gives an expected score of 0.5 and a result of 1000 + 30 x 0.5 =
// 1015.
int rate(int R, int O, double x) {
    const double K = R < 1500 ? 30 : R < 2400 ? 15 : 10;
    const double expected = 1.0 / (1.0 + std::pow(10.0, (O - R) / 400.0));
    return static_cast<int>(std::nearbyint(R + K * (x - expected)));
}

void applyTournamentResult(TPlayerRecord& r, TournamentResult result) {
    // A loss counts in Won and WonL and a draw in Nih and NihL.
    const int s = result == TournamentResult::Won ? 1 : result == TournamentResult::Lost ? -1 : 0;
    ++r.Kon;
    ++r.KonL;
    (result == TournamentResult::Won ? r.Win : result == TournamentResult::Lost ? r.Won : r.Nih)++;
    (result == TournamentResult::Won    ? r.WinL
     : result == TournamentResult::Lost ? r.WonL
                                        : r.NihL)++;
    r.Sco += s;
    r.ScoL += s;
    const double x = scoreOf(result);
    // Both new ratings are computed from the old pair before either one is stored; the computer
    // scores 1 − x.
    const int player = rate(r.Rating, r.PcRating, x);
    const int computer = rate(r.PcRating, r.Rating, 1.0 - x);
    r.Rating = player;
    r.PcRating = computer;
}

TournamentOutcome recordTournamentGame(ClubRecords& records, int mode, TournamentResult result) {
    TournamentOutcome out;
    // Mode 1 to 5 plays a club slot and mode 6 plays the working slot directly; a bad mode or a
    // free slot gives the default outcome.
    if (mode < 1 || mode > 6 || records.slots[mode].isFree())
        return out;
    applyTournamentResult(records.slots[mode], result);
    // Tested before the player is taken out, on the updated record.
    out.cycleComplete = records.slots[mode].KonL >= 10;
    if (mode <= 5)
        takeOutPlayer(records, mode);
    TPlayerRecord& working = records.slots[6];
    if (out.cycleComplete) {
        out.cycleScore = working.ScoL;
        out.place = offerTop10(records);
        // The cycle counters are emptied only after offerTop10 has read ScoL.
        working.KonL = working.WinL = working.WonL = working.NihL = working.ScoL = 0;
    }
    out.slot = putBackPlayer(records);
    return out;
}

std::optional<NetRecords> parseNetRecords(const QByteArray& content, RecordsCheck* why) {
    const QStringList lines = recordsLines(content);
    const RecordsCheck check = checkRecordsLines(lines, RecordsFileKind::Net);
    if (why)
        *why = check;
    if (check != RecordsCheck::Valid)
        return std::nullopt;
    NetRecords r;
    for (int i = 0; i < 10; ++i)
        r.entries[i] = readNetEntry(lines[i]);
    r.tagLine = lines[10];
    r.checksumLine = lines[11];
    return r;
}

QByteArray formatNetRecords(NetRecords& records) {
    QStringList lines;
    for (const TNetEntry& e : records.entries)
        lines.append(netLine(e));
    lines.append(records.tagLine);
    return sealed(lines, records.checksumLine);
}

NetRecords firstNetRecords() {
    NetRecords r;
    r.tagLine = tagLineFor("net");
    r.checksumLine = kFirstChecksumHead;
    formatNetRecords(r);
    return r;
}

void recordNetGame(NetRecords& records, TournamentResult result, const QString& P, const QString& O,
                   const QString& date) {
    // Names are compared as they would be stored: made storable and padded to 10 characters.
    const QString p = padded(storable(P), 10), o = padded(storable(O), 10);
    auto& e = records.entries;
    int match = -1;
    bool turned = false;
    for (int i = 0; i < 10 && match < 0; ++i) {
        if (e[i].isFree())
            continue;
        const QString n1 = padded(e[i].Name1, 10), n2 = padded(e[i].Name2, 10);
        // The stored pair is in the opposite order; its scores are swapped below so that Score1 is
        // always P's.
        if (n1 == o && n2 == p)
            match = i, turned = true;
        else if (n1 == p && n2 == o)
            match = i;
    }
    TNetEntry entry;
    entry.Games = 0;
    if (match >= 0) {
        entry = e[match];
        // Example: a match at index 3 moves entries 0 to 2 to indexes 1 to 3, and entry 0 receives
        // the updated entry.
        std::move_backward(e.begin(), e.begin() + match, e.begin() + match + 1);
    } else {
        // With no match, every entry moves down one and the last is dropped; the new pair starts
        // from zero games.
        std::move_backward(e.begin(), e.end() - 1, e.end());
    }
    if (turned)
        std::swap(entry.Score1, entry.Score2);
    entry.Date = date.left(10);
    entry.Name1 = p;
    entry.Name2 = o;
    // A loss counts for the opponent in Score2 and a win for P in Score1; a draw adds only to
    // Games.
    if (result == TournamentResult::Lost)
        ++entry.Score2;
    else if (result == TournamentResult::Won)
        ++entry.Score1;
    ++entry.Games;
    e[0] = entry;
}

} // namespace talvern
