/*
 * Maps a piece-set number to its pair of picture names, and a language number to its flag picture
 * name. Numbers outside the handled cases fall back to a default entry.
 */
#include "piecenames.h"

namespace talvern {

PiecePictureNames piecePictureNames(int pieceSet) {
    switch (pieceSet) {
    case 0:
        return {QStringLiteral("GCheck1W"), QStringLiteral("GCheck1R")};
    case 2:
        return {QStringLiteral("GCheck2W"), QStringLiteral("GCheck2R")};
    case 3:
        return {QStringLiteral("G1CheckB"), QStringLiteral("G1CheckR")};
    default:
        // Set 1, negative values and anything above 3 all get this pair.
        return {QStringLiteral("GCheck3W"), QStringLiteral("GCheck3R")};
    }
}

QString languageFlagName(int language) {
    static const char* const names[] = {"GFEng", "GFRus", "GFDeu", "GFFra"};
    // An out-of-range language gives "GFEng".
    return QLatin1String(names[(language >= 0 && language <= 3) ? language : 0]);
}

} // namespace talvern
