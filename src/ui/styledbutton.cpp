/*
 * StyledButton paints itself from the button colours of a theme. The hot colours and an optional
 * hot font apply while the pointer is over it and it is enabled. Every click goes through
 * onClicked, which emits activated() unless the guard is on and the button is unarmed. Moving the
 * pointer inside the button or pressing a key on it arms it. Leaving it or showing it again
 * disarms it.
 */
#include "styledbutton.h"

#include "theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace talvern {

StyledButton::StyledButton(QWidget* parent) : QAbstractButton(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Routing every click through onClicked lets the guard filter activated().
    connect(this, &QAbstractButton::clicked, this, &StyledButton::onClicked);
}

void StyledButton::setColours(const TThemeColours& c) {
    face_ = c.ButtonColour;
    font_ = c.ButtonFontColour;
    hotFace_ = c.ButtonHotColour;
    hotFont_ = c.ButtonHotFontColour;
    light_ = c.ButtonLightColour;
    shadow_ = c.ButtonShadowColour;
    update();
}

QSize StyledButton::sizeHint() const {
    const QFontMetrics fm(font());
    // Text width plus 24 and line height plus 14, leaving room for the bevel and the focus
    // rectangle.
    return {fm.horizontalAdvance(text()) + 24, fm.height() + 14};
}

void StyledButton::onClicked() {
    // With the guard off every click activates; with it on, only an armed click does.
    if (!guard_ || armed_)
        Q_EMIT activated();
}

void StyledButton::setHotFont(const QFont& font) {
    hotCaptionFont_ = font;
    hasHotFont_ = true;
    update();
}

void StyledButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool sunken = isDown();
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const bool hot = hot_ && isEnabled();
    QColor face(hot ? hotFace_ : face_);
    // A disabled button gets a face 40 percent lighter and grey text.
    if (!isEnabled())
        face = face.lighter(140);
    p.fillRect(r, face);
    p.setPen(QColor(sunken ? shadow_ : light_));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(sunken ? light_ : shadow_));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(isEnabled() ? QColor(hot ? hotFont_ : font_) : QColor(Qt::gray));
    if (hot && hasHotFont_)
        p.setFont(hotCaptionFont_);
    // The caption moves one pixel down and right while the button is down.
    p.drawText(rect().translated(sunken ? 1 : 0, sunken ? 1 : 0), Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(QColor(font_), 1, Qt::DotLine));
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }
}

void StyledButton::mouseMoveEvent(QMouseEvent* event) {
    // Moving outside the rectangle while the mouse is tracked disarms the button again.
    armed_ = rect().contains(event->position().toPoint());
    QAbstractButton::mouseMoveEvent(event);
}

void StyledButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StyledButton::leaveEvent(QEvent* event) {
    hot_ = false;
    // Unlike entering, leaving also disarms, so the pointer must move inside again before a click
    // counts.
    armed_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Each showing starts unarmed, so a key pressed on an earlier showing cannot
// pass the guard.
void StyledButton::showEvent(QShowEvent* event) {
    armed_ = false;
    QAbstractButton::showEvent(event);
}

void StyledButton::keyPressEvent(QKeyEvent* event) {
    // A key arms the button so keyboard activation passes the guard.
    armed_ = true;
    QAbstractButton::keyPressEvent(event);
}

} // namespace talvern
