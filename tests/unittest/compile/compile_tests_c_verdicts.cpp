// Programs of the C build whose verdicts depend on what the stubs and the
// constants block are made of: constants converted for C, stubs returning
// function and array pointers, stubs defined after the first service, inout
// pointers expected NONIL, aggregate inputs past the call capacity, K&R heads
// of promoted parameters. The programs are built with gcc -std=c99 -Wall
// -Werror and the C run time and run.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

const char *const sut_header = "struct pt { int x; int y; };\nstruct box { struct pt in; int v[2]; };\n";

ut_case c_case(const std::string &script)
{
    ut_case c;
    c.c_build = true;
    c.script = script;
    c.files = {{"sut.h", sut_header}};
    return c;
}

const char *const head = "HEADER demo, 1.0, , nominal\nBEGIN\n";

// One service, one element: the stub block before the service.
std::string one_element(const std::string &stubs, const std::string &element)
{
    return std::string(head) + "INCLUDE CODE sut.h\n#int r_all;\nDEFINE STUB S\n" + stubs +
           "END DEFINE\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n" + element +
           "END ELEMENT\nEND TEST\nEND SERVICE\n";
}

} // namespace

// A language whose declarations are not analysed gets the script constants
// as C macros: decimal integers, C reals and strings, all of them.
TEST(CompileCVerdicts, ConstantsBlockInC)
{
    temp_dir dir;
    ut_case c = c_case(std::string(head) +
                       "CONST N1 = 5\nCONST R1 = 2.5\nCONST S1 = \"txt\"\n"
                       "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                       "#{ int table[N1]; double r = R1; const char *s = S1; table[0] = 1; "
                       "(void)table; (void)r; (void)s; }\n"
                       "END ELEMENT\nEND TEST\nEND SERVICE\n");
    c.options = {"-lang", "5", "-constants", "cst.h"};
    const ut_result r = ut_compile_case(dir, c);
    const std::vector<std::string> block = {"/* declaration des constantes */", "#define N1 5", "#define R1 0.25E1",
                                            "#define S1 \"txt\"",
                                            "/* fin de la declaration des constantes */"};
    const std::string file = read_file(dir.file("cst.h"));
    for (const std::string &line : block) {
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
        EXPECT_TRUE(has_text_line(file, line)) << line << "\n" << file;
    }
    for (const char *code : {"CONVERTYP", "TYPESMISM", "-E-"})
        EXPECT_FALSE(has(r.messages, code)) << code << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
}

// The default return value of a stub is cast to the whole return type, a
// pointer to a function or to an array included.
TEST(CompileCVerdicts, StubReturningFunctionOrArrayPointer)
{
    struct row {
        const char *stub;
        const char *statement;
        const char *call;
        const char *line;
    };
    const row rows[] = {
        {"#int (*rfp(void))(int);\n", "STUB S.rfp () NIL\n", "#{ int (*g)(int) = rfp(); r_all = (g == 0); }\n",
         "  return (int ( *)(int))0;"},
        {"#int (*rpa(void))[3];\n", "STUB S.rpa () NIL\n", "#{ int (*a)[3] = rpa(); r_all = (a == 0); }\n",
         "  return (int ( *)[3])0;"},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const ut_result r =
            ut_compile_case(dir, c_case(one_element(x.stub, std::string("VAR r_all, INIT = 0, VA = 1\n") + x.statement +
                                                                x.call)));
        EXPECT_TRUE(has_text_line(r.program, x.line)) << x.stub << r.program;
        ASSERT_EQ(r.gxx_status, 0) << x.stub << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << x.stub << r.trace;
    }
}

// A stub block after the first service, between two services or inside
// the second: its function is initialised before and checked after every
// element that can call it, as those of the first block are.
TEST(CompileCVerdicts, StubsDefinedAfterTheFirstServiceAreChecked)
{
    struct row {
        const char *calls;
        int run_status;
        std::vector<const char *> trace;
    };
    const row rows[] = {
        // Two right calls, each returning 7.
        {"STUB S.f (6) 7, (6) 7\n", 0,
         {"CHRONO_MUET_CPP 7 1 PASS", "CHRONO_MUET_CPP 7 2 PASS", "MUET_CHECK_CPP 7 0\nEDV_INTEGER_CPP 0 2 [2,2] PASS"}},
        // Wrong input, and one call more than expected.
        {"STUB S.f (5) 7\n", 1,
         {"CHRONO_MUET_CPP 7 1 FAIL", "CHRONO_MUET_CPP 7 2 FAIL", "MUET_CHECK_CPP 7 0\nEDV_INTEGER_CPP 0 2 [1,1] FAIL",
          "MUET_CHECK_CPP 7 1\nEDV_INTEGER_CPP 1 6 [5,5] FAIL"}},
    };
    const std::string block = "DEFINE STUB S\n#int f(int _in a);\nEND DEFINE\n";
    for (const bool inside : {false, true}) {
        for (const row &x : rows) {
            temp_dir dir;
            const std::string script = std::string(head) +
                                       "#int r_all;\nDEFINE STUB P\n#int p(int _in a);\nEND DEFINE\n"
                                       "SERVICE One\nTEST T1\nFAMILY nominal\nELEMENT\nSTUB P.p (1) 1\n#r_all = p(1);\n"
                                       "END ELEMENT\nEND TEST\nEND SERVICE\n" +
                                       (inside ? "" : block) + "SERVICE Two\n" + (inside ? block : "") +
                                       "TEST T2\nFAMILY nominal\nELEMENT\nVAR r_all, INIT = 0, VA = 14\n" + x.calls +
                                       "#r_all = f(6) + f(6);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            const ut_result r = ut_compile_case(dir, c_case(script));
            EXPECT_TRUE(has_text_line(r.program, "checkin_7_S_f();")) << r.program;
            EXPECT_TRUE(has_text_line(r.program, "_ix_7_S_f=0;")) << r.program;
            EXPECT_EQ(has(r.messages, "MUETSERVI"), inside) << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << x.calls << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, x.run_status) << x.calls << r.trace;
            for (const char *part : x.trace)
                EXPECT_TRUE(has(r.trace, part)) << inside << x.calls << part << "\n" << r.trace;
            // f returned its slot's value (a call past the last slot takes
            // the last one).
            EXPECT_TRUE(has(r.trace, " 14 [14,14] PASS")) << r.trace;
        }
    }
}

// An inout pointer's input is compared as an input pointer's: NONIL takes
// any non-null pointer, NIL only the null one; the check function agrees
// with the stub body.
TEST(CompileCVerdicts, InoutPointerExpectedNonilOrNil)
{
    struct row {
        const char *expected;
        const char *pointer;
        int run_status;
        const char *chrono;
    };
    const row rows[] = {
        {"NONIL", "&x", 0, "CHRONO_MUET_CPP 2 1 PASS"},
        {"NONIL", "0", 1, "CHRONO_MUET_CPP 2 1 FAIL"},
        {"NIL", "0", 0, "CHRONO_MUET_CPP 2 1 PASS"},
        {"NIL", "&x", 1, "CHRONO_MUET_CPP 2 1 FAIL"},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const std::string element = std::string("VAR r_all, INIT = 0, VA = 1\nSTUB S.iop ((") + x.expected +
                                    ", NIL)) 1\n#{ int x = 4, *p = " + x.pointer +
                                    "; (void)x; r_all = iop(&p) + (p != 0); }\n";
        const ut_result r = ut_compile_case(dir, c_case(one_element("#int iop(int * _inout r);\n", element)));
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, x.run_status) << x.expected << " " << x.pointer << "\n" << r.trace;
        EXPECT_TRUE(has(r.trace, x.chrono)) << x.expected << " " << x.pointer << "\n" << r.trace;
        // a call that did not meet its slot is checked again under its number
        EXPECT_TRUE(has(r.trace, "MUET_CHECK_CPP 2 0\n")) << r.trace;
        EXPECT_EQ(has(r.trace, "MUET_CHECK_CPP 2 1\n"), x.run_status != 0)
            << x.expected << " " << x.pointer << "\n" << r.trace;
        // The output NIL was handed back.
        EXPECT_TRUE(has(r.trace, " 1 [1,1] PASS")) << r.trace;
    }
}

// Failed calls beyond the call capacity (10) are not recorded: the body
// forms no member of the missing record, for struct, union and array
// inputs, nested ones included (the program runs under -fsanitize=undefined).
TEST(CompileCVerdicts, AggregateInputsPastTheCallCapacity)
{
    struct row {
        const char *stub;
        const char *statement;
        const char *call;
    };
    const row rows[] = {
        {"#int sp(struct pt _in v);\n", "STUB S.sp others => ({9, 9}) 1\n",
         "#{ struct pt v = {1, 1}; int i; for (i = 0; i < 12; ++i) r_all += sp(&v); }\n"},
        {"#int sa(int _in a[3]);\n", "STUB S.sa others => ({9, 9, 9}) 1\n",
         "#{ int a[3] = {1, 1, 1}; int i; for (i = 0; i < 12; ++i) r_all += sa(a); }\n"},
        {"#int sb(struct box _in b);\n",
         "STUB S.sb others => ({{9, 9}, {9, 9}}) 1\n",
         "#{ struct box b = {{1, 1}, {1, 1}}; int i; for (i = 0; i < 12; ++i) r_all += sb(&b); }\n"},
    };
    for (const row &x : rows) {
        temp_dir dir;
        ut_case c = c_case(one_element(x.stub, std::string("VAR r_all, INIT = 0, VA = 12\n") + x.statement + x.call));
        c.link_args = {"-fsanitize=undefined", "-fno-sanitize-recover=all"};
        const ut_result r = ut_compile_case(dir, c);
        ASSERT_EQ(r.gxx_status, 0) << x.stub << r.gxx_errors << r.program;
        // Every call failed its input check; the run went to its end.
        EXPECT_EQ(r.run_status, 1) << x.stub << r.run_errors << r.trace;
        EXPECT_FALSE(has(r.run_errors, "runtime error")) << x.stub << r.run_errors;
        EXPECT_TRUE(has(r.trace, "CHRONO_MUET_CPP 2 12 FAIL")) << x.stub << r.trace;
        EXPECT_TRUE(has(r.trace, " 12 [12,12] PASS")) << x.stub << r.trace;
    }
}

// A K&R definition reads float, char and short parameters promoted: a stub
// with such a parameter gets a prototype head, so that a caller in another
// file passing through a prototype is read right.
TEST(CompileCVerdicts, PromotedParametersGetAPrototypeHead)
{
    struct row {
        const char *declaration;   // of the stub block and of the caller's file
        const char *call;          // in the caller's file
        const char *expected;      // the STUB statement's input
        const char *head;          // the stub's head line, "" for K&R
    };
    const row rows[] = {
        {"int scale(float _in f)", "scale(2.5f)", "2.5", "int scale(float f)"},
        {"int sc(char _in c)", "sc('x')", "'x'", "int sc(char c)"},
        {"int su(unsigned char _in c)", "su(200)", "200", "int su(unsigned char c)"},
        {"int ss(short _in s)", "ss(300)", "300", "int ss(short s)"},
        {"int sd(double _in d)", "sd(2.5)", "2.5", ""},
        {"int si(int _in i)", "si(7)", "7", ""},
    };
    for (const row &x : rows) {
        temp_dir dir;
        std::string declaration = x.declaration;
        const std::string name = declaration.substr(4, declaration.find('(') - 4);
        std::string plain = declaration;
        plain.erase(plain.find("_in "), 4);
        ut_case c = c_case(one_element("#" + declaration + ";\n", "VAR r_all, INIT = 0, VA = 1\nSTUB S." + name + " (" +
                                                                      x.expected + ") 1\n#r_all = call_it();\n"));
        c.script.insert(c.script.find("DEFINE STUB"), "#int call_it(void);\n");
        c.files["caller.c"] = plain + ";\nint call_it(void) { return " + x.call + "; }\n";
        c.sources = {"caller.c"};
        const ut_result r = ut_compile_case(dir, c);
        if (*x.head)
            EXPECT_TRUE(has_text_line(r.program, x.head)) << x.head << "\n" << r.program;
        else
            EXPECT_TRUE(has_text_line(r.program, "int " + name + "(" + plain.substr(plain.rfind(' ') + 1)))
                << x.declaration << "\n" << r.program;
        ASSERT_EQ(r.gxx_status, 0) << x.declaration << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << x.declaration << "\n" << r.trace;
        EXPECT_TRUE(has(r.trace, "CHRONO_MUET_CPP 2 1 PASS")) << x.declaration << "\n" << r.trace;
    }
}

// A call group of a function returning a value without that value: the
// message names the stub call, and no VAR statement is composed for it.
TEST(CompileCVerdicts, CallGroupWithoutItsReturnValue)
{
    temp_dir dir;
    ut_case c = c_case(one_element("#int f(int _in a);\n", "STUB S.f (1)\n#r_all = f(1);\n"));
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-INITABSEN,  [t.ptu:12] Init value missing for S.f ret\n")) << r.messages;
    for (const char *part : {"VAR ", "].ret"})
        EXPECT_FALSE(has(r.messages, part)) << part << r.messages;
    EXPECT_FALSE(has(r.program, "_S_f[0].ret")) << r.program;
    // The call group's other members are still initialised.
    EXPECT_TRUE(has(r.program, "_S_f[0]._datain.a = 1;")) << r.program;
}

// The texts BEGIN preprocesses leave nothing behind, whether the target
// language's declarations are analysed or not.
TEST(CompileCVerdicts, NothingLeaksWhateverTheLanguage)
{
    for (const char *language : {"5", "3"}) {
        temp_dir dir;
        ut_case c = c_case(std::string(head) + "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n#{ int k = 1; (void)k; }\n"
                                               "END ELEMENT\nEND TEST\nEND SERVICE\n");
        c.options = {"-lang", language};
        c.env["ASAN_OPTIONS"] = "detect_leaks=1";
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_FALSE(has(r.messages, "LeakSanitizer")) << language << r.messages;
        EXPECT_FALSE(has(r.messages, "-E-")) << language << r.messages;
        EXPECT_LE(r.status, 3) << language << r.messages;
    }
}
