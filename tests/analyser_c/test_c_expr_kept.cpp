// The kept trees of C_exp_analyse_kept: a text given again gets the tree
// and the messages a new analysis gives, whatever changed in between (the
// table, the range mode, the target sizes), and the table of kept texts
// stays within its bounds.
#include "c_analyser.h"
#include "c_expr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> messages;

void record(int32_t, const char *code, const QString &argument, const char *, int32_t)
{
    messages.push_back(std::string(code) + " " + argument.toStdString());
}

// Every field of every node that an analysis sets, operands included.
void describe(const expr_node *node, std::string &out, int depth = 0)
{
    if (!node || depth > 50) {
        out += "-";
        return;
    }
    char value[PINT_IMAGE_SIZE];
    pint_image(node->value, 1, 0, value);
    out += "(" + std::to_string(node->kind) + " " + value + " w" + std::to_string(node->width) + " c" +
           std::to_string(node->is_char) + " l" + std::to_string(node->long_count) + " s" +
           std::to_string(node->suffix) + " n" + (node->name ? node->name : "") + " o" + std::to_string(node->op) +
           " a" + std::to_string(node->arrow) + " r" + std::to_string(node->real.negative);
    describe(node->a, out, depth + 1);
    describe(node->b, out, depth + 1);
    describe(node->c, out, depth + 1);
    for (const expr_node *arg = node->first_arg; arg; arg = arg->next)
        describe(arg->a, out, depth + 1);
    for (int32_t i = 0; i < node->count && node->elements; ++i)
        describe(node->elements[i], out, depth + 1);
    out += ")";
}

struct outcome {
    std::string tree;
    std::vector<std::string> messages;
};

outcome analysed(const char *text, bool kept)
{
    messages.clear();
    expr_node *tree = kept ? C_exp_analyse_kept(text, "t.c", 7, record) : C_exp_analyse(text, "t.c", 7, record);
    outcome o;
    describe(tree, o.tree);
    o.messages = messages;
    C_CPP_expr_free(&tree);
    return o;
}

class CExprKept : public ::testing::Test {
protected:
    c_symbol_table table;
    type_size_table sizes{};
    void SetUp() override
    {
        atom_init();
        C_exp_forget_kept();
        C_table_init(&table);
        C_select_table(&table);
        sizes = CPP_type_sizes;
    }
    void TearDown() override
    {
        CPP_exp_set_mode(0);
        CPP_type_sizes = sizes;
        C_exp_forget_kept();
        C_table_free(&table);
        messages.clear();
    }
    void declare(const char *text)
    {
        C_analyse_text(text, &table, nullptr, "t.c", 1, record, 0);
        C_select_table(&table);
    }
    // The kept analysis of the text, twice, against a new one.
    void expect_as_new(const char *text)
    {
        const outcome fresh = analysed(text, false);
        for (int round = 0; round < 2; ++round) {
            const outcome again = analysed(text, true);
            EXPECT_EQ(again.tree, fresh.tree) << text << " round " << round;
            EXPECT_EQ(again.messages, fresh.messages) << text << " round " << round;
        }
    }
};

TEST_F(CExprKept, TextsGivenAgainAsANewAnalysisGivesThem)
{
    declare("struct S { int f; } s, *ps; int tab[4]; enum { RED, GREEN = 5 };\n");
    const char *const texts[] = {
        "0", "70", "2147483648", "0xFFFFFFFF", "1.5e3", "0.5f", "'A'", "\"GMT\"", "\"a\" \"b\"", "-7/2", "1 << 4",
        "3 ? 4 : 5", "s.f", "ps->f", "tab[1]", "tab[RED]", "GREEN + 1", "!s.f", "~0", "&s", "*ps",
        "{0, 0, 0, 2, 0, 70, 5, 1, 0, 0, \"GMT\"}", "{1, {2, 3}, }", "{f => 3}", "{1..2 => 4, others => 0}", "", " ",
        // texts that draw a message: each analysis gives it again
        "19b", "1.2.3", "x = 1", "a++", "99999999999999999999999", "1 +", "'\\q'", "{1, 2"};
    for (const char *text : texts)
        expect_as_new(text);
    EXPECT_EQ(analysed("19b", true).messages.size(), 1u);
}

TEST_F(CExprKept, ATypedefOrADeclarationBetweenTwoUses)
{
    // A word right after "(" may be a type name, and sizeof reads the
    // table: such texts are analysed each time.
    const char *const reading[] = {"(T)-1", "( T)-1", "(\tT)-1", "1 + (T)-1", "((T)-1)", "sizeof v", "sizeof(T)"};
    std::vector<outcome> before;
    for (const char *text : reading)
        before.push_back(analysed(text, true));
    EXPECT_EQ(C_exp_kept_count(), 0u);
    declare("typedef char T; char v;\n");
    for (size_t k = 0; k < std::size(reading); ++k) {
        expect_as_new(reading[k]);
        if (k != std::size(reading) - 1) {
            EXPECT_NE(analysed(reading[k], true).tree, before[k].tree) << reading[k];
        }
    }
    EXPECT_EQ(C_exp_kept_count(), 0u);

    // Parentheses around no word read no table.
    const char *const kept_texts[] = {"(1 + 2) * 3", "10*(0.95E1 )/100.0", "-(5)", "( (4))"};
    for (const char *text : kept_texts)
        expect_as_new(text);
    EXPECT_EQ(C_exp_kept_count(), std::size(kept_texts));
}

TEST_F(CExprKept, TheRangeModeAndTheTargetSizesArePartOfTheText)
{
    CPP_exp_set_mode(1);
    const outcome range = analysed("[1..4]", true);
    EXPECT_TRUE(range.messages.empty());
    expect_as_new("[1..4]");
    expect_as_new("[1. ]");
    CPP_exp_set_mode(0);
    expect_as_new("[1..4]");
    expect_as_new("[1. ]");
    EXPECT_FALSE(analysed("[1..4]", true).messages.empty());
    CPP_exp_set_mode(1);
    EXPECT_EQ(analysed("[1..4]", true).tree, range.tree);

    const outcome wide = analysed("0xFFFF", true);
    CPP_type_sizes.int_bits = 16;
    expect_as_new("0xFFFF");
    EXPECT_NE(analysed("0xFFFF", true).tree, wide.tree);
    CPP_type_sizes = sizes;
    EXPECT_EQ(analysed("0xFFFF", true).tree, wide.tree);
}

TEST_F(CExprKept, ATreeChangedByItsUserLeavesTheKeptOneAlone)
{
    const outcome first = analysed("{1, 2}", true);
    expr_node *tree = C_exp_analyse_kept("{1, 2}", "t.c", 7, record);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->count, 2);
    C_CPP_expr_free(&tree->elements[0]);
    C_CPP_expr_list_append(tree, C_CPP_expr_int_value(9, C_int_bits()));
    C_CPP_expr_free(&tree);
    EXPECT_EQ(analysed("{1, 2}", true).tree, first.tree);
    // What a new analysis leaves behind: the file and line given.
    C_state.line = 1;
    C_state.file = nullptr;
    tree = C_exp_analyse_kept("{1, 2}", "u.c", 12, record);
    EXPECT_EQ(C_state.line, 12);
    EXPECT_STREQ(C_state.file, "u.c");
    C_CPP_expr_free(&tree);
}

TEST_F(CExprKept, TheBoundsOfTheTable)
{
    // 1,024 texts are kept; the next one starts the table again.
    for (int k = 0; k < 1024; ++k)
        analysed(std::to_string(k).c_str(), true);
    EXPECT_EQ(C_exp_kept_count(), 1024u);
    analysed("1024", true);
    EXPECT_EQ(C_exp_kept_count(), 1u);
    expect_as_new("0");
    expect_as_new("1024");
    EXPECT_EQ(C_exp_kept_count(), 2u);

    // Texts of at most 256 characters.
    C_exp_forget_kept();
    std::string longest = "1";
    while (longest.size() < 255)
        longest += "+1";
    longest += " ";
    ASSERT_EQ(longest.size(), 256u);
    expect_as_new(longest.c_str());
    EXPECT_EQ(C_exp_kept_count(), 1u);
    const std::string beyond = longest + " ";
    expect_as_new(beyond.c_str());
    EXPECT_EQ(C_exp_kept_count(), 1u);
}

} // namespace
