// Type comparison with conversion grades, signatures, calls and the search
// of the best matching function.
#include "decl_services.h"
#include "model_builders.h"

namespace {

// Supplies a single-inheritance chain, Root to B to D to G, and a class U outside it. The tests
// use the chain for conversions between related classes and U for the case where no conversion
// exists.
struct compare_fixture : model_fixture {
    type_node *base_class = nullptr;
    type_node *derived = nullptr;
    type_node *grand = nullptr;
    type_node *unrelated = nullptr;

    void SetUp() override
    {
        // Must come first: the aggregates below intern names and add tag entries, which need the
        // atoms and the table set up.
        model_fixture::SetUp();
        type_node *root = aggregate(&table, TYPE_CLASS, "Root", {});
        base_class = aggregate(&table, TYPE_CLASS, "B", {}, {0, nullptr}, {root});
        derived = aggregate(&table, TYPE_CLASS, "D", {}, {0, nullptr}, {base_class});
        // G reaches B through D, so comparing G with B requires a search deeper than the direct
        // bases.
        grand = aggregate(&table, TYPE_CLASS, "G", {}, {0, nullptr}, {derived});
        unrelated = aggregate(&table, TYPE_CLASS, "U", {});
    }

    // Returns the comparison result and hands back the grade of this one comparison. Without the
    // reset, a grade of 6 from an earlier row would hide a later 1.
    int compare(const type_node *a, const type_node *b, int32_t *grade)
    {
        conversion_grade = 0;
        int result = CPP_compare_types(a, b);
        *grade = conversion_grade;
        return result;
    }
};

// In the rows below, result 0 means a match and 2 no conversion, both with grade 0. Result 1 means
// the types differ but convert, with a grade from 1 to 6.
struct compare_case {
    const char *what;
    type_node *a;
    type_node *b;
    int result;
    int32_t grade;
};

// Covers result and grade together, and order can matter: int to double is graded 5, double to int
// 3. Reference against value gives 1, a qualifier difference 2, related classes 4 in either
// direction, and unlike pointers 6. An array matches a pointer to the same element whatever its
// dimension. A null type against int gives grade 3, and two null types match.
TEST_F(compare_fixture, TypesCompareWithGrades)
{
    // Used on both sides of one row to cover identical pointers; the int / int row builds its two
    // sides with separate calls.
    type_node *shared = int_type();
    const compare_case cases[] = {
        {"int / int", int_type(), int_type(), 0, 0},
        {"same node", shared, shared, 0, 0},
        {"int / long", int_type(), base("long", -32), 1, 3},
        {"int / double", int_type(), floating("double"), 1, 5},
        {"double / int", floating("double"), int_type(), 1, 3},
        {"double / double", floating("double"), floating("double"), 0, 0},
        {"float / double", floating("float"), floating("double"), 1, 3},
        {"int* / char*", ptr(int_type()), ptr(char_type()), 1, 6},
        {"int* / S*", ptr(int_type()), ptr(unrelated), 1, 6},
        {"D* / B*", ptr(derived), ptr(base_class), 1, 6},
        {"const char* / char*", ptr(qual("const", char_type())), ptr(char_type()), 1, 2},
        {"char* / char*", ptr(char_type()), ptr(char_type()), 0, 0},
        {"int* / int[]", ptr(int_type()), arr(int_type()), 0, 0},
        {"int[3] / int*", arr(int_type(), "3"), ptr(int_type()), 0, 0},
        {"int / int*", int_type(), ptr(int_type()), 1, 6},
        {"int* / int", ptr(int_type()), int_type(), 1, 6},
        {"const int / int", qual("const", int_type()), int_type(), 1, 2},
        {"int / const int", int_type(), qual("const", int_type()), 1, 2},
        {"const int / const int", qual("const", int_type()), qual("const", int_type()), 0, 0},
        {"const int / volatile int", qual("const", int_type()), qual("volatile", int_type()), 1, 2},
        {"int& / int", ref(int_type()), int_type(), 1, 1},
        {"int / int&", int_type(), ref(int_type()), 1, 1},
        {"int& / int&", ref(int_type()), ref(int_type()), 0, 0},
        {"typedef int / int", tdef("I", int_type()), int_type(), 0, 0},
        {"derived / base", derived, base_class, 1, 4},
        {"grandchild / root through bases", grand, base_class, 1, 4},
        {"base / derived", base_class, derived, 1, 4},
        {"unrelated classes", unrelated, base_class, 2, 0},
        {"class / pointer to class", derived, ptr(derived), 1, 6},
        {"void / void", void_type(), void_type(), 0, 0},
        {"void / int", void_type(), int_type(), 2, 0},
        {"int / missing", int_type(), nullptr, 1, 3},
        {"missing / pointer", nullptr, ptr(int_type()), 1, 6},
        {"missing / missing", nullptr, nullptr, 0, 0},
        {"ellipsis / anything", ellipsis(), derived, 0, 0},
        {"char / signed char", char_type(), base("signed char", -8, 1), 1, 3},
        {"f(int) / f(int)", func(int_type(), {{"a", int_type()}}), func(int_type(), {{"b", int_type()}}), 0, 0},
        {"f(int) / f(long)", func(int_type(), {{"a", int_type()}}), func(int_type(), {{"b", base("long", -32)}}),
         1, 3},
        {"f(int) / f(int, int)", func(int_type(), {{"a", int_type()}}),
         func(int_type(), {{"a", int_type()}, {"b", int_type()}}), 2, 0},
    };
    for (const compare_case &c : cases) {
        // Starts at a value no row expects, so a grade that was not written would fail the check
        // below.
        int32_t grade = -1;
        // EXPECT lets the remaining rows run after a mismatch, and the streamed label tells which
        // row failed.
        EXPECT_EQ(compare(c.a, c.b, &grade), c.result) << c.what;
        EXPECT_EQ(grade, c.grade) << c.what;
    }
}

// The weaker mismatch comes second on purpose: 6 followed by 1 must leave 6. This is the reason
// compare() clears the global before each comparison.
TEST_F(compare_fixture, GradeOnlyRises)
{
    conversion_grade = 0;
    CPP_compare_types(ptr(int_type()), ptr(char_type())); // grade 6
    CPP_compare_types(ref(int_type()), int_type());       // grade 1
    EXPECT_EQ(conversion_grade, 6);
}

// Two named enumerations are compared by qualified name alone: E with A and E with X, both inside
// K, still match. Two unnamed ones are compared by their enumerators, so one extra name gives 2. A
// named one does not match an unnamed one, and an enumeration against int gives 1.
TEST_F(compare_fixture, EnumerationsCompareByEnumeratorsOrQualifiedName)
{
    // An owner written as {} is zero-initialized, which places the enumeration outside any class.
    // {1, cls} places it inside K.
    auto make_enum = [](const char *name, std::initializer_list<const char *> names, class_qualifier owner) {
        enumerator_rec *first = nullptr;
        enumerator_rec *last = nullptr;
        uint32_t count = 0;
        for (const char *n : names) {
            // The new enumerator receives its predecessor here; the next statement stores it in
            // last->next, or in first when the list is still empty.
            enumerator_rec *e = CPP_make_enumerator(A(n), nullptr, nullptr, last);
            (last ? last->next : first) = e;
            last = e;
            ++count;
        }
        return CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(name ? A(name) : nullptr, count, first, last),
                             owner.in_class, owner.scope_type);
    };
    type_node *cls = aggregate(&table, TYPE_CLASS, "K", {});
    // Holds no grade: this test calls CPP_compare_types directly, without clearing
    // conversion_grade between rows.
    struct enum_case {
        const char *what;
        type_node *a;
        type_node *b;
        int result;
    } cases[] = {
        {"unnamed, same names", make_enum(nullptr, {"A", "B"}, {}), make_enum(nullptr, {"A", "B"}, {}), 0},
        {"unnamed, one more", make_enum(nullptr, {"A", "B"}, {}), make_enum(nullptr, {"A", "B", "C"}, {}), 2},
        {"named and unnamed", make_enum("E", {"A"}, {}), make_enum(nullptr, {"A"}, {}), 2},
        {"same name, global", make_enum("E", {"A"}, {}), make_enum("E", {"A"}, {}), 0},
        {"same name, different scopes", make_enum("E", {"A"}, {}), make_enum("E", {"A"}, {1, cls}), 2},
        {"same name inside K", make_enum("E", {"A"}, {1, cls}), make_enum("E", {"X"}, {1, cls}), 0},
        {"different names", make_enum("E", {"A"}, {}), make_enum("F", {"A"}, {}), 2},
        {"enum / int", make_enum("E", {"A"}, {}), int_type(), 1},
    };
    for (const enum_case &c : cases)
        EXPECT_EQ(CPP_compare_types(c.a, c.b), c.result) << c.what;
}

// Named classes match when their qualified names match, even as separate nodes. The same short
// name inside another class is a different type.
TEST_F(compare_fixture, ClassesOfTheSameNameCompareByQualifiedName)
{
    type_node *outer = aggregate(&table, TYPE_CLASS, "Outer", {});
    type_node *s1 = aggregate(&table, TYPE_CLASS, "S", {{"a", int_type()}});
    type_node *s2 = aggregate(&table, TYPE_CLASS, "S", {{"a", int_type()}});
    // Same short name as s1, but owned by Outer, so its qualified name differs and the comparison
    // must give 2.
    type_node *nested = aggregate(&table, TYPE_CLASS, "S", {}, {1, outer});
    EXPECT_EQ(CPP_compare_types(s1, s2), 0);
    EXPECT_EQ(CPP_compare_types(s1, nested), 2);
    // Two unnamed aggregates compare by their members.
    type_node *anon1 = aggregate(&table, TYPE_CLASS, nullptr, {{"x", int_type()}});
    type_node *anon2 = aggregate(&table, TYPE_CLASS, nullptr, {{"x", int_type()}});
    // Same member type as anon1 but another member name, which is enough to make the two differ.
    type_node *anon3 = aggregate(&table, TYPE_CLASS, nullptr, {{"y", int_type()}});
    EXPECT_EQ(CPP_compare_types(anon1, anon2), 0);
    EXPECT_EQ(CPP_compare_types(anon1, anon3), 2);
    // A very deep qualification is written whole, not cut in a fixed buffer.
    type_node *scope = nullptr;
    std::string long_name(300, 'q');
    // Each round nests a class in the previous one; the first has no owner, so its flag is 0. The
    // names alone add up to 12070 characters, 10 of 301 and 30 of 302, well over the 6000 checked
    // below.
    for (int i = 0; i < 40; ++i)
        scope = aggregate(&table, TYPE_CLASS, (long_name + std::to_string(i)).c_str(), {},
                          {scope ? 1u : 0u, scope});
    // Both classes share the same owner chain but are separate nodes, so their equality has to
    // come from the long qualified name.
    type_node *deep1 = aggregate(&table, TYPE_CLASS, "Deep", {}, {1, scope});
    type_node *deep2 = aggregate(&table, TYPE_CLASS, "Deep", {}, {1, scope});
    std::string text;
    CPP_qualified_name(text, A("Deep"), &deep1->owner, "::", 1);
    EXPECT_GT(text.size(), 6000u);
    // "::Deep" is six characters long. Checking the tail shows that the innermost name was not
    // lost at the end of the text.
    EXPECT_EQ(text.substr(text.size() - 6), "::Deep");
    EXPECT_EQ(CPP_compare_types(deep1, deep2), 0);
}

// A class still being defined has no payload and so no name of its own. While its scope is open,
// the comparison must take the name from that scope, whichever side the class is on.
TEST_F(compare_fixture, OpenClassScopeStandsForTheClassBeingDefined)
{
    type_node *scope_type = CPP_make_type(TYPE_CLASS, nullptr, 0, nullptr);
    type_node *done = aggregate(&table, TYPE_CLASS, "W", {});
    // The push ties the scope to scope_type. The name is set after it because CPP_set_scope_name
    // takes no scope argument and works on the current one.
    CPP_push_scope(ACCESS_PRIVATE, 2, nullptr, scope_type, TYPE_CLASS);
    CPP_set_scope_name(A("W"));
    EXPECT_EQ(CPP_compare_types(scope_type, done), 0);
    EXPECT_EQ(CPP_compare_types(done, scope_type), 0);
    // An open scope must not match just any class: U has another name and gives 2.
    EXPECT_EQ(CPP_compare_types(scope_type, unrelated), 2);
    // TearDown does not close scopes, so the test has to pop what it pushed or later tests would
    // start inside W.
    CPP_pop_scope();
}

// In the rows below, 0 is a match, 1 a difference in the trailing const alone, 2 parameters that
// differ but convert, and 3 parameters that do not fit or an operand that is not a function.
struct signature_case {
    const char *what;
    type_node *f;
    type_node *g;
    int with_modes;
    int result;
};

// A lone void parameter equals an empty list in both orders, although the builder counts it as one
// parameter. A trailing const on one side gives 1 in either order. A plain int parameter against
// _out int gives 3 when with_modes is 1.
TEST_F(compare_fixture, SignaturesCompare)
{
    const signature_case cases[] = {
        {"f(void) / f()", func(int_type(), {{nullptr, void_type()}}), func(int_type(), {}), 0, 0},
        {"f() / f(void)", func(int_type(), {}), func(int_type(), {{nullptr, void_type()}}), 0, 0},
        {"f(int) / f()", func(int_type(), {{"a", int_type()}}), func(int_type(), {}), 0, 3},
        {"f(int) const / f(int)", func(int_type(), {{"a", int_type()}}, qual("const", nullptr)),
         func(int_type(), {{"a", int_type()}}), 0, 1},
        {"f(int) / f(int) const", func(int_type(), {{"a", int_type()}}),
         func(int_type(), {{"a", int_type()}}, qual("const", nullptr)), 0, 1},
        {"both const", func(int_type(), {{"a", int_type()}}, qual("const", nullptr)),
         func(int_type(), {{"a", int_type()}}, qual("const", nullptr)), 0, 0},
        {"f(int) / f(long)", func(int_type(), {{"a", int_type()}}), func(int_type(), {{"a", base("long", -32)}}),
         0, 2},
        {"f(int) / f(S)", func(int_type(), {{"a", int_type()}}), func(int_type(), {{"a", unrelated}}), 0, 3},
        // The pointee is compared with the "_out int" parameter: compatible.
        {"int* under _out against int", func(void_type(), {{"p", ptr(int_type())}}),
         func(void_type(), {{"p", qual("_out", int_type())}}), 1, 2},
        {"int* against _out int without modes", func(void_type(), {{"p", ptr(int_type())}}),
         func(void_type(), {{"p", qual("_out", int_type())}}), 0, 2},
        {"int under _out", func(void_type(), {{"p", int_type()}}),
         func(void_type(), {{"p", qual("_out", int_type())}}), 1, 3},
        {"not functions", int_type(), func(int_type(), {}), 0, 3},
    };
    for (const signature_case &c : cases)
        EXPECT_EQ(CPP_compare_signatures(c.f, c.g, c.with_modes), c.result) << c.what;
}

// The third argument changes how the first type is read. With 2, int* and int& are compared by the
// type they lead to, so both match int; with 0, int* against int merely converts. With 4, even int
// against int is refused.
TEST_F(compare_fixture, ParameterModes)
{
    type_node *int_ptr = ptr(int_type());
    EXPECT_EQ(CPP_compare_with_mode(int_ptr, int_type(), 2), 0);
    EXPECT_EQ(CPP_compare_with_mode(int_ptr, int_type(), 0), 1); // pointer against int
    EXPECT_EQ(CPP_compare_with_mode(int_type(), int_type(), 4), 2);
    EXPECT_EQ(CPP_compare_with_mode(ref(int_type()), int_type(), 2), 0);
    EXPECT_EQ(CPP_compare_with_mode(ellipsis(), ellipsis(), 0), 0);
    // Stricter than CPP_compare_types, for which an ellipsis matched a class with result 0.
    EXPECT_EQ(CPP_compare_with_mode(ellipsis(), int_type(), 0), 1);
    EXPECT_EQ(CPP_compare_with_mode(nullptr, nullptr, 0), 0);
    // A missing type on one side gives 2 here, whereas CPP_compare_types gives 1 for int against a
    // missing type.
    EXPECT_EQ(CPP_compare_with_mode(nullptr, int_type(), 0), 2);
    EXPECT_EQ(CPP_compare_with_mode(int_type(), nullptr, 0), 2);
    // This global changes the outcome of the very call that gave 0 at the start of the test; it
    // now gives 2.
    collect_declared = 1;
    EXPECT_EQ(CPP_compare_with_mode(int_ptr, int_type(), 2), 2);
    // SetUp does not clear this global, so it must be put back here or later tests would run with
    // it set.
    collect_declared = 0;
}

// The call is itself a function type with a null result, whose parameters are the types of the
// arguments. Result 0 is an exact fit, 1 needs a conversion, and 2 means the call does not fit.
struct call_case {
    const char *what;
    type_node *declared;
    type_node *call;
    int result;
};

// Missing arguments are accepted when the parameters left over have defaults: g(1) fits g(int, int
// = 0) but not g(int, int). Extra arguments need an ellipsis, so h(1) does not fit h(). The printf
// row gives 1 rather than 0, as passing char* for const char* is a conversion.
TEST_F(compare_fixture, CallsAgainstDeclarations)
{
    type_node *const_char_ptr = ptr(qual("const", char_type()));
    const call_case cases[] = {
        {"printf(\"x\", 1, 2.5)", func(int_type(), {{"f", const_char_ptr}, {nullptr, ellipsis()}}),
         func(nullptr, {{"", ptr(char_type())}, {"", int_type()}, {"", floating("double")}}), 1},
        {"g(1) / g(int, int = 0)", func(int_type(), {{"a", int_type()}, {"b", int_type(), true}}),
         func(nullptr, {{"", int_type()}}), 0},
        {"g(1) / g(int, int)", func(int_type(), {{"a", int_type()}, {"b", int_type()}}),
         func(nullptr, {{"", int_type()}}), 2},
        {"g(1L) / g(int)", func(int_type(), {{"a", int_type()}}), func(nullptr, {{"", base("long", -32)}}), 1},
        {"g(1, 2) / g(int)", func(int_type(), {{"a", int_type()}}), func(nullptr, {{"", int_type()}, {"", int_type()}}),
         2},
        {"h() / h(void)", func(int_type(), {{nullptr, void_type()}}), func(nullptr, {}), 0},
        {"h() / h()", func(int_type(), {}), func(nullptr, {}), 0},
        {"h() / h(int)", func(int_type(), {{"a", int_type()}}), func(nullptr, {}), 2},
        {"h() / h(int = 0)", func(int_type(), {{"a", int_type(), true}}), func(nullptr, {}), 0},
        {"h(1) / h()", func(int_type(), {}), func(nullptr, {{"", int_type()}}), 2},
        {"g(S) / g(int)", func(int_type(), {{"a", int_type()}}), func(nullptr, {{"", unrelated}}), 2},
        {"not a function", int_type(), func(nullptr, {}), 2},
    };
    for (const call_case &c : cases)
        EXPECT_EQ(CPP_compare_call(c.declared, c.call), c.result) << c.what;
}

// With 0 as the last argument a lookup accepts an exact match and otherwise gives null. With 1 it
// falls back to a function that fits by conversion, and the later candidate is expected.
TEST_F(compare_fixture, FindMethodPrefersExactThenLastCandidate)
{
    type_node *cls = aggregate(&table, TYPE_CLASS, "C",
                               {{"f", func(void_type(), {{"a", int_type()}})},
                                {"f", func(void_type(), {{"a", base("long", -32)}})},
                                {"g", func(void_type(), {{"a", char_type()}})}});
    // Relies on aggregate keeping the order of its rows: f(int) is the first member and f(long)
    // the next.
    member_cell *f_int = CPP_class_of(cls)->first_member;
    member_cell *f_long = f_int->next;
    class_qualifier in_c{1, cls};
    // Compares symbol pointers. That works because aggregate puts the same symbol into the member
    // cell and the table.
    EXPECT_EQ(CPP_find_method("f", &table, func(void_type(), {{"x", int_type()}}), &in_c, 0), f_int->symbol);
    // short equals neither int nor long but converts to both, so the later f is expected.
    EXPECT_EQ(CPP_find_method("f", &table, func(void_type(), {{"x", base("short", -16)}}), &in_c, 1),
              f_long->symbol);
    // Global functions.
    decl_entry *h_int = declare(&table, REGION_ORDINARY, "h", func(void_type(), {{"a", int_type()}}));
    // Declared after h_int on purpose; swapping the two would change which one the fallback for
    // double returns.
    decl_entry *h_char = declare(&table, REGION_ORDINARY, "h", func(void_type(), {{"a", char_type()}}));
    EXPECT_EQ(CPP_find_method("h", &table, func(void_type(), {{"x", char_type()}}), nullptr, 0), h_char->symbol);
    // The exact match wins although h_char was declared later, so position decides just among
    // inexact candidates.
    EXPECT_EQ(CPP_find_method("h", &table, func(void_type(), {{"x", int_type()}}), nullptr, 0), h_int->symbol);
    // double converts to int, but with 0 as the last argument a conversion is not enough.
    EXPECT_EQ(CPP_find_method("h", &table, func(void_type(), {{"x", floating("double")}}), nullptr, 0), nullptr);
    EXPECT_EQ(CPP_find_method("h", &table, func(void_type(), {{"x", floating("double")}}), nullptr, 1),
              h_char->symbol);
    // From inside the class, a name it lacks is searched outside.
    EXPECT_EQ(CPP_find_method("h", &table, func(void_type(), {{"x", int_type()}}), &in_c, 0), h_int->symbol);
}

} // namespace
