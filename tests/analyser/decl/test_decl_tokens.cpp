// Tokens of the declaration scanner through decl_run -tokens: template
// brackets, captured texts, literals and their suffixes, line markers.
#include "decl_run_support.h"

#include <gtest/gtest.h>

namespace {

std::string tokens(const std::string &text, const std::string &first = "")
{
    return decl_run_text(text, {"-tokens"}, first).out;
}

TEST(DeclTokens, FunctionTemplateBodyIsOneCapturedText)
{
    EXPECT_EQ(tokens("template<class T> int f(T x) { return x; }"),
              "387 template\n392 <\n317 class\n336 T\n393 >\n283 int\n336 f\n40 (\n336 T\n336 x\n41 )\n"
              "394 { return x; }\n");
}

TEST(DeclTokens, ClassTemplateBodyThenSemicolon)
{
    EXPECT_EQ(tokens("template<class T> class A { int m; };"),
              "387 template\n392 <\n317 class\n336 T\n393 >\n317 class\n336 A\n394 { int m; }\n59 ;\n");
}

TEST(DeclTokens, InitialiserListWithBodyAndInitialiserText)
{
    const std::string ctor = tokens("template<class T> X<T>::X() : m(0) { }");
    EXPECT_TRUE(contains(ctor, "395 : m(0) { }\n")) << ctor;
    const std::string member = tokens("template<class T> const int C<T>::n = 3;");
    EXPECT_TRUE(contains(member, "396 = 3\n59 ;\n")) << member;
    // After "operator" the "=" is the character itself.
    const std::string op = tokens("template<class T> T &T::operator = (const T &);");
    EXPECT_TRUE(contains(op, "316 operator\n61 =\n")) << op;
}

TEST(DeclTokens, NestedArgumentListsCloseWithTwoTokens)
{
    const std::string out = tokens("A<B<int>> x; a >> b;", "template <class T> class A; template <class T> class B;");
    EXPECT_TRUE(contains(out, "390 A\n392 <\n390 B\n392 <\n283 int\n393 >\n393 >\n336 x\n")) << out;
    EXPECT_TRUE(contains(out, "336 a\n348 >>\n336 b\n")) << out;
}

TEST(DeclTokens, IntegerSuffixesAreOneToken)
{
    struct row {
        const char *text;
        const char *token;
    };
    const std::vector<row> rows = {
        {"1", "339 1"},       {"1u", "339 1u"},     {"1L", "339 1L"},     {"1ul", "339 1ul"},
        {"1LU", "339 1LU"},   {"1ll", "339 1ll"},   {"1ULL", "339 1ULL"}, {"1llu", "339 1llu"},
        {"017UL", "341 017UL"}, {"0x1fLL", "342 0x1fLL"}, {"1.5f", "338 1.5f"}, {".5", "338 .5"},
        {"1e3", "338 1e3"},   {"'a'", "340 'a'"},   {"L'x'", "340 L'x'"}, {"\"s\\\"t\"", "337 \"s\\\"t\""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(tokens(std::string("x = ") + r.text + ";"), std::string("336 x\n61 =\n") + r.token + "\n59 ;\n");
    }
    // "08" is "0" then "8".
    EXPECT_EQ(tokens("08"), "341 0\n339 8\n");
}

// A literal's beginning that does not end as one is read as the longest
// literal or token it begins with; the rest starts the next token.
TEST(DeclTokens, UnfinishedLiteralsGiveBackWhatFollowsTheirLongestToken)
{
    struct row {
        const char *text;
        const char *tokens; // between "x =" and ";"
    };
    const std::vector<row> rows = {
        // an exponent without digits, after each kind of number
        {"1e", "339 1\n336 e\n"},
        {"1e+", "339 1\n336 e\n43 +\n"},
        {"1E-", "339 1\n336 E\n45 -\n"},
        {"0e", "341 0\n336 e\n"},
        {"017e+", "341 017\n336 e\n43 +\n"},
        {"089e", "341 0\n339 89\n336 e\n"},
        {"1.e", "338 1.\n336 e\n"},
        {"1.5e+", "338 1.5\n336 e\n43 +\n"},
        {".5e", "338 .5\n336 e\n"},
        {".5E-", "338 .5\n336 E\n45 -\n"},
        // the finished forms next to them
        {"1e5", "338 1e5\n"},
        {"1.5e+7", "338 1.5e+7\n"},
        {".5E-2f", "338 .5E-2f\n"},
        // digits 8 and 9 after a 0, and a 0x without a digit
        {"089", "341 0\n339 89\n"},
        {"0778u", "341 077\n339 8u\n"},
        {"09", "341 0\n339 9\n"},
        {"00", "341 00\n"},
        {"0x", "341 0\n336 x\n"},
        {"0Xg", "341 0\n336 Xg\n"},
        {"0x1e+", "342 0x1e\n43 +\n"},
        // unclosed string and character literals end at the line's end
        {"\"ab\n", "336 ab\n"},
        {"L\"ab\n", "336 L\n336 ab\n"},
        {"'a\n", "336 a\n"},
        {"L'\n", "336 L\n"},
        {"''", ""},
        {"L\"\"", "337 L\"\"\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(tokens(std::string("x = ") + r.text + ";"), std::string("336 x\n61 =\n") + r.tokens + "59 ;\n");
    }
}

// "using ::exception;" and "using ::type_info;" are skipped only as they
// stand, with one blank.
TEST(DeclTokens, SkippedUsingDeclarationsAndTheirNearMisses)
{
    struct row {
        const char *text;
        const char *tokens;
    };
    const std::vector<row> rows = {
        {"using ::exception; int", "283 int\n"},
        {"using ::type_info;int", "283 int\n"},
        {"int using ::exception;", "283 int\n"},
        {"using  ::exception; int", "331 using\n358 ::\n336 exception\n59 ;\n283 int\n"},
        {"using ::exception int", "331 using\n358 ::\n336 exception\n283 int\n"},
        {"usingx ::exception; int", "336 usingx\n358 ::\n336 exception\n59 ;\n283 int\n"},
        {"using ::type_infox; int", "331 using\n358 ::\n336 type_infox\n59 ;\n283 int\n"},
        {"using ::exceptio", "331 using\n358 ::\n336 exceptio\n"},
        {"using", "331 using\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(tokens(r.text), r.tokens);
    }
}

TEST(DeclTokens, KeywordsBooleansAndSkippedTexts)
{
    EXPECT_EQ(tokens("true false wchar_t reinterpret_cast"), "333 true\n334 false\n335 wchar_t\n400 reinterpret_cast\n");
    EXPECT_EQ(tokens("using ::exception; using ::type_info; int"), "283 int\n");
    // Characters that start no rule are dropped.
    EXPECT_EQ(tokens("` \\ int"), "283 int\n");
}

TEST(DeclTokens, ClassifiedNames)
{
    const std::string out =
        tokens("T S V q", "typedef int T; struct S; template <class U> class V;");
    EXPECT_EQ(out, "343 T\n384 S\n390 V\n336 q\n");
    // Without declarations the same names are identifiers.
    EXPECT_EQ(tokens("T S"), "336 T\n336 S\n");
}

TEST(DeclTokens, LineMarkers)
{
    // "#line" sets line and file; the marker without the word is ignored.
    const decl_result r = decl_run_text("#line 12 \"a.h\"\nint b c;\n# 40 \"z.h\"\nint d e;\n");
    EXPECT_EQ(r.messages, "Veldra-W-SYNTAXERR,  [a.h:12] Syntax error: int b c\n"
                          "Veldra-W-SYNTAXERR,  [a.h:13] Syntax error: int d e\n");
}

// Line markers read in place: numbers of every length, names up to the
// level's room (1999 characters kept) and back and forth between files.
TEST(DeclTokens, LineMarkerNumbersAndNamesAtTheirLimits)
{
    const std::string tail = "\nint b c;\n";
    struct row {
        std::string text;
        std::string place; // of the syntax error
    };
    const std::vector<row> rows = {
        {"#line 12 \"a.h\"", "a.h:12"},
        {"#line 7 \"\"", "t.h:1"},
        {"#line 4294967295 \"a.h\"", "a.h:-1"},
        {"#line " + std::string(31, '1') + " \"a.h\"", "a.h:-1"},
        {"#line " + std::string(32, '1') + " \"a.h\"", "a.h:-1"},
        {"#line 3 \"" + std::string(1998, 'n') + "\"", std::string(1998, 'n') + ":3"},
        {"#line 3 \"" + std::string(1999, 'n') + "\"", std::string(1999, 'n') + ":3"},
        {"#line 3 \"" + std::string(2000, 'n') + "\"", std::string(1999, 'n') + ":3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text.substr(0, 40));
        EXPECT_EQ(decl_run_text(r.text + tail).messages,
                  "Veldra-W-SYNTAXERR,  [" + r.place + "] Syntax error: int b c\n");
    }
    const decl_result turns = decl_run_text("#line 3 \"a.h\"\nint b c;\n#line 9 \"b.h\"\nint d e;\n"
                                            "#line 20 \"a.h\"\nint f g;\n#line 30 \"a.h\"\nint h i;\n");
    EXPECT_EQ(turns.messages, "Veldra-W-SYNTAXERR,  [a.h:3] Syntax error: int b c\n"
                              "Veldra-W-SYNTAXERR,  [b.h:9] Syntax error: int d e\n"
                              "Veldra-W-SYNTAXERR,  [a.h:20] Syntax error: int f g\n"
                              "Veldra-W-SYNTAXERR,  [a.h:30] Syntax error: int h i\n");
}

} // namespace
