#pragma once
// The hover behaviour of a menu picture with two stop frames: it opens while
// the pointer is over it, stops at the hover frame, and when the pointer has
// left it plays on (through the end and round if needed) to the after-hover
// frame and rests.

namespace talvern {

class HoverStops {
public:
    enum class State { Idle, Opening, Closing };
    enum class Action { None, Play, Stop };

    HoverStops(int hoverStop, int afterStop) : hoverStop_(hoverStop), afterStop_(afterStop) {}

    State state() const { return state_; }
    int hoverStop() const { return hoverStop_; }
    int afterStop() const { return afterStop_; }

    // The pointer moved inside the picture.
    Action pointerInside();
    // The pointer moved over the window outside the picture.
    Action pointerOutside();
    // The animation reached a frame.
    Action frameReached(int frame);

private:
    int hoverStop_;
    int afterStop_;
    State state_ = State::Idle;
};

} // namespace talvern
