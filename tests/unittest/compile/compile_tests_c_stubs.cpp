// DEFINE STUB blocks and STUB statements through ut_compile -C: the C stubs'
// names, slots, bodies and check functions, the call groups' ranges and end
// markers, zlib's own prototypes as input; the programs are built with gcc
// -std=c99 -Wall -Werror and the C run time and run.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The text without its line breaks: the folded lines joined again.
std::string unfolded(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != '\n')
            out += c;
    return out;
}

const char *const sut_header = "struct pt { int x; int y; };\n"
                               "union val { int i; float f; };\n"
                               "struct node { struct node *next; int v; };\n"
                               "typedef int (*cb_t)(int);\n"
                               "int defined_here;\n";

ut_case c_case(const std::string &script)
{
    ut_case c;
    c.c_build = true;
    c.script = script;
    c.files = {{"sut.h", sut_header}};
    return c;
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

// Five functions stubbed first take the record numbers 1 to 5, so that f
// of stub S takes 7 (the service's records come after).
const char *const five_stubs = "DEFINE STUB P\n#void p1(void);\n#void p2(void);\n#void p3(void);\n#void p4(void);\n"
                               "#void p5(void);\n#void p6(void);\nEND DEFINE\n";

std::string f_script(const std::string &element)
{
    return std::string("HEADER demo, 1.0, , nominal\nBEGIN\n") + five_stubs +
           "DEFINE STUB S\n#int f(int _in a, int _out b);\nEND DEFINE\n"
           "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n" +
           element + "END ELEMENT\nEND TEST\nEND SERVICE\n";
}

} // namespace

TEST(CompileCStubs, FunctionStubNamesSlotsAndBody)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, c_case(f_script("#{ int x = 0; f(1, &x); }\n")));
    EXPECT_EQ(r.status, 3) << r.messages;
    const std::string s = stub_text(r.program, "S");
    for (const char *line :
         {"/* simulation: f */", "#define _fn_7_S_f 7", "#ifndef S_f", "#define S_f 7",
          "XVU_STUB_CNT _ix_7_S_f STUBINACTIVE ;", "#if size_7_S_f", "XVU_STUB_CNT _it_7_S_f;",
          "static struct _so_7_S_f {", " XVU_STUB_CNT min;", " XVU_STUB_CNT max;", " int ret;", " int sel[1];",
          "        } _dataout;", "        } _datain;", "} _os_7_S_f[size_7_S_f+1];", "static struct _si_7_S_f {",
          "unsigned int indice;", "} _is_7_S_f[10];", "#pragma orlim xvo_stub", "int f(a, b)", "int a;", "int *b;",
          "#define ORLIM_F_IDX _ix_7_S_f", "  Orlim_res|=(Orlim_ptr_out->_datain.a != a);",
          "  EDV_CHRONO_MUET_C( 7, Orlim_res,_ix_7_S_f );", "      Orlim_ptr_in->_datain.a = a;",
          "     STUB_CALL_ORDER(_fn_7_S_f)", "  *b = Orlim_ptr_out->_dataout.b;", "      return(Orlim_ptr_out->ret);",
          "  return (int )0;", "#undef ORLIM_F_IDX", "void checkin_7_S_f()", "  EDV_MUET_CHECK(7,0);"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    // The guard of the macro S_f holds its definition.
    EXPECT_TRUE(has(s, "#ifndef S_f\n#define S_f 7\n#endif\n")) << s;
    // b is an output: it is not compared, and slot and record hold it apart.
    EXPECT_FALSE(has(s, "_datain.b")) << s;
    EXPECT_TRUE(has(s, " struct {\n  int b;\n        } _dataout;\n struct {\n  int a;\n        } _datain;\n")) << s;
    EXPECT_TRUE(has_text_line(r.program, "checkin_7_S_f();")) << r.program;
    EXPECT_TRUE(has_text_line(r.tables, "#define size_7_S_f 0")) << r.tables;
    for (const char *record : {"M7 S f", "M0"})
        EXPECT_TRUE(has_text_line(r.records, record)) << record << "\n" << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    // Without slots every call is flagged and the check wants no call.
    EXPECT_EQ(r.run_status, 1);
    EXPECT_TRUE(has(r.trace, "CHRONO_MUET_CPP 7 1 FAIL")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 0 1 [0,0] FAIL")) << r.trace;
    std::string errors;
    for (const char *define : {"NEEDS_NUM_TEST_OPE", "STUB_CALL_IDX_MAX=16"})
        EXPECT_EQ(ut_compile_again(dir, c_case(f_script("")), {define}, errors), 0) << define << errors;
}

TEST(CompileCStubs, PrototypeSwitchGivesAnsiHeads)
{
    temp_dir dir;
    ut_case c = c_case(f_script("#{ int x = 0; f(1, &x); }\n"));
    c.options = {"-proto"};
    const ut_result r = ut_compile_case(dir, c);
    const std::string s = stub_text(r.program, "S");
    for (const char *line : {"int f(int a, int *b)", "void checkin_7_S_f(void)", "void p1(void)"})
        EXPECT_TRUE(has_text_line(s, line) || has_text_line(r.program, line)) << line << "\n" << s;
    EXPECT_FALSE(has_text_line(s, "int a;")) << s;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
}

TEST(CompileCStubs, CallGroupsGiveEndMarkersAndSlotCounts)
{
    struct row {
        const char *statements;
        const char *marker;   // nullptr: none
        const char *size;
        bool slice_error;
    };
    const row rows[] = {
        {"STUB S.f (1, 10) 5, (2, 20) 6\n", "_os_7_S_f[2].min=0;", "#define size_7_S_f 2", false},
        // An open range ends the element's slots too: an earlier element's
        // slots beyond would be read as this one's.
        {"STUB S.f 1..3 => (1, 10) 5, 4..others => (2, 20) 6\n", "_os_7_S_f[2].min=0;", "#define size_7_S_f 2",
         false},
        {"STUB S.f others => (1, 10) 5\n", "_os_7_S_f[1].min=0;", "#define size_7_S_f 1", false},
        {"STUB S.f 1..2 => (1, 10) 5, (2, 20) 6\n", "_os_7_S_f[2].min=0;", "#define size_7_S_f 2", true},
        // Two statements of one element count their groups together.
        {"STUB S.f (1, 10) 5\nSTUB S.f (2, 20) 6, (3, 30) 7\n", "_os_7_S_f[3].min=0;", "#define size_7_S_f 3",
         false},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, c_case(f_script(x.statements)));
        EXPECT_EQ(x.marker != nullptr && has_text_line(r.program, x.marker), x.marker != nullptr)
            << x.statements << r.program;
        if (!x.marker) {
            EXPECT_FALSE(has(r.program, "].min=0;")) << x.statements << r.program;
        }
        EXPECT_TRUE(has_text_line(r.tables, x.size)) << x.statements << r.tables;
        EXPECT_EQ(has(r.messages, "-E-SLICEREQ,  [t.ptu:18] Wrong or missing slice expresion, stub f"),
                  x.slice_error)
            << x.statements << r.messages;
        EXPECT_EQ(r.gxx_status, 0) << x.statements << r.gxx_errors;
    }
}

TEST(CompileCStubs, SlotCountIsTheLargestElement)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case(f_script("STUB S.f (1, 10) 5, (2, 20) 6, (3, 30) 7\nEND ELEMENT\nELEMENT\nSTUB S.f (1, 10) 5\n")));
    EXPECT_TRUE(has_text_line(r.tables, "#define size_7_S_f 3")) << r.tables;
    EXPECT_TRUE(has_text_line(r.program, "_os_7_S_f[3].min=0;")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "_os_7_S_f[1].min=0;")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

// The end markers of an element follow the stubs' order, whatever the order
// of its STUB statements; a later element marks only the stubs it calls.
TEST(CompileCStubs, EndMarkersInTheStubsOrder)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case(f_script("STUB S.f (1, 10) 5\nSTUB P.p2 ()\n#{ int x = 0; f(1, &x); p2(); }\nEND ELEMENT\n"
                             "ELEMENT\nSTUB S.f (1, 10) 5\n#{ int x = 0; f(1, &x); }\n")));
    const size_t p2 = r.program.find("_os_2_P_p2[1].min=0;");
    const size_t f = r.program.find("_os_7_S_f[1].min=0;");
    ASSERT_NE(p2, std::string::npos) << r.program;
    ASSERT_NE(f, std::string::npos) << r.program;
    EXPECT_LT(p2, f) << r.program;
    EXPECT_EQ(count_of(r.program, "_os_2_P_p2[1].min=0;"), 1u) << r.program;
    EXPECT_EQ(count_of(r.program, "_os_7_S_f[1].min=0;"), 2u) << r.program;
    for (const char *size : {"#define size_2_P_p2 1", "#define size_7_S_f 1", "#define size_1_P_p1 0"})
        EXPECT_TRUE(has_text_line(r.tables, size)) << size << "\n" << r.tables;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;
}

TEST(CompileCStubs, EnvironmentCallsYieldToTheElementsOwn)
{
    const std::string environment = "ENVIRONMENT E\nSTUB S.f (1, 10) 5, (2, 20) 6\nEND ENVIRONMENT\n";
    struct row {
        const char *element;
        const char *marker;
    };
    const row rows[] = {
        {"USE E\n", "_os_7_S_f[2].min=0;"},
        {"USE E\nSTUB S.f (1, 10) 5\n", "_os_7_S_f[1].min=0;"},
    };
    for (const row &x : rows) {
        temp_dir dir;
        std::string script = f_script(x.element);
        script.insert(script.find("SERVICE"), environment);
        const ut_result r = ut_compile_case(dir, c_case(script));
        EXPECT_TRUE(has_text_line(r.program, x.marker)) << x.element << r.program;
        EXPECT_EQ(count_of(r.program, "].min=0;"), 1u) << x.element << r.program;
        EXPECT_FALSE(has(r.messages, "BLENVVIDE")) << r.messages;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    }
}

TEST(CompileCStubs, ParameterKindsCompileAndCompare)
{
    temp_dir dir;
    const std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\nDEFINE STUB S\n"
                               "#struct pt h(struct pt _in sp, union val _in u, struct node _inout n);\n"
                               "#char *s(char *_in t, const char * _in c, char _out buf[8]);\n"
                               "#double d(int _inout _nocheck x, int _no y, int arr[4], cb_t _in cb, void *_in any);\n"
                               "#int e(int, ...);\n"
                               "#void g(void);\n"
                               "#int here(int a) { return a + 1; }\n"
                               "#int data_here;\n#extern int data_there;\n#int defined_here;\n"
                               "END DEFINE\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                               "STUB S.h ({1, 2}, {f => 1.5}, ({0, 1}, {0, 2})) {3, 4}\n"
                               "#{ g(); }\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    const ut_result r = ut_compile_case(dir, c_case(script));
    const std::string s = stub_text(r.program, "S");
    for (const char *line :
         {"struct pt h(sp, u, n)", "struct pt  *sp;", "union val  *u;", "struct node  *n;",
          "char *s(t, c, buf)", "const char *c;", "char *buf;", "double d(x, y, arr, cb, any)", "int *x;",
          "int e(int Orlim_P_1,  ...)", "void g()", "void checkin_5_S_g()", " char ret[XVU_STRING_SIZE];",
          "  Orlim_res|=_xvcc_str(t,Orlim_ptr_out->_datain.t);", "  Orlim_res|=_XVCC_FUNCPTR(cb, Orlim_ptr_out->_datain.cb);",
          "  Orlim_res|=(Orlim_ptr_out->_datain.Orlim_P_1 != Orlim_P_1);", "return a + 1;",
          "int data_here;", "extern int data_there;", " struct pt ret = {0,0};", "  return ret;"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    // The struct and union inputs through their helpers, the union taking
    // one selector position (the lines are folded at 80 columns).
    const std::string joined = unfolded(s);
    for (const char *part : {"(sp,&(Orlim_ptr_out->_datain.sp),(Orlim_ptr_in?&(Orlim_ptr_in->_datain.sp):0),Orlim_ptr_in,&(Orlim_ptr_out->sel[0])); /* RF sp */",
                             "(u,&(Orlim_ptr_out->_datain.u),(Orlim_ptr_in?&(Orlim_ptr_in->_datain.u):0),Orlim_ptr_in,&(Orlim_ptr_out->sel[0])); /* RF up */",
                             "(n,&(Orlim_ptr_out->_datain.n),(Orlim_ptr_in?&(Orlim_ptr_in->_datain.n):0),Orlim_ptr_in,&(Orlim_ptr_out->sel[1])); /* RF sp */",
                             "(arr,Orlim_ptr_out->_datain.arr,(Orlim_ptr_in?Orlim_ptr_in->_datain.arr:0),Orlim_ptr_in,&(Orlim_ptr_out->sel[0])); /* RF Ap */"})
        EXPECT_TRUE(has(joined, part)) << part << "\n" << s;
    EXPECT_TRUE(has(s, "  XVU_MEMCPY(n, &(Orlim_ptr_out->_dataout.n), sizeof(*n));")) << s;
    EXPECT_TRUE(has(s, "  INI_STR_C(buf, (int)0, (long)0, Orlim_ptr_out->_dataout.buf);")) << s;
    EXPECT_TRUE(has_text_line(r.program, "_os_6_S_h[0].sel[0]=1;")) << r.program;
    // x is _inout _nocheck: recorded and handed back, never compared.
    EXPECT_FALSE(has(s, "_datain.x !=")) << s;
    EXPECT_TRUE(has_text_line(s, "      Orlim_ptr_in->_datain.x = *x;")) << s;
    EXPECT_TRUE(has_text_line(s, "  *x = Orlim_ptr_out->_dataout.x;")) << s;
    // y (_no) is neither slot member nor record.
    EXPECT_FALSE(has(s, "_datain.y")) << s;
    EXPECT_FALSE(has(s, "_dataout.y")) << s;
    // The program defines defined_here already.
    EXPECT_FALSE(has(s, "int defined_here;")) << s;
    EXPECT_EQ(count_of(r.program, "#ifndef _xvcc_const"), 1u);
    EXPECT_FALSE(has(r.messages, "-W-")) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    ut_case ansi = c_case(script);
    ansi.options = {"-proto"};
    temp_dir second;
    const ut_result p = ut_compile_case(second, ansi);
    EXPECT_TRUE(has_text_line(p.program, "static _xvcc_unused int _xvcc_ptr(xvu_pointer ptr, xvu_pointer ref)"))
        << p.program;
    EXPECT_EQ(p.gxx_status, 0) << p.gxx_errors << p.program;
}

TEST(CompileCStubs, CapacityBelowOneIsRefused)
{
    struct row {
        const char *tail;
        const char *records;
        bool refused;
    };
    const row rows[] = {{"0", "10", true}, {"-3", "10", true}, {"2-2", "10", true}, {"1", "1", false},
                        {"", "10", false}, {"3+4", "3+4", false}};
    for (const row &x : rows) {
        temp_dir dir;
        const std::string script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S ") + x.tail +
                                   "\n#int f(int _in a);\nEND DEFINE\nSERVICE A\nTEST T\nFAMILY nominal\n"
                                   "ELEMENT\n#f(1);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const ut_result r = ut_compile_case(dir, c_case(script));
        EXPECT_TRUE(has_text_line(r.program, std::string("} _is_1_S_f[") + x.records + "];")) << x.tail << r.program;
        EXPECT_EQ(has(r.messages, std::string("-E-NBAPPNULL,  [t.ptu:5] Stub call capacity below 1, 10 taken "
                                              "instead: ") + x.tail),
                  x.refused)
            << x.tail << r.messages;
        EXPECT_EQ(r.gxx_status, 0) << x.tail << r.gxx_errors;
    }
}

// The capacity sizes the slots' arrays as it is written: a text that is no
// integer constant expression of C is refused with NBAPPCONS (status 5), as
// in the C++ build; the constant expressions the C program takes (an
// enumerator, a macro, sizeof, a cast of a floating constant, a
// conditional) are taken, the program built and run.
TEST(CompileCStubs, CapacityThatIsNoConstantIsRefused)
{
    struct row {
        const char *tail;
        bool refused;
    };
    const row rows[] = {{"nosuch", true},         {"v", true},          {"1.5", true},        {"\"a\"", true},
                        {"2+", true},             {"3)", true},         {"x = 1", true},      {"f(1)", true},
                        {"&v", true},             {"CAPE", false},      {"CAPM + 1", false},  {"sizeof(int)", false},
                        {"(int)2.5", false},      {"CAPE > 1 ? 4 : 2", false}, {"CAPE | 1", false}};
    for (const row &x : rows) {
        SCOPED_TRACE(x.tail);
        temp_dir dir;
        ut_case c;
        c.c_build = true;
        c.script = std::string("##include \"sut.h\"\nHEADER h, 1, , f\nBEGIN\nDEFINE STUB S ") + x.tail +
                   "\n#int f(int _in a);\nEND DEFINE\nSERVICE S1\nTEST T\nFAMILY f\nELEMENT\nSTUB S.f (1) 2\n"
                   "VAR v, INIT = 0, EV = 0\n#v = f(1) - 2;\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        c.files = {{"sut.h", "enum { CAPE = 3 };\n#define CAPM 2\nint f(int a);\nextern int v;\n"},
                   {"sut.c", "#include \"sut.h\"\nint v;\n"}};
        c.sources = {"sut.c"};
        c.build = !x.refused;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(has(r.messages, std::string("-E-NBAPPCONS,  [t.ptu:6] Stub call capacity is no constant "
                                              "expression, 10 taken instead: ") + x.tail),
                  x.refused)
            << r.messages;
        if (x.refused) {
            EXPECT_EQ(r.status, 5) << r.messages;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
    }
}

// A STUB statement without its stub name or its function name is refused
// with a message naming the reference as written (both builds), not with
// the empty name.
TEST(CompileCStubs, MissingStubOrFunctionNameIsNamed)
{
    struct row {
        const char *statement;
        bool c_build;
        const char *message;
    };
    const row rows[] = {
        {"STUB f (1) 2", true, "no stub name in f"},
        {"STUB S. f", true, "no function name in S."},
        {"STUB S.(1) 2", true, "no function name in S."},
        {"STUB .f (1) 2", true, "no stub name in .f"},
        {"STUB (1) 2", true, "no stub name"},
        {"STUB .f (1) 2", false, "no stub name in .f"},
        {"STUB S.(1) 2", false, "no function name in S."},
        {"STUB (1) 2", false, "no function name"},
    };
    for (const row &x : rows) {
        temp_dir dir;
        ut_case c = c_case(std::string("HEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n#int f(int _in a);\n"
                                       "END DEFINE\nSERVICE A\nTEST T\nFAMILY nominal\nELEMENT\n") +
                           x.statement + "\n#f(1);\nEND ELEMENT\nEND TEST\nEND SERVICE\n");
        c.c_build = x.c_build;
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        const std::string label = std::string(x.statement) + (x.c_build ? " (C)" : " (C++)");
        EXPECT_EQ(r.status, 5) << label << r.messages;
        EXPECT_TRUE(has(r.messages, std::string("-E-ASYNTAXER,  [t.ptu:10] Syntax error: ") + x.message + "\n"))
            << label << "\n" << r.messages;
        EXPECT_FALSE(has(r.messages, "name can't be")) << label << r.messages;
        EXPECT_FALSE(has(r.messages, "Undefined stub .")) << label << r.messages;
    }
}

TEST(CompileCStubs, FrenchWordsAndNumbersInBucketOrder)
{
    temp_dir dir;
    ut_case c = c_case("ENTETE demo, 1.0, , nominal\nDEBUT\nDEFINIR MUET M\n#int f(int a);\n#int g(int a);\n"
                       "FIN DEFINIR\nSERVICE A\nTEST T\nFAMILLE nominal\nELEMENT\n#f(1); g(2);\nFIN ELEMENT\n"
                       "FIN TEST\nFIN SERVICE\n");
    c.env["ORLIMLAN"] = "FR";
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has_text_line(r.program, "/* debut muet M */")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "/* fin muet M */")) << r.program;
    // f and g are numbered in the analyser's bucket order, one number each.
    const size_t f = r.program.find("#define _fn_"), g = r.program.find("#define _fn_", f + 1);
    ASSERT_NE(g, std::string::npos) << r.program;
    EXPECT_NE(r.program.substr(f, 20), r.program.substr(g, 20));
    EXPECT_TRUE(has(r.program, "#define _fn_1_M_") && has(r.program, "#define _fn_2_M_")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

TEST(CompileCStubs, CallOrderArrayTypeByStubCount)
{
    struct row {
        int functions;
        const char *type;
    };
    for (const row &x : {row{255, "ZARN_U_INT8"}, row{256, "ZARN_U_INT16"}, row{300, "ZARN_U_INT16"}}) {
        temp_dir dir;
        std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n";
        for (int i = 0; i < x.functions; ++i)
            script += "#int f" + std::to_string(i) + "(int _in a);\n";
        script += "END DEFINE\nSERVICE A\nTEST T\nFAMILY nominal\nELEMENT\nSTUB S.f7 (1) 2\n#f7(1);\nEND ELEMENT\n"
                  "END TEST\nEND SERVICE\n";
        ut_case c = c_case(script);
        c.build = x.functions == 300;
        c.defines = {"STUB_CALL_IDX_MAX=16"};
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_TRUE(has_text_line(r.tables, std::string("static ") + x.type + " _xv_call_order[STUB_CALL_IDX_MAX];"))
            << x.functions;
        if (c.build) {
            EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        }
    }
}

// zlib.h's own prototypes as written, and deflate's with its stream as a
// struct input: the stream's helper compares every member.
TEST(CompileCStubs, ZlibPrototypesAsWritten)
{
    std::string gcc_include;
    for (const char *version : {"14", "13", "12", "11"})
        if (file_exists(std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include/stddef.h")) {
            gcc_include = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
            break;
        }
    ASSERT_FALSE(gcc_include.empty());
    ASSERT_TRUE(file_exists("/usr/include/zlib.h"));
    temp_dir dir;
    ut_case c;
    c.c_build = true;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE /usr/include/zlib.h\nDEFINE STUB Z\n"
               "#ZEXTERN uLong ZEXPORT crc32   OF((uLong crc, const Bytef *buf, uInt len));\n"
               "#ZEXTERN gzFile ZEXPORT gzopen OF((const char *path, const char *mode));\n"
               "#ZEXTERN int ZEXPORT gzwrite OF((gzFile file, voidpc buf, unsigned len));\n"
               "#ZEXTERN int ZEXPORT    gzclose OF((gzFile file));\n"
               "#ZEXTERN int ZEXPORT deflate OF((z_stream _in strm, int flush));\n"
               "END DEFINE\nSERVICE svc\nTEST t1\nFAMILY f\nELEMENT\n"
               "STUB Z.deflate ({NIL, 5, 0, NIL, 0, 0, NIL, NIL, NIL, NIL, NIL, 0, 0, 0}, Z_NO_FLUSH) Z_OK, "
               "({NIL, 5, 0, NIL, 0, 0, NIL, NIL, NIL, NIL, NIL, 0, 0, 0}, Z_NO_FLUSH) Z_OK\n"
               "#{ z_stream s; memset(&s, 0, sizeof s); s.avail_in = 5; if (deflate(&s, Z_NO_FLUSH) != Z_OK) "
               "RUPT(8);\n#s.avail_in = 3; deflate(&s, Z_NO_FLUSH); }\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.options = {"-def", std::string(TEST_RUNTIME_DIR) + "/../../examples/velkan_c/gcc_x86_64_defs.h", "-I", gcc_include,
                 "-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include"};
    const ut_result r = ut_compile_case(dir, c);
    for (const std::string &line : text_lines(r.messages))
        EXPECT_TRUE(has(line, "End of execution") || has(line, "LANSWITCH"))
            << line;
    const std::string s = stub_text(r.program, "Z");
    for (const char *line : {"uLong crc32(crc, buf, len)", "const Bytef *buf;", "gzFile gzopen(path, mode)",
                             "int gzwrite(file, buf, len)", "voidpc buf;", "int gzclose(file)",
                             "int deflate(strm, flush)", "z_streamp strm;"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    for (const char *member : {"next_in", "avail_in", "total_in", "next_out", "avail_out", "total_out", "msg",
                               "state", "zalloc", "zfree", "opaque", "data_type", "adler", "reserved"})
        EXPECT_TRUE(has(s, std::string("(p->") + member + ",ref->") || has(s, std::string("(p->") + member + "!=ref->") || has(s, std::string(") p->") + member + ",")) << member << "\n" << s;
    EXPECT_TRUE(has(unfolded(s), "/* RF sp */")) << s;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // The stubs replace the library: nothing to link. The second call's
    // avail_in differs from the expected one: the call is flagged and the
    // stream is checked again field by field.
    EXPECT_EQ(r.run_status, 1) << r.trace;
    EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
    const std::vector<std::string> lines = text_lines(r.trace);
    std::vector<std::string> calls, fails;
    for (const std::string &l : lines) {
        if (l.rfind("CHRONO_MUET_CPP", 0) == 0)
            calls.push_back(l.substr(l.find(' ', 16) + 1));
        if (has(l, "FAIL") && l.rfind("EDV_", 0) == 0)
            fails.push_back(l);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"1 PASS", "2 FAIL"})) << r.trace;
    ASSERT_EQ(fails.size(), 1u) << r.trace;
    EXPECT_EQ(fails[0], "EDV_UNSIGNED_CPP 2 3 [5,5] FAIL") << r.trace;
    EXPECT_TRUE(has_text_line(r.records, "L2 strm.avail_in RA=FORM=CD64, INIT=, VA=")) << r.records;
}

TEST(CompileCStubs, SlotsHandBackOutputsAndReturns)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case(f_script("STUB S.f (1, 10) 5, (2, 20) 6\n"
                             "#{ int x = 0; if (f(1, &x) != 5 || x != 10) RUPT(8); if (f(2, &x) != 6 || x != 20) "
                             "RUPT(9); }\n")));
    for (const char *line : {"_os_7_S_f[0].min = 1;", "_os_7_S_f[0].max = 1;", "_os_7_S_f[0].ret = 5;",
                             "_os_7_S_f[0]._datain.a = 1;", "_os_7_S_f[0]._dataout.b = 10;",
                             "_os_7_S_f[1]._dataout.b = 20;", "_os_7_S_f[2].min=0;", "_os_7_S_f[2].max=0;"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    EXPECT_TRUE(has_text_line(r.tables, "#define size_7_S_f 2")) << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // the count's check under the stub's record (call 0); the calls that met
    // their slots are not checked again
    for (const char *line : {"CHRONO_MUET_CPP 7 1 PASS", "CHRONO_MUET_CPP 7 2 PASS", "MUET_CHECK_CPP 7 0",
                             "EDV_INTEGER_CPP 0 2 [2,2] PASS"})
        EXPECT_TRUE(has_text_line(r.trace, line)) << line << "\n" << r.trace;
    EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

TEST(CompileCStubs, ExtraCallAndWrongInputAreReported)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case(f_script("STUB S.f (1, 10) 5, (2, 20) 6\n#{ int x = 0; f(1, &x); f(3, &x); f(2, &x); }\n")));
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 1);
    // The second call's input differs, the third is one call too many (it
    // takes the last slot); the count fails, the recorded inputs are
    // checked again against their slots, each under its L record and the
    // stub's line that names the call.
    for (const char *line : {"CHRONO_MUET_CPP 7 1 PASS", "CHRONO_MUET_CPP 7 2 FAIL", "CHRONO_MUET_CPP 7 3 FAIL",
                             "MUET_CHECK_CPP 7 0\nEDV_INTEGER_CPP 0 3 [2,2] FAIL", "MUET_CHECK_CPP 7 2",
                             "EDV_INTEGER_CPP 1 3 [2,2] FAIL", "MUET_CHECK_CPP 7 3", "EDV_INTEGER_CPP 1 2 [2,2] PASS"})
        EXPECT_TRUE(has(r.trace, std::string(line) + "\n") || has_text_line(r.trace, line)) << line << "\n"
                                                                                             << r.trace;
    EXPECT_TRUE(has_text_line(r.records, "L1 a RA=FORM=CD64, INIT=, VA=")) << r.records;
}

TEST(CompileCStubs, RangesOpenAndClosedRun)
{
    struct row {
        const char *statement;
        const char *calls;
        int status;
    };
    const row rows[] = {
        {"STUB S.f 1..3 => (1, 10) 5, 4..others => (2, 20) 6\n",
         "#{ int x = 0, i; for (i = 0; i < 3; ++i) if (f(1, &x) != 5) RUPT(8); for (i = 0; i < 4; ++i) "
         "if (f(2, &x) != 6 || x != 20) RUPT(9); }\n",
         0},
        {"STUB S.f others => (1, 10) 5\n", "#{ int x = 0, i; for (i = 0; i < 9; ++i) if (f(1, &x) != 5) RUPT(8); }\n",
         0},
        // Fewer calls than the closed range asks.
        {"STUB S.f 1..3 => (1, 10) 5\n", "#{ int x = 0; f(1, &x); f(1, &x); }\n", 1},
        // Fewer calls than the open range's first: the count is out of range.
        {"STUB S.f 1..3 => (1, 10) 5, 4..others => (2, 20) 6\n", "#{ int x = 0; f(1, &x); }\n", 1},
    };
    for (const row &x : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, c_case(f_script(std::string(x.statement) + x.calls)));
        ASSERT_EQ(r.gxx_status, 0) << x.statement << r.gxx_errors;
        EXPECT_EQ(r.run_status, x.status) << x.statement << r.trace;
        EXPECT_FALSE(has(r.trace, "RUPT")) << x.statement << r.trace;
        EXPECT_FALSE(has(r.trace, "CHRONO_MUET_CPP 7 1 FAIL")) << x.statement << r.trace;
    }
}

TEST(CompileCStubs, NoCheckInoutSelectorsAndNonilRun)
{
    temp_dir dir;
    const std::string script =
        "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\nDEFINE STUB S\n"
        "#int g(int _inout _nocheck x);\n#int u(union val _in v);\n#int p(int *_in where);\nEND DEFINE\n"
        "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
        "STUB S.g ((1, 7)) 3\nSTUB S.u ({f => 1.5}) 4, ({f => 1.5}) 5\nSTUB S.p (NONIL) 6, (NIL) 7\n"
        "#{ int x = 5; union val v; v.f = 1.5f;\n#if (g(&x) != 3 || x != 7) RUPT(8);\n"
        "#if (u(&v) != 4) RUPT(9);\n#v.f = 2.5f;\n#u(&v);\n#if (p(&x) != 6 || p(0) != 7) RUPT(10); }\n"
        "END ELEMENT\nEND TEST\nEND SERVICE\n";
    const ut_result r = ut_compile_case(dir, c_case(script));
    EXPECT_FALSE(has(r.messages, "POINOINIT")) << r.messages;
    EXPECT_TRUE(has(unfolded(r.program), "[0].sel[0]=1;")) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 1) << r.trace;
    EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
    std::string g, u, p;
    for (const std::string &l : text_lines(r.trace)) {
        if (l.rfind("CHRONO_MUET_CPP", 0) != 0)
            continue;
        if (g.empty())
            g = l;
        else if (u.size() < 2 * l.size())
            u += l + "\n";
        else
            p += l + "\n";
    }
    // The input of g differs (5 for 1) but is not compared; the union's
    // float member is (a union input is passed by its address), and only
    // the second call's differs.
    EXPECT_TRUE(has(g, " 1 PASS")) << r.trace;
    EXPECT_TRUE(has(u, " 1 PASS\n") && has(u, " 2 FAIL\n")) << r.trace;
    EXPECT_TRUE(has(p, " 1 PASS\n") && has(p, " 2 PASS\n")) << r.trace;
}

// A function pointer input: NONIL accepts any function, NIL only the null
// pointer; the third call passes none where a function is expected.
TEST(CompileCStubs, FunctionPointerInputsAgainstNilAndNonil)
{
    temp_dir dir;
    const std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\n"
                               "DEFINE STUB S\n#int k(cb_t _in cb);\n#int twice(int v) { return 2 * v; }\nEND DEFINE\n"
                               "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                               "STUB S.k (NONIL) 1, (NIL) 2, (NONIL) 3\n"
                               "#{ if (k(twice) != 1 || k(0) != 2 || k(0) != 3) RUPT(8); }\n"
                               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    const ut_result r = ut_compile_case(dir, c_case(script));
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 1) << r.trace;
    EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
    std::string k;
    for (const std::string &l : text_lines(r.trace))
        if (l.rfind("CHRONO_MUET_CPP", 0) == 0)
            k += l.substr(l.find(' ', l.find(' ') + 1)) + "\n";
    EXPECT_EQ(k, " 1 PASS\n 2 PASS\n 3 FAIL\n") << r.trace;
}

TEST(CompileCStubs, EnvironmentCallsRun)
{
    temp_dir dir;
    std::string script = f_script("USE E\n#{ int x = 0; if (f(1, &x) != 5 || x != 10) RUPT(8); }\n");
    script.insert(script.find("SERVICE"), "ENVIRONMENT E\nSTUB S.f (1, 10) 5\nEND ENVIRONMENT\n");
    const ut_result r = ut_compile_case(dir, c_case(script));
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has_text_line(r.trace, "CHRONO_MUET_CPP 7 1 PASS")) << r.trace;
}

// A function the program declares already: the stub keeps its signature,
// named as the block names the parameters, and the lists are compared. A
// list of another length than the earlier one would give a head that
// contradicts the earlier prototype: that function is refused and the rest
// of the block stubbed. Every program that is written compiles and runs.
TEST(CompileCStubs, EarlierDeclarationsOfTheFunction)
{
    struct row {
        const char *program;
        const char *block;
        const char *head;      // nullptr: the function is refused
        const char *message;   // nullptr: none
    };
    const row rows[] = {
        {"int k(int, long *);", "int k(int _in a, long _out b);", "int k(a, b)", nullptr},
        {"int k(double a);", "int k(char * _in a);", "int k(a)", "-W-LISPARINC,  [t.ptu:7] Incorrect parameter list: k"},
        {"int k(void);", "int k();", "int k()", nullptr},
        {"int k();", "int k(int _in a);", "int k(a)", nullptr},
        {"int k(int a);", "int k(int _in a, int _in extra);", nullptr,
         "-E-PARINCDEC,  [t.ptu:7] Unknown parameter extra in previous fonction declaration"},
        {"int k(void);", "int k(int _in a);", nullptr,
         "-E-PARINCDEC,  [t.ptu:7] Unknown parameter a in previous fonction declaration"},
        {"int k(int a, int b);", "int k(int _in a);", nullptr, "-E-LISPARINC,  [t.ptu:7] Incorrect parameter list: k"},
        {"int k(int a, ...);", "int k(int _in a);", nullptr, "-E-LISPARINC,  [t.ptu:7] Incorrect parameter list: k"},
        {"int k(int a);", "int k(void);", nullptr, "-E-LISPARINC,  [t.ptu:7] Incorrect parameter list: k"},
    };
    for (const row &x : rows) {
        temp_dir dir;
        ut_case c = c_case(std::string("HEADER demo, 1.0, , nominal\nBEGIN\n#") + x.program + "\nDEFINE STUB S\n#" +
                           x.block + "\n#int other(int _in v);\nEND DEFINE\nSERVICE A\nTEST T\nFAMILY nominal\n"
                                     "ELEMENT\nSTUB S.other (1) 2\n#{ (void)k; if (other(1) != 2) RUPT(8); }\n"
                                     "END ELEMENT\nEND TEST\nEND SERVICE\n");
        c.build = x.head != nullptr;
        const ut_result r = ut_compile_case(dir, c);
        const std::string stub = stub_text(r.program, "S");
        EXPECT_TRUE(has_text_line(r.program, "int other(v)")) << x.block << "\n" << stub;
        if (x.message)
            EXPECT_TRUE(has(r.messages, x.message)) << x.block << "\n" << r.messages;
        else
            EXPECT_FALSE(has(r.messages, "PARINC")) << x.block << "\n" << r.messages;
        if (!x.head) {
            EXPECT_EQ(r.status, 5) << x.block << "\n" << r.messages;
            EXPECT_FALSE(has(stub, "int k(")) << x.block << "\n" << stub;
            EXPECT_FALSE(has(stub, "simulation: k ")) << x.block << "\n" << stub;
            continue;
        }
        EXPECT_TRUE(has_text_line(r.program, x.head)) << x.block << "\n" << stub;
        ASSERT_EQ(r.gxx_status, 0) << x.block << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << x.block << r.trace;
    }
}

// gcc -Wall finds nothing unused in a stub that reads no slot member.
TEST(CompileCStubs, StubsReadingNoSlotCompileWarningFree)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case("HEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n#void g(void);\n"
                    "#void h(int _in _nocheck a);\n#void q(char *_in t);\nEND DEFINE\nSERVICE A\nTEST T\n"
                    "FAMILY nominal\nELEMENT\nSTUB S.g ()\nSTUB S.h (1)\nSTUB S.q (\"ab\")\n#g(); h(2); q(\"ab\");\n"
                    "END ELEMENT\nEND TEST\nEND SERVICE\n"));
    EXPECT_EQ(count_of(r.program, "    (void)Orlim_ptr_out;"), 3u) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
}

TEST(CompileCStubs, CheckSuppressionLeavesNoChronoCall)
{
    temp_dir dir;
    ut_case c = c_case(f_script("STUB S.f (1, 10) 5\n#{ int x = 0; f(1, &x); p1(); }\n"));
    c.options = {"-nocheck"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_FALSE(has(r.program, "EDV_CHRONO_MUET_C")) << r.program;
    EXPECT_FALSE(has_text_line(r.records, "M7 S f")) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
}

// A block copies the program's types as they stand at its END DEFINE: those
// declared after an earlier block, a typedef of a struct declared before or
// after it, an enum, a type in the bucket of an entry redeclared since, or of
// the entries a VAR statement's type probe entered and removed.
TEST(CompileCStubs, LaterBlocksSeeTypesDeclaredSinceEarlierOnes)
{
    struct row {
        const char *before;  // program lines before the first block
        bool service;        // a service with a VAR statement between the blocks
        const char *between; // program lines between the blocks
        const char *type;    // of the second block's input z
        const char *check;   // a part of z's check in the second block
    };
    const char *const helper = "(z,&(Orlim_ptr_out->_datain.z),(Orlim_ptr_in?&(Orlim_ptr_in->_datain.z):0)";
    const row rows[] = {
        {"", false, "#struct later { int u; int v; };\n", "struct later", helper},
        {"#struct early { int e; };\n", false, "#typedef struct early early_t;\n", "early_t", helper},
        {"", false, "#struct later { int u; int v; };\n#typedef struct later later_t;\n", "later_t", helper},
        {"", false, "#enum colour { RED, GREEN };\n", "enum colour", "Orlim_res|=(Orlim_ptr_out->_datain.z != z);"},
        // w and m share a bucket of the table: w's type is replaced in place.
        {"#extern int w;\n", false, "#int w;\n#struct later { int u; int v; };\n#typedef struct later m;\n", "m",
         helper},
        // e shares the bucket of the probe's entry.
        {"#struct later { int u; int v; };\n", true, "#typedef struct later e;\n", "e", helper},
    };
    for (const row &x : rows) {
        const std::string service = "TEST T\nFAMILY nominal\nELEMENT\nVAR level, INIT = 1, EV = 1\n#level = 1;\n"
                                    "END ELEMENT\nEND TEST\nEND SERVICE\n";
        const std::string script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\n#int level;\n") + x.before +
                                   "DEFINE STUB A\n#int a1(int _in x);\nEND DEFINE\n" +
                                   (x.service ? "SERVICE X\n" + service : "") + x.between +
                                   "DEFINE STUB B\n#int b1(" + x.type + " _in z);\nEND DEFINE\nSERVICE Y\n" + service;
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, c_case(script));
        EXPECT_FALSE(has(r.messages, "-W-") || has(r.messages, "-E-")) << x.type << "\n" << r.messages;
        const std::string s = unfolded(stub_text(r.program, "B"));
        EXPECT_TRUE(has(s, x.check)) << x.type << "\n" << s;
        EXPECT_EQ(r.gxx_status, 0) << x.type << "\n" << r.gxx_errors;
    }
}

// Each parameter-mode word in lower and in upper case: the same stub, and
// the program of either compiles and judges alike.
TEST(CompileCStubs, ModeWordsInEitherCase)
{
    const char *const words[][2] = {{"_in", "_IN"}, {"_out", "_OUT"}, {"_inout", "_INOUT"}, {"_no", "_NO"},
                                    {"_nocheck", "_NOCHECK"}};
    auto script = [&](int spelling) {
        auto w = [&](int i) { return std::string(words[i][spelling]); };
        return "HEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n#int m(int " + w(0) + " a, int " + w(1) +
               " b, int " + w(2) + " c, int " + w(3) + " d, int _inout " + w(4) +
               " e);\nEND DEFINE\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
               "STUB S.m (1, 2, (3, 4), (5, 6)) 7, (1, 2, (3, 4), (5, 6)) 8\n"
               "#{ int b = 0, c = 3, e = 9; if (m(1, &b, &c, 0, &e) != 7 || b != 2 || c != 4 || e != 6) RUPT(8);\n"
               "#c = 0; m(1, &b, &c, 0, &e); }\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    };
    std::string stubs[2], traces[2];
    for (int spelling : {0, 1}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, c_case(script(spelling)));
        stubs[spelling] = stub_text(r.program, "S");
        EXPECT_FALSE(stubs[spelling].empty()) << r.messages << r.program;
        EXPECT_FALSE(has(r.messages, "-W-")) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        // The second call's c differs from its stored input (0 for 3): only
        // that call fails; e is never compared, d is neither recorded nor
        // compared.
        EXPECT_EQ(r.run_status, 1) << r.trace;
        EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
        for (const std::string &l : text_lines(r.trace))
            if (l.rfind("CHRONO_MUET_CPP", 0) == 0)
                traces[spelling] += l.substr(l.find(' ', l.find(' ') + 1)) + "\n";
    }
    EXPECT_EQ(stubs[0], stubs[1]);
    EXPECT_EQ(traces[0], " 1 PASS\n 2 FAIL\n");
    EXPECT_EQ(traces[0], traces[1]);
    const std::string &s = stubs[0];
    EXPECT_TRUE(has(s, "Orlim_res|=(Orlim_ptr_out->_datain.a != a);")) << s;
    EXPECT_TRUE(has(s, "_datain.c")) << s;
    EXPECT_FALSE(has(s, "_datain.e !=")) << s;
    EXPECT_FALSE(has(s, "_datain.d")) << s;
    EXPECT_FALSE(has(s, "_dataout.d")) << s;
}

// Inputs after a structure and after arrays: each is checked against its
// own stored values, whichever of them differs; an array's comparison
// reads its elements and none past its end (the program is built under
// the sanitizers). The union input after an array of structures holding a
// union takes the selector past the array's: its member i is compared, not
// the array's member c (a value differing only above the low byte tells).
// Structure and union inputs are passed by their address.
TEST(CompileCStubs, InputsAfterArraysCheckedAgainstTheirOwnValues)
{
    const std::string define = "HEADER demo, 1.0, , nominal\nBEGIN\nINCLUDE CODE sut.h\nDEFINE STUB S\n"
                               "#int q(struct pt _in p, int _in a[3], int _in b[2], int _in c, char _in t[4], "
                               "int _in z);\n#int u(union w _in v0, struct sw _in a[2], union w _in v);\n"
                               "END DEFINE\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                               "STUB S.q ({1, 2}, {3, 4, 5}, {6, 7}, 8, \"ab\", 9) 1\n"
                               "STUB S.u ({c => 1}, {{1, {c => 2}}, {3, {c => 4}}}, {i => 256}) 2\n"
                               "#{ struct pt p = {1, 2}; int A[3] = {3, 4, 5}, B[2] = {6, 7};\n"
                               "#union w v0, v; struct sw s[2]; v0.c = 1; s[0].k = 1; s[0].u.c = 2; s[1].k = 3;\n"
                               "#s[1].u.c = 4; v.i = 256; (void)p; (void)A; (void)B; (void)v0; (void)s; (void)v;\n";
    const struct {
        const char *call;   // the native lines of the calls
        const char *verdict;
    } rows[] = {
        {"q(&p, A, B, 8, \"ab\", 9); u(&v0, s, &v);", " 1 PASS\n 1 PASS\n"},
        {"q(&p, A, B, 0, \"ab\", 9);", " 1 FAIL\n"},
        {"q(&p, A, B, 8, \"ab\", 0);", " 1 FAIL\n"},
        {"q(&p, A, B, 8, \"ac\", 9);", " 1 FAIL\n"},
        {"q(&p, (int[]){0, 4, 5}, B, 8, \"ab\", 9);", " 1 FAIL\n"},
        {"q(&p, (int[]){3, 4, 0}, B, 8, \"ab\", 9);", " 1 FAIL\n"},
        {"q(&p, A, (int[]){0, 7}, 8, \"ab\", 9);", " 1 FAIL\n"},
        {"q(&p, A, (int[]){6, 0}, 8, \"ab\", 9);", " 1 FAIL\n"},
        {"v.i = 512; u(&v0, s, &v);", " 1 FAIL\n"},
        {"s[1].u.c = 5; u(&v0, s, &v);", " 1 FAIL\n"},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        ut_case c = c_case(define + "#" + row.call + " }\nEND ELEMENT\nEND TEST\nEND SERVICE\n");
        c.files["sut.h"] += "union w { char c; int i; };\nstruct sw { int k; union w u; };\n";
        // under the sanitizers: a comparison that reads past an array's end
        // is reported
        c.link_args = {"-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-fno-omit-frame-pointer"};
        const ut_result r = ut_compile_case(dir, c);
        ASSERT_EQ(r.gxx_status, 0) << row.call << r.gxx_errors << r.program;
        EXPECT_FALSE(has(r.run_errors, "ERROR: AddressSanitizer")) << row.call << r.run_errors;
        EXPECT_FALSE(has(r.run_errors, "runtime error:")) << row.call << r.run_errors;
        std::string verdict;
        for (const std::string &l : text_lines(r.trace))
            if (l.rfind("CHRONO_MUET_CPP", 0) == 0)
                verdict += l.substr(l.find(' ', l.find(' ') + 1)) + "\n";
        EXPECT_EQ(verdict, row.verdict) << row.call << "\n" << r.trace << stub_text(r.program, "S");
    }
}

// STUB calls against the stub's capacity, in both builds: the calls a group
// states past an integer capacity (a number, a macro; a range's end, an
// open range's start) draw NBAPPMUET at the STUB statement, as many as the
// capacity do not; a capacity the compiler alone knows (sizeof) counts no
// call, nor does `others` alone. The programs run under the sanitizers:
// calls past the capacity whose inputs differ (they are recorded) write no
// slot past its arrays.
TEST(CompileCStubs, CallsPastTheCapacityAreCounted)
{
    const struct {
        const char *capacity;
        const char *calls;  // of the STUB statement
        const char *native; // the calls made
        bool beyond;        // NBAPPMUET
        bool c_only;        // ranges, a sizeof capacity: the C build's
        const char *verdict = "PASS"; // in the trace: the inputs checked
    } rows[] = {
        {"2", "(1) 5, (2) 6", "f(1); f(2);", false, false},
        {"2", "(1) 5, (2) 6, (3) 7", "f(1); f(2); f(3);", true, false},
        {"2", "(1) 5, (2) 6, (3) 7", "f(9); f(9); f(9); f(9);", true, false, "FAIL"},
        {"CAP", "(1) 5, (2) 6", "f(1); f(2);", false, false},
        {"CAP", "(1) 5, (2) 6, (3) 7", "f(1); f(2); f(3);", true, false},
        {"sizeof(char)", "(1) 5, (2) 6, (3) 7", "f(1); f(2); f(3);", false, true},
        {"2", "1..2 => (1) 5", "f(1); f(1);", false, true},
        {"2", "1..3 => (1) 5", "f(1); f(1); f(1);", true, true},
        {"2", "1..2 => (1) 5, 3..others => (2) 6", "f(1); f(1); f(2);", true, true},
        {"2", "1..others => (1) 5", "f(1); f(1); f(1);", false, true},
        {"2", "others => (1) 5", "f(9); f(9); f(9);", false, true, "FAIL"},
    };
    for (const auto &row : rows)
        for (const bool c_build : {true, false}) {
            if (row.c_only && !c_build)
                continue;
            SCOPED_TRACE(std::string(c_build ? "C build: " : "C++ build: ") + row.capacity + " " + row.calls + " " +
                         row.native);
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = std::string("##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S ") +
                       row.capacity + "\n#int f(int _in a);\nEND DEFINE\nSERVICE S\nTEST T\nFAMILY nominal\n"
                       "ELEMENT\nSTUB S.f " + row.calls + "\n#" + row.native + "\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            c.files = {{"sut.h", "#define CAP 2\nint f(int a);\n"}};
            c.link_args = {"-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-fno-omit-frame-pointer"};
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, row.beyond ? 3 : 0) << r.messages;
            EXPECT_EQ(has(r.messages, "-W-NBAPPMUET,  [t.ptu:11] Too many calls for stub S"), row.beyond)
                << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
            EXPECT_FALSE(has(r.run_errors, "ERROR: AddressSanitizer")) << r.run_errors;
            EXPECT_FALSE(has(r.run_errors, "runtime error:")) << r.run_errors;
            EXPECT_TRUE(has(r.trace, row.verdict)) << r.trace;
        }
}
