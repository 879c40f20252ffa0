// The text check's lamps and the record board's entry reader and word rule.

#include "core/recordboard.h"
#include "core/textcheck.h"

#include <gtest/gtest.h>

using namespace talvern;

namespace {

struct LampCase {
    const char16_t* text;
    TextKind kind;
    Lamp lamp;
};

// Rows sit on both sides of each rule's edges, so a limit moved by one character fails a row. A
// nick turns green at two characters and red at thirteen, and a city is still green at fifteen. A
// space is red in every kind. Cyrillic letters are yellow in a nick but red in an e-mail address.
TEST(TextCheck, LampTable) {
    const LampCase cases[] = {
        {u"", TextKind::Nick, Lamp::Red},
        {u"A", TextKind::Nick, Lamp::Red},
        {u"Ab", TextKind::Nick, Lamp::Green},
        {u"Player_1.(x)", TextKind::Nick, Lamp::Green}, // 12: the limit
        {u"Player_1.(xy)", TextKind::Nick, Lamp::Red},  // 13
        {u"Ann Lee", TextKind::Nick, Lamp::Red},        // a space
        {u"Ann:Lee", TextKind::Nick, Lamp::Red},
        {u"Ann#", TextKind::Nick, Lamp::Red},
        {u"Иван", TextKind::Nick, Lamp::Yellow},
        {u"Ёлкаx", TextKind::Nick, Lamp::Yellow},
        {u"Straße", TextKind::Nick, Lamp::Red},            // not in code page 1251's letters
        {u"Saint-Etienne15", TextKind::City, Lamp::Green}, // 15
        {u"Saint-Etienne-16", TextKind::City, Lamp::Red},
        {u"New York", TextKind::City, Lamp::Red},
        {u"a@b", TextKind::EMail, Lamp::Green},
        {u"@ab", TextKind::EMail, Lamp::Red},
        {u"ab@", TextKind::EMail, Lamp::Red},
        {u"abc", TextKind::EMail, Lamp::Red},
        {u"иван@mail.ru", TextKind::EMail, Lamp::Red}, // Cyrillic: yellow would be red
    };
    // The row's text is streamed after the check so that a failure names its row, converted to
    // std::string so that it prints as readable text.
    for (const LampCase& c : cases)
        EXPECT_EQ(textLamp(QString::fromUtf16(c.text), c.kind), c.lamp)
            << QString::fromUtf16(c.text).toStdString();
}

// A club entry's answer: the award granted in front of the place.
TEST(RecordBoard, AwardOfAClubEntry) {
    // Each reply is paired with the award awardOfEntry must return, and std::nullopt marks a
    // refusal. Refusals cover no digits before the first '$', no '$' at all, an empty reply, a
    // sign or letter in front, and a ten-digit number. A newline after the closing '$' is still
    // accepted.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"25$1$", 25},
        {"0$11$", 0},
        {"10$3$\n", 10},
        {"$1$", std::nullopt},
        {"no", std::nullopt},
        {"", std::nullopt},
        {"-5$1$", std::nullopt},
        {"x5$1$", std::nullopt},
        {"1234567890$1$", std::nullopt},
    };
    for (const auto& [reply, award] : cases)
        EXPECT_EQ(recordboard::awardOfEntry(QString::fromLatin1(reply)), award) << reply;
}

// entryWord keeps letters (Cyrillic ones too), ',' and '!', and turns spaces, ':' and '#' into
// '_'. shownText turns every '_' back into a space, so the colon of the first text comes back as a
// second space.
TEST(RecordBoard, EntryWordAndShownText) {
    EXPECT_EQ(recordboard::entryWord(QStringLiteral("Hello world: hi!")),
              QStringLiteral("Hello_world__hi!"));
    EXPECT_EQ(recordboard::entryWord(QStringLiteral("Привет, мир")), QStringLiteral("Привет,_мир"));
    EXPECT_EQ(recordboard::entryWord(QStringLiteral("#")), QStringLiteral("_"));
    EXPECT_EQ(recordboard::shownText(QStringLiteral("Hello_world__hi!")),
              QStringLiteral("Hello world  hi!"));
}

// emptyEntries(25) gives ten entries stamped with GID 25. Records read over them keep that GID and
// leave RID at 0. Each filled field is one space-separated word of a record between '$' and '*'.
TEST(RecordBoard, ReadsRecordsInOrderAndLeavesTheRestEmpty) {
    QList<TFynRecord> e = recordboard::emptyEntries(25);
    const QString reply = QStringLiteral("$1 77 95 Ann 1-005 Oslo W 4.0 # #*"
                                         "$2 12 80 Bob 2-001 Rome M 4.0 x_y z*");
    ASSERT_TRUE(recordboard::readBoardReply(reply, e));
    ASSERT_EQ(e.size(), 10);
    EXPECT_EQ(e[0].Place, 1);
    EXPECT_EQ(e[0].Score, 95);
    EXPECT_EQ(e[0].Nick, "Ann");
    EXPECT_EQ(e[0].Country, "1-005");
    EXPECT_EQ(e[0].City, "Oslo");
    EXPECT_EQ(e[0].R07, "W");
    EXPECT_EQ(e[0].R08, "4.0");
    EXPECT_EQ(e[1].R09, "x_y");
    // The closing '*' is cut from a record's last field, so R10 reads "z".
    EXPECT_EQ(e[1].R10, "z");
    EXPECT_EQ(e[0].RID, 0);
    EXPECT_EQ(e[1].GID, 25);
    for (int n = 2; n < 10; ++n) {
        EXPECT_TRUE(e[n].isEmpty());
        // Untouched entries keep the empty value "#*", star included, which a read record's R10
        // never has.
        EXPECT_EQ(e[n].R10, "#*");
        EXPECT_EQ(e[n].GID, 25);
    }
}

TEST(RecordBoard, AnUnreadableNumberFailsTheReadAndKeepsTheEntriesBefore) {
    const struct {
        const char* reply;
        bool ok;
        int read; // entries filled
    } cases[] = {
        {"#", true, 0},
        {"$1 1 10 Ann 1-001 Oslo M 4.0 # #*$2 2 x9 Bob 1-001 Rome M 4.0 # #*", false, 1},
        {"$1 1 10 Ann 1-001 Oslo M 4.0 # #*$zz 2 9 Bob 1-001 Rome M 4.0 # #*", false, 1},
        {"$ 1 10 Ann*", false, 0},
        {"$3 1 7 Ann*", true, 0}, // a short record lacks checked fields: dropped
    };
    // Each case starts from a fresh board with GID 125, and read says how many leading entries
    // must be filled. A bad number stops the read after the records already taken. A lone "#" is a
    // successful read of nothing. A record lacking its checked fields is skipped without failing
    // the read.
    for (const auto& c : cases) {
        QList<TFynRecord> e = recordboard::emptyEntries(125);
        EXPECT_EQ(recordboard::readBoardReply(QString::fromLatin1(c.reply), e), c.ok) << c.reply;
        for (int n = 0; n < 10; ++n)
            EXPECT_EQ(!e[n].isEmpty(), n < c.read) << c.reply << " entry " << n;
    }
    QList<TFynRecord> shortOne = recordboard::emptyEntries(25);
    recordboard::readBoardReply(QStringLiteral("$3 1 7 Ann*"), shortOne);
    // The skipped short record leaves the first entry's City at the empty "#".
    EXPECT_EQ(shortOne[0].City, "#");
}

TEST(RecordBoard, ReadsAtMostTenRecords) {
    QString reply;
    for (int i = 1; i <= 12; ++i)
        reply += QStringLiteral("$%1 %1 %2 N%1 1-001 C M 4.0 # #*").arg(i).arg(100 - i);
    QList<TFynRecord> e = recordboard::emptyEntries(25);
    ASSERT_TRUE(recordboard::readBoardReply(reply, e));
    EXPECT_EQ(e.size(), 10);
    EXPECT_EQ(e[9].Nick, "N10");
}

} // namespace
