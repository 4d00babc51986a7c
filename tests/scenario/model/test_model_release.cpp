// Release of the scenario model: every record exactly once (these tests run
// with leak detection, and a second release is a sanitizer error), partial
// releases that leave the rest of the model sound, and models far larger and
// deeper than any stack would hold by recursion.
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// A model with an entry of every kind the checker makes, every descriptor
// code with fields and every owned scope filled.
void build_full_model(model_scope *root)
{
    auto text = [](model_text &t, const char *s) { t = std::string(s); };
    model_descriptor *header = add_with(root, ENTRY_HEADER, DESC_HEADER, "\"h1\"");
    text(header->as<desc_header>().second, "\"h2\"");
    text(header->as<desc_header>().third, "\"h3\"");

    model_scope *api = nullptr;
    // Prepended, so it lands ahead of the header and root->first names it. The next statement and
    // the CALL further down both reach the function that way.
    sem_attach_descriptor(sem_prepend_entry(root, ENTRY_API_FUNCTION, "f", test_file, 1, 1, nullptr),
                          DESC_API_FUNCTION);
    api = sem_new_scope(root->first->descriptor, root);
    model_descriptor *ret = add_with(api, ENTRY_API_PARAMETER, DESC_API_PARAMETER);
    text(ret->as<desc_api_parameter>().type_text, "int");
    model_descriptor *param = add_with(api, ENTRY_API_PARAMETER, DESC_API_PARAMETER, "x");
    text(param->as<desc_api_parameter>().name, "x");

    model_scope *body = nullptr;
    model_descriptor *proc = add_with(root, ENTRY_PROCEDURE, DESC_PROCEDURE, "P");
    proc->as<desc_procedure>().parameters = sem_new_scope(proc, root);
    // Made after the parameter scope has been stored in its field, because the latest scope made
    // for a descriptor becomes its plain scope.
    body = sem_new_scope(proc, root);
    model_descriptor *pp = add_with(proc->as<desc_procedure>().parameters, ENTRY_PROC_PARAMETER,
                                    DESC_PROC_PARAMETER, "i");
    text(pp->as<desc_proc_parameter>().type_text, "int");
    // The chain runs through chain_link and joins entries of different scopes, while next joins
    // the entries of one scope. A linked entry is therefore on two lists, and its release has to
    // take it off both.
    sem_link_in_chain(root, proc->entry);
    add(body, ENTRY_NO_MESSAGE);
    add(body, ENTRY_MESSAGE_DATE);

    model_descriptor *comm = add_with(root, ENTRY_COMM_TYPE, DESC_COMM_TYPE, "ct");
    text(comm->as<desc_comm_type>().id_type, "int");
    model_descriptor *chan = add_with(root, ENTRY_CHANNEL, DESC_CHANNEL, "ch");
    // A reference to an entry that the root list owns. Such fields, like message_type, instance
    // and procedure below, must not be released through, or the entry would go twice.
    chan->as<desc_channel>().comm_type = comm->entry;
    model_scope *expectations = nullptr;
    model_descriptor *type = add_with(root, ENTRY_MESSAGE_TYPE, DESC_MESSAGE_TYPE, "T", &expectations);
    text(type->as<desc_message_type>().declaration, "struct T { int a; };");
    text(type->as<desc_message_type>().selector_declaration, "struct {} xvl_ctxsel_T;");
    // This scope has neither an owner nor a parent, so check_tree is the only way to reach it. A
    // release that followed just the plain scope of a descriptor would leak it with all its nodes.
    model_scope *check = sem_new_scope(nullptr, nullptr);
    type->as<desc_message_type>().check_tree = check;
    model_scope *check_nodes = nullptr;
    add_with(check, ENTRY_VAR, DESC_VALUE_CHECK, "xvl_msgrcv", &check_nodes);
    add_with(check_nodes, ENTRY_VALUE_LEAF, DESC_VALUE_CHECK);
    model_descriptor *var = add_with(root, ENTRY_MESSAGE_VARIABLE, DESC_MESSAGE_VARIABLE, "m");
    var->as<desc_message_variable>().message_type = type->entry;
    add(root, ENTRY_SHARE, "g");
    add(root, ENTRY_VIRTUAL_CLASS, "B*");

    // Both kinds are filled through desc_callback, although a PROCSEND has a descriptor code of
    // its own, so the fields used here have to suit both codes.
    for (uint32_t kind : {ENTRY_CALLBACK, ENTRY_PROCSEND}) {
        model_scope *cb_body = nullptr;
        model_descriptor *cb = add_with(root, kind, kind == ENTRY_CALLBACK ? DESC_CALLBACK : DESC_PROCSEND,
                                        "T_ON_ct", &cb_body);
        text(cb->as<desc_callback>().message_variable, "msg");
        text(cb->as<desc_callback>().id_variable, "ids");
        text(cb->as<desc_callback>().bracket_variable, "n");
        add(cb_body, ENTRY_NATIVE_DECLARATION, "int fd;");
        sem_link_in_chain(root, cb->entry);
    }
    model_entry *instance = add_with(root, ENTRY_INSTANCE, DESC_INSTANCE, "a")->entry;
    add(root, ENTRY_INSTANCE_DECL_BEGIN);
    model_descriptor *ref = add_with(root, ENTRY_INSTANCE_REF, DESC_INSTANCE_REF, "a");
    ref->as<desc_instance_ref>().instance = instance;
    add(root, ENTRY_INSTANCE_DECL_END);
    add(root, ENTRY_NATIVE_DECLARATION, "int z;");
    add(root, ENTRY_NATIVE_STATEMENT, "z = 1;");
    add(root, ENTRY_HANDLER, nullptr);
    // add puts the new entry at the end, so root->last is the handler just made. The descriptor
    // must be attached before anything else is appended to the root.
    sem_attach_descriptor(root->last, DESC_HANDLER)->as<desc_handler>().procedure = proc->entry;

    // The outermost scenario and a nested one with everything in it.
    model_scope *outer = nullptr;
    model_descriptor *outer_d = add_with(root, ENTRY_SCENARIO, DESC_SCENARIO, "", &outer);
    sem_link_in_chain(root, outer_d->entry);
    text(outer_d->as<desc_scenario>().full_name, "");
    model_descriptor *s = add_with(outer, ENTRY_SCENARIO, DESC_SCENARIO, "S");
    sem_link_in_chain(root, s->entry);
    // The family scope is stored before the statement scope is made below. Both belong to the same
    // descriptor, and each must be released through its own field.
    s->as<desc_scenario>().family = sem_new_scope(s, outer);
    add(s->as<desc_scenario>().family, ENTRY_FAMILY, "F");
    text(s->as<desc_scenario>().source_file, test_file);
    text(s->as<desc_scenario>().full_name, "S");
    model_scope *sc = sem_new_scope(s, outer);

    for (uint32_t kind : {ENTRY_INITIALIZATION, ENTRY_TERMINATION, ENTRY_EXCEPTION}) {
        uint32_t code = kind == ENTRY_INITIALIZATION ? DESC_INITIALIZATION
                        : kind == ENTRY_TERMINATION  ? DESC_TERMINATION
                                                     : DESC_EXCEPTION;
        // S is already in the outer scope, so the three blocks are inserted ahead of it and not
        // appended. This also covers the release of entries that were linked into the middle of a
        // list.
        model_entry *block = sem_insert_before_scenarios(outer, kind, nullptr, test_file, 1, 1);
        model_scope *block_scope = sem_new_scope(sem_attach_descriptor(block, code), outer);
        add(block_scope, ENTRY_RENDEZVOUS);
        sem_attach_descriptor(block_scope->last, DESC_RENDEZVOUS)->as<desc_rendezvous>().event = -1;
        sem_link_in_chain(root, block);
    }

    model_scope *args = nullptr;
    model_descriptor *call = add_with(sc, ENTRY_CALL, DESC_CALL, "f", &args);
    text(call->as<desc_call>().return_variable, "xvl_return_0");
    text(call->as<desc_call>().expected_return, "3");
    // root->first is still the API function here. The WAITTIL item prepended to the root further
    // down takes that place, so this line has to stay above it.
    call->as<desc_call>().api_function = root->first;
    model_descriptor *arg = add_with(args, ENTRY_CALL_ARGUMENT, DESC_CALL_ARGUMENT);
    text(arg->as<desc_call_argument>().value, "x");
    text(arg->as<desc_call_argument>().expected, "5");
    text(arg->as<desc_call_argument>().variable, "xvl_p_1");
    // The variable does not go into args: the block walk climbs to the scope of the scenario and
    // puts it at the head there. Its descriptor then refers to an argument entry owned by another
    // list, which may be released before or after it.
    model_entry *local = sem_add_entry_in_block(args, ENTRY_ARGUMENT_VARIABLE, "xvl_p_1", test_file, 1);
    sem_attach_descriptor(local, DESC_ARGUMENT_VARIABLE)->as<desc_argument_variable>().argument = arg->entry;

    model_scope *matches = nullptr;
    model_descriptor *wait = add_with(sc, ENTRY_WAITTIL, DESC_WAITTIL, nullptr, &matches);
    text(wait->as<desc_waittil>().condition_code, "XVL_MATCHED_1(xvl_msg_T[0])");
    text(wait->as<desc_waittil>().wtime, "100");
    // Like the check tree, a scope without owner and parent that hangs on its field alone.
    wait->as<desc_waittil>().receptions = sem_new_scope(nullptr, nullptr);
    add_with(wait->as<desc_waittil>().receptions, ENTRY_RECEPTION, DESC_RECEPTION);
    model_descriptor *matching = add_with(matches, ENTRY_MATCHING, DESC_MATCHING);
    text(matching->as<desc_matching>().code_text, "XVL_MATCHED_1(xvl_msg_T[0])");
    model_entry *item = sem_prepend_entry(root, ENTRY_WAITTIL_ITEM, nullptr, test_file, 1, 1, nullptr);
    // One descriptor now serves two entries, the WAITTIL in the scenario and the item in the root.
    // Whichever entry goes first, the descriptor may be released only once.
    sem_share_descriptor(item, wait);
    sem_link_in_chain(root, item);

    model_scope *then_scope = nullptr;
    model_descriptor *if_d = add_with(sc, ENTRY_IF, DESC_IF, "a > 1", &then_scope);
    // The ELSE scope has a parent but no owner descriptor. Passing if_d as owner would make it the
    // plain scope of the IF, in place of then_scope.
    if_d->as<desc_if>().else_scope = sem_new_scope(nullptr, sc);
    add(if_d->as<desc_if>().else_scope, ENTRY_EXIT);
    add(then_scope, ENTRY_ERROR);
    model_scope *loop = nullptr;
    add_with(sc, ENTRY_WHILE, DESC_WHILE, "1", &loop);
    add(loop, ENTRY_COMMENT, "c");
    model_scope *branches = nullptr;
    add_with(sc, ENTRY_CASE, DESC_CASE, "k", &branches);
    model_descriptor *when = add_with(branches, ENTRY_WHEN_BRANCH, DESC_WHEN_BRANCH);
    // A WHEN branch has two scopes: the statements, kept in their field, and then the values, made
    // in the next line as its plain scope. The order of the two calls decides which is which.
    when->as<desc_when_branch>().statements = sem_new_scope(when, branches);
    add(sem_new_scope(when, branches), ENTRY_WHEN_VALUE, "OTHERS");
    add(when->as<desc_when_branch>().statements, ENTRY_SET, "A");
    add(when->as<desc_when_branch>().statements, ENTRY_UNSET, "A");

    // A VAR value tree with every node kind and an OTHERS range referring to the first.
    model_scope *tree = nullptr;
    add_with(sc, ENTRY_VAR, DESC_VALUE_CHECK, "v", &tree);
    model_scope *array = nullptr;
    model_descriptor *array_d = add_with(tree, ENTRY_VALUE_ARRAY, DESC_VALUE_CHECK, "v", &array);
    array_d->as<desc_value_node>().high_index = 9;
    model_descriptor *first_range = nullptr;
    for (int32_t low : {0, 5, 8}) {
        model_entry *e = sem_add_entry_by_index(array, ENTRY_VALUE_ELEMENT, low, test_file, 1);
        model_descriptor *d = sem_attach_descriptor(e, DESC_VALUE_CHECK);
        d->as<desc_value_node>().low_index = low;
        text(d->as<desc_value_node>().value, "0");
        // The element at 0 sets first_range, and those at 5 and 8 then store it in others_first.
        // The link points to a descriptor owned by a neighbour in the same list, so it must not be
        // released through.
        if (first_range)
            d->as<desc_value_node>().others_first = first_range;
        else
            first_range = d;
        model_scope *element = sem_new_scope(d, array);
        for (uint32_t kind : {ENTRY_VALUE_STRUCT, ENTRY_VALUE_LEAF, ENTRY_VALUE_UNCHECKED, ENTRY_VALUE_UNION,
                              ENTRY_VALUE_RANGE}) {
            model_descriptor *leaf = add_with(element, kind, DESC_VALUE_CHECK, nullptr);
            text(leaf->as<desc_value_node>().name, "f");
            text(leaf->as<desc_value_node>().range_low, "1");
            text(leaf->as<desc_value_node>().range_high, "2");
        }
    }

    // DEF_MESSAGE with its tree, and the expectation in the message type's scope.
    model_scope *expected = nullptr;
    model_descriptor *def = add_with(sc, ENTRY_DEF_MESSAGE, DESC_DEF_MESSAGE, "m", &expected);
    add_with(expected, ENTRY_VAR, DESC_VALUE_INIT, "m");
    // The expectation entry lives in the scope of message type T and owns its tree, while the
    // DEF_MESSAGE in the scenario only refers to the entry. The two are released by different
    // lists.
    model_descriptor *exp = add_with(expectations, ENTRY_EXPECTATION, DESC_EXPECTATION);
    exp->as<desc_expectation>().tree = sem_new_scope(nullptr, nullptr);
    add_with(exp->as<desc_expectation>().tree, ENTRY_VAR, DESC_VALUE_COMPARE, "xvl_msgrcv");
    def->as<desc_def_message>().expectation = exp->entry;

    struct plain { uint32_t kind, code; };
    const plain plains[] = {{ENTRY_ADD_ID, DESC_ADD_ID}, {ENTRY_CLEAR_ID, DESC_CLEAR_ID},
                            {ENTRY_TIMER, DESC_TIMER},   {ENTRY_PRINT, DESC_PRINT},
                            {ENTRY_SEND, DESC_SEND},     {ENTRY_INTERSEND, DESC_INTERSEND},
                            {ENTRY_INTERRECV, DESC_INTERRECV}, {ENTRY_RENDEZVOUS, DESC_RENDEZVOUS},
                            {ENTRY_ENABLE_CLEANUP, DESC_ENABLE_CLEANUP},
                            {ENTRY_DISABLE_CLEANUP, DESC_DISABLE_CLEANUP}};
    for (const plain &p : plains) {
        model_descriptor *d = add_with(sc, p.kind, p.code, "n");
        // Only these three kinds of the table go on the chain, so the scope holds linked and
        // unlinked entries side by side.
        if (p.kind == ENTRY_SEND || p.kind == ENTRY_INTERSEND || p.kind == ENTRY_INTERRECV)
            sem_link_in_chain(root, d->entry);
        if (p.kind == ENTRY_INTERSEND)
            text(d->as<desc_intersend>().first, "a");
        if (p.kind == ENTRY_INTERRECV)
            text(d->as<desc_interrecv>().second, "b");
        if (p.kind == ENTRY_PRINT)
            text(d->as<desc_print>().expression, "x");
    }
    // Inserted at the head of the scenario's scope, so sc->first in the next line is this entry.
    // It gets the same descriptor code as the TIMER statement.
    sem_add_entry_in_block(sc, ENTRY_TIMER_INDEX, "t", test_file, 1);
    sem_attach_descriptor(sc->first, DESC_TIMER);
    // Kinds that carry no descriptor at all. They have just a name and an extra text, and the
    // release must not expect more of them.
    const uint32_t bare[] = {ENTRY_RESET,          ENTRY_PAUSE,          ENTRY_FLUSH_TRACE,
                             ENTRY_TRACE_ON,       ENTRY_TRACE_OFF,      ENTRY_INSTANCE_STMT_BEGIN,
                             ENTRY_INSTANCE_STMT_END, ENTRY_INSTANCE_NATIVE_BEGIN, ENTRY_INSTANCE_NATIVE_END};
    for (uint32_t kind : bare)
        sem_add_entry(sc, kind, "n", test_file, 1, 1, "AB+C");
}

// Counts the entries of this one list and does not go down into nested scopes.
size_t count_entries(const model_scope *scope)
{
    size_t n = 0;
    for (const model_entry *e = scope->first; e; e = e->next)
        ++n;
    return n;
}

} // namespace

TEST(ModelRelease, EveryKindAndCodeReleasedOnce)
{
    // Made by hand and not through owned_model, so that the sem_free_scope call below is the
    // release under test.
    model_scope *root = sem_new_scope(nullptr, nullptr);
    build_full_model(root);
    sem_free_scope(root); // a leak or a second release fails the test
}

TEST(ModelRelease, AScopeNamedTwiceIsReleasedOnce)
{
    model_scope *root = sem_new_scope(nullptr, nullptr);
    model_descriptor *s = add_with(root, ENTRY_SCENARIO, DESC_SCENARIO, "S");
    // sem_new_scope has already entered body as the plain scope of S, so setting family below
    // gives the same scope a second owner field. Releasing field by field without noticing this
    // would free the EXIT entry twice.
    model_scope *body = sem_new_scope(s, root);
    add(body, ENTRY_EXIT);
    s->as<desc_scenario>().family = body; // the same scope in two owned fields
    sem_free_scope(root);
}

TEST(ModelRelease, ReleasingAWaittilTakesItsItemOutOfTheRoot)
{
    owned_model m;
    model_scope *body = nullptr;
    model_descriptor *scenario = add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "S", &body);
    sem_link_in_chain(m.root, scenario->entry);
    model_descriptor *keep = add_with(body, ENTRY_WAITTIL, DESC_WAITTIL);
    model_descriptor *drop = add_with(body, ENTRY_WAITTIL, DESC_WAITTIL);
    model_entry *keep_item = sem_prepend_entry(m.root, ENTRY_WAITTIL_ITEM, nullptr, test_file, 1, 1, nullptr);
    sem_share_descriptor(keep_item, keep);
    sem_link_in_chain(m.root, keep_item);
    // Prepended after keep_item, so it is the head of the root list, and its removal has to move
    // root->first on to keep_item.
    model_entry *drop_item = sem_prepend_entry(m.root, ENTRY_WAITTIL_ITEM, nullptr, test_file, 1, 2, nullptr);
    sem_share_descriptor(drop_item, drop);
    sem_link_in_chain(m.root, drop_item);
    model_entry *send = add(body, ENTRY_SEND);
    // The newest link is the head of the chain, which now reads send, drop_item, keep_item,
    // scenario. With drop_item in the middle, its removal has to join send to keep_item.
    sem_link_in_chain(m.root, send);

    // Only the WAITTIL entry is named, but the item in the root shares its descriptor and would be
    // left pointing at released memory. It must therefore leave the root list and the chain as
    // well.
    sem_free_entry(drop->entry);
    // Each string is the kind number and the name, with a dash for no name: 12 is the WAITTIL that
    // was kept and 67 the SEND.
    EXPECT_EQ(listing(body), (std::vector<std::string>{"12:-", "67:-"}));
    EXPECT_EQ(listing(m.root), (std::vector<std::string>{"58:-", "0:S"}));
    EXPECT_EQ(m.root->first, keep_item);
    std::vector<model_entry *> chain;
    for (model_entry *e = m.root->chain_head; e; e = e->chain_link)
        chain.push_back(e);
    EXPECT_EQ(chain, (std::vector<model_entry *>{send, keep_item, scenario->entry}));
}

TEST(ModelRelease, ReleasingAScopeClearsItsOwnersField)
{
    owned_model m;
    model_descriptor *proc = add_with(m.root, ENTRY_PROCEDURE, DESC_PROCEDURE, "P");
    // Both scopes of the procedure are made here in the usual order, parameters first and then the
    // body, which ends up in proc->scope.
    model_scope *params = sem_new_scope(proc, m.root);
    proc->as<desc_procedure>().parameters = params;
    model_scope *body = sem_new_scope(proc, m.root);
    model_descriptor *cb = add_with(body, ENTRY_SEND, DESC_SEND);
    sem_link_in_chain(m.root, proc->entry);
    sem_link_in_chain(m.root, cb->entry);
    // The two scopes have the same owner. Releasing one may clear only the field that names it, so
    // parameters becomes null while scope still holds the body.
    sem_free_scope(params);
    EXPECT_EQ(proc->as<desc_procedure>().parameters, nullptr);
    EXPECT_EQ(proc->scope, body);
    sem_free_scope(body);
    EXPECT_EQ(proc->scope, nullptr);
    // The chain read SEND, then procedure. Releasing the body also has to take its SEND off the
    // root's chain, or chain_head would point at a released entry.
    EXPECT_EQ(m.root->chain_head, proc->entry); // the SEND went with its body
    EXPECT_EQ(proc->entry->chain_link, nullptr);
}

TEST(ModelRelease, ReleaseOfNothingIsNothing)
{
    // There is nothing to compare: both calls accept null, and the test passes by reaching its
    // end.
    sem_free_scope(nullptr);
    sem_free_entry(nullptr);
}

// 20,000 entries in one scope, with lookups among them, and 20,000 nested
// scopes: built, searched and released without recursion.
TEST(ModelRelease, TwentyThousandEntriesFlatAndNested)
{
    constexpr int count = 20000;
    owned_model m;
    model_scope *outer = nullptr;
    add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "", &outer);
    for (int i = 0; i < count; ++i) {
        // As a CALL of one API function per statement makes them.
        sem_prepend_entry(m.root, ENTRY_API_FUNCTION, "strlen", test_file, 1, uint32_t(i + 1), nullptr);
        std::string name = "xvl_p_" + std::to_string(i);
        model_descriptor *call = add_with(outer, ENTRY_CALL, DESC_CALL, "strlen");
        sem_link_in_chain(m.root, sem_add_entry(outer, ENTRY_SEND, nullptr, test_file, 1, 1, nullptr));
        // The new scope of the CALL stays empty. The variable climbs out of it to the head of the
        // outer scenario, so the list grows at both ends in each pass.
        sem_add_entry_in_block(sem_new_scope(call, outer), ENTRY_ARGUMENT_VARIABLE, name.c_str(), test_file, 1);
        // A lookup between the insertions, and a miss, since "strlen" is an API function and no
        // procedure. If each miss walked the whole root list, the loop would visit about 200
        // million entries.
        EXPECT_EQ(sem_find_procedure(m.root, "strlen"), nullptr);
    }
    EXPECT_EQ(sem_find_entry(m.root, ENTRY_API_FUNCTION, "strlen")->line, uint32_t(count));
    // Each pass adds three entries to the outer scope: the CALL, the SEND and the argument
    // variable, 60,000 together. The count is taken before the nested part below adds more.
    EXPECT_EQ(count_entries(outer), size_t(3 * count));
    // Every variable went to the head, so the one of the last pass, i = 19999, stands first.
    EXPECT_EQ(*outer->first->name, "xvl_p_19999");

    // Nesting as deep as the count: WHILE in WHILE.
    model_scope *scope = outer;
    for (int i = 0; i < count; ++i) {
        model_scope *inner = nullptr;
        add_with(scope, ENTRY_WHILE, DESC_WHILE, "1", &inner);
        scope = inner;
    }
    // The walk starts 20,000 WHILE scopes down and must climb to the scope of the scenario,
    // because a WHILE body does not count as a block.
    EXPECT_EQ(sem_add_entry_in_block(scope, ENTRY_TIMER_INDEX, "t", test_file, 1)->scope, outer);
    // A value tree as deep: elements inside elements.
    model_scope *tree = nullptr;
    // The tree starts inside the innermost WHILE, so its depth adds to that of the loops, and the
    // release meets some 40,000 nested scopes.
    add_with(scope, ENTRY_VAR, DESC_VALUE_CHECK, "v", &tree);
    for (int i = 0; i < count; ++i) {
        // Every level holds a single element with index 0, and the scope made for it becomes the
        // list that the next pass adds to.
        model_entry *e = sem_add_entry_by_index(tree, ENTRY_VALUE_ELEMENT, 0, test_file, 1);
        tree = sem_new_scope(sem_attach_descriptor(e, DESC_VALUE_CHECK), tree);
    }
}
