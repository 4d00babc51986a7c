// Records, symbol tables, name hashing and release.
#include "model_builders.h"

#include <cstring>

namespace {

// These tests check the records behind the symbol table, from hashing a name to releasing the
// types it leads to. A name hashes to two digits that pick a bucket, declarations join that
// bucket's chain, and lookups walk the chain comparing names. The release tests call CPP_free_type
// through a slot, which is set to null when the type goes and left alone when the flags hold it
// back. The fixture's table is shared by the steps of a test, so the order of declarations and
// releases matters.
struct hash_case {
    const char *name;
    int32_t s;
    int32_t l;
};

// Both halves are remainders by ten: "ab" sums to 195 and has length 2, giving s = 5, l = 2 and
// bucket 5 * 10 + 2 = 52. Ten values for each half give the 100 buckets checked below.
TEST(NameHash, SumsAndLengthsGiveTheBucket)
{
    const hash_case cases[] = {
        {"ab", 5, 2},          // 97 + 98 = 195
        {"", 0, 0},            // empty name: bucket 0
        {"x", 0, 1},           // 120
        {"abcdefghij", 5, 0},  // 1045, length 10
        {"\xE9t\xE9", 2, 3},   // 233 + 116 + 233 = 582 read as unsigned bytes
        {"\xFF\xFF\xFF", 5, 3} // 765: never negative
    };
    for (const hash_case &c : cases) {
        // Neither half can be -1, so an output that the hash failed to write shows up in the
        // comparison.
        int32_t s = -1;
        int32_t l = -1;
        CPP_name_hash(c.name, &s, &l);
        EXPECT_EQ(s, c.s) << c.name;
        EXPECT_EQ(l, c.l) << c.name;
        int32_t bucket = CPP_name_bucket(c.name);
        EXPECT_EQ(bucket, c.s * 10 + c.l);
        // Bytes read as signed would break this: three \xFF would sum to -3, and the bucket would
        // be -3 * 10 + 3 = -27, before the start of the array.
        EXPECT_GE(bucket, 0);
        EXPECT_LT(bucket, 100);
    }
    int32_t s = -1;
    int32_t l = -1;
    // A null name still writes both outputs, with the same result as an empty name.
    CPP_name_hash(nullptr, &s, &l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 0);
}

TEST_F(model_fixture, NamesWithHighBytesAreStoredAndFound)
{
    // A hex escape runs on through every following hex digit. It ends here because l and m are not
    // hex digits; a letter from a to f in that place would be swallowed.
    decl_entry *entry = declare(&table, REGION_ORDINARY, "\xC3\xA9l\xC3\xA9ment", int_type());
    EXPECT_EQ(CPP_find_symbol("\xC3\xA9l\xC3\xA9ment", &table, nullptr), entry);
}

TEST_F(model_fixture, NamesSharingABucketAreToldApart)
{
    // "ab" and "ba": same sum, same length.
    ASSERT_EQ(CPP_name_bucket("ab"), CPP_name_bucket("ba"));
    decl_entry *ab = declare(&table, REGION_ORDINARY, "ab", int_type());
    decl_entry *ba = declare(&table, REGION_ORDINARY, "ba", char_type());
    EXPECT_EQ(CPP_find_symbol("ab", &table, nullptr), ab);
    EXPECT_EQ(CPP_find_symbol("ba", &table, nullptr), ba);
    // Index 52 comes from s = 5 and l = 2. New entries go in at the tail, so the older "ab" stays
    // at the head.
    EXPECT_EQ(table.ordinary[52].head, ab);
    EXPECT_EQ(table.ordinary[52].tail, ba);
}

TEST_F(model_fixture, NewTypesCarryTheirFixedWords)
{
    type_node *type = CPP_make_type(TYPE_BASE, nullptr, 1, nullptr);
    EXPECT_EQ(type->word1, 6);
    EXPECT_EQ(type->word2, 0);
    EXPECT_EQ(type->word3, -1);
    // The third constructor argument ends up in owner.in_class; the fourth is the owning scope
    // type, null here.
    EXPECT_EQ(type->owner.in_class, 1u);
    enumerator_rec *e = CPP_make_enumerator(A("E"), nullptr, nullptr, nullptr);
    // A bytewise comparison, so the whole value must match pint_zero, while value_known separately
    // says that no value has been set.
    EXPECT_EQ(std::memcmp(&e->value, &pint_zero, sizeof(pint)), 0);
    EXPECT_EQ(e->value_known, 0u);
}

TEST_F(model_fixture, UnionPayloadCountsItsMembers)
{
    symbol_rec *symbol = CPP_make_symbol(A("m"), int_type(), 1, nullptr, nullptr);
    member_cell *cell = CPP_make_member_cell(symbol, ACCESS_PUBLIC, 0, nullptr, nullptr);
    union_payload *payload = CPP_make_union_payload(nullptr, A("U"), cell);
    // The payload takes its count and its last member from the cell passed in: a lone cell is both
    // first and last, and a null one gives zero and null.
    EXPECT_EQ(payload->member_count, 1u);
    EXPECT_EQ(payload->first_member, cell);
    EXPECT_EQ(payload->last_member, cell);
    union_payload *empty = CPP_make_union_payload(nullptr, A("V"), nullptr);
    EXPECT_EQ(empty->member_count, 0u);
    EXPECT_EQ(empty->last_member, nullptr);
}

TEST_F(model_fixture, FriendOfTheAnalysedUnitBefriendsIt)
{
    // Builds a new friend target and a new Host on each call, so the second answer cannot come
    // from a flag left by the first.
    auto friend_class = [&](const char *friend_name) {
        type_node *target = aggregate(&table, TYPE_CLASS, friend_name, {});
        type_node *cls = aggregate(&table, TYPE_CLASS, "Host", {{nullptr, target, ACCESS_PUBLIC, STORAGE_FRIEND}});
        return CPP_class_of(cls)->befriends_unit;
    };
    // The fixture's unit is named "Driver", and the flag is set when the friend's name equals the
    // unit name.
    EXPECT_EQ(friend_class("Driver"), 1u);
    EXPECT_EQ(friend_class("Other"), 0u);
    // The old records are released before the table starts again under another unit name. The same
    // two friends must then give the opposite answers.
    CPP_table_free(&table);
    CPP_table_init(&table, "Other");
    EXPECT_EQ(friend_class("Driver"), 0u);
    EXPECT_EQ(friend_class("Other"), 1u);
}

TEST_F(model_fixture, ScopeNamesAreAddedOnce)
{
    CPP_add_scope_name(A("N"), &table);
    type_node *first = CPP_find_scope_type(A("N"), &table);
    ASSERT_NE(first, nullptr);
    // A scope name is represented by a function type without a payload, so code that meets this
    // kind must allow for a null payload.
    EXPECT_EQ(first->kind, uint32_t(TYPE_FUNCTION));
    EXPECT_EQ(first->payload, nullptr);
    CPP_add_scope_name(A("N"), &table);
    // Pointer equality matters: types declared in the scope refer to this node as their owner, so
    // a second node for "N" would split the scope in two.
    EXPECT_EQ(CPP_find_scope_type(A("N"), &table), first);
    EXPECT_EQ(CPP_find_scope_type(A("M"), &table), nullptr);
}

TEST_F(model_fixture, TableFreeReleasesSharedTypesOnceAndEmptiesTheTable)
{
    // Class A has a member pointing at class B and one of type B itself;
    // B is owned by its own tag entry.
    type_node *b = aggregate(&table, TYPE_CLASS, "B", {{"x", int_type()}});
    // B is now reachable through its tag, the pointer member pb, the direct member vb and soon the
    // typedef TB. The release walk meets it several times but may free it once.
    type_node *a = aggregate(&table, TYPE_CLASS, "A", {{"pb", ptr(b)}, {"vb", b}});
    type_node *alias = tdef("TB", b);
    declare(&table, REGION_ORDINARY, "TB", alias, {0, nullptr}, STORAGE_TYPEDEF);
    declare(&table, REGION_ORDINARY, "g", ptr(a));
    symbol_rec *with_init = declare(&table, REGION_ORDINARY, "v", int_type())->symbol;
    with_init->init = init_value_make(1, "3");
    CPP_add_scope_name(A("N"), &table);
    // The open scope, the using entry and the temporary list live outside the table argument, yet
    // freeing the table has to clear them too.
    CPP_push_scope(ACCESS_PUBLIC, 2, nullptr, a, TYPE_CLASS);
    CPP_add_using(b);
    CPP_level_push(int_type(), 0);
    // Without this check the zero count after the release would also pass if records were never
    // counted.
    EXPECT_GT(CPP_table_record_count(&table), 0u);

    CPP_table_free(&table);
    EXPECT_EQ(CPP_table_record_count(&table), 0u);
    EXPECT_EQ(CPP_in_scope(), 0);
    EXPECT_EQ(CPP_global_using, nullptr);
    EXPECT_EQ(CPP_level_contains(nullptr, 0), nullptr);
    for (int i = 0; i < CPP_BUCKETS; ++i) {
        EXPECT_EQ(table.ordinary[i].head, nullptr);
        EXPECT_EQ(table.tags[i].head, nullptr);
        EXPECT_EQ(table.scope_names[i], nullptr);
    }
    // Freeing empties the table but keeps the unit name, which is why it can be used again below
    // without another init.
    EXPECT_STREQ(CPP_unit_name(), "Driver");
    EXPECT_EQ(CPP_find_symbol("g", &table, nullptr), nullptr);
    // The table takes new declarations afterwards.
    decl_entry *again = declare(&table, REGION_ORDINARY, "g", int_type());
    EXPECT_EQ(CPP_find_symbol("g", &table, nullptr), again);
}

TEST_F(model_fixture, ReleasingATypedefKeepsTheAliasedTypeUnlessForwarded)
{
    type_node *aliased = int_type();
    type_node *alias = tdef("T", aliased);
    type_node *slot = alias;
    // The last three arguments are flags: release the members, follow a typedef to its aliased
    // type, and release the record itself. With the middle one at 0 a typedef stops the walk, even
    // though the record flag is set.
    CPP_free_type(&slot, &table, 0, 0, 1);
    EXPECT_EQ(slot, alias); // nothing released
    EXPECT_EQ(CPP_typedef_of(alias)->aliased, aliased);
    CPP_free_type(&slot, &table, 0, 1, 1);
    EXPECT_EQ(slot, nullptr);
    // Reads through alias after slot was cleared, so the test depends on the typedef's payload
    // still being readable after the release.
    EXPECT_EQ(CPP_typedef_of(alias)->aliased, nullptr);
}

TEST_F(model_fixture, ReleasingTheSameTypeTwiceIsHarmless)
{
    type_node *shared = int_type();
    type_node *p = ptr(shared);
    // p and q both point at shared, so the release through q meets a type that the release through
    // p may already have handled.
    type_node *q = ptr(shared);
    type_node *slot = p;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_EQ(slot, nullptr);
    slot = q;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_EQ(slot, nullptr);
    // p goes in a second time, now as a type that was itself released. The call must still clear
    // the slot.
    slot = p;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(model_fixture, ReleasingAClassWithMembersClearsTheMemberTypes)
{
    type_node *cls = aggregate(&table, TYPE_CLASS, "C", {{"a", int_type()}});
    // Fetched before any release, because the check below needs the member's symbol without going
    // through the class.
    symbol_rec *member = CPP_class_of(cls)->first_member->symbol;
    type_node *slot = cls;
    // The record flag alone does not remove a class: its members must be released in the same
    // call. The three calls try record only, members only, then both.
    CPP_free_type(&slot, &table, 0, 0, 1);
    EXPECT_EQ(slot, cls); // without members nothing goes
    CPP_free_type(&slot, &table, 1, 0, 0);
    EXPECT_EQ(slot, cls); // the record stays without the record flag
    EXPECT_EQ(member->type, nullptr);
    CPP_free_type(&slot, &table, 1, 0, 1);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(model_fixture, UnlinkingAnEntryFixesTheBucket)
{
    decl_entry *first = declare(&table, REGION_ORDINARY, "ab", int_type());
    // Declaring the same name again adds another entry instead of replacing the first, which gives
    // a chain of three in one bucket.
    decl_entry *middle = declare(&table, REGION_ORDINARY, "ab", int_type());
    decl_entry *last = declare(&table, REGION_ORDINARY, "ab", int_type());
    decl_entry *slot = middle;
    // The caller passes the two hash halves itself, 5 and 2 for "ab"; they must match the entry's
    // name, as they pick the bucket whose head and tail are corrected.
    CPP_unlink_entry(&slot, &table, REGION_ORDINARY, 5, 2);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(last->prev, first);
    // Taking the middle, then the head, then the sole remaining entry covers the different ways in
    // which links and bucket ends change.
    slot = first;
    CPP_unlink_entry(&slot, &table, REGION_ORDINARY, 5, 2);
    slot = last;
    CPP_unlink_entry(&slot, &table, REGION_ORDINARY, 5, 2);
    EXPECT_EQ(table.ordinary[52].head, nullptr);
    EXPECT_EQ(table.ordinary[52].tail, nullptr);
}

TEST_F(model_fixture, RemoveScopeTagsDropsOnlyTheScopesTags)
{
    type_node *outer = aggregate(&table, TYPE_CLASS, "Outer", {});
    // The braces make Outer the owner. The result is not kept, since this is the tag that the
    // removal must drop.
    aggregate(&table, TYPE_CLASS, "Inner", {}, {1, outer});
    type_node *kept = aggregate(&table, TYPE_CLASS, "Kept", {}, {1, outer});
    type_node *global = aggregate(&table, TYPE_CLASS, "Inner", {});
    // The pair 1, outer names the scope to clear, and the last argument is a type whose tag is
    // spared.
    CPP_remove_scope_tags(&table, 1, outer, 1, 0, 1, kept);
    class_qualifier inside{1, outer};
    decl_entry *inner = CPP_find_tag("Inner", &table, TYPE_CLASS, &inside);
    ASSERT_NE(inner, nullptr);
    // With the nested Inner gone, a lookup from inside Outer falls back to the global Inner, which
    // also proves that the global tag was left alone.
    EXPECT_EQ(inner->symbol->type, global);
    EXPECT_NE(CPP_find_tag("Kept", &table, TYPE_CLASS, &inside), nullptr);
}

TEST_F(model_fixture, TypesMadeOutsideTheConstructorsCanBeReleased)
{
    base_payload payload{A("int"), -32, 0};
    // This type and its payload are on the stack and never went through CPP_make_type. The release
    // may clear the slot but must not hand either to the heap.
    type_node local{};
    local.kind = TYPE_BASE;
    local.payload = &payload;
    type_node *slot = &local;
    CPP_free_type(&slot, &table, 0, 0, 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(local.kind, uint32_t(TYPE_BASE));
}

} // namespace
