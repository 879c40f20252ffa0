// Boards: the two built-in flat boards and the 23 library boards with their
// letters and digits strips. Cells sit exactly where the board geometry puts
// them; the strips are cut from the same board drawn with the labels of the
// other orientation, so only the labels differ.

#include "common.h"

#include <QTransform>

#include <array>
#include <cmath>
#include <mutex>

namespace artgen {

namespace {

using talvern::assets::BoardInfo;
using Texture = std::function<QImage(int w, int h)>;
using Decoration = std::function<void(QPainter&, const BoardInfo&)>;

// Everything one board setting needs: three textures made at a requested size, label and inlay
// colours and two optional painters. perspectiveBoard calls decorate before the frame and ornament
// after it, while flatBoard calls only ornament.
struct Style {
    Texture light, dark, frame;
    QColor labelFill, labelOutline, inlay;
    Decoration decorate; // behind the board (perspective boards)
    Decoration ornament; // over the frame
};

// Each factory captures its parameters by value and returns a function, so building a Style
// renders nothing; a texture is made only when a caller asks for a size.
Texture marble(QColor base, QColor vein, int salt, double scale = 1.0) {
    return [=](int w, int h) { return marbleTexture(w, h, base, vein, salt, scale); };
}
Texture wood(QColor light, QColor dark, int salt, double rings = 9.0) {
    return [=](int w, int h) { return woodTexture(w, h, light, dark, salt, rings); };
}
Texture metal(QColor base, int salt) {
    return [=](int w, int h) { return brushedMetal(w, h, base, salt); };
}
Texture stone(QColor base, int salt) {
    return [=](int w, int h) { return stoneTexture(w, h, base, salt); };
}
// Renders the base texture at the requested size, then paints the overlay on top with
// antialiasing; the overlay gets the same width and height so it can cover the whole image.
Texture tinted(Texture t, const std::function<void(QPainter&, int, int)>& over) {
    return [=](int w, int h) {
        QImage img = t(w, h);
        QPainter p(&img);
        antialias(p);
        over(p, w, h);
        return img;
    };
}
Texture diamondPlate(QColor base, int salt) {
    // Treads sit on a 16-pixel grid with every other row shifted by 8 (row y=16 starts at x=8);
    // each is a light stroke followed by a dark one 1 px lower-right, and the pen is reset to
    // light for the next tread.
    return tinted(metal(base, salt), [base](QPainter& p, int w, int h) {
        p.setPen(QPen(shade(base, 1.4), 2));
        for (int y = 0; y < h; y += 16)
            for (int x = (y / 16) % 2 ? 8 : 0; x < w; x += 16) {
                p.drawLine(QPointF(x, y + 6), QPointF(x + 7, y + 1));
                p.setPen(QPen(shade(base, 0.6), 2));
                p.drawLine(QPointF(x + 1, y + 7), QPointF(x + 8, y + 2));
                p.setPen(QPen(shade(base, 1.4), 2));
            }
    });
}
Texture zigzag(Texture t, QColor line) {
    // Horizontal zigzags every 24 px from y=10; points step 8 px and alternate between y and y+6,
    // so x=0 is at y, x=8 at y+6 and x=16 back at y.
    return tinted(t, [line](QPainter& p, int w, int h) {
        p.setPen(QPen(line, 2.5));
        for (int y = 10; y < h; y += 24) {
            QPolygonF z;
            for (int x = 0; x <= w; x += 8)
                z << QPointF(x, y + ((x / 8) % 2 ? 6 : 0));
            p.drawPolyline(z);
        }
    });
}

// ---- labels -------------------------------------------------------------------

// Letters along the bottom, digits along the left edge. `flipped` gives the
// labels of a game that side 1 began: H..A and 1..8 from the top.
void drawLabels(QPainter& p, const BoardInfo& b, const Style& s, bool flipped) {
    // Perspective boards always use 14 px; flat boards fit the thinner strip minus 1, clamped to
    // 9..15, e.g. a 20-pixel strip gives 19, clamped to 15.
    const QRect lr = b.lettersRect(), dr = b.digitsRect();
    const double px = b.perspective ? 14 : std::clamp(std::min(lr.height(), dr.width()) - 1, 9, 15);
    QFont f = font("Liberation Sans", px, true);
    // Each glyph is centred in a 20 x 20 box and clipped to its strip rectangle, so nothing lands
    // outside the area later cut out as the strip; save and restore keep the clip from reaching
    // the next glyph.
    auto glyph = [&](QPointF c, const QString& t, const QRect& clip) {
        p.save();
        p.setClipRect(clip);
        outlinedText(p, QRectF(c.x() - 10, c.y() - 10, 20, 20), Qt::AlignCenter, t, f, s.labelFill,
                     s.labelOutline, 2.2);
        p.restore();
    };
    // Unflipped, i=0 is letter A at the left and digit 8 at the top; flipped, i=0 is H and 1.
    for (int i = 0; i < 8; ++i) {
        const QString letter(QChar(flipped ? 'H' - i : 'A' + i));
        const QString digit = QString::number(flipped ? i + 1 : 8 - i);
        if (!b.perspective) {
            // Letters are centred in column x0 + (i+0.5)·cell; below the strip top they sit at
            // half the strip height, but no more than y0/2 down.
            const double cy = lr.top() + std::min(lr.height(), b.y0) / 2.0;
            glyph(QPointF(b.x0 + (i + 0.5) * b.cell, cy), letter, lr);
            const double cx = dr.left() + dr.width() / 2.0;
            glyph(QPointF(cx, b.y0 + (i + 0.5) * b.cell), digit, dr);
        } else {
            // The field's bottom edge runs from L[8] to its mirror, so its width is W + 2·(L[0] −
            // L[8]); letters sit at the centres of its eight equal parts, 8 px below the strip
            // top.
            const double bottomWidth = b.W + 2.0 * (b.L[0] - b.L[8]);
            glyph(QPointF(b.L[8] + (i + 0.5) * bottomWidth / 8, lr.top() + 8), letter, lr);
            // Digits follow the piece box of column 3 in row 3+i; cw is the field width at that
            // row's lower line L[i+1] over 8. The digit goes half a cell plus a fifth left of the
            // box centre, but stays at least 6 px inside the strip's left edge and 8 px below its
            // top.
            const QPoint box = b.pieceBox(3, 3 + i);
            const double cw = (b.W + 2.0 * (b.L[0] - b.L[i + 1])) / 8;
            const double cx = std::max(box.x() + 20 - cw / 2 - cw * 0.2, dr.left() + 6.0);
            glyph(QPointF(cx, std::max(box.y() + 20.0, dr.top() + 8.0)), digit, dr);
        }
    }
}

// ---- the field ------------------------------------------------------------------

// The 8 x 8 cells laid flat, cellPx pixels each; A1 (lower left) is dark.
QImage fieldPlane(const Style& s, int cellPx) {
    // Light and dark textures cover the whole 8·cellPx square, and each cell copies its own region
    // of them, so the grain runs on across cells instead of repeating in each.
    const int n = cellPx * 8;
    const QImage light = s.light(n, n), dark = s.dark(n, n);
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    antialias(p);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const QRect cell(c * cellPx, r * cellPx, cellPx, cellPx);
            // Row 0 is the top, so A1 is r=7, c=0: 7 is odd and the cell is dark.
            const bool isLight = (r + c) % 2 == 0;
            p.drawImage(cell, isLight ? light : dark, cell);
            // gentle bevel on every cell
            p.setPen(QPen(QColor(255, 255, 255, isLight ? 70 : 45), 1));
            p.drawLine(cell.topLeft(), cell.topRight());
            p.drawLine(cell.topLeft(), cell.bottomLeft());
            p.setPen(QPen(QColor(0, 0, 0, 60), 1));
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            p.drawLine(cell.topRight(), cell.bottomRight());
        }
    return img;
}

// ---- flat boards -------------------------------------------------------------------

QImage flatBoard(const BoardInfo& b, const Style& s) {
    // Flat boards are drawn square: only size.width() is used, for both sides.
    const int size = b.size.width();
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    antialias(p);
    p.drawImage(0, 0, s.frame(size, size));
    // outer bevel
    for (int i = 0; i < 3; ++i) {
        // Three rings, each 1 px further in and fainter: highlight alpha 90, 65, 40 on the top and
        // left, shadow 110, 80, 50 on the bottom and right.
        p.setPen(QPen(QColor(255, 255, 255, 90 - i * 25), 1));
        p.drawLine(i, i, size - 1 - i, i);
        p.drawLine(i, i, i, size - 1 - i);
        p.setPen(QPen(QColor(0, 0, 0, 110 - i * 30), 1));
        p.drawLine(i, size - 1 - i, size - 1 - i, size - 1 - i);
        p.drawLine(size - 1 - i, i, size - 1 - i, size - 1 - i);
    }
    // The ornament is painted before the field, so anything it draws over the field area is
    // covered by the cells.
    if (s.ornament)
        s.ornament(p, b);
    const QRect field(b.x0, b.y0, 8 * b.cell, 8 * b.cell);
    p.setPen(QPen(s.inlay, 2));
    p.setBrush(Qt::NoBrush);
    // The inlay line runs 2 px outside the field, framing the cells without covering them.
    p.drawRect(QRectF(field).adjusted(-2, -2, 2, 2));
    // Cells are b.cell pixels from (x0, y0), the same values the board geometry holds, so the
    // picture matches the game's cell positions.
    p.drawImage(field.topLeft(), fieldPlane(s, b.cell));
    return img;
}

// ---- perspective boards --------------------------------------------------------------

struct Trapezoid {
    const BoardInfo& b;
    // The left field edge is the straight line through (L[0], Y[0]) and (L[8], Y[8]), extended
    // beyond both; e.g. L[0]=100, L[8]=60, Y[0]=50, Y[8]=450 gives x=80 at y=250.
    double leftAt(double y) const { // left edge line of the field, extended
        return b.L[0] + double(b.L[8] - b.L[0]) * (y - b.Y[0]) / (b.Y[8] - b.Y[0]);
    }
    // The right edge mirrors the left about the field centre L[0] + W/2; with W=400 the example
    // gives 520 and a cell width of 55 there.
    double rightAt(double y) const { return 2 * b.L[0] + b.W - leftAt(y); }
    double cellWidthAt(double y) const { return (rightAt(y) - leftAt(y)) / 8; }
};

QPolygonF framePolygon(const BoardInfo& b, double& top, double& bottom) {
    Trapezoid t{b};
    // The frame reaches 0.42 of the first row's height above the field and 0.42 of the last row's
    // below it, but stays at least 1 px from the top and 14 px from the bottom, which leaves room
    // for a front face of up to 13 px.
    top = std::max(1.0, b.Y[0] - (b.Y[1] - b.Y[0]) * 0.42);
    bottom = std::min(b.size.height() - 14.0, b.Y[8] + (b.Y[8] - b.Y[7]) * 0.42);
    // The side margin is 0.36 of the cell width at that height, reduced so the polygon stays 1 px
    // inside either side of the image.
    auto margin = [&](double y) {
        const double m = t.cellWidthAt(y) * 0.36;
        return std::min({m, t.leftAt(y) - 1, b.size.width() - 1 - t.rightAt(y)});
    };
    // Corners go top-left, top-right, bottom-right, bottom-left; perspectiveBoard and the
    // decorations index them as f[0]..f[3].
    QPolygonF poly;
    poly << QPointF(t.leftAt(top) - margin(top), top) << QPointF(t.rightAt(top) + margin(top), top)
         << QPointF(t.rightAt(bottom) + margin(bottom), bottom)
         << QPointF(t.leftAt(bottom) - margin(bottom), bottom);
    return poly;
}

void drawPerspectiveField(QPainter& p, const BoardInfo& b, const Style& s) {
    // The flat pattern is rendered at 64 px per cell, then each cell is warped onto its trapezoid.
    const int cellPx = 64;
    const QImage plane = fieldPlane(s, cellPx);
    QPolygonF whole;
    whole << QPointF(b.L[0], b.Y[0]) << QPointF(b.L[0] + b.W, b.Y[0])
          << QPointF(2 * b.L[0] + b.W - b.L[8], b.Y[8]) << QPointF(b.L[8], b.Y[8]);
    // under-fill hides hairline seams between the cell quads
    p.setPen(Qt::NoPen);
    // The seam fill is the average of the centres of plane cells (0,0) and (1,0), one light and
    // one dark.
    p.setBrush(mix(QColor(plane.pixel(cellPx / 2, cellPx / 2)),
                   QColor(plane.pixel(cellPx * 3 / 2, cellPx / 2)), 0.5));
    p.drawPolygon(whole);
    for (int k = 0; k < 8; ++k) {
        // Row k spans Y[k] to Y[k+1]; its top and bottom widths come from the mirrored edges, as
        // bottomWidth does in drawLabels, and each is split into 8 equal parts.
        const double wTop = b.W + 2.0 * (b.L[0] - b.L[k]);
        const double wBot = b.W + 2.0 * (b.L[0] - b.L[k + 1]);
        for (int c = 0; c < 8; ++c) {
            QPolygonF quad;
            quad << QPointF(b.L[k] + c * wTop / 8, b.Y[k])
                 << QPointF(b.L[k] + (c + 1) * wTop / 8, b.Y[k])
                 << QPointF(b.L[k + 1] + (c + 1) * wBot / 8, b.Y[k + 1])
                 << QPointF(b.L[k + 1] + c * wBot / 8, b.Y[k + 1]);
            QPolygonF square;
            square << QPointF(0, 0) << QPointF(cellPx, 0) << QPointF(cellPx, cellPx)
                   << QPointF(0, cellPx);
            QTransform tr;
            // quadToQuad fails for a degenerate quad; that cell is skipped and only the seam fill
            // shows there.
            if (!QTransform::quadToQuad(square, quad, tr))
                continue;
            p.save();
            // The clip is the quad's own polygon, keeping the warped cell from painting over its
            // neighbours.
            p.setClipRegion(QRegion(quad.toPolygon())
                                .united(QRegion(quad.boundingRect().toRect())
                                            .intersected(QRegion(quad.toPolygon()))));
            p.setTransform(tr);
            // The source rectangle picks cell (c, k) of the plane, so the texture continues across
            // the warped cells as it does in the flat plane.
            p.drawImage(QPointF(0, 0), plane, QRectF(c * cellPx, k * cellPx, cellPx, cellPx));
            p.restore();
        }
    }
    // The inlay outline goes last, over the outer cell edges.
    p.setPen(QPen(s.inlay, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(whole);
}

QImage perspectiveBoard(const BoardInfo& b, const Style& s) {
    QImage img = blank(b.size.width(), b.size.height());
    QPainter p(&img);
    antialias(p);
    // The drawing order is the layering: decoration behind, front face, lit frame, outline,
    // ornament, then the field on top, so an ornament never covers a cell.
    if (s.decorate)
        s.decorate(p, b);
    double top = 0, bottom = 0;
    const QPolygonF frame = framePolygon(b, top, bottom);
    const QImage frameTex = s.frame(b.size.width(), b.size.height());
    // front face: the thickness of the board below its lower edge
    const double depth = std::min(13.0, b.size.height() - 1 - bottom);
    QPolygonF front;
    front << frame[3] << frame[2] << frame[2] + QPointF(-2, depth) << frame[3] + QPointF(2, depth);
    QPainterPath frontPath;
    frontPath.addPolygon(front);
    p.save();
    p.setClipPath(frontPath);
    p.drawImage(0, 0, frameTex);
    // The frame texture is darkened here with black at alpha 95, so the face reads as a side in
    // shadow.
    p.fillRect(front.boundingRect(), QColor(0, 0, 0, 95));
    p.restore();
    QPainterPath framePath;
    framePath.addPolygon(frame);
    framePath.closeSubpath();
    p.save();
    p.setClipPath(framePath);
    p.drawImage(0, 0, frameTex);
    // Light falls from above: white at alpha 40 at the frame's top fading to black at alpha 40 at
    // its bottom.
    QLinearGradient light(0, top, 0, bottom);
    light.setColorAt(0, QColor(255, 255, 255, 40));
    light.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(frame.boundingRect(), light);
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 150), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(frame);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // A 1-px highlight just inside the top edge, between the top-left and top-right corners.
    p.drawLine(frame[0] + QPointF(1, 1), frame[1] + QPointF(-1, 1));
    if (s.ornament)
        s.ornament(p, b);
    drawPerspectiveField(p, b, s);
    return img;
}

// ---- decorations -----------------------------------------------------------------------

void pumpkin(QPainter& p, QPointF c, double r) {
    // Three overlapping lobes at −0.38r, 0 and +0.38r, each with a gradient centre shifted the
    // same way, drawn under the stem, eyes and mouth.
    p.setPen(QPen(QColor(120, 50, 0), 1.2));
    for (int i = -1; i <= 1; ++i) {
        QRadialGradient g(c.x() + i * r * 0.35 - r * 0.2, c.y() - r * 0.3, r);
        g.setColorAt(0, QColor(255, 190, 60));
        g.setColorAt(1, QColor(210, 90, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(c.x() + i * r * 0.38, c.y()), r * 0.55, r * 0.8);
    }
    p.setBrush(QColor(60, 110, 20));
    p.drawRect(QRectF(c.x() - r * 0.08, c.y() - r * 1.05, r * 0.16, r * 0.3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 120));
    for (int side : {-1, 1}) {
        QPolygonF eye;
        eye << QPointF(c.x() + side * r * 0.35, c.y() - r * 0.35)
            << QPointF(c.x() + side * r * 0.15, c.y() - r * 0.05)
            << QPointF(c.x() + side * r * 0.55, c.y() - r * 0.05);
        p.drawPolygon(eye);
    }
    QPainterPath mouth;
    mouth.moveTo(c.x() - r * 0.5, c.y() + r * 0.15);
    // The mouth is seven points alternating between 0.45r and 0.3r below the centre, closed by a
    // curve back to its start.
    for (int i = 0; i <= 6; ++i)
        mouth.lineTo(c.x() - r * 0.5 + i * r / 6, c.y() + r * (i % 2 ? 0.3 : 0.45));
    mouth.quadTo(c.x(), c.y() + r * 0.75, c.x() - r * 0.5, c.y() + r * 0.15);
    p.drawPath(mouth);
}

void bat(QPainter& p, QPointF c, double s) {
    // One closed outline: from the centre out to the left wing tip, along the scalloped lower edge
    // to the right tip and back to the centre; s is the half span.
    QPainterPath w;
    w.moveTo(c);
    w.quadTo(c.x() - s * 0.5, c.y() - s * 0.5, c.x() - s, c.y() - s * 0.2);
    w.quadTo(c.x() - s * 0.8, c.y(), c.x() - s * 0.7, c.y() + s * 0.2);
    w.quadTo(c.x() - s * 0.5, c.y() + s * 0.05, c.x() - s * 0.35, c.y() + s * 0.25);
    w.quadTo(c.x() - s * 0.2, c.y() + s * 0.1, c.x(), c.y() + s * 0.25);
    w.quadTo(c.x() + s * 0.2, c.y() + s * 0.1, c.x() + s * 0.35, c.y() + s * 0.25);
    w.quadTo(c.x() + s * 0.5, c.y() + s * 0.05, c.x() + s * 0.7, c.y() + s * 0.2);
    w.quadTo(c.x() + s * 0.8, c.y(), c.x() + s, c.y() - s * 0.2);
    w.quadTo(c.x() + s * 0.5, c.y() - s * 0.5, c.x(), c.y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 10, 40));
    p.drawPath(w);
    p.drawEllipse(QPointF(c.x(), c.y() + s * 0.05), s * 0.14, s * 0.2);
}

void shamrock(QPainter& p, QPointF c, double r, QColor col) {
    p.setPen(QPen(shade(col, 0.5), 1));
    p.setBrush(col);
    for (int i = 0; i < 3; ++i) {
        // Three leaves 120° apart, the first straight up (−π/2 with y growing downward), each
        // centred 0.55r from c.
        const double a = -M_PI / 2 + i * 2 * M_PI / 3;
        const QPointF lc(c.x() + std::cos(a) * r * 0.55, c.y() + std::sin(a) * r * 0.55);
        p.drawEllipse(lc, r * 0.5, r * 0.5);
    }
    p.setPen(QPen(shade(col, 0.6), 2));
    p.drawLine(c, QPointF(c.x() + r * 0.4, c.y() + r * 1.2));
}

void lantern(QPainter& p, QPointF c, double r) {
    // A cord above, a body with gold caps top and bottom, three tassels 3 px apart and a faint rib
    // ellipse; r is the horizontal radius.
    p.setPen(QPen(QColor(90, 60, 0), 1.5));
    p.drawLine(QPointF(c.x(), c.y() - r * 1.6), QPointF(c.x(), c.y() - r * 0.9));
    QRadialGradient g(c.x() - r * 0.3, c.y() - r * 0.3, r * 1.3);
    g.setColorAt(0, QColor(255, 120, 80));
    g.setColorAt(1, QColor(170, 10, 10));
    p.setBrush(g);
    p.setPen(QPen(QColor(100, 0, 0), 1));
    p.drawEllipse(c, r, r * 0.85);
    p.setBrush(QColor(220, 170, 40));
    p.drawRect(QRectF(c.x() - r * 0.45, c.y() - r * 0.98, r * 0.9, r * 0.2));
    p.drawRect(QRectF(c.x() - r * 0.45, c.y() + r * 0.78, r * 0.9, r * 0.2));
    p.setPen(QPen(QColor(220, 170, 40), 1));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(c.x() + i * 3, c.y() + r), QPointF(c.x() + i * 3, c.y() + r * 1.6));
    p.setPen(QPen(QColor(255, 210, 120, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.45, r * 0.85);
}

void hexBolt(QPainter& p, QPointF c, double r) {
    QPolygonF hex;
    // A hexagon turned 0.3 rad, lit from the upper left, with a dark hole of radius 0.38r.
    for (int i = 0; i < 6; ++i)
        hex << QPointF(c.x() + r * std::cos(i * M_PI / 3 + 0.3),
                       c.y() + r * std::sin(i * M_PI / 3 + 0.3));
    QRadialGradient g(c.x() - r * 0.4, c.y() - r * 0.4, r * 1.6);
    g.setColorAt(0, QColor(235, 238, 245));
    g.setColorAt(1, QColor(90, 95, 105));
    p.setPen(QPen(QColor(50, 52, 60), 1));
    p.setBrush(g);
    p.drawPolygon(hex);
    p.setBrush(QColor(70, 72, 80));
    p.drawEllipse(c, r * 0.38, r * 0.38);
}

void boltsAlongFrame(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    // Nine bolts per side at t = 0, 1/8, ..., 1 along the left (f[0]→f[3]) and right (f[1]→f[2])
    // frame edges; radius and inward offset grow toward the bottom, e.g. t=1 gives radius 5.5 set
    // 12.5 px in.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        const QPointF l = f[0] + (f[3] - f[0]) * t, r = f[1] + (f[2] - f[1]) * t;
        const double rad = 3 + 2.5 * t;
        hexBolt(p, l + QPointF(rad + 3 + 4 * t, 0), rad);
        hexBolt(p, r - QPointF(rad + 3 + 4 * t, 0), rad);
    }
}

void islandBehind(QPainter& p, const BoardInfo& b) {
    const QRectF all(0, 0, b.size.width(), b.size.height());
    QPainterPath sea;
    // The sea fills the image as an ellipse inset 2 px; its gradient only starts darkening beyond
    // 0.55 of the radius.
    sea.addEllipse(all.adjusted(2, 2, -2, -2));
    QRadialGradient sg(all.center(), all.width() / 2);
    sg.setColorAt(0.55, QColor(40, 170, 200));
    sg.setColorAt(1, QColor(10, 70, 130));
    p.setPen(QPen(QColor(230, 250, 255), 2));
    p.setBrush(sg);
    p.drawPath(sea);
    QPainterPath sand;
    // The coastline is 40 points at 0.86 ± 0.04 of half axes of 0.46 of the width and 0.47 of the
    // height, jittered by an Rng with a fixed seed.
    Rng rng(16);
    QPolygonF blob;
    for (int i = 0; i < 40; ++i) {
        const double a = i * 2 * M_PI / 40;
        const double rr = 0.86 + rng.range(-0.04, 0.04);
        blob << QPointF(all.center().x() + std::cos(a) * all.width() * 0.46 * rr,
                        all.center().y() + std::sin(a) * all.height() * 0.47 * rr);
    }
    sand.addPolygon(blob);
    QRadialGradient g(all.center(), all.width() / 2);
    g.setColorAt(0, QColor(250, 230, 170));
    g.setColorAt(1, QColor(215, 180, 110));
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(g);
    p.drawPath(sand);
    // wolf paw prints walking round the island
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 40));
    // Fourteen prints along an arc starting at 0.55π and stepping 0.16 rad; each is a pad plus
    // four toes at x offsets −4.8, −1.6, 1.6 and 4.8, the outer toes 1.2 px lower than the inner
    // ones.
    for (int i = 0; i < 14; ++i) {
        const double a = M_PI * 0.55 + i * 0.16;
        const QPointF c(all.center().x() + std::cos(a) * all.width() * 0.40,
                        all.center().y() + std::sin(a) * all.height() * 0.42);
        p.drawEllipse(c, 4.5, 3.8);
        for (int k = -1; k <= 2; ++k)
            p.drawEllipse(QPointF(c.x() + (k - 0.5) * 3.2, c.y() - 5.5 + std::abs(k - 0.5) * 1.2),
                          1.5, 2);
    }
}

void castleBehind(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    const QImage wall = stoneTexture(b.size.width(), b.size.height(), QColor(140, 130, 115), 20);
    // back wall with battlements above the board
    QPainterPath back;
    // The back wall reaches 10 px past the frame on both sides and down to top+10, so the frame
    // drawn later hides its lower edge; merlons are 14 px wide every 28 px, rising from y=30 to
    // 18.
    back.moveTo(f[0].x() - 10, top + 10);
    back.lineTo(f[0].x() - 10, 30);
    for (double x = f[0].x() - 10; x < f[1].x() + 10; x += 28) {
        back.lineTo(x, 18);
        back.lineTo(x + 14, 18);
        back.lineTo(x + 14, 30);
        back.lineTo(std::min(x + 28, f[1].x() + 10), 30);
    }
    back.lineTo(f[1].x() + 10, top + 10);
    back.closeSubpath();
    p.save();
    p.setClipPath(back);
    p.drawImage(0, 0, wall);
    p.setPen(QPen(QColor(70, 64, 55), 1));
    // Mortar lines every 12 px inside the clipped wall.
    for (int y = 30; y < top + 10; y += 12)
        p.drawLine(QPointF(0, y), QPointF(b.size.width(), y));
    p.restore();
    p.setPen(QPen(QColor(60, 54, 46), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(back);
    // curtain wall with a gate below the board
    const double wallTop = bottom + 8;
    const QRectF lower(70, wallTop, b.size.width() - 140, b.size.height() - wallTop - 6);
    p.save();
    p.setClipRect(lower);
    p.drawImage(0, 0, wall);
    p.fillRect(lower, QColor(0, 0, 0, 70));
    p.setPen(QPen(QColor(70, 64, 55), 1));
    for (double y = lower.top() + 14; y < lower.bottom(); y += 14)
        for (double x = lower.left() + (int(y) / 14 % 2) * 18; x < lower.right(); x += 36)
            p.drawRect(QRectF(x, y - 14, 36, 14));
    p.restore();
    QPainterPath gate;
    // A 90-px gate centred horizontally: straight sides from the wall's bottom up to 75 px below
    // its top, then a half-ellipse arch swept from 180° to 0°, peaking 30 px below the wall top.
    const double gw = 90, gx = b.size.width() / 2.0 - gw / 2;
    gate.moveTo(gx, lower.bottom());
    gate.lineTo(gx, lower.top() + 75);
    gate.arcTo(QRectF(gx, lower.top() + 30, gw, 90), 180, -180);
    gate.lineTo(gx + gw, lower.bottom());
    gate.closeSubpath();
    p.setPen(QPen(QColor(60, 54, 46), 3));
    p.setBrush(QColor(24, 18, 14));
    p.drawPath(gate);
    p.setPen(QPen(QColor(70, 60, 50), 3));
    for (double x = gx + 10; x < gx + gw; x += 14) // portcullis
        p.drawLine(QPointF(x, lower.top() + 40), QPointF(x, lower.bottom()));
    for (double y = lower.top() + 60; y < lower.bottom(); y += 16)
        p.drawLine(QPointF(gx + 2, y), QPointF(gx + gw - 2, y));
    // two towers with banners
    for (int side = 0; side < 2; ++side) {
        const double x = side ? b.size.width() - 78 : 8;
        const QRectF tower(x, 40, 70, b.size.height() - 60);
        p.save();
        p.setClipRect(tower);
        p.drawImage(0, 0, wall);
        p.fillRect(tower, QColor(0, 0, 0, side ? 60 : 20));
        p.restore();
        p.setPen(QPen(QColor(60, 54, 46), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(tower);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(x + i * 26, 28, 18, 14), QColor(120, 112, 100));
        p.fillRect(QRectF(x + 29, 80, 12, 24), QColor(20, 16, 14)); // window slit
        QPolygonF banner;
        banner << QPointF(x + 35, 118) << QPointF(x + 60, 118) << QPointF(x + 60, 190)
               << QPointF(x + 47.5, 176) << QPointF(x + 35, 190);
        p.setBrush(side ? QColor(30, 60, 160) : QColor(170, 20, 30));
        p.setPen(QPen(QColor(220, 180, 60), 2));
        p.drawPolygon(banner);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 70));
        p.drawPath(starPath(QPointF(x + 47.5, 146), 8, 3.5, 5));
        p.setPen(QPen(QColor(80, 50, 20), 3));
        p.drawLine(QPointF(x + 35, 0 + 116), QPointF(x + 35, 116));
        p.drawLine(QPointF(x + 30, 116), QPointF(x + 65, 116));
    }
}

void savannahBehind(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    // The sky spans the width of the frame's top edge from the image top to 20 px below the frame
    // top; the frame drawn later covers its lower part and part of the sun at top+8.
    const QRectF sky(f[0].x(), 0, f[1].x() - f[0].x(), top + 20);
    QPainterPath arch;
    arch.addRoundedRect(sky, 30, 30);
    QLinearGradient g(0, 0, 0, top + 20);
    g.setColorAt(0, QColor(250, 140, 40));
    g.setColorAt(1, QColor(255, 220, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(arch);
    p.setBrush(QColor(255, 245, 200));
    p.drawEllipse(QPointF(sky.center().x(), top + 8), 26, 26);
    // acacias and a giraffe in silhouette
    p.setBrush(QColor(50, 30, 20));
    // Two acacias, 50 px in from the sky's left and 70 px in from its right, each a trunk plus a
    // flat crown.
    for (double x : {sky.left() + 50, sky.right() - 70}) {
        p.drawRect(QRectF(x - 2, top - 14, 4, 30));
        p.drawEllipse(QRectF(x - 30, top - 26, 60, 14));
    }
    QPainterPath giraffe;
    // The giraffe stands 90 px right of centre: body, two legs, a neck slanting up and a head
    // ellipse.
    const double gx = sky.center().x() + 90, gy = top + 4;
    giraffe.addRect(QRectF(gx, gy - 12, 18, 7));
    giraffe.addRect(QRectF(gx + 1, gy - 6, 2, 10));
    giraffe.addRect(QRectF(gx + 14, gy - 6, 2, 10));
    giraffe.moveTo(gx + 14, gy - 11);
    giraffe.lineTo(gx + 22, gy - 36);
    giraffe.lineTo(gx + 26, gy - 34);
    giraffe.lineTo(gx + 18, gy - 10);
    giraffe.addEllipse(QRectF(gx + 20, gy - 40, 9, 5));
    p.drawPath(giraffe);
}

void dessertOrnament(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    // 420 sprinkles between the frame's top and bottom, x between the bottom corners, clipped to
    // the frame polygon; each is a 6 x 2 bar at a random angle 0..180 in one of five colours, and
    // the field drawn later covers those inside it.
    Rng rng(22);
    const QColor sprinkles[5] = {QColor(255, 80, 120), QColor(80, 200, 255), QColor(255, 230, 60),
                                 QColor(120, 230, 120), QColor(255, 255, 255)};
    QPainterPath framePath;
    framePath.addPolygon(f);
    p.save();
    p.setClipPath(framePath);
    for (int i = 0; i < 420; ++i) {
        const QPointF pt(rng.range(f[3].x(), f[2].x()), rng.range(top, bottom));
        p.save();
        p.translate(pt);
        p.rotate(rng.range(0, 180));
        p.setPen(Qt::NoPen);
        p.setBrush(sprinkles[rng.below(5)]);
        p.drawRoundedRect(QRectF(-3, -1, 6, 2), 1, 1);
        p.restore();
    }
    p.restore();
    // A cherry with a stem near each top corner.
    for (QPointF c : {f[0] + QPointF(8, 2), f[1] + QPointF(-8, 2)}) { // cherries
        p.setPen(QPen(QColor(60, 110, 30), 1.5));
        p.drawLine(c, c + QPointF(6, -14));
        glossyDisc(p, QRectF(c.x() - 8, c.y() - 8, 16, 16), QColor(200, 10, 30));
    }
}

void chinaOrnament(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    // gold meander along the upper and lower frame
    p.setPen(QPen(QColor(230, 180, 50), 1.6));
    p.setBrush(Qt::NoBrush);
    { // along the upper edge only: the letters live on the lower one
        const QPointF a = f[0], c = f[1];
        const double y = top + 3;
        const double h = 5;
        // Meander hooks every 12 px, from 14 px after the top-left corner to 20 px before the
        // top-right.
        for (double x = a.x() + 14; x < c.x() - 20; x += 12) {
            QPolygonF m;
            m << QPointF(x, y + h) << QPointF(x, y) << QPointF(x + 8, y)
              << QPointF(x + 8, y + h * 0.6) << QPointF(x + 4, y + h * 0.6)
              << QPointF(x + 4, y + h * 0.3);
            p.drawPolyline(m);
        }
    }
    // Lanterns 36 px outside the frame's top corners, but kept at least 20 px inside the image.
    lantern(p, QPointF(std::max(20.0, f[0].x() - 36), 44), 17);
    lantern(p, QPointF(std::min(b.size.width() - 20.0, f[1].x() + 36), 44), 17);
}

void irishOrnament(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    p.setPen(QPen(QColor(240, 200, 80), 2));
    p.setBrush(Qt::NoBrush);
    // Two gold outlines 3 and 6 px inside the frame polygon, each corner moved inward on both
    // axes.
    for (int i = 0; i < 2; ++i) {
        QPolygonF inner;
        const double d = 3 + i * 3;
        inner << f[0] + QPointF(d, d) << f[1] + QPointF(-d, d) << f[2] + QPointF(-d, -d)
              << f[3] + QPointF(d, -d);
        p.drawPolygon(inner);
    }
    shamrock(p, f[0] + QPointF(-2, 20), 12, QColor(60, 180, 70));
    shamrock(p, f[1] + QPointF(2, 20), 12, QColor(60, 180, 70));
}

void halloweenBehind(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    // The Halloween style installs this as its ornament, so it is painted after the frame;
    // pumpkins and bats sit outside the frame's sides.
    pumpkin(p, QPointF(f[0].x() - 30, top + 34), 22);
    pumpkin(p, QPointF(f[1].x() + 30, top + 42), 19);
    bat(p, QPointF(f[0].x() - 46, top + 100), 15);
    bat(p, QPointF(f[1].x() + 44, top + 112), 12);
    bat(p, QPointF(f[1].x() + 20, top + 150), 9);
}

void nutsBehind(QPainter& p, const BoardInfo& b) {
    double top, bottom;
    const QPolygonF f = framePolygon(b, top, bottom);
    hexBolt(p, QPointF(f[1].x() + 22, top + 30), 12);
    hexBolt(p, QPointF(f[0].x() - 20, top + 40), 10);
    // a spanner
    p.save();
    // The spanner is drawn in a frame rotated 60° about a point right of the frame; its head
    // circle has a rectangular jaw cut out.
    p.translate(f[1].x() + 10, top + 90);
    p.rotate(60);
    QPainterPath s;
    s.addRoundedRect(QRectF(-4, 0, 8, 60), 3, 3);
    s.addEllipse(QPointF(0, 0), 10, 10);
    QPainterPath jaw;
    jaw.addRect(QRectF(-4, -12, 8, 10));
    s = s.subtracted(jaw);
    p.setPen(QPen(QColor(60, 62, 70), 1));
    p.setBrush(QColor(190, 195, 205));
    p.drawPath(s);
    p.restore();
}

// ---- styles --------------------------------------------------------------------

Style style(int index) {
    // Every style starts from white labels with a dark outline and a gold inlay; cases override
    // only what differs.
    const QColor gold(230, 190, 80), white(250, 250, 245), dark(20, 20, 20);
    Style s;
    s.labelFill = white;
    s.labelOutline = dark;
    s.inlay = gold;
    // Several settings share one look: 0 and 9, 1 and 8, 4 and 12, 5 and 13; 24 and any index
    // outside the listed cases take the Africa style.
    switch (index) {
    case 0: // the green marble, built in
    case 9:
        s.light = marble(QColor(222, 238, 224), QColor(120, 160, 130), 1);
        s.dark = marble(QColor(36, 110, 70), QColor(170, 230, 190), 2);
        s.frame = marble(QColor(18, 60, 38), QColor(120, 190, 140), 3, 1.6);
        break;
    case 1: // dark blue marble
    case 8:
        s.light = marble(QColor(226, 232, 246), QColor(130, 140, 190), 4);
        s.dark = marble(QColor(28, 44, 120), QColor(150, 170, 240), 5);
        s.frame = marble(QColor(14, 22, 64), QColor(110, 130, 210), 6, 1.6);
        break;
    case 2: // green marble of the library: malachite and jade
        s.light = marble(QColor(200, 232, 206), QColor(110, 170, 120), 7, 0.6);
        s.dark = marble(QColor(14, 120, 80), QColor(20, 60, 40), 8, 0.35);
        s.frame = marble(QColor(30, 30, 32), QColor(200, 200, 190), 9, 1.4);
        break;
    case 3: // turquoise marble
        s.light = marble(QColor(224, 246, 244), QColor(120, 190, 190), 10);
        s.dark = marble(QColor(20, 140, 150), QColor(200, 250, 245), 11);
        s.frame = marble(QColor(10, 70, 80), QColor(150, 220, 220), 12, 1.5);
        break;
    case 4: // maple
    case 12:
        s.light = wood(QColor(246, 226, 186), QColor(222, 190, 140), 13);
        s.dark = wood(QColor(196, 130, 60), QColor(150, 86, 34), 14);
        s.frame = wood(QColor(120, 76, 40), QColor(70, 40, 20), 15, 6);
        break;
    case 5: // mahogany
    case 13:
        s.light = wood(QColor(240, 216, 170), QColor(214, 178, 126), 16);
        s.dark = wood(QColor(130, 40, 24), QColor(84, 22, 14), 17);
        s.frame = wood(QColor(110, 36, 20), QColor(60, 16, 10), 18, 6);
        break;
    case 6: // metal
        s.light = metal(QColor(200, 204, 212), 19);
        s.dark = metal(QColor(84, 90, 102), 20);
        s.frame = metal(QColor(120, 126, 138), 21);
        s.labelFill = QColor(255, 240, 190);
        s.inlay = QColor(40, 42, 50);
        // Rivets at 40-px steps from x0+20 along the top margin (centred at y0/2) and from y0+20
        // down the right margin (centred x0/2 from the right edge); these match cell centres when
        // cell is 40.
        s.ornament = [](QPainter& p, const BoardInfo& b) {
            const int n = b.size.width();
            for (int i = 0; i < 8; ++i)
                for (QPointF c : {QPointF(b.x0 + 20 + i * 40, b.y0 / 2.0),
                                  QPointF(n - b.x0 / 2.0, b.y0 + 20 + i * 40)})
                    glossyDisc(p, QRectF(c.x() - 3, c.y() - 3, 6, 6), QColor(170, 175, 185));
        };
        break;
    case 7: // boxwood
        s.light = wood(QColor(248, 232, 170), QColor(232, 206, 130), 22, 12);
        s.dark = wood(QColor(176, 130, 60), QColor(130, 90, 36), 23, 12);
        s.frame = wood(QColor(214, 180, 110), QColor(170, 130, 70), 24, 7);
        s.labelFill = QColor(90, 50, 10);
        s.labelOutline = QColor(255, 240, 200);
        s.inlay = QColor(110, 70, 30);
        break;
    case 10: // grey marble
        s.light = marble(QColor(236, 236, 234), QColor(140, 140, 140), 25);
        s.dark = marble(QColor(96, 98, 104), QColor(210, 210, 214), 26);
        s.frame = marble(QColor(50, 50, 54), QColor(170, 170, 170), 27, 1.5);
        s.inlay = QColor(210, 210, 220);
        break;
    case 11: // new marble: rose and burgundy onyx
        s.light = marble(QColor(248, 228, 222), QColor(200, 150, 140), 28);
        s.dark = marble(QColor(120, 30, 44), QColor(230, 150, 160), 29);
        s.frame = marble(QColor(60, 20, 26), QColor(200, 140, 120), 30, 1.5);
        break;
    case 14: // burmese metal: bronze and brass
        s.light = metal(QColor(222, 190, 120), 31);
        s.dark = metal(QColor(120, 70, 30), 32);
        s.frame = metal(QColor(150, 100, 50), 33);
        s.inlay = QColor(255, 230, 150);
        break;
    case 15: // whitney metal: silver and steel
        s.light = metal(QColor(232, 236, 242), 34);
        s.dark = metal(QColor(70, 78, 92), 35);
        s.frame = metal(QColor(160, 168, 180), 36);
        s.inlay = QColor(40, 50, 70);
        break;
    case 16: // island of the wolf paw
        s.light = tinted(stone(QColor(240, 222, 170), 37), [](QPainter&, int, int) {});
        s.dark = wood(QColor(40, 120, 110), QColor(20, 80, 76), 38);
        s.frame = wood(QColor(130, 90, 50), QColor(80, 50, 24), 39, 5);
        s.decorate = islandBehind;
        break;
    case 17: // ireland
        s.light = marble(QColor(226, 244, 214), QColor(160, 200, 140), 40);
        s.dark = marble(QColor(20, 120, 50), QColor(120, 200, 110), 41);
        s.frame = wood(QColor(60, 90, 40), QColor(30, 50, 20), 42, 5);
        s.ornament = irishOrnament;
        break;
    case 18: // stone
        s.light = stone(QColor(214, 204, 184), 43);
        s.dark = stone(QColor(84, 88, 96), 44);
        s.frame = stone(QColor(130, 124, 114), 45);
        break;
    case 19: // nuts and bolts
        s.light = metal(QColor(206, 210, 216), 46);
        // The dark cells get the tread pattern over brushed metal.
        s.dark = diamondPlate(QColor(90, 96, 108), 47);
        s.frame = metal(QColor(110, 116, 126), 48);
        s.labelFill = QColor(255, 220, 80);
        s.inlay = QColor(40, 42, 50);
        s.ornament = boltsAlongFrame;
        s.decorate = nutsBehind;
        break;
    case 20: // medieval
        s.light = stone(QColor(230, 214, 170), 49);
        s.dark = stone(QColor(96, 84, 70), 50);
        s.frame = stone(QColor(150, 138, 118), 51);
        s.decorate = castleBehind;
        break;
    case 21: // halloween
        s.light = stone(QColor(250, 150, 30), 52);
        s.dark = stone(QColor(40, 30, 46), 53);
        s.frame = marble(QColor(60, 20, 80), QColor(160, 90, 200), 54, 1.4);
        s.labelFill = QColor(255, 170, 40);
        s.inlay = QColor(255, 140, 0);
        s.ornament = halloweenBehind;
        break;
    case 22: // dessert
        s.light = marble(QColor(252, 240, 210), QColor(240, 210, 160), 55, 1.5);
        s.dark = wood(QColor(110, 60, 30), QColor(70, 36, 16), 56, 4);
        s.frame = marble(QColor(250, 170, 200), QColor(255, 230, 240), 57, 1.6);
        s.labelFill = QColor(120, 50, 20);
        s.labelOutline = QColor(255, 240, 245);
        s.inlay = QColor(255, 255, 255);
        s.ornament = dessertOrnament;
        break;
    case 23: // china
        s.light = marble(QColor(236, 236, 214), QColor(170, 190, 150), 58, 1.2);
        s.dark = marble(QColor(180, 20, 24), QColor(120, 0, 10), 59, 0.7);
        s.frame = marble(QColor(24, 18, 18), QColor(80, 60, 50), 60, 1.5);
        s.labelFill = QColor(250, 210, 90);
        s.ornament = chinaOrnament;
        break;
    case 24: // africa
    default:
        // Every texture of this style carries the zigzag overlay, each in its own colour.
        s.light = zigzag(stone(QColor(236, 196, 120), 61), QColor(200, 150, 80, 120));
        s.dark = zigzag(wood(QColor(110, 60, 30), QColor(70, 36, 16), 62), QColor(40, 20, 10, 140));
        s.frame = zigzag(wood(QColor(180, 90, 30), QColor(110, 50, 16), 63, 5), QColor(30, 20, 10));
        s.labelFill = QColor(255, 230, 150);
        s.decorate = savannahBehind;
        break;
    }
    return s;
}

// Each board is drawn once with each label orientation; its two strips are
// cut from the other orientation.
struct BoardImages {
    QImage board, letters, digits;
};

const BoardImages& boardImages(int index) {
    // One once_flag and one cache slot per board: the first caller for an index renders it,
    // concurrent callers for that index wait, and later calls return the cached images; index must
    // lie in 0..24, the size of both arrays.
    static std::array<std::once_flag, 25> once;
    static std::array<BoardImages, 25> cache;
    std::call_once(once[index], [index] {
        const BoardInfo& b = talvern::assets::boards()[index];
        const Style s = style(index);
        // The board without labels is rendered once and copied for each orientation, so the two
        // versions differ only in their labels.
        const QImage plain = b.perspective ? perspectiveBoard(b, s) : flatBoard(b, s);
        auto draw = [&](bool flipped) {
            QImage img = plain;
            QPainter p(&img);
            antialias(p);
            drawLabels(p, b, s, flipped);
            return img;
        };
        // The board picture carries the normal labels; both strips are cut from the flipped
        // drawing with lettersRect and digitsRect, the rectangles the catalog takes its strip
        // sizes from.
        cache[index].board = draw(false);
        const QImage other = draw(true);
        cache[index].letters = other.copy(b.lettersRect());
        cache[index].digits = other.copy(b.digitsRect());
    });
    return cache[index];
}

} // namespace

// Registers three generators per board under the catalog names; each captures only the index, so
// nothing renders until a generator runs, and the first one to run renders all three images of
// that board through boardImages.
void registerBoards(Registry& r) {
    for (const BoardInfo& b : talvern::assets::boards()) {
        const int i = b.index;
        r[b.name] = [i](const AssetInfo&) { return single(boardImages(i).board); };
        r[b.letters] = [i](const AssetInfo&) { return single(boardImages(i).letters); };
        r[b.digits] = [i](const AssetInfo&) { return single(boardImages(i).digits); };
    }
}

} // namespace artgen
