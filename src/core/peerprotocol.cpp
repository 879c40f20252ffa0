/*
 * Builds and parses the bytes two programs exchange over a direct connection. These are the hello
 * and welcome greetings, 20-byte frames for moves, chain ends, clock readings and commands, and
 * chat lines that begin with 's'. Outgoing text goes through toCp1251 and incoming text through
 * fromCp1251, with control and format characters dropped. frameAfter and mayBeFrameStart look for
 * frames in received data. cutStretch splits a stretch into a greeting head and chat lines,
 * choosing the split that needs the fewest chat lines.
 */
#include "peerprotocol.h"

#include "cp1251.h"

#include <algorithm>
#include <vector>

namespace talvern::peer {

namespace {

constexpr QByteArrayView kHelloHead = "fyn";
constexpr QByteArrayView kHelloKeyword = "connect1";
constexpr QByteArrayView kWelcomeHead = "connect2";
constexpr QByteArrayView kMoveTail = "#### #### ####";
constexpr QByteArrayView kCommandTail = " #### #### ####";
constexpr QByteArrayView kClockTail = " #### ####";
// The fixed part of a hello: "fyn" (3 bytes), the game kind and the version as two digits each (4)
// and "connect1" (8). The name starts after it.
constexpr qsizetype kHelloFixed = 15;

constexpr int kHourMs = 3600 * 1000;
// clockFrame clamps to one day less a millisecond, so the hour field is at most 23 and stays two
// digits.
constexpr int kDayMs = 24 * kHourMs;

QByteArray twoDigits(int value) {
    return QByteArray::number(value).rightJustified(2, '0');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two decimal digits at pos, or -1.
int digitsAt(QByteArrayView text, qsizetype pos) {
    if (!isDigit(text[pos]) || !isDigit(text[pos + 1]))
        return -1;
    return (text[pos] - '0') * 10 + (text[pos + 1] - '0');
}

// Text of the peer: decoded, without control or format characters.
QString cleanText(QByteArrayView bytes) {
    QString out;
    for (QChar ch : fromCp1251(bytes.toByteArray())) {
        const QChar::Category cat = ch.category();
        if (cat != QChar::Other_Control && cat != QChar::Other_Format)
            out.append(ch);
    }
    return out;
}

QString chopTrailingSpaces(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// A received name: trailing spaces removed, the first 10 characters (and
// again no trailing space after the cut).
QString receivedName(QByteArrayView bytes) {
    // The second chop removes a space that the cut can leave at the end. With a limit of 10, "Anna
    // Mari Lee" is cut to "Anna Mari " and ends as "Anna Mari".
    return chopTrailingSpaces(chopTrailingSpaces(cleanText(bytes)).left(kNameMax));
}

QByteArray sentName(const QString& name) {
    return toCp1251(name.left(kNameMax));
}

QByteArray commandFrame(QByteArrayView word) {
    // "hx", the three-letter word and the 15-byte tail make 20 bytes, the same length as a move
    // frame or a clock frame.
    return QByteArray("hx") + word.toByteArray() + kCommandTail.toByteArray();
}

std::optional<Frame> parseMove(QByteArrayView f) {
    if (f.sliced(6) != kMoveTail)
        return std::nullopt;
    int d[4];
    for (int i = 0; i < 4; ++i) {
        const char c = f[2 + i];
        if (c < '0' || c > '8')
            return std::nullopt;
        d[i] = c - '0';
    }
    Frame frame;
    // Four zeros make the end-of-chain frame. A zero mixed with non-zero digits is refused, and so
    // is any digit above 8.
    if (d[0] == 0) {
        if (d[1] != 0 || d[2] != 0 || d[3] != 0)
            return std::nullopt;
        frame.kind = Frame::EndChain;
        return frame;
    }
    for (int v : d)
        if (v == 0)
            return std::nullopt;
    frame.kind = Frame::Move;
    // moveFrame writes row 3 as '1', and turnedIndex(1) is 10, so the peer's row 3 arrives here as
    // row 10.
    frame.from = {turnedIndex(d[0]), turnedIndex(d[1])};
    frame.to = {turnedIndex(d[2]), turnedIndex(d[3])};
    return frame;
}

std::optional<Frame> parseClock(QByteArrayView f) {
    if (f.sliced(10) != kClockTail)
        return std::nullopt;
    const int hh = digitsAt(f, 2), mm = digitsAt(f, 4), ss = digitsAt(f, 6), ff = digitsAt(f, 8);
    if (hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59 || ff < 0)
        return std::nullopt;
    Frame frame;
    frame.kind = Frame::Clock;
    // For "ht01020304 #### ####": ((1*60+2)*60+3)*1000 + 4 = 3723004.
    frame.clockMs = ((hh * 60 + mm) * 60 + ss) * 1000 + ff;
    return frame;
}

std::optional<Frame> parseCommand(QByteArrayView f) {
    if (f.sliced(5) != kCommandTail)
        return std::nullopt;
    static constexpr struct {
        QByteArrayView word;
        Frame::Kind kind;
    } kWords[] = {{"won", Frame::Resign},
                  {"tim", Frame::TimeOut},
                  {"ni1", Frame::DrawOffer},
                  {"ni2", Frame::DrawAccept},
                  {"ni3", Frame::DrawRefuse}};
    for (const auto& w : kWords) {
        if (f.sliced(2, 3) == w.word) {
            Frame frame;
            frame.kind = w.kind;
            return frame;
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray helloMessage(const QString& name, std::optional<int> rating) {
    QByteArray out = kHelloHead.toByteArray() + twoDigits(kGameKind) + twoDigits(kVersion) +
                     kHelloKeyword.toByteArray() + sentName(name);
    if (rating)
        out += '$' + QByteArray::number(*rating);
    return out;
}

QByteArray welcomeMessage(const QString& name, bool diagonal) {
    return kWelcomeHead.toByteArray() + sentName(name) + (diagonal ? 'd' : 'n');
}

QByteArray moveFrame(Cell from, Cell to) {
    QByteArray out("hh");
    for (int v : {from.row, from.col, to.row, to.col})
        out += static_cast<char>('0' + v - 2);
    return out + kMoveTail.toByteArray();
}

QByteArray endChainFrame() {
    return QByteArray("hh0000") + kMoveTail.toByteArray();
}

QByteArray clockFrame(int ms) {
    ms = std::clamp(ms, 0, kDayMs - 1);
    const int seconds = ms / 1000;
    // 3723456 ms is 3723 seconds, giving "01", "02" and "03", and 456 / 10 = 45 hundredths, so the
    // frame is "ht01020345 #### ####".
    return QByteArray("ht") + twoDigits(seconds / 3600) + twoDigits(seconds / 60 % 60) +
           twoDigits(seconds % 60) + twoDigits(ms % 1000 / 10) + kClockTail.toByteArray();
}

QByteArray resignFrame() {
    return commandFrame("won");
}
QByteArray timeOutFrame() {
    return commandFrame("tim");
}
QByteArray drawOfferFrame() {
    return commandFrame("ni1");
}
QByteArray drawAcceptFrame() {
    return commandFrame("ni2");
}
QByteArray drawRefuseFrame() {
    return commandFrame("ni3");
}

QByteArray chatMessage(const QString& text) {
    QString line;
    for (QChar ch : text)
        if (ch.category() != QChar::Other_Control && ch.category() != QChar::Other_Format)
            line.append(ch);
    // Control and format characters are removed before the cut, so they do not count against
    // kChatMax.
    return 's' + toCp1251(line.left(kChatMax));
}

std::optional<Hello> parseHello(QByteArrayView read, bool worldTournament) {
    if (read.size() < kHelloFixed || read.first(3) != kHelloHead ||
        read.sliced(3, 2) != twoDigits(kGameKind) || read.sliced(7, 8) != kHelloKeyword)
        return std::nullopt;
    // A world tournament peer may send any two-digit version; any other peer must send our
    // kVersion.
    const bool versionOk =
        worldTournament ? digitsAt(read, 5) >= 0 : read.sliced(5, 2) == twoDigits(kVersion);
    if (!versionOk)
        return std::nullopt;
    QByteArrayView rest = read.sliced(kHelloFixed);
    Hello hello;
    if (worldTournament) {
        // The rating follows the first '$'. If it does not parse, the rating stays unset but the
        // name before the '$' is still taken. Outside the world tournament, the '$' and what
        // follows it stay part of the name.
        const qsizetype dollar = rest.indexOf('$');
        if (dollar >= 0) {
            bool ok = false;
            const double rating = rest.sliced(dollar + 1).toByteArray().trimmed().toDouble(&ok);
            if (ok)
                hello.rating = rating;
            rest = rest.first(dollar);
        }
    }
    hello.name = receivedName(rest);
    return hello;
}

std::optional<Welcome> parseWelcome(QByteArrayView read) {
    if (read.size() < kWelcomeHead.size() + 1 || !read.startsWith(kWelcomeHead))
        return std::nullopt;
    // The last byte is the diagonal flag. The name is whatever lies between "connect2" and that
    // byte, and it may be empty.
    const char flag = read.back();
    if (flag != 'd' && flag != 'n')
        return std::nullopt;
    Welcome welcome;
    welcome.name =
        receivedName(read.sliced(kWelcomeHead.size(), read.size() - kWelcomeHead.size() - 1));
    welcome.diagonal = flag == 'd';
    return welcome;
}

int turnedIndex(int digit) {
    // 0 stays 0 so the end-of-chain digits keep their meaning; digits 1 to 8 map to 10 down to 3.
    return digit == 0 ? 0 : 11 - digit;
}

std::optional<Frame> parseFrame(QByteArrayView frame) {
    if (frame.size() != kFrameLength || frame[0] != 'h')
        return std::nullopt;
    switch (frame[1]) {
    case 'h':
        return parseMove(frame);
    case 'x':
        return parseCommand(frame);
    case 't':
        return parseClock(frame);
    default:
        return std::nullopt;
    }
}

QString chatText(QByteArrayView read) {
    return cleanText(read).left(kChatMax);
}

qsizetype frameAfter(QByteArrayView read, qsizetype from) {
    // A negative from counts as 0. The result is the first position where a whole valid frame
    // begins, and bytes before it are passed over. -1 means read holds no complete frame.
    for (qsizetype p = std::max<qsizetype>(from, 0); p + kFrameLength <= read.size(); ++p)
        if (read[p] == 'h' && parseFrame(read.sliced(p, kFrameLength)))
            return p;
    return -1;
}

bool mayBeFrameStart(QByteArrayView text) {
    // 'D' a digit, '?' any character, anything else itself.
    static constexpr QByteArrayView kShapes[] = {"hhDDDD#### #### ####", "htDDDDDDDD #### ####",
                                                 "hx??? #### #### ####"};
    // Only a non-empty piece shorter than a full frame can be a frame still arriving. "hh12" fits
    // the move shape, while "hh1x" fits no shape.
    if (text.isEmpty() || text.size() >= kFrameLength)
        return false;
    for (QByteArrayView shape : kShapes) {
        bool fits = true;
        for (qsizetype i = 0; fits && i < text.size(); ++i)
            fits = shape[i] == '?' || (shape[i] == 'D' ? isDigit(text[i]) : shape[i] == text[i]);
        if (fits)
            return true;
    }
    return false;
}

namespace {

// For every position, the fewest chat lines that cover the stretch from
// there to its end (-1: none do), and where the first of them ends.
struct LineTable {
    std::vector<int> count;
    std::vector<qsizetype> end;
};

// Works back from the end: count[n] is 0, and a position not holding 's' stays -1. For "sasb",
// position 0 takes one line ending at 4, because ends are tried from the longest down and only a
// strictly smaller count replaces an earlier choice.
LineTable chatLines(QByteArrayView s) {
    const qsizetype n = s.size();
    LineTable t{std::vector<int>(n + 1, -1), std::vector<qsizetype>(n + 1, n)};
    t.count[n] = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (s[i] != 's')
            continue;
        for (qsizetype j = std::min(n, i + kChatMessageMax); j > i; --j) {
            if (t.count[j] < 0)
                continue;
            const int lines = t.count[j] + 1;
            if (t.count[i] < 0 || lines < t.count[i]) {
                t.count[i] = lines;
                t.end[i] = j;
            }
        }
    }
    return t;
}

} // namespace

std::optional<StretchCut> cutStretch(QByteArrayView stretch, const HeadRule& head) {
    const LineTable t = chatLines(stretch);
    StretchCut cut;
    // When head.max is 0 there is no head, and the loop below does not run; the whole stretch must
    // then be chat lines.
    int best = head.max == 0 ? t.count[0] : -1;
    for (qsizetype e = std::min(head.max, stretch.size()); e >= std::max<qsizetype>(head.min, 1);
         --e) {
        // Ends are tried from the longest down, and only a strictly smaller line count replaces
        // the current one. So among heads needing equally few lines, the longest is kept.
        if (t.count[e] < 0 || (best >= 0 && t.count[e] >= best))
            continue;
        if (head.valid && !head.valid(stretch.first(e), head.worldTournament))
            continue;
        best = t.count[e];
        cut.headEnd = e;
    }
    if (best < 0)
        return std::nullopt;
    // Walks the ends of the first lines from the head's end to the end of the stretch; a head that
    // covers the whole stretch gives no lines.
    for (qsizetype p = cut.headEnd; p < stretch.size(); p = t.end[p])
        cut.lineEnds.append(t.end[p]);
    return cut;
}

bool isHello(QByteArrayView head, bool worldTournament) {
    const std::optional<Hello> hello = parseHello(head, worldTournament);
    // parseHello succeeded, so head holds at least 15 bytes. In a world tournament, a '$' after
    // the fixed part needs a rating that parsed.
    return hello && (!worldTournament || !head.sliced(15).contains('$') || hello->rating);
}

bool isWelcome(QByteArrayView head, bool) {
    return parseWelcome(head).has_value();
}

} // namespace talvern::peer
