// The stable sort for nearly ordered lists: the same order as
// std::stable_sort whether it finishes by moving items back or hands the
// rest over at its bound, items of equal keys in their first order.
#include "fe_nearly_sorted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct item {
    unsigned key;
    int tag;   // the item's first place: tells equal keys apart
};

std::vector<item> items(const std::vector<unsigned> &keys)
{
    std::vector<item> v;
    for (size_t i = 0; i < keys.size(); ++i)
        v.push_back({keys[i], int(i)});
    return v;
}

std::string text(const std::vector<item> &v)
{
    std::string s;
    for (const item &i : v)
        s += std::to_string(i.key) + "/" + std::to_string(i.tag) + " ";
    return s;
}

std::string expected(std::vector<item> v)
{
    std::stable_sort(v.begin(), v.end(), [](const item &a, const item &b) { return a.key < b.key; });
    return text(v);
}

std::string sorted(std::vector<item> v, size_t most)
{
    fe_sort_nearly_sorted(v, [](const item &i) { return i.key; }, most);
    return text(v);
}

// the moves an insertion sort makes: the pairs out of order
size_t inversions(const std::vector<unsigned> &k)
{
    size_t n = 0;
    for (size_t i = 0; i < k.size(); ++i)
        for (size_t j = i + 1; j < k.size(); ++j)
            n += k[j] < k[i];
    return n;
}

TEST(NearlySorted, SameOrderAsStableSortAtEveryBound)
{
    const std::vector<std::vector<unsigned>> cases = {
        {},
        {7},
        {1, 2, 3, 4},                   // in order
        {1, 3, 2, 4},                   // one pair swapped
        {2, 3, 4, 5, 1},                // the last item belongs first
        {5, 1, 2, 3, 4},                // the first item belongs last
        {4, 3, 2, 1},                   // reversed
        {2, 1, 2, 1, 2, 1},             // equal keys, interleaved
        {3, 3, 1, 3, 1, 2, 2, 1},       // equal keys moved past larger ones
        {0, 0, 0, 0},                   // all equal
        {4294967295u, 0, 4294967295u},  // the extremes of the key
    };
    for (const auto &keys : cases) {
        const std::vector<item> v = items(keys);
        const size_t need = inversions(keys);
        // no moves at all, one short of the moves needed (the rest sorted
        // the usual way), exactly enough, and the replay's own bound
        for (size_t most : {size_t(0), need ? need - 1 : 0, need, fe_nearly_sorted_bound(keys.size())})
            EXPECT_EQ(sorted(v, most), expected(v)) << "keys of " << keys.size() << ", bound " << most;
    }
}

TEST(NearlySorted, LongReversedListHandedOverAtTheBound)
{
    // n*(n-1)/2 moves would be needed: far past the bound, so the cost stays linear
    std::vector<unsigned> keys;
    for (unsigned k = 3000; k > 0; --k)
        keys.push_back(k / 3);   // groups of equal keys
    const std::vector<item> v = items(keys);
    EXPECT_EQ(sorted(v, fe_nearly_sorted_bound(v.size())), expected(v));
}

} // namespace
