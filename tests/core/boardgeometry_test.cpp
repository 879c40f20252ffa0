#include "core/boardgeometry.h"

#include <gtest/gtest.h>

using namespace talvern;

TEST(BoardGeometry, FlatCellOriginAndHit) {
    const BoardGeometry& g = boardGeometry(0);
    EXPECT_EQ(cellOrigin(g, 3, 3), QPoint(12, 12));
    EXPECT_EQ(cellOrigin(g, 10, 10), QPoint(292, 292));
    EXPECT_EQ(cellOrigin(boardGeometry(5), 4, 6), QPoint(31 + 3 * 40, 31 + 40));
    struct Case {
        QPoint p;
        Cell cell;
    } cases[] = {
        {{12, 12}, {3, 3}},      {{51, 51}, {3, 3}},      {{52, 12}, {3, 4}},
        {{331, 331}, {10, 10}},  {{332, 100}, {0, 0}}, // right of the field
        {{12 - 39, 60}, {4, 3}}, // up to one cell left of column 3 still counts as column 3
        {{60, 12 - 39}, {3, 4}}, {{12 - 40, 60}, {0, 0}}, // a whole cell left of it does not
        {{200, 400}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitCell(g, c.p), c.cell) << c.p.x() << "," << c.p.y();
}

TEST(BoardGeometry, PerspectivePieceBox) {
    const BoardGeometry& g = boardGeometry(8);
    // midLeft = 110 + round(2.5) = 112; cell width 399 / 8; x = 112 + round(24.9375) - 20.
    EXPECT_EQ(pieceBox(g, 3, 3), QPoint(117, 13));
    // Row 4: midLeft = 105 + round(2.5) = 107; width 409 / 8; x = 107 + 26 - 20.
    EXPECT_EQ(pieceBox(g, 3, 4), QPoint(113, 42));
    // The right edge mirrors the left: the last column's box is symmetric to the first.
    for (int row = 3; row <= 10; ++row) {
        const QPoint left = pieceBox(g, 3, row), right = pieceBox(g, 10, row);
        const double centre = g.L[0] + g.W / 2.0;
        EXPECT_NEAR((left.x() + 20 + right.x() + 20) / 2.0, centre, 1.5) << row;
    }
}

TEST(BoardGeometry, PerspectiveOverlapPicksTheLowerRow) {
    const BoardGeometry& g = boardGeometry(8);
    // (130, 48) lies in the box of row 3 (y 13..53) and of row 4 (y 42..82).
    EXPECT_EQ(hitCell(g, {130, 48}), (Cell{4, 3}));
    EXPECT_EQ(hitCell(g, {130, 30}), (Cell{3, 3}));
    // Box edges are outside (strict on both sides).
    EXPECT_EQ(hitCell(g, {117, 30}), (Cell{0, 0}));
    EXPECT_EQ(hitCell(g, {5, 5}), (Cell{0, 0}));
}

TEST(BoardGeometry, EveryCellCentreHitsItsCellOnEveryBoard) {
    for (int board = 0; board < kBoardCount; ++board) {
        const BoardGeometry& g = boardGeometry(board);
        EXPECT_EQ(g.perspective, isPerspectiveBoard(board));
        for (int r = 3; r <= 10; ++r) {
            for (int c = 3; c <= 10; ++c) {
                const QPoint centre = piecePosition(g, r, c) + QPoint(20, 20);
                EXPECT_EQ(hitCell(g, centre), (Cell{r, c})) << board << ": " << r << "," << c;
                // Every piece lies inside its picture.
                EXPECT_GE(piecePosition(g, r, c).x(), 0) << board;
                EXPECT_LE(piecePosition(g, r, c).x() + 40, g.picture.width()) << board;
                EXPECT_LE(piecePosition(g, r, c).y() + 40, g.picture.height()) << board;
            }
        }
    }
}
