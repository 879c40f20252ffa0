/*
 * Tests EncipherText and DecipherText, a cipher keyed by a KeyWord, and the code page 1251
 * conversions. Every three bytes become four characters from a table of letters, digits, '+' and
 * '/', and a last group of one or two bytes becomes one character more than its bytes. Deciphering
 * with the same key word must give the bytes back, and a different key must not. The code page
 * functions must round-trip single bytes and turn characters without a place into '?'.
 */
#include "core/cp1251.h"
#include "core/textcipher.h"

#include <gtest/gtest.h>

using namespace talvern;

TEST(TextCipher, RoundTripAllBytesAndLengths) {
    for (KeyWord key : {keywords::Settings, keywords::AccountPath, keywords::Password,
                        keywords::Account, keywords::UserFile, KeyWord{0}, KeyWord{0xFFFF}}) {
        // Lengths 0 to 40 reach every remainder of three, and the byte values vary with position,
        // length and key, including keys 0 and 0xFFFF.
        for (int len = 0; len <= 40; ++len) {
            QByteArray plain;
            for (int i = 0; i < len; ++i)
                plain.append(static_cast<char>((i * 37 + len * 11 + key) & 0xFF));
            const QByteArray text = EncipherText(plain, key);
            // For 5 bytes this gives 5/3·4 = 4 plus 2 + 1 = 3, so 7 characters, the length of the
            // "12345" vector below.
            EXPECT_EQ(text.size(), len / 3 * 4 + (len % 3 ? len % 3 + 1 : 0));
            EXPECT_EQ(DecipherText(text, key), plain) << "len " << len << " key " << key;
        }
    }
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(static_cast<char>(b));
    EXPECT_EQ(DecipherText(EncipherText(every, keywords::Password), keywords::Password), every);
}

TEST(TextCipher, OutputIsPrintableTableCharacters) {
    const QByteArray text = EncipherText("http://127.0.0.1:8470/paths.txt", keywords::Settings);
    for (char c : text)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') << c;
}

// Fixed vectors (computed by an independent script) pin the table, the constants and the key words:
// stored files written by one build must stay readable by every later build.
TEST(TextCipher, FixedVectors) {
    struct Case {
        QByteArray plain;
        KeyWord key;
        QByteArray text;
    } cases[] = {
        {"", keywords::Settings, ""},
        {"A", keywords::Settings, "PT"},
        {"12345", keywords::Password, "E5ueP9K"},
        {"http://127.0.0.1:8470/", keywords::Settings, "UnucqILDJjtxJKThsHkOz9ps/XUUFL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncipherText(c.plain, c.key), c.text) << c.plain.constData();
        EXPECT_EQ(DecipherText(c.text, c.key), c.plain);
    }
}

TEST(TextCipher, DifferentKeysDiffer) {
    EXPECT_NE(EncipherText("secret", keywords::Password),
              EncipherText("secret", keywords::Account));
    EXPECT_NE(DecipherText(EncipherText("secret", keywords::Password), keywords::Account),
              "secret");
}

TEST(TextCipher, SingleCharacterLastGroupYieldsNoByte) {
    // One character carries fewer than eight bits, so a lone character in the last group yields no
    // byte. Three characters of any kind yield two bytes.
    const QByteArray text = EncipherText("abc", keywords::Settings); // four characters
    EXPECT_EQ(DecipherText(text + "T", keywords::Settings), "abc");
    EXPECT_EQ(DecipherText("T", keywords::Settings), "");
    // Characters outside the table do not crash and count as value 0.
    EXPECT_EQ(DecipherText("#!~", keywords::Settings).size(), 2);
}

TEST(Cp1251, RoundTripAndFlagLetters) {
    const QString text = QString::fromUtf8("Игра и л Ёё №");
    const QByteArray bytes = toCp1251(text);
    EXPECT_EQ(fromCp1251(bytes), text);
    EXPECT_EQ(toCp1251(QString::fromUtf8("и")), QByteArray("\xE8"));
    EXPECT_EQ(toCp1251(QString::fromUtf8("л")), QByteArray("\xEB"));
    EXPECT_EQ(toCp1251(QString::fromUtf8("€")), QByteArray("\x88"));
    EXPECT_EQ(toCp1251(QString::fromUtf8("漢")), QByteArray("?"));
    for (int b = 0; b < 256; ++b) {
        // In code page 1251 the byte 0x98 has no assigned character, so it is left out of the
        // byte-by-byte round trip.
        if (b == 0x98)
            continue;
        const QByteArray one(1, static_cast<char>(b));
        EXPECT_EQ(toCp1251(fromCp1251(one)), one) << b;
    }
}
