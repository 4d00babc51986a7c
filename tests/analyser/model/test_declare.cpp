// Entering declarations: the symbol, enumeration, tag and template rules,
// the sequence words, the redefinition messages and collection.
#include "service_builders.h"

#include <vector>

namespace {

// Checks what becomes of the symbol table when a name is entered once, again, or with a
// conflicting meaning. A test builds an entry, passes it through enter() to CPP_declare, then
// looks at the returned entry, at how many entries() finds, and at the messages codes() lists.
// Table and messages carry over from one enter() to the next within a test, so the order of calls
// matters: the expected declared_seq and defined_seq values count on it, and messages stay until
// cleared.
struct declare_fixture : model_fixture {
    decl_entry *enter(decl_entry *entry, const char *file = "a.h", int new_tag = 0)
    {
        return CPP_declare(entry, &table, file, 7, new_tag);
    }

    std::vector<decl_entry *> entries(int32_t region, const char *name)
    {
        std::vector<decl_entry *> out;
        // Different names can share a bucket, so the name of each entry is compared too.
        // Duplicates are all kept because the tests count them.
        for (decl_entry *e = CPP_region(&table, region)[CPP_name_bucket(name)].head; e; e = e->next) {
            const symbol_rec *symbol = e->symbol;
            // Tags are entered here with a null symbol name; their name sits in the payload of the
            // type.
            atom entry_name = region == REGION_TAGS ? CPP_payload_name(symbol->type) : symbol->name;
            if (entry_name && std::string(entry_name) == name)
                out.push_back(e);
        }
        return out;
    }

    std::vector<std::string> codes()
    {
        std::vector<std::string> out;
        for (const reported_message &m : reported())
            out.push_back(m.code);
        return out;
    }
};

using codes_t = std::vector<std::string>;

// first and second are the storage words of two declarations of x, entries is how many remain in
// the table. The first declaration comes from a.h in each row, so second_file decides whether the
// two share a file.
struct storage_case {
    const char *what;
    uint32_t first;
    uint32_t second;
    const char *second_file;
    size_t entries;
    codes_t messages;
};

TEST_F(declare_fixture, RepeatedObjectsByStorage)
{
    const storage_case cases[] = {
        {"extern, extern", STORAGE_EXTERN, STORAGE_EXTERN, "a.h", 1, {}},
        {"extern, plain", STORAGE_EXTERN, 0, "a.h", 1, {}},
        {"extern, static", STORAGE_EXTERN, STORAGE_STATIC, "a.h", 2, {}},
        {"static, plain, same file", STORAGE_STATIC, 0, "a.h", 1, {}},
        {"static, static, other file", STORAGE_STATIC, STORAGE_STATIC, "b.h", 2, {}},
        {"plain, extern", 0, STORAGE_EXTERN, "a.h", 1, {}},
        {"plain, static, same file", 0, STORAGE_STATIC, "a.h", 1, {"REDEFSYMB"}},
        {"plain, static, other file", 0, STORAGE_STATIC, "b.h", 2, {}},
        {"plain, plain", 0, 0, "a.h", 1, {}},
    };
    for (const storage_case &c : cases) {
        // Every row declares x anew; what the previous row left behind would otherwise count as an
        // earlier declaration.
        CPP_table_free(&table);
        reported().clear();
        decl_entry *first = enter(entry_of("x", int_type(), c.first));
        // The type is long against int before, yet only plain then static in one file expects a
        // message: in these rows storage and file decide, not the type.
        decl_entry *second = enter(entry_of("x", base("long", -64), c.second, c.second_file), c.second_file);
        EXPECT_EQ(entries(REGION_ORDINARY, "x").size(), c.entries) << c.what;
        EXPECT_EQ(codes(), c.messages) << c.what;
        if (c.entries == 1) {
            EXPECT_EQ(second, first) << c.what;
        }
    }
}

TEST_F(declare_fixture, ExternThenDefinitionTakesTheDefinition)
{
    decl_entry *first = enter(entry_of("x", int_type(), STORAGE_EXTERN));
    decl_entry *second = enter(entry_of("x", base("long", -64), 0, "b.h"), "b.h");
    ASSERT_EQ(second, first);
    EXPECT_EQ(first->symbol->storage, 0u);
    EXPECT_EQ(print_parts(first->symbol->type).prefix, "long");
    EXPECT_STREQ(first->symbol->file, "b.h");
    // The value is 1 although this is the second call. In the struct test below, a forward
    // declaration takes 1 and the definition 2.
    EXPECT_EQ(first->defined_seq, 1u);
}

TEST_F(declare_fixture, TypedefRepetitions)
{
    enter(entry_of("T", tdef("T", int_type()), STORAGE_TYPEDEF));
    enter(entry_of("T", tdef("T", int_type()), STORAGE_TYPEDEF));
    EXPECT_TRUE(reported().empty());
    // Through a typedef chain to the same type: silent too.
    enter(entry_of("I", tdef("I", int_type()), STORAGE_TYPEDEF));
    enter(entry_of("T", tdef("T", tdef("I", int_type())), STORAGE_TYPEDEF));
    EXPECT_TRUE(reported().empty());
    // A different target type is reported but still wins: the one remaining entry aliases long.
    decl_entry *result = enter(entry_of("T", tdef("T", base("long", -64)), STORAGE_TYPEDEF));
    EXPECT_EQ(codes(), codes_t{"REDEFSYMB"});
    EXPECT_EQ(reported()[0].argument, "T");
    ASSERT_EQ(entries(REGION_ORDINARY, "T").size(), 1u);
    EXPECT_EQ(print_parts(CPP_typedef_of(result->symbol->type)->aliased).prefix, "long");
    // A variable of the typedef's name replaces it, reported.
    reported().clear();
    enter(entry_of("T", int_type()));
    EXPECT_EQ(codes(), codes_t{"REDEFSYMB"});
}

TEST_F(declare_fixture, FunctionsMatchBySignature)
{
    decl_entry *f_int = enter(entry_of("f", func(int_type(), {{"a", int_type()}})));
    decl_entry *f_char = enter(entry_of("f", func(int_type(), {{"c", char_type()}})));
    ASSERT_NE(f_int, nullptr);
    ASSERT_NE(f_char, nullptr);
    EXPECT_EQ(entries(REGION_ORDINARY, "f").size(), 2u);
    // Parameter names do not count for the match, so f(int b) meets the earlier f(int a).
    type_node *definition = func(int_type(), {{"b", int_type()}});
    decl_entry *again = entry_of("f", definition);
    // A matched function returns nullptr, unlike a matched object or tag. The way on is through
    // the passed entry, whose symbol now is the kept one, and that symbol takes over the later
    // type node.
    EXPECT_EQ(enter(again), nullptr);
    EXPECT_EQ(entries(REGION_ORDINARY, "f").size(), 2u);
    EXPECT_EQ(f_int->symbol->type, definition);
    EXPECT_EQ(again->symbol, f_int->symbol);
}

TEST_F(declare_fixture, CollectionTakesDeclaredFunctions)
{
    collect_declared = 1;
    decl_entry *f = enter(entry_of("f", func(void_type(), {})));
    enter(entry_of("f", func(void_type(), {})));
    ASSERT_NE(CPP_collection_head, nullptr);
    EXPECT_EQ(CPP_collection_head->symbol, f->symbol);
    // The second, identical declaration is not collected again, so the list holds f once.
    EXPECT_EQ(CPP_collection_head->next, nullptr);
    EXPECT_EQ(f->symbol->marked, 1);
    collect_declared = 0;
    CPP_free_collection();
}

TEST_F(declare_fixture, MembersAndFileLevelNamesAreDifferentScopes)
{
    type_node *c = make_class("C", {});
    enter(entry_of("x", int_type()));
    // {1, c} puts x in the scope of class C, apart from the file-level x. The repeat below meets
    // this entry, which leaves two, not three.
    enter(entry_of("x", int_type(), 0, "a.h", {1, c}));
    enter(entry_of("x", int_type(), 0, "a.h", {1, c}));
    EXPECT_EQ(entries(REGION_ORDINARY, "x").size(), 2u);
}

TEST_F(declare_fixture, StructDeclarationThenDefinition)
{
    decl_entry *declared = enter(entry_of(nullptr, make_class("S", {}, {}, 1)));
    decl_entry *defined = enter(entry_of(nullptr, make_class("S", {{"a", int_type()}}, {}, 1)));
    ASSERT_EQ(defined, declared);
    EXPECT_EQ(entries(REGION_TAGS, "S").size(), 1u);
    EXPECT_EQ(declared->declared_seq, 1u);
    // Both words sit on the same entry: the forward declaration took 1, the body 2.
    EXPECT_EQ(declared->defined_seq, 2u);
    EXPECT_EQ(declaration(declared->symbol->type, nullptr, 1), "struct S {\n\tint a;\n\t} ");
    // A later forward declaration keeps the body.
    EXPECT_EQ(enter(entry_of(nullptr, make_class("S", {}, {}, 1))), declared);
    EXPECT_EQ(declaration(declared->symbol->type, nullptr, 1), "struct S {\n\tint a;\n\t} ");
}

TEST_F(declare_fixture, LaterDefinitionReplacesTheEarlierSilently)
{
    decl_entry *first = enter(entry_of(nullptr, make_class("S", {{"a", int_type()}}, {}, 1)));
    // Kept to show that a redefinition refills the same type node: whoever already points to it
    // sees member b afterwards.
    type_node *kept = first->symbol->type;
    decl_entry *second = enter(entry_of(nullptr, make_class("S", {{"b", base("long", -64)}}, {}, 1), 0, "b.h"), "b.h");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(first->symbol->type, kept);
    EXPECT_EQ(declaration(kept, nullptr, 1), "struct S {\n\tlong b;\n\t} ");
    EXPECT_STREQ(first->symbol->file, "b.h");
    EXPECT_EQ(first->defined_seq, 2u);
    // A union of the same name is another tag.
    enter(entry_of(nullptr, make_union("S", {{"u", int_type()}})));
    EXPECT_EQ(entries(REGION_TAGS, "S").size(), 2u);
}

TEST_F(declare_fixture, NestedTagsInOtherScopes)
{
    type_node *c = make_class("C", {});
    enter(entry_of(nullptr, make_class("S", {{"a", int_type()}}, {}, 1)));
    // A bodiless tag in another scope names the outer one, unless new.
    decl_entry *same = enter(entry_of(nullptr, make_class("S", {}, {}, 1, {1, c}), 0, "a.h", {1, c}));
    EXPECT_EQ(entries(REGION_TAGS, "S").size(), 1u);
    EXPECT_NE(same, nullptr);
    // With new_tag at 1 this bodiless S becomes a tag of C's own instead of naming the outer one,
    // so the count rises to 2.
    enter(entry_of(nullptr, make_class("S", {}, {}, 1, {1, c}), 0, "a.h", {1, c}), "a.h", 1);
    EXPECT_EQ(entries(REGION_TAGS, "S").size(), 2u);
    // The definition matches the S just made in C, so no third entry appears.
    enter(entry_of(nullptr, make_class("S", {{"b", int_type()}}, {}, 1, {1, c}), 0, "a.h", {1, c}));
    EXPECT_EQ(entries(REGION_TAGS, "S").size(), 2u);
}

TEST_F(declare_fixture, EnumerationRedefinitionKeepsBothConstants)
{
    // A second struct body is accepted silently, but a second enumeration with constants is
    // reported. B is entered even so, and tied to the type node of the first E.
    decl_entry *first = enter(entry_of(nullptr, make_enum("E", {{"A"}})));
    decl_entry *second = enter(entry_of(nullptr, make_enum("E", {{"B"}})));
    EXPECT_EQ(second, first);
    EXPECT_EQ(codes(), codes_t{"REDEFSTRU"});
    EXPECT_EQ(reported()[0].argument, "E");
    EXPECT_EQ(entries(REGION_ENUMERATORS, "A").size(), 1u);
    EXPECT_EQ(entries(REGION_ENUMERATORS, "B").size(), 1u);
    EXPECT_EQ(entries(REGION_ENUMERATORS, "B")[0]->symbol->type, first->symbol->type);
    EXPECT_EQ(entries(REGION_TAGS, "E").size(), 1u);
    // A bodiless repetition adds nothing.
    reported().clear();
    EXPECT_EQ(enter(entry_of(nullptr, make_enum("E", {}))), first);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(entries(REGION_ENUMERATORS, "B").size(), 1u);
    // Unnamed enumerations all go to bucket 0 and enter their constants.
    decl_entry *unnamed = enter(entry_of(nullptr, make_enum(nullptr, {{"U1"}})));
    ASSERT_NE(unnamed, nullptr);
    // entries() searches by name and cannot find an unnamed tag, so the bucket is inspected
    // directly.
    EXPECT_EQ(table.tags[0].tail, unnamed);
    EXPECT_EQ(entries(REGION_ENUMERATORS, "U1").size(), 1u);
}

// A null body makes a forward declaration. The declarator, last in the payload call, stays null
// here, while function_template passes a tree.
type_node *class_template(const char *name, const char *body, const char *parameter = "T")
{
    param_cell *last = nullptr;
    param_cell *params = param_list({{parameter, nullptr}}, &last);
    return CPP_make_type(TYPE_TEMPLATE,
                         CPP_make_template_payload(A(name), params, last, 0, body ? A(body) : nullptr, nullptr, 0,
                                                   nullptr),
                         0, nullptr);
}

// The name and parameter nodes are chained by hand under a DECL_LIST, and the parameter text is
// what tells overloads apart. No body text is given, so the defined flag alone marks a definition.
type_node *function_template(const char *name, const char *params, bool defined)
{
    decl_node *list = CPP_decl_node_make(DECL_LIST, 1);
    decl_node *name_node = CPP_decl_node_make(DECL_NAME, 1);
    name_node->text = A(name);
    decl_node *params_node = CPP_decl_node_make(DECL_PARAMS, 1);
    params_node->text = A(params);
    list->child = name_node;
    name_node->next = params_node;
    template_payload *payload = CPP_make_template_payload(A(name), nullptr, nullptr, 0, nullptr, nullptr, 0, list);
    payload->defined = defined ? 1 : 0;
    return CPP_make_type(TYPE_TEMPLATE, payload, 0, nullptr);
}

TEST_F(declare_fixture, ClassTemplates)
{
    decl_entry *declared = enter(entry_of(nullptr, class_template("V", nullptr, "U")));
    EXPECT_EQ(declared->declared_seq, 1u);
    // The parameter was U in the declaration and is T here, so finding T below shows that the
    // definition brings its own parameters along.
    decl_entry *defined = enter(entry_of(nullptr, class_template("V", "{ T v; }")));
    ASSERT_EQ(defined, declared);
    EXPECT_EQ(declared->defined_seq, 2u);
    // The definition after a forward declaration brings its body.
    const template_payload *payload = CPP_template_of(declared->symbol->type);
    ASSERT_NE(payload->body_text, nullptr);
    EXPECT_STREQ(payload->body_text, "{ T v; }");
    EXPECT_STREQ(payload->first_param->symbol->name, "T");
    // A second definition keeps the first body.
    enter(entry_of(nullptr, class_template("V", "{ T w; }")));
    // Plain structs go the other way: there the later body wins.
    EXPECT_STREQ(CPP_template_of(declared->symbol->type)->body_text, "{ T v; }");
    EXPECT_EQ(entries(REGION_TAGS, "V").size(), 1u);
    EXPECT_TRUE(reported().empty());
}

TEST_F(declare_fixture, FunctionTemplates)
{
    decl_entry *first = enter(entry_of(nullptr, function_template("max", "T a, T b", false)));
    decl_entry *same = enter(entry_of(nullptr, function_template("max", "T a, T b", true)));
    EXPECT_EQ(same, first);
    EXPECT_EQ(CPP_template_of(first->symbol->type)->defined, 1u);
    EXPECT_EQ(first->defined_seq, 2u);
    decl_entry *overload = enter(entry_of(nullptr, function_template("max", "T a", false)));
    EXPECT_NE(overload, first);
    EXPECT_EQ(entries(REGION_TAGS, "max").size(), 2u);
    EXPECT_TRUE(reported().empty());
    // A class template of a function template's name.
    decl_entry *mixed = enter(entry_of(nullptr, class_template("max", "{ }")));
    // The class template takes over the first max entry instead of adding a third: the declarator
    // is dropped and the body comes in.
    EXPECT_EQ(mixed, first);
    EXPECT_EQ(codes(), codes_t{"REDEFSYMB"});
    EXPECT_EQ(CPP_template_of(first->symbol->type)->declarator, nullptr);
    EXPECT_STREQ(CPP_template_of(first->symbol->type)->body_text, "{ }");
}

TEST_F(declare_fixture, ListsAndUnnamedDeclarations)
{
    decl_entry *a = entry_of("a", int_type());
    decl_entry *b = entry_of("b", int_type());
    // The same next field chains entries in a bucket, as entries() walks it, so here it serves
    // only to hand over the list. Both are entered in order, a first, and b gets 2.
    a->next = b;
    EXPECT_EQ(enter(a), a);
    EXPECT_EQ(entries(REGION_ORDINARY, "b").size(), 1u);
    EXPECT_EQ(b->defined_seq, 2u);
    // Nothing can be entered without a type, for an unnamed plain int, without an entry or without
    // a table; all four give nullptr.
    EXPECT_EQ(enter(entry_of(nullptr, nullptr)), nullptr);
    EXPECT_EQ(enter(entry_of(nullptr, int_type())), nullptr);
    EXPECT_EQ(CPP_declare(nullptr, &table, "a.h", 1, 0), nullptr);
    EXPECT_EQ(CPP_declare(a, nullptr, "a.h", 1, 0), nullptr);
}

} // namespace
