// The wire of a game between two programs: every message as it is written,
// every frame as it is read, and what a peer must never get through.

#include "core/cp1251.h"
#include "core/peerprotocol.h"

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::peer;

namespace {

// Builds the text from a UTF-16 literal, so the Cyrillic test names reach QString without
// depending on how the compiler reads narrow string literals.
QString cyrillic(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

// Pins each builder's bytes exactly. Names are cut to 10 characters ("Alexandrina Petrova" becomes
// "Alexandrin"). A hello may carry "$" and a rating, and a welcome ends in "d" for true or "n" for
// false. A move writes each coordinate less 2, so {3, 4} to {5, 6} gives "1234", and the end of a
// chain writes four zeros. A clock writes hours, minutes, seconds and hundredths: 3723456 ms is 1
// h 2 min 3 s and 456 ms, so "01020345". Chat drops tabs and newlines and keeps at most 20
// characters.
TEST(PeerProtocol, MessagesAsWritten) {
    const struct {
        QByteArray written;
        QByteArray expected;
    } cases[] = {
        {helloMessage("Anna"), "fyn2515connect1Anna"},
        {helloMessage("Alexandrina Petrova"), "fyn2515connect1Alexandrin"},
        {helloMessage("Bob", 1234), "fyn2515connect1Bob$1234"},
        {welcomeMessage("Carl", true), "connect2Carld"},
        {welcomeMessage("Carl", false), "connect2Carln"},
        {welcomeMessage("ABCDEFGHIJKLMN", true), "connect2ABCDEFGHIJd"},
        {moveFrame({3, 4}, {5, 6}), "hh1234#### #### ####"},
        {moveFrame({10, 10}, {8, 8}), "hh8866#### #### ####"},
        {endChainFrame(), "hh0000#### #### ####"},
        {clockFrame(65000), "ht00010500 #### ####"},
        {clockFrame(0), "ht00000000 #### ####"},
        {clockFrame(((1 * 60 + 2) * 60 + 3) * 1000 + 456), "ht01020345 #### ####"},
        {clockFrame(999), "ht00000099 #### ####"},
        {resignFrame(), "hxwon #### #### ####"},
        {timeOutFrame(), "hxtim #### #### ####"},
        {drawOfferFrame(), "hxni1 #### #### ####"},
        {drawAcceptFrame(), "hxni2 #### #### ####"},
        {drawRefuseFrame(), "hxni3 #### #### ####"},
        {chatMessage("Hello"), "sHello"},
        {chatMessage(""), "s"},
        {chatMessage("123456789012345678901234"), "s12345678901234567890"},
        {chatMessage("a\tb\nc"), "sabc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.written, c.expected);
        // Only frames begin with "h". Hello, welcome and chat lines have other heads and no fixed
        // length, so only frames are held to kFrameLength, which these 20-byte expectations put at
        // 20.
        if (c.expected.startsWith('h')) {
            EXPECT_EQ(c.written.size(), kFrameLength) << c.expected.constData();
        }
    }
}

// A read move is turned onto the receiver's board. Each digit d names sender cell d + 2, and the
// receiver gets 13 minus that: "hh1234" is sender cells (3, 4) and (5, 6), seen as (10, 9) and (8,
// 7). For a clock, 1 h 2 min 3 s is 3723 s, and the last pair 99 is added as 99 ms, giving
// 3723099.
TEST(PeerProtocol, FramesAsRead) {
    const struct {
        QByteArray frame;
        Frame::Kind kind;
        Cell from, to;
        int clockMs;
    } cases[] = {
        // The sender's cells turned by 180 degrees onto the receiver's board.
        {"hh1234#### #### ####", Frame::Move, {10, 9}, {8, 7}, 0},
        {"hh8811#### #### ####", Frame::Move, {3, 3}, {10, 10}, 0},
        {"hh0000#### #### ####", Frame::EndChain, {0, 0}, {0, 0}, 0},
        {"ht00010500 #### ####", Frame::Clock, {}, {}, 65000},
        // The last pair is taken as milliseconds.
        {"ht01020399 #### ####", Frame::Clock, {}, {}, 3723099},
        {"ht23595900 #### ####", Frame::Clock, {}, {}, 86399000},
        {"hxwon #### #### ####", Frame::Resign, {}, {}, 0},
        {"hxtim #### #### ####", Frame::TimeOut, {}, {}, 0},
        {"hxni1 #### #### ####", Frame::DrawOffer, {}, {}, 0},
        {"hxni2 #### #### ####", Frame::DrawAccept, {}, {}, 0},
        {"hxni3 #### #### ####", Frame::DrawRefuse, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.constData());
        const std::optional<Frame> f = parseFrame(c.frame);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->kind, c.kind);
        // End-of-chain cells are not compared, so their zeros in the table are only filler.
        if (c.kind == Frame::Move) {
            EXPECT_EQ(f->from, c.from);
            EXPECT_EQ(f->to, c.to);
        }
        // Every kind other than a clock must read back a clock of 0.
        EXPECT_EQ(f->clockMs, c.clockMs);
    }
}

// For every sender cell in the 3..10 field, and a target cell that also stays inside it, the
// receiver's cells are the sender's mirrored through 13; for example, (3, 10) arrives as (10, 3).
TEST(PeerProtocol, WhatASenderWritesTheReceiverSeesTurned) {
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c) {
            const Cell from{r, c}, to{13 - c, r};
            const std::optional<Frame> f = parseFrame(moveFrame(from, to));
            ASSERT_TRUE(f);
            EXPECT_EQ(f->from, (Cell{13 - r, 13 - c}));
            EXPECT_EQ(f->to, (Cell{13 - to.row, 13 - to.col}));
        }
    // turnedIndex maps a wire digit straight to the turned cell: digit 1 is sender cell 3 and so
    // receiver cell 10. Digit 0 stays 0, because end of chain is never turned.
    EXPECT_EQ(turnedIndex(0), 0);
    EXPECT_EQ(turnedIndex(1), 10);
    EXPECT_EQ(turnedIndex(8), 3);
    // Whole seconds go through the clock frame exactly; the part below a second
    // goes out in hundredths and comes back as that many milliseconds.
    for (int ms : {0, 1000, 65000, 3599000, 86399000})
        EXPECT_EQ(parseFrame(clockFrame(ms))->clockMs, ms);
    // 65500 ms goes out as hundredths "50" and is read back as 50 ms, so 450 ms are lost.
    EXPECT_EQ(parseFrame(clockFrame(65500))->clockMs, 65050);
    // Out of range clocks are written within a day.
    EXPECT_EQ(clockFrame(-5), clockFrame(0));
    // 100 hours is past a day, so it is written as the largest clock, 23 h 59 min 59 s and 99
    // hundredths, just as a negative clock is written as 0.
    EXPECT_EQ(clockFrame(100 * 3600 * 1000), "ht23595999 #### ####");
}

// A frame must be exactly 20 bytes with its filler unchanged. Its head must be "hh", "ht" or "hx".
// Move digits must run from 1 to 8, or all four must be 0. An "hx" word must be one of those read
// above. Clock fields must stay within 23 h 59 min 59 s.
TEST(PeerProtocol, GarbageFramesAreRefused) {
    const QByteArray refused[] = {
        "",
        "hh1234#### #### ###",   // 19 characters
        "hh1234#### #### #####", // 21 characters
        "hh1294#### #### ####",  // a digit out of the field
        "hh12a4#### #### ####",  // not a digit
        "hh0123#### #### ####",  // a 0 outside the end-of-chain frame
        "hh1200#### #### ####",
        "hh1234#### #### ###X", // the filler altered
        "xh1234#### #### ####", // not an "h" frame
        "hxwin #### #### ####", // an unknown command
        "hxwon ####X#### ####",
        "hxni4 #### #### ####",
        "ht0001050  #### ####", // a clock digit missing
        "ht00610500 #### ####", // 61 minutes
        "ht00016000 #### ####", // 60 seconds
        "ht24000000 #### ####", // a day or more
        "ht00010500 ####X####",
        "hq1234#### #### ####",
        QByteArray(20, '\0'),
        QByteArray(20, 'h'),
    };
    // Printed in hex because some refused frames hold zero bytes, which would cut a C string
    // short.
    for (const QByteArray& f : refused)
        EXPECT_FALSE(parseFrame(f)) << f.toHex().constData();
}

// In every case here the two characters after "fyn" must be "25"; the next two must be "15" unless
// world is set, when any two digits pass. The name is the first 10 characters after "connect1"
// with trailing spaces then removed: "ABCDEFGHI   XYZ" gives "ABCDEFGHI " and so "ABCDEFGHI". Only
// with world set is a "$" part split off as the rating, with spaces before the "$" dropped. A
// rating that is not a number leaves no rating but keeps the hello; without world, "Bob$1500" is
// the whole name.
TEST(PeerProtocol, HelloAndWelcome) {
    // A valid hello: the name after the keyword, trailing spaces removed, cut to 10.
    const struct {
        QByteArray read;
        // When set, the hello is read as in the world tournament: other version digits and a
        // trailing rating are accepted.
        bool world;
        bool valid;
        QString name;
        std::optional<double> rating;
    } hellos[] = {
        {"fyn2515connect1Anna", false, true, "Anna", {}},
        {"fyn2515connect1Anna   ", false, true, "Anna", {}},
        {"fyn2515connect1", false, true, "", {}},
        {"fyn2515connect1ABCDEFGHIJKLMNOP", false, true, "ABCDEFGHIJ", {}},
        {"fyn2515connect1ABCDEFGHI   XYZ", false, true, "ABCDEFGHI", {}},
        {"fyn2515connect1Bob$1500", false, true, "Bob$1500", {}},
        {"fyn2515connect1Bob$1500", true, true, "Bob", 1500.0},
        {"fyn2515connect1Bob  $1500", true, true, "Bob", 1500.0},
        {"fyn2515connect1Bob$x", true, true, "Bob", {}},
        {"fyn2515connect1Bob", true, true, "Bob", {}},
        // Another version: ignored, except in the world tournament.
        {"fyn2514connect1Anna", false, false, {}, {}},
        {"fyn2599connect1Anna$7", true, true, "Anna", 7.0},
        {"fyn25xxconnect1Anna", true, false, {}, {}},
        // Another game kind, another keyword, too short, another head.
        {"fyn2415connect1Anna", false, false, {}, {}},
        {"fyn2415connect1Anna", true, false, {}, {}},
        {"fyn2515connect2Anna", false, false, {}, {}},
        {"fyn2515connect", false, false, {}, {}},
        {"fin2515connect1Anna", false, false, {}, {}},
        {"connect2Annad", false, false, {}, {}},
    };
    for (const auto& h : hellos) {
        SCOPED_TRACE(h.read.constData());
        const std::optional<Hello> parsed = parseHello(h.read, h.world);
        // ASSERT stops the test at the first hello whose validity differs, so the fields below are
        // only read from a parsed value.
        ASSERT_EQ(parsed.has_value(), h.valid);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->name, h.name);
        EXPECT_EQ(parsed->rating, h.rating);
    }

    // A welcome is "connect2", the name, and one last flag character: "d" gives diagonal true and
    // "n" false, while any other character, or none, refuses it. The name is cut to 10 with
    // trailing spaces dropped, so "ABCDEFGHIJKLMn" gives "ABCDEFGHIJ".
    const struct {
        QByteArray read;
        bool valid;
        QString name;
        bool diagonal;
    } welcomes[] = {
        {"connect2Carld", true, "Carl", true},
        {"connect2Carln", true, "Carl", false},
        {"connect2Carl   d", true, "Carl", true},
        {"connect2d", true, "", true},
        {"connect2ABCDEFGHIJKLMn", true, "ABCDEFGHIJ", false},
        {"connect2Carlx", false, {}, false},
        {"connect2", false, {}, false},
        {"connect1Carld", false, {}, false},
    };
    for (const auto& w : welcomes) {
        SCOPED_TRACE(w.read.constData());
        const std::optional<Welcome> parsed = parseWelcome(w.read);
        ASSERT_EQ(parsed.has_value(), w.valid);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->name, w.name);
        EXPECT_EQ(parsed->diagonal, w.diagonal);
    }
    // What is written is read back.
    EXPECT_EQ(parseHello(helloMessage("Dana  "), false)->name, "Dana");
    // Names written by the builders come back as written, less any trailing spaces.
    EXPECT_EQ(parseWelcome(welcomeMessage("Eve", false))->name, "Eve");
}

// Names and chat go on the wire in code page 1251, one byte per character. The first name byte
// therefore sits at offset 15, right after the 15-byte head "fyn2515connect1", and the name is cut
// to its first 10 characters, "Иван Петро".
TEST(PeerProtocol, TextInCodePage1251BothWays) {
    const QString name = cyrillic(u"Иван Петров");
    const QByteArray hello = helloMessage(name);
    // One byte a character, in code page 1251.
    EXPECT_EQ(hello, "fyn2515connect1" + toCp1251(name.left(10)));
    EXPECT_EQ(hello.at(15), '\xC8');
    EXPECT_EQ(parseHello(hello, false)->name, cyrillic(u"Иван Петро"));
    EXPECT_EQ(parseWelcome(welcomeMessage(cyrillic(u"Ёлка"), true))->name, cyrillic(u"Ёлка"));

    const QString line = cyrillic(u"Привет, мир! Ход за вами.");
    const QByteArray chat = chatMessage(line);
    // The 25-character line is cut to kChatMax characters. With one byte per character, the
    // message is the "s" plus exactly kChatMax bytes, and decoding gives those characters back.
    EXPECT_EQ(chat.size(), 1 + kChatMax);
    EXPECT_EQ(chatText(chat.sliced(1)), line.left(kChatMax));
}

// chatText keeps text and drops what would change the display: control bytes (0x01, escape, DEL,
// CR, LF and tab) and the soft hyphen. What follows an escape byte, such as "[31m", and any markup
// stay as literal characters. Text longer than 20 characters is cut.
TEST(PeerProtocol, ChatTextIsPlainText) {
    const struct {
        QByteArray afterS;
        QString shown;
    } cases[] = {
        {"", ""},
        {"Hi", "Hi"},
        {"a\x01\x1b[31mred\x7f", "a[31mred"}, // control characters dropped
        {"<b>bold</b>", "<b>bold</b>"},       // shown as it is, never as markup
        {"\r\n\t", ""},
        {"soft\xADhyphen", "softhyphen"}, // a format character dropped
        {"123456789012345678901234567890", "12345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chatText(c.afterS), c.shown) << c.afterS.constData();
}

// frameAfter returns the first offset, from the given one on, where a whole valid frame starts, or
// -1. A chat line whose 20 characters look like a frame starts that frame at offset 1, before
// search offset 2, so nothing is found there. A real clock after that 21-byte line is found at 21.
// A partial frame, or one with a bad digit, is not found.
TEST(PeerProtocol, WhereAFrameBeginsAndWhatMayStillBecomeOne) {
    const QByteArray frame = moveFrame({8, 8}, {7, 7});
    const QByteArray clock = clockFrame(5000);
    const struct {
        QByteArray read;
        qsizetype from, at;
    } found[] = {
        {"sHello" + frame, 2, 6},
        {"s" + frame, 2, -1},         // a chat line that looks like a frame
        {"s" + frame + clock, 2, 21}, // ... followed by a real frame
        {"sHi" + frame.left(19), 2, -1},
        {"sHihh12a4#### #### ####", 2, -1},
    };
    for (const auto& c : found)
        EXPECT_EQ(frameAfter(c.read, c.from), c.at) << c.read.constData();

    // Any proper prefix that can still grow into a valid frame counts as a start, down to a lone
    // "h".
    for (const QByteArray& start : {QByteArray("h"), QByteArray("hh"), frame.left(19),
                                    clock.left(9), drawOfferFrame().left(5)})
        EXPECT_TRUE(mayBeFrameStart(start)) << start.constData();
    // Refused are the empty array, an unknown kind letter, a letter where a digit must be, and a
    // whole frame, which is already complete rather than a start.
    for (const QByteArray& start : {QByteArray(), QByteArray("hq"), QByteArray("hha"),
                                    QByteArray("ht0a"), frame, QByteArray("s")})
        EXPECT_FALSE(mayBeFrameStart(start)) << start.constData();
}

// The rule for messages without a terminator that arrive glued together.
TEST(PeerProtocol, AStretchIsCutIntoItsHeadAndTheFewestChatLines) {
    // One full chat line body, so "s" plus twenty is the longest chat line, 21 bytes.
    const QByteArray twenty = "12345678901234567890";
    // The default rule has no head, so the head end is 0 in each chat case.
    const HeadRule chat;
    // The two hello rules differ only in the world flag, which decides whether a "$" rating
    // belongs to the head.
    const HeadRule hello{15, kHelloMax, &isHello, false};
    const HeadRule worldHello{15, kHelloMax, &isHello, true};
    const HeadRule welcome{9, kWelcomeMax, &isWelcome, false};
    // A rule without a check function. In the cases below it takes "lo" as the head, but refuses
    // "longer", which has no "s" to start a chat line after a short head.
    const HeadRule rest{1, 5, nullptr, false};
    // Each stretch is cut into one head and the fewest chat lines of "s" plus at most 20
    // characters, with earlier lines as long as they can be. "s" + 15 characters + "sabcsdefgh" is
    // 26 bytes and needs two lines; the latest "s" within 21 bytes of the start is at 20, so the
    // cuts are 0, 20, 26 and the first line keeps "sabc". A hello head also takes all it can:
    // "fyn2515connect1BobsHi" is one hello named "BobsHi". With "s" + twenty after "Bob", the head
    // stops at 18, because any longer name leaves a rest starting with a digit.
    const struct {
        const char* name;
        QByteArray stretch;
        HeadRule rule;
        std::optional<QList<qsizetype>> cuts; // head end, then line ends
    } cases[] = {
        {"one line", "sHello", chat, QList<qsizetype>{0, 6}},
        {"two lines, the second full", "sHellos" + twenty, chat, QList<qsizetype>{0, 6, 27}},
        {"three full lines", "s" + twenty + "s" + twenty + "s" + twenty, chat,
         QList<qsizetype>{0, 21, 42, 63}},
        {"short lines fit one", "sHisYo", chat, QList<qsizetype>{0, 6}},
        {"the first as long as it can be", "s" + twenty.left(15) + "sabcsdefgh", chat,
         QList<qsizetype>{0, 20, 26}},
        {"an empty line", "s", chat, QList<qsizetype>{0, 1}},
        {"too long for any cut", "s" + twenty + "x", chat, std::nullopt},
        {"no chat head", "xs", chat, std::nullopt},
        {"a hello alone", "fyn2515connect1Bob", hello, QList<qsizetype>{18}},
        {"a long name, not a chat line", "fyn2515connect1BobsHi", hello, QList<qsizetype>{21}},
        {"a hello and a full chat line", "fyn2515connect1Bob" + ("s" + twenty), hello,
         QList<qsizetype>{18, 39}},
        {"the rating ends before the chat", "fyn2515connect1Bob$1500sHi", worldHello,
         QList<qsizetype>{23, 26}},
        {"another version", "fyn2514connect1Bob", hello, std::nullopt},
        {"a welcome and chat", "connect2Annadsgl hf", welcome, QList<qsizetype>{13, 19}},
        {"a welcome without its flag", "connect2Anna", welcome, std::nullopt},
        {"the rest of a line", "lo", rest, QList<qsizetype>{2}},
        {"the rest of a line and a line", "losNext", rest, QList<qsizetype>{2, 7}},
        {"more than the rest", "longer", rest, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StretchCut> cut = cutStretch(c.stretch, c.rule);
        ASSERT_EQ(cut.has_value(), c.cuts.has_value());
        if (cut) {
            // The head end and the line ends are joined into one list to match the expected cuts.
            EXPECT_EQ(QList<qsizetype>{cut->headEnd} + cut->lineEnds, *c.cuts);
        }
    }
}
