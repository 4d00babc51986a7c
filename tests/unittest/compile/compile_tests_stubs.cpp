// DEFINE STUB blocks through ut_compile: the stub code of each kind of
// function and parameter, the capacity, the words of both script languages,
// generated programs built and run, and zlib's own prototypes as input.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

// The lines of the program between the stub's begin and end comments.
std::string stub_text(const std::string &program, const std::string &name)
{
    const size_t begin = program.find("/* begin stub " + name + " */");
    const size_t end = program.find("/* fin stub " + name + " */");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return "";
    return program.substr(begin, end - begin);
}

std::string records_of(const ut_result &r, char letter)
{
    std::string out;
    for (const std::string &l : record_lines(r.records))
        if (!l.empty() && l[0] == letter)
            out += l + "\n";
    return out;
}

const char *const script_head = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE sut.h\n";
const char *const script_tail = "SERVICE svc\nTEST t1\nFAMILY f\nELEMENT\nEND ELEMENT\nEND TEST\nEND SERVICE\n";

} // namespace

// The function of the Part's example: its globals, signature and body.
TEST(CompileStubs, InAndOutParameters)
{
    temp_dir dir;
    ut_case c;
    c.script = std::string(script_head) + "DEFINE STUB S\n#int f(int _in a, int _out b);\nEND DEFINE\n" + script_tail;
    c.files = {{"sut.h", "int f(int a, int *b);\n"}};
    const ut_result r = ut_compile_case(dir, c);
    const std::string s = stub_text(r.program, "S");
    ASSERT_FALSE(s.empty()) << r.program << r.messages;
    const std::string m_records = records_of(r, 'M');
    ASSERT_TRUE(has(m_records, " S f\nM0\n")) << r.records;
    const std::string number = m_records.substr(1, m_records.find(' ') - 1);
    for (const std::string &line : std::vector<std::string>{"/* begin stub S */", "int _S_f_indice = -1;", "int _S_f_ret[10];", "int _S_f_a_in[10];",
          "int _S_f_b_out[10];", "int f(int a, int *b)", "  if (_S_f_indice >= 0)",
          "  orlim_run.EDV_CHRONO_MUET_CPP(" + number + ",0,_S_f_indice+1);", "  if (_S_f_indice<10)",
          "      _S_f_a_in[_S_f_indice] = a;", "      _S_f_a_in[10-1] = a;", "      *b = _S_f_b_out[_S_f_indice];",
          "      *b = _S_f_b_out[10-1];", "  _S_f_indice++;", "  if (_S_f_indice-1<10)",
          "      return _S_f_ret[_S_f_indice - 1];", "  return _S_f_ret[10-1];", "/* simulation: f */"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    EXPECT_TRUE(has_text_line(r.program, "/* fin stub S */"));
    // The input copies come before the output copies; the block's own
    // declaration line is not copied into the program.
    EXPECT_LT(s.find("_S_f_a_in[_S_f_indice] = a;"), s.find("*b = _S_f_b_out[_S_f_indice];"));
    EXPECT_FALSE(has(r.program, "_in a")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// Every kind of function and parameter of one block, the capacity 3, and
// the program built with g++ -Wall -Werror.
TEST(CompileStubs, KindsOfFunctionsAndParameters)
{
    const std::string header = "struct P { int x; int y; };\nunion U { int i; float f; };\nenum color { red, green };\n"
                               "int f(int a);\nint f(double a);\nvoid g(struct P *p, union U *u, int &r, enum color *c);\n"
                               "char *name(void);\nint h(int, int);\n"
                               "class C { public: C(); ~C(); int m(int a) const; inline int k() { return 1; }\n"
                               " virtual int pv() = 0; class N { public: void n(int q); }; };\n";
    temp_dir dir;
    ut_case c;
    c.script = std::string(script_head) +
               "DEFINE STUB S 3\n#int f(int a);\n#int f(double a);\n"
               "#void g(struct P _in p, union U u, int &r, color _inout c);\n#char *name(void);\n#int h(int, int);\n"
               "#int counter;\n"
               "#class C { public: C(); ~C(); int m(int a) const; inline int k() { return 1; }\n"
               "# virtual int pv() = 0; class N { public: void n(int q); }; };\nEND DEFINE\n" + script_tail;
    c.files = {{"sut.h", header}};
    const ut_result r = ut_compile_case(dir, c);
    const std::string s = stub_text(r.program, "S");
    ASSERT_FALSE(s.empty()) << r.program << r.messages;
    for (const std::string &line : std::vector<std::string>{"int counter;", "int _S_f_ret[3];", "int _S_f_a_in[3];", "int _S_f_1_indice = -1;", "int _S_f_1_ret[3];",
          "double _S_f_1_a_in[3];", "int f(double a)", "      _S_f_a_in[3-1] = a;", "  return _S_f_1_ret[3-1];",
          // A struct in-parameter is passed as a pointer; inout as a pointer with both arrays.
          "struct P _S_g_p_in[3];", "      _S_g_p_in[_S_g_indice] = *p;", "union U _S_g_u_in[3];",
          "      _S_g_u_in[_S_g_indice] = *u;", "int _S_g_r_in[3];", "      _S_g_r_in[_S_g_indice] = r;",
          "enum color _S_g_c_in[3];", "enum color _S_g_c_out[3];", "      _S_g_c_in[_S_g_indice] = *c;",
          "      *c = _S_g_c_out[_S_g_indice];", "void g(struct P *p, union U *u, int &r, enum color *c)",
          "char _S_name_ret[3][XVU_STRING_SIZE];", "char *name()",
          // Unnamed parameters are named after their position.
          "int _S_h__1_in[3];", "int _S_h__2_in[3];", "int h(int _1, int _2)", "      _S_h__2_in[_S_h_indice] = _2;",
          "/* simulation: C::C */", "C::C()", "/* simulation: C::~C */", "C::~C()", "int C::m(int a) const",
          "int _S_C_m_a_in[3];", "/* simulation: C::N::n */", "void C::N::n(int q)", "int _S_C_N_n_q_in[3];"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    // void, constructors and destructors return nothing.
    for (const char *none : {"_S_g_ret", "_S_C_C_ret", "_S_C_destructor_C_ret", "_S_C_N_n_ret"})
        EXPECT_FALSE(has(s, none)) << none << "\n" << s;
    // Inline and pure virtual members are not stubbed.
    EXPECT_FALSE(has(s, "simulation: C::k")) << s;
    EXPECT_FALSE(has(s, "simulation: C::pv")) << s;
    EXPECT_EQ(count_of(s, "/* simulation: "), 9u) << s;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// The capacity: an integer constant from 1 is taken as written, below 1 it
// is refused and the stub gets 10; a macro is written as its value.
TEST(CompileStubs, CapacityAtItsLimit)
{
    struct row {
        const char *tail;
        const char *dimension;
        bool refused;
    };
    const row rows[] = {{"1", "1", false}, {"0", "10", true}, {"-3", "10", true}, {"2-2", "10", true},
                        {"4", "4", false}, {"N_CALLS", "7", false}};
    for (const row &w : rows) {
        temp_dir dir;
        ut_case c;
        c.script = std::string(script_head) + "DEFINE STUB S " + w.tail + "\n#int f(int a);\nEND DEFINE\n" + script_tail;
        c.files = {{"sut.h", "#define N_CALLS 7\nint f(int a);\n"}};
        const ut_result r = ut_compile_case(dir, c);
        const std::string s = stub_text(r.program, "S");
        EXPECT_TRUE(has_text_line(s, std::string("int _S_f_a_in[") + w.dimension + "];")) << w.tail << "\n" << s;
        EXPECT_TRUE(has_text_line(s, std::string("  return _S_f_ret[") + w.dimension + "-1];")) << w.tail;
        EXPECT_EQ(has(r.messages, "-E-NBAPPNULL"), w.refused) << w.tail << "\n" << r.messages;
        if (w.refused) {
            EXPECT_TRUE(has(r.messages, std::string("10 taken instead: ") + w.tail)) << r.messages;
        }
        EXPECT_EQ(r.gxx_status, 0) << w.tail << r.gxx_errors;
    }
}

// A call of an active stub within its capacity takes its slot, a call
// beyond it the last one; the run time notes each call with its number.
TEST(CompileStubs, ActiveStubRecordsAndHandsBack)
{
    temp_dir dir;
    ut_case c;
    c.script = std::string(script_head) + "DEFINE STUB S 2\n#int f(int _in a, int _out b);\nEND DEFINE\n" +
               "SERVICE svc\nTEST t1\nFAMILY f\nELEMENT\n"
               "#_S_f_indice = 0; _S_f_b_out[0] = 10; _S_f_ret[0] = 5; _S_f_b_out[1] = 20; _S_f_ret[1] = 6;\n"
               "#int x = 0; if (f(1, &x) != 5 || x != 10) return;\n"
               "#if (f(2, &x) != 6 || x != 20) return;\n"
               "#if (f(3, &x) != 6 || x != 20) return;\n"
               "#if (_S_f_a_in[0] != 1 || _S_f_a_in[1] != 3 || _S_f_indice != 3) return;\n"
               "#_S_f_indice = -1; if (f(4, &x) != 6 || _S_f_a_in[1] != 3) return;\n"
               // The stub's environment checks the count of calls: none.
               "#_S_f_indice = 0;\n"
               "#orlim_run.RUPT_CPP(99);\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", "int f(int a, int *b);\n"}};
    const ut_result r = ut_compile_case(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    const std::string number = records_of(r, 'M').substr(1, records_of(r, 'M').find(' ') - 1);
    EXPECT_TRUE(has(r.trace, "EDV_CHRONO_MUET_CPP " + number + " 1\nEDV_CHRONO_MUET_CPP " + number +
                                 " 2\nEDV_CHRONO_MUET_CPP " + number + " 3\nRUPT_CPP 99"))
        << r.trace;
}

// The words of a French script, and a stub name made an identifier.
TEST(CompileStubs, FrenchWordsAndStubNames)
{
    temp_dir dir;
    ut_case c;
    c.script = "ENTETE h, 1, , f\nDEBUT\nINCLURE CODE sut.h\nDEFINIR MUET mon-muet 5\n#int f(int a);\nFIN DEFINIR\n";
    c.files = {{"sut.h", "int f(int a);\n"}};
    c.options = {"-french"};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has_text_line(r.program, "/* debut muet mon_muet */")) << r.program << r.messages;
    EXPECT_TRUE(has_text_line(r.program, "/* fin muet mon_muet */")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "int _mon_muet_f_a_in[5];")) << r.program;
}

// A stub block of a branch that is not generated writes nothing, and its
// functions are not registered: the next block stubs them afresh.
TEST(CompileStubs, SuppressedBlockWritesNothing)
{
    temp_dir dir;
    ut_case c;
    c.script = std::string(script_head) + "IF NOT_DEFINED\nDEFINE STUB S\n#int f(int a);\nEND DEFINE\nENDIF\n" +
               "DEFINE STUB T\n#int f(int a);\nEND DEFINE\n" + script_tail;
    c.files = {{"sut.h", "int f(int a);\n"}};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_FALSE(has(r.program, "stub S")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "int _T_f_a_in[10];")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

// A script without BEGIN whose first block stands in a branch that is not
// generated begins its program there: the program's head is written all
// the same, in both builds, and the program builds and runs.
TEST(CompileStubs, ProgramBegunInsideASuppressedBranch)
{
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(c_build ? "C build" : "C++ build");
        temp_dir dir;
        ut_case c;
        c.script = std::string("HEADER h, 1, , f\nINCLUDE CODE sut.h\n") +
                   "IF NOT_DEFINED\nDEFINE STUB S\n#int f(int a);\nEND DEFINE\nENDIF\n" +
                   "DEFINE STUB T\n#int f(int a);\nEND DEFINE\n" + script_tail;
        c.files = {{"sut.h", "int f(int a);\n"}};
        c.c_build = c_build;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 3) << r.messages;
        EXPECT_TRUE(has(r.messages, "-W-MOTCLEABS,  [t.ptu:4] ")) << r.messages;
        EXPECT_FALSE(has(r.program, "stub S")) << r.program;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
    }
}

// zlib.h's own prototype lines, with its macros: stubs that compile without
// a warning and link without the library.
TEST(CompileStubs, ZlibPrototypesAsWritten)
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
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE /usr/include/zlib.h\nDEFINE STUB Z\n"
               "#ZEXTERN uLong ZEXPORT crc32   OF((uLong crc, const Bytef *buf, uInt len));\n"
               "#ZEXTERN gzFile ZEXPORT gzopen OF((const char *path, const char *mode));\n"
               "#ZEXTERN int ZEXPORT gzwrite OF((gzFile file, voidpc buf, unsigned len));\n"
               "#ZEXTERN int ZEXPORT    gzclose OF((gzFile file));\n"
               "END DEFINE\nSERVICE svc\nTEST t1\nFAMILY f\nELEMENT\n"
               "#_Z_gzopen_indice = 0; _Z_gzwrite_indice = 0; _Z_crc32_indice = 0; _Z_gzwrite_ret[0] = 4;\n"
               "#static char b[4] = {'d', 'a', 't', 'a'}; gzFile g = gzopen(\"f.gz\", \"wb\");\n"
               "#if (gzwrite(g, b, 4) != 4 || _Z_gzwrite_len_in[0] != 4 || crc32(0, (const Bytef *)b, 4) != 0) return;\n"
               "#orlim_run.RUPT_CPP(7);\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.options = {"-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include", "-I", gcc_include,
                 "-D", "__x86_64__", "-D", "__LP64__", "-D", "__builtin_va_list=char*", "-D", "__cplusplus"};
    const ut_result r = ut_compile_case(dir, c);
    for (const std::string &line : text_lines(r.messages))
        EXPECT_TRUE(has(line, "[t.ptu:") || has(line, "End of execution")) << line;
    const std::string s = stub_text(r.program, "Z");
    for (const char *line : {"uLong crc32(uLong crc, const Bytef *buf, uInt len)", "uLong _Z_crc32_ret[10];",
                             "const Bytef *_Z_crc32_buf_in[10];", "gzFile gzopen(const char *path, const char *mode)",
                             "int gzwrite(gzFile file, voidpc buf, unsigned len)", "int gzclose(gzFile file)"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // No STUB statement states these calls: the stubs' environments expect
    // no call, and the counts of the three functions called fail; the
    // slots no statement states are not checked.
    EXPECT_EQ(r.run_status, 1);
    EXPECT_TRUE(has(r.trace, "RUPT_CPP 7")) << r.trace;
    size_t failed = 0;
    for (size_t at = r.trace.find(" 1 [0,0] FAIL"); at != std::string::npos; at = r.trace.find(" 1 [0,0] FAIL", at + 1))
        ++failed;
    EXPECT_EQ(failed, 3u) << r.trace;
    EXPECT_FALSE(has(r.trace, " 4 [0,0] FAIL")) << r.trace;
    // The arrays of character pointers (gzopen's path and mode) get no
    // initial value: nothing is copied through pointers no call has set.
    EXPECT_FALSE(has(r.records, "_Z_gzopen_path_in")) << r.records;
    EXPECT_FALSE(has(r.records, "_Z_gzwrite_len_in[0]")) << r.records;
    EXPECT_TRUE(has(r.records, "_Z_gzwrite_indice")) << r.records;
}

// A function declared before the block is the same function: its stub is
// written with the earlier declaration's parameter types, and "(void)"
// against "()" either way is the same list, without a warning.
TEST(CompileStubs, EarlierDeclarationsGiveTheTypes)
{
    temp_dir dir;
    ut_case c;
    c.script = std::string(script_head) +
               "DEFINE STUB S\n#int k(int b, const char *name);\n#int z();\n#int y(void);\nEND DEFINE\n" + script_tail;
    c.files = {{"sut.h", "typedef int count_t;\nint k(count_t a, const char *name);\nint z(void);\nint y();\n"}};
    const ut_result r = ut_compile_case(dir, c);
    const std::string s = stub_text(r.program, "S");
    for (const char *line : {"int k(count_t b, const char *name)", "int _S_k_b_in[10];", "int z()", "int y()"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    EXPECT_FALSE(has(r.messages, "PARINCDEC")) << r.messages;
    EXPECT_FALSE(has(r.messages, "LISPARINC")) << r.messages;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// A stub capacity that is any constant expression of the program (a const
// datum, an operation on a macro or on a const datum) is its value: the
// slots' arrays take it, calls within it are set up and checked (a right
// value passes, a wrong one fails), one past it draws NBAPPMUET. A
// variable is no capacity: refused.
TEST(CompileStubs, CapacityAsAConstantExpression)
{
    const struct {
        const char *capacity;
        const char *calls;         // the STUB statement's call groups
        const char *expected;      // EV of r
        int status;
        const char *slots;         // the slots' array as declared, "": not looked for
        const char *message;       // "": none
    } rows[] = {
        {"CAP", "(1) 10, (2) 20", "30", 0, "int _S_f_ret[3];", ""},
        {"CAP", "(1) 10, (2) 20, (3) 30", "30", 0, "int _S_f_ret[3];", ""},
        {"2*CAPM", "(1) 10, (2) 20", "30", 0, "int _S_f_ret[6];", ""},
        {"CAP+1", "(1) 10, (2) 20", "31", 0, "int _S_f_ret[4];", ""},
        {"DOUBLE", "(1) 10, (2) 20", "30", 0, "int _S_f_ret[6];", ""},
        {"CAP-1", "(1) 10, (2) 20, (3) 30", "30", 3, "int _S_f_ret[2];", "-W-NBAPPMUET,  [t.ptu:11]"},
        {"r", "(1) 10, (2) 20", "30", 5, "", "-E-NBAPPCONS,  [t.ptu:6] Stub call capacity is no constant "
                                               "expression, 10 taken instead: r"},
        {"CAP-3", "(1) 10, (2) 20", "30", 5, "", "-E-NBAPPNULL,  [t.ptu:6]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.capacity) + " " + row.calls);
        temp_dir dir;
        ut_case c;
        c.script = std::string("##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S ") +
                   row.capacity + "\n#int f(int _in a);\nEND DEFINE\nSERVICE S\nTEST T\nFAMILY nominal\nELEMENT\n" +
                   "STUB S.f " + row.calls + "\nVAR r, INIT=0, EV=" + row.expected + "\n#r = run(1);\nEND ELEMENT\n"
                   "END TEST\nEND SERVICE\n";
        c.files = {{"sut.h", "const int CAP = 3;\nconst int DOUBLE = 2 * CAP;\n#define CAPM 3\nint f(int a);\n"
                             "int run(int a);\nextern int r;\n"},
                   {"sut.cpp", "#include \"sut.h\"\nint r;\nint run(int a) { return f(a) + f(a + 1); }\n"}};
        c.sources = {"sut.cpp"};
        c.build = row.status != 5;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, row.status) << r.messages;
        if (*row.message) {
            EXPECT_TRUE(has(r.messages, row.message)) << r.messages;
        }
        if (*row.slots) {
            EXPECT_TRUE(has(r.program, row.slots)) << r.program;
        }
        if (!c.build)
            continue;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_FALSE(has(r.messages, "ARRINDENV")) << r.messages;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 1 [1,1] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 9 2 [2,2] PASS")) << r.trace;
        const bool right = std::string(row.expected) == "30";
        EXPECT_EQ(has(r.trace, std::string(" 30 [") + row.expected + "," + row.expected + "] " +
                                   (right ? "PASS" : "FAIL")),
                  true)
            << r.trace;
    }
}

// A stub returning a data pointer hands back NIL without a warning on the
// slots it leaves unused (their NIL is the array's as a whole): status 0,
// the program built and run, a right value passes and a wrong one fails.
// A character-string result is held in a string buffer per call: NIL or
// NONIL as its value names no text, so the STUB statement is refused (the
// C++ program did not compile; the C one handed the code under test an
// empty text for the null pointer stated). A text is taken and judged.
TEST(CompileStubs, StringResultNilIsRefused)
{
    struct row {
        bool c_build;
        const char *value;
        bool refused;
        int length;   // what the code under test reads through the result
    };
    const row rows[] = {
        {false, "NIL", true, 0}, {false, "NONIL", true, 0}, {false, "\"abc\"", false, 3},
        {true, "NIL", true, 0}, {true, "NONIL", true, 0}, {true, "\"abc\"", false, 3},
    };
    for (const row &w : rows) {
        SCOPED_TRACE(std::string(w.c_build ? "C " : "C++ ") + w.value);
        temp_dir dir;
        ut_case c;
        c.c_build = w.c_build;
        c.script = std::string("##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n"
                               "#char *name_of(int _in code);\nEND DEFINE\nSERVICE Sv\nTEST T\nFAMILY nominal\n"
                               "ELEMENT\nSTUB S.name_of (1) ") +
                   w.value + "\nVAR r, INIT=0, EV=" + std::to_string(w.length) +
                   "\n#r = use(1);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const std::string source = w.c_build ? "sut.c" : "sut.cpp";
        c.files = {{"sut.h", "extern char *name_of(int code);\nextern int r;\nint use(int code);\n"},
                   {source, "#include <string.h>\n#include \"sut.h\"\nint r;\n"
                            "int use(int code) { const char *s = name_of(code); return s ? (int)strlen(s) : -1; }\n"}};
        c.sources = {source};
        const ut_result r = ut_compile_case(dir, c);
        if (w.refused) {
            EXPECT_EQ(r.status, 5) << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-TYPEINCOM,  [t.ptu:11] ")) << r.messages;
            EXPECT_TRUE(has(r.messages, "name_of")) << r.messages;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_TRUE(has(r.trace, " " + std::to_string(w.length) + " [" + std::to_string(w.length) + "," +
                                     std::to_string(w.length) + "] PASS"))
            << r.trace;
        EXPECT_EQ(count_of(r.trace, "FAIL"), 0u) << r.trace;
    }
}

TEST(CompileStubs, PointerResultNilDrawsNoWarning)
{
    for (const char *type : {"void", "int"}) {
        SCOPED_TRACE(type);
        const std::string t = type;
        temp_dir dir;
        ut_case c;
        c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB mem\n#" + t +
                   " *pool_get(int _in size);\nEND DEFINE\nSERVICE S\nTEST T\nFAMILY nominal\n"
                   "ELEMENT\nSTUB mem.pool_get (8) NIL\nVAR p, INIT==, EV=NIL\n#run();\nEND ELEMENT\n"
                   "ELEMENT\nSTUB mem.pool_get (16) NIL\nVAR p, INIT==, EV=NIL\n#run();\nEND ELEMENT\n"
                   "END TEST\nEND SERVICE\n";
        c.files = {{"sut.h", "extern " + t + " *pool_get(int size);\nextern " + t + " *p;\nvoid run();\n"},
                   {"sut.cpp", "#include \"sut.h\"\n" + t + " *p;\nvoid run() { p = pool_get(8); }\n"}};
        c.sources = {"sut.cpp"};
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_FALSE(has(r.messages, "OMIVALTAB")) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 8 [8,8] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_POINTER_CPP 8 NIL [NIL,NIL] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, " 8 [16,16] FAIL")) << r.trace;
        EXPECT_EQ(count_of(r.trace, "FAIL"), 1u) << r.trace;
    }
}
