// The pool of released records: a record marked released is handed out
// again by a later constructor of its size in its own arena, never before
// the next allocation, never twice, and never outside the arena.
#include "model_builders.h"
#include "model_internal.h"

#include "address_set.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// The pool without quarantine, so that a released record is handed out at
// the next allocation of its size; the quarantine of the build back after.
struct pool_fixture : model_fixture {
    size_t kept_quarantine = 0;
    void SetUp() override
    {
        model_fixture::SetUp();
        kept_quarantine = model_pool_quarantine(0);
    }
    void TearDown() override
    {
        model_pool_quarantine(kept_quarantine);
        model_fixture::TearDown();
    }
};

TEST_F(pool_fixture, AReleasedRecordIsHandedOutAgainZeroedAndNoLongerReleased)
{
    type_node *pointee = int_type();
    type_node *pointer = ptr(pointee);
    const uint64_t records = CPP_table_record_count(&table);
    type_node *slot = pointer;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(model_released(pointer));
    EXPECT_TRUE(model_released(pointee));
    EXPECT_EQ(model_pool_free_count(&table), 2u); // the two nodes; payloads may be shared, they stay

    // Two new nodes take the two released ones, in either order, as fresh
    // records: the fixed words of a new node, no payload left over.
    type_node *first = CPP_make_type(TYPE_VOID, nullptr, 0, nullptr);
    type_node *second = CPP_make_type(TYPE_VOID, nullptr, 1, nullptr);
    const std::set<type_node *> taken{first, second};
    EXPECT_EQ(taken, (std::set<type_node *>{pointer, pointee}));
    for (type_node *node : {first, second}) {
        EXPECT_FALSE(model_released(node));
        EXPECT_EQ(node->kind, uint32_t(TYPE_VOID));
        EXPECT_EQ(node->payload, nullptr);
        EXPECT_EQ(node->next_spec, nullptr);
        EXPECT_EQ(node->word1, 6);
        EXPECT_EQ(node->word3, -1);
    }
    EXPECT_EQ(second->owner.in_class, 1u);
    EXPECT_EQ(CPP_table_record_count(&table), records); // no new room
    EXPECT_EQ(model_pool_free_count(&table), 0u);
    // Released again, each goes back once.
    slot = first;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_TRUE(model_released(first));
    EXPECT_EQ(model_pool_free_count(&table), 1u);
}

TEST_F(pool_fixture, EachSizeHasItsOwnFreeList)
{
    // 40 and 48 bytes share the 48-byte list; 64 has a list of its own.
    void *small = CPP_model_alloc(48);
    void *large = CPP_model_alloc(64);
    model_mark_released(small);
    model_mark_released(large);
    EXPECT_EQ(model_pool_free_count(&table), 2u);
    EXPECT_EQ(CPP_model_alloc(40), small);
    EXPECT_EQ(CPP_model_alloc(64), large);
    void *fresh = CPP_model_alloc(48);
    EXPECT_NE(fresh, small);
    EXPECT_NE(fresh, large);
}

TEST_F(pool_fixture, RecordsUpTo1024BytesArePooledLargerOnesStay)
{
    struct bound_case {
        size_t size;
        bool pooled;
    };
    const bound_case cases[] = {{1, true}, {16, true}, {1024, true}, {1025, false}, {4096, false}};
    for (const bound_case &c : cases) {
        auto *record = static_cast<unsigned char *>(CPP_model_alloc(c.size));
        std::memset(record, 0xA5, c.size);
        model_mark_released(record);
        EXPECT_EQ(model_pool_free_count(&table), c.pooled ? 1u : 0u) << c.size;
        auto *next = static_cast<unsigned char *>(CPP_model_alloc(c.size));
        EXPECT_EQ(next == record, c.pooled) << c.size;
        // a record handed out again is zeroed over its whole size
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(next[i], 0) << c.size << " byte " << i;
    }
}

TEST_F(pool_fixture, ARecordReleasedTwiceIsHandedOutOnce)
{
    type_node *shared = int_type();
    type_node *p = ptr(shared);
    type_node *q = ptr(shared);
    type_node *slot = p;
    CPP_free_type(&slot, &table, 0, 0, 0);
    slot = q;
    CPP_free_type(&slot, &table, 0, 0, 0);
    model_mark_released(shared);
    EXPECT_EQ(model_pool_free_count(&table), 3u); // p, q and shared once
    std::set<type_node *> taken;
    for (int i = 0; i < 4; ++i)
        taken.insert(CPP_make_type(TYPE_VOID, nullptr, 0, nullptr));
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken.count(shared) + taken.count(p) + taken.count(q), 3u);
}

TEST_F(pool_fixture, ARecordWaitsForTheNextAllocationAndReadsAsBeforeUntilThen)
{
    // The walks of a release meet released records again: nothing of a
    // record changes at its release.
    type_node *type = int_type();
    base_payload *payload = CPP_base_of(type);
    model_mark_released(type);
    EXPECT_EQ(type->kind, uint32_t(TYPE_BASE));
    EXPECT_EQ(type->payload, payload);
    EXPECT_EQ(type->word1, 6);
}

TEST_F(pool_fixture, TheQuarantineHoldsRecordsBackInOrder)
{
    model_pool_quarantine(2);
    std::vector<void *> released;
    for (int i = 0; i < 3; ++i) {
        released.push_back(CPP_model_alloc(32));
        model_mark_released(released.back());
    }
    // Three released, two held back: the oldest alone is free.
    EXPECT_EQ(model_pool_free_count(&table), 1u);
    EXPECT_EQ(CPP_model_alloc(32), released[0]);
    void *fresh = CPP_model_alloc(32);
    EXPECT_NE(fresh, released[1]);
    EXPECT_NE(fresh, released[2]);
    // Lowering the quarantine lets the held ones go.
    model_pool_quarantine(0);
    EXPECT_EQ(model_pool_free_count(&table), 2u);
}

TEST_F(pool_fixture, ARecordGoesBackToItsOwnArenaOnly)
{
    symbol_table other{};
    CPP_table_init(&other, "Driver");
    void *in_other = CPP_model_alloc(32);
    model_mark_released(in_other);
    EXPECT_EQ(model_pool_free_count(&other), 1u);
    CPP_select_table(&table);
    EXPECT_EQ(model_pool_free_count(&table), 0u);
    EXPECT_NE(CPP_model_alloc(32), in_other);
    // The other table's release forgets its free records; this table's
    // records and marks stay.
    void *here = CPP_model_alloc(32);
    model_mark_released(here);
    CPP_table_free(&other);
    EXPECT_EQ(model_pool_free_count(&other), 0u);
    EXPECT_TRUE(model_released(here));
    CPP_select_table(&table);
    EXPECT_EQ(model_pool_free_count(&table), 1u);
    EXPECT_EQ(CPP_model_alloc(32), here);
}

TEST_F(pool_fixture, ATableFreeEmptiesItsPool)
{
    std::vector<void *> records;
    for (int i = 0; i < 100; ++i)
        records.push_back(CPP_model_alloc(32));
    for (void *record : records)
        model_mark_released(record);
    EXPECT_EQ(model_pool_free_count(&table), 100u);
    CPP_table_free(&table);
    EXPECT_EQ(model_pool_free_count(&table), 0u);
    CPP_select_table(&table);
    void *fresh = CPP_model_alloc(32);
    EXPECT_FALSE(model_released(fresh));
    EXPECT_EQ(CPP_table_record_count(&table), 1u);
}

TEST_F(pool_fixture, RecordsMadeOutsideTheArenaAreMarkedButNeverPooled)
{
    type_node local{};
    local.kind = TYPE_BASE;
    model_mark_released(&local);
    EXPECT_TRUE(model_released(&local));
    EXPECT_EQ(model_pool_free_count(&table), 0u);
    // An address inside a record is no record of its own.
    auto *record = static_cast<char *>(CPP_model_alloc(64));
    model_mark_released(record + 16);
    EXPECT_EQ(model_pool_free_count(&table), 0u);
}

TEST_F(pool_fixture, AReleasedSymbolGivesBackItsValueWhenHandedOutAgain)
{
    symbol_rec *symbol = CPP_make_symbol(A("v"), int_type(), 0, nullptr, nullptr);
    symbol->init = init_value_make(1, "3");
    // released by hand, as the merging of declarators does, with its value
    model_mark_released(symbol);
    symbol_rec *again = CPP_make_symbol(A("w"), nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(again, symbol);
    EXPECT_EQ(again->init, nullptr);
    EXPECT_EQ(again->name, A("w"));
}

// Released and made again, the temporary types of an analysis take no new
// room: the records of a thousand rounds are those of the first.
TEST_F(pool_fixture, TemporaryTypesOfRepeatedRoundsTakeNoNewRoom)
{
    uint64_t after_first = 0;
    for (int round = 0; round < 1000; ++round) {
        for (int i = 0; i < 20; ++i)
            CPP_level_push(ptr(ptr(int_type())), 1);
        CPP_level_free_all(1, &table, 1);
        if (round == 0)
            after_first = CPP_table_record_count(&table);
    }
    EXPECT_EQ(CPP_table_record_count(&table), after_first);
    EXPECT_EQ(after_first, 20u * 6); // three nodes and three payloads a type
}

// Released one by one (not as temporaries), a node's payload stays: a copy
// of a node may share it.
TEST_F(pool_fixture, APayloadGoesOnlyWithATemporaryType)
{
    type_node *type = ptr(int_type());
    const uint64_t records = CPP_table_record_count(&table);
    type_node *slot = type;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_EQ(model_pool_free_count(&table), 2u);
    ptr(int_type());
    EXPECT_EQ(CPP_table_record_count(&table), records + 2);
}

// The set of released records forgets a record handed out again: every
// other address of its run of slots must still be found.
TEST(ReleasedRecordSet, ErasedAddressesGoAndTheOthersStay)
{
    address_set set;
    std::vector<char> room(16 * 3000);
    std::vector<const void *> addresses;
    for (size_t i = 0; i < 3000; ++i)
        addresses.push_back(room.data() + 16 * i);
    for (const void *a : addresses)
        EXPECT_TRUE(set.insert(a));
    EXPECT_FALSE(set.insert(addresses[7]));
    EXPECT_FALSE(set.erase(nullptr));
    EXPECT_FALSE(set.erase(room.data() + 8)); // never inserted
    std::vector<const void *> order = addresses;
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    const std::set<const void *> erased(order.begin(), order.begin() + 2000);
    for (const void *a : erased)
        EXPECT_TRUE(set.erase(a));
    EXPECT_EQ(set.size(), 1000u);
    for (const void *a : addresses)
        ASSERT_EQ(set.contains(a), erased.count(a) == 0);
    for (const void *a : erased)
        EXPECT_FALSE(set.erase(a));
    for (const void *a : erased)
        EXPECT_TRUE(set.insert(a));
    for (const void *a : addresses)
        ASSERT_TRUE(set.contains(a));
    EXPECT_EQ(set.size(), 3000u);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build poisons a released record from the next allocation
// until it is handed out again: a use after the release is reported.
TEST_F(pool_fixture, AUseAfterTheReleaseIsReportedBySanitizer)
{
    model_pool_quarantine(8192);
    EXPECT_DEATH(
        {
            type_node *type = int_type();
            type_node *slot = type;
            CPP_free_type(&slot, &table, 0, 0, 0);
            int_type();
            volatile uint32_t kind = type->kind;
            (void)kind;
        },
        "use-after-poison");
}
#endif

} // namespace
