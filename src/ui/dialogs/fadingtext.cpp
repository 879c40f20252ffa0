/*
 * Shows its lines one at a time, cycling through them, with each line's opacity rising and falling
 * within its own period. The 40 ms timer only requests repaints. An elapsed clock decides which
 * line is shown and how opaque it is, and stop freezes that clock's reading.
 */
#include "fadingtext.h"

#include <QPainter>

#include <algorithm>

namespace talvern {

namespace {
// The share of a line's time spent fading in, and again fading out.
constexpr double kFadeShare = 0.3;
constexpr int kFrameMs = 40;
} // namespace

TFadingText::TFadingText(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void TFadingText::setLines(const QStringList& lines) {
    lines_ = lines;
    update();
}

void TFadingText::setTextColour(QRgb colour) {
    colour_ = colour;
    update();
}

void TFadingText::start() {
    clock_.start();
    stoppedAt_ = 0;
    timer_.start();
    update();
}

void TFadingText::stop() {
    // The elapsed time is read before the timer stops, because elapsed follows the clock only
    // while the timer runs.
    stoppedAt_ = elapsed();
    timer_.stop();
}

qint64 TFadingText::elapsed() const {
    return timer_.isActive() && clock_.isValid() ? clock_.elapsed() : stoppedAt_;
}

int TFadingText::currentLine() const {
    if (lines_.isEmpty())
        return -1;
    return static_cast<int>((elapsed() / lineMs_) % lines_.size());
}

double TFadingText::opacity() const {
    const double phase = static_cast<double>(elapsed() % lineMs_) / lineMs_;
    // At 4150 ms the phase is 0.15, which gives an opacity of 0.15 / 0.3 = 0.5. Phases from 0.3 to
    // 0.7 are fully opaque.
    return std::clamp(std::min(phase, 1.0 - phase) / kFadeShare, 0.0, 1.0);
}

void TFadingText::paintEvent(QPaintEvent*) {
    const int line = currentLine();
    // Nothing is painted before the first start. After stop, the frame at the stopped time stays
    // shown.
    if (line < 0 || (!timer_.isActive() && stoppedAt_ == 0))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(opacity());
    p.setPen(QColor(colour_));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, lines_[line]);
}

} // namespace talvern
