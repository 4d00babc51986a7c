// Type queries: character strings, parameter modes, constness, storage
// words, field counting and paths, and text indentation.
#include "model_builders.h"

namespace {

using query_fixture = model_fixture;

// A string is exactly one pointer or array level over plain char. A const on the char, a typedef
// around the array and a reference around the pointer are looked through, but a reference between
// pointer and char is not.
TEST_F(query_fixture, CharacterStrings)
{
    // The last argument makes the type unsigned. A later row uses it on a type still named char
    // and expects 0, so the name alone does not decide.
    type_node *unsigned_char = base("unsigned char", 8, 1);
    struct string_case {
        const char *what;
        type_node *type;
        int expected;
    } cases[] = {
        {"char*", ptr(char_type()), 1},
        {"unsigned char*", ptr(unsigned_char), 0},
        {"char**", ptr(ptr(char_type())), 0},
        {"const char*", ptr(qual("const", char_type())), 1},
        {"typedef char[10]", tdef("buf", arr(char_type(), "10")), 1},
        {"reference to char*", ref(ptr(char_type())), 1},
        {"pointer to reference to char", ptr(ref(char_type())), 0},
        {"char", char_type(), 0},
        {"int*", ptr(int_type()), 0},
        {"plain char made unsigned", ptr(base("char", 8, 1)), 0},
        {"none", nullptr, 0},
    };
    for (const string_case &c : cases)
        EXPECT_EQ(CPP_is_char_string(c.type), c.expected) << c.what;
}

TEST_F(query_fixture, ParameterModeWordsAreFoundAndRemoved)
{
    // The order of the three calls matters. With 0 the word is only looked up, with 1 it is also
    // taken out of the type, and the last call then finds no mode word, which is reported as 8.
    type_node *out_ptr = ptr(qual("_out", int_type()));
    EXPECT_EQ(CPP_param_mode(out_ptr, 0), 2);
    EXPECT_EQ(CPP_param_mode(out_ptr, 1), 2);
    EXPECT_EQ(CPP_param_mode(out_ptr, 0), 8);
    // Case matters, as _in gives 0 and _IN gives 1. Words are compared whole: _nocheck begins with
    // _no but counts as no mode word.
    struct mode_case {
        const char *word;
        int expected;
    } cases[] = {{"_in", 0}, {"_IN", 1}, {"_OUT", 3}, {"_inout", 4}, {"_INOUT", 5},
                 {"_no", 6}, {"_NO", 7}, {"_nocheck", 8}, {"const", 8}};
    for (const mode_case &c : cases)
        EXPECT_EQ(CPP_param_mode(qual(c.word, int_type()), 0), c.expected) << c.word;
    // The specifier chain is searched first.
    type_node *chained = int_type();
    // This specifier is attached to the type instead of wrapping it, so a walk through the
    // qualifier nodes alone would miss it.
    chained->next_spec = qual("_inout", nullptr);
    EXPECT_EQ(CPP_param_mode(chained, 0), 4);
    // The walk stops at a qualifier that is no mode word.
    EXPECT_EQ(CPP_param_mode(qual("const", qual("_out", int_type())), 0), 8);
    EXPECT_EQ(CPP_param_mode(nullptr, 0), 8);
}

TEST_F(query_fixture, Constness)
{
    type_node *chained = int_type();
    chained->next_spec = qual("const", nullptr);
    // The question is about the object itself, not what it points to: const char* gives 0 and
    // char* const gives 1. Arrays and references pass on the constness of their element or target,
    // while a typedef ends the walk, so a const hidden behind it is not seen. A qualifier word
    // that merely contains the letters const counts as well.
    struct const_case {
        const char *what;
        type_node *type;
        int expected;
    } cases[] = {
        {"const int", qual("const", int_type()), 1},
        {"int", int_type(), 0},
        {"int const (chained)", chained, 1},
        {"const char* (pointee const)", ptr(qual("const", char_type())), 0},
        {"char* const", qual("const", ptr(char_type())), 1},
        {"array of const int", arr(qual("const", int_type())), 1},
        {"volatile const int", qual("volatile", qual("const", int_type())), 1},
        {"const_iterator word", qual("my_const_word", int_type()), 1},
        {"reference to const", ref(qual("const", int_type())), 1},
        {"typedef", tdef("T", qual("const", int_type())), 0},
        {"none", nullptr, 0},
    };
    for (const const_case &c : cases)
        EXPECT_EQ(CPP_is_const(c.type), c.expected) << c.what;
}

TEST_F(query_fixture, StorageWords)
{
    // Not every bit set gives a word: virtual suppresses inline, export takes the place of
    // virtual, and mutable that of static. Each word is followed by one blank.
    struct storage_case {
        uint32_t bits;
        const char *expected;
    } cases[] = {
        {STORAGE_STATIC | STORAGE_INLINE, "static inline "},
        {STORAGE_FRIEND | STORAGE_EXTERN, "friend extern "},
        {STORAGE_TYPEDEF, "typedef "},
        {STORAGE_VIRTUAL | STORAGE_INLINE, "virtual "},
        {STORAGE_VIRTUAL | STORAGE_EXPORT, "export "},
        {STORAGE_MUTABLE | STORAGE_STATIC, "mutable "},
        {0, ""},
    };
    // One string serves the whole table, so each call has to replace the old text. The last row
    // checks this, expecting nothing after "mutable " was written.
    std::string text;
    for (const storage_case &c : cases) {
        CPP_storage_words(c.bits, text);
        EXPECT_EQ(text, c.expected) << c.bits;
    }
}

TEST_F(query_fixture, MemberVisibility)
{
    type_node *host = aggregate(&table, TYPE_CLASS, "Host", {});
    // Makes a member of Host from a name, a type and access bits. A null name gives a symbol
    // without a name, which is not the same as the access label below, whose cell has no symbol at
    // all.
    auto cell = [&](const char *name, type_node *type, uint32_t access) {
        symbol_rec *symbol = CPP_make_symbol(name ? A(name) : nullptr, type, 1, host, nullptr);
        return CPP_make_member_cell(symbol, access, 0, nullptr, nullptr);
    };
    // Befriending opens a private member, but not one that also has bit 8; with bits 8 and 16
    // together the member is visible even without it. A member whose name equals that of its
    // typedef is the declaration of the typedef and no field, while t of type T is a field.
    struct visibility_case {
        const char *what;
        member_cell *member;
        int fields_only;
        int befriends;
        int expected;
    } cases[] = {
        {"public int", cell("a", int_type(), ACCESS_PUBLIC), 1, 0, 1},
        {"private int", cell("a", int_type(), ACCESS_PRIVATE), 1, 0, 0},
        {"private int, befriended", cell("a", int_type(), ACCESS_PRIVATE), 1, 1, 1},
        {"private with bits 8 and 16", cell("a", int_type(), ACCESS_PRIVATE | 8 | 16), 1, 0, 1},
        {"private with bit 8, befriended", cell("a", int_type(), ACCESS_PRIVATE | 8), 1, 1, 0},
        {"member function, fields only", cell("f", func(int_type(), {}), ACCESS_PUBLIC), 1, 0, 0},
        {"member function", cell("f", func(int_type(), {}), ACCESS_PUBLIC), 0, 0, 1},
        {"unnamed int", cell(nullptr, int_type(), ACCESS_PUBLIC), 1, 0, 0},
        {"member of typedef type", cell("t", tdef("T", int_type()), ACCESS_PUBLIC), 1, 0, 1},
        {"typedef declaration", cell("T", tdef("T", int_type()), ACCESS_PUBLIC), 1, 0, 0},
        {"self-referencing class", cell("h", host, ACCESS_PUBLIC), 1, 0, 0},
        {"no type", cell("x", nullptr, ACCESS_PUBLIC), 1, 0, 1},
        {"access label", CPP_make_member_cell(nullptr, ACCESS_PUBLIC, 0, nullptr, nullptr), 1, 0, 0},
        {"friend declaration", [&] {
             // The storage bit is set on the finished symbol, so the row builds its cell in a
             // lambda that is called on the spot. A friend entry is never a member, even when
             // functions are let through.
             member_cell *m = cell(nullptr, aggregate(&table, TYPE_CLASS, "Pal", {}), ACCESS_PUBLIC);
             m->symbol->storage = STORAGE_FRIEND;
             return m;
         }(), 0, 0, 0},
    };
    for (const visibility_case &c : cases)
        EXPECT_EQ(CPP_member_is_visible(c.member, c.fields_only, c.befriends), c.expected) << c.what;
}

TEST_F(query_fixture, FieldCountsAndPaths)
{
    // struct pair { int x; int y; };
    // struct outer { int a; struct pair b[2]; char *c; };
    type_node *pair = aggregate(&table, TYPE_CLASS, "pair", {{"x", int_type()}, {"y", int_type()}});
    type_node *outer = aggregate(&table, TYPE_CLASS, "outer",
                                 {{"a", int_type()}, {"b", arr(pair, "2")}, {"c", ptr(char_type())}});
    // Without recursion outer has its three members. With it a counts 1, b counts 2 for x and y,
    // and c counts 1, which makes 4; the array's dimension of 2 does not multiply. A type that is
    // no aggregate counts as one field, and null as none.
    struct count_case {
        const char *what;
        const type_node *type;
        int recurse;
        int32_t expected;
    } counts[] = {
        {"outer flat", outer, 0, 3},
        {"outer recursive", outer, 1, 4},
        {"pair", pair, 1, 2},
        {"typedef of outer", tdef("O", outer), 1, 4},
        {"int", int_type(), 1, 1},
        {"none", nullptr, 1, 0},
    };
    for (const count_case &c : counts)
        EXPECT_EQ(CPP_count_fields(c.type, c.recurse, 1), c.expected) << c.what;

    // Positions start at 1. In the recursive walk b takes positions 2 and 3, one for each field of
    // pair, yet the path ends at .b because b is an array. Position 4 is past the end of the flat
    // walk and gives null with an empty path.
    struct path_case {
        int32_t n;
        int recurse;
        const char *path;
        const char *member;
    } paths[] = {
        {1, 0, ".a", "a"}, {2, 0, ".b", "b"}, {3, 0, ".c", "c"}, {4, 0, "", nullptr},
        {1, 1, ".a", "a"}, {2, 1, ".b", "b"}, {3, 1, ".b", "b"}, {4, 1, ".c", "c"},
    };
    for (const path_case &p : paths) {
        // The walk counts fields through this variable, so each search needs it back at zero.
        int32_t counter = 0;
        std::string path;
        member_cell *cell = CPP_field_path(outer, p.n, &counter, path, p.recurse);
        EXPECT_EQ(path, p.path) << p.n << " recurse " << p.recurse;
        if (!p.member) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_STREQ(cell->symbol->name, p.member);
    }
    // Descending into a member structure.
    type_node *holder = aggregate(&table, TYPE_CLASS, "holder", {{"p", pair}, {"z", int_type()}});
    int32_t counter = 0;
    std::string path;
    member_cell *cell = CPP_field_path(holder, 2, &counter, path, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(path, ".p.y");
    // Both the counter and the path still hold the outcome of the previous search and must be
    // reset.
    counter = 0;
    path.clear();
    cell = CPP_field_path(holder, 3, &counter, path, 1);
    EXPECT_EQ(path, ".z");
}

TEST_F(query_fixture, UnionsCountOneOrTheirSelectedMember)
{
    type_node *pair = aggregate(&table, TYPE_CLASS, "pair", {{"x", int_type()}, {"y", int_type()}});
    type_node *u = aggregate(&table, TYPE_UNION, "u", {{"i", int_type()}, {"p", pair}});
    EXPECT_EQ(CPP_count_fields(u, 1, 1), 1);
    // The selection counts from 1, so 2 picks the member p, and the union then counts the two
    // fields of pair. With nothing selected it counted as one field, whatever its members hold.
    CPP_union_of(u)->selected_member = 2;
    EXPECT_EQ(CPP_count_fields(u, 1, 1), 2);
    // An anonymous union member adds no empty level to a path.
    type_node *anon = aggregate(&table, TYPE_UNION, nullptr, {{"i", int_type()}, {"f", floating("float")}});
    type_node *host = aggregate(&table, TYPE_CLASS, "host", {{"k", int_type()}, {nullptr, anon}});
    int32_t counter = 0;
    std::string path;
    // k is field 1 and i of the unnamed union is field 2. The union has no name to add, so the
    // path is ".i" and not "..i".
    member_cell *cell = CPP_field_path(host, 2, &counter, path, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(path, ".i");
    // Starting at 1 acts as if one field had been passed already. The union cannot bring the count
    // up to 4, so the search fails and must leave no partial path.
    counter = 1;
    path.clear();
    EXPECT_EQ(CPP_field_path(anon, 4, &counter, path, 1), nullptr); // too few members
    EXPECT_EQ(path, "");
}

TEST_F(query_fixture, PrivateMembersCountOnlyForAFriend)
{
    type_node *unit = aggregate(&table, TYPE_CLASS, "Driver", {});
    type_node *closed = aggregate(&table, TYPE_CLASS, "closed", {{"a", int_type()}, {"b", int_type(), ACCESS_PRIVATE}});
    type_node *open = aggregate(&table, TYPE_CLASS, "open",
                                {{"a", int_type()},
                                 {"b", int_type(), ACCESS_PRIVATE},
                                 {nullptr, unit, ACCESS_PRIVATE, STORAGE_FRIEND}});
    EXPECT_EQ(CPP_count_fields(closed, 1, 1), 1);
    // The friend entry for Driver is noticed while the class is built and leaves this mark. It is
    // what lets the private b count below, giving 2 fields where closed has 1.
    EXPECT_EQ(CPP_class_of(open)->befriends_unit, 1u);
    EXPECT_EQ(CPP_count_fields(open, 1, 1), 2);
    EXPECT_EQ(CPP_field_index(open, "b", 1), 2);
}

TEST_F(query_fixture, AggregateWalks)
{
    type_node *scope = aggregate(&table, TYPE_CLASS, "Scope", {});
    type_node *inner = aggregate(&table, TYPE_CLASS, "Inner", {}, {1, scope});
    // Four layers lie around Inner: a reference, a const, an array and a pointer. The walks must
    // pass through them all to reach the class.
    type_node *wrapped = ref(qual("const", arr(ptr(inner))));
    EXPECT_EQ(CPP_nested_aggregate_of(wrapped, scope), inner);
    // The aggregate is returned only if the given scope owns it. Inner belongs to Scope, so null
    // as the scope finds nothing.
    EXPECT_EQ(CPP_nested_aggregate_of(wrapped, nullptr), nullptr);
    EXPECT_EQ(CPP_aggregate_is(wrapped, inner), 1);
    EXPECT_EQ(CPP_aggregate_is(wrapped, scope), 0);
    type_node *i = int_type();
    // The innermost types are compared as nodes, not by what they say: both sides end at the same
    // i. In the next check two separately built int types do not match.
    EXPECT_EQ(CPP_same_innermost(ptr(arr(i)), tdef("T", ptr(i))), 1);
    EXPECT_EQ(CPP_same_innermost(ptr(i), ptr(int_type())), 0);
    // A class without members gives null, also when reached through a typedef.
    EXPECT_EQ(CPP_first_member_of(tdef("T", scope)), nullptr);
    type_node *with = aggregate(&table, TYPE_CLASS, "With", {{"m", int_type()}});
    EXPECT_EQ(CPP_first_member_of(tdef("W", with)), CPP_class_of(with)->first_member);
}

TEST_F(query_fixture, TemplateParametersInTypes)
{
    type_node *param_class = aggregate(&table, TYPE_CLASS, "T", {});
    // State 3 makes the class a template parameter. It must be found behind a pointer and also
    // inside a function's parameter list.
    CPP_class_of(param_class)->instance_state = 3;
    EXPECT_EQ(CPP_uses_template_param(ptr(param_class)), 1);
    EXPECT_EQ(CPP_uses_template_param(func(int_type(), {{"a", ref(param_class)}})), 1);
    EXPECT_EQ(CPP_uses_template_param(ptr(int_type())), 0);
    param_cell *params = param_list({{nullptr, int_type()}});
    param_cell *args = param_list({{"3", int_type()}});
    EXPECT_EQ(CPP_template_args_concrete(params, args), 1);
    EXPECT_EQ(CPP_template_args_concrete(param_list({{"N", int_type()}}), args), 0);
    // Two parameters against one argument do not match in number, so the arguments cannot be
    // concrete.
    EXPECT_EQ(CPP_template_args_concrete(param_list({{nullptr, int_type()}, {nullptr, int_type()}}), args), 0);
    // An argument with the same name as its parameter is still the parameter itself and nothing
    // has been filled in; Y for X is a real argument.
    EXPECT_EQ(CPP_template_args_concrete(param_list({{"X", nullptr}}), param_list({{"X", nullptr}})), 0);
    EXPECT_EQ(CPP_template_args_concrete(param_list({{"X", nullptr}}), param_list({{"Y", nullptr}})), 1);
}

TEST_F(query_fixture, MembersFoundInBasesDepthFirst)
{
    type_node *root = aggregate(&table, TYPE_CLASS, "Root", {{"deep", int_type()}});
    // The last list holds the base classes, so Root can be reached from Child only by way of Left.
    type_node *left = aggregate(&table, TYPE_CLASS, "Left", {{"shared", int_type()}}, {0, nullptr}, {root});
    type_node *right = aggregate(&table, TYPE_CLASS, "Right",
                                 {{"shared", int_type()}, {"hidden", int_type(), ACCESS_PUBLIC, STORAGE_FRIEND}});
    type_node *child = aggregate(&table, TYPE_CLASS, "Child", {}, {0, nullptr}, {left, right});
    type_node *found_in = nullptr;
    // Both bases have a member named shared, and Left is listed first, so its member must win.
    member_cell *cell = CPP_find_member_in_bases(child, A("shared"), &found_in);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(found_in, left);
    // found_in receives the class that declares the member, here Root, not the direct base through
    // which it was reached.
    cell = CPP_find_member_in_bases(child, A("deep"), &found_in);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(found_in, root);
    // hidden exists in Right, but only as a friend entry, and such entries are not members to be
    // found.
    EXPECT_EQ(CPP_find_member_in_bases(child, A("hidden"), &found_in), nullptr);
}

TEST_F(query_fixture, ParameterNamesTakenFromAnotherDeclaration)
{
    type_node *f = func(void_type(), {{nullptr, int_type()}, {"old", char_type()}});
    type_node *g = func(void_type(), {{"count", int_type()}, {"text", char_type()}});
    // The names move from g to f: the unnamed parameter gets one, and an existing name, old, is
    // overwritten.
    EXPECT_EQ(CPP_modify_param_name(f, g, "x.h", 3), 1);
    param_cell *first = CPP_func_of(f)->signature->first_param;
    EXPECT_STREQ(first->symbol->name, "count");
    EXPECT_STREQ(first->next->symbol->name, "text");
    // An empty list and a list of just void both mean no parameters, so this succeeds without a
    // report.
    EXPECT_EQ(CPP_modify_param_name(func(void_type(), {}), func(void_type(), {{nullptr, void_type()}}), "x.h", 3), 1);
    EXPECT_TRUE(reported().empty());
    // One parameter against none cannot be paired. The call returns 0 and reports one internal
    // error that carries the function's own name.
    EXPECT_EQ(CPP_modify_param_name(func(void_type(), {{"a", int_type()}}), func(void_type(), {}), "x.h", 3), 0);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "ERRINTERN");
    EXPECT_EQ(reported()[0].argument, "CPP_modify_param_name");
    EXPECT_EQ(reported()[0].level, 0);
    EXPECT_EQ(CPP_modify_param_name(int_type(), g, "x.h", 3), 0);
}

TEST_F(query_fixture, TextIndentation)
{
    // The margin is ">" so that it shows in the expected text. Depth 1 gives the margin alone and
    // depth 2 adds a tab; a line's own leading blank is kept. A line that continues a string after
    // a backslash gets no margin, since that would change the string.
    struct indent_case {
        const char *what;
        const char *text;
        int32_t depth;
        int final_newline;
        const char *expected;
    } cases[] = {
        {"two lines", "a;\nb;", 1, 0, ">a;\n>b;"},
        {"blank lines dropped", "a;\n  \n\t\n b;", 2, 0, ">\ta;\n>\t b;"},
        {"string with a newline escape", "s = \"x\\\ny\";\nz;", 1, 1, ">s = \"x\\\ny\";\n>z;\n"},
        {"final newline", "a;", 1, 1, ">a;\n"},
        {"trailing blank line", "a;\n   ", 1, 0, ">a;\n"},
    };
    std::string out;
    for (const indent_case &c : cases) {
        CPP_indent_text(nullptr, c.text, ">", c.depth, c.final_newline, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
    // When a first argument is given it is used and the text is ignored. The old content of out is
    // replaced, as in the loop above.
    CPP_indent_text(A("x;"), "ignored", "", 1, 0, out);
    EXPECT_EQ(out, "x;");
}

} // namespace
