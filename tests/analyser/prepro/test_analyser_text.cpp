// Balanced-text scanning, text extraction, scanner input levels and the
// analyser's message callback.
#include "analyser_callback.h"
#include "analyser_text.h"
#include "sysio.h"

#include <gtest/gtest.h>

#include <string>

// Checks a bracket- and quote-aware text scan, the strings cut out with it, the linked input
// levels and the message callback. The scan and extraction tests walk tables of inputs with
// expected results, and SCOPED_TRACE names the row that fails. The callback tests share
// process-wide state, so each one installs the callback it needs and leaves it null at the end.
TEST(AnalyserSkipTo, StopsAtDepthZero)
{
    struct row {
        const char *text;
        const char *stops;
        // With 1 the result lies just past a comma: in "a(b,c),d" the stop is at 6, so the row
        // expects 7.
        int include;
        int where;  // offset of the result, -1 for none
    };
    // Angles nest only when '>' is among the stops: "x<y,z>,w" stops at 6 with ",>", but at the
    // inner comma, 3, with "," alone.
    const row rows[] = {
        {"a(b,c),d", ",", 0, 6},
        {"a(b,c),d", ",", 1, 7},
        {"x<y,z>,w", ",>", 0, 6},
        {"x<y,z>,w", ",", 0, 3},
        {"'a,b'", ",", 0, -1},
        {"(a,b", ",", 0, -1},
        {"f(x)", ",", 0, -1},          // the text ends right after the closer
        {"\"a\\\"b\",c", ",", 0, 6},   // an escaped quote stays inside the literal
        {"a[1,2]{3;4};", ";", 0, 11},
        {"", ",", 0, -1},
        {"a<b<c,d>,e>,f", ",>", 0, 11},  // angles nest inside angles
        {"(a<b),c", ",>", 0, 5},         // but not inside parentheses
        {"((a)]),b", ",", 0, 6},         // a foreign closer inside a bracket is text
        {"{a\n(b;c)};", ";", 0, 9},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        const char *at = C_CPP_skip_to(r.text, r.stops, r.include, 0, nullptr);
        EXPECT_EQ(at ? int(at - r.text) : -1, r.where);
    }
    EXPECT_EQ(C_CPP_skip_to(nullptr, ",", 0, 0, nullptr), nullptr);
}

TEST(AnalyserSkipTo, DeepNestingNeedsNoStack)
{
    // 200,000 nested brackets of three kinds, balanced, then the stop.
    std::string text;
    const int depth = 200000;
    const char *open = "([{";
    const char *close = ")]}";
    for (int k = 0; k < depth; ++k)
        text += open[k % 3];
    text += "x\n";
    // Counts down so that the closers mirror the openers; the same k % 3 picks the matching kind.
    for (int k = depth - 1; k >= 0; --k)
        text += close[k % 3];
    // Taken before ";y" is added, so it is the index of the ';': 200000 + 2 + 200000 = 400002.
    const size_t stop = text.size();
    text += ";y";
    int32_t lines = 0;
    const char *at = C_CPP_skip_to(text.c_str(), ";", 0, 0, &lines);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(size_t(at - text.c_str()), stop);
    EXPECT_EQ(lines, 1);
    // Cuts ";y" and the outermost ')', so the ';' added below still sits at depth one.
    text.resize(stop - 1);  // one closer short: no stop
    EXPECT_EQ(C_CPP_skip_to((text + ";").c_str(), ";", 0, 0, nullptr), nullptr);
}

TEST(AnalyserSkipTo, NewlinesCountOrStop)
{
    const char *text = "a\n\nb,";
    int32_t lines = 0;
    const char *at = C_CPP_skip_to(text, ",", 0, 0, &lines);
    EXPECT_EQ(at, text + 4);
    EXPECT_EQ(lines, 2);
    const char *t2 = "a  \n\nb";
    EXPECT_EQ(C_CPP_skip_to(t2, "\n", 0, 0, nullptr), t2 + 1);  // the start of the blank run
    // For a newline stop, include skips the blanks before it but not the newline itself: offset 3,
    // not 4.
    EXPECT_EQ(C_CPP_skip_to(t2, "\n", 1, 0, nullptr), t2 + 3);  // the first newline
}

TEST(AnalyserExtract, SqueezeAndCursor)
{
    struct row {
        const char *text;
        const char *stops;
        const char *prefix;
        // Nonzero drops blanks except where two words would run together: "int  *  p" gives
        // "int*p", "unsigned  long" keeps one blank.
        int squeeze;
        const char *expected;
    };
    const row rows[] = {
        {"int  *  p;", ";", "", 1, "int*p"},
        {"unsigned  long;", ";", "", 1, "unsigned long"},
        {"unsigned  int * [ 3 ] ;", ";", "", 1, "unsigned int*[3]"},
        {"  a  b ,", ",", "=", 0, "=  a  b "},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        const char *cursor = r.text;
        // On success the cursor moves to the stop character and the caller must release the string
        // with mem_free.
        char *got = C_CPP_extract_text(&cursor, r.stops, 0, 0, nullptr, r.prefix, r.squeeze);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, r.expected);
        EXPECT_EQ(*cursor, r.stops[0]);
        mem_free(got);
    }
    const char *cursor = "(a";
    EXPECT_EQ(C_CPP_extract_text(&cursor, ",", 0, 0, nullptr, "", 0), nullptr);
    // A failed search also nulls the cursor, so it can't be used to go on scanning.
    EXPECT_EQ(cursor, nullptr);
    cursor = ",x";
    EXPECT_EQ(C_CPP_extract_text(&cursor, ",", 0, 0, nullptr, "", 0), nullptr);  // stopped at its start
}

TEST(AnalyserLex, LevelsChainAndCopyTheirText)
{
    lex_level *outer = C_CPP_init_lex(nullptr, "abc", 3, 0, 0);
    lex_level *inner = C_CPP_init_lex(outer, nullptr, 9, 10, 20);
    EXPECT_STREQ(outer->text, "abc");
    // A null text reads as an empty string.
    EXPECT_STREQ(inner->text, "");
    EXPECT_EQ(outer->inner, inner);
    EXPECT_EQ(inner->outer, outer);
    EXPECT_EQ(inner->line, 9u);
    EXPECT_EQ(inner->token_buffer[0], '\0');
    // Levels are popped innermost first; each pop returns the enclosing level and clears its inner
    // link, and the outermost returns null.
    EXPECT_EQ(C_CPP_pop_lex(inner), outer);
    EXPECT_EQ(outer->inner, nullptr);
    EXPECT_EQ(C_CPP_pop_lex(outer), nullptr);
}

namespace {
int calls = 0;
std::string last;
void record(int32_t level, const char *code, const QString &argument, const char *file, int32_t line)
{
    ++calls;
    last = std::to_string(level) + " " + code + " " + argument.toStdString() + " " + file + ":" + std::to_string(line);
}
} // namespace

TEST(AnalyserCallback, ReportsGoToTheInstalledCallback)
{
    C_CPP_current_callback = nullptr;
    C_CPP_report(3, "WARNERR", "x", "f.c", 2);  // dropped
    // Nothing resets calls, so this needs record not to have run earlier in the process.
    EXPECT_EQ(calls, 0);
    C_CPP_current_callback = record;
    C_CPP_report(2, "EXPERRONE", "1 2", "f.c", 4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, "2 EXPERRONE 1 2 f.c:4");
    C_CPP_current_callback = nullptr;
}

TEST(AnalyserCallback, SilentCallbackOnlyRecords)
{
    // Cleared first, so the 1 expected below can only come from this report.
    C_CPP_message_raised = 0;
    C_CPP_current_callback = C_CPP_silent_callback;
    C_CPP_report(3, "WARNERR", "x", "f.c", 2);
    EXPECT_EQ(C_CPP_message_raised, 1u);
    C_CPP_current_callback = nullptr;
}
