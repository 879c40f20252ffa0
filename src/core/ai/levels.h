#pragma once
// The computer's strengths as the options offer them: a ladder of named
// levels from a gentle beginner (the classic search at depth 2, the
// computer of a new installation) to the strongest search we have. Each level
// is the one below it made stronger by more search; bench/level_match.cpp
// measures that each one beats the one below.
//
// The settings file keeps the level in its two-digit "Level of complexity"
// field, whose values 2 to 7 were the six depths of the old list: place p of
// the ladder is stored as p + 1, so a file keeps its place in the list (and a
// new installation's 02 is the beginner); an old 06 or 07, and any value
// above the ladder, is the strongest, and 01 the beginner.

#include "strongsearch.h"

#include "core/words.h"

namespace talvern::ai {

enum class LevelKind { Classic, Strong };

struct LevelEntry {
    const Word* name;
    LevelKind kind;
    int classicDepth;    // the classic search's depth limit (Classic)
    StrongLimits limits; // the strong search's limits (Strong)
};

constexpr int kLevelCount = 4;
constexpr int kBeginnerLevel = 1;
constexpr int kStrongestLevel = kLevelCount;

// Place 1 to kLevelCount; places outside are held to the ladder.
const LevelEntry& levelEntry(int place);
int levelFromSetting(int levelSetting);
int settingFromLevel(int place);

// The strong search's settings of a Strong level.
StrongSettings strongSettings(int place, bool diagonal);

} // namespace talvern::ai
