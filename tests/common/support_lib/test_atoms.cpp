// Interned strings and the null-safe text operations.
#include "atoms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(Atoms, OneCellPerDistinctText)
{
    atom_init();
    EXPECT_EQ(atom_find("abc_unique_1"), nullptr);
    atom a = atom_intern("abc_unique_1");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "abc_unique_1");
    std::string copy = "abc_unique_1";   // a different address holding the same text
    EXPECT_EQ(atom_intern(copy.c_str()), a);
    EXPECT_EQ(atom_find(copy.c_str()), a);
    EXPECT_NE(atom_intern("abc_unique_2"), a);

    uint32_t cells = atom_table_state().last_cell;
    atom_intern("abc_unique_1");
    atom_intern("abc_unique_2");
    EXPECT_EQ(atom_table_state().last_cell, cells);
}

// Texts of every length up to three steps of the table's eight-byte reading,
// each also changed at every one of its places: one cell per distinct text,
// the same atom for the same text at another address (each text sits at the
// end of its own allocation, so that a read past it shows).
TEST(Atoms, TextsOfEveryLengthAndEveryChangedPlace)
{
    atom_init();
    for (size_t n = 1; n <= 25; ++n) {
        SCOPED_TRACE(n);
        std::string base;
        for (size_t i = 0; i < n; ++i)
            base += char('a' + (i * 7 + n) % 26);
        base += "#";  // no text of another test ends so
        const atom a = atom_intern(base.c_str());
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a, base.c_str());
        const std::vector<char> copy(base.c_str(), base.c_str() + base.size() + 1);
        EXPECT_EQ(atom_intern(copy.data()), a);
        for (size_t at = 0; at <= n; ++at) {
            std::string changed = base;
            changed[at] = '\xe9';
            const std::vector<char> other(changed.c_str(), changed.c_str() + changed.size() + 1);
            EXPECT_EQ(atom_find(other.data()), nullptr) << at;
            const atom b = atom_intern(other.data());
            EXPECT_NE(b, a) << at;
            EXPECT_STREQ(b, changed.c_str());
            EXPECT_EQ(atom_find(changed.c_str()), b) << at;
        }
    }
}

TEST(Atoms, NoAtomForMissingOrEmptyText)
{
    EXPECT_EQ(atom_intern(nullptr), nullptr);
    EXPECT_EQ(atom_intern(""), nullptr);
    EXPECT_EQ(atom_find(nullptr), nullptr);
    EXPECT_EQ(atom_find(""), nullptr);
}

TEST(Atoms, Hash)
{
    EXPECT_EQ(atom_hash(""), 128);
    // One character c: t = 128 + c + P[128], h = t + P[t mod 256]; P[128] = 727.
    // "a" (97): t = 952, 952 mod 256 = 184, P[184] = 1103, h = 2055.
    EXPECT_EQ(atom_hash("a"), 2055);
    // A character above 127 counts as negative: 0xFF is -1, t = 854,
    // 854 mod 256 = 86, P[86] = 449, h = 1303.
    EXPECT_EQ(atom_hash("\xff"), 1303);
    const char *texts[] = {"x", "main", "struct_field_with_a_long_name", "\x80\x81\xfe"};
    for (const char *t : texts) {
        int32_t h = atom_hash(t);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, ATOM_BUCKETS);
        EXPECT_EQ(atom_hash(std::string(t).c_str()), h);
    }
}

TEST(Atoms, CellArrayGrowsAndEarlierAtomsStayValid)
{
    atom_init();
    std::vector<std::string> names;
    std::vector<atom> atoms;
    int growths = 0;
    for (int i = 0; i < 30000; ++i) {
        names.push_back("grow_name_" + std::to_string(i));
        atom_table_info before = atom_table_state();
        atoms.push_back(atom_intern(names.back().c_str()));
        atom_table_info after = atom_table_state();
        ASSERT_EQ(after.last_cell, before.last_cell + 1);
        // The array grows by 20000 exactly when the new cell is number 9999,
        // 29999, 49999, ... (the last index reached capacity - 1).
        if (after.last_cell % 20000 == 9999) {
            EXPECT_EQ(after.capacity, before.capacity + 20000) << after.last_cell;
            ++growths;
        } else {
            EXPECT_EQ(after.capacity, before.capacity) << after.last_cell;
        }
        EXPECT_EQ((after.capacity - 9999) % 20000, 0u);
    }
    EXPECT_GE(growths, 1);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_STREQ(atoms[i], names[i].c_str());
        ASSERT_EQ(atom_find(names[i].c_str()), atoms[i]);
    }
}

TEST(Atoms, LongTextGrowsTheBlockSize)
{
    atom_init();
    uint32_t size_before = atom_table_state().block_size;
    std::string big(150000, 'q');
    atom a = atom_intern(big.c_str());
    ASSERT_NE(a, nullptr);
    atom_table_info state = atom_table_state();
    EXPECT_EQ(state.block_size, size_before + 150001);   // 250001 on a fresh table
    EXPECT_EQ(state.block_fill, 150001u);
    // Later texts go right after it in the same block while they fit.
    atom b = atom_intern("after_the_big_text");
    EXPECT_EQ(b, a + 150001);
    EXPECT_EQ(atom_table_state().block_size, size_before + 150001);
    // Filling the block starts a new block of the same grown size: the first
    // chunk still fits (fill 200021), the second does not.
    std::string chunk(50000, 'r');
    atom last = nullptr;
    for (int i = 0; i < 2; ++i) {
        chunk[0] = char('a' + i);
        last = atom_intern(chunk.c_str());
    }
    EXPECT_EQ(atom_table_state().block_size, size_before + 150001);
    EXPECT_EQ(atom_table_state().block_fill, 50001u);
    EXPECT_STREQ(a, big.c_str());
    EXPECT_STREQ(last, chunk.c_str());
}

TEST(NullSafeText, OrEmptyAndCopy)
{
    EXPECT_STREQ(str_or_empty(nullptr), "");
    const char *t = "abc";
    EXPECT_EQ(str_or_empty(t), t);
    char out[8] = "junk";
    str_copy_safe(nullptr, out);
    EXPECT_STREQ(out, "");
    str_copy_safe("xyz", out);
    EXPECT_STREQ(out, "xyz");
}

TEST(NullSafeText, CompareSafe)
{
    struct row { const char *a; const char *b; int expected; };
    const row rows[] = {
        {nullptr, "a", -1}, {"a", nullptr, -1}, {nullptr, nullptr, -1},
        {"a", "b", -1}, {"b", "a", 1}, {"abc", "abc", 0}, {"", "", 0},
        {"ab", "a", 'b'}, {"a", "ab", -'b'},
        {"\xe9", "a", -23 - 'a'},   // 0xE9 read as -23
    };
    for (const row &r : rows)
        EXPECT_EQ(str_compare_safe(r.a, r.b), r.expected)
            << (r.a ? r.a : "(none)") << " / " << (r.b ? r.b : "(none)");
}

TEST(NullSafeText, EqualBlanks)
{
    struct row { const char *a; const char *b; int expected; };
    const row rows[] = {
        {"int  x", "intx", 0},
        {"intx", "int x", 1},
        {"\"a b\"", "\"ab\"", 1},
        {"\"a b\"", "\"a b\"", 0},
        {" a = 'x y' ", "a='x y'", 0},
        {"a\\\" b\"", "a\\\"b\"", 0},   // an escaped quote does not open a string
        {"ab", "abc", 'c'},
        {"a\\", "a\\z", 'z'},
        {nullptr, "a", 1},
        {"a", nullptr, 1},
        {"", "", 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(str_equal_blanks(r.a, r.b), r.expected)
            << (r.a ? r.a : "(none)") << " / " << (r.b ? r.b : "(none)");
}
