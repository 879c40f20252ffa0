#pragma once
// The intro: two raised silver panels on black, the release date, the version
// and the logo, the title drawn letter by letter in colours that move on by
// one letter every 12 frames, and four sprites running clockwise round a
// rectangle. One frame per tick into a buffer the size of the window.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

namespace talvern {

struct TitleLayout {
    int pixelHeight = 44;
    int y = 225;
    QList<int> x; // left edge of each letter
};

// Where each letter of the title goes for a title of its length and letters.
TitleLayout layOutTitle(const QString& title);

// One pixel clockwise along the edge of the rectangle, turning at the corners.
QPoint nextClockwise(QPoint p, const QRect& path);

class IntroAnimation {
public:
    static constexpr QRect kSpritePath{QPoint(185, 132), QPoint(670, 428)};
    static constexpr int kColourPeriod = 12;

    IntroAnimation(QString title, QString releaseDate, QImage logo, std::array<QImage, 2> sprites);

    // Draws the next frame (the first call draws the panels as well).
    void tick();
    const QImage& image() const { return buffer_; }
    int frameNumber() const { return frames_; }
    const std::array<QRgb, 11>& letterColours() const { return colours_; }
    const std::array<QPoint, 4>& spritePositions() const { return sprites_; }

private:
    void drawFirstFrame();
    void drawTitle();
    void drawSprites();

    QString title_;
    QString releaseDate_;
    QImage logo_;
    std::array<QImage, 2> spritePictures_;
    QImage buffer_;
    QImage still_; // the first frame without sprites, to erase them
    std::array<QRgb, 11> colours_{};
    std::array<QPoint, 4> sprites_{};
    std::array<QRect, 4> drawnSprites_{};
    int frames_ = 0;
};

} // namespace talvern
