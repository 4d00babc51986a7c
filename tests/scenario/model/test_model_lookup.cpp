// Lookups of the scenario model: the first entry of a kind and name in list
// order, however the entries were added and whenever the first lookup came,
// and the used marks that some of them set.
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>

// Each row starts a fresh model and first fills it with an "n" of every other kind in the list, so
// a lookup that compared names alone would return one of those instead of null.
TEST(ModelLookup, EachLookupFindsItsKindOnly)
{
    using finder = std::function<model_entry *(model_scope *, const char *)>;
    struct row { const char *what; uint32_t kind; finder find; };
    const row rows[] = {
        {"communication type", ENTRY_COMM_TYPE, sem_find_comm_type},
        {"message type", ENTRY_MESSAGE_TYPE, sem_find_message_type},
        {"message variable", ENTRY_MESSAGE_VARIABLE, sem_find_event_variable},
        {"message variable, arguments swapped", ENTRY_MESSAGE_VARIABLE,
         [](model_scope *root, const char *name) { return sem_find_event_variable_by_name(name, root); }},
        {"channel", ENTRY_CHANNEL, sem_find_channel},
        {"procedure", ENTRY_PROCEDURE, sem_find_procedure},
    };
    const uint32_t all[] = {ENTRY_COMM_TYPE, ENTRY_MESSAGE_TYPE, ENTRY_MESSAGE_VARIABLE, ENTRY_CHANNEL,
                            ENTRY_PROCEDURE, ENTRY_API_FUNCTION, ENTRY_CALLBACK};
    for (const row &r : rows) {
        owned_model m;
        for (uint32_t kind : all)
            if (kind != r.kind)
                add(m.root, kind, "n");
        // This miss comes before the wanted entry exists. The same call must find the entry once
        // it is added, so a failed lookup may not be remembered as final.
        EXPECT_EQ(r.find(m.root, "n"), nullptr) << r.what;
        model_entry *wanted = add(m.root, r.kind, "n");
        EXPECT_EQ(r.find(m.root, "n"), wanted) << r.what;
        EXPECT_EQ(r.find(m.root, "N"), nullptr) << r.what; // names match exactly
        // An empty or a null name is a plain miss, even with an entry of the right kind in the
        // scope.
        EXPECT_EQ(r.find(m.root, ""), nullptr) << r.what;
        EXPECT_EQ(r.find(m.root, nullptr), nullptr) << r.what;
    }
}

TEST(ModelLookup, FirstInListOrderWhereverEntriesWereAdded)
{
    struct row {
        const char *what;
        std::function<void(model_scope *)> build; // entries of kind 3 named "p", lines telling them apart
        uint32_t first_line;
    };
    auto proc = [](model_scope *s, uint32_t line) { return add(s, ENTRY_PROCEDURE, "p", line); };
    auto head = [](model_scope *s, uint32_t line) {
        sem_prepend_entry(s, ENTRY_PROCEDURE, "p", test_file, 1, line, nullptr);
    };
    auto before = [](model_scope *s, uint32_t line) {
        sem_insert_before_scenarios(s, ENTRY_PROCEDURE, "p", test_file, 1, line);
    };
    auto look = [](model_scope *s) { sem_find_procedure(s, "x"); }; // builds the index
    const row rows[] = {
        {"appended twice", [&](model_scope *s) { proc(s, 1); proc(s, 2); }, 1},
        {"appended after a lookup", [&](model_scope *s) { look(s); proc(s, 1); proc(s, 2); }, 1},
        {"prepended", [&](model_scope *s) { proc(s, 1); look(s); head(s, 2); }, 2},
        {"in the middle, after the first",
         [&](model_scope *s) { proc(s, 1); add(s, 0, "S"); look(s); before(s, 2); }, 1},
        {"in the middle, before the first",
         [&](model_scope *s) { add(s, 13, "x"); add(s, 0, "S"); proc(s, 1); look(s); before(s, 2); }, 2},
        {"at the head through the block walk",
         [&](model_scope *s) { proc(s, 1); look(s); sem_add_entry_in_block(s, ENTRY_PROCEDURE, "p", test_file, 2); },
         2},
    };
    for (const row &r : rows) {
        owned_model m;
        // An API function of the same name is in the list before the row is built. In the rows
        // that append, it stands ahead of the procedures, and a lookup that ignored the kind would
        // stop at it.
        add(m.root, ENTRY_API_FUNCTION, "p");
        r.build(m.root);
        model_entry *found = sem_find_procedure(m.root, "p");
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << r.what;
        EXPECT_EQ(found->line, r.first_line) << r.what;
    }
}

TEST(ModelLookup, ReleasedEntriesAreNoLongerFound)
{
    owned_model m;
    model_entry *first = add(m.root, ENTRY_CHANNEL, "c", 1);
    model_entry *second = add(m.root, ENTRY_CHANNEL, "c", 2);
    // The lookup before the first release matters: if its answer were kept, the next lookup would
    // return the released entry and not the second one.
    EXPECT_EQ(sem_find_channel(m.root, "c"), first);
    sem_free_entry(first);
    EXPECT_EQ(sem_find_channel(m.root, "c"), second);
    sem_free_entry(second);
    EXPECT_EQ(sem_find_channel(m.root, "c"), nullptr);
    // With the last entry gone, both ends of the list must be null, or a later append would link
    // to a released entry.
    EXPECT_EQ(m.root->first, nullptr);
    EXPECT_EQ(m.root->last, nullptr);
}

TEST(ModelLookup, LookupsThatMarkUsed)
{
    owned_model m;
    model_descriptor *comm = add_with(m.root, ENTRY_COMM_TYPE, DESC_COMM_TYPE, "ct");
    model_descriptor *chan = add_with(m.root, ENTRY_CHANNEL, DESC_CHANNEL, "ch");
    model_descriptor *type = add_with(m.root, ENTRY_MESSAGE_TYPE, DESC_MESSAGE_TYPE, "T");
    model_descriptor *var = add_with(m.root, ENTRY_MESSAGE_VARIABLE, DESC_MESSAGE_VARIABLE, "v");
    // The results are dropped on purpose. What counts is that these two lookups leave the marks at
    // 0, unlike those of communication types and channels below.
    sem_find_message_type(m.root, "T");
    sem_find_event_variable(m.root, "v");
    EXPECT_EQ(type->as<desc_message_type>().used, 0);
    EXPECT_EQ(var->as<desc_message_variable>().used, 0);
    // Each mark is read just before the lookup that should set it, so the 1 seen afterwards comes
    // from that lookup and not from creation or from a lookup of another kind.
    EXPECT_EQ(comm->as<desc_comm_type>().used, 0);
    EXPECT_EQ(sem_find_comm_type(m.root, "ct"), comm->entry);
    EXPECT_EQ(comm->as<desc_comm_type>().used, 1);
    EXPECT_EQ(chan->as<desc_channel>().used, 0);
    EXPECT_EQ(sem_find_channel(m.root, "ch"), chan->entry);
    EXPECT_EQ(chan->as<desc_channel>().used, 1);
    // An entry still without its descriptor is found and left alone.
    model_entry *bare = add(m.root, ENTRY_CHANNEL, "bare");
    EXPECT_EQ(sem_find_channel(m.root, "bare"), bare);
}

TEST(ModelLookup, CallbackOfAPair)
{
    owned_model m;
    auto comm_type = [&](const char *name) { return add_with(m.root, ENTRY_COMM_TYPE, DESC_COMM_TYPE, name)->entry; };
    auto message_type = [&](const char *name) {
        return add_with(m.root, ENTRY_MESSAGE_TYPE, DESC_MESSAGE_TYPE, name)->entry;
    };
    // Makes a callback whose name joins both type names with "_ON_", while the descriptor keeps
    // the two entries themselves. The joined name can be ambiguous: "A" with "B_ON_C" and "A_ON_B"
    // with "C" give the same text.
    auto callback = [&](model_entry *type, model_entry *comm) {
        std::string name = *type->name + "_ON_" + *comm->name;
        model_descriptor *d = add_with(m.root, ENTRY_CALLBACK, DESC_CALLBACK, name.c_str());
        d->as<desc_callback>().message_type = type;
        d->as<desc_callback>().comm_type = comm;
        return d;
    };
    model_entry *ct = comm_type("C"), *other_ct = comm_type("B_ON_C");
    model_entry *t = message_type("T"), *a_on_b = message_type("A_ON_B"), *a = message_type("A");
    model_descriptor *t_other = callback(t, other_ct);
    model_descriptor *t_c = callback(t, ct);
    // Two callbacks of one name "A_ON_B_ON_C": the pair decides.
    model_descriptor *a_other = callback(a, other_ct);
    // Added after its namesake, so a lookup that took the first callback of that name would return
    // a_other for the pair "A_ON_B" and "C".
    model_descriptor *ab_c = callback(a_on_b, ct);

    EXPECT_EQ(sem_find_callback(m.root, "T", "C"), t_c->entry);
    EXPECT_EQ(t_c->as<desc_callback>().used, 1);
    // The callback for the same message type but the other communication type stays unmarked. A
    // hit marks the callback found and, as the next line checks, its communication type.
    EXPECT_EQ(t_other->as<desc_callback>().used, 0);
    EXPECT_EQ(ct->descriptor->as<desc_comm_type>().used, 1);
    EXPECT_EQ(sem_find_callback(m.root, "A_ON_B", "C"), ab_c->entry);
    EXPECT_EQ(sem_find_callback(m.root, "A", "B_ON_C"), a_other->entry);
    // Both types exist here, but no callback joins them, so the result is null just as for an
    // unknown type.
    EXPECT_EQ(sem_find_callback(m.root, "A", "C"), nullptr);
    EXPECT_EQ(sem_find_callback(m.root, "U", "C"), nullptr);     // unknown message type
    EXPECT_EQ(sem_find_callback(m.root, "T", "none"), nullptr);  // unknown communication type
}

TEST(ModelLookup, GenericLookupInAnyScope)
{
    owned_model m;
    model_scope *body = nullptr;
    add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "S", &body);
    model_entry *inner = add(body, ENTRY_SCENARIO, "T");
    EXPECT_EQ(sem_find_entry(body, ENTRY_SCENARIO, "T"), inner);
    EXPECT_EQ(sem_find_entry(m.root, ENTRY_SCENARIO, "T"), nullptr); // scopes are not searched upwards
    // S stands in the root, the scope around body, and is not found from inside it. The lookup
    // reads the list of the given scope alone, neither its parents nor the scopes nested in it.
    EXPECT_EQ(sem_find_entry(body, ENTRY_SCENARIO, "S"), nullptr);
}
