// Country flags of 14 x 12: Debian's public-domain flag set (by ISO code),
// scaled at build time; the few it lacks are drawn here.

#include "common.h"

#include <QFile>

#include <cstdio>

namespace artgen {

namespace {

// Paints the three flags that are drawn by hand here into r. Any other code, an empty one
// included, falls through to a grey banner with a question mark. The pen is cleared first so the
// filled shapes get no outline.
void drawOwnFlag(QPainter& p, const QString& iso, const QRectF& r) {
    p.setPen(Qt::NoPen);
    const QColor red(206, 17, 38), white(255, 255, 255);
    if (iso == QLatin1String("gg")) { // white, red cross, gold cross inside
        p.fillRect(r, white);
        // Each red bar is 3 px wide and centred on r. For r = (0, 1, 14, 10) the centre x is 7, so
        // the vertical bar spans x 5.5 to 8.5.
        p.fillRect(QRectF(r.center().x() - 1.5, r.top(), 3, r.height()), red);
        p.fillRect(QRectF(r.left(), r.center().y() - 1.5, r.width(), 3), red);
        // The gold cross lies inside the red one. It is 1 px wide and inset 2.5 px at the top and
        // bottom and 3 px at the sides, so red still shows around it.
        p.fillRect(QRectF(r.center().x() - 0.5, r.top() + 2.5, 1, r.height() - 5),
                   QColor(250, 200, 0));
        p.fillRect(QRectF(r.left() + 3, r.center().y() - 0.5, r.width() - 6, 1),
                   QColor(250, 200, 0));
    } else if (iso == QLatin1String("je")) { // white with a red saltire
        p.fillRect(r, white);
        p.setPen(QPen(red, 1.8));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 200, 0));
        p.drawEllipse(QPointF(r.center().x(), r.top() + 2), 1.2, 1.2);
    } else if (iso == QLatin1String("im")) { // red with a white three-legged sign
        p.fillRect(r, red);
        p.setPen(QPen(white, 1.1));
        const QPointF c = r.center();
        // Draws three legs 120° apart, the first pointing up at −π/2. Each leg is a 3 px thigh
        // from the centre and a 1.8 px foot bent 1.6 rad from the thigh.
        for (int i = 0; i < 3; ++i) {
            const double a = i * 2 * M_PI / 3 - M_PI / 2;
            const QPointF knee(c.x() + std::cos(a) * 3, c.y() + std::sin(a) * 3);
            p.drawLine(c, knee);
            p.drawLine(knee, QPointF(knee.x() + std::cos(a + 1.6) * 1.8,
                                     knee.y() + std::sin(a + 1.6) * 1.8));
        }
    } else { // unknown country: a plain banner with a question mark
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(236, 238, 244));
        g.setColorAt(1, QColor(180, 186, 200));
        p.fillRect(r, g);
        QFont f = font("DejaVu Sans", 9, true);
        p.setFont(f);
        p.setPen(QColor(40, 70, 160));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    }
}

// Returns a 14x12 transparent image with the flag in the 10 px band from y = 1 to 11, leaving a
// transparent row above and below. A file named <iso>.png in TALVERN_FLAG_DIR takes precedence;
// when there is none, drawOwnFlag paints the flag.
QImage flag(const QString& iso) {
    QImage img = blank(14, 12);
    QPainter p(&img);
    antialias(p);
    const QRectF r(0, 1, 14, 10);
    const QString path = QStringLiteral(TALVERN_FLAG_DIR "/") + iso + QStringLiteral(".png");
    QImage src;
    // An empty code skips the file lookup. A missing or unreadable file leaves src null, and null
    // is the only case tested below.
    if (!iso.isEmpty() && QFile::exists(path))
        src.load(path);
    if (!src.isNull())
        p.drawImage(r, src.scaled(14, 10, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        drawOwnFlag(p, iso, r);
    // Warns only for codes that have no hand-drawn flag; an empty code produces no message.
    if (src.isNull() && !iso.isEmpty() && iso != QLatin1String("gg") &&
        iso != QLatin1String("je") && iso != QLatin1String("im"))
        std::fprintf(stderr, "artgen: no flag file for %s, drawing a blank one\n", qPrintable(iso));
    // The half-pixel offsets put the 1 px border on whole pixels, covering x 0.5 to 13.5 and y 1.5
    // to 10.5, which is the flag band.
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 1.5, 13, 9));
    return img;
}

} // namespace

// Adds one generator per flag entry, keyed by the entry's name(). The code is captured by value,
// so each lambda keeps its own copy after the loop moves on.
void registerFlags(Registry& r) {
    for (const talvern::assets::FlagInfo& f : talvern::assets::flags()) {
        const QString iso = f.iso;
        r[f.name()] = [iso](const AssetInfo&) { return single(flag(iso)); };
    }
}

} // namespace artgen
