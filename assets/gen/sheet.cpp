// Contact sheets: every picture with its name, size and all of its frames,
// plus the composed menu screen of both themes.

#include "output.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cstdio>

namespace artgen {

using talvern::assets::Kind;

namespace {

// Reads the generated strip for this asset and cuts it into equal-width frames laid side by side.
// An unreadable or absent file gives an empty list, which layout() draws as MISSING. A frame count
// below 1 counts as 1, and integer division drops leftover columns: a 100-pixel strip of 3 frames
// gives three 33-pixel frames.
Frames loadFrames(const AssetInfo& a, const QString& outDir) {
    QImage strip(outputPath(a, outDir));
    Frames frames;
    if (strip.isNull())
        return frames;
    const int n = std::max(1, a.frames);
    const int w = strip.width() / n;
    for (int i = 0; i < n; ++i)
        frames.push_back(strip.copy(i * w, 0, w, strip.height()));
    return frames;
}

// Paints 8-pixel grey squares under a frame so that its transparent pixels show. The clip keeps
// the last partial squares inside r, and save/restore hands the painter back with its own clip.
// Parity picks the shade: the square at offset (8, 0) gives (1 + 0) % 2 = 1, the darker grey.
void checker(QPainter& p, const QRect& r) {
    p.save();
    p.setClipRect(r);
    for (int y = r.top(); y < r.bottom(); y += 8)
        for (int x = r.left(); x < r.right(); x += 8)
            p.fillRect(QRect(x, y, 8, 8), ((x - r.left()) / 8 + (y - r.top()) / 8) % 2
                                              ? QColor(204, 204, 204)
                                              : QColor(240, 240, 240));
    p.restore();
}

// One labelled cell of a sheet, with all its frames drawn in a row at one scale.
struct Tile {
    QString label;
    Frames frames;
    double scale = 1.0;
    // The space layout() reserves. The width is frames × (scaled width + 2-pixel gap), at least 90
    // so the label fits, and the height adds 16 for the label line. For example, 4 frames of 32 px
    // at scale 2 give 4 × 66 = 264 by 64 + 16 = 80. An empty tile keeps 120×30 for the MISSING
    // text.
    QSize size() const {
        if (frames.empty())
            return {120, 30};
        const int fw = int(frames[0].width() * scale), fh = int(frames[0].height() * scale);
        return {std::max(int(frames.size()) * (fw + 2), 90), fh + 16};
    }
};

// Works in two passes. The first flows tiles left to right and wraps when the next one would cross
// the right 10-pixel margin, so the image height is known before it is allocated. The `x > 10`
// test leaves an over-wide tile alone on its row rather than opening an empty row. The second pass
// draws the title, the labels and the frames at the stored positions.
QImage layout(const QString& title, const std::vector<Tile>& tiles, int width) {
    // first pass: positions
    std::vector<QPoint> pos;
    int x = 10, y = 40, rowH = 0;
    for (const Tile& t : tiles) {
        const QSize s = t.size();
        if (x + s.width() > width - 10 && x > 10) {
            x = 10;
            y += rowH + 12;
            rowH = 0;
        }
        pos.emplace_back(x, y);
        x += s.width() + 14;
        rowH = std::max(rowH, s.height());
    }
    // The height is the last row's top, plus its tallest tile, plus a 12-pixel bottom margin.
    QImage img(width, y + rowH + 12, QImage::Format_RGB32);
    img.fill(QColor(58, 62, 72));
    QPainter p(&img);
    antialias(p);
    p.setPen(QColor(255, 230, 140));
    p.setFont(font("DejaVu Sans", 20, true));
    p.drawText(QRect(10, 6, width - 20, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(font("DejaVu Sans", 10));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        const QPoint o = pos[i];
        p.setPen(QColor(230, 232, 240));
        // The label box is 40 px wider than the tile, so a long label can run into the gap after
        // it.
        p.drawText(QRect(o.x(), o.y(), t.size().width() + 40, 14), Qt::AlignLeft, t.label);
        int fx = o.x();
        // Filtering is smooth only below scale 1.5, so the 2× flags stay pixel-sharp.
        p.setRenderHint(QPainter::SmoothPixmapTransform, t.scale < 1.5);
        for (const QImage& f : t.frames) {
            // The 15-pixel offset and 2-pixel step match the 16 and +2 that size() reserves.
            const QRect r(fx, o.y() + 15, int(f.width() * t.scale), int(f.height() * t.scale));
            checker(p, r);
            p.drawImage(r, f);
            fx += r.width() + 2;
        }
        if (t.frames.empty()) {
            p.setPen(QColor(255, 90, 90));
            p.drawText(QRect(o.x(), o.y() + 15, 120, 14), Qt::AlignLeft, QStringLiteral("MISSING"));
        }
    }
    return img;
}

// The label shows the catalog width and height, not the loaded image's size. Animations add a
// frame count and delay, such as "x8 @120ms".
Tile tileFor(const AssetInfo& a, const QString& outDir, double scale) {
    Tile t;
    t.frames = loadFrames(a, outDir);
    t.scale = scale;
    t.label = QStringLiteral("%1  %2x%3").arg(a.name).arg(a.width).arg(a.height);
    if (a.kind == Kind::Animation)
        t.label += QStringLiteral("  x%1 @%2ms").arg(a.frames).arg(a.delayMs);
    return t;
}

// Starts from the theme's background (FonG for theme 1, FonB otherwise), converted to RGB32 so the
// painter can draw on it. Each listed picture goes at a fixed pixel position. Pictures with no
// loadable frames are skipped. The caption is drawn last, so it lies on top.
QImage menuScreen(int theme, const QString& outDir) {
    QImage img(outputPath(*talvern::assets::find(theme ? "FonG" : "FonB"), outDir));
    img = img.convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    struct Placed {
        const char* name;
        int x, y, frame;
    };
    const Placed placed[] = {
        {"GWindow", 4, 5, 0},      {"GRose", 125, 260, 0},   {"GKamin", 420, 273, 0},
        {"GExit", 5, 365, 7},      {"GOptions", 75, 467, 5}, {"GPopR", 237, 273, 0},
        {"GPopB", 590, 269, 0},    {"GPCL", 355, 368, 5},    {"GPCR", 485, 368, 5},
        {"GSafeMSm", 420, 365, 0}, {"GLarezR", 700, 465, 0}, {"Earth48", 837, 5, 0},
        {"GChat048", 837, 58, 0},  {"Android", 837, 111, 0}, {"Stat48", 837, 164, 0},
        {"Tour48", 837, 217, 0},   {"Help48", 837, 270, 0},  {"Account48", 784, 270, 0},
        {"GPlay", 731, 270, 0},    {"LampG24", 808, 270, 0},
    };
    for (const Placed& pl : placed) {
        const AssetInfo* a = talvern::assets::find(QString::fromLatin1(pl.name));
        const Frames f = loadFrames(*a, outDir);
        // The chosen frame is clamped to the last one, so asking for frame 7 of a 4-frame strip
        // draws frame 3.
        if (!f.empty())
            p.drawImage(pl.x, pl.y, f[std::min<std::size_t>(pl.frame, f.size() - 1)]);
    }
    const QImage cap(outputPath(*talvern::assets::find(theme ? "CAPTLVEY" : "CAPTLVEG"), outDir));
    p.drawImage(150, 5, cap);
    return img;
}

// Logs one line whether the write worked or not, so a run lists every file. The result feeds the
// callers' `ok &=`.
bool save(const QImage& img, const QString& path) {
    const bool ok = img.save(path, "png");
    std::fprintf(stderr, "artgen: %s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path),
                 img.width(), img.height());
    return ok;
}

// Walks the whole catalog in order and keeps every non-sound asset whose group is listed.
std::vector<Tile> tilesOf(const QStringList& groups, const QString& outDir, double scale,
                          int width) {
    std::vector<Tile> tiles;
    for (const AssetInfo& a : talvern::assets::catalog()) {
        if (a.kind == Kind::Sound || !groups.contains(a.group))
            continue;
        // long animations shrink so that all their frames fit on one row
        const double fit = double(width - 20) / (a.frames * (a.width * scale + 2));
        tiles.push_back(tileFor(a, outDir, std::min(scale, scale * fit)));
    }
    return tiles;
}

} // namespace

// Makes the docs folder, then builds the two-theme menu sheet and one sheet per group list. Each
// save is tried even after an earlier one failed. Returns 0 only if every save succeeded.
int makeContactSheets(const QString& outDir, const QString& docsDir) {
    QDir().mkpath(docsDir);
    bool ok = true;
    {
        QImage screens(1810, 640, QImage::Format_RGB32);
        screens.fill(QColor(58, 62, 72));
        QPainter p(&screens);
        p.drawImage(QRect(0, 40, 900, 600), menuScreen(0, outDir));
        p.drawImage(QRect(910, 40, 900, 600), menuScreen(1, outDir));
        p.setPen(QColor(255, 230, 140));
        p.setFont(font("DejaVu Sans", 20, true));
        p.drawText(QRect(10, 6, 1800, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Menu screen, theme 0 (FonB) and theme 1 (FonG)"));
        // The painter is ended before the image is saved, so all drawing is finished first.
        p.end();
        ok &= save(screens, docsDir + QStringLiteral("/contact-sheet-menu-screen.png"));
    }
    struct Sheet {
        const char* file;
        const char* title;
        QStringList groups;
        double scale;
        int width;
    };
    const Sheet sheets[] = {
        {"menu",
         "Menu pictures, captions, buttons, intro",
         {"menu", "captions", "buttons", "intro"},
         1.0,
         1800},
        {"boards",
         "Boards (half size) and their coordinate strips",
         {"boards", "strips"},
         0.5,
         1800},
        {"pieces", "Pieces, status figures, cursor", {"pieces", "figures"}, 1.0, 1400},
        {"dialogs",
         "Dialog animations, club and profile pictures",
         {"dialogs", "club", "profile"},
         1.0,
         1800},
        {"flags", "Country flags in list order (x2)", {"flags"}, 2.0, 1400},
    };
    for (const Sheet& s : sheets) {
        std::vector<Tile> tiles = tilesOf(s.groups, outDir, s.scale, s.width);
        // Labels begin with the asset name, so this drops the backgrounds by name.
        if (QString::fromLatin1(s.file) == QLatin1String("menu")) // skip the two backgrounds
            tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                                       [](const Tile& t) { return t.label.startsWith("Fon"); }),
                        tiles.end());
        // Builds a name such as contact-sheet-boards.png.
        ok &= save(layout(QString::fromLatin1(s.title), tiles, s.width),
                   docsDir + QStringLiteral("/contact-sheet-") + s.file + QStringLiteral(".png"));
    }
    return ok ? 0 : 1;
}

} // namespace artgen
