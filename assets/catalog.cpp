/*
 * Builds the asset tables the rest of the program reads: board descriptions copied from the game's
 * geometry, piece-set names, the flag list and one flat list of every picture, animation and
 * sound. Each table is a function-local static that is filled on the first call and returned by
 * const reference afterwards, so find() can hand out pointers into the catalog. makeCatalog reads
 * boards(), flags() and speechNames(), so board and flag entries follow the order of those tables.
 * resourcePath turns any entry into the path the game opens.
 */
#include "catalog.h"

#include "core/artnames.h"
#include "core/boardgeometry.h"

#include <cmath>
#include <utility>

namespace talvern::assets {

namespace {

// The boards' names and geometry are the game's own tables.
std::array<BoardInfo, 25> makeBoards() {
    // Slot i describes board setting i; the names come from the core name tables and the geometry
    // fields are copied from boardGeometry(i).
    std::array<BoardInfo, 25> out;
    for (int i = 0; i < 25; ++i) {
        const BoardGeometry& g = boardGeometry(i);
        BoardInfo& b = out[static_cast<std::size_t>(i)];
        b.index = i;
        b.name = boardPictureName(i);
        // Both strip names are derived from the same boardStripBase(i), with 'G' for the letters
        // strip and 'V' for the digits strip.
        b.letters = boardStripBase(i) + 'G';
        b.digits = boardStripBase(i) + 'V';
        b.builtIn = isBuiltInBoard(i);
        b.perspective = g.perspective;
        b.size = g.picture;
        b.x0 = g.x0;
        b.y0 = g.y0;
        b.cell = g.cell;
        b.Y = g.Y;
        b.L = g.L;
        b.W = g.W;
        b.lettersAt = g.lettersStrip;
        b.digitsAt = g.digitsStrip;
    }
    return out;
}

// A still picture entry; kind, store, frames, delay and jpeg keep the struct defaults (Picture,
// Builtin, 1, 0, false), and callers change store or jpeg afterwards where needed.
AssetInfo pic(const QString& name, const QString& group, int w, int h) {
    AssetInfo a;
    a.name = name;
    a.group = group;
    a.width = w;
    a.height = h;
    return a;
}

// Width and height are those of one frame and delay is per frame in milliseconds, e.g. GRose below
// is 22 frames of 91 x 170 at 70 ms.
AssetInfo anim(const QString& name, const QString& group, int w, int h, int frames, int delay) {
    AssetInfo a = pic(name, group, w, h);
    a.kind = Kind::Animation;
    a.frames = frames;
    a.delayMs = delay;
    return a;
}

// Sounds carry no size, so width and height stay 0; the group follows the store, "voice" for
// speech and "sounds" otherwise, and resourcePath picks the folder from the same store.
AssetInfo sound(const QString& name, Store store = Store::Builtin) {
    AssetInfo a;
    a.name = name;
    a.kind = Kind::Sound;
    a.store = store;
    a.group = store == Store::Speech ? QStringLiteral("voice") : QStringLiteral("sounds");
    return a;
}

void addMenu(std::vector<AssetInfo>& v) {
    // Together with BGAccount these are the only JPEG entries, so resourcePath gives only them a
    // .jpg extension.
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
    // Eight caption pictures, one per language and colour, from CAPTLVEG, CAPTLVEY through
    // CAPTLVFY.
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
    // Each of the 25 boards adds three entries, picture, letters strip and digits strip, in the
    // same store; a board that is not built in goes to Store::Boards, which resourcePath maps to
    // :/boards/.
    for (const BoardInfo& b : boards()) {
        const Store store = b.builtIn ? Store::Builtin : Store::Boards;
        AssetInfo a = pic(b.name, "boards", b.size.width(), b.size.height());
        a.store = store;
        v.push_back(a);
        // Strip sizes come from lettersRect and digitsRect, the same rectangles the generator cuts
        // the strips with, so catalog size and rendered size agree.
        AssetInfo g = pic(b.letters, "strips", b.lettersRect().width(), b.lettersRect().height());
        g.store = store;
        v.push_back(g);
        AssetInfo d = pic(b.digits, "strips", b.digitsRect().width(), b.digitsRect().height());
        d.store = store;
        v.push_back(d);
    }
}

void addPieces(std::vector<AssetInfo>& v) {
    // Each name yields a full-size entry (pieceSize, 40 px) and a small one with the suffix Sm
    // (smallPieceSize, 25 px), so eight names give sixteen entries.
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
    v.push_back(pic("GInfo48", "dialogs", 48, 48)); // the attention window's sign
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

// find returns the first entry with a name, so this section order decides which entry wins if two
// ever share one: menu, boards, pieces, dialogs, club, then flags, effects and speech.
std::vector<AssetInfo> makeCatalog() {
    std::vector<AssetInfo> v;
    addMenu(v);
    addBoards(v);
    addPieces(v);
    addDialogs(v);
    addClub(v);
    // One 14 x 12 picture per flag, named by FlagInfo::name, in the order of flags().
    for (const FlagInfo& f : flags())
        v.push_back(pic(f.name(), "flags", 14, 12));
    for (const char* n :
         {"WHod", "WRub", "WWin", "WBad", "STop10Y", "STop10N", "SMessage", "WAbout", "SRain"})
        v.push_back(sound(QString::fromLatin1(n)));
    // All 512 speech names go to Store::Speech, which resourcePath sends to :/speech/.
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

// N is deduced from the array, so each list keeps its own length; a flag's index is its position
// in the list and restarts at 0 for each continent.
template <std::size_t N>
void addFlags(std::vector<FlagInfo>& v, int continent, const char* const (&codes)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        v.push_back(FlagInfo{continent, static_cast<int>(i), QString::fromLatin1(codes[i])});
}

} // namespace

QRect BoardInfo::lettersRect() const {
    if (perspective) {
        // The strip is centred on the field's vertical centre line, whose doubled x is 2·L[0]+W
        // because the right edge mirrors the left; e.g. L[0]=100, W=400, lettersAt.x=80 gives
        // centre2=600 and width 440, spanning x 80..520 around 300. The height runs to the
        // picture's bottom but is capped at 22.
        const int centre2 = 2 * L[0] + W; // twice the field's centre line
        const int w = centre2 - 2 * lettersAt.x();
        return QRect(lettersAt, QSize(w, std::min(size.height() - lettersAt.y(), 22)));
    }
    // Same symmetry around the field centre x0 + 4·cell: with x0=30, cell=40 and lettersAt.x=20
    // the centre is 190 and the width 340, so the strip spans 20..360; the height is capped at 20.
    const int w = 2 * (x0 + 4 * cell - lettersAt.x());
    return QRect(lettersAt, QSize(w, std::min(size.height() - lettersAt.y(), 20)));
}

QRect BoardInfo::digitsRect() const {
    // The digits strip runs from digitsAt right to the field's top-left x L[0] and down to the
    // last row line Y[8].
    if (perspective)
        return QRect(digitsAt, QSize(L[0] - digitsAt.x(), Y[8] - digitsAt.y()));
    // The height is symmetric about the field's centre row y0 + 4·cell; the width reaches the
    // field's left edge x0 but is at most 20 px.
    const int h = 2 * (y0 + 4 * cell - digitsAt.y());
    return QRect(digitsAt, QSize(std::min(x0 - digitsAt.x(), 20), h));
}

QPoint BoardInfo::pieceBox(int column, int row) const {
    // Both lookups go back to boardGeometry(index), not to the copied fields; argument order
    // passes through unchanged, column first here and row first in cellOrigin.
    return talvern::pieceBox(boardGeometry(index), column, row);
}

QPoint BoardInfo::cellOrigin(int row, int column) const {
    return talvern::cellOrigin(boardGeometry(index), row, column);
}

const std::array<BoardInfo, 25>& boards() {
    // Built once on first use; C++11 static initialisation is thread-safe, so concurrent first
    // callers still share one table.
    static const std::array<BoardInfo, 25> table = makeBoards();
    return table;
}

const std::array<PieceSetInfo, 4>& pieceSets() {
    static const std::array<PieceSetInfo, 4> sets = [] {
        std::array<PieceSetInfo, 4> out;
        for (int i = 0; i < 4; ++i) {
            // Set i takes its names from pieceNames(i); the two king fields are left empty ({}).
            const PieceNames n = pieceNames(i);
            out[static_cast<std::size_t>(i)] = {n.white, n.red, n.whiteSmall,  n.redSmall,
                                                {},      {},    n.firstFigure, n.secondFigure};
        }
        return out;
    }();
    return sets;
}

QString FlagInfo::name() const {
    // The name is built from continent and index, not from iso: continent 2, index 5 gives
    // "Flag2-005", the index zero-padded to three digits.
    return QStringLiteral("Flag%1-%2").arg(continent).arg(index, 3, 10, QLatin1Char('0'));
}

const std::vector<FlagInfo>& flags() {
    // Continents are numbered 1..6 in this call order: Europe, Asia, North America, South America,
    // Oceania, Africa.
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
    // The order is prefix, then end 1 or 2, then letter A..H, then digit 1..8, so the list starts
    // WEngM1A1, WEngM1A2 and holds 4 × 2 × 8 × 8 = 512 names.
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
    // A linear scan on each call; the pointer refers into the static table and stays valid for the
    // program's life, and nullptr means the name is not in the catalog.
    for (const AssetInfo& a : catalog())
        if (a.name == name)
            return &a;
    return nullptr;
}

QString resourcePath(const AssetInfo& info) {
    // Sounds always get .wav; only Store::Speech sounds go to :/speech/, every other sound to
    // :/sounds/.
    if (info.kind == Kind::Sound)
        return (info.store == Store::Speech ? QStringLiteral(":/speech/")
                                            : QStringLiteral(":/sounds/")) +
               info.name + QStringLiteral(".wav");
    // Pictures and animations go to :/boards/ only when held in the board container, otherwise to
    // :/pictures/; e.g. a board named X that is not built in becomes :/boards/X.png, and FonB
    // becomes :/pictures/FonB.jpg.
    const QString folder =
        info.store == Store::Boards ? QStringLiteral(":/boards/") : QStringLiteral(":/pictures/");
    return folder + info.name + (info.jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
}

} // namespace talvern::assets
