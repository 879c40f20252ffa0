/*
 * Holds the board rules: setup with borders and the two 3x3 starting corners, the legality of
 * steps and jumps, the mask of pieces able to move, turning the board by half a turn, and the win
 * and progress measures. Diagonal moves count only when the diagonal flag is set. Progress sums
 * the distances of a side's pieces from a centre point and scales the result to a percentage
 * capped at 100. Advantage is side 2's progress minus side 1's.
 */
#include "board.h"

#include <cmath>

namespace talvern {

namespace {

struct Direction {
    int dr;
    int dc;
    bool diagonal;
};

// The first four directions are orthogonal and the last four diagonal; hasMove skips the diagonal
// ones when the flag is off.
constexpr std::array<Direction, 8> kDirections{{
    {-1, 0, false},
    {1, 0, false},
    {0, -1, false},
    {0, 1, false},
    {-1, -1, true},
    {-1, 1, true},
    {1, -1, true},
    {1, 1, true},
}};

bool isPiece(std::uint8_t v) {
    return v == Side1 || v == Side2;
}

// A jump may pass over either side's piece but must land on an Empty cell two away; a Border cell
// in the middle does not count.
bool canJumpFrom(const GameBoard& b, int r, int c, const Direction& d) {
    return isPiece(b.at(r + d.dr, c + d.dc)) && b.at(r + 2 * d.dr, c + 2 * d.dc) == Empty;
}

// Returns at the first allowed direction that has an empty neighbour or a possible jump.
bool hasMove(const GameBoard& b, int r, int c, bool diagonal) {
    for (const Direction& d : kDirections) {
        if (d.diagonal && !diagonal)
            continue;
        if (b.at(r + d.dr, c + d.dc) == Empty || canJumpFrom(b, r, c, d))
            return true;
    }
    return false;
}

bool directionAllowed(int dr, int dc, bool diagonal) {
    if (dr == 0 || dc == 0)
        return true;
    return diagonal;
}

} // namespace

Corner targetCorner(int side) {
    return side == Side1 ? kSide2Start : kSide1Start;
}

void setupBoard(GameBoard& board) {
    // The fill must come first: border marking and piece placement then overwrite only their own
    // cells.
    board.fill(Empty);
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c)
            if (!isFieldCell({r, c}))
                board.at(r, c) = Border;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            board.at(kSide1Start.firstRow + i, kSide1Start.firstCol + j) = Side1;
            board.at(kSide2Start.firstRow + i, kSide2Start.firstCol + j) = Side2;
        }
    }
}

MovableMask computeMovableMask(int side, const GameBoard& board, bool diagonal) {
    MovableMask mask;
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            if (board.at(r, c) == side && hasMove(board, r, c, diagonal))
                mask.at(r, c) = 1;
    return mask;
}

bool isLegalStep(const GameBoard& board, Cell from, Cell to, bool diagonal) {
    const int dr = to.row - from.row;
    const int dc = to.col - from.col;
    if (!isFieldCell(to) || board.at(to) != Empty)
        return false;
    // Limits a step to one of the eight neighbours and rejects staying in place.
    if (std::abs(dr) > 1 || std::abs(dc) > 1 || (dr == 0 && dc == 0))
        return false;
    return directionAllowed(dr, dc, diagonal);
}

bool isLegalJump(const GameBoard& board, Cell from, Cell to, bool diagonal) {
    const int dr = to.row - from.row;
    const int dc = to.col - from.col;
    if (!isFieldCell(to) || board.at(to) != Empty)
        return false;
    // Each offset must be 0 or ±2 and not both 0, so (2, -2) passes and (2, 1) fails.
    const bool shape =
        (dr == 0 || std::abs(dr) == 2) && (dc == 0 || std::abs(dc) == 2) && (dr != 0 || dc != 0);
    if (!shape || !directionAllowed(dr, dc, diagonal))
        return false;
    // Any non-Empty middle cell passes here, so a Border cell passes too, unlike canJumpFrom,
    // which needs a piece.
    return board.at(from.row + dr / 2, from.col + dc / 2) != Empty;
}

Cell turnedCell(Cell cell) {
    // Row 0 is returned unchanged. Other cells turn by half a turn on 1..12, so (1, 1) becomes
    // (12, 12).
    return cell.row == 0 ? cell : Cell{13 - cell.row, 13 - cell.col};
}

ByteGrid turnedGrid(const ByteGrid& grid, bool swapSides) {
    ByteGrid turned;
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 12; ++c) {
            const std::uint8_t v = grid.at(13 - r, 13 - c);
            const bool exchange = swapSides && (v == Side1 || v == Side2);
            // Side1 + Side2 - v exchanges the two side values; every other value is kept as it is.
            turned.at(r, c) = exchange ? static_cast<std::uint8_t>(Side1 + Side2 - v) : v;
        }
    return turned;
}

void movePiece(GameBoard& board, Cell from, Cell to) {
    board.at(to) = board.at(from);
    board.at(from) = Empty;
}

// Marks only the landing cell, so the chain's piece is the only one that may move.
MovableMask chainMask(Cell landing) {
    MovableMask mask;
    mask.at(landing) = 1;
    return mask;
}

ChainVisited freshChainVisited() {
    ChainVisited v;
    // Starts with every cell marked 1.
    v.fill(1);
    return v;
}

bool sideComplete(const GameBoard& board, int side) {
    const Corner t = targetCorner(side);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (board.at(t.firstRow + i, t.firstCol + j) != side)
                return false;
    return true;
}

int targetState(const GameBoard& board) {
    const bool one = sideComplete(board, Side1);
    const bool two = sideComplete(board, Side2);
    // Gives 0 when neither side is complete, 1 for side 1 only, 2 for side 2 only, and 3 for both.
    return (one ? 1 : 0) + (two ? 2 : 0);
}

long long roundHalfEven(double x) {
    // In the default rounding mode, ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(x));
}

int progressPercent(const GameBoard& board, int side) {
    const double centre = side == Side1 ? 9.0 : 4.0;
    double sum = 0.0;
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            if (board.at(r, c) == side)
                sum += std::hypot(r - centre, c - centre);
    // When the rounded term is 0, c is 54, and 54 × 1.85185… gives 100. When the term is 27, c is
    // 27, giving 50.
    const long long c = 54 - roundHalfEven(sum - 4.0 - 4.0 * std::sqrt(2.0));
    // With fewer than nine pieces (a loaded position) the sum is smaller than
    // any full corner's; the progress still stops at 100.
    return static_cast<int>(
        std::min(100LL, roundHalfEven(static_cast<double>(c) * 1.8518518518518518518)));
}

int advantage(const GameBoard& board) {
    // Positive when side 2 is further along than side 1.
    return progressPercent(board, Side2) - progressPercent(board, Side1);
}

int countPieces(const GameBoard& board, int side) {
    int n = 0;
    // Counts over every byte of the board, not only the field cells.
    for (std::uint8_t v : board.bytes)
        n += v == side ? 1 : 0;
    return n;
}

} // namespace talvern
