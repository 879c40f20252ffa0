/*
 * Tests the tournament account file, its checksum and key, the rating function, the field lamps
 * and the readers of server replies. accountFileBytes writes an account as ten CRLF lines
 * enciphered with keywords::Account; lines eight and nine are "###", and the tenth is the decimal
 * accountChecksum of the first nine lines without line ends. readAccountFile must refuse any
 * changed byte, another game kind, a cut or empty file, and an oversized one. The reply tests pin
 * how readTableList, applyAccountReply and readTopAccounts fill kTableCount-sized lists, and the
 * order of publishValues.
 */
#include "core/cp1251.h"
#include "core/rating.h"
#include "core/textcipher.h"
#include "core/touraccount.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace talvern;
using namespace talvern::tour;

namespace {

TFynTour sampleAccount() {
    TFynTour a;
    a.Nick = QString::fromUtf8("Ёжик_1");
    a.Country = QStringLiteral("2-017");
    a.City = QStringLiteral("Tallinn");
    a.Email = QStringLiteral("a.b@c.ee");
    a.Sex = QStringLiteral("W");
    a.Key = QStringLiteral("Ab3dEf6hIj9kLm2nOp5qRs8tUv1wXy");
    return a;
}

// A file laid out as ours but with another game kind on line 1.
QByteArray fileOfKind(const QString& kind) {
    QByteArray bytes = accountFileBytes(sampleAccount());
    QList<QByteArray> lines = bytes.split('\n');
    lines[0] = EncipherText(toCp1251(kind), keywords::Account) + '\r';
    QByteArray nine;
    for (int i = 0; i < 9; ++i)
        nine += lines[i].chopped(1);
    lines[9] = QByteArray::number(accountChecksum(nine)) + '\r';
    // Splitting leaves an empty piece after the final '\n', so joining restores the last CRLF.
    return lines.join('\n');
}

} // namespace

TEST(TourAccountFile, RoundTripKeepsTheIdentityInTenCrLfLines) {
    const QByteArray bytes = accountFileBytes(sampleAccount());
    EXPECT_EQ(bytes.count("\r\n"), 10);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines[7], "###\r");
    EXPECT_EQ(lines[8], "###\r");
    EXPECT_FALSE(bytes.contains("Tallinn")); // enciphered

    const auto read = readAccountFile(bytes);
    ASSERT_TRUE(read);
    const TFynTour a = sampleAccount();
    EXPECT_EQ(read->GID, kGameKindNumber);
    EXPECT_EQ(read->Nick, a.Nick);
    EXPECT_EQ(read->Country, a.Country);
    EXPECT_EQ(read->City, a.City);
    EXPECT_EQ(read->Email, a.Email);
    EXPECT_EQ(read->Sex, a.Sex);
    EXPECT_EQ(read->Key, a.Key);
}

TEST(TourAccountFile, AnyChangedCharacterOfTheFirstNineLinesInvalidatesIt) {
    const QByteArray bytes = accountFileBytes(sampleAccount());
    // The checksum line starts after the last CRLF before the final one. Every byte before it,
    // except line ends, is replaced in turn by three other characters, and each change must be
    // refused.
    const qsizetype checksumLine = bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2;
    int tried = 0;
    for (qsizetype i = 0; i < checksumLine; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n')
            continue;
        for (char other : {'A', 'z', '#'}) {
            if (other == bytes[i])
                continue;
            QByteArray changed = bytes;
            changed[i] = other;
            EXPECT_FALSE(readAccountFile(changed)) << "byte " << i;
            ++tried;
        }
    }
    // More than 100 changes show that the loop really walked the file.
    EXPECT_GT(tried, 100);
}

TEST(TourAccountFile, RefusesOtherKindsShortFilesAndOversizedOnes) {
    // Only the kind "25" is accepted. "26" and "125" fail even though their sums are right, so the
    // kind is compared whole.
    EXPECT_TRUE(readAccountFile(fileOfKind(QStringLiteral("25"))));
    EXPECT_FALSE(readAccountFile(fileOfKind(QStringLiteral("26"))));
    EXPECT_FALSE(readAccountFile(fileOfKind(QStringLiteral("125"))));

    const QByteArray bytes = accountFileBytes(sampleAccount());
    EXPECT_FALSE(readAccountFile(bytes.left(bytes.indexOf("###"))));
    EXPECT_FALSE(readAccountFile(QByteArray()));
    QByteArray wrongSum = bytes;
    // A digit put in front of the checksum makes a different number.
    wrongSum.insert(wrongSum.lastIndexOf("\r\n", wrongSum.size() - 3) + 2, '1');
    EXPECT_FALSE(readAccountFile(wrongSum));
    // Adding kMaxAccountFileBytes bytes takes any file past the size limit.
    EXPECT_FALSE(readAccountFile(bytes + QByteArray(kMaxAccountFileBytes, 'x')));
}

TEST(TourAccountFile, ChecksumIsTheRotateXorOfTheBytes) {
    // Each byte is rotated left by its index modulo 32 and XORed in. Byte 3 rotated by 31 gives
    // 0x80000001, and byte 5 at index 32 stays 5.
    EXPECT_EQ(accountChecksum(""), 0);
    EXPECT_EQ(accountChecksum("A"), 0x41);
    EXPECT_EQ(accountChecksum("AB"), 0x41 ^ (0x42 << 1));
    // Byte 31 rotated by 31 wraps its low bits round; byte 32 is not shifted.
    QByteArray b(33, '\0');
    b[31] = char(0x03);
    b[32] = char(0x05);
    EXPECT_EQ(accountChecksum(b), static_cast<qint32>(0x80000001u ^ 0x05u));
}

TEST(TourAccountKey, ThirtyLettersOrDigitsFreshEachTime) {
    QSet<QString> keys;
    for (int i = 0; i < 50; ++i) {
        // Fifty keys must each be kKeyLength ASCII letters or digits and all differ. toLatin1
        // gives 0 for other characters, so they fail the check.
        const QString key = newAccountKey();
        ASSERT_EQ(key.size(), kKeyLength);
        for (QChar c : key)
            EXPECT_TRUE(c.isDigit() || (c.toLatin1() >= 'A' && c.toLatin1() <= 'Z') ||
                        (c.toLatin1() >= 'a' && c.toLatin1() <= 'z'))
                << key.toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 50);
}

TEST(Rating, EloWithKBySteppedRatingAndHalvesToEven) {
    struct Case {
        double a, b, S;
        int expected;
    };
    const Case cases[] = {
        {1000, 1000, 1, 1015}, {1000, 1000, 0.5, 1000}, {1000, 1000, 0, 985},
        {1500, 1500, 0, 1492}, {1499, 1499, 0, 1484},   {2400, 2000, 1, 2401},
        {985, 1000, 1, 1001},  {999.6, 1000.4, 0, 985}, {2399, 2399, 1, 2406},
    };
    // newRating uses the same K bands as rate and rounds halves to even: 2399 winning gets 2406.5
    // and so 2406. 2400 beating 2000 has E = 1/1.1 and K 10, giving 2400 + 10·0.1/1.1 ≈ 2400.9, so
    // 2401.
    for (const Case& c : cases)
        EXPECT_EQ(newRating(c.a, c.b, c.S), c.expected) << c.a << " " << c.b << " " << c.S;
}

TEST(TextCheck, LampsByLengthCharactersCyrillicAndTheAt) {
    struct Case {
        const char* text;
        TextKind kind;
        Lamp lamp;
    };
    // A nick needs 2 to 12 characters, a city at most 15, and an e-mail at most 30 with '@'
    // neither first nor last. A nick takes "()!?,._-@" but not '+' or a space. Cyrillic is yellow
    // in a nick or city and red in an e-mail.
    const Case cases[] = {
        {"", TextKind::Nick, Lamp::Red},
        {"A", TextKind::Nick, Lamp::Red},
        {"Ab", TextKind::Nick, Lamp::Green},
        {"Ann Lee", TextKind::Nick, Lamp::Red},
        {"abcdefghijkl", TextKind::Nick, Lamp::Green},
        {"abcdefghijklm", TextKind::Nick, Lamp::Red},
        {"Иван", TextKind::Nick, Lamp::Yellow},
        {"Ёлка-ёж", TextKind::Nick, Lamp::Yellow},
        {"a+b", TextKind::Nick, Lamp::Red},
        {"(x)!?,._-@", TextKind::Nick, Lamp::Green},
        {"Ünal", TextKind::Nick, Lamp::Red},
        {"abcdefghijklmno", TextKind::City, Lamp::Green},
        {"abcdefghijklmnop", TextKind::City, Lamp::Red},
        {"Москва", TextKind::City, Lamp::Yellow},
        {"a@b", TextKind::EMail, Lamp::Green},
        {"ab", TextKind::EMail, Lamp::Red},
        {"@ab", TextKind::EMail, Lamp::Red},
        {"ab@", TextKind::EMail, Lamp::Red},
        {"ив@mail.ru", TextKind::EMail, Lamp::Red},
        {"a@abcdefghijklmnopqrstuvwxyz12", TextKind::EMail, Lamp::Green},
        {"a@abcdefghijklmnopqrstuvwxyz123", TextKind::EMail, Lamp::Red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textLamp(QString::fromUtf8(c.text), c.kind), c.lamp) << c.text;

    // mayCreate accepts a yellow nick but refuses a one-letter nick or an e-mail without '@'.
    EXPECT_TRUE(mayCreate(QString::fromUtf8("Иван"), "Riga", "i@x.lv"));
    EXPECT_FALSE(mayCreate("I", "Riga", "i@x.lv"));
    EXPECT_FALSE(mayCreate("Ivan", "Riga", "ix.lv"));
}

TEST(TourReplies, TableListFillsInReplyOrderAndKeepsEmptiesEmpty) {
    const QString three = QStringLiteral("$25 Ann 1000 10.0.0.1 7001*$25 Bob 1492.5 10.0.0.2 "
                                         "7002*$25 # 1000 10.0.0.3 7003*");
    // Records are "$kind nick rating address port*" and fill tables in reply order. A nick "#"
    // marks a free table even when its other fields are set. A rating keeps its fraction, and
    // ratingText shows a whole one without a decimal point.
    const TableList list = readTableList(true, three);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.tables.size(), kTableCount);
    EXPECT_EQ(list.tables[0].Nick, "Ann");
    EXPECT_EQ(ratingText(list.tables[0].Rating), "1000");
    EXPECT_EQ(list.tables[1].Ip, "10.0.0.2");
    EXPECT_EQ(list.tables[1].Port, 7002);
    EXPECT_EQ(ratingText(list.tables[1].Rating), "1492.5");
    EXPECT_TRUE(list.tables[0].occupied());
    EXPECT_FALSE(list.tables[2].occupied()); // "#" is empty even with other fields
    for (int i = 3; i < kTableCount; ++i)
        EXPECT_FALSE(list.tables[i].occupied());

    // A false first argument fails the list whatever the text says.
    EXPECT_FALSE(readTableList(false, three).ok);
    const TableList badPort =
        readTableList(true, "$25 Ann 1000 10.0.0.1 7001*$25 Bob 1 1.1.1.1 x*");
    // A bad port fails the read but keeps the tables read before it, and an empty reply is a
    // successful read of free tables.
    EXPECT_FALSE(badPort.ok);
    EXPECT_EQ(badPort.tables[0].Nick, "Ann");
    EXPECT_TRUE(readTableList(true, "").ok);
    // A port past 32 bits does not wrap round into the port range: the
    // table is never offered with a port one could connect to.
    const TableList huge = readTableList(true, "$25 Ann 1000 10.0.0.1 4294973297*");
    EXPECT_FALSE(huge.tables[0].Port >= 1 && huge.tables[0].Port <= 65535);
}

TEST(TourReplies, AccountReadGivesOneOfFourResults) {
    TFynTour a;
    // With no answer, or with a record whose rating is not a number, the result is NoAnswer. Text
    // without a record is Unknown. A good record fills Date1, Rating, Sessions and Date2.
    EXPECT_EQ(applyAccountReply(false, "", a), AccountRead::NoAnswer);
    EXPECT_EQ(applyAccountReply(true, "no", a), AccountRead::Unknown);
    EXPECT_EQ(applyAccountReply(true, "$1.1.2025 x 0 0 0 0 #*", a), AccountRead::NoAnswer);
    EXPECT_EQ(applyAccountReply(true, "$15.12.2025 1015 1 16.12.2025 0 0 #*", a),
              AccountRead::Valid);
    EXPECT_EQ(a.Date1, "15.12.2025");
    EXPECT_EQ(a.Rating, 1015);
    EXPECT_EQ(a.Sessions, 1);
    EXPECT_EQ(a.Date2, "16.12.2025");
}

TEST(TourReplies, TopTenReadsUpToTenRecordsAndTheRequestValuesKeepTheirOrder) {
    const QList<TFynTour> top =
        readTopAccounts("$1 Ann 1-001 Riga W 1015 1*$2 Bob 2-003 Oslo M 985 1*");
    // Records give place, nick, country, city, sex and rating. Accounts past the last record keep
    // the nick "#".
    ASSERT_EQ(top.size(), kTableCount);
    EXPECT_EQ(top[0].Place, 1);
    EXPECT_EQ(top[0].Sex, "W");
    EXPECT_EQ(top[1].City, "Oslo");
    EXPECT_EQ(top[1].Rating, 985);
    EXPECT_EQ(top[2].Nick, "#");

    TFynTable own;
    own.Nick = "Ann";
    own.Rating = 1000;
    own.Ip = "127.0.0.1";
    own.Port = 7001;
    own.Key = "k";
    // The values follow the request's order: kind, nick, rating, address, port and key, then "0",
    // "0" and "#".
    EXPECT_EQ(publishValues(own),
              QStringList({"25", "Ann", "1000", "127.0.0.1", "7001", "k", "0", "0", "#"}));
}
