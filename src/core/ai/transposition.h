#pragma once
// Transposition table of the fast search. The value of a side-2 node, and of a
// side-1 node outside a chain, depends only on the two sides' pieces and the
// node number (the depth limit and the Diagonal rule are fixed for one search),
// so entries are keyed by exactly these and store alpha-beta bounds. Chain
// positions, whose value also depends on the cells already left, are never
// stored. Keys are compared in full, so a hash collision never returns a
// wrong entry.

#include "bitboard.h"

#include <cstdint>
#include <vector>

namespace talvern::ai {

enum class Bound : std::uint8_t { None, Upper, Lower, Exact };

struct TableEntry {
    Bits side1 = 0;
    Bits side2 = 0;
    double value = 0.0;
    std::int8_t node = 0; // 0: empty slot
    Bound bound = Bound::None;
    std::int8_t from = kNoCell; // best move found, for ordering
    std::int8_t to = kNoCell;
};

class TranspositionTable {
public:
    // log2Size 0: no table; find finds nothing and store keeps nothing.
    explicit TranspositionTable(int log2Size);

    const TableEntry* find(const SideBits& pos, int node) const;
    void store(const SideBits& pos, int node, double value, Bound bound, int from, int to);

private:
    std::size_t slotOf(const SideBits& pos, int node) const;

    std::vector<TableEntry> entries_;
    int shift_;
};

} // namespace talvern::ai
