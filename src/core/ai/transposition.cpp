/*
 * A direct-mapped table: each position and node number hashes to exactly one slot, find returns
 * that slot only when its stored key matches in full, and store overwrites the slot. With log2Size
 * 0 the vector is empty and both calls do nothing.
 */
#include "transposition.h"

namespace talvern::ai {

// The shift keeps the top log2Size bits of the hash as the slot index; log2Size 20 gives 1 << 20
// slots and a shift of 44.
TranspositionTable::TranspositionTable(int log2Size)
    : entries_(log2Size > 0 ? std::size_t{1} << log2Size : 0), shift_(64 - log2Size) {}

std::size_t TranspositionTable::slotOf(const SideBits& pos, int node) const {
    std::uint64_t h = pos.side1 * 0x9E3779B97F4A7C15ULL;
    // The node number is folded into side2's term, so the same pieces at different nodes usually
    // land in different slots.
    h ^= (pos.side2 + static_cast<std::uint64_t>(node)) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return static_cast<std::size_t>(h >> shift_);
}

const TableEntry* TranspositionTable::find(const SideBits& pos, int node) const {
    if (entries_.empty())
        return nullptr;
    const TableEntry& e = entries_[slotOf(pos, node)];
    if (e.node == node && e.side1 == pos.side1 && e.side2 == pos.side2)
        return &e;
    return nullptr;
}

void TranspositionTable::store(const SideBits& pos, int node, double value, Bound bound, int from,
                               int to) {
    if (entries_.empty())
        return;
    // Replaces whatever the slot held, whatever its node or bound, so the earlier entry is lost.
    TableEntry& e = entries_[slotOf(pos, node)];
    e = {pos.side1,
         pos.side2,
         value,
         static_cast<std::int8_t>(node),
         bound,
         static_cast<std::int8_t>(from),
         static_cast<std::int8_t>(to)};
}

} // namespace talvern::ai
