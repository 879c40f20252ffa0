#pragma once
// The one table of every picture, animation and sound the program names:
// its resource name, where it lives (compiled in, the board container or the
// voice container), its size and its frame count. The art generator renders
// from it, the tests check the built resources against it, and the game may
// look names and board geometry up here.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace talvern::assets {

enum class Kind { Picture, Animation, Sound };
enum class Store { Builtin, Boards, Speech };

struct AssetInfo {
    QString name;
    Kind kind = Kind::Picture;
    Store store = Store::Builtin;
    QString group; // for the contact sheet: "menu", "boards", "pieces", ...
    int width = 0; // whole picture; for an animation one frame
    int height = 0;
    int frames = 1;
    int delayMs = 0;
    bool jpeg = false; // stored as JPEG (.jpg) instead of PNG
};

// Every named asset, compiled in or in one of the two containers.
const std::vector<AssetInfo>& catalog();
const AssetInfo* find(const QString& name);

// Resource path of an asset as the game opens it once the containers are
// registered: ":/pictures/X.png", ":/pictures/X.jpg", ":/sounds/X.wav",
// ":/boards/X.png", ":/speech/X.wav".
QString resourcePath(const AssetInfo& info);

inline constexpr const char* boardContainer = "FynBoards02.rcc";
inline constexpr const char* speechContainer = "FynBSpeech2.rcc";

// Board pictures by the Board setting (0..24) with their geometry.
struct BoardInfo {
    int index = 0;
    QString name;    // picture
    QString letters; // letters strip (letters along the bottom)
    QString digits;  // digits strip (digits along the left edge)
    bool perspective = false;
    bool builtIn = false;
    QSize size;
    QPoint lettersAt;
    QPoint digitsAt;
    // flat boards
    int x0 = 0, y0 = 0, cell = 40;
    // perspective boards
    std::array<int, 9> Y{};
    std::array<int, 9> L{};
    int W = 0;

    QRect lettersRect() const;
    QRect digitsRect() const;
    // Top-left of the 40 x 40 piece box of a perspective cell (column and row 3..10).
    QPoint pieceBox(int column, int row) const;
    // Top-left of a flat cell (row and column 3..10).
    QPoint cellOrigin(int row, int column) const;
};
const std::array<BoardInfo, 25>& boards();

// Piece sets by the PieceSet setting (0..3).
struct PieceSetInfo {
    QString white, red, whiteSmall, redSmall, whiteKing, redKing;
    QString firstFigure, secondFigure; // status figures
};
const std::array<PieceSetInfo, 4>& pieceSets();
inline constexpr int pieceSize = 40;
inline constexpr int smallPieceSize = 25;

// Flags of the six country lists, in list order; name is "Flag" + country code.
struct FlagInfo {
    int continent = 0; // 1..6
    int index = 0;
    QString iso; // ISO 3166 code, empty for our own drawing
    QString name() const;
};
const std::vector<FlagInfo>& flags();

// Names of the 512 spoken cell names.
QStringList speechNames();
inline constexpr std::array<const char*, 4> voicePrefixes{"WEngM", "WRusM", "WDeuM", "WFraF"};

} // namespace talvern::assets
