// DEFINE STUB blocks that name a function stubbed already, and blocks that
// stand inside a service, through ut_compile in both builds: a run that
// ends with status 0 or 3 gives a program that builds and runs, and a
// function gets one definition.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

ut_case build_case(bool c_build, const std::string &script, const std::string &header)
{
    ut_case c;
    c.c_build = c_build;
    c.script = script;
    c.files = {{"sut.h", header}};
    return c;
}

const char *build_name(bool c_build) { return c_build ? "C" : "C++"; }

} // namespace

// A function stubbed by a block and again: by a second block (of another
// name or of the same), or in one block by the declaration of the header
// the block includes and by its own. A second definition of the function
// would not compile: it is refused (REDEFSYMB), the first stub stays and
// serves its calls. The same declaration twice in one block is one
// function, and so is, in the C build, the header's declaration next to
// the block's own; in the C++ build another parameter type makes an
// overload, another function.
TEST(CompileStubBlocks, FunctionStubbedTwice)
{
    struct row {
        const char *what;
        const char *blocks;        // before the service; sut.h declares int f(int a)
        const char *header_more;   // added to sut.h
        const char *calls;         // the element's statements
        bool c_build;
        int status;
        bool refused;
        size_t stubs_of_f;         // "/* simulation: f */" lines
        int refusal_line;
    };
    const char *const two_blocks = "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n"
                                   "DEFINE STUB T\n#int f(int _in a);\nEND DEFINE\n";
    const char *const same_name = "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n"
                                  "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n";
    const char *const header_inside = "DEFINE STUB S\nINCLUDE CODE sut.h\n#int f(int _in a);\nEND DEFINE\n";
    const char *const twice_in_one = "DEFINE STUB S\n#int f(int _in a);\n#int f(int _in a);\nEND DEFINE\n";
    const char *const overloads = "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n"
                                  "DEFINE STUB T\n#int f(double _in a);\nEND DEFINE\n";
    const char *const one_call = "STUB S.f (1) 5\n#r_all = f(1);\n";
    const row rows[] = {
        {"two blocks", two_blocks, "", one_call, false, 5, true, 1, 10},
        {"two blocks", two_blocks, "", one_call, true, 5, true, 1, 10},
        {"one stub name twice", same_name, "", one_call, false, 5, true, 1, 10},
        {"one stub name twice", same_name, "", one_call, true, 5, true, 1, 10},
        {"header inside the block", header_inside, "", one_call, false, 5, true, 1, 8},
        {"header inside the block", header_inside, "", one_call, true, 0, false, 1, 0},
        // Out parameters: the second block's signature is the first's.
        {"two blocks, out parameter", "DEFINE STUB S\n#int g(int _in a, int _out b);\nEND DEFINE\n"
                                      "DEFINE STUB T\n#int g(int _in a, int _out b);\nEND DEFINE\n",
         "int g(int a, int *b);\n", "STUB S.g (1, 4) 5\n#{ int x = 0; r_all = g(1, &x) - x + 4; }\n", false, 5,
         true, 0, 10},
        {"one declaration twice", twice_in_one, "", one_call, false, 0, false, 1, 0},
        {"one declaration twice", twice_in_one, "", one_call, true, 0, false, 1, 0},
        {"overloads in two blocks", overloads, "int f(double a);\n",
         "STUB S.f (1) 2\nSTUB T.f (2.0) 3\n#r_all = f(1) + f(2.0);\n", false, 0, false, 2, 0},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const std::string script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n") +
                                   "#int r_all;\n" + x.blocks +
                                   "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 5\n" +
                                   x.calls + "END ELEMENT\nEND TEST\nEND SERVICE\n";
        const std::string what = std::string(build_name(x.c_build)) + ", " + x.what;
        const ut_result r =
            ut_compile_case(dir, build_case(x.c_build, script, std::string("int f(int a);\n") + x.header_more));
        EXPECT_EQ(r.status, x.status) << what << "\n" << r.messages;
        const std::string name = has(x.blocks, "int g(") ? "g" : "f";
        const std::string refusal =
            "-E-REDEFSYMB,  [t.ptu:" + std::to_string(x.refusal_line) + "] Symbol " + name + " redefined";
        EXPECT_EQ(has(r.messages, refusal), x.refused) << what << "\n" << r.messages;
        EXPECT_EQ(count_of(r.messages, "REDEFSYMB"), x.refused ? 1u : 0u) << what << "\n" << r.messages;
        EXPECT_EQ(count_of(r.program, "/* simulation: " + name + " */"), x.refused ? 1u : x.stubs_of_f)
            << what << "\n" << r.program;
        // The first stub stays whole: the program builds, and its call is
        // checked and passes.
        ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << what << "\n" << r.run_errors << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << what << "\n" << r.trace;
        EXPECT_TRUE(has(r.trace, " 5 [5,5] PASS")) << what << "\n" << r.trace;
    }
}

// A stub block before the services, between them, inside a service, inside
// a test or inside an element; its function is called by the second and
// the third service. The C build writes the block of a service at file
// scope, ahead of the service's function, and both services reach it; in a
// test or an element the block would collect no declaration and is
// refused, as the C++ build refuses every block inside a service.
TEST(CompileStubBlocks, StubBlockInsideAService)
{
    enum place { before_services, between_services, in_service, in_test, in_element };
    struct row {
        place where;
        bool c_build;
        int status;
        const char *muetservi;   // "-W-", "-E-" or "" (none)
    };
    const row rows[] = {
        {before_services, true, 0, ""},  {between_services, true, 0, ""}, {in_service, true, 3, "-W-"},
        {in_test, true, 5, "-E-"},       {in_element, true, 5, "-E-"},     {before_services, false, 0, ""},
        {between_services, false, 0, ""}, {in_service, false, 5, "-E-"},  {in_test, false, 5, "-E-"},
        {in_element, false, 5, "-E-"},
    };
    const std::string block = "DEFINE STUB U\n#int g(int _in a);\nEND DEFINE\n";
    for (const row &x : rows) {
        const std::string two_element = "ELEMENT\n";
        std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n#int r_all;\n"
                             "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 0\n"
                             "END ELEMENT\nEND TEST\nEND SERVICE\n"
                             "SERVICE Two\nTEST T2\nFAMILY nominal\nELEMENT\n"
                             "VAR r_all, INIT = 0, VA = 2\nSTUB U.g (1) 2\n#r_all = g(1);\n"
                             "END ELEMENT\nEND TEST\nEND SERVICE\n"
                             "SERVICE Three\nTEST T3\nFAMILY nominal\nELEMENT\n"
                             "VAR r_all, INIT = 0, VA = 10\nSTUB U.g (3) 4, (5) 6\n#r_all = g(3);\n#r_all += g(5);\n"
                             "END ELEMENT\nEND TEST\nEND SERVICE\n";
        const size_t two = script.find("SERVICE Two\n");
        size_t at = 0;
        switch (x.where) {
        case before_services: at = script.find("SERVICE One\n"); break;
        case between_services: at = two; break;
        case in_service: at = two + std::string("SERVICE Two\n").size(); break;
        case in_test: at = script.find("TEST T2\n") + std::string("TEST T2\n").size(); break;
        case in_element: at = script.find(two_element, two) + two_element.size(); break;
        }
        script.insert(at, block);
        const std::string what = std::string(build_name(x.c_build)) + ", place " + std::to_string(int(x.where));
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, build_case(x.c_build, script, "int g(int a);\n"));
        EXPECT_EQ(r.status, x.status) << what << "\n" << r.messages;
        EXPECT_EQ(has(r.messages, "MUETSERVI"), *x.muetservi != 0) << what << "\n" << r.messages;
        if (*x.muetservi) {
            EXPECT_TRUE(has(r.messages, std::string(x.muetservi) + "MUETSERVI,")) << what << "\n" << r.messages;
        }
        if (x.status == 5) {
            // The refused block writes no stub.
            EXPECT_FALSE(has(r.program, "/* simulation: g */")) << what << "\n" << r.program;
            continue;
        }
        // The stub stands at file scope, ahead of the second service's
        // function, whose elements and the third service's call it.
        const size_t stub = r.program.find("/* simulation: g */");
        const size_t function = r.program.find(x.c_build ? "void SRV2_TWO" : "void ORLIM::TEST_TWO");
        ASSERT_NE(stub, std::string::npos) << what << "\n" << r.program;
        ASSERT_NE(function, std::string::npos) << what << "\n" << r.program;
        EXPECT_LT(stub, function) << what << "\n" << r.program;
        ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << what << "\n" << r.run_errors << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << what << "\n" << r.trace;
        for (const char *result : {" 2 [2,2] PASS", " 10 [10,10] PASS"})
            EXPECT_TRUE(has(r.trace, result)) << what << " " << result << "\n" << r.trace;
    }
}

// The C build's stub inside a service with ANSI heads, and a service that
// stands between the block's service and its callers: the held text of each
// service keeps its order, and a service without tests still ends.
TEST(CompileStubBlocks, StubBlockInsideAServiceKeepsTheServicesOrder)
{
    temp_dir dir;
    ut_case c = build_case(true,
                           "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n#int r_all;\n"
                           "SERVICE One\nDEFINE STUB U\n#int g(int _in a);\nEND DEFINE\nEND SERVICE\n"
                           "SERVICE Two\nTEST T2\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 0\n"
                           "END ELEMENT\nEND TEST\nEND SERVICE\n"
                           "SERVICE Three\nTEST T3\nFAMILY nominal\nELEMENT\n"
                           "VAR r_all, INIT = 0, VA = 4\nSTUB U.g (3) 4\n#r_all = g(3);\n"
                           "END ELEMENT\nEND TEST\nEND SERVICE\n",
                           "int g(int a);\n");
    c.options = {"-proto"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 3) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-MUETSERVI,")) << r.messages;
    EXPECT_TRUE(has(r.messages, "OPER_VIDE")) << r.messages;
    size_t last = 0;
    for (const char *part : {"/* begin stub U */", "/* fin stub U */", "void SRV1_ONE (void) { ",
                             "/* BEGIN  SERVICE One */", "}/* END SERVICE One*/", "void SRV2_TWO (void) { ",
                             "}/* END SERVICE Two*/", "void SRV3_THREE (void) { ", "}/* END SERVICE Three*/",
                             "void _xv_check_muets(void)"}) {
        const size_t at = r.program.find(part, last);
        ASSERT_NE(at, std::string::npos) << part << "\n" << r.program;
        last = at;
    }
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, " 4 [4,4] PASS")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// Data defined by two stub blocks. In C++ a second definition would not
// compile: it is refused (REDEFSYMB) and the first stays. In C the same
// definition twice at file scope is one tentative definition, written
// once; a declaration (extern) may stand in both blocks in either build.
TEST(CompileStubBlocks, DataDefinedInTwoBlocks)
{
    struct row {
        const char *what;
        const char *first;    // the first block's data line
        const char *second;   // the second block's
        const char *after;    // after the blocks
        bool c_build;
        int status;
        bool refused;
        size_t definitions;   // "int counter;" lines of the program
    };
    const row rows[] = {
        {"one definition twice", "#int counter;\n", "#int counter;\n", "", false, 5, true, 1},
        {"one definition twice", "#int counter;\n", "#int counter;\n", "", true, 0, false, 1},
        {"two names", "#int counter;\n", "#int other;\n", "", false, 0, false, 1},
        {"two names", "#int counter;\n", "#int other;\n", "", true, 0, false, 1},
        {"declared in both", "#extern int counter;\n", "#extern int counter;\n", "#int counter;\n", false, 0,
         false, 1},
        {"declared in both", "#extern int counter;\n", "#extern int counter;\n", "#int counter;\n", true, 0, false,
         1},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const std::string script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n") +
                                   "#int r_all;\n" + "DEFINE STUB S\n#int f(int _in a);\n" + x.first +
                                   "END DEFINE\nDEFINE STUB T\n#int g(int _in a);\n" + x.second + "END DEFINE\n" +
                                   x.after +
                                   "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 5\n"
                                   "STUB S.f (1) 5\n#r_all = f(1) + counter;\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const std::string what = std::string(build_name(x.c_build)) + ", " + x.what;
        const ut_result r = ut_compile_case(dir, build_case(x.c_build, script, "int f(int a);\nint g(int a);\n"));
        EXPECT_EQ(r.status, x.status) << what << "\n" << r.messages;
        EXPECT_EQ(has(r.messages, "-E-REDEFSYMB,  [t.ptu:12] Symbol counter redefined"), x.refused)
            << what << "\n" << r.messages;
        EXPECT_EQ(count_of(r.messages, "REDEFSYMB"), x.refused ? 1u : 0u) << what << "\n" << r.messages;
        EXPECT_EQ(count_of(r.program, "\nint counter;"), x.definitions) << what << "\n" << r.program;
        ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << what << "\n" << r.run_errors << r.trace;
        EXPECT_TRUE(has(r.trace, " 5 [5,5] PASS")) << what << "\n" << r.trace;
    }
}

// In the C build a datum may have one definition with an initialiser: a
// second block giving it one again is refused (REDEFSYMB) and the first
// value stays; a second block's definition without one, or a declaration,
// stands beside it.
TEST(CompileStubBlocks, DataInitialisedInTwoBlocksOfTheCBuild)
{
    struct row {
        const char *second; // the second block's data line; the first's is "int counter = 1;"
        int status;
    };
    const row rows[] = {
        {"#int counter = 2;\n", 5},
        {"#int counter = 1;\n", 5},
        {"#int counter;\n", 0},
        {"#extern int counter;\n", 0},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const std::string script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n") +
                                   "#int r_all;\n" + "DEFINE STUB S\n#int f(int _in a);\n#int counter = 1;\n" +
                                   "END DEFINE\nDEFINE STUB T\n#int g(int _in a);\n" + x.second + "END DEFINE\n" +
                                   "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 6\n"
                                   "STUB S.f (1) 5\n#r_all = f(1) + counter;\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const ut_result r = ut_compile_case(dir, build_case(true, script, "int f(int a);\nint g(int a);\n"));
        EXPECT_EQ(r.status, x.status) << x.second << "\n" << r.messages;
        EXPECT_EQ(has(r.messages, "-E-REDEFSYMB,  [t.ptu:12] Symbol counter redefined"), x.status == 5)
            << x.second << "\n" << r.messages;
        EXPECT_EQ(count_of(r.program, "int counter = 1;"), 1u) << x.second << "\n" << r.program;
        EXPECT_EQ(count_of(r.program, "int counter = 2;"), 0u) << x.second << "\n" << r.program;
        ASSERT_EQ(r.gxx_status, 0) << x.second << "\n" << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << x.second << "\n" << r.run_errors << r.trace;
        EXPECT_TRUE(has(r.trace, " 6 [6,6] PASS")) << x.second << "\n" << r.trace;
    }
}

// A header included inside a stub block declares the function the block
// declares too. In C the two prototypes must agree: one with a parameter
// list of another length (the ellipsis counts) is refused (REDEFSYMB) and
// the function gets no stub; a declaration without a list agrees with any.
// In C++ another list is an overload, stubbed apart.
TEST(CompileStubBlocks, HeaderInsideTheBlockDeclaresTheFunctionAgain)
{
    struct row {
        const char *inner;   // inner.h, included by the block
        bool c_build;
        int status;
        size_t stubs_of_f;   // "/* simulation: f */" lines
    };
    const row rows[] = {
        {"int f(int a, int b);\n", true, 5, 0}, {"int f(int a, ...);\n", true, 5, 0},
        {"int f(int a);\n", true, 0, 1},        {"int f();\n", true, 0, 1},
        {"int f(int a, int b);\n", false, 0, 2},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n#int r_all;\n"
                                   "DEFINE STUB S\nINCLUDE CODE inner.h\n#int f(int _in a);\nEND DEFINE\n"
                                   "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 5\n"
                                   "STUB S.f (1) 5\n#r_all = f(1);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const std::string what = std::string(build_name(x.c_build)) + ", " + x.inner;
        ut_case c = build_case(x.c_build, script, "int r_unused;\n");
        c.files["inner.h"] = x.inner;
        c.build = x.status != 5;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, x.status) << what << "\n" << r.messages;
        EXPECT_EQ(has(r.messages, "-E-REDEFSYMB,  [t.ptu:7] Symbol f redefined"), x.status == 5)
            << what << "\n" << r.messages;
        EXPECT_EQ(count_of(r.program, "/* simulation: f */"), x.stubs_of_f) << what << "\n" << r.program;
        if (x.status == 5)
            continue;
        ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << what << "\n" << r.run_errors << r.trace;
        EXPECT_TRUE(has(r.trace, " 5 [5,5] PASS")) << what << "\n" << r.trace;
    }
}

// In the C build the prototypes of the header inside the block and of the
// block must be compatible as C takes them: a list of the same length with
// other parameter or result types is refused as one of another length is
// (REDEFSYMB, no stub); the parameter-mode words and the parameters' own
// qualifiers do not count, typedef names are looked through, and an array
// or function parameter is the pointer it stands for. A declaration without
// a list takes the parameters that the default promotions leave alone.
TEST(CompileStubBlocks, HeaderInsideTheBlockDeclaresAnotherPrototype)
{
    struct row {
        const char *inner; // inner.h, included by the block
        const char *block; // the block's own declaration
        bool refused;
    };
    const row rows[] = {
        // incompatible prototypes
        {"int f(long a);", "int f(int _in a);", true},
        {"int f(unsigned int a);", "int f(int _in a);", true},
        {"int f(short a);", "int f(int _in a);", true},
        {"int f(signed char a);", "int f(char _in a);", true},
        {"int f(unsigned char a);", "int f(char _in a);", true},
        {"int f(long long a);", "int f(long _in a);", true},
        {"int f(double a);", "int f(float _in a);", true},
        {"int f(long double a);", "int f(double _in a);", true},
        {"int f(void);", "int f(int _in a);", true},
        {"long f(int a);", "int f(int _in a);", true},
        {"int f(int *a);", "int f(long * _in a);", true},
        {"int f(int **a);", "int f(int * _in a);", true},
        {"int f(char *a);", "int f(const char * _in a);", true},
        {"int f(struct A *a);", "int f(struct B * _in a);", true},
        {"int f(int (*cb)(long));", "int f(cb_t _in cb);", true},
        {"int f(int a, long b);", "int f(int _in a, int _in b);", true},
        {"int f(int (*m)[3]);", "int f(int (* _in m)[4]);", true},
        // a declaration without a list against parameters the promotions change
        {"int f();", "int f(char _in a);", true},
        {"int f();", "int f(unsigned short _in a);", true},
        {"int f();", "int f(float _in a);", true},
        {"int f(int a, ...);", "int f();", true},
        // compatible prototypes
        {"int f(count_t a);", "int f(int _in a);", false},
        {"int f(const int a);", "int f(int _in a);", false},
        {"int f(volatile int a);", "int f(int _in a);", false},
        {"int f(int a[]);", "int f(int * _in a);", false},
        {"int f(int *const a);", "int f(int * _in a);", false},
        {"int f(char const *s);", "int f(const char * _in s);", false},
        {"int f(signed int a);", "int f(int _in a);", false},
        {"int f(long int a);", "int f(long _in a);", false},
        {"unsigned f(int a);", "unsigned int f(int _in a);", false},
        {"int f(int (*cb)(int));", "int f(cb_t _in cb);", false},
        {"int f(int cb(int));", "int f(cb_t _in cb);", false},
        {"int f(struct A *a);", "int f(struct A * _in a);", false},
        {"int f(int (*m)[3]);", "int f(int (* _in m)[3]);", false},
        {"int f();", "int f(long _in a);", false},
        {"int f();", "int f(double _in a, char * _in s);", false},
        {"int f();", "int f(void);", false},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const std::string script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n#int r_all;\n"
                                                "DEFINE STUB S\nINCLUDE CODE inner.h\n#") +
                                   x.block +
                                   "\nEND DEFINE\n"
                                   "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 5\n"
                                   "#r_all = 5;\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const std::string what = std::string(x.inner) + " / " + x.block;
        ut_case c = build_case(true, script,
                               "typedef int count_t;\ntypedef int (*cb_t)(int);\n"
                               "struct A { int x; };\nstruct B { int y; };\n");
        c.files["inner.h"] = std::string(x.inner) + "\n";
        c.build = !x.refused;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, x.refused ? 5 : 0) << what << "\n" << r.messages;
        EXPECT_EQ(has(r.messages, "-E-REDEFSYMB,  [t.ptu:7] Symbol f redefined"), x.refused)
            << what << "\n" << r.messages;
        if (x.refused)
            continue;
        EXPECT_EQ(count_of(r.program, "/* simulation: f */"), 1u) << what << "\n" << r.program;
        ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << what << "\n" << r.run_errors << r.trace;
        EXPECT_TRUE(has(r.trace, " 5 [5,5] PASS")) << what << "\n" << r.trace;
    }
}

// The data a stub block defines keep their initial values in both builds:
// a datum, a const one (which C++ takes only with its value) and an array
// with a brace list; the checks of them pass, and a wrong one fails.
TEST(CompileStubBlocks, BlockDataKeepTheirInitialValues)
{
    for (const bool c_build : {false, true}) {
        const std::string source = c_build ? "sut.c" : "sut.cpp";
        ut_case c = build_case(c_build,
                               "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n"
                               "#int counter = 1;\n#const int LIMIT = 5;\n#int table[3] = {1, 2, 3};\n"
                               "#int f(int _in a);\nEND DEFINE\nSERVICE S\nTEST T\nFAMILY nominal\nELEMENT\n"
                               "VAR counter, INIT==, EV=1\nVAR LIMIT, INIT==, EV=5\nVAR table, INIT==, EV={1, 2, 4}\n"
                               "STUB S.f (1) 4\n#run(1);\nEND ELEMENT\nEND TEST\n"
                               "END SERVICE\n",
                               "int f(int a);\nint run(int a);\n");
        c.files[source] = "#include \"sut.h\"\nint run(int a) { return f(a); }\n";
        c.sources = {source};
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << build_name(c_build) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << build_name(c_build) << r.gxx_errors << r.program;
        EXPECT_TRUE(has(r.program, "int counter = 1;")) << r.program;
        const std::string kind = "EDV_INTEGER_CPP ";
        for (const char *check : {"7 1 [1,1] PASS", "8 5 [5,5] PASS", "9 1 [1,1] PASS", "10 2 [2,2] PASS",
                                  "11 3 [4,4] FAIL"})
            EXPECT_TRUE(has(r.trace, kind + check)) << build_name(c_build) << check << r.trace;
        EXPECT_EQ(count_of(r.trace, "FAIL"), 1u) << build_name(c_build) << r.trace;
    }
}
