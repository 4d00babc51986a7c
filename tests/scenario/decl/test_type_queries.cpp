// Predefined type words, sizes read from suffixes, the return type and
// parameters of functions, and the questions on names.
#include "decl_fixture.h"

#include "prepro.h"

namespace {

using Predefined = decl_fixture;

// One predefined word with the values expected for it. The word goes in through the text argument
// and the C type comes back in that same string.
struct row_case {
    const char *word;
    const char *c_type;
    const char *library_name;
    int32_t kind;
    value_format format;
    int32_t size;
};

TEST_F(Predefined, EveryRowOfTheTable)
{
    const row_case cases[] = {
        {"boolean", "int", "booleen", 1, 6, 0},
        {"char", "char", "caractere", 2, 6, 0},
        {"double", "double", "double", 3, 6, 0},
        {"enum", "int", "entier", 0, 6, -32},
        {"float", "float", "float", 3, 6, 0},
        {"int", "long", "entier", 0, 6, -32},
        {"integer", "long", "entier", 0, 6, -32},
        {"pointer", "void*", "pointeur", 6, 0, 32},
        {"string", "char*", "chaine", 4, 6, 0},
        {"string_ptr", "char*", "ptr_chaine", 9, 6, 0},
        {"unsigned", "unsigned", "unsigned", 0, 6, 32},
        {"longdouble", "long double", "longdouble", 3, 6, 0},
    };
    // Ties the cases to the size of the real table, so a row added there fails here until it has a
    // case.
    ASSERT_EQ(std::size(cases), size_t(UT_PREDEFINED_TYPE_COUNT));
    for (const row_case &c : cases) {
        SCOPED_TRACE(c.word);
        std::string text = c.word, library;
        // No row expects 99, so an output left unwritten is noticed.
        int32_t kind = 99, size = 99;
        value_format format = 99;
        EXPECT_EQ(ut_predefined_type(text, library, kind, format, 0, size), 1);
        EXPECT_EQ(text, c.c_type);
        EXPECT_EQ(library, c.library_name);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(size, c.size);
    }
    EXPECT_TRUE(codes().empty());
}

// With the fifth argument set to 1 the text comes back as the argument in parentheses, so
// "string(20)" gives "20"; with 0 it comes back as the C type. A missing argument is then an
// error, yet the kind is still filled in.
TEST_F(Predefined, ArgumentSuffixAndCheck)
{
    std::string text = "string(20)", library;
    int32_t kind = 0, size = 0;
    value_format format = 0;
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 1, size), 1);
    EXPECT_EQ(text, "20");
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(library, "chaine");

    // The argument is preprocessed.
    ASSERT_EQ(prepro_define_new("XVL_TEST_LENGTH", "32"), 1);
    text = "string ( XVL_TEST_LENGTH )";
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 1, size), 1);
    EXPECT_EQ(text, "32");
    EXPECT_TRUE(codes().empty());

    text = "string";
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 1, size), 0);
    EXPECT_EQ(codes(), strings{"ENUTYPABS"});
    EXPECT_EQ(kind, 4);
    // The text is both input and output, so it is set again before the next call.
    text = "string";
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 0, size), 1);
    EXPECT_EQ(text, "char*");
    EXPECT_TRUE(codes().empty());

    // A suffix keeps its format and size; a pointer keeps a format given.
    text = "integer#U8";
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 0, size), 1);
    EXPECT_EQ(format, 3);
    EXPECT_EQ(size, 8);
    // The suffix gives a format but no size, so D sets format 1 and the size stays at the
    // pointer's own 32.
    text = "pointer#D";
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 0, size), 1);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(size, 32);
    // A "#" with nothing after it is refused, but the row was found first: kind goes from the
    // pointer's 6 to the 0 of "int".
    text = "int#";
    EXPECT_EQ(ut_predefined_type(text, library, kind, format, 0, size), 0);
    EXPECT_EQ(kind, 0);
}

// The match is on the whole word and on its case, so "Boolean", "strings" and "unsigned int" all
// miss. A miss returns 0 without a message and leaves the library name and kind alone, even though
// an argument was asked for.
TEST_F(Predefined, WordsOutsideTheTable)
{
    for (const char *word : {"Boolean", "strings", "unsigned int", "", "(20)"}) {
        SCOPED_TRACE(word);
        std::string text = word, library = "kept";
        int32_t kind = 99, size = 0;
        value_format format = 0;
        EXPECT_EQ(ut_predefined_type(text, library, kind, format, 1, size), 0);
        EXPECT_EQ(library, "kept");
        EXPECT_EQ(kind, 99);
    }
    EXPECT_TRUE(codes().empty());
}

// The first dimension counts and the others are ignored, so "[3][4]" gives 3. A name, a negative
// number or a value above 2147483647 gives 0. 4294967306 is 2^32 + 10 and would turn into 10 if it
// were cut to 32 bits, so the range has to be checked before narrowing.
TEST(SuffixSize, FirstDimensionWithin32Bits)
{
    const struct {
        const char *suffix;
        int32_t size;
    } cases[] = {
        {"", 0},          {"[", 0},          {"[]", 0},           {"[10]", 10},
        {"[3][4]", 3},    {"[0]", 0},        {"[N]", 0},          {"[-1]", 0},
        {"[2147483647]", 2147483647},        {"[2147483648]", 0}, {"[99999999999999999999]", 0},
        {"[4294967306]", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decl_suffix_size(c.suffix), c.size) << c.suffix;
}

// What one index of a function type should give. Index 0 is the return type, parameters count from
// 1, and size is the first array dimension, or 0 where there is none.
struct slot_case {
    int32_t index;
    const char *name;
    scenario_type_class cls;
    const char *text;
    int32_t size;
};

using FunctionSlots = decl_fixture;

TEST_F(FunctionSlots, ReturnTypeParametersAndEllipsis)
{
    // int f(int a, char *s, int v[10], ...)
    type_node *f = func(int_type(), {{"a", int_type()}, {"s", ptr(char_type())}, {"v", arr(int_type(), "10")},
                                     {nullptr, ellipsis()}});
    // The ellipsis is the fourth parameter, so index 4 and whatever lies beyond it, such as 1000,
    // belong to the variable arguments. The array parameter splits into the text "int" and the
    // size 10.
    const slot_case cases[] = {
        {-1, "", CLASS_UNKNOWN, "", 0},      {0, "", CLASS_INT, "int", 0},
        {1, "a", CLASS_INT, "int", 0},       {2, "s", CLASS_STRING_PTR, "char *", 0},
        {3, "v", CLASS_ARRAY, "int", 10},    {4, "", CLASS_ELLIPSIS, "", 0},
        {5, "", CLASS_ELLIPSIS, "", 0},      {1000, "", CLASS_ELLIPSIS, "", 0},
    };
    for (const slot_case &c : cases) {
        SCOPED_TRACE(c.index);
        std::string name = "x", text = "x";
        scenario_type_class cls = 99;
        int32_t size = 99;
        decl_function_slot(f, c.index, name, cls, text, size);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(size, c.size);
    }
    std::string name, text;
    scenario_type_class cls = 0;
    int32_t size = 0;
    // Without an ellipsis, an index past the last parameter is unknown; so is a slot asked of a
    // type that is no function, or of no type.
    decl_function_slot(func(int_type(), {{"x", int_type()}}), 2, name, cls, text, size);
    EXPECT_EQ(cls, CLASS_UNKNOWN);
    decl_function_slot(int_type(), 0, name, cls, text, size);
    EXPECT_EQ(cls, CLASS_UNKNOWN);
    decl_function_slot(nullptr, 0, name, cls, text, size);
    EXPECT_EQ(cls, CLASS_UNKNOWN);
    decl_function_slot(func(arr(char_type(), "12"), {}), 0, name, cls, text, size);
    EXPECT_EQ(cls, CLASS_CHAR_ARRAY);
    EXPECT_EQ(size, 12);
}

// An empty parameter list is read by the restriction in force. Under 1 it means no parameters, so
// slot 1 is void and slot 2 unknown; under 0 and 2 the arguments tried are accepted unchecked.
TEST_F(FunctionSlots, WithoutPrototypeByRestriction)
{
    type_node *g = func(int_type(), {});
    const struct {
        int32_t restriction;
        int32_t index;
        scenario_type_class cls;
    } cases[] = {{2, 1, CLASS_UNCHECKED}, {2, 3, CLASS_UNCHECKED}, {0, 1, CLASS_UNCHECKED},
                 {1, 1, CLASS_VOID},      {1, 2, CLASS_UNKNOWN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.restriction) + " " + std::to_string(c.index));
        // The restriction is set by decl_init_analyser, so each case resets and starts the
        // analyser again. The function type is built once before the loop and has to outlive these
        // resets.
        decl_prepro_reset();
        decl_init_analyser(c.restriction, nullptr, nullptr, nullptr);
        EXPECT_EQ(decl_restriction(), c.restriction);
        std::string name, text;
        scenario_type_class cls = 99;
        int32_t size = 0;
        decl_function_slot(g, c.index, name, cls, text, size);
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(text, "");
    }
}

using NameQuestions = decl_fixture;

// A typedef of a class is a type name but does not count as a class. For the pointer question,
// typedefs are followed down to the pointer (PPS leads to PS and on to ps) but not behind it, so
// PT, a pointer to a typedef of S, gives nothing. The template V is not a type name.
TEST_F(NameQuestions, TypesClassesAndPointersToClasses)
{
    type_node *s = aggregate(table, TYPE_CLASS, "S", {{"a", int_type()}});
    type_node *u = aggregate(table, TYPE_UNION, "U", {{"a", int_type()}});
    declare(table, REGION_ORDINARY, "T", tdef("T", s));
    type_node *ps = ptr(s);
    declare(table, REGION_ORDINARY, "PS", tdef("PS", ps));
    declare(table, REGION_ORDINARY, "PPS", tdef("PPS", tdef("PS", ps)));
    declare(table, REGION_ORDINARY, "PI", tdef("PI", ptr(int_type())));
    declare(table, REGION_ORDINARY, "PT", tdef("PT", ptr(tdef("T", s))));
    type_node *tmpl = CPP_make_type(TYPE_TEMPLATE,
                                    CPP_make_template_payload(A("V"), nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr),
                                    0, nullptr);
    declare(table, REGION_TAGS, nullptr, tmpl);
    declare(table, REGION_ORDINARY, "var", int_type());
    (void)u;

    const struct {
        const char *name;
        int32_t is_type, is_class;
        bool class_pointer;
        const char *class_name;
    } cases[] = {
        {"S", 1, 1, false, nullptr},   {"U", 1, 0, false, nullptr},  {"T", 1, 0, false, nullptr},
        {"PS", 1, 0, true, "S"},       {"PPS", 1, 0, true, "S"},     {"PI", 1, 0, false, nullptr},
        {"PT", 1, 0, false, nullptr},  {"V", 0, 0, false, nullptr},  {"var", 0, 0, false, nullptr},
        {"nothing", 0, 0, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decl_is_type_name(c.name), c.is_type);
        EXPECT_EQ(decl_is_class_type(c.name), c.is_class);
        EXPECT_EQ(decl_class_pointer_type(c.name), c.class_pointer ? ps : nullptr);
        const atom name = decl_class_name_of(c.name);
        // A null name is shown as "-", because a std::string can't be built from a null pointer.
        EXPECT_EQ(std::string(name ? name : "-"), std::string(c.class_name ? c.class_name : "-"));
    }
    // Asking about names must leave the current scope empty.
    EXPECT_EQ(std::string(decl_current_scope()), "");
}

TEST_F(NameQuestions, VirtualMembersInEitherList)
{
    aggregate(table, TYPE_CLASS, "Plain", {{"f", func(void_type(), {})}});
    // The virtual member comes second, so the answer needs the whole list and not just its first
    // cell.
    aggregate(table, TYPE_CLASS, "Own", {{"a", int_type()}, {"f", func(void_type(), {}), ACCESS_PUBLIC, STORAGE_VIRTUAL}});
    type_node *inherited = aggregate(table, TYPE_CLASS, "Inherits", {{"a", int_type()}});
    symbol_rec *member = CPP_make_symbol(A("g"), func(void_type(), {}), 1, inherited, A("x.h"));
    // Two flags are set together, so the virtual one has to be tested as a bit and not by
    // equality.
    member->storage = STORAGE_VIRTUAL | STORAGE_INLINE;
    CPP_class_of(inherited)->first_inherited = CPP_make_member_cell(member, ACCESS_PUBLIC, 0, nullptr, nullptr);
    // A union answers 0 even with a member marked virtual.
    aggregate(table, TYPE_UNION, "Un", {{"f", int_type(), ACCESS_PUBLIC, STORAGE_VIRTUAL}});
    EXPECT_EQ(decl_is_virtual_class("Plain"), 0);
    EXPECT_EQ(decl_is_virtual_class("Own"), 1);
    EXPECT_EQ(decl_is_virtual_class("Inherits"), 1);
    EXPECT_EQ(decl_is_virtual_class("Un"), 0);
    EXPECT_EQ(decl_is_virtual_class("none"), 0);
}

// A pair of names and the fewest derivation steps between them, with -1 where no path leads from
// one to the other.
struct distance_case {
    const char *from;
    const char *to;
    int32_t distance;
};

// D lists B before A, so a depth-first walk would reach A through B in 2 steps, while the direct
// base gives 1. In the same way E reaches A in 2 through D and not in 3 through C. A typedef
// counts as its class, so TC is 2 from A.
TEST_F(NameQuestions, InheritanceDistanceBreadthFirst)
{
    // A <- B <- C; D derives from B and from A directly; E from C and D.
    type_node *a = aggregate(table, TYPE_CLASS, "A", {});
    type_node *b = aggregate(table, TYPE_CLASS, "B", {}, {0, nullptr}, {a});
    type_node *c = aggregate(table, TYPE_CLASS, "C", {}, {0, nullptr}, {b});
    type_node *d = aggregate(table, TYPE_CLASS, "D", {}, {0, nullptr}, {b, a});
    aggregate(table, TYPE_CLASS, "E", {}, {0, nullptr}, {c, d});
    aggregate(table, TYPE_CLASS, "Other", {});
    declare(table, REGION_ORDINARY, "TC", tdef("TC", c));
    declare(table, REGION_ORDINARY, "number", tdef("number", int_type()));
    const distance_case cases[] = {
        {"A", "A", 0},  {"B", "A", 1},      {"C", "B", 1},      {"C", "A", 2},  {"D", "A", 1},
        {"E", "A", 2},  {"E", "B", 2},      {"E", "C", 1},      {"A", "C", -1}, {"C", "Other", -1},
        {"nothing", "A", -1}, {"TC", "TC", 0}, {"TC", "A", 2},  {"number", "A", -1},
    };
    for (const distance_case &k : cases)
        EXPECT_EQ(decl_inheritance_distance(k.from, k.to), k.distance) << k.from << " to " << k.to;
}

// X is made without bases because Y needs its node first, and the loop is closed by hand
// afterwards, with X as a base of itself too. A search for the absent Z ends with -1 only if
// classes already visited are not queued again.
TEST_F(NameQuestions, InheritanceDistanceEndsOnACycle)
{
    // A damaged model: X derives from Y and Y from X.
    type_node *x = aggregate(table, TYPE_CLASS, "X", {});
    type_node *y = aggregate(table, TYPE_CLASS, "Y", {}, {0, nullptr}, {x});
    CPP_class_of(x)->first_base = CPP_make_base_cell(y, 0, ACCESS_PUBLIC, 0, nullptr);
    CPP_class_of(x)->first_base->next = CPP_make_base_cell(x, 0, ACCESS_PUBLIC, 0, nullptr);
    EXPECT_EQ(decl_inheritance_distance("X", "Y"), 1);
    EXPECT_EQ(decl_inheritance_distance("Y", "X"), 1);
    EXPECT_EQ(decl_inheritance_distance("X", "Z"), -1);
}

TEST_F(NameQuestions, InheritanceDistanceOnAWideHierarchy)
{
    // More bases than one growth step of a work queue, each reached twice.
    std::vector<type_node *> level;
    type_node *root = aggregate(table, TYPE_CLASS, "Root", {});
    for (int i = 0; i < 1500; ++i)
        level.push_back(aggregate(table, TYPE_CLASS, ("M" + std::to_string(i)).c_str(), {}, {0, nullptr}, {root}));
    type_node *top = aggregate(table, TYPE_CLASS, "Top", {});
    base_cell *last = nullptr;
    for (int pass = 0; pass < 2; ++pass)
        for (type_node *m : level) {
            // A cell has a single next link, so the second pass needs new cells for the same
            // classes. Appending at the tail gives Top 3000 bases in the order M0 to M1499, twice.
            base_cell *cell = CPP_make_base_cell(m, 0, ACCESS_PUBLIC, 0, nullptr);
            if (last)
                last->next = cell;
            else
                CPP_class_of(top)->first_base = cell;
            last = cell;
        }
    EXPECT_EQ(decl_inheritance_distance("Top", "Root"), 2);
    EXPECT_EQ(decl_inheritance_distance("Top", "M1499"), 1);
    // A name that is not found forces the search through the whole hierarchy.
    EXPECT_EQ(decl_inheritance_distance("Top", "Nothing"), -1);
}

// The storage answer is 2 for a static variable, 1 for another variable and 0 for a function, a
// typedef or an unknown name. Extern beats static when both are set, and a missing type still
// makes a variable.
TEST_F(NameQuestions, StorageOfSymbolsInScopes)
{
    type_node *k = aggregate(table, TYPE_CLASS, "K", {{"count", int_type(), ACCESS_PUBLIC, STORAGE_STATIC},
                                                      {"value", int_type()}});
    name_scope("K", k);
    declare(table, REGION_ORDINARY, "count", int_type());
    declare(table, REGION_ORDINARY, "kept", int_type(), {0, nullptr}, STORAGE_STATIC);
    declare(table, REGION_ORDINARY, "both", int_type(), {0, nullptr}, STORAGE_STATIC | STORAGE_EXTERN);
    declare(table, REGION_ORDINARY, "fn", func(int_type(), {}), {0, nullptr}, STORAGE_STATIC);
    declare(table, REGION_ORDINARY, "T", tdef("T", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    declare(table, REGION_ORDINARY, "untyped", nullptr);

    // "count" is static as a member of K but not outside it. "kept" asked in K is found in the
    // outer scope, so its storage is 2, while in_scope is 0 because K itself does not hold it. A
    // null scope acts like the empty one.
    const struct {
        const char *name;
        const char *scope;
        int32_t is_static, storage, in_scope;
    } cases[] = {
        {"kept", "", 1, 2, 1},       {"kept", nullptr, 1, 2, 1}, {"both", "", 0, 1, 1},
        {"fn", "", 0, 0, 1},         {"T", "", 0, 0, 1},         {"untyped", "", 0, 1, 1},
        {"count", "", 0, 1, 1},      {"count", "K", 1, 2, 1},    {"value", "K", 0, 1, 1},
        {"value", "", 0, 0, 0},      {"kept", "K", 1, 2, 0},     {"nothing", "", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + (c.scope ? c.scope : "(none)"));
        EXPECT_EQ(decl_is_static_variable(c.name, c.scope), c.is_static);
        EXPECT_EQ(decl_symbol_storage(c.name, c.scope), c.storage);
        EXPECT_EQ(decl_symbol_in_scope(c.name, c.scope), c.in_scope);
        // The scope given in the question stays the current one after the call.
        EXPECT_EQ(std::string(decl_current_scope()), c.scope ? c.scope : "");
    }
}

// The symbols are built by hand and belong to no table, so the answer can rest on their own fields
// alone. A typedef whose name equals the symbol's name is the typedef itself and gives 0; under
// another name the symbol is a variable of that type and gives 1.
TEST_F(NameQuestions, SymbolClassOfEachKindOfSymbol)
{
    symbol_rec unnamed{};
    unnamed.type = int_type();
    symbol_rec own_typedef{};
    own_typedef.name = A("T");
    own_typedef.type = tdef("T", int_type());
    symbol_rec other_typedef{};
    other_typedef.name = A("v");
    other_typedef.type = tdef("T", int_type());
    symbol_rec function{};
    function.name = A("f");
    function.type = func(int_type(), {});
    symbol_rec plain{};
    plain.name = A("x");
    plain.type = int_type();
    symbol_rec stat = plain;
    stat.storage = STORAGE_STATIC;
    symbol_rec untyped{};
    untyped.name = A("y");
    untyped.storage = STORAGE_STATIC;
    EXPECT_EQ(decl_symbol_class(&unnamed), 0);
    EXPECT_EQ(decl_symbol_class(&own_typedef), 0);
    EXPECT_EQ(decl_symbol_class(&other_typedef), 1);
    EXPECT_EQ(decl_symbol_class(&function), 0);
    EXPECT_EQ(decl_symbol_class(&plain), 1);
    EXPECT_EQ(decl_symbol_class(&stat), 2);
    EXPECT_EQ(decl_symbol_class(&untyped), 2);
}

} // namespace
