/*
 * Keeps two string lists, one per column, and paints them as kRows horizontal bands. setTexts
 * replaces both lists and schedules a repaint, and text reads one cell back; a row past the end of
 * a list reads as an empty string because QStringList::value returns a default string there.
 */
#include "playerpanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace talvern {

TourPlayerPanel::TourPlayerPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SG"));
}

void TourPlayerPanel::setTexts(const QStringList& left, const QStringList& right) {
    left_ = left;
    right_ = right;
    update();
}

QString TourPlayerPanel::text(int row, int column) const {
    return (column == 0 ? left_ : right_).value(row);
}

void TourPlayerPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Integer division: a height of 100 gives bands of 16 pixels, leaving the bottom 4 pixels
    // unpainted.
    const int rowHeight = height() / kRows;
    const int half = width() / 2;
    for (int row = 0; row < kRows; ++row) {
        const QRect band(0, row * rowHeight, width(), rowHeight);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, row % 2 == 0 ? QColor(255, 204, 204) : QColor(204, 255, 204));
        g.setColorAt(1, Qt::white);
        p.fillRect(band, g);
        p.setPen(QColor(Qt::darkBlue));
        const int baseline = band.top() + 13 + p.fontMetrics().ascent(); // text top 13 below
        p.drawText(QPoint(5, baseline), left_.value(row));
        const QString right = right_.value(row);
        // The right column is right-aligned 5 pixels from the edge by subtracting the text's
        // advance width from the x position.
        p.drawText(QPoint(width() - 5 - p.fontMetrics().horizontalAdvance(right), baseline), right);
        p.setPen(QColor(220, 220, 220));
        p.drawLine(half, band.top(), half, band.bottom());
    }
}

} // namespace talvern
