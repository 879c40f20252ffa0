#pragma once
// The two colour themes and the vertical gradient that windows paint.

#include <QColor>
#include <QImage>

class QPainter;

namespace talvern {

// Builds a colour from a Windows colour value: the lowest byte is red, then
// green, then blue.
constexpr QRgb fromWindowsColour(unsigned value) {
    return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

struct TThemeColours {
    QRgb HeadingColour;
    QRgb TextColour;
    QRgb FieldColour;
    QRgb ButtonColour;
    QRgb ButtonFontColour;
    QRgb ButtonHotColour;
    QRgb ButtonHotFontColour;
    QRgb ButtonLightColour;
    QRgb ButtonShadowColour;
    QRgb HintArrowColour;
    QRgb HintArrowBackColour;
    QRgb HintBackColour;
    QRgb HintBorderColour;
    QRgb GameTopColour;
    QRgb GameBottomColour;
    QRgb DialogTopColour;
    QRgb DialogBottomColour;
};

// Theme 0 "Dark blue - green" and theme 1 "Red-yellow"; other values read as 0.
const TThemeColours& themeColours(int theme);

// The colour of gradient row i of n rows: each channel top - (top - bottom) * i / (n - 1),
// rounded to the nearest integer with halves to even. A span of one row is the top colour.
QRgb gradientRow(QRgb top, QRgb bottom, int i, int n);

// Paints rows firstRow .. endRow-1 of the gradient as one-pixel lines from x 0 to
// width. A control that must look transparent over its window's gradient calls
// this with firstRow = -its top and endRow = window height - its top.
void FillGradient(QRgb top, QRgb bottom, int firstRow, int endRow, QPainter& painter, int width);

// Recolours a picture for the game screen: theme 0 sets blue to the value of
// green, theme 1 exchanges red and green (a green picture becomes cyan or red).
QImage RecolourPicture(const QImage& picture, int theme);

} // namespace talvern
