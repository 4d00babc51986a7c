// Include directives of the other source syntaxes, the C form's name, and
// the version sought in source files by the include walk.
#include "catalogues.h"
#include "includes.h"
#include "messages.h"
#include "protocol.h"
#include "run_program.h"
#include "script_input.h"
#include "trace_records.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Runs the call and returns what it wrote on the standard error.
template <class F> std::string messages_of(F call)
{
    // gtest allows one capture of the stream at a time, so the call passed in must not start its
    // own.
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

} // namespace

// The forms differ in where they may start. The asm and dot directives need a blank or a label
// before them, so "INCLUDE macros.inc" in column one gives 0. The dollar and C forms must begin
// the line, and the C form alone refuses capitals.
TEST(IncludeForms, Recognisers)
{
    init_messages_bibli();
    const struct {
        int32_t (*recognise)(const char *);
        const char *line;
        int32_t expected;
    } cases[] = {
        {is_percent_include_line, "%include 'a.inc'", 1},
        {is_percent_include_line, "  %INCLUDE(a)", 1},
        {is_percent_include_line, "x = 1; %include (b)", 0},
        {is_percent_include_line, "nothing here", 0},
        {is_asm_include_line, "\tINCLUDE macros.inc", 1},
        {is_asm_include_line, "  include macros.inc", 1},
        {is_asm_include_line, "INCLUDE macros.inc", 0},
        {is_asm_include_line, " * INCLUDE a comment", 0},
        {is_asm_include_line, "   ", 0},
        {is_asm_include_line, " INCLUDES x", 0},
        {is_dot_include_line, " .include \"a.s\"", 1},
        {is_dot_include_line, "label .COPY a.s", 1},
        {is_dot_include_line, ".include a.s", 0},
        {is_dot_include_line, "; .include a.s", 0},
        {is_dot_include_line, "label move a", 0},
        {is_dollar_include_line, "$INCLUDE (:f1:a.inc)", 1},
        {is_dollar_include_line, "$ ic(a.inc)", 1},
        {is_dollar_include_line, "$INCLUDES(a)", 0},
        {is_dollar_include_line, " $INCLUDE(a)", 0},
        {is_c_include_line, "#  include <a.h>", 1},
        {is_c_include_line, "#\tinclude \"a.h\"", 1},
        {is_c_include_line, "#INCLUDE <a.h>", 0},
        {is_c_include_line, " #include <a.h>", 0},
    };
    for (const auto &c : cases) {
        int32_t result = -1;
        const std::string m = messages_of([&] { result = c.recognise(c.line); });
        EXPECT_EQ(result, c.expected) << c.line;
        // Compares both ways: the directive that follows other text on its line is not recognised
        // but is reported, and the remaining rows must stay silent about it.
        EXPECT_EQ(has(m, "LIGNTRAIT"), std::string(c.line) == "x = 1; %include (b)") << c.line << m;
    }
}

// The cut depends on the form. Parentheses and C delimiters lose the blanks inside them; the word
// form stops at the dot, giving Macros$1_x; the quoted form stops at the first slash, so
// 'lib/a.inc/nolist' gives lib. In the C form the delimiter that comes first decides.
TEST(IncludeForms, NameExtractors)
{
    init_messages_bibli();
    const struct {
        int32_t (*extract)(const char *, std::string &);
        const char *line;
        const char *name;   // "" when none is found (INC_NVIDE)
    } cases[] = {
        {paren_include_name, "$INCLUDE ( :f1:a.inc ) rest", ":f1:a.inc"},
        {paren_include_name, "$INCLUDE ( )", ""},
        {paren_include_name, "$INCLUDE (a.inc", ""},
        {word_include_name, "  include  Macros$1_x.inc", "Macros$1_x"},
        {word_include_name, "INCLUDE", ""},
        {quoted_include_name, "%include 'lib/a.inc/nolist' x", "lib"},
        {quoted_include_name, "%include 'a.inc'", "a.inc"},
        {quoted_include_name, "%include 'a.inc", ""},
        {dot_include_name, " .include \"a b.s\" ", "a b.s"},
        {dot_include_name, "l .COPY  Part.s", "Part.s"},
        {dot_include_name, " .copy x .include y.s", "y.s"},
        {dot_include_name, " .include a.s\"", ""},
        {dot_include_name, " .include", ""},
        {c_include_name, "#include <a.h> \"b.h\"", "a.h"},
        {c_include_name, "#include \"b.h\" <a.h>", "b.h"},
        {c_include_name, "#include \" spaced.h \"", "spaced.h"},
        {c_include_name, "#include", ""},
    };
    for (const auto &c : cases) {
        std::string name = "old";
        int32_t result = -1;
        const std::string m = messages_of([&] { result = c.extract(c.line, name); });
        EXPECT_EQ(result, *c.name ? 1 : 0) << c.line;
        // The name is compared for successful rows only; what a failed extraction leaves in it is
        // not laid down here.
        if (*c.name) {
            EXPECT_EQ(name, c.name) << c.line;
        }
        EXPECT_EQ(has(m, "INC_NVIDE"), !*c.name) << c.line << m;
    }
}

TEST(IncludeForms, PatternsIgnoreCase)
{
    EXPECT_EQ(line_has_pattern("#define Version \"1.2\"", "VERSION"), 1);
    EXPECT_EQ(line_has_pattern("#define VERSION \"1.2\"", "version"), 1);
    EXPECT_EQ(line_has_pattern("#define VERS \"1.2\"", "VERSION"), 0);
}

// The walk of a source file: its directives recorded, its first version
// line giving the version (between the first quotes after the pattern,
// upper-cased), the later ones NUVER_DBL with it.
TEST(IncludeForms, VersionOfASourceFile)
{
    init_messages_bibli();
    temp_dir dir;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    dir.write("src.c", "#include \"h.h\"\nint x; /* no version here */\nstatic char v[] = VERSION_TAG \"x\";\n"
                       "#define VERSION_TAG 'v1.2b' \"other\"\n#define version_tag \"2.0\"\n");
    dir.write("h.h", "#include \"h.h\"\n");
    tdc_open("walk.tdc", "cmd", "date");
    std::string version = "old";
    std::string m = messages_of([&] { TRAITE_INCVERS("src.c", F_SOURCE, "version_tag", version, 1); });
    EXPECT_EQ(version, "X");
    EXPECT_EQ(version_text(), "X");
    // Three messages: two for the later version lines and one for h.h including itself.
    EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 3) << m;
    EXPECT_TRUE(has(m, "Version number already found: X")) << m;
    EXPECT_TRUE(has(m, "File h.h already in the including files list")) << m;
    // For an analysed language only the source is read, for its version.
    m = messages_of([&] { TRAITE_INCVERS("src.c", F_INC, "version_tag", version, 6); });
    // With 6 as the last argument the same file causes neither the repeated-version message nor
    // the one about h.h.
    EXPECT_EQ(m, "");
    tdc_close(0);
    const std::string records = read_file(dir.file("walk.tdc"));
    EXPECT_TRUE(has(records, "I1 h.h ")) << records;
    EXPECT_TRUE(has(records, "/ src.c\n")) << records;
    EXPECT_TRUE(has(records, "/ h.h\n")) << records;
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    EXPECT_EQ(chdir(here), 0);
}

// version_extract alone: the quote that comes first after the pattern
// decides, single quotes too; without a closing quote nothing changes.
TEST(IncludeForms, VersionBetweenQuotes)
{
    // The single quote opens, so the double quote inside is ordinary text. The version lives in
    // shared state, and the next two calls must leave this value standing: their order after this
    // one matters.
    version_extract("#define REV 'abc\" d'", "rev");
    EXPECT_EQ(version_text(), "ABC\" D");
    version_extract("#define REV \"1.0", "REV");
    EXPECT_EQ(version_text(), "ABC\" D");
    version_extract("REV no quotes", "REV");
    EXPECT_EQ(version_text(), "ABC\" D");
    // The quoted "q" stands before the pattern and is passed over. The double quote after REV
    // opens, so the single quote belongs to the version.
    version_extract("\"q\" REV \"r'1\"", "REV");
    EXPECT_EQ(version_text(), "R'1");
}
