#include "fynlabelmath.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace talvern {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The working angle a of the size rules, from 0 to 90 degrees.
int workingAngle(int angle) {
    if (angle >= 0 && angle <= 90)
        return angle;
    if (angle > 90)
        return 180 - angle;
    if (angle >= -90)
        return -angle;
    return angle + 180;
}

QPoint rotatedOrigin(int angle, double a, QSize box, int tw, int th) {
    if (angle >= 1 && angle <= 90)
        return {0, nearestEven(std::sin(a) * tw)};
    if (angle >= 91)
        return {nearestEven(std::cos(a) * tw), box.height()};
    if (angle >= -90)
        return {nearestEven(std::sin(a) * th), 0};
    return {box.width(), nearestEven(std::cos(a) * th)};
}

int clampChannel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Moves each channel of a pixel by fn(channel, target channel), keeping its alpha.
template <typename Fn> QRgb recolour(QRgb p, QRgb to, Fn fn) {
    return qRgba(clampChannel(fn(qRed(p), qRed(to))), clampChannel(fn(qGreen(p), qGreen(to))),
                 clampChannel(fn(qBlue(p), qBlue(to))), qAlpha(p));
}

// Pixel position measured from the starting corner, both axes pointing inward.
QPointF cornerRelative(GradientBands::Corner corner, int x, int y, int w, int h) {
    switch (corner) {
    case GradientBands::TopRight:
        return {double(w - x), double(y)};
    case GradientBands::BottomRight:
        return {double(w - x), double(h - y)};
    case GradientBands::BottomLeft:
        return {double(x), double(h - y)};
    default:
        return {double(x), double(y)};
    }
}

} // namespace

int nearestEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}

int mulDiv(int a, int b, int c) {
    if (c == 0)
        return 0;
    const long long num = static_cast<long long>(a) * b;
    const long long an = std::llabs(num);
    const long long ac = std::llabs(static_cast<long long>(c));
    const long long q = (2 * an + ac) / (2 * ac);
    return static_cast<int>(((num < 0) != (c < 0)) ? -q : q);
}

FynLayout fynLayout(int angle, TAlign align, QSize textSize, QSize current, bool autoSize) {
    const int tw = textSize.width() + 4;
    const int th = textSize.height() + 4;
    if (angle == 0) {
        const QSize size = autoSize ? QSize(tw, th) : current;
        int x = 0;
        if (align == TAlign::DCenter)
            x = nearestEven((size.width() - textSize.width() - 4) / 2.0);
        else if (align == TAlign::DRight)
            x = size.width() - textSize.width() - 4;
        return {size, {x, 0}};
    }
    const double a = radians(workingAngle(angle));
    const int width = nearestEven(std::cos(a) * tw + std::sin(a) * th);
    const int height = nearestEven(std::sin(a) * tw + std::cos(a) * th);
    const QSize size(width, height);
    return {size, rotatedOrigin(angle, a, size, tw, th)};
}

QRgb shadeColour(QRgb c) {
    auto ch = [](int v) { return nearestEven(2.0 * v / 4.0); };
    return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
}

QRgb lightColour(QRgb c) {
    auto ch = [](int v) { return nearestEven((255 - v) * 0.8 + v); };
    return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
}

// A pixel of exactly the font colour moves from F toward T; every other pixel
// from its own channel p toward T. Both are the same formula with p = F, so
// one expression serves both.
void applyVerticalGradient(QImage& layer, QRgb /*fontColour*/, QRgb colorTo) {
    const int h = layer.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            row[x] = recolour(row[x], colorTo, [&](int p, int t) {
                return nearestEven(p - static_cast<double>(p - t) / h * y);
            });
        }
    }
}

GradientBands gradientBands(int angleGrad, int width, int height) {
    GradientBands b;
    if (angleGrad >= 1 && angleGrad <= 89) {
        b.corner = GradientBands::TopLeft;
        b.workingAngle = angleGrad;
    } else if (angleGrad >= 91 && angleGrad <= 179) {
        b.corner = GradientBands::TopRight;
        b.workingAngle = 180 - angleGrad;
    } else if (angleGrad >= -179 && angleGrad <= -91) {
        b.corner = GradientBands::BottomRight;
        b.workingAngle = angleGrad + 180;
    } else if (angleGrad >= -89 && angleGrad <= -1) {
        b.corner = GradientBands::BottomLeft;
        b.workingAngle = -angleGrad;
    } else {
        return b;
    }
    const double c = radians(b.workingAngle);
    b.length = (width + height / std::tan(c)) / std::cos(c);
    double step = 1.0;
    if (b.length >= 256) {
        b.count = 256;
        step = b.length / 256;
    } else {
        b.count = nearestEven(b.length);
    }
    for (int u = 0; u < b.count; ++u) {
        const int d = nearestEven(step * std::cos(c) * (u + 1));
        b.along.push_back(d);
        b.down.push_back(nearestEven(d * std::tan(c)));
    }
    return b;
}

// A pixel belongs to the first band whose boundary it lies before. A pixel on
// a boundary belongs to the band on the line's lower side (larger y): for the
// top corners that is the next band, for the bottom corners this one. A
// boundary that meets the corner (zero distance) limits nothing. A pixel that
// rounding leaves beyond the last boundary joins the last band.
int bandOfPixel(const GradientBands& b, int x, int y, int width, int height) {
    if (b.corner == GradientBands::None || b.count <= 0)
        return -1;
    const QPointF p = cornerRelative(b.corner, x, y, width, height);
    const bool onLineIsNear =
        b.corner == GradientBands::BottomLeft || b.corner == GradientBands::BottomRight;
    for (int u = 0; u < b.count; ++u) {
        const double d = b.along[static_cast<std::size_t>(u)];
        const double e = b.down[static_cast<std::size_t>(u)];
        if (d <= 0 || e <= 0)
            continue;
        const double s = p.x() * e + p.y() * d - d * e;
        if (s < 0 || (s == 0 && onLineIsNear))
            return u;
    }
    return b.count - 1;
}

void applyAngledGradient(QImage& layer, int angleGrad, QRgb /*fontColour*/, QRgb colorTo) {
    const int w = layer.width();
    const int h = layer.height();
    const GradientBands bands = gradientBands(angleGrad, w, h);
    if (bands.corner == GradientBands::None)
        return;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            const int u = bandOfPixel(bands, x, y, w, h);
            if (u < 0)
                continue;
            // The font colour's own pixels take S + MulDiv(u, T - S, n - 1),
            // the others p + MulDiv(u, T - p, n - 1): one formula with p = S.
            row[x] = recolour(row[x], colorTo,
                              [&](int p, int t) { return p + mulDiv(u, t - p, bands.count - 1); });
        }
    }
}

} // namespace talvern
