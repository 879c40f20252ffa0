// Every named picture, animation and sound exists with the size and frame
// count of the catalog; boards put their cells where the geometry says;
// the voice container holds all 512 names; the rain loops without a seam.

#include "catalog.h"
#include "ui/fonts/fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QResource>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace talvern::assets;

namespace {

// Decoded mono 16-bit PCM sound: samples are scaled into [-1, 1), and ok is set only when a data
// chunk was decoded with a positive rate and at least one sample.
struct Wav {
    bool ok = false;
    int rate = 0;
    std::vector<double> samples;
    // Duration is the sample count over the rate, so 22050 samples at 11025 Hz give 2.0 s. A zero
    // rate yields 0 instead of dividing by zero.
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

// Walks the RIFF chunks from offset 12, taking the format from "fmt " and decoding the first
// "data" chunk. It returns ok false for an unopenable file, a non-RIFF/WAVE header, non-mono or
// non-16-bit data, or data that runs past the end of the file.
Wav readWav(const QString& path) {
    Wav w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QByteArray d = f.readAll();
    // 44 bytes is the smallest canonical header: a 12-byte RIFF header, a 24-byte fmt chunk and an
    // 8-byte data chunk header.
    if (d.size() < 44 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE")
        return w;
    // Little-endian reads. Each byte goes through uchar first, so a negative char does not
    // sign-extend into the high bits. u32 joins two u16 halves.
    auto u16 = [&](int at) { return quint16(uchar(d[at]) | (uchar(d[at + 1]) << 8)); };
    auto u32 = [&](int at) { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); };
    int channels = 0, bits = 0;
    // The loop runs only while a whole 8-byte chunk header (id plus length) is still inside the
    // buffer.
    for (int at = 12; at + 8 <= d.size();) {
        const QByteArray id = d.mid(at, 4);
        const int len = int(u32(at + 4));
        if (id == "fmt ") {
            // The chunk body starts at at+8, so channels, sample rate and bits per sample sit at
            // body offsets 2, 4 and 14.
            channels = u16(at + 10);
            w.rate = int(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data") {
            // A data chunk seen before any fmt chunk still has channels 0, so it is rejected here.
            if (channels != 1 || bits != 16 || at + 8 + len > d.size())
                return w;
            // The bound i + 1 < end drops a trailing odd byte rather than reading half a sample.
            for (int i = at + 8; i + 1 < at + 8 + len; i += 2)
                w.samples.push_back(qint16(u16(i)) / 32768.0);
            w.ok = w.rate > 0 && !w.samples.empty();
            return w;
        }
        // RIFF pads odd-length chunks to an even size, so a chunk with len 5 advances the cursor
        // by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return w;
}

// Registered as a global environment, so SetUp registers both resource containers once before any
// test runs. The flags record success, letting tests skip library items when the board container
// is absent.
class Containers : public ::testing::Environment {
public:
    void SetUp() override {
        boards =
            QResource::registerResource(QStringLiteral(TALVERN_CONTAINER_DIR "/") + boardContainer);
        speech = QResource::registerResource(QStringLiteral(TALVERN_CONTAINER_DIR "/") +
                                             speechContainer);
    }
    // Inline statics let the tests read the flags without holding the environment instance.
    static inline bool boards = false;
    static inline bool speech = false;
};

// Mean Rec. 601 luma over the 7x7 square (49 pixels) centred on the point. The centre must lie at
// least 3 pixels inside the image.
double luminance(const QImage& img, QPoint centre) {
    double sum = 0;
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = img.pixelColor(centre + QPoint(dx, dy));
            sum += 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
            ++n;
        }
    return sum / n;
}

QImage boardImage(const BoardInfo& b) {
    // find is dereferenced unchecked, so every board name must also be a catalog entry.
    return QImage(resourcePath(*find(b.name)));
}

} // namespace

TEST(Catalog, NamesAreUniqueAndCountsComplete) {
    std::set<QString> names;
    int speechCount = 0, flagCount = 0;
    for (const AssetInfo& a : catalog()) {
        // insert returns false as its second member when the name is already present, which flags
        // the duplicate.
        EXPECT_TRUE(names.insert(a.name).second) << a.name.toStdString();
        // Each boolean adds 0 or 1, counting speech entries and flag entries in the same pass.
        speechCount += a.store == Store::Speech;
        flagCount += a.group == QLatin1String("flags");
    }
    EXPECT_EQ(speechCount, 512);
    EXPECT_EQ(flagCount, 231);
    // Indexed directly by continent, so values must lie in 0..6. Slot 0 is left out of the
    // comparison below.
    int perContinent[7] = {};
    for (const FlagInfo& f : flags())
        ++perContinent[f.continent];
    // The six continent counts sum to 231, the same total as the flag group above.
    EXPECT_EQ(std::vector<int>(perContinent + 1, perContinent + 7),
              (std::vector<int>{49, 52, 36, 15, 24, 55}));
    int library = 0;
    for (const BoardInfo& b : boards())
        library += !b.builtIn;
    EXPECT_EQ(library, 23);
}

TEST(Catalog, PieceBoxFollowsTheGeometryRules) {
    // board 8, cell (3,3): midLeft 110 + round(2.5) = 112 (half to even), width 399/8
    EXPECT_EQ(boards()[8].pieceBox(3, 3), QPoint(117, 13));
    EXPECT_EQ(boards()[8].pieceBox(10, 10), QPoint(506, 263));
    EXPECT_EQ(boards()[0].cellOrigin(10, 3), QPoint(12, 292));
    EXPECT_EQ(boards()[5].cellOrigin(3, 10), QPoint(311, 31));
}

TEST(Pictures, EveryPictureHasItsSizeAndFrames) {
    for (const AssetInfo& a : catalog()) {
        if (a.kind == Kind::Sound || (a.store == Store::Boards && !Containers::boards))
            continue;
        SCOPED_TRACE(a.name.toStdString());
        QImageReader r(resourcePath(a));
        const QImage img = r.read();
        ASSERT_FALSE(img.isNull()) << r.errorString().toStdString();
        // Frames are laid side by side in one strip, so the width is the frame width times the
        // frame count.
        EXPECT_EQ(img.width(), a.width * a.frames);
        EXPECT_EQ(img.height(), a.height);
        if (a.kind == Kind::Animation) {
            // Animations carry their frame count and a positive frame delay as image text keys.
            EXPECT_EQ(img.text(QStringLiteral("Frames")).toInt(), a.frames);
            EXPECT_GT(img.text(QStringLiteral("Delay")).toInt(), 0);
        }
    }
}

TEST(Pictures, MenuAnimationsHaveTheFramesTheirStopFramesNeed) {
    // The lowest frame count each menu animation must have.
    const std::pair<const char*, int> minimum[] = {
        {"GWindow", 3},  {"GRose", 21},    {"GKamin", 4},    {"GExit", 8},
        {"GOptions", 6}, {"GPopR", 9},     {"GPopB", 9},     {"GPCL", 12},
        {"GPCR", 12},    {"GSafeMSm", 15}, {"GLarezR", 5},   {"GWin", 15},
        {"GWon", 15},    {"GSafeMBg", 11}, {"GSafeEBg", 11}, {"GOptionsSm", 4}};
    for (const auto& [name, frames] : minimum) {
        const QImage img(resourcePath(*find(QString::fromLatin1(name))));
        EXPECT_GE(img.text(QStringLiteral("Frames")).toInt(), frames) << name;
    }
}

TEST(Pictures, TransparentWhereTheyLieOverOtherPictures) {
    for (const char* name :
         {"Check1W", "G1CheckR", "IntroSprite0", "CAPTLVEG", "GPopR", "Earth48"}) {
        const QImage img(resourcePath(*find(QString::fromLatin1(name))));
        EXPECT_TRUE(img.hasAlphaChannel()) << name;
        // Fully transparent at the top-left corner, so the picture can lie over others without a
        // box around it.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << name;
    }
}

TEST(Boards, LightAndDarkCellsAlternateExactlyWhereTheGeometrySays) {
    for (const BoardInfo& b : boards()) {
        if (!b.builtIn && !Containers::boards)
            continue;
        SCOPED_TRACE(b.name.toStdString());
        const QImage img = boardImage(b);
        ASSERT_EQ(img.size(), b.size);
        double darkest = 1e9, lightest = -1;
        double lightMin = 1e9, darkMax = -1;
        for (int row = 3; row <= 10; ++row)
            for (int col = 3; col <= 10; ++col) {
                // Perspective boards use pieceBox(col, row), and flat boards use cellOrigin(row,
                // col), with the arguments in the other order. Either way the sample is taken 20
                // pixels into the cell.
                const QPoint c = (b.perspective ? b.pieceBox(col, row) : b.cellOrigin(row, col)) +
                                 QPoint(20, 20);
                const double l = luminance(img, c);
                // Cells with an even row + col sum are the light ones. The check below needs every
                // light cell to be brighter than every dark cell, not just brighter on average.
                if ((row + col) % 2 == 0)
                    lightMin = std::min(lightMin, l);
                else
                    darkMax = std::max(darkMax, l);
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
                // Each sampled cell centre must be fully opaque.
                EXPECT_EQ(qAlpha(img.pixel(c)), 255) << row << "," << col;
            }
        EXPECT_GT(lightMin, darkMax) << "lower-left cell A1 is dark, its neighbours light";
    }
}

TEST(Boards, StripsAreTheSameBoardWithTheOtherLabels) {
    for (const BoardInfo& b : boards()) {
        if (!b.builtIn && !Containers::boards)
            continue;
        SCOPED_TRACE(b.name.toStdString());
        // Board and strip are both converted to ARGB32 so that their pixel values compare in one
        // format.
        const QImage board = boardImage(b).convertToFormat(QImage::Format_ARGB32);
        for (const auto& [name, rect] :
             {std::pair{b.letters, b.lettersRect()}, std::pair{b.digits, b.digitsRect()}}) {
            const QImage strip =
                QImage(resourcePath(*find(name))).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(strip.size(), rect.size()) << name.toStdString();
            EXPECT_TRUE(QRect(QPoint(0, 0), b.size).contains(rect));
            const QImage under = board.copy(rect);
            int same = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    same += strip.pixel(x, y) == under.pixel(x, y);
            const int total = strip.width() * strip.height();
            // Together with the next check, a 100x20 strip (2000 pixels) must match the board in
            // between 667 and 1999 pixels.
            EXPECT_LT(same, total) << "labels differ";
            EXPECT_GT(same, total / 3) << "the background is the same";
        }
    }
}

TEST(Containers, BoardContainerHoldsEveryLibraryBoard) {
    ASSERT_TRUE(Containers::boards) << "FynBoards02.rcc not found beside the program";
    for (const BoardInfo& b : boards()) {
        if (!b.builtIn) {
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/boards/") + b.name + ".png"))
                << b.name.toStdString();
        }
    }
    // Checked by name as well as through the catalog loop.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/boards/Qel2BMarb.png")));
}

TEST(Sounds, EffectsDecodeAndAreShort) {
    for (const AssetInfo& a : catalog()) {
        if (a.kind != Kind::Sound || a.store != Store::Builtin)
            continue;
        const Wav w = readWav(resourcePath(a));
        ASSERT_TRUE(w.ok) << a.name.toStdString();
        // The rain is a long loop, so it is left out of the short-effect bounds.
        if (a.name != QLatin1String("SRain")) {
            EXPECT_GT(w.seconds(), 0.1) << a.name.toStdString();
            EXPECT_LT(w.seconds(), 2.5) << a.name.toStdString();
        }
    }
}

TEST(Sounds, RainRepeatsWithoutASeam) {
    const Wav w = readWav(QStringLiteral(":/sounds/SRain.wav"));
    ASSERT_TRUE(w.ok);
    // Over 3 s leaves room for the two 0.2 s loudness windows at the head and the tail.
    ASSERT_GT(w.seconds(), 3.0);
    const auto& s = w.samples;
    // the step across the loop point is as small as an ordinary step
    std::vector<double> steps;
    for (std::size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99.9th percentile of the step sizes between samples: with 100000 steps this is index
    // 99900.
    const double p999 = steps[steps.size() * 999 / 1000];
    // The wrap-around jump from the last sample back to the first.
    EXPECT_LE(std::abs(s.front() - s.back()), p999);
    // and the loudness on both sides of the loop point matches
    const std::size_t n = std::size_t(w.rate / 5);
    auto rms = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + n; ++i)
            sum += s[i] * s[i];
        return std::sqrt(sum / n);
    };
    const double head = rms(0), tail = rms(s.size() - n);
    // The head and tail loudness must agree within 30 %, a ratio of 0.7 to 1.3.
    EXPECT_NEAR(head / tail, 1.0, 0.3);
}

TEST(Containers, VoiceContainerHoldsAll512CellNames) {
#if TALVERN_HAVE_SPEECH
    ASSERT_TRUE(Containers::speech) << "FynBSpeech2.rcc not found beside the program";
    const QStringList names = speechNames();
    ASSERT_EQ(names.size(), 512);
    EXPECT_TRUE(names.contains(QStringLiteral("WFraF2H8")));
    EXPECT_TRUE(names.contains(QStringLiteral("WEngM1A1")));
    for (const QString& n : names) {
        const Wav w = readWav(QStringLiteral(":/speech/") + n + QStringLiteral(".wav"));
        ASSERT_TRUE(w.ok) << n.toStdString();
        EXPECT_GE(w.seconds(), 0.2) << n.toStdString();
        EXPECT_LE(w.seconds(), 2.0) << n.toStdString();
    }
#else
    GTEST_SKIP() << "built without espeak-ng: no voice container";
#endif
}

TEST(Fonts, ClassicFamiliesResolveToTheirLookAlikes) {
    // Must run before the fonts are built. QFontInfo then reports the family the request actually
    // resolved to.
    talvern::ui::installFontSubstitutions();
    const std::pair<const char*, const char*> cases[] = {{"Comic Sans MS", "Comic Neue"},
                                                         {"Arial", "Liberation Sans"},
                                                         {"Courier", "Liberation Mono"},
                                                         {"Courier New", "Liberation Mono"},
                                                         {"MS Sans Serif", "DejaVu Sans"}};
    for (const auto& [asked, expected] : cases) {
        QFont f(QString::fromLatin1(asked));
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(expected)) << asked;
    }
}

int main(int argc, char** argv) {
    // Set before the QGuiApplication exists, so the tests need no display. The application object
    // is needed for the image and font work.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Containers);
    return RUN_ALL_TESTS();
}
