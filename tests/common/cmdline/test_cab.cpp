// The command-line engine on a descriptor of its own: name matching,
// separators, conversions and their bounds, enumerated values across
// languages, refused combinations, queries and tracked allocation.
#include "cab.h"
#include "cmdline_support.h"
#include "engine_table.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Drives the engine by direct calls and compares return codes, stored values and the exact text on
// stderr. The fixture builds a new engine_table for a test, and its destructor calls cab_free_all
// while that table still exists, since members are destroyed after the destructor body. Parsing
// tests call parse_words first and then read the outcome through cab_param_value, cab_option_value
// and cab_option_number; these take no descriptor, so they depend on state the engine keeps from
// the last parse. Loops that parse row after row therefore release the values and rebuild the
// table between rows.
struct CmdlineEngineTable : ::testing::Test {
    std::unique_ptr<engine_table> table = make_engine_table();
    ~CmdlineEngineTable() override { cab_free_all(); }
};

// Copies the texts into strings of its own, so the result outlives a later cab_free_all. A null
// head gives an empty vector; a null text inside the chain is not allowed, because std::string
// cannot be built from it.
std::vector<std::string> texts_of(cab_value *value)
{
    std::vector<std::string> texts;
    for (; value; value = value->next)
        texts.push_back(value->text);
    return texts;
}

// Reads int_value and nothing else, so it fits chains of integer values such as those of LEVEL,
// not the SIZE option, whose number is read from long_value. A null head gives an empty vector.
std::vector<int32_t> ints_of(cab_value *value)
{
    std::vector<int32_t> numbers;
    for (; value; value = value->next)
        numbers.push_back(value->int_value);
    return numbers;
}

} // namespace

// The result is the count of matching characters, not a yes or no, and letter case is ignored.
// Zero means no match, even where the first letter agrees.
TEST(CmdlineEngine, NameMatching)
{
    auto table = make_engine_table();
    struct row { const char *word, *name; int32_t expected; };
    // "INC=dir" gives 3 because matching ends at the equals sign, and "INCLX" gives 4 because the
    // name is used up before the word is. "IX" gives 0: it differs from "INCL" at the second
    // letter, before either text ends. The bytes e9 and c9 give 0, so case is folded for ASCII
    // letters but not for this accented pair.
    const row rows[] = {
        {"INCL", "INCL", 4},     {"inCl", "INCL", 4},   {"INC", "INCL", 3},     {"INC=dir", "INCL", 3},
        {"INCL=dir", "INCL", 4}, {"INCLX", "INCL", 4},  {"IX", "INCL", 0},      {"INCLUDE", "INCL", 4},
        {"", "INCL", 0},         {"INCL", "", 0},       {"no", "noFAST", 2},    {"NOF", "noFAST", 3},
        {"nofast", "noFAST", 6}, {"\xe9", "\xc9", 0},   {"_a", "_A", 2},        {"a_", "A-", 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(cab_match_name(r.word, r.name), r.expected) << r.word << " / " << r.name;
}

TEST(CmdlineEngine, UnescapedSeparatorSearch)
{
    struct row { const char *text; int position; }; // -1: none
    // A separator in first place is not reported, so ",a" and "," give -1 while "a,," style
    // doubles report the first one. One backslash directly before the comma hides it, even when
    // another backslash stands before that one. In a\,b,c the comma at 2 is hidden and the one at
    // 4 is found.
    const row rows[] = {
        {"a,,b", 1}, {",a", -1}, {"a\\,b", -1}, {"a\\\\,b", -1}, {"ab,c", 2}, {"", -1},
        {"a\\b,c", 3}, {"\\,x", -1}, {"a\\,b,c", 4}, {",", -1}, {"a,", 1},
    };
    for (const row &r : rows) {
        // The search works on writable text and returns a pointer into it, so the offset must be
        // taken from this same copy and not from the row's literal.
        std::string text = r.text;
        char *found = cab_find_unescaped(text.data(), ',');
        EXPECT_EQ(found ? int(found - text.data()) : -1, r.position) << r.text;
    }
}

// Each row is one whole parse that must return -1 and write exactly one expected message. A
// leading "5" satisfies the mandatory count parameter, so that the error shown comes from a later
// word and not from a missing argument.
TEST_F(CmdlineEngineTable, ErrorsOfEachKind)
{
    struct row {
        std::vector<std::string> words;
        std::string error;
    };
    // 4294967297 is 2^32 + 1 and would become an acceptable 1 if it were cut to 32 bits before the
    // bounds test; -4294967295 would wrap to 1 as well. 9223372036854775808 is one more than a
    // signed 64-bit integer holds, yet it must still be reported as too large and not as a bad
    // number. G and gre fit several colours, which makes them ambiguous.
    const row rows[] = {
        // Integers are checked whole and before narrowing.
        {{"4294967297"}, "Arg value too large, 4294967297"},
        {{"101"}, "Arg value too large, 101"},
        {{"0"}, "Arg value too small, 0"},
        {{"5", "-LEVEL=-4294967295"}, "Arg value too small, -4294967295"},
        {{"12a"}, "Arg value not a number, 12a"},
        {{"abc"}, "Arg value not a number, abc"},
        {{"5", "-SIZE=4294967297"}, "Arg value too large, 4294967297"},
        {{"5", "-SIZE=1001"}, "Arg value too large, 1001"},
        {{"5", "-SIZE=-6"}, "Arg value too small, -6"},
        {{"5", "-SIZE=9223372036854775808"}, "Arg value too large, 9223372036854775808"},
        {{"5", "-SIZE=-9223372036854775809"}, "Arg value too small, -9223372036854775809"},
        {{"5", "-SIZE=7 "}, "Arg value not a number, 7 "},
        {{"5", "-SIZE=0x10"}, "Arg value not a number, 0x10"},
        {{"5", "-LEVEL=1,x"}, "Arg value not a number, x"},
        {{"5", "-LEVEL=10"}, "Arg value too large, 10"},
        // Text lengths.
        {{"5", "ab,c"}, "Arg length too small, c"},
        {{"5", "ab,defgh"}, "Arg length too large, defgh"},
        {{"5", "-COLOUR=ABCDEFGHIJK"}, "Arg length too large, ABCDEFGHIJK"},
        // Enumerated values: the same value in two languages counts once.
        {{"5", "-COLOUR=G"}, "Ambiguous value of option, G"},
        {{"5", "-COLOUR=gre"}, "Ambiguous value of option, gre"},
        {{"5", "-COLOUR=BLUE"}, "Unknown value of option, BLUE"},
        {{"5", "-COLOUR=RX"}, "Unknown value of option, RX"},
        {{"5", "-COLOUR"}, "Mandatory argument for this option, COLOUR=RED|GREEN|GREY|GARNET"},
        {{"5", "-COUL="}, "Mandatory argument for this option, COUL=RED|GREEN|GREY|GARNET"},
        // Names in any language, the negated form, repeats.
        {{"5", "-VERBOSE", "-noverb"}, "An option can't be used twice, noverb"},
        {{"5", "-TAILLE=1", "-SIZE=2"}, "An option can't be used twice, SIZE=2"},
        {{"5", "-V=1"}, "No argument for this option, V=1"},
        {{"5", "-T"}, "Ambiguous option, T"},
        {{"5", "-nov=1"}, "No argument for this option, nov=1"},
        {{"5", "-NOTRACE"}, "Unknown option, NOTRACE"},
        // Positional parameters.
        {{}, "Argument missing, count"},
        {{"-VERBOSE"}, "Argument missing, count"},
        {{"5,6"}, "List forbidden invalid argument, 5,6"},
        // Combinations of an enumerated value, a parameter and an option.
        {{"5", "-COLOUR=GREY", "ab"}, "Illegal combination of command elements, GREY and items"},
        {{"5", "-TRACE"}, "Illegal combination of command elements, items and TRACE"},
    };
    for (const row &r : rows) {
        // A parse writes into the descriptor, for instance the selected field of a colour, so a
        // table used by the previous row would carry its marks into this one.
        table = make_engine_table();
        // Opened after the table is built and finished right after the parse, so err holds only
        // what this parse wrote.
        stderr_capture capture;
        const int32_t result = parse_words(r.words);
        const std::string err = capture.finish();
        std::string shown;
        for (const auto &w : r.words)
            shown += w + " ";
        EXPECT_EQ(result, -1) << shown;
        EXPECT_EQ(err, test_error(r.error)) << shown;
        // Releases the stored values while the table they belong to still exists; the next round
        // replaces that table.
        cab_free_all();
    }
}

TEST_F(CmdlineEngineTable, ValuesAreStoredInTheDescriptor)
{
    stderr_capture capture;
    // Options and parameters are mixed on purpose: 42 goes to the first parameter and the
    // remaining plain words to the second, wherever options stand between them. The word ab,c\,d
    // yields "ab" and "c,d", and the trailing comma of x\y, adds no empty value. The backslash in
    // x\y stays, as it precedes no separator.
    ASSERT_EQ(parse_words({"-niveau=3", "42", "ab,c\\,d", "efg", "-SIZE=-5", "-COLOUR=R", "-LEVEL=1,2", "x\\y,",
                           "-VERBOSE"}),
              0);
    EXPECT_EQ(capture.finish(), "");
    // Must stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(cab_param_value(1, 1), nullptr);
    EXPECT_EQ(cab_param_value(1, 1)->int_value, 42);
    EXPECT_EQ(texts_of(cab_param_value(2, 1)), (std::vector<std::string>{"ab", "c,d", "efg", "x\\y"}));
    EXPECT_EQ(cab_option_value(1, 1)->long_value, -5);
    EXPECT_STREQ(cab_option_value(2, 1)->text, "RED");
    // Compares addresses, not letters: "R" was typed, but the stored text is the table's own
    // string.
    EXPECT_EQ(cab_option_value(2, 1)->text, table->red.names[1]); // one form to compare against
    // Choosing RED marks it and leaves GREEN, the default colour, unmarked.
    EXPECT_EQ(table->red.selected, 1);
    EXPECT_EQ(table->green.selected, 0);
    // -niveau and -LEVEL name the same option, so 3 is followed by 1 and 2 in command-line order.
    EXPECT_EQ(ints_of(cab_option_value(4, 1)), (std::vector<int32_t>{3, 1, 2}));

    EXPECT_EQ(cab_option_number("SIZE"), 1);
    EXPECT_EQ(cab_option_number("VERBOSE"), 3);
    EXPECT_EQ(cab_option_number("TRACE"), 0);
    // A negative number addresses the same option as its positive one, so the -3 that
    // cab_option_number gives for a negated option can be passed on as it is.
    EXPECT_EQ(cab_option_value(-1, 1), cab_option_value(1, 1));
    EXPECT_EQ(cab_option_value(0, 1), nullptr);
    EXPECT_EQ(cab_option_value(1, 0), nullptr);
    EXPECT_EQ(cab_option_value(1, 2), nullptr);
    EXPECT_EQ(cab_option_value(3, 1), nullptr); // a flag has no values
    EXPECT_EQ(cab_option_value(99, 1), nullptr);
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated like -1
    // above.
    EXPECT_EQ(cab_option_value(INT32_MIN, 1), nullptr);
    EXPECT_EQ(cab_param_value(0, 1), nullptr);
    EXPECT_EQ(cab_param_value(2, 0), nullptr);
    // Positions count from 1 and the second parameter holds four values, which makes 5 the first
    // one past the end.
    EXPECT_EQ(cab_param_value(2, 5), nullptr);
    EXPECT_EQ(cab_param_value(3, 1), nullptr);
}

TEST_F(CmdlineEngineTable, DefaultsAndNegation)
{
    struct row {
        std::vector<std::string> words;
        int32_t verbose;        // cab_option_number("VERBOSE")
        int32_t colour;         // cab_option_number("COLOUR")
        const char *stored;     // first value of COLOUR
    };
    // An absent COLOUR gives number 0 and still has its default GREEN stored, so the number tells
    // whether the option was given and the value does not. VERBOSE gives 3 when present and -3
    // when negated.
    const row rows[] = {
        {{"5"}, -3, 0, "GREEN"},                   // negatable and absent reads as negated
        {{"5", "-noverbose"}, -3, 0, "GREEN"},
        {{"5", "-NOVERBEUX", "-COUL=ve"}, -3, 2, "GREEN"},
        {{"5", "-verb", "-COLOUR=GREENISH"}, 3, 2, "GREEN"}, // a whole name begins the value
        {{"5", "-COLOUR=rouge"}, -3, 2, "RED"},
        {{"5", "-COLOUR=gar"}, -3, 2, "GARNET"},
        {{"5", "-COLOUR=GRIS"}, -3, 2, "GREY"},
    };
    for (const row &r : rows) {
        table = make_engine_table();
        ASSERT_EQ(parse_words(r.words), 0) << r.words.back();
        EXPECT_EQ(cab_option_number("VERBOSE"), r.verbose) << r.words.back();
        EXPECT_EQ(cab_option_number("COLOUR"), r.colour) << r.words.back();
        ASSERT_NE(cab_option_value(2, 1), nullptr);
        EXPECT_STREQ(cab_option_value(2, 1)->text, r.stored) << r.words.back();
        // A colour from the command line replaces the default instead of being chained behind it,
        // so there is no second value.
        EXPECT_EQ(cab_option_value(2, 2), nullptr);
        cab_free_all();
    }
}

// Queries accept the table's main name in its exact case, unlike the command line, where -TAILLE
// works for SIZE. The return value 0 is the same as for an absent option, so only the message
// tells the two apart.
TEST_F(CmdlineEngineTable, BadOptionNameIsShownWithoutUsage)
{
    ASSERT_EQ(parse_words({"5"}), 0);
    for (const char *name : {"BOGUS", "size", "TAILLE"}) {
        stderr_capture capture;
        EXPECT_EQ(cab_option_number(name), 0);
        EXPECT_EQ(capture.finish(),
                  std::string("Quenby Veldra Command analysis : Internal error, bad option name ") + name + "\n");
    }
}

TEST(CmdlineEngine, DescriptorWithoutParametersIgnoresWords)
{
    auto table = make_engine_table();
    // Has to happen before the parse. With no parameter list, plain words are skipped instead of
    // refused, while the option between them is still stored.
    table->descriptor.params = nullptr;
    EXPECT_EQ(parse_words({"word", "-SIZE=1", "other"}), 0);
    EXPECT_EQ(cab_param_value(1, 1), nullptr);
    EXPECT_EQ(cab_option_value(1, 1)->long_value, 1);
    cab_free_all();
}

TEST(CmdlineEngine, Messages)
{
    EXPECT_EQ(cab_message(CAB_NO_MEMORY).toStdString(), "Quenby Veldra Command analysis: No memory left");
    EXPECT_EQ(cab_message(CAB_TITLE).toStdString(), "Quenby Veldra Command analysis");
    EXPECT_STREQ(cab_error_text(6), "Unknown option,");
    EXPECT_EQ(cab_error_text(-1), nullptr);
    EXPECT_EQ(cab_error_text(23), nullptr);
    // The word and the usage text are optional: "W" is set off by a blank and followed by the
    // usage text and a line end, whereas two nulls leave just title, error text and line end.
    stderr_capture capture;
    cab_show_error("Unknown option,", "W", "\nU\n");
    cab_show_error("Argument missing,", nullptr, nullptr);
    EXPECT_EQ(capture.finish(), "Quenby Veldra Command analysis : Unknown option, W\nU\n\n"
                                "Quenby Veldra Command analysis : Argument missing,\n");
}

TEST(CmdlineEngine, TrackedAllocation)
{
    stderr_capture capture;
    EXPECT_EQ(cab_malloc(0), nullptr);
    EXPECT_EQ(cab_malloc(-1), nullptr);
    char *block = static_cast<char *>(cab_malloc(4));
    ASSERT_NE(block, nullptr);
    memcpy(block, "abc", 4);
    // Size 0 is refused with null and leaves the block alive: the next call grows that same
    // pointer and still finds "abc" in it.
    EXPECT_EQ(cab_realloc(block, 0), nullptr);
    block = static_cast<char *>(cab_realloc(block, 100000));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    // A block the engine did not allocate becomes tracked.
    char *own = static_cast<char *>(malloc(8));
    // After this call the block belongs to the engine and is released by cab_free_all, so the test
    // must not free it.
    own = static_cast<char *>(cab_realloc(own, 16));
    ASSERT_NE(own, nullptr);
    char *fresh = static_cast<char *>(cab_realloc(nullptr, 8));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(capture.finish(), "");
    cab_free_all();
    // The second call finds nothing left to release and must not touch the blocks freed by the
    // first.
    cab_free_all();
}
