// The readers of the account page's replies, on reply texts of every shape.

#include "core/clubmember.h"

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::member;

// The cases pin refused() to the lowercase text "no" outside "$"-delimited payloads. Before or
// after a payload it counts, but inside one it does not. An unclosed "$" hides everything after
// it, and "n$abc$o" shows that the halves around a payload are not joined. The match is
// case-sensitive, and an empty reply is no refusal.
TEST(ClubMemberReplies, RefusalIsLookedForOutsideThePayload) {
    struct Case {
        const char* reply;
        bool refused;
    };
    for (const Case& c : {Case{"no", true}, Case{"none", true}, Case{"$Reno M nobody@x.no$", false},
                          Case{"no$Reno$", true}, Case{"$Reno$no", true}, Case{"n$abc$o", false},
                          Case{"$a b no", false}, Case{"No", false}, Case{"", false}}) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(refused(QString::fromUtf8(c.reply)), c.refused);
    }
}

// Only the exact reply "ok" gives 0. A reply containing "is" gives 1, "ok is" included. Anything
// else, uppercase "OK" and the empty reply among them, gives 2.
TEST(ClubMemberReplies, CreateResult) {
    struct Case {
        const char* reply;
        int result;
    };
    for (const Case& c : {Case{"ok", 0}, Case{"is", 1}, Case{"this", 1}, Case{"ok is", 1},
                          Case{"OK", 2}, Case{"", 2}, Case{"bad", 2}}) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(createResult(QString::fromUtf8(c.reply)), c.result);
    }
}

TEST(ClubMemberReplies, ReadMember) {
    // The payload splits on spaces and is read in order: the 4th token is Sex, the 5th EMail, the
    // 6th DateR and the 9th R03, and the last three are the integers R04 to R06, negative values
    // allowed.
    const auto full = readMemberReply("$Reno 1-Russia 1-001 W no@no.no 01.02.2003 a b c 15 -2 3$",
                                      "Ann", "pass1");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->City, "Reno");
    EXPECT_EQ(full->Sex, u'W');
    EXPECT_EQ(full->EMail, "no@no.no");
    EXPECT_EQ(full->DateR, "01.02.2003");
    EXPECT_EQ(full->R03, "c");
    EXPECT_EQ(full->R04, 15);
    EXPECT_EQ(full->R05, -2);
    EXPECT_EQ(full->R06, 3);
    // Fewer fields: the rest keep "#", "00.00.0000" and 0; no payload at all succeeds too.
    const auto shortOne = readMemberReply("$Reno Russia$", "Ann", "pass1");
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(shortOne->Country1, "Russia");
    EXPECT_EQ(shortOne->Country2, "#");
    EXPECT_EQ(shortOne->Sex, u'#');
    EXPECT_EQ(shortOne->DateR, "00.00.0000");
    EXPECT_EQ(shortOne->R04, 0);
    EXPECT_TRUE(readMemberReply("", "Ann", "pass1"));
    // A refusal fails the read, unlike the empty reply above.
    EXPECT_FALSE(readMemberReply("no", "Ann", "pass1"));
    // The tenth token fills R04 and here is not an integer.
    EXPECT_FALSE(readMemberReply("$a b c d e f g h i x 0 0$", "Ann", "pass1")) << "R04 unreadable";
}

TEST(ClubMemberReplies, ReadStatistics) {
    // The rating takes "," as its decimal separator, so "15,5" reads as 15.5. Twelve integer
    // counters follow in the order of the got array, then the text R2. PlayNow has no token here
    // and reads as 'N'.
    const auto g = readStatisticsReply("$15,5 7 20 12 6 2 30 3 1 1 1 2 9 R$");
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->Rating, 15.5);
    const qint64 expected[] = {7, 20, 12, 6, 2, 30, 3, 1, 1, 1, 2, 9};
    const qint64 got[] = {g->Best, g->Kon,  g->Win,  g->Won,  g->Nih,  g->Sco,
                          g->KonL, g->WinL, g->WonL, g->NihL, g->ScoL, g->R1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(got[i], expected[i]) << i;
    EXPECT_EQ(g->R2, "R");
    EXPECT_EQ(g->PlayNow, u'N');
    // An unreadable counter fails the read; the fields before it are kept.
    TFynGame partial;
    EXPECT_FALSE(readStatisticsReply("$2.5 7 x 1$", &partial));
    EXPECT_DOUBLE_EQ(partial.Rating, 2.5);
    EXPECT_EQ(partial.Best, 7);
    EXPECT_EQ(partial.Kon, 0);
    // The values written travel back as they were read.
    const QStringList values = statisticsValues(*g);
    EXPECT_EQ(values.join(u' '), "15.5 7 20 12 6 2 30 3 1 1 1 2 9 R");
}

TEST(ClubMemberReplies, ProfileBalanceTopTenTransfer) {
    // The payload splits on "~" into fourteen texts taken in order, the sixth being WebSite and
    // the last YouTube. A reply with no payload gives a default TInfo14, and profileText turns "$"
    // and "~" into spaces.
    const TInfo14 info = readProfileReply("$A~B~C~D~E~web~sky~ok~vk~tg~fb~tw~in~yt$");
    EXPECT_EQ(info.WebSite, "web");
    EXPECT_EQ(info.Skype, "sky");
    EXPECT_EQ(info.YouTube, "yt");
    EXPECT_EQ(info.wireTexts().join(u'~'), "A~B~C~D~E~web~sky~ok~vk~tg~fb~tw~in~yt");
    EXPECT_EQ(readProfileReply("no"), TInfo14{});
    EXPECT_EQ(profileText("a$b~c"), "a b c");

    EXPECT_EQ(readBalanceReply("$42$"), 42);
    EXPECT_FALSE(readBalanceReply("no"));
    EXPECT_FALSE(readBalanceReply("$4x$"));

    const QList<TFynTop10> top =
        readTopTenReply("$1 Bob Oslo Norway 1-035 M 5,004*$2 Ann Reno UAE 2-048  2.005*");
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].Nick, "Bob");
    EXPECT_EQ(top[0].Country, "1-035");
    EXPECT_DOUBLE_EQ(top[0].Rating, 5.004);
    EXPECT_EQ(top[1].Sex, u'M') << "an empty field keeps the default";
    EXPECT_TRUE(readTopTenReply("#").isEmpty());

    struct Case {
        const char* reply;
        TransferAnswer::Code code;
        qint64 balance;
    };
    // Only "ok" with a readable balance gives Done. After "no" the number selects the code, with 9
    // unknown and read as Unread, and the balance is -1 for every answer but Done.
    for (const Case& c :
         {Case{"ok$70$", TransferAnswer::Done, 70},
          Case{"no$2$", TransferAnswer::UnknownRecipient, -1},
          Case{"no$3$", TransferAnswer::NotEnough, -1}, Case{"no$9$", TransferAnswer::Unread, -1},
          Case{"ok", TransferAnswer::Unread, -1}, Case{"", TransferAnswer::Unread, -1}}) {
        SCOPED_TRACE(c.reply);
        const TransferAnswer a = readTransferReply(QString::fromUtf8(c.reply));
        EXPECT_EQ(a.code, c.code);
        EXPECT_EQ(a.balance, c.balance);
    }
}
