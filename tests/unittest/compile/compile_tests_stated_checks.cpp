// Scripts whose checks the library once judged against another value than
// the one stated, or left out behind a warning: each check the script
// states runs and judges right in both builds, or the statement is refused
// with an error. The programs are built (g++ -std=c++17 / gcc -std=c99,
// -Wall -Werror) with the test run time and a small module, and run.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

struct module {
    std::string header;  // sut.h
    std::string source;  // sut.cpp, or sut.c in the C build ("#include "sut.h"" put first)
};

// One test of a service: `before` between BEGIN and the service (CONST,
// DEFINE STUB), `elements` the test's elements with their statements.
ut_case module_case(bool c_build, const std::string &before, const std::string &elements, const module &m)
{
    ut_case c;
    c.c_build = c_build;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\n" + before +
               "SERVICE S\nTEST T\nFAMILY nominal\n" + elements + "END TEST\nEND SERVICE\n";
    const std::string source = c_build ? "sut.c" : "sut.cpp";
    c.files = {{"sut.h", m.header}, {source, "#include \"sut.h\"\n" + m.source}};
    c.sources = {source};
    return c;
}

std::string element(const std::string &statements) { return "ELEMENT\n" + statements + "END ELEMENT\n"; }

const char *build_name(bool c_build) { return c_build ? "C build" : "C++ build"; }

// The program built and run; its trace's verdict lines.
void expect_ran(const ut_result &r, const std::string &what)
{
    ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.messages << r.gxx_errors << r.program;
    ASSERT_TRUE(r.run_status == 0 || r.run_status == 1) << what << "\n" << r.run_errors << r.trace;
}

// The value checks of a trace (its EDV_ lines).
std::vector<std::string> verdicts(const std::string &trace)
{
    std::vector<std::string> out;
    for (const std::string &line : text_lines(trace))
        if (line.rfind("EDV_", 0) == 0)
            out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

} // namespace

// A truth value holds 0 and 1 only: an EV, MIN or MAX beyond them would be
// checked against the converted value (EV=2 against 1, a wrong PASS), so
// the statement is refused (INIOUTRAN) as for any integral type; 0 and 1
// are checked, in both builds.
TEST(CompileStatedChecks, TruthValueBoundsBeyondItsValues)
{
    for (const bool c_build : {false, true}) {
        const module m{c_build ? "extern _Bool ready;\nvoid mark(void);\n" : "extern bool ready;\nvoid mark();\n",
                       c_build ? "_Bool ready;\nvoid mark(void) { ready = 1; }\n"
                               : "bool ready;\nvoid mark() { ready = true; }\n"};
        for (const char *refused : {"VAR ready, INIT=0, EV=2\n", "VAR ready, INIT=0, EV=-1\n",
                                    "VAR ready, INIT=0, MIN=0, MAX=2\n", "VAR ready, INIT=3, EV=1\n"}) {
            temp_dir dir;
            const ut_result r = ut_compile_case(dir, module_case(c_build, "", element(std::string(refused) + "#mark();\n"), m));
            EXPECT_EQ(r.status, 5) << build_name(c_build) << " " << refused << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-INIOUTRAN,")) << build_name(c_build) << " " << refused << r.messages;
        }
        temp_dir dir;
        ut_case c = module_case(c_build, "",
                                element("VAR ready, INIT=0, EV=1\n#mark();\n") +
                                    element("VAR ready, INIT=1, EV=0\n#mark();\n") +
                                    element("VAR ready, INIT=0, MIN=0, MAX=1\n#mark();\n"),
                                m);
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        const std::vector<std::string> v = verdicts(r.trace);
        EXPECT_EQ(count_of(joined(v), " 1 [1,1] PASS"), 1u) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(joined(v), " 1 [0,0] FAIL"), 1u) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(joined(v), " 1 [0,1] PASS"), 1u) << build_name(c_build) << r.trace;
    }
}

// A constant whose value is an expression is one value wherever the script
// uses it: E1 = N1 + 1 doubled is 12, not N1 + 1*2. Single names, numbers
// and strings stay as written; a trailing comment stays a comment.
TEST(CompileStatedChecks, ConstantExpressionIsOneValue)
{
    for (const bool c_build : {false, true}) {
        const module m{"extern int ci;\nvoid set(void);\n", "int ci;\nvoid set(void) { ci = 12; }\n"};
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build,
                             "CONST N1 = 5\nCONST E1 = N1 + 1\nCONST E2 = E1 - 4 // four less\nCONST S1 = \"a+b\"\n",
                             element("VAR ci, INIT=0, EV=E1*2\n#set();\n") +
                                 element("VAR ci, INIT=0, EV=E2*6\n#set();\n") +
                                 element("VAR ci, INIT=0, EV=E1*3\n#set();\n"),
                             m));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        EXPECT_TRUE(has_text_line(r.program, "#define N1 5")) << r.program;
        EXPECT_TRUE(has_text_line(r.program, "#define E1 (N1 + 1)")) << r.program;
        EXPECT_TRUE(has_text_line(r.program, "#define E2 (E1 - 4) // four less")) << r.program;
        EXPECT_TRUE(has_text_line(r.program, "#define S1 \"a+b\"")) << r.program;
        expect_ran(r, build_name(c_build));
        const std::string v = joined(verdicts(r.trace));
        EXPECT_EQ(count_of(v, " 12 [12,12] PASS"), 2u) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(v, " 12 [18,18] FAIL"), 1u) << build_name(c_build) << r.trace;
    }
}

// A brace list that leaves elements of its array out would check them
// against a value the script never gave (the last one written): the
// statement is refused (OMIVALTAB as an error) and no check of the array is
// written; the list completed with `others` or a range is checked, in both
// builds.
TEST(CompileStatedChecks, ShortArrayListIsRefused)
{
    const module m{"extern int tab[3];\nvoid set(void);\n", "int tab[3];\nvoid set(void) { tab[0] = 1; tab[1] = 2; tab[2] = 2; }\n"};
    for (const bool c_build : {false, true}) {
        for (const char *refused : {"VAR tab, INIT=0, EV={1, 2}\n", "VAR tab, INIT=0, EV={1, , 2}\n",
                                    "VAR tab, INIT=0, EV={0 => 1, 1 => 2}\n", "ARRAY tab, INIT=0, EV={1, 2}\n"}) {
            // The C build reads an empty item as no item (a list of two).
            if (c_build && std::string(refused).find(", ,") != std::string::npos)
                continue;
            temp_dir dir;
            const ut_result r = ut_compile_case(dir, module_case(c_build, "", element(std::string(refused) + "#set();\n"), m));
            EXPECT_EQ(r.status, 5) << build_name(c_build) << " " << refused << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-OMIVALTAB,")) << build_name(c_build) << " " << refused << r.messages;
            EXPECT_FALSE(has(r.program, "(tab[")) << build_name(c_build) << " " << refused << r.program;
        }
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, "",
                             element("VAR tab, INIT=0, EV={1, 2, others => 2}\n#set();\n") +
                                 element("VAR tab, INIT=0, EV={1, 1..2 => 3}\n#set();\n"),
                             m));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        const std::string v = joined(verdicts(r.trace));
        EXPECT_EQ(count_of(v, "EDV_INTEGER_CPP "), 6u) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(v, " PASS"), 4u) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(v, " 2 [3,3] FAIL"), 2u) << build_name(c_build) << r.trace;
    }
}

namespace {

const module two_calls{"int f(int a);\nvoid callf(void);\nextern int r;\n",
                       "int r;\nvoid callf(void) { r = f(1); r += f(2); }\n"};

const char *const stub_f = "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n";

} // namespace

// Two STUB statements for one function in one element: in the C++ build
// the second would take the first's slot and call count (a right program
// FAILs), so it is refused (MUETDOUBL); the C build numbers its calls after
// the first's and judges both calls. The calls on one line judge right in
// both builds.
TEST(CompileStatedChecks, SecondStubStatementOfAFunction)
{
    for (const bool c_build : {false, true}) {
        {
            temp_dir dir;
            const ut_result r = ut_compile_case(
                dir, module_case(c_build, stub_f,
                                 element("STUB S.f (1) 5\nSTUB S.f (2) 6\nVAR r, INIT=0, EV=11\n#callf();\n"),
                                 two_calls));
            if (c_build) {
                EXPECT_EQ(r.status, 0) << r.messages;
                expect_ran(r, build_name(c_build));
                EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
                EXPECT_TRUE(has(r.trace, "CHRONO_MUET_CPP 1 2 PASS")) << r.trace;
            } else {
                EXPECT_EQ(r.status, 5) << r.messages;
                EXPECT_TRUE(has(r.messages, "-E-MUETDOUBL,  [t.ptu:12] Calls of f already stated in the element"))
                    << r.messages;
                EXPECT_FALSE(has(r.messages, "NOMVARDBL")) << r.messages;
            }
        }
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, stub_f,
                             element("STUB S.f (1) 5, (2) 6\nVAR r, INIT=0, EV=11\n#callf();\n") +
                                 element("STUB S.f (1) 5, (3) 6\nVAR r, INIT=0, EV=11\n#callf();\n"),
                             two_calls));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        EXPECT_FALSE(has(r.messages, "MUETDOUBL")) << r.messages;
        // The second element's input 2 against 3, and nothing else.
        EXPECT_EQ(count_of(joined(verdicts(r.trace)), "FAIL"), 1u) << build_name(c_build) << r.trace;
        EXPECT_TRUE(has(r.trace, " 2 [3,3] FAIL")) << build_name(c_build) << r.trace;
    }
}

// A STUB statement naming a function no stub block defines would leave its
// call count, inputs and results unchecked: refused (MUETUNDEF as an
// error), in both builds.
TEST(CompileStatedChecks, StubOfAnUndefinedFunctionIsRefused)
{
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, "DEFINE STUB S\n#int g(int _in a);\nEND DEFINE\n",
                             element("VAR r, INIT=0, EV=3\nSTUB S.gg (1) 2\n#callf();\n"),
                             {"int f(int a);\nint g(int a);\nvoid callf(void);\nextern int r;\n",
                              "int r;\nint f(int a) { return a; }\nvoid callf(void) { r = f(1) + 2; }\n"}));
        EXPECT_EQ(r.status, 5) << build_name(c_build) << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-MUETUNDEF,  [t.ptu:12] Undefined stub gg")) << build_name(c_build) << r.messages;
    }
}

// A variable whose expression calls the code under test makes the stub's
// calls while the element's checks run: the stubs are checked after the
// variables, so the right element passes and the wrong input FAILs, in
// both builds (the C build checked the stubs first: 0 calls counted and
// the inputs never seen).
TEST(CompileStatedChecks, StubsCheckedAfterTheVariablesThatCallThem)
{
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, "DEFINE STUB S\n#int scale(float _in f);\nEND DEFINE\n",
                             element("VAR call_scale(), INIT==, EV=1\nSTUB S.scale (2.5) 1\n") +
                                 element("VAR call_scale(), INIT==, EV=1\nSTUB S.scale (3.5) 1\n"),
                             {"int scale(float f);\nint call_scale(void);\n",
                              "int call_scale(void) { return scale(2.5); }\n"}));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        const std::vector<std::string> v = verdicts(r.trace);
        const std::string all = joined(v);
        EXPECT_EQ(count_of(all, "FAIL"), 1u) << build_name(c_build) << r.trace;
        EXPECT_TRUE(has(all, " 2.5 [3.5,3.5] FAIL")) << build_name(c_build) << r.trace;
        EXPECT_TRUE(has(all, " 2.5 [2.5,2.5] PASS") || c_build) << build_name(c_build) << r.trace;
        EXPECT_FALSE(has(all, " 0 [1,1] FAIL")) << build_name(c_build) << r.trace;
    }
}

// An output or input-output parameter is taken through a pointer to its
// declared type: `int * _inout p` against the header's `int *p` would make
// slots of `int *` that hold the pointed value (-1 read as NONIL, a wrong
// PASS). Refused (LISPARINC naming the parameter) in both builds; the
// block's `int _inout p` is stubbed and judged.
TEST(CompileStatedChecks, OutputParameterAgainstTheHeadersPointer)
{
    const module m{"void inc(int *p);\nvoid put(long *q);\nextern int r;\nvoid go(void);\n",
                   "int r;\nvoid go(void) { int v = 5; long w = 0; inc(&v); put(&w); r = v + (int)w; }\n"};
    const char *const refused[] = {"#void inc(int * _inout p);\n#void put(long _out q);\n",
                                   "#void inc(float _inout p);\n#void put(long _out q);\n",
                                   "#void inc(int _inout p);\n#void put(long * _out q);\n"};
    for (const bool c_build : {false, true}) {
        for (const char *block : refused) {
            temp_dir dir;
            ut_case c = module_case(c_build, std::string("DEFINE STUB S\n") + block + "END DEFINE\n",
                                    element("VAR r, INIT=0, EV=5\n#go();\n"), m);
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 5) << build_name(c_build) << " " << block << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-LISPARINC,")) << build_name(c_build) << " " << block << r.messages;
        }
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, "DEFINE STUB S\n#void inc(int _inout p);\n#void put(long _out q);\nEND DEFINE\n",
                             element("VAR r, INIT=0, EV=5\nSTUB S.inc ((5, 2))\nSTUB S.put (3)\n#go();\n") +
                                 element("VAR r, INIT=0, EV=5\nSTUB S.inc ((-1, 2))\nSTUB S.put (3)\n#go();\n"),
                             m));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        const std::string v = joined(verdicts(r.trace));
        // The second element's input -1 against 5; r is 2 + 3 in both.
        EXPECT_GE(count_of(v, " 5 [5,5] PASS"), 2u) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(v, "FAIL"), 1u) << build_name(c_build) << r.trace;
        EXPECT_TRUE(has(v, " 5 [-1,-1] FAIL")) << build_name(c_build) << r.trace;
        EXPECT_FALSE(has(v, "NONIL")) << build_name(c_build) << r.trace;
    }
}

// A datum a stub block defines keeps its initial value when the header
// declares it extern (the usual form of a header), in both builds.
TEST(CompileStatedChecks, BlockDatumCompletingAnExternDeclaration)
{
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build,
                             "DEFINE STUB St\n#int counter = 1;\n#int table[3] = {1, 2, 3};\n#int f(int _in a);\n"
                             "END DEFINE\n",
                             element("VAR counter, INIT==, EV=1\nVAR table, INIT==, EV={1, 2, 3}\nSTUB St.f (1) 3\n"
                                     "#run(1);\n"),
                             {"extern int counter;\nextern int table[3];\nint f(int a);\nint run(int a);\n",
                              "int run(int a) { return f(a); }\n"}));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        EXPECT_TRUE(has_text_line(r.program, "int counter = 1;")) << build_name(c_build) << r.program;
        expect_ran(r, build_name(c_build));
        const std::string v = joined(verdicts(r.trace));
        EXPECT_FALSE(has(v, "FAIL")) << build_name(c_build) << r.trace;
        for (const char *check : {" 1 [1,1] PASS", " 2 [2,2] PASS", " 3 [3,3] PASS"})
            EXPECT_TRUE(has(v, check)) << build_name(c_build) << check << r.trace;
    }
}

// Random values of INIT FROM a TO b NB_RANDOM n lie within a..b, for integer
// bounds too (halves taken in integers ran past a); the MIN and MAX of the
// bounds pass for every value, in both builds.
TEST(CompileStatedChecks, RandomValuesStayWithinTheirBounds)
{
    const struct {
        const char *statement;
        size_t values;
    } rows[] = {{"VAR x, INIT FROM 1 TO 2 NB_RANDOM 10, MIN = 1, MAX = 2\n", 10},
                {"VAR x, INIT FROM -7 TO 4 NB_RANDOM 20, MIN = -7, MAX = 4\n", 20},
                {"VAR x, INIT FROM 10 TO 3 NB_RANDOM 20, MIN = 3, MAX = 10\n", 20}};
    for (const bool c_build : {false, true})
        for (const auto &row : rows) {
            temp_dir dir;
            const ut_result r = ut_compile_case(
                dir, module_case(c_build, "", element(std::string(row.statement) + "#;\n"), {"extern int x;\n", "int x;\n"}));
            EXPECT_EQ(r.status, 0) << build_name(c_build) << row.statement << r.messages;
            expect_ran(r, build_name(c_build));
            const std::string v = joined(verdicts(r.trace));
            EXPECT_EQ(count_of(v, " PASS"), row.values) << build_name(c_build) << row.statement << r.trace;
            EXPECT_FALSE(has(v, "FAIL")) << build_name(c_build) << row.statement << r.trace;
        }
}

// C build: a STUB statement ending in an open range `n..others` after an
// element with more calls counts its own calls only (n or more), not the
// earlier element's.
TEST(CompileStatedChecks, OpenCallRangeAfterALongerElement)
{
    temp_dir dir;
    ut_case c = module_case(true, "DEFINE STUB hw\n#int sread(int _in ch);\nEND DEFINE\n",
                            element("STUB hw.sread (1) 10, (1) 20, (1) 30, (1) 40, (1) 50\nVAR res, INIT = 0, EV = 150\n"
                                    "#res = use(5);\n") +
                                element("STUB hw.sread 1 => (1) 10, 2..others => (1) 20\nVAR res, INIT = 0, EV = 50\n"
                                        "#res = use(3);\n") +
                                element("STUB hw.sread 1 => (1) 10, 2..others => (1) 20\nVAR res, INIT = 0, EV = 10\n"
                                        "#res = use(1);\n"),
                            {"int sread(int ch);\nint use(int n);\nextern int res;\n",
                             "int res;\nint use(int n) { int s = 0; while (n-- > 0) s += sread(1); return s; }\n"});
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    expect_ran(r, "C build");
    // Three calls pass, one call is one too few.
    EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 0 3 [2,18446744073709551615] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 0 1 [2,18446744073709551615] FAIL")) << r.trace;
    EXPECT_EQ(count_of(joined(verdicts(r.trace)), "FAIL"), 1u) << r.trace;
}

// A capacity written as a size is the compiler's (8 for sizeof(long) here,
// where the analyser without a definition file takes 4): it stays as
// written, the calls past the analyser's size keep their values (no
// NBAPPMUET) and the call index is compared as an int (g++ -Wall -Werror
// refuses a signed/unsigned comparison). Both builds judge six calls.
TEST(CompileStatedChecks, SizeCapacityStaysTheCompilers)
{
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, "DEFINE STUB S sizeof(long)\n#int f(int _in a);\nEND DEFINE\n",
                             element("STUB S.f (1) 1, (2) 2, (3) 3, (4) 4, (5) 5, (6) 6\nVAR r, INIT=0, EV=21\n"
                                     "#callf();\n") +
                                 element("STUB S.f (1) 1, (2) 2, (3) 3, (4) 4, (5) 5, (7) 6\nVAR r, INIT=0, EV=21\n"
                                         "#callf();\n"),
                             {"int f(int a);\nvoid callf(void);\nextern int r;\n",
                              "int r;\nvoid callf(void) { int i; r = 0; for (i = 1; i <= 6; ++i) r += f(i); }\n"}));
        EXPECT_TRUE(r.status == 0 || r.status == 3) << build_name(c_build) << r.messages;
        EXPECT_FALSE(has(r.messages, "NBAPPMUET")) << build_name(c_build) << r.messages;
        EXPECT_TRUE(has(r.program, "[sizeof(long)]")) << build_name(c_build) << r.program;
        expect_ran(r, build_name(c_build));
        const std::string v = joined(verdicts(r.trace));
        EXPECT_EQ(count_of(v, " 21 [21,21] PASS"), 2u) << build_name(c_build) << r.trace;
        // The sixth input of the second element, 6 against 7.
        EXPECT_EQ(count_of(v, "FAIL"), 1u) << build_name(c_build) << r.trace;
        EXPECT_TRUE(has(v, " 6 [7,7] FAIL")) << build_name(c_build) << r.trace;
    }
}

// A member selected from what is no structure, an index of what is no array
// (a std::vector whose instance the analyser leaves empty too) and a field
// a brace list misspells would leave the check out behind a warning: the
// statement is refused, in both builds; the right forms are checked.
TEST(CompileStatedChecks, SelectionOfWhatHasNoneIsRefused)
{
    const module m{"struct pt { int x, y; };\nextern int count;\nextern int arr[3];\nextern struct pt p;\nvoid run(void);\n",
                   "int count; int arr[3]; struct pt p;\nvoid run(void) { count = 5; p.x = 4; p.y = 5; }\n"};
    const struct {
        const char *statement;
        const char *code;
    } rows[] = {{"VAR count.x, INIT=0, EV=0\n", "-E-INVCHASTR,"},
                {"VAR count->x, INIT=0, EV=0\n", "-E-INVCHASTR,"},
                {"VAR arr[1].x, INIT=0, EV=0\n", "-E-INVCHASTR,"},
                {"VAR count[2], INIT=0, EV=0\n", "-E-NONTABLEA,"},
                {"VAR p, INIT==, EV={x => 4, z => 5}\n", "-E-NUMCHAINC,"}};
    for (const bool c_build : {false, true}) {
        for (const auto &row : rows) {
            temp_dir dir;
            ut_case c = module_case(c_build, "", element(std::string(row.statement) + "#run();\n"), m);
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 5) << build_name(c_build) << " " << row.statement << r.messages;
            EXPECT_TRUE(has(r.messages, row.code)) << build_name(c_build) << " " << row.statement << r.messages;
        }
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(c_build, "", element("VAR p, INIT==, EV={x => 4, y => 6}\nVAR arr[1], INIT=0, EV=0\n#run();\n"),
                             m));
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        const std::string v = joined(verdicts(r.trace));
        EXPECT_EQ(count_of(v, " PASS"), 2u) << build_name(c_build) << r.trace;
        EXPECT_TRUE(has(v, " 5 [6,6] FAIL")) << build_name(c_build) << r.trace;
    }
    // C++: an index of a std::vector, whose template instance the analyser
    // leaves without its operator[].
    temp_dir dir;
    ut_case c = module_case(false, "", element("VAR v[1], INIT==, EV=5\n#fill();\n"),
                            {"#include <vector>\nextern std::vector<int> v;\nvoid fill();\n",
                             "std::vector<int> v;\nvoid fill() { v.assign(3, 5); }\n"});
    use_standard_headers(c);
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 5) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-NONTABLEA,")) << r.messages;
}

// A std::string variable or stub input, whose template instance the
// analyser leaves without fields, would draw VARNOTEST and check nothing:
// the statement is refused (an error) rather than left out.
TEST(CompileStatedChecks, StringClassValuesAreRefused)
{
    const char *const header = "#include <string>\nextern std::string name;\nvoid logm(const std::string &s);\n"
                               "void setn();\n";
    const char *const source = "std::string name;\nvoid setn() { name = \"abc\"; logm(name); }\n";
    const char *const rows[] = {"VAR name, INIT==, EV=\"abc\"\n#setn();\n", "STUB S.logm (\"abc\")\n#setn();\n"};
    for (const char *statements : rows) {
        temp_dir dir;
        ut_case c = module_case(false, "DEFINE STUB S\n#void logm(const std::string & _in s);\nEND DEFINE\n",
                                element(statements), {header, source});
        use_standard_headers(c);
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << statements << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-VARNOTEST,")) << statements << r.messages;
    }
}

// C build: a stub's count check is headed by its MUET_CHECK_CPP line (no
// verdict of its own: the stub's record and call 0), a stub no STUB
// statement names is checked against 0 calls, and the end of the stub
// checks (record 0) writes no line.
TEST(CompileStatedChecks, StubSummaryLinesAgreeWithTheirChecks)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, module_case(true, "DEFINE STUB S\n#int f(int _in a);\n#int g(int _in a);\nEND DEFINE\n",
                         element("STUB S.f (1) 5, (2) 6\nVAR r, INIT=0, EV=11\n#callf();\n") +
                             element("STUB S.f (1) 5, (2) 6, (3) 7\nVAR r, INIT=0, EV=11\n#callf();\n"),
                         {"int f(int a);\nint g(int a);\nvoid callf(void);\nextern int r;\n",
                          "int r;\nvoid callf(void) { r = f(1); r += f(2); }\n"}));
    EXPECT_EQ(r.status, 0) << r.messages;
    expect_ran(r, "C build");
    const std::vector<std::string> lines = text_lines(r.trace);
    EXPECT_FALSE(has(r.trace, "MUET_CHECK_CPP 0 ")) << r.trace;
    EXPECT_FALSE(has(r.trace, "[-1,0]")) << r.trace;
    // Each head of a count check is followed by that check (number 0).
    size_t summaries = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("MUET_CHECK_CPP ", 0) != 0 || lines[i].substr(lines[i].size() - 2) != " 0")
            continue;
        ++summaries;
        EXPECT_EQ(lines[i + 1].rfind("EDV_INTEGER_CPP 0 ", 0), 0u) << lines[i] << "\n" << r.trace;
    }
    // f and g in each element.
    EXPECT_EQ(summaries, 4u) << r.trace;
    EXPECT_TRUE(has(r.trace, " 2 [3,3] FAIL")) << r.trace;
    EXPECT_EQ(count_of(r.trace, " 0 0 [0,0] PASS"), 2u) << r.trace;
}

// Behaviours kept: a capacity naming a variable (with a start value) is
// refused in the C++ build (NBAPPCONS); C build: NIL as the result of a
// stub returning `int *` is taken and returned; `-tst- T1` leaves T2
// generated (no PROGXVIDE), in both builds.
TEST(CompileStatedChecks, CapacitiesResultsAndSelectionsKept)
{
    {
        temp_dir dir;
        ut_case c = module_case(false, "#static int n_slots = 3;\nDEFINE STUB S n_slots\n#int f(int _in a);\nEND DEFINE\n",
                                element("STUB S.f (1) 1\nVAR r, INIT=0, EV=1\n#r = f(1);\n"),
                                {"int f(int a);\nextern int r;\n", "int r;\n"});
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-NBAPPCONS,")) << r.messages;
    }
    {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, module_case(true, "DEFINE STUB S\n#int *gp(void);\nEND DEFINE\n",
                             element("STUB S.gp () NIL\nVAR r, INIT=0, EV=1\n#usep();\n"),
                             {"int *gp(void);\nvoid usep(void);\nextern int r;\n",
                              "int r;\nvoid usep(void) { r = gp() == 0; }\n"}));
        EXPECT_EQ(r.status, 0) << r.messages;
        expect_ran(r, "C build");
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_TRUE(has(r.trace, " 1 [1,1] PASS")) << r.trace;
    }
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        ut_case c;
        c.c_build = c_build;
        c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\nTEST T1\nFAMILY nominal\n" +
                   element("VAR r, INIT=0, EV=0\n") + "END TEST\nTEST T2\nFAMILY nominal\n" +
                   element("VAR r, INIT=1, EV=1\n") + "END TEST\nEND SERVICE\n";
        const std::string source = c_build ? "sut.c" : "sut.cpp";
        c.files = {{"sut.h", "extern int r;\n"}, {source, "int r;\n"}};
        c.sources = {source};
        c.options = {"-tst-", "T1"};
        const ut_result r = ut_compile_case(dir, c);
        // (The element of the test left out draws ELMT_VIDE.)
        EXPECT_TRUE(r.status == 0 || r.status == 3) << build_name(c_build) << r.messages;
        EXPECT_FALSE(has(r.messages, "PROGXVIDE")) << build_name(c_build) << r.messages;
        expect_ran(r, build_name(c_build));
        EXPECT_TRUE(has(r.trace, " T2\n")) << build_name(c_build) << r.trace;
        EXPECT_FALSE(has(r.trace, " T1\n")) << build_name(c_build) << r.trace;
        EXPECT_EQ(count_of(joined(verdicts(r.trace)), " 1 [1,1] PASS"), 1u) << build_name(c_build) << r.trace;
    }
}

// C build: a variadic stub whose function the header declares with a
// prototype is taken, `put(char)` keeps its prototype head, and with
// -proto a `const char *` input is compared by a helper that takes it
// (gcc -Werror refused the const dropped).
TEST(CompileStatedChecks, VariadicAndCharStubsAgainstTheirPrototypes)
{
    for (const bool proto : {false, true}) {
        temp_dir dir;
        ut_case c = module_case(true, "DEFINE STUB S\n#int logf_(const char * _in fmt, ...);\n#void put(char _in c);\nEND DEFINE\n",
                                element("STUB S.logf_ (\"%d\") 4\nSTUB S.put ('A')\nVAR r, INIT=0, EV=4\n#run();\n") +
                                    element("STUB S.logf_ (\"%s\") 4\nSTUB S.put ('B')\nVAR r, INIT=0, EV=4\n#run();\n"),
                                {"int logf_(const char *fmt, ...);\nvoid put(char c);\nvoid run(void);\nextern int r;\n",
                                 "int r;\nvoid run(void) { r = logf_(\"%d\", 3); put(65); }\n"});
        if (proto)
            c.options = {"-proto"};
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << proto << r.messages;
        EXPECT_TRUE(has_text_line(r.program, "void put(char c)")) << proto << r.program;
        expect_ran(r, proto ? "-proto" : "no -proto");
        // The second element's two inputs differ.
        EXPECT_TRUE(has(r.trace, "CHRONO_MUET_CPP 1 1 FAIL") || has(r.trace, "CHRONO_MUET_CPP 2 1 FAIL")) << r.trace;
        EXPECT_EQ(count_of(r.trace, "CHRONO_MUET_CPP"), 4u) << r.trace;
        // each failed call and its failed input
        EXPECT_EQ(count_of(r.trace, " FAIL"), 2u * 2u) << r.trace;
    }
}
