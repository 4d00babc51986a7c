// Array value selection, subscript range checks and struct value expansion.
#include "expr_arrays.h"
#include "expr_fixture.h"

#include <gtest/gtest.h>

namespace {

using arrays = expr_fixture;

// One dimension first..last.
struct dimension {
    dimension_range range{};
    dimension(int32_t first, int32_t last, const dimension *next = nullptr)
    {
        range.first = C_CPP_expr_int_value(first, -32);
        range.last = C_CPP_expr_int_value(last, -32);
        // The link to the next dimension is borrowed, not owned: the inner dimension has to
        // outlive the outer one. The cast is needed only because the range's link is not const.
        range.next = next ? const_cast<dimension_range *>(&next->range) : nullptr;
    }
    ~dimension()
    {
        // Frees this dimension's own two bounds; the one behind next frees its own.
        C_CPP_expr_free(&range.first);
        C_CPP_expr_free(&range.last);
    }
};

struct select_case {
    const char *value;
    int32_t first;
    int32_t last;
    const char *selection; // the image of the result
    const char *messages;
};

TEST_F(arrays, SelectionsOverOneDimension)
{
    // The last value kept needs no test and becomes the final else, so {1, 2} over 0..4 yields 2
    // for indexes 1 to 4 and OMIVALTAB tells of the gap. Where an out-of-range index is dropped,
    // as 12 in {1, 12 => 3} over 0..9, the else is 0 instead. A value without an index is compared
    // with its position plus the first bound: over 5..7 the tests start at I0==5. Too many values,
    // as four over 0..2, leave the list as it was.
    const select_case cases[] = {
        {"{1, 2, 3}", 0, 2, "((I0==0?1:((I0==1?2:3))))", ""},
        {"{0 => 5, 1..2 => 6}", 0, 2, "((I0==0?5:6))", ""},
        {"{0..1 => 5, 2 => 6}", 0, 2, "((((I0>=0)&&(I0<=1))?5:6))", ""},
        {"{1, 12 => 3}", 0, 9, "((I0==0?1:0))", "OMIVALTAB INDICEINC"},
        {"{-1 => 3, 1}", 0, 9, "1", "OMIVALTAB INDICEINC"},
        {"{others => 0}", 1, 10, "0", ""},
        {"{1, others => 0}", 0, 9, "((I0==0?1:0))", ""},
        {"{1, 2, 3, 4}", 0, 2, "{1,2,3,4}", "NBVALINCO"},
        {"{1, 2}", 0, 4, "((I0==0?1:2))", "OMIVALTAB"},
        {"{7}", 0, 0, "7", ""},
        {"{1, , 3}", 0, 2, "((I0==0?1:3))", "OMIVALTAB"},
        {"{1, 2, 3}", 5, 7, "((I0==5?1:((I0==6?2:3))))", ""},
        {"{1, 2, }", 0, 2, "((I0==0?1:((I0==1?2:0))))", "OMIVALTAB"},
        {"{1, x => 2}", 0, 1, "((I0==0?1:0))", "TABEXPINC"},
        {"{a+1 => 4, 5}", 0, 1, "((I0==(a+1)?4:5))", ""},
        {"{3..1 => 0, 1}", 0, 1, "1", "INDICEINC"},
        {"{3..1 => 0, 1}", 0, 2, "1", "TABEXPINC INDICEINC"},
        {"{2..2 => 5, 3 => 6}", 0, 3, "((I0==2?5:6))", "OMIVALTAB"},
        {"{3..2 => 5, 1}", 0, 3, "((((I0>=3)&&(I0<=2))?5:1))", "TABEXPINC"},
    };
    for (const select_case &c : cases) {
        // Messages pile up across cases, so each one starts empty; those of analyse() count
        // towards the expected codes as well.
        reported().clear();
        dimension range(c.first, c.last);
        expr_node *tree = analyse(c.value);
        int32_t level = 0;
        // The tree is passed by address because the selection replaces the list at its root; what
        // is freed below is the result.
        C_CPP_index_select_list(&tree, &range.range, &level, nullptr, "t.pts", 7, 0);
        EXPECT_EQ(image_of(tree), c.selection) << c.value;
        EXPECT_EQ(codes(), c.messages) << c.value;
        // The level picks the number in I0, I1 and so on, and has to be back at 0 once the
        // outermost list is done.
        EXPECT_EQ(level, 0) << c.value;
        C_CPP_expr_free(&tree);
    }
}

TEST_F(arrays, SelectionTexts)
{
    dimension range(0, 2);
    tree_owner tree(analyse("{1, 2, 3}"));
    std::string text;
    int32_t level = 0;
    C_CPP_index_select_expr(tree.node, &range.range, text, &level, "t.pts", 7);
    // The text form writes a position unreduced as (position+first bound), so the second value
    // gives (1+0). An explicit index, as in the next list, is written as it stands.
    EXPECT_EQ(text, "(I0 == (0+0)?1:(I0 == (1+0)?2:3))");
    tree_owner ranged(analyse("{0 => 5, 1..2 => 6}"));
    text.clear();
    // The same level variable serves every call in this test; each expected text starting at I0
    // also shows that the call before left it at 0.
    C_CPP_index_select_expr(ranged.node, &range.range, text, &level, "t.pts", 7);
    EXPECT_EQ(text, "(I0 == 0?5:6)");
    // An index outside the range is reported and its element left out.
    dimension ten(0, 9);
    tree_owner outside(analyse("{1, 12 => 3}"));
    text.clear();
    reported().clear();
    C_CPP_index_select_expr(outside.node, &ten.range, text, &level, "t.pts", 7);
    EXPECT_EQ(text, "(I0 == (0+0)?1:0)");
    // Looked up with find, so further codes next to this one do not fail the test.
    EXPECT_NE(codes().find("INDICEINC"), std::string::npos) << codes();
    tree_owner plain(analyse("x+1"));
    text.clear();
    C_CPP_index_select_expr(plain.node, nullptr, text, &level, "t.pts", 7);
    EXPECT_EQ(text, "x+1");
    // Without ranges there is no offset and no bound check.
    tree_owner loose(analyse("{1, 12 => 3, 4}"));
    text.clear();
    C_CPP_index_select_expr(loose.node, nullptr, text, &level, "t.pts", 7);
    // The position appears as (0) with no bound added, and index 12 is kept because there is no
    // range to hold it against.
    EXPECT_EQ(text, "(I0 == (0)?1:(I0 == 12?3:4))");
}

TEST_F(arrays, NestedListsUseTheNextIndexVariable)
{
    // Declared before outer, which points into it, and therefore destroyed after it.
    dimension inner(0, 1);
    dimension outer(0, 1, &inner);
    tree_owner tree(analyse("{{1, 2}, {3, 4}}"));
    int32_t level = 0;
    C_CPP_index_select_list(&tree.node, &outer.range, &level, nullptr, "t.pts", 7, 0);
    // The outer list tests I0 and both inner lists test I1: the level goes up on entering a list
    // and comes down again on leaving it, otherwise the second inner list would use another
    // variable.
    EXPECT_EQ(image_of(tree.node), "((I0==0?((I1==0?1:2)):((I1==0?3:4))))");
    EXPECT_EQ(codes(), "");
}

TEST_F(arrays, RangeAndCoveredCounts)
{
    int32_t f = -1;
    int32_t l = -1;
    tree_owner one(analyse("1"));
    tree_owner ten(analyse("10.7"));
    // 10.7 is cut to 10, so the count is 10 - 1 + 1 = 10, both ends included.
    EXPECT_EQ(C_CPP_range_count(one.node, ten.node, &f, &l), 10);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 10);
    // Bounds at both ends of 32 bits: the count is formed in 64 bits and
    // held at the 32-bit limits (no signed overflow).
    struct wide_case {
        const char *first;
        const char *last;
        int32_t count;
    };
    // 0..2147483646 holds 2147483647 elements, which just fits; starting at -1 makes it one more,
    // and the count stays at INT32_MAX.
    for (const wide_case &w : {wide_case{"-1e30", "1e30", INT32_MAX}, wide_case{"1e30", "-1e30", INT32_MIN},
                               wide_case{"0", "2147483646", INT32_MAX}, wide_case{"-1", "2147483646", INT32_MAX}}) {
        tree_owner first(analyse(w.first));
        tree_owner last(analyse(w.last));
        EXPECT_EQ(C_CPP_range_count(first.node, last.node, &f, &l), w.count) << w.first << ".." << w.last;
    }
    tree_owner name(analyse("n"));
    // A bound that is no number gives count 0 and sets both outputs to 0, even though the first
    // bound is the number 1. The loop above left other values in f and l, so the zeros show that
    // they are written.
    EXPECT_EQ(C_CPP_range_count(one.node, name.node, &f, &l), 0);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 0);
    struct covered_case {
        const char *text;
        int32_t count;
    };
    // Each plain or single-index element counts one and a range counts its length: {0, 2..2 => 0,
    // 3} is 1 + 1 + 1 = 3. An others element makes the whole answer 0, whatever stands before it,
    // and a lone name as index gives -1, while the expression a+1 counts as one element.
    const covered_case cases[] = {
        {"{1, 2, 3}", 3}, {"{1..4 => 0}", 4}, {"{2 => 1, 5}", 2}, {"{3..1 => 0}", -2},
        {"{a+1 => 2}", 1}, {"{others => 0}", 0}, {"{x => 1}", -1}, {"{1, others => 0}", 0},
        {"{1..0 => 0}", 1}, {"5", 0},
        // a range of one element, and the smallest reversed one
        {"{2..2 => 0}", 1}, {"{3..2 => 0}", -2}, {"{0, 2..2 => 0, 3}", 3},
    };
    for (const covered_case &c : cases) {
        tree_owner tree(analyse(c.text));
        EXPECT_EQ(C_CPP_covered_count(tree.node), c.count) << c.text;
    }
    expr_node *empty = C_CPP_expr_new(EXPR_LIST);
    // An empty list answers -1, which keeps it apart from the 0 of a value that is no list, such
    // as "5".
    EXPECT_EQ(C_CPP_covered_count(empty), -1);
    C_CPP_expr_free(&empty);
}

TEST_F(arrays, TheOthersWordFollowsTheLanguage)
{
    EXPECT_STREQ(CPP_others_word(), "others");
    CPP_set_others_language(0);
    EXPECT_STREQ(CPP_others_word(), "autres");
    dimension range(1, 10);
    // Analysed after the switch, since the word for the remaining elements has to match the
    // current language. It covers all of 1..10, so the result is the bare value with no condition.
    expr_node *tree = analyse("{autres => 4}");
    int32_t level = 0;
    C_CPP_index_select_list(&tree, &range.range, &level, nullptr, "t.pts", 7, 0);
    EXPECT_EQ(image_of(tree), "4");
    C_CPP_expr_free(&tree);
    // The setting is not part of what the fixture restores; the other tests here write "others"
    // and need it put back.
    CPP_set_others_language(2);
}

// A null argument means that the message's argument is not compared.
struct check_case {
    const char *text;
    const char *messages;
    const char *argument;
};

TEST_F(arrays, SubscriptsOutsideTheArrayAreReported)
{
    declare(&table, REGION_ORDINARY, "a", arr(int_type(), "3"));
    declare(&table, REGION_ORDINARY, "i", int_type());
    // No dimension text: the bound comes from the two-element initial value, so b[1] passes and
    // b[2] is reported.
    type_node *b = arr(int_type());
    CPP_array_of(b)->dimension_value = init_value_make(1, "1");
    init_value_append(CPP_array_of(b)->dimension_value, init_value_make(0, "2"));
    declare(&table, REGION_ORDINARY, "b", b);
    type_node *text = arr(char_type());
    // Three characters and the terminating zero make four elements, so s[3] is still inside and
    // s[4] is not.
    CPP_array_of(text)->dimension_value = init_value_make(0, "\"abc\"");
    declare(&table, REGION_ORDINARY, "s", text);
    type_node *inner = arr(int_type(), "9");
    // The field m has 2 rows of 9, as the inner array is the element type of the outer. Each
    // subscript is held against its own dimension: m[1][9] reports 9 and m[2][8] reports 2.
    type_node *t = aggregate(&table, TYPE_CLASS, "T", {{"t", arr(int_type(), "4")}, {"m", arr(inner, "2")}});
    declare(&table, REGION_ORDINARY, "v", t);
    declare(&table, REGION_ORDINARY, "p", ptr(t));
    // A constant expression is worked out first, so a[1+2] reports 3, and for a range the reported
    // end is the one outside. A subscript with no known value, such as a[i], passes without a
    // message.
    const check_case cases[] = {
        {"a[3]", "INDICEINC", "3"},
        {"a[-1]", "INDICEINC", "-1"},
        {"a[2]", "", nullptr},
        {"a[0]", "", nullptr},
        {"a[i]", "", nullptr},
        {"a[1+2]", "INDICEINC", "3"},
        {"a[0..3]", "INDICEINC", "3"},
        {"a[0..2]", "", nullptr},
        {"b[2]", "INDICEINC", "2"},
        {"b[1]", "", nullptr},
        {"s[3]", "", nullptr},
        {"s[4]", "INDICEINC", "4"},
        {"v.t[5]", "INDICEINC", "5"},
        {"v.t[3]", "", nullptr},
        {"p->m[1][9]", "INDICEINC", "9"},
        {"p->m[2][8]", "INDICEINC", "2"},
        {"&a[4]", "INDICEINC", "4"},
        {"(a[7])", "INDICEINC", "7"},
    };
    for (const check_case &c : cases) {
        tree_owner tree(analyse(c.text));
        // Cleared after the analysis, unlike in the selection test, so only messages of the
        // subscript check are compared.
        reported().clear();
        CPP_check_indexes(tree.node, nullptr, "t.pts", 7, record_message);
        EXPECT_EQ(codes(), c.messages) << c.text;
        // A failed EXPECT does not stop the test, so the list may be empty here and its first
        // element must not be read.
        if (c.argument && !reported().empty()) {
            EXPECT_EQ(reported()[0].argument, c.argument) << c.text;
        }
    }
}

struct expand_case {
    const char *value;
    const char *expanded;
    const char *messages;
};

TEST_F(arrays, StructValuesExpandToOneElementPerField)
{
    type_node *s = aggregate(&table, TYPE_CLASS, "XYZ", {{"x", int_type()}, {"y", int_type()}, {"z", int_type()}});
    // Fields are numbered from 1, so 2..3 means y and z while 0 and 4 give NUMCHAINC. A single
    // value is repeated for every field. Fields without a value stay empty and, unlike array
    // elements, bring no message. In {1, y => 5, 3} the 3 is third and lands in z; in {y => 2, 1}
    // the 1 is second, where y already has its value, and does not appear.
    const expand_case cases[] = {
        {"0", "{0,0,0}", ""},
        {"{1, 2}", "{1,2,}", ""},
        {"{z => 3, others => 0}", "{0,0,3}", ""},
        {"{2..3 => 7}", "{,7,7}", ""},
        {"{1, 2, 3, 4}", "{1,2,3}", "NBVALINCO"},
        {"{4 => 1}", "{,,}", "NUMCHAINC"},
        {"{0 => 1, 2 => 5}", "{,5,}", "NUMCHAINC"},
        {"{w => 1}", "{,,}", "NUMCHAINC"},
        {"{y => 2, 1}", "{,2,}", ""},
        {"{1, y => 5, 3}", "{1,5,3}", ""},
        {"{, 2}", "{,2,}", ""},
    };
    for (const expand_case &c : cases) {
        reported().clear();
        expr_node *tree = analyse(c.value);
        CPP_expand_struct_values(&tree, s, "t.pts", 7);
        // Fatal on purpose: the count below is only meaningful for a list.
        ASSERT_EQ(tree->kind, EXPR_LIST) << c.value;
        EXPECT_EQ(tree->count, 3) << c.value;
        EXPECT_EQ(image_of(tree), c.expanded) << c.value;
        EXPECT_EQ(codes(), c.messages) << c.value;
        C_CPP_expr_free(&tree);
    }
    reported().clear();
    expr_node *bad = analyse("{4 => 1}");
    CPP_expand_struct_values(&bad, s, "t.pts", 7);
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].argument, "4");
    C_CPP_expr_free(&bad);
    // Another type leaves the value alone.
    expr_node *kept = analyse("{1, 2}");
    CPP_expand_struct_values(&kept, int_type(), "t.pts", 7);
    EXPECT_EQ(image_of(kept), "{1,2}");
    C_CPP_expr_free(&kept);
}

TEST_F(arrays, FieldsThatCountNoFieldCannotBeTested)
{
    type_node *empty = aggregate(&table, TYPE_CLASS, "Empty", {});
    type_node *s = aggregate(&table, TYPE_CLASS, "Holder", {{"e", empty}, {"n", int_type()}});
    expr_node *tree = analyse("{1, 2}");
    CPP_expand_struct_values(&tree, s, "t.pts", 7);
    EXPECT_EQ(codes(), "CHANOTEST");
    // The argument carries a blank before the field's name.
    EXPECT_EQ(reported()[0].argument, " e");
    C_CPP_expr_free(&tree);
}

} // namespace

#include "decl_services.h"

namespace {

TEST_F(arrays, ThePrintEngineTakesDimensionsFromTheAnalysedInitialValue)
{
    struct dimension_case {
        init_value_tree *value;
        const char *suffix;
    };
    init_value_tree *list = init_value_make(1, "1");
    init_value_append(list, init_value_make(0, "2"));
    init_value_append(list, init_value_make(0, "3"));
    // A string counts its characters plus the terminating zero, so "abc" gives 4 and an empty one
    // 1. A list counts its elements, a single value counts as one, and without an initial value
    // the brackets stay empty.
    const dimension_case cases[] = {
        {init_value_make(0, "\"abc\""), "[4]"},
        {init_value_make(0, "\"\""), "[1]"},
        {list, "[3]"},
        {init_value_make(0, "7"), "[1]"},
        {nullptr, "[]"},
    };
    for (const dimension_case &c : cases) {
        // The element type is char in every case, so the differing suffixes come from the initial
        // value alone.
        type_node *type = arr(char_type());
        CPP_array_of(type)->dimension_value = c.value;
        std::string prefix, middle, suffix;
        CPP_print_type(type, prefix, middle, suffix, 0, "", 1, 0, PRINT_PLAIN, nullptr, 1);
        EXPECT_EQ(suffix, c.suffix) << c.suffix;
    }
}

} // namespace
