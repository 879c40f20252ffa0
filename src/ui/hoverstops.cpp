/*
 * A three-state machine turns pointer moves and reached frames into Play or Stop actions; the
 * caller carries each one out.
 */
#include "hoverstops.h"

namespace talvern {

HoverStops::Action HoverStops::pointerInside() {
    if (state_ != State::Idle)
        return Action::None;
    state_ = State::Opening;
    return Action::Play;
}

HoverStops::Action HoverStops::pointerOutside() {
    // Only an opening picture starts closing.
    if (state_ != State::Opening)
        return Action::None;
    state_ = State::Closing;
    return Action::Play;
}

HoverStops::Action HoverStops::frameReached(int frame) {
    // Stopping at the hover frame keeps the state Opening, so a later move outside still closes
    // it.
    if (frame == hoverStop_ && state_ == State::Opening)
        return Action::Stop;
    if (frame == afterStop_ && state_ == State::Closing) {
        state_ = State::Idle;
        return Action::Stop;
    }
    return Action::None;
}

} // namespace talvern
