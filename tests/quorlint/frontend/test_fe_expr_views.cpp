// The expression and statement views of the front end over real sources:
// the operator's token, the children of each statement kind, a routine's
// parameters by index, the strip of conversions and parentheses.
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The handles gathered here are read after fe_compile_translation_unit has returned, once the
// hooks have delivered the whole file, so the tests rely on the nodes staying valid past the
// compile.
struct decl_hooks : fe_hooks {
    std::vector<fe_decl> decls;
    void declaration(fe_decl d) override { decls.push_back(d); }
};

// Each test declares its own and keeps it alive until its checks are done, because the statement
// handles come from the file compiled through these settings.
struct fixture {
    temp_dir dir;
    fe_settings settings;
};

// The routine's body and the top node of each of its statements.
struct body_statements {
    // Top level only, in source order: a nested statement is reached through its parent. The list
    // stays empty when the routine was not found, which the callers' size assertions turn into a
    // failure.
    std::vector<fe_stmt> statements;
};

// Writes the source to a file, compiles it, and takes the direct children of the named routine's
// body. The callers write one statement per table row, so position i in the result belongs to row
// i.
body_statements statements_of(fixture &f, const std::string &file, const std::string &source,
                              const std::string &routine, bool cplusplus)
{
    decl_hooks h;
    f.dir.write(file, source);
    f.settings.primary_source = f.dir.file(file);
    f.settings.cplusplus = cplusplus;
    fe_compile_translation_unit(f.settings, h);
    // The language flag lives in the caller's fixture, so it is put back to C here and a later use
    // of the same settings does not inherit C++ from this call.
    f.settings.cplusplus = false;
    body_statements out;
    // Declarations without a body are passed over, which lets a source declare the routine before
    // defining it. A second match would append its statements too, and the row count asserted by
    // the callers would no longer hold.
    for (fe_decl d : h.decls)
        if (fe_decl_name(d) == routine && fe_routine_body(d))
            for (fe_stmt st : fe_stmt_child_list(fe_routine_body(d)))
                out.statements.push_back(st);
    return out;
}

// The token code of each operator kind: every operator of the table, the
// kinds written with no one token of their own, and no operator at all; in
// C++ the operators resolved to operator functions keep their tokens.
TEST(FrontEndExpressions, OperatorTokenOfEveryOperatorKind)
{
    // The statement is pasted as one line of the routine h, so it may use only the parameters and
    // declarations that the source text built below provides.
    struct row {
        const char *statement;
        int token;
    };
    // Prefix and infix uses of one token sit side by side, such as "&a;" with "a & b;" and "*p;"
    // with "a * b;": the token code does not tell them apart. The order matters, since the check
    // after the loop reaches "*p;" by its index 9; a row inserted before it must move that index.
    const row c_rows[] = {
        {"(a);", fe_tok_lparen}, {"g(1);", fe_tok_lparen}, {"arr[1];", fe_tok_lbracket},
        {"a++;", fe_tok_plus_plus}, {"++a;", fe_tok_plus_plus}, {"a--;", fe_tok_minus_minus},
        {"--a;", fe_tok_minus_minus}, {"&a;", fe_tok_amp}, {"a & b;", fe_tok_amp}, {"*p;", fe_tok_star},
        {"a * b;", fe_tok_star}, {"+a;", fe_tok_plus}, {"a + b;", fe_tok_plus}, {"-a;", fe_tok_minus},
        {"a - b;", fe_tok_minus}, {"~a;", fe_tok_tilde}, {"!a;", fe_tok_exclaim}, {"a / b;", fe_tok_slash},
        {"a % b;", fe_tok_percent}, {"a << b;", fe_tok_less_less}, {"a >> b;", fe_tok_greater_greater},
        {"a < b;", fe_tok_less}, {"a > b;", fe_tok_greater}, {"a <= b;", fe_tok_less_equal},
        {"a >= b;", fe_tok_greater_equal}, {"a == b;", fe_tok_equal_equal}, {"a != b;", fe_tok_exclaim_equal},
        {"a ^ b;", fe_tok_caret}, {"a | b;", fe_tok_pipe}, {"a && b;", fe_tok_amp_amp},
        {"a || b;", fe_tok_pipe_pipe}, {"a ? b : a;", fe_tok_question}, {"a ?: b;", fe_tok_question},
        {"a = b;", fe_tok_equal}, {"a *= b;", fe_tok_star_equal}, {"a /= b;", fe_tok_slash_equal},
        {"a %= b;", fe_tok_percent_equal}, {"a += b;", fe_tok_plus_equal}, {"a -= b;", fe_tok_minus_equal},
        {"a <<= b;", fe_tok_less_less_equal}, {"a >>= b;", fe_tok_greater_greater_equal},
        {"a &= b;", fe_tok_amp_equal}, {"a ^= b;", fe_tok_caret_equal}, {"a |= b;", fe_tok_pipe_equal},
        {"a, b;", fe_tok_comma},
        // no token of their own, or no operator
        {"sizeof a;", fe_tok_other}, {"_Alignof(int);", fe_tok_other}, {"s.m;", fe_tok_other},
        {"ps->m;", fe_tok_other}, {"(long)a;", fe_tok_other}, {"(int){1};", fe_tok_other},
        {"({ 1; });", fe_tok_other}, {"__real__ z;", fe_tok_other}, {"__imag__ z;", fe_tok_other},
        {"__extension__ a;", fe_tok_other}, {"__builtin_va_arg(ap, int);", fe_tok_other}, {"a;", fe_tok_other},
        {"1;", fe_tok_other}, {"\"x\";", fe_tok_other},
    };
    // The parameters supply an operand for each kind of row: arr for the subscript, s and ps for
    // the two member accesses, z for __real__ and __imag__, and ap for __builtin_va_arg.
    std::string source = "struct S { int m; };\nint g(int);\n"
                         "void h(int a, int b, int *p, int arr[2], struct S s, struct S *ps, _Complex double z,"
                         " __builtin_va_list ap)\n{\n";
    for (const row &r : c_rows)
        source += std::string("    ") + r.statement + "\n";
    source += "}\n";
    fixture f;
    body_statements b = statements_of(f, "t.c", source, "h", false);
    // Rows and statements are paired by index alone, so a statement lost or split by the parse
    // would compare every later row with the wrong node. Asserting the count stops the test before
    // that.
    ASSERT_EQ(std::size(c_rows), b.statements.size());
    for (size_t i = 0; i < b.statements.size(); ++i) {
        // the operator under the conversion of a discarded value
        fe_expr e = fe_expr_skip_implicit(fe_stmt_as_expr(b.statements[i]));
        ASSERT_NE(nullptr, e) << c_rows[i].statement;
        EXPECT_EQ(c_rows[i].token, fe_expr_operator_token(e)) << c_rows[i].statement;
    }
    // the conversion itself ("*p;") has no token
    ASSERT_TRUE(fe_expr_is_implicit_cast(fe_stmt_as_expr(b.statements[9])));
    EXPECT_EQ(fe_tok_other, fe_expr_operator_token(fe_stmt_as_expr(b.statements[9])));
    EXPECT_EQ(fe_tok_other, fe_expr_operator_token(nullptr));

    // The last three rows have no token although two of them call operator functions: "t->m;" goes
    // through operator-> and "t ->* 1;" through operator->*. The third, "a .* pm;", is always
    // built in, as C++ does not let .* be overloaded.
    const row cxx_rows[] = {
        {"t + t;", fe_tok_plus}, {"+t;", fe_tok_plus}, {"t - t;", fe_tok_minus}, {"-t;", fe_tok_minus},
        {"t * t;", fe_tok_star}, {"*t;", fe_tok_star}, {"t & t;", fe_tok_amp}, {"&t;", fe_tok_amp},
        {"t(1);", fe_tok_lparen}, {"t[1];", fe_tok_lbracket}, {"t++;", fe_tok_plus_plus},
        {"--t;", fe_tok_minus_minus}, {"t = t;", fe_tok_equal}, {"t += t;", fe_tok_plus_equal},
        {"t << t;", fe_tok_less_less}, {"t == t;", fe_tok_equal_equal}, {"t, t;", fe_tok_comma},
        {"t->m;", fe_tok_other}, {"t ->* 1;", fe_tok_other}, {"a .* pm;", fe_tok_other},
    };
    // The operators are declared and never defined; the rows only need overload resolution to pick
    // them. Unary and binary forms of +, -, * and & are separate members, so "+t;" and "t + t;"
    // resolve to different functions and still have to give the same token.
    std::string cxx = "struct T {\n    int m;\n    T operator+(T) const; T operator+() const; T operator-(T) const;\n"
                      "    T operator-() const; T operator*(T) const; T operator*() const; T operator&(T) const;\n"
                      "    T operator&() const; T operator()(int) const; T operator[](int) const;\n"
                      "    T operator++(int); T &operator--(); T &operator=(const T &); T &operator+=(T);\n"
                      "    T operator<<(T) const; bool operator==(T) const; T operator,(T) const;\n"
                      "    T *operator->(); int operator->*(int) const;\n};\n"
                      "void h(T t, T a, int T::*pm)\n{\n";
    for (const row &r : cxx_rows)
        cxx += std::string("    ") + r.statement + "\n";
    cxx += "}\n";
    fixture fc;
    body_statements bc = statements_of(fc, "t.cpp", cxx, "h", true);
    ASSERT_EQ(std::size(cxx_rows), bc.statements.size());
    for (size_t i = 0; i < bc.statements.size(); ++i) {
        // Unlike the C rows, no conversion is skipped first: C++ does not convert a discarded
        // non-volatile value from lvalue to rvalue, so the top node is already the operator.
        fe_expr e = fe_stmt_as_expr(bc.statements[i]);
        ASSERT_NE(nullptr, e) << cxx_rows[i].statement;
        EXPECT_EQ(cxx_rows[i].token, fe_expr_operator_token(e)) << cxx_rows[i].statement;
    }
}

// The sub-statements of each kind of statement and of the call and the
// conditional operator, as many as are written, in their order: a missing
// part (no else, no for-init, a bare return) is left out.
TEST(FrontEndStatements, ChildListsOfEachKind)
{
    struct row {
        const char *statement;
        size_t children;
        fe_stmt_kind first;   // the first child's kind (fe_sk_other: none)
    };
    // The counts include the parts that are easy to forget. A call lists its callee first, so
    // "g(a, b);" has 3 children and "g2();" has 1. A full for has initializer, condition,
    // increment and body, 4 in all, while "for (;;) break;" has its body alone. In "do ; while
    // (a);" the body precedes the condition, hence a null statement as first child. The switch row
    // is later reached by its index 8.
    const row rows[] = {
        {"{ a; b; a; }", 3, fe_sk_expression}, {"{ }", 0, fe_sk_other},
        {"if (a) b;", 2, fe_sk_expression}, {"if (a) b; else { }", 3, fe_sk_expression},
        {"for (a = 0; a < 2; ++a) { }", 4, fe_sk_expression}, {"for (;;) break;", 1, fe_sk_break},
        {"while (a) continue;", 2, fe_sk_expression}, {"do ; while (a);", 2, fe_sk_null},
        {"switch (a) { case 1: break; default: ; }", 2, fe_sk_expression},
        {"lab: a;", 1, fe_sk_expression}, {"return;", 0, fe_sk_other}, {"break;", 0, fe_sk_other},
        {";", 0, fe_sk_other}, {"g(a, b);", 3, fe_sk_expression}, {"g2();", 1, fe_sk_expression},
        {"a ? b : a;", 3, fe_sk_expression},
    };
    std::string source = "int g(int, int);\nint g2(void);\nvoid h(int a, int b)\n{\n";
    // Each row becomes the body of an endless loop, which makes a bare "break;" or "while (a)
    // continue;" valid C and a label usable on each line. With its three header parts empty, the
    // loop has exactly one child, the row's statement.
    for (const row &r : rows)
        source += std::string("    for (;;) ") + r.statement + "\n";
    source += "}\n";
    fixture f;
    body_statements b = statements_of(f, "t.c", source, "h", false);
    ASSERT_EQ(std::size(rows), b.statements.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        // the loop's body is its last child
        fe_small_list<fe_stmt> loop = fe_stmt_child_list(b.statements[i]);
        ASSERT_EQ(1u, loop.size()) << rows[i].statement;
        fe_small_list<fe_stmt> l = fe_stmt_child_list(loop.back());
        EXPECT_EQ(rows[i].children, l.size()) << rows[i].statement;
        // An empty list has no front to ask, so it is mapped to fe_sk_other, the value the table
        // uses for a statement without children.
        EXPECT_EQ(rows[i].first, l.empty() ? fe_sk_other : fe_stmt_kind_of(l.front())) << rows[i].statement;
        // The vector form and the small-list form of the child list have to hold the same nodes in
        // the same order.
        EXPECT_EQ(fe_stmt_children(loop.back()), std::vector<fe_stmt>(l.begin(), l.end()));
    }
    // a switch's case: its constant and its statement; a default: its statement
    fe_small_list<fe_stmt> sw = fe_stmt_child_list(fe_stmt_child_list(b.statements[8]).back());
    // The second child of the switch is its braced body. It lists two statements, not four:
    // "break;" belongs to the case label and ";" to the default label, each as the label's own
    // sub-statement.
    fe_small_list<fe_stmt> cases = fe_stmt_child_list(sw.back());
    ASSERT_EQ(2u, cases.size());
    EXPECT_EQ(fe_sk_case, fe_stmt_kind_of(cases[0]));
    EXPECT_EQ(2u, fe_stmt_child_list(cases[0]).size());
    EXPECT_EQ(fe_sk_default, fe_stmt_kind_of(cases[1]));
    EXPECT_EQ(1u, fe_stmt_child_list(cases[1]).size());
    EXPECT_EQ(0u, fe_stmt_child_list(nullptr).size());
}

// A routine's parameters one by one: none, one, seven, past the last, and
// no routine at all.
TEST(FrontEndDecls, RoutineParametersByIndex)
{
    decl_hooks h;
    fixture f;
    // "int k();" has no prototype in C and "int v;" is no routine; both have to report zero
    // parameters, just as "f0(void)" does.
    f.dir.write("t.c", "void f0(void);\nvoid f1(long);\nvoid f7(int, char, short, long, float, double, int *);\n"
                       "int k();\nint v;\n");
    f.settings.primary_source = f.dir.file("t.c");
    fe_compile_translation_unit(f.settings, h);
    std::map<std::string, size_t> counts;
    // The count, the whole list and the access by index are three ways to the same parameters,
    // checked against each other for each declaration, including the variable.
    for (fe_decl d : h.decls) {
        const size_t n = fe_routine_parameter_count(d);
        counts[fe_decl_name(d)] = n;
        std::vector<fe_decl> all = fe_routine_parameters(d);
        ASSERT_EQ(all.size(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(all[i], fe_routine_parameter(d, i));
        // The index n is the first one past the end. For a declaration without parameters this is
        // index 0, so the empty case is covered by the same line.
        EXPECT_EQ(nullptr, fe_routine_parameter(d, n));
    }
    // Comparing whole maps also pins which declarations reach the hook: an extra one, such as a
    // parameter reported by itself, would add a key and fail here.
    EXPECT_EQ((std::map<std::string, size_t>{{"f0", 0}, {"f1", 1}, {"f7", 7}, {"k", 0}, {"v", 0}}), counts);
    EXPECT_EQ(0u, fe_routine_parameter_count(nullptr));
    EXPECT_EQ(nullptr, fe_routine_parameter(nullptr, 0));
}

// What stripping the conversions and parentheses Clang keeps around a value
// leaves: every node that stops the strip, the chains of conversions and
// parentheses, and the wrappers Clang's own strip steps through.
TEST(FrontEndExpressions, StripImplicitStopsAtTheValueAsWritten)
{
    struct row {
        const char *statement;   // an assignment: its right operand is stripped
        fe_operator_kind kind;   // the kind left
        bool name;               // a name or a member is left
    };
    // The variable c is a char assigned to an int, so "a = ((c));" puts a conversion around two
    // pairs of parentheses and the strip must pass through both kinds to reach the name. A cast
    // the source spells out, as in "a = (int)c;", stops it. _Generic and __builtin_choose_expr are
    // stepped through to the operand they select, which is c in both rows.
    const row rows[] = {
        {"a = b;", fe_op_none, true}, {"a = (b);", fe_op_none, true}, {"a = ((c));", fe_op_none, true},
        {"a = c;", fe_op_none, true}, {"a = 1;", fe_op_none, false}, {"a = 'x';", fe_op_none, false},
        {"a = 1.5;", fe_op_none, false}, {"a = (a + 1);", fe_op_add, false}, {"a = (a += 1);", fe_op_add_assign, false},
        {"a = g(1);", fe_op_call, false}, {"a = arr[0];", fe_op_subscript, false}, {"a = s.m;", fe_op_member, true},
        {"a = ps->m;", fe_op_member_arrow, true}, {"a = (int)c;", fe_op_cast, false},
        {"a = (b ? 1 : 2);", fe_op_conditional, false}, {"a = *p;", fe_op_indirection, false},
        {"a = -b;", fe_op_minus, false}, {"a = __extension__ c;", fe_op_none, true},
        {"a = (__extension__ (c));", fe_op_none, true}, {"a = _Generic(a, int: c, default: 1);", fe_op_none, true},
        {"a = __builtin_choose_expr(1, c, b);", fe_op_none, true}, {"a = \"s\"[0];", fe_op_subscript, false},
    };
    std::string source = "struct S { int m; };\nint g(int);\n"
                         "void h(int a, int b, char c, int *p, int arr[2], struct S s, struct S *ps)\n{\n";
    for (const row &r : rows)
        source += std::string("    ") + r.statement + "\n";
    source += "}\n";
    fixture f;
    body_statements b = statements_of(f, "t.c", source, "h", false);
    ASSERT_EQ(std::size(rows), b.statements.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        fe_expr assign = fe_stmt_as_expr(b.statements[i]);
        // Checked before the operands are taken: if the statement's top node were something else,
        // ops[1] would not be the right-hand side.
        ASSERT_EQ(fe_op_assign, fe_expr_operator(assign)) << rows[i].statement;
        fe_expr_list ops = fe_expr_operand_list(assign);
        ASSERT_EQ(2u, ops.size());
        fe_expr x = fe_expr_strip_implicit(ops[1]);
        ASSERT_NE(nullptr, x) << rows[i].statement;
        EXPECT_EQ(rows[i].kind, fe_expr_operator(x)) << rows[i].statement;
        // The question is whether the node itself refers to a declaration. "a = g(1);" therefore
        // expects no name, although its callee is one, and "a = s.m;" expects one, for the member.
        EXPECT_EQ(rows[i].name, fe_expr_referenced_decl(x) != nullptr) << rows[i].statement;
        // a stripped node strips to itself
        EXPECT_EQ(x, fe_expr_strip_implicit(x)) << rows[i].statement;
    }
    EXPECT_EQ(nullptr, fe_expr_strip_implicit(nullptr));
}

// The constant value of expressions that read variables, with the
// operators that fold without the variable's value: only a const variable
// (or an enumerator) gives its value, and no call but a builtin's; '&&',
// '||', '?:' and sizeof fold around a variable they need not read.
TEST(FrontEndExpressions, ConstantsOfVariableReads)
{
    // The value is kept as 64 bits whatever the type: 0xFFFFFFFFFFFFFFFFull is expected as -1 with
    // is_unsigned set, and the flag is what tells it from a real -1. In rows that are not constant
    // the value is a filler and is not compared.
    struct row {
        const char *statement;
        bool constant;
        int64_t value;
        bool is_unsigned = false;
    };
    // Operands are evaluated in order, so "0 && a;" is 0 without reading a, while "a && 0;" has no
    // value because a comes first. "a ? 1 : 1;" has none either, though both results agree. "cp ==
    // 1;" fails because a const parameter has no initializer to read. "sizeof a + 1;" is 4 + 1 = 5
    // and unsigned, as sizeof yields size_t and never reads a.
    const row rows[] = {
        // literals, of each signedness and width
        {"1;", true, 1}, {"0u;", true, 0, true}, {"4294967295u;", true, 4294967295, true},
        {"4294967296;", true, 4294967296}, {"0xFFFFFFFFFFFFFFFFull;", true, -1, true}, {"'a';", true, 97},
        // reads of variables no evaluation reads, alone and under operators
        {"a;", false, 0}, {"a + 1;", false, 0}, {"1 + a;", false, 0}, {"(a) * 0;", false, 0},
        {"g - g;", false, 0}, {"sl << 1;", false, 0}, {"-a;", false, 0}, {"+a;", false, 0}, {"~a;", false, 0},
        {"!a;", false, 0}, {"!p;", false, 0}, {"p == 0;", false, 0}, {"a < 1;", false, 0},
        {"(unsigned char)a == 1;", false, 0}, {"s.m + 1;", false, 0}, {"ps->m;", false, 0},
        {"a / 1 % 2 & 3 | 4 ^ 5;", false, 0}, {"(long)a;", false, 0}, {"arr[0];", false, 0},
        {"vg == 1;", false, 0}, {"cp == 1;", false, 0}, {"a++;", false, 0}, {"a && 1;", false, 0},
        {"a || 1;", false, 0}, {"a && 0;", false, 0}, {"(a < 1) || cg;", false, 0}, {"a ? 1 : 1;", false, 0},
        {"f(1);", false, 0}, {"f(1) == 2;", false, 0}, {"*p;", false, 0}, {"ga[1];", false, 0},
        {"cga[a];", false, 0}, {"a && 0 || 1;", false, 0},
        // const variables, enumerators and the folds that need no read
        {"cg + 1;", true, 5}, {"-cg;", true, -4}, {"!cg;", true, 0}, {"E2 * 3;", true, 6},
        {"0 && a;", true, 0}, {"1 || a;", true, 1}, {"1 ? 2 : a;", true, 2}, {"sizeof a + 1;", true, 5, true},
        {"sizeof(int) * 2;", true, 8, true}, {"__builtin_strlen(\"abc\");", true, 3, true},
        {"sizeof f(a);", true, 4, true}, {"cga[1];", true, 6}, {"cg > 1 && E1;", true, 1}, {"cg == 4;", true, 1},
        {"(cg) << 1;", true, 8},
    };
    // The body opens with the declaration of sl, which the "sl << 1;" row reads. It counts as a
    // statement of its own and shifts each row by one place.
    std::string source = "struct S { int m; };\nenum E { E1 = 1, E2 = 2 };\nint g;\nconst int cg = 4;\n"
                         "volatile int vg;\nint f(int);\nint ga[2];\nconst int cga[2] = {5, 6};\n"
                         "void h(int a, int *p, int arr[2], struct S s, struct S *ps, const int cp)\n{\n"
                         "    static long sl;\n";
    for (const row &r : rows)
        source += std::string("    ") + r.statement + "\n";
    source += "}\n";
    fixture f;
    body_statements b = statements_of(f, "t.c", source, "h", false);
    // One statement more than there are rows, for the declaration of sl at index 0; row i is
    // therefore statement i + 1 below.
    ASSERT_EQ(std::size(rows) + 1, b.statements.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        fe_expr e = fe_stmt_as_expr(b.statements[i + 1]);
        ASSERT_NE(nullptr, e) << rows[i].statement;
        // No row expects -99, so a call that reports a constant without storing its value fails
        // the comparison.
        int64_t value = -99;
        bool is_unsigned = false;
        EXPECT_EQ(rows[i].constant, fe_expr_constant(e, &value, &is_unsigned)) << rows[i].statement;
        if (rows[i].constant) {
            EXPECT_EQ(rows[i].value, value) << rows[i].statement;
            EXPECT_EQ(rows[i].is_unsigned, is_unsigned) << rows[i].statement;
        }
    }
}

namespace {

// Every node of an expression tree, each before its operands.
std::vector<fe_expr> nodes_of(fe_expr root)
{
    // An explicit stack replaces recursion. The root is taken first and so ends up at index 0,
    // where the scope check looks for it.
    std::vector<fe_expr> out, work{root};
    while (!work.empty()) {
        fe_expr e = work.back();
        work.pop_back();
        // An operand list may contain null entries for operands that are absent; they are dropped
        // and not expanded.
        if (!e)
            continue;
        out.push_back(e);
        fe_expr_list ops = fe_expr_operand_list(e);
        // Pushed last to first, so the first operand is popped next: for "1 + 2" the order is the
        // addition, 1, then 2.
        for (auto o = ops.rbegin(); o != ops.rend(); ++o)
            work.push_back(*o);
    }
    return out;
}

// The defaults let a row without a constant value stop at false; its value and signedness are then
// never compared.
struct constant_row {
    const char *statement;
    bool constant;
    int64_t value = 0;
    bool is_unsigned = false;
};

// Inside a constant scope every node of each statement's tree gets the
// answer the evaluator gives it alone (asked again outside any scope): the
// value, its signedness, and no value where the evaluator finds an overflow,
// a division by zero or a read it cannot do. The root's answer is pinned.
void expect_scope_answers_the_evaluators(const constant_row *rows, size_t count, const std::string &head,
                                         bool cplusplus)
{
    // The head must end inside the opened body of h. The rows are appended there and the closing
    // brace is added after them.
    std::string source = head;
    for (size_t i = 0; i < count; ++i)
        source += std::string("    ") + rows[i].statement + "\n";
    source += "}\n";
    fixture f;
    body_statements b = statements_of(f, cplusplus ? "t.cpp" : "t.c", source, "h", cplusplus);
    ASSERT_EQ(count, b.statements.size());
    for (size_t i = 0; i < count; ++i) {
        const constant_row &r = rows[i];
        fe_expr root = fe_stmt_as_expr(b.statements[i]);
        ASSERT_NE(nullptr, root) << r.statement;
        const std::vector<fe_expr> nodes = nodes_of(root);
        struct answer {
            bool constant = false;
            int64_t value = 0;
            bool is_unsigned = false;
        };
        // Filled in parallel with nodes: scoped[n] is the answer for nodes[n], and scoped[0] the
        // one for the whole statement.
        std::vector<answer> scoped(nodes.size());
        {
            // The scope lasts for this inner block only. It has to end before the next loop, or
            // the answers meant to be independent would be asked inside it as well. The root is
            // asked first, so an operand is queried after the expression that contains it.
            fe_constant_scope scope;
            for (size_t n = 0; n < nodes.size(); ++n)
                scoped[n].constant = fe_expr_constant(nodes[n], &scoped[n].value, &scoped[n].is_unsigned);
        }
        for (size_t n = 0; n < nodes.size(); ++n) {
            // A fresh answer for each node, so nothing carries over from the node before.
            answer alone;
            alone.constant = fe_expr_constant(nodes[n], &alone.value, &alone.is_unsigned);
            const std::string where = std::string(r.statement) + " node " + std::to_string(n) + " '" +
                                      fe_expr_operator_spelling(nodes[n]) + "'";
            EXPECT_EQ(alone.constant, scoped[n].constant) << where;
            // Value and signedness mean something only when both sides found a constant; a
            // disagreement about that has already been reported by the line above.
            if (alone.constant && scoped[n].constant) {
                EXPECT_EQ(alone.value, scoped[n].value) << where;
                EXPECT_EQ(alone.is_unsigned, scoped[n].is_unsigned) << where;
            }
        }
        // The loop shows only that the two ways agree, which they would also do if both were
        // wrong. Comparing the root with the table ties them to a known result.
        EXPECT_EQ(r.constant, scoped[0].constant) << r.statement;
        if (r.constant && scoped[0].constant) {
            EXPECT_EQ(r.value, scoped[0].value) << r.statement;
            EXPECT_EQ(r.is_unsigned, scoped[0].is_unsigned) << r.statement;
        }
    }
}

} // namespace

TEST(FrontEndExpressions, ConstantScopeAnswersAsTheEvaluatorInC)
{
    // Many rows come in pairs around a limit. 46340 * 46340 = 2147395600 still fits an int, while
    // 46341 * 46341 = 2147488281 does not. 3 << 30 = 3221225472 fits 32 bits and reads as
    // -1073741824, while 3 << 31 would lose a bit and has no value. (unsigned char)300 is 300 -
    // 256 = 44. ((1 + 2) * (3 - 4)) << 2 has no value because it shifts -3.
    const constant_row rows[] = {
        // the arithmetic operators, at the edges of int and unsigned
        {"2147483646 + 1;", true, 2147483647}, {"2147483647 + 1;", false}, {"-2147483647 - 1;", true, INT32_MIN},
        {"-2147483647 - 2;", false}, {"-(-2147483647 - 1);", false}, {"2147483647u + 1u;", true, 2147483648, true},
        {"0u - 1u;", true, 4294967295, true}, {"-0u;", true, 0, true}, {"-1u;", true, 4294967295, true},
        {"46340 * 46340;", true, 2147395600}, {"46341 * 46341;", false}, {"65536u * 65536u;", true, 0, true},
        {"(-2147483647 - 1) / -1;", false}, {"(-2147483647 - 1) % -1;", false}, {"(-2147483647 - 1) / 1;", true, INT32_MIN},
        {"7 / 0;", false}, {"7 % 0;", false}, {"7u / 0u;", false}, {"-7 / 2;", true, -3}, {"-7 % 2;", true, -1},
        {"7 / -2;", true, -3}, {"7u % 3u;", true, 1, true}, {"9223372036854775807LL + 1;", false},
        {"9223372036854775807LL - 1;", true, INT64_MAX - 1}, {"18446744073709551615ULL + 1;", true, 0, true},
        {"6 & 3;", true, 2}, {"6 | 3;", true, 7}, {"6 ^ 3;", true, 5}, {"~0;", true, -1}, {"~0u;", true, 4294967295, true},
        {"+'a';", true, 97}, {"-'a';", true, -97},
        // shifts: in range, at the width, negative, of a negative value, losing bits
        {"1 << 30;", true, 1 << 30}, {"1 << 31;", true, INT32_MIN}, {"1 << 32;", false}, {"1 << -1;", false},
        {"2 << 30;", true, INT32_MIN}, {"2 << 31;", false}, {"3 << 30;", true, -1073741824}, {"3 << 31;", false}, {"-1 << 1;", false},
        {"1u << 31;", true, 2147483648, true}, {"1u << 32;", false}, {"-8 >> 1;", true, -4},
        {"8 >> 31;", true, 0}, {"8 >> 32;", false}, {"8 >> -1;", false}, {"1LL << 63;", true, INT64_MIN},
        {"1ULL << 63;", true, INT64_MIN, true}, {"1 << 3u;", true, 8}, {"1 << 3LL;", true, 8},
        {"(char)1 << 7;", true, 128}, {"(1 << 30) * 2;", false}, {"(1 << 30) * 2u;", true, 2147483648, true},
        // conversions
        {"(unsigned char)300;", true, 44, true}, {"(signed char)200;", true, -56}, {"(_Bool)256;", true, 1, true},
        {"(_Bool)0;", true, 0, true}, {"(short)-1 == 65535;", true, 0}, {"(unsigned short)-1;", true, 65535, true},
        {"(unsigned)-1 >> 31;", true, 1, true}, {"(long long)-1 == 18446744073709551615ULL;", true, 1},
        {"(enum E)5;", true, 5, true}, {"(unsigned char)(255 + 1) + 1;", true, 1},
        // comparisons and the logical operators
        {"-1 < 0u;", true, 0}, {"-1 < 0;", true, 1}, {"3 >= 4;", true, 0}, {"3 <= 4;", true, 1}, {"4 > 3;", true, 1},
        {"'a' != 97;", true, 0}, {"1 == 1;", true, 1}, {"!0;", true, 1}, {"!5;", true, 0}, {"!(1 - 1);", true, 1},
        {"0 && a;", true, 0}, {"1 && a;", false}, {"a && 0;", false}, {"1 || a;", true, 1}, {"0 || a;", false},
        {"0 || 2;", true, 1}, {"2 && 3;", true, 1}, {"0 && 1 / 0;", true, 0}, {"1 || 2147483647 + 1;", true, 1},
        {"1 && 2147483647 + 1;", false}, {"0 && p;", true, 0}, {"1 && p;", false}, {"p && 1;", false}, {"!p;", false},
        // the conditional operator: only the chosen operand counts
        {"1 ? 2 : a;", true, 2}, {"0 ? a : 3;", true, 3}, {"a ? 1 : 2;", false}, {"1 ? 2147483647 + 1 : 0;", false},
        {"0 ? 2147483647 + 1 : 0;", true, 0}, {"1 ? 1u : -1;", true, 1, true}, {"0 ? 1u : -1;", true, 4294967295, true},
        {"(1 ? 2 : 3) + (0 ? 4 : 5);", true, 7}, {"p ? 1 : 2;", false}, {"1.5 ? 1 : 2;", true, 1},
        // beside what the evaluator answers alone
        {"sizeof(int) * 2 - 1;", true, 7, true}, {"(cg << 1) + E2;", true, 10}, {"a - a;", false}, {"a * 0;", false},
        {"1.0 < 2.0;", true, 1}, {"(int)1.5 + 1;", true, 2}, {"__builtin_expect(2, 1) + 1;", true, 3},
        {"(0, 1) + 1;", true, 2}, {"((__int128)1 << 100) != 0;", true, 1}, {"(long long)((__int128)1 << 70) + 1;", true, 1},
        {"((1 + 2) * (3 - 4)) << 2;", false}, {"(((1 + 2) * (4 - 3)) << 2) | 1;", true, 13},
        {"((2147483647 + 1) - 1) + 0;", false}, {"(a + 1) * 0 + 1;", false}, {"vg + 1;", false},
    };
    // h is declared once before its definition; only the declaration with the body supplies
    // statements, so the row count still matches.
    expect_scope_answers_the_evaluators(rows, std::size(rows),
                                        "enum E { E1 = 1, E2 = 2 };\nconst int cg = 4;\nvolatile int vg;\n"
                                        "void h(int a, int *p);\nvoid h(int a, int *p)\n{\n",
                                        false);
}

// The same comparison under C++ typing. A comparison or "!" yields bool here, which is reported as
// unsigned, so "1 < 2;" expects the flag set where the C table expects a signed 1. Arithmetic
// promotes back to int: "true + 1;" is a signed 2, and static_cast<unsigned char>(300) + 0 is a
// signed 44.
TEST(FrontEndExpressions, ConstantScopeAnswersAsTheEvaluatorInCPlusPlus)
{
    const constant_row rows[] = {
        {"true + 1;", true, 2}, {"1 < 2;", true, 1, true}, {"!0;", true, 1, true}, {"1 << 31;", true, INT32_MIN},
        {"-1 << 1;", false}, {"3 << 30;", true, -1073741824}, {"3 << 31;", false}, {"1 << 32;", false}, {"(E)1 == E1;", true, 1, true},
        {"static_cast<unsigned char>(300) + 0;", true, 44}, {"2147483647 + 1;", false}, {"a ? 1 : 2;", false},
        {"cg * 2 + (0 && a);", true, 8}, {"(1 ? 2u : 3) - 3;", true, 4294967295, true},
    };
    expect_scope_answers_the_evaluators(rows, std::size(rows),
                                        "enum E { E1 = 1, E2 = 2 };\nconst int cg = 4;\n"
                                        "void h(int a);\nvoid h(int a)\n{\n",
                                        true);
}

// The counted preorder: each node is followed by its operands' subtrees,
// counts[i] of them, which are the node's operands in the expression view.
TEST(FrontEndExpressions, CountedPreorderGivesEachNodesOperands)
{
    // The mix covers operand lists of different lengths and shapes: calls, the conditional with
    // and without its middle operand, sizeof of a type and of an expression, compound literals
    // with a designated element, a statement expression, and a bare name without operands.
    const char *statements[] = {
        "a = b + g(1, c);", "a = arr[b] ? *p : -b;", "a = (int){1} + sizeof(int) + sizeof a;",
        "a = ps->m, s.m = (b ?: 2);", "a = ((int[4]){[2] = 1, 3})[b];", "a = ({ b; });", "g(a);",
        "a;",
    };
    // g is variadic so that "g(1, c)" and "g(a)" both compile against one declaration.
    std::string source = "struct S { int m; };\nint g(int, ...);\n"
                         "void h(int a, int b, char c, int *p, int arr[2], struct S s, struct S *ps)\n{\n";
    for (const char *st : statements)
        source += std::string("    ") + st + "\n";
    source += "}\n";
    fixture f;
    body_statements b = statements_of(f, "t.c", source, "h", false);
    ASSERT_EQ(std::size(statements), b.statements.size());
    for (fe_stmt st : b.statements) {
        fe_expr root = fe_stmt_as_expr(st);
        ASSERT_NE(nullptr, root);
        std::vector<fe_expr> nodes, plain;
        std::vector<uint32_t> counts;
        fe_expr_preorder_counted(root, &nodes, &counts);
        fe_expr_preorder(root, &plain);
        // Counting must not change the walk: the nodes and their order have to equal those of the
        // plain preorder.
        ASSERT_EQ(plain, nodes);
        ASSERT_EQ(nodes.size(), counts.size());
        ASSERT_FALSE(nodes.empty());
        EXPECT_EQ(root, nodes[0]);
        // subtree sizes, last node first
        std::vector<size_t> size(nodes.size(), 1);
        // Operands stand after their node, so going backwards means their subtree sizes are final
        // when the node needs them. The decrement inside the condition lets the unsigned index
        // reach 0 and stop.
        for (size_t i = nodes.size(); i-- > 0;) {
            // The first operand stands directly after its node, and each further one after the
            // whole subtree of the one before. With operand subtrees of 1 and 3 nodes, the
            // operands of node i are at i + 1 and i + 2, and size[i] becomes 1 + 1 + 3 = 5.
            size_t at = i + 1;
            std::vector<fe_expr> operands;
            for (uint32_t k = 0; k < counts[i]; ++k) {
                // A count that is too high would step past the last node; this stops the test
                // before nodes[at] is read.
                ASSERT_LT(at, nodes.size());
                operands.push_back(nodes[at]);
                size[i] += size[at];
                at += size[at];
            }
            std::vector<fe_expr> expected;
            // A node without an operator expects no operands, so its count must be 0. Null
            // operands are left out of the expected list, as the preorder holds nodes only.
            if (fe_expr_operator(nodes[i]) != fe_op_none)
                for (fe_expr o : fe_expr_operand_list(nodes[i]))
                    if (o)
                        expected.push_back(o);
            EXPECT_EQ(expected, operands) << i;
        }
        // The root's subtree has to take in the entire list; a smaller size would mean trailing
        // nodes that no operand count accounts for.
        EXPECT_EQ(nodes.size(), size[0]);
    }
    // Both vectors start with a leftover entry, so the checks prove that a null root empties them
    // and does not merely add nothing.
    std::vector<fe_expr> nodes{nullptr};
    std::vector<uint32_t> counts{7};
    fe_expr_preorder_counted(nullptr, &nodes, &counts);
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(counts.empty());
}

} // namespace
