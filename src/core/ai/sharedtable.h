#pragma once
// The strong search's transposition table, shared by its threads without
// locks: each slot holds the position's key exclusive-ored with the packed
// entry, and the entry, so a slot torn by two threads writing at once reads
// as a miss rather than as a wrong entry. Keys are 64-bit hashes of the turned
// position; a move found in an entry is only ever used to order the moves
// generated for the position, never played unchecked.
//
// The size is given in megabytes and rounded down to a power of two slots.

#include "race.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace talvern::ai {

enum class TableBound : std::uint8_t { None = 0, Upper = 1, Lower = 2, Exact = 3 };

struct TableHit {
    int score = 0;
    int depth = -1;
    TableBound bound = TableBound::None;
    int from = kNoCell;
    int to = kNoCell;
};

std::uint64_t raceKey(const RacePos& p);

class SharedTable {
public:
    explicit SharedTable(std::size_t megabytes);

    bool probe(std::uint64_t key, TableHit& hit) const;
    void store(std::uint64_t key, int score, int depth, TableBound bound, int from, int to);
    void clear();
    // A new search: older entries give way first.
    void nextGeneration() { generation_ = (generation_ + 1) & 0x3f; }
    std::size_t bytes() const { return count_ * 2 * sizeof(std::uint64_t); }

private:
    // Two words per slot (the check, then the data), read and written
    // through std::atomic_ref. The memory comes zeroed from the system, page
    // by page as it is first touched, so a large table costs nothing to make.
    struct FreeWords {
        void operator()(std::uint64_t* p) const;
    };
    std::unique_ptr<std::uint64_t[], FreeWords> words_;
    std::size_t count_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace talvern::ai
