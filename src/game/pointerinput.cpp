/*
 * Turns pointer press, move and release into picks and drops on the game flow, and keeps two
 * images for the drag. A is the board picture with the picked piece erased, and B is A with the
 * side-2 piece drawn at the pointer. press fills both images, move redraws B from A, and release
 * clears the in-hand state.
 */
#include "pointerinput.h"

#include <QPainter>

namespace talvern {

bool PointerInput::press(QPoint p, Qt::MouseButton button) {
    if (button == Qt::RightButton)
        return false;
    const Cell cell = hitCell(picture_.geometry(), p);
    if (!flow_.pick(cell))
        return false;
    inHand_ = true;
    bufferA_ = picture_.imageWithout(cell, flow_.board());
    // The grab offset keeps the piece where it was gripped: pressed 5 px right of the piece's
    // corner, it is drawn 5 px left of the pointer.
    grabOffset_ = p - piecePosition(picture_.geometry(), cell.row, cell.col);
    bufferB_ = bufferA_;
    QPainter b(&bufferB_);
    b.drawImage(p - grabOffset_, picture_.piece(Side2));
    return true;
}

PointerCursor PointerInput::move(QPoint p) {
    if (!flow_.running() || flow_.turn() != 2)
        return PointerCursor::Default;
    const Cell cell = hitCell(picture_.geometry(), p);
    // Row 0 means the pointer is outside the board.
    if (cell.row == 0)
        return PointerCursor::Default;
    if (!inHand_)
        return flow_.canPick(cell) ? PointerCursor::Hand : PointerCursor::Default;
    bufferB_ = bufferA_;
    QPainter b(&bufferB_);
    b.drawImage(p - grabOffset_, picture_.piece(Side2));
    return PointerCursor::PieceInHand;
}

DropOutcome PointerInput::release(QPoint p, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        // The right button acts only during a chain and ends it.
        if (flow_.chainInProgress() && flow_.endChainByRightButton()) {
            inHand_ = false;
            return DropOutcome::Step;
        }
        return DropOutcome::Ignored;
    }
    const Cell cell = hitCell(picture_.geometry(), p);
    if (cell.row == 0)
        return DropOutcome::Ignored; // the piece stays in hand
    const bool had = inHand_;
    inHand_ = false;
    // The flow hears the drop even when nothing was in hand, but that outcome is then reported as
    // Ignored.
    const DropOutcome outcome = flow_.drop(cell);
    if (!had)
        return DropOutcome::Ignored;
    return outcome;
}

void PointerInput::reset() {
    inHand_ = false;
    bufferA_ = {};
    bufferB_ = {};
}

} // namespace talvern
