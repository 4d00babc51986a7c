// The decision points of a routine's body (the complexity count): each
// kind of decision, the labels that share a branch, decisions inside
// declarations, statement expressions and unevaluated operands, a long
// chain of "&&", and in C++ "if constexpr", range for, lambdas and
// operator functions. Each row is also counted by a walk over the public
// statement and expression views, the count as the checks made it before.
#include "fe_decision_count.h"
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct decl_hooks : fe_hooks {
    std::vector<fe_decl> decls;
    void declaration(fe_decl d) override { decls.push_back(d); }
};

// The same count through fe_stmt_child_list, fe_stmt_kind_of and
// fe_expr_operator.
int32_t count_by_views(fe_stmt body)
{
    int32_t v = 0;
    std::vector<fe_stmt> work{body};
    while (!work.empty()) {
        fe_stmt s = work.back();
        work.pop_back();
        fe_small_list<fe_stmt> children = fe_stmt_child_list(s);
        switch (fe_stmt_kind_of(s)) {
        case fe_sk_if:
        case fe_sk_while:
        case fe_sk_do:
        case fe_sk_for:
            ++v;
            break;
        case fe_sk_case:
        case fe_sk_default: {
            fe_stmt_kind last = children.empty() ? fe_sk_other : fe_stmt_kind_of(children.back());
            if (last != fe_sk_case && last != fe_sk_default)
                ++v;
            break;
        }
        case fe_sk_expression:
            switch (fe_expr_operator(fe_stmt_as_expr(s))) {
            case fe_op_logical_and:
            case fe_op_logical_or:
            case fe_op_conditional:
            case fe_op_binary_conditional:
                ++v;
                break;
            case fe_op_lambda:
                if (!children.empty())
                    children.pop_back();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        for (fe_stmt c : children)
            work.push_back(c);
    }
    return v;
}

struct row {
    const char *body;   // of f
    int32_t points;
};

void check_rows(const std::vector<row> &rows, const std::string &prelude, bool cplusplus)
{
    temp_dir dir;
    fe_settings settings;
    settings.cplusplus = cplusplus;
    settings.standard = cplusplus ? "c++17" : "";
    const std::string file = cplusplus ? "d.cpp" : "d.c";
    for (const row &r : rows) {
        decl_hooks h;
        dir.write(file, prelude + "int f(int a, int b, int c)\n{\n" + r.body + "\n}\n");
        settings.primary_source = dir.file(file);
        fe_compile_translation_unit(settings, h);
        fe_stmt body = nullptr;
        for (fe_decl d : h.decls)
            if (fe_decl_name(d) == "f" && fe_routine_body(d))
                body = fe_routine_body(d);
        ASSERT_NE(body, nullptr) << r.body;
        EXPECT_EQ(fe_stmt_decision_points(body), r.points) << r.body;
        EXPECT_EQ(count_by_views(body), r.points) << r.body;
    }
}

std::string chain_of_and(int operands)
{
    std::string s = "return a";
    for (int i = 1; i < operands; ++i)
        s += " && a";
    return s + ";";
}

TEST(FrontEndDecisionPoints, EachKindOfDecisionInC)
{
    const std::string chain = chain_of_and(2000);
    check_rows({
                   {"return 0;", 0},
                   {"if (a) return 1; return 0;", 1},
                   {"if (a) return 1; else if (b) return 2; else return 3;", 2},
                   {"while (a) a--; do b--; while (b); for (;;) break; return 0;", 3},
                   {"for (a = 0; a < b; a++) { if (c) continue; } return a;", 2},
                   {"return a && b || c;", 2},
                   {"return a ? b : c;", 1},
                   {"return a ?: b;", 1},
                   {"return a > b ? a : b > c ? b : c;", 2},
                   {"return (a && b) ? (c || a) : b;", 3},
                   {"a += b && c; return a;", 1},
                   {"a = b & c | a; return !a;", 0},
                   // labels: one directly followed by another shares its branch
                   {"switch (a) { case 1: case 2: b = 1; break; default: b = 2; } return b;", 2},
                   {"switch (a) { case 1: default: break; } return 0;", 1},
                   {"switch (a) { default: case 1: break; } return 0;", 1},
                   {"switch (a) { case 1 ... 3: return 1; } return 0;", 1},
                   {"switch (a) { case 1: ; case 2: ; } return 0;", 2},
                   // decisions in declarations, statement expressions, unevaluated operands
                   {"int x = a && b; return x;", 1},
                   {"int v[2] = { a && b, c || a }; return v[a && b];", 3},
                   {"return ({ int y = 0; if (a) y = 1; y; });", 1},
                   {"return sizeof(a && b);", 1},
                   {"return (int)(a ? b : c) + f(a || b, c, a);", 2},
                   {"struct { int m; } s = { a ? b : c }; return s.m;", 1},
                   // a chain longer than any stack would allow
                   {chain.c_str(), 1999},
               },
               "", false);
}

TEST(FrontEndDecisionPoints, EachKindOfDecisionInCxx)
{
    check_rows({
                   {"if constexpr (true) { return 1; } return 0;", 0},
                   {"if constexpr (true) { if (a) return 1; } return 0;", 1},
                   {"int arr[2] = {1, 2}; for (int x : arr) a += x; return a;", 0},
                   {"int arr[2] = {1, 2}; for (int x : arr) if (x) a += x; return a;", 1},
                   // a lambda's body is a routine of its own; its captures' initializers are not
                   {"auto l = [a](int x) { if (x) return 1; return 0; }; return l(b);", 0},
                   {"auto l = [y = (a && b)]() { return y ? 1 : 0; }; return l();", 1},
                   // operator functions of && and || count, others do not
                   {"S s, t; return (s && t) + (s || t) + (s & t);", 2},
                   {"S s, t; return s && t ? 1 : 0;", 2},
                   {"try { if (a) throw 1; } catch (int) { return b ? 1 : 0; } return 0;", 2},
               },
               "struct S { int operator&&(S) const; int operator||(S) const; int operator&(S) const; };\n", true);
}

TEST(FrontEndDecisionPoints, NoBodyHasNone)
{
    EXPECT_EQ(fe_stmt_decision_points(nullptr), 0);
}

} // namespace
