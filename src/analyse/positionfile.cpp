#include "positionfile.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace talvern::analyse {

namespace {

// A saved position is about 90 bytes; anything far larger is not one.
constexpr std::streamsize kMaxFileSize = 4096;
constexpr int kFieldRows = 8;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool readRow(GameBoard& board, int row, const std::string& line, std::string& error) {
    if (line.size() < 8) {
        error = "line " + std::to_string(row - 2) + " has fewer than eight digits";
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        const char ch = line[i];
        if (ch < '0' || ch > '2') {
            error = "line " + std::to_string(row - 2) + ", place " + std::to_string(i + 1) +
                    ": expected 0, 1 or 2";
            return false;
        }
        board.at(row, kFieldFirst + i) = static_cast<std::uint8_t>(ch - '0');
    }
    return true;
}

} // namespace

std::optional<GameBoard> parsePosition(const std::string& text, std::string& error) {
    const std::vector<std::string> lines = splitLines(text);
    if (static_cast<int>(lines.size()) < kFieldRows) {
        error = "fewer than eight lines";
        return std::nullopt;
    }
    GameBoard board;
    setupBoard(board);
    for (int i = 0; i < kFieldRows; ++i)
        if (!readRow(board, kFieldFirst + i, lines[i], error))
            return std::nullopt;
    return board;
}

std::optional<GameBoard> readPositionFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), kMaxFileSize + 1);
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    if (static_cast<std::streamsize>(text.size()) > kMaxFileSize) {
        error = path + ": not a saved position (larger than " + std::to_string(kMaxFileSize) +
                " bytes)";
        return std::nullopt;
    }
    std::optional<GameBoard> board = parsePosition(text, error);
    if (!board)
        error = path + ": not a saved position: " + error;
    return board;
}

} // namespace talvern::analyse
