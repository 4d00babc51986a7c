// The walks' work stack in fixed chunks: items pop in the reverse order of
// their pushes across the chunk boundaries, a range pushed reversed leaves
// its first item on top, and a cleared or trimmed stack works as a new one.
#include "fe_work_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct item {
    uint32_t value = 0;
    uint16_t tag = 0;
};

// Pushes n items, then pops them all and checks each against a vector
// doing the same; pushes and pops interleave around every boundary.
void check_stack(fe_work_stack<item, 4> &s, size_t n)
{
    std::vector<item> model;
    EXPECT_TRUE(s.empty());
    for (size_t i = 0; i < n; ++i) {
        s.push_back({uint32_t(i), uint16_t(i * 7)});
        model.push_back({uint32_t(i), uint16_t(i * 7)});
        EXPECT_EQ(s.back().value, i);
        // a pop and a push again at every step: across a boundary too
        s.pop_back();
        model.pop_back();
        EXPECT_EQ(s.empty(), model.empty());
        if (!model.empty()) {
            EXPECT_EQ(s.back().value, model.back().value) << "after popping item " << i;
        }
        s.push_back({uint32_t(i), uint16_t(i * 7)});
        model.push_back({uint32_t(i), uint16_t(i * 7)});
    }
    while (!model.empty()) {
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back().value, model.back().value);
        EXPECT_EQ(s.back().tag, model.back().tag);
        s.pop_back();
        model.pop_back();
    }
    EXPECT_TRUE(s.empty());
}

} // namespace

TEST(WorkStack, PopsInReverseAcrossTheChunkBoundaries)
{
    // empty, inside the first chunk, at its end, one past it, two chunks, one past them, many
    for (size_t n : {0u, 1u, 3u, 4u, 5u, 8u, 9u, 1000u}) {
        SCOPED_TRACE(n);
        fe_work_stack<item, 4> s;
        check_stack(s, n);
        // the chunks kept from the first use serve the second one alike
        check_stack(s, n);
    }
}

TEST(WorkStack, ARangePushedReversedLeavesItsFirstOnTop)
{
    fe_work_stack<item, 4> s;
    s.push_back({100, 0});
    const std::vector<item> seq = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    s.push_reversed(seq.begin(), seq.end());
    s.push_reversed(seq.begin(), seq.begin());   // an empty range pushes nothing
    for (uint32_t want : {1u, 2u, 3u, 4u, 5u, 6u, 100u}) {
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back().value, want);
        s.pop_back();
    }
    EXPECT_TRUE(s.empty());
}

TEST(WorkStack, AClearedOrTrimmedStackStartsEmpty)
{
    fe_work_stack<item, 4> s;
    for (uint32_t i = 0; i < 10; ++i)
        s.push_back({i, 0});
    s.clear();
    EXPECT_TRUE(s.empty());
    check_stack(s, 9);
    for (uint32_t i = 0; i < 10; ++i)
        s.push_back({i, 0});
    // the chunks past the first are given back; the stack works on
    s.clear_and_trim(1);
    EXPECT_TRUE(s.empty());
    check_stack(s, 13);
    s.clear_and_trim(0);
    check_stack(s, 5);
}
