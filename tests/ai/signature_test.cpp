// The search's signature: node counts on the fixed positions. Both searches
// are deterministic, so a change of a count means the search now explores a
// different tree; such a change must be deliberate (and the fast search is
// compared with the plain one again). Node counts do not depend on the random
// generator.

#include "core/ai/search.h"
#include "positions.h"

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::ai;
using namespace talvern::testing;

namespace {

struct Signature {
    const char* position;
    int depth;
    SearchKind kind;
    std::uint64_t nodes;
};

std::uint64_t countNodes(const SearchPosition& p, int depth, SearchKind kind) {
    SearchOptions o;
    o.depth = depth;
    o.diagonal = p.diagonal;
    o.kind = kind;
    return analysePosition(p.board, p.mask, p.visited, p.chain, o).nodes;
}

const SearchPosition& positionNamed(const std::string& name) {
    static const std::vector<SearchPosition> positions = fixedPositions();
    for (const SearchPosition& p : positions)
        if (p.name == name)
            return p;
    throw std::invalid_argument(name);
}

constexpr SearchKind P = SearchKind::Plain;
constexpr SearchKind F = SearchKind::Fast;

const Signature kSignature[] = {
    {"start", 2, P, 42},    {"start", 3, P, 462},  {"middle", 3, P, 1873},
    {"chain", 4, P, 9777},  {"start", 7, F, 2656}, {"early", 7, F, 27461},
    {"middle", 7, F, 6657}, {"chain", 7, F, 2185}, {"near end", 7, F, 11216},
    {"middle", 5, F, 136},  {"chain", 5, F, 37},
};

TEST(Signature, NodeCountsOnFixedPositions) {
    for (const Signature& s : kSignature) {
        const std::uint64_t nodes = countNodes(positionNamed(s.position), s.depth, s.kind);
        EXPECT_EQ(nodes, s.nodes) << s.position << " depth " << s.depth
                                  << (s.kind == P ? " plain" : " fast");
        EXPECT_EQ(countNodes(positionNamed(s.position), s.depth, s.kind), nodes);
    }
}

} // namespace
