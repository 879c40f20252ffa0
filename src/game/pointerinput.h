#pragma once
// The local player's pointer on the board: press on a movable piece to pick it
// up, drag it (the piece follows the pointer over a copy of the board picture
// with the piece erased), release it on a target cell. Right button ends a
// chain. Positions are relative to the board picture.

#include "boardpicture.h"
#include "gameflow.h"

#include <QImage>
#include <QPoint>

namespace talvern {

enum class PointerCursor { Default, Hand, PieceInHand };

class PointerInput {
public:
    PointerInput(GameFlow& flow, BoardPicture& picture) : flow_(flow), picture_(picture) {}

    // True when a piece was picked up.
    bool press(QPoint p, Qt::MouseButton button);
    // Returns the cursor the window should show; while a piece is in hand the
    // drag picture is rebuilt.
    PointerCursor move(QPoint p);
    DropOutcome release(QPoint p, Qt::MouseButton button);

    bool pieceInHand() const { return inHand_; }
    // Buffer B: what the window shows while a piece is dragged.
    const QImage& dragImage() const { return bufferB_; }
    void reset();

private:
    GameFlow& flow_;
    BoardPicture& picture_;
    bool inHand_ = false;
    QPoint grabOffset_;
    QImage bufferA_;
    QImage bufferB_;
};

} // namespace talvern
