/*
 * Forwards painting and mouse events of the client area to the owning MainWindow, which draws
 * every screen and handles every click.
 */
#include "canvas.h"

#include "mainwindow.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvern {

Canvas::Canvas(MainWindow* owner, QSize size) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("Canvas"));
    setFixedSize(size);
    setMouseTracking(true);
    // The owner paints the whole area each time, so Qt is told to skip clearing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    owner_->paintCanvas(p);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    // While the intro is shown a left click only goes to FormClick; any other press goes to
    // pointerPressed with its position.
    if (event->button() == Qt::LeftButton && owner_->introShown())
        owner_->FormClick();
    else
        owner_->pointerPressed(event->position().toPoint(), event->button());
    QWidget::mousePressEvent(event);
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    owner_->pointerReleased(event->position().toPoint(), event->button());
    QWidget::mouseReleaseEvent(event);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    owner_->pointerMovedOverWindow(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

} // namespace talvern
