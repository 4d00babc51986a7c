// Scripts as a new user writes them, compiled and run: the names a block
// declares used inside calls; expressions after the casts of check lines;
// the variables of REF arguments; native lines after statements; a driver
// that cannot be written whole.
#include "driver_support.h"

#include <gtest/gtest.h>

namespace {

// The messages of a listing with the given code.
std::vector<std::string> messages_of(const std::string &listing, const std::string &code)
{
    std::vector<std::string> out;
    for (const std::string &l : lines_of(listing))
        if (l.find("-" + code + ",") != std::string::npos)
            out.push_back(l);
    return out;
}

} // namespace

TEST(DriverBlockNames, NamesOfTheBlockInsideACallAreKnown)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"names of the block in a call\"\n"
               "# int seed = 3;\n"
               "PROC check_twice (int x)\n"
               "  CALL twice (x) @ 2 * x\n"
               "END PROC\n"
               "SCENARIO s\n"
               "# int k;\n"
               "  @ k = 4;\n"
               "  CALL twice (k) @ 8\n"
               "  IF (twice (k) != 8) THEN\n"
               "    ERROR\n"
               "  END IF\n"
               "  CALL check_twice (seed)\n"
               "END SCENARIO\n";
    c.header = "int twice(int x);\n";
    c.source = "#include \"sut.h\"\nint twice(int x) { return 2 * x; }\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_TRUE(messages_of(r.listing, "IDENTIINC").empty()) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    const std::vector<std::string> checks = report_lines(r.report, "int_c ");
    ASSERT_EQ(checks.size(), 4u) << r.report;
    EXPECT_NE(checks[1].find("PASS expected=8 got=8"), std::string::npos) << r.report;
    EXPECT_NE(checks[3].find("PASS expected=6 got=6"), std::string::npos) << r.report;
}

// The variables of a callback and a procsend and the locals of a procedure,
// in a condition and in calls.
TEST(DriverBlockNames, CallbackProcsendAndProcedureNamesInsideCalls)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"names of callbacks, procsends and procedures\"\n"
               "# int first;\n"
               "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
               "CALLBACK T : mv ON c : id\n"
               "  IF (sut_poll (id, &mv) == 0) THEN\n    NO_MESSAGE\n  END IF\n  MESSAGE_DATE\n"
               "END CALLBACK\n"
               "PROCSEND T : pv ON c : id\n  CALL sut_emit (id, &pv) @ 0\nEND PROCSEND\n"
               "PROC p (int x)\n# int local;\n  @ local = x;\n  CALL sut_add (local, x) @ 2 * x\nEND PROC\n"
               "SCENARIO s\n  CALL p (1)\n  SEND (m, ch)\nEND SCENARIO\n";
    c.header = "struct T { int a; int b; };\nint sut_poll(int id, struct T *m);\n"
               "int sut_emit(int id, struct T *m);\nint sut_add(int a, int b);\n";
    c.source = "#include \"sut.h\"\nint sut_poll(int, struct T *) { return 1; }\n"
               "int sut_emit(int, struct T *) { return 0; }\nint sut_add(int a, int b) { return a + b; }\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_TRUE(messages_of(r.listing, "IDENTIINC").empty()) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    const std::vector<std::string> checks = report_lines(r.report, "int_c ");
    ASSERT_EQ(checks.size(), 3u) << r.report;
    EXPECT_NE(checks[2].find("PASS expected=2 got=2"), std::string::npos) << r.report;
}

// A name that is unknown indeed: one message, at the line of its statement,
// an error wherever the driver would write the name (a call's argument, a
// condition, a macro's argument), so that no driver is written.
TEST(DriverBlockNames, AnUnknownNameIsReportedOnceAtItsLine)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"unknown names\"\n"
               "# int first;\n"
               "SCENARIO s\n"
               "# int k;\n"
               "  @ k = 4;\n"
               "  CALL twice (zz) @ 8\n"
               "  IF (twice (yy) != 8) THEN\n"
               "    ERROR\n"
               "  END IF\n"
               "  CALL MAC (ww)\n"
               "END SCENARIO\n";
    c.header = "int twice(int x);\n#define MAC(a) twice(a)\n";
    c.run = false;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    EXPECT_EQ(r.compile_status, 5) << r.listing;
    EXPECT_EQ(messages_of(r.listing, "IDENTIINC"),
              (std::vector<std::string>{"Veldra-E-IDENTIINC,  [s.pts:6] Unknown ident zz",
                                        "Veldra-E-IDENTIINC,  [s.pts:7] Unknown ident yy",
                                        "Veldra-E-IDENTIINC,  [s.pts:10] Unknown ident ww"}))
        << r.listing;
    EXPECT_FALSE(file_exists(dir.file("out.cc")));
}

// A cast written before an expression applies to the whole of it: pointer
// arithmetic in an expected value and in an input value compares elements,
// not bytes.
TEST(DriverCheckCasts, PointerArithmeticInChecksCountsElements)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"pointer arithmetic in checks\"\n"
               "# int arr[4] = {1, 2, 3, 4};\n"
               "# int *p = arr;\n"
               "SCENARIO s\n"
               "  CALL find_first (p, 4, 3) @ p + 2\n"
               "  CALL find_first (p + 1, 3, 4 @ 2 + 2) @ p + 3\n"
               "END SCENARIO\n";
    c.header = "int *find_first(int *a, int n, int v);\n";
    c.source = "#include \"sut.h\"\nint *find_first(int *a, int n, int v)\n"
               "{\n    for (int i = 0; i < n; ++i)\n        if (a[i] == v)\n            return a + i;\n    return 0;\n}\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_NE(r.driver.find("(XVL_PT_VOID) 0, (XVL_PT_VOID) (p + 2), (XVL_PT_VOID) xvl_return_0,"),
              std::string::npos)
        << r.driver;
    EXPECT_NE(r.driver.find("(0, (XVL_PT_VOID) (p + 1), (XVL_PT_VOID) (p + 1), (XVL_PT_VOID) (p + 1),"),
              std::string::npos)
        << r.driver;
    EXPECT_NE(r.driver.find("(1, (XVL_T_INT) 4, (XVL_T_INT) (2 + 2), (XVL_T_INT) xvl_p_2,"), std::string::npos)
        << r.driver;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
    EXPECT_EQ(report_lines(r.report, "pointer_c ").size(), 4u) << r.report;
}

// The variable generated for a REF argument has the type the formal points
// to, not the class of the value it starts with.
TEST(DriverRefVariable, GeneratedVariableHasThePointedToType)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"REF of another type\"\n"
               "# int first;\n"
               "SCENARIO s\n"
               "  CALL read_counter (REF (0 @ 7)) @ 0\n"
               "  CALL read_pair (REF (1 @ 1), REF (0 @ 5)) @ 2\n"
               "END SCENARIO\n";
    c.header = "int read_counter(unsigned long *out);\nint read_pair(const unsigned short *in, long long *out);\n";
    c.source = "#include \"sut.h\"\nint read_counter(unsigned long *out) { *out = 7; return 0; }\n"
               "int read_pair(const unsigned short *in, long long *out) { *out = 5; return *in + 1; }\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_TRUE(has_line(r.driver, "unsigned long xvl_p_1;")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "unsigned short xvl_p_3;")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "long long xvl_p_4;")) << r.driver;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
}

// A native line after the statements of a scenario is written in place.
TEST(DriverNativeLines, NativeLinesAfterStatementsAreWrittenInPlace)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"a native line after a statement\"\n"
               "# int first;\n"
               "SCENARIO s\n"
               "  CALL sut_get () @ 1\n"
               "# int k;\n"
               "  @ k = 2;\n"
               "  CALL sut_twice (k) @ 4\n"
               "END SCENARIO\n";
    c.header = "int sut_get(void);\nint sut_twice(int v);\n";
    c.source = "#include \"sut.h\"\nint sut_get(void) { return 1; }\nint sut_twice(int v) { return 2 * v; }\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_TRUE(has_line(r.driver, "int k;")) << r.driver;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    const std::vector<std::string> checks = report_lines(r.report, "int_c ");
    ASSERT_EQ(checks.size(), 3u) << r.report;
    EXPECT_NE(checks[2].find("PASS expected=4 got=4"), std::string::npos) << r.report;
}

// A driver that cannot be written whole (here: the file-size limit of the
// run) is a fatal error and leaves no part of the driver behind, in both
// compilers.
TEST(DriverWriteFailure, NoHalfWrittenDriverIsLeft)
{
    const std::string script = "HEADER \"t\", \"1\", \"a driver larger than the run may write\"\n"
                               "# int first;\n"
                               "SCENARIO s\n"
                               "  CALL sut_get () @ 1\n"
                               "END SCENARIO\n";
    for (const char *program : {"velkan_cpp", "velkan"}) {
        temp_dir dir;
        dir.write("s.pts", script);
        dir.write("sut.h", "int sut_get(void);\n");
        program_run run;
        run.program = "/bin/sh";
        // An ignored SIGXFSZ makes a write past the limit fail with EFBIG.
        run.args = {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" s.pts sut.h out -NOLOG",
                    stage_program(program)};
        run.cwd = dir.path();
        run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
        const program_result r = run_program(run);
        EXPECT_EQ(r.status, 7) << program << ": " << r.out << r.err;
        const std::string driver = dir.file(std::string("out.") + (std::string(program) == "velkan" ? "c" : "cc"));
        EXPECT_FALSE(file_exists(driver)) << program << ": " << read_file(driver).size() << " bytes left";
    }
}

// Checks of unsigned variables against signed expected values compile under
// -Wall -Werror and compare as the usual arithmetic conversions do.
TEST(DriverRunTime, MixedSignednessChecksCompileWithoutWarning)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"t\", \"1\", \"unsigned variables\"\n"
               "# int first;\n"
               "SCENARIO s\n"
               "  VAR hits, EV= 0\n"
               "  VAR total, EV= 5\n"
               "  VAR mask, EV= -1\n"
               "END SCENARIO\n";
    c.header = "extern unsigned int hits;\nextern unsigned long total;\nextern unsigned int mask;\n";
    c.source = "#include \"sut.h\"\nunsigned int hits = 0;\nunsigned long total = 5;\nunsigned int mask = ~0u;\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
}
