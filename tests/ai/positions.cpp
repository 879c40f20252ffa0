/*
 * Builds the board positions that the search tests and benchmark use. Random positions come from
 * playTurn, which lists a side's steps and first jumps through turnMoves and jumpsFrom, picks one
 * uniformly, and for a jump lets continueChain add more jumps. randomPosition alternates sides
 * from the set-up board and may then start a chain for side 1. turnStart and chainInProgress wrap
 * a board with the movable mask and the visited map the search expects, and thinOut removes pieces
 * and rebuilds the mask.
 */
#include "positions.h"

#include <algorithm>
#include <utility>

namespace talvern::testing {

namespace {

// The first four directions are orthogonal and the last four diagonal, so loops that stop at d < 4
// move orthogonally only.
constexpr int kDirs[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

struct Candidate {
    Cell from;
    Cell to;
    bool jump;
};

// A jump passes over any occupied neighbour, of either side, onto an empty cell whose visited
// entry is still 1, meaning the chain has not left it.
std::vector<Candidate> jumpsFrom(const GameBoard& b, Cell from, const ChainVisited& visited,
                                 bool diagonal) {
    std::vector<Candidate> out;
    for (int d = 0; d < (diagonal ? 8 : 4); ++d) {
        const Cell over{from.row + kDirs[d][0], from.col + kDirs[d][1]};
        const Cell to{from.row + 2 * kDirs[d][0], from.col + 2 * kDirs[d][1]};
        if (b.at(over) != Empty && b.at(to) == Empty && visited.at(to) == 1)
            out.push_back({from, to, true});
    }
    return out;
}

std::vector<Candidate> turnMoves(const GameBoard& b, int side, bool diagonal) {
    std::vector<Candidate> out;
    // At the start of a turn no cell has been left, so a fresh map permits every landing.
    const ChainVisited fresh = freshChainVisited();
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            if (b.at(r, c) != side)
                continue;
            for (int d = 0; d < (diagonal ? 8 : 4); ++d) {
                const Cell to{r + kDirs[d][0], c + kDirs[d][1]};
                if (b.at(to) == Empty)
                    out.push_back({{r, c}, to, false});
            }
            for (const Candidate& j : jumpsFrom(b, {r, c}, fresh, diagonal))
                out.push_back(j);
        }
    }
    return out;
}

// Callers check for an empty vector first, because v.size() - 1 would wrap around on one.
template <typename T> const T& pick(const std::vector<T>& v, std::mt19937& rng) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

// Continues a chain from `at` with random jumps; stops at random or when stuck.
Cell continueChain(GameBoard& b, Cell at, ChainVisited& visited, bool diagonal, std::mt19937& rng,
                   std::vector<Cell>* path, int maxJumps) {
    for (int i = 0; i < maxJumps; ++i) {
        const auto jumps = jumpsFrom(b, at, visited, diagonal);
        // The first jump is always taken when one exists; each later jump is skipped with
        // probability one half, and maxJumps caps the count.
        if (jumps.empty() || (i > 0 && rng() % 2 == 0))
            break;
        const Candidate& j = pick(jumps, rng);
        movePiece(b, j.from, j.to);
        // Zeroing the cell left forbids landing on it again in this chain.
        visited.at(j.from) = 0;
        at = j.to;
        if (path)
            path->push_back(at);
    }
    return at;
}

// One random turn; false when the side has no move.
bool playTurn(GameBoard& b, int side, bool diagonal, std::mt19937& rng) {
    const auto moves = turnMoves(b, side, diagonal);
    if (moves.empty())
        return false;
    const Candidate& m = pick(moves, rng);
    if (!m.jump) {
        movePiece(b, m.from, m.to);
        return true;
    }
    ChainVisited visited = freshChainVisited();
    movePiece(b, m.from, m.to);
    visited.at(m.from) = 0;
    // The opening jump can be followed by up to four more.
    continueChain(b, m.to, visited, diagonal, rng, nullptr, 4);
    return true;
}

} // namespace

GameBoard boardFromRows(const std::vector<std::string>& rows) {
    GameBoard b;
    setupBoard(b);
    // Text row r maps to field row r + kFieldFirst; '.' becomes 0 and a digit becomes its value.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            b.at(r + kFieldFirst, c + kFieldFirst) =
                static_cast<std::uint8_t>(rows[r][c] == '.' ? 0 : rows[r][c] - '0');
    return b;
}

SearchPosition turnStart(std::string name, const GameBoard& board, bool diagonal) {
    return {std::move(name),     board, computeMovableMask(Side1, board, diagonal),
            freshChainVisited(), false, diagonal};
}

SearchPosition chainInProgress(std::string name, const GameBoard& board,
                               const std::vector<Cell>& path, bool diagonal) {
    // The mask allows only the piece on the landing cell. Every earlier path cell is marked left;
    // for example, path {(5, 4), (7, 6)} marks (5, 4).
    SearchPosition p{std::move(name),     board, chainMask(path.back()),
                     freshChainVisited(), true,  diagonal};
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        p.visited.at(path[i]) = 0;
    return p;
}

void thinOut(SearchPosition& p, int keep, std::mt19937& rng) {
    for (int side : {Side1, Side2}) {
        std::vector<Cell> pieces;
        for (int r = kFieldFirst; r <= kFieldLast; ++r)
            for (int c = kFieldFirst; c <= kFieldLast; ++c)
                if (p.board.at(r, c) == side && !(p.chain && p.mask.at(r, c) == 1))
                    pieces.push_back({r, c});
        std::shuffle(pieces.begin(), pieces.end(), rng);
        // In a chain, side 1 keeps keep - 1 other pieces plus the chain piece, keep in all.
        // std::max guards keep 0.
        const int kept = p.chain && side == Side1 ? keep - 1 : keep;
        for (std::size_t i = static_cast<std::size_t>(std::max(kept, 0)); i < pieces.size(); ++i)
            p.board.at(pieces[i]) = Empty;
    }
    // A chain's mask holds only the chain piece, which stays, so only a turn start needs a new
    // mask.
    if (!p.chain)
        p.mask = computeMovableMask(Side1, p.board, p.diagonal);
    p.name += " thinned";
}

SearchPosition randomPosition(std::mt19937& rng, int turns, bool diagonal, bool inChain) {
    GameBoard b;
    setupBoard(b);
    int side = Side2;
    // Play stops early once targetState reports a nonzero value.
    for (int t = 0; t < turns && targetState(b) == 0; ++t) {
        playTurn(b, side, diagonal, rng);
        side = side == Side1 ? Side2 : Side1;
    }
    // side is the side to move next. For example, 2 turns (side 2, then side 1) leave side 2 due,
    // so it plays once more; 3 turns already leave side 1 to move.
    if (side == Side2)
        playTurn(b, Side2, diagonal, rng);
    std::string name = "random " + std::to_string(turns) + (diagonal ? " diagonal" : " orthogonal");
    if (inChain) {
        std::vector<Candidate> firstJumps;
        for (const Candidate& m : turnMoves(b, Side1, diagonal))
            if (m.jump)
                firstJumps.push_back(m);
        if (!firstJumps.empty()) {
            const Candidate& j = pick(firstJumps, rng);
            ChainVisited visited = freshChainVisited();
            std::vector<Cell> path{j.from, j.to};
            movePiece(b, j.from, j.to);
            visited.at(j.from) = 0;
            // The path already holds the origin and the first landing, and continueChain may add
            // two more jumps, giving one to three in all.
            continueChain(b, j.to, visited, diagonal, rng, &path, 2);
            return chainInProgress(name + " chain", b, path, diagonal);
        }
    }
    // With inChain but no jump for side 1, the position is an ordinary turn start.
    return turnStart(name, b, diagonal);
}

} // namespace talvern::testing

namespace talvern::testing {

std::vector<SearchPosition> fixedPositions() {
    GameBoard start;
    setupBoard(start);
    const GameBoard early = boardFromRows({
        "1.1.....",
        "1.1.....",
        "1.1.....",
        "..212...",
        "...121..",
        ".....2.2",
        ".....222",
        ".....2..",
    });
    const GameBoard middle = boardFromRows({
        ".21.....",
        ".11.....",
        "1112....",
        "..212...",
        "....2...",
        ".....2.2",
        ".....121",
        ".....2..",
    });
    // The middle position after side 1's jump from (5, 4) over (6, 5) to (7, 6).
    const GameBoard chain = boardFromRows({
        ".21.....",
        ".11.....",
        "1.12....",
        "..212...",
        "...12...",
        ".....2.2",
        ".....121",
        ".....2..",
    });
    const GameBoard nearEnd = boardFromRows({
        "222.....",
        ".212....",
        "...2....",
        "..212...",
        "....211.",
        ".......1",
        ".....111",
        ".......1",
    });
    return {
        turnStart("start", start, true),
        turnStart("early", early, true),
        turnStart("middle", middle, true),
        chainInProgress("chain", chain, {{5, 4}, {7, 6}}, true),
        turnStart("near end", nearEnd, true),
    };
}

} // namespace talvern::testing
