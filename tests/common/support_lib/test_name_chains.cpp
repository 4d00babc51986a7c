// The index of table entries by name: every entry of a name is met on the
// chain of that name, in the order the entries were linked, while the chains
// double and entries leave from anywhere.
#include "name_chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct entry {
    std::string name;
    int order = 0;
    entry *name_next = nullptr;
    entry *name_prev = nullptr;
    uint32_t name_hash = 0;
};

// The orders of the entries of a name, as a lookup meets them.
std::vector<int> orders_of(const name_chains<entry> &chains, const std::string &name)
{
    std::vector<int> orders;
    for (entry *e = chains.first(name.c_str()); e; e = e->name_next)
        if (e->name == name)
            orders.push_back(e->order);
    return orders;
}

} // namespace

TEST(NameChains, EntriesOfANameInLinkOrderThroughEveryGrowth)
{
    name_chains<entry> chains;
    EXPECT_EQ(chains.first("a"), nullptr);
    // 3,000 names, five entries each, linked in turns: the chains double
    // from 256 to 8,192 on the way.
    constexpr int names = 3000, rounds = 5;
    std::vector<entry> entries(names * rounds);
    for (int r = 0; r < rounds; ++r)
        for (int n = 0; n < names; ++n) {
            entry &e = entries[size_t(r * names + n)];
            e.name = "name_" + std::to_string(n);
            e.order = r * names + n;
            chains.link(&e, e.name.c_str());
        }
    EXPECT_EQ(chains.count, uint64_t(names * rounds));
    EXPECT_GE(chains.size, 4096u);
    for (int n : {0, 1, 255, 256, 2047, 2999}) {
        SCOPED_TRACE(n);
        std::vector<int> expected;
        for (int r = 0; r < rounds; ++r)
            expected.push_back(r * names + n);
        EXPECT_EQ(orders_of(chains, "name_" + std::to_string(n)), expected);
    }
    EXPECT_TRUE(orders_of(chains, "name_3000").empty());

    // The first, a middle and the last entry of a name leave; an entry
    // taken off twice, or never linked, changes nothing.
    entry never;
    never.name = "name_7";
    for (int r : {0, 2, 4})
        chains.unlink(&entries[size_t(r * names + 7)]);
    chains.unlink(&entries[size_t(2 * names + 7)]);
    chains.unlink(&never);
    chains.unlink(nullptr);
    EXPECT_EQ(orders_of(chains, "name_7"), (std::vector<int>{names + 7, 3 * names + 7}));
    EXPECT_EQ(chains.count, uint64_t(names * rounds - 3));
    // relinked, an entry comes last
    chains.link(&entries[7], "name_7");
    EXPECT_EQ(orders_of(chains, "name_7"), (std::vector<int>{names + 7, 3 * names + 7, 7}));

    chains.clear();
    EXPECT_EQ(chains.first("name_7"), nullptr);
    EXPECT_EQ(chains.count, 0u);
}

// Names that differ in their first characters only, behind a long common
// tail, and the empty name (anonymous entries) have chains like any other.
TEST(NameChains, LongCommonTailsAndTheEmptyName)
{
    name_chains<entry> chains;
    std::vector<entry> entries(2000);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = i == 0 ? std::string() : std::to_string(i) + "_and_a_long_tail_the_names_all_share";
        entries[i].order = int(i);
        chains.link(&entries[i], entries[i].name.c_str());
    }
    size_t longest = 0;
    for (uint32_t b = 0; b < chains.size; ++b) {
        size_t length = 0;
        for (entry *e = chains.heads[b].head; e; e = e->name_next)
            ++length;
        longest = std::max(longest, length);
    }
    EXPECT_LE(longest, 16u);
    EXPECT_EQ(orders_of(chains, ""), std::vector<int>{0});
    EXPECT_EQ(orders_of(chains, entries[1999].name), std::vector<int>{1999});
    chains.clear();
}
