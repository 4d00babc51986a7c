// The command-line engine's pieces: name matching, environment references,
// argument files, and the options record read in-process.
#include "cab.h"
#include "program_options.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs expand_arguments over a list and returns the expanded words.
std::vector<std::string> expand(std::vector<std::string> words)
{
    // The pointers refer to the buffers of the strings in words, so words must neither grow nor be
    // destroyed while argv is in use.
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    // Ends the list with a null pointer, as main's argv does; argc below does not count it.
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    char **list = argv.data();
    std::vector<std::string> out;
    // Both the count and the list are passed by address, since the expansion can put a longer or
    // shorter list in place of argv. Any result but 0 is a refusal, shown to the tests as the
    // single word "<refused>".
    if (expand_arguments(&argc, &list) != 0)
        out.push_back("<refused>");
    else
        for (int i = 0; i < argc; ++i)
            out.emplace_back(list[i]);
    return out;
}

// Reads a command line into the options record, in-process.
struct read_result {
    int accepted;
    program_options options;
    std::string err;
};

read_result read_options(std::vector<std::string> words)
{
    // Stands for the program name in argv[0], so callers pass only the real arguments.
    words.insert(words.begin(), "quorlint");
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    read_result r{};
    // Google Test allows one capture of the standard error stream at a time, so read_options must
    // not be called while a test has its own capture open.
    testing::internal::CaptureStderr();
    r.accepted = read_program_options(static_cast<int>(words.size()), argv.data(), &r.options);
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Copies the texts in list order; a null list gives an empty vector.
std::vector<std::string> names(const option_name_node *node)
{
    std::vector<std::string> out;
    for (; node; node = node->next)
        out.emplace_back(node->text());
    return out;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XVLTGT", "/target", 1);
        setenv("QCORE_A", "1", 1);
        setenv("QCORE_B", "two", 1);
        setenv("QCORE_H", "/h", 1);
        // The value itself looks like a reference, which lets EnvironmentReferences show that an
        // expanded value is not expanded again.
        setenv("QCORE_REC", "$QCORE_A", 1);
        unsetenv("QCORE_NOPE");
        // BypassKeepsPathsAsGiven sets this variable and does not remove it, so a later test in
        // the same process would otherwise keep its paths without the target prefix.
        unsetenv("BYPASS_XVLTGT");
    }
    void TearDown() override
    {
        program_options none{};
        release_program_options(&none);
    }
};

} // namespace

// The result is the number of characters matched, ignoring case, or 0. An abbreviation is enough,
// so "INC=dir" matches 3 characters of INCL, and the word is read only up to its '='. "INCLX"
// matches all 4 characters of the name, but "CX" differs before CPP ends and gives 0.
TEST_F(Engine, MatchName)
{
    program_options o{};
    read_options({"a", "b", "c", "d"});   // installs the descriptor
    release_program_options(&o);
    struct row { const char *word, *name; int n; };
    const row rows[] = {
        {"INC=dir", "INCL", 3}, {"incl", "INCL", 4}, {"INCLX", "INCL", 4}, {"C", "CPP", 1},
        {"CX", "CPP", 0},       {"", "CPP", 0},      {"CPP", "", 0},       {"R=", "RULE", 1},
    };
    for (const row &r : rows)
        EXPECT_EQ(cab_match_name(r.word, r.name), r.n) << r.word << " " << r.name;
}

TEST_F(Engine, EnvironmentReferences)
{
    struct row { const char *in, *out; };
    // A '%' after a known variable ends its name and is swallowed: "$QCORE_A%b" gives "1b". A
    // reference to an unset variable stays exactly as written, its '%' included, and so does a '$'
    // with no name after it.
    const row rows[] = {
        {"$QCORE_H/x", "/h/x"},     {"$QCORE_NOPE/x", "$QCORE_NOPE/x"}, {"$QCORE_A%b", "1b"},
        {"$QCORE_A$QCORE_B", "1two"}, {"$QCORE_REC", "$QCORE_A"},       {"a$", "a$"},
        {"$$QCORE_A", "$1"},          {"x$QCORE_NOPE%y", "x$QCORE_NOPE%y"}, {"plain", "plain"},
    };
    for (const row &r : rows)
        EXPECT_EQ(expand({"prog", r.in}), (std::vector<std::string>{"prog", r.out}))
            << r.in;
}

TEST_F(Engine, ArgumentFiles)
{
    temp_dir dir;
    // Lines whose first non-blank character is '#' are comments. Quotes keep blanks and line
    // breaks within one word, a backslash at a line end joins "three" and "four", and another
    // backslash, as in "c\d", is kept. The lone backslash at the end of the file adds nothing.
    dir.write("f", "  # note\none two\t\"a b\"\n#x\n  three\\\nfour c\\d $QCORE_A \"q\nr\"\\");
    EXPECT_EQ(expand({"prog", "@" + dir.file("f"), "last"}),
              (std::vector<std::string>{"prog", "one", "two", "a b", "threefour", "c\\d", "1", "q\nr", "last"}));
    // An option with "=" and a file is expanded like "@": the program name and the file's seven
    // words make 8.
    EXPECT_EQ(expand({"prog", "-Option=" + dir.file("f")}).size(), 8u);
    dir.write("empty", "# only\n   # comments\n\n");
    EXPECT_EQ(expand({"prog", "@" + dir.file("empty"), "src"}), (std::vector<std::string>{"prog", "src"}));
    // A word longer than the first word buffer is kept whole.
    dir.write("long", std::string(5000, 'w') + " z");
    EXPECT_EQ(expand({"prog", "@" + dir.file("long")}),
              (std::vector<std::string>{"prog", std::string(5000, 'w'), "z"}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(expand({"prog", "@" + dir.file("missing")}), (std::vector<std::string>{"<refused>"}));
    const std::string err = testing::internal::GetCapturedStderr();
    // A search from position 0 that must answer 0 tests only how the text begins; more output may
    // follow.
    EXPECT_EQ(err.rfind("Quenby Veldra Command analysis : File not found " + dir.file("missing") + "\n", 0), 0u);
}

TEST_F(Engine, OptionsRecord)
{
    // Covers abbreviated names, an escaped comma that stays in its value ("i3,x"), a second '='
    // that belongs to the value ("A=1"), and -PREINCLUDE without a value, which adds no entry. The
    // last four words are taken by position.
    auto r = read_options({"-INC=i1", "-INCL=i2,i3\\,x", "-DEFINE=A=1", "-UNDEF=U", "-STD_INCL=/s", "-SILENT=12",
                           "-CPP", "-CHECKSYSINCLUDE", "-PREINCLUDE", "-PREINCLUDE=p1", "-FILEVERSION=v1",
                           "-ENTRYPOINTS=e1,e2", "-RULE=r.xml", "src.c", "res", "d.h", "o.opp"});
    ASSERT_EQ(r.accepted, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(r.options.src, "src.c");
    EXPECT_STREQ(r.options.xob, "res");
    // Only the third and fourth file get the prefix built from XVLTGT; the source and "res" stay
    // as given.
    EXPECT_STREQ(r.options.def, "/target/ana/d.h");
    EXPECT_STREQ(r.options.opp, "/target/ana/o.opp");
    EXPECT_STREQ(r.options.rule, "r.xml");
    EXPECT_STREQ(r.options.file_version, "v1");
    EXPECT_EQ(names(r.options.incl), (std::vector<std::string>{"i1", "i2", "i3,x"}));
    EXPECT_EQ(names(r.options.define), (std::vector<std::string>{"A=1"}));
    EXPECT_EQ(names(r.options.undef), (std::vector<std::string>{"U"}));
    EXPECT_EQ(names(r.options.std_incl), (std::vector<std::string>{"/s"}));
    EXPECT_EQ(names(r.options.preinclude), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(names(r.options.entrypoints), (std::vector<std::string>{"e1", "e2"}));
    EXPECT_EQ(console_cap, 12);
    EXPECT_EQ(cpp_switch, 1);
    EXPECT_EQ(system_header_switch, 1);
    release_program_options(&r.options);

    struct cap { std::vector<std::string> silent; int value; };
    // Without the option the cap is -1. The option with no value, an empty one or one that is no
    // number gives 0.
    const cap caps[] = {{{}, -1}, {{"-SILENT"}, 0}, {{"-SILENT="}, 0}, {{"-SILENT=abc"}, 0}, {{"-SIL=10000"}, 10000}};
    for (const cap &c : caps) {
        std::vector<std::string> words = c.silent;
        words.insert(words.end(), {"s", "x", "d", "o"});
        auto s = read_options(words);
        ASSERT_EQ(s.accepted, 1) << s.err;
        EXPECT_EQ(console_cap, c.value);
        // The command line above left both switches at 1, so the zeros show that each reading sets
        // them afresh.
        EXPECT_EQ(cpp_switch, 0);
        EXPECT_EQ(system_header_switch, 0);
        EXPECT_EQ(s.options.rule, nullptr);
        EXPECT_EQ(s.options.incl, nullptr);
        release_program_options(&s.options);
    }
}

TEST_F(Engine, BypassKeepsPathsAsGiven)
{
    // The variable is set but empty: its presence alone turns the prefix off.
    setenv("BYPASS_XVLTGT", "", 1);
    auto r = read_options({"s", "x", "/abs/d.h", "rel/o.opp"});
    ASSERT_EQ(r.accepted, 1);
    EXPECT_STREQ(r.options.def, "/abs/d.h");
    EXPECT_STREQ(r.options.opp, "rel/o.opp");
    release_program_options(&r.options);
}

TEST_F(Engine, OptionNumbers)
{
    auto r = read_options({"-CPP", "-RULE=x", "s", "x", "d", "o"});
    ASSERT_EQ(r.accepted, 1);
    // The number does not follow the command line, where RULE comes second. Values are counted
    // from 1, and both a switch without a value and an index past the last one give null.
    EXPECT_EQ(cab_option_number("RULE"), 1);
    EXPECT_EQ(cab_option_number("CPP"), 8);
    EXPECT_EQ(cab_option_number("INCL"), 0);
    EXPECT_EQ(cab_option_value(8, 1), nullptr);
    EXPECT_STREQ(cab_option_value(1, 1)->text, "x");
    EXPECT_EQ(cab_option_value(1, 2), nullptr);
    EXPECT_STREQ(cab_param_value(4, 1)->text, "o");
    EXPECT_EQ(cab_param_value(5, 1), nullptr);
    testing::internal::CaptureStderr();
    // Unlike words on the command line, names passed here must match in case. The 0 is the same
    // answer that INCL, not given here, gets above, so the message is what marks the bad name.
    EXPECT_EQ(cab_option_number("rule"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quenby Veldra Command analysis : Internal error, bad option name rule\n");
    release_program_options(&r.options);
}
