// Script expressions over text nobody here wrote: every #define value of the
// system's headers analysed in C and C++, the integer ones checked against
// gcc's own #if, and a fixed-seed mutation of the test tables' texts.
#include "ut_expr_defines.h"
#include "ut_expr_support.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Made only of integer literals without a U suffix, parentheses and + - * /.
bool plain_integer_text(const std::string &value)
{
    // Set once a literal has been accepted, so an empty value or one of only operators and
    // parentheses, such as "()", is refused.
    bool digit = false;
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '+' || c == '-' || c == '*' || c == '/') {
            ++i;
            continue;
        }
        if (!isdigit(static_cast<unsigned char>(c)))
            return false;
        // Takes the whole alphanumeric run so that suffixes are judged with the number: 0x1FL is
        // stripped to 0x1F and passes, while 10UL is stripped to 10U and fails on the U. In 1.5
        // the run is just 1, and the point is then refused by the outer loop.
        size_t e = i;
        while (e < value.size() && isalnum(static_cast<unsigned char>(value[e])))
            ++e;
        std::string literal = value.substr(i, e - i);
        while (!literal.empty() && (literal.back() == 'l' || literal.back() == 'L'))
            literal.pop_back();
        // Requires a digit after the prefix; a bare 0x is treated as decimal and fails on the x.
        const bool hex = literal.size() > 2 && literal[0] == '0' && (literal[1] == 'x' || literal[1] == 'X');
        for (size_t k = hex ? 2 : 0; k < literal.size(); ++k) {
            const char d = literal[k];
            if (hex ? !isxdigit(static_cast<unsigned char>(d)) : !isdigit(static_cast<unsigned char>(d)))
                return false;
            // A leading zero makes the literal octal in C, so 08 is no valid number, while 0 and
            // 017 pass.
            if (!hex && literal[0] == '0' && (d == '8' || d == '9'))
                return false;
        }
        if (literal.empty())
            return false;
        digit = true;
        i = e;
    }
    return digit;
}

// Looks for the wording of sanitizer reports in the error output, since a report such as UBSan's
// "runtime error" does not by default end the program and may leave the exit status unchanged.
bool sanitizer_finding(const std::string &err)
{
    return err.find("AddressSanitizer") != std::string::npos || err.find("runtime error") != std::string::npos
           || err.find("LeakSanitizer") != std::string::npos;
}

TEST(ExprRealInput, EveryDefineOfTheSystemHeaders)
{
    const std::vector<define_value> defines = system_defines();
    if (defines.size() < 1000)
        GTEST_SKIP() << "no system headers";
    std::vector<std::string> queries;
    // Each define adds two queries in a fixed order, one per language, so define k owns answers 2k
    // and 2k+1. The check loop below relies on this layout.
    for (const define_value &d : defines) {
        queries.push_back("expr 3 0 8 0 " + d.value);
        queries.push_back("expr 6 0 8 0 " + d.value);
    }
    const expr_answers answers = run_expr_queries({}, queries);
    // Shows at most the last 2000 characters of the error output. The size test keeps the unsigned
    // subtraction from wrapping when the output is shorter.
    ASSERT_NE(answers.status, 7) << answers.err.substr(answers.err.size() > 2000 ? answers.err.size() - 2000 : 0);
    ASSERT_NE(answers.status, 9) << answers.err.substr(answers.err.size() > 2000 ? answers.err.size() - 2000 : 0);
    EXPECT_FALSE(sanitizer_finding(answers.err));
    // Answers are matched to defines by position alone, so the counts must agree before any of
    // them is indexed.
    ASSERT_EQ(answers.answers.size(), queries.size());

    // The integer ones: one #if check per define against our value.
    std::string checks;
    size_t checked = 0;
    for (size_t k = 0; k < defines.size(); ++k) {
        if (!plain_integer_text(defines[k].value))
            continue;
        for (size_t language = 0; language < 2; ++language) {
            // For define 5 this reads answers 10 and 11. Both languages must fold the value to an
            // integer constant, although only the first one goes on to the gcc comparison.
            const std::string line = answers.line(2 * k + language);
            const std::string prefix = "result 1 INTEGER_CST ";
            ASSERT_EQ(line.rfind(prefix, 0), 0u) << defines[k].name << " " << defines[k].value << ": " << line;
            const std::string value = line.substr(prefix.size());
            // strtoll() sets errno on overflow but never clears it, so an old value would make a
            // good number look out of range. Results that do not fit long long, or that have text
            // after the number, are left out of the comparison.
            errno = 0;
            char *end = nullptr;
            std::strtoll(value.c_str(), &end, 10);
            if (errno != 0 || *end)
                continue;
            if (language == 0) {
                // A define FOO of 0x10 answered with 16 gives "#if (0x10) != (16)" followed by
                // "#error FOO", so gcc complains only on a mismatch and names the macro. The
                // parentheses keep values with operators, such as 1+2, whole.
                checks += "#if (" + defines[k].value + ") != (" + value + ")\n#error " + defines[k].name + "\n#endif\n";
                ++checked;
            }
        }
    }
    // Guards against a pass that compared next to nothing because most values were filtered out
    // above.
    EXPECT_GT(checked, 1000u);
    if (access("/usr/bin/gcc", X_OK) != 0)
        GTEST_SKIP() << "no gcc to compare with";
    temp_dir dir;
    dir.write("checks.c", checks);
    program_run gcc;
    gcc.program = "/usr/bin/gcc";
    // Preprocessing alone is enough: -E evaluates the #if lines, and any #error that is reached
    // makes gcc exit with a nonzero status.
    gcc.args = {"-E", "-P", "-x", "c", dir.file("checks.c"), "-o", dir.file("checks.i")};
    const program_result compared = run_program(gcc);
    EXPECT_EQ(compared.status, 0) << compared.err.substr(0, 4000);
}

// The texts of the test tables with characters inserted, dropped and
// replaced: whatever comes out, no fatal or internal error and no
// sanitizer finding.
TEST(ExprRealInput, MutatedTexts)
{
    const std::vector<std::string> seeds = {
        "0x1F 1FH 1fh", "1E5AH", "1E5H", "017 018 101B 12L", "1E3 1.5E3 1.5E-1", "1..5", "X'FIRST 'A'",
        "'it''s'", "\"\\t\\101\\x\"", "a->b", "a->*b::c", "5%", "1+2*3", "10/4", "10.0/4", "-7/2", "X+1", "(X)",
        "(5)", "'AB' & 'CD'", "'AB' + X", "(int) X", "(char *) p", "(X) + 1", "F()", "F(A, B)", "T[1..3]",
        "R.F", "va+Init", "&X", "-&X", "(T **) p", "unsigned long x", "a.b.c[1]->d", "V<int>", "s{1, 2}",
        "p^.f", "@x", "#5", "::x", "[1, 2, 3]", "M[1..2, 3..4]", "T[..5]", "{1, {2, 3}, 4}", "3/0",
        "1 + 'A'", "5 5", "5 +", "5 *", "+", "[+]",
    };
    // Holds neither a newline nor a '|'. Each query must stay on one input line for the answer
    // count to match, and the "var V|" query uses '|' to separate its fields.
    const std::string alphabet = "()[]{}<>.,:;'\"\\%&*+-/^@#$_ 0189AEHLUXaehx~!=?\t";
    // The fixed seed repeats the same sequence of draws on every run, so a failure can be
    // reproduced. Adding or removing a draw, a seed text or an alphabet character changes the
    // texts that follow.
    std::mt19937 random(43);
    std::vector<std::string> queries;
    for (int round = 0; round < 40; ++round)
        for (const std::string &seed : seeds) {
            std::string text = seed;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                // The position may equal the length, which lets an insertion append at the end.
                // Erasing and replacing have no character there and leave the text as it is, so
                // fewer edits than drawn may take effect. An empty text can only grow.
                const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
                const char c = alphabet[random() % alphabet.size()];
                switch (random() % 3) {
                case 0:
                    text.insert(text.begin() + long(at), c);
                    break;
                case 1:
                    if (at < text.size())
                        text.erase(at, 1);
                    break;
                default:
                    if (at < text.size())
                        text[at] = c;
                    break;
                }
            }
            const std::string language = std::to_string(random() % 8);
            // The same mutated text goes through ten kinds of query, with the language and several
            // of the numeric arguments drawn anew for each text.
            queries.push_back("lex " + language + " " + std::to_string(random() % 2) + " 3 " + text);
            queries.push_back("expr " + language + " 1 8 0 " + text);
            queries.push_back("text " + language + " " + std::to_string(random() % 12) + " " +
                              std::to_string(random() % 10) + " -" + std::to_string(random() % 33) + " V " + text);
            queries.push_back("convert " + language + " 4 6 0 V " + text);
            queries.push_back("abs " + language + " " + text);
            queries.push_back("ref " + text);
            queries.push_back("list " + text);
            queries.push_back("range " + text);
            queries.push_back("var V|" + text + "|" + text);
            queries.push_back("var " + text);
        }
    const expr_answers answers = run_expr_queries({ut_fixture("types.h")}, queries);
    // No particular answer is expected from damaged text; only the exit status, the error output
    // and the number of answers are judged. These checks do not stop the test, so one run reports
    // every one that fails.
    EXPECT_NE(answers.status, 7) << answers.err.substr(answers.err.size() > 2000 ? answers.err.size() - 2000 : 0);
    EXPECT_NE(answers.status, 9) << answers.err.substr(answers.err.size() > 2000 ? answers.err.size() - 2000 : 0);
    EXPECT_FALSE(sanitizer_finding(answers.err));
    // Even malformed text must get its own answer, so a smaller count means that a query went
    // unanswered, for instance because the program stopped early.
    EXPECT_EQ(answers.answers.size(), queries.size());
}

} // namespace
