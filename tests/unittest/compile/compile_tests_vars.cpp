// VAR, ARRAY and STRUCTURE statements through ut_compile: the generated
// checks, tables, loops and records, and the programs built with the test
// run time and run, one check line per value with PASS or FAIL.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Small test scripts are compiled in temporary directories, and the tests judge the messages,
// generated program, tables, records and, where the case is built, the g++ result and the trace of
// the run. Each test fills a ut_case, hands it to ut_compile_case and reads the ut_result; cases
// with build set to false are judged by messages and generated text. Most expectations quote
// script line numbers and check numbers, both of which follow from the position of a statement in
// its script. Adding, removing or moving a script line or a statement therefore shifts the
// expected values after it.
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
                               "int run(int a, int b);\n";
// The expected values of the tests built on with_sut come from this code. With run(1, 2), x is 3,
// d is 2.5, tab[9] is 18, down[9] is 0, grid[1][2] is 5, rec.id is 7 and rec.in.b is {2, 3}. The
// function leaves us, n and name alone, so us and name still hold their INIT value when they are
// checked, and n stays 5. picked follows sel, which the script sets before the call.
const char *const sut_source =
    "#include \"sut.h\"\n"
    "int x; double d; unsigned short us; unsigned short n = 5; int tab[10]; int down[10]; int grid[2][3];\n"
    "char name[8]; int sel; int picked; double ramp; double noise; struct outer rec;\n"
    "int run(int a, int b) {\n"
    "  x = a + b; d = 2.5; for (int i = 0; i < 10; ++i) { tab[i] = i * 2; down[i] = 9 - i; }\n"
    "  for (int i = 0; i < 2; ++i) for (int j = 0; j < 3; ++j) grid[i][j] = i * 3 + j;\n"
    "  picked = sel * 10; rec.id = 7; rec.in.a = 1; rec.in.b[0] = 2; rec.in.b[1] = 3; rec.w = 0.5;\n"
    "  return x; }\n";

// Statements are inserted right after the ELEMENT line, the seventh of the script, so the first
// one is at t.ptu:8, the next at t.ptu:9, and so on. Both arguments are pasted in as they are and
// must end with their own newline, or the following line would join theirs. An empty call leaves
// the element without a native call.
ut_case with_sut(const std::string &statements, const std::string &call = "#run(1, 2);\n")
{
    ut_case c;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\n" +
               statements + call + "END ELEMENT\nEND TEST\nEND SERVICE\n";
    // The script includes sut.h and the source includes it too, so the analyser and g++ read the
    // same declarations. A test that replaces the script can still keep these files and sources.
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    return c;
}

// The program's text joined without its folding, so that a call reads whole.
std::string unfolded(const std::string &program)
{
    std::string out;
    for (const std::string &line : text_lines(program))
        out += line;
    return out;
}

// Selects records by their first character and keeps their order, so the index in the result is
// the rank among records of that letter. Continuation lines beginning with '&' are not collected,
// which is why the test of long records walks record_lines itself.
std::vector<std::string> records_starting(const std::string &records, char letter)
{
    std::vector<std::string> out;
    for (const std::string &r : record_lines(records))
        if (!r.empty() && r[0] == letter)
            out.push_back(r);
    return out;
}

} // namespace

TEST(CompileVars, ScalarChecksPassAndTheirRecords)
{
    temp_dir dir;
    // The four statements take the check numbers 6 to 9 in order, and these numbers come back in
    // the generated calls, the V records and the trace. DELTA=10% of 2.5 is 0.25, hence the bounds
    // 2.25 and 2.75 in the trace; MAX=n-1 is evaluated at run time with n at 5, hence the bounds 0
    // and 4.
    const ut_result r = ut_compile_case(dir, with_sut("VAR x, INIT=0, EV=3\n"
                                                      "VAR d, INIT=0, EV=2.5, DELTA=10%\n"
                                                      "VAR us, INIT=1, MIN=0, MAX=n-1\n"
                                                      "VAR name, INIT=\"abc\", EV=\"abc\"\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::string program = unfolded(r.program);
    // A single EV supplies both bounds, so 3 appears twice, each time cast to the variable's type
    // before it is widened to long. The term 0+6 carries the check number; in statements over
    // several elements the first part becomes an index expression.
    EXPECT_TRUE(has(program, "orlim_run.EDV_INTEGER_CPP(0,0,(long)(x),0+6,10, (long)((int)3), (long)((int)3));"))
        << r.program;
    // Both bounds of the unsigned short: the cast of the type, n-1 in parentheses.
    EXPECT_TRUE(has(program, "(unsigned long)((unsigned short)(n-1))")) << r.program;
    EXPECT_TRUE(has(program, "orlim_run.EDV_UNSIGNED_CPP(1,0,(unsigned long)(us)")) << r.program;
    EXPECT_TRUE(has(program, "orlim_run.INI_STR_CPP((char *)(name), 0, 0+9 , orlim_run.CONCAT_STR_CPP(\"abc\","))
        << r.program;
    EXPECT_TRUE(has(program, "try {orlim_run.EDV_INTEGER_CPP(")) << r.program;
    EXPECT_TRUE(has(program, " } catch (...) { }")) << r.program;
    const std::vector<std::string> v = records_starting(r.records, 'V');
    // The size is asserted rather than expected, as the lines below index the vector and a missing
    // record would otherwise be read out of range.
    ASSERT_EQ(v.size(), 4u) << r.records;
    EXPECT_EQ(v[0], "V6 x RA=FORM=CD32, INIT=0, VA=3,");
    EXPECT_EQ(v[2], "V8 us RA=FORM=CU16, INIT=1, VA=0<=VA<=n-1,");
    // Each V record follows the E12 record of its line.
    const std::vector<std::string> all = record_lines(r.records);
    const auto at = std::find(all.begin(), all.end(), v[0]);
    // Without this guard the step back to at - 1 would leave the vector when the V record came
    // first. If the record is not found at all, the comparison below sees the last record or fails
    // here on an empty list.
    ASSERT_NE(at, all.begin());
    EXPECT_EQ(*(at - 1), "E12 0 8");
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 3 [3,3] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_DOUBLE_CPP 7 2.5 [2.25,2.75] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 8 1 [0,4] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_STR_CPP 9 \"abc\" [\"abc\",\"abc\"] PASS")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

TEST(CompileVars, WrongExpectedValueFailsTheRun)
{
    temp_dir dir;
    // DELTA without a percent sign is an absolute margin: 3.0 with 0.1 gives [2.9,3.1], and the
    // 2.5 set by run lies outside. A failed check must show up both in the trace and as a nonzero
    // status of the run, while the build itself still succeeds.
    const ut_result r = ut_compile_case(dir, with_sut("VAR x, INIT=0, EV=4\nVAR d, INIT=0, EV=3.0, DELTA=0.1\n"));
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_NE(r.run_status, 0);
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 3 [4,4] FAIL")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_DOUBLE_CPP 7 2.5 [2.9,3.1] FAIL")) << r.trace;
}

TEST(CompileVars, ValueListsLoopsAndTables)
{
    temp_dir dir;
    // Three loops nest here, over 3 values of sel, 5 of ramp and 3 random values plus the 2 bounds
    // of noise. The list of picked is tied to sel and opens no loop of its own, so the element
    // runs 3 x 5 x 5 = 75 times.
    const ut_result r = ut_compile_case(dir, with_sut("VAR sel, INIT IN [1, 2, 3], EV=sel\n"
                                                      "VAR picked, INIT=0, EV (sel) IN [10, 20, 30]\n"
                                                      "VAR ramp, INIT FROM 0 TO 10 NB_VALUE 5, EV==\n"
                                                      "VAR noise, INIT FROM 0 TO 100 NB_RANDOM 3 + BOUNDS, MIN=0, "
                                                      "MAX=100\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    // A table is a chain of conditions on the 1-based loop counter, and its last item is the final
    // alternative without a test. For J1 at 2 the first condition fails and the second gives 2;
    // for 3 both fail and the rest gives 3.
    EXPECT_TRUE(has_text_line(r.tables, "#define tab_initin1(J1) (J1 == 1 ? 1 :(J1 == 2 ? 2 :3))")) << r.tables;
    EXPECT_TRUE(has_text_line(r.tables, "#define tab_vain1(J1) (J1 == 1 ? 10 :(J1 == 2 ? 20 :30))")) << r.tables;
    EXPECT_TRUE(has(r.program, " for ( J2 = 1; (J2-1) < 5; J2++ ) {")) << r.program;
    EXPECT_TRUE(has(r.program, " for ( J3 = 1; (J3-1) < 5 ; J3++ ) {")) << r.program;
    // The random table: 0.0, three values in 0.001..1.999, -10.0.
    const std::string head = "float rand3[] = { ";
    const size_t at = r.tables.find(head);
    // Both searches must succeed before the text is cut out, since std::string::npos used in the
    // offset arithmetic below would wrap round and select unrelated text.
    ASSERT_NE(at, std::string::npos) << r.tables;
    const size_t end = r.tables.find("};", at);
    ASSERT_NE(end, std::string::npos) << r.tables;
    std::vector<std::string> values;
    std::string all = r.tables.substr(at + head.size(), end - at - head.size());
    // Splits the table at ", " and leaves through the break when no separator remains, so the last
    // item is kept as well. The comparison with "-10.0" below also requires that no blank stands
    // before the closing brace.
    for (size_t start = 0; start <= all.size();) {
        const size_t comma = all.find(", ", start);
        values.push_back(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 2;
    }
    ASSERT_EQ(values.size(), 5u) << all;
    EXPECT_EQ(values.front(), "0.0");
    EXPECT_EQ(values.back(), "-10.0");
    for (size_t i = 1; i <= 3; ++i) {
        // Calling rfind with position 0 looks at the start of the string alone, so it is a prefix
        // test. It runs before std::stod, which throws on text that is no number, and the two
        // comparisons that follow also exclude a value of exactly zero.
        ASSERT_TRUE(values[i].rfind("0.", 0) == 0 || values[i].rfind("1.", 0) == 0) << values[i];
        const double v = std::stod(values[i]);
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, 2.0);
    }
    const std::vector<std::string> records = records_starting(r.records, 'R');
    // The record of a loop takes a check number too: R6, then sel at 7 and picked at 8, then R9
    // and ramp at 10, then R11. The trace lines below with numbers 8 and 10 rest on this order.
    EXPECT_EQ(records, (std::vector<std::string>{"R6 3", "R9 5", "R11 5"})) << r.records;
    EXPECT_TRUE(has(r.records, "VA IN (1) [10,20,30],")) << r.records;
    EXPECT_TRUE(has(r.records, "INIT=FROM 0 TO 100 RANDOM 3 +BOUNDS,")) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // 3 x 5 x 5 runs of the element; the linked EV follows the INIT IN list.
    EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), 75);
    // sel is 2 in one of its three rounds, and each such round contains 5 x 5 runs, so picked is
    // found at 20 in 25 of them. ramp reaches its end value 10 once in each pass over its five
    // values, which gives 3 x 5 = 15; EV== yields RECORDED there, without a verdict.
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 8 20 [20,20] PASS"), 25) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_DOUBLE_CPP 10 10 RECORDED"), 15) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// Lists tied to another statement's list, the shared numbering of the INIT
// and EV tables, and the index texts of loops over 1-based and downward
// bounds.
TEST(CompileVars, LinkedListsTablesAndIndexTexts)
{
    temp_dir dir;
    ut_case c;
    // This element contains no native call, so the variables still hold their INIT values when
    // they are checked. The arrays in sut2.h are declared one larger than the ranges need, because
    // tab[1..10] reaches index 10 and grid[1..2][1..3] reaches grid[2][3].
    c.script = "##include \"sut2.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\n"
               "VAR sel, INIT IN [1, 2], EV=sel\n"
               "VAR x, INIT (sel) WITH [1, 2], EV (sel) IN [1, 2]\n"
               "VAR picked, INIT (sel) IN [5, 6], EV=picked\n"
               "VAR tab[1..10], INIT==, EV==\n"
               "VAR down[10..1], INIT==, EV==\n"
               "VAR grid[1..2][1..3], INIT==, EV==\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut2.h", "extern int x, sel, picked, tab[11], down[11], grid[3][4];\n"},
               {"sut2.cpp", "#include \"sut2.h\"\nint x, sel, picked, tab[11], down[11], grid[3][4];\n"}};
    c.sources = {"sut2.cpp"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    // The tables of lists tied to another variable are counted together, whether they serve INIT
    // or EV: 1 for the INIT of x, 2 for its EV and 3 for the INIT of picked.
    EXPECT_TRUE(has_text_line(r.tables, "#define tab_init_avec1(J1) (J1 == 1 ? 1 :2)")) << r.tables;
    EXPECT_TRUE(has_text_line(r.tables, "#define tab_vain2(J1) (J1 == 1 ? 1 :2)")) << r.tables;
    EXPECT_TRUE(has_text_line(r.tables, "#define tab_init_avec3(J1) (J1 == 1 ? 5 :6)")) << r.tables;
    // The linked lists repeat with sel (variable 1): R0 1, no number of their own.
    EXPECT_EQ(records_starting(r.records, 'R'), (std::vector<std::string>{"R6 2", "R0 1", "R0 1"})) << r.records;
    const std::string program = unfolded(r.program);
    EXPECT_TRUE(has_text_line(r.program, "for( I1=1;I1 <= 10;++I1){")) << r.program;
    // The index text turns a position in the loop into a check number. For tab the first number is
    // 10, so tab[1] gives 1-1+10 = 10 and tab[10] gives 19, after which down starts at 20.
    EXPECT_TRUE(has(program, "(long)(tab[I1]),((0)*10)+I1-(1)+10,")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "for( I1=10;I1 >= 1;--I1){")) << r.program;
    // For a downward range the index is subtracted from the upper bound, so numbers still rise in
    // the order of the loop: down[10] gives -10+10+20 = 20 and down[1] gives 29.
    EXPECT_TRUE(has(program, "(long)(down[I1]),((0)*10)-I1+(10)+20,")) << r.program;
    // With two dimensions the offset is counted row by row: grid[2][3] gives ((2-1)*3)+3-1+30 =
    // 35, the last of the six numbers that start at 30.
    EXPECT_TRUE(has(program, "(long)(grid[I1][I2]),((((0)*2)+I1-(1))*3)+I2-(1)+30,")) << r.program;
    // One V record per element: 10, 10 and 2 x 3.
    size_t grid_records = 0;
    for (const std::string &v : records_starting(r.records, 'V'))
        grid_records += has(v, " grid[");
    EXPECT_EQ(grid_records, 6u) << r.records;
    EXPECT_EQ(records_starting(r.records, 'V').size(), 3u + 10u + 10u + 6u) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // Two runs, not eight, show that the linked lists advance together with sel. In the second run
    // sel is 2, x takes 2 from its own lists and picked takes 6, which the three lines below
    // expect once each.
    EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), 2) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 7 2 [2,2] PASS"), 1) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 8 2 [2,2] PASS"), 1) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 9 6 [6,6] PASS"), 1) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

TEST(CompileVars, ArraysAndStructures)
{
    temp_dir dir;
    // EV=tab[I1] is an expression evaluated for the current loop index, so the bounds change from
    // element to element and element 9 is reported as 18 [18,18]. The ARRAY statements use one
    // check number for the whole array, which is why number 6 appears ten times in the trace,
    // whereas grid under VAR gets a number per element.
    const ut_result r = ut_compile_case(dir, with_sut("ARRAY tab[0..9], INIT==, EV=tab[I1]\n"
                                                      "ARRAY down[9..0], INIT==, MIN=0, MAX=9\n"
                                                      "VAR grid[0..1][0..2], INIT==, EV==\n"
                                                      "STRUCTURE rec, INIT==, EV={7, {1, {2, 3}}, 0.5}\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(has_text_line(r.program, "for( I1=0;I1 <= 9;++I1){")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "for( I1=9;I1 >= 0;--I1){")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "orlim_run.SET_MODE_TAB_CPP(6);")) << r.program;
    const std::string program = unfolded(r.program);
    EXPECT_TRUE(has(program, "(long)(grid[I1][I2]),((((0)*2)+I1-(0))*3)+I2-(0)+")) << r.program;
    // The structure's records bracket its fields; its array field is checked
    // in a loop, its part of the aggregate selected by the index.
    const std::vector<std::string> p = records_starting(r.records, 'P');
    ASSERT_EQ(p.size(), 2u) << r.records;
    // The text is compared from the first blank on, so the name is checked while the record number
    // stays free. The same cut is used on other records here whose number depends on the
    // statements before them.
    EXPECT_EQ(p[0].substr(p[0].find(' ')), " rec");
    EXPECT_TRUE(has_text_line(r.program, "for( I1=0;I1 <= 1;++I1){")) << r.program;
    EXPECT_TRUE(has(program, "(long)(rec.in.b[I1])")) << r.program;
    // In the aggregate {7, {1, {2, 3}}, 0.5} the part {2, 3} belongs to rec.in.b. The loop over
    // that field picks 2 for index 0 and 3 otherwise, so one check call serves both elements.
    EXPECT_TRUE(has(program, "(I1==0?2:3)")) << r.program;
    // A records: the two arrays checked as ranges, and the structure's array field.
    const std::vector<std::string> a = records_starting(r.records, 'A');
    ASSERT_EQ(a.size(), 3u) << r.records;
    EXPECT_TRUE(has(a[2], " rec.in.b[0..1] RA=FORM=CD32,INIT=? , VA={2,3}")) << a[2];
    EXPECT_TRUE(has(a[0], " tab[0..9] RA=FORM=CD32,INIT=? , VA=tab[I1]")) << a[0];
    // V records: the six elements of grid and the three scalar fields of rec.
    EXPECT_EQ(records_starting(r.records, 'V').size(), 6u + 3u) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 6 "), 10) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 18 [18,18] PASS")) << r.trace;
    EXPECT_EQ(count_of(r.trace, "RECORDED"), 6) << r.trace;
    EXPECT_TRUE(has(r.trace, " 3 [3,3] PASS")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// A brace list given for a whole array (or reaching an array field from a
// structure's aggregate) is one expression selecting the element of the
// loop's indexes; a downward array takes its values from its first index
// down (down[9] the first value).
TEST(CompileVars, BraceListsSelectTheCurrentElement)
{
    temp_dir dir;
    // run sets tab[9] to 18 while the list says 99, so exactly one element is wrong. The third
    // statement checks tab[2..4], which hold 4, 6 and 8, against the bounds 3 to 5, 5 to 7 and 7
    // to 9, one list for each side.
    const ut_result r = ut_compile_case(dir, with_sut("ARRAY tab[0..9], INIT==, EV={0, 2, 4, 6, 8, 10, 12, 14, 16, 99}\n"
                                                      "ARRAY down[9..0], INIT==, EV={0, 1, 2, 3, 4, 5, 6, 7, 8, 9}\n"
                                                      "ARRAY tab[2..4], INIT==, MIN={3, 5, 7}, MAX={5, 7, 9}\n"
                                                      "VAR grid[0..1][0..2], INIT==, EV={{0, 1, 2}, {3, 4, 5}}\n"));
    const std::string program = unfolded(r.program);
    EXPECT_TRUE(has_text_line(r.program, "for( I1=0;I1 <= 9;++I1){")) << r.program;
    EXPECT_TRUE(has(program, "(long)(tab[I1]),0+6,10, (long)((int)(((I1==0?0:((I1==1?2:")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "for( I1=9;I1 >= 0;--I1){")) << r.program;
    // The first value of the list goes with the first index of the range, here 9, so the condition
    // starts with I1==9 and gives 0. That agrees with run, which sets down[9] to 0 and down[0] to
    // 9.
    EXPECT_TRUE(has(program, "(long)(down[I1]),0+7,10, (long)((int)(((I1==9?0:((I1==8?1:")) << r.program;
    EXPECT_TRUE(has(program, "(long)(tab[I1]),0+8,10, (long)((int)(((I1==2?3:((I1==3?5:7)))))), "
                             "(long)((int)(((I1==2?5:((I1==3?7:9))))))")) << r.program;
    // For two dimensions the outer condition on I1 selects a row and the inner one on I2 the value
    // in it. With I1 at 1 and I2 at 2, both tests of the second row fail and its last value 5
    // remains.
    EXPECT_TRUE(has(program, "(I1==0?((I2==0?0:((I2==1?1:2)))):((I2==0?3:((I2==1?4:5)))))")) << r.program;
    // Nothing is unrolled.
    EXPECT_FALSE(has(program, "(long)(tab[0])")) << r.program;
    EXPECT_FALSE(has(program, "(long)(grid[1][2])")) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    // The one wrong element fails with its value and bounds, and the run with it.
    EXPECT_NE(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, " FAIL"), 1) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 18 [99,99] FAIL")) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 6 "), 10) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 7 "), 10) << r.trace;
    // down[9] first, down[0] last.
    ASSERT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 9 [9,9] PASS")) << r.trace;
    EXPECT_LT(r.trace.find("EDV_INTEGER_CPP 7 0 [0,0] PASS"), r.trace.find("EDV_INTEGER_CPP 7 9 [9,9] PASS"))
        << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_INTEGER_CPP 8 "), 3) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 8 6 [5,7] PASS")) << r.trace;
    // The sum goes through the four statements: nine right elements of the first tab check, ten of
    // down, three of the partial tab range and six of grid.
    EXPECT_EQ(count_of(r.trace, " PASS"), 9 + 10 + 3 + 6) << r.trace;
}

// Members of unnamed structures, named by the analyser's view with the
// prefix: the checks and records name them without it, so that the compiler
// reads the member of the unnamed structure.
TEST(CompileVars, UnnamedStructuresLoseTheirPrefix)
{
    // The two branches describe the same data under different names. The script can name
    // _unamedStruct12 because the analyser reads the #else branch, while the build defines
    // REAL_BUILD and g++ sees an unnamed structure, in which that name does not exist. The
    // generated program therefore compiles only if the prefix is removed.
    const char *const header = "#ifdef REAL_BUILD\n"
                               "struct S { struct { int a; int t[2]; }; struct { int c; } n; int b; };\n"
                               "#else\n"
                               "struct S { struct U { int a; int t[2]; } _unamedStruct12; struct V { int c; } n; "
                               "int b; };\n"
                               "#endif\n"
                               "extern struct S s;\nvoid fill();\n";
    temp_dir dir;
    ut_case c;
    c.script = "##include \"un.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\n"
               "VAR s._unamedStruct12.a, INIT=1, EV=1\n"
               "ARRAY s._unamedStruct12.t[0..1], INIT==, EV={5, 6}\n"
               "STRUCTURE s, INIT==, EV={{1, {5, 6}}, {7}, 3}\n"
               "#fill();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    // fill leaves s.a alone, so the 1 given by the first statement is still there when it is
    // checked. The STRUCTURE statement has INIT== and does not overwrite it, which lets its own EV
    // of 1 for the same field pass as well.
    c.files = {{"un.h", header},
               {"un.cpp", "#include \"un.h\"\nstruct S s;\n"
                          "void fill() { s.t[0] = 5; s.t[1] = 6; s.n.c = 7; s.b = 3; }\n"}};
    c.sources = {"un.cpp"};
    c.defines = {"REAL_BUILD"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_FALSE(has(r.program, "_unamedStruct")) << r.program;
    EXPECT_FALSE(has(r.records, "_unamedStruct")) << r.records;
    const std::vector<std::string> v = records_starting(r.records, 'V');
    // The four V records are s.a from the VAR statement, then s.a, s.n.c and s.b from the
    // STRUCTURE statement. The array t is recorded as a range in the two A records instead. The
    // member n has a name of its own and keeps it.
    ASSERT_EQ(v.size(), 4u) << r.records;
    EXPECT_EQ(v[0], "V6 s.a RA=FORM=CD32, INIT=1, VA=1,");
    EXPECT_EQ(v[1].substr(v[1].find(' ')), " s.a RA=FORM=CD32,INIT=? , VA=1,");
    const std::vector<std::string> a = records_starting(r.records, 'A');
    ASSERT_EQ(a.size(), 2u) << r.records;
    EXPECT_EQ(a[0], "A7 s.t[0..1] RA=FORM=CD32,INIT=? , VA={5,6}");
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // In statement order: s.a, the two elements of t, then from the structure s.a, the two
    // elements of t, s.n.c and s.b, eight checks in all.
    EXPECT_EQ(count_of(r.trace, " PASS"), 1 + 2 + 1 + 2 + 1 + 1) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;

    // Another prefix named by XVL_UNAMESTRUCT: that one goes, the usual one stays.
    temp_dir other;
    // A second temporary directory keeps this case apart from the files of the first. The
    // environment setting replaces the default prefix rather than adding to it: anon_3 disappears
    // from s.c, while _unamedStruct12 is now an ordinary field name.
    ut_case o;
    o.script = "##include \"un.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\nVAR s._unamedStruct12.a, INIT=1, EV=1\nVAR s.anon_3.c, INIT=1, EV=1\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    o.files = {{"un.h", "struct U { int a; }; struct V { int c; };\n"
                        "struct S { struct U _unamedStruct12; struct V anon_3; };\nextern struct S s;\n"}};
    o.env = {{"XVL_UNAMESTRUCT", "anon_"}};
    o.build = false;
    const ut_result k = ut_compile_case(other, o);
    const std::vector<std::string> kv = records_starting(k.records, 'V');
    ASSERT_EQ(kv.size(), 2u) << k.records << k.messages;
    EXPECT_EQ(kv[0].substr(kv[0].find(' ')), " s._unamedStruct12.a RA=FORM=CD32, INIT=1, VA=1,");
    EXPECT_EQ(kv[1].substr(kv[1].find(' ')), " s.c RA=FORM=CD32, INIT=1, VA=1,");
}

TEST(CompileVars, StatementErrorsAtTheirLinesAndTheRestGoesOn)
{
    temp_dir dir;
    ut_case c = with_sut("VAR x, int, INITIAL=1, EV=3\n"
                         "VAR x, EV=3, MIN=1, MAX=4\n"
                         "VAR picked, INIT=0, EV (nothing) IN [1, 2]\n"
                         "VAR picked, INIT=0, EV IN [1, 2]\n"
                         "VAR sel, INIT IN [1, 2], EV=sel\n"
                         "VAR picked, INIT=0, EV (sel) IN [1, 2, 3]\n"
                         "VAR name, INIT=\"too long a text\", EV=\"abc\"\n"
                         "VAR x, EV=3\n"
                         "VAR x, EV=3\n"
                         "ARRAY tab[0..9], INIT==, EV={0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-INVMOTCLE,  [t.ptu:8] Unknown keyword INITIAL")) << r.messages;
    EXPECT_EQ(count_of(r.messages, "-E-VA_MINMAX,  [t.ptu:9]"), 2) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-VARLIEINC,  [t.ptu:10]")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-VAINIT_IN,  [t.ptu:11]")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-VARLIENNB,  [t.ptu:13]")) << r.messages;
    // The text has 15 characters while name is declared with room for 8, terminator included, so
    // the initialisation is refused instead of being written.
    EXPECT_TRUE(has(r.messages, "-E-INISTRLNG,  [t.ptu:14]")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-INITABSEN,  [t.ptu:15]")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-NOMVARDBL,  [t.ptu:16]")) << r.messages;
    // A list the analyser refuses for the array: no loop and no check.
    EXPECT_TRUE(has(r.messages, "-E-NBVALINCO,  [t.ptu:17] Too many INIT or VA values")) << r.messages;
    EXPECT_FALSE(has(r.program, "for( I1=0;I1 <= 9;++I1){")) << r.program;
    // The refused statements generate nothing; the last ones are generated.
    EXPECT_FALSE(has(r.program, "CONCAT_STR_CPP(\"too long a text\"")) << r.program;
    EXPECT_EQ(count_of(unfolded(r.program), "(long)(x),"), 2) << r.program;
}

// The VAR statements a stub call composes for values that are only set (an
// out parameter's) are silent: their initialisation is written, but neither
// a check nor a record, and the record numbers go on as if they were not
// there. An EV in the "=>" form is refused and the rest generated.
TEST(CompileVars, SilentStatementsAndTheReferenceForm)
{
    temp_dir dir;
    ut_case c;
    // The stub definition takes three lines, so the first VAR stands at t.ptu:11. In the STUB
    // line, 1 is the value expected for the input a, 10 the value given out through b and 5 the
    // return value.
    c.script = "##include \"s.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\n"
               "DEFINE STUB S\n#int f(int _in a, int _out b);\nEND DEFINE\n"
               "SERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n"
               "VAR x, INIT=0, EV=>3\n"
               "STUB S.f (1, 10) 5\n"
               "VAR y, INIT=0, EV=1\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"s.h", "extern int x;\nextern int y;\nint f(int a, int *b);\n"}};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-CMDERRDTA,  [t.ptu:11]")) << r.messages;
    const std::string program = unfolded(r.program);
    // The refused "=>" form is reported, yet the check is still written with the 3 that follows
    // it, under number 7.
    EXPECT_TRUE(has(program, "(long)(x),0+7,10, (long)((int)3)")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "_S_f_b_out[0] = 10;")) << r.program;
    EXPECT_FALSE(has(program, "(long)(_S_f_b_out[0])")) << r.program;
    EXPECT_FALSE(has(r.records, "_S_f_b_out")) << r.records;
    std::vector<std::string> names;
    // The names are cut before " RA=", leaving record number and variable. The sequence 7 to 11
    // has no gap, which shows that the silent statement for _S_f_b_out used no number.
    for (const std::string &v : records_starting(r.records, 'V'))
        names.push_back(v.substr(0, v.find(" RA=")));
    // The slots the statement left are the stub environment's: initialised,
    // neither checked nor recorded.
    EXPECT_EQ(names, (std::vector<std::string>{"V7 x", "V8 _S_f_a_in[0]", "V9 _S_f_ret[0]", "V10 _S_f_indice",
                                               "V11 y"}))
        << r.records;
}

// A variable statement outside an element opens one, with a warning.
TEST(CompileVars, StatementOutsideAnElementOpensOne)
{
    temp_dir dir;
    ut_case c = with_sut("", "");
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "VAR x, INIT=0, EV=3\n#run(1, 2);\nEND TEST\nEND SERVICE\n";
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-W-MOTCLEABS,  [t.ptu:7] Missing keyword ELEMENT")) << r.messages;
    EXPECT_EQ(records_starting(r.records, 'V').size(), 1u) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, " 3 [3,3] PASS")) << r.trace;
    EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), 1) << r.trace;
}

TEST(CompileVars, StepRangesAndTheirRepetitionFactors)
{
    temp_dir dir;
    // The upper bound n is known at run time only, so the record shows "?" and the program
    // computes the factor itself. With n at 5 it is (5 - 1)/2 + 1 = 3, for the values 1, 3 and 5,
    // and the element runs three times.
    const ut_result r = ut_compile_case(dir, with_sut("VAR x, INIT FROM 1 TO n STEP 2, EV==\n"));
    EXPECT_TRUE(has_text_line(r.program, "orlim_run.DCL_FAC_REP_CPP(6,(int)((n - (1))/2 + 1));")) << r.program;
    EXPECT_TRUE(has(r.records, "R6 ?")) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "DCL_FAC_REP_CPP 6 3")) << r.trace;
    EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), 3) << r.trace;
}

TEST(CompileVars, ConstantStepZeroIsRefusedAndDividesNothing)
{
    temp_dir dir;
    // The step 1-1 has to be evaluated to be recognised as zero. If it were accepted, the
    // repetition factor would be written with a division by it, as in (n - (0))/(1-1) + 1, so the
    // test also requires that no such call is generated.
    ut_case c = with_sut("VAR d, INIT FROM 0 TO 1 STEP 0, EV==\nVAR x, INIT FROM 0 TO n STEP 1-1, EV==\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-INCREMENT,  [t.ptu:8] invalid increment value: 0")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-INCREMENT,  [t.ptu:9]")) << r.messages;
    EXPECT_FALSE(has(r.program, "DCL_FAC_REP_CPP")) << r.program;
}

namespace {

// The analyser's view of the system headers: g++'s own include directory
// and the macros its preprocessor would define.
std::vector<std::string> system_header_options()
{
    std::string gcc_include;
    for (const char *version : {"14", "13", "12", "11"})
        if (file_exists(std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include/stddef.h")) {
            gcc_include = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
            break;
        }
    // The macros stand in for what g++ predefines on this platform. __x86_64__ and __LP64__ make
    // the glibc headers choose their 64-bit layouts, and __builtin_va_list, a type built into the
    // compiler, is given as a plain pointer so that declarations using it can be read.
    return {"-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include", "-I", gcc_include,
            "-D", "__x86_64__", "-D", "__LP64__", "-D", "__builtin_va_list=char*", "-D", "__cplusplus"};
}

} // namespace

TEST(CompileVars, StructuresOfTheSystemHeaders)
{
    temp_dir dir;
    ut_case c;
    c.script = "##include <stdlib.h>\n##include <time.h>\n##include \"sys_sut.h\"\n"
               "HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n"
               "STRUCTURE q, INIT==, EV={3, 2}\n"
               "STRUCTURE when, INIT==, EV={0, 0, 0, 2, 0, 70, 5, 1, 0, 0, \"GMT\"}\n"
               "#fill();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sys_sut.h", "#include <stdlib.h>\n#include <time.h>\nextern div_t q;\nextern struct tm when;\n"
                             "void fill();\n"},
               {"sys_sut.cpp", "#include \"sys_sut.h\"\ndiv_t q;\nstruct tm when;\n"
                               "void fill() { q = div(17, 5); time_t s = 86400; gmtime_r(&s, &when); }\n"}};
    c.sources = {"sys_sut.cpp"};
    c.options = system_header_options();
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    // Reading system headers must not produce diagnostics of its own, so the closing line is the
    // only message accepted.
    for (const std::string &line : text_lines(r.messages))
        EXPECT_TRUE(has(line, "End of execution")) << line;
    const std::vector<std::string> v = records_starting(r.records, 'V');
    ASSERT_EQ(v.size(), 2u + 11u) << r.records;
    EXPECT_EQ(v[0].substr(v[0].find(' ')), " q.quot RA=FORM=CD32,INIT=? , VA=3,");
    EXPECT_EQ(v[1].substr(v[1].find(' ')), " q.rem RA=FORM=CD32,INIT=? , VA=2,");
    // Every field glibc declares, in its order.
    const char *const fields[] = {"tm_sec",  "tm_min",  "tm_hour",  "tm_mday",   "tm_mon", "tm_year",
                                  "tm_wday", "tm_yday", "tm_isdst", "tm_gmtoff", "tm_zone"};
    for (size_t i = 0; i < 11; ++i)
        EXPECT_TRUE(has(v[2 + i], std::string(" when.") + fields[i] + " RA=")) << v[2 + i];
    EXPECT_TRUE(has(v[11], " when.tm_gmtoff ")) << v[11];
    EXPECT_TRUE(has(v[12], " when.tm_zone RA=FORM=C,INIT=? , VA=\"GMT\",")) << v[12];
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // Two fields of q and eleven of when. The numbers below follow from the records that bracket a
    // structure and also take a number: q uses 6 to 9, the bracket of when is 10, tm_sec is 11,
    // tm_year 16 and tm_zone 21.
    EXPECT_EQ(count_of(r.trace, " PASS"), 13) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 3 [3,3] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 8 2 [2,2] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 16 70 [70,70] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_STR_CPP 21 \"GMT\" [\"GMT\",\"GMT\"] PASS")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

TEST(CompileVars, PascalElementListsBoundsAndDeclaredTypes)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n"
               "VAR tab[1..3], integer, INIT=[1, 2, 3], EV=[4, 5, 6]\n"
               "VAR c[1..2], integer, INIT=0, EV=0\n"
               "VAR c['a'..'ab'], integer, INIT=0, EV=0\n"
               "DECLARE v = integer\n"
               "VAR v, INIT=1, EV=2\n"
               "VAR w, INIT=1, EV=2\n"
               "VAR big[-2147483647..2147483647], integer, INIT=0, EV=0\n"
               "VAR big[0..2147483646], integer, INIT=0, EV=0\n"
               "VAR e[1..3], integer, INIT=[1, 2], EV=0\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.options = {"-lang", "1"};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    const std::string program = unfolded(r.program);
    // Element lists unrolled: one check per element, numbers n to n+2.
    for (const char *call : {"(long)(TAB[1]),0+6,10, (long)(4)", "(long)(TAB[2]),0+7,10, (long)(5)",
                             "(long)(TAB[3]),0+8,10, (long)(6)"})
        EXPECT_TRUE(has(program, call)) << call << "\n" << r.program;
    const std::vector<std::string> v = records_starting(r.records, 'V');
    ASSERT_GE(v.size(), 3u) << r.records;
    EXPECT_EQ(v[0], "V6 TAB[1] RA=FORM=CD32, INIT=1, VA=4,");
    EXPECT_EQ(v[2], "V8 TAB[3] RA=FORM=CD32, INIT=3, VA=6,");
    // A run-time loop of Pascal: its variable, and I1 in the index text.
    EXPECT_TRUE(has_text_line(r.program, "for( IPBOYER1=1;IPBOYER1 <= 2;++IPBOYER1){")) << r.program;
    EXPECT_TRUE(has(program, "(long)(C[IPBOYER1]),((0)*2)+I1-(1)+9,")) << r.program;
    EXPECT_TRUE(has(r.messages, "-E-TYPESMISM,  [t.ptu:9] Types mismatch CHAR , STRING")) << r.messages;
    // The declared type serves the VAR without type; without DECLARE none.
    EXPECT_TRUE(has(program, "(long)(V),")) << r.program;
    EXPECT_FALSE(has(r.messages, "[t.ptu:11] Unknown type")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-TYPEINCON,  [t.ptu:12]")) << r.messages;
    // 4294967295 elements: beyond 32 bits; 2147483647 elements: the limit.
    EXPECT_TRUE(has(r.messages, "-E-TAITABINC,  [t.ptu:13] Unkown BIG[..] array size")) << r.messages;
    EXPECT_FALSE(has(r.messages, "[t.ptu:14] Unkown")) << r.messages;
    EXPECT_TRUE(has_text_line(r.program, "for( IPBOYER1=0;IPBOYER1 <= 2147483646;++IPBOYER1){")) << r.program;
    // Its elements are too many to get a V record each.
    EXPECT_TRUE(has(r.messages, "-E-NBVRECORD,  [t.ptu:14]")) << r.messages;
    // Bounds the size of the records, so that writing even a fraction of the two thousand million
    // elements one by one would be noticed.
    EXPECT_LT(r.records.size(), 100000u);
    // A list shorter than the dimension: the third element is not checked.
    EXPECT_TRUE(has(r.messages, "-E-ELEMLISTE,  [t.ptu:15]")) << r.messages;
    EXPECT_TRUE(has(program, "(long)(E[2])")) << r.program;
    EXPECT_FALSE(has(program, "(long)(E[3])")) << r.program;
}

namespace {

// Pascal scripts describe their records with DEFINE STRUCTURE; the program's
// own declarations of them come as native lines.
ut_case pascal_structures(const std::string &definitions, const std::string &statements)
{
    ut_case c;
    c.script = "HEADER demo, 1.0, , nominal\nBEGIN\n" + definitions +
               "#struct R2 { int X; int Y; }; struct R { int A; R2 B; int C; };\n#extern R V, W; extern R2 U;\n"
               "#void bump();\n"
               "SERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n" +
               statements + "#bump();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    // bump adds 4 to the fields of V and W and to both fields of U, so an expected value in a
    // script is the INIT value plus 4, for example 2 and 6 for U.Y.
    c.files = {{"psut.cpp", "struct R2 { int X; int Y; }; struct R { int A; R2 B; int C; };\nR V, W; R2 U;\n"
                            "static void add(R &r) { r.A += 4; r.B.X += 4; r.B.Y += 4; r.C += 4; }\n"
                            "void bump() { add(V); add(W); U.X += 4; U.Y += 4; }\n"}};
    c.sources = {"psut.cpp"};
    c.options = {"-lang", "1"};
    return c;
}

// The two spellings of the type, integer and INTEGER, are deliberate input: both must be taken as
// the same type. R contains R2 between two scalar fields, so its leaves come in the order A, B.X,
// B.Y, C, which is the order of the value lists.
const char *const pascal_definitions = "DEFINE STRUCTURE R2\nFIELD X = integer\nFIELD Y = INTEGER\nEND DEFINE\n"
                                       "DEFINE STRUCTURE R\nFIELD A = integer\nFIELD B = R2\nFIELD C = integer\n"
                                       "END DEFINE\n";

} // namespace

// A structure with a nested structure: one check per leaf between its P
// records; DECLARE gives the variable and each field its type.
TEST(CompileVars, PascalStructuresFromTheirDefinitions)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, pascal_structures(pascal_definitions,
                                                               "STRUCTURE v, R, INIT=[1, 2, 3, 4], EV=[5, 6, 7, 8]\n"
                                                               "DECLARE w = R\n"
                                                               "DECLARE u = R2\n"
                                                               "STRUCTURE w, INIT=[0, 0, 0, 0], EV=[4, 4, 4, 4]\n"
                                                               "VAR u.Y, INIT=2, EV=6\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::vector<std::string> all = record_lines(r.records);
    std::vector<std::string> between;
    bool open = false;
    // Collects the V records between "P6 V" and the next P record, which closes the structure. The
    // opening record itself sets the flag in the first branch and so is not mistaken for the
    // closing one.
    for (const std::string &line : all) {
        if (line == "P6 V")
            open = true;
        else if (open && line[0] == 'P')
            break;
        else if (open && line[0] == 'V')
            between.push_back(line);
    }
    EXPECT_EQ(between, (std::vector<std::string>{"V7 V.A RA=FORM=CD32, INIT=1, VA=5,",
                                                 "V8 V.B.X RA=FORM=CD32, INIT=2, VA=6,",
                                                 "V9 V.B.Y RA=FORM=CD32, INIT=3, VA=7,",
                                                 "V10 V.C RA=FORM=CD32, INIT=4, VA=8,"}))
        << r.records;
    EXPECT_TRUE(std::find(all.begin(), all.end(), "P11") != all.end()) << r.records;
    // The declared structure and the declared field, both without a type.
    EXPECT_TRUE(std::find(all.begin(), all.end(), "P12 W") != all.end()) << r.records;
    EXPECT_EQ(records_starting(r.records, 'V').size(), 4u + 4u + 1u) << r.records;
    EXPECT_TRUE(has(r.records, " U.Y RA=FORM=CD32, INIT=2, VA=6,")) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // Four leaves of V, four of W and the single field U.Y.
    EXPECT_EQ(count_of(r.trace, " PASS"), 9) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 9 7 [7,7] PASS")) << r.trace;
}

// Structures holding each other or inheriting themselves are refused where
// a variable or a declaration would enter them; a structure without leaves
// has nothing to check. Each such statement ends at its first round.
TEST(CompileVars, RecursiveAndLeaflessStructures)
{
    temp_dir dir;
    // A and B reach each other through the second definition of A, and P inherits from itself. E
    // has no fields at all, and H places an E before each of its integer fields, so that both the
    // start and the middle of a structure are tried with an empty one.
    ut_case c = pascal_structures("DEFINE STRUCTURE A\nFIELD X = integer\nEND DEFINE\n"
                                  "DEFINE STRUCTURE B\nFIELD Y = integer\nFIELD IA = A\nEND DEFINE\n"
                                  "DEFINE STRUCTURE A\nFIELD IB = B\nEND DEFINE\n"
                                  "DEFINE STRUCTURE P\nFIELD F = integer\nINHERITE P\nFIELD G = integer\nEND DEFINE\n"
                                  "DEFINE STRUCTURE E\nEND DEFINE\n"
                                  "DEFINE STRUCTURE H\nFIELD Z0 = E\nFIELD K = integer\nFIELD Z1 = E\n"
                                  "FIELD L = integer\nEND DEFINE\n",
                                  "STRUCTURE a, A, INIT=[1, 2], EV=[1, 2]\n"
                                  "STRUCTURE b, B, INIT=[1, 2], EV=[1, 2]\n"
                                  "STRUCTURE p, P, INIT=[1, 2], EV=[1, 2]\n"
                                  "STRUCTURE e, E, INIT=[1], EV=[1]\n"
                                  "DECLARE da = A\n"
                                  "DECLARE dp = P\n"
                                  "STRUCTURE h, H, INIT=[1, 2], EV=[3, 4]\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    // Lines 33 to 39.
    for (int line : {33, 34, 35, 37, 38})
        EXPECT_TRUE(has(r.messages, "-E-STRRECURS,  [t.ptu:" + std::to_string(line) + "] Use of recursive structures"))
            << line << "\n" << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-VARNOTEST,  [t.ptu:36] No test generated for E variable")) << r.messages;
    EXPECT_FALSE(has(r.messages, "Unknown type")) << r.messages;
    // Only the structure with leaves is checked; its empty fields are passed over.
    const std::vector<std::string> v = records_starting(r.records, 'V');
    ASSERT_EQ(v.size(), 2u) << r.records;
    // The list [1, 2] goes to K and L, which shows that the empty fields Z0 and Z1 use up no value
    // of it.
    EXPECT_EQ(v[0].substr(v[0].find(' ')), " H.K RA=FORM=CD32, INIT=1, VA=3,");
    EXPECT_EQ(v[1].substr(v[1].find(' ')), " H.L RA=FORM=CD32, INIT=2, VA=4,");
    EXPECT_EQ(records_starting(r.records, 'P').size(), 2u) << r.records;
}

TEST(CompileVars, TablesLimitsAndLongRecords)
{
    temp_dir dir;
    std::string hundred_and_one;
    for (int i = 1; i <= 101; ++i)
        hundred_and_one += (i > 1 ? ", " : "") + std::to_string(i);
    std::string nine;
    for (int i = 1; i <= 9; ++i)
        nine += "VAR sel, INIT IN [1, 2], EV=sel\n";
    std::string long_ev = "tab[I1]";
    // Each round adds 16 characters to the initial 7 and leaves the value of the expression
    // unchanged, as the added terms cancel. The loop stops at 7 + 19 x 16 = 311 characters, enough
    // to fill two pieces of 132 and begin a third.
    while (long_ev.size() < 300)
        long_ev += "+tab[I1]-tab[I1]";
    ut_case c = with_sut("VAR x, INIT IN [" + hundred_and_one + "], EV=x\n" + nine +
                         "ARRAY tab[0..9], INIT==, EV=" + long_ev + "\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-NBVALLIST,  The Number of values in the list is too big [t.ptu:8]")) << r.messages;
    // The table of the list with 101 values still has its 101 as the last alternative after the
    // test for 100, which is why the text (J1 == 101 ? must be absent while the one for 100 occurs
    // once.
    EXPECT_EQ(count_of(r.tables, "(J1 == 101 ?"), 0) << r.tables;
    EXPECT_EQ(count_of(r.tables, "(J1 == 100 ? 100 :101"), 1) << r.tables;
    // Eight value loops nest; the ninth is refused before it takes a slot.
    EXPECT_EQ(count_of(r.messages, "-E-NBINITDYN"), 2) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-NBINITDYN,  [t.ptu:16]")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-NBINITDYN,  [t.ptu:17]")) << r.messages;
    EXPECT_FALSE(has(r.tables, "tab_initin10(")) << r.tables;
    // The A record of the array is cut at 132 characters.
    std::vector<std::string> pieces;
    const std::vector<std::string> all = record_lines(r.records);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i][0] == 'A') {
            // Takes an A record together with the continuation records after it, which begin with
            // '&', and stops at the first record that does not.
            for (size_t k = i; k < all.size() && (k == i || all[k][0] == '&'); ++k)
                pieces.push_back(all[k]);
        }
    ASSERT_GE(pieces.size(), 3u) << r.records;
    EXPECT_EQ(pieces[0].size(), 132u);
    EXPECT_EQ(pieces[1].size(), 132u);
    EXPECT_EQ(pieces[1][0], '&');
    EXPECT_EQ(pieces.back()[0], '&');
}

// An element of an array named by a floating constant is refused in both
// builds (the program would carry the floating index, which no compiler
// takes); an integer index at the same place is written, built and run.
TEST(CompileVars, FloatingIndexIsRefused)
{
    for (const bool c_build : {false, true}) {
        // 9 is the last valid index of tab and the one accepted case. 0.9 would become a valid
        // index if it were cut to an integer, and 1e30 lies far outside any range, so both kinds
        // of floating constant are covered.
        for (const char *index : {"0.9", "1e30", "9"}) {
            const bool refused = std::string(index) != "9";
            temp_dir dir;
            ut_case c;
            c.script = std::string("##include \"s.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\n"
                                   "FAMILY nominal\nELEMENT\nVAR tab[") +
                       index + "], INIT = 4, EV = 4\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            const std::string source = c_build ? "s.c" : "s.cpp";
            c.files = {{"s.h", "extern int tab[10];\n"}, {source, "#include \"s.h\"\nint tab[10];\n"}};
            c.sources = {source};
            c.c_build = c_build;
            c.build = !refused;
            const ut_result r = ut_compile_case(dir, c);
            if (refused) {
                EXPECT_EQ(r.status, 5) << index << c_build << r.messages;
                EXPECT_TRUE(has(r.messages, "-E-INDICEINC,  [t.ptu:8]")) << r.messages;
            } else {
                EXPECT_EQ(r.status, 0) << c_build << r.messages;
                ASSERT_EQ(r.gxx_status, 0) << c_build << r.gxx_errors;
                EXPECT_EQ(r.run_status, 0) << c_build << r.trace;
                EXPECT_TRUE(has(r.trace, " 4 [4,4] PASS")) << c_build << r.trace;
            }
        }
    }
}

// A constant INIT value that the variable's integral type cannot hold (an
// integer beyond both signednesses' limits of its width, a floating value
// outside the type's range) would be changed by the assignment: it is
// refused in both builds, for a variable and for a stub's return value
// alike, and so are the items of an INIT IN list; the values at the limits
// are written, built and run.
TEST(CompileVars, InitConstantsOutOfTheTypesRange)
{
    // The rows come in pairs around a limit, such as -128 accepted and -129 refused for c. Several
    // refused rows expect 0 because that is what the value would be cut to: 4294967296 is 2^32 and
    // becomes 0 in 32 bits, and 256 and 65536 do the same in char and unsigned short. If such a
    // constant were assigned, the check would pass without notice.
    const struct {
        const char *element;   // the element's statement
        bool refused;
    } rows[] = {
        {"VAR x, INIT = 2147483647, EV = 2147483647", false},
        {"VAR x, INIT = 4294967296, EV = 0", true},
        {"VAR x, INIT = -2147483648, EV = -2147483648", false},
        {"VAR x, INIT = -2147483649, EV = 0", true},
        {"VAR x, INIT = 2147483648.0, EV = 0", true},
        {"VAR x, INIT = -1e30, EV = 0", true},
        {"VAR c, INIT = -128, EV = -128", false},
        {"VAR c, INIT = -129, EV = 0", true},
        {"VAR c, INIT = 256, EV = 0", true},
        {"VAR us, INIT = 65535, EV = 65535", false},
        {"VAR us, INIT = 65536, EV = 0", true},
        {"VAR us, INIT = -1.5, EV = 0", true},
        // an EV the type cannot hold: the check would compare with the cut value
        {"VAR x, INIT = 0, EV = 4294967296", true},
        {"VAR x, INIT = 2, EV = 2\nSTUB S.f (1) 7\nVAR y, INIT = 0, EV = 7", false},
        {"VAR x, INIT = 2, EV = 2\nSTUB S.f (1) -1e30\nVAR y, INIT = 0, EV = 7", true},
        {"VAR x, INIT = 2, EV = 2\nSTUB S.f (1) 4294967296\nVAR y, INIT = 0, EV = 7", true},
        // every item of an INIT IN list, as each is assigned in its turn
        {"VAR x, INIT IN [-2147483648, 0, 2147483647], EV IN [-2147483648, 0, 2147483647]", false},
        {"VAR x, INIT IN [1, 4294967296], EV IN [1, 0]", true},
        {"VAR x, INIT IN [-2147483649, 1], EV IN [0, 1]", true},
        {"VAR x, INIT IN [1, 99999999999999999999], EV IN [1, 0]", true},
        {"VAR c, INIT IN [-128, 127], EV IN [-128, 127]", false},
        {"VAR c, INIT IN [1, 256], EV IN [1, 0]", true},
        {"VAR us, INIT IN [0, 65535], EV IN [0, 65535]", false},
        {"VAR us, INIT IN [65536], EV IN [0]", true},
        {"VAR us, INIT IN [1, (-1.5)], EV IN [1, 0]", true},
    };
    for (const bool c_build : {false, true}) {
        for (const auto &row : rows) {
            const std::string element = row.element;
            // A row with a STUB line needs the stub's definition before the service and a call of
            // f after the statements, and both are added here. The call stores the return value in
            // y, which is how that value gets checked. f is declared in s.h but has no body in the
            // source, as the stub takes its place.
            const bool stubbed = element.find("STUB") != std::string::npos;
            temp_dir dir;
            ut_case c;
            c.script = std::string("##include \"s.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\n") +
                       (stubbed ? "DEFINE STUB S\n#int f(int a);\nEND DEFINE\n" : "") +
                       "SERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n" + element +
                       (stubbed ? "\n#y = f(1);" : "") + "\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            const std::string source = c_build ? "s.c" : "s.cpp";
            const std::string declarations = "extern int x;\nextern int y;\nextern char c;\nextern unsigned short us;\n"
                                             "int f(int a);\n";
            c.files = {{"s.h", declarations},
                       {source, "#include \"s.h\"\nint x;\nint y;\nchar c;\nunsigned short us;\n"}};
            c.sources = {source};
            c.c_build = c_build;
            c.build = !row.refused;
            const ut_result r = ut_compile_case(dir, c);
            if (row.refused) {
                EXPECT_EQ(r.status, 5) << element << c_build << r.messages;
                // The message is matched without its line number, because the offending constant
                // stands at a different line in the rows with a stub than in the others.
                EXPECT_TRUE(has(r.messages, "-E-INIOUTRAN,  [t.ptu:")) << element << c_build << r.messages;
            } else {
                // Status 3 is accepted beside 0, so the rows that must pass are judged by the
                // build, the run and the absence of FAIL in the trace.
                EXPECT_TRUE(r.status == 0 || r.status == 3) << element << c_build << r.messages;
                // ASSERT_EQ returns from the whole test, so a row that does not build also ends
                // the rows and the build kind that would follow it.
                ASSERT_EQ(r.gxx_status, 0) << element << c_build << r.gxx_errors;
                EXPECT_EQ(r.run_status, 0) << element << c_build << r.trace;
                EXPECT_TRUE(has(r.trace, "PASS")) << element << c_build << r.trace;
                EXPECT_EQ(r.trace.find("FAIL"), std::string::npos) << element << c_build << r.trace;
            }
        }
    }
}

// Integer constants up to the variable's own type are kept whole (past
// 2^63 an unsigned long long, the lowest long long), checked without a
// warning, and judge right: a right value passes, a wrong one fails. A
// constant EV, MIN or MAX the type cannot hold is refused, one past each
// limit, as the check would compare with the value the type makes of it.
TEST(CompileVars, IntegerConstantsKeptWholeUpToTheType)
{
    const std::string declarations = "extern unsigned long long ull, low, kept;\nextern unsigned long ul;\n"
                                     "extern long long ll, least;\nextern unsigned int ui;\nextern unsigned char uc;\n"
                                     "void run();\n";
    // The lowest long long is written as a subtraction because 9223372036854775808 does not fit in
    // a signed literal, and the minus sign is applied after the literal is read. kept is not set
    // by run, so its INIT value must survive unchanged until the check.
    const std::string definitions = "#include \"s.h\"\nunsigned long long ull, low, kept;\nunsigned long ul;\n"
                                    "long long ll, least;\nunsigned int ui;\nunsigned char uc;\n"
                                    "void run() { ull = 18446744073709551615ULL; low = 4294967295U; ul = 5000000000UL;\n"
                                    "  ll = -9223372036854775807LL; least = -9223372036854775807LL - 1;\n"
                                    "  ui = 4294967295U; uc = 255; }\n";
    auto script = [](const std::string &statements) {
        return "##include \"s.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
               "ELEMENT\n" + statements + "#run();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    };
    {
        temp_dir dir;
        ut_case c;
        c.script = script("VAR ull, INIT=0, EV=18446744073709551615\n"
                          "VAR low, INIT=0, EV=18446744073709551615\n"
                          "VAR kept, INIT=18446744073709551614, EV=18446744073709551614\n"
                          "VAR ul, INIT=0, EV=5000000000\n"
                          "VAR ll, INIT=0, EV=-9223372036854775807\n"
                          "VAR least, INIT=-9223372036854775808, EV=-9223372036854775808\n"
                          "VAR ui, INIT=0, MIN=4294967295, MAX=4294967295\n"
                          "VAR uc, INIT=0, EV=255\n");
        c.files = {{"s.h", declarations}, {"s.cpp", definitions}};
        c.sources = {"s.cpp"};
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_FALSE(has(r.messages, "ENTOUTRAN")) << r.messages;
        EXPECT_TRUE(has(r.program, "kept = 18446744073709551614U;")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 6 18446744073709551615 [18446744073709551615,18446744073709551615] PASS"))
            << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 7 4294967295 [18446744073709551615,18446744073709551615] FAIL"))
            << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 8 18446744073709551614 [18446744073709551614,18446744073709551614] "
                                 "PASS"))
            << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 9 5000000000 [5000000000,5000000000] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 10 -9223372036854775807 [-9223372036854775807,-9223372036854775807] "
                                 "PASS"))
            << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 11 -9223372036854775808 [-9223372036854775808,-9223372036854775808] "
                                 "PASS"))
            << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 12 4294967295 [4294967295,4294967295] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_UNSIGNED_CPP 13 255 [255,255] PASS")) << r.trace;
        EXPECT_EQ(count_of(r.trace, "FAIL"), 1u) << r.trace;
    }
    // The values lie just outside the type: 2^64 for unsigned long long, 2^63 for long long, 2^32
    // and -1 for unsigned int and 256 for unsigned char. The row with DELTA shows that a margin
    // does not bypass the test. The script has this single statement, so no check call may appear
    // in the program at all.
    for (const char *statement :
         {"VAR ull, INIT=0, EV=18446744073709551616", "VAR ll, INIT=0, EV=9223372036854775808",
          "VAR ll, INIT=0, EV=18446744073709551615", "VAR ui, INIT=0, EV=4294967296", "VAR ui, INIT=0, EV=-1",
          "VAR ui, INIT=0, EV=5000000000, DELTA=1", "VAR uc, INIT=0, MIN=0, MAX=256"}) {
        temp_dir dir;
        ut_case c;
        c.script = script(std::string(statement) + "\n");
        c.files = {{"s.h", declarations}, {"s.cpp", definitions}};
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << statement << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-INIOUTRAN,  [t.ptu:8]")) << statement << r.messages;
        EXPECT_FALSE(has(r.program, "EDV_")) << statement << r.program;
    }
}

// A name the analyser does not know in a VAR, ARRAY or STRUCTURE statement
// (a misspelt variable, field or index) would leave its check out: the run
// is refused with an error at the statement's line, in both builds.
TEST(CompileVars, UnknownNamesAreRefused)
{
    const struct {
        const char *statement;
        const char *message;
    } rows[] = {
        {"VAR countr, INIT=0, EV=5\n", "-E-IDENTIINC,  [t.ptu:8] Unknown ident countr"},
        {"VAR x, INIT=0, EV=fiv\n", "-E-IDENTIINC,  [t.ptu:8] Unknown ident fiv"},
        {"VAR tab[k], INIT=0, EV=0\n", "-E-IDENTIINC,  [t.ptu:8] Unknown ident k"},
        {"ARRAY tabb[0..9], INIT=0, EV=0\n", "-E-IDENTIINC,  [t.ptu:8] Unknown ident tabb"},
        {"STRUCTURE rec.idd, INIT=0, EV=7\n", "-E-CHAMPINCO,  [t.ptu:8] Unknown field idd"},
    };
    for (const bool c_build : {false, true})
        for (const auto &row : rows) {
            temp_dir dir;
            // The second statement is valid and follows the wrong one, so the refusal is tested in
            // a script that also has something right to generate.
            ut_case c = with_sut(row.statement + std::string("VAR sel, INIT=0, EV=0\n"));
            c.c_build = c_build;
            if (c_build) {
                // A C build takes the same text under a C file name. sut.cpp stays among the files
                // but is no longer listed as a source.
                c.files["sut.c"] = c.files["sut.cpp"];
                c.sources = {"sut.c"};
            }
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 5) << row.statement << c_build << r.messages;
            EXPECT_TRUE(has(r.messages, row.message)) << row.statement << c_build << r.messages;
            EXPECT_FALSE(has(r.messages, "-W-IDENTIINC")) << row.statement << c_build << r.messages;
        }
    // The name written right: checked, and passes.
    temp_dir dir;
    // rec.id is a scalar field named in a STRUCTURE statement. Its check has number 7, directly
    // after x at 6, so no bracketing record took a number before it.
    const ut_result r = ut_compile_case(dir, with_sut("VAR x, INIT=0, EV=3\nSTRUCTURE rec.id, INIT=0, EV=7\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 3 [3,3] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 7 [7,7] PASS")) << r.trace;
}

// A character pointer checked against NIL or NONIL is a check of the
// pointer in both builds (its characters are no value to compare with
// them): a right expectation passes, a wrong one fails; against a string
// the characters are still compared.
TEST(CompileVars, StringPointerAgainstNilIsAPointerCheck)
{
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        ut_case c;
        c.c_build = c_build;
        const std::string source = c_build ? "s.c" : "s.cpp";
        // name_of(0) returns the address of the text and name_of(1) a null pointer. The text is a
        // char array instead of a literal because name_of returns char *, to which C++ does not
        // convert a string literal.
        c.files = {{"s.h", "extern char *name_of(int code);\nextern char *res;\nextern const char *cres;\n"},
                   {source, "#include \"s.h\"\nchar *res;\nconst char *cres;\nstatic char zero[] = \"zero\";\n"
                            "char *name_of(int code) { return code == 0 ? zero : 0; }\n"}};
        c.sources = {source};
        c.script = "##include \"s.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
                   "ELEMENT\nVAR res, INIT = NIL, EV = NONIL\nVAR cres, INIT = NIL, EV = NIL\n"
                   "#res = name_of(0); cres = name_of(1);\nEND ELEMENT\n"
                   "ELEMENT\nVAR res, INIT = NIL, EV = NIL\n#res = name_of(0);\nEND ELEMENT\n"
                   "ELEMENT\nVAR res, INIT = NIL, EV = \"zero\"\n#res = name_of(0);\nEND ELEMENT\n"
                   "END TEST\nEND SERVICE\n";
        const ut_result r = ut_compile_case(dir, c);
        // r.status concerns the compilation of the script, so it stays 0 although one check of the
        // run is meant to fail. That failure is looked for in the trace.
        EXPECT_EQ(r.status, 0) << c_build << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << c_build << r.gxx_errors << r.program;
        EXPECT_TRUE(has(r.trace, "EDV_POINTER_CPP 6 NONIL [NONIL,NONIL] PASS")) << c_build << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_POINTER_CPP 7 NIL [NIL,NIL] PASS")) << c_build << r.trace;
        // The numbers 6 and 7 belong to the first element, 9 to the second and 11 to the third, so
        // one number is passed over at each change of element. Here res points to the text and is
        // expected to be NIL, which is the one FAIL of the run.
        EXPECT_TRUE(has(r.trace, "EDV_POINTER_CPP 9 NONIL [NIL,NIL] FAIL")) << c_build << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_STR_CPP 11 \"zero\" [\"zero\",\"zero\"] PASS")) << c_build << r.trace;
        EXPECT_EQ(count_of(r.trace, "FAIL"), 1u) << c_build << r.trace;
    }
}

// A whole-array brace list on a two-dimensional array of 52 by 52 values
// and up to the limit of 100 per dimension is checked element by element
// (also over a downward range): a right value passes, a wrong one fails.
// One past the limit is refused, and the message quotes only the list's
// beginning.
TEST(CompileVars, LargeTwoDimensionalBraceLists)
{
    const struct {
        int n;
        bool downward;   // the first dimension written n-1..0
    } rows[] = {{52, false}, {52, true}, {100, false}};
    for (const auto &row : rows) {
        const int n = row.n;
        SCOPED_TRACE(std::to_string(n) + (row.downward ? " downward" : ""));
        // grid[i][j] = i * n + j; the list gives one value wrong, at [n-1][1].
        std::string list = "{";
        // k is the position in the list and i the row it describes. Downward, the first sublist
        // belongs to row n-1, so with n at 52 position 0 holds the values of row 51. The wrong
        // value -5 stays at [n-1][1] in both directions, and run never stores a negative number
        // there.
        for (int k = 0; k < n; ++k) {
            const int i = row.downward ? n - 1 - k : k;
            list += k ? ", {" : "{";
            for (int j = 0; j < n; ++j)
                list += (j ? ", " : "") + std::to_string(i == n - 1 && j == 1 ? -5 : i * n + j);
            list += "}";
        }
        list += "}";
        const std::string first = row.downward ? std::to_string(n - 1) + "..0" : "0.." + std::to_string(n - 1);
        temp_dir dir;
        ut_case c;
        const std::string size = std::to_string(n);
        c.files = {{"s.h", "extern int grid[" + size + "][" + size + "];\nvoid run();\n"},
                   {"s.cpp", "#include \"s.h\"\nint grid[" + size + "][" + size + "];\nvoid run() { for (int i = 0; i < " +
                                 size + "; ++i) for (int j = 0; j < " + size + "; ++j) grid[i][j] = i * " + size +
                                 " + j; }\n"}};
        c.sources = {"s.cpp"};
        c.script = "##include \"s.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\n"
                   "ELEMENT\nVAR grid[" + first + "][0.." + std::to_string(n - 1) + "], INIT==, EV = " + list +
                   "\n#run();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages.substr(0, 2000);
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors.substr(0, 2000);
        EXPECT_EQ(count_of(r.trace, " PASS"), size_t(n * n - 1));
        // With one element wrong out of n x n, 2703 checks pass for 52 and 9999 for 100. The
        // failing element holds (n-1) x n + 1, which is 2653 or 9901, and its FAIL line shows that
        // the right index was compared with the right item.
        EXPECT_EQ(count_of(r.trace, " FAIL"), 1u);
        const int wrong = (n - 1) * n + 1;
        // The leading blank keeps the number from matching the end of a longer one. The texts
        // shown on failure are cut to 2000 characters, since the trace has one line for each of up
        // to ten thousand checks.
        EXPECT_TRUE(has(r.trace, " " + std::to_string(wrong) + " [-5,-5] FAIL")) << r.trace.substr(0, 2000);
    }
    // 101 values in a dimension: refused, the message quoting a prefix.
    std::string list = "{";
    for (int i = 0; i < 101; ++i)
        list += (i ? ", " : "") + std::to_string(i);
    list += "}";
    temp_dir dir;
    ut_case c = with_sut("VAR tab, INIT==, EV = " + list + "\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 5) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-NBVALINCO")) << r.messages;
    for (const std::string &line : text_lines(r.messages))
        EXPECT_LT(line.size(), 300u) << line;
}
