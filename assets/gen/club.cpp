// Club windows: the World Top Ten scrolls, account window background, stars,
// faces, sex icons, avatar placeholders and frame, profile icons and Fyns.

#include "common.h"

#include <cmath>

namespace artgen {

namespace {

// Builds a w-by-h scroll from a rounded sheet inset 10 px at the sides and 14 px at top and
// bottom, rolled ends and corner stars; for 630x500 the sheet is the 610x472 rectangle at (10,14).
QImage scroll(int w, int h) {
    QImage img = blank(w, h);
    QPainter p(&img);
    antialias(p);
    const QRectF sheet(10, 14, w - 20, h - 28);
    QImage paper = marbleTexture(w, h, QColor(30, 50, 96), QColor(70, 100, 160), 80, 2.5);
    QPainterPath path;
    path.addRoundedRect(sheet, 6, 6);
    // The save/restore brackets the clip, so the borders, rolled ends and stars drawn after it can
    // reach outside the sheet's rounded outline.
    p.save();
    p.setClipPath(path);
    p.drawImage(0, 0, paper);
    // The vignette is transparent out to half its radius and then darkens to alpha 140 at the rim;
    // for a 610 px sheet the radius is 427, so darkening starts about 213 px from the centre.
    QRadialGradient v(sheet.center(), sheet.width() * 0.7);
    v.setColorAt(0.5, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(0, 0, 20, 140));
    p.fillRect(sheet, v);
    p.restore();
    p.setPen(QPen(QColor(220, 180, 80), 2));
    p.setBrush(Qt::NoBrush);
    // Two nested frames, 8 and 13 px inside the sheet, the inner one thinner and half transparent.
    p.drawRoundedRect(sheet.adjusted(8, 8, -8, -8), 4, 4);
    p.setPen(QPen(QColor(220, 180, 80, 140), 1));
    p.drawRoundedRect(sheet.adjusted(13, 13, -13, -13), 3, 3);
    // rolled ends
    for (double y : {2.0, h - 26.0}) {
        // The ends sit at y 2 and h-26 and are 24 px tall, so for h 500 the lower one spans 474 to
        // 498; the light middle stop of the vertical gradient makes each end read as a cylinder.
        QLinearGradient g(0, y, 0, y + 24);
        g.setColorAt(0, QColor(24, 40, 80));
        g.setColorAt(0.5, QColor(90, 120, 190));
        g.setColorAt(1, QColor(16, 28, 60));
        p.setPen(QPen(QColor(10, 16, 40), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(4, y, w - 8, 24), 12, 12);
        // Knobs 14 px wide at x 0 and w-14 sit flush with the left and right image edges, just
        // outside the end bar, which starts at x 4.
        for (double x : {0.0, w - 14.0})
            glossyDisc(p, QRectF(x, y + 3, 14, 18), QColor(220, 180, 70));
    }
    // corner stars
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 190, 90));
    // The stars sit 36 px from the sides and 44 px from top and bottom, inside the inner border,
    // which starts 23 px from the sides and 27 px from top and bottom.
    for (QPointF c : {QPointF(36, 44), QPointF(w - 36.0, 44), QPointF(36, h - 44.0),
                      QPointF(w - 36.0, h - 44.0)})
        p.drawPath(starPath(c, 8, 3.2, 5));
    return img;
}

// Adds fixed-position decorations to a 630x500 scroll; none of these coordinates follow the size,
// so changing the scroll's size means moving each of them by hand.
QImage topTenScroll() {
    QImage img = scroll(630, 500);
    QPainter p(&img);
    antialias(p);
    // a light ribbon for the dark line of the game count (y 365)
    QLinearGradient g(0, 350, 0, 380);
    // The gradient spans y 350 to 380, matching the ribbon below, so the full light-to-tan ramp
    // shows on it.
    g.setColorAt(0, QColor(250, 236, 200));
    g.setColorAt(1, QColor(226, 200, 150));
    p.setPen(QPen(QColor(170, 130, 60), 1));
    p.setBrush(g);
    // The ribbon runs from x 150 to 480, centred on x 315, half the 630 width, and spans y 351 to
    // 379 around the line at 365.
    p.drawRoundedRect(QRectF(150, 351, 330, 28), 12, 12);
    // the strip behind the three board pictures
    p.setBrush(QColor(255, 255, 255, 30));
    p.setPen(QPen(QColor(220, 180, 80, 120), 1));
    p.drawRoundedRect(QRectF(200, 380, 232, 64), 8, 8);
    // faint header band behind the rows
    p.setPen(QPen(QColor(220, 180, 80, 90), 1));
    // Both rules run from x 100 to 530, centred on 315; lines ignore the brush still set from the
    // strip.
    p.drawLine(100, 88, 530, 88);
    p.drawLine(100, 288, 530, 288);
    return img;
}

QImage accountBackground() {
    // The image is not cleared first: the full-rect gradient fill below is opaque and covers every
    // pixel, so the starting contents never show.
    QImage img(740, 520, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    antialias(p);
    QLinearGradient g(0, 0, 0, 520);
    g.setColorAt(0, QColor(18, 30, 70));
    g.setColorAt(1, QColor(50, 80, 140));
    p.fillRect(img.rect(), g);
    // The seed is a constant, so the bokeh layout is fixed by the generator's sequence for 31 and
    // repeats on each regeneration.
    Rng rng(31);
    p.setPen(Qt::NoPen);
    // Circles of radius 3 to 26 with alpha only 10 to 40 stay faint even where several overlap.
    for (int i = 0; i < 160; ++i) { // soft bokeh of gold and blue
        const QPointF c(rng.range(0, 740), rng.range(0, 520));
        const double r = rng.range(3, 26);
        // A single uniform draw picks gold or blue with even odds.
        QColor col = rng.uniform() < 0.5 ? QColor(255, 210, 120) : QColor(140, 180, 255);
        col.setAlpha(int(rng.range(10, 40)));
        p.setBrush(col);
        p.drawEllipse(c, r, r);
    }
    // header band for the club's name
    QLinearGradient hb(0, 0, 0, 56);
    hb.setColorAt(0, QColor(120, 30, 30));
    hb.setColorAt(1, QColor(70, 10, 14));
    // The red header fills y 0 to 56, with gold rules just below it (56 to 59) and along the
    // bottom edge (517 to 520).
    p.fillRect(QRect(0, 0, 740, 56), hb);
    p.fillRect(QRect(0, 56, 740, 3), QColor(220, 180, 80));
    p.fillRect(QRect(0, 517, 740, 3), QColor(220, 180, 80));
    // Two 3x3 grids of 10 px discs on an 11 px pitch: red at x 26 to 58 on the left, white at x
    // 680 to 712 on the right, both in rows y 12 to 44 inside the header.
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                glossyDisc(p, QRectF((i ? 680 : 26) + c * 11, 12 + r * 11, 10, 10),
                           i ? QColor(240, 240, 245) : QColor(210, 40, 40));
    return img;
}

// Draws one frame of a pulsing star into a 48x48 cell; pulse = 0.5 + 0.5 sin(2πt) runs from 0 to 1
// and back over one unit of t, so t and t+1 look the same. At t 0.25 pulse is 1 (glow alpha 140,
// outer size 21, last starPath argument 0.3); at t 0.75 pulse is 0 (alpha 60, size 19, argument
// -0.3).
void star(QPainter& p, QColor c, double t) {
    const double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * t);
    // The glow is centred in the cell with radius 24 and fades to alpha 0 at the cell edge.
    QRadialGradient glow(24, 24, 24);
    glow.setColorAt(0.3, QColor(c.red(), c.green(), c.blue(), int(60 + 80 * pulse)));
    glow.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, 48, 48));
    const QPainterPath s =
        starPath(QPointF(24, 25), 19 + 2 * pulse, 8, 5, 0.3 * std::sin(2 * M_PI * t));
    // The gradient centre (18,16) is up and left of the star centre (24,25), which puts the light
    // part of the fill toward the top-left.
    QRadialGradient g(18, 16, 26);
    g.setColorAt(0, shade(c, 1.6));
    g.setColorAt(0.5, c);
    g.setColorAt(1, shade(c, 0.5));
    p.setPen(QPen(shade(c, 0.35), 1.2));
    p.setBrush(g);
    p.drawPath(s);
    p.setPen(Qt::NoPen);
    // The sparkle's alpha is 200 times pulse, so it vanishes entirely when pulse is 0.
    p.setBrush(QColor(255, 255, 255, int(200 * pulse)));
    p.drawPath(starPath(QPointF(17, 17), 4, 1, 4));
}

void face(QPainter& p, bool woman, double size) {
    // Drawn in a 16-unit design space scaled by size/16; the scale is not undone on return, so it
    // stays on the painter, and each caller here uses a fresh painter per image.
    const double s = size / 16.0;
    p.scale(s, s);
    // The long hair goes down before the face disc, so the face covers its middle and only the
    // outline of hair shows.
    if (woman) { // long hair behind
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 80, 30));
        p.drawRoundedRect(QRectF(2, 2, 12, 13), 5, 5);
    }
    glossyDisc(p, QRectF(3, 2.5, 10, 11), QColor(250, 210, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(woman ? QColor(150, 80, 30) : QColor(70, 50, 30));
    QPainterPath hair;
    // The hair cap spans x 3 to 13, the same width as the face disc, and closes with a flatter
    // lower curve to leave a fringe shape.
    hair.moveTo(3, 7);
    hair.cubicTo(3, 1, 13, 1, 13, 7);
    hair.cubicTo(11, 4, 6, 4, 3, 7);
    p.drawPath(hair);
    p.setBrush(QColor(30, 30, 40));
    p.drawEllipse(QPointF(6.3, 8.5), 0.9, 0.9);
    p.drawEllipse(QPointF(9.7, 8.5), 0.9, 0.9);
    p.setPen(QPen(woman ? QColor(210, 40, 70) : QColor(150, 60, 50), 0.9));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: the arc starts at 200° and sweeps 140° to 340°,
    // the lower part of the ellipse, which draws a smile.
    p.drawArc(QRectF(6, 9.3, 4, 2.6), 200 * 16, 140 * 16);
}

// Uses fixed 16-unit coordinates with no scaling, so it fills a 16 px image: a circle with a cross
// below for the woman, a circle with an arrow to the top right for the man.
void sexIcon(QPainter& p, bool woman) {
    const QColor c = woman ? QColor(230, 80, 150) : QColor(50, 110, 220);
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (woman) {
        // The circle's bottom is at 6 + 4.2 = 10.2, exactly where the stem starts.
        p.drawEllipse(QPointF(8, 6), 4.2, 4.2);
        p.drawLine(QPointF(8, 10.2), QPointF(8, 15));
        p.drawLine(QPointF(5.5, 13), QPointF(10.5, 13));
    } else {
        p.drawEllipse(QPointF(6.5, 9.5), 4.2, 4.2);
        // The arrow starts at (9.5,6.5), 3 units right and up from the centre (6.5,9.5), about
        // 4.24 away at 45°, so it starts on the 4.2 ring.
        p.drawLine(QPointF(9.5, 6.5), QPointF(14, 2));
        p.drawLine(QPointF(10, 2), QPointF(14, 2));
        p.drawLine(QPointF(14, 2), QPointF(14, 6));
    }
}

// Builds a fixed 200x250 placeholder whatever size is asked for; the gradient covers every pixel,
// and the silhouette uses alpha 190 so the gradient shows through it.
QImage portrait(bool woman) {
    QImage img(200, 250, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    antialias(p);
    QLinearGradient g(0, 0, 0, 250);
    g.setColorAt(0, woman ? QColor(250, 220, 235) : QColor(215, 230, 250));
    g.setColorAt(1, woman ? QColor(220, 150, 190) : QColor(140, 170, 220));
    p.fillRect(img.rect(), g);
    const QColor sil = woman ? QColor(170, 80, 130, 190) : QColor(60, 90, 150, 190);
    p.setPen(Qt::NoPen);
    p.setBrush(sil);
    // The woman's hair is a larger ellipse drawn first, so the head drawn over it leaves a rim of
    // hair around it.
    if (woman) {
        QPainterPath hair;
        hair.addEllipse(QRectF(52, 38, 96, 130));
        p.drawPath(hair);
    }
    p.drawEllipse(QRectF(64, 50, 72, 86)); // head
    QPainterPath body;
    body.moveTo(20, 250);
    body.cubicTo(20, 180, 60, 160, 100, 160);
    body.cubicTo(140, 160, 180, 180, 180, 250);
    body.closeSubpath();
    p.drawPath(body);
    // The neck bar spans y 128 to 168, bridging the head's bottom at 136 and the shoulders' top at
    // 160.
    p.drawRect(QRectF(86, 128, 28, 40));
    QFont f = font("Comic Sans MS", 18, true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 220));
    // The question mark sits in the lower body area, y 200 to 240.
    p.drawText(QRectF(0, 200, 200, 40), Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

// A 240x290 gold frame whose 200x250 hole at (20,20) is the size portrait() produces.
QImage avatarFrame() {
    QImage img = blank(240, 290);
    QPainter p(&img);
    antialias(p);
    QPainterPath outer, hole;
    outer.addRoundedRect(QRectF(0, 0, 240, 290), 10, 10);
    hole.addRect(QRectF(20, 20, 200, 250));
    // Subtracting the hole makes the frame a ring, so the hole keeps the image's initial pixels.
    const QPainterPath frame = outer.subtracted(hole);
    QLinearGradient g(0, 0, 240, 290);
    g.setColorAt(0, QColor(255, 236, 150));
    g.setColorAt(0.3, QColor(200, 140, 30));
    g.setColorAt(0.6, QColor(255, 220, 120));
    g.setColorAt(1, QColor(150, 100, 20));
    p.setPen(QPen(QColor(100, 60, 10), 1.5));
    p.setBrush(g);
    p.drawPath(frame);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 245, 200, 180), 1.5));
    p.drawRoundedRect(QRectF(6, 6, 228, 278), 7, 7);
    p.setPen(QPen(QColor(110, 70, 10), 2));
    // The dark edge is drawn 1 px outside the hole on each side, on the frame's inner edge.
    p.drawRect(QRectF(19, 19, 202, 252));
    // Each stud is 12 px, centred 10 px from a corner, inside the 20 px border.
    for (QPointF c : {QPointF(10, 10), QPointF(230, 10), QPointF(10, 280), QPointF(230, 280)})
        glossyDisc(p, QRectF(c.x() - 6, c.y() - 6, 12, 12), QColor(230, 180, 60));
    return img;
}

// A rounded badge with a short text: the profile icons.
void badge(QPainter& p, QColor c, const QString& text, double px = 15) {
    // Draws inside the 1 to 31 area of a 32-unit cell; callers pass 13 for two-letter text and 19
    // to 22 for single letters.
    bevelPanel(p, QRectF(1, 1, 30, 30), c, 7);
    outlinedText(p, QRectF(1, 1, 30, 30), Qt::AlignCenter, text, font("Liberation Sans", px, true),
                 QColor(255, 255, 255), shade(c, 0.4), 1.5);
}

using IconDraw = std::function<void(QPainter&)>;

// Returns asset names paired with draw functions; each draw fills a 32x32 cell at the painter's
// origin.
std::vector<std::pair<QString, IconDraw>> profileIcons() {
    return {
        {"GAcName1",
         [](QPainter& p) {
             // A contact card: panel, face disc, two short text bars beside it and a longer bar
             // underneath.
             bevelPanel(p, QRectF(1, 5, 30, 22), QColor(70, 130, 200), 4);
             glossyDisc(p, QRectF(5, 9, 10, 10), QColor(250, 210, 170));
             p.fillRect(QRectF(17, 11, 11, 2), Qt::white);
             p.fillRect(QRectF(17, 16, 9, 2), Qt::white);
             p.fillRect(QRectF(5, 21, 22, 2), Qt::white);
         }},
        {"GAcName2",
         [](QPainter& p) {
             bevelPanel(p, QRectF(1, 5, 30, 22), QColor(80, 160, 110), 4);
             glossyDisc(p, QRectF(4, 9, 9, 9), QColor(250, 210, 170));
             glossyDisc(p, QRectF(10, 11, 9, 9), QColor(240, 200, 160));
             p.fillRect(QRectF(20, 11, 8, 2), Qt::white);
             p.fillRect(QRectF(20, 16, 7, 2), Qt::white);
             p.fillRect(QRectF(5, 22, 22, 2), Qt::white);
         }},
        {"GAcAbout", [](QPainter& p) { badge(p, QColor(40, 150, 200), QStringLiteral("i"), 20); }},
        {"GAcTelephone",
         [](QPainter& p) {
             // A 15 radius on a 30 px box makes the panel a full circle, and the handset is filled
             // in white on top of it.
             bevelPanel(p, QRectF(1, 1, 30, 30), QColor(60, 170, 80), 15);
             QPainterPath h;
             h.moveTo(9, 8);
             h.cubicTo(7, 16, 14, 24, 23, 24);
             h.lineTo(24, 20);
             h.lineTo(20, 18);
             h.lineTo(18, 20);
             h.cubicTo(15, 19, 13, 17, 12, 14);
             h.lineTo(14, 12);
             h.lineTo(12, 8);
             h.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawPath(h);
         }},
        {"GAcEMail",
         [](QPainter& p) {
             // Two lines from the top corners meeting at (16,19) draw the envelope flap.
             bevelPanel(p, QRectF(2, 7, 28, 19), QColor(245, 240, 225), 2);
             p.setPen(QPen(QColor(160, 40, 40), 1.6));
             p.drawLine(QPointF(3, 8), QPointF(16, 19));
             p.drawLine(QPointF(29, 8), QPointF(16, 19));
         }},
        {"GAcWebSite",
         [](QPainter& p) {
             glossyDisc(p, QRectF(2, 2, 28, 28), QColor(40, 120, 210));
             p.setPen(QPen(QColor(255, 255, 255, 200), 1));
             p.setBrush(Qt::NoBrush);
             // A 12 px ellipse forms the meridian, with the equator and two parallels as straight
             // lines.
             p.drawEllipse(QRectF(10, 2, 12, 28));
             p.drawLine(QPointF(2, 16), QPointF(30, 16));
             p.drawLine(QPointF(5, 9), QPointF(27, 9));
             p.drawLine(QPointF(5, 23), QPointF(27, 23));
         }},
        {"GAcSkype", [](QPainter& p) { badge(p, QColor(0, 160, 230), QStringLiteral("S"), 19); }},
        {"GAcOK", [](QPainter& p) { badge(p, QColor(240, 140, 20), QStringLiteral("OK"), 13); }},
        {"GAcVK", [](QPainter& p) { badge(p, QColor(70, 110, 170), QStringLiteral("VK"), 13); }},
        {"GAcTelegram",
         [](QPainter& p) {
             glossyDisc(p, QRectF(2, 2, 28, 28), QColor(40, 160, 220));
             QPolygonF plane;
             plane << QPointF(7, 16) << QPointF(25, 9) << QPointF(21, 24) << QPointF(15, 19);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawPolygon(plane);
             // The fold triangle shares two corners of the plane and is drawn after it in a greyer
             // tone, shading the plane's lower-right part.
             p.setBrush(QColor(200, 220, 235));
             QPolygonF fold;
             fold << QPointF(15, 19) << QPointF(25, 9) << QPointF(14, 23);
             p.drawPolygon(fold);
         }},
        {"GAcFaceBook",
         [](QPainter& p) { badge(p, QColor(60, 90, 160), QStringLiteral("f"), 22); }},
        {"GAcTwitter",
         [](QPainter& p) {
             bevelPanel(p, QRectF(1, 1, 30, 30), QColor(60, 170, 240), 7);
             QPainterPath bird;
             bird.moveTo(7, 20);
             bird.cubicTo(12, 22, 20, 20, 22, 12);
             bird.lineTo(25, 9);
             bird.lineTo(22, 10);
             bird.cubicTo(20, 7, 15, 8, 15, 12);
             bird.cubicTo(12, 12, 9, 10, 8, 8);
             bird.cubicTo(7, 11, 9, 14, 11, 15);
             bird.cubicTo(9, 17, 8, 19, 7, 20);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawPath(bird);
         }},
        {"GAcInstagramm",
         [](QPainter& p) {
             // The gradient runs from the bottom-left corner (0,32) to the top-right (32,0).
             QLinearGradient g(0, 32, 32, 0);
             g.setColorAt(0, QColor(250, 180, 50));
             g.setColorAt(0.5, QColor(220, 40, 120));
             g.setColorAt(1, QColor(110, 60, 200));
             p.setPen(Qt::NoPen);
             p.setBrush(g);
             p.drawRoundedRect(QRectF(1, 1, 30, 30), 8, 8);
             p.setPen(QPen(Qt::white, 2));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(7, 7, 18, 18), 5, 5);
             p.drawEllipse(QPointF(16, 16), 4.2, 4.2);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(21.5, 10.5), 1.3, 1.3);
         }},
        {"GAcYouTube",
         [](QPainter& p) {
             bevelPanel(p, QRectF(1, 6, 30, 21), QColor(220, 30, 30), 6);
             QPolygonF tri;
             tri << QPointF(13, 11) << QPointF(21, 16.5) << QPointF(13, 22);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawPolygon(tri);
         }},
    };
}

// Draws a coin spinning about its vertical axis; squeeze scales the width, and its absolute value
// is clamped to at least 0.06 so the coin never collapses to zero width. The save/restore keeps
// the translate and scale off the caller's painter.
void coin(QPainter& p, QPointF c, double r, double squeeze) {
    p.save();
    p.translate(c);
    // The scale squeezes the pen widths horizontally too, so the rim lines thin as the coin turns
    // edge-on.
    p.scale(std::max(0.06, std::abs(squeeze)), 1.0);
    QRadialGradient g(-r * 0.3, -r * 0.35, r * 1.5);
    g.setColorAt(0, QColor(255, 245, 170));
    g.setColorAt(0.5, QColor(240, 180, 30));
    g.setColorAt(1, QColor(160, 100, 0));
    // Pen widths follow r: for r 36 the rim is 1.8 and the ring 2.25.
    p.setPen(QPen(QColor(120, 70, 0), r / 20));
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setPen(QPen(QColor(255, 230, 120), r / 16));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r * 0.8, r * 0.8);
    // The letter appears only when squeeze is above 0.2, so near edge-on frames and all negative
    // squeezes show a blank coin. With cos(2πt), t 0 gives a full face with the letter and t 0.5 a
    // full-width blank back.
    if (squeeze > 0.2) {
        outlinedText(p, QRectF(-r, -r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("F"),
                     font("Comic Sans MS", r * 1.1, true), QColor(255, 240, 160),
                     QColor(140, 80, 0), r / 14);
    }
    p.restore();
}

} // namespace

// Fills the registry with generators keyed by asset name; several ignore the requested size and
// return a fixed-size image, while the rest draw into a blank image sized from AssetInfo. Each
// lambda captures its loop value by copy because the loop variable is gone by the time a generator
// runs.
void registerClub(Registry& r) {
    r["GSvitokBg"] = [](const AssetInfo&) { return single(topTenScroll()); };
    r["GSvitokSm"] = [](const AssetInfo& a) { return single(scroll(a.width, a.height)); };
    for (bool green : {false, true})
        r[green ? "AdvButG" : "AdvButR"] = [green](const AssetInfo& a) {
            QImage img = blank(a);
            QPainter p(&img);
            antialias(p);
            // The disc and star assume a 32-unit cell, with the star centred at (16,16.5).
            glossyDisc(p, QRectF(2, 2, 28, 28), green ? QColor(40, 180, 60) : QColor(210, 40, 40));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 230));
            p.drawPath(starPath(QPointF(16, 16.5), 9, 3.8, 5));
            return single(img);
        };
    const std::pair<const char*, QColor> stars[] = {{"StarR0", QColor(220, 40, 40)},
                                                    {"StarY0", QColor(245, 200, 30)},
                                                    {"StarG0", QColor(50, 190, 70)}};
    for (const auto& [name, colour] : stars) {
        // The copy gives the lambda a plain variable to capture, which a structured binding does
        // not allow before C++20.
        const QColor c = colour;
        r[QString::fromLatin1(name)] = [c](const AssetInfo& a) {
            // The frame index is ignored; only the phase t drives the star.
            return animate(a, [c](QPainter& p, int, double t) { star(p, c, t); });
        };
    }
    for (bool woman : {false, true}) {
        r[woman ? "FaceWoman16" : "FaceMan16"] = [woman](const AssetInfo& a) {
            QImage img = blank(a);
            QPainter p(&img);
            antialias(p);
            // The face's 16-unit design is scaled to the requested width.
            face(p, woman, a.width);
            return single(img);
        };
        r[woman ? "SexW16" : "SexM16"] = [woman](const AssetInfo& a) {
            QImage img = blank(a);
            QPainter p(&img);
            antialias(p);
            sexIcon(p, woman);
            return single(img);
        };
        r[woman ? "GAcNoF" : "GAcNoM"] = [woman](const AssetInfo&) {
            return single(portrait(woman));
        };
    }
    r["GAcFrame"] = [](const AssetInfo&) { return single(avatarFrame()); };
    for (const auto& [name, draw] : profileIcons()) {
        // Each draw function is copied into its generator so it outlives the temporary vector
        // profileIcons() returns.
        const IconDraw d = draw;
        r[name] = [d](const AssetInfo& a) {
            QImage img = blank(a);
            QPainter p(&img);
            antialias(p);
            d(p);
            return single(img);
        };
    }
    r["GFynsGIF"] = [](const AssetInfo& a) {
        return animate(a, [](QPainter& p, int, double t) {
            // The coin has radius 36 centred at y 46, so its bottom is at 82, inside the shadow
            // band from 80 to 92.
            softShadow(p, QRectF(18, 80, 60, 12), 90);
            coin(p, QPointF(48, 46), 36, std::cos(2 * M_PI * t));
        });
    };
    r["GFyns128"] = [](const AssetInfo& a) {
        QImage img = blank(a);
        QPainter p(&img);
        antialias(p);
        coin(p, QPointF(64, 64), 56, 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        // A small sparkle up and left of the centre of the full-face coin.
        p.drawPath(starPath(QPointF(36, 30), 9, 2, 4));
        return single(img);
    };
    r["GFynsT128"] = [](const AssetInfo& a) { // a stack of coins
        QImage img = blank(a);
        QPainter p(&img);
        antialias(p);
        softShadow(p, QRectF(14, 108, 100, 16), 110);
        // Three stacks at x 34, 64 and 94; the middle one has 9 coins from base 112, the sides 6
        // from base 106. For the left stack's first coin the top ellipse is (12,96) sized 44x14.
        for (int stack = 0; stack < 3; ++stack) {
            const double x = 34 + stack * 30, base = 112 - (stack == 1 ? 0 : 6);
            const int n = stack == 1 ? 9 : 6;
            for (int i = 0; i < n; ++i) {
                // Coins go upward as i grows, so each later coin's body and face cover the top of
                // the one below; the middle stack's ninth top face starts at y 38.
                const QRectF rim(x - 22, base - 10 - i * 8, 44, 14);
                p.setPen(QPen(QColor(120, 70, 0), 1));
                p.setBrush(QColor(210, 150, 20));
                p.drawRect(QRectF(rim.left(), rim.center().y(), rim.width(), 8));
                p.drawEllipse(rim.translated(0, 8));
                QLinearGradient g(rim.topLeft(), rim.topRight());
                g.setColorAt(0, QColor(255, 240, 150));
                g.setColorAt(1, QColor(220, 160, 30));
                p.setBrush(g);
                p.drawEllipse(rim);
            }
        }
        // The loose coin at (64,30) with radius 22 spans y 8 to 52 and covers the top of the
        // middle stack.
        coin(p, QPointF(64, 30), 22, 1.0);
        return single(img);
    };
    r["BGAccount"] = [](const AssetInfo&) { return single(accountBackground()); };
}

} // namespace artgen
