// The kept work list: its block is used again, emptied, by the next one of
// the same tag; a nested one has its own; tags do not share.
#include "kept_vector.h"

#include <gtest/gtest.h>

namespace {

struct tag_a {};
struct tag_b {};

TEST(KeptVector, TheNextOneTakesTheBlockEmptied)
{
    const int *block = nullptr;
    {
        kept_vector<int, tag_a> k;
        EXPECT_TRUE(k.list.empty());
        for (int i = 0; i < 100; ++i)
            k.list.push_back(i);
        block = k.list.data();
    }
    kept_vector<int, tag_a> again;
    EXPECT_TRUE(again.list.empty());
    EXPECT_GE(again.list.capacity(), 100u);
    EXPECT_EQ(block, again.list.data());
    // another tag has a block of its own
    kept_vector<int, tag_b> other;
    EXPECT_TRUE(other.list.empty());
    EXPECT_NE(block, other.list.data());
}

TEST(KeptVector, NestedOnesKeepTheirOwnItems)
{
    kept_vector<int, tag_a> outer;
    outer.list.assign({1, 2, 3});
    {
        kept_vector<int, tag_a> inner;
        EXPECT_TRUE(inner.list.empty());
        inner.list.assign(50, 7);
        EXPECT_EQ((std::vector<int>{1, 2, 3}), outer.list);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), outer.list);
    {
        // the inner one's block was left behind, emptied on the next use
        kept_vector<int, tag_a> next;
        EXPECT_TRUE(next.list.empty());
        EXPECT_GE(next.list.capacity(), 50u);
    }
}

} // namespace
