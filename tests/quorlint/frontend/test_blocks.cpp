// The growing array in fixed blocks that holds the recorded tokens and
// events: what is appended reads back as it was, at the same address,
// across the block boundaries, for plain records (blocks left as the
// allocator gives them) and for records that own memory.
#include "fe_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct plain_rec {
    uint32_t a = 7;
    uint16_t b = 9;
    uint8_t c = 0;
};

// Appends n items made by make(i) to a list of blocks of 4 and checks each
// item, the size, and that the first item never moved.
template <typename T, typename Make, typename Same>
void check_appends(size_t n, Make make, Same same)
{
    fe_blocks<T, 2> list;
    EXPECT_TRUE(list.empty());
    const T *first = nullptr;
    for (size_t i = 0; i < n; ++i) {
        list.push_back(make(i));
        if (i == 0)
            first = &list[0];
        EXPECT_EQ(&list[0], first) << "after " << i + 1 << " items";
        EXPECT_TRUE(same(list.back(), make(i))) << "item " << i;
    }
    ASSERT_EQ(list.size(), n);
    EXPECT_EQ(list.empty(), n == 0);
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(same(list[i], make(i))) << "item " << i << " of " << n;
    // the runs: from each item to the end of its block or of the list
    for (size_t i = 0; i < n; ++i) {
        size_t count = 0;
        const T *run = list.run_from(i, count);
        EXPECT_EQ(run, &list[i]) << "run from " << i;
        EXPECT_EQ(count, std::min(n - i, 4 - i % 4)) << "run from " << i << " of " << n;
    }
}

} // namespace

TEST(RecordBlocks, ItemsReadBackAcrossTheBlockBoundaries)
{
    static_assert(std::is_trivially_copyable_v<plain_rec> && std::is_trivially_destructible_v<plain_rec>);
    // empty, inside the first block, at its end, one past it, two blocks, one past them
    for (size_t n : {0u, 1u, 3u, 4u, 5u, 8u, 9u, 33u}) {
        SCOPED_TRACE(n);
        check_appends<plain_rec>(
            n, [](size_t i) { return plain_rec{uint32_t(i * 3 + 1), uint16_t(i), uint8_t(i & 1)}; },
            [](const plain_rec &x, const plain_rec &y) { return x.a == y.a && x.b == y.b && x.c == y.c; });
        // a record appended as it is default-made keeps its initial values
        check_appends<plain_rec>(
            n, [](size_t) { return plain_rec(); },
            [](const plain_rec &x, const plain_rec &) { return x.a == 7 && x.b == 9 && x.c == 0; });
        // records that own memory (long texts live on the heap)
        check_appends<std::string>(
            n, [](size_t i) { return std::string(40, char('a' + i % 26)) + std::to_string(i); },
            [](const std::string &x, const std::string &y) { return x == y; });
    }
}
