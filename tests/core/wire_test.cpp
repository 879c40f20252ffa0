/*
 * Checks the wire helpers that read server replies and build or parse form bodies. Each test uses
 * literal replies whose expected values pin down the edge cases: markers, '$'-delimited payloads
 * and records, numbered fields, decimals, strict integers, and plain (cp1251) and encoded (UTF-8)
 * bodies that must round-trip.
 */
#include "core/cp1251.h"
#include "core/wire.h"

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::wire;

// Markers match case-sensitively anywhere, even inside a word, as "is" does in "this"; an empty
// reply holds none.
TEST(WireMarkers, CaseSensitivePairAnywhere) {
    EXPECT_TRUE(hasMarker("ok", "ok"));
    EXPECT_FALSE(hasMarker("OK", "ok"));
    EXPECT_TRUE(hasMarker("this", "is"));
    EXPECT_TRUE(hasMarker("none", "no"));
    EXPECT_FALSE(hasMarker("", "ok"));
}

// Every row fits dropping the reply's last character first, then taking the text after the first
// '$' up to the end character: "$12" gives "1", and a lone "$" gives no payload.
TEST(WireDollarPayload, Table) {
    struct Case {
        QString reply;
        QChar end;
        std::optional<QString> payload;
    } cases[] = {
        {"$12$", u'$', QString("12")},       {"$12", u'$', QString("1")},
        {"$", u'$', std::nullopt},           {"abc", u'$', std::nullopt},
        {"x$a b*$c*", u'*', QString("a b")}, {"$$", u'$', QString("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dollarPayload(c.reply, c.end), c.payload) << c.reply.toStdString();
}

TEST(WireDollarRecords, StopsAtLimitAndContinuesAfterOpening) {
    EXPECT_EQ(dollarRecords("$a*$b*$c*"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(dollarRecords("$a*$b*$c*", 2), QStringList({"a", "b"}));
    EXPECT_TRUE(dollarRecords("no").isEmpty());
    // Twelve records come back as ten, the cap used when no limit is given.
    QString many;
    for (int i = 0; i < 12; ++i)
        many += QString("$%1*").arg(i);
    EXPECT_EQ(dollarRecords(many).size(), 10);
}

TEST(WireSplitFields, NumbersFromOneWithEmptyFields) {
    // Fields count from one, so index 0 is an empty placeholder and the double space yields an
    // empty field 2.
    const QStringList f = splitFields("a  b");
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0], "");
    EXPECT_EQ(f[1], "a");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "b");
    const QStringList p = splitFields("x~y z", u'~');
    EXPECT_EQ(p[1], "x");
    EXPECT_EQ(p[2], "y z");
}

// Rows fit dropping the last character, then reading the number after the last remaining '$':
// "$5$9$" gives 9, "$17" gives 1, and -1 means there is no number.
TEST(WireNumberAfterLastDollar, Table) {
    struct Case {
        QString reply;
        qint64 value;
    } cases[] = {{"$17\n", 17}, {"$17", 1},    {"abc$", -1}, {"$", -1},   {"", -1},  {"$5$9$", 9},
                 {"$x$", -1},   {"$12$3$", 3}, {"$4$", 4},   {"no$", -1}, {"$$", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(numberAfterLastDollar(c.reply), c.value) << c.reply.toStdString();
}

// Comma or dot may separate decimals and empty text reads as zero; writing prints "1000" and
// "2.005" as they are, and prints a value as small as 0.000004 as "0".
TEST(WireDecimals, LooseReadAndWrite) {
    EXPECT_EQ(readLooseDecimal(""), 0.0);
    EXPECT_EQ(readLooseDecimal("-3.5"), -3.5);
    EXPECT_EQ(readLooseDecimal("15,25"), 15.25);
    EXPECT_EQ(readLooseDecimal("15.25"), 15.25);
    EXPECT_EQ(readLooseDecimal("1000"), 1000.0);
    EXPECT_FALSE(readLooseDecimal("1.2.3").has_value());
    EXPECT_EQ(writeDecimal(0.000004), "0");
    EXPECT_EQ(writeDecimal(2.005), "2.005");
    EXPECT_EQ(writeDecimal(1000), "1000");
    EXPECT_EQ(writeDecimal(-1.5), "-1.5");
}

// The text ok must follow the last '$' contiguously; a reply without any '$' fails the check.
TEST(WireOkAfterLastDollar, Table) {
    EXPECT_TRUE(okAfterLastDollar("$ ok#"));
    EXPECT_TRUE(okAfterLastDollar("x$1$:ok"));
    EXPECT_FALSE(okAfterLastDollar("$ no#"));
    EXPECT_FALSE(okAfterLastDollar("ok"));
    EXPECT_FALSE(okAfterLastDollar("$ o#k"));
    EXPECT_FALSE(okAfterLastDollar("$"));
}

TEST(WireBodies, PlainEscapesCp1251AndRoundTrips) {
    const FormFields fields = {
        {"nick", "a&b=c"}, {"city", QString::fromUtf8("Москва")}, {"about", "x y*-._"}};
    const QByteArray body = buildPlainBody(fields);
    EXPECT_EQ(body, "nick=a%26b%3Dc&city=%CC%EE%F1%EA%E2%E0&about=x+y*-._");
    EXPECT_EQ(parseBody(body, BodyForm::Plain), fields);
}

TEST(WireBodies, EncodedEscapesUtf8AndRoundTrips) {
    const FormFields fields = {{"nick", QString::fromUtf8("Ёж")}, {"vid", "25"}};
    const QByteArray body = buildEncodedBody(fields);
    EXPECT_EQ(body, "nick=%D0%81%D0%B6&vid=25");
    EXPECT_EQ(parseBody(body, BodyForm::Encoded), fields);
}

// The tail is appended raw to the last value, so "*" comes back inside "#*", while a trailing '&'
// adds no field.
TEST(WireBodies, TailAndTrailingAmpersand) {
    EXPECT_EQ(buildPlainBody({{"pid", "25"}, {"keyx", "K"}}, "&"), "pid=25&keyx=K&");
    const auto parsed = parseBody("pid=25&keyx=K&", BodyForm::Plain);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 2);
    const auto starred = parseBody(buildPlainBody({{"R3", "#"}}, "*"), BodyForm::Plain);
    ASSERT_TRUE(starred);
    EXPECT_EQ(starred->at(0).second, "#*");
}

TEST(WireBodies, BrokenBodiesAndBytesAreRefused) {
    for (const char* bad : {"a", "=x", "a=%4", "a=%G1", "a=1&=2"})
        EXPECT_FALSE(parseBody(bad, BodyForm::Plain).has_value()) << bad;
    EXPECT_FALSE(parseBody("a=%C3%28", BodyForm::Encoded).has_value()); // not UTF-8
    EXPECT_FALSE(parseBody("a=%98", BodyForm::Plain).has_value());      // unused cp1251 byte
    EXPECT_TRUE(parseBody("a=%C3%28", BodyForm::Plain).has_value());
}

// Only bare digits with an optional leading minus pass; a plus sign, blanks, junk or overflow
// fail.
TEST(WireIntegers, StrictDecimal) {
    EXPECT_EQ(readInteger("42"), 42);
    EXPECT_EQ(readInteger("-7"), -7);
    for (const char* bad : {"", "-", "4x", " 4", "+4", "99999999999999999999"})
        EXPECT_FALSE(readInteger(bad).has_value()) << bad;
}
