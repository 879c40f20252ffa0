/*
 * FrameAnimation shows the frames of an Animation one at a time, scaled to fit and centred. Its
 * timer calls nextFrame, which moves to the next frame, wraps at the end and stops on any frame
 * listed in m_stopFrames. GuardedButton paints itself in six given colours. It emits armedClick
 * only for a click that comes while it is armed. Moving the pointer inside it or pressing a key on
 * it arms it, and each showing disarms it again.
 */
#include "optionwidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace talvern {

FrameAnimation::FrameAnimation(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Each timeout advances one frame; setAnimation sets the interval and play starts the timer.
    connect(&m_timer, &QTimer::timeout, this, &FrameAnimation::nextFrame);
}

void FrameAnimation::setAnimation(const Animation& animation) {
    m_animation = animation;
    m_timer.setInterval(animation.delayMs);
    // A new animation starts at its first frame without emitting frameChanged and leaves the timer
    // as it was.
    m_frame = 0;
    update();
}

void FrameAnimation::clear() {
    stop();
    m_animation = Animation{};
    m_frame = 0;
    update();
}

void FrameAnimation::play() {
    // The timer runs only with two or more frames, so a single picture is never redrawn and
    // nextFrame always divides by a nonzero count.
    if (frameCount() > 1)
        m_timer.start(m_animation.delayMs);
}

void FrameAnimation::stop() {
    m_timer.stop();
}

void FrameAnimation::setFrame(int frame) {
    // Out-of-range frames are ignored with no repaint and no signal.
    if (frame < 0 || frame >= frameCount())
        return;
    m_frame = frame;
    update();
    Q_EMIT frameChanged(frame);
}

void FrameAnimation::nextFrame() {
    // Wraps around: with 4 frames, frame 3 goes to 0.
    setFrame((m_frame + 1) % frameCount());
    // Checked after setFrame, so a stop frame is painted and announced before playing stops.
    if (m_stopFrames.contains(m_frame))
        stop();
}

void FrameAnimation::paintEvent(QPaintEvent*) {
    // After clear there are no frames, so nothing is drawn and the translucent background shows.
    if (m_frame >= frameCount())
        return;
    QPainter p(this);
    const QImage& image = m_animation.frames[m_frame];
    const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
    // Example: a 64 x 32 frame in a 100 x 100 widget scales to 100 x 50 and is drawn at (0, 25).
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
}

GuardedButton::GuardedButton(QWidget* parent) : QPushButton(parent) {
    setMouseTracking(true);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        // Runs on every clicked(), so an unarmed click still emits clicked() but not armedClick().
        if (m_armed)
            Q_EMIT armedClick();
    });
}

void GuardedButton::setColours(QRgb face, QRgb text, QRgb hotFace, QRgb hotText, QRgb light,
                               QRgb shadow) {
    m_face = face;
    m_text = text;
    m_hotFace = hotFace;
    m_hotText = hotText;
    m_light = light;
    m_shadow = shadow;
    update();
}

void GuardedButton::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // Bounds are inclusive, so a pointer exactly on the right or bottom edge still arms the
    // button.
    m_armed = p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
    QPushButton::mouseMoveEvent(event);
}

void GuardedButton::keyPressEvent(QKeyEvent* event) {
    // A key arms the button so keyboard activation passes the guard without any pointer movement.
    m_armed = true;
    QPushButton::keyPressEvent(event);
}

void GuardedButton::enterEvent(QEnterEvent* event) {
    // Repaints so the hot face and text colours follow the pointer.
    update();
    QPushButton::enterEvent(event);
}

void GuardedButton::leaveEvent(QEvent* event) {
    update();
    QPushButton::leaveEvent(event);
}

// Each showing starts unarmed.
void GuardedButton::showEvent(QShowEvent* event) {
    m_armed = false;
    QPushButton::showEvent(event);
}

void GuardedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool hot = underMouse() && isEnabled();
    // Shrunk by one pixel so the right and bottom edge lines fall inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, QColor(hot ? m_hotFace : m_face));
    // Light top-left and shadow bottom-right edges, swapped while the button is down so it looks
    // pressed.
    p.setPen(QColor(isDown() ? m_shadow : m_light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(isDown() ? m_light : m_shadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QColor(hot ? m_hotText : m_text));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(QColor(m_text), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

} // namespace talvern
