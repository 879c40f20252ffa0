/*
 * Covers the notation layer. cellName names a board cell by a letter and a digit whose orientation
 * follows the first mover. MoveHistory keeps four header lines followed by numbered move lines
 * that hold one entry per side. The saved-position text stores the board as eight digit lines plus
 * the first mover, and reading it back validates every character.
 */
#include "core/notation.h"

#include <gtest/gtest.h>

using namespace talvern;

// With side 2 first, columns 3 to 10 give A to H and rows 10 to 3 give 1 to 8. With side 1 first
// both axes reverse, so (5,8) is C3: column 8 is third counting down from 10, and row 5 is third
// counting up from 3.
TEST(Notation, CellNamesForBothFirstMovers) {
    struct Case {
        Cell cell;
        int firstMover;
        const char* name;
    } cases[] = {
        {{10, 3}, 2, "A1"}, {{3, 10}, 2, "H8"}, {{8, 10}, 2, "H3"}, {{10, 10}, 2, "H1"},
        {{3, 10}, 1, "A1"}, {{10, 3}, 1, "H8"}, {{3, 3}, 1, "H1"},  {{5, 8}, 1, "C3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellName(c.cell, c.firstMover), QLatin1String(c.name))
            << c.cell.row << "," << c.cell.col << " first " << c.firstMover;
}

TEST(Notation, HistoryLines) {
    MoveHistory h;
    // start writes four header lines: date, time, the two names joined by "/", and a single space.
    h.start(QDateTime(QDate(2026, 3, 7), QTime(9, 5)), QStringLiteral("You"),
            QStringLiteral("Computer"), 2);
    EXPECT_EQ(h.lines(), (QStringList{"07.03.2026", "09:05", "You/Computer", " "}));
    h.addMoveToHistory(2, {8, 10}, {7, 10}); // H3:H4
    h.addMoveToHistory(1, {5, 5}, {6, 5});   // C6:C5
    EXPECT_EQ(h.lines().last(), QStringLiteral("01. H3:H4 C6:C5"));
    // A chain H3-H5-F5 is written from its first cell to its last.
    h.addMoveToHistory(2, {8, 10}, {6, 8});
    EXPECT_EQ(h.lines().last(), QStringLiteral("02. H3:F5"));
    for (int i = 0; i < 200; ++i)
        h.addMoveToHistory(i % 2 ? 2 : 1, {5, 5}, {6, 5});
    EXPECT_TRUE(h.lines()[4 + 99].startsWith(QStringLiteral("100. ")))
        << h.lines()[4 + 99].toStdString();
}

TEST(Notation, HistoryWhenTheOpponentBegins) {
    MoveHistory h;
    h.start(QDateTime::currentDateTime(), QStringLiteral("Ann"), QStringLiteral("Computer"), 1);
    h.addMoveToHistory(1, {5, 5}, {6, 5}); // side 1 first: column 5 is F, row 5 is 3 -> F3:F4
    h.addMoveToHistory(2, {8, 10}, {7, 10});
    EXPECT_EQ(h.lines().last(), QStringLiteral("01. F3:F4 A6:A5"));
}

// A pass stands as "--" in its side's place; the numbering goes on.
TEST(Notation, HistoryWithPasses) {
    for (int firstMover : {1, 2}) {
        const int second = firstMover == 1 ? 2 : 1;
        MoveHistory h;
        h.start(QDateTime(QDate(2026, 1, 2), QTime(3, 4)), "A", "B", firstMover);
        h.addPassToHistory(firstMover);
        h.addMoveToHistory(second, {5, 5}, {6, 5});
        h.addMoveToHistory(firstMover, {8, 10}, {7, 10});
        h.addPassToHistory(second);
        h.addPassToHistory(firstMover);
        h.addPassToHistory(second);
        // mid(4) drops the four header lines.
        QStringList rest = h.lines().mid(4);
        ASSERT_EQ(rest.size(), 3) << firstMover;
        EXPECT_TRUE(rest[0].startsWith("01. -- ")) << rest[0].toStdString();
        EXPECT_TRUE(rest[1].startsWith("02. ") && rest[1].endsWith(" --")) << rest[1].toStdString();
        EXPECT_EQ(rest[2], "03. -- --");
        EXPECT_EQ(h.moveNumber(), 4);
    }
}

// Eight board lines of eight digits, each ended by CRLF, start with the side-1 corner, and a ninth
// line holds the first mover.
TEST(SavedPosition, RoundTripAndRefusals) {
    GameBoard b;
    setupBoard(b);
    const QByteArray file = writeSavedPosition(b, 2);
    EXPECT_TRUE(file.startsWith("11100000\r\n11100000\r\n11100000\r\n00000000\r\n"));
    EXPECT_TRUE(file.endsWith("00000222\r\n2\r\n"));
    auto pos = readSavedPosition(file);
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->board, b);
    EXPECT_EQ(pos->firstMover, 2);
    EXPECT_EQ(readSavedPosition(writeSavedPosition(b, 1))->firstMover, 1);

    // Without a readable ninth line the first mover falls back to 2. "1 " with a trailing space
    // falls back too, while a bare "1" without a line ending is read.
    QByteArray noLine9 = file.left(file.lastIndexOf("2\r\n"));
    EXPECT_EQ(readSavedPosition(noLine9 + "\r\n")->firstMover, 2);
    EXPECT_EQ(readSavedPosition(noLine9 + "1 \r\n")->firstMover, 2);
    EXPECT_EQ(readSavedPosition(noLine9 + "1")->firstMover, 1);

    QString why;
    QByteArray bad = file;
    // Only the digits 0 to 2 are board cells. A refusal fills why, and a non-digit, a short file,
    // an empty file or an oversized one are refused as well.
    bad[3] = '3';
    EXPECT_FALSE(readSavedPosition(bad, &why));
    EXPECT_FALSE(why.isEmpty());
    bad = file;
    bad[2] = 'x';
    EXPECT_FALSE(readSavedPosition(bad));
    EXPECT_FALSE(readSavedPosition("1110\r\n"));
    EXPECT_FALSE(readSavedPosition(QByteArray()));
    EXPECT_FALSE(readSavedPosition(QByteArray(100000, '1')));
}
