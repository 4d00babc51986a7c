// End-to-end tables of the C declaration analysis through c_analyse_run:
// what a text declares, the messages it raises, the merging of
// redeclarations and the types composed from specifiers and declarators.
#include "c_run_helpers.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The text runs in its own process as t.c, so no row sees the symbols,
// macros or line markers of another.
struct decl_case {
    const char *name;
    const char *text;
    // Compared as a whole with what c_message_lines leaves: the end-of-run line is gone, trailing
    // blanks are cut and each line ends in a newline. An expected line therefore has no blank
    // before its \n, and "" demands that no message at all is raised.
    const char *messages;                 // expected message lines, in order
    // Each is searched for anywhere in the output, so their order is not checked. A short entry
    // such as "a | int a;" would also match inside the line of a longer name ending in a.
    std::vector<const char *> present;    // substrings of the output
    // The same loose search applies: "b | " forbids a line for b, but also one for any name that
    // ends in b, so the other names of the row must be chosen with that in mind.
    std::vector<const char *> absent;     // substrings that must not occur
};

// How the case shows in test lists and failures.
void PrintTo(const decl_case &c, std::ostream *out) { *out << c.name; }

class CDeclarationTable : public ::testing::TestWithParam<decl_case> {};

// The run has no -show and no -quiet, so the output holds every identifier followed by every tag,
// which is what lets a row look for "tag S | ..." as well as for symbols.
TEST_P(CDeclarationTable, DeclaresAndReports)
{
    const decl_case &c = GetParam();
    const c_run_result r = c_run_text(c.text);
    EXPECT_EQ(r.messages, c.messages) << c.text;
    // EXPECT, not ASSERT, is used so that one run reports every missing substring, each with the
    // full output.
    for (const char *p : c.present)
        EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
    for (const char *a : c.absent)
        EXPECT_EQ(r.out.find(a), std::string::npos) << a << "\n" << r.out;
}

const decl_case declaration_cases[] = {
    {"syntax_error_recovers", "int a; int b c; int d;\n", "Veldra-W-SYNTAXERR,  [t.c:1] Syntax error: c\n",
     {"a | int a;", "d | int d;"}, {"b | ", "c | "}},
    {"skip_needs_no_lookahead", "int f(void) { if (x) return '}'; return 2; } int y;\n", "",
     {"f | int f(); | function params=1 defined=1", "y | int y;"}, {}},
    {"struct_twice", "struct S { int a; };\nstruct S { int b; };\n",
     "Veldra-W-REDEFSTRU,  [t.c:2] Structure or union data type S redefined\n", {"tag S | struct S {\nint b;\n}"},
     {"int a;"}},
    {"forward_struct_completed", "struct S; struct S *p; struct S { int a; };\n", "",
     {"tag S | struct S {\nint a;\n}"}, {}},
    {"extern_more_params", "int f(int);\nextern int f(int, int);\n",
     "Veldra-W-REDEFSYMB,  [t.c:2] Symbol f redefined\n", {}, {}},
    {"extern_names_parameter", "int f(int);\nextern int f(int a);\n", "", {"f | int f(); | function params=1"}, {}},
    {"void_and_empty_agree", "int f(void);\nextern int f();\n", "", {}, {}},
    {"int_twice", "int x;\nint x;\n", "Veldra-W-REDEFSYMB,  [t.c:2] Symbol x redefined\n", {"x | int x;"}, {}},
    {"prototype_replaced", "int f(int);\nint f(int, int);\n", "", {"f | int f(); | function params=2"}, {}},
    {"unnamed_members", "struct { struct T t; int; } x;\n", "",
     {"struct T  t;\nint _unamedStruct1;\n} x;"}, {}},
    {"kr_too_many", "f(a) int a; int b; { }\n", "Veldra-W-FUNCT_DEF,  [t.c:1] Incorrect function definition: f\n",
     {"f | int f(); | function params=1 defined=1"}, {}},
    {"kr_parameters_typed", "f(a, b) int a; char *b; { }\n", "", {"f | int f(); | function params=2 defined=1"}, {}},
    {"unexpected_end_in_body", "int f() {\n", "Veldra-E-UNEXP_EOF,  [t.c:1] Unexpected end of file or incomplete line:\n",
     {}, {}},
    {"typedef_name", "typedef unsigned int U; U x;\n", "",
     {"U | typedef unsigned int U; | typedef bits=32", "x | U x; | typedef bits=32"}, {}},
    {"initialiser_array", "int a[] = {1, 2};\n", "", {"a | int a[2] = {1, 2};"}, {}},
    {"initialiser_comparison", "int a <= 3; int b;\n", "Veldra-W-SYNTAXERR,  [t.c:1] Syntax error: <\n", {"b | int b;"},
     {"a | "}},
    {"bit_fields", "struct S { int : 3; int b : 4; } s;\n", "", {"tag S | struct S {\nint b : 4;\n}"}, {}},
    {"line_marker", "#line 40 \"a.h\"\nint a b;\n", "Veldra-W-SYNTAXERR,  [a.h:40] Syntax error: b\n", {}, {}},
    {"line_marker_later", "int x;\n# 7 \"b.h\"\nint y\n;\nint z z;\n", "Veldra-W-SYNTAXERR,  [b.h:9] Syntax error: z\n",
     {"y | int y; | integral bits=-32 file=b.h", "x | int x; | integral bits=-32 file=t.c"}, {}},
    {"hash_list_bad", "#list\nint x;\n", "Veldra-W-DIESELINE,  [t.c:1] Invalid `#line' line:\n", {"x | int x;"}, {}},
    {"hash_define_ignored", "#define X 1\nint x;\n", "", {"x | int x;"}, {}},
    {"stray_backslash", "int \\ x;\n", "Veldra-W-CHAINUTIL,  [t.c:1] Stray character '\\' in program\n", {"x | int x;"}, {}},
    {"attributes_skipped",
     "__attribute__((deprecated)) int f(int s __attribute__((unused)));\n"
     "int __attribute__((x)) g(void) __attribute__((pure)) __attribute__((const));\n",
     "", {"f | int f();", "g | int g();"}, {}},
    {"asm_label_and_asm", "int f(void) __asm__(\"g\"); asm(\"nop\");\n", "", {"f | int f();"}, {}},
    {"static_two_files", "# 1 \"a.h\"\nstatic int x;\n# 1 \"b.h\"\nstatic int x;\n", "",
     {"x | static int x; | integral bits=-32 file=a.h", "x | static int x; | integral bits=-32 file=b.h"}, {}},
    {"self_containing_struct", "struct S { struct S s; };\nstruct S v;\n", "", {"v | struct S  v;"}, {}},
    {"statement_keyword_outside_body", "return x;\nint y;\n", "Veldra-W-SYNTAXERR,  [t.c:1] Syntax error: return\n",
     {"y | int y;"}, {}},
    // words read again are classified again: a name seen as a parameter
    // is a typedef name once declared as one
    {"word_seen_before_its_typedef", "int f(int T);\ntypedef int T;\nT y;\n", "",
     {"T | typedef int T; | typedef", "y | T y; | typedef bits=-32"}, {}},
    {"reserved_words_and_longer_names",
     "int intx; long long_; unsigned unsigned_x; int __inline_x; int in; int int_;\nint intx2;\n", "",
     {"intx | int intx;", "long_ | long long_;", "unsigned_x | unsigned unsigned_x;", "__inline_x | int __inline_x;",
      "in | int in;", "int_ | int int_;", "intx2 | int intx2;"},
     {}},
    {"markers_return_to_earlier_files",
     "# 1 \"a.h\"\nint a1;\n# 1 \"b.h\"\nint b1;\n# 3 \"a.h\"\nint a2;\n# 4 \"q\\\"x.h\"\nint q1;\n"
     "# 5 \"b.h\"\nint b2 b3;\n",
     "Veldra-W-SYNTAXERR,  [b.h:5] Syntax error: b3\n",
     {"a1 | int a1; | integral bits=-32 file=a.h", "b1 | int b1; | integral bits=-32 file=b.h",
      "a2 | int a2; | integral bits=-32 file=a.h", "q1 | int q1; | integral bits=-32 file=q\\\"x.h"},
     {}},
};

// The name field becomes the test's name, so it must be unique in the table and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Texts, CDeclarationTable, ::testing::ValuesIn(declaration_cases),
                         [](const ::testing::TestParamInfo<decl_case> &i) { return std::string(i.param.name); });

// Integral compositions: the type of C for the words in any order.
struct compose_case {
    // Only the specifier words: the test appends " x;", so that "int long" is analysed as "int
    // long x;". The words also make up the test's name.
    const char *declaration;
    // For a good composition this is a substring of x's output line. For a refused one it is the
    // word list the message quotes, which may be empty.
    const char *expected; // the symbol's description, or the CONSTRUCT argument
    bool construct;
};

// Must stay in the namespace of compose_case, since GoogleTest finds it by argument-dependent
// lookup; otherwise a failure would show the raw bytes of the row.
void PrintTo(const compose_case &c, std::ostream *out) { *out << c.declaration; }

class CCompositionTable : public ::testing::TestWithParam<compose_case> {};

// With -show=x only the line of x is printed, and the listing of tags is left out too.
TEST_P(CCompositionTable, ComposesIntegralWords)
{
    const compose_case &c = GetParam();
    const c_run_result r = c_run_text(std::string(c.declaration) + " x;\n", {"-show=x"});
    if (c.construct) {
        std::string expected = std::string("Veldra-W-CONSTRUCT,  [t.c:1] Bad construction ") + c.expected;
        // c_message_lines cuts trailing blanks from the real message, so the expected one must
        // lose them too. It matters for "short double", whose empty argument leaves "Bad
        // construction " with a blank at its end. The loop stops at the fixed text at the latest,
        // so back() never meets an empty string.
        while (expected.back() == ' ')
            expected.pop_back();
        EXPECT_EQ(r.messages, expected + "\n");
        // The refused declaration still enters x in the table, but without a type: describe gives
        // "none" for a null type.
        EXPECT_NE(r.out.find("x | x; | none"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.messages, "");
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.declaration << "\n" << r.out;
    }
}

// The sign of bits tells signedness: "unsigned long" gives 32, "int long" gives -32, and plain
// char counts as signed with -8. The words print in their source order whatever type they compose,
// and the two longs of "long int long" make 64 bits although int stands between them.
const compose_case compose_cases[] = {
    {"unsigned long", "unsigned long x; | integral bits=32", false},
    {"long unsigned", "long unsigned x; | integral bits=32", false},
    {"unsigned short int", "unsigned short int x; | integral bits=16", false},
    {"short unsigned int", "short unsigned int x; | integral bits=16", false},
    {"long long int", "long long int x; | integral bits=-64", false},
    {"unsigned long long int", "unsigned long long int x; | integral bits=64", false},
    {"long int long", "long int long x; | integral bits=-64", false},
    {"int long", "int long x; | integral bits=-32", false},
    {"char unsigned", "char unsigned x; | integral bits=8 char", false},
    {"signed char", "signed char x; | integral bits=-8 char", false},
    {"unsigned", "unsigned x; | integral bits=32", false},
    {"signed", "signed x; | integral bits=-32", false},
    {"short", "short x; | integral bits=-16", false},
    {"char", "char x; | integral bits=-8 char", false},
    {"long double", "long double x; | floating", false},
    {"unsigned signed", "unsigned signed", true},
    {"short long", "short long", true},
    {"long char", "long char", true},
    {"int char", "int char", true},
    {"long long long", "long long long", true},
    {"short double", "", true},
};

INSTANTIATE_TEST_SUITE_P(Words, CCompositionTable, ::testing::ValuesIn(compose_cases),
                         [](const ::testing::TestParamInfo<compose_case> &i) {
                             // The index in front keeps names unique even if two texts become
                             // alike once their blanks are replaced or they are cut: row 1, "long
                             // unsigned", is named 1_long_unsigned.
                             return readable_case_name(i.index, i.param.declaration);
                         });

TEST(CDeclarations, QualifierWordsMerge)
{
    const c_run_result r = c_run_text("const volatile int v;\nint const w;\n", {"-show=v", "-show=w"});
    EXPECT_EQ(r.messages, "");
    // describe prints the kind of the outermost node, then the bits of the type under it. Leading
    // qualifiers make that node a "qualifier" over int, while in "int const" the node stays
    // integral and const shows only in the text. The doubled blanks are part of the expected
    // output.
    EXPECT_NE(r.out.find("v |  const volatile int v; | qualifier bits=-32"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("w | int  const  w; | integral bits=-32"), std::string::npos) << r.out;
}

// The kind after the declaration is that of the outermost node, so it proves the binding apart
// from the printed text: a is an array of pointers, while p, with its parentheses, is a pointer to
// an array.
TEST(CDeclarations, DeclaratorsBindAsInC)
{
    const c_run_result r =
        c_run_text("int *a[3];\nint (*p)[3];\nint (*fp)(int);\nchar *(*q)[2];\nint **pp;\nint (*(*x)[4])(void);\n");
    EXPECT_EQ(r.messages, "");
    EXPECT_NE(c_symbol_line(r.out, "a").find("int *a[3]; | array"), std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "p").find("int (*p)[3]; | pointer"), std::string::npos) << r.out;
    // The parameters behind a function pointer are printed in the default form, unlike those of a
    // function declared directly.
    EXPECT_NE(c_symbol_line(r.out, "fp").find("int (*fp)(int); | pointer"), std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "q").find("char *(*q)[2]; | pointer"), std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "pp").find("int **pp; | pointer"), std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "x").find("int (*(*x)[4])(void); | pointer"), std::string::npos) << r.out;
}

TEST(CDeclarations, ManyDeclarationsKeepEveryDeclarator)
{
    // The parser's records of a declaration are used again by the next ones:
    // thousands of declarations later, the first symbols are still whole.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        // For i = 2 this reads: struct S2 { int a; char *b[2]; } v2, *p2(int x, long (*y)[2]); so
        // each round defines a tag, a variable and a function returning a pointer. Round 0 has an
        // array of size 0, which must pass without a message.
        text += "struct S" + n + " { int a; char *b[" + n + "]; } v" + n + ", *p" + n + "(int x, long (*y)[2]);\n";
    }
    const c_run_result r =
        c_run_text(text, {"-form=4", "-show=v0", "-show=p0", "-show=v2999", "-show=p2999"});
    EXPECT_EQ(r.messages, "");
    EXPECT_NE(c_symbol_line(r.out, "v0").find("struct S0  v0; | struct"), std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "v2999").find("struct S2999  v2999; | struct"), std::string::npos) << r.out;
    // Form 4 writes out the parameters with a direction word: _in for the int passed by value,
    // _inout for the pointer to an array, which is printed as y[2].
    EXPECT_NE(c_symbol_line(r.out, "p0").find("struct S0  *p0(int  _in x, long  _inout y[2]); | function params=2"),
              std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "p2999").find("struct S2999  *p2999(int  _in x, long  _inout y[2]); | function"),
              std::string::npos) << r.out;
}

TEST(CDeclarations, BuiltInModifierWordsOnly)
{
    // every built-in modifier word, some twice; near words are names
    const c_run_result r = c_run_text("void k(int _out a, int _OUT b, int _INOUT c, int _no d, int _NOCHECK e, "
                                      "int _in f, int _IN g, int _nocheckx, int _o, int _inout i, int _out j, "
                                      "int _nocheck k, int _IN l, int _NOCHECKS);\n",
                                      {"-form=4"});
    EXPECT_EQ(r.messages, "");
    // The whole line is compared, blanks included. A recognised word is kept and the _in of a
    // plain int still follows it. The near words _nocheckx, _o and _NOCHECKS get _in alone and
    // become parameter names, which is why the count is 14.
    EXPECT_EQ(c_symbol_line(r.out, "k"),
              "k | void k(int  _out   _in a, int  _OUT   _in b, int  _INOUT   _in c, int  _no   _in d, "
              "int  _NOCHECK   _in e, int  _in   _in f, int  _IN   _in g, int  _in _nocheckx, int  _in _o, "
              "int  _inout   _in i, int  _out   _in j, int  _nocheck   _in k, int  _IN   _in l, int  _in _NOCHECKS); "
              "| function params=14 defined=0 file=t.c");
}

TEST(CDeclarations, UnnamedMemberPrefixFromEnvironment)
{
    temp_dir dir;
    dir.write("t.c", "struct { struct T t; int; } x;\nstruct { long; } y;\n");
    // c_run adds its own environment entries with emplace, which leaves existing keys alone, so
    // the value given here wins over the default one for XVL_UNAMESTRUCT.
    const c_run_result r = c_run(dir, {"-text=t.c"}, {{"XVL_UNAMESTRUCT", "P"}});
    EXPECT_NE(r.out.find("int P1;"), std::string::npos) << r.out;
    // The number runs on from one structure to the next in the same run: the int of the first
    // takes 1, the long of the second takes 2.
    EXPECT_NE(r.out.find("long P2;"), std::string::npos) << r.out;
}

TEST(CDeclarations, AtSignTextSkippedWithXvExt)
{
    const std::string text = "int x @ near;\nint y;\n";
    const c_run_result plain = c_run_text(text);
    // the at-sign starts a marked modifier, which "near" is not
    EXPECT_EQ(plain.messages, "Veldra-W-SYNTAXERR,  [t.c:1] Syntax error: near\n");
    temp_dir dir;
    dir.write("t.c", text);
    // The same text as in the plain run, so the difference in messages comes from XV_EXT alone.
    const c_run_result ext = c_run(dir, {"-text=t.c"}, {{"XV_EXT", "1"}});
    EXPECT_EQ(ext.messages, "");
    EXPECT_NE(ext.out.find("x | int x;"), std::string::npos) << ext.out;
}

TEST(CDeclarations, KeptBodies)
{
    const c_run_result r = c_run_text("int f(int a) { return a; }\n", {"-keep"});
    // The kept body is the source text between the braces, with its inner blanks.
    EXPECT_NE(r.out.find("defined=1 body={ return a; }"), std::string::npos) << r.out;
    const c_run_result dropped = c_run_text("int f(int a) { return a; }\n");
    EXPECT_EQ(dropped.out.find("body="), std::string::npos) << dropped.out;
}

// The order of arguments matters: -owner applies to the inputs that follow it, so a.c is analysed
// without an owner and b.c with S1.
TEST(CDeclarations, OwnerTextFiltersLookups)
{
    temp_dir dir;
    dir.write("a.c", "int v;\n");
    dir.write("b.c", "char v;\n");
    // the same name without owner and with owner S1: both entries stay
    const c_run_result r = c_run(dir, {"-text=a.c", "-owner=S1", "-text=b.c", "-show=v"});
    // No message shows that the second v, though of another type, was not taken for a
    // redeclaration of the first.
    EXPECT_EQ(r.messages, "");
    // Each printed symbol line holds "v | " once, at its start, because the declaration that
    // follows ends in "v;". The count is therefore the number of entries.
    EXPECT_EQ(c_count(r.out, "v | "), 2) << r.out;
}

TEST(CDeclarations, TypeOfTextLeavesNoProbe)
{
    // -quiet drops the symbols and tags but not the -type lines, which are printed before that
    // listing.
    const c_run_result r = c_run_text("int x;\n", {"-quiet", "-type=unsigned long *", "-type=a b", "-type=struct Q { int q; }"});
    EXPECT_NE(r.out.find("type unsigned long * | unsigned long * | pointer | probe gone"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("type a b | none | none | probe gone"), std::string::npos) << r.out;
    // C_type_of_text is given no message callback, so even the failing "a b" shows only as "none"
    // in the output.
    EXPECT_EQ(r.messages, "");
}

TEST(CDeclarations, FailedProbeLeavesNothing)
{
    // the probe declares a tag and then fails: the tag goes with it
    const c_run_result r = c_run_text("int x;\n", {"-type=struct Q { int q; } z z"});
    EXPECT_NE(r.out.find("type struct Q { int q; } z z | none"), std::string::npos) << r.out;
    // The search has a meaning only because -quiet is not given here: the tags are listed after
    // the -type lines, so a leftover Q would appear.
    EXPECT_EQ(r.out.find("tag Q"), std::string::npos) << r.out;
    EXPECT_EQ(r.messages, "");
}

TEST(CDeclarations, DeepNestingIsBounded)
{
    // a declarator nested beyond the parser's stack is reported with the
    // limit, not followed, and the declaration after it is read
    std::string text = "int ";
    for (int i = 0; i < 200; ++i)
        text += "(";
    text += "x";
    for (int i = 0; i < 200; ++i)
        text += ")";
    text += ";\nint y;\n";
    const c_run_result r = c_run_text(text);
    EXPECT_NE(r.messages.find("DCLTOODEP"), std::string::npos) << r.messages;
    // The parentheses beyond the limit must not set off a trail of syntax errors after the one
    // report.
    EXPECT_EQ(r.messages.find("SYNTAXERR"), std::string::npos) << r.messages;
    EXPECT_NE(r.out.find(" y"), std::string::npos) << r.out;
    // The exit status comes from the messages raised, since main itself passes 0 to end_of_run.
    EXPECT_EQ(r.status, 3);
    // long suffix chains compose without running deep
    std::string dims = "int a";
    for (int i = 0; i < 3000; ++i)
        dims += "[1]";
    dims += ";\n";
    const c_run_result d = c_run_text(dims, {"-quiet"});
    // Only the presence of a CONSTRUCT message is checked here, not its argument or the exit
    // status.
    EXPECT_NE(d.messages.find("CONSTRUCT"), std::string::npos) << d.messages;
}

} // namespace
