// Pieces of the four sets, their small versions, the animated status
// figures, the whose-turn hand, the drag cursor and the history frame.

#include "common.h"

#include <cmath>

namespace artgen {

namespace {

// The margin is 5% of the size. For size 40, m is 2, the inlay pen is 1.5 wide, and the plain
// piece's rect is (2, 2.4, 36, 36), set slightly lower than centred.
QImage piece(int size, QColor colour, bool jewel) {
    QImage img = blank(size, size);
    QPainter p(&img);
    antialias(p);
    const double m = size * 0.05;
    if (jewel) { // the glossy set: a polished stone with a star inlay
        glossyDisc(p, QRectF(m, m, size - 2 * m, size - 2 * m), colour);
        p.setPen(QPen(shade(colour, 1.6), size / 40.0 + 0.5));
        p.setBrush(Qt::NoBrush);
        // A ring at 20% to 80% of the size frames the five-pointed star, which sits just below
        // centre.
        p.drawEllipse(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawPath(
            starPath(QPointF(size / 2.0, size / 2.0 + size * 0.02), size * 0.2, size * 0.08, 5));
    } else {
        gamePiece(p, QRectF(m, m * 1.2, size - 2 * m, size - 2 * m), colour);
    }
    return img;
}

struct PieceColour {
    const char* name;
    QColor colour;
    bool jewel;
};

// Each entry yields two registry keys, the name and the name with "Sm", and both draw the same
// piece at the width the asset table gives.
const PieceColour pieceColours[] = {
    {"Check1W", QColor(238, 236, 228), false}, {"Check1R", QColor(210, 30, 36), false},
    {"Check2W", QColor(250, 206, 40), false},  {"Check2R", QColor(130, 60, 190), false},
    {"Check3W", QColor(34, 60, 170), false},   {"Check3R", QColor(196, 24, 40), false},
    {"G1CheckB", QColor(30, 70, 200), true},   {"G1CheckR", QColor(220, 30, 40), true},
};

} // namespace

// A cheerful figure shaped like a piece. jump 0..1 lifts it and makes it
// smile; the arm angles run from hanging (0) to raised (1).
void drawFigure(QPainter& p, QColor c, double u, double leftArm, double rightArm, bool sad) {
    // The shadow is painted before the translate, so it stays on the ground and narrows as the
    // figure rises: at u = 1 it is 36 wide from x = 34 instead of 60 wide from x = 22.
    const double lift = 16 * u;
    softShadow(p, QRectF(52 - 30 * (1 - 0.4 * u), 112, 60 * (1 - 0.4 * u), 12), 120);
    p.translate(0, -lift);
    const QColor outline = shade(c, 0.35);
    // arms behind the body
    for (int side : {-1, 1}) {
        const double arm = side < 0 ? leftArm : rightArm;
        // Arm 0 gives 25 degrees, with the hand below and a little outside the shoulder. Arm 1
        // gives 150 degrees, where the cosine turns negative and lifts the hand above it.
        const double angle = (25 + 125 * arm) * M_PI / 180; // from hanging to raised
        const QPointF shoulder(52.5 + side * 14, 70);
        const QPointF hand(shoulder.x() + side * std::sin(angle) * 28,
                           shoulder.y() + std::cos(angle) * 28);
        // Each arm is drawn twice, a wide dark stroke and then a narrower lighter one over it,
        // which leaves an outline.
        p.setPen(QPen(outline, 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(shoulder, hand);
        p.setPen(QPen(shade(c, 0.9), 6.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(shoulder, hand);
        glossyDisc(p, QRectF(hand.x() - 6, hand.y() - 6, 12, 12), QColor(250, 250, 250));
    }
    // body: a pawn-like bell standing on a piece
    gamePiece(p, QRectF(22, 94, 61, 26), c);
    QPainterPath body;
    body.moveTo(32, 104);
    body.cubicTo(34, 84, 42, 72, 44, 60);
    body.lineTo(61, 60);
    body.cubicTo(63, 72, 71, 84, 73, 104);
    body.quadTo(52.5, 110, 32, 104);
    QLinearGradient bg(30, 0, 75, 0);
    bg.setColorAt(0, shade(c, 0.6));
    bg.setColorAt(0.35, shade(c, 1.3));
    bg.setColorAt(1, shade(c, 0.55));
    p.setPen(QPen(outline, 1.5));
    p.setBrush(bg);
    p.drawPath(body);
    // collar
    p.setBrush(shade(c, 1.15));
    p.drawEllipse(QRectF(38, 56, 29, 9));
    // head
    const QRectF head(34, 20, 37, 37);
    glossyDisc(p, head, mix(c, QColor(255, 255, 255), 0.15));
    // face: open eyes when resting, happy arcs when raised
    p.setPen(QPen(QColor(30, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int side : {-1, 1}) {
        const QPointF e(52.5 + side * 7, 36);
        // Above u = 0.6 the eyes become arcs; otherwise the white, the pupil, and then the pen and
        // brush for the mouth are set back up.
        if (u > 0.6)
            p.drawArc(QRectF(e.x() - 4, e.y() - 2, 8, 7), 20 * 16, 140 * 16);
        else {
            p.setBrush(QColor(255, 255, 255));
            p.setPen(QPen(QColor(30, 20, 20), 1));
            p.drawEllipse(e, 4, 4.5);
            p.setBrush(QColor(20, 20, 30));
            p.drawEllipse(QPointF(e.x() + 0.8, e.y() + 0.8), 2, 2.3);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(30, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
        }
    }
    // The smile deepens from 4 to 10 pixels high and moves up 2 pixels as u goes from 0 to 1.
    const double smile = 4 + 6 * u;
    if (sad) // a frown, and a tear
        p.drawArc(QRectF(46, 46, 13, 6), 20 * 16, 140 * 16);
    else
        p.drawArc(QRectF(45, 40 + (1 - u) * 2, 15, smile), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    if (sad) {
        p.setBrush(QColor(120, 190, 255));
        p.drawEllipse(QPointF(44, 44), 1.8, 2.6);
    }
    // The translucent pink cheeks are drawn whether or not the figure is sad.
    p.setBrush(QColor(255, 120, 120, 110));
    p.drawEllipse(QPointF(41, 45), 3.5, 2.2);
    p.drawEllipse(QPointF(64, 45), 3.5, 2.2);
    // Five stars fan across the top of the head, 0.55 radians apart around straight up.
    if (u > 0.9) { // a little burst of stars at the top of the jump
        p.setBrush(QColor(255, 230, 90));
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + (i - 2) * 0.55;
            p.drawPath(starPath(QPointF(52.5 + std::cos(a) * 46, 42 + std::sin(a) * 38), 5, 2, 5));
        }
    }
}

namespace {

void figure(QPainter& p, int f, QColor c) {
    // u follows a half sine over eight steps: frame 0 gives 0, frame 4 gives 1 and frame 8 gives 0
    // again. Eyes turn to arcs on frames 2 to 6 (sin 45° ≈ 0.71), and stars show on frames 3 to 5
    // (sin 67.5° ≈ 0.92).
    const double u = std::sin(M_PI * f / 8.0);
    drawFigure(p, c, u, u, u);
}

void glove(QPainter& p, QPointF wrist, double scale, bool fist) {
    // save and restore keep the wrist translation and scale from leaking into the caller's
    // painter.
    p.save();
    p.translate(wrist);
    p.scale(scale, scale);
    QPainterPath hand;
    if (fist) {
        hand.addRoundedRect(QRectF(-2, -10, 20, 18), 7, 7);
        for (int i = 0; i < 4; ++i)
            hand.addRoundedRect(QRectF(3 + i * 4.2, -13, 5, 8), 2.5, 2.5);
        hand.addRoundedRect(QRectF(-5, -4, 10, 7), 3.5, 3.5); // thumb
    } else {
        hand.addRoundedRect(QRectF(-2, -8, 16, 15), 6, 6);
        hand.addRoundedRect(QRectF(8, -8, 20, 6), 3, 3); // pointing finger
        hand.addRoundedRect(QRectF(3, -10, 8, 6), 3, 3); // thumb
    }
    // Winding fill with simplified merges the overlapping rounded rects into one outline, so the
    // stroke leaves out the edges where the parts meet.
    hand.setFillRule(Qt::WindingFill);
    QPainterPath outline = hand.simplified();
    p.setPen(QPen(QColor(30, 30, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(0, -12, 0, 8);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(200, 205, 220));
    p.setBrush(g);
    p.drawPath(outline);
    p.setPen(QPen(QColor(150, 150, 170), 0.8));
    // The fist gets three crease lines between its four knuckles.
    if (fist)
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(3 + i * 4.2, -12), QPointF(3 + i * 4.2, -6));
    // cuff
    p.setPen(QPen(QColor(30, 30, 40), 1.4));
    p.setBrush(QColor(220, 60, 60));
    // The cuff is painted last, so it covers the back of the hand.
    p.drawRoundedRect(QRectF(-8, -8, 7, 15), 2, 2);
    p.restore();
}

void hand(QPainter& p, int, double t) {
    // The glove swings 5 pixels either side of x = 10, peaking when t is a quarter or three
    // quarters.
    const double dx = 5 * std::sin(2 * M_PI * t);
    glove(p, QPointF(10 + dx, 17), 1.25, false);
}

QImage historyFrame() {
    QImage img = blank(211, 192);
    QPainter p(&img);
    antialias(p);
    QImage paper = marbleTexture(211, 192, QColor(240, 222, 180), QColor(200, 170, 120), 70, 2.0);
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(14, 10, 183, 172), 6, 6);
    p.save();
    // The clip keeps the marble and the burn inside the rounded sheet, and restore lifts it before
    // the parts that reach past the sheet's edge.
    p.setClipPath(sheet);
    p.drawImage(0, 0, paper);
    QRadialGradient burn(105, 96, 130);
    // The burn stays clear out to 70% of the 130 radius (91 pixels) and then darkens toward the
    // edge.
    burn.setColorAt(0.7, QColor(0, 0, 0, 0));
    burn.setColorAt(1, QColor(120, 70, 20, 110));
    p.fillRect(img.rect(), burn);
    p.restore();
    // writing area
    p.setPen(QPen(QColor(150, 100, 40), 1.2));
    p.setBrush(QColor(255, 250, 235, 200));
    p.drawRoundedRect(QRectF(32, 19, 148, 154), 4, 4);
    // rolled ends
    for (double y : {2.0, 174.0}) {
        QLinearGradient g(0, y, 0, y + 16);
        g.setColorAt(0, QColor(200, 170, 110));
        g.setColorAt(0.5, QColor(255, 240, 200));
        g.setColorAt(1, QColor(160, 120, 70));
        p.setPen(QPen(QColor(110, 80, 40), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8, y, 195, 16), 8, 8);
        for (double x : {2.0, 199.0})
            glossyDisc(p, QRectF(x, y + 2, 10, 12), QColor(150, 90, 40));
    }
    // corner flourishes
    p.setPen(QPen(QColor(140, 90, 30), 1.4));
    p.setBrush(Qt::NoBrush);
    // Each corner gets two concentric rings inside the writing area's margins.
    for (QPointF c : {QPointF(23, 30), QPointF(188, 30), QPointF(23, 162), QPointF(188, 162)}) {
        p.drawEllipse(c, 4, 4);
        p.drawEllipse(c, 7, 7);
    }
    return img;
}

} // namespace

void registerPieces(Registry& r) {
    for (const PieceColour& pc : pieceColours) {
        const QColor c = pc.colour;
        const bool jewel = pc.jewel;
        r[QString::fromLatin1(pc.name)] = [c, jewel](const AssetInfo& a) {
            return single(piece(a.width, c, jewel));
        };
        r[QString::fromLatin1(pc.name) + QStringLiteral("Sm")] = [c, jewel](const AssetInfo& a) {
            return single(piece(a.width, c, jewel));
        };
    }
    const std::pair<const char*, QColor> figures[] = {
        {"GPopR", QColor(210, 36, 40)},   {"GPopB", QColor(36, 64, 180)},
        {"GPopW", QColor(236, 234, 226)}, {"GPopF", QColor(134, 64, 196)},
        {"GPopY", QColor(246, 200, 36)},
    };
    for (const auto& [name, colour] : figures) {
        const QColor c = colour;
        r[QString::fromLatin1(name)] = [c](const AssetInfo& a) {
            // The inner lambda ignores the third argument and draws from the frame index alone.
            return animate(a, [c](QPainter& p, int f, double) { figure(p, f, c); });
        };
    }
    r["GHand"] = [](const AssetInfo& a) { return animate(a, hand); };
    r["CURSOR1"] = [](const AssetInfo& a) {
        QImage img = blank(a);
        QPainter p(&img);
        antialias(p);
        // The drag cursor is a still fist, unlike the animated pointing glove.
        glove(p, QPointF(9, 18), 1.2, true);
        return single(img);
    };
    r["HistoryFrame"] = [](const AssetInfo&) { return single(historyFrame()); };
}

} // namespace artgen
