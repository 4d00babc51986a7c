// In-process tests of the C type operations and the unit-test operations
// over tables built by C_analyse_text.
#include "c_analyser.h"
#include "c_expr.h"
#include "c_print.h"
#include "c_table_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A reference, not a copy, so messages.clear() in a test empties the fixture's own vector.
std::vector<std::string> &messages = c_table_messages;
constexpr auto record = c_table_record;

class CTypeOps : public c_table_test {
protected:
    // Gives null for a name that is not in the table and for an entry without a symbol. The node
    // still belongs to the symbol, so tests must not free it.
    c_type_node *type_of(const char *name)
    {
        c_decl_entry *cell = C_find_symbol(name, &table, "");
        return cell && cell->symbol ? cell->symbol->type : nullptr;
    }
};

TEST_F(CTypeOps, CompareTypes)
{
    analyse("int i; long l; char *s; double d; struct { int a; char b; } u1; struct { int a; char b; } u2;\n"
            "struct { int a; } u3; struct T { int a; } t1; struct T t2; int *p; int a[3]; void v(void);\n"
            "enum E { X } e; typedef int I; I ti;\n");
    struct row {
        const char *a, *b;
        int expected;
    };
    // The result is a grade: 0 for types that match, 1 for a looser match such as int with double
    // or a pointer with int, 2 for no match. Pointer and array give 0 in both orders, yet p with i
    // gives 1 and a with i gives 2. Structures without a tag are matched by their members, so u1
    // equals u2 but not u3.
    const row rows[] = {{"i", "l", 0},   {"i", "s", 1},   {"i", "d", 1},   {"d", "i", 1},   {"d", "s", 2},
                        {"u1", "u2", 0}, {"u1", "u3", 2}, {"t1", "t2", 0}, {"t1", "u1", 2}, {"p", "a", 0},
                        {"a", "p", 0},   {"p", "i", 1},   {"s", "p", 0},   {"s", "d", 2},   {"e", "i", 1},   {"i", "e", 1},
                        {"ti", "i", 0},  {"e", "e", 0},   {"a", "i", 2}};
    for (const row &r : rows)
        EXPECT_EQ(C_compare_types(type_of(r.a), type_of(r.b)), r.expected) << r.a << " vs " << r.b;
    // A missing type is graded against int and double as a pointer would be, 1 and 2, but two
    // missing types do not match each other.
    EXPECT_EQ(C_compare_types(nullptr, type_of("i")), 1);
    EXPECT_EQ(C_compare_types(nullptr, type_of("d")), 2);
    EXPECT_EQ(C_compare_types(nullptr, nullptr), 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CTypeOps, FieldsAndQueries)
{
    analyse("struct In { int x; int y; };\nstruct Out { int a; struct In in; int b[4]; } o;\n"
            "union U { int i; struct In s; } u;\nconst int ci; int *const cp; const char *pc; char *ps;\n"
            "signed char *sc; unsigned char *uc; char arr[4]; void *vp; int (*fp)(void); int *ip;\n"
            "enum E { A, B, C } e;\nstruct S { struct S s; } rec;\n");
    // Members of nested structures are counted one by one, while an array, a union or a scalar
    // counts as one: a, in.x, in.y and b make 4.
    EXPECT_EQ(C_count_fields(type_of("o")), 4);
    EXPECT_EQ(C_count_fields(type_of("u")), 1);
    EXPECT_EQ(C_count_fields(type_of("ci")), 1);
    // a structure that contains itself is counted to the depth limit, not forever
    EXPECT_GT(C_count_fields(type_of("rec")), 0);
    std::string path;
    int32_t position = 0;
    // The last argument decides whether nested structures are opened. Counting from 0, position 2
    // is in.y when they are (a, in.x, in.y) and b when they are not (a, in, b). Path and position
    // are reset before the next call so that its walk starts afresh.
    c_field_entry *f = C_field_path(type_of("o"), 2, &position, path, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(path, ".in.y");
    path.clear();
    position = 0;
    f = C_field_path(type_of("o"), 2, &position, path, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(path, ".b");
    path.clear();
    position = 0;
    EXPECT_EQ(C_field_path(type_of("o"), 9, &position, path, 1), nullptr);
    // Indexes count from 1. An unknown member of a structure gives 0, but an unknown enumerator
    // gives one more than the last, so D in an enum of three gives 4, and a caller cannot use 0 as
    // the failure value for both.
    EXPECT_EQ(C_field_index(type_of("o"), "in"), 2);
    EXPECT_EQ(C_field_index(type_of("o"), "zz"), 0);
    EXPECT_EQ(C_field_index(type_of("e"), "C"), 3);
    EXPECT_EQ(C_field_index(type_of("e"), "D"), 4);
    EXPECT_EQ(C_field_index(type_of("ci"), "x"), 1);
    // Only a const on the object itself counts: cp is a constant pointer, while pc is a variable
    // pointer to constant characters.
    EXPECT_EQ(C_is_const(type_of("ci")), 1);
    EXPECT_EQ(C_is_const(type_of("cp")), 1);
    EXPECT_EQ(C_is_const(type_of("pc")), 0);
    // To qualify, the pointer must itself be variable and lead to data that can be written: const
    // on either side, void and functions all rule it out.
    EXPECT_EQ(C_is_data_pointer(type_of("ps")), 1);
    EXPECT_EQ(C_is_data_pointer(type_of("pc")), 0);
    EXPECT_EQ(C_is_data_pointer(type_of("cp")), 0);
    EXPECT_EQ(C_is_data_pointer(type_of("vp")), 0);
    EXPECT_EQ(C_is_data_pointer(type_of("fp")), 0);
    EXPECT_EQ(C_is_data_pointer(type_of("ip")), 1);
    EXPECT_NE(C_is_char_string(type_of("ps")), 0);
    EXPECT_NE(C_is_char_string(type_of("sc")), 0);
    EXPECT_NE(C_is_char_string(type_of("arr")), 0);
    EXPECT_EQ(C_is_char_string(type_of("uc")), 0);
    EXPECT_EQ(C_is_char_string(type_of("ip")), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CTypeOps, EnumeratorConstantsAndValues)
{
    analyse("enum E { A, B = 5, C };\nenum F { P = X, Q, R };\n");
    // Values are kept as expressions until they are evaluated. An enumerator without a value
    // counts from the last explicit one, so C is 5+1 and R is X+2, not X+1+1.
    const char *expected[][2] = {{"A", "0"}, {"B", "5"}, {"C", "5+1"}, {"P", "X"}, {"Q", "X+1"}, {"R", "X+2"}};
    for (auto &e : expected) {
        c_enum_constant *c = C_find_enum_constant(atom_intern(e[0]));
        ASSERT_NE(c, nullptr) << e[0];
        char image[256];
        init_value_image(c->value, image, sizeof image);
        EXPECT_STREQ(image, e[1]) << e[0];
    }
    int region_c = 0;
    for (int b = 0; b < C_BUCKETS; ++b)
        for (c_decl_entry *cell = table.regions[C_REGION_ENUM][b].head; cell; cell = cell->next)
            ++region_c;
    EXPECT_EQ(region_c, 6);
    c_type_node *f = nullptr;
    ASSERT_NE(C_find_enumerator("Q", &table, &f), nullptr);
    // X is declared nowhere, so evaluation cannot reduce Q and its image stays X+1. The same call
    // on E below turns 5+1 into 6 and sets the computed flag.
    C_eval_enumerators(f, nullptr, "t.c", 1);
    c_enumerator *q = C_find_enumerator("Q", &table, &f);
    char image[256];
    init_value_image(q->value_tree, image, sizeof image);
    EXPECT_STREQ(image, "X+1");
    c_type_node *e = nullptr;
    C_find_enumerator("C", &table, &e);
    C_eval_enumerators(e, nullptr, "t.c", 1);
    c_enumerator *c = C_find_enumerator("C", &table, &e);
    int32_t value = 0;
    pint_to_int(value, c->value);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(c->computed, 1);
}

TEST_F(CTypeOps, ExpandStructValues)
{
    analyse("struct P { int x; int y; int z; } p;\n");
    const c_type_node *s = type_of("p");
    struct row {
        const char *values;
        const char *image;
        const char *message;
    };
    // Positions count from 1, and members given no value stay empty between the commas, as in
    // "{,7,7}" for 2..3. A surplus value is dropped with a message, and position 4 of a
    // three-member structure sets nothing. In the last row 4 lands on y, replacing the 3 given by
    // name, and 8 goes to z.
    const row rows[] = {
        {"{1, 2, 3}", "{1,2,3}", ""},
        {"{z => 3, others => 0}", "{0,0,3}", ""},
        {"{2..3 => 7}", "{,7,7}", ""},
        {"{1, 2, 3, 4}", "{1,2,3}", "NBVALINCO {1,2,3,4}"},
        {"{4 => 1}", "{,,}", "NUMCHAINC 4"},
        // a member given by position and again by designator keeps the later value
        {"{5, 6, x => 7}", "{7,6,}", ""},
        {"{y => 3, 4, 8}", "{,4,8}", ""},
    };
    for (const row &r : rows) {
        // Emptied for each row, because the check below reads messages[0] and would otherwise see
        // the message of an earlier row.
        messages.clear();
        C_select_table(&table);
        expr_node *tree = C_exp_analyse(r.values, "t.c", 1, record);
        // The tree is passed by address and may be replaced, so the image and the release below
        // must use the variable as it stands after this call.
        C_expand_struct_values(&tree, s, "t.c", 1);
        std::string image;
        C_CPP_expr_image(tree, image, "t.c", 1, record);
        EXPECT_EQ(image, r.image) << r.values;
        EXPECT_EQ(messages.empty() ? std::string() : messages[0], r.message) << r.values;
        EXPECT_EQ(messages.size() <= 1, true) << r.values;
        C_CPP_expr_free(&tree);
    }
}

TEST_F(CTypeOps, CopiesAndNormalImages)
{
    analyse("struct S { int a; struct S *next; };\ntypedef struct S T;\nT *tp;\n");
    c_decl_entry *tag = C_find_tag("S", &table, C_STRUCT);
    ASSERT_NE(tag, nullptr);
    c_type_node *deep = C_copy_type(nullptr, tag->symbol->type, &table, 1, tag->symbol->type, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(deep, tag->symbol->type);
    EXPECT_EQ(C_compare_types(deep, tag->symbol->type), 0);
    // without the deep flag a structure is shared
    EXPECT_EQ(C_copy_type(nullptr, tag->symbol->type, &table, 0, nullptr, nullptr), tag->symbol->type);
    std::string out;
    // C_normalise_expr takes no callback argument, so the shared one is set before the call.
    C_CPP_current_callback = record;
    C_normalise_expr("a + ( 1 )", out, 1);
    EXPECT_EQ(out, "a+1");
}

} // namespace

namespace {

// At these depths a scanner that recursed once per bracket would risk running out of stack. y and
// z stand after the nested text, so finding them shows that the end of the function body and of
// the initialiser was recognised.
TEST(CRobustness, DeepNestingInSkippedText)
{
    atom_init();
    c_symbol_table table;
    C_table_init(&table);
    messages.clear();
    const std::string body = "int f() {" + std::string(200000, '(') + std::string(200000, ')') + "} int y;\n";
    C_analyse_text(body.c_str(), &table, nullptr, "t.c", 1, record, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(C_find_symbol("y", &table, ""), nullptr);
    const std::string init = "int a = " + std::string(100000, '{') + std::string(100000, '}') + "; int z;\n";
    C_analyse_text(init.c_str(), &table, nullptr, "t.c", 1, record, 0);
    EXPECT_NE(C_find_symbol("z", &table, ""), nullptr);
    C_table_free(&table);
}

// Mutations of a small interface text and of expressions: every one is
// analysed, typed and printed without a crash or a memory fault.
TEST(CRobustness, MutatedTexts)
{
    atom_init();
    const std::string seed =
        "typedef struct S { int a : 3; char *n; struct S *next; union { int i; float f; } u; } S;\n"
        "enum E { A, B = 5, C = B + 1 }; extern int f(int x, char *s, ...); static int g(void) { return '}'; }\n"
        "int (*fp)(int); int arr[] = {1, 2}; const volatile int cv; f2(a) int a; { }\n";
    const std::string exprs[] = {"s.a + 1", "f(1, \"x\")", "arr[2]", "(S *)0", "A ? B : C", "'\\x41' + 0x1FUL"};
    const char alphabet[] = "(){}[];,*=:'\"\\#@%.0aZ_ \n";
    // The fixed start value makes every run of one build repeat the same mutations, so a failing
    // round can be reproduced. The low eight bits are dropped because in this kind of generator
    // they repeat after short periods, and the remainders taken below depend on them.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        std::string text = seed;
        const int edits = 1 + int(next() % 6);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a text that is not empty; at most six characters are erased from
            // a seed far longer than that.
            const size_t at = next() % text.size();
            switch (next() % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
            default: text[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
            }
        }
        c_symbol_table table;
        C_table_init(&table);
        C_analyse_text(text.c_str(), &table, nullptr, "m.c", 1, record, round % 2);
        for (int b = 0; b < C_BUCKETS; ++b)
            for (c_decl_entry *cell = table.regions[C_REGION_IDENT][b].head; cell; cell = cell->next) {
                std::string out;
                // The round number picks forms 1 to 4 in turn. The next flag follows its parity,
                // so forms 1 and 3 run with 0, and forms 2 and 4 with 1.
                C_print_declaration(cell->symbol, out, nullptr, 1 + round % 4, round % 2, 1, nullptr);
            }
        std::string expr = exprs[round % 6];
        expr.insert(next() % (expr.size() + 1), 1, alphabet[next() % (sizeof alphabet - 1)]);
        // The table selected in the previous round has been freed, so this round's must be
        // selected before the expression is read.
        C_select_table(&table);
        expr_node *tree = C_exp_analyse(expr.c_str(), "e", 1, record);
        C_exp_type(tree, "e", 1, nullptr, record);
        // Folding gives a tree of its own, which is released separately from the one it was made
        // from; both go before the table does.
        expr_node *folded = C_fold_expr(tree, nullptr, "e", 1);
        C_CPP_expr_free(&folded);
        C_CPP_expr_free(&tree);
        C_level_free_all(1);
        C_table_free(&table);
        messages.clear();
    }
}

} // namespace

// The C table's buckets are those of the C/C++ model: the byte sum and the
// length, each modulo 10, at the lengths and sums where the digits wrap.
TEST(CTableBuckets, SameBucketsAsTheCppModel)
{
    // Lengths 9, 10 and 11 lie on both sides of the wrap. The bytes from 0x80 up would give
    // another sum if one side read them as signed characters.
    const char *names[] = {"", "a", "z", "__x", "abcdefghi", "abcdefghij", "abcdefghijk",
                           "\xff", "\x80\xff\xfe", "name_with_twenty_chars", "_", "$9"};
    for (const char *name : names)
        EXPECT_EQ(C_name_bucket(name), CPP_name_bucket(name)) << name;
    std::string longer;
    for (int i = 0; i < 300; ++i) {
        longer += char('A' + i % 50);
        ASSERT_EQ(C_name_bucket(longer.c_str()), CPP_name_bucket(longer.c_str())) << longer.size();
    }
    EXPECT_EQ(C_name_bucket(nullptr), CPP_name_bucket(nullptr));
}
