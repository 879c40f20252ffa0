#pragma once
// The arithmetic behind the styled label: its size and text origin for an
// angle, the colours of its three passes and the two letter gradients. Kept
// apart from the widget so each rule can be checked on its own.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

namespace talvern {

enum class TAlign { DLeft, DCenter, DRight };

// x rounded to the nearest integer, halves to even.
int nearestEven(double x);
// a * b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero. A zero divisor gives 0.
int mulDiv(int a, int b, int c);

struct FynLayout {
    QSize size;    // the control's size after the size rules
    QPoint origin; // where the text starts: top left of the text in its turned frame
};

// textSize is the unrotated caption's width and height (without the 4 spare
// pixels); current is the control's size before the rules.
FynLayout fynLayout(int angle, TAlign align, QSize textSize, QSize current, bool autoSize);

QRgb shadeColour(QRgb colour);
QRgb lightColour(QRgb colour);

// The gradients recolour only pixels with a non-zero alpha: the letters drawn
// on an otherwise transparent layer.
void applyVerticalGradient(QImage& layer, QRgb fontColour, QRgb colorTo);

struct GradientBands {
    enum Corner { None, TopLeft, TopRight, BottomRight, BottomLeft };
    Corner corner = None;
    double workingAngle = 0; // c, in degrees
    double length = 0;
    int count = 0;          // n
    std::vector<int> along; // d of each band boundary, on the horizontal edge
    std::vector<int> down;  // nearest(d * tan c), on the vertical edge
};

// Bands of the angled gradient for a W x H picture; corner None for
// AngleGrad 0, 90, -90, 180 and -180.
GradientBands gradientBands(int angleGrad, int width, int height);
// Which band a pixel belongs to, or -1 when no band holds it.
int bandOfPixel(const GradientBands& bands, int x, int y, int width, int height);
void applyAngledGradient(QImage& layer, int angleGrad, QRgb fontColour, QRgb colorTo);

} // namespace talvern
