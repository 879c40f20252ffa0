/*
 * Holds one geometry record per board picture and converts between field cells and picture pixels.
 * Flat records place square 40-pixel cells from an offset. Perspective records list row boundaries
 * Y and left field edges L of a trapezoid. boardGeometry picks a record, piecePosition hands it to
 * cellOrigin or pieceBox by its perspective flag, and hitCell maps a picture point back to a cell.
 */
#include "boardgeometry.h"

#include <cmath>

namespace talvern {

namespace {

// Flat pictures are square and their field starts at the same offset on both axes, so one value
// serves as x0 and y0 and one size as width and height.
BoardGeometry flat(int x0, int cell, int size, QPoint letters, QPoint digits) {
    BoardGeometry g;
    g.x0 = x0;
    g.y0 = x0;
    g.cell = cell;
    g.picture = {size, size};
    g.lettersStrip = letters;
    g.digitsStrip = digits;
    return g;
}

BoardGeometry perspective(QSize picture, std::array<int, 9> Y, std::array<int, 9> L, int W,
                          QPoint letters, QPoint digits) {
    BoardGeometry g;
    g.perspective = true;
    g.picture = picture;
    g.Y = Y;
    g.L = L;
    g.W = W;
    g.lettersStrip = letters;
    g.digitsStrip = digits;
    return g;
}

// Boards 8 and 9 are drawn 623 x 355: their field is 499 pixels wide at its
// lower edge and would not fit a 374-pixel picture.
std::array<BoardGeometry, kBoardCount> makeTable() {
    // clang-format off
    return {{
        flat(12, 40, 344, {25, 332}, {1, 24}),
        flat(19, 40, 358, {34, 341}, {7, 32}),
        flat(19, 40, 358, {34, 341}, {7, 32}),
        flat(20, 40, 359, {34, 342}, {8, 32}),
        flat(20, 40, 359, {34, 344}, {5, 34}),
        flat(31, 40, 380, {44, 354}, {17, 44}),
        flat(27, 40, 374, {43, 350}, {16, 40}),
        flat(12, 40, 344, {25, 332}, {1, 24}),
        perspective({623, 355}, {19, 47, 77, 110, 144, 181, 219, 261, 305}, {115, 110, 105, 98, 92, 85, 79, 70, 62}, 393, {85, 310}, {47, 26}),
        perspective({623, 355}, {20, 48, 78, 111, 145, 181, 220, 262, 307}, {115, 110, 104, 98, 92, 85, 78, 70, 62}, 393, {85, 310}, {45, 26}),
        perspective({623, 355}, {19, 47, 78, 110, 145, 181, 220, 261, 305}, {115, 110, 104, 98, 92, 85, 78, 70, 62}, 393, {85, 310}, {44, 27}),
        perspective({595, 366}, {14, 42, 73, 105, 139, 176, 215, 256, 300}, {102, 97, 91, 85, 79, 72, 65, 57, 50}, 393, {70, 302}, {38, 21}),
        perspective({566, 344}, {16, 44, 75, 107, 141, 178, 216, 258, 302}, {88, 82, 77, 71, 64, 58, 51, 43, 34}, 393, {55, 307}, {14, 22}),
        perspective({623, 354}, {19, 47, 77, 110, 144, 181, 218, 261, 305}, {115, 110, 104, 98, 92, 85, 78, 70, 62}, 393, {83, 308}, {44, 24}),
        perspective({632, 369}, {20, 48, 78, 111, 145, 182, 219, 262, 306}, {120, 115, 109, 103, 96, 90, 83, 75, 63}, 393, {88, 310}, {52, 27}),
        perspective({632, 369}, {20, 48, 78, 111, 145, 182, 219, 262, 306}, {120, 115, 109, 103, 96, 90, 83, 75, 63}, 393, {88, 310}, {52, 27}),
        perspective({695, 409}, {41, 70, 100, 133, 167, 204, 241, 284, 326}, {148, 144, 138, 133, 126, 120, 112, 105, 96}, 395, {118, 332}, {80, 49}),
        perspective({569, 337}, {14, 42, 72, 105, 138, 176, 214, 255, 300}, {88, 83, 76, 71, 65, 58, 51, 43, 35}, 393, {53, 305}, {17, 20}),
        perspective({625, 356}, {20, 48, 78, 111, 145, 182, 220, 262, 305}, {116, 111, 106, 98, 93, 86, 79, 71, 63}, 393, {89, 311}, {53, 27}),
        perspective({549, 337}, {17, 44, 73, 106, 141, 178, 216, 256, 304}, {80, 74, 68, 63, 55, 50, 42, 36, 26}, 393, {44, 307}, {10, 24}),
        perspective({683, 553}, {85, 113, 144, 177, 212, 249, 287, 330, 372}, {142, 137, 131, 125, 119, 112, 105, 98, 90}, 393, {110, 382}, {68, 92}),
        perspective({605, 370}, {21, 49, 80, 112, 146, 183, 222, 263, 308}, {111, 106, 100, 94, 88, 81, 74, 66, 58}, 393, {77, 313}, {36, 28}),
        perspective({594, 394}, {17, 45, 75, 108, 142, 179, 217, 259, 303}, {100, 96, 89, 83, 77, 70, 63, 56, 48}, 393, {68, 316}, {23, 22}),
        perspective({572, 383}, {13, 41, 72, 104, 139, 175, 214, 255, 299}, {88, 83, 77, 72, 65, 59, 52, 45, 36}, 393, {55, 302}, {23, 19}),
        perspective({571, 412}, {54, 83, 114, 147, 181, 219, 258, 300, 341}, {88, 83, 78, 71, 66, 60, 53, 44, 36}, 393, {55, 352}, {10, 60}),
    }};
    // clang-format on
}

// std::nearbyint follows the current rounding mode; under the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// trunc((v - origin) / cell) + 3, cutting toward zero.
int flatIndex(int v, int origin, int cell) {
    // Example on board 0 (origin 12, cell 40): a point at 100 gives trunc(88 / 40) = 2, plus 3, so
    // row or column 5.
    return static_cast<int>(std::trunc(static_cast<double>(v - origin) / cell)) + 3;
}

} // namespace

const BoardGeometry& boardGeometry(int board) {
    // The table is built on the first call only; an index outside 0 to kBoardCount - 1 falls back
    // to board 0.
    static const std::array<BoardGeometry, kBoardCount> table = makeTable();
    return table[static_cast<std::size_t>(board >= 0 && board < kBoardCount ? board : 0)];
}

QPoint cellOrigin(const BoardGeometry& g, int row, int col) {
    // Row and column 3 start at (x0, y0) and each further cell adds one cell width, e.g. board 0,
    // row 3, column 5 gives (92, 12).
    return {(col - 3) * g.cell + g.x0, (row - 3) * g.cell + g.y0};
}

// Column comes before row here, unlike piecePosition. k = row - 3 picks the row's boundaries Y[k]
// and Y[k+1]. midLeft is the field's left edge halfway down the row, and the row is W plus twice
// midLeft's inset from L[0], split into eight. The box centres on the cell and shifts 20 up and
// left. Board 8, row 3, column 3: midLeft = 110 + 2, width = 399 / 8 = 49.875, x = 112 + 25 - 20 =
// 117, y = 14 + 19 - 20 = 13.
QPoint pieceBox(const BoardGeometry& g, int col, int row) {
    const std::size_t k = static_cast<std::size_t>(row - 3);
    const int midLeft = g.L[k + 1] + roundEven((g.L[k] - g.L[k + 1]) / 2.0);
    const double cellWidth = ((g.L[0] - midLeft) * 2.0 + g.W) / 8.0;
    const int x = midLeft + roundEven((col - 3 + 0.5) * cellWidth) - 20;
    const int y = roundEven((g.Y[k + 1] - g.Y[k]) / 2.0) + g.Y[k] - 20;
    return {x, y};
}

QPoint piecePosition(const BoardGeometry& g, int row, int col) {
    return g.perspective ? pieceBox(g, col, row) : cellOrigin(g, row, col);
}

Cell hitCell(const BoardGeometry& g, QPoint p) {
    if (!g.perspective) {
        const Cell c{flatIndex(p.y(), g.y0, g.cell), flatIndex(p.x(), g.x0, g.cell)};
        return isFieldCell(c) ? c : Cell{0, 0};
    }
    Cell found{0, 0};
    // Perspective boxes form no regular grid, so all 64 boxes are tested with their edges
    // excluded; where boxes overlap, the last match in row-then-column order wins.
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            const QPoint b = pieceBox(g, c, r);
            if (b.x() < p.x() && p.x() < b.x() + 40 && b.y() < p.y() && p.y() < b.y() + 40)
                found = {r, c};
        }
    }
    return found;
}

} // namespace talvern
