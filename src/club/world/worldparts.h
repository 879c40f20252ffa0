#pragma once
// Pieces the World Top Ten windows share: the heading strip with the earth,
// the text drawing of their pictures; the small picture button is
// ui/picturebutton.h.

#include "ui/picturebutton.h"

#include <QImage>
#include <QRgb>
#include <QString>

class QPainter;

namespace talvern {

constexpr QRgb kAqua = qRgb(0, 255, 255);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kNavy = qRgb(0, 0, 128);
constexpr QRgb kRed = qRgb(255, 0, 0);

// The picture's text font: bold.
QFont worldTextFont();

// One thing drawn on a picture: a text (its colour, and where it starts,
// or for a centred or right-aligned text the point it was aligned on) or a
// picture (a flag "Flag:C-NNN", a sex icon "SexM16").
struct DrawnItem {
    QPoint at;
    QString text;
    QRgb colour = 0; // 0 for a picture
    bool operator==(const DrawnItem&) const = default;
};

// A picture that the windows draw in steps, with the list of what it holds.
// Texts are bold and transparent, their tops at the given y.
class DrawnPicture {
public:
    void reset(QSize size, QRgb background, const QString& backPicture);
    void text(int x, int y, QRgb colour, const QString& text);
    void centred(int y, QRgb colour, const QString& text);
    void endingAt(int x, int y, QRgb colour, const QString& text);
    // "SexW16" for "W", else "SexM16".
    void sexIcon(int x, int y, const QString& sex);
    void flag(int x, int y, const QString& code);
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    const QList<DrawnItem>& items() const { return items_; }
    // The texts drawn in a colour, in drawing order.
    QStringList texts(QRgb colour) const;

private:
    void draw(const QRect& box, int flags, QRgb colour, const QString& text);

    QImage image_;
    QList<DrawnItem> items_;
};

// The theme's background under a picture: the dialog gradient's top colour.
QRgb pictureBackground(int theme);

// The heading strip (Image1): the theme's background, "Earth48" and the
// heading text.
QImage headingStrip(QSize size, int theme, const QString& heading);

} // namespace talvern
