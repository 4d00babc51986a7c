// VAR, ARRAY and STRUCTURE statements through ut_compile -C: the same
// scripts through both builds give the same records and the same run
// reports; the C program's own lines (run-time macros, usage counters,
// loop and index variables known to the C analyser, C types). The C
// programs are built with gcc -std=c99 -Wall -Werror and the C run time and
// run.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char *const sut_header = "extern int x;\n"
                               "extern double d;\n"
                               "extern unsigned short us;\n"
                               "extern unsigned short n;\n"
                               "extern int tab[10];\n"
                               "extern int down[10];\n"
                               "extern int grid[2][3];\n"
                               "extern char name[8];\n"
                               "extern int sel;\n"
                               "extern int picked;\n"
                               "extern double ramp;\n"
                               "extern double noise;\n"
                               "struct inner { int a; int b[2]; };\n"
                               "struct outer { int id; struct inner in; double w; };\n"
                               "extern struct outer rec;\n"
                               "enum colour { GREEN, BLUE, RED };\n"
                               "extern int shade[3];\n"
                               "extern char *text;\n"
                               "extern int (*handler)(int);\n"
                               "extern int (*other)(int);\n"
                               "int run(int a, int b);\n";
const char *const sut_source =
    "#include \"sut.h\"\n"
    "int x; double d; unsigned short us; unsigned short n = 5; int tab[10]; int down[10]; int grid[2][3];\n"
    "char name[8]; int sel; int picked; double ramp; double noise; struct outer rec;\n"
    "int shade[3]; char *text; int (*handler)(int); int (*other)(int);\n"
    "static int twice(int v) { return 2 * v; }\n"
    "int run(int a, int b) {\n"
    "  x = a + b; d = 2.5; for (int i = 0; i < 10; ++i) { tab[i] = i * 2; down[i] = 9 - i; }\n"
    "  for (int i = 0; i < 2; ++i) for (int j = 0; j < 3; ++j) grid[i][j] = i * 3 + j;\n"
    "  picked = sel * 10; rec.id = 7; rec.in.a = 1; rec.in.b[0] = 2; rec.in.b[1] = 3; rec.w = 0.5;\n"
    "  shade[2] = 4; { static char ab[] = \"ab\"; text = ab; } other = twice;\n"
    "  return x; }\n";

ut_case with_sut(const std::string &statements, bool c_build, const std::string &call = "#run(1, 2);\n")
{
    ut_case c;
    c.c_build = c_build;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\n" +
               statements + call + "END ELEMENT\nEND TEST\nEND SERVICE\n";
    const std::string source = c_build ? "sut.c" : "sut.cpp";
    c.files = {{"sut.h", sut_header}, {source, sut_source}};
    c.sources = {source};
    return c;
}

std::string unfolded(const std::string &program)
{
    std::string out;
    for (const std::string &line : text_lines(program))
        out += line;
    return out;
}

// The records that describe the checks (P, R, A, V and the E12 lines).
std::vector<std::string> check_records(const std::string &records)
{
    std::vector<std::string> out;
    for (const std::string &r : record_lines(records))
        if (r[0] == 'P' || r[0] == 'R' || r[0] == 'A' || r[0] == 'V' || r[0] == '&' || r.rfind("E12 ", 0) == 0)
            out.push_back(r);
    return out;
}

// The trace without the lines of a check whose values are drawn at random
// and, for the C program, without its stubs' check.
std::string comparable(const std::string &trace, const char *random)
{
    std::string out;
    for (const std::string &line : text_lines(trace)) {
        if (line == "MUET_CHECK_CPP 0 PASS")
            continue;
        if (random && line.find(std::string("_CPP ") + random + " ") != std::string::npos)
            continue;
        out += line + "\n";
    }
    return out;
}

struct both_case {
    const char *name;
    const char *statements;
    int run_failed;                                     // 1: the run reports a FAIL
    const char *random;                                 // the check number whose values are drawn at random
    std::vector<std::pair<std::string, int>> reports;   // trace line parts and how often (-1: at least once)
};

} // namespace

// The C++ build's runnable cases: each script through both builds, the same
// records, the same trace.
TEST(CompileCVars, RunnableCasesReportAlikeInBothBuilds)
{
    const both_case cases[] = {
        {"scalars",
         "VAR x, INIT=0, EV=3\nVAR d, INIT=0, EV=2.5, DELTA=10%\nVAR us, INIT=1, MIN=0, MAX=n-1\n"
         "VAR name, INIT=\"abc\", EV=\"abc\"\n",
         0, nullptr,
         {{"EDV_INTEGER_CPP 6 3 [3,3] PASS", 1},
          {"EDV_DOUBLE_CPP 7 2.5 [2.25,2.75] PASS", 1},
          {"EDV_UNSIGNED_CPP 8 1 [0,4] PASS", 1},
          {"EDV_STR_CPP 9 \"abc\" [\"abc\",\"abc\"] PASS", 1}}},
        {"wrong expected values", "VAR x, INIT=0, EV=4\nVAR d, INIT=0, EV=3.0, DELTA=0.1\n", 1, nullptr,
         {{"EDV_INTEGER_CPP 6 3 [4,4] FAIL", 1}, {"EDV_DOUBLE_CPP 7 2.5 [2.9,3.1] FAIL", 1}}},
        {"value lists and loops",
         "VAR sel, INIT IN [1, 2, 3], EV=sel\nVAR picked, INIT=0, EV (sel) IN [10, 20, 30]\n"
         "VAR ramp, INIT FROM 0 TO 10 NB_VALUE 5, EV==\n"
         "VAR noise, INIT FROM 0 TO 100 NB_RANDOM 3 + BOUNDS, MIN=0, MAX=100\n",
         0, "12",
         {{"START_CHRONO_CPP", 75}, {"EDV_INTEGER_CPP 8 20 [20,20] PASS", 25}, {"EDV_DOUBLE_CPP 10 10 RECORDED", 15}}},
        {"arrays and structures",
         "ARRAY tab[0..9], INIT==, EV=tab[I1]\nARRAY down[9..0], INIT==, MIN=0, MAX=9\n"
         "VAR grid[0..1][0..2], INIT==, EV==\nSTRUCTURE rec, INIT==, EV={7, {1, {2, 3}}, 0.5}\n",
         0, nullptr,
         {{"EDV_INTEGER_CPP 6 ", 10}, {"EDV_INTEGER_CPP 6 18 [18,18] PASS", 1}, {"RECORDED", 6}, {" 3 [3,3] PASS", -1},
          {"\nSET_MODE_TAB_CPP 6\n", 1}, {"\nUNSET_MODE_TAB_CPP 6\n", 1}}},
        {"step range counted at run time", "VAR x, INIT FROM 1 TO n STEP 2, EV==\n", 0, nullptr,
         {{"DCL_FAC_REP_CPP 6 3", -1}, {"START_CHRONO_CPP", 3}}},
    };
    for (const both_case &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir cpp_dir, c_dir;
        const ut_result cpp = ut_compile_case(cpp_dir, with_sut(c.statements, false));
        const ut_result cr = ut_compile_case(c_dir, with_sut(c.statements, true));
        EXPECT_EQ(cpp.status, 0) << cpp.messages;
        EXPECT_EQ(cr.status, 0) << cr.messages;
        EXPECT_EQ(check_records(cr.records), check_records(cpp.records)) << cr.records << "\n" << cpp.records;
        EXPECT_FALSE(has(cr.program, "orlim_run")) << cr.program;
        ASSERT_EQ(cpp.gxx_status, 0) << cpp.gxx_errors << cpp.program;
        ASSERT_EQ(cr.gxx_status, 0) << cr.gxx_errors << cr.program;
        EXPECT_EQ(cpp.run_status != 0, c.run_failed != 0) << cpp.trace;
        EXPECT_EQ(cr.run_status != 0, c.run_failed != 0) << cr.trace;
        for (const auto &[part, times] : c.reports) {
            if (times < 0) {
                EXPECT_TRUE(has(cr.trace, part)) << part << "\n" << cr.trace;
            } else {
                EXPECT_EQ(count_of(cr.trace, part), times) << part << "\n" << cr.trace;
            }
        }
        EXPECT_EQ(has(cr.trace, "FAIL"), c.run_failed != 0) << cr.trace;
        EXPECT_EQ(comparable(cr.trace, c.random), comparable(cpp.trace, c.random));
        std::string errors;
        EXPECT_EQ(ut_compile_again(c_dir, with_sut(c.statements, true), {"NEEDS_NUM_TEST_OPE"}, errors), 0) << errors;
    }
}

TEST(CompileCVars, CheckLinesAreTheCMacros)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("VAR x, INIT=0, EV=3\nARRAY tab[0..9], INIT==, EV=tab[I1]\n"
                                                      "ARRAY grid[0..1][0..2], INIT==, EV==\n"
                                                      "VAR sel, INIT FROM 1 TO n STEP 2, EV==\n",
                                                      true));
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::string program = unfolded(r.program);
    EXPECT_TRUE(has(program, "EDV_INTEGER_C(0,0,(xvu_integer)(x),0+6,10,(xvu_integer)((int)3),(xvu_integer)((int)3));"))
        << r.program;
    // The array mode around the element loop, in the order of the C++ build.
    const std::vector<std::string> lines = text_lines(r.program);
    const auto at = [&](const std::string &line) {
        return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
    };
    const size_t set = at("SET_MODE_TAB_C(7);"), loop = at("for( I1=0;I1 <= 9;++I1){"),
                 unset = at("UNSET_MODE_TAB_C(7);");
    ASSERT_LT(unset, lines.size()) << r.program;
    EXPECT_LT(set, loop);
    EXPECT_LT(loop, unset);
    // The second dimension's loop of a range check ends with the C break line.
    EXPECT_EQ(count_of(program, "RUPT(2);"), 1) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "#define ZARNUSE_RUPT  1")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "DCL_FAC_REP_C(9,(int)((n - (1))/2 + 1));")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "#define ZARNUSE_DCL_FAC_REP_C 1")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "#define ZARNUSE_ARRAY_INTEGER_C 2")) << r.program;
    for (const char *part : {"orlim_run", "try", "catch"})
        EXPECT_FALSE(has(r.program, part)) << part;
    // The index loops' variables are declared by the tables file.
    for (const char *line : {"#define NB_MAX_I_PSEUDO 2", "static ZARN_LOOPVAR_T I1;", "static ZARN_LOOPVAR_T I2;",
                             "#define I  I1"})
        EXPECT_TRUE(has_text_line(r.tables, line)) << line << "\n" << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "RUPT_CPP 2")) << r.trace;
}

// One integer check and one unsigned check with its value print (its INIT
// is no constant): their counters are 1, every other is 0 but the stubs'
// check that every program calls.
TEST(CompileCVars, UsageBlockCountsTheChecksWritten)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("VAR x, INIT=0, EV=3\nVAR us, INIT=n, EV==\n", true));
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(has(unfolded(r.program), "PTU_UNSIGNED_C((xvu_unsigned)(us),0+7,10);")) << r.program;
    const std::vector<std::string> lines = text_lines(r.program);
    ASSERT_GE(lines.size(), 38u);
    const std::vector<std::string> block(lines.end() - 38, lines.end());
    for (const std::string &line : block) {
        const bool one = line == "#define ZARNUSE_EDV_INTEGER_C 1" || line == "#define ZARNUSE_EDV_UNSIGNED_C 1" ||
                         line == "#define ZARNUSE_PTU_UNSIGNED_C 1" || line == "#define ZARNUSE_MUET_CHECK 1";
        EXPECT_TRUE(one || (line.size() > 2 && line.compare(line.size() - 2, 2, " 0") == 0)) << line;
    }
    EXPECT_EQ(block[36], "#define ZARNUSE_RUPT  0");
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "PTU_UNSIGNED_CPP 7 5")) << r.trace;
}

// Types of the C model: an enumeration index is its value, char * a string
// (the correspondence file is written), a function pointer NIL is NILFUNC.
TEST(CompileCVars, CTypesOfTheVariables)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("VAR shade[RED], INIT=0, EV=4\nVAR text, INIT==, EV=\"ab\"\n"
                                                      "VAR handler, INIT=NIL, EV=NIL\nVAR other, INIT==, EV=NONIL\n",
                                                      true));
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::string program = unfolded(r.program);
    EXPECT_TRUE(has(program, "(xvu_integer)(shade[2])")) << r.program;
    EXPECT_TRUE(has(program, "EDV_STR_C(0,0,(xvu_charstring)(text),0+7,(xvu_charstring)\"ab\",(xvu_charstring)\"ab\");"))
        << r.program;
    EXPECT_TRUE(has(program, "handler = (int (*)(int))NILFUNC;")) << r.program;
    EXPECT_TRUE(has(program, "EDV_NILFUNCPOINTER_C(1,0,handler,0+8,NILFUNC);")) << r.program;
    EXPECT_TRUE(has(program, "EDV_NONILFUNCPOINTER_C(1,0,other,0+9,NONILFUNC);")) << r.program;
    const std::vector<std::string> records = record_lines(r.records);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const std::string &l) { return l.rfind("V6 shade[2] ", 0) == 0; }))
        << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 4 [4,4] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_STR_CPP 7 \"ab\" [\"ab\",\"ab\"] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_NILFUNCPOINTER_CPP 8 PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_NONILFUNCPOINTER_CPP 9 PASS")) << r.trace;
}

// Every loop and index variable a check takes is known to the C analyser
// before an expression names it, and declared once by the tables file.
TEST(CompileCVars, LoopVariablesKnownToTheAnalyser)
{
    temp_dir dir;
    ut_case c = with_sut("VAR sel, INIT IN [1, 2], EV=sel\nVAR ramp, INIT FROM 0 TO 10 NB_VALUE 3, EV==\n"
                         "ARRAY tab[0..9], INIT==, EV=tab[I1]+J1-J1+J2-J2+J3-J3\n",
                         true);
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1 LOOP 3\n"
               "FAMILY nominal\nELEMENT\n#run(J, J1);\n" +
               std::string("VAR sel, INIT IN [1, 2], EV=sel\nVAR ramp, INIT FROM 0 TO 10 NB_VALUE 3, EV==\n"
                           "ARRAY tab[0..9], INIT==, EV=tab[I1]+J1-J1+J2-J2+J3-J3\n#run(1, 2);\n") +
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    for (const std::string &line : text_lines(r.messages))
        EXPECT_TRUE(has(line, "End of execution")) << line;
    EXPECT_TRUE(has_text_line(r.program, "for (J1 = 1 ; J1<=3;J1++ ){")) << r.program;
    for (const char *line : {"#define NB_MAX_J_PSEUDO 3", "static ZARN_LOOPVAR_T J1;", "#define J  J1",
                             "static ZARN_LOOPVAR_T J2;", "static ZARN_LOOPVAR_T J3;", "#define NB_MAX_I_PSEUDO 1",
                             "static ZARN_LOOPVAR_T I1;"})
        EXPECT_TRUE(has_text_line(r.tables, line)) << line << "\n" << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), 3 * 2 * 3) << r.trace;
}

// The C++ build's soundness mends hold in the C build: a constant STEP 0,
// the ninth nested value loop, counts past 32 bits, an INIT string longer
// than its array.
TEST(CompileCVars, RefusedStatementsAsInTheCppBuild)
{
    std::string nine;
    for (int i = 1; i <= 9; ++i)
        nine += "VAR sel, INIT IN [1, 2], EV=sel\n";
    const std::string statements = "VAR d, INIT FROM 0 TO 1 STEP 0, EV==\n"
                                   "VAR name, INIT=\"too long a text\", EV=\"abc\"\n"
                                   "VAR tab[-2147483647..2147483647], INIT=0, EV=0\n" +
                                   nine;
    temp_dir cpp_dir, c_dir;
    ut_case cc = with_sut(statements, true), cppc = with_sut(statements, false);
    cc.build = cppc.build = false;
    const ut_result cr = ut_compile_case(c_dir, cc);
    const ut_result cpp = ut_compile_case(cpp_dir, cppc);
    EXPECT_TRUE(has(cr.messages, "-E-INCREMENT,  [t.ptu:8] invalid increment value: 0")) << cr.messages;
    EXPECT_FALSE(has(cr.program, "DCL_FAC_REP_C(")) << cr.program;
    EXPECT_TRUE(has(cr.messages, "-E-INISTRLNG,  [t.ptu:9]")) << cr.messages;
    EXPECT_FALSE(has(cr.program, "too long a text")) << cr.program;
    EXPECT_TRUE(has(cr.messages, "-E-TAITABINC,  [t.ptu:10]")) << cr.messages;
    // The STEP loop and seven lists nest; the eighth and ninth list are refused.
    EXPECT_EQ(count_of(cr.messages, "-E-NBINITDYN"), 2) << cr.messages;
    EXPECT_TRUE(has(cr.messages, "-E-NBINITDYN,  [t.ptu:18]")) << cr.messages;
    EXPECT_TRUE(has(cr.messages, "-E-NBINITDYN,  [t.ptu:19]")) << cr.messages;
    EXPECT_TRUE(has(cr.tables, "tab_initin8(")) << cr.tables;
    EXPECT_FALSE(has(cr.tables, "tab_initin9(")) << cr.tables;
    // The messages are those of the C++ build.
    std::vector<std::string> c_codes, cpp_codes;
    for (const std::string &l : text_lines(cr.messages))
        if (l.find("-E-") != std::string::npos || l.find("-W-") != std::string::npos)
            c_codes.push_back(l);
    for (const std::string &l : text_lines(cpp.messages))
        if (l.find("-E-") != std::string::npos || l.find("-W-") != std::string::npos)
            cpp_codes.push_back(l);
    EXPECT_EQ(c_codes, cpp_codes);
}

namespace {

// The analyser's view of the system headers: gcc's own include directory
// and the macros its preprocessor would define for C.
std::vector<std::string> system_header_options_c()
{
    std::string gcc_include;
    for (const char *version : {"14", "13", "12", "11"})
        if (file_exists(std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include/stddef.h")) {
            gcc_include = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
            break;
        }
    return {"-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include", "-I", gcc_include,
            "-D", "__x86_64__", "-D", "__LP64__", "-D", "__builtin_va_list=char*"};
}

} // namespace

// Structures of the system headers read as C: every field checked, the
// records and reports of the C++ build's row.
TEST(CompileCVars, StructuresOfTheSystemHeaders)
{
    temp_dir dir;
    ut_case c;
    c.c_build = true;
    c.script = "##include <stdlib.h>\n##include <time.h>\n##include \"sys_sut.h\"\n"
               "HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n"
               "STRUCTURE q, INIT==, EV={3, 2}\n"
               "STRUCTURE when, INIT==, EV={0, 0, 0, 2, 0, 70, 5, 1, 0, 0, \"GMT\"}\n"
               "#fill();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sys_sut.h", "#include <stdlib.h>\n#include <time.h>\nextern div_t q;\nextern struct tm when;\n"
                             "void fill(void);\n"},
               {"sys_sut.c", "#include \"sys_sut.h\"\ndiv_t q;\nstruct tm when;\n"
                             "void fill(void) { time_t s = 86400; q = div(17, 5); gmtime_r(&s, &when); }\n"}};
    c.sources = {"sys_sut.c"};
    // gcc -std=c99 hides tm_gmtoff and tm_zone, which the analyser (without
    // __STRICT_ANSI__) sees.
    c.defines = {"_DEFAULT_SOURCE"};
    c.options = system_header_options_c();
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    for (const std::string &line : text_lines(r.messages))
        EXPECT_TRUE(has(line, "End of execution")) << line;
    std::vector<std::string> v;
    for (const std::string &l : record_lines(r.records))
        if (l[0] == 'V')
            v.push_back(l);
    ASSERT_EQ(v.size(), 2u + 11u) << r.records;
    EXPECT_EQ(v[0].substr(v[0].find(' ')), " q.quot RA=FORM=CD32,INIT=? , VA=3,");
    EXPECT_TRUE(has(v[12], " when.tm_zone RA=FORM=C,INIT=? , VA=\"GMT\",")) << v[12];
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, " PASS"), 13) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 3 [3,3] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 16 70 [70,70] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_STR_CPP 21 \"GMT\" [\"GMT\",\"GMT\"] PASS")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// FORMAT re-types the variable in the C analyser's table: its check and
// print follow the new type.
TEST(CompileCVars, FormatRetypesInTheCTable)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("FORMAT x = unsigned\nVAR x, INIT=1, EV=3\n", true));
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(has(unfolded(r.program), "EDV_UNSIGNED_C(0,0,(xvu_unsigned)(x),0+6,10,")) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 6 3 [3,3] PASS")) << r.trace;
}

// A check defines VA and INIT for the values after them and removes them at
// its end, and so does each V record: names the script defined itself are
// gone for the structure fields and the statements that follow, and what a
// value draws is said by each field's check and by its record, in both
// builds.
TEST(CompileCVars, ValueNamesOfTheScriptAndMessagesByField)
{
    const std::string statements = "STRUCTURE q, INIT==, EV={VA, va}\n"
                                   "VAR x, INIT=1, EV=va\n"
                                   "STRUCTURE q, INIT==, EV== 3\n"
                                   "VAR x, INIT=\"a\", EV=1\n"
                                   "VAR x, INIT=1, EV=\"b\"\n";
    // A value naming the removed va has no type: its check and its record
    // are left out (the analyser said why), the numbers run on.
    const std::vector<std::string> expected = {
        "V7 q.quot RA=FORM=CD32,INIT=? , VA=5,", "V10 q.quot RA=FORM=ND32,INIT=? , VA=? 3,",
        "V11 q.rem RA=FORM=ND32,INIT=? , VA=? 3,"};
    for (const bool c_build : {true, false}) {
        SCOPED_TRACE(c_build ? "C build" : "C++ build");
        temp_dir dir;
        ut_case c;
        c.c_build = c_build;
        c.build = false;   // the names left undefined make no program
        c.script = "##include \"pair.h\"\n##define VA 5\n##define va 7\nHEADER demo, 1.0, , nominal\nBEGIN\n"
                   "SERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n" +
                   statements + "END ELEMENT\nEND TEST\nEND SERVICE\n";
        c.files = {{"pair.h", "struct pair { int quot; int rem; };\nextern struct pair q;\nextern int x;\n"}};
        const ut_result r = ut_compile_case(dir, c);
        std::vector<std::string> v;
        for (const std::string &l : record_lines(r.records))
            if (l[0] == 'V')
                v.push_back(l);
        EXPECT_EQ(v, expected) << r.records;
        const std::string program = unfolded(r.program);
        const std::string as_int = c_build ? "(xvu_integer)((int)" : "(long)((int)";
        EXPECT_TRUE(has(program, "(q.quot),0+7,10," + std::string(c_build ? "" : " ") + as_int + "5)")) << program;
        EXPECT_FALSE(has(program, "va)")) << program;
        // The first field's check removed va: the second field and the next
        // statement do not know it, and are refused once each.
        EXPECT_EQ(count_of(r.messages, "-E-IDENTIINC,  [t.ptu:10] Unknown ident va"), 1) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-IDENTIINC,  [t.ptu:11] Unknown ident va"), 1) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-W-IDENREDEF,  [t.ptu:10] Warning: va redefined"), 1) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-I-IGNEXPRES,  [t.ptu:12]"), 2) << r.messages;
        // A text for the int x: the statement is refused, once.
        EXPECT_EQ(count_of(r.messages, "TYPEINCOM,  [t.ptu:13]"), 1) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-TYPEINCOM,  [t.ptu:14]"), 1) << r.messages;
        EXPECT_EQ(count_of(r.messages, "TYPEINCOM,  [t.ptu:14]"), 1) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-TYPEINCOM,  [t.ptu:13]"), 1) << r.messages;
    }
}

// A structure's brace list gives each round its member's value; what the
// list draws is said by every round, an array member takes its own list.
TEST(CompileCVars, StructureListsByMember)
{
    temp_dir dir;
    ut_case c;
    c.c_build = true;
    c.build = false;   // the list of q is refused
    c.script = "##include \"pair.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\nSTRUCTURE q, INIT==, EV={1, 2, 3}\nSTRUCTURE h, INIT==, EV={4, {5, 6}, 7}\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"pair.h", "struct pair { int quot; int rem; };\nextern struct pair q;\n"
                          "struct holder { int a; int b[2]; int c; };\nextern struct holder h;\n"}};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(count_of(r.messages, "-E-NBVALINCO,  [t.ptu:8] Too many INIT or VA values: {1,2,3}"), 2) << r.messages;
    std::vector<std::string> checks;
    for (const std::string &l : record_lines(r.records))
        if (l[0] == 'V' || l[0] == 'A')
            checks.push_back(l);
    const std::vector<std::string> expected = {
        "V7 q.quot RA=FORM=CD32,INIT=? , VA=1,", "V8 q.rem RA=FORM=CD32,INIT=? , VA=2,",
        "V11 h.a RA=FORM=CD32,INIT=? , VA=4,", "A12 h.b[0..1] RA=FORM=CD32,INIT=? , VA={5,6}",
        "V13 h.c RA=FORM=CD32,INIT=? , VA=7,"};
    EXPECT_EQ(checks, expected) << r.records;
}

// An expected value with a binary operator on a variable of a narrower type
// than int: the cast to the variable's type takes the whole value, one row
// per binary operator of C and C++ (the assignments aside: an expected value
// assigns nothing). Each row's operands are chosen so that a cast of the
// left operand alone gives another bound; s holds the value converted
// whole, so every check passes in both builds.
TEST(CompileCVars, CastOfTheTypeTakesTheWholeExpectedValue)
{
    struct row {
        const char *value;
        int expected;   // (short)(value) with big 70000, hi 0x18000, w 0x10000
    };
    const row rows[] = {
        {"big * 10", -20896}, {"big / 2", -30536},    {"big % 7", 0},        {"big + 30000", -31072},
        {"big - 70000", 0},   {"big << 4", 5888},     {"big >> 1", -30536},  {"big < 5000", 0},
        {"big > 5000", 1},    {"big <= 5000", 0},     {"big >= 5000", 1},    {"big == 4464", 0},
        {"big != 4464", 1},   {"hi & 0x30000", 0},    {"big^0x10001", 4465}, {"big | 0x10000", 4464},
        {"w && 1", 1},        {"w || 0", 1},          {"w ? 1 : 2", 1},
    };
    std::string elements;
    for (const row &r : rows)
        elements += std::string("ELEMENT\nVAR s, INIT=0, EV=") + r.value + "\n#s = (short)(" + r.value +
                    ");\nEND ELEMENT\n";
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(c_build ? "C build" : "C++ build");
        temp_dir dir;
        ut_case c;
        c.c_build = c_build;
        c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n" +
                   elements + "END TEST\nEND SERVICE\n";
        const std::string source = c_build ? "sut.c" : "sut.cpp";
        c.files = {{"sut.h", "extern short s;\nextern int big;\nextern int hi;\nextern int w;\n"},
                   {source, "#include \"sut.h\"\nshort s; int big = 70000; int hi = 0x18000; int w = 0x10000;\n"}};
        c.sources = {source};
        const ut_result r = ut_compile_case(dir, c);
        // the C build's analyser warns on the comparisons and the logical
        // operators (TYPEINCOM): its program is still written whole
        if (c_build)
            EXPECT_TRUE(r.status == 0 || r.status == 3) << r.messages;
        else
            EXPECT_EQ(r.status, 0) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        for (const row &w : rows) {
            const std::string v = std::to_string(w.expected);
            EXPECT_TRUE(has(r.trace, " " + v + " [" + v + "," + v + "] PASS")) << w.value << "\n" << r.trace;
        }
        EXPECT_EQ(count_of(r.trace, "] PASS"), int(std::size(rows))) << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
}

// A value of the address class (a text, a pointer) for a number, or a
// number for a pointer, makes neither an assignment nor a check that
// compiles: the statement is refused (TYPEINCOM as an error), nothing of it
// is written, and the rest of the element compiles and runs.
TEST(CompileCVars, AddressValuesForNumbersAndNumbersForPointersAreRefused)
{
    const struct {
        const char *statement;
        bool refused;
    } rows[] = {
        {"VAR x, INIT=\"a\", EV=3", true},   {"VAR x, INIT=0, EV=\"b\"", true},
        {"VAR d, INIT=0, EV=text", true},    {"VAR text, INIT=1.5, EV=text", true},
        {"VAR handler, INIT=0, EV=2.5", true}, {"VAR x, INIT=0, EV=3", false},
        {"VAR d, INIT=0, EV=2.5", false},
    };
    std::string statements;
    for (const auto &row : rows)
        statements += std::string(row.statement) + "\n";
    for (const bool c_build : {true, false}) {
        SCOPED_TRACE(c_build ? "C build" : "C++ build");
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(statements, c_build));
        EXPECT_EQ(r.status, 5) << r.messages;
        int line = 8;
        for (const auto &row : rows) {
            const std::string at = "TYPEINCOM,  [t.ptu:" + std::to_string(line++) + "]";
            EXPECT_EQ(has(r.messages, "-E-" + at), row.refused) << row.statement << "\n" << r.messages;
            EXPECT_FALSE(has(r.messages, "-W-" + at)) << row.statement << "\n" << r.messages;
        }
        EXPECT_FALSE(has(r.program, "\"a\"")) << r.program;
        EXPECT_FALSE(has(r.program, "\"b\"")) << r.program;
        EXPECT_FALSE(has(r.program, "1.5")) << r.program;
        std::vector<std::string> v;
        for (const std::string &l : record_lines(r.records))
            if (l[0] == 'V')
                v.push_back(l.substr(l.find(' ') + 1));
        ASSERT_EQ(v.size(), 2u) << r.records;
        EXPECT_EQ(v[0], "x RA=FORM=CD32, INIT=0, VA=3,");
        EXPECT_EQ(v[1].substr(0, 2), "d ");
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 3 [3,3] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_DOUBLE_CPP 7 2.5 [2.5,2.5] PASS")) << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
}

// FORMAT's type form re-types a variable for the checks only: the program
// reads the variable through its declared type. A VAR, ARRAY or STRUCTURE
// statement whose variable text types only through the re-typing (a field
// of the structure a void pointer is re-typed to point to) is refused with
// the library's error for an unusable variable, in both builds; a statement
// the declared types reach too is compiled and checked as before.
TEST(CompileCVars, StatementsReachedOnlyThroughAFormatRetyping)
{
    const std::string header = "typedef struct ring { int count; int slots[2]; } ring;\n"
                               "extern void *raw;\n"
                               "extern ring *rp;\n"
                               "extern ring whole;\n"
                               "int poke(int a);\n";
    const std::string source = "#include \"sut.h\"\n"
                               "ring whole; void *raw = &whole; ring *rp = &whole;\n"
                               "int poke(int a) { whole.count = a; return a; }\n";
    struct row {
        const char *what;
        std::string statements;
        bool refused;
    };
    const row rows[] = {
        {"a field through the re-typed pointer", "FORMAT raw = ring *\nVAR raw->count, INIT = 1, EV = 1\n", true},
        {"an array field through it", "FORMAT raw = ring *\nARRAY raw->slots, INIT = 0, EV = 0\n", true},
        {"the pointed-to structure through it", "FORMAT raw = ring *\nSTRUCTURE *raw, INIT==, EV={1, {0, 0}}\n", true},
        {"an element range through it", "FORMAT raw = ring *\nARRAY raw->slots[0..1], INIT = 0, EV = 0\n", true},
        {"the re-typed pointer itself", "FORMAT raw = ring *\nVAR raw, INIT = raw, EV = raw\n", false},
        {"a field of a pointer the declared type reaches",
         "FORMAT raw = ring *\nVAR rp->count, INIT = 1, EV = 1\n", false},
        {"a structure the declared type reaches", "FORMAT raw = ring *\nSTRUCTURE *rp, INIT==, EV={1, {0, 0}}\n",
         false},
    };
    for (const bool c_build : {true, false})
        for (const row &r : rows) {
            SCOPED_TRACE(std::string(c_build ? "C build: " : "C++ build: ") + r.what);
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\n"
                       "FAMILY nominal\nELEMENT\n" +
                       r.statements + "#poke(1);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            const std::string source_name = c_build ? "sut.c" : "sut.cpp";
            c.files = {{"sut.h", header}, {source_name, source}};
            c.sources = {source_name};
            c.build = !r.refused;
            const ut_result u = ut_compile_case(dir, c);
            if (r.refused) {
                EXPECT_EQ(u.status, 5) << u.messages;
                EXPECT_EQ(count_of(u.messages, "-E-"), 1u) << u.messages;
                EXPECT_TRUE(has(u.messages, "-E-NOMVARINC,")) << u.messages;
                continue;
            }
            EXPECT_EQ(u.status, 0) << u.messages;
            ASSERT_EQ(u.gxx_status, 0) << u.gxx_errors << u.program;
            EXPECT_EQ(u.run_status, 0) << u.trace;
            EXPECT_FALSE(has(u.trace, "FAIL")) << u.trace;
        }
}
