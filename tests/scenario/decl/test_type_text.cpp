// Type texts, suffixes and classes of every kind of type node, class
// compatibility, equality by names and display information.
#include "decl_fixture.h"

#include <functional>

namespace {

// A type to build and the three results expected of it. The table is passed to make because struct
// and union types are created in it.
struct text_case {
    const char *what;
    std::function<type_node *(symbol_table *)> make;
    const char *text;
    const char *suffix;
    scenario_type_class cls;
};

// The payload is null, so the text and class must come from the kind of the node without reading
// further.
type_node *template_type()
{
    return CPP_make_type(TYPE_TEMPLATE, nullptr, 0, nullptr);
}

// Just the tag is filled in, as the type text of an enumeration is that name and its values play
// no part.
type_node *enumeration(const char *name)
{
    return CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(A(name), 0, nullptr, nullptr), 0, nullptr);
}

using TypeText = decl_fixture;

// The element type goes to the text and the dimensions to the suffix, outermost first, so an array
// of 3 arrays of 4 ints gives "int" and "[3][4]". A typedef shows its own name and no suffix,
// while its class is still that of the type behind it.
TEST_F(TypeText, EveryKindGivesItsTextSuffixAndClass)
{
    // A missing type or name counts as int, and an array without a dimension gives "[0]". A
    // qualifier follows the type it applies to, and one placed over an array, even without a word,
    // folds the suffix into the text as "int [3]".
    const text_case cases[] = {
        {"no type", [](symbol_table *) { return nullptr; }, "int", "", CLASS_INT},
        {"unnamed base", [](symbol_table *) { return base(nullptr, -32); }, "int", "", CLASS_INT},
        {"int", [](symbol_table *) { return int_type(); }, "int", "", CLASS_INT},
        {"short", [](symbol_table *) { return base("short", -16); }, "short", "", CLASS_INT},
        {"unsigned long", [](symbol_table *) { return base("unsigned long", 32); }, "unsigned long", "", CLASS_LONG},
        {"long long", [](symbol_table *) { return base("long long", -64); }, "long long", "", CLASS_LONG},
        {"unsigned char", [](symbol_table *) { return base("unsigned char", 8, 1); }, "unsigned char", "",
         CLASS_CHAR},
        {"long double", [](symbol_table *) { return floating("long double"); }, "long double", "", CLASS_REAL},
        {"float", [](symbol_table *) { return floating("float"); }, "float", "", CLASS_REAL},
        {"double", [](symbol_table *) { return floating("double"); }, "double", "", CLASS_DOUBLE},
        {"char *", [](symbol_table *) { return ptr(char_type()); }, "char *", "", CLASS_STRING_PTR},
        {"unsigned char *", [](symbol_table *) { return ptr(base("unsigned char", 8, 1)); }, "unsigned char *", "",
         CLASS_POINTER},
        {"char[20]", [](symbol_table *) { return arr(char_type(), "20"); }, "char", "[20]", CLASS_CHAR_ARRAY},
        {"int **", [](symbol_table *) { return ptr(ptr(int_type())); }, "int **", "", CLASS_POINTER},
        {"int *[3]", [](symbol_table *) { return arr(ptr(int_type()), "3"); }, "int *", "[3]", CLASS_ARRAY},
        {"int[3][4]", [](symbol_table *) { return arr(arr(int_type(), "4"), "3"); }, "int", "[3][4]", CLASS_ARRAY},
        {"int[]", [](symbol_table *) { return arr(int_type()); }, "int", "[0]", CLASS_ARRAY},
        {"const char[8]", [](symbol_table *) { return arr(qual("const", char_type()), "8"); }, "char const", "[8]",
         CLASS_CHAR_ARRAY},
        {"typedef char name_t[8]", [](symbol_table *) { return tdef("name_t", arr(char_type(), "8")); }, "name_t", "",
         CLASS_CHAR_ARRAY},
        {"typedef struct S T",
         [](symbol_table *t) { return tdef("T", aggregate(t, TYPE_CLASS, "S", {{"a", int_type()}})); }, "T", "",
         CLASS_STRUCT},
        {"typedef of a typedef", [](symbol_table *) { return tdef("U", tdef("T", floating("double"))); }, "U", "",
         CLASS_DOUBLE},
        {"const int", [](symbol_table *) { return qual("const", int_type()); }, "int const", "", CLASS_INT},
        {"qualifier without word", [](symbol_table *) { return qual("", arr(int_type(), "3")); }, "int [3]", "",
         CLASS_ARRAY},
        {"int &", [](symbol_table *) { return ref(int_type()); }, "int &", "", CLASS_INT},
        {"int & &", [](symbol_table *) { return ref(ref(int_type())); }, "int &&", "", CLASS_INT},
        {"enum E", [](symbol_table *) { return enumeration("E"); }, "E", "", CLASS_ENUM},
        {"union U", [](symbol_table *t) { return aggregate(t, TYPE_UNION, "U", {{"a", int_type()}}); }, "U", "",
         CLASS_UNION},
        {"struct S", [](symbol_table *t) { return aggregate(t, TYPE_CLASS, "S", {{"a", int_type()}}); }, "S", "",
         CLASS_STRUCT},
        {"function", [](symbol_table *) { return func(int_type(), {}); }, "", "", CLASS_FUNCTION},
        {"void", [](symbol_table *) { return void_type(); }, "void", "", CLASS_VOID},
        {"ellipsis", [](symbol_table *) { return ellipsis(); }, "", "", CLASS_ELLIPSIS},
        {"template", [](symbol_table *) { return template_type(); }, "", "", CLASS_UNKNOWN},
        {"template instance",
         [](symbol_table *) { return CPP_make_type(TYPE_INSTANCE, nullptr, 0, nullptr); }, "", "", CLASS_UNKNOWN},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        scenario_type_class cls = 99;
        // The text starts as "old" because it is replaced, even by an empty result; the suffix
        // starts empty because it is added to.
        std::string text = "old", suffix;
        decl_type_text(c.make(table), cls, text, suffix);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(suffix, c.suffix);
        EXPECT_EQ(cls, c.cls);
    }
}

// Callers that reuse the string for another type must clear it themselves, or the dimensions pile
// up: "[2]" followed by an array of 5 gives "[2][5]".
TEST_F(TypeText, SuffixIsAppendedToWhatTheCallerHolds)
{
    scenario_type_class cls = 0;
    std::string text, suffix = "[2]";
    decl_type_text(arr(int_type(), "5"), cls, text, suffix);
    EXPECT_EQ(suffix, "[2][5]");
    // Without an array the suffix is left as it is.
    decl_type_text(nullptr, cls, text, suffix);
    EXPECT_EQ(suffix, "[2][5]");
}

// The dimension is lost once a pointer stands above the array, so a pointer to int[4] and a
// pointer to int give the same text and suffix.
TEST_F(TypeText, PointerDropsThePointeeSuffix)
{
    scenario_type_class cls = 0;
    std::string text, suffix;
    decl_type_text(ptr(arr(int_type(), "4")), cls, text, suffix);
    EXPECT_EQ(text, "int *");
    EXPECT_EQ(suffix, "");
    EXPECT_EQ(cls, CLASS_POINTER);
}

// The text "t499" comes from the outermost typedef, but the class is known only at the int below
// all 500, so the whole chain is walked. At 2000 qualifiers the walk ends the process with code 9.
TEST_F(TypeText, DeepTypesAreWalkedAndTooDeepOnesEndTheRun)
{
    type_node *type = int_type();
    for (int i = 0; i < 500; ++i)
        type = tdef(("t" + std::to_string(i)).c_str(), type);
    scenario_type_class cls = 0;
    std::string text, suffix;
    decl_type_text(type, cls, text, suffix);
    EXPECT_EQ(text, "t499");
    EXPECT_EQ(cls, CLASS_INT);
    type_node *deep = int_type();
    for (int i = 0; i < 2000; ++i)
        deep = qual("const", deep);
    EXPECT_EXIT(decl_type_text(deep, cls, text, suffix), testing::ExitedWithCode(9), "");
}

// Two class numbers and the answer for them in that order; several pairs appear both ways round to
// show that the order does not matter.
struct compat_case {
    scenario_type_class a, b;
    int32_t expected;
};

// Compatibility does not carry over from pair to pair: 17 goes with 10 and with 12, yet 10 and 12
// do not go together. Equal classes are compatible in the pairs listed, and -1 goes with itself
// but not with 2.
TEST(TypeClasses, Compatibility)
{
    const compat_case cases[] = {
        {9, -1, 1}, {-1, 9, 1}, {8, 0, 1},   {0, 8, 1},   {8, 9, 1},   {9, 10, 0},  {10, 9, 0},  {8, 12, 0},
        {6, 7, 1},  {7, 6, 1},  {6, 6, 1},   {2, 7, 0},   {7, 2, 0},   {0, 5, 1},   {5, 0, 1},   {1, 3, 1},
        {5, 6, 0},  {6, 5, 0},  {10, 10, 1}, {10, 12, 0}, {12, 12, 1}, {11, 10, 0}, {13, 14, 0}, {14, 14, 1},
        {-1, -1, 1}, {-1, 2, 0}, {2, -1, 0}, {15, 10, 1}, {10, 15, 1}, {17, -1, 1}, {12, 17, 1},
    };
    for (const compat_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        EXPECT_EQ(decl_type_classes_compatible(c.a, c.b), c.expected);
    }
    // Class 17 is accepted on either side with every class from -1 to 17, itself included.
    for (scenario_type_class k = -1; k <= 17; ++k) {
        EXPECT_EQ(decl_type_classes_compatible(17, k), 1) << k;
        EXPECT_EQ(decl_type_classes_compatible(k, 17), 1) << k;
    }
}

// The types are reduced to their classes first, so int goes with double and char * with char[3]. A
// missing type is read as int, which makes the last pair compatible.
TEST_F(TypeText, TypesCompatibleByTheirClasses)
{
    EXPECT_EQ(decl_types_compatible(int_type(), floating("double")), 1);
    EXPECT_EQ(decl_types_compatible(ptr(char_type()), arr(char_type(), "3")), 1);
    EXPECT_EQ(decl_types_compatible(int_type(), arr(char_type(), "3")), 0);
    EXPECT_EQ(decl_types_compatible(nullptr, int_type()), 1);
}

// Typedefs and qualifiers are taken off before comparing, so T and const S are equal when both
// lead to the same node. A second struct with the same tag and members is still a different type,
// whereas two base types may differ in name, as int and long do here.
TEST_F(TypeText, EqualNamesComparesAggregatesByNode)
{
    type_node *s = aggregate(table, TYPE_CLASS, "S", {{"a", int_type()}});
    type_node *s_again = aggregate(table, TYPE_CLASS, "S", {{"a", int_type()}});
    type_node *u = aggregate(table, TYPE_UNION, "U", {{"a", int_type()}});
    type_node *u_again = aggregate(table, TYPE_UNION, "U", {{"a", int_type()}});
    EXPECT_EQ(decl_types_equal_names(s, s), 1);
    EXPECT_EQ(decl_types_equal_names(tdef("T", s), qual("const", s)), 1);
    EXPECT_EQ(decl_types_equal_names(s, s_again), 0);
    EXPECT_EQ(decl_types_equal_names(u, u), 1);
    EXPECT_EQ(decl_types_equal_names(u, u_again), 0);
    EXPECT_EQ(decl_types_equal_names(s, u), 0);
    EXPECT_EQ(decl_types_equal_names(int_type(), base("long", -32)), 1);
    EXPECT_EQ(decl_types_equal_names(int_type(), s), 0);
    // Unlike the compatibility question, a missing type equals nothing here, even when it lies
    // behind a typedef.
    EXPECT_EQ(decl_types_equal_names(nullptr, int_type()), 0);
    EXPECT_EQ(decl_types_equal_names(tdef("T", nullptr), int_type()), 0);
}

// A type to build and the display format, size and third value expected for it.
struct display_case {
    const char *what;
    std::function<type_node *()> make;
    value_format format;
    int32_t size;
    int32_t third;
};

// Writes into the node it is given and returns that same node, so it can be nested inside another
// builder. Pass it a node whose words no other type relies on.
type_node *with_words(type_node *type, int32_t format, int32_t size, int32_t third)
{
    type->word1 = format;
    type->word2 = size;
    type->word3 = third;
    return type;
}

// A third word other than -1 makes the node's own words count, and 0 is enough: the typedef with
// 1, 4, 0 keeps them. With -1, a typedef, qualifier or reference hands the question to the type
// below it.
TEST_F(TypeText, DisplayInformationOfEachKind)
{
    // Formats default to 6, but to 0 for a pointer. An array or void with a third word of -1
    // ignores its own format and size, so 0 and 8 come back as 6 and 0; a base type or a pointer
    // uses them.
    const display_case cases[] = {
        {"no type", [] { return nullptr; }, 6, 0, -1},
        {"int", [] { return int_type(); }, 6, 0, -1},
        {"int in hexadecimal", [] { return with_words(int_type(), 0, -16, -1); }, 0, -16, -1},
        {"double", [] { return with_words(floating("double"), 5, 48, -1); }, 5, 48, -1},
        {"pointer by default", [] { return ptr(int_type()); }, 0, 0, -1},
        {"pointer in decimal", [] { return with_words(ptr(int_type()), 1, 32, -1); }, 1, 32, -1},
        {"third word set", [] { return with_words(arr(int_type(), "2"), 2, 8, 3); }, 2, 8, 3},
        {"typedef", [] { return tdef("T", with_words(int_type(), 3, 8, -1)); }, 3, 8, -1},
        {"typedef with third word", [] { return with_words(tdef("T", int_type()), 1, 4, 0); }, 1, 4, 0},
        {"qualifier", [] { return qual("const", with_words(int_type(), 2, 16, -1)); }, 2, 16, -1},
        {"reference", [] { return ref(with_words(floating("float"), 4, 3, -1)); }, 4, 3, -1},
        {"array", [] { return with_words(arr(int_type(), "2"), 0, 8, -1); }, 6, 0, -1},
        {"void", [] { return with_words(void_type(), 0, 8, -1); }, 6, 0, -1},
    };
    for (const display_case &c : cases) {
        SCOPED_TRACE(c.what);
        value_format format = 99;
        // The value 99 matches no expected result, so an output that was not set would show.
        int32_t size = 99, third = 99;
        decl_base_type_info(c.make(), format, size, third);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(third, c.third);
    }
}

} // namespace
