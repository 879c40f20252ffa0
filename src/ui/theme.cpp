/*
 * Holds the two theme colour tables and the colour arithmetic that the windows paint with.
 * themeColours picks a table. gradientRow interpolates each channel linearly between a top and a
 * bottom colour, and FillGradient draws one horizontal line per row in that row's colour.
 * RecolourPicture rewrites the channels of every pixel for the chosen theme.
 */
#include "theme.h"

#include <QPainter>

#include <cmath>

namespace talvern {

namespace {

// clang-format off
constexpr TThemeColours kThemes[2] = {
    {
        fromWindowsColour(0xC80000), fromWindowsColour(0x800000), fromWindowsColour(0xFFC8C8),
        fromWindowsColour(0xFF8000), fromWindowsColour(0x800000), fromWindowsColour(0xFF0000),
        fromWindowsColour(0x00FF00), fromWindowsColour(0xFFFF00), fromWindowsColour(0xFF0000),
        fromWindowsColour(0x800000), fromWindowsColour(0xFF9696), fromWindowsColour(0xE1FFE1),
        fromWindowsColour(0x800000), fromWindowsColour(0x008000), fromWindowsColour(0xFFFFFF),
        fromWindowsColour(0x00C800), fromWindowsColour(0xFFFFFF),
    },
    {
        fromWindowsColour(0x6464FF), fromWindowsColour(0x000080), fromWindowsColour(0xC8C8FF),
        fromWindowsColour(0x8080FF), fromWindowsColour(0x000080), fromWindowsColour(0x0000FF),
        fromWindowsColour(0x00FFFF), fromWindowsColour(0xC0C0FF), fromWindowsColour(0x0000C0),
        fromWindowsColour(0x000080), fromWindowsColour(0x7D7DFF), fromWindowsColour(0xE1FFFF),
        fromWindowsColour(0x000080), fromWindowsColour(0x00C8C8), fromWindowsColour(0xFFFFFF),
        fromWindowsColour(0x00FFFF), fromWindowsColour(0xFFFFFF),
    },
};
// clang-format on

int channel(int top, int bottom, int i, int n) {
    // A span of one row (or none) has no step to divide by, so it takes the top colour, and the n
    // - 1 below is never zero.
    if (n <= 1)
        return top;
    // The product is taken in double before dividing, so the fraction survives. For example, top
    // 255, bottom 0, n 3 and i 1 give 255 - 127.5 = 127.5, which rounds to the even 128; i 2 gives
    // 0.
    const double v = top - static_cast<double>(top - bottom) * i / (n - 1);
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

const TThemeColours& themeColours(int theme) {
    // Any value other than 1, including negative ones, selects the first table, so the index
    // always stays within the two entries.
    return kThemes[theme == 1 ? 1 : 0];
}

QRgb gradientRow(QRgb top, QRgb bottom, int i, int n) {
    return qRgb(channel(qRed(top), qRed(bottom), i, n), channel(qGreen(top), qGreen(bottom), i, n),
                channel(qBlue(top), qBlue(bottom), i, n));
}

void FillGradient(QRgb top, QRgb bottom, int firstRow, int endRow, QPainter& painter, int width) {
    // n counts the rows painted, and i starts at 0, so firstRow gets the top colour. When endRow
    // <= firstRow nothing is drawn. A negative firstRow puts the first rows above y 0.
    const int n = endRow - firstRow;
    for (int i = 0; i < n; ++i) {
        painter.setPen(QColor(gradientRow(top, bottom, i, n)));
        const int y = firstRow + i;
        // The line ends at width - 1 so that each row covers exactly width pixels starting at x 0.
        painter.drawLine(0, y, width - 1, y);
    }
}

QImage RecolourPicture(const QImage& picture, int theme) {
    // Converting to ARGB32 makes each scanline one 32-bit QRgb per pixel, which is what the
    // reinterpret_cast below relies on; alpha is carried through unchanged.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            // For example, pixel (10, 200, 30) becomes (200, 10, 30) under theme 1 and (10, 200,
            // 200) under any other theme.
            line[x] = theme == 1 ? qRgba(qGreen(p), qRed(p), qBlue(p), qAlpha(p))
                                 : qRgba(qRed(p), qGreen(p), qGreen(p), qAlpha(p));
        }
    }
    return img;
}

} // namespace talvern
