// Script expressions through ut_expr: the lexer's tokens, the parser's
// values and errors, the nesting bound, literals of the target languages,
// references, value lists and the constants table.
#include "ut_expr_support.h"

#include <string>
#include <vector>

namespace {

// Feeds query lines to one run of the ut_expr program and compares what it answers, so every test
// here is a table of queries with the text each must produce. check_rows sends the whole table at
// once, then compares the joined answer lines and the problems row by row. Because all rows of a
// table go to the same run, a definition made by one row is visible to the rows after it, and the
// order of such rows is part of the test. Tests that need raw messages, very long input or a fatal
// end call the runner themselves.
struct row {
    // Sent unchanged, so blanks at the end count: "expr 3 0 8 0 " with nothing after it answers
    // result 0 ERROR, while the same query with more blanks answers result 1 END_LEX. The same
    // text labels a failing comparison.
    std::string query;
    std::string answer;   // the answer lines joined with " | "
    lines problems;       // error and warning messages of the query
};

// Runs all the rows in a single call and checks them in order. The args go to the program and are
// empty by default, as these expressions need no header. An ASSERT that fails in here leaves only
// this function, so code placed after a call in a test would still run.
void check_rows(const std::vector<row> &rows, const std::vector<std::string> &args = {})
{
    std::vector<std::string> queries;
    for (const row &r : rows)
        queries.push_back(r.query);
    const expr_answers answers = run_expr_queries(args, queries);
    // The loop below pairs answers with rows by index, so a different count must stop the check
    // first; otherwise the loop could read answers that do not exist or compare a row with its
    // neighbour's answer. The error output is printed because it tells why the run stopped early.
    ASSERT_EQ(answers.answers.size(), rows.size()) << answers.err;
    // Rows that expect errors are normal, so the exit status is not required to be zero. Status 7
    // is what TokenAfterTheEndIsFatal expects of an internal error, and no row of a table may end
    // the run that way.
    EXPECT_NE(answers.status, 7);
    EXPECT_NE(answers.status, 9);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The answer and the problems are compared separately, so a query that gives the right
        // value but one warning too many still fails, and the query text shows which row it was.
        EXPECT_EQ(answers.joined(i), rows[i].answer) << rows[i].query;
        EXPECT_EQ(problems(answers.at(i)), rows[i].problems) << rows[i].query;
    }
}

// The blank at the end belongs to the message. Only the error itself is listed: the "I" lines with
// the expression and the caret, which CaretAndExpressionLines checks, are not among the problems
// of a row.
const lines lexical{"E ERRLEXCAL Lexical error "};

// The first number of a lex query selects the language, and the same characters give different
// tokens under it: abc becomes ABC under 0, 1 and 2 but stays abc under 3 and 7, and a->b is one
// STR_POINT under 3 but a minus and an invalid character under 0.
TEST(ExprLexer, TokensOfTheLanguages)
{
    // Worked values: 1E5AH is hexadecimal, 4096+3584+80+10 = 7770; 017 is octal 15, but 018 has a
    // digit that is not octal and reads as decimal 18; 101B is binary 5. Reals print with the
    // mantissa below one, so 1E3 is 0.1E4. "\1234" takes three octal digits, 83 or 'S', and leaves
    // the 4. With the second number 1, 5% expands to 5 * (VA) / 100, and the third number decides
    // whether that 100 is an integer or a real.
    check_rows({
        {"lex 3 0 8 0x1F 1FH 1fh", "INTEGER_CST 31 | INTEGER_CST 31 | INTEGER_CST 31 | END_LEX", {}},
        {"lex 3 0 8 1E5AH", "INTEGER_CST 7770 | END_LEX", {}},
        {"lex 3 0 8 1E5H", "INTEGER_CST 485 | IDENTIFIER \"H\" | END_LEX", {}},
        {"lex 3 0 8 017 018 0 101B 12L 12U 12ul", "INTEGER_CST 15 | INTEGER_CST 18 | INTEGER_CST 0 | INTEGER_CST 5 | "
                                                 "INTEGER_CST 12 | INTEGER_CST 12 | INTEGER_CST 12 | END_LEX", {}},
        {"lex 3 0 8 1E3 1.5E3", "REAL_CST 0.1E4 | REAL_CST 0.15E4 | END_LEX", {}},
        {"lex 3 0 8 1.5E-1 2.5e+2", "REAL_CST 0.15 | REAL_CST 0.25E3 | END_LEX", {}},
        {"lex 3 0 8 1.", "ERROR | END_LEX", lexical},
        {"lex 3 0 8 1E", "ERROR | END_LEX", lexical},
        {"lex 3 0 8 1..5", "INTEGER_CST 1 | DOT_DOT | INTEGER_CST 5 | END_LEX", {}},
        {"lex 0 0 8 X'FIRST", "IDENTIFIER \"X\" | QUOTE | IDENTIFIER \"FIRST\" | END_LEX", {}},
        {"lex 0 0 8 'A'", "STRING_CST \"A\" | END_LEX", {}},
        {"lex 3 0 8 'A'", "STRING_CST \"A\" | END_LEX", {}},
        {"lex 0 0 8 'it''s'", "STRING_CST \"it's\" | END_LEX", {}},
        {"lex 3 0 8 'it''s'", "STRING_CST \"it's\" | END_LEX", {}},
        {"lex 1 0 8 'it''s'", "STRING_CST \"it's\" | END_LEX", {}},
        {"lex 3 0 8 \"\\t\"", "STRING_CST \"\\t\" | END_LEX", {}},
        {"lex 6 0 8 \"\\t\"", "STRING_CST \"\\t\" | END_LEX", {}},
        {"lex 0 0 8 \"\\t\"", "STRING_CST \"\\\\t\" | END_LEX", {}},
        {"lex 3 0 8 \"\\101\\x41\\q\\a\\b\\f\\n\\r\\v\\?\\'\\\"\\\\\"",
         "STRING_CST \"A\\\\x41\\\\q\\x07\\x08\\x0c\\n\\x0d\\x0b?'\\\"\\\\\" | END_LEX", {}},
        {"lex 3 0 8 \"\\1234\"", "STRING_CST \"S4\" | END_LEX", {}},
        {"lex 3 0 8 a->b", "IDENTIFIER \"a\" | STR_POINT | IDENTIFIER \"b\" | END_LEX", {}},
        {"lex 0 0 8 a->b", "IDENTIFIER \"A\" | OPERATOR 1 | ERROR | IDENTIFIER \"B\" | END_LEX",
         {"E CHARINVAL Invalid character >"}},
        {"lex 6 0 8 a->*b", "IDENTIFIER \"a\" | ARROW_STAR | IDENTIFIER \"b\" | END_LEX", {}},
        {"lex 3 0 8 a->*b", "IDENTIFIER \"a\" | ERROR | IDENTIFIER \"b\" | END_LEX", {"E CHARINVAL Invalid character *"}},
        {"lex 6 0 8 a::b .* < >", "IDENTIFIER \"a\" | SCOPE_RESOLUTION_OERATOR | IDENTIFIER \"b\" | DOT_STAR | "
                                  "INFERIOR | SUPERIOR | END_LEX", {}},
        {"lex 3 0 8 a::b", "IDENTIFIER \"a\" | ERROR | ERROR | IDENTIFIER \"b\" | END_LEX",
         {"E CHARINVAL Invalid character :"}},
        {"lex 3 0 8 <", "ERROR | END_LEX", {"E CHARINVAL Invalid character <"}},
        {"lex 2 0 8 @x", "AROBASQUE | IDENTIFIER \"X\" | END_LEX", {}},
        {"lex 3 0 8 @", "ERROR | END_LEX", {"E CHARINVAL Invalid character @"}},
        {"lex 1 0 8 p^", "IDENTIFIER \"P\" | POINTER | END_LEX", {}},
        {"lex 7 0 8 p^", "IDENTIFIER \"p\" | POINTER | END_LEX", {}},
        {"lex 3 0 8 ^", "ERROR | END_LEX", {"E CHARINVAL Invalid character ^"}},
        {"lex 3 0 8 \xe9", "ERROR | END_LEX", {"E CHARINVAL Invalid character ffffffe9"}},
        {"lex 3 0 8 ( ) [ ] , # { } . + - * / &",
         "LP | RP | LSB | RSB | COMMA | SHARP | L_BRACKET | R_BRACKET | DOT | OPERATOR 0 | OPERATOR 1 | "
         "OPERATOR 2 | OPERATOR 3 | OPERATOR 4 | END_LEX", {}},
        {"lex 4 0 8 .x", "DOT | IDENTIFIER \"x\" | END_LEX", {}},
        {"lex 0 0 8 abc $x _y", "IDENTIFIER \"ABC\" | IDENTIFIER \"$X\" | IDENTIFIER \"_Y\" | END_LEX", {}},
        {"lex 1 0 8 abc", "IDENTIFIER \"ABC\" | END_LEX", {}},
        {"lex 2 0 8 abc", "IDENTIFIER \"ABC\" | END_LEX", {}},
        {"lex 3 0 8 abc", "IDENTIFIER \"abc\" | END_LEX", {}},
        {"lex 7 0 8 abc", "IDENTIFIER \"abc\" | END_LEX", {}},
        {"lex 3 1 0 5%", "INTEGER_CST 5 | OPERATOR 2 | LP | IDENTIFIER \"VA\" | RP | OPERATOR 3 | INTEGER_CST 100 | "
                         "END_LEX", {}},
        {"lex 3 1 3 5%", "INTEGER_CST 5 | OPERATOR 2 | LP | IDENTIFIER \"VA\" | RP | OPERATOR 3 | REAL_CST 0.1E3 | "
                         "END_LEX", {}},
        {"lex 3 0 8 5%", "INTEGER_CST 5 | ERROR | END_LEX", {"E CHARINVAL Invalid character 25"}},
        {"lex 3 0 8    ", "END_LEX", {}},
        {"lex 3 0 8 'open", "ERROR | END_LEX", lexical},
        // Two errors of one expression: one caret block, one message.
        {"lex 3 0 8 @ ^", "ERROR | ERROR | END_LEX", {"E CHARINVAL Invalid character @"}},
    });
}

// Pins the limits from both sides: the largest exponent and the longest hexadecimal literal
// accepted, each with the next one refused. Whoever changes a limit must move both rows of its
// pair.
TEST(ExprLexer, NumbersThatDoNotFit)
{
    // Sixty nines are far above the largest integer accepted below, about 1.46E48, so the same
    // digits serve for an integer that overflows and, with ".5" added, for a real that is still
    // accepted.
    const std::string big(60, '9');
    // Forty F digits are 160 bits, and the expected number is 2^160-1; the forty-first digit
    // overflows. An integer that overflows reports twice, first OVERFLOW and then the lexical
    // error, in that order. The exponent limit applies to the number as written: 1E100000 passes
    // although it prints as 0.1E100001, and 1E100001 does not. Sixty nines and a half round up to
    // 0.1E61.
    check_rows({
        {"lex 3 0 8 1E99999999999", "ERROR | END_LEX", lexical},
        {"lex 3 0 8 1.5E-99999999999", "ERROR | END_LEX", lexical},
        {"lex 3 0 8 1E100000", "REAL_CST 0.1E100001 | END_LEX", {}},
        {"lex 3 0 8 1E100001", "ERROR | END_LEX", lexical},
        {"lex 3 0 8 " + big, "ERROR | END_LEX", {"E OVERFLOW Integer operation overflow ", "E ERRLEXCAL Lexical error "}},
        {"lex 3 0 8 0x" + std::string(40, 'F'), "INTEGER_CST 1461501637330902918203684832716283019655932542975 | END_LEX",
         {}},
        {"lex 3 0 8 0x" + std::string(41, 'F'), "ERROR | END_LEX",
         {"E OVERFLOW Integer operation overflow ", "E ERRLEXCAL Lexical error "}},
        // A real keeps its leading digits when the mantissa is full.
        {"lex 3 0 8 " + big + ".5", "REAL_CST 0.1E61 | END_LEX", {}},
        {"lex 3 0 8 " + std::string(50, '1') + ".5", "REAL_CST 0.1111111111111111111E50 | END_LEX", {}},
    });
}

// Looks at all messages of an answer, including the "I" lines that the tables leave out: the
// expression is repeated first, then comes the caret line, then the error.
TEST(ExprLexer, CaretAndExpressionLines)
{
    const expr_answers answers = run_expr_queries({}, {"lex 3 0 8 ab @", "lex 3 0 8 1 ^ ^"});
    // The caret must stand under the bad character once both texts are printed one above the
    // other. "Bad expression: " has 16 characters and @ is at offset 3 of "ab @", so the caret is
    // at column 19: the 14 characters of "Error position" and five blanks.
    EXPECT_EQ(answers.at(0).messages,
              (lines{"I EXPERRONE Bad expression: ab @", "I POSIT_ERR Error position     ^",
                     "E CHARINVAL Invalid character @"}));
    // Both ^ are invalid here, yet there is one block and the caret marks the first: 16 characters
    // plus offset 2 gives column 18, which is 14 and four blanks. Changing either message text
    // means counting the blanks again.
    EXPECT_EQ(answers.at(1).messages,
              (lines{"I EXPERRONE Bad expression: 1 ^ ^", "I POSIT_ERR Error position    ^",
                     "E CHARINVAL Invalid character ^"}));
}

// Covers what parsing gives back when it succeeds. Constants are folded to one value with its
// class; anything that holds an unknown name comes back as IRREDUCTIBLE_EXPRESSION with its text
// rebuilt from the tokens, so blanks and letter case may differ from the query.
TEST(ExprParser, ValuesAndTexts)
{
    // 7-2-1 must give 4, which shows that the chain is folded from the left, since 7-(2-1) would
    // be 6. One real operand makes the result real: 10.0/4 is 0.25E1 where 10/4 is 2. A
    // parenthesis before a name is a cast, as in (int) X, but before an operator it stays a
    // parenthesis, as in (X) + 1. The rebuilt text depends on the language: 'AB' + X is joined by
    // a comma under 3, by & under 0 and by + under 1. A leading + or & before a lone name
    // disappears.
    check_rows({
        {"expr 3 0 8 0 1+2*3", "result 1 INTEGER_CST 7", {}},
        {"expr 3 0 8 0 10/4", "result 1 INTEGER_CST 2", {}},
        {"expr 3 0 8 0 10.0/4", "result 1 REAL_CST 0.25E1", {}},
        {"expr 3 0 8 0 -5", "result 1 INTEGER_CST -5", {}},
        // Integer division truncates toward zero, as the target languages do.
        {"expr 3 0 8 0 -7/2", "result 1 INTEGER_CST -3", {}},
        {"expr 3 0 8 0 7/-2", "result 1 INTEGER_CST -3", {}},
        {"expr 3 0 8 0 -7/-2", "result 1 INTEGER_CST 3", {}},
        {"expr 3 0 8 0 -8/2", "result 1 INTEGER_CST -4", {}},
        {"expr 3 0 8 0 7-2-1", "result 1 INTEGER_CST 4", {}},
        {"expr 3 0 8 0 X+1", "result 1 IRREDUCTIBLE_EXPRESSION \"X+1\"", {}},
        {"expr 3 0 8 0 -X", "result 1 IRREDUCTIBLE_EXPRESSION \"-X\"", {}},
        {"expr 3 0 8 0 (X)", "result 1 IRREDUCTIBLE_EXPRESSION \"(X)\"", {}},
        {"expr 3 0 8 0 (5)", "result 1 INTEGER_CST 5", {}},
        {"expr 3 0 8 0 X", "result 1 IDENTIFIER \"X\"", {}},
        {"expr 3 0 8 0 'AB' & 'CD'", "result 1 STRING_CST \"ABCD\"", {}},
        {"expr 0 0 8 0 'AB' & 'CD'", "result 1 STRING_CST \"ABCD\"", {}},
        {"expr 1 0 8 0 'AB' + 'CD'", "result 1 STRING_CST \"ABCD\"", {}},
        {"expr 3 0 8 0 'AB' + X", "result 1 IRREDUCTIBLE_EXPRESSION \"\\\"AB\\\",X\"", {}},
        {"expr 0 0 8 0 'AB' + X", "result 1 IRREDUCTIBLE_EXPRESSION \"\\\"AB\\\"&X\"", {}},
        {"expr 1 0 8 0 'AB' + X", "result 1 IRREDUCTIBLE_EXPRESSION \"'AB'+X\"", {}},
        {"expr 3 0 8 0 (int) X", "result 1 IRREDUCTIBLE_EXPRESSION \"(int)X\"", {}},
        {"expr 3 0 8 0 (char *) p", "result 1 IRREDUCTIBLE_EXPRESSION \"(char *)p\"", {}},
        {"expr 3 0 8 0 (T **) p", "result 1 IRREDUCTIBLE_EXPRESSION \"(T * *)p\"", {}},
        {"expr 3 0 8 0 (unsigned long) x", "result 1 IRREDUCTIBLE_EXPRESSION \"(unsigned long)x\"", {}},
        {"expr 3 0 8 0 (unsigned) x", "result 1 IRREDUCTIBLE_EXPRESSION \"(unsigned)x\"", {}},
        {"expr 3 0 8 0 (X) + 1", "result 1 IRREDUCTIBLE_EXPRESSION \"(X)+1\"", {}},
        {"expr 3 0 8 0 T[1..3]", "result 1 IRREDUCTIBLE_EXPRESSION \"T[1..3]\"", {}},
        {"expr 3 0 8 0 F(A, B)", "result 1 IRREDUCTIBLE_EXPRESSION \"F(A,B)\"", {}},
        {"expr 3 0 8 0 F()", "result 1 IRREDUCTIBLE_EXPRESSION \"F()\"", {}},
        {"expr 0 0 8 0 F()", "result 0 ERROR",
         {"E SYNTAXERO '(' ou '[' ou '@' ou <CONSTANTE> ou <IDENTIFICATEUR> expected"}},
        {"expr 3 0 8 0 R.F", "result 1 IRREDUCTIBLE_EXPRESSION \"R.F\"", {}},
        {"expr 0 0 8 0 X'FIRST", "result 1 IRREDUCTIBLE_EXPRESSION \"X'FIRST\"", {}},
        {"expr 3 0 8 0 a.b.c[1]->d(2)", "result 1 IRREDUCTIBLE_EXPRESSION \"a.b.c[1]->d(2)\"", {}},
        {"expr 6 0 8 0 A::B<int>.*p", "result 1 IRREDUCTIBLE_EXPRESSION \"A::B<int>.*p\"", {}},
        {"expr 6 0 8 0 V<>", "result 1 IRREDUCTIBLE_EXPRESSION \"V<>\"", {}},
        {"expr 6 0 8 0 ::x", "result 1 IRREDUCTIBLE_EXPRESSION \"::x\"", {}},
        {"expr 1 0 8 0 p^.f", "result 1 IRREDUCTIBLE_EXPRESSION \"P^.F\"", {}},
        {"expr 7 0 8 0 s{1, 2}", "result 1 IRREDUCTIBLE_EXPRESSION \"s{1,2}\"", {}},
        {"expr 1 0 8 0 []", "result 1 IRREDUCTIBLE_EXPRESSION \"[]\"", {}},
        {"expr 1 0 8 0 [5]", "result 1 IRREDUCTIBLE_EXPRESSION \"[5]\"", {}},
        {"expr 3 0 8 0 [1, 2]", "result 1 IRREDUCTIBLE_EXPRESSION \"[1,2]\"", {}},
        {"expr 3 0 8 0 (1, X)", "result 1 IRREDUCTIBLE_EXPRESSION \"(1,X)\"", {}},
        {"expr 2 0 8 0 @x", "result 1 IRREDUCTIBLE_EXPRESSION \"@X\"", {}},
        {"expr 4 0 8 0 #5", "result 1 IRREDUCTIBLE_EXPRESSION \"#5\"", {}},
        {"expr 3 0 8 0 *p", "result 1 IRREDUCTIBLE_EXPRESSION \"*p\"", {}},
        {"expr 3 0 8 0 va+Init", "result 1 IRREDUCTIBLE_EXPRESSION \"VA+INIT\"", {}},
        {"expr 3 0 8 0 &X", "result 1 IDENTIFIER \"X\"", {}},
        {"expr 3 0 8 0 +X", "result 1 IDENTIFIER \"X\"", {}},
        {"expr 3 0 8 0 -&X", "result 1 IRREDUCTIBLE_EXPRESSION \"-&X\"", {}},
        {"expr 3 0 8 0 -2.5", "result 1 REAL_CST -0.25E1", {}},
        {"expr 3 0 8 0 ", "result 0 ERROR", {}},
        {"expr 3 0 8 0    ", "result 1 END_LEX", {}},
        {"expr 3 0 8 0 +", "result 1 END_LEX", {}},
    });
}

// Every row answers result 0 ERROR with a single message, so a parser that reports again while it
// leaves its nested calls fails here. The wording of the expected-token lists is compared exactly,
// with the tokens in their order.
TEST(ExprParser, Errors)
{
    // The message shows where parsing stopped. 'A' - 1 asks for the end of the expression because
    // a minus cannot continue a string, while 1 + 'A' gets as far as the fold and reports the two
    // classes in operand order. In the overflow row each factor is a literal that fits and only
    // the product does not, so no lexical error accompanies it. #5 and *X fail because of the
    // language: 4 accepts the first and 3 the second in ValuesAndTexts.
    check_rows({
        {"expr 3 0 8 0 5 5", "result 0 ERROR", {"E SYNTAXERO <fin d'expression> expected"}},
        {"expr 3 0 8 0 5 +", "result 0 ERROR", {"E SYNTAXERO <TERME> expected"}},
        {"expr 3 0 8 0 5 *", "result 0 ERROR", {"E SYNTAXERO <FACTEUR> expected"}},
        {"expr 3 0 8 0 'A' - 1", "result 0 ERROR", {"E SYNTAXERO <fin d'expression> expected"}},
        {"expr 3 0 8 0 1 + 'A'", "result 0 ERROR", {"E TYPESMISM Types mismatch INTEGER_CST,STRING_CST"}},
        {"expr 3 0 8 0 2.5 * 'A'", "result 0 ERROR", {"E TYPESMISM Types mismatch REAL_CST,STRING_CST"}},
        {"expr 3 0 8 0 'A' * 2", "result 0 ERROR", {"E TYPESMISM Types mismatch STRING_CST,INTEGER_CST"}},
        // A fold that fails writes no value.
        {"expr 3 0 8 0 3/0", "result 0 ERROR", {"E DIVBYZERO Division by zero"}},
        {"expr 3 0 8 0 3.0/0", "result 0 ERROR", {"E DIVBYZERO Division by zero"}},
        {"expr 3 0 8 0 0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF*0xFFFFFFFFFF", "result 0 ERROR",
         {"E OVERFLOW Integer operation overflow "}},
        {"expr 3 0 8 0 (1", "result 0 ERROR", {"E SYNTAXERO ')' expected"}},
        {"expr 3 0 8 0 (1, 2", "result 0 ERROR", {"E SYNTAXERO ')' expected"}},
        {"expr 3 0 8 0 [1, 2", "result 0 ERROR", {"E SYNTAXERO ']' expected"}},
        {"expr 3 0 8 0 [1", "result 0 ERROR", {"E SYNTAXERO ']' expected"}},
        {"expr 3 0 8 0 F(1", "result 0 ERROR", {"E SYNTAXERO ')' expected"}},
        {"expr 3 0 8 0 T[1", "result 0 ERROR", {"E SYNTAXERO ']' expected"}},
        {"expr 6 0 8 0 V<1", "result 0 ERROR", {"E SYNTAXERO '>' expected"}},
        {"expr 7 0 8 0 s{1", "result 0 ERROR", {"E SYNTAXERO '}' expected"}},
        {"expr 3 0 8 0 R.5", "result 0 ERROR", {"E SYNTAXERO <IDENTIFICATEUR> expected"}},
        {"expr 2 0 8 0 @5", "result 0 ERROR", {"E SYNTAXERO '(' ou <IDENTIFICATEUR> expected"}},
        {"expr 3 0 8 0 #5", "result 0 ERROR",
         {"E SYNTAXERO '(' ou '[' ou '@' ou <CONSTANTE> ou <IDENTIFICATEUR> expected"}},
        {"expr 3 0 8 0 ::x", "result 0 ERROR", {"E CHARINVAL Invalid character :"}},
        {"expr 3 0 8 0 -'A'", "result 0 ERROR", {"E SYNTAXERO '(' ou <CONSTANTE> ou <IDENTIFICATEUR> expected"}},
        {"expr 0 0 8 0 *X", "result 0 ERROR",
         {"E SYNTAXERO '(' ou '[' ou '@' ou <CONSTANTE> ou <IDENTIFICATEUR> expected"}},
        {"expr 3 0 8 0 1.", "result 0 ERROR", lexical},
    });
}

// Builds depth copies of open, then inner, then depth copies of close: nested(2, "(", "5", ")") is
// "((5))". With an empty close it builds a chain of prefix operators, nested(3, "*", "p", "")
// being "***p". Depth zero gives inner alone.
std::string nested(size_t depth, const std::string &open, const std::string &inner, const std::string &close)
{
    std::string text;
    for (size_t k = 0; k < depth; ++k)
        text += open;
    text += inner;
    for (size_t k = 0; k < depth; ++k)
        text += close;
    return text;
}

// The bound is 256 levels and is the same for parentheses, brackets and prefix operators, each
// tested at 256 and at 257. The rows of 100000 levels check that the refusal comes as an ordinary
// error while parsing is still shallow, since recursion that followed the input to its end could
// exhaust the stack.
TEST(ExprParser, NestingBound)
{
    // One message is expected however deep the input is, so the refusal must not be repeated by
    // each level that is being left.
    const lines refused{"E EXPNESTED Expression nested too deeply "};
    // The accepted rows also show what nesting does to a value: 256 parentheses around 5 still
    // fold to the integer, 256 brackets around X leave the bare identifier, and 256 stars are all
    // kept in the text. The F( and -( rows make sure that calls, and signs before a parenthesis,
    // cannot get past the bound.
    check_rows({
        {"expr 3 0 8 0 " + nested(256, "(", "5", ")"), "result 1 INTEGER_CST 5", {}},
        {"expr 3 0 8 0 " + nested(257, "(", "5", ")"), "result 0 ERROR", refused},
        {"expr 3 0 8 0 " + nested(256, "[", "X", "]"), "result 1 IDENTIFIER \"X\"", {}},
        {"expr 3 0 8 0 " + nested(257, "[", "X", "]"), "result 0 ERROR", refused},
        {"expr 3 0 8 0 " + nested(256, "*", "p", ""), "result 1 IRREDUCTIBLE_EXPRESSION \"" + std::string(256, '*') + "p\"",
         {}},
        {"expr 3 0 8 0 " + nested(257, "*", "p", ""), "result 0 ERROR", refused},
        {"expr 3 0 8 0 " + nested(100000, "(", "5", ")"), "result 0 ERROR", refused},
        {"expr 3 0 8 0 " + nested(100000, "F(", "5", ")"), "result 0 ERROR", refused},
        {"expr 6 0 8 0 " + nested(100000, "-(", "X", ")"), "result 0 ERROR", refused},
    });
}

// The counterpart of NestingBound: suffixes and sums that follow one another are not nested, so
// 20000 of them must pass although the bound is 256. No time is measured; only the complete
// results are checked.
TEST(ExprParser, LongChainsAndCastsStayLinear)
{
    std::string chain = "a", sum = "0", casts;
    // After the loop the chain has 160001 characters, the "a" and 20000 times the eight of
    // ".f[1]->g", and the sum is a 0 followed by 20000 times "+1".
    for (int k = 0; k < 20000; ++k) {
        chain += ".f[1]->g";
        sum += "+1";
        casts += "(a)";
    }
    const expr_answers answers = run_expr_queries({}, {"expr 3 0 8 0 " + chain, "expr 3 0 8 0 " + sum,
                                                       "expr 3 0 8 0 " + casts});
    // Compared with == inside EXPECT_TRUE rather than with EXPECT_EQ, so that a failure prints the
    // first 200 characters instead of two texts of 160000.
    EXPECT_TRUE(answers.line(0) == "result 1 IRREDUCTIBLE_EXPRESSION \"" + chain + "\"") << answers.line(0).substr(0, 200);
    // The sum must fold completely: one term lost or counted twice anywhere along the chain
    // changes the 20000.
    EXPECT_EQ(answers.line(1), "result 1 INTEGER_CST 20000");
    // (a)(a)... is a parenthesis followed by calls: a suffix chain.
    EXPECT_TRUE(answers.line(2) == "result 1 IRREDUCTIBLE_EXPRESSION \"" + casts + "\"") << answers.line(2).substr(0, 200);
    // The nesting error in particular must be absent, because a parser that took each (a) as a
    // cast of what follows would go 20000 levels deep.
    EXPECT_EQ(problems(answers.at(2)), lines{});
}

// A text query carries the language, the kind of the variable, the format, the width, the
// variable's name and the expression, and answers the literal as it would be written in that
// language. The answer is itself printed with backslash escapes, so a backslash of the literal
// shows doubled there and doubled once more in this source.
TEST(ExprLiterals, ClassesAndFormats)
{
    // A negative width is signed, a positive one unsigned, and zero cuts nothing. 300 at 8 bits
    // keeps 300-256 = 44; with -8, 128 becomes -128, -129 becomes 127 and 200 becomes -56, each
    // with the BITIGNORE warning, while 127, -128 and unsigned 255 pass quietly. Quotes follow the
    // language: the one inside a"b is doubled under 0 and escaped with a backslash under 3. The
    // enumdef row must come before the format 9 rows: it names value 2 of table 7, so 1+1 prints
    // GREEN and 3, which has no name, stays 3.
    check_rows({
        {"text 3 0 1 -8 V 300", "result 1 text \"44\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 3 8 V 300", "result 1 text \"44\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 1 -8 V 127", "result 1 text \"127\"", {}},
        {"text 3 0 1 -8 V -128", "result 1 text \"-128\"", {}},
        {"text 3 0 1 -8 V 128", "result 1 text \"-128\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 1 -8 V -129", "result 1 text \"127\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 3 8 V 255", "result 1 text \"255\"", {}},
        {"text 3 0 3 8 V 256", "result 1 text \"0\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 6 -8 V 200", "result 1 text \"-56\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 6 0 V 300", "result 1 text \"300\"", {}},
        {"text 3 0 1 8 V 300", "result 1 text \"44\"",
         {"W BITIGNORE Integer too long for a var size 8 set to V ctx: the most significant bits are ignored"}},
        {"text 3 0 0 0 V 255", "result 1 text \"00FFH\"", {}},
        {"text 3 0 8 0 V 255", "result 1 text \"0x00FF\"", {}},
        {"text 3 0 2 0 V 5", "result 1 text \"0000000000000101B\"", {}},
        {"text 3 0 4 0 V 255", "result 1 text \"255\"", {}},
        {"text 3 2 6 0 C 'A'", "result 1 text \"'A'\"", {}},
        {"text 0 2 6 0 C 'A'", "result 1 text \"'A'\"", {}},
        {"text 3 2 6 0 C '\\n'", "result 1 text \"'\\\\n'\"", {}},
        {"text 3 2 6 0 C '\\''", "result 1 text \"'\\\\''\"", {}},
        {"text 3 2 6 0 C '\\001'", "result 1 text \"'\\\\001'\"", {}},
        {"text 3 2 6 0 C ''", "result 1 text \"'\\\\000'\"", {}},
        {"text 3 2 6 0 C 'AB'", "result 0 text \"\"", {"E TYPESMISM Types mismatch STRING_CST,CARACTERE (C) ctx"}},
        {"text 3 8 6 0 S 'A'", "result 1 text \"'A'\"", {}},
        {"text 0 8 6 0 S 'A'", "result 1 text \"'A'\"", {}},
        {"text 1 8 6 0 S 'A'", "result 1 text \"'A'\"", {}},
        {"text 3 4 6 0 S \"a\\\"b\\\\c\"", "result 1 text \"\\\"a\\\\\\\"b\\\\\\\\c\\\"\"", {}},
        {"text 3 4 6 0 S \"\\n\\t\\001\"", "result 1 text \"\\\"\\\\n\\\\t\\\\001\\\"\"", {}},
        {"text 0 4 6 0 S 'a\"b'", "result 1 text \"\\\"a\\\"\\\"b\\\"\"", {}},
        {"text 1 4 6 0 S 'it''s'", "result 1 text \"'it''s'\"", {}},
        {"text 2 4 6 0 S ''", "result 1 text \"@(0)\"", {}},
        {"convert 2 4 6 0 S 'abc'", "result 1 text \"@('abc',0)\"", {}},
        {"convert 2 8 6 0 S 'abc'", "result 1 text \"@('abc',0)\"", {}},
        {"convert 2 8 6 0 S 'ab'", "result 1 text \"'ab'\"", {}},
        {"text 3 4 6 0 S 5", "result 0 text \"\"", {"E TYPESMISM Types mismatch INTEGER_CST,CHAINE (S) ctx"}},
        {"text 3 0 6 0 S 'A'", "result 0 text \"\"", {"E TYPESMISM Types mismatch ENTIER,CHAINE ctx"}},
        {"text 3 6 6 0 S 'abc'", "result 1 text \"\\\"abc\\\"\"", {}},
        {"text 0 6 6 0 S 'abc'", "result 0 text \"\"", {"E TYPESMISM Types mismatch POINTEUR,CHAINE ctx"}},
        {"text 4 0 6 0 S 'AB'", "result 1 text \"'AB'\"", {}},
        {"text 3 3 6 0 R 5", "result 1 text \"0.5E1\"", {"W CONVERTYP INTEGER_CST -> REAL_CST (R) ctx type conversion"}},
        {"text 3 0 6 0 I 2.5", "result 1 text \"2\"", {"W CONVERTYP REAL_CST -> INTEGER_CST (I) ctx type conversion"}},
        {"text 3 1 6 0 B 2.5", "result 1 text \"2\"", {"W CONVERTYP REAL_CST -> INTEGER_CST (B) ctx type conversion"}},
        {"text 3 3 4 2 R 2.5", "result 1 text \"2.50\"", {}},
        {"text 3 3 5 3 R 2.5", "result 1 text \"0.25E1\"", {}},
        {"text 3 8 6 0 R 2.5", "result 1 text \"0.25E1\"", {}},
        {"text 3 2 6 0 R 2.5", "result 0 text \"\"", {"E TYPESMISM Types mismatch REAL_CST,CARACTERE (R) ctx"}},
        {"text 3 4 6 0 R 2", "result 0 text \"\"", {"E TYPESMISM Types mismatch INTEGER_CST,CHAINE (R) ctx"}},
        {"text 3 0 6 0 X Y+1", "result 1 text \"Y+1\"", {}},
        // A lone sign where a value is needed is a syntax error, not an
        // internal one.
        {"text 3 4 6 0 S +", "result 0 text \"\"", {"E SYNTAXERO <CONSTANTE> ou <IDENTIFICATEUR> expected"}},
        {"text 3 0 6 0 S    ", "result 0 text \"\"", {"E SYNTAXERO <CONSTANTE> ou <IDENTIFICATEUR> expected"}},
        // Format 9: the literal of the enumeration table the width names.
        {"enumdef 7 2 GREEN", "defined", {}},
        {"text 3 0 9 7 V 1+1", "result 1 text \"GREEN\"", {}},
        {"text 3 0 9 7 V 3", "result 1 text \"3\"", {}},
        {"abs 3 -5", "result 1 INTEGER_CST 5", {}},
        {"abs 3 X", "result 1 IRREDUCTIBLE_EXPRESSION \"PRIV_ABS(X)\"", {}},
        {"abs 0 X", "result 1 IRREDUCTIBLE_EXPRESSION \"ABS(X)\"", {}},
        {"abs 4 X", "result 1 IRREDUCTIBLE_EXPRESSION \"X\"", {}},
        {"abs 3 -2.5", "result 1 REAL_CST 0.25E1", {}},
        {"abs 3 'a'", "result 0 STRING_CST \"a\"", {"E VALABSIMP Cannot convert to an absolute value "}},
    });
}

// Three ways to take a reference apart: ref cuts it at every range it recognises, range takes out
// the first one and returns the rest, and list and element pick values out of a bracketed list.
TEST(ExprReferences, RangesAndLists)
{
    // In a ref answer the text before a range is one part, with the bounds beside it: M[1..2,
    // 3..4] gives "M[", "," and "]", and joined puts the whole back without the blanks. A range
    // with a missing bound is refused, but the bound that was read is still shown. In a list
    // answer the Z marks stand under the commas that separate elements, plus one past the end;
    // commas inside quotes, parentheses or braces get none. Asking for an element past the last
    // fails and leaves the previous text.
    check_rows({
        {"ref T[1..5]", "result 1 | part \"T[\" indexed 1 range 1 low \"1\" high \"5\" | "
                        "part \"]\" indexed 0 range 0 low \"\" high \"\" | joined \"T[1..5]\"", {}},
        {"ref M[1..2, 3..4]", "result 1 | part \"M[\" indexed 1 range 1 low \"1\" high \"2\" | "
                              "part \",\" indexed 1 range 1 low \"3\" high \"4\" | "
                              "part \"]\" indexed 0 range 0 low \"\" high \"\" | joined \"M[1..2,3..4]\"", {}},
        {"ref F(a, 1..3)", "result 1 | part \"F(a,1..3)\" indexed 0 range 0 low \"\" high \"\" | joined \"F(a,1..3)\"",
         {}},
        // A range opened by ',' closes at ',' or ']', not at ')'.
        {"ref T[F(a, 1..3)]", "result 0 | part \"T[F(a,1..3)]\" indexed 0 range 0 low \"\" high \"\" | "
                              "joined \"T[F(a,1..3)]\"", {"E NOMVARINC Bad variable name T[F(a, 1..3)]"}},
        {"ref T[F(1..3)]", "result 1 | part \"T[F(\" indexed 1 range 1 low \"1\" high \"3\" | "
                           "part \")]\" indexed 0 range 0 low \"\" high \"\" | joined \"T[F(1..3)]\"", {}},
        {"ref X.Y", "result 1 | part \"X.Y\" indexed 0 range 0 low \"\" high \"\" | joined \"X.Y\"", {}},
        {"ref T[..5]", "result 0 | part \"T[\" indexed 0 range 0 low \"\" high \"5\" | joined \"T[\"",
         {"E NOMVARINC Bad variable name T[..5]"}},
        {"ref T[1..]", "result 0 | part \"T[\" indexed 0 range 0 low \"1\" high \"\" | joined \"T[\"",
         {"E NOMVARINC Bad variable name T[1..]"}},
        {"ref T[(1..5]", "result 0 | part \"T[(1..5]\" indexed 0 range 0 low \"\" high \"\" | joined \"T[(1..5]\"",
         {"E NOMVARINC Bad variable name T[(1..5]"}},
        {"range T[1..5]", "result 1 prefix \"T[\" low \"1\" high \"5\" rest \"]\" more 0", {}},
        {"range M[1..2,3..4]", "result 1 prefix \"M[\" low \"1\" high \"2\" rest \",3..4]\" more 1", {}},
        {"range M[i, 3..4]", "result 1 prefix \"M[i,\" low \"3\" high \"4\" rest \"]\" more 0", {}},
        {"range T[..5]", "result 0 prefix \"T[\" low \"\" high \"5\" rest \"]\" more 0", {}},
        {"list [1, 2, 3]", "count 3 text \"1,2,3,\" marks \" Z Z ZZ\" | element 1 result 1 \"1\" | "
                           "element 2 result 1 \"2\" | element 3 result 1 \"3\" | element 4 result 0 \"3\"",
         {"E ELEMLISTE Uncompleted value list[1,2,3]"}},
        {"element 2 7", "count -1 text \"7\" marks \" \" | element 2 result 1 \"7\"", {}},
        {"list [a, 'x,y', (1,2), {3,4}, \"p,\\\"q\"]",
         "count 5 text \"a,'x,y',(1,2),{3,4},\\\"p,\\\\\\\"q\\\",\" marks \" Z     Z     Z     Z       ZZ\" | "
         "element 1 result 1 \"a\" | element 2 result 1 \"'x,y'\" | element 3 result 1 \"(1,2)\" | "
         "element 4 result 1 \"{3,4}\" | element 5 result 1 \"\\\"p,\\\\\\\"q\\\"\" | "
         "element 6 result 0 \"\\\"p,\\\\\\\"q\\\"\"",
         {"E ELEMLISTE Uncompleted value list[a,'x,y',(1,2),{3,4},\"p,\\\"q\"]"}},
        {"list [+]", "count 1 text \"+,\" marks \" ZZ\" | element 1 result 1 \"+\" | element 2 result 0 \"+\"",
         {"E ELEMLISTE Uncompleted value list[+]"}},
    });
}

// The long counterpart of the list rows: fifty thousand elements must be reached without a limit
// on the length of the list or on the index.
TEST(ExprReferences, ListOfManyElements)
{
    std::string list = "[";
    // Element numbers start at 1 and the values at 0, so element n holds n-1 and an index that is
    // off by one shows at once.
    for (int k = 0; k < 50000; ++k)
        list += (k ? ", " : "") + std::to_string(k);
    list += "]";
    const expr_answers answers = run_expr_queries({}, {"element 50000 " + list, "element 49999 " + list});
    // The first answer line describes the list and the second, index 1, holds the element. Only
    // that one is compared, which keeps a failure message short.
    EXPECT_EQ(answers.at(0).out.at(1), "element 50000 result 1 \"49999\"");
    EXPECT_EQ(answers.at(1).out.at(1), "element 49999 result 1 \"49998\"");
}

// The rows tell one story on one table of constants, so they cannot be reordered or run alone:
// each lookup depends on the definitions and removals above it. In a const query the second number
// is 0 for a permanent constant and 1 for a temporary one.
TEST(ExprConstants, DefinitionsAndLookups)
{
    // The length matters: the first 60 characters are looked up as well and must not be found,
    // which a table that cut or compared only part of a name would get wrong.
    const std::string long_name(70, 'L');
    // The constants row lists what is left at that point, sorted by name in byte order and not by
    // definition: A, B1 and B2 were defined the other way round, and MAX sorts before Max. VA is
    // absent because both its definitions were popped. After it, Max*2+A folds with the permanent
    // values, 1*2+2.5 = 4.5, which also shows that the temporary 9 is gone.
    check_rows({
        // Ada names are case-insensitive, C names are not.
        {"const 0 0 max 5", "1", {}},
        {"lookup 0 MAX", "1 INTEGER_CST 5", {}},
        {"const 3 0 Max 1", "1", {}},
        {"lookup 3 Max", "1 INTEGER_CST 1", {}},
        {"lookup 3 mAX", "0 END_LEX", {}},
        // A permanent constant is defined once.
        {"const 3 0 Max 2", "0", {}},
        {"lookup 3 Max", "1 INTEGER_CST 1", {}},
        // Temporary definitions stack and pop.
        {"const 3 1 VA 1", "1", {}},
        {"const 3 1 VA 2", "1", {}},
        {"lookup 3 VA", "1 INTEGER_CST 2", {}},
        {"remove 3 VA", "removed", {}},
        {"lookup 3 VA", "1 INTEGER_CST 1", {}},
        {"remove 3 VA", "removed", {}},
        {"lookup 3 VA", "0 END_LEX", {}},
        // A temporary one hides a permanent one until it is removed; the
        // permanent one is never removed.
        {"const 3 1 Max 9", "1", {}},
        {"lookup 3 Max", "1 INTEGER_CST 9", {}},
        {"remove 3 Max", "removed", {}},
        {"remove 3 Max", "removed", {}},
        {"lookup 3 Max", "1 INTEGER_CST 1", {}},
        {"const 3 0  ", "0", {}},
        {"lookup 3  ", "0 END_LEX", {}},
        // Names are kept whole: a 70-character name is found, and refused
        // when defined again.
        {"const 3 0 " + long_name + " 70", "1", {}},
        {"lookup 3 " + long_name, "1 INTEGER_CST 70", {}},
        {"lookup 3 " + long_name.substr(0, 60), "0 END_LEX", {}},
        {"const 3 0 " + long_name + " 71", "0", {}},
        {"const 3 0 B2 'x'", "1", {}},
        {"const 3 0 B1 X+1", "1", {}},
        {"const 3 0 A 2.5", "1", {}},
        {"constants", "\"A\" REAL_CST 0.25E1 | \"B1\" IRREDUCTIBLE_EXPRESSION \"X+1\" | \"B2\" STRING_CST \"x\" | "
                      "\"" + long_name + "\" INTEGER_CST 70 | \"MAX\" INTEGER_CST 5 | \"Max\" INTEGER_CST 1", {}},
        // The parser folds constants; va and Init are VA and INIT.
        {"expr 3 0 8 0 Max*2+A", "result 1 REAL_CST 0.45E1", {}},
        {"const 3 1 VA 10", "1", {}},
        {"expr 3 0 8 0 va+1", "result 1 INTEGER_CST 11", {}},
        {"expr 0 0 8 0 max", "result 1 INTEGER_CST 5", {}},
    });
}

// Asking the lexer for a token after END_LEX is an error of the caller, not of the expression, so
// it must end the program. The query exists for this test, which runs the program directly because
// check_rows refuses status 7.
TEST(ExprLexer, TokenAfterTheEndIsFatal)
{
    temp_dir dir;
    program_run run;
    run.program = UT_EXPR;
    // The error text is compared literally below, so the locale is fixed here instead of being
    // taken from the environment of whoever runs the tests.
    run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    run.cwd = dir.path();
    run.input = "lexpast 1\n";
    const program_result result = run_program(run);
    EXPECT_EQ(result.status, 7);
    // The echoed query and both tokens must be there, which shows that the end token was delivered
    // normally and that only the request after it failed.
    EXPECT_EQ(result.out, "? lexpast 1\nINTEGER_CST 1\nEND_LEX\n");
    // Searched for inside the error output instead of compared with all of it, so other lines
    // there do not matter.
    EXPECT_NE(result.err.find("Veldra-F-LEXNOTINI,  [queries:1] Internal error: lexical analyser not initialized"),
              std::string::npos)
        << result.err;
}

} // namespace
