// Quoted-text scanning.
#include "quoting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The marks make an empty text and blanks at either end visible in a failure message. t must not
// be null, since it is appended to a std::string.
std::string show(const char *t) { return std::string("«") + t + "»"; }

// Counts the occurrences of a code on the standard error stream while f runs.
template <typename F>
int count_messages(const char *code, F f)
{
    // Googletest allows one capture of the stream at a time, so f must not start a capture of its
    // own, nor may a caller already hold one.
    testing::internal::CaptureStderr();
    f();
    std::string err = testing::internal::GetCapturedStderr();
    int count = 0;
    // The search resumes one character after the last hit, so code must not be empty, and a line
    // holding the code twice counts as two.
    for (size_t at = err.find(code); at != std::string::npos; at = err.find(code, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(Quoting, StripUpperCompress)
{
    // One text with its language, then what each of the three functions must make of it. Language
    // 0 selects tick quoting in these rows.
    struct row { const char *text; int language; const char *stripped, *upper, *compressed; };
    // In the language 0 row with an escaped quote, the string ends at that quote. The b after it
    // is outside and becomes B, and the last quote opens a string that never closes, so the blank
    // and the c behind it stay as they are.
    const row rows[] = {
        {"int  x = y ;", 6, "intx=y;", "INT  X = Y ;", "int x=y;"},
        {"a \"b  c\" d", 6, "a\"b  c\"d", "A \"b  c\" D", "a\"b  c\"d"},
        {"f( 'x' , 'y')", 6, "f('x','y')", "F( 'x' , 'y')", "f('x','y')"},
        {"p \"a\\\"b\" c", 6, "p\"a\\\"b\"c", "P \"a\\\"b\" C", "p\"a\\\"b\"c"},
        // With tick quoting the escaped quote closes the string.
        {"p \"a\\\"b\" c", 0, "p\"a\\\"b\" c", "P \"a\\\"B\" c", "p\"a\\\"b\" c"},
        // A lone tick (an attribute) opens nothing with tick quoting.
        {"x'first + y", 0, "x'first+y", "X'FIRST + Y", "x'first+y"},
        {"c = ''' x", 0, "c='''x", "C = ''' X", "c='''x"},
        {"c = '\\'' x", 6, "c='\\''x", "C = '\\'' X", "c='\\''x"},
        {"a \\ b \\\\ c", 6, "ab\\c", "A \\ B \\\\ C", "a\\b\\\\c"},
        {"a\t\n b", 1, "ab", "A\t\n B", "a\nb"},
        {"", 6, "", "", ""},
    };
    for (const row &r : rows) {
        char out[64];
        // EXPECT_EQ on character pointers compares addresses, so the strip has to return the text
        // it was given and not the output buffer.
        EXPECT_EQ(str_strip_unquoted(r.text, out, r.language), r.text);
        EXPECT_STREQ(out, r.stripped) << show(r.text) << " language " << r.language;
        // The upper-casing works in place, unlike its two neighbours, so the text is first copied
        // over what the strip left in out.
        strcpy(out, r.text);
        str_upper_unquoted(out, r.language);
        EXPECT_STREQ(out, r.upper) << show(r.text) << " language " << r.language;
        // Compressing keeps a gap only where two words would run together: "int  x = y ;" keeps
        // one blank after int and loses those around = and before the semicolon. In the "a\t\n b"
        // row the gap that stays is the newline, not a blank.
        str_compress_unquoted(r.text, out, r.language);
        EXPECT_STREQ(out, r.compressed) << show(r.text) << " language " << r.language;
    }
}

TEST(Quoting, FindUnquoted)
{
    // expected is an index from 0 into the text, or -1 when the pattern occurs only inside quotes
    // or not at all.
    struct row { const char *text, *pattern; int language, expected; };
    const row rows[] = {
        {"\"abc\" abc", "abc", 6, 6},
        {"'x' x", "x", 6, 4},
        {"abc", "abc", 6, 0},
        {"\"abc\"", "abc", 6, -1},
        {"", "a", 6, -1},
        {"\"q\"z", "", 6, 2},          // the closing quote's position is outside again
        {"a \"--\" -- c", "--", 0, 7},
    };
    // In "\"abc\" abc" the hit at index 1 lies in the string and is passed over, so the answer is
    // 6. An empty pattern matches at the first position that counts as outside.
    for (const row &r : rows)
        EXPECT_EQ(str_find_unquoted(r.text, r.pattern, r.language), r.expected) << show(r.text);
}

TEST(Quoting, FindStop)
{
    struct row { const char *text, *stops; int c_flag; int expected; };   // index or -1
    // Flag 0 makes the percent sign a quote, flag 1 does not. The same text "%a, b%, c" therefore
    // stops at index 6 with 0, behind the closing percent, and at index 2 with 1.
    const row rows[] = {
        {"f(a, b), c", ",", 1, 7},
        {"%a, b%, c", ",", 0, 6},
        {"%a, b%, c", ",", 1, 2},
        {"\"a,b\", c", ",", 1, 5},
        {"\"\", c", ",", 1, 2},
        {"\"a\\\",\", c", ",", 1, 6},
        {"'x', c", ",", 0, 3},
        {"a'b, c", ",", 0, 3},          // a lone tick is an ordinary character
        {"(a, b", ",", 1, -1},          // unclosed bracket
        {"\"abc, d", ",", 1, -1},        // unclosed string
        {"a b c", " ", 1, -1},           // only the five closing characters stop
        {"x[1;2]; y", ";", 1, 6},
        {"g({a}) }", "}", 1, 7},
    };
    for (const row &r : rows) {
        // A closing character inside an open bracket does not stop the scan: in "g({a}) }" the
        // brace at index 4 closes the inner one, and the stop is the brace at 7. An unclosed
        // bracket or string gives a null pointer, turned into -1 here.
        const char *hit = str_find_stop(r.text, r.stops, r.c_flag);
        EXPECT_EQ(hit ? int(hit - r.text) : -1, r.expected) << show(r.text) << " flag " << r.c_flag;
    }
    EXPECT_EQ(str_find_stop(nullptr, ",", 1), nullptr);
}

TEST(Quoting, CutLine)
{
    std::string text(30, 'a');
    // The only blank is at index 20, well past the width of 10 used below, so the soft and the
    // hard cut must give different answers.
    text[20] = ' ';
    char head[64], rest[64];
    // With no separator inside the width, the soft cut goes on to the next one and lets the head
    // grow too long. The blank is in the second set, whose characters end the head: 21 characters,
    // the blank included.
    EXPECT_EQ(str_cut_line(text.c_str(), "", " ", 10, 6, head, rest), 1);
    EXPECT_EQ(std::string(head), text.substr(0, 21));
    EXPECT_EQ(std::string(rest), text.substr(21));
    // The hard cut never exceeds the width here: it breaks the run of letters after 10 characters
    // and returns 1 to say so.
    EXPECT_EQ(str_cut_line_hard(text.c_str(), "", " ", 10, 6, head, rest), 1);
    EXPECT_EQ(std::string(head), text.substr(0, 10));
    EXPECT_EQ(std::string(rest), text.substr(10));

    // Now the blank is in the first set, whose characters begin the rest. The head has 20
    // characters and the rest starts with the blank.
    EXPECT_EQ(str_cut_line(text.c_str(), " ", "", 10, 6, head, rest), 1);
    EXPECT_EQ(std::string(head), text.substr(0, 20));
    EXPECT_EQ(std::string(rest), text.substr(20));

    struct row { const char *text, *before, *after; int width, language, result; const char *head, *rest; };
    // In "aa bb cc dd" with width 7 the last blank that fits is at index 5, giving a head of 6
    // characters. Where no cut is possible the result is 0, the head is empty and the rest holds
    // the whole text. In the last row the comma is in both sets, and it begins the rest instead of
    // ending the head.
    const row rows[] = {
        {"short", "", " ", 10, 6, 1, "short", ""},
        {"aa bb cc dd", "", " ", 7, 6, 1, "aa bb ", "cc dd"},
        {"aa bb cc dd", " ", "", 7, 6, 1, "aa bb", " cc dd"},
        {"aa \"b c d\" e", "", " ", 8, 6, 1, "aa ", "\"b c d\" e"},   // blanks in the string don't count
        {"abcdefghij", "", " ", 5, 6, 0, "", "abcdefghij"},          // no separator
        {"abcdefghi ", "", " ", 5, 6, 0, "", "abcdefghi "},          // nothing after the cut
        {"a,b,c,d,e,f", ",", ",", 4, 6, 1, "a,b", ",c,d,e,f"},
    };
    for (const row &r : rows) {
        EXPECT_EQ(str_cut_line(r.text, r.before, r.after, r.width, r.language, head, rest), r.result)
            << show(r.text);
        EXPECT_STREQ(head, r.head) << show(r.text);
        EXPECT_STREQ(rest, r.rest) << show(r.text);
    }

    // Tick quoting splits a long string with the concatenation operator.
    std::string line = "ab = \"" + std::string(33, 's') + "\"";
    // The string runs from index 5 to 39, so the cut at 20 is sure to fall inside it. The two
    // expectations below mean nothing if this length changes.
    ASSERT_EQ(line.size(), 40u);
    EXPECT_EQ(str_cut_line(line.c_str(), "", " ", 20, 0, head, rest), 1);
    // The closing quote is added after the 20 characters, so the head is one longer than the
    // width. The rest begins with the operator and a new opening quote, which keeps both halves
    // valid strings.
    EXPECT_EQ(std::string(head), line.substr(0, 20) + "\"");
    EXPECT_EQ(std::string(rest), "&\"" + line.substr(20));

    // The hard cut keeps the soft one when it fits.
    EXPECT_EQ(str_cut_line_hard("aa bb cc dd", "", " ", 7, 6, head, rest), 0);
    EXPECT_STREQ(head, "aa bb ");
    EXPECT_EQ(str_cut_line_hard("abc", "", " ", 7, 6, head, rest), 0);
    EXPECT_STREQ(head, "abc");
    EXPECT_STREQ(rest, "");
    EXPECT_EQ(str_cut_line_hard("abcdefghij", "", " ", 4, 6, head, rest), 1);
    EXPECT_STREQ(head, "abcd");
    EXPECT_STREQ(rest, "efghij");
    // The text may be cut into its own buffer.
    char own[32] = "abcd efgh ijkl";
    // Writing the head overwrites the source, so the rest must still come out complete. Within 6
    // characters the only blank is at index 4, hence a head of 5.
    EXPECT_EQ(str_cut_line(own, "", " ", 6, 6, own, rest), 1);
    EXPECT_STREQ(own, "abcd ");
    EXPECT_STREQ(rest, "efgh ijkl");
    // This buffer outlives the single calls, so the test releases it at the end. It is passed by
    // address because freeing must also clear the pointer.
    text_buffer_free(&cut_line_buffer);
    EXPECT_EQ(cut_line_buffer, nullptr);
}

TEST(Quoting, NextWord)
{
    // result is 1 for a sound word and 0 for one with faulty brackets. errors counts the messages
    // the call must give, one for each faulty row here.
    struct row { const char *text, *separators; int language, result, errors; const char *word, *rest; };
    // A closing bracket that matches nothing is left out of the word: "a)" gives "a" and "(a]) ,
    // b" gives "(a) ". An opening one without its partner stays. Blanks before the word and at the
    // end of the text go, while those before the separator and at the start of the rest are kept.
    const row rows[] = {
        {"(a, b), c", ",", 6, 1, 0, "(a, b)", " c"},
        {"a)", ",", 6, 0, 1, "a", ""},
        {"(a", ",", 6, 0, 1, "(a", ""},
        {"  x , y  ", ",", 6, 1, 0, "x ", " y"},
        {"\"a,b\", c", ",", 6, 1, 0, "\"a,b\"", " c"},
        {"\"a\\\",b\", c", ",", 6, 1, 0, "\"a\\\",b\"", " c"},
        {"'x' , c", ",", 6, 1, 0, "'x' ", " c"},
        {"x'first, c", ",", 0, 1, 0, "x'first", " c"},
        {"a %b, c% , d", ",", 0, 1, 0, "a %b, c% ", " d"},
        {"", ",", 6, 1, 0, "", ""},
        {"[a, {b; c}]; d", ";", 6, 1, 0, "[a, {b; c}]", " d"},
        {"(a]) , b", ",", 6, 0, 1, "(a) ", " b"},
    };
    for (const row &r : rows) {
        char word[64], rest[64];
        // The start value is neither of the two results, so a call that did not deliver one would
        // show.
        int result = -1;
        int errors = count_messages("ERRPARENT", [&] {
            result = str_next_word(r.text, r.separators, word, rest, r.language);
        });
        EXPECT_EQ(result, r.result) << show(r.text);
        EXPECT_EQ(errors, r.errors) << show(r.text);
        EXPECT_STREQ(word, r.word) << show(r.text);
        EXPECT_STREQ(rest, r.rest) << show(r.text);
        // the same into strings, the rest given as the text itself
        std::string text = r.text, word_text = "junk";
        int string_result = -1;
        int string_errors = count_messages("ERRPARENT", [&] {
            string_result = str_next_word(text, r.separators, word_text, text, r.language);
        });
        EXPECT_EQ(string_result, r.result) << show(r.text);
        EXPECT_EQ(string_errors, r.errors) << show(r.text);
        EXPECT_EQ(word_text, r.word) << show(r.text);
        EXPECT_EQ(text, r.rest) << show(r.text);
    }
    // A text holding a NUL is read up to it.
    std::string word_text, rest_text;
    // The length 9 covers the inner NUL and the literal's own terminator, which a string built
    // without a length would not hold. The second comma lies behind the NUL and must not be seen.
    EXPECT_EQ(str_next_word(std::string("a, b\0, c", 9), ",", word_text, rest_text, 6), 1);
    EXPECT_EQ(word_text, "a");
    EXPECT_EQ(rest_text, " b");
    // Deep nesting is handled whole.
    std::string deep = std::string(200, '(') + "x" + std::string(200, ')') + ", y";
    char word[512], rest[64];
    EXPECT_EQ(str_next_word(deep.c_str(), ",", word, rest, 6), 1);
    // The word is 200 opening brackets, the x and 200 closing ones, 401 characters in all.
    EXPECT_EQ(std::string(word), deep.substr(0, 401));
    // Nesting around the depth the scan holds without the heap, each level
    // a separator inside that must not cut, then an unclosed level.
    for (const size_t depth : {14, 15, 16, 17}) {
        std::string nested;
        // Depth 2 would give (a,(a,"q,")), so there is a comma at each level and one in the
        // innermost string. A level lost by the scan would cut at one of them.
        for (size_t i = 0; i < depth; ++i)
            nested += "(a,";
        nested += "\"q,\"" + std::string(depth, ')');
        std::string nested_word, nested_rest;
        EXPECT_EQ(str_next_word(nested + ", z", ",", nested_word, nested_rest, 6), 1) << depth;
        EXPECT_EQ(nested_word, nested) << depth;
        EXPECT_EQ(nested_rest, " z") << depth;
        const std::string open_text = std::string(depth, '[') + "b";
        EXPECT_EQ(str_next_word(open_text, ",", nested_word, nested_rest, 6), 0) << depth;
    }
}

// The one-pass split gives the words of str_next_word called on each rest
// in turn, with the same messages.
TEST(Quoting, SplitWordsAsNextWord)
{
    struct row { const char *text, *separators; int language; };
    const row rows[] = {
        {"(a, b), c", ",", 6},     {"a, b ,c", ",", 6},       {"a,,b", ",", 6},       {",a", ",", 6},
        {"a,", ",", 6},            {"a)", ",", 6},            {"(a", ",", 6},         {"a), b, c(", ",", 6},
        {"  x , y  ", ",", 6},     {"\"a,b\", c", ",", 6},     {"'x' , 'y,z'", ",", 6}, {"x'first, c", ",", 0},
        {"a %b, c% , d", ",", 0},  {"", ",", 6},              {"   ", ",", 6},        {"[a, {b; c}]; d", ";", 6},
        {"(a]) , b", ",", 6},      {"M[1,2], f(x, (y, z))", ",", 6}, {"a;b,c", ";,", 6},
    };
    for (const row &r : rows) {
        std::vector<std::string> expected;
        int expected_result = 1;
        const int expected_errors = count_messages("ERRPARENT", [&] {
            std::string text = r.text;
            // A blank text has to give no words at all, but str_next_word returns one empty word
            // for an empty text. The loop therefore must not start on it, and the same test is
            // repeated for each rest.
            if (text.find_first_not_of(" \t") == std::string::npos)
                text.clear();
            // An empty word between separators counts, one after the last separator does not:
            // "a,,b" gives three words, "a," only one because its rest is empty.
            while (!text.empty()) {
                std::vector<char> word(text.size() + 1), rest(text.size() + 1);
                // One faulty word makes the result of the whole split 0, and later sound words do
                // not set it back.
                if (str_next_word(text.c_str(), r.separators, word.data(), rest.data(), r.language) == 0)
                    expected_result = 0;
                expected.push_back(word.data());
                text = rest.data();
                if (text.find_first_not_of(" \t") == std::string::npos)
                    text.clear();
            }
        });
        std::vector<std::string> words;
        int result = -1;
        const int errors =
            count_messages("ERRPARENT", [&] { result = str_split_words(r.text, r.separators, words, r.language); });
        EXPECT_EQ(words, expected) << show(r.text);
        EXPECT_EQ(result, expected_result) << show(r.text);
        EXPECT_EQ(errors, expected_errors) << show(r.text);
    }
    // A long list is cut whole, each word once.
    std::string list;
    // Each item has a comma inside its brackets and two more characters' worth of trap in the
    // quoted "a,b", so a cut at the wrong depth would change the count of 50000.
    for (int i = 0; i < 50000; ++i)
        list += (i ? ", f(" : "f(") + std::to_string(i) + ", \"a,b\")";
    std::vector<std::string> words;
    EXPECT_EQ(str_split_words(list.c_str(), ",", words, 6), 1);
    // ASSERT ends the test here on a wrong count, before the last word is read by index.
    ASSERT_EQ(words.size(), 50000u);
    EXPECT_EQ(words[0], "f(0, \"a,b\")");
    EXPECT_EQ(words[49999], "f(49999, \"a,b\")");
}

// The quiet split gives no message and stops before the first word whose
// cut is faulty: its words, then str_next_word called on what it left and
// on each rest in turn, give the words and messages of str_next_word over
// the whole text.
TEST(Quoting, QuietSplitLeavesTheFaultyWordToNextWord)
{
    // quiet_words is the number of words the quiet split must deliver before it stops. In "x, a),
    // b, c(" that is 1, as the second word has a stray bracket.
    struct row { const char *text; int language; size_t quiet_words; };
    const row rows[] = {
        {"(a, b), c", 6, 2}, {"a,,b", 6, 3},        {"a)", 6, 0},           {"(a", 6, 0},
        {"x, a), b, c(", 6, 1}, {"\"a,b\", (c", 6, 1}, {"'x' , 'y,z'", 6, 2}, {"x'first, c", 0, 2},
        {"a %b, c% , d", 0, 2}, {"", 6, 0},          {"   ", 6, 0},          {"(\"s\") 1, (\"t\" 2, (3) 3", 6, 1},
    };
    // str_next_word on the text, then on each rest while it is not blank.
    const auto cut_each = [](std::string text, int language, std::vector<std::string> &out) {
        while (text.find_first_not_of(" \t") != std::string::npos) {
            std::vector<char> word(text.size() + 1), rest(text.size() + 1);
            str_next_word(text.c_str(), ",", word.data(), rest.data(), language);
            out.push_back(word.data());
            text = rest.data();
        }
    };
    for (const row &r : rows) {
        std::vector<std::string> expected;
        const int expected_errors = count_messages("ERRPARENT", [&] { cut_each(r.text, r.language, expected); });
        std::vector<std::string> words;
        // The split must overwrite this even when nothing is left. Otherwise the text would be cut
        // below as further input and its words would spoil the comparison.
        std::string rest = "not cleared";
        EXPECT_EQ(count_messages("ERRPARENT", [&] { str_split_words_sound(r.text, ",", words, rest, r.language); }), 0)
            << show(r.text);
        EXPECT_EQ(words.size(), r.quiet_words) << show(r.text);
        // As the quiet split gave no message, those counted here must equal the ones for the whole
        // text. A fault swallowed by the quiet split would make the count too low.
        const int errors = count_messages("ERRPARENT", [&] { cut_each(rest, r.language, words); });
        EXPECT_EQ(words, expected) << show(r.text);
        EXPECT_EQ(errors, expected_errors) << show(r.text);
    }
}

// Over the parenthesised lists of real headers (parameter lists, macro
// arguments, casts): the one-pass split agrees with str_next_word.
TEST(Quoting, SplitWordsOverSystemHeaders)
{
    int lists = 0;
    for (const char *path : {"/usr/include/stdio.h", "/usr/include/stdlib.h", "/usr/include/string.h",
                             "/usr/include/signal.h", "/usr/include/unistd.h"}) {
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A stack of the open brackets' positions, so lists are compared from the inside out: f(a,
        // (b)) gives "b" first and then "a, (b)". A closing bracket with nothing open is passed
        // over.
        std::vector<size_t> opened;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                opened.push_back(i);
            } else if (text[i] == ')' && !opened.empty()) {
                const size_t start = opened.back() + 1;
                // The position is taken off before a list may be skipped, which keeps the stack in
                // step with the text.
                opened.pop_back();
                std::string inside = text.substr(start, i - start);
                if (inside.find_first_of("\n\"'") != std::string::npos)
                    continue;   // one line, no quotes: what a list of the script holds
                std::vector<std::string> expected;
                std::string rest = inside;
                // The messages of both ways are caught only to keep them out of the test output.
                // Just the words are compared here, not the results or the number of messages.
                testing::internal::CaptureStderr();
                while (rest.find_first_not_of(" \t") != std::string::npos) {
                    std::vector<char> word(rest.size() + 1), tail(rest.size() + 1);
                    str_next_word(rest.c_str(), ",", word.data(), tail.data(), 6);
                    expected.push_back(word.data());
                    rest = tail.data();
                }
                std::vector<std::string> words;
                str_split_words(inside.c_str(), ",", words, 6);
                testing::internal::GetCapturedStderr();
                EXPECT_EQ(words, expected) << path << ": " << inside;
                ++lists;
            }
        }
    }
    // Guards against a test that passes because hardly any list was found.
    EXPECT_GT(lists, 500);
}

TEST(Quoting, ListElement)
{
    struct row { const char *text; int n, result, errors; const char *expected; };
    // Elements count from 1, and an empty one counts too: "[1, 2,]" has a third. Asking for the
    // third of "[1, 2]" gives 0 and a message but still leaves the last element, "2", in out. A
    // text without brackets is a list of one.
    const row rows[] = {
        {"[1, 2, 3]", 2, 1, 0, "2"},
        {"[1, 2, 3]", 1, 1, 0, "1"},
        {"[1, 2, 3]", 3, 1, 0, "3"},
        {"[1, 2,]", 3, 1, 0, ""},
        {"[1, 2]", 3, 0, 1, "2"},
        {"abc", 1, 1, 0, "abc"},
        {"  ", 1, 1, 0, ""},
        {"[(1, 2), \"a,b\"]", 2, 1, 0, "\"a,b\""},
        {"[,5]", 2, 1, 0, "5"},
        {"[,5]", 1, 1, 0, ""},
    };
    for (const row &r : rows) {
        char out[64];
        int result = -1;
        int errors = count_messages("ELEMLISTE", [&] { result = list_element(r.text, r.n, out, 6); });
        EXPECT_EQ(result, r.result) << show(r.text) << " " << r.n;
        EXPECT_EQ(errors, r.errors) << show(r.text) << " " << r.n;
        EXPECT_STREQ(out, r.expected) << show(r.text) << " " << r.n;
    }
    // Long lists are worked on whole.
    std::string big = "[" + std::string(70000, 'a') + ", b]";
    // The output gets the size of the whole list, because the call is told no limit. The wanted
    // element comes after 70000 characters, so a fixed working buffer smaller than that would lose
    // it.
    std::string out(big.size(), '\0');
    EXPECT_EQ(list_element(big.c_str(), 2, out.data(), 6), 1);
    EXPECT_STREQ(out.c_str(), "b");
}

TEST(Quoting, SplitComment)
{
    struct row { const char *text, *marker; int c_flag, result; const char *code, *comment; };
    // The marker goes into neither part, and only the first one outside quotes cuts. With flag 1
    // the escaped quote in "a\"//" keeps the string open, so the marker in it is skipped. Without
    // a marker the result is 0 and code holds the whole text.
    const row rows[] = {
        {"x := \"a -- b\"; -- note", "--", 0, 1, "x := \"a -- b\"; ", " note"},
        {"c := '-'; -- n", "--", 0, 1, "c := '-'; ", " n"},
        {"c := '\"'; -- n", "--", 0, 1, "c := '\"'; ", " n"},
        {"x'first -- n", "--", 0, 1, "x'first ", " n"},
        {"s = \"a\\\"//\"; // n", "//", 1, 1, "s = \"a\\\"//\"; ", " n"},
        {"c = '/'; // n", "//", 1, 1, "c = '/'; ", " n"},
        {"no comment", "--", 0, 0, "no comment", ""},
        {"", "--", 0, 0, "", ""},
        {"a -- b -- c", "--", 0, 1, "a ", " b -- c"},
    };
    for (const row &r : rows) {
        char code[64], comment[64];
        EXPECT_EQ(split_comment(r.text, r.marker, code, comment, r.c_flag), r.result) << show(r.text);
        EXPECT_STREQ(code, r.code) << show(r.text);
        EXPECT_STREQ(comment, r.comment) << show(r.text);
    }
}

TEST(QuotingDeathTest, EmptyCommentMarkerIsAnInternalError)
{
    char code[8], comment[8];
    // EXPECT_EXIT runs the call in a child process, so its exit with status 9 does not end the
    // test program. The code is looked for on the child's error stream.
    EXPECT_EXIT(split_comment("a", "", code, comment, 0), testing::ExitedWithCode(9), "ERRINTFCT");
}

TEST(Quoting, TextBuffer)
{
    // A null buffer asks for a new one, and a small request is raised to 20480.
    text_buffer *b = text_buffer_reserve(nullptr, 10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 20480);
    EXPECT_EQ(text_buffer_reserve(b, 20000), b);
    EXPECT_EQ(b->size, 20480);
    // Growing adds 100 to the request. The returned pointer is not used, so the structure itself
    // must stay where it is while its size changes.
    text_buffer_reserve(b, 30000);
    EXPECT_EQ(b->size, 30100);
    b->data[30099] = 'x';   // the whole size is usable
    text_buffer_free(&b);
    EXPECT_EQ(b, nullptr);
    // The first call has cleared b, so this one gets a null buffer and the next a null address.
    // Both must do nothing.
    text_buffer_free(&b);
    text_buffer_free(nullptr);
}
