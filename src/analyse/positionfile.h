#pragma once
// Reading a saved position file: nine lines, lines 1 to 8 the field rows 3 to
// 10 as eight digits each (0 empty, 1 side 1, 2 side 2), line 9 the first
// mover, which the analysis does not need.

#include "core/board.h"

#include <optional>
#include <string>

namespace talvern::analyse {

// The board of the file at path, or nothing with error set to a message that
// names the file and what is wrong with it.
std::optional<GameBoard> readPositionFile(const std::string& path, std::string& error);

} // namespace talvern::analyse
