// Building the scenario model: entry records, where each adding operation
// puts its entry, scopes and their owners, descriptors and the block chain.
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>

// Builds small models through the sem_ functions and checks the resulting links, order and fields
// directly. The tests start from an owned_model and add to its root, mostly with the fixture's add
// and add_with; the latter can also hand back a scope for the new descriptor, in which the test
// goes on building. Order is compared through listing, which gives one "kind:name" text per entry
// with "-" for no name, or through the line numbers given to the entries. Where a test runs a
// table of rows that could influence each other, it makes a new model for each row.
TEST(ModelEntries, RecordsKeepTheirTextsAndLocation)
{
    owned_model m;
    const char *file = "dir/s.pts";
    std::string name = "P", extra = "AB";
    model_entry *e = sem_add_entry(m.root, ENTRY_PROCEDURE, name.c_str(), file, 3, 42, extra.c_str());
    // Changing the strings after the call shows whether the entry kept its own copy of the
    // characters.
    name = "changed";
    extra = "changed";
    EXPECT_EQ(e->scope, m.root);
    EXPECT_EQ(e->kind, ENTRY_PROCEDURE);
    EXPECT_EQ(e->name, "P");      // copied
    EXPECT_EQ(e->extra, "AB");
    EXPECT_EQ(e->file_name, file); // shared with the file table
    EXPECT_EQ(e->file_number, 3u);
    EXPECT_EQ(e->line, 42u);
    // A new entry starts without record number, descriptor and chain link; other operations fill
    // these in later.
    EXPECT_EQ(e->record_number, 0u);
    EXPECT_EQ(e->descriptor, nullptr);
    EXPECT_EQ(e->chain_link, nullptr);

    // None and the empty text stay apart.
    model_entry *outer = sem_add_entry(m.root, ENTRY_SCENARIO, "", file, 1, 1, nullptr);
    model_entry *wait = sem_add_entry(m.root, ENTRY_WAITTIL, nullptr, file, 1, 2, nullptr);
    // Comparing an optional with a string is true only if it holds a value, so this checks both
    // that a name is present and that it is empty.
    EXPECT_EQ(outer->name, std::string());
    EXPECT_FALSE(wait->name.has_value());
    EXPECT_FALSE(wait->extra.has_value());
    EXPECT_EQ(model_c_str(wait->name), nullptr);
    EXPECT_STREQ(model_c_str(outer->name), "");
}

// Tries both ends of the range, 0 and 83. The refusal of 84 is checked with the internal errors.
TEST(ModelEntries, KindsAtTheLimitAreAccepted)
{
    owned_model m;
    EXPECT_EQ(add(m.root, 0)->kind, 0u);
    EXPECT_EQ(add(m.root, ENTRY_KIND_LAST)->kind, 83u);
    // Kinds that the checker never makes are still in range.
    for (uint32_t kind : {2u, 7u, 8u, 9u, 29u, 30u, 31u, 32u, 48u, 62u})
        EXPECT_EQ(add(m.root, kind)->kind, kind);
}

TEST(ModelEntries, EachOperationPlacesItsEntry)
{
    using ops = std::function<void(model_scope *)>;
    // One case: the text shown on failure, the calls that fill an empty root, and the root's
    // listing afterwards.
    struct row {
        const char *what;
        ops build;
        std::vector<std::string> expected;
    };
    // Shorthand for the insertion before scenarios, with a fixed location because only the order
    // matters here.
    auto before = [](model_scope *s, uint32_t kind, const char *name) {
        sem_insert_before_scenarios(s, kind, name, test_file, 1, 1);
    };
    // Each call puts its entry in front of the current first one, so adding f and then g gives g,
    // f.
    auto head = [](model_scope *s, uint32_t kind, const char *name) {
        sem_prepend_entry(s, kind, name, test_file, 1, 1, nullptr);
    };
    // The block lands directly before the first scenario, not at the head of the scope. In the
    // nested case, 22 goes before S1, and 21 then goes between 22 and S1, so successive blocks
    // keep their order. With no scenario in the scope, the entry goes to the end.
    const row rows[] = {
        {"statements keep source order",
         [](model_scope *s) { add(s, 19); add(s, 20); add(s, 14, "x=1;"); },
         {"19:-", "20:-", "14:x=1;"}},
        {"API functions at the head come in reverse order",
         [&](model_scope *s) { add(s, 1, "h"); head(s, 33, "f"); head(s, 33, "g"); },
         {"33:g", "33:f", "1:h"}},
        {"a block goes before the first scenario",
         [&](model_scope *s) { add(s, 13, "int a;"); add(s, 0, "S1"); add(s, 0, "S2"); before(s, 21, nullptr); },
         {"13:int a;", "21:-", "0:S1", "0:S2"}},
        {"a block after a nested scenario still goes before it",
         [&](model_scope *s) { add(s, 0, "S1"); before(s, 22, nullptr); before(s, 21, "p"); },
         {"22:-", "21:p", "0:S1"}},
        {"without scenario the block is appended",
         [&](model_scope *s) { add(s, 13, "int a;"); add(s, 14, "a=1;"); before(s, 36, nullptr); },
         {"13:int a;", "14:a=1;", "36:-"}},
        {"into an empty scope",
         [&](model_scope *s) { before(s, 21, nullptr); },
         {"21:-"}},
    };
    for (const row &r : rows) {
        // A new model for each row, so that the entries of one case do not show up in the next
        // listing.
        owned_model m;
        r.build(m.root);
        EXPECT_EQ(listing(m.root), r.expected) << r.what;
    }
}

// Making a scope for an owner sets the owner's scope pointer each time. Whoever needs a second
// scope must make that one first and keep it in the descriptor's fields, as the family is here.
TEST(ModelScopes, OwnerRefersToTheScopeMadeLast)
{
    owned_model m;
    model_descriptor *scenario = add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "S");
    model_scope *family = sem_new_scope(scenario, m.root);
    // Stored before the next sem_new_scope, which replaces scenario->scope with the body.
    scenario->as<desc_scenario>().family = family;
    model_scope *body = sem_new_scope(scenario, m.root);
    EXPECT_EQ(scenario->scope, body);
    EXPECT_EQ(family->owner, scenario);
    EXPECT_EQ(body->owner, scenario);
    EXPECT_EQ(body->parent, m.root);
    EXPECT_EQ(m.root->parent, nullptr);
    EXPECT_EQ(m.root->owner, nullptr);
    // A scope may have neither owner nor parent. No model leads to it, so the test has to release
    // it itself.
    model_scope *free_scope = sem_new_scope(nullptr, nullptr);
    EXPECT_EQ(free_scope->first, nullptr);
    EXPECT_EQ(free_scope->last, nullptr);
    sem_free_scope(free_scope);
}

// From every statement scope inside a block, the entry goes to the head of
// the block's scope: through IF (THEN and ELSE), WHILE, CASE and WHEN.
TEST(ModelScopes, EntryInBlockGoesToTheHeadOfTheEnclosingBlock)
{
    owned_model m;
    model_scope *block = nullptr;
    add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "S", &block);
    // An entry that is already present makes the difference between head and end of the block
    // visible.
    add(block, 14, "first;");
    model_scope *then_scope = nullptr;
    model_descriptor *if_d = add_with(block, ENTRY_IF, DESC_IF, "c", &then_scope);
    // The ELSE scope has a parent but no owner. The search for the enclosing block must therefore
    // go on to the parent when the owner is null.
    model_scope *else_scope = sem_new_scope(nullptr, block);
    if_d->as<desc_if>().else_scope = else_scope;
    model_scope *while_body = nullptr;
    add_with(then_scope, ENTRY_WHILE, DESC_WHILE, "w", &while_body);
    model_scope *branches = nullptr;
    add_with(while_body, ENTRY_CASE, DESC_CASE, "k", &branches);
    model_descriptor *when = add_with(branches, ENTRY_WHEN_BRANCH, DESC_WHEN_BRANCH);
    // Made before the labels, so when->scope ends up as the labels and the statements are reached
    // through the fields. Both have the CASE's branches as parent.
    model_scope *statements = sem_new_scope(when, branches);
    when->as<desc_when_branch>().statements = statements;
    model_scope *labels = sem_new_scope(when, branches);

    struct row { const char *from; model_scope *scope; };
    const row rows[] = {{"block", block}, {"THEN", then_scope}, {"ELSE", else_scope}, {"WHILE", while_body},
                        {"CASE", branches}, {"WHEN labels", labels}, {"WHEN statements", statements}};
    // What the block holds before the loop: the statement and the IF entry.
    std::vector<std::string> expected{"14:first;", "16:c"};
    for (const row &r : rows) {
        std::string name = std::string("xvl_p_") + r.from;
        model_entry *e = sem_add_entry_in_block(r.scope, ENTRY_ARGUMENT_VARIABLE, name.c_str(), test_file, 7);
        EXPECT_EQ(e->scope, block) << r.from;
        EXPECT_EQ(e->line, 7u);
        // This operation takes no file number, so the entry keeps 0.
        EXPECT_EQ(e->file_number, 0u);
        // The expected list grows at the front, as the block does. After the first two rows it is
        // 35:xvl_p_THEN, 35:xvl_p_block, 14:first;, 16:c.
        expected.insert(expected.begin(), "35:" + name);
    }
    EXPECT_EQ(listing(block), expected);
    // The entry asked for from the ELSE scope went to the block and left nothing behind here.
    EXPECT_EQ(listing(else_scope), std::vector<std::string>{});
}

TEST(ModelScopes, EveryBlockKindStopsTheWalk)
{
    struct row { uint32_t kind, code; };
    const row rows[] = {{ENTRY_SCENARIO, DESC_SCENARIO},        {ENTRY_PROCEDURE, DESC_PROCEDURE},
                        {ENTRY_CALLBACK, DESC_CALLBACK},        {ENTRY_PROCSEND, DESC_PROCSEND},
                        {ENTRY_INITIALIZATION, DESC_INITIALIZATION}, {ENTRY_TERMINATION, DESC_TERMINATION},
                        {ENTRY_EXCEPTION, DESC_EXCEPTION}};
    for (const row &r : rows) {
        owned_model m;
        model_scope *outer = nullptr, *inner = nullptr, *loop = nullptr;
        // The outer scenario is itself a block, so a search that passed over the tested kind would
        // put the entry in outer instead of inner.
        add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "outer", &outer);
        add_with(outer, r.kind, r.code, "b", &inner);
        // The search starts one level below the block, in a WHILE scope, so that it has to take at
        // least one step up.
        add_with(inner, ENTRY_WHILE, DESC_WHILE, "w", &loop);
        model_entry *e = sem_add_entry_in_block(loop, ENTRY_TIMER_INDEX, "t", test_file, 1);
        EXPECT_EQ(e->scope, inner) << r.code;
    }
    // At the top: the root, and a free scope, take the entry themselves.
    owned_model m;
    EXPECT_EQ(sem_add_entry_in_block(m.root, ENTRY_TIMER_INDEX, "t", test_file, 1)->scope, m.root);
    model_scope *free_scope = sem_new_scope(nullptr, nullptr);
    EXPECT_EQ(sem_add_entry_in_block(free_scope, ENTRY_TIMER_INDEX, "t", test_file, 1)->scope, free_scope);
    sem_free_scope(free_scope);
    // A WHILE scope at the top of nothing is the top itself.
    model_scope *orphan = nullptr;
    add_with(m.root, ENTRY_WHILE, DESC_WHILE, "w", &orphan);
    // With the parent cleared, the search has nowhere to go, although the owner is a WHILE and not
    // a block.
    orphan->parent = nullptr;
    EXPECT_EQ(sem_add_entry_in_block(orphan, ENTRY_TIMER_INDEX, "t", test_file, 1)->scope, orphan);
}

// A new entry goes behind those with a lower or equal index and before the first higher one, which
// keeps the order of equal indexes stable.
TEST(ModelScopes, EntriesByIndexKeepTheLowIndexOrder)
{
    struct row {
        const char *what;
        std::vector<int32_t> lows;       // inserted in this order, line = position + 1
        std::vector<uint32_t> lines;     // resulting order
        bool barrier = false;            // a first entry without value descriptor
    };
    const row rows[] = {
        {"increasing", {0, 1, 2, 3}, {1, 2, 3, 4}},
        {"decreasing", {9, 8, 7}, {3, 2, 1}},
        {"mixed", {5, 1, 3, 0, 4}, {4, 2, 3, 5, 1}},
        {"equal indexes keep their order (named fields)", {0, 0, 0}, {1, 2, 3}},
        {"ties among others", {2, 0, 2, 1}, {2, 4, 1, 3}},
        {"negative indexes", {0, -1, 3}, {2, 1, 3}},
        {"never before an entry without index", {5, 1}, {100, 2, 1}, true},
    };
    for (const row &r : rows) {
        owned_model m;
        model_scope *scope = nullptr;
        add_with(m.root, ENTRY_VAR, DESC_VALUE_CHECK, "v", &scope);
        if (r.barrier)
            add(scope, ENTRY_VALUE_ARRAY, nullptr, 100);
        for (size_t i = 0; i < r.lows.size(); ++i) {
            model_entry *e = sem_add_entry_by_index(scope, ENTRY_VALUE_ELEMENT, r.lows[i], test_file,
                                                    uint32_t(i + 1));
            // The operation places the entry but leaves the descriptor to the caller. The index
            // must be stored before the next insertion, which compares with the entries already
            // there.
            sem_attach_descriptor(e, DESC_VALUE_CHECK)->as<desc_value_node>().low_index = r.lows[i];
        }
        std::vector<uint32_t> lines;
        for (model_entry *e = scope->first; e; e = e->next)
            lines.push_back(e->line);
        EXPECT_EQ(lines, r.lines) << r.what;
        EXPECT_EQ(listing(scope).size(), lines.size()) << r.what;
    }
}

namespace {

// Gives each field type a function of the same signature, so that the table below can keep the
// check as a plain function pointer.
template <class T> bool holds(const model_descriptor *d) { return std::holds_alternative<T>(d->fields); }

} // namespace

TEST(ModelDescriptors, EachCodeGetsItsFieldsZeroed)
{
    struct row { uint32_t code; bool (*check)(const model_descriptor *); };
    // Different codes may lead to the same field type, as 112, 113 and 135 do, so the table checks
    // the type and the loop checks the stored code separately. Codes between 101 and 157 that are
    // absent here, such as 103, have no field type of their own.
    const row rows[] = {
        {101, holds<desc_scenario>},      {102, holds<desc_header>},         {104, holds<desc_procedure>},
        {105, holds<desc_call>},          {107, holds<desc_call_argument>},  {108, holds<desc_waittil>},
        {109, holds<desc_if>},            {110, holds<desc_plain>},          {111, holds<desc_when_branch>},
        {112, holds<desc_value_node>},    {113, holds<desc_value_node>},     {114, holds<desc_plain>},
        {115, holds<desc_block>},         {116, holds<desc_block>},          {117, holds<desc_cleanup>},
        {118, holds<desc_cleanup>},       {125, holds<desc_api_function>},   {126, holds<desc_api_parameter>},
        {127, holds<desc_argument_variable>}, {128, holds<desc_block>},      {130, holds<desc_proc_parameter>},
        {131, holds<desc_def_message>},   {132, holds<desc_expectation>},    {133, holds<desc_message_variable>},
        {134, holds<desc_message_type>},  {135, holds<desc_value_node>},     {137, holds<desc_channel>},
        {138, holds<desc_comm_type>},     {139, holds<desc_callback>},       {140, holds<desc_reception>},
        {141, holds<desc_channel_ref>},   {142, holds<desc_channel_ref>},    {143, holds<desc_matching>},
        {146, holds<desc_timer>},         {149, holds<desc_print>},          {150, holds<desc_handler>},
        {151, holds<desc_send>},          {152, holds<desc_callback>},       {153, holds<desc_instance>},
        {154, holds<desc_instance_ref>},  {155, holds<desc_intersend>},      {156, holds<desc_interrecv>},
        {157, holds<desc_rendezvous>},
    };
    owned_model m;
    for (const row &r : rows) {
        // The same entry kind serves for each code: attaching does not check that code and kind
        // belong together.
        model_entry *e = add(m.root, 14);
        model_descriptor *d = sem_attach_descriptor(e, r.code);
        EXPECT_EQ(e->descriptor, d);
        EXPECT_EQ(d->entry, e);
        EXPECT_EQ(d->code, r.code);
        // Attaching makes no scope; the pointer is set when sem_new_scope is called with this
        // descriptor as owner.
        EXPECT_EQ(d->scope, nullptr);
        EXPECT_TRUE(r.check(d)) << r.code;
        EXPECT_FALSE(e->shares_descriptor);
    }
    // A sample of the zeroed fields.
    model_descriptor *s = sem_attach_descriptor(add(m.root, 0), DESC_SCENARIO);
    const desc_scenario &f = s->as<desc_scenario>();
    EXPECT_FALSE(f.source_file || f.full_name);
    EXPECT_EQ(f.selected + f.leaf + int32_t(f.loop_count + f.end_line + f.end_record) + f.event, 0);
    EXPECT_EQ(f.family, nullptr);
    const desc_value_node &v = sem_attach_descriptor(add(m.root, 40), DESC_VALUE_INIT)->as<desc_value_node>();
    EXPECT_EQ(v.type_class, 0);
    EXPECT_EQ(v.others_first, nullptr);
    EXPECT_FALSE(v.name || v.value || v.range_low || v.range_high);
}

TEST(ModelDescriptors, WaittilItemSharesTheWaittilsDescriptor)
{
    owned_model m;
    model_scope *body = nullptr;
    add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "S", &body);
    model_descriptor *wait = add_with(body, ENTRY_WAITTIL, DESC_WAITTIL);
    wait->as<desc_waittil>().number = 4;
    // The item lies at the root while the WAITTIL lies in the scenario's body: sharing does not
    // require a common scope.
    model_entry *item = sem_prepend_entry(m.root, ENTRY_WAITTIL_ITEM, nullptr, test_file, 1, 1, "A");
    sem_share_descriptor(item, wait);
    EXPECT_EQ(item->descriptor, wait);
    // The mark tells the two entries apart, since their descriptor pointers are equal. The
    // printing relies on it to show the fields and scopes only once.
    EXPECT_TRUE(item->shares_descriptor);
    EXPECT_EQ(wait->entry, wait->entry->scope->first); // still the WAITTIL's
    // Number 4 was set through the WAITTIL and is read here through the item, so there is one set
    // of fields and not a copy.
    EXPECT_EQ(item->descriptor->as<desc_waittil>().number, 4u);
}

// The chain hangs on the root passed to sem_link_in_chain, whatever scope the entry itself lies
// in; most of the entries here are in outer.
TEST(ModelChain, LinksMostRecentFirst)
{
    owned_model m;
    model_scope *outer = nullptr;
    const uint32_t kinds[] = {ENTRY_PROCEDURE, ENTRY_CALLBACK,  ENTRY_PROCSEND,     ENTRY_SCENARIO,
                              ENTRY_INITIALIZATION, ENTRY_TERMINATION, ENTRY_EXCEPTION, ENTRY_WAITTIL_ITEM,
                              ENTRY_SEND,      ENTRY_INTERSEND, ENTRY_INTERRECV};
    add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "", &outer);
    sem_link_in_chain(m.root, m.root->first);
    // Collects the linked entries, oldest first, for the comparison with the chain.
    std::vector<model_entry *> made{m.root->first};
    for (uint32_t kind : kinds) {
        model_entry *e = add(outer, kind, std::to_string(kind).c_str());
        // An entry outside the chain (the implicit TRIGGER callback) between them.
        add(m.root, ENTRY_CALLBACK, "implicit");
        sem_link_in_chain(m.root, e);
        made.push_back(e);
    }
    // The entry with index 3, the PROCSEND, sits in the middle of the chain. Putting it at the
    // head again would point its link at the newest entry and turn the chain into a loop.
    sem_link_in_chain(m.root, made[3]); // a second link changes nothing
    std::vector<model_entry *> walked;
    for (model_entry *e = m.root->chain_head; e; e = e->chain_link)
        walked.insert(walked.begin(), e);
    // Equality also shows that the implicit callbacks, which were added but not linked, do not
    // turn up in the chain.
    EXPECT_EQ(walked, made);
    for (model_entry *e : made)
        EXPECT_TRUE(e->in_chain);
}
