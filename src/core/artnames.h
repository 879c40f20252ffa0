#pragma once
// Resource names of the board pictures, the piece sets and the language flags.

#include <QString>

namespace talvern {

// The picture name of a board (0..24) and the base name of its two strips
// (the base followed by "G" for letters, "V" for digits).
QString boardPictureName(int board);
QString boardStripBase(int board);

struct BoardNames {
    QString picture; // resource path of the board
    QString letters; // letters strip
    QString digits;  // digits strip
};
// Boards 0 and 7 are compiled in; the others live in the board container.
BoardNames boardNames(int board);
bool isBuiltInBoard(int board);

struct PieceNames {
    QString white, red, whiteSmall, redSmall, firstFigure, secondFigure;
};
// Piece set 0..3 (other values read as set 1): the first mover's piece is the
// white one, the second mover's the red one.
PieceNames pieceNames(int pieceSet);

// The animated flag of a language 0..3.
QString languageFlagName(int language);

} // namespace talvern
