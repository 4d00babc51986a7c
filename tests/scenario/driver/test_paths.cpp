// Statement paths of the C++ driver that few scripts take, compiled, run and
// read: the ELSE branch of an IF, the connection-id table of a channel at its
// size and one past it, the input assignment of an argument of a variadic
// function or a macro, and filter letters at both ends of the alphabet.
#include "driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";
const std::string add_header = "int sut_add(int a, int b);\n";
const std::string add_source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";

std::string scenario(const std::string &body)
{
    return head + "SCENARIO S\n" + body + "END SCENARIO\n";
}

// Whether some report line holds `piece`.
bool reported(const std::string &report, const std::string &piece)
{
    return report.find(piece) != std::string::npos;
}

} // namespace

TEST(DriverPaths, IfRunsItsThenOrItsElseBranch)
{
    // z is 0 when the scenario starts.
    const struct {
        const char *condition;
        bool then_runs;
    } rows[] = {{"z == 0", true}, {"z == 1", false}};
    for (const auto &row : rows) {
        temp_dir dir;
        driver_case c;
        c.script = scenario(std::string("IF (") + row.condition +
                            ") THEN\nCALL sut_add(1, 1) @ 2\nELSE\nCALL sut_add(2, 2) @ 4\nEND IF\n"
                            "CALL sut_add(3, 3) @ 6\n");
        c.header = add_header;
        c.source = add_source;
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << row.condition << "\n" << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << row.condition << "\n" << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << row.condition << "\n" << r.report;
        EXPECT_EQ(reported(r.report, "PASS expected=2 got=2"), row.then_runs) << row.condition << "\n" << r.report;
        EXPECT_EQ(reported(r.report, "PASS expected=4 got=4"), !row.then_runs) << row.condition << "\n" << r.report;
        // Either way the statement after END IF runs.
        EXPECT_TRUE(reported(r.report, "PASS expected=6 got=6")) << row.condition << "\n" << r.report;
        EXPECT_FALSE(reported(r.report, "FAIL")) << r.report;
    }
}

TEST(DriverPaths, ConnectionIdsUpToTheTableSize)
{
    // XVL_K_ID_SIZE ids fit on one channel; the next one is refused with
    // numofid, ends the scenario and is written nowhere.
    for (const int ids : {16, 17}) {
        temp_dir dir;
        driver_case c;
        std::string body;
        for (int i = 0; i < ids; ++i)
            body += "ADD_ID (ch, sut_conn)\n";
        c.script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nSCENARIO S\n" + body +
                   "CALL sut_add(1, 1) @ 2\nEND SCENARIO\n";
        c.header = add_header + "extern int sut_conn;\n";
        c.source = add_source + "int sut_conn = 4;\n";
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << ids << "\n" << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << ids << "\n" << r.gxx_errors;
        const std::vector<std::string> refused = report_lines(r.report, "numofid ");
        if (ids == 16) {
            EXPECT_EQ(r.run_status, 0) << r.report;
            EXPECT_TRUE(refused.empty()) << r.report;
            EXPECT_TRUE(reported(r.report, "PASS expected=2 got=2")) << r.report;
            continue;
        }
        EXPECT_EQ(r.run_status, 1) << r.report;
        ASSERT_EQ(refused.size(), 1u) << r.report;
        // The record of the last ADD_ID, the one past the table.
        const size_t last = r.driver.rfind("xvl_runtime.xvl_numofid(");
        ASSERT_NE(last, std::string::npos);
        const size_t number = last + std::string("xvl_runtime.xvl_numofid(").size();
        EXPECT_EQ("numofid " + r.driver.substr(number, r.driver.find(')', number) - number), refused[0]);
        EXPECT_FALSE(reported(r.report, "expected=2")) << r.report;
        EXPECT_TRUE(has_line(r.driver, "if (xvl_channel_c[0].xvl_numberofId<XVL_K_ID_SIZE)")) << r.driver;
    }
}

TEST(DriverPaths, ValueAndVariableOfAVariadicOrMacroArgument)
{
    // An argument with an input value and a variable: the variable takes the
    // value before the call, by XVS_STRCPY for a character array and by '='
    // otherwise, whether the parameter is the ellipsis of a variadic
    // function or the unchecked one of a macro whose expansion the analyser
    // gives no type (a comma expression, refused with a warning).
    temp_dir dir;
    driver_case c;
    c.script = scenario("CALL sut_log(1, 7 @ 7 @ sut_value)\nCALL sut_log(1, \"xy\" @ \"xy\" @ sut_name)\n"
                        "CALL SUT_KEEP(5 @ 5 @ sut_value)\nCALL SUT_KEEP(\"ab\" @ \"ab\" @ sut_name)\n");
    c.header = "extern int sut_value;\nextern char sut_name[8];\nint sut_log(int n, ...);\n"
               "#define SUT_KEEP(x) (sut_log(1, x), 0)\n";
    c.source = "#include \"sut.h\"\nint sut_value = 0;\nchar sut_name[8] = \"\";\n"
               "int sut_log(int n, ...) { return n; }\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.driver;
    for (const char *line : {"sut_value = 7;", "XVS_STRCPY(sut_name,\"xy\");", "sut_value = 5;",
                             "XVS_STRCPY(sut_name,\"ab\");"})
        EXPECT_TRUE(has_line(r.driver, line)) << line << "\n" << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report;
    // Each variable is checked against its expected value after the call.
    EXPECT_TRUE(reported(r.report, "PASS expected=7 got=7")) << r.report;
    EXPECT_TRUE(reported(r.report, "PASS expected=5 got=5")) << r.report;
    EXPECT_EQ(report_lines(r.report, "string_c ").size(), 2u) << r.report;
    EXPECT_FALSE(reported(r.report, "FAIL")) << r.report;
}

TEST(DriverPaths, FilterLettersAAndZ)
{
    temp_dir dir;
    driver_case c;
    c.script = scenario("SET (\"AZ\")\n%A CALL sut_add(1, 1) @ 2\n%Z CALL sut_add(2, 2) @ 4\n");
    c.header = add_header;
    c.source = add_source;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_TRUE(has_line(r.driver, "if ( xvl_runtime.xvl_ctxfilter[0])")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "if ( xvl_runtime.xvl_ctxfilter[25])")) << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_TRUE(reported(r.report, "PASS expected=2 got=2")) << r.report;
    EXPECT_TRUE(reported(r.report, "PASS expected=4 got=4")) << r.report;
}
