/*
 * SlotButton keeps a base font and two point sizes, and applies the font again whenever the
 * pointer enters or leaves or the enabled state changes. over_ remembers whether the pointer is
 * inside, so setFonts and enable changes pick the right size. With sizes 12 and 14, a hovered
 * enabled button shows 14 and every other state 12.
 */
#include "slotbutton.h"

#include <QEvent>

namespace talvern {

SlotButton::SlotButton(QWidget* parent) : StyledButton(parent) {}

void SlotButton::setFonts(const QFont& font, int pointSize, int hotPointSize) {
    font_ = font;
    pointSize_ = pointSize;
    hotPointSize_ = hotPointSize;
    // Applied at once, using the current pointer state.
    showSize(over_);
}

void SlotButton::enterEvent(QEnterEvent* event) {
    over_ = true;
    showSize(true);
    StyledButton::enterEvent(event);
}

void SlotButton::leaveEvent(QEvent* event) {
    over_ = false;
    showSize(false);
    StyledButton::leaveEvent(event);
}

// A disabled button is never hot.
void SlotButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        showSize(over_);
    StyledButton::changeEvent(event);
}

void SlotButton::showSize(bool hot) {
    QFont f = font_;
    // Both conditions must hold for the larger size; anything else uses pointSize_.
    f.setPointSize(hot && isEnabled() ? hotPointSize_ : pointSize_);
    setFont(f);
}

} // namespace talvern
