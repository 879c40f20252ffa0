/*
 * Plays an Animation by stepping frame_ on a QTimer whose interval is the animation's delay. Every
 * frame change, from the timer or from setFrame, repaints and emits frameChanged. The timer runs
 * only for animations of more than one frame, and it stops by itself at any frame in stopFrames_.
 * Mouse moves, and left-button releases inside the widget, are passed on as signals.
 */
#include "animatedpicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvern {

AnimatedPicture::AnimatedPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    connect(&timer_, &QTimer::timeout, this, &AnimatedPicture::step);
}

void AnimatedPicture::setAnimation(const Animation& animation) {
    animation_ = animation;
    frame_ = 0;
    timer_.setInterval(animation_.delayMs);
    if (!animation_.frames.isEmpty())
        resize(animation_.frames.first().size());
    update();
}

void AnimatedPicture::clear() {
    stop();
    animation_ = {};
    frame_ = 0;
    update();
}

void AnimatedPicture::play() {
    if (frameCount() > 1)
        timer_.start();
}

void AnimatedPicture::stop() {
    timer_.stop();
}

void AnimatedPicture::setFrame(int frame) {
    if (frameCount() == 0)
        return;
    // Wraps any integer, negative ones too, into 0..count-1: with 5 frames, -1 gives ((-1 % 5) +
    // 5) % 5 = 4, and 7 gives 2.
    frame_ = ((frame % frameCount()) + frameCount()) % frameCount();
    update();
    Q_EMIT frameChanged(frame_);
}

void AnimatedPicture::step() {
    setFrame(frame_ + 1);
    // The check comes after the move, so the stop frame itself is shown.
    if (stopFrames_.contains(frame_))
        stop();
}

void AnimatedPicture::paintEvent(QPaintEvent*) {
    if (frameCount() == 0)
        return;
    QPainter p(this);
    p.drawImage(0, 0, animation_.frames[frame_]);
}

void AnimatedPicture::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT pointerMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void AnimatedPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace talvern
