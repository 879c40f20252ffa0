/*
 * Makes a label that works as a button. It holds two preloaded 32 x 32 pictures and switches
 * between them as the pointer enters and leaves. It draws the picture one pixel down and right
 * while pressed. It emits clicked() only when a left press is released inside it.
 */
#include "picturebutton.h"

#include "pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvern {

PictureButton::PictureButton(const QString& normal, const QString& hot, QWidget* parent)
    : QLabel(parent), normal_(loadPicture(normal, {32, 32})), hot_(loadPicture(hot, {32, 32})) {
    // One spare pixel in each direction leaves room for the shifted picture while pressed.
    setFixedSize(normal_.size() + QSize(1, 1));
}

void PictureButton::enterEvent(QEnterEvent*) {
    over_ = true;
    update();
}

void PictureButton::leaveEvent(QEvent*) {
    over_ = false;
    update();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no left press before it does nothing.
    if (!pressed_)
        return;
    pressed_ = false;
    update();
    // A release outside the widget cancels the click after the pressed look is undone.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int shift = pressed_ ? 1 : 0;
    p.drawImage(shift, shift, over_ ? hot_ : normal_);
}

} // namespace talvern
