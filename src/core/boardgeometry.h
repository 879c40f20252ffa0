#pragma once
// Board geometry: where the field's cells lie in each board picture, and which
// cell a point of the picture falls on. Indices 0 to 7 are flat boards with
// square cells, 8 to 24 perspective boards whose field is a trapezoid.

#include "core/board.h"

#include <QPoint>
#include <QSize>

#include <array>

namespace talvern {

constexpr int kBoardCount = 25;
constexpr int kFirstPerspectiveBoard = 8;

struct BoardGeometry {
    bool perspective = false;
    QSize picture;
    QPoint lettersStrip;
    QPoint digitsStrip;
    // Flat boards.
    int x0 = 0, y0 = 0, cell = 40;
    // Perspective boards: the nine row boundaries from the top of row 3 to the
    // bottom of row 10, the left edge of the field at each, the top width.
    std::array<int, 9> Y{};
    std::array<int, 9> L{};
    int W = 0;
};

const BoardGeometry& boardGeometry(int board);
inline bool isPerspectiveBoard(int board) {
    return board >= kFirstPerspectiveBoard;
}

// Flat boards: the top-left pixel of a cell.
QPoint cellOrigin(const BoardGeometry& g, int row, int col);
// Perspective boards: the top-left pixel of the 40x40 box the piece of a cell is drawn in.
QPoint pieceBox(const BoardGeometry& g, int col, int row);
// The top-left pixel where the piece of a cell is drawn, on either kind of board.
QPoint piecePosition(const BoardGeometry& g, int row, int col);
// The cell under a point of the picture; {0, 0} when the point is off the field.
Cell hitCell(const BoardGeometry& g, QPoint p);

} // namespace talvern
