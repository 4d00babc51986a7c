// The small list of sub-expressions and sub-statements: items in place up to
// its inline count, on the heap past it, the same reading either way.
#include "fe_small_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> read(const fe_small_list<int> &l)
{
    std::vector<int> out;
    for (int v : l)
        out.push_back(v);
    return out;
}

std::vector<int> read_backwards(const fe_small_list<int> &l)
{
    std::vector<int> out;
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        out.push_back(*it);
    return out;
}

TEST(SmallList, ReadsTheItemsInOrderAtEverySize)
{
    // empty, in place, at the inline count, one past it, well past it
    for (int n : {0, 1, 5, 6, 7, 13}) {
        SCOPED_TRACE(n);
        fe_small_list<int> l;
        std::vector<int> want;
        for (int i = 0; i < n; ++i) {
            l.push_back(i * 10 + 1);
            want.push_back(i * 10 + 1);
        }
        EXPECT_EQ(l.size(), size_t(n));
        EXPECT_EQ(l.empty(), n == 0);
        EXPECT_EQ(read(l), want);
        EXPECT_EQ(read_backwards(l), std::vector<int>(want.rbegin(), want.rend()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(l[size_t(i)], want[size_t(i)]);
        if (n > 0) {
            EXPECT_EQ(l.front(), want.front());
            EXPECT_EQ(l.back(), want.back());
        }
        // a copy reads the same
        fe_small_list<int> copy = l;
        EXPECT_EQ(read(copy), want);
    }
}

TEST(SmallList, PoppingBackAcrossTheInlineCountKeepsTheFirstItems)
{
    fe_small_list<int> l;
    for (int i = 1; i <= 8; ++i)
        l.push_back(i);
    l.pop_back();   // 7 left: still on the heap
    EXPECT_EQ(read(l), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    l.pop_back();   // back to the inline count
    EXPECT_EQ(read(l), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    l.push_back(70);   // past it again
    l.push_back(80);
    EXPECT_EQ(read(l), (std::vector<int>{1, 2, 3, 4, 5, 6, 70, 80}));
    l.pop_back();
    l.pop_back();
    l.pop_back();   // in place only
    EXPECT_EQ(read(l), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(l.back(), 5);
}

} // namespace
