/*
 * Implements the lock-free table. raceKey hashes a position, and the key's low bits choose a slot.
 * Each entry is packed into one word and stored beside key ^ data, so probe accepts a slot only
 * while the two words still agree. store decides replacement by generation and depth.
 */
#include "sharedtable.h"

#include <bit>
#include <cstdlib>
#include <new>

namespace talvern::ai {

namespace {

// The splitmix64 finaliser: it spreads every input bit over the low bits that choose a slot.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// data: score (16 bits, biased), depth (8), bound (2), from (7), to (7), generation (6).
std::uint64_t pack(int score, int depth, TableBound bound, int from, int to, std::uint32_t gen) {
    // The score is biased by 32768 into 16 bits, and from and to are stored plus one, so -1 packs
    // as 0 and unpacks back to -1.
    return (static_cast<std::uint64_t>(score + 32768) & 0xffff) |
           (static_cast<std::uint64_t>(depth & 0xff) << 16) |
           (static_cast<std::uint64_t>(bound) << 24) |
           (static_cast<std::uint64_t>((from + 1) & 0x7f) << 26) |
           (static_cast<std::uint64_t>((to + 1) & 0x7f) << 33) |
           (static_cast<std::uint64_t>(gen & 0x3f) << 40);
}

TableHit unpack(std::uint64_t d) {
    TableHit h;
    h.score = static_cast<int>(d & 0xffff) - 32768;
    h.depth = static_cast<std::int8_t>((d >> 16) & 0xff);
    h.bound = static_cast<TableBound>((d >> 24) & 0x3);
    h.from = static_cast<int>((d >> 26) & 0x7f) - 1;
    h.to = static_cast<int>((d >> 33) & 0x7f) - 1;
    return h;
}

std::uint32_t generationOf(std::uint64_t d) {
    return static_cast<std::uint32_t>((d >> 40) & 0x3f);
}

} // namespace

std::uint64_t raceKey(const RacePos& p) {
    return mix(p.us ^ mix(p.them + 0x9e3779b97f4a7c15ull));
}

void SharedTable::FreeWords::operator()(std::uint64_t* p) const {
    std::free(p);
}

SharedTable::SharedTable(std::size_t megabytes) {
    const std::size_t wanted = megabytes * 1024 * 1024 / (2 * sizeof(std::uint64_t));
    // count_ is a power of two and at least 2, so key & (count_ - 1) picks a slot; for example, 1
    // megabyte gives 65536 slots.
    count_ = wanted < 2 ? 2 : std::bit_floor(wanted);
    auto* words = static_cast<std::uint64_t*>(std::calloc(count_ * 2, sizeof(std::uint64_t)));
    if (!words)
        throw std::bad_alloc();
    words_.reset(words);
}

bool SharedTable::probe(std::uint64_t key, TableHit& hit) const {
    std::uint64_t* slot = &words_[2 * (key & (count_ - 1))];
    const std::uint64_t data = std::atomic_ref(slot[1]).load(std::memory_order_relaxed);
    // A slot whose check word does not give back the key, or whose data is 0 (never written, or
    // cleared), is a miss.
    if ((std::atomic_ref(slot[0]).load(std::memory_order_relaxed) ^ data) != key || data == 0)
        return false;
    hit = unpack(data);
    return true;
}

void SharedTable::store(std::uint64_t key, int score, int depth, TableBound bound, int from,
                        int to) {
    std::uint64_t* slot = &words_[2 * (key & (count_ - 1))];
    const std::uint64_t old = std::atomic_ref(slot[1]).load(std::memory_order_relaxed);
    const bool sameKey = (std::atomic_ref(slot[0]).load(std::memory_order_relaxed) ^ old) == key;
    // An entry of the current generation for another position is kept when its depth exceeds the
    // new one by more than 2; otherwise the new entry overwrites it.
    if (old != 0 && generationOf(old) == generation_ && !sameKey && unpack(old).depth > depth + 2)
        return;
    // A store without a move keeps the move already known for the same position.
    if (sameKey && from == kNoCell) {
        const TableHit h = unpack(old);
        from = h.from;
        to = h.to;
    }
    const std::uint64_t data = pack(score, depth, bound, from, to, generation_);
    // A reader that sees one of these two words without the other finds a mismatched key and
    // misses.
    std::atomic_ref(slot[1]).store(data, std::memory_order_relaxed);
    std::atomic_ref(slot[0]).store(key ^ data, std::memory_order_relaxed);
}

void SharedTable::clear() {
    for (std::size_t i = 0; i < 2 * count_; ++i)
        std::atomic_ref(words_[i]).store(0, std::memory_order_relaxed);
}

} // namespace talvern::ai
