// The C program's value macros and usage counters: every row of the check
// table, the usage marks, and the check lines compiled against the C run
// time and run.
#include "c_build.h"
#include "checks_c.h"
#include "output.h"
#include "protocol.h"
#include "run_program.h"
#include "trace_records.h"
#include "verdict_oracle.h"
#include "usage_c.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <unistd.h>

namespace {

// A newline at the end of the text adds no empty last line, while empty lines inside it are kept,
// so the size of the result is the number of lines in the file.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The arguments of one gen_scalar_check_c call that vary between rows, then what the call must
// give. Only the table test reads expected and counter; the run test fills them with "" and 0 and
// judges the trace instead.
struct check_row {
    int32_t kind;
    int32_t ev_same;
    const char *low, *high, *french, *type;
    value_format format;
    const char *expected;
    int32_t counter;
};

std::string check_of(const check_row &row, const char *variable = "x")
{
    std::string low = row.low, high = row.high, out;
    gen_scalar_check_c(out, 3, row.kind, row.ev_same, variable, low, high, "1", "b", row.french, row.type,
                       row.format);
    return out;
}

// The usage block as usage_defines_write writes it into a program file:
// its last 38 lines.
std::vector<std::string> usage_block()
{
    char here[4096];
    // The working directory belongs to the whole process, so it is noted before the change and put
    // back below. A failure at any step returns an empty vector, which the callers' ASSERT on 38
    // lines turns into a test failure.
    if (!getcwd(here, sizeof here))
        return {};
    temp_dir dir;
    if (chdir(dir.path().c_str()) != 0)
        return {};
    // The path is relative, so the program file lands in the temporary directory only because the
    // chdir came first.
    ut_set_program_path("p.c");
    const bool opened = program_open("test", "today") == 1;
    if (opened) {
        usage_defines_write();
        program_close(0);
    }
    // Going back comes before the test of opened, so a failed open also leaves the process where
    // it started and not in a directory that belongs to dir.
    if (chdir(here) != 0 || !opened)
        return {};
    std::vector<std::string> lines = lines_of(read_file(dir.file("p.c")));
    // With fewer than 38 lines, end() - 38 would point before begin(), which is undefined.
    if (lines.size() < 38)
        return {};
    // Dropping what precedes the block makes index 0 its first line, which the fixed positions in
    // the tests rely on.
    lines.erase(lines.begin(), lines.end() - 38);
    return lines;
}

} // namespace

TEST(ValueMacrosC, EveryKindOfTheCheckTable)
{
    // In the EDV_INTEGER and EDV_UNSIGNED rows the format turns into the base argument: 0 gives
    // 16, 2 gives 2, and 1, 6 and 12 give 10. Only the unsigned row casts its bounds to the
    // declared type first. Rows with ev_same 1 have no bounds and get a default of their kind,
    // such as 0, ' ' or NIL. Booleans and enums share the integer macro, and the function pointer
    // macros count as USE_EDV_POINTER.
    const check_row rows[] = {
        {ENTIER, 0, "0", "10", "entier", "", 1,
         "EDV_INTEGER_C(1,0,(xvu_integer)(x),b+3,10,(xvu_integer)(0),(xvu_integer)(10));", USE_EDV_INTEGER},
        {ENTIER, 0, "0", "n-1", "unsigned", "unsigned short", 0,
         "EDV_UNSIGNED_C(1,0,(xvu_unsigned)(x),b+3,16,(xvu_unsigned)((unsigned short)0),"
         "(xvu_unsigned)((unsigned short)(n-1)));",
         USE_EDV_UNSIGNED},
        {ENTIER, 0, "0", "n-1", "entier", "long", 2,
         "EDV_INTEGER_C(1,0,(xvu_integer)(x),b+3,2,(xvu_integer)(0),(xvu_integer)(n-1));", USE_EDV_INTEGER},
        {ENTIER, 0, "A", "B", "entier", "enum e", 12,
         "EDV_INTEGER_C(1,0,(xvu_integer)(x),b+3,10,(xvu_integer)(A),(xvu_integer)(B));", USE_EDV_INTEGER},
        {ENTIER, 1, "", "", "entier", "", 6,
         "EDV_INTEGER_C(1,1,(xvu_integer)(x),b+3,10,(xvu_integer)(0),(xvu_integer)(0));", USE_EDV_INTEGER},
        {CARACTERE, 1, "", "", "caractere", "", 6, "EDV_CHAR_C(1,1,(char)(x),b+3,(char)(' '),(char)(' '));",
         USE_EDV_CHAR},
        {REEL, 0, "1.5", "2.5", "double", "", 6, "EDV_DOUBLE_C(1,0,(double)(x),b+3,(double)(1.5),(double)(2.5));",
         USE_EDV_DOUBLE},
        {REEL, 1, "", "", "float", "", 6, "EDV_FLOAT_C(1,1,(float)(x),b+3,(float)(0.0),(float)(0.0));",
         USE_EDV_FLOAT},
        {CHAINE, 1, "", "", "chaine", "", 6,
         "EDV_STR_C(1,1,(xvu_charstring)(x),b+3,(xvu_charstring)\"\",(xvu_charstring)\"\");", USE_EDV_STR},
        {POINTEUR, 0, "nonil", "", "pointeur", "", 6, "EDV_POINTER_C(1,0,(xvu_pointer)(x),b+3,(xvu_pointer)(NONIL));",
         USE_EDV_POINTER},
        {POINTEUR, 1, "", "", "pointeur", "", 6, "EDV_POINTER_C(1,1,(xvu_pointer)(x),b+3,(xvu_pointer)(NIL));",
         USE_EDV_POINTER},
        {POINTEUR, 0, "&y", "", "pointeur", "", 6, "EDV_POINTER_C(1,0,(xvu_pointer)(x),b+3,(xvu_pointer)(&y));",
         USE_EDV_POINTER},
        {FUNCPOINTEUR, 0, "NIL", "", "pointeur", "", 6, "EDV_NILFUNCPOINTER_C(1,0,x,b+3,NILFUNC);", USE_EDV_POINTER},
        {FUNCPOINTEUR, 0, "nonil", "", "pointeur", "", 6, "EDV_NONILFUNCPOINTER_C(1,0,x,b+3,NONILFUNC);",
         USE_EDV_POINTER},
        {FUNCPOINTEUR, 0, "f", "", "pointeur", "", 6, "EDV_FUNCPOINTER_C(1,0,x,b+3,f);", USE_EDV_POINTER},
        {BOOLEEN, 0, "0", "1", "booleen", "", 1,
         "EDV_INTEGER_C(1,0,(xvu_integer)(x),b+3,10,(xvu_integer)(0),(xvu_integer)(1));", USE_EDV_INTEGER},
        {ENUM, 0, "0", "1", "entier", "", 0,
         "EDV_INTEGER_C(1,0,(xvu_integer)(x),b+3,16,(xvu_integer)(0),(xvu_integer)(1));", USE_EDV_INTEGER},
    };
    for (const check_row &row : rows) {
        // Several rows share a counter, so without a reset on each pass the expected value of 1
        // would hold only for the first of them.
        usage_counters_reset();
        EXPECT_EQ(check_of(row), row.expected);
        EXPECT_EQ(usage_value(row.counter), 1) << row.expected;
    }
}

TEST(ValueMacrosC, UsageMarksCountOneCheckOfTheirFamily)
{
    usage_counters_reset();
    // The first string check uses up the array mark and the second finds none, hence 2 checks but
    // 1 array below. The constant mark passes over the PTU count and goes to the integer check.
    usage_mark_array();
    usage_count(USE_EDV_STR);
    usage_count(USE_EDV_STR);
    usage_mark_constant();
    usage_count(USE_PTU_INTEGER);    // no family: the mark waits
    usage_count(USE_EDV_INTEGER);
    EXPECT_EQ(usage_value(USE_EDV_STR), 2);
    EXPECT_EQ(usage_value(USE_EDV_INTEGER), 1);
    EXPECT_EQ(usage_value(USE_PTU_INTEGER), 1);
    // The family counters show in the block only; write it into a program file.
    const std::vector<std::string> lines = usage_block();
    // An ASSERT, since the indexing further down would read outside an empty vector.
    ASSERT_EQ(lines.size(), 38u);
    // Whole lines are compared, so the spacing counts: the RUPT and CONCAT_STR lines have two
    // spaces before their value.
    const auto has = [&](const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const char *line : {"#define ZARNUSE_EDV_STR_C 2", "#define ZARNUSE_ARRAY_STR_C 1",
                             "#define ZARNUSE_CONSTANT_STR_C 0", "#define ZARNUSE_EDV_INTEGER_C 1",
                             "#define ZARNUSE_CONSTANT_INTEGER_C 1", "#define ZARNUSE_ARRAY_INTEGER_C 0",
                             "#define ZARNUSE_PTU_INTEGER_C 1", "#define ZARNUSE_RUPT  0",
                             "#define ZARNUSE_CONCAT_STR_C  0"})
        EXPECT_TRUE(has(line)) << line;
    // The order of the block is checked too. Each family takes three lines, so the fifth starts at
    // 4 * 3 = 12 and the seventh at 6 * 3 = 18.
    EXPECT_EQ(lines[12], "#define ZARNUSE_EDV_INTEGER_C 1");
    EXPECT_EQ(lines[18], "#define ZARNUSE_EDV_STR_C 2");
}

// The eighth counter (EDV_UNSIGNED, the last with array and constant
// counters) takes both marks; the first after it (PTU_BOOLEAN) takes
// neither and leaves them set for the next check of a family.
TEST(ValueMacrosC, MarksAtTheLastFamilyCounterAndTheFirstAfterIt)
{
    usage_counters_reset();
    usage_mark_array();
    usage_mark_constant();
    usage_count(USE_EDV_UNSIGNED);
    usage_mark_array();
    usage_mark_constant();
    usage_count(USE_PTU_BOOLEAN);
    // The marks left by the PTU count go to this check and are then cleared, so the second one
    // adds only to its own counter: 2 checks, 1 array, 1 constant.
    usage_count(USE_EDV_BOOLEAN);
    usage_count(USE_EDV_BOOLEAN);
    const std::vector<std::string> lines = usage_block();
    ASSERT_EQ(lines.size(), 38u);
    const std::vector<std::string> ones = {
        "#define ZARNUSE_EDV_BOOLEAN_C 2",    "#define ZARNUSE_ARRAY_BOOLEAN_C 1",
        "#define ZARNUSE_CONSTANT_BOOLEAN_C 1", "#define ZARNUSE_EDV_UNSIGNED_C 1",
        "#define ZARNUSE_ARRAY_UNSIGNED_C 1", "#define ZARNUSE_CONSTANT_UNSIGNED_C 1",
        "#define ZARNUSE_PTU_BOOLEAN_C 1"};
    // Every line outside ones must end in " 0", so a mark credited to a wrong family fails here.
    // The space is part of the comparison, as a value of 10 also ends in 0.
    for (const std::string &line : lines) {
        const bool counted = std::find(ones.begin(), ones.end(), line) != ones.end();
        EXPECT_TRUE(counted || line.compare(line.size() - 2, 2, " 0") == 0) << line;
    }
    // The converse is needed as well: an expected line that stayed at 0 would pass the loop above.
    for (const std::string &line : ones)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // The eighth family starts at 7 * 3 = 21. The counters without array and constant lines follow
    // from 8 * 3 = 24, one line each, which puts PTU_CHAR at 25.
    EXPECT_EQ(lines[21], "#define ZARNUSE_EDV_UNSIGNED_C 1");
    EXPECT_EQ(lines[24], "#define ZARNUSE_PTU_BOOLEAN_C 1");
    EXPECT_EQ(lines[25], "#define ZARNUSE_PTU_CHAR_C 0");
}

TEST(ValueMacrosC, StringBoundsHoldingCommasAreJoined)
{
    usage_counters_reset();
    // The low bound holds two literals and its comma would split it into two macro arguments.
    // CONCAT_STR_C wraps them as one, with a null pointer closing its list, while the high bound
    // has no comma and is only cast.
    std::string low = "\"a\",\"b\"", high = "\"c\"", out;
    gen_scalar_check_c(out, 4, CHAINE, 0, "s", low, high, "0", "0", "chaine", "", 6);
    EXPECT_EQ(out, "EDV_STR_C(0,0,(xvu_charstring)(s),0+4,CONCAT_STR_C(\"a\",\"b\",(xvu_charstring)0),"
                   "(xvu_charstring)\"c\");");
    EXPECT_EQ(usage_value(USE_EDV_STR), 1);
    EXPECT_EQ(usage_value(USE_CONCAT_STR), 1);
}

// The check lines, compiled with the C run time: each macro takes the
// arguments the generator gives it, and each verdict is the expected one.
TEST(ValueMacrosC, CheckLinesCompileAndJudge)
{
    // The declaration must name its variable x, the name given to the generator below. The verdict
    // is the last word of the row's trace line.
    struct run_row {
        const char *declaration;
        check_row row;
        const char *verdict;
    };
    // The program sets n to 9, so the unsigned row accepts 1 to 8 and 7 passes. The row with the
    // bound "a","b" passes only if the run time joins the pieces to "ab". The last row has ev_same
    // 1 and no bounds, so its value is recorded without being judged.
    const run_row rows[] = {
        {"long x = 5;", {ENTIER, 0, "0", "10", "entier", "", 1, "", 0}, "PASS"},
        {"long x = 11;", {ENTIER, 0, "0", "10", "entier", "", 1, "", 0}, "FAIL"},
        {"unsigned short x = 7;", {ENTIER, 0, "1", "n-1", "unsigned", "unsigned short", 0, "", 0}, "PASS"},
        {"char x = 'c';", {CARACTERE, 0, "'a'", "'z'", "caractere", "", 6, "", 0}, "PASS"},
        {"double x = 2.0;", {REEL, 0, "1.5", "2.5", "double", "", 6, "", 0}, "PASS"},
        {"float x = 3.0f;", {REEL, 0, "1.5", "2.5", "float", "", 6, "", 0}, "FAIL"},
        {"char *x = \"abc\";", {CHAINE, 0, "\"abc\"", "\"abc\"", "chaine", "", 6, "", 0}, "PASS"},
        {"char *x = \"ab\";", {CHAINE, 0, "\"a\",\"b\"", "\"ab\"", "chaine", "", 6, "", 0}, "PASS"},
        {"int y; int *x = &y;", {POINTEUR, 0, "NONIL", "", "pointeur", "", 6, "", 0}, "PASS"},
        {"int *x = 0;", {POINTEUR, 0, "NONIL", "", "pointeur", "", 6, "", 0}, "FAIL"},
        {"int *x = 0;", {POINTEUR, 0, "NIL", "", "pointeur", "", 6, "", 0}, "PASS"},
        {"int (*x)(void) = 0;", {FUNCPOINTEUR, 0, "NIL", "", "pointeur", "", 6, "", 0}, "PASS"},
        {"int (*x)(void) = f;", {FUNCPOINTEUR, 0, "NONIL", "", "pointeur", "", 6, "", 0}, "PASS"},
        {"int (*x)(void) = f;", {FUNCPOINTEUR, 0, "f", "", "pointeur", "", 6, "", 0}, "PASS"},
        {"long x = 3;", {ENTIER, 1, "", "", "entier", "", 6, "", 0}, "RECORDED"},
    };
    temp_dir dir;
    // The prelude defines the xvu_ types that the generated casts use, and the n and f that some
    // rows refer to. The (void) lines keep -Wall -Werror from rejecting either as unused.
    std::string program = "#define USE_XVU 1\n#include \"TP.h\"\n#define xvu_integer long\n"
                          "#define xvu_unsigned unsigned long\n#define xvu_pointer char *\n"
                          "#define xvu_charstring char *\nstatic int f(void) { return 0; }\n"
                          "int main(void)\n{\n    int n = 9;\n    (void)n;\n    (void)f;\n    OPF_C(\"t.trc\");\n";
    // Each row gets a block of its own, since they all declare x with different types.
    for (const run_row &r : rows) {
        std::string low = r.row.low, high = r.row.high, out;
        gen_scalar_check_c(out, 3, r.row.kind, r.row.ev_same, "x", low, high, "0", "0", r.row.french, r.row.type,
                           r.row.format);
        program += "    {\n        " + std::string(r.declaration) + "\n        " + out + "\n    }\n";
    }
    program += "    CLF_C(\"t.trc\");\n    ZARN_MAIN_RETURN\n}\n";
    dir.write("p.c", program);
    program_run build;
    build.program = "/usr/bin/gcc";
    build.cwd = dir.path();
    // With -Werror, an argument whose type draws a warning in a macro stops the build, so the
    // compilation is itself part of the test.
    build.args = {"-std=c99", "-Wall", "-Werror", "-I", TEST_RUNTIME_DIR, "p.c",
                  std::string(TEST_RUNTIME_DIR) + "/tp_runtime.c", "-o", "p"};
    const program_result built = run_program(build);
    ASSERT_EQ(built.status, 0) << built.err << program;
    program_run run;
    run.program = dir.file("p");
    // The program opens t.trc by a relative name, so it must run in dir for the trace to be found
    // there.
    run.cwd = dir.path();
    const int status = run_program(run).status;
    EXPECT_EQ(status, 1);   // a check failed
    verdict_inputs judged;
    judged.kind = report_kind::unit_test;
    judged.report = read_file(dir.file("t.trc"));
    judged.exit_status = status;
    expect_sound_verdicts(judged, "the macros' trace");
    const std::vector<std::string> trace = lines_of(read_file(dir.file("t.trc")));
    // One line comes before the checks and one after them: 15 rows make 17 lines, and row i is at
    // trace[i + 1]. The ASSERT keeps the loop within the trace.
    ASSERT_EQ(trace.size(), std::size(rows) + 2) << read_file(dir.file("t.trc"));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string &line = trace[i + 1];
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), rows[i].verdict) << rows[i].declaration << "\n" << line;
    }
}
