/*
 * Maps board, piece-set and language numbers to resource names. Board and language numbers outside
 * their ranges fall back to entry 0, and piece sets other than 0, 2 and 3 share the default names.
 * boardNames builds a board's picture path and its two strip paths from the picture name and the
 * strip base, under a prefix chosen by whether the board is built in.
 */
#include "artnames.h"

namespace talvern {

namespace {

// The library table below must hold exactly this many names, because boardPictureName indexes it
// by any board number in 0..kBoards-1.
constexpr int kBoards = 25;

// clang-format off
const char* const kLibraryBoards[kBoards] = {
    "Board0", "QEL2BMARB", "Qel2GMarb", "Qel2TMarb", "Qel2Maple", "Qel2Mahog", "Qel2Metal", "Board7",
    "Qel3BMarb", "Qel3GMarb", "Qel3GrMar", "Qel3NAMar", "Qel3Maple", "Qel3Mahog", "Qel3BMeta",
    "Qel3WMeta", "Qel3IsleL", "Qel3Irish", "Qel3Stone", "Qel3NutsB", "Qel3Medie", "Qel3Hallo",
    "Qel3Desse", "Qel3China", "Qel3Afric",
};
// clang-format on

} // namespace

bool isBuiltInBoard(int board) {
    return board == 0 || board == 7;
}

QString boardPictureName(int board) {
    // Board numbers outside 0..24 read as board 0, so board 30 gets the same picture name as board
    // 0.
    return QLatin1String(kLibraryBoards[board >= 0 && board < kBoards ? board : 0]);
}

// Board 1's picture name is written in capitals; its strips are not.
QString boardStripBase(int board) {
    // Only board 1's strip base differs from its picture name; every other board uses its picture
    // name as the base.
    return board == 1 ? QStringLiteral("Qel2BMarb") : boardPictureName(board);
}

BoardNames boardNames(int board) {
    const QString name = boardPictureName(board);
    const QString base = boardStripBase(board);
    // Board 7 resolves under ":/pictures/", board 3 under ":/boards/". The strips add "G" or "V"
    // to the base, so board 1's letters strip becomes ":/boards/Qel2BMarbG.png".
    const QString prefix =
        isBuiltInBoard(board) ? QStringLiteral(":/pictures/") : QStringLiteral(":/boards/");
    return {prefix + name + QStringLiteral(".png"), prefix + base + QStringLiteral("G.png"),
            prefix + base + QStringLiteral("V.png")};
}

PieceNames pieceNames(int pieceSet) {
    switch (pieceSet) {
    case 0:
        return {"Check1W", "Check1R", "Check1WSm", "Check1RSm", "GPopR", "GPopW"};
    case 2:
        return {"Check2W", "Check2R", "Check2WSm", "Check2RSm", "GPopF", "GPopY"};
    case 3:
        return {"G1CheckB", "G1CheckR", "G1CheckBSm", "G1CheckRSm", "GPopR", "GPopB"};
    default:
        return {"Check3W", "Check3R", "Check3WSm", "Check3RSm", "GPopR", "GPopB"};
    }
}

QString languageFlagName(int language) {
    static const char* const names[] = {"GFEng", "GFRus", "GFDeu", "GFFra"};
    // Languages outside 0..3 read as language 0.
    return QLatin1String(names[(language >= 0 && language <= 3) ? language : 0]);
}

} // namespace talvern
