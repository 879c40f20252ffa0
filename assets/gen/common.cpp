/*
 * Implements the shared drawing helpers declared in common.h: hash-based value noise and its
 * fractal sums, colour blending, image setup and a frame loop, a few painted shapes, and textures
 * filled pixel by pixel. The noise works in layers. hash turns a lattice point into a repeatable
 * value, noisePeriodic blends four such corners with smoothstep, and fbm or fbmPeriodic add
 * octaves of that noise. mix and shade build every gradient colour used by the shapes and
 * textures. animate gives each frame a fresh transparent image and a painter, then hands them to a
 * callback. The painted shapes wrap their work in save and restore, so the caller's pen, brush and
 * transform come back unchanged.
 */
#include "common.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Mixes the lattice coordinates and the salt into one 32-bit value using wrapping unsigned
// arithmetic. It then keeps the low 24 bits and divides by 2^24, so the result lies in [0, 1) and
// is identical for identical inputs on every run.
double hash(int x, int y, int salt) {
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

// Smoothstep maps 0 to 0 and 1 to 1 with zero slope at both ends, so interpolated noise shows no
// creases along lattice lines; 0.5 stays 0.5.
double smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Bilinear value noise: it hashes the four lattice corners around (x, y) and blends them by
// smoothstepped fractions. Using floor keeps negative coordinates in the correct cell.
double noisePeriodic(double x, double y, int period, int salt) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = smooth(x - xi), fy = smooth(y - yi);
    // Only x is wrapped. With period 4, cell -1 maps to ((-1 % 4) + 4) % 4 = 3, and at cell 3 the
    // right corner px(4) becomes 0, so column 4 repeats column 0. A period of 0 or less leaves x
    // unwrapped, and y is never wrapped.
    auto px = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    const double a = hash(px(xi), yi, salt), b = hash(px(xi + 1), yi, salt);
    const double c = hash(px(xi), yi + 1, salt), d = hash(px(xi + 1), yi + 1, salt);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

} // namespace

double noise2(double x, double y, int salt) {
    return noisePeriodic(x, y, 0, salt);
}

// Each octave has roughly double the frequency and half the amplitude. The sum is divided by the
// total weight so it stays in [0, 1); four octaves weigh 0.5, 0.25, 0.125 and 0.0625, totalling
// 0.9375. Each octave gets its own salt, so the layers do not line up.
double fbm(double x, double y, int octaves, int salt) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise2(x, y, salt + o * 31);
        norm += amp;
        // A factor of 2.03 rather than exactly 2 keeps the lattices of successive octaves from
        // coinciding.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// At octave o the coordinates are scaled by exactly 2^o and the period by 2^o as well. Every
// octave therefore repeats after the same original period, and so does the sum.
double fbmPeriodic(double x, double y, int octaves, int period, int salt) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noisePeriodic(x, y, period, salt + o * 31);
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

// Blends each channel, alpha included, in floating point. Clamping t means weights outside [0, 1]
// give one of the two end colours.
QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Above 1 the colour moves toward white by factor - 1; below 1 it moves toward black. For example,
// 1.55 goes 55% of the way to white, 0.45 keeps 45% of the colour, and 2 or more gives pure white.
// Both ends keep the colour's own alpha.
QColor shade(const QColor& c, double factor) {
    if (factor >= 1)
        return mix(c, QColor(255, 255, 255, c.alpha()), factor - 1);
    return mix(QColor(0, 0, 0, c.alpha()), c, factor);
}

QImage blank(int w, int h) {
    // A new QImage has undefined contents, so this fill is what makes the background transparent.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage blank(const AssetInfo& a) {
    return blank(a.width, a.height);
}

// The callback receives t = f / frames, so with 10 frames t runs 0, 0.1 ... 0.9 and never reaches
// 1. A loop can then wrap without repeating its first picture. A frame count of zero or less gives
// an empty list.
Frames animate(const AssetInfo& a, const std::function<void(QPainter&, int, double)>& draw) {
    Frames out;
    for (int f = 0; f < a.frames; ++f) {
        QImage img = blank(a);
        QPainter p(&img);
        antialias(p);
        draw(p, f, double(f) / a.frames);
        // Ending the painter before the image is stored ensures all drawing has landed in it.
        p.end();
        out.push_back(img);
    }
    return out;
}

Frames single(const QImage& img) {
    return Frames{img};
}

void antialias(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QFont font(const QString& family, double pixelSize, bool bold) {
    QFont f(family);
    // Rounds to whole pixels and keeps at least 1, since a pixel size must be positive; 0.4
    // becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void glossyDisc(QPainter& p, const QRectF& r, const QColor& base) {
    p.save();
    // The gradient centre sits 35% across and 30% down with a radius of three quarters of the
    // width. It runs from a lightened tint through the base colour to a darkened rim, giving light
    // from the upper left.
    QRadialGradient g(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3, r.width() * 0.75);
    g.setColorAt(0, shade(base, 1.55));
    g.setColorAt(0.45, base);
    g.setColorAt(1, shade(base, 0.45));
    p.setPen(QPen(shade(base, 0.35), std::max(1.0, r.width() / 40)));
    p.setBrush(g);
    p.drawEllipse(r);
    QRectF hl(r.left() + r.width() * 0.22, r.top() + r.height() * 0.1, r.width() * 0.42,
              r.height() * 0.26);
    QLinearGradient hg(hl.topLeft(), hl.bottomLeft());
    hg.setColorAt(0, QColor(255, 255, 255, 170));
    hg.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(hg);
    p.drawEllipse(hl);
    p.restore();
}

void gamePiece(QPainter& p, const QRectF& r, const QColor& base, bool crown) {
    p.save();
    const double h = r.height() * 0.16; // thickness of the piece
    // The face ellipse and a copy shifted down by the thickness; the side wall is the band between
    // their lower halves.
    QRectF top(r.left(), r.top(), r.width(), r.height() - h);
    QRectF bottom = top.translated(0, h);
    // side wall
    QPainterPath side;
    side.moveTo(bottom.left(), top.center().y());
    // Qt angles from 180 to 360 pass through the bottom of the ellipse, and so does the later
    // sweep from 0 to -180. The closed path is therefore the rim visible below the face.
    side.arcTo(bottom, 180, 180);
    side.lineTo(top.right(), top.center().y());
    side.arcTo(top, 0, -180);
    side.closeSubpath();
    QLinearGradient sg(r.topLeft(), r.topRight());
    sg.setColorAt(0, shade(base, 0.55));
    sg.setColorAt(0.35, shade(base, 0.9));
    sg.setColorAt(1, shade(base, 0.4));
    p.setPen(QPen(shade(base, 0.3), 1));
    p.setBrush(sg);
    p.drawPath(side);
    // face
    QRadialGradient fg(top.left() + top.width() * 0.35, top.top() + top.height() * 0.3,
                       top.width() * 0.8);
    fg.setColorAt(0, shade(base, 1.45));
    fg.setColorAt(0.5, base);
    fg.setColorAt(1, shade(base, 0.7));
    p.setBrush(fg);
    p.drawEllipse(top);
    // engraved ring
    QRectF ring = top.adjusted(top.width() * 0.17, top.height() * 0.17, -top.width() * 0.17,
                               -top.height() * 0.17);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shade(base, 0.65), std::max(1.0, r.width() / 30)));
    // A dark ring shifted slightly right and down, with a lighter ring drawn in place over it,
    // reads as an engraved groove.
    p.drawEllipse(ring.translated(0.5, 0.8));
    p.setPen(QPen(shade(base, 1.35), std::max(0.8, r.width() / 45)));
    p.drawEllipse(ring);
    if (crown) {
        QPointF c = ring.center();
        // The crown measures 32% of the ring width; its seven points outline three spikes on a
        // base half a unit below the centre.
        double s = ring.width() * 0.32;
        QPainterPath cp;
        cp.moveTo(c.x() - s, c.y() + s * 0.5);
        cp.lineTo(c.x() - s, c.y() - s * 0.4);
        cp.lineTo(c.x() - s * 0.5, c.y());
        cp.lineTo(c.x(), c.y() - s * 0.6);
        cp.lineTo(c.x() + s * 0.5, c.y());
        cp.lineTo(c.x() + s, c.y() - s * 0.4);
        cp.lineTo(c.x() + s, c.y() + s * 0.5);
        cp.closeSubpath();
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(QColor(255, 205, 60));
        p.drawPath(cp);
    }
    // sheen
    QRectF hl(top.left() + top.width() * 0.2, top.top() + top.height() * 0.08, top.width() * 0.45,
              top.height() * 0.28);
    QLinearGradient hg(hl.topLeft(), hl.bottomLeft());
    hg.setColorAt(0, QColor(255, 255, 255, 140));
    hg.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(hg);
    p.drawEllipse(hl);
    p.restore();
}

// QPainterPath::addText takes a baseline point, so alignment is worked out by hand from the font
// metrics. Horizontally it checks centre, then right, else left; vertically it checks centre, then
// bottom, else top.
void outlinedText(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f,
                  const QColor& fill, const QColor& outline, double width) {
    p.save();
    QPainterPath path;
    QFontMetricsF fm(f);
    const double tw = fm.horizontalAdvance(text);
    double x = r.left();
    if (flags & Qt::AlignHCenter)
        x = r.center().x() - tw / 2;
    else if (flags & Qt::AlignRight)
        x = r.right() - tw;
    double y = r.top() + fm.ascent();
    if (flags & Qt::AlignVCenter)
        y = r.center().y() + (fm.ascent() - fm.descent()) / 2;
    else if (flags & Qt::AlignBottom)
        y = r.bottom() - fm.descent();
    path.addText(x, y, f, text);
    // The stroke goes down first and the fill over it. The fill hides the inner half of the
    // stroke, so about width / 2 of outline shows outside the glyphs.
    p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void softShadow(QPainter& p, const QRectF& r, int alpha) {
    p.save();
    QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2);
    g.setColorAt(0, QColor(0, 0, 0, alpha));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.translate(r.center());
    // Squashes the circle vertically by height / width so it matches r's shape; the max keeps a
    // zero width from causing a division by zero.
    p.scale(1.0, r.height() / std::max(1.0, r.width()));
    p.drawEllipse(QPointF(0, 0), r.width() / 2, r.width() / 2);
    p.restore();
}

// Places 2 * points vertices that alternate between the outer and inner radius, pi / points apart.
// They start straight up and are turned by rotation; for five points each step is 36 degrees.
QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotation) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double rad = (i % 2) ? inner : outer;
        QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void bevelPanel(QPainter& p, const QRectF& r, const QColor& base, double radius) {
    p.save();
    // The panel is lighter at the top and darker at the bottom. A thin translucent white line
    // inset 1.5 pixels suggests a raised edge.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shade(base, 1.3));
    g.setColorAt(1, shade(base, 0.75));
    p.setPen(QPen(shade(base, 0.45), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    p.restore();
}

// Every pixel is written, so the image needs no initial fill. Coordinates are divided by 150 *
// scale, so a larger scale gives broader veins.
QImage marbleTexture(int w, int h, QColor base, QColor vein, int salt, double scale) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double nx = x / (150.0 * scale), ny = y / (150.0 * scale);
            const double t = fbm(nx, ny, 4, salt);
            // v is the absolute sine of a diagonal band pushed around by noise; veins form where v
            // is near 0.
            const double v = std::abs(std::sin((nx * 1.4 + ny * 0.9 + t * 3.6) * M_PI));
            const double fine = std::abs(
                std::sin((nx * 3.1 - ny * 1.7 + fbm(nx * 2, ny * 2, 3, salt + 3) * 5) * M_PI));
            // The ninth power gives a sharp vein core, the 2.5 power a faint halo, and the
            // fourteenth power of the finer band thin secondary veins. At v = 0 the sum exceeds 1
            // and is capped below.
            const double veinAmt = std::pow(1.0 - v, 9.0) * 0.85 + std::pow(1.0 - v, 2.5) * 0.18 +
                                   std::pow(1.0 - fine, 14.0) * 0.35;
            const double cloud = fbm(nx * 3.0, ny * 3.0, 4, salt + 7);
            // The cloud noise varies the base between 0.78 and 1.22 of its brightness before the
            // vein colour is mixed in.
            QColor c = mix(shade(base, 0.78 + 0.44 * cloud), vein, std::min(1.0, veinAmt));
            line[x] = c.rgba();
        }
    }
    return img;
}

QImage woodTexture(int w, int h, QColor light, QColor dark, int salt, double rings) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // y is divided by 22 but x by 160, which stretches the noise along x so the rings run
            // horizontally.
            const double nx = x / 160.0, ny = y / 22.0;
            const double warp = fbm(nx * 1.5, ny * 0.4, 4, salt) * 3.0;
            const double g = ny * 0.35 + warp;
            // Rings are a sine of the noise-warped y position; the rings argument scales how many
            // bands appear.
            const double ring = 0.5 + 0.5 * std::sin(g * rings * 0.7);
            // Fibre noise changes fast across x and slowly along y. It supplies 30% of the
            // light-to-dark blend and the rings supply the rest.
            const double fibre = fbm(x / 3.0, y / 60.0, 2, salt + 5);
            QColor c = mix(light, dark, ring * 0.7 + fibre * 0.3);
            line[x] = c.rgba();
        }
    }
    return img;
}

QImage brushedMetal(int w, int h, QColor base, int salt) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Noise that changes slowly along x (x / 120) but almost every row (y / 1.5) gives
            // fine horizontal streaks.
            const double streak = fbm(x / 120.0, y / 1.5, 3, salt);
            // A broad diagonal sine band adds a sheen; the total factor ranges from 0.75 to 1.25.
            const double sheen = 0.5 + 0.5 * std::sin((x + y * 0.6) / 70.0);
            line[x] = shade(base, 0.75 + 0.3 * streak + 0.2 * sheen).rgba();
        }
    }
    return img;
}

QImage stoneTexture(int w, int h, QColor base, int salt) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double n = fbm(x / 30.0, y / 30.0, 5, salt);
            // The per-pixel hash adds up to 0.12 of grit, and subtracting 0.06 centres it around
            // zero.
            const double grit = hash(x, y, salt) * 0.12;
            line[x] = shade(base, 0.7 + 0.55 * n + grit - 0.06).rgba();
        }
    }
    return img;
}

} // namespace artgen
