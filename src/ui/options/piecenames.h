#pragma once
// Picture names of the piece sets, the language flags and the board pictures.

#include <QString>

namespace talvern {

struct PiecePictureNames {
    QString white; // the first mover's piece
    QString red;   // the second mover's piece
};

// Piece set 0..3 (other values read as set 1). Sets 0 to 2 are the program's
// own sets 1, 3 and 2; set 3 is the transparent PNG pair.
PiecePictureNames piecePictureNames(int pieceSet);

// The animated flag of a language 0..3 ("GFEng", "GFRus", "GFDeu", "GFFra").
QString languageFlagName(int language);

} // namespace talvern
