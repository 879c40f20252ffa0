#include "catalog.h"

#include <cmath>
#include <utility>

namespace talvern::assets {

namespace {

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

struct FlatRow {
    const char* name;
    bool builtIn;
    int x0, y0, size, lx, ly, dx, dy;
};

// Flat boards 0..7: x0 = y0, square picture, strip positions.
constexpr FlatRow flatRows[8] = {
    {"Board0", true, 12, 12, 344, 25, 332, 1, 24},
    {"QEL2BMARB", false, 19, 19, 358, 34, 341, 7, 32},
    {"Qel2GMarb", false, 19, 19, 358, 34, 341, 7, 32},
    {"Qel2TMarb", false, 20, 20, 359, 34, 342, 8, 32},
    {"Qel2Maple", false, 20, 20, 359, 34, 344, 5, 34},
    {"Qel2Mahog", false, 31, 31, 380, 44, 354, 17, 44},
    {"Qel2Metal", false, 27, 27, 374, 43, 350, 16, 40},
    {"Board7", true, 12, 12, 344, 25, 332, 1, 24},
};

struct PerspectiveRow {
    const char* name;
    int w, h;
    std::array<int, 9> Y, L;
    int W, lx, ly, dx, dy;
};

// Perspective boards 8..24. Boards 8 and 9 carry a field 499 pixels wide at
// its lower edge, so their pictures are as wide as board 10's (623 x 355);
// a 374 x 374 picture could not hold their right-hand columns.
const PerspectiveRow perspectiveRows[17] = {
    {"Qel3BMarb",
     623,
     355,
     {19, 47, 77, 110, 144, 181, 219, 261, 305},
     {115, 110, 105, 98, 92, 85, 79, 70, 62},
     393,
     85,
     310,
     47,
     26},
    {"Qel3GMarb",
     623,
     355,
     {20, 48, 78, 111, 145, 181, 220, 262, 307},
     {115, 110, 104, 98, 92, 85, 78, 70, 62},
     393,
     85,
     310,
     45,
     26},
    {"Qel3GrMar",
     623,
     355,
     {19, 47, 78, 110, 145, 181, 220, 261, 305},
     {115, 110, 104, 98, 92, 85, 78, 70, 62},
     393,
     85,
     310,
     44,
     27},
    {"Qel3NAMar",
     595,
     366,
     {14, 42, 73, 105, 139, 176, 215, 256, 300},
     {102, 97, 91, 85, 79, 72, 65, 57, 50},
     393,
     70,
     302,
     38,
     21},
    {"Qel3Maple",
     566,
     344,
     {16, 44, 75, 107, 141, 178, 216, 258, 302},
     {88, 82, 77, 71, 64, 58, 51, 43, 34},
     393,
     55,
     307,
     14,
     22},
    {"Qel3Mahog",
     623,
     354,
     {19, 47, 77, 110, 144, 181, 218, 261, 305},
     {115, 110, 104, 98, 92, 85, 78, 70, 62},
     393,
     83,
     308,
     44,
     24},
    {"Qel3BMeta",
     632,
     369,
     {20, 48, 78, 111, 145, 182, 219, 262, 306},
     {120, 115, 109, 103, 96, 90, 83, 75, 63},
     393,
     88,
     310,
     52,
     27},
    {"Qel3WMeta",
     632,
     369,
     {20, 48, 78, 111, 145, 182, 219, 262, 306},
     {120, 115, 109, 103, 96, 90, 83, 75, 63},
     393,
     88,
     310,
     52,
     27},
    {"Qel3IsleL",
     695,
     409,
     {41, 70, 100, 133, 167, 204, 241, 284, 326},
     {148, 144, 138, 133, 126, 120, 112, 105, 96},
     395,
     118,
     332,
     80,
     49},
    {"Qel3Irish",
     569,
     337,
     {14, 42, 72, 105, 138, 176, 214, 255, 300},
     {88, 83, 76, 71, 65, 58, 51, 43, 35},
     393,
     53,
     305,
     17,
     20},
    {"Qel3Stone",
     625,
     356,
     {20, 48, 78, 111, 145, 182, 220, 262, 305},
     {116, 111, 106, 98, 93, 86, 79, 71, 63},
     393,
     89,
     311,
     53,
     27},
    {"Qel3NutsB",
     549,
     337,
     {17, 44, 73, 106, 141, 178, 216, 256, 304},
     {80, 74, 68, 63, 55, 50, 42, 36, 26},
     393,
     44,
     307,
     10,
     24},
    {"Qel3Medie",
     683,
     553,
     {85, 113, 144, 177, 212, 249, 287, 330, 372},
     {142, 137, 131, 125, 119, 112, 105, 98, 90},
     393,
     110,
     382,
     68,
     92},
    {"Qel3Hallo",
     605,
     370,
     {21, 49, 80, 112, 146, 183, 222, 263, 308},
     {111, 106, 100, 94, 88, 81, 74, 66, 58},
     393,
     77,
     313,
     36,
     28},
    {"Qel3Desse",
     594,
     394,
     {17, 45, 75, 108, 142, 179, 217, 259, 303},
     {100, 96, 89, 83, 77, 70, 63, 56, 48},
     393,
     68,
     316,
     23,
     22},
    {"Qel3China",
     572,
     383,
     {13, 41, 72, 104, 139, 175, 214, 255, 299},
     {88, 83, 77, 72, 65, 59, 52, 45, 36},
     393,
     55,
     302,
     23,
     19},
    {"Qel3Afric",
     571,
     412,
     {54, 83, 114, 147, 181, 219, 258, 300, 341},
     {88, 83, 78, 71, 66, 60, 53, 44, 36},
     393,
     55,
     352,
     10,
     60},
};

std::array<BoardInfo, 25> makeBoards() {
    std::array<BoardInfo, 25> out;
    for (int i = 0; i < 8; ++i) {
        const FlatRow& r = flatRows[i];
        BoardInfo& b = out[i];
        b.index = i;
        b.name = QString::fromLatin1(r.name);
        // Board 1's picture name is written in capitals; its strips are not.
        const QString base = i == 1 ? QStringLiteral("Qel2BMarb") : b.name;
        b.letters = base + 'G';
        b.digits = base + 'V';
        b.builtIn = r.builtIn;
        b.size = QSize(r.size, r.size);
        b.x0 = r.x0;
        b.y0 = r.y0;
        b.lettersAt = QPoint(r.lx, r.ly);
        b.digitsAt = QPoint(r.dx, r.dy);
    }
    for (int i = 0; i < 17; ++i) {
        const PerspectiveRow& r = perspectiveRows[i];
        BoardInfo& b = out[i + 8];
        b.index = i + 8;
        b.name = QString::fromLatin1(r.name);
        b.letters = b.name + 'G';
        b.digits = b.name + 'V';
        b.perspective = true;
        b.size = QSize(r.w, r.h);
        b.Y = r.Y;
        b.L = r.L;
        b.W = r.W;
        b.lettersAt = QPoint(r.lx, r.ly);
        b.digitsAt = QPoint(r.dx, r.dy);
    }
    return out;
}

AssetInfo pic(const QString& name, const QString& group, int w, int h) {
    AssetInfo a;
    a.name = name;
    a.group = group;
    a.width = w;
    a.height = h;
    return a;
}

AssetInfo anim(const QString& name, const QString& group, int w, int h, int frames, int delay) {
    AssetInfo a = pic(name, group, w, h);
    a.kind = Kind::Animation;
    a.frames = frames;
    a.delayMs = delay;
    return a;
}

AssetInfo sound(const QString& name, Store store = Store::Builtin) {
    AssetInfo a;
    a.name = name;
    a.kind = Kind::Sound;
    a.store = store;
    a.group = store == Store::Speech ? QStringLiteral("voice") : QStringLiteral("sounds");
    return a;
}

void addMenu(std::vector<AssetInfo>& v) {
    for (const char* n : {"FonB", "FonG"}) {
        AssetInfo a = pic(QString::fromLatin1(n), "menu", 900, 600);
        a.jpeg = true;
        v.push_back(a);
    }
    v.push_back(anim("GWindow", "menu", 140, 223, 8, 110));
    v.push_back(anim("GRose", "menu", 91, 170, 22, 70));
    v.push_back(anim("GKamin", "menu", 75, 83, 6, 110));
    v.push_back(anim("GExit", "menu", 130, 100, 8, 80));
    v.push_back(anim("GOptions", "menu", 150, 132, 6, 90));
    v.push_back(anim("GPCL", "menu", 70, 63, 12, 70));
    v.push_back(anim("GPCR", "menu", 70, 63, 12, 70));
    v.push_back(anim("GSafeMSm", "menu", 70, 70, 15, 70));
    v.push_back(anim("GLarezR", "menu", 150, 130, 8, 100));
    for (const char* lang : {"E", "R", "D", "F"})
        for (const char* colour : {"G", "Y"})
            v.push_back(pic(QStringLiteral("CAPTLV") + lang + colour, "captions", 600, 60));
    for (const char* n : {"Earth48", "GChat048", "Android", "GPlay", "Account48", "Stat48",
                          "Tour48", "Help48", "Windows"})
        v.push_back(pic(QString::fromLatin1(n), "buttons", 48, 48));
    for (const char* n : {"LampR24", "LampY24", "LampG24"})
        v.push_back(pic(QString::fromLatin1(n), "buttons", 24, 24));
    v.push_back(pic("IntroSprite0", "intro", 40, 40));
    v.push_back(pic("IntroSprite1", "intro", 40, 40));
    v.push_back(pic("Logo", "intro", 64, 64));
    v.push_back(pic("AppIcon", "intro", 48, 48));
}

void addBoards(std::vector<AssetInfo>& v) {
    for (const BoardInfo& b : boards()) {
        const Store store = b.builtIn ? Store::Builtin : Store::Boards;
        AssetInfo a = pic(b.name, "boards", b.size.width(), b.size.height());
        a.store = store;
        v.push_back(a);
        AssetInfo g = pic(b.letters, "strips", b.lettersRect().width(), b.lettersRect().height());
        g.store = store;
        v.push_back(g);
        AssetInfo d = pic(b.digits, "strips", b.digitsRect().width(), b.digitsRect().height());
        d.store = store;
        v.push_back(d);
    }
}

void addPieces(std::vector<AssetInfo>& v) {
    for (const char* n : {"Check1W", "Check1R", "Check2W", "Check2R", "Check3W", "Check3R",
                          "G1CheckB", "G1CheckR"}) {
        v.push_back(pic(QString::fromLatin1(n), "pieces", pieceSize, pieceSize));
        v.push_back(pic(QString::fromLatin1(n) + "Sm", "pieces", smallPieceSize, smallPieceSize));
    }
    for (const char* n : {"GPopR", "GPopB", "GPopW", "GPopF", "GPopY"})
        v.push_back(anim(QString::fromLatin1(n), "figures", 105, 127, 9, 80));
    v.push_back(anim("GHand", "figures", 48, 32, 8, 90));
    v.push_back(pic("CURSOR1", "figures", 32, 32));
    v.push_back(pic("HistoryFrame", "figures", 211, 192));
}

void addDialogs(std::vector<AssetInfo>& v) {
    v.push_back(anim("GOptionsSm", "dialogs", 100, 100, 4, 120));
    for (const char* n : {"GFEng", "GFRus", "GFDeu", "GFFra"})
        v.push_back(anim(QString::fromLatin1(n), "dialogs", 130, 130, 8, 100));
    v.push_back(anim("GWin", "dialogs", 100, 90, 16, 80));
    v.push_back(anim("GWon", "dialogs", 100, 90, 16, 80));
    v.push_back(anim("GSafeMBg", "dialogs", 130, 130, 12, 80));
    v.push_back(anim("GSafeEBg", "dialogs", 130, 130, 12, 80));
    v.push_back(anim("GExit2", "dialogs", 90, 80, 8, 110));
    v.push_back(anim("GBack", "dialogs", 90, 80, 8, 100));
    v.push_back(anim("GZnak1", "dialogs", 48, 48, 6, 150));
    v.push_back(anim("GZnak2", "dialogs", 64, 64, 8, 120));
    v.push_back(anim("GInfo", "dialogs", 110, 70, 8, 120));
    v.push_back(anim("GWelcome", "dialogs", 120, 120, 10, 110));
}

void addClub(std::vector<AssetInfo>& v) {
    v.push_back(pic("GSvitokBg", "club", 630, 500));
    v.push_back(pic("GSvitokSm", "club", 315, 400));
    v.push_back(pic("AdvButR", "club", 32, 32));
    v.push_back(pic("AdvButG", "club", 32, 32));
    for (const char* n : {"StarR0", "StarY0", "StarG0"})
        v.push_back(anim(QString::fromLatin1(n), "club", 48, 48, 8, 110));
    for (const char* n : {"FaceMan16", "FaceWoman16", "SexM16", "SexW16"})
        v.push_back(pic(QString::fromLatin1(n), "club", 16, 16));
    v.push_back(pic("GAcNoM", "club", 200, 250));
    v.push_back(pic("GAcNoF", "club", 200, 250));
    v.push_back(pic("GAcFrame", "club", 240, 290));
    for (const char* n : {"GAcName1", "GAcName2", "GAcAbout", "GAcTelephone", "GAcEMail",
                          "GAcWebSite", "GAcSkype", "GAcOK", "GAcVK", "GAcTelegram", "GAcFaceBook",
                          "GAcTwitter", "GAcInstagramm", "GAcYouTube"})
        v.push_back(pic(QString::fromLatin1(n), "profile", 32, 32));
    v.push_back(anim("GFynsGIF", "club", 96, 96, 12, 80));
    v.push_back(pic("GFyns128", "club", 128, 128));
    v.push_back(pic("GFynsT128", "club", 128, 128));
    AssetInfo bg = pic("BGAccount", "club", 740, 520);
    bg.jpeg = true;
    v.push_back(bg);
}

std::vector<AssetInfo> makeCatalog() {
    std::vector<AssetInfo> v;
    addMenu(v);
    addBoards(v);
    addPieces(v);
    addDialogs(v);
    addClub(v);
    for (const FlagInfo& f : flags())
        v.push_back(pic(f.name(), "flags", 14, 12));
    for (const char* n :
         {"WHod", "WRub", "WWin", "WBad", "STop10Y", "STop10N", "SMessage", "WAbout", "SRain"})
        v.push_back(sound(QString::fromLatin1(n)));
    for (const QString& n : speechNames())
        v.push_back(sound(n, Store::Speech));
    return v;
}

// ISO codes of the six country lists, in list order ("" = unknown country).
const char* const isoEurope[] = {"",   "ru", "al", "ad", "at", "by", "be", "ba", "bg", "hr",
                                 "cz", "dk", "ee", "fo", "fi", "fr", "de", "gi", "gr", "gg",
                                 "hu", "is", "ie", "im", "it", "je", "lv", "li", "lt", "lu",
                                 "mk", "mt", "md", "mc", "nl", "no", "pl", "pt", "ro", "sm",
                                 "cs", "sk", "si", "es", "se", "ch", "ua", "va", "gb"};
const char* const isoAsia[] = {"",   "af", "am", "az", "bh", "bd", "bt", "io", "bn", "kh", "cn",
                               "cy", "tl", "ge", "hk", "in", "id", "ir", "iq", "il", "jp", "jo",
                               "kz", "kw", "kg", "la", "lb", "mo", "my", "mv", "mn", "mm", "np",
                               "kp", "om", "pk", "ph", "qa", "sa", "sg", "kr", "lk", "sy", "tw",
                               "tj", "th", "tr", "tm", "ae", "uz", "vn", "ye"};
const char* const isoNorthAmerica[] = {"",   "ai", "ag", "aw", "bs", "bb", "bz", "bm", "vg",
                                       "ca", "ky", "cr", "cu", "dm", "do", "sv", "gl", "gd",
                                       "gt", "ht", "hn", "jm", "mq", "mx", "ms", "ni", "pa",
                                       "pr", "kn", "lc", "pm", "vc", "tt", "tc", "us", "vi"};
const char* const isoSouthAmerica[] = {"",   "ar", "bo", "br", "cl", "co", "ec", "fk",
                                       "gy", "py", "pe", "gs", "sr", "uy", "ve"};
const char* const isoOceania[] = {"",   "as", "au", "ck", "fj", "pf", "gu", "ki",
                                  "mh", "fm", "nr", "nz", "nu", "nf", "mp", "pw",
                                  "pg", "pn", "ws", "sb", "to", "tv", "vu", "wf"};
const char* const isoAfrica[] = {"",   "dz", "ao", "bj", "bw", "bf", "bi", "cm", "cv", "cf", "td",
                                 "km", "cg", "cd", "dj", "eg", "gq", "er", "et", "ga", "gm", "gh",
                                 "gn", "gw", "ci", "ke", "ls", "lr", "ly", "mg", "mw", "ml", "mr",
                                 "mu", "ma", "mz", "na", "ne", "ng", "rw", "sh", "st", "sn", "sc",
                                 "sl", "so", "za", "sd", "sz", "tz", "tg", "tn", "ug", "zm", "zw"};

template <std::size_t N>
void addFlags(std::vector<FlagInfo>& v, int continent, const char* const (&codes)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        v.push_back(FlagInfo{continent, static_cast<int>(i), QString::fromLatin1(codes[i])});
}

} // namespace

QRect BoardInfo::lettersRect() const {
    if (perspective) {
        const int centre2 = 2 * L[0] + W; // twice the field's centre line
        const int w = centre2 - 2 * lettersAt.x();
        return QRect(lettersAt, QSize(w, std::min(size.height() - lettersAt.y(), 22)));
    }
    const int w = 2 * (x0 + 4 * cell - lettersAt.x());
    return QRect(lettersAt, QSize(w, std::min(size.height() - lettersAt.y(), 20)));
}

QRect BoardInfo::digitsRect() const {
    if (perspective)
        return QRect(digitsAt, QSize(L[0] - digitsAt.x(), Y[8] - digitsAt.y()));
    const int h = 2 * (y0 + 4 * cell - digitsAt.y());
    return QRect(digitsAt, QSize(std::min(x0 - digitsAt.x(), 20), h));
}

QPoint BoardInfo::pieceBox(int column, int row) const {
    const int k = row - 3;
    const int midLeft = L[k + 1] + roundEven((L[k] - L[k + 1]) / 2.0);
    const double cellWidth = ((L[0] - midLeft) * 2 + W) / 8.0;
    const int x = midLeft + roundEven((column - 3 + 0.5) * cellWidth) - 20;
    const int y = roundEven((Y[k + 1] - Y[k]) / 2.0) + Y[k] - 20;
    return {x, y};
}

QPoint BoardInfo::cellOrigin(int row, int column) const {
    return {(column - 3) * cell + x0, (row - 3) * cell + y0};
}

const std::array<BoardInfo, 25>& boards() {
    static const std::array<BoardInfo, 25> table = makeBoards();
    return table;
}

const std::array<PieceSetInfo, 4>& pieceSets() {
    static const std::array<PieceSetInfo, 4> sets{{
        {"Check1W", "Check1R", "Check1WSm", "Check1RSm", "", "", "GPopR", "GPopW"},
        {"Check3W", "Check3R", "Check3WSm", "Check3RSm", "", "", "GPopR", "GPopB"},
        {"Check2W", "Check2R", "Check2WSm", "Check2RSm", "", "", "GPopF", "GPopY"},
        {"G1CheckB", "G1CheckR", "G1CheckBSm", "G1CheckRSm", "", "", "GPopR", "GPopB"},
    }};
    return sets;
}

QString FlagInfo::name() const {
    return QStringLiteral("Flag%1-%2").arg(continent).arg(index, 3, 10, QLatin1Char('0'));
}

const std::vector<FlagInfo>& flags() {
    static const std::vector<FlagInfo> table = [] {
        std::vector<FlagInfo> v;
        addFlags(v, 1, isoEurope);
        addFlags(v, 2, isoAsia);
        addFlags(v, 3, isoNorthAmerica);
        addFlags(v, 4, isoSouthAmerica);
        addFlags(v, 5, isoOceania);
        addFlags(v, 6, isoAfrica);
        return v;
    }();
    return table;
}

QStringList speechNames() {
    QStringList names;
    for (const char* prefix : voicePrefixes)
        for (char end : {'1', '2'})
            for (char letter = 'A'; letter <= 'H'; ++letter)
                for (char digit = '1'; digit <= '8'; ++digit)
                    names << QString::fromLatin1(prefix) + end + letter + digit;
    return names;
}

const std::vector<AssetInfo>& catalog() {
    static const std::vector<AssetInfo> table = makeCatalog();
    return table;
}

const AssetInfo* find(const QString& name) {
    for (const AssetInfo& a : catalog())
        if (a.name == name)
            return &a;
    return nullptr;
}

QString resourcePath(const AssetInfo& info) {
    if (info.kind == Kind::Sound)
        return (info.store == Store::Speech ? QStringLiteral(":/speech/")
                                            : QStringLiteral(":/sounds/")) +
               info.name + QStringLiteral(".wav");
    const QString folder =
        info.store == Store::Boards ? QStringLiteral(":/boards/") : QStringLiteral(":/pictures/");
    return folder + info.name + (info.jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
}

} // namespace talvern::assets
