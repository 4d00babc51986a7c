// Plain text utilities.
#include "textutil.h"
#include "sysio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A null text is shown as a word of its own, because it cannot be appended to a string.
std::string show(const char *t) { return t ? std::string("«") + t + "»" : "(none)"; }
}

TEST(TextUtil, SkipBlanksTrimPadSub)
{
    int32_t lead = -1, length = -1;
    const char *text = "  ab\t";
    // lead counts the blanks skipped, and length covers the text up to its last character that is
    // not blank. Both start at -1, so a count left unset would show.
    EXPECT_EQ(str_skip_blanks(text, &lead, &length), text + 2);
    EXPECT_EQ(lead, 2);
    EXPECT_EQ(length, 2);
    // For a text of blanks only, all three count as leading and the length is 0.
    str_skip_blanks(" \t ", &lead, &length);
    EXPECT_EQ(lead, 3);
    EXPECT_EQ(length, 0);

    char buf[64] = "  a b \t";
    const char *after = str_trim(buf, buf);   // in place
    EXPECT_STREQ(buf, "a b");
    // The result points into the source, just behind the last character kept: index 5 there,
    // although the trimmed text is only 3 long.
    EXPECT_EQ(after, buf + 5);

    struct pad_row { const char *text; char fill; int width; const char *expected; };
    // A width below the length cuts the text, and a negative one acts like 0.
    const pad_row pads[] = {{"abc", '.', 5, "abc.."}, {"abc", '.', 2, "ab"}, {"abc", '.', 0, ""},
                            {"abc", '.', -3, ""}, {"", '-', 3, "---"}};
    for (const pad_row &r : pads) {
        char out[16];
        str_pad(r.text, r.fill, r.width, out);
        EXPECT_STREQ(out, r.expected) << r.text << " " << r.width;
    }

    struct sub_row { const char *text; int first, count; const char *expected; };
    // first counts from 1, so 3 and 2 on "abcdef" give "cd". A count reaching past the end is cut,
    // and a start behind the end gives an empty text.
    const sub_row subs[] = {{"abcdef", 3, 2, "cd"}, {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""},
                            {"abcdef", 1, 0, ""}, {"", 1, 3, ""}, {"abcdef", 1, 6, "abcdef"}};
    for (const sub_row &r : subs) {
        char out[16];
        str_sub(r.text, r.first, r.count, out);
        EXPECT_STREQ(out, r.expected) << r.text << " " << r.first << " " << r.count;
    }
}

TEST(TextUtil, FindAndCompare)
{
    struct row { const char *text, *pattern; int exact, nocase; };
    // An empty pattern is found at 0 in "abc" but not in an empty text, where the result is -1.
    const row rows[] = {
        {"hello world", "world", 6, 6}, {"hello", "LL", -1, 2}, {"abc", "", 0, 0},
        {"", "", -1, -1}, {"ab", "abc", -1, -1}, {"aXbxc", "xc", 3, 3},
    };
    for (const row &r : rows) {
        EXPECT_EQ(str_find(r.text, r.pattern), r.exact) << r.text << "/" << r.pattern;
        EXPECT_EQ(str_find_nocase(r.text, r.pattern), r.nocase) << r.text << "/" << r.pattern;
        EXPECT_EQ(str_find_upper(r.text, r.pattern), r.nocase) << r.text << "/" << r.pattern;
    }
    struct cmp_row { const char *a, *b; int expected; };
    // The sign alone is not enough, as the exact difference is checked. Letters equal but for case
    // are passed over, and the first real difference is taken from the characters as written: 'C'
    // - 'd' is -33, not the -1 that folding both would give. A text that ends early counts as 0
    // there.
    const cmp_row cmps[] = {{"Abc", "aBC", 0}, {"abd", "abc", 'd' - 'c'}, {"abC", "abd", 'C' - 'd'},
                            {"abc", "ab", 'c'}, {"ab", "abc", -'c'}, {"", "", 0}};
    for (const cmp_row &r : cmps)
        EXPECT_EQ(str_compare_nocase(r.a, r.b), r.expected) << r.a << "/" << r.b;
}

TEST(TextUtil, BlanksAndCase)
{
    // Squeezing drops the blanks at both ends and turns each run into one. Detabbing replaces each
    // tab by one blank and keeps the length, so "\tx\t\ty " becomes " x  y ".
    struct row { const char *text; int upper; const char *squeezed, *detabbed; };
    const row rows[] = {
        {"  a   b ", 1, "A B", "  A   B "},
        {"\tx\t\ty ", 0, "x y", " x  y "},
        {"", 1, "", ""},
    };
    for (const row &r : rows) {
        char out[32];
        str_squeeze_blanks(r.text, out, r.upper);
        EXPECT_EQ(std::string(out), r.squeezed) << show(r.text);
        str_detab(r.text, out, r.upper);
        EXPECT_EQ(std::string(out), r.detabbed) << show(r.text);
    }
    char text[] = "aZ_1q";
    str_upper(text);
    EXPECT_STREQ(text, "AZ_1Q");
    str_lower(text);
    EXPECT_STREQ(text, "az_1q");
}

TEST(TextUtil, PackDeclaration)
{
    struct row { const char *text; int upper, dollar; const char *expected; };
    // Inside the parentheses a run of blanks shrinks to one and those right after the opening one
    // go, but the blank before the closing one stays: "f(int a )". The dollar sign is dropped
    // unless its flag is set.
    const row rows[] = {
        {"f ( int  a )", 0, 0, "f(int a )"},
        {"f ( int  a )", 1, 0, "F(INT A )"},
        {"g ( $x)", 0, 0, "g(x)"},
        {"g ( $x)", 0, 1, "g($x)"},
        {"unsigned  int x", 0, 0, "unsignedintx"},   // blanks outside parentheses go
        {"h(a,\tb)", 0, 0, "h(a, b)"},   // a tab after an ordinary character inside
    };
    for (const row &r : rows) {
        char out[32];
        str_pack_declaration(r.text, out, r.upper, r.dollar);
        EXPECT_EQ(std::string(out), r.expected) << show(r.text);
    }
}

TEST(TextUtil, SplitAtAndQuotes)
{
    char head[32], tail[32];
    // The cut is at the first character found in the set, here the = at index 3, and that
    // character stays at the start of the tail.
    EXPECT_EQ(str_split_at_set("key=val;x", ";=", head, tail), 1);
    EXPECT_STREQ(head, "key");
    EXPECT_STREQ(tail, "=val;x");
    EXPECT_EQ(str_split_at_set("plain", ";=", head, tail), 0);
    EXPECT_STREQ(head, "plain");
    EXPECT_STREQ(tail, "");

    // Unlike the cut at a set, this one drops the separator. The second "::" stays in the tail.
    EXPECT_EQ(str_split_at("a::b::c", "::", head, tail), 1);
    EXPECT_STREQ(head, "a");
    EXPECT_STREQ(tail, "b::c");
    // With no separator the whole text lands in the tail and the head is empty, the reverse of
    // str_split_at_set.
    EXPECT_EQ(str_split_at("abc", "::", head, tail), 0);
    EXPECT_STREQ(head, "");
    EXPECT_STREQ(tail, "abc");

    EXPECT_EQ(str_trim_replace_quotes("  \"abc\" ", head, '#'), '"');
    EXPECT_STREQ(head, "#abc#");
    // The result is the last character of the trimmed text, not the first: 'x' here. Only quotes
    // are replaced, so the x itself stays.
    EXPECT_EQ(str_trim_replace_quotes("'x", head, '_'), 'x');
    EXPECT_STREQ(head, "_x");
}

TEST(TextUtil, SplitWordAndFormat)
{
    struct row { const char *text; bool quoted; const char *word, *rest; };
    // The word is upper-cased, the rest is not, and the rest loses the blanks at both its ends but
    // keeps those inside. Where a text starts with a quote or a dot, split_word finds no word and
    // leaves everything in the rest, while split_word_quoted takes it as part of the word.
    const row rows[] = {
        {"  abc_1 = x", false, "ABC_1", "= x"},
        {"=x", false, "", "=x"},
        {"ab(c)", false, "AB", "(c)"},
        {"$v1 rest of  it ", false, "$V1", "rest of  it"},
        {"", false, "", ""},
        {"\"ab\" c", false, "", "\"ab\" c"},
        {"\"ab\" c", true, "\"AB\"", "c"},
        {".end x", true, ".END", "x"},
        {".end x", false, "", ".end x"},
        {" \t ", false, "", ""},
        {"abc", false, "ABC", ""},
        {"a \t b c", false, "A", "b c"},
        {"ab+c", false, "AB", "+c"},
    };
    for (const row &r : rows) {
        char word[32], rest[32];
        (r.quoted ? split_word_quoted : split_word)(r.text, word, rest);
        EXPECT_STREQ(word, r.word) << show(r.text);
        EXPECT_STREQ(rest, r.rest) << show(r.text);
    }
    struct fmt_row { const char *text, *expected; };
    // Only the first word is upper-cased. The blanks behind it become one, even with nothing after
    // them, but none is added to "end".
    const fmt_row fmts[] = {{"  move   a  b", "MOVE a  b"}, {"end   ", "END "}, {"end", "END"}, {"", ""}};
    for (const fmt_row &r : fmts) {
        char out[32];
        str_fmt_begin(r.text, out);
        EXPECT_STREQ(out, r.expected) << show(r.text);
    }
}

TEST(TextUtil, MakeIdentifier)
{
    struct row { const char *text; bool alnum; const char *expected; };
    // In "1a-b..c" the leading digit goes, the - becomes an underscore and the two dots share one.
    // Underscores already in the text are kept by the plain form, whereas the other drops leading
    // ones and merges runs. No underscore is made for a bad character at the end.
    const row rows[] = {
        {"1a-b..c", false, "a_b_c"},
        {"__a__b", true, "a_b"},
        {"__a__b", false, "__a__b"},
        {"my file.pts", false, "my_file_pts"},
        {"x-", false, "x"},
        {"a9", false, "a9"},
    };
    for (const row &r : rows) {
        char out[32];
        (r.alnum ? make_identifier_alnum : make_identifier)(r.text, out);
        EXPECT_STREQ(out, r.expected) << show(r.text);
    }
}

TEST(TextUtil, MakeIdentifierOfNothingReportsSyntaxError)
{
    // emit_error counts and shows the message; it goes to the standard error
    // stream (the listing is not open here).
    testing::internal::CaptureStderr();
    // The old content must be replaced by an empty text, since nothing in "--" can be used.
    char out[8] = "junk";
    make_identifier("--", out);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(out, "");
    EXPECT_NE(err.find("ASYNTAXER"), std::string::npos) << err;
}

TEST(TextUtil, PathEqualN)
{
    struct row { const char *a, *b; int n, expected; };
    // 0 means equal. Slash and backslash match, a doubled separator counts as one, and a drive is
    // ignored when only one path has it, but c: and d: differ. With n at 3, "/a/b" and "/a/c" are
    // equal because they part at the fourth character.
    const row rows[] = {
        {"c:/a//b", "/a\\b", 7, 0},
        {"/a/b", "c:\\a\\b", 4, 0},
        {"c:/a", "d:/a", 4, 1},
        {"/a/b", "/a/c", 4, 1},
        {"/a/b", "/a/c", 3, 0},
        {"/A", "/a", 2, 1},
        {"c:", "/x", 2, 0},
        {"/ab", "/a", 3, 1},
        {"/a", "/a", 10, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(path_equal_n(r.a, r.b, r.n), r.expected) << r.a << " " << r.b << " " << r.n;
}

TEST(TextUtil, BoundedConcatenation)
{
    // Static, which keeps a buffer of this size off the stack. These calls are given no size, so
    // the destination has to hold TEXT_BUFFER_SIZE.
    static char buffer[TEXT_BUFFER_SIZE];
    std::string base(61430, 'a');
    xstrcpy(buffer, base.c_str(), nullptr);
    xstrcat(buffer, "0123456789abcdefghij", nullptr);
    // The buffer keeps its terminator: 61439 characters at most.
    EXPECT_EQ(strlen(buffer), TEXT_MAX_LENGTH);
    // From 61430 to the limit of 61439 there is room for 9 of the 20 characters.
    EXPECT_EQ(std::string(buffer + 61430), "012345678");

    std::string huge(70000, 'z');
    xstrcpy(buffer, "x", huge.c_str(), "tail", nullptr);
    EXPECT_EQ(strlen(buffer), TEXT_MAX_LENGTH);
    EXPECT_EQ(buffer[0], 'x');

    xstrcpy(buffer, "a", "b", "c", nullptr);
    EXPECT_STREQ(buffer, "abc");
    xstrcat(buffer, "d", nullptr);
    EXPECT_STREQ(buffer, "abcd");

    char *joined = str_concat_alloc("p", "q", "r", nullptr);
    EXPECT_STREQ(joined, "pqr");
    mem_free(joined);
    // A null first argument ends the list at once. The result is still an allocated empty text
    // that has to be freed.
    joined = str_concat_alloc(nullptr, nullptr);
    EXPECT_STREQ(joined, "");
    mem_free(joined);
    // The allocated form is cut at the same limit, although its source has 70000 characters.
    joined = str_concat_alloc(huge.c_str(), "x", nullptr);
    EXPECT_EQ(strlen(joined), TEXT_MAX_LENGTH);
    mem_free(joined);
}

TEST(TextUtilDeathTest, ConcatenationMisuseIsAnInternalError)
{
    static char buffer[TEXT_BUFFER_SIZE] = "abc";
    EXPECT_EXIT(xstrcat(buffer, buffer, nullptr), testing::ExitedWithCode(9), "ERRINTFCT");
    // By the time the second text would be read, "x" has already been written over it, so the
    // destination may not appear among the sources.
    EXPECT_EXIT(xstrcpy(buffer, "x", buffer, nullptr), testing::ExitedWithCode(9), "ERRINTFCT");
    EXPECT_EXIT(xstrcpy(nullptr, "x", nullptr), testing::ExitedWithCode(9), "ERRINTFCT");
}

TEST(TextUtil, ReplaceWord)
{
    struct row { const char *text, *word, *replacement, *expected; };
    // A word counts only when it stands alone, so the x in "xy" or "x_ab" is left. An empty word
    // replaces nothing.
    const row rows[] = {
        {"x xy x", "x", "z", "z xy z"},
        {"x+1", "x", "q", "q+1"},
        {"x+x", "x", "(x)", "(x)+(x)"},          // terminates: the replacement is not searched
        {"ab_x x_ab x", "x", "longer", "ab_x x_ab longer"},
        {"abc abc", "abc", "d", "d d"},
        {"xx x", "x", "", "xx "},
        {"none here", "x", "y", "none here"},
        {"x", "", "y", "x"},
        // An occurrence right after a replacement is judged by the
        // replacement's last character.
        {"(P)(P)", "(P)", "a", "a(P)"},
        {"(P)(P)", "(P)", "[a]", "[a][a]"},
        {"P.P", "P", "q", "q.q"},
        {"P", "P", "", ""},
        {"a P b P", "P", "P P", "a P P b P P"},
    };
    for (const row &r : rows) {
        char text[64];
        strcpy(text, r.text);
        // No size is passed, so nothing tells the call that the array has 64 bytes. The rows must
        // stay short enough by themselves.
        str_replace_word(text, r.word, r.replacement);
        EXPECT_STREQ(text, r.expected) << show(r.text) << " " << r.word << " -> " << r.replacement;
    }
    // Growth stops at the buffer's size.
    char small[12] = "x x x x";
    // Three replacements and two blanks are 11 characters, which with the terminator fill all 12.
    // The last blank and x are dropped.
    str_replace_word(small, "x", "yyy", sizeof small);
    EXPECT_STREQ(small, "yyy yyy yyy");
    // A replacement cut at the limit ends the text there.
    char cut[8] = "x x";
    // After "abcde" and the blank only one character fits before the terminator, hence the single
    // a.
    str_replace_word(cut, "x", "abcde", sizeof cut);
    EXPECT_STREQ(cut, "abcde a");
    char shorter[8] = "xxx yy";
    str_replace_word(shorter, "xxx", "z", sizeof shorter);
    EXPECT_STREQ(shorter, "z yy");
    // Many occurrences in a long text, each replaced once.
    std::string many;
    for (int i = 0; i < 200000; ++i)
        many += i ? " + P" : "P";
    // Each P grows to three characters, so three times the length covers even a text made of
    // nothing else. The extra one is for the terminator.
    std::vector<char> buffer(many.size() * 3 + 1);
    memcpy(buffer.data(), many.c_str(), many.size() + 1);
    str_replace_word(buffer.data(), "P", "abc", buffer.size());
    std::string expected;
    for (int i = 0; i < 200000; ++i)
        expected += i ? " + abc" : "abc";
    EXPECT_EQ(std::string(buffer.data()), expected);
}
