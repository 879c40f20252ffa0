#include "levels.h"

#include <algorithm>
#include <array>

namespace talvern::ai {

namespace {

StrongLimits fixedDepth(int depth) {
    StrongLimits l;
    l.maxDepth = depth;
    l.threads = 1;
    return l;
}

// The strongest level: iterative deepening until a node budget is spent
// (the same search whatever else the machine runs), with a soft and a hard
// time limit in case the machine is too busy to reach it in time.
StrongLimits budgeted() {
    StrongLimits l;
    l.minDepth = 4;
    l.softNodes = 200'000;
    l.softMs = 150;
    l.hardMs = 600;
    l.threads = 2;
    return l;
}

const std::array<LevelEntry, kLevelCount> kLadder{{
    {&w::LevelBeginner, LevelKind::Classic, 2, {}},
    {&w::LevelAmateur, LevelKind::Strong, 0, fixedDepth(3)},
    {&w::LevelExpert, LevelKind::Strong, 0, fixedDepth(5)},
    {&w::LevelMaster, LevelKind::Strong, 0, budgeted()},
}};

} // namespace

const LevelEntry& levelEntry(int place) {
    return kLadder[static_cast<std::size_t>(std::clamp(place, 1, kLevelCount) - 1)];
}

int levelFromSetting(int levelSetting) {
    return std::clamp(levelSetting - 1, 1, kLevelCount);
}

int settingFromLevel(int place) {
    return std::clamp(place, 1, kLevelCount) + 1;
}

StrongSettings strongSettings(int place, bool diagonal) {
    StrongSettings s;
    s.limits = levelEntry(place).limits;
    s.diagonal = diagonal;
    return s;
}

} // namespace talvern::ai
