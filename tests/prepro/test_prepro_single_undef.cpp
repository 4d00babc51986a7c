// A text that is a lone "#undef NAME" is not scanned: what it gives (the
// output with its line marker, the line carried to the next text, the name
// undefined, the messages, nothing done in a skipped group) must be what the
// scan of the same directive gives. "#undef NAME " (a blank after the name)
// is scanned, and is the reference here.
#include "prepro.h"
#include "sysio.h"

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
    const char *text; // "U name" stands for the undefinition of name
    uint32_t line;
    const char *file;
};

// The raw output and the messages of every step, the undefinitions written
// with the given tail after the name.
std::vector<std::string> run(const std::vector<step> &steps, const char *tail)
{
    macro_table table = {};
    const char *none[] = {nullptr};
    C_CPP_current_callback = collect;
    prepro_file(0, 0, 2, none, none, nullptr, &table, 1);
    // The line carried from earlier texts brought to 1 whatever it was.
    for (uint32_t line : {100u, 1u}) {
        char *out = nullptr;
        prepro_text("", 1, "t.c", line, &out, &table, collect);
        mem_free(out);
    }
    std::vector<std::string> results;
    for (const step &s : steps) {
        std::string text = s.text;
        if (text.rfind("U ", 0) == 0)
            text = "#undef " + text.substr(2) + tail;
        reported.clear();
        char *out = nullptr;
        const uint32_t errors = prepro_text(text.c_str(), 1, s.file, s.line, &out, &table, collect);
        results.push_back(text + " -> [" + std::string(out ? out : "(none)") + "] " + reported + "errors " +
                          std::to_string(errors));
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
        {"#define VA 1", 1, "t.c"},  {"U VA", 1, "t.c"},       {"VA", 1, "t.c"},   {"#define VA 2", 2, "t.c"},
        {"U VA", 3, "t.c"},          {"VA", 3, "t.c"},         {"U VA", 10, "t.c"}, {"U VA", 11, "t.c"},
        {"U VA", 30, "t.c"},         {"U VA", 2, "t.c"},       {"#define va x", 40, "t.c"},
        {"U va", 40, "u.c"},         {"va", 41, "u.c"},
        // no file name, an empty one
        {"#define n 1", 50, nullptr}, {"U n", 60, nullptr},    {"n", 61, ""},      {"U n", 70, ""},
        {"x", 71, "t.c"},
        // names the directive warns about
        {"U defined", 80, "t.c"},    {"U __LINE__", 81, "t.c"}, {"__LINE__", 82, "t.c"},
        {"U __FILE__", 83, "t.c"},   {"__FILE__", 84, "t.c"},
        // a function-like macro, a name defined twice over a text
        {"#define F(a) a+1", 90, "t.c"}, {"U F", 90, "t.c"}, {"F(2)", 91, "t.c"},
        {"#define D 1\n#define D 2", 100, "t.c"}, {"U D", 101, "t.c"}, {"D", 102, "t.c"},
        // a group left open by one text and skipped: the directive does nothing there
        {"#define K 1", 110, "t.c"}, {"#if 0", 111, "t.c"},    {"U K", 112, "t.c"}, {"#endif", 113, "t.c"},
        {"K", 114, "t.c"},           {"#if 1", 115, "t.c"},    {"U K", 116, "t.c"}, {"#endif", 117, "t.c"},
        {"K", 118, "t.c"},
        // a line marker in the text that follows
        {"U K", 200, "t.c"},         {"#line 300 \"v.c\"\nK", 200, "t.c"}, {"U K", 301, "t.c"}, {"K", 302, "t.c"},
    };
    const std::vector<std::string> alone = run(steps, "");
    const std::vector<std::string> scanned = run(steps, " ");
    ASSERT_EQ(alone.size(), scanned.size());
    for (size_t k = 0; k < alone.size(); ++k) {
        std::string expected = scanned[k];
        // the reference's text has its blank
        const size_t blank = expected.find(" -> ");
        if (std::string(steps[k].text).rfind("U ", 0) == 0)
            expected.erase(blank - 1, 1);
        EXPECT_EQ(alone[k], expected) << "step " << k;
    }
    // the steps show what they are meant to
    EXPECT_NE(alone[2].find("[VA]"), std::string::npos) << alone[2];
    EXPECT_NE(alone[18].find("UNDEFININ"), std::string::npos) << alone[18];
    EXPECT_NE(alone[33].find("1"), std::string::npos) << alone[33];
    EXPECT_EQ(alone[37].find("1]"), std::string::npos) << alone[37];
}
