// The C expression analyser through c_analyse_run -expr: folding, number
// and character rules, warnings, the type search and the unit-test
// operations (fold, subscript checks).
#include "c_run_helpers.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Every row of the table below runs against these declarations, so a change here can alter
// expected lines far away. The names x, u and X are left undeclared on purpose: x and u draw the
// unknown ident message, and since P = X has no known value, Q and R fold only to X+1 and X+2. W
// follows V = 5 and folds to 6. arr has three elements, so arr[2] passes while arr[3] and arr[-1]
// are reported as out of range.
const char *const declarations =
    "struct S { int f; int g; } s; struct S *ps; int i, j; double d(int); int arr[3];\n"
    "enum { N = 8 }; typedef int T; enum E2 { P = X, Q, R }; enum E3 { U, V = 5, W };\n";

// The two expectations are checked differently: line need only occur somewhere in the output,
// while messages must equal the whole message text, so an empty string there demands a silent run.
struct expr_case {
    const char *expression;
    const char *line;     // the expected "expr ..." output line, up to the type
    const char *messages; // expected message lines
};

// How the case shows in test lists and failures.
void PrintTo(const expr_case &c, std::ostream *out) { *out << c.expression; }

class CExpressionTable : public ::testing::TestWithParam<expr_case> {};

// Each row gets a run of its own, so a message given once per run cannot be used up by an earlier
// row.
TEST_P(CExpressionTable, AnalysesAndTypes)
{
    const expr_case &c = GetParam();
    const c_run_result r = c_run_text(declarations, {"-quiet", std::string("-expr=") + c.expression});
    // A substring search lets a row start at the field it cares about, such as "| type none", and
    // stop early. A row closes a field with " |" when its end matters: "| 1 |" does not match a
    // value of 16.
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.expression << "\n" << r.out;
    EXPECT_EQ(r.messages, c.messages) << c.expression;
}

// Widths carry the sign: -32 is a signed 32-bit value, 32 an unsigned one. Hence 2147483648 in
// decimal moves to -64, while the same value as 0x80000000 stays at 32 bits and turns unsigned.
// Division truncates toward zero, so -7/2 is -3 and -7%2 is -1. Refused side effects keep an
// operand: i = 3, i++ and (i, j) all yield the plain node i beside their message. Kind numbers are
// written as literals, so renumbering the node kinds means revising these rows.
const expr_case expr_cases[] = {
    {"3 + 4 * 2", "| kind 0 | 11 | width -32 char 0 | type int", ""},
    {"0FFh", "| kind 0 | 255 | width -32", ""},
    {"0xFF", "| kind 0 | 255 | width -32", ""},
    {"101b", "| kind 0 | 5 | width -32", ""},
    {"0b101", "| kind 0 | 5 | width -32", ""},
    {"19b", "| kind 0 |", "Veldra-W-CARNUMERI,  [expr:1] Numeric constant constains digits beyond the radix: 19b\n"},
    {"'A'", "| kind 0 | 'A' | width -8 char 1 | type char", ""},
    {"0xFFFFFFFF", "| kind 0 | 4294967295U | width 32 char 0 | type unsigned int", ""},
    {"0x7FFFFFFF", "| kind 0 | 2147483647 | width -32", ""},
    {"2147483648", "| kind 0 | 2147483648 | width -64", ""},
    {"0x80000000", "| kind 0 | 2147483648U | width 32", ""},
    {"4294967295U", "| kind 0 | 4294967295U | width 32", ""},
    {"1LL", "| kind 0 | 1LL | width -64", ""},
    {"99999999999999999999999", "| kind 0 |",
     "Veldra-W-ENTOUTRAN,  [expr:1] Integer constant 99999999999999999999999 out of range\n"},
    {"-7/2", "| kind 0 | -3 |", ""},
    {"-7%2", "| kind 0 | -1 |", ""},
    {"7/-2", "| kind 0 | -3 |", ""},
    {"2 && 3", "| kind 0 | 1 |", ""},
    {"0 || 4", "| kind 0 | 1 |", ""},
    {"!5", "| kind 0 | 0 |", ""},
    {"~0", "| kind 0 | -1 |", ""},
    {"0U - 1", "| kind 0 | 4294967295U | width 32", ""},
    {"1 < 2", "| kind 0 | 1 |", ""},
    {"1 << 4", "| kind 0 | 16 |", ""},
    {"6 ^ 3", "| kind 0 | 5 |", ""},
    {"1 ? 7 : 8", "| kind 0 | 7 |", ""},
    {"1.5*2", "| kind 1 |", ""},
    {"x + 1", "| kind 9 | x+1 |", "Veldra-W-IDENTIINC,  [expr:1] Unknown ident x\n"},
    {"(i) + 1", "| kind 9 | i+1 | type int", ""},
    {"(i + 1)", "| kind 3 | (i+1) | type int", ""},
    {"(unsigned long) i", "| kind 17 | (unsigned long)i | type unsigned long", ""},
    {"sizeof(unsigned char)", "| kind 0 | 1 |", ""},
    {"sizeof(struct S)", "| kind 8 | sizeof(struct S) |", ""},
    {"\"ab\" \"cd\"", "| kind 16 | \"abcd\" | type char *", ""},
    {"[1..5]", "| kind 12 |", "Veldra-W-SYNTAXERR,  [expr:1] Syntax error: [min..max]\n"},
    {"i = 3", "| kind 2 | i | type int",
     "Veldra-W-AFFECTATI,  [expr:1] Assignment not allowed in Unit Testing expressions i = 3\n"},
    {"i++", "| kind 2 | i |",
     "Veldra-W-POSTINCRE,  [expr:1] Post-incrementation not allowed in Unit Testing expressions i++\n"},
    {"--i", "| kind 2 | i |",
     "Veldra-W-POSTDECRE,  [expr:1] Post-incrementation not allowed in Unit Testing expressions --i\n"},
    {"(i, j)", "| kind 2 | i |",
     "Veldra-W-SOUSEXPRE,  [expr:1] \"exp1, exp2, ..\" expressions not allowed in Unit Testing expressions (i, j)\n"},
    {"i +", "| kind 12 |", "Veldra-W-EXPERRONE,  [expr:1] Bad expression: i +\n"},
    {"s.f", "| kind 7 | s.f | type int", ""},
    {"ps->g", "| kind 7 | ps->g | type int", ""},
    {"s->f", "| type none", "Veldra-W-POINSTRUC,  [expr:1] Pointed structure or union s->f\n"},
    {"ps.f", "| type none", "Veldra-W-NOPOSTRUC,  [expr:1] Not pointed structure or union ps.f\n"},
    {"i.f", "| type none", "Veldra-W-INVCHASTR,  [expr:1] Invalid member selection of a non structure or union i.f\n"},
    {"s.h", "| type none", "Veldra-W-CHAMPINCO,  [expr:1] Unknown field h\n"},
    {"u", "| type none", "Veldra-W-IDENTIINC,  [expr:1] Unknown ident u\n"},
    {"d(1)", "| kind 6 | d(1) | type double", ""},
    {"i(1)", "| type none", "Veldra-W-NONFONCTI,  [expr:1] i is not a function\n"},
    {"i[1]", "| type none", "Veldra-W-NONTABLEA,  [expr:1] i is not an array\n"},
    {"*i", "| type none", "Veldra-W-NONPOINTE,  [expr:1] i is not a pointeur\n"},
    {"arr[2]", "| kind 4 | arr[2] | type int", ""},
    {"&i", "| kind 14 | &i | type int *", ""},
    {"-s", "| type struct S",
     "Veldra-W-OPERARITH,  [expr:1]  \"-\"  operation only allowed on numeric types (integer or real)\n"},
    {"!s", "| type int",
     "Veldra-W-OPERSCALA,  [expr:1] \"!\" operation only allowed on scalar types (integer, real, enum, pointer)\n"},
    {"~1.5", "| kind 8 |", "Veldra-W-OPERENTIE,  [expr:1] \"~\" operation only allowed on integer types\n"},
    {"i & 1.5", "| kind 9 |", "Veldra-W-OPERENTIE,  [expr:1] \"&\" operation only allowed on integer types\n"},
    {"i ? s : 1", "| kind 13 |", "Veldra-W-TYPESDIFF,  [expr:1] Different types in list (i?s:1)\n"},
    {"(T)3", "| kind 17 | (T)3 | type T", ""},
    // the cast probes leave the expression's own state: the message keeps its place
    {"(T)3 + u", "| kind 9 |", "Veldra-W-IDENTIINC,  [expr:1] Unknown ident u\n"},
    {"(u) + 1", "| kind 9 | u+1 |", "Veldra-W-IDENTIINC,  [expr:1] Unknown ident u\n"},
    {"N + 1", "| kind 9 | N+1 | type int | fold 9", ""},
    {"Q", "| fold X+1", ""},
    {"R", "| fold X+2", ""},
    {"W", "| fold 6", ""},
    {"arr[3]", "| kind 4 |", "Veldra-W-INDICEINC,  [expr:1] The index(s) in expression 3 is (are) out of range\n"},
    {"arr[-1]", "| kind 4 |", "Veldra-W-INDICEINC,  [expr:1] The index(s) in expression -1 is (are) out of range\n"},
};

INSTANTIATE_TEST_SUITE_P(Expressions, CExpressionTable, ::testing::ValuesIn(expr_cases),
                         [](const ::testing::TestParamInfo<expr_case> &i) {
                             // gtest wants unique names made of letters, digits and underscores,
                             // which an expression rarely is. The index goes along with the text
                             // because rows such as "i++" and "--i" differ only in punctuation.
                             return readable_case_name(i.index, i.param.expression);
                         });

TEST(CExpressions, MultibyteReportedOncePerRun)
{
    // Both constants must be in the same run: two separate runs could not show that the second one
    // stays silent.
    const c_run_result r = c_run_text("int i;\n", {"-quiet", "-expr='ab'", "-expr='cd'"});
    EXPECT_EQ(c_count(r.messages, "MULTIBYTE"), 1) << r.messages;
    // The first character takes the high byte: 'a' is 97 and 'b' is 98, so 97 * 256 + 98 = 24930.
    EXPECT_NE(r.out.find("expr 'ab' | kind 0 | 24930 |"), std::string::npos) << r.out;
}

// With XV_NOWCHAR set, a quoted text of several characters is no longer folded to a number as in
// the test above. It becomes a string node, kind 16, printed with double quotes.
TEST(CExpressions, NoWideCharacterMakesAString)
{
    temp_dir dir;
    dir.write("t.c", "int i;\n");
    // The run needs an environment variable, so the source file is written by hand and named with
    // -text, and the directory has to outlive the run.
    const c_run_result r = c_run(dir, {"-quiet", "-expr='ab'", "-text=t.c"}, {{"XV_NOWCHAR", "1"}});
    // Comparing the whole text also shows that the multibyte message is not given beside this one.
    EXPECT_EQ(r.messages, "Veldra-W-SYNTAXERR,  [expr:1] Syntax error: deprecated use of single quote strings\n");
    EXPECT_NE(r.out.find("| kind 16 | \"ab\" |"), std::string::npos) << r.out;
}

// The counterpart of the "[1..5]" row in the table: without -range the same text is a syntax error
// of kind 12, with it a range node of kind 26 and no message.
TEST(CExpressions, RangeMode)
{
    const c_run_result r = c_run_text("int i;\n", {"-quiet", "-range", "-expr=[1..5]"});
    EXPECT_EQ(r.messages, "");
    EXPECT_NE(r.out.find("| kind 26 | [1..5] |"), std::string::npos) << r.out;
}

TEST(CExpressions, CharacterEscapes)
{
    // Hexadecimal 41 is 4 * 16 + 1 and octal 101 is 64 + 1, both 65, so both print as 'A'. A
    // character with no printable form is shown as an escape again, which is why \E appears as
    // octal 033.
    for (const auto &c : std::vector<std::pair<const char *, const char *>>{
             {"'\\n'", "| kind 0 | '\\n' |"}, {"'\\x41'", "| kind 0 | 'A' |"}, {"'\\101'", "| kind 0 | 'A' |"},
             {"'\\E'", "| kind 0 | '\\033' |"}}) {
        const c_run_result r = c_run_text("int i;\n", {"-quiet", std::string("-expr=") + c.first});
        EXPECT_NE(r.out.find(c.second), std::string::npos) << c.first << "\n" << r.out;
        EXPECT_EQ(r.messages, "") << c.first;
    }
    // From here on come the malformed constants, searched by message code only: an unknown escape
    // letter, \x with no digit after it, an octal value too large, a missing closing quote and an
    // empty wide constant.
    EXPECT_NE(c_run_text("int i;\n", {"-quiet", "-expr='\\q'"}).messages.find("SEQUEINCO"), std::string::npos);
    EXPECT_NE(c_run_text("int i;\n", {"-quiet", "-expr='\\x'"}).messages.find("NOHEXDIGI"), std::string::npos);
    // Octal 777 is 7 * 64 + 7 * 8 + 7 = 511, more than the 255 an eight-bit character can hold.
    EXPECT_NE(c_run_text("int i;\n", {"-quiet", "-expr='\\777'"}).messages.find("SEQOUTRAN"), std::string::npos);
    EXPECT_NE(c_run_text("int i;\n", {"-quiet", "-expr='a"}).messages.find("INVCSTCAR"), std::string::npos);
    EXPECT_NE(c_run_text("int i;\n", {"-quiet", "-expr=L''"}).messages.find("CSTCARVID"), std::string::npos);
}

// Every message of the number rules, with the exact lines: letters in a
// number that is not hexadecimal are CARNONNUM, any other bad character
// (and any bad letter of a hexadecimal number) an invalid end, INVFINNUM.
TEST(CExpressions, NumberMessages)
{
    const char *const W = "Veldra-W-";
    // Builds one complete message line, newline included, so that a case expecting two messages
    // can join two results in the order they are given.
    const auto line = [&](const char *code, const std::string &rest) {
        return std::string(W) + code + ",  [expr:1] " + rest + "\n";
    };
    // The pairs of close texts mark the limits of each rule. In "12u3z" the letter z draws
    // CARNONNUM and the digit after the suffix draws INVFINNUM, while "12u3" draws only the
    // second. In "0x1fUL" the f is a digit, not a suffix, so nothing is reported. "08" fails
    // because a leading zero makes it octal.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"1lll", line("CARTRIINT", "Three `l' characters in integer constant")},
        {"1ll", ""},
        {"1uu", line("CARDOUINT", "Two identical characters (f or l) in integer constant")},
        {"1ul", ""},
        {"12z", line("CARNONNUM", "Nondigits in  number and not hexadecimal")},
        {"12uz", line("CARNONNUM", "Nondigits in  number and not hexadecimal")},
        {"1x5", line("CARNONNUM", "Nondigits in  number and not hexadecimal")},
        {"12u3z", line("CARNONNUM", "Nondigits in  number and not hexadecimal") +
                      line("INVFINNUM", "Invalid end of number: 12u3z")},
        {"1.5x", line("CARNONNUM", "Nondigits in  number and not hexadecimal")},
        {"1e5q", line("CARNONNUM", "Nondigits in  number and not hexadecimal")},
        {"12_", line("INVFINNUM", "Invalid end of number: 12_")},
        {"12u3", line("INVFINNUM", "Invalid end of number: 12u3")},
        {"1.5_", line("INVFINNUM", "Invalid end of number: 1.5_")},
        {"12z_", line("CARNONNUM", "Nondigits in  number and not hexadecimal") +
                     line("INVFINNUM", "Invalid end of number: 12z_")},
        {"0x1g", line("INVFINNUM", "Invalid end of number: 0x1g")},
        {"0x1_", line("INVFINNUM", "Invalid end of number: 0x1_")},
        {"0x1fUL", ""},
        {"0x", line("CSTNUMERI", "Numeric constant with no digits")},
        {"08", line("CARNUMERI", "Numeric constant constains digits beyond the radix: 08")},
        {"0b102", line("CARNUMERI", "Numeric constant constains digits beyond the radix: 0b102")},
        {"1.2.3", line("CSTINCORR", "Malformed constant")},
        {"1e", line("ERREXPOSA", "Floating constant exponent has no digits")},
        {"1e+", line("ERREXPOSA", "Floating constant exponent has no digits")},
        {"1e+5", ""},
        {"1.5ff", line("CARDOUFLO", "Two identical characters (f or l) in floating constant")},
        {"1.5f", ""},
        {"0x1.8p3", line("CSTBASE16", "Constant may not be in radix 16")},
    };
    for (const auto &c : cases) {
        const c_run_result r = c_run_text("int i;\n", {"-quiet", std::string("-expr=") + c.first});
        EXPECT_EQ(r.messages, c.second) << c.first;
    }
}

// In range mode, right after "[", a single "." after digits, before a blank
// or "]", stands for ".." with SYNTAXERR ".."; elsewhere "1." stays a
// floating constant.
TEST(CExpressions, SingleDotWhereRangeExpected)
{
    const std::string syntax = "Veldra-W-SYNTAXERR,  [expr:1] Syntax error: \"..\"\n";
    // Each case holds the expression, a part of the output and the whole message text. "[1.5]" has
    // a digit after the dot and stays a floating constant. In "[0, 1. ]" the number is not the
    // first thing after the bracket, so the result is a list. Reals print with a mantissa below
    // one: 0.1E1 is 1.0.
    const std::vector<std::tuple<const char *, const char *, std::string>> cases = {
        {"[1. 5]", "| kind 26 | [1..5] |", syntax},
        {"[1.]", "| kind 26 | [1..] |", syntax},
        {"[1..5]", "| kind 26 | [1..5] |", ""},
        {"[1.5]", "| kind 1", ""},
        {"{1., 2.}", "| kind 11 | {0.1E1,0.2E1} |", ""},
        {"[0, 1. ]", "| kind 11 | {0,0.1E1} |", ""},
    };
    for (const auto &c : cases) {
        const c_run_result r = c_run_text("int i;\n", {"-quiet", "-range", std::string("-expr=") + std::get<0>(c)});
        EXPECT_NE(r.out.find(std::get<1>(c)), std::string::npos) << std::get<0>(c) << "\n" << r.out;
        EXPECT_EQ(r.messages, std::get<2>(c)) << std::get<0>(c);
    }
    // The same dot before a blank, but without -range and without a bracket, must remain a
    // floating constant and draw no message.
    const c_run_result plain = c_run_text("int i;\n", {"-quiet", "-expr=1. "});
    EXPECT_NE(plain.out.find("| kind 1 |"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.messages, "");
}

TEST(CExpressions, DeepExpressionIsBounded)
{
    // The loop gives 5,001 operands joined by 5,000 operators. Since i is declared, an unknown
    // name cannot be the source of the message expected below.
    std::string text = "i";
    for (int i = 0; i < 5000; ++i)
        text += "+i";
    const c_run_result r = c_run_text("int i;\n", {"-quiet", "-expr=" + text});
    // reported, not followed: no crash
    EXPECT_FALSE(r.messages.empty());
    // By the usual convention a process ended by a signal has a status of 128 plus the signal
    // number, for example 139 for a segmentation fault. Any ordinary exit code below that is
    // accepted.
    EXPECT_LT(r.status, 128);
}

} // namespace
