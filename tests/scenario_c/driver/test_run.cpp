// C drivers compiled with a C system under test and the C run time, run,
// and their reports read: calls, VAR checks, control statements, blocks,
// procedures, loops, filters, timers and the communication statements.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

// Opening shared by the scripts below: the HEADER line, then z, an int declared in plain C that
// the scripts use as their working variable. The third part of a CALL, as in @ -3 @ z, stores the
// return value there, and script lines that begin with @ change it in plain C.
const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// Interface of the C system under test. sut_source includes it as sut.h, so the two strings must
// change together. num_u is a union, so the expected value of sut_rec names the member it checks,
// as {i => 9} does. The string.h included here declares strcpy and strcat for the source, and the
// strlen that passing_body calls.
const std::string sut_header =
    "#include <stdint.h>\n#include <string.h>\n"
    "int sut_add(int a, int b);\nvoid sut_fill(char *out, const char *in);\nint32_t sut_twice(int32_t v);\n"
    "int sut_count(int *counter);\nextern int sut_value;\nextern char sut_name[16];\n"
    "typedef union { int i; char c; } num_u;\n"
    "typedef struct { int id; int tab[3]; num_u n; } rec_t;\nextern rec_t sut_rec;\n";
// The initial values are what the scripts expect: VAR sut_value, EV=7 and the EV of sut_rec hold
// only while nothing writes to these globals. sut_fill appends an exclamation mark, so "xy"
// becomes "xy!", four bytes with the terminator out of the 16 of sut_name.
const std::string sut_source =
    "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n"
    "void sut_fill(char *out, const char *in) { strcpy(out, in); strcat(out, \"!\"); }\n"
    "int32_t sut_twice(int32_t v) { return 2 * v; }\n"
    "int sut_count(int *counter) { return ++*counter; }\n"
    "int sut_value = 7;\nchar sut_name[16] = \"abc\";\n"
    "rec_t sut_rec = {5, {1, 2, 3}, {9}};\n";

// Runs a script against the fixed system under test above. The caller owns dir, so the files of
// the run can still be read afterwards. Only options can vary here; a test that needs defines, run
// arguments, sanitizers or another source fills a c_driver_case itself.
c_driver_result run_script(const temp_dir &dir, const std::string &script,
                           const std::vector<std::string> &options = {})
{
    c_driver_case c;
    c.script = script;
    c.header = sut_header;
    c.source = sut_source;
    c.options = options;
    return build_and_run_c(dir, c);
}

// Every statement form that runs without a message, all passing.
const std::string passing_body =
    "CALL sut_add(2, 3) @ 5\n"
    "CALL sut_add(-4, 1) @ -3 @ z\n"
    "CALL sut_twice(21) @ 42\n"
    "CALL sut_fill(sut_name, \"xy\")\n"
    "VAR sut_name, EV=\"xy!\"\n"
    "CALL strlen(\"abc\") @ 3\n"
    "VAR sut_value, EV=7\n"
    "VAR sut_rec, EV={5, {1, 2, 3}, {i => 9}}\n"
    "VAR sut_rec.tab, EV={0 => 1, 1..2 => sut_rec.tab[I1]}\n"
    "IF (z == -3) THEN\nCOMMENT then\nELSE\nERROR\nEND IF\n"
    "@z = 0;\n"
    "WHILE (z < 3)\n@z = z + 1;\nEND WHILE\n"
    "CASE (z) IS\nWHEN 3 =>\nCOMMENT three\nWHEN OTHERS =>\nERROR\nEND CASE\n"
    "CALL P(4)\n"
    "PRINT z, z\n"
    "RESET t0\nPAUSE 2\n"
    "SET (\"A\")\n"
    "%A COMMENT filtered in\n"
    "UNSET (\"A\")\n"
    "%A ERROR\n";

// Puts passing_body in a scenario that loops three times, with a procedure and the blocks around
// it. P(4) calls sut_add(4, 1), which gives the 5 it expects. The body can be repeated whatever
// the last pass left in z: the second CALL sets z to -3 before the IF tests it, and @z = 0 comes
// before the WHILE. A statement added to the body must hold on the second and third pass too.
std::string passing_script()
{
    return head + "TIMER t0\nPROC P(int v)\nCALL sut_add(v, 1) @ 5\nEND PROC\n"
                  "INITIALIZATION\nCALL sut_add(1, 2) @ 3\nEND INITIALIZATION\n"
                  "TERMINATION\nCALL sut_add(1, 1) @ 2\nEND TERMINATION\n"
                  "EXCEPTION\nCALL sut_add(2, 2) @ 4\nEND EXCEPTION\n"
                  "SCENARIO S LOOP 3\n" +
           passing_body + "END SCENARIO\n";
}

} // namespace

// The counts below follow from the script: a statement that runs once in the body gives three
// report lines, one for each pass of LOOP 3. Changing the body or the loop count means working
// these numbers out again.
TEST(CDriverRun, EveryStatementPassingExitsZero)
{
    temp_dir dir;
    const c_driver_result r = run_script(dir, passing_script());
    // Status 3 is accepted beside 0, since the driver is still compiled and run after it. The
    // listing is printed when the status is neither.
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    EXPECT_TRUE(failing(r.report).empty()) << r.report;
    // The scenario ran three times, each between its INITIALIZATION and TERMINATION.
    EXPECT_EQ(report_lines(r.report, "binit ").size(), 3u) << r.report;
    EXPECT_EQ(report_lines(r.report, "bterm ").size(), 3u);
    // The EXCEPTION block is present in the script, but no check fails, so it is not entered.
    EXPECT_EQ(report_lines(r.report, "bexcep ").size(), 0u);
    EXPECT_EQ(report_lines(r.report, "startchronomarkloop ").size(), 4u);
    // The procedure, the filter, PRINT, the PAUSE of the fake clock.
    EXPECT_EQ(report_lines(r.report, "bproc ").size(), 3u);
    // Each pass runs three COMMENT statements: "then" from the IF, "three" from the CASE with z at
    // 3, and the one behind %A while filter A is set. That makes 9 lines. The ERROR behind %A
    // comes after UNSET, so it is skipped and the error count stays 0.
    EXPECT_EQ(report_lines(r.report, "comment ").size(), 3u * 3u) << r.report;
    EXPECT_EQ(report_lines(r.report, "error ").size(), 0u);
    const std::vector<std::string> prints = report_lines(r.report, "print ");
    ASSERT_EQ(prints.size(), 3u);
    // The WHILE leaves z at 3, and PRINT z, z puts the value last on the line. The text from the
    // last blank onwards is therefore " 3".
    EXPECT_EQ(prints[0].substr(prints[0].rfind(' ')), " 3");
    EXPECT_EQ(report_lines(r.report, "pause 2").size(), 3u);
    // The string argument was copied and checked; the library's strlen ran.
    EXPECT_FALSE(report_lines(r.report, "var_string_c ").empty());
    const std::vector<std::string> lengths = report_lines(r.report, "long_c ");
    // ASSERT leaves the test here when the list is empty; with EXPECT the next line would index an
    // empty vector.
    ASSERT_FALSE(lengths.empty()) << r.report;
    EXPECT_NE(lengths[0].find("PASS expected=3 got=3"), std::string::npos) << lengths[0];
    // The structure's array and union members.
    EXPECT_FALSE(report_lines(r.report, "vartab ").empty());
    EXPECT_FALSE(report_lines(r.report, "varstruct ").empty());
    // The report closes once for the whole run, not once for each pass of the loop.
    EXPECT_EQ(report_lines(r.report, "end").size(), 1u);
}

// Each row holds statements with a single wrong expectation, and the run must end with status 1
// and exactly one failing line. This guards against both a check that passes by mistake and a
// failure reported twice.
TEST(CDriverRun, OneWrongExpectationExitsOneWithBothValues)
{
    // First the statements, then the start of the report line that must fail. In the third row
    // only the last element differs, 3 against 4, so the two equal elements must not count as
    // failures. In the last row sut_fill leaves "xy!" where "xy" is expected.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"CALL sut_add(2, 3) @ 6\n", "int_c "},
        {"VAR sut_value, EV=8\n", "var_int_c "},
        {"VAR sut_rec.tab, EV={1, 2, 4}\n", "var_int_c "},
        {"CALL sut_fill(sut_name, \"xy\")\nVAR sut_name, EV=\"xy\"\n", "var_string_c "},
    };
    for (const auto &row : rows) {
        // A new directory for each row, so a report or driver left by one row cannot be read as
        // the result of the next.
        temp_dir dir;
        const c_driver_result r = run_script(dir, head + "SCENARIO S\n" + row.first + "END SCENARIO\n");
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << row.first << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << row.first << r.gcc_errors;
        EXPECT_EQ(r.run_status, 1) << row.first << r.report;
        const std::vector<std::string> fails = failing(r.report);
        ASSERT_EQ(fails.size(), 1u) << row.first << r.report;
        // rfind with position 0 tries only the start of the line, so this is a prefix test: the
        // kind of check must open the failing line, not merely occur in it.
        EXPECT_EQ(fails[0].rfind(row.second, 0), 0u) << fails[0];
        EXPECT_NE(fails[0].find("expected="), std::string::npos);
        EXPECT_NE(fails[0].find("got="), std::string::npos);
    }
}

TEST(CDriverRun, LongReportAndFilterArgumentsStayWithinTheirArrays)
{
    // Built with the address and undefined-behaviour sanitizers: a report
    // name and filter letters of 1,000 characters are cut, not overrun.
    const std::vector<std::vector<std::string>> rows = {
        {"-RIO=" + std::string(1000, 'r')},
        {std::string(1000, 'A')},
        {"-RIO=" + std::string(1000, 'r'), std::string(1000, 'B'), "-OCCID=12"},
    };
    // The long name and the long letters are tried alone and then together with a further option.
    // These are arguments of the finished driver, so they go in run_args, not in options as
    // -THREAD does further down.
    for (const std::vector<std::string> &args : rows) {
        temp_dir dir;
        c_driver_case c;
        // The comment behind %A gives the filter letters something to act on. The row with 1,000
        // letters A names its filter and the others do not; the run passes either way.
        c.script = head + "SCENARIO S\nCALL sut_add(2, 3) @ 5\n%A COMMENT with A\nEND SCENARIO\n";
        c.header = sut_header;
        c.source = sut_source;
        c.sanitize = true;
        c.run_args = args;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
        // Only the first eight characters of the argument go into the message, for example
        // "-RIO=rrr", so that a failure does not print a thousand letters.
        EXPECT_EQ(r.run_status, 0) << args[0].substr(0, 8) << "\n" << r.run_errors;
        // The exit status alone is not enough: the undefined-behaviour sanitizer by default prints
        // its "runtime error" line and lets the program go on. Both sanitizers' texts are
        // therefore looked for in the error output.
        EXPECT_EQ(r.run_errors.find("Sanitizer"), std::string::npos) << r.run_errors;
        EXPECT_EQ(r.run_errors.find("runtime error"), std::string::npos) << r.run_errors;
    }
}

// No header or source of a system under test is given here. The prototypes of strlen and strcmp
// come from the system's own string.h, read as an interface, and the functions themselves from the
// C library.
TEST(CDriverRun, LibraryFunctionThroughTheSystemStringHeader)
{
    temp_dir dir;
    c_driver_case c;
    c.script = head + "SCENARIO S\nCALL strlen(\"abc\") @ 3\nCALL strcmp(\"ab\", \"ab\") @ 0\nEND SCENARIO\n";
    c.interfaces = {"/usr/include/string.h"};
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    const std::vector<std::string> lengths = report_lines(r.report, "long_c ");
    // Exactly one long_c line, that of strlen. strcmp returns an int, so its result does not
    // appear under this name.
    ASSERT_EQ(lengths.size(), 1u) << r.report;
    EXPECT_NE(lengths[0].find("PASS expected=3 got=3"), std::string::npos) << lengths[0];
    EXPECT_TRUE(failing(r.report).empty()) << r.report;
}

TEST(CDriverRun, DebugBuildGoesOnAfterAFailedCheck)
{
    // Without XVL_TARNEL_DEBUG a failed check returns from the scenario;
    // with it the scenario goes on and still ends failed.
    for (const bool debug : {false, true}) {
        temp_dir dir;
        c_driver_case c;
        // The first call returns 5 where 6 is expected and the second passes. Whether the second
        // call shows up in the report tells the two builds apart.
        c.script = head + "SCENARIO S\nCALL sut_add(2, 3) @ 6\nCALL sut_add(1, 1) @ 2\nEND SCENARIO\n";
        c.header = sut_header;
        c.source = sut_source;
        if (debug)
            c.defines = {"XVL_TARNEL_DEBUG"};
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
        EXPECT_EQ(r.run_status, 1) << r.report;
        // One bcf line for each call that was reached: the failed one alone without the define,
        // both with it. The exit status above is 1 in either case, so it could not show the
        // difference.
        EXPECT_EQ(report_lines(r.report, "bcf ").size(), debug ? 2u : 1u) << r.report;
        // The report's opening line carries the build's mode.
        const std::vector<std::string> opening = report_lines(r.report, "initrio ");
        ASSERT_EQ(opening.size(), 1u) << r.report;
        // Both alternatives are three characters long, which is the length cut from the end of the
        // line. The blank in the second one belongs to the comparison.
        EXPECT_EQ(opening[0].substr(opening[0].size() - 3), debug ? "\"D\"" : " \"\"");
    }
}

// Block a holds one COMMENT and block b two, so the number of comment lines tells which block ran.
TEST(CDriverRun, InstanceChosenOnTheCommandLine)
{
    const std::string script = head + "DECLARE_INSTANCE a, b\nSCENARIO S\nINSTANCE a:\nCOMMENT in a\nEND INSTANCE\n"
                                      "INSTANCE b:\nCOMMENT in b\nCOMMENT again in b\nEND INSTANCE\nEND SCENARIO\n";
    // Run arguments and the expected number of comment lines. The rows cover both spellings of the
    // option's case, the option placed after another one, and no choice at all, where neither
    // block runs and the driver still exits with 0.
    const std::vector<std::pair<std::vector<std::string>, size_t>> rows = {
        {{"-INSTANCE=a"}, 1u}, {{"-instance=b"}, 2u}, {{"-OCCID=3", "-INSTANCE=b"}, 2u}, {{}, 0u}};
    for (const auto &row : rows) {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = sut_header;
        c.source = sut_source;
        c.run_args = row.first;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
        EXPECT_EQ(r.run_status, 0) << r.report;
        EXPECT_EQ(report_lines(r.report, "comment ").size(), row.second) << r.report;
    }
}

TEST(CDriverRun, DynamicFollowingBuildRuns)
{
    temp_dir dir;
    c_driver_case c;
    c.script = head + "SCENARIO S\nCALL sut_add(2, 3) @ 5\nEND SCENARIO\n";
    c.header = sut_header;
    c.source = sut_source;
    // The define goes to the compilation of the driver, not to the script, which is an ordinary
    // passing one.
    c.defines = {"XVS_DYNFLW=1"};
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    // The tester link announces the script file, then the scenario runs.
    EXPECT_EQ(report_lines(r.report, "notify_tsf 1 ").size(), 1u) << r.report;
    EXPECT_EQ(report_lines(r.report, "declare_ni_tsf ").size(), 1u);
    // The tester link closes after the report: its line is not in it.
    EXPECT_EQ(report_lines(r.report, "endoftester_tagtlk").size(), 0u);
    EXPECT_TRUE(failing(r.report).empty());
}

// With -THREAD=run_it the test's own source supplies main and starts run_it in a thread. The
// routine's return value comes back through pthread_join and becomes the exit status, so
// run_status can be checked as for any other driver. A failed pthread_create gives 9, which cannot
// be taken for the 0 or 1 expected here.
TEST(CDriverRun, ThreadRoutineRunsFromAThreadOfItsOwn)
{
    // The first value makes the check pass and the second makes it fail, so both return values of
    // the thread routine are seen. It is a std::string so that it can be joined into the script
    // and compared by its text.
    for (const std::string expected : {"5", "6"}) {
        temp_dir dir;
        c_driver_case c;
        c.script = head + "SCENARIO S\nCALL sut_add(2, 3) @ " + expected + "\n%A COMMENT with A\nEND SCENARIO\n";
        c.header = sut_header;
        c.source = sut_source + "#include <pthread.h>\n#include <stdint.h>\n#include \"TP.h\"\n"
                                "void *run_it(XVL_PT_ARG arg);\n"
                                "int main(void)\n{\n    XVL_T_THREAD_ARG a = {\"A\", \"t.rio\", 0, 0};\n"
                                "    pthread_t t;\n    void *ret = 0;\n"
                                "    if (pthread_create(&t, 0, (void *(*)(void *))run_it, &a) != 0)\n"
                                "        return 9;\n    pthread_join(t, &ret);\n    return (int)(intptr_t)ret;\n}\n";
        c.options = {"-THREAD=run_it"};
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
        EXPECT_EQ(r.run_status, expected == "5" ? 0 : 1) << r.run_errors;
        // The report's name is given in the thread argument, so the file is read from t.rio and
        // not taken from the result.
        const std::string report = read_file(dir.file("t.rio"));
        expect_sound_report(dir, dir.file("t.rio"), c.root, r.run_status);
        // Three int_c lines are expected in both runs, so a failing check still leaves its line in
        // the report.
        EXPECT_EQ(report_lines(report, "int_c ").size(), 3u) << report;
        // The thread argument's filter letters reach the run state.
        EXPECT_EQ(report_lines(report, "comment ").size(), expected == "5" ? 1u : 0u) << report;
    }
}

TEST(CDriverRun, CleanupOfAProcedureNothingCalls)
{
    // The procedure is named only by ENABLE_CLEANUP or DISABLE_CLEANUP: its
    // function is still written, so the driver that hands its address to
    // the run time compiles and runs.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"ENABLE_CLEANUP clean ()\n", {"enable "}},
        {"DISABLE_CLEANUP clean ()\n", {"disable "}},
        {"ENABLE_CLEANUP clean ()\nCALL sut_add(2, 3) @ 5\nDISABLE_CLEANUP clean ()\n", {"enable ", "disable "}},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        const c_driver_result r =
            run_script(dir, head + "PROC clean()\nCOMMENT cleaning\nEND PROC\nSCENARIO S\n" + row.first + "END SCENARIO\n");
        ASSERT_EQ(r.compile_status, 0) << row.first << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << row.first << r.gcc_errors << r.driver;
        EXPECT_EQ(r.run_status, 0) << row.first << r.report;
        // The function's heading in the generated text shows that it was written, even though no
        // CALL names the procedure.
        EXPECT_TRUE(has_line(r.driver, "/* procedure clean */")) << row.first << r.driver;
        // The lines are looked up with the text <address> where the address of the procedure would
        // stand. The third row expects one enable and one disable line from the same run.
        for (const std::string &call : row.second)
            EXPECT_EQ(report_lines(r.report, call + "<address>").size(), 1u) << row.first << r.report;
        // The procedure's function exists and was handed over, but its body must not have been
        // entered, not even in the first row, where it stays enabled.
        EXPECT_TRUE(report_lines(r.report, "bproc ").empty()) << r.report;
    }
}

namespace {

// Functions of structures, unions and enumerations named by their tags alone,
// and of a typedef name of each.
const std::string tagged_header = "enum E { E1, E2 };\n"
                                  "struct P { int a; };\n"
                                  "union U { int i; char c; };\n"
                                  "typedef enum E e_t;\n"
                                  "typedef struct P p_t;\n"
                                  "extern struct P pv;\n"
                                  "extern union U uv;\n"
                                  "void fe(enum E e);\n"
                                  "void fep(enum E *e);\n"
                                  "enum E re(void);\n"
                                  "struct P rp(void);\n"
                                  "struct P *rpp(void);\n"
                                  "const struct P *rcp(void);\n"
                                  "void fsp(struct P *p);\n"
                                  "union U ru(void);\n"
                                  "void fup(union U *u);\n"
                                  "e_t rte(void);\n"
                                  "void fte(e_t e);\n"
                                  "p_t rpt(void);\n";
// The bodies give what the rows below expect: re and rte return E2, rpp and rcp return &pv, and
// fep turns the E1 it is handed into E2, as REF(E1 @ E2) says. The text must stay valid as both C
// and C++, since both drivers are built with it.
const std::string tagged_source = "#include \"sut.h\"\n"
                                  "struct P pv = {1};\n"
                                  "union U uv = {2};\n"
                                  "void fe(enum E e) { (void)e; }\n"
                                  "void fep(enum E *e) { *e = E2; }\n"
                                  "enum E re(void) { return E2; }\n"
                                  "struct P rp(void) { return pv; }\n"
                                  "struct P *rpp(void) { return &pv; }\n"
                                  "const struct P *rcp(void) { return &pv; }\n"
                                  "void fsp(struct P *p) { p->a = 1; }\n"
                                  "union U ru(void) { return uv; }\n"
                                  "void fup(union U *u) { u->i = 2; }\n"
                                  "e_t rte(void) { return E2; }\n"
                                  "void fte(e_t e) { (void)e; }\n"
                                  "p_t rpt(void) { return pv; }\n";

// The R records of a correspondence file, in order.
std::vector<std::string> r_records(const std::string &tdc)
{
    std::vector<std::string> records;
    for (const std::string &line : lines_of(tdc))
        if (!line.empty() && line[0] == 'R')
            records.push_back(line);
    return records;
}

} // namespace

// A variable the driver generates for an argument (passed by value or by
// address, with its expected value) or for the return has the parameter's
// type: the C driver names a structure, union or enumeration by its keyword
// and tag, as C needs, and a typedef name as it stands. Both drivers compile
// and run passing; velkan's correspondence file still describes the return
// by the type's text with the tag alone, as velkan_cpp's does.
TEST(CDriverRun, GeneratedVariablesOfTaggedTypes)
{
    // One call for each row. The described field is null where the call has no return to describe,
    // and the correspondence file is then not looked at.
    const struct {
        const char *what;
        const char *body;
        const char *c_declaration; // the start of the C driver's declaration
        const char *described;     // the return's type in velkan's correspondence file
    } rows[] = {
        {"an enumeration argument with its expected value", "CALL fe (E2 @ E2)\n", "enum E xvl_p_0;", nullptr},
        {"an enumeration by address", "CALL fep (REF(E1 @ E2))\n", "enum E xvl_p_0;", nullptr},
        {"an expected enumeration return", "CALL re () @ E2\n", "enum E xvl_return_0 = ", "E"},
        {"a structure return", "CALL rp ()\n", "struct P xvl_return_0 = ", "P"},
        {"a structure pointer return", "CALL rpp () @ &pv\n", "struct P * xvl_return_0 = ", "P *"},
        {"a const structure pointer return", "CALL rcp () @ &pv\n", "const struct P * xvl_return_0 = ", "const P *"},
        {"a structure pointer argument with its expected value", "CALL fsp (&pv @ &pv)\n", "struct P * xvl_p_0;",
         nullptr},
        {"a union return", "CALL ru ()\n", "union U xvl_return_0 = ", "U"},
        {"a union pointer argument with its expected value", "CALL fup (&uv @ &uv)\n", "union U * xvl_p_0;", nullptr},
        // typedef names stay as they are
        {"an expected return of an enumeration's typedef", "CALL rte () @ E2\n", "e_t xvl_return_0 = ", "e_t"},
        {"an argument of an enumeration's typedef", "CALL fte (E1 @ E1)\n", "e_t xvl_p_0;", nullptr},
        {"a return of a structure's typedef", "CALL rpt ()\n", "p_t xvl_return_0 = ", "p_t"},
    };
    for (const auto &row : rows) {
        const std::string script = head + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        // Two directories, so that the files of the C++ run do not replace those of the C run,
        // whose out.tdc is read afterwards.
        temp_dir c_dir, cpp_dir;
        c_driver_case c;
        c.script = script;
        c.header = tagged_header;
        c.source = tagged_source;
        const c_driver_result r = build_and_run_c(c_dir, c);
        ASSERT_EQ(r.compile_status, 0) << row.what << "\n" << r.listing;
        // The line break and two blanks tie the match to the start of a declaration. Without them
        // "struct P * xvl_return_0 = " would also be found inside "const struct P * xvl_return_0 =
        // ", and a wrong const would go unseen.
        EXPECT_NE(r.driver.find(std::string("\n  ") + row.c_declaration), std::string::npos)
            << row.what << "\n" << r.driver;
        ASSERT_EQ(r.gcc_status, 0) << row.what << "\n" << r.gcc_errors;
        EXPECT_EQ(r.run_status, 0) << row.what << "\n" << r.report << r.run_errors;
        EXPECT_TRUE(failing(r.report).empty()) << row.what << "\n" << r.report;

        // The same script, header and source through the C++ side. Only its results are checked
        // here, not the text of its declarations.
        driver_case cpp;
        cpp.script = script;
        cpp.header = tagged_header;
        cpp.source = tagged_source;
        const driver_result rc = build_and_run(cpp_dir, cpp);
        ASSERT_EQ(rc.compile_status, 0) << row.what << "\n" << rc.listing;
        ASSERT_EQ(rc.gxx_status, 0) << row.what << "\n" << rc.gxx_errors;
        EXPECT_EQ(rc.run_status, 0) << row.what << "\n" << rc.report << rc.run_errors;
        EXPECT_TRUE(failing(rc.report).empty()) << row.what << "\n" << rc.report;

        if (row.described) {
            const std::vector<std::string> records = r_records(read_file(c_dir.file("out.tdc")));
            ASSERT_EQ(records.size(), 1u) << row.what;
            // For rcp the C driver declares "const struct P *", while the record must hold "const
            // P *" in quotes. The quotes make the match exact, so a record that kept the keyword
            // would fail.
            EXPECT_NE(records[0].find(std::string(" ?, \"") + row.described + "\", \"0\""), std::string::npos)
                << row.what << "\n" << records[0];
        }
    }
}

// A VAR INIT constant past 32 bits keeps its value in both drivers: the
// expected values after it pass.
TEST(CDriverRun, LongConstantsPastThirtyTwoBitsKeepTheirValue)
{
    const std::string header = "extern long l;\nextern unsigned long ul;\n";
    const std::string source = "#include \"sut.h\"\nlong l = 0;\nunsigned long ul = 0;\n";
    // The constants are chosen so that a cut to 32 bits shows. 0x100000000 is 4294967296 and would
    // become 0; -4294967297 would become -1; sixteen digits F are 18446744073709551615 and would
    // keep only their lower half. The script needs a long of 64 bits.
    const std::string script = head + "SCENARIO S\n"
                                      "VAR l, INIT = 0x100000000\nVAR l, EV = 4294967296\n"
                                      "VAR l, INIT = -4294967297\nVAR l, EV = -4294967297\n"
                                      "VAR ul, INIT = 0xFFFFFFFFFFFFFFFF\nVAR ul, EV = 18446744073709551615U\n"
                                      "END SCENARIO\n";
    temp_dir c_dir, cpp_dir;
    c_driver_case c;
    c.script = script;
    c.header = header;
    c.source = source;
    const c_driver_result r = build_and_run_c(c_dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    EXPECT_TRUE(failing(r.report).empty()) << r.report;
    driver_case cpp;
    cpp.script = script;
    cpp.header = header;
    cpp.source = source;
    const driver_result rc = build_and_run(cpp_dir, cpp);
    ASSERT_EQ(rc.compile_status, 0) << rc.listing;
    ASSERT_EQ(rc.gxx_status, 0) << rc.gxx_errors;
    EXPECT_EQ(rc.run_status, 0) << rc.report << rc.run_errors;
    EXPECT_TRUE(failing(rc.report).empty()) << rc.report;
    // One line for each of the three EV checks: the unsigned long is reported under the same name
    // as the long, and the INIT statements add no line of this kind.
    EXPECT_EQ(report_lines(rc.report, "var_long_c ").size(), 3u) << rc.report;
}
