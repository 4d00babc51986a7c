// Argument files and environment references: the words of a file, quoting,
// comments and escapes, $NAME replacement, and files that cannot be read.
#include "cab.h"
#include "cab_argfile.h"
#include "cmdline_support.h"
#include "engine_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how references to the environment are replaced, how the text of a file is cut into words,
// and how both join in the pre-pass that rewrites argc and argv before cab_parse. The constructor
// sets the variables the rows rely on, so it must run before an expansion. Results arrive as a
// count and an array of C strings, which the helpers copy at once into vectors; the destructor
// then lets the engine release what it allocated.
struct CmdlineArgfile : ::testing::Test {
    std::unique_ptr<engine_table> table = make_engine_table();
    temp_dir dir;
    CmdlineArgfile()
    {
        setenv("HOME", "/h", 1);
        setenv("ARGTEST_DOLLAR", "$HOME", 1);
        unsetenv("ARGTEST_UNSET");
    }
    ~CmdlineArgfile() override { cab_free_all(); }
};

// A count of 0 with a null array gives an empty vector, which is what a file without words needs.
std::vector<std::string> entries(int32_t count, char **array)
{
    return std::vector<std::string>(array, array + count);
}

// Starts from count 0 and a null array, because the call appends to what it is given. The text is
// copied first since the function takes writable characters.
std::vector<std::string> expand(const std::string &text)
{
    int32_t count = 0;
    char **array = nullptr;
    std::string copy = text;
    EXPECT_EQ(cab_expand_env(copy.data(), &count, &array), 0);
    // The entries are copied while the local text still exists; for text without a reference the
    // array points straight into it.
    return entries(count, array);
}

// Writes the content to a file, reads it back from an empty array, and so returns the words of
// this file alone.
std::vector<std::string> words_of(const temp_dir &dir, const std::string &content)
{
    dir.write("args", content);
    int32_t count = 0;
    char **array = nullptr;
    EXPECT_EQ(cab_read_option_file(dir.file("args").c_str(), &count, &array), 0);
    return entries(count, array);
}

using words = std::vector<std::string>;

} // namespace

TEST_F(CmdlineArgfile, EnvironmentReferences)
{
    struct row { const char *text, *expected; };
    // A replaced name swallows a following percent sign, which lets "$HOME%x" become "/hx", but an
    // unset name keeps it. "$HOME_X" is one longer name and not HOME plus a rest. In "$HOME$HOME"
    // the second dollar directly behind a replaced name stays as text, while a dash between them
    // allows both. A replacement is not expanded again, so ARGTEST_DOLLAR yields the literal
    // "$HOME".
    const row rows[] = {
        {"$HOME/x", "/h/x"},       {"$HOME%x", "/hx"},         {"$ARGTEST_UNSET/x", "$ARGTEST_UNSET/x"},
        {"$", "$"},                {"a$", "a$"},               {"$HOME", "/h"},
        {"x$HOME%", "x/h"},        {"$HOME$HOME", "/h$HOME"},  {"$HOME-$HOME", "/h-/h"},
        {"$HOME_X", "$HOME_X"},    {"$ARGTEST_DOLLAR", "$HOME"}, {"$ARGTEST_UNSET%$HOME", "$ARGTEST_UNSET%/h"},
        {"plain", "plain"},        {"$%", "$%"},
    };
    for (const row &r : rows)
        EXPECT_EQ(expand(r.text), words{r.expected}) << r.text;
}

TEST_F(CmdlineArgfile, UnchangedTextIsTheCallersOwn)
{
    char text[] = "no reference";
    int32_t count = 0;
    char **array = nullptr;
    ASSERT_EQ(cab_expand_env(text, &count, &array), 0);
    ASSERT_EQ(count, 1);
    // Compares addresses: without a reference no copy is made, so the caller's text has to live as
    // long as the array.
    EXPECT_EQ(array[0], text);
    // The second call receives the array of the first one and adds to it, hence the count of 2.
    ASSERT_EQ(cab_expand_env(text, &count, &array), 0);
    EXPECT_EQ(count, 2);
}

TEST_F(CmdlineArgfile, WordsOfAFile)
{
    struct row { std::string content; words expected; };
    // A number sign opens a comment only as the first non-blank character of a line; in "a # b" it
    // is a word. Quotes disappear and join with their neighbours, and a line feed inside them is
    // kept. Backslashes before commas, quotes and backslashes stay in the word, so that the later
    // analysis can still see an escaped separator. "@inner" is returned as a word and not opened.
    const row rows[] = {
        {"-INCL=a b\n# comment\n", {"-INCL=a", "b"}},
        {"   #x\na # b\n", {"a", "#", "b"}},
        {"\t# c\n  w", {"w"}},
        {"ab\\\ncd\n", {"abcd"}},
        {"ab\\\r\ncd", {"ab", "cd"}},   // the line feed after the dropped pair ends the word
        {"a\"b c\"d", {"ab cd"}},
        {"\"x\ny\"", {"x\ny"}},
        {"\"\n#c\nz\"", {"\nz"}},
        {"a\\,b c\\\\d \\\"q", {"a\\,b", "c\\\\d", "\\\"q"}},
        {"a\r\nb\tc  d", {"a", "b", "c", "d"}},
        {"x\\", {"x"}},
        {"\"open q", {"open q"}},
        {"", {}},
        {"\n\n  \n", {}},
        {"$HOME/x @inner -OPTION=other", {"/h/x", "@inner", "-OPTION=other"}},
        {"\xe9t\xe9 \xff", {"\xe9t\xe9", "\xff"}},
        {"a#b #c", {"a#b", "#c"}},
        {std::string(3000, 'w') + " e", {std::string(3000, 'w'), "e"}},
    };
    for (const row &r : rows) {
        EXPECT_EQ(words_of(dir, r.content), r.expected) << r.content;
        cab_free_all();
    }
}

TEST_F(CmdlineArgfile, FilesThatCannotBeReadAreReported)
{
    std::filesystem::create_directory(dir.file("sub"));
    struct row { std::string path, error; };
    // The directory and /dev/zero exist but are refused as "not readable", a different text from
    // that of a missing path. /dev/zero has no end, so reading it to the end would never finish.
    std::vector<row> rows = {
        {dir.file("missing"), "File not found " + dir.file("missing")},
        {"", "File not found "},
        {dir.file("sub"), "File not readable " + dir.file("sub")},
        {"/dev/zero", "File not readable /dev/zero"},
    };
    // The superuser can open a file whatever its mode, so this row makes sense only for other
    // users. A file with no permissions is expected to be reported as not found.
    if (geteuid() != 0) {
        dir.write("locked", "-SIZE=1\n");
        chmod(dir.file("locked").c_str(), 0);
        rows.push_back({dir.file("locked"), "File not found " + dir.file("locked")});
    }
    for (const row &r : rows) {
        int32_t count = 0;
        char **array = nullptr;
        stderr_capture capture;
        EXPECT_EQ(cab_read_option_file(r.path.c_str(), &count, &array), -1) << r.path;
        EXPECT_EQ(capture.finish(), test_error(r.error)) << r.path;
    }
}

TEST_F(CmdlineArgfile, PrePassThenAnalysis)
{
    dir.write("one", "42 ab\n# sizes\n-SIZE=$ARGTEST_SIZE\n");
    dir.write("two", "\"-COLOUR=gar\" $HOME\n");
    // Must precede the pre-pass, which replaces the reference while it reads file "one".
    setenv("ARGTEST_SIZE", "7", 1);
    std::string program = "$HOME/prog", at = "@" + dir.file("one"), option = "-Option=" + dir.file("two"),
                tail = "cd,$HOME";
    // Built like the array main receives, with a closing null that argc does not count. The
    // strings must outlive the parse, as the entries point into them.
    char *argv[] = {program.data(), at.data(), option.data(), tail.data(), nullptr};
    int32_t argc = 4;
    char **args = argv;
    ASSERT_EQ(cab_prepare_arguments(&argc, &args), 0);
    // The words of a file take the place of the argument that named it, so the order of the
    // command line is kept. The quoted colour option arrives as one word. "cd,$HOME" is expanded
    // here but split at its comma only later, by cab_parse.
    EXPECT_EQ(entries(argc, args), (words{"/h/prog", "42", "ab", "-SIZE=7", "-COLOUR=gar", "/h", "cd,/h"}));
    // The result is a new array and the caller's own is not reused.
    EXPECT_NE(args, argv);
    ASSERT_EQ(cab_parse(argc, args), 0);
    EXPECT_EQ(cab_param_value(1, 1)->int_value, 42);
    std::vector<std::string> items;
    // Values are fetched by position from 1 until null marks the end.
    for (int32_t i = 1; cab_value *v = cab_param_value(2, i); ++i)
        items.push_back(v->text);
    EXPECT_EQ(items, (words{"ab", "/h", "cd", "/h"}));
    EXPECT_EQ(cab_option_value(1, 1)->long_value, 7);
    EXPECT_STREQ(cab_option_value(2, 1)->text, "GARNET");
}

TEST_F(CmdlineArgfile, PrePassGoodCommandLine)
{
    dir.write("one", "42\n-SIZE=3 -LEVEL=1,2\n");
    std::string program = "prog", at = "@" + dir.file("one"), level = "-LEVEL=$ARGTEST_SIZE";
    setenv("ARGTEST_SIZE", "4", 1);
    char *argv[] = {program.data(), at.data(), level.data(), nullptr};
    int32_t argc = 3;
    char **args = argv;
    ASSERT_EQ(cab_prepare_arguments(&argc, &args), 0);
    ASSERT_EQ(cab_parse(argc, args), 0);
    EXPECT_EQ(cab_param_value(1, 1)->int_value, 42);
    EXPECT_EQ(cab_option_value(1, 1)->long_value, 3);
    // The file supplies 1 and 2 and the command line then adds the expanded 4, which is therefore
    // the third value.
    EXPECT_EQ(cab_option_value(4, 3)->int_value, 4);
}

TEST_F(CmdlineArgfile, PrePassFailureLeavesTheArgumentsAlone)
{
    const std::string home_path = "@$HOME"; // the path of an argument file is not expanded
    for (const std::string &bad : {std::string("@"), home_path, std::string("-OPTION="),
                                   std::string("-option=") + dir.file("nothing")}) {
        std::string program = "prog", first = "42", last = bad;
        char *argv[] = {program.data(), first.data(), last.data(), nullptr};
        int32_t argc = 3;
        char **args = argv;
        stderr_capture capture;
        EXPECT_EQ(cab_prepare_arguments(&argc, &args), -1) << bad;
        // Removes the prefix to get the path in the message: one character for "@", eight for
        // "-OPTION=" in either case.
        const std::string path = bad[0] == '@' ? bad.substr(1) : bad.substr(8);
        EXPECT_EQ(capture.finish(), test_error("File not found " + path)) << bad;
        // A failed pre-pass must leave both count and pointer as they were, so the caller can go
        // on using its own arguments.
        EXPECT_EQ(argc, 3);
        EXPECT_EQ(args, argv);
    }
    // Not an argument-file form: "-OPTIONS=x" and "-OPTION" are plain words.
    std::string program = "prog", a = "-OPTIONS=x", b = "-OPTION";
    char *argv[] = {program.data(), a.data(), b.data(), nullptr};
    int32_t argc = 3;
    char **args = argv;
    // Neither word carries a path, so the pre-pass succeeds and hands them on unchanged instead of
    // trying to open a file.
    ASSERT_EQ(cab_prepare_arguments(&argc, &args), 0);
    EXPECT_EQ(entries(argc, args), (words{"prog", "-OPTIONS=x", "-OPTION"}));
}
