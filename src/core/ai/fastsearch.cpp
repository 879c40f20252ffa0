/*
 * Runs one fixed-depth alpha-beta search for side 1 on a SideBits copy of the board, making and
 * undoing each move by XOR-ing two bits. run builds a RootPlan of candidates and the distinct
 * positions they lead to. searchRoot searches each position once, in gain order, and
 * assembleCandidates turns position values back into candidate values. Below the root, maxNode and
 * minNode alternate and use the transposition table; near the depth limit, frontier or the static
 * evaluation takes over. Once enter sees a cancel, entered nodes return 0.0, nothing more is
 * stored, and run returns before assembling candidates.
 */
#include "fastsearch.h"

#include "bitboard.h"
#include "evaluation.h"
#include "movegen.h"
#include "transposition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace talvern::ai {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Candidates whose distance gain trails the best gain by more than this cannot
// reach the best value: rounding in a value is below 1e-12.
constexpr double kGainMargin = 1e-9;
// Shallow searches have few transpositions and would spend more time clearing
// the table than they save.
constexpr int kTableMinDepth = 5;
// Log2 of the table size is 0 below depth 5, 16 at depth 5 and 18 for deeper searches.
int tableLog2Size(int depth) {
    return depth < kTableMinDepth ? 0 : depth == kTableMinDepth ? 16 : 18;
}
// enter reads the cancel flag only on every 4096th counted node, which keeps the atomic load off
// most nodes.
constexpr std::uint64_t kCancelCheckInterval = 4096;

// The root's candidates in the plain search's order, and the distinct positions
// (destinations) they lead to.
struct RootPlan {
    std::vector<RootCandidate> candidates;
    std::vector<std::vector<int>> members; // per candidate: destination indices
    std::vector<Move> destinations;        // from == to: the board unchanged
    std::vector<int> destinationCell;      // index into cells, -1 for the end of the chain
    std::vector<int> cells;                // the root's marked side-1 pieces
    // index[from * 64 + to] holds a destination's position plus one; 0 means the pair has not been
    // added yet.
    std::array<std::int16_t, 64 * 64> index{};

    // Each (from, to) pair becomes one destination however many candidates reach it. Two first
    // jumps of one piece whose chains meet are therefore searched once. The end of the chain uses
    // (0, 0), a pair no real move forms, because a move's from and to always differ.
    int destination(int from, int to, int cell) {
        std::int16_t& slot = index[from * 64 + to];
        if (slot == 0) {
            destinations.push_back({static_cast<std::int8_t>(from), static_cast<std::int8_t>(to)});
            destinationCell.push_back(cell);
            slot = static_cast<std::int16_t>(destinations.size());
        }
        return slot - 1;
    }
};

class FastSearch {
public:
    FastSearch(int depth, bool diagonal, const SearchControl& control)
        : depth_(depth), diagonal_(diagonal), directions_(directionCount(diagonal)),
          control_(control), table_(tableLog2Size(depth)) {}

    SearchResult run(const GameBoard& board, const MovableMask& mask, const ChainVisited& visited,
                     bool chainFlag, bool exactValues);

private:
    RootPlan planRoot(const MovableMask& mask, const ChainVisited& visited, bool chainFlag) const;
    void addRootJumps(RootPlan& plan, int from, int cell, Bits visitedOnes) const;
    std::vector<int> rootOrder(const RootPlan& plan) const;
    void searchRoot(const RootPlan& plan, bool exactValues, std::vector<double>& values,
                    std::vector<bool>& exact);
    void reportCellDone(std::vector<int>& remaining, int cell, int& doneCells, int cellCount);

    double minValue(int n, double alpha, double beta);
    double maxValue(int n, double alpha, double beta);
    double minNode(int n, double alpha, double beta);
    double maxNode(int n, double alpha, double beta);
    double frontier();
    bool enter();
    std::optional<double> probe(int n, double alpha, double beta, Move& hint) const;
    void remember(int n, double value, double alpha, double beta, Move best);
    void assembleCandidates(RootPlan& plan, const std::vector<double>& values,
                            const std::vector<bool>& exact) const;

    void orderSide1(MoveList& list, Move hint) const;
    static void putFirst(MoveList& list, Move hint);

    int depth_;
    bool diagonal_;
    int directions_;
    const SearchControl& control_;
    TranspositionTable table_;
    SideBits pos_;
    std::uint64_t nodes_ = 0;
    bool cancelled_ = false;
};

// After a cancel this keeps returning false. The callers then return 0.0, which remember never
// stores and run discards.
bool FastSearch::enter() {
    ++nodes_;
    if (nodes_ % kCancelCheckInterval == 0 && control_.cancel &&
        control_.cancel->load(std::memory_order_relaxed))
        cancelled_ = true;
    return !cancelled_;
}

// --- the root -------------------------------------------------------------

void FastSearch::addRootJumps(RootPlan& plan, int from, int cell, Bits visitedOnes) const {
    // A jump needs its landing cell on the field, a piece of either side on the cell passed over,
    // and the landing cell empty and marked 1 in the visited grid.
    const auto& tables = moveTables();
    const Bits occupied = pos_.occupied();
    // The moving piece has left from, so it is no longer something to jump over; landOk also bars
    // from and the first landing cell as later landings.
    const Bits over = occupied & ~bitOf(from);
    for (int d = 0; d < directions_; ++d) {
        const int via = tables.step[from][d];
        const int to = tables.land[from][d];
        if (to == kNoCell || (occupied & bitOf(via)) == 0 || (occupied & bitOf(to)) != 0 ||
            (visitedOnes & bitOf(to)) == 0)
            continue;
        const Bits landOk = ~over & visitedOnes & ~bitOf(from) & ~bitOf(to);
        // The candidate is the first jump. Its members are that landing cell and every further
        // cell jumpReach finds from it, each a destination with the same from.
        std::vector<int> members{plan.destination(from, to, cell)};
        for (Bits more = jumpReach(bitOf(to), over, landOk, directions_); more != 0;)
            members.push_back(plan.destination(from, popLowest(more), cell));
        plan.candidates.push_back({cellOf(from), cellOf(to), 0.0, true});
        plan.members.push_back(std::move(members));
    }
}

RootPlan FastSearch::planRoot(const MovableMask& mask, const ChainVisited& visited,
                              bool chainFlag) const {
    RootPlan plan;
    const auto& tables = moveTables();
    const Bits visitedOnes = markedBits(visited);
    const Bits empty = ~pos_.occupied();
    // Only side-1 pieces marked 1 in the mask are tried, in ascending bit order; cells keeps that
    // order for per-piece progress.
    for (Bits pieces = pos_.side1 & markedBits(mask); pieces != 0;) {
        const int from = popLowest(pieces);
        const int cell = static_cast<int>(plan.cells.size());
        plan.cells.push_back(from);
        for (int d = 0; !chainFlag && d < directions_; ++d) {
            const int to = tables.step[from][d];
            if (to == kNoCell || (empty & bitOf(to)) == 0)
                continue;
            plan.candidates.push_back({cellOf(from), cellOf(to), 0.0, true});
            plan.members.push_back({plan.destination(from, to, cell)});
        }
        addRootJumps(plan, from, cell, visitedOnes);
    }
    // With chainFlag set, no steps are generated, and one extra candidate stops the chain. Its
    // destination (0, 0) leaves the board unchanged and belongs to no piece.
    if (chainFlag) {
        plan.candidates.push_back({{0, 0}, {0, 0}, 0.0, true});
        plan.members.push_back({plan.destination(0, 0, -1)});
    }
    return plan;
}

// Likely best positions first, so that the window closes early: the largest
// distance gain first, the end of the chain counting as no gain.
std::vector<int> FastSearch::rootOrder(const RootPlan& plan) const {
    std::vector<std::pair<double, int>> keyed;
    for (int i = 0; i < static_cast<int>(plan.destinations.size()); ++i) {
        const Move m = plan.destinations[i];
        // Gain is how much closer to (10, 10) the moved piece ends: going from distance 5 to
        // distance 4 gains 1. stable_sort keeps destination order among equal gains, so the end of
        // the chain, added last, follows the other zero-gain destinations.
        const double gain =
            m.from == m.to ? 0.0 : distanceToCorner(m.from) - distanceToCorner(m.to);
        keyed.emplace_back(-gain, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> order;
    for (const auto& k : keyed)
        order.push_back(k.second);
    return order;
}

void FastSearch::reportCellDone(std::vector<int>& remaining, int cell, int& doneCells,
                                int cellCount) {
    // Each cell counts its destinations still to search. A piece is reported done when its last
    // destination finishes; the end of the chain, cell -1, belongs to none.
    if (cell < 0 || --remaining[cell] != 0)
        return;
    ++doneCells;
    if (control_.progress)
        control_.progress(doneCells, cellCount);
}

void FastSearch::searchRoot(const RootPlan& plan, bool exactValues, std::vector<double>& values,
                            std::vector<bool>& exact) {
    const int cellCount = static_cast<int>(plan.cells.size());
    std::vector<int> remaining(cellCount, 0);
    for (int cell : plan.destinationCell)
        if (cell >= 0)
            ++remaining[cell];
    int doneCells = 0;
    for (int cell = 0; cell < cellCount; ++cell) {
        if (remaining[cell] == 0) { // a marked piece without a candidate
            // Setting the count to 1 lets reportCellDone's decrement reach 0, so such pieces are
            // reported before the search starts.
            remaining[cell] = 1;
            reportCellDone(remaining, cell, doneCells, cellCount);
        }
    }

    double best = -kInfinity;
    for (int i : rootOrder(plan)) {
        const Move m = plan.destinations[i];
        const Bits change = m.from == m.to ? 0 : bitOf(m.from) | bitOf(m.to);
        // After the first destination, alpha is the largest double below the best value. A
        // destination equal to the best still returns above alpha, so its value is exact, while a
        // worse one may stop early with only an upper bound. Example: a best of -12.5 puts alpha
        // just under -12.5; a later -12.5 comes back exact, and a later -13 may come back as
        // anything at or below alpha.
        const double alpha =
            exactValues || best == -kInfinity ? -kInfinity : std::nextafter(best, -kInfinity);
        // The root move is made on side 1's set and undone by the same XOR after side 2's reply is
        // searched; the end of the chain changes nothing.
        pos_.side1 ^= change;
        values[i] = minValue(2, alpha, kInfinity);
        pos_.side1 ^= change;
        if (cancelled_)
            return;
        // Beta is infinite here, so only a value at or below alpha can be a bound rather than
        // exact.
        exact[i] = values[i] > alpha;
        best = std::max(best, values[i]);
        reportCellDone(remaining, plan.destinationCell[i], doneCells, cellCount);
    }
}

SearchResult FastSearch::run(const GameBoard& board, const MovableMask& mask,
                             const ChainVisited& visited, bool chainFlag, bool exactValues) {
    pos_ = sideBitsOf(board);
    RootPlan plan = planRoot(mask, visited, chainFlag);
    std::vector<double> values(plan.destinations.size(), 0.0);
    std::vector<bool> exact(plan.destinations.size(), false);
    // This counts the root itself, since searchRoot calls minValue without going through enter.
    ++nodes_;
    searchRoot(plan, exactValues, values, exact);

    SearchResult result;
    result.nodes = nodes_;
    result.cancelled = cancelled_;
    if (cancelled_)
        return result;
    assembleCandidates(plan, values, exact);
    result.candidates = std::move(plan.candidates);
    result.hasMove = !result.candidates.empty();
    return result;
}

// A candidate is worth the best of its positions. It is exact when all of them
// are, or when it reaches the best value (then the position reaching it is).
void FastSearch::assembleCandidates(RootPlan& plan, const std::vector<double>& values,
                                    const std::vector<bool>& exact) const {
    double best = -kInfinity;
    for (std::size_t c = 0; c < plan.candidates.size(); ++c) {
        RootCandidate& cand = plan.candidates[c];
        // Every candidate has at least one member, so its value ends as its largest member value.
        cand.value = -kInfinity;
        cand.exact = true;
        for (int member : plan.members[c]) {
            cand.value = std::max(cand.value, values[member]);
            cand.exact = cand.exact && exact[member];
        }
        best = std::max(best, cand.value);
    }
    // A candidate equal to the best got that value from a member that returned above its window's
    // alpha, which is exact. It therefore counts as exact even when other members were cut off.
    for (RootCandidate& cand : plan.candidates)
        cand.exact = cand.exact || cand.value == best;
}

// --- the recursion ----------------------------------------------------------

// A stored value that settles the node within the window, else the stored best
// move as a hint for ordering.
std::optional<double> FastSearch::probe(int n, double alpha, double beta, Move& hint) const {
    const TableEntry* e = table_.find(pos_, n);
    if (!e)
        return std::nullopt;
    // An exact entry always settles the node. A lower bound settles it only at or above beta, and
    // an upper bound only at or below alpha, since otherwise the true value could lie inside the
    // window.
    if (e->bound == Bound::Exact || (e->bound == Bound::Lower && e->value >= beta) ||
        (e->bound == Bound::Upper && e->value <= alpha))
        return e->value;
    hint = {e->from, e->to};
    return std::nullopt;
}

// Fail-soft bounds: a value at or below alpha is an upper bound, at or above
// beta a lower bound, between them exact.
void FastSearch::remember(int n, double value, double alpha, double beta, Move best) {
    // After a cancel, values are the 0.0 returned by unentered nodes, and these must not reach the
    // table.
    if (cancelled_)
        return;
    // With the window (-10, -5), -12 is stored as an upper bound, -4 as a lower bound and -7 as
    // exact.
    const Bound bound = value <= alpha ? Bound::Upper : value >= beta ? Bound::Lower : Bound::Exact;
    table_.store(pos_, n, value, bound, best.from, best.to);
}

double FastSearch::minValue(int n, double alpha, double beta) {
    if (n >= depth_ - 1) {
        // Side 2's steps leave side 1's pieces, and so the evaluation, unchanged.
        ++nodes_;
        return evaluateSide1(pos_.side1);
    }
    return minNode(n, alpha, beta);
}

double FastSearch::maxValue(int n, double alpha, double beta) {
    if (n >= depth_) {
        ++nodes_;
        return evaluateSide1(pos_.side1);
    }
    // At ply depth-2 or depth-1, every reply of side 2 is scored statically. frontier therefore
    // computes the node's value directly, without a window or the table.
    if (n >= depth_ - 2)
        return frontier();
    return maxNode(n, alpha, beta);
}

void FastSearch::putFirst(MoveList& list, Move hint) {
    for (int i = 0; i < list.size; ++i) {
        if (list.moves[i].from == hint.from && list.moves[i].to == hint.to) {
            // The rotation moves the hint to the front and shifts the moves before it down by one,
            // keeping their order. A hint not in the list, such as the kNoCell default, leaves the
            // list unchanged.
            std::rotate(list.moves.begin(), list.moves.begin() + i, list.moves.begin() + i + 1);
            return;
        }
    }
}

void FastSearch::orderSide1(MoveList& list, Move hint) const {
    struct Keyed {
        double loss;
        Move move;
    };
    std::array<Keyed, kMaxMoves> keyed;
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        // Loss is the change in distance to (10, 10), so sorting ascending puts the largest gain
        // first. stable_sort keeps generation order among ties, and the table's move still goes
        // first.
        keyed[i] = {distanceToCorner(m.to) - distanceToCorner(m.from), m};
    }
    std::stable_sort(keyed.begin(), keyed.begin() + list.size,
                     [](const Keyed& a, const Keyed& b) { return a.loss < b.loss; });
    for (int i = 0; i < list.size; ++i)
        list.moves[i] = keyed[i].move;
    putFirst(list, hint);
}

double FastSearch::minNode(int n, double alpha, double beta) {
    if (!enter())
        return 0.0;
    Move hint{kNoCell, kNoCell};
    if (const std::optional<double> known = probe(n, alpha, beta, hint))
        return *known;
    MoveList list;
    side2Steps(pos_, diagonal_, list);
    // With no reply, the node is worth its board's static value, and nothing is stored.
    if (list.size == 0)
        return evaluateSide1(pos_.side1);
    putFirst(list, hint);
    double best = kInfinity;
    Move bestMove = list.moves[0];
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        const Bits change = bitOf(m.from) | bitOf(m.to);
        pos_.side2 ^= change;
        // Beta shrinks to the best reply so far, since a child at or above it cannot lower this
        // node's value.
        const double v = maxValue(n + 1, alpha, std::min(beta, best));
        pos_.side2 ^= change;
        if (v < best) {
            best = v;
            bestMove = m;
            // Once best is at or below alpha, the max node above already has a move worth at least
            // alpha, so the remaining replies cannot matter.
            if (best <= alpha)
                break;
        }
    }
    remember(n, best, alpha, beta, bestMove);
    return best;
}

double FastSearch::maxNode(int n, double alpha, double beta) {
    if (!enter())
        return 0.0;
    Move hint{kNoCell, kNoCell};
    if (const std::optional<double> known = probe(n, alpha, beta, hint))
        return *known;
    MoveList list;
    for (Bits pieces = pos_.side1; pieces != 0;) {
        const int from = popLowest(pieces);
        for (Bits to = side1Destinations(from, pos_, diagonal_); to != 0;)
            list.add(from, popLowest(to));
    }
    if (list.size == 0)
        return evaluateSide1(pos_.side1);
    orderSide1(list, hint);
    double best = -kInfinity;
    Move bestMove = list.moves[0];
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        const Bits change = bitOf(m.from) | bitOf(m.to);
        pos_.side1 ^= change;
        // Alpha rises to the best found so far, so children that cannot beat it may stop early.
        const double v = minValue(n + 1, std::max(alpha, best), beta);
        pos_.side1 ^= change;
        if (v > best) {
            best = v;
            bestMove = m;
            if (best >= beta)
                break;
        }
    }
    remember(n, best, alpha, beta, bestMove);
    return best;
}

// A side-1 node whose replies are all scored statically: its value is the best
// evaluation among the positions its moves reach.
double FastSearch::frontier() {
    if (!enter())
        return 0.0;
    struct Reached {
        double gain;
        Bits side1;
    };
    std::array<Reached, kMaxMoves> reached;
    int count = 0;
    double bestGain = -kInfinity;
    for (Bits pieces = pos_.side1; pieces != 0;) {
        const int from = popLowest(pieces);
        for (Bits targets = side1Destinations(from, pos_, diagonal_); targets != 0;) {
            const int to = popLowest(targets);
            const Bits after = pos_.side1 ^ bitOf(from) ^ bitOf(to);
            if ((after & kSide1Target) == kSide1Target)
                return 0.0; // a full target is worth 0, above every other value
            // A move changes one piece, so the position it reaches is worth the current value plus
            // its gain, and only moves within kGainMargin of the largest gain are evaluated. With
            // gains of 1.0, 1.0 less a rounding error, and 0.4, only the first two are evaluated.
            const double gain = distanceToCorner(from) - distanceToCorner(to);
            reached[count++] = {gain, after};
            bestGain = std::max(bestGain, gain);
        }
    }
    if (count == 0)
        return evaluateSide1(pos_.side1);
    double best = -kInfinity;
    for (int i = 0; i < count; ++i)
        if (reached[i].gain >= bestGain - kGainMargin)
            best = std::max(best, evaluateSide1(reached[i].side1));
    return best;
}

} // namespace

SearchResult fastSearch(const GameBoard& board, const MovableMask& mask,
                        const ChainVisited& visited, bool chainFlag, int depth, bool diagonal,
                        bool exactValues, const SearchControl& control) {
    // Depths below kMinDepth are raised to it, and each call builds its own search object with its
    // own transposition table.
    FastSearch search(std::max(depth, kMinDepth), diagonal, control);
    return search.run(board, mask, visited, chainFlag, exactValues);
}

} // namespace talvern::ai
