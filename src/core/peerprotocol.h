#pragma once
// The wire of a game between two programs over one TCP connection: the
// hello and welcome messages of the handshake, the 20-character frames of a
// game (steps, end of chain, clock, resignation, time-out, draw offer and
// answers) and chat lines. Single-byte text in code page 1251, no length
// prefix, no terminator. No sockets here: the connection is src/net/peer.
//
// Cells go out as the sender sees its own board (row and column minus 2);
// the receiver turns them by 180 degrees, since each program shows its own
// player in the lower-right corner.

#include "core/board.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace talvern::peer {

inline constexpr int kGameKind = 25;
inline constexpr int kVersion = 15;
inline constexpr int kFrameLength = 20;
inline constexpr int kNameMax = 10;
inline constexpr int kChatMax = 20;

// "fyn" KK VV "connect1" NAME, in the world tournament followed by "$" RATING.
QByteArray helloMessage(const QString& name, std::optional<int> rating = std::nullopt);
// "connect2" NAME FLAG, FLAG "d" with diagonal moves on, "n" without.
QByteArray welcomeMessage(const QString& name, bool diagonal);
QByteArray moveFrame(Cell from, Cell to); // from and to on the sender's board
QByteArray endChainFrame();
// "ht" HH MM SS FF: the last pair is hundredths of a second.
QByteArray clockFrame(int ms);
QByteArray resignFrame();
QByteArray timeOutFrame();
QByteArray drawOfferFrame();
QByteArray drawAcceptFrame();
QByteArray drawRefuseFrame();
// "s" and the first 20 characters of the line.
QByteArray chatMessage(const QString& text);

struct Hello {
    QString name; // trailing spaces removed, at most 10 characters
    std::optional<double> rating;
};
// A read that is a valid hello: "fyn", this game's kind, this version (any
// version in the world tournament), "connect1". In the world tournament the
// rest is split at its first "$" into name and rating.
std::optional<Hello> parseHello(QByteArrayView read, bool worldTournament);

struct Welcome {
    QString name; // trailing spaces removed, at most 10 characters
    bool diagonal = true;
};
// A read that begins with "connect2".
std::optional<Welcome> parseWelcome(QByteArrayView read);

// A received cell digit turned onto the receiver's board: 1..8 -> 11 - d.
int turnedIndex(int digit);

struct Frame {
    enum Kind { Move, EndChain, Clock, Resign, TimeOut, DrawOffer, DrawAccept, DrawRefuse };
    Kind kind = Move;
    Cell from, to;   // Move: already turned onto the receiver's board
    int clockMs = 0; // Clock: the sender's own clock, last pair read as milliseconds
};
// One 20-character frame, or nothing for anything a well-behaved peer never
// sends (wrong length, unknown kind, digits out of range, a move digit 0
// outside the end-of-chain frame).
std::optional<Frame> parseFrame(QByteArrayView frame);

// The text of a received chat message (after its "s"): code page 1251, at
// most 20 characters, control characters dropped. Empty for no text.
QString chatText(QByteArrayView read);

// Longest hello (a name of 10 and "$" with a rating of up to 11 characters),
// welcome and chat message.
inline constexpr int kHelloMax = 15 + kNameMax + 1 + 11;
inline constexpr int kWelcomeMax = 8 + kNameMax + 1;
inline constexpr int kChatMessageMax = 1 + kChatMax;

// Where the first whole, valid frame begins in read at or after from; -1
// when there is none.
qsizetype frameAfter(QByteArrayView read, qsizetype from);
// True when text, shorter than a frame, may still become a valid frame.
bool mayBeFrameStart(QByteArrayView text);

// The hello, welcome and chat messages have no terminator, so a stretch of
// input that holds no frame may be one message or several glued together:
// a head (a hello, a welcome, or the rest of a message cut by the network)
// and then chat lines, each "s" and 0 to 20 characters. The stretch is cut
// into the fewest chat lines; among cuts with as many lines, the head and
// then each line is as long as it can be. "sHi" "sYo" sent back to back
// reads as the one line "HisYo" (nothing on the wire tells the two apart),
// while "sHello" and "s" with 20 characters must be two lines and are.
struct HeadRule {
    qsizetype min = 0, max = 0; // max 0: no head, the stretch is chat lines only
    bool (*valid)(QByteArrayView head, bool worldTournament) = nullptr; // none: any head
    bool worldTournament = false;
};
struct StretchCut {
    qsizetype headEnd = 0;
    QList<qsizetype> lineEnds; // line n runs from the end of line n - 1 (or headEnd)
};
// Nothing when the stretch cannot be such a head and such lines: input that
// no well-behaved peer sends.
std::optional<StretchCut> cutStretch(QByteArrayView stretch, const HeadRule& head);

// The head checks of cutStretch: a hello of this game (with a rating that
// reads as a number when it has a "$"), a welcome with its flag.
bool isHello(QByteArrayView head, bool worldTournament);
bool isWelcome(QByteArrayView head, bool worldTournament);

} // namespace talvern::peer
