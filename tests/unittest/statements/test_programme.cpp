// The parenthesis simplifier of access expressions and the line comments
// of generated code.
#include "blocks.h"
#include "codetext.h"
#include "value_scan.h"

#include <gtest/gtest.h>

TEST(SimplifyParenthesesOfAccesses, Rules)
{
    // A group goes when it wraps the whole text, another group or a plain access before a dot. For
    // "((*p).x).y" the inner (*p).x becomes p->x, then the outer pair goes, giving "p->x.y". An
    // unclosed group empties the result, while a stray closer is merely dropped.
    const struct {
        const char *text;
        const char *simplified;
    } cases[] = {
        {"(*p).x", "p->x"},   {"((a)).b", "a.b"},     {"*(q)", "*q"},         {"(a)", "a"},
        {"a.b", "a.b"},       {"(a", ""},             {"a)", "a"},            {"(a)+(b)", "(a)+(b)"},
        {"(a)[1]", "(a)[1]"}, {"(a.(b)).c", "a.(b).c"}, {"((*p).x).y", "p->x.y"}, {"", ""},
        {"f((x))", "f(x)"},   {"(a).b(c)", "a.b(c)"},
    };
    for (const auto &c : cases) {
        std::string out;
        simplify_parentheses(c.text, out);
        EXPECT_EQ(out, c.simplified) << c.text;
    }
}

// No depth limit and no length limit: ten thousand nested groups.
TEST(SimplifyParenthesesOfAccesses, TenThousandGroups)
{
    const std::string text = std::string(10000, '(') + "a" + std::string(10000, ')') + ".b";
    std::string out;
    simplify_parentheses(text, out);
    EXPECT_EQ(out, "a.b");
}

TEST(LineComments, NoSpliceNoLineEnd)
{
    // A backslash ending a // comment would splice the next generated line into it, so a dot
    // follows it, even before trailing blanks, which some compilers ignore.
    EXPECT_EQ(gen_line_comment_text("name\\"), "name\\.");
    EXPECT_EQ(gen_line_comment_text("name\\  "), "name\\.  ");
    EXPECT_EQ(gen_line_comment_text("a\nb\rc"), "a b c");
    EXPECT_EQ(gen_line_comment_text("a\\b"), "a\\b");
    EXPECT_EQ(gen_line_comment_text(""), "");
}
