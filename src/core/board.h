#pragma once
// The game itself without any display: the board array, the start position,
// legal steps and jumps, the movable-piece mask, the target test and the
// progress measure.

#include <array>
#include <cstdint>

namespace talvern {

// Rows and columns are numbered 1 to 12; 3 to 10 is the 8x8 field and the two
// outer rows and columns on every side are a border holding 9, so a step or jump
// that would leave the field always meets a non-empty cell.
constexpr int kBoardSize = 12;
constexpr int kFieldFirst = 3;
constexpr int kFieldLast = 10;

enum CellValue : std::uint8_t { Empty = 0, Side1 = 1, Side2 = 2, Border = 9 };

struct Cell {
    int row = 0;
    int col = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline bool isFieldCell(Cell c) {
    return c.row >= kFieldFirst && c.row <= kFieldLast && c.col >= kFieldFirst &&
           c.col <= kFieldLast;
}

// A 12x12 byte array stored row after row: cell (r, c) is byte (r-1)*12 + (c-1).
struct ByteGrid {
    std::array<std::uint8_t, kBoardSize * kBoardSize> bytes{};

    std::uint8_t& at(int row, int col) { return bytes[(row - 1) * kBoardSize + (col - 1)]; }
    std::uint8_t at(int row, int col) const { return bytes[(row - 1) * kBoardSize + (col - 1)]; }
    std::uint8_t& at(Cell c) { return at(c.row, c.col); }
    std::uint8_t at(Cell c) const { return at(c.row, c.col); }
    void fill(std::uint8_t v) { bytes.fill(v); }
    friend bool operator==(const ByteGrid&, const ByteGrid&) = default;
};

using GameBoard = ByteGrid;
using MovableMask = ByteGrid;
// Cells the computer's piece has left during its current chain hold 0; all
// other cells hold 1. A further jump of that chain may not land on a 0.
using ChainVisited = ByteGrid;

// Each side's start corner; its target is the other side's start corner.
struct Corner {
    int firstRow;
    int firstCol;
};
constexpr Corner kSide1Start{3, 3};
constexpr Corner kSide2Start{8, 8};
Corner targetCorner(int side);

void setupBoard(GameBoard& board);
MovableMask computeMovableMask(int side, const GameBoard& board, bool diagonal);
bool isLegalStep(const GameBoard& board, Cell from, Cell to, bool diagonal);
bool isLegalJump(const GameBoard& board, Cell from, Cell to, bool diagonal);
void movePiece(GameBoard& board, Cell from, Cell to);
// A cell and a board as the other program sees them: turned by 180 degrees
// (row and column r become 13 - r), the sides exchanged when swapSides is set.
// The row 0 of "no cell" stays 0.
Cell turnedCell(Cell cell);
ByteGrid turnedGrid(const ByteGrid& grid, bool swapSides);

// A mask in which only the landing cell of the last jump may be picked up.
MovableMask chainMask(Cell landing);
// All 1: set at the start of a game and after every completed turn.
ChainVisited freshChainVisited();

// 0 nobody complete, 1 only side 1, 2 only side 2, 3 both.
int targetState(const GameBoard& board);
bool sideComplete(const GameBoard& board, int side);

// How far a side has come towards the opposite corner, at most 100.
int progressPercent(const GameBoard& board, int side);
int advantage(const GameBoard& board);

// Nearest integer with halves to the even neighbour.
long long roundHalfEven(double x);

int countPieces(const GameBoard& board, int side);

} // namespace talvern
