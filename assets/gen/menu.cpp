// The menu screen: two room backgrounds, the animated pictures, captions,
// club buttons, lamps, intro sprites, logo and icon.

#include "common.h"

#include <QSvgRenderer>

#include <cmath>

namespace artgen {

namespace {

// Holds the palette of one room variant. Index 0 feeds "FonB" and index 1 feeds "FonG" in
// registerMenu.
struct RoomTheme {
    QColor wall, wallPattern, wood, rug, glow;
};

// background() indexes this array directly, so the theme must be 0 or 1.
const RoomTheme roomThemes[2] = {
    {QColor(24, 70, 88), QColor(40, 110, 112), QColor(92, 58, 34), QColor(30, 92, 140),
     QColor(255, 190, 110)},
    {QColor(112, 28, 30), QColor(170, 72, 40), QColor(104, 62, 30), QColor(196, 140, 30),
     QColor(255, 210, 120)},
};

// Paints the 900x440 wall: a vertical gradient, a diamond lattice on a 36 px grid, a cornice at
// the top and a panelled dado at the bottom. theme changes only the lattice alpha.
void drawWallpaper(QPainter& p, const RoomTheme& t, int theme) {
    QLinearGradient g(0, 0, 0, 440);
    g.setColorAt(0, shade(t.wall, 0.7));
    g.setColorAt(1, shade(t.wall, 1.15));
    p.fillRect(QRect(0, 0, 900, 440), g);
    // damask-like lattice of small diamonds and dots
    p.setPen(Qt::NoPen);
    for (int y = 20; y < 440; y += 36)
        for (int x = (y / 36) % 2 ? 18 : 0; x < 900; x += 36) {
            QPainterPath d;
            d.moveTo(x, y - 9);
            d.lineTo(x + 6, y);
            d.lineTo(x, y + 9);
            d.lineTo(x - 6, y);
            d.closeSubpath();
            QColor c = t.wallPattern;
            // The pattern of the second theme is fainter: alpha 90 instead of 110.
            c.setAlpha(theme ? 90 : 110);
            p.setBrush(c);
            p.drawPath(d);
            p.setBrush(QColor(255, 255, 255, 25));
            p.drawEllipse(QPointF(x + 18, y), 2, 2);
        }
    // cornice and dado rail
    p.fillRect(QRect(0, 0, 900, 8), shade(t.wood, 0.6));
    p.fillRect(QRect(0, 8, 900, 3), shade(t.wood, 1.3));
    QLinearGradient dado(0, 360, 0, 440);
    dado.setColorAt(0, shade(t.wood, 0.9));
    dado.setColorAt(1, shade(t.wood, 0.55));
    // The dado fills y 366 to 440. The rail drawn next covers y 362 to 367 and overlaps the dado
    // top by 1 px. The panels repeat every 75 px and are 63 px wide, leaving 12 px of rail wood
    // between them.
    p.fillRect(QRect(0, 366, 900, 74), dado);
    p.fillRect(QRect(0, 362, 900, 5), shade(t.wood, 1.35));
    p.setPen(QPen(shade(t.wood, 0.45), 1));
    for (int x = 0; x < 900; x += 75)
        p.drawRect(QRect(x + 6, 374, 63, 58));
}

// Fills the floor band from y 440 to 600 below the wall. It draws wood grain, plank lines in
// perspective, cross seams, a shadow under the dado and an oval rug.
void drawFloor(QPainter& p, const RoomTheme& t) {
    QImage wood = woodTexture(900, 160, shade(t.wood, 1.25), shade(t.wood, 0.6), 11, 6.0);
    p.drawImage(0, 440, wood);
    p.setPen(QPen(QColor(0, 0, 0, 80), 1));
    // Each line goes from x = 450 + 40i at the top edge to 450 + 95i at the bottom edge. For i =
    // 12 that is 930 to 1590, so the outer lines lie wholly or partly off the canvas.
    for (int i = -12; i <= 12; ++i) // planks converge toward the fireplace
        p.drawLine(QPointF(450 + i * 40, 440), QPointF(450 + i * 95, 600));
    for (int y : {470, 510, 556})
        p.drawLine(0, y, 900, y);
    QLinearGradient shadow(0, 440, 0, 470);
    shadow.setColorAt(0, QColor(0, 0, 0, 120));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 440, 900, 30), shadow);
    // rug
    QRadialGradient rg(450, 520, 260);
    rg.setColorAt(0, shade(t.rug, 1.2));
    rg.setColorAt(0.85, t.rug);
    rg.setColorAt(1, shade(t.rug, 0.6));
    p.setBrush(rg);
    p.setPen(QPen(shade(t.rug, 1.6), 3));
    p.drawEllipse(QRectF(250, 470, 400, 110));
    p.setPen(QPen(shade(t.rug, 0.5), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(268, 478, 364, 94));
}

// The chimney breast is 150x290 at x 383, so its centre is x 458. A framed 6x6 board hangs above
// the mantel, then the hearth is drawn, then a warm glow.
void drawFireplaceSurround(QPainter& p, const RoomTheme& t) {
    // chimney breast
    QImage stone = stoneTexture(150, 290, QColor(150, 140, 128), 5);
    p.drawImage(383, 70, stone);
    p.setPen(QPen(QColor(60, 50, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(383, 70, 150, 290);
    // a framed picture of a board above the mantel
    QRect frame(413, 105, 90, 90);
    bevelPanel(p, frame, QColor(190, 150, 60), 3);
    // Six 13 px squares cover 78 px, starting 7 px inside the 90 px frame on each side.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            p.fillRect(QRect(420 + c * 13, 112 + r * 13, 13, 13),
                       (r + c) % 2 ? shade(t.wall, 0.8) : QColor(236, 222, 190));
    // The red pieces sit on row 0, columns 0 to 2. The white pieces sit on row 4, columns 3 to 5:
    // 112 + 4·13 + 1 = 165 and 420 + 3·13 + 1 = 460, each inset 1 px in its square.
    for (int i = 0; i < 3; ++i) {
        glossyDisc(p, QRectF(421 + i * 13, 113, 11, 11), QColor(200, 40, 40));
        glossyDisc(p, QRectF(460 + i * 13, 165, 11, 11), QColor(235, 235, 240));
    }
    // mantel shelf
    bevelPanel(p, QRectF(392, 252, 132, 14), shade(t.wood, 1.1), 2);
    // hearth
    p.fillRect(QRect(398, 356, 120, 10), QColor(90, 84, 78));
    // warm glow on the wall and floor
    QRadialGradient glow(457, 330, 260);
    QColor g = t.glow;
    g.setAlpha(70);
    glow.setColorAt(0, g);
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, 900, 600), glow);
}

// Draws the desk, two podiums, the side table, the curtains and the shelf column. Painting order
// matters: the desk top is drawn after the legs and front, and the shadows are drawn before the
// objects that stand on them.
void drawFurniture(QPainter& p, const RoomTheme& t) {
    // desk for the computers and the safe
    QImage top = woodTexture(250, 16, shade(t.wood, 1.4), shade(t.wood, 0.8), 3, 4.0);
    softShadow(p, QRectF(330, 510, 260, 30), 110);
    p.fillRect(QRect(340, 440, 14, 80), shade(t.wood, 0.6));
    p.fillRect(QRect(566, 440, 14, 80), shade(t.wood, 0.6));
    p.fillRect(QRect(350, 440, 220, 40), shade(t.wood, 0.75));
    p.setPen(QPen(shade(t.wood, 0.45), 1));
    p.drawRect(QRect(360, 446, 95, 28));
    p.drawRect(QRect(465, 446, 95, 28));
    p.drawImage(335, 426, top);
    p.drawRect(QRect(335, 426, 250, 16));
    // podiums for the two figures
    for (QRectF r : {QRectF(242, 386, 96, 26), QRectF(594, 382, 96, 26)}) {
        softShadow(p, r.adjusted(-6, 14, 6, 22), 120);
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor(120, 110, 100));
        g.setColorAt(0.4, QColor(210, 200, 190));
        g.setColorAt(1, QColor(90, 84, 78));
        p.setBrush(g);
        p.setPen(QPen(QColor(60, 55, 50), 1));
        p.drawRect(QRectF(r.left(), r.center().y(), r.width(), 30));
        p.drawEllipse(QRectF(r.left(), r.center().y() + 20, r.width(), 20));
        p.setBrush(QColor(230, 222, 210));
        p.drawEllipse(r);
    }
    // side table for the rose
    softShadow(p, QRectF(115, 470, 110, 22), 110);
    p.fillRect(QRect(164, 428, 12, 52), shade(t.wood, 0.6));
    p.setBrush(shade(t.wood, 1.1));
    p.setPen(QPen(shade(t.wood, 0.5), 1));
    p.drawEllipse(QRectF(118, 420, 104, 18));
    p.drawEllipse(QRectF(140, 474, 60, 10));
    // curtains beside the window
    for (int side = 0; side < 2; ++side) {
        // The left curtain at x 0 is 6 px wide and the right one at x 142 is 24 px wide. Both use
        // a gradient spanning x to x + 22.
        const qreal x = side ? 142 : 0;
        QLinearGradient cg(x, 0, x + 22, 0);
        cg.setColorAt(0, shade(t.rug, 0.5));
        cg.setColorAt(0.5, shade(t.rug, 1.2));
        cg.setColorAt(1, shade(t.rug, 0.6));
        p.fillRect(QRectF(x, 10, side ? 24 : 6, 240), cg);
    }
    p.fillRect(QRect(0, 8, 172, 6), QColor(180, 140, 60));
    // shelf column behind the club buttons
    QLinearGradient sg(826, 0, 900, 0);
    sg.setColorAt(0, shade(t.wood, 0.5));
    sg.setColorAt(0.5, shade(t.wood, 0.9));
    sg.setColorAt(1, shade(t.wood, 0.45));
    // The column runs from x 828 to 900 and down to y 330. A shelf ledge from x 724 to 900 covers
    // y 262 to 328.
    p.fillRect(QRect(828, 0, 72, 330), sg);
    p.fillRect(QRect(724, 262, 176, 66), sg);
    p.setPen(QPen(shade(t.wood, 1.4), 1));
    // The shelf lines fall at y 56, 109, 162, 215 and 268.
    for (int y = 56; y <= 268; y += 53)
        p.drawLine(832, y, 896, y);
    p.fillRect(QRect(724, 322, 176, 8), shade(t.wood, 0.35));
}

// Builds one room in this order: wall, floor, fireplace, furniture, then a vignette. The vignette
// is clear out to 60% of its 620 px radius and reaches alpha 150 at the edge. The image is not
// cleared; the wall fills rows 0 to 439 and the floor image rows 440 to 599.
QImage background(int theme) {
    const RoomTheme& t = roomThemes[theme];
    QImage img(900, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    antialias(p);
    drawWallpaper(p, t, theme);
    drawFloor(p, t);
    drawFireplaceSurround(p, t);
    drawFurniture(p, t);
    QRadialGradient v(450, 300, 620);
    v.setColorAt(0.6, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(img.rect(), v);
    return img;
}

// ---- animations ----------------------------------------------------------

void windowFrame(QPainter& p, int f, double t) {
    const QRectF glass(14, 14, 112, 180);
    QLinearGradient sky(0, glass.top(), 0, glass.bottom());
    // Frame 5 is the lightning frame. On it the sky brightens and the bolt is drawn.
    const bool flash = f == 5;
    sky.setColorAt(0, flash ? QColor(170, 180, 230) : QColor(10, 16, 44));
    sky.setColorAt(1, flash ? QColor(120, 130, 180) : QColor(36, 52, 92));
    p.fillRect(glass, sky);
    // moon and clouds
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 245, 210, 230));
    // The crescent is a pale disc partly covered by a dark disc shifted 6 px right and 4 px up.
    p.drawEllipse(QPointF(92, 44), 13, 13);
    p.setBrush(QColor(10, 16, 44));
    p.drawEllipse(QPointF(98, 40), 11, 11);
    for (int i = 0; i < 4; ++i) {
        // The clouds move right 34 px per unit of t and wrap every 150 px. The −10 shift lets them
        // enter from beyond the left edge of the glass.
        const double cx = std::fmod(20 + i * 34 + t * 34, 150.0) - 10;
        p.setBrush(QColor(120, 130, 160, 120));
        p.drawEllipse(QPointF(cx, 60 + (i % 2) * 16), 22, 8);
    }
    if (flash) { // lightning bolt
        QPainterPath bolt;
        bolt.moveTo(50, 14);
        bolt.lineTo(42, 70);
        bolt.lineTo(56, 66);
        bolt.lineTo(44, 130);
        p.setPen(QPen(QColor(255, 255, 230), 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bolt);
    }
    // rain: each streak travels one window height per cycle
    Rng rng(7);
    p.setPen(QPen(QColor(180, 200, 255, 150), 1.2));
    for (int i = 0; i < 46; ++i) {
        const double x = glass.left() + rng.uniform() * glass.width();
        const double y0 = rng.uniform() * glass.height();
        // fmod wraps each streak within the glass height. The end point is capped at the bottom
        // edge so streaks stay on the glass.
        const double y = glass.top() + std::fmod(y0 + t * glass.height() * 2, glass.height());
        const double len = 8 + rng.uniform() * 8;
        p.drawLine(QPointF(x, y), QPointF(x - 2, std::min(y + len, glass.bottom())));
    }
    // drops on the glass
    for (int i = 0; i < 10; ++i) {
        const double x = glass.left() + rng.uniform() * glass.width();
        // Drops fall at 60, 120 or 180 px per unit of t, depending on i % 3, and wrap over 180 px,
        // which is the glass height.
        const double y = glass.top() + std::fmod(rng.uniform() * 180 + t * 60 * (1 + i % 3), 180.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 220, 255, 110));
        p.drawEllipse(QPointF(x, y), 1.6, 2.2);
    }
    // frame and cross bars
    QColor wood(120, 78, 40);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shade(wood, 1.1), 10));
    p.drawRect(QRectF(9, 9, 122, 190));
    p.setPen(QPen(shade(wood, 0.9), 5));
    p.drawLine(QPointF(70, 14), QPointF(70, 194));
    p.drawLine(QPointF(14, 100), QPointF(126, 100));
    p.setPen(QPen(shade(wood, 0.5), 1.5));
    p.drawRect(QRectF(4, 4, 132, 200));
    // sill
    bevelPanel(p, QRectF(0, 200, 140, 16), shade(wood, 1.2), 3);
    softShadow(p, QRectF(6, 212, 128, 12), 90);
}

// open rises linearly from 0 at frame 0 to 1 at frame 10, then falls: frame 16 gives (21 − 16) /
// 11 ≈ 0.45.
void rose(QPainter& p, int f, double) {
    const double open = f <= 10 ? f / 10.0 : (21 - f) / 11.0;
    // vase
    QPainterPath vase;
    vase.moveTo(30, 118);
    vase.cubicTo(16, 140, 22, 166, 36, 168);
    vase.lineTo(56, 168);
    vase.cubicTo(70, 166, 76, 140, 62, 118);
    vase.closeSubpath();
    QLinearGradient vg(20, 0, 72, 0);
    vg.setColorAt(0, QColor(40, 60, 140));
    vg.setColorAt(0.35, QColor(150, 180, 240));
    vg.setColorAt(1, QColor(24, 36, 96));
    p.setPen(QPen(QColor(16, 24, 70), 1.2));
    p.setBrush(vg);
    p.drawPath(vase);
    p.setBrush(QColor(30, 44, 110));
    p.drawEllipse(QRectF(29, 114, 34, 8));
    // stem and leaves
    p.setPen(QPen(QColor(40, 110, 40), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stem;
    stem.moveTo(46, 118);
    stem.cubicTo(42, 90, 50, 70, 46, 48);
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(QPen(QColor(20, 70, 20), 1));
    p.setBrush(QColor(60, 150, 60));
    for (int side : {-1, 1}) {
        QPainterPath leaf;
        const double y = side < 0 ? 92 : 78;
        leaf.moveTo(46, y);
        leaf.quadTo(46 + side * 14, y - 12, 46 + side * 24, y - 4);
        leaf.quadTo(46 + side * 12, y + 6, 46, y);
        p.drawPath(leaf);
    }
    // bloom: petals spread as the rose opens
    const QPointF c(46, 36);
    const int petals = 7;
    for (int layer = 0; layer < 3; ++layer) {
        // the outer petals unfold last: a closed bud shows only the heart
        const double unfold = std::clamp(open * 3.0 - (2 - layer) * 0.9, 0.0, 1.0);
        if (layer < 2 && unfold <= 0)
            continue;
        // Outer layers sit farther out: spread is 3, 2 or 1 times (1.5 + 8.5·open). At open = 1
        // the petal centres are 30, 20 and 10 px from the centre, with y squashed to 0.75 for
        // perspective.
        const double spread = (3 - layer) * (1.5 + 8.5 * open);
        const double size = (9 + (2 - layer) * 2 + open * (5 - layer)) * (0.6 + 0.4 * unfold);
        for (int i = 0; i < petals; ++i) {
            // Each layer is turned half a petal step, so its petals fall between those of the
            // previous layer.
            const double a = (i + layer * 0.5) * 2 * M_PI / petals;
            QPointF pc(c.x() + std::cos(a) * spread, c.y() + std::sin(a) * spread * 0.75);
            QRadialGradient pg(pc, size);
            const QColor base = QColor::fromHsv(350, 210, 170 + layer * 30);
            pg.setColorAt(0, shade(base, 1.25));
            pg.setColorAt(1, shade(base, 0.7));
            p.setBrush(pg);
            p.setPen(QPen(shade(base, 0.5), 0.8));
            p.drawEllipse(pc, size * 0.75, size * 0.6);
        }
    }
    p.setBrush(QColor(120, 0, 30));
    p.drawEllipse(c, 3 + 3 * open, 2 + 2 * open);
    if (open > 0.6) { // sparkles when in full bloom
        p.setPen(Qt::NoPen);
        // Sparkle alpha ramps from 0 at open = 0.6 to 255 at open = 1. The four stars turn 0.7 rad
        // per frame around the bloom.
        p.setBrush(QColor(255, 250, 200, int(255 * (open - 0.6) / 0.4)));
        for (int i = 0; i < 4; ++i) {
            const double a = f * 0.7 + i * M_PI / 2;
            p.drawPath(
                starPath(QPointF(c.x() + std::cos(a) * 34, c.y() + std::sin(a) * 24), 4, 1.3, 4));
        }
    }
}

// Draws the brick arch, the dark arched mouth, the logs, flames clipped to the mouth, and then the
// fire screen over everything.
void fireplace(QPainter& p, int f, double) {
    // arch of bricks
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 4, 75, 79), 6, 6);
    p.setPen(QPen(QColor(60, 30, 20), 1.2));
    p.setBrush(QColor(150, 70, 50));
    p.drawPath(outer);
    p.setPen(QPen(QColor(100, 44, 30), 1));
    for (int y = 8; y < 80; y += 8)
        p.drawLine(2, y, 73, y);
    // Vertical joints start at x 14 on even rows and x 6 on odd rows, 16 px apart, which staggers
    // the bricks.
    for (int y = 8, row = 0; y < 80; y += 8, ++row)
        for (int x = row % 2 ? 6 : 14; x < 73; x += 16)
            p.drawLine(x, y, x, y + 8);
    QPainterPath mouth;
    mouth.moveTo(12, 80);
    mouth.lineTo(12, 36);
    // Starting at 180° and sweeping −180° traces the upper half of the 51x36 ellipse. This gives
    // the round top of the mouth between x 12 and 63.
    mouth.arcTo(QRectF(12, 18, 51, 36), 180, -180);
    mouth.lineTo(63, 80);
    mouth.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 8));
    p.drawPath(mouth);
    // logs
    p.setBrush(QColor(90, 50, 24));
    p.setPen(QPen(QColor(40, 20, 10), 1));
    p.drawRoundedRect(QRectF(18, 70, 40, 7), 3, 3);
    p.drawRoundedRect(QRectF(22, 64, 32, 7), 3, 3);
    // flames
    p.save();
    p.setClipPath(mouth);
    QRadialGradient glow(37, 70, 34);
    glow.setColorAt(0, QColor(255, 160, 40, 200));
    glow.setColorAt(1, QColor(255, 80, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(37, 70), 34, 30);
    for (int i = 0; i < 5; ++i) {
        // The phase advances 2π/6 per frame, so each flame repeats every 6 frames. The i·1.7 term
        // keeps the five tongues out of step, and the middle tongue (i = 2) is 10 px taller.
        const double phase = f * 2 * M_PI / 6 + i * 1.7;
        const double h = 18 + 10 * std::sin(phase) + (i == 2 ? 10 : 0);
        const double x = 22 + i * 7.5;
        QPainterPath fl;
        fl.moveTo(x - 6, 68);
        fl.cubicTo(x - 7, 60, x + 3 * std::sin(phase), 68 - h * 0.6, x + 2 * std::cos(phase),
                   68 - h);
        fl.cubicTo(x + 6, 60, x + 8, 62, x + 6, 68);
        fl.closeSubpath();
        QLinearGradient fg(0, 68 - h, 0, 68);
        fg.setColorAt(0, QColor(255, 240, 120, 200));
        fg.setColorAt(0.5, QColor(255, 150, 30, 230));
        fg.setColorAt(1, QColor(220, 50, 10, 240));
        p.setBrush(fg);
        p.drawPath(fl);
    }
    p.restore();
    p.setPen(QPen(QColor(40, 40, 44), 2));
    for (int x = 16; x <= 60; x += 6) // fire screen
        p.drawLine(x, 60, x, 80);
    p.drawLine(14, 62, 62, 62);
}

} // namespace

void exitDoor(QPainter& p, int f, double) {
    // f indexes this table directly, so f must be 0 to 7. The door is fully open at frame 3 and
    // closed at frame 7.
    static const double openness[8] = {0.25, 0.5, 0.75, 1.0, 0.75, 0.5, 0.25, 0.0};
    const double o = openness[f];
    const QRectF door(14, 6, 52, 92);
    // light behind the door
    QLinearGradient light(door.topLeft(), door.topRight());
    light.setColorAt(0, QColor(255, 250, 210));
    light.setColorAt(1, QColor(255, 200, 110));
    p.fillRect(door, QColor(30, 24, 20));
    // The light fills the left o·52 px of the doorway: at o = 0.5 that is 26 px.
    p.fillRect(door.adjusted(0, 0, -(1 - o) * door.width(), 0), light);
    // frame
    p.setPen(QPen(QColor(70, 40, 20), 5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(door.adjusted(-2, -2, 2, 0));
    // door leaf swinging on its right hinge
    const double w = door.width() * (1 - o * 0.8);
    QPolygonF leaf;
    leaf << QPointF(door.right() - w, door.top() + o * 6) << QPointF(door.right(), door.top())
         << QPointF(door.right(), door.bottom())
         << QPointF(door.right() - w, door.bottom() - o * 6);
    QLinearGradient lg(leaf[0], leaf[1]);
    lg.setColorAt(0, QColor(150, 90, 45));
    lg.setColorAt(1, QColor(105, 60, 30));
    p.setPen(QPen(QColor(60, 32, 16), 1.2));
    p.setBrush(lg);
    p.drawPolygon(leaf);
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(QPointF(door.right() - w + 6, door.center().y()), 2.5, 2.5);
    // EXIT sign lights up as the door opens
    QRectF sign(72, 16, 54, 26);
    // lighter() with a factor below 100 darkens. The sign therefore goes from 80% brightness when
    // closed to 140% when fully open.
    bevelPanel(p, sign, QColor(30, 120, 40).lighter(int(80 + 60 * o)), 4);
    outlinedText(p, sign, Qt::AlignCenter, QStringLiteral("EXIT"),
                 font("Liberation Sans", 15, true),
                 mix(QColor(180, 220, 180), QColor(255, 255, 255), o), QColor(0, 60, 0), 2);
    // arrow toward the door
    QPainterPath arrow;
    // The arrow slides 14 px left, toward the door, as o goes from 0 to 1.
    const double ax = 118 - 14 * o;
    arrow.moveTo(ax, 60);
    arrow.lineTo(ax - 26, 60);
    arrow.moveTo(ax - 18, 52);
    arrow.lineTo(ax - 27, 60);
    arrow.lineTo(ax - 18, 68);
    p.setPen(QPen(QColor(255, 220, 80), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
}

namespace {
// Builds a gear outline, one tooth per step. Each tooth climbs from radius r to r + 5 over 15% to
// 45% of the step, returns to r at 60%, then follows the root circle for the remaining 40%. A hole
// of radius 0.3r is cut from the centre.
QPainterPath gearPath(QPointF c, double r, int teeth, double angle) {
    QPainterPath path;
    const double step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = angle + i * step;
        const QPointF pts[4] = {
            {c.x() + r * std::cos(a), c.y() + r * std::sin(a)},
            {c.x() + (r + 5) * std::cos(a + step * 0.15),
             c.y() + (r + 5) * std::sin(a + step * 0.15)},
            {c.x() + (r + 5) * std::cos(a + step * 0.45),
             c.y() + (r + 5) * std::sin(a + step * 0.45)},
            {c.x() + r * std::cos(a + step * 0.6), c.y() + r * std::sin(a + step * 0.6)}};
        if (i == 0)
            path.moveTo(pts[0]);
        for (const QPointF& pt : pts)
            path.lineTo(pt);
        // arcTo measures degrees counter-clockwise with y up, while the points above use screen y
        // down. The start angle is therefore negated, and the negative sweep continues around in
        // the same screen direction as the teeth.
        path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -(a + step * 0.6) * 180 / M_PI,
                   -step * 0.4 * 180 / M_PI);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.3, r * 0.3);
    return path.subtracted(hole);
}

} // namespace

// Fills the gear with a radial gradient centred up and left of the middle, outlines it darker, and
// adds a hub ring at 0.65r. The function is outside the anonymous namespace, so it has external
// linkage.
void drawGear(QPainter& p, QPointF c, double r, int teeth, double angle, QColor col) {
    QRadialGradient g(c.x() - r * 0.3, c.y() - r * 0.3, r * 1.6);
    g.setColorAt(0, shade(col, 1.5));
    g.setColorAt(1, shade(col, 0.6));
    p.setPen(QPen(shade(col, 0.4), 1.2));
    p.setBrush(g);
    p.drawPath(gearPath(c, r, teeth, angle));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shade(col, 0.7), 1));
    p.drawEllipse(c, r * 0.65, r * 0.65);
}

namespace {

void options(QPainter& p, int f, double) {
    // f indexes this table, so f must be 0 to 5. The gears and wrench are highest at frame 2.
    static const double lift[6] = {0.33, 0.66, 1.0, 0.66, 0.33, 0.0};
    const double a = f * 2 * M_PI / 6 / 3; // gears turn one tooth pitch per frame and a bit
    softShadow(p, QRectF(10, 112, 130, 18), 110);
    // toolbox
    QRectF box(14, 78, 122, 44);
    bevelPanel(p, box, QColor(190, 40, 36), 5);
    p.fillRect(QRectF(14, 92, 122, 4), QColor(120, 20, 20));
    p.setBrush(QColor(200, 200, 205));
    p.setPen(QPen(QColor(80, 80, 90), 1));
    p.drawRoundedRect(QRectF(66, 98, 18, 8), 2, 2);
    drawGear(p, QPointF(56, 52 - 10 * lift[f]), 24, 12, a, QColor(200, 170, 60));
    // The 8-tooth gear turns the other way at 12/8 the rate of the 12-tooth one, the speed ratio
    // of two meshing gears, with a fixed 0.2 rad offset.
    drawGear(p, QPointF(96, 36 - 10 * lift[f]), 15, 8, -a * 12 / 8 + 0.2, QColor(170, 175, 190));
    // wrench rises and tilts
    p.save();
    p.translate(112, 80 - 26 * lift[f]);
    p.rotate(-35 - 25 * lift[f]);
    QPainterPath wrench;
    wrench.addRoundedRect(QRectF(-4, -2, 8, 44), 3, 3);
    QPainterPath head;
    head.addEllipse(QPointF(0, -4), 9, 9);
    QPainterPath jaw;
    jaw.addRect(QRectF(-3.5, -14, 7, 10));
    // The wrench is the handle joined with the round head, minus the jaw slot. All three are in
    // the translated and rotated frame, so the slot turns with the wrench.
    wrench = wrench.united(head).subtracted(jaw);
    QLinearGradient wg(-8, 0, 8, 0);
    wg.setColorAt(0, QColor(120, 125, 135));
    wg.setColorAt(0.5, QColor(235, 238, 245));
    wg.setColorAt(1, QColor(110, 115, 125));
    p.setPen(QPen(QColor(60, 62, 70), 1));
    p.setBrush(wg);
    p.drawPath(wrench);
    p.restore();
    // Only frame 2 has lift 1.0, so only that frame shows the two sparkles.
    if (lift[f] > 0.9) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 200, 220));
        p.drawPath(starPath(QPointF(30, 20), 7, 2, 4));
        p.drawPath(starPath(QPointF(128, 18), 5, 1.5, 4));
    }
}

void computer(QPainter& p, int f, bool tournament) {
    // Screen brightness falls from 5/6 at frame 0 to 0 at frame 5, then rises back to 1 at frame
    // 11. For example, frame 8 gives 3/6.
    const double b = f >= 6 ? (f - 5) / 6.0 : (5 - f) / 6.0;
    softShadow(p, QRectF(4, 52, 62, 12), 100);
    // stand and keyboard
    p.setPen(QPen(QColor(50, 50, 56), 1));
    p.setBrush(QColor(150, 152, 160));
    p.drawRect(QRectF(30, 42, 10, 8));
    p.drawRoundedRect(QRectF(18, 48, 34, 4), 2, 2);
    p.setBrush(QColor(220, 222, 228));
    QPolygonF kb;
    kb << QPointF(8, 62) << QPointF(14, 54) << QPointF(58, 54) << QPointF(64, 62);
    p.drawPolygon(kb);
    p.setPen(QPen(QColor(150, 150, 160), 0.6));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(14 - i * 2, 56 + i * 2), QPointF(58 + i * 2, 56 + i * 2));
    // monitor
    bevelPanel(p, QRectF(4, 2, 62, 42), QColor(70, 72, 82), 4);
    const QRectF screen(8, 6, 54, 33);
    p.fillRect(screen, QColor(10, 14, 20));
    p.save();
    // The opacity applies to everything until restore(), so the screen contents fade as one over
    // the black screen.
    p.setOpacity(b);
    QLinearGradient sg(screen.topLeft(), screen.bottomLeft());
    sg.setColorAt(0, tournament ? QColor(60, 30, 110) : QColor(20, 80, 50));
    sg.setColorAt(1, tournament ? QColor(20, 10, 50) : QColor(8, 40, 24));
    p.fillRect(screen, sg);
    // Three red pieces fill the top-left squares. Three white pieces fill row 4, columns 5 to 7:
    // 13 + 5·5.5 + 0.5 = 41.
    if (!tournament) { // a tiny board with the two corner blocks
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 8; ++c)
                p.fillRect(QRectF(13 + c * 5.5, 9 + r * 5.5, 5.5, 5.5),
                           (r + c) % 2 ? QColor(60, 120, 70) : QColor(230, 220, 180));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(220, 40, 40));
            p.drawEllipse(QRectF(13.5 + i * 5.5, 9.5, 4.5, 4.5));
            p.setBrush(QColor(250, 250, 255));
            p.drawEllipse(QRectF(41 + i * 5.5, 31.5, 4.5, 4.5));
        }
    } else { // a cup with a laurel of stars
        QPainterPath cup;
        cup.moveTo(26, 11);
        cup.lineTo(44, 11);
        cup.quadTo(44, 25, 36, 27);
        cup.lineTo(36, 31);
        cup.lineTo(40, 34);
        cup.lineTo(30, 34);
        cup.lineTo(34, 31);
        cup.lineTo(34, 27);
        cup.quadTo(26, 25, 26, 11);
        p.setPen(QPen(QColor(140, 90, 0), 0.8));
        p.setBrush(QColor(255, 200, 50));
        p.drawPath(cup);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 180));
        p.drawPath(starPath(QPointF(17, 16), 4, 1.5, 5, f * 0.3));
        p.drawPath(starPath(QPointF(53, 16), 4, 1.5, 5, -f * 0.3));
        outlinedText(p, QRectF(8, 26, 54, 12), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("1-10"), font("Liberation Sans", 7, true),
                     QColor(255, 255, 255), QColor(60, 0, 90), 1);
    }
    p.restore();
    // glass reflection and power light
    QLinearGradient refl(screen.topLeft(), screen.bottomRight());
    refl.setColorAt(0, QColor(255, 255, 255, 60));
    refl.setColorAt(0.4, QColor(255, 255, 255, 0));
    p.fillRect(screen, refl);
    p.setPen(Qt::NoPen);
    // Only b = 0, which is frame 5, falls below the threshold and turns the power light amber.
    p.setBrush(b > 0.01 ? QColor(60, 255, 90) : QColor(255, 160, 40));
    p.drawEllipse(QPointF(60, 41.5), 1.4, 1.4);
}

} // namespace

// Draws a safe whose door is o open, from 0 to 1. f turns the dial, and withCup chooses between
// the cup and a cobweb. The door is drawn last, over the interior. The function has external
// linkage.
void drawSafe(QPainter& p, double o, int f, bool withCup) {
    softShadow(p, QRectF(2, 58, 66, 12), 110);
    QRectF body(4, 6, 62, 56);
    bevelPanel(p, body, QColor(90, 96, 110), 4);
    QRectF inside = body.adjusted(6, 6, -6, -6);
    p.fillRect(inside, QColor(30, 24, 18));
    // the cup inside, glowing when open
    QRadialGradient glow(inside.center(), 30);
    // The glow's alpha is 200·o, so a closed safe shows no glow.
    glow.setColorAt(0, QColor(255, 220, 120, int(200 * o)));
    glow.setColorAt(1, QColor(255, 200, 80, 0));
    p.fillRect(inside, glow);
    if (!withCup) { // an empty safe: cobweb in the corner
        p.setPen(QPen(QColor(200, 200, 200, 160), 0.6));
        const QPointF corner = inside.topRight();
        for (int i = 0; i < 5; ++i)
            p.drawLine(corner, corner + QPointF(-22 * std::cos(i * 0.39), 22 * std::sin(i * 0.39)));
        for (double rr : {7.0, 13.0, 19.0})
            p.drawArc(QRectF(corner.x() - rr, corner.y() - rr, 2 * rr, 2 * rr), 180 * 16, 90 * 16);
    }
    // The cup path is built in both cases but filled only when withCup is set.
    QPainterPath cup;
    const QPointF c = inside.center();
    cup.moveTo(c.x() - 11, c.y() - 14);
    cup.lineTo(c.x() + 11, c.y() - 14);
    cup.quadTo(c.x() + 11, c.y() + 2, c.x() + 2, c.y() + 4);
    cup.lineTo(c.x() + 2, c.y() + 10);
    cup.lineTo(c.x() + 8, c.y() + 16);
    cup.lineTo(c.x() - 8, c.y() + 16);
    cup.lineTo(c.x() - 2, c.y() + 10);
    cup.lineTo(c.x() - 2, c.y() + 4);
    cup.quadTo(c.x() - 11, c.y() + 2, c.x() - 11, c.y() - 14);
    QLinearGradient cg(c.x() - 11, 0, c.x() + 11, 0);
    cg.setColorAt(0, QColor(200, 140, 20));
    cg.setColorAt(0.4, QColor(255, 240, 150));
    cg.setColorAt(1, QColor(170, 110, 10));
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(cg);
    if (withCup) {
        p.drawPath(cup);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 17, c.y() - 12, 10, 10), 90 * 16, 180 * 16);
        p.drawArc(QRectF(c.x() + 7, c.y() - 12, 10, 10), 90 * 16, -180 * 16);
    }
    // the door swings open to the left
    const double w = inside.width() * (1 - o * 0.85) + 2;
    QPolygonF door;
    door << QPointF(inside.left() - 1, inside.top() - 1)
         << QPointF(inside.left() - 1 + w, inside.top() - 1 + o * 4)
         << QPointF(inside.left() - 1 + w, inside.bottom() + 1 - o * 4)
         << QPointF(inside.left() - 1, inside.bottom() + 1);
    QLinearGradient dg(door[0], door[1]);
    dg.setColorAt(0, QColor(150, 156, 170));
    dg.setColorAt(1, QColor(95, 100, 115));
    p.setPen(QPen(QColor(40, 42, 50), 1));
    p.setBrush(dg);
    p.drawPolygon(door);
    // The dial is skipped once the door is 14 px wide or narrower. Its radius is min(9, w/3), so a
    // 21 px door gets a 7 px dial.
    if (w > 14) { // dial
        const QPointF dc(inside.left() + w / 2, inside.center().y());
        const double r = std::min(9.0, w / 3);
        glossyDisc(p, QRectF(dc.x() - r, dc.y() - r, 2 * r, 2 * r), QColor(200, 200, 210));
        p.setPen(QPen(QColor(40, 40, 50), 1.4));
        const double a = f * 0.6;
        p.drawLine(dc, QPointF(dc.x() + std::cos(a) * r * 0.8, dc.y() + std::sin(a) * r * 0.8));
    }
}

namespace {

void safeSmall(QPainter& p, int f, double) {
    // The door opens over frames 0 to 10 and closes over frames 10 to 14. For example, frame 12
    // gives (14 − 12) / 4 = 0.5.
    drawSafe(p, f <= 10 ? f / 10.0 : (14 - f) / 4.0, f, true);
}

void chest(QPainter& p, int f, double t) {
    // lid follows a sine with a quarter-cycle lag. t = 0 gives 0 (closed) and t = 0.5 gives 1.
    const double lid = 0.5 + 0.5 * std::sin(2 * M_PI * t - M_PI / 2); // 0 closed .. 1 ajar
    softShadow(p, QRectF(8, 110, 134, 20), 120);
    // rays from the opening
    if (lid > 0.05) {
        p.save();
        p.translate(75, 62);
        for (int i = 0; i < 9; ++i) {
            // Each ray is rotated to −180 + 22.5i + 3f degrees, then rotated back by the same
            // amount, so the rotations do not add up from one ray to the next.
            p.rotate(-90 + i * 22.5 - 90 + f * 3);
            QPainterPath ray;
            ray.moveTo(0, 0);
            ray.lineTo(-5, -60 * lid);
            ray.lineTo(5, -60 * lid);
            ray.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 230, 120, int(110 * lid)));
            p.drawPath(ray);
            p.rotate(90 - i * 22.5 + 90 - f * 3);
        }
        p.restore();
    }
    QImage wood = woodTexture(120, 60, QColor(170, 96, 44), QColor(96, 50, 22), 21, 5.0);
    QRectF body(15, 62, 120, 56);
    p.drawImage(body.topLeft(), wood);
    p.setPen(QPen(QColor(60, 30, 10), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    // iron bands and lock
    p.setBrush(QColor(200, 160, 60));
    p.setPen(QPen(QColor(110, 80, 20), 1));
    for (double x : {28.0, 116.0})
        p.drawRect(QRectF(x, 62, 7, 56));
    p.drawRoundedRect(QRectF(66, 66, 18, 22), 3, 3);
    p.setBrush(QColor(40, 30, 10));
    p.drawEllipse(QPointF(75, 75), 2.5, 2.5);
    // gold inside
    if (lid > 0.05) {
        p.setPen(QPen(QColor(140, 90, 0), 0.8));
        for (int i = 0; i < 7; ++i) {
            glossyDisc(p, QRectF(30 + i * 13, 56 + (i % 2) * 2, 12, 8), QColor(250, 200, 40));
        }
    }
    // lid, rotating up around its back edge
    const double lift = 22 * lid;
    QPainterPath lidPath;
    lidPath.moveTo(15, 62 - lift * 0.2);
    lidPath.cubicTo(15, 30 - lift, 135, 30 - lift, 135, 62 - lift * 0.2);
    lidPath.lineTo(135, 64 - lift * 0.2);
    lidPath.lineTo(15, 64 - lift * 0.2);
    lidPath.closeSubpath();
    QLinearGradient lg(0, 30 - lift, 0, 64);
    lg.setColorAt(0, QColor(190, 110, 50));
    lg.setColorAt(1, QColor(110, 56, 24));
    p.setPen(QPen(QColor(60, 30, 10), 1.5));
    p.setBrush(lg);
    p.drawPath(lidPath);
    p.setPen(QPen(QColor(200, 160, 60), 6));
    p.drawLine(QPointF(31.5, 42 - lift), QPointF(31.5, 62 - lift * 0.2));
    p.drawLine(QPointF(119.5, 42 - lift), QPointF(119.5, 62 - lift * 0.2));
    // twinkles
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The twinkles pulse twice per unit of t, each 2.1 rad out of step with the previous one.
        const double s = 0.5 + 0.5 * std::sin(2 * M_PI * t * 2 + i * 2.1);
        p.setBrush(QColor(255, 255, 220, int(230 * s)));
        p.drawPath(starPath(QPointF(28 + i * 48, 20 + (i % 2) * 14), 3 + 4 * s, 1.2, 4));
    }
}

// ---- captions --------------------------------------------------------------

QImage caption(int lang, bool yellow) {
    static const char* const titles[4] = {"TALVERN", "ТАЛВЕРН", "TALVERN", "TALVERN"};
    static const char* const subtitles[4] = {"the game of corners", "игра в уголки",
                                             "das Eckenspiel", "le jeu des coins"};
    // Builds a 600x60 caption. The title is centred on x 300 from its measured advance and has a
    // shadow offset (2, 3). An outline is drawn under a gradient fill, a highlight is clipped to
    // the letters, 3x3 emblems sit on each side, and the subtitle runs below. lang must index the
    // four-entry arrays.
    QImage img = blank(600, 60);
    QPainter p(&img);
    antialias(p);
    const QColor fill1 = yellow ? QColor(255, 236, 90) : QColor(90, 240, 80);
    const QColor fill2 = yellow ? QColor(220, 140, 0) : QColor(0, 140, 20);
    const QColor outline = yellow ? QColor(90, 40, 0) : QColor(0, 60, 8);
    QFont f = font("Comic Sans MS", 44, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    const QString title = QString::fromUtf8(titles[lang]);
    QPainterPath path;
    QFontMetricsF fm(f);
    const double tw = fm.horizontalAdvance(title);
    // addText puts the baseline at y 40.
    path.addText(300 - tw / 2, 40, f, title);
    // soft shadow
    p.translate(2, 3);
    p.fillPath(path, QColor(0, 0, 0, 90));
    p.translate(-2, -3);
    QLinearGradient g(0, 6, 0, 42);
    g.setColorAt(0, fill1);
    g.setColorAt(1, fill2);
    // The 3 px outline is stroked before the fill. The fill covers the inner half, leaving 1.5 px
    // of outline outside the letters.
    p.setPen(QPen(outline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    // highlight across the upper half of the letters
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(0, 0, 600, 20),
               yellow ? QColor(255, 255, 220, 90) : QColor(210, 255, 210, 90));
    p.restore();
    // emblems: a 3 x 3 block of pieces on each side
    for (int side = 0; side < 2; ++side) {
        // The right emblem starts 18 px after the title. The left one ends 18 px before the title:
        // each block is 30 px wide, three columns at 10 px.
        const double x0 = side ? 300 + tw / 2 + 18 : 300 - tw / 2 - 18 - 30;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                glossyDisc(p, QRectF(x0 + c * 10, 10 + r * 10, 9, 9), side ? fill2 : fill1);
    }
    outlinedText(p, QRectF(0, 44, 600, 16), Qt::AlignHCenter | Qt::AlignVCenter,
                 QString::fromUtf8(subtitles[lang]), font("Comic Sans MS", 13, true), fill1,
                 outline, 2.5);
    return img;
}

// ---- buttons and small pictures ---------------------------------------------

QImage iconCanvas(int size, const std::function<void(QPainter&)>& draw) {
    // The canvas is square and transparent with antialiasing on. The callback paints in its pixel
    // coordinates and is called before this function returns.
    QImage img = blank(size, size);
    QPainter p(&img);
    antialias(p);
    draw(p);
    return img;
}

// Shades a 48x48 sphere pixel by pixel. Each pixel within radius 21 of (24, 24) gets a depth z.
// Its longitude and latitude, scaled by 2.2, sample fbm noise, and values above 0.52 become land.
// Light comes from the upper left front: the centre pixel gets 0.55 + 0.45·0.6 = 0.82.
void earth(QPainter& p) {
    const QRectF r(3, 3, 42, 42);
    QImage globe = blank(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double dx = (x - 24) / 21.0, dy = (y - 24) / 21.0;
            if (dx * dx + dy * dy > 1)
                continue;
            const double z = std::sqrt(1 - dx * dx - dy * dy);
            const double lon = std::atan2(dx, z) * 2.2, lat = std::asin(dy) * 2.2;
            const bool land = fbm(lon + 3, lat + 5, 4, 12) > 0.52;
            const double light = 0.55 + 0.45 * (-dx * 0.5 - dy * 0.6 + z * 0.6);
            QColor c = land ? QColor(70, 160, 70) : QColor(40, 110, 210);
            globe.setPixelColor(x, y, shade(c, std::clamp(light, 0.3, 1.4)));
        }
    // The globe is drawn at 0,0. Its radius-21 disc about (24, 24) matches r, which spans 3 to 45.
    p.drawImage(0, 0, globe);
    p.setPen(QPen(QColor(255, 255, 255, 80), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 3, 20, 42));
    p.drawLine(QPointF(3, 24), QPointF(45, 24));
    p.setPen(QPen(QColor(10, 40, 100), 1.2));
    p.drawEllipse(r);
    QRadialGradient hl(17, 14, 14);
    hl.setColorAt(0, QColor(255, 255, 255, 120));
    hl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(hl);
    p.drawEllipse(r);
}

void chatBubbles(QPainter& p) {
    auto bubble = [&](QRectF r, QColor c, bool tailLeft) {
        QPainterPath b;
        b.addRoundedRect(r, 8, 8);
        QPainterPath tail;
        const double tx = tailLeft ? r.left() + 8 : r.right() - 8;
        tail.moveTo(tx, r.bottom() - 2);
        tail.lineTo(tx + (tailLeft ? -4 : 4), r.bottom() + 7);
        tail.lineTo(tx + (tailLeft ? 8 : -8), r.bottom() - 2);
        // Joining the tail to the bubble makes the outline run around both as one shape, with no
        // seam between them.
        b = b.united(tail);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, shade(c, 1.35));
        g.setColorAt(1, c);
        p.setPen(QPen(shade(c, 0.5), 1.2));
        p.setBrush(g);
        p.drawPath(b);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(r.center().x() - 7 + i * 7, r.center().y()), 2.2, 2.2);
    };
    bubble(QRectF(2, 4, 32, 22), QColor(50, 120, 220), true);
    // The orange bubble is drawn second, so it overlaps the blue one.
    bubble(QRectF(14, 20, 32, 20), QColor(240, 140, 30), false);
}

void phoneApk(QPainter& p) {
    bevelPanel(p, QRectF(12, 2, 26, 44), QColor(50, 54, 62), 5);
    QLinearGradient g(0, 7, 0, 38);
    g.setColorAt(0, QColor(150, 220, 90));
    g.setColorAt(1, QColor(60, 150, 40));
    p.fillRect(QRectF(15, 7, 20, 32), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 225, 230));
    p.drawEllipse(QPointF(25, 42.5), 1.8, 1.8);
    // download arrow
    QPainterPath a;
    a.moveTo(22, 11);
    a.lineTo(28, 11);
    a.lineTo(28, 20);
    a.lineTo(32, 20);
    a.lineTo(25, 28);
    a.lineTo(18, 20);
    a.lineTo(22, 20);
    a.closeSubpath();
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QPen(QColor(30, 90, 20), 1));
    p.drawPath(a);
    outlinedText(p, QRectF(13, 28, 24, 10), Qt::AlignCenter, QStringLiteral("APK"),
                 font("Liberation Sans", 8, true), QColor(255, 255, 255), QColor(20, 70, 10), 1.5);
}

void storeBag(QPainter& p) {
    QPainterPath bag;
    bag.addRoundedRect(QRectF(6, 14, 36, 31), 5, 5);
    QLinearGradient g(0, 14, 0, 45);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, QColor(200, 204, 214));
    p.setPen(QPen(QColor(90, 95, 110), 1.2));
    p.setBrush(g);
    p.drawPath(bag);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 95, 110), 2.2));
    // The arc from 0° to 180° is the upper half of its box, which forms the bag's handle.
    p.drawArc(QRectF(16, 5, 16, 18), 0, 180 * 16);
    // four-coloured play triangle
    const QPointF a(18, 20), b(18, 40), c(36, 30);
    const QPointF m((a.x() + b.x() + c.x()) / 3, (a.y() + b.y() + c.y()) / 3);
    const QColor cols[3] = {QColor(40, 170, 90), QColor(240, 70, 60), QColor(250, 190, 30)};
    const QPointF pts[4] = {a, c, b, a};
    for (int i = 0; i < 3; ++i) {
        QPolygonF tri;
        tri << pts[i] << pts[i + 1] << m;
        p.setPen(Qt::NoPen);
        p.setBrush(cols[i]);
        p.drawPolygon(tri);
    }
    QPolygonF inner;
    inner << a << b << c;
    p.setPen(QPen(QColor(30, 60, 140), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(inner);
}

void account(QPainter& p) {
    QRadialGradient bg(20, 30, 24);
    bg.setColorAt(0, QColor(120, 170, 240));
    bg.setColorAt(1, QColor(30, 70, 150));
    p.setPen(QPen(QColor(20, 40, 90), 1.2));
    p.setBrush(bg);
    p.drawEllipse(QRectF(2, 8, 38, 38));
    p.save();
    // The clip limits the body ellipse, which reaches y 57, to the 38 px avatar circle.
    p.setClipRegion(QRegion(QRect(2, 8, 38, 38), QRegion::Ellipse));
    glossyDisc(p, QRectF(13, 14, 16, 16), QColor(250, 210, 170));
    QPainterPath body;
    body.addEllipse(QRectF(6, 31, 30, 26));
    p.setPen(QPen(QColor(40, 40, 60), 1));
    p.setBrush(QColor(60, 60, 90));
    p.drawPath(body);
    p.restore();
}

void statistics(QPainter& p) {
    bevelPanel(p, QRectF(2, 4, 44, 40), QColor(240, 240, 246), 5);
    const QColor cols[4] = {QColor(230, 70, 60), QColor(250, 180, 40), QColor(60, 170, 90),
                            QColor(60, 120, 220)};
    const int heights[4] = {10, 18, 14, 28};
    for (int i = 0; i < 4; ++i) {
        // All bars share the bottom y 39; each top is 39 minus its height.
        QRectF bar(8 + i * 9, 39 - heights[i], 7, heights[i]);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, shade(cols[i], 1.3));
        g.setColorAt(1, shade(cols[i], 0.8));
        p.setPen(QPen(shade(cols[i], 0.5), 0.8));
        p.setBrush(g);
        p.drawRect(bar);
    }
    p.setPen(QPen(QColor(40, 40, 50), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    line << QPointF(8, 26) << QPointF(20, 20) << QPointF(29, 23) << QPointF(42, 8);
    p.drawPolyline(line);
}

void tournament(QPainter& p) {
    // laurel wreath around a cup
    p.setPen(QPen(QColor(30, 110, 40), 1));
    p.setBrush(QColor(70, 170, 70));
    for (int side : {-1, 1})
        for (int i = 0; i < 6; ++i) {
            // Leaves sit on a radius-19 circle around (24, 26). Each side starts 0.5 rad from the
            // bottom (π/2) and climbs in 0.38 rad steps.
            const double a = M_PI / 2 + side * (0.5 + i * 0.38);
            const QPointF c(24 + std::cos(a) * 19, 26 + std::sin(a) * 19);
            p.save();
            p.translate(c);
            // Each leaf is turned to its angle on the circle plus a 60° tilt that mirrors between
            // the two sides.
            p.rotate(a * 180 / M_PI + side * 60);
            p.drawEllipse(QRectF(-5, -2.5, 10, 5));
            p.restore();
        }
    QPainterPath cup;
    cup.moveTo(14, 8);
    cup.lineTo(34, 8);
    cup.quadTo(34, 26, 26, 29);
    cup.lineTo(26, 35);
    cup.lineTo(32, 40);
    cup.lineTo(16, 40);
    cup.lineTo(22, 35);
    cup.lineTo(22, 29);
    cup.quadTo(14, 26, 14, 8);
    QLinearGradient g(14, 0, 34, 0);
    g.setColorAt(0, QColor(200, 140, 20));
    g.setColorAt(0.4, QColor(255, 240, 150));
    g.setColorAt(1, QColor(170, 110, 10));
    p.setPen(QPen(QColor(110, 70, 0), 1.2));
    p.setBrush(g);
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(8, 10, 10, 12), 90 * 16, 180 * 16);
    p.drawArc(QRectF(30, 10, 10, 12), 90 * 16, -180 * 16);
    p.setPen(QPen(QColor(40, 100, 200), 1.6));
    p.drawEllipse(QRectF(19, 12, 10, 10));
    p.drawLine(QPointF(19, 17), QPointF(29, 17));
}

void help(QPainter& p) {
    glossyDisc(p, QRectF(3, 3, 42, 42), QColor(40, 110, 220));
    outlinedText(p, QRectF(3, 3, 42, 42), Qt::AlignCenter, QStringLiteral("?"),
                 font("Comic Sans MS", 32, true), QColor(255, 255, 255), QColor(10, 40, 110), 2.5);
}

void desktop(QPainter& p) {
    bevelPanel(p, QRectF(3, 5, 42, 30), QColor(60, 64, 74), 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            p.fillRect(QRectF(7 + c * 5.7, 9 + r * 5.5, 5.7, 5.5),
                       (r + c) % 2 ? QColor(40, 110, 70) : QColor(225, 215, 180));
    glossyDisc(p, QRectF(7.5, 9.5, 5, 5), QColor(220, 40, 40));
    glossyDisc(p, QRectF(36, 25.5, 5, 5), QColor(250, 250, 255));
    p.setPen(QPen(QColor(40, 40, 46), 1));
    p.setBrush(QColor(150, 152, 162));
    p.drawRect(QRectF(20, 35, 8, 5));
    p.drawRoundedRect(QRectF(12, 40, 24, 4), 2, 2);
}

QImage lamp(QColor c) {
    // c is captured by reference. iconCanvas runs the callback before it returns, while c still
    // exists.
    return iconCanvas(24, [&](QPainter& p) {
        QRadialGradient halo(12, 12, 12);
        halo.setColorAt(0.6, QColor(c.red(), c.green(), c.blue(), 90));
        halo.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QRectF(0, 0, 24, 24));
        glossyDisc(p, QRectF(4, 4, 16, 16), c);
    });
}

QImage fromSvg(int size) {
    QSvgRenderer svg(QStringLiteral(TALVERN_ASSET_SOURCE_DIR "/svg/talvern.svg"));
    QImage img = blank(size, size);
    QPainter p(&img);
    // The SVG is scaled into the whole size x size square.
    svg.render(&p, QRectF(0, 0, size, size));
    return img;
}

} // namespace

// Registers every menu-screen asset by name. Animated entries pass a per-frame drawer to
// animate(); still entries wrap one image with single().
void registerMenu(Registry& r) {
    r["FonB"] = [](const AssetInfo&) { return single(background(0)); };
    r["FonG"] = [](const AssetInfo&) { return single(background(1)); };
    r["GWindow"] = [](const AssetInfo& a) { return animate(a, windowFrame); };
    r["GRose"] = [](const AssetInfo& a) { return animate(a, rose); };
    r["GKamin"] = [](const AssetInfo& a) { return animate(a, fireplace); };
    r["GExit"] = [](const AssetInfo& a) { return animate(a, exitDoor); };
    r["GOptions"] = [](const AssetInfo& a) { return animate(a, options); };
    r["GPCL"] = [](const AssetInfo& a) {
        return animate(a, [](QPainter& p, int f, double) { computer(p, f, false); });
    };
    r["GPCR"] = [](const AssetInfo& a) {
        return animate(a, [](QPainter& p, int f, double) { computer(p, f, true); });
    };
    r["GSafeMSm"] = [](const AssetInfo& a) { return animate(a, safeSmall); };
    r["GLarezR"] = [](const AssetInfo& a) { return animate(a, chest); };
    // Each letter pairs with caption's language index, and the suffix marks the colour. For
    // example, l = 2 in yellow gives "CAPTLVDY".
    const char* langs = "ERDF";
    for (int l = 0; l < 4; ++l)
        for (bool yellow : {false, true})
            r[QStringLiteral("CAPTLV") + QLatin1Char(langs[l]) + (yellow ? 'Y' : 'G')] =
                [l, yellow](const AssetInfo&) { return single(caption(l, yellow)); };
    // Wraps a plain drawing function as a generator. The canvas size comes from the asset's width.
    auto icon = [&r](const char* name, void (*draw)(QPainter&)) {
        r[QString::fromLatin1(name)] = [draw](const AssetInfo& a) {
            return single(iconCanvas(a.width, draw));
        };
    };
    icon("Earth48", earth);
    icon("GChat048", chatBubbles);
    icon("Android", phoneApk);
    icon("GPlay", storeBag);
    icon("Account48", account);
    icon("Stat48", statistics);
    icon("Tour48", tournament);
    icon("Help48", help);
    icon("Windows", desktop);
    r["LampR24"] = [](const AssetInfo&) { return single(lamp(QColor(230, 30, 30))); };
    r["LampY24"] = [](const AssetInfo&) { return single(lamp(QColor(250, 210, 20))); };
    r["LampG24"] = [](const AssetInfo&) { return single(lamp(QColor(40, 200, 60))); };
    r["IntroSprite0"] = [](const AssetInfo&) {
        return single(iconCanvas(
            40, [](QPainter& p) { gamePiece(p, QRectF(3, 4, 34, 33), QColor(215, 35, 40)); }));
    };
    r["IntroSprite1"] = [](const AssetInfo&) {
        // A white piece with a gold star drawn after it, so the star sits on top of the piece.
        return single(iconCanvas(40, [](QPainter& p) {
            gamePiece(p, QRectF(3, 4, 34, 33), QColor(235, 238, 245));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 210, 60));
            p.drawPath(starPath(QPointF(20, 18), 7, 3, 5));
        }));
    };
    // Logo and AppIcon render the same SVG, each at its own asset width.
    r["Logo"] = [](const AssetInfo& a) { return single(fromSvg(a.width)); };
    r["AppIcon"] = [](const AssetInfo& a) { return single(fromSvg(a.width)); };
}

} // namespace artgen
