// A text that is a lone "#define NAME ..." or "#undef NAME" is not scanned:
// what it gives (the output with its line marker, the line carried to the
// next text, the name defined or undefined, the messages, nothing done in a
// skipped group) must be what the scan of the same directive gives. The same
// directive written "# define" or "# undef" is scanned, and is the reference.
#include "prepro_fresh_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string reported;

void collect(int32_t, const char *code, const QString &argument, const char *, int32_t line)
{
    reported += std::string(code) + " " + argument.toStdString() + " @" + std::to_string(line) + "\n";
}

struct step {
    const char *text;
    uint32_t line;
    const char *file;
};

// The raw output and the messages of every step, its directive written
// "#define" or "# define" (and so on) as scanned asks.
std::vector<std::string> run(const std::vector<step> &steps, bool scanned)
{
    macro_table table = {};
    prepro_start_fresh_run(table, collect);
    std::vector<std::string> results;
    for (const step &s : steps) {
        std::string text = s.text;
        if (scanned && (text.rfind("#define", 0) == 0 || text.rfind("#undef", 0) == 0))
            text.insert(1, " ");
        reported.clear();
        char *out = nullptr;
        const uint32_t errors = prepro_text(text.c_str(), 1, s.file, s.line, &out, &table, collect);
        results.push_back(std::string(s.text) + " -> [" + std::string(out ? out : "(none)") + "] " + reported +
                          "errors " + std::to_string(errors));
        mem_free(out);
    }
    prepro_reset(&table, 1);
    return results;
}

} // namespace

TEST(PreproSingleUndef, SameAsTheScannedDirective)
{
    const std::vector<step> steps = {
        // the same line, a line up to 7 after, far after, before
        {"#define VA 1", 1, "t.c"},  {"#undef VA", 1, "t.c"},       {"VA", 1, "t.c"},   {"#define VA 2", 2, "t.c"},
        {"#undef VA", 3, "t.c"},          {"VA", 3, "t.c"},         {"#undef VA", 10, "t.c"}, {"#undef VA", 11, "t.c"},
        {"#undef VA", 30, "t.c"},         {"#undef VA", 2, "t.c"},       {"#define va x", 40, "t.c"},
        {"#undef va", 40, "u.c"},         {"va", 41, "u.c"},
        // no file name, an empty one
        {"#define n 1", 50, nullptr}, {"#undef n", 60, nullptr},    {"n", 61, ""},      {"#undef n", 70, ""},
        {"x", 71, "t.c"},
        // names the directive warns about
        {"#undef defined", 80, "t.c"},    {"#undef __LINE__", 81, "t.c"}, {"__LINE__", 82, "t.c"},
        {"#undef __FILE__", 83, "t.c"},   {"__FILE__", 84, "t.c"},
        // a function-like macro, a name defined twice over a text
        {"#define F(a) a+1", 90, "t.c"}, {"#undef F", 90, "t.c"}, {"F(2)", 91, "t.c"},
        {"#define D 1\n#define D 2", 100, "t.c"}, {"#undef D", 101, "t.c"}, {"D", 102, "t.c"},
        // a group left open by one text and skipped: the directive does nothing there
        {"#define K 1", 110, "t.c"}, {"#if 0", 111, "t.c"},    {"#undef K", 112, "t.c"}, {"#endif", 113, "t.c"},
        {"K", 114, "t.c"},           {"#if 1", 115, "t.c"},    {"#undef K", 116, "t.c"}, {"#endif", 117, "t.c"},
        {"K", 118, "t.c"},
        // definitions: blanks, a redefinition, none, a wrong name, texts the scan changes
        {"#define T\t1  2", 120, "t.c"}, {"T", 120, "t.c"},  {"#define T\t1  2", 121, "t.c"},
        {"#define T 3", 122, "t.c"},  {"T", 123, "t.c"},      {"#define ", 124, "t.c"}, {"#define", 125, "t.c"},
        {"#define 1x 2", 126, "t.c"}, {"#define defined 1", 127, "t.c"}, {"#define __LINE__ 1", 128, "t.c"},
        {"#define G(a, b) a * b + G", 129, "t.c"}, {"G(1, 2)", 130, "t.c"}, {"#define E", 131, "t.c"},
        {"[E]", 132, "t.c"},          {"#define S \"x\"", 133, "t.c"}, {"#define C a /* c */ b", 134, "t.c"},
        {"#define Q a ?\?/ b", 135, "t.c"}, {"#define W <: :>", 136, "t.c"}, {"S C Q W", 137, "t.c"},
        {"#if 0", 140, "t.c"},        {"#define Z 1", 141, "t.c"}, {"#endif", 142, "t.c"}, {"Z", 143, "t.c"},
        // a line marker in the text that follows
        {"#undef K", 200, "t.c"},         {"#line 300 \"v.c\"\nK", 200, "t.c"}, {"#undef K", 301, "t.c"}, {"K", 302, "t.c"},
    };
    const std::vector<std::string> alone = run(steps, false);
    const std::vector<std::string> scanned = run(steps, true);
    ASSERT_EQ(alone.size(), scanned.size());
    for (size_t k = 0; k < alone.size(); ++k)
        EXPECT_EQ(alone[k], scanned[k]) << "step " << k;
    // the steps show what they are meant to
    EXPECT_NE(alone[2].find("[VA]"), std::string::npos) << alone[2];
    EXPECT_NE(alone[18].find("UNDEFININ"), std::string::npos) << alone[18];
    EXPECT_NE(alone[33].find("1"), std::string::npos) << alone[33];
    EXPECT_EQ(alone[37].find("1]"), std::string::npos) << alone[37];
    auto at_line = [&](uint32_t line) {
        for (size_t k = 0; k < steps.size(); ++k)
            if (steps[k].line == line)
                return alone[k];
        return std::string();
    };
    EXPECT_NE(at_line(122).find("IDENREDEF T"), std::string::npos) << at_line(122);
    EXPECT_NE(at_line(123).find("[3 ]"), std::string::npos) << at_line(123);
    EXPECT_NE(at_line(130).find("[1 *  2 + G ]"), std::string::npos) << at_line(130);
    EXPECT_NE(at_line(143).find("[Z]"), std::string::npos) << at_line(143);
}

// A definition without a name (under the empty name, which no undefinition
// names) is released by the end of the run with the others.
TEST(PreproSingleUndef, TheEndOfARunReleasesADefinitionWithoutAName)
{
    const std::vector<std::string> first =
        run({{"#define", 1, "t.c"}, {"#define A 1", 2, "t.c"}, {"# define", 3, "t.c"}, {"A", 4, "t.c"}}, false);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NE(first[0].find("INVAMACRO"), std::string::npos) << first[0];
    EXPECT_NE(first[3].find("[1 ]"), std::string::npos) << first[3];
    const std::vector<std::string> second = run({{"A", 5, "t.c"}}, false);
    EXPECT_NE(second[0].find("[A]"), std::string::npos) << second[0];
}
