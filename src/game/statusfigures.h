#pragma once
// The two status figures beside the board show who is ahead: the figure of the
// side that leads is raised (its animation plays from frame 0 to frame 4), the
// other lowered (it plays on from frame 4 round to frame 0). "First" is the
// second mover's figure (RxGIFAn1), "second" the first mover's (RxGIFAn2).

namespace talvern {

class StatusFigures {
public:
    enum class Raised { None, First, Second };
    struct Plays {
        bool first = false;
        bool second = false;
    };

    // lead > 0: side 2 is ahead, < 0: side 1 is ahead. Returns the figures to
    // start playing; a figure already playing is never restarted.
    Plays update(int lead, int firstMover, bool firstPlaying, bool secondPlaying);
    Raised raised() const { return raised_; }
    void reset() { raised_ = Raised::None; }

    // Frames at which a playing figure stops (and the update runs again).
    static constexpr int kRaisedFrame = 4;
    static constexpr int kLoweredFrame = 0;

private:
    Raised raised_ = Raised::None;
};

} // namespace talvern
