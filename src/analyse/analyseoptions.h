#pragma once
// The command line of talvern-analyse.

#include "core/board.h"

#include <optional>
#include <string>
#include <vector>

namespace talvern::analyse {

constexpr int kDefaultDepth = 2;
constexpr int kMaxDepth = 12;

struct AnalyseOptions {
    std::string file;
    int depth = kDefaultDepth;
    bool diagonal = true;
    std::optional<Cell> chain; // the chain's piece, when a chain is in progress
    std::vector<Cell> left;    // cells already left in this chain
    bool plain = false;
    std::optional<int> play; // --play LEVEL: the step that level makes now
    bool help = false;
};

// The options of args (without the program name), or nothing with error set.
std::optional<AnalyseOptions> parseOptions(const std::vector<std::string>& args,
                                           std::string& error);

std::string usageText();

} // namespace talvern::analyse
