#include "strongsearch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace talvern::ai {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxPly = 96;
constexpr int kInfinity = kWinScore + 1;

struct OrderedMove {
    std::int8_t from;
    std::int8_t to;
    int order;
};

struct MoveBuffer {
    std::array<OrderedMove, kMaxMoves> moves;
    int size = 0;
};

// What all threads of one search share.
struct SharedState {
    SharedTable& table;
    const StrongSettings& settings;
    const std::atomic<bool>* cancel;
    Clock::time_point deadline; // the hard time limit, when timed
    bool timed = false;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> nodes{0};
};

int gainOf(int from, int to, bool diagonal) {
    const int a = raceDistance(from, diagonal), b = raceDistance(to, diagonal);
    return a - b;
}

// Score relative to the root for the table, and back.
int toTable(int score, int ply) {
    return score > kWinBound ? score + ply : score < -kWinBound ? score - ply : score;
}
int fromTable(int score, int ply) {
    return score > kWinBound ? score - ply : score < -kWinBound ? score + ply : score;
}

class Searcher {
public:
    Searcher(SharedState& shared, int id) : s_(shared), id_(id) {}

    int search(const RacePos& p, int depth, int alpha, int beta, int ply, bool passed);
    int rootMove(const RacePos& p, const OrderedMove& m, int depth, int alpha, int beta,
                 bool isStop);
    std::uint64_t nodes() const { return nodes_; }
    bool stopped() const { return s_.stop.load(std::memory_order_relaxed); }

private:
    void countNode();
    int generate(const RacePos& p, MoveBuffer& buf, int ply, const TableHit* hit) const;
    int moveScore(const RacePos& p, const OrderedMove& m, int depth, int alpha, int beta, int ply,
                  bool reduce);
    int firstMoveScore(const RacePos& p, const OrderedMove& m, int depth, int alpha, int beta,
                       int ply);
    void rememberCutoff(const OrderedMove& m, int depth, int ply);
    bool probe(std::uint64_t key, int depth, int ply, int& alpha, int& beta, int& score,
               TableHit& hit) const;

    SharedState& s_;
    int id_;
    std::uint64_t nodes_ = 0;
    std::array<std::array<OrderedMove, 2>, kMaxPly> killers_{};
    std::array<std::array<int, 64>, 64> history_{};
};

void Searcher::countNode() {
    ++nodes_;
    if ((nodes_ & 1023) != 0)
        return;
    const std::uint64_t total = s_.nodes.fetch_add(1024, std::memory_order_relaxed) + 1024;
    const StrongLimits& l = s_.settings.limits;
    if ((s_.cancel && s_.cancel->load(std::memory_order_relaxed)) ||
        (l.hardNodes != 0 && total >= l.hardNodes) || (s_.timed && Clock::now() >= s_.deadline))
        s_.stop.store(true, std::memory_order_relaxed);
}

int Searcher::generate(const RacePos& p, MoveBuffer& buf, int ply, const TableHit* hit) const {
    const bool diagonal = s_.settings.diagonal;
    buf.size = 0;
    int forward = 0;
    for (Bits pieces = p.us; pieces != 0;) {
        const int from = popLowest(pieces);
        for (Bits to = raceDestinations(p, from, diagonal); to != 0;) {
            const int t = popLowest(to);
            const int gain = gainOf(from, t, diagonal);
            const int df = raceDistance(from, diagonal), dt = raceDistance(t, diagonal);
            int order = gain * 1000 + (df * df - dt * dt) * 10 + history_[from][t] / 64;
            if (hit && hit->from == from && hit->to == t)
                order = 1 << 28;
            else if (killers_[ply][0].from == from && killers_[ply][0].to == t)
                order += 1 << 24;
            else if (killers_[ply][1].from == from && killers_[ply][1].to == t)
                order += 1 << 23;
            buf.moves[buf.size++] = {static_cast<std::int8_t>(from), static_cast<std::int8_t>(t),
                                     order};
            forward += gain >= 0;
        }
    }
    // Inside the tree a move that goes back is not looked at while another one
    // does not (the root keeps every move).
    if (ply > 0 && forward > 0 && forward < buf.size) {
        const auto end = std::remove_if(
            buf.moves.begin(), buf.moves.begin() + buf.size,
            [diagonal](const OrderedMove& m) { return gainOf(m.from, m.to, diagonal) < 0; });
        buf.size = static_cast<int>(end - buf.moves.begin());
    }
    std::sort(buf.moves.begin(), buf.moves.begin() + buf.size,
              [](const OrderedMove& a, const OrderedMove& b) { return a.order > b.order; });
    return buf.size;
}

bool Searcher::probe(std::uint64_t key, int depth, int ply, int& alpha, int& beta, int& score,
                     TableHit& hit) const {
    if (!s_.table.probe(key, hit))
        return false;
    if (hit.depth < depth)
        return false;
    score = fromTable(hit.score, ply);
    if (hit.bound == TableBound::Exact)
        return true;
    if (hit.bound == TableBound::Lower && score >= beta)
        return true;
    if (hit.bound == TableBound::Upper && score <= alpha)
        return true;
    return false;
}

void Searcher::rememberCutoff(const OrderedMove& m, int depth, int ply) {
    if (!(killers_[ply][0].from == m.from && killers_[ply][0].to == m.to)) {
        killers_[ply][1] = killers_[ply][0];
        killers_[ply][0] = m;
    }
    history_[m.from][m.to] += depth * depth;
}

// True when the other side (to move in child) has its last one or two pieces
// left in our target, we have pieces there too, and none of those pieces can
// move: they stay shut in until we open the way again, and a search rarely
// sees how; the game stalls.
bool shutIn(const RacePos& child, bool diagonal) {
    // In the other side's view our target is its home corner.
    Bits inside = child.us & kRaceHome;
    if (inside == 0 || std::popcount(inside) > 2 || (child.them & kRaceHome) == 0)
        return false;
    while (inside != 0)
        if (raceDestinations(child, popLowest(inside), diagonal) != 0)
            return false;
    return true;
}

// The score of a move that ends the game or stalls it: a filled target wins.
// A move of the searching side after which the other side is kept from
// winning only by our pieces at home loses (a shade worse than leaving and
// losing), so we never stall a game that way; the other side's blocking is
// not a win for us: the game goes on, and so does the search. A move that
// shuts the other side's last pieces in at home stalls the game too: it
// counts as lost for the searching side whoever makes it, so the search
// neither shuts in nor lets its own last pieces be shut in.
bool decided(const RacePos& child, Bits movedUs, int ply, bool diagonal, int& score) {
    const int win = kWinScore - ply - 1;
    const bool ours = ply % 2 == 0;
    if (targetFull(movedUs)) {
        score = win;
        return true;
    }
    if (ours && targetBlocked(child)) {
        score = -win;
        return true;
    }
    if (shutIn(child, diagonal)) {
        score = ours ? -win : win;
        return true;
    }
    return false;
}

int Searcher::moveScore(const RacePos& p, const OrderedMove& m, int depth, int alpha, int beta,
                        int ply, bool reduce) {
    const RacePos child = afterMove(p, m.from, m.to);
    int score = 0;
    if (decided(child, p.us ^ bitOf(m.from) ^ bitOf(m.to), ply, s_.settings.diagonal, score))
        return score;
    if (reduce) {
        const int r = -search(child, depth - 2, -alpha - 1, -alpha, ply + 1, false);
        if (r <= alpha)
            return r;
    }
    if (beta - alpha > 1) {
        const int r = -search(child, depth - 1, -alpha - 1, -alpha, ply + 1, false);
        if (r <= alpha || r >= beta)
            return r;
    }
    return -search(child, depth - 1, -beta, -alpha, ply + 1, false);
}

int Searcher::firstMoveScore(const RacePos& p, const OrderedMove& m, int depth, int alpha, int beta,
                             int ply) {
    const RacePos child = afterMove(p, m.from, m.to);
    int score = 0;
    if (decided(child, p.us ^ bitOf(m.from) ^ bitOf(m.to), ply, s_.settings.diagonal, score))
        return score;
    return -search(child, depth - 1, -beta, -alpha, ply + 1, false);
}

int Searcher::search(const RacePos& p, int depth, int alpha, int beta, int ply, bool passed) {
    countNode();
    if (stopped())
        return 0;
    if (depth <= 0 || ply >= kMaxPly - 1)
        return evaluateRace(p, s_.settings.diagonal, s_.settings.weights);
    const std::uint64_t key = raceKey(p);
    TableHit hit;
    int score = 0;
    const int alphaIn = alpha;
    if (probe(key, depth, ply, alpha, beta, score, hit))
        return score;
    MoveBuffer buf;
    if (generate(p, buf, ply, hit.depth >= 0 ? &hit : nullptr) == 0)
        return passed ? 0 : -search(afterPass(p), depth - 1, -beta, -alpha, ply + 1, true);
    int best = -kInfinity;
    OrderedMove bestMove{kNoCell, kNoCell, 0};
    for (int i = 0; i < buf.size; ++i) {
        const OrderedMove& m = buf.moves[i];
        const bool first = i == 0;
        const bool reduce = !first && depth >= 3 && i >= 4 && m.order < (1 << 23);
        score = first ? firstMoveScore(p, m, depth, alpha, beta, ply)
                      : moveScore(p, m, depth, alpha, beta, ply, reduce);
        if (stopped())
            return 0;
        if (score > best) {
            best = score;
            bestMove = m;
        }
        if (score > alpha)
            alpha = score;
        if (alpha >= beta) {
            rememberCutoff(m, depth, ply);
            break;
        }
    }
    const TableBound bound = best >= beta     ? TableBound::Lower
                             : best > alphaIn ? TableBound::Exact
                                              : TableBound::Upper;
    s_.table.store(key, toTable(best, ply), depth, bound, bestMove.from, bestMove.to);
    return best;
}

// A root move: a stop (the chain ends where the piece stands) or a whole move.
int Searcher::rootMove(const RacePos& p, const OrderedMove& m, int depth, int alpha, int beta,
                       bool isStop) {
    const Bits movedUs = isStop ? p.us : p.us ^ bitOf(m.from) ^ bitOf(m.to);
    const RacePos child = isStop ? afterPass(p) : afterMove(p, m.from, m.to);
    int score = 0;
    if (decided(child, movedUs, 0, s_.settings.diagonal, score))
        return score;
    return -search(child, depth - 1, -beta, -alpha, 1, false);
}

// ---- The root ----

struct RootMove {
    OrderedMove move;
    bool stop = false;
    int score = -kInfinity;
};

std::vector<RootMove> rootMoves(const RacePos& p, std::optional<int> chainPiece, Bits landOk,
                                bool diagonal, std::mt19937& rng) {
    std::vector<RootMove> moves;
    auto add = [&](int from, int to, bool stop) {
        const int df = raceDistance(from, diagonal), dt = raceDistance(to, diagonal);
        moves.push_back({{static_cast<std::int8_t>(from), static_cast<std::int8_t>(to),
                          (df - dt) * 1000 + (df * df - dt * dt) * 10},
                         stop});
    };
    if (chainPiece) {
        add(*chainPiece, *chainPiece, true);
        for (Bits to = raceChainDestinations(p, *chainPiece, diagonal, landOk); to != 0;)
            add(*chainPiece, popLowest(to), false);
    } else {
        for (Bits pieces = p.us; pieces != 0;) {
            const int from = popLowest(pieces);
            for (Bits to = raceDestinations(p, from, diagonal); to != 0;)
                add(from, popLowest(to), false);
        }
    }
    // Equal moves come in a random order, so equal choices are drawn evenly.
    std::shuffle(moves.begin(), moves.end(), rng);
    std::stable_sort(moves.begin(), moves.end(), [](const RootMove& a, const RootMove& b) {
        return a.move.order > b.move.order;
    });
    return moves;
}

struct Iteration {
    int depth = 0;
    int bestIndex = -1;
    int score = 0;
};

// One iteration over the root moves; false when it was stopped: the iteration
// is abandoned and the order of the last complete one stays.
bool searchRoot(Searcher& searcher, const RacePos& p, std::vector<RootMove>& moves, int depth,
                Iteration& it) {
    int alpha = -kInfinity;
    int best = -1;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        RootMove& m = moves[i];
        int score;
        if (i == 0) {
            score = searcher.rootMove(p, m.move, depth, -kInfinity, kInfinity, m.stop);
        } else {
            score = searcher.rootMove(p, m.move, depth, alpha, alpha + 1, m.stop);
            if (score > alpha && !searcher.stopped())
                score = searcher.rootMove(p, m.move, depth, alpha, kInfinity, m.stop);
        }
        if (searcher.stopped())
            return false;
        m.score = score;
        if (score > alpha) {
            alpha = score;
            best = static_cast<int>(i);
        }
    }
    // The best move first for the next iteration, the rest by their scores.
    RootMove chosen = moves[best];
    moves.erase(moves.begin() + best);
    moves.insert(moves.begin(), chosen);
    it.depth = depth;
    it.bestIndex = 0;
    it.score = alpha;
    return true;
}

void helperLoop(SharedState& shared, int id, const RacePos& p, std::vector<RootMove> moves,
                int maxDepth) {
    Searcher searcher(shared, id);
    Iteration it;
    for (int depth = 1 + id % 2; depth <= maxDepth && !searcher.stopped(); ++depth)
        searchRoot(searcher, p, moves, depth, it);
}

// The nodes of all threads (each adds its count in blocks of 1024).
std::uint64_t totalNodes(const SharedState& shared, const Searcher& main) {
    return shared.nodes.load() + main.nodes() % 1024;
}

// An iteration costs about this many times all the iterations before it.
constexpr int kIterationGrowth = 3;

// True when no new iteration should begin: a soft limit is spent, or the
// next iteration would most likely be cut off by the hard time limit.
bool softLimitReached(const StrongLimits& l, Clock::time_point start, std::uint64_t nodes) {
    const auto elapsed = Clock::now() - start;
    return (l.softNodes != 0 && nodes >= l.softNodes) ||
           (l.softMs != 0 && elapsed >= std::chrono::milliseconds(l.softMs)) ||
           (l.hardMs != 0 &&
            elapsed * (1 + kIterationGrowth) >= std::chrono::milliseconds(l.hardMs));
}

StrongOutcome outcomeOf(const RacePos& p, const RootMove& m, Bits landOk, bool diagonal) {
    StrongOutcome o;
    o.hasMove = true;
    o.endsChain = m.stop;
    o.origin = cellOf(m.move.from);
    o.target = cellOf(m.move.to);
    const bool step = (moveTables().neighbours[m.move.from][1] & bitOf(m.move.to)) != 0;
    if (!m.stop && !step)
        for (int cell : jumpPath(p, m.move.from, m.move.to, diagonal, landOk))
            o.jumps.push_back(cellOf(cell));
    return o;
}

} // namespace

StrongOutcome strongSearch(const GameBoard& board, std::optional<Cell> chainPiece,
                           const ChainVisited& visited, const StrongSettings& settings,
                           SharedTable& table, std::mt19937& rng, const std::atomic<bool>* cancel) {
    const RacePos p = raceFromBoard(board);
    const Bits landOk = chainPiece ? markedBits(visited) : ~Bits{0};
    std::optional<int> piece;
    if (chainPiece)
        piece = indexOf(*chainPiece);
    std::vector<RootMove> moves = rootMoves(p, piece, landOk, settings.diagonal, rng);
    if (moves.empty())
        return {};
    table.nextGeneration();
    const StrongLimits& l = settings.limits;
    const auto start = Clock::now();
    SharedState shared{table, settings, cancel, start + std::chrono::milliseconds(l.hardMs)};
    shared.timed = l.hardMs > 0;
    const int maxDepth = std::clamp(l.maxDepth, 1, kMaxPly - 8);
    std::vector<std::thread> helpers;
    for (int id = 1; id < l.threads && moves.size() > 1; ++id) {
        std::vector<RootMove> own = moves;
        std::shuffle(own.begin() + 1, own.end(), rng);
        helpers.emplace_back(helperLoop, std::ref(shared), id, p, std::move(own), maxDepth + 1);
    }
    Searcher main(shared, 0);
    Iteration done;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        Iteration it;
        if (!searchRoot(main, p, moves, depth, it))
            break;
        done = it;
        if (std::abs(done.score) > kWinBound || moves.size() == 1)
            break;
        if (depth >= l.minDepth && softLimitReached(l, start, totalNodes(shared, main)))
            break;
    }
    shared.stop = true;
    for (std::thread& t : helpers)
        t.join();
    const bool cancelled = cancel && cancel->load();
    if (cancelled) {
        StrongOutcome o;
        o.cancelled = true;
        return o;
    }
    // The last complete iteration's best move leads; when not even the first
    // one finished, the best-ordered move stands.
    StrongOutcome o = outcomeOf(p, moves.front(), landOk, settings.diagonal);
    o.score = done.score;
    o.depth = done.depth;
    o.nodes = totalNodes(shared, main);
    return o;
}

// ---- One step at a time ----

StrongEngine::StrongEngine(std::size_t tableMegabytes) : table_(tableMegabytes) {}

SearchResult StrongEngine::stepFromPlan(ChainVisited& visited) {
    Plan& plan = *plan_;
    SearchResult r;
    r.hasMove = true;
    if (plan.next >= plan.jumps.size()) {
        plan_.reset();
        return r; // origin (0, 0): the chain ends
    }
    r.origin = plan.jumps[plan.next - 1];
    r.target = plan.jumps[plan.next];
    visited.at(r.origin) = 0;
    movePiece(plan.expected, r.origin, r.target);
    ++plan.next;
    return r;
}

SearchResult StrongEngine::startPlan(const StrongOutcome& move, const GameBoard& board,
                                     ChainVisited& visited) {
    SearchResult r;
    r.hasMove = true;
    r.value = move.score;
    if (move.endsChain) {
        plan_.reset();
        return r;
    }
    if (move.jumps.empty()) {
        r.origin = move.origin;
        r.target = move.target;
        plan_.reset();
        return r;
    }
    Plan plan;
    plan.expected = board;
    plan.jumps.push_back(move.origin);
    plan.jumps.insert(plan.jumps.end(), move.jumps.begin(), move.jumps.end());
    plan.next = 2; // the first jump is made now
    r.origin = move.origin;
    r.target = move.jumps.front();
    visited.at(r.origin) = 0;
    movePiece(plan.expected, r.origin, r.target);
    plan_ = std::move(plan);
    return r;
}

SearchResult StrongEngine::chooseStep(const GameBoard& board, const MovableMask& mask,
                                      ChainVisited& visited, bool chainFlag,
                                      const StrongSettings& settings, std::mt19937& rng,
                                      const SearchControl& control) {
    std::lock_guard lock(mutex_);
    if (chainFlag && plan_ && plan_->expected == board)
        return stepFromPlan(visited);
    plan_.reset();
    std::optional<Cell> piece;
    if (chainFlag) {
        const Bits marked = markedBits(mask) & sideBitsOf(board).side1;
        if (marked == 0)
            return {};
        piece = cellOf(std::countr_zero(marked));
    }
    const StrongOutcome move =
        strongSearch(board, piece, visited, settings, table_, rng, control.cancel);
    SearchResult r;
    if (move.cancelled) {
        r.cancelled = true;
        return r;
    }
    if (!move.hasMove)
        return r;
    r = startPlan(move, board, visited);
    r.nodes = move.nodes;
    return r;
}

StrongOutcome StrongEngine::wholeMove(const GameBoard& board, std::optional<Cell> chainPiece,
                                      const ChainVisited& visited, const StrongSettings& settings,
                                      std::mt19937& rng, const std::atomic<bool>* cancel) {
    std::lock_guard lock(mutex_);
    return strongSearch(board, chainPiece, visited, settings, table_, rng, cancel);
}

} // namespace talvern::ai
