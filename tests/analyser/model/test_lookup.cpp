// Lookups of identifiers, tags, type names, enumerators and fields through
// nested scopes, using-directives and namespace aliases.
#include "model_builders.h"

namespace {

// A model of:
//   int g;  void f(int); void f(int);      (two declarations of f)
//   namespace N { int n; struct S {}; }
//   struct S { int a; int b; };            (global S)
//   class C { int m; struct S {}; class D { int d; }; enum { RED, GREEN }; };
//   typedef struct S T;  typedef int Other;  (Other's payload names "Another")
//   using namespace N;  (global using-directive, in a second table state)
struct lookup_fixture : model_fixture {
    type_node *ns = nullptr;
    type_node *c = nullptr;
    type_node *d = nullptr;
    type_node *s_global = nullptr;
    type_node *s_in_c = nullptr;
    type_node *s_in_n = nullptr;
    type_node *colours = nullptr;
    decl_entry *g = nullptr;
    decl_entry *f1 = nullptr;
    decl_entry *f2 = nullptr;
    decl_entry *n = nullptr;
    decl_entry *t = nullptr;

    void SetUp() override
    {
        model_fixture::SetUp();
        g = declare(&table, REGION_ORDINARY, "g", int_type());
        f1 = declare(&table, REGION_ORDINARY, "f", func(void_type(), {{"x", int_type()}}));
        f2 = declare(&table, REGION_ORDINARY, "f", func(void_type(), {{"x", int_type()}}));
        CPP_add_scope_name(A("N"), &table);
        ns = CPP_find_scope_type(A("N"), &table);
        n = declare(&table, REGION_ORDINARY, "n", int_type(), {1, ns});
        s_in_n = aggregate(&table, TYPE_CLASS, "S", {}, {1, ns});
        s_global = aggregate(&table, TYPE_CLASS, "S", {{"a", int_type()}, {"b", int_type()}});
        c = aggregate(&table, TYPE_CLASS, "C", {{"m", int_type()}});
        s_in_c = aggregate(&table, TYPE_CLASS, "S", {}, {1, c});
        d = aggregate(&table, TYPE_CLASS, "D", {{"d", int_type()}}, {1, c});
        enumerator_rec *red = CPP_make_enumerator(A("RED"), nullptr, nullptr, nullptr);
        enumerator_rec *green = CPP_make_enumerator(A("GREEN"), nullptr, nullptr, red);
        red->next = green;
        colours = CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(nullptr, 2, red, green), 1, c);
        declare(&table, REGION_ENUMERATORS, "RED", colours, {1, c});
        declare(&table, REGION_ENUMERATORS, "GREEN", colours, {1, c});
        t = declare(&table, REGION_ORDINARY, "T", tdef("T", s_global), {0, nullptr}, STORAGE_TYPEDEF);
        declare(&table, REGION_ORDINARY, "Other", tdef("Another", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    }
};

struct symbol_case {
    const char *what;
    const char *name;
    int scope; // 0 global, 1 inside C, 2 inside D, 3 inside N
    const char *owner_expected; // "global", "C", "D", "N" or nullptr when not found
};

TEST_F(lookup_fixture, IdentifiersAreFoundOutwardsFromTheScope)
{
    const symbol_case cases[] = {
        {"global from global", "g", 0, "global"},
        {"global from a class", "g", 1, "global"},
        {"global from a nested class", "g", 2, "global"},
        {"member from its class", "m", 1, "C"},
        {"member of the enclosing class", "m", 2, "C"},
        {"member from the global level", "m", 0, nullptr},
        {"nested member from the outer class", "d", 1, nullptr},
        {"namespace member from the global level", "n", 0, nullptr},
        {"namespace member from the namespace", "n", 3, "N"},
        {"unknown name", "zz", 1, nullptr},
    };
    type_node *scopes[] = {nullptr, c, d, ns};
    for (const symbol_case &k : cases) {
        class_qualifier q{k.scope ? 1u : 0u, scopes[k.scope]};
        decl_entry *entry = CPP_find_symbol(k.name, &table, &q);
        if (!k.owner_expected) {
            EXPECT_EQ(entry, nullptr) << k.what;
            continue;
        }
        ASSERT_NE(entry, nullptr) << k.what;
        type_node *owner = entry->symbol->owner.scope_type;
        std::string owner_name = !owner ? "global" : owner == c ? "C" : owner == d ? "D" : owner == ns ? "N" : "?";
        EXPECT_EQ(owner_name, k.owner_expected) << k.what;
    }
}

TEST_F(lookup_fixture, LaterDeclarationWinsUnlessFirstMatchIsAsked)
{
    EXPECT_EQ(CPP_find_symbol("f", &table, nullptr), f2);
    lookup_first_match = 1;
    EXPECT_EQ(CPP_find_symbol("f", &table, nullptr), f1);
    lookup_first_match = 0;
}

TEST_F(lookup_fixture, UsingDirectivesMakeNamespaceMembersVisible)
{
    EXPECT_EQ(CPP_find_symbol("n", &table, nullptr), nullptr);
    CPP_add_using(ns); // at the global level
    EXPECT_EQ(CPP_find_symbol("n", &table, nullptr), n);
    // From inside C the global retry sees it too.
    class_qualifier in_c{1, c};
    EXPECT_EQ(CPP_find_symbol("n", &table, &in_c), n);
    // A class member never becomes visible through the global list.
    EXPECT_EQ(CPP_find_symbol("m", &table, nullptr), nullptr);
}

TEST_F(lookup_fixture, UsingDirectiveInsideAScopeAndExtensions)
{
    // namespace M { using namespace N; } with N extended by a second part.
    CPP_add_scope_name(A("M"), &table);
    type_node *m = CPP_find_scope_type(A("M"), &table);
    type_node *n_part2 = CPP_make_type(TYPE_FUNCTION, nullptr, 0, nullptr);
    ns->next_extension = n_part2;
    decl_entry *late = declare(&table, REGION_ORDINARY, "late", int_type(), {1, n_part2});
    CPP_push_scope(ACCESS_PUBLIC, 2, nullptr, m, TYPE_FUNCTION);
    CPP_add_using(ns);
    CPP_pop_scope();
    EXPECT_EQ(CPP_global_using, nullptr);
    class_qualifier in_m{1, m};
    EXPECT_EQ(CPP_find_symbol("n", &table, &in_m), n);
    EXPECT_EQ(CPP_find_symbol("late", &table, &in_m), late);
    EXPECT_EQ(CPP_find_symbol("late", &table, nullptr), nullptr);
}

TEST_F(lookup_fixture, AliasesAreRecordedOnTheScopeOrGlobally)
{
    CPP_add_alias(A("NA"), ns);
    ASSERT_NE(CPP_global_aliases, nullptr);
    EXPECT_STREQ(CPP_global_aliases->alias_name, "NA");
    EXPECT_EQ(CPP_global_aliases->target, ns);
    // The alias's target is the scope type: lookups through it see N.
    class_qualifier through_alias{1, CPP_global_aliases->target};
    EXPECT_EQ(CPP_find_symbol("n", &table, &through_alias), n);
    CPP_push_scope(ACCESS_PUBLIC, 2, nullptr, c, TYPE_CLASS);
    CPP_add_alias(A("Inner"), ns);
    CPP_add_alias(nullptr, ns); // a missing part adds nothing
    CPP_pop_scope();
    ASSERT_NE(c->alias_list, nullptr);
    EXPECT_EQ(c->alias_list->next, nullptr);
    EXPECT_STREQ(c->alias_list->alias_name, "Inner");
}

TEST_F(lookup_fixture, TagsPreferTheInnermostDeclaration)
{
    struct tag_case {
        const char *what;
        type_node *scope;
        type_node **expected;
    } cases[] = {
        {"global level", nullptr, &s_global},
        {"inside C: C's own tag", c, &s_in_c},
        {"inside D nested in C: C's tag over the global one", d, &s_in_c},
        {"inside N", ns, &s_in_n},
    };
    for (const tag_case &k : cases) {
        class_qualifier q{k.scope ? 1u : 0u, k.scope};
        decl_entry *entry = CPP_find_tag("S", &table, TYPE_CLASS, &q);
        ASSERT_NE(entry, nullptr) << k.what;
        EXPECT_EQ(entry->symbol->type, *k.expected) << k.what;
    }
    EXPECT_EQ(CPP_find_tag("S", &table, TYPE_UNION, nullptr), nullptr);
    EXPECT_EQ(CPP_find_tag("S", &table, TYPE_BASE, nullptr), nullptr);
}

TEST_F(lookup_fixture, TypeNamesPreferClassTagsAndCheckTypedefNames)
{
    // T is a typedef name; Other's typedef payload carries another name.
    decl_entry *entry = CPP_find_type_name("T", &table, nullptr);
    EXPECT_EQ(entry, t);
    EXPECT_EQ(CPP_find_type_name("Other", &table, nullptr), nullptr);
    // A name that is both a class tag and a typedef: the tag.
    type_node *both = aggregate(&table, TYPE_CLASS, "Both", {});
    declare(&table, REGION_ORDINARY, "Both", tdef("Both", both), {0, nullptr}, STORAGE_TYPEDEF);
    entry = CPP_find_type_name("Both", &table, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->symbol->type, both);
    // From a nested class: the enclosing class's S, then global types.
    class_qualifier in_d{1, d};
    entry = CPP_find_type_name("S", &table, &in_d);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->symbol->type, s_in_c);
    entry = CPP_find_type_name("T", &table, &in_d);
    EXPECT_EQ(entry, t);
    EXPECT_EQ(CPP_find_type_name("nothing", &table, &in_d), nullptr);
}

// Each kind of type name declared for "K" at the global level, in the order
// union, enumeration, typedefs, template, class (the reverse of the order of
// preference): the lookup answers the most preferred kind present. Twenty
// typedefs make the list of matches longer than the lookup keeps in place.
TEST_F(lookup_fixture, TypeNamesFollowTheOrderOfKinds)
{
    constexpr int TYPEDEFS = 20;
    type_node *kinds[5] = {}; // union, enum, (typedefs), template, class
    decl_entry *typedefs[TYPEDEFS] = {};
    struct step {
        const char *what;
        int declare; // 0 union, 1 enum, 2 the typedefs, 3 template, 4 class
        int expected; // the kind answered, as above
    } steps[] = {
        {"a union alone", 0, 0},
        {"an enumeration over a union", 1, 1},
        {"typedefs over both", 2, 2},
        {"a template over typedefs", 3, 3},
        {"a class over all", 4, 4},
    };
    for (const step &k : steps) {
        switch (k.declare) {
        case 0: kinds[0] = aggregate(&table, TYPE_UNION, "K", {}); break;
        case 1:
            kinds[1] = CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(A("K"), 0, nullptr, nullptr), 0, nullptr);
            declare(&table, REGION_TAGS, nullptr, kinds[1]);
            break;
        case 2:
            for (decl_entry *&entry : typedefs)
                entry = declare(&table, REGION_ORDINARY, "K", tdef("K", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
            break;
        case 3:
            kinds[3] = CPP_make_type(TYPE_TEMPLATE,
                                     CPP_make_template_payload(A("K"), nullptr, nullptr, 1, nullptr, nullptr, 0, nullptr),
                                     0, nullptr);
            declare(&table, REGION_TAGS, nullptr, kinds[3]);
            break;
        default: kinds[4] = aggregate(&table, TYPE_CLASS, "K", {}); break;
        }
        bool templates = false;
        decl_entry *entry = CPP_find_type_name("K", &table, nullptr, &templates);
        ASSERT_NE(entry, nullptr) << k.what;
        EXPECT_EQ(templates, k.declare >= 3) << k.what;
        if (k.expected == 2) {
            // The last typedef, or the first one when the first match is asked.
            EXPECT_EQ(entry, typedefs[TYPEDEFS - 1]) << k.what;
            lookup_first_match = 1;
            EXPECT_EQ(CPP_find_type_name("K", &table, nullptr), typedefs[0]) << k.what;
            lookup_first_match = 0;
        } else {
            EXPECT_EQ(entry->symbol->type, kinds[k.expected]) << k.what;
        }
        // Seen from inside a nested class, through the enclosing scopes, the
        // global level answers its first declaration of the preferred kind.
        class_qualifier in_d{1, d};
        EXPECT_EQ(CPP_find_type_name("K", &table, &in_d), k.expected == 2 ? typedefs[0] : entry) << k.what;
    }
}

TEST_F(lookup_fixture, TypeNamesInBases)
{
    type_node *inner = aggregate(&table, TYPE_CLASS, "Inner", {}, {1, s_global});
    type_node *derived = aggregate(&table, TYPE_CLASS, "Derived", {}, {0, nullptr}, {c});
    type_node *more = aggregate(&table, TYPE_CLASS, "More", {}, {0, nullptr}, {derived, s_global});
    decl_entry *found = CPP_find_type_in_bases("D", CPP_class_of(more)->first_base, &table);
    ASSERT_NE(found, nullptr); // through Derived's base C
    EXPECT_EQ(found->symbol->type, d);
    found = CPP_find_type_in_bases("Inner", CPP_class_of(more)->first_base, &table);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->symbol->type, inner);
}

TEST_F(lookup_fixture, EnumeratorsThroughScopesAndBases)
{
    type_node *enum_type = nullptr;
    decl_entry *entry = nullptr;
    class_qualifier in_c{1, c};
    enumerator_rec *green = CPP_find_enumerator("GREEN", &table, &enum_type, &entry, &in_c, 0);
    ASSERT_NE(green, nullptr);
    EXPECT_STREQ(green->name, "GREEN");
    EXPECT_EQ(enum_type, colours);
    ASSERT_NE(entry, nullptr);
    class_qualifier in_d{1, d};
    EXPECT_EQ(CPP_find_enumerator("RED", &table, &enum_type, &entry, &in_d, 0), CPP_enum_of(colours)->first);
    EXPECT_EQ(CPP_find_enumerator("RED", &table, &enum_type, &entry, nullptr, 0), nullptr);
    EXPECT_EQ(enum_type, nullptr);
    // Through the bases of a class derived from C.
    type_node *derived = aggregate(&table, TYPE_CLASS, "Derived", {}, {0, nullptr}, {c});
    class_qualifier in_derived{1, derived};
    EXPECT_EQ(CPP_find_enumerator("RED", &table, &enum_type, &entry, &in_derived, 0), nullptr);
    EXPECT_NE(CPP_find_enumerator("RED", &table, &enum_type, &entry, &in_derived, 1), nullptr);
    EXPECT_EQ(enum_type, colours);
}

TEST_F(lookup_fixture, RemovingASymbolUnlinksIt)
{
    CPP_remove_symbol("f", &table, nullptr);
    EXPECT_EQ(CPP_find_symbol("f", &table, nullptr), f1);
    CPP_remove_symbol("f", &table, nullptr);
    EXPECT_EQ(CPP_find_symbol("f", &table, nullptr), nullptr);
    CPP_remove_symbol("f", &table, nullptr); // nothing left: no effect
    EXPECT_EQ(CPP_find_symbol("g", &table, nullptr), g);
}

TEST_F(lookup_fixture, FieldIndexes)
{
    type_node *u = aggregate(&table, TYPE_UNION, nullptr, {{"ux", int_type()}, {"uy", int_type()}});
    type_node *rec = aggregate(&table, TYPE_CLASS, "R",
                               {{"first", int_type()},
                                {"hidden", int_type(), ACCESS_PRIVATE},
                                {"method", func(int_type(), {})},
                                {nullptr, u},
                                {"operator +", int_type()}});
    struct field_case {
        const type_node *type;
        const char *name;
        int fields_only;
        int32_t expected;
    } cases[] = {
        {s_global, "b", 1, 2},
        {s_global, "a", 1, 1},
        {s_global, "zz", 1, 0},
        {tdef("T", s_global), "b", 1, 2},
        {qual("const", s_global), "b", 1, 2},
        {rec, "first", 1, 1},
        {rec, "hidden", 1, 0},   // private: not a field
        {rec, "method", 1, 0},   // functions are no fields
        {rec, "method", 0, 2},
        {rec, "uy", 1, 2},       // through the anonymous union member
        {rec, "operator+", 1, 3}, // names compared without their blanks
        {u, "uy", 1, 2},
        {colours, "GREEN", 1, 2},
        {int_type(), "x", 1, 1},
        {nullptr, "x", 1, 1},
    };
    for (const field_case &k : cases)
        EXPECT_EQ(CPP_field_index(k.type, k.name, k.fields_only), k.expected) << k.name;
}

TEST_F(lookup_fixture, ReowningMovesTheTreeAndItsEntries)
{
    type_node *e = CPP_make_type(TYPE_ENUM, nullptr, 1, c);
    enumerator_rec *blue = CPP_make_enumerator(A("BLUE"), nullptr, nullptr, nullptr);
    e->payload = CPP_make_enum_payload(A("Hue"), 1, blue, blue);
    declare(&table, REGION_TAGS, nullptr, e, {1, c});
    declare(&table, REGION_ENUMERATORS, "BLUE", e, {1, c});
    type_node *pointer = CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(e, nullptr), 1, c);
    CPP_reown_type(pointer, 1, c, 1, d, &table);
    EXPECT_EQ(pointer->owner.scope_type, d);
    EXPECT_EQ(e->owner.scope_type, d);
    class_qualifier in_d{1, d};
    decl_entry *tag = CPP_find_tag("Hue", &table, TYPE_ENUM, &in_d);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->symbol->owner.scope_type, d);
    decl_entry *entry = nullptr;
    type_node *found = nullptr;
    CPP_find_enumerator("BLUE", &table, &found, &entry, &in_d, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->symbol->owner.scope_type, d);
}

TEST_F(lookup_fixture, CollectionKeepsOneOfEachFunction)
{
    collect_declared = 1;
    collection_name = A("stubs");
    CPP_collect_function(f1->symbol);
    CPP_collect_function(f1->symbol);
    CPP_mark_declared(f2->symbol); // same name, owner and signature
    symbol_rec *other = CPP_make_symbol(A("f"), func(void_type(), {{"x", char_type()}}), 0, nullptr, nullptr);
    CPP_collect_function(other);
    int count = 0;
    for (collection_cell *cell = CPP_collection_head; cell; cell = cell->next)
        ++count;
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(f1->symbol->file, "stubs");
    EXPECT_EQ(f2->symbol->marked, 1);
    collect_declared = 0;
    CPP_free_collection();
    EXPECT_EQ(CPP_collection_head, nullptr);
    EXPECT_EQ(collection_name, nullptr);
    CPP_collect_function(g->symbol); // collection off: nothing
    EXPECT_EQ(CPP_collection_head, nullptr);
}

} // namespace
