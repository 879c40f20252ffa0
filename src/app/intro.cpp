/*
 * Draws the intro into a window-sized buffer, one frame per tick. layOutTitle and nextClockwise
 * are free functions of plain numbers, so the title layout and the sprite path can be checked
 * apart from any painting. The first tick paints the panels, texts and logo and keeps a copy of
 * them in still_. Every later tick restores the title cells and the old sprite rectangles from
 * still_ and then draws over them again. The letter colours are loaded on the first tick and move
 * along by one letter every kColourPeriod frames after it.
 */
#include "intro.h"

#include "ui/theme.h"

#include <QPainter>

#include <algorithm>

namespace talvern {

namespace {

// The colours of letters 1 to 11, as Windows colour values.
constexpr std::array<unsigned, 11> kTitleColours{
    0xFF00FF, 0x00FF00, 0x800080, 0xFFFF00, 4227327, 8388608, 255, 32768, 65535, 16711680, 128};

// The left edge of the first letter, by title length. Lengths under 5 use the 5-letter start and
// lengths over 11 use the 11-letter start. The starts do not fall steadily with length: 10 letters
// start at 305, right of the 9-letter start at 285, because titles over 9 letters also get the
// narrower pitch in layOutTitle.
int startFor(int length) {
    switch (length) {
    case 5:
        return 360;
    case 6:
        return 345;
    case 7:
        return 323;
    case 8:
        return 305;
    case 9:
        return 285;
    case 10:
        return 305;
    case 11:
        return 290;
    default:
        return length < 5 ? 360 : 290;
    }
}

// Letters that get 5 pixels pulled from the start and 8 extra pixels after them: Latin M and W and
// two Cyrillic capitals given by code point.
bool isWide(QChar c) {
    return c == QChar(0x0428) || c == QLatin1Char('M') || c == QChar(0x041C) ||
           c == QLatin1Char('W');
}

bool isNarrow(QChar c) {
    return c == QLatin1Char('I');
}

// A flat silver rectangle with white top and left edges and grey bottom and right edges, which
// makes it look raised.
void drawRaisedPanel(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Centres text between left and right. top is the top of the text, so the ascent is added to reach
// the baseline drawText expects.
void drawCentred(QPainter& p, const QString& text, int left, int right, int top) {
    const QFontMetrics fm(p.font());
    const int x = left + (right - left - fm.horizontalAdvance(text)) / 2;
    p.drawText(x, top + fm.ascent(), text);
}

} // namespace

// Worked example: "TALVERN" has 7 letters and none are wide or narrow, so start is 323, the pitch
// stays 36, and the letters fall at 323, 361, 399 and so on, 38 apart at y 225 in 44-pixel type.
// Titles over 9 letters drop to 38-pixel type, a 28-pixel pitch and y 230.
TitleLayout layOutTitle(const QString& title) {
    TitleLayout t;
    int pitch = 36;
    if (title.size() > 9) {
        t.pixelHeight = 38;
        pitch = 28;
        t.y = 230;
    }
    int start = startFor(static_cast<int>(title.size()));
    // The last letter is left out here, so a wide or narrow final letter does not move the start.
    for (qsizetype k = 0; k + 1 < title.size(); ++k) {
        if (isWide(title[k]))
            start -= 5;
        else if (isNarrow(title[k]))
            start += 5;
    }
    int shift = 0;
    for (qsizetype k = 0; k < title.size(); ++k) {
        t.x.append(start + static_cast<int>(k) * (pitch + 2) + shift);
        if (isWide(title[k]))
            shift += 8;
        else if (isNarrow(title[k]))
            shift -= 8;
    }
    return t;
}

// Top edge goes right, right edge goes down, bottom edge goes left and left edge goes up. Each
// corner falls to the rule of the edge that follows it, so the top-right corner moves down. A
// point on no edge comes back unchanged. From kSpritePath's top-left (185, 132) the next point is
// (186, 132).
QPoint nextClockwise(QPoint p, const QRect& path) {
    const int l = path.left(), t = path.top(), r = path.right(), b = path.bottom();
    if (p.y() == t && p.x() < r)
        return {p.x() + 1, p.y()};
    if (p.x() == r && p.y() < b)
        return {p.x(), p.y() + 1};
    if (p.y() == b && p.x() > l)
        return {p.x() - 1, p.y()};
    if (p.x() == l && p.y() > t)
        return {p.x(), p.y() - 1};
    return p;
}

// The buffer is fixed at 900 by 600, the size of the game window.
IntroAnimation::IntroAnimation(QString title, QString releaseDate, QImage logo,
                               std::array<QImage, 2> sprites)
    : title_(std::move(title)), releaseDate_(std::move(releaseDate)), logo_(std::move(logo)),
      spritePictures_(std::move(sprites)), buffer_(900, 600, QImage::Format_RGB32) {}

// The first call draws the still frame and does not rotate. After that, every 12th frame turns the
// colours one place: rotating the reversed view moves each colour to the next letter and wraps the
// last colour to the first letter.
void IntroAnimation::tick() {
    if (frames_ == 0)
        drawFirstFrame();
    else if (frames_ % kColourPeriod == 0)
        std::rotate(colours_.rbegin(), colours_.rbegin() + 1, colours_.rend());
    // The layout is worked out again on every tick from the title, which does not change.
    drawTitle();
    drawSprites();
    ++frames_;
}

void IntroAnimation::drawFirstFrame() {
    buffer_.fill(Qt::black);
    QPainter p(&buffer_);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawRaisedPanel(p, QRect(QPoint(155, 100), QPoint(745, 500)));
    drawRaisedPanel(p, QRect(QPoint(255, 200), QPoint(645, 400)));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(Qt::red);
    drawCentred(p, releaseDate_, 155, 745, 282);
    p.setPen(QColor(fromWindowsColour(6579200)));
    drawCentred(p, QStringLiteral("V 4.0"), 380, 745, 365);
    p.drawImage(418, 328, logo_);
    p.end();
    // The copy is taken before any sprite is drawn, so later erasing brings back panels and text
    // without sprite traces. The four sprites start at the four corners and keep their spacing
    // because each moves one pixel per tick.
    still_ = buffer_.copy();
    const QRect& r = kSpritePath;
    sprites_ = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (std::size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = fromWindowsColour(kTitleColours[i]);
}

void IntroAnimation::drawTitle() {
    const TitleLayout layout = layOutTitle(title_);
    QPainter p(&buffer_);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(layout.pixelHeight);
    p.setFont(f);
    const QFontMetrics fm(f);
    // Each letter's cell is restored from the still frame before its new colour is drawn, so
    // antialiased edges do not build up over the previous colour. Titles longer than 11 letters
    // reuse the colours from the first letter on.
    for (qsizetype k = 0; k < title_.size(); ++k) {
        const QRect cell(layout.x[k], layout.y, fm.horizontalAdvance(title_[k]) + 2, fm.height());
        p.drawImage(cell.topLeft(), still_, cell);
        p.setPen(QColor(colours_[static_cast<std::size_t>(k) % colours_.size()]));
        p.drawText(layout.x[k], layout.y + fm.ascent(), QString(title_[k]));
    }
}

void IntroAnimation::drawSprites() {
    QPainter p(&buffer_);
    // All old rectangles are erased before any sprite is drawn, so erasing one cannot wipe a
    // sprite just drawn over it.
    for (const QRect& old : drawnSprites_)
        p.drawImage(old.topLeft(), still_, old);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        // Sprites at even places use the first picture and sprites at odd places the second, so
        // neighbours differ.
        const QImage& picture = spritePictures_[i % 2];
        p.drawImage(sprites_[i], picture);
        drawnSprites_[i] = QRect(sprites_[i], picture.size());
        sprites_[i] = nextClockwise(sprites_[i], kSpritePath);
    }
}

} // namespace talvern
