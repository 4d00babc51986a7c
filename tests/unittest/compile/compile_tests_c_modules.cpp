// C99 modules through ut_compile as their users write them: a stub block
// between two tests, qualified scalar parameters, a function the module
// declares without a parameter list, headers with inline functions or
// types, script constants of a target whose declarations are not analysed
// and C99's _Bool. Each script in a right and a wrong form; the programs
// are built with gcc -std=c99 -Wall -Werror (g++ for the C++ rows) and the
// run time, and run.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

const char *const head = "HEADER demo, 1.0, , nominal\nBEGIN\n";

ut_case c_case(const std::string &script, const std::map<std::string, std::string> &files = {})
{
    ut_case c;
    c.c_build = true;
    c.script = script;
    c.files = files;
    return c;
}

// One element after the stub block, r_all expected to be `expected`.
std::string one_element(const std::string &before, const std::string &stubs, const std::string &element)
{
    return std::string(head) + "#int r_all;\n" + before + "DEFINE STUB S\n" + stubs +
           "END DEFINE\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n" + element +
           "END ELEMENT\nEND TEST\nEND SERVICE\n";
}

// The lines between a stub block's begin and end comments.
std::string stub_text(const std::string &program, const std::string &name)
{
    const size_t begin = program.find("/* begin stub " + name + " */");
    const size_t end = program.find("/* fin stub " + name + " */");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return "";
    return program.substr(begin, end - begin);
}

std::string gcc_include()
{
    for (const char *version : {"14", "13", "12", "11"}) {
        const std::string folder = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
        if (file_exists(folder + "/stdbool.h"))
            return folder;
    }
    return "";
}

} // namespace

// A stub block between two tests of a service takes its own declaration
// lines, as one right after SERVICE does: the second test's calls reach it.
TEST(CompileCModules, StubBlockBetweenTwoTestsIsStubbed)
{
    struct row {
        const char *call;
        int run_status;
        const char *chrono;
    };
    for (const row &x : {row{"f(5)", 0, "CHRONO_MUET_CPP 7 1 PASS"}, row{"f(6)", 1, "CHRONO_MUET_CPP 7 1 FAIL"}}) {
        temp_dir dir;
        const std::string script = std::string(head) +
                                   "#int r_all;\nSERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\n"
                                   "VAR r_all, INIT = 0, VA = 0\nEND ELEMENT\nEND TEST\n"
                                   "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n"
                                   "TEST T2\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 7\nSTUB S.f (5) 7\n#r_all = " +
                                   x.call + ";\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const ut_result r = ut_compile_case(dir, c_case(script));
        EXPECT_EQ(r.status, 3) << r.messages;   // MUETSERVI, the block inside a service
        EXPECT_FALSE(has(r.messages, "MUETUNDEF")) << r.messages;
        EXPECT_TRUE(has(stub_text(r.program, "S"), "int f(a)")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, x.run_status) << x.call << "\n" << r.trace;
        EXPECT_TRUE(has(r.trace, x.chrono)) << x.call << "\n" << r.trace;
        EXPECT_TRUE(has(r.trace, " 7 [7,7] PASS")) << r.trace;
    }
}

// The mode word of a scalar parameter leaves the C text wherever it stands
// among the qualifier words: before the base type's qualifier, after it,
// in the K&R line and in the check function's casts.
TEST(CompileCModules, ModeWordAmongQualifiers)
{
    struct row {
        const char *parameter;
        const char *kr_line;
        const char *value;
    };
    const row rows[] = {
        {"const int _in n", "const int n;", "5"},
        {"volatile int _in n", "volatile int n;", "5"},
        {"const double _in n", "const double n;", "2.5"},
        {"const unsigned _in n", "const unsigned n;", "5"},
        {"int const _in n", "int  const  n;", "5"},
    };
    for (const row &x : rows) {
        for (const bool right : {true, false}) {
            temp_dir dir;
            const std::string argument = right ? x.value : "7";
            const ut_result r = ut_compile_case(
                dir, c_case(one_element("", std::string("#int put(") + x.parameter + ");\n",
                                        std::string("VAR r_all, INIT = 0, VA = 3\nSTUB S.put (") + x.value +
                                            ") 3\n#r_all = put(" + argument + ");\n")));
            EXPECT_EQ(r.status, 0) << x.parameter << r.messages;
            const std::string s = stub_text(r.program, "S");
            EXPECT_TRUE(has_text_line(s, x.kr_line)) << x.parameter << "\n" << s;
            EXPECT_FALSE(has(s, " _in")) << x.parameter << "\n" << s;
            ASSERT_EQ(r.gxx_status, 0) << x.parameter << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, right ? 0 : 1) << x.parameter << "\n" << r.trace;
            EXPECT_TRUE(has(r.trace, right ? "CHRONO_MUET_CPP 1 1 PASS" : "CHRONO_MUET_CPP 1 1 FAIL"))
                << x.parameter << "\n" << r.trace;
        }
    }
}

// A float parameter of a function the module declares without a parameter
// list (`int scale();`) keeps the K&R head, which reads the promoted
// argument right and agrees with the old-style declaration, with -proto
// too; without that declaration the head is a prototype.
TEST(CompileCModules, KAndRHeadAgainstDeclarationWithoutParameters)
{
    struct row {
        bool old_style;
        std::vector<std::string> options;
        const char *head_line;
    };
    const row rows[] = {
        {true, {}, "int scale(f)"},
        {true, {"-proto"}, "int scale(f)"},
        {false, {}, "int scale(float f)"},
    };
    for (const row &x : rows) {
        for (const bool right : {true, false}) {
            temp_dir dir;
            ut_case c = c_case(one_element("INCLUDE CODE sut.h\n", "#int scale(float _in f);\n",
                                           std::string("VAR r_all, INIT = 0, VA = 4\nSTUB S.scale (2.5) 4\n#r_all = scale(") +
                                               (right ? "2.5f" : "3.5f") + ");\n"),
                               {{"sut.h", x.old_style ? "int scale();\n" : "int other(void);\n"}});
            c.options = x.options;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 0) << r.messages;
            EXPECT_TRUE(has_text_line(stub_text(r.program, "S"), x.head_line)) << r.program;
            ASSERT_EQ(r.gxx_status, 0) << x.head_line << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, right ? 0 : 1) << x.head_line << "\n" << r.trace;
            EXPECT_TRUE(has(r.trace, right ? "CHRONO_MUET_CPP 2 1 PASS" : "CHRONO_MUET_CPP 2 1 FAIL"))
                << x.head_line << "\n" << r.trace;
        }
    }
}

// A function with an ellipsis has no K&R head, and its prototype head would
// conflict with a declaration without a parameter list: it is refused
// (LISPARINC, no stub); without that declaration it is stubbed.
TEST(CompileCModules, EllipsisAgainstDeclarationWithoutParameters)
{
    for (const bool old_style : {true, false}) {
        temp_dir dir;
        ut_case c = c_case(one_element("INCLUDE CODE sut.h\n", "#int vsum(int _in n, ...);\n",
                                       "VAR r_all, INIT = 0, VA = 4\nSTUB S.vsum (2) 4\n#r_all = vsum(2, 3);\n"),
                           {{"sut.h", old_style ? "int vsum();\n" : "int other(void);\n"}});
        c.build = !old_style;
        const ut_result r = ut_compile_case(dir, c);
        if (old_style) {
            EXPECT_EQ(r.status, 5) << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-LISPARINC,  [t.ptu:7] Incorrect parameter list: vsum (...)")) << r.messages;
            EXPECT_FALSE(has(r.program, "simulation: vsum")) << r.program;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
    }
}

// The static inline functions of a header given to INCLUDE CODE inside a
// stub block are the program's already: they get no stub (MUETCORPS says
// so); the header's other functions are stubbed. (A function the block's
// own lines define keeps its stub: CompileCStubs.ParameterKindsCompileAndCompare.)
TEST(CompileCModules, FunctionsWithABodyAreNotStubbed)
{
    const std::map<std::string, std::string> files = {
        {"inl.h", "static inline int twice(int a) { return 2 * a; }\n"
                  "static inline int thrice (int a) __attribute__((always_inline));\n"
                  "static inline int thrice (int a)\n{\n    return 3 * a;\n}\nint ext(int a);\n"}};
    for (const bool right : {true, false}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, c_case(one_element("", "INCLUDE CODE inl.h\n",
                                    std::string("VAR r_all, INIT = 0, VA = 13\nSTUB S.ext (5) 3\n#r_all = ext(") +
                                        (right ? "5" : "4") + ") + twice(2) + thrice(2);\n"),
                        files));
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_TRUE(has(r.messages, "-I-MUETCORPS,  [t.ptu:6] Function with a body, not stubbed: twice")) << r.messages;
        EXPECT_TRUE(has(r.messages, "Function with a body, not stubbed: thrice")) << r.messages;
        const std::string s = stub_text(r.program, "S");
        EXPECT_FALSE(has(s, "twice")) << s;
        EXPECT_FALSE(has(s, "thrice")) << s;
        EXPECT_TRUE(has(s, "/* simulation: ext */")) << s;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, right ? 0 : 1) << r.trace;
        EXPECT_TRUE(has(r.trace, right ? " 13 [13,13] PASS" : "CHRONO_MUET_CPP 2 1 FAIL")) << r.trace;
    }
}

// A type defined by the block's own lines would be unknown to the program
// the stubs go to: the block is refused (MUETTYPDF, no stub), in both
// builds. A type of a header the block includes is the program's and taken.
TEST(CompileCModules, TypeDefinedInStubBlockIsRefused)
{
    struct row {
        const char *lines;
        const char *found;
        const char *line;   // of END DEFINE
    };
    const row rows[] = {
        {"#enum colour { RED, GREEN };\n#int b1(enum colour _in z);\n", "S (enum colour)", "7"},
        {"#int b0(int _in a);\n#struct\n#{ int v; } held;\n", "S (struct)", "8"},
        {"#typedef int myint;\n#int b2(myint _in z);\n", "S (typedef)", "7"},
        {"#union u { int i; float f; };\n", "S (union u)", "6"},
    };
    for (const row &x : rows) {
        for (const bool c_build : {true, false}) {
            temp_dir dir;
            ut_case c = c_case(one_element("", x.lines, "VAR r_all, INIT = 0, VA = 0\n"));
            c.c_build = c_build;
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 5) << x.lines << r.messages;
            EXPECT_TRUE(has(r.messages, std::string("-E-MUETTYPDF,  [t.ptu:") + x.line + "] Type defined in the stub block " +
                                            x.found + ": the type must come from a header"))
                << x.lines << r.messages;
            EXPECT_FALSE(has(r.program, "simulation: b")) << x.lines << r.program;
        }
    }
    // A string that holds the words, and a header of the block defining the
    // types, are no definition of the block's own.
    for (const bool right : {true, false}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, c_case(one_element("", "INCLUDE CODE col.h\n#int b1(enum colour _in z, const char * _in s);\n",
                                    std::string("VAR r_all, INIT = 0, VA = 3\nSTUB S.b1 (1, \"enum e {\") 3\n") +
                                        "#r_all = b1(" + (right ? "GREEN" : "RED") + ", \"enum e {\");\n"),
                        {{"col.h", "enum colour { RED, GREEN };\ntypedef struct { int v; } held_t;\n"}}));
        EXPECT_EQ(r.status, 0) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, right ? 0 : 1) << r.trace;
        EXPECT_TRUE(has(r.trace, right ? "CHRONO_MUET_CPP 2 1 PASS" : "CHRONO_MUET_CPP 2 1 FAIL")) << r.trace;
    }
}

// Script constants of a target whose declarations are not analysed keep
// their 64-bit value in both builds, at both ends of the range; one past
// either end is refused (CSTHORS64) and left out. Such a target's VAR takes
// no C type: the program checks the values as it compiles (an array of
// negative size for a wrong one).
TEST(CompileCModules, ConstantsKeepTheir64BitValue)
{
    const std::string constants = "CONST NEG = -3\nCONST BIG = 4294967296\nCONST H = 0x1FF\n"
                                  "CONST U = 18446744073709551615\nCONST M = -9223372036854775808\n";
    const std::vector<std::string> defines = {"#define NEG -3", "#define BIG 4294967296", "#define H 511",
                                              "#define U 18446744073709551615U",
                                              "#define M (-9223372036854775807-1)"};
    for (const bool c_build : {true, false}) {
        for (const bool right : {true, false}) {
            temp_dir dir;
            ut_case c = c_case(std::string(head) + constants +
                               "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                               "#{ typedef char checked[NEG == -3 && BIG == 4294967296LL && H == " +
                               (right ? "511" : "255") +
                               " && U == 18446744073709551615ULL && M == -9223372036854775807LL - 1 ? 1 : -1]; "
                               "checked c = {0}; (void)c; }\n"
                               "END ELEMENT\nEND TEST\nEND SERVICE\n");
            c.c_build = c_build;
            c.options = {"-lang", "5", "-constants", "cst.h"};
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_FALSE(has(r.messages, "BITIGNORE")) << r.messages;
            EXPECT_FALSE(has(r.messages, "-E-")) << r.messages;
            const std::string file = read_file(dir.file("cst.h"));
            for (const std::string &line : defines) {
                EXPECT_TRUE(has_text_line(file, line)) << line << "\n" << file;
                EXPECT_TRUE(has_text_line(r.program, line)) << line;
            }
            if (!right) {
                EXPECT_NE(r.gxx_status, 0) << c_build << r.program;
                continue;
            }
            ASSERT_EQ(r.gxx_status, 0) << c_build << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, 0) << c_build << r.trace;
        }
    }
    for (const char *beyond : {"18446744073709551616", "-9223372036854775809"}) {
        temp_dir dir;
        ut_case c = c_case(std::string(head) + "CONST X = " + beyond +
                           "\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\nEND ELEMENT\nEND TEST\nEND SERVICE\n");
        c.options = {"-lang", "5", "-constants", "cst.h"};
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-CSTHORS64,")) << r.messages;
        EXPECT_TRUE(has(r.messages, "Constant out of the 64-bit range, left out: X")) << r.messages;
        EXPECT_FALSE(has(read_file(dir.file("cst.h")), "#define X")) << beyond;
    }
}

// C99's _Bool is an unsigned integral type: a variable of it is checked,
// and a stub parameter of <stdbool.h>'s bool, read with the definition file
// of velkan and gcc's include folder, is stubbed and checked.
TEST(CompileCModules, BoolVariableAndParameter)
{
    const std::string include = gcc_include();
    ASSERT_FALSE(include.empty());
    for (const bool right : {true, false}) {
        temp_dir dir;
        ut_case c = c_case(one_element("##include <stdbool.h>\n#extern _Bool vb;\n#_Bool vb;\n",
                                       "#int flag(bool _in b);\n",
                                       std::string("VAR vb, INIT = 0, EV = 1\nVAR r_all, INIT = 0, VA = 4\n"
                                                   "STUB S.flag (1) 4\n#vb = ") +
                                           (right ? "1" : "0") + "; r_all = flag(" + (right ? "true" : "false") +
                                           ");\n"));
        c.options = {"-def", std::string(TEST_RUNTIME_DIR) + "/../../examples/velkan_c/gcc_x86_64_defs.h", "-I",
                     include, "-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include"};
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_TRUE(has(stub_text(r.program, "S"), "_Bool b;")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, right ? 0 : 1) << r.trace;
        EXPECT_TRUE(has(r.trace, right ? "EDV_UNSIGNED_CPP 7 1 [1,1] PASS" : "EDV_UNSIGNED_CPP 7 0 [1,1] FAIL"))
            << r.trace;
        EXPECT_TRUE(has(r.trace, right ? "CHRONO_MUET_CPP 1 1 PASS" : "CHRONO_MUET_CPP 1 1 FAIL")) << r.trace;
    }
}
