// The records files against fixed example files whose checksums were worked
// out separately (tests/core/data), and the operations that change them.

#include "core/records.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

// Reads a file from the test data directory named by TALVERN_TEST_DATA_DIR at build time. A failed
// open is reported as a failed expectation naming the file, and the test goes on with the empty
// bytes readAll returns.
QByteArray example(const char* name) {
    QFile f(QStringLiteral(TALVERN_TEST_DATA_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Builds a player without a password and with a chosen Sco, for the table tests that order players
// by score alone.
TPlayerRecord player(const char* name, int sco) {
    TPlayerRecord r = newPlayerRecord(QLatin1String(name), QString());
    r.Sco = sco;
    return r;
}

// Shows the five table slots 1 to 5 by name, with "-" for a free slot. Slot 6 holds the working
// player that putBackPlayer places and takeOutPlayer fills, so it is not listed.
QStringList names(const ClubRecords& r) {
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out << (r.slots[i].isFree() ? QStringLiteral("-") : r.slots[i].Name);
    return out;
}

// Shows each Top 10 row as "name:score", with the width-7 score trimmed, or as "-" for an empty
// row.
QStringList topNames(const ClubRecords& r) {
    QStringList out;
    for (const TTop10Row& row : r.top)
        out << (row.isEmpty() ? QStringLiteral("-")
                              : row.Name + QLatin1Char(':') + row.Score.trimmed());
    return out;
}

} // namespace

TEST(ClubFile, ReadsTheExampleFieldByField) {
    // Starting from a non-Valid code shows that parseClubRecords writes its reason on success too,
    // not only on failure.
    RecordsCheck why = RecordsCheck::CannotOpen;
    auto club = parseClubRecords(example("example.clb"), &why);
    ASSERT_TRUE(club) << int(why);
    EXPECT_EQ(why, RecordsCheck::Valid);
    const TPlayerRecord& anna = club->slots[1];
    EXPECT_EQ(anna.Name, QStringLiteral("Anna"));
    EXPECT_EQ(anna.PwCode, QStringLiteral("ABCDEFG   "));
    // These are the twelve numbers of one player line in file order: the five counters, their five
    // L counterparts, then Rating and PcRating.
    EXPECT_EQ(
        std::vector<int>({anna.Kon, anna.Win, anna.Won, anna.Nih, anna.Sco, anna.KonL, anna.WinL,
                          anna.WonL, anna.NihL, anna.ScoL, anna.Rating, anna.PcRating}),
        std::vector<int>({23, 12, 8, 3, 4, 3, 2, 1, 0, 1, 1234, 1180}));
    EXPECT_EQ(club->slots[2].Name, QStringLiteral("Пётр"));
    EXPECT_EQ(club->slots[2].Sco, -3);
    EXPECT_EQ(club->slots[2].KonL, 0); // 10 games: a new cycle
    for (int i = 3; i <= 5; ++i)
        EXPECT_TRUE(club->slots[i].isFree()) << i;
    EXPECT_EQ(topNames(*club),
              (QStringList{"Anna:7", "Пётр:-2", "-", "-", "-", "-", "-", "-", "-", "-"}));
    // A Top 10 score is kept as read, right-justified in seven characters; only topNames trims it.
    EXPECT_EQ(club->top[0].Score, QStringLiteral("      7"));
    // The label is read from the file; the rewrite test below finds it as the last three of the
    // checksum line's first ten characters.
    EXPECT_EQ(club->label, QStringLiteral("kaq"));
    // Written again unchanged, the file is the same to the byte.
    EXPECT_EQ(formatClubRecords(*club), example("example.clb"));
}

TEST(ClubFile, AnyChangedCharacterAboveTheChecksumsFailsTheCheck) {
    const QStringList lines = recordsLines(example("example.clb"));
    ASSERT_EQ(checkRecordsLines(lines, RecordsFileKind::Club), RecordsCheck::Valid);
    // Each character of the 16 lines above the checksum line is changed in turn, to 'x' or to 'y'
    // where it already is 'x'. Every change must give WrongChecksum, so no position of those lines
    // escapes the sums.
    for (int l = 0; l < 16; ++l) {
        for (int i = 0; i < lines[l].size(); ++i) {
            QStringList changed = lines;
            changed[l][i] = QChar(changed[l][i] == QLatin1Char('x') ? 'y' : 'x');
            EXPECT_EQ(checkRecordsLines(changed, RecordsFileKind::Club),
                      RecordsCheck::WrongChecksum)
                << "line " << l + 1 << " character " << i + 1;
        }
    }
    // The same change with the three sums mended passes.
    QStringList mended = lines;
    mended[0][0] = QLatin1Char('B');
    // sealedChecksumLine rebuilds the checksum line from the 16 lines above it and the old
    // checksum line, so the changed first character is accepted again.
    mended[16] = sealedChecksumLine(mended.mid(0, 16), mended[16]);
    EXPECT_EQ(checkRecordsLines(mended, RecordsFileKind::Club), RecordsCheck::Valid);
}

TEST(ClubFile, CheckCodes) {
    const QStringList good = recordsLines(example("example.clb"));
    // resealed rebuilds the sums after a change, so only the rule a case aims at can fail. Cases
    // that leave the sums stale, such as a removed line or a short checksum line, still get
    // TooShort, which shows that the length checks come before the checksum check.
    auto resealed = [](QStringList l) {
        l[16] = sealedChecksumLine(l.mid(0, 16), l[16]);
        return l;
    };
    // In the layout these cases rely on, list indices 0 to 4 are player lines, 5 to 14 Top 10
    // rows, 15 the tag line and 16 the checksum line.
    struct Case {
        const char* what;
        std::function<QStringList(QStringList)> change;
        RecordsCheck expected;
    } cases[] = {
        {"a line missing",
         [](QStringList l) {
             l.removeAt(3);
             return l;
         },
         RecordsCheck::TooShort},
        {"empty file", [](QStringList) { return QStringList(); }, RecordsCheck::TooShort},
        {"short player line",
         [&](QStringList l) {
             l[2].chop(1);
             return resealed(l);
         },
         RecordsCheck::TooShort},
        {"short Top 10 line",
         [&](QStringList l) {
             l[9].chop(1);
             return resealed(l);
         },
         RecordsCheck::TooShort},
        {"short checksum line",
         [](QStringList l) {
             l[16].chop(1);
             return l;
         },
         RecordsCheck::TooShort},
        {"other game kind",
         [&](QStringList l) {
             // The first character of the tag line names the game kind; any other value gives
             // ForeignTag even with correct sums.
             l[15][0] = QChar(126);
             return resealed(l);
         },
         RecordsCheck::ForeignTag},
        {"other version",
         [&](QStringList l) {
             // The tag line's second character carries the version, checked just like the kind.
             l[15][1] = QLatin1Char('t');
             return resealed(l);
         },
         RecordsCheck::ForeignTag},
        {"network file tag",
         [&](QStringList l) {
             // Characters 2 to 4 of the tag line tell a club file from a network one; a network
             // tag in a club file is refused.
             l[15].replace(2, 3, QStringLiteral("net"));
             return resealed(l);
         },
         RecordsCheck::ForeignTag},
        {"letters in a counter",
         [&](QStringList l) {
             // Columns 20 to 25 of a player line are a counter. One letter among the digits makes
             // the whole field unreadable.
             l[0].replace(20, 6, QStringLiteral("  12a3"));
             return resealed(l);
         },
         RecordsCheck::BadField},
        {"blank rating",
         [&](QStringList l) {
             // Columns 62 to 65 hold the rating. A blank field is not taken as zero but gives
             // BadField.
             l[0].replace(62, 4, QStringLiteral("    "));
             return resealed(l);
         },
         RecordsCheck::BadField},
        {"letters in a Top 10 score",
         [&](QStringList l) {
             // Columns 10 to 16 of a Top 10 line hold its right-justified score.
             l[5].replace(10, 7, QStringLiteral("  seven"));
             return resealed(l);
         },
         RecordsCheck::BadField},
        {"longer lines and a later line",
         [&](QStringList l) {
             // Characters past a line's fields and lines after the checksum line are ignored, as
             // long as the sums cover the lengthened line.
             l[0] += QStringLiteral("xyz");
             l = resealed(l);
             l << QStringLiteral("after");
             return l;
         },
         RecordsCheck::Valid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkRecordsLines(c.change(good), RecordsFileKind::Club), c.expected) << c.what;
}

// A fresh file built by firstClubRecords must parse back with all five slots free and every Top 10
// row empty. It must also have a label other than the example's, CRLF line ends, and exactly 17
// lines.
TEST(ClubFile, FirstContentIsValidAndEmpty) {
    ClubRecords first = firstClubRecords();
    const QByteArray bytes = formatClubRecords(first);
    RecordsCheck why;
    auto read = parseClubRecords(bytes, &why);
    ASSERT_TRUE(read) << int(why);
    EXPECT_EQ(names(*read), (QStringList{"-", "-", "-", "-", "-"}));
    for (const TTop10Row& row : read->top)
        EXPECT_TRUE(row.isEmpty());
    EXPECT_NE(read->label, QStringLiteral("kaq"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(recordsLines(bytes).size(), 17);
}

TEST(ClubFile, PlayersRoundTripWithPasswordsAndCyrillicNames) {
    ClubRecords r = firstClubRecords();
    r.slots[1] = newPlayerRecord(QStringLiteral("Александра Петровна"), QStringLiteral("ab"));
    r.slots[2] = newPlayerRecord(QStringLiteral("Bob"), QString());
    r.slots[3] = newPlayerRecord(QStringLiteral("Chloé"), QStringLiteral("пароль"));
    r.slots[1].Sco = -12;
    r.slots[1].ScoL = -4;
    auto read = parseClubRecords(formatClubRecords(r));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->slots[1].Name, QStringLiteral("Александра")); // first 10 characters
    // A password is padded with spaces to five characters and cut there, so a six-letter password
    // reads back with its first five.
    EXPECT_EQ(read->slots[1].Pw, QStringLiteral("ab   "));
    EXPECT_EQ(read->slots[1].PwCode.size(), 10);
    // PwCode is a ten-character field; the test expects a two-letter password to leave at least
    // its last three characters as spaces.
    EXPECT_TRUE(read->slots[1].PwCode.endsWith(QStringLiteral("   ")));
    EXPECT_EQ(read->slots[1].Sco, -12);
    EXPECT_EQ(read->slots[1].ScoL, -4);
    EXPECT_EQ(read->slots[2].Pw, QStringLiteral("     "));
    // Letters without a place in the file's code page give way to their base letters.
    EXPECT_EQ(read->slots[3].Name, QStringLiteral("Chloe"));
    // This name has eleven characters, so the cut to ten drops the last one, and the letter u with
    // diaeresis falls back to plain u.
    EXPECT_EQ(newPlayerRecord(QStringLiteral("Jürgen Groß"), QString()).Name,
              QStringLiteral("Jurgen Gro"));
    // A character with neither a code-page place nor a base letter becomes '?'.
    EXPECT_EQ(newPlayerRecord(QStringLiteral("李"), QString()).Name, QStringLiteral("?"));
    // Ё and № both have places in code page 1251, so they are kept as they are.
    EXPECT_EQ(newPlayerRecord(QStringLiteral("Ёжик №1"), QString()).Name,
              QStringLiteral("Ёжик №1"));
    EXPECT_EQ(read->slots[3].Pw, QStringLiteral("парол"));
    EXPECT_EQ(read->slots[2].Kon, 0); // a player who has not played yet is not a free slot
    // padPassword keeps a trailing space of its input and pads the rest to five characters.
    EXPECT_EQ(padPassword(QStringLiteral("ab ")), QStringLiteral("ab   "));
}

TEST(ClubFile, ChecksumLineHeadAndLabelSurviveEveryRewrite) {
    auto club = parseClubRecords(example("example.clb"));
    ASSERT_TRUE(club);
    // Three games are recorded, each followed by a write and a read. The checksum line's head and
    // the label must come through every round unchanged.
    for (int game = 0; game < 3; ++game) {
        recordTournamentGame(*club, 1, TournamentResult::Won);
        club = parseClubRecords(formatClubRecords(*club));
        ASSERT_TRUE(club);
        EXPECT_EQ(club->checksumLine.left(10), QStringLiteral("Talvernkaq"));
        EXPECT_EQ(club->label, QStringLiteral("kaq"));
    }
}

TEST(ClubTable, PutBackPlayerKeepsTheTableSortedByScore) {
    struct Case {
        const char* what;
        // Players go into slots 1 onward, named "1", "2", and so on, so names() shows where each
        // one moved.
        std::vector<int> table; // Sco of slots 1..; missing slots are free
        int working;
        int slot;
        QStringList after;
    } cases[] = {
        {"empty table", {}, 0, 1, {"W", "-", "-", "-", "-"}},
        {"tie goes above", {9, 5, 2}, 5, 2, {"1", "W", "2", "3", "-"}},
        {"between", {9, 5, 2}, 3, 3, {"1", "2", "W", "3", "-"}},
        {"below all, room left", {9, 5, 2}, -1, 4, {"1", "2", "3", "W", "-"}},
        {"below all of a full table replaces the fifth",
         {9, 8, 7, 6, 5},
         1,
         5,
         {"1", "2", "3", "4", "W"}},
        {"into a full table pushes the fifth out",
         {9, 8, 7, 6, 5},
         8,
         2,
         {"1", "W", "2", "3", "4"}},
        {"top of a full table", {9, 8, 7, 6, 5}, 10, 1, {"W", "1", "2", "3", "4"}},
    };
    // putBackPlayer places the slot-6 player "W" by Sco and returns its slot. On a tie W goes
    // above: with 9, 5, 2 and W at 5, W takes slot 2. In a full table W pushes the fifth player
    // out, or replaces it when W is below everyone.
    for (const Case& c : cases) {
        ClubRecords r = firstClubRecords();
        for (size_t i = 0; i < c.table.size(); ++i)
            r.slots[i + 1] = player(QByteArray::number(int(i + 1)).constData(), c.table[i]);
        r.slots[6] = player("W", c.working);
        EXPECT_EQ(putBackPlayer(r), c.slot) << c.what;
        EXPECT_EQ(names(r), c.after) << c.what;
    }
}

TEST(ClubTable, TakeOutPlayerMovesTheOthersUp) {
    ClubRecords r = firstClubRecords();
    for (int i = 1; i <= 5; ++i)
        r.slots[i] = player(QByteArray::number(i).constData(), 10 - i);
    // The taken player is copied to slot 6, the players below move up one, and the last slot
    // becomes free. Taking slot 4 next leaves two free slots.
    takeOutPlayer(r, 2);
    EXPECT_EQ(r.slots[6].Name, QStringLiteral("2"));
    EXPECT_EQ(names(r), (QStringList{"1", "3", "4", "5", "-"}));
    takeOutPlayer(r, 4);
    EXPECT_EQ(names(r), (QStringList{"1", "3", "4", "-", "-"}));
}

TEST(ClubTable, OfferTop10PlacesAndTies) {
    auto full = [] {
        ClubRecords r = firstClubRecords();
        // The table has scores 9, 8, 8, 6, 5, 4, 3, 2, 1, 0, each right-justified to width 7.
        const int scores[10] = {9, 8, 8, 6, 5, 4, 3, 2, 1, 0};
        for (int i = 0; i < 10; ++i)
            r.top[i] = {QStringLiteral("p%1").arg(i + 1),
                        QString::number(scores[i]).rightJustified(7)};
        return r;
    };
    struct Case {
        int score;
        int place;
    } cases[] = {{10, 1}, {9, 1}, {8, 2}, {7, 4}, {0, 10}, {-1, 11}};
    // offerTop10 ranks the cycle score ScoL, not Sco, returning the place taken or 11 for none.
    // Ties go above, so 8 takes place 2 above both 8s, 7 takes place 4, and 0 takes place 10. -1
    // gets 11 and leaves the table as it was.
    for (const Case& c : cases) {
        ClubRecords r = full();
        const QStringList before = topNames(r);
        r.slots[6] = player("W", 0);
        r.slots[6].ScoL = c.score;
        EXPECT_EQ(offerTop10(r), c.place) << c.score;
        if (c.place == 11) {
            EXPECT_EQ(topNames(r), before);
            continue;
        }
        EXPECT_EQ(r.top[c.place - 1].Name, QStringLiteral("W")) << c.score;
        EXPECT_EQ(r.top[c.place - 1].Score, QString::number(c.score).rightJustified(7));
        // Rows below moved down one place; the last row fell out.
        for (int i = c.place; i < 10; ++i)
            EXPECT_EQ(topNames(r)[i], before[i - 1]) << c.score << " row " << i + 1;
    }
    // An empty table takes any score, negative ones too, from the top down.
    ClubRecords empty = firstClubRecords();
    // In an empty table, -3 takes place 1, -5 then lands below it at 2, and -3 again ties the
    // first row and goes above it.
    empty.slots[6] = player("A", 0);
    empty.slots[6].ScoL = -3;
    EXPECT_EQ(offerTop10(empty), 1);
    empty.slots[6].ScoL = -5;
    EXPECT_EQ(offerTop10(empty), 2);
    empty.slots[6].ScoL = -3;
    EXPECT_EQ(offerTop10(empty), 1); // a tie goes above
}

// rate gives R + K·(x − E) with E = 1/(1 + 10^((O − R)/400)), where K is picked by R, and rounds
// halves to even. For 1200 against 1600, E = 1/11. A win then gives 1200 + 30·10/11 ≈ 1227.
TEST(Rating, RateTable) {
    struct Case {
        int R, O;
        double x;
        int expected;
    } cases[] = {
        {1200, 1200, 1, 1215},   {1200, 1200, 0, 1185},
        {1200, 1200, 0.5, 1200}, {1499, 1499, 1, 1514}, // K 30 below 1500
        {1500, 1500, 1, 1508},                          // K 15: 1507.5 rounds to even
        {1501, 1501, 1, 1508},                          // 1508.5 rounds to even
        {2399, 2399, 0, 2392},                          // 2391.5 -> 2392
        {2400, 2400, 1, 2405},                          // K 10
        {1200, 1600, 1, 1227},                          // expected score 0.0909: 1200 + 27.27
        {1600, 1200, 0, 1586},                          // 1600 - 15 * 0.909 = 1586.36
    };
    for (const Case& c : cases)
        EXPECT_EQ(rate(c.R, c.O, c.x), c.expected) << c.R << " vs " << c.O << " x " << c.x;
}

TEST(Tournament, ACycleOfTenGamesResetsTheCycleAndEntersTheTop10) {
    ClubRecords r = firstClubRecords();
    r.slots[1] = player("Old", 3);
    r.slots[1].Kon = 30;
    r.slots[6] = newPlayerRecord(QStringLiteral("Neo"), QStringLiteral("pw"));
    const TournamentResult results[10] = {TournamentResult::Won,   TournamentResult::Won,
                                          TournamentResult::Lost,  TournamentResult::Won,
                                          TournamentResult::Drawn, TournamentResult::Won,
                                          TournamentResult::Won,   TournamentResult::Lost,
                                          TournamentResult::Won,   TournamentResult::Won};
    // The first game is a new player's (mode 6); later games use the player's slot.
    int mode = 6;
    TournamentOutcome out;
    for (int game = 0; game < 10; ++game) {
        out = recordTournamentGame(r, mode, results[game]);
        ASSERT_GE(out.slot, 1);
        EXPECT_EQ(r.slots[out.slot].Name, QStringLiteral("Neo"));
        EXPECT_EQ(out.cycleComplete, game == 9);
        mode = out.slot;
    }
    const TPlayerRecord& neo = r.slots[out.slot];
    // Seven wins and two losses give 7 − 2 = 5, with the draw adding nothing. The tenth game
    // closes the cycle: the L counters drop to zero, the cycle score of 5 takes Top 10 place 1,
    // and the table puts the new player at 5 above the old one at 3.
    EXPECT_EQ(out.cycleScore, 7 - 2);
    EXPECT_EQ(out.place, 1);
    EXPECT_EQ(r.top[0].Name, QStringLiteral("Neo"));
    EXPECT_EQ(r.top[0].Score, QStringLiteral("      5"));
    EXPECT_EQ(std::vector<int>({neo.Kon, neo.Win, neo.Won, neo.Nih, neo.Sco}),
              std::vector<int>({10, 7, 2, 1, 5}));
    EXPECT_EQ(std::vector<int>({neo.KonL, neo.WinL, neo.WonL, neo.NihL, neo.ScoL}),
              std::vector<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(names(r), (QStringList{"Neo", "Old", "-", "-", "-"})); // 5 above 3
    EXPECT_GT(neo.Rating, 1200);
    EXPECT_LT(neo.PcRating, 1200);
    // One more game starts the next cycle; Kon keeps counting.
    recordTournamentGame(r, 1, TournamentResult::Lost);
    // Kon keeps counting to 11, while the new cycle starts with KonL 1 and ScoL −1 for the loss.
    EXPECT_EQ(r.slots[out.slot].Kon, 11);
    EXPECT_EQ(r.slots[out.slot].KonL, 1);
    EXPECT_EQ(r.slots[out.slot].ScoL, -1);
}

TEST(Tournament, WonGameMovesBothRatings) {
    TPlayerRecord r = newPlayerRecord(QStringLiteral("A"), QString());
    // A win from a fresh record moves Rating up by 15 and PcRating down by 15.
    applyTournamentResult(r, TournamentResult::Won);
    EXPECT_EQ(r.Rating, 1215);
    EXPECT_EQ(r.PcRating, 1185);
    // counterTexts gives the counters as right-justified text: the first is six characters wide
    // and the sixth two.
    EXPECT_EQ(r.counterTexts()[0], QStringLiteral("     1"));
    EXPECT_EQ(r.counterTexts()[5], QStringLiteral(" 1"));
}

TEST(NetFile, ReadsTheExampleAndWritesItBackUnchanged) {
    auto net = parseNetRecords(example("example.net"));
    ASSERT_TRUE(net);
    // Two of the ten entries are used. Names keep their padding to ten characters, and writing
    // back gives the same bytes.
    EXPECT_EQ(net->entries[0].Date, QStringLiteral("05.12.2026"));
    EXPECT_EQ(net->entries[0].Name2, QStringLiteral("Пётр      "));
    EXPECT_EQ(
        std::vector<int>({net->entries[0].Score1, net->entries[0].Score2, net->entries[0].Games}),
        std::vector<int>({3, 1, 5}));
    EXPECT_EQ(net->entries[1].Name1.trimmed(), QStringLiteral("Boris"));
    for (int i = 2; i < 10; ++i)
        EXPECT_TRUE(net->entries[i].isFree());
    EXPECT_EQ(formatNetRecords(*net), example("example.net"));

    const QStringList lines = recordsLines(example("example.net"));
    for (int l = 0; l < 11; ++l) {
        QStringList changed = lines;
        // Each of the 11 lines gets a '%' at position l·3 wrapped by its length, so each line is
        // hit in a different column. Any such change must fail, whatever code it gives.
        changed[l][l * 3 % changed[l].size()] = QLatin1Char('%');
        EXPECT_NE(checkRecordsLines(changed, RecordsFileKind::Net), RecordsCheck::Valid) << l;
    }
    // Checked as a club file, the network file's 11 lines are too few, so the check stops at
    // TooShort.
    EXPECT_EQ(checkRecordsLines(lines, RecordsFileKind::Club), RecordsCheck::TooShort);
    auto first = firstNetRecords();
    EXPECT_TRUE(parseNetRecords(formatNetRecords(first)));
}

TEST(NetFile, RecordNetGameSeenFromEitherSide) {
    auto net = parseNetRecords(example("example.net"));
    ASSERT_TRUE(net);
    // Boris, at this computer, beats Anna: the second entry (Boris first) moves up.
    recordNetGame(*net, TournamentResult::Won, QStringLiteral("Boris"), QStringLiteral("Anna"),
                  QStringLiteral("06.12.2026"));
    EXPECT_EQ(net->entries[0].Name1.trimmed(), QStringLiteral("Boris"));
    EXPECT_EQ(
        std::vector<int>({net->entries[0].Score1, net->entries[0].Score2, net->entries[0].Games}),
        std::vector<int>({1, 2, 3}));
    EXPECT_EQ(net->entries[1].Name1.trimmed(), QStringLiteral("Anna"));
    // Пётр, now at this computer, loses to Anna: the pair is turned so that
    // Пётр comes first, with the scores turned alike.
    recordNetGame(*net, TournamentResult::Lost, QStringLiteral("Пётр"), QStringLiteral("Anna"),
                  QStringLiteral("07.12.2026 10:00"));
    // The pair's entry stood at 3 to 1 over 5 games, seen from the other name. After the loss it
    // is turned and counted: 1 to 4 over 6 games, seen from this computer's player.
    const TNetEntry& e = net->entries[0];
    // Only the first ten characters of the date text are stored, so the time after the date is
    // dropped.
    EXPECT_EQ(e.Date, QStringLiteral("07.12.2026"));
    EXPECT_EQ(e.Name1.trimmed(), QStringLiteral("Пётр"));
    EXPECT_EQ(e.Name2.trimmed(), QStringLiteral("Anna"));
    EXPECT_EQ(std::vector<int>({e.Score1, e.Score2, e.Games}), std::vector<int>({1, 4, 6}));
    EXPECT_EQ(net->entries[1].Name1.trimmed(), QStringLiteral("Boris"));
    // A drawn game of a new pair goes on top with no score; the rest move down.
    recordNetGame(*net, TournamentResult::Drawn, QStringLiteral("Cleo"), QStringLiteral("Dan"),
                  QStringLiteral("08.12.2026"));
    // A draw adds a game to Games and nothing to either score.
    EXPECT_EQ(
        std::vector<int>({net->entries[0].Score1, net->entries[0].Score2, net->entries[0].Games}),
        std::vector<int>({0, 0, 1}));
    EXPECT_EQ(net->entries[1].Name1.trimmed(), QStringLiteral("Пётр"));
    EXPECT_TRUE(parseNetRecords(formatNetRecords(*net)));
    // Ten more new pairs push every old entry out.
    for (int i = 0; i < 10; ++i)
        recordNetGame(*net, TournamentResult::Won, QStringLiteral("P%1").arg(i),
                      QStringLiteral("O"), QStringLiteral("09.12.2026"));
    // The oldest of the ten new pairs has been pushed down to the last entry.
    EXPECT_EQ(net->entries[9].Name1.trimmed(), QStringLiteral("P0"));
}
