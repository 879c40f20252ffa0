/*
 * Searches side 1's moves by plain recursion. side1Node takes the highest value over steps and
 * jumps, and side2Node the lowest over side 2's single steps. Every child works on its own copies
 * of the board, mask and visited cells. A jump keeps side 1 to move at the same node number, and
 * the end of a chain hands the turn to side 2. plainSearch starts at node 1, gathers the root
 * candidates through Best's list and drops them all when cancelled.
 */
#include "plainsearch.h"

#include "bitboard.h"
#include "evaluation.h"

#include <algorithm>
#include <limits>

namespace talvern::ai {

namespace {

// Moves c by times steps along d; times 2 gives the landing cell of a jump.
Cell offset(Cell c, Direction d, int times) {
    return {c.row + times * d.dr, c.col + times * d.dc};
}

class PlainSearch {
public:
    PlainSearch(int depth, bool diagonal, const SearchControl& control)
        : depth_(depth), diagonal_(diagonal), control_(control) {}

    // Side 1 to move. At the root (candidates given) every candidate is kept.
    double side1Node(int n, const GameBoard& board, const MovableMask& mask,
                     const ChainVisited& visited, bool chain,
                     std::vector<RootCandidate>* candidates);
    double side2Node(int n, const GameBoard& board, const MovableMask& mask);

    std::uint64_t nodes() const { return nodes_; }
    bool cancelled() const { return cancelled_; }

private:
    // The running maximum of one node; any tells whether value holds a real child value yet. At
    // the root, list also receives every candidate with its value, in the order they are added.
    struct Best {
        double value = -std::numeric_limits<double>::infinity();
        bool any = false;
        std::vector<RootCandidate>* list = nullptr;
        void add(Cell from, Cell to, double v) {
            if (!any || v > value)
                value = v;
            any = true;
            if (list)
                list->push_back({from, to, v, true});
        }
    };

    bool enter();
    void addSteps(int n, const GameBoard& board, Cell from, Best& best);
    void addJumps(int n, const GameBoard& board, const ChainVisited& visited, Cell from,
                  Best& best);
    void reportRootCell(int& visitedCells, int markedCells) const;

    int depth_;
    bool diagonal_;
    const SearchControl& control_;
    std::uint64_t nodes_ = 0;
    bool cancelled_ = false;
};

// Counts the node and latches cancellation: once the flag has been seen, every later node returns
// false at once, so the recursion unwinds returning 0.
bool PlainSearch::enter() {
    ++nodes_;
    if (!cancelled_ && control_.cancel && control_.cancel->load(std::memory_order_relaxed))
        cancelled_ = true;
    return !cancelled_;
}

void PlainSearch::addSteps(int n, const GameBoard& board, Cell from, Best& best) {
    for (int d = 0; d < directionCount(diagonal_); ++d) {
        const Cell to = offset(from, kSearchDirections[d], 1);
        if (board.at(to) != Empty)
            continue;
        GameBoard next = board;
        movePiece(next, from, to);
        // A step ends side 1's turn, so side 2 moves next with a mask computed afresh for the new
        // board.
        best.add(from, to, side2Node(n + 1, next, computeMovableMask(Side2, next, diagonal_)));
    }
}

void PlainSearch::addJumps(int n, const GameBoard& board, const ChainVisited& visited, Cell from,
                           Best& best) {
    for (int d = 0; d < directionCount(diagonal_); ++d) {
        const Cell over = offset(from, kSearchDirections[d], 1);
        const Cell to = offset(from, kSearchDirections[d], 2);
        // A jump needs an occupied cell to pass over, an empty landing, and a landing still marked
        // 1 in visited, so a chain never returns to a cell it has left.
        if (board.at(over) == Empty || board.at(to) != Empty || visited.at(to) != 1)
            continue;
        GameBoard next = board;
        movePiece(next, from, to);
        ChainVisited nextVisited = visited;
        // Marking the cell being left stops later jumps of this chain from landing on it again.
        nextVisited.at(from) = 0;
        // Same node number n: the continued chain is still side 1's turn, searched with
        // chainMask(to) as its mask.
        best.add(from, to, side1Node(n, next, chainMask(to), nextVisited, true, nullptr));
    }
}

void PlainSearch::reportRootCell(int& visitedCells, int markedCells) const {
    ++visitedCells;
    if (control_.progress)
        control_.progress(visitedCells, markedCells);
}

// Counts the side-1 pieces movable at the root; this is the second number passed to the progress
// callback.
int countMarked(const GameBoard& board, const MovableMask& mask) {
    int marked = 0;
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            marked += board.at(r, c) == Side1 && mask.at(r, c) == 1 ? 1 : 0;
    return marked;
}

double PlainSearch::side1Node(int n, const GameBoard& board, const MovableMask& mask,
                              const ChainVisited& visited, bool chain,
                              std::vector<RootCandidate>* candidates) {
    if (!enter())
        return 0.0;
    if (n >= depth_)
        return evaluate(board);
    Best best;
    best.list = candidates;
    const int marked = candidates ? countMarked(board, mask) : 0;
    int visitedCells = 0;
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            if (board.at(r, c) != Side1 || mask.at(r, c) != 1)
                continue;
            // Inside a chain only jumps may continue; steps are offered only at the start of a
            // turn.
            if (!chain)
                addSteps(n, board, {r, c}, best);
            addJumps(n, board, visited, {r, c}, best);
            if (candidates)
                reportRootCell(visitedCells, marked);
        }
    }
    // While a chain is in progress, ending it is always a candidate. It is added last with (0, 0)
    // cells and valued by side 2's reply.
    if (chain)
        best.add({0, 0}, {0, 0},
                 side2Node(n + 1, board, computeMovableMask(Side2, board, diagonal_)));
    // With no candidate at all (no movable piece, or no move), the node falls back to the static
    // evaluation.
    return best.any ? best.value : evaluate(board);
}

double PlainSearch::side2Node(int n, const GameBoard& board, const MovableMask& mask) {
    if (!enter())
        return 0.0;
    if (n >= depth_)
        return evaluate(board);
    double lowest = std::numeric_limits<double>::infinity();
    bool any = false;
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            if (board.at(r, c) != Side2 || mask.at(r, c) != 1)
                continue;
            for (int d = 0; d < directionCount(diagonal_); ++d) {
                const Cell to = offset({r, c}, kSearchDirections[d], 1);
                if (board.at(to) != Empty)
                    continue;
                GameBoard next = board;
                movePiece(next, {r, c}, to);
                const double v = side1Node(n + 1, next, computeMovableMask(Side1, next, diagonal_),
                                           freshChainVisited(), false, nullptr);
                lowest = any ? std::min(lowest, v) : v;
                any = true;
            }
        }
    }
    return any ? lowest : evaluate(board);
}

} // namespace

SearchResult plainSearch(const GameBoard& board, const MovableMask& mask,
                         const ChainVisited& visited, bool chainFlag, int depth, bool diagonal,
                         const SearchControl& control) {
    // Depths below kMinDepth are raised to it: a depth of 0 or 1 searches as 2, so side 2's nodes
    // at number 2 are scored statically.
    PlainSearch search(std::max(depth, kMinDepth), diagonal, control);
    SearchResult result;
    search.side1Node(1, board, mask, visited, chainFlag, &result.candidates);
    result.nodes = search.nodes();
    result.cancelled = search.cancelled();
    // A cancelled search returns no candidates, so hasMove is false as well.
    if (result.cancelled)
        result.candidates.clear();
    result.hasMove = !result.candidates.empty();
    return result;
}

} // namespace talvern::ai
