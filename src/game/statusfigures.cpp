/*
 * Decides which figure animations to start from the lead, and remembers in raised_ which figure is
 * up between calls. Swaps wait until both figures are idle.
 */
#include "statusfigures.h"

namespace talvern {

StatusFigures::Plays StatusFigures::update(int lead, int firstMover, bool firstPlaying,
                                           bool secondPlaying) {
    Plays plays;
    // Traced: lead 3 with firstMover 2 means side 2 leads and moved first, so firstMoverAhead is
    // true.
    const bool firstMoverAhead = (lead > 0 && firstMover == 2) || (lead < 0 && firstMover == 1);
    const bool secondMoverAhead = lead != 0 && !firstMoverAhead;
    const bool idle = !firstPlaying && !secondPlaying;
    // A level score lowers the raised figure unless it is already playing, and the state returns
    // to None.
    if (lead == 0) {
        if (raised_ == Raised::First && !firstPlaying)
            plays.first = true;
        if (raised_ == Raised::Second && !secondPlaying)
            plays.second = true;
        raised_ = Raised::None;
        return plays;
    }
    switch (raised_) {
    case Raised::First:
        // A swap starts both figures together, one rising and one falling.
        if (firstMoverAhead && idle) {
            plays = {true, true};
            raised_ = Raised::Second;
        }
        break;
    case Raised::Second:
        if (secondMoverAhead && idle) {
            plays = {true, true};
            raised_ = Raised::First;
        }
        break;
    case Raised::None:
        // From None only the figure of the leading side starts, and only if it is not already
        // playing.
        if (firstMoverAhead) {
            plays.second = !secondPlaying;
            raised_ = Raised::Second;
        } else {
            plays.first = !firstPlaying;
            raised_ = Raised::First;
        }
        break;
    }
    return plays;
}

} // namespace talvern
