// Animations of the small dialogs and the options dialog.

#include "common.h"

#include <cmath>

namespace artgen {

namespace {

// Both gear angles grow with the frame number; the large gear has eight teeth and the small one
// six.
void optionsGear(QPainter& p, int f, double) {
    // eight teeth, a quarter tooth pitch per frame: four frames make one seamless turn
    drawGear(p, QPointF(42, 56), 30, 8, f * M_PI / 16, QColor(210, 175, 60));
    // The small gear turns the other way at the tooth ratio 8/6, so the teeth mesh. After four
    // frames it has turned 4 * pi / 16 * 8 / 6 = pi / 3, exactly one six-tooth pitch, so it loops
    // together with the large gear. The 0.25 shifts its starting phase.
    drawGear(p, QPointF(80, 24), 15, 6, -f * M_PI / 16 * 8 / 6 + 0.25, QColor(170, 176, 192));
}

// A flag drawn flat, then waved column by column.
QImage flatFlag(int lang, int w, int h) {
    // No transparent fill is needed because every case paints the whole rectangle. lang is the
    // index from the loop in registerDialogs; 3 and any other value fall to the default vertical
    // tricolour.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    antialias(p);
    const QColor red(206, 17, 38), blue(0, 57, 166), white(255, 255, 255);
    switch (lang) {
    case 0: { // the Union flag
        // A dark field, then broad white diagonals with narrow red ones over them, then a white
        // cross and a narrower red cross on top. All widths are fractions of the height.
        p.fillRect(img.rect(), QColor(1, 33, 105));
        p.setPen(QPen(white, h * 0.2));
        p.drawLine(0, 0, w, h);
        p.drawLine(w, 0, 0, h);
        p.setPen(QPen(red, h * 0.07));
        p.drawLine(0, 0, w, h);
        p.drawLine(w, 0, 0, h);
        p.fillRect(QRectF(w / 2.0 - h / 6.0, 0, h / 3.0, h), white);
        p.fillRect(QRectF(0, h / 3.0, w, h / 3.0), white);
        p.fillRect(QRectF(w / 2.0 - h / 10.0, 0, h / 5.0, h), red);
        p.fillRect(QRectF(0, h * 0.4, w, h / 5.0), red);
        break;
    }
    case 1:
        p.fillRect(QRectF(0, 0, w, h / 3.0), white);
        // The extra pixel on the second and third bands overlaps the band before, so no unpainted
        // line remains where a third of the height is fractional.
        p.fillRect(QRectF(0, h / 3.0, w, h / 3.0 + 1), blue);
        p.fillRect(QRectF(0, h * 2 / 3.0, w, h / 3.0 + 1), red);
        break;
    case 2:
        p.fillRect(QRectF(0, 0, w, h / 3.0), QColor(0, 0, 0));
        p.fillRect(QRectF(0, h / 3.0, w, h / 3.0 + 1), QColor(221, 0, 0));
        p.fillRect(QRectF(0, h * 2 / 3.0, w, h / 3.0 + 1), QColor(255, 206, 0));
        break;
    default:
        p.fillRect(QRectF(0, 0, w / 3.0, h), QColor(0, 35, 149));
        p.fillRect(QRectF(w / 3.0, 0, w / 3.0 + 1, h), white);
        p.fillRect(QRectF(w * 2 / 3.0, 0, w / 3.0 + 1, h), QColor(237, 41, 57));
        break;
    }
    return img;
}

void wavingFlag(QPainter& p, int lang, double t) {
    // The flat flag is rebuilt on each call, once per frame.
    const int fw = 92, fh = 60;
    const QImage flat = flatFlag(lang, fw, fh);
    // pole
    QLinearGradient pg(14, 0, 22, 0);
    pg.setColorAt(0, QColor(120, 90, 50));
    pg.setColorAt(0.5, QColor(230, 200, 150));
    pg.setColorAt(1, QColor(110, 80, 40));
    p.fillRect(QRectF(14, 14, 7, 112), pg);
    glossyDisc(p, QRectF(11, 6, 13, 13), QColor(240, 200, 60));
    // Copies the flag one pixel column at a time, moving each column up or down. The target is 1.2
    // pixels wide so neighbouring columns overlap and leave no gaps.
    for (int x = 0; x < fw; ++x) {
        const double k = double(x) / fw;
        // k is the distance from the pole, from 0 to 1. Subtracting t makes the wave travel away
        // from the pole, and one loop of t moves it a full period, so the animation wraps. The
        // amplitude grows from 0 at the pole to 6 pixels at the free end; for k = 0.5 and t = 0
        // the column shifts by sin(1.3 pi) * 3 ≈ -2.4.
        const double phase = 2 * M_PI * (k * 1.3 - t);
        const double dy = std::sin(phase) * 6 * k;
        // Brightness follows the cosine of the wave and is ramped in over the first third of the
        // flag. Light above 1 is laid on as white and below 1 as black, with alpha up to about 56.
        const double light = 1.0 + 0.22 * std::cos(phase) * std::min(1.0, k * 3);
        const QRectF target(21 + x, 22 + dy, 1.2, fh);
        p.drawImage(target, flat, QRectF(x, 0, 1, fh));
        QColor s = light > 1 ? QColor(255, 255, 255, int((light - 1) * 255))
                             : QColor(0, 0, 0, int((1 - light) * 255));
        p.fillRect(target, s);
    }
}

void winCup(QPainter& p, int f, double) {
    // frame 0 (the still picture of a drawn game) already shows the cup
    const double rise = std::min(1.0, f / 8.0);
    const double y = 32 - 18 * (1 - std::pow(1 - rise, 2));
    if (f >= 8) { // rays
        p.save();
        p.translate(50, y + 22);
        // Twelve rays 30 degrees apart, turned about a point below the cup's rim; their alpha
        // grows by 10 each frame after frame 8.
        for (int i = 0; i < 12; ++i) {
            p.rotate(30);
            QPainterPath ray;
            ray.moveTo(0, 0);
            ray.lineTo(-4, -48);
            ray.lineTo(4, -48);
            ray.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 230, 120, 60 + 10 * (f - 8)));
            p.drawPath(ray);
        }
        p.restore();
    }
    // The bowl's sides are quadratic curves that lead into a stem and a flared foot. They form one
    // closed path so a single gradient fills the whole cup.
    QPainterPath cup;
    const double cx = 50;
    cup.moveTo(cx - 22, y);
    cup.lineTo(cx + 22, y);
    cup.quadTo(cx + 22, y + 30, cx + 4, y + 34);
    cup.lineTo(cx + 4, y + 44);
    cup.lineTo(cx + 15, y + 54);
    cup.lineTo(cx - 15, y + 54);
    cup.lineTo(cx - 4, y + 44);
    cup.lineTo(cx - 4, y + 34);
    cup.quadTo(cx - 22, y + 30, cx - 22, y);
    QLinearGradient g(cx - 22, 0, cx + 22, 0);
    g.setColorAt(0, QColor(200, 140, 20));
    g.setColorAt(0.4, QColor(255, 240, 150));
    g.setColorAt(1, QColor(170, 110, 10));
    p.setPen(QPen(QColor(120, 80, 0), 1.5));
    p.setBrush(g);
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. Each handle is half an ellipse starting at its
    // top, sweeping left on one side and right on the other.
    p.drawArc(QRectF(cx - 34, y + 4, 16, 18), 90 * 16, 180 * 16);
    p.drawArc(QRectF(cx + 18, y + 4, 16, 18), 90 * 16, -180 * 16);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6 && f >= 9; ++i) { // stars burst out
        // Six stars orbit at a radius that starts at 14 and grows 5 pixels per frame, turning 0.2
        // radians per frame; the factor 0.8 flattens the orbit.
        const double a = i * M_PI / 3 + f * 0.2;
        const double r = 14 + (f - 9) * 5;
        p.setBrush(i % 2 ? QColor(255, 255, 200) : QColor(255, 200, 60));
        p.drawPath(
            starPath(QPointF(cx + std::cos(a) * r, y + 20 + std::sin(a) * r * 0.8), 5, 2, 5));
    }
}

void lostCloud(QPainter& p, int f, double) {
    // The cloud slides in from x = -20 to 50 over frames 0 to 7, then stays put.
    const double arrive = std::min(1.0, f / 7.0);
    const double cx = -20 + 70 * arrive;
    // the sad figure, smaller, below
    p.save();
    p.translate(28, 24);
    p.scale(0.55, 0.55);
    drawFigure(p, QColor(120, 130, 150), 0, 0, 0, true);
    p.restore();
    // cloud
    p.setPen(QPen(QColor(60, 64, 80), 1.2));
    p.setBrush(QColor(130, 136, 156));
    for (auto [dx, dy, r] : {std::tuple{-14.0, 4.0, 11.0}, {0.0, -2.0, 14.0}, {15.0, 4.0, 10.0}})
        p.drawEllipse(QPointF(cx + dx, 16 + dy), r, r * 0.8);
    p.setPen(Qt::NoPen);
    // With no pen, this rectangle fills the gap beneath the three puffs without drawing lines
    // across them.
    p.drawRect(QRectF(cx - 22, 14, 44, 12));
    if (f >= 7) { // rain
        // The generator is reseeded with the same value every frame, so each drop keeps its x and
        // its starting height. The two uniform() calls per drop must stay in this order. Each drop
        // falls 9 pixels per frame and wraps within a 50-pixel column below the cloud.
        Rng rng(9);
        p.setPen(QPen(QColor(90, 140, 255), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 12; ++i) {
            const double x = cx - 22 + rng.uniform() * 44;
            const double y0 = 28 + std::fmod(rng.uniform() * 50 + (f - 7) * 9, 50.0);
            p.drawLine(QPointF(x, y0), QPointF(x - 1, y0 + 6));
        }
    }
}

void backArrow(QPainter& p, int, double t) {
    // a little house (the menu) and a U-turn arrow sweeping toward it
    const QPointF h(22, 50);
    QPainterPath house;
    house.moveTo(h.x() - 14, h.y());
    house.lineTo(h.x(), h.y() - 14);
    house.lineTo(h.x() + 14, h.y());
    house.lineTo(h.x() + 10, h.y());
    house.lineTo(h.x() + 10, h.y() + 16);
    house.lineTo(h.x() - 10, h.y() + 16);
    house.lineTo(h.x() - 10, h.y());
    house.closeSubpath();
    p.setPen(QPen(QColor(90, 40, 20), 1.4));
    p.setBrush(QColor(240, 200, 120));
    p.drawPath(house);
    p.setBrush(QColor(200, 60, 40));
    p.drawRect(QRectF(h.x() - 3, h.y() + 6, 6, 10));
    // pulse and sweep share one full sine per loop. sweep moves the arc's end and the arrow head
    // together by up to 10 pixels, and pulse shifts the arrow's red channel between 40 and 100.
    const double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * t);
    const double sweep = 10 * std::sin(2 * M_PI * t);
    QPainterPath arc;
    arc.moveTo(78, 62);
    arc.cubicTo(84, 18, 54 + sweep, 10, 44 + sweep, 30);
    QPen pen(QColor(40 + int(60 * pulse), 150, 60), 7, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPolygonF head;
    head << QPointF(34 + sweep, 24) << QPointF(48 + sweep, 22) << QPointF(42 + sweep, 38);
    p.setPen(QPen(QColor(20, 90, 30), 1));
    // The head is filled with the arc pen's colour, so both pulse together.
    p.setBrush(pen.color());
    p.drawPolygon(head);
}

void warning(QPainter& p, int, double t) {
    // The glow's alpha swings between 0 and 140 once per loop.
    const double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * t);
    QRadialGradient glow(24, 28, 24);
    glow.setColorAt(0, QColor(255, 220, 60, int(140 * pulse)));
    glow.setColorAt(1, QColor(255, 220, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 4, 48, 48));
    QPainterPath tri;
    tri.moveTo(24, 4);
    tri.lineTo(45, 42);
    tri.lineTo(3, 42);
    tri.closeSubpath();
    QLinearGradient g(0, 4, 0, 42);
    g.setColorAt(0, QColor(255, 230, 90));
    g.setColorAt(1, QColor(240, 170, 0));
    p.setPen(QPen(QColor(120, 60, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
    outlinedText(p, QRectF(3, 12, 42, 30), Qt::AlignCenter, QStringLiteral("!"),
                 font("Liberation Sans", 24, true), QColor(40, 20, 0), QColor(255, 240, 180), 1);
}

// A blue round information sign.
QImage infoSign(int size) {
    // The disc is inset 2 pixels so its 2-pixel outline stays inside the image, and the gradient
    // is centred size / 6 up and left of the middle. For size 48 the disc is 44 across and the
    // letter's pixel size is 34 (0.7 * 48, rounded).
    QImage img = blank(size, size);
    QPainter p(&img);
    antialias(p);
    const QRectF disc(2, 2, size - 4, size - 4);
    QRadialGradient g(disc.center() - QPointF(size / 6.0, size / 6.0), size / 1.6);
    g.setColorAt(0, QColor(120, 190, 255));
    g.setColorAt(1, QColor(20, 70, 170));
    p.setPen(QPen(QColor(10, 40, 110), 2));
    p.setBrush(g);
    p.drawEllipse(disc);
    outlinedText(p, disc, Qt::AlignCenter, QStringLiteral("i"),
                 font("Liberation Serif", size * 0.7, true), Qt::white, QColor(10, 40, 110), 1);
    return img;
}

void question(QPainter& p, int, double t) {
    // Moving the origin to the disc centre first makes the rocking of up to 12 degrees turn about
    // that centre; the rectangles below are centred on the origin.
    p.translate(32, 32);
    p.rotate(12 * std::sin(2 * M_PI * t));
    glossyDisc(p, QRectF(-28, -28, 56, 56), QColor(40, 110, 220));
    outlinedText(p, QRectF(-28, -28, 56, 56), Qt::AlignCenter, QStringLiteral("?"),
                 font("Comic Sans MS", 38, true), QColor(255, 255, 255), QColor(10, 40, 110), 3);
}

void infoBook(QPainter& p, int, double t) {
    // an open record book; a pen writes a line
    QPolygonF left, right;
    // Two slanted page shapes meet at the spine and are drawn over a rounded cover.
    left << QPointF(8, 14) << QPointF(54, 18) << QPointF(54, 64) << QPointF(8, 60);
    right << QPointF(56, 18) << QPointF(102, 14) << QPointF(102, 60) << QPointF(56, 64);
    p.setPen(QPen(QColor(90, 50, 20), 1.2));
    p.setBrush(QColor(130, 60, 30));
    p.drawRoundedRect(QRectF(5, 12, 100, 56), 4, 4);
    p.setBrush(QColor(252, 246, 228));
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QPen(QColor(120, 150, 200), 1));
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(13, 26 + i * 8), QPointF(50, 29 + i * 8));
        p.drawLine(QPointF(60, 29 + i * 8), QPointF(98, 26 + i * 8));
    }
    // bars of results on the left page
    const QColor cols[3] = {QColor(60, 170, 90), QColor(230, 70, 60), QColor(250, 180, 40)};
    // The bars share a bottom edge at y = 56 and are 10, 17 and 24 pixels tall.
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(16 + i * 11, 56 - (10 + i * 7), 8, 10 + i * 7), cols[i]);
    // pen
    const double x = 62 + 30 * t;
    p.setPen(QPen(QColor(20, 30, 90), 1.6));
    p.drawLine(QPointF(62, 42), QPointF(x, 42 - (x - 62) * 0.1));
    p.save();
    // The nib sits at the local origin, so translating to the line's end and then rotating tilts
    // the pen about its tip.
    p.translate(x, 42 - (x - 62) * 0.1);
    p.rotate(-40);
    p.setPen(QPen(QColor(20, 20, 30), 1));
    p.setBrush(QColor(40, 60, 160));
    p.drawRoundedRect(QRectF(2, -3, 26, 6), 2, 2);
    p.setBrush(QColor(230, 200, 90));
    QPolygonF nib;
    nib << QPointF(0, 0) << QPointF(4, -3) << QPointF(4, 3);
    p.drawPolygon(nib);
    p.restore();
}

void welcome(QPainter& p, int f, double t) {
    p.save();
    p.translate(6, 4);
    p.scale(0.88, 0.88);
    // The arm value moves between 0.5 and 1.0 and completes two waves per loop.
    const double wave = 0.75 + 0.25 * std::sin(2 * M_PI * t * 2);
    drawFigure(p, QColor(40, 170, 80), 0.35, 0.1, wave);
    p.restore();
    // speech bubble
    QPainterPath b;
    b.addRoundedRect(QRectF(70, 4, 46, 26), 9, 9);
    QPainterPath tail;
    tail.moveTo(78, 28);
    tail.lineTo(70, 40);
    tail.lineTo(88, 29);
    // Uniting the tail with the box gives one outline, so no seam is drawn where the tail meets
    // the bubble.
    b = b.united(tail);
    p.setPen(QPen(QColor(40, 80, 40), 1.2));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(b);
    p.setPen(QColor(20, 120, 40));
    p.setFont(font("Comic Sans MS", 14, true));
    p.drawText(QRectF(70, 4, 46, 26), Qt::AlignCenter,
               f % 10 < 5 ? QStringLiteral("Hi!") : QStringLiteral("Hi!!"));
}

} // namespace

void registerDialogs(Registry& r) {
    // Each renderer receives the asset's size and frame count through AssetInfo and builds its
    // frames on demand.
    r["GOptionsSm"] = [](const AssetInfo& a) { return animate(a, optionsGear); };
    const char* const flagNames[4] = {"GFEng", "GFRus", "GFDeu", "GFFra"};
    for (int l = 0; l < 4; ++l)
        r[QString::fromLatin1(flagNames[l])] = [l](const AssetInfo& a) {
            return animate(a, [l](QPainter& p, int, double t) { wavingFlag(p, l, t); });
        };
    r["GWin"] = [](const AssetInfo& a) { return animate(a, winCup); };
    r["GWon"] = [](const AssetInfo& a) { return animate(a, lostCloud); };
    r["GSafeMBg"] = [](const AssetInfo& a) {
        return animate(a, [](QPainter& p, int f, double) {
            // Enlarges drawSafe's picture by 130/70. The door opens over the first ten frames and
            // then stays open.
            p.scale(130 / 70.0, 130 / 70.0);
            drawSafe(p, std::min(1.0, f / 10.0), f, true);
        });
    };
    r["GSafeEBg"] = [](const AssetInfo& a) {
        return animate(a, [](QPainter& p, int f, double) {
            // save and restore undo the scale, so the moth is placed in unscaled pixels.
            p.save();
            p.scale(130 / 70.0, 130 / 70.0);
            drawSafe(p, std::min(1.0, f / 10.0), f, false);
            p.restore();
            if (f >= 9) { // a moth flutters out of the empty safe
                // From frame 9 the moth moves 12 pixels right and 14 up each frame. Its wing
                // height alternates between 3 and 5 on odd and even frames.
                const double x = 70 + (f - 9) * 12, y = 60 - (f - 9) * 14;
                p.setPen(QPen(QColor(90, 80, 60), 1));
                p.setBrush(QColor(200, 190, 160));
                p.drawEllipse(QPointF(x - 5, y), 6, f % 2 ? 3 : 5);
                p.drawEllipse(QPointF(x + 5, y), 6, f % 2 ? 3 : 5);
            }
        });
    };
    r["GExit2"] = [](const AssetInfo& a) {
        return animate(a, [](QPainter& p, int f, double t) {
            p.translate(0, 6);
            // Shrinks the door picture by 90/130 and shifts it 6 pixels down.
            p.scale(90 / 130.0, 90 / 130.0);
            exitDoor(p, f, t);
        });
    };
    r["GBack"] = [](const AssetInfo& a) { return animate(a, backArrow); };
    r["GZnak1"] = [](const AssetInfo& a) { return animate(a, warning); };
    // The info sign is a single still image: a square whose side is the asset width.
    r["GInfo48"] = [](const AssetInfo& a) { return single(infoSign(a.width)); };
    r["GZnak2"] = [](const AssetInfo& a) { return animate(a, question); };
    r["GInfo"] = [](const AssetInfo& a) { return animate(a, infoBook); };
    r["GWelcome"] = [](const AssetInfo& a) { return animate(a, welcome); };
}

} // namespace artgen
