// The scope stack, temporary-type lists and template bindings.
#include "model_builders.h"

#include "sysio.h"

#include <vector>

namespace {

// These tests drive the state that the scope functions share without taking it as an argument: the
// stack of open scopes, the numbered lists of temporary types and the current template bindings.
// Pushing a scope makes it the one that the query functions answer for, and popping returns to the
// enclosing one. A template instantiation is bracketed by a save, which sets the current state
// aside and starts empty, and a restore, which drops what was added and brings the old state back.
// Because the state outlives a single call, tests pop scopes, empty lists and restore saves in
// matching order.
struct scope_fixture : model_fixture {
    void TearDown() override
    {
        // Some tests end with a scope still open, and a failed ASSERT returns early, so the stack
        // is unwound here before the base class tears down.
        while (CPP_in_scope())
            CPP_pop_scope();
        model_fixture::TearDown();
    }
};

TEST_F(scope_fixture, GlobalLevelAnswersNeutralValues)
{
    EXPECT_EQ(CPP_in_scope(), 0);
    // Access is the one answer that is not zero or null when no scope is open, so callers cannot
    // use it to tell whether they are at the global level.
    EXPECT_EQ(CPP_scope_access(), 1u);
    EXPECT_EQ(CPP_scope_specifiers(), 0u);
    EXPECT_EQ(CPP_scope_in_class(), 0u);
    EXPECT_EQ(CPP_scope_type(), nullptr);
    EXPECT_EQ(CPP_scope_reentered(), 0u);
    CPP_add_specifier(STORAGE_STATIC); // no scope: nothing happens
    EXPECT_EQ(CPP_scope_specifiers(), 0u);
}

TEST_F(scope_fixture, NamespacesAndNestedClassesGetTheirOwners)
{
    // The second argument says where the scope's type comes from: 1 obtains it from the name and
    // kind, 2 takes the type passed in, and 0 opens a scope without either.
    CPP_push_scope(ACCESS_PUBLIC, 1, A("N"), nullptr, TYPE_FUNCTION);
    type_node *ns = CPP_scope_type();
    ASSERT_NE(ns, nullptr);
    EXPECT_EQ(ns, CPP_find_scope_type(A("N"), &table));
    CPP_push_scope(ACCESS_PRIVATE, 1, A("C"), nullptr, TYPE_CLASS);
    type_node *cls = CPP_scope_type();
    EXPECT_EQ(cls->kind, uint32_t(TYPE_CLASS));
    EXPECT_EQ(cls->owner.in_class, 1u);
    // The class scope was opened inside N, so its new type is owned by N's type without the caller
    // passing that owner.
    EXPECT_EQ(cls->owner.scope_type, ns);
    EXPECT_EQ(CPP_scope_access(), uint32_t(ACCESS_PRIVATE));
    EXPECT_EQ(CPP_scope_owner_type(), ns);
    EXPECT_EQ(CPP_scope_owner_in_class(), 1u);
    CPP_add_specifier(STORAGE_STATIC);
    CPP_add_specifier(STORAGE_INLINE);
    // Specifiers accumulate as bits; the second call must not replace the first.
    EXPECT_EQ(CPP_scope_specifiers(), uint32_t(STORAGE_STATIC | STORAGE_INLINE));
    // The parent here is N, which received no specifier: additions go to the innermost scope
    // alone.
    EXPECT_EQ(CPP_parent_specifiers(), 0u);
    CPP_pop_scope();
    CPP_pop_scope();
    // Opening N again reuses its scope type.
    CPP_push_scope(ACCESS_PUBLIC, 1, A("N"), nullptr, TYPE_FUNCTION);
    EXPECT_EQ(CPP_scope_type(), ns);
}

TEST_F(scope_fixture, SetOnceFieldsAndOpenScopeNames)
{
    type_node *cls = aggregate(&table, TYPE_CLASS, "C", {});
    CPP_push_scope(ACCESS_PRIVATE, 2, nullptr, cls, TYPE_CLASS);
    member_cell *one = CPP_make_member_cell(nullptr, 1, 0, nullptr, nullptr);
    member_cell *two = CPP_make_member_cell(nullptr, 1, 0, nullptr, nullptr);
    CPP_set_first_member(one);
    // The first value wins. A later call is ignored without an error, so a caller that needs
    // another first member cannot get it this way.
    CPP_set_first_member(two);
    EXPECT_EQ(CPP_scope_first_member(cls), one);
    atom name = nullptr;
    // With a null name pointer the call just asks whether the type's scope is open. With a pointer
    // it also needs a name to hand back, and so gives 0 until one is set.
    EXPECT_EQ(CPP_open_scope_name(cls, nullptr), 1);
    EXPECT_EQ(CPP_open_scope_name(cls, &name), 0); // no scope name yet
    CPP_set_scope_name(A("C"));
    EXPECT_EQ(CPP_open_scope_name(cls, &name), 1);
    EXPECT_STREQ(name, "C");
    EXPECT_EQ(CPP_find_open_scope("C", 1), cls);
    // The flag says whether the innermost scope counts. C is innermost here, so 0 skips it; after
    // the plain scope is pushed below, C is an enclosing one and 0 finds it.
    EXPECT_EQ(CPP_find_open_scope("C", 0), nullptr);
    CPP_push_scope(ACCESS_PUBLIC, 0, nullptr, nullptr, 0);
    EXPECT_EQ(CPP_find_open_scope("C", 0), cls);
}

TEST_F(scope_fixture, TemporaryListsPushPopAndContain)
{
    type_node *a = int_type();
    type_node *b = int_type();
    CPP_level_push(a, 0);
    CPP_level_push(b, 0);
    EXPECT_EQ(CPP_level_contains(a, 0), a);
    // Membership is kept per list: a is on list 0, and list 1 does not see it.
    EXPECT_EQ(CPP_level_contains(a, 1), nullptr);
    // Pops take the newest entry, so b goes and a stays.
    CPP_level_pop(0, 1, &table);
    EXPECT_EQ(CPP_level_contains(b, 0), nullptr);
    EXPECT_EQ(CPP_level_contains(a, 0), a);
    // For an index without a list the cell is still made and returned, but nothing else holds it.
    // The caller has to free it, as the next lines do.
    level_cell *loose = CPP_level_push(a, 7); // joins no list
    EXPECT_EQ(loose->type, a);
    mem_free(loose);
    CPP_level_free_all(0, &table, 1);
    EXPECT_EQ(CPP_level_contains(a, 0), nullptr);
}

TEST_F(scope_fixture, TemporaryListsCountManyTypes)
{
    // more types than a first count table holds, every third one twice, on
    // one list; another list holds one of them
    std::vector<type_node *> types;
    for (int i = 0; i < 300; ++i)
        types.push_back(int_type());
    for (int i = 0; i < 300; ++i) {
        CPP_level_push(types[i], 2);
        // The 100 multiples of three from 0 to 297 go in twice, so list 2 holds 400 entries for
        // 300 types.
        if (i % 3 == 0)
            CPP_level_push(types[i], 2);
    }
    // types[0] is now on two lists, twice on one and once on the other, so a count shared between
    // lists would give wrong answers later.
    CPP_level_push(types[0], 3);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(CPP_level_contains(types[i], 2), types[i]) << i;
    EXPECT_EQ(CPP_level_contains(types[1], 3), nullptr);
    EXPECT_EQ(CPP_level_contains(types[0], 3), types[0]);
    // newest first: 299, 298, then 297 (pushed twice) needs two pops
    CPP_level_pop(2, 0, &table);
    EXPECT_EQ(CPP_level_contains(types[299], 2), nullptr);
    EXPECT_EQ(CPP_level_contains(types[298], 2), types[298]);
    // These two pops take 298 and the newer entry of 297. One entry of 297 remains, so it must
    // still be found until the next pop.
    CPP_level_pop(2, 0, &table);
    CPP_level_pop(2, 0, &table);
    EXPECT_EQ(CPP_level_contains(types[298], 2), nullptr);
    EXPECT_EQ(CPP_level_contains(types[297], 2), types[297]);
    CPP_level_pop(2, 0, &table);
    EXPECT_EQ(CPP_level_contains(types[297], 2), nullptr);
    EXPECT_EQ(CPP_level_contains(types[296], 2), types[296]);
    CPP_level_free_all(2, &table, 0);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(CPP_level_contains(types[i], 2), nullptr) << i;
    // an emptied list counts again from nothing
    CPP_level_push(types[5], 2);
    EXPECT_EQ(CPP_level_contains(types[5], 2), types[5]);
    EXPECT_EQ(CPP_level_contains(types[6], 2), nullptr);
    // Emptying list 2 must not touch the entry that list 3 holds for the same type.
    EXPECT_EQ(CPP_level_contains(types[0], 3), types[0]);
    CPP_level_free_all(2, &table, 0);
    CPP_level_free_all(3, &table, 0);
}

struct binding_case {
    const char *name;
    bool second_default;
    int arguments;
    // The return value of the bind call: 1 when all parameters got an argument, 0 otherwise.
    int expected;
    // Whether the binding of U owns its argument. It does when the argument came from the default,
    // and does not when the caller's list supplied it.
    bool owned_default;
};

TEST_F(scope_fixture, TemplateArgumentsBindWithDefaults)
{
    const binding_case cases[] = {
        {"default used", true, 1, 1, true},
        {"both given", true, 2, 1, false},
        {"missing without default", false, 1, 0, false},
    };
    for (const binding_case &c : cases) {
        // Messages pile up over the cases, and the failing case expects exactly one.
        reported().clear();
        param_cell *params = param_list({{"T", nullptr}, {"U", c.second_default ? nullptr : nullptr}});
        // U is the second parameter. In the first case one argument binds T, and U falls back to
        // this type; in the last case U has neither, so binding fails.
        if (c.second_default)
            params->next->default_type = int_type();
        param_cell *args = c.arguments == 2 ? param_list({{"int", int_type()}, {"char", char_type()}})
                                            : param_list({{"int", int_type()}});
        // Each case runs inside its own save and restore, so bindings made by one row cannot
        // satisfy the next.
        scope_save *save = CPP_save_scope_state();
        int result = CPP_bind_template_args(nullptr, params, args, nullptr, "t.h", 4);
        EXPECT_EQ(result, c.expected) << c.name;
        if (c.expected) {
            template_binding *u = CPP_find_binding_record("U");
            ASSERT_NE(u, nullptr) << c.name;
            EXPECT_EQ(u->owns_argument != 0, c.owned_default) << c.name;
            ASSERT_NE(u->argument, nullptr);
            EXPECT_EQ(u->argument->symbol->type->kind, uint32_t(TYPE_BASE));
            EXPECT_TRUE(reported().empty());
        } else {
            // T did have an argument in this case, but a failed bind leaves no partial bindings
            // behind.
            EXPECT_EQ(CPP_has_bindings(), 0) << c.name;
            ASSERT_EQ(reported().size(), 1u) << c.name;
            EXPECT_EQ(reported()[0].code, "TEMINSINC");
            EXPECT_EQ(reported()[0].level, 3);
        }
        CPP_restore_scope_state(save);
        EXPECT_EQ(CPP_has_bindings(), 0);
    }
}

TEST_F(scope_fixture, SaveAndRestoreBracketAnInstantiation)
{
    type_node *cls = aggregate(&table, TYPE_CLASS, "C", {});
    CPP_push_scope(ACCESS_PRIVATE, 2, nullptr, cls, TYPE_CLASS);
    CPP_set_scope_name(A("C"));
    type_node *temp = int_type();
    CPP_level_push(temp, 0);
    CPP_set_pending_template(cls, nullptr);
    // Sets aside the scope stack, the temporary lists and the pending template together; the next
    // three checks see an empty state although C was never popped.
    scope_save *save = CPP_save_scope_state();
    EXPECT_EQ(CPP_in_scope(), 0);
    EXPECT_EQ(CPP_level_contains(temp, 0), nullptr);
    EXPECT_EQ(CPP_pending_template_a(), nullptr);
    // Zeroed memory leaves next null, so the list of instances ends after this one cell.
    instance_cell *instance = static_cast<instance_cell *>(mem_calloc(1, sizeof(instance_cell)));
    instance->scope_type = cls;
    instance->scope_name = A("C<int>");
    CPP_bind_template_args(cls, nullptr, nullptr, instance, "t.h", 1);
    atom name = nullptr;
    // While the instance is bound, the class answers to "C<int>" instead of its plain name. After
    // the restore the same question gives 0.
    EXPECT_EQ(CPP_instance_name_of(cls, &name), 1);
    EXPECT_STREQ(name, "C<int>");
    EXPECT_NE(CPP_find_frame(cls), nullptr);
    CPP_push_scope(ACCESS_PUBLIC, 0, nullptr, nullptr, 0); // left open by the instantiation
    // The restore must drop the scope left open above and not merely pop once, or C would not be
    // the current scope again.
    CPP_restore_scope_state(save);
    EXPECT_EQ(CPP_scope_type(), cls);
    EXPECT_EQ(CPP_level_contains(temp, 0), temp);
    EXPECT_EQ(CPP_pending_template_a(), cls);
    EXPECT_EQ(CPP_instance_name_of(cls, &name), 0);
    // The restore brought temp back to list 0, so the list has to be emptied here or its entry
    // would outlive the test body.
    CPP_level_free_all(0, &table, 0);
}

TEST_F(scope_fixture, TemplateScopesAndParameters)
{
    type_node *tmpl = CPP_make_type(TYPE_TEMPLATE, nullptr, 0, nullptr);
    CPP_push_scope(ACCESS_PUBLIC, 2, nullptr, tmpl, TYPE_TEMPLATE);
    param_cell *params = param_list({{"T", nullptr}, {"N", int_type()}});
    CPP_set_first_template_param(params);
    atom found = nullptr;
    // The search goes through the parameters of the open template scope and also hands back the
    // name; N is the second parameter, hence params->next.
    EXPECT_EQ(CPP_find_template_param("N", &found), params->next);
    EXPECT_STREQ(found, "N");
    EXPECT_EQ(CPP_find_template_param("X", &found), nullptr);
    // The template type is given as the owner of the class, which is the link from the class to
    // its template scope.
    type_node *cls = CPP_make_type(TYPE_CLASS, nullptr, 1, tmpl);
    CPP_push_scope(ACCESS_PRIVATE, 2, nullptr, cls, TYPE_CLASS);
    CPP_set_scope_name(A("Box"));
    EXPECT_EQ(CPP_template_scope_of(cls), tmpl);
    CPP_pop_scope();
    atom name = nullptr;
    // The name was set while the class scope was innermost, yet the template scope still answers
    // with it after that scope is closed.
    EXPECT_EQ(CPP_open_scope_name(tmpl, &name), 1); // the template scope took the name
    EXPECT_STREQ(name, "Box");
    EXPECT_EQ(CPP_template_scope_of(int_type()), nullptr);
}

TEST_F(scope_fixture, OpenScopesOfDeclarationsAndInstances)
{
    CPP_push_scope(ACCESS_PUBLIC, 1, A("N"), nullptr, TYPE_FUNCTION);
    type_node *ns = CPP_scope_type();
    CPP_set_scope_name(A("N"));
    CPP_push_scope(ACCESS_PRIVATE, 1, nullptr, nullptr, TYPE_CLASS);
    type_node *cls = CPP_scope_type();
    CPP_set_scope_name(A("C"));
    // The owner is given twice, in the type and in the qualifier of the entry, and both name the
    // class whose scope is open.
    decl_entry *entry = declare(&table, REGION_ORDINARY, "m", CPP_make_type(TYPE_BASE, nullptr, 1, cls), {1, cls});
    // The list runs from the innermost scope outwards: C first, then N, then the end.
    instance_cell *list = CPP_open_scopes_of(entry);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->scope_type, cls);
    EXPECT_STREQ(list->scope_name, "C");
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->scope_type, ns);
    EXPECT_STREQ(list->next->scope_name, "N");
    EXPECT_EQ(list->next->next, nullptr);
    // Both scopes are closed before the list is used, so it has to carry the types and names by
    // itself.
    CPP_pop_scope();
    CPP_pop_scope();
    scope_save *save = CPP_save_scope_state();
    CPP_bind_template_args(nullptr, nullptr, nullptr, list, "t.h", 1);
    // owner works both ways: it goes in as the scope to search, here N, and comes back as the type
    // found, here C.
    type_node *owner = ns;
    atom name = nullptr;
    EXPECT_EQ(CPP_find_instance("C", &owner, &name), 1);
    EXPECT_EQ(owner, cls);
    EXPECT_STREQ(name, "C");
    owner = nullptr;
    // The name alone is not enough: C belongs to N, so a search with a null owner does not find
    // it.
    EXPECT_EQ(CPP_find_instance("C", &owner, &name), 0);
    CPP_restore_scope_state(save);
}

TEST_F(scope_fixture, DiscardingTheScopeType)
{
    CPP_push_scope(ACCESS_PRIVATE, 1, nullptr, nullptr, TYPE_CLASS);
    ASSERT_NE(CPP_scope_type(), nullptr);
    // Only the type is dropped. The scope itself stays open and still counts as a class scope, so
    // code that runs after this must expect a null scope type.
    CPP_discard_scope_type();
    EXPECT_EQ(CPP_scope_type(), nullptr);
    EXPECT_EQ(CPP_scope_in_class(), 1u);
}

} // namespace
