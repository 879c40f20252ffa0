#pragma once
// The board as the window shows it: the clean board picture (with the
// coordinate labels turned to the first mover), the pieces drawn on it, and
// the piece pictures of the chosen set.

#include "core/artnames.h"
#include "core/board.h"
#include "core/boardgeometry.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace talvern {

// The file that holds the library boards.
inline constexpr const char* kBoardContainer = "FynBoards02.rcc";

class BoardPicture {
public:
    // Loads the picture of a board. A library board whose container cannot be
    // found falls back to board 0; the result tells which board was loaded.
    struct Loaded {
        int board = 0;
        bool containerMissing = false;
    };
    Loaded loadBoardPicture(int board);
    void loadPiecePictures(int pieceSet);

    // Turns the labels to the first mover and puts the clean picture into the
    // board picture.
    void setLabelOrientation(int firstMover);
    // Repaints one cell of the board picture from the board. On a perspective
    // board the pieces of neighbouring rows that overlap the cell are drawn
    // again over it, in row order, so nothing of a moved piece is left behind.
    void drawCell(int row, int col, const GameBoard& board);
    // Clean picture, then every cell row by row.
    void drawAll(const GameBoard& board);
    // The board picture with every piece but the one on a cell (the drag's background).
    QImage imageWithout(Cell cell, const GameBoard& board) const;

    int board() const { return board_; }
    const BoardGeometry& geometry() const { return boardGeometry(board_); }
    int firstMover() const { return firstMover_; }
    const QImage& image() const { return image_; }
    const QImage& clean() const { return clean_; }
    // The piece picture of a side: the first mover is always white.
    const QImage& piece(int side) const;
    const QImage& smallPiece(int side) const;
    // The rectangle of the clean picture that lies under the piece of a cell.
    QRect pieceRect(int row, int col) const;

private:
    void drawPiece(QPainter& painter, int row, int col, int value) const;

public:
private:
    int board_ = 0;
    int pieceSet_ = 1;
    int firstMover_ = 2;
    QImage loaded_; // the picture as loaded, with the labels of a side-2 first mover
    QImage letters_, digits_;
    QImage clean_;
    QImage image_;
    QImage white_, red_, whiteSmall_, redSmall_;
};

} // namespace talvern
